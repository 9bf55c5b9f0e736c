// The layouter's link dialog (template 171): one row per item with its
// layer's depth, size and alpha; a checked row follows the edited item by
// its px and py ratios, which a double click edits; OK writes the links.
#include "devtools/LayoutItemManager.h"
#include "devtools/LayoutPreviewPicture.h"
#include "host/scobjLayerViewport.h"
#include "platform/controls/ListView.h"
#include "platform/controls/MessageBox.h"
#include "platform/windows/Window.h"
#include "surface/UxLayerSurface.h"
#include "system/PelorinSystem.h"
#include "widgets/FCDialog.h"
#include "widgets/UxLVColumn.h"
#include "widgets/UxListViewControl.h"

namespace {

// Edits which items one item is linked to, using the list itself as the working copy. linkFill
// turns the existing links into checked rows, the user changes checks and ratios in the cells, and
// linkStore writes the rows back to the edited item on OK; Cancel leaves its links alone.
// LinkState lives on the stack of runLinkDialog and reaches the handlers through the dialog's
// parameter. Its filled flag separates the user's changes from notifications raised while the list
// is built or torn down.
constexpr int kLinkTemplate = 171;
constexpr int kLinkList = 1100;
constexpr int kLinkPicture = 1010;
// The columns: the check box, then LID, bit, 幅, 高, α, px, py.
constexpr int kLinkLidColumn = 1;
constexpr int kLinkDepthColumn = 2;
constexpr int kLinkWidthColumn = 3;
constexpr int kLinkHeightColumn = 4;
constexpr int kLinkAlphaColumn = 5;
constexpr int kLinkPxColumn = 6;
constexpr int kLinkPyColumn = 7;
constexpr int kLinkAnchorButtons = FCDialog::kKeepRight | FCDialog::kStretchHeight;
// Texts in code page 932: 幅, 高, α, なし and the warning's two parts.
constexpr char kLinkWidthTitle[] = "\x95\x9D";
constexpr char kLinkHeightTitle[] = "\x8D\x82";
constexpr char kLinkAlphaTitle[] = "\x83\xBF";
constexpr char kLinkNoAlpha[] = "\x82\xC8\x82\xB5";
constexpr char kLinkSelfBefore[] = "\x82\xB1\x82\xCC\x8D\x80\x96\xDA( LID:";
// The literal is broken before C and B because both are hexadecimal digits: a \x escape takes in
// as many digits as follow, so \x83 and C written together would be read as one number.
constexpr char kLinkSelfAfter[] =
    " )\x82\xCD\x8C\xBB\x8D\xDD\x83\x8A\x83\x93\x83N\x82\xF0\x90\xDD\x92\xE8\x82\xB5\x82\xC4\x82\xA2\x82\xE9\x83\x8C\x83" "C\x83\x84\x81[\x82\xC5\x82\xB7\x81" "B\n\x83\x8A\x83\x93\x83N\x8C\xB3\x83\x8C\x83" "C\x83\x84\x81[\x82\xF0\x83\x8A\x83\x93\x83N\x82\xB7\x82\xE9\x82\xB1\x82\xC6\x82\xCD\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81" "B";
constexpr char kLinkSelfCaption[] = "warning";

struct LinkState {
    LayoutItemManager* manager = nullptr;
    LayoutItem* edited = nullptr;
    FCDialog* dialog = nullptr;
    UxListViewControl list;
    LayoutPreviewPicture picture;  // the selected row's layer
    // True only between the end of linkOpen and the start of linkEnd; list change notifications
    // outside that span are ignored.
    bool filled = false;
};

LinkState* linkStateOf(pf::HWND dialog) {
    FCDialog* box = FCDialog::of(dialog);
    return box != nullptr ? static_cast<LinkState*>(box->getParam()) : nullptr;
}

// The layer picture of an item, or null for an item without one of its own.
UxLayerSurface* linkSurface(LinkState& state, const LayoutItem& item) {
    scobjLayerViewport* view = state.manager->owner().view();
    // A negative lid has no layer to ask for, and without a view there is none either. Callers
    // must be ready for null in both cases.
    return view != nullptr && item.lid >= 0 ? view->getLayerSurface(item.lid) : nullptr;
}

const char* linkAlphaText(const UxLayerSurface* surface) {
    if (surface == nullptr) return kLinkNoAlpha;
    switch (surface->alphaMode()) {
    case 2:
        return "256";
    case 1:
        return "17";
    default:
        return kLinkNoAlpha;
    }
}

void linkFill(LinkState& state) {
    PelorinSystem& system = state.manager->owner();
    int row = 0;
    for (const auto& [vlid, item] : state.manager->items()) {
        const UxLayerSurface* surface = linkSurface(state, *item);
        // An item without a surface is listed with the size of the whole view and, below, with a
        // depth of 24 and no alpha.
        const int width = surface != nullptr ? surface->width() : system.viewWidth();
        const int height = surface != nullptr ? surface->height() : system.viewHeight();
        const bool eightBit = surface != nullptr && surface->getKind() == UxLayerSurface::k8Bit;
        // Links are looked up by the item's lid, while the LID column shows its vlid; linkStore
        // translates the shown number back.
        const UxPosInt* link = state.edited->findLink(item->lid);
        // A list view item has to exist before its other columns can be set, so column 0 comes
        // first although its text is empty.
        state.list.setCellText(row, 0, "");
        state.list.setCellInt(row, kLinkLidColumn, vlid);
        state.list.setCellText(row, kLinkDepthColumn, eightBit ? "8" : "24");
        state.list.setCellInt(row, kLinkWidthColumn, width);
        state.list.setCellInt(row, kLinkHeightColumn, height);
        state.list.setCellText(row, kLinkAlphaColumn, linkAlphaText(surface));
        // In a link, second holds px and third holds py, the order in which linkStore builds it.
        // An unlinked row starts at 0 and 0.
        state.list.setCellInt(row, kLinkPxColumn, link != nullptr ? link->second : 0);
        state.list.setCellInt(row, kLinkPyColumn, link != nullptr ? link->third : 0);
        state.list.setChecked(row, link != nullptr);
        ++row;
    }
}

void linkOpen(pf::HWND dialog, LinkState& state) {
    state.list.attach(dialog, kLinkList);
    state.list.enableCheckBoxes();
    state.picture.attach(dialog, kLinkPicture);
    // The order must match the column constants above: "LID" is at index 1, as in kLinkLidColumn,
    // and "py" at index 7, as in kLinkPyColumn.
    const UxLVColumn columns[] = {UxLVColumn("", 24),          UxLVColumn("LID", 48),         UxLVColumn("bit", 36),
                                  UxLVColumn(kLinkWidthTitle, 48), UxLVColumn(kLinkHeightTitle, 48),
                                  UxLVColumn(kLinkAlphaTitle, 36), UxLVColumn("px", 48),        UxLVColumn("py", 48),
                                  UxLVColumn()};
    state.list.insertColumns(columns);
    linkFill(state);
    // Set only after linkFill, because setting the checks there can raise the same LVN_ITEMCHANGED
    // as a click by the user.
    state.filled = true;
    state.dialog->addAnchor(pf::IDOK, kLinkAnchorButtons);
    state.dialog->addAnchor(pf::IDCANCEL, kLinkAnchorButtons);
}

// The edited item cannot follow itself: a check of its own row is taken
// back with a warning.
void linkCheckChanged(pf::HWND dialog, LinkState& state, const pf::NMLISTVIEW& change) {
    // Only a box that has just become checked goes further. The uncheck at the end may notify
    // again, but that call stops here because the row is no longer checked, so the warning appears
    // once.
    if (!state.filled || !UxListViewControl::isCheckChange(change) || !state.list.isChecked(change.iItem)) return;
    const int lid = state.list.getCellInt(change.iItem, kLinkLidColumn);
    if (lid != state.edited->vlid) return;
    FCString text(kLinkSelfBefore);
    text.appendFormat("%d", lid);
    text.append(kLinkSelfAfter);
    pf::MessageBoxA(dialog, text.getText(), kLinkSelfCaption, pf::MB_OK | pf::MB_ICONWARNING);
    state.list.uncheck(change.iItem);
}

// The selected row's layer picture; nothing for an item without a layer.
void linkShowLayer(LinkState& state, int row) {
    // The row is resolved through its LID cell, so the row number need not match the item's place
    // in the manager's map.
    const LayoutItem* item = state.manager->getItem(state.list.getCellInt(row, kLinkLidColumn));
    UxLayerSurface* layer = item != nullptr ? linkSurface(state, *item) : nullptr;
    if (layer != nullptr) {
        state.picture.show(*layer);
    } else {
        state.picture.clear();
    }
}

void linkEditRatios(pf::HWND dialog, LinkState& state, int row) {
    int px = state.list.getCellInt(row, kLinkPxColumn);
    int py = state.list.getCellInt(row, kLinkPyColumn);
    // The ratios are edited in local copies and reach the cells only on IDOK. They become part of
    // a link when linkStore runs, and only if the row is checked then.
    if (LayoutItemManager::editRatio(dialog, px, py) != pf::IDOK) return;
    state.list.changeCellInt(row, kLinkPxColumn, px);
    state.list.changeCellInt(row, kLinkPyColumn, py);
}

void linkStore(LinkState& state) {
    PelorinSystem& system = state.manager->owner();
    for (int row = 0; row < state.list.getItemCount(); ++row) {
        const int vlid = state.list.getCellInt(row, kLinkLidColumn);
        // Rows below -1 are left out: -1 itself is still translated and stored, -2 is skipped.
        if (vlid < -1) continue;
        const int linked = system.cmdLid2lid(vlid);
        // Each remaining row is written, changed or not. A checked row sets its link with the
        // ratios from the cells; an unchecked one removes its link, so ratios entered there are
        // dropped.
        if (state.list.isChecked(row)) {
            state.edited->setLink({linked, state.list.getCellInt(row, kLinkPxColumn),
                                   state.list.getCellInt(row, kLinkPyColumn)});
        } else {
            state.edited->removeLink(linked);
        }
    }
}

void linkEnd(pf::HWND dialog, LinkState& state, int result) {
    // Cleared before the list is reset, so that notifications raised by the teardown start no
    // preview and no warning. EndDialog comes last, once the controls and the manager's preview
    // are released.
    state.filled = false;
    state.list.reset();
    state.picture.clear();
    state.manager->clearPreview(0);
    pf::EndDialog(dialog, result);
}

}  // namespace

pf::INT_PTR LayoutItemManager::runLinkDialog(pf::HWND parent, int editedVlid) {
    LayoutItem* edited = getItem(editedVlid);
    // Returns -1 without opening a dialog when the layouter is inactive or the vlid is unknown,
    // which callers can tell from IDOK and IDCANCEL.
    if (!active_ || edited == nullptr) return -1;
    FCDialog dialog(kLinkTemplate, 0);
    LinkState state;
    state.manager = this;
    state.edited = edited;
    state.dialog = &dialog;
    dialog.setup(parent, &LinkDlgProc, &state);
    return dialog.doModal();
}

pf::INT_PTR LayoutItemManager::LinkDlgProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    if (message == pf::WM_INITDIALOG) {
        auto* box = reinterpret_cast<FCDialog*>(lParam);
        // The box is attached before linkOpen, which needs the window for its controls. Later
        // messages find the box, and through it the state, from the window handle.
        box->attach(dialog);
        linkOpen(dialog, *static_cast<LinkState*>(box->getParam()));
        return 1;
    }
    LinkState* state = linkStateOf(dialog);
    if (state == nullptr) return 0;
    if (message == pf::WM_SIZE) {
        state->list.layout(UxViewControl::kFollowRightBottom);
        state->dialog->layoutAnchors();
        return 0;
    }
    if (message == pf::WM_NOTIFY) {
        const auto& header = *reinterpret_cast<const pf::NMHDR*>(lParam);
        if (header.idFrom != kLinkList) return 0;
        if (header.code == pf::LVN_ITEMCHANGED) {
            const auto& change = *reinterpret_cast<const pf::NMLISTVIEW*>(lParam);
            // One LVN_ITEMCHANGED can report a new selection or a changed check box, so both are
            // tested separately.
            if (state->filled && UxListViewControl::isNewlySelected(change)) linkShowLayer(*state, change.iItem);
            linkCheckChanged(dialog, *state, change);
        }
        if (header.code == pf::NM_DBLCLK) {
            const auto& activate = *reinterpret_cast<const pf::NMITEMACTIVATE*>(lParam);
            // The item index is -1 when the double click lands outside the rows.
            if (activate.iItem >= 0) linkEditRatios(dialog, *state, activate.iItem);
        }
        return 0;
    }
    if (message != pf::WM_COMMAND) return 0;
    const int id = pf::LOWORD(wParam);
    if (id == pf::IDOK) {
        // The links are read out of the list, so this must come before linkEnd resets it.
        linkStore(*state);
        linkEnd(dialog, *state, pf::IDOK);
        return 1;
    }
    if (id == pf::IDCANCEL) {
        linkEnd(dialog, *state, pf::IDCANCEL);
        return 1;
    }
    return 0;
}
