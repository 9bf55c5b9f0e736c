// The control panel's definitions, as the script gives them, and its
// queries.
#include "screens/UxLocalCtrl.h"

#include <cstring>

#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "screens/PelorinSelectItemProp.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerViewport.h"
#include "widgets/FCLSIHSlider.h"
#include "widgets/FCLSITogglePanel.h"

namespace {

// A text and its place; a null text is none, at 0, 0.
void localCtrlSet(UxPosString& target, const char* text, int x, int y) {
    target = text != nullptr ? text : "";
    // A null text drops the given position, but an empty one keeps it.
    target.setX(text != nullptr ? x : 0);
    target.setY(text != nullptr ? y : 0);
}

// The text without the blanks and TABs at its ends.
FCString localCtrlTrimmed(const char* from, const char* to) {
    while (from < to && (*from == ' ' || *from == '\t')) ++from;
    while (to > from && (to[-1] == ' ' || to[-1] == '\t')) --to;
    // For a text of blanks only, the two ends have met by now and the result is empty. Blanks
    // inside the text are kept.
    FCString out;
    out.append(from, static_cast<int>(to - from));
    return out;
}

// The sound-effect slot definition type of defParts, and its notify
// message type.
constexpr int kLcDefPartsSound = 2;
constexpr int kLcDefPartsNotify = 3;

}  // namespace

UxLocalCtrl::UxLocalCtrl() = default;

UxLocalCtrl::~UxLocalCtrl() { destroy(); }

std::unique_ptr<SystemServices::LocalCtrl> UxLocalCtrl::make() { return std::make_unique<UxLocalCtrl>(); }

// Null for an index outside the controls; the public methods test for this and so accept any
// number from the script.
const UxLocalCtrl::UxLocalControlData* UxLocalCtrl::control(int index) const {
    return isValidControlId(index) ? &controls_[index] : nullptr;
}

UxLocalCtrl::UxLocalControlData* UxLocalCtrl::edit(int index) {
    return isValidControlId(index) ? &controls_[index] : nullptr;
}

const UxPosString* UxLocalCtrl::notifyMessage(int id) const {
    return isValidNotifyId(id) ? &notify_[id] : nullptr;
}

const UxLocalCtrl::SavedLayer* UxLocalCtrl::savedLayer(int index) const {
    return isValidControlId(index) ? &saved_[index] : nullptr;
}

// Null until an owner is set.
scobjLayerViewport* UxLocalCtrl::view() const { return owner_ != nullptr ? owner_->view() : nullptr; }

FCLayerViewport* UxLocalCtrl::viewport() const {
    scobjLayerViewport* v = view();
    return v != nullptr ? v->getViewport() : nullptr;
}

bool UxLocalCtrl::anyDefined() const {
    for (const UxLocalControlData& c : controls_)
        if (c.isDefined()) return true;
    return false;
}


void UxLocalCtrl::defParts(int type, int index, const char* text, const char* /*ignored*/, int value1, int value2,
                           int /*ignored2*/) {
    if (type == kLcDefPartsSound) {
        // A sound definition uses the index and the first value only; the text is ignored.
        setCtrlSound(index, value1);
        return;
    }
    if (type != kLcDefPartsNotify || !isValidNotifyId(index)) return;
    // A null text empties the message, and getCtrlInfoDialogParam then reports it as not set.
    notify_[index] = text != nullptr ? text : "";
    notify_[index].setX(value1);
    notify_[index].setY(value2);
}

// Either of a control's two keys matches, and the lowest index wins when controls share a key.
// Controls without a definition are not skipped: reset stores -1 for both keys, so a search for -1
// finds the first control with a free key.
int UxLocalCtrl::key2index(int key) const {
    for (int i = 0; i < kControls; ++i) {
        if (controls_[i].key1 == key || controls_[i].key2 == key) return i;
    }
    return -1;
}

// The lowest index wins when an item number occurs twice. As with the keys, -1 is what a reset
// control holds.
int UxLocalCtrl::menu2index(int item) const {
    for (int i = 0; i < kControls; ++i) {
        if (controls_[i].item == item) return i;
    }
    return -1;
}

int UxLocalCtrl::menu2actionL(int item) const {
    const int index = menu2index(item);
    return index >= 0 ? controls_[index].left.getId() : -1;
}

bool UxLocalCtrl::getActionL(PelorinAction& out, int index) const {
    const UxLocalControlData* c = control(index);
    // On false, out is left as the caller passed it.
    if (c == nullptr) return false;
    out = c->left;
    return true;
}

bool UxLocalCtrl::getActionR(PelorinAction& out, int index) const {
    const UxLocalControlData* c = control(index);
    if (c == nullptr) return false;
    out = c->right;
    return true;
}

bool UxLocalCtrl::getCtrlInfoDialogParam(int id, FCString& text, int& x, int& y) const {
    const UxPosString* message = notifyMessage(id);
    // An empty message counts as none, and the three outputs then keep their old values.
    if (message == nullptr || message->isEmpty()) return false;
    text = *message;
    x = message->getX();
    y = message->getY();
    return true;
}

// -1 stands for a bad index, a control of another kind or a slider whose widget has not been made.
int UxLocalCtrl::getSliderValue(int index) const {
    const UxLocalControlData* c = control(index);
    if (c == nullptr || c->kind != kSlider || c->widget == nullptr) return -1;
    FCLockPtr hold(c->widgetLock());
    return c->widget->getValue();
}

// First of the four definition steps. The layer stored here is read by createControl_1 when it
// parses a slider record, so this call has to come before it.
void UxLocalCtrl::createControl_0(int index, int item, int layer, std::uint32_t flags) {
    UxLocalControlData* c = edit(index);
    if (c == nullptr) return;
    c->id = index;
    c->item = item;
    c->layer = layer;
    c->flags = flags;
}

// Stores the base picture, the kind, the sounds and the actions. For a slider, file2 is no file
// name but the create record, and x2 and y2 are not used, because the record carries the position.
void UxLocalCtrl::createControl_1(int index, const char* file, int x, int y, const char* file2, int x2, int y2,
                                  int kind, int wavL, int wavR, const PelorinAction& left,
                                  const PelorinAction& right) {
    UxLocalControlData* c = edit(index);
    if (c == nullptr) return;
    // Dropped first, so that a control defined again as a button or toggle does not keep an old
    // slider record.
    c->slider.reset();
    localCtrlSet(c->base, file, x, y);
    if (kind == kSlider) {
        // The slider's create record, its fields separated by ";".
        FCString record(file2 != nullptr ? file2 : "");
        // The parser gets the fields separated by commas, so "10;20" becomes "10,20".
        record.replace(";", ",");
        c->slider = std::make_unique<PelorinSelectItemProp>();
        c->slider->parse(c->layer, record, FCString());
    } else {
        localCtrlSet(c->widgetImage, file2, x2, y2);
    }
    c->kind = kind;
    c->wavL = wavL;
    c->wavR = wavR;
    c->left = left;
    c->right = right;
}

void UxLocalCtrl::createControl_2(int index, int menuLayer, const char* bgFile, int bgX, int bgY,
                                  const char* itemsFile, int itemsX, int itemsY, const char* animFile, int key1,
                                  int key2) {
    UxLocalControlData* c = edit(index);
    if (c == nullptr) return;
    c->menuLayer = menuLayer;
    localCtrlSet(c->menuBackground, bgFile, bgX, bgY);
    localCtrlSet(c->menuItems, itemsFile, itemsX, itemsY);
    c->menuAnimation = animFile != nullptr ? animFile : "";
    c->key1 = key1;
    c->key2 = key2;
}

// Defines one part of the control's property menu. A null file leaves the part as it was, while
// null params empty its parameters.
void UxLocalCtrl::createControl_3(int index, int part, const char* file, int x, int y, int item, int action,
                                  int widgetType, const char* params) {
    UxLocalControlData* c = edit(index);
    // As unsigned, a negative part becomes a huge number, so the one comparison refuses both ends
    // of the range.
    if (c == nullptr || static_cast<unsigned>(part) >= static_cast<unsigned>(kParts) || file == nullptr) return;
    UxMenuSIString& p = c->parts[part];
    p = file;
    p.x = x;
    p.y = y;
    p.item = item;
    p.action = action;
    p.widgetType = widgetType;
    // The part has no widget until an index is stored here later.
    p.widgetIndex = -1;
    p.params = "";
    if (params == nullptr) return;
    // Only the first "@" divides the text; later ones belong to the second half.
    const char* at = std::strchr(params, '@');
    const char* end = params + std::strlen(params);
    p.params = localCtrlTrimmed(params, at != nullptr ? at : end);
    // Done before the second half is added, so that its semicolons survive: " 1;2 @ a;b " is
    // stored as "1,2@a;b".
    p.params.replace(";", ",");
    if (at == nullptr) return;
    p.params.append("@");
    p.params += localCtrlTrimmed(at + 1, end);
}

void UxLocalCtrl::setPopup(int index, int layer, const char* file, int x, int y) {
    if (UxLocalControlData* c = edit(index)) c->setPopup(layer, file, x, y);
}

void UxLocalCtrl::UxLocalControlData::setPopup(int layerNumber, const char* file, int x, int y) {
    // A layer of 0 or less removes the popup, whatever the file says. placePopup and hidePopup
    // test the layer number the same way.
    if (layerNumber <= 0) {
        localCtrlSet(popup, nullptr, 0, 0);
        popupLayer = kNoPopup;
        return;
    }
    localCtrlSet(popup, file, x, y);
    popupLayer = layerNumber;
}

// Works on a toggle only; the cast gives null for another widget or for none, and the call does
// nothing.
void UxLocalCtrl::flip(int index, bool redraw) {
    UxLocalControlData* c = edit(index);
    auto* toggle = c != nullptr ? dynamic_cast<FCLSITogglePanel*>(c->widget.get()) : nullptr;
    if (toggle == nullptr) return;
    FCLockPtr hold(c->widgetLock());
    toggle->toggle(redraw);
}

void UxLocalCtrl::setPattern(int index, int state, bool redraw) {
    UxLocalControlData* c = edit(index);
    if (c == nullptr || c->widget == nullptr) return;
    // Taken before the state is changed, so that state and redraw happen under one hold of the
    // viewport's lock.
    FCLockPtr hold(c->widgetLock());
    c->widget->setState(state, redraw);
}

// The result is 0 for a bad index or a control without a widget, which is the same as a widget in
// state 0.
int UxLocalCtrl::getPattern(int index) const {
    const UxLocalControlData* c = control(index);
    return c != nullptr ? c->widgetState() : 0;
}

// The value goes to the knob as it is, without the percent scaling that createSlider applies to
// its start value. The call does nothing for a control that is not a slider.
void UxLocalCtrl::setSliderValue(int index, int value, bool redraw) {
    UxLocalControlData* c = edit(index);
    auto* slider = c != nullptr && c->kind == kSlider ? dynamic_cast<FCLSIHSlider*>(c->widget.get()) : nullptr;
    if (slider == nullptr) return;
    FCLockPtr hold(c->widgetLock());
    slider->moveKnob(value, redraw);
}

// ---- Property menu parts ----

namespace {

// The first part for which the test holds; -1 none.
template <class Test>
int localCtrlFirstPart(const UxLocalCtrl::UxMenuSIString (&parts)[UxLocalCtrl::kParts], Test test) {
    for (int n = 0; n < UxLocalCtrl::kParts; ++n)
        if (test(parts[n])) return n;
    return -1;
}

}  // namespace

// Gives the part's place in the array, not its widget index; the lowest part wins when two share
// an item.
int UxLocalCtrl::UxLocalControlData::partByItem(int menuItem) const {
    return localCtrlFirstPart(parts, [&](const UxMenuSIString& p) { return p.item == menuItem; });
}

// -1 means either that no part has this item or that the part has no widget yet.
int UxLocalCtrl::UxLocalControlData::widgetIndexByItem(int menuItem) const {
    const int n = partByItem(menuItem);
    return n >= 0 ? parts[n].widgetIndex : -1;
}

int UxLocalCtrl::UxLocalControlData::itemByAction(int partAction) const {
    const int n = localCtrlFirstPart(parts, [&](const UxMenuSIString& p) { return p.action == partAction; });
    return n >= 0 ? parts[n].item : -1;
}

int UxLocalCtrl::UxLocalControlData::widgetIndexByAction(int partAction) const {
    const int n = localCtrlFirstPart(parts, [&](const UxMenuSIString& p) { return p.action == partAction; });
    return n >= 0 ? parts[n].widgetIndex : -1;
}

int UxLocalCtrl::UxLocalControlData::partAction(int part) const {
    return static_cast<unsigned>(part) < static_cast<unsigned>(kParts) ? parts[part].action : -1;
}

// A reset part holds action -1, so asking for -1 is true as long as a part is free.
bool UxLocalCtrl::UxLocalControlData::hasPartAction(int partAction) const {
    return localCtrlFirstPart(parts, [&](const UxMenuSIString& p) { return p.action == partAction; }) >= 0;
}

// Splits the text stored by createControl_3 into up to four numbers and a rest, and returns the
// part's action. "5,6,7,8,name,x" gives 5, 6, 7, 8 and "name,x"; "1,2@a;b" gives 1, 2, 0, 0 and an
// empty rest.
int UxLocalCtrl::UxLocalControlData::getPartParams(int part, int& p0, int& p1, int& p2, int& p3,
                                                   FCString& s0) const {
    // Set before the part is checked, so the outputs are defined even when the result is -1.
    p0 = p1 = p2 = p3 = 0;
    s0 = "";
    if (static_cast<unsigned>(part) >= static_cast<unsigned>(kParts)) return -1;
    const char* from = parts[part].params.getText();
    const char* at = std::strchr(from, '@');
    // Reading stops at the "@", so what follows it is not returned here.
    const char* end = at != nullptr ? at : from + std::strlen(from);
    int* numbers[] = {&p0, &p1, &p2, &p3};
    for (int field = 0; field < 4 && from < end; ++field) {
        const char* comma = static_cast<const char*>(std::memchr(from, ',', static_cast<std::size_t>(end - from)));
        const char* stop = comma != nullptr ? comma : end;
        *numbers[field] = localCtrlTrimmed(from, stop).toInt();
        // After the last field from equals end, which ends the loop and leaves the remaining
        // numbers at 0.
        from = comma != nullptr ? comma + 1 : end;
    }
    // Reached with text left only after four fields; commas in that rest are kept.
    if (from < end) s0 = localCtrlTrimmed(from, end);
    return parts[part].action;
}

// Makes the toggle of the chosen item the one that is on. With items 10, 11 and 12, the first on
// and 11 chosen, the first is flipped off, the second on, and the third is not touched.
void UxLocalCtrl::UxLocalControlData::selectRadio(int menuItem, FCLSITogglePanel* const toggles[],
                                                  int count) const {
    for (int n = 0; n < count; ++n) {
        FCLSITogglePanel* toggle = toggles[n];
        if (toggle == nullptr) continue;
        // The toggle's parameter is the number of its part and is checked against the range before
        // it is used as an index.
        const int part = toggle->getParam();
        // -1 has to be ruled out by itself, because unused parts carry item -1 and would match.
        // Passing -1 therefore turns the toggles off.
        const bool mine = menuItem != -1 && static_cast<unsigned>(part) < static_cast<unsigned>(kParts) &&
                          parts[part].item == menuItem;
        const int state = toggle->getState();
        // Only toggles in the wrong state are flipped and redrawn; a state other than 0 or 1 is
        // left alone.
        if ((state == 1 && !mine) || (state == 0 && mine)) toggle->toggle(true);
    }
}
