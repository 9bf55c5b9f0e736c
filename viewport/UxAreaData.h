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
    // The destination becomes (x, y, w × h), a width or height of −1 taking
    // the source's; screen coordinates are taken to local ones unless local
    // is set.
    void setDestination(int x, int y, int w, int h, bool local);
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
    // the target position when one is given. An alpha source is an 8-bit
    // plane in the picture's coordinates whose bytes (0..255) give each
    // picture pixel's opacity in place of the picture's own alpha plane;
    // where it does not reach nothing is drawn. A scaled picture is kept in
    // the work surface. True when something was drawn.
    bool draw24(const FCVSurface24& picture, FCVSurface24& target, const FCRect* clip, int level, int x, int y,
                std::unique_ptr<FCVSurface24>& work, const FCVSurface* mask, const FCVSurface* alphaSource);
    // The same for an 8-bit picture (its own palette, no colour key).
    bool draw8(const FCVSurface& picture, FCVSurface24& target, const FCRect* clip, int level, int x, int y,
               std::unique_ptr<FCVSurface24>& work, const FCVSurface* mask, const FCVSurface* alphaSource);

    // Coordinate mappings; each changes rect in place and tells whether the
    // result can be used.
    // out = in, minus the origin unless local; always usable.
    bool toLocal(const FCRect& in, FCRect& out, bool local) const;
    // Local to screen, cut to the destination first with clip (false when
    // nothing is left).
    bool toScreen(FCRect& rect, bool clip) const;
    // Screen to local, cut to the destination with clip (false when nothing
    // is left).
    bool fromScreen(FCRect& rect, bool clip) const;
    // Picture to local: cut to the source with clip; false when empty. With
    // source and destination of one size the rectangle moves along, else it
    // becomes the whole destination.
    bool srcToDst(FCRect& rect, bool clip) const;
    // Local to picture, the reverse of srcToDst.
    bool dstToSrc(FCRect& rect, bool clip) const;
    bool srcToScreen(FCRect& rect, bool clip) const;
    bool screenToSrc(FCRect& rect, bool clip) const;

    // Copies the rect of the full-colour picture onto the target at
    // (x + rect left, y + rect top), opaquely, and the alpha plane with it
    // when both have one enabled. False when rect is empty.
    static bool copyBlock(FCVSurface24& target, const FCVSurface24& picture, const FCRect& rect, int x, int y);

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
    // draw24 without an alpha source.
    bool drawPicture(const FCVSurface24& picture, FCVSurface24& target, const FCRect* clip, int level, int x,
                     int y, std::unique_ptr<FCVSurface24>& work, const FCVSurface* mask);
    // Maps rect from one rectangle of the track to the other (see srcToDst).
    static bool mapBetween(FCRect& rect, bool clip, const FCRect& from, const FCRect& to);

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
