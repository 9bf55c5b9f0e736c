/*
 * Finds or makes the private folder and opens listening sockets in it. Callers ask runtimeFolder
 * first and build the path they give to listenAtPrivatePath from its answer; both report failure
 * through `why`.
 */
#include "platform/bridge/detail/RuntimeFolder.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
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
    // mkdir accepts an existing folder, so its kind, owner and mode are checked here. lstat does
    // not follow a link, so a link to a folder is refused. Mode 0700 passes; 0750 & 077 leaves 050
    // and fails.
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid() ||
        (info.st_mode & 077) != 0) {
        why = folder + " is not a private folder of this user";
        return {};
    }
    return folder;
}

bool listenAtPrivatePath(const std::string& path, int& listenFd, bool& made, std::string& why) {
    made = false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        why = path + " is too long for a socket";
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    struct stat info {};
    // Only a socket is removed; any other file at the path stays and makes the bind fail.
    if (::lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) ::unlink(path.c_str());
    listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    // When bind fails, listenFd already holds an open descriptor, which the caller has to close.
    if (listenFd < 0 || ::bind(listenFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        why = "cannot make " + path + ": " + std::strerror(errno);
        return false;
    }
    made = true;
    // Nobody else can reach the folder meanwhile.
    if (::chmod(path.c_str(), 0600) != 0 || ::listen(listenFd, 1) != 0) {
        why = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace platform::detail
