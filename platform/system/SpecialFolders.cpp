/*
 * Turns CSIDL values into folder paths. SHGetSpecialFolderPathA answers the Windows and system
 * folders from fixed strings; for the others hostFolder picks a host folder from the environment
 * or user-dirs.dirs, and the result must exist before it is translated to a Windows path.
 * specialFolderHostPath shares those lookups but stays on the host side. Nothing is cached, so a
 * changed variable or configuration file takes effect on the next call.
 */
#include "platform/system/SpecialFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/files/PathMap.h"
#include "platform/system/detail/XdgFolders.h"

namespace platform {

namespace {

// A result of at least size means that nothing was copied. "C:\Windows" has 10 characters: size 10
// returns 11 and leaves the buffer alone, size 11 copies 11 bytes and returns 10. A null buffer
// gets the needed size too.
UINT copyFixed(const char* text, char* buffer, UINT size) {
    const auto length = static_cast<UINT>(std::strlen(text));
    if (!buffer || size < length + 1) return length + 1;
    std::memcpy(buffer, text, length + 1);
    return length;
}

constexpr char kWindowsFolder[] = "C:\\Windows";
constexpr char kSystemFolder[] = "C:\\Windows\\System32";

// stat follows symbolic links, so a link to a folder counts as one.
bool isFolder(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A relative or unset HOME gives way to the password database. The result may be empty, which
// callers building a path on it have to test.
std::string home() {
    if (const char* h = std::getenv("HOME"); h && h[0] == '/') return h;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') return pw->pw_dir;
    return {};
}

// Makes a folder and the missing ones above it, each with mode 0700.
bool makeSpecialFolders(const std::string& path) {
    if (isFolder(path)) return true;
    const std::size_t slash = path.rfind('/');
    // Ends the recursion: a missing folder directly below the root is not made, nor is an empty or
    // slashless path.
    if (slash == std::string::npos || slash == 0) return false;
    if (!makeSpecialFolders(path.substr(0, slash))) return false;
    // mkdir also fails when another process made the folder since the first check; the second look
    // counts that as success.
    return ::mkdir(path.c_str(), 0700) == 0 || isFolder(path);
}

// The folder of an XDG user-folder key ("DESKTOP") in user-dirs.dirs: lines
// of the form XDG_DESKTOP_DIR="$HOME/Desktop" or an absolute path.
std::string configuredUserFolder(const std::string& key) {
    std::ifstream in(xdgBaseFolder("XDG_CONFIG_HOME", ".config") + "/user-dirs.dirs");
    // The prefix takes in the opening quote, so for DESKTOP the value starts at offset 17. It must
    // match at the line's start, which passes over commented lines.
    const std::string prefix = "XDG_" + key + "_DIR=\"";
    std::string line;
    std::string found;
    while (std::getline(in, line)) {
        if (line.compare(0, prefix.size(), prefix) != 0) continue;
        const std::size_t end = line.find('"', prefix.size());
        if (end == std::string::npos) continue;
        std::string value = line.substr(prefix.size(), end - prefix.size());
        if (value.compare(0, 5, "$HOME") == 0) value = home() + value.substr(5);
        // No break here: the last usable line for the key wins.
        if (!value.empty() && value[0] == '/') found = value;
    }
    return found;
}

// A configured folder that does not exist is treated like one not configured. The home folder
// comes back unchecked.
std::string userFolder(const char* key, const char* homeDefault) {
    const std::string configured = configuredUserFolder(key);
    if (isFolder(configured)) return configured;
    const std::string h = home();
    if (h.empty()) return {};
    const std::string fallback = h + "/" + homeDefault;
    return isFolder(fallback) ? fallback : h;
}

// The host folder of a special folder; empty when there is none.
std::string hostFolder(int csidl) {
    switch (csidl) {
        case CSIDL_DESKTOP:
        case CSIDL_DESKTOPDIRECTORY:
        case CSIDL_COMMON_DESKTOPDIRECTORY: return userFolder("DESKTOP", "Desktop");
        case CSIDL_PERSONAL:
        case CSIDL_COMMON_DOCUMENTS: return userFolder("DOCUMENTS", "Documents");
        case CSIDL_MYMUSIC:
        case CSIDL_COMMON_MUSIC: return userFolder("MUSIC", "Music");
        case CSIDL_MYVIDEO:
        case CSIDL_COMMON_VIDEO: return userFolder("VIDEOS", "Videos");
        case CSIDL_MYPICTURES:
        case CSIDL_COMMON_PICTURES: return userFolder("PICTURES", "Pictures");
        case CSIDL_TEMPLATES:
        case CSIDL_COMMON_TEMPLATES: return userFolder("TEMPLATES", "Templates");
        case CSIDL_APPDATA:
        case CSIDL_LOCAL_APPDATA:
        case CSIDL_COMMON_APPDATA: {
            const std::string data = xdgBaseFolder("XDG_DATA_HOME", ".local/share");
            return makeSpecialFolders(data) ? data : std::string();
        }
        case CSIDL_INTERNET_CACHE: {
            const std::string cache = xdgBaseFolder("XDG_CACHE_HOME", ".cache");
            return makeSpecialFolders(cache) ? cache : std::string();
        }
        case CSIDL_FONTS: {
            const std::string fonts = xdgBaseFolder("XDG_DATA_HOME", ".local/share") + "/fonts";
            return isFolder(fonts) ? fonts : std::string();
        }
        case CSIDL_PROFILE: return home();
        default: return {};
    }
}

}  // namespace

// A relative value in the variable is ignored, as the XDG rules require.
std::string xdgBaseFolder(const char* variable, const char* homeDefault) {
    if (const char* v = std::getenv(variable); v && v[0] == '/') return v;
    const std::string h = home();
    return h.empty() ? std::string() : h + "/" + homeDefault;
}

UINT GetSystemDirectoryA(char* buffer, UINT size) { return copyFixed(kSystemFolder, buffer, size); }

UINT GetWindowsDirectoryA(char* buffer, UINT size) { return copyFixed(kWindowsFolder, buffer, size); }

std::string specialFolderHostPath(int csidl) {
    switch (csidl) {
        // These cases bypass hostFolder, which would create the data and cache folders and return
        // nothing for a missing fonts folder.
        case CSIDL_APPDATA:
        case CSIDL_LOCAL_APPDATA:
        case CSIDL_COMMON_APPDATA: return xdgBaseFolder("XDG_DATA_HOME", ".local/share");
        case CSIDL_INTERNET_CACHE: return xdgBaseFolder("XDG_CACHE_HOME", ".cache");
        case CSIDL_FONTS: return xdgBaseFolder("XDG_DATA_HOME", ".local/share") + "/fonts";
        default: return hostFolder(csidl);
    }
}

bool SHGetSpecialFolderPathA(int csidl, std::string& path) {
    if (csidl == CSIDL_WINDOWS || csidl == CSIDL_SYSTEM) {
        path = csidl == CSIDL_WINDOWS ? kWindowsFolder : kSystemFolder;
        return true;
    }
    const std::string host = hostFolder(csidl);
    // Also catches the empty string that hostFolder returns for unknown values. On failure path
    // keeps its earlier content.
    if (!isFolder(host)) return false;
    std::string windows;
    if (!windowsPathFromHost(host, windows)) return false;
    // A drive root such as "C:\" is 3 characters long and keeps its backslash, since "C:" alone
    // means the drive's current folder.
    if (windows.size() > 3 && windows.back() == '\\') windows.pop_back();
    path = windows;
    return true;
}

}  // namespace platform
