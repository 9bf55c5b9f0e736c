/*
 * Puts text and pictures on the clipboard and reads them back. The setters work out the size of
 * the whole block first and hand the clipboard a lambda that fills it; the getters read into text_
 * or picture_ and return a reference to that member. The text buffer is shared: setText, getText
 * and getDib overwrite it, so a reference kept from getText shows the later content.
 */
#include "widgets/FCClipboardData.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/windows/Clipboard.h"
#include "surface/BitmapHeader.h"
#include "surface/DibShape.h"
#include "surface/FCVSurface24.h"

namespace {

// A surface's block: its packed DIB (header and rows) and this many zero
// bytes after the rows.
constexpr std::size_t kClipboardSurfaceTail = 32;

}  // namespace

// The text goes into text_ first, a null one as empty, and the block is filled from there. "abc"
// asks for a block of 5 bytes and copies 4 of them, the zero included.
bool FCClipboardData::setText(const char* text, bool emptyFirst) {
    text_.create(256, text != nullptr ? text : "");
    const std::size_t length = std::strlen(text_.getText());
    return clipboard_.putBlock(pf::CF_TEXT, length + 2, emptyFirst,
                               [this, length](pf::BYTE* block) { std::memcpy(block, text_.getText(), length + 1); });
}

const FCString& FCClipboardData::getText() {
    if (!clipboard_.readText(pf::CF_TEXT, text_)) text_.create(256, "");
    return text_;
}

bool FCClipboardData::setSurface(const FCVSurface24& surface, bool emptyFirst) {
    if (!surface.hasBitmap()) return false;
    std::vector<pf::BYTE> dib;
    surface.getPackedDib(&dib);
    return clipboard_.putBlock(pf::CF_DIB, dib.size() + kClipboardSurfaceTail, emptyFirst,
                               [&dib](pf::BYTE* block) { std::memcpy(block, dib.data(), dib.size()); });
}

bool FCClipboardData::setDib(const FCDib& picture, bool emptyFirst) {
    const pf::BITMAPINFOHEADER* header = picture.getHeader();
    if (header == nullptr) return false;
    // An entry takes 4 bytes, so a table of 256 gives 1024.
    const std::size_t tableBytes = 4 * static_cast<std::size_t>(picture.colorTableEntries());
    // Rows of ((width × bits + 31) / 32) × 4 bytes for every depth, 1 and
    // 4 bits included.
    const std::uint64_t pixelBytes = picture.getBits() != nullptr ? surface::dibPixelBytes(*header) : 0;
    const std::size_t headerBytes = surface::kBitmapInfoHeaderSize;
    // The table lies right behind the header in the picture's info, and goes to the same offset in
    // the block.
    const auto* table = reinterpret_cast<const pf::BYTE*>(picture.getInfo()) + headerBytes;
    return clipboard_.putBlock(pf::CF_DIB, headerBytes + tableBytes + static_cast<std::size_t>(pixelBytes),
                               emptyFirst, [&](pf::BYTE* block) {
                                   surface::storeBitmapInfoHeader(block, *header);
                                   if (tableBytes > 0) std::memcpy(block + headerBytes, table, tableBytes);
                                   // pixelBytes is 0 when getBits() is null, so a picture without
                                   // pixels never copies from a null pointer.
                                   if (pixelBytes > 0)
                                       std::memcpy(block + headerBytes + tableBytes, picture.getBits(),
                                                   static_cast<std::size_t>(pixelBytes));
                               });
}

const FCDib& FCClipboardData::getDib() {
    text_.create(256, "");
    clipboard_.readBlock(pf::CF_DIB, [this](const pf::BYTE* block, std::size_t size) {
        // The picture is replaced only by one the block holds whole.
        FCDib checked;
        checked.createFromPacked(block, size);
        if (checked.getBits() != nullptr) picture_.createFromPacked(block, size);
    });
    return picture_;
}

bool FCClipboardData::clear() {
    // Once open has succeeded, close must follow, or the clipboard stays held.
    if (!clipboard_.open()) return false;
    clipboard_.empty();
    clipboard_.close();
    return true;
}
