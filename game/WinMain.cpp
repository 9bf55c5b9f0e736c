#include "game/WinMain.h"

#include <atomic>
#include <memory>
#include <string>

#include "foundation/FCIniFile.h"
#include "foundation/FCLanguage.h"
#include "foundation/FCMessageTable.h"
#include "foundation/UxOsVersion.h"
#include "game/FCCmdParam.h"
#include "game/LanguageChoice.h"
#include "game/LaunchFlags.h"
#include "game/GameStartup.h"
#include "game/LaunchSettings.h"
#include "game/StartReport.h"
#include "game/UxTolmaqWindow.h"
#include "platform/bridge/CloseSignals.h"
#include "platform/bridge/InstanceLock.h"
#include "platform/kernel/Kernel.h"
#include "platform/windows/Clipboard.h"
#include "platform/windows/WindowMessages.h"
#include "widgets/DialogItemText.h"

namespace {

// Messages of start-up.
constexpr int kMessageFolderVista = 101;
constexpr int kMessageFolderOlder = 102;

// The manager window while it exists, for a later copy's request.
std::atomic<pf::HWND> managerWindow{nullptr};

void applySwitches(const char* commandLine) {
    FCCmdParam words;
    words.parse(commandLine, 0);
    for (int i = 0; i < words.getCount(); ++i) {
        const FCIdString& word = *words.getWord(i);
        if (word.getId() != FCCmdParam::kSwitch) continue;
        const FCIdString* next = words.getWord(i + 1);
        const int value = next != nullptr ? next->toInt() : 0;
        const char name = word.getText()[0];
        if (name == 'E' || name == 'e') LaunchFlags::setEditorMode(value);
        if (name == 'P' || name == 'p') LaunchFlags::setPartnerKind(value);
        ++i;
    }
}

// A later copy asks this one forward.
void comeForward(bool partner) {
    const pf::HWND window = managerWindow.load();
    if (window == nullptr) return;
    pf::SetForegroundWindow(window);
    if (partner) pf::PostMessageA(window, UxTolmaqWindow::kEditorLink, UxTolmaqWindow::kLinkSceneName, 0);
}

// Step 7: true when this copy may run. A second copy asks the first
// forward. Without a private folder or a lock, the run goes on unguarded.
bool takeInstance(std::unique_ptr<pf::InstanceLock>& lock) {
    const std::string name = LaunchSettings::current().className.getText();
    pf::InstanceLock::Outcome outcome;
    std::string why;
    lock = pf::InstanceLock::acquire(name, outcome, why);
    if (outcome == pf::InstanceLock::Outcome::kSecond) {
        pf::InstanceLock::askForward(name, LaunchFlags::partnerKind() != 0);
        StartReport::print(StartReport::Line::kSecondCopy, LaunchSettings::current().title.getText());
        return false;
    }
    if (outcome == pf::InstanceLock::Outcome::kUnguarded) {
        StartReport::print(StartReport::Line::kUnguardedRun, why);
        return true;
    }
    if (!lock->listen(comeForward)) StartReport::print(StartReport::Line::kLaterCopyUnreachable);
    return true;
}

// Step 11: a scene name left on the clipboard by an earlier run goes.
void dropOldSceneName() {
    const pf::UINT format = pf::RegisterClipboardFormatA("PelorinSceneName");
    if (format == 0 || !pf::IsClipboardFormatAvailable(format) || !pf::OpenClipboard(nullptr)) return;
    pf::EmptyClipboard();
    pf::CloseClipboard();
}

void applyImeControl(int control) {
    // 0 and 1 detach or switch off the manager window's input context and
    // 2 closes the input method's status window: the input method here has
    // no context per window and no status window of its own, so none of
    // them has anything to do.
    (void)control;
}

// Steps 8 to 16 with the manager window; the exit code. A start that ends
// before the main loop ends with 1, and so does one that failed later
// (WinMain looks at StartReport).
int runManager(UxTolmaqWindow& manager, const LanguageChoice& choice, pf::UINT previousCodePage) {
    LaunchSettings& settings = LaunchSettings::current();
    manager.selectLanguage(choice.language.getText(), choice.module.getText());
    if (static_cast<pf::UINT>(manager.codePage()) != previousCodePage) FCString::setCodePage(manager.codePage());
    // The message dialogs read their texts, and find their tags, in the
    // language's code page.
    setMessageDialogCodePage(manager.codePage());
    applyCodePage(false);
    manager.setDefaultScreenMode(settings.defaultScreenMode);
    dropOldSceneName();
    manager.setDebug(settings.debug);
    manager.setViewSize(settings.viewWidth, settings.viewHeight);
    manager.setSnapDistance(settings.snapDistance);
    manager.setExtendedConfigDialog(settings.extendedConfigDialog);
    if (!manager.checkUserFolder(pf::INFINITE, settings.systemDataFile.getText(), settings.title.getText())) {
        const FCString folder = manager.shownUserFolder();
        const int slot = LaunchFlags::isVistaOrLater() ? kMessageFolderVista : kMessageFolderOlder;
        manager.messageDialog(nullptr, FCMessageTable::get(slot, 1, folder.getText()).getText(), "Vantrel UAC Manager");
        StartReport::fail(StartReport::Line::kUserFolderRefused, folder.getText());
        return 1;
    }
    if (manager.prepareEnvironment(settings.title.getText()) != 0) {
        StartReport::fail(StartReport::Line::kEnvironmentDeclined);
        return 1;
    }
    if (manager.create() == 0) {
        StartReport::fail(StartReport::Line::kManagerWindowNotMade);
        return 1;
    }
    managerWindow.store(manager.getHwnd());
    applyImeControl(LaunchFlags::imeControl());
    int exitCode = 0;
    {
        // A logout, a terminal's hang-up or Ctrl+C ends the game the normal
        // way, its settings written, instead of killing it.
        const std::unique_ptr<pf::CloseSignals> closeSignals = pf::CloseSignals::watch(manager.getHwnd());
        try {
            exitCode = manager.run();
        } catch (...) {
            // Whatever escaped the loop, the run is over: shut down in order.
        }
    }
    managerWindow.store(nullptr);
    manager.restoreEnvironment();
    return exitCode;
}

}  // namespace

int WinMain(pf::HINSTANCE instance, pf::HINSTANCE, const char* commandLine, int showCommand) {
    LaunchFlags::reset();
    StartReport::reset();
    LaunchFlags::setBits(LaunchFlags::kVistaOrLater, UxOsVersion().isAtLeast(-1, 0x0600));
    applySwitches(commandLine);
    LanguageChoice choice;
    {
        FCIniFile ini;
        ini.open("Vantrel.ini", false);
        choice = LanguageChoice::parse(ini.read("I18N", "JP", "setting").getText());
        setLanguage(choice.language.getText());
        FCMessageTable::load(FCString::getCodePage(), "Vantrel");
        LaunchSettings::current().read(ini);
    }
    GameStartup::install();
    std::unique_ptr<pf::InstanceLock> lock;
    if (!takeInstance(lock)) return 0;
    const pf::UINT previousCodePage = FCString::getCodePage();
    const int previousDialogCodePage = getMessageDialogCodePage();
    int exitCode = 0;
    {
        UxTolmaqWindow manager(instance, commandLine, showCommand, LaunchSettings::current().userFolder.getText());
        exitCode = runManager(manager, choice, previousCodePage);
        FCString::setCodePage(previousCodePage);
        setMessageDialogCodePage(previousDialogCodePage);
    }
    return StartReport::failed() ? 1 : exitCode;
}
