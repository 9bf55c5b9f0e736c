// The layouter's main loop (editor mode 2): the toolbar and the guides on
// the main view, then the view's input turned into layouter commands for
// ever: dragging layers and the background clip, the wheel zoom, pushing
// layers off an edge, undo and redo, the tool menu, the property dialog,
// layouts from and to the editor program, and dropped pictures.
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "adv/UxAdvSystem.h"
#include "devtools/EditorAids.h"
#include "devtools/LayoutItem.h"
#include "devtools/LayoutItemManager.h"
#include "effects/AsyncMoveCursorLayer.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCLock.h"
#include "foundation/FCNList.h"
#include "foundation/FCPathName.h"
#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "foundation/UxPairInt.h"
#include "host/scobjLayerViewport.h"
#include "platform/controls/MessageBox.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/GlobalMemory.h"
#include "platform/windows/Clipboard.h"
#include "platform/windows/DragDrop.h"
#include "platform/windows/Keyboard.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLVMouseInput.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "widgets/FCDialog.h"
#include "widgets/FCLSICheck.h"
#include "widgets/FCLSIPanel2.h"

namespace {

// The layouter's layers.
constexpr int kEditToolbar = LayoutItemManager::kToolbarLayer;
constexpr int kEditMenu = LayoutItemManager::kToolMenuLayer;
constexpr int kEditEdgeBar = 211;
constexpr int kEditPopup = LayoutItemManager::kThumbnailLayer;
constexpr int kEditGuideY = 213;
constexpr int kEditGuideX = 214;
constexpr int kEditFade = LayoutItemManager::kFadeLayer;
constexpr int kEditHighestItemLayer = 208;
constexpr int kEditToolbarHeight = 32;
// The toolbar's items and the tool menu's.
constexpr int kCheckX = 200;
constexpr int kCheckY = 201;
constexpr int kButtonEditor = 202;
constexpr int kCheckLinks = 203;
constexpr int kCheckMenu = 204;
constexpr int kButtonUndo = LayoutItemManager::kUndoButton;
constexpr int kButtonRedo = LayoutItemManager::kRedoButton;
constexpr int kButtonDragOut = 207;
constexpr int kMenuSave = 210;
constexpr int kMenuOpen = 211;
constexpr int kMenuFill = 212;
constexpr int kMenuClear = 213;
// Item numbers from 200 to 214 are commands. onCommand takes a number outside that range as the
// layer number of an icon, so a new command needs an id inside it.
constexpr int kFirstCommand = 200;
constexpr int kLastCommand = 214;
// One entry of the toolbar table. `fromRight` is taken from the view's client width to get the x
// position, so the items keep their distance from the right edge whatever the width; `on` counts
// only for checks.
struct ToolbarItem {
    int id;
    bool check;
    const char* file;
    int fromRight;
    int y;
    bool on;
};
constexpr ToolbarItem kToolbarItems[] = {
    {kCheckX, true, "ch_x.gyu", 114, 3, false},        {kCheckY, true, "ch_y.gyu", 114, 17, false},
    {kButtonEditor, false, "cg.gyu", 76, 3, false},    {kCheckLinks, true, "ch_l.gyu", 76, 17, true},
    {kCheckMenu, true, "ch_m.gyu", 38, 17, false},     {kButtonUndo, false, "undo.gyu", 152, 3, false},
    {kButtonRedo, false, "redo.gyu", 152, 17, false},  {kButtonDragOut, false, "get.gyu", 38, 3, false},
};
// The bar's own surface takes its palette from this one item picture.
constexpr char kPaletteFile[] = "ch_x.gyu";
constexpr int kToolbarLevel = 10;
// The guides: the line on their 8th pixel.
constexpr int kGuideOffset = 8;
constexpr int kGuideLine = 8;
// The edge bands and their bar.
constexpr int kEdgeBand = 16;
constexpr pf::DWORD kEdgeBarHide = 200;
constexpr pf::DWORD kEdgeBarTime = 300;
constexpr int kEdgeBarKind = 9;
constexpr int kEdgeBarLevel = 8;
constexpr pf::ULONG kEdgeBarColour = 0x4000;
constexpr int kEdgeBarFadeSlot = 8;
// The input wait and its codes.
constexpr int kEditWaitFlags = 15;
constexpr int kKeyPageUp = 33;
constexpr int kKeyPageDown = 34;
constexpr int kNoticeDragOutEnded = FCLayerViewport::kDragEndedCode;
constexpr int kNoticeLayoutText = FCLayerViewport::kLocalTextCode;
// Drag modes: an axis kept, and anchored to a guide.
constexpr pf::DWORD kDragFixedX = AsyncMoveCursorLayer::kFixedX;
constexpr pf::DWORD kDragFixedY = AsyncMoveCursorLayer::kFixedY;
constexpr pf::DWORD kDragAnchored = AsyncMoveCursorLayer::kExFixed;
constexpr int kFullFollow = LayoutItem::kFullFollow;
constexpr pf::DWORD kPopupHideAfter = 500;
// Dialogs: the push question, the property dialog, the link dialog.
constexpr int kQuestionDialog = 169;
constexpr int kQuestionConfirm = 1011;
constexpr int kPropertyDialog = 183;
constexpr int kPropertyResetScale = 1012;
constexpr int kPropertyRemove = 1013;
constexpr int kPropertyLinks = 1014;
constexpr pf::ULONG kResetClipTime = 300;
// The editor program: its command for a picture, and the
// picture it may want after a drag-out.
constexpr pf::WPARAM kEditorPictureCommand = 129;
constexpr int kPictureWidth = LayoutItemManager::kSavedThumbnailWidth;
constexpr int kPictureHeight = LayoutItemManager::kSavedThumbnailHeight;
// Drop warnings.
// "画像の登録は、エディタ本体に画像をドロップすることで行って下さい。
//  レイアウトエディタへの画像の登録は、エディタのパレットからサムネールをドロップすることで行えます。"
constexpr char kDropOutsideWarning[] =
    "\x89\xE6\x91\x9C\x82\xCC\x93o\x98^\x82\xCD\x81" "A\x83G\x83" "f\x83" "B\x83^\x96{\x91\xCC\x82\xC9\x89\xE6\x91\x9C"
    "\x82\xF0\x83h\x83\x8D\x83" "b\x83v\x82\xB7\x82\xE9\x82\xB1\x82\xC6\x82\xC5\x8Ds\x82\xC1\x82\xC4\x89\xBA\x82\xB3"
    "\x82\xA2\x81" "B\x83\x8C\x83" "C\x83" "A\x83" "E\x83g\x83G\x83" "f\x83" "B\x83^\x82\xD6\x82\xCC\x89\xE6\x91\x9C"
    "\x82\xCC\x93o\x98^\x82\xCD\x81" "A\x83G\x83" "f\x83" "B\x83^\x82\xCC\x83p\x83\x8C\x83" "b\x83g\x82\xA9\x82\xE7"
    "\x83T\x83\x80\x83l\x81[\x83\x8B\x82\xF0\x83h\x83\x8D\x83" "b\x83v\x82\xB7\x82\xE9\x82\xB1\x82\xC6\x82\xC5\x8Ds"
    "\x82\xA6\x82\xDC\x82\xB7\x81" "B";

// The high bit says that the key is down at the moment of the call. The mask drops the other bits,
// among them the one for a press since an earlier call.
bool keyDown(int key) { return (pf::GetAsyncKeyState(key) & 0x8000) != 0; }

// Gives null for a number outside the layer range and for a layer not in use, so callers need just
// one test. The range is checked first, before the viewport is asked about the number.
FCLayerSurface* editLayer(FCLayerViewport& viewport, int lid) {
    if (!scobjLayerViewport::isLayerIndex(lid) || !viewport.isLayerInUse(lid)) return nullptr;
    return viewport.getLayer(lid);
}

FCRect editScreenRect(FCLayerSurface& layer) {
    FCRect screen;
    layer.getRects(nullptr, &screen);
    return screen;
}

// A packed DIB of 24 bits (its header written field by field, rows from
// the bottom up, each to 4 bytes).
std::vector<pf::BYTE> packedDib(const FCVSurface24& picture) {
    const int width = picture.getWidth();
    const int height = picture.getHeight();
    // Rounds a row up to a multiple of 4 bytes: 5 pixels take 15 bytes, and (15 + 3) & ~3 gives
    // 16.
    const int stride = (width * 3 + 3) & ~3;
    // The vector starts out as zeros, so the header fields not written below and the padding at
    // the end of each row stay 0.
    std::vector<pf::BYTE> bytes(40 + static_cast<std::size_t>(stride) * static_cast<std::size_t>(height));
    // Stores the low byte first whatever the host's byte order, so 40 becomes 28 00 00 00 in hex.
    const auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<pf::BYTE>(v >> (8 * i));
    };
    const auto put16 = [&](std::size_t at, std::uint16_t v) {
        bytes[at] = static_cast<pf::BYTE>(v);
        bytes[at + 1] = static_cast<pf::BYTE>(v >> 8);
    };
    put32(0, 40);
    put32(4, static_cast<std::uint32_t>(width));
    // A positive height declares rows stored from the bottom up, which the row loop below has to
    // match.
    put32(8, static_cast<std::uint32_t>(height));
    put16(12, 1);
    put16(14, 24);
    put32(16, 0);
    put32(20, static_cast<std::uint32_t>(stride * height));
    for (int y = 0; y < height; ++y) {
        // The top row goes last. With a height of 3 and a stride of 16, row 0 starts at 40 + 16 *
        // 2 = 72 and row 2 at 40, right after the header.
        std::size_t at = 40 + static_cast<std::size_t>(stride) * static_cast<std::size_t>(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const pf::COLORREF c = picture.getPixel(x, y);
            // A COLORREF keeps blue in bits 16 to 23 and red in the low byte, while the DIB wants
            // blue, green, red, hence the shifts from high to low.
            bytes[at++] = static_cast<pf::BYTE>(c >> 16);
            bytes[at++] = static_cast<pf::BYTE>(c >> 8);
            bytes[at++] = static_cast<pf::BYTE>(c);
        }
    }
    return bytes;
}

// The layouter's own state while it runs; every way out of it (the loop
// ends only by an exception) leaves the view as it found it.
class LayouterSession {
public:
    LayouterSession(PelorinSystem& system, FCLayerViewport& viewport, const FCRect& area);
    ~LayouterSession();
    LayouterSession(const LayouterSession&) = delete;
    LayouterSession& operator=(const LayouterSession&) = delete;

    [[noreturn]] void run();

private:
    void makeToolbar();
    void makeGuide(int lid, bool horizontal);
    bool checked(int id) const;
    void showGuide(int lid, bool show);
    void onHover();
    void edgeBar(const FCPoint& point);
    void hideEdgeBar(pf::DWORD time);
    void onKey(int key);
    void onClick(int code);
    void startDrag(int layer);
    void endDrag(int layer);
    void onCommand(int id);
    void onIcon(int lid);
    void onRightClick();
    void resetScale(int lid);
    void onLayoutText();
    void dragOut();
    void onDragOutEnded();
    void onDrop();
    void updateButtons() { manager_.updateUndoButtons(kEditToolbar, kButtonUndo, kButtonRedo); }

    PelorinSystem& system_;
    FCLayerViewport& viewport_;
    const FCRect area_;
    // Asked once when the session starts and kept for its whole length. Without a link to the
    // editor program, dropped files are passed over.
    const bool editorLinked_;
    // Declared before the manager: goes after it.
    struct Scope {
        // As a member that is complete before the constructor's body runs, the scope is undone
        // even when that body throws, a case in which the session's own destructor would not run.
        Scope(PelorinSystem& system, FCLayerViewport& viewport);
        ~Scope();
        PelorinSystem& system;
        FCLayerViewport& viewport;
    } scope_;
    LayoutItemManager manager_;
    // Owns the items whose plain pointers were handed to the toolbar layer, so they must be taken
    // off the bar before this vector goes.
    std::vector<std::unique_ptr<FCLayerSelectItem>> toolbarItems_;
    // The layer being dragged, AsyncMoveCursorLayer::kView for the background clip, or kNone when
    // there is no drag. Tests for >= 0 tell a layer from the background.
    int dragLid_ = LayoutItemManager::kNone;
    // Index 0 is the horizontal guide (kEditGuideY), index 1 the vertical one (kEditGuideX).
    // startDrag reads it to decide which axes to anchor.
    std::array<bool, 2> guideShown_{};
};

LayouterSession::Scope::Scope(PelorinSystem& s, FCLayerViewport& v) : system(s), viewport(v) {
    if (viewport.getHwnd() != nullptr) pf::DragAcceptFiles(viewport.getHwnd(), pf::TRUE);
}

LayouterSession::Scope::~Scope() {
    viewport.flushInput();
    // The cursor's hold on a layer ends before the layers are released, as the dragged one may be
    // the toolbar or a guide from the list below.
    system.asyncSubsystem().clearCursorMoveLayer();
    if (scobjLayerViewport* view = system.view()) {
        for (int lid : {kEditToolbar, kEditMenu, kEditEdgeBar, kEditPopup, kEditGuideY, kEditGuideX, kEditFade})
            if (viewport.isLayerInUse(lid)) view->releaseLayer(lid, true);
    }
    if (viewport.getHwnd() != nullptr) pf::DragAcceptFiles(viewport.getHwnd(), pf::FALSE);
}

LayouterSession::LayouterSession(PelorinSystem& system, FCLayerViewport& viewport, const FCRect& area)
    : system_(system),
      viewport_(viewport),
      area_(area),
      editorLinked_(system.callTolmaq(editor_aids::kEditorWindowRequest, 0) != 0),
      scope_(system, viewport),
      manager_(system) {
    makeToolbar();
    makeGuide(kEditGuideY, true);
    makeGuide(kEditGuideX, false);
}

// The order matters: the items are unhooked here, while the bar still stands, then the members go
// in reverse order of declaration, so the item vector goes before the manager and the manager
// before the scope that releases the layers.
LayouterSession::~LayouterSession() {
    // The icons and the menu's buttons leave the toolbar before its own
    // items go; the manager closes the menu when it goes itself.
    manager_.closeToolMenu();
    if (FCLayerSurface* bar = editLayer(viewport_, kEditToolbar)) {
        FCLock hold(viewport_.getViewportLock());
        for (const auto& item : toolbarItems_)
            if (item->getLayer() == bar) bar->removeSelectItem(item->getIndex());
    }
}

void LayouterSession::makeToolbar() {
    const int width = viewport_.getClientWidth();
    system_.billboard(kEditToolbar, 0, 0, 0, 0, width, kEditToolbarHeight, 0, 1, kToolbarLevel, editor_aids::kNoColour,
                      0, 0, nullptr);
    FCLayerSurface* bar = editLayer(viewport_, kEditToolbar);
    // Without its layer the toolbar gets no items, and checked() then answers false for every id.
    if (bar == nullptr) return;
    const FCString palette = LayoutItemManager::toolPath(kPaletteFile);
    // A missing palette file is no error; the bar then keeps the palette it has.
    if (FCFileUty::isFile(palette.getText())) {
        FCVSurface picture(palette.getText());
        FCLock hold(viewport_.getViewportLock());
        bar->getSurface().setPaletteFromSurface(picture, 0, 256);
    }
    for (const ToolbarItem& entry : kToolbarItems) {
        const FCString file = LayoutItemManager::toolPath(entry.file);
        std::unique_ptr<FCLayerSelectItem> item;
        if (entry.check) {
            auto check = std::make_unique<FCLSICheck>();
            check->create(file.getText(), editor_aids::kNoColour, entry.on ? 1 : 0);
            item = std::move(check);
        } else {
            auto button = std::make_unique<FCLSIPanel2>();
            if (FCFileUty::isFile(file.getText())) button->loadImage(file.getText(), 0, editor_aids::kNoColour);
            item = std::move(button);
        }
        // The item's picture is loaded before the lock is taken, so the view is held up only while
        // the item is placed.
        FCLock hold(viewport_.getViewportLock());
        // With a view 800 wide, the entry at 114 from the right lands at x = 686. The bar gets the
        // plain pointer, which stays valid after the move into the vector below because only the
        // ownership moves, not the object.
        bar->setSelectItem(entry.id, item.get(), width - entry.fromRight, entry.y, 0);
        toolbarItems_.push_back(std::move(item));
    }
    viewport_.updateLayer(kEditToolbar, 0);
    updateButtons();
}

void LayouterSession::makeGuide(int lid, bool horizontal) {
    editor_aids::makeGuideLine(system_, viewport_, lid, horizontal, kGuideLine);
    // Guides start hidden, in step with `guideShown_`, which starts as false for both.
    if (editLayer(viewport_, lid) != nullptr) viewport_.hideLayer(lid, 0);
}

// The table is asked first whether the id belongs to a check, because the cast below holds only
// for items made as FCLSICheck. A button, an unknown id or an item that was not placed gives
// false.
bool LayouterSession::checked(int id) const {
    for (const ToolbarItem& entry : kToolbarItems) {
        if (entry.id != id || !entry.check) continue;
        for (const auto& item : toolbarItems_)
            if (item->getIndex() == id) return static_cast<const FCLSICheck*>(item.get())->isChecked();
    }
    return false;
}

void LayouterSession::showGuide(int lid, bool show) {
    guideShown_[lid == kEditGuideX ? 1 : 0] = show;
    if (show) {
        viewport_.showLayer(lid, 0, 16);
    } else {
        viewport_.hideLayer(lid, 0);
    }
}

// ---- The loop ----

void LayouterSession::run() {
    for (;;) {
        const int code = viewport_.waitInput(-1, kEditWaitFlags, 0, 0, nullptr, nullptr);
        if (code == FCLayerViewport::kResultTimeout) continue;
        if (code == FCLayerViewport::kResultRightClick) {
            // No property dialog during a drag: onRightClick discards the pending undo state,
            // which at that point is the one startDrag remembered.
            if (dragLid_ == LayoutItemManager::kNone) onRightClick();
            continue;
        }
        // Files dropped where no layer is hit come with every high bit set.
        if (code == editor_aids::kDropOnNothing) {
            if (editorLinked_) onDrop();
            continue;
        }
        // Has to come after the test for kDropOnNothing, since that code is negative too and would
        // be lost here.
        if (code < 0) continue;
        // The masked bits give the kind of input. Kind 0 is a plain click, with the layer in bits
        // 8 to 15 and the item on it in bits 0 to 7.
        switch (code & editor_aids::kKindMask) {
        case FCLayerViewport::kResultHover:
            onHover();
            break;
        case FCLayerViewport::kResultKey:
            onKey(code & 0xFF);
            break;
        case FCLayerViewport::kResultCode:
            if ((code & 0xFFFF) == kNoticeLayoutText) onLayoutText();
            if ((code & 0xFFFF) == kNoticeDragOutEnded) onDragOutEnded();
            break;
        case FCLayerViewport::kResultWheelTowards:
            // Bit 0 of the code carries the wheel's direction.
            manager_.zoomDragged(dragLid_, (code & 1) != 0);
            break;
        case FCLayerViewport::kResultDrop:
            if (editorLinked_) onDrop();
            break;
        case 0:
            // A layer is clicked by its press; the release the wait reports
            // after it is passed over (the toolbar's items report their own).
            if ((code & 0xFF) != 0 || viewport_.lastInput().kind != FCLVMouseInput::kLeftUp) onClick(code);
            break;
        default:
            break;
        }
    }
}

void LayouterSession::onHover() {
    // Pointer moves matter only during a drag, for the thumbnail in the way and the bar at the
    // window's edge.
    if (dragLid_ == LayoutItemManager::kNone) return;
    manager_.hideThumbnailIfCovered(dragLid_, kPopupHideAfter);
    edgeBar(viewport_.getPointerPoint());
}

// A time of 0 skips the fade, as endDrag wants it; edgeBar passes a time when the pointer leaves a
// band. Does nothing when no bar stands.
void LayouterSession::hideEdgeBar(pf::DWORD time) {
    if (editLayer(viewport_, kEditEdgeBar) == nullptr) return;
    if (time > 0) system_.asyncSubsystem().tmFadeEngine(kEdgeBarFadeSlot, time, kEditEdgeBar, 0, -1, 0, -1, 0, -1, 0);
    if (scobjLayerViewport* view = system_.view()) view->releaseLayer(kEditEdgeBar, true);
}

void LayouterSession::edgeBar(const FCPoint& point) {
    const int width = viewport_.getClientWidth();
    const int height = viewport_.getClientHeight();
    FCRect band;
    // The sides are tested before top and bottom, so a corner belongs to the left or right band.
    // In a view 800 wide the right band takes x from 785 to 800. A pointer left of the window
    // still counts as the left band, but one beyond 800 does not count as the right.
    if (point.x < kEdgeBand) {
        band = FCRect(0, 0, kEdgeBand, height);
    } else if (point.x > width - kEdgeBand && point.x <= width) {
        band = FCRect(width - kEdgeBand, 0, width, height);
    } else if (point.y < kEdgeBand) {
        band = FCRect(0, 0, width, kEdgeBand);
    } else if (point.y > height - kEdgeBand && point.y <= height) {
        band = FCRect(0, height - kEdgeBand, width, height);
    }
    FCLayerSurface* bar = editLayer(viewport_, kEditEdgeBar);
    if (band.isEmpty()) {
        if (bar != nullptr) hideEdgeBar(kEdgeBarHide);
        return;
    }
    // Each hover during a drag comes through here, so a bar already standing on the same band is
    // left alone instead of being made and faded in again. Dragging the toolbar brings up no bar.
    if ((bar != nullptr && editScreenRect(*bar) == band) || dragLid_ == kEditToolbar) return;
    system_.billboard(kEditEdgeBar, 1, kEdgeBarColour, static_cast<int>(band.getLeft()), static_cast<int>(band.getTop()),
                      static_cast<int>(band.getWidth()), static_cast<int>(band.getHeight()), kEdgeBarTime,
                      kEdgeBarKind, kEdgeBarLevel, editor_aids::kNoColour, 0, 0, nullptr);
}

void LayouterSession::onKey(int key) {
    // Page Up undoes and Page Down redoes; with nothing left to take back or repeat, the key is
    // ignored.
    if (key == kKeyPageUp && manager_.undoBuffer().getUndoCount() > 0) {
        manager_.undo();
        updateButtons();
    } else if (key == kKeyPageDown && manager_.undoBuffer().getRedoCount() > 0) {
        manager_.redo();
        updateButtons();
    }
}

void LayouterSession::onClick(int code) {
    // The shift binds tighter than the mask. Code 0x05CA gives layer 5 and item 0xCA = 202.
    const int layer = code >> 8 & 0xFF;
    const int item = code & 0xFF;
    const bool toolPress = (layer == kEditToolbar || layer == kEditMenu) && item > 0;
    // With Ctrl held and a guide checked, a press places the guides at the pointer and does
    // nothing else, even on a toolbar button. A running drag takes precedence: the press then ends
    // it.
    if (keyDown(pf::VK_CONTROL) && dragLid_ == LayoutItemManager::kNone && (checked(kCheckY) || checked(kCheckX))) {
        const FCPoint point = viewport_.getPointerPoint();
        // Moving the layer to the pointer less the offset puts the line itself under the pointer:
        // for y = 300 the layer goes to 292 and its line to 300.
        if (checked(kCheckY) && editLayer(viewport_, kEditGuideY) != nullptr)
            viewport_.moveLayer(kEditGuideY, 0, point.y - kGuideOffset, nullptr);
        if (checked(kCheckX) && editLayer(viewport_, kEditGuideX) != nullptr)
            viewport_.moveLayer(kEditGuideX, point.x - kGuideOffset, 0, nullptr);
        return;
    }
    // Item 0 means that the press hit the layer itself, not an item on it. The guides are named
    // one by one in the test below because they are not covered by its comparison with the menu's
    // layer.
    if (dragLid_ == LayoutItemManager::kNone) {
        if (toolPress) {
            onCommand(item);
        } else if ((layer < kEditMenu || layer == kEditGuideY || layer == kEditGuideX) && item < 1) {
            startDrag(layer);
        }
        return;
    }
    // Any press ends the drag, wherever it lands. A press on a tool then runs its command too, and
    // in this order, so that the drag's undo step is committed before a command such as undo works
    // on the buffer.
    endDrag(layer);
    if (toolPress) onCommand(item);
}

void LayouterSession::startDrag(int layer) {
    // Layer 0 is the background; dragging it moves the clip of the base picture instead of a
    // layer.
    const int target = layer == 0 ? AsyncMoveCursorLayer::kView : layer;
    pf::DWORD mode = 0;
    // The toolbar and the horizontal guide keep their x and move only up and down; the vertical
    // guide keeps its y.
    if (layer == kEditToolbar || layer == kEditGuideY) {
        mode = kDragFixedX;
    } else if (layer == kEditGuideX) {
        mode = kDragFixedY;
    } else {
        // For other layers and the background, each checked guide keeps its own axis; with both
        // checked, both axes are kept.
        mode = (checked(kCheckY) ? kDragFixedY : 0) | (checked(kCheckX) ? kDragFixedX : 0);
    }
    FCRect start;
    if (target >= 0) {
        if (FCLayerSurface* dragged = editLayer(viewport_, target)) start = editScreenRect(*dragged);
    } else {
        start = system_.getClipRect();
    }
    const int width = viewport_.getClientWidth();
    const int height = viewport_.getClientHeight();
    pf::POINT a{0, 0};
    pf::POINT b{0, 0};
    // A shown guide whose line lies inside the window anchors its axis.
    if (FCLayerSurface* guide = guideShown_[1] ? editLayer(viewport_, kEditGuideX) : nullptr) {
        const int left = static_cast<int>(editScreenRect(*guide).getLeft());
        // Tests the line, not the layer's edge: in a view 800 wide, left may run from -8 to 791,
        // which puts the line between 0 and 799.
        if (left >= -kGuideOffset && left < width - kGuideOffset) {
            mode |= kDragAnchored;
            a.x = left + kGuideOffset;
            // `a` is the anchor in the window and `b` the same point in what is dragged. With the
            // line at 300 and a layer at left 100, b.x is 200. For the background, a clip at left
            // 50 and 400 wide in a view 800 wide gives 50 + 400 * 300 / 800 = 200. The max keeps a
            // view of no width from dividing by zero.
            b.x = target >= 0 ? a.x - static_cast<int>(start.getLeft())
                              : static_cast<int>(start.getLeft() + start.getWidth() * a.x / std::max(width, 1));
        }
    }
    if (FCLayerSurface* guide = guideShown_[0] ? editLayer(viewport_, kEditGuideY) : nullptr) {
        const int top = static_cast<int>(editScreenRect(*guide).getTop());
        if (top >= -kGuideOffset && top < height - kGuideOffset) {
            mode |= kDragAnchored;
            a.y = top + kGuideOffset;
            b.y = target >= 0 ? a.y - static_cast<int>(start.getTop())
                              : static_cast<int>(start.getTop() + start.getHeight() * a.y / std::max(height, 1));
        }
    }
    // Layers that move along with the dragged one: an open tool menu follows the toolbar in full,
    // and an item's own links count only while the links check is on. The background has none.
    FCNList<PosInt3> links;
    if (layer == kEditToolbar && manager_.isToolMenuOpen()) links.append(PosInt3{kEditMenu, kFullFollow, kFullFollow});
    if (checked(kCheckLinks) && target >= 0) {
        if (LayoutItem* item = manager_.findItem(target))
            for (const UxPosInt& link : item->links) links.append(link);
    }
    // The state is taken before the cursor begins to move the layer, so the step that endDrag
    // commits leads back to where the drag began.
    manager_.rememberState(true);
    system_.asyncSubsystem().setCursorMoveLayer(target, mode, a, b, &links);
    if (layer <= kEditHighestItemLayer) manager_.showThumbnail(target, kEditPopup);
    dragLid_ = target;
    LayoutItemManager::Drag& drag = manager_.drag();
    drag.lid = target;
    drag.start = start;
    // The longer side of the starting rectangle: 640 for one of 640 by 480.
    drag.size = static_cast<int>(std::max(start.getWidth(), start.getHeight()));
}

void LayouterSession::endDrag(int layer) {
    manager_.hideThumbnail(0);
    system_.asyncSubsystem().clearCursorMoveLayer();
    // Ending a drag on the edge bar offers to push the layer off that edge, which the background
    // cannot do. The bar and `dragLid_` are still needed by slideOut, so both are cleared only
    // afterwards.
    if (layer == kEditEdgeBar && dragLid_ >= 0) {
        FCDialog question(kQuestionDialog, 0);
        question.setup(viewport_.getDisplayHwnd(), &PelorinSystem::Check01Proc, nullptr);
        if (question.doModal() == kQuestionConfirm) manager_.slideOut(dragLid_, kEditToolbar, kEditEdgeBar);
    }
    hideEdgeBar(0);
    dragLid_ = LayoutItemManager::kNone;
    manager_.drag() = LayoutItemManager::Drag{};
    manager_.setCurrentLid(LayoutItemManager::kNone);
    // Comes last, so that the drag and a push off the edge make up a single undo step.
    manager_.commitUndo(kEditToolbar, kButtonUndo, kButtonRedo);
}

// ---- Toolbar and menu ----

void LayouterSession::onCommand(int id) {
    if (id < kFirstCommand || id > kLastCommand) {
        onIcon(id);
        return;
    }
    switch (id) {
    case kCheckX:
        showGuide(kEditGuideX, checked(kCheckX));
        break;
    case kCheckY:
        showGuide(kEditGuideY, checked(kCheckY));
        break;
    case kButtonEditor:
        system_.callEditor(nullptr, 1, kEditorPictureCommand, 0, nullptr);
        break;
    case kCheckMenu:
        if (checked(kCheckMenu)) {
            manager_.openToolMenu(kEditToolbar, kEditMenu, kMenuSave);
        } else {
            manager_.closeToolMenu();
        }
        break;
    case kButtonUndo:
        manager_.undo();
        updateButtons();
        break;
    case kButtonRedo:
        manager_.redo();
        updateButtons();
        break;
    case kButtonDragOut:
        dragOut();
        break;
    case kMenuSave:
        manager_.saveLayout(viewport_.getDisplayHwnd());
        break;
    case kMenuOpen:
        manager_.openLayout(viewport_.getDisplayHwnd());
        updateButtons();
        break;
    case kMenuFill: {
        // The chooser answers 0x00RRGGBB, as a colour layer takes it.
        std::uint32_t colour = 0;
        // Nothing is remembered unless a colour was chosen, so closing the chooser leaves the undo
        // buffer as it was. A fill that fails discards the remembered state, which would otherwise
        // wait for the next commit.
        if (system_.chooseColor(viewport_.getDisplayHwnd(), colour, nullptr)) {
            manager_.rememberState(true);
            // A null path with a colour asks for a fill; onDrop makes the same call with a path
            // and -1 in the colour's place.
            if (system_.layouterDropCgNotify(&manager_, nullptr, kEditToolbar, 0, colour)) {
                manager_.commitUndo(kEditToolbar, kButtonUndo, kButtonRedo);
            } else {
                manager_.discardPending();
            }
        }
        break;
    }
    case kMenuClear:
        // The undo step is pushed before clearing, while the layout is still there to be kept.
        manager_.pushUndo(kEditToolbar, kButtonUndo, kButtonRedo);
        manager_.clearLayout();
        break;
    default:
        break;
    }
}

// A click on an icon does one of two things: a layer that was pushed off the screen is shown by
// peekSlid, and one on the screen is centred, but only with Shift held. A number without an item
// is ignored.
void LayouterSession::onIcon(int lid) {
    LayoutItem* item = manager_.findItem(lid);
    if (item == nullptr) return;
    if (item->slideCode() != LayoutItem::kOnScreen) {
        manager_.peekSlid(lid, kEditToolbar);
        return;
    }
    if (!keyDown(pf::VK_SHIFT)) return;
    FCLayerSurface* layer = editLayer(viewport_, lid);
    if (layer == nullptr) return;
    const FCRect rect = editScreenRect(*layer);
    // A layer 200 wide in a view 800 wide goes to x = 300; one 1000 wide goes to -100, so it
    // sticks out equally on both sides.
    viewport_.moveLayer(lid, static_cast<int>(viewport_.getClientWidth() - rect.getWidth()) / 2,
                        static_cast<int>(viewport_.getClientHeight() - rect.getHeight()) / 2, nullptr);
    viewport_.invalidateRect(FCRect(0, 0, viewport_.getClientWidth(), viewport_.getClientHeight()));
}

// ---- The property dialog ----

void LayouterSession::onRightClick() {
    const int hit = viewport_.getRightClickItem();
    const int itemPart = hit < 0 ? hit : (hit & 0xFF);
    const int layer = hit < 0 ? 0 : (hit >> 8 & 0xFF);
    if (itemPart != 0 && hit >= 0) return;
    // Both -1 and a hit on layer 0 stand for the background and go on; lower codes and the
    // layouter's own layers above 208 do not.
    if (hit < -1 || layer > kEditHighestItemLayer) return;
    const int lid = layer == 0 ? -1 : layer;
    manager_.setCurrentLid(lid);
    manager_.showThumbnail(lid, kEditPopup);
    // Drops any older remembered state, so that the commit at the end can take only what is
    // remembered from here on.
    manager_.discardPending();
    FCDialog dialog(kPropertyDialog, 0);
    // The dialog procedure gets the manager as its parameter; the layer it is about was set with
    // setCurrentLid above.
    dialog.setup(viewport_.getDisplayHwnd(), &PelorinSystem::EdRMenuProc, &manager_);
    const pf::INT_PTR result = dialog.doModal();
    if (result == kPropertyResetScale) {
        resetScale(lid);
    } else if (result == kPropertyRemove) {
        // Gets `layer`, so the background arrives here as 0, where the other calls get it as -1 in
        // `lid`.
        manager_.removeItem(layer, kEditToolbar);
    } else if (result == kPropertyLinks) {
        if (LayoutItem* item = manager_.findItem(lid))
            manager_.runLinkDialog(viewport_.getDisplayHwnd(), item->vlid);
    }
    manager_.hideThumbnail(0);
    manager_.commitUndo(kEditToolbar, kButtonUndo, kButtonRedo);
}

void LayouterSession::resetScale(int lid) {
    manager_.rememberState(false);
    const int width = viewport_.getClientWidth();
    const int height = viewport_.getClientHeight();
    if (lid == -1) {
        FCVSurface24* base = viewport_.getBasePicture();
        if (base == nullptr) return;
        const FCRect picture(0, 0, base->getWidth(), base->getHeight());
        const FCRect clip = system_.getClipRect();
        FCRect next;
        if (picture.getWidth() >= width && picture.getHeight() >= height) {
            // A picture at least as large as the view is shown one to one from the clip's present
            // corner; a smaller one starts from the whole picture, fitted to the view's
            // proportions. The corner alone could overrun: a clip at 1000 with a view 800 wide
            // reaches 1800 in a picture 1600 wide, hence the offsetWithin that follows.
            next.setXYWH(clip.getLeft(), clip.getTop(), width, height);
        } else {
            next = picture;
            next.fitAspect(width, height);
        }
        next.offsetWithin(0, 0, picture);
        system_.clip(static_cast<int>(next.getLeft()), static_cast<int>(next.getTop()),
                     static_cast<int>(next.getWidth()), static_cast<int>(next.getHeight()), kResetClipTime, 0, 0,
                     false, 0);
        return;
    }
    FCLayerSurface* layer = editLayer(viewport_, lid);
    if (layer == nullptr) return;
    FCRect source;
    FCRect screen;
    {
        FCLock hold(viewport_.getViewportLock());
        layer->getRects(&source, &screen);
        // The corner on the screen stays and only the size returns to that of the source: a 320 by
        // 240 picture shown at 640 by 480 from (50, 40) becomes 320 by 240 at (50, 40). The lock
        // covers both the new rectangle and the redraw from the source.
        layer->setRect(static_cast<int>(screen.getLeft()), static_cast<int>(screen.getTop()),
                       static_cast<int>(source.getWidth()), static_cast<int>(source.getHeight()));
        layer->updateFromSource();
    }
    viewport_.updateLayer(-1, 0);
}

// ---- The editor program ----

void LayouterSession::onLayoutText() {
    FCString text;
    {
        // The lock covers only the copy of the text, so the input is not held up while the layout
        // is applied.
        FCLock hold(viewport_.input().getLock());
        text = viewport_.getExchangeText();
    }
    manager_.clearThumbnails();
    // Pushed before apply, so undo brings back the layout that the received text replaces.
    manager_.pushUndo(kEditToolbar, kButtonUndo, kButtonRedo);
    manager_.apply(text, kEditFade, kEditToolbar);
}

// Only opens the drag window. The sending is done in onDragOutEnded, once the view reports the end
// of the drag through run().
void LayouterSession::dragOut() { editor_aids::openDragWindow(system_, viewport_); }

void LayouterSession::onDragOutEnded() {
    // A drag-out goes only to the editor program, and only when it leaves
    // the game's window.
    const pf::HWND target = editor_aids::dragOutTarget(system_, viewport_);
    if (target == nullptr) return;
    const FCPoint drop = viewport_.getDropPoint();
    const pf::DWORD ticks = pf::timeGetTime();
    FCString text;
    // The layout text follows directly after this head of tick count and drop point, as in
    // "123456,40,50,". The same tick count goes along with the message below.
    text.appendFormat("%lu,%d,%d,", static_cast<unsigned long>(ticks), drop.x, drop.y);
    manager_.serialize(text);
    // The picture is made only when the receiver answers that it wants more; any other answer ends
    // the exchange here.
    if (editor_aids::sendLocalText(target, text.getText(), ticks) != editor_aids::kWantsMore) return;
    FCVSurface24 picture(kPictureWidth, kPictureHeight);
    editor_aids::captureFitted(system_, viewport_, picture, kPictureWidth, kPictureHeight);
    const std::vector<pf::BYTE> dib = packedDib(picture);
    // The picture has to be on the clipboard before the message goes out, as the message itself
    // carries only its size.
    editor_aids::putOnClipboard(pf::CF_DIB, dib.data(), dib.size());
    // Height in the upper 16 bits, width in the lower: 160 by 120 would give 0x007800A0.
    pf::SendMessageA(target, editor_aids::kSecondTextMessage,
                     static_cast<pf::WPARAM>(kPictureHeight << 16 | kPictureWidth), 0);
}

// ---- Dropped files ----

void LayouterSession::onDrop() {
    std::vector<std::string> paths;
    {
        FCLock hold(viewport_.input().getLock());
        FCXListIterator<FCString> walk(&viewport_.getDroppedNames());
        while (const FCString* name = walk.next()) paths.emplace_back(name->getText());
        // Emptied under the same lock as the copy, so no name that arrives in between is lost and
        // none is handled twice.
        viewport_.clearDroppedNames();
    }
    if (paths.empty()) return;
    viewport_.flushInput();
    const FCPoint point = viewport_.getPointerPoint();
    // The hit is taken once, so all files of one drop go to the same layer, or to -1 when nothing
    // was hit.
    const int hit = viewport_.hitTest(point.x, point.y);
    const int layer = hit < 0 ? -1 : (hit >> 8 & 0xFF);
    const FCRect window(0, 0, viewport_.getClientWidth(), viewport_.getClientHeight());
    bool warned = false;
    for (const std::string& path : paths) {
        // Only the game's own pictures, and only paths a layout can hold.
        if (!system_.ldfIsContorlCg(path.c_str(), nullptr) || !LayoutItem::isRecordPath(path.c_str())) {
            // The warning appears once for each drop, however many files are refused; the
            // remaining files are still looked at.
            if (!warned)
                pf::MessageBoxA(viewport_.getDisplayHwnd(), kDropOutsideWarning, editor_aids::kWarningCaption,
                                pf::MB_OK | pf::MB_ICONWARNING);
            warned = true;
            continue;
        }
        manager_.dropThumbnail(layer);
        // When the area is the whole view and Shift is up, layouterDropCgNotify decides what
        // becomes of the picture, and its answer commits or discards the undo state. A smaller
        // area or Shift creates a layer in the area directly.
        if (area_ == window && !keyDown(pf::VK_SHIFT)) {
            manager_.rememberState(true);
            if (system_.layouterDropCgNotify(&manager_, path.c_str(), kEditToolbar, layer, static_cast<pf::ULONG>(-1))) {
                manager_.commitUndo(kEditToolbar, kButtonUndo, kButtonRedo);
            } else {
                manager_.discardPending();
            }
        } else {
            system_.layouterCreateLayerFromDropCg(&manager_, path.c_str(), area_, kEditToolbar, layer);
        }
    }
}

}  // namespace

// Returns 0 only when there is no view to edit. Otherwise run() does not return, so no return
// statement follows it, and the session on the stack is cleaned up as the exception passes
// through.
unsigned long PelorinSystem::edit(const FCRect& rect) {
    FCLayerViewport* viewport = debugViewport();
    if (viewport == nullptr) return 0;
    LayouterSession session(*this, *viewport, rect);
    session.run();
}
