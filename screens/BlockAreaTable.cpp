/*
 * Builds the areas of a repeated block from the layout's keys and draws their pictures. The create
 * method empties the table, reads the special item ids, sizes the list once and lets readArea turn
 * each record into a rectangle or a picture through the setters of BlockArea. Each area owns its
 * surface alone, so a copy loads the picture from its file again. A setter drops the old surface
 * before anything else, because loadImage takes a held surface as the finished result.
 */
#include "screens/BlockAreaTable.h"

#include <algorithm>
#include <string>

#include "foundation/Diagnostic.h"
#include "foundation/FCFileUty.h"
#include "foundation/UxOsVersion.h"
#include "foundation/UxZpw.h"
#include "screens/PelorinSelectViewProp.h"
#include "surface/UxLayerSurface.h"

namespace {

// The forms of "block.area.N" by its first value.
constexpr int kBlockFormRect = 0;
constexpr int kBlockFormImage = 1;
constexpr int kBlockFormTriple = 2;
// Raised rectangles move up this far, on systems of this version or later
// (major * 256 + minor, asked for NT only).
constexpr int kBlockRaise = -3;
// Major 6 and minor 0: 6 * 256 + 0 = 0x600.
constexpr int kBlockRaiseVersion = 0x600;
// A three-state picture's parts.
constexpr int kBlockParts = 3;

// Must keep the order of the SpecialItem enum, since create stores the id of key k at index k.
constexpr const char* kBlockSpecialKeys[BlockAreaTable::kSpecialItems] = {
    "block.siid.urlSource", "block.siid.url",  "block.siid.follow", "block.siid.reply",
    "block.siid.voice",     "block.siid.load", "block.siid.shop",   "block.siid.buy",
};

}  // namespace

BlockArea::BlockArea() = default;

BlockArea::BlockArea(const BlockArea& other)
    : kind(other.kind),
      lid(other.lid),
      rect(other.rect),
      baseX(other.baseX),
      baseY(other.baseY),
      imageFile(other.imageFile),
      flags(other.flags) {
    // If the file can no longer be loaded, the copy simply has no surface.
    if (other.surface_ != nullptr) loadImage();
}

BlockArea& BlockArea::operator=(const BlockArea& other) {
    // Without this check, assigning an area to itself would drop its surface below and then find
    // none to load again.
    if (this == &other) return *this;
    kind = other.kind;
    lid = other.lid;
    rect = other.rect;
    baseX = other.baseX;
    baseY = other.baseY;
    imageFile = other.imageFile;
    flags = other.flags;
    surface_.reset();
    if (other.surface_ != nullptr) loadImage();
    return *this;
}

BlockArea::~BlockArea() = default;

void BlockArea::setRect(int layer, int x, int y, int w, int h, std::uint32_t areaFlags) {
    surface_.reset();
    kind = kRect;
    lid = layer;
    rect = FCRect(x, y, x + w, y + h);
    rect.normalize();
    imageFile = "";
    flags = areaFlags;
}

void BlockArea::setPicture(int areaKind, int layer, int x, int y, const char* file, std::uint32_t areaFlags) {
    surface_.reset();
    kind = areaKind;
    lid = layer;
    imageFile = file != nullptr ? file : "";
    flags = areaFlags;
    int w = 0;
    int h = 0;
    // Loaded at once, because the rectangle needs the picture's size. Without a picture it is
    // empty at (x, y); a triple picture 96 wide gives an area 32 wide.
    if (loadImage()) {
        w = surface_->width();
        h = surface_->height();
        if (areaKind == kTripleImage) w /= kBlockParts;
    }
    rect = FCRect(x, y, x + w, y + h);
}

void BlockArea::setImage(int layer, int x, int y, const char* file, std::uint32_t areaFlags) {
    setPicture(kImage, layer, x, y, file, areaFlags);
}

void BlockArea::setTripleImage(int layer, int x, int y, const char* file, std::uint32_t areaFlags) {
    setPicture(kTripleImage, layer, x, y, file, areaFlags);
}

bool BlockArea::loadImage() {
    if (surface_ != nullptr) return true;
    // A missing picture is no error of the layout: it is not opened.
    if (imageFile.isEmpty() || !FCFileUty::isFile(imageFile.getText())) return false;
    // Held in a local until the load succeeds, so a failure leaves surface_ null. The failure is
    // not remembered: the next draw tries again.
    auto picture = std::make_unique<UxLayerSurface>();
    try {
        if (!picture->load(UxLayerSurface::kAutomatic, imageFile.getText(), 0, 0, nullptr)) return false;
    } catch (const NotEnoughMemoryException&) {
        // Running out of memory goes on to the caller and is not treated as a missing picture.
        throw;
    } catch (const Diagnostic&) {
        // A picture that does not load leaves the area without one.
        return false;
    }
    surface_ = std::move(picture);
    return true;
}

void BlockArea::draw(UxLayerSurface& target, int x, int y, int state) {
    if ((kind != kImage && kind != kTripleImage) || !loadImage()) return;
    const int w = surface_->width();
    const int h = surface_->height();
    if (kind == kImage) {
        surface_->blt(target, x, y, 0, 0, w, h, -2);
        return;
    }
    // Has to come before the range check, which would turn -1 into the first part whatever the
    // flag says.
    if (state == -1) state = (flags & kFirstPartUnset) != 0 ? 0 : kBlockParts - 1;
    if (state < 0 || state >= kBlockParts) state = 0;
    // With a picture 96 wide, state 2 copies the 32 columns from x 64 on.
    const int part = w / kBlockParts;
    surface_->blt(target, x, y, part * state, 0, part, h, -2);
}

void BlockAreaTable::clear() {
    areas.clear();
    specialItems.fill(-1);
}

void BlockAreaTable::create(const UxZpw& file) {
    clear();
    int count = 0;
    file.getInt(count, "block.area");
    for (int k = 0; k < kSpecialItems; ++k) file.getInt(specialItems[static_cast<std::size_t>(k)], kBlockSpecialKeys[k]);
    // The special ids are read by now, so a layout without areas still has them.
    if (count <= 0) return;
    // Sized before any picture is loaded: growing the list later would copy the areas and load
    // their pictures again.
    areas.resize(static_cast<std::size_t>(std::min(count, PelorinSelectViewProp::kLayoutCountLimit)));
    const bool raised = UxOsVersion().isAtLeast(-1, kBlockRaiseVersion);
    FCString value;
    // An area without a key stays at kNone but keeps its place, so area N is at index N.
    for (std::size_t n = 0; n < areas.size(); ++n)
        if (file.get(value, "block.area.", static_cast<int>(n))) readArea(areas[n], value, raised);
}

// The record holds form, layer, x, y, flags and the offset dx, dy; then come w and h for a
// rectangle, or the file name for a picture.
void BlockAreaTable::readArea(BlockArea& area, const FCString& value, bool raised) {
    if (value.isEmpty()) return;
    const std::vector<FCString> v = PelorinSelectViewProp::readRecord(value, 9, false, false);
    const int form = v[0].toInt();
    const int layer = v[1].toInt();
    const int x = v[2].toInt();
    const int y = v[3].toInt();
    const auto areaFlags = static_cast<std::uint32_t>(v[4].toULong());
    const int dx = v[5].toInt();
    const int dy = v[6].toInt();
    if (form == kBlockFormRect) {
        // With y 50, dy 2 and the flag set, the top is 49 on a system that raises and 52
        // elsewhere. Pictures are not shifted.
        const int shift = raised && (areaFlags & BlockArea::kRaisedOnNewSystems) != 0 ? kBlockRaise : 0;
        area.setRect(layer, x + dx, y + dy + shift, v[7].toInt(), v[8].toInt(), areaFlags);
    } else if (form == kBlockFormImage) {
        area.setImage(layer, x + dx, y + dy, v[7].getText(), areaFlags);
    } else if (form == kBlockFormTriple) {
        area.setTripleImage(layer, x + dx, y + dy, v[7].getText(), areaFlags);
    } else {
        // An unknown form leaves the area as it was, with kind kNone and base (0, 0).
        return;
    }
    // Kept without the offset and the raise, which are already part of rect.
    area.baseX = x;
    area.baseY = y;
}
