// UxTolmaqWindow: the register-watch window, a modeless dialog beside the
// game that lists the watched registers with their memos and values, adds
// and removes them, and saves and loads them as a watch file; its add
// dialog; and what the engine gets of the table while it is open.
#include <cstdlib>
#include <new>
#include <string>

#include "foundation/Diagnostic.h"
#include "foundation/FCFile.h"
#include "foundation/FCLock.h"
#include "foundation/FCMessageTable.h"
#include "foundation/FCPathName.h"
#include "game/UxTolmaqWindow.h"
#include "platform/controls/Dialog.h"
#include "platform/controls/ListView.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"
#include "widgets/FCDialog.h"
#include "widgets/FCFileDialog.h"
#include "widgets/FCModelessDialog.h"
#include "widgets/UxListViewControl.h"

namespace {

// Items of the watch window and of its add dialog.
constexpr int kWatchList = 1100;
constexpr int kWatchAdd = 1004;
constexpr int kWatchRemove = 1005;
constexpr int kWatchSave = 1006;
constexpr int kWatchLoad = 1007;
constexpr int kWatchClear = 1008;
constexpr int kWatchFirst = 1091;
constexpr int kWatchLast = 1092;
constexpr int kWatchMemo = 1093;
// The check box that turns the add from a single register into a range; the field for the last
// number is enabled with it.
constexpr int kWatchRange = 1113;

// The watch file chooser's filters and title.
constexpr int kWatchFilterMessage = 57;
constexpr int kWatchTitleMessage = 58;

// The buttons beside the list stay at the right edge; the file buttons and
// Close in the bottom-right corner.
constexpr int kWatchRightEdge = FCDialogBase::kKeepRight | FCDialogBase::kStretchHeight;
constexpr int kWatchCorner = FCDialogBase::kKeepRight | FCDialogBase::kKeepBottom;

// What the watch window's procedure keeps, from WM_INITDIALOG to
// WM_DESTROY.
struct WatchWindowState {
    UxTolmaqWindow* manager;
    FCModelessDialog* dialog;
    UxListViewControl list;
};

// What the add dialog reads.
struct WatchAddRecord {
    // Lives on addWatchByDialog's stack together with the record; WM_INITDIALOG needs it to attach
    // the object to its window.
    FCDialog* dialog;
    int first = 0;
    int last = 0;
    FCString memo;
};

// Null before WM_INITDIALOG has stored the state and again from WM_DESTROY on, so callers have to
// test it.
WatchWindowState* watchStateOf(pf::HWND dialog) {
    return reinterpret_cast<WatchWindowState*>(pf::GetWindowLongPtrA(dialog, pf::DWLP_USER));
}

void setWatchColumns(UxListViewControl& list) {
    // The order is relied on elsewhere: listWatchTable fills the columns by index, and
    // removeSelectedWatch reads the register's number from column 0.
    const UxLVColumn columns[] = {{"id", 50}, {"value", 70}, {"memo", 200}, {}};
    list.insertColumns(columns);
}

// The list made again from the table, under its lock.
void listWatchTable(UxListViewControl& list, WatchTable& table) {
    // refreshWatch already holds this lock when its WM_APP leads here on the same thread, so the
    // lock has to let its owner take it again. Holding it for the whole loop keeps the engine's
    // thread from changing the entries during the walk.
    FCLock hold(table.lock);
    list.suspendRedraw();
    list.reset();
    setWatchColumns(list);
    int row = 0;
    for (const auto& [number, entry] : table.entries) {
        list.setCellText(row, 0, std::to_string(number).c_str(), -1, -1, -1, 0);
        // The entry's id carries the register's value.
        list.setCellText(row, 1, std::to_string(entry.getId()).c_str(), -1, -1, -1, 0);
        list.setCellText(row, 2, entry.getText(), -1, -1, -1, 0);
        ++row;
    }
    list.resumeRedraw();
}

pf::INT_PTR watchAddProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    if (message == pf::WM_INITDIALOG) {
        pf::SetWindowLongPtrA(dialog, pf::DWLP_USER, lParam);
        auto& record = *reinterpret_cast<WatchAddRecord*>(lParam);
        record.dialog->attach(dialog, lParam);
        pf::SetDlgItemInt(dialog, kWatchFirst, 0, 1);
        pf::SetDlgItemInt(dialog, kWatchLast, 0, 1);
        pf::SetDlgItemTextA(dialog, kWatchMemo, "");
        record.dialog->centerOnParent(-1, -1, true);
        return 1;
    }
    // Messages that arrive before WM_INITDIALOG find no record here and are left to the default
    // handling.
    auto* record = reinterpret_cast<WatchAddRecord*>(pf::GetWindowLongPtrA(dialog, pf::DWLP_USER));
    if (record == nullptr || message != pf::WM_COMMAND) return 0;
    switch (pf::LOWORD(wParam)) {
    case kWatchRange:
        pf::EnableWindow(pf::GetDlgItem(dialog, kWatchLast), pf::IsDlgButtonChecked(dialog, kWatchRange) != 0);
        return 1;
    case pf::IDOK:
        // The last argument reads the field as signed, so negative numbers are taken; text that is
        // not a number reads as 0.
        record->first = static_cast<int>(pf::GetDlgItemInt(dialog, kWatchFirst, nullptr, 1));
        // Without the range box last equals first, which addWatch counts as one register, whatever
        // the disabled field still holds.
        record->last = pf::IsDlgButtonChecked(dialog, kWatchRange) != 0
                           ? static_cast<int>(pf::GetDlgItemInt(dialog, kWatchLast, nullptr, 1))
                           : record->first;
        record->memo = FCDialog::getItemText(dialog, kWatchMemo);
        pf::EndDialog(dialog, pf::IDOK);
        return 1;
    case pf::IDCANCEL:
        pf::EndDialog(dialog, pf::IDCANCEL);
        return 1;
    default:
        return 0;
    }
}

// The add dialog over the watch window; on OK its range goes in.
void addWatchByDialog(pf::HWND dialog, UxTolmaqWindow& manager) {
    FCDialog add(UxTolmaqWindow::kWatchAddTemplate, static_cast<int>(FCString::getCodePage()));
    WatchAddRecord record{&add, 0, 0, FCString()};
    // doModal returns only after the dialog has ended, so the record on this stack outlives each
    // use the procedure makes of it. Cancel leaves the table as it was.
    if (add.doModal(dialog, &watchAddProc, &record) != pf::IDOK) return;
    // A refused range has already shown its box inside addWatch; the refresh then lists an
    // unchanged table.
    manager.addWatch(record.first, record.last, record.memo.getText());
    manager.refreshWatch();
}

// Takes the number from the selected row's text and not from the row's position, because the table
// is keyed by register number. With nothing selected it does nothing.
void removeSelectedWatch(WatchWindowState& state) {
    const int row = state.list.getNextSelected();
    FCString number;
    if (row < 0 || !state.list.getCellText(row, 0, number)) return;
    state.manager->removeWatch(std::atoi(number.getText()));
    state.manager->refreshWatch();
}

void watchCommand(pf::HWND dialog, WatchWindowState& state, int id) {
    UxTolmaqWindow& manager = *state.manager;
    switch (id) {
    case kWatchAdd:
        addWatchByDialog(dialog, manager);
        break;
    case kWatchRemove:
        removeSelectedWatch(state);
        break;
    case kWatchSave:
        // A cancelled chooser ends the command here, so nothing is written to the path chosen
        // earlier.
        if (manager.chooseWatchFile(true)) manager.saveWatchFile();
        break;
    case kWatchLoad:
        // Loading adds to the entries already in the table, since nothing is cleared first; the
        // list is made again only after a successful read.
        if (manager.chooseWatchFile(false) && manager.loadWatchFile()) manager.refreshWatch();
        break;
    case kWatchClear:
        manager.clearWatch();
        manager.refreshWatch();
        break;
    case pf::IDCANCEL:
        // Posted and not handled on the spot: WM_CLOSE destroys the window and deletes the state,
        // which this call and its caller still refer to. The message is taken up after WM_COMMAND
        // has returned.
        pf::PostMessageA(dialog, pf::WM_CLOSE, 0, 0);
        break;
    default:
        break;
    }
}

pf::INT_PTR watchWindowProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    if (message == pf::WM_INITDIALOG) {
        auto* manager = reinterpret_cast<UxTolmaqWindow*>(lParam);
        // The window owns the state from here until WM_DESTROY deletes it. watchDialog already
        // answers the new object, because openWatchWindow stores it before it creates the window.
        auto* state = new WatchWindowState{manager, manager->watchDialog(), {}};
        // Stored ahead of the setup below, so that messages the setup itself causes find the
        // state.
        pf::SetWindowLongPtrA(dialog, pf::DWLP_USER, reinterpret_cast<pf::LONG_PTR>(state));
        state->dialog->attach(dialog, lParam);
        state->list.attach(dialog, kWatchList);
        state->list.enableGridLines();
        setWatchColumns(state->list);
        for (int button : {kWatchAdd, kWatchRemove, kWatchClear}) state->dialog->addAnchor(button, kWatchRightEdge);
        for (int button : {kWatchSave, kWatchLoad, static_cast<int>(pf::IDCANCEL)})
            state->dialog->addAnchor(button, kWatchCorner);
        return 1;
    }
    WatchWindowState* state = watchStateOf(dialog);
    if (state == nullptr) return 0;
    switch (message) {
    case pf::WM_SIZE:
        state->list.layout(UxViewControl::kFollowRightBottom);
        state->dialog->layoutAnchors();
        return 0;
    case pf::WM_NOTIFY: {
        const auto& header = *reinterpret_cast<const pf::NMHDR*>(lParam);
        if (header.idFrom != kWatchList || header.code != pf::NM_CUSTOMDRAW) return 0;
        // A dialog procedure can't return the drawing result directly: it goes into
        // DWLP_MSGRESULT, and the 1 returned below tells the dialog to use it.
        pf::SetWindowLongPtrA(dialog, pf::DWLP_MSGRESULT, state->list.customDraw(*reinterpret_cast<pf::NMLVCUSTOMDRAW*>(lParam)));
        return 1;
    }
    case pf::WM_APP:
        // WM_APP is what refreshWatch sends after the table has changed.
        listWatchTable(state->list, state->manager->getWatchTable());
        return 1;
    case pf::WM_COMMAND:
        watchCommand(dialog, *state, pf::LOWORD(wParam));
        return 1;
    case pf::WM_CLOSE: {
        // The window goes first (its state with it), then the object.
        UxTolmaqWindow* manager = state->manager;
        state->list.reset();
        // Sends WM_DESTROY before it returns, which deletes the state. That is why the manager was
        // copied out above and why state must not be used from here on.
        pf::DestroyWindow(dialog);
        manager->closeWatchWindow(false);
        return 1;
    }
    case pf::WM_DESTROY:
        // Cleared before the delete so that messages still arriving during destruction find null
        // and not a freed state.
        pf::SetWindowLongPtrA(dialog, pf::DWLP_USER, 0);
        delete state;
        return 0;
    default:
        return 0;
    }
}

}  // namespace

void UxTolmaqWindow::openWatchWindow() {
    FCModelessDialog* dialog = nullptr;
    {
        FCLock hold(watch_.lock);
        // A second call while the window object exists changes nothing, so there is one watch
        // window at a time.
        if (watchWindow_ != nullptr) return;
        // The member has to be set before createFromTemplate, because WM_INITDIALOG fetches the
        // object through watchDialog. The lock is let go before the window is created.
        dialog = watchWindow_ = new FCModelessDialog(kWatchTemplate);
    }
    if (const pf::HWND window = dialog->createFromTemplate(hwnd_, &watchWindowProc, this)) {
        pf::ShowWindow(window, pf::SW_SHOWNORMAL);
        // A window opened again lists what the table holds.
        refreshWatch();
    }
}

FCModelessDialog* UxTolmaqWindow::watchDialog() {
    FCLock hold(watch_.lock);
    return watchWindow_;
}

pf::HWND UxTolmaqWindow::getWatchWindow() {
    FCLock hold(watch_.lock);
    return watchWindow_ != nullptr ? watchWindow_->getWindow() : nullptr;
}

// SendMessage returns only after the list has been filled, so callers see the new rows at once.
// Without a window the call does nothing, and the table can change unseen.
void UxTolmaqWindow::refreshWatch() {
    FCLock hold(watch_.lock);
    if (watchWindow_ != nullptr && watchWindow_->getWindow() != nullptr)
        pf::SendMessageA(watchWindow_->getWindow(), pf::WM_APP, 0, 0);
}

void UxTolmaqWindow::closeWatchWindow(bool keep) {
    if (keep) return;
    FCModelessDialog* dialog = nullptr;
    {
        FCLock hold(watch_.lock);
        dialog = watchWindow_;
        // Emptied under the lock before the object is deleted, so getWatchWindow, refreshWatch and
        // engineWatchTable no longer reach it. The delete itself runs outside the lock, and a null
        // pointer is harmless there.
        watchWindow_ = nullptr;
    }
    delete dialog;
}

// Answers null unless the window really exists, so the engine gets the table only while it is
// shown. The lock is released on return; whoever walks the entries through this pointer has to
// take the table's own lock.
WatchTable* UxTolmaqWindow::engineWatchTable() {
    FCLock hold(watch_.lock);
    const bool open = watchWindow_ != nullptr && watchWindow_->getWindow() != nullptr &&
                      pf::IsWindow(watchWindow_->getWindow()) != 0;
    return open ? &watch_ : nullptr;
}

bool UxTolmaqWindow::chooseWatchFile(bool forSaving) {
    FCFileDialog chooser(forSaving ? FCFileDialog::kSave : 0);
    chooser.setFilter(FCMessageTable::get(kWatchFilterMessage, 0).getText());
    chooser.setFilterIndex(1);
    chooser.setTitle(FCMessageTable::get(kWatchTitleMessage, 0).getText());
    FCString folder;
    // The chooser starts in the folder of the file chosen last, if there is one.
    if (!watchPath_.isEmpty() && FCPathName(watchPath_.getText()).getFolder(folder, true))
        chooser.setInitialDir(folder.getText());
    chooser.setOwner(getWatchWindow());
    if (!chooser.choose()) return false;
    // Kept for saveWatchFile and loadWatchFile, which take no path of their own, and for the next
    // chooser's folder. A cancelled choice returns above and leaves the old path.
    watchPath_ = FCString(chooser.getPath());
    return true;
}

bool UxTolmaqWindow::saveWatchFile() {
    if (watchPath_.isEmpty()) return false;
    try {
        // watchText holds the lock only while it copies the entries, so the engine's thread does
        // not wait for the disk.
        watchText().saveText(watchPath_.getText());
    } catch (const Diagnostic&) {
        return false;
    }
    return true;
}

bool UxTolmaqWindow::loadWatchFile() {
    FCFile file;
    // openRead answers 0 on success. An empty path returns before the file is touched.
    if (watchPath_.isEmpty() || file.openRead(watchPath_.getText(), true) != 0) return false;
    FCString text;
    try {
        text.loadText(file, 0);
    } catch (const Diagnostic&) {
        return false;
    }
    addWatchText(text);
    return true;
}
