// UxTolmaqWindow: the start-up checks (the user folder can be written) and
// the desktop around the run (screensaver, monitors, display modes).
#include <string>

#include "foundation/FCFile.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCMessageTable.h"
#include "foundation/FCPathName.h"
#include "game/LaunchFlags.h"
#include "game/UxTolmaqWindow.h"
#include "host/GpuPresenter.h"
#include "platform/controls/MessageBox.h"
#include "platform/files/FileOps.h"
#include "platform/kernel/Kernel.h"
#include "platform/kernel/Clock.h"
#include "platform/system/ShellExecute.h"

namespace {

// Messages of the checks.
constexpr int kMessageCreateFolder = 42;
constexpr int kMessageNoFolderVista = 43;
constexpr int kMessageNoFolderOlder = 44;
constexpr int kMessageReadOnlyFolder = 72;
constexpr int kMessageNoHelper = 73;
constexpr int kMessageHelperAgain = 74;
// The captions and names the messages use.
constexpr const char* kCheckCaption = "Vantrel";
constexpr const char* kUacCaption = "Vantrel UAC Manager";
// The outside program that makes a folder writable, beside this one.
constexpr const char* kFolderHelper = "qivd";
// The file the write test makes and removes.
constexpr const char* kWriteProbe = "__dummy.write.check__";
// How long the desktop takes to settle after a display-mode change.
constexpr pf::DWORD kSettleMs = 1000;

// Whether the file can be opened (or made) for writing; any failure
// counts, a write-protected disk as much as a refused file.
bool canWrite(const std::string& path) {
    FCFile file;
    const pf::DWORD error = file.open(path.c_str(), pf::OPEN_ALWAYS, pf::GENERIC_WRITE, pf::FILE_SHARE_READ,
                                pf::FILE_ATTRIBUTE_NORMAL, true);
    return error == 0;
}

// The write test of the folder (with its trailing backslash).
bool folderIsWritable(const std::string& folder, const char* systemDataFile) {
    const std::string systemData = folder + (systemDataFile != nullptr ? systemDataFile : "");
    const std::string probe = folder + kWriteProbe;
    bool writable = true;
    if (systemDataFile != nullptr && systemDataFile[0] != '\0' && FCFileUty::isFile(systemData.c_str()))
        writable = canWrite(systemData);
    else
        writable = canWrite(probe);
    if (FCFileUty::exists(probe.c_str())) pf::DeleteFileA(probe.c_str());
    return writable;
}

int askBox(const FCString& text, pf::UINT buttons) {
    return pf::MessageBoxA(nullptr, text.getText(), kCheckCaption, buttons | pf::MB_TASKMODAL | pf::MB_SETFOREGROUND);
}

// Starts the folder helper from the program's folder, with the folder as
// its one word, and waits for its end; false when it cannot be started.
bool runFolderHelper(const std::string& folder, pf::DWORD waitMs) {
    const std::string program = std::string(FCPathName(FCPathName::kProgramFolder).getPath()) + kFolderHelper;
    const std::string parameters = "\"" + folder + "\"";
    pf::SHELLEXECUTEINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = pf::SEE_MASK_NOCLOSEPROCESS;
    info.lpVerb = "open";
    info.lpFile = program.c_str();
    info.lpParameters = parameters.c_str();
    info.nShow = pf::SW_SHOWNORMAL;
    if (!pf::ShellExecuteExA(&info)) return false;
    if (info.hProcess != nullptr) {
        pf::WaitForSingleObject(info.hProcess, waitMs);
        pf::CloseHandle(info.hProcess);
    }
    return true;
}

}  // namespace

FCString UxTolmaqWindow::shownUserFolder() const {
    if (!unplacedUserFolder_.isEmpty()) return unplacedUserFolder_;
    return FCPathName::shownPath(userFolder_.isEmpty() ? ".\\" : userFolder_.getText());
}

bool UxTolmaqWindow::checkUserFolder(pf::DWORD waitMs, const char* systemDataFile, const char* title) {
    const bool vista = LaunchFlags::isVistaOrLater();
    // A user folder with no place to lie in: the game cannot start.
    if (!unplacedUserFolder_.isEmpty()) {
        askBox(FCMessageTable::get(vista ? kMessageNoFolderVista : kMessageNoFolderOlder, 2,
                                   unplacedUserFolder_.getText(), kCheckCaption),
               pf::MB_OK);
        return false;
    }
    if (userFolder_.isEmpty()) return true;
    std::string folder = FCPathName(userFolder_.getText()).getPath();
    if (folder.back() != '\\') folder += '\\';
    // The messages name the folder where it lies on the disk.
    const FCString shown = FCPathName::shownPath(folder.c_str());
    if (!FCFileUty::isFolder(folder.c_str())) {
        if (!LaunchFlags::isQuiet() &&
            askBox(FCString(shown, FCMessageTable::get(kMessageCreateFolder, 0)), pf::MB_YESNO) != pf::IDYES)
            return false;
        if (!FCFileUty::createFolder(folder.c_str())) {
            askBox(FCMessageTable::get(vista ? kMessageNoFolderVista : kMessageNoFolderOlder, 2, shown.getText(),
                                       kCheckCaption),
                   pf::MB_OK);
            return false;
        }
    }
    if (!vista || folderIsWritable(folder, systemDataFile)) return true;
    const FCString programFolder = FCPathName::shownPath(FCPathName(FCPathName::kProgramFolder).getPath());
    const char* game = title != nullptr && title[0] != '\0' ? title : kCheckCaption;
    messageDialog(nullptr, FCMessageTable::get(kMessageReadOnlyFolder, 2, shown.getText(), kFolderHelper).getText(),
                  kUacCaption);
    for (;;) {
        if (runFolderHelper(folder, waitMs)) return true;
        messageDialog(nullptr,
                      FCMessageTable::get(kMessageNoHelper, 2, kFolderHelper, programFolder.getText()).getText(),
                      kUacCaption);
        if (!questionDialog(nullptr, FCMessageTable::get(kMessageHelperAgain, 1, game).getText(), kUacCaption))
            return false;
    }
}

int UxTolmaqWindow::prepareEnvironment(const char* /*title*/) {
    // Every system this runs on is recent enough and has the resources:
    // nothing is asked. The screensaver stays off while the game runs (the
    // low-power and power-off phases are the screensaver's here).
    pf::BOOL active = 0;
    pf::SystemParametersInfoA(pf::SPI_GETSCREENSAVEACTIVE, 0, &active, 0);
    environment_.savedPowerFlags = {active != 0, false, false};
    if (active != 0) pf::SystemParametersInfoA(pf::SPI_SETSCREENSAVEACTIVE, 0, nullptr, 0);
    environment_.monitors = UxMonitorManager();
    environment_.monitors.enumerate(true);
    environment_.capabilities.fill(RendererCaps{});
    if (const std::unique_ptr<GpuPresenter> presenter = GpuPresenter::make()) {
        for (int monitor = 1; monitor <= getMonitors().count && monitor <= MonitorTable::kMaxMonitors; ++monitor)
            presenter->queryCaps(monitor, environment_.capabilities[static_cast<std::size_t>(monitor)]);
    }
    return 0;
}

void UxTolmaqWindow::restoreEnvironment() {
    if (restoreDisplayMode()) pf::Sleep(kSettleMs);
    restoreDesktopIcons();
    restoreWindowPositions();
    if (environment_.savedPowerFlags[0]) pf::SystemParametersInfoA(pf::SPI_SETSCREENSAVEACTIVE, 1, nullptr, 0);
}

void UxTolmaqWindow::restoreAfterDisplayChange() {
    restoreDesktopIcons();
    restoreWindowPositions();
}

bool UxTolmaqWindow::restoreDisplayMode() {
    if (!displayChange_.changed) return false;
    pf::DEVMODEA mode{};
    mode.dmSize = sizeof mode;
    mode.dmFields = MonitorTable::kModeFields;
    mode.dmPelsWidth = static_cast<pf::DWORD>(displayChange_.width);
    mode.dmPelsHeight = static_cast<pf::DWORD>(displayChange_.height);
    mode.dmBitsPerPel = static_cast<pf::DWORD>(displayChange_.bitsPerPixel);
    mode.dmDisplayFrequency = static_cast<pf::DWORD>(displayChange_.refreshRate);
    const int monitor = displayChange_.monitor;
    if (mode.dmDisplayFrequency == 0 && monitor >= 0 && monitor <= MonitorTable::kMaxMonitors)
        mode.dmDisplayFrequency = getMonitors().modes[monitor].dmDisplayFrequency;
    environment_.monitors.changeMode(monitor, &mode, 0, nullptr);
    displayChange_.changed = false;
    return true;
}

int UxTolmaqWindow::monitorOfWindow() {
    pf::MONITORINFOEXA info{};
    const int monitor = environment_.monitors.monitorOfWindow(info, hwnd_, pf::MONITOR_DEFAULTTONEAREST);
    return monitor > 0 ? monitor : 1;
}

int UxTolmaqWindow::monitorOfRect(const FCRect& rect) {
    pf::MONITORINFOEXA info{};
    const pf::RECT area{rect.getLeft(), rect.getTop(), rect.getRight(), rect.getBottom()};
    const int monitor = environment_.monitors.monitorOfRect(info, area, pf::MONITOR_DEFAULTTONEAREST);
    return monitor > 0 ? monitor : 1;
}

bool UxTolmaqWindow::refreshMonitors() {
    MonitorTable table;
    table.enumerate(false);
    for (int monitor = 0; monitor <= MonitorTable::kMaxMonitors; ++monitor)
        environment_.refreshed[static_cast<std::size_t>(monitor)] = table.entries[monitor];
    return table.running >= 1;
}

bool UxTolmaqWindow::saveDesktopIcons() {
    return false;
}

void UxTolmaqWindow::restoreDesktopIcons() {}

bool UxTolmaqWindow::saveWindowPositions() {
    return false;
}

void UxTolmaqWindow::restoreWindowPositions() {}
