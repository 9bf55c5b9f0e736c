/*
 * Writes and reads Windows shortcut files and keeps one shortcut's data in a ShellLink object.
 * encodeShellLink lays out a fixed header, the link information, the counted strings and an end
 * mark through Writer; decodeShellLink walks the same order through the bounds-checked Reader, and
 * flags in the header tell which sections are present. Setting a path makes it absolute and
 * records facts about the target, which save writes out. A load replaces the object's data only
 * after the whole file has decoded, and remembers the file's place so that resolve can work from a
 * relative path.
 */
#include "platform/system/ShellLink.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

#include "platform/text/CodePage.h"
#include "platform/files/DriveInfo.h"
#include "platform/files/FileHandle.h"
#include "platform/kernel/Kernel.h"
#include "platform/kernel/LastError.h"
#include "platform/files/PathMap.h"
#include "platform/files/ReplacementFile.h"

namespace platform {

namespace {

// Serves as both the first field's required value and the offset at which the optional sections
// begin: the fixed fields written by encodeShellLink add up to exactly 76 bytes.
constexpr std::uint32_t kHeaderSize = 0x4C;
// The shell link class id {00021401-0000-0000-C000-000000000046} as stored.
constexpr unsigned char kLinkClsid[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                          0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
constexpr DWORD kShowNormal = 1;

// Link information.
constexpr std::uint32_t kLinkInfoHeaderSize = 0x24;  // with the UTF-16 offsets
// Seven 32-bit fields, 28 bytes, for a header without the two UTF-16 offsets. The reader accepts
// it, while the writer uses the 36-byte form.
constexpr std::uint32_t kLinkInfoMinimumHeader = 0x1C;
constexpr DWORD kVolumeIdAndLocalBasePath = 0x1;
constexpr DWORD kCommonNetworkRelativeLink = 0x2;
// Four 32-bit fields: size, drive type, serial number and label offset. The label follows
// directly, so this is also the label offset that is written.
constexpr std::uint32_t kVolumeIdHeaderSize = 0x10;
// Five 32-bit fields, without UTF-16 offsets. A name offset above this value tells the reader that
// the longer header is in use.
constexpr std::uint32_t kNetworkLinkHeaderSize = 0x14;

// --- Little-endian fields ---------------------------------------------------

class Writer {
public:
    void u16(std::uint32_t v) {
        // Bytes are taken by shifting, so the stored order does not depend on the host's byte
        // order. Bits above the low 16 are dropped.
        bytes_ += static_cast<char>(v & 0xFF);
        bytes_ += static_cast<char>((v >> 8) & 0xFF);
    }
    void u32(std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    void raw(const void* data, std::size_t n) { bytes_.append(static_cast<const char*>(data), n); }
    // The extra byte is the terminator that c_str() guarantees after the text.
    void ansiz(const std::string& text) { bytes_.append(text.c_str(), text.size() + 1); }
    void utf16z(const std::u16string& text) {
        for (char16_t c : text) u16(c);
        u16(0);
    }
    void fileTime(const FILETIME& t) {
        u32(t.dwLowDateTime);
        u32(t.dwHighDateTime);
    }
    // Overwrites four bytes that must already have been written; it does not extend the buffer.
    // This lets a header be reserved first and filled in once its offsets are known.
    void put32At(std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes_[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    }
    std::size_t size() const { return bytes_.size(); }
    std::string& bytes() { return bytes_; }

private:
    std::string bytes_;
};

// Reads fields of a byte range; every read checks the bounds and a failed
// one leaves the reader failed.
class Reader {
public:
    // Holds only a view, so the bytes must outlive the reader.
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    bool ok() const { return ok_; }
    std::size_t position() const { return pos_; }
    void seek(std::size_t at) {
        if (at > bytes_.size()) ok_ = false;
        // The position is clamped even on failure, which keeps it at or below the size; raw relies
        // on that for its subtraction.
        pos_ = std::min(at, bytes_.size());
    }
    void skip(std::size_t n) { seek(pos_ + n); }

    std::uint32_t u16() { return take(2); }
    std::uint32_t u32() { return take(4); }
    FILETIME fileTime() {
        FILETIME t;
        t.dwLowDateTime = u32();
        t.dwHighDateTime = u32();
        return t;
    }
    std::string_view raw(std::size_t n) {
        // Compared against the bytes left rather than by adding to the position, so a huge count
        // cannot wrap round. On failure the position goes to the end; ok_ is never set back to
        // true, so callers can read several fields and check once.
        if (n > bytes_.size() - pos_) {
            ok_ = false;
            pos_ = bytes_.size();
            return {};
        }
        const std::string_view out = bytes_.substr(pos_, n);
        pos_ += n;
        return out;
    }
    // A zero-terminated single-byte text at an offset.
    std::optional<std::string> ansizAt(std::size_t at) const {
        // The offset lookups neither move the position nor touch ok(); a text that starts outside
        // the range or lacks its terminator is reported by the empty optional instead.
        if (at >= bytes_.size()) return std::nullopt;
        const std::size_t end = bytes_.find('\0', at);
        if (end == std::string_view::npos) return std::nullopt;
        return std::string(bytes_.substr(at, end - at));
    }
    // A zero-terminated UTF-16 text at an offset.
    std::optional<std::u16string> utf16zAt(std::size_t at) const {
        std::u16string out;
        // Reads byte pairs, so the text may start at an odd offset. A single byte left at the end
        // is not a unit and counts as a missing terminator.
        for (std::size_t p = at; p + 1 < bytes_.size(); p += 2) {
            const auto c = static_cast<char16_t>(static_cast<unsigned char>(bytes_[p]) |
                                                 (static_cast<unsigned char>(bytes_[p + 1]) << 8));
            if (c == 0) return out;
            out += c;
        }
        return std::nullopt;
    }

private:
    std::uint32_t take(int n) {
        const std::string_view b = raw(static_cast<std::size_t>(n));
        std::uint32_t v = 0;
        // The cast to unsigned char stops a byte of 0x80 or more from being sign-extended over the
        // higher bits. After a failed read b is empty and the result is 0.
        for (std::size_t i = 0; i < b.size(); ++i) v |= std::uint32_t{static_cast<unsigned char>(b[i])} << (8 * i);
        return v;
    }

    std::string_view bytes_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

// Text that cannot be converted becomes empty here and in multibyte, so neither encoding nor
// decoding stops because of it.
std::u16string utf16(const std::string& text) { return toUtf16(CP_ACP, text).value_or(std::u16string()); }
std::string multibyte(const std::u16string& text) { return fromUtf16(CP_ACP, text).value_or(std::string()); }

// Where a path's share ends: "\\server\share" of "\\server\share\rest".
std::size_t shareLength(const std::string& path) {
    // The search starts after the two leading backslashes. In \\server\share\rest the first hit is
    // at 8 and the second at 14, so the share is 14 characters long; with no second hit the whole
    // path is the share.
    std::size_t end = path.find('\\', 2);
    if (end != std::string::npos) end = path.find('\\', end + 1);
    return end == std::string::npos ? path.size() : end;
}

bool isNetworkPath(const std::string& path) { return path.size() > 2 && path[0] == '\\' && path[1] == '\\'; }

// --- Encoding -----------------------------------------------------------------

void writeLinkInfo(Writer& w, const ShellLinkData& link) {
    // The offsets in this block count from its own start, not from the start of the file.
    const std::size_t start = w.size();
    const bool network = isNetworkPath(link.target);
    // Nine zero fields hold the place of the 36-byte header, because the offsets and the total
    // size are known only after the body has been written.
    for (int i = 0; i < 9; ++i) w.u32(0);  // header, filled in below
    std::uint32_t volumeAt = 0, baseAt = 0, networkAt = 0, suffixAt = 0, baseUnicodeAt = 0, suffixUnicodeAt = 0;
    std::string suffix;
    if (network) {
        const std::size_t share = shareLength(link.target);
        // The separator itself is left out; joinSuffix puts it back when the link is read.
        suffix = share < link.target.size() ? link.target.substr(share + 1) : std::string();
        networkAt = static_cast<std::uint32_t>(w.size() - start);
        const std::string netName = link.target.substr(0, share);
        // The size covers the header, the name and its terminator: \\server\share gives 20 + 14 +
        // 1 = 35.
        w.u32(static_cast<std::uint32_t>(kNetworkLinkHeaderSize + netName.size() + 1));
        w.u32(0);  // neither a device name nor a provider type
        w.u32(kNetworkLinkHeaderSize);
        w.u32(0);
        w.u32(0);
        w.ansiz(netName);
    } else {
        volumeAt = static_cast<std::uint32_t>(w.size() - start);
        w.u32(static_cast<std::uint32_t>(kVolumeIdHeaderSize + link.volumeLabel.size() + 1));
        w.u32(link.driveType);
        w.u32(link.driveSerialNumber);
        w.u32(kVolumeIdHeaderSize);
        w.ansiz(link.volumeLabel);
        baseAt = static_cast<std::uint32_t>(w.size() - start);
        w.ansiz(link.target);
    }
    // The suffix is written even when empty, as for a local target, whose whole path is in the
    // base. Its offset therefore always points to a terminated text.
    suffixAt = static_cast<std::uint32_t>(w.size() - start);
    w.ansiz(suffix);
    if (!network) {
        baseUnicodeAt = static_cast<std::uint32_t>(w.size() - start);
        w.utf16z(utf16(link.target));
    }
    suffixUnicodeAt = static_cast<std::uint32_t>(w.size() - start);
    w.utf16z(utf16(suffix));

    // Example: target C:\a.txt with label DATA. The volume block is at 36 and takes 16 + 5 = 21
    // bytes, the base path is at 57 (9 bytes), the empty suffix at 66, the UTF-16 base at 67 (18
    // bytes) and the UTF-16 suffix at 85, for a size of 87. Offsets of parts not written stay 0,
    // which marks them absent.
    const std::uint32_t fields[9] = {static_cast<std::uint32_t>(w.size() - start),
                                     kLinkInfoHeaderSize,
                                     network ? kCommonNetworkRelativeLink : kVolumeIdAndLocalBasePath,
                                     volumeAt,
                                     baseAt,
                                     networkAt,
                                     suffixAt,
                                     baseUnicodeAt,
                                     suffixUnicodeAt};
    for (int i = 0; i < 9; ++i) w.put32At(start + 4 * static_cast<std::size_t>(i), fields[i]);
}

void writeCountedString(Writer& w, const std::string& text) {
    std::u16string wide = utf16(text);
    // The count field has 16 bits, so longer text is cut to 65535 units; otherwise the count would
    // wrap and the reader would lose its place in the sections after it.
    if (wide.size() > 0xFFFF) wide.resize(0xFFFF);
    w.u16(static_cast<std::uint32_t>(wide.size()));
    for (char16_t c : wide) w.u16(c);
}

// --- Decoding -----------------------------------------------------------------

std::string joinSuffix(const std::string& base, const std::string& suffix) {
    if (base.empty() || suffix.empty() || base.back() == '\\') return base + suffix;
    return base + "\\" + suffix;
}

// A text of the link information: the UTF-16 form at unicodeAt when there
// is one, else the single-byte form at ansiAt (both relative to the start).
std::optional<std::string> infoText(const Reader& info, std::uint32_t ansiAt, std::uint32_t unicodeAt) {
    if (unicodeAt != 0) {
        // Once a UTF-16 offset is given, a broken text there is an error; the single-byte form is
        // not tried in its place.
        const std::optional<std::u16string> wide = info.utf16zAt(unicodeAt);
        if (!wide) return std::nullopt;
        return multibyte(*wide);
    }
    if (ansiAt == 0) return std::string();
    return info.ansizAt(ansiAt);
}

bool readLinkInfo(std::string_view bytes, ShellLinkData& link) {
    Reader r(bytes);
    const std::uint32_t size = r.u32();
    const std::uint32_t headerSize = r.u32();
    // The stated size must fit the bytes at hand and the header must fit the size, so the substr
    // calls below cut out exactly this block.
    if (!r.ok() || size < kLinkInfoMinimumHeader || size > bytes.size() || headerSize < kLinkInfoMinimumHeader ||
        headerSize > size) {
        return false;
    }
    // Limited to the block's own size, so that a bad offset cannot pick up text from the sections
    // after it.
    const Reader info(bytes.substr(0, size));
    const DWORD flags = r.u32();
    const std::uint32_t volumeAt = r.u32();
    const std::uint32_t baseAt = r.u32();
    const std::uint32_t networkAt = r.u32();
    const std::uint32_t suffixAt = r.u32();
    std::uint32_t baseUnicodeAt = 0;
    std::uint32_t suffixUnicodeAt = 0;
    // Only the longer header has the two UTF-16 offsets. With a shorter one they stay 0 and
    // infoText uses the single-byte texts.
    if (headerSize >= kLinkInfoHeaderSize) {
        baseUnicodeAt = r.u32();
        suffixUnicodeAt = r.u32();
    }
    if (!r.ok()) return false;
    const std::optional<std::string> suffix = infoText(info, suffixAt, suffixUnicodeAt);
    if (!suffix) return false;

    if (flags & kVolumeIdAndLocalBasePath) {
        if (volumeAt != 0) {
            Reader volume(bytes.substr(0, size));
            volume.seek(volumeAt);
            const std::uint32_t volumeSize = volume.u32();
            link.driveType = volume.u32();
            link.driveSerialNumber = volume.u32();
            const std::uint32_t labelAt = volume.u32();
            // The label offset counts from the volume block, not from the link information, and
            // must lie inside that block.
            if (!volume.ok() || volumeSize < kVolumeIdHeaderSize || labelAt >= volumeSize) return false;
            const std::optional<std::string> label = info.ansizAt(volumeAt + labelAt);
            if (!label) return false;
            link.volumeLabel = *label;
        }
        const std::optional<std::string> base = infoText(info, baseAt, baseUnicodeAt);
        if (!base) return false;
        link.target = joinSuffix(*base, *suffix);
    } else if (flags & kCommonNetworkRelativeLink) {
        Reader network(bytes.substr(0, size));
        network.seek(networkAt);
        network.u32();  // size
        network.u32();  // flags
        const std::uint32_t netNameAt = network.u32();
        if (!network.ok()) return false;
        std::optional<std::string> netName = info.ansizAt(networkAt + netNameAt);
        // The longer header has three more fields before the name, the last being the offset of a
        // UTF-16 name. That name wins when it can be read; otherwise the single-byte one found
        // above is kept.
        if (netNameAt > kNetworkLinkHeaderSize) {
            network.u32();  // device name
            network.u32();  // provider type
            const std::uint32_t netNameUnicodeAt = network.u32();
            if (!network.ok()) return false;
            if (const std::optional<std::u16string> wide = info.utf16zAt(networkAt + netNameUnicodeAt)) {
                netName = multibyte(*wide);
            }
        }
        if (!netName) return false;
        link.target = joinSuffix(*netName, *suffix);
    }
    return true;
}

bool readCountedString(Reader& r, bool unicode, std::string& out) {
    const std::uint32_t count = r.u16();
    // The count is in characters, so UTF-16 text takes twice as many bytes: a count of 5 reads 10.
    const std::string_view text = r.raw(unicode ? count * 2u : count);
    if (!r.ok()) return false;
    if (!unicode) {
        // Single-byte text is kept byte for byte, without any conversion.
        out.assign(text);
        return true;
    }
    std::u16string wide;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        wide += static_cast<char16_t>(static_cast<unsigned char>(text[i]) |
                                      (static_cast<unsigned char>(text[i + 1]) << 8));
    }
    out = multibyte(wide);
    return true;
}

// The target's recorded facts, when it exists.
void recordTarget(ShellLinkData& link) {
    // Everything is reset first, so facts about an earlier target never remain when the new one is
    // empty, missing or on a share.
    link.fileAttributes = 0;
    link.creationTime = link.accessTime = link.writeTime = FILETIME{};
    link.fileSize = 0;
    link.driveType = 0;
    link.driveSerialNumber = 0;
    link.volumeLabel.clear();
    if (link.target.empty()) return;
    WIN32_FIND_DATAA found;
    // FindFirstFileA takes patterns, so a target with a wildcard would otherwise record the facts
    // of whichever file happened to match.
    const HANDLE search = link.target.find_first_of("*?") == std::string::npos
                              ? FindFirstFileA(link.target.c_str(), &found)
                              : INVALID_HANDLE_VALUE;
    if (search != INVALID_HANDLE_VALUE) {
        // The record was filled by the first call, so the search can be closed before its fields
        // are used.
        FindClose(search);
        link.fileAttributes = found.dwFileAttributes;
        link.creationTime = found.ftCreationTime;
        link.accessTime = found.ftLastAccessTime;
        link.writeTime = found.ftLastWriteTime;
        link.fileSize = found.nFileSizeLow;
    }
    if (!isNetworkPath(link.target) && link.target.size() >= 2 && link.target[1] == ':') {
        // Volume queries take the root with its backslash: C:\docs\a.txt asks about C:\. The drive
        // facts are recorded even when the file itself was not found.
        const std::string root = link.target.substr(0, 2) + "\\";
        link.driveType = GetDriveTypeA(root.c_str());
        char label[64] = {};
        DWORD serial = 0;
        if (GetVolumeInformationA(root.c_str(), label, sizeof label, &serial, nullptr, nullptr, nullptr, 0)) {
            link.driveSerialNumber = serial;
            link.volumeLabel = label;
        }
    }
}

std::optional<std::string> windowsPath(const char16_t* file) {
    if (!file) return std::nullopt;
    return fromUtf16(CP_ACP, std::u16string_view(file));
}

std::optional<std::string> fullPath(const std::string& path) {
    std::string buffer(MAX_PATH * 4, '\0');
    DWORD n = GetFullPathNameA(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    // When the buffer is too small the result is the size needed, terminator included; when it
    // fits, the result is the length without the terminator. A value at or above the buffer size
    // therefore means one more try with that size.
    if (n >= buffer.size()) {
        buffer.resize(n);
        n = GetFullPathNameA(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    }
    if (n == 0 || n >= buffer.size()) return std::nullopt;
    buffer.resize(n);
    return buffer;
}

}  // namespace

std::string encodeShellLink(const ShellLinkData& link) {
    DWORD flags = SHELL_LINK_IS_UNICODE;
    // Each optional section is flagged exactly when its field is not empty. The same flags drive
    // the writes below, so header and content cannot disagree.
    if (!link.target.empty()) flags |= SHELL_LINK_HAS_LINK_INFO;
    if (!link.description.empty()) flags |= SHELL_LINK_HAS_NAME;
    if (!link.relativePath.empty()) flags |= SHELL_LINK_HAS_RELATIVE_PATH;
    if (!link.workingFolder.empty()) flags |= SHELL_LINK_HAS_WORKING_DIR;
    if (!link.arguments.empty()) flags |= SHELL_LINK_HAS_ARGUMENTS;
    if (!link.iconLocation.empty()) flags |= SHELL_LINK_HAS_ICON_LOCATION;

    Writer w;
    w.u32(kHeaderSize);
    w.raw(kLinkClsid, sizeof kLinkClsid);
    w.u32(flags);
    w.u32(link.fileAttributes);
    w.fileTime(link.creationTime);
    w.fileTime(link.accessTime);
    w.fileTime(link.writeTime);
    w.u32(link.fileSize);
    w.u32(0);  // icon index
    w.u32(kShowNormal);
    w.u16(0);  // hot key
    w.u16(0);
    w.u32(0);
    w.u32(0);
    if (flags & SHELL_LINK_HAS_LINK_INFO) writeLinkInfo(w, link);
    // The strings carry no tag of their own: the reader tells them apart by the flags and this
    // order alone, which must match the table in decodeShellLink.
    if (flags & SHELL_LINK_HAS_NAME) writeCountedString(w, link.description);
    if (flags & SHELL_LINK_HAS_RELATIVE_PATH) writeCountedString(w, link.relativePath);
    if (flags & SHELL_LINK_HAS_WORKING_DIR) writeCountedString(w, link.workingFolder);
    if (flags & SHELL_LINK_HAS_ARGUMENTS) writeCountedString(w, link.arguments);
    if (flags & SHELL_LINK_HAS_ICON_LOCATION) writeCountedString(w, link.iconLocation);
    w.u32(0);  // the terminal extra data block
    return std::move(w.bytes());
}

bool decodeShellLink(const std::string& bytes, ShellLinkData& link) {
    Reader r(bytes);
    if (r.u32() != kHeaderSize) return false;
    const std::string_view clsid = r.raw(sizeof kLinkClsid);
    if (!r.ok() || std::memcmp(clsid.data(), kLinkClsid, sizeof kLinkClsid) != 0) return false;
    // Decoded into a local value that is moved to the caller at the very end, so a refused file
    // leaves link as it was.
    ShellLinkData out;
    const DWORD flags = r.u32();
    out.fileAttributes = r.u32();
    out.creationTime = r.fileTime();
    out.accessTime = r.fileTime();
    out.writeTime = r.fileTime();
    out.fileSize = r.u32();
    // Jumps over the header fields that are not kept, such as the icon index and the show command.
    // The seek also fails when the file ends inside the header.
    r.seek(kHeaderSize);
    if (!r.ok()) return false;
    // The list's 16-bit size does not count its own two bytes. With a size of 20, reading moves
    // from 76 to 78 and the skip ends at 98.
    if (flags & SHELL_LINK_HAS_ID_LIST) r.skip(r.u16());
    if (!r.ok()) return false;
    if (flags & SHELL_LINK_HAS_LINK_INFO) {
        const std::size_t at = r.position();
        const std::uint32_t size = r.u32();
        if (!r.ok() || size < 4 || !readLinkInfo(std::string_view(bytes).substr(at), out)) return false;
        // The block's stated size decides where the strings begin, however little of the block
        // readLinkInfo used.
        r.seek(at + size);
        if (!r.ok()) return false;
    }
    const bool unicode = (flags & SHELL_LINK_IS_UNICODE) != 0;
    const struct {
        DWORD flag;
        std::string* text;
    } strings[] = {{SHELL_LINK_HAS_NAME, &out.description},
                   {SHELL_LINK_HAS_RELATIVE_PATH, &out.relativePath},
                   {SHELL_LINK_HAS_WORKING_DIR, &out.workingFolder},
                   {SHELL_LINK_HAS_ARGUMENTS, &out.arguments},
                   {SHELL_LINK_HAS_ICON_LOCATION, &out.iconLocation}};
    for (const auto& s : strings) {
        if ((flags & s.flag) && !readCountedString(r, unicode, *s.text)) return false;
    }
    link = std::move(out);
    return true;
}

HRESULT ShellLink::setPath(const char* path) {
    if (!path) return E_INVALIDARG;
    std::string target = path;
    if (!target.empty()) {
        const std::optional<std::string> full = fullPath(target);
        // On failure the previous target and its recorded facts stay in place.
        if (!full) return HRESULT_FROM_WIN32(GetLastError());
        target = *full;
    }
    data_.target = target;
    // Must follow the assignment, since the facts are looked up from data_.target. An empty path
    // is accepted and clears both.
    recordTarget(data_);
    return S_OK;
}

HRESULT ShellLink::setDescription(const char* text) {
    if (!text) return E_INVALIDARG;
    data_.description = text;
    return S_OK;
}

HRESULT ShellLink::setWorkingDirectory(const char* folder) {
    if (!folder) return E_INVALIDARG;
    data_.workingFolder = folder;
    return S_OK;
}

HRESULT ShellLink::getPath(char* buffer, int size, WIN32_FIND_DATAA* data, DWORD /*flags*/) const {
    if (!buffer || size < 1) return E_INVALIDARG;
    const std::size_t n = std::min(data_.target.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, data_.target.data(), n);
    buffer[n] = '\0';
    if (data) {
        *data = WIN32_FIND_DATAA{};
        data->dwFileAttributes = data_.fileAttributes;
        data->ftCreationTime = data_.creationTime;
        data->ftLastAccessTime = data_.accessTime;
        data->ftLastWriteTime = data_.writeTime;
        data->nFileSizeLow = data_.fileSize;
        const std::size_t slash = data_.target.rfind('\\');
        const std::string name = slash == std::string::npos ? data_.target : data_.target.substr(slash + 1);
        // At most all but the last byte is copied into the zeroed record, so the name stays
        // terminated even when it is cut.
        std::memcpy(data->cFileName, name.c_str(), std::min(name.size(), sizeof data->cFileName - 1));
    }
    // An empty target still fills the buffer with an empty text; S_FALSE lets the caller tell that
    // from a real path.
    return data_.target.empty() ? S_FALSE : S_OK;
}

HRESULT ShellLink::resolve(HWND /*owner*/, DWORD /*flags*/) {
    if (data_.target.empty() && !data_.relativePath.empty() && !loadedFrom_.empty()) {
        const std::size_t slash = loadedFrom_.rfind('\\');
        // The trailing backslash is kept so the relative path can be appended directly. A link
        // loaded from C:\links\a.lnk with ..\docs\b.txt passes C:\links\..\docs\b.txt to fullPath.
        const std::string folder = slash == std::string::npos ? std::string() : loadedFrom_.substr(0, slash + 1);
        if (const std::optional<std::string> full = fullPath(folder + data_.relativePath)) data_.target = *full;
    }
    return data_.target.empty() ? E_FAIL : S_OK;
}

HRESULT ShellLink::load(const char16_t* file, DWORD /*mode*/) {
    const std::optional<std::string> path = windowsPath(file);
    if (!path) return E_INVALIDARG;
    const HANDLE handle = CreateFileA(path->c_str(), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0);
    if (handle == INVALID_HANDLE_VALUE) return HRESULT_FROM_WIN32(GetLastError());
    INT64 size = 0;
    std::string bytes;
    DWORD err = GetFileSizeEx(handle, &size) ? 0 : GetLastError();
    // The size is checked before the buffer is made, so an oversized file is refused without
    // allocating for it.
    const bool tooLarge = err == 0 && size > kShellLinkMaxFileSize;
    if (err == 0 && !tooLarge) {
        bytes.resize(static_cast<std::size_t>(size));
        DWORD read = 0;
        // The error is fetched at once, because closing the handle below may change the last
        // error.
        if (!ReadFile(handle, bytes.data(), static_cast<DWORD>(size), &read)) err = GetLastError();
        // Drops the zero bytes left by a short read, so the decoder sees only what came from the
        // file.
        bytes.resize(read);
    }
    CloseHandle(handle);
    if (tooLarge) return E_FAIL;
    if (err != 0) return HRESULT_FROM_WIN32(err);
    ShellLinkData loaded;
    if (!decodeShellLink(bytes, loaded)) return E_FAIL;
    data_ = std::move(loaded);
    const std::optional<std::string> full = fullPath(*path);
    // Stored as a full path, so a later change of the current folder does not affect resolve; the
    // given path serves when no full one can be made.
    loadedFrom_ = full ? *full : *path;
    return S_OK;
}

HRESULT ShellLink::save(const char16_t* file, BOOL /*remember*/) {
    const std::optional<std::string> path = windowsPath(file);
    if (!path) return E_INVALIDARG;
    const std::string bytes = encodeShellLink(data_);
    ReplacementFile out;
    DWORD err = out.begin(path->c_str());
    // Each step runs only if the one before returned 0, so the first error is the one reported and
    // commit is reached only after a complete write. An err of 0 converts to S_OK.
    if (err == 0) err = out.write(bytes.data(), static_cast<DWORD>(bytes.size()));
    if (err == 0) err = out.commit();
    return HRESULT_FROM_WIN32(err);
}

}  // namespace platform
