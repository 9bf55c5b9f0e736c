// BacklogBlockDraw: one block of a layout backlog page, as the backlog
// screen fills it and the print manager's block renderer draws into it:
// the block's layout, its voice item, and the entry it shows.
//
// A block's index is the entry's position counted from the oldest entry
// (0), not a ring slot: it is turned into a slot only at the ring, so the
// scroll limits and the screen's scroll bar stay right after the ring has
// wrapped.
//
// The item count is the number of history entries the block renderer
// counted at its last full redraw; the renderer and the backlog screens
// read it on the scenario thread.
#pragma once

#include <cstdint>

#include "foundation/FCRect.h"
#include "foundation/FCString.h"

class FCLayerSelectItem;

// A block's layout: its layer (kNoLayer: none), its position, the name and
// message rectangles relative to it and the select-item id of its voice
// mark on the layer. A layout file also gives the block's whole area, the
// area of its voice mark, the layer of that item (kNoLayer: the backlog's
// select layer) and the item's name.
struct BacklogBlock {
    static constexpr int kNoLayer = -2;
    int layer = kNoLayer;
    int x = 0;
    int y = 0;
    FCRect nameRect;
    FCRect messageRect;
    int markId = -1;
    FCRect area;
    FCRect markArea;
    int itemLayer = kNoLayer;
    FCString itemName;
};

struct BacklogBlockDraw {
    // vid of a block that was never filled.
    static constexpr int kNeverFilled = -9;
    // flags: the contents were moved in by a scroll and need no redraw.
    static constexpr std::uint32_t kMovedIn = 0x1;

    const BacklogBlock* block = nullptr;
    FCLayerSelectItem* item = nullptr;
    int cid = -1;
    int vid = kNeverFilled;
    // The entry's position from the oldest (0).
    int index = -1;
    std::uint32_t flags = 0;

    // A block whose layout is set and that was filled.
    bool isFilled() const { return block != nullptr && vid != kNeverFilled; }

    // The scroll the renderer may take from the blocks' place: a positive
    // one only when the last block was filled, cut back so that the first
    // block's entry stays in 0 .. item count - 1; a negative one 0 when the
    // first block shows the oldest entry.
    static int limitScroll(const BacklogBlockDraw* blocks, int blockCount, int scroll);

    // The item count: set on a full redraw, an index tested against it,
    // read.
    static void setItemCount(int count);
    static bool isValidItem(int index);
    static int itemCount();
};
