#include "platform/bridge/detail/RuntimeFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform::detail {

std::string runtimeFolder(std::string& why) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || runtime[0] != '/') {
        why = "XDG_RUNTIME_DIR is not set";
        return {};
    }
    const std::string folder = std::string(runtime) + "/vantrel";
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        why = "cannot make " + folder + ": " + std::strerror(errno);
        return {};
    }
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid() ||
        (info.st_mode & 077) != 0) {
        why = folder + " is not a private folder of this user";
        return {};
    }
    return folder;
}

}  // namespace platform::detail
