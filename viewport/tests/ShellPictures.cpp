/*
 * Runs shell commands and turns surface pixels into the byte orders that picture comparisons need.
 * Both pixel helpers start from a COLORREF, whose red is in the low byte: red leads the raw file,
 * or moves up to bits 16 to 23. A command that cannot be started gives an empty output.
 */
#include "viewport/tests/ShellPictures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace viewport::test {

bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

std::string output(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    ::pclose(pipe);
    return out;
}

void writeRgb(const FCVSurface24& surface, const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    // A failed ASSERT leaves this function alone; the calling test runs on without the file.
    ASSERT_NE(file, nullptr);
    for (int y = 0; y < surface.getHeight(); ++y)
        for (int x = 0; x < surface.getWidth(); ++x) {
            // Rows follow one another from y = 0 without padding, three bytes a pixel.
            const pf::COLORREF c = surface.getPixel(x, y);
            const unsigned char rgb[3] = {static_cast<unsigned char>(c & 0xFF),
                                          static_cast<unsigned char>((c >> 8) & 0xFF),
                                          static_cast<unsigned char>((c >> 16) & 0xFF)};
            std::fwrite(rgb, 1, 3, file);
        }
    std::fclose(file);
}

pf::DWORD rgbOf(const FCVSurface24& surface, int x, int y) {
    const pf::COLORREF c = surface.getPixel(x, y);
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

}  // namespace viewport::test
