// The version records of files: GetFileVersionInfoSize, GetFileVersionInfo
// and VerQueryValue over the string table "\StringFileInfo\041104b0\", and
// the fixed version (VerQueryValue's root block "\").
//
// Only the program ("game") and the engine library ("resident.so") carry a
// record: the one the build writes from the project's version, names and
// copyright. Every other file (shared libraries and data files alike) has
// none.
//
// A version block is the record's own form, little-endian: its total byte
// count (32 bits), the number of entries (32 bits), then each entry as the
// byte count of its name (16 bits), the name, the byte count of its value
// with the terminator (16 bits) and the value with its terminator. Names are
// whole sub-block paths ("\StringFileInfo\041104b0\FileVersion").
#pragma once

#include "platform/kernel/LastError.h"
#include "platform/kernel/Types.h"

namespace platform {

// The language and code page of the string table of the records.
inline constexpr char kVersionStringTable[] = "\\StringFileInfo\\041104b0\\";

// The file version's high and low 32 bits (major and minor, build and
// revision). A file without a record gives FALSE with
// ERROR_RESOURCE_TYPE_NOT_FOUND; a missing one FALSE with
// ERROR_FILE_NOT_FOUND or ERROR_PATH_NOT_FOUND, and a path that cannot lie
// on the host the error of the path map.
BOOL getFixedFileVersion(const char* path, DWORD* high, DWORD* low);

// The byte count of the file's version block; 0 with the errors above when
// it has none. handle (optional) receives 0.
DWORD GetFileVersionInfoSizeA(const char* path, DWORD* handle);
// Copies the file's version block into data; FALSE with
// ERROR_INSUFFICIENT_BUFFER (nothing copied) when size is too small, with
// ERROR_INVALID_PARAMETER for a null data, else with the errors above.
BOOL GetFileVersionInfoA(const char* path, DWORD handle, DWORD size, void* data);
// The value of a sub-block of a version block (its name compared without
// case): buffer points at the text inside the block and length receives its
// character count with the terminator. FALSE when the block has no such
// entry, or its byte counts run past its own length.
BOOL VerQueryValueA(const void* block, const char* subBlock, void** buffer, UINT* length);

// Tests: the FileVersion (and ProductVersion) text of the records in place
// of the build's; null puts the build's back. The fixed version stays the
// build's.
void overrideVersionText(const char* fileVersion);

}  // namespace platform
