// EditorAids: the screen aids and the editor exchange both editors share.
#include "devtools/EditorAids.h"

#include <cstdint>
#include <cstring>

#include "adv/UxAdvSystem.h"
#include "foundation/FCLock.h"
#include "foundation/FCRect.h"
#include "platform/kernel/GlobalMemory.h"
#include "platform/windows/Clipboard.h"
#include "platform/windows/Painting.h"
#include "platform/windows/WindowMessages.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCWindow.h"

namespace editor_aids {

namespace {

// A guide: 15 pixels across from 4 before the middle, the plane 48.
constexpr int kGuideSide = 15;
constexpr int kGuideStart = 4;
constexpr int kGuidePlane = 48;
constexpr int kGuideLevel = 16;
// The thumbnail window and the background around a fitted screen.
constexpr int kDragWidth = 128;
constexpr int kDragHeight = 96;
constexpr pf::COLORREF kFittedBackground = 0x4000;
// The screen a picture shows: up to this script id's layer.
constexpr int kLastPictureVlid = 809;

}  // namespace

// Makes a strip 15 pixels across near the middle of the screen, and line is the pixel row or
// column inside that strip. On a client 800 wide the vertical strip starts at 396, so a line of 4
// is drawn at 400.
void makeGuideLine(PelorinSystem& system, FCLayerViewport& viewport, int lid, bool horizontal, int line) {
    const int width = viewport.getClientWidth();
    const int height = viewport.getClientHeight();
    const int x = horizontal ? 0 : width / 2 - kGuideStart;
    const int y = horizontal ? height / 2 - kGuideStart : 0;
    const int w = horizontal ? width : kGuideSide;
    const int h = horizontal ? kGuideSide : height;
    system.billboard(lid, 0, 0, x, y, w, h, 0, UxAdvSystem::kBillboardAtOnce, kGuideLevel, editor_aids::kNoColour, 2, 0,
                     nullptr);
    // The layer is dereferenced below, so a billboard that left it unused ends here.
    if (!viewport.isLayerInUse(lid)) return;
    FCLock hold(viewport.getViewportLock());
    UxLayerSurface& surface = viewport.getLayer(lid)->getSurface();
    surface.setPaletteColor(0, 0, 0, 0);
    surface.setPaletteColor(1, 255, 255, 255);
    surface.fill(0, nullptr, nullptr);
    const FCRect drawn = horizontal ? FCRect(0, line, w, line + 1) : FCRect(line, 0, line + 1, h);
    surface.fill(1, &drawn, nullptr);
    surface.createAlpha(-2, true, kGuidePlane);
    // The opaque band is three pixels across around the one-pixel line: with a line of 4 it covers
    // 3 to 5, which gives the white line a black edge on both sides.
    const FCRect plane = horizontal ? FCRect(0, line - 1, w, line + 2) : FCRect(line - 1, 0, line + 2, h);
    surface.fillAlpha(255, &plane);
}

void captureScreen(PelorinSystem& system, FCLayerViewport& viewport, FCVSurface24& picture) {
    FCLock hold(viewport.getViewportLock());
    // The constant is a script id, so it is turned into the viewport's layer id before the
    // snapshot uses it as its upper limit.
    const int last = system.cmdLid2lid(kLastPictureVlid);
    viewport.snapshot(picture, last, FCLayerViewport::kSnapshotBelow | FCLayerViewport::kSnapshotInclusive |
                                         FCLayerViewport::kSnapshotBase);
}

void captureFitted(PelorinSystem& system, FCLayerViewport& viewport, FCVSurface24& picture, int width, int height) {
    const int screenWidth = viewport.getClientWidth();
    const int screenHeight = viewport.getClientHeight();
    FCVSurface24 screen(screenWidth, screenHeight);
    // Captured at full client size first and scaled afterwards, so picture may have any size.
    captureScreen(system, viewport, screen);
    picture.create(width, height);
    // Filled before the resample, since the fitted screen may not cover the whole picture.
    picture.fill(kFittedBackground);
    FCRect to(0, 0, screenWidth, screenHeight);
    to.fitInto(width, height);
    screen.resample(picture, to, FCRect(0, 0, screenWidth, screenHeight));
}

bool openDragWindow(PelorinSystem& system, FCLayerViewport& viewport) {
    FCVSurface24 small(kDragWidth, kDragHeight);
    captureFitted(system, viewport, small, kDragWidth, kDragHeight);
    const FCPoint point = viewport.getPointerPoint();
    // The window's thread copies the picture in while it makes the popup: a
    // button let go at once ends the drag and frees the popup on that thread,
    // so this side never touches the popup itself.
    viewport.setDragPicture(&small);
    // SendMessageA returns only after the window has handled the message, so the local picture
    // outlives its use there. The point travels as x in the low word and y in the high word; the
    // WORD casts keep a negative x from spilling its sign bits into y.
    const pf::LRESULT made = pf::SendMessageA(
        viewport.getHwnd(), FCLayerViewport::kStartPopupDrag,
        static_cast<pf::WPARAM>(static_cast<pf::WORD>(point.x) |
                                static_cast<std::uint32_t>(static_cast<pf::WORD>(point.y)) << 16),
        static_cast<pf::LPARAM>(kDragWidth | kDragHeight << 16));
    // Cleared before the local picture goes out of scope, so the viewport isn't left with a
    // dangling pointer.
    viewport.setDragPicture(nullptr);
    return made != 0;
}

// Gives the editor's window only for a drop outside the game's top-level window. Right and bottom
// are exclusive, so a drop exactly on game.right counts as outside. If the window's rectangle
// can't be read, the drop counts as outside too.
pf::HWND dragOutTarget(PelorinSystem& system, FCLayerViewport& viewport) {
    const FCPoint drop = viewport.getDropPoint();
    if (drop.x == FCLayerViewport::kUnsetDropPoint) return nullptr;
    pf::RECT game{};
    const pf::HWND top = pf::GetAncestor(viewport.getHwnd(), pf::GA_ROOT);
    if (top != nullptr && pf::GetWindowRect(top, &game) != 0 && drop.x >= game.left && drop.x < game.right &&
        drop.y >= game.top && drop.y < game.bottom)
        return nullptr;
    return reinterpret_cast<pf::HWND>(system.callTolmaq(editor_aids::kEditorWindowRequest, 0));
}

// Null data only empties the clipboard and returns false, which sendLocalText uses to withdraw its
// text.
bool putOnClipboard(pf::UINT format, const void* data, std::size_t size) {
    if (pf::OpenClipboard(nullptr) == 0) return false;
    pf::EmptyClipboard();
    bool put = false;
    if (data != nullptr) {
        if (const pf::HGLOBAL block = pf::GlobalAlloc(pf::GHND, size)) {
            if (void* bytes = pf::GlobalLock(block)) {
                std::memcpy(bytes, data, size);
                pf::GlobalUnlock(block);
                // On success the system owns the block and it must not be freed here; after a
                // failure it is still ours, hence the GlobalFree below.
                put = pf::SetClipboardData(format, block) != nullptr;
            }
            if (!put) pf::GlobalFree(block);
        }
    }
    pf::CloseClipboard();
    return put;
}

bool putTextOnClipboard(const char* format, const std::string& text) {
    // The extra byte carries the terminator, so a reader can take the block as a C string.
    return putOnClipboard(pf::RegisterClipboardFormatA(format), text.c_str(), text.size() + 1);
}

// The text must be on the clipboard before the message goes out, because the message itself
// carries only ticks. The call blocks until the editor answers.
pf::LRESULT sendLocalText(pf::HWND editor, const std::string& text, pf::DWORD ticks) {
    putTextOnClipboard(kLocalTextFormat, text);
    const pf::LRESULT answer = pf::SendMessageA(editor, kLocalTextMessage, 0, static_cast<pf::LPARAM>(ticks));
    if (answer >= kFirstAnswer && answer <= kLastAnswer) return answer;
    // An answer outside the known range counts as none: the clipboard is emptied and the caller
    // gets 0.
    putOnClipboard(pf::RegisterClipboardFormatA(kLocalTextFormat), nullptr, 0);
    return 0;
}

}  // namespace editor_aids
