// EdCgGeometry: the sizes and places of the picture's clip rectangle that
// the position editor's resizes and moves compute: the new size of each
// resize type in the screen's aspect, the rectangle kept over a pinned
// point, and a rectangle shifted (and cut) into the picture.
#pragma once

#include "foundation/FCRect.h"

class PinPoint;

class EdCgGeometry {
public:
    // The largest side a search for the next size reaches.
    static constexpr int kMostSide = 65536;
    // The smallest side of a power-of-two size or a step.
    static constexpr int kLeastSide = 32;

    // screenW x screenH the screen, pictureW x pictureH the picture.
    EdCgGeometry(int screenW, int screenH, int pictureW, int pictureH)
        : screenW_(screenW), screenH_(screenH), pictureW_(pictureW), pictureH_(pictureH) {}

    // The new size of the clip for a resize type (-1 to 7) from the clip
    // size cw x ch: screenSteps the flag 0x80 of types 1 and 2, amount the
    // step of types 3 and 4. False (nothing to change) for another type,
    // a step of 0, or a screen or clip without size.
    bool newSize(int type, int amount, bool screenSteps, int cw, int ch, int& width, int& height) const;
    // The new clip's top-left: with a pin (set to the cross first when it
    // is not pinned, with the picture point under it) the pinned picture
    // point stays under the cross; without one the clip keeps its corner.
    void place(const FCRect& clip, int width, int height, PinPoint* pin, int crossX, int crossY, int& left,
               int& top) const;
    // The rectangle shifted so that its right and bottom, then its left and
    // top lie inside the picture.
    void shiftInside(FCRect& rect) const;
    // shiftInside, then a rectangle still larger than the picture cut to
    // its width, then its height, and shifted again.
    void fitInside(FCRect& rect) const;

private:
    // A width and the height of the screen's aspect, or the reverse.
    void byWidth(long long w, int& width, int& height) const;
    void byHeight(long long h, int& width, int& height) const;
    int nextPowerUp(int cw) const;
    int nextPowerDown(int cw) const;
    int nextScreenStepUp(int cw) const;
    int nextScreenStepDown(int cw) const;

    int screenW_;
    int screenH_;
    int pictureW_;
    int pictureH_;
};
