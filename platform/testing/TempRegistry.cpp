/*
 * Points the registry at a file in a fresh temporary folder, and names the same file again to
 * restart it. The destructor redirects the registry before it deletes the folder.
 */
#include "platform/testing/TempRegistry.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

#include "platform/system/Registry.h"

namespace fs = std::filesystem;

namespace platform::testing {

TempRegistry::TempRegistry() {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "vantrel-registry-XXXXXX").string();
    // No destructor runs after this throw, so the registry file must not have been changed yet.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    folder_ = pattern;
    file_ = folder_ + "/config/vantrel/registry";
    setRegistryFile(file_);
}

TempRegistry::~TempRegistry() {
    // A file that is never written: nothing is kept after the test.
    setRegistryFile(folder_ + "/released/registry");
    std::error_code ec;
    fs::remove_all(folder_, ec);
}

void TempRegistry::restart() const { setRegistryFile(file_); }

}  // namespace platform::testing
