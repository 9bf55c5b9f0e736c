// FCUlvex: the engine manager, one per run, made by the game's host window
// with its own handle. Its UI thread creates, owns and destroys every window
// of the scenario on request, funnels the player's keys, clicks and wheel
// turns into one input value that the scenario thread waits for, shows popup
// menus, keeps the popups in step with the application's activation and
// drags the windows flagged draggable. It subclasses the game's top-level
// window for input, activation and the close box.
//
// The scenario thread talks to it through four manual-reset events:
// requestDone (window requests, one at a time), inputEvent (one input wait
// at a time; signalled while none runs), menuDone (popup menus) and
// quitEvent (a quit was asked; never reset, so every later wait ends with
// ExitScenarioException).
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "foundation/FCCriticalSection.h"
#include "foundation/FCDll.h"
#include "foundation/FCEvent.h"
#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "foundation/FCThread.h"
#include "foundation/FCXList.h"
#include "host/MonitorRequests.h"
#include "host/FCUlvexMessage.h"
#include "host/FCWinCreateRecord.h"
#include "platform/kernel/MessageQueue.h"
#include "platform/bridge/MonitorBridge.h"
#include "platform/system/SystemInfo.h"
#include "platform/windows/Window.h"
#include "viewport/FCVWin.h"

class FCLayerViewport;
class FCScenario;
class UxSystemSE;

// What the game's host window and the engine module's start share: the
// game writes the frame, the editor mode, the resize mode, the flags, the
// view size and the content rectangle before the scenario thread starts;
// the engine module writes the main viewport (its window and object) and
// its system object, which the game then reads on the main thread.
struct FCUlvexHostBlock {
    // hostFlags bits.
    static constexpr int kStartMaximised = 1;
    static constexpr int kFreeResize = 2;
    static constexpr int kPartnerTitle = 4;

    int editorMode = 0;  // 0 none, 1 position editor, 2 layouter
    pf::HWND frameWindow = nullptr;
    std::atomic<pf::HWND> mainViewportWindow{nullptr};
    std::atomic<FCLayerViewport*> mainViewport{nullptr};
    std::atomic<void*> systemObject{nullptr};
    int resizeMode = 0;  // 4 bits
    int hostFlags = 0;
    // The engine's option flags, [option] FLAGS of the game's settings (0
    // until the start fills them in); kOptionDirectOutput lets the script's
    // DIRECT command write to the debugger output.
    static constexpr pf::DWORD kOptionDirectOutput = 0x4;
    pf::DWORD optionFlags = 0;
    int viewWidth = 0;
    int viewHeight = 0;
    FCRect contentRect;
};

class FCUlvex {
public:
    // Thread messages of the UI thread.
    static constexpr pf::UINT kEndUiThread = 1124;
    static constexpr pf::UINT kCreateWindow = 1125;        // result pointer / record
    static constexpr pf::UINT kDestroyWindow = 1126;       // name (FCString*)
    static constexpr pf::UINT kDestroyAllWindows = 1127;
    static constexpr pf::UINT kSetCursor = 1128;           // FCCursor*
    // Post WM_ACTIVATEAPP (wParam: the activation flag, lParam: the other
    // thread's id) to the top-level window.
    static constexpr pf::UINT kActivateTopWindow = 1129;
    static constexpr pf::UINT kSetPopupActivation = 1130;  // activation flag
    static constexpr pf::UINT kShowPopupMenu = 1131;       // FCUlvexMessage*
    static constexpr pf::UINT kArmInput = 1134;
    static constexpr pf::UINT kAcceptInput = 1135;         // input code / parameter
    static constexpr pf::UINT kRestoreFocus = 1136;

    // Messages to the host window: end its modal loops, the scenario thread
    // ended, and the close question (wParam kCloseQuestionTag; the answer
    // IDYES closes, 1, 2 and IDNO cancel, anything else lets the manager
    // ask).
    static constexpr pf::UINT kHostEndModal = 1123;
    static constexpr pf::UINT kHostScenarioEnded = 1213;
    static constexpr pf::UINT kHostCloseQuestion = 0x8001;
    static constexpr pf::WPARAM kCloseQuestionTag = 0x554C5643;

    // Input codes.
    static constexpr int kInputLeftClick = 1;
    static constexpr int kInputRightClick = 2;
    static constexpr int kInputDecide = 13;
    static constexpr int kInputCancel = 27;
    static constexpr int kInputWheelTowards = 0xFFF1;
    static constexpr int kInputWheelAway = 0xFFF2;
    // The input mode of decide and cancel; any other waits for any key.
    static constexpr int kModeDecideCancel = 1;
    // The drag starts after the press is held this long or the pointer
    // moved more than kDragDistance pixels.
    static constexpr pf::UINT kDragTimerId = 1;
    static constexpr pf::UINT kDragDelay = 400;
    static constexpr int kDragDistance = 2;

    // On the host window's thread: records the host window, makes the
    // events, starts the UI thread and subclasses the host's top-level
    // window (when there is one).
    explicit FCUlvex(pf::HWND hostWindow);
    // On the host window's thread: restores the top-level window's
    // procedure, ends the scenario thread (releasing its wait and asking it
    // to quit) and the UI thread with every window.
    virtual ~FCUlvex();
    FCUlvex(const FCUlvex&) = delete;
    FCUlvex& operator=(const FCUlvex&) = delete;

    // The manager of the run (null when there is none).
    static FCUlvex* instance();

    // ---- Host thread ----

    // Releases an armed input wait of the running scenario thread, then
    // sets quitEvent.
    void requestQuit();
    // The text of the close question (255 bytes kept); empty asks nothing.
    void setCloseQuestion(const char* text);
    // The system sound-effect table of the run's system object (not owned;
    // null until it has one), which the game's sound-effect dialog edits.
    // Set on the scenario thread, read on the main thread.
    void setSystemSE(UxSystemSE* table) { systemSE_.store(table); }
    UxSystemSE* getSystemSE() const { return systemSE_.load(); }
    const char* getCloseQuestion() const { return closeQuestion_; }

    // ---- The scenario (FCUlvexScenario.cpp) ----

    // Scene functions of a scenario module.
    using SceneFunction = void (*)(FCScenario*);
    // The register monitor's messages to the top-level window (see
    // FCUlvexMonitor.cpp), and the game's to the monitor: the next scene or
    // module changed; the game ended and forgets the monitor.
    static constexpr pf::UINT kMonitorAttach = 1861;
    static constexpr pf::UINT kMonitorDetach = 1862;
    static constexpr pf::UINT kMonitorSendRegisters = 1863;
    static constexpr pf::UINT kMonitorSendSystemRegisters = 1864;
    static constexpr pf::UINT kMonitorSendString = 1865;
    static constexpr pf::UINT kMonitorSetRegister = 1866;
    static constexpr pf::UINT kMonitorSetSystemRegister = 1867;
    static constexpr pf::UINT kMonitorSendNextScene = 1869;
    static constexpr pf::UINT kMonitorNotify = 1871;
    // dwData of the records sent to the monitor: the base plus the count or
    // the index.
    static constexpr pf::ULONG_PTR kRecordRegisters = 0x1000000;
    static constexpr pf::ULONG_PTR kRecordSystemRegisters = 0x2000000;
    static constexpr pf::ULONG_PTR kRecordString = 0x3000000;
    static constexpr pf::ULONG_PTR kRecordNextScene = 0x4000000;

    // Host thread: loads the scenario module (the one loaded is freed).
    // A module that does not load shows a box and raises
    // CannotLoadException.
    void load(const char* moduleName);
    // load for a module of the program's folder: a name that would leave
    // it (a drive or root, or a ".." part) gets load's failure box and
    // CannotLoadException without being looked for.
    void loadInProgramFolder(const char* moduleName);
    // The scene function of that name in the scenario module; a module
    // name other than the loaded one's is loaded first. Null for a null
    // name or a missing function.
    SceneFunction getSceneFunction(const char* name, const char* moduleName);
    // Host thread: starts the scenario thread at the entry unless it runs.
    void startScenario(const char* entryName);
    // The module's function of that name called with the argument; 0 when
    // the module or the function is missing.
    static int callDllFunction(const FCDll& dll, const char* name, int argument);
    // Sends kMonitorNotify to an attached monitor while a scenario is
    // monitored.
    void notifyMonitor();
    // Sends kMonitorDetach to an attached monitor; with forget, the
    // monitor is dropped.
    void sendMonitorDetach(bool forget);
    // Scenario thread: serves the monitor's queued text requests (at each
    // wait and between scenes).
    void serveMonitorRequests();
    const FCString& getEngineModuleName() const { return engineModuleName_; }
    // Empty: "resident.dll".
    void setEngineModuleName(const FCString& name) { engineModuleName_ = name; }
    const FCString& getEntryName() const { return entryName_; }
    FCDll& getScenarioModule() { return scenarioModule_; }

    // ---- Scenario thread ----

    // Destroys the named window on the UI thread; the wait's result
    // (WAIT_OBJECT_0 when served). Without a running UI thread nothing is
    // posted.
    pf::DWORD requestDestroyWindow(const FCString& name);
    // Shows the menu on the UI thread and answers the command chosen (0
    // when none, or when the UI thread does not run).
    int requestPopupMenu(int menuId, pf::HWND owner, int x, int y);
    // Waits for the end of the previous input wait, then arms input in the
    // mode; the handle of inputEvent. With keepTaken, an input taken in a
    // wait that let its input go unread (releaseInput) is kept instead: the
    // input stays disarmed and its event set, so the wait reads it at once.
    // Without, such an input is dropped.
    pf::HANDLE armInput(int mode, bool keepTaken = false);
    // Disarms input, lets the next wait arm; the last input, which counts
    // as read.
    int cancelInput();
    // A wait that ends without reading the input: disarms it and lets the
    // next wait arm, as cancelInput does, but an input taken meanwhile is
    // kept for the next wait that arms keeping it.
    void releaseInput();
    // A wait that goes on with its input armed: counted as an arming while
    // the input is still armed, the input left as it is.
    void renewInput();
    // One input or the time: the input code, WAIT_TIMEOUT (258) when the
    // time ran out, -1 when the wait failed. time -1 waits for ever; else
    // it is in tenths of a second unless inMilliseconds. Raises
    // ExitScenarioException on a quit request.
    int wait(int time, int mode, bool inMilliseconds);
    // Keeps the window that should hold the keyboard focus and, for a
    // window, has the UI thread give it the focus. Destroying the window
    // (or the popup it lies in) forgets it again.
    void setFocusWindow(FCVWin* window);

    // ---- Any thread, under the window lock ----

    FCVWin* findWindow(const FCString& name);
    FCVWin* findWindowByKind(int kind);
    FCVWin* findWindowByHandle(pf::HWND hwnd);
    // The window that shows the surface as its 8-bit picture; null for a
    // surface of no window.
    FCVWin* findWindowShowing(const FCVSurface* picture);
    // From the window up through its parents: the first listed window
    // flagged draggable. None when a handle is not listed or when the walk
    // meets a popup viewport that is not draggable.
    FCVWin* findDragWindow(pf::HWND hwnd);
    // The host window's top-level ancestor, looked up when asked to or
    // when none is cached.
    pf::HWND getTopWindow(bool refresh = false);

    // ---- UI thread ----

    // Builds the window of the record (see FCUlvexCreate.cpp); the existing
    // window of that name, the new one, or null. Raises
    // NotEnoughMemoryException for a popup or layer viewport that cannot be
    // allocated.
    FCVWin* winCreate(const FCWinCreateRecord& request);
    // The window list's changes, each under the window lock: a window
    // listed (owned: deleted when it leaves the list), and one taken off the
    // list and deleted.
    void listWindow(FCVWin* window, pf::BOOL owned);
    void unlistWindow(FCVWin* window);
    // Destroys the named window (a popup's inner viewport entry first);
    // with signal, sets requestDone afterwards.
    void destroyWindow(const FCString& name, bool signal);
    void destroyAllWindows();
    // Tracks the menu of the request and stores the command chosen; sets
    // menuDone.
    void showPopupMenu(FCUlvexMessage* request);
    // The active look of every popup viewport.
    void setPopupActivation(bool active);

    // ---- State ----

    FCThread& getUiThread() { return uiThread_; }
    FCThread& getScenarioThread() { return scenarioThread_; }
    const FCVWin& getHost() const { return host_; }
    FCEvent& getRequestDone() { return requestDone_; }
    FCEvent& getInputEvent() { return inputEvent_; }
    FCEvent& getMenuDone() { return menuDone_; }
    FCEvent& getQuitEvent() { return quitEvent_; }
    bool isInputArmed() const { return inputArmed_.load() != 0; }
    // For watchers on other threads: waits at most ms until the manager of
    // the run has its input armed; true when it has.
    static bool waitForArmedInput(pf::DWORD ms);
    // How many times the input has been armed, each slice that a wait goes
    // on armed (renewInput) counted too: a watcher that sees it move on
    // twice knows the wait has gone round once since it looked.
    unsigned getInputArmings() const { return inputArmings_.load(); }
    // How many inputs (keys, clicks, the wheel) have come to the manager,
    // taken or dropped for want of an armed input; counted once the manager
    // is done with each, so a watcher that sees it move on past an input of
    // its own and the input armed again knows that a wait armed it anew
    // after that input.
    unsigned getInputsHandled() const { return inputsHandled_.load(); }
    // For watchers on other threads: waits at most ms until the armings
    // have moved rounds past seen, or the manager of the run has no armed
    // input (or there is none); true when one of these holds.
    static bool waitForArmingsPast(unsigned seen, unsigned rounds, pf::DWORD ms);
    int getInputMode() const { return inputMode_.load(); }
    int getLastInput() const { return lastInput_.load(); }
    pf::LPARAM getLastInputParam() const { return lastInputParam_.load(); }
    // Shift and Ctrl as they were when the last accepted key went down
    // (LayerViewportHost::kInputShift, kInputCtrl); 0 after a click.
    int getLastInputModifiers() const { return lastInputModifiers_.load(); }
    bool isDragging() const { return dragging_.load() != 0; }
    bool isAppActive() const { return appActive_.load() != 0; }
    // While ending, the UI thread drops keyboard and mouse messages.
    void setEnding(bool ending) { ending_.store(ending ? 1 : 0); }
    bool isEnding() const { return ending_.load() != 0; }
    pf::HWND getMonitorWindow() const { return monitorWindow_.load(); }
    void setMonitorWindow(pf::HWND window) { monitorWindow_.store(window); }
    FCScenario* getMonitoredScenario() const { return monitoredScenario_.load(); }
    // The run's first scenario script when it did not load (the game could
    // not start; FCScenario::getStartScriptFailure); set by the scenario
    // thread as it ends, so read once that thread has ended. Empty otherwise.
    const FCString& getStartScriptFailure() const { return startScriptFailure_; }
    void setMonitoredScenario(FCScenario* scenario) { monitoredScenario_.store(scenario); }
    // The socket through which a monitor reaches the game when the bridge
    // is switched on; null otherwise.
    const pf::MonitorBridge* getMonitorBridge() const { return monitorBridge_.get(); }
    FCUlvexHostBlock& getHostBlock() { return hostBlock_; }
    int getScenarioStackSize() const { return scenarioStackSize_; }
    void setScenarioStackSize(int bytes) { scenarioStackSize_ = bytes; }
    // The system's record of the processors, taken at construction.
    const pf::SYSTEM_INFO& getSystemInfo() const { return systemInfo_; }
    // The user folder the game gives the engine (empty: none).
    const FCString& getUserFolder() const { return userFolder_; }
    void setUserFolder(const FCString& folder) { userFolder_ = folder; }
    // The partner editor's hand-over, written on the main thread and read
    // by the engine (FCUlvexEditor.cpp): the text of an editor exchange, and
    // the scene the editor asks the game to jump to (its name and number).
    void setEditorText(const FCString& text);
    FCString getEditorText();
    void setSceneRequest(const FCString& name, int number);
    FCString getSceneRequestName();
    int getSceneRequestNumber();
    // The scene-change request of the game itself (a posted scene played):
    // the scene and its start record kept, the request flag set; the
    // scenario changes scene where it next looks at it.
    static constexpr int kSceneChangeRequest = 0x80;
    void requestSceneChange(const FCString& name, int number);
    int getSceneRequestFlags() const { return sceneRequestFlags_.load(); }
    const FCString& getInitArgument() const { return initArgument_; }
    void setInitArgument(const FCString& text) { initArgument_ = text; }
    int getWindowCount();

private:
    static pf::DWORD uiThreadProc(void* argument);
    static pf::DWORD scenarioThreadProc(void* argument);
    // The scenario thread's work; the exit code (0, or 256 after an
    // exception).
    int runScenario();
    static pf::LRESULT topWindowProc(pf::HWND hwnd, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam);

    // The UI thread's loop and its parts (FCUlvexUiThread.cpp).
    void runUiThread();
    // True when the message is dropped (not dispatched).
    bool preprocess(pf::MSG& msg);
    // True when the thread is to end.
    bool onThreadMessage(const pf::MSG& msg);
    void onCreateWindow(FCVWin** result, const FCWinCreateRecord* request);
    void acceptInput(int code, pf::LPARAM param);
    // Posts kAcceptInput to the UI thread.
    void postInput(int code, pf::LPARAM param);
    // A key going down: posted with the Shift and Ctrl held now, so that a
    // binding sees the modifiers of the press, not those of the moment the
    // wait reads it.
    void postKey(int key, pf::LPARAM param);
    // The input of a left or right button: decide or cancel in mode 1.
    void postClick(bool left, pf::LPARAM lParam);
    void startMove(pf::HWND window);
    void endPendingPress();

    // Window creation by kind (FCUlvexCreate.cpp).
    FCVWin* createPopup(const FCWinCreateRecord& request, pf::HWND parent);
    FCVWin* createLayerViewport(const FCWinCreateRecord& request, pf::HWND parent);
    // The movie view: the movie file and its position inside the view come
    // in the record's picture, extra and drag fields.
    FCVWin* createAviView(const FCWinCreateRecord& request, pf::HWND parent);
    // The common tail of the plain and 24-bit viewports.
    FCVWin* finishViewport(FCVWin* window, const FCWinCreateRecord& request);

    // The top-level window's procedure (FCUlvexTopWindow.cpp).
    pf::LRESULT onTopWindowMessage(pf::HWND hwnd, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam);
    // The register monitor's requests (FCUlvexMonitor.cpp): true, with the
    // result, when the message was one.
    bool onMonitorMessage(pf::HWND hwnd, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam,
                          pf::LRESULT& result);
    // A WM_COPYDATA record to the monitor from the top-level window.
    void sendMonitorRecord(pf::ULONG_PTR kind, const void* data, pf::DWORD size);
    void askToClose();
    // load's failure: the box, then CannotLoadException.
    [[noreturn]] static void cannotLoad(const char* moduleName);
    void closeGame();
    // Arms the input and wakes waitForArmedInput.
    void markInputArmed();

    pf::HWND topWindow_ = nullptr;
    FCVWin host_;
    FCEvent requestDone_;
    FCEvent inputEvent_;
    FCEvent menuDone_;
    FCEvent quitEvent_;
    std::atomic<int> inputArmed_{0};
    // An input taken (the input disarmed by it) that no wait has read yet.
    bool inputTaken_ = false;
    // Guards inputTaken_ with the disarming and arming that go with it.
    std::mutex inputLock_;
    std::atomic<unsigned> inputArmings_{0};
    std::atomic<unsigned> inputsHandled_{0};
    std::atomic<int> inputMode_{0};
    std::atomic<int> lastInput_{0};
    std::atomic<pf::LPARAM> lastInputParam_{0};
    std::atomic<int> lastInputModifiers_{0};
    std::atomic<FCVWin*> focusWindow_{nullptr};
    FCThread uiThread_;
    std::atomic<int> ending_{0};
    FCCriticalSection windowLock_;
    FCString engineModuleName_;
    FCString entryName_;
    FCDll scenarioModule_;
    FCThread scenarioThread_;
    FCXList<FCVWin> windows_;
    int scenarioStackSize_ = 0;
    pf::SYSTEM_INFO systemInfo_;
    std::atomic<int> appActive_{0};
    std::atomic<int> dragging_{0};
    FCString initArgument_;
    FCString userFolder_;
    FCUlvexHostBlock hostBlock_;
    // Guards editorText_, sceneRequestName_ and sceneRequestNumber_.
    FCCriticalSection editorLock_;
    FCString editorText_;
    FCString sceneRequestName_;
    int sceneRequestNumber_ = 0;
    std::atomic<int> sceneRequestFlags_{0};
    char closeQuestion_[256] = {};
    std::atomic<UxSystemSE*> systemSE_{nullptr};
    std::atomic<FCScenario*> monitoredScenario_{nullptr};
    FCString startScriptFailure_;
    std::atomic<pf::HWND> monitorWindow_{nullptr};
    MonitorRequests monitorRequests_;
    std::unique_ptr<pf::MonitorBridge> monitorBridge_;

    // The procedure of the top-level window before the subclass, and the
    // window it was taken from.
    pf::WNDPROC previousTopProc_ = nullptr;
    pf::HWND subclassedWindow_ = nullptr;
    // The UI thread's pending press on a draggable window: the window the
    // press came to, its position there and the drag window found.
    bool pressPending_ = false;
    pf::HWND pressWindow_ = nullptr;
    pf::LPARAM pressParam_ = 0;
    int pressX_ = 0;
    int pressY_ = 0;
    pf::HWND pressDragWindow_ = nullptr;
};
