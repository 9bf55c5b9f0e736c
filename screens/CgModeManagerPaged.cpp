// The paged gallery: the opened entry's pictures fill the screen and
// fixed icons with buttons sit around them. Buttons and keys step through
// items and CG lists, two counters show position and count, two buttons
// switch a large CG between fitted and actual size, a small navigator shows
// where the visible part of a large CG lies. A large CG scrolls under a
// drag, a swipe steps, and V asks the game window to show the CG at actual
// size in a window of its own.
#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCLock.h"
#include "host/FCScenario.h"
#include "host/scobjLayerViewport.h"
#include "screens/CgModeInfo.h"
#include "screens/CgModeManager.h"
#include "screens/CgModeRunCloser.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "widgets/FCLSIConditionPanel.h"
#include "widgets/FCLSIPanel2.h"

namespace {

// The gallery's layers from its first one, i: nine icon layers, then the
// navigator; input stays with i to i + 10.
constexpr int kPagedIcons = 9;
// The nine icon layers and the navigator. close releases this many layers and toggleUi remembers
// the level of this many, so a further layer must be counted here.
constexpr int kPagedLayers = 10;
constexpr int kPagedNavigatorLayer = 9;
constexpr int kPagedInputRange = 10;
constexpr int kPagedListCounter = 7;
constexpr int kPagedItemCounter = 8;
// The select ids.
constexpr int kPagedFit = 100;
constexpr int kPagedActualSize = 101;
constexpr int kPagedReturn = 102;
constexpr int kPagedCounterPreviousList = 103;
constexpr int kPagedCounterNextItem = 104;
constexpr int kPagedCounterNextList = 105;
constexpr int kPagedCounterPreviousItem = 106;
constexpr int kPagedPagePreviousList = 107;
constexpr int kPagedPageNextItem = 108;
constexpr int kPagedPageNextList = 109;
constexpr int kPagedPagePreviousItem = 110;
// Each layer's icon slot; each button's layer, picture slot and whether it
// is one of the two-state size buttons.
constexpr std::array<int, kPagedIcons> kPagedIconSlots = {12, 16, 18, 14, 4, 0, 2, 6, 9};
// The id is what comes back in the low byte of the input result, so it must stay below 256 and
// differ from the other buttons' ids.
struct PagedButton {
    int id;
    int layer;
    int slot;
    bool twoState;
};
// Layers 7 and 8, the counters, carry two buttons each and the other icon layers one.
// showPagedCounters has its own table of the stepping buttons' layer and id pairs, so a button
// that moves to another layer has to be changed in both places.
constexpr std::array<PagedButton, 11> kPagedButtons = {{{kPagedPagePreviousList, 0, 13, false},
                                                       {kPagedPageNextList, 1, 17, false},
                                                       {kPagedPagePreviousItem, 2, 19, false},
                                                       {kPagedPageNextItem, 3, 15, false},
                                                       {kPagedReturn, 4, 5, false},
                                                       {kPagedFit, 5, 1, true},
                                                       {kPagedActualSize, 6, 3, true},
                                                       {kPagedCounterPreviousList, 7, 7, false},
                                                       {kPagedCounterNextList, 7, 8, false},
                                                       {kPagedCounterPreviousItem, 8, 10, false},
                                                       {kPagedCounterNextItem, 8, 11, false}}};
constexpr int kPagedSizeStates = 2;
// The digit sheet's separator cell.
constexpr int kPagedSeparatorCell = 11;
// Effect slot and times: the icons' fades, the opening fade (at once when a
// snapshot still covers the page), every other fade and the first draw.
constexpr int kPagedFadeSlot = 4;
constexpr int kPagedOpenTime = 200;
constexpr int kPagedFadeTime = 300;
constexpr int kPagedDrawTime = 300;
// The level the icons fade to when the gallery opens; close fades them to 0.
constexpr int kPagedShown = 16;
constexpr int kPagedNoKey = -2;
// The navigator: its longer side, its shortest side and frame side, its
// place when first made, its level, and its two colours.
constexpr int kPagedNavigatorSide = 128;
// Keeps the navigator of a very long or very narrow CG, and the frame of a small visible part,
// from shrinking to nothing.
constexpr int kPagedNavigatorMinimum = 4;
constexpr int kPagedNavigatorPlace = 8;
constexpr int kPagedNavigatorLevel = 8;
constexpr int kPagedNavigatorBlack = 0;
constexpr int kPagedNavigatorWhite = 1;
constexpr pf::DWORD kPagedFrameColour = 0xFFFFFF;
// The input wait: no key release, drag points reported, the pointer
// captured while a drag goes on.
constexpr int kPagedWaitFlags =
    FCLayerViewport::kWaitNoKeyRelease | FCLayerViewport::kWaitDrag | FCLayerViewport::kWaitCapture;
// Kinds of the wait's results and the keys.
constexpr int kPagedKindChosen = 0;
// The kind is the four bits above the low 16 of a wait result, as step takes it apart.
constexpr int kPagedKindPointer = 1;
constexpr int kPagedKindKey = 2;
constexpr int kPagedKindReleased = 6;
// These are Windows virtual key codes, in which a letter has the code of its capital.
constexpr int kPagedKeyEscape = 27;
constexpr int kPagedKeySpace = 32;
constexpr int kPagedKeyLeft = 37;
constexpr int kPagedKeyUp = 38;
constexpr int kPagedKeyRight = 39;
constexpr int kPagedKeyDown = 40;
constexpr int kPagedKeyA = 65;
constexpr int kPagedKeyD = 68;
constexpr int kPagedKeyS = 83;
constexpr int kPagedKeyV = 86;
constexpr int kPagedKeyW = 87;
// What Space and the right click do.
constexpr int kPagedLeave = 0;
// These four numbers are the values of define.rclick and define.space in a layout file, kept in
// two bits each. Renumbering them would change what existing layout files mean.
constexpr int kPagedToggle = 1;
constexpr int kPagedOptionNextItem = 2;
constexpr int kPagedOptionNextList = 3;
// Switch codes of the item display: plain, and the slides of a swipe.
constexpr int kPagedPlainSwitch = 9;
constexpr int kPagedSlideNextItem = 31;
constexpr int kPagedSlidePreviousList = 33;
constexpr int kPagedSlidePreviousItem = 35;
constexpr int kPagedSlideNextList = 37;
// A swipe steps once it is this far (more than 31 pixels).
constexpr int kPagedSwipeDistance = 31;
// Gesture states: ready, scrolling a large CG, done until the next press.
constexpr int kPagedGestureReady = 0;
// Set by drag while a large CG can be scrolled, and set back to ready by drag once it no longer
// can.
constexpr int kPagedGestureScrolling = -1;
constexpr int kPagedGestureDone = 99;
constexpr int kPagedVideo = 4;
constexpr int kPagedCgKind = 1;
constexpr int kPagedAllVoices = -3;
// The start flags: a CG larger than the screen at actual size.
constexpr int kPagedStartActualSize = 1;

// The viewport is asked about an item by one number, the layer above the low eight bits and the id
// in them: layer 600 with id 100 is 600 * 256 + 100 = 153700. Nothing is called when the button is
// already in the wanted state, so the counters can be refreshed after each step without switching
// buttons needlessly.
void pagedSetEnabled(FCLayerViewport& viewport, int layer, int id, bool on) {
    if (viewport.isItemEnabled(layer << 8 | id) == on) return;
    if (on)
        viewport.enableSelectItem(layer, id);
    else
        viewport.disableSelectItem(layer, id);
}

// One run of the paged gallery over an entry.
class PagedRun {
public:
    // The view and its viewport are dereferenced at once, so both must exist before a run is made.
    // The entry, the list and the start record are kept by reference or pointer and must outlive
    // the run.
    PagedRun(CgModeManager& manager, PelorinSystem& system, const CgModeEntry& entry,
             const std::vector<CgModeItem>& list, int first, const CgModeManager::StartRecord& start)
        : manager_(manager), system_(system), view_(*system.view()), viewport_(*view_.getViewport()),
          entry_(entry), list_(&list), i_(first), start_(start) {}
    PagedRun(const PagedRun&) = delete;
    PagedRun& operator=(const PagedRun&) = delete;

    void run(const CgModeItem& item);

private:
    // Turns an offset within the gallery's block of layers into a real layer number. The tables
    // above hold offsets only.
    int layer(int n) const { return i_ + n; }
    void build();
    void open(const CgModeItem& item);
    bool step(int input);
    bool option(int what);
    void stepItem(bool next, int code);
    void stepList(bool next, int code);
    void show(const CgModeItem* item, int code);
    void pointer();
    bool drag(int phase, const FCPoint& at);
    void gesture(int phase, const FCPoint& at);
    void resize(int mode);
    pf::DWORD fadeTime() const { return static_cast<pf::DWORD>(system_.correctSkipInt(kPagedFadeTime, 0)); }
    // Every way out: the CG window closed, input flushed and enabled again,
    // the icons faded out and the layers released with the buttons.
    void close(bool fade);
    // The closer calls close, which is private.
    friend class CgModeRunCloser<PagedRun>;

    CgModeManager& manager_;
    PelorinSystem& system_;
    scobjLayerViewport& view_;
    FCLayerViewport& viewport_;
    const CgModeEntry& entry_;
    // A pointer, as stepList changes it to another list of the entry. It becomes null when the
    // manager finds no list, so stepItem tests it before use.
    const std::vector<CgModeItem>* list_;
    int i_;
    const CgModeManager::StartRecord& start_;
    // Applies to the first item only; later items take their flags from info_ in show.
    int startFlags_ = 0;
    CgModeInfo info_;
    // The item on display as viewItem reports it. drag reads its kind, and run hands it to
    // clearCgModeItem at the end.
    CgModeItem shown_;
    // The item last asked for, pointing into one of the entry's lists. resize and the V key work
    // on it; it is null until open.
    const CgModeItem* current_ = nullptr;
    // The run owns the buttons, while the viewport is only handed their plain pointers. They
    // therefore have to live as long as the gallery takes input.
    std::vector<std::unique_ptr<FCLayerSelectItem>> buttons_;
    // Shared by scrolling and swiping. drag moves it along after each scroll, whereas gesture
    // leaves it at the press so that the whole distance is measured.
    FCPoint dragStart_;
    int gesture_ = kPagedGestureReady;
    // True only between disableInputOutside and its counterpart, so close does not undo a limit
    // that was never set.
    bool inputLimited_ = false;
};

void PagedRun::run(const CgModeItem& item) {
    // Made before build so that a run that ends halfway through its setup is covered as well.
    CgModeRunCloser<PagedRun> closer(*this);
    startFlags_ = system_.isSystemCgModeOrgStart() ? kPagedStartActualSize : 0;
    build();
    open(item);
    // Until this call the icons and the first item are set up without any limit on input; from
    // here on input stays with the gallery's own layers.
    viewport_.disableInputOutside(layer(0), layer(kPagedInputRange));
    inputLimited_ = true;
    // Drops a click made before the gallery was ready, which would otherwise count as the first
    // input.
    viewport_.clearClick(false);
    // The whole run happens in this loop: each input goes to step, which answers false when the
    // gallery is to be left.
    while (step(viewport_.waitInput(-1, kPagedWaitFlags, 0, 0, nullptr, nullptr))) {
    }
    // These three calls belong to the normal end only; an exception skips them. The position is
    // saved before close takes the gallery down.
    system_.stopVoice(kPagedAllVoices);
    system_.clearCgModeItem(shown_, nullptr);
    manager_.savePosition(system_, true);
    closer.close();
}

// Loads the nine icon layers first, since the buttons are then set on those layers. Pictures come
// from the manager's slots, which the paged layout must have filled.
void PagedRun::build() {
    for (int n = 0; n < kPagedIcons; ++n) {
        const FCPosString& icon = *manager_.getPicture(kPagedIconSlots[static_cast<std::size_t>(n)]);
        view_.loadLayer(layer(n), icon.getText(), icon.getX(), icon.getY(), kPagedNoKey, 0, -1, 0, 0, 0);
    }
    for (const PagedButton& b : kPagedButtons) {
        const FCPosString& picture = *manager_.getPicture(b.slot);
        std::unique_ptr<FCLayerSelectItem> button;
        // A size button has two looks, and showPagedCounters picks one through setSelectItemValue:
        // 0 while the CG is viewable, 1 while it is not.
        if (b.twoState) {
            auto panel = std::make_unique<FCLSIConditionPanel>();
            panel->loadImage(picture.getText(), kPagedSizeStates, kPagedNoKey);
            button = std::move(panel);
        } else {
            auto panel = std::make_unique<FCLSIPanel2>();
            panel->loadImage(picture.getText(), 0, kPagedNoKey);
            button = std::move(panel);
        }
        // The plain pointer has to be taken before the next line moves the button into buttons_,
        // because the move leaves the local pointer null.
        viewport_.setSelectItem(layer(b.layer), b.id, button.get(), picture.getX(), picture.getY(), 0);
        buttons_.push_back(std::move(button));
    }
}

void PagedRun::open(const CgModeItem& item) {
    UxAsyncSubsystem& effects = system_.asyncSubsystem();
    // A layer number of 0 or more means that a snapshot still covers the page. The icons and the
    // first item then appear at once beneath it, and removing the snapshot over the start time
    // makes the transition.
    const bool snapshot = start_.layer >= 0;
    // Each call takes up to six layers, with -1 in the unused places, so the nine icon layers need
    // two.
    effects.showLayer(layer(4), layer(5), layer(6), layer(7), layer(8), -1);
    effects.showLayer(layer(0), layer(1), layer(2), layer(3), -1, -1);
    const auto time = static_cast<pf::DWORD>(system_.correctSkipInt(snapshot ? 0 : kPagedOpenTime, 0));
    // The first layer sets up the effect slot, the others are added to it, and one tmExecFade then
    // runs them together. close follows the same order.
    effects.tmInitFade(kPagedFadeSlot, time, layer(0), kPagedShown, 0);
    for (int n = 1; n < kPagedIcons; ++n) effects.tmPrepareFade(kPagedFadeSlot, time, layer(n), kPagedShown, 0);
    effects.tmExecFade(kPagedFadeSlot, false);
    // The first item comes in over the run's time, or at once under the
    // snapshot that then goes over that time.
    struct EffectTime {
        CgModeManager& manager;
        pf::DWORD saved;
        // The effect time belongs to the manager and is changed for the first item only. Restoring
        // it in a destructor also covers an exception from viewItem.
        ~EffectTime() { manager.setEffectTime(saved); }
    } keep{manager_, manager_.getEffectTime()};
    manager_.setEffectTime(snapshot ? 0 : static_cast<pf::DWORD>(start_.time));
    current_ = &item;
    manager_.viewItem(system_, kPagedPlainSwitch, &item, shown_, &info_, startFlags_);
    // Must follow viewItem, which is given info_ to fill; the size buttons and the navigator
    // depend on it.
    manager_.showCounters(system_, i_, &info_);
    if (snapshot)
        system_.removeBillboardEx(start_.layer, UxAdvSystem::kRemoveHideByScheduler,
                                  static_cast<pf::ULONG>(start_.time), nullptr);
}

// Answers false to leave the gallery and true to go on waiting. Special results are tested first,
// then the number is taken apart: the right arrow key is kind 2 with code 39, so 2 * 65536 + 39 =
// 131111.
bool PagedRun::step(int input) {
    if (input == FCLayerViewport::kResultBreak) return false;
    if (input == FCLayerViewport::kResultRightClick) return option(manager_.getFlags() >> CgModeManager::kRightClickShift &
                                                                 CgModeManager::kTwoBits);
    // Other negative results carry no kind or id and must not reach the bit tests below.
    if (input < 0) return true;
    // The four bits above the low 16 give the kind; the low byte is the key code or the button's
    // select id, depending on that kind.
    const int kind = input >> 16 & 0xF;
    const int low = input & 0xFF;
    // The pointer over no layer reports -1 as its item.
    if (kind == kPagedKindPointer || input == FCLayerViewport::kResultHover - 1) {
        pointer();
        return true;
    }
    if (kind == kPagedKindKey) {
        switch (low) {
        case kPagedKeyEscape: return false;
        // The shift binds more tightly than the mask, so this reads the two bits of the Space
        // option. The right click above does the same with its own shift.
        case kPagedKeySpace: return option(manager_.getFlags() >> CgModeManager::kSpaceShift & CgModeManager::kTwoBits);
        case kPagedKeyRight: case kPagedKeyD: stepItem(true, kPagedPlainSwitch); return true;
        case kPagedKeyLeft: case kPagedKeyA: stepItem(false, kPagedPlainSwitch); return true;
        case kPagedKeyUp: case kPagedKeyW: stepList(false, kPagedPlainSwitch); return true;
        case kPagedKeyDown: case kPagedKeyS: stepList(true, kPagedPlainSwitch); return true;
        case kPagedKeyV:
            if (current_ != nullptr) system_.openOrgView(manager_, *current_, info_);
            return true;
        default: return true;
        }
    }
    // A button's click comes with its release while the wait captures the
    // pointer.
    if (kind != kPagedKindChosen && kind != kPagedKindReleased) return true;
    // The counters' buttons and the larger page buttons have different ids but lead to the same
    // steps.
    switch (low) {
    // Mode 1 asks for the fitted CG and mode 0 for its actual size.
    case kPagedFit: resize(1); return true;
    case kPagedActualSize: resize(0); return true;
    case kPagedReturn: return false;
    case kPagedCounterPreviousList: case kPagedPagePreviousList: stepList(false, kPagedPlainSwitch); return true;
    case kPagedCounterNextItem: case kPagedPageNextItem: stepItem(true, kPagedPlainSwitch); return true;
    case kPagedCounterPreviousItem: case kPagedPagePreviousItem: stepItem(false, kPagedPlainSwitch); return true;
    case kPagedCounterNextList: case kPagedPageNextList: stepList(true, kPagedPlainSwitch); return true;
    default: return true;
    }
}

// Carries out the layout's choice for Space or the right click, with the same answer as step:
// false leaves the gallery.
bool PagedRun::option(int what) {
    switch (what) {
    case kPagedLeave: return false;
    // Mode 0 hides the icons, waits and shows them again within this one call, so the input loop
    // goes on only after they have been told to return.
    case kPagedToggle: manager_.toggleUi(0, system_, kPagedFadeTime); return true;
    case kPagedOptionNextItem: stepItem(true, kPagedPlainSwitch); return true;
    case kPagedOptionNextList: stepList(true, kPagedPlainSwitch); return true;
    default: return true;
    }
}

// An only item is not shown again. The manager keeps the position within the list, so nextItem and
// previousItem need just the list.
void PagedRun::stepItem(bool next, int code) {
    if (manager_.getItemsInList() < 2 || list_ == nullptr) return;
    show(next ? manager_.nextItem(*list_) : manager_.previousItem(*list_), code);
}

void PagedRun::stepList(bool next, int code) {
    if (manager_.getListsInEntry() < 2) return;
    // list_ changes before anything is shown, so later item steps run through the new list.
    // Display starts at its first item; a null or empty list passes null, which show ignores.
    list_ = next ? manager_.nextList(entry_) : manager_.previousList(entry_);
    show(list_ != nullptr && !list_->empty() ? &list_->front() : nullptr, code);
}

void PagedRun::show(const CgModeItem* item, int code) {
    if (item == nullptr) return;
    current_ = item;
    // A CG looked at in actual size keeps the next one in actual size.
    const int flags = info_.isFitted() ? 0 : static_cast<int>(info_.flags);
    // The counters are redrawn only when viewItem reports success.
    if (manager_.viewItem(system_, code, item, shown_, &info_, flags)) manager_.showCounters(system_, i_, &info_);
}

// Redraws the current item in the other size. A change of size also changes which size button is
// enabled and whether the navigator is there, hence the refresh of the counters.
void PagedRun::resize(int mode) {
    if (current_ != nullptr && system_.changeDrawCgModeItem(*current_, mode, info_))
        manager_.showCounters(system_, i_, &info_);
}

void PagedRun::pointer() {
    const int phase = viewport_.getDragPhase();
    const FCPoint at = viewport_.getPointerPoint();
    // Scrolling takes precedence: while the CG can be scrolled, drag answers true for each pointer
    // report and swipes are not looked at, even if the layout allows them.
    if (drag(phase, at)) return;
    if ((manager_.getFlags() & CgModeManager::kFlagsGesture) != 0) gesture(phase, at);
}

// Answers whether the pointer belongs to scrolling, not whether anything moved. The return of true
// in phases that do nothing keeps gesture from treating the same movement as a swipe.
bool PagedRun::drag(int phase, const FCPoint& at) {
    const FCRect screen(0, 0, viewport_.getClientWidth(), viewport_.getClientHeight());
    // Scrolling needs a CG that is viewable, not fitted, with a picture, and reaching beyond the
    // screen on at least one side. A CG that lies wholly within the screen leaves the pointer to
    // swipes.
    const bool scrollable = shown_.kind == kPagedCgKind && info_.isViewable() && !info_.isFitted() &&
                            !screen.contains(info_.imageRect) && info_.getPicture() != nullptr;
    if (!scrollable) {
        // Nothing to scroll any more: swipes count again.
        if (gesture_ == kPagedGestureScrolling) gesture_ = kPagedGestureReady;
        return false;
    }
    gesture_ = kPagedGestureScrolling;
    if (phase == FCLayerViewport::kDragStarted) {
        dragStart_ = at;
        return true;
    }
    if (phase != FCLayerViewport::kDragMoving && phase != FCLayerViewport::kDragEnded) return true;
    FCRect source = info_.sourceRect;
    // The CG follows the pointer: moving from x 400 to 380 shifts the visible part by +20, so more
    // of the right side appears.
    source.offset(dragStart_.x - at.x, dragStart_.y - at.y);
    // Stops the visible part at the CG's edges, before scrollCg compares it with the old one.
    source.moveInside(info_.imageRect);
    // With the CG against its edge nothing changes and dragStart_ stays where it is, so the
    // pointer has to come back past that point before the CG moves again.
    if (!CgModeManager::scrollCg(system_, info_, source)) return true;
    // The next offset is measured from here. Without this each report would add the whole distance
    // since the press once more.
    dragStart_ = at;
    manager_.showNavigator(system_, layer(kPagedNavigatorLayer), &info_);
    return true;
}

void PagedRun::gesture(int phase, const FCPoint& at) {
    switch (phase) {
    case FCLayerViewport::kDragStarted:
        // The press point is used rather than the current one, so the distance covered before the
        // drag was reported counts towards the swipe.
        dragStart_ = viewport_.getPressPoint();
        gesture_ = kPagedGestureReady;
        return;
    case FCLayerViewport::kDragEnded:
        gesture_ = kPagedGestureReady;
        return;
    case FCLayerViewport::kDragMoving:
        break;
    default:
        return;
    }
    // One press gives at most one step, however far the pointer travels. The state is set back
    // when a drag starts or ends.
    if (gesture_ == kPagedGestureDone) return;
    // Both differences are start minus current, so moving left or up is positive and means next.
    // From 400,300 to 360,290 gives dx 40 and dy 10: only dx exceeds 31, so the next item slides
    // in.
    const int dx = dragStart_.x - at.x;
    const int dy = dragStart_.y - at.y;
    // A direction counts only if there is something to step to. In an entry with a single list, a
    // slanted swipe therefore still steps through the items.
    const bool horizontal = manager_.getItemsInList() > 1 && std::abs(dx) > kPagedSwipeDistance;
    const bool vertical = manager_.getListsInEntry() > 1 && std::abs(dy) > kPagedSwipeDistance;
    // When both directions qualify the longer one wins, and equal lengths go to the lists.
    if (vertical && (!horizontal || std::abs(dy) >= std::abs(dx))) {
        stepList(dy > 0, dy > 0 ? kPagedSlideNextList : kPagedSlidePreviousList);
        gesture_ = kPagedGestureDone;
    } else if (horizontal) {
        stepItem(dx > 0, dx > 0 ? kPagedSlideNextItem : kPagedSlidePreviousItem);
        gesture_ = kPagedGestureDone;
    } else if (std::abs(dx) > kPagedSwipeDistance || std::abs(dy) > kPagedSwipeDistance) {
        // A swipe in a direction with nothing to step to.
        gesture_ = kPagedGestureDone;
    }
}

void PagedRun::close(bool fade) {
    // Input still waiting is dropped first, so that clicks meant for the gallery do not reach what
    // comes after it.
    viewport_.flushInput();
    system_.asyncSubsystem().clearCursorMoveLayer();
    manager_.closeOrgWindow(system_);
    if (inputLimited_) {
        // Cleared before the call, so a second close would not lift the limit again.
        inputLimited_ = false;
        viewport_.enableInputOutside(layer(0), layer(kPagedInputRange), false);
    }
    if (fade) {
        UxAsyncSubsystem& effects = system_.asyncSubsystem();
        try {
            effects.tmInitFade(kPagedFadeSlot, fadeTime(), layer(0), 0, 0);
            for (int n = 1; n < kPagedIcons; ++n) effects.tmPrepareFade(kPagedFadeSlot, fadeTime(), layer(n), 0, 0);
            effects.tmExecFade(kPagedFadeSlot, false);
        } catch (...) {
            // If the fade cannot be prepared or run, its slot is ended before the exception goes
            // on, so no half-prepared fade stays in it.
            effects.tmExitFade(kPagedFadeSlot, false, false);
            throw;
        }
    }
    buttons_.clear();
    // Covers the navigator's layer too, which takes no part in the fade above.
    for (int n = 0; n < kPagedLayers; ++n) view_.releaseLayer(layer(n), true);
    info_.reset();
}

}  // namespace

// startRun finds the entry and the list. When it answers false there is nothing to run, and the
// answer to the caller is the same as after a finished run.
int CgModeManager::runPaged(PelorinSystem& system, const StartRecord& start) {
    const CgModeEntry* entry = nullptr;
    const std::vector<CgModeItem>* list = nullptr;
    if (!startRun(system, start, entry, list)) return kRunAnswer;
    // front needs an element, so startRun may answer true only with a list that is not empty.
    const CgModeItem& first = list->front();
    // An entry that opens with a video gets no icons and no input loop: a covering snapshot is
    // removed with time 0 and the video is drawn directly.
    if (first.kind == kPagedVideo) {
        if (start.layer >= 0) {
            system.paint(0, 0, 0, 0, 0);
            system.removeBillboardEx(start.layer, 0, 0, nullptr);
        }
        system.drawCgModeItem(first, nullptr, nullptr, kPagedDrawTime, 0);
        return kRunAnswer;
    }
    numberCells_.load(numberFile_.getText(), numberPatterns_, 1, 0);
    // The layout's lid.start becomes a real layer number here. toggleUi uses it as well and does
    // nothing while it is negative.
    lidFirst_ = system.cmdLid2lid(lidStart_);
    // Forgets the frame of an earlier run, so showNavigator does not take it for the one already
    // drawn.
    navigatorFrame_.setEmpty();
    // Sets lidFirst_ back to -1 on the way out, also after an exception. It is declared before the
    // run and so destroyed after it: lidFirst_ stays valid until the run is gone.
    struct Running {
        int& first;
        ~Running() { first = -1; }
    } running{lidFirst_};
    PagedRun run(*this, system, *entry, *list, lidFirst_, start);
    run.run(first);
    return kRunAnswer;
}

// Brings everything around the CG into line with the position and info: the size buttons, the two
// counters with their stepping buttons, and finally the navigator.
void CgModeManager::showPagedCounters(PelorinSystem& system, int first, const CgModeInfo* info) {
    scobjLayerViewport& view = *system.view();
    FCLayerViewport& viewport = *view.getViewport();
    const int fit = first + 5;
    const int actual = first + 6;
    // The size buttons follow the CG: a viewable one can be fitted or seen
    // at actual size, whichever it is not now.
    if (info != nullptr && info->isViewable()) {
        // A state other than 0 is the look for items that are not viewable. The look changes only
        // when it differs, while the enabling below is checked on each call.
        if (viewport.getSelectItemState(fit, kPagedFit) != 0) {
            viewport.setSelectItemValue(fit, kPagedFit, 0, 1);
            viewport.setSelectItemValue(actual, kPagedActualSize, 0, 1);
        }
        // Exactly one of the two buttons is enabled for a viewable CG: the one leading to the size
        // that is not on display.
        pagedSetEnabled(viewport, fit, kPagedFit, !info->isFitted());
        pagedSetEnabled(viewport, actual, kPagedActualSize, info->isFitted());
    } else if (viewport.getSelectItemState(fit, kPagedFit) == 0) {
        // Nothing to resize: both buttons take their second look and are disabled. The test on the
        // state keeps this from being repeated with each item of that sort.
        viewport.setSelectItemValue(fit, kPagedFit, 1, 1);
        viewport.setSelectItemValue(actual, kPagedActualSize, 1, 1);
        pagedSetEnabled(viewport, fit, kPagedFit, false);
        pagedSetEnabled(viewport, actual, kPagedActualSize, false);
    }
    struct Counter {
        int layer;
        bool on;
        int position;
        int count;
        // A reference to the manager's own point, not a copy; the table lives only within this
        // call.
        const FCPoint& at;
        int figures;
        // Pairs of a layer offset and a select id: the counter's own two buttons and the two page
        // buttons that step the same way.
        std::array<std::array<int, 2>, 4> buttons;
    };
    // listPos_ and itemPos_ count from 0, so 1 is added for display. A counter is on only with at
    // least two things to step through.
    const Counter counters[2] = {
        {first + kPagedListCounter, listsInEntry_ > 1, listPos_ + 1, listsInEntry_, numberTbPosition_, numberTbFigure_,
         {{{kPagedListCounter, kPagedCounterPreviousList}, {kPagedListCounter, kPagedCounterNextList}, {0, kPagedPagePreviousList},
           {1, kPagedPageNextList}}}},
        {first + kPagedItemCounter, itemsInList_ > 1, itemPos_ + 1, itemsInList_, numberLrPosition_, numberLrFigure_,
         {{{kPagedItemCounter, kPagedCounterPreviousItem}, {kPagedItemCounter, kPagedCounterNextItem}, {2, kPagedPagePreviousItem},
           {3, kPagedPageNextItem}}}},
    };
    const int cell = numberCells_.getCellWidth();
    for (const Counter& c : counters) {
        const bool isItems = c.layer == first + kPagedItemCounter;
        if (c.on) {
            for (const auto& b : c.buttons) pagedSetEnabled(viewport, first + b[0], b[1], true);
            FCLock hold(viewport.getViewportLock());
            if (UxLayerSurface* surface = view.getLayerSurface(c.layer)) {
                numberCells_.drawCellToLayer(c.position, c.figures, 0, *surface, c.at.x, c.at.y, kPagedNoKey);
                // The separator follows the position's digits and the count follows the separator.
                // With two figures, cells 24 wide and x 10, the separator stands at 10 + 48 = 58
                // and the count at 82.
                const int separator = c.at.x + c.figures * cell;
                numberCells_.blitCellToLayer(kPagedSeparatorCell, *surface, separator, c.at.y, kPagedNoKey);
                numberCells_.drawCellToLayer(c.count, 0, -1, *surface, separator + cell, c.at.y, kPagedNoKey);
            }
            continue;
        }
        if (isItems) {
            FCLock hold(viewport.getViewportLock());
            UxLayerSurface* surface = view.getLayerSurface(c.layer);
            if (surface != nullptr && surface->hasActiveAlpha()) surface->fill(0, nullptr, nullptr);
        }
        // With a single list or item all four buttons of that direction are disabled, on the
        // counter and at the page's edge alike.
        for (const auto& b : c.buttons) pagedSetEnabled(viewport, first + b[0], b[1], false);
    }
    {
        FCLock hold(viewport.getViewportLock());
        for (int n : {first + kPagedListCounter, first + kPagedItemCounter})
            if (viewport.isLayerInUse(n)) viewport.updateLayer(n, 0);
    }
    // Comes last and runs even when neither counter is on, because a single large CG needs its
    // navigator too.
    showNavigator(system, first + kPagedNavigatorLayer, info);
}

// Answers false when there is nothing to draw on or from, or when the visible part has not moved;
// drag then leaves its start point alone. The block copied has the source's size and lands at the
// target's corner, so the source may be shifted but not resized.
bool CgModeManager::scrollCg(PelorinSystem& system, CgModeInfo& info, const FCRect& source) {
    FCLayerViewport* viewport = system.view() != nullptr ? system.view()->getViewport() : nullptr;
    if (viewport == nullptr || info.getPicture() == nullptr || source == info.sourceRect) return false;
    {
        FCLock hold(viewport->getViewportLock());
        if (FCVSurface24* base = viewport->getBasePicture())
            info.getPicture()->copyTo(*base, info.targetRect.getLeft(), info.targetRect.getTop(), source.getLeft(),
                                      source.getTop(), source.getWidth(), source.getHeight());
    }
    // Called after the viewport lock is released, and only for the area the CG covers.
    system.asyncSubsystem().update(info.targetRect);
    // The next drag starts from this rectangle and the navigator draws its frame from it, so it
    // has to match what was copied.
    info.sourceRect = source;
    return true;
}

// Scales the CG so that its longer side is 128. A CG of 1600 by 1200 gives a navigator of 128 by
// 96; a visible part of 800 by 600 at 800,0 gives a frame of 64 by 48 at 64,0.
bool CgModeManager::navigatorRects(const CgModeInfo& info, FCSize& size, FCRect& frame) {
    const FCVSurface24* picture = info.getPicture();
    // An empty picture would make the divisions below divide by zero.
    if (picture == nullptr || picture->getWidth() <= 0 || picture->getHeight() <= 0) return false;
    const int width = picture->getWidth();
    const int height = picture->getHeight();
    const int longer = std::max(width, height);
    size.width = width >= height ? kPagedNavigatorSide : std::max(width * kPagedNavigatorSide / height, kPagedNavigatorMinimum);
    size.height = width >= height ? std::max(height * kPagedNavigatorSide / width, kPagedNavigatorMinimum) : kPagedNavigatorSide;
    const FCRect& source = info.sourceRect;
    // Both axes are divided by the longer side, so the frame keeps the CG's proportions.
    const int x = source.getLeft() * kPagedNavigatorSide / longer;
    const int y = source.getTop() * kPagedNavigatorSide / longer;
    const int w = std::max(source.getWidth() * kPagedNavigatorSide / longer, kPagedNavigatorMinimum);
    const int h = std::max(source.getHeight() * kPagedNavigatorSide / longer, kPagedNavigatorMinimum);
    frame.setXYWH(x, y, w, h);
    // Raising a side to the minimum of 4 can push the frame over the navigator's edge, so it is
    // moved back in.
    frame.moveInside(FCRect(0, 0, size.width, size.height));
    return true;
}

void CgModeManager::showNavigator(PelorinSystem& system, int layer, const CgModeInfo* info) {
    if (!scobjLayerViewport::isLayerIndex(layer) || system.view() == nullptr) return;
    FCLayerViewport* viewport = system.view()->getViewport();
    if (viewport == nullptr) return;
    FCSize size;
    FCRect frame;
    // No navigator for a missing, unviewable or fitted CG. Any earlier one is removed and its
    // frame forgotten, so the next one is drawn afresh.
    if (info == nullptr || !info->isViewable() || info->isFitted() || !navigatorRects(*info, size, frame)) {
        system.removeBillboardEx(layer, UxAdvSystem::kRemoveHideByScheduler, 0, nullptr);
        navigatorFrame_.setEmpty();
        return;
    }
    bool inUse = false;
    FCRect placed;
    {
        FCLock hold(viewport->getViewportLock());
        inUse = viewport->isLayerInUse(layer);
        if (inUse) system.view()->getLayerRect(placed, layer);
    }
    bool rebuilt = false;
    // The layer is made anew when it is missing or when a CG of other proportions needs another
    // size. Otherwise only the frame is redrawn.
    if (!inUse || placed.getWidth() != size.width || placed.getHeight() != size.height) {
        // A replaced navigator stays where the old one was; only a first one goes to the fixed
        // place.
        const int x = inUse ? placed.getLeft() : kPagedNavigatorPlace;
        const int y = inUse ? placed.getTop() : kPagedNavigatorPlace;
        if (inUse) system.removeBillboardEx(layer, UxAdvSystem::kRemoveHideByScheduler, 0, nullptr);
        system.billboard(layer, static_cast<unsigned char>(kPagedNavigatorBlack), 0, x, y, size.width, size.height, 0,
                         UxAdvSystem::kBillboardShowEffect, kPagedNavigatorLevel, kPagedNoKey, 0, 0, nullptr);
        FCLock hold(viewport->getViewportLock());
        // The lock was not held while the layer was made, so its use is tested again before it is
        // touched.
        if (viewport->isLayerInUse(layer)) {
            viewport->getLayer(layer)->setPaletteColor(kPagedNavigatorBlack, 0, 0, 0);
            viewport->getLayer(layer)->setPaletteColor(kPagedNavigatorWhite, 255, 255, 255);
        }
        rebuilt = true;
    }
    // An unchanged frame needs no drawing, but a new layer has no frame yet and must go on.
    if (!rebuilt && frame == navigatorFrame_) return;
    {
        FCLock hold(viewport->getViewportLock());
        if (!viewport->isLayerInUse(layer)) return;
        UxLayerSurface& picture = viewport->getLayer(layer)->getSurface();
        // An 8-bit surface takes a palette index, where white was set as 1; other surfaces take
        // the colour itself.
        const pf::DWORD white = picture.surface8() != nullptr ? kPagedNavigatorWhite : kPagedFrameColour;
        // Filling the whole surface with black also wipes out the previous frame.
        picture.fill(kPagedNavigatorBlack, nullptr, nullptr);
        // The frame, one pixel wide.
        const int l = frame.getLeft();
        const int t = frame.getTop();
        const int w = frame.getWidth();
        const int h = frame.getHeight();
        // Right and bottom edges lie outside a rectangle, so the lower side runs from t + h - 1 to
        // t + h and the frame stays within its width and height.
        const FCRect sides[4] = {FCRect(l, t, l + w, t + 1), FCRect(l, t + h - 1, l + w, t + h),
                                 FCRect(l, t, l + 1, t + h), FCRect(l + w - 1, t, l + w, t + h)};
        for (const FCRect& side : sides) picture.fill(white, &side, nullptr);
        viewport->updateLayer(layer, 0);
    }
    // For a layer that was not in use before this call an empty frame is remembered, so the next
    // call draws the frame again even if it has not moved.
    navigatorFrame_ = inUse ? frame : FCRect();
}

// Mode 0 hides the icons, waits and shows them again; a positive mode only hides and a negative
// one only shows. Showing alone relies on the levels saved by an earlier hide.
void CgModeManager::toggleUi(int mode, PelorinSystem& system, pf::DWORD time) {
    if (lidFirst_ < 0 || system.view() == nullptr || system.view()->getViewport() == nullptr) return;
    FCLayerViewport& viewport = *system.view()->getViewport();
    UxAsyncSubsystem& effects = system.asyncSubsystem();
    const auto t = static_cast<pf::DWORD>(system.correctSkipInt(static_cast<int>(time), 0));
    // Fades every remembered layer above 0 to its level (to 0 when hiding).
    const auto fade = [&](bool hide) {
        // The first layer that takes part must set up the effect slot and the later ones are added
        // to it; with no such layer the fade is not run at all.
        bool any = false;
        for (int n = 0; n < kPagedLayers; ++n) {
            const int level = savedLevels_[static_cast<std::size_t>(n)];
            // A layer that was unused or already at level 0 is left out both ways, so it does not
            // appear when the others come back.
            if (level <= 0) continue;
            if (any)
                effects.tmPrepareFade(kPagedFadeSlot, t, lidFirst_ + n, hide ? 0 : level, 0);
            else
                effects.tmInitFade(kPagedFadeSlot, t, lidFirst_ + n, hide ? 0 : level, 0);
            any = true;
        }
        if (any) effects.tmExecFade(kPagedFadeSlot, false);
    };
    if (mode >= 0) {
        {
            // The levels are read under the lock and before the fade, which would otherwise
            // already have lowered them. The lock is released before the fade starts.
            FCLock hold(viewport.getViewportLock());
            for (int n = 0; n < kPagedLayers; ++n) {
                const int at = lidFirst_ + n;
                savedLevels_[static_cast<std::size_t>(n)] =
                    viewport.isLayerInUse(at) ? viewport.getLayer(at)->getLevel() : 0;
            }
        }
        fade(true);
    }
    if (mode == 0) system.scenarioPtr()->wait(-1);
    if (mode <= 0) fade(false);
}

// The address of the name is passed, not its text, so the string must stay alive for as long as
// the receiver uses it. The same command with 0 closes the window.
void CgModeManager::openOrgWindow(PelorinSystem& system, const FCIdString& picture) {
    system.callTolmaq(PelorinSystem::kTolmaqCgView, reinterpret_cast<pf::LPARAM>(&picture));
}

void CgModeManager::closeOrgWindow(PelorinSystem& system) {
    system.callTolmaq(PelorinSystem::kTolmaqCgView, 0);
}
