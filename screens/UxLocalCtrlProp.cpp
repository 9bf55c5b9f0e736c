// A control's property menu: a small popup of up to nine parts on two
// layers of the main viewport, in which the player switches between window
// and full screen, sets the auto-advance waits with sliders, picks the skip
// modes, flips local flags or presses a button whose action the caller
// then runs. The menu runs its own input loop on the scenario thread.
#include <algorithm>
#include <cstring>
#include <exception>

#include "adv/sound/UxSystemSEGuard.h"
#include "adv/state/LocalHolder.h"
#include "effects/TmAsyncDelta.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "screens/SelectItemContainer.h"
#include "screens/UxLocalCtrl.h"
#include "surface/UxLayerSurface.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "widgets/FCLSIHSlider3.h"
#include "widgets/FCLSIPanel2.h"
#include "widgets/FCLSITogglePanel.h"

namespace {

// The part actions the menu itself understands.
constexpr int kPaWindow = 16;
constexpr int kPaFullScreen = 17;
constexpr int kPaMinWait = 18;
constexpr int kPaCharWait = 19;
constexpr int kPaDefaultSkip = 20;
constexpr int kPaSkipOnRead = 21;
constexpr int kPaSkipOnAll = 22;
constexpr int kPaSkipOffNone = 23;
constexpr int kPaSkipOffRead = 24;
constexpr int kPaSkipOffAll = 25;
constexpr int kPaLocalFlag0 = 26;
constexpr int kPaLocalFlag2 = 27;
// Actions 29 and 30 also fall in the 28 to 30 range of propEndsBare, so these two toggles close
// the menu with their bare action, while 26 and 27 are flipped inside the loop and leave it open.
constexpr int kPaLocalFlag3 = 29;
constexpr int kPaLocalFlag4 = 30;
// The quick-slot buttons (actions 8 to 10 are slots 0 to 2).
constexpr int kPaSlotFirst = 8;
// The widget types of a part.
constexpr int kPropButton = 0;
constexpr int kPropToggle = 1;
constexpr int kPropSlider = 2;
// The layers' load: no transparent colour, default priority, flags.
constexpr int kPropNoKey = -2;
constexpr int kPropLoadFlags = 0x100;
// The top of the level scale used here: the menu's layers fade up to 16 on opening and down to 0
// on closing.
constexpr int kPropOpaque = 16;
// setLayerAlpha's code that sets the level without showing the layer.
constexpr int kPropLevelOnly = 255;
// The menu's fades, the opening animation and its sounds.
constexpr int kPropFadeSlot = 1;
// A slot of its own, because the opening animation and the fade of the items layer are started one
// after the other and must not take each other's place.
constexpr int kPropDeltaSlot = 2;
constexpr pf::ULONG kPropItemsFade = 300;
constexpr int kPropOpenSound = 1;
constexpr int kPropRefusedSound = 0;
// The show modes of the system screens: at once, fade, animation.
constexpr int kPropShowFade = 1;
constexpr int kPropShowAnimation = 2;
// The refusal notice: notify message 0 on billboard 202, faded in, held
// and faded out at full level.
constexpr int kPropNotice = 0;
constexpr int kPropNoticeBillboard = 202;
constexpr pf::ULONG kPropNoticeIn = 200;
constexpr pf::ULONG kPropNoticeHold = 1000;
constexpr pf::ULONG kPropNoticeOut = 300;
// The one-second step that keeps the screen pair in line when a part
// switches to full screen.
// The wait: navigation; the queue kept between the loop's waits; a
// slider's drag reported when it ends, with the pointer captured.
constexpr int kPropWaitFlags = FCLayerViewport::kWaitNavigate | FCLayerViewport::kWaitKeepQueue |
                               FCLayerViewport::kWaitDrag | FCLayerViewport::kWaitCapture;
// Passed to waitInput as its timeout when the menu has a full-screen part; a menu without one
// waits with -1 instead.
constexpr int kPropScreenStep = 1000;
// The keys that close the menu: Esc, Q and Z.
constexpr int kPropCloseKeys[] = {27, 81, 90};
// The input classes of the wait's codes (bits 16 to 19) it passes over.
constexpr int kPropClassMove = 1;
// For this class the low byte of the code is a key number rather than an item number, so it has to
// be sorted out before layer and item are read.
constexpr int kPropClassKey = 2;
constexpr int kPropClassExtra = 7;
// System register 10: the skip mode, the default mode, the Ctrl-key modes
// without and with skipping.
constexpr int kPropSkipShift = 0;
constexpr int kPropDefaultShift = 4;
constexpr int kPropCtrlOffShift = 8;
constexpr int kPropCtrlOnShift = 12;
// What ends a part's values and starts its condition.
constexpr char kPropValuesEnd = '@';

// Reads one four-bit field. With a register of 0x2010, shift 4 gives 1 and shift 12 gives 2, while
// shifts 0 and 8 give 0.
int propNibble(int value, int shift) { return (value >> shift) & 0xF; }

// Both ends belong to the range.
bool propIn(int value, int lo, int hi) { return value >= lo && value <= hi; }

// The actions whose part closes the menu without its values.
bool propEndsBare(int action) { return action == 14 || action == 15 || propIn(action, 28, 30); }

// The actions run at once inside the menu.
bool propRunsInside(int action) { return propIn(action, 145, 148) || propIn(action, 151, 154); }

// The local flag a toggle of the action shows from the start; -1 none.
int propToggleLocalFlag(int action) {
    // Used twice: buildPropPart takes the start state from this flag, and the loop writes the flag
    // back for actions 26 and 27. A new case here affects both.
    switch (action) {
    case kPaLocalFlag0: return 0;
    case kPaLocalFlag2: return 2;
    case kPaLocalFlag3: return 3;
    case kPaLocalFlag4: return 4;
    default: return -1;
    }
}

// Whether a button's action disables it now: the table of the actions
// whose button stands for a state the game is already in. value is the
// first of the part's values.
bool propActionDisables(PelorinSystem& s, int action, int value) {
    // Most entries come as pairs testing opposite conditions, so that in each such pair one button
    // is disabled and the other stays usable. An action without an entry is never disabled by this
    // table.
    switch (action) {
    case 167: return s.defaultSkipMode() == 1;
    case 168: return s.defaultSkipMode() == 2;
    case 169: return s.isFullScreen();
    case 170: return !s.isFullScreen();
    case 171: return s.checkLocalFlag(0);
    case 172: return !s.checkLocalFlag(0);
    case 173: return s.checkLocalFlag(2);
    case 174: return !s.checkLocalFlag(2);
    case 175:
    case 188: return s.checkLocalFlag(3);
    case 176:
    case 189: return !s.checkLocalFlag(3);
    case 177: return s.checkLocalFlag(4);
    case 178: return !s.checkLocalFlag(4);
    // This pair runs the other way round from the local flag pairs: the lower number is disabled
    // while the flag is clear, the higher one while it is set.
    case 186: return !s.checkSystemFlag(1);
    case 187: return s.checkSystemFlag(1);
    case 190: return s.isEnableLoadIndex();
    case 191: return !s.isEnableLoadIndex();
    case 198: return s.checkLocalFlag(6);
    case 199: return !s.checkLocalFlag(6);
    // The button carries the value it would set. With value 1 and the flag set, or value 0 and the
    // flag clear, pressing it would change nothing, so it is disabled.
    case 335: return (value != 0) == s.checkSystemFlag(2);
    case 337: return (value != 0) == s.checkSystemFlag(3);
    default: return false;
    }
}

// The start state of the toggles set once the menu shows; -1 leaves it.
int propStartState(PelorinSystem& s, int action) {
    // Read once for the two cases that look at different fields of it: 144 the current skip mode,
    // 145 the default mode. Any nonzero mode counts as on.
    const int skip = s.sreg(UxAdvSystem::kRegSkipMode);
    switch (action) {
    case 142: return s.isFullScreen() ? 1 : 0;
    case 143: return s.isAutoMessage() ? 1 : 0;
    case 144: return propNibble(skip, kPropSkipShift) != 0 ? 1 : 0;
    case 145: return propNibble(skip, kPropDefaultShift) != 0 ? 1 : 0;
    case 146: return s.checkLocalFlag(0) ? 1 : 0;
    case 147: return s.checkLocalFlag(2) ? 1 : 0;
    case 148: return s.checkLocalFlag(3) ? 1 : 0;
    case 152: return s.checkLocalFlag(6) ? 1 : 0;
    case 153: return s.checkSystemFlag(3) ? 1 : 0;
    case 154: return s.checkSystemFlag(2) ? 1 : 0;
    default: return -1;
    }
}

// The layer shown at level 0, to be faded in.
void showTransparent(scobjLayerViewport& view, int layer) {
    // The level goes to 0 before the layer is shown; the other way round the layer could appear
    // for a moment at its old level before the fade starts.
    view.setLayerAlpha(layer, 0, kPropLevelOnly);
    view.showLayer(layer, FCLayerViewport::kNoTransition, -1);
}

// A part's parameter text split at its first "@": values and condition.
void propSplit(const FCString& params, FCString& values, FCString& condition) {
    // For example "1,2@x" gives the values "1,2" and the condition "x". Later "@" signs stay in
    // the condition, and text without any "@" is all values with an empty condition.
    const char* text = params.getText();
    const char* at = std::strchr(text, kPropValuesEnd);
    values = "";
    condition = "";
    if (at == nullptr) {
        values = params;
        return;
    }
    values.append(text, static_cast<int>(at - text));
    condition = at + 1;
}

}  // namespace

// ---- The menu's widgets ----

FCLayerSelectItem* UxLocalCtrl::propButton(int number) const {
    // The number is a widget number, not a part number. The cast turns -1 into a very large value,
    // so one comparison rejects both negative and too large numbers.
    return static_cast<unsigned>(number) < static_cast<unsigned>(kParts) ? menu_.buttons[number].get() : nullptr;
}

FCLSITogglePanel* UxLocalCtrl::propToggle(int number) const {
    return static_cast<unsigned>(number) < static_cast<unsigned>(kParts) ? menu_.toggles[number].get() : nullptr;
}

FCLSIHSlider* UxLocalCtrl::propSlider(int number) const {
    return static_cast<unsigned>(number) < static_cast<unsigned>(kParts) ? menu_.sliders[number].get() : nullptr;
}

// Goes from action to widget number to toggle. The result is null when that number belongs to a
// button or slider, or to a part that got no widget, so callers test it.
FCLSITogglePanel* UxLocalCtrl::propToggleByAction(const UxLocalControlData& c, int partAction) const {
    return propToggle(c.widgetIndexByAction(partAction));
}

// A negative state means "leave it alone". The widget is flipped only when its state differs,
// because toggle() changes the state rather than setting it. The callers here hold the viewport
// lock around the call.
void UxLocalCtrl::setPropToggle(FCLSITogglePanel* toggle, int state) {
    if (toggle != nullptr && state >= 0 && toggle->getState() != state) toggle->toggle(true);
}

void UxLocalCtrl::destroyPropMenu() {
    FCLayerViewport* port = viewport();
    // The lock keeps the viewport from using a widget while it is being deleted. Without a
    // viewport the guard gets a null pointer, and the widgets are freed all the same.
    FCLockPtr hold(port != nullptr ? &port->getViewportLock() : nullptr);
    for (int n = 0; n < kParts; ++n) {
        menu_.buttons[n].reset();
        menu_.toggles[n].reset();
        menu_.sliders[n].reset();
    }
    for (int& part : menu_.slotParts) part = -1;
    menu_.hasSlider = false;
    // The widget tables are shared by the controls, so the numbers are cleared in all of them and
    // not just in the menu that was open; a stale number would point at another menu's widget.
    for (UxLocalControlData& c : controls_)
        for (UxMenuSIString& part : c.parts) part.widgetIndex = -1;
}

void UxLocalCtrl::invalidPropMenu(int layer, int x, int y, int w, int h) {
    FCLayerViewport* port = viewport();
    if (owner_ == nullptr || port == nullptr) return;
    FCLock hold(port->getViewportLock());
    if (!port->isLayerInUse(layer)) return;
    UxLayerSurface& picture = port->getLayer(layer)->getSurface();
    // The area is cut to the picture. With x = -10 and w = 40 the left edge becomes 0 and the
    // right edge 30.
    FCRect area(std::max(x, 0), std::max(y, 0), std::min(x + w, picture.width()), std::min(y + h, picture.height()));
    // An area wholly outside the picture ends up with its edges swapped or equal and is dropped
    // before anything is drawn.
    if (area.getLeft() >= area.getRight() || area.getTop() >= area.getBottom()) return;
    owner_->halfAlpha(picture, &area, 1);
    port->updateLayer(layer, 0);
}

// Collects up to count toggles whose actions lie from lo to hi. Unused places stay null, so
// callers can hand the full array to selectRadio, and false means that the menu has no such
// toggle.
bool UxLocalCtrl::createCtrlRangeArray(FCLSITogglePanel* out[], int count, int index, int lo, int hi) const {
    for (int k = 0; k < count; ++k) out[k] = nullptr;
    const UxLocalControlData* c = control(index);
    if (c == nullptr) return false;
    int found = 0;
    // Widget numbers rise with the part numbers, so part order is widget
    // order.
    for (const UxMenuSIString& part : c->parts) {
        if (found >= count) break;
        FCLSITogglePanel* toggle = propToggle(part.widgetIndex);
        if (toggle != nullptr && propIn(part.action, lo, hi)) out[found++] = toggle;
    }
    return found > 0;
}

bool UxLocalCtrl::createScreenCtrlArray(FCLSITogglePanel* out[], int count, int index) const {
    return createCtrlRangeArray(out, count, index, kPaWindow, kPaFullScreen);
}

bool UxLocalCtrl::createSkipOnCtrlArray(FCLSITogglePanel* out[], int count, int index) const {
    return createCtrlRangeArray(out, count, index, kPaSkipOnRead, kPaSkipOnAll);
}

bool UxLocalCtrl::createSkipOffCtrlArray(FCLSITogglePanel* out[], int count, int index) const {
    return createCtrlRangeArray(out, count, index, kPaSkipOffNone, kPaSkipOffAll);
}

// ---- Opening ----

bool UxLocalCtrl::isPropButtonDisabled(const UxMenuSIString& part, const FCString& values) const {
    // A general ban on saving or loading comes first, whatever the state table says about the
    // action.
    if (owner_->isInvalidSave() && isSaveAction(part.action)) return true;
    if (owner_->isInvalidLoad() && isLoadAction(part.action)) return true;
    return propActionDisables(*owner_, part.action, values.toInt());
}

// Builds the widget of part n and stores it under number. The viewport is given a raw pointer
// while menu_ owns the object, so widgets have to be freed through destroyPropMenu. False means
// that the part has no usable widget.
bool UxLocalCtrl::buildPropPart(UxLocalControlData& c, int n, int number, LocalHolder& holder) {
    UxMenuSIString& part = c.parts[n];
    FCLayerViewport& port = *viewport();
    // Buttons and toggles sit on the lower layer unless the control's flag moves them up; sliders
    // choose their layer separately below.
    const int itemsLayer = (c.flags & kFlagMenuUpperItems) != 0 ? c.menuLayer + 1 : c.menuLayer;
    FCString values;
    FCString condition;
    propSplit(part.params, values, condition);
    // A condition that holds disables the part; it does not enable it. An empty condition is not
    // evaluated.
    bool disabled = !condition.isEmpty() && owner_->liteCheckCondition(condition, holder);
    FCLayerSelectItem* built = nullptr;
    int layer = itemsLayer;
    switch (part.widgetType) {
    case kPropButton: {
        auto button = std::make_unique<FCLSIPanel2>();
        // A failed load returns before the item is registered, so the viewport is not left with a
        // pointer to a widget that is about to be destroyed.
        if (!SelectItemContainer::loads([&] { return button->loadImage(part.getText(), 0, kPropNoKey); })) return false;
        button->setParam(n);
        if (!disabled) disabled = isPropButtonDisabled(part, values);
        // Remembers which part stands for which quick slot, so that initPropStates can find the
        // button again: action 9 in part 4 sets slotParts[1] to 4.
        if (propIn(part.action, kPaSlotFirst, kPaSlotFirst + kPropSlotButtons - 1))
            menu_.slotParts[part.action - kPaSlotFirst] = n;
        port.setSelectItem(layer, part.item, button.get(), part.x, part.y, 0);
        built = button.get();
        // Moving the unique_ptr does not move the widget itself, so the pointer registered just
        // above stays valid.
        menu_.buttons[number] = std::move(button);
        break;
    }
    case kPropToggle: {
        auto toggle = std::make_unique<FCLSITogglePanel>();
        if (!SelectItemContainer::loads([&] { return toggle->loadImage(part.getText(), kPropNoKey); })) return false;
        toggle->setParam(n);
        // Stays -1 for toggles whose state is not known here; those get it from propStartState
        // later. Only a state above 0 is applied, since a new toggle is left as it is for off.
        int state = -1;
        if (part.action == kPaDefaultSkip) state = owner_->defaultSkipMode() == 2 ? 1 : 0;
        if (const int flag = propToggleLocalFlag(part.action); flag >= 0) state = owner_->checkLocalFlag(flag) ? 1 : 0;
        if (state > 0) toggle->setState(state, false);
        port.setSelectItem(layer, part.item, toggle.get(), part.x, part.y, 0);
        built = toggle.get();
        menu_.toggles[number] = std::move(toggle);
        break;
    }
    case kPropSlider: {
        // Knob image, f1 to f3, minimum, maximum, value, extra value.
        FCString f[8];
        // For example "knob,0,0,0,10,100,50,5" gives a minimum of 10, a maximum of 100, a value of
        // 50 and an extra value of 5.
        owner_->splitParam(values, f, 8, ",", false);
        // The picture is loaded here only for its size. The slider takes its full width and a
        // quarter of its height, so a picture of 200 by 80 makes a slider of 200 by 20.
        UxLayerSurface measure;
        if (!SelectItemContainer::loads([&] { return measure.load(0, part.getText(), 0, kPropNoKey, nullptr); }))
            return false;
        const int w = measure.width();
        const int h = measure.height() / 4;
        const int lo = f[4].toInt();
        const int hi = f[5].toInt();
        int value = f[6].toInt();
        // Without a given value the knob starts in the middle: 0 and 100 give 50.
        if (value == PelorinSystem::kParamNotGiven) value = (lo + hi) / 2;
        // The two wait sliders ignore the value in the text and start from the setting now in
        // force.
        if (part.action == kPaMinWait) value = owner_->sreg(UxAdvSystem::kRegMinWait);
        if (part.action == kPaCharWait) value = owner_->sreg(UxAdvSystem::kRegCharWait);
        // The limits are put in order first, because std::clamp needs the lower one first and a
        // slider may run from high to low. With 100 and 0 as its ends, a value of 120 becomes 100.
        value = std::clamp(value, std::min(lo, hi), std::max(lo, hi));
        auto slider = std::make_unique<FCLSIHSlider3>();
        if (!SelectItemContainer::loads([&] {
                return slider->create(w, h, value, lo, hi, 0, 0, w, 0, f[0].getText(), f[1].toInt(), f[2].toInt(),
                                      f[3].toInt());
            }))
            return false;
        slider->setParam(n);
        // Sliders go on the upper layer whatever the flag says, which is why buildPropMenu widens
        // the input range once one exists.
        layer = c.menuLayer + 1;
        port.setSelectItem(layer, part.item, slider.get(), part.x, part.y, 0);
        {
            // The slider is already registered at this point, so its background is set under the
            // viewport lock. The result is not used; a slider whose background fails is kept.
            FCLock hold(port.getViewportLock());
            SelectItemContainer::loads([&] {
                slider->background(part.getText(), kPropNoKey);
                return true;
            });
        }
        // An extra value of 0 or less leaves the slider's own page step in place.
        if (const int extra = f[7].toInt(); extra > 0) slider->setPageStep(extra);
        built = slider.get();
        menu_.sliders[number] = std::move(slider);
        menu_.hasSlider = true;
        break;
    }
    default:
        return false;
    }
    // Comes after the registration, because the item is addressed by its layer and number. The
    // layer variable is the one the widget really went to, including the slider's.
    if (disabled && built != nullptr) port.disableSelectItem(layer, part.item);
    return true;
}

// Loads the two layers, builds the widgets and reports in from and to which layers take input.
// prop() uses that range to shut out the other layers, and the loop uses it to filter codes.
void UxLocalCtrl::buildPropMenu(UxLocalControlData& c, int& from, int& to, LocalHolder& holder) {
    scobjLayerViewport& v = *view();
    const int layer = c.menuLayer;
    // Clears widgets and slot entries left by an earlier menu; otherwise its hasSlider flag and
    // slot parts would carry over into this one.
    destroyPropMenu();
    SelectItemContainer::loads([&] {
        if (!c.menuBackground.isEmpty())
            v.loadLayer(layer, c.menuBackground.getText(), c.menuBackground.getX(), c.menuBackground.getY(),
                        kPropNoKey, kPropOpaque, -1, kPropLoadFlags, 0, 0);
        // The items picture is placed relative to the background: a background at 100, 50 and an
        // offset of 20, 10 put it at 120, 60. This also applies when no background picture is
        // loaded.
        v.loadLayer(layer + 1, c.menuItems.getText(), c.menuBackground.getX() + c.menuItems.getX(),
                    c.menuBackground.getY() + c.menuItems.getY(), kPropNoKey, 0, -1, kPropLoadFlags, 0, 0);
        return true;
    });
    // Counts the filled parts, not the places. With parts 0 and 2 filled and part 1 empty, they
    // get the numbers 0 and 1.
    int number = 0;
    for (int n = 0; n < kParts; ++n) {
        UxMenuSIString& part = c.parts[n];
        part.widgetIndex = -1;
        if (part.isEmpty()) continue;
        // A part of another type, or one whose widget cannot be built, is
        // left out but keeps its number.
        if (buildPropPart(c, n, number, holder)) part.widgetIndex = number;
        ++number;
    }
    // With menuLayer 10 the range is 10 to 10, or 11 to 11 when the items are on the upper layer.
    // A slider makes it 10 to 11 in both cases, so that neither the slider nor the other parts
    // lose their input.
    from = (c.flags & kFlagMenuUpperItems) != 0 ? layer + 1 : layer;
    to = from;
    if (menu_.hasSlider) {
        from = layer;
        to = layer + 1;
    }
}

int UxLocalCtrl::propOpenMode(int showMode, const UxLocalControlData& c) {
    if (showMode != kPropShowAnimation) return showMode;
    // The animation needs an items picture, a name and an existing file; if one is missing the
    // menu falls back to the fade. Other modes pass through unchanged.
    const bool animated = !c.menuItems.isEmpty() && !c.menuAnimation.isEmpty() &&
                          FCFileUty::exists(c.menuAnimation.getText());
    return animated ? kPropShowAnimation : kPropShowFade;
}

void UxLocalCtrl::openPropMenu(const UxLocalControlData& c) {
    scobjLayerViewport& v = *view();
    UxAsyncSubsystem& effects = owner_->asyncSubsystem();
    const int layer = c.menuLayer;
    const int mode = propOpenMode(owner_->propEffectMode(), c);
    if (mode == kPropShowAnimation) {
        if (UxLayerSurface* background = v.getLayerSurface(layer)) {
            FCLock hold(viewport()->getViewportLock());
            // The background's alpha is cleared before its layer is shown at full level, so the
            // finished picture does not flash up ahead of the animation.
            background->fillAlpha(0, nullptr);
        }
        v.showLayer(layer, FCLayerViewport::kNoTransition, kPropOpaque);
        effects.tmInitDelta(kPropDeltaSlot, layer, c.menuAnimation.getText(), 0, TmAsyncDelta::kFileWait, 0, 0, 0,
                            c.menuBackground.isEmpty() ? nullptr : c.menuBackground.getText(), 0);
        effects.tmExecDelta(kPropDeltaSlot, false, -1);
        showTransparent(v, layer + 1);
        // The items layer fades in alongside the animation, with its time first passed through the
        // skip correction.
        effects.tmInitFade(kPropFadeSlot, owner_->correctSkipDword(kPropItemsFade, 0), layer + 1, kPropOpaque, 0);
        effects.tmExecFade(kPropFadeSlot, false);
        return;
    }
    if (mode == kPropShowFade) {
        const auto time = static_cast<pf::DWORD>(fadeTime(-1, PelorinSystem::kSregPanelShowTime));
        showTransparent(v, layer);
        showTransparent(v, layer + 1);
        // Both layers share one fade slot: the first call sets it up, the second adds the upper
        // layer, and one start runs them together so that they stay in step.
        effects.tmInitFade(kPropFadeSlot, time, layer, kPropOpaque, 0);
        effects.tmPrepareFade(kPropFadeSlot, time, layer + 1, kPropOpaque, 0);
        effects.tmExecFade(kPropFadeSlot, false);
        return;
    }
    // Reached for "at once" and for any mode other than fade and animation.
    v.showLayer(layer, FCLayerViewport::kNoTransition, kPropOpaque);
    v.showLayer(layer + 1, FCLayerViewport::kNoTransition, kPropOpaque);
}

void UxLocalCtrl::syncPropScreenPair(const UxLocalControlData& c, bool fullScreen, bool advance) {
    FCLSITogglePanel* window = propToggleByAction(c, kPaWindow);
    FCLSITogglePanel* full = propToggleByAction(c, kPaFullScreen);
    // The two toggles are kept as a pair; a menu with just one of them is left untouched.
    if (window == nullptr || full == nullptr) return;
    FCLayerViewport& port = *viewport();
    const int windowItem = c.itemByAction(kPaWindow);
    const int fullItem = c.itemByAction(kPaFullScreen);
    // The layer is asked from the widget itself, because the items can be on either of the menu's
    // layers.
    const int windowLayer = window->getLayer() != nullptr ? window->getLayer()->getIndex() : -1;
    const int fullLayer = full->getLayer() != nullptr ? full->getLayer()->getIndex() : -1;
    // Set when the mode changes while the menu is open: the item that was disabled for the old
    // mode must be enabled again. On opening nothing has been disabled here yet, so the step is
    // left out.
    if (advance) {
        if (fullScreen)
            port.enableSelectItem(windowLayer, windowItem);
        else
            port.enableSelectItem(fullLayer, fullItem);
    }
    // The item for the current mode is disabled, so the player cannot click it off and leave
    // neither of the two selected.
    if (fullScreen)
        port.disableSelectItem(fullLayer, fullItem);
    else
        port.disableSelectItem(windowLayer, windowItem);
    FCLock hold(port.getViewportLock());
    setPropToggle(window, fullScreen ? 0 : 1);
    setPropToggle(full, fullScreen ? 1 : 0);
}

void UxLocalCtrl::initPropStates(const UxLocalControlData& c) {
    FCLayerViewport& port = *viewport();
    {
        FCLock hold(port.getViewportLock());
        // Parts without a widget, and buttons and sliders, give a null toggle and are passed over.
        // Actions without a start state give -1, which keeps what buildPropPart set.
        for (const UxMenuSIString& part : c.parts)
            if (FCLSITogglePanel* toggle = propToggle(part.widgetIndex))
                setPropToggle(toggle, propStartState(*owner_, part.action));
    }
    syncPropScreenPair(c, owner_->isFullScreen(), false);

    for (int slot = 0; slot < kPropSlotButtons; ++slot) {
        const int n = menu_.slotParts[slot];
        FCLayerSelectItem* button = n >= 0 ? propButton(c.parts[n].widgetIndex) : nullptr;
        // A quick slot that holds a save keeps its button usable; only buttons of empty slots go
        // on to be dimmed and disabled.
        if (button == nullptr || owner_->isSaved(PelorinSaveDataControl::kQuick, slot)) continue;
        const UxMenuSIString& part = c.parts[n];
        if ((c.flags & kFlagMenuUpperItems) == 0) {
            // The button stands on the background; the dimmed place is its
            // place on the items picture.
            const FCRect& size = button->getRect();
            // Part positions count from the background, so the offset of the items picture is
            // taken off: a part at 120, 60 with an offset of 20, 10 is dimmed at 100, 50.
            invalidPropMenu(c.menuLayer + 1, part.x - c.menuItems.getX(), part.y - c.menuItems.getY(),
                            size.getWidth(), size.getHeight());
        }
        if (button->getLayer() != nullptr) port.disableSelectItem(button->getLayer()->getIndex(), part.item);
    }

    const int skip = owner_->sreg(UxAdvSystem::kRegSkipMode);
    FCLSITogglePanel* on[2];
    if (createSkipOnCtrlArray(on, 2, c.id)) {
        // A register of 0x2000 has 2 in this field and selects the "all" toggle; any other value
        // selects "read".
        const int action = propNibble(skip, kPropCtrlOnShift) == 2 ? kPaSkipOnAll : kPaSkipOnRead;
        // If the menu lacks the toggle for the current mode, selectRadio gets -1 instead of an
        // item number.
        const int item = propToggleByAction(c, action) != nullptr ? c.itemByAction(action) : -1;
        FCLock hold(port.getViewportLock());
        c.selectRadio(item, on, 2);
    }
    FCLSITogglePanel* off[3];
    if (createSkipOffCtrlArray(off, 3, c.id)) {
        const int mode = propNibble(skip, kPropCtrlOffShift);
        // A field of 1, as in 0x0100, selects "read", 2 selects "all", and anything else selects
        // "none".
        const int action = mode == 2 ? kPaSkipOffAll : mode == 1 ? kPaSkipOffRead : kPaSkipOffNone;
        const int item = propToggleByAction(c, action) != nullptr ? c.itemByAction(action) : -1;
        FCLock hold(port.getViewportLock());
        c.selectRadio(item, off, 3);
    }
}

bool UxLocalCtrl::enterProp(int index, int& from, int& to, LocalHolder& holder) {
    UxLocalControlData* c = edit(index);
    // Everything is checked before anything is built, so a refused menu leaves no widgets or
    // layers behind. The layer above menuLayer must be valid too, since the menu uses both.
    if (c == nullptr || !c->isDefined() || c->menuItems.isEmpty() || owner_ == nullptr || view() == nullptr ||
        viewport() == nullptr || !scobjLayerViewport::isLayerIndex(c->menuLayer) ||
        !scobjLayerViewport::isLayerIndex(c->menuLayer + 1))
        return false;
    UxSystemSEGuard sound(*owner_, owner_->getSystemSE(kPropOpenSound), true);
    // The order matters: opening shows the layers loaded here, and the start states need the
    // widgets and the slot parts that were registered here.
    buildPropMenu(*c, from, to, holder);
    openPropMenu(*c);
    initPropStates(*c);
    sound.finish();
    return true;
}

// ---- Closing ----

void UxLocalCtrl::leaveProp(int index) {
    const UxLocalControlData* c = control(index);
    scobjLayerViewport* v = view();
    // Without a layer to fade or an owner to run the fade, only the widgets can be freed.
    if (c == nullptr || v == nullptr || owner_ == nullptr) {
        destroyPropMenu();
        return;
    }
    // The widgets and both layers go also when the fade is cut short.
    struct Release {
        UxLocalCtrl& ctrl;
        scobjLayerViewport& view;
        int layer;
        ~Release() {
            // The widgets go before the layers they are registered on.
            ctrl.destroyPropMenu();
            view.releaseLayer(layer, false);
            view.releaseLayer(layer + 1, false);
        }
    } release{*this, *v, c->menuLayer};
    // The release object is destroyed when the function returns, so the layers are let go after
    // the fade call and not before it.
    const auto time = static_cast<pf::DWORD>(fadeTime(-1, PelorinSystem::kSregPanelHideTime));
    UxAsyncSubsystem& effects = owner_->asyncSubsystem();
    effects.tmInitFade(kPropFadeSlot, time, c->menuLayer, 0, 0);
    effects.tmPrepareFade(kPropFadeSlot, time, c->menuLayer + 1, 0, 0);
    effects.tmExecFade(kPropFadeSlot, false);
}

// ---- The loop ----

// One run of a menu's input loop.
class UxLocalCtrl::PropLoop {
public:
    PropLoop(UxLocalCtrl& ctrl, UxLocalControlData& c, int from, int to, int flags, LocalHolder& holder)
        : ctrl_(ctrl), c_(c), owner_(*ctrl.owner_), viewport_(*ctrl.viewport()), from_(from), to_(to),
          flags_(flags), holder_(holder) {}

    // The chosen action with its values, or -1.
    int run(int& p0, int& p1, int& p2, int& p3, FCString& s0);

private:
    // True when the code ends the loop (result_ set).
    bool onCode(int code, int& p0, int& p1, int& p2, int& p3, FCString& s0);
    void onScreenStep();
    void onScreen(int item, int action, FCLSITogglePanel& toggle);
    void onSkipOn(int item, int action, FCLSITogglePanel& toggle);
    void onSkipOff(int item, int action, FCLSITogglePanel& toggle);
    // Null when the item belongs to a button or a slider, which is how the loop tells whether a
    // toggle action really has a toggle.
    FCLSITogglePanel* toggleOf(int item) const { return ctrl_.propToggle(c_.widgetIndexByItem(item)); }
    // The lock covers just the read; the state is returned as a copy, and no lock is held while
    // the handlers call into the system.
    int stateOf(FCLSITogglePanel& toggle) const {
        FCLock hold(viewport_.getViewportLock());
        return toggle.getState();
    }
    void select(int item, FCLSITogglePanel* const set[], int count) {
        FCLock hold(viewport_.getViewportLock());
        c_.selectRadio(item, set, count);
    }

    UxLocalCtrl& ctrl_;
    UxLocalControlData& c_;
    PelorinSystem& owner_;
    FCLayerViewport& viewport_;
    int from_;
    int to_;
    int flags_;
    LocalHolder& holder_;
    // Stays -1 until a part is chosen, so a close key or a failed wait ends the loop with -1.
    int result_ = -1;
};

int UxLocalCtrl::PropLoop::run(int& p0, int& p1, int& p2, int& p3, FCString& s0) {
    // Only a menu with a full-screen part has to wake up regularly to compare its toggles with the
    // real screen mode.
    const int timeout = c_.hasPartAction(kPaFullScreen) ? kPropScreenStep : -1;
    for (;;) {
        const int code = viewport_.waitInput(timeout, kPropWaitFlags, 0, 0, nullptr, nullptr);
        if (onCode(code, p0, p1, p2, p3, s0)) return result_;
    }
}

bool UxLocalCtrl::PropLoop::onCode(int code, int& p0, int& p1, int& p2, int& p3, FCString& s0) {
    // Tested before the check for negative codes, so that a timeout cannot end the menu.
    if (code == FCLayerViewport::kResultTimeout) {
        onScreenStep();
        return false;
    }
    if (code < 0) return true;
    // The class is in bits 16 to 19, the layer in bits 8 to 15 and the item in bits 0 to 7. For
    // example 0x0305 is item 5 on layer 3, and 0x2001B is key 27, which closes the menu.
    const int kind = (code >> 16) & 0xF;
    if (kind == kPropClassMove || kind == kPropClassExtra) return false;
    if (kind == kPropClassKey) {
        const int key = code & 0xFF;
        return std::find(std::begin(kPropCloseKeys), std::end(kPropCloseKeys), key) != std::end(kPropCloseKeys);
    }
    const int layer = (code >> 8) & 0xFF;
    const int item = code & 0xFF;
    // Passes over codes from layers that do not belong to the menu's input range.
    if (layer < from_ || layer > to_) return false;
    const int part = c_.partByItem(item);
    const int action = c_.partAction(part);
    if (action < 0) return false;
    // Tested before the switch, so these actions end the menu even when the part is a toggle. The
    // caller's values stay at the zeros and empty text set by prop().
    if (propEndsBare(action)) {
        result_ = action;
        return true;
    }
    FCLSITogglePanel* toggle = toggleOf(item);
    // A widget number is filled in just one of the three tables, so at most one of toggle and
    // slider is not null.
    FCLSIHSlider* slider = ctrl_.propSlider(c_.widgetIndexByItem(item));
    switch (action) {
    case kPaWindow:
    case kPaFullScreen:
        if (toggle != nullptr) onScreen(item, action, *toggle);
        return false;
    case kPaMinWait:
    case kPaCharWait:
        if (slider != nullptr) {
            int value = 0;
            {
                FCLock hold(viewport_.getViewportLock());
                value = slider->getValue();
            }
            // The wait that is not being changed is passed as -1: a minimum wait slider at 300
            // gives 300 and -1, a character wait slider -1 and 300.
            owner_.setAutoMessageWait(action == kPaMinWait ? value : -1, action == kPaCharWait ? value : -1, false);
        }
        return false;
    case kPaDefaultSkip:
        // Matches the start state in buildPropPart, where mode 2 shows as on.
        if (toggle != nullptr) owner_.setDefaultSkipMode(stateOf(*toggle) != 0 ? 2 : 1);
        return false;
    case kPaSkipOnRead:
    case kPaSkipOnAll:
        if (toggle != nullptr) onSkipOn(item, action, *toggle);
        return false;
    case kPaSkipOffNone:
    case kPaSkipOffRead:
    case kPaSkipOffAll:
        if (toggle != nullptr) onSkipOff(item, action, *toggle);
        return false;
    case kPaLocalFlag0:
    case kPaLocalFlag2:
        if (toggle != nullptr) {
            const int flag = propToggleLocalFlag(action);
            const bool on = stateOf(*toggle) != 0;
            // The flag is written only when it differs from the toggle.
            if (owner_.checkLocalFlag(flag) != on) owner_.setLocalFlag(flag, on, true);
        }
        return false;
    default:
        break;
    }
    if (propRunsInside(action)) {
        // The values go into local variables, so an action run inside leaves the caller's p0 to p3
        // and s0 untouched. The menu stays open afterwards unless the action throws.
        int q[4] = {};
        FCString text;
        c_.getPartParams(part, q[0], q[1], q[2], q[3], text);
        owner_.action(action, static_cast<pf::ULONG>(flags_), q[0], q[1], q[2], q[3],
                      text.isEmpty() ? nullptr : text.getText(), nullptr, nullptr, &holder_);
        return false;
    }
    // Every action not handled above ends the menu and goes back to the caller with its values
    // filled in.
    c_.getPartParams(part, p0, p1, p2, p3, s0);
    result_ = action;
    return true;
}

void UxLocalCtrl::PropLoop::onScreenStep() {
    FCLSITogglePanel* window = ctrl_.propToggleByAction(c_, kPaWindow);
    if (window == nullptr) return;
    const bool full = owner_.isFullScreen();
    const int shown = stateOf(*window);
    // The screen mode can change by other means while the menu is open. If the game is in full
    // screen but the window toggle still shows 1, or the reverse, the pair is brought into line;
    // otherwise nothing is touched.
    if ((full && shown == 1) || (!full && shown == 0)) ctrl_.syncPropScreenPair(c_, full, true);
}

void UxLocalCtrl::PropLoop::onScreen(int item, int action, FCLSITogglePanel& toggle) {
    // A toggle that has ended up off asks for no change of screen mode.
    if (stateOf(toggle) != 1) return;
    FCLSITogglePanel* pair[2];
    ctrl_.createScreenCtrlArray(pair, 2, c_.id);
    select(item, pair, 2);
    const int other = action == kPaWindow ? kPaFullScreen : kPaWindow;
    // The other item is enabled and the chosen one disabled, the same state that
    // syncPropScreenPair keeps. The request goes out last, when the menu already shows the new
    // mode.
    if (FCLSITogglePanel* otherToggle = ctrl_.propToggleByAction(c_, other))
        if (otherToggle->getLayer() != nullptr)
            viewport_.enableSelectItem(otherToggle->getLayer()->getIndex(), c_.itemByAction(other));
    if (toggle.getLayer() != nullptr) viewport_.disableSelectItem(toggle.getLayer()->getIndex(), item);
    if (action == kPaWindow)
        owner_.windowViewRequest();
    else
        owner_.fullScreenViewRequest();
}

void UxLocalCtrl::PropLoop::onSkipOn(int item, int action, FCLSITogglePanel& toggle) {
    FCLSITogglePanel* set[2];
    ctrl_.createSkipOnCtrlArray(set, 2, c_.id);
    int mode = 0;
    // One toggle of the group has to stay selected. Switching off "all" therefore selects "read"
    // and mode 0, and switching off "read" selects it again.
    if (stateOf(toggle) == 0) {
        select(c_.itemByAction(kPaSkipOnRead), set, 2);
    } else {
        select(item, set, 2);
        mode = action == kPaSkipOnAll ? 2 : 0;
    }
    owner_.ctrlSkipOnMode(mode);
    // Read after the mode has been set, so the test sees its effect. The request is made only
    // while skipping is on and the Ctrl mode for that case is not 0.
    const int skip = owner_.sreg(UxAdvSystem::kRegSkipMode);
    if (propNibble(skip, kPropSkipShift) != 0 && propNibble(skip, kPropCtrlOnShift) != 0) owner_.requestCtrlSkip();
}

void UxLocalCtrl::PropLoop::onSkipOff(int item, int action, FCLSITogglePanel& toggle) {
    FCLSITogglePanel* set[3];
    ctrl_.createSkipOffCtrlArray(set, 3, c_.id);
    int mode = 0;
    // Switching a toggle off falls back to "none" with mode 0, even when the toggle was "none"
    // itself.
    if (stateOf(toggle) == 0) {
        select(c_.itemByAction(kPaSkipOffNone), set, 3);
    } else {
        select(item, set, 3);
        mode = action == kPaSkipOffRead ? 1 : action == kPaSkipOffAll ? 2 : 0;
    }
    owner_.ctrlSkipOffMode(mode);
    const int skip = owner_.sreg(UxAdvSystem::kRegSkipMode);
    // The reverse of the test in onSkipOn: this mode matters while skipping is off. A register of
    // 0x0200 has skip mode 0 and Ctrl mode 2, so the request is made.
    if (propNibble(skip, kPropSkipShift) == 0 && propNibble(skip, kPropCtrlOffShift) != 0) owner_.requestCtrlSkip();
}

int UxLocalCtrl::prop(int index, int& p0, int& p1, int& p2, int& p3, FCString& s0, int flags,
                      LocalHolder& holder) {
    // An invalid index returns quietly, without the refusal notice or its sound. In both refusals
    // p0 to p3 and s0 keep what the caller had in them.
    if (!isValidControlId(index)) return -1;
    int from = -1;
    int to = -1;
    if (!enterProp(index, from, to, holder)) {
        // The missing owner may be the very reason for the refusal, so the notice can fall back to
        // system_.
        PelorinSystem* system = owner_ != nullptr ? owner_ : system_;
        if (system == nullptr) return -1;
        FCString text;
        int x = 0;
        int y = 0;
        if (getCtrlInfoDialogParam(kPropNotice, text, x, y)) {
            system->viewNotify(system->getSystemSE(kPropRefusedSound), kPropNoticeBillboard, text.getText(), x, y,
                               kPropNoticeIn, kPropNoticeHold, kPropNoticeOut, kPropOpaque);
        } else {
            // With no notice text configured, the refusal is given by the sound alone.
            UxSystemSEGuard sound(*system, system->getSystemSE(kPropRefusedSound), true);
        }
        return -1;
    }
    p0 = p1 = p2 = p3 = 0;
    s0 = "";
    FCLayerViewport& port = *viewport();
    // Keeps clicks away from the layers outside the menu. The scope below must undo this with the
    // matching call for the same range.
    if (from == to)
        port.disableInputExcept(from);
    else
        port.disableInputOutside(from, to);
    // Every way out, exceptions included (the title or quit raised by an
    // action run inside, or by the wait): the input flushed and enabled
    // again, then the menu closed; an exception then travels on.
    struct PropScope {
        UxLocalCtrl& ctrl;
        FCLayerViewport& port;
        int index;
        int from;
        int to;
        // The count at entry is compared with the count in the destructor: equal means a normal
        // return, higher means that an exception is passing through. This holds even if prop()
        // itself is called during unwinding.
        int exceptions = std::uncaught_exceptions();
        // Destructors are noexcept by default, so without this an exception from leaveProp on the
        // normal way out would end the program.
        ~PropScope() noexcept(false) {
            // Input still waiting is dropped before the other layers are enabled, so a click made
            // in the menu does not reach them.
            port.flushInput();
            if (from == to)
                port.enableInputExcept(from, false);
            else
                port.enableInputOutside(from, to, false);
            if (std::uncaught_exceptions() == exceptions) {
                ctrl.leaveProp(index);
                return;
            }
            // A second exception leaving a destructor during unwinding would call std::terminate,
            // so it is held back here.
            try {
                ctrl.leaveProp(index);
            } catch (...) {
                // The exception already on its way is the one reported.
            }
        }
    } scope{*this, port, index, from, to};
    PropLoop loop(*this, controls_[index], from, to, flags, holder);
    // The result and the output values are complete before the scope's destructor closes the menu,
    // so clearing the widgets does not affect them.
    return loop.run(p0, p1, p2, p3, s0);
}
