/*
 * Prepares the program's language and user folder, builds the top-level window with the engine's
 * host window inside it, and pumps messages until the window goes. The constructor reads the
 * command line and settles the user folder; selectLanguage then supplies the module for resources
 * and dialogs. Once the window exists, afterCreate checks the display and the scalers, creates the
 * host window and readies the remembered rectangle and the menu. Closing saves the placement and
 * deletes the host, onDestroy posts the quit message that ends run, and the destructor undoes
 * whatever is left. The view size, the flag word and host_ are the state these steps share.
 */
#include "game/UxTolmaqWindow.h"

#include <string>

#include "foundation/FCFileUty.h"
#include "foundation/FCMessageTable.h"
#include "foundation/FCResource.h"
#include "game/FCCmdParam.h"
#include "game/LanguageChoice.h"
#include "game/LaunchFlags.h"
#include "game/LaunchSettings.h"
#include "game/StartReport.h"
#include "game/UxCgView.h"
#include "game/UxGameHostWindow.h"
#include "host/GpuPresenter.h"
#include "platform/gdi/Gdi.h"
#include "platform/kernel/MessageQueue.h"
#include "platform/system/SpecialFolders.h"
#include "platform/text/CodePage.h"
#include "platform/windows/Cursor.h"
#include "platform/windows/Keyboard.h"
#include "platform/windows/Platform.h"
#include "widgets/FCDialog.h"
#include "widgets/UxMessageDialog.h"

namespace {

// The program's icon resource.
constexpr int kProgramIcon = 150;
// Message texts of the manager window.
constexpr int kMessageLowColour = 77;
constexpr int kMessageD3dxCaption = 98;
constexpr int kMessageD3dxText = 99;

// The special folder with a trailing backslash; empty when it has none.
std::string specialFolder(int csidl) {
    std::string path;
    if (!pf::SHGetSpecialFolderPathA(csidl, path)) return std::string();
    return path + "\\";
}

// The search goes on behind the inserted value, so a value that contains the key is not replaced
// again. The key must not be empty: it would match at every position and the loop would not end.
void replaceAll(std::string& text, const std::string& key, const std::string& value) {
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
}

// A colon in second place is enough, as in "D:\save", and so is a leading slash of either kind. An
// empty path counts as relative, so the caller tests for it first.
bool isAbsolute(const std::string& path) {
    return (path.size() >= 2 && path[1] == ':') || (!path.empty() && (path[0] == '\\' || path[0] == '/'));
}

// The user folder with its place holders replaced. A relative folder lies
// in the user's application data under "vantrel" and the class name, never
// in the game's own folder: when the application data folder cannot be
// made, the folder has no place, and `unplaced` names where it was looked
// for (the folder is then empty).
FCString resolveUserFolder(const char* text, FCString& unplaced) {
    std::string folder = text != nullptr ? text : "";
    const std::string data = specialFolder(pf::CSIDL_LOCAL_APPDATA);
    // Noted before the replacements, which remove the evidence. The result decides below whether
    // the text already names its base folder or still needs the vantrel folder put in front.
    const bool placeHolder = folder.find("%LocalData%") != std::string::npos || folder.find("%AppData%") != std::string::npos;
    replaceAll(folder, "%LocalData%", data);
    replaceAll(folder, "%AppData%", specialFolder(pf::CSIDL_APPDATA));
    if (!folder.empty() && !isAbsolute(folder)) {
        const std::string below = std::string("vantrel\\") + LaunchSettings::current().className.getText() + "\\";
        if (data.empty()) {
            // The data folder's host path (UTF-8) in the code page of the
            // folder's own text.
            const std::string host = pf::specialFolderHostPath(pf::CSIDL_LOCAL_APPDATA);
            std::string where = host.empty() ? std::string("~") : pf::fromUtf8(pf::CP_ACP, host).value_or(host);
            // This text is only for display, so it is joined with forward slashes like the host
            // path. With no host path, class name "demo" and folder "save" it reads
            // "~/vantrel/demo/save".
            const std::string tail =
                placeHolder ? folder
                            : std::string("vantrel/") + LaunchSettings::current().className.getText() + "/" + folder;
            unplaced = FCString(where.append("/").append(tail).c_str());
            return FCString();
        }
        // The data path already ends in a backslash: class name "demo" and folder "save" give the
        // data path followed by "vantrel\demo\save".
        if (!placeHolder) folder = data + below + folder;
    }
    return FCString(folder.c_str());
}

}  // namespace

// A relative user folder is resolved with the class name from LaunchSettings, so the settings must
// be filled in before this object is made. A folder on the command line replaces the one passed
// in.
UxTolmaqWindow::UxTolmaqWindow(pf::HINSTANCE instance, const char* commandLine, int showCommand,
                               const char* userFolder)
    : FCAppWindow(instance, commandLine, showCommand) {
    infoDialog_.create(32, 1001, 1113);
    FCCmdParam words;
    words.parse(commandLine, 0);
    FCString folder(userFolder);
    for (int i = 0; i < words.getCount(); ++i) {
        const FCIdString& word = *words.getWord(i);
        if (word.getId() == FCCmdParam::kWord) {
            partnerTitle_ = word.getText();
            continue;
        }
        // Whatever is not a plain word is a name whose value is the word after it. The extra step
        // of i at the end passes over that value even when the name is unknown; a name in last
        // place has no value and changes nothing.
        const FCIdString* next = words.getWord(i + 1);
        const char name = word.getText()[0];
        if ((name == 'C' || name == 'c') && next != nullptr) partnerTitle_ = next->getText();
        if ((name == 'U' || name == 'u') && next != nullptr) folder = next->getText();
        ++i;
    }
    userFolder_ = resolveUserFolder(folder.getText(), unplacedUserFolder_);
}

UxTolmaqWindow::~UxTolmaqWindow() {
    editorBridge_.reset();
    // Whichever way the run ends, the desktop gets its display mode back.
    restoreDisplayMode();
    closeCgView();
    closeWatchWindow(false);
    delete host_;
    host_ = nullptr;
    // Both users of the language module let go of its handle before the module is freed, and the
    // windows above are gone by then.
    FCResource::setModule(nullptr);
    FCDialog::setResourceModule(nullptr);
    languageModule_.free();
}

// ---- Start-up ----

void UxTolmaqWindow::selectLanguage(const char* language, const char* module) {
    language_ = language != nullptr ? language : "";
    language_.toUpper();
    // The language is upper-cased first because the default module name is derived from it; a null
    // or empty module name selects that default.
    moduleName_ = module != nullptr && module[0] != '\0' ? module : languageModuleName(language_.getText());
    // A language module is a resource bundle: it is loaded for its
    // resources only.
    languageModule_.loadData(moduleName_.getText());
    FCResource::setModule(languageModule_.getModule());
    FCDialog::setResourceModule(languageModule_.getModule());
}

// The comparison relies on the upper-casing in selectLanguage: "en" is stored as "EN" and gives
// 1252. A language not named here, or none at all, gives 932.
int UxTolmaqWindow::codePage() const {
    if (language_ == "EN") return 1252;
    if (language_ == "CNS") return 936;
    return 932;
}

void UxTolmaqWindow::setExtendedConfigDialog(bool on) {
    flags_ = on ? (flags_ | kFlagExtendedDialog) : (flags_ & ~kFlagExtendedDialog);
}

int UxTolmaqWindow::run() {
    pf::MSG msg{};
    // GetMessageA gives 0 for WM_QUIT and -1 on an error, and both end the loop. The null window
    // takes in messages for every window of this thread, the host's included.
    while (pf::GetMessageA(&msg, nullptr, 0, 0) > 0) {
        pf::TranslateMessage(&msg);
        pf::DispatchMessageA(&msg);
    }
    return msg.message == pf::WM_QUIT ? static_cast<int>(msg.wParam) : 0;
}

// ---- Window class and window ----

pf::UINT UxTolmaqWindow::classStyle() {
    // CS_VREDRAW, CS_HREDRAW, CS_BYTEALIGNCLIENT.
    return 0x1003;
}

int UxTolmaqWindow::windowExtraBytes() {
    return 4;
}

pf::HICON UxTolmaqWindow::classIcon() {
    return pf::LoadIconA(getProcessModule(), pf::MAKEINTRESOURCEA(kProgramIcon));
}

pf::HBRUSH UxTolmaqWindow::classBackground() {
    return static_cast<pf::HBRUSH>(pf::GetStockObject(pf::BLACK_BRUSH));
}

const char* UxTolmaqWindow::className() {
    return LaunchSettings::current().windowClass.getText();
}

const char* UxTolmaqWindow::windowTitle() {
    return LaunchSettings::current().title.getText();
}

// The editor style has a fixed frame, which windowSizeForView measures with the dialog frame
// metrics. Change the two together, or the client area no longer matches the view.
pf::DWORD UxTolmaqWindow::style() {
    return LaunchFlags::isEditorMode() ? 0x82CA0000 : 0x82CF0000;
}

// Holding Shift while the window is created puts it at the screen's origin instead of the stored
// position; the high bit tells that the key is down now.
int UxTolmaqWindow::windowX() {
    return (pf::GetAsyncKeyState(pf::VK_SHIFT) & 0x8000) != 0 ? 0 : placement_.sx;
}

int UxTolmaqWindow::windowY() {
    return (pf::GetAsyncKeyState(pf::VK_SHIFT) & 0x8000) != 0 ? 0 : placement_.sy;
}

int UxTolmaqWindow::windowWidth() {
    return windowSizeForView().cx;
}

int UxTolmaqWindow::windowHeight() {
    return windowSizeForView().cy;
}

// With a frame of 4 pixels and a caption of 23, a view of 640 x 480 needs a window of 648 x 511.
pf::SIZE UxTolmaqWindow::windowSizeForView() const {
    const bool editor = LaunchFlags::isEditorMode();
    const int frameX = pf::GetSystemMetrics(editor ? pf::SM_CXDLGFRAME : pf::SM_CXSIZEFRAME);
    const int frameY = pf::GetSystemMetrics(editor ? pf::SM_CYDLGFRAME : pf::SM_CYSIZEFRAME);
    return pf::SIZE{viewWidth_ + 2 * frameX, viewHeight_ + 2 * frameY + pf::GetSystemMetrics(pf::SM_CYCAPTION)};
}

// ---- Creation ----

void UxTolmaqWindow::afterCreate() {
    // A window the display does not show would run the game where nobody
    // sees it: the start ends before the engine does.
    if (pf::IsWindowVisible(hwnd_) && !pf::shownOnDisplay(hwnd_)) {
        StartReport::fail(StartReport::Line::kWindowNotShown);
        // The message waits until run fetches it. host_ is still null then, which the delete in
        // onClose allows.
        pf::PostMessageA(hwnd_, pf::WM_CLOSE, 0, 0);
        return;
    }
    // The shader scalers ("D3DX9_40.DLL" where they came from) are there
    // when a GPU presenter can be made.
    const bool haveScalers = GpuPresenter::make() != nullptr;
    flags_ = haveScalers ? (flags_ | kFlagHaveD3dx) : (flags_ & ~kFlagHaveD3dx);
    if (!haveScalers && (flags_ & kFlagNoD3dxWarning) == 0) {
        UxMessageDialog::ExRecord record;
        record.templateId = kD3dxWarningTemplate;
        record.parent = hwnd_;
        record.message = FCMessageTable::get(kMessageD3dxText, 0);
        record.caption = FCMessageTable::get(kMessageD3dxCaption, 0);
        record.flags = UxMessageDialog::kExDecorate | UxMessageDialog::kExCheckBox;
        UxMessageDialog::messageBoxEx(record);
        if (record.checkResult == 1) flags_ |= kFlagNoD3dxWarning;
        defaultScreenMode_ = 1;
    }
    const MonitorTable& monitors = environment_.monitors.table();
    // Monitor records start at 1, and the second bound keeps the index inside the table when more
    // monitors are counted than it holds. A depth of 0 is passed over, and one message is enough
    // for several low-colour monitors.
    for (int monitor = 1; monitor <= monitors.count && monitor <= MonitorTable::kMaxMonitors; ++monitor) {
        if (monitors.modes[monitor].dmBitsPerPel != 0 && monitors.modes[monitor].dmBitsPerPel <= 8) {
            messageDialog(nullptr, FCMessageTable::get(kMessageLowColour, 0).getText(), "Vantrel Manager");
            break;
        }
    }
    host_ = new UxGameHostWindow(hwnd_, 0, 0, viewWidth_, viewHeight_);
    // When creation fails, the object stays in host_ for onClose or the destructor to delete, but
    // no editor bridge is started and no layout is requested.
    if (host_->create() != 0) {
        if (LaunchFlags::editorMode() == 1) readPartnerTexts();
        editorBridge_ = pf::EditorBridge::startIfEditorMode(hwnd_, LaunchFlags::editorMode());
        // Posted, so the host is laid out once the loop runs, with the view's width in the low
        // word and its height in the high word.
        pf::PostMessageA(hwnd_, pf::WM_SIZE, pf::SIZE_RESTORED,
                         pf::MAKELPARAM(static_cast<pf::WORD>(viewWidth_), static_cast<pf::WORD>(viewHeight_)));
    }
    if (!LaunchFlags::isEditorMode()) {
        readPlacement(false);
        extendSystemMenu();
    }
    getWindowRect(rememberedRect_);
    const pf::SIZE size = windowSizeForView();
    // Only the corner comes from the real window; the size is computed from the view.
    rememberedRect_.setXYWH(rememberedRect_.getLeft(), rememberedRect_.getTop(), size.cx, size.cy);
    created_ = true;
    // Without a stored configuration a proper one is built from the
    // default screen mode.
    if ((flags_ & kFlagDefaultConfig) != 0 && !LaunchFlags::isEditorMode()) chooseDefaultConfig();
}

// ---- Messages ----

int UxTolmaqWindow::onClose() {
    // Saved while the window still exists. Setting host_ to null afterwards keeps later key
    // messages and the destructor away from the deleted host.
    savePlacement();
    delete host_;
    host_ = nullptr;
    return 1;
}

pf::LRESULT UxTolmaqWindow::onDestroy(pf::WPARAM, pf::LPARAM) {
    pf::PostQuitMessage(0);
    return 0;
}

pf::LRESULT UxTolmaqWindow::onEndSession(pf::WPARAM wParam, pf::LPARAM) {
    // A wParam of 0 means the session goes on after all, so the window stays open.
    if (wParam != 0) pf::PostMessageA(hwnd_, pf::WM_CLOSE, 0, 0);
    return 0;
}

pf::LRESULT UxTolmaqWindow::onTimer(pf::WPARAM wParam, pf::LPARAM lParam) {
    if (wParam == 1) {
        // Timer 1 works once per setting: without this it would fire again and repeat the request.
        // Other timers go to the default handling.
        pf::KillTimer(hwnd_, 1);
        // A shader scaler sets itself up again for the new size.
        if (screenConfig_.isGpuScaling() && screenConfig_.shaderScaler() > 1)
            pf::PostMessageA(hwnd_, kScreenModeRequest, 0x1000000, 0);
        return 0;
    }
    return forward(pf::WM_TIMER, wParam, lParam);
}

pf::LRESULT UxTolmaqWindow::onLButtonDown(pf::WPARAM wParam, pf::LPARAM lParam) {
    return forward(pf::WM_LBUTTONDOWN, wParam, lParam);
}

pf::LRESULT UxTolmaqWindow::onKeyDown(pf::WPARAM wParam, pf::LPARAM lParam) {
    return forward(pf::WM_KEYDOWN, wParam, lParam);
}

pf::LRESULT UxTolmaqWindow::onSysKeyDown(pf::WPARAM wParam, pf::LPARAM lParam) {
    // Return arrives as a system key while Alt is held, so Alt+Return switches between maximised
    // and restored. The host gets the request and must be live; otherwise the key takes the
    // default path.
    if (wParam == static_cast<pf::WPARAM>(pf::VK_RETURN) && host_ != nullptr && host_->isLive()) {
        pf::SendMessageA(host_->getHwnd(),
                         windowState_ == kStateMaximised ? HostRequests::kViewRestore : HostRequests::kViewMaximize, 0, 0);
        return 0;
    }
    return forward(pf::WM_SYSKEYDOWN, wParam, lParam);
}

// The mouse, key and unclaimed timer messages all pass through here, so overriding this one
// virtual method catches them together.
pf::LRESULT UxTolmaqWindow::forward(pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    return defaultHandler(message, wParam, lParam);
}
