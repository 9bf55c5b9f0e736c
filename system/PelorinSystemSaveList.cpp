// The pieces of the save and load screens that stand apart from their
// loop: the layouts, the slot list of a page, the memo buttons and page
// tabs, the target mark and the wait notice.
#include <algorithm>

#include "adv/save/PelorinSaveDataControl.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCLock.h"
#include "foundation/FCString.h"
#include "host/scobjLayerViewport.h"
#include "surface/UxLayerSurface.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSelectItem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCPrintArea.h"

namespace {

// The mark glides in this time, with this curve, in this move slot.
constexpr pf::DWORD kSaveListMarkMove = 150;
constexpr int kSaveListMarkCurve = 3;
constexpr int kSaveListMarkSlot = 7;
// The page tabs' select ids.
constexpr int kSaveListPageBase = 40;
// The wait notice: its picture, its place on a 600-line screen, the strip
// that turns, the turn's period, its level and its wait-indicator slot.
constexpr char kSaveListNoticePicture[] = "res\\g\\gn\\wait.gyu";
constexpr int kSaveListNoticeTop = 346;
constexpr int kSaveListNoticeLines = 600;
constexpr int kSaveListNoticeStripTop = 33;
constexpr pf::DWORD kSaveListNoticePeriod = 2000;
constexpr int kSaveListNoticeLevel = 16;
constexpr int kSaveListNoticeSlot = 0;
constexpr int kSaveListShown = 16;

// The layer is checked for use before getLayer's result is dereferenced, both under the viewport
// lock. The lock is released on return, so the answer describes that moment and does not hold the
// layer.
bool saveListLayerVisible(FCLayerViewport& viewport, int layer) {
    FCLock hold(viewport.getViewportLock());
    return viewport.isLayerInUse(layer) && viewport.getLayer(layer)->isVisible();
}

// The main view's layer viewport; null without one.
FCLayerViewport* saveListViewport(const PelorinSystem& system) {
    return system.view() != nullptr ? system.view()->getViewport() : nullptr;
}

}  // namespace

// Each screen's layout is made at its first request and kept in screens_, which owns it; callers
// get a borrowed pointer. When nothing could be made the result is null and the next call tries
// again.
SystemServices::SaveDataView* PelorinSystem::saveDataView(bool load) {
    std::unique_ptr<SystemServices::SaveDataView>& view = load ? screens_.loadView : screens_.saveView;
    if (view == nullptr) view = SystemServices::makeSaveDataView();
    return view.get();
}

// Clears the used flags, rewinds the title iterator and consumes the first titles, so that the
// next nextTitle call delivers the page's top row. For page 2 of a ten-row layout first is 20, and
// twenty titles are read and dropped.
bool PelorinSystem::startSlotTitles(int kind, int first, int count) {
    // A negative count is raised to 0 first; cast to size_t as it stood it would become a huge
    // length.
    screens_.saveSlotUsed.assign(static_cast<std::size_t>(std::max(count, 0)), false);
    PelorinSaveDataControl& control = saveDataControl();
    control.initTitleIterator(kind, false);
    for (int k = 0; k < first; ++k) {
        FCString skipped;
        int slot = 0;
        // Past the kind's last slot: the page lists nothing.
        if (control.nextTitle(skipped, slot, true, false, nullptr) < 0) return false;
    }
    return true;
}

// Walks the iterator that startSlotTitles positioned, one title per row, and records in
// saveSlotUsed which rows hold a save. The memo buttons are set from these flags, so the list has
// to be made before them.
void PelorinSystem::createSlotList(int kind, int first, int lidStr, FCPrintArea& area, int items, int rowHeight) {
    FCLayerViewport* viewport = saveListViewport(*this);
    PelorinSaveDataControl& control = saveDataControl();
    // Once the kind has no further slot the page's remaining rows are
    // cleared and left empty.
    bool more = startSlotTitles(kind, first);
    // A layout with more rows than kSaveSlotsPerPage is cut to that number, which also bounds the
    // index into saveSlotUsed below.
    const int count = std::min(items, kSaveSlotsPerPage);
    for (int i = 0; i < count; ++i) {
        FCString text;
        int slot = 0;
        // A negative result ends the titles, and the iterator is not asked again after it. Zero is
        // a row that exists without a save: its text is printed but its flag stays false.
        const int result = more ? control.nextTitle(text, slot, false, false, nullptr) : -1;
        more = result >= 0;
        screens_.saveSlotUsed[static_cast<std::size_t>(i)] = result > 0;
        // Without a viewport nothing is drawn, yet the loop goes on so that the used flags still
        // cover the whole page.
        if (viewport == nullptr) continue;
        FCLock hold(viewport->getViewportLock());
        if (!viewport->isLayerInUse(lidStr)) continue;
        FCLayerSurface* layer = viewport->getLayer(lidStr);
        const FCRect row(0, i * rowHeight, layer->getSurface().width(), (i + 1) * rowHeight);
        // Erased even when no title is left, since the text of the page shown before would
        // otherwise stay in the row.
        layer->fill(0, &row, nullptr);
        const FCRect& own = area.getArea();
        if (more) printSlotText(area, text.getText(), own.getLeft(), own.getTop() + i * rowHeight);
    }
    // The layer is updated once after the last row instead of after each one.
    if (viewport != nullptr) {
        FCLock hold(viewport->getViewportLock());
        if (viewport->isLayerInUse(lidStr)) viewport->updateLayer(lidStr, 0);
    }
}

void PelorinSystem::printSlotText(FCPrintArea& area, const char* text, int x, int y) {
    // A full area reports itself instead of waiting, for this print only.
    class ReportFull {
    public:
        // The whole flag word is kept before the one flag is set, so the destructor puts back
        // exactly what the caller had, also when printAt throws.
        explicit ReportFull(FCPrintArea& on) : area_(on), flags_(on.getLayoutFlags()) {
            area_.setLayoutFlag(FCPrintArea::kReportPageFull, true);
        }
        ~ReportFull() { area_.setLayoutFlags(flags_); }
        ReportFull(const ReportFull&) = delete;
        ReportFull& operator=(const ReportFull&) = delete;

    private:
        FCPrintArea& area_;
        const pf::DWORD flags_;
    } scope(area);
    area.printAt(text, x, y, false);
}

// Here the automatic saves sit one past the numbered pages. With 10 pages of 8 rows, page 3 starts
// at user slot 24 and page 10 lists the automatic saves from their first.
void PelorinSystem::createSaveList(int page, int lidStr, FCPrintArea& area) {
    SystemServices::SaveDataView* layout = saveDataView(false);
    if (layout == nullptr) return;
    const int items = layout->numberOfItem();
    if (page == layout->numberOfPage())
        createSlotList(PelorinSaveDataControl::kAuto, 0, lidStr, area, items, layout->itemAy());
    else
        createSlotList(PelorinSaveDataControl::kUser, page * items, lidStr, area, items, layout->itemAy());
}

// Unlike the save list, the last numbered page itself holds the automatic saves: with 10 pages,
// pages 0 to 8 list user slots and page 9 the automatic ones.
void PelorinSystem::createLoadList(int page, int lidStr, FCPrintArea& area) {
    SystemServices::SaveDataView* layout = saveDataView(true);
    if (layout == nullptr) return;
    const int items = layout->numberOfItem();
    if (page == layout->numberOfPage() - 1)
        createSlotList(PelorinSaveDataControl::kAuto, 0, lidStr, area, items, layout->itemAy());
    else
        createSlotList(PelorinSaveDataControl::kUser, page * items, lidStr, area, items, layout->itemAy());
}

// The item is a row of the page listed last, not a slot number; a row outside the flags counts as
// unused.
bool PelorinSystem::isSaveSlotUsed(int item) const {
    return item >= 0 && item < static_cast<int>(screens_.saveSlotUsed.size()) &&
           screens_.saveSlotUsed[static_cast<std::size_t>(item)];
}

void PelorinSystem::setSaveMemoButton(int lidMemo, SystemServices::SelectItem* const* panels, int count,
                                      int firstId) {
    FCLayerViewport* viewport = saveListViewport(*this);
    if (viewport == nullptr || panels == nullptr) return;
    for (int i = 0; i < count; ++i) {
        // A panel whose strip did not load leaves a null place in the array; it is passed over so
        // that i still matches the row and the select id.
        if (panels[i] == nullptr || panels[i]->getItem() == nullptr) continue;
        const bool enabled = panels[i]->getItem()->isEnabled();
        if (isSaveSlotUsed(i) && !enabled) viewport->enableSelectItem(lidMemo, firstId + i);
        if (!isSaveSlotUsed(i) && enabled) viewport->disableSelectItem(lidMemo, firstId + i);
    }
}

// The shown page's tab is disabled so that it cannot be picked again. A negative page skips its
// half, as at the opening, when there is no old page. Enabling comes first, so equal pages still
// end with the tab disabled.
void PelorinSystem::setSavePage(int newPage, int oldPage, int lidBg) {
    FCLayerViewport* viewport = saveListViewport(*this);
    if (viewport == nullptr) return;
    if (oldPage >= 0) viewport->enableSelectItem(lidBg, kSaveListPageBase + oldPage);
    if (newPage >= 0) viewport->disableSelectItem(lidBg, kSaveListPageBase + newPage);
}

void PelorinSystem::updateSaveTargetMark(int lidMark, int index, int page, bool load) {
    SystemServices::SaveDataView* layout = saveDataView(load);
    FCLayerViewport* viewport = saveListViewport(*this);
    if (layout == nullptr || viewport == nullptr || view() == nullptr) return;
    const int n = layout->numberOfItem();
    int x = 0;
    int y = 0;
    // The index counts across pages: with 10 rows, page 2 owns 20 to 29. An index of -1 belongs to
    // no page, so the mark is hidden.
    const bool onPage = index >= page * n && index < page * n + n;
    if (onPage) layout->getMarkerPosition(index, x, y);
    placeSaveMark(lidMark, onPage, x, y);
}

void PelorinSystem::placeSaveMark(int lidMark, bool onPage, int x, int y) {
    FCLayerViewport* viewport = saveListViewport(*this);
    if (viewport == nullptr || view() == nullptr || lidMark < 0) return;
    const bool visible = saveListLayerVisible(*viewport, lidMark);
    if (!onPage) {
        if (visible) view()->hideLayer(lidMark, FCLayerViewport::kNoTransition);
        return;
    }
    if (visible) {
        // One set moves the mark; the other three are filled with layer -1.
        const UxAsyncSubsystem::MoveSet sets[UxAsyncSubsystem::kMoveSetCount] = {
            {lidMark, x, y, kSaveListMarkCurve}, {-1, 0, 0, 0}, {-1, 0, 0, 0}, {-1, 0, 0, 0}};
        asyncSubsystem().tmMoveEngine(kSaveListMarkSlot, static_cast<pf::DWORD>(correctSkipInt(kSaveListMarkMove, 0)),
                                      sets, false);
        return;
    }
    // A hidden mark is put in place before it is shown, so it does not appear at its former
    // position first.
    view()->moveLayer(lidMark, x, y, nullptr);
    view()->showLayer(lidMark, FCLayerViewport::kNoTransition, kSaveListShown);
}

void PelorinSystem::enterDelayNotify(int layer, int delay) {
    // The count goes up before the other checks, so a call that shows nothing still needs its
    // leaveDelayNotify. Nested calls only count.
    if (screens_.delayNotifyCount++ > 0 || view() == nullptr) return;
    // A game without the picture shows no notice (and no error box).
    if (!FCFileUty::exists(kSaveListNoticePicture)) return;
    scobjLayerViewport& v = *view();
    v.loadLayer(layer, kSaveListNoticePicture, 0, kSaveListNoticeTop, -2, 0, -1, FCLayerViewport::kLayerProbeDepth,
                0, 0);
    FCLayerViewport* viewport = v.getViewport();
    if (viewport == nullptr) return;
    int width = 0;
    {
        FCLock hold(viewport->getViewportLock());
        if (!viewport->isLayerInUse(layer)) return;
        width = viewport->getLayer(layer)->getSurface().width();
    }
    // Centred across the view, with the top scaled from the 600-line screen: a view 720 lines high
    // gives 720 * 346 / 600 = 415.
    v.moveLayer(layer, (viewWidth() - width) / 2, viewHeight() * kSaveListNoticeTop / kSaveListNoticeLines, nullptr);
    // Shown at level 0: the effect fades it in after the delay.
    v.showLayer(layer, FCLayerViewport::kNoTransition, -1);
    const FCRect strip(0, kSaveListNoticeStripTop, width, kSaveListNoticeStripTop + 1);
    asyncSubsystem().tmInitWaitNotify(kSaveListNoticeSlot, layer, static_cast<pf::DWORD>(delay), &strip,
                                      kSaveListNoticePeriod, kSaveListNoticeLevel, false);
    asyncSubsystem().tmExecWaitNotify(kSaveListNoticeSlot, true);
}

// Undoes one enterDelayNotify, and the notice ends when the count reaches 0. Force drops the outer
// levels: a count of 3 becomes 1 and then 0, where a plain call would leave 2. A call without a
// matching enter does nothing.
void PelorinSystem::leaveDelayNotify(bool force) {
    if (force && screens_.delayNotifyCount > 0) screens_.delayNotifyCount = 1;
    if (screens_.delayNotifyCount <= 0) return;
    if (--screens_.delayNotifyCount == 0) asyncSubsystem().tmExitWaitNotify(kSaveListNoticeSlot, false);
}
