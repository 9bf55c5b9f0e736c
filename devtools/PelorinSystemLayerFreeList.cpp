// The free-layer list (template 172): the script layers a dropped picture
// may take, 600-631 and 800-807, each with the rectangle of the layouter's
// item on it or "未使用"; the selected row's thumbnail in the picture
// control; the chosen script layer id, or -2.
#include "devtools/LayoutItem.h"
#include "devtools/LayoutItemManager.h"
#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "host/scobjLayerViewport.h"
#include "platform/controls/ListView.h"
#include "platform/gdi/Gdi.h"
#include "platform/windows/Window.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerViewport.h"
#include "widgets/FCDialog.h"
#include "widgets/FCPictureControl.h"
#include "widgets/UxLVColumn.h"
#include "widgets/UxListViewControl.h"

namespace {

// The link dialog has 171; the free-layer list has its own template.
constexpr int kFreeListTemplate = 172;
constexpr int kFreeListPicture = 1010;
constexpr int kFreeListList = 1100;
// 32 low rows and 8 high rows. freeListVlid has to agree with this count: its last row, 39, gives
// 807.
constexpr int kFreeListRows = 40;
// Rows 0-31 are the script layers 600-631, rows 32-39 800-807.
constexpr int kFreeListFirstLow = 600;
constexpr int kFreeListLowRows = 32;
// Added to the row number itself, not to its distance from row 32: 768 + 32 = 800 and 768 + 39 =
// 807. If kFreeListLowRows changes, this base has to change with it.
constexpr int kFreeListHighBase = 768;
constexpr pf::LONG kFreeListUsedColour = 0x808080;
constexpr pf::COLORREF kFreeListFrame = 0x80A080;
constexpr int kFreeListNone = -2;
constexpr int kFreeListAnchorButtons = FCDialog::kKeepRight | FCDialog::kStretchHeight;
// 使用状況, 未使用 in code page 932.
constexpr char kFreeListUseTitle[] = "\x8Eg\x97p\x8F\xF3\x8B\xB5";
constexpr char kFreeListUnused[] = "\x96\xA2\x8Eg\x97p";

// One dialog at a time: the wrappers live as long as the program, emptied
// whenever the dialog ends.
struct FreeListState {
    // Set before the dialog runs and needed by the helpers, which reach the engine through
    // manager->owner().
    LayoutItemManager* manager = nullptr;
    FCDialog* dialog = nullptr;
    UxListViewControl list;
    FCPictureControl picture;
    int result = kFreeListNone;
};

// The state is built on the first call and shared by ldfGetLayerId and the dialog procedure, so a
// second dialog opened inside the first would overwrite its state.
FreeListState& freeListState() {
    static FreeListState state;
    return state;
}

int freeListVlid(int row) { return row < kFreeListLowRows ? kFreeListFirstLow + row : kFreeListHighBase + row; }

// The rectangle of the layer an item is on, else the item's own.
FCRect freeListRect(LayoutItemManager& manager, LayoutItem& item) {
    FCRect rect;
    scobjLayerViewport* view = manager.owner().view();
    if (view != nullptr && view->getLayerRect(rect, item.lid)) return rect;
    return item.rect;
}

// Writes the 40 rows in order. Column 0 holds the bare script layer id, and both freeListShow and
// freeListChoose read it back from there, so it must stay a plain number.
void freeListFill(FreeListState& state) {
    PelorinSystem& system = state.manager->owner();
    for (int row = 0; row < kFreeListRows; ++row) {
        const int vlid = freeListVlid(row);
        // The manager knows its items by the engine's layer number, hence the conversion from the
        // script id before the search.
        LayoutItem* item = state.manager->findItem(system.cmdLid2lid(vlid));
        if (item == nullptr) {
            state.list.setCellInt(row, 0, vlid);
            state.list.setCellText(row, 1, kFreeListUnused);
            continue;
        }
        const pf::RECT rect = freeListRect(*state.manager, *item).getRect();
        FCString used;
        // Position first, then size: a rectangle with left 10, top 20, right 210 and bottom 170
        // reads "10,20(200x150)".
        used.appendFormat("%ld,%ld(%ldx%ld)", static_cast<long>(rect.left), static_cast<long>(rect.top),
                          static_cast<long>(rect.right - rect.left), static_cast<long>(rect.bottom - rect.top));
        state.list.setCellInt(row, 0, vlid, kFreeListUsedColour);
        state.list.setCellText(row, 1, used.getText(), kFreeListUsedColour);
    }
}

// The order counts: the wrappers are attached before they are used, the columns exist before the
// rows are written, and the widths are fitted after the fill so that they can take the cell texts
// into account.
void freeListOpen(pf::HWND dialog, FreeListState& state) {
    state.result = kFreeListNone;
    state.picture.attach(dialog, kFreeListPicture, 0);
    state.list.attach(dialog, kFreeListList);
    const UxLVColumn columns[] = {UxLVColumn("LID", 48), UxLVColumn(kFreeListUseTitle, 120), UxLVColumn()};
    state.list.insertColumns(columns);
    freeListFill(state);
    // Fits the column to the wider of its header and its contents, replacing the starting widths
    // of 48 and 120.
    state.list.setColumnWidth(0, pf::LVSCW_AUTOSIZE_USEHEADER);
    state.list.setColumnWidth(1, pf::LVSCW_AUTOSIZE_USEHEADER);
    state.dialog->centerOnParent(-1, -1, true);
    state.dialog->addAnchor(pf::IDOK, kFreeListAnchorButtons);
    state.dialog->addAnchor(pf::IDCANCEL, kFreeListAnchorButtons);
}

// The row's layer as its 200 x 150 thumbnail, framed in XOR.
void freeListShow(FreeListState& state, int row) {
    // The id is read from the row's cell and converted, since thumbnails are asked for by the
    // engine's number.
    const int lid = state.manager->owner().cmdLid2lid(state.list.getCellInt(row, 0));
    FCPictureRequest request;
    request.surface = state.manager->getThumbnail(lid);
    request.flags = FCPictureRequest::kSurface | FCPictureRequest::kFrame | FCPictureRequest::kRepaint;
    request.frameColor = kFreeListFrame;
    // XOR combines the frame colour with the pixels beneath it, so the frame's look changes with
    // the picture.
    request.frameRop = pf::R2_XORPEN;
    state.picture.show(request);
}

// The wrappers live on in the static state, so they are released here, while the controls still
// exist, and are free for the next dialog. EndDialog comes last.
void freeListEnd(pf::HWND dialog, FreeListState& state, int result, int code) {
    state.result = result;
    state.picture.detach();
    state.list.reset();
    pf::EndDialog(dialog, code);
}

void freeListChoose(pf::HWND dialog, FreeListState& state, int row) {
    // A row of -1, from OK without a selection or a double click on the empty part of the list, is
    // ignored and the dialog stays open.
    if (row < 0 || row >= state.list.getItemCount()) return;
    // The cell is read as an argument, before freeListEnd resets the list.
    freeListEnd(dialog, state, state.list.getCellInt(row, 0), pf::IDOK);
}

}  // namespace

// Runs the list modally and returns the chosen script layer id. Without a manager there is nothing
// to list, so it returns -2 at once and opens no dialog.
int PelorinSystem::ldfGetLayerId(LayoutItemManager* manager) {
    if (manager == nullptr) return kFreeListNone;
    scobjLayerViewport* view = this->view();
    FreeListState& state = freeListState();
    FCDialog dialog(kFreeListTemplate, 0);
    state.manager = manager;
    state.dialog = &dialog;
    state.result = kFreeListNone;
    FCLayerViewport* viewport = view != nullptr ? view->getViewport() : nullptr;
    // Without a view or viewport the dialog has no parent window. The manager travels as the box's
    // parameter and is read back in WM_INITDIALOG.
    dialog.setup(viewport != nullptr ? viewport->getDisplayHwnd() : nullptr, &GetLayerIdProc, manager);
    const bool chosen = dialog.doModal() == pf::IDOK;
    // The box is a local variable, so the shared pointer is cleared before it goes out of scope;
    // the procedure's guard then turns late messages away.
    state.dialog = nullptr;
    return chosen ? state.result : kFreeListNone;
}

pf::INT_PTR PelorinSystem::GetLayerIdProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    FreeListState& state = freeListState();
    if (message == pf::WM_INITDIALOG) {
        auto* box = reinterpret_cast<FCDialog*>(lParam);
        box->attach(dialog);
        state.dialog = box;
        state.manager = static_cast<LayoutItemManager*>(box->getParam());
        freeListOpen(dialog, state);
        return 1;
    }
    // Messages that arrive before the box is attached, or that belong to another window, stop
    // here, so the helpers below can use the manager and the dialog without checking them.
    if (state.manager == nullptr || state.dialog == nullptr || FCDialog::of(dialog) != state.dialog) return 0;
    if (message == pf::WM_SIZE) {
        state.list.layout(UxViewControl::kFollowRightBottom);
        state.dialog->layoutAnchors();
        return 0;
    }
    if (message == pf::WM_NOTIFY) {
        const auto& header = *reinterpret_cast<const pf::NMHDR*>(lParam);
        if (header.idFrom != kFreeListList) return 0;
        if (header.code == pf::LVN_ITEMCHANGED) {
            const auto& change = *reinterpret_cast<const pf::NMLISTVIEW*>(lParam);
            // The list reports other changes of state too, such as a row losing its selection; the
            // picture is redrawn just for the row that gains it.
            if (UxListViewControl::isNewlySelected(change)) freeListShow(state, change.iItem);
        }
        if (header.code == pf::NM_DBLCLK) {
            const auto& activate = *reinterpret_cast<const pf::NMITEMACTIVATE*>(lParam);
            freeListChoose(dialog, state, activate.iItem);
        }
        return 0;
    }
    if (message != pf::WM_COMMAND) return 0;
    switch (pf::LOWORD(wParam)) {
    case pf::IDOK:
        // OK and a double click share freeListChoose, so the same row check applies to both.
        freeListChoose(dialog, state, state.list.getNextSelected());
        return 1;
    case pf::IDCANCEL:
        freeListEnd(dialog, state, kFreeListNone, pf::IDCANCEL);
        return 1;
    default:
        return 0;
    }
}
