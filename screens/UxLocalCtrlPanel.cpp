// The control panel bound to its system object: building and releasing
// the controls, fading the panel in and out, the skip, auto and log
// toggles, and the controls disabled for questions, recollection, saving
// and loading.
#include <algorithm>

#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "screens/PelorinSelectItemProp.h"
#include "screens/UxLocalCtrl.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The left actions that give a control its role when its flags do not.
constexpr int kLpActionSkip = 15;
constexpr int kLpActionAuto = 14;
constexpr int kLpActionLog = 13;
constexpr int kLpActionSave = 3;
constexpr int kLpActionQuickSave = 102;
constexpr int kLpActionLoad = 7;
constexpr int kLpActionQuickLoad = 103;
// The actions whose controls count as save (load) controls when saving
// (loading) is disabled.
constexpr int kLpSaveActions[] = {3, 4, 5, 6, 52, 102, 111, 183, 184, 185};
constexpr int kLpLoadActions[] = {7, 8, 9, 10, 11, 55, 103, 112, 179, 180, 181, 182};
// The mute-all action whose toggles notify codes 1 and 256 reset.
constexpr int kLpActionMuteAll = 268;
constexpr int kLpNotifyRestored = 1;
constexpr int kLpNotifyReset = 256;
// The levels and codes of the layer operations.
constexpr int kLpOpaque = 16;
constexpr int kLpAlphaOnly = 255;
constexpr int kLpShowCode = 1;
// instantiateControl's and destroyControl's fade slot.
constexpr int kLpControlFadeSlot = 8;
// enter's and leave's flags: prepare only; leave at once.
constexpr int kLpPrepareOnly = 0x1;
constexpr int kLpHideAtOnce = 0x2;
// A returned slot is offset by this.
constexpr int kLpSlotOffset = 16;
// The voices stopped when the skip toggle changes.
constexpr int kLpAllVoices = -3;
// System register 10's bits of the skip switch.
constexpr int kLpSkipModeBits = 0xF;

bool lpInList(int id, const int* first, const int* last) { return std::find(first, last, id) != last; }

}  // namespace

// Only -1 selects the register; another negative time would turn into a huge unsigned one by the
// cast. owner_ is used unchecked, so callers test it first, as enter and leave do.
int UxLocalCtrl::fadeTime(int time, int reg) const {
    const pf::ULONG t = time == -1 ? static_cast<pf::ULONG>(owner_->sreg(reg)) : static_cast<pf::ULONG>(time);
    return static_cast<int>(owner_->correctSkipDword(t, 0));
}

// With kFlagRoleBits set the role flags decide alone and the left action is ignored: flags
// 0x8000004 make a skip control whatever its action, while flags 0x4 with left action 15 do not.
bool UxLocalCtrl::hasRole(const UxLocalControlData& c, std::uint32_t roleBit, int actionA, int actionB) const {
    if ((c.flags & kFlagRoleBits) != 0) return (c.flags & roleBit) != 0;
    return c.left.getId() == actionA || c.left.getId() == actionB;
}

bool UxLocalCtrl::isSaveAction(int id) { return lpInList(id, std::begin(kLpSaveActions), std::end(kLpSaveActions)); }

bool UxLocalCtrl::isLoadAction(int id) { return lpInList(id, std::begin(kLpLoadActions), std::end(kLpLoadActions)); }

// Wider than the save role: the action lists count even when the role bits deny it, and the right
// action counts too. A control with flags 0x4 and left action 5 has no save role but still goes
// disabled with saving.
bool UxLocalCtrl::isSaveControl(const UxLocalControlData& c) const {
    return hasRole(c, kRoleSave, kLpActionSave, kLpActionQuickSave) ||
           lpInList(c.left.getId(), std::begin(kLpSaveActions), std::end(kLpSaveActions)) ||
           lpInList(c.right.getId(), std::begin(kLpSaveActions), std::end(kLpSaveActions));
}

bool UxLocalCtrl::isLoadControl(const UxLocalControlData& c) const {
    return hasRole(c, kRoleLoad, kLpActionLoad, kLpActionQuickLoad) ||
           lpInList(c.left.getId(), std::begin(kLpLoadActions), std::end(kLpLoadActions)) ||
           lpInList(c.right.getId(), std::begin(kLpLoadActions), std::end(kLpLoadActions));
}

// Narrower than isSaveControl: the right action and the other save actions, such as 4 or 52, do
// not count. Left action 3 or 102 is enough even when the role bits leave out kRoleSave.
bool UxLocalCtrl::isRecollectionControl(const UxLocalControlData& c) const {
    return ((c.flags & kFlagRoleBits) != 0 && (c.flags & kRoleSave) != 0) || c.left.getId() == kLpActionSave ||
           c.left.getId() == kLpActionQuickSave;
}

// The checks are independent, so one control can hold several roles. create calls this in rising
// index order, so of two controls with the same role the higher index keeps it.
void UxLocalCtrl::assignRoles(int index) {
    const UxLocalControlData& c = controls_[index];
    if (hasRole(c, kRoleSkip, kLpActionSkip, kLpActionSkip)) skipIndex_ = index;
    if (hasRole(c, kRoleAuto, kLpActionAuto, kLpActionAuto)) autoIndex_ = index;
    if (hasRole(c, kRoleLog, kLpActionLog, kLpActionLog)) logIndex_ = index;
    if (hasRole(c, kRoleSave, kLpActionSave, kLpActionQuickSave)) saveIndex_ = index;
}

// Buttons, toggles and a slider without a definition start at 0. A slider flagged
// kFlagWindowFadeStart starts from the system's current window fade instead of its defined value,
// which needs owner_ to be set.
int UxLocalCtrl::startValue(const UxLocalControlData& c) const {
    if (c.kind != kSlider || c.slider == nullptr) return 0;
    return (c.flags & kFlagWindowFadeStart) != 0 ? owner_->getWinFade() : c.slider->value;
}

void UxLocalCtrl::create(PelorinSystem& system) {
    // Gives back the layers held under the previous owner before owner_ is replaced; the control
    // definitions survive it and are built again below.
    destroy();
    owner_ = &system;
    for (int i = 0; i < kControls; ++i) {
        // A control takes a role only when its base image went into its layer.
        if (controls_[i].buildLayer(view())) assignRoles(i);
    }
    for (UxLocalControlData& c : controls_) {
        if (!c.isDefined()) continue;
        if (c.createWidget(system, startValue(c)) && view() != nullptr) c.attachWidget(*view());
    }
    // The toggles start at 0, so they are brought in line with modes the system already has on.
    // The state test keeps the flip from turning off one that is already on; without a role
    // control both calls do nothing.
    if (system.isAutoMessage() && autoCondition() == 0) autoFlip(true);
    // Only the low four bits count: a register of 0x12 gives 2 and turns the toggle on, 0x10 gives
    // 0 and leaves it.
    if ((system.sreg(UxAdvSystem::kRegSkipMode) & kLpSkipModeBits) != 0 && skipCondition() == 0) skipFlip(true);
    if (UxSystemSE* table = getSystemSEObject())
        system.callTolmaq(PelorinSystem::kTolmaqLoadSystemSE, reinterpret_cast<pf::LPARAM>(table));
}

// Releases the layers but keeps the control records, the roles and the hide count. The view and
// viewport are fetched before owner_ is cleared, and each select item leaves its layer before the
// layer is released.
void UxLocalCtrl::destroy() {
    scobjLayerViewport* v = view();
    FCLayerViewport* port = viewport();
    if (v != nullptr && port != nullptr) {
        for (UxLocalControlData& c : controls_) {
            if (!c.isDefined() || !scobjLayerViewport::isLayerIndex(c.layer)) continue;
            port->removeSelectItem(c.layer, c.item);
            v->releaseLayer(c.layer, false);
        }
    }
    owner_ = nullptr;
}

void UxLocalCtrl::instantiateControl(int index, int time) {
    UxLocalControlData* c = edit(index);
    scobjLayerViewport* v = view();
    if (c == nullptr || !c->isDefined() || v == nullptr) return;
    // The result is not needed: a control without a base image still gets its widget.
    c->buildLayer(v);
    if (c->createWidget(*owner_, startValue(*c))) {
        c->attachWidget(*v);
        c->flags |= kFlagInstantiated;
    }
    // Alpha goes to 0 before the layer is shown, so the control does not flash up at full strength
    // ahead of its fade.
    v->setLayerAlpha(c->layer, 0, kLpAlphaOnly);
    v->showLayer(c->layer, kLpShowCode, -1);
    // While the panel is hidden the layer stays shown at alpha 0, and the next enter that reaches
    // count 0 fades it in with the others. A negative time counts as 0 here, not as the register's
    // time.
    if (isShow())
        owner_->asyncSubsystem().tmFadeEngine(kLpControlFadeSlot, static_cast<pf::DWORD>(std::max(time, 0)), c->layer,
                                              kLpOpaque, -1, 0, -1, 0, -1, 0);
}

void UxLocalCtrl::destroyControl(int index, int time) {
    UxLocalControlData* c = edit(index);
    if (c == nullptr || !c->isDefined()) return;
    scobjLayerViewport* v = view();
    FCLayerViewport* port = viewport();
    if (v != nullptr && port != nullptr && scobjLayerViewport::isLayerIndex(c->layer)) {
        bool inUse = false;
        {
            // The lock covers the query alone and is released before the fade starts.
            FCLock hold(port->getViewportLock());
            inUse = port->isLayerInUse(c->layer);
        }
        if (inUse && isShow())
            owner_->asyncSubsystem().tmFadeEngine(kLpControlFadeSlot, static_cast<pf::DWORD>(std::max(time, 0)),
                                                  c->layer, 0, -1, 0, -1, 0, -1, 0);
        port->removeSelectItem(c->layer, c->item);
        v->releaseLayer(c->layer, false);
    }
    // Must come last: it clears the layer and item numbers that the calls above need, and deletes
    // the widget, which has to be off the layer by then.
    c->reset();
}

// Undoes one leave; only the step from 1 to 0 fades the panel in. A count of 2 drops to 1 and
// returns 2; a count of 0 is held at 0 and returns 1. Otherwise the result is 0 after the fade was
// run, slot + 16 when it was only prepared, or -1 without an owner or a defined control.
int UxLocalCtrl::enter(int time, int flags, int slot) {
    if (owner_ == nullptr) return -1;
    --hideCount_;
    if (hideCount_ > 0) return 2;
    if (hideCount_ < 0) {
        hideCount_ = 0;
        return 1;
    }
    const pf::DWORD t = static_cast<pf::DWORD>(fadeTime(time, PelorinSystem::kSregPanelShowTime));
    scobjLayerViewport* v = view();
    UxAsyncSubsystem& effects = owner_->asyncSubsystem();
    if (v != nullptr) {
        // Every layer is shown at alpha 0 before the first fade is prepared, so all controls start
        // the common fade from the same level.
        forEach(-1, [&](UxLocalControlData& c) {
            v->setLayerAlpha(c.layer, 0, kLpAlphaOnly);
            v->showLayer(c.layer, kLpShowCode, -1);
        });
        forEach(-1, [&](UxLocalControlData& c) { effects.tmPrepareFade(slot, t, c.layer, kLpOpaque, 0); });
    }
    // The count has already dropped by now, so an empty panel counts as shown although -1 is
    // returned.
    if (!anyDefined()) return -1;
    if ((flags & kLpPrepareOnly) != 0) return slot + kLpSlotOffset;
    effects.tmExecFade(slot, false);
    return 0;
}

// Counts one more reason to hide; only the step from 0 to 1 fades the panel out, and deeper calls
// return 1. Results are otherwise as for enter: 0, slot + 16 or -1.
int UxLocalCtrl::leave(int time, int flags, int slot) {
    if (owner_ == nullptr) return -1;
    scobjLayerViewport* v = view();
    const auto hideAll = [&] {
        if (v != nullptr) forEach(-1, [&](UxLocalControlData& c) { v->hideLayer(c.layer, kLpShowCode); });
    };
    // Hiding at once leaves the nesting count alone, so isShow does not change and no enter is
    // owed for it.
    if ((flags & kLpHideAtOnce) != 0) {
        hideAll();
        return 0;
    }
    ++hideCount_;
    if (hideCount_ != 1) return 1;
    const pf::DWORD t = static_cast<pf::DWORD>(fadeTime(time, PelorinSystem::kSregPanelHideTime));
    UxAsyncSubsystem& effects = owner_->asyncSubsystem();
    forEach(-1, [&](UxLocalControlData& c) {
        // The popup has a layer of its own that this fade does not cover, so it is hidden first.
        c.hidePopup(viewport());
        effects.tmPrepareFade(slot, t, c.layer, 0, 0);
    });
    if (!anyDefined()) return -1;
    if ((flags & kLpPrepareOnly) != 0) {
        // True for a negative slot: slot -1 gives 15, below 16, and the layers are hidden right
        // here. For slot 0 and up they stay shown, with the fade prepared on the slot.
        if (slot + kLpSlotOffset < kLpSlotOffset) hideAll();
        return slot + kLpSlotOffset;
    }
    effects.tmExecFade(slot, false);
    hideAll();
    return 0;
}

void UxLocalCtrl::initView() {
    if (owner_ != nullptr && isShow()) leave(-1, 0, 1);
    // Drops any nesting: a count of 3 becomes 1, so a single enter shows the panel again. This
    // holds without an owner too.
    hideCount_ = 1;
}

// Puts layers that were moved, for example by changeProp, back to the place of their base image;
// layers already there are not touched.
void UxLocalCtrl::initControlPosition() {
    scobjLayerViewport* v = view();
    FCLayerViewport* port = viewport();
    if (v == nullptr || port == nullptr) return;
    forEach(-1, [&](UxLocalControlData& c) {
        if (!scobjLayerViewport::isLayerIndex(c.layer)) return;
        FCRect screen;
        {
            // Held from the in-use test until the rectangle is copied, so the layer cannot change
            // in between; moveLayer runs after its release.
            FCLock hold(port->getViewportLock());
            if (!port->isLayerInUse(c.layer)) return;
            port->getLayer(c.layer)->getRects(nullptr, &screen);
        }
        if (screen.getLeft() != c.base.getX() || screen.getTop() != c.base.getY())
            v->moveLayer(c.layer, c.base.getX(), c.base.getY(), nullptr);
    });
}

void UxLocalCtrl::clearBillboard() {
    FCLayerViewport* port = viewport();
    forEach(-1, [&](UxLocalControlData& c) { c.hidePopup(port); });
}

void UxLocalCtrl::updateControl(int index) {
    const UxLocalControlData* c = control(index);
    // A role without a control has index -1, for which control returns null, so the cn calls need
    // no test of their own.
    if (owner_ == nullptr || c == nullptr || !c->isDefined() || !scobjLayerViewport::isLayerIndex(c->layer)) return;
    owner_->asyncSubsystem().update(c->layer);
}

bool UxLocalCtrl::turnRole(int index, int on) {
    const int state = getPattern(index);
    // Compares on and off only, so a request of 5 against state 1 is no change and does not flip
    // the toggle back.
    if ((on != 0) == (state != 0)) return false;
    flip(index, true);
    return true;
}

void UxLocalCtrl::cnSkip(int on, bool update) {
    if (owner_ == nullptr) return;
    // Voices stop only on a change of the toggle, whereas the message skip below is set on each
    // call, even when the toggle already matched.
    if (turnRole(skipIndex_, on)) owner_->stopVoice(kLpAllVoices);
    owner_->setMessageSkip(on != 0 ? -1 : 0);
    owner_->checkExitSkip(true);
    if (update) updateControl(skipIndex_);
}

void UxLocalCtrl::cnAuto(int on, bool update) {
    if (owner_ == nullptr) return;
    turnRole(autoIndex_, on);
    owner_->setAutoMessage(on, false);
    if (update) updateControl(autoIndex_);
}

// Unlike skip and auto, this sets no mode in the system object; just the toggle changes.
void UxLocalCtrl::cnLog(int on, bool update) {
    if (owner_ == nullptr) return;
    turnRole(logIndex_, on);
    if (update) updateControl(logIndex_);
}

void UxLocalCtrl::notify(int code, int index) {
    if (code != kLpNotifyRestored && code != kLpNotifyReset) return;
    forEach(index, [&](UxLocalControlData& c) {
        if (c.kind != kToggle || c.widget == nullptr) return;
        if (c.left.getId() != kLpActionMuteAll && c.right.getId() != kLpActionMuteAll) return;
        // The viewport draws and hit-tests widgets under this lock, so the state must not change
        // outside it.
        FCLockPtr hold(c.widgetLock());
        c.widget->setState(0, true);
    });
}

// Works on the select item by layer and item number. No count is kept, so for a control matched by
// several predicates, say question and save, the last call decides.
void UxLocalCtrl::enableControls(bool (UxLocalCtrl::*which)(const UxLocalControlData&) const, bool enable) {
    FCLayerViewport* port = viewport();
    if (port == nullptr) return;
    forEach(-1, [&](UxLocalControlData& c) {
        if (!(this->*which)(c)) return;
        if (enable)
            port->enableSelectItem(c.layer, c.item);
        else
            port->disableSelectItem(c.layer, c.item);
    });
}

void UxLocalCtrl::enterQuestion() { enableControls(&UxLocalCtrl::isQuestionControl, false); }

void UxLocalCtrl::leaveQuestion() { enableControls(&UxLocalCtrl::isQuestionControl, true); }

void UxLocalCtrl::enterRecollection() {
    // The mode bit makes a repeated call do nothing, and while it is set recollectionControlId
    // reports the save control.
    if (isRecollection()) return;
    enableControls(&UxLocalCtrl::isRecollectionControl, false);
    mode_ |= kModeRecollection;
}

void UxLocalCtrl::leaveRecollection() {
    if (!isRecollection()) return;
    enableControls(&UxLocalCtrl::isRecollectionControl, true);
    mode_ &= ~kModeRecollection;
}
