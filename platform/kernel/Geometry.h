// Points and rectangles in the Windows shape: signed 32-bit fields, right and
// bottom exclusive. Plain in-memory records; streams write them field by field.
#pragma once

#include "platform/kernel/Types.h"

namespace platform {

struct POINT {
    LONG x;
    LONG y;
};

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

struct SIZE {
    LONG cx;
    LONG cy;
};

}  // namespace platform
