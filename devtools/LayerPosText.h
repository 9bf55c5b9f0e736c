// The position text of a layer (or of the background's clip) that the
// layer property dialog shows: " x,y (wxh)", each number coloured where it
// reaches past (0xFF0000) or just to (0xF080F0) the edge of the bounds.
#pragma once

#include "foundation/FCRect.h"
#include "foundation/FCString.h"

FCString layerPosText(const FCRect& rect, const FCRect& bounds);
