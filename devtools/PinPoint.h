// PinPoint: the anchor of a picture resize, the screen point of the guide
// cross and the point of the picture under it, which resizes keep there.
#pragma once

class PinPoint {
public:
    // x and y of a point that is not pinned.
    static constexpr int kNotPinned = -12345;

    bool isPinned() const { return x != kNotPinned && y != kNotPinned; }
    void clear() { *this = PinPoint(); }

    int x = kNotPinned;
    int y = kNotPinned;
    // In picture pixels, kept in double precision so that repeated resizes
    // do not drift.
    double picX = 0;
    double picY = 0;
};
