// PelorinInfoDialogState: the state of the system object's don't-show-again
// dialogs, made with every system object (ScreensStartup installs the
// maker): one UxInfoDialog of 32 ids whose message is item 1001 and whose
// check box is item 1113.
#pragma once

#include <memory>

#include "system/SystemServices.h"
#include "widgets/UxInfoDialog.h"

class PelorinSystem;

class PelorinInfoDialogState : public SystemServices::InfoDialogState {
public:
    static constexpr int kIds = 32;
    static constexpr int kMessageItem = 1001;
    static constexpr int kCheckItem = 1113;

    PelorinInfoDialogState();

    // The maker installed for the system objects.
    static std::unique_ptr<SystemServices::InfoDialogState> make();
    // The system object's dialogs; null when it was made without the maker.
    static UxInfoDialog* of(const PelorinSystem& system);

    UxInfoDialog& dialog() { return dialog_; }

private:
    UxInfoDialog dialog_;
};
