/*
 * Writes a PNG file from an array of pixels without needing an image or compression library.
 * writeTestPng lays the pixels out as raw rows, storeZlib wraps them without compressing, and
 * putChunk adds the length, type and checksum around each part. The whole file is built in memory
 * and written in one go at the end.
 */
#include "platform/tests/TestPng.h"

#include <array>
#include <cstdio>
#include <memory>

namespace platform::test {

namespace {

DWORD crc32(const std::vector<BYTE>& bytes, std::size_t from) {
    // The table is built on the first call and kept for later ones.
    static const std::array<DWORD, 256> table = [] {
        std::array<DWORD, 256> t{};
        for (DWORD n = 0; n < 256; ++n) {
            DWORD c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    DWORD c = 0xFFFFFFFFu;
    for (std::size_t i = from; i < bytes.size(); ++i) c = table[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
    // The start value and this last inversion are those of the standard CRC-32; an IEND chunk with
    // no data gives 0xAE426082.
    return c ^ 0xFFFFFFFFu;
}

void putBig32(std::vector<BYTE>& out, DWORD v) {
    // Highest byte first, as PNG wants: 0x12345678 is written as 12 34 56 78.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<BYTE>(v >> shift));
}

void putChunk(std::vector<BYTE>& out, const char* type, const std::vector<BYTE>& data) {
    putBig32(out, static_cast<DWORD>(data.size()));
    // Taken after the length is written, because the checksum covers the type and the data but not
    // the length. The length itself counts the data alone.
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putBig32(out, crc32(out, start));
}

// A zlib stream of stored blocks.
std::vector<BYTE> storeZlib(const std::vector<BYTE>& raw) {
    // A zlib header must be a multiple of 31 when read as a 16-bit number, and 0x7801 is 31 times
    // 991.
    std::vector<BYTE> out{0x78, 0x01};
    std::size_t pos = 0;
    // The body runs at least once, so empty input still gets the final block that a deflate stream
    // needs.
    do {
        // A stored block has a 16-bit length, so 70000 bytes become blocks of 65535 and 4465.
        const std::size_t n = std::min<std::size_t>(raw.size() - pos, 65535);
        const bool last = pos + n == raw.size();
        out.push_back(last ? 1 : 0);
        out.push_back(static_cast<BYTE>(n));
        out.push_back(static_cast<BYTE>(n >> 8));
        // The length is followed by its complement, both low byte first: 4465 is 0x1171 and gives
        // 71 11 8E EE.
        out.push_back(static_cast<BYTE>(~n));
        out.push_back(static_cast<BYTE>(~n >> 8));
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos),
                   raw.begin() + static_cast<std::ptrdiff_t>(pos + n));
        pos += n;
    } while (pos < raw.size());
    // Adler-32 over the uncompressed bytes, stored high byte first unlike the block lengths. A
    // single byte of 1 makes both sums 2, so the result is 0x00020002.
    DWORD a = 1;
    DWORD b = 0;
    for (BYTE byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    putBig32(out, (b << 16) | a);
    return out;
}

}  // namespace

// The pixels run row by row from the top as 0xRRGGBB, and the top byte is ignored. There must be
// at least width times height of them. A raw row takes 1 + 3 * width bytes, so 7 for a width of 2.
bool writeTestPng(const std::string& path, int width, int height, const std::vector<DWORD>& pixels) {
    std::vector<BYTE> raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // no filter
        for (int x = 0; x < width; ++x) {
            const DWORD v = pixels[static_cast<std::size_t>(y) * width + x];
            raw.push_back(static_cast<BYTE>(v >> 16));
            raw.push_back(static_cast<BYTE>(v >> 8));
            raw.push_back(static_cast<BYTE>(v));
        }
    }
    std::vector<BYTE> header;
    putBig32(header, static_cast<DWORD>(width));
    putBig32(header, static_cast<DWORD>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter, no interlace

    std::vector<BYTE> file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The order is fixed by the format: the header chunk comes first and IEND closes the file.
    putChunk(file, "IHDR", header);
    putChunk(file, "IDAT", storeZlib(raw));
    putChunk(file, "IEND", {});

    // The pointer closes the file on each way out once it has been opened.
    std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!out) return false;
    return std::fwrite(file.data(), 1, file.size(), out.get()) == file.size();
}

}  // namespace platform::test
