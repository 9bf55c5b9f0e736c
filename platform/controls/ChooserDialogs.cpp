// The file and folder choosers drawn as dialogs of the layer's controls: a
// list of the current folder's entries, the folder's path and, for files, a
// name and the filter; and the font chooser, a list of the installed
// Japanese faces.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/controls/Choosers.h"
#include "platform/text/CodePage.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Dialog.h"
#include "platform/files/FileHandle.h"
#include "platform/files/FileOps.h"
#include "platform/files/FindFile.h"
#include "platform/controls/ListView.h"
#include "platform/files/PathMap.h"

namespace platform {
namespace {

// Control numbers, as Windows' common dialogs number them.
constexpr int kFolderId = 0x440;   // the current folder
constexpr int kListId = 0x460;     // its entries
constexpr int kFilterId = 0x470;   // the filter (files)
constexpr int kNameId = 0x480;     // the name (files)

// The Japanese strings are bytes of the Japanese code page, so they are used only when that page
// is the active one.
std::string text(const char* japanese, const char* english) {
    return GetACP() == CP_JAPANESE ? japanese : english;
}

// The name is kept as it is used in paths, without the brackets fill() puts round folders. Drives
// and the ".." row count as folders.
struct Entry {
    std::string name;
    bool folder;
};

// Shared by the dialog procedure and the function that opened the dialog, on whose stack it lives;
// the dialog keeps a pointer to it in DWLP_USER. `chosen` counts only when `done` is set.
struct ChooserState {
    bool files = false;
    bool save = false;
    std::string folder;  // "" is the computer: the drives
    std::vector<std::pair<std::string, std::string>> filters;  // description, patterns
    // Row i of the list shows entries[i], so the two must be rebuilt together, as fill() does.
    std::vector<Entry> entries;
    std::string fileName;          // the name shown at first
    std::string defaultExtension;  // given to a name typed without one
    DWORD filterIndex = 0;         // 1: the first filter; 0: none chosen
    std::string chosen;
    bool done = false;
};

// An empty folder stays empty, because it stands for the list of drives and not for a path.
std::string withBackslash(std::string folder) {
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    return folder;
}

// The folder above (the drives above a drive's root).
std::string parentOf(const std::string& folder) {
    std::string path = folder;
    while (!path.empty() && path.back() == '\\') path.pop_back();
    // What is left is a bare drive such as "C:", so the way up leads to the drives. For
    // "C:\Games\Data\" the answer is "C:\Games\".
    if (path.size() <= 2) return "";
    const std::size_t cut = path.rfind('\\');
    return cut == std::string::npos ? "" : withBackslash(path.substr(0, cut));
}

std::string lowered(std::string text) {
    _mbslwr(CP_ACP, text.data());
    return text;
}

// Tries the patterns between semicolons one by one. For "*.bmp;*.png" the pieces are 0 to 5 and 6
// to 11; start then becomes 12, past the size of 11, and the loop ends. Empty pieces match
// nothing.
bool matches(const std::string& patterns, const std::string& name) {
    std::size_t start = 0;
    while (start <= patterns.size()) {
        // With no further semicolon, find() answers npos, which min() turns into the end of the
        // string.
        const std::size_t end = std::min(patterns.find(';', start), patterns.size());
        const std::string pattern = patterns.substr(start, end - start);
        if (!pattern.empty() && matchesWildcard(pattern.c_str(), name.c_str())) return true;
        start = end + 1;
    }
    return false;
}

// Builds the rows in their final order: the way up, then folders, then files, both sorted without
// regard to case. With no folder set, the drives are the rows.
void listEntries(ChooserState& state, const std::string& patterns) {
    state.entries.clear();
    if (state.folder.empty()) {
        const DWORD drives = GetLogicalDrives();
        for (int letter = 0; letter < 26; ++letter) {
            // Bit 0 is drive A, so a mask of 0xC lists "C:\" and "D:\". These names already end in
            // a backslash, and activate() uses them as whole paths.
            if ((drives & (1u << letter)) != 0) state.entries.push_back({std::string(1, static_cast<char>('A' + letter)) + ":\\", true});
        }
        return;
    }
    // Added before the search, so a folder that cannot be listed still offers a way out.
    state.entries.push_back({"..", true});
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((withBackslash(state.folder) + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    std::vector<Entry> folders;
    std::vector<Entry> files;
    do {
        const std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        // Folders are kept whatever the filter, or one could not walk through them. Files appear
        // only in the file chooser, and empty patterns let all of them in.
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) folders.push_back({name, true});
        else if (state.files && (patterns.empty() || matches(patterns, name))) files.push_back({name, false});
    } while (FindNextFileA(search, &found));
    FindClose(search);
    auto byName = [](const Entry& a, const Entry& b) { return lowered(a.name) < lowered(b.name); };
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    state.entries.insert(state.entries.end(), folders.begin(), folders.end());
    state.entries.insert(state.entries.end(), files.begin(), files.end());
}

// Reads the folder again and rebuilds both the entries and the list. It has to run after every
// change of state.folder or of the chosen filter.
void fill(HWND dialog, ChooserState& state) {
    std::string patterns;
    if (state.files) {
        // The answer is negative when no filter is chosen; patterns then stays empty and all files
        // are listed.
        const auto index = SendDlgItemMessageA(dialog, kFilterId, CB_GETCURSEL, 0, 0);
        if (index >= 0 && static_cast<std::size_t>(index) < state.filters.size())
            patterns = state.filters[static_cast<std::size_t>(index)].second;
    }
    listEntries(state, patterns);
    SetDlgItemTextA(dialog, kFolderId, state.folder.c_str());
    HWND list = GetDlgItem(dialog, kListId);
    // Redrawing is off while the rows are replaced, so the list does not repaint for each one; the
    // last line turns it on again.
    SendMessageA(list, WM_SETREDRAW, 0, 0);
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    for (std::size_t i = 0; i < state.entries.size(); ++i) {
        const Entry& entry = state.entries[i];
        // The brackets are for display only. The way up and the drives go without them.
        const std::string shown = entry.folder && entry.name != ".." && !state.folder.empty() ? "[" + entry.name + "]" : entry.name;
        LVITEMA item{};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = static_cast<int>(i);
        item.pszText = const_cast<char*>(shown.c_str());
        item.lParam = static_cast<LPARAM>(i);
        SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
    // Done after the rows are in. As the list's only column, it takes the remaining width of the
    // list.
    SendMessageA(list, LVM_SETCOLUMNWIDTH, 0, LVSCW_AUTOSIZE_USEHEADER);
    SendMessageA(list, WM_SETREDRAW, 1, 0);
}

void enter(HWND dialog, ChooserState& state, const std::string& folder) {
    state.folder = folder;
    fill(dialog, state);
}

// A row chosen (double click or Return): a folder is entered, a file
// chosen.
void activate(HWND dialog, ChooserState& state, int row) {
    // The row is -1 when nothing is selected, so a double click on empty space does nothing.
    if (row < 0 || static_cast<std::size_t>(row) >= state.entries.size()) return;
    // A copy, because enter() rebuilds state.entries and would leave a reference hanging.
    const Entry entry = state.entries[static_cast<std::size_t>(row)];
    if (entry.name == "..") {
        enter(dialog, state, parentOf(state.folder));
    } else if (entry.folder) {
        // From "C:\Games\", the entry "Data" leads to "C:\Games\Data\". In the list of drives the
        // entry is the path itself.
        enter(dialog, state, state.folder.empty() ? entry.name : withBackslash(state.folder) + entry.name + "\\");
    } else {
        // Goes the way of a typed name, through the name box and OK, so that confirm() makes the
        // same checks for both.
        SetDlgItemTextA(dialog, kNameId, entry.name.c_str());
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }
}

// OK: a file name (new ones only when saving), a folder name to enter,
// or, for the folder chooser, the folder shown.
void confirm(HWND dialog, ChooserState& state) {
    // The folder chooser takes the text of the folder box, which may have been typed, and not
    // state.folder. An empty box, as in the list of drives, is no answer.
    if (!state.files) {
        char typed[MAX_PATH] = {};
        GetDlgItemTextA(dialog, kFolderId, typed, sizeof typed);
        std::string folder = typed;
        if (folder.empty()) return;
        const DWORD attributes = GetFileAttributesA(folder.c_str());
        // Returning without EndDialog leaves the dialog open for another try; the other early
        // returns in this function work the same way.
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return;
        // Without its backslash, except a drive's root.
        while (folder.size() > 3 && folder.back() == '\\') folder.pop_back();
        // "C:\Games\" is answered as "C:\Games", while "C:\", three characters long, keeps its
        // backslash.
        state.chosen = folder;
        state.done = true;
        EndDialog(dialog, IDOK);
        return;
    }
    char typed[MAX_PATH] = {};
    GetDlgItemTextA(dialog, kNameId, typed, sizeof typed);
    const std::string name = typed;
    if (name.empty() || state.folder.empty()) return;
    // "D:\a.txt" counts by its colon and "\data\a.txt" by its first backslash. Anything else is
    // taken from the folder shown: "a.txt" in "C:\Games\" gives "C:\Games\a.txt".
    const bool absolute = name.size() > 1 && (name[1] == ':' || name[0] == '\\');
    const std::string path = absolute ? name : withBackslash(state.folder) + name;
    const DWORD attributes = GetFileAttributesA(path.c_str());
    // The name of a folder opens that folder in the list instead of ending the dialog, and the
    // name box is emptied for the file to come.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        enter(dialog, state, withBackslash(path));
        SetDlgItemTextA(dialog, kNameId, "");
        return;
    }
    std::string file = path;
    // A dot counts only after the last backslash, so "C:\v1.2\save" is still a name without an
    // extension.
    const std::size_t nameStart = path.rfind('\\') == std::string::npos ? 0 : path.rfind('\\') + 1;
    if (!state.defaultExtension.empty() && path.find('.', nameStart) == std::string::npos) {
        // A name typed without an extension takes the default one (opening:
        // when the name alone is no file).
        const std::string extended = path + "." + state.defaultExtension;
        // With "dat" as the default, saving "save" gives "save.dat" even if a file "save" exists;
        // opening keeps "save" in that case.
        if (state.save || attributes == INVALID_FILE_ATTRIBUTES) file = extended;
    }
    if (!state.save && GetFileAttributesA(file.c_str()) == INVALID_FILE_ATTRIBUTES) return;  // opening needs a file
    state.chosen = file;
    state.done = true;
    EndDialog(dialog, IDOK);
}

INT_PTR chooserProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null until WM_INITDIALOG has stored the pointer, which is why the other cases test it before
    // use.
    auto* state = reinterpret_cast<ChooserState*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
        state = reinterpret_cast<ChooserState*>(lParam);
        // Stored before the list is filled, because the list can notify the dialog while rows go
        // in, and that case reads the pointer.
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        HWND list = GetDlgItem(dialog, kListId);
        SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
        const std::string title = text("\x96\xbc\x91\x4f", "Name");  // 名前
        LVCOLUMNA column{LVCF_TEXT | LVCF_WIDTH, 0, 200, const_cast<char*>(title.c_str()), 0, 0, 0, 0};
        SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
        // Added in the order of state->filters, so the number of the chosen row is also the index
        // fill() uses.
        for (const auto& [description, patterns] : state->filters)
            SendDlgItemMessageA(dialog, kFilterId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(description.c_str()));
        // The index counts from 1, so 1 selects row 0. With 0 or a number past the end nothing is
        // selected, and the list shows all files.
        if (state->filterIndex >= 1 && state->filterIndex <= state->filters.size())
            SendDlgItemMessageA(dialog, kFilterId, CB_SETCURSEL, state->filterIndex - 1, 0);
        // Comes after the filter was selected, since fill() asks the combo box for it.
        fill(dialog, *state);
        if (state->files) SetDlgItemTextA(dialog, kNameId, state->fileName.c_str());
        return 1;
    }
    case WM_COMMAND:
        if (state == nullptr) return 0;
        switch (LOWORD(wParam)) {
        case IDOK:
            confirm(dialog, *state);
            return 1;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return 1;
        case kFilterId:
            if (HIWORD(wParam) == CBN_SELCHANGE) fill(dialog, *state);
            return 1;
        default:
            return 0;
        }
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (state == nullptr || header->idFrom != static_cast<UINT_PTR>(kListId)) return 0;
        HWND list = GetDlgItem(dialog, kListId);
        // Searching from -1 starts before the first row; the answer is -1 when no row is selected.
        const auto selected = static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
        if (header->code == NM_DBLCLK || header->code == NM_RETURN) {
            activate(dialog, *state, selected);
        } else if (header->code == LVN_ITEMCHANGED && state->files) {
            const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
            // Only a row that becomes selected counts. Focus changes and rows losing their
            // selection leave the name box as it is.
            const bool nowSelected = (change->uNewState & LVIS_SELECTED) != 0 && (change->uOldState & LVIS_SELECTED) == 0;
            // Folders are passed over, so a name already typed survives while one moves through
            // them.
            if (nowSelected && change->iItem >= 0 && static_cast<std::size_t>(change->iItem) < state->entries.size() &&
                !state->entries[static_cast<std::size_t>(change->iItem)].folder)
                SetDlgItemTextA(dialog, kNameId, state->entries[static_cast<std::size_t>(change->iItem)].name.c_str());
        }
        return 1;
    }
    default:
        return 0;
    }
}

// ---- The font chooser ----

constexpr int kFontListId = 0x450;

// `request` points to the caller's own structure, so takeFace() writes the choice straight into
// it. Row i of the list is faces[i].
struct FontChooserState {
    CHOOSEFONTA* request = nullptr;
    std::vector<std::string> faces;
};

void fillFaces(HWND dialog, const FontChooserState& state) {
    HWND list = GetDlgItem(dialog, kFontListId);
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    const std::string title = text("\x83\x74\x83\x48\x83\x93\x83\x67", "Font");  // フォント
    LVCOLUMNA column{LVCF_TEXT | LVCF_WIDTH, 0, 200, const_cast<char*>(title.c_str()), 0, 0, 0, 0};
    SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
    for (std::size_t i = 0; i < state.faces.size(); ++i) {
        LVITEMA item{};
        item.mask = LVIF_TEXT;
        item.iItem = static_cast<int>(i);
        item.pszText = const_cast<char*>(state.faces[i].c_str());
        SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        // Preselects the face the caller asked for. The names must be equal byte for byte; without
        // a match no row is selected.
        if (state.faces[i] == state.request->lpLogFont->lfFaceName) {
            LVITEMA selected{};
            selected.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
            selected.state = LVIS_SELECTED | LVIS_FOCUSED;
            SendMessageA(list, LVM_SETITEMSTATE, i, reinterpret_cast<LPARAM>(&selected));
        }
    }
}

// OK: the selected face, when there is one, goes into the request.
void takeFace(HWND dialog, FontChooserState& state) {
    HWND list = GetDlgItem(dialog, kFontListId);
    const auto row = static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    // With no row selected, OK leaves the dialog open and the request unchanged.
    if (row < 0 || static_cast<std::size_t>(row) >= state.faces.size()) return;
    // Only the face name and the character set are written; height, weight and the rest stay as
    // the caller gave them.
    LOGFONTA& font = *state.request->lpLogFont;
    // Clearing the field first and copying at most LF_FACESIZE - 1 bytes, 31 of 32, keeps the name
    // terminated even when it is cut.
    std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
    std::strncpy(font.lfFaceName, state.faces[static_cast<std::size_t>(row)].c_str(), LF_FACESIZE - 1);
    font.lfCharSet = SHIFTJIS_CHARSET;
    EndDialog(dialog, IDOK);
}

// A hook counts only together with its flag; a pointer without CF_ENABLEHOOK is ignored.
LPCFHOOKPROC fontHook(const CHOOSEFONTA& request) {
    return (request.Flags & CF_ENABLEHOOK) != 0 ? request.lpfnHook : nullptr;
}

INT_PTR fontChooserProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* state = reinterpret_cast<FontChooserState*>(GetWindowLongPtrA(dialog, DWLP_USER));
    // The hook sees messages before the chooser does, and a nonzero answer ends their handling,
    // IDOK and IDCANCEL included. WM_INITDIALOG is left out here because its case calls the hook
    // itself.
    if (message != WM_INITDIALOG && state != nullptr) {
        if (const LPCFHOOKPROC hook = fontHook(*state->request)) {
            if (const std::uintptr_t answer = hook(dialog, message, wParam, lParam))
                return static_cast<INT_PTR>(answer);
        }
    }
    switch (message) {
    case WM_INITDIALOG: {
        auto& started = *reinterpret_cast<FontChooserState*>(lParam);
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        fillFaces(dialog, started);
        // Called after the list is filled, so the hook finds the dialog complete. It gets the
        // request in lParam, as a Windows font hook expects, and its answer is not used.
        if (const LPCFHOOKPROC hook = fontHook(*started.request))
            hook(dialog, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(started.request));
        return 1;
    }
    case WM_COMMAND:
        if (state == nullptr) return 0;
        if (LOWORD(wParam) == IDOK) {
            takeFace(dialog, *state);
            return 1;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return 1;
        }
        return 0;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (state == nullptr || header->idFrom != static_cast<UINT_PTR>(kFontListId)) return 0;
        // A double click or Return on a face does the same as OK.
        if (header->code == NM_DBLCLK || header->code == NM_RETURN) takeFace(dialog, *state);
        return 1;
    }
    default:
        return 0;
    }
}

// Makes one item of a dialog layout, a visible child window. The label comes in the active code
// page and is stored as UTF-8, or byte for byte when it cannot be converted.
DialogItemTemplate control(int id, const char* className, DWORD style, short x, short y, short cx, short cy,
                           const std::string& label = {}) {
    DialogItemTemplate item;
    item.id = id;
    item.className = className;
    item.style = WS_CHILD | WS_VISIBLE | style;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    item.text = toUtf8(CP_ACP, label).value_or(label);
    return item;
}

// Each thread shows its choosers from a module of its own.
HMODULE chooserModule() {
    // Only the address matters: each running thread has its own `tag`, so its address serves as a
    // module handle no other running thread uses. Templates of the same name on two threads stay
    // apart.
    thread_local char tag;
    return reinterpret_cast<HMODULE>(&tag);
}

// Registers the layout, shows it and takes it away again. DialogBoxParamA returns only when the
// dialog has ended, so a state on the caller's stack lives long enough.
std::optional<std::string> run(const char* name, const DialogTemplate& layout, HWND owner, ChooserState& state) {
    HMODULE module = chooserModule();
    addDialogTemplate(module, name, layout);
    const INT_PTR answer = DialogBoxParamA(module, name, owner, chooserProcedure, reinterpret_cast<LPARAM>(&state));
    removeResources(module);
    // IDOK alone is not enough: confirm() must also have stored a path.
    if (answer != IDOK || !state.done) return std::nullopt;
    return state.chosen;
}

// Falls back to "C:\" when the current directory cannot be had or does not fit.
std::string currentFolder() {
    char folder[MAX_PATH] = {};
    return GetCurrentDirectoryA(sizeof folder, folder) > 0 ? withBackslash(folder) : std::string("C:\\");
}

}  // namespace

std::optional<std::string> chooseFileDialog(const FileChooserRequest& request) {
    ChooserState state;
    state.files = true;
    state.save = request.save;
    state.fileName = request.fileName;
    state.defaultExtension = request.defaultExtension;
    state.filterIndex = request.filterIndex;
    state.folder = request.initialFolder.empty() ? currentFolder() : withBackslash(request.initialFolder);
    // The filter text: description and patterns, separated by zero bytes
    // or by "|".
    std::vector<std::string> parts;
    std::string part;
    // "Text|*.txt|All|*.*" splits into four parts and so into two filters. With zero bytes as
    // separators, a doubled one at the end adds an empty part.
    for (char c : request.filter) {
        if (c == '\0' || c == '|') {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    // The last part needs no separator after it.
    if (!part.empty()) parts.push_back(part);
    // Takes the parts two at a time. A last part without a partner is dropped, as is a pair with
    // an empty description.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (!parts[i].empty()) state.filters.emplace_back(parts[i], parts[i + 1]);
    }
    // Keeps the combo box from being empty when the caller gave no usable filter.
    if (state.filters.empty()) state.filters.emplace_back("*.*", "*.*");
    DialogTemplate layout;
    layout.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
    // The caller's title comes first; otherwise the caption follows from saving or opening.
    const std::string caption = !request.title.empty() ? request.title
                                : request.save ? text("\x96\xbc\x91\x4f\x82\xf0\x95\x74\x82\xaf\x82\xc4\x95\xdb\x91\xb6", "Save as")
                                               : text("\x8a\x4a\x82\xad", "Open");
    layout.caption = toUtf8(CP_ACP, caption).value_or(caption);
    layout.cx = 280;
    layout.cy = 210;
    // The folder box is read-only here, because confirm() goes by state.folder for files. The list
    // has no sorting style, since its rows must keep the order of the entries.
    layout.items = {
        control(kFolderId, WC_EDITA, ES_AUTOHSCROLL | ES_READONLY | WS_BORDER, 7, 7, 266, 14),
        control(kListId, WC_LISTVIEWA, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER | WS_BORDER |
                                           WS_TABSTOP,
                7, 25, 266, 120),
        control(-1, WC_STATICA, 0, 7, 153, 50, 10, text("\x83\x74\x83\x40\x83\x43\x83\x8b\x96\xbc(&N):", "File &name:")),
        control(kNameId, WC_EDITA, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 60, 151, 213, 14),
        control(-1, WC_STATICA, 0, 7, 171, 50, 10, text("\x8e\xed\x97\xde(&T):", "File &type:")),
        control(kFilterId, WC_COMBOBOXA, CBS_DROPDOWNLIST | WS_TABSTOP, 60, 169, 213, 80),
        control(IDOK, WC_BUTTONA, BS_DEFPUSHBUTTON | WS_TABSTOP,
                166, 189, 50, 14,
                request.save ? text("\x95\xdb\x91\xb6(&S)", "&Save") : text("\x8a\x4a\x82\xad(&O)", "&Open")),
        control(IDCANCEL, WC_BUTTONA, WS_TABSTOP, 223, 189, 50, 14, text("\x83\x4c\x83\x83\x83\x93\x83\x5a\x83\x8b", "Cancel")),
    };
    const std::optional<std::string> chosen = run("FileChooser", layout, request.owner, state);
    return chosen;
}

std::optional<std::string> browseForFolderDialog(const FolderChooserRequest& request) {
    ChooserState state;
    // The folder to start in is the first of the two that is given, or the list of drives. The
    // root is only a starting point: the ".." row leads above it.
    state.folder = !request.initialFolder.empty() ? withBackslash(request.initialFolder)
                   : !request.root.empty()        ? withBackslash(request.root)
                                                  : std::string();
    DialogTemplate layout;
    layout.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
    const std::string caption = text("\x83\x74\x83\x48\x83\x8b\x83\x5f\x82\xcc\x8e\x51\x8f\xc6", "Browse for folder");
    layout.caption = toUtf8(CP_ACP, caption).value_or(caption);
    layout.cx = 240;
    layout.cy = 200;
    // Here the folder box can be edited, as confirm() reads the answer from it. SS_NOPREFIX shows
    // an ampersand in the caller's text as it is.
    layout.items = {
        control(-1, WC_STATICA, SS_NOPREFIX, 7, 7, 226, 18, request.title),
        control(kFolderId, WC_EDITA, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 7, 27, 226, 14),
        control(kListId, WC_LISTVIEWA, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER | WS_BORDER |
                                           WS_TABSTOP,
                7, 45, 226, 128),
        control(IDOK, WC_BUTTONA, BS_DEFPUSHBUTTON | WS_TABSTOP, 126, 179, 50, 14, "OK"),
        control(IDCANCEL, WC_BUTTONA, WS_TABSTOP, 183, 179, 50, 14, text("\x83\x4c\x83\x83\x83\x93\x83\x5a\x83\x8b", "Cancel")),
    };
    // state.files was left false, which makes the shared procedure leave out files and skip the
    // filter and name boxes this layout does not have.
    return run("FolderChooser", layout, request.owner, state);
}

bool chooseFontDialog(CHOOSEFONTA& request) {
    // The structure is required, because fillFaces() reads the face name from it and takeFace()
    // writes the answer into it.
    if (request.lpLogFont == nullptr) return false;
    FontChooserState state;
    state.request = &request;
    state.faces = japaneseFaceNames();
    DialogTemplate layout;
    layout.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
    const std::string caption = text("\x83\x74\x83\x48\x83\x93\x83\x67", "Font");
    layout.caption = toUtf8(CP_ACP, caption).value_or(caption);
    layout.cx = 220;
    layout.cy = 180;
    layout.items = {
        control(kFontListId, WC_LISTVIEWA,
                        LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER | WS_BORDER | WS_TABSTOP, 7,
                        7, 206, 146),
        control(IDOK, WC_BUTTONA, BS_DEFPUSHBUTTON | WS_TABSTOP, 106, 159, 50, 14, "OK"),
        control(IDCANCEL, WC_BUTTONA, WS_TABSTOP, 163, 159, 50, 14,
                        text("\x83\x4c\x83\x83\x83\x93\x83\x5a\x83\x8b", "Cancel")),
    };
    // The caller's own template, when its module has it.
    DialogTemplate own;
    // Only the success of the search matters; the dialog below is made from the caller's module by
    // name. Such a template needs a list with the number kFontListId, since the faces are shown
    // and chosen there.
    if ((request.Flags & CF_ENABLETEMPLATE) != 0 && request.lpTemplateName != nullptr &&
        findDialogTemplate(request.hInstance, request.lpTemplateName, 0, own)) {
        return DialogBoxParamA(request.hInstance, request.lpTemplateName, request.hwndOwner, fontChooserProcedure,
                               reinterpret_cast<LPARAM>(&state)) == IDOK;
    }
    HMODULE module = chooserModule();
    addDialogTemplate(module, "FontChooser", layout);
    const INT_PTR answer =
        DialogBoxParamA(module, "FontChooser", request.hwndOwner, fontChooserProcedure, reinterpret_cast<LPARAM>(&state));
    // Takes the template out of this thread's module once the dialog has ended.
    removeResources(module);
    return answer == IDOK;
}

}  // namespace platform
