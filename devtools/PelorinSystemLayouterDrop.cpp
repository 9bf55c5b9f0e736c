// The layouter's insertion screen: a dropped picture (or a chosen colour)
// as a thumbnail that the designer drags onto a row of the layout's layers
// (to replace it), between two rows (to insert a layer there) or to the
// end (to choose a free layer), with the thumbnails, frames and labels it
// draws.
#include <algorithm>
#include <array>

#include "adv/UxAdvSystem.h"
#include "devtools/LayoutItem.h"
#include "devtools/LayoutItemManager.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/Diagnostic.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCLock.h"
#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "host/scobjLayerViewport.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxImageInfo.h"
#include "surface/UxLayerSurface.h"
#include "system/PelorinSystem.h"
#include "viewport/FCHitret.h"
#include "viewport/FCLVMouseInput.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCPrintArea.h"

namespace {

// The insertion screen's layers.
constexpr int kDropCover = 215;
constexpr int kDropList = 216;
constexpr int kDropScreen = 217;
constexpr int kDropFrame = 218;
constexpr int kDropText = 219;
constexpr int kDropNew = 220;
// A row is 100 pixels of the list, its thumbnail the first 90; the list
// stands 50 pixels down, the screen's and the new picture's thumbnails 150.
constexpr int kDropRowHeight = 100;
constexpr int kDropRowShown = 90;
constexpr int kDropListTop = 50;
constexpr int kDropSideTop = 150;
constexpr int kDropScreenHeight = 90;
constexpr int kDropNewHeight = 45;
constexpr int kDropNewGap = 16;
constexpr int kDropBarWidth = 4;
constexpr int kDropBarHeight = 10;
constexpr pf::COLORREF kDropWhite = 0xFFFFFF;
constexpr pf::COLORREF kDropScreenFrame = 0xD0D0D0;
constexpr pf::DWORD kDropFadeTime = 300;
constexpr pf::DWORD kDropClearTime = 200;
constexpr pf::DWORD kDropScroll = 200;
constexpr int kDropFadeSlot = 8;
// The level the screen's layers are faded in to; fading to 0 takes them away.
constexpr int kDropOpaque = 16;
constexpr int kDropCoverLevel = 12;
constexpr int kDropWaitFlags = 13;
// The lid bands whose layers are rows, in this order.
constexpr int kDropBands[][2] = {{4, 23}, {92, 103}, {104, 123}};
// The print areas: print position, layout flags, line pitch and
// background, font and colours.
constexpr int kDropPrintInset = 4;
// Each text starts at its area's corner.
constexpr pf::DWORD kDropAreaFlags = 0x1100 | FCPrintArea::kAutoHome;
constexpr pf::DWORD kDropLabelFlag = FCPrintArea::kCentreLines;
constexpr int kDropTextPitch = 16;
constexpr int kDropListPitch = 14;
constexpr int kDropFontSize = 12;
constexpr int kDropFontWeight = 400;
constexpr int kDropFontCharset = 128;
// "ＭＳ ゴシック"
constexpr char kDropFontFace[] = "\x82l\x82r \x83S\x83V\x83" "b\x83N";
constexpr pf::COLORREF kDropListText = 0xE0E0E0;
// The messages' places: the first beside the new picture, 300 x 300.
constexpr int kDropMessageY = 199;
constexpr int kDropMessageSide = 300;
constexpr int kDropWarningX = 16;
constexpr int kDropWarningHeight = 200;
// "イベント画面", "[レイヤー終端]\n \nドロップすると\n任意位置への挿入"
constexpr char kDropBackgroundLabel[] = "\x83" "C\x83x\x83\x93\x83g\x89\xE6\x96\xCA";
constexpr char kDropEndLabel[] =
    "[\x83\x8C\x83" "C\x83\x84\x81[\x8FI\x92[]\n \n\x83h\x83\x8D\x83" "b\x83v\x82\xB7\x82\xE9\x82\xC6\n"
    "\x94" "C\x88\xD3\x88\xCA\x92u\x82\xD6\x82\xCC\x91}\x93\xFC";
constexpr int kDropBackgroundLabelY = 38;
constexpr int kDropEndLabelY = 16;
// The position frame's palette: transparent, the frame, black.
constexpr int kDropFrameTransparent = 0;
constexpr int kDropFrameInk = 1;

int noHitWait(FCHitretDataContainer&) { return 0; }

// Gives null for a missing viewport, an index out of range or a layer not in use, so that callers
// test a single pointer. The index is checked before it is used to ask the viewport. Layers come
// and go here, so look the pointer up again after a release rather than keeping it.
FCLayerSurface* dropLayer(FCLayerViewport* viewport, int lid) {
    if (viewport == nullptr || !scobjLayerViewport::isLayerIndex(lid) || !viewport->isLayerInUse(lid)) return nullptr;
    return viewport->getLayer(lid);
}

// The second rectangle of getRects is the layer's current place on the screen. It follows a
// scrolled list or a dragged thumbnail, which is why the hit tests read it afresh each time.
FCRect dropScreenRect(FCLayerSurface& layer) {
    FCRect screen;
    layer.getRects(nullptr, &screen);
    return screen;
}

// A 1-pixel outline of the rectangle in the colour.
void dropOutline(UxLayerSurface& surface, const FCRect& rect, pf::COLORREF colour) {
    if (rect.isEmpty()) return;
    const pf::LONG l = rect.getLeft();
    const pf::LONG t = rect.getTop();
    const pf::LONG r = rect.getRight();
    const pf::LONG b = rect.getBottom();
    // Right and bottom are exclusive, so those two sides start at r - 1 and b - 1 and the outline
    // stays inside the rectangle.
    const FCRect sides[] = {{l, t, r, t + 1}, {l, b - 1, r, b}, {l, t, l + 1, b}, {r - 1, t, r, b}};
    for (const FCRect& side : sides) surface.fill(colour, &side, nullptr);
}

// The source fitted with its aspect into the destination less 1 pixel on
// each side, centred there.
FCRect dropFitted(const FCRect& source, const FCRect& dest) {
    // The margin leaves room for the outline that the thumbnail functions draw along the
    // destination's edge: a 120 x 90 destination leaves 118 x 88 for the picture.
    FCRect inner(dest.getLeft() + 1, dest.getTop() + 1, dest.getRight() - 1, dest.getBottom() - 1);
    // An empty result tells the caller to copy nothing. A destination of 2 pixels or less on a
    // side ends here.
    if (inner.isEmpty() || source.isEmpty()) return FCRect();
    FCRect fitted(0, 0, source.getWidth(), source.getHeight());
    fitted.fitInto(inner.getWidth(), inner.getHeight());
    fitted.offset(inner.getLeft(), inner.getTop());
    return fitted;
}

void dropSetUpArea(FCPrintArea& area, const FCRect& rect, int pitch, pf::COLORREF colour) {
    area.setArea(rect);
    area.setLayoutFlags(kDropAreaFlags);
    area.setLinePitch(pitch);
    area.setBackgroundIndex(0);
    area.setFont(kDropFontSize, kDropFontWeight, -1, 0, kDropFontCharset, kDropFontFace);
    area.setTextColor(0, colour);
    area.getHitret().setCallback(&noHitWait);
    area.home();
}

// One insertion screen: its rows, sizes, print areas and layers, all
// released on every way out.
class DropScreen {
public:
    // Collects the rows but makes no layer; open() does that. Row 0 is the background, then come
    // the layers of the bands.
    DropScreen(PelorinSystem& system, LayoutItemManager& manager, FCLayerViewport& viewport)
        : system_(system), manager_(manager), viewport_(viewport) {
        width_ = viewport.getClientWidth();
        height_ = viewport.getClientHeight();
        // Thumbnails keep the client area's aspect. For an 800 x 600 client a list row is 800 * 90
        // / 600 = 120 wide and the new picture 800 * 45 / 600 = 60. A client height of 0 gives
        // width 0 instead of a division by zero.
        listWidth_ = height_ > 0 ? width_ * kDropRowShown / height_ : 0;
        smallWidth_ = height_ > 0 ? width_ * kDropNewHeight / height_ : 0;
        rows_.fill(UxPairInt(-2, -2));
        rows_[0] = UxPairInt(-1, -1);
        count_ = 1;
        // The bands are the outer loop, so the rows follow the band order however the manager's
        // items are sorted. Stopping at kLdfRows - 1 keeps the last entry at -2, so rows_[count_],
        // which drawRows() reads for the end row, is in range and unfilled.
        for (const auto& band : kDropBands)
            for (const auto& [vlid, item] : manager.items())
                if (item->lid >= band[0] && item->lid <= band[1] && count_ < PelorinSystem::kLdfRows - 1)
                    rows_[count_++] = UxPairInt(vlid, item->lid);
    }
    ~DropScreen() { close(); }
    // A copy would release the same layers a second time.
    DropScreen(const DropScreen&) = delete;
    DropScreen& operator=(const DropScreen&) = delete;

    void open(const char* path, pf::ULONG colour);
    bool run(const char* path, pf::ULONG colour, int kind);
    const UxPairInt* rows() const { return rows_.data(); }
    int count() const { return count_; }

private:
    void makeTextLayer();
    void drawNewPicture(const char* path, pf::ULONG colour);
    void drawRows();
    void close();
    void scroll(int dy);

    PelorinSystem& system_;
    LayoutItemManager& manager_;
    FCLayerViewport& viewport_;
    // Pairs of vlid and lid, filled without holes from index 0. -1 stands for the background and
    // -2 for an unfilled entry, which the hit test takes as the end of the list.
    std::array<UxPairInt, PelorinSystem::kLdfRows> rows_;
    int count_ = 0;
    int width_ = 0;
    int height_ = 0;
    int listWidth_ = 0;
    int smallWidth_ = 0;
    // Set by open(); the new picture and the first message are placed from it, so it must be known
    // before they are drawn.
    int listX_ = 0;
    FCPrintArea editor_;
    // Bound to a temporary surface by ldfPrintList() for each label, while editor_ stays bound to
    // the text layer until close().
    FCPrintArea list_;
    bool opened_ = false;
    // True while the text layer holds a message, so that ldfClear() and its fade run just when
    // there is something to remove.
    bool messageShown_ = false;
};

// A palette layer over the whole client area that carries the messages. It lies filled with its
// transparent index 0, so the screen beneath shows wherever no text is printed.
void DropScreen::makeTextLayer() {
    viewport_.createLayer(kDropText, width_, height_, 0, 0, width_, height_, 0, 0, width_, height_, 0, 0, 0,
                          kDropOpaque, -1, 0);
    FCLayerSurface* text = dropLayer(&viewport_, kDropText);
    if (text == nullptr) return;
    UxLayerSurface& surface = text->getSurface();
    surface.setPaletteColor(0, 255, 0, 255);
    surface.setPaletteColor(1, 0, 0, 0);
    surface.setPaletteColor(2, 255, 255, 255);
    surface.setPaletteColor(3, 32, 32, 32);
    surface.setPaletteColor(4, 128, 255, 128);
    surface.fill(0, nullptr, nullptr);
    // From here on the area draws on this layer, so close() has to unbind it before the layer is
    // released.
    editor_.setLayer(text, false);
    dropSetUpArea(editor_, FCRect(0, 0, width_, height_), kDropTextPitch, kDropWhite);
    editor_.setPosition(FCPoint(kDropPrintInset, kDropPrintInset));
}

// Makes the thumbnail that the designer drags, to the right of the list. It comes from the colour
// when path is null, else from the file. A file that gives no picture still gets a framed empty
// thumbnail, so there is something to drag.
void DropScreen::drawNewPicture(const char* path, pf::ULONG colour) {
    // With an 800 x 600 client the list is 120 wide at x 340, so the new picture stands at 340 +
    // 120 + 16 = 476.
    const int x = listX_ + listWidth_ + kDropNewGap;
    system_.billboard(kDropNew, 0, 0, x, kDropSideTop, smallWidth_, kDropNewHeight, 0, UxAdvSystem::kBillboardAtOnce,
                      0, -2, UxAdvSystem::kBillboardFullColour, 0, nullptr);
    FCVSurface24 picture(smallWidth_, kDropNewHeight);
    bool shown = path == nullptr;
    if (path == nullptr) {
        // 0x00RRGGBB as the surface's 0x00BBGGRR.
        picture.fill(((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF));
    } else if (UxImageInfo info; FCFileUty::isFile(path) && info.probe(path, 0)) {
        const int kind = info.kind();
        if (kind == UxImageInfo::kMpeg) {
            shown = system_.movie2surface(picture, path);
        } else if (kind != UxImageInfo::kPlugIn && kind != UxImageInfo::kUnknown && kind != UxImageInfo::kDelta &&
                   kind != UxImageInfo::kFolder) {
            picture.load(path, 0, 0);
            // The load is judged by the size it leaves in the surface, not by a return value.
            shown = picture.getWidth() > 0 && picture.getHeight() > 0;
        }
    }
    if (shown) {
        system_.ldfCreateThumbnail(kDropNew, picture, nullptr, nullptr, kDropWhite);
    } else if (FCLayerSurface* layer = dropLayer(&viewport_, kDropNew)) {
        dropOutline(layer->getSurface(), FCRect(0, 0, smallWidth_, kDropNewHeight), kDropWhite);
    }
}

void DropScreen::drawRows() {
    FCLayerSurface* list = dropLayer(&viewport_, kDropList);
    if (list == nullptr) return;
    UxLayerSurface& surface = list->getSurface();
    // Runs one past the last filled row: row count_ is the end row, which gets a frame and a label
    // but no thumbnail.
    for (int row = 0; row <= count_; ++row) {
        const FCRect rect(0, kDropRowHeight * row, listWidth_, kDropRowHeight * row + kDropRowShown);
        // Sets the alpha of the row's 90 pixels; the 10-pixel gap below is left out, so a bar
        // drawn there has to set its own.
        surface.fillAlpha(255, &rect);
        const int lid = rows_[row].getSecond();
        if (row == count_) {
            dropOutline(surface, rect, kDropWhite);
        } else if (lid == -1 && viewport_.getBasePicture() != nullptr) {
            // The background is not a layer, so its thumbnail comes from the base picture through
            // the surface overload.
            system_.ldfCreateThumbnail(kDropList, *viewport_.getBasePicture(), &rect, nullptr, kDropWhite);
        } else {
            system_.ldfCreateThumbnail(kDropList, lid, &rect, nullptr, kDropWhite);
        }
        // A white bar in the gap above a row where no layer fits between it
        // and the row before.
        if (row >= 1 && system_.ldfInsertVlid(&manager_, rows_[row - 1].getSecond(), row == count_ ? -2 : lid) < 0) {
            // The bar fills the height of the gap, centred in the list: with a list 120 wide, the
            // one above row 1 covers x 58 to 62 and y 90 to 100.
            const FCRect bar(listWidth_ / 2 - kDropBarWidth / 2, kDropRowHeight * row - kDropBarHeight,
                             listWidth_ / 2 - kDropBarWidth / 2 + kDropBarWidth, kDropRowHeight * row);
            surface.fill(kDropWhite, &bar, nullptr);
            surface.fillAlpha(255, &bar);
        }
    }
    list_.setLayoutFlag(kDropLabelFlag, true);
    // The labels come after the thumbnails, which would otherwise be drawn over them. The first
    // goes on row 0, the second on the end row.
    system_.ldfPrintList(&list_, kDropBackgroundLabel, 0, 0, kDropBackgroundLabelY, kDropWhite);
    system_.ldfPrintList(&list_, kDropEndLabel, count_, 0, kDropEndLabelY, kDropWhite);
}

// Builds the screen in the order its parts depend on: the cover, the text layer, the list's place,
// the thumbnails placed beside the list, then the rows. The list and the two side thumbnails are
// made at level 0 and faded in at the end, once they are drawn.
void DropScreen::open(const char* path, pf::ULONG colour) {
    // Set before the first layer is made, so that close() also clears up when something below
    // throws halfway.
    opened_ = true;
    system_.billboard(kDropCover, 0, 0, 0, 0, width_, height_, kDropFadeTime, UxAdvSystem::kBillboardFadeIn,
                      kDropCoverLevel, -2, 0, 0, nullptr);
    makeTextLayer();
    dropSetUpArea(list_, FCRect(0, 0, listWidth_, kDropRowHeight), kDropListPitch, kDropListText);
    // One row more than count_ for the end row: three filled rows make a list 400 pixels high.
    const int listHeight = (count_ + 1) * kDropRowHeight;
    listX_ = (width_ - listWidth_) / 2;
    system_.billboard(kDropList, 0, 0, listX_, kDropListTop, listWidth_, listHeight, 0, 1, 0, -2, 0x20000202, 0,
                      nullptr);
    if (FCLayerSurface* list = dropLayer(&viewport_, kDropList)) {
        FCLock hold(viewport_.getViewportLock());
        list->getSurface().createAlpha(-2, true, 0);
    }
    // Centres the screen's thumbnail in the space left of the list: (340 - 120) / 2 = 110 for an
    // 800 x 600 client.
    const int screenX = (listX_ - listWidth_) / 2;
    system_.billboard(kDropScreen, 0, 0, screenX, kDropSideTop, listWidth_, kDropScreenHeight, 0, 1, 0, -2,
                      UxAdvSystem::kBillboardFullColour, 0, nullptr);
    {
        // The snapshot is taken from below the cover and with the base picture, so the thumbnail
        // shows the scene without the insertion screen's own layers. The full-size surface lives
        // just for this block, and the lock just for the snapshot, since ldfCreateThumbnail()
        // takes the lock itself.
        FCVSurface24 composed(width_, height_);
        {
            FCLock hold(viewport_.getViewportLock());
            viewport_.snapshot(composed, kDropCover, FCLayerViewport::kSnapshotBelow | FCLayerViewport::kSnapshotBase);
        }
        system_.ldfCreateThumbnail(kDropScreen, composed, nullptr, nullptr, kDropScreenFrame);
    }
    drawNewPicture(path, colour);
    // Message 1 stands at the new picture's x, 4 pixels below it: the picture ends at 150 + 45 =
    // 195 and the message starts at 199.
    system_.ldfPrint(&editor_, 1, listX_ + listWidth_ + kDropNewGap, kDropMessageY, kDropMessageSide,
                     kDropMessageSide);
    messageShown_ = true;
    drawRows();
    // The call takes four pairs of layer and target level; -1 marks a pair as not used.
    system_.asyncSubsystem().tmFadeEngine(kDropFadeSlot, kDropFadeTime, kDropList, kDropOpaque, kDropScreen,
                                          kDropOpaque, kDropNew, kDropOpaque, -1, 0);
}

// Moves the list by dy; a positive dy moves it down and brings back earlier rows. The limits are
// checked before the move, not after it, so the last step may pass the edge: from a top of -50, a
// step of 100 ends at 50, where the list began. A list that ends within the client area does not
// scroll up.
void DropScreen::scroll(int dy) {
    FCLayerSurface* list = dropLayer(&viewport_, kDropList);
    if (list == nullptr) return;
    const FCRect rect = dropScreenRect(*list);
    if (dy > 0 && rect.getTop() >= 0) return;
    if (dy < 0 && rect.getBottom() <= height_) return;
    viewport_.moveLayerTimed(kDropList, rect.getLeft(), rect.getTop() + dy, kDropScroll);
}

// Waits for input until the picture is placed or the designer gives up. The first click picks up
// the new picture and the next one drops it; hovering, keys and the wheel are handled in either
// state. Returns false for a right click or Escape, and true after a placement or when a quit
// breaks the wait.
bool DropScreen::run(const char* path, pf::ULONG colour, int kind) {
    bool result = true;
    int hoverRow = -1;
    bool dragging = false;
    bool done = false;
    while (!done) {
        int code = 0;
        try {
            code = viewport_.waitInput(-1, kDropWaitFlags, 0, 0, nullptr, nullptr);
        } catch (const Diagnostic&) {
            // A quit while the screen waits ends it; the caller's own wait
            // sees the quit again.
            break;
        }
        {
            if (code == FCLayerViewport::kResultRightClick) {
                result = false;
                break;
            }
            const int kindBits = code & 0xF0000;
            // The sign is tested as well, because a negative code has its high bits set and could
            // pass for a kind: -1 & 0xF0000 is 0xF0000.
            if (kindBits == FCLayerViewport::kResultHover && code >= 0) {
                const FCPoint& point = viewport_.getPointerPoint();
                const int row = system_.ldfPosition2index(point.x, point.y);
                const int lid = PelorinSystem::ldfIndex2lid(row, rows_.data());
                // The end row and places outside the list have no layer to show, so they take the
                // other branch and remove the frame.
                if (row >= 0 && lid >= -1) {
                    // Hover comes repeatedly within one row; the frame layer is remade just when
                    // the row changes.
                    if (row != hoverRow) {
                        system_.ldfSetPosition(lid);
                        hoverRow = row;
                    }
                } else {
                    if (hoverRow >= 0) system_.ldfClearPosition(0);
                    hoverRow = -1;
                }
                continue;
            }
            if (kindBits == FCLayerViewport::kResultKey) {
                const int key = code & 0xFF;
                // Virtual-key codes: 27 is Escape, 33 Page Up and 34 Page Down.
                if (key == 27) {
                    result = false;
                    break;
                }
                if (key == 33) scroll(kDropRowHeight);
                if (key == 34) scroll(-kDropRowHeight);
                continue;
            }
            if (code == FCLayerViewport::kResultWheelTowards || code == FCLayerViewport::kResultWheelAway) {
                scroll(code == FCLayerViewport::kResultWheelTowards ? kDropRowHeight : -kDropRowHeight);
                continue;
            }
            // A click is its press; the release the wait reports after it
            // is passed over.
            if (code < 0 || kindBits != 0 || viewport_.lastInput().kind == FCLVMouseInput::kLeftUp) continue;
            if (!dragging) {
                // Bits 8 to 15 of a click's code hold the layer that was hit: 0xDC00 gives 220,
                // the new picture. Until it is picked up, clicks elsewhere do nothing.
                if ((code >> 8 & 0xFF) != kDropNew) continue;
                system_.asyncSubsystem().setCursorMoveLayer(kDropNew, 0, nullptr);
                dragging = true;
                if (messageShown_) system_.ldfClear();
                messageShown_ = false;
                continue;
            }
            // The thumbnail is let go before its rectangle is read, so the place measured is the
            // place of the drop.
            system_.asyncSubsystem().clearCursorMoveLayer();
            FCLayerSurface* thumbnail = dropLayer(&viewport_, kDropNew);
            int upper = -2;
            int lower = -2;
            const int where =
                thumbnail != nullptr ? system_.ldfGetIndexes(dropScreenRect(*thumbnail), upper, lower, rows_.data()) : 0;
            // If the drop places nothing, the loop goes on and the thumbnail has to be clicked
            // again to pick it up.
            dragging = false;
            if (where == 0) {
                if (messageShown_) system_.ldfClear();
                messageShown_ = false;
            } else if (where == 1) {
                // Dropped on one row: the picture goes to that row's own vlid.
                system_.ldfSetLayer(&manager_, PelorinSystem::ldfIndex2vlid(upper, rows_.data()), path, colour, kind);
                done = true;
            } else if (where == 2) {
                // Dropped across two rows: the picture goes between their vlids. A result of 1
                // ends the screen. -1 prints message 2 and, like other results, leaves the screen
                // open for another drop.
                const int placed = system_.ldfSetLayer(&manager_, PelorinSystem::ldfIndex2vlid(upper, rows_.data()),
                                                       PelorinSystem::ldfIndex2vlid(lower, rows_.data()), path,
                                                       colour, kind);
                if (placed == -1) {
                    system_.ldfPrint(&editor_, 2, kDropWarningX, height_ / 2, kDropMessageSide, kDropWarningHeight);
                    messageShown_ = true;
                }
                done = placed == 1;
            } else {
                // Dropped on the end row or the screen's thumbnail: the layer is asked for. -1,
                // the background, is a valid answer; a lower value places nothing and the screen
                // stays open.
                const int vlid = system_.ldfGetLayerId(&manager_);
                if (vlid >= -1) {
                    system_.ldfSetLayer(&manager_, vlid, path, colour, kind);
                    done = true;
                }
            }
        }
    }
    return result;
}

// Undoes open(): fades the layers out, unbinds the print areas, then releases the layers. It runs
// from the destructor, so it also serves a throw out of open() or run().
void DropScreen::close() {
    if (!opened_) return;
    // Cleared first, so that a second call does nothing.
    opened_ = false;
    try {
        viewport_.flushInput();
        system_.asyncSubsystem().clearCursorMoveLayer();
        system_.asyncSubsystem().tmFadeEngine(kDropFadeSlot, kDropFadeTime, kDropCover, 0, kDropList, 0, kDropScreen,
                                              0, kDropNew, 0);
        // A second call, because one takes four layers at most. The position frame exists just
        // while a row is hovered, so -1 stands in when it is absent.
        system_.asyncSubsystem().tmFadeEngine(kDropFadeSlot, kDropFadeTime, kDropText, 0,
                                              viewport_.isLayerInUse(kDropFrame) ? kDropFrame : -1, 0, -1, 0, -1, 0);
    } catch (...) {
        // A quit ends the fades; the layers go all the same (this runs
        // while the screen's owner unwinds, too).
    }
    // The print areas let go of their surfaces first; editor_ still points at the text layer that
    // is released below.
    editor_.unbind();
    list_.unbind();
    scobjLayerViewport* view = system_.view();
    if (view == nullptr) return;
    // Layers that were never made, or are gone already, are skipped, so a half-built screen can be
    // closed too.
    for (int lid : {kDropCover, kDropList, kDropScreen, kDropFrame, kDropText, kDropNew})
        if (viewport_.isLayerInUse(lid)) view->releaseLayer(lid, false);
}

}  // namespace

// ---- Where the dragged thumbnail lies ----

int PelorinSystem::ldfPosition2index(int x, int y) {
    FCLayerSurface* list = dropLayer(debugViewport(), kDropList);
    if (list == nullptr) return -2;
    const FCRect rect = dropScreenRect(*list);
    if (!rect.containsPoint(x, y)) return -2;
    // Counted from the list's current top, so it stays right after scrolling. With the top at 50,
    // y 275 gives 225 / 100 = row 2. The gap below a thumbnail belongs to the row above it, and
    // the end row's index is returned like any other.
    return (y - rect.getTop()) / kDropRowHeight;
}

// Tells where the dragged rectangle was dropped: 1 on the row in upper, 2 between upper and lower,
// 3 on the end row or the screen's thumbnail, 0 elsewhere. With the list's top at 50, a thumbnail
// from y 260 to 305 has both edges in row 2 and gives 1; from 330 to 375 it reaches from row 2
// into row 3 and gives 2.
int PelorinSystem::ldfGetIndexes(const FCRect& dragged, int& upper, int& lower, const UxPairInt* rows) {
    upper = -2;
    lower = -2;
    FCLayerViewport* viewport = debugViewport();
    FCLayerSurface* list = dropLayer(viewport, kDropList);
    if (list != nullptr && rows != nullptr && dragged.intersects(dropScreenRect(*list))) {
        const int listTop = dropScreenRect(*list).getTop();
        // Truncated toward zero: a top up to 99 pixels above the list is
        // still row 0.
        const int top = (dragged.getTop() - listTop) / kDropRowHeight;
        // The bottom edge is exclusive, hence the - 1: with the list's top at 50, a bottom of 350
        // still counts as row 2, not row 3.
        const int bottom = (dragged.getBottom() - listTop - 1) / kDropRowHeight;
        // The range is checked before the array is read, as the edges may lie beyond the list's
        // last entry.
        const auto filled = [&](int row) { return row >= 0 && row < kLdfRows && rows[row].getFirst() != -2; };
        if (!filled(top)) {
            if (!filled(bottom)) return 3;
            upper = bottom;
            return 1;
        }
        if (top == bottom) {
            upper = top;
            return 1;
        }
        upper = top;
        // -2 says that the lower edge lies on the end row, so the new layer follows the last
        // filled one.
        lower = filled(bottom) ? bottom : -2;
        return 2;
    }
    FCLayerSurface* screen = dropLayer(viewport, kDropScreen);
    if (screen != nullptr && dragged.intersects(dropScreenRect(*screen))) return 3;
    return 0;
}

// ---- The position frame, the message layer and thumbnails ----

void PelorinSystem::ldfSetPosition(int lid) {
    FCLayerViewport* viewport = debugViewport();
    FCLayerSurface* screen = dropLayer(viewport, kDropScreen);
    if (screen == nullptr) return;
    FCRect layerRect;
    if (lid == -1) {
        // The background fills the screen.
        layerRect = FCRect(0, 0, viewport->getClientWidth(), viewport->getClientHeight());
    } else if (FCLayerSurface* layer = dropLayer(viewport, lid)) {
        layerRect = dropScreenRect(*layer);
    }
    // The old frame goes before the checks below, so a layer that is not in use or has no size
    // leaves no frame from the row before.
    ldfClearPosition(0);
    const int w = viewport->getClientWidth();
    const int h = viewport->getClientHeight();
    if (w <= 0 || h <= 0 || layerRect.isEmpty()) return;
    const FCRect area = dropScreenRect(*screen);
    // For an 800 x 600 client and a 120 x 90 thumbnail, a 400 x 300 layer at 200, 150 gets a 60 x
    // 45 frame at 30, 22 from the thumbnail's corner. Multiplying before dividing keeps the
    // fraction until the end.
    const int x = static_cast<int>(area.getLeft() + area.getWidth() * layerRect.getLeft() / w);
    const int y = static_cast<int>(area.getTop() + area.getHeight() * layerRect.getTop() / h);
    const int fw = static_cast<int>(area.getWidth() * layerRect.getWidth() / w);
    const int fh = static_cast<int>(area.getHeight() * layerRect.getHeight() / h);
    // A very small layer scales to nothing, such as one 6 pixels wide: 120 * 6 / 800 = 0. No layer
    // is made for it.
    if (fw == 0 || fh == 0) return;
    viewport->createLayer(kDropFrame, fw, fh, x, y, fw, fh, x, y, fw, fh, 0, 0, kDropFrameTransparent, kDropOpaque, -1,
                          0);
    FCLayerSurface* frame = dropLayer(viewport, kDropFrame);
    if (frame == nullptr) return;
    FCLock hold(viewport->getViewportLock());
    UxLayerSurface& surface = frame->getSurface();
    surface.setPaletteColor(0, 255, 0, 255);
    surface.setPaletteColor(1, 128, 240, 128);
    surface.setPaletteColor(2, 0, 0, 0);
    surface.fill(kDropFrameTransparent, nullptr, nullptr);
    dropOutline(surface, FCRect(0, 0, fw, fh), kDropFrameInk);
    viewport->updateLayer(kDropFrame, 0);
}

// Removes the position frame if there is one. A fade of 0 releases it at once; otherwise it fades
// out for that time first.
void PelorinSystem::ldfClearPosition(pf::ULONG fade) {
    FCLayerViewport* viewport = debugViewport();
    if (dropLayer(viewport, kDropFrame) == nullptr) return;
    if (fade > 0) asyncSubsystem().tmFadeEngine(kDropFadeSlot, fade, kDropFrame, 0, -1, 0, -1, 0, -1, 0);
    if (scobjLayerViewport* v = view()) v->releaseLayer(kDropFrame, true);
}

// Empties the text layer but keeps it for the next message. The result is 0 in every case.
int PelorinSystem::ldfClear() {
    FCLayerViewport* viewport = debugViewport();
    if (dropLayer(viewport, kDropText) == nullptr) return 0;
    asyncSubsystem().tmFadeEngine(kDropFadeSlot, kDropClearTime, kDropText, 0, -1, 0, -1, 0, -1, 0);
    FCLock hold(viewport->getViewportLock());
    // Looked up again, since the fade has run in between.
    if (FCLayerSurface* text = dropLayer(viewport, kDropText)) {
        text->getSurface().fill(0, nullptr, nullptr);
        // The fade left the layer at level 0. It is raised again after the wipe, so the old text
        // does not flash up and the next message is visible.
        viewport->setLayerAlpha(kDropText, kDropOpaque);
        viewport->updateLayer(kDropText, 0);
    }
    return 0;
}

// Draws layer lid, fitted and framed, into a 32-bit target layer; other targets are left alone. A
// null dest means the whole target, a null source the whole picture. A lid of -3 draws the frame
// alone, while other negative lids and layers not in use draw nothing.
void PelorinSystem::ldfCreateThumbnail(int layer, int lid, const FCRect* dest, const FCRect* source,
                                       pf::COLORREF frame) {
    FCLayerViewport* viewport = debugViewport();
    FCLayerSurface* target = dropLayer(viewport, layer);
    if (target == nullptr || target->getSurface().getKind() != UxLayerSurface::k32Bit) return;
    FCLock hold(viewport->getViewportLock());
    UxLayerSurface& surface = target->getSurface();
    const FCRect whole(0, 0, surface.width(), surface.height());
    const FCRect to = dest != nullptr ? *dest : whole;
    if (lid >= 0) {
        FCLayerSurface* from = dropLayer(viewport, lid);
        if (from == nullptr) return;
        UxLayerSurface& picture = from->getSurface();
        const FCRect part = source != nullptr ? *source : FCRect(0, 0, picture.width(), picture.height());
        const FCRect fitted = dropFitted(part, to);
        if (!fitted.isEmpty()) picture.stretchToLayer(surface, fitted, part, UxLayerSurface::kResampleColor);
    } else if (lid != -3) {
        return;
    }
    // The frame is drawn at the destination's edge, not around the fitted picture, so thumbnails
    // of any aspect have the same outline.
    dropOutline(surface, to, frame);
    viewport->updateLayer(layer, 0);
}

// The same for a picture that is not a layer: the base picture, the snapshot or the new picture.
// An empty picture still gets its frame.
void PelorinSystem::ldfCreateThumbnail(int layer, FCVSurface24& picture, const FCRect* dest, const FCRect* source,
                                       pf::COLORREF frame) {
    FCLayerViewport* viewport = debugViewport();
    FCLayerSurface* target = dropLayer(viewport, layer);
    if (target == nullptr || target->getSurface().getKind() != UxLayerSurface::k32Bit) return;
    FCLock hold(viewport->getViewportLock());
    UxLayerSurface& surface = target->getSurface();
    const FCRect to = dest != nullptr ? *dest : FCRect(0, 0, surface.width(), surface.height());
    const FCRect part = source != nullptr ? *source : FCRect(0, 0, picture.getWidth(), picture.getHeight());
    const FCRect fitted = dropFitted(part, to);
    if (!fitted.isEmpty()) picture.resampleToLayer(surface, fitted, part, 0);
    dropOutline(surface, to, frame);
    viewport->updateLayer(layer, 0);
}

// Prints a label onto one row of the list. The list is a 32-bit layer with a thumbnail already in
// it, so the text is first printed on a palette surface of one row's size and its ink is then
// copied over dot by dot.
void PelorinSystem::ldfPrintList(FCPrintArea* area, const char* text, int row, int x, int y, pf::COLORREF colour) {
    FCLayerViewport* viewport = debugViewport();
    FCLayerSurface* list = dropLayer(viewport, kDropList);
    if (area == nullptr || list == nullptr || text == nullptr) return;
    const int width = list->getSurface().width();
    FCVSurface work(width, kDropRowHeight, 0);
    work.setPaletteEntry(0, 0, 0, 0);
    work.setPaletteEntry(1, static_cast<int>(colour & 0xFF), static_cast<int>(colour >> 8 & 0xFF),
                         static_cast<int>(colour >> 16 & 0xFF));
    work.setPaletteEntry(2, 255, 255, 255);
    area->setSurface(&work);
    area->setTextColor(0, colour);
    // The position is relative to the row, and the area reaches to the row's right and bottom
    // edges.
    area->setArea(FCRect(x, y, width, kDropRowHeight));
    area->home();
    area->print(text, nullptr, nullptr, nullptr, 0);
    {
        // The ink goes over the row; index 0 stays out, so that the row's
        // thumbnail shows around the label.
        FCLock hold(viewport->getViewportLock());
        UxLayerSurface& surface = list->getSurface();
        for (int py = 0; py < kDropRowHeight; ++py) {
            for (int px = 0; px < width; ++px) {
                if (work.getPixel(px, py) == 0) continue;
                // The row's offset is added here: a dot at y 5 of the work surface lands at y 205
                // of the list for row 2.
                const FCRect dot(px, kDropRowHeight * row + py, px + 1, kDropRowHeight * row + py + 1);
                surface.fill(colour, &dot, nullptr);
            }
        }
        viewport->updateLayer(kDropList, 0);
    }
    // The work surface ends with this function, so the area must not stay bound to it.
    area->unbind();
}

// ---- The insertion screen ----

bool PelorinSystem::layouterDropCgNotify(LayoutItemManager* manager, const char* path, int /*iconLayer*/,
                                         int /*dropLayer*/, pf::ULONG colour) {
    FCLayerViewport* viewport = debugViewport();
    if (viewport == nullptr || manager == nullptr) return false;
    if (path != nullptr && !LayoutItem::isRecordPath(path)) return false;
    // Stays 0 for a colour and for a file that is missing or cannot be probed.
    int kind = 0;
    if (path != nullptr) {
        UxImageInfo info;
        if (FCFileUty::isFile(path) && info.probe(path, 0)) kind = info.kind();
    }
    // The screen is a local object, so its destructor fades out and releases the layers on a
    // return as well as on a throw.
    DropScreen screen(*this, *manager, *viewport);
    screen.open(path, colour);
    return screen.run(path, colour, kind);
}
