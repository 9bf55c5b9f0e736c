// RsMove: the parameters of an AsyncMove2, filled by the caller: the layer,
// the ticks between jumps, whether every jump goes to (0, 0), the area the
// layer's position stays in (right and bottom exclusive), the smallest and
// largest offset of a jump in x and in y, and extra values that the effect
// keeps a copy of without using them.
#pragma once

#include "foundation/FCNList.h"
#include "foundation/FCRange.h"
#include "foundation/FCRect.h"

struct RsMove {
    int layer = -1;
    int interval = 1;
    int toOrigin = 0;
    FCRect bounds;
    FCRange<int> rangeX;
    FCRange<int> rangeY;
    FCNList<int> values;
};
