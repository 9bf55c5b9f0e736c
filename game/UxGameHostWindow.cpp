/*
 * Runs the engine inside a child window of the frame and serves what the engine asks of its host
 * by window messages. Once the window exists, startEngine reads the module name, makes the
 * manager, loads the module, checks the entry scene, fills the host block and starts the scenario
 * thread. From then on the message handlers show dialogs, text input and movies, or pass requests
 * on to the frame. A failed start and the end of the scenario both delete the manager and post
 * WM_CLOSE to the frame. manager_ and movie_ are owned here and are null whenever there is none.
 */
#include "game/UxGameHostWindow.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>

#include "foundation/Diagnostic.h"
#include "foundation/FCMessageTable.h"
#include "foundation/FCPathName.h"
#include "game/LaunchFlags.h"
#include "game/LaunchSettings.h"
#include "game/UxNameEntryWindow.h"
#include "game/UxSystemSEDialog.h"
#include "game/UxTextInputWindow.h"
#include "game/UxTolmaqWindow.h"
#include "game/UxWmvWindow.h"
#include "platform/controls/MessageBox.h"
#include "platform/files/PathMap.h"
#include "platform/files/PrivateProfile.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/Kernel.h"
#include "platform/kernel/MessageQueue.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCProxyLayerViewport.h"
#include "widgets/UxMessageDialog.h"

namespace {

constexpr pf::UINT kByteAlignClient = 0x1000;
// The leading ".\" matters: the profile functions look for a bare file name in the Windows folder
// and not in the current one.
constexpr char kIniPath[] = ".\\Vantrel.ini";
// The message and caption of a Vantrel.ini that names no scenario module.
constexpr int kMessageNoScenario = 103;
constexpr char kNoScenarioCaption[] = "Vantrel";
// Room for 256 characters and the terminating zero.
constexpr int kIniTextBytes = 257;
// The entries the editors start at.
constexpr char kLayouterEntry[] = "layouter";
constexpr char kPositionEntry[] = "_posit";
constexpr int kLayouterMode = 2;
// The manager window's menu bit of the window-size commands, its request
// that saves the sound-effect table, and its timer that applies the screen
// mode after a resize.
constexpr pf::DWORD kSizeCommands = 0x2;
constexpr pf::WPARAM kSaveSoundEffects = 256;
constexpr pf::UINT_PTR kScreenModeTimer = 1;
constexpr pf::UINT kScreenModeDelay = 200;
// The name entry's pictures: the background and the two buttons, each
// normal and highlighted.
constexpr char kNameBackground[] = "res\\name\\na000.mcg";
constexpr const char* kNameButtons[4] = {"res\\name\\na001.mcg", "res\\name\\na002.mcg", "res\\name\\na003.mcg",
                                         "res\\name\\na004.mcg"};
// Set by holdEngine.
std::atomic<bool> engineHeld{false};
// The viewport's request that resizes its proxy window.
constexpr pf::UINT kResizeProxy = 0x8002;

}  // namespace

UxGameHostWindow::UxGameHostWindow(pf::HWND frame, int x, int y, int width, int height)
    : FCChildWindow(frame, "UxGameHostWindow", x, y, width, height), frame_(findFrame(frame)) {}

// A movie still playing goes first, then the manager. The viewport's windows are not brought back
// here, unlike in stopMovie.
UxGameHostWindow::~UxGameHostWindow() {
    removeMovie();
    delete manager_;
    manager_ = nullptr;
}

// Gives the frame's object, or null when the parent is another kind of window. The object slot is
// read only after the window procedure has matched, because in a foreign window it could hold
// anything; the cast then turns down other FCWindow classes. Code that uses frame_ therefore has
// to allow for null.
UxTolmaqWindow* UxGameHostWindow::findFrame(pf::HWND parent) {
    // Only a window of the shared procedure holds its object.
    if (parent == nullptr ||
        pf::GetWindowLongPtrA(parent, pf::GWLP_WNDPROC) != reinterpret_cast<pf::LONG_PTR>(&FCWindow::windowProc))
        return nullptr;
    auto* window = reinterpret_cast<FCWindow*>(pf::GetWindowLongPtrA(parent, FCWindow::kObjectSlot));
    return dynamic_cast<UxTolmaqWindow*>(window);
}

pf::UINT UxGameHostWindow::classStyle() {
    return kByteAlignClient;
}

const char* UxGameHostWindow::className() {
    return "UxGameHostWindow";
}

const char* UxGameHostWindow::windowTitle() {
    return "UxGameHostWindow";
}

// Asks for the parent's handle at each call, so messages reach the parent even when it is no
// UxTolmaqWindow and frame_ is null. Before the window exists the result is null.
pf::HWND UxGameHostWindow::frameHwnd() const {
    return hwnd_ != nullptr ? pf::GetParent(hwnd_) : nullptr;
}

// Limits the value before it is multiplied, so the product is bounded by the largest size allowed.
// A setting of 2048, if within the limits, gives 2,097,152 bytes.
int UxGameHostWindow::stackBytes(int kilobytes) {
    return std::clamp(kilobytes, kMinStackKilobytes, kMaxStackKilobytes) * 1024;
}

// Makes the manager at the first call and hands out the same one afterwards; the stack size of a
// later call is ignored. The result is null when there is no manager and the window is not live. A
// size of 0 or less leaves the manager's own stack size.
FCUlvex* UxGameHostWindow::startManager(int stackKilobytes) {
    if (manager_ == nullptr && isLive()) {
        manager_ = new FCUlvex(hwnd_);
        if (stackKilobytes > 0) manager_->setScenarioStackSize(stackBytes(stackKilobytes));
    }
    return manager_;
}

// The pointer is loaded from the host block at each call; null means no manager or no main
// viewport, and callers have to test for both in this one result.
FCLayerViewport* UxGameHostWindow::mainViewport() const {
    return manager_ != nullptr ? manager_->getHostBlock().mainViewport.load() : nullptr;
}

// ---- Start ----

void UxGameHostWindow::holdEngine(bool hold) {
    // One switch for all host windows, looked at in afterCreate: it has to be set before the
    // window is made, and releasing it later starts nothing by itself.
    engineHeld.store(hold);
}

// The engine needs the window's handle, so it starts here and not in the constructor.
void UxGameHostWindow::afterCreate() {
    if (!engineHeld.load()) startEngine();
}

// Fills the host block with what the engine needs to know of the frame. startEngine calls it
// before startScenario, so the values are in place when the scenario thread begins.
void UxGameHostWindow::describeFrame(FCUlvex& manager) {
    FCUlvexHostBlock& block = manager.getHostBlock();
    block.frameWindow = frameHwnd();
    block.resizeMode = LaunchFlags::resizeMode();
    // Without a frame object the view is as large as this window was placed, and the content
    // rectangle below keeps the value it had.
    block.viewWidth = frame_ != nullptr ? frame_->getViewWidth() : getPlacement().getWidth();
    block.viewHeight = frame_ != nullptr ? frame_->getViewHeight() : getPlacement().getHeight();
    if (frame_ != nullptr) block.contentRect = frame_->getContentRect();
    int flags = 0;
    if (LaunchFlags::freeResize()) flags |= FCUlvexHostBlock::kFreeResize;
    if (LaunchFlags::startMaximised()) flags |= FCUlvexHostBlock::kStartMaximised;
    if (frame_ != nullptr && !frame_->getPartnerTitle().isEmpty()) flags |= FCUlvexHostBlock::kPartnerTitle;
    // The flags are collected first and stored once, which replaces any earlier value of the
    // field.
    block.hostFlags = flags;
}

// The order matters: the scenario thread starts last, after the host block, the editor mode and
// the user folder have been set. A missing module name, a module that does not load and an unknown
// scene each end in a report and a posted close of the frame.
void UxGameHostWindow::startEngine() {
    char scenario[kIniTextBytes] = {};
    // An empty or unreadable Vantrel.ini names no module: the default name
    // would only load a module that no game has.
    pf::GetPrivateProfileStringA("release", "scenario", "", scenario, sizeof scenario, kIniPath);
    // Checked before the manager is made, so failNoScenario has nothing to take down.
    if (scenario[0] == '\0') {
        failNoScenario();
        return;
    }
    // The setting is in kilobytes and is limited in stackBytes. A null result means that the
    // window is not live, and nothing is reported then.
    FCUlvex* manager = startManager(LaunchSettings::current().scenarioStackKilobytes);
    if (manager == nullptr) return;
    if (LaunchFlags::noAbortCheck()) manager->setCloseQuestion("");
    try {
        manager->loadInProgramFolder(scenario);
    } catch (CannotLoadException&) {
        // The box was shown: start-up ends.
        failStart(StartReport::Line::kModuleNotLoaded, scenario, "");
        return;
    }
    char entry[kIniTextBytes] = {};
    // In an editor mode the [release] entry of the ini file is not read; mode 2 starts at
    // "layouter", any other editor mode at "_posit".
    if (LaunchFlags::isEditorMode()) {
        std::snprintf(entry, sizeof entry, "%s",
                      LaunchFlags::editorMode() == kLayouterMode ? kLayouterEntry : kPositionEntry);
    } else {
        pf::GetPrivateProfileStringA("release", "entry", kDefaultEntry, entry, sizeof entry, kIniPath);
    }
    // A scene the module does not have would end the scenario thread at
    // once, as if the game had been played.
    if (manager->getScenarioModule().getProcAddress(entry) == nullptr) {
        // An editor's scene is the game's to offer, not a setting's.
        const StartReport::Line line = !LaunchFlags::isEditorMode() ? StartReport::Line::kUnknownEntry
                                       : LaunchFlags::editorMode() == kLayouterMode
                                           ? StartReport::Line::kNoLayouter
                                           : StartReport::Line::kNoPositionEditor;
        // failStart deletes the manager, so the local pointer is dead after this call and the
        // method has to return at once.
        failStart(line, scenario, entry);
        return;
    }
    describeFrame(*manager);
    if (LaunchFlags::isEditorMode()) {
        manager->setCloseQuestion("");
        manager->getHostBlock().editorMode = LaunchFlags::editorMode();
    }
    // An empty user folder leaves the manager with the one it has.
    if (frame_ != nullptr && !frame_->getUserFolder().isEmpty()) manager->setUserFolder(frame_->getUserFolder());
    manager->startScenario(entry);
}

// Tells the player and standard error where the file was looked for, both with the same path. No
// manager exists yet, so unlike failStart it deletes none.
void UxGameHostWindow::failNoScenario() {
    char full[pf::MAX_PATH] = {};
    // When the full path cannot be had, the relative one is shown.
    if (pf::GetFullPathNameA(kIniPath, sizeof full, full, nullptr) == 0) std::snprintf(full, sizeof full, "%s", kIniPath);
    const FCString where = FCPathName::shownPath(full);
    pf::MessageBoxA(frameHwnd(), FCMessageTable::get(kMessageNoScenario, 1, where.getText()).getText(), kNoScenarioCaption,
                    pf::MB_OK | pf::MB_ICONERROR | pf::MB_TASKMODAL | pf::MB_SETFOREGROUND);
    StartReport::fail(StartReport::Line::kNoScenarioNamed, where.getText());
    // This runs while the host window is being created. Posting the close lets that finish before
    // the frame starts to take its windows down.
    if (const pf::HWND frame = frameHwnd()) pf::PostMessageA(frame, pf::WM_CLOSE, 0, 0);
}

// Ends a start that got as far as the manager but not to the scenario thread, so there is no
// thread to wait for. The scenario and entry texts must not be null, because they become
// std::string values; a caller without an entry passes "".
void UxGameHostWindow::failStart(StartReport::Line line, const char* scenario, const char* entry) {
    StartReport::fail(line, scenario, entry);
    delete manager_;
    manager_ = nullptr;
    if (const pf::HWND frame = frameHwnd()) pf::PostMessageA(frame, pf::WM_CLOSE, 0, 0);
}

// ---- Messages ----

pf::LRESULT UxGameHostWindow::onUserMessage(pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    switch (message) {
    // The pointers in wParam and lParam belong to the sender, and answers are written through
    // them. Such a request has to be sent and not posted, so that they still exist when it is
    // handled.
    case HostRequests::kNameEntry:
        return nameEntry(reinterpret_cast<FCString*>(wParam));
    case HostRequests::kTextInput:
        return textInput(reinterpret_cast<TextInputRecord*>(wParam));
    case HostRequests::kMoviePlay:
        return playMovie(wParam, lParam);
    case HostRequests::kMovieStop:
        return stopMovie();
    case HostRequests::kViewMaximize:
    case HostRequests::kViewRestore:
        // Posted, so the sender does not wait for the frame to change its size. The base class
        // still gets the message afterwards.
        if (const pf::HWND frame = frameHwnd())
            pf::PostMessageA(frame, pf::WM_SYSCOMMAND,
                             message == HostRequests::kViewMaximize ? pf::SC_MAXIMIZE : pf::SC_RESTORE, 0);
        break;
    case HostRequests::kViewQuery:
        if (const pf::HWND frame = frameHwnd()) {
            // Both pointers are optional. The frame counts as maximised when Windows says so or
            // when its own state does; the second value is the width of its client area.
            if (auto* maximised = reinterpret_cast<bool*>(wParam))
                *maximised = pf::IsZoomed(frame) != 0 ||
                             (frame_ != nullptr && frame_->getWindowState() == UxTolmaqWindow::kStateMaximised);
            pf::RECT client{};
            pf::GetClientRect(frame, &client);
            if (auto* width = reinterpret_cast<int*>(lParam)) *width = client.right - client.left;
        }
        break;
    case HostRequests::kActiveWindow:
        // GetActiveWindow answers for the calling thread, so a request sent from another thread
        // gets the active window of this window's thread.
        if (auto* active = reinterpret_cast<pf::HWND*>(wParam)) *active = pf::GetActiveWindow();
        break;
    case FCUlvex::kHostScenarioEnded:
        // The manager is gone after this call, and the message does not reach the base class.
        endScenario();
        return 0;
    default:
        break;
    }
    return FCChildWindow::onUserMessage(message, wParam, lParam);
}

pf::LRESULT UxGameHostWindow::onAppMessage(pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    switch (message) {
    case FCUlvex::kHostCloseQuestion:
        // A question with another tag is answered with 0 and no dialog.
        return wParam == FCUlvex::kCloseQuestionTag ? confirmExit() : 0;
    case HostRequests::kSoundEffectList:
        // The list works on the manager's own table. Once it returns, the frame is sent that table
        // to save; sending keeps the pointer valid while the frame uses it.
        if (manager_ != nullptr && manager_->getSystemSE() != nullptr) {
            UxSystemSEDialog::runList(hwnd_, *manager_->getSystemSE());
            if (const pf::HWND frame = frameHwnd())
                pf::SendMessageA(frame, UxTolmaqWindow::kTolmaq, kSaveSoundEffects,
                                 reinterpret_cast<pf::LPARAM>(manager_->getSystemSE()));
        }
        break;
    case HostRequests::kMovieClick:
        // The movie is taken down first, then the frame gets a left button press at 0, 0, so the
        // click counts for the game as well. Other values of wParam stop nothing.
        if (wParam == 1 || wParam == 2) {
            stopMovie();
            if (const pf::HWND frame = frameHwnd()) pf::PostMessageA(frame, pf::WM_LBUTTONDOWN, 0, 0);
        }
        break;
    case HostRequests::kHostRequest:
        // Codes outside this range go on to the base class.
        if (wParam >= HostRequests::kScenarioPath && wParam <= HostRequests::kWatchRedraw)
            return hostRequest(wParam, lParam);
        break;
    default:
        break;
    }
    return FCChildWindow::onAppMessage(message, wParam, lParam);
}

pf::LRESULT UxGameHostWindow::onSize(pf::WPARAM wParam, pf::LPARAM lParam) {
    FCLayerViewport* viewport = mainViewport();
    // A viewport without a proxy needs nothing here. A viewport that was found also proves that
    // manager_ is set, which the next line relies on.
    if ((wParam == pf::SIZE_MAXIMIZED || wParam == pf::SIZE_RESTORED) && viewport != nullptr &&
        viewport->getProxy() != nullptr) {
        if (const pf::HWND window = manager_->getHostBlock().mainViewportWindow.load())
            pf::SendMessageA(window, kResizeProxy, 0, lParam);
        // Each new size restarts this timer of the frame, so a run of sizes leads to one tick, 200
        // ms after the last.
        if (const pf::HWND frame = frameHwnd()) pf::SetTimer(frame, kScreenModeTimer, kScreenModeDelay);
    }
    return FCChildWindow::onSize(wParam, lParam);
}

void UxGameHostWindow::endScenario() {
    if (manager_ != nullptr) {
        // The scenario thread must have ended before the manager it runs on is deleted. The script
        // failure is read in between, because its text goes with the manager.
        manager_->getScenarioThread().wait(pf::INFINITE);
        // The box said why; the start failed.
        if (!manager_->getStartScriptFailure().isEmpty())
            StartReport::fail(StartReport::Line::kFirstScriptNotLoaded, manager_->getStartScriptFailure().getText());
        delete manager_;
        manager_ = nullptr;
    }
    // Set even when there was no manager, and before the frame is asked to close.
    gameClosed_ = true;
    if (const pf::HWND frame = frameHwnd()) pf::PostMessageA(frame, pf::WM_CLOSE, 0, 0);
}

// ---- Requests ----

pf::LRESULT UxGameHostWindow::confirmExit() {
    // A minimised frame closes without a question, as if the answer had been yes.
    if (frame_ != nullptr && frame_->getWindowState() == UxTolmaqWindow::kStateMinimised) return pf::IDYES;
    const FCString text = FCMessageTable::get(LaunchFlags::isEditorMode() ? kCloseMessageEditor : kCloseMessage, 0);
    const FCString caption = FCMessageTable::get(kCloseCaption, 0);
    // The dialog's answer goes back unchanged as the result of the close question.
    return UxMessageDialog::queryBox(hwnd_, kCloseTemplate, text.getText(), caption.getText(), false, nullptr,
                                     nullptr);
}

pf::LRESULT UxGameHostWindow::hostRequest(pf::WPARAM code, pf::LPARAM argument) {
    // The scenario path and the script position are the manager window's,
    // which reports them to the partner editor; so is the register watch,
    // whose table the engine gets while its window is open.
    if (frame_ == nullptr) return 0;
    // The pointer itself travels as the message result, so the caller has to cast it back.
    if (code == HostRequests::kWatchTable) return reinterpret_cast<pf::LRESULT>(frame_->engineWatchTable());
    if (code == HostRequests::kWatchRedraw) {
        frame_->refreshWatch();
        return 0;
    }
    if (code == HostRequests::kScenarioPath) {
        // The file just loaded, reported under its ".jmx" name.
        std::string path = argument != 0 ? reinterpret_cast<const char*>(argument) : "";
        // Finds the last dot or separator. A dot is an extension only when no separator follows
        // it: "scn\start.dat" becomes "scn\start.jmx", and "v1.2\start" becomes "v1.2\start.jmx".
        // An empty path stays empty.
        const std::size_t dot = path.find_last_of(".\\/");
        if (dot != std::string::npos && path[dot] == '.') path.erase(dot);
        if (!path.empty()) path += ".jmx";
        frame_->setScenarioPath(path.c_str());
    } else if (code == HostRequests::kScriptPosition) {
        frame_->setScriptPosition(static_cast<int>(argument));
    }
    return 0;
}

pf::LRESULT UxGameHostWindow::textInput(TextInputRecord* record) {
    // Without a viewport there is nothing to type over.
    if (record == nullptr || record->viewport == nullptr) return 0;
    // The window-size commands are switched off while the player types, and the states they had
    // are kept to be put back at the end, also when the input window could not be made.
    const pf::DWORD sizeCommands = frame_ != nullptr ? frame_->setMenuStates(0, kSizeCommands) : 0;
    FCLayerViewport* viewport = record->viewport;
    pf::HWND parent = hwnd_;
    FCRect client;
    getClientRect(client);
    // When the view is shown through a live proxy window, the input lies over the proxy. The area
    // is turned into proxy coordinates in the record itself, so the sender's rectangle is changed.
    if (FCProxyLayerViewport* proxy = viewport->getProxy(); proxy != nullptr && proxy->isLive()) {
        parent = proxy->getHwnd();
        viewport->viewToProxyRect(record->area, true);
        proxy->getClientRect(client);
    }
    UxTextInputWindow input(parent, 0, 0, client.getWidth(), client.getHeight());
    // A limit of 0 or less asks for the default one.
    input.setLimit(record->limit > 0 ? record->limit : UxTextInputWindow::kRequestDefaultLimit);
    input.setText(record->text);
    // Stays like this when the window cannot be made; the result is then 0 and the record's text
    // is not written.
    int outcome = UxTextInputWindow::kEnded;
    if (input.create() != 0) {
        input.open(*record);
        // Returns when the input is over. The viewport is then shown again and the frame gets the
        // keyboard focus back.
        outcome = input.run();
        if (viewport->isLive()) pf::ShowWindow(viewport->getHwnd(), pf::SW_SHOWNORMAL);
        if (const pf::HWND frame = frameHwnd()) pf::SetFocus(frame);
        // Called whatever the outcome, so the sender has to go by the result, 1 for a confirmed
        // input, and not by the text.
        input.takeText(record->text);
    }
    if (frame_ != nullptr) frame_->setMenuStates(sizeCommands, kSizeCommands);
    return outcome == UxTextInputWindow::kConfirmed ? 1 : 0;
}

pf::LRESULT UxGameHostWindow::nameEntry(FCString* names) {
    if (names == nullptr) return 0;
    FCRect client;
    getClientRect(client);
    // The window object lives as long as this call. Pictures, names and areas are set before
    // create, and start and run follow only when the window was made.
    UxNameEntryWindow entry(hwnd_, 0, 0, client.getWidth(), client.getHeight());
    entry.loadBackground(kNameBackground, 0, 0);
    entry.loadButtons(kNameButtons[0], kNameButtons[1], kNameButtons[2], kNameButtons[3]);
    entry.setNames(names);
    entry.setUpAreas();
    if (entry.create() != 0) {
        entry.start();
        entry.run();
    }
    // The names are fetched even when the window could not be made. The result is 0 either way and
    // tells nothing about success.
    entry.getNames(names);
    return 0;
}

// Closes the movie before deleting it and may be called when there is none. It leaves movieOwner_
// and the viewport's windows alone; those are for the caller to see to.
void UxGameHostWindow::removeMovie() {
    if (movie_ == nullptr) return;
    movie_->close();
    delete movie_;
    movie_ = nullptr;
}

// Takes two forms: a file name in wParam with the owner in lParam, or 0 in wParam with a
// MoviePlayRequest in lParam. A movie already there is removed first, even if the new request
// turns out to be empty. The result is -1 for an empty request, the state from open when the movie
// does not play, and 0 when it does.
pf::LRESULT UxGameHostWindow::playMovie(pf::WPARAM wParam, pf::LPARAM lParam) {
    removeMovie();
    const auto* file = reinterpret_cast<const char*>(wParam);
    const auto* record = file == nullptr ? reinterpret_cast<const MoviePlayRequest*>(lParam) : nullptr;
    if (file == nullptr && record == nullptr) return -1;
    FCRect area;
    getClientRect(area);
    // An empty rectangle in the record means the whole client area, as does the form with a file
    // name.
    if (record != nullptr && !record->rectangle.isEmpty()) area = record->rectangle;
    movie_ = new UxWmvWindow(hwnd_, area.getLeft(), area.getTop(), area.getWidth(), area.getHeight());
    movie_->create();
    // The file form carries no minimum time, so it gets 0.
    movie_->setClickGuard(record != nullptr ? record->minimumTime : 0);
    const int state = record != nullptr ? movie_->open(record->file.getText(), record->volume)
                                        : movie_->open(file, kFileMovieVolume);
    // stopMovie looks only at whether this is 0.
    movieOwner_ = record != nullptr ? reinterpret_cast<pf::LPARAM>(record->owner) : lParam;
    if (state != UxWmvWindow::kOpenPlaying) {
        removeMovie();
        return state;
    }
    // The movie gets a moment to settle before its window is shown. The viewport's windows are
    // hidden after that, so the change does not bare the empty host window.
    pf::Sleep(kMovieSettleMs);
    if (movie_->isLive()) pf::ShowWindow(movie_->getHwnd(), pf::SW_SHOW);
    if (FCLayerViewport* viewport = mainViewport()) viewport->hideWindows();
    return 0;
}

pf::LRESULT UxGameHostWindow::stopMovie() {
    if (movie_ == nullptr) return 0;
    if (movieOwner_ != 0) {
        // The reverse order of playMovie: the viewport's windows are back before the movie is
        // hidden, and the pause comes before the movie is deleted.
        if (FCLayerViewport* viewport = mainViewport()) viewport->showWindows();
        if (movie_->isLive()) pf::ShowWindow(movie_->getHwnd(), pf::SW_HIDE);
        pf::Sleep(kMovieSettleMs);
    }
    removeMovie();
    movieOwner_ = 0;
    return 0;
}
