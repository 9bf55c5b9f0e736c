// An 8-bit BMP file in memory for the particle tests: a width × height
// picture whose pixel (x, y) is index(x, y), over a colour table in which
// every entry is a clear shade of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace effects::test {

inline std::string paletteBmp(int width, int height, const std::function<int(int, int)>& index) {
    const int stride = (width + 3) & ~3;
    std::string bytes;
    const auto put = [&](std::uint32_t v, int size) {
        for (int i = 0; i < size; ++i) bytes += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    const std::uint32_t offset = 14 + 40 + 256 * 4;
    const auto imageSize = static_cast<std::uint32_t>(stride * height);
    bytes += "BM";
    put(offset + imageSize, 4);
    put(0, 4);
    put(offset, 4);
    put(40, 4);
    put(static_cast<std::uint32_t>(width), 4);
    put(static_cast<std::uint32_t>(height), 4);
    put(1, 2);
    put(8, 2);
    put(0, 4);
    put(imageSize, 4);
    put(2835, 4);
    put(2835, 4);
    put(256, 4);
    put(0, 4);
    for (int i = 0; i < 256; ++i) {
        // Blue, green, red, 0.
        bytes += static_cast<char>((i * 40) & 0xFF);
        bytes += static_cast<char>((i * 90 + 30) & 0xFF);
        bytes += static_cast<char>((255 - i * 25) & 0xFF);
        bytes += '\0';
    }
    // Rows from the bottom.
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < stride; ++x) bytes += static_cast<char>(x < width ? index(x, y) : 0);
    }
    return bytes;
}

}  // namespace effects::test
