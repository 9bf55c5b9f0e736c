// The ring gallery: the opened entry's pictures fill the screen and a
// small ring of buttons floats over them. Four arrows step through the
// items and the CG lists of the entry, four counters around the ring tell
// how many lie before and after the current one, and a menu offers help,
// a full-screen view and leaving. A click on the ring's free area moves the
// ring under the pointer.
#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "effects/TmAsyncDelta.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCLock.h"
#include "foundation/FCPathName.h"
#include "host/scobjLayerViewport.h"
#include "platform/windows/Keyboard.h"
#include "screens/CgModeManager.h"
#include "screens/CgModeRunCloser.h"
#include "surface/FCVSurface.h"
#include "surface/UxLayerSurface.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "widgets/FCLSIPanel2.h"

namespace {

// The ring's layers from its first one, d: the help picture's backing,
// the ring with all buttons, the menu, the counters top, right, bottom,
// left, the help picture.
constexpr int kRingHelpBack = 0;
constexpr int kRingBase = 1;
constexpr int kRingMenu = 2;
// The four counters keep consecutive offsets in the order top, right, bottom, left. Loops reach
// counter n as kRingTop + n, and the fade loops run on up to kRingLeft, so a layer put between
// them would be treated as a counter.
constexpr int kRingTop = 3;
constexpr int kRingRight = 4;
constexpr int kRingBottom = 5;
constexpr int kRingLeft = 6;
constexpr int kRingHelp = 7;
// One more than the highest offset. close() releases offsets 0 up to this count, so it has to grow
// with any new layer.
constexpr int kRingLayers = 8;
constexpr int kRingCounters = 4;
// The picture slots of the ring and the menu.
constexpr int kRingSlot = 0;
// The position stored with this picture is an offset from the ring's corner, not a screen
// position.
constexpr int kRingMenuSlot = 8;
// The buttons: select id and picture slot; the menu's buttons sit at the
// menu slot's offset.
constexpr int kRingPreviousList = 100;
constexpr int kRingNextItem = 101;
constexpr int kRingNextList = 102;
constexpr int kRingPreviousItem = 103;
constexpr int kRingHelpButton = 110;
constexpr int kRingFullView = 111;
constexpr int kRingLeave = 112;
// The id has to fit in eight bits and must not be 0: step() reads it back from the low byte of the
// input result, where 0 stands for the ring's free area.
struct RingButton {
    int id;
    int slot;
    bool onMenu;
};
// The order matters to RingRun: buttons_ is filled in this order, and attachButtons() pairs both
// by index.
constexpr std::array<RingButton, 7> kRingButtons = {{{kRingPreviousList, 1, false},
                                                     {kRingNextItem, 2, false},
                                                     {kRingNextList, 3, false},
                                                     {kRingPreviousItem, 4, false},
                                                     {kRingHelpButton, 5, true},
                                                     {kRingFullView, 6, true},
                                                     {kRingLeave, 7, true}}};
// The digit sheet's cells, the separator among them.
constexpr int kRingDigitCells = 11;
// Effect slots and times: the ring's fades, its move (with the move's
// acceleration) and its opening animation; every fade lasts this long
// before skip correction.
constexpr int kRingFadeSlot = 4;
constexpr int kRingMoveSlot = 6;
constexpr int kRingMoveCurve = 3;
constexpr int kRingDeltaSlot = 2;
constexpr int kRingFadeTime = 300;
constexpr int kRingDrawTime = 300;
// The level of a fully shown layer, used both as the alpha set at once and as the target of the
// fades; 0 is hidden.
constexpr int kRingShown = 16;
// Half of kRingShown, so the picture stays visible through the backing of the help.
constexpr int kRingHelpBackLevel = 8;
constexpr int kRingNoKey = -2;
// The input wait: no key release.
constexpr int kRingWaitFlags = FCLayerViewport::kWaitNoKeyRelease;
// Kinds of the wait's results and the keys.
constexpr int kRingKindChosen = 0;
constexpr int kRingKindKey = 2;
constexpr int kRingKindWheel = 8;
constexpr int kRingKeyEscape = 27;
constexpr int kRingKeySpace = 32;
constexpr int kRingKeyLeft = 37;
constexpr int kRingKeyUp = 38;
constexpr int kRingKeyRight = 39;
constexpr int kRingKeyDown = 40;
constexpr int kRingKeyA = 65;
constexpr int kRingKeyD = 68;
constexpr int kRingKeyS = 83;
constexpr int kRingKeyW = 87;
constexpr int kRingKeyF1 = 112;
constexpr int kRingWheelTowards = 0;
constexpr int kRingVideo = 4;
constexpr int kRingPlainSwitch = 9;
// GetAsyncKeyState sets the top bit while the key is down. Masking with it ignores the low bit.
constexpr std::int16_t kRingKeyHeld = static_cast<std::int16_t>(0x8000);

// One run of the ring over an entry: the layers, the buttons, the item
// shown and the steps of the loop.
class RingRun {
public:
    // The view and its viewport are dereferenced here, so both must exist. The entry and the list
    // are not copied and must outlive the run; first is the layer number that all offsets are
    // added to.
    RingRun(CgModeManager& manager, PelorinSystem& system, const CgModeEntry& entry,
            const std::vector<CgModeItem>& list, int first)
        : manager_(manager), system_(system), view_(*system.view()), viewport_(*view_.getViewport()),
          entry_(entry), list_(&list), d_(first) {}
    RingRun(const RingRun&) = delete;
    RingRun& operator=(const RingRun&) = delete;

    void run(const CgModeItem& item);

private:
    int layer(int n) const { return d_ + n; }
    void build();
    void makeButtons();
    void attachButtons();
    void open();
    bool step(int input);
    void stepItem(bool next);
    void stepList(bool next);
    void show(const CgModeItem* item);
    void fullView();
    void help();
    // Worked out anew at each call, so a fade follows the skip state of its own moment.
    pf::DWORD fadeTime() const {
        return static_cast<pf::DWORD>(system_.correctSkipInt(kRingFadeTime, 0));
    }
    // Every way out: input flushed and enabled again, the layers faded
    // out and released with the buttons.
    void close(bool fade);
    friend class CgModeRunCloser<RingRun>;

    CgModeManager& manager_;
    PelorinSystem& system_;
    scobjLayerViewport& view_;
    FCLayerViewport& viewport_;
    const CgModeEntry& entry_;
    // The list being stepped through. stepList() replaces it and may leave it null, which
    // stepItem() checks for.
    const std::vector<CgModeItem>* list_;
    int d_;
    CgModeItem shown_;
    // Owns the button panels. The viewport receives raw pointers to them in attachButtons(), so
    // they have to stay in place while the ring takes input.
    std::vector<std::unique_ptr<FCLSIPanel2>> buttons_;
    // True while input is limited to the ring layer, so close() lifts the limit just when run()
    // did not get to do so itself.
    bool inputLimited_ = false;
};

// The closer is set up before the first layer is loaded, so a failure in any later step still goes
// through close(). The counters come after open() because they switch the select items attached
// there.
void RingRun::run(const CgModeItem& item) {
    CgModeRunCloser<RingRun> closer(*this);
    build();
    open();
    system_.drawCgModeItem(item, nullptr, nullptr, kRingDrawTime, 0);
    shown_ = item;
    manager_.showCounters(system_, d_, nullptr);
    // One layer is enough for input, because the menu's buttons are attached to the ring layer as
    // well.
    viewport_.disableInputExcept(layer(kRingBase));
    inputLimited_ = true;
    // The loop has no body: step() acts on each result and returns false when the ring should end.
    while (step(viewport_.waitInput(-1, kRingWaitFlags, 0, 0, nullptr, nullptr))) {
    }
    system_.clearCgModeItem(shown_, nullptr);
    viewport_.flushInput();
    viewport_.enableInputExcept(layer(kRingBase), false);
    inputLimited_ = false;
    manager_.savePosition(system_, true);
    closer.close();
}

// Places the layers from the ring's stored position. With the ring at (100, 50) and a menu offset
// of (20, 30), the menu lands at (120, 80). The counters add their own offsets in the same way.
void RingRun::build() {
    const FCPoint& at = manager_.getPosition();
    const FCPosString& ring = *manager_.getPicture(kRingSlot);
    const FCPosString& menu = *manager_.getPicture(kRingMenuSlot);
    view_.loadLayer(layer(kRingBase), ring.getText(), at.x, at.y, kRingNoKey, 0, -1, 0, 0, 0);
    view_.loadLayer(layer(kRingMenu), menu.getText(), at.x + menu.getX(), at.y + menu.getY(), kRingNoKey, 0, -1, 0, 0,
                    0);
    const FCSize& area = manager_.getNumberArea();
    const FCVSurface* sheet = manager_.getNumberCells().getSheet();
    for (int n = 0; n < kRingCounters; ++n) {
        const int counter = layer(kRingTop + n);
        const FCPoint& offset = manager_.getNumberPosition(n);
        view_.createLayer(counter, area.width, area.height, 0, 0, area.width, area.height, at.x + offset.x,
                          at.y + offset.y, area.width, area.height, 0, 0, kRingNoKey, 0, -1, 0);
        // Held to the end of each pass, so the surface is fetched and set up under the viewport's
        // lock.
        FCLock hold(viewport_.getViewportLock());
        UxLayerSurface* surface = view_.getLayerSurface(counter);
        if (surface == nullptr) continue;
        // An 8-bit counter layer needs the palette of the digit sheet for its digits to show the
        // right colours. runRing() loads the sheet before the run for this reason.
        if (surface->surface8() != nullptr && sheet != nullptr) surface->setPaletteFromSurface(*sheet, 0, 256);
        // showRingCounters() clears this alpha plane before each drawing, so the area around the
        // digits stays see-through.
        surface->createAlpha(kRingNoKey, true, 0);
    }
    makeButtons();
}

// Loads the button images without attaching them, since open() picks the moment for that. Each
// picture slot named in the table must exist, as the result of getPicture() is dereferenced
// unchecked.
void RingRun::makeButtons() {
    for (const RingButton& b : kRingButtons) {
        auto button = std::make_unique<FCLSIPanel2>();
        button->loadImage(manager_.getPicture(b.slot)->getText(), 0, kRingNoKey);
        buttons_.push_back(std::move(button));
    }
}

// Positions are relative to the ring layer, so a menu button adds the menu's offset: a picture at
// (5, 6) in a menu at (20, 30) goes to (25, 36).
void RingRun::attachButtons() {
    const FCPosString& menu = *manager_.getPicture(kRingMenuSlot);
    for (std::size_t n = 0; n < kRingButtons.size(); ++n) {
        const RingButton& b = kRingButtons[n];
        const FCPosString& picture = *manager_.getPicture(b.slot);
        const int x = picture.getX() + (b.onMenu ? menu.getX() : 0);
        const int y = picture.getY() + (b.onMenu ? menu.getY() : 0);
        viewport_.setSelectItem(layer(kRingBase), b.id, buttons_[n].get(), x, y, 0);
    }
}

// Looks for an animation beside the ring picture, with the same name but the extension .dlt. If
// there is one, the ring is drawn by it while the rest fades in; if not, ring, menu and counters
// fade in together.
void RingRun::open() {
    FCPathName animation(manager_.getPicture(kRingSlot)->getText());
    animation.setExtension(".dlt");
    UxAsyncSubsystem& effects = system_.asyncSubsystem();
    const pf::DWORD time = fadeTime();
    if (FCFileUty::isFile(animation.getPath())) {
        // The ring layer is at full level from the start but emptied below, so what appears on it
        // comes from the animation.
        view_.setLayerAlpha(layer(kRingBase), kRingShown, FCLayerViewport::kNoTransition);
        view_.setLayerAlpha(layer(kRingMenu), 0, FCLayerViewport::kNoTransition);
        {
            // The inner block frees the lock before the effects are started.
            FCLock hold(viewport_.getViewportLock());
            if (FCLayerSurface* ring = viewport_.isLayerInUse(layer(kRingBase)) ? viewport_.getLayer(layer(kRingBase))
                                                                               : nullptr)
                ring->fill(0, nullptr, nullptr);
        }
        effects.showLayer(layer(kRingBase), layer(kRingMenu), layer(kRingTop), layer(kRingRight),
                          layer(kRingBottom), layer(kRingLeft));
        effects.tmInitDelta(kRingDeltaSlot, layer(kRingBase), animation.getPath(), 0, TmAsyncDelta::kFileWait, 0, 0, 0,
                            manager_.getPicture(kRingSlot)->getText(), 0);
        effects.tmExecDelta(kRingDeltaSlot, true, -1);
        // tmInitFade sets up the slot with its first layer, tmPrepareFade adds further layers, and
        // tmExecFade runs them as one fade. The other fades of the ring follow the same order.
        effects.tmInitFade(kRingFadeSlot, time, layer(kRingMenu), kRingShown, 0);
        for (int n = kRingTop; n <= kRingLeft; ++n) effects.tmPrepareFade(kRingFadeSlot, time, layer(n), kRingShown, 0);
        effects.tmExecFade(kRingFadeSlot, false);
        effects.tmExitDelta(kRingDeltaSlot, true);
        // The buttons wait until the animation has been ended. Without an animation the ring
        // picture is complete from the start, and they are attached before the fade.
        attachButtons();
        return;
    }
    attachButtons();
    view_.setLayerAlpha(layer(kRingBase), 0, FCLayerViewport::kNoTransition);
    view_.setLayerAlpha(layer(kRingMenu), 0, FCLayerViewport::kNoTransition);
    effects.showLayer(layer(kRingBase), layer(kRingMenu), layer(kRingTop), layer(kRingRight), layer(kRingBottom),
                      layer(kRingLeft));
    effects.tmInitFade(kRingFadeSlot, time, layer(kRingBase), kRingShown, 0);
    for (int n = kRingMenu; n <= kRingLeft; ++n) effects.tmPrepareFade(kRingFadeSlot, time, layer(n), kRingShown, 0);
    effects.tmExecFade(kRingFadeSlot, false);
}

// Splits a result into a kind in bits 16 to 19 and a value in the low byte. For example 0x20025
// gives kind 2, a key, and value 37, the left arrow, so the previous item is shown. Returns false
// to leave the ring.
bool RingRun::step(int input) {
    // Tested before the sign check below, so that these two end the run even if their values are
    // negative.
    if (input == FCLayerViewport::kResultRightClick || input == FCLayerViewport::kResultBreak) return false;
    if (input < 0) return true;
    const int kind = input >> 16 & 0xF;
    const int low = input & 0xFF;
    const bool shift = (pf::GetAsyncKeyState(pf::VK_SHIFT) & kRingKeyHeld) != 0;
    switch (kind) {
    case kRingKindKey:
        switch (low) {
        case kRingKeyEscape: return false;
        case kRingKeySpace: fullView(); return true;
        case kRingKeyLeft: case kRingKeyA: stepItem(false); return true;
        case kRingKeyRight: case kRingKeyD: stepItem(true); return true;
        case kRingKeyUp: case kRingKeyW: stepList(false); return true;
        case kRingKeyDown: case kRingKeyS: stepList(true); return true;
        case kRingKeyF1: help(); return true;
        default: return true;
        }
    // The wheel steps through the lists, or through the items while Shift is held. A value of 0
    // means forward in both cases.
    case kRingKindWheel:
        if (shift)
            stepItem(low == kRingWheelTowards);
        else
            stepList(low == kRingWheelTowards);
        return true;
    case kRingKindChosen:
        break;
    default:
        return true;
    }
    switch (low) {
    // Centres the ring on the pointer: with the pointer at (400, 300) and a ring of 200 by 100,
    // its corner goes to (300, 250). The result is not clamped, so near the screen's edge it can
    // be negative.
    case 0: {
        const FCPoint& pointer = viewport_.getPointerPoint();
        FCRect rect;
        view_.getLayerRect(rect, layer(kRingBase));
        manager_.moveRing(system_, pointer.x - rect.getWidth() / 2, pointer.y - rect.getHeight() / 2);
        return true;
    }
    case kRingPreviousList: stepList(false); return true;
    case kRingNextItem: stepItem(true); return true;
    case kRingNextList: stepList(true); return true;
    case kRingPreviousItem: stepItem(false); return true;
    case kRingHelpButton: help(); return true;
    case kRingFullView: fullView(); return true;
    case kRingLeave: return false;
    default: return true;
    }
}

// With fewer than two items there is nowhere to step, and after a list step that found no list
// there is nothing to step in.
void RingRun::stepItem(bool next) {
    if (manager_.getItemsInList() < 2 || list_ == nullptr) return;
    show(next ? manager_.nextItem(*list_) : manager_.previousItem(*list_));
}

void RingRun::stepList(bool next) {
    if (manager_.getListsInEntry() < 2) return;
    list_ = next ? manager_.nextList(entry_) : manager_.previousList(entry_);
    // A new list starts at its first item. A missing or empty list is passed on as null, so
    // front() is never called on an empty one.
    show(list_ != nullptr && !list_->empty() ? &list_->front() : nullptr);
}

// The counters are redrawn just when viewItem() reports success.
void RingRun::show(const CgModeItem* item) {
    if (manager_.viewItem(system_, kRingPlainSwitch, item, shown_, nullptr, 0)) manager_.showCounters(system_, d_, nullptr);
}

// hideUi() stores the counter levels that showUi() reads back, so the two calls belong together in
// this order. The layers are faded, not released, and nothing has to be rebuilt afterwards.
void RingRun::fullView() {
    manager_.hideUi(system_, kRingFadeTime);
    system_.viewCgModeItem(&shown_);
    manager_.showUi(system_, kRingFadeTime);
}

void RingRun::help() {
    // A copy, because moveRing() overwrites the stored position and the old one is needed for the
    // way back.
    const FCPoint before = manager_.getPosition();
    const FCPoint& ringAt = manager_.getHelpRingPosition();
    const bool moved = manager_.moveRing(system_, ringAt.x, ringAt.y);
    const FCPoint& at = manager_.getHelpPosition();
    view_.loadLayer(layer(kRingHelp), manager_.getHelpFile().getText(), at.x, at.y, kRingNoKey, 0, -1, 0, 0, 0);
    FCRect help;
    // If the help picture gave no surface, the rectangle is left as constructed, and the limits
    // below keep the backing at least 1 by 1.
    if (view_.getLayerSurface(layer(kRingHelp)) != nullptr) view_.getLayerRect(help, layer(kRingHelp));
    const int w = std::max(help.getWidth(), 1);
    const int h = std::max(help.getHeight(), 1);
    view_.createLayer(layer(kRingHelpBack), w, h, 0, 0, w, h, at.x, at.y, w, h, 0, 0, kRingNoKey, 0, -1, 0);
    UxAsyncSubsystem& effects = system_.asyncSubsystem();
    effects.showLayer(layer(kRingHelp), layer(kRingHelpBack), -1, -1, -1, -1);
    effects.tmFadeEngine(kRingFadeSlot, fadeTime(), layer(kRingHelp), kRingShown, layer(kRingHelpBack), kRingHelpBackLevel,
                         -1, 0, -1, 0);
    system_.wait(-1, true, false);
    effects.tmFadeEngine(kRingFadeSlot, fadeTime(), layer(kRingHelp), 0, layer(kRingHelpBack), 0, -1, 0, -1, 0);
    view_.releaseLayer(layer(kRingHelp), true);
    view_.releaseLayer(layer(kRingHelpBack), true);
    // Skipped if the ring already stood at its help position, as moveRing() then returned false.
    if (moved) manager_.moveRing(system_, before.x, before.y);
}

void RingRun::close(bool fade) {
    viewport_.flushInput();
    system_.asyncSubsystem().clearCursorMoveLayer();
    // The flag is cleared before the call, so a second close() does not enable the input again.
    if (inputLimited_) {
        inputLimited_ = false;
        viewport_.enableInputExcept(layer(kRingBase), false);
    }
    if (fade) {
        UxAsyncSubsystem& effects = system_.asyncSubsystem();
        try {
            effects.tmInitFade(kRingFadeSlot, fadeTime(), layer(kRingBase), 0, 0);
            for (int n = kRingMenu; n <= kRingLeft; ++n)
                effects.tmPrepareFade(kRingFadeSlot, fadeTime(), layer(n), 0, 0);
            effects.tmExecFade(kRingFadeSlot, false);
        } catch (...) {
            // Ends the fade slot before the exception travels on, so a half-prepared fade does not
            // stay in it.
            effects.tmExitFade(kRingFadeSlot, false, false);
            throw;
        }
    }
    buttons_.clear();
    // The two help layers are included, in case help() was interrupted before it released them.
    for (int n = 0; n < kRingLayers; ++n) view_.releaseLayer(layer(n), true);
}

}  // namespace

// A failed start, a video and a finished run all return the same answer, so the caller can't tell
// them apart by it.
int CgModeManager::runRing(PelorinSystem& system, const StartRecord& start) {
    const CgModeEntry* entry = nullptr;
    const std::vector<CgModeItem>* list = nullptr;
    if (!startRun(system, start, entry, list)) return kRunAnswer;
    // Relies on startRun() having set both pointers and chosen a list with at least one item.
    const CgModeItem& first = list->front();
    // A video is just drawn; no ring is built over it.
    if (first.kind == kRingVideo) {
        system.drawCgModeItem(first, nullptr, nullptr, kRingDrawTime, 0);
        return kRunAnswer;
    }
    numberCells_.load(numberFile_.getText(), kRingDigitCells, 1, 0);
    lidFirst_ = system.cmdLid2lid(lidStart_);
    // Resets lidFirst_ to -1 however the run ends, an exception included. moveRing(), hideUi() and
    // showUi() take their layers from it, so it must hold the real number during the whole run.
    // Being declared before the run, it is destroyed after it.
    struct Running {
        int& first;
        ~Running() { first = -1; }
    } running{lidFirst_};
    RingRun run(*this, system, *entry, *list, lidFirst_);
    run.run(first);
    return kRunAnswer;
}

void CgModeManager::showRingCounters(PelorinSystem& system, int first) {
    scobjLayerViewport& view = *system.view();
    FCLayerViewport& viewport = *view.getViewport();
    // Positions count from 0. At list 1 of 5 lists and item 3 of 10 items this gives top 1, right
    // 6, bottom 3, left 3. The lower limit turns the -1 of an empty list or entry into 0.
    const int values[kRingCounters] = {listPos_, std::max(itemsInList_ - itemPos_ - 1, 0),
                                       std::max(listsInEntry_ - listPos_ - 1, 0), itemPos_};
    {
        FCLock hold(viewport.getViewportLock());
        for (int n = 0; n < kRingCounters; ++n) {
            UxLayerSurface* surface = view.getLayerSurface(first + kRingTop + n);
            if (surface == nullptr) continue;
            // Colour and alpha are both cleared, or parts of a wider old number would remain
            // beside a shorter new one.
            surface->fill(0, nullptr, nullptr);
            surface->fillAlpha(0, nullptr);
            // Top and bottom stand a quarter in while they have one digit;
            // the right counter always shows two.
            const int value = values[n];
            const bool vertical = kRingTop + n == kRingTop || kRingTop + n == kRingBottom;
            // With an area 40 wide, a 7 starts at x 10 and a 12 at x 0.
            const int x = vertical && value < 10 ? numberArea_.width / 4 : 0;
            if (kRingTop + n == kRingRight)
                numberCells_.drawCellToLayer(value, 2, 0, *surface, x, 0, kRingNoKey);
            else
                numberCells_.drawCellToLayer(value, 0, -1, *surface, x, 0, kRingNoKey);
        }
        for (int n = 0; n < kRingCounters; ++n)
            if (viewport.isLayerInUse(first + kRingTop + n)) viewport.updateLayer(first + kRingTop + n, 0);
    }
    // The arrows of each direction follow the count, their counters fade
    // with them.
    struct Pair {
        int buttons[2];
        int counters[2];
        bool on;
    };
    const Pair pairs[2] = {{{kRingPreviousList, kRingNextList}, {kRingTop, kRingBottom}, listsInEntry_ > 1},
                           {{kRingPreviousItem, kRingNextItem}, {kRingLeft, kRingRight}, itemsInList_ > 1}};
    const int ring = first + kRingBase;
    std::vector<int> fades;
    // Two pairs with two counters each, and a layer and a level for each counter, make eight
    // values at most.
    fades.reserve(8);
    for (const Pair& p : pairs) {
        bool changed = false;
        for (int id : p.buttons) {
            // The viewport's item key holds the layer above the low eight bits and the id in them:
            // layer 21 and id 100 give 5476.
            const bool enabled = viewport.isItemEnabled(ring << 8 | id);
            // Buttons already in the right state are left alone, so an ordinary step within a list
            // starts no fade.
            if (enabled == p.on) continue;
            if (p.on)
                viewport.enableSelectItem(ring, id);
            else
                viewport.disableSelectItem(ring, id);
            changed = true;
        }
        if (!changed) continue;
        for (int counter : p.counters) {
            fades.push_back(first + counter);
            fades.push_back(p.on ? kRingShown : 0);
        }
    }
    if (fades.empty()) return;
    // tmFadeEngine takes four pairs, and -1 fills the unused ones. With first at 20 and just the
    // lists switched off, the values are 23, 0, 25, 0 and four times -1.
    fades.resize(8, -1);
    const auto time = static_cast<pf::DWORD>(system.correctSkipInt(kRingFadeTime, 0));
    system.asyncSubsystem().tmFadeEngine(kRingFadeSlot, time, fades[0], fades[1], fades[2], fades[3], fades[4],
                                         fades[5], fades[6], fades[7]);
}

// Moves ring, menu and counters as one, each keeping its offset from the ring's corner as in
// build(). Returns false without any effect if the ring is already there.
bool CgModeManager::moveRing(PelorinSystem& system, int x, int y) {
    if (position_.x == x && position_.y == y) return false;
    const int d = lidFirst_;
    const auto time = static_cast<pf::DWORD>(system.correctSkipInt(kRingFadeTime, 0));
    UxAsyncSubsystem& effects = system.asyncSubsystem();
    const FCPosString& menu = pictures_[kRingMenuSlot];
    effects.tmInitMove(kRingMoveSlot, d + kRingBase, time, x, y, kRingMoveCurve);
    effects.tmPrepareMove(kRingMoveSlot, d + kRingMenu, time, x + menu.getX(), y + menu.getY(), kRingMoveCurve);
    for (int n = 0; n < kRingCounters; ++n)
        effects.tmPrepareMove(kRingMoveSlot, d + kRingTop + n, time, x + numberPos_[static_cast<std::size_t>(n)].x,
                              y + numberPos_[static_cast<std::size_t>(n)].y, kRingMoveCurve);
    effects.tmExecMove(kRingMoveSlot, false);
    // Stored after the move, so an exception on the way leaves the old position in place.
    position_ = FCPoint(x, y);
    return true;
}

// Remembers each counter's level before fading, with 0 for a layer not in use. Counters already at
// 0 take no part in the fade, here or in showUi(), so those hidden for a single list or item stay
// hidden.
void CgModeManager::hideUi(PelorinSystem& system, pf::DWORD time) {
    const int d = lidFirst_;
    FCLayerViewport& viewport = *system.view()->getViewport();
    {
        FCLock hold(viewport.getViewportLock());
        for (int n = 0; n < kRingCounters; ++n) {
            const int counter = d + kRingTop + n;
            savedLevels_[static_cast<std::size_t>(n)] =
                viewport.isLayerInUse(counter) ? viewport.getLayer(counter)->getLevel() : 0;
        }
    }
    UxAsyncSubsystem& effects = system.asyncSubsystem();
    const auto t = static_cast<pf::DWORD>(system.correctSkipInt(static_cast<int>(time), 0));
    effects.tmInitFade(kRingFadeSlot, t, d + kRingBase, 0, 0);
    effects.tmPrepareFade(kRingFadeSlot, t, d + kRingMenu, 0, 0);
    for (int n = 0; n < kRingCounters; ++n)
        if (savedLevels_[static_cast<std::size_t>(n)] > 0)
            effects.tmPrepareFade(kRingFadeSlot, t, d + kRingTop + n, 0, 0);
    effects.tmExecFade(kRingFadeSlot, false);
}

// Must follow hideUi(), whose saved levels it uses. Ring and menu go back to full level, each
// counter to the level it had.
void CgModeManager::showUi(PelorinSystem& system, pf::DWORD time) {
    const int d = lidFirst_;
    UxAsyncSubsystem& effects = system.asyncSubsystem();
    const auto t = static_cast<pf::DWORD>(system.correctSkipInt(static_cast<int>(time), 0));
    effects.tmInitFade(kRingFadeSlot, t, d + kRingBase, kRingShown, 0);
    effects.tmPrepareFade(kRingFadeSlot, t, d + kRingMenu, kRingShown, 0);
    for (int n = 0; n < kRingCounters; ++n)
        if (savedLevels_[static_cast<std::size_t>(n)] > 0)
            effects.tmPrepareFade(kRingFadeSlot, t, d + kRingTop + n, savedLevels_[static_cast<std::size_t>(n)], 0);
    effects.tmExecFade(kRingFadeSlot, false);
}

// Picks the drawing by the type bits of the layout. The ring variant does not use info, which is
// why RingRun passes null.
void CgModeManager::showCounters(PelorinSystem& system, int first, const CgModeInfo* info) {
    // showRingCounters() dereferences the view and the viewport unchecked and depends on this
    // test.
    if (system.view() == nullptr || system.view()->getViewport() == nullptr) return;
    if ((layoutType_ & static_cast<int>(kFlagsType)) == kTypePaged)
        showPagedCounters(system, first, info);
    else
        showRingCounters(system, first);
}
