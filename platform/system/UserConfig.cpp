/*
 * Reads, writes and removes small private files below $XDG_CONFIG_HOME/vantrel, and looks up
 * environment variables. Each call that takes a relative path turns down one that is empty,
 * absolute or holds "..", then asks xdgBaseFolder for the base and fails when that is empty.
 * Writing goes through userConfigFile, which has privateUserConfigFolder make the folder when the
 * path names one, and then swaps a finished temporary file into place.
 */
#include "platform/system/UserConfig.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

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
    // O_NONBLOCK keeps the open from hanging on a FIFO that has no writer, which the S_ISREG test
    // below then turns down; O_NOFOLLOW makes the open fail when the last part is a link.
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
    // An empty file gives false as well, so a caller cannot tell it from a missing one.
    return private_ && !text.empty();
}

bool privateUserConfigFolder(const std::string& relativeFolder, std::string& path) {
    path.clear();
    if (relativeFolder.empty() || relativeFolder.front() == '/' || relativeFolder.find("..") != std::string::npos) {
        return false;
    }
    const std::string base = xdgBaseFolder("XDG_CONFIG_HOME", ".config");
    if (base.empty()) return false;
    std::string folder = base;
    std::string rest = "vantrel/" + relativeFolder;
    // One part is made per turn, as mkdir makes no parents: for "a/b" that is vantrel, vantrel/a,
    // then vantrel/a/b. A folder already there (EEXIST) is fine, and the empty part of "a//b" is
    // skipped.
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string part = rest.substr(0, slash);
        rest = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
        if (part.empty()) continue;
        folder += "/" + part;
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat info {};
    // lstat rather than stat: EEXIST also comes back for a file or a link of that name, and a link
    // must not pass as a folder.
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) return false;
    if ((info.st_mode & 0777) != 0700 && ::chmod(folder.c_str(), 0700) != 0) return false;
    path = folder;
    return true;
}

namespace {

bool userConfigNameFits(const std::string& relativePath) {
    return !relativePath.empty() && relativePath.front() != '/' && relativePath.back() != '/' &&
           relativePath.find("..") == std::string::npos;
}

// The relative path's folder made and the full name of the file; false when
// either cannot be had.
bool userConfigFile(const std::string& relativePath, std::string& path) {
    path.clear();
    if (!userConfigNameFits(relativePath)) return false;
    const std::size_t slash = relativePath.rfind('/');
    if (slash == std::string::npos) {
        const std::string base = xdgBaseFolder("XDG_CONFIG_HOME", ".config");
        if (base.empty()) return false;
        path = base + "/vantrel/" + relativePath;
        return true;
    }
    std::string folder;
    if (!privateUserConfigFolder(relativePath.substr(0, slash), folder)) return false;
    path = folder + relativePath.substr(slash);
    return true;
}

}  // namespace

bool writePrivateUserConfig(const std::string& relativePath, const std::string& text) {
    std::string path;
    if (!userConfigFile(relativePath, path)) return false;
    // The temporary file stands in the same folder, so the rename stays on one file system and
    // replaces the old file in one step.
    const std::string temporary = path + ".~" + std::to_string(::getpid());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // The umask may have taken bits from the mode given to open; this sets 0600 exactly.
    bool written = ::fchmod(fd, 0600) == 0;
    for (std::size_t done = 0; written && done < text.size();) {
        const ssize_t put = ::write(fd, text.data() + done, text.size() - done);
        if (put < 0 && errno == EINTR) continue;
        written = put > 0;
        if (written) done += static_cast<std::size_t>(put);
    }
    // fsync and close come first in their conditions so that both run even after a failed write;
    // otherwise the descriptor would leak.
    written = ::fsync(fd) == 0 && written;
    written = ::close(fd) == 0 && written;
    if (written && ::rename(temporary.c_str(), path.c_str()) == 0) return true;
    ::unlink(temporary.c_str());
    return false;
}

bool removePrivateUserConfig(const std::string& relativePath) {
    if (!userConfigNameFits(relativePath)) return false;
    const std::string base = xdgBaseFolder("XDG_CONFIG_HOME", ".config");
    if (base.empty()) return false;
    const std::string path = base + "/vantrel/" + relativePath;
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

bool getEnvironmentText(const char* name, std::string& value) {
    value.clear();
    const char* found = name != nullptr ? std::getenv(name) : nullptr;
    // A variable set to nothing still gives true, with an empty value.
    if (found == nullptr) return false;
    value = found;
    return true;
}

}  // namespace platform
