/*
 * Scrolls pictures endlessly over layers or the background by tiling each from a moving offset.
 * prepare builds a record for one target, loads its picture and, on a layer, places a first copy.
 * From then on exec has pace_ run step on the records; step turns the time since lastTime into a
 * new wrapped offset, and drawTiles paints the view from it. The record's offset and lastTime
 * carry the motion between frames, so they have to be updated together when the picture moves.
 */
#include "effects/TmAsyncInfiniteScroll.h"

#include <algorithm>
#include <cstdint>

#include "effects/FrameCountedLayer.h"
#include "foundation/FCFile.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxImageInfo.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The view (width × height) filled from the picture as a wrapping tile
// whose top-left lies at picture point (x, y), 0 <= x < picture width and
// 0 <= y < picture height, with as many repeats as it takes: each block is
// drawn by draw (dx, dy, sx, sy, w, h).
template <class Draw>
void forEachInfiniteTile(int viewWidth, int viewHeight, int pictureWidth, int pictureHeight, int x, int y,
                         Draw draw) {
    // The first row and column may start inside the picture, the later ones at 0. For a picture
    // 100 wide, a view 250 wide and x = 30, the blocks are 70 wide at 0, 100 at 70 and 80 at 170.
    // The position advances before sx is cleared, as it needs the old value. A picture size of 0
    // would never advance; step rules that out.
    for (int top = 0, sy = y; top < viewHeight; top += pictureHeight - sy, sy = 0) {
        const int h = std::min(pictureHeight - sy, viewHeight - top);
        for (int left = 0, sx = x; left < viewWidth; left += pictureWidth - sx, sx = 0) {
            draw(left, top, sx, sy, std::min(pictureWidth - sx, viewWidth - left), h);
        }
    }
}

// The coordinate brought into 0 .. size - 1.
int wrapInto(std::int64_t value, int size) {
    // The remainder takes the sign of the value, so -130 in a size of 100 gives -30 and then 70.
    // The size must be above 0.
    const std::int64_t r = value % size;
    return static_cast<int>(r < 0 ? r + size : r);
}

// The target's pixels: the layer's (null when it has none) or, for layer
// -1, none (the background surface is drawn instead).
UxLayerSurface* infiniteScrollPixels(scobjLayerViewport* view, int layer) {
    if (view == nullptr || layer == TmAsyncInfiniteScroll::kBackground) return nullptr;
    return view->getLayerSurface(layer);
}

FCVSurface24* infiniteScrollBackground(scobjLayerViewport* view) {
    FCLayerViewport* viewport = view != nullptr ? view->getViewport() : nullptr;
    return viewport != nullptr ? viewport->getBasePicture() : nullptr;
}

}  // namespace

TmAsyncInfiniteScroll::Data::Data() = default;
TmAsyncInfiniteScroll::Data::~Data() = default;

int TmAsyncInfiniteScroll::Data::pictureWidth() const {
    if (picture24 != nullptr) return picture24->getWidth();
    // A picture that didn't load counts as 0 wide, which step takes as nothing to tile.
    return picture8 != nullptr && picture8->hasBitmap() ? picture8->getWidth() : 0;
}

int TmAsyncInfiniteScroll::Data::pictureHeight() const {
    if (picture24 != nullptr) return picture24->getHeight();
    return picture8 != nullptr && picture8->hasBitmap() ? picture8->getHeight() : 0;
}

TmAsyncInfiniteScroll::TmAsyncInfiniteScroll(scobjLayerViewport* view, int layer, int dx, int dy, unsigned long unit,
                                             const char* file, int x, int y, unsigned long reserved) {
    prepare(view, layer, dx, dy, unit, file, x, y, reserved);
}

TmAsyncInfiniteScroll::~TmAsyncInfiniteScroll() = default;

void TmAsyncInfiniteScroll::prepare(scobjLayerViewport* view, int layer, int dx, int dy, unsigned long unit,
                                    const char* file, int x, int y, unsigned long reserved) {
    // Any other layer number is dropped without a record, before the file is read.
    if (layer != kBackground && !FrameCountedLayer::isLayer(layer)) return;
    auto record = std::make_unique<Data>();
    record->layer = layer;
    // step divides by the unit, so it is at least 1.
    record->unit = unit < 1 ? 1 : static_cast<pf::DWORD>(unit);
    record->dx = dx;
    record->dy = dy;
    record->reserved = reserved;
    // The offsets are kept as given, even negative or beyond the picture; the first step that
    // draws wraps them.
    record->offsetX = x;
    record->offsetY = y;
    loadPicture(*record, file);
    // The layer and the record list are shared with the render thread;
    // the file was read without holding it up.
    FCLayerViewport* viewport = view != nullptr ? view->getViewport() : nullptr;
    // Without a viewport there is no lock to take and no surface to place the picture on; the
    // record is still kept.
    if (viewport == nullptr) {
        layers_.append(record.release(), 1);
        return;
    }
    // Held until the function returns, so the first placing and the append happen under one lock.
    FCLock hold(viewport->getViewportLock());
    placeFirst(view, *record);
    layers_.append(record.release(), 1);
}

void TmAsyncInfiniteScroll::loadPicture(Data& record, const char* file) {
    // The depth from the header alone; the picture read from the same open
    // file.
    UxImageInfo info;
    FCFile source;
    info.probe(file, 0, source);
    record.fullColour = info.getDepth() > 8;
    if (record.fullColour) {
        // The surface is made even when the file isn't open, so fullColour reliably tells which of
        // the two pointers is set. placeFirst and drawTiles use that pointer without a null test.
        record.picture24 = std::make_unique<FCVSurface24>(false);
        if (source.isOpen()) record.picture24->loadProbed(source, info, 0, 0);
    } else {
        record.picture8 = std::make_unique<FCVSurface>(FCVSurface::NoBitmap{});
        if (source.isOpen()) record.picture8->loadProbed(source, info, 0);
    }
}

void TmAsyncInfiniteScroll::placeFirst(scobjLayerViewport* view, Data& record) {
    if (record.layer == kBackground) {
        // The view's size is taken once, here, and drawTiles relies on it for later frames. The
        // background gets no first copy; its first drawing comes from step.
        if (const FCVSurface24* background = infiniteScrollBackground(view)) {
            record.viewWidth = background->getWidth();
            record.viewHeight = background->getHeight();
        }
        return;
    }
    UxLayerSurface* pixels = infiniteScrollPixels(view, record.layer);
    if (pixels == nullptr) return;
    record.viewWidth = pixels->width();
    record.viewHeight = pixels->height();
    const int w = record.pictureWidth();
    const int h = record.pictureHeight();
    if (record.fullColour) {
        // This is one plain copy from the offset, without repeats. The first step that runs fills
        // the whole view, even though no time has passed for it.
        record.picture24->bltToLayer(*pixels, 0, 0, record.offsetX, record.offsetY, w, h);
    } else if (record.picture8->hasBitmap()) {
        // The palette is given to the layer only here; drawTiles copies pixels and counts on it
        // still being in place.
        pixels->setPaletteFromSurface(*record.picture8, 0, 256);
        record.picture8->blt(*pixels, 0, 0, record.offsetX, record.offsetY, w, h, FCVSurface::kNoKey);
    }
}

void TmAsyncInfiniteScroll::setMaxLayer() {
    setCmpValue(-1, true);
    FCXListIterator<Data> walk(&layers_);
    while (const Data* record = walk.next()) setCmpValue(record->layer, false);
}

void TmAsyncInfiniteScroll::drawTiles(scobjLayerViewport* view, Data& record, int x, int y) {
    const int pw = record.pictureWidth();
    const int ph = record.pictureHeight();
    if (record.layer == kBackground) {
        FCVSurface24* background = infiniteScrollBackground(view);
        if (background == nullptr) return;
        // x and y must already lie inside the picture, as step's wrapping ensures.
        forEachInfiniteTile(record.viewWidth, record.viewHeight, pw, ph, x, y,
                            [&](int dx, int dy, int sx, int sy, int w, int h) {
                                if (record.fullColour) {
                                    record.picture24->blt(*background, dx, dy, sx, sy, w, h);
                                } else {
                                    record.picture8->blt(*background, dx, dy, sx, sy, w, h, FCVSurface::kNoKey);
                                }
                            });
        view->getViewport()->invalidateRect(0, 0, background->getWidth(), background->getHeight());
        return;
    }
    UxLayerSurface* pixels = infiniteScrollPixels(view, record.layer);
    if (pixels == nullptr) return;
    // The picture's alpha is tiled with the same blocks as its pixels, so the transparency scrolls
    // along. It takes an alpha surface on both sides; if either lacks one, only the pixels are
    // copied.
    const FCVSurface* alpha = record.picture8 != nullptr && record.picture8->isAlphaEnabled()
                                  ? record.picture8->getAlphaSurface()
                                  : nullptr;
    FCVSurface* layerAlpha = pixels->hasActiveAlpha() ? pixels->alphaSurface() : nullptr;
    forEachInfiniteTile(record.viewWidth, record.viewHeight, pw, ph, x, y,
                        [&](int dx, int dy, int sx, int sy, int w, int h) {
                            if (record.fullColour) {
                                record.picture24->bltToLayer(*pixels, dx, dy, sx, sy, w, h);
                                return;
                            }
                            record.picture8->blt(*pixels, dx, dy, sx, sy, w, h, FCVSurface::kNoKey);
                            if (alpha != nullptr && layerAlpha != nullptr) {
                                alpha->blt(*layerAlpha, dx, dy, sx, sy, w, h, FCVSurface::kNoKey);
                            }
                        });
    FrameCountedLayer::updateLayer(view, record.layer);
}

bool TmAsyncInfiniteScroll::step(scobjLayerViewport* view, Data& record, pf::DWORD now, int percent) {
    const int pw = record.pictureWidth();
    const int ph = record.pictureHeight();
    // Without a picture or a view there is nothing to tile (and nothing to
    // wrap in).
    if (pw <= 0 || ph <= 0 || record.viewWidth <= 0 || record.viewHeight <= 0) return false;
    const bool hidden = record.layer != kBackground && FrameCountedLayer::levelOf(view, record.layer) == 0;
    // While held or hidden, lastTime follows the clock, so the picture goes on from where it stood
    // and doesn't jump by the time spent waiting. A record not yet started passes this test and
    // gets its first drawing even when hidden.
    if (record.started && (percent <= 0 || hidden)) {
        record.lastTime = now;
        return false;
    }
    // The difference is taken in the clock's unsigned type before widening, so it stays right when
    // the clock wraps.
    const std::int64_t elapsed = record.started ? std::int64_t{now - record.lastTime} : 0;
    const std::int64_t scale = std::int64_t{record.unit} * 100;
    // The speed is dx pixels per unit of time at 100 percent. With dx = 10, unit = 100, percent =
    // 50 and 200 elapsed, the move is 10 * 200 * 50 / 10000 = 10 pixels; from offset 95 in a
    // picture 100 wide that gives 105, wrapped to 5.
    const int x = wrapInto(std::int64_t{record.dx} * elapsed * percent / scale + record.offsetX, pw);
    const int y = wrapInto(std::int64_t{record.dy} * elapsed * percent / scale + record.offsetY, ph);
    // lastTime stays as it is when no whole pixel is reached, so the time adds up. With dx = 1 and
    // unit = 100 at full speed, frames 16 apart give 0 until 100 have passed; moving lastTime on
    // each frame would freeze such a slow scroll.
    if (record.started && x == record.offsetX && y == record.offsetY) return false;
    drawTiles(view, record, x, y);
    record.offsetX = x;
    record.offsetY = y;
    record.started = true;
    record.lastTime = now;
    return true;
}

void TmAsyncInfiniteScroll::exec(scobjLayerViewport* view, pf::DWORD now) {
    if (getPhase() < 0) return;
    // pace_ supplies the percent that scales the speed in step: 100 is full speed, and 0 or less
    // holds a started picture.
    pace_.update(now, layers_, [&](Data& record, int percent) { return step(view, record, now, percent); });
}
