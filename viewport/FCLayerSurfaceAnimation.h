// The timed animations of a layer: FCLayerSurface::DeltaDecodeSurface, a
// delta animation played into a full-colour frame, and
// FCLayerSurface::AnimationHolder, the record under which the layer keeps a
// delta animation or a sprite of the global sprite manager by id. Frames
// and sprites come through the hooks of LayerAnimationSources.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/FCRect.h"
#include "surface/FCVSurface24.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/LayerAnimationSources.h"

class FCRectSet;

class FCLayerSurface::DeltaDecodeSurface {
public:
    // Flags.
    static constexpr int kUpsideDown = 0x1;
    static constexpr int kLeftRight = 0x2;
    static constexpr int kShown = 0x80;
    // A late animation that owes this many frames or more decodes one.
    static constexpr pf::DWORD kSkipAhead = 10;

    // At (0, 0), level 16, 50 ms a frame, hidden, no frame, not started.
    DeltaDecodeSurface();
    virtual ~DeltaDecodeSurface();

    DeltaDecodeSurface(const DeltaDecodeSurface&) = delete;
    DeltaDecodeSurface& operator=(const DeltaDecodeSurface&) = delete;

    // Reads the whole animation through a frame source and makes the frame
    // at its size (with an alpha plane filled with 0 when it carries alpha);
    // a wait of 0 or −1 takes the animation's own, and a wait below 1 is 1.
    // False when there is no frame source or it cannot load the file.
    bool load(const char* fileName, int x, int y, int level, int wait);
    // The first call starts the clock at now and decodes the first frame.
    // Later calls decode the frames due since the base time, whole waits
    // (1 when ten or more are due), stopping at the end, and move the base
    // time on by the waits counted. True when a frame was decoded.
    bool advance(pf::DWORD now);
    // (sx + x, sy + y, frame width, frame height).
    void getRect(FCRect& rect, int sx, int sy) const;
    // The same while there is a frame; false otherwise.
    bool getFrameRect(FCRect& rect, int sx, int sy) const;
    // The frame clipped to clip at the level (−1: its own): copied through
    // its alpha at 16, blended below; flipped as the flags say. Nothing
    // without a frame, hidden or at level 0.
    void draw(const FCRect& clip, FCVSurface24& dest, int sx, int sy, int level);

    bool hasStarted() const { return baseTime_ != 0; }
    bool hasFrame() const { return hasFrame_ != 0; }
    int getLevel() const { return level_; }
    void setLevel(int level) { level_ = level; }
    int getFlags() const { return flags_; }
    void setFlags(int flags) { flags_ = flags; }
    // flag set or cleared.
    void setFlag(int flag, bool on);
    int getWait() const { return wait_; }
    pf::DWORD getBaseTime() const { return baseTime_; }
    int getX() const { return x_; }
    int getY() const { return y_; }
    const FCVSurface24& getFrame() const { return frame_; }

private:
    int decodeNext();

    std::unique_ptr<LayerFrameSource> source_;
    FCVSurface24 frame_{false};
    int x_ = 0;
    int y_ = 0;
    int level_ = kOpaqueLevel;
    int wait_ = 50;
    int flags_ = 0;
    int hasFrame_ = 0;
    pf::DWORD baseTime_ = 0;
};

// One animation of a layer: a delta-decode surface (owned) or a sprite of
// the sprite manager (given back when the holder goes). Every operation
// goes to the one it holds.
class FCLayerSurface::AnimationHolder {
public:
    // Bit of the flags: the holder keeps a delta-decode surface.
    static constexpr std::uint32_t kDelta = 0x1;

    explicit AnimationHolder(std::unique_ptr<DeltaDecodeSurface> delta);
    // The sprite goes back to manager when the holder goes.
    AnimationHolder(LayerSprite* sprite, LayerSpriteManager* manager);
    ~AnimationHolder();

    AnimationHolder(const AnimationHolder&) = delete;
    AnimationHolder& operator=(const AnimationHolder&) = delete;

    std::uint32_t getFlags() const { return flags_; }
    DeltaDecodeSurface* getDelta() const { return delta_.get(); }
    LayerSprite* getSprite() const { return sprite_; }

    bool advance(pf::DWORD now);
    // The delta animation has decoded its last frame; the sprite its end
    // bit.
    bool hasEnded() const;
    // A delta animation that has not been advanced yet has no frame so far.
    bool isWaitingToStart() const;
    bool getFrameRect(FCRect& rect, int sx, int sy) const;
    // Unites the whole rectangle the animation can cover into rect.
    void uniteRect(FCRect& rect, int sx, int sy) const;
    void invalidate(FCRectSet& dirty, int sx, int sy) const;
    void draw(const FCRect& clip, FCVSurface24& dest, int sx, int sy, int level);
    void setLevel(int level);
    void show(bool on);

private:
    std::uint32_t flags_ = 0;
    std::unique_ptr<DeltaDecodeSurface> delta_;
    LayerSprite* sprite_ = nullptr;
    LayerSpriteManager* manager_ = nullptr;
};
