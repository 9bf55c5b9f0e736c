// Open files in the shape of the Windows file functions: CreateFileA with
// access, share mode and creation disposition, then reads, writes, the file
// pointer, size, end of file, flush and times. A file is a kernel handle:
// CloseHandle (platform/kernel/Kernel.h) closes it, and the file stays open while a
// duplicate of its handle does. Paths are Windows paths (platform/files/PathMap.h).
//
// Share modes are kept for every open file and enforced among the opens of
// this process, as Windows does: an open that the others' share modes do not
// allow, or that does not allow the others' access, fails with
// ERROR_SHARING_VIOLATION, as does deleting or moving a file that is open
// without FILE_SHARE_DELETE. Other processes are not seen.
//
// The read-only attribute is a file without any write permission bit; such a
// file cannot be opened for writing or truncated (ERROR_ACCESS_DENIED) even
// by a user whom the host would let write.
#pragma once

#include <cstdint>

#include "platform/files/FileTime.h"
#include "platform/kernel/Types.h"

namespace platform {

// What CreateFileA and file functions return for "no file".
inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(~std::uintptr_t{0});

// Access.
constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;

// Share modes.
constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;
constexpr DWORD FILE_SHARE_DELETE = 0x4;

// Creation dispositions.
constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;

// Attributes.
constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x2;
constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x4;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD FILE_ATTRIBUTE_TEMPORARY = 0x100;
// A new file that only its owner may read (Windows keeps such a file
// encrypted for the user's account): created with the mode 0600 here.
constexpr DWORD FILE_ATTRIBUTE_ENCRYPTED = 0x4000;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

// Flags. They are hints to the cache here and are accepted and ignored;
// FILE_FLAG_NO_BUFFERING does not impose Windows' sector alignment.
constexpr DWORD FILE_FLAG_WRITE_THROUGH = 0x80000000;
constexpr DWORD FILE_FLAG_NO_BUFFERING = 0x20000000;
constexpr DWORD FILE_FLAG_RANDOM_ACCESS = 0x10000000;
constexpr DWORD FILE_FLAG_SEQUENTIAL_SCAN = 0x08000000;

// Move methods.
constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;

constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFF;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFF;

// CreateFile (no security attributes, no template). The low bits of
// flagsAndAttributes are the attributes of a new file; of them only
// FILE_ATTRIBUTE_READONLY (no write bits) and FILE_ATTRIBUTE_ENCRYPTED (no
// bits for the group and others) have an effect. On success the last error is
// ERROR_ALREADY_EXISTS when CREATE_ALWAYS or OPEN_ALWAYS found the file,
// else 0. Failures return INVALID_HANDLE_VALUE: ERROR_FILE_NOT_FOUND,
// ERROR_PATH_NOT_FOUND, ERROR_FILE_EXISTS (CREATE_NEW), ERROR_ACCESS_DENIED
// (a folder, a read-only file opened for writing, host permissions),
// ERROR_SHARING_VIOLATION, ERROR_INVALID_PARAMETER (unknown disposition,
// TRUNCATE_EXISTING without GENERIC_WRITE), the errors of mapToHost, and
// host errors mapped by errorFromErrno.
HANDLE CreateFileA(const char* path, DWORD desiredAccess, DWORD shareMode, DWORD creationDisposition,
                  DWORD flagsAndAttributes);

// ReadFile: reads up to `count` bytes at the file pointer; fewer only at the
// end of the file (0 there, still success). ERROR_ACCESS_DENIED without
// GENERIC_READ. bytesRead (optional) is set in every case.
BOOL ReadFile(HANDLE file, void* buffer, DWORD count, DWORD* bytesRead);
// WriteFile: writes `count` bytes at the file pointer. ERROR_ACCESS_DENIED
// without GENERIC_WRITE; on a host failure (a full disk ...) bytesWritten
// tells how much was written.
BOOL WriteFile(HANDLE file, const void* buffer, DWORD count, DWORD* bytesWritten);

// SetFilePointer. Without distanceHigh the distance is a signed 32-bit value
// and a new position above 32 bits fails (ERROR_INVALID_PARAMETER); with it,
// distanceHigh holds the high 32 bits in and out. Returns the low 32 bits of
// the new position with last error 0, or INVALID_SET_FILE_POINTER with
// ERROR_NEGATIVE_SEEK (before the start; the pointer does not move) or
// another error. A position past the end is allowed.
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD moveMethod);
// SetFilePointerEx: 64-bit distance; newPosition is optional.
BOOL SetFilePointerEx(HANDLE file, INT64 distance, INT64* newPosition, DWORD moveMethod);

// GetFileSize: the low 32 bits (last error 0), the high ones in sizeHigh
// when given; INVALID_FILE_SIZE with an error on failure.
DWORD GetFileSize(HANDLE file, DWORD* sizeHigh);
BOOL GetFileSizeEx(HANDLE file, INT64* size);

// FlushFileBuffers: writes the file to the disk; ERROR_ACCESS_DENIED without
// GENERIC_WRITE.
BOOL FlushFileBuffers(HANDLE file);
// SetEndOfFile: ends (or extends) the file at the file pointer;
// ERROR_ACCESS_DENIED without GENERIC_WRITE.
BOOL SetEndOfFile(HANDLE file);

// GetFileTime: creation (the birth time where the disk keeps one, else the
// last write), last access and last write; each pointer is optional.
BOOL GetFileTime(HANDLE file, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite);
// SetFileTime: null leaves a time as it is. The disk keeps no settable
// creation time, so that one is accepted and ignored. ERROR_ACCESS_DENIED
// without GENERIC_WRITE.
BOOL SetFileTime(HANDLE file, const FILETIME* creation, const FILETIME* lastAccess,
                 const FILETIME* lastWrite);

}  // namespace platform
