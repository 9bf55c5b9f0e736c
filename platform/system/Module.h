// Modules by name (LoadLibraryEx, GetProcAddress, FreeLibrary). A module
// name such as "resident.dll" (or one without an extension) stands for the
// shared library of that stem, "resident.so" or else "libresident.so"; a
// name with any other extension ("picture.spi") is that very file. A file
// that is no shared library of this system (a Windows module) does not
// load. A module is always loaded by its absolute path: a bare name (or one with a relative folder) from the
// program's folder, a name with an absolute Windows path from that folder
// through the drive table. The system's library search is never used.
#pragma once

#include <string>

#include "platform/kernel/LastError.h"
#include "platform/kernel/Types.h"

namespace platform {

struct ModuleObject;
using HMODULE = ModuleObject*;
// An exported entry; the caller casts it to the entry's real type.
using FARPROC = void (*)();

constexpr DWORD LOAD_LIBRARY_AS_DATAFILE = 0x2;
// Accepted and changes nothing: a module is always loaded by its absolute
// path, and the libraries it needs are looked up by its own run path.
constexpr DWORD LOAD_WITH_ALTERED_SEARCH_PATH = 0x8;

// Loads the module and returns its handle; loading one that is already
// loaded returns the same handle and counts one more use. With
// LOAD_LIBRARY_AS_DATAFILE the file is found the same way but never mapped
// as code: the handle names the file, and no entry is found in it. Null on
// failure: ERROR_MOD_NOT_FOUND when no such file exists,
// ERROR_BAD_EXE_FORMAT when it cannot be loaded, ERROR_INVALID_PARAMETER for
// a null or empty name.
HMODULE LoadLibraryExA(const char* name, DWORD flags);

// The entry of that name; null with ERROR_PROC_NOT_FOUND when it is missing
// (always for data files), ERROR_INVALID_HANDLE for a handle that is not
// loaded.
FARPROC GetProcAddress(HMODULE module, const char* name);

// Ends one use; the module is unloaded after its last one. FALSE with
// ERROR_INVALID_HANDLE for a handle that is not loaded. The program's own
// module stays loaded.
BOOL FreeLibrary(HMODULE module);

// The program's own module (GetModuleHandle(NULL)); its entries are those
// of the program and the libraries it was linked with.
HMODULE programModule();

// The absolute host path (UTF-8) of a loaded module's file; empty for the
// program's module or a handle that is not loaded.
std::string moduleHostPath(HMODULE module);

// Whether the file that LoadLibraryExA would load for the module name lies,
// every link followed, inside the folder (a Windows path; a relative one
// from the program's folder, as module names are). False when the file or
// the folder is missing. Nothing is loaded.
bool isModuleInside(const char* name, const char* folder);

}  // namespace platform
