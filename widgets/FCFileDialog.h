// FCFileDialog: the common dialog that asks for a file to open or a name
// to save under (platform/controls/Choosers.h). It keeps what the dialog
// is shown with (filter list, title, folder, default extension, the name
// at first) and, once a file is chosen, its path and its name part.
#pragma once

#include <string>

#include "foundation/FCString.h"
#include "platform/controls/Choosers.h"
#include "platform/kernel/Types.h"

class FCFileDialog {
public:
    static constexpr int kSave = 2;
    // The file buffers, and the size the dialog is told they have.
    static constexpr std::size_t kBufferSize = 4096;
    static constexpr std::size_t kAnnouncedSize = 2048;
    // setFileName takes names shorter than this.
    static constexpr std::size_t kMostNameLength = 511;

    // kSave asks for a name to save under; any other mode for a file to open.
    explicit FCFileDialog(int mode);
    virtual ~FCFileDialog() = default;

    FCFileDialog(const FCFileDialog&) = delete;
    FCFileDialog& operator=(const FCFileDialog&) = delete;

    bool isSave() const { return save_; }
    // The filter list from a compact text of descriptions and patterns in
    // turn. A text holding "|" is split at "|" alone, so that a description
    // may hold a comma; a text without one is split at ",". A run of
    // separators counts as one (empty parts are dropped). Each part ends
    // with a zero byte, and one more ends the list.
    void setFilter(const char* spec);
    void setFilter(const FCString& spec) { setFilter(spec.getText()); }
    // The list as the dialog gets it: parts and terminators.
    const std::string& getFilter() const { return filter_; }
    // The filter selected at first (1: the first).
    void setFilterIndex(int index) { filterIndex_ = index; }
    void setTitle(const char* title) { title_ = title != nullptr ? title : ""; }
    // The folder shown at first (empty: the current one).
    void setInitialDir(const char* folder) { initialDir_ = folder != nullptr ? folder : ""; }
    // A leading "." is skipped; nothing left keeps the extension there was.
    void setDefaultExt(const char* extension);
    const FCString& getDefaultExt() const { return defaultExt_; }
    // The name shown at first; a name of kMostNameLength bytes or more is
    // ignored.
    void setFileName(const char* name);
    void setOwner(pf::HWND owner) { owner_ = owner; }
    // Whether the read-only check box is shown (OFN_HIDEREADONLY cleared).
    void showReadOnly(bool show);
    pf::DWORD getFlags() const { return flags_; }

    // Runs the dialog; true when the user chose a file, whose full path is
    // then getPath and its name getFileTitle. Cancelled, both stay as they
    // were.
    bool choose();
    const char* getPath() const { return file_.c_str(); }
    const char* getFileTitle() const { return fileTitle_.c_str(); }

private:
    bool save_;
    pf::HWND owner_ = nullptr;
    std::string filter_;
    int filterIndex_ = 1;
    std::string title_;
    std::string initialDir_;
    FCString defaultExt_;
    std::string file_;
    std::string fileTitle_;
    pf::DWORD flags_ = pf::OFN_NOCHANGEDIR;
};
