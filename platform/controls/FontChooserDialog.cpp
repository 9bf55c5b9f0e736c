// The font chooser drawn as a dialog of the layer's controls: the faces of
// the installed fonts that cover Japanese, one a row.
#include <cstring>
#include <string>
#include <vector>

#include "platform/controls/Choosers.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Dialog.h"
#include "platform/controls/ListView.h"
#include "platform/system/Resources.h"
#include "platform/text/CodePage.h"

namespace platform {
namespace {

// The list is found by this id in three places: the template, GetDlgItem and the WM_NOTIFY filter.
// It must stay distinct from IDOK and IDCANCEL, which the same dialog uses for its buttons.
constexpr int kFontListId = 0x450;

// Lives on the stack of chooseFontDialog and reaches the procedure as a pointer in DWLP_USER. That
// holds because the dialog is modal: the call that owns the state returns only after the dialog
// has ended.
struct FontChooserState {
    CHOOSEFONTA* request = nullptr;
    // Row i of the list shows faces[i], and takeFace turns the selected row straight back into an
    // index, so the order must not change while the dialog is open.
    std::vector<std::string> faces;
};

// The Japanese text is Shift-JIS bytes, which read correctly only under the Japanese code page;
// any other code page gets the English text.
std::string fontChooserText(const char* japanese, const char* english) {
    return GetACP() == CP_JAPANESE ? japanese : english;
}

void fillFaces(HWND dialog, const FontChooserState& state) {
    HWND list = GetDlgItem(dialog, kFontListId);
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    const std::string title = fontChooserText("\x83\x74\x83\x48\x83\x93\x83\x67", "Font");  // フォント
    LVCOLUMNA column{LVCF_TEXT | LVCF_WIDTH, 0, 200, const_cast<char*>(title.c_str()), 0, 0, 0, 0};
    SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
    for (std::size_t i = 0; i < state.faces.size(); ++i) {
        LVITEMA item{};
        item.mask = LVIF_TEXT;
        item.iItem = static_cast<int>(i);
        item.pszText = const_cast<char*>(state.faces[i].c_str());
        SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        // An exact, case-sensitive match preselects the current face. When no face matches, the
        // list opens with nothing selected.
        if (state.faces[i] == state.request->lpLogFont->lfFaceName) {
            LVITEMA selected{};
            // The mask names the bits the message may change; without it the new state would be
            // ignored.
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
    // With no row selected the message gives -1 and the dialog stays open, so it ends with IDOK
    // only after a face was stored.
    if (row < 0 || static_cast<std::size_t>(row) >= state.faces.size()) return;
    LOGFONTA& font = *state.request->lpLogFont;
    std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
    // At most 31 of the 32 bytes are copied over a zeroed field, so the name stays terminated even
    // when it is cut.
    std::strncpy(font.lfFaceName, state.faces[static_cast<std::size_t>(row)].c_str(), LF_FACESIZE - 1);
    font.lfCharSet = SHIFTJIS_CHARSET;
    EndDialog(dialog, IDOK);
}

INT_PTR fontChooserProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null until WM_INITDIALOG has stored the pointer. Messages can arrive before that, hence the
    // null checks below.
    auto* state = reinterpret_cast<FontChooserState*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        // Stored before the list is filled, so a notification sent while rows go in already finds
        // the state.
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        fillFaces(dialog, *reinterpret_cast<FontChooserState*>(lParam));
        return 1;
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
        // A double click or Enter on the list accepts the face just as the OK button does.
        if (header->code == NM_DBLCLK || header->code == NM_RETURN) takeFace(dialog, *state);
        return 1;
    }
    default:
        return 0;
    }
}

DialogItemTemplate fontChooserItem(int id, const char* className, DWORD style, short x, short y, short cx, short cy,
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

// Each thread shows its font choosers from a module of its own.
HMODULE fontChooserModule() {
    // The address of a thread-local variable differs between running threads, so two threads can
    // register a template of the same name without touching each other's. No module stands behind
    // the handle; it serves only as a key.
    thread_local char tag;
    return reinterpret_cast<HMODULE>(&tag);
}

}  // namespace

bool chooseFontDialog(CHOOSEFONTA& request) {
    if (request.lpLogFont == nullptr) return false;
    FontChooserState state;
    state.request = &request;
    state.faces = japaneseFaceNames();
    DialogTemplate layout;
    layout.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
    const std::string caption = fontChooserText("\x83\x74\x83\x48\x83\x93\x83\x67", "Font");
    layout.caption = toUtf8(CP_ACP, caption).value_or(caption);
    layout.cx = 220;
    layout.cy = 180;
    // The items keep a margin of 7 units: list and Cancel button both end at 213 of 220 across,
    // and the buttons end at 173 of 180 down.
    layout.items = {
        fontChooserItem(kFontListId, WC_LISTVIEWA,
                        LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER | WS_BORDER | WS_TABSTOP, 7,
                        7, 206, 146),
        fontChooserItem(IDOK, WC_BUTTONA, BS_DEFPUSHBUTTON | WS_TABSTOP, 106, 159, 50, 14, "OK"),
        fontChooserItem(IDCANCEL, WC_BUTTONA, WS_TABSTOP, 163, 159, 50, 14,
                        fontChooserText("\x83\x4c\x83\x83\x83\x93\x83\x5a\x83\x8b", "Cancel")),
    };
    HMODULE module = fontChooserModule();
    // The template must be registered before DialogBoxParamA looks it up by name, and it is
    // removed once the modal call is over.
    addDialogTemplate(module, "FontChooser", layout);
    const INT_PTR answer =
        DialogBoxParamA(module, "FontChooser", request.hwndOwner, fontChooserProcedure, reinterpret_cast<LPARAM>(&state));
    removeResources(module);
    // Cancelling or failing to open gives false, and the request is then unchanged, since takeFace
    // alone writes to it.
    return answer == IDOK;
}

}  // namespace platform
