// The running system's version record, its name, the shell's version, file
// versions and the DirectX version.
#pragma once

#include <functional>

#include "foundation/FCString.h"
#include "platform/system/SystemInfo.h"
#include "platform/kernel/Types.h"

class UxOsVersion {
public:
    // Reads the extended version record (size field 156).
    UxOsVersion();
    virtual ~UxOsVersion() = default;

    // The value for the running platform (9x: the first, any other: the
    // second) against major * 256 + minor: true when the system is at least
    // that version; -1 means never.
    bool isAtLeast(int win9x, int nt) const;
    // NT 5.2 or later with a product type other than workstation.
    bool isServer() const;
    // Appends the system's name ("windows 10" ...); false after appending
    // "unknown" for an unknown platform.
    bool getName(FCString& out) const;
    // getName, then " build:" and the build number.
    bool getNameAndBuild(FCString& out) const;

    // The shell's version as major * 256 + minor; 0 when unavailable.
    static pf::DWORD getShellVersion();
    // The fixed file version of a file: S_OK, E_INVALIDARG for a null
    // argument, or E_FAIL when the file has no version record.
    static pf::HRESULT getFileVersion(const char* file, pf::DWORD* high, pf::DWORD* low);
    // a.b.c.d with a and b in the high 32 bits, 16 bits each.
    static pf::UINT64 makeVersion(pf::WORD a, pf::WORD b, pf::WORD c, pf::WORD d);
    // 1, 0 or -1 comparing the first version with the second, high parts
    // first.
    static int compareVersion(pf::DWORD firstLow, pf::DWORD firstHigh, pf::DWORD secondLow,
                              pf::DWORD secondHigh);

    // The DirectX version, from the DxDiag provider or else from the file
    // versions of DirectX's files in the system folder. packed (optional)
    // receives ((major * 256) + minor) * 256 + the letter's place in the
    // alphabet (0 for none); text (optional) "9.0c" or "9.0", cut to fit and
    // always terminated. E_FAIL when neither method works.
    static pf::HRESULT getDirectXVersion(pf::DWORD* packed, char* text, int textSize);
    // Stores the packed DirectX version in the object.
    pf::HRESULT updateDirectXVersion();
    pf::DWORD getDirectXVersionValue() const { return directXVersion_; }

    const pf::OSVERSIONINFOEXA& getVersionInfo() const { return info_; }

    // The DirectX version the file-version method derives, given how to read
    // a file's version (false when the file has none). Packed as above; 0
    // when no file matches.
    using FileVersionReader =
        std::function<bool(const char* fileName, pf::DWORD& high, pf::DWORD& low)>;
    static pf::DWORD directXVersionFromFiles(const FileVersionReader& reader);

private:
    pf::OSVERSIONINFOEXA info_;
    pf::DWORD directXVersion_ = 0;
};
