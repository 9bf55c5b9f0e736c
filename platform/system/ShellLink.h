// Shell shortcut files (".lnk"), read and written by the layer itself in the
// shell link binary form: a 76-byte header, an optional item id list
// (skipped when reading, never written), the link information that holds
// the target's local or network path, the counted strings (description,
// relative path, working folder, arguments, icon location) and the extra
// data blocks (skipped). ShellLink stands for the shell link object with
// its IShellLinkA and IPersistFile sides.
//
// Writing goes through a temporary file renamed over the shortcut, so a
// failed save leaves an earlier shortcut as it was. Reading never writes:
// resolve finds the target recorded in the link and does not search for a
// moved target nor update the file.
#pragma once

#include <cstdint>
#include <string>

#include "platform/files/FindFile.h"
#include "platform/system/SystemInfo.h"
#include "platform/kernel/Types.h"

namespace platform {

constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);

// HRESULT_FROM_WIN32.
constexpr HRESULT HRESULT_FROM_WIN32(DWORD code) {
    return code == 0 ? S_OK : static_cast<HRESULT>((code & 0xFFFFu) | 0x80070000u);
}

// Flags of resolve and getPath, and the read mode of load.
constexpr DWORD SLR_NO_UI = 0x0001;
constexpr DWORD SLR_UPDATE = 0x0004;
constexpr DWORD SLGP_SHORTPATH = 0x0001;
constexpr DWORD SLGP_UNCPRIORITY = 0x0002;
constexpr DWORD SLGP_RAWPATH = 0x0004;
constexpr DWORD STGM_READ = 0x00000000;

// Link flags of the header.
constexpr DWORD SHELL_LINK_HAS_ID_LIST = 0x00000001;
constexpr DWORD SHELL_LINK_HAS_LINK_INFO = 0x00000002;
constexpr DWORD SHELL_LINK_HAS_NAME = 0x00000004;
constexpr DWORD SHELL_LINK_HAS_RELATIVE_PATH = 0x00000008;
constexpr DWORD SHELL_LINK_HAS_WORKING_DIR = 0x00000010;
constexpr DWORD SHELL_LINK_HAS_ARGUMENTS = 0x00000020;
constexpr DWORD SHELL_LINK_HAS_ICON_LOCATION = 0x00000040;
constexpr DWORD SHELL_LINK_IS_UNICODE = 0x00000080;

// The largest shortcut file that is read; shortcuts are a few hundred bytes.
constexpr std::uint32_t kShellLinkMaxFileSize = 1024 * 1024;

// The content of a shortcut. Texts are multibyte in the active code page.
struct ShellLinkData {
    std::string target;  // full path of the target; empty when the link names none
    std::string description;
    std::string relativePath;
    std::string workingFolder;
    std::string arguments;
    std::string iconLocation;
    DWORD fileAttributes = 0;  // the target's, as recorded when the link was made
    FILETIME creationTime;
    FILETIME accessTime;
    FILETIME writeTime;
    DWORD fileSize = 0;
    UINT driveType = 0;
    DWORD driveSerialNumber = 0;
    std::string volumeLabel;
};

// The shell link bytes of the content. A drive path ("C:\...") is recorded
// as a volume and local path, a network path ("\\server\share\...") as a
// network share and path suffix; both in the active code page and in
// UTF-16. An empty target writes no link information.
std::string encodeShellLink(const ShellLinkData& link);
// Reads shell link bytes. The target is the link information's local path
// (the UTF-16 form when present) or share and suffix; without link
// information it stays empty (a relative path is kept in relativePath).
// False for bytes that are not a shell link or run past their end.
bool decodeShellLink(const std::string& bytes, ShellLinkData& link);

class ShellLink {
public:
    ShellLink() = default;

    // IShellLinkA. setPath makes the path full and records the target's
    // attributes, times and size when it exists.
    HRESULT setPath(const char* path);
    HRESULT setDescription(const char* text);
    HRESULT setWorkingDirectory(const char* folder);
    // The target cut to fit the buffer (size in bytes, terminator
    // included); data, when given, receives the recorded attributes, times,
    // size and the target's name. S_FALSE with an empty buffer when the
    // link names no target; E_INVALIDARG for no buffer.
    HRESULT getPath(char* buffer, int size, WIN32_FIND_DATAA* data, DWORD flags) const;
    // S_OK when the loaded link names a target, else E_FAIL. A link without
    // link information but with a relative path takes that path against the
    // shortcut's folder. The owner and flags are accepted; nothing is shown
    // and nothing is written.
    HRESULT resolve(HWND owner, DWORD flags);

    // IPersistFile. The file name is UTF-16 and names a Windows path.
    // load: S_OK, HRESULT_FROM_WIN32 of the open or read failure, or E_FAIL
    // for a file that is not a shell link (or exceeds the size limit).
    HRESULT load(const char16_t* file, DWORD mode);
    // save: S_OK or HRESULT_FROM_WIN32 of the failure.
    HRESULT save(const char16_t* file, BOOL remember);

    const ShellLinkData& data() const { return data_; }

private:
    ShellLinkData data_;
    std::string loadedFrom_;  // the Windows path last loaded, for relative paths
};

}  // namespace platform
