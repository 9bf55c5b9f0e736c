// The window handlers of the layer viewport that fill its input queue (the
// input part, LayerViewportInput).
#include <vector>

#include "foundation/FCLock.h"
#include "platform/kernel/Clock.h"
#include "platform/windows/Cursor.h"
#include "platform/windows/DragDrop.h"
#include "platform/windows/InputRouter.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"
#include "viewport/FCDropFiles.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCWindow.h"

namespace {

// The drop question to the window under a dragged popup, and its answer.
constexpr pf::UINT kDropQuery = 0x8021;
// Goes out as the first parameter of kDropQuery; only the exact answer kDropTaken counts as a yes.
constexpr pf::WPARAM kDropAsk = 4096;
// The wait reports the end of a captured item's drag as kind 6 (the capture
// release answers its code with kind 1).
constexpr std::int32_t kCaptureReleaseKind = 0x60000 - 0x10000;
constexpr pf::LRESULT kDropTaken = 4097;

// The pointer position of a mouse message: signed, so that a pointer left
// of or above the window (under capture) is negative.
FCLVMouseInput pointerRecord(pf::LPARAM lParam, std::int32_t kind) {
    return FCLVMouseInput(pf::GET_X_LPARAM(lParam), pf::GET_Y_LPARAM(lParam), kind);
}

}  // namespace

// Lets other code run these operations on the window's own thread, which matters because capture,
// the active window and the cursor's show count belong to a thread's input state.
pf::LRESULT FCLayerViewport::onUserMessage(pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    switch (message) {
    case kTakeMouseInput:
        // lParam carries a pointer to the caller's record, which must stay valid until the message
        // has been handled.
        takeMouseInput(reinterpret_cast<FCLVMouseInput*>(lParam));
        return 0;
    case kClearMouseInput:
        clearMouseInput();
        return 0;
    case kCaptureMouse:
        setMouseCapture();
        return 0;
    case kReleaseMouse:
        releaseMouseCapture();
        return 0;
    case kGetActiveWindow:
        if (wParam != 0) *reinterpret_cast<pf::HWND*>(wParam) = pf::GetActiveWindow();
        return 0;
    case kStartPopupDrag:
        return startPopupDrag(wParam, lParam);
    case kShowCursor:
        if (wParam == 1) pf::ShowCursor(lParam != 0 ? pf::TRUE : pf::FALSE);
        return 0;
    default:
        return FCViewport24::onUserMessage(message, wParam, lParam);
    }
}

// Besides real clicks this takes notices, marked by special wParam values. They are tested first
// and queued even during a popup drag or while input isn't accepted.
pf::LRESULT FCLayerViewport::onLButtonDown(pf::WPARAM wParam, pf::LPARAM lParam) {
    const auto bits = static_cast<std::uint32_t>(lParam);
    if (wParam == kCodeNoticeParam) {
        appendMouseInput(FCLVMouseInput(static_cast<std::int32_t>(bits), 0, FCLVMouseInput::kCodeNotice));
    } else if (wParam == kSoundNoticeParam) {
        // A sound notice packs two values in lParam: 0x00030007 gives 7 from the low half and 3
        // from the high half.
        appendMouseInput(FCLVMouseInput(static_cast<std::int32_t>(bits & 0xFFFF),
                                        static_cast<std::int32_t>(bits >> 16), FCLVMouseInput::kSoundNotice));
    } else if (dragPopup_ != nullptr) {
        // During a drag the press is tracked, but no button record reaches the queue.
        startPress();
    } else if (input_.accepting().load()) {
        startPress();
        appendMouseInput(pointerRecord(lParam, FCLVMouseInput::kLeftDown));
    }
    return 0;
}

void FCLayerViewport::dragPopupToCursor() {
    pf::POINT cursor{0, 0};
    pf::GetCursorPos(&cursor);
    dragPopup_.load()->moveTo(cursor.x, cursor.y, 0, 0, true, false);
    // The popup has just been moved with its corner to the cursor, so the point two pixels up and
    // left is used to find the window beneath instead of the popup.
    const pf::HWND under = pf::WindowFromPoint(pf::POINT{cursor.x - 2, cursor.y - 2});
    // A window is asked when the pointer comes onto it, not again on each move.
    if (under == nullptr || under == dropTarget_) return;
    if (pf::SendMessageA(under, kDropQuery, kDropAsk, 0) == kDropTaken) {
        // An accepting window is then told the root window of this viewport, so it knows where the
        // drag comes from.
        pf::PostMessageA(under, kDropQuery, static_cast<pf::WPARAM>(kDropTaken),
                         reinterpret_cast<pf::LPARAM>(pf::GetAncestor(getHwnd(), pf::GA_ROOT)));
    }
    // Remembered for a refusal too; such a window is asked again only after another one has been
    // under the pointer.
    dropTarget_ = under;
}

pf::LRESULT FCLayerViewport::onMouseMove(pf::WPARAM /*wParam*/, pf::LPARAM lParam) {
    if (dragPopup_ != nullptr) {
        dragPopupToCursor();
    } else if (input_.accepting().load()) {
        appendMouseInput(pointerRecord(lParam, FCLVMouseInput::kMove));
    }
    return 0;
}

// Ends what a press may have started, in order: the press itself, the item capture, then the popup
// drag. The release is queued during a drag even if input isn't accepted.
pf::LRESULT FCLayerViewport::onLButtonUp(pf::WPARAM /*wParam*/, pf::LPARAM lParam) {
    endPress();
    if (forcedItem_ >= 0) {
        const std::int32_t result = endItemCapture();
        // Zero isn't stored, so it can't wipe out a result that is still waiting.
        if (result != 0) deferredResult_.store(result);
    }
    if (dragPopup_ != nullptr) {
        // The drop point is in place before the drag is seen to end.
        pf::POINT cursor{0, 0};
        pf::GetCursorPos(&cursor);
        dropPoint_ = FCPoint(cursor.x, cursor.y);
        // The exchange empties the pointer before the popup is deleted, so handlers that run
        // during the deletion no longer see a drag.
        delete dragPopup_.exchange(nullptr);
        pf::ReleaseCapture();
        // The end code goes in ahead of the button release, so a reader of the queue learns of the
        // drag's end first.
        appendMouseInput(FCLVMouseInput(kDragEndedCode, 0, FCLVMouseInput::kCodeNotice));
        appendMouseInput(pointerRecord(lParam, FCLVMouseInput::kLeftUp));
    } else if (input_.accepting().load()) {
        appendMouseInput(pointerRecord(lParam, FCLVMouseInput::kLeftUp));
    }
    return 0;
}

std::int32_t FCLayerViewport::endItemCapture() {
    const int result = releaseItemCapture();
    // Zero means no result and stays zero. Otherwise the kind in the upper half is raised from 1
    // to 6: 0x10003 + 0x50000 = 0x60003.
    return result != 0 ? result + kCaptureReleaseKind : 0;
}

pf::LRESULT FCLayerViewport::onRButtonDown(pf::WPARAM /*wParam*/, pf::LPARAM lParam) {
    if (dragPopup_ == nullptr && input_.accepting().load()) {
        appendMouseInput(pointerRecord(lParam, FCLVMouseInput::kRightDown));
    }
    return 0;
}

pf::LRESULT FCLayerViewport::onDropFiles(pf::WPARAM wParam, pf::LPARAM /*lParam*/) {
    FCDropFiles drop;
    drop.set(reinterpret_cast<pf::HDROP>(wParam));
    // The list holds the names of the latest drop only; those of an earlier one are gone from here
    // on.
    droppedNames_.removeAll();
    while (const char* name = drop.next()) droppedNames_.append(new FCString(name), 1);
    // Read before release, which gives up the drop handle.
    const pf::POINT point = drop.getPoint();
    drop.release();
    // Queued last, so the names are complete when the record is read. It doesn't depend on whether
    // input is being accepted.
    appendMouseInput(FCLVMouseInput(point.x, point.y, FCLVMouseInput::kDrop));
    return 0;
}
