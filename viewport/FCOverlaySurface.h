// FCOverlaySurface: a picture drawn with a layer, just below it (order
// below 0) or just above it (order above 0). It owns its picture, 8-bit or
// full colour, an area track that says which part of the picture is shown
// where relative to the layer's screen origin, and a level track holding
// its own level.
#pragma once

#include <memory>

#include "foundation/FCRect.h"
#include "platform/kernel/Types.h"
#include "viewport/UxAreaData.h"
#include "viewport/UxIntData.h"

class FCRectSet;
class FCVSurface;
class FCVSurface24;

class FCOverlaySurface {
public:
    // Flags: bits 0-3 the kind of picture, shown, own level.
    static constexpr int kKindMask = 0xF;
    static constexpr int kKind8 = 0;
    static constexpr int kKind24 = 1;
    static constexpr int kShown = 0x80;
    static constexpr int kOwnLevel = 0x8000;

    // Id −1, order 0, no picture, level 16.
    FCOverlaySurface();
    virtual ~FCOverlaySurface();

    FCOverlaySurface(const FCOverlaySurface&) = delete;
    FCOverlaySurface& operator=(const FCOverlaySurface&) = delete;

    // A full copy: the picture of the same kind, the area, the level track
    // and the flags, under the id and order given. Null when the picture
    // cannot be copied.
    std::unique_ptr<FCOverlaySurface> copy(int id, int order) const;

    // Draws the picture into dest (viewport coordinates) with (x, y) the
    // layer's screen origin, cut to clip, at the level (its own with
    // kOwnLevel or when level is below 0), through the mask when given.
    // With a dirty set, the changed areas go into it and the area's trail is
    // forgotten. False without a picture or while hidden.
    bool draw(FCVSurface24& dest, int x, int y, int level, const FCRect* clip, FCRectSet* dirty,
              const FCVSurface* mask, const FCVSurface* proxy);

    // Takes the picture (the other kind goes); the kind bits follow.
    void setPicture(std::unique_ptr<FCVSurface> picture);
    void setPicture(std::unique_ptr<FCVSurface24> picture);
    FCVSurface* picture8() const { return picture8_.get(); }
    FCVSurface24* picture24() const { return picture24_.get(); }
    bool hasPicture() const { return picture8_ != nullptr || picture24_ != nullptr; }
    // The picture's size; an 8-bit height as its absolute value.
    int pictureWidth() const;
    int pictureHeight() const;

    int getId() const { return id_; }
    void setId(int id) { id_ = id; }
    int getOrder() const { return order_; }
    void setOrder(int order) { order_ = order; }
    int getFlags() const { return flags_; }
    void setFlags(int flags) { flags_ = flags; }
    bool isShown() const { return (flags_ & kShown) != 0; }
    UxAreaData& getArea() { return area_; }
    const UxAreaData& getArea() const { return area_; }
    UxIntData& getLevel() { return level_; }

    // The area's motion on the tick clock: a motion just set starts at the
    // first advance that follows; the advance that reaches its duration
    // puts it at its end rectangles and ends it.
    void armMotion() { motion_ = Motion::kArmed; }
    // Ends the motion where it is: the area keeps its rectangles of now.
    void stopMotion() { motion_ = Motion::kNone; }
    bool isMotionRunning() const { return motion_ != Motion::kNone; }
    // Moves the area to now of its motion; true when its source or its
    // destination changed, with the screen area it touched (the old and new
    // destinations moved by the layer's origin x, y) united into changed.
    bool advanceMotion(pf::DWORD now, int x, int y, FCRect& changed);

    // The sort order of the overlay list: by order.
    bool operator>(const FCOverlaySurface& other) const { return order_ > other.order_; }
    bool operator==(const FCOverlaySurface& other) const { return this == &other; }

private:
    int id_ = -1;
    int order_ = 0;
    std::unique_ptr<FCVSurface> picture8_;
    std::unique_ptr<FCVSurface24> picture24_;
    // The picture scaled to the destination, made by the area's drawing.
    std::unique_ptr<FCVSurface24> cache_;
    UxAreaData area_;
    UxIntData level_;
    int flags_ = 0;
    enum class Motion { kNone, kArmed, kRunning };
    Motion motion_ = Motion::kNone;
    pf::DWORD motionStart_ = 0;
};
