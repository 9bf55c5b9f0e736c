/*
 * Brings a picture into a layer in one of three ways: whole on one tick, by a dither pattern over
 * a fixed number of ticks, or by a mask over a span of time. The constructors all pass through
 * create, which settles ownership and the layer area. The phase counter drives exec: at 0
 * firstTick prepares the screen area, palette and dither mask, and then the mode picks the step. A
 * dither or mask step is repeated on later ticks until it calls end.
 */
#include "effects/AsyncDraw.h"

#include <cstdint>

#include "effects/FrameCountedLayer.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "platform/kernel/Clock.h"
#include "surface/FCVSurface.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The dither patterns of modes 517, 516 and 515 (k = 0, 1, 2): 4 × 4 reveal
// ticks, rows in the order fillPattern lays them (the bottom row first).
constexpr pf::BYTE kDitherPatterns[3][16] = {
    {0, 8, 12, 3, 15, 4, 7, 9, 11, 6, 5, 13, 2, 14, 10, 1},
    {0, 4, 6, 1, 7, 2, 3, 4, 5, 3, 2, 6, 1, 7, 5, 0},
    {0, 2, 3, 0, 3, 1, 1, 2, 2, 1, 1, 3, 0, 3, 2, 0},
};

bool isDither(int mode) { return mode >= AsyncDraw::kDither4 && mode <= AsyncDraw::kDither16; }
// k of the mode: 0 for 517, 1 for 516, 2 for 515.
int ditherIndex(int mode) { return AsyncDraw::kDither16 - mode; }

// The mask as loaded, or laid into a mask of the picture's size whose other
// values are 255 when its size differs.
std::unique_ptr<FCVSurface> fitMask(std::unique_ptr<FCVSurface> loaded, const FCVSurface* picture) {
    // With no picture or bitmap there is no size to fit to, so the mask stays as loaded.
    if (picture == nullptr || !picture->hasBitmap() || !loaded->hasBitmap()) return loaded;
    const int width = picture->getWidth();
    const int height = picture->getHeight();
    if (loaded->getWidth() == width && loaded->getHeight() == height) return loaded;
    auto fitted = std::make_unique<FCVSurface>(width, height, AsyncDraw::kFullLevel);
    loaded->blt(*fitted, 0, 0, 0, 0, loaded->getWidth(), loaded->getHeight(), FCVSurface::kNoKey);
    return fitted;
}

}  // namespace

// Fills the layer with one colour by way of a picture of the layer's size. The palette is copied
// from the layer because firstTick sets the layer's palette from the picture. A layer without a
// size leaves the picture null, and exec then ends on its first tick.
AsyncDraw::AsyncDraw(scobjLayerViewport* view, int layer, int fill, int mode) {
    FCVSurface* picture = nullptr;
    const UxLayerSurface* pixels = view != nullptr ? view->getLayerSurface(layer) : nullptr;
    if (pixels != nullptr && pixels->width() > 0 && pixels->height() > 0) {
        picture = new FCVSurface(pixels->width(), pixels->height(), fill);
        picture->copyPalette(*pixels);
    }
    create(picture, true, 0, 0, mode, kNoKey, layer, nullptr, 0, kFullLevel);
}

AsyncDraw::AsyncDraw(int layer, const char* file, int x, int y, int mode, int key) {
    auto picture = std::make_unique<FCVSurface>(file);
    create(picture.release(), true, x, y, mode, key, layer, nullptr, 0, kFullLevel);
}

// The picture stays the caller's and has to outlive the effect, since only its pointer is kept.
AsyncDraw::AsyncDraw(int layer, FCVSurface* picture, int x, int y, int mode, int key) {
    create(picture, false, x, y, mode, key, layer, nullptr, 0, kFullLevel);
}

AsyncDraw::AsyncDraw(int layer, FCVSurface* picture, const char* maskFile, unsigned long duration, int key,
                     int level) {
    auto mask = fitMask(std::make_unique<FCVSurface>(maskFile), picture);
    create(picture, false, 0, 0, kRuleMask, key, layer, std::move(mask), static_cast<pf::DWORD>(duration), level);
}

AsyncDraw::~AsyncDraw() {
    if (ownsPicture_) delete picture_;
}

void AsyncDraw::create(FCVSurface* picture, bool owned, int x, int y, int mode, int key, int layer,
                       std::unique_ptr<FCVSurface> mask, pf::DWORD duration, int level) {
    picture_ = picture;
    ownsPicture_ = owned;
    // A picture without a bitmap is treated as none, and freed here if owned; the null pointer
    // also keeps the destructor from freeing it again.
    if (picture_ != nullptr && !picture_->hasBitmap()) {
        if (ownsPicture_) delete picture_;
        picture_ = nullptr;
    }
    // Works on the picture itself, so with a key a caller's own picture is changed, not a copy.
    if (picture_ != nullptr && key != kNoKey) picture_->unscrambleRows(static_cast<pf::DWORD>(key));
    duration_ = duration;
    layer_ = layer;
    mask_ = std::move(mask);
    mode_ = mode;
    x_ = x;
    y_ = y;
    level_ = level;
    setPhase(0);
    if (picture_ != nullptr) {
        area_.setXYWH(x, y, picture_->getWidth(), picture_->getHeight());
        area_.normalize();
    }
}

void AsyncDraw::setMaxLayer() {
    setCmpValue(-1, true);
    setCmpValue(layer_, false);
}

// May run only once per effect: area_ is converted from layer to screen coordinates in place, and
// a second pass would convert it again.
void AsyncDraw::firstTick(scobjLayerViewport* view) {
    FCLayerViewport* viewport = view->getViewport();
    if (viewport != nullptr && FrameCountedLayer::isLayer(layer_)) {
        // The lock is held just for the conversion and released at the end of this block.
        FCLock hold(viewport->getViewportLock());
        if (!viewport->getLayer(layer_)->surfaceToScreen(area_)) area_.setEmpty();
    } else {
        area_.setEmpty();
    }
    view->setLayerPalette(layer_, *picture_, 0, 256);
    if (isDither(mode_)) {
        // Every pixel of the picture gets its tick, the edges beyond a whole
        // pattern included.
        mask_ = std::make_unique<FCVSurface>(picture_->getWidth(), picture_->getHeight(), -1);
        mask_->fillPattern(kDitherPatterns[ditherIndex(mode_)], 4, 4);
    }
}

void AsyncDraw::invalidateArea(scobjLayerViewport* view) {
    FCLayerViewport* viewport = view->getViewport();
    if (viewport != nullptr) viewport->invalidateRect(area_);
}

void AsyncDraw::drawWhole(scobjLayerViewport* view) {
    UxLayerSurface* pixels = view->getLayerSurface(layer_);
    if (pixels == nullptr) return;
    picture_->blt(*pixels, x_, y_, 0, 0, picture_->getWidth(), picture_->getHeight(), FCVSurface::kNoKey);
}

void AsyncDraw::ditherStep(scobjLayerViewport* view, int counter) {
    if (UxLayerSurface* pixels = view->getLayerSurface(layer_)) picture_->maskCopy(*pixels, *mask_, counter, x_, y_);
    invalidateArea(view);
    // The final counter is 16 for mode 517, 8 for 516 and 4 for 515, one above the highest value
    // in each pattern. As counting starts at 0, the effect takes 17, 9 or 5 ticks.
    if (counter == (16 >> ditherIndex(mode_))) end();
}

// Measures time with its own clock reading, from the first tick and not from construction. That
// first tick draws nothing.
void AsyncDraw::ruleStep(scobjLayerViewport* view, int counter) {
    const pf::DWORD now = pf::timeGetTime();
    if (counter == 0) {
        startTime_ = now;
        return;
    }
    const pf::DWORD elapsed = now - startTime_;
    // Tested before the division below, so a duration of 0 ends here and never becomes a divisor.
    // Drawing the whole picture also covers pixels whose mask value was not reached.
    if (elapsed >= duration_) {
        drawWhole(view);
        invalidateArea(view);
        end();
        return;
    }
    UxLayerSurface* pixels = view->getLayerSurface(layer_);
    if (pixels != nullptr && mask_ != nullptr) {
        // The reached level grows in proportion to time: level 255 after 500 of 2000 ms gives 63.
        // The 64-bit product cannot overflow for long durations, and widening before the negation
        // keeps the lowest int valid.
        const std::int64_t reached = std::int64_t{level_ < 0 ? -std::int64_t{level_} : level_} * elapsed / duration_;
        // The sign of the level only chooses the copy routine; its size sets the range in both
        // cases.
        if (level_ >= 0) {
            picture_->maskCopyBelow(*pixels, *mask_, static_cast<int>(reached), x_, y_);
        } else {
            picture_->maskCopy(*pixels, *mask_, static_cast<int>(reached), x_, y_);
        }
    }
    invalidateArea(view);
}

void AsyncDraw::exec(scobjLayerViewport* view, pf::DWORD /*now*/) {
    const int counter = getPhase();
    if (picture_ == nullptr || view == nullptr) {
        end();
    } else {
        // Has to come before the mode is acted on: ditherStep dereferences the mask made here, and
        // the steps invalidate the area converted here.
        if (counter == 0) firstTick(view);
        if (isDither(mode_)) {
            ditherStep(view, counter);
        } else if (mode_ == kRuleMask) {
            ruleStep(view, counter);
        } else {
            drawWhole(view);
            // In this mode the pixels are changed but no redraw is asked for here.
            if (mode_ != kWithoutRedraw) invalidateArea(view);
            end();
        }
    }
    // Reached on the ending tick too, since the counter was read at the top and end does not leave
    // the method.
    setPhase(counter + 1);
}
