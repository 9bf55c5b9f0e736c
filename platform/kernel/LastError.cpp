/*
 * Keeps one error code per thread and translates host errno values into Win32 codes.
 * setLastErrorFromErrno joins the two halves: it maps the value, then stores the result for the
 * calling thread.
 */
#include "platform/kernel/LastError.h"

#include <cerrno>

namespace platform {

namespace {
// Per thread, so a failure on one thread cannot overwrite the code another is about to read.
thread_local DWORD tLastError = 0;
}  // namespace

DWORD GetLastError() { return tLastError; }

// The code stays until the next call on the same thread; reading it does not clear it.
void SetLastError(DWORD code) { tLastError = code; }

DWORD errorFromErrno(int err) {
    switch (err) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EBADF: return ERROR_INVALID_HANDLE;
    // The process limit and the system-wide limit on open files give the same code.
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case EROFS: return ERROR_WRITE_PROTECT;
    // A drive without its medium, or a device that has gone away.
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM: return ERROR_NOT_READY;
    case EIO:
    case EMEDIUMTYPE: return ERROR_GEN_FAILURE;
    // Busy objects: a mount point, a program that is running.
    case EBUSY:
    case ETXTBSY: return ERROR_SHARING_VIOLATION;
    // Record locks held by someone else.
    case EAGAIN:
    case EDEADLK:
    case ENOLCK: return ERROR_LOCK_VIOLATION;
    // Network file systems whose server cannot be reached.
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH:
    case ECONNREFUSED:
    case ETIMEDOUT:
    case ECOMM: return ERROR_BAD_NETPATH;
    case ESTALE:
    case EREMOTEIO: return ERROR_BAD_NET_NAME;
    case ENOTCONN:
    case ESHUTDOWN:
    case EKEYEXPIRED:
    case EKEYREJECTED: return ERROR_NETWORK_DRIVE_DENIED;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case EFBIG: return ERROR_FILE_TOO_LARGE;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ELOOP: return ERROR_CANT_RESOLVE_FILENAME;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case EILSEQ: return ERROR_NO_UNICODE_TRANSLATION;
    // On Linux ENOTSUP equals EOPNOTSUPP, and EWOULDBLOCK equals EAGAIN, so both are covered;
    // adding them as cases would be duplicate labels and not compile.
    case ENOSYS:
    case EOPNOTSUPP: return ERROR_NOT_SUPPORTED;
    default: return ERROR_IO_DEVICE;
    }
}

// Takes the value as an argument, so a caller can save errno before cleanup calls that might
// change it.
void setLastErrorFromErrno(int err) { SetLastError(errorFromErrno(err)); }

}  // namespace platform
