// FCFileDialog: the common dialog that asks for a file to open or a name
// to save under (platform/controls/Choosers.h).
#pragma once

#include "foundation/FCString.h"
#include "platform/kernel/Types.h"

class FCFileDialog {
public:
    static constexpr int kSave = 2;

    // kSave asks for a name to save under; any other mode for a file to open.
    explicit FCFileDialog(int mode);
    virtual ~FCFileDialog() = default;

    bool isSave() const { return save_; }
    // Runs the dialog; true when the user chose a file, whose full path is
    // then getPath. Cancelled, the path stays as it was.
    bool choose(pf::HWND owner = nullptr);
    const FCString& getPath() const { return path_; }

private:
    bool save_;
    FCString path_;
};
