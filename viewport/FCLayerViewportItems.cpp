// The layer viewport's side of the select items, the links and the input
// switches of its layers.
#include <cstdint>

#include "foundation/FCLock.h"
#include "platform/windows/Keyboard.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"
#include "viewport/FCLayerSelectItem.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCProxyLayerViewport.h"

namespace {

// Keeps the viewport's list of select item ids beside the items the layers hold, and passes mouse
// capture, hit tests, links and input switches on to the layers. An id packs the layer index above
// the item's low byte: item 5 of layer 3 is 3 * 256 + 5 = 773. followLink finds a neighbour's id
// in a link table and hands it to getSelectItem, which returns the item only if it can be chosen
// at that moment. Layers placed at kOffScreen or beyond count as out of view.
constexpr int kOffScreen = 20000;

}  // namespace

// ---- Select items ----

void FCLayerViewport::setSelectItem(int index, int item, FCLayerSelectItem* widget, int x, int y, int flags) {
    FCLock hold(viewportLock_);
    // The item must fit the low byte: item 256 of layer 2 would give 512 | 256 = 768, the id of
    // item 0 of layer 3.
    if (!isLayerInUse(index) || item < 0 || item > 255) return;
    const std::int32_t id = index << 8 | item;
    // Taken out first so that setting an item again does not list its id twice. The append waits
    // for the layer call, so an unregisterSelectItem made during it cannot drop the new entry.
    selectItemIds_.remove(id);
    layers_[index].setSelectItem(item, widget, x, y, flags);
    selectItemIds_.append(id);
}

void FCLayerViewport::removeSelectItem(int index, int item) {
    FCLock hold(viewportLock_);
    if (!isLayerInUse(index)) return;
    layers_[index].removeSelectItem(item);
}

void FCLayerViewport::unregisterSelectItem(int index, int item) { selectItemIds_.remove(index << 8 | item); }

// An earlier capture is ended first, as forcedItem_ holds a single id. The new id is stored before
// the message goes out, so the window procedure already finds it there.
int FCLayerViewport::captureItem(int id) {
    releaseItemCapture();
    forcedItem_ = id;
    return static_cast<int>(pf::SendMessageA(getHwnd(), kCaptureMouse, 0, 0));
}

int FCLayerViewport::releaseItemCapture() {
    // The exchange hands the id to one caller only, so the same capture is not ended twice.
    const int id = forcedItem_.exchange(-1);
    if (id < 0) return 0;
    pf::SendMessageA(getHwnd(), kReleaseMouse, 0, 0);
    const int index = id >> 8 & 0xFF;
    if (!isLayerInUse(index)) return 0;
    FCLayerSelectItem* item = layers_[index].getSelectItem(id & 0xFF);
    if (item == nullptr || !item->onCaptureEnd(&layers_[index])) return 0;
    // The added bit tells item 0 of layer 0 from the plain 0 of the other exits: 773 comes back as
    // 66309. getSelectItem refuses an id that still carries it.
    return id + 0x10000;
}

void FCLayerViewport::setMouseCapture() {
    const pf::HWND window = getDisplayHwnd();
    if (pf::GetCapture() != window) pf::SetCapture(window);
}

void FCLayerViewport::releaseMouseCapture() {
    const pf::HWND holder = pf::GetCapture();
    if (holder != nullptr && (holder == getHwnd() || (proxy_ != nullptr && holder == proxy_->getHwnd()))) {
        pf::ReleaseCapture();
    }
}

int FCLayerViewport::hitTest(int x, int y) {
    // From the top of the drawing order down.
    FCXListIterator<FCLayerSurface> walk(&priorityList_);
    while (FCLayerSurface* layer = walk.prev()) {
        // An answer of 0 passes the point to the next layer down, so a miss on all layers gives -1
        // and not 0.
        const int hit = layer->hitTest(x, y);
        if (hit != 0) return hit;
    }
    return -1;
}

// ---- Links ----

int FCLayerViewport::linkCommand(int type, int from, int to) {
    if (!isLayerInUse(to)) return 1;
    layers_[to].onLinkNotify(type, from);
    return 0;
}

bool FCLayerViewport::linkLayer(int index, int other, std::uint32_t bits) {
    if (!isLayerInUse(index)) return false;
    return layers_[index].link(other, bits);
}

void FCLayerViewport::unlinkLayer(int index, int other) {
    if (!isLayerInUse(index)) return;
    layers_[index].unlink(other, true);
}

// ---- Layer input over index ranges ----

int FCLayerViewport::enableInputWhere(bool (*chosen)(int, int, int), int from, int to, bool reset) {
    int count = 0;
    // Slots not in use are asked too. The result is that of the highest chosen index, or 0 if none
    // is chosen.
    for (int i = 0; i < kLayerCount; ++i)
        if (chosen(i, from, to)) count = layers_[i].enableInput(reset);
    return count;
}

int FCLayerViewport::disableInputWhere(bool (*chosen)(int, int, int), int from, int to) {
    int count = 0;
    for (int i = 0; i < kLayerCount; ++i)
        if (chosen(i, from, to)) count = layers_[i].disableInput();
    return count;
}

namespace {

bool except(int i, int index, int) { return i != index; }
bool above(int i, int index, int) { return i > index; }
bool below(int i, int index, int) { return i < index; }
bool inRange(int i, int from, int to) { return i >= from && i <= to; }
// The bounds themselves count as inside. With from 5 and to 3 this chooses every layer, while
// inRange chooses none.
bool outside(int i, int from, int to) { return i < from || i > to; }

}  // namespace

int FCLayerViewport::enableInputExcept(int index, bool reset) { return enableInputWhere(except, index, 0, reset); }
void FCLayerViewport::disableInputExcept(int index) { disableInputWhere(except, index, 0); }
int FCLayerViewport::enableInputAbove(int index, bool reset) { return enableInputWhere(above, index, 0, reset); }
void FCLayerViewport::disableInputAbove(int index) { disableInputWhere(above, index, 0); }
int FCLayerViewport::enableInputBelow(int index, bool reset) { return enableInputWhere(below, index, 0, reset); }
void FCLayerViewport::disableInputBelow(int index) { disableInputWhere(below, index, 0); }
int FCLayerViewport::enableInputRange(int from, int to, bool reset) {
    return enableInputWhere(inRange, from, to, reset);
}
void FCLayerViewport::disableInputRange(int from, int to) { disableInputWhere(inRange, from, to); }
int FCLayerViewport::enableInputOutside(int from, int to, bool reset) {
    return enableInputWhere(outside, from, to, reset);
}
int FCLayerViewport::disableInputOutside(int from, int to) { return disableInputWhere(outside, from, to); }

// ---- Selection ----

FCLayerSelectItem* FCLayerViewport::getSelectItem(int id, bool includeDisabled) {
    // This also turns away -1, which has these bits set, so a link to -1 leads to no item.
    if ((id & 0xF0000) != 0) return nullptr;
    const int index = id >> 8 & 0xFF;
    if (!isLayerInUse(index)) return nullptr;
    FCLayerSurface& layer = layers_[index];
    FCRect screen;
    layer.getRects(nullptr, &screen);
    if (screen.getLeft() >= kOffScreen || screen.getTop() >= kOffScreen) return nullptr;
    if (layer.getInputDisableCount() != 0 || !layer.isVisible()) return nullptr;
    FCLayerSurface::LayerLock hold(layer);
    FCLayerSelectItem* item = layer.getSelectItem(id & 0xFF);
    if (item == nullptr || !item->isEnabled() || !item->isShown()) return nullptr;
    if (!includeDisabled && (item->getFlags() & FCLayerSelectItem::kSkipNavigation) != 0) return nullptr;
    if ((layer.getFlags() & FCLayerSurface::kScrollToItem) != 0 || layer.isWhollyVisible(item->getRect())) {
        return item;
    }
    return nullptr;
}

namespace {

// The corner of the item's rectangle (in viewport coordinates) on the
// point's side of its centre, and its squared distance to the point.
std::int64_t cornerDistance(const FCPoint& point, FCLayerSelectItem* item) {
    FCRect rect = item->getRect();
    if (const FCLayerSurface* layer = item->getLayer()) {
        rect.offset(layer->getPlacementRect().getLeft(), layer->getPlacementRect().getTop());
        layer->viewToScreen(rect);
    }
    // With left 100, right 200 and point x 120, the centre is 150, so the left edge counts and the
    // distance across is 20. A point on the centre takes the right edge.
    const std::int64_t cx = point.x < (rect.getLeft() + rect.getRight()) / 2 ? rect.getLeft() : rect.getRight();
    const std::int64_t cy = point.y < (rect.getTop() + rect.getBottom()) / 2 ? rect.getTop() : rect.getBottom();
    return (cx - point.x) * (cx - point.x) + (cy - point.y) * (cy - point.y);
}

}  // namespace

FCLayerSelectItem* FCLayerViewport::nearerItem(const FCPoint& point, FCLayerSelectItem* a, FCLayerSelectItem* b) {
    if (a == nullptr) return b;
    if (b == nullptr) return a;
    // Only a strictly nearer b wins, so a tie keeps a.
    return cornerDistance(point, b) < cornerDistance(point, a) ? b : a;
}

FCLayerSelectItem* FCLayerViewport::followLink(int key, int id, const FCItemLink* table) {
    if (table == nullptr) return nullptr;
    // A negative id ends the table. The first entry with this id decides, even if its neighbour
    // cannot be chosen.
    for (const FCItemLink* link = table; link->id >= 0; ++link) {
        if (link->id != id) continue;
        switch (key) {
        case pf::VK_LEFT: return getSelectItem(link->left, false);
        case pf::VK_RIGHT: return getSelectItem(link->right, false);
        case pf::VK_DOWN: return getSelectItem(link->down, false);
        default: return getSelectItem(link->up, false);
        }
    }
    return nullptr;
}
