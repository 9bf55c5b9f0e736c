/*
 * Registers the makers and hooks through which the system object reaches the screens, so that the
 * lower folders need not include them. A static object runs the registration while the program's
 * statics are being set up. Nothing is built at that point: the services receive functions to call
 * later.
 */
#include "screens/ScreensStartup.h"

#include <memory>

#include "screens/BacklogJumpState.h"
#include "screens/CgModeManager.h"
#include "screens/PelorinConfigViewParam.h"
#include "screens/PelorinHelpViewParam.h"
#include "screens/PelorinInfoDialogState.h"
#include "screens/PelorinSaveDataViewParam.h"
#include "screens/PelorinSelectView.h"
#include "screens/SelectItemContainer.h"
#include "screens/UxLocalCtrl.h"
#include "screens/UxQuestion.h"
#include "screens/UxSystemSE.h"
#include "system/PelorinSystem.h"
#include "system/SystemServices.h"

namespace {

// Installs the services when the engine is loaded (`resident` takes every
// object in whole, this one with them).
struct ScreensRegistrar {
    // The order of static initialisation between source files is not fixed, so install() must not
    // rely on other files' static objects being ready.
    ScreensRegistrar() { ScreensStartup::install(); }
} screensRegistrar;

}  // namespace

void ScreensStartup::install() {
    SystemServices::installInfoDialogStateMaker(&PelorinInfoDialogState::make);
    // The lambda turns the concrete table's pointer into one to the service's base type, and makes
    // a new table at each call.
    SystemServices::installSystemSEMaker(
        []() -> std::unique_ptr<SystemServices::SystemSETable> { return std::make_unique<UxSystemSE>(); });
    SystemServices::installSelectItemMaker(&SelectItemContainer::make);
    SystemServices::installSelectViewMaker(&PelorinSelectView::make);
    SystemServices::installQuestionMaker(&UxQuestion::make);
    SystemServices::installLocalCtrlMaker(&UxLocalCtrl::make);
    SystemServices::installSaveDataViewMaker(&PelorinSaveDataViewParam::make);
    SystemServices::installConfigViewMaker(&PelorinConfigViewParam::make);
    SystemServices::installCgModeMaker(&CgModeManager::make);
    // The backlog's variants; any other shows nothing.
    SystemServices::installBacklogScreen([](PelorinSystem& system, int variant, const char*, int x, int y) {
        // The text argument is left unnamed because no variant uses it.
        if (variant == 0) system.backlog_0(x, y);
        if (variant == 1) system.backlog_1(x, y);
        if (variant == 2) system.backlog_2(x, y);
        if (variant == 3) system.backlog_3(x, y);
    });
    SystemServices::installJumpBacklogStateMaker(&BacklogJumpState::make);
    SystemServices::installHelpScreen(&PelorinHelpViewParam::run);
    // showDialog is a member function, so the hook needs a plain function that takes the system as
    // an argument and passes the dialog's result back.
    SystemServices::installUserDialog(
        [](PelorinSystem& system, const PelorinDialogParam& dialog, int flags, int timeout, int fadeSlot) {
            return system.showDialog(dialog, flags, timeout, fadeSlot);
        });
}
