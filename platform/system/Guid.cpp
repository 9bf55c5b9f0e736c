/*
 * Makes random GUIDs and converts them to and from the braced text. Creation draws sixteen bytes
 * and then forces the version and variant bits. The two text functions share one fixed layout of
 * 39 characters, with dashes at 9, 14, 19 and 24 and the closing brace at 37, so a change to an
 * offset in one has to be made in the other.
 */
#include "platform/system/Guid.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cstddef>

namespace platform {

namespace {

// Fills the buffer from the kernel's random source, falling back on
// /dev/urandom where getrandom is not available.
bool fillRandom(BYTE* buffer, std::size_t size) {
    // Counts across both sources: if getrandom stops part way, the device fills just the remaining
    // bytes.
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = getrandom(buffer + done, size - done, 0);
        if (got > 0) {
            done += static_cast<std::size_t>(got);
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    if (done == size) return true;
    const int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    while (done < size) {
        const ssize_t got = read(fd, buffer + done, size - done);
        if (got > 0) {
            done += static_cast<std::size_t>(got);
        } else if (!(got < 0 && errno == EINTR)) {
            // End of file or a real error leaves done short, which makes the result false.
            break;
        }
    }
    close(fd);
    return done == size;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads count hexadecimal digits at text; false on any other character.
bool readHex(const char* text, int count, UINT64& value) {
    // Value is overwritten even when a later digit fails, so callers pass locals. "1F" gives 1,
    // then 1 * 16 + 15 = 31. The longest group read here has 12 digits, 48 bits, which fits.
    value = 0;
    for (int i = 0; i < count; ++i) {
        const int digit = hexValue(text[i]);
        if (digit < 0) return false;
        value = value * 16 + static_cast<UINT64>(digit);
    }
    return true;
}

void writeHex(char* text, UINT64 value, int count) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // Fills from the right, lowest four bits first, so short values get leading zeros: 0x2A with
    // count 4 becomes "002A". No terminator is written.
    for (int i = count - 1; i >= 0; --i) {
        text[i] = kDigits[value & 0xF];
        value >>= 4;
    }
}

}  // namespace

BOOL CoCreateGuid(GUID* out) {
    BYTE bytes[16];
    if (!fillRandom(bytes, sizeof bytes)) return 0;
    GUID guid;
    // The first random byte becomes the highest byte of the number, whatever the host's byte
    // order.
    guid.Data1 = static_cast<DWORD>(bytes[0]) << 24 | static_cast<DWORD>(bytes[1]) << 16 |
                 static_cast<DWORD>(bytes[2]) << 8 | bytes[3];
    guid.Data2 = static_cast<WORD>(bytes[4] << 8 | bytes[5]);
    // Version 4 in the top bits of the third value, the standard variant in
    // the top bits of the first byte.
    guid.Data3 = static_cast<WORD>(((bytes[6] & 0x0F) | 0x40) << 8 | bytes[7]);
    for (int i = 0; i < 8; ++i) guid.Data4[i] = bytes[8 + i];
    // Keeps the low six bits and sets the top two to binary 10: 0xFF becomes 0xBF and 0x00 becomes
    // 0x80, so the fourth group of the text starts with 8, 9, A or B.
    guid.Data4[0] = static_cast<BYTE>((guid.Data4[0] & 0x3F) | 0x80);
    *out = guid;
    return 1;
}

void StringFromIID(const GUID& guid, char (&text)[kGuidTextSize]) {
    text[0] = '{';
    writeHex(text + 1, guid.Data1, 8);
    text[9] = '-';
    writeHex(text + 10, guid.Data2, 4);
    text[14] = '-';
    writeHex(text + 15, guid.Data3, 4);
    text[19] = '-';
    writeHex(text + 20, guid.Data4[0], 2);
    writeHex(text + 22, guid.Data4[1], 2);
    text[24] = '-';
    // Two digits per byte: i = 2 writes at 25 and i = 7 at 35, ending just before the brace at 37.
    for (int i = 2; i < 8; ++i) writeHex(text + 25 + (i - 2) * 2, guid.Data4[i], 2);
    text[37] = '}';
    text[38] = '\0';
}

BOOL IIDFromString(const char* text, GUID* out) {
    if (text == nullptr || text[0] != '{') return 0;
    // Checked in order, so no byte past a short text's terminator is read.
    UINT64 data1 = 0, data2 = 0, data3 = 0, clock = 0, node = 0;
    if (!readHex(text + 1, 8, data1) || text[9] != '-' || !readHex(text + 10, 4, data2) || text[14] != '-' ||
        !readHex(text + 15, 4, data3) || text[19] != '-' || !readHex(text + 20, 4, clock) || text[24] != '-' ||
        !readHex(text + 25, 12, node) || text[37] != '}' || text[38] != '\0') {
        return 0;
    }
    GUID guid;
    guid.Data1 = static_cast<DWORD>(data1);
    guid.Data2 = static_cast<WORD>(data2);
    guid.Data3 = static_cast<WORD>(data3);
    // The fourth group was read as one number, so it is split high byte first: "8A1B" gives 0x8A,
    // then 0x1B.
    guid.Data4[0] = static_cast<BYTE>(clock >> 8);
    guid.Data4[1] = static_cast<BYTE>(clock);
    // The last group holds 48 bits; the shift runs from 40 for the first byte down to 0 for the
    // sixth.
    for (int i = 0; i < 6; ++i) guid.Data4[2 + i] = static_cast<BYTE>(node >> (40 - 8 * i));
    *out = guid;
    return 1;
}

}  // namespace platform
