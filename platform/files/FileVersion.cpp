/*
 * Builds version blocks and reads them back. A path is mapped to the host and its last name looked
 * up in a fixed table; a match yields an owner, from which the block is built afresh on each
 * request. A caller asks for the size, fetches the block into its own buffer and can then search
 * it repeatedly, with no further use of the path. The one changeable state is the override text,
 * kept under a mutex.
 */
#include "platform/files/FileVersion.h"

#include <cstring>
#include <mutex>
#include <string>
#include <strings.h>
#include <utility>
#include <vector>

#include "platform/files/PathMap.h"
#include "platform/files/detail/BuildVersionRecord.h"
#include "platform/files/internal/HostPath.h"
#include "platform/kernel/LastError.h"

namespace platform {

namespace {

// The host file names that carry the build's record, and the internal
// name each one gives.
struct VersionOwner {
    const char* fileName;
    const char* internalName;
};
constexpr VersionOwner kVersionOwners[] = {{"game", "game"}, {"resident.so", "resident"}};

// The owner of an existing file, or null; 0 or the error for a file
// without a record.
const VersionOwner* versionOwnerOf(const char* path, DWORD& error) {
    error = ERROR_INVALID_PARAMETER;
    if (path == nullptr) return nullptr;
    HostPath host;
    if ((error = mapToHost(path, host)) != 0) return nullptr;
    if (!host.exists) {
        error = missingPathError(host);
        return nullptr;
    }
    // Set ahead of the checks below, so that a folder and a file outside the table both leave with
    // this error; only a match resets it to 0.
    error = ERROR_RESOURCE_TYPE_NOT_FOUND;
    if (host.isFolder) return nullptr;
    const std::size_t slash = host.path.find_last_of('/');
    const std::string name = slash == std::string::npos ? host.path : host.path.substr(slash + 1);
    for (const VersionOwner& owner : kVersionOwners) {
        // The comparison heeds case, yet a caller may write the name in any case: mapToHost has
        // already put the disk's spelling into host.path.
        if (name == owner.fileName) {
            error = 0;
            return &owner;
        }
    }
    return nullptr;
}

void appendVersionU16(std::vector<BYTE>& out, std::size_t value) {
    out.push_back(static_cast<BYTE>(value & 0xFF));
    out.push_back(static_cast<BYTE>((value >> 8) & 0xFF));
}

void putVersionU32(std::vector<BYTE>& out, std::size_t at, std::size_t value) {
    for (int i = 0; i < 4; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<BYTE>((value >> (8 * i)) & 0xFF);
}

// A test's FileVersion text in place of the build's, when it set one.
std::mutex versionTextLock;
std::string versionTextOverride;
bool versionTextOverridden = false;

std::string versionText() {
    std::lock_guard<std::mutex> hold(versionTextLock);
    return versionTextOverridden ? versionTextOverride : std::string(build_version::kFileVersion);
}

std::vector<BYTE> versionBlockOf(const VersionOwner& owner) {
    // The entries below keep pointers into this string, so it must live until the loop has copied
    // them.
    const std::string fileVersion = versionText();
    const std::pair<const char*, const char*> entries[] = {
        {"FileVersion", fileVersion.c_str()},   {"ProductVersion", fileVersion.c_str()},
        {"ProductName", build_version::kProductName},   {"CompanyName", build_version::kCompanyName},
        {"LegalCopyright", build_version::kLegalCopyright}, {"InternalName", owner.internalName},
    };
    // Room for the total and the count, which are filled in once the entries are appended and the
    // size is known.
    std::vector<BYTE> block(8, 0);
    for (const auto& [field, value] : entries) {
        // The name goes in without a terminator, as its count marks the end: for FileVersion that
        // is 25 + 11 = 36, stored as the bytes 0x24 0x00.
        const std::string name = std::string(kVersionStringTable) + field;
        appendVersionU16(block, name.size());
        block.insert(block.end(), name.begin(), name.end());
        // With the terminator counted, even an empty value is one byte long, so a length of 0 can
        // only mean a malformed block to VerQueryValueA.
        const std::size_t length = std::strlen(value) + 1;
        appendVersionU16(block, length);
        block.insert(block.end(), value, value + length);
    }
    putVersionU32(block, 0, block.size());
    putVersionU32(block, 4, std::size(entries));
    return block;
}

std::size_t readVersionU16(const BYTE* at) { return static_cast<std::size_t>(at[0]) | (static_cast<std::size_t>(at[1]) << 8); }

std::size_t readVersionU32(const BYTE* at) {
    return static_cast<std::size_t>(at[0]) | (static_cast<std::size_t>(at[1]) << 8) |
           (static_cast<std::size_t>(at[2]) << 16) | (static_cast<std::size_t>(at[3]) << 24);
}

}  // namespace

BOOL getFixedFileVersion(const char* path, DWORD* high, DWORD* low) {
    if (!high || !low) return failWith(ERROR_INVALID_PARAMETER, 0);
    DWORD error = 0;
    if (versionOwnerOf(path, error) == nullptr) return failWith(error, 0);
    // Each number takes 16 bits: 1, 2, 3 and 4 would give high 0x00010002 and low 0x00030004.
    const unsigned* n = build_version::kNumbers;
    *high = (static_cast<DWORD>(n[0]) << 16) | (n[1] & 0xFFFF);
    *low = (static_cast<DWORD>(n[2]) << 16) | (n[3] & 0xFFFF);
    return TRUE;
}

DWORD GetFileVersionInfoSizeA(const char* path, DWORD* handle) {
    if (handle != nullptr) *handle = 0;
    DWORD error = 0;
    const VersionOwner* owner = versionOwnerOf(path, error);
    if (owner == nullptr) return failWith(error, DWORD{0});
    return static_cast<DWORD>(versionBlockOf(*owner).size());
}

BOOL GetFileVersionInfoA(const char* path, DWORD /*handle*/, DWORD size, void* data) {
    if (data == nullptr) return failWith(ERROR_INVALID_PARAMETER, 0);
    DWORD error = 0;
    const VersionOwner* owner = versionOwnerOf(path, error);
    if (owner == nullptr) return failWith(error, 0);
    const std::vector<BYTE> block = versionBlockOf(*owner);
    if (size < block.size()) return failWith(ERROR_INSUFFICIENT_BUFFER, 0);
    std::memcpy(data, block.data(), block.size());
    return TRUE;
}

void overrideVersionText(const char* fileVersion) {
    std::lock_guard<std::mutex> hold(versionTextLock);
    versionTextOverridden = fileVersion != nullptr;
    versionTextOverride = fileVersion != nullptr ? fileVersion : "";
}

BOOL VerQueryValueA(const void* block, const char* subBlock, void** buffer, UINT* length) {
    if (block == nullptr || subBlock == nullptr || buffer == nullptr || length == nullptr) return FALSE;
    const auto* bytes = static_cast<const BYTE*>(block);
    // No buffer size is passed in, so the caller must hand over at least the eight header bytes
    // and as many bytes as this total claims.
    const std::size_t total = readVersionU32(bytes);
    const std::size_t count = readVersionU32(bytes + 4);
    const std::size_t wanted = std::strlen(subBlock);
    std::size_t at = 8;
    for (std::size_t i = 0; i < count; ++i) {
        if (at + 2 > total) return FALSE;
        const std::size_t nameLength = readVersionU16(bytes + at);
        if (at + 2 + nameLength + 2 > total) return FALSE;
        const char* name = reinterpret_cast<const char*>(bytes + at + 2);
        at += 2 + nameLength;
        const std::size_t valueLength = readVersionU16(bytes + at);
        // A zero length would make the terminator check below read the byte before the value.
        if (valueLength == 0 || at + 2 + valueLength > total) return FALSE;
        const BYTE* value = bytes + at + 2;
        at += 2 + valueLength;
        // Stored names have no terminator, so the lengths must agree first; otherwise a longer
        // name that begins with the wanted text would match. A value not ending in zero is passed
        // over and the search goes on.
        if (nameLength == wanted && strncasecmp(name, subBlock, wanted) == 0 && value[valueLength - 1] == 0) {
            *buffer = const_cast<BYTE*>(value);
            *length = static_cast<UINT>(valueLength);
            return TRUE;
        }
    }
    return FALSE;
}

}  // namespace platform
