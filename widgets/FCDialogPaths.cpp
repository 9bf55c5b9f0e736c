// FCDialog's items that take a path: a folder or a file chosen by the user,
// and a file dropped on the dialog.
#include "widgets/FCDialog.h"

#include <string>

#include "foundation/FCFileUty.h"
#include "foundation/FCPathName.h"
#include "platform/files/FileHandle.h"
#include "platform/system/SpecialFolders.h"
#include "platform/windows/Window.h"
#include "viewport/FCDropFiles.h"
#include "widgets/FCFileDialog.h"

namespace {

// "フォルダの選択"
constexpr char kChooseFolderTitle[] = "\x83t\x83H\x83\x8B\x83_\x82\xCC\x91I\x91\xF0";
// Only file-system folders, with an edit box, in the newer chooser.
constexpr pf::UINT kChooseFolderFlags = 0x51;

// The list ends at -1, and the end is tested before the comparison, so an id of -1 is never found.
bool dialogPathInList(const int* items, int id) {
    if (items == nullptr) return false;
    for (; *items != -1; ++items)
        if (*items == id) return true;
    return false;
}

}  // namespace

// Returns -1 if no folder was chosen, 0 if no check was asked for, 1 if the folder exists or was
// created, and 2 if it does not exist or could not be created. The item already shows the new path
// in the last three cases.
int FCDialog::chooseFolder(int item, int flags) {
    const FCString current = getItemText(item);
    FCPathName folder;
    if (!folder.browseFolder(window_, pf::CSIDL_DRIVES, kChooseFolderTitle, kChooseFolderFlags, current.getText()))
        return -1;
    setItemText(item, folder.getPath());
    if ((flags & 3) == 0) return 0;
    if (FCFileUty::exists(folder.getPath())) return 1;
    // Bit 1 creates a missing folder; bit 2 alone merely reports it.
    if ((flags & 1) != 0) return FCFileUty::createFolder(folder.getPath()) ? 1 : 2;
    return 2;
}

bool FCDialog::chooseFileIntoItem(int item, const char* initialFolder, const char* filterSpec, const char* title) {
    FCFileDialog chooser(0);
    chooser.setFilter(filterSpec);
    // Filters are counted from one, so this selects the first.
    chooser.setFilterIndex(1);
    chooser.setTitle(title);
    chooser.setInitialDir(initialFolder);
    chooser.setOwner(window_);
    if (!chooser.choose()) return false;
    setItemText(item, chooser.getPath());
    return true;
}

// Returns the id of the item under the drop, or 0 when the drop is refused, and then out is
// untouched. Just the first dropped name is used.
int FCDialog::dropFileIntoItem(FCString& out, pf::HDROP drop, const int* items, const char* extension, int flags) {
    FCDropFiles files;
    files.set(drop);
    const char* name = files.next();
    if (name == nullptr) return 0;
    const FCPathName path(name);
    if (extension != nullptr && !path.isExtension(extension)) return 0;
    const pf::HWND under = window_ != nullptr ? pf::ChildWindowFromPoint(window_, files.getPoint()) : nullptr;
    // ChildWindowFromPoint returns the dialog itself when the point is over no child, so that case
    // is ruled out. As 0 means no item, a control with id 0 cannot take a drop.
    const int id = under != nullptr && under != window_ ? pf::GetDlgCtrlID(under) : 0;
    if (id == 0 || !dialogPathInList(items, id)) return 0;
    pf::DWORD attributes = 0;
    // Bit 1 asks for a folder: a dropped folder gives its own path with a backslash, a file gives
    // the folder it is in. A name that does not exist is passed on as it is.
    if ((flags & 1) == 0 || !FCFileUty::exists(name, &attributes)) {
        out = FCString(name);
    } else if ((attributes & pf::FILE_ATTRIBUTE_DIRECTORY) != 0) {
        FCPathName folder(name);
        folder.addBackslash();
        out = FCString(folder.getPath());
    } else {
        FCString folder;
        path.getFolder(folder, true);
        out = folder;
    }
    return id;
}

int FCDialog::dropFileToItem(pf::HDROP drop, const int* items, const char* extension, int flags) {
    FCString text;
    const int id = dropFileIntoItem(text, drop, items, extension, flags);
    if (id > 0) setItemText(id, text.getText());
    return id;
}
