// A select view shown and hidden, and its input loop: a click runs the
// item's action, Escape and a right click leave with "nothing to do"
// (4096), the run flags report keys, hovers, right clicks and time-outs
// into the result registers.
#include <exception>

#include "adv/state/LocalHolder.h"
#include "effects/UxAsyncSubsystem.h"
#include "host/FCScenario.h"
#include "host/scobjLayerViewport.h"
#include "screens/PelorinSelectView.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerViewport.h"

namespace {

// Run flags of exec.
constexpr unsigned long kRunBoundAction = 0x1;
constexpr unsigned long kRunReportRight = 0x2;
constexpr unsigned long kRunReportKeys = 0x4;
constexpr unsigned long kRunReportHover = 0x8;
constexpr unsigned long kRunTimed = 0x80;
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
// What the loop reports into the code register.
constexpr int kReportKey = 1000;
constexpr int kReportHover = 1001;
constexpr int kReportTimeout = -2;
constexpr int kReportRight = -1;
// The action results the loop reads, by what they mean to it.
constexpr int kResultNothing = PelorinSystem::kActionNothing;
constexpr int kResultRequested = PelorinSystem::kActionBranch;
constexpr int kResultTitle = PelorinSystem::kActionTitle;
constexpr int kResultQuit = PelorinSystem::kActionQuit;
constexpr int kResultNoAction = PelorinSystem::kActionAdvance;
constexpr int kResultKeepGoing = PelorinSystem::kActionNothing2;
constexpr int kResultReport = PelorinSystem::kActionReport;
// The screen requests (save, load, configuration) handed back to the
// caller.
constexpr int kResultScreenFirst = 4105;
constexpr int kResultScreenLast = 4107;
constexpr int kKeyEscape = 27;
// The input wait: the queue kept.
constexpr int kViewWaitFlags = FCLayerViewport::kWaitKeepQueue;

}  // namespace

bool PelorinSelectView::fadeLayers(int fadeTime, int fadeSlot, bool in) {
    scobjLayerViewport* v = owner_.view();
    UxAsyncSubsystem& scheduler = owner_.asyncSubsystem();
    bool fading = false;
    for (const auto& def : definition_->getLayers()) {
        if (def->lid == PelorinLayerProp::kUndefined) continue;
        const int layer = owner_.cmdLid2lid(def->lid);
        if (layer < 0) continue;
        const int level = in ? owner_.rsvFade2fade(def->fade) : 0;
        if (fadeTime <= 0) {
            if (in)
                v->showLayer(layer, FCLayerViewport::kNoTransition, level);
            else
                v->hideLayer(layer, FCLayerViewport::kNoTransition);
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

int PelorinSelectView::show(int fadeTime, int fadeSlot, int page) {
    if (!hasLayers() || owner_.view() == nullptr || definition_->getCount() == 0) return 0;
    if ((option_ & kOptionKeepsMessage) == 0) hideMessageWindow();
    fadeLayers(owner_.isDoSkip() ? 0 : fadeTime, fadeSlot, true);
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
    if (fadeLayers(owner_.isDoSkip() ? 0 : fadeTime, fadeSlot, false)) fadeLayers(0, fadeSlot, false);
    return restoreMessageWindow();
}

void PelorinSelectView::report(LocalHolder* holder, int code, int layer, int value, const FCPoint* pointer) {
    const int values[kResultRegisters] = {code, layer, value, pointer != nullptr ? pointer->x : 0,
                                          pointer != nullptr ? pointer->y : 0};
    const int written = pointer != nullptr ? kResultRegisters : 3;
    for (int k = 0; k < written; ++k) {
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
    fadeLayers(kLeaveFadeTime, kLeaveFadeSlot, false);
    destroyLayers();
}

const PelorinAction* PelorinSelectView::getItemAction(int layer, int item) const {
    const PelorinSelectItemProp* found = findItemAt(layer, item);
    return found != nullptr && found->action.getId() >= 0 ? &found->action : nullptr;
}

int PelorinSelectView::exec(LocalHolder* holder, unsigned long timeout, unsigned long runFlags,
                            const char* startAction) {
    FCLayerViewport* viewport = owner_.view() != nullptr ? owner_.view()->getViewport() : nullptr;
    if (viewport == nullptr) return kResultNothing;
    // Every way out, exceptions included: the input flushed and the
    // context put back; an exception also fades the view out and releases
    // its layers before it passes on.
    const PelorinSystem::ActionContextScope context(owner_, kViewContext);
    struct LoopGuard {
        PelorinSelectView& view;
        FCLayerViewport& viewport;
        ~LoopGuard() {
            viewport.flushInput();
            if (std::uncaught_exceptions() == 0) return;
            try {
                view.leaveLayers();
            } catch (...) {
                // The exception already on its way is the one reported.
            }
        }
    } guard{*this, *viewport};
    if ((runFlags & kRunStartAction) != 0 && startAction != nullptr) {
        FCString text(startAction);
        owner_.action(text, kViewContext, &outValue_, this, holder);
    }
    runFlags &= ~kRunNoLoad;
    int wait = static_cast<int>(timeout);
    if (timeout != static_cast<unsigned long>(-1) && static_cast<long>(timeout) >= 0) runFlags |= kRunTimed;
    if (definition_->timeout != -1) wait = definition_->timeout;
    int result = -1;
    for (;;) {
        const int code = viewport->waitInput(wait, kViewWaitFlags, 0, 0, nullptr, nullptr);
        if (code == FCLayerViewport::kResultBreak) return kResultQuit;
        // Where the pointer is, for the reports that give it.
        FCPoint pointer;
        const FCPoint* at = viewport->getCursorPos(&pointer) ? &pointer : nullptr;
        if (code == FCLayerViewport::kResultTimeout) {
            if ((runFlags & kRunTimed) == 0) continue;
            report(holder, kReportTimeout, -1, -1, at);
            return -1;
        }
        if (code == FCLayerViewport::kResultRightClick) {
            if ((runFlags & kRunReportRight) == 0) return kResultNothing;
            report(holder, kReportRight, -1, -1, at);
            return kResultRequested;
        }
        const int kind = (code >> 16) & 0xF;
        const int layer = (code >> 8) & 0xFF;
        const int low = code & 0xFF;
        if (kind == 2) {
            if ((runFlags & kRunReportKeys) != 0 || ((runFlags & kRunEscape) != 0 && low == kKeyEscape)) {
                report(holder, kReportKey, -1, low);
                return -1;
            }
            if (low == kKeyEscape) return kResultNothing;
            continue;
        }
        if (kind == 1) {
            if ((runFlags & kRunReportHover) == 0) continue;
            report(holder, kReportHover, layer, low);
            return -1;
        }
        if (kind != 0) continue;
        const PelorinSelectItemProp* item = findItemAt(layer, low);
        result = kResultNoAction;
        if (item != nullptr && item->action.getId() >= 0) {
            const PelorinAction& a = item->action;
            result = owner_.action(a.getId(), static_cast<pf::ULONG>(kViewContext), a.getParam(0), a.getParam(1), a.getParam(2),
                                   a.getParam(3), a.getStrParam(), nullptr, this, holder);
            if (result == kResultNothing) result = kResultNoAction;
        }
        if (result == kResultReport || (result == kResultNoAction && (runFlags & kRunBoundAction) != 0)) {
            report(holder, low, layer, viewport->getSelectItemValue(layer, low), at);
            return -1;
        }
        if (result == kResultNoAction || result == kResultKeepGoing) continue;
        if (result == kResultTitle || result == kResultQuit || result == kResultRequested) return result;
        if (result >= kResultNothing && result <= kResultReport) return result;
        if (result >= kResultScreenFirst && result <= kResultScreenLast) return result;
    }
}
