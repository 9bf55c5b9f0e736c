// The debug report: the screen below the screens' cover as a picture, the
// message shown now and the script's position, shown in the report dialog
// (template 218) over the main view's window.
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "message/MessageContainer.h"
#include "message/PelorinPrintManager.h"
#include "screens/DebugReportRecord.h"
#include "surface/FCVSurface24.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerViewport.h"
#include "widgets/FCDialog.h"

namespace {

// The script layer id up to which the report takes the layers: the cover
// of the system screens.
constexpr int kReportTopScriptLayer = 900;
// The layers below and including that one, with the base picture.
constexpr int kReportSnapshotFlags =
    FCLayerViewport::kSnapshotBelow | FCLayerViewport::kSnapshotInclusive | FCLayerViewport::kSnapshotBase;

// The message into the report: voice and character ids, speaker and text.
void reportMessage(DebugReportData& report, const MessageContainer& shown) {
    report.setMessage(shown.vid(), shown.cid(), shown.name().getText(), shown.message().getText());
}

}  // namespace

void PelorinSystem::debugReport() {
    scobjLayerViewport* main = view();
    FCLayerViewport* viewport = main != nullptr ? main->getViewport() : nullptr;
    if (viewport == nullptr) return;
    DebugReportRecord report;
    report.owner = this;
    FCVSurface24 screen(viewWidth(), viewHeight());
    {
        FCLockPtr hold(asyncSubsystem().lockPtr());
        viewport->snapshot(screen, cmdLid2lid(kReportTopScriptLayer), kReportSnapshotFlags);
        if (isEnterMessage()) {
            if (PelorinPrintManager* manager = PelorinPrintManager::of(*this)) {
                const MessageContainer* shown = &manager->getNowMessage();
                if (!shown->isValid()) shown = manager->getLatestHistory();
                if (shown != nullptr && shown->isValid()) reportMessage(report.data, *shown);
            }
        }
        // The scenario's name and the command position.
        report.data.setScenario(getCurrentScenarioName().getText(), exec_.current != nullptr ? exec_.current->index : 0);
    }
    report.data.screen = &screen;
    FCDialog dialog(kDebugReportTemplate, 0);
    dialog.setup(viewport->getDisplayHwnd(), &DebugReportProc, &report);
    dialog.doModal();
}
