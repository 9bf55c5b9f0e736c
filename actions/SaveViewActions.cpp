/*
 * Runs the save screen's actions: saving to a slot, editing its memo, choosing a page tab,
 * loading, and sliding between pages. To save, load or edit a memo, the chosen item becomes a slot
 * on the view's current page, and that slot becomes the kind and number by which the system knows
 * the save. The view holds the current page and the target index; after a save, a memo or a new
 * tab the lists are drawn again and the target mark is updated last. The answer code tells the
 * caller whether a game was loaded, a choice is reported or the screen goes on.
 */
#include "actions/SaveViewActions.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "actions/SelectGroupActions.h"
#include "adv/save/PelorinSaveDataControl.h"
#include "adv/sound/UxSystemSEGuard.h"
#include "adv/state/LocalHolder.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCRect.h"
#include "host/HostRequests.h"
#include "host/scobjLayerViewport.h"
#include "platform/system/Debug.h"
#include "screens/PelorinLayerProp.h"
#include "screens/PelorinSelectView.h"
#include "system/PelorinActionParams.h"
#include "system/PelorinSystem.h"
#include "system/SelectItemManager.h"

namespace {

constexpr int kSaveViewNothing = PelorinSystem::kActionNothing;
constexpr int kSaveViewLoaded = PelorinSystem::kActionLoaded;
constexpr int kSaveViewStays = PelorinSystem::kActionNothing2;
constexpr int kSaveViewSelected = PelorinSystem::kActionReport;
// The slot's item numbering: the save items, the memo buttons.
constexpr int kSaveViewSlotItems = 0;
constexpr int kSaveViewMemoItems = 1;
// The system sounds of the overwrite question and of the save itself.
constexpr int kSaveViewOverwriteSound = PelorinSystem::kOverwriteSound;
constexpr int kSaveViewBeforeSaveSound = PelorinSystem::kBeforeSaveSound;
constexpr int kSaveViewBeforeLoadSound = PelorinSystem::kBeforeLoadSound;
// The load's question: at the dialog's own place, a positive answer as 6.
constexpr int kSaveViewOwnPlace = PelorinSystem::kParamNotGiven;
constexpr pf::ULONG kSaveViewYesNoAnswer = 1;
constexpr int kSaveViewOverwriteDialog = PelorinSystem::kDialogOverwrite;
// The overwrite dialog is handed 6 and 7 as its answers, and the load's dialog answers 6 for yes
// as well, so one constant serves both tests.
constexpr int kSaveViewYes = 6;
constexpr int kSaveViewNo = 7;
// The layout's flags: a snapshot with each save ("tn.create"); the latest
// slot remembered.
constexpr std::uint32_t kSaveViewSnapshots = PelorinSelectViewProp::kFlagTnCreate;
constexpr std::uint32_t kSaveViewRemembers = PelorinSelectViewProp::kFlagMarkKind;
// The snapshot of a save: the layers below this one, the mosaic form when
// the block asks for it.
constexpr int kSaveViewSnapshotLayer = 186;
constexpr unsigned long kSaveViewSnapshotFlags = 0x509;
// The plain value 0x509 with bit 0x8000 added, as the quick save builds it from its own two
// constants.
constexpr unsigned long kSaveViewMosaicFlags = 0x8509;
// The memo's text input: the font size when none is given, the input flag
// always set, the host's answer of a confirmed text.
constexpr int kSaveViewMemoFontSize = 14;
constexpr int kSaveViewMemoInputFlag = 0x80;
constexpr int kSaveViewMemoConfirmed = 1;
// The page slide: effect slot, time in ms and move mode; where the old
// page's layers are put away.
constexpr int kSlideSlot = 1;
constexpr int kSlideTime = 300;
constexpr int kSlideMode = 3;
constexpr int kSlideAway = 20000;
constexpr int kSlidePrevious = -2;
constexpr int kSlideNext = -1;

// The view's save item p0 (its widget made), or null.
PelorinSelectView* slotView(PelorinActionParams* p) {
    // An item may be known before its widget is made; it then counts as missing, and the callers
    // answer that nothing was done.
    if (p == nullptr || p->view == nullptr) return nullptr;
    const SystemServices::SelectItem* item = p->view->getManager().findContainer(p->p0);
    return item != nullptr && item->getItem() != nullptr ? p->view : nullptr;
}

// The save of the page's slot: its kind (-1 none) and number in the kind.
struct PageSave {
    int kind = -1;
    int number = 0;
};
PageSave pageSave(const PelorinSelectView& view, int slot) {
    PageSave save;
    // The call fills in kind and returns the number of the page's first save: with a base of 10,
    // slot 3 is save 13. Callers must test kind before they use the number, since a negative kind
    // means that there is no save to address.
    save.number = view.getPageSaveBase(view.getCurrentPage(), &save.kind) + slot;
    return save;
}

bool slotOnPage(const PelorinSelectView& view, int slot) {
    // Slots count from 0 within the page, so the page's item count itself is already outside. This
    // turns away items that itemToSlot cannot place on the page.
    return slot >= 0 && slot < view.getPageItemCount(view.getCurrentPage());
}

// The page's list, items and marks drawn again after a save.
void refreshSaveView(PelorinSelectView& view) {
    // Shared by the save and the tab change, both of which can change which slots show as used;
    // call it only once the save or the new page is in place.
    view.printSaveList();
    view.initSaveSelectItems();
    view.drawMarks();
    view.refreshPageItems();
}

// Each layer of the page that the view defines, as a viewport slot with
// its defined place.
template <class Each>
bool forEachPageLayer(PelorinSystem& s, PelorinSelectView& view, int page, Each each) {
    // True when at least one layer was handed to each; an unknown page, or layers without a
    // definition, give false. The places come from the layout and not from where the layers stand
    // now, so offsets do not add up from one slide to the next.
    const SelectViewPage* found = view.getDefinition().getPage(page);
    if (found == nullptr) return false;
    bool any = false;
    for (int lid : found->layers) {
        const PelorinLayerProp* prop = view.findLayerProp(lid);
        if (prop == nullptr) continue;
        each(s.cmdLid2lid(lid), prop->x, prop->y);
        any = true;
    }
    return any;
}

// 099's tab list "layer, tab of page 0, tab of page 1, ...": the target
// page's tab chosen within the list.
void selectSlideTab(PelorinSystem& s, const char* list, int page) {
    if (list == nullptr) return;
    std::vector<int> fields;
    std::string field;
    bool any = false;
    // The closing null is treated as a separator too, so the last field is stored before the loop
    // ends. Blanks and tabs are dropped wherever they stand.
    for (const char* c = list;; ++c) {
        if (*c == ',' || *c == '\0') {
            fields.push_back(FCString(field.c_str()).toInt());
            any = any || !field.empty();
            field.clear();
            if (*c == '\0') break;
        } else if (*c != ' ' && *c != '\t') {
            field.push_back(*c);
        }
    }
    // Page n uses field n + 1, as field 0 is the layer: "7,10,11,12" with page 1 chooses tab 11 on
    // layer 7 out of 10, 11 and 12. A page without a field leaves the tabs alone.
    if (!any || fields.size() < 2 || page < 0 || static_cast<std::size_t>(page) + 1 >= fields.size()) return;
    const std::set<int> tabs(fields.begin() + 1, fields.end());
    SelectGroupActions::action_ctrlSiidGroup(s, 1, s.cmdLid2lid(fields[0]), fields[static_cast<std::size_t>(page) + 1],
                                             tabs);
}

}  // namespace

FCString SaveViewActions::cutChars(const char* text, int limit) {
    FCString cut;
    if (text == nullptr) return cut;
    // A limit of 0 or less means no limit, not an empty result.
    if (limit <= 0) {
        cut = text;
        return cut;
    }
    cut.appendChars(text, limit);
    return cut;
}

int SaveViewActions::action052(PelorinSystem& s, PelorinActionParams* params) {
    PelorinSelectView* view = slotView(params);
    if (view == nullptr) return kSaveViewNothing;
    const PelorinActionParams& p = *params;
    const int slot = view->itemToSlot(p.p0, kSaveViewSlotItems);
    if (!slotOnPage(*view, slot)) return kSaveViewNothing;
    // A free slot is saved to without a question. The guard lives only in this block, so it is
    // gone before the guard of the save's own sound is made.
    if (s.isSaveSlotUsed(slot)) {
        UxSystemSEGuard sound(s, s.getSystemSE(kSaveViewOverwriteSound), true);
        if (s.system_dialog(kSaveViewOverwriteDialog, kSaveViewYes, kSaveViewNo, kSaveViewNo) != kSaveViewYes)
            return kSaveViewStays;
    }
    const PageSave save = pageSave(*view, slot);
    if (save.kind < 0) return kSaveViewStays;
    const std::uint32_t viewFlags = view->getDefinition().flags;
    {
        UxSystemSEGuard sound(s, s.getSystemSE(kSaveViewBeforeSaveSound), true);
        if ((viewFlags & kSaveViewSnapshots) != 0) {
            const unsigned long mode = s.checkCondition(UxAdvSystem::kConditionMosaicThumbnail)
                                           ? kSaveViewMosaicFlags
                                           : kSaveViewSnapshotFlags;
            // Used only when the caller brings no holder. Snapshot and save get the same kind and
            // number, so the picture belongs to the file written next.
            LocalHolder own(s, false);
            view->saveSnapshot(save.kind, save.number, p.p0, kSaveViewSnapshotLayer, mode, 0,
                               p.holder != nullptr ? *p.holder : own);
        }
        s.saveSlot(save.kind, save.number, s.treg(PelorinSystem::kTregBlockTitle).getText());
    }
    refreshSaveView(*view);
    // saveNumber turns kind and number into the single index by which the target is kept. Without
    // the flag the old index stays, and the mark is updated either way.
    if ((viewFlags & kSaveViewRemembers) != 0)
        view->setTargetIndex(view->getDefinition().saveNumber(save.kind, save.number));
    view->updateTargetMark();
    return kSaveViewStays;
}

int SaveViewActions::action053(PelorinSystem& s, PelorinActionParams* params) {
    PelorinSelectView* view = slotView(params);
    if (view == nullptr) return kSaveViewNothing;
    const PelorinActionParams& p = *params;
    const int slot = view->itemToSlot(p.p0, kSaveViewMemoItems);
    if (!slotOnPage(*view, slot)) return kSaveViewNothing;
    // A memo belongs to a save, so for an unused slot the input is not opened.
    if (!s.isSaveSlotUsed(slot)) return kSaveViewStays;
    const PageSave save = pageSave(*view, slot);
    if (save.kind < 0) return kSaveViewStays;
    PelorinSaveDataControl& control = s.saveDataControl();
    TextInputRecord record;
    record.viewport = s.view() != nullptr ? s.view()->getViewport() : nullptr;
    view->getMemoEditRect(p.p0, record.area);
    // The record goes both ways: the present memo is the starting text, and the edited text is
    // read from the same field after a confirmed answer.
    record.text = control.memo(save.kind, save.number);
    // The host counts its limit in bytes: a double-byte character takes two.
    const int bytes = view->getMemoEditLimit(p.p0);
    record.limit = bytes;
    record.fontHeight = p.p1 != 0 ? p.p1 : kSaveViewMemoFontSize;
    record.flags = p.p2 | kSaveViewMemoInputFlag;
    // Any answer but a confirmed one leaves the stored memo as it was.
    if (s.askMemoInput(record) != kSaveViewMemoConfirmed) return kSaveViewStays;
    // A limit of 40 bytes passes 20 characters to cutChars. An empty text is stored as it is, so
    // confirming an empty input clears the memo.
    const FCString text = record.text.isEmpty() ? record.text : cutChars(record.text.getText(), bytes / 2);
    control.memo(save.kind, save.number, text.getText());
    // Less than refreshSaveView does: a memo does not change which slots are used, so the select
    // items and marks need no new setup.
    view->printSaveList();
    view->refreshPageItems();
    view->updateTargetMark();
    return kSaveViewStays;
}

int SaveViewActions::action054(PelorinSystem& s, PelorinActionParams* params) {
    if (params == nullptr || params->view == nullptr) return kSaveViewNothing;
    PelorinSelectView& view = *params->view;
    // Has to come first, as the drawing and the page read below go by the page chosen here.
    view.selectPageTab(params->p0);
    refreshSaveView(view);
    if ((view.getDefinition().flags & kSaveViewRemembers) != 0) {
        const int page = view.getCurrentPage();
        const int kind = view.getDefinition().saveKind(view.getPageFirstItem(page));
        // The kind is that of the page's first item, so the page is taken as holding one kind. The
        // target becomes the newest save of that kind, on whichever page it lies, or -1 when there
        // is no kind or no save.
        const int latest = kind >= 0 ? s.saveDataControl().getLatest(kind) : -1;
        view.setTargetIndex(latest >= 0 ? view.getDefinition().saveNumber(kind, latest) : -1);
    }
    view.updateTargetMark();
    return kSaveViewStays;
}

int SaveViewActions::action055(PelorinSystem& s, PelorinActionParams* params) {
    if (params == nullptr || params->view == nullptr) return kSaveViewStays;
    PelorinSelectView& view = *params->view;
    const PelorinActionParams& p = *params;
    const int slot = view.itemToSlot(p.p0, kSaveViewSlotItems);
    // Tested before the dialog, so the player is not asked about an empty slot.
    if (!slotOnPage(view, slot) || !s.isSaveSlotUsed(slot)) {
        pf::OutputDebugStringA("no save.\n");
        return kSaveViewStays;
    }
    // A negative p1 loads without asking; 0 is already a dialog number.
    if (p.p1 >= 0 && s.dialog(p.p1, kSaveViewOwnPlace, kSaveViewOwnPlace, kSaveViewYesNoAnswer) != kSaveViewYes)
        return kSaveViewStays;
    UxSystemSEGuard sound(s, s.getSystemSE(kSaveViewBeforeLoadSound), true);
    const PageSave save = pageSave(view, slot);
    if (save.kind < 0 || !s.loadSlot(save.kind, save.number)) return kSaveViewStays;
    // Reached only after a load that worked, so a refused or failed one leaves the target where it
    // was.
    view.setTargetIndex(view.getPageFirstItem(view.getCurrentPage()) + slot);
    return kSaveViewLoaded;
}

bool SaveViewActions::action099_prepareMove(PelorinSystem& s, PelorinSelectView& view, int page, int dx, int dy,
                                            int slot, int time, int mode) {
    // The moves are only made ready under the effect slot; tmExecMove with the same slot starts
    // them. The end point is the layer's defined place plus dx and dy, so 0, 0 brings it home.
    UxAsyncSubsystem& scheduler = s.asyncSubsystem();
    return forEachPageLayer(s, view, page, [&](int layer, int x, int y) {
        scheduler.tmPrepareMove(slot, layer, static_cast<pf::DWORD>(time), x + dx, y + dy, mode);
    });
}

bool SaveViewActions::action099_preparePosition(PelorinSystem& s, PelorinSelectView& view, int page, int dx,
                                                int dy) {
    // Sets the places directly and not through the scheduler. The answer says that the page has
    // defined layers, even when there is no main view and none was moved.
    scobjLayerViewport* main = s.view();
    return forEachPageLayer(s, view, page, [&](int layer, int x, int y) {
        if (main != nullptr) main->moveLayer(layer, x + dx, y + dy, nullptr);
    });
}

int SaveViewActions::action099(PelorinSystem& s, PelorinActionParams* params) {
    if (params == nullptr || params->view == nullptr) return kSaveViewNothing;
    PelorinSelectView& view = *params->view;
    const PelorinActionParams& p = *params;
    const PelorinSelectViewProp& d = view.getDefinition();
    if (d.pageCount < 2) return kSaveViewNothing;
    const int current = view.getCurrentPage();
    int target = p.p0;
    if (target == kSlidePrevious) target = current - 1;
    if (target == kSlideNext) target = current + 1;
    d.normalizePage(target, p.p1 != 0);
    // When there is no slide to make, the tab choice and the answer after this block still run.
    if (current >= 0 && current < d.pageCount && target != current) {
        const int w = s.viewWidth();
        const int h = s.viewHeight();
        const bool vertical = d.pageDir != 0;
        // From page 1 to page 2 in a view 800 wide, sign is 1: page 2 starts 800 to the right of
        // its place and page 1 ends 800 to the left. With a pageDir other than 0 the height is
        // used in the same way.
        const int sign = target < current ? -1 : 1;
        // The target page comes in from one side while the current page
        // leaves by the other.
        const int inX = vertical ? 0 : sign * w;
        const int inY = vertical ? sign * h : 0;
        // The target's layers must stand beside the view before the move is started, or they would
        // not come in from that side.
        action099_preparePosition(s, view, target, inX, inY);
        bool moves = action099_prepareMove(s, view, current, -inX, -inY, kSlideSlot, kSlideTime, kSlideMode);
        // The call stands to the left of the or, so it is made even when moves is already true;
        // the other way round, the target page would stay beside the view.
        moves = action099_prepareMove(s, view, target, 0, 0, kSlideSlot, kSlideTime, kSlideMode) || moves;
        if (moves) s.asyncSubsystem().tmExecMove(kSlideSlot, false);
        // The old page's layers end far to the right of and below their places. A later slide back
        // to that page sets them beside the view again before it moves them.
        action099_preparePosition(s, view, current, kSlideAway, kSlideAway);
        view.changePageLoopPrints(target, current);
        // changePage is called only while the view is in its page input state; the current page is
        // set below in either case.
        if ((view.getState() & PelorinSelectView::kStatePageInput) != 0) view.changePage(target, current, false);
        view.setCurrentPage(target);
    }
    // Stands outside the slide's block, so the tab is chosen even when the page stays the same.
    if (p.p3 == 1) selectSlideTab(s, p.s0, target);
    return p.p2 != 0 ? kSaveViewSelected : kSaveViewStays;
}

namespace {

struct SaveViewRow {
    int id;
    SystemServices::ActionRow row;
};

// The ids are those by which row() finds an action, and an id without a line here gets null.
constexpr SaveViewRow kSaveViewRows[] = {
    {52, &SaveViewActions::action052},
    {53, &SaveViewActions::action053},
    {54, &SaveViewActions::action054},
    {55, &SaveViewActions::action055},
    {99, &SaveViewActions::action099},
};

}  // namespace

SystemServices::ActionRow SaveViewActions::row(int id) {
    for (const SaveViewRow& entry : kSaveViewRows)
        if (entry.id == id) return entry.row;
    return nullptr;
}
