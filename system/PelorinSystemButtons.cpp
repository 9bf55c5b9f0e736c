// The mouse-button fallbacks of the input waits: a click on an on-screen
// control runs its left or right action (with its click sound), a click in
// a select view its item's action, a right click on the message window
// hides it, and any other right click runs the right button's binding.
#include <optional>

#include "adv/sound/UxSystemSEGuard.h"
#include "adv/state/LocalHolder.h"
#include "foundation/FCLock.h"
#include "host/FCScenario.h"
#include "host/scobjLayerViewport.h"
#include "message/PelorinPrintManager.h"
#include "platform/kernel/Clock.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSelectItem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

bool buttonsIn(int value, int first, int last) { return value >= first && value <= last; }

// 1 when the layer's item is enabled, 0 when disabled, -1 without it.
int buttonsItemEnabled(FCLayerViewport& viewport, int layer, int id) {
    // The lock covers both the in-use test and the item look-up, so the layer that was tested is
    // the one that is read.
    FCLock hold(viewport.getViewportLock());
    if (!viewport.isLayerInUse(layer)) return -1;
    const FCLayerSelectItem* item = viewport.getLayer(layer)->getSelectItem(id);
    return item == nullptr ? -1 : item->isEnabled() ? 1 : 0;
}

}  // namespace

// A click on a control layer is settled by the control alone and does not reach the select view.
// Elsewhere, kActionAdvance is returned when no item action claims the click. During a skip, a
// click in the hit wait does nothing at all.
int PelorinSystem::defaultLButtonInterface(int layer, int item, int situation, SystemServices::SelectView* view,
                                           LocalHolder* holder) {
    if (situation == kSituationHitwait && isDoSkip()) return kActionNothing;
    if (buttonsIn(layer, kCtrlLayerFirst, kCtrlLayerLast) || buttonsIn(layer, kCtrlLeftLayerFirst, kCtrlLeftLayerLast)) {
        SystemServices::LocalCtrl* ctrl = localCtrl();
        const int index = ctrl != nullptr ? ctrl->menu2index(item) : -1;
        PelorinAction left;
        // An action id of 0 or less counts as no action. The test comes before the sound guard is
        // built, so such a control does not get as far as the click sound.
        if (ctrl == nullptr || !ctrl->getActionL(left, index) || left.getId() <= 0) return kActionNothing;
        UxSystemSEGuard sound(*this, ctrl->index2wavL(index), true);
        const int result = action(left, situation, nullptr, nullptr, holder);
        // Reached only when the action returns normally; if it throws, the guard is left to its
        // destructor.
        sound.finish();
        return result;
    }
    if (situation != kSituationSelectView || view == nullptr) return kActionAdvance;
    const PelorinAction* bound = view->getItemAction(layer, item);
    if (bound == nullptr) return kActionAdvance;
    // The action is handed the view and may change it, so it runs from a copy instead of through
    // the pointer the view gave out.
    const PelorinAction run = *bound;
    const int result = action(run, kSituationSelectView, view->getOutValue(), view->asPelorinView(), holder);
    // An action that reports kActionNothing, as an unassigned id does through actionDummy, is
    // treated like an item without an action.
    return result == kActionNothing ? kActionAdvance : result;
}

// The area is the rectangle around the printer's message layer and, when that layer is in use, the
// message window. Without a view or viewport no point is inside.
bool PelorinSystem::isInMessageArea(const FCPoint& at) {
    scobjLayerViewport* v = view();
    PelorinPrintManager* printer = PelorinPrintManager::of(*this);
    if (v == nullptr || v->getViewport() == nullptr) return false;
    FCRect area;
    if (printer != nullptr) v->getLayerRect(area, printer->messageLayer());
    if (v->getViewport()->isLayerInUse(kLayerMessageWindow)) {
        FCRect frame;
        v->getLayerRect(frame, kLayerMessageWindow);
        // An empty area is replaced by the frame, not united with it, so that its corner cannot
        // stretch the result.
        if (area.isEmpty())
            area = frame;
        else
            area.unite(frame);
    }
    // Left and top inside, right and bottom outside.
    return at.x >= area.getLeft() && at.x < area.getRight() && at.y >= area.getTop() && at.y < area.getBottom();
}

// Skip and auto mode are cancelled first, whatever was clicked and even if nothing else happens.
// The result is -1 when nothing was run, a control's offset when it has no right action, or else
// what the action returned.
int PelorinSystem::defaultRButtonInterface(int layer, int item, int situation, SystemServices::SelectView* /*view*/,
                                           LocalHolder* holder) {
    skipCancel();
    autoCancel();
    if (buttonsIn(layer, kCtrlLayerFirst, kCtrlLayerLast)) {
        if (!buttonsIn(item, kCtrlMenuFirst, kCtrlMenuLast)) return -1;
        SystemServices::LocalCtrl* ctrl = localCtrl();
        const int index = ctrl != nullptr ? ctrl->menu2index(item) : -1;
        PelorinAction right;
        // The offset counts from the first menu id, so item kCtrlMenuFirst + 2 without a right
        // action returns 2.
        if (ctrl == nullptr || !ctrl->getActionR(right, index) || right.getId() <= 0) return item - kCtrlMenuFirst;
        UxSystemSEGuard sound(*this, ctrl->index2wavR(index), true);
        const int result = action(right, situation, nullptr, nullptr, holder);
        sound.finish();
        return result;
    }
    const PelorinShortcutParam& binding = keys_.shortcuts.rButton;
    bool applies = binding.isValid() && binding.checkValidSituation(situation);
    if (situation == kSituationHitwait) {
        // A click directly on one of the message layers hides the window and ends here, so the
        // right button's binding does not run as well.
        if (layer == kLayerMessageWindow || layer == kLayerMessageText) {
            invisibleWindow(0, 0);
            return -1;
        }
        FCLayerViewport* viewport = view() != nullptr ? view()->getViewport() : nullptr;
        // Catches clicks that hit another layer, or none, while the pointer is within the message
        // area; clearing applies keeps the binding from running on top of the hiding.
        if (viewport != nullptr && isInMessageArea(viewport->getPointerPoint())) {
            invisibleWindow(0, 0);
            applies = false;
        }
    }
    if (!applies) return -1;
    // Copied because binding refers into keys_, which the action could change while it runs.
    const PelorinAction run = binding.action();
    return action(run, situation, nullptr, nullptr, holder);
}

// Asks the control's menu n for a choice and runs it as an action. An index out of range, a
// missing control, the recollection control and a negative choice all give kActionNothing.
int PelorinSystem::ctrlProp(int n, int flags, LocalHolder* holder) {
    SystemServices::LocalCtrl* ctrl = localCtrl();
    if (n < 0 || n >= kCtrlProps || ctrl == nullptr || n == ctrl->recollectionControlId()) return kActionNothing;
    // The menu's conditions and actions go through the caller's register
    // cache, or through one of their own that is written back.
    std::optional<LocalHolder> own;
    LocalHolder& menuHolder = holder != nullptr ? *holder : own.emplace(*this, false);
    int p[4] = {};
    FCString text;
    const int chosen = ctrl->prop(n, p[0], p[1], p[2], p[3], text, flags, menuHolder);
    // The flush must come before the action: with a null holder the action works without this
    // cache, and would otherwise miss what the menu wrote.
    if (own) own->flushReg();
    if (chosen < 0) return kActionNothing;
    return action(chosen, static_cast<pf::ULONG>(flags), p[0], p[1], p[2], p[3],
                  text.isEmpty() ? nullptr : text.getText(), nullptr, nullptr, holder);
}

// Makes the items of a group exclusive. The text, read from its cursor, is a count followed by
// that many ids: with "3,10,11,12" and selected 11, items 10 and 12 are enabled if they were
// disabled, and 11 is disabled.
void PelorinSystem::checkGroupItem(int layer, int selected, const FCString& text) {
    FCLayerViewport* viewport = view() != nullptr ? view()->getViewport() : nullptr;
    if (viewport == nullptr || text.getCursor() == nullptr) return;
    // Tokens are taken from a copy, so the caller's text and cursor stay as they were.
    FCString list(text.getCursor());
    FCString field;
    if (list.token(field, ",") == FCString::kNoToken) return;
    const int count = field.toInt();
    // Ends at the count or at the end of the list, whichever comes first, so a count that is too
    // large does no harm.
    for (int n = 0; n < count && list.token(field, ",") != FCString::kNoToken; ++n) {
        const int id = field.toInt();
        if (id != selected && buttonsItemEnabled(*viewport, layer, id) == 0) viewport->enableSelectItem(layer, id);
    }
    // The selected item need not be in the list. With selected at 0 or below nothing is disabled,
    // which leaves the whole group enabled.
    if (count > 0 && selected > 0 && buttonsItemEnabled(*viewport, layer, selected) == 1)
        viewport->disableSelectItem(layer, selected);
}

