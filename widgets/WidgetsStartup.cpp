#include "widgets/WidgetsStartup.h"

#include <memory>

#include "adv/AdvServices.h"
#include "audio/AudioServices.h"
#include "effects/EffectsServices.h"
#include "foundation/FCString.h"
#include "foundation/FoundationServices.h"
#include "host/HostServices.h"
#include "message/MessageServices.h"
#include "surface/SurfaceServices.h"
#include "widgets/FCDialog.h"
#include "widgets/FCFileDialog.h"
#include "widgets/FCLSIConditionPanel.h"
#include "widgets/FCLSIString.h"
#include "widgets/FCMenu.h"
#include "widgets/OverwriteQuery.h"
#include "widgets/UxCompressorDialog.h"
#include "widgets/UxMessageDialog.h"
#include "widgets/UxProgressDialog.h"
#include "widgets/UxWaveDeviceDialog.h"

namespace {

// Asks for a file to open; true with its full path.
bool chooseFileToOpen(FCString& path) {
    FCFileDialog dialog(0);
    if (!dialog.choose()) return false;
    path = FCString(dialog.getPath());
    return true;
}

// A progress dialog that foundation/ opens for a long work of its own.
std::unique_ptr<FoundationServices::ProgressDialog> openProgress(const FoundationServices::ProgressRequest& request) {
    auto dialog = std::make_unique<UxProgressDialog>(request.settings.templateId);
    dialog->setCaption(request.caption);
    dialog->setMessage(request.settings.messageItem, request.message);
    // foundation/'s settings name no bar: the message alone shows progress.
    dialog->setRangeParams(-1, false, 0, 0, request.steps);
    dialog->create(request.settings.parent, request.createFlag);
    return dialog;
}

// A dialog of the language resource module run modally for host/.
pf::INT_PTR runHostDialog(int templateId, pf::HWND parent, pf::DLGPROC procedure, pf::LPARAM parameter) {
    FCDialog dialog(templateId, 0);
    return dialog.doModal(parent, procedure, reinterpret_cast<void*>(parameter));
}

// The engine's message box for adv/.
void showAdvMessageBox(pf::HWND owner, const char* text, const char* caption, bool decorate) {
    UxMessageDialog::messageBox(owner, text, caption, decorate);
}

// A text item for adv/'s register view.
std::unique_ptr<FCLayerSelectItem> makeAdvTextItem(const AdvServices::TextItemLook& look) {
    auto item = std::make_unique<FCLSIString>();
    item->create(look.width, look.height, look.text, look.normal, look.focus, look.disabled, look.size, look.weight,
                 look.style, look.pitchAndFamily, look.charset, look.face);
    return item;
}

// A backlog line item for message/: a two-state panel without a
// transparent colour whose click keeps its state.
std::unique_ptr<FCLayerSelectItem> makeConditionPanel(const FCVSurface& picture) {
    auto panel = std::make_unique<FCLSIConditionPanel>();
    panel->createFromSurface(picture, 2, -2);
    panel->setClickMode(panel->getClickMode() & ~FCLSIConditionPanel::kClickModeMask);
    return panel;
}

// Installs the hooks when the engine is loaded (`resident` takes every
// object in whole, this one with them).
struct Registrar {
    Registrar() { WidgetsStartup::install(); }
} registrar;

}  // namespace

void WidgetsStartup::install() {
    SurfaceServices::installFileChooser(chooseFileToOpen);
    FoundationServices::installOverwriteQuery(OverwriteQuery::ask);
    FoundationServices::installProgressFactory(openProgress);
    AudioServices::installDeviceChooser(UxWaveDeviceDialog::run);
    HostServices::installPopupMenu(FCMenu::showPopup);
    HostServices::installModalDialog(runHostDialog);
    EffectsServices::installCompressorChooser(UxCompressorDialog::choose);
    AdvServices::installMessageBox(showAdvMessageBox);
    AdvServices::installTextItemMaker(makeAdvTextItem);
    MessageServices::installConditionPanelMaker(makeConditionPanel);
}
