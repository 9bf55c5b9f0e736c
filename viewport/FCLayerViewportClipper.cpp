/*
 * Builds, holds and describes one mask together with its slot, layer range, name and flags. create
 * drops the old mask, picks a source for the new one (a given picture, a constant fill or a file)
 * and records the other fields once that has worked. A non-null mask_ is what release, copyFrom,
 * getRange and appendText take as the sign that there is something to act on.
 */
#include "viewport/FCLayerViewportClipper.h"

#include <cstring>
#include <new>

#include "foundation/FCFile.h"
#include "foundation/FCRect.h"
#include "surface/FCVSurface.h"
#include "surface/UxImageInfo.h"

FCLayerViewportClipper::FCLayerViewportClipper() = default;

FCLayerViewportClipper::~FCLayerViewportClipper() = default;

void FCLayerViewportClipper::release() {
    if (mask_ == nullptr) return;
    slot_ = -1;
    mask_.reset();
    range_.set(-2, -2);
    name_.clear();
    flags_ = 0;
}

bool FCLayerViewportClipper::makeMask(int width, int height, int fill) {
    // The nothrow form turns a failed allocation of the surface object into null, which the next
    // line tests. A false return can also leave a surface without a bitmap in mask_.
    mask_.reset(new (std::nothrow) FCVSurface(FCVSurface::NoBitmap{}));
    if (mask_ == nullptr) return false;
    mask_->create(width, height, fill);
    return mask_->hasBitmap();
}

std::unique_ptr<FCVSurface> FCLayerViewportClipper::loadPicture(const char* fileName) {
    // Only a picture is read: a missing file or one of no known kind gives
    // none.
    UxImageInfo info;
    FCFile file;
    // The null test must come first, and the sizes count only after probe has succeeded. The same
    // file and info then go on to loadProbed.
    if (fileName == nullptr || !info.probe(fileName, 0, file) || info.getWidth() <= 0 || info.getHeight() <= 0) {
        return nullptr;
    }
    auto picture = std::make_unique<FCVSurface>(FCVSurface::NoBitmap{});
    picture->loadProbed(file, info, 0);
    if (!picture->hasBitmap()) return nullptr;
    return picture;
}

bool FCLayerViewportClipper::loadMask(const char* fileName, int width, int height, const FCRect* rect) {
    std::unique_ptr<FCVSurface> picture = loadPicture(fileName);
    if (picture == nullptr) return false;
    // An exact fit becomes the mask itself, without a copy, and rect is ignored.
    if (picture->getWidth() == width && picture->getHeight() == height) {
        mask_ = std::move(picture);
        return true;
    }
    if (!makeMask(width, height, 0)) return false;
    const int x = rect != nullptr ? rect->getLeft() : 0;
    const int y = rect != nullptr ? rect->getTop() : 0;
    // Only the top-left of rect matters here: a 100 × 50 picture with rect at (10, 20) goes to x
    // 10 and y 20 unscaled.
    picture->blt(*mask_, x, y, 0, 0, picture->getWidth(), picture->getHeight(), -2);
    return true;
}

bool FCLayerViewportClipper::create(int slot, const char* name, int first, int last, int width, int height,
                                    FCVSurface* picture, const FCRect* rect) {
    flags_ = 0;
    if (slot < 0 || slot >= kSlotCount || (picture == nullptr && name == nullptr)) return false;
    release();
    mask_.reset();
    bool made = false;
    if (picture != nullptr) {
        made = makeMask(width, height, 0);
        // Without rect the mask stays all zeros, yet create still succeeds and sets the flag.
        if (made && rect != nullptr) copyFrom(*picture, *rect);
        if (made) flags_ |= kFromPicture;
    } else if (std::strcmp(name, kZeroName) == 0) {
        made = makeMask(width, height, 0);
    } else if (std::strcmp(name, kFullName) == 0) {
        made = makeMask(width, height, 255);
    } else {
        made = loadMask(name, width, height, rect);
    }
    if (!made) {
        // A surface whose bitmap failed must not stay, since other methods test just the pointer.
        mask_.reset();
        flags_ = 0;
        return false;
    }
    range_.set(first, last);
    slot_ = slot;
    name_ = name != nullptr ? name : "";
    return true;
}

void FCLayerViewportClipper::copyFrom(FCVSurface& picture, const FCRect& rect) {
    if (mask_ == nullptr || rect.getWidth() <= 0 || rect.getHeight() <= 0 || !picture.hasBitmap()) return;
    // Scaling goes through a temporary surface of rect's size, which is then placed at rect's
    // top-left.
    FCVSurface scaled(rect.getWidth(), rect.getHeight(), 0);
    picture.resampleTo(scaled, FCRect(), 0);
    scaled.blt(*mask_, rect.getLeft(), rect.getTop(), 0, 0, rect.getWidth(), rect.getHeight(), -2);
}

bool FCLayerViewportClipper::getRange(int* first, int* last) const {
    if (mask_ == nullptr) return false;
    // Either pointer may be null when the caller wants one end.
    if (first != nullptr) *first = range_.getMin();
    if (last != nullptr) *last = range_.getMax();
    return true;
}

void FCLayerViewportClipper::appendText(FCString& text) const {
    if (mask_ == nullptr) return;
    FCString part;
    // Slot 3, range 0 to 5 and name "0xFF" give "3,0,5,0xFF,0".
    part.create("%d,%d,%d,%s,%u", slot_, range_.getMin(), range_.getMax(), name_.getText(),
                static_cast<unsigned>(flags_));
    text += part;
}
