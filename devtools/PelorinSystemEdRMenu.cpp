// The layouter's layer property dialog (template 183) over the manager's
// current layer or the background: the position text, placing, nudging and
// pushing the layer off an edge, copying and pasting its rectangle, the
// zoom and the opacity, the per-size area database, and a picture dropped
// from the editor's palette in place of the layer's.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "devtools/LayerPosText.h"
#include "devtools/LayoutItem.h"
#include "devtools/LayoutItemManager.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCLock.h"
#include "foundation/FCPathName.h"
#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "foundation/UxZpw.h"
#include "host/scobjLayerViewport.h"
#include "platform/controls/CommonControls.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Dialog.h"
#include "platform/controls/ListView.h"
#include "platform/controls/MessageBox.h"
#include "platform/kernel/MessageQueue.h"
#include "platform/windows/Clipboard.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"
#include "surface/FCVSurface24.h"
#include "surface/UxImageInfo.h"
#include "surface/UxLayerSurface.h"
#include "system/PelorinSystem.h"
#include "foundation/FCClipboardLocalText.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "widgets/DialogItemText.h"
#include "widgets/FCDialog.h"
#include "widgets/UxLVColumn.h"
#include "widgets/UxListViewControl.h"

namespace {

// Controls.
constexpr int kMenuText = 1001;
// The ids from here to kMenuLinks are one range: onCommand closes the dialog for them and returns
// the id as its result.
constexpr int kMenuClose = 1011;
constexpr int kMenuResetScale = 1012;
constexpr int kMenuRemove = 1013;
constexpr int kMenuLinks = 1014;
// From here to kMenuAlignBottom the ids are tested as a range and handed to the placing methods,
// so they must stay consecutive.
constexpr int kMenuPushLeft = 1015;
constexpr int kMenuAlignLeft = 1016;
constexpr int kMenuCentre = 1017;
constexpr int kMenuAlignRight = 1018;
constexpr int kMenuPushRight = 1019;
constexpr int kMenuAlignTop = 1020;
constexpr int kMenuAlignBottom = 1021;
// The four nudges are tested as a range too.
constexpr int kMenuNudgeLeft = 1022;
constexpr int kMenuNudgeRight = 1023;
constexpr int kMenuNudgeUp = 1024;
constexpr int kMenuNudgeDown = 1025;
constexpr int kMenuCopy = 1027;
constexpr int kMenuPaste = 1028;
constexpr int kMenuRegister = 1029;
constexpr int kMenuTemporary = 1030;
constexpr int kMenuDelete = 1031;
constexpr int kMenuComment = 1032;
constexpr int kMenuTitle = 1091;
constexpr int kMenuLinkText = 1092;
constexpr int kMenuZoom = 1093;
constexpr int kMenuAreas = 1100;
constexpr int kMenuMark = 1113;
constexpr int kMenuRatio = 1120;
constexpr int kMenuOpacity = 1122;
// Timers: the zoom after an edit, the palette watch.
constexpr pf::UINT_PTR kZoomTimer = 6;
// Counted from the last edit, so typing several digits leads to one zoom.
constexpr pf::UINT kZoomDelay = 200;
constexpr pf::UINT_PTR kPaletteTimer = 7;
constexpr pf::UINT kPaletteInterval = 500;
constexpr int kMemoDialog = 184;
// The full level of a layer. The opacity control runs the other way round: its position is 16
// minus the level.
constexpr int kOpaque = 16;
constexpr int kBackground = -1;
// The sizes a layer may be zoomed to.
constexpr int kLayerLeast = 16;
constexpr int kLayerMost = 7000;
constexpr pf::COLORREF kFirstRowBack = 0xB0D0F0;
constexpr pf::LONG kRegisteredText = 255;
constexpr pf::LONG kTemporaryText = 0x808080;
constexpr pf::LONG kTemporaryComment = 0x80C0F0;
constexpr pf::LRESULT kPaletteTaken = 12345;
constexpr std::size_t kPaletteMostBytes = 4096;

// Texts, code page 932.
constexpr char kBackgroundTitle[] = "-1 C24 \x94w\x8Ci";                      // -1 C24 背景
constexpr char kTransformed[] = " \x95\xCF";                                  // 変
constexpr char kAreaColumn[] = "\x97\xCC\x88\xE6";                            // 領域
constexpr char kCommentColumn[] = "\x83R\x83\x81\x83\x93\x83g";               // コメント
constexpr char kInitialRow[] = "\x8D\xA1\x89\xF1\x82\xCC\x8F\x89\x8A\xFA\x92l";  // 今回の初期値
constexpr char kTemporaryRow[] = "\x88\xEA\x8E\x9E\x93I\x82\xC8\x93o\x98^";   // 一時的な登録
// すでに登録されています
constexpr char kAlreadyThere[] = "\x82\xB7\x82\xC5\x82\xC9\x93o\x98^\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB7";
// 選択された領域がありません
constexpr char kNothingChosen[] =
    "\x91I\x91\xF0\x82\xB3\x82\xEA\x82\xBD\x97\xCC\x88\xE6\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1";
// この領域は削除できません
constexpr char kCannotDelete[] = "\x82\xB1\x82\xCC\x97\xCC\x88\xE6\x82\xCD\x8D\xED\x8F\x9C\x82\xC5\x82\xAB\x82\xDC"
                                 "\x82\xB9\x82\xF1";
// 選択された領域を削除します。\n\nよろしいですか？
constexpr char kDeleteQuestion[] = "\x91I\x91\xF0\x82\xB3\x82\xEA\x82\xBD\x97\xCC\x88\xE6\x82\xF0\x8D\xED\x8F\x9C\x82"
                                   "\xB5\x82\xDC\x82\xB7\x81" "B\n\n\x82\xE6\x82\xEB\x82\xB5\x82\xA2\x82\xC5\x82\xB7"
                                   "\x82\xA9\x81H";
// 削除の確認
constexpr char kDeleteCaption[] = "\x8D\xED\x8F\x9C\x82\xCC\x8Am\x94" "F";
// その領域のコメントの編集は禁止されています
constexpr char kCommentLocked[] = "\x82\xBB\x82\xCC\x97\xCC\x88\xE6\x82\xCC\x83R\x83\x81\x83\x93\x83g\x82\xCC\x95"
                                  "\xD2\x8FW\x82\xCD\x8B\xD6\x8E~\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB7";
// 拡大縮小率が取り扱える範囲外です
constexpr char kOutOfRange[] = "\x8Ag\x91\xE5\x8Fk\x8F\xAC\x97\xA6\x82\xAA\x8E\xE6\x82\xE8\x88\xB5\x82\xA6\x82\xE9"
                               "\x94\xCD\x88\xCD\x8AO\x82\xC5\x82\xB7";
// サイズや変形の可否が【0xFF0000】異なる画像はドロップできません【-1】
constexpr char kOtherSize[] = "\x83T\x83" "C\x83Y\x82\xE2\x95\xCF\x8C`\x82\xCC\x89\xC2\x94\xDB\x82\xAA\x81y0xFF0000"
                              "\x81z\x88\xD9\x82\xC8\x82\xE9\x89\xE6\x91\x9C\x82\xCD\x83h\x83\x8D\x83" "b\x83v\x82\xC5"
                              "\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81y-1\x81z";
// (横 , (縦
constexpr char kAcross[] = "(\x89\xA1 ";
constexpr char kDown[] = "(\x8F" "c ";
// The position text's colour tags.
constexpr char kTagBeyond[] = "\x81y0xFF0000\x81z";
constexpr char kTagAtEdge[] = "\x81y0xF080F0\x81z";
constexpr char kTagEnd[] = "\x81y-1\x81z";

// One dialog at a time; everything but the remembered rectangle is set
// again at each opening.
struct MenuState {
    LayoutItemManager* manager = nullptr;
    // Null while no dialog is open; EdRMenuProc then ignores whatever still arrives.
    FCDialog* dialog = nullptr;
    // Filled by Copy and exchanged by Paste.
    FCRect rememberedRect;
    // The size of the picture before scaling. It is the 100% of the zoom, selects the area
    // database and is what a dropped picture has to match.
    FCRect sourceSize;
    FCRect screenRect;
    // The rectangle at opening, or the last one pasted or chosen from the list. The zoom takes its
    // corner from here.
    FCRect currentRect;
    bool isLayer = true;
    // Tells which side the zoom edit holds: the width when true, otherwise the height.
    bool landscape = true;
    // When true, a rectangle is applied through the zoom edit and so keeps its proportions.
    bool scalable = false;
    // Null when there is none for this size. The list is then not attached, so code that uses the
    // list tests this first.
    UxZpw* areaDatabase = nullptr;
    UxListViewControl areaList;
};

MenuState& menuState() {
    static MenuState state;
    return state;
}

PelorinSystem& menuSystem(MenuState& s) { return s.manager->owner(); }

FCLayerViewport* menuViewport(MenuState& s) { return LayoutItemManager::mainView(menuSystem(s)); }

// Null when the current number is neither the background nor a layer index, or when the manager
// has no item for it.
LayoutItem* menuItem(MenuState& s) {
    const int lid = s.manager->currentLid();
    if (lid != kBackground && !scobjLayerViewport::isLayerIndex(lid)) return nullptr;
    return s.manager->findItem(lid);
}

// Null for the background as well, so a result means an ordinary layer in use and also that the
// viewport exists.
FCLayerSurface* menuLayer(MenuState& s) {
    FCLayerViewport* viewport = menuViewport(s);
    const int lid = s.manager->currentLid();
    if (viewport == nullptr || !scobjLayerViewport::isLayerIndex(lid) || !viewport->isLayerInUse(lid)) return nullptr;
    return viewport->getLayer(lid);
}

FCRect menuLayerRect(FCLayerSurface& layer) {
    FCRect screen;
    layer.getRects(nullptr, &screen);
    return screen;
}

FCString rectText(const FCRect& r) {
    FCString text;
    // This text is the first cell of an area row and is compared as a string when looking for
    // duplicates, so its form must stay the one that rectFromText reads.
    text.appendFormat("%ld,%ld,%ld,%ld", static_cast<long>(r.getLeft()), static_cast<long>(r.getTop()),
                      static_cast<long>(r.getWidth()), static_cast<long>(r.getHeight()));
    return text;
}

bool rectFromText(const FCString& text, FCRect& out) {
    long v[4] = {0, 0, 0, 0};
    // With fewer than four numbers, out is left as it was.
    if (std::sscanf(text.getText(), "%ld,%ld,%ld,%ld", &v[0], &v[1], &v[2], &v[3]) != 4) return false;
    out.setXYWH(v[0], v[1], v[2], v[3]);
    return true;
}

void menuMessage(pf::HWND dialog, const char* text) { setDialogItemText(dialog, kMenuText, text, true); }

// The layer moved to (x, y) and both its rectangles redrawn.
void moveMenuLayer(MenuState& s, int x, int y) {
    FCLayerViewport* viewport = menuViewport(s);
    if (viewport == nullptr || menuLayer(s) == nullptr) return;
    viewport->moveLayer(s.manager->currentLid(), x, y, nullptr);
}

// The layer's rectangle set and the whole view redrawn, the layer scaled
// in high quality meanwhile.
void setMenuLayerRect(MenuState& s, const FCRect& rect) {
    FCLayerViewport* viewport = menuViewport(s);
    FCLayerSurface* layer = menuLayer(s);
    if (viewport == nullptr || layer == nullptr) return;
    {
        // The flag, the new rectangle and the rescaling happen under one lock, which ends before
        // the view is redrawn.
        FCLock hold(viewport->getViewportLock());
        const std::uint32_t before = layer->getFlags();
        layer->setFlags(before | FCLayerSurface::kHighQualityScaling);
        layer->setRect(rect);
        layer->updateFromSource();
        // The flags are put back whole, so the layer keeps high quality scaling if it had it
        // before.
        layer->setFlags(before);
    }
    viewport->updateLayer(-1, 0);
}

void setMenuClip(MenuState& s, const FCRect& rect) {
    menuSystem(s).clip(static_cast<int>(rect.getLeft()), static_cast<int>(rect.getTop()),
                       static_cast<int>(rect.getWidth()), static_cast<int>(rect.getHeight()), 0, 0, 0, false, 0);
    if (FCLayerViewport* viewport = menuViewport(s)) viewport->updateLayer(-1, 0);
}

FCRect pictureRect(MenuState& s) {
    FCLayerViewport* viewport = menuViewport(s);
    FCVSurface24* base = viewport != nullptr ? viewport->getBasePicture() : nullptr;
    // An empty rectangle stands for no picture.
    return base != nullptr ? FCRect(0, 0, base->getWidth(), base->getHeight()) : FCRect();
}

int referenceSize(const MenuState& s) {
    return static_cast<int>(s.landscape ? s.sourceSize.getWidth() : s.sourceSize.getHeight());
}

void setZoomEdit(MenuState& s, pf::HWND dialog, const FCRect& rect) {
    // Writing the edit raises EN_CHANGE just as typing does. That starts the zoom timer, so the
    // rectangle is applied about 200 ms later by zoom, not by the caller.
    pf::SetDlgItemInt(dialog, kMenuZoom, static_cast<pf::UINT>(s.landscape ? rect.getWidth() : rect.getHeight()),
                      pf::TRUE);
}

// ---- Opening ----

FCString linksText(MenuState& s, const LayoutItem& item) {
    FCString text;
    for (const UxPosInt& link : item.links) {
        const LayoutItem* linked = s.manager->findItem(static_cast<int>(link.first));
        // A link to an item that is gone is left out.
        if (linked == nullptr) continue;
        // The break goes before an entry, so skipped links leave no empty lines.
        if (!text.isEmpty()) text.append("\r\n");
        text.appendFormat("%d(%ld,%ld) ", linked->vlid, static_cast<long>(link.second), static_cast<long>(link.third));
    }
    return text;
}

void openAreas(MenuState& s, pf::HWND dialog) {
    // The folder comes first, so that it is there when the database is asked for.
    s.manager->createAreaFolder();
    // Areas are shared by pictures of equal size and kind: the size, whether it can be scaled and
    // layer or background select the database.
    s.areaDatabase = s.manager->getAreaDatabase(static_cast<int>(s.sourceSize.getWidth()),
                                                static_cast<int>(s.sourceSize.getHeight()), s.scalable, s.isLayer);
    const bool areas = s.areaDatabase != nullptr;
    // Without a database the list and its buttons are greyed and the rest of the dialog still
    // works, except the zoom, which returns at once.
    for (int id : {kMenuAreas, kMenuRegister, kMenuTemporary, kMenuDelete, kMenuComment})
        pf::EnableWindow(pf::GetDlgItem(dialog, id), areas ? pf::TRUE : pf::FALSE);
    if (!areas) return;
    s.areaList.attach(dialog, kMenuAreas);
    const UxLVColumn columns[] = {UxLVColumn(kAreaColumn, 120), UxLVColumn(kCommentColumn, 160), UxLVColumn()};
    s.areaList.insertColumns(columns);
    // Row 0 is the way back to the rectangle at opening. It has to be filled before the database's
    // rows, as keepAreas saves from row 1 on.
    s.areaList.setCellText(0, 0, rectText(s.currentRect).getText(), -1, static_cast<pf::LONG>(kFirstRowBack));
    s.areaList.setCellText(0, 1, kInitialRow, -1, static_cast<pf::LONG>(kFirstRowBack));
    s.areaDatabase->toListView(s.areaList, true);
    // The widths are fitted after the rows are in, since they are measured from the cells.
    s.areaList.setColumnWidth(0, pf::LVSCW_AUTOSIZE_USEHEADER);
    s.areaList.setColumnWidth(1, pf::LVSCW_AUTOSIZE_USEHEADER);
}

// Resets the state first, so that nothing of the last item remains if this one cannot be found.
// Then it fills the controls for the background or a layer, attaches the areas and starts the
// watch for a palette text.
void openMenu(MenuState& s, pf::HWND dialog) {
    PelorinSystem& system = menuSystem(s);
    FCLayerViewport* viewport = menuViewport(s);
    const int lid = s.manager->currentLid();
    s.areaDatabase = nullptr;
    s.sourceSize = FCRect();
    s.scalable = false;
    s.isLayer = true;
    s.landscape = true;
    s.screenRect = FCRect(0, 0, system.viewWidth(), system.viewHeight());
    s.currentRect = FCRect();
    const auto enable = [dialog](int id, bool on) { pf::EnableWindow(pf::GetDlgItem(dialog, id), on ? pf::TRUE : pf::FALSE); };
    enable(kMenuRemove, lid >= 0);
    enable(kMenuResetScale, s.manager->canResetScale());
    // Paste waits for a Copy in this opening, although the remembered rectangle outlives the
    // dialog.
    enable(kMenuPaste, false);
    LayoutItem* item = menuItem(s);
    if (item != nullptr) {
        if (lid == kBackground) {
            pf::SetDlgItemTextA(dialog, kMenuTitle, kBackgroundTitle);
            enable(kMenuPushLeft, false);
            enable(kMenuPushRight, false);
            s.isLayer = false;
            // The background can be zoomed while a 24-bit work picture is prepared; without one,
            // sideways placing is disabled as well.
            s.scalable = system.isPrepareWork24();
            for (int id : {kMenuAlignLeft, kMenuCentre, kMenuAlignRight}) enable(id, s.scalable);
            s.currentRect = system.getClipRect();
            if (s.scalable) s.sourceSize = pictureRect(s);
            // Follows the screen and not the picture, because zoom gives the clip the screen's
            // proportions.
            s.landscape = s.screenRect.getWidth() >= s.screenRect.getHeight();
        } else {
            FCString title;
            title.appendFormat("%d", item->vlid);
            title.append((item->flags & LayoutItem::kFullColour) != 0 ? " C24" : " C8");
            if ((item->flags & LayoutItem::kTransformable) != 0) title.append(kTransformed);
            pf::SetDlgItemTextA(dialog, kMenuTitle, title.getText());
            if (FCLayerSurface* layer = menuLayer(s)) {
                // The lock covers the reading of both surfaces and the rectangle. menuLayer
                // returned a layer, so the viewport is not null.
                FCLock hold(viewport->getViewportLock());
                const UxLayerSurface* source = layer->getSourceCopy();
                // A scaled layer's surface has the scaled size; the kept source copy, if there is
                // one, gives the true one.
                const UxLayerSurface& shown = source != nullptr ? *source : layer->getSurface();
                s.sourceSize = FCRect(0, 0, shown.width(), shown.height());
                s.currentRect = menuLayerRect(*layer);
                // Scaling needs both the source copy to start from and a 32-bit surface.
                s.scalable = source != nullptr && layer->getSurface().getKind() == UxLayerSurface::k32Bit;
            }
            s.landscape = s.sourceSize.getWidth() >= s.sourceSize.getHeight();
        }
        pf::SetDlgItemTextA(dialog, kMenuLinkText, linksText(s, *item).getText());
        pf::CheckDlgButton(dialog, kMenuMark, (item->flags & LayoutItem::kUserMark) != 0 ? pf::BST_CHECKED : 0);
        pf::HWND track = pf::GetDlgItem(dialog, kMenuOpacity);
        if (!s.isLayer) {
            enable(kMenuOpacity, false);
        } else if (FCLayerSurface* layer = menuLayer(s)) {
            pf::SendMessageA(track, pf::TBM_SETRANGE, pf::TRUE, pf::MAKELPARAM(0, kOpaque));
            pf::SendMessageA(track, pf::TBM_SETPAGESIZE, 0, 2);
            // Inverted: a fully opaque layer of level 16 sits at position 0, an invisible one at
            // 16.
            pf::SendMessageA(track, pf::TBM_SETPOS, pf::TRUE, kOpaque - layer->getLevel());
        }
        system.drawLayerPos(dialog, lid);
        enable(kMenuZoom, s.scalable);
        if (s.scalable) setZoomEdit(s, dialog, s.currentRect);
        openAreas(s, dialog);
    }
    // A text that arrived before the opening is dropped, or the first tick of the palette timer
    // would close the dialog.
    if (viewport != nullptr) viewport->clearLocalTextArrived();
    pf::SetTimer(dialog, kPaletteTimer, kPaletteInterval);
    s.dialog->moveToCursor(true, 0, 0);
}

// ---- Placing, nudging, copy and paste ----

void placeBackground(MenuState& s, int id) {
    // The clip is a window on the picture, so aligning moves the clip and not the picture: left
    // means a clip starting at column 0.
    const FCRect picture = pictureRect(s);
    FCRect clip = menuSystem(s).getClipRect();
    const FCRect before = clip;
    const long w = clip.getWidth();
    const long h = clip.getHeight();
    if (id == kMenuAlignLeft) clip.moveTo(0, clip.getTop());
    // A picture 1280 wide under a clip of 800 gives 240; one narrower than the clip would give a
    // negative start and is held at 0.
    if (id == kMenuCentre) clip.moveTo(std::max(0L, (picture.getWidth() - w) / 2), clip.getTop());
    if (id == kMenuAlignRight) clip.moveTo(picture.getWidth() - w, clip.getTop());
    if (id == kMenuAlignTop) clip.moveTo(clip.getLeft(), 0);
    if (id == kMenuAlignBottom) clip.moveTo(clip.getLeft(), picture.getHeight() - h);
    // The comparison saves a redraw of the whole view when the clip is already there.
    if (clip != before) setMenuClip(s, clip);
}

void resetSlide(MenuState& s, LayoutItem& item) {
    // An item whose iconKey is not positive is left alone.
    if (item.iconKey > 0) s.manager->setSlide(LayoutItem::kOnScreen, item, -1, true);
}

// Moves the layer to an edge, to the middle or just off the screen, and sets the slide code to
// match. Aligning to the top or bottom leaves the code alone.
void placeLayer(MenuState& s, LayoutItem& item, int id) {
    FCLayerSurface* layer = menuLayer(s);
    if (layer == nullptr) return;
    const FCRect r = menuLayerRect(*layer);
    const long sw = s.screenRect.getWidth();
    const long sh = s.screenRect.getHeight();
    long x = r.getLeft();
    long y = r.getTop();
    switch (id) {
    case kMenuPushLeft:
        s.manager->setSlide(LayoutItem::kSlidLeft, item, -1, true);
        // The right edge lands on 0, so the layer is just out of sight.
        x = -r.getWidth();
        break;
    case kMenuAlignLeft:
    case kMenuCentre:
    case kMenuAlignRight:
        resetSlide(s, item);
        // For a screen 800 wide and a layer of 200: 0, 400 - 100 = 300, or 600.
        x = id == kMenuAlignLeft ? 0 : id == kMenuCentre ? sw / 2 - r.getWidth() / 2 : sw - r.getWidth();
        break;
    case kMenuPushRight:
        s.manager->setSlide(LayoutItem::kSlidRight, item, -1, true);
        x = sw;
        break;
    case kMenuAlignTop:
        y = 0;
        break;
    case kMenuAlignBottom:
        y = sh - r.getHeight();
        break;
    default:
        // An id outside the cases moves nothing.
        return;
    }
    moveMenuLayer(s, static_cast<int>(x), static_cast<int>(y));
}

void nudgeBackground(MenuState& s, int id) {
    const FCRect picture = pictureRect(s);
    FCRect clip = menuSystem(s).getClipRect();
    const FCRect before = clip;
    // Each direction is tested before the step, so a clip inside the picture cannot be nudged out
    // of it.
    if (id == kMenuNudgeLeft && clip.getLeft() >= 1) clip.offset(-1, 0);
    if (id == kMenuNudgeRight && clip.getRight() < picture.getWidth()) clip.offset(1, 0);
    if (id == kMenuNudgeUp && clip.getTop() >= 1) clip.offset(0, -1);
    if (id == kMenuNudgeDown && clip.getBottom() < picture.getHeight()) clip.offset(0, 1);
    if (clip != before) setMenuClip(s, clip);
}

// Moves the layer by one pixel with no limit, so it may pass off the screen, and changes its slide
// code when it has.
void nudgeLayer(MenuState& s, LayoutItem& item, int id) {
    FCLayerSurface* layer = menuLayer(s);
    if (layer == nullptr) return;
    const FCRect r = menuLayerRect(*layer);
    const long sw = s.screenRect.getWidth();
    const long sh = s.screenRect.getHeight();
    int code = LayoutItem::kOnScreen;
    int dx = 0;
    int dy = 0;
    // The slide code follows the rectangle before the move.
    if (id == kMenuNudgeLeft) {
        dx = -1;
        // A layer 200 wide at -199 has its right edge at 1 and still counts as on the screen,
        // although this step takes it out; the next step finds the edge at 0 and sets the slide.
        code = r.getRight() > 0 ? LayoutItem::kOnScreen : LayoutItem::kSlidLeft;
    } else if (id == kMenuNudgeRight) {
        dx = 1;
        code = r.getLeft() < sw ? LayoutItem::kOnScreen : LayoutItem::kSlidRight;
    } else if (id == kMenuNudgeUp) {
        dy = -1;
        code = r.getBottom() > 0 ? LayoutItem::kOnScreen : LayoutItem::kSlidTop;
    } else {
        dy = 1;
        code = r.getTop() < sh ? LayoutItem::kOnScreen : LayoutItem::kSlidBottom;
    }
    moveMenuLayer(s, static_cast<int>(r.getLeft() + dx), static_cast<int>(r.getTop() + dy));
    if (code == LayoutItem::kOnScreen) {
        // Coming back on the screen is reported just for an item with a positive iconKey; being
        // off it is reported at each step.
        if (item.iconKey >= 1) s.manager->setSlide(code, item, -1, true);
    } else {
        s.manager->setSlide(code, item, -1, true);
    }
}

FCRect presentRect(MenuState& s) {
    if (!s.isLayer) return menuSystem(s).getClipRect();
    FCLayerSurface* layer = menuLayer(s);
    // An empty rectangle when the layer is gone.
    return layer != nullptr ? menuLayerRect(*layer) : FCRect();
}

// The rectangle applied: through the zoom edit when scalable, else at once.
void applyRect(MenuState& s, pf::HWND dialog, const FCRect& rect) {
    // Set before the edit is written, because zoom later takes the corner from it. The other side
    // is worked out again: 400 by 200 applied to a source of 800 by 600 becomes 400 by 300.
    s.currentRect = rect;
    if (s.scalable) {
        setZoomEdit(s, dialog, rect);
        return;
    }
    if (!s.isLayer) {
        setMenuClip(s, rect);
    } else {
        setMenuLayerRect(s, rect);
    }
}

// ---- Zoom and opacity ----

void zoom(MenuState& s, pf::HWND dialog) {
    // Runs when the zoom timer fires. It reads one side from the edit, derives the other, shows
    // the ratio and applies the rectangle if it is in range; otherwise the picture stays as it is.
    if (s.areaDatabase == nullptr) return;
    pf::BOOL read = pf::FALSE;
    int size = static_cast<int>(pf::GetDlgItemInt(dialog, kMenuZoom, &read, pf::TRUE));
    // An empty edit or one that is no number leaves the picture and the ratio as they are.
    if (read == pf::FALSE) return;
    const int reference = referenceSize(s);
    if (reference <= 0) return;
    // Tenths of a percent: 400 of 800 gives 500, shown as 50.0%. The wider type keeps the product
    // from overflowing.
    const int ratio = static_cast<int>(static_cast<long long>(size) * 1000 / reference);
    FCString text;
    text.appendFormat("%d.%d%% %s%d/%d)", ratio / 10, ratio % 10, s.landscape ? kAcross : kDown, size, reference);
    pf::SetDlgItemTextA(dialog, kMenuRatio, text.getText());
    PelorinSystem& system = menuSystem(s);
    FCRect next(s.currentRect);
    if (!s.isLayer) {
        const long sw = s.screenRect.getWidth();
        const long sh = s.screenRect.getHeight();
        if (s.landscape) {
            // The clip fills the screen, so it takes the screen's proportions: 400 on a screen of
            // 800 by 600 is 300 high.
            next.setXYWH(next.getLeft(), next.getTop(), size, size * sh / std::max(sw, 1L));
        } else {
            next.setXYWH(next.getLeft(), next.getTop(), size * sw / std::max(sh, 1L), size);
        }
        const FCRect picture = pictureRect(s);
        next.offsetWithin(0, 0, picture);
        // offsetWithin is given the picture first, so what fails here is a clip that is empty or
        // does not lie within the picture.
        if (!next.isEmpty() && picture.contains(next)) {
            setMenuClip(s, next);
        } else {
            pf::SetDlgItemTextA(dialog, kMenuRatio, kOutOfRange);
        }
    } else {
        const long sw = s.sourceSize.getWidth();
        const long sh = s.sourceSize.getHeight();
        if (s.landscape) {
            // A source without a width gives a height of 0, which the range test below refuses.
            next.setXYWH(next.getLeft(), next.getTop(), size, sw > 0 ? size * sh / sw : 0);
        } else {
            next.setXYWH(next.getLeft(), next.getTop(), sh > 0 ? size * sw / sh : 0, size);
        }
        // Both sides are tested, since the derived one may leave the range first: a source of 1600
        // by 20 set to 800 would be 10 high and is refused. 16 and 7000 themselves are allowed.
        if (next.getWidth() < kLayerLeast || next.getHeight() < kLayerLeast || next.getWidth() > kLayerMost ||
            next.getHeight() > kLayerMost) {
            // The message takes the place of the ratio just written.
            pf::SetDlgItemTextA(dialog, kMenuRatio, kOutOfRange);
        } else {
            setMenuLayerRect(s, next);
        }
    }
    system.drawLayerPos(dialog, s.manager->currentLid());
}

void opacity(MenuState& s, pf::HWND dialog, int code) {
    pf::HWND track = pf::GetDlgItem(dialog, kMenuOpacity);
    int p = static_cast<int>(pf::SendMessageA(track, pf::TBM_GETPOS, 0, 0));
    // Page steps are 2, and an odd position is brought down to an even one: 5 becomes 4. Dragging
    // may still set odd values.
    if ((code == pf::TB_PAGEUP || code == pf::TB_PAGEDOWN) && (p & 1) != 0) {
        p &= ~1;
        pf::SendMessageA(track, pf::TBM_SETPOS, pf::TRUE, p);
    }
    FCLayerViewport* viewport = menuViewport(s);
    if (s.isLayer && viewport != nullptr && menuLayer(s) != nullptr) {
        // Turns the inverted position back into a level, as the opening did the other way.
        viewport->setLayerAlpha(s.manager->currentLid(), kOpaque - p);
        viewport->updateLayer(s.manager->currentLid(), 0);
    }
}

// ---- Areas ----

int selectedRow(MenuState& s) { return s.areaList.getNextSelected(-1); }

// Appends the present rectangle to the list. It reaches the database when the dialog closes, and a
// temporary one is left out then.
void registerArea(MenuState& s, pf::HWND dialog, bool temporary) {
    const FCString text = rectText(presentRect(s));
    if (!temporary) {
        FCString found;
        // Both places are searched: the database for what was saved before, the list for rows
        // added since the opening. Row 0 is passed over, so the opening rectangle can itself be
        // registered.
        if (s.areaDatabase->get(found, text.getText())) {
            menuMessage(dialog, kAlreadyThere);
            return;
        }
        for (int row = 1; row < s.areaList.getItemCount(); ++row) {
            FCString cell;
            if (s.areaList.getCellText(row, 0, cell) && std::strcmp(cell.getText(), text.getText()) == 0) {
                menuMessage(dialog, kAlreadyThere);
                return;
            }
        }
    }
    // The item count is the index just past the last row, so writing to it appends one.
    const int row = s.areaList.getItemCount();
    s.areaList.setCellText(row, 0, text.getText(), temporary ? kTemporaryText : kRegisteredText);
    // The comment of a temporary row is its mark: keepAreas leaves out rows by this text, and
    // editComment refuses to change it.
    s.areaList.setCellText(row, 1, temporary ? kTemporaryRow : "", temporary ? kTemporaryComment : kRegisteredText);
}

// Removes the row from the list alone; the database follows when the list is written back at
// closing.
void deleteArea(MenuState& s, pf::HWND dialog) {
    const int row = selectedRow(s);
    if (row < 0) {
        menuMessage(dialog, kNothingChosen);
        return;
    }
    FCString comment;
    s.areaList.getCellText(row, 1, comment);
    // Row 0 must stay, because the rows to save are counted from row 1.
    if (row == 0 || std::strcmp(comment.getText(), kInitialRow) == 0) {
        menuMessage(dialog, kCannotDelete);
        return;
    }
    if (pf::MessageBoxA(dialog, kDeleteQuestion, kDeleteCaption, pf::MB_YESNO | pf::MB_ICONQUESTION) == pf::IDYES)
        s.areaList.deleteItem(row);
}

void editComment(MenuState& s, pf::HWND dialog) {
    const int row = selectedRow(s);
    if (row < 0) {
        menuMessage(dialog, kNothingChosen);
        return;
    }
    FCString comment;
    s.areaList.getCellText(row, 1, comment);
    // Changing a temporary row's comment would remove its mark, and the row would then be saved.
    if (row == 0 || std::strcmp(comment.getText(), kTemporaryRow) == 0 ||
        std::strcmp(comment.getText(), kInitialRow) == 0) {
        menuMessage(dialog, kCommentLocked);
        return;
    }
    FCDialog memo(kMemoDialog, 0);
    // The memo dialog gets the address of the local text, which doModal keeps alive by not
    // returning before the dialog ends.
    memo.setup(dialog, &PelorinSystem::MemoDlgProc, &comment);
    if (memo.doModal() != pf::IDOK) return;
    s.areaList.changeCellText(row, 1, comment.getText());
    s.areaList.setColumnWidth(1, pf::LVSCW_AUTOSIZE_USEHEADER);
}

void chooseArea(MenuState& s, pf::HWND dialog, int row) {
    FCString cell;
    FCRect rect;
    // A cell that does not read as four numbers changes nothing.
    if (!s.areaList.getCellText(row, 0, cell) || !rectFromText(cell, rect)) return;
    applyRect(s, dialog, rect);
    // For a scalable picture the change comes later with the zoom timer, and zoom writes the
    // position text again then.
    menuSystem(s).drawLayerPos(dialog, s.manager->currentLid());
}

// The database holds the rows from row 1 on, temporary ones left out.
void keepAreas(MenuState& s, bool keep) {
    // No database means no attached list, so there is nothing to write or reset.
    if (s.areaDatabase == nullptr) return;
    // The rows have to be written before reset empties the list.
    s.areaDatabase->fromListView(s.areaList, keep, 1, kTemporaryRow);
    s.areaList.reset();
}

// ---- A picture from the editor's palette ----

void paletteDrop(MenuState& s, pf::HWND dialog, pf::LPARAM id) {
    // Replaces the item's picture by the one named in the clipboard text, keeping its place and
    // other properties. The old item is written to a record, removed, made anew from that record
    // and then given the new picture.
    FCString text;
    {
        // The inner scope ends the clipboard reader before the clipboard is opened again and
        // emptied.
        FCClipboardLocalText clip(dialog, FCLayerViewport::kLocalTextFormat);
        text = clip.getLastRead();
    }
    if (pf::OpenClipboard(dialog) != 0) {
        pf::EmptyClipboard();
        pf::CloseClipboard();
    }
    // Untrusted: bounded, then id, x, y and the path taken whole.
    std::string all(text.getText());
    if (all.size() > kPaletteMostBytes) return;
    std::string fields[4];
    std::size_t from = 0;
    for (int i = 0; i < 4; ++i) {
        // The fourth field takes the rest with its commas: from 7,10,20,a,b.png the path is
        // a,b.png.
        const std::size_t comma = i < 3 ? all.find(',', from) : std::string::npos;
        fields[i] = all.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        if (comma == std::string::npos) {
            // A text with fewer than four fields is ignored.
            if (i < 3) return;
            break;
        }
        from = comma + 1;
    }
    // The number in the text must equal the one that came with the message, so a text belonging to
    // another drop is ignored without a message.
    if (FCString(fields[0].c_str()).toULong() != static_cast<pf::ULONG>(id)) return;
    LayoutItem* item = menuItem(s);
    PelorinSystem& system = menuSystem(s);
    UxImageInfo info;
    const char* path = fields[3].c_str();
    // The form of the path is tested before the file system is asked, and the picture is probed
    // last.
    const bool picture = LayoutItem::isRecordPath(path) && FCFileUty::isFile(path) && info.probe(path, 0) &&
                         info.kind() >= 0 && info.kind() < UxImageInfo::kUnknown;
    // The record to be reused holds the old picture's rectangle, and the zoom is measured against
    // sourceSize, so the new picture must have exactly that size.
    if (item == nullptr || !picture || info.getWidth() != s.sourceSize.getWidth() ||
        info.getHeight() != s.sourceSize.getHeight()) {
        menuMessage(dialog, kOtherSize);
        return;
    }
    FCLayerViewport* viewport = menuViewport(s);
    // Both numbers are copied now, because the item is gone after removeItem.
    const int lid = item->lid;
    const int vlid = item->vlid;
    if (viewport != nullptr) viewport->lockUpdate();
    FCString record;
    // Has to come before the removal: this record is what the new item is built from.
    item->write(system, *s.manager, record);
    s.manager->removeItem(lid, -1);
    LayoutItem* fresh = s.manager->addItem(vlid);
    // The record may begin with a separating comma, which the parser must not see.
    FCString reader(record.getText() + (record.getText()[0] == ',' ? 1 : 0));
    reader.rewind();
    fresh->parse(system, reader);
    // The item keeps its way of naming a picture: by path, or by the number read from the file
    // name.
    if ((fresh->flags & LayoutItem::kSourceFile) != 0) {
        fresh->setImageFile(path);
    } else {
        fresh->setImageId(FCString(FCPathName(path).getFileName()).toInt());
    }
    fresh->showIfUnused(system);
    // A slid item is put back to its slide once it has a layer, and the icons are laid out again.
    const int code = fresh->slideCode();
    if (fresh->lid >= 0 && code >= LayoutItem::kSlidTop && code <= LayoutItem::kSlidLeft) {
        s.manager->setSlide(code, *fresh, -1, false);
        s.manager->layoutIcons(-1);
    }
    // Matches the lock taken before the removal, so the exchange shows as one change.
    if (viewport != nullptr) viewport->unlockUpdate(1);
    system.drawLayerPos(dialog, lid);
}

// ---- Closing ----

void closeMenu(MenuState& s, pf::HWND dialog, int id) {
    if (s.isLayer && menuLayer(s) != nullptr) {
        const int p = static_cast<int>(pf::SendMessageA(pf::GetDlgItem(dialog, kMenuOpacity), pf::TBM_GETPOS, 0, 0));
        // The control's position is applied once more, so the level agrees with what the dialog
        // showed.
        if (FCLayerViewport* viewport = menuViewport(s)) viewport->setLayerAlpha(s.manager->currentLid(), kOpaque - p);
    }
    // The timers stop before the list is reset, so no later tick works on a closed dialog.
    pf::KillTimer(dialog, kPaletteTimer);
    pf::KillTimer(dialog, kZoomTimer);
    keepAreas(s, false);
    // From here on EdRMenuProc returns at once for further messages.
    s.dialog = nullptr;
    pf::EndDialog(dialog, id);
}

void onCommand(MenuState& s, pf::HWND dialog, int id, int code) {
    LayoutItem* item = menuItem(s);
    // Handled before the item is tested, so the dialog can be closed even when its item is gone.
    if (id == pf::IDCANCEL || (id >= kMenuClose && id <= kMenuLinks)) {
        closeMenu(s, dialog, id);
        return;
    }
    if (id == kMenuZoom && code == pf::EN_CHANGE) {
        // Setting a timer that is already running restarts it, so the zoom waits until the typing
        // pauses.
        pf::SetTimer(dialog, kZoomTimer, kZoomDelay);
        return;
    }
    if (item == nullptr) return;
    PelorinSystem& system = menuSystem(s);
    const int lid = s.manager->currentLid();
    if (id >= kMenuPushLeft && id <= kMenuAlignBottom) {
        // The manager's state is remembered before the change; the nudges do the same.
        s.manager->rememberState(false);
        if (!s.isLayer) {
            placeBackground(s, id);
        } else {
            placeLayer(s, *item, id);
        }
        system.drawLayerPos(dialog, lid);
    } else if (id >= kMenuNudgeLeft && id <= kMenuNudgeDown) {
        s.manager->rememberState(false);
        if (!s.isLayer) {
            nudgeBackground(s, id);
        } else {
            nudgeLayer(s, *item, id);
        }
        system.drawLayerPos(dialog, lid);
    } else if (id == kMenuCopy) {
        s.rememberedRect = presentRect(s);
        pf::EnableWindow(pf::GetDlgItem(dialog, kMenuPaste), pf::TRUE);
    } else if (id == kMenuPaste) {
        // Paste exchanges: the rectangle in use is kept and becomes the remembered one, so a
        // second Paste brings it back.
        const FCRect aside = presentRect(s);
        applyRect(s, dialog, s.rememberedRect);
        system.drawLayerPos(dialog, lid);
        s.rememberedRect = aside;
    } else if (s.areaDatabase != nullptr && (id == kMenuRegister || id == kMenuTemporary)) {
        registerArea(s, dialog, id == kMenuTemporary);
    } else if (s.areaDatabase != nullptr && id == kMenuDelete) {
        deleteArea(s, dialog);
    } else if (s.areaDatabase != nullptr && id == kMenuComment) {
        editComment(s, dialog);
    }
}

void onNotify(MenuState& s, pf::HWND dialog, const pf::NMHDR& header, pf::LPARAM lParam) {
    if (header.idFrom != kMenuAreas || s.areaDatabase == nullptr) return;
    if (header.code == pf::NM_DBLCLK) {
        editComment(s, dialog);
    } else if (header.code == pf::LVN_ITEMCHANGED) {
        const auto* change = reinterpret_cast<const pf::NMLISTVIEW*>(lParam);
        // The notice also comes when a row loses the selection or the focus changes; just the step
        // from unselected to selected applies an area.
        if ((change->uNewState & pf::LVIS_SELECTED) != 0 && (change->uOldState & pf::LVIS_SELECTED) == 0)
            chooseArea(s, dialog, change->iItem);
    }
}

}  // namespace

pf::INT_PTR PelorinSystem::EdRMenuProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    // One state serves the dialog procedure, which binds it to the dialog in WM_INITDIALOG. The
    // manager arrives there as the FCDialog's parameter.
    MenuState& s = menuState();
    if (message == pf::WM_INITDIALOG) {
        auto* box = reinterpret_cast<FCDialog*>(lParam);
        box->attach(dialog);
        // Both are set before openMenu, because filling the controls already sends commands back
        // to this procedure.
        s.dialog = box;
        s.manager = static_cast<LayoutItemManager*>(box->getParam());
        if (s.manager == nullptr) {
            pf::EndDialog(dialog, pf::IDCANCEL);
            return 1;
        }
        openMenu(s, dialog);
        return 1;
    }
    // Drops messages that come before the binding, after the closing or for another dialog.
    if (s.manager == nullptr || s.dialog == nullptr || FCDialog::of(dialog) != s.dialog) return 0;
    switch (message) {
    case pf::WM_COMMAND:
        onCommand(s, dialog, pf::LOWORD(wParam), pf::HIWORD(wParam));
        return 1;
    case pf::WM_NOTIFY:
        onNotify(s, dialog, *reinterpret_cast<const pf::NMHDR*>(lParam), lParam);
        return 0;
    case pf::WM_HSCROLL:
    case pf::WM_VSCROLL:
        // Scroll messages carry the control's handle; those of other controls are passed over.
        if (reinterpret_cast<pf::HWND>(lParam) == pf::GetDlgItem(dialog, kMenuOpacity))
            opacity(s, dialog, pf::LOWORD(wParam));
        return 0;
    case pf::WM_TIMER:
        if (wParam == kZoomTimer) {
            // Windows timers repeat, so this one is stopped to zoom once per pause in typing.
            pf::KillTimer(dialog, kZoomTimer);
            zoom(s, dialog);
        } else if (wParam == kPaletteTimer) {
            FCLayerViewport* viewport = menuViewport(s);
            // A text from the palette ends the dialog as cancelled. The level is not applied again
            // as closeMenu does, and the areas are written with keep set.
            if (viewport != nullptr && viewport->isLocalTextArrived()) {
                viewport->clearLocalTextArrived();
                pf::KillTimer(dialog, kPaletteTimer);
                pf::KillTimer(dialog, kZoomTimer);
                keepAreas(s, true);
                s.dialog = nullptr;
                pf::EndDialog(dialog, pf::IDCANCEL);
            }
        }
        return 1;
    case FCLayerViewport::kPictureDropped:
        paletteDrop(s, dialog, lParam);
        // A dialog procedure's return value says just that the message was handled; the answer to
        // the sender has to go through DWLP_MSGRESULT.
        pf::SetWindowLongPtrA(dialog, pf::DWLP_MSGRESULT, kPaletteTaken);
        return 1;
    default:
        return 0;
    }
}

// Writes the position text for a layer or the background. When there is no such layer, or no work
// picture for the background, the old text stays.
void PelorinSystem::drawLayerPos(pf::HWND dialog, int lid) {
    FCRect rect;
    FCRect bounds(0, 0, viewWidth(), viewHeight());
    if (lid == kBackground) {
        if (!isPrepareWork24()) return;
        rect = getClipRect();
        FCLayerViewport* viewport = debugViewport();
        // The clip is measured against the whole picture, while a layer is measured against the
        // view.
        if (FCVSurface24* base = viewport != nullptr ? viewport->getBasePicture() : nullptr)
            bounds = FCRect(0, 0, base->getWidth(), base->getHeight());
    } else {
        FCLayerViewport* viewport = debugViewport();
        if (viewport == nullptr || !scobjLayerViewport::isLayerIndex(lid) || !viewport->isLayerInUse(lid)) return;
        viewport->getLayer(lid)->getRects(nullptr, &rect);
    }
    setDialogItemText(dialog, kMenuText, layerPosText(rect, bounds).getText(), true);
}

// Builds left, top and size as one line and marks the values that touch or pass the bounds. The
// bounds are taken to start at (0, 0), as their width and height serve as the right and bottom
// edges.
FCString layerPosText(const FCRect& rect, const FCRect& bounds) {
    // A negative value gets the tag for beyond, 0 the one for the edge; a positive one stays plain
    // and needs no end tag.
    const auto origin = [](FCString& text, long v) {
        if (v < 0) text.append(kTagBeyond);
        if (v == 0) text.append(kTagAtEdge);
        text.appendFormat("%ld", v);
        if (v <= 0) text.append(kTagEnd);
    };
    // The size is printed but its far edge decides the tag: a width of 300 ending at 800 in bounds
    // of 800 is marked as at the edge, ending at 801 as beyond.
    const auto extent = [](FCString& text, long v, long end, long edge) {
        if (end > edge) text.append(kTagBeyond);
        if (end == edge) text.append(kTagAtEdge);
        text.appendFormat("%ld", v);
        if (end >= edge) text.append(kTagEnd);
    };
    FCString text(" ");
    origin(text, rect.getLeft());
    text.append(",");
    origin(text, rect.getTop());
    text.append(" (");
    extent(text, rect.getWidth(), rect.getRight(), bounds.getWidth());
    text.append("x");
    extent(text, rect.getHeight(), rect.getBottom(), bounds.getHeight());
    text.append(")");
    return text;
}

