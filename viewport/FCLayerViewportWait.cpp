// The layer viewport's application messages, the popup drag's start, the
// input wait of the scenario thread with its result codes, the item
// operations the wait calls, and the small input operations around it.
#include <algorithm>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Diagnostic.h"
#include "foundation/FCClipboardLocalText.h"
#include "foundation/FCLock.h"
#include "platform/kernel/Clock.h"
#include "platform/windows/InputRouter.h"
#include "platform/kernel/Kernel.h"
#include "platform/windows/Keyboard.h"
#include "platform/kernel/MessageQueue.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"
#include "viewport/FCLayerSelectItem.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCProxyLayerViewport.h"
#include "viewport/FCWindow.h"
#include "viewport/LayerViewportHost.h"
#include "viewport/ViewportServices.h"

namespace {

// timeGetTime counts milliseconds; the signed form lets the difference of two readings be compared
// directly with the int timeouts and slices of the wait.
std::int32_t waitClock() { return static_cast<std::int32_t>(pf::timeGetTime()); }

// The high bit of the result means the key is down now; the mask drops the low bit, which can be
// set after the key is already up.
bool keyHeld(int key) { return (pf::GetAsyncKeyState(key) & 0x8000) != 0; }

// The signed low and high words of a message parameter.
int lowWord(std::uintptr_t value) { return static_cast<short>(value & 0xFFFF); }
// The cast to short keeps coordinates left of or above the origin negative: 0xFFF60014 splits into
// a low word of 20 and a high word of -10, not 65526.
int highWord(std::uintptr_t value) { return static_cast<short>((value >> 16) & 0xFFFF); }

// The code of each handle of the wait.
enum WaitSource { kSourceInput = 0, kSourceQuit = 1, kSourceEngine = 2, kSourceJoystick = 3, kSourceExtra = 4 };

// The engine manager's input as one wait holds it: armed when the wait
// starts and kept armed from slice to slice, so that a key or a click that
// comes between two slices is taken; armed anew after the manager took an
// input, and disarmed when the wait ends, however it ends. An input the
// manager took that the wait did not read (another source ended it first)
// stays with the manager: the next wait that keeps the queue reads it, one
// that empties the queue drops it with the records.
class HeldInput {
public:
    // Nothing is armed by construction alone; the first arm() or round() does that.
    HeldInput(LayerViewportHost& host, FCLayerViewport& viewport, bool keepTaken)
        : host_(host), viewport_(viewport), keepTaken_(keepTaken) {}
    // Runs on a normal result and also while ExitScenarioException unwinds the wait, so the
    // manager is not left armed for a wait that is gone.
    ~HeldInput() {
        if (armed_) host_.releaseInput(viewport_);
    }
    // A copy would carry armed_ along and release the same input a second time.
    HeldInput(const HeldInput&) = delete;
    HeldInput& operator=(const HeldInput&) = delete;

    // Arms the input; the handle of the manager's input event.
    pf::HANDLE arm() {
        // Set before the host is called, so the destructor releases the input even if armInput
        // throws.
        armed_ = true;
        return host_.armInput(viewport_, 0, keepTaken_);
    }
    // Each round of the wait: arms after a taken input, else goes on armed.
    void round() {
        if (armed_) {
            host_.renewInput(viewport_);
        } else {
            arm();
        }
    }
    // After a slice: the manager's last input. When the manager's input
    // woke the wait, the manager has taken an input and the wait disarms.
    int value(bool inputWoke) {
        // Unless the manager's own event ended the slice, its last input is just read and the
        // arming stays. After such a wake armed_ is cleared first, so the next round() arms anew
        // and the destructor has nothing to release.
        if (!inputWoke || !armed_) return host_.lastInput(viewport_);
        armed_ = false;
        return host_.cancelInput(viewport_);
    }

private:
    LayerViewportHost& host_;
    FCLayerViewport& viewport_;
    bool keepTaken_;
    bool armed_ = false;
};

}  // namespace

// ---- Messages ----

pf::LRESULT FCLayerViewport::startPopupDrag(pf::WPARAM wParam, pf::LPARAM lParam) {
    // A popup drag is already running; the caller gets 0, as for the other failures below, and the
    // running drag is left untouched.
    if (dragPopup_ != nullptr) return 0;
    LayerViewportHost* host = ViewportServices::layerViewportHost();
    if (host == nullptr) return 0;
    const auto position = static_cast<std::uintptr_t>(wParam);
    // The position arrives as x in the low word and y in the high word, the size as width and
    // height likewise: 0x00780140 is 320 wide and 120 high.
    const auto size = static_cast<std::uintptr_t>(lParam);
    FCWindow* popup = nullptr;
    try {
        popup = host->makeDragPopup(*this, getHwnd(), "id", lowWord(position), highWord(position), lowWord(size),
                                    highWord(size));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    if (popup == nullptr) return 0;
    dropPoint_ = FCPoint(kUnsetDropPoint, kUnsetDropPoint);
    // Stored before create(), so a nested call arriving while the window is being created finds
    // the drag running and returns 0.
    dragPopup_ = popup;
    popup->create();
    if (dragPicture_ != nullptr) {
        // The whole drag picture is scaled to the whole popup picture, whatever the two sizes are.
        // The repaint is then requested without erasing the background.
        if (FCVSurface24* picture = popup->pictureSurface24()) {
            dragPicture_->resample(*picture, FCRect(0, 0, picture->getWidth(), picture->getHeight()),
                                   FCRect(0, 0, dragPicture_->getWidth(), dragPicture_->getHeight()));
        }
        if (popup->getHwnd() != nullptr) pf::InvalidateRect(popup->getHwnd(), nullptr, pf::FALSE);
    }
    // With the capture, mouse messages keep coming to this window after the pointer leaves it,
    // which a drag over other windows needs.
    pf::SetCapture(getHwnd());
    dropTarget_ = nullptr;
    // The popup's address doubles as the success value: nonzero means that the drag has started.
    return reinterpret_cast<pf::LRESULT>(popup);
}

pf::LRESULT FCLayerViewport::onAppMessage(pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    switch (message) {
    case kGetBackSurface:
        // The sender gets the address of a member, not a copy, so it is valid only within this
        // process and as long as the viewport lives.
        return reinterpret_cast<pf::LRESULT>(&surface_);
    case kResizeDisplay:
        // Without a proxy the message is left to the base class.
        if (proxy_ == nullptr) break;
        // Width and height are taken as unsigned words here, unlike in startPopupDrag: 0xFFFF
        // means 65535, not -1.
        resizeProxy(static_cast<int>(lParam & 0xFFFF), static_cast<int>((lParam >> 16) & 0xFFFF), true);
        return 0;
    case kPictureDropped:
        takeDroppedPicture(lParam);
        return kExchangeTaken;
    case kLocalTextMessage:
        takeLocalText();
        return kExchangeTaken;
    case kEditorExchange:
        // The question is answered at once and must be tested before takeEditorExchange, which
        // would otherwise queue a notice for it.
        if (wParam == kExchangeModeQuestion) return editorExchangeMode_ ? 4096 : 4098;
        takeEditorExchange(wParam);
        return kExchangeTaken;
    case kMakeProxy:
    case kDeleteProxy:
        return onProxyMessage(message, wParam, lParam);
    default:
        break;
    }
    return FCViewport24::onAppMessage(message, wParam, lParam);
}

// The message carries just an id; the data itself is read from the local clipboard text. Name
// list, mouse queue and event are changed under one hold of the input lock, so a reader that takes
// the lock does not see a drop record without its name.
void FCLayerViewport::takeDroppedPicture(pf::LPARAM id) {
    FCLock hold(input_.getLock());
    FCClipboardLocalText text(getHwnd(), kLocalTextFormat);
    // id, x, y, name: the name keeps whatever follows the third comma.
    const std::string all = text.getLastRead().getText();
    // "7,120,45,a,b" gives "7", "120", "45" and "a,b". If commas run out early, the remaining
    // fields stay empty.
    std::string fields[4];
    std::size_t from = 0;
    for (int i = 0; i < 4; ++i) {
        const std::size_t comma = i < 3 ? all.find(',', from) : std::string::npos;
        fields[i] = all.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    // The text must carry the id from the message; text left by another drop has a different one
    // and is ignored.
    if (text.isPresent() && FCString(fields[0].c_str()).toULong() == static_cast<pf::ULONG>(id)) {
        FCPoint point(static_cast<int>(FCString(fields[1].c_str()).toInt()),
                      static_cast<int>(FCString(fields[2].c_str()).toInt()));
        // The text holds screen coordinates, while the mouse records, and the hit test done on
        // them later, work in client coordinates.
        screenToClient(&point);
        droppedNames_.append(new FCString(fields[3].c_str()), 1);
        appendMouseInput(FCLVMouseInput(point.x, point.y, FCLVMouseInput::kDrop));
    }
    input_.getEvent().set();
}

// The text is stored before its notice is queued. A running wait turns the notice into kResultCode
// + kLocalTextCode in onWaitRecord, and by then exchangeText_ must hold the new text.
void FCLayerViewport::takeLocalText() {
    FCLock hold(input_.getLock());
    exchangeText_ = FCClipboardLocalText(getHwnd(), kLocalTextFormat).getLastRead();
    appendMouseInput(FCLVMouseInput(kLocalTextCode, 0, FCLVMouseInput::kCodeNotice));
    setLocalTextArrived();
    input_.getEvent().set();
}

// Works like takeLocalText with another format and code. The notice's second value ends up in
// lastCodeValue_: 1 means no text came and exchangeText_ still holds the earlier one, 0 means it
// was just read.
void FCLayerViewport::takeEditorExchange(pf::WPARAM subCode) {
    FCLock hold(input_.getLock());
    const bool withoutText = subCode == kExchangeWithoutText;
    if (!withoutText) exchangeText_ = FCClipboardLocalText(getHwnd(), kExchangeFormat).getLastRead();
    appendMouseInput(FCLVMouseInput(kExchangeCode, withoutText ? 1 : 0, FCLVMouseInput::kCodeNotice));
    setNoticeFlags(kExchangeArrived);
    input_.getEvent().set();
}

// ---- Small input operations ----

void FCLayerViewport::flushInput() {
    // Turned off before the queue is emptied; the next waitInputEngine turns it on again.
    input_.accepting().store(false);
    if (getHwnd() != nullptr) pf::SendMessageA(getHwnd(), kClearMouseInput, 0, 0);
    input_.dropHeldPress();
}

void FCLayerViewport::clearClick(bool flush) {
    // The input state is reset in both cases; the queued records and the event go only when flush
    // is set.
    input_.setInputState(0);
    if (!flush) return;
    if (getHwnd() != nullptr) pf::SendMessageA(getHwnd(), kClearMouseInput, 0, 0);
    // SendMessage returns after the window has handled the message, so the event is reset when the
    // clearing is already done.
    input_.getEvent().reset();
}

bool FCLayerViewport::isDecideOrCancelDown() { return isDecideDown() || isCancelDown(); }

// ---- Item operations of the wait ----

int FCLayerViewport::itemEnter(int id) {
    // An item id packs the layer in bits 8 to 15 and the item in bits 0 to 7: 0x0305 is item 5 of
    // layer 3. A negative id stands for no item, and like an unused layer it gives 0, so callers
    // can pass a hit test result unchecked.
    if (id < 0 || !isLayerInUse(id >> 8 & 0xFF)) return 0;
    return layers_[id >> 8 & 0xFF].enterSelectItem(id & 0xFF);
}

void FCLayerViewport::itemLeave(int id) {
    if (id < 0 || !isLayerInUse(id >> 8 & 0xFF)) return;
    layers_[id >> 8 & 0xFF].leaveSelectItem(id & 0xFF);
}

// A nonzero result makes onWaitMove end the wait with a hover result.
int FCLayerViewport::itemMove(int id, int x, int y) {
    if (id < 0 || !isLayerInUse(id >> 8 & 0xFF)) return 0;
    return layers_[id >> 8 & 0xFF].dragSelectItem(id & 0xFF, x, y);
}

// A result of 0 keeps the wait going; onWaitPress and onWaitRelease return the item's id
// otherwise.
int FCLayerViewport::itemPress(int id, int x, int y) {
    if (id < 0 || !isLayerInUse(id >> 8 & 0xFF)) return 0;
    return layers_[id >> 8 & 0xFF].pressSelectItem(id & 0xFF, x, y);
}

// The wait relies on the false for a negative id: it treats a press on no item like one on a
// disabled item, which may begin a capture or a long press.
bool FCLayerViewport::isItemEnabled(int id) {
    if (id < 0 || !isLayerInUse(id >> 8 & 0xFF)) return false;
    return layers_[id >> 8 & 0xFF].isSelectItemEnabled(id & 0xFF);
}

bool FCLayerViewport::itemBusy(int id) {
    if (id < 0 || !isLayerInUse(id >> 8 & 0xFF)) return false;
    FCLayerSurface& layer = layers_[id >> 8 & 0xFF];
    // Held over both the lookup and the question, because the item pointer is used after
    // getSelectItem has returned.
    FCLayerSurface::LayerLock hold(layer);
    FCLayerSelectItem* item = layer.getSelectItem(id & 0xFF);
    return item != nullptr && item->isBusy();
}

// Walks the priority list backwards and returns the index of the first layer that passes every
// test, or -1. A bound whose layer is not in use is ignored. Bounds are inclusive: with priorities
// 10 and 20 as lower and upper bound, a layer of 10 or 20 qualifies and one of 21 does not.
int FCLayerViewport::layerAtPoint(int x, int y, int flags, int upperLayer, int lowerLayer) {
    FCLock hold(viewportLock_);
    const bool upperBound = isLayerInUse(upperLayer);
    const bool lowerBound = isLayerInUse(lowerLayer);
    const int highest = upperBound ? layers_[upperLayer].getPriority() : 0;
    const int lowest = lowerBound ? layers_[lowerLayer].getPriority() : 0;
    FCXListIterator<FCLayerSurface> walk(&priorityList_);
    while (FCLayerSurface* layer = walk.prev()) {
        if (!layer->isVisible() || layer->getLevel() <= 0 || layer->isItemsOnly()) continue;
        if ((flags & kAtPointOpaqueOnly) != 0 && layer->getLevel() != FCLayerSurface::kOpaqueLevel) continue;
        if (upperBound && layer->getPriority() > highest) continue;
        if (lowerBound && layer->getPriority() < lowest) continue;
        FCRect screen;
        layer->getRects(nullptr, &screen);
        if (!screen.containsPoint(FCPoint(x, y))) continue;
        if ((flags & kAtPointIgnoreAlpha) == 0) {
            // A layer with an alpha surface is hit only where its alpha is not 0; at a transparent
            // pixel the walk goes on to the next layer. A layer without one is hit anywhere in its
            // screen rectangle.
            if (const FCVSurface* alpha = layer->getSurface().alphaSurface()) {
                // The point is mapped as a one-pixel rectangle, and a mapping that fails or leaves
                // it empty counts as a miss.
                FCRect pixel(x, y, x + 1, y + 1);
                if (!layer->screenToSurface(pixel) || pixel.isEmpty()) continue;
                if (alpha->getPixel(pixel.getLeft(), pixel.getTop()) == 0) continue;
            }
        }
        return layer->getIndex();
    }
    return -1;
}

// ---- Bulk item changes ----

void FCLayerViewport::changeItems(int relation, int index, int op) {
    std::vector<std::int32_t> ids;
    {
        FCLock hold(viewportLock_);
        if (!isLayerInUse(index)) return;
        const int priority = layers_[index].getPriority();
        FCNListIterator<std::int32_t> walk(&selectItemIds_);
        while (std::int32_t* id = walk.next()) {
            const int layer = *id >> 8 & 0xFF;
            if (!isLayerInUse(layer)) continue;
            const int other = layers_[layer].getPriority();
            // Relation 0 picks the layer itself, 1 the other layers, 2 those of higher priority,
            // and any other value those of lower priority. Layers of equal priority are neither
            // above nor below each other, so 2 and 3 both leave them out.
            const bool chosen = relation == 0   ? layer == index
                                : relation == 1 ? layer != index
                                : relation == 2 ? other > priority
                                                : other < priority;
            if (chosen) ids.push_back(*id);
        }
    }
    for (const std::int32_t id : ids) {
        // The hovered item gets its leave call before the change, whichever operation follows, so
        // it is not left in its entered state when it is disabled or hidden.
        if (id == input_.getHoverItem()) {
            itemLeave(id);
            input_.setHoverItem(0);
        }
        FCLayerSurface& layer = layers_[id >> 8 & 0xFF];
        switch (op) {
        case 0: layer.enableSelectItem(id & 0xFF); break;
        case 1: layer.disableSelectItem(id & 0xFF); break;
        case 2: layer.showSelectItem(id & 0xFF); break;
        default: layer.hideSelectItem(id & 0xFF); break;
        }
    }
}

// These wrappers combine a relation with an operation: hideItemsAbove, for example, is relation 2
// with operation 3. An index of an unused layer changes nothing.
void FCLayerViewport::enableLayerItems(int index) { changeItems(0, index, 0); }
void FCLayerViewport::disableLayerItems(int index) { changeItems(0, index, 1); }
void FCLayerViewport::showLayerItems(int index) { changeItems(0, index, 2); }
void FCLayerViewport::hideLayerItems(int index) { changeItems(0, index, 3); }
void FCLayerViewport::enableOtherItems(int index) { changeItems(1, index, 0); }
void FCLayerViewport::disableOtherItems(int index) { changeItems(1, index, 1); }
void FCLayerViewport::showOtherItems(int index) { changeItems(1, index, 2); }
void FCLayerViewport::hideOtherItems(int index) { changeItems(1, index, 3); }
void FCLayerViewport::enableItemsAbove(int index) { changeItems(2, index, 0); }
void FCLayerViewport::disableItemsAbove(int index) { changeItems(2, index, 1); }
void FCLayerViewport::showItemsAbove(int index) { changeItems(2, index, 2); }
void FCLayerViewport::hideItemsAbove(int index) { changeItems(2, index, 3); }
void FCLayerViewport::enableItemsBelow(int index) { changeItems(3, index, 0); }
void FCLayerViewport::disableItemsBelow(int index) { changeItems(3, index, 1); }
void FCLayerViewport::showItemsBelow(int index) { changeItems(3, index, 2); }
void FCLayerViewport::hideItemsBelow(int index) { changeItems(3, index, 3); }

// ---- The input wait ----

struct FCLayerViewport::WaitState {
    // Milliseconds; a negative value waits without limit, and 0 has run out at the first check.
    int timeout;
    int flags;
    int gridColumns;
    int gridRows;
    const std::int32_t* grid;
    const FCItemLink* links;
    // The time the timeout counts from. Under wait option 0x1 engine input, joystick changes and
    // mouse moves set it anew, so the timeout then measures idle time rather than total time.
    std::int32_t start;
    // The engine manager's last input (the current value).
    int value = 0;
    // Both bits are required; kWaitDrag alone switches on neither this mode nor longPressMode().
    bool captureMode() const { return (flags & (kWaitDrag | kWaitCapture)) == (kWaitDrag | kWaitCapture); }
    bool longPressMode() const { return (flags & (kWaitDrag | kWaitLongPress)) == (kWaitDrag | kWaitLongPress); }
    // With a timeout of 500 and a start of 1000, this becomes true at 1500.
    bool timedOut() const { return timeout >= 0 && waitClock() - start >= timeout; }
};

// Blocks until Return, Space and Escape have been seen up, one after the other. Otherwise a key
// still held from the previous answer could answer the new wait too.
void FCLayerViewport::waitKeysReleased(pf::HANDLE quit) {
    for (const int key : {pf::VK_RETURN, pf::VK_SPACE, pf::VK_ESCAPE}) {
        while (keyHeld(key)) {
            if (quit == nullptr) {
                pf::Sleep(50);
            } else if (pf::WaitForSingleObject(quit, 50) == pf::WAIT_OBJECT_0) {
                throw ExitScenarioException();
            }
        }
    }
}

// Waits for one slice and returns the position of the signalled handle, or -1 when the slice
// passed. If several handles are signalled, Windows reports the lowest position, so the order in
// which the caller adds them is their priority.
int FCLayerViewport::waitHandles(const pf::HANDLE* handles, int count, bool sliced, std::int32_t sliceStart) {
    // A negative slice would turn into a huge DWORD, and -1 into INFINITE, which would stop the
    // periodic checks of the wait loop.
    const auto slice = static_cast<pf::DWORD>(std::max(input_.getCurrentSlice(), 0));
    pf::DWORD woken = pf::WAIT_TIMEOUT;
    if (!sliced) {
        woken = pf::WaitForMultipleObjects(static_cast<pf::DWORD>(count), handles, pf::FALSE, slice);
    } else {
        // The slice is cut into shorter steps: a slice of 5 uses steps of 1 ms, 20 uses 9, 50 uses
        // 24, and 51 or more uses 50.
        const pf::DWORD step = slice <= 5 ? 1 : slice > 50 ? 50 : slice / 2 - 1;
        // A start of 0 means none was given. A given start that is already older than the slice
        // still gets one step, because the loop tests the time after waiting.
        const std::int32_t from = sliceStart != 0 ? sliceStart : waitClock();
        do {
            woken = pf::WaitForMultipleObjects(static_cast<pf::DWORD>(count), handles, pf::FALSE, step);
        } while (woken == pf::WAIT_TIMEOUT && waitClock() - from <= static_cast<std::int32_t>(slice));
    }
    if (woken >= pf::WAIT_OBJECT_0 && woken < pf::WAIT_OBJECT_0 + static_cast<pf::DWORD>(count)) {
        return static_cast<int>(woken - pf::WAIT_OBJECT_0);
    }
    // A failed wait (a bad handle) counts as a time-out of its slice, so it
    // cannot spin: the slice is waited on the input event alone.
    if (woken != pf::WAIT_TIMEOUT && pf::WaitForSingleObject(input_.getEvent().getHandle(), slice) == pf::WAIT_OBJECT_0) {
        // Position 0 is right only because waitInputEngine adds the input event first; keep it
        // first there.
        return 0;
    }
    return -1;
}

// Posts a mouse move for the cursor's present position, so the hover is worked out again although
// the mouse did not move. The request is cleared first, so one made meanwhile survives for the
// next round.
void FCLayerViewport::postHoverRefresh() {
    clearRefreshRequest();
    const pf::HWND window = getDisplayHwnd();
    if (window == nullptr) return;
    pf::POINT cursor{0, 0};
    if (pf::GetCursorPos(&cursor) == 0) return;
    pf::RECT area{};
    pf::GetWindowRect(window, &area);
    // This test needs screen coordinates, so the conversion to client coordinates has to follow
    // it. The right and bottom edges lie outside the area.
    if (cursor.x < area.left || cursor.x >= area.right || cursor.y < area.top || cursor.y >= area.bottom) return;
    pf::ScreenToClient(window, &cursor);
    // The WORD casts keep the low 16 bits, so a client coordinate of -3 travels as 0xFFFD.
    pf::PostMessageA(window, pf::WM_MOUSEMOVE, 0,
                     pf::MAKELPARAM(static_cast<pf::WORD>(cursor.x), static_cast<pf::WORD>(cursor.y)));
}

// Loops over slices until a handler yields a result. After each slice it looks for a break
// request, then a long press, then handles the time-out or the source that woke it. The onWait
// functions return true when they have set the result, and false to wait on. A quit leaves by
// exception instead.
int FCLayerViewport::waitInputEngine(int timeout, int flags, int gridColumns, int gridRows, const std::int32_t* grid,
                                     const FCItemLink* links, pf::HANDLE extraEvent, std::int32_t sliceStart) {
    // Without a scenario there is no host, and so no quit or engine source; the window's records,
    // the joystick and the extra event still work.
    LayerViewportHost* host = scenario_ != nullptr ? ViewportServices::layerViewportHost() : nullptr;
    const pf::HANDLE quit = host != nullptr ? host->quitEvent(*this) : nullptr;
    if ((flags & kWaitNoKeyRelease) == 0) waitKeysReleased(quit);
    input_.setNavigation(0, 0);

    input_.accepting().store(true);
    // The records are removed before the event is reset. With kWaitKeepQueue both stay, and input
    // that came before this call can answer it.
    if ((flags & kWaitKeepQueue) == 0) {
        pf::SendMessageA(getHwnd(), kClearMouseInput, 0, 0);
        input_.getEvent().reset();
    }
    WaitState wait{timeout, flags, gridColumns, gridRows, grid, links, waitClock()};
    joystick_.setLastReported(-1);
    input_.pendingResult().store(0);
    // A timeout shorter than the normal slice shortens the slice: with a slice of 100 and a
    // timeout of 30, the first look at the clock comes after about 30 ms instead of 100.
    if (timeout >= 0 && timeout < input_.getWaitSlice()) input_.setCurrentSlice(timeout);

    // The manager's input is armed last, once the wait counts its time: a
    // watcher that sees it armed sees the wait running.
    pf::HANDLE handles[5];
    // Runs parallel to handles. Null handles are skipped, so positions shift: without a host the
    // joystick sits at 1, not 3, and a position must be translated through this array.
    WaitSource sources[5];
    int count = 0;
    auto add = [&](pf::HANDLE handle, WaitSource source) {
        if (handle == nullptr) return;
        handles[count] = handle;
        sources[count++] = source;
    };
    add(input_.getEvent().getHandle(), kSourceInput);
    // Being a local object, it disarms the manager on each way out of the function, including the
    // exceptions thrown below.
    std::optional<HeldInput> engineInput;
    if (host != nullptr) {
        add(quit, kSourceQuit);
        engineInput.emplace(*host, *this, (flags & kWaitKeepQueue) != 0);
        add(engineInput->arm(), kSourceEngine);
    }
    if (joystick_.isOpen() && joystick_.isWaitEnabled()) add(joystick_.getEvent().getHandle(), kSourceJoystick);
    add(extraEvent, kSourceExtra);

    int result = 0;
    for (;;) {
        if (engineInput) engineInput->round();
        {
            // Under the input lock, so a record queued meanwhile is not
            // lost to the reset.
            input_.syncEvent();
        }
        if (isRefreshRequested()) postHoverRefresh();
        const int woken = waitHandles(handles, count, (flags & kWaitSliced) != 0, sliceStart);
        const WaitSource source = woken >= 0 ? sources[woken] : kSourceInput;

        std::int32_t joystick = 0;
        // A wake of the joystick event without a change (the polling
        // thread ended) waits on.
        const bool joystickChanged = woken >= 0 && source == kSourceJoystick && takeJoystickChanges() != 0;
        if (joystickChanged) joystick = joystick_.state().load();
        // Must precede the checks below: several of them build their result from wait.value, and
        // after an engine wake this call also notes that the input has to be armed again.
        if (engineInput) wait.value = engineInput->value(woken >= 0 && source == kSourceEngine);
        if (woken >= 0 && source == kSourceJoystick && !joystickChanged) continue;

        // Tested before the source is looked at, so a break request wins over an input or a quit
        // that woke the same slice.
        if ((flags & kWaitBreak) != 0 && isBreakRequested()) {
            clearBreakRequest();
            result = kResultBreak;
            break;
        }
        // Applies only while the button is held away from an enabled item. The reported flag stops
        // the same press from ending one wait after another; onWaitRelease clears it.
        if (wait.longPressMode() && isLeftHeld() && !isLongPressReported() && !isItemEnabled(input_.getHoverItem())) {
            updatePressDuration();
            if (isLongPress()) {
                setLongPressReported(true);
                result = kResultLongPress + wait.value;
                break;
            }
        }
        if (woken < 0) {
            if (onWaitTimeout(wait, result)) break;
            continue;
        }
        if (source == kSourceExtra) {
            result = kResultExtraEvent;
            break;
        }
        if (source == kSourceInput) {
            FCLVMouseInput record;
            // The window copies a record into this local variable. That works because SendMessage
            // does not return before the message has been handled.
            pf::SendMessageA(getHwnd(), kTakeMouseInput, 0, reinterpret_cast<pf::LPARAM>(&record));
            if (onWaitRecord(wait, record, result)) break;
            continue;
        }
        if (source == kSourceQuit) throw ExitScenarioException();
        // Engine input or the joystick.
        if (testWaitOption(0x1) != 0) wait.start = waitClock();
        int value = wait.value;
        if (source == kSourceJoystick) {
            // The device's masks, from the host that opened it.
            LayerViewportHost* devices = ViewportServices::layerViewportHost();
            const std::int32_t decide = devices != nullptr ? devices->joystickDecideMask(*this) : 0;
            const std::int32_t cancel = devices != nullptr ? devices->joystickCancelMask(*this) : 0;
            // The first match decides: decide before cancel before the directions. With left and
            // up held together (0x5) and neither bit in the two masks, the value is VK_LEFT. If
            // nothing matches, as after a release to 0, -3 tells onWaitKey to go on waiting.
            value = (joystick & decide) != 0   ? 13
                    : (joystick & cancel) != 0 ? 27
                    : (joystick & 0x1) != 0    ? pf::VK_LEFT
                    : (joystick & 0x2) != 0    ? pf::VK_RIGHT
                    : (joystick & 0x4) != 0    ? pf::VK_UP
                    : (joystick & 0x8) != 0    ? pf::VK_DOWN
                                               : -3;
            joystick_.setLastReported(joystick);
        } else {
            joystick_.setLastReported(-1);
        }
        keyModifiers_ = source == kSourceJoystick || host == nullptr ? 0 : host->inputModifiers(*this);
        if (onWaitKey(wait, value, result)) break;
    }
    // Undoes the shortening that a small timeout may have caused above.
    input_.setCurrentSlice(input_.getWaitSlice());
    return result;
}

// Called after a slice without a wake. Ctrl skip and a pending result come before the time-out, so
// a pending result that arrived in the last slice is still delivered.
bool FCLayerViewport::onWaitTimeout(WaitState& wait, int& result) {
    if (testWaitOption(0x2) != 0 && keyHeld(pf::VK_CONTROL)) {
        pf::HWND active = nullptr;
        // The window fills in active through the pointer passed here. Ctrl counts only if it names
        // a window.
        pf::SendMessageA(getHwnd(), kGetActiveWindow, reinterpret_cast<pf::WPARAM>(&active), 0);
        if (active != nullptr) {
            // The option is used up by the skip, so a Ctrl key that stays down does not skip the
            // following waits as well.
            input_.clearWaitOptions(0x2);
            result = kResultCtrlSkip;
            return true;
        }
    }
    if (hasPendingArrived()) {
        // A decide gives kResultPendingDecide, with or without the extra flag. Otherwise the flag
        // gives kResultPendingNoDecide, and without it the manager's last input is returned. The
        // flag also leaves bit 0x1 in pendingResult, which the next wait resets.
        const bool decide = isPendingDecide();
        result = decide ? kResultPendingDecide : wait.value;
        if (isPendingWithoutDecide()) {
            input_.pendingResult().fetch_or(0x1);
            result = decide ? kResultPendingDecide : kResultPendingNoDecide;
        }
        input_.setPendingRequest(-1);
        return true;
    }
    checkHoverRefresh(false);
    if (!wait.timedOut()) return false;
    if (testWaitOption(kInputModeSelect) != 0) {
        // In this mode a time-out also records where the cursor is and what lies under it,
        // provided that the position can be read.
        FCPoint cursor;
        if (getCursorPos(&cursor)) lastInput_.set(cursor.x, cursor.y, hitTest(cursor.x, cursor.y));
    }
    result = kResultTimeout;
    return true;
}

// Left button and move records go to handlers that may keep the wait running; the other kinds end
// it here.
bool FCLayerViewport::onWaitRecord(WaitState& wait, const FCLVMouseInput& record, int& result) {
    const FCPoint point(record.x, record.y);
    switch (record.kind) {
    case FCLVMouseInput::kLeftDown:
        return onWaitPress(wait, point, result);
    case FCLVMouseInput::kMove:
        return onWaitMove(wait, point, result);
    case FCLVMouseInput::kLeftUp:
        return onWaitRelease(wait, point, result);
    case FCLVMouseInput::kSoundNotice:
        result = kResultSound + record.x;
        return true;
    case FCLVMouseInput::kCodeNotice:
        lastCodeValue_ = record.y;
        result = kResultCode + record.x;
        return true;
    case FCLVMouseInput::kDrop:
        pointerPoint_ = point;
        // Only the upper half of the hit test survives: -1 contributes 0xFFFF0000, while an item
        // id such as 0x0305 contributes nothing. The exact point stays in pointerPoint_.
        result = static_cast<int>((static_cast<std::uint32_t>(hitTest(point.x, point.y)) & 0xFFFF0000u) |
                                  static_cast<std::uint32_t>(kResultDrop));
        return true;
    case FCLVMouseInput::kRightDown:
        pointerPoint_ = point;
        rightClickItem_ = hitTest(point.x, point.y);
        result = kResultRightClick;
        return true;
    default:
        result = wait.value;
        return true;
    }
}

// The old item is left before the new one is entered, and the stored hover already names the new
// one when itemEnter runs. True means that the enter call returned nonzero.
bool FCLayerViewport::changeHover(int t) {
    itemLeave(input_.getHoverItem());
    input_.setHoverItem(t);
    return itemEnter(t) != 0;
}

bool FCLayerViewport::onWaitPress(WaitState& wait, const FCPoint& point, int& result) {
    pointerPoint_ = point;
    // hasMovedFromPress needs this point later to tell a drag from a click.
    input_.setPressPoint(point);
    const int v = hitTest(point.x, point.y);
    if (v != input_.getHoverItem()) changeHover(v);
    // In the capture and long press modes a press away from an enabled item does not answer yet:
    // the item is captured if there is one, and later moves, the press time or the release decide
    // the result.
    if ((wait.captureMode() || wait.longPressMode()) && !isItemEnabled(v)) {
        if (v >= 0) captureItem(v);
        wait.value = v;
        return false;
    }
    if (itemPress(v, point.x, point.y) == 0) return false;
    result = v;
    return true;
}

bool FCLayerViewport::onWaitMove(WaitState& wait, const FCPoint& point, int& result) {
    // Needed here because a steady stream of moves can wake each slice early, so that
    // onWaitTimeout would not get to look at the clock. It must stand before the restart of the
    // clock below.
    if (wait.timedOut()) {
        result = kResultTimeout;
        return true;
    }
    if (testWaitOption(0x1) != 0) wait.start = waitClock();
    // Each move first drops the drag phase to 0; it is set again below if the drag is still going
    // on. The old phase must be read before that.
    const std::int32_t phaseBefore = getDragPhase();
    setDragPhase(0);
    int t = hitTest(point.x, point.y);
    const int forced = forcedItem_.load();
    // While an item is captured it receives the moves, even when the pointer is over something
    // else.
    if (forced >= 0) t = forced;
    const bool capturedEnabled = forced >= 0 && isItemEnabled(forced);
    const bool dragging = wait.captureMode() && isLeftHeld() && !capturedEnabled;
    // Once the drag has begun, each further move is reported at once, without the distance test
    // and without touching the hover.
    if (dragging && (phaseBefore == kDragStarted || phaseBefore == kDragMoving)) {
        setDragPhase(kDragMoving);
        pointerPoint_ = point;
        result = t + kResultHover;
        return true;
    }
    // A changed point is stored; in a drag it starts the drag phase once
    // the pointer is 2 pixels from the press point.
    auto store = [&] {
        // The comparison has to come before pointerPoint_ is overwritten, or no move would count
        // as a change.
        const bool changed = point.x != pointerPoint_.x || point.y != pointerPoint_.y;
        pointerPoint_ = point;
        if (dragging && changed && hasMovedFromPress(point.x, point.y)) setDragPhase(kDragStarted);
    };
    const bool keepsPoints = (wait.flags & kWaitDrag) != 0 && !capturedEnabled;
    if (t == input_.getHoverItem()) {
        if (itemMove(t, point.x, point.y) != 0) {
            store();
            result = t + kResultHover;
            return true;
        }
        // Outside drag mode, moving about within the same item is not reported unless itemMove
        // asked for it.
        if (!keepsPoints) return false;
        if (point.x == pointerPoint_.x && point.y == pointerPoint_.y) return false;
        store();
        input_.addInputState(0x1);
        result = t + kResultHover;
        return true;
    }
    // When the new item's enter call returns nonzero, the hover has changed but the wait goes on,
    // and the point is not stored.
    if (changeHover(t)) return false;
    if (keepsPoints) store();
    result = t + kResultHover;
    return true;
}

bool FCLayerViewport::onWaitRelease(WaitState& wait, const FCPoint& point, int& result) {
    // Here the press was already handled on the way down, so the release can only deliver a
    // deferred result.
    if (isItemEnabled(input_.getHoverItem()) || !(wait.captureMode() || wait.longPressMode())) {
        setLongPressReported(false);
        std::int32_t deferred = takeDeferredResult();
        // A quick click: the window saw the button come up before this
        // press captured its item, so the capture ends with this release.
        if (deferred == 0 && forcedItem_ >= 0) deferred = endItemCapture();
        if (deferred == 0) return false;
        result = deferred;
        return true;
    }
    switch (getDragPhase()) {
    case 0:
        // A short click without a drag: the press that onWaitPress held back is carried out now,
        // or reported as kResultNoLayer when nothing is under the pointer and the caller asked for
        // that.
        if (!wait.longPressMode() || !isLongPress()) {
            if (input_.getHoverItem() < 0 && (wait.flags & kWaitClickOnNoLayer) != 0) {
                pointerPoint_ = point;
                result = kResultNoLayer;
                return true;
            }
            if (itemPress(input_.getHoverItem(), point.x, point.y) == 0) return false;
            result = input_.getHoverItem();
            return true;
        }
        // The long press has already ended a wait, so its release does not count as a second
        // answer; only a deferred result is passed on.
        if (isLongPressReported()) {
            const std::int32_t deferred = takeDeferredResult();
            if (deferred == 0) return false;
            result = deferred;
            return true;
        }
        result = wait.value;
        return true;
    case kDragStarted:
    case kDragMoving:
        // Marks the end for whoever reads the phase after this result; the next move handled by
        // onWaitMove sets it back to 0.
        setDragPhase(kDragEnded);
        pointerPoint_ = point;
        result = wait.value + kResultHover;
        return true;
    default:
        result = wait.value;
        return true;
    }
}

bool FCLayerViewport::onWaitKey(WaitState& wait, int value, int& result) {
    // Must come before the masking below, which would turn 0xFFF1 into the ordinary key code 0xF1.
    if (value == 0xFFF1 || value == 0xFFF2) {
        result = value == 0xFFF1 ? kResultWheelTowards : kResultWheelAway;
        return true;
    }
    if (value == -3) return false;
    if (value == -2) {
        result = kResultTimeout;
        return true;
    }
    // Keeps the key code of a positive value, so 0x10D becomes 13. Negative values pass unmasked
    // and are dropped by the next test, together with codes below 8, where the mouse buttons lie.
    int key = value < 0 ? value : value & 0xFF;
    if (key < 8 || key == pf::VK_SHIFT) return false;
    // The hovered item is offered the key before navigation and the caller.
    if (isItemEnabled(input_.getHoverItem())) {
        const int layer = input_.getHoverItem() >> 8 & 0xFF;
        FCLayerSurface::LayerLock hold(layers_[layer]);
        FCLayerSelectItem* item = layers_[layer].getSelectItem(input_.getHoverItem() & 0xFF);
        if (item != nullptr && item->onKey(key) != 0) {
            // Packs key, layer and item above the base code: key 13 on item 5 of layer 3 adds
            // 0xD00305.
            result = kResultItemKey + (key << 20) + (layer << 8) + (input_.getHoverItem() & 0xFF);
            return true;
        }
    }
    if ((wait.flags & kWaitNavigate) != 0) {
        const bool shift = keyHeld(pf::VK_SHIFT);
        const bool arrow = key == pf::VK_LEFT || key == pf::VK_UP || key == pf::VK_RIGHT || key == pf::VK_DOWN;
        // Shift+Tab moves like the Up key, while Shift with an arrow skips navigation and goes to
        // the caller as a plain key result.
        if (key == pf::VK_TAB && shift) {
            key = pf::VK_UP;
        } else if (arrow && shift) {
            result = key + kResultKey;
            return true;
        }
        // A nonzero return means that navigation used the key, so the wait continues; otherwise
        // the key is reported below.
        if (navigate(key, wait.gridColumns, wait.gridRows, wait.grid, wait.links) != 0) return false;
    }
    result = key + kResultKey;
    return true;
}

// This entry passes a grid and no item links; waitInputSimple and waitInputParams do the reverse.
// A sliceStart of 0 makes sliced waits take their own start time.
int FCLayerViewport::waitInput(int timeout, int flags, int gridColumns, int gridRows, const std::int32_t* grid,
                               pf::HANDLE extraEvent) {
    return waitInputEngine(timeout, flags, gridColumns, gridRows, grid, nullptr, extraEvent, 0);
}

int FCLayerViewport::waitInputSimple(int timeout, int flags, const FCItemLink* links, pf::HANDLE extraEvent) {
    return waitInputEngine(timeout, flags, 0, 0, nullptr, links, extraEvent, 0);
}

int FCLayerViewport::waitInputParams(const WaitParams& params) {
    return waitInputEngine(params.timeout, params.flags, 0, 0, nullptr, params.links, params.extraEvent,
                           params.sliceStart);
}

int FCLayerViewport::waitClick(int timeout, bool navigate, bool clearQueue) {
    int flags = navigate ? kWaitNavigate : 0;
    // The meaning is inverted: the engine empties the queue by default, so the flag is needed to
    // keep it.
    if (!clearQueue) flags |= kWaitKeepQueue;
    return waitInput(timeout, flags, 0, 0, nullptr, nullptr);
}
