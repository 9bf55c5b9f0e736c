// UxAdvSystem: the adventure system, the one object through which a
// scenario drives a game. Scene functions call its members directly; the
// script interpreter reaches it as the base of the system object, the only
// class derived from it, which supplies the pure virtual operations and
// creates the effect scheduler and the managers after the base's
// initScenario.
//
// Its members stand in the order of the system's member table, each added
// with the work it belongs to; what a later piece of that work will do is
// already a member here that does nothing yet, and says so.
//
// Its state and work live in the parts it owns, each handed the shared
// AdvSystemContext: AdvSystemState (state/), AdvSystemHost (host/),
// AdvSystemSound (sound/), AdvSystemSave (save/), AdvSystemStage and
// AdvSystemStaging (stage/). Its own members forward to them; it keeps the
// life cycle, the virtual operations and the scene chaining. The parts
// reach each other through the part accessors below.
//
// The registers and flags live in the scenario host's three register files;
// the object reads and writes them through the files' item access, so a bad
// index shows the file's range box, reads 0 and writes nothing.
//
// Threads: everything runs on the scenario thread, except what the effect
// scheduler asks through the effects' system link on the render thread
// (the system flags and system registers, read with single loads; the skip
// state, skip blocks and auto mode, kept in atomics).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "adv/AdvServices.h"
#include "adv/AdvSystemContext.h"
#include "adv/stage/AnimationIds.h"
#include "adv/stage/CgState.h"
#include "adv/stage/DrawCharacterParams.h"
#include "adv/save/JumpHistory.h"
#include "adv/state/AdvSystemState.h"
#include "adv/save/PelorinSaveDataControl.h"
#include "adv/sound/PlayMusicParams.h"
#include "adv/host/AdvSystemHost.h"
#include "adv/sound/SoundChannels.h"
#include "adv/sound/SoundInfo.h"
#include "adv/stage/UxAdvSystemCamera.h"
#include "adv/stage/UxFilterParams.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCCriticalSection.h"
#include "foundation/FCNList.h"
#include "foundation/FCRect.h"
#include "foundation/FCXList.h"
#include "foundation/UxPairInt.h"
#include "foundation/FCString.h"
#include "foundation/UxArchiveIdFile.h"
#include "foundation/UxZpw.h"
#include "platform/kernel/Types.h"
#include "surface/FCVSurface24.h"
#include "viewport/LayerViewportClippers.h"
#include "viewport/UxMaskBlur.h"

class FCBit;
class FCDib;
class AdvSystemSave;
class AdvSystemSound;
class AdvSystemStage;
class AdvSystemStaging;
class AsyncSeq;
class AutoSaveParams;
class FCFile;
class FCLayerSurface;
class FCLayerViewport;
class SnapShotParams;
struct SnapExtend;
class FCWaveNotify;
class UxAnimationArea;
struct FCWaveChannelEffect;
class FCVSurface;
class FCScenario;
class FCVSurface;
class LocalHolder;
class PelorinMessageParam;
class UxLayerSurface;
class UxSettleEffectsFlag;
class scobjLayerViewport;
struct PE_PARAMS;

class UxAdvSystem {
public:
    // Message codes of the file and folder errors.
    static constexpr int GMES_NotFoundFolder = 99;
    static constexpr int GMES_AccessDenied = 98;
    static constexpr int GMES_Unknown = 97;
    static constexpr int GMES_NotEnoughDiskSpace = 96;
    static constexpr int GMES_CouldNotBeCreatedFile = 95;
    static constexpr int GMES_CouldNotBeCreatedFolder = 94;

    // Process states that entry hands to the derived class.
    static constexpr int kProcessInit = 0;
    static constexpr int kProcessEnd = 1;
    static constexpr int kProcessException = 2;

    // System registers of fixed meaning.
    static constexpr int kRegReserved = 0;
    static constexpr int kRegStartCount = 1;
    static constexpr int kRegWinFade = 4;
    static constexpr int kRegViewPosition = 8;
    static constexpr int kRegSkipMode = 10;
    static constexpr int kRegAutoMode = 11;
    static constexpr int kRegCharWait = 12;
    static constexpr int kRegMinWait = 13;
    static constexpr int kRegMessageStyle = 14;
    static constexpr int kRegLocalBase = 15;
    static constexpr int kRegReadMarkBase = 16;
    static constexpr int kRegSystemFlags = 23;
    static constexpr int kRegMovie = 24;
    static constexpr int kRegSoundMode = 30;
    static constexpr int kRegDisplay = 42;
    // Local system registers: the local flags.
    static constexpr int kLocalFlags = 4;
    // A script's system register index from which local registers count.
    static constexpr int kLocalRegisterOffset = 1000000;
    // The start count stops here.
    static constexpr int kMaxStartCount = 10000000;
    // Bit 16 of register 42: the client is registered with the server.
    static constexpr std::int32_t kClientRegistered = 0x10000;
    // Condition bits of the object.
    static constexpr pf::ULONG kConditionEditFrame = 0x100;
    static constexpr pf::ULONG kConditionConsole = 0x200;
    // The patch-voice bit: the voices' patch folder exists.
    static constexpr pf::ULONG kPatchVoiceFolder = 0x1;
    // The resource folder kind of the voices' patch folder.
    static constexpr int kPatchVoiceFolderKind = 11;
    // The id-file set of the voice archive.
    static constexpr int kVoiceArchiveType = 32;
    static constexpr char kVoiceArchiveFolder[] = "res\\";

    // The process-wide system object, which the engine module's start sets;
    // null before it.
    static UxAdvSystem* current();
    static void setCurrent(UxAdvSystem* system);

    // Deletes what it owns through pointers (the main viewport among them),
    // then its members in reverse order.
    virtual ~UxAdvSystem();

    UxAdvSystem(const UxAdvSystem&) = delete;
    UxAdvSystem& operator=(const UxAdvSystem&) = delete;

    // ---- Virtual operations, in slot order ----

    // The player's auto mode (mode < 0 toggles), mirrored in register 11;
    // nothing changes while the system auto mode is on. Gives the mode.
    virtual bool setAutoMessage(int mode, bool on);
    virtual void startVoiceNotify(int channel, int reasons);
    // b while the system skips, else a.
    virtual int correctSkipInt(int a, int b) const;
    virtual pf::ULONG correctSkipDword(pf::ULONG a, pf::ULONG b) const;
    // The skip mode (−1 the default one); 0 for a value outside 0 to 2.
    // Gives the new mode.
    virtual int setMessageSkip(int mode);
    // Before a message (its id; −2 at a choice): skips it, or ends skipping
    // and lets a held Ctrl end the next input wait, by the Ctrl-key modes
    // and the read marks.
    virtual void checkMessageSkip(int messageId);
    virtual void initEntry(int value) = 0;
    // After an exception left a scene or reached the interpreter: the
    // downloads settled, the timed effects stopped, the weather cleared,
    // every sound stopped, the host's cache of engine sounds emptied (under
    // its object lock) and the mask blur reset.
    virtual void exceptionEntry(int type);
    // The character manager's exit entry, then no load exception is
    // pending.
    virtual void exitEntry(int a, int b);
    virtual bool reaction(int& value);
    virtual int save(int a, int b, int c) = 0;
    virtual int load(int a, int b, int c) = 0;
    virtual bool isValidLoadIndex() const = 0;
    virtual int dialog(int a, int b, int c, pf::ULONG d);
    virtual void setSaveItem(int kind, int index);
    virtual void postLoadEngine();
    virtual void printEngine(PE_PARAMS& params) = 0;
    // The print manager's clear2; nothing without one.
    virtual void clear(pf::ULONG a, pf::ULONG b);
    virtual void clearEx(pf::ULONG a, pf::ULONG b);
    // The start-up steps: the main viewport, the client id, the first run's
    // register defaults, the start of every run, the voice archive, the
    // start count, and the system data written.
    virtual void initScenario(pf::ULONG flags, int a, int b);
    virtual void exitScenario();
    virtual void sceneFadeOutEntry(pf::ULONG flags);
    virtual void sceneFadeOutEntry(const UxSettleEffectsFlag& flags);
    virtual bool playEnvLocal(int type, int a, int b, int c, int d);
    virtual bool stopEnvLocal(int type, int a, int b);
    // The picture that follows a movie (phases -1 and 0 only): into the
    // layer when one is given (0 to 223, in use), else drawn as the base
    // picture; a colour has bit 31 set.
    virtual void videoCallback(int phase, pf::ULONG picture, int layer);
    // enterClipBg's top y and height h for a clip of width w: a 4 : 3
    // rectangle centred vertically in the view (x unused).
    virtual void calcClipBg(int x, int& y, int w, int& h) const;
    virtual pf::ULONG dk(int id, int sub);
    virtual void dkMusic(int id, pf::ULONG& a, pf::ULONG& b, pf::ULONG& c);

    // ---- Scenes ----

    // The process state becomes state; name becomes the host's next scene,
    // its next module unchanged.
    void entry(const char* name, int state) const;
    // Loads the newest user, auto or quick save and, when that loaded,
    // tells setSaveItem its slot; nothing without a save.
    void restart();

    // ---- Accessors ----

    FCScenario* scenarioPtr() { return &scenario_; }
    scobjLayerViewport* view() const { return view_.get(); }
    int viewWidth() const { return width_; }
    int viewHeight() const { return height_; }
    int viewCenterW() const { return width_ / 2; }
    int viewCenterH() const { return height_ / 2; }
    // The usable part of the screen, (0, 0, width, height) from the start;
    // its bottom is the line characters stand on.
    const FCRect& getValidRect() const { return validRect_; }
    void setValidRect(const FCRect& rect) { validRect_ = rect; }
    int getValidBottomLine() const { return validRect_.getBottom(); }
    // The character manager message/ made; null without one.
    AdvServices::CharacterManager* characterManager() const { return characterManager_.get(); }
    UxAsyncSubsystem& asyncSubsystem() { return scheduler_; }
    void setLocalHolderPtr(LocalHolder* holder) { state_.setLocalHolderPtr(holder); }
    FCCriticalSection* getPcsForLH() { return state_.getPcsForLH(); }
    UxMaskBlur& maskBlur() { return maskBlur_; }
    const FCString& getClientId() const { return host_.getClientId(); }
    pf::ULONG getPatchVoiceBits() const;
    bool isAlwaysHQClip() const { return state_.isAlwaysHQClip(); }
    int getProcessState() const { return processState_; }
    // The print manager message/ made for this system; null without one.
    AdvServices::PrintManager* printManager() const { return printManager_.get(); }
    // The print socket in use (0 the normal message window); -1 from
    // construction until one is chosen (the rest of the sockets:
    // stage/AdvSystemStagePrintSocket.cpp).
    void setPrintSocket(int id);
    int getPrintSocket() const;
    // The print manager's forwarders; nothing without one.
    void ret(bool flag);
    void enableKinsoku(const char* text);
    void disableKinsoku();

    // ---- Registers (state/AdvSystemStateRegisters.cpp) ----

    int reg(int i) const;
    void reg(int i, int v);
    bool flag(int i) const { return reg(i) != 0; }
    void setFlag(int i) { reg(i, 1); }
    void clearFlag(int i) { reg(i, 0); }
    void initReg();
    // A null text empties the register.
    void treg(int i, const char* text);
    // String register i of the scenario (a bad index: the file's box and
    // a spare string).
    FCString& treg(int i);
    void initTreg();
    int sreg(int i) const;
    // Memory only: the system data is not written.
    void sreg(int i, int v);
    void sregOr(int i, int bits);
    // Register 0 cleared and the system data written.
    void flushSysreg();
    int loc_sreg(int n) const;
    void loc_sreg(int n, int v);
    // A script's index from 1,000,000 on names a local register.
    int correctSregExpression(int i) const;
    // Bit k of register 23; k outside 0 to 31 reads false and writes nothing.
    bool checkSystemFlag(int k) const;
    void setSystemFlag(int k, bool on);
    // Bit k of local register 4, the same bounds; apply mirrors flags 3 and
    // 5 at once.
    bool checkLocalFlag(int k) const;
    void setLocalFlag(int k, bool on, bool apply);
    void addCondition(pf::ULONG bits) { state_.addCondition(bits); }
    void deleteCondition(pf::ULONG bits) { state_.deleteCondition(bits); }
    bool checkCondition(pf::ULONG bits) const { return state_.checkCondition(bits); }
    bool isValidEditFrame() const { return checkCondition(kConditionEditFrame); }
    void setValidEditFrame(bool on);
    bool isEnableConsole() const { return checkCondition(kConditionConsole); }
    void setEnableConsole(bool on);
    int getReadMessageColor() const;
    int getVSDMessageColor() const;
    // The colour number (its low three bits) of already-read and of voiced
    // messages, bits 8-10 and 12-14 of system register 23.
    void setReadMessageColor(int n);
    void setVSDMessageColor(int n);
    bool isDisableDBMClear() const;
    void setDisableDBMClear();
    // 0 to n − 1; 0 for n of 0.
    int random(unsigned n);
    // low to high inclusive; low when high is below low.
    int random(int low, int high);
    // Appends the value the text's code names (from the cursor on: L local,
    // R integer, S system register, M read mark, T text register + number);
    // false, nothing appended, for another code.
    bool str2DirectRegValue(FCString& out, FCString& text, int radix, int width, char fill);

    // ---- System flags (state/AdvSystemStateRegisters.cpp) ----

    void releaseSoundDeviceOnMovie(bool on) { setSystemFlag(0, on); }
    bool isReleaseSoundDeviceOnMovie() const { return checkSystemFlag(0); }
    void disableWideVoice(bool on) { setSystemFlag(1, on); }
    bool isDisableWideVoice() const { return checkSystemFlag(1); }
    void enableAutoMoveCursor(bool on) { setSystemFlag(2, on); }
    bool isEnableAutoMoveCursor() const { return checkSystemFlag(2); }
    void setLocalCursor(bool on) { setSystemFlag(3, on); }
    bool isLocalCursor() const { return checkSystemFlag(3); }
    void disableRubi(bool on) { setSystemFlag(4, on); }
    bool isDisableRubi() const { return checkSystemFlag(4); }
    void setSaveLayer(bool on) { setSystemFlag(5, on); }
    bool isSaveLayer() const { return checkSystemFlag(5); }
    void setFlick(bool on) { setSystemFlag(6, on); }
    bool isFlick() const { return checkSystemFlag(6); }
    void setLongPush(bool on) { setSystemFlag(7, on); }
    bool isLongPush() const { return checkSystemFlag(7); }
    void setInvisibleAutoCursor(bool on) { setSystemFlag(15, on); }
    bool isInvisibleAutoCursor() const { return checkSystemFlag(15); }
    void setConnectToServerPermit(bool on) { setSystemFlag(16, on); }
    bool isEnabledConnectToServer() const { return checkSystemFlag(16); }
    // Not allowed to connect, or no client id to connect with.
    bool isDisableNetwork() const { return !isEnabledConnectToServer() || !host_.isValidClientId(); }
    void enableTalkServer(bool on) { setSystemFlag(17, on); }
    bool isEnabledTalkServer() const { return checkSystemFlag(17); }
    void enableUpdateServer(bool on) { setSystemFlag(18, on); }
    bool isEnabledUpdateServer() const { return checkSystemFlag(18); }
    void disableNetworkInfoMessage(bool on) { setSystemFlag(19, on); }
    bool isDisableNetworkInfoMessage() const { return checkSystemFlag(19); }
    void notStopSoundDeviceOnMovie(bool on) { setSystemFlag(24, on); }
    bool isNotStopSoundDeviceOnMovie() const { return checkSystemFlag(24); }
    // Flags 16, 17 and 18 together.
    void setNetworkFeature(bool on);

    // ---- Server calls (host/AdvSystemHostNetwork.cpp) ----

    // Server address slots: 0 the statistics query, 1 the answer report.
    static constexpr int kServerAddresses = AdvSystemHost::kServerAddresses;
    static constexpr int kStatisticsAddress = 0;
    static constexpr int kAnswerAddress = 1;
    // Answers of a statistics query: items[i] = {key1's i-th, key2's i-th}.
    static constexpr int kStatisticsItems = AdvSystemHost::kStatisticsItems;
    // Results of registerClient.
    static constexpr int kRegisterDone = 0;
    static constexpr int kRegisterAlready = 1;
    static constexpr int kRegisterFailed = -1;
    static constexpr int kRegisterRefused = -2;
    static constexpr int kRegisterNoClientId = -3;
    static constexpr int kRegisterNotPermitted = -4;

    bool isValidClientId() const { return host_.isValidClientId(); }
    // prefix, then the client id.
    void appendClientId(FCString& out, const char* prefix) const;
    // Register 42 bit 16 (memory only).
    bool isRegisterClient() const { return (sreg(kRegDisplay) & kClientRegistered) != 0; }
    void setRegisterClient(bool on);
    // A slot outside 0 to 7 is ignored (and reads empty); null empties it.
    void setServerAddress(int slot, const char* address);
    const FCString& getServerAddress(int slot) const;
    // Posts the form to the address (none: false) with the accept type
    // "*/*" and the user agent "Vantrel"; out takes the whole reply. False
    // when the post failed or no HTTP client is installed.
    static bool callServerApi(FCString& out, const char* address, const std::vector<AdvServices::FormField>& body);

    // ---- Progress bars (host/AdvSystemHostProgress.cpp, over ProgressSlot) ----

    static constexpr int kProgressSlots = AdvSystemHost::kProgressSlots;
    // The first idle slot takes the bar picture and shows the background
    // picture as the billboard, faded in; -1 when all eight are busy or the
    // bar picture gives none.
    int initProgress(int billboard, int x, int y, const char* background, int barX, int barY, const char* bar);
    // position of total: the filled bar's left part and the empty bar's
    // right part; nothing for a total of 0 or less, the position taken
    // within 0 to total.
    void execProgress(int slot, int position, int total);
    // The billboard faded out and released; the slot idle again.
    void exitProgress(int slot);
    // The system's download manager (its items idle until a download
    // manager is installed).
    AdvServices::DownloadManager* getDownloadManger() { return host_.getDownloadManger(); }

    // ---- Local flags ----

    bool isEnableAALog() const { return checkLocalFlag(0); }
    void enableAALog() { setLocalFlag(0, true, true); }
    void disableAALog() { setLocalFlag(0, false, true); }
    bool isEnableTitleLogoAnimation() const { return checkLocalFlag(1); }
    bool isEnableQuickLog() const { return checkLocalFlag(2); }
    bool isAlwaysHQ() const { return checkLocalFlag(3); }
    void enableAlwaysHQ() { setLocalFlag(3, true, true); }
    void disableAlwaysHQ() { setLocalFlag(3, false, true); }
    bool isChangeLRonControl() const { return checkLocalFlag(4); }
    // Flag 5 set means no screen updates while skipping.
    bool isSkipUpdate() const { return !checkLocalFlag(5); }
    void enableSkipUpdate() { setLocalFlag(5, false, true); }
    void disableSkipUpdate() { setLocalFlag(5, true, true); }
    bool isThroughVoice() const { return checkLocalFlag(6); }
    void enableLoadIndex() { setLocalFlag(7, true, true); }
    void disableLoadIndex() { setLocalFlag(7, false, true); }
    bool autoCancelOnSelect() const { return checkLocalFlag(24); }
    bool skipCancelOnSelect() const { return checkLocalFlag(25); }
    bool invisibleWindow() const { return checkLocalFlag(26); }

    // ---- Display settings (state/AdvSystemStateDisplay.cpp) ----

    // Register 4: the low 8 bits once bit 0x8000 marks them set, else 255.
    int getWinFade() const;
    void setWinFade(int v);
    // Register 42: the low 4 bits once bit 0x10 marks them set, else 12.
    int getRubiLineFade() const;
    void setRubiLineFade(unsigned char v);
    // Register 14, bits 16 to 23.
    int getMessageStyleBackup() const;
    void setMessageStyleBackup(int v);

    // ---- Read marks, skip, auto mode and player settings
    //      (state/AdvSystemStateSkip.cpp) ----

    PelorinResManager& resourceManager() { return state_.resourceManager(); }
    const PelorinResManager& resourceManager() const { return state_.resourceManager(); }
    void readScene(int n);
    bool isReadScene(int n) const;

    // Register 10: bits 0 to 3 the skip mode (0 off, 1 read messages, 2
    // all), 4 to 7 the default mode (not 0: 2, else 1), 8 to 11 the Ctrl-key
    // mode while no skip mode is on, 12 to 15 the Ctrl-key mode while mode 1
    // is on (2 turns Ctrl into mode 2).
    int skipMode() const;
    int skipFlag() const;
    bool isSkip() const { return skipMode() != 0; }
    int defaultSkipMode() const;
    void setDefaultSkipMode(int mode);
    int ctrlSkipOnMode() const;
    int ctrlSkipOffMode() const;
    // 0 to 2; other values are ignored.
    void ctrlSkipOnMode(int m);
    void ctrlSkipOffMode(int m);
    // The skip mode while the key is held (mode < 0: the current one).
    int keySkipMode(int virtualKey, int mode) const;
    // The skip state word or the block skip; read by the render thread.
    bool isDoSkip() const { return state_.isDoSkip(); }
    // The main viewport's next input wait ends at once with a Ctrl key
    // event while Ctrl is held (the wait clears the request).
    void requestCtrlSkip();
    bool isUISkip() const { return state_.isUISkip(); }
    void setUISkip(bool on);
    // The skip block: mode above 0 valid, 1 the first; the mode is set
    // under the main viewport's lock (the render thread's effects read it).
    void setSkipBlockMode(int mode);
    bool isValidSkipBlock() const { return state_.isValidSkipBlock(); }
    bool isFirstSkipBlock() const { return state_.isFirstSkipBlock(); }
    void setSkipBlock(bool on) { state_.setSkipBlock(on); }
    bool isBlockSkip() const { return state_.isBlockSkip(); }
    // A key code (low 8 bits) from the main viewport's input wait, key
    // events only; −2 for a time-out, or at once with skip while skipping.
    int keywait(pf::ULONG time, bool skip) const;

    // Also asked by the effect scheduler's tick on the render thread.
    bool isAutoMessage() const { return state_.isAutoMessage(); }
    // Negative values leave the register; flush writes the system data.
    void setAutoMessageWait(int minWait, int charWait, bool flush);
    int autoMessageCharWait() const { return sreg(kRegCharWait); }
    int autoMessageMinWait() const { return sreg(kRegMinWait); }
    // The character wait times the text's bytes, at least the minimum; −1
    // when the character wait is negative.
    int autoMessageWait(const char* text) const;
    bool isSystemAutoMessage() const { return state_.isSystemAutoMessage(); }
    void setSystemAutoMessage(bool on, pf::ULONG charWait, pf::ULONG minWait);
    void initSystemAutoMessage();

    // Register 14, bits 0 to 7, clamped to max.
    int getMessageStyle(int max) const;
    void setMessageStyle(int style, int max);
    // A null name empties it.
    void setLocalCursorName(const char* name);
    const FCString& getLocalCursorName() const { return state_.getLocalCursorName(); }
    // Bit 7 of register 42.
    void setTempDisableQuickLog(bool on);
    bool isTempDisableQuickLog() const;
    // Registers 19 to 22, milliseconds.
    void set_time_enterMenu(int ms) { sreg(kRegTimeEnterMenu, ms); }
    void set_time_leaveMenu(int ms) { sreg(kRegTimeLeaveMenu, ms); }
    void set_time_enterDialog(int ms) { sreg(kRegTimeEnterDialog, ms); }
    void set_time_leaveDialog(int ms) { sreg(kRegTimeLeaveDialog, ms); }
    int getGameClearCount() const { return sreg(kRegGameClearCount); }
    void setBlockComment(const char* text) { treg(kTregBlockComment, text); }

    // Registers of the player settings.
    static constexpr int kRegTimeEnterMenu = 19;
    static constexpr int kRegTimeLeaveMenu = 20;
    static constexpr int kRegTimeEnterDialog = 21;
    static constexpr int kRegTimeLeaveDialog = 22;
    static constexpr int kRegGameClearCount = 25;
    static constexpr int kTregBlockComment = 1;
    // Skip state bits: skipping now, skipping the voice direction.
    static constexpr std::uint32_t kSkipNow = 0x1;
    static constexpr std::uint32_t kSkipVoice = 0x2;

    // ---- Host requests, recollection, downloads (host/AdvSystemHostRequests.cpp) ----

    // Requests to the game's host window (sent and answered synchronously);
    // without a host window nothing is sent and the query answers false.
    bool isFullScreen() const;
    void fullScreenViewRequest();
    void windowViewRequest();
    bool isRecollection() const { return host_.isRecollection(); }
    void enterRecollection() { host_.enterRecollection(); }
    void leaveRecollection() { host_.leaveRecollection(); }
    // Register 25 + 1 up to kMaxGameClearCount; the system data is not
    // written.
    void gameClearNotify();
    static constexpr int kMaxGameClearCount = 1000000;
    // Settles the download of a slot (0 to 7, −1 all): kinds 1, 3 and 5 do
    // nothing, −1 waits for the download, any other kind cancels it; a
    // finished one is applied into "patch\" of the user-data folder. Gives
    // the number applied (flushing the system data after any when flush).
    int waitResload(int slot, bool flush, int kind);
    // Id list text: tokens at the separators, each a number or a range of
    // two numbers at a range character. Gives the number of insertions.
    static int splitString(std::set<int>& out, const char* text, const char* separators,
                           const char* rangeCharacters);
    // The developers' register view on the layer (−1: the fade layer): the
    // page of 100 integer registers from start (−1: where the last view
    // stood), stepped by its buttons until a right click.
    void debugRegView(int start, int layer);
    int getRegViewStart() const { return host_.getRegViewStart(); }
    // The empty debug members.
    void debugMessage(const char* /*text*/) {}
    void debugMessage(const char* /*text*/, int /*a*/) {}
    void debugMessage(const char* /*text*/, const char* /*a*/) {}
    void debugMessage(const char* /*text*/, int /*a*/, int /*b*/) {}
    void debugMessage(const char* /*text*/, int /*a*/, int /*b*/, int /*c*/) {}
    void debugTitle(const char* /*text*/) {}
    void extCheck(const char* /*text*/) {}

    // ---- Save data and save slots (save/AdvSystemSaveSlots.cpp) ----

    // The file's header word, and the save version register 4 carries in
    // bits 8 to 15 (bit 23: a jump-history block follows).
    static constexpr pf::DWORD kSaveHeaderWord = 0x8000;
    static constexpr int kRegSaveVersion = 4;
    static constexpr int kSaveVersion = 2;
    static constexpr std::uint32_t kSaveHasJumpHistory = 0x800000;
    // The word mixed into a type-1 digest, between two copies of the game's
    // GUID: a fixed value of every build, a tag against loading another
    // game's saves by mistake (it protects nothing).
    static constexpr char kSaveDataWord[] = "VNTR";
    static constexpr int kProtectNone = 0;
    static constexpr int kProtectGuid = 1;
    static constexpr int kProtectClient = 2;

    PelorinSaveDataControl& saveDataControl();
    // The engine state at the file's position, the file cut after it; false
    // when the file took fewer bytes than were written (a full memory file).
    // A snapshot in memory passes false so that the system data file is not
    // written again at every message.
    bool saveEngine(FCFile& file, bool flushSystemData = true);
    // The header checked against this game's protection, then the state
    // block read whole; else the rejection box, false and nothing changed.
    bool loadEngine(FCFile& file);
    // Sets the protection: type 1 the digest of the GUID and the fixed word,
    // type 2 of the GUID and the client id (none without a client id).
    void setSaveDataProtect(pf::DWORD type, const FCString& guid);
    pf::DWORD getSaveDataProtectType() const;
    // The newest save of the kinds the flags leave (the slots' getLatest).
    bool getLatest(pf::DWORD flags, int& kind, int& slot) const;
    void setLoad();
    // Not loaded; the current-picture record reset.
    void clearLoad();
    bool isLoad() const;
    bool isLoadRequest() const;
    // A pending load request becomes the exception, once.
    void execLoad();
    void execLogLoad();
    bool isThrowLoadException() const;
    void setInvalidSave(bool on);
    bool isInvalidSave() const;
    void setInvalidLoad(bool on);
    bool isInvalidLoad() const;
    // Continue start: a scenario that starts "start.kbq" first offers to
    // continue from a save. Not save data; it lasts as long as the object.
    void setContinueStart(bool on);
    bool isContinueStart() const;

    // ---- Snapshots (save/AdvSystemSaveSnapshot.cpp) ----

    // The main view (the composed screen, one layer, or the layers below or
    // above one) into a picture of the output size, decorated and written
    // as GYU, PNG or JPEG into the folder; true when a file was written.
    // The folder lies in the user-data folder: a relative one below it, an
    // absolute one only inside it; a ".." part, or a file name that is
    // empty or holds a separator, writes nothing. The GYU and PNG writers'
    // exceptions pass through.
    bool snapshot(const SnapShotParams& params);
    bool snapshot(const char* folder, const char* name, int layer, unsigned long flags, int width, int height,
                  unsigned long fillColour, const char* text, SnapExtend* extension);

    // ---- Automatic and system saves, thumbnails (save/AdvSystemSaveAutoSave.cpp) ----

    // The auto slot the next auto save writes.
    static constexpr int kRegAutoSlot = 7;
    // Condition bits: the block asks for mosaic thumbnails (set by the
    // interpreter); the layout file asked for thumbnails.
    static constexpr pf::ULONG kConditionMosaicThumbnail = 0x4;
    static constexpr pf::ULONG kConditionThumbnail = 0x8;
    // isExistSaveData's kinds.
    static constexpr pf::DWORD kExistUser = 0x1;
    static constexpr pf::DWORD kExistAuto = 0x10;
    static constexpr pf::DWORD kExistQuick = 0x100;

    // The auto slot of register 7 (0 when out of range): its thumbnail
    // (when on and the layer limit is not negative), the save with the memo
    // (empty: string register 1), then the register on to the next slot in
    // rotation and the system data written. True when the save was written.
    bool autoSave(AutoSaveParams& params);
    bool autoSave(const char* memo, int layer);
    // A system save of the slot (a null memo: string register 1's text).
    bool systemSave(int slot, const char* memo);
    // The system save's file removed when it is a plain file (a folder or
    // a link of its name stays); true when removed.
    bool removeSystemSave(int slot);
    bool isSaved(int kind, int slot);
    // Some slot of the kind is used.
    bool isExistUserSaveData();
    bool isExistAutoSaveData();
    bool isExistQuickSaveData();
    // Any kind of the kExist... flags has a save.
    bool isExistSaveData(pf::DWORD flags);
    // The thumbnail settings of the layout file's "tn.create", "tn.folder"
    // and "tn.file"; without the file or the key thumbnails are off, 128 ×
    // 96, no folder and no template.
    void setThumbnailWork(const char* layoutFile);
    bool isThumbnailWork() const { return checkCondition(kConditionThumbnail); }
    const FCString& getThumbnailFolder() const;
    const FCString& getThumbnailTemplate() const;
    int getThumbnailWidth() const;
    int getThumbnailHeight() const;
    // The template with each "%id%" the kind's letter (U, A, Q; none for
    // system saves) and the slot in five digits, after the folder when asked.
    void createThumbnailFilename(FCString& out, int kind, int slot, bool withFolder) const;
    // The slot's thumbnail snapshot at the thumbnail size into the thumbnail
    // folder; true when written (a failed write gives false).
    bool createSaveThumbnail(int kind, int slot, int layer, pf::ULONG flags, pf::ULONG colour, const char* overlay);

    // ---- Sound state, channels and volumes (sound/AdvSystemSoundState.cpp) ----

    using SoundEntry = ::SoundEntry;
    using SoundInfo = ::SoundInfo;
    using SoundInfoLock = ::SoundInfoLock;

    // Sound registers; a volume register holds (left << 16) | right, each
    // 0 to 256.
    static constexpr int kRegVoiceMaster = 9;
    static constexpr int kRegNoMovie = 26;
    static constexpr int kRegMusicVolume = 31;
    static constexpr int kRegEnvVolume = 32;
    static constexpr int kRegEffectVolume = 33;
    static constexpr int kRegVoiceVolume = 34;
    static constexpr int kRegEnvVoiceVolume = 35;
    static constexpr int kRegEnvVoiceMinVolume = 36;
    static constexpr int kRegSystemEffectVolume = 37;
    static constexpr int kRegMusicOnVoice = 38;
    // Character c's voice mute and volume: 43 + 2c and 44 + 2c.
    static constexpr int kRegCharacterVoice = 43;
    // Register 30: individual voice volumes on, and the mute bits.
    static constexpr int kSoundIndividualVoice = 0x1;
    static constexpr int kMuteMusicBit = 16;
    static constexpr int kMuteEffectBit = 17;
    static constexpr int kMuteEnvBit = 18;
    static constexpr int kMuteVoiceBit = 19;
    static constexpr int kMuteEnvVoiceBit = 20;
    static constexpr int kMuteSystemEffectBit = 21;
    // The scene store's sound part: the marker of its integer register and
    // the text register of the record.
    static constexpr int kSceneSoundMarker = 0x830000;
    static constexpr int kSoundTextRegister = 204;
    // The effect kind of system effects; the play operations pass 16 for
    // ordinary ones.
    static constexpr int kSystemEffectKind = 80;
    static constexpr int kPlainEffectKind = 16;
    static constexpr int kMaxVolume = 256;

    void set_music_volume(int left, int right) { set_volume(kRegMusicVolume, left, right); }
    void set_env_volume(int left, int right) { set_volume(kRegEnvVolume, left, right); }
    void set_envVoice_volume(int left, int right) { set_volume(kRegEnvVoiceVolume, left, right); }
    void set_envVoiceMin_volume(int left, int right) { set_volume(kRegEnvVoiceMinVolume, left, right); }
    // right < 0: both left, or 256 when left < 0 too; else a negative left
    // takes right. Kind 80 also sets the host's system-effect volume.
    void set_effect_volume(int left, int right, int kind);
    // Individual volumes off: register 34 for every character; on: the
    // character's register, nothing for a character out of range.
    void set_voice_volume(int character, int volume);
    void set_voice_master_volume(int volume);
    int get_music_volume() const { return leftVolume(kRegMusicVolume); }
    int get_env_volume() const { return leftVolume(kRegEnvVolume); }
    int get_envVoice_volume() const { return leftVolume(kRegEnvVoiceVolume); }
    int get_envVoiceMin_volume() const { return leftVolume(kRegEnvVoiceMinVolume); }
    int get_effect_volume(int kind) const { return leftVolume(effectVolumeRegister(kind)); }
    // 256 for a character out of range with individual volumes on.
    int get_voice_volume(int character) const;
    // Individual volumes off: 256. On: register 9 marked valid, else it
    // becomes 0x8100 and 256 is given.
    int get_voice_master_volume();
    void enableIndividualVoice();
    void disableIndividualVoice();
    bool isIndividualVoice() const;
    // The character count of the character manager; 0 without one.
    int characterCount() const;

    // The volume a channel gets from a requested one.
    void correctMusicVolume(int& left, int& right) const { correctVolume(kRegMusicVolume, left, right); }
    void correctEnvVolume(int& left, int& right) const { correctVolume(kRegEnvVolume, left, right); }
    void correctEffectVolume(int& left, int& right, int kind) const {
        correctVolume(effectVolumeRegister(kind), left, right);
    }
    void correctEnvVoiceVolume(bool ducked, int& left, int& right) const {
        correctVolume(ducked ? kRegEnvVoiceMinVolume : kRegEnvVoiceVolume, left, right);
    }
    void correctVoiceVolume(int character, int& left, int& right);

    // A mute bit stops nothing itself: the play operations test it.
    void muteMusic(bool on) { setSoundModeBit(kMuteMusicBit, on); }
    bool isMuteMusic() const { return soundModeBit(kMuteMusicBit); }
    void muteEnv(bool on) { setSoundModeBit(kMuteEnvBit, on); }
    bool isMuteEnv() const { return soundModeBit(kMuteEnvBit); }
    void muteEnvVoice(bool on) { setSoundModeBit(kMuteEnvVoiceBit, on); }
    bool isMuteEnvVoice() const { return soundModeBit(kMuteEnvVoiceBit); }
    // Kind 80: system effects (and the host's system-effect mute); other
    // kinds: effects and loop effects.
    void muteEffect(bool on, int kind);
    bool isMuteEffect(int kind) const;
    // Individual volumes off: bit 19 of register 30; on: the character's
    // register (nothing, and not muted, out of range).
    void muteVoice(int character, bool on);
    bool isMuteVoice(int character) const;
    // The wave device mixes silence.
    bool isSystemMute();

    // Music on voice, register 38: bits 0 to 6 percent, 8 to 15 enter time
    // / 10 ms, 16 to 23 leave time / 10 ms, 24 to 30 delay / 100 ms.
    static constexpr pf::ULONG kKeepMusicOnVoiceTime = 0xFFFFFFFF;
    void setValueMusicOnVoice(int value) { sreg(kRegMusicOnVoice, value); }
    int getValueMusicOnVoice() const { return sreg(kRegMusicOnVoice); }
    void setPercentMusicOnVoice(int percent);
    // kKeepMusicOnVoiceTime keeps that field.
    void setTimeMusicOnVoice(pf::ULONG enter, pf::ULONG leave, pf::ULONG delay);
    static int getEnterTimeMusicOnVoice(int value) { return ((value >> 8) & 0xFF) * 10; }
    static int getLeaveTimeMusicOnVoice(int value) { return ((value >> 16) & 0xFF) * 10; }
    static int getDelayTimeMusicOnVoice(int value) { return ((value >> 24) & 0x7F) * 100; }
    static int getPercentVolumeMusicOnVoice(int value) { return value & 0x7F; }

    // Register 24: bits 12 to 15 the movie quality, 0 to 11 its volume.
    void qualityMovie(int quality);
    int qualityMovie() const { return (sreg(kRegMovie) >> 12) & 0xF; }
    int volumeMovie() const { return sreg(kRegMovie) & 0xFFF; }

    // A copy of the live record, taken under the sound lock.
    void copySoundInfo(SoundInfo& out) const;
    // Every channel of the device stopped (they stay open) and no slot
    // current; the record is kept.
    void stop_sound();
    // out takes the record, every channel stops and the record is cleared.
    void stop_sound(SoundInfo& out);
    // Puts back a record that stop_sound took out, replaying every entry
    // unrecorded (the music with an 800 ms fade-in, loop effects with their
    // recorded kind); a saved record other than the live one is cleared.
    void restart_sound(SoundInfo& saved);
    // Brings what plays in line with a stored record: a kind whose id is
    // the same is left alone unless forced, others are stopped or played.
    void renew_sound(const SoundInfo& saved, bool force);
    void renew_music(const SoundInfo& saved, int fade, bool force);
    void renew_loop(const SoundInfo& saved, bool force);
    void renew_env(const SoundInfo& saved, bool force);
    void renew_envVoiceEx(const SoundInfo& saved, int n, bool force);
    void renew_systemEffect(const SoundInfo& saved, bool force);
    // The fade-in of music that restart and renew play.
    static constexpr int kRenewMusicFade = 800;
    // The channel table; the system object fills it in its start-up.
    // Callers that run beside the render thread hold soundLock().
    SoundChannels& soundChannels();
    // Guards the live record and the channel table, for their reads and
    // writes only: never held across a device call or a wait.
    FCCriticalSection& soundLock() const;

    // ---- Music (sound/AdvSystemSoundMusic.cpp) ----

    // Results of playMusic.
    static constexpr int kMusicPlayed = 0;
    static constexpr int kMusicAlreadyPlays = 1;
    static constexpr int kMusicMuted = 2;
    static constexpr int kMusicFailed = -1;
    // Flags of volumeMusicEx: do not wait for the fade; a passing change
    // that is not recorded.
    static constexpr pf::DWORD kMusicVolumeNoWait = 0x1;
    static constexpr pf::DWORD kMusicVolumeNoRecord = 0x80;

    // "res\s\m\m" + n (zero-padded to digits when 1 to 5 digits hold it)
    // + ext.
    static void createMusicFilename(FCString& out, int n, int digits, const char* ext);
    bool isExistMusicFile(int n) const;
    // -1 bad number or missing file, 1 the piece already plays, 2 music
    // muted (only recorded), 0 played; a piece that plays cross-fades into
    // the new one, and the call returns once the old one has faded out.
    int playMusic(const PlayMusicParams& params);
    int playMusic(int id, int fade, int left, int right, bool loop, bool notify, int startOffset, int position1,
                  int position2);
    int playJingle(int id, int fade, int left, int right, bool notify) {
        return playMusic(id, fade, left, right, false, notify, 0, 0, 0);
    }
    // channel -1: the current one. Fades out over fade ms (0 while
    // skipping) and waits, stops and closes; records no music.
    void stopMusic(int fade, int channel);
    // Waits for the piece that plays to end, then stops it.
    void waitMusic();
    void waitMusicFade();
    void volumeMusic(int left, int right, int time, bool noWait) {
        volumeMusicEx(left, right, time, noWait ? kMusicVolumeNoWait : 0);
    }
    // Also from the render thread's music control (with kMusicVolumeNoRecord).
    void volumeMusicEx(int left, int right, int time, pf::DWORD flags);
    bool isPlayMusic() const;
    // The recorded piece while it plays, else -1.
    int playingMusic() const;
    // The recorded (uncorrected) volumes; whether music plays.
    bool getMusicVolume(int& left, int& right) const;

    // ---- Loop effects (sound/AdvSystemSoundLoopEffect.cpp) ----

    // Loop-effect file kinds: ".wav", ".ogg"; other kinds are taken as
    // ".wav".
    static constexpr int kLoopWav = 0;
    static constexpr int kLoopOgg = 1;
    // While skipping, loop effects fade for at most this long.
    static constexpr int kSkipLoopFade = 500;

    // "res\s\e\" + n (3 digits when they hold it) + ext.
    void createSoundFilename(FCString& out, int n, const char* ext) const;
    // Recorded before it plays; a missing file is reported by the channel
    // and stays recorded. A loop effect that starts without one before it
    // returns once faded in.
    void playLoopEffect(int id, int fade, int left, int right, int kind);
    void enterLoopEffect(int id, int fade, int left, int right) { playLoopEffect(id, fade, left, right, kLoopWav); }
    // channel -1: the current one; records no loop effect.
    void stopLoopEffect(int fade, int channel);
    void leaveLoopEffect(int fade, int channel) { stopLoopEffect(fade, channel); }
    // Kind 80: the system-effect channel at once; other kinds: the current
    // loop channel, faded over time. Recorded either way.
    void volumeLoopEffect(int left, int right, int time, bool noWait, int kind);
    // The recorded volumes of the loop effect (kind 16) or the system
    // effect (other kinds); true only for kind 16 while a loop effect plays.
    bool getLoopVolume(int& left, int& right, int kind) const;
    bool isPlayLoop() const;
    int playingLoop() const;
    void waitLoopEffectFade();

    // ---- Sound effects and system effects (sound/AdvSystemSoundEffect.cpp) ----

    // Effect channel indexes: 0 and 1 the scenario's effects, 2 system
    // effects; any other index (negative ones too) is effect channel 0.
    // Kind 80 plays a system effect (register 37, mute bit 21), any other
    // kind an ordinary one (register 33, mute bit 17).
    static constexpr char kEffectExtension[] = ".wav";
    // Fades shorter than this stop an effect at once.
    static constexpr int kMinEffectFade = 100;

    // "res\s\e\" + id + ext on the effect channel: nothing for a negative
    // id or a muted kind; the channel is stopped and closed first, then
    // opened (looping when asked) at the corrected volume and started.
    // Unless noWait the call waits for its end and stops it.
    void playEffect(int index, int id, bool noWait, const char* ext, int left, int right, int kind, bool loop);
    // Waits for the end of the effect.
    void playSound(int id, int left, int right, int index) {
        playEffect(index, id, false, kEffectExtension, left, right, kPlainEffectKind, false);
    }
    void enterEffect(int id, int left, int right, int index, const char* ext) {
        playEffect(index, id, true, ext, left, right, kPlainEffectKind, false);
    }
    // fade > 0: faded out and stopped; 0: its end waited for, then stopped;
    // < 0: stopped at once.
    void leaveEffect(int fade, int index);
    // A fade of kMinEffectFade or more (0 while skipping) lowers the
    // channel to silence and waits; then it is stopped and closed. Index 2
    // also stops the second system-effect channel and records no system
    // effect; 0 and 1 reset their direct volume pair to 256/256.
    void stopEffect(int index, int fade);
    // Unless skipping, waits for the channel to end (the player may cut it
    // short).
    void waitEffect(int index);
    // The render thread's animation sounds: the sound already opened on the
    // channel played again from its start at the volumes (their pair kept
    // for effect channels 0 and 1). Nothing for a negative index or while
    // effects are muted.
    void playEffectDirect(int index, bool noWait, int left, int right);
    // Records the system effect (id -1 clears the record; only a looping
    // one is recorded, and stays recorded while it plays), then plays it
    // as kind 80.
    void playSystemEffect(int index, int id, bool noWait, const char* ext, int left, int right, bool loop);
    void enterSystemEffect(int id, int left, int right);
    void leaveSystemEffect(int fade) { leaveEffect(fade, SoundChannels::kSystemEffectChannel); }
    // The device channel of the effect channel index.
    int getRawEffectChannel(int index) const;
    // After every command record: the one-shot effects of channels 0 and 1
    // that have played to their end are stopped and closed.
    void gcSE();
    // System effect id (when not negative) with the notice picture shown
    // as a delayed billboard on delay-fade slot 1; returns when the effect
    // has ended, the billboard fading on by itself.
    void viewNotify(int id, int billboard, const char* picture, int x, int y, pf::ULONG fadeIn, pf::ULONG hold,
                    pf::ULONG fadeOut, int level);

    // ---- Movies (sound/AdvSystemSoundMovie.cpp) ----

    // The in-layer movie slots of the effect scheduler.
    static constexpr int kMovieSlots = UxAsyncSubsystem::kMovieCount;
    // An in-layer movie runs at least this long before a leave ends it.
    static constexpr pf::ULONG kMinInLayerMovieMs = 1000;
    // Flags of MOVIE_PARAMS_ (bits 0 and 1 go to the movie effect) and of
    // leaveMovie (bits 0 and 1 the exit mode).
    static constexpr pf::DWORD kMovieLoop = 0x1;
    static constexpr pf::DWORD kMovieExtraCg = 0x2;
    static constexpr pf::DWORD kMovieNoMinimum = 0x4;
    static constexpr pf::DWORD kMovieImmediate = 0x80;

    // The in-layer movie's arguments.
    struct MOVIE_PARAMS_ {
        std::int32_t slot = 0;
        // -1: the file is given.
        std::int32_t movieId = -1;
        std::int32_t layer = -1;
        std::uint32_t flags = 0;
        std::int32_t values[4] = {0, 0, 0, 0};
        FCString file;
        // The extension of the name built from the id; empty: ".mpg".
        FCString ext;
        std::int32_t effectId = -1;
        std::int32_t effectLeft = kMaxVolume;
        std::int32_t effectRight = kMaxVolume;
        std::int32_t effectIndex = 1;
    };

    // The picture name of n without extension, then "." + ext (".mpg"
    // without one).
    void createMovieFilename(FCString& out, int n, const char* ext) const;
    // The movie shown full screen by the game's host window while the
    // scenario waits for the player's input (the first after minimumTime
    // ends it); the sound stopped (by flags 24 and releaseDevice) and the
    // device closed with releaseDevice. False, after videoCallback (-1),
    // when register 26 forbids it, there is no live host window or the host
    // refuses the movie. A negative volume takes the movie volume.
    bool playVideo(const char* file, pf::ULONG picture, pf::ULONG minimumTime, int volume, bool releaseDevice,
                   const FCRect* rectangle, int layer);
    // Movie id's file; the id is counted as seen whatever the result.
    bool playVideo(int id, pf::ULONG picture, pf::ULONG minimumTime, int volume, bool releaseDevice,
                   const FCRect* rectangle, int layer, const char* ext);
    // A movie in a slot (0 to 7; others do nothing), a busy slot left
    // first, with its sound effect when one is given; the scenario goes on.
    void enterMovie(MOVIE_PARAMS_& params);
    void enterMovie(int slot, int movieId, int effectId, int layer, bool loop, int x, int y, int width, int height,
                    pf::DWORD flags2);
    void enterMovie(int slot, const char* file, int effectId, int layer, bool loop, int x, int y, int width,
                    int height, pf::DWORD flags2);
    // Unless kMovieNoMinimum or kMovieImmediate, waits until the movie has
    // run a second; then ends it (mode 0 when immediate, else flags & 3)
    // and leaves its sound effect (at once when immediate, else by fade).
    void leaveMovie(int slot, pf::DWORD flags, int fade);
    void leaveMovie(int slot, int modeBit, int fade, bool immediate) {
        leaveMovie(slot, static_cast<pf::DWORD>(modeBit) | (immediate ? kMovieImmediate : 0), fade);
    }

    // ---- Environment sounds (sound/AdvSystemSoundEnv.cpp) ----

    // Recorded before it plays; the system object's definitions first, else
    // the built-in types; an unknown type plays nothing but stays recorded.
    // The old sound fades out beside the new one.
    void playEnv(int type, int fade, int left, int right);
    // channel -1: the current set's first; type -1: the recorded one.
    // Records no environment sound.
    void stopEnv(int fade, int channel, int type);
    // The volumes recorded and applied to the current set's channels.
    void volumeEnv(int left, int right, int time, bool noWait);
    bool isPlayEnv() const;
    int playingEnv() const;
    void waitEnvFade();

    // ---- Jump history (save/AdvSystemSaveJumpHistory.cpp, over JumpHistory) ----

    using HistoryData = ::HistoryData;
    using HistoryItem = ::HistoryItem;

    bool isJumpHistory() const;
    void setJumpHistory(bool on);
    // 1: a database is already loaded; -1: no such file; -2: the first line
    // is no "#N" line; 0: loaded. A key that is not 0 unscrambles the text.
    int loadHistoryDB(FCString& file, std::uint32_t key);
    // When on: one record of the printed message's entry with the snapshot
    // of the registers' listed local registers (none without registers).
    void setJumpHistoryData(int entry, LocalHolder* registers);
    void clearJumpHistory();
    // The records from index count on removed (count 0 or below: all).
    void cutJumpHistory(int count);
    // The save data's jump-history block at the file's position.
    void saveJumpHistory(FCFile& file) const;
    // False for a block that cannot be whole: the history stays as it was.
    bool loadJumpHistory(FCFile& file);
    const HistoryData* getJumpHistoryDataPtr(int n) const;
    const HistoryItem* historyIndex2HistoryItem(int i) const;
    // The database entry of record i; null without record i.
    const HistoryData* historyIndex2HistoryData(int i) const;
    bool isValidJumpHistoryDB() const;
    // The database's entries and the history's records.
    int getJumpHistoryDBCount() const;
    int getJumpHistoryCount() const;
    bool isValidJumpHistroyIndex(int i) const;
    bool isValidJumpHistroyDBIndex(int n) const;
    // The record the backlog screen copies when the player picks an entry.
    HistoryItem& getJumpTarget();
    // The debug dump into "JumpHistoryTestData.txt" of the user data folder.
    void testJumpHistory();
    static constexpr char kJumpHistoryDumpFile[] = "JumpHistoryTestData.txt";

    // ---- Voices and environment voices (sound/AdvSystemSoundVoice.cpp) ----

    // Condition bit 1: voices off (the wide-voice switch is with the
    // registers).
    static constexpr pf::ULONG kConditionNoVoice = 0x2;
    // Channels of playVoice and stopVoice besides device channels.
    static constexpr int kVoiceSlot = -1;
    static constexpr int kSecondVoice = -2;
    static constexpr int kAllVoices = -3;
    // Flags of UxPlayVoiceParam.
    static constexpr pf::ULONG kVoiceLoop = 0x1;
    static constexpr pf::ULONG kVoiceOnlyIfExists = 0x2;
    static constexpr pf::ULONG kVoiceDuck = 0x4;
    // Environment-voice file kinds.
    static constexpr int kEnvVoiceWav = 0;
    static constexpr int kEnvVoiceOgg = 1;
    static constexpr int kEnvVoiceVoice = 2;

    struct UxPlayVoiceParam {
        // Lip-sync target attached to the channel.
        UxAnimationArea* area = nullptr;
        const FCWaveChannelEffect* effect = nullptr;
        int voice = -1;
        int character = -1;
        // Already corrected volumes.
        int left = kMaxVolume;
        int right = kMaxVolume;
        int channel = kVoiceSlot;
        pf::ULONG flags = 0;
    };

    // "res\s\v\" + n / 1000 (2 digits) + "\" + n (5 digits) + ".v", the
    // numbers plain above 99999.
    static void createVoiceFilename(FCString& out, int n);
    void getArchiveFolder(FCString& out) const;
    bool isVoiceArchiveOpen() const;
    void setValidPatchVoice(bool on);
    bool isValidPatchVoice() const;
    // Whether voice n is read from the archive (with patch voices valid, a
    // loose file wins).
    bool isArchiveVoice(int n) const;
    bool isExistVoiceFile(int n) const;
    // False, nothing changed, when voices are off (slot channels) or the
    // voice is not found; a ducking voice makes the environment voices of
    // its character duck and is notified to the main viewport.
    // The messages' voices come this way: one that plays on the voice slot
    // becomes the last voice.
    bool playVoice(const UxPlayVoiceParam& param);
    // The character and voice of the last message voice; -1 and -1 before one.
    void getLastVoice(int& character, int& voice) const;
    bool playVoice(int voice, UxAnimationArea* area, int left, int right, int channel, bool onlyIfExists, bool loop,
                   const FCWaveChannelEffect* effect);
    bool playVoice2(int character, int voice, UxAnimationArea* area, int left, int right, int channel,
                    bool onlyIfExists, bool loop, const FCWaveChannelEffect* effect, bool duck);
    // The voice repeated on the voice slot until it is stopped.
    void testVoice(int voice, int character);
    bool playCharacterVoice(int character, int voice, int left, int right, UxAnimationArea* area);
    // kAllVoices, kSecondVoice, a device channel, or (other negatives) the
    // voice slot; closed at once.
    void stopVoice(int channel);
    void waitVoice(int channel);
    void waitVoiceFade();
    void volumeVoice(int left, int right, int time, bool noWait, int character);
    void volumeCharacterVoice(int character, int left, int right, int time, bool noWait) {
        volumeVoice(left, right, time, noWait, character);
    }
    void enableVoice() { deleteCondition(kConditionNoVoice); }
    void disableVoice();
    bool isDisableVoice() const { return checkCondition(kConditionNoVoice); }
    // The system object's synchronised voice direction (-1: none).
    bool isSyncVoice() const;
    void setSyncVoice(int voice);
    bool isSvdSkip() const { return state_.isSvdSkip(); }
    void setSvdSkip(bool on);

    // Environment voices 0 to 3; a number above 3 (unsigned) is taken as 1.
    // Kinds: kEnvVoiceWav, kEnvVoiceOgg (sound effect files), kEnvVoiceVoice;
    // keys: the "." separated characters for which it ducks, ended by -1.
    void playEnvVoiceEx(int n, int id, int fade, int left, int right, int kind, const char* keys);
    void stopEnvVoiceEx(int n, int fade, int channel);
    bool isPlayEnvVoiceEx(int n) const;
    int playingEnvVoice(int n) const;
    bool getEnvVoiceVolumeEx(int n, int& left, int& right) const;
    void volumeEnvVoiceEx(int n, bool ducked, int left, int right, int time, bool noWait);
    void waitEnvVoiceFadeEx(int n);
    // Ducks voice n for the character at once; false when it is entered
    // already, does not play or does not duck for the character.
    bool enterEnvVoiceEx(int n, int key);
    // -1: every entered voice; both reset the viewport's voice notice.
    void leaveEnvVoiceEx(int n);
    bool isEnterEnvVoiceEx(int n) const;

    // ---- User settings (save/AdvSystemSaveSettings.cpp) ----

    // The key that scrambles the client id in the user settings, taken
    // from the game's settings at start-up (AdvServices::userSettingsKey).
    pf::ULONG getUserSettingsKey() const { return host_.getUserSettingsKey(); }
    // The user settings' key of the client id.
    static constexpr char kClientIdKey[] = "cluu";
    // The user settings' file in the user-data folder.
    static constexpr char kUserSettingsFile[] = "settings.dat";

    // The table takes "settings.dat" of the user-data folder (a missing
    // file: an empty table). A file that is there but cannot be read gives
    // an empty table that is never written, so that this run does not
    // write over it.
    void createUserSettings();
    // Writes the table to its file now (an empty table too).
    void flushUserSettings();
    void saveUserSettings(const char* key, int value);
    void saveUserSettings(const char* key, pf::ULONG value);
    // scrambleKey 0 stores the text as it is; another key stores its
    // scrambled printable form.
    void saveUserSettings(const char* key, const char* text, pf::ULONG scrambleKey);
    // A missing key gives the default, entered into the table with store.
    // True when the key was there.
    bool loadUserSettings(int& out, const char* key, int defaultValue, bool store);
    bool loadUserSettings(pf::ULONG& out, const char* key, pf::ULONG defaultValue, bool store);
    // Only a value that was there is unscrambled (scrambleKey not 0).
    bool loadUserSettings(FCString& out, const char* key, const char* defaultValue, bool store,
                          pf::ULONG scrambleKey);
    void removeUserSettings(const char* key);

    // ---- Resource folders and picture names (host/AdvSystemHostFolders.cpp) ----

    // Folder kinds of getFolder.
    static constexpr int kFolderEvent = 3;
    static constexpr int kFolderCharacter = 5;
    static constexpr int kFolderMask = 6;
    static constexpr int kFolderUserData = 10;
    // Condition bit 0: the game's user-defined character font is installed.
    static constexpr pf::ULONG kConditionGaiji = 0x1;

    // Appends the folder of the kind (relative to the game's folder, with a
    // backslash at its end) to out; a and b are the picture number of kind
    // 3 and the character and body of kind 5. An unknown kind appends
    // nothing.
    void getFolder(int kind, FCString& out, int a, int b) const;
    // The builders replace what out held.
    void createCgFilename(FCString& out, int n) const;
    // The picture n's name without extension.
    void createCgResFilename(FCString& out, int n) const;
    void createDltFilename(FCString& out, int n) const;
    // The still picture that stands in for the delta animation n.
    void createDltProxyFilename(FCString& out, int n) const;
    void createMaskFilename(FCString& out, int n) const;
    bool isExistCgFile(int n) const;

    // ---- Drawing pictures (stage/AdvSystemStageDraw.cpp,
    //      stage/AdvSystemStagePicture.cpp) ----

    // Draw flags of the loaded picture and of the finished one.
    static constexpr int kDrawLoadedFlags = 0xCFC;
    static constexpr int kDrawFinishedFlags = 0x303;
    static constexpr int kDrawKeepClip = 0x10000;
    static constexpr int kDrawClearCharacters = 0x20000;
    static constexpr int kDrawClipRegion = 0x40000;
    static constexpr int kDrawFitToScreen = 0x400000;
    // Scene flags of draw.
    static constexpr pf::ULONG kSceneClearCharacters = 0x2000;
    static constexpr pf::ULONG kSceneClearMessage = 0x4000;
    // Picture numbers from this one on name files; -1 is the screen,
    // other negative numbers colours.
    static constexpr int kFirstPicture = 256;
    static constexpr int kCurrentScreen = -1;
    static constexpr pf::ULONG kColourPicture = 0x80000000;

    // Shows picture id (or the colour, or the screen) as the base picture
    // with the transition kind and param; a region draws a part of it at
    // width × height (-1: the view's), scaled to the screen with
    // kDrawFitToScreen. Counts and records it.
    void draw(int id, int kind, int param, pf::ULONG time, pf::ULONG key, int x, int y, const FCRect* region,
              int width, int height, int flags, pf::ULONG soundFlags, int blur);
    // A picture file by name, neither counted nor recorded.
    void draw(const char* file, int kind, int param, pf::ULONG time, pf::ULONG key, pf::ULONG flags);
    void paint(pf::ULONG colour, int kind, int param, pf::ULONG time, int flags);
    // A cross-fade; x -12345 draws the whole picture.
    void drawFadeCg(int id, pf::ULONG time, int x, int y, int w, int h);
    void fadeOutCg(pf::ULONG time, pf::ULONG colour, pf::ULONG soundFlags, pf::ULONG soundTime);
    void fadeOutCg(pf::ULONG time, pf::ULONG colour, AdvServices::Character& c);
    void fadeOutCg(pf::ULONG time, pf::ULONG colour, AdvServices::Character& c1, AdvServices::Character& c2);
    void cutOutCg(pf::ULONG colour, bool music);
    void cutOutCg(pf::ULONG ignored, pf::ULONG colour, AdvServices::Character& c);
    void cutOutCg(pf::ULONG ignored, pf::ULONG colour, AdvServices::Character& c1, AdvServices::Character& c2);
    // Picture id with its chain of difference pictures; false (the surface
    // as it was) for a number below 256 or a cycle.
    bool uty_createSurface(FCVSurface24& s, int id, pf::ULONG key, pf::ULONG loadFlags);
    bool uty_createSurface(FCVSurface24& s, const char* file, pf::ULONG key, pf::ULONG loadFlags);
    // The layer-surface form loads with the depth the picture has.
    bool uty_createSurface(UxLayerSurface& s, const char* file, pf::ULONG key, pf::ULONG loadFlags);
    // The region mirrored with flags 0x400 and 0x800 in a picture of that
    // size.
    static void correctDrawSrcRect(FCRect& region, int flags, int width, int height);
    // Mirrors, tint and blur of the flags over the area (0: the full size).
    void surfaceFilter(FCVSurface24& s, int flags, int x, int y, int w, int h, int blur);
    int getNowCg() const;
    const CgState& cgState() const;
    // The picture block, the characters and the sound state into
    // registers; -1 takes the scene-store register, another negative
    // number skips the part.
    void storeScene(int cgReg, int charReg, int soundReg);
    // The scene-store registers, which the system object sets.
    void setSceneStoreRegisters(int cgReg, int charReg, int soundReg);

    // ---- Scene restore (save/AdvSystemSaveScene.cpp) ----

    // After a load: the sound, the picture and the characters from their
    // register blocks, in that order; -1 takes the scene-store register,
    // another negative number skips the part.
    void restoreScene(int cgReg, int charReg, int soundReg);
    // The entered characters of a scene store re-entered with their
    // corrections, levels, blur and body sequences (-1: the store's base).
    void restoreCharacters(int base);
    // The bit set's 32-bit words into system registers from base on: the
    // one word of bit index (0 to the bit count), else every word; the
    // system data written once (once more with flush).
    void saveReadFlag(int base, FCBit& bits, int index, bool flush);
    // Every word of the bit set from its system register.
    void loadReadFlag(int base, FCBit& bits);
    bool isScaledDraw() const;
    float getScaleX() const;
    float getScaleY() const;

    // ---- The layer table: layers and layer groups of the adventure
    //      screen, 24 fields numbered from 1, which the system object fills
    //      at start ----

    class LayerManager {
    public:
        static constexpr int kFields = 24;
        static constexpr int kMaskLayerField = 10;
        static constexpr int kFadeLayerField = 13;
        // Field n (1 to 24); 0 for another n, which set ignores.
        std::int32_t field(int n) const { return isField(n) ? fields_[n - 1] : 0; }
        void setField(int n, std::int32_t value) {
            if (isField(n)) fields_[n - 1] = value;
        }
        static constexpr int kSingleLayerAField = 1;
        int maskLayer() const { return field(kMaskLayerField); }
        int fadeLayer() const { return field(kFadeLayerField); }
        // The group codes in the order destroyGroups releases them.
        static constexpr int kGroupCodes[] = {300, 330, 340, 350, 360, 600, 650, 800};
        // Every layer of the group (first to first + count - 1) released
        // without a redraw; 400, 500 and 550 name 330, 340 and 350; another
        // code does nothing (stage/AdvSystemStageLayerGroups.cpp).
        void destroyGroup(FCLayerViewport* viewport, int code) const;
        void destroyGroups(FCLayerViewport* viewport) const;
        // The groups, then single layer A (field 1) and the mask layer when
        // 0 or above.
        void destroyAll(FCLayerViewport* viewport) const;

    private:
        static bool isField(int n) { return n >= 1 && n <= kFields; }
        std::int32_t fields_[kFields] = {};
    };
    LayerManager& layerManager();
    const LayerManager& layerManager() const;

    // ---- Stills, fades, blinks and moves (stage/AdvSystemStageStill.cpp,
    //      stage/AdvSystemStageFade.cpp) ----

    static constexpr int kStillLayers = 6;
    // The listed layers (negative ones skipped) composed with the base
    // picture into a new base picture at once, then released.
    void still(int l0, int l1, int l2, int l3, int l4, int l5);
    void still_notRemove(int l0, int l1, int l2, int l3, int l4, int l5);
    // The list ends at the first -1.
    void still(const int* list);
    // first to last inclusive; nothing when last is below first.
    void still_range(int first, int last);
    // The screen kept, the layers composed into the base picture and
    // hidden; leaveStill puts the screen (cross-faded over time) and the
    // layers back with restore, and sets the record to id unless -1.
    void enterStill(int l0, int l1, int l2, int l3, int l4, int l5);
    void leaveStill(bool restore, pf::ULONG time, int id);
    bool isStillActive() const;

    // Fade slot 0: the layer to level (0 to 16), waited for.
    void fade(int layer, int level, pf::ULONG time);
    void xfade(pf::ULONG time, int layerIn, int layerOut, int level);
    // The screen covered by a colour (0x00RRGGBB) layer at level; a
    // negative layer is the fade layer.
    void fadeOut(pf::ULONG time, pf::ULONG colour, int layer, int level);
    void cutOut(pf::ULONG colour, int layer) { fadeOut(0, colour, layer, 16); }
    // The colour layer taken away (the fade layer also released): true
    // when the caller named the layer.
    bool fadeIn(pf::ULONG time, int layer);
    bool cutIn(int layer) { return fadeIn(0, layer); }
    // Fade slot 4, left running until leaveFade.
    void enterFade(pf::ULONG time, int layer, int level);
    void leaveFade();
    // Fades, colour layers and masks work at once while this holds.
    bool isFadeSkip() const { return isDoSkip(); }
    // The logo's delay fade ended and its layer released.
    void exitPbP(int layer);
    // Blink slot 0, running until leaveBlink.
    void enterBlink(int layer, pf::ULONG a, pf::ULONG b, int c, pf::ULONG d, int e, pf::ULONG f);
    void leaveBlink(bool destroyLayers);
    // Move slot 0: the layer to (x, y) over time, running until leaveMove.
    void enterMove(pf::ULONG time, int layer, int x, int y, int curve);
    void leaveMove(int layer, bool wait, pf::ULONG time, int x, int y, int curve);

    // ---- Staging effects (stage/AdvSystemStagingEffects.cpp) ----

    // The timed wait: n tenths of a second, or n ms with milliseconds; at
    // once false while skipping. Uninterruptible: sleeps (n < 0: in steps
    // of 1000 ms until Ctrl is held; above 3000 ms the part beyond 2000 +
    // t mod 1000 in steps of 1000 ms that a held Ctrl ends), false.
    // Otherwise (n < 0: endless) it looks for skipping or a skip key or
    // button every 50 ms (100 ms from 1000 ms on): true when the whole time
    // passed, false when cut short. Sleeps in slices of 50 ms at most and
    // raises ExitScenarioException within one once the game quits.
    bool wait(int n, bool milliseconds, bool uninterruptible);
    // The whole view shaken count times by (dx, dy) over time each
    // (quake2 on move slot 0), waited for.
    void quake(pf::ULONG time, int count, int dx, int dy, int kind);
    // Each layer of the list (ended by -2; -1 the whole view) shaken from
    // where it stands: a quarter of the time out to (-dx, -dy), count - 1
    // times across and back in halves, across, a quarter home; times 0
    // while skipping. The slot then runs and is waited for.
    void quake2(int slot, const int* layers, pf::ULONG time, int count, int dx, int dy, int kind);
    // The moves of one shaken place (x, y), closed.
    static AsyncSeq quakeSequence(int x, int y, pf::ULONG time, int count, int dx, int dy, int kind);
    // The layer (white at level 10) faded away over 150 ms while the view
    // shakes once by 16 pixels, with the sound effect (unless negative) on
    // effect channel 1; the layer released.
    void slap(int layer, int sound);
    // A plain colour (0x00RRGGBB) billboard: kind its colour index, a, b,
    // c its kind, level and transparent colour.
    void plane(int layer, pf::ULONG colour, int x, int y, int w, int h, pf::ULONG time, int a, int b, int c,
               unsigned char kind);
    // Picture id drawn through a flashback transition: 529 a white flash in
    // the mask layer, 10-23 and 26-37 that transition (time1, -1: 500),
    // 1 at once; any other nothing. sound -1 takes the transition's own
    // (216 the flash, 26 the others), 0 none; played on effect channel 1
    // and its end waited for.
    void flashback(int transition, int id, int flags, int level, FCRect* rect, int sound, pf::ULONG time1,
                   pf::ULONG time2);
    // The same, the flash in the colour (0x00RRGGBB) and extra the draws'
    // sound flags.
    void flashback2(int transition, int id, int flags, int colour, FCRect* rect, int sound, pf::ULONG time1,
                    pf::ULONG time2, pf::ULONG extra);
    // Picture id drawn into (x, y, w, h) over drawTime, the clip zoomed to
    // the clip rectangle over time and held for time (a skip key ends it),
    // then the clip ended and released.
    void interval(int id, pf::ULONG time, int x, int y, int w, int h, int clipX, int clipY, int clipW, int clipH,
                  pf::ULONG drawTime);

    // ---- Weather (stage/AdvSystemStagingWeather.cpp) ----

    // Weather slots: 0 and 1 (the rain), each running while the
    // scheduler's infinite-scroll slot of that number executes.
    static constexpr int kWeatherSlots = 2;
    static constexpr int kRainSlot = 1;
    // The weather's fade slot and the rain's fade-in time.
    static constexpr int kWeatherFadeSlot = 8;
    static constexpr pf::ULONG kRainFadeIn = 800;
    // Picture codes of prepareWeather, compared as values: a blank layer
    // with the 8-bit surface's flag 0x1, with an alpha plane of values,
    // with one of levels.
    static constexpr std::intptr_t kWeatherSurfaceFlagged = -3;
    static constexpr std::intptr_t kWeatherAlphaValues = -2;
    static constexpr std::intptr_t kWeatherAlphaLevels = -1;

    // Index 0-1: the running weather ended at once, its list emptied.
    void initWeather(int index);
    // One scrolling layer (file, (a, b) pixels per c ms) added to a
    // weather that does not run: a layer not in use is loaded from the
    // picture (a file name) or made blank (w × h, 0 the view's; a picture
    // code), at level 0, and shown; level is where execWeather takes it. A
    // negative layer scrolls the background.
    void prepareWeather(int layer, const char* file, int a, int b, pf::ULONG c, int level, const char* picture, int x,
                        int y, int w, int h, int index, int extra);
    // A prepared weather that does not run started, its layers faded to
    // their levels over time (fade slot 8, waited for).
    void execWeather(pf::ULONG time, int index);
    // A running weather's layers faded to 0 over time (waited for), the
    // scroll ended, the layers hidden and released, the list emptied.
    void exitWeather(pf::ULONG time, int index);
    // Both lists forgotten; the scheduler is not touched.
    void clearWeather();
    bool isEnterWeather(int index) const;
    bool isRain() const { return isEnterWeather(kRainSlot); }
    // Rain in weather slot 1 over the layer (with the file as its picture
    // when withPicture), faded in over kRainFadeIn.
    void enterRainEngine(int layer, const char* file, int a, int b, pf::ULONG c, int level, bool withPicture);
    void leaveRainEngine(pf::ULONG time) { exitWeather(time, kRainSlot); }
    // The shower's sounds: a start (20) or end (22) effect, and the loop
    // (21) faded in over a second after a pause of one, or faded out.
    void enterShower();
    void leaveShower();

    // ---- Masks (stage/AdvSystemStageMask.cpp) ----

    // The mask layer (a negative layer) covered by delta animation id,
    // played to its end.
    void enterMask(int id, int layer);
    // The mask taken away over time and the layer released.
    void leaveMask(int layer, pf::ULONG time);
    // The wiping gradients in the colour (0x00RRGGBB), top to bottom and
    // left to right, and their leaves.
    void enterMaskTB(int layer, pf::ULONG colour, pf::ULONG time);
    void enterMaskLR(int layer, pf::ULONG colour, pf::ULONG time);
    void leaveMaskTB(int layer, pf::ULONG time);
    void leaveMaskLR(int layer, pf::ULONG time);
    // The base picture changed as draw changes it, through the transition
    // of mask picture maskId; flag 0x80000 tiles (or cuts) a mask that is
    // not the view's size instead of resampling it.
    static constexpr int kMaskDrawTile = 0x80000;
    void maskDraw(int id, int maskId, int param, pf::ULONG time, pf::ULONG key, int x, int y, int maskX, int maskY,
                  int flags, const FCRect* region, pf::ULONG soundFlags);

    // ---- Billboards (stage/AdvSystemStageBillboard.cpp,
    //      stage/AdvSystemStageBillboardRemove.cpp) ----

    // The billboard flags word: bits 28 to 31 are layer options, the lower
    // bits surface properties (setSurfaceProperty).
    static constexpr int kBillboardLayerOption = 0x10000000;
    static constexpr int kBillboardFullColour = 0x20000000;
    // A coordinate that centres the picture billboard in the window.
    static constexpr int kBillboardCentre = -123456;
    // Kinds: fade in over the time (fade slot 8, waited for), shown at level
    // 0 without a transition, shown at once at the level; any other kind
    // shows through the scheduler's show effect.
    static constexpr int kBillboardFadeIn = 9;
    static constexpr int kBillboardTransparent = 519;
    static constexpr int kBillboardAtOnce = 255;
    static constexpr int kBillboardShowEffect = 1;

    // A picture file (with its difference chain) as a billboard at (x, y):
    // kBillboardCentre centres an axis; a source region (srcX or srcY not
    // 0, or srcW or srcH above 0; -1 sizes take the picture's) shown at w ×
    // h when both are above 0, scaled when that differs from the region.
    void billboard(int layer, const char* file, int x, int y, pf::ULONG time, int kind, int level, pf::ULONG key,
                   int transparent, int flags, pf::ULONG tint, int srcX, int srcY, int srcW, int srcH, int w, int h);
    // Picture id (key dk (id, 0)), counted as seen.
    void billboard(int layer, int id, int x, int y, pf::ULONG time, int kind, int level, int transparent, int flags,
                   pf::ULONG tint, int srcX, int srcY, int srcW, int srcH, int w, int h);
    // A plain colour (0x00BBGGRR) of w × h (below 0: the window's): an 8-bit
    // layer takes the palette file's colour table, or the colour as entry
    // index, and is filled with index.
    void billboard(int layer, unsigned char index, pf::ULONG colour, int x, int y, int w, int h, pf::ULONG time,
                   int kind, int level, int transparent, int flags, pf::ULONG tint, const char* paletteFile);
    void billboardSize(int layer, unsigned char index, pf::ULONG colour, int x, int y, int w, int h, pf::ULONG time,
                       int kind, int level, int transparent, int flags, pf::ULONG tint, const char* paletteFile) {
        billboard(layer, index, colour, x, y, w, h, time, kind, level, transparent, flags, tint, paletteFile);
    }
    // A copy of the layers of the inclusive ranges (-1 the background) into
    // a full-colour layer; with srcX or srcY not 0 the view-size rendering's
    // source rectangle scaled onto it. refLayer's alpha (blurred by bits 14
    // and 15 of the flags for kind 519) becomes the billboard's.
    void billboard(int layer, FCNList<UxPairInt>& ranges, int x, int y, int w, int h, pf::ULONG time, int kind,
                   int level, int transparent, int flags, pf::ULONG tint, int refLayer, int srcX, int srcY, int srcW,
                   int srcH);
    void billboard(int layer, FCNList<int>& layers, int x, int y, int w, int h, pf::ULONG time, int kind, int level,
                   int transparent, int flags, pf::ULONG tint);
    // Nothing for a negative layer or a missing file. Delay-fade slot (0 to
    // 2): level 0 to level over fadeIn, held, to 0 over fadeOut; returns at
    // once.
    void delayBillboard(int layer, const char* file, int x, int y, pf::ULONG fadeIn, pf::ULONG hold,
                        pf::ULONG fadeOut, int slot, int level, int flags, pf::ULONG tint, pf::ULONG key);
    void delayBillboard(int layer, int id, int x, int y, pf::ULONG fadeIn, pf::ULONG hold, pf::ULONG fadeOut,
                        int slot, int level, int flags, pf::ULONG tint);
    // The engine logo, once a run, in its delay-fade slot (exitPbP ends it).
    static constexpr int kLogoDelaySlot = 2;
    void poweredByPelorin(int layer, const char* file, int x, int y);
    bool isPoweredByPelorinShown() const;

    // The flags of removeBillboardEx: hide through the scheduler at time 0;
    // the alpha transition's options (tile, mirrors, inverted mask) and the
    // animation instead of the transition.
    static constexpr pf::ULONG kRemoveHideByScheduler = 0x1;
    static constexpr pf::ULONG kRemoveTile = 0x10;
    static constexpr pf::ULONG kRemoveMirrorLR = 0x20;
    static constexpr pf::ULONG kRemoveMirrorTB = 0x40;
    static constexpr pf::ULONG kRemoveAnimation = 0x80;
    // Modes of RB_PARAMS_.
    static constexpr int kRemoveRelease = 1;
    static constexpr int kRemoveFade = 2;
    static constexpr int kRemoveTransition = 3;
    static constexpr int kRemoveDelta = 4;
    static constexpr int kRemoveMove = 5;
    struct RB_PARAMS_ {
        std::int32_t layer = -1;
        std::int32_t mode = 0;
        pf::ULONG time = 0;
        // kRemove... flags; in this form kRemoveAnimation inverts the mask.
        pf::ULONG flags = 0;
        FCString file;
        std::int32_t curve = 0;
        // Mode 5's end place: 0 to 7 the corners and sides off the screen,
        // row by row from the top left; another value moves nothing.
        std::int32_t direction = 0;
        // When given, the mode is 1: these layers released.
        const std::set<std::int32_t>* layers = nullptr;
    };
    // removeBillboardEx (layer, 1 or 0, time, file).
    void removeBillboard(int layer, pf::ULONG time, bool hideThroughScheduler, const char* file);
    // Nothing for a layer above 223 or not in use. Time -1 only releases;
    // 0 hides and releases; else faded out, played out (kRemoveAnimation)
    // or wiped out through the file, hidden and released.
    void removeBillboardEx(int layer, pf::ULONG flags, pf::ULONG time, const char* file);
    // A time of 0 or less turns modes 3 and above into mode 2.
    void removeBillboardEx(const RB_PARAMS_& params);

    // The property flags on a surface (nothing for an empty one, or for no
    // flag below bit 28 and no blur): mirrors, tint (0x00RRGGBB), blur (a
    // negative blur takes bits 14 and 15, a positive one made odd), the
    // alpha plane, the blend settings.
    void setSurfaceProperty(UxLayerSurface& s, int flags, pf::ULONG tint, int blur);
    // The same on a layer's picture, then its proxy index and source copy.
    void setSurfaceProperty(FCLayerSurface& layer, int flags, pf::ULONG tint, int blur);

    // ---- Animations (stage/AdvSystemStagingAnimation.cpp) ----
    //
    // Delta animations in the scheduler's delta slots 0 to 9 (any other
    // index does nothing). Starting one by id counts id + the check base as
    // a seen picture. A file whose header is short, not a delta animation,
    // or of an area of 0 or beyond the decoder's bounds starts nothing
    // where the header is read (a new layer, the composite surface, a
    // billboard animation).

    // The flags of initAnimation (the others go to the delta as they are;
    // 0x80 does not): an alpha plane for the layer when it has none; the
    // delta draws at (x, y) into what the layer names, no layer made; a
    // negative layer draws into a new composite surface (with a picture
    // and kAnimationCompositeMask, the picture as its mask); mask mode 2
    // whatever the file says; a new 8-bit layer draws additively; the
    // delta's two proxy fills.
    static constexpr pf::ULONG kAnimationAlpha = 0x1;
    static constexpr pf::ULONG kAnimationAtPlace = 0x2;
    static constexpr pf::ULONG kAnimationComposite = 0x4;
    static constexpr pf::ULONG kAnimationCompositeMask = 0x40;
    static constexpr pf::ULONG kAnimationMaskValues = 0x80;
    static constexpr pf::ULONG kAnimationAdditive = 0x100;
    static constexpr pf::ULONG kAnimationProxyFill1 = 0x4000;
    static constexpr pf::ULONG kAnimationProxyFill2 = 0x8000;
    // Proxy codes, passed in the proxy argument in place of a file name
    // (animationProxy) and compared as values, never read: the id's proxy
    // picture when it exists (the file form: none); none with the first,
    // with the second proxy fill.
    static constexpr int kProxyById = -1;
    static constexpr int kProxyFill1 = -2;
    static constexpr int kProxyFill2 = -3;
    static const char* animationProxy(int code) {
        return reinterpret_cast<const char*>(static_cast<std::intptr_t>(code));
    }
    // The code a proxy argument holds; 0 for a name or none.
    static int animationProxyCode(const char* proxy);
    // exitAnimation's time that only ends the delta, its layers left.
    static constexpr pf::ULONG kAnimationKeepLayers = 0xFFFFFFFF;

    // Delta slot index set up to play the file (the id's file, counted as
    // seen): into layer, then shown (a layer not in use is made at (x, y),
    // at least w × h and as large as the animation, at level 0 for
    // execAnimation to fade in, with the transparent colour), or without a
    // layer; the frame wait (-1 the file's) and the key of the first
    // animation.
    void initAnimation(int index, int id, int layer, int x, int y, int w, int h, int transparent, pf::ULONG wait,
                       int key, pf::ULONG flags, const char* proxy, const char* text);
    void initAnimation(int index, const char* file, int layer, int x, int y, int w, int h, int transparent,
                       pf::ULONG wait, int key, pf::ULONG flags, const char* proxy, const char* text);
    // The id's animation queued after the slot's (a negative key is the
    // id); it becomes the slot's current id.
    void prepareAnimation(int index, int id, int key, pf::ULONG wait, pf::ULONG flags);
    // (id, wait) pairs up to a negative id, each prepareAnimation (index,
    // id, -1, wait, 0); the current id becomes the last one, or the end
    // value for an empty list. The second form takes up to six pairs.
    void prepareAnimations(int index, const int* list);
    void prepareAnimations(int index, int id1, int wait1, int id2, int wait2, int id3, int wait3, int id4, int wait4,
                           int id5, int wait5, int id6, int wait6);
    // The pairs queued and the running animation's loop ended so that they
    // follow (waiting until the first of them plays); with
    // kAppendUnlessCurrent nothing when their last id is already current.
    static constexpr pf::ULONG kAppendUnlessCurrent = 0x1;
    void appendAnimations(int index, pf::ULONG flags, int id1, int wait1, int id2, int wait2, int id3, int wait3,
                          int id4, int wait4, int id5, int wait5, int id6, int wait6);
    void exitLoopAnimation(int index, int id, int previous);
    void nextAnimation(int index, int id, int previous) { exitLoopAnimation(index, id, previous); }
    // Started (from frame start when 0 or more); a layer of the delta is
    // faded to level (0 or more) over time in fade slot 8, waited for.
    void execAnimation(int index, int level, pf::ULONG time, int start);
    // Ended: time kAnimationKeepLayers only ends the delta; else (waited
    // for first with wait) its layers faded out over time in fade slot 8
    // or hidden at once, then released and its clippers destroyed.
    void exitAnimation(int index, pf::ULONG time, bool wait);
    // Slot 0: initAnimation (key 0, no proxy or picture), then
    // execAnimation (0, level, time, -1).
    void enterAnimation(int id, int layer, int level, pf::ULONG time, int x, int y, int w, int h, int transparent,
                        pf::ULONG wait, pf::ULONG flags);
    void enterAnimation(const char* file, int layer, int level, pf::ULONG time, int x, int y, int w, int h,
                        int transparent, pf::ULONG wait, pf::ULONG flags);
    // The same at the file's wait, played once, waited for and removed.
    void viewAnimation(int id, int layer, int level, pf::ULONG time, int x, int y, int w, int h, int transparent,
                       pf::ULONG flags);
    void viewAnimation(const char* file, int layer, int level, pf::ULONG time, int x, int y, int w, int h,
                       int transparent, pf::ULONG flags);
    void leaveAnimation(pf::ULONG time, bool wait) { exitAnimation(0, time, wait); }
    // The scheduler's delta slot operations.
    void waitAnimation(int index, int value);
    void speedAnimation(int index, pf::ULONG wait, pf::ULONG duration);
    void pauseAnimation(int index, int pause);
    void restartAnimation(int index);
    void setAnimationCheckBaseIndex(int base);
    const AnimationIds& animationIds() const;
    // The file played once in layer (0 to 223) at (x, y) through delta
    // slot 0, waited for: a layer in use at least as large is moved there
    // and shown when hidden, else made (16, no transparent colour; an
    // alpha plane when the file has a mask). A file that cannot be opened
    // raises FCFile's errors.
    void billboardAnimation(int layer, const char* file, int x, int y, pf::ULONG wait);
    void billboardAnimation(int layer, int id, int x, int y, pf::ULONG wait);

    // ---- Character placement: the draw-character slots
    //      (stage/AdvSystemStagingCharacters.cpp) ----

    static constexpr int kDrawCharacterSlots = 8;
    // The characters' enter and leave times.
    static constexpr int kRegEnterCharacterTime = 17;
    static constexpr int kRegLeaveCharacterTime = 18;

    bool isValidDcpId(int id) const { return static_cast<unsigned>(id) < static_cast<unsigned>(kDrawCharacterSlots); }
    DrawCharacterParams* getDrawCharacterParams(int id);
    // The first slot whose pair spans the layer; its id into id when given.
    DrawCharacterParams* getDrawCharacterParamsFromLid(int lid, int* id);
    // The ids of the slots in use that show the character, ascending.
    void getDrawCharacterId(FCNList<int>& ids, int character) const;
    void clearDrawCharacterParams();
    void destroyDrawCharacterParams();
    // The slot's character taken off its layer (register 18 for a negative
    // time; no time, kind 1 and neither flag 0x1 nor 0x80 while a load is
    // brought back or the system skips), then the slot cleared.
    void clearDrawCharacter(int id, int kind, pf::ULONG flags, int time, int a, int b, const char* text);
    // The character manager's clearAll; nothing without one.
    void clearAll(int kind, pf::ULONG time, bool drawn);
    void clearAllCharacters(pf::ULONG time, bool drawn) { clearAll(kEffectCrossFade, isDoSkip() ? 0 : time, drawn); }
    void set_time_enterCharacter(int ms) { sreg(kRegEnterCharacterTime, ms); }
    void set_time_leaveCharacter(int ms) { sreg(kRegLeaveCharacterTime, ms); }
    static constexpr int kEffectCrossFade = 9;
    // The slots' text in its string register: "8" and ";" + each slot's
    // text form with its current layer's place (0, 0 when not in use).
    static constexpr int kTregDrawCharacters = 205;
    void saveDrawCharacter();
    // An empty register leaves the slots; otherwise they are reset and the
    // slots the text holds (at most 8) read, each in use drawn again at its
    // saved place, or cleared without a known character or layer.
    void loadDrawCharacter();

    // ---- Character staging (stage/AdvSystemStagingCharacterStaging.cpp) ----

    // The characters entered on alpha 0 (519) and faded in together in
    // fade slot 0 over register 17's time (0 while skipping), waited for.
    static constexpr int kEffectEnterHidden = 519;
    static constexpr int kEnterFadeSlot = 0;
    void enterCharacters(AdvServices::Character& c1, int body1, int face1, int pos1, AdvServices::Character& c2,
                         int body2, int face2, int pos2);
    // One character entered so and added to fade slot 0, which the caller
    // has made; execEnterCharacters runs the slot and waits.
    void prepareEnterCharacters(AdvServices::Character& c, int body, int face, int pos);
    void execEnterCharacters();
    // A character's layer added to move slot 3 when the position moves it.
    static constexpr int kMoveCharactersSlot = 3;
    static constexpr int kMoveTwoCharactersSlot = 2;
    void prepareMoveCharacters(pf::ULONG time, AdvServices::Character& c, int pos, int kind);
    void execMoveCharacters(bool async);
    void exitMoveCharacters(bool wait);
    // Two characters to new positions: the one that changes moves alone,
    // both change: one move of both layers in move slot 2; nothing when
    // neither changes or either is not entered.
    void moveCharacters(pf::ULONG time, AdvServices::Character& c1, int pos1, AdvServices::Character& c2, int pos2,
                        int kind);

    // A translucent character's layer, when in use, made half transparent
    // (halfAlpha with shift 1 over the whole plane, under the view's lock).
    void halfAlpha(int layer);

    // ---- Surface and layer filters (stage/AdvSystemStageFilter.cpp) ----

    // Every entry in list order; nothing for a null surface. 8-bit
    // surfaces take kinds 0..4 and 6 on their colour table or indices.
    static void surfaceFilter(const FCXList<UxFilterParams>& list, FCVSurface24* s);
    static void surfaceFilter(const FCXList<UxFilterParams>& list, FCVSurface* s);
    // kFilterSurface filters s, kFilterAlpha its enabled alpha plane (with
    // the 8-bit kinds).
    static constexpr unsigned long kFilterSurface = 0x1;
    static constexpr unsigned long kFilterAlpha = 0x2;
    static void surfaceFilter(const FCXList<UxFilterParams>& list, FCVSurface24* s, unsigned long flags);
    static void surfaceFilter(const FCXList<UxFilterParams>& list, FCVSurface* s, unsigned long flags);
    static void surfaceFilter(const FCXList<UxFilterParams>& list, UxLayerSurface* s, unsigned long flags);
    // The area (x, y, w, h), cut to the surface, filtered through a w × h
    // temporary copy and copied back; w or h below 1, or the whole
    // surface, filters all of it.
    static void surfaceFilter(const FCXList<UxFilterParams>& list, FCVSurface24* s, unsigned long flags, int x, int y,
                              int w, int h);
    static void surfaceFilter(const FCXList<UxFilterParams>& list, FCVSurface* s, unsigned long flags, int x, int y,
                              int w, int h);
    static void surfaceFilter(const FCXList<UxFilterParams>& list, UxLayerSurface* s, unsigned long flags, int x,
                              int y, int w, int h);
    // One filter on the screen (-1), a layer in use (0..223; 8-bit layers
    // kinds 0..3 and 6) or the work surface, under the view's lock; the
    // area to redraw into area when given (empty for a layer not in use).
    void layerFilter(UxFilterParams* params, FCRect* area);
    // Every alpha value of the enabled plane inside rect (null: all; cut
    // to the plane) shifted right by shift bits.
    void halfAlpha(FCVSurface& s, FCRect* rect, int shift) const;
    void halfAlpha(UxLayerSurface& s, FCRect* rect, int shift) const;

    // ---- Work and composite surfaces, view size (stage/AdvSystemStageWork.cpp) ----
    //
    // Every re-creation of the work surface first ends a running magnify
    // effect without waiting: the render thread reads the work surface
    // while one runs.

    FCVSurface24& workSurface();
    // Prepared: anything but the 16 × 16 placeholder.
    bool isPrepareWork24() const;
    // Each form drops the composite surface. Re-created at w × h unless it
    // has that size already (then its content stays).
    void createWork24(int w, int h);
    // A copy of the DIB, without an alpha plane.
    void createWork24(FCDib& dib, pf::ULONG loadFlags);
    // The file with its difference chain, without its alpha plane.
    void createWork24(const char* file, pf::ULONG loadFlags, pf::ULONG key, bool unused);
    // Back to the placeholder (composite dropped); nothing when unprepared.
    void destroyWork24();
    // Picture id (key 0: dk (id, 0)) into the work surface, filtered by
    // surfaceFilter's flags when non-zero, the clip rectangle (x, y, w, h);
    // counted as seen with count.
    void createWorkSurface(int id, int x, int y, int w, int h, int key, int filterFlags, bool count);

    // The composite surface: a picture over the composite rectangle of the
    // work surface. No file: blank w × h; flags kCompositeMask: the file as
    // an 8-bit mask in a blank picture's alpha plane; else the file in full
    // colour. kCompositeFromWork fills it from the work surface,
    // kCompositeUpdate shows it at once.
    static constexpr pf::ULONG kCompositeUpdate = 0x1;
    static constexpr pf::ULONG kCompositeFromWork = 0x2;
    static constexpr pf::ULONG kCompositeMask = 0x100;
    void createCompositeSurface(const char* file, int x, int y, int w, int h, pf::ULONG flags);
    // s copied onto the composite surface at (0, 0) (8 bits opaquely
    // through its colour table), then shown; nothing without a composite
    // surface or a prepared work surface.
    void drawCompositeSurface(FCVSurface& s);
    void drawCompositeSurface(FCVSurface24& s);
    // The composite's part inside the clip rectangle (copied into the work
    // surface first with intoWork) resampled onto the main viewport's base
    // picture where the clip shows it, and marked dirty; skipped while a
    // magnify effect has not ended.
    void updateCompositeSurface(bool intoWork);
    void destroyCompositeSurface();
    FCVSurface24* getCompositeWork() const;
    bool isValidCompositeSurface() const { return getCompositeWork() != nullptr; }
    const FCRect& getCompositeRect() const;
    // An area of the work surface in the window: scaled by client size /
    // clip size, left and top truncated, right and bottom rounded up.
    static FCRect mapClipToWindow(const FCRect& area, const FCRect& clip, int clientWidth, int clientHeight);

    void setViewSize(int w, int h) {
        width_ = w;
        height_ = h;
    }
    // (x, y, x + w, y + h), normalised.
    void setValidRect(int x, int y, int w, int h);
    int getValidHeight() const { return validRect_.getHeight(); }
    // The view's width and the aspect ratio a : b from the valid top; a of
    // 0 leaves the rectangle.
    void correctValidRectH(int a, int b);

    // ---- Clips and zoom (stage/AdvSystemStageClip.cpp) ----

    const FCRect& getClipRect() const;
    void setClipRect(const FCRect& rect);
    // The screen into the work surface.
    void prepareClip();
    // The file (or picture id with dk (id, 0)) into the work surface, the
    // clip rectangle (x, y, x + w, y + h).
    void prepareClip(const char* file, int x, int y, int w, int h, pf::ULONG key);
    void prepareClip(int id, int x, int y, int w, int h);
    void prepareClipEx(int /*unused*/) {}
    void releaseClipEx(int /*unused*/) {}
    // A running clip ended where it was going, then the work surface back to
    // its placeholder and the blur released.
    void releaseClip();
    // The clip rectangle of the work surface drawn again over the base
    // picture when the recorded region is not the client size: mode 0 the
    // fast stretch, 1 resampling, others nothing; redraw updates the view.
    void resamplingClip(bool redraw, int mode);
    // Flags of enterClip: the picture was drawn turned (0x10 left, 0x20
    // right) or mirrored (0x400 upside down, 0x800 left to right); x and y
    // relative to the clip; the target cut to the work surface.
    static constexpr int kClipTurnLeft = 0x10;
    static constexpr int kClipTurnRight = 0x20;
    static constexpr int kClipMirrorV = 0x400;
    static constexpr int kClipMirrorH = 0x800;
    static constexpr int kClipRelative = 0x100000;
    static constexpr int kClipToWork = 0x200000;
    // Zooms the clip to (x, y, w, h) of the picture over time through the
    // magnify effect (waiting unless async); -12345 keeps a value, a size
    // of 0 takes the client's.
    void enterClip(int x, int y, int w, int h, pf::ULONG time, bool async, int blur, int curve, bool clipFlag,
                   int flags);
    // Ends the magnify effect (waiting unless abort), the clip rectangle
    // its last rectangle, moved back to back (or the clip rectangle) with
    // restore, and the picture record's region set from it. -1 without an
    // effect and for abort without restore; else tmExitMagnify's result.
    int leaveClip(bool abort, bool restore, FCRect* back, pf::ULONG time, int blur, int curve, bool clipFlag);
    // enterClip and the wait for its end (time 0 while skipping).
    void clip(int x, int y, int w, int h, pf::ULONG time, int blur, int curve, bool clipFlag, int flags);
    // A clip of width w at x, its top and height from calcClipBg.
    void enterClipBg(int x, int w, pf::ULONG time, int blur, int curve);
    void leaveClipBg(bool abort, bool restore, FCRect* back) { leaveClip(abort, restore, back, 0, 0, 0, false); }
    bool isClip() const;
    bool isClipEnd() const;
    void setAlwaysClipHQ(bool on) { state_.setAlwaysClipHQ(on); }
    const FCRect& getScaledClipRect() const;

    // ---- The hand-held camera (stage/AdvSystemStagingHandycam.cpp) ----
    //
    // The scheduler's handycam (slot 0) roams over a copy of an area of the
    // work surface, which the system owns while the camera runs. W × H is
    // the client size. A view width or height below 1 makes enter and ctrl
    // do nothing.

    // Flags of enterHandycam beside the camera's own bits: the view and the
    // area mirrored upside down (0x8) or left to right (0x10) in the work
    // surface; the view kept at the clip rectangle's corner when the clip
    // lies inside the area (0x20).
    static constexpr pf::ULONG kHandycamMirrorV = 0x8;
    static constexpr pf::ULONG kHandycamMirrorH = 0x10;
    static constexpr pf::ULONG kHandycamKeepView = 0x20;
    // The view (vx, vy, vw, vh) on the work surface roaming over the area
    // (sx, sy, sw, sh), with the camera's ranges, blur and flags; start is
    // the camera's curve. Nothing while the work surface is not prepared.
    void enterHandycam(int vx, int vy, int vw, int vh, int sx, int sy, int sw, int sh, int mainA, int mainB,
                       int subA, int subB, pf::ULONG timeA, pf::ULONG timeB, int start, int blur, pf::ULONG flags);
    // New parameters for the running camera, taken at the end of its leg
    // (execA the move's time, execB its curve; extra the change's mode).
    void ctrlHandycam(int vx, int vy, int vw, int vh, int sx, int sy, int sw, int sh, int mainA, int mainB,
                      int subA, int subB, pf::ULONG timeA, pf::ULONG timeB, int extra, int blur, pf::ULONG flags,
                      pf::ULONG execA, int execB);
    // Picture id's area (x, y, w, h) cross-faded into the running camera's
    // picture over time.
    void drawHandycam(int id, int x, int y, int w, int h, pf::ULONG time);
    // Ends the running camera: the clip rectangle where it stopped, pulled
    // back inside the work surface, recorded as the picture's region; the
    // camera's picture deleted. The arguments are not used.
    void leaveHandycam(pf::ULONG unusedTime, int unusedA, int unusedB);
    bool isHandycam() const;
    const FCVSurface24* handycamSurface() const;

    // ---- Blurred background, colour filter, Parax2 areas
    // (stage/AdvSystemStageBlur.cpp) ----
    //
    // The blur base holds the picture blurred with a 4-pixel margin of
    // repeated edge pixels; the blur work holds the blurred picture that is
    // drawn (16 × 16 when released). The draw reads the blur work on the
    // render thread: it is changed only after the slot's draw has ended.

    // Flags of the long enterBlur: the source (0x1 the composed view, 0x2
    // the work surface, neither the blur base), the work surface drawn
    // over the blur (0x10), the clip rectangle's part (0x20), the type as
    // the kernel size (0x80).
    static constexpr pf::ULONG kBlurFromView = 0x1;
    static constexpr pf::ULONG kBlurFromWork = 0x2;
    static constexpr pf::ULONG kBlurOverlayWork = 0x10;
    static constexpr pf::ULONG kBlurClipArea = 0x20;
    static constexpr pf::ULONG kBlurTypeIsSize = 0x80;
    // The picture record's bits of an entered blur.
    static constexpr pf::ULONG kCgBlurBits = 0x300;
    // The kernel size of a type: with kBlurTypeIsSize the type, else 1 to
    // 4 give 3, 5, 7, 9, others 1.
    static int blurKernelSize(int type, pf::ULONG flags);
    // The blurred background drawn over the whole view in time ms (below 1:
    // at once) through draw slot slot; the second argument is not used.
    void enterBlur(int slot, int unused, int time, int type, pf::ULONG flags);
    // The short form: the view's blur (fromView) or the blur base's, by the
    // 25 parameters (execBlur's sizes).
    void enterBlur(int slot, int unused, int time, bool fromView, const int* params);
    // The slot's draw ended; with release the blur base and work released
    // and the record's blur bits cleared.
    void leaveBlur(int slot, bool release);
    // The blur base made from the source when there is none.
    void createBlurBase(const FCVSurface24& source);
    void createBlurWork(int w, int h);
    // The blur base box-blurred into the target by size, the base made
    // from the target first when missing, asked (rebuild) or not of the
    // target's size + 8.
    void execBlur(FCVSurface24& target, int size, bool rebuild);
    // Size 5 when params[0], else 3 when params[6], else 1.
    void execBlur(FCVSurface24& target, const int* params);
    void releaseBlur();
    bool isEnableBlurBase() const;
    const FCVSurface24& blurWork() const;
    // Bit 0x100 of system register 42, as 0 or 1.
    int getGaussBlurType() const;
    void setGaussBlurType(int type);
    static constexpr int kRegGaussBlur = 42;
    static constexpr int kGaussBlurBit = 0x100;
    // The character manager's first colour filter cleared; both filters
    // kept in string register 4 while either is on.
    void clearColorFilter();
    void saveColorFilter();
    static constexpr int kTregColorFilter = 4;
    // The Parax2 areas under (a << 16) | b.
    void setParax2Area(int a, int b, const FCRect& rect);
    // False with ignore or nothing stored; else whether the stored rect has
    // the same edges.
    bool checkParax2Area(int a, int b, const FCRect& rect, bool ignore) const;
    // Every stored area forgotten.
    void clearParax2Area();

    // ---- Clippers and view clips (stage/AdvSystemStageClipper.cpp) ----
    //
    // The main viewport's eight clipper slots and its view clip. An event
    // clipper's mask picture is loaded and owned here, so that it can be
    // scaled again to follow the background. Without a main viewport
    // nothing happens; invalid ids are ignored.

    static constexpr int kClipperCount = LayerViewportClippers::kCount;
    // createClipper's flags: (flags & 3) - 1 the assignment mode; the null
    // text means "0xFF"; the text names an event clipper's mask picture;
    // the whole view redrawn.
    static constexpr pf::ULONG kClipperAssignMask = 0x3;
    static constexpr pf::ULONG kClipperFullMask = 0x10;
    static constexpr pf::ULONG kClipperEvent = 0x40;
    static constexpr pf::ULONG kClipperRedraw = 0x80;
    static bool isValidClipperId(int id) { return id >= 0 && id < kClipperCount; }
    // Clipper id over layers lidMin to lidMax: masked by the text ("0x00"
    // when null, "0xFF" with kClipperFullMask), or with kClipperEvent by
    // the mask picture the text names, scaled into the clip rectangle.
    void createClipper(int id, pf::ULONG flags, int lidMin, int lidMax, const char* text);
    // Id 0 to 7, or -1 for all: the clipper and its event mask gone, with
    // clearLayers its layers' assignments too.
    void destroyClipper(int id, bool clearLayers, bool redraw);
    // An existing clipper's id given to an in-use layer (0 or above).
    void prepareClipper(int id, int layer, bool redraw);
    // The in-use layers of an existing clipper's span assigned to it by
    // mode (FCLayerViewport::kAssignUnclipped, kAssignClipped, kAssignAll);
    // layer only has to be 0 or above.
    void relateClipper(int id, int layer, int mode, bool redraw);
    // Id -1: any event clipper; 0 to 7: that one.
    bool isEventClipper(int id) const;
    // Id -1: every event mask; 0 to 7: that one. The viewport's clippers
    // stay.
    void destroyEventClipper(int id);
    // The event clippers scaled again into rect, cut to a prepared work
    // surface (with a debugger message when it reaches outside it).
    void resizeClipper(const FCRect& rect);
    // The viewport's clipper text in string register 3, and back.
    static constexpr int kTregClipper = 3;
    void saveClipper();
    void loadClipper();
    // The view clip at once, and its bound (the viewport's clip layer
    // limit).
    void setViewClip(int x, int y, int w, int h, int bound);
    // The timed view clip of the scheduler's slot, from the first rectangle
    // to the second.
    void enterViewClip(int slot, bool async, pf::ULONG time, int value, int x0, int y0, int w0, int h0, int x1,
                       int y1, int w1, int h1, int bound);
    // An active view clip back to the whole view, bound 256.
    void clearViewClip();
    // Registers 7 (x << 16 | y), 8 (w << 16 | h) and 9 (the bound); 8 holding
    // 0 reads as the whole view.
    static constexpr int kRegViewClipPlace = 7;
    static constexpr int kRegViewClipSize = 8;
    static constexpr int kRegViewClipBound = 9;
    void saveViewClip();
    void loadViewClip(bool redraw);
    // The view-clip state a script's block sets and a save keeps (register
    // 4 of the block); nothing else reads it.
    bool isViewClipState() const;
    void setViewClipState(bool on);

    // The argument record of drawZoom.
    struct DrawZoomParams {
        // Options bit 0: the plane stays.
        static constexpr pf::ULONG kKeepPlane = 0x1;
        explicit DrawZoomParams(UxAdvSystem* system) : owner(system) {}
        // Both zoom times and both plane times 0, both effects -1.
        void reset();
        // A negative time becomes the zoom's time - 200 (unsigned; 200 when
        // that is 0); planeOut -2 keeps the plane (options bit 0) and 0.
        void setTimes(int planeIn, int planeOut);
        // The plane's fade times as the zoom uses them: never longer than
        // their zoom (compared without sign).
        pf::ULONG planeInTime() const { return planeTimeIn < time1 ? planeTimeIn : time1; }
        pf::ULONG planeOutTime() const { return planeTimeOut < time2 ? planeTimeOut : time2; }

        UxAdvSystem* owner;
        int picture = 0;
        pf::ULONG time1 = 0;
        FCRect rect1;
        int blur1 = 0;
        int curve1 = 0;
        int planeLayer = -1;
        pf::ULONG planeColour = 0;
        pf::ULONG time2 = 0;
        FCRect rect2;
        FCRect rect3;
        int blur2 = 0;
        int curve2 = 0;
        pf::ULONG flags = 0;
        int effect1 = -1;
        int effect1Left = kMaxVolume;
        int effect1Right = kMaxVolume;
        int effect1End = 0;
        int effect2 = -1;
        int effect2Left = kMaxVolume;
        int effect2Right = kMaxVolume;
        int effect2End = 0;
        pf::ULONG options = 0;
        int channel = 1;
        int count = 8;
        pf::ULONG planeTimeIn = 300;
        pf::ULONG planeTimeOut = 0;
    };
    // A zoom to rect1 of the screen, then (picture 256 or above) rect2 of
    // the picture shown and zoomed to rect3; a colour plane over the first
    // zoom when planeLayer is given.
    void drawZoom(const DrawZoomParams& p);
    // A zoom into (x, y, w, h) while the screen fades to the colour, which
    // then becomes the base picture.
    void zoomFade(pf::ULONG time, int x, int y, int w, int h, pf::ULONG colour, int curve);
    // A zoom while a picture (>= 0) or a colour (< 0) covers the screen in
    // the layer (negative: the mask layer), then newPicture drawn.
    void drawZoomFade(int newPicture, pf::ULONG time, const FCRect& rect, int blur, int curve, int layer,
                      int picture);
    void zoomFade8(pf::ULONG time, const FCRect& rect, int blur, int curve, int layer, int picture,
                   int newPicture) {
        drawZoomFade(newPicture, time, rect, blur, curve, layer, picture);
    }

    // ---- Cameras (stage/AdvSystemStagingCameras.cpp, over UxAdvSystemCamera) ----
    //
    // Eight cameras, one of which may be current. Moving the current camera
    // moves every layer below the fade layer that one of its ranges holds
    // (move slot 3) and, with a background range, the clip, all started on
    // one render tick; the camera backup keeps the camera as it stood at
    // the start of the move.

    using Camera = UxAdvSystemCamera;
    using RangeParam = UxAdvSystemRangeParam;
    static constexpr int kCameraCount = 8;
    // The string register of the cameras' text form.
    static constexpr int kTregCamera = 5;
    // The scheduler's move slot of the camera's layer moves.
    static constexpr int kCameraMoveSlot = 3;
    // leaveCamera's flags: cut short, jump to the end, wait even while
    // skipping.
    static constexpr pf::ULONG kCameraCutShort = 0x1;
    static constexpr pf::ULONG kCameraToEnd = 0x2;
    static constexpr pf::ULONG kCameraWaitAlways = 0x1000000;
    // setCamera's flags: move, fixed view size.
    static constexpr pf::ULONG kCameraMove = 0x1;
    static constexpr pf::ULONG kCameraFixedSize = 0x4;
    // followCharacter's flag: zoom to the range's view ratio.
    static constexpr pf::ULONG kCameraZoom = 0x1;

    // Id -1: the current camera; null outside 0 to 7 (and without one).
    Camera* getCamera(int id);
    int getCameraId() const;
    bool isCamera() const { return isValidCameraId(getCameraId()); }
    static bool isValidCameraId(int id) { return id >= 0 && id < kCameraCount; }
    // Id -1: no camera current and all eight reset; 0 to 7: that one; with
    // backup the camera backup too.
    void initCamera(int id, bool backup);
    // The camera's position (0, 0); -1 the current one.
    void initCameraPos(int id);
    void initAllCameraPos();
    // The range lidMin to lidMax with ratio on both axes and no zoom.
    void prepareCamera(int id, int ratio, int lidMin, int lidMax);
    // Moves the current camera to (x, y) (-12345 keeps a coordinate) over
    // time with the curve kind, waiting unless async; plain keeps the work
    // position and the recoil. True when the view has left the background
    // picture; false without a current camera.
    bool enterCamera(pf::ULONG time, int x, int y, int kind, bool async, bool plain);
    // Ends the current camera's move by the kCamera... flags: waited for
    // (with the recoil's swing-back), or cut short where it stands.
    void leaveCamera(pf::ULONG flags, pf::ULONG unused1, int unused2);
    // Camera id made current, with kCameraMove moved there (from the old
    // camera's place, onto (x, y) or onto the character).
    void setCamera(int id, pf::ULONG flags, int time, int kind, int character, int x, int y);
    // The camera (null: the current one) moved onto the character at the
    // view attention point; time -1 the camera's own time.
    void followCharacter(Camera* camera, int character, pf::ULONG flags, pf::ULONG time);
    bool getCameraPositionForCharacter(int& x, int& y, int& viewRatio, Camera* camera, int character);
    bool getCameraPositionForCharacter(int& x, int& y, Camera* camera, int character) {
        int viewRatio = 0;
        return getCameraPositionForCharacter(x, y, viewRatio, camera, character);
    }
    // The camera view rectangle (empty: not fixed).
    const FCRect& getCameraViewRect() const;
    bool isFixedCameraSize() const { return !getCameraViewRect().isEmpty(); }
    // The point the cameras bring a character to, kept relative to the
    // screen centre; the centre from the start.
    void setViewAttention(int x, int y);
    int xViewAttention() const;
    int yViewAttention() const;
    // The text form of every camera appended: "-1;8;left,top,width,height;
    // current id;" and the eight cameras' texts. loadCamera reads it and the
    // older form "count,current id;camera;..."; an empty text resets all.
    void saveCamera(FCString& out) const;
    void loadCamera(const FCString& text);
    // The same through string register 5, and through the system's camera
    // text.
    void saveCamera();
    void loadCamera();
    void sysSaveCamerae();
    void sysLoadCamerae();

    // ---- Print sockets (stage/AdvSystemStagePrintSocket.cpp) ----

    // The placement word's bit that asks for the values of a load.
    static constexpr int kSocketLoadedPlacement = 0x40000000;
    // The normal message window: socket 0, the work text of a placement
    // that takes a load's values, no load pending.
    void initSocketWork();
    // Register reg := the current print socket, string register textReg
    // := the socket work text.
    void savePrintSocket(int reg, int textReg);
    // The socket work text from string register textReg; a text that is
    // not empty gives its five placement values for the next message.
    void loadPrintSocket(int textReg);
    // After a load, once: a placement word with kSocketLoadedPlacement
    // takes the loaded five values (true); otherwise the arguments stay
    // (false). Either way the load is no longer pending.
    bool getLoadPrintSocketParam(int& word, int& layerX, int& layerY, int& offsetX, int& offsetY);
    // The message window moved to socket id: the parameter set's layers
    // made for it (hidden, the window where it is) and shown from level 0
    // through the scheduler, the text kept with flags bit 0x1. Nothing
    // when id is the socket in use.
    void renderSocket(int id, PelorinMessageParam& param, pf::ULONG flags);
    // Draw-character slot ids: 0 to kDrawCharacterSlots - 1.
    static bool isValidDidId(int id) { return id >= 0 && id < kDrawCharacterSlots; }

    // ---- Scene changes and the scene fade-out (save/AdvSystemSaveSceneChange.cpp) ----

    // Everything the record names settled while the screen is covered by
    // the colour on the layer (negative: the fade layer): sounds faded over
    // soundTime + time and stopped, effects ended, characters gone, layer
    // groups released, the colour made the base picture, the system
    // object's entry called, and the layer faded away again.
    void sceneFadeOut(pf::ULONG time, const UxSettleEffectsFlag& settle, pf::ULONG soundTime, pf::ULONG colour,
                      int layer, pf::ULONG callerFlags);
    // The record made from a flag word (UxSettleEffectsFlag::fromFlagWord).
    void sceneFadeOut(pf::ULONG time, pf::ULONG flags, pf::ULONG soundTime, pf::ULONG colour, int layer);
    // The flag-word form on the mask layer.
    void fadeOutEvent(pf::ULONG time, pf::ULONG flags, pf::ULONG soundTime, pf::ULONG colour) {
        sceneFadeOut(time, flags, soundTime, colour, layerManager().maskLayer());
    }
    // Flags of changeScene: music, environment sound, loop effect faded
    // (or stopped with no time); all characters leave; the message window
    // cleared. playFlags: the sound started is music, an environment sound
    // or a loop effect.
    static constexpr pf::ULONG kChangeMusic = 0x1;
    static constexpr pf::ULONG kChangeEnv = 0x2;
    static constexpr pf::ULONG kChangeLoop = 0x4;
    static constexpr pf::ULONG kChangeCharacters = 0x2000;
    static constexpr pf::ULONG kChangeMessage = 0x4000;
    void changeScene(pf::ULONG flags, pf::ULONG time, pf::ULONG playFlags, int sound, pf::ULONG soundArg) {
        enterChangeScene(flags, time, playFlags, sound, soundArg);
        leaveChangeScene();
    }

protected:
    // The parts held by pointer; the parts reach each other through these
    // and through the state and host parts themselves.
    AdvSystemSound& soundPart() { return *sound_; }
    AdvSystemSave& savePart() { return *save_; }
    AdvSystemStage& stagePart() { return *stage_; }
    AdvSystemStaging& stagingPart() { return *staging_; }

    // The fades (or stops) and the message clear started, the next sound
    // played; the faded sounds are left for leaveChangeScene.
    void enterChangeScene(pf::ULONG flags, pf::ULONG time, pf::ULONG playFlags, int sound, pf::ULONG soundArg);
    // The message clear ended; the fades of enterChangeScene waited for,
    // then those sounds stopped.
    void leaveChangeScene();

    // The members as the table orders them; stores the host and the size.
    UxAdvSystem(FCScenario& scenario, int width, int height);

    // The installation's registration: kRegister... results, checked in the
    // order address, registered, client id, connection permitted.
    int registerClient(const char* address);
    // Nothing is sent unless connecting and the statistics server are
    // permitted (flags 16 and 17), there is a client id and the slot's
    // address is set. True when the server's reply holds "key0".
    bool getSelectStatistics(int question, pf::ULONG items[kStatisticsItems][2]);
    // Answer -1 reports 0, 0 reports 99, other negative answers nothing;
    // +100 while the question's register (register 15's value + question)
    // is 0. True when the server replies "key0" 0.
    bool setSelectStatistics(int question, int answer);
    void setInfoMessageFromServer(const char* /*message*/) {}

    // A font file becomes the user-defined character font (an earlier one
    // undone first; a missing file changes nothing); null puts the previous
    // font back when this object installed one.
    void prepareGaiji(const char* fontFile);

    void disableInitProcess() { processState_ = kProcessInit; }
    void enableEndProcess() { processState_ = kProcessEnd; }
    void enableExceptionProcess() { processState_ = kProcessException; }
    bool isEnableEndProcess() const { return processState_ == kProcessEnd; }
    bool isEnableExceptionProcess() const { return processState_ == kProcessException; }
    // Clears the scaled-draw state.
    void initScrDraw();
    // The main viewport's wrapper deleted, at the end of a run.
    void releaseMainView();
    void enterSkip();
    bool isAllSkip() const { return state_.isAllSkip(); }
    // Ends skipping: the whole main viewport redrawn under its lock.
    void leaveSkip();

private:
    // Sound registers: a negative right takes the left, both clamped to
    // 0..256; each side scaled by the register's half / 256.
    void set_volume(int reg, int left, int right);
    void correctVolume(int reg, int& left, int& right) const;
    int leftVolume(int reg) const { return (sreg(reg) >> 16) & 0xFFFF; }
    static int effectVolumeRegister(int kind) {
        return kind == kSystemEffectKind ? kRegSystemEffectVolume : kRegEffectVolume;
    }
    void setSoundModeBit(int bit, bool on);
    bool soundModeBit(int bit) const { return ((static_cast<unsigned>(sreg(kRegSoundMode)) >> bit) & 1U) != 0; }
    void init_sound() {}
    // The message engine's debug text: empty, as the debug members above.
    void debugMessageEngine(FCString& /*text*/) {}

protected:
    // A corrected volume onto a channel: faded over time (0 while
    // skipping), waited for unless noWait, or set at once.
    void volume(int channel, int left, int right, int time, bool noWait);

private:
    // restoreScene's parts: the picture block redrawn, the sound block
    // replayed at the fade (entries 8, 7, 5, 3, 2, 1, 0, unrecorded).
    void restoreCg(int cgReg);
    void restoreSound(int soundReg, pf::ULONG fade);
    // The picture block at cgReg and the characters' block at charReg;
    // a negative register skips its part.
    void saveGraphicInfo(int cgReg, int charReg);

    // The main viewport's layer viewport; null without a main viewport.
    FCLayerViewport* mainViewport() const;

    // The message window's text faded out in the fade slot and brought
    // back cleared: the print manager's; nothing without one.
    void enterClear(pf::ULONG time, bool withName, int fadeSlot, bool group) {
        if (printManager_) printManager_->enterClear(time, withName, fadeSlot, group);
    }
    void leaveClear(int fadeSlot, bool group) {
        if (printManager_) printManager_->leaveClear(fadeSlot, group);
    }

protected:
    // The slot's file (FileReplacement, owner-only), then its database entry
    // (not for system saves); false before any change for a refused slot.
    bool saveEngine(int kind, int slot, const char* memo);
    // The slot's file read as loadEngine (FCFile&) reads it.
    bool loadEngine(int kind, int slot);
    bool checkSaveData(pf::DWORD type, const pf::DWORD (&digest)[4]) const;
    int getSaveDataVersion() const { return (reg(kRegSaveVersion) >> 8) & 0xFF; }
    void loadRequest();

    // An environment sound on the channel: the sound number's file, or a
    // file; flags 0x4 opens a timed channel lasting fade ms.
    void playEnvEngine(int channel, int soundNumber, int fade, pf::DWORD flags, int left, int right);
    void playEnvEngine(int channel, const char* file, int fade, pf::DWORD flags, int left, int right);
    // Faded out over fade ms and waited for, then stopped and closed.
    void stopEnvEngine(int channel, int fade);

private:
    // The effects' link asks the picture names; the parts reach each
    // other through the system.
    friend class AdvSystemLink;
    friend class AdvSystemState;
    friend class AdvSystemHost;
    friend class AdvSystemSound;
    friend class AdvSystemSave;
    friend class AdvSystemStage;
    friend class AdvSystemStaging;
    // The jump history off and empty.
    void initJumpHistory();

    UxAsyncSubsystem scheduler_;
    std::unique_ptr<AdvServices::CharacterManager> characterManager_;
    FCScenario& scenario_;
    int width_;
    int height_;
    FCRect validRect_;
    std::unique_ptr<scobjLayerViewport> view_;
    std::unique_ptr<AdvServices::PrintManager> printManager_;
    // What the parts share, and the parts.
    AdvSystemContext context_{*this, scenario_, scheduler_};
    AdvSystemState state_{context_};
    mutable int processState_ = kProcessEnd;
    UxMaskBlur maskBlur_;

    // Save data: the slots, the protection, the permissions and continue
    // start.
    static constexpr pf::DWORD kSaveFlagNoSave = 0x1;
    static constexpr pf::DWORD kSaveFlagNoLoad = 0x2;
    static constexpr pf::DWORD kSaveFlagContinueStart = 0x80;
    // The save thumbnails.
    AdvSystemHost host_{context_};

    // Movies: the host's stop request; the full-screen movie's request and
    // wait; the in-layer slots' start times (0 idle) and sound effects.
    void stopVideo();
    // The exception entry's bound on each wait for a download thread.
    static constexpr int kExceptionDownloadWaitMs = 3000;

    // The sound part, the save part and the two stage parts (their headers
    // include this one).
    std::unique_ptr<AdvSystemSound> sound_;
    std::unique_ptr<AdvSystemSave> save_;
    std::unique_ptr<AdvSystemStage> stage_;
    std::unique_ptr<AdvSystemStaging> staging_;
};
