// FCAnimationSpritePatternSurface: an 8-bit pattern picture shared by
// sprites, cut into frames; FCAnimationSpritePatternInformation is one
// frame (its rectangle in the picture and its blend level).
#pragma once

#include <vector>

#include "foundation/FCRect.h"
#include "surface/FCVSurface.h"

class FCVSurface24;

class FCAnimationSpritePatternInformation {
public:
    static constexpr int kOpaque = 16;

    virtual ~FCAnimationSpritePatternInformation() = default;

    const FCRect& getRect() const { return rect_; }
    void setRect(const FCRect& rect) { rect_ = rect; }
    int getWidth() const { return rect_.getWidth(); }
    int getHeight() const { return rect_.getHeight(); }
    int getLevel() const { return level_; }
    void setLevel(int level) { level_ = level; }

private:
    FCRect rect_;
    int level_ = kOpaque;
};

class FCAnimationSpritePatternSurface {
public:
    FCAnimationSpritePatternSurface() = default;
    virtual ~FCAnimationSpritePatternSurface() = default;

    FCAnimationSpritePatternSurface(const FCAnimationSpritePatternSurface&) = delete;
    FCAnimationSpritePatternSurface& operator=(const FCAnimationSpritePatternSurface&) = delete;

    // Replaces the frames with count empty, opaque ones;
    // NotEnoughMemoryException when they cannot be had.
    void createPatternArray(int count);
    // The transparent palette index; −1 takes the picture's top-left index.
    void setColorKey(int key);
    void setLevelAll(int level);
    // The frame's rectangle (x, y, x + w, y + h), normalised, and level;
    // frames outside 0..count−1 are ignored.
    void setInfo(int frame, int x, int y, int w, int h, int level);
    void setInfo(int frame, const FCRect& rect, int level);
    void setInfoRect(int frame, const FCRect& rect);
    void setInfoLevel(int frame, int level);
    // Columns × rows frames of equal size, rows top to bottom, columns left
    // to right, every one opaque.
    void cutGrid(int columns, int rows);
    // The picture from the file (or a copy of the given one), the colour
    // key, and columns × rows grid frames.
    void loadGrid(const char* fileName, int columns, int rows, int key);
    void loadGrid(const FCVSurface& picture, int columns, int rows, int key);
    // The picture, the colour key and count empty frames for setInfo.
    void loadList(const char* fileName, int count, int key);
    void loadList(const FCVSurface& picture, int count, int key);

    // Draws the frame at (x, y) skipping the colour key; nothing for an
    // invalid frame.
    void bltFrame(FCVSurface& target, int x, int y, int frame) const;
    // Blends the frame at the smaller of level and the frame's own level.
    void blendFrame(FCVSurface24& target, int x, int y, int frame, int level) const;

    int getFrameCount() const { return static_cast<int>(frames_.size()); }
    // The frame, or null for an invalid one.
    const FCAnimationSpritePatternInformation* getFrame(int frame) const;
    int getColorKey() const { return colorKey_; }
    FCVSurface& getPicture() { return picture_; }
    const FCVSurface& getPicture() const { return picture_; }

private:
    FCAnimationSpritePatternInformation* frameAt(int frame);

    int colorKey_ = 0;
    FCVSurface picture_;
    std::vector<FCAnimationSpritePatternInformation> frames_;
};
