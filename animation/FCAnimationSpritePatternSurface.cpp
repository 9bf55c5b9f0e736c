/*
 * Keeps one palette-indexed picture with the list of rectangles and levels that cut it into
 * frames, and draws single frames from it. The load functions depend on their order: the picture
 * comes first, then the colour key, which may be read from that picture, then the frames, whose
 * grid size is worked out from the picture's size. Frame edits and draws go through bounds-checked
 * lookups, so a bad frame number does nothing.
 */
#include "animation/FCAnimationSpritePatternSurface.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "foundation/Diagnostic.h"
#include "surface/FCVSurface24.h"

// A negative count gives an empty list. Earlier rectangles and levels are lost, and after a failed
// allocation the list is emptied before the exception leaves.
void FCAnimationSpritePatternSurface::createPatternArray(int count) {
    try {
        frames_.assign(static_cast<std::size_t>(std::max(count, 0)), FCAnimationSpritePatternInformation());
    } catch (const std::bad_alloc&) {
        frames_.clear();
        throw NotEnoughMemoryException("FCAnimationSpritePatternSurface - createPatternArray()");
    }
}

void FCAnimationSpritePatternSurface::setColorKey(int key) {
    // Pixel (0, 0) is read only when the picture has an area. The height is tested with != 0
    // because it may be negative, which is also why cutGrid takes its absolute value. Without a
    // picture, −1 itself is stored as the key.
    if (key == -1 && picture_.getWidth() > 0 && picture_.getHeight() != 0) {
        colorKey_ = picture_.getPixel(0, 0);
        return;
    }
    colorKey_ = key;
}

void FCAnimationSpritePatternSurface::setLevelAll(int level) {
    for (auto& frame : frames_) frame.setLevel(level);
}

void FCAnimationSpritePatternSurface::setInfo(int frame, int x, int y, int w, int h, int level) {
    // Negative sizes work too: x = 10 with w = −4 gives the edges 10 and 6, which setInfoRect then
    // normalises.
    setInfo(frame, FCRect(x, y, x + w, y + h), level);
}

void FCAnimationSpritePatternSurface::setInfo(int frame, const FCRect& rect, int level) {
    setInfoRect(frame, rect);
    setInfoLevel(frame, level);
}

void FCAnimationSpritePatternSurface::setInfoRect(int frame, const FCRect& rect) {
    if (auto* info = frameAt(frame)) {
        FCRect normal(rect);
        normal.normalize();
        info->setRect(normal);
    }
}

void FCAnimationSpritePatternSurface::setInfoLevel(int frame, int level) {
    if (auto* info = frameAt(frame)) info->setLevel(level);
}

void FCAnimationSpritePatternSurface::cutGrid(int columns, int rows) {
    if (columns <= 0 || rows <= 0) {
        frames_.clear();
        return;
    }
    createPatternArray(columns * rows);
    // Integer division drops the remainder: 100 pixels in 3 columns give w = 33, and the last
    // pixel column belongs to no frame.
    const int w = picture_.getWidth() / columns;
    const int h = std::abs(picture_.getHeight()) / rows;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // Frames are numbered row by row: with 4 columns, row 1, column 2 is frame 1 × 4 + 2 =
            // 6.
            setInfo(r * columns + c, c * w, r * h, w, h, FCAnimationSpritePatternInformation::kOpaque);
        }
    }
}

void FCAnimationSpritePatternSurface::loadGrid(const char* fileName, int columns, int rows, int key) {
    picture_.load(fileName, nullptr, nullptr, 0);
    setColorKey(key);
    cutGrid(columns, rows);
}

void FCAnimationSpritePatternSurface::loadGrid(const FCVSurface& picture, int columns, int rows, int key) {
    picture_.assign(picture);
    setColorKey(key);
    cutGrid(columns, rows);
}

void FCAnimationSpritePatternSurface::loadList(const char* fileName, int count, int key) {
    picture_.load(fileName, nullptr, nullptr, 0);
    setColorKey(key);
    createPatternArray(count);
}

void FCAnimationSpritePatternSurface::loadList(const FCVSurface& picture, int count, int key) {
    picture_.assign(picture);
    setColorKey(key);
    createPatternArray(count);
}

void FCAnimationSpritePatternSurface::bltFrame(FCVSurface& target, int x, int y, int frame) const {
    const auto* info = getFrame(frame);
    if (!info) return;
    const FCRect& r = info->getRect();
    picture_.blt(target, x, y, r.getLeft(), r.getTop(), info->getWidth(), info->getHeight(), colorKey_);
}

void FCAnimationSpritePatternSurface::blendFrame(FCVSurface24& target, int x, int y, int frame,
                                                 int level) const {
    // The frame's own level acts as a ceiling: a frame at 8 turns a requested 12 into 8, while a
    // requested 5 stays 5.
    const auto* info = getFrame(frame);
    if (!info) return;
    const FCRect& r = info->getRect();
    picture_.blend(target, x, y, r.getLeft(), r.getTop(), info->getWidth(), info->getHeight(),
                   std::min(level, info->getLevel()), colorKey_);
}

const FCAnimationSpritePatternInformation* FCAnimationSpritePatternSurface::getFrame(int frame) const {
    if (frame < 0 || frame >= getFrameCount()) return nullptr;
    return &frames_[static_cast<std::size_t>(frame)];
}

FCAnimationSpritePatternInformation* FCAnimationSpritePatternSurface::frameAt(int frame) {
    if (frame < 0 || frame >= getFrameCount()) return nullptr;
    return &frames_[static_cast<std::size_t>(frame)];
}
