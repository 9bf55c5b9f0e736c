// PrintLinkBlock: a clickable word of the message being shown: its link
// type, id and target, and the region of the message area it covers, in
// the coordinates of the message area's layer. A word over several lines
// has rect1 as its bounding box, rect2 the part of rect1 before its start
// and rect3 the part after its end.
#pragma once

#include "foundation/FCRect.h"
#include "foundation/FCString.h"

class PrintLinkBlock {
public:
    PrintLinkBlock() = default;
    virtual ~PrintLinkBlock() = default;
    PrintLinkBlock(const PrintLinkBlock&) = delete;
    PrintLinkBlock& operator=(const PrintLinkBlock&) = delete;
    // Blocks are told apart by identity.
    bool operator==(const PrintLinkBlock& other) const { return this == &other; }

    // Inside rect1 and neither inside rect2 nor rect3 (left and top
    // inclusive, right and bottom exclusive).
    bool contains(int x, int y) const;
    // A rectangle from a corner and a size, normalised.
    static FCRect rectOf(int x, int y, int width, int height);

    int type = 255;
    int id = 0;
    FCString target;
    FCRect rect1;
    FCRect rect2;
    FCRect rect3;
};
