#include "platform/system/UserConfig.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/system/detail/XdgFolders.h"

namespace platform {

namespace {

// A private configuration file is small; anything larger is not one.
constexpr off_t kUserConfigMaxSize = 64 * 1024;

}  // namespace

bool readPrivateUserConfig(const std::string& relativePath, std::string& text) {
    text.clear();
    if (relativePath.empty() || relativePath.front() == '/' || relativePath.find("..") != std::string::npos) {
        return false;
    }
    const std::string base = xdgBaseFolder("XDG_CONFIG_HOME", ".config");
    if (base.empty()) return false;
    const std::string path = base + "/vantrel/" + relativePath;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat info {};
    // Checked on the open file itself, so that it cannot be swapped between.
    const bool private_ = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
                          (info.st_mode & (S_IRWXG | S_IRWXO)) == 0 && info.st_size <= kUserConfigMaxSize;
    if (private_) {
        char block[4096];
        ssize_t got = 0;
        while ((got = ::read(fd, block, sizeof block)) > 0 && static_cast<off_t>(text.size()) <= kUserConfigMaxSize) {
            text.append(block, static_cast<std::size_t>(got));
        }
        if (got < 0) text.clear();
    }
    ::close(fd);
    return private_ && !text.empty();
}

bool getEnvironmentText(const char* name, std::string& value) {
    value.clear();
    const char* found = name != nullptr ? std::getenv(name) : nullptr;
    if (found == nullptr) return false;
    value = found;
    return true;
}

}  // namespace platform
