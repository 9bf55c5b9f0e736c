/*
 * Carries out Windows-style operations on paths (attributes, folders, deletion, links, moves and
 * copies) with host calls. Each one maps its path to a host path first, then checks by hand the
 * Windows rules that the host does not apply, such as read-only files and share modes, and acts
 * last. Failures go out through failWith as a Windows error code. Symbolic links need care
 * throughout, because stat looks at what a link leads to while unlink and rename act on the link
 * itself.
 */
#include "platform/files/FileOps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/kernel/LastError.h"
#include "platform/files/PathMap.h"
#include "platform/files/detail/FileFaults.h"
#include "platform/files/detail/FileHandleHost.h"
#include "platform/files/internal/HostPath.h"
#include "platform/files/internal/ReadOverlayMap.h"

namespace platform {

namespace {

// Maps a path that must exist and reads its host status.
DWORD locateExisting(const char* path, HostPath& host, struct stat& st) {
    if (DWORD err = mapToHost(path, host)) return err;
    if (!host.exists) return missingPathError(host);
    return ::stat(host.path.c_str(), &st) == 0 ? 0 : errorFromErrno(errno);
}

// "/a/b" gives "/a", and "/a" gives "/" rather than an empty string.
std::string folderOf(const std::string& hostPath) {
    const std::size_t slash = hostPath.rfind('/');
    return slash == 0 ? "/" : hostPath.substr(0, slash);
}

// Whether the mapped path names a symbolic link itself, and whether that
// link leads to a folder.
bool isLink(const HostPath& host, bool& toFolder) {
    struct stat st {};
    if (host.path.empty() || ::lstat(host.path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return false;
    struct stat target {};
    // A link whose target is gone counts as a link to a file: DeleteFileA removes it and
    // RemoveDirectoryA refuses it. When the result is false because there is no link, toFolder is
    // left as it was.
    toFolder = ::stat(host.path.c_str(), &target) == 0 && S_ISDIR(target.st_mode);
    return true;
}

// Inode numbers are unique only within one device, so both have to match.
bool sameEntry(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// rename that never replaces: EEXIST when the target exists.
int renameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // EINVAL also comes from moving a folder below itself; the plain rename further down then
    // reports it again.
    if (errno != EINVAL && errno != ENOSYS) return -1;
    // A file system without the flag: look first.
    struct stat st {};
    // lstat rather than stat, so that a link with a missing target still counts as an existing
    // entry.
    if (::lstat(to.c_str(), &st) == 0) {
        // A successful lstat does not set errno, and the callers take their error from it.
        errno = EEXIST;
        return -1;
    }
    return ::rename(from.c_str(), to.c_str());
}

// Copies every byte of `from` to `to` from their current positions.
DWORD copyBytes(int from, int to) {
    std::vector<char> buffer(256 * 1024);
    for (;;) {
        const ssize_t n = ::read(from, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errorFromErrno(errno);
        if (n == 0) return 0;
        // A write may take less than it was given. If 262,144 bytes were read and 100,000 written,
        // the next round writes the remaining 162,144 from where the last one stopped.
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(to, buffer.data() + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            // A write of 0 bytes would repeat forever, so it ends the copy as a full disk.
            if (w <= 0) return w == 0 ? ERROR_DISK_FULL : errorFromErrno(errno);
            done += w;
        }
    }
}

// Writes a copy of the open source into a new temporary file in `folder`
// with the source's permission bits and times; its host path goes to `temp`.
DWORD writeTemporaryCopy(int source, const struct stat& st, const std::string& folder, std::string& temp) {
    // mkostemp replaces the X characters in place, so the name must be a writable string of its
    // own.
    std::string name = (folder == "/" ? "" : folder) + "/.copy-XXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return errorFromErrno(errno);
    DWORD err = copyBytes(source, fd);
    // The times are set after the bytes are copied, since writing would change the modification
    // time again. They come from a status read before the copy, so reading the source does not
    // show in them.
    const timespec times[2] = {st.st_atim, st.st_mtim};
    if (err == 0 && ::futimens(fd, times) != 0) err = errorFromErrno(errno);
    if (err == 0 && ::fchmod(fd, st.st_mode & 07777) != 0) err = errorFromErrno(errno);
    // Some file systems report a failed write only at close, so its result counts as well.
    if (::close(fd) != 0 && err == 0) err = errorFromErrno(errno);
    if (err != 0) {
        ::unlink(name.c_str());
        return err;
    }
    temp = std::move(name);
    return 0;
}

}  // namespace

DWORD GetFileAttributesA(const char* path) {
    HostPath host;
    struct stat st {};
    // A file of the read overlay stands where a read would find it.
    if (mapThroughReadOverlay(path, host)) {
        if (::stat(host.path.c_str(), &st) != 0) return failWith(errorFromErrno(errno), INVALID_FILE_ATTRIBUTES);
    } else if (DWORD err = locateExisting(path, host, st)) {
        return failWith(err, INVALID_FILE_ATTRIBUTES);
    }
    // A folder is reported as such whatever its write bits are.
    if (S_ISDIR(st.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
    return isReadOnlyMode(st.st_mode) ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL;
}

BOOL SetFileAttributesA(const char* path, DWORD attributes) {
    HostPath host;
    struct stat st {};
    if (DWORD err = locateExisting(path, host, st)) return failWith(err, FALSE);
    if (S_ISDIR(st.st_mode)) return 1;
    // Setting read-only turns 0664 into 0444; clearing it gives 0644, since just the owner's write
    // bit is added. Other attributes have no effect.
    const mode_t mode = (attributes & FILE_ATTRIBUTE_READONLY)
                            ? (st.st_mode & 07777 & ~mode_t{S_IWUSR | S_IWGRP | S_IWOTH})
                            : (st.st_mode & 07777) | S_IWUSR;
    if (::chmod(host.path.c_str(), mode) != 0) return failWith(errorFromErrno(errno), FALSE);
    return 1;
}

BOOL CreateDirectoryA(const char* path) { return CreateDirectoryA(path, 0); }

BOOL CreateDirectoryA(const char* path, DWORD attributes) {
    // The process umask still takes bits away from this mode: with 022, 0777 becomes 0755.
    const mode_t mode = (attributes & FILE_ATTRIBUTE_ENCRYPTED) != 0 ? 0700 : 0777;
    DWORD code = 0;
    // When this returns true, its code becomes the result before the path is mapped or the disk
    // touched.
    if (takeFileFailure(FileCall::CreateFolder, code)) return failWith(code, FALSE);
    HostPath host;
    if (DWORD err = mapToHost(path, host)) return failWith(err, FALSE);
    if (host.exists) return failWith(ERROR_ALREADY_EXISTS, FALSE);
    if (!host.folderExists) return failWith(ERROR_PATH_NOT_FOUND, FALSE);
    if (::mkdir(host.path.c_str(), mode) != 0) return failWith(errorFromErrno(errno), FALSE);
    return 1;
}

BOOL RemoveDirectoryA(const char* path) {
    HostPath host;
    bool toFolder = false;
    if (DWORD err = mapToHost(path, host)) return failWith(err, FALSE);
    // Links are handled before locateExisting, which would look at the target. unlink takes away
    // the link and leaves the folder it leads to; rmdir would fail on a link.
    if (isLink(host, toFolder)) {
        if (!toFolder) return failWith(ERROR_DIRECTORY, FALSE);
        if (::unlink(host.path.c_str()) != 0) return failWith(errorFromErrno(errno), FALSE);
        return 1;
    }
    struct stat st {};
    if (DWORD err = locateExisting(path, host, st)) return failWith(err, FALSE);
    if (!S_ISDIR(st.st_mode)) return failWith(ERROR_DIRECTORY, FALSE);
    // POSIX lets rmdir report a folder with entries as EEXIST or ENOTEMPTY, so EEXIST is
    // translated here to mean that.
    if (::rmdir(host.path.c_str()) != 0) return failWith(errno == EEXIST ? ERROR_DIR_NOT_EMPTY : errorFromErrno(errno), FALSE);
    return 1;
}

BOOL DeleteFileA(const char* path) {
    HostPath host;
    bool toFolder = false;
    if (DWORD err = mapToHost(path, host)) return failWith(err, FALSE);
    // Removing a link leaves its target alone, so the target's read-only state and share modes are
    // not consulted.
    if (isLink(host, toFolder)) {
        if (toFolder) return failWith(ERROR_ACCESS_DENIED, FALSE);
        if (::unlink(host.path.c_str()) != 0) return failWith(errorFromErrno(errno), FALSE);
        return 1;
    }
    struct stat st {};
    if (DWORD err = locateExisting(path, host, st)) return failWith(err, FALSE);
    // The host's unlink depends on the permissions of the folder, not of the file, so a read-only
    // file has to be refused here.
    if (S_ISDIR(st.st_mode) || isReadOnlyMode(st.st_mode)) return failWith(ERROR_ACCESS_DENIED, FALSE);
    if (deleteSharingConflict(st.st_dev, st.st_ino)) return failWith(ERROR_SHARING_VIOLATION, FALSE);
    if (::unlink(host.path.c_str()) != 0) return failWith(errorFromErrno(errno), FALSE);
    return 1;
}

BOOL CreateSymbolicLinkA(const char* link, const char* target, DWORD flags) {
    if ((flags & ~SYMBOLIC_LINK_FLAG_DIRECTORY) != 0) return failWith(ERROR_INVALID_PARAMETER, FALSE);
    HostPath from;
    if (DWORD err = mapToHost(link, from)) return failWith(err, FALSE);
    bool toFolder = false;
    // The second test also refuses a name held by a link whose target is gone.
    if (from.exists || isLink(from, toFolder)) return failWith(ERROR_ALREADY_EXISTS, FALSE);
    if (!from.folderExists) return failWith(ERROR_PATH_NOT_FOUND, FALSE);
    HostPath to;
    if (DWORD err = mapToHost(target, to)) return failWith(err, FALSE);
    // The link stores the mapped host path of the target, which need not exist yet. The directory
    // flag is not recorded; later calls learn the kind from the target.
    if (::symlink(to.path.c_str(), from.path.c_str()) != 0) return failWith(errorFromErrno(errno), FALSE);
    return 1;
}

BOOL MoveFileExA(const char* existing, const char* target, DWORD flags) {
    if ((flags & ~(MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) != 0) return failWith(ERROR_INVALID_PARAMETER, FALSE);
    HostPath from;
    struct stat fromStat {};
    if (DWORD err = locateExisting(existing, from, fromStat)) return failWith(err, FALSE);
    if (deleteSharingConflict(fromStat.st_dev, fromStat.st_ino)) return failWith(ERROR_SHARING_VIOLATION, FALSE);
    HostPath to;
    if (DWORD err = mapToHost(target, to)) return failWith(err, FALSE);
    std::string destination = to.path;
    if (to.exists) {
        struct stat toStat {};
        if (::stat(to.path.c_str(), &toStat) != 0) return failWith(errorFromErrno(errno), FALSE);
        // This comes before the test for MOVEFILE_REPLACE_EXISTING, so changing Data.txt to
        // data.txt works without that flag.
        if (sameEntry(fromStat, toStat)) {
            // The same entry under another spelling: take the new spelling.
            destination = folderOf(to.path) + "/" + to.givenName;
            if (destination == from.path) return 1;
            if (::rename(from.path.c_str(), destination.c_str()) != 0) return failWith(errorFromErrno(errno), FALSE);
            return 1;
        }
        if (!(flags & MOVEFILE_REPLACE_EXISTING)) return failWith(ERROR_ALREADY_EXISTS, FALSE);
        // Replacement works between files only. A conflict over the target's share modes gives
        // ERROR_ACCESS_DENIED here, while one over the source gave ERROR_SHARING_VIOLATION above.
        if (S_ISDIR(toStat.st_mode) || S_ISDIR(fromStat.st_mode) || isReadOnlyMode(toStat.st_mode) ||
            deleteSharingConflict(toStat.st_dev, toStat.st_ino)) {
            return failWith(ERROR_ACCESS_DENIED, FALSE);
        }
        if (::rename(from.path.c_str(), destination.c_str()) != 0) return failWith(errorFromErrno(errno), FALSE);
        return 1;
    }
    if (!to.folderExists) return failWith(ERROR_PATH_NOT_FOUND, FALSE);
    // An entry that appeared at the target since the path was mapped makes this fail with EEXIST
    // instead of being overwritten.
    if (renameNoReplace(from.path, destination) != 0) return failWith(errorFromErrno(errno), FALSE);
    return 1;
}

// Writes the copy to a temporary file beside the target and renames it into place, so a copy that
// fails midway leaves an existing target as it was.
BOOL CopyFileA(const char* existing, const char* target, BOOL failIfExists) {
    HostPath from;
    struct stat fromStat {};
    if (DWORD err = locateExisting(existing, from, fromStat)) return failWith(err, FALSE);
    if (S_ISDIR(fromStat.st_mode)) return failWith(ERROR_ACCESS_DENIED, FALSE);
    // Checks the source as an opener that reads and shares only reading.
    if (sharingConflict(fromStat.st_dev, fromStat.st_ino, GENERIC_READ, FILE_SHARE_READ)) {
        return failWith(ERROR_SHARING_VIOLATION, FALSE);
    }
    HostPath to;
    if (DWORD err = mapToHost(target, to)) return failWith(err, FALSE);
    if (to.exists) {
        struct stat toStat {};
        if (::stat(to.path.c_str(), &toStat) != 0) return failWith(errorFromErrno(errno), FALSE);
        if (failIfExists) return failWith(ERROR_FILE_EXISTS, FALSE);
        // Source and target are the same file, perhaps through a link or another spelling.
        if (sameEntry(fromStat, toStat)) return failWith(ERROR_SHARING_VIOLATION, FALSE);
        if (S_ISDIR(toStat.st_mode) || isReadOnlyMode(toStat.st_mode)) return failWith(ERROR_ACCESS_DENIED, FALSE);
        // The target counts as both written and deleted, because the rename drops the old file in
        // favour of the new one.
        if (sharingConflict(toStat.st_dev, toStat.st_ino, GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE) ||
            deleteSharingConflict(toStat.st_dev, toStat.st_ino)) {
            return failWith(ERROR_SHARING_VIOLATION, FALSE);
        }
    } else if (!to.folderExists) {
        return failWith(ERROR_PATH_NOT_FOUND, FALSE);
    }

    const int source = ::open(from.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (source < 0) return failWith(errorFromErrno(errno), FALSE);
    std::string temp;
    const DWORD err = writeTemporaryCopy(source, fromStat, folderOf(to.path), temp);
    ::close(source);
    if (err != 0) return failWith(err, FALSE);
    // With failIfExists the target is tested again here, as it may have been created while the
    // bytes were being copied.
    const int rc = failIfExists ? renameNoReplace(temp, to.path) : ::rename(temp.c_str(), to.path.c_str());
    if (rc != 0) {
        // Kept aside because the unlink may overwrite errno.
        const int renameError = errno;
        ::unlink(temp.c_str());
        return failWith(renameError == EEXIST ? ERROR_FILE_EXISTS : errorFromErrno(renameError), FALSE);
    }
    return 1;
}

}  // namespace platform
