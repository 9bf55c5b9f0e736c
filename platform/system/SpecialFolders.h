// Folders that the system names for the program: the Windows and system
// folders, and the shell's special folders by CSIDL value, which stand for
// the user's XDG folders here.
#pragma once

#include <string>

#include "platform/kernel/Types.h"

namespace platform {

// GetSystemDirectory: the system folder, "C:\Windows\System32". This system
// keeps none of the files a Windows system folder holds, so on the host the
// path normally names nothing. Returns its length, or, when the buffer
// cannot hold it with its terminator, the size needed (terminator included)
// and the buffer is left alone.
UINT GetSystemDirectoryA(char* buffer, UINT size);
// GetWindowsDirectory: "C:\Windows", returned as GetSystemDirectoryA does.
UINT GetWindowsDirectoryA(char* buffer, UINT size);

// Special folders (CSIDL values).
constexpr int CSIDL_DESKTOP = 0x0000;
constexpr int CSIDL_PERSONAL = 0x0005;
constexpr int CSIDL_MYMUSIC = 0x000D;
constexpr int CSIDL_MYVIDEO = 0x000E;
constexpr int CSIDL_DESKTOPDIRECTORY = 0x0010;
// The computer: its drives, a virtual folder without a path (a folder
// chooser rooted there starts above the drives' roots).
constexpr int CSIDL_DRIVES = 0x0011;
constexpr int CSIDL_FONTS = 0x0014;
constexpr int CSIDL_TEMPLATES = 0x0015;
constexpr int CSIDL_COMMON_DESKTOPDIRECTORY = 0x0019;
constexpr int CSIDL_APPDATA = 0x001A;
constexpr int CSIDL_LOCAL_APPDATA = 0x001C;
constexpr int CSIDL_INTERNET_CACHE = 0x0020;
constexpr int CSIDL_COMMON_APPDATA = 0x0023;
constexpr int CSIDL_WINDOWS = 0x0024;
constexpr int CSIDL_SYSTEM = 0x0025;
constexpr int CSIDL_MYPICTURES = 0x0027;
constexpr int CSIDL_PROFILE = 0x0028;
constexpr int CSIDL_COMMON_TEMPLATES = 0x002D;
constexpr int CSIDL_COMMON_DOCUMENTS = 0x002E;
constexpr int CSIDL_COMMON_MUSIC = 0x0035;
constexpr int CSIDL_COMMON_PICTURES = 0x0036;
constexpr int CSIDL_COMMON_VIDEO = 0x0037;

// The Windows path (active code page, no trailing backslash) of a special
// folder, as SHGetSpecialFolderLocation and SHGetPathFromIDList give it.
// The folders stand for these host folders:
// - desktop (0, 16, 25), documents (5, 46), music (13, 53), videos (14, 55),
//   pictures (39, 54), templates (21, 45): the XDG user folder named in
//   $XDG_CONFIG_HOME/user-dirs.dirs, else $HOME/Desktop, Documents, Music,
//   Videos, Pictures or Templates; the home folder when that is missing.
//   There being one user, the "common" folders are the user's own;
// - application data (26, 28, 35): $XDG_DATA_HOME (~/.local/share),
//   internet cache (32): $XDG_CACHE_HOME (~/.cache); both are made (mode
//   0700) when missing, as the XDG rules ask of a program that writes there;
// - fonts (20): the fonts folder of $XDG_DATA_HOME, when it exists;
// - profile (40): $HOME;
// - Windows (36) and system (37): the paths of GetWindowsDirectoryA and
//   GetSystemDirectoryA.
// Any other value, a folder that is missing, or one that no drive holds or
// the code page cannot write: false (the folder cannot be located).
bool SHGetSpecialFolderPathA(int csidl, std::string& path);

// Where a special folder stands on the host (UTF-8, no trailing slash),
// whether or not it exists or can be made, for a message that says where a
// folder was looked for; empty when it stands nowhere (no home folder).
std::string specialFolderHostPath(int csidl);

}  // namespace platform
