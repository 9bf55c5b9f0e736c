// Windows paths on the host's disk. A drive table binds drive letters to host
// folders ("C:" to "/" unless told otherwise); "\" and "/" both separate;
// each component is matched without regard to case, so that existing files
// are found on a case-sensitive disk, while a new file keeps the name as
// given. Paths arrive as multibyte text in the active code page and become
// UTF-8 on the disk. The current folder belongs to the layer: it is a Windows
// path, starting as the host's working folder, and the host's working folder
// is never changed.
#pragma once

#include <string>

#include "platform/kernel/Types.h"

namespace platform {

constexpr DWORD MAX_PATH = 260;

// Drive types (GetDriveType).
constexpr UINT DRIVE_UNKNOWN = 0;
constexpr UINT DRIVE_NO_ROOT_DIR = 1;
constexpr UINT DRIVE_REMOVABLE = 2;
constexpr UINT DRIVE_FIXED = 3;
constexpr UINT DRIVE_REMOTE = 4;
constexpr UINT DRIVE_CDROM = 5;
constexpr UINT DRIVE_RAMDISK = 6;

// Binds a drive letter (either case) to an absolute host folder (UTF-8),
// replacing an earlier binding. The folder need not exist: a drive whose
// folder is missing answers ERROR_NOT_READY, as a drive without its disc.
// False for a letter outside A-Z or a relative folder.
bool bindDrive(char letter, const std::string& hostFolder, UINT driveType = DRIVE_FIXED);
void unbindDrive(char letter);
// The host folder and type bound to a letter; false when it is unbound.
bool driveBinding(char letter, std::string& hostFolder, UINT& driveType);

// A bit for each bound drive: bit 0 for A.
DWORD GetLogicalDrives();
// The type of the drive of a root such as "E:\" (null: the current drive);
// DRIVE_NO_ROOT_DIR for an unbound letter or anything that is not a root.
UINT GetDriveTypeA(const char* root);

// Whether two Windows paths name the same place on the disk: both are
// mapped (existing components in their disk spelling) and the host paths
// compared byte for byte, as the disk compares names. False when either
// cannot be mapped.
bool isSameHostPath(const char* a, const char* b);

// The Windows path (active code page) of an absolute host path (UTF-8),
// through the drive whose folder holds it most closely. False when no drive
// holds it or a name cannot be written in the code page.
bool windowsPathFromHost(const std::string& hostPath, std::string& windowsPath);

// GetCurrentDirectory: the current folder without a trailing backslash
// (except a root). Returns its length, or, when the buffer cannot hold it
// with its terminator, the size needed (terminator included) and the buffer
// is left alone; 0 on failure.
DWORD GetCurrentDirectoryA(DWORD bufferSize, char* buffer);
// SetCurrentDirectory: the folder must exist (ERROR_FILE_NOT_FOUND /
// ERROR_PATH_NOT_FOUND, ERROR_DIRECTORY for a file). The path is kept as
// given, made full.
BOOL SetCurrentDirectoryA(const char* path);

// GetFullPathName: the path made full against the current folder, by text
// alone ("." and ".." resolved, separators made "\", the case kept).
// filePart (optional) receives the start of the last component in the
// buffer, or null when the path ends with a backslash. Returns as
// GetCurrentDirectoryA does.
DWORD GetFullPathNameA(const char* path, DWORD bufferSize, char* buffer, char** filePart);

// The host path (UTF-8) a Windows path lies at, for handing to code outside
// the layer that opens files itself (a native picture plug-in). False when
// the path cannot lie on the host.
bool hostPathOf(const char* path, std::string& hostPath);

// Tests: the host path (UTF-8, absolute) that stands for the program's own
// file, for GetModuleFileNameA and the folder modules are loaded from; an
// empty path puts the real one back.
void overrideProgramPath(const std::string& hostPath);

// GetModuleFileName for the program itself (module null): its Windows path.
// A buffer that is too small receives the path cut to bufferSize - 1
// characters and a terminator; the result is then bufferSize with last error
// ERROR_INSUFFICIENT_BUFFER. Any module other than null: 0 with
// ERROR_MOD_NOT_FOUND.
DWORD GetModuleFileNameA(const void* module, char* buffer, DWORD bufferSize);

// GetTempPath: the host's temporary folder ($TMPDIR, else /tmp) as a Windows
// path with a trailing backslash. Returns as GetCurrentDirectoryA does.
DWORD GetTempPathA(DWORD bufferSize, char* buffer);

}  // namespace platform
