// The debug report: the screen below the screens' cover as a picture, the
// message shown now and the script's position, shown in the report dialog
// (template 218) over the main view's window.
#include <memory>

#include "adv/host/DebugReportData.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCLock.h"
#include "foundation/FCString.h"
#include "host/scobjLayerViewport.h"
#include "message/MessageContainer.h"
#include "message/PelorinPrintManager.h"
#include "platform/controls/Dialog.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"
#include "screens/DebugReportDialog.h"
#include "surface/FCVSurface24.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerViewport.h"
#include "widgets/FCDialog.h"
#include "widgets/FCPictureControl.h"

namespace {

// The script layer id up to which the report takes the layers: the cover
// of the system screens.
constexpr int kReportTopScriptLayer = 900;
// The layers below and including that one, with the base picture.
constexpr int kReportSnapshotFlags =
    FCLayerViewport::kSnapshotBelow | FCLayerViewport::kSnapshotInclusive | FCLayerViewport::kSnapshotBase;
// The dialog's items: the picture, the voice and character ids, the
// speaker and the message.
constexpr int kReportPicture = 1002;
constexpr int kReportVoice = 1142;
constexpr int kReportCharacter = 1143;
constexpr int kReportSpeaker = 1144;
constexpr int kReportMessage = 1146;

void reportSetInt(pf::HWND dialog, int item, int value) {
    FCString text;
    text.appendLong(value);
    pf::SetDlgItemTextA(dialog, item, text.getText());
}

// The title: the scenario file's name, " - " and the position.
void reportTitle(pf::HWND dialog, const DebugReportData& report) {
    FCString title(report.scenarioFile.getText());
    title.append(" - ");
    title.appendLong(report.scenarioPosition);
    pf::SetWindowTextA(dialog, title.getText());
}

}  // namespace

void PelorinSystem::debugReport() {
    scobjLayerViewport* main = view();
    FCLayerViewport* viewport = main != nullptr ? main->getViewport() : nullptr;
    if (viewport == nullptr) return;
    DebugReportData report;
    FCVSurface24 screen(viewWidth(), viewHeight());
    {
        FCLockPtr hold(asyncSubsystem().lockPtr());
        viewport->snapshot(screen, cmdLid2lid(kReportTopScriptLayer), kReportSnapshotFlags);
        if (isEnterMessage()) {
            if (PelorinPrintManager* manager = PelorinPrintManager::of(*this)) {
                const MessageContainer* shown = &manager->getNowMessage();
                if (!shown->isValid()) shown = manager->getLatestHistory();
                if (shown != nullptr && shown->isValid())
                    report.setMessage(shown->vid(), shown->cid(), shown->name().getText(), shown->message().getText());
            }
        }
        report.setScenario(getCurrentScenarioName().getText(), exec_.current != nullptr ? exec_.current->index : 0);
    }
    report.screen = &screen;
    DebugReportDialog record;
    record.report = &report;
    FCDialog dialog(kDebugReportTemplate, 0);
    dialog.setup(viewport->getDisplayHwnd(), &DebugReportProc, &record);
    dialog.doModal();
}

pf::INT_PTR PelorinSystem::DebugReportProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    if (message == pf::WM_INITDIALOG) {
        auto* box = reinterpret_cast<FCDialog*>(lParam);
        box->attach(dialog);
        auto* record = static_cast<DebugReportDialog*>(box->getParam());
        if (record == nullptr || record->report == nullptr) return 1;
        const DebugReportData& report = *record->report;
        record->picture.attach(dialog, kReportPicture, 0);
        if (report.screen != nullptr) {
            FCPictureRequest request;
            request.surface = report.screen;
            request.background = FCPictureControl::kBackground;
            request.flags = FCPictureRequest::kSurface | FCPictureRequest::kKeepSource | FCPictureRequest::kRepaint;
            record->picture.show(request);
        }
        reportSetInt(dialog, kReportVoice, report.voiceId);
        reportSetInt(dialog, kReportCharacter, report.characterId);
        pf::SetDlgItemTextA(dialog, kReportSpeaker, report.speakerName.getText());
        pf::SetDlgItemTextA(dialog, kReportMessage, report.messageText.getText());
        reportTitle(dialog, report);
        box->centerOnParent(-1, -1, true);
        return 1;
    }
    if (message != pf::WM_COMMAND) return 0;
    const int id = pf::LOWORD(wParam);
    if (id != pf::IDOK && id != pf::IDCANCEL) return 0;
    if (DebugReportDialog* record = DebugReportDialog::of(dialog)) record->picture.detach();
    pf::EndDialog(dialog, id);
    return 1;
}
