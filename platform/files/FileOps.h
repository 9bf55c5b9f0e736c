// Operations on files and folders by name, in the shape of the Windows
// functions: attributes, folder creation and removal, delete, move and copy.
// Paths are Windows paths (platform/files/PathMap.h); failures return 0 (or
// INVALID_FILE_ATTRIBUTES) with the Win32 error as the last error.
#pragma once

#include "platform/files/FileHandle.h"
#include "platform/kernel/Types.h"

namespace platform {

constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
constexpr DWORD MOVEFILE_WRITE_THROUGH = 0x8;

// GetFileAttributes: FILE_ATTRIBUTE_DIRECTORY for a folder; for a file
// FILE_ATTRIBUTE_READONLY when it has no write permission bit, else
// FILE_ATTRIBUTE_NORMAL. INVALID_FILE_ATTRIBUTES with ERROR_FILE_NOT_FOUND
// or ERROR_PATH_NOT_FOUND when missing.
DWORD GetFileAttributesA(const char* path);
// SetFileAttributes: FILE_ATTRIBUTE_READONLY on a file takes every write
// permission bit away; its absence gives the owner write permission back.
// Other attributes, and any attribute of a folder, are accepted and ignored.
BOOL SetFileAttributesA(const char* path, DWORD attributes);

// CreateDirectory (no security attributes): ERROR_ALREADY_EXISTS when
// something of that name exists, ERROR_PATH_NOT_FOUND when its folder is
// missing.
BOOL CreateDirectoryA(const char* path);
// The same with attributes: FILE_ATTRIBUTE_ENCRYPTED makes a folder that
// only its owner may enter (mode 0700), as CreateFileA makes such files
// 0600; other attributes are ignored.
BOOL CreateDirectoryA(const char* path, DWORD attributes);
// RemoveDirectory: ERROR_DIR_NOT_EMPTY for a folder with entries,
// ERROR_DIRECTORY for a file. A symbolic link to a folder is removed itself;
// what it points at stays.
BOOL RemoveDirectoryA(const char* path);
// DeleteFile: ERROR_ACCESS_DENIED for a folder or a read-only file,
// ERROR_SHARING_VIOLATION while the file is open without FILE_SHARE_DELETE.
// A symbolic link that does not point at a folder (a dangling one too) is
// removed itself; one to a folder gives ERROR_ACCESS_DENIED.
BOOL DeleteFileA(const char* path);

constexpr DWORD SYMBOLIC_LINK_FLAG_DIRECTORY = 0x1;

// CreateSymbolicLink: a new link at the first path to the second, which
// need not exist; the link holds the target's absolute host path.
// SYMBOLIC_LINK_FLAG_DIRECTORY is accepted (a host link serves files and
// folders alike); other flags give ERROR_INVALID_PARAMETER. An existing
// entry gives ERROR_ALREADY_EXISTS, a missing folder ERROR_PATH_NOT_FOUND.
BOOL CreateSymbolicLinkA(const char* link, const char* target, DWORD flags);

// MoveFileEx for files and folders within a drive's disk. Without
// MOVEFILE_REPLACE_EXISTING an existing target gives ERROR_ALREADY_EXISTS;
// with it, a file target is replaced, while a folder, read-only or open
// target gives ERROR_ACCESS_DENIED. Moving a name onto itself in other letter
// case renames it. Another disk gives ERROR_NOT_SAME_DEVICE.
// MOVEFILE_WRITE_THROUGH is accepted; other flags (copying across disks,
// delaying until restart) give ERROR_INVALID_PARAMETER.
BOOL MoveFileExA(const char* existing, const char* target, DWORD flags);

// CopyFile: copies the bytes, the read-only attribute and the last-write
// time. The copy is written to a new temporary file beside the target and
// renamed over it at the end, so a failed copy leaves an existing target
// untouched. With failIfExists an existing target gives ERROR_FILE_EXISTS.
// A source open for writing without FILE_SHARE_READ, or a target open
// without both FILE_SHARE_WRITE and FILE_SHARE_DELETE (it is replaced, not
// rewritten), gives ERROR_SHARING_VIOLATION.
BOOL CopyFileA(const char* existing, const char* target, BOOL failIfExists);

}  // namespace platform
