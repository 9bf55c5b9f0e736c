/*
 * Hit-tests a link's region as a box minus two cut-outs, and builds rectangles from corner and
 * size.
 */
#include "message/PrintLinkBlock.h"

bool PrintLinkBlock::contains(int x, int y) const {
    return rect1.containsPoint(x, y) && !rect2.containsPoint(x, y) && !rect3.containsPoint(x, y);
}

FCRect PrintLinkBlock::rectOf(int x, int y, int width, int height) {
    FCRect rect(x, y, x + width, y + height);
    rect.normalize();
    return rect;
}
