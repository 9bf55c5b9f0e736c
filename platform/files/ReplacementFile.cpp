/*
 * Builds a new file as a temporary in the target's own folder and puts it in place with a rename
 * inside that folder. begin maps the path and opens the folder, beginIn settles the final name and
 * creates the temporary, write appends, and commit flushes, closes and renames. From beginIn on,
 * the work goes through folderFd_ and names relative to it, so the path is not walked again. A
 * non-empty tempName_ marks a temporary that discard still has to unlink. findEntry, the folder
 * lookup used here, tries the exact spelling before a scan without regard to case.
 */
#include "platform/files/ReplacementFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <random>

#include "platform/text/CodePage.h"
#include "platform/files/detail/FileFaults.h"
#include "platform/files/FileHandle.h"
#include "platform/kernel/LastError.h"
#include "platform/files/detail/NameMatch.h"
#include "platform/files/PathMap.h"
#include "platform/files/detail/FileHandleHost.h"
#include "platform/files/internal/HostPath.h"

namespace platform {

namespace {

// Attempts at a free temporary name before giving up.
constexpr int kTempAttempts = 64;

EntryKind kindOf(const struct stat& st) {
    if (S_ISREG(st.st_mode)) return EntryKind::File;
    if (S_ISDIR(st.st_mode)) return EntryKind::Folder;
    if (S_ISLNK(st.st_mode)) return EntryKind::Link;
    return EntryKind::Other;
}

// Any failure of fstatat gives nullopt, not just a missing entry. A link is described itself, not
// what it points to.
std::optional<struct stat> statEntry(int folderFd, const std::string& name) {
    struct stat st {};
    if (::fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    return st;
}

// A name no other writer picks: a random start, then a counter.
std::string temporaryName() {
    // The step is odd, so the 64-bit counter runs through all its values before one repeats, and
    // fetch_add hands concurrent callers different ones.
    static std::atomic<std::uint64_t> next{std::random_device{}()};
    char text[40];
    std::snprintf(text, sizeof text, ".~vt%016llx.tmp",
                  static_cast<unsigned long long>(next.fetch_add(0x9E3779B97F4A7C15ull)));
    return text;
}

// Whether the entry holding the final name may be replaced.
DWORD replaceable(int folderFd, const std::string& name) {
    const std::optional<struct stat> st = statEntry(folderFd, name);
    if (!st) return 0;
    switch (kindOf(*st)) {
    // The rename swaps the link itself, so the mode and the open handles of its target do not
    // matter.
    case EntryKind::Link:
        return 0;
    case EntryKind::File:
        if (isReadOnlyMode(st->st_mode)) return ERROR_ACCESS_DENIED;
        return deleteSharingConflict(st->st_dev, st->st_ino) ? ERROR_SHARING_VIOLATION : 0;
    default:
        return ERROR_ACCESS_DENIED;
    }
}

bool endsWithSeparator(const char* path) {
    if (*path == '\0') return false;
    const char* end = path;
    while (*end) ++end;
    // Steps back by a character, not a byte, because a double-byte character may end in the byte
    // 0x5C. For 0x95 0x5C in code page 932, last points at 0x95, last + 1 is not end, and the path
    // does not count as ending in a separator.
    const char* last = CharPrevExA(CP_ACP, path, end);
    return last + 1 == end && (*last == '\\' || *last == '/');
}

}  // namespace

EntryKind findEntry(int folderFd, const std::string& name, std::string& diskName) {
    diskName = name;
    if (std::optional<struct stat> st = statEntry(folderFd, name)) return kindOf(*st);
    const std::optional<std::string> found = findNameIgnoringCase(folderFd, name);
    if (!found) return EntryKind::None;
    const std::optional<struct stat> st = statEntry(folderFd, *found);
    // The entry can vanish between the listing and this look; diskName then still holds the name
    // as given.
    if (!st) return EntryKind::None;
    diskName = *found;
    return kindOf(*st);
}

ReplacementFile::~ReplacementFile() { discard(); }

DWORD ReplacementFile::begin(const char* path) {
    discard();
    if (path == nullptr) return ERROR_INVALID_PARAMETER;
    if (endsWithSeparator(path)) return ERROR_INVALID_NAME;
    HostPath host;
    if (DWORD err = mapToHost(path, host)) return err;
    if (host.isFolder) return ERROR_ACCESS_DENIED;
    if (!host.folderExists) return ERROR_PATH_NOT_FOUND;
    const std::size_t slash = host.path.rfind('/');
    // For "/a.txt" the slash is at 0 and substr would give an empty folder, so the root is named
    // outright.
    const std::string folder = slash == 0 ? std::string("/") : host.path.substr(0, slash);
    const std::string name = host.exists ? host.path.substr(slash + 1) : host.givenName;
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) return errorFromErrno(errno);
    // beginIn owns folderFd from here on and closes it on failure too.
    return beginIn(folderFd, name);
}

DWORD ReplacementFile::beginIn(int folderFd, const std::string& name) {
    // Must come before folderFd_ is set: discard closes the descriptor held there, which has to be
    // the old one.
    discard();
    folderFd_ = folderFd;
    // Only the spelling is wanted here. With "Save.dat" on the disk and "SAVE.DAT" asked for, the
    // rename then replaces the existing file and does not add a second one.
    findEntry(folderFd_, name, finalName_);
    if (DWORD err = replaceable(folderFd_, finalName_)) {
        reset();
        return err;
    }
    for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
        tempName_ = temporaryName();
        fd_ = ::openat(folderFd_, tempName_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd_ >= 0) return 0;
        // Only a taken name is worth another try; any other error would come back for the next
        // name as well.
        if (errno != EEXIST) break;
    }
    // errno is read before reset, whose close calls may change it.
    const DWORD err = errorFromErrno(errno);
    // No file was created under this name by this object, so it must not be left for discard to
    // unlink.
    tempName_.clear();
    reset();
    return err;
}

DWORD ReplacementFile::write(const void* data, DWORD count) {
    if (fd_ < 0) return ERROR_INVALID_HANDLE;
    DWORD code = 0;
    if (takeFileFailure(FileCall::Write, code)) return code;
    const auto* bytes = static_cast<const unsigned char*>(data);
    DWORD done = 0;
    while (done < count) {
        // A write may take fewer bytes than asked: of 10 it may take 6, and the next round writes
        // 4 from bytes + 6.
        const ssize_t n = ::write(fd_, bytes + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errorFromErrno(errno);
        if (n == 0) return ERROR_DISK_FULL;
        done += static_cast<DWORD>(n);
    }
    return 0;
}

DWORD ReplacementFile::commit() {
    if (fd_ < 0) return ERROR_INVALID_HANDLE;
    DWORD err = 0;
    // The replaced file's permission bits stay.
    if (const std::optional<struct stat> old = statEntry(folderFd_, finalName_);
        old && S_ISREG(old->st_mode) && ::fchmod(fd_, old->st_mode & 07777) != 0) {
        err = errorFromErrno(errno);
    }
    // The data reaches the disk before the rename, so the final name does not come to stand for
    // contents still unwritten.
    if (err == 0 && ::fsync(fd_) != 0) err = errorFromErrno(errno);
    // Closes even after an earlier error, but keeps the first error as the one reported.
    if (::close(fd_) != 0 && err == 0) err = errorFromErrno(errno);
    fd_ = -1;
    // Asked again because the entry may have become read-only, or been opened here, since beginIn
    // looked.
    if (err == 0) err = replaceable(folderFd_, finalName_);
    if (err == 0 && ::renameat(folderFd_, tempName_.c_str(), folderFd_, finalName_.c_str()) != 0) {
        err = errorFromErrno(errno);
    }
    // After the rename nothing is left under the temporary name. On failure the name stays set,
    // and discard removes the file.
    if (err == 0) tempName_.clear();
    discard();
    return err;
}

void ReplacementFile::discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    // Needs folderFd_, so reset, which closes it, comes last.
    if (!tempName_.empty() && folderFd_ >= 0) ::unlinkat(folderFd_, tempName_.c_str(), 0);
    tempName_.clear();
    reset();
}

void ReplacementFile::reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (folderFd_ >= 0) ::close(folderFd_);
    folderFd_ = -1;
    finalName_.clear();
}

}  // namespace platform
