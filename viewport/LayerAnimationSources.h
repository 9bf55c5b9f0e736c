// LayerAnimationSources: where the timed animations of a layer take their
// frames from without including animation/: the frame source of a delta
// animation (LayerFrameSource) and the sprites of the global sprite manager
// (LayerSprite, LayerSpriteManager). animation/AnimationStartup installs
// both at start-up through ViewportServices; where nothing is installed no
// delta animation loads and no sprite is handed out, so a layer adds no
// animation.
#pragma once

#include <cstdint>

#include "platform/kernel/Types.h"

class FCRect;
class FCRectSet;
class FCVSurface24;

// The pages of one delta animation, decoded one after another into a
// full-colour frame.
class LayerFrameSource {
public:
    virtual ~LayerFrameSource() = default;

    // Reads the whole animation; false when it cannot be played.
    virtual bool load(const char* fileName) = 0;
    // What load read: the frame size, the animation's own wait per frame in
    // milliseconds and whether its frames carry alpha.
    virtual int getWidth() const = 0;
    virtual int getHeight() const = 0;
    virtual int getDefaultWait() const = 0;
    virtual bool hasAlpha() const = 0;
    // Decodes the next page into the frame; 0 once the animation has ended.
    virtual int decodeNext(FCVSurface24& frame) = 0;
};

// A sprite as a layer drives it. Positions are relative to the origin the
// caller passes (the layer's screen origin).
class LayerSprite {
public:
    static constexpr int kFlipUpsideDown = 0x1;
    static constexpr int kFlipLeftRight = 0x2;

    virtual ~LayerSprite() = default;

    // Checks the flags and loads the file with the two values; 0 when the
    // sprite can be played.
    virtual int load(std::uint32_t flags, const char* fileName, int e, int f) = 0;
    virtual void setFlip(int flip) = 0;
    virtual void setPosition(int x, int y) = 0;
    virtual void setLevel(int level) = 0;
    // Milliseconds between steps.
    virtual void setInterval(int interval) = 0;
    // Entry index gets the name and the value; selecting an entry clears
    // the end bit.
    virtual void setEntry(int index, const char* name, int value) = 0;
    virtual void selectEntry(int index) = 0;
    virtual void setParams(int a, int b, int c) = 0;
    virtual void setShown(bool shown) = 0;
    // Steps when due (now at or past the last step plus the interval); true
    // when it stepped.
    virtual bool advance(pf::DWORD now) = 0;
    virtual bool hasEnded() const = 0;
    // The current frame's rectangle at the origin; false without a frame.
    virtual bool getFrameRect(FCRect& rect, int originX, int originY) const = 0;
    // Unites every rectangle the sprite can cover into rect.
    virtual void uniteRect(FCRect& rect, int originX, int originY) const = 0;
    // Adds those rectangles to the dirty set.
    virtual void invalidate(FCRectSet& dirty, int originX, int originY) const = 0;
    // Draws the current frame clipped to clip at the level (−1: its own).
    virtual void draw(const FCRect& clip, FCVSurface24& dest, int originX, int originY, int level) = 0;
};

// The one global sprite manager: it hands sprites out and takes them back.
class LayerSpriteManager {
public:
    virtual ~LayerSpriteManager() = default;

    // A new sprite, or null when none can be had.
    virtual LayerSprite* acquire() = 0;
    // Takes back a sprite that acquire handed out.
    virtual void release(LayerSprite* sprite) = 0;
    // The entry name a sprite takes when the caller names none.
    virtual const char* defaultName() const = 0;
};
