// The shell's folder chooser (SHBrowseForFolder) and the common open and
// save file dialogs (GetOpenFileName, GetSaveFileName). There is no display
// yet: a chooser asks a replaceable handler, and without one it is
// cancelled, as a user who closes it would. Tests install handlers that
// answer as the user would.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/Types.h"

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

// What a file dialog shows.
struct FileChooserRequest {
    HWND owner = nullptr;
    bool save = false;
    std::string title;
    std::string filter;  // the dialog's filter text, as the caller gives it
    DWORD filterIndex = 0;
    std::string initialFolder;
};

// A handler answers with the chosen Windows path, or none when cancelled.
using FolderChooserHandler = std::function<std::optional<std::string>(const FolderChooserRequest&)>;
using FileChooserHandler = std::function<std::optional<std::string>(const FileChooserRequest&)>;

std::optional<std::string> SHBrowseForFolderA(const FolderChooserRequest& request);
std::optional<std::string> chooseFile(const FileChooserRequest& request);

// Install a handler (an empty one: every chooser is cancelled) and return
// the previous one.
FolderChooserHandler setFolderChooserHandler(FolderChooserHandler handler);
FileChooserHandler setFileChooserHandler(FileChooserHandler handler);

}  // namespace platform
