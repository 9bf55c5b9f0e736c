// Private-profile (ini) files in the shape of GetPrivateProfileStringA and
// WritePrivateProfileStringA: "[section]" lines followed by "key=value"
// lines, texts in the active code page, paths as Windows paths
// (platform/files/PathMap.h).
//
// Section names and keys match without regard to the case of single-byte
// letters; blanks (space, TAB) around names, keys and values do not count,
// and a value enclosed in a pair of double or single quotes loses them.
// Lines that begin with ";" are comments. Only the named forms are offered:
// a null section or key reads nothing (the lists of names are not served).
#pragma once

#include "platform/kernel/Types.h"

namespace platform {

// Copies the value of the key, or the default (null: empty, blanks at its
// end removed) when the file, the section or the key is missing, into the
// buffer, cut to size - 1 bytes without splitting a character. Returns the
// bytes copied, terminator not counted; 0 for a size of 0.
DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue,
                              char* buffer, DWORD size, const char* fileName);

// Sets key=value in the section, adding the section (at the end of the
// file) and the key (after the section's last entry) when missing, and
// creating the file when needed. A null value removes the key, a null key
// the whole section. The file is rewritten under a temporary name and
// renamed over the old one. FALSE with the last error for a null section or
// file name (ERROR_INVALID_PARAMETER), a missing folder or a file that
// cannot be read or replaced.
BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* value,
                               const char* fileName);

}  // namespace platform
