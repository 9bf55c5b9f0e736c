/*
 * Scrolls a page of message history under the scheduler's control. Once a frame, frame takes the
 * effect's pending command, turns it into a mode and runs that mode: a jump sets scrollOffset
 * itself, while a step and a continuous scroll go through move. Both ways lead to redraw, which
 * copies scrollOffset to drawOffset, prints, and then passes the printed rows to the voice buttons
 * and the resulting offset to the bar. The print has to come first, because the buttons and the
 * bar show what it left behind.
 */
#include "screens/BacklogLineScroller.h"

#include <algorithm>
#include <cstdlib>

#include "effects/TmAsyncPrintHistory.h"
#include "host/scobjLayerViewport.h"
#include "screens/PelorinSelectView.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "widgets/FCLSIConditionPanel.h"
#include "widgets/FCLSIVScrollBar.h"

namespace {

// The states of the scroll: idle, a jump, a step, continuous.
constexpr int kScrollIdle = 0;
constexpr int kScrollJump = 1;
constexpr int kScrollStep = 2;
constexpr int kScrollContinuous = 3;
// A step moves a quarter of what remains, and one line more.
constexpr int kStepEaseDivisor = 4;

}  // namespace

int BacklogLineScroller::print() {
    // The result is -1 and not 0, so that redraw does not take a missing part for a history that
    // ended early.
    if (surface == nullptr || printer == nullptr || message == nullptr || name == nullptr || rows <= 0) return -1;
    surface->fill(0, nullptr, nullptr);
    // Rows the print does not fill stay at -1 instead of keeping the entries of the page before.
    std::fill(voices.begin(), voices.end(), -1);
    std::fill(characters.begin(), characters.end(), -1);
    return printer->printHistory(*surface, drawOffset, voices.data(), characters.data(), rows, blend, *message, *name,
                                 sections);
}

void BacklogLineScroller::redraw() {
    drawOffset = scrollOffset;
    // A history that ends before the page is full shows its oldest page.
    if (print() == 0) drawOffset = largestOffset;
    if (view != nullptr && buttons != nullptr)
        view->updateBacklogVoiceButtons(rows, *buttons, characters.data(), voices.data());
    // The bar runs against the offset: with largestOffset 20, drawOffset 0 gives the value 20 and
    // drawOffset 20 gives 0.
    if (bar != nullptr) bar->setValue(std::max(largestOffset - drawOffset, 0), true);
}

bool BacklogLineScroller::move(int n) {
    // A positive n goes towards newer entries: from offset 5, n = 2 gives 3 and n = -2 gives 7.
    int target = scrollOffset - n;
    if (n < 0) {
        // Towards older entries only while the page does not already end
        // with the oldest one.
        if (drawOffset >= largestOffset) return false;
        target = std::min(target, largestOffset);
    }
    target = std::max(target, 0);
    // At a bound nothing is redrawn, and the false result makes frame end the scroll.
    if (target == scrollOffset) return false;
    scrollOffset = target;
    redraw();
    return true;
}

void BacklogLineScroller::frame(TmAsyncPrintHistory* effect, scobjLayerViewport* view, pf::DWORD now,
                                std::intptr_t data) {
    auto& s = *reinterpret_cast<BacklogLineScroller*>(data);
    const int command = effect->command();
    const int value = effect->value();
    const int before = effect->mode();
    int jumpTo = 0;
    switch (command) {
    case TmAsyncPrintHistory::kJump:
        effect->setMode(kScrollJump);
        jumpTo = value;
        break;
    case TmAsyncPrintHistory::kScrollBy:
        if (effect->isReverse()) {
            effect->setMode(kScrollIdle);
        } else {
            effect->setMode(kScrollStep);
            effect->setAmount(value);
        }
        break;
    case TmAsyncPrintHistory::kContinuous:
        effect->setMode(kScrollContinuous);
        effect->setAmount(value);
        effect->setStartScrollTime(now);
        break;
    case TmAsyncPrintHistory::kAccelerate:
        effect->setScrollUnitTime(now);
        break;
    case TmAsyncPrintHistory::kStop:
        effect->setMode(kScrollIdle);
        break;
    default:
        break;
    }
    // The command is used up here, or the next frame would run it again; from now on the mode
    // carries the scroll.
    if (command != 0) effect->initCommand();
    if (before == kScrollContinuous && effect->mode() != kScrollContinuous) effect->initScrollUnit();

    bool moved = false;
    switch (effect->mode()) {
    case kScrollJump: {
        int top = 0;
        if (s.bar != nullptr) top = s.bar->getTrack().positionToValue(s.bar->getTrack().getHighLimit());
        // Turns the bar's value back into an offset: with top 20, a jump to 15 gives offset 5.
        s.scrollOffset = std::clamp(top - jumpTo, 0, s.largestOffset);
        s.redraw();
        moved = true;
        effect->setMode(kScrollIdle);
        break;
    }
    case kScrollStep: {
        const int amount = effect->amount();
        // An amount of 10 moves 3, 2, 2, 1, 1 and 1 lines over six frames; the added line keeps
        // small remainders moving.
        const int n = (std::abs(amount) / kStepEaseDivisor + 1) * (amount < 0 ? -1 : 1);
        moved = s.move(n);
        const int left = amount - n;
        effect->setAmount(left);
        if (!moved || left == 0 || (left < 0) != (amount < 0)) effect->setMode(kScrollIdle);
        break;
    }
    case kScrollContinuous: {
        const int n = effect->getScrollUnit(now);
        // No line is due in this frame, but the scroll goes on.
        if (n == 0) break;
        moved = s.move(n);
        // The reset after the command switch has already run in this frame, so a scroll stopped by
        // a bound resets its unit here.
        if (!moved) {
            effect->setMode(kScrollIdle);
            effect->initScrollUnit();
        }
        break;
    }
    default:
        break;
    }
    if (moved && view != nullptr && view->getViewport() != nullptr) view->getViewport()->updateLayer(s.layer, 0);
}
