// The layouter's saved arrangements: the folder's scene files read into
// the saved-layout map, the load dialog's list (newest first, a count, a
// filter on the explanation), explanations rewritten and checked
// arrangements deleted, all inside the layouter folder; the load dialog
// (template 177) and loading the chosen arrangement.
#include <algorithm>
#include <string>
#include <vector>

#include "devtools/LayoutItemManager.h"
#include "devtools/LayoutPreviewPicture.h"
#include "foundation/Diagnostic.h"
#include "foundation/FCFileEnumeration.h"
#include "foundation/FCFileUty.h"
#include "foundation/FileReplacement.h"
#include "system/PelorinSystem.h"
#include "platform/controls/ListView.h"
#include "platform/controls/MessageBox.h"
#include "platform/windows/Window.h"
#include "widgets/FCDialog.h"
#include "widgets/UxLVColumn.h"
#include "widgets/UxListViewControl.h"

namespace {

// Keeps saved arrangements as a map from scene name to file text, and lets the user pick, filter,
// annotate and delete them. Each text is one layout line ending in a comma, a line break, then the
// explanation; the helpers that split it and the methods that write it depend on that shape.
// runLoadDialog rescans the folder, LoadDlgProc works on the list through a LoadState on the
// stack, and openLayout applies the chosen text. Saving, rewriting and deleting update both the
// files and the map, so the list can be refilled without another scan.
constexpr int kLoadTemplate = 177;
constexpr int kLoadList = 1100;
constexpr int kLoadAll = 1021;
constexpr int kLoadNewest = 1022;
constexpr int kLoadUseFilter = 1113;
constexpr int kLoadFilterEdit = 1091;
constexpr int kLoadApplyFilter = 1118;
constexpr int kLoadDelete = 1119;
constexpr int kLoadPicture = 1010;
// The newest-first mode's count, and the list size from which it is the
// mode the dialog opens in.
constexpr int kLoadNewestCount = 10;
// The list's columns: the check box, the scene name, the explanation.
constexpr int kLoadNameColumn = 1;
constexpr int kLoadExplanationColumn = 2;
// The anchors: keep right and stretch down; the filter edit also
// stretches across.
constexpr int kLoadAnchorButtons = FCDialog::kKeepRight | FCDialog::kStretchHeight;
constexpr int kLoadAnchorEdit = FCDialog::kKeepRight | FCDialog::kStretchWidth | FCDialog::kStretchHeight;
// 説明, and the delete question with its caption (code page 932).
constexpr char kLoadExplanationTitle[] = "\x90\xE0\x96\xBE";
// The literals are split where the next character is F, b, f or B, since a \x escape would
// otherwise take that letter in as another hexadecimal digit.
constexpr char kLoadDeleteQuestion[] =
    "\x83`\x83" "F\x83" "b\x83N\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xE9\x83" "f\x81[\x83^\x82\xF0\x8D\xED\x8F\x9C\x82"
    "\xB5\x82\xDC\x82\xB7\x81" "B\x8D\xED\x8F\x9C\x82\xB7\x82\xE9\x82\xC6\x8C\xB3\x82\xC9\x82\xCD\x96\xDF\x82\xB9\x82"
    "\xDC\x82\xB9\x82\xF1\x81" "B\n\n\x8D\xED\x8F\x9C\x82\xB5\x82\xC4\x82\xE0\x82\xE6\x82\xEB\x82\xB5\x82\xA2\x82\xC5"
    "\x82\xB7\x82\xA9\x81H";
// The saved layout's thumbnail: the screen up to the layouter's own layers
// (snapshot layer 203, flags 1289).
constexpr int kSavedThumbnailLayer = 203;
constexpr unsigned long kSavedThumbnailFlags = 1289;
constexpr char kLoadDeleteCaption[] = "\x8D\xED\x8F\x9C\x82\xCC\x8Am\x94" "F";

struct LoadState {
    LayoutItemManager* manager = nullptr;
    // Owned by the caller of runLoadDialog and written only by loadChoose, so a cancelled dialog
    // leaves it unchanged.
    FCString* chosen = nullptr;
    FCDialog* dialog = nullptr;
    UxListViewControl list;
    LayoutPreviewPicture picture;  // the selected arrangement's thumbnail
    int count = 0;  // 0 every arrangement, else the newest ones
    bool filled = false;
};

std::string loadFirstLine(const std::string& text) {
    // Cuts at either line break character and keeps the comma: "abc,\nmemo" gives "abc,". A text
    // without a break is returned whole.
    const std::size_t end = text.find_first_of("\r\n");
    return end == std::string::npos ? text : text.substr(0, end);
}

std::string loadExplanation(const std::string& text) {
    // Only the first line break separates layout and explanation, so later ones stay in the
    // result: "abc,\none\ntwo" gives "one\ntwo". Without a break the explanation is empty.
    std::size_t end = text.find('\n');
    if (end == std::string::npos) return std::string();
    return text.substr(end + 1);
}

LoadState* loadStateOf(pf::HWND dialog) {
    FCDialog* box = FCDialog::of(dialog);
    return box != nullptr ? static_cast<LoadState*>(box->getParam()) : nullptr;
}

void loadFill(LoadState& state, const char* filter) {
    // While the list is rebuilt, loadNotify must not react to its item changes. The thumbnail is
    // cleared and the delete button disabled because the new rows start with no selection and no
    // checks.
    state.filled = false;
    state.picture.clear();
    state.manager->fillLoadList(state.list, state.count, filter);
    state.filled = true;
    state.dialog->enable(kLoadDelete, false);
}

void loadFillWithFilter(LoadState& state) {
    const bool filtered = state.dialog->getCheck(kLoadUseFilter) != 0;
    const FCString text = state.dialog->getItemText(kLoadFilterEdit);
    // A null filter means no filtering. It is passed when the box is off and also when the edit is
    // empty. The text stays in a local for the whole call because only its pointer is handed on.
    loadFill(state, filtered && !text.isEmpty() ? text.getText() : nullptr);
}

bool loadAnyChecked(const UxListViewControl& list) {
    for (int row = 0; row < list.getItemCount(); ++row)
        if (list.isChecked(row)) return true;
    return false;
}

void loadOpen(pf::HWND dialog, LoadState& state) {
    state.list.attach(dialog, kLoadList);
    state.list.enableCheckBoxes();
    state.picture.attach(dialog, kLoadPicture);
    // With 10 arrangements or fewer both modes would show the same rows, so the dialog opens on
    // all of them and both radio buttons are disabled. With 11 it opens on the newest 10 and the
    // user can switch.
    const bool few = state.manager->savedLayouts().size() <= static_cast<std::size_t>(kLoadNewestCount);
    state.count = few ? 0 : kLoadNewestCount;
    state.dialog->checkRadio(few ? kLoadAll : kLoadNewest, kLoadAll, kLoadNewest);
    state.dialog->enable(kLoadAll, !few);
    state.dialog->enable(kLoadNewest, !few);
    // The filter edit and its button stay disabled until the kLoadUseFilter box is ticked.
    state.dialog->enable(kLoadFilterEdit, false);
    state.dialog->enable(kLoadApplyFilter, false);
    for (int button : {static_cast<int>(pf::IDOK), static_cast<int>(pf::IDCANCEL), kLoadApplyFilter, kLoadDelete})
        state.dialog->addAnchor(button, kLoadAnchorButtons);
    state.dialog->addAnchor(kLoadFilterEdit, kLoadAnchorEdit);
    // The list has to be filled before the widths are set, because LVSCW_AUTOSIZE measures the
    // texts already in the column.
    loadFill(state, nullptr);
    // The check box and the scene name sized to their contents.
    state.list.setColumnWidth(0, pf::LVSCW_AUTOSIZE);
    state.list.setColumnWidth(kLoadNameColumn, pf::LVSCW_AUTOSIZE);
}

// The explanation dialog for the row; on IDOK the cell, the map and the
// scene file take the new text.
void loadEditExplanation(pf::HWND dialog, LoadState& state, int row) {
    FCString name;
    FCString explanation;
    // The scene name in the row is the key to the map and to the file, so nothing can be edited
    // without it.
    if (!state.list.getCellText(row, kLoadNameColumn, name)) return;
    state.list.getCellText(row, kLoadExplanationColumn, explanation);
    if (LayoutItemManager::editExplanation(dialog, explanation) != pf::IDOK) return;
    // The cell follows only after the file has been written, so a failed save leaves the old
    // explanation in view.
    if (state.manager->rewriteExplanation(name.getText(), explanation))
        state.list.changeCellText(row, kLoadExplanationColumn, explanation.getText());
}

void loadEnd(pf::HWND dialog, LoadState& state, int result) {
    // Cleared first, so that item changes raised by the reset are ignored by loadNotify.
    state.filled = false;
    state.list.reset();
    state.picture.clear();
    pf::EndDialog(dialog, result);
}

// The selected row's thumbnail, or nothing when its file is missing.
void loadShowThumbnail(LoadState& state, int row) {
    FCString name;
    FCString thumbnail;
    // Only the thumbnail's path is wanted, so null is passed for the scene file. An empty result
    // clears the picture, which would otherwise still show the row selected before.
    if (!state.list.getCellText(row, kLoadNameColumn, name) ||
        state.manager->sceneFileNames(name.getText(), nullptr, &thumbnail).isEmpty()) {
        state.picture.clear();
        return;
    }
    state.picture.showFile(thumbnail.getText());
}

bool loadChoose(pf::HWND dialog, LoadState& state, int row) {
    FCString name;
    // A negative row, meaning no row is chosen, returns false and leaves the dialog open.
    if (row < 0 || !state.list.getCellText(row, kLoadNameColumn, name)) return false;
    *state.chosen = name;
    loadEnd(dialog, state, pf::IDOK);
    return true;
}

void loadDeleteChecked(pf::HWND dialog, LoadState& state) {
    if (pf::MessageBoxA(dialog, kLoadDeleteQuestion, kLoadDeleteCaption, pf::MB_YESNO | pf::MB_ICONQUESTION) !=
        pf::IDYES)
        return;
    // The checked names are copied out before anything is deleted, so the deletions do not depend
    // on the rows. The refill afterwards keeps the current mode and applies the filter controls as
    // they stand.
    std::vector<std::string> names;
    for (int row = 0; row < state.list.getItemCount(); ++row) {
        FCString name;
        if (state.list.isChecked(row) && state.list.getCellText(row, kLoadNameColumn, name))
            names.emplace_back(name.getText());
    }
    for (const std::string& name : names) state.manager->deleteScene(name.c_str());
    loadFillWithFilter(state);
}

pf::INT_PTR loadNotify(pf::HWND dialog, LoadState& state, const pf::NMHDR& header, pf::LPARAM lParam) {
    if (header.idFrom != kLoadList) return 0;
    if (header.code == pf::LVN_ITEMCHANGED && state.filled) {
        const auto& change = *reinterpret_cast<const pf::NMLISTVIEW*>(lParam);
        if (UxListViewControl::isNewlySelected(change)) loadShowThumbnail(state, change.iItem);
        // The list is searched again on each item change, so the delete button is enabled exactly
        // while at least one row is checked.
        state.dialog->enable(kLoadDelete, loadAnyChecked(state.list));
        return 0;
    }
    if (header.code == pf::NM_DBLCLK) {
        const auto& activate = *reinterpret_cast<const pf::NMITEMACTIVATE*>(lParam);
        if (activate.iItem < 0) return 0;
        // A double click on the explanation edits it; on another column it picks the arrangement
        // and closes the dialog.
        if (activate.iSubItem == kLoadExplanationColumn) {
            loadEditExplanation(dialog, state, activate.iItem);
        } else {
            loadChoose(dialog, state, activate.iItem);
        }
        return 1;
    }
    return 0;
}

}  // namespace

// ---- The saved arrangements ----

void LayoutItemManager::scanFolder() {
    savedLayouts_.clear();
    if (!active_) return;
    FCString pattern = folder_;
    // The pattern is joined without a separator, so folder_ must already end in one; saveLayout
    // relies on the same when it appends its thumbnail folder.
    pattern.append("*");
    FCFileEnumeration walk;
    walk.setPath(pattern.getText());
    while (walk.findNext()) {
        if (walk.isFolder()) continue;
        const pf::WIN32_FIND_DATAA& found = walk.getFindData();
        std::string key = found.cFileName;
        // The key ends at the first dot, so "a.b.c" becomes "a", and a name without a dot is kept
        // whole.
        key = key.substr(0, key.find('.'));
        // When two files share a key, the one found first is kept.
        if (!isSceneName(key.c_str()) || savedLayouts_.count(key) != 0) continue;
        // An unreadable or oversized file: empty contents.
        FCString text;
        // The size comes in two 32-bit halves. The high half must be 0, or a file of 4 GB and a
        // few bytes would pass by its small low half.
        if (found.nFileSizeHigh == 0 && found.nFileSizeLow <= static_cast<pf::DWORD>(kMostLayoutBytes)) {
            try {
                text.loadText(walk.getFileName().getText());
            } catch (const Diagnostic&) {
                text.clear();
            }
        }
        // Stored even when the text is empty, so the arrangement still appears in the list, with
        // no explanation.
        savedLayouts_[key] = text;
    }
}

int LayoutItemManager::fillLayoutList(UxListViewControl& list, int max, const char* filter) const {
    list.reset();
    const UxLVColumn columns[] = {UxLVColumn("", 24), UxLVColumn("key", 160), UxLVColumn(kLoadExplanationTitle, 400),
                                  UxLVColumn()};
    list.insertColumns(columns);
    const bool filtered = filter != nullptr && *filter != '\0';
    int row = 0;
    // Names are the local time of their saving: newest first is the names'
    // reverse order.
    for (auto it = savedLayouts_.rbegin(); it != savedLayouts_.rend(); ++it) {
        // The limit counts rows written, not entries visited, and 0 means no limit. With max 10,
        // 25 arrangements and a filter matching 4 of them, all 25 are visited and 4 is returned.
        if (max > 0 && row >= max) break;
        const std::string memo = loadExplanation(it->second.getText());
        // The search is a plain, case-sensitive substring test. While a filter is on, entries
        // without an explanation are left out.
        if (filtered && (memo.empty() || memo.find(filter) == std::string::npos)) continue;
        list.setCellText(row, 0, "");
        list.setCellText(row, kLoadNameColumn, it->first.c_str());
        list.setCellText(row, kLoadExplanationColumn, memo.c_str());
        ++row;
    }
    return row;
}

bool LayoutItemManager::saveLayout(pf::HWND parent) {
    if (!active_) return false;
    FCString memo;
    // The dialog supplies the explanation, not the file name, which makeFileNames produces below.
    // Cancelling here leaves the folder and the map untouched.
    if (editName(parent, memo) != pf::IDOK) return false;
    FCString scn;
    FCString thumbnail;
    const FCString name = makeFileNames(nullptr, &scn, &thumbnail);
    if (name.isEmpty()) return false;
    FCString text;
    serialize(text);
    // The layout from serialize must not contain a line break, because the readers take the first
    // one as the start of the explanation.
    text.append(",\n");
    text.append(memo.getText());
    try {
        FileReplacement file(scn.getText());
        file.file().write(text.getText(), static_cast<pf::DWORD>(text.getLength()));
        file.commit();
    } catch (const Diagnostic&) {
        return false;
    }
    // Reached only after commit, so a failed write adds no entry to the map.
    savedLayouts_[name.getText()] = text;
    FCString thumbnailFolder = folder_;
    thumbnailFolder.append("tn\\");
    // The thumbnail is made after the scene is saved, and its outcome does not change the return
    // value.
    FCFileUty::createFolder(thumbnailFolder.getText());
    FCString thumbnailName = name;
    thumbnailName.append(".gyu");
    owner_.snapshot(thumbnailFolder.getText(), thumbnailName.getText(), kSavedThumbnailLayer, kSavedThumbnailFlags,
                    kSavedThumbnailWidth, kSavedThumbnailHeight, kThumbnailBackground, nullptr, nullptr);
    return true;
}

bool LayoutItemManager::rewriteExplanation(const char* name, const FCString& explanation) {
    auto found = savedLayouts_.find(name != nullptr ? name : "");
    FCString path;
    // A null name was looked up as an empty string. An unknown name returns false before a file is
    // opened.
    if (!active_ || found == savedLayouts_.end() || sceneFileNames(name, &path, nullptr).isEmpty()) return false;
    // The layout and its ",\n" kept, the memo replaced.
    FCString text(loadFirstLine(found->second.getText()).c_str());
    text.append("\n");
    text.append(explanation.getText());
    try {
        text.saveText(path.getText());
    } catch (const Diagnostic&) {
        return false;
    }
    // The map changes only after the file is saved; if saveText throws, both the entry and the
    // return value tell of the old text.
    found->second = text;
    return true;
}

bool LayoutItemManager::deleteScene(const char* name) {
    FCString scene;
    FCString thumbnail;
    if (!active_ || name == nullptr || *name == '\0') return false;
    if (sceneFileNames(name, &scene, &thumbnail).isEmpty()) return false;
    savedLayouts_.erase(name);
    // A scene file that does not exist counts as removed, so only a failed removal makes the
    // result false.
    bool removed = !FCFileUty::exists(scene.getText()) || FCFileUty::remove(scene.getText(), true);
    // The removal stands before "&& removed" so that the thumbnail is still deleted when the scene
    // file could not be.
    if (FCFileUty::exists(thumbnail.getText())) removed = FCFileUty::remove(thumbnail.getText(), true) && removed;
    return removed;
}

// ---- The load dialog ----

pf::INT_PTR LayoutItemManager::runLoadDialog(pf::HWND parent, FCString& chosen) {
    if (!active_) return -1;
    // Scanned before the dialog opens, because loadOpen chooses its mode from the number of
    // arrangements found. This also picks up files changed since the last time.
    scanFolder();
    FCDialog dialog(kLoadTemplate, 0);
    LoadState state;
    state.manager = this;
    state.chosen = &chosen;
    state.dialog = &dialog;
    dialog.setup(parent, &LoadDlgProc, &state);
    return dialog.doModal();
}

bool LayoutItemManager::openLayout(pf::HWND parent) {
    FCString chosen;
    if (runLoadDialog(parent, chosen) != pf::IDOK) return false;
    auto found = savedLayouts_.find(chosen.getText());
    // The name is looked up again after the dialog, since arrangements can be deleted while it is
    // open.
    if (found == savedLayouts_.end()) return false;
    const FCString contents = found->second;
    // The undo step has to be taken before apply replaces the current arrangement. contents is a
    // copy, so it does not depend on the map entry from here on.
    pushUndo(kToolbarLayer, kUndoButton, kRedoButton);
    apply(contents, kFadeLayer, kToolbarLayer);
    return true;
}

pf::INT_PTR LayoutItemManager::LoadDlgProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    if (message == pf::WM_INITDIALOG) {
        auto* box = reinterpret_cast<FCDialog*>(lParam);
        box->attach(dialog);
        loadOpen(dialog, *static_cast<LoadState*>(box->getParam()));
        return 1;
    }
    LoadState* state = loadStateOf(dialog);
    if (state == nullptr) return 0;
    if (message == pf::WM_SIZE) {
        state->list.layout(UxViewControl::kFollowRightBottom);
        state->dialog->layoutAnchors();
        return 0;
    }
    if (message == pf::WM_NOTIFY) return loadNotify(dialog, *state, *reinterpret_cast<const pf::NMHDR*>(lParam), lParam);
    if (message != pf::WM_COMMAND) return 0;
    switch (pf::LOWORD(wParam)) {
    case kLoadAll:
    case kLoadNewest:
        // Changing the mode passes no filter, so the list shows unfiltered rows until the filter
        // button is pressed again.
        state->count = pf::LOWORD(wParam) == kLoadAll ? 0 : kLoadNewestCount;
        loadFill(*state, nullptr);
        return 1;
    case kLoadUseFilter: {
        // Ticking the box only enables the filter controls; the rows stay as they are until
        // kLoadApplyFilter.
        const bool on = state->dialog->getCheck(kLoadUseFilter) != 0;
        state->dialog->enable(kLoadFilterEdit, on);
        state->dialog->enable(kLoadApplyFilter, on);
        return 1;
    }
    case kLoadApplyFilter:
        loadFillWithFilter(*state);
        return 1;
    case kLoadDelete:
        loadDeleteChecked(dialog, *state);
        return 1;
    case pf::IDOK:
        // The result is not needed: with no row selected loadChoose does nothing and the dialog
        // stays open, otherwise it has already ended it.
        loadChoose(dialog, *state, state->list.getNextSelected());
        return 1;
    case pf::IDCANCEL:
        loadEnd(dialog, *state, pf::IDCANCEL);
        return 1;
    default:
        return 0;
    }
}
