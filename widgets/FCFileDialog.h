// FCFileDialog: the common dialog that asks for a file to open or a name
// to save under (platform/controls/Choosers.h).
#pragma once

#include <string>

#include "foundation/FCString.h"
#include "platform/kernel/Types.h"

class FCFileDialog {
public:
    static constexpr int kSave = 2;

    // kSave asks for a name to save under; any other mode for a file to open.
    explicit FCFileDialog(int mode);
    virtual ~FCFileDialog() = default;

    bool isSave() const { return save_; }
    // The filters: descriptions and their patterns in turn, each part ended
    // by "|" or ",".
    void setFilter(const char* filter);
    // The filter selected at first (1: the first).
    void setFilterIndex(int index) { filterIndex_ = index; }
    void setTitle(const char* title) { title_ = title != nullptr ? title : ""; }
    // The folder shown at first (empty: the current one).
    void setInitialDir(const char* folder) { initialDir_ = folder != nullptr ? folder : ""; }
    // Runs the dialog; true when the user chose a file, whose full path is
    // then getPath. Cancelled, the path stays as it was.
    bool choose(pf::HWND owner = nullptr);
    const FCString& getPath() const { return path_; }

private:
    bool save_;
    FCString path_;
    std::string filter_;
    int filterIndex_ = 0;
    std::string title_;
    std::string initialDir_;
};
