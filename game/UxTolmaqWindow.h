// UxTolmaqWindow: the program's manager window, the top-level window around
// the engine. It owns the host window that runs the engine, the system menu
// with its window-size, screen-configuration, developer and about entries,
// the window states, the placement and the engine's requests, and its
// message loop is the program's main loop.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "foundation/FCCriticalSection.h"
#include "foundation/FCDll.h"
#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "foundation/FCSystemInformation.h"
#include "foundation/UxOsVersion.h"
#include "game/FCAppWindow.h"
#include "host/HostRequests.h"
#include "host/UxMonitorManager.h"
#include "host/UxScreenMode.h"
#include "platform/bridge/EditorBridge.h"
#include "platform/windows/Monitor.h"
#include "viewport/LayerViewportRenderer.h"
#include "widgets/UxInfoDialog.h"

class UxGameHostWindow;
class UxKeyValueFile;
class UxCgView;
class FCModelessDialog;
class FCLayerViewport;

class UxTolmaqWindow : public FCAppWindow {
public:
    // System commands of the menu entries.
    static constexpr pf::WPARAM kCmdReportPosition = 40001;
    static constexpr pf::WPARAM kCmdAbout = 40002;
    static constexpr pf::WPARAM kCmdKeepAspect = 40003;
    static constexpr pf::WPARAM kCmdRegisterWatch = 40005;
    static constexpr pf::WPARAM kCmdConfigDialog = 40007;
    static constexpr pf::WPARAM kCmdSizeFirst = 40008;  // 40008-40021: size presets
    static constexpr pf::WPARAM kCmdSize100 = 40009;
    static constexpr pf::WPARAM kCmdSize200 = 40010;
    static constexpr pf::WPARAM kCmdSize50 = 40011;
    static constexpr pf::WPARAM kCmdSize25 = 40012;
    static constexpr pf::WPARAM kCmdSizeLast = 40021;

    // Bits of the flag word.
    static constexpr pf::DWORD kFlagWindowConfigs = 1u << 0;
    static constexpr pf::DWORD kFlagExtendedDialog = 1u << 2;
    static constexpr pf::DWORD kFlagHaveD3dx = 1u << 3;
    static constexpr pf::DWORD kFlagNoD3dxWarning = 1u << 4;
    static constexpr pf::DWORD kFlagDialogRequest = 1u << 25;
    static constexpr pf::DWORD kFlagRequestOption = 1u << 26;
    static constexpr pf::DWORD kFlagDefaultConfig = 1u << 31;

    // Filters of enumerateModes.
    static constexpr int kModesAll = 0;
    static constexpr int kModesMonitorAspect = 1;
    static constexpr int kModesHoldingView = 2;
    static constexpr int kModesBoth = 3;
    // Answers of enterDisplayMode.
    static constexpr int kModeAlreadyChanged = 0;
    static constexpr int kModeChanged = 1;
    static constexpr int kModeNoChange = 2;
    static constexpr int kModeNoneFits = -1;
    // The screen-configuration dialogs.
    static constexpr int kConfigTemplate = 180;
    static constexpr int kExtendedConfigTemplate = 212;

    // Window states.
    static constexpr int kStateNormal = 0;
    static constexpr int kStateMinimised = 1;
    static constexpr int kStateMaximised = 2;

    // Application messages of the manager window.
    static constexpr pf::UINT kCopyScreen = 0x8001;
    static constexpr pf::UINT kRestoreSize = 0x8002;
    static constexpr pf::UINT kScreenModeRequest = 0x8003;
    static constexpr pf::UINT kTolmaq = 0x8005;
    static constexpr pf::UINT kEditorLink = 0x8006;
    static constexpr pf::UINT kPaletteText = 0x8017;
    static constexpr pf::UINT kZOrder = 0x8021;
    // Sub-codes of UM_TOLMAQ.
    static constexpr pf::WPARAM kSaveSystemSE = 256;
    static constexpr pf::WPARAM kLoadSystemSE = 257;
    static constexpr pf::WPARAM kFindPartner = 512;
    static constexpr pf::WPARAM kRequestConfigDialog = 513;
    static constexpr pf::WPARAM kPollConfigDialog = 514;
    static constexpr pf::WPARAM kSubId = 515;
    static constexpr pf::WPARAM kLanguageModule = 516;
    static constexpr pf::WPARAM kLanguageCodePage = 517;
    static constexpr pf::WPARAM kSaveFontOverride = 768;
    static constexpr pf::WPARAM kLoadFontOverride = 769;
    static constexpr pf::WPARAM kAddFont = 770;
    static constexpr pf::WPARAM kScreenAspect = 1024;
    static constexpr pf::WPARAM kExpressionName = 1025;
    static constexpr pf::WPARAM kPartnerText = 1026;
    static constexpr pf::WPARAM kAreaRect = 1280;
    static constexpr pf::WPARAM kLayoutText = 1281;
    static constexpr pf::WPARAM kPopupMenu = 1536;
    static constexpr pf::WPARAM kCgView = 1792;
    static constexpr pf::WPARAM kInitEntryDone = 2048;
    // Sub-codes of UM_EDITOR_LINK.
    static constexpr pf::WPARAM kLinkPutArea = 16;
    static constexpr pf::WPARAM kLinkTakeLayout = 17;
    static constexpr pf::WPARAM kLinkPutLayout = 18;
    static constexpr pf::WPARAM kLinkEditorInput = 65;
    static constexpr pf::WPARAM kLinkForeground = 128;
    static constexpr pf::WPARAM kLinkSceneName = 256;
    // The game-started tag of UM_RESTORE_SIZE and the questions of UM_ZORDER.
    static constexpr pf::WPARAM kGameStartedTag = 1234321;
    static constexpr pf::WPARAM kZOrderQuery = 4096;
    static constexpr pf::WPARAM kZOrderPlace = 4097;
    // The range of UM_SCREEN_MODE's tag.
    static constexpr pf::WPARAM kScreenModeTagFirst = 0x1000000;
    static constexpr pf::WPARAM kScreenModeTagLast = 0x1FFFFFF;
    // Messages to the partner editor and to the main viewport's window.
    static constexpr pf::UINT kKbqPos = 0x801E;
    static constexpr pf::UINT kEditorNotify = 0x8023;
    static constexpr pf::UINT kSendResident = 0x8018;

    // Dialog templates of the language module.
    static constexpr int kSoundListTemplate = 181;
    static constexpr int kSoundChooserTemplate = 182;
    static constexpr int kAboutTemplate = 188;
    static constexpr int kMessageTemplate = 202;
    static constexpr int kExpressionTemplate = 207;
    static constexpr int kQuestionTemplate = 208;
    static constexpr int kD3dxWarningTemplate = 911;

    // The placement read from the configuration file or "Vantrel.ini".
    struct Placement {
        int screenWidth = 0;
        int screenHeight = 0;
        int screenDepth = 0;
        // Per monitor 1-9 (0 unused): the full-screen and the desktop's
        // refresh rate.
        std::array<int, 10> fullScreenRates{};
        std::array<int, 10> desktopRates{};
        int gameMonitor = -1;
        int sx = 0, sy = 0, sw = 0, sh = 0;
        bool keepMonitorAspect = false;
    };

    // Template of the aspect dialog.
    static constexpr int kAspectTemplate = 206;
    // Codes of setAspect.
    static constexpr int kAspectAsk = -1;
    static constexpr int kAspectNone = 0;
    static constexpr int kAspect4To3 = '+';
    static constexpr int kAspect5To4 = '6';

    UxTolmaqWindow(pf::HINSTANCE instance, const char* commandLine, int showCommand, const char* userFolder);
    // Gives the desktop its display mode back, closes the CG viewer,
    // deletes the host window, frees the language module.
    ~UxTolmaqWindow() override;

    // ---- Start-up ----

    // Keeps the upper-cased language and the module (the language's own
    // when empty), loads the module and makes it the module that dialogs
    // and resources come from (none when it does not load).
    void selectLanguage(const char* language, const char* module);
    // 1252 for "EN", 936 for "CNS", else 932.
    int codePage() const;
    void setDefaultScreenMode(int mode) { defaultScreenMode_ = mode; }
    void setDebug(bool debug) { debug_ = debug; }
    void setSnapDistance(int pixels) { snapDistance_ = pixels; }
    void setExtendedConfigDialog(bool on);
    // The view from W_VIEW and H_VIEW and the configuration file's screen
    // aspect (SAR), stored back into the launch settings; then the
    // placement with the restore switches.
    void setViewSize(int width, int height);
    // Makes sure the user folder exists and can be written (asking the
    // player, or the outside program "qivd", where needed); true when the
    // game may start.
    bool checkUserFolder(pf::DWORD waitMs, const char* systemDataFile, const char* title);
    // Switches the screensaver off and takes the monitors and their
    // capabilities; 0: go on.
    int prepareEnvironment(const char* title);
    // The display mode, the screensaver back as they were.
    void restoreEnvironment();
    // After leaving full screen: the desktop icons and other windows back.
    void restoreAfterDisplayChange();

    // ---- Desktop ----

    // Sets the display mode changed for full screen back; false when none
    // was changed.
    bool restoreDisplayMode();
    // The monitor (1..count) nearest to this window or to the rectangle; 1
    // when the inventory has no such monitor.
    int monitorOfWindow();
    int monitorOfRect(const FCRect& rect);
    // Re-reads the monitors' rectangles; whether that worked.
    bool refreshMonitors();
    // Other programs' desktop icons and windows are out of this program's
    // reach: saving gives false, restoring does nothing.
    bool saveDesktopIcons();
    void restoreDesktopIcons();
    bool saveWindowPositions();
    void restoreWindowPositions();

    // ---- Placement ----

    // The configuration file of the mode ("config.zpw", in the position
    // editor "config.posit.zpw", in the layouter "config.layouter.zpw") in
    // the user folder; false without a user folder.
    bool configPath(FCString& path) const;
    // The placement keys from the configuration file, or from [system] of
    // "Vantrel.ini" without a user folder; the restore switches add the
    // stored screen configurations, the restore switches themselves and
    // the information dialog's bits.
    void readPlacement(bool withRestoreSwitches);
    // Writes the placement back (on WM_CLOSE).
    void savePlacement();
    // Writes keepMonitorAspectRatio.
    void saveAspectSwitch();
    // The screen aspect for the next start: kAspectAsk shows the aspect
    // dialog (206), the other codes set it.
    void setAspect(int code);
    // The main message loop; the exit code of WM_QUIT.
    virtual int run();

    // ---- Dialogs ----

    // The message dialog (202) and the question dialog (208; true for Yes,
    // which the player chooses: No is the default button) over the parent
    // (null: this window), captioned by a non-empty title.
    void messageDialog(pf::HWND parent, const char* message, const char* title);
    bool questionDialog(pf::HWND parent, const char* message, const char* title);
    // The about box (188).
    void showAbout();
    // 1 entered (the name changed), 2 reset, 0 cancelled or no name.
    int editExpressionName(FCString* name);

    // ---- Window states, sizing and screen modes ----

    // The display modes of the monitor (outside 1..count: the primary)
    // that pass the filter, each once; their count.
    int enumerateModes(std::vector<UxDisplayMode>& list, int monitor, int filter);
    // Of the modes at least width x height, the one of the smallest area
    // (the first on a tie) into width and height; false when none is.
    static bool bestMode(const std::vector<UxDisplayMode>& list, int& width, int& height);
    // Changes the display mode for full screen (kModeAlreadyChanged,
    // kModeChanged when a change was made or tried, kModeNoChange,
    // kModeNoneFits).
    int enterDisplayMode(bool rereadPlacement);
    // Hands the current configuration to the engine's main viewport, for
    // full screen or a window; settle first sets the window to 100% and
    // waits for the desktop.
    void applyScreenConfig(bool fullScreen, bool settleFirst);
    // The monitor to use: the current configuration's when preferred and
    // valid, else in state 1 the one under the remembered rectangle, else
    // the window's.
    int monitorForConfig(bool preferConfig);
    // The window-size presets 40008-40021; 0 keeps the size and makes the
    // window lay itself out again.
    void sizePreset(pf::WPARAM command);
    // Whether the configuration names a monitor of this machine (and
    // window configurations are on).
    bool isConfigValid(const UxWindowConfig& config) const;
    // Whether the player may size the window by its borders.
    bool isResizingAllowed() const;
    // Whether the monitor's GPU can show the view; its shader level 0-3;
    // whether it offers the texture filter (0 point .. 4 gaussian) both
    // ways.
    bool canShowViewOnGpu(int monitor) const;
    int shaderLevel(int monitor) const;
    bool offersFilter(int monitor, int filter) const;
    // The configuration the screen-mode code gives for the monitor, with
    // its full-screen resolution from the mode lists; false when a
    // fixed-size one finds no fitting mode.
    bool buildConfig(UxWindowConfig& config, int code, int monitor);
    // The code tried after one that found no fitting mode (the same code
    // ends the chain).
    static int nextDefaultCode(int failedCode);
    // The configuration the default screen mode gives for the monitor,
    // going on to the next codes while a code finds no fitting mode.
    void buildDefaultConfig(UxWindowConfig& config, int monitor);
    // The default configuration for the monitor that holds the window:
    // current, stored and applied.
    void chooseDefaultConfig();
    // The screen-configuration dialog (180, or 212 when extended); forced
    // it cannot be cancelled. True when it ended with OK.
    bool runConfigDialog(bool forced);

    // Enables or greys 40007 (bit 0), the window-size sub-menu (bit 1) and
    // 40002 (bit 2) where the mask says; the previous states.
    pf::DWORD setMenuStates(pf::DWORD states, pf::DWORD mask);
    // The states of a window that is not full screen: 40007 and 40002, and
    // the window-size sub-menu while the player may size the window.
    void refreshMenuStates();
    // The partner editor's window; null when there is none.
    pf::HWND findPartnerEditor() const;

    // ---- Reading ----

    const FCString& getLanguage() const { return language_; }
    const FCString& getModuleName() const { return moduleName_; }
    const FCString& getUserFolder() const { return userFolder_; }
    // The user folder as the player's messages name it: where it lies on
    // the disk, or where it was looked for when it has no place.
    FCString shownUserFolder() const;
    const FCString& getPartnerTitle() const { return partnerTitle_; }
    pf::DWORD getFlags() const { return flags_; }
    int getWindowState() const { return windowState_; }
    int getViewWidth() const { return viewWidth_; }
    int getViewHeight() const { return viewHeight_; }
    bool isCreated() const { return created_; }
    UxGameHostWindow* getHostWindow() const { return host_; }
    pf::HMENU getSizeMenu() const { return sizeMenu_; }
    const Placement& getPlacement() const { return placement_; }
    const FCRect& getContentRect() const { return contentRect_; }
    const UxWindowConfig& getScreenConfig() const { return screenConfig_; }
    const UxWindowConfig& getStoredConfig(int index) const { return storedConfigs_[static_cast<std::size_t>(index)]; }
    const UxInfoDialog& getInfoDialog() const { return infoDialog_; }
    const MonitorTable& getMonitors() const { return environment_.monitors.table(); }
    const RendererCaps& getCapabilities(int monitor) const {
        return environment_.capabilities[static_cast<std::size_t>(monitor)];
    }
    bool restoresWindows() const { return savedDesktop_.restoreWindow; }
    bool restoresIcons() const { return savedDesktop_.restoreIcon; }

    // ---- The engine's and the partner editor's requests ----

    // The loaded scenario (".jmx") and the script position, reported by
    // the host window and passed on to the partner editor (40001).
    void setScenarioPath(const char* path) { scenarioPath_ = path; }
    void setScriptPosition(int position) { scriptPosition_ = position; }
    // 40001: the script position and the scenario on "PelorinKbqPos", and
    // UM_KBQ_POS posted to the partner editor; false when there is no
    // editor or no scenario.
    bool reportPosition();
    const FCRect& getAreaRect() const { return areaRect_; }
    const FCString& getLayoutText() const { return layoutText_; }
    const FCString& getPartnerText(int index) const { return partnerTexts_[index & 1]; }
    // 515: the engine's sub id, kept for the information text.
    pf::DWORD getSubId() const { return subId_; }
    // 1792: the CG viewer, made unless it exists, shows the picture (the
    // text names the file, the id is the picture's offset in it); null
    // closes the viewer. closeCgView closes and deletes it.
    void showCgView(const FCIdString* picture);
    void closeCgView();
    UxCgView* getCgView() const { return cgView_; }
    // ---- The register watch ----

    // The most registers one add takes: a wider range is refused with a
    // box, since the whole range is inserted on the main thread.
    static constexpr int kMaxWatchRange = 4096;
    // Adds every register from first to last (both included) that is not
    // watched yet: with a memo its value starts at 0, without one at -1.
    // False (after the box) for a range that is empty or too wide.
    bool addWatch(int first, int last, const char* memo);
    void removeWatch(int number);
    void clearWatch();
    // The table as the watch file holds it: per register in order its
    // number, "," and the memo, and a line feed.
    FCString watchText();
    // Adds the registers of such a text: blank lines and lines that begin
    // with ";" are passed over; a line without a memo adds one without.
    void addWatchText(const FCString& text);
    WatchTable& getWatchTable() { return watch_; }

    // ---- The register-watch window ----

    // Its template and that of its add dialog.
    static constexpr int kWatchTemplate = 160;
    static constexpr int kWatchAddTemplate = 161;
    // Opens the watch window (template 160) unless its object exists; the
    // object stays even when the template cannot be made.
    void openWatchWindow();
    // Has an open watch window list the table again (WM_APP).
    void refreshWatch();
    // Without keep, deletes the watch window's object and forgets it.
    void closeWatchWindow(bool keep);
    // The file chooser over the watch window (messages 57 and 58, in the
    // folder of the last file): true when a file was chosen, whose path is
    // then the watch file path. For saving it accepts a new name.
    bool chooseWatchFile(bool forSaving);
    // The table written to the watch file; false when it cannot be.
    bool saveWatchFile();
    // The registers of the watch file added; false when it cannot be read.
    bool loadWatchFile();
    // What the engine gets (12347): the table while the watch window is
    // open, else null.
    WatchTable* engineWatchTable();
    // The watch window's object and window; null while there is none.
    FCModelessDialog* watchDialog();
    pf::HWND getWatchWindow();
    const FCString& getWatchPath() const { return watchPath_; }


    // ---- Window class and window ----

    pf::UINT classStyle() override;         // 0x1003
    int windowExtraBytes() override;        // 4
    pf::HICON classIcon() override;         // icon 150 of the program
    pf::HBRUSH classBackground() override;  // black
    const char* className() override;       // the launch setting
    const char* windowTitle() override;     // the title
    pf::DWORD style() override;             // 0x82CF0000, in editor mode 0x82CA0000
    int windowX() override;
    int windowY() override;
    int windowWidth() override;
    int windowHeight() override;

    // ---- Messages ----

    void afterCreate() override;
    int onClose() override;
    pf::LRESULT onAppMessage(pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) override;
    pf::LRESULT onDestroy(pf::WPARAM wParam, pf::LPARAM lParam) override;
    // The session's end before the scenario runs or after it ended (the
    // engine manager closes a running game itself): the window closes.
    pf::LRESULT onEndSession(pf::WPARAM wParam, pf::LPARAM lParam) override;
    pf::LRESULT onTimer(pf::WPARAM wParam, pf::LPARAM lParam) override;
    pf::LRESULT onSysCommand(pf::WPARAM wParam, pf::LPARAM lParam) override;
    pf::LRESULT onLButtonDown(pf::WPARAM wParam, pf::LPARAM lParam) override;
    pf::LRESULT onKeyDown(pf::WPARAM wParam, pf::LPARAM lParam) override;
    pf::LRESULT onSysKeyDown(pf::WPARAM wParam, pf::LPARAM lParam) override;
    pf::LRESULT onSize(pf::WPARAM wParam, pf::LPARAM lParam) override;
    pf::LRESULT onGetMinMaxInfo(pf::WPARAM wParam, pf::LPARAM lParam) override;
    pf::LRESULT onWindowPosChanging(pf::WPARAM wParam, pf::LPARAM lParam) override;
    pf::LRESULT onNcHitTest(pf::WPARAM wParam, pf::LPARAM lParam) override;
    // Forwards to the default handling.
    virtual pf::LRESULT forward(pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam);

protected:
    // The engine's main layer viewport ("view.main"); null until the
    // scenario made it.
    virtual FCLayerViewport* mainViewport() const;

private:
    // The desktop snapshot of start-up (filled by prepareEnvironment).
    struct Environment {
        std::array<bool, 3> savedPowerFlags{};  // screensaver, low power, power off
        // The monitor count, the primary monitor, the enumeration counter,
        // the records 1..count and their display modes.
        UxMonitorManager monitors;
        // The GPU's capabilities per monitor (1..count).
        std::array<RendererCaps, 10> capabilities{};
        // The monitors' rectangles as refreshMonitors read them last.
        std::array<pf::MONITORINFOEXA, 10> refreshed{};
    };
    // The display mode changed for full screen, to go back to.
    struct DisplayChange {
        int monitor = -1;
        int width = 0, height = 0, bitsPerPixel = 0, refreshRate = 0;
        bool changed = false;
        pf::DEVMODEA mode{};
    };
    // The desktop icons and other programs' windows saved around a change.
    struct SavedDesktop {
        bool restoreWindow = true;
        bool restoreIcon = true;
    };

    // The system menu shown in the window's state at the client corner;
    // byMouse applies the double-click rule.
    void showSystemMenu(bool byMouse);
    // Appends the entries of the manager window to the system menu.
    void extendSystemMenu();
    void toggleKeepAspect();
    // The window size whose client area is the view size.
    pf::SIZE windowSizeForView() const;
    // The stored configurations of the configuration file (wincnf1-9 and
    // defwin) and the current one; flag bit 31 when none was stored.
    void readStoredConfigs(const UxKeyValueFile* file);
    // The configuration the default screen mode gives for monitor 1.
    UxWindowConfig defaultConfig() const;
    // The aspect dialog (206) over the SAR text; the chosen code, or
    // kAspectAsk when nothing is to change.
    int askAspect(const FCString& sar);
    // Steps of after-creation: the partner texts of editor mode 1.
    void readPartnerTexts();
    // The requests of UM_TOLMAQ and UM_EDITOR_LINK, UM_RESTORE_SIZE and
    // UM_ZORDER.
    pf::LRESULT tolmaqRequest(pf::WPARAM code, pf::LPARAM argument);
    pf::LRESULT editorLink(pf::WPARAM code, pf::LPARAM argument);
    void gameStarted();
    pf::LRESULT zOrder(pf::WPARAM question, pf::LPARAM window);
    // The sub-menu of menu 110 of the language module at the cursor; the
    // chosen command, 0 when none.
    pf::LRESULT popupMenu(int index);
    // The font overrides under "fontOverride" of the configuration file.
    void saveFontOverride(const FontOverrideMap& map);
    void loadFontOverride(FontOverrideMap& map);
    // The window of the engine's main viewport; null when there is none.
    pf::HWND mainViewportWindow() const;
    // UM_COPY_SCREEN: the main viewport's picture on the clipboard while
    // the window exists; 1 when it was copied.
    pf::LRESULT copyScreen(pf::HWND window);
    // UM_SCREEN_MODE: a shader scaler sets itself up again.
    void reapplyShaderScaler();

    // The window's frame around its client area (window size less view).
    pf::SIZE frameOverhead() const;
    // The host window inside a client area of cx x cy (WM_SIZE).
    void layoutHost(int cx, int cy, bool maximised);
    // The window placed so that its client area covers the monitor; false
    // when the monitors cannot be read.
    bool placeOverMonitor(pf::WINDOWPOS& pos, int monitor);
    // Asks for the mode on the monitor (test first, then set).
    void requestDisplayMode(int monitor, int width, int height, int bitsPerPixel);
    // Notes the monitor's current mode as the one to go back to.
    void rememberDisplayMode(int monitor);
    void setTopmost(bool on);
    void rememberWindowRect();
    // The state changes of SC_MINIMIZE, SC_MAXIMIZE and SC_RESTORE, before
    // the default handling shows the window so.
    void minimise();
    void maximise();
    void restore();

    UxGameHostWindow* host_ = nullptr;
    FCSystemInformation systemInformation_;
    UxOsVersion osVersion_;
    Environment environment_;
    Placement placement_;
    DisplayChange displayChange_;
    SavedDesktop savedDesktop_;
    int windowState_ = kStateNormal;
    int previousWindowState_ = kStateNormal;
    // The state the window was last placed in (WM_WINDOWPOSCHANGING).
    int placedState_ = kStateNormal;
    bool created_ = false;
    FCRect rememberedRect_;
    FCRect contentRect_;
    bool debug_ = false;
    int viewWidth_ = 640;
    int viewHeight_ = 480;
    FCString partnerTitle_;
    FCString scenarioPath_;
    FCString userFolder_;
    // Where a relative user folder was looked for when the application data
    // folder it lies in cannot be made (userFolder_ is empty then).
    FCString unplacedUserFolder_;
    UxInfoDialog infoDialog_;
    UxWindowConfig screenConfig_;
    int defaultScreenMode_ = 0;
    std::array<UxWindowConfig, 10> storedConfigs_;
    pf::DWORD flags_ = 1;
    int snapDistance_ = 0;
    int sizeMenuPosition_ = -1;
    pf::HMENU sizeMenu_ = nullptr;
    WatchTable watch_;
    // Under watch_.lock: the watch window, null while closed.
    FCModelessDialog* watchWindow_ = nullptr;
    FCString watchPath_;
    FCRect areaRect_;
    FCString layoutText_;
    FCString partnerTexts_[2];
    pf::DWORD subId_ = 0;
    int scriptPosition_ = 0;
    UxCgView* cgView_ = nullptr;
    FCString language_;
    FCString moduleName_;
    FCDll languageModule_;
    pf::DWORD menuOpenedAt_ = 0;
    // In an editor mode, the editor program's way in; its stand-in window
    // is the partner editor.
    std::unique_ptr<pf::EditorBridge> editorBridge_;
};
