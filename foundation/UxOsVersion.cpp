/*
 * Answers questions about the running system from a version record read once at construction, and
 * finds the DirectX version on request. Versions are compared as single integers, major * 256 +
 * minor, so 6.1 is 0x0601. The DirectX lookup asks the DxDiag provider first and falls back to
 * comparing file versions with a table of thresholds. Both routes end in the same packed number,
 * from which the text is made.
 */
#include "foundation/UxOsVersion.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/files/FileVersion.h"
#include "platform/text/Format.h"
#include "platform/files/PathMap.h"
#include "platform/system/SpecialFolders.h"

namespace {

struct NameRow {
    pf::DWORD platform;
    int version;  // major * 256 + minor; -1 for any other
    const char* workstation;
    const char* server;  // null: the same name
};

// getName takes the first row that fits, so the -1 row of a platform must stay behind its exact
// rows; placed earlier it would hide them.
constexpr NameRow kNames[] = {
    {pf::VER_PLATFORM_WIN32_WINDOWS, 0x0400, "windows 95", nullptr},
    {pf::VER_PLATFORM_WIN32_WINDOWS, 0x040A, "windows 98", nullptr},
    {pf::VER_PLATFORM_WIN32_WINDOWS, 0x045A, "windows Me", nullptr},
    {pf::VER_PLATFORM_WIN32_WINDOWS, -1, "unknown windows 9x", nullptr},
    {pf::VER_PLATFORM_WIN32_NT, 0x0400, "windows NT4", nullptr},
    {pf::VER_PLATFORM_WIN32_NT, 0x0500, "windows 2000", nullptr},
    {pf::VER_PLATFORM_WIN32_NT, 0x0501, "windows XP", nullptr},
    {pf::VER_PLATFORM_WIN32_NT, 0x0502, "windows server 2003", nullptr},
    {pf::VER_PLATFORM_WIN32_NT, 0x0600, "windows VISTA", "windows server 2008"},
    {pf::VER_PLATFORM_WIN32_NT, 0x0601, "windows 7", "windows server 2008 R2"},
    {pf::VER_PLATFORM_WIN32_NT, 0x0602, "windows 8", "windows server 2012"},
    {pf::VER_PLATFORM_WIN32_NT, 0x0603, "windows 8", "windows server 2012"},
    {pf::VER_PLATFORM_WIN32_NT, 0x0A00, "windows 10", "windows server 2016"},
    {pf::VER_PLATFORM_WIN32_NT, -1, "any windows NT", nullptr},
};

// The file-version method of the DirectX SDK's version sample: each file
// at or above the version reaches the DirectX version of its row. Where the
// sample has a second threshold for the NT builds of a file, it lies above
// the first and adds nothing, so one threshold per row remains.
struct DirectXRow {
    // The file version a.b.c.d is the lowest that proves the DirectX version major.minor with its
    // letter; a space means no letter.
    const char* file;
    pf::WORD a, b, c, d;
    pf::DWORD major, minor;
    char letter;
};

// The order of the rows does not matter, as the highest version reached wins.
constexpr DirectXRow kDirectXFiles[] = {
    {"ddraw.dll", 4, 2, 0, 95, 1, 0, ' '},
    {"ddraw.dll", 4, 3, 0, 1096, 2, 0, ' '},
    {"ddraw.dll", 4, 4, 0, 68, 3, 0, ' '},
    {"d3drg8x.dll", 4, 4, 0, 70, 3, 0, 'a'},
    {"ddraw.dll", 4, 5, 0, 155, 5, 0, ' '},
    {"ddraw.dll", 4, 6, 0, 318, 6, 0, ' '},
    {"ddraw.dll", 4, 6, 0, 436, 6, 1, ' '},
    {"dplayx.dll", 4, 6, 3, 518, 6, 1, 'a'},
    {"ddraw.dll", 4, 7, 0, 700, 7, 0, ' '},
    {"dinput.dll", 4, 7, 0, 716, 7, 0, 'a'},
    {"ddraw.dll", 4, 8, 0, 400, 8, 0, ' '},
    {"d3d8.dll", 4, 8, 1, 881, 8, 1, ' '},
    {"d3d8.dll", 4, 8, 1, 901, 8, 1, 'a'},
    {"mpg2splt.ax", 6, 3, 1, 885, 8, 1, 'b'},
    {"dpnet.dll", 4, 9, 0, 134, 8, 2, ' '},
    {"d3d9.dll", 4, 9, 0, 900, 9, 0, ' '},
    {"d3d9.dll", 4, 9, 0, 901, 9, 0, 'a'},
    {"d3d9.dll", 4, 9, 0, 902, 9, 0, 'b'},
    {"d3d9.dll", 4, 9, 0, 903, 9, 0, 'c'},
};

// Either case gives 1 to 26, so 'c' and 'C' are both 3; other characters, such as the space in the
// table, give 0.
pf::DWORD letterPlace(char letter) {
    if (letter >= 'a' && letter <= 'z') return static_cast<pf::DWORD>(letter - 'a' + 1);
    if (letter >= 'A' && letter <= 'Z') return static_cast<pf::DWORD>(letter - 'A' + 1);
    return 0;
}

// The letter fills the lowest byte, so packed values sort as versions do while minor stays below
// 256: 9.0c is 0x090003, above 9.0 at 0x090000 and below 9.1 at 0x090100.
pf::DWORD pack(pf::DWORD major, pf::DWORD minor, char letter) {
    return ((major * 256) + minor) * 256 + letterPlace(letter);
}

// Undoes pack: 0x090003 splits into 9, 0 and place 3, shown as "9.0c". A null or zero-sized
// destination is skipped, which lets callers ask for the number alone.
void writeVersionText(pf::DWORD packed, char* text, int textSize) {
    if (!text || textSize <= 0) return;
    const pf::DWORD place = packed & 0xFF;
    const int major = static_cast<int>(packed >> 16);
    const int minor = static_cast<int>((packed >> 8) & 0xFF);
    const std::string shown = place ? pf::formatString("%d.%d%c", major, minor, 'a' + place - 1)
                                    : pf::formatString("%d.%d", major, minor);
    // One byte is kept for the terminator: a textSize of 4 turns "9.0c" into "9.0".
    const std::size_t n = std::min(shown.size(), static_cast<std::size_t>(textSize - 1));
    std::memcpy(text, shown.data(), n);
    text[n] = '\0';
}

}  // namespace

UxOsVersion::UxOsVersion() {
    // The size must be set before the call, because it tells GetVersionExA that the extended
    // record is wanted; isServer needs the product type found there.
    info_.dwOSVersionInfoSize = sizeof(pf::OSVERSIONINFOEXA);
    pf::GetVersionExA(&info_);
}

bool UxOsVersion::isAtLeast(int win9x, int nt) const {
    const int wanted = info_.dwPlatformId == pf::VER_PLATFORM_WIN32_WINDOWS ? win9x : nt;
    // Without this test -1 would be met by every version, since the comparison below is signed.
    if (wanted == -1) return false;
    const int running = static_cast<int>(info_.dwMajorVersion * 256 + info_.dwMinorVersion);
    return running >= wanted;
}

bool UxOsVersion::isServer() const {
    // The platform test comes first because isAtLeast applies its second value to all platforms
    // other than 9x.
    return info_.dwPlatformId == pf::VER_PLATFORM_WIN32_NT && isAtLeast(-1, 0x0502) &&
           info_.wProductType != pf::VER_NT_WORKSTATION;
}

// The text is appended, so whatever out already holds stays in front of the name.
bool UxOsVersion::getName(FCString& out) const {
    const int version = static_cast<int>(info_.dwMajorVersion * 256 + info_.dwMinorVersion);
    for (const NameRow& row : kNames) {
        if (row.platform != info_.dwPlatformId) continue;
        if (row.version != -1 && row.version != version) continue;
        // The server name needs both a row that has one and a server system: 6.1 gives "windows
        // server 2008 R2" on a server and "windows 7" otherwise.
        out.append(row.server && isServer() ? row.server : row.workstation);
        return true;
    }
    out.append("unknown");
    return false;
}

bool UxOsVersion::getNameAndBuild(FCString& out) const {
    const bool known = getName(out);
    out.append(" build:");
    out.appendULong(info_.dwBuildNumber);
    return known;
}

pf::DWORD UxOsVersion::getShellVersion() {
    pf::DLLVERSIONINFO info;
    // DllGetVersion recognises the structure by its size, so this has to be filled in before the
    // call.
    info.cbSize = sizeof info;
    if (pf::DllGetVersion(&info) != pf::S_OK) return 0;
    return info.dwMajorVersion * 256 + info.dwMinorVersion;
}

pf::HRESULT UxOsVersion::getFileVersion(const char* file, pf::DWORD* high, pf::DWORD* low) {
    if (!file || !high || !low) return pf::E_INVALIDARG;
    if (!pf::getFixedFileVersion(file, high, low)) return pf::E_FAIL;
    return pf::S_OK;
}

pf::UINT64 UxOsVersion::makeVersion(pf::WORD a, pf::WORD b, pf::WORD c, pf::WORD d) {
    return (static_cast<pf::UINT64>(a) << 48) | (static_cast<pf::UINT64>(b) << 32) |
           (static_cast<pf::UINT64>(c) << 16) | static_cast<pf::UINT64>(d);
}

// The low half comes before the high half in each pair, the reverse of getFileVersion and
// FileVersionReader; swapped arguments would still compile.
int UxOsVersion::compareVersion(pf::DWORD firstLow, pf::DWORD firstHigh, pf::DWORD secondLow,
                                pf::DWORD secondHigh) {
    if (firstHigh != secondHigh) return firstHigh > secondHigh ? 1 : -1;
    if (firstLow != secondLow) return firstLow > secondLow ? 1 : -1;
    return 0;
}

pf::DWORD UxOsVersion::directXVersionFromFiles(const FileVersionReader& reader) {
    pf::DWORD best = 0;
    for (const DirectXRow& row : kDirectXFiles) {
        pf::DWORD high = 0, low = 0;
        if (!reader(row.file, high, low)) continue;
        const pf::UINT64 threshold = makeVersion(row.a, row.b, row.c, row.d);
        if (compareVersion(low, high, static_cast<pf::DWORD>(threshold),
                           static_cast<pf::DWORD>(threshold >> 32)) < 0)
            continue;
        best = std::max(best, pack(row.major, row.minor, row.letter));
    }
    return best;
}

pf::HRESULT UxOsVersion::getDirectXVersion(pf::DWORD* packed, char* text, int textSize) {
    pf::DWORD major = 0, minor = 0;
    char letter = ' ';
    pf::DWORD value = 0;
    if (pf::dxDiagDirectXVersion(major, minor, letter)) {
        value = pack(major, minor, letter);
    } else {
        char folder[pf::MAX_PATH];
        const pf::UINT length = pf::GetSystemDirectoryA(folder, sizeof folder);
        // GetSystemDirectoryA returns 0 on failure and the needed size when the buffer is too
        // small, so folder holds a usable path just between the two. Leaving here keeps packed and
        // text unwritten.
        if (length == 0 || length >= sizeof folder) return pf::E_FAIL;
        const std::string prefix = std::string(folder) + "\\";
        value = directXVersionFromFiles([&](const char* name, pf::DWORD& high, pf::DWORD& low) {
            return getFileVersion((prefix + name).c_str(), &high, &low) == pf::S_OK;
        });
    }
    if (packed) *packed = value;
    writeVersionText(value, text, textSize);
    return pf::S_OK;
}

pf::HRESULT UxOsVersion::updateDirectXVersion() {
    pf::DWORD packed = 0;
    const pf::HRESULT result = getDirectXVersion(&packed, nullptr, 0);
    // After a failure the object keeps the value it had before.
    if (result == pf::S_OK) directXVersion_ = packed;
    return result;
}
