/*
 * Both functions use libpng's simplified png_image interface, with a buffer of three bytes per
 * pixel between the file and the colour words. Writing drops the top byte of each word, and
 * reading leaves it 0.
 */
#include "surface/tests/SurfacePng.h"

#include <png.h>

#include <cstring>

namespace surface::test {

bool writePng(const std::string& path, int width, int height, const std::vector<pf::DWORD>& pixels) {
    // Widening before the product keeps it from overflowing int; the match also keeps libpng from
    // reading past the buffer.
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<std::size_t>(width) * height) return false;
    std::vector<png_byte> rgb(pixels.size() * 3);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        rgb[3 * i] = static_cast<png_byte>(pixels[i] >> 16);
        rgb[3 * i + 1] = static_cast<png_byte>(pixels[i] >> 8);
        rgb[3 * i + 2] = static_cast<png_byte>(pixels[i]);
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    // A row stride of 0 means rows packed without padding, top row first.
    return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

bool readPng(const std::string& path, int& width, int& height, std::vector<pf::DWORD>& pixels) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // Set after the header is read, which fills in the file's own format; PNG_IMAGE_SIZE depends
    // on it.
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return false;
    // The caller's variables change only once decoding has succeeded.
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    pixels.resize(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = pf::DWORD{rgb[3 * i]} << 16 | pf::DWORD{rgb[3 * i + 1]} << 8 | rgb[3 * i + 2];
    }
    return true;
}

}  // namespace surface::test
