/*
 * Walks down from a root descriptor one component at a time, so that each step starts from an open
 * folder and not from a path that could change meanwhile. A component list is first checked and
 * turned into host names as a whole; openFolders then enters or creates the folders, and beginFile
 * hands the last one to the replacement file. open must succeed before createFolders or beginFile,
 * which return ERROR_INVALID_HANDLE without a root.
 */
#include "platform/files/ContainedFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/text/CodePage.h"
#include "platform/kernel/LastError.h"
#include "platform/files/PathMap.h"
#include "platform/files/internal/HostPath.h"
#include "platform/files/detail/NameMatch.h"

namespace platform {

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

bool validHostName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The decoder marks undecodable bytes with U+FFFD.
    if (name.find("\xEF\xBF\xBD") != std::string::npos) return false;
    // The loop runs over UTF-8 bytes; those of a multi-byte character are 0x80 or above and match
    // nothing here.
    for (unsigned char c : name) {
        if (c < 0x20 || std::strchr("<>:\"|?*/\\", c) != nullptr) return false;
    }
    return true;
}

std::optional<std::string> hostName(const std::string& component) {
    std::optional<std::string> utf8 = toUtf8(CP_ACP, component);
    if (!utf8 || !validHostName(*utf8)) return std::nullopt;
    return utf8;
}

// Opens the folder `name` below folderFd, creating it when missing.
DWORD enterFolder(int folderFd, const std::string& name, int& childFd) {
    std::string diskName;
    EntryKind kind = findEntry(folderFd, name, diskName);
    if (kind == EntryKind::None) {
        // EEXIST means that someone else made the entry since the lookup. The second findEntry
        // then tells what it is, so a link or a file made in that gap is still refused below.
        if (::mkdirat(folderFd, diskName.c_str(), 0777) != 0 && errno != EEXIST) return errorFromErrno(errno);
        kind = findEntry(folderFd, name, diskName);
    }
    if (kind == EntryKind::Link) return ERROR_CANT_RESOLVE_FILENAME;
    if (kind != EntryKind::Folder) return ERROR_ALREADY_EXISTS;
    childFd = ::openat(folderFd, diskName.c_str(), kFolderFlags);
    if (childFd >= 0) return 0;
    // Swapped for a link since it was looked at.
    return errno == ELOOP || errno == ENOTDIR ? ERROR_CANT_RESOLVE_FILENAME : errorFromErrno(errno);
}

}  // namespace

ContainedFolder::~ContainedFolder() { close(); }

DWORD ContainedFolder::open(const char* root) {
    close();
    HostPath host;
    if (DWORD err = mapToHost(root, host)) return err;
    if (!host.isFolder) return ERROR_PATH_NOT_FOUND;
    // O_NOFOLLOW is absent here: the root itself may be a link, while the levels below it are
    // opened with kFolderFlags.
    rootFd_ = ::open(host.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return rootFd_ >= 0 ? 0 : errorFromErrno(errno);
}

void ContainedFolder::close() {
    if (rootFd_ >= 0) ::close(rootFd_);
    rootFd_ = -1;
}

bool ContainedFolder::isValidComponent(const std::string& component) {
    return hostName(component).has_value();
}

DWORD ContainedFolder::toHostNames(const std::vector<std::string>& components,
                                   std::vector<std::string>& hostNames) {
    hostNames.clear();
    // A refused component ends the call before openFolders runs, so a list like {"a", ".."} leaves
    // no folder "a" behind.
    for (const std::string& component : components) {
        std::optional<std::string> name = hostName(component);
        if (!name) return ERROR_INVALID_NAME;
        hostNames.push_back(std::move(*name));
    }
    return 0;
}

DWORD ContainedFolder::openFolders(const std::vector<std::string>& hostNames, std::size_t count, int& folderFd) {
    // The walk closes each folder as it leaves it, so it starts on a duplicate and rootFd_ stays
    // open. With count 0 the caller gets that duplicate of the root.
    folderFd = ::fcntl(rootFd_, F_DUPFD_CLOEXEC, 0);
    if (folderFd < 0) return errorFromErrno(errno);
    for (std::size_t i = 0; i < count; ++i) {
        int childFd = -1;
        const DWORD err = enterFolder(folderFd, hostNames[i], childFd);
        ::close(folderFd);
        // After a failed step childFd is -1, so the caller finds no descriptor left to close.
        folderFd = childFd;
        if (err != 0) return err;
    }
    return 0;
}

DWORD ContainedFolder::createFolders(const std::vector<std::string>& components) {
    if (rootFd_ < 0) return ERROR_INVALID_HANDLE;
    std::vector<std::string> names;
    if (DWORD err = toHostNames(components, names)) return err;
    int folderFd = -1;
    const DWORD err = openFolders(names, names.size(), folderFd);
    if (folderFd >= 0) ::close(folderFd);
    return err;
}

DWORD ContainedFolder::beginFile(const std::vector<std::string>& components, ReplacementFile& file) {
    file.discard();
    if (rootFd_ < 0) return ERROR_INVALID_HANDLE;
    std::vector<std::string> names;
    if (DWORD err = toHostNames(components, names)) return err;
    if (names.empty()) return ERROR_INVALID_NAME;
    int folderFd = -1;
    if (DWORD err = openFolders(names, names.size() - 1, folderFd)) {
        if (folderFd >= 0) ::close(folderFd);
        return err;
    }
    return file.beginIn(folderFd, names.back());
}

}  // namespace platform
