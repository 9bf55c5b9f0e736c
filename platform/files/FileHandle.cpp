/*
 * Implements Windows-style file handles on host descriptors, with share modes checked among the
 * open files of this process. CreateFileA maps the path, opens and checks the host file, and
 * registers an OpenFile in gOpenFiles before a kernel handle is made for it; later calls turn the
 * handle back into that object with lookup. Reads and writes share the loop in transfer, and both
 * pointer calls go through targetPosition and moveTo. A running call holds the object too, so its
 * destructor closes the descriptor only after the last user is done.
 */
#include "platform/files/FileHandle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <mutex>
#include <unordered_set>

#include "platform/files/detail/FileFaults.h"
#include "platform/files/internal/HostFileTimes.h"
#include "platform/kernel/internal/KernelObject.h"
#include "platform/kernel/LastError.h"
#include "platform/files/PathMap.h"
#include "platform/files/detail/FileHandleHost.h"
#include "platform/files/internal/HostPath.h"
#include "platform/files/internal/ReadOverlayMap.h"

namespace platform {

namespace {

class OpenFile;

// The access right to delete or rename, as the share checks see it.
constexpr DWORD kDeleteAccess = 0x00010000;

// Every open file of the process, for the share mode checks. Lock order: a
// thread that holds the kernel lock may take this one (closing the last
// handle destroys the file), never the other way round.
std::mutex gOpenLock;
// Plain pointers that own nothing: an entry stays valid because the destructor removes it under
// gOpenLock before the object goes.
std::unordered_set<const OpenFile*> gOpenFiles;

// One successful open. The device and inode identify the file, so two opens through different
// paths or hard links are still recognised as the same file.
class OpenFile : public Waitable {
public:
    OpenFile(int fd, DWORD access, DWORD share, const struct stat& st)
        : fd_(fd), access_(access), share_(share), device_(st.st_dev), inode_(st.st_ino) {}

    ~OpenFile() override {
        {
            // Leaving the set comes before the close. While the descriptor is open its inode
            // number cannot pass to a new file, so an entry in the set cannot match an unrelated
            // one.
            std::lock_guard<std::mutex> hold(gOpenLock);
            gOpenFiles.erase(this);
        }
        ::close(fd_);
    }

    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    // A file handle is always signalled: its transfers finish before the
    // calls return.
    bool isSignalled(std::uint64_t) const override { return true; }

    int fd() const { return fd_; }
    // The rights asked for decide, not the mode of the descriptor: CREATE_ALWAYS without
    // GENERIC_WRITE opens with O_RDWR, yet WriteFile on that handle is refused.
    bool canRead() const { return (access_ & GENERIC_READ) != 0; }
    bool canWrite() const { return (access_ & GENERIC_WRITE) != 0; }
    bool sameFile(std::uint64_t device, std::uint64_t inode) const { return device_ == device && inode_ == inode; }

    // Whether an open with this access and share mode may live beside this one.
    bool allows(DWORD access, DWORD share) const {
        const auto conflicts = [](DWORD access, DWORD share) {
            return ((access & GENERIC_READ) && !(share & FILE_SHARE_READ)) ||
                   ((access & GENERIC_WRITE) && !(share & FILE_SHARE_WRITE)) ||
                   ((access & kDeleteAccess) && !(share & FILE_SHARE_DELETE));
        };
        // Both directions must hold. If the first open shares only reading, a second that wants
        // GENERIC_WRITE fails the first test, whatever it shares. If the first open writes, a
        // second without FILE_SHARE_WRITE fails the second test, even when it only reads.
        return !conflicts(access, share_) && !conflicts(access_, share);
    }

private:
    int fd_;
    DWORD access_;
    DWORD share_;
    std::uint64_t device_;
    std::uint64_t inode_;
};

// With gOpenLock held.
bool conflictLocked(std::uint64_t device, std::uint64_t inode, DWORD access, DWORD shareMode) {
    for (const OpenFile* f : gOpenFiles) {
        if (f->sameFile(device, inode) && !f->allows(access, shareMode)) return true;
    }
    return false;
}

// Resolves a handle under the kernel lock and gives back a shared owner, so the file survives a
// close on another thread during the call. Callers turn null into ERROR_INVALID_HANDLE.
std::shared_ptr<OpenFile> lookup(HANDLE file) {
    std::lock_guard<std::mutex> hold(kernel::mutex());
    return kernel::resolveAs<OpenFile>(file);
}

// A read or write of `count` bytes: `step` makes one host call for the rest
// after `done` bytes. A read stops at the end of the file; a write that
// makes no progress has met a full disk. `moved` always tells how much moved.
template <typename Step>
BOOL transfer(HANDLE file, FileCall call, DWORD count, bool hasBuffer, DWORD* moved, Step step) {
    if (moved != nullptr) *moved = 0;
    const std::shared_ptr<OpenFile> f = lookup(file);
    if (!f) return failWith(ERROR_INVALID_HANDLE, FALSE);
    DWORD err = 0;
    if (takeFileFailure(call, err)) return failWith(err, FALSE);
    if (!(call == FileCall::Read ? f->canRead() : f->canWrite())) return failWith(ERROR_ACCESS_DENIED, FALSE);
    // A null buffer is accepted with a count of 0; the loop below then does not run and the call
    // succeeds.
    if (!hasBuffer && count != 0) return failWith(ERROR_INVALID_PARAMETER, FALSE);
    DWORD done = 0;
    while (done < count && err == 0) {
        // Host calls may move less than asked. With count 100 and a first result of 60, the next
        // step gets done = 60 and asks for the remaining 40.
        const ssize_t n = step(f->fd(), done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            err = errorFromErrno(errno);
        } else if (n == 0) {
            // The end of the file is no error: the read succeeds with the bytes so far, 0 when it
            // began there.
            if (call == FileCall::Read) break;
            err = ERROR_DISK_FULL;
        } else {
            done += static_cast<DWORD>(n);
        }
    }
    if (moved != nullptr) *moved = done;
    return err != 0 ? failWith(err, FALSE) : 1;
}

// Opens or creates the host file as the disposition asks. `existed` tells
// whether the file was there; a file that appears or goes between the
// checks is taken as it is then.
int openHost(const HostPath& host, DWORD disposition, int flags, mode_t createMode, bool& existed) {
    const bool mayCreate = disposition == CREATE_NEW || disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS;
    bool exists = host.exists;
    for (int attempt = 0; attempt < 4; ++attempt) {
        const bool create = mayCreate && (disposition == CREATE_NEW || !exists);
        const int fd = create ? ::open(host.path.c_str(), flags | O_CREAT | O_EXCL, createMode)
                              : ::open(host.path.c_str(), flags);
        if (fd >= 0 || disposition == CREATE_NEW || !mayCreate) {
            // A creating open carries O_EXCL, so its success means that this call made the file; a
            // plain open succeeds only on one that was there.
            existed = !create;
            return fd;
        }
        if (errno != (create ? EEXIST : ENOENT)) return fd;
        exists = !create;
    }
    return -1;
}

DWORD openError(int err, DWORD disposition, const HostPath& host) {
    if (err == EEXIST && disposition == CREATE_NEW) return ERROR_FILE_EXISTS;
    if (err == ENOENT) return missingPathError(host);
    return errorFromErrno(err);
}

// The position that a move would reach, or an error.
DWORD targetPosition(const OpenFile& f, INT64 distance, DWORD moveMethod, INT64& target) {
    INT64 base = 0;
    if (moveMethod == FILE_CURRENT) {
        base = ::lseek(f.fd(), 0, SEEK_CUR);
    } else if (moveMethod == FILE_END) {
        struct stat st {};
        base = ::fstat(f.fd(), &st) == 0 ? st.st_size : -1;
    } else if (moveMethod != FILE_BEGIN) {
        return ERROR_INVALID_PARAMETER;
    }
    if (base < 0) return errorFromErrno(errno);
    // The sum is checked because distance may be any 64-bit value. A target before the start is
    // refused, one past the end is allowed.
    if (__builtin_add_overflow(base, distance, &target)) return ERROR_INVALID_PARAMETER;
    return target < 0 ? ERROR_NEGATIVE_SEEK : 0;
}

DWORD moveTo(const OpenFile& f, INT64 target) {
    return ::lseek(f.fd(), target, SEEK_SET) < 0 ? errorFromErrno(errno) : 0;
}

}  // namespace

HANDLE CreateFileA(const char* path, DWORD desiredAccess, DWORD shareMode, DWORD creationDisposition,
                  DWORD flagsAndAttributes) {
    noteFileOpen(path);
    DWORD code = 0;
    if (takeFileFailure(FileCall::Open, code)) return failWith(code, INVALID_HANDLE_VALUE);
    if (creationDisposition < CREATE_NEW || creationDisposition > TRUNCATE_EXISTING) {
        return failWith(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
    }
    const bool wantsRead = (desiredAccess & GENERIC_READ) != 0;
    const bool wantsWrite = (desiredAccess & GENERIC_WRITE) != 0;
    if (creationDisposition == TRUNCATE_EXISTING && !wantsWrite) return failWith(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);

    HostPath host;
    // A plain read of an existing file may find it in the read overlay.
    const bool overlaid = wantsRead && !wantsWrite && creationDisposition == OPEN_EXISTING &&
                          mapThroughReadOverlay(path, host);
    // An open that could create or change a file skips the overlay and is mapped the usual way, as
    // is a read that the overlay does not serve.
    if (!overlaid) {
        if (DWORD err = mapToHost(path, host)) return failWith(err, INVALID_HANDLE_VALUE);
    }
    if (host.isFolder) return failWith(creationDisposition == CREATE_NEW ? ERROR_FILE_EXISTS : ERROR_ACCESS_DENIED, INVALID_HANDLE_VALUE);
    const bool mustExist = creationDisposition == OPEN_EXISTING || creationDisposition == TRUNCATE_EXISTING;
    if (!host.exists && (mustExist || !host.folderExists)) return failWith(missingPathError(host), INVALID_HANDLE_VALUE);

    const bool truncates = creationDisposition == CREATE_ALWAYS || creationDisposition == TRUNCATE_EXISTING;
    int flags = O_CLOEXEC | O_NOCTTY;
    if (wantsWrite || truncates) {
        // ftruncate needs a writable descriptor, so CREATE_ALWAYS without GENERIC_WRITE gets
        // O_RDWR; GENERIC_WRITE alone gets O_WRONLY.
        flags |= (wantsRead || !wantsWrite) ? O_RDWR : O_WRONLY;
    } else {
        flags |= O_RDONLY;
    }
    mode_t createMode = (flagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
    if (flagsAndAttributes & FILE_ATTRIBUTE_ENCRYPTED) createMode &= 0600;

    std::shared_ptr<OpenFile> file;
    bool existed = false;
    {
        // Held from the open to the registration, so that two opens of
        // this process always see each other's share modes.
        std::lock_guard<std::mutex> hold(gOpenLock);
        const int fd = openHost(host, creationDisposition, flags, createMode, existed);
        if (fd < 0) return failWith(openError(errno, creationDisposition, host), INVALID_HANDLE_VALUE);
        struct stat st {};
        // fstat asks about the descriptor, so the checks below concern the file really opened,
        // whatever the path names by now.
        DWORD err = ::fstat(fd, &st) != 0 ? errorFromErrno(errno) : 0;
        if (err == 0 && S_ISDIR(st.st_mode)) err = ERROR_ACCESS_DENIED;
        // Only for a file that was there: one just created with FILE_ATTRIBUTE_READONLY has no
        // write bits, yet its creator may write through this handle.
        if (err == 0 && existed && (wantsWrite || truncates) && isReadOnlyMode(st.st_mode)) err = ERROR_ACCESS_DENIED;
        if (err == 0 && conflictLocked(st.st_dev, st.st_ino, desiredAccess, shareMode)) {
            err = ERROR_SHARING_VIOLATION;
        }
        // Emptying waits until here, and O_TRUNC is not among the open flags, so an open refused
        // by the checks above leaves the contents as they were.
        if (err == 0 && existed && truncates && ::ftruncate(fd, 0) != 0) err = errorFromErrno(errno);
        if (err != 0) {
            ::close(fd);
            return failWith(err, INVALID_HANDLE_VALUE);
        }
        file = std::make_shared<OpenFile>(fd, desiredAccess, shareMode, st);
        gOpenFiles.insert(file.get());
    }
    // gOpenLock has been released by now, since the kernel lock must not be taken while it is
    // held.
    HANDLE handle = nullptr;
    {
        std::lock_guard<std::mutex> hold(kernel::mutex());
        handle = kernel::openHandle(std::move(file));
    }
    const bool reportsExisting = creationDisposition == CREATE_ALWAYS || creationDisposition == OPEN_ALWAYS;
    // Success sets the last error too: ERROR_ALREADY_EXISTS when CREATE_ALWAYS or OPEN_ALWAYS
    // found the file, otherwise 0. The handle is valid in both cases.
    SetLastError(existed && reportsExisting ? ERROR_ALREADY_EXISTS : 0);
    return handle;
}

BOOL ReadFile(HANDLE file, void* buffer, DWORD count, DWORD* bytesRead) {
    return transfer(file, FileCall::Read, count, buffer != nullptr, bytesRead, [&](int fd, DWORD done) {
        return ::read(fd, static_cast<char*>(buffer) + done, count - done);
    });
}

BOOL WriteFile(HANDLE file, const void* buffer, DWORD count, DWORD* bytesWritten) {
    return transfer(file, FileCall::Write, count, buffer != nullptr, bytesWritten, [&](int fd, DWORD done) {
        return ::write(fd, static_cast<const char*>(buffer) + done, count - done);
    });
}

DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD moveMethod) {
    const std::shared_ptr<OpenFile> f = lookup(file);
    if (!f) return failWith(ERROR_INVALID_HANDLE, INVALID_SET_FILE_POINTER);
    // The low half is added as unsigned and the high half carries the sign. For -10 the caller
    // passes high -1 and low -10: -4294967296 + 4294967286 = -10.
    const INT64 full = distanceHigh != nullptr
                           ? static_cast<INT64>(*distanceHigh) * 0x100000000LL + static_cast<DWORD>(distance)
                           : static_cast<INT64>(distance);
    INT64 target = 0;
    DWORD err = targetPosition(*f, full, moveMethod, target);
    // Without distanceHigh the caller could not see the upper half, so a position above 0xFFFFFFFF
    // is refused before the file pointer moves.
    if (err == 0 && distanceHigh == nullptr && target > 0xFFFFFFFFLL) err = ERROR_INVALID_PARAMETER;
    if (err == 0) err = moveTo(*f, target);
    if (err != 0) return failWith(err, INVALID_SET_FILE_POINTER);
    if (distanceHigh != nullptr) *distanceHigh = static_cast<LONG>(target >> 32);
    // A position whose low half equals INVALID_SET_FILE_POINTER looks like a failure; the cleared
    // last error tells the two apart.
    SetLastError(0);
    return static_cast<DWORD>(target);
}

BOOL SetFilePointerEx(HANDLE file, INT64 distance, INT64* newPosition, DWORD moveMethod) {
    const std::shared_ptr<OpenFile> f = lookup(file);
    if (!f) return failWith(ERROR_INVALID_HANDLE, FALSE);
    INT64 target = 0;
    DWORD err = targetPosition(*f, distance, moveMethod, target);
    if (err == 0) err = moveTo(*f, target);
    if (err != 0) return failWith(err, FALSE);
    if (newPosition != nullptr) *newPosition = target;
    return 1;
}

DWORD GetFileSize(HANDLE file, DWORD* sizeHigh) {
    INT64 size = 0;
    if (!GetFileSizeEx(file, &size)) return INVALID_FILE_SIZE;
    // A size of 5 GiB is 0x140000000: the high half is 1 and the returned low half 0x40000000.
    if (sizeHigh != nullptr) *sizeHigh = static_cast<DWORD>(static_cast<UINT64>(size) >> 32);
    SetLastError(0);
    return static_cast<DWORD>(size);
}

BOOL GetFileSizeEx(HANDLE file, INT64* size) {
    const std::shared_ptr<OpenFile> f = lookup(file);
    if (!f) return failWith(ERROR_INVALID_HANDLE, FALSE);
    struct stat st {};
    if (::fstat(f->fd(), &st) != 0) return failWith(errorFromErrno(errno), FALSE);
    if (size != nullptr) *size = st.st_size;
    return 1;
}

BOOL FlushFileBuffers(HANDLE file) {
    const std::shared_ptr<OpenFile> f = lookup(file);
    if (!f) return failWith(ERROR_INVALID_HANDLE, FALSE);
    if (!f->canWrite()) return failWith(ERROR_ACCESS_DENIED, FALSE);
    if (::fsync(f->fd()) != 0) return failWith(errorFromErrno(errno), FALSE);
    return 1;
}

BOOL SetEndOfFile(HANDLE file) {
    const std::shared_ptr<OpenFile> f = lookup(file);
    if (!f) return failWith(ERROR_INVALID_HANDLE, FALSE);
    if (!f->canWrite()) return failWith(ERROR_ACCESS_DENIED, FALSE);
    const off_t position = ::lseek(f->fd(), 0, SEEK_CUR);
    // Cuts or extends the file to the current position; an extended part reads as zeros. The
    // position itself stays.
    if (position < 0 || ::ftruncate(f->fd(), position) != 0) return failWith(errorFromErrno(errno), FALSE);
    return 1;
}

BOOL GetFileTime(HANDLE file, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite) {
    const std::shared_ptr<OpenFile> f = lookup(file);
    if (!f) return failWith(ERROR_INVALID_HANDLE, FALSE);
    struct statx sx {};
    if (::statx(f->fd(), "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) {
        return failWith(errorFromErrno(errno), FALSE);
    }
    const HostFileTimes times = fileTimesFromStatx(sx);
    if (creation != nullptr) *creation = times.creation;
    if (lastAccess != nullptr) *lastAccess = times.lastAccess;
    if (lastWrite != nullptr) *lastWrite = times.lastWrite;
    return 1;
}

BOOL SetFileTime(HANDLE file, const FILETIME* /*creation*/, const FILETIME* lastAccess,
                 const FILETIME* lastWrite) {
    const std::shared_ptr<OpenFile> f = lookup(file);
    if (!f) return failWith(ERROR_INVALID_HANDLE, FALSE);
    if (!f->canWrite()) return failWith(ERROR_ACCESS_DENIED, FALSE);
    timespec times[2] = {};
    // UTIME_OMIT leaves a time as it is, so a null argument changes nothing; a zeroed timespec
    // would set the time to 1970.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_nsec = UTIME_OMIT;
    if (lastAccess != nullptr) times[0] = hostTimeFromFileTime(*lastAccess);
    if (lastWrite != nullptr) times[1] = hostTimeFromFileTime(*lastWrite);
    if (::futimens(f->fd(), times) != 0) return failWith(errorFromErrno(errno), FALSE);
    return 1;
}

bool isReadOnlyMode(std::uint32_t mode) { return (mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0; }

// Takes gOpenLock itself, so the caller must not hold it. The answer describes the moment of the
// call.
bool sharingConflict(std::uint64_t device, std::uint64_t inode, DWORD access, DWORD shareMode) {
    std::lock_guard<std::mutex> hold(gOpenLock);
    return conflictLocked(device, inode, access, shareMode);
}

bool deleteSharingConflict(std::uint64_t device, std::uint64_t inode) {
    // Sharing everything makes the second test in allows pass, so what decides is whether each
    // open of the file granted FILE_SHARE_DELETE.
    return sharingConflict(device, inode, kDeleteAccess, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
}

// The new descriptor belongs to the caller and shares its file position with the handle. It is not
// in gOpenFiles, so it does not count in share checks once the handle is closed. access is written
// only on success.
int duplicateFileDescriptor(HANDLE file, DWORD* access) {
    const std::shared_ptr<OpenFile> f = lookup(file);
    if (!f) return failWith(ERROR_INVALID_HANDLE, -1);
    const int fd = ::fcntl(f->fd(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
        setLastErrorFromErrno(errno);
        return -1;
    }
    if (access != nullptr) *access = (f->canRead() ? GENERIC_READ : 0) | (f->canWrite() ? GENERIC_WRITE : 0);
    return fd;
}

}  // namespace platform
