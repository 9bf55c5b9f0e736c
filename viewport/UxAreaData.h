// UxAreaData: the rectangle track of an overlay: which part of its picture
// (the source) is shown where (the destination, in local coordinates: the
// screen minus the origin), and how both move between a start and an end
// rectangle over a duration. It draws the picture into a 32-bit target,
// scaled through a work surface when source and destination sizes differ,
// and tells which screen areas its changes touched.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/FCRect.h"
#include "viewport/UxCalcData.h"

class FCRectSet;
class FCVSurface;
class FCVSurface24;

class UxAreaData : public UxCalcData {
public:
    UxAreaData() = default;
    UxAreaData(const UxAreaData&) = default;
    UxAreaData& operator=(const UxAreaData&) = default;

    // origin = (originX, originY); source (srcX, srcY, w × h); destination
    // (dstX, dstY) with dstW × dstH, a width or height of 0 or less taking
    // the source's; both pairs, the previous destination and the last-drawn
    // rectangles emptied; duration, type and the flag word 0.
    void setRects(int originX, int originY, int srcX, int srcY, int w, int h, int dstX, int dstY, int dstW,
                  int dstH);
    // The source and destination rectangles move from their start to their
    // end over the duration; a null start or end is the current rectangle,
    // a pair without either is no motion. Screen rectangles are taken to
    // local coordinates unless local is set.
    void setAnimation(int duration, const FCRect* srcStart, const FCRect* srcEnd, const FCRect* dstStart,
                      const FCRect* dstEnd, bool local, int type);
    // Moves the destination (and its pair) so that its top-left is (x, y);
    // the moved-from rectangle keeps where it was.
    void moveTo(int x, int y);
    // The rectangles at t of the motion.
    void calc(std::uint32_t t, int type) override;

    bool hasSrcAnimation() const;
    bool hasDstAnimation() const;
    bool hasChanged() const;

    // Draws the full-colour picture's source into its destination at the
    // screen position (x, y) of the local origin, cut to clip (screen; null:
    // all of the destination), at the level, through an 8-bit mask read at
    // the target position when one is given. A scaled picture is kept in
    // the work surface. True when something was drawn.
    bool draw24(const FCVSurface24& picture, FCVSurface24& target, const FCRect* clip, int level, int x, int y,
                std::unique_ptr<FCVSurface24>& work, const FCVSurface* mask);
    // The same for an 8-bit picture (its own palette, no colour key).
    bool draw8(const FCVSurface& picture, FCVSurface24& target, const FCRect* clip, int level, int x, int y,
               std::unique_ptr<FCVSurface24>& work, const FCVSurface* mask);

    // The previous and moved-from destinations (when not empty) and the
    // current one, moved by (x, y), into the set or united into rect.
    void addDirty(FCRectSet& set, int x, int y) const;
    void uniteDirty(FCRect& rect, int x, int y) const;
    // Forgets the previous and moved-from destinations.
    void clearTrail();

    const FCRect& getSource() const { return source_; }
    const FCRect& getDestination() const { return destination_; }
    const FCPoint& getOrigin() const { return origin_; }
    int getFlags() const { return flags_; }
    void setFlags(int flags) { flags_ = flags; }

private:
    // The clip in local coordinates cut to the destination; false when
    // nothing is left.
    bool localClip(const FCRect* clip, int x, int y, FCRect& out) const;
    // Makes the scaled picture in the work surface when needed; its origin
    // in local coordinates.
    void prepareScaled(const FCVSurface24& picture, std::unique_ptr<FCVSurface24>& work, FCPoint& at);
    void recordDrawn();

    FCRect source_;
    FCRect destination_;
    FCRect previousDestination_;
    FCRect movedFrom_;
    FCRect lastSource_;
    FCRect lastDestination_;
    FCPoint origin_;
    FCRect srcStart_;
    FCRect srcEnd_;
    FCRect dstStart_;
    FCRect dstEnd_;
    int flags_ = 0;
};
