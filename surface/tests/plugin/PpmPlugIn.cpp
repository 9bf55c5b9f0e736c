// A picture plug-in for the tests: reads binary PPM pictures (P6, depth 255)
// into a 24-bit DIB in two local-memory blocks. Built in variants:
// PLUGIN_NAME names it in the log, PLUGIN_REFUSES makes it know no file,
// PLUGIN_VERSION sets its version text ("00IN" for an import plug-in).
// Every call is logged to the file that SPI_TEST_LOG names, when set.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/kernel/LocalMemory.h"

namespace {

// Opens, appends and closes for each line, so the log is complete on disk after every call and
// variants can share one file.
void log(const std::string& line) {
    const char* path = std::getenv("SPI_TEST_LOG");
    if (path == nullptr) return;
    if (std::FILE* out = std::fopen(path, "a")) {
        std::fprintf(out, "%s %s\n", PLUGIN_NAME, line.c_str());
        std::fclose(out);
    }
}

std::string hex(const unsigned char* bytes, int count) {
    std::string text;
    char digits[3];
    for (int i = 0; i < count; ++i) {
        std::snprintf(digits, sizeof digits, "%02x", bytes[i]);
        text += digits;
    }
    return text;
}

// Reads the next number of a PPM header; -1 when there is none.
long readNumber(std::FILE* in) {
    // Skips blanks and comments, then reads digits. The one character after the number is consumed
    // too, which is what puts the file at the first pixel byte once the depth has been read.
    int c = std::fgetc(in);
    while (c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '#') {
        if (c == '#') {
            while (c != '\n' && c != EOF) c = std::fgetc(in);
        }
        c = std::fgetc(in);
    }
    if (c < '0' || c > '9') return -1;
    long value = 0;
    // The bound stops the loop at six digits at most, so value cannot overflow; a longer number
    // leaves its remaining digits unread.
    while (c >= '0' && c <= '9' && value < 100000) {
        value = value * 10 + (c - '0');
        c = std::fgetc(in);
    }
    return value;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int GetPluginInfo(int infoNumber, char* buffer, int length) {
    const char* text = infoNumber == 0 ? PLUGIN_VERSION : "*.ppm";
    // Cut to the caller's length and copied without a terminating zero; the caller has to use the
    // returned count.
    const int n = std::min(static_cast<int>(std::strlen(text)), length);
    std::memcpy(buffer, text, static_cast<std::size_t>(n));
    log("GetPluginInfo " + std::to_string(infoNumber));
    return n;
}

__attribute__((visibility("default"))) int IsSupported(const char* fileName, void* head) {
    const auto* bytes = static_cast<const unsigned char*>(head);
    // Reads up to offset 2047, so head must point to at least 2048 bytes, even in the variant that
    // refuses.
    log(std::string("IsSupported ") + fileName + " " + hex(bytes, 4) + " " + hex(bytes + 2044, 4));
    if (PLUGIN_REFUSES) return 0;
    return bytes[0] == 'P' && bytes[1] == '6';
}

// Returns 0 on success, 1 when the file does not open, 2 for an unsuitable header and 3 for
// missing pixels. The offset and flags are logged but do not affect the reading.
__attribute__((visibility("default"))) int GetPicture(const char* fileName, std::intptr_t offset, unsigned flags,
                                                       pf::HLOCAL* info, pf::HLOCAL* pixels,
                                                       int (*progress)(int, int, std::intptr_t), std::intptr_t data) {
    log("GetPicture " + std::to_string(offset) + " " + std::to_string(flags));
    std::FILE* in = std::fopen(fileName, "rb");
    if (in == nullptr) return 1;
    const bool magic = std::fgetc(in) == 'P' && std::fgetc(in) == '6';
    // A failed or zero field makes the following ones -1, so the depth test below catches a bad
    // magic, width or height as well.
    const long width = magic ? readNumber(in) : -1;
    const long height = width > 0 ? readNumber(in) : -1;
    const long depth = height > 0 ? readNumber(in) : -1;
    if (depth != 255 || width > 4096 || height > 4096) {
        std::fclose(in);
        return 2;
    }
    // Rounds a row up to a multiple of 4 bytes, as a DIB needs: width 5 gives 15, stored as 16;
    // width 4 stays at 12.
    const long stride = (width * 3 + 3) / 4 * 4;
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width * height * 3));
    const bool complete = std::fread(rgb.data(), 1, rgb.size(), in) == rgb.size();
    std::fclose(in);
    // Checked before the blocks are allocated, so on failure info and pixels are left untouched
    // and there is nothing to free.
    if (!complete) return 3;

    *info = pf::LocalAlloc(pf::LPTR, sizeof(pf::BITMAPINFOHEADER));
    *pixels = pf::LocalAlloc(pf::LPTR, static_cast<std::size_t>(stride * height));
    auto* header = static_cast<pf::BITMAPINFOHEADER*>(pf::LocalLock(*info));
    auto* rows = static_cast<unsigned char*>(pf::LocalLock(*pixels));
    // LPTR memory starts zeroed, so the header fields not set here and the padding at the end of
    // each row are 0.
    header->biSize = sizeof(pf::BITMAPINFOHEADER);
    header->biWidth = static_cast<pf::LONG>(width);
    header->biHeight = static_cast<pf::LONG>(height);
    header->biPlanes = 1;
    header->biBitCount = 24;
    header->biSizeImage = static_cast<pf::DWORD>(stride * height);
    for (long y = 0; y < height; ++y) {
        // Rows bottom-up, pixels blue, green, red.
        unsigned char* row = rows + (height - 1 - y) * stride;
        for (long x = 0; x < width; ++x) {
            const unsigned char* from = &rgb[static_cast<std::size_t>((y * width + x) * 3)];
            // PPM stores red first, a DIB blue first, so the outer two bytes swap.
            row[x * 3] = from[2];
            row[x * 3 + 1] = from[1];
            row[x * 3 + 2] = from[0];
        }
    }
    // Reports once, when the picture is finished; the callback's result is ignored, so it cannot
    // cancel.
    if (progress != nullptr) progress(1, 1, data);
    return 0;
}

}  // extern "C"
