/*
 * Saves a window and its controls as a PNG. The window tree is gathered and each window in it
 * updated, then the top-level framebuffer is copied and converted row by row to RGB through
 * libpng.
 */
#include "platform/testing/WindowPicture.h"

#include <png.h>

#include <cstdio>
#include <mutex>
#include <vector>

#include "platform/windows/Painting.h"
#include "platform/windows/internal/WindowTree.h"

namespace platform::testing {
namespace {

// The window and everything inside it, parents before children.
void collect(HWND window, std::vector<HWND>& out) {
    out.push_back(window);
    std::vector<HWND> children;
    {
        // The children are copied under the lock, which is released before the recursion; the
        // recursive call locks the same mutex and would deadlock otherwise.
        std::lock_guard<std::mutex> guard(detail::treeMutex());
        const detail::Window* w = detail::findWindow(window);
        if (w == nullptr) return;
        children.assign(w->children.rbegin(), w->children.rend());
    }
    for (HWND child : children) collect(child, out);
}

bool writePng(const std::string& path, LONG width, LONG height, const std::vector<DWORD>& pixels) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    // libpng reports an error by jumping back to this setjmp, which then returns nonzero. The
    // block is skipped with ok still false, and the cleanup below runs as it does after a success.
    if (png != nullptr && info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                     PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
        for (LONG y = 0; y < height; ++y) {
            for (LONG x = 0; x < width; ++x) {
                const DWORD pixel = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                           static_cast<std::size_t>(x)];
                // The pixel is 0x00RRGGBB, so 0x00112233 is stored as the bytes 0x11, 0x22, 0x33;
                // each cast keeps the low eight bits.
                row[static_cast<std::size_t>(x) * 3] = static_cast<png_byte>(pixel >> 16);
                row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<png_byte>(pixel >> 8);
                row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<png_byte>(pixel);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(png != nullptr ? &png : nullptr, info != nullptr ? &info : nullptr);
    // fclose stands first so that the file is closed even when ok is false; a failed final flush
    // also makes the result false.
    return std::fclose(file) == 0 && ok;
}

}  // namespace

bool writeWindowPng(HWND topLevel, const std::string& path) {
    std::vector<HWND> windows;
    collect(topLevel, windows);
    // UpdateWindow paints a pending region at once, without a message loop, so the framebuffer is
    // complete before it is read.
    for (HWND window : windows) UpdateWindow(window);
    std::vector<DWORD> pixels;
    LONG width = 0;
    LONG height = 0;
    if (!readWindowFrame(topLevel, pixels, width, height) || width <= 0 || height <= 0) return false;
    return writePng(path, width, height, pixels);
}

}  // namespace platform::testing
