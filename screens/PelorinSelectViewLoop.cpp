// A select view shown and hidden, and its input loop (PelorinSelectViewLoop):
// clicks, keys, the wheel, flicks and right clicks become actions, or
// reports into the view's result registers, until an action's answer or a
// report ends the loop.
#include <climits>
#include <exception>
#include <optional>

#include "adv/state/LocalHolder.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/Diagnostic.h"
#include "foundation/FCLock.h"
#include "host/FCScenario.h"
#include "host/scobjLayerViewport.h"
#include "platform/kernel/Clock.h"
#include "screens/PelorinSelectView.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerViewport.h"

namespace {

// Run flags of exec. The alternate layout (0x100) takes the decisions to
// run the bound action and to keep right clicks from the controls from
// 0x200, the wheel's from 0x400 and the keys' from 0x800; the reports keep
// 0x1, 0x2, 0x4 and 0x10.
constexpr unsigned long kRunBoundAction = 0x1;
constexpr unsigned long kRunReportRight = 0x2;
constexpr unsigned long kRunReportKeys = 0x4;
constexpr unsigned long kRunReportHover = 0x8;
constexpr unsigned long kRunReportWheel = 0x10;
constexpr unsigned long kRunReportNotice = 0x20;
constexpr unsigned long kRunNoNavigation = 0x40;
constexpr unsigned long kRunTimed = 0x80;
constexpr unsigned long kRunAlternate = 0x100;
constexpr unsigned long kRunAltBoundAndRight = 0x200;
constexpr unsigned long kRunAltWheel = 0x400;
constexpr unsigned long kRunAltKeys = 0x800;
constexpr unsigned long kRunNoFlick = 0x2000;
constexpr unsigned long kRunScreenMode = 0x4000;
constexpr unsigned long kRunEscape = 0x8000;
constexpr unsigned long kRunNoLoad = 0x10000;
constexpr unsigned long kRunStartAction = 0x800000;
// The context of the actions a view runs.
constexpr int kViewContext = PelorinSystem::kSituationSelectView;
// How the view leaves when the loop is left by the title, quit or an
// exception: faded out in slot 7 over 400 ms, then released.
constexpr int kLeaveFadeTime = 400;
constexpr int kLeaveFadeSlot = 7;
// invisibleWindow's modes: hidden, shown again.
constexpr int kMessageHidden = 1;
constexpr int kMessageShown = -1;
// Option bits 8 to 11 (the system screens): the message window untouched.
constexpr std::uint32_t kOptionKeepsMessage = 0xF00;
// No timeout (the caller's word); the most a screen-mode run waits.
constexpr std::uint32_t kNoTimeout = 0xFFFFFFFFu;
constexpr std::uint32_t kScreenModeStep = 1000;
// The idle-check interval while a view waits.
constexpr int kViewWaitSlice = 500;
// The wait flags: the queue kept, no wait for the keys' release, a break
// request ends the wait; navigation unless the run says otherwise; the
// drag (with capture) while flicks are on (system flag 6).
constexpr int kViewWaitFlags = FCLayerViewport::kWaitKeepQueue | FCLayerViewport::kWaitNoKeyRelease |
                               FCLayerViewport::kWaitBreak;
constexpr int kViewWaitFlicks = FCLayerViewport::kWaitDrag | FCLayerViewport::kWaitCapture;
constexpr int kSystemFlagFlicks = 6;
// Local flags: the wheel opens the simple log; left clicks on layers 161
// to 164 are the right button's and a right click on a left/right
// exchange control is the left's.
constexpr int kLocalFlagSimpleLog = 2;
constexpr int kLocalFlagSwapButtons = 4;
constexpr int kSwapLayerFirst = 161;
constexpr int kSwapLayerLast = 164;
// The input classes of the wait's codes (bits 16 to 19).
constexpr int kClassClick = 0;
constexpr int kClassMove = 1;
constexpr int kClassKey = 2;
constexpr int kClassNotice = 3;
constexpr int kClassDragEnd = 6;
constexpr int kClassWheel = 8;
// What the loop reports into the code register.
constexpr int kReportKey = 1000;
constexpr int kReportHover = 1001;
constexpr int kReportWheel = 1002;
constexpr int kReportNotice = 1003;
constexpr int kReportTimeout = -2;
constexpr int kReportRight = -1;
// The pause before a notice's report ends the loop.
constexpr pf::DWORD kNoticePause = 200;
// A register the report leaves alone.
constexpr int kUntouched = INT_MIN;
// The action results the loop reads.
constexpr int kResultNothing = PelorinSystem::kActionNothing;
constexpr int kResultRequested = PelorinSystem::kActionBranch;
constexpr int kResultNoAction = PelorinSystem::kActionAdvance;
constexpr int kResultReport = PelorinSystem::kActionReport;
// A right click nothing handled: the controls' property 8.
constexpr int kRightUnhandled = 8;
// The screen requests (save, load, configuration) that end the loop and
// are handed back to the caller.
constexpr int kResultScreenFirst = 4105;
constexpr int kResultScreenLast = 4107;
constexpr int kKeyEscape = 27;
// The title/exit indicator: back to the title, end the game.
constexpr int kLeaveTitle = 1;
constexpr int kLeaveGame = 2;
// The screen-mode roles of items: enabled in window mode, in full screen;
// checked in full screen, in window mode.
constexpr int kRoleWindowOnly = 0;
constexpr int kRoleFullScreenOnly = 1;
constexpr int kRoleCheckedFull = 2;
constexpr int kRoleCheckedWindow = 4;
// The thumbnail layer, redrawn whole after a hovered slot's thumbnail.
constexpr int kThumbnailLayers = 224;
constexpr unsigned kThumbnailRedraw = 255;

}  // namespace

// One run of a view's input loop: its flags and the state of its inputs.
class PelorinSelectViewLoop {
public:
    PelorinSelectViewLoop(PelorinSelectView& view, FCLayerViewport& viewport, LocalHolder* holder,
                          unsigned long runFlags)
        : view_(view), owner_(view.owner_), viewport_(viewport), holder_(holder), flags_(runFlags) {}

    // Waits and answers the inputs until one ends the loop; the current
    // value.
    int run(int timeout, bool screenMode);
    int leaving() const { return leaving_; }

private:
    bool has(unsigned long bits) const { return (flags_ & bits) != 0; }
    // The decision bit of the layout the run uses.
    bool decides(unsigned long plain, unsigned long alternate) const {
        return has(kRunAlternate) ? has(alternate) : has(plain);
    }
    void onCode(int code, bool screenMode);
    void onTimeout(bool screenMode);
    void onMove(int layer, int item);
    // A plain move over an item: its thumbnail, or else its mark, on the
    // thumbnail layer when the view shows thumbnails on hover.
    void showHovered(int item);
    void onKey(int key);
    void onWheel(int direction);
    void onClick(int layer, int item);
    void onRightClick();
    // An answer read as the wait reads it; 0 to 15 open a control's
    // properties, 4096 to 4103 are read once more; the screen requests end
    // the loop.
    void interpret(int result);
    void end() { decided_ = 1; }

    PelorinSelectView& view_;
    PelorinSystem& owner_;
    FCLayerViewport& viewport_;
    LocalHolder* holder_;
    unsigned long flags_;
    int current_ = -1;
    int decided_ = 0;
    int leaving_ = 0;
    // A press that may become a flick: where and when.
    bool flickArmed_ = false;
    FCPoint pressAt_;
    pf::DWORD pressTime_ = 0;
};

bool PelorinSelectView::fadeLayers(int fadeTime, int fadeSlot, bool in, int except) {
    scobjLayerViewport* v = owner_.view();
    UxAsyncSubsystem& scheduler = owner_.asyncSubsystem();
    bool fading = false;
    for (const auto& def : definition_->getLayers()) {
        if (def->lid == PelorinLayerProp::kUndefined) continue;
        const int layer = owner_.cmdLid2lid(def->lid);
        if (layer < 0 || layer == except) continue;
        const int level = in ? owner_.rsvFade2fade(def->fade) : 0;
        if (fadeTime <= 0) {
            if (in)
                v->showLayer(layer, FCLayerViewport::kNoTransition, level);
            else
                v->hideLayer(layer, FCLayerViewport::kNoTransition);
            // No fade's steps draw it: the layer's place is drawn and shown
            // at once as it now stands.
            if (FCLayerViewport* viewport = v->getViewport()) viewport->redrawLayerArea(layer, true);
            continue;
        }
        if (in) v->showLayer(layer, FCLayerViewport::kNoTransition, 0);
        if (fading)
            scheduler.tmPrepareFade(fadeSlot, static_cast<pf::DWORD>(fadeTime), layer, level, 0);
        else
            scheduler.tmInitFade(fadeSlot, static_cast<pf::DWORD>(fadeTime), layer, level, 0);
        fading = true;
    }
    if (fading) scheduler.tmExecFade(fadeSlot, false);
    return fading;
}

void PelorinSelectView::hideMessageWindow() {
    if ((definition_->viewFlags & PelorinSelectViewProp::kViewHidesMessage) == 0 || !owner_.isShowMessageWindow())
        return;
    owner_.invisibleWindow(kMessageHidden, 0);
    state_ |= kStateHidMessage;
}

int PelorinSelectView::restoreMessageWindow() {
    if ((state_ & kStateHidMessage) == 0) return 0;
    owner_.invisibleWindow(kMessageShown, 0);
    state_ &= ~kStateHidMessage;
    return 0;
}

bool PelorinSelectView::instantLayers() const { return owner_.isValidLoadIndex() || owner_.isDoSkip(); }

int PelorinSelectView::show(int fadeTime, int fadeSlot, int page) {
    if (!hasLayers() || owner_.view() == nullptr || definition_->getCount() == 0) return 0;
    if ((option_ & kOptionKeepsMessage) == 0) hideMessageWindow();
    // A save screen's mark comes up with the screen only beside the target
    // slot, put there first; without a target on the page it stays hidden
    // (else it would come up at its layer's own place, the top left, and
    // move or vanish only once the screen is shown).
    int markX = 0;
    int markY = 0;
    const int mark = getSaveLayer(kMarkLayer);
    const bool markPlaced = mark >= 0 && targetMarkPlace(markX, markY);
    if (markPlaced)
        owner_.view()->moveLayer(mark, markX, markY, nullptr);
    else if (mark >= 0)
        owner_.view()->hideLayer(mark, FCLayerViewport::kNoTransition);
    fadeLayers(instantLayers() ? 0 : fadeTime, fadeSlot, true, markPlaced ? -1 : mark);
    if (page >= 0) {
        state_ |= kStatePageInput;
        currentPage_ = page;
    }
    return page;
}

int PelorinSelectView::hide(int fadeTime, int fadeSlot) {
    if (!hasLayers() || owner_.view() == nullptr) return 0;
    state_ &= ~kStatePageInput;
    // Faded out first, then hidden.
    if (fadeLayers(instantLayers() ? 0 : fadeTime, fadeSlot, false)) fadeLayers(0, fadeSlot, false);
    return restoreMessageWindow();
}

void PelorinSelectView::report(LocalHolder* holder, int code, int layer, int value, const FCPoint* pointer) {
    const int values[kResultRegisters] = {code, layer, value, pointer != nullptr ? pointer->x : 0,
                                          pointer != nullptr ? pointer->y : 0};
    const int written = pointer != nullptr ? kResultRegisters : 3;
    for (int k = 0; k < written; ++k) {
        if (values[k] == kUntouched) continue;
        const int r = results_[static_cast<std::size_t>(k)];
        // Only registers of the bank are written.
        if (r < 0 || owner_.scenarioPtr() == nullptr || r >= owner_.scenarioPtr()->getReg().getCount()) continue;
        if (holder != nullptr)
            holder->setReg(r, values[k]);
        else
            owner_.reg(r, values[k]);
    }
}

const PelorinSelectItemProp* PelorinSelectView::findItemAt(int layer, int item) const {
    for (const auto& def : definition_->getLayers())
        if (def->lid != PelorinLayerProp::kUndefined && owner_.cmdLid2lid(def->lid) == layer)
            if (const PelorinSelectItemProp* found = def->findItem(item)) return found;
    return nullptr;
}

void PelorinSelectView::leaveLayers() {
    if (!hasLayers()) return;
    // Released also when the fade is cut short (a quit during it); the
    // message window this view hid comes back either way, since no hide of
    // the view follows to show it again.
    try {
        fadeLayers(kLeaveFadeTime, kLeaveFadeSlot, false);
    } catch (...) {
        destroyLayers();
        restoreMessageWindow();
        throw;
    }
    destroyLayers();
    restoreMessageWindow();
}

const PelorinAction* PelorinSelectView::getItemAction(int layer, int item) const {
    const PelorinSelectItemProp* found = findItemAt(layer, item);
    return found != nullptr && found->action.getId() >= 0 ? &found->action : nullptr;
}

void PelorinSelectView::refreshScreenModeItems() {
    FCLayerViewport* viewport = mainViewport();
    if (viewport == nullptr) return;
    const bool full = owner_.isFullScreen();
    for (const auto& def : definition_->getLayers()) {
        if (def->lid == PelorinLayerProp::kUndefined || def->itemRoles.empty()) continue;
        const int layer = owner_.cmdLid2lid(def->lid);
        if (layer < 0 || !viewport->isLayerInUse(layer)) continue;
        for (const auto& [item, role] : def->itemRoles) {
            if (role == kRoleWindowOnly || role == kRoleFullScreenOnly) {
                const bool enabled = (role == kRoleWindowOnly) != full;
                if (viewport->isItemEnabled(layer << 8 | item) == enabled) continue;
                if (enabled)
                    viewport->enableSelectItem(layer, item);
                else
                    viewport->disableSelectItem(layer, item);
            } else if (role == kRoleCheckedFull || role == kRoleCheckedWindow) {
                const int value = (role == kRoleCheckedFull) == full ? 1 : 0;
                if (viewport->getSelectItemValue(layer, item) != value)
                    viewport->setSelectItemValue(layer, item, value, 1);
            }
        }
    }
}

int PelorinSelectViewLoop::run(int timeout, bool screenMode) {
    int waitFlags = kViewWaitFlags;
    if (!has(kRunNoNavigation)) waitFlags |= FCLayerViewport::kWaitNavigate;
    if (owner_.checkSystemFlag(kSystemFlagFlicks) && !has(kRunNoFlick)) waitFlags |= kViewWaitFlicks;
    while (decided_ == 0) {
        const int code = viewport_.waitInput(timeout, waitFlags, 0, 0, nullptr, nullptr);
        onCode(code, screenMode);
    }
    return current_;
}

void PelorinSelectViewLoop::onCode(int code, bool screenMode) {
    if (code == FCLayerViewport::kResultBreak) {
        leaving_ = kLeaveGame;
        end();
        return;
    }
    if (code == FCLayerViewport::kResultTimeout) return onTimeout(screenMode);
    if (code == FCLayerViewport::kResultRightClick) return onRightClick();
    if (code < 0) return;
    const int layer = (code >> 8) & 0xFF;
    const int low = code & 0xFF;
    switch ((code >> 16) & 0xF) {
    case kClassClick:
    // A slider let go after a press on its track or a drag of its knob: its
    // new value is the item's choice, as a click on it would be.
    case kClassDragEnd:
        return onClick(layer, low);
    case kClassMove:
        return onMove(layer, low);
    case kClassKey:
        return onKey(low);
    case kClassNotice:
        if (!has(kRunReportNotice)) return;
        view_.report(holder_, kReportNotice, kUntouched, low);
        pf::Sleep(kNoticePause);
        return end();
    case kClassWheel:
        return onWheel(low);
    default:
        return;
    }
}

void PelorinSelectViewLoop::onTimeout(bool screenMode) {
    if (screenMode) view_.refreshScreenModeItems();
    if (!has(kRunTimed)) return;
    // Where the pointer was when the wait timed out (the select input mode
    // has the viewport record it).
    const FCLVMouseInput& at = viewport_.lastInput();
    const int layer = at.kind < 0 ? -1 : (at.kind >> 8) & 0xFF;
    const int item = at.kind < 0 ? at.kind : at.kind & 0xFF;
    const FCPoint pointer(at.x, at.y);
    view_.report(holder_, kReportTimeout, layer, item, &pointer);
    end();
}

void PelorinSelectViewLoop::onMove(int layer, int item) {
    const FCPoint& pointer = viewport_.getPointerPoint();
    switch (viewport_.getDragPhase()) {
    case FCLayerViewport::kDragStarted:
        pressAt_ = viewport_.getPressPoint();
        pressTime_ = pf::timeGetTime();
        flickArmed_ = true;
        return;
    case FCLayerViewport::kDragMoving:
        return;
    case FCLayerViewport::kDragEnded:
        if (flickArmed_) {
            flickArmed_ = false;
            const int direction = owner_.getFlickActionDir(pointer.x - pressAt_.x, pointer.y - pressAt_.y,
                                                           pf::timeGetTime() - pressTime_);
            if (direction != 0) interpret(owner_.flickAction(direction, kViewContext, decided_, holder_));
        }
        return;
    default:
        break;
    }
    showHovered(item);
    if (!has(kRunReportHover)) return;
    view_.report(holder_, kReportHover, layer, item);
    end();
}

void PelorinSelectViewLoop::showHovered(int item) {
    if (!view_.thumbnailsOnHover()) return;
    const int layer = view_.getSaveLayer(PelorinSelectView::kThumbLayer);
    if (layer < 0 || layer >= kThumbnailLayers) return;
    {
        FCLock hold(viewport_.getViewportLock());
        if (!viewport_.isLayerInUse(layer)) return;
    }
    if (!view_.drawThumbnail(item)) view_.drawMark(item);
    FCLock hold(viewport_.getViewportLock());
    if (viewport_.isLayerInUse(layer)) viewport_.updateLayer(layer, kThumbnailRedraw);
}

void PelorinSelectViewLoop::onKey(int key) {
    if (!decides(kRunReportKeys, kRunAltKeys)) {
        const int result = owner_.defaultKeyAction(owner_.pressedKey(key), kViewContext, decided_, holder_);
        if (result != -1) return interpret(result);
    }
    if (!has(kRunReportKeys) && !(has(kRunEscape) && key == kKeyEscape)) return;
    view_.report(holder_, kReportKey, kUntouched, key);
    end();
}

void PelorinSelectViewLoop::onWheel(int direction) {
    const bool up = direction != 0;
    if (!decides(kRunReportWheel, kRunAltWheel)) {
        if (!up) return;
        if (owner_.checkLocalFlag(kLocalFlagSimpleLog))
            owner_.history();
        else
            owner_.history2(AdvServices::kNoValue, AdvServices::kNoValue);
        return;
    }
    if (!has(kRunReportWheel)) return;
    view_.report(holder_, kReportWheel, kUntouched, up ? -1 : 1);
    end();
}

void PelorinSelectViewLoop::onClick(int layer, int item) {
    int result = kResultNoAction;
    if (decides(kRunBoundAction, kRunAltBoundAndRight)) {
        if (const PelorinAction* bound = view_.getItemAction(layer, item)) {
            const PelorinAction run = *bound;
            result = owner_.action(run, kViewContext, &view_.outValue_, &view_, holder_);
            if (result == kResultNothing) result = kResultNoAction;
        }
    } else if (layer >= kSwapLayerFirst && layer <= kSwapLayerLast && owner_.checkLocalFlag(kLocalFlagSwapButtons)) {
        result = owner_.defaultRButtonInterface(layer, item, kViewContext, &view_, holder_);
    } else {
        result = owner_.defaultLButtonInterface(layer, item, kViewContext, &view_, holder_);
    }
    if (result == kResultReport || (result == kResultNoAction && has(kRunBoundAction))) {
        const FCPoint& pointer = viewport_.getPointerPoint();
        view_.report(holder_, item, layer, viewport_.getSelectItemValue(layer, item), &pointer);
        result = kResultRequested;
    }
    interpret(result);
}

void PelorinSelectViewLoop::onRightClick() {
    const int id = viewport_.getRightClickItem();
    const int layer = id < 0 ? -1 : (id >> 8) & 0xFF;
    const int item = id < 0 ? id : id & 0xFF;
    int result = kRightUnhandled;
    if (!decides(kRunReportRight, kRunAltBoundAndRight) && layer >= PelorinSystem::kCtrlLayerFirst &&
        layer <= PelorinSystem::kCtrlLayerLast) {
        SystemServices::LocalCtrl* ctrl = owner_.localCtrl();
        if (owner_.checkLocalFlag(kLocalFlagSwapButtons) && ctrl != nullptr &&
            ctrl->isLRChangeTarget(ctrl->menu2index(item))) {
            const int left = owner_.defaultLButtonInterface(layer, item, kViewContext, &view_, holder_);
            if (left != kRightUnhandled) return interpret(left);
        } else {
            const int right = owner_.defaultRButtonInterface(layer, item, kViewContext, &view_, holder_);
            if (right != -1) return interpret(right);
        }
    }
    if (has(kRunReportRight)) {
        const FCPoint& pointer = viewport_.getPointerPoint();
        view_.report(holder_, kReportRight, layer, item, &pointer);
        result = kResultRequested;
    }
    interpret(result);
}

void PelorinSelectViewLoop::interpret(int result) {
    int value = PelorinSystem::defaultRetInterpret(kViewContext, result, decided_, leaving_);
    if (value >= 0 && value < PelorinSystem::kCtrlProps)
        value = PelorinSystem::defaultRetInterpret(kViewContext, owner_.ctrlProp(value, kViewContext, holder_),
                                                   decided_, leaving_);
    if (value >= kResultNothing && value <= kResultReport)
        value = PelorinSystem::defaultRetInterpret(kViewContext, value, decided_, leaving_);
    if (value >= kResultScreenFirst && value <= kResultScreenLast) end();
    current_ = value;
}

int PelorinSelectView::exec(LocalHolder* holder, unsigned long timeout, unsigned long runFlags,
                            const char* startAction) {
    FCLayerViewport* viewport = mainViewport();
    if (viewport == nullptr) return kResultNothing;
    const bool screenMode = (runFlags & kRunScreenMode) != 0;
    const bool noLoad = (runFlags & kRunNoLoad) != 0;
    viewport->setWaitSlice(kViewWaitSlice);
    // The caller's time-out, as the script's 32-bit word.
    std::uint32_t limit = static_cast<std::uint32_t>(timeout);
    runFlags &= ~kRunNoLoad;
    if (limit != kNoTimeout) runFlags |= kRunTimed;
    if (screenMode && limit > kScreenModeStep) limit = kScreenModeStep;
    int wait = limit > static_cast<std::uint32_t>(INT_MAX) ? -1 : static_cast<int>(limit);
    if (definition_->timeout != -1) wait = definition_->timeout;
    PelorinSelectViewLoop loop(*this, *viewport, holder, runFlags);

    // Every way out, exceptions included: the input flushed, the select
    // input mode cleared, the page's loop prints stopped, the context put
    // back; then, for the title, quit or an exception, the view faded out
    // and released.
    struct LoopGuard {
        PelorinSelectView& view;
        FCLayerViewport& viewport;
        const PelorinSelectViewLoop& loop;
        std::optional<PelorinSystem::ActionContextScope> context;
        // The panels' hover reports as they were before the run, when it
        // changed them.
        std::optional<bool> hoverBefore;
        int exceptions = std::uncaught_exceptions();
        ~LoopGuard() {
            viewport.flushInput();
            if (hoverBefore) view.reportHover(*hoverBefore);
            viewport.clearWaitOptions(FCLayerViewport::kInputModeSelect);
            try {
                view.exitPageLoopPrints(-1);
            } catch (...) {
                // Nothing of the way out is skipped for it.
            }
            context.reset();
            if (loop.leaving() == 0 && std::uncaught_exceptions() == exceptions) return;
            try {
                view.leaveLayers();
            } catch (...) {
                // The exception already on its way is the one reported.
            }
        }
    };
    int result = -1;
    {
        LoopGuard guard{*this, *viewport, loop, std::nullopt, std::nullopt};
        viewport->addWaitOptions(FCLayerViewport::kInputModeSelect);
        // A run that reports hovering hears of the pointer moving onto any
        // panel; other runs do not, so that moves do not restart their
        // time-outs.
        if ((runFlags & kRunReportHover) != 0) guard.hoverBefore = reportHover(true);
        guard.context.emplace(owner_, kViewContext);
        if ((runFlags & kRunStartAction) != 0 && startAction != nullptr) {
            FCString text(startAction);
            owner_.action(text, kViewContext, &outValue_, this, holder);
        }
        result = loop.run(wait, screenMode);
    }
    if (loop.leaving() == kLeaveTitle) throw TitleException();
    if (loop.leaving() == kLeaveGame) throw ExitException();
    if (!noLoad) owner_.execLoad();
    return result;
}
