// Folder search in the shape of FindFirstFile / FindNextFile / FindClose:
// the entries of one folder whose names match a pattern under the Windows
// wildcard rules. A search handle is closed with FindClose.
//
// The folder is read once, when the search opens; entries come back in the
// byte order of their names (the disk gives no order of its own). Names
// that the active code page cannot hold are left out, since no path in that
// code page could name them. A folder other than a drive's root also lists
// "." and "..", as Windows does. An entry that is a symbolic link is
// described by what it points at and carries FILE_ATTRIBUTE_REPARSE_POINT
// besides, so that a walk can keep from following it in circles.
#pragma once

#include "platform/files/FileHandle.h"
#include "platform/files/FileTime.h"
#include "platform/kernel/LastError.h"
#include "platform/files/PathMap.h"
#include "platform/kernel/Types.h"

namespace platform {

// One entry of a search; cFileName is in the active code page.
struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes = 0;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh = 0;
    DWORD nFileSizeLow = 0;
    DWORD dwReserved0 = 0;
    DWORD dwReserved1 = 0;
    char cFileName[MAX_PATH] = {};
    char cAlternateFileName[14] = {};
};

// FindFirstFile: the pattern is a folder and a name pattern ("C:\data\*.gyu";
// a pattern without a folder is taken in the current folder). Returns the
// search handle with the first entry in data, or INVALID_HANDLE_VALUE with
// ERROR_FILE_NOT_FOUND (nothing matches, or the pattern ends with a
// separator), ERROR_PATH_NOT_FOUND (no such folder), ERROR_INVALID_PARAMETER
// (null) or the errors of mapToHost.
HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data);
// FindNextFile: the next entry; FALSE with ERROR_NO_MORE_FILES at the end,
// ERROR_INVALID_HANDLE for anything but an open search.
BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* data);
// FindClose: FALSE with ERROR_INVALID_HANDLE for anything but an open search.
BOOL FindClose(HANDLE search);

constexpr DWORD FILE_ATTRIBUTE_REPARSE_POINT = 0x400;

// Whether a name (active code page) matches a pattern under the rules of
// the find functions: letters are compared without regard to case; "*"
// stands for any run of characters and "?" for one character; "*.*" matches
// every name, dotted or not; a "*" before a full stop cannot run past the
// name's last full stop; a "?" facing the name's full stop or end matches
// nothing, so "a?.txt" also matches "a.txt"; a full stop before "*" or "?",
// or ending the pattern, also matches the end of a name without an
// extension ("a.*" matches "a", "*." matches names without a full stop).
bool matchesWildcard(const char* pattern, const char* name);

}  // namespace platform
