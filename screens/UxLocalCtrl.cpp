#include "screens/UxLocalCtrl.h"

#include <cstring>

#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSelectItem.h"
#include "viewport/FCLayerViewport.h"

namespace {

// A text and its place; a null text is none, at 0, 0.
void localCtrlSet(UxLocalCtrl::PosString& target, const char* text, int x, int y) {
    target.text = text != nullptr ? text : "";
    target.x = text != nullptr ? x : 0;
    target.y = text != nullptr ? y : 0;
}

// The text without the blanks and TABs at its ends.
FCString localCtrlTrimmed(const char* from, const char* to) {
    while (from < to && (*from == ' ' || *from == '\t')) ++from;
    while (to > from && (to[-1] == ' ' || to[-1] == '\t')) --to;
    FCString out;
    out.append(from, static_cast<int>(to - from));
    return out;
}

}  // namespace

std::unique_ptr<SystemServices::LocalCtrl> UxLocalCtrl::make() { return std::make_unique<UxLocalCtrl>(); }

const UxLocalCtrl::Control* UxLocalCtrl::control(int index) const {
    return static_cast<unsigned>(index) < static_cast<unsigned>(kControls) ? &controls_[index] : nullptr;
}

UxLocalCtrl::Control* UxLocalCtrl::edit(int index) {
    return static_cast<unsigned>(index) < static_cast<unsigned>(kControls) ? &controls_[index] : nullptr;
}

const UxLocalCtrl::PosString* UxLocalCtrl::notifyMessage(int id) const {
    return static_cast<unsigned>(id) < static_cast<unsigned>(kNotifyMessages) ? &notify_[id] : nullptr;
}

void UxLocalCtrl::create(PelorinSystem& system) { owner_ = &system; }

void UxLocalCtrl::defParts(int type, int index, const char* text, const char* /*ignored*/, int value1, int value2,
                           int /*ignored2*/) {
    constexpr int kNotifyType = 3;
    if (type != kNotifyType || static_cast<unsigned>(index) >= static_cast<unsigned>(kNotifyMessages)) return;
    notify_[index].text = text != nullptr ? text : "";
    notify_[index].x = value1;
    notify_[index].y = value2;
}

int UxLocalCtrl::key2index(int key) const {
    for (int i = 0; i < kControls; ++i) {
        if (controls_[i].key1 == key || controls_[i].key2 == key) return i;
    }
    return -1;
}

int UxLocalCtrl::menu2index(int item) const {
    for (int i = 0; i < kControls; ++i) {
        if (controls_[i].item == item) return i;
    }
    return -1;
}

bool UxLocalCtrl::getActionL(PelorinAction& out, int index) const {
    const Control* c = control(index);
    if (c == nullptr) return false;
    out = c->left;
    return true;
}

bool UxLocalCtrl::getActionR(PelorinAction& out, int index) const {
    const Control* c = control(index);
    if (c == nullptr) return false;
    out = c->right;
    return true;
}

void UxLocalCtrl::createControl_0(int index, int item, int layer, std::uint32_t flags) {
    Control* c = edit(index);
    if (c == nullptr) return;
    c->id = index;
    c->item = item;
    c->layer = layer;
    c->flags = flags;
}

void UxLocalCtrl::createControl_1(int index, const char* file, int x, int y, const char* file2, int x2, int y2,
                                  int kind, int wavL, int wavR, const PelorinAction& left,
                                  const PelorinAction& right) {
    Control* c = edit(index);
    if (c == nullptr) return;
    localCtrlSet(c->base, file, x, y);
    localCtrlSet(c->widget, file2, x2, y2);
    c->kind = kind;
    c->wavL = wavL;
    c->wavR = wavR;
    c->left = left;
    c->right = right;
}

void UxLocalCtrl::createControl_2(int index, int menuLayer, const char* bgFile, int bgX, int bgY,
                                  const char* itemsFile, int itemsX, int itemsY, const char* animFile, int key1,
                                  int key2) {
    Control* c = edit(index);
    if (c == nullptr) return;
    c->menuLayer = menuLayer;
    localCtrlSet(c->menuBackground, bgFile, bgX, bgY);
    localCtrlSet(c->menuItems, itemsFile, itemsX, itemsY);
    c->menuAnimation = animFile != nullptr ? animFile : "";
    c->key1 = key1;
    c->key2 = key2;
}

void UxLocalCtrl::createControl_3(int index, int part, const char* file, int x, int y, int item, int action,
                                  int widgetType, const char* params) {
    Control* c = edit(index);
    if (c == nullptr || static_cast<unsigned>(part) >= static_cast<unsigned>(kParts) || file == nullptr) return;
    MenuPart& p = c->parts[part];
    localCtrlSet(p.image, file, x, y);
    p.item = item;
    p.action = action;
    p.widgetType = widgetType;
    p.params = "";
    if (params == nullptr) return;
    const char* at = std::strchr(params, '@');
    const char* end = params + std::strlen(params);
    p.params = localCtrlTrimmed(params, at != nullptr ? at : end);
    p.params.replace(";", ",");
    if (at == nullptr) return;
    p.params.append("@");
    p.params += localCtrlTrimmed(at + 1, end);
}

void UxLocalCtrl::setPopup(int index, int layer, const char* file, int x, int y) {
    Control* c = edit(index);
    if (c == nullptr) return;
    if (layer <= 0) {
        localCtrlSet(c->popup, nullptr, 0, 0);
        c->popupLayer = kNoPopup;
        return;
    }
    localCtrlSet(c->popup, file, x, y);
    c->popupLayer = layer;
}

void UxLocalCtrl::instantiateControl(int index, int time) {
    Control* c = edit(index);
    if (c == nullptr || c->id < 0) return;
    c->flags |= kFlagInstantiated;
    c->instantiateTime = time < 0 ? 0 : time;
}

void UxLocalCtrl::destroyControl(int index, int time) {
    Control* c = edit(index);
    if (c == nullptr || c->id < 0) return;
    *c = Control();
    lastDestroyedIndex_ = index;
    lastDestroyTime_ = time < 0 ? 0 : time;
}

void UxLocalCtrl::setControlState(int index, bool on, bool update) {
    Control* c = edit(index);
    if (c == nullptr || c->id < 0) return;
    c->state = on;
    scobjLayerViewport* view = owner_ != nullptr ? owner_->view() : nullptr;
    FCLayerViewport* viewport = view != nullptr ? view->getViewport() : nullptr;
    if (viewport == nullptr || c->layer < 0 || c->item < 0) return;
    FCLock hold(viewport->getViewportLock());
    if (FCLayerSelectItem* item = viewport->getSelectItem(c->layer << 8 | c->item, true))
        item->setState(on ? 1 : 0, update);
}
