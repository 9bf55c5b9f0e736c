// BacklogLineScroller: the scrolled lines of a layout backlog ("type" 0).
// The screen's loop turns the player's input into scroll commands of the
// scheduler's backlog effect; once a frame, on the render thread and under
// the viewport lock, frame acts on them: a jump to a scroll bar value, a
// step that eases out, or a continuous scroll, redrawing the page, the
// voice buttons and the scroll bar after every move.
//
// The scroll offset counts entries from the newest (0: the newest at the
// bottom). The drawing offset is the offset handed to the print, which
// the print moves to the next page's first entry, or which snaps to the
// largest offset when the history ends before the page is full.
//
// Threads: everything here is shared with the screen's loop, which reads
// and changes it only under the viewport lock.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "message/PelorinPrintManager.h"
#include "platform/kernel/Types.h"

class FCLSIConditionPanel;
class FCLSIVScrollBar;
class PelorinSelectView;
class PelorinSystem;
class TmAsyncPrintHistory;
class UxLayerSurface;
class scobjLayerViewport;
class scobjPrintArea;

struct BacklogLineScroller {
    int scrollOffset = 0;
    int drawOffset = 0;
    PelorinPrintManager* printer = nullptr;
    UxLayerSurface* surface = nullptr;
    bool blend = false;
    int layer = -1;
    std::vector<int> voices;
    std::vector<int> characters;
    int rows = 0;
    // The number of history entries minus one.
    int largestOffset = 0;
    scobjPrintArea* message = nullptr;
    scobjPrintArea* name = nullptr;
    const PelorinPrintManager::HistorySections* sections = nullptr;
    // May be null: a history that fits on one page has no scroll bar.
    FCLSIVScrollBar* bar = nullptr;
    PelorinSelectView* view = nullptr;
    std::vector<std::unique_ptr<FCLSIConditionPanel>>* buttons = nullptr;
    PelorinSystem* system = nullptr;

    // The page at the drawing offset printed into the text layer (cleared
    // first); the print's result (1 a full page).
    int print();
    // print from the scroll offset, then the voice buttons and the knob.
    void redraw();
    // The scroll offset moved by n lines (negative: towards older
    // entries) within its bounds; true when it moved.
    bool move(int n);

    // The effect's frame procedure; data is the scroller.
    static void frame(TmAsyncPrintHistory* effect, scobjLayerViewport* view, pf::DWORD now, std::intptr_t data);
};
