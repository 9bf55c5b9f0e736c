/*
 * Runs two modal dialogs that edit a sound-effect table in place: one lists its slots with check
 * boxes for muting, the other picks the sound of a single slot. Each run function builds its state
 * on the stack and hands the pointer to the dialog procedure, which keeps it in DWLP_USER and
 * reads it back for later messages. Check changes and the two mute buttons write straight to the
 * table. A double click, Enter or the choose button opens the chooser from within the list, and
 * the selected row is then updated from the table.
 */
#include "game/UxSystemSEDialog.h"

#include "platform/controls/ListView.h"
#include "screens/UxSystemSE.h"
#include "widgets/FCDialog.h"
#include "widgets/UxListViewControl.h"

namespace {

// The table's columns that the dialogs read back.
constexpr int kSlotColumn = 1;
constexpr int kShownSlotColumn = 2;
constexpr int kSoundColumn = 3;
constexpr int kChoiceColumn = 5;
// The room of the column definitions, their ends included.
constexpr int kSlotListColumns = 7;
constexpr int kChoiceListColumns = 3;

// The buttons beside the list stay at the right edge; the closing buttons
// in the bottom-right corner.
constexpr int kRightEdge = FCDialog::kKeepRight | FCDialog::kStretchHeight;
constexpr int kCorner = FCDialog::kKeepRight | FCDialog::kKeepBottom;

struct ListState {
    FCDialog* dialog;
    UxSystemSE* table;
    UxListViewControl list;
    // Stays false while listSlots builds the rows, so check notifications raised by the filling
    // are not taken for the player's and leave the table's mutes alone.
    bool filled = false;
};

struct ChooserState {
    FCDialog* dialog;
    UxSystemSE* table;
    int slot;
    UxListViewControl list;
};

// Null until WM_INITDIALOG has stored the pointer. Windows sends some messages, WM_SETFONT for
// instance, before that one, so both procedures test the result before using it.
template <class State>
State* stateIn(pf::HWND dialog) {
    return reinterpret_cast<State*>(pf::GetWindowLongPtrA(dialog, pf::DWLP_USER));
}

// A dialog procedure's return value only tells Windows that the message was handled. The real
// result of a notification goes into DWLP_MSGRESULT, and the procedure must then return nonzero
// for it to count.
void answer(pf::HWND dialog, pf::LRESULT result) {
    pf::SetWindowLongPtrA(dialog, pf::DWLP_MSGRESULT, result);
}

// The list fills the dialog and the anchored buttons follow its edges.
template <class State>
void layOut(State& state) {
    state.list.layout(UxViewControl::kFollowRightBottom);
    state.dialog->layoutAnchors();
}

// A row's check box changed: the slot in column 2 follows it.
void followCheck(ListState& state, const pf::NMLISTVIEW& change) {
    if (!state.filled || !UxListViewControl::isCheckChange(change)) return;
    const int slot = static_cast<int>(state.list.getCellUInt(change.iItem, kShownSlotColumn));
    // Bits 12 and up of the item state hold the check box image, 1 for unchecked and 2 for
    // checked. A new state of 0x2000 shifts down to 2 and unmutes the slot; 0x1000 gives 1 and
    // mutes it.
    state.table->setSlotMute(slot, (change.uNewState >> 12) != 2);
}

// The table is changed before the rows, so a check notification coming back through followCheck
// just repeats the value already stored. A checked row means an audible slot, hence the negation.
void setAll(ListState& state, bool muted) {
    state.table->setAllMute(muted);
    for (int row = 0; row < state.list.getItemCount(); ++row) state.list.setChecked(row, !muted);
}

// Runs the chooser for the first selected row when its slot offers a choice.
void chooseForSelection(pf::HWND dialog, ListState& state) {
    const int row = state.list.getNextSelected();
    if (row < 0) return;
    const int slot = static_cast<int>(state.list.getCellUInt(row, kSlotColumn));
    // With fewer than two alternatives there is nothing to choose, so the chooser isn't opened.
    if (state.table->getAlternativeCount(slot) < 2) return;
    // Kept so that an ending other than IDOK can put the slot's previous sound back.
    const int before = state.table->getSoundId(slot);
    if (UxSystemSEDialog::runChooser(dialog, *state.table, slot) == pf::IDOK) {
        // The chooser hands back only a button code; the chosen id is read from the table, where
        // takeChoice stored it.
        const int chosen = state.table->getSoundId(slot);
        const char* name = state.table->getAlternativeName(slot, chosen);
        FCString number;
        number.appendLong(chosen);
        state.list.changeCellText(row, kSoundColumn, number.getText());
        state.list.changeCellText(row, kChoiceColumn, name != nullptr ? name : "");
    } else {
        state.table->setSoundId(slot, before);
    }
}

pf::INT_PTR listProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    if (message == pf::WM_INITDIALOG) {
        // Stored before anything else, since attaching and filling the list can send notifications
        // back to this procedure, which needs the state to answer them.
        pf::SetWindowLongPtrA(dialog, pf::DWLP_USER, lParam);
        auto& state = *reinterpret_cast<ListState*>(lParam);
        state.dialog->attach(dialog, lParam);
        state.list.attach(dialog, UxSystemSEDialog::kListItem);
        UxLVColumn columns[kSlotListColumns];
        state.table->listSlots(state.list, columns);
        state.filled = true;
        for (int button : {UxSystemSEDialog::kMuteAllButton, UxSystemSEDialog::kUnmuteAllButton,
                           UxSystemSEDialog::kChooseButton})
            state.dialog->addAnchor(button, kRightEdge);
        state.dialog->addAnchor(pf::IDCANCEL, kCorner);
        return 1;
    }
    ListState* state = stateIn<ListState>(dialog);
    if (state == nullptr) return 0;
    if (message == pf::WM_SIZE) {
        layOut(*state);
        return 0;
    }
    if (message == pf::WM_NOTIFY) {
        const auto& header = *reinterpret_cast<const pf::NMHDR*>(lParam);
        if (header.idFrom != UxSystemSEDialog::kListItem) return 0;
        if (header.code == pf::LVN_ITEMCHANGED) followCheck(*state, *reinterpret_cast<const pf::NMLISTVIEW*>(lParam));
        if (header.code == pf::NM_CUSTOMDRAW) {
            answer(dialog, state->list.customDraw(*reinterpret_cast<pf::NMLVCUSTOMDRAW*>(lParam)));
            // Nonzero makes Windows pass on the custom-draw result set by answer; with 0 the list
            // would not receive it.
            return 1;
        }
        if (header.code == pf::NM_DBLCLK || header.code == pf::NM_RETURN) chooseForSelection(dialog, *state);
        return 0;
    }
    if (message != pf::WM_COMMAND) return 0;
    switch (pf::LOWORD(wParam)) {
    case UxSystemSEDialog::kMuteAllButton:
        setAll(*state, true);
        return 1;
    case UxSystemSEDialog::kUnmuteAllButton:
        setAll(*state, false);
        return 1;
    case UxSystemSEDialog::kChooseButton:
        chooseForSelection(dialog, *state);
        return 1;
    case pf::IDOK:
    case pf::IDCANCEL:
        // Cleared before the list is reset, so a late check notification while the dialog closes
        // can't alter a mute.
        state->filled = false;
        state->list.reset();
        // The button's id becomes the result of doModal, and so of runList.
        pf::EndDialog(dialog, pf::LOWORD(wParam));
        return 1;
    default:
        return 0;
    }
}

// The chooser's selection becomes the slot's sound; false without one.
bool takeChoice(pf::HWND dialog, ChooserState& state) {
    const int row = state.list.getNextSelected();
    if (row < 0) return false;
    state.table->setSoundId(state.slot, static_cast<int>(state.list.getCellUInt(row, 0)));
    state.list.reset();
    pf::EndDialog(dialog, pf::IDOK);
    return true;
}

// Follows the same pattern as listProc, but the table changes only when a choice is confirmed, by
// the OK button, a double click or Enter on a row.
pf::INT_PTR chooserProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    if (message == pf::WM_INITDIALOG) {
        pf::SetWindowLongPtrA(dialog, pf::DWLP_USER, lParam);
        auto& state = *reinterpret_cast<ChooserState*>(lParam);
        state.dialog->attach(dialog, lParam);
        state.list.attach(dialog, UxSystemSEDialog::kListItem);
        UxLVColumn columns[kChoiceListColumns];
        state.table->listAlternatives(state.slot, state.list, columns);
        state.dialog->addAnchor(pf::IDOK, kCorner);
        state.dialog->addAnchor(pf::IDCANCEL, kCorner);
        return 1;
    }
    ChooserState* state = stateIn<ChooserState>(dialog);
    if (state == nullptr) return 0;
    if (message == pf::WM_SIZE) {
        layOut(*state);
        return 0;
    }
    if (message == pf::WM_NOTIFY) {
        const auto& header = *reinterpret_cast<const pf::NMHDR*>(lParam);
        if (header.idFrom != UxSystemSEDialog::kListItem) return 0;
        if (header.code == pf::NM_CUSTOMDRAW) {
            answer(dialog, state->list.customDraw(*reinterpret_cast<pf::NMLVCUSTOMDRAW*>(lParam)));
            return 1;
        }
        if (header.code == pf::NM_DBLCLK || header.code == pf::NM_RETURN) takeChoice(dialog, *state);
        return 0;
    }
    if (message != pf::WM_COMMAND) return 0;
    if (pf::LOWORD(wParam) == pf::IDOK) {
        takeChoice(dialog, *state);
        return 1;
    }
    if (pf::LOWORD(wParam) == pf::IDCANCEL) {
        // Cancelling closes the dialog without touching the slot's sound.
        state->list.reset();
        pf::EndDialog(dialog, pf::IDCANCEL);
        return 1;
    }
    return 0;
}

}  // namespace

pf::INT_PTR UxSystemSEDialog::runList(pf::HWND parent, UxSystemSE& table) {
    FCDialog dialog(kListTemplate, static_cast<int>(FCString::getCodePage()));
    // The state can live on the stack because doModal returns only after the dialog has ended. The
    // same holds for the chooser's state.
    ListState state{&dialog, &table, {}};
    return dialog.doModal(parent, &listProc, &state);
}

pf::INT_PTR UxSystemSEDialog::runChooser(pf::HWND parent, UxSystemSE& table, int slot) {
    FCDialog dialog(kChooserTemplate, static_cast<int>(FCString::getCodePage()));
    ChooserState state{&dialog, &table, slot, {}};
    return dialog.doModal(parent, &chooserProc, &state);
}
