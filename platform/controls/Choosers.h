// The shell's folder chooser (SHBrowseForFolder), the common open and save
// file dialogs (GetOpenFileName, GetSaveFileName) and the font chooser
// (ChooseFont, over the installed Japanese faces). A chooser asks a
// replaceable handler (tests install handlers that answer as the user
// would); without one it is a dialog of the layer's controls while a display
// is up (platform/controls/Dialog.h: interactiveDisplay), and cancelled otherwise, as
// a user who closes it would.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/gdi/Font.h"
#include "platform/kernel/Types.h"
#include "platform/system/Module.h"

namespace platform {

// Browse flags.
constexpr UINT BIF_RETURNONLYFSDIRS = 0x0001;
constexpr UINT BIF_EDITBOX = 0x0010;
constexpr UINT BIF_NEWDIALOGSTYLE = 0x0040;

// What the folder chooser shows. Texts are multibyte in the active code
// page; folders are Windows paths.
struct FolderChooserRequest {
    HWND owner = nullptr;
    std::string root;           // the folder the tree starts at
    std::string title;
    UINT flags = 0;
    std::string initialFolder;  // selected when the chooser opens; may be empty
};

// File dialog flags.
constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;

// What a file dialog shows.
struct FileChooserRequest {
    HWND owner = nullptr;
    bool save = false;
    std::string title;
    std::string filter;  // the dialog's filter text, as the caller gives it
    DWORD filterIndex = 0;
    std::string initialFolder;
    std::string fileName;          // the name shown at first; may be empty
    std::string defaultExtension;  // without its full stop; may be empty
    DWORD flags = 0;               // OFN_*
};

// Font chooser flags.
constexpr DWORD CF_SCREENFONTS = 0x00000001;
constexpr DWORD CF_ENABLEHOOK = 0x00000008;
constexpr DWORD CF_ENABLETEMPLATE = 0x00000010;
constexpr DWORD CF_INITTOLOGFONTSTRUCT = 0x00000040;
constexpr DWORD CF_EFFECTS = 0x00000100;
constexpr DWORD CF_LIMITSIZE = 0x00002000;
constexpr DWORD CF_NOVERTFONTS = 0x01000000;

// The font chooser's hook (CF_ENABLEHOOK): it hears WM_INITDIALOG (lParam
// the request) once the chooser has filled its list, and every other
// message first; an answer other than 0 keeps the chooser's own handling
// from it.
using LPCFHOOKPROC = std::uintptr_t (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// What the font chooser shows and where its answer goes: the face (with
// its character set and pitch and family) into *lpLogFont, the colour into
// rgbColors. Sizes are fixed between nSizeMin and nSizeMax with
// CF_LIMITSIZE. With CF_ENABLETEMPLATE the chooser is the template of that
// name in hInstance (it holds the face list 0x450, OK and Cancel), when
// the module has it; lCustData is the caller's, for its hook.
struct CHOOSEFONTA {
    DWORD lStructSize = 0;
    HWND hwndOwner = nullptr;
    LOGFONTA* lpLogFont = nullptr;
    int iPointSize = 0;
    DWORD Flags = 0;
    COLORREF rgbColors = 0;
    int nSizeMin = 0;
    int nSizeMax = 0;
    LPARAM lCustData = 0;
    LPCFHOOKPROC lpfnHook = nullptr;
    const char* lpTemplateName = nullptr;
    HMODULE hInstance = nullptr;
};

// A handler answers with the chosen Windows path, or none when cancelled.
using FolderChooserHandler = std::function<std::optional<std::string>(const FolderChooserRequest&)>;
using FileChooserHandler = std::function<std::optional<std::string>(const FileChooserRequest&)>;

// A font handler fills the request as the user's choice would and answers
// true, or false when cancelled (the request left as it was).
using FontChooserHandler = std::function<bool(CHOOSEFONTA&)>;

std::optional<std::string> SHBrowseForFolderA(const FolderChooserRequest& request);
// FALSE when cancelled or the request has no font to fill.
BOOL ChooseFontA(CHOOSEFONTA* request);
std::optional<std::string> chooseFile(const FileChooserRequest& request);

// The choosers as modal dialogs on the calling thread, whatever handler is
// installed. The file chooser (template "FileChooser") lists the folder's
// sub-folders and the files the chosen filter (the request's filter index,
// 1 for the first) lets through (list 0x460); its name (edit 0x480, the
// request's name at first) is a file in the folder or a path, a sub-folder
// named there is entered; a name without an extension takes the default
// one (when opening, unless the name alone is a file); opening needs a
// file that exists. The folder
// chooser (template "FolderChooser") answers the folder shown in its edit
// 0x440, which must exist; above a drive's root lie the drives.
std::optional<std::string> chooseFileDialog(const FileChooserRequest& request);
std::optional<std::string> browseForFolderDialog(const FolderChooserRequest& request);
// The font chooser (template "FontChooser"): the Japanese faces
// (japaneseFaceNames) in list 0x450, the request's face selected; OK takes
// the selected face with the Shift JIS character set.
bool chooseFontDialog(CHOOSEFONTA& request);

// Install a handler (an empty one: the dialog or cancellation above) and
// return the previous one.
FolderChooserHandler setFolderChooserHandler(FolderChooserHandler handler);
FileChooserHandler setFileChooserHandler(FileChooserHandler handler);
FontChooserHandler setFontChooserHandler(FontChooserHandler handler);

}  // namespace platform
