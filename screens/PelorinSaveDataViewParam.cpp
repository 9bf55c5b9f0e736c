/*
 * Holds the layout of the save or load screen as plain values and turns it into viewport layers,
 * button places and rectangles. The setters only store; createLayers then loads the pictures and
 * makes the list layer, and attachSelectItems puts the caller's buttons on the background and memo
 * layers. create comes before the page setters, because it sizes the page tab places that they
 * fill. createLayers also keeps the resolved screen place, which getMarkerPosition adds to the
 * mark's offset. The animation's name and existence are worked out on first request and kept until
 * the setters reset them.
 */
#include "screens/PelorinSaveDataViewParam.h"

#include <initializer_list>
#include <iterator>
#include <string>

#include "foundation/FCFileUty.h"
#include "foundation/FCLock.h"
#include "system/PelorinSystem.h"
#include "host/scobjLayerViewport.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The screen's place a caller leaves to the layout.
constexpr int kSaveViewDefaultPlace = -12345;
// The levels of a shown and of a hidden layer.
constexpr int kSaveViewShown = 16;
constexpr int kSaveViewHidden = 0;
// The list layer's colours: 0 the transparent key, 1 the text, 2 the edge.
struct SaveViewColour {
    int red;
    int green;
    int blue;
};
constexpr SaveViewColour kSaveViewListColours[] = {{0, 255, 0}, {255, 255, 255}, {0, 0, 0}};

static_assert(PelorinSaveDataViewParam::kMaxItems <= PelorinSystem::kSaveSlotsPerPage,
              "a page's slots fit the system's slot-used flags");

// The dump's line break.
constexpr char kSaveViewProbeLine[] = "\n";

// The dump's entries: ",label:" then the values joined by commas, closed
// by ")" when the label opens one.
void saveViewProbe(FCString& text, const char* label, std::initializer_list<int> values) {
    text.append(",");
    text.append(label);
    bool first = true;
    for (int value : values) {
        if (!first) text.append(",");
        text.appendLong(value);
        first = false;
    }
    const std::size_t length = std::char_traits<char>::length(label);
    // The length test comes first, so that an empty label does not read the character before its
    // start.
    if (length > 0 && label[length - 1] == '(') text.append(")");
}
void saveViewProbeName(FCString& text, const char* label, const FCString& name) {
    text.append(",");
    text.append(label);
    text.append(name.getText());
    const std::size_t length = std::char_traits<char>::length(label);
    if (length > 0 && label[length - 1] == '(') text.append(")");
}
// A picture: its name, " (x,y)" and a line.
void saveViewProbePicture(FCString& text, const char* label, const FCString& name, int x, int y) {
    saveViewProbeName(text, label, name);
    text.append(" (");
    text.appendLong(x);
    text.append(",");
    text.appendLong(y);
    text.append(")");
    text.append(kSaveViewProbeLine);
}
// Written as left, top, width and height, not as the right and bottom edges.
void saveViewProbeRect(FCString& text, const char* label, const FCRect& rect) {
    saveViewProbe(text, label, {rect.getLeft(), rect.getTop(), rect.getWidth(), rect.getHeight()});
}

// FCRect takes edges, so the size is added to the place first: x 40 and w 200 give a right edge of
// 240.
FCRect saveViewRect(int x, int y, int w, int h) {
    FCRect rect(x, y, x + w, y + h);
    rect.normalize();
    return rect;
}

// A picture file into the layer at (x, y) and the level; nothing for a
// picture the layout does not name.
void saveViewLoad(scobjLayerViewport& view, int layer, const FCString& name, int x, int y, int level) {
    if (name.isEmpty()) return;
    view.loadLayer(layer, name.getText(), x, y, -2, level, -1, FCLayerViewport::kLayerProbeDepth, 0, 0);
}

}  // namespace

std::unique_ptr<SystemServices::SaveDataView> PelorinSaveDataViewParam::make() {
    return std::make_unique<PelorinSaveDataViewParam>();
}

PelorinSaveDataViewParam::PelorinSaveDataViewParam() = default;

// The counts are stored as given; isValid is the test of their range. Other parts of the layout,
// such as pictures, areas and strips, keep their earlier values.
void PelorinSaveDataViewParam::create(int pages, int items, int lidBg, int lidMemo, int lidStr, int lidPage,
                                      int lidMark) {
    pages_ = pages;
    items_ = items;
    lidBg_ = lidBg;
    lidMemo_ = lidMemo;
    lidStr_ = lidStr;
    lidPage_ = lidPage;
    lidMark_ = lidMark;
    animeMode_ = 0;
    // A count of zero or less gives an empty list; without the test a negative count would turn
    // into a huge size. Old places are dropped even when the count stays the same.
    pagePlaces_.assign(pages > 0 ? static_cast<std::size_t>(pages) : 0, FCPoint(0, 0));
}

bool PelorinSaveDataViewParam::isValid() const {
    // The constants work out to 1 to 59 pages (99 - 40) and 1 to 30 slots (40 - 10).
    return pages_ > 0 && pages_ <= kMaxPages && items_ >= 1 && items_ <= kMaxItems;
}

// The place given here is also the screen's default place, which origin uses. A null name becomes
// empty, and then no background is loaded.
void PelorinSaveDataViewParam::setBg(const char* name, int x, int y) {
    bg_ = {name != nullptr ? name : "", x, y};
    // A new background has an animation of its own name.
    bgAnimeName_.clear();
    animeMode_ = 0;
}
void PelorinSaveDataViewParam::setPage(const char* name, int x, int y) { page_ = {name != nullptr ? name : "", x, y}; }
void PelorinSaveDataViewParam::setMemo(const char* name, int x, int y) { memo_ = {name != nullptr ? name : "", x, y}; }
void PelorinSaveDataViewParam::setMark(const char* name, int x, int y) { mark_ = {name != nullptr ? name : "", x, y}; }

void PelorinSaveDataViewParam::setItemArea(int x, int y, int w, int h) { itemArea_ = saveViewRect(x, y, w, h); }

void PelorinSaveDataViewParam::setMemoArea(int limit, int x, int y, int w, int h, int ax, int ay) {
    memoLimit_ = limit;
    memoArea_ = saveViewRect(x, y, w, h);
    memoAx_ = ax;
    memoAy_ = ay;
}

void PelorinSaveDataViewParam::setSIItem(const char* name, int dx, int dy, int ax, int ay) {
    item_ = {name != nullptr ? name : "", dx, dy, ax, ay};
}

void PelorinSaveDataViewParam::setSIMemo(const char* name, int dx, int dy, int ax, int ay) {
    memoButton_ = {name != nullptr ? name : "", dx, dy, ax, ay};
}

// Overwrites places set one by one with setSIPagePos, so that method has to be called afterwards.
// With dx 20 and ax 60, page 2 lands at x = 20 + 2 * 60 = 140.
void PelorinSaveDataViewParam::setSIPage(const char* name, int dx, int dy, int ax, int ay) {
    pageButton_ = {name != nullptr ? name : "", dx, dy, ax, ay};
    for (std::size_t p = 0; p < pagePlaces_.size(); ++p) {
        const int n = static_cast<int>(p);
        pagePlaces_[p] = FCPoint(dx + n * ax, dy + n * ay);
    }
}

void PelorinSaveDataViewParam::setSIPagePos(int page, int x, int y) {
    // The range is that of the last create; before it the list is empty and each call is ignored.
    if (page < 0 || page >= static_cast<int>(pagePlaces_.size())) return;
    pagePlaces_[static_cast<std::size_t>(page)] = FCPoint(x, y);
}

void PelorinSaveDataViewParam::setSIExit(const char* name, int dx, int dy) {
    exit_ = {name != nullptr ? name : "", dx, dy, 0, 0};
}

// Each coordinate is resolved alone, so a caller can fix x and leave y to the background.
void PelorinSaveDataViewParam::origin(int& x, int& y) const {
    if (x == kSaveViewDefaultPlace) x = bg_.x;
    if (y == kSaveViewDefaultPlace) y = bg_.y;
}

// x and y are copies, so the caller's values stay as they were. With x at -12345, a background at
// x 100 and an area starting at 40, the left edge becomes 140.
void PelorinSaveDataViewParam::getItemArea(FCRect& rect, int x, int y) const {
    origin(x, y);
    rect = itemArea_;
    rect.offset(x, y);
}

int PelorinSaveDataViewParam::getPage(int index) const {
    if (items_ <= 0 || index < 0) return 0;
    const int page = index / items_;
    // An index past the last page falls back to the first. With 10 slots and 5 pages, index 23
    // gives page 2, while index 50 gives 5, which is out of range, and so 0.
    return page < pages_ ? page : 0;
}

// The item counts from 0 in steps of the memo area: a top of 10 and a step of 40 put item 3 at
// 130, before the list layer's screen place is added.
void PelorinSaveDataViewParam::getMemoArea(FCRect& rect, FCLayerViewport& viewport, int item) const {
    rect = memoArea_;
    rect.offset(item * memoAx_, item * memoAy_);
    // One hold of the lock covers both the test that the layer is in use and the reading of its
    // rectangle, so the layer cannot be released between them by a thread that takes the same
    // lock.
    FCLock hold(viewport.getViewportLock());
    // Without the list layer the rectangle stays relative to that layer.
    if (!viewport.isLayerInUse(lidStr_)) return;
    FCRect screen;
    viewport.getLayer(lidStr_)->getRects(nullptr, &screen);
    rect.offset(screen.getLeft(), screen.getTop());
}

void PelorinSaveDataViewParam::getMarkerPosition(int index, int& x, int& y) const {
    // The page drops out of the index: with 10 slots per page, index 23 is slot 3. A vertical step
    // of 40, a screen y of 100 and a mark y of 5 then give 100 + 120 + 5 = 225. The test for no
    // slots avoids a division by zero.
    const int k = items_ > 0 ? index % items_ : 0;
    x = screenX_ + k * item_.ax + mark_.x;
    y = screenY_ + k * item_.ay + mark_.y;
}

void PelorinSaveDataViewParam::createLayers(scobjLayerViewport& view, int x, int y) {
    origin(x, y);
    // Stored after origin has replaced the default, so getMarkerPosition works with real
    // coordinates.
    screenX_ = x;
    screenY_ = y;
    saveViewLoad(view, lidBg_, bg_.name, x, y, kSaveViewShown);
    // The memo, page and list layers start hidden, and nothing here shows them later; only the
    // background and the mark start at the shown level.
    saveViewLoad(view, lidMemo_, memo_.name, x + memo_.x, y + memo_.y, kSaveViewHidden);
    saveViewLoad(view, lidPage_, page_.name, x + page_.x, y + page_.y, kSaveViewHidden);
    const int w = itemArea_.getWidth();
    const int h = itemArea_.getHeight();
    // An area without width or height makes no list layer.
    if (w > 0 && h > 0) {
        view.createLayer(lidStr_, w, h, 0, 0, w, h, x + itemArea_.getLeft(), y + itemArea_.getTop(), w, h, 0, 0, 0,
                         kSaveViewHidden, -1, 0);
        if (FCLayerViewport* viewport = view.getViewport()) {
            // Held over both the fetching of the surface and the writing of its colours, so a
            // thread that takes the same lock does not meet a half-set palette.
            FCLock hold(viewport->getViewportLock());
            if (UxLayerSurface* list = view.getLayerSurface(lidStr_)) {
                // The position in the table is the palette index, so the order of its rows
                // matters.
                for (int i = 0; i < static_cast<int>(std::size(kSaveViewListColours)); ++i) {
                    const SaveViewColour& c = kSaveViewListColours[i];
                    list->setPaletteColor(i, c.red, c.green, c.blue);
                }
            }
        }
    }
    // The same place that getMarkerPosition gives for slot 0 of a page.
    saveViewLoad(view, lidMark_, mark_.name, x + mark_.x, y + mark_.y, kSaveViewShown);
}

// The slot and memo arrays must hold an entry for each slot of a page, and the page array one for
// each page. A null array or entry leaves those buttons out. Memo buttons are placed on the memo
// layer, the others on the background.
void PelorinSaveDataViewParam::attachSelectItems(FCLayerViewport& viewport, FCLayerSelectItem* const* items,
                                                 FCLayerSelectItem* const* memos, FCLayerSelectItem* const* pages,
                                                 FCLayerSelectItem* exit) {
    if (viewport.getHwnd() == nullptr) return;
    for (int i = 0; i < items_; ++i) {
        if (items != nullptr && items[i] != nullptr)
            viewport.setSelectItem(lidBg_, kItemBase + i, items[i], item_.dx + i * item_.ax, item_.dy + i * item_.ay, 0);
        if (memos != nullptr && memos[i] != nullptr)
            viewport.setSelectItem(lidMemo_, kMemoBase + i, memos[i], memoButton_.dx + i * memoButton_.ax,
                                   memoButton_.dy + i * memoButton_.ay, 0);
    }
    for (int p = 0; p < pages_; ++p) {
        if (pages == nullptr || pages[p] == nullptr) continue;
        // The tab's own place is used, so a change by setSIPagePos counts here, and the strip's
        // step does not override it.
        const FCPoint at = p < static_cast<int>(pagePlaces_.size())
                               ? pagePlaces_[static_cast<std::size_t>(p)]
                               : FCPoint(pageButton_.dx + p * pageButton_.ax, pageButton_.dy + p * pageButton_.ay);
        viewport.setSelectItem(lidBg_, kPageBase + p, pages[p], at.x, at.y, 0);
    }
    if (exit != nullptr) viewport.setSelectItem(lidBg_, kExitItem, exit, exit_.dx, exit_.dy, 0);
}

// Only the viewport's layers go; the layout keeps its layer numbers and pictures, so createLayers
// can build the screen again.
void PelorinSaveDataViewParam::destroyLayers(scobjLayerViewport& view) {
    for (int layer : {lidMark_, lidBg_, lidMemo_, lidStr_, lidPage_}) view.releaseLayer(layer, true);
}

const FCString& PelorinSaveDataViewParam::bgAnimeName() {
    if (!bgAnimeName_.isEmpty()) return bgAnimeName_;
    const char* text = bg_.name.getText();
    const char* dot = nullptr;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == '.') dot = p;
        // A separator forgets an earlier dot, so a dot in a folder name is not taken for the
        // extension: "data.d\bg01" becomes "data.d\bg01.dlt", and "data.d\bg01.bmp" gives the same
        // name.
        if (*p == '\\' || *p == '/') dot = nullptr;
    }
    bgAnimeName_.append(text, dot != nullptr ? static_cast<int>(dot - text) : bg_.name.getLength());
    bgAnimeName_.append(".dlt");
    return bgAnimeName_;
}

bool PelorinSaveDataViewParam::isAnime() {
    // The file is looked for only while the mode is 0; later calls return the stored answer until
    // create or setBg sets it back. The test for an empty name comes first, since an empty name
    // would otherwise become just ".dlt".
    if (animeMode_ == 0) animeMode_ = !bg_.name.isEmpty() && FCFileUty::exists(bgAnimeName().getText()) ? 2 : 1;
    return animeMode_ == 2;
}

// create has to come first, since setSIPage fills only as many tab places as it has made. As
// setSIPage lays the tabs out evenly, single places set by setSIPagePos must follow this call.
void PelorinSaveDataViewParam::define(const SystemServices::SaveDataDefinition& d) {
    create(d.pages, d.items, d.lidBg, d.lidMemo, d.lidStr, d.lidPage, d.lidMark);
    setBg(d.bg.name.getText(), d.bg.x, d.bg.y);
    setPage(d.page.name.getText(), d.page.x, d.page.y);
    setMemo(d.memo.name.getText(), d.memo.x, d.memo.y);
    setMark(d.mark.name.getText(), d.mark.x, d.mark.y);
    setItemArea(d.itemX, d.itemY, d.itemWidth, d.itemHeight);
    setMemoArea(d.memoLimit, d.memoX, d.memoY, d.memoWidth, d.memoHeight, d.memoAx, d.memoAy);
    setSIItem(d.itemButtons.name.getText(), d.itemButtons.dx, d.itemButtons.dy, d.itemButtons.ax, d.itemButtons.ay);
    setSIPage(d.pageButtons.name.getText(), d.pageButtons.dx, d.pageButtons.dy, d.pageButtons.ax, d.pageButtons.ay);
    setSIMemo(d.memoButtons.name.getText(), d.memoButtons.dx, d.memoButtons.dy, d.memoButtons.ax, d.memoButtons.ay);
    setSIExit(d.exit.name.getText(), d.exit.x, d.exit.y);
    setFont(d.font);
}

void PelorinSaveDataViewParam::probe(FCString& text) const {
    saveViewProbe(text, "m_lidBg:", {lidBg_});
    saveViewProbe(text, "m_lidMemo:", {lidMemo_});
    saveViewProbe(text, "m_lidStr:", {lidStr_});
    saveViewProbe(text, "m_lidPage:", {lidPage_});
    saveViewProbe(text, "m_lidMark:", {lidMark_});
    text.append(kSaveViewProbeLine);
    saveViewProbePicture(text, "m_bgName:", bg_.name, bg_.x, bg_.y);
    saveViewProbePicture(text, "m_pageName:", page_.name, page_.x, page_.y);
    saveViewProbePicture(text, "m_memoName:", memo_.name, memo_.x, memo_.y);
    saveViewProbePicture(text, "m_markName:", mark_.name, mark_.x, mark_.y);
    saveViewProbeRect(text, "m_rcItem:", itemArea_);
    saveViewProbeRect(text, "m_rcMemo:(", memoArea_);
    saveViewProbe(text, "m_memoAx,y:(", {memoAx_, memoAy_});
    saveViewProbe(text, "m_limitMemo:", {memoLimit_});
    saveViewProbeName(text, "m_siItemName:", item_.name);
    saveViewProbe(text, "m_siItemDx,y:(", {item_.dx, item_.dy});
    saveViewProbe(text, "m_siItemAx,y:(", {item_.ax, item_.ay});
    saveViewProbeName(text, "m_siMemoName:", memoButton_.name);
    saveViewProbe(text, "m_siMemoDx,y:(", {memoButton_.dx, memoButton_.dy});
    saveViewProbe(text, "m_siMemoAx,y:(", {memoButton_.ax, memoButton_.ay});
    saveViewProbeName(text, "m_siPageName:(", pageButton_.name);
    saveViewProbe(text, "m_siPageDx,y:(", {pageButton_.dx, pageButton_.dy});
    saveViewProbe(text, "m_siPageAx,y:(", {pageButton_.ax, pageButton_.ay});
    saveViewProbeName(text, "m_siExitName:", exit_.name);
    saveViewProbe(text, "m_siExitDx,y:(", {exit_.dx, exit_.dy});
    saveViewProbe(text, "m_nPage:", {pages_});
    saveViewProbe(text, "m_nItem:", {items_});
    // Only the first tab's place is written; the test keeps front() from being called on an empty
    // list.
    if (pagePlaces_.empty())
        saveViewProbeName(text, "m_ptPageItem:", FCString("NULL"));
    else
        saveViewProbe(text, "m_ptPageItem:", {pagePlaces_.front().x, pagePlaces_.front().y});
    // The dump does not look for the animation file: the mode reads 0 if isAnime has not been
    // called since the last reset, and the name is empty until bgAnimeName has built it.
    saveViewProbe(text, "m_animeMode:", {animeMode_});
    saveViewProbeName(text, "m_bgAnimeName:", bgAnimeName_);
}
