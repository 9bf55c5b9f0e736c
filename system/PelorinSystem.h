// PelorinSystem: the system object of the script interpreter, the one class
// derived from UxAdvSystem. So far it brings its creation for a run
// (PelorinSystemLife.cpp), the title procedure of the save slots, which a
// system object installs in its PelorinSaveDataControl, the voice notice to
// the main viewport, the scenario loader (KBQ files read into the record
// array, with the keys of their cipher, the load errors and the entry
// names) and the executor (PelorinSystemExec.cpp, its state in the part
// PelorinExecState): blocks, jumps, calls, returns, autosaves and the
// restores after a load, every other command through the command table,
// whose handlers commands/ defines and installs by theme (the ids still to
// come keep the default one); the run's start, end and exception entry
// (PelorinSystemRun.cpp, PelorinSystemException.cpp); the script's values,
// register assignments, conditions, expressions and @functions that the
// executor and the handlers read their parameters with; the save and load
// screens (PelorinSystemSaveScreen.cpp) and the scenario change
// (PelorinSystemChangeScenario.cpp).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "adv/UxAdvSystem.h"
#include "adv/state/PelorinCnvMap.h"
#include "foundation/FCIdString.h"
#include "foundation/FCString.h"
#include "foundation/FCThread.h"
#include "foundation/UxTime.h"
#include "host/HostRequests.h"
#include "host/UxDemoTimer.h"
#include "message/PelorinLogViewParam.h"
#include "platform/system/ProcessMemory.h"
#include "platform/controls/Dialog.h"
#include "system/CMD_DATA.h"
#include "system/ConfigPageItems.h"
#include "system/ConsoleQueue.h"
#include "system/CopyParam.h"
#include "system/KbqBuffer.h"
#include "system/LocalFontParam.h"
#include "system/LocalPosCorrector.h"
#include "system/PelorinActionParams.h"
#include "system/PelorinActionState.h"
#include "system/PelorinConsoleState.h"
#include "system/PelorinCryptKeys.h"
#include "system/PelorinDatabases.h"
#include "system/PelorinDebugState.h"
#include "system/PelorinDialogParam.h"
#include "system/PelorinEditorState.h"
#include "system/PelorinExecState.h"
#include "system/PelorinKeyState.h"
#include "system/PelorinLayerState.h"
#include "system/PelorinLoadMasks.h"
#include "system/PelorinMessageState.h"
#include "system/PelorinOptionsState.h"
#include "system/PelorinPanelSet.h"
#include "system/PelorinParam.h"
#include "system/PelorinQuestionState.h"
#include "system/PelorinScenarioState.h"
#include "system/PelorinScreenState.h"
#include "system/PelorinServicesState.h"
#include "system/PelorinShortcutParam.h"
#include "system/PelorinSnapshotSettings.h"
#include "system/PelorinSnapshotState.h"
#include "system/PelorinSocialAccountState.h"
#include "system/PelorinSystemContext.h"
#include "system/PelorinValueState.h"
#include "system/PelorinVoiceDirection.h"
#include "system/SystemServices.h"

class CgModeInfo;
class CgModeItem;
class CommandFields;
class EdTarget;
class FCLSIPanel2;
class PinPoint;
class UxEdPosChara;
class FCLayerViewport;
class FCDialog;
class FCHitretDataContainer;
class FCIniFile;
class FCTreeViewControl;
class LayoutItemManager;
class FCPrintArea;
namespace platform {
class ConsoleChannel;
}
class FCScenario;
class FCVSurface24;
class FCString;
class FCVSurface;
class FCVSurface24;
class LocalHolder;
class PelorinPrintManager;
class PelorinPrintParam;
class PrintLinkBlock;
class PelorinDialogParam;
class PelorinExtensionParam;
class PelorinMessageParam;
class PelorinSaveDataControl;
class PelorinSelectView;
class SelectItemManager;
class BlockAreaTable;
class CgModeManager;
class SocialErrorItem;
class scobjPrintArea;
class UxLayerSurface;
class UxAsyncEffectGroup;
class UxSystemSE;
class UxZpw;
class MessageContainer;
class FCLSIVScrollBar;

class PelorinSystem : public UxAdvSystem {
public:
    // The voice-notify word's marks: a voice that carries the auto mode,
    // a voice for which environment voices duck.
    static constexpr std::int32_t kNotifyAutoMessage = 0x900000;
    static constexpr std::int32_t kNotifyEnvVoice = 0xA00000;

    // The load errors of liteErrorMessage.
    static constexpr int kErrorNone = 0;
    static constexpr int kErrorNoFile = 1;
    static constexpr int kErrorNoMemory = 2;
    static constexpr int kErrorNotKbq = 3;
    static constexpr int kErrorTooNew = 4;
    // The user-defined entries: 0 quit, 1 the title, 2 an aborted demo.
    static constexpr int kEntryNames = PelorinScenarioState::kEntryNames;
    static constexpr int kTitleEntry = 1;
    // Text register of the loaded scenario's path.
    static constexpr int kTregScenarioPath = 2;
    // liteDebugMode bits under which the host window hears of each load.
    static constexpr std::uint32_t kDebugTraceBits = 0x00010001;

    // What the engine module's start hands create.
    struct PelorinSystemCreateParmas {
        // The scenario's system-object slot that receives the object.
        int index = 0;
        // The game's [setting] SYSVER.
        pf::DWORD systemVersion = 0;
        int width = 0;
        int height = 0;
        // "res\" + [setting] EUDC, or none.
        const char* eudcPath = nullptr;
        // [setting] BACKLOG: its second field, and its first.
        FCString backlogText;
        int backlogId = -1;
    };
    // System register 30's mark of the converted sound registers, and the
    // bits register 42 carries after creation.
    static constexpr int kSoundRegsConverted = 0x2;
    static constexpr int kDisplayRuleBit = 0x10;

    // Makes the system object of a run: the code page settled, the object
    // in the scenario's system-object slot, the sound registers of an old
    // system data converted once, the display register's defaults, the
    // backlog setting. NotEnoughMemoryException when it cannot be had.
    static void create(FCScenario& scenario, PelorinSystemCreateParmas& params);
    // The system sound of quitting the game, which the end of a run plays.
    static constexpr int kQuitSound = 14;
    // The end of a run: the system object in that slot of the scenario
    // plays the quit sound out, ends its scenario (exitScenario), lets the
    // external-character font and the system libraries go, leaves the slot
    // (and stops being the current system) and is deleted; nothing when
    // the slot holds none.
    static void destroy(FCScenario& scenario, int index);
    // 936 and 1252 as they are, any other code page 932.
    static pf::UINT normalizeCodePage(pf::UINT codePage);

    // systemVersion: the game's [setting] SYSVER. Sets the interpreter's
    // initial state (liteInit); the current folder is the game's. Made by
    // create (and by tests).
    PelorinSystem(FCScenario& scenario, int width, int height, pf::DWORD systemVersion = 0);
    ~PelorinSystem() override;

    const FCIdString& getBacklogSetting() const { return screens_.backlogSetting; }
    int getSceneThumbnailWidth() const { return snapshots_.sceneThumbnailWidth; }
    void setSceneThumbnailWidth(int width) { snapshots_.sceneThumbnailWidth = width; }
    // The editor mode the engine manager runs in (0 none).
    int getEditMode() const { return editor_.editMode; }
    void setEditMode(int mode) { editor_.editMode = mode; }
    // A debug run (the game's [release] debug): a script's mistakes that the
    // run passes over are said once on stderr.
    bool isDebugRun() const { return exec_.debugRun; }
    void setDebugRun(bool debug) { exec_.debugRun = debug; }
    // The engine manager's screen rectangle, when it holds one.
    const FCRect& getScreenRect() const { return screenRect_; }
    void setScreenRect(const FCRect& rect) { screenRect_ = rect; }
    // ---- Snapshot settings (PelorinSystemSnapshot.cpp) ----

    // The settings' start values: unprepared, folder kind 0, no cover, no
    // shutter sound, no write check yet; the texts and the size are kept.
    void ssInit();
    // Replaces every setting from a parameter text: the short form
    // "width,height,0xRRGGBB,aspect,bound,format,folder,pattern" or, with
    // -2 first, the extended form "-2,kind,width,height,0xRRGGBB,aspect,
    // bound,format,sub-folder,folder,pattern,cover layer,cover x,cover
    // y,cover width,cover height,cover time,shutter". A "*" in the pattern
    // stands for the date and time tokens; an empty pattern is the tokens
    // with ".png" (format 1) or ".gyu". A folder kind above 0 keeps the
    // text as the user setting "snapshot". Always prepares.
    void ssPrepare(const FCString& setting);
    // The destination folder of a kind (see PelorinSnapshotSettings) into
    // folder, the given folder being folder's text on entry. False, folder
    // emptied, when the sub-folder name of kinds 1 to 3 is not a plain
    // relative name inside its folder (absolute, or with "..") or the
    // special folder cannot be located.
    bool ssGetDestFolder(FCString& folder, int kind, const char* name);
    // 0 when shots can be written to the destination folder, else a reason
    // (PelorinSnapshotSettings' kWrite codes). The probe is a new file of a
    // unique name made exclusively and deleted; nothing else is opened.
    int ssCheckWrite();
    void ssInitCheckWrite() { snapshots_.settings.writeCheck = PelorinSnapshotSettings::kWriteUnchecked; }
    // The full path of the next shot at that local time: the destination
    // folder and the pattern, its date and time tokens replaced (when the
    // settings say so); a name that exists gets a counter before its
    // extension, so that a shot never replaces another. False when no free
    // name can be had.
    bool ssMakeShotPath(FCString& out, const pf::SYSTEMTIME& now);
    bool ssIsPrepare() const { return (snapshots_.settings.flags & PelorinSnapshotSettings::kPrepared) != 0; }
    bool ssIsKeepAspectRatio() const {
        return (snapshots_.settings.flags & PelorinSnapshotSettings::kKeepAspectRatio) != 0;
    }
    bool ssIsReplaceFilename() const {
        return (snapshots_.settings.flags & PelorinSnapshotSettings::kReplaceTokens) != 0;
    }
    int ssFormat() const { return snapshots_.settings.format; }
    int ssBound() const { return snapshots_.settings.bound; }
    const PelorinSnapshotSettings& ssSettings() const { return snapshots_.settings; }
    // The snapshot settings dialog of action 158 (template 219; actions/
    // SnapshotAction.cpp): its record is the FCDialog's parameter.
    static pf::INT_PTR Action158_SettingsProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam,
                                              pf::LPARAM lParam);
    // The destination the dialog's choice makes, shown in item 1095 with a
    // note on it; false when the player's own folder is chosen but empty.
    static bool Action158_SetDestFolder(FCDialog& dialog, const FCString& subFolder, PelorinSystem* system);
    // The game's own cursor, when the game has one: its file becomes the
    // system's cursor, goes into text register kTregCursor and, with the
    // local cursor on, is shown.
    static constexpr char kDefaultCursorFile[] = "res\\g\\gn\\default.cur";
    void useDefaultCursor();

    // The title of a save slot: -1 for a slot that is not valid; otherwise
    // appends the slot number in three digits and a blank, then for an
    // empty slot "--/--/-- --:--:--" (0), for a used one its save time as
    // yy/mm/dd hh:mm:ss, seven blanks and the memo (1).
    static int createSaveTitleCallback(PelorinSaveDataControl* control, FCString& out, int kind, int slot);

    // The main viewport's voice-notify word: the channel with
    // kNotifyAutoMessage for reason bit 0 and kNotifyEnvVoice for reasons
    // 1 to 7 (PelorinSystemVoice.cpp).
    void startVoiceNotify(int channel, int reasons) override;

    // The system object's init entry does nothing.
    void initEntry(int /*value*/) override {}
    // The system object's exit entry does nothing.
    void exitEntry(int /*a*/, int /*b*/) override {}
    // The save and load screens (PelorinSystemSaveScreen.cpp).
    int save(int x, int y, int option) override;
    int load(int x, int y, int option) override;
    // True while a load replay runs.
    bool isValidLoadIndex() const override { return exec_.loadIndex >= 0; }
    // The print flags of the request (messagePrintFlags), the window
    // placed and the name area swapped, then messageEngine
    // (PelorinSystemMessage.cpp).
    void printEngine(PE_PARAMS& params) override;

    // ---- Script values and queries (PelorinSystemValue.cpp, PelorinSystemQuery.cpp) ----

    // Number references of the older int slots: from 100,000,000 a
    // register (through the holder when given), from 200,000,000 a system
    // register (1,000,000 on local), 300,000,000 to 300,000,004 the high
    // half of system register 31, 32, 33, 35 or 36; anything else as it is.
    static constexpr int kValueRegBase = 100000000;
    static constexpr int kValueSregBase = 200000000;
    static constexpr int kValueVolumeBase = 300000000;

    // One value text at the text's cursor: R n register, S n system
    // register, L n local system register, F n local flag, C n system
    // flag, BR n.k bit k of register n, MG/MM/MS/MV x the seen mark of CG,
    // sound, scene or message x (x a value text of its own unless a digit
    // follows the letters), Q n a system query, else a literal. Letters in
    // either case; what cannot be read gives 0; the cursor is back where
    // it was on return.
    int liteStr2Value(FCString& text, LocalHolder& holder);
    int cmdValue2Value(int value, LocalHolder* holder);
    // System query n; 0 for any n outside 0 to 29.
    int liteQuery(int n);
    // Query 4: 0 for an empty valid rectangle or one of the full view,
    // else a code of the rectangle's width-to-height ratio.
    int getScreenShapeCode() const;
    // The code of the running Windows version (query 3): 1 to 3 and 99 the
    // 9x family, 100 to 107 and 199 NT, -1 any other platform.
    static int getOsVersionCode(pf::DWORD platformId, pf::DWORD major, pf::DWORD minor);
    // The macro name character (-1 none), whose "expression" user setting
    // query 5 tests.
    void setMacroNCid(int id) { values_.macroNCid = id; }
    int getMacroNCid() const { return values_.macroNCid; }

    // Splits the text (from its start; the text and its cursor stay) into
    // at most count fields. Any character of the separator set ends a
    // field, empty fields are kept ('a,,b' is 'a', '', 'b'; 'a,' is 'a',
    // ''), the characters of the skip set are stepped over before each
    // field, and with restInLast the last field takes the rest of the
    // text, separators included. A double-byte character of the game's
    // code page is never split. Returns the fields filled; the fields
    // after them keep what they held.
    static int splitParam(const FCString& text, FCString* fields, int count, const char* separators,
                          bool restInLast, const char* skip = nullptr);

    // ---- Assignments (PelorinSystemAssign.cpp) ----

    // The items of an assignment list that are carried out; the rest are
    // ignored.
    static constexpr int kAssignItems = 32;
    // What letRegByString stored, which tells its caller what to flush:
    // nothing, a register, a register bit, a system register, a local
    // system register, a local flag.
    static constexpr int kLetNone = 0;
    static constexpr int kLetReg = 16;
    static constexpr int kLetRegBit = 17;
    static constexpr int kLetSreg = 32;
    static constexpr int kLetLocalSreg = 34;
    static constexpr int kLetLocalFlag = 35;

    // Carries out "target=expression" items separated by ";", one after
    // another: T n takes a quoted text or a copy of text register T m;
    // every other target the expression's value through liteSetRegSub. An
    // item that cannot be stored writes its debug line and stores nothing.
    void liteSetReg(const char* list, LocalHolder& holder);
    // Stores the value into the target at the text's cursor, in the value
    // text's letters (R, S, L, F, C, BR n.k, MG/MM/MS/MV x; either case).
    // False when the target is none of them.
    bool liteSetRegSub(FCString& target, int value, LocalHolder& holder);
    // The smaller writer of the actions and the position editor (R, BR,
    // S, L and F targets); the kLet code of what it stored.
    int letRegByString(FCString& target, int value, LocalHolder* holder);
    // Register n through the holder when there is one, else directly.
    void setRegEx(int n, int value, LocalHolder* holder);
    int getRegEx(int n, LocalHolder* holder);

    // ---- Conditions (PelorinSystemCondition.cpp) ----

    // The alternatives of a condition that are tested; the rest are
    // ignored.
    static constexpr int kConditionAlternatives = 24;
    // True for an empty condition and "*", else the engine's answer.
    bool liteCheckCondition(const FCString& condition, LocalHolder& holder);
    // Whether any ";" alternative holds; false for an empty text. The
    // operators are the full-width ones under code page 932, the ASCII ones
    // under the others.
    bool liteCheckConditionEngine(const char* condition, LocalHolder& holder);
    bool liteCheckConditionEngine(const FCString& condition, LocalHolder& holder) {
        return liteCheckConditionEngine(condition.getText(), holder);
    }
    // Whether every "&" clause of the alternative holds.
    bool liteCheckConditionSub(const FCString& alternative, LocalHolder& holder);
    // The condition of a record: up to five clauses, clause k of kind
    // i(1 + 3k) (negative: none; 0 a register, 1 a system register, 2 a
    // text register), register i(2 + 3k), operator i(3 + 3k) and value
    // s(k); true when none fails.
    bool liteCheckCondition(const CMD_DATA& record, LocalHolder& holder);

    // ---- Expressions and @functions (PelorinSystemExpression.cpp, PelorinSystemFunction.cpp) ----

    // A value text, an "@" function call, or an integer expression of "+",
    // "-", "*", "/" and parentheses in 32-bit arithmetic that wraps; a
    // division by zero gives 0 and writes its debug line. The cursor is at
    // the start of the text on return.
    int calcExpression(FCString& text, LocalHolder& holder);
    // The @function call at the cursor; 0 when the cursor is not on "@"
    // or the name is not known.
    int calcFunction(FCString& text, LocalHolder& holder);
    // The "chec" test of the numbers with its flags: source in bits 0 to
    // 3, comparison in bits 4 to 7, operand in bits 8 to 15, bit 16 any
    // (else all).
    bool calcFunctionSub(std::uint32_t flags, const std::set<int>& items, LocalHolder& holder);
    // Inserts the numbers of the text's items (a number, or two joined by
    // "-" in either order) into the set; mode 1 maps each through
    // cmdLid2lid and keeps the main viewport's slots. Each range is cut to
    // low..high before it is expanded. The number of new elements.
    int action_strAreaSplitter(int mode, std::set<int>& items, const char* text, const char* separators, int low,
                               int high);
    // The highest script layer id that mode 1 expands: the ids above it
    // map past the main viewport's 224 slots.
    static constexpr int kAreaLayerIdLimit = 4095;
    // The splitter in mode 1 over every script layer id: the main
    // viewport's slots of the text's ids and ranges.
    int action_str2vlids(std::set<int>& ids, const char* text, const char* separators) {
        return action_strAreaSplitter(1, ids, text, separators, 0, kAreaLayerIdLimit);
    }

protected:
    // Reads the local time into the query clock (queries 10 to 18); a test
    // system stands in a fixed moment.
    virtual void readQueryClock(UxTime& clock);

private:
    // The four bytes of the game folder's "res\dob"; 0 without them.
    int readDobValue() const;
    // The "isPl" sound test of a call with count arguments.
    bool calcSoundTest(int count, int kind, int second);
    // The "isCh" test of the kind, before its flags' negation; the number
    // and end of kinds 2, 9, 10 and 11, the call's arguments for kind 5.
    bool calcGeneralTest(int kind, int flags, int number, int end, const FCString* args, int count,
                         LocalHolder& holder);
    // One "&" clause of a condition.
    bool liteCheckClause(FCString& clause, LocalHolder& holder);
    // The register n and bit k of a "BR" n.k reference whose n starts at
    // p, a place in the text (whose cursor it moves).
    static void readBitReference(FCString& text, const char* p, int& n, int& k);

public:
    // ---- The executor (PelorinSystemExec.cpp) ----

    using BL_DATA_ = PelorinExecState::BL_DATA_;
    using PC_Vantrel = PelorinExecState::PC_Vantrel;
    // A command handler: the record, the pass's register cache, the
    // position corrector and the run's 8 select-item managers.
    using CommandHandler = PelorinExecState::CommandHandler;
    static constexpr int kCommandSlots = PelorinExecState::kCommandSlots;
    // The command ids the executor carries out itself.
    static constexpr int kCmdBlock = 5;
    static constexpr int kCmdVantrel = 11;
    static constexpr int kCmdAutosave = 12;
    static constexpr int kCmdWait = 13;
    static constexpr int kCmdChangeScenario = 17;
    static constexpr int kCmdJump = 20;
    static constexpr int kCmdQuestion = 21;
    static constexpr int kCmdCall = 22;
    static constexpr int kCmdReturn = 23;
    static constexpr int kCmdTerminate = 24;
    static constexpr int kCmdMessage = 28;
    static constexpr int kCmdFunc = 47;
    static constexpr int kCmdExitScenario = 140;
    static constexpr int kCmdAction = 191;
    // Registers the executor owns: the block id, the block a restore has
    // just entered, the window state of the block, the record index outside
    // calls, the block's load-skip ban; text registers: the block title,
    // the position corrections, the entry names.
    static constexpr int kRegBlockId = 2;
    static constexpr int kRegRestoredBlock = 3;
    static constexpr int kRegBlockState = 4;
    static constexpr int kRegRecordIndex = 5;
    static constexpr int kRegLoadSkipBan = 6;
    static constexpr int kTregBlockTitle = 1;
    static constexpr int kTregPosCorrections = 7;
    // Register 4's bits a block entry sets: the message window open, the
    // control panel shown, the view-clip state; a restore opens and shows
    // them again.
    static constexpr int kBlockStateMessage = 0x1;
    static constexpr int kBlockStatePanel = 0x2;
    static constexpr int kBlockStateViewClip = 0x80;
    // The print socket and its work text as a block entry keeps them.
    static constexpr int kRegBlockSocket = 78;
    static constexpr int kTregBlockSocket = 6;
    static constexpr int kTregEntryNames = 207;
    static constexpr int kTregDefaultMemo = 206;
    // The autosave's thumbnail layer.
    static constexpr int kAutosaveLayer = 186;

    // Runs "kbq\" + name + ".kbq" of the game folder as a plain sequence
    // of commands beside the loaded scenario, which stays; 0, or what a
    // command stored as the result.
    int execKbq(const char* name);
    // Loads the path and runs it from the start block (above 0), or as a
    // load replay up to the load index (above 0, start block 0). 0 when
    // the load failed or the run ended; -1 after a failed restore; else
    // what a command stored as the result.
    int liteExec(const char* path, int startBlock, pf::DWORD flags, int loadIndex);
    // The record index of a block or function id; 0 for block 0 without
    // one, else -1 when there is none.
    int blockId2Index(int id) const;
    // The save point of the block being entered (or left).
    void blockEntry(LocalHolder& holder, bool leaving);
    // Whether a RETURN record returns.
    bool cmdReturn(CMD_DATA& record, LocalHolder& holder);

    void initActionBranch() { exec_.initActionBranch(); }
    void requestCallActionBranch(int block) { exec_.requestCallActionBranch(block); }
    void requestJumpActionBranch(int block) { exec_.requestJumpActionBranch(block); }
    bool isRequestActionBranch() const { return exec_.isRequestActionBranch(); }
    bool isJumpActionBranch() const { return exec_.isJumpActionBranch(); }
    int getBlockActionBranch() const { return exec_.actionBranchBlock; }
    int getLoadIndex() const { return exec_.loadIndex; }
    // A load replay covers the view.
    bool isLoadCovered() const { return exec_.loadCovered; }
    // A restore may replay up to the saved record: the block allows it
    // (register 6 is 0) and the player asked for it (local flag 7).
    bool isEnableLoadIndex() const { return reg(kRegLoadSkipBan) == 0 && checkLocalFlag(7); }
    // The entries on the call stack of the run in progress (0 without one).
    int getCallDepth() const { return exec_.current != nullptr ? exec_.current->stack.getCount() : 0; }

    // ---- The handler frame (PelorinSystemFrame.cpp) ----

    // The special values of command parameters: -1 none or the default;
    // -12345 not given, the current value stays; "NULL" no file or name; a
    // time with bit 29 set not given.
    static constexpr int kParamNone = -1;
    static constexpr int kParamNotGiven = AdvServices::kNoValue;
    static constexpr char kParamNullName[] = "NULL";
    static constexpr pf::DWORD kTimeNotGiven = 0x20000000;
    // Whether the record was written in the variant or a later one: its
    // code word against the variant's threshold (variant x 0x10000000).
    static bool isVariantFrom(const CMD_DATA& record, int variant);
    // The text is "NULL".
    static bool isNullName(const FCString& text);
    // A time with bit 29 set reads 0, any other as it is. -1 has the bit:
    // a command that gives -1 a meaning of its own tests for it first.
    static pf::DWORD givenTime(pf::DWORD time);
    // The instant rule: a load replay runs, a skip mode is on, or the skip
    // block is being skipped. Durations, fade times and delays then go to
    // 0 and waits end at once.
    bool isInstant() const;
    // b while the instant rule holds, else a.
    int correctSkipInt(int a, int b) const override;
    pf::ULONG correctSkipDword(pf::ULONG a, pf::ULONG b) const override;
    // A time a command hands to an effect or a wait: givenTime, then 0
    // under the instant rule.
    pf::DWORD effectTime(pf::DWORD time) const;
    // While commands are traced (liteDebugMode bit 0 or 16): "[" + the
    // record index in four digits + "] " + text + the detail (or the
    // number) + "\n" to the debugger output.
    void directCommandInfo(int index, const char* text, const char* detail) const;
    void directCommandInfoN(int index, const char* text, int number) const;

    // ---- The command table ----

    // Every slot the default handler, then the command handlers' rows
    // (SystemServices' filler, which commands/ installs). The executors
    // build the table on their first run; it is not built again.
    void createMethodTable();
    // The table is built: slot 0 is filled.
    bool isValidMethodTable() const { return exec_.methodTable[0] != nullptr; }
    // 0 to 286; the id is compared unsigned, so a negative one is invalid.
    bool isValidCmdId(int id) const { return static_cast<unsigned>(id) < static_cast<unsigned>(kCommandSlots); }
    // The handler in the id's slot (the id read unsigned): null above 286
    // and before the table is built.
    CommandHandler methodTable(int id) const;
    // Puts a handler in the slot of a valid id.
    void setCommandHandler(int id, CommandHandler handler);
    // DIRECT: s0 to the debugger output while the engine manager's option
    // flags allow it (FCUlvexHostBlock::kOptionDirectOutput); else nothing.
    void cmdDirect(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                   SelectItemManager* const managers);
    void cmdDummy(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                  SelectItemManager* const managers);

    // ---- Script layer ids (PelorinSystemLid.cpp) ----

    // The main viewport's layer slot of a script layer id: a negative id
    // as it is; the compact ids, the slots themselves, the band ids and the
    // extended ids by the id table; 1000 + n the layer of character n;
    // 2000 + n the layer draw-character slot n shows (its first layer
    // while it shows none). -1 for an undefined draw-character slot, and,
    // with a debug text in the lite debug mode, for a character that does
    // not exist and for the unassigned ids 2008 to 3999. The result is not
    // checked against the viewport's slots.
    int cmdLid2lid(int lid);
    // Bit 0 or bit 16 of the debug mode.
    bool isLiteDebugMode() const { return (debug_.liteDebugMode & kDebugTraceBits) != 0; }
    // A debug text: to the debugger output with toDebugger while debug bit
    // 0 is set, to the debug layer's print area with toScreen while bit 16
    // is set (liteDebugMessageEx).
    void liteDebugMessage(const char* text, bool toDebugger, bool toScreen);

    // ---- The scenario loader (PelorinSystemLoad.cpp) ----

    // The file at the path read whole into an engine heap block, its body
    // deciphered for version 3 (flags bit 0 or a name beginning with "$":
    // the engine's key). Empty when the file does not exist, and when the
    // block cannot be had (after load error 2, "loadKbq").
    KbqBuffer loadKbq(const char* path, pf::DWORD flags);
    // loadKbq of the game folder + "kbq\" + name + ".kbq".
    KbqBuffer loadKbqName(const char* name, pf::DWORD flags);
    // Replaces the loaded scenario with the file at the path (under the
    // game folder) and its includes ("kbq\" + name + ".kbq", also under the
    // game folder), their records after its own. False, after a load error
    // box and with no scenario loaded, when the file is missing, is not a
    // KBQ file, is too new, or is cut short or damaged.
    bool liteLoad(const char* path, pf::DWORD flags);
    // The initial state: no scenario, the entry names' defaults, the game
    // folder (the current one), the engine's key, and the scenario key and
    // sub id from the key picture and "Vantrel.ini". Run by the
    // constructor.
    void liteInit();
    // Clears the loaded scenario.
    void liteExit();
    // Reads the file at the path (under the game folder) and its includes
    // into a record array of their own, as liteLoad does; withBoxes shows
    // the load error boxes. version takes the main header's once it parsed.
    bool readScenarioRecords(const char* path, pf::DWORD flags, bool withBoxes, std::unique_ptr<CMD_DATA[]>& records,
                             int& count, int& includes, int& version);
    // Whether the path's file name without extension is the title entry's
    // name, letter case aside.
    bool isTitleEntry(const char* path) const;
    // The checksum of the game folder's "Vantrel.ini" (KbqKeys).
    std::uint32_t calcIniValue() const;

    int getRecordCount() const { return scenario_.liteRecordCount; }
    CMD_DATA* getRecords() { return scenario_.liteRecords.get(); }
    const CMD_DATA* getRecords() const { return scenario_.liteRecords.get(); }
    // 3 after every load, 0 before the first.
    int getKbqVersion() const { return scenario_.liteVersion; }
    const FCString& getCurrentScenarioName() const { return scenario_.currentScenarioName; }
    // The game's folder, ending with a backslash.
    const FCString& getGameFolder() const { return scenario_.gameFolder; }
    std::uint32_t getScenarioKey() const { return scenario_.scenarioKey; }
    std::uint32_t getEngineScenarioKey() const { return scenario_.engineScenarioKey; }
    // The key later scenario loads decipher with (action 95).
    void setScenarioKey(std::uint32_t key) { scenario_.scenarioKey = key; }
    std::uint32_t getSubId() const { return scenario_.subId; }
    pf::DWORD getSystemVersion() const { return scenario_.systemVersion; }
    std::uint32_t getLiteDebugMode() const { return debug_.liteDebugMode; }
    void setLiteDebugMode(std::uint32_t mode) { debug_.liteDebugMode = mode; }

    // ---- Script databases (PelorinDatabases) ----

    // The database members, kept by PelorinDatabases in the part values_
    // (its header says what each does).
    using DbFieldValue = PelorinDatabases::FieldValue;
    void createDB(int db, const FCString& source) { values_.databases.createDB(db, source); }
    void createStrDB(int db, const FCString& source) { values_.databases.createStrDB(db, source); }
    bool getDB(INTDB& out, int db, int key) const { return values_.databases.getDB(out, db, key); }
    bool getDB(int& out, int db, int key, int field) const { return values_.databases.getDB(out, db, key, field); }
    bool setDB(int db, int key, std::span<const DbFieldValue> pairs) { return values_.databases.setDB(db, key, pairs); }
    bool setDB(int db, int key, int field, int value) { return values_.databases.setDB(db, key, field, value); }
    bool getStrDB(FCString& out, int db, int key) const { return values_.databases.getStrDB(out, db, key); }
    bool setStrDB(int db, int key, const FCString& record) { return values_.databases.setStrDB(db, key, record); }
    bool anyStrRecord(int db, const std::function<bool(const FCString&)>& test) const {
        return values_.databases.anyStrRecord(db, test);
    }
    void clearDB(int db) { values_.databases.clearDB(db); }
    void clearStrDB(int db) { values_.databases.clearStrDB(db); }
    static void dbRaw2String(const FCString& record, int column, FCString& out) {
        PelorinDatabases::dbRaw2String(record, column, out);
    }

    // ---- Script dialogs (system/PelorinSystemUserDialog.cpp; their loop in
    // screens/PelorinSystemUserDialog.cpp) ----
    // The script's dialog definition with the id; null when none has it.
    PelorinDialogParam* findDialog(int id) const;
    // The definition kept (DEFDIALOG); false, and nothing kept, for an
    // invalid id or one already defined (the first definition stays).
    bool addDialog(const PelorinDialogParam& dialog);
    int getDialogCount() const { return static_cast<int>(services_.dialogs.size()); }
    // Dialog id shown at (x, y) (kParamNotGiven: its own place); its
    // result, with flags bit 0 a positive result as 6 (button 0's value)
    // or 7. An undefined id: a debugger line and -1.
    int dialog(int id, int x, int y, pf::ULONG flags) override;
    // Dialog id at its own place: yes when it answers button 0's value,
    // else no; missing when it is not defined.
    int system_dialog(int id, int yes, int no, int missing);
    int system_dialog(int id, int missing) { return system_dialog(id, kDialogYes, kDialogNo, missing); }
    // r0, r1 or r2 for the value of button 0, 1 or 2 (buttons the dialog
    // has), else missing.
    int system_dialog(int id, int r0, int r1, int r2, int missing);
    // The definition shown with its background at (x, y) (kParamNotGiven
    // keeps a coordinate; the select layer moves with the background): the
    // pressed button's value, -1 cancelled or quit, -2 timed out. flags bit
    // 0: no cancel by Esc or the right button; timeout in ms, -1 none;
    // the fades in that fade slot. -1 when screens/ shows no dialogs.
    int userDialog(const PelorinDialogParam& dialog, int x, int y, int flags, int timeout, int fadeSlot);
    // A dialog given field by field: userDialog2 with flags 0, no timeout,
    // fade slot 1 and no auto-select.
    int userDialog(int count, int openSound, int closeSound, int bgLayer, int bgX, int bgY, const char* bgFile,
                   int selLayer, const char* selFile, int selX, int selY, int selW, int selH, int b0x, int b0y,
                   int b0value, const char* b0file, int b1x, int b1y, int b1value, const char* b1file, int b2x,
                   int b2y, int b2value, const char* b2file);
    int userDialog2(int count, int flags, int timeout, int fadeSlot, int openSound, int closeSound, int bgLayer,
                    int bgX, int bgY, const char* bgFile, int selLayer, const char* selFile, int selX, int selY,
                    int selW, int selH, int b0x, int b0y, int b0value, const char* b0file, int b1x, int b1y,
                    int b1value, const char* b1file, int b2x, int b2y, int b2value, const char* b2file,
                    int autoSelect);
    // The dialog itself (screens/): built, opened, waited for and taken
    // down again on every way out.
    int showDialog(const PelorinDialogParam& dialog, int flags, int timeout, int fadeSlot);
    // The answers of the yes/no forms.
    static constexpr int kDialogYes = 6;
    static constexpr int kDialogNo = 7;
    // userDialog's flag: Esc and the right button do not cancel.
    static constexpr int kDialogNoCancel = 0x1;

private:

public:

    // ---- System options and state accessors (PelorinSystemOptions.cpp) ----

    // systemOptionFlags: movies disabled (bit 0), strict CG mode (1), the
    // CG mode's original start (4); bits are only ever set.
    static constexpr std::uint32_t kOptionStrictCgMode = 0x2;
    static constexpr std::uint32_t kOptionCgModeOrgStart = 0x10;
    void sysDisableMovie() { options_.systemOptionFlags |= kOptionMoviesDisabled; }
    void sysStrictCgMode() { options_.systemOptionFlags |= kOptionStrictCgMode; }
    void sysCgModeOrgStart() { options_.systemOptionFlags |= kOptionCgModeOrgStart; }
    bool isSystemStrictCgMode() const { return (options_.systemOptionFlags & kOptionStrictCgMode) != 0; }
    bool isSystemCgModeOrgStart() const { return (options_.systemOptionFlags & kOptionCgModeOrgStart) != 0; }
    // The local flags the adventure system leaves to the system object.
    void enableTitleLogoAnimation() { setLocalFlag(1, true, true); }
    void disableTitleLogoAnimation() { setLocalFlag(1, false, true); }
    void enableQuickLog() { setLocalFlag(2, true, true); }
    void disableQuickLog() { setLocalFlag(2, false, true); }
    void enableThroughVoice() { setLocalFlag(6, true, true); }
    void disableThroughVoice() { setLocalFlag(6, false, true); }
    // The simple in-window log's state that action 339 saved: 1 when local
    // flag 2 was clear, 0 when it was set, kNoSavedQuickLog when nothing is
    // saved (also after liteInit).
    static constexpr int kNoSavedQuickLog = PelorinOptionsState::kNoSavedQuickLog;
    int savedQuickLog() const { return options_.savedQuickLog; }
    void setSavedQuickLog(int state) { options_.savedQuickLog = state; }
    // The sound state actions 192 to 194 keep between calls; empty at start.
    SoundInfo& savedSoundInfo() { return options_.savedSoundInfo; }

    // The social posting word, saved under the user setting "postFlags".
    static constexpr std::uint32_t kTwJpOnly = 0x1;
    static constexpr std::uint32_t kTwViewNoExperienceScene = 0x2;
    static constexpr std::uint32_t kTwViewNoExperienceCg = 0x8;
    static constexpr std::uint32_t kTwViewAnswerOnQ = 0x10;
    static constexpr std::uint32_t kTwSavePassword = 0x80;
    static constexpr std::uint32_t kTwCheckAddSS = 0x100;
    static constexpr std::uint32_t kTwGetForceTL = 0x80000000;
    std::uint32_t getTwFlags() const { return options_.twFlags; }
    void setTwFlags(std::uint32_t flags) { options_.twFlags = flags; }
    bool isJPOnly() const { return (options_.twFlags & kTwJpOnly) != 0; }
    bool isViewNoExperienceScene() const { return (options_.twFlags & kTwViewNoExperienceScene) != 0; }
    bool isViewNoExperienceCg() const { return (options_.twFlags & kTwViewNoExperienceCg) != 0; }
    bool isViewAnswerOnQ() const { return (options_.twFlags & kTwViewAnswerOnQ) != 0; }
    bool isSavePassword() const { return (options_.twFlags & kTwSavePassword) != 0; }
    bool isCheckAddSS() const { return (options_.twFlags & kTwCheckAddSS) != 0; }
    bool isGetForceTL() const { return (options_.twFlags & kTwGetForceTL) != 0; }
    void setJPOnly(bool on) { setTwFlag(kTwJpOnly, on); }
    void setViewNoExperienceScene(bool on) { setTwFlag(kTwViewNoExperienceScene, on); }
    void setViewNoExperienceCg(bool on) { setTwFlag(kTwViewNoExperienceCg, on); }
    void setViewAnswerOnQ(bool on) { setTwFlag(kTwViewAnswerOnQ, on); }
    void setSavePassword(bool on) { setTwFlag(kTwSavePassword, on); }
    void setCheckAddSS(bool on) { setTwFlag(kTwCheckAddSS, on); }
    void setGetForceTL(bool on) { setTwFlag(kTwGetForceTL, on); }

    // The block register output of the debug reports (bit 0); valid once
    // its folder is set (setCheckBlockRegOutput).
    bool isCheckBlockReg() const { return (debug_.checkBlockReg & 0x1) != 0; }
    void setCheckBlockReg(bool on) { debug_.checkBlockReg = on ? debug_.checkBlockReg | 0x1 : debug_.checkBlockReg & ~0x1u; }
    bool isValidCheckBlockReg() const { return !debug_.checkBlockRegFolder.isEmpty(); }

    bool isLiteLoad() const { return scenario_.liteRecords != nullptr; }
    static bool isValidEntryId(int id) { return id >= 0 && id < kEntryNames; }
    static bool isValidDbid(int id) { return id >= 0 && id < PelorinDatabases::kDatabases; }
    bool liteLoadTitle() { return liteLoadUserDefinedEntry(kTitleEntry); }
    bool liteLoadExit() { return liteLoadUserDefinedEntry(0); }

    // The message window's show count, which enterMessage and
    // leaveMessage keep when they come with the message windows.
    bool isEnterMessage() const { return message_.enterDepth > 0; }
    void clearPrevTalker() {
        message_.prevTalker = -1;
        message_.prevTalkerFlags = 0;
    }
    int getPrevTalker() const { return message_.prevTalker; }

    // The delayed action: pending while its id is above 0, with four ints
    // and a text.
    bool isExistDelayAction() const { return exec_.delayedAction[0] > 0; }
    int getDelayAction() const { return exec_.delayedAction[0]; }
    // Parameter 0 to 3; 0 for any other index.
    int getDelayActionParam(int index) const { return index >= 0 && index < 4 ? exec_.delayedAction[index + 1] : 0; }
    const FCString& getDelayActionStrParam() const { return exec_.delayedActionText; }
    // A null text empties it.
    void setDelayAction(int id, int p0, int p1, int p2, int p3, const char* s0);
    void clearDelayAction() { clearDelayedAction(); }

    // The flick: its length in pixels (only a length above 0 is taken) and
    // its sound (-1 none).
    static constexpr int kDefaultFlickLength = PelorinKeyState::kDefaultFlickLength;
    int getFlickLength() const { return keys_.flickLength; }
    void setFlickLength(int length) {
        if (length > 0) keys_.flickLength = length;
    }
    int getFlickSound() const { return keys_.flickSound; }
    void setFlickSound(int id) { keys_.flickSound = id; }
    // While set, the message wait lets only a few keys end it.
    void enterDisableKey() { keys_.disableKey = true; }
    void leaveDisableKey() { keys_.disableKey = false; }
    bool isDisableKey() const { return keys_.disableKey; }

    // The scene asked for next, with its companion word.
    bool isExistNextScene() const { return !options_.nextSceneName.isEmpty(); }
    void setNextScene(const char* name, int word);
    // out := the name; take empties it and zeroes the word. True when out
    // is not empty.
    bool getNextSceneName(FCString& out, bool take);
    int getNextSceneWord() const { return options_.nextSceneWord; }
    // Appends "0x" and the sub id in lower-case hexadecimal.
    void getSubId(FCString& out) const;

    // The game's size parameters from a settings file.
    void setPelorinParam(const UxZpw& settings) { options_.param.create(settings); }
    void setPelorinParam(FCIniFile& ini) { options_.param.create(ini); }
    const PelorinParam& getPelorinParam() const { return options_.param; }

    // The control panel's buttons: skipCancel leaves skipping, and each
    // sets its button while the panel is present (created);
    // autoCancelOnSelect cancels auto on a choice when local flag 24 asks
    // for it, whether the panel was created or not.
    void skipCancel() {
        leaveSkip();
        if (SystemServices::LocalCtrl* ctrl = localCtrl()) ctrl->cnSkip(0, true);
    }
    void autoCancel() {
        if (SystemServices::LocalCtrl* ctrl = localCtrl()) ctrl->cnAuto(0, true);
    }
    void logCancel() {
        if (SystemServices::LocalCtrl* ctrl = localCtrl()) ctrl->cnLog(0, true);
    }
    void setAuto(int mode) {
        if (SystemServices::LocalCtrl* ctrl = localCtrl()) ctrl->cnAuto(mode, true);
    }
    void autoCancelOnSelect() {
        if (checkLocalFlag(24) && services_.localCtrl != nullptr) services_.localCtrl->cnAuto(0, false);
    }
    // The panel made for this system, and its parts defined; nothing
    // without a panel.
    void createCtrl() {
        if (services_.localCtrl != nullptr) services_.localCtrl->create(*this);
    }
    void defCtrl(int a, int b, const char* s0, const char* s1, int c, int d, int e) {
        if (services_.localCtrl != nullptr) services_.localCtrl->defParts(a, b, s0, s1, c, d, e);
    }
    // The screens' effect modes: system registers R15 + 0, 1 and 2, R15
    // the value of system register 15.
    int propEffectMode() const { return sreg(sreg(kRegLocalBase)); }
    int windowEffectMode() const { return sreg(sreg(kRegLocalBase) + 1); }
    int messageEffectMode() const { return sreg(sreg(kRegLocalBase) + 2); }

    // The resource keys: the picture key of id 256 to 9999 (sub is not
    // read), and the music key of track 0 to 99 with the common words;
    // 0 (all three 0) without a key.
    pf::ULONG dk(int id, int sub) override;
    void dkMusic(int id, pf::ULONG& common1, pf::ULONG& track, pf::ULONG& common2) override;
    pf::ULONG getCgCryptParam(int a, int b) { return dk(a, b); }
    PelorinCryptKeys& cryptKeys() { return options_.cryptKeys; }

private:
    void setTwFlag(std::uint32_t bit, bool on) { options_.twFlags = on ? options_.twFlags | bit : options_.twFlags & ~bit; }


public:

    // ---- Frame-window requests and the editor's clipboard
    //      (PelorinSystemTolmaq.cpp) ----

    // The frame window's request message and the sub code of the sub id.
    static constexpr pf::UINT kTolmaqMessage = 0x8005;
    static constexpr int kTolmaqSubId = 515;
    // The start's requests: the language module and code page, and the
    // start done; the size restore message with the game-started tag.
    static constexpr int kTolmaqLanguageModule = 516;
    static constexpr int kTolmaqCodePage = 517;
    static constexpr int kTolmaqInitDone = 2048;
    // The player's system sound choices loaded into the table.
    static constexpr int kTolmaqLoadSystemSE = 257;
    static constexpr int kRestoreSizeMessage = 0x8002;
    static constexpr unsigned int kRestoreSizeTag = 1234321;
    // The one command setCbCommand writes.
    static constexpr int kCmdEnterCamera = 181;

    // The game's frame window, from the engine manager's host block (null
    // without one).
    pf::HWND getFrameWindow();
    // Sends the frame window a request and waits for its answer; 0, with
    // nothing sent, without a frame window.
    pf::LRESULT callTolmaq(int code, pf::LPARAM argument);
    // Any message to the frame window, posted (the post's success) or sent
    // (the answer); 0 without a frame window.
    pf::LRESULT sendTolmaq(int message, unsigned int wParam, pf::LPARAM lParam, bool post);
    int postTolmaq(int message, unsigned int wParam, pf::LPARAM lParam);
    // Hands the frame window the sub id (request 515).
    void sendSubId();
    // The frame window's CG viewer request: with the picture's name and
    // key it shows the picture at actual size in a window of its own,
    // with 0 it closes that window.
    static constexpr int kTolmaqCgView = 1792;
    // The paged gallery's actual-size window for a CG item (info of kind
    // 1; nothing otherwise): the CG's plain id's file and key handed to the
    // manager's window (screens/PelorinSystemCgModeOrgView.cpp).
    void openOrgView(CgModeManager& manager, const CgModeItem& item, const CgModeInfo& info);
    // "@POS:2:x,y" on the clipboard as plain text, the clipboard emptied
    // first.
    void setCbPosition(int x, int y);
    // The editor's command line of the camera command (181; any other id
    // does nothing) with the camera position a, b, in the editor's
    // clipboard format, beside what the clipboard holds.
    void setCbCommand(int id, int a, int b);

    // ---- Load masks and the load index (PelorinSystemLoadMask.cpp) ----

    // The table's members, kept by PelorinLoadMasks in the part options_
    // (its header says what each does).
    void initLoadMask() { options_.loadMasks.init(); }
    static int lidLoadMask() { return PelorinLoadMasks::kLayer; }
    bool isValidLoadMask() const { return options_.loadMasks.isValid(); }
    int numberOfLoadMask() const { return options_.loadMasks.count(); }
    bool isValidLoadMaskId(int index) const { return options_.loadMasks.isValidId(index); }
    int getLoadMaskId(int index, int which) const { return options_.loadMasks.getId(index, which); }
    int getEnterLoadMaskId(int index) { return options_.loadMasks.getEnterId(index); }
    int getLeaveLoadMaskId(int index) { return options_.loadMasks.getLeaveId(index); }
    PelorinLoadMasks& loadMasks() { return options_.loadMasks; }
    // Register 6, the block's ban on load skipping: 1 when on, else 0.
    void setTempDisableLoadSkip(bool on);
    void clearTempDisableLoadSkip();
    // The record index at which a load replay ends (-1 none).
    void setLoadIndex(int index);
    void clearLoadIndex();

    // ---- Small services (PelorinSystemServicesSmall.cpp) ----

    // A COLORREF (0x00BBGGRR) and an RGB value (0x00RRGGBB) into each
    // other: the lowest and third bytes exchanged, the top byte 0.
    static std::uint32_t colorref2rrggbb(std::uint32_t colour);
    static std::uint32_t rrggbb2colorref(std::uint32_t value);
    // Appends the COLORREF's red, green and blue as "rrggbb" (lower case).
    static void colorref2rrggbb(std::uint32_t colour, FCString& out);
    // Reads the text as a hexadecimal "rrggbb" and gives its COLORREF.
    static void rrggbb2colorref(const FCString& text, std::uint32_t& out);
    // The program's own path (kind 1), or its folder with "resident.dll"
    // (2) or "sc00.dll" (3), which the module layer finds as the engine's
    // and the scenario's libraries; any other kind the folder alone (with
    // its backslash). Empty when the program's path cannot be read.
    static void getPath(FCString& out, int kind);
    // The game-clear count n (1 to 4) up by one, held at 10000000, and the
    // clear notice; other n do nothing.
    void clearGame(int n);
    // System register 25 for -1, count n for 1 to 4, else 0.
    int getClearCount(int n) const;
    // A fade code as a level: 0 and above as they are, -1 the window
    // fade's level (0 to 16), other negative codes 16.
    int rsvFade2fade(int code) const;
    // For a layer 0 to 223, x -12346 centres the layer's picture across
    // the game and -12345 takes the layer's x (y likewise); for layer -1
    // -12345 becomes 0; any other layer leaves both.
    void calcExtraPos(int layer, int& x, int& y);
    // On: the current time under id in the loop start times; off: id
    // removed.
    void setLoopStartTime(int id, bool on);
    void clearLoopStartTime(int id) { setLoopStartTime(id, false); }
    // The start time under id (false without one).
    bool getLoopStartTime(int id, pf::DWORD& out) const;
    // Text register 206 emptied for flags bit 0 or while bit 23 of system
    // register 23 is clear.
    void clearDefaultSaveMemo(std::uint32_t flags);
    // The message window's layer (139) of the main viewport is shown.
    bool isShowMessageWindow();
    // The print manager's group layers shown or hidden for a message area
    // with speech-balloon flag 0x2000.
    void addShowHideGroupLayer(const PelorinMessageParam& param, bool show);
    // The sound of a system sound slot (PelorinSystemSound.cpp): -1 when
    // muted or undefined, for a slot outside 0 to 99, and without a table.
    int getSystemSE(int slot) const;
    // The panel pages of the settings file (action 265's table).
    void loadPanelSet(const UxZpw& settings, int mode, int flags) { options_.panelSet.load(settings, mode, flags); }
    PelorinPanelSet& panelSet() { return options_.panelSet; }

    // ---- Relative character positions (PelorinSystemCRChPos.cpp) ----

    using CRChPosTable = PelorinServicesState::CRChPosTable;
    void initCRChPos() { services_.crchPos.reset(); }
    void destroyCRChPosDB();
    // Reads the file at the path under the game folder; a path with a
    // drive, a root or a ".." is refused, a missing file does nothing.
    void loadCRChPosDB(const char* path);
    // The table emptied (made when missing), then each line not starting
    // with a line break or ";": three fields split at tabs, a, b, c; an
    // entry with c above 0 is added (a key already held keeps its value).
    void directLoadCRChPosDB(const FCString& text);
    // Null while there is none.
    const CRChPosTable* getCRChPos() const { return services_.crchPos.get(); }
    // The width recorded for the character's body; null without the table
    // or without a record for the pair.
    const int* cgchGetCRChPos(int character, int body) const;
    // x moved for the character that the character change mode shows in
    // place of (character, body): nothing without the table or without a
    // substitute; y is left alone.
    void cgchCorrectRelativeCharPosition(int character, int body, int& x, int& y, LocalHolder& holder);
    // x moved from (character, body) to the substitute shown in its place:
    // the difference of their body corrections and of their half widths
    // (each half truncated toward zero). Nothing when either character is
    // not defined or either record is missing.
    void correctSubstitutedCharX(int character, int body, int substitute, int substituteBody, int& x);

private:

public:

    // ---- The run's frame (PelorinSystemRun.cpp, PelorinSystemException.cpp) ----

    using SystemDlls = PelorinServicesState::SystemDlls;
    void initSystemDlls();
    void exitSystemDlls();
    const SystemDlls* getSystemDlls() const { return services_.systemDlls.get(); }
    // The run's machinery: the layer table, the sound channels, the scene
    // store, the local registers after the character registers (register
    // 15) and the read marks after them (16), the first start's defaults,
    // the save slots, the base's start, the effect scheduler, the
    // character, resource and print managers. Too few system registers for
    // the read marks, or a resource manager of fewer than 100 registers:
    // the error box, then ExitException.
    void initScenario(pf::ULONG flags, int historyCount, int saveBufferSize) override;
    // The control panel destroyed, every sound stopped, the scheduler
    // stopped and the main viewport's wrapper deleted.
    void exitScenario() override;
    // The game brought back to a clean state after a caught exception of
    // the type (0 any, 1 title, 2 quit, 3 load, 5 demo abort), then the
    // scenario it asks for loaded: none for 0 to 2, the title entry for 1
    // (register 3 -1), the exit entry for 2, the demo-abort entry (the
    // title's when its name is empty) for 5; a load keeps the jump
    // history, the clipper and filter records and text register 8 and
    // writes its backlog line.
    void exceptionEntry(int type) override;
    // The print manager's clear; flags bit 0 also forgets the previous
    // talker.
    void clear(pf::ULONG flags, pf::ULONG b) override;
    void clearEx(pf::ULONG flags, pf::ULONG b) override;
    // A talker above 3 also becomes the character manager's.
    void setPrevTalker(int talker, pf::ULONG flags);
    pf::ULONG getPrevTalkerFlags() const { return message_.prevTalkerFlags; }
    // The jump history cut at its first record whose message has this file
    // name and block key: that record and every later one removed.
    void correctJumpHistory(const FCString& name, int key);
    // The system-register count the error box recommends for a need of n:
    // the next multiple of 256 above n.
    static int recommendedSystemRegisters(int needed) { return (needed + 256) / 256 * 256; }
    // The control panel once created (present), else null.
    SystemServices::LocalCtrl* localCtrl() const {
        return services_.localCtrl != nullptr && services_.localCtrl->isCreated() ? services_.localCtrl.get() : nullptr;
    }
    // The control panel made for this system, created or not (its
    // definitions, such as the notices, exist before it is created).
    SystemServices::LocalCtrl* localCtrlObject() const { return services_.localCtrl.get(); }
    // A point of a layer against the system's hit blocks: the blocks' own
    // test would hit every block, and nothing asks it, so it answers no.
    bool hitBlock(int /*layer*/, int /*x*/, int /*y*/) const { return false; }

private:
    void writeFirstStartRegisters(int characters);
    void createPrintManager(int historyCount, int saveBufferSize);
    void checkSystemRegisterCount();
    void writeLoadStartLine();


public:

    // ---- Load errors and entry names (PelorinSystemErrors.cpp) ----

    // The load error box: the code's text and, with a detail, a new line
    // and the detail, titled "Vantrel - ERROR", task-modal, over the main
    // viewport's window.
    void liteErrorMessage(int code, const char* detail);
    // Frees the records; no scenario loaded.
    void liteClearScenario();
    // An index from 0 to 7 takes its default name back; any other index
    // resets all eight.
    void setDefaultEntryName(int index);
    // Entry name n (empty outside 0 to 7).
    const FCString& getEntryName(int index) const;
    // An index outside 0 to 7 does nothing; an empty or absent name takes
    // the entry's default.
    void setEntryName(int index, const char* name);
    // The entry names back from saveEntryName's text; an empty text or a
    // count below 1 does nothing.
    void loadEntryName(const FCString& text);
    // Appends the count and every entry as "," + index + "." + name.
    void saveEntryName(FCString& text) const;
    // Loads the scenario of entry name n; false outside 0 to 7.
    bool liteLoadUserDefinedEntry(int index);
    // The runtime error line of the kind (a command id; -10, -11 the
    // action branch's call and jump): beeps and writes its tagged line
    // with the number (or, for a scenario change, the name), or only "\n"
    // under the suppress flag.
    void liteRuntimeError(int kind, int suppress, int number, const char* name);
    // The same from the record that failed.
    void liteRuntimeError(const CMD_DATA& record, int suppress, int number);
    // Waits until a watched key changes; false when the cancel keys are
    // down then.
    bool liteKeyWait();
    // True for the movie commands while movies are disabled.
    bool isSystemDisableCmd(int id) const;
    // A block title or memo filled in: "*" counts as empty; an empty one
    // takes the memo table's text for the scenario named in string
    // register 2, else the default save memo; one not empty then has "$s"
    // replaced by that scenario's name (no folder, no extension) and "$b"
    // by the block id.
    void setBlockMessage(FCString& text, int blockId);
    // The memo table setBlockMessage looks scenario names up in (action
    // 248): keys in lower case; a key already held keeps its memo.
    void clearBlockMessages() { screens_.blockMessages.clear(); }
    void addBlockMessage(const FCString& key, const FCString& memo);
    bool isEmptyBlockMessages() const { return screens_.blockMessages.empty(); }
    // systemOptionFlags bit 0.
    static constexpr std::uint32_t kOptionMoviesDisabled = 0x1;
    std::uint32_t getSystemOptionFlags() const { return options_.systemOptionFlags; }
    void setSystemOptionFlags(std::uint32_t flags) { options_.systemOptionFlags = flags; }

    // ---- Particle, weather, raster, parallax, mirror and overlay commands (commands/...) ----

    // Fire (commands/FireCommands.cpp): layers made and prepared, the
    // running fire changed under the scheduler's lock, exited by its time.
    void cmdInitFire(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                     SelectItemManager* const managers);
    void cmdPrepareFire(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                        SelectItemManager* const managers);
    void cmdCtrlFire(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                     SelectItemManager* const managers);
    void cmdExecFire(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                     SelectItemManager* const managers);
    void cmdExitFire(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                     SelectItemManager* const managers);
    // Fireworks (commands/FireworksCommands.cpp): a run of layers, the
    // launch sequences, sounds and firework entries with their chips.
    void cmdInitFireworks(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                          SelectItemManager* const managers);
    void cmdCtrlFireworks(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                          SelectItemManager* const managers);
    void cmdExecFireworks(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                          SelectItemManager* const managers);
    void cmdExitFireworks(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                          SelectItemManager* const managers);
    // Fireflies and evaporation (commands/ParticleCommands.cpp).
    void cmdInitFirefly(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                        SelectItemManager* const managers);
    void cmdPrepareFirefly(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                           SelectItemManager* const managers);
    void cmdExecFirefly(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                        SelectItemManager* const managers);
    void cmdExitFirefly(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                        SelectItemManager* const managers);
    void cmdPrepareEvaporation(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                               SelectItemManager* const managers);
    void cmdExecEvaporation(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                            SelectItemManager* const managers);
    void cmdExitEvaporation(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                            SelectItemManager* const managers);
    // Weather (commands/WeatherCommands.cpp): the adventure system's
    // weather slots and the speed of their scroll.
    void cmdInitWeather(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                        SelectItemManager* const managers);
    void cmdPrepareWeather(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                           SelectItemManager* const managers);
    void cmdExecWeather(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                        SelectItemManager* const managers);
    void cmdExitWeather(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                        SelectItemManager* const managers);
    void cmdCtrlWeather(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                        SelectItemManager* const managers);
    // ---- Camera, clip and palette commands (commands/CameraCommands.cpp, ClipCommands.cpp,
    //      PaletteCommands.cpp) ----

    // The cameras: create, ranges, move, leave, destroy, the current one
    // set and cleared, the message link of the current one.
    void cmdCreateCamera(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdPrepareCamera(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdEnterCamera(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdLeaveCamera(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdDestroyCamera(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdSetCamera(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdClearCamera(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdEnterMesLink(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdLeaveMesLink(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    // The clippers, the clip and the view clip.
    void cmdCreateClipper(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdSetClipper(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdDestroyClipper(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdPrepareClip(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdClip(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdEnterClip(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdLeaveClip(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdReleaseClip(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdEnterClipView(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdLeaveClipView(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    // The palette effect (slot 0), the talker's colour filter and the
    // colour-filter effects (slots 0 and 1).
    void cmdInitPalette(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdPreparePalette(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdExecPalette(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdExitPalette(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdSetColorFilter(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdInitColorFilter(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdPrepareColorFilter(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdExecColorFilter(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdExitColorFilter(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);

    // The view of a zoom per 1024 centred on the point of a screen of
    // width x height: zoom x the screen's size / 1024, its left and top the
    // point less half that (divisions truncating toward 0), then moved
    // inside the screen, against the right and bottom edges first, then
    // against 0. A zoom of 0 or below, or above 1024, shows the whole
    // screen (1024), so that the view never leaves the screen.
    static FCRect zoomViewOnPoint(int x, int y, int zoom, int width, int height);
    // The zoom of a view clip: 0 and below, and above 1024, read 1024.
    static int viewClipZoom(int zoom);
    // Bit 0: a view clip was left running with the camera following it
    // (ENTERCLIPVIEW mode 2 without waiting); LEAVECLIPVIEW then lets the
    // camera go too.
    static constexpr std::uint32_t kViewClipWithCamera = 0x1;
    std::uint32_t getViewClipFlags() const { return layers_.viewClipFlags; }

private:

public:
    // ---- Layout commands (commands/LayoutCommands.cpp) ----

    // LAYOUT: the screen rebuilt from the items behind a snapshot billboard
    // of the layers (or under an update lock without one), then the
    // snapshot dissolved, through a mask from variant 1 on.
    void cmdLayout(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    // ENTERLAYOUT: the layers in use faded, moved and transformed to the
    // items and the clip moved, all at once without waiting; then, unless
    // flag bit 1, cmdLeaveLayout (3, ...).
    void cmdEnterLayout(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    // LEAVELAYOUT: flags, fade, move and transform slot into the form below.
    void cmdLeaveLayout(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    // The clip, the fade, the move and the transform of an entered layout
    // ended (flags bit 0 wait, bit 1 jump to the end; a negative slot
    // skipped): the first that exists is waited for, and when that wait is
    // cut short the rest jump to their ends. Then the removal queue.
    static constexpr pf::DWORD kLeaveLayoutWait = 0x1;
    static constexpr pf::DWORD kLeaveLayoutJump = 0x2;
    void cmdLeaveLayout(pf::DWORD flags, int fade, int move, int transform);
    // The layers queued for removal at the end of a layout or a scene
    // (system/PelorinSystemRemovalQueue.cpp): each that is an in-use slot
    // of the main viewport released, then the queue emptied.
    void delayRemoveLayer();
    // The scene fade-out's entries (same file). The flag-word form: bit
    // kSceneEndCloseWindows closes the message window at once and sends a
    // shown control panel away. The record form: with kSceneEndSettleFlag
    // a hidden message window comes back without a fade, then the windows
    // close as above; the removal queue runs in every case.
    static constexpr pf::ULONG kSceneEndCloseWindows = 0x800;
    static constexpr std::uint32_t kSceneEndSettleFlag = 0x20;
    void sceneFadeOutEntry(pf::ULONG flags) override;
    void sceneFadeOutEntry(const UxSettleEffectsFlag& settle) override;
    void closeSceneWindows();
    void queueRemoveLayer(int layer) { layers_.removalQueue.push_back(layer); }
    const std::vector<int>& getRemovalQueue() const { return layers_.removalQueue; }

private:

public:
    // ---- Layer state keeping (system/PelorinSystemLayerKeeping.cpp) ----

    // The text register that keeps the script layers 51 to 54 in a save:
    // "0," count, then per layer "," and its script id, flags (bit 0
    // shown, bit 1 its drag permission last withdrawn, see
    // setKeptLayerDragWithdrawn; not read back), left, top, right, bottom
    // and level, all joined by ",".
    static constexpr int kTregSavedLayers = 208;
    // A saved layer text the exception entry of a title or an exit puts
    // back while system flag 5 is set.
    static constexpr int kTregLayerSaveText = 209;
    // The kinds of doMovingLayer.
    static constexpr int kMovingClick = 0;
    static constexpr int kMovingStart = 1;
    static constexpr int kMovingStop = 2;

    // Items joined by ";". With values each is "script id.x.y.level.flags"
    // (flags bit 8: x and y added to where the layer stands); without,
    // a script id or a range "a-b" whose layers in use are pushed as they
    // stand. A later push of a layer replaces its record.
    void pushLayers(const char* text, int withValues);
    // Every pushed layer back at its place and level: at once when a slot
    // is negative, else by moves in moveSlot and fades in fadeSlot over
    // time ms, waited for. Then nothing is pushed.
    void popLayers(pf::ULONG time, int moveSlot, int fadeSlot);
    int getPushedLayerCount() const { return static_cast<int>(layers_.pushed.size()); }
    // Nothing pushed any more; the layers stay where they are.
    void clearPushedLayers() { layers_.pushed.clear(); }
    // The script layers 51 to 54 in use into text register 208; none in
    // use empties it.
    void saveLayer();
    // The layers of a saved text (of saveLayer's form) that are in use
    // moved and faded back, at once for a negative slot, else timed and
    // waited for. Without a text: text register 208 at once.
    void loadLayer();
    void loadLayer(const FCString& text, int moveSlot, pf::ULONG moveTime, int fadeSlot, pf::ULONG fadeTime);
    // The second state of script layer 51 to 54 that saveLayer writes as
    // bit 1: true once its drag permission was withdrawn, false once it
    // was granted (false before either). Other ids are ignored.
    void setKeptLayerDragWithdrawn(int scriptId, bool withdrawn);
    // A viewport layer the player drags (FCLayerSurface::kTagged may be
    // dragged, kCallerAttribute is being dragged): a click starts or ends
    // a drag, start makes the layer follow the cursor, stop (layer -1:
    // the moving layer) writes its final x and y into the registers its
    // two texts name and flushes what they belong to. True when it acted.
    bool doMovingLayer(int layer, int kind, LocalHolder* holder);
    // The moving layer's drag ended (doMovingLayer's stop) and its result;
    // false when no layer moves. The click wait calls it on keys, wheel
    // turns, long pushes and right clicks.
    bool exitMovingLayer(LocalHolder* holder);
    // The layer that follows the cursor; -1 none.
    int getMovingLayer() const { return layers_.movingLayer; }

private:
    using KeptLayer = PelorinLayerState::KeptLayer;
    // A restore's slots and times, and what it prepared.
    struct LayerRestore {
        int moveSlot = -1;
        pf::ULONG moveTime = 0;
        int fadeSlot = -1;
        pf::ULONG fadeTime = 0;
        bool moved = false;
        bool faded = false;
    };
    // No layer follows the cursor.
    void initMovingLayer();
    // A viewport layer in use as it stands; false otherwise.
    bool keptLayerState(int layer, KeptLayer& out);
    void pushLayerWithValues(const FCString& item);
    void pushLayerRange(const FCString& item);
    // A layer in use moved and faded to the target, at once or prepared.
    void restoreKeptLayer(const KeptLayer& target, LayerRestore& restore, bool atOnce);
    void runLayerRestore(const LayerRestore& restore);
    // A layer in use with the flag bit set.
    bool isLayerDragState(int layer, unsigned bit);
    void setLayerDragged(int layer, bool on);
    // The value into the register the name gives; kLetNone for no name.
    int writeDragRegister(const FCString& name, int value, LocalHolder* holder);

public:
    // ---- Manpu commands (commands/ManpuCommands.cpp) ----

    // MANPU: an animated comic symbol as a numbered part of a character's
    // manpu layer (script id 1000 + the character), its layer hooked into
    // the scheduler, which steps it every frame.
    void cmdManpu(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    // CLEARMANPU: one part, the parts of a hooked layer, or (-1) the parts
    // of every hooked layer removed and their areas redrawn.
    void cmdClearManpu(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    // "res\g\ch\mp\" + the set in hexadecimal + the number in three
    // hexadecimal digits (lower case) + ".gyu", or ".dlt" for a delta
    // animation.
    static void createManpuFilename(FCString& out, int set, int number, bool delta);

    // ---- Register and database commands (commands/RegisterCommands.cpp, commands/DatabaseCommands.cpp,
    // commands/SetValueCommand.cpp) ----

    // SETREG, SETSREG and SETTREG: liteSetReg with the record.
    void cmdSetReg(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                   SelectItemManager* const managers);
    // A register, system register or string register computed or edited by
    // the record's operation: from int slots (i1 target, i2 operation, s0
    // source, s1 the replacement text), or, in variant 1, from the list in
    // s0 (target, operation, source expression, condition, flags or the
    // replacement text). An operation never traps: a division wraps, a
    // division by 0 or a remainder by less than 1 stores nothing.
    void liteSetReg(CMD_DATA& record, LocalHolder& holder);
    // CALCREG: liteCalcReg.
    void cmdCalcReg(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                    SelectItemManager* const managers);
    // Two operands (i3/i4, i5/i6: kind 1 a register, 2 a system register,
    // else the number) combined by i2 (add, subtract, multiply, divide,
    // remainder; a divisor of 0 gives 0) into the target i0/i1 (kind 1 a
    // register, 2 a system register, else nothing).
    void liteCalcReg(CMD_DATA& record, LocalHolder& holder);
    // CREATEDBINT and CREATEDB: database i0 filled from s0.
    void cmdCreateDbInt(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                        SelectItemManager* const managers);
    void cmdCreateDB(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                     SelectItemManager* const managers);
    void cmdCreateDBSub(int db, const FCString& source);
    // GETDBINT and SETDBINT: "database,key" and eight "field,register" or
    // "field,value" pairs in s0. A pair that GETDBINT's list does not reach
    // reads field 0 into register 0; one that SETDBINT's list does not
    // reach ends its list.
    void cmdGetDbInt(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                     SelectItemManager* const managers);
    void cmdSetDbInt(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                     SelectItemManager* const managers);
    // GETDB and SETDB: "database,key" and eight "column,target" or
    // "column,text" pairs in s0; a record's columns are split at every
    // tab, so an empty column keeps its place. A pair that SETDB's list
    // does not reach changes nothing.
    void cmdGetDB(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                  SelectItemManager* const managers);
    void cmdGetDBSub(const FCString& list, LocalHolder& holder);
    void cmdSetDB(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                  SelectItemManager* const managers);
    // SETVALUE: ",areas,value,condition" in s0; the value into every
    // number of the "."-separated register areas, each cut to its bank.
    void cmdSetValue(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                     SelectItemManager* const managers);
    // Raster waves (commands/RasterCommands.cpp).
    void cmdInitRaster(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                       SelectItemManager* const managers);
    void cmdExecRaster(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                       SelectItemManager* const managers);
    void cmdExitRaster(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                       SelectItemManager* const managers);
    void cmdParamRaster(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                        SelectItemManager* const managers);
    // Parallax frame animations (commands/ParallaxCommands.cpp): frames
    // cut from the screen or a picture along a path of rectangles, each
    // rectangle remembered so that the same area is not cut twice.
    void cmdInitParax2(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                       SelectItemManager* const managers);
    void cmdPrepareParax2(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                          SelectItemManager* const managers);
    void cmdExecParax2(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                       SelectItemManager* const managers);
    void cmdExitParax2(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                       SelectItemManager* const managers);
    void cmdCtrlParax2(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                       SelectItemManager* const managers);
    // Mirrors (commands/MirrorCommands.cpp): layers showing a copy of
    // part of another.
    void cmdPrepareMirror(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                          SelectItemManager* const managers);
    void cmdExecMirror(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                       SelectItemManager* const managers);
    void cmdExitMirror(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                       SelectItemManager* const managers);
    // Overlays of a layer (commands/OverlayCommands.cpp): pictures
    // reloaded, switched, moved and removed by number.
    void cmdDestroyOverlay(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                           SelectItemManager* const managers);
    void cmdDrawOverlay(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                        SelectItemManager* const managers);
    void cmdCtrlOverlay(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                        SelectItemManager* const managers);
    // ---- Animation commands (commands/AnimationCommands.cpp) ----

    // Delta animations in the adventure system's animation slots, their
    // linked animations, and the slot's delta effect sped, paused and
    // restarted.
    void cmdViewAnimation(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdEnterAnimation(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdLeaveAnimation(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdInitAnimation(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdExecAnimation(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdExitAnimation(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdPrepareAnimations(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdNextAnimation(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdAppendAnimations(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdSpeedAnimation(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdPauseAnimation(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdRestartAnimation(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    // The flags handed to initAnimation of the script's flag word: bits
    // 0, 1, 2, 7 and 8 as they are, bit 6 only with bit 2; the rest dropped.
    static pf::ULONG animationFlags(pf::ULONG scriptFlags);
    // APPENDANIMATIONS' flags: 1 when the list is not added again while
    // its last id is current, 0x80 during a load replay.
    static pf::ULONG appendAnimationFlags(bool unlessCurrent, bool replay);
    // The most link entries one command reads.
    static constexpr int kAnimationLinkLimit = 64;

private:
    // ENTERANIMATION, and VIEWANIMATION (view) with its end waited for.
    void animationStart(CMD_DATA& record, LocalHolder& holder, bool view);
    // The link entries of the list ("n;" then six pieces an entry) prepared
    // in the slot; an entry with bit 0x10000 gets ownValue as its link
    // value, the others -1.
    void animationLinks(int slot, const FCString& list, pf::DWORD ownValue);

public:
    // ---- Movie commands (commands/MovieCommands.cpp) ----

    // The video the host window plays while the scenario waits, and the
    // layer movies of the movie slots: entered (with a composite picture),
    // controlled, left. Movie files named by the script are read below the
    // game folder.
    void cmdPlayVideo(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdEnterMovie(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdLeaveMovie(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdCtrlMovie(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    // A file name a script gives: relative, without a drive, a root or a
    // ".." part.
    static bool isScriptFileNameSafe(const char* name);
    // A file or folder a script names, read below the game's or the
    // user-data folder: an empty name, an absolute path (a leading
    // separator or a drive) or a ".." part is refused.
    static bool isRelativeScriptFile(const char* name);
    // LEAVEMOVIE's flags: the script's, with kMovieImmediate under the
    // instant rule.
    static pf::DWORD leaveMovieFlags(pf::DWORD flags, bool instant);
    // The most connection points one CTRLMOVIE reads.
    static constexpr int kMovieControlListLimit = 64;

    // ---- Filter and handycam commands (commands/FilterCommands.cpp) ----

    // The blurred screen, filters on layers, the handycam.
    void cmdEnterBlur(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdLeaveBlur(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdLayerFilter(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdEnterHandycam(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdCtrlHandycam(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdLeaveHandycam(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    // ENTERBLUR's kernel: 25 weights, a 5 x 5 matrix in rows.
    static constexpr int kBlurKernelWeights = 25;
    // The kernel of a choice: 1 the 3 x 3 box, 2 the 5 x 5 box, -1 the
    // given text's "."-separated weights (those it does not reach 0), any
    // other the identity.
    static void blurKernel(int choice, const FCString& given, int* weights);
    // The most entries one LAYERFILTER reads.
    static constexpr int kLayerFilterLimit = 64;

    // ---- Overlay creation (commands/OverlayCommands.cpp) ----

    // An overlay of a layer made from a CG picture, a picture file (whole,
    // or a part copied or scaled), another layer or a snapshot of the
    // screen, placed and switched as the flags say.
    void cmdCreateOverlay(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                          SelectItemManager* const managers);

    // ---- Mask blur (commands/MaskBlurCommand.cpp) ----

    // The mask-blur filter's range and mask, its blur of a full-colour
    // layer or the background picture (the old look faded back from a snap
    // layer), and its pictures freed.
    void cmdMaskBlur(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                     SelectItemManager* const managers);

    // ---- Layer effect commands (commands/LayerEffectCommands.cpp) ----

    // Stills: six layers composed into the base picture (ENTERSTILL keeps
    // the screen for LEAVESTILL to bring back).
    void cmdStill(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdEnterStill(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                       SelectItemManager* const managers);
    void cmdLeaveStill(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                       SelectItemManager* const managers);
    // Moves in a move slot: paths read from dot-separated codes (the
    // window's own path replayed here), or straight moves to points.
    void cmdEnterMove(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                      SelectItemManager* const managers);
    void cmdLeaveMove(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                      SelectItemManager* const managers);
    // Blinks in a blink slot, their entries' width by the variant.
    void cmdEnterBlink(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                       SelectItemManager* const managers);
    void cmdLeaveBlink(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                       SelectItemManager* const managers);
    // Fades in a fade slot, each entry with its optional level steps.
    void cmdEnterFade(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                      SelectItemManager* const managers);
    void cmdLeaveFade(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                      SelectItemManager* const managers);
    // A layer masked by a delta animation played to its end.
    void cmdEnterMask(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                      SelectItemManager* const managers);
    // A quake of layers in a move slot, or of the view's window.
    void cmdQuake(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    // The main view's display window moved along the path on this thread
    // until the path ends, then put back at (0, 0). A quit request puts it
    // back and passes on.
    void moveWindowAlong(AsyncSeq& path);
    // The display window shaken count times to (dx, dy) and (-dx, -dy),
    // half the period at each; then back at (0, 0), also on a quit.
    void quakeWindow(int period, int count, int dx, int dy);

    // ---- Transform commands (commands/TransformCommands.cpp; the list's
    //      reader in PelorinSystemTransform.cpp) ----

    // The transform list read: slot, layer (mapped), duration, delay and
    // curve (0 under the instant rule), flags and the four rectangles. A
    // transform in the named slot is ended first. False, the rectangles
    // empty, when the layer is not in use.
    bool cmdPrepareTransformSub(const FCString& list, int& slot, int& layer, pf::DWORD& duration, pf::DWORD& delay,
                                int& curve, pf::DWORD& flags, FCRect& sourceFrom, FCRect& sourceTo,
                                FCRect& screenFrom, FCRect& screenTo);
    // What a transform list does to its slot: a new transform, an entry
    // added, or a new transform started at once, continuing without a wait
    // when the list's flags ask for it (ENTERTRANSFORM and the extended
    // command's transform). Nothing for a layer not in use.
    enum class TransformStart { kInit, kPrepare, kEnter };
    // Every transform a command starts switches its layers to high-quality
    // scaling while it runs.
    static constexpr bool kTransformHighQuality = true;
    void transformFromList(const FCString& list, TransformStart start);
    void cmdInitTransform(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                          SelectItemManager* const managers);
    void cmdPrepareTransform(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                             SelectItemManager* const managers);
    void cmdExecTransform(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                          SelectItemManager* const managers);
    void cmdExitTransform(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                          SelectItemManager* const managers);
    void cmdEnterTransform(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                           SelectItemManager* const managers);
    void cmdLeaveTransform(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                           SelectItemManager* const managers);
    // ---- Run framing: the auto mode, the voice notice's reasons, old saves'
    //      registers and the extensions (PelorinSystemOptions.cpp,
    //      PelorinSystemVoice.cpp) ----

    // The player's auto mode through the adventure system (mode < 0
    // toggles); with updateControl the control panel's auto button follows
    // it (1 on, 0 off). Gives the mode.
    bool setAutoMessage(int mode, bool updateControl) override;
    // The reasons of startVoiceNotify that mark an environment voice: bits 1
    // to 7 (bit 0 is the auto mode's).
    static constexpr int kNotifyEnvVoiceReasons = 0xFE;
    // After a load: save data of version 0 kept registers 29 to 60 where
    // the later versions keep 100 to 131; they are copied there. Other
    // versions change nothing.
    void postLoadEngine() override;
    static constexpr int kOldSaveRegisters = 29;
    static constexpr int kOldSaveRegisterCount = 32;
    static constexpr int kSaveRegisters = 100;
    // ---- Extensions (PelorinSystemExtension.cpp) ----

    // Action 350 runs the extension modules' requests; flags
    // kActionExtensionRecord hand it the caller's record.
    static constexpr int kActionExtension = 350;
    static constexpr pf::ULONG kActionExtensionRecord = 256;
    // Loads the module (a bare name, found in the game folder's "ext\")
    // into the slot through action 350: its result, -1 when the module
    // was refused or could not be loaded.
    int loadExtension(int slot, const char* path);
    // The record's request (its index and command; the slot argument only
    // has to be 0 or more) through action 350: its result. What "entry"
    // answers is not passed back.
    int callExtension(int slot, PelorinExtensionParam* param);
    // Action 350 with a negative slot: nothing yet, kActionNothing.
    int action350_innerCall(PelorinActionParams* params);
    // The extension manager exists.
    bool isValidExtension() const { return services_.extensions != nullptr; }
    // The slot holds a module.
    bool isValidExtension(int slot) const { return services_.extensions != nullptr && services_.extensions->isLoaded(slot); }
    // The manager (null until the first load) and its owner's place.
    SystemServices::Extensions* extensions() const { return services_.extensions.get(); }
    void setExtensions(std::unique_ptr<SystemServices::Extensions> manager) { services_.extensions = std::move(manager); }

    // ---- Run framing: the help and backlog screens (PelorinSystemScreens.cpp) ----

    // The help screen's layout and the backlog's, and the system sound slot
    // the help screen plays while it is open.
    static constexpr char kHelpLayout[] = "res\\c\\help.layout.zpw";
    static constexpr char kBacklogLayout[] = "res\\c\\backlog.layout.zpw";
    static constexpr char kBacklogJumpLayout[] = "res\\c\\backlog.layout2.zpw";
    static constexpr int kHelpSound = 7;
    // The help screen (over the game's layout when it has one) with auto
    // and skip cancelled first and the help sound playing while it runs.
    void help();
    // The backlog screen with a and b: the variant the game's setting
    // names, with its file; else layout 2 over its own file while the jump
    // history is on, else layout 1 when the game has the backlog layout,
    // else layout 0. Layouts 1 and 2 are kept for the run; layout 0 is
    // looked for again at the next call. The scenario's sound-file cache
    // is emptied before and after.
    void history2(int a, int b);
    // The layout the backlog keeps (-1 none yet).
    int getHistory2Layout() const { return screens_.history2Layout; }
    // [setting] BACKLOG as the game gave it: a variant 0 to 3 that is
    // used as it stands (variant 3 is had only this way) with its layout
    // file, relative to the game folder; -1 chooses by itself.
    void setBacklogSetting(int variant, const char* file);
    // The layout file of the variant the backlog runs now (empty for 0).
    const FCString& getHistory2File() const { return screens_.history2File; }
    // The built-in backlog as the script defined it (defLog).
    PelorinLogViewParam& getLogView() { return screens_.logView; }

    // ---- Backlog screens (screens/PelorinSystemBacklog*.cpp) ----
    // The built-in screen at (x, y) (-12345: the defined place) and the
    // data-driven screen of the backlog layout; each returns when the
    // player closed it and leaves input and layers as they were.
    void backlog_0(int x, int y);
    void backlog_1(int x, int y);
    // The voice of a history line played again for its character, the
    // voice now playing stopped first with the stop mode.
    void backlogReplayVoice(int character, int voice, int stopMode);
    // The backlogs with jump back (PelorinSystemBacklogJump.cpp): rows of
    // the jump history (2) or of the message history (3), each with its
    // load button. A row is a view index, 0 the top row; the rows show the
    // history indices up to the last index, the bottom row's.
    void backlog_2(int x, int y);
    void backlog_3(int x, int y);
    bool bl2_isValidViewIndex(int row) const;
    int bl2_viewIndex2HistoryIndex(int row) const;
    // The first row whose rectangle holds the point; -1 for none.
    int bl2_point2ViewIndex(const FCPoint& point) const;
    int bl2_point2HistoryIndex(const FCPoint& point) const;
    // One row drawn from its history index (out of range: emptied); with
    // delta kAllRows every row, else the last index moved by delta within
    // the history: false when it stays.
    static constexpr int kAllRows = -12345;
    void bl2_print(int row, int index);
    bool bl2_print(int delta);
    void bl3_print(int row, MessageContainer* entry);
    bool bl3_print(int delta);
    // The bar's knob at the value, and its value, held within the message
    // history (nothing, 0 without a bar).
    void bl3_setSliderValue(FCLSIVScrollBar* bar, int value);
    int bl3_getSliderValue(FCLSIVScrollBar* bar) const;
    // A row's jump back: the jump history's record of the index (its
    // scenario position restored through LogLoadException), or the engine
    // state saved with the message of the index (LoadException); nothing
    // when there is none to go to.
    void bl2_jumpBack(int index);
    void bl3_jumpBack(int index);
    // A message's voice can be replayed: its character has voices on and
    // the voice file is there.
    bool bl3_canReplay(const MessageContainer& entry) const;
    SystemServices::JumpBacklogState* jumpBacklogState() { return screens_.history2.get(); }

    // ---- Run framing: file choosers, the cursor and movie stills
    //      (PelorinSystemChoosers.cpp) ----

    // The file to open, chosen in a chooser owned by the dialog, starting
    // in the folder of the path (or of the dialog item's text when there
    // is none), with the filters ("|" or "," between the parts) and the
    // title. Chosen: the item's text becomes the path, true.
    bool chooseFile(pf::HWND dialog, int item, const char* path, const char* filter, const char* title);
    // The same into out, starting in the path's folder or, without a path,
    // in the program's folder.
    bool chooseFile(FCString& out, pf::HWND owner, const char* path, const char* filter, const char* title);
    // The most a dialog item's start path is read with.
    static constexpr int kChooserItemText = 65536;
    // The main viewport's cursor: the named cursor file (null: the arrow).
    void setMouseCursor(const char* name);
    // The frame at kMovieStillTime of the movie file into the surface, which
    // takes the movie's size; false, the surface unchanged, when the file
    // gives no picture.
    bool movie2surface(FCVSurface24& surface, const char* file);
    static constexpr std::int64_t kMovieStillTime = 2000;

    // ---- Run framing: block save points, the continue start and the
    //      actions (PelorinSystemBlock.cpp, PelorinSystemExec.cpp) ----

    // Text registers of a block's save point: the cursor file, the hit-wait
    // mark.
    static constexpr int kTregCursor = 201;
    static constexpr int kTregHitMark = 202;
    // The action that loads the system slot, offered by a continue start
    // before its scenario runs, and the action that resets the screens
    // after an exception (with kActionScreensReset as its first value).
    static constexpr int kActionLoadSystemSlot = 114;
    static constexpr int kActionResetScreens = 151;
    static constexpr int kActionScreensReset = 32785;
    static constexpr char kContinueStartScenario[] = "start.kbq";

    // ---- Action dispatch (PelorinSystemAction.cpp) ----
    using ActionParams = PelorinActionParams;
    static constexpr int kActionSlots = PelorinActionState::kActionSlots;
    // An id of 1000000 + N asks to call block N, 2000000 + N to jump there
    // (only with flags bit 0).
    static constexpr int kActionRequestStep = 1000000;
    // The dispatcher: kActionNothing for a null record, a block request
    // without flags bit 0 and an id outside the table; else the row's
    // result unchanged. Fills the table on its first call.
    int action(int aid, ActionParams* params);
    // A stored action with the caller's flags, out, view and holder.
    int action(const PelorinAction& a, int flags, int* out, PelorinSelectView* view, LocalHolder* holder);
    // The action from its id, flags, four values, text, out, select view
    // and register cache. Virtual so that a test system can stand actions
    // in.
    virtual int action(int id, pf::ULONG flags, int a, int b, int c, int d, const char* text, int* out,
                       PelorinSelectView* view, LocalHolder* holder);
    // The text form "aid,p0,p1,p2,p3,s0": blanks and tabs before a field
    // skipped, numbers with "0x" or "0b", a missing field 0, the sixth the
    // rest of the text ("NULL" empty; s0 is never null).
    int action(FCString& text, int flags, int* out, PelorinSelectView* view, LocalHolder* holder);
    // Where an action read from data comes from.
    enum class ActionOrigin { Console, SettingsFile };
    // An action from data: while one runs (nested ones included), the
    // actions that reach outside the game (kActionsRefusedFromData) answer
    // kActionNothing and do nothing.
    int actionFrom(ActionOrigin origin, int aid, ActionParams* params);
    int actionFrom(ActionOrigin origin, FCString& text, int flags, int* out, LocalHolder* holder);
    bool isActionFromData() const { return actions_.fromDepth > 0; }
    // Fills the table once: every id its row (SystemServices::actionRow),
    // else actionDummy; a second call changes nothing.
    void createActionTable();
    bool isValidActionTable() const { return actions_.table[0] != nullptr; }
    static bool isValidActionId(int aid) { return aid >= 0 && aid < kActionSlots; }
    static int actionDummy(PelorinSystem& system, ActionParams* params);
    // Tracing hooks; they do nothing.
    void actionTrace(int aid, int p0, int p1, int p2, int p3, const char* s0);
    void actionTrace(int aid, ActionParams* params);
    // The present value of the setting a slider action changes (61 and 207
    // the auto wait's second value, 206 its first, 70 and 304 the current
    // message window's wait); 0 for any other id.
    int getNowValueForAction(int aid) const;
    // The current message window's wait, among the local system registers
    // (system register kRegLocalBase names the first).
    static constexpr int kLocalRegMessageWait = 5;
    // The caller's context while a wait runs (actionContext): each wait
    // sets it through one ActionContextScope, which puts the previous value
    // back when the wait ends, also by an exception.
    class ActionContextScope {
    public:
        ActionContextScope(PelorinSystem& system, int context)
            : system_(system), previous_(system.exec_.situationCode) {
            system.exec_.situationCode = context;
        }
        ~ActionContextScope() { system_.exec_.situationCode = previous_; }
        ActionContextScope(const ActionContextScope&) = delete;
        ActionContextScope& operator=(const ActionContextScope&) = delete;

    private:
        PelorinSystem& system_;
        int previous_;
    };
    // A script layer id as the main viewport's slot (cmdLid2lid).
    int vlid2lid(int lid) { return cmdLid2lid(lid); }
    // What the actions keep for this system object: action 253's text and
    // action 380's start and lap ticks.
    using ActionKept = PelorinActionState::ActionKept;
    ActionKept& actionKept() { return actions_.kept; }
    // The installation's registration with the server address (action
    // 356); registerClient's result.
    int registerServerClient(const char* address) { return registerClient(address); }

private:
    // A continue start, before the first record of "start.kbq": the system
    // slot's action, and the load when it loaded.
    void offerContinueStart(LocalHolder& holder);
    // The read marks into the system registers from register 16 on, once
    // the run's start has placed them there.
    void saveReadMarks();

public:
    // ---- Information and error dialogs (screens/PelorinSystemDialogs.cpp) ----

    // The don't-show-again dialog of the id on the template over the main
    // viewport's window, titled "peolrin system manager" when the title is
    // null. The suppressed ids and their answers are reloaded from the
    // user settings before and saved after every dialog shown. A
    // suppressed id answers at once as it was last answered: 7 when that
    // was no, else 6 for template 196 and 1 for the others. Otherwise the
    // button that ended the dialog (1, 2, 6 or 7; -1 when it cannot be
    // shown). OutOfBoundException for an id beyond the 32 ids.
    int infoDialog(int templateId, int infoId, const char* message, const char* title, bool decorate);
    // The text in the template's message item (decorated), over the
    // parent or, when null, the main viewport's window: the button that
    // ended it (1, 2, 6 or 7; what FCDialog::doModal gives when it cannot
    // be shown).
    int dlgError(int templateId, FCIdString* text, pf::HWND parent);
    // The message of a posting client's error code (and the service's
    // error item, for codes it does not know) in dlgError.
    int dlgErrorFromId(int templateId, int code, pf::HWND parent, SocialErrorItem* item);
    // The procedure of dlgError's dialog.
    static pf::INT_PTR ErrorDlgProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam);
    // The state of the don't-show-again dialogs; null when screens/ made
    // none.
    SystemServices::InfoDialogState* infoDialogState() const { return services_.infoDialogState.get(); }

    // ---- Common-dialog errors (screens/PelorinSystemCommonDialogError.cpp) ----

    // Writes "error code:" with the extended error code of a common
    // dialog and, under the Japanese code page, its description to the
    // debug output.
    static void checkCommonDialogError(pf::DWORD code);

    // ---- Colour chooser (screens/PelorinSystemColorChooser.cpp) ----

    // The colour chooser (template 179) over the owner (null: the main
    // viewport's window) on the colour (0xRRGGBB): on OK the colour is the
    // chosen one and true, else it is left and false. The title is not
    // used.
    bool chooseColor(pf::HWND owner, std::uint32_t& colour, const char* title);
    // Flag of the item form: the item holds six hexadecimal digits without
    // "0x" (without it the usual number notation).
    static constexpr int kChooseColorBareHex = 0x1;
    // The chooser for a text item of another dialog, the chosen colour
    // written back as six lower-case hexadecimal digits.
    bool chooseColor(pf::HWND dialog, int item, const char* title, int flags);
    // The chooser's procedure: its record (the system object, the colour
    // and the swatch) is the FCDialog's parameter, kept in DWLP_USER.
    static pf::INT_PTR ChooseColorProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam);

    // ---- Recording set-up (screens/PelorinSystemRecording.cpp) ----

    // The set-up dialogs' templates: the full one and the short one that
    // proposes a free file name.
    static constexpr int kRecSetupTemplate = 178;
    static constexpr int kRecShortTemplate = 174;
    // Appends the recording folder: the save-data folder and "rec\".
    void getRecFolder(FCString& out);
    // The first free "play_XXXX.avi" (four lower-case hexadecimal digits)
    // of the folder (null: the recording folder), probed in steps of 10,
    // as a full path into out; false, out untouched, when every probe is
    // taken.
    bool getRecFilename(FCString& out, const char* folder);
    // The set-up dialogs' procedures for an FCDialog whose parameter is the
    // system object: on OK the choice goes to the recorder (recPrepare,
    // recSetFilename) and the dialog ends with IDOK; a refused choice is
    // named in item 1001 and the dialog stays.
    static pf::INT_PTR PrepareRecProc(pf::HWND window, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam);
    static pf::INT_PTR PrepareRecProc2(pf::HWND window, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam);

    // ---- The debug report and trial-play dialogs
    //      (screens/PelorinSystemReportDialogs.cpp) ----
    // The debug report dialog (template 218) for an FCDialog whose
    // parameter is a DebugReportRecord (screens/): the screenshot, the
    // record's items enabled by its kind, the title with its times, the
    // report folder and its chooser, the items anchored to the edges. OK
    // reads the items back into the record and keeps the folder; the
    // dialog ends with IDOK or IDCANCEL.
    static pf::INT_PTR DebugReportProc(pf::HWND window, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam);
    // The trial play of a posted scene (template 200) for an FCDialog: it
    // ends with 0 when cancelled, else kTestplaySaveFirst for "autosave
    // first" plus kTestplayAtRecord, kTestplayAtStart or kTestplayBefore.
    static pf::INT_PTR TestplayProc(pf::HWND window, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam);
    // The folder the debug reports go to, kept for the run.
    const FCString& getDebugReportFolder() const { return debug_.reportFolder; }
    void setDebugReportFolder(const char* folder) { debug_.reportFolder = folder != nullptr ? folder : ""; }

private:

public:
    // ---- Draw commands (commands/DrawCommands.cpp) ----

    // Pictures onto the base layer and into layers with a transition, the
    // zoom draw, the scene fade-out, a layer's alpha, blend and hit
    // settings, the layers' mouse input.
    void cmdDraw(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdDrawLayer(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdDrawZoom(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdFadeOutEvent(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdCtrlLayer(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdInputLayerControl(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    // COPYLAYER: a layer, a picture file or the composed screen copied
    // into layers (CopyParam, copyLayer).
    void cmdCopyLayer(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    // DRAW's record read: the picture (a local register's value for the
    // modes from 0x8000, 0x8010 being mode 0), the mode (1 under the
    // instant rule for the plain draws), the two late arguments by the
    // record's int count (p14 1 for the flashbacks in a load replay) and
    // the rectangle, none for a width of 0.
    struct DrawCommandArgs {
        int id = 0;
        int mode = 0;
        int p14 = 0;
        int p15 = 0;
        bool hasRegion = false;
        FCRect region;
    };
    DrawCommandArgs drawCommandArgs(const CMD_DATA& record, LocalHolder& holder) const;
    // DRAWZOOM's list into the record, its stage times settled, then reset
    // to run at once under the instant rule.
    void drawZoomCommandParams(const CMD_DATA& record, DrawZoomParams& params);
    // DRAWLAYER's "alpha": the two levels of the flags for the transitions
    // 60 and 61, else the opacity.
    static pf::DWORD drawLayerAlpha(int kind, pf::ULONG flags, int opacity);
    // FADEOUTEVENT's flags: bit 0x4000 dropped for a slot above 143.
    static pf::ULONG fadeOutEventFlags(pf::ULONG flags, int slot);
    // A picture file a script names, found in the game folder, else in the
    // user-data folder; false (none) for a missing file and for a name
    // with a drive, a root or a ".." part.
    bool findScriptPicture(const FCString& name, FCString& out) const;

    // ---- Sound commands (commands/SoundCommands.cpp) ----

    // Music, environment sounds, the loop effect, sound effects and voices
    // played and stopped, volumes faded and waited for, environment sounds
    // defined, the system sound effects set.
    void cmdPlayMusic(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdStopMusic(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdPlayEnv(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdStopEnv(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdPlayLoop(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdStopLoop(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdPlaySE(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdPlaySyncSE(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdStopSE(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdSetVolume(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdWaitFadeVolume(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdDefEnv(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdSetSystemSound(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdSetSystemSound1(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdPlaySound(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdStopSound(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdPlayEnvVoice(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    void cmdStopEnvVoice(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector, SelectItemManager* const managers);
    // PLAYSE and PLAYSYNCSE: the effect (kinds 0 and 2) or the voice
    // played as one (kind 1); the synchronous form waits for its end.
    void cmdPlaySEEngine(CMD_DATA& record, bool asynchronous, LocalHolder& holder);
    // The music of a PLAYMUSIC record as it is handed to playMusic: its
    // id and fade-in (from 1,000,000 a register's value), the positions in
    // bytes of decoded sound.
    PlayMusicParams playMusicCommandParams(const CMD_DATA& record, LocalHolder& holder);
    // Above this, an id or a fade-in of PLAYMUSIC names a register.
    static constexpr int kSoundRegisterBase = 1000000;

    // ---- Environment definitions and system sounds (PelorinSystemSound.cpp) ----

    // An environment sound of up to four layered sounds: each layer the
    // sound id (-1 unused), the play mode (mode 4 times itself by the
    // fade and stops without one), that fade, the default volumes.
    using ENV_DATA_ = PelorinServicesState::ENV_DATA_;
    // The first definition with the key; null when there is none.
    ENV_DATA_* findEnv(int key);
    // The definition of the key, made and appended when there is none.
    ENV_DATA_& defineEnv(int key);
    int getEnvCount() const { return static_cast<int>(services_.envs.size()); }
    // Layer 0 of the type's definition with the fade and volumes on the
    // channel, layers 1 to 3 on the next three at their own volumes and
    // without fade (a negative volume: the layer's own); false when no
    // definition has the key.
    bool playEnvLocal(int type, int fade, int channel, int left, int right) override;
    // Layers 1 to 3 stopped at once, layer 0 faded (at once for mode 4);
    // false when no definition has the key.
    bool stopEnvLocal(int type, int fade, int channel) override;
    // The system sound-effect table (screens/' UxSystemSE, through the
    // services' maker), which the game's sound-effect dialog lists; null
    // without a maker.
    UxSystemSE* getSystemSEObject() const;
    SystemServices::SystemSETable* systemSETable() const { return services_.systemSE.get(); }

private:
    // The table made and handed to the engine manager; taken back.
    void initSystemSE();
    void exitSystemSE();


public:

    // ---- Layer copies and snap lists (PelorinSystemCopyLayer.cpp) ----

    // The source's rectangle (sizes of 0 or less: the source surface's)
    // into the target and each extra target, under the viewport's lock, as
    // the flags say: the colour, the alpha plane, stretched when the sizes
    // differ; then the record's filters on the target rectangle. A target
    // layer not in use is made first (the size given, else the source's,
    // else the screen's) at the target position and level 0, and the copy
    // goes to its top left; other target sizes of 0 or less are the target
    // surface's. Both rectangles are cut to their surfaces before anything
    // moves. Nothing when the source or the target is not given (surface
    // ids: CopyParam).
    void copyLayer(const CopyParam& param);
    // One copy into a target of each kind, from whichever of the three
    // sources is not null: with kStretch and rectangles of different sizes
    // the source rectangle stretched over the target rectangle (mode flags
    // & 3); otherwise with kCopyColour the colour of the source rectangle,
    // opaque, to the target rectangle's corner, and with kCopyAlpha and a
    // source alpha plane its values to the same place (kGiveAlpha first
    // gives a target without a plane one of 255).
    static void copyLayer_draw(const CopyParam& param, UxLayerSurface& target, const FCRect& to,
                               UxLayerSurface* layer, FCVSurface24* full, FCVSurface* eight, const FCRect& from);
    static void copyLayer_draw(const CopyParam& param, FCVSurface24& target, const FCRect& to,
                               UxLayerSurface* layer, FCVSurface24* full, FCVSurface* eight, const FCRect& from);
    static void copyLayer_draw(const CopyParam& param, FCVSurface& target, const FCRect& to, UxLayerSurface* layer,
                               FCVSurface24* full, FCVSurface* eight, const FCRect& from);
    // A value of 0 or less becomes the first choice when that is above 0,
    // else the second.
    static void copyLayer_correct(int& value, int first, int second);
    // The snap list of everything below layer n: "-1" for 0, "-1.0" for 1,
    // else "-1.0-" and n - 1.
    static void createSnapList(FCString& out, int layer);
    // A snap list's elements ("." between them) appended as slot pairs: -1
    // the background (-1, -1), an id (id, id), two ids joined by "-" (the
    // smaller, the larger) when both slots lie in 0 to 255; ids mapped by
    // cmdLid2lid.
    void createSnapList(const FCString& text, FCNList<UxPairInt>& pairs);
    // The layers of the pairs that are in use, in their stacking order,
    // over the background for a pair of -1, drawn into the picture.
    void composeSnapList(FCVSurface24& target, const FCNList<UxPairInt>& pairs);
    // A layer-order set: up to kLayerOrderGroups groups "layers;order"
    // separated by "@" (a run of "@" and ";" is one separator; blanks and
    // tabs before each part skipped). Layers holding "." or "-" are a snap
    // list whose pairs enter as {first, last, order}; else one number n
    // enters as {n, n, order}, not mapped. kOrderOneLayer for one group of
    // one number, kOrderSnapList when a group was a snap list, else
    // kOrderLayers.
    static constexpr int kLayerOrderGroups = 16;
    static constexpr int kOrderLayers = 1;
    static constexpr int kOrderSnapList = 2;
    static constexpr int kOrderOneLayer = 3;
    int createSnapList(const FCString& text, std::set<PosInt3>& orders);

private:
    void copyLayerTo(const CopyParam& param, int id, int x, int y, int width, int height);

public:

protected:
    // The inline commands whose work comes with their own issues: they do
    // nothing yet. Protected and virtual so that a test system can stand a
    // handler in for them.
    virtual void cmdVantrel(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                            SelectItemManager* const managers, PC_Vantrel& pc);
    virtual void cmdMessage(CMD_DATA& record, bool loadReplay, LocalHolder& holder, LocalPosCorrector& corrector,
                            SelectItemManager* const managers);
    // A MESSAGE passed over because its speaker is no character the script
    // created: a line of the debug trace each time, and in a debug run the
    // first one on stderr as well.
    void reportSkippedSpeaker(const CMD_DATA& record, int characterCount);
    virtual void cmdQuestion(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                             SelectItemManager* const managers);
    virtual void cmdAction(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                           SelectItemManager* const managers, PC_Vantrel& pc);
    virtual void cmdChangeScenario(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                                   SelectItemManager* const managers, PC_Vantrel& pc);

private:
    // What reading one file gave.
    enum class KbqRead { kLoaded, kMissing, kNoMemory };
    KbqBuffer readKbq(const char* path, pf::DWORD flags, KbqRead& outcome);
    // The keys from the key picture and the settings' checksum.
    void loadKeys();
    // Hands the host window the loaded scenario's name under a trace.
    void reportScenarioName();

    // The sound registers 30 to 42 of an older system data in their
    // present form; then the display register's rule.
    void convertSoundRegisters();
    void applyDisplayRule();
    // The parts of the object that other issues bring: each does nothing
    // yet (PelorinSystemLife.cpp).
    void initConsole();
    void initRDH();
    void initFlick();
    void initLongPush();
    void initExtension();
    void initLocal();
    void initHistory2(int mode);
    // The console's block-register output: off, registers 1000 to 9999,
    // the folder kept while keepFolder is not 0; exit switches it off.
    void initConsoleCommandUty(int keepFolder);
    void cgchInit(int id);
    void exitConsoleCommandUty();
    void exitHistory2();
    void exitRDH();
    void exitConsole();
    void exitExtension();
    void destroySocial();
    // The delayed action: 5 ints and a text, all cleared.
    void clearDelayedAction();

    using Run = PelorinExecState::Run;
    // One record of liteExec by its code.
    void execRecord(Run& run, CMD_DATA& record, LocalHolder& holder);
    void execBlock(Run& run, CMD_DATA& record, LocalHolder& holder);
    void execBlockV0(Run& run, CMD_DATA& record, LocalHolder& holder);
    void execAutosave(Run& run, CMD_DATA& record);
    void execJump(Run& run, CMD_DATA& record, LocalHolder& holder);
    void execCall(Run& run, CMD_DATA& record, LocalHolder& holder);
    void execReturn(Run& run, CMD_DATA& record, LocalHolder& holder);
    void execTerminate(Run& run);
    // A caught title, exit or demo-abort exception: the run starts over
    // from the first record of the scenario the exception entry loaded.
    void execAfterException(Run& run);
    // One record of execKbq by its code; false when it ends the run.
    bool execProgramRecord(Run& run, CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector);
    // The restores after a load and after a backlog jump.
    void restoreLoad(Run& run);
    void restoreLogLoad(Run& run);
    // The covering of the view and the state a restored block needs; the
    // scene, when it is a full load.
    void restoreBlockState(bool scene);
    // Register 4's window, panel and view-clip bits put back.
    void restoreBlockWindows();
    // A BLOCK record's view-clip bit, message window and control panel.
    void applyBlockFlags(int flags, int frame, int messageTime, LocalHolder& holder);
    // The restored scenario loaded again and its block found: false after
    // the failure's line, with the run ended (no file) or at the start
    // (no block).
    bool reloadForRestore(Run& run, int block);
    // After the commands that may run an action: the requested jump or
    // call; rerun steps back onto the record (MESSAGE, the Vantrel command),
    // and a call from a message drops its pending history entry.
    void applyActionBranch(Run& run, bool rerun, bool message = false);
    // The block entry's steps after the id is settled.
    void enterBlock(Run& run, LocalHolder& holder, const FCString& title);
    // The end of a load replay: the restore flag cleared, every freeze of
    // the main viewport's screen released and, when the view is covered,
    // the cover taken away: the chosen load mask's leave animation (an id
    // of 256 or more) played on layer 205, else the billboard there faded
    // out over time.
    void exitLoadMode(int time);
    // The main viewport's window repainted at once while skipping (or
    // with Ctrl down) with skip updates on: after each record.
    void repaintWhileSkipping();

    // Run set-up and scenario.
    FCRect screenRect_;
    // The parts of this half of the system's state (their headers say
    // what each keeps); the context they share comes after the scenario
    // part, whose game folder it names.
    PelorinScenarioState scenario_;
    PelorinSystemContext context_{*this, asyncSubsystem(), scenario_.gameFolder};
    PelorinExecState exec_;
    PelorinValueState values_;
    PelorinOptionsState options_;
    PelorinServicesState services_{context_};
    PelorinLayerState layers_;
    PelorinActionState actions_;
    PelorinDebugState debug_{context_};
    PelorinConsoleState console_;
    LocalPosCorrector localPosCorrector_;

public:
    // ---- Debug reports (PelorinSystemDebug.cpp) ----

    // liteDebugMode: the low half reports to the debugger output, the high
    // half on the screen, one bit per report in each (kDebugHigh apart): 0
    // the half on, 1 the command trace, 2 memory, 3 resources, 4 the running
    // effects, 5 layers, 6 characters, 7 registers in lines (low half
    // only), 9 text register 2; 23 registers in one line (high half only).
    static constexpr int kDebugHigh = 16;
    static constexpr int kDebugCommands = 1;
    static constexpr int kDebugMemory = 2;
    static constexpr int kDebugResources = 3;
    static constexpr int kDebugEffects = 4;
    static constexpr int kDebugLayers = 5;
    static constexpr int kDebugCharacters = 6;
    static constexpr int kDebugRegLines = 7;
    static constexpr int kDebugJmx = 9;
    static constexpr int kDebugRegLine = 23;
    // The bits liteSetDebugMode keeps.
    static constexpr std::uint32_t kDebugModeBits = 0x0FFFFFFF;
    void liteSetDebugMode(std::uint32_t flags) { debug_.liteDebugMode = flags & kDebugModeBits; }
    // Whether the report of a low-half bit is on in either half.
    bool isDebugReport(int lowBit) const {
        return (debug_.liteDebugMode & ((1u << lowBit) | (1u << (lowBit + kDebugHigh)))) != 0;
    }
    // The trace predicates, one topic a row: either half (isLDMLayerInfo
    // for the layers), the debugger's half (c) and the screen's (l). The
    // halves' master bits themselves: isLDMCommon (bit 0), isLDMLayer (bit
    // 16); isLiteDebugMode either of them.
    bool isLDMCommon() const { return isDebugBit(0); }
    bool isLDMLayer() const { return isDebugBit(kDebugHigh); }
    bool isLDMCommand() const { return isDebugReport(kDebugCommands); }
    bool isLDMcCommand() const { return isDebugBit(kDebugCommands); }
    bool isLDMlCommand() const { return isDebugBit(kDebugHigh + kDebugCommands); }
    bool isLDMMemory() const { return isDebugReport(kDebugMemory); }
    bool isLDMcMemory() const { return isDebugBit(kDebugMemory); }
    bool isLDMlMemory() const { return isDebugBit(kDebugHigh + kDebugMemory); }
    bool isLDMResource() const { return isDebugReport(kDebugResources); }
    bool isLDMcResource() const { return isDebugBit(kDebugResources); }
    bool isLDMlResource() const { return isDebugBit(kDebugHigh + kDebugResources); }
    bool isLDMAsync() const { return isDebugReport(kDebugEffects); }
    bool isLDMcAsync() const { return isDebugBit(kDebugEffects); }
    bool isLDMlAsync() const { return isDebugBit(kDebugHigh + kDebugEffects); }
    bool isLDMLayerInfo() const { return isDebugReport(kDebugLayers); }
    bool isLDMcLayer() const { return isDebugBit(kDebugLayers); }
    bool isLDMlLayer() const { return isDebugBit(kDebugHigh + kDebugLayers); }
    bool isLDMCharacter() const { return isDebugReport(kDebugCharacters); }
    bool isLDMcCharacter() const { return isDebugBit(kDebugCharacters); }
    bool isLDMlCharacter() const { return isDebugBit(kDebugHigh + kDebugCharacters); }
    bool isLDMRegView() const { return isDebugReport(kDebugRegLines); }
    bool isLDMcRegView() const { return isDebugBit(kDebugRegLines); }
    bool isLDMlRegView() const { return isDebugBit(kDebugRegLine); }
    bool isLDMJmxName() const { return isDebugReport(kDebugJmx); }
    bool isLDMcJmxName() const { return isDebugBit(kDebugJmx); }
    bool isLDMlJmxName() const { return isDebugBit(kDebugHigh + kDebugJmx); }
    bool isDebugBit(int bit) const { return (debug_.liteDebugMode & (1u << bit)) != 0; }

    // liteCommandInfo's parts: the index in four digits and ":", the
    // command's name from the trace table, its ints and strings, "\n".
    static constexpr std::uint32_t kInfoIndex = 0x100;
    static constexpr std::uint32_t kInfoName = 0x200;
    static constexpr std::uint32_t kInfoArguments = 0x400;
    static constexpr std::uint32_t kInfoNewline = 0x1;
    static void liteCommandInfo(FCString& out, const CMD_DATA& record, int index, std::uint32_t flags);
    // One report appended each; true when it is switched on (the effects
    // report: and lists an effect). newline ends it with "\n".
    bool liteJmxInfo(FCString& out, bool newline);
    bool liteMemoryInfo(FCString& out, bool newline);
    bool liteResourceInfo(FCString& out, bool newline) const;
    bool liteAsyncInfo(FCString& out, bool newline);
    // The watched registers: form 1 in one line (bit 23), form 0 in lines
    // (bit 7); true when an entry was appended.
    bool liteRegInfo(FCString& out, int form, LocalHolder& holder, bool newline);
    // The register view's form, with no switch.
    bool liteRegInfo(FCString& out, LocalHolder& holder);

    // The register watch list: 8 entries of a kind (0 a register, 1 a
    // system register, 2 a text register; negative: none) and a number.
    static constexpr int kWatchEntries = PelorinDebugState::kWatchEntries;
    using WatchEntry = PelorinDebugState::WatchEntry;
    // A slot outside 0 to 7 does nothing.
    void setWatchEntry(int slot, int kind, int number);
    // An empty entry outside 0 to 7.
    WatchEntry getWatchEntry(int slot) const;

    // The block-register output: the registers first to last and the
    // folder below the user-data folder that takes the ".ros" files. False,
    // nothing changed, for a folder with a drive, a root or a ".." part.
    static constexpr int kCheckBlockRegFirst = PelorinDebugState::kCheckBlockRegFirst;
    static constexpr int kCheckBlockRegLast = PelorinDebugState::kCheckBlockRegLast;
    bool setCheckBlockRegOutput(int first, int last, const char* folder);
    const FCString& getCheckBlockRegFolder() const { return debug_.checkBlockRegFolder; }
    int getCheckBlockRegFirst() const { return debug_.checkBlockRegFirst; }
    int getCheckBlockRegLast() const { return debug_.checkBlockRegLast; }
    // On a block's entry, with the switch on and a folder set: the block's
    // registers as a ".ros" script, "<folder><scenario>.<block>.ros",
    // written whole. False when nothing was written.
    bool outputCheckBlockReg(int block);
    // The ".ros" script of the registers' values (0 skipped, 1 into the
    // ".action 300" ranges, others as ".setreg" lines) and the default
    // save memo (none when empty).
    static FCString checkBlockRegScript(const std::map<int, int>& values, const FCString& memo);

    // The process-memory query of the memory report: found by the run's
    // start, forgotten at its end (none: no report).
    using ProcessMemoryQuery = PelorinDebugState::ProcessMemoryQuery;
    void setProcessMemoryQuery(ProcessMemoryQuery query) { debug_.processMemoryQuery = query; }
    // The memory line of the counters: "Memory(...): " + the three in KB,
    // six wide, then in bytes.
    static void memoryInfoLine(FCString& out, const pf::PROCESS_MEMORY_COUNTERS& counters);

private:
    // The entry names a register its file holds.
    bool isWatchable(const WatchEntry& entry);
    // The main viewport of the reports (null without one).
    FCLayerViewport* debugViewport() const;


public:
    // ---- Per-command debug output (PelorinSystemDebugOut.cpp) ----

    // The debug layer and its print area.
    static constexpr int kDebugLayer = 206;
    static constexpr char kDebugPrintArea[] = "pa.debug";
    // liteDebugMessageEx's flags: bit 0 to the screen even without the
    // on-screen trace, bit 3 never to the screen, bit 4 to the debugger
    // even without the trace, bit 7 never to the debugger.
    static constexpr std::uint32_t kDebugMessageScreen = 0x1;
    static constexpr std::uint32_t kDebugMessageNoScreen = 0x8;
    static constexpr std::uint32_t kDebugMessageDebugger = 0x10;
    static constexpr std::uint32_t kDebugMessageNoDebugger = 0x80;
    // The trace of a record the executor runs: the index remembered; while
    // a trace bit is on, the host window told the index and its register
    // watch refreshed, then the reports of each half to its output.
    void liteDebugOut(const CMD_DATA& record, int index, LocalHolder& holder);
    int getLastDebugIndex() const { return debug_.lastDebugIndex; }
    void liteDebugMessageEx(const char* text, std::uint32_t flags);
    // The entered characters' information (bit 6 or 22), joined by ", ".
    bool liteCharacterInfo(FCString& out, bool newline);
    // The in-use layers first to first + count - 1 of the main viewport as
    // their display numbers (firstNumber + offset) and " ", with the marks
    // of the sides it lies beyond; true when one was listed.
    bool dbLayerInfo(FCString& out, int first, int count, int firstNumber);
    // "(外" and the marks of a screen rectangle outside a view of that
    // size: "←" or "→", then "↓" or "↑", and ")"; nothing inside it.
    static void dbLayerMark(FCString& out, const FCRect& screen, int width, int height);

    // ---- Debug displays (PelorinSystemDebugDisplay.cpp) ----

    // The one-line layer summary (bit 5 or 21): "CLP:" and the clippers in
    // use ("ev" for an event clipper), while group windows are in use
    // "sock:" with the frame socket and the "VL:" and "UL:" lists, then
    // the in-use layers of the fixed ranges of script ids; true when a
    // range listed a layer, and then "\n" with newline.
    bool liteLayerInfo(FCString& out, bool newline);
    // The current camera moved to (x, y) over time, with the notice of
    // kind (0 back in the game, 1 waiting, 2 running) on the debug layer
    // (bit 16). Kind 1 with force moves it even where it stands; the same
    // place without force does nothing.
    void debugSetCameraPosition(int x, int y, int time, int kind, bool force);

    // ---- Debug report and test play of a posted scene (screens/) ----

    // The report dialog's template and the test play's.
    static constexpr int kDebugReportTemplate = 218;
    static constexpr int kTestplayTemplate = 200;
    // The layers up to the one of script id 900 as a picture, with the
    // message shown now and the script's position, in the report dialog
    // over the main view's window (screens/PelorinSystemDebugReport.cpp).
    void debugReport();
    // testplay's answers: the automatic save first, and where the scene
    // starts: at the posted record, at the scene's start, a little before.
    static constexpr int kTestplaySaveFirst = 0x80;
    static constexpr int kTestplayAtRecord = 1;
    static constexpr int kTestplayAtStart = 2;
    static constexpr int kTestplayBefore = 3;
    // How many records "a little before" goes back.
    static constexpr int kTestplayBackRecords = 20;
    // Asks whether to play the posted scene (a scenario name under the
    // game folder) from the record; on a choice, saves first when asked
    // and has the engine manager change to the scene. True when the change
    // is requested; nothing without an engine manager with its host window
    // or for a scene name outside the game folder
    // (screens/PelorinSystemTestplay.cpp).
    bool testplay(const char* scene, int record);

    // ---- Posted scenes and post rows (PelorinSystemPostRows.cpp) ----

    // One block of the post list screen as it is made, before the screen
    // sets it up: no index (-1), at (0, 0), no layer (-2), no area list
    // (the screen's layout owns it) and no post shown.
    using PostBlockItem = PelorinDebugState::PostBlockItem;
    using PostBlock = PelorinDebugState::PostBlock;
    // True for negative seconds or when now is at or past stamp plus the
    // seconds; the first form takes the local time now.
    static bool socialIsPassedTime(int seconds, const UxTimeCore& stamp);
    static bool socialIsPassedTime(int seconds, const UxTimeCore& stamp, const UxTimeCore& now);
    // The old rows released; a count above 0 makes that many new rows.
    void createPrintPost(int count);
    void destroyPrintPost();
    int getPrintPostCount() const { return debug_.printPostCount; }
    PostBlock* getPrintPost(int index) {
        return index >= 0 && index < debug_.printPostCount ? &debug_.printPosts[static_cast<std::size_t>(index)] : nullptr;
    }

private:
    // The host window's register watch: the index told, the values
    // refreshed, a redraw asked when they or the list changed.
    void debugWatchOut(int index, LocalHolder& holder);


public:
    // ---- Debug console: its command words (PelorinSystemConsole.cpp) ----

    // The command families of the console's handlers (get, set, action,
    // report, system, cgmode, cmd), which getConsoleCmdId maps a first
    // argument in.
    static constexpr int kConsoleGet = 0x1000000;
    static constexpr int kConsoleSet = 0x2000000;
    static constexpr int kConsoleAction = 0x3000000;
    static constexpr int kConsoleReport = 0x4000000;
    static constexpr int kConsoleSystem = 0x5000000;
    static constexpr int kConsoleCgMode = 0x6000000;
    static constexpr int kConsoleCommand = 0x7000000;
    // The sub-command id of a family's first argument (either case; the
    // second is not read): the family itself for set, action and report
    // and for a get of a register list; -1 for a word or family that has
    // none.
    static int getConsoleCmdId(int family, const FCString& first, const FCString& second);
    // Whether the word is one of the names, tried in order up to the first
    // missing one.
    static bool checkCmd(const FCString& word, const char* a, const char* b = nullptr, const char* c = nullptr,
                         const char* d = nullptr);

    // ---- Debug console: its life cycle, its commands' way to the scenario
    // thread and its colour (PelorinSystemConsole.cpp) ----

    // The console kinds: the developers' system console, the user console.
    static constexpr int kConsoleSystemKind = PelorinConsoleState::kSystemKind;
    static constexpr int kConsoleUserKind = PelorinConsoleState::kUserKind;
    // The help command's family (the others above).
    static constexpr int kConsoleHelp = 0x8000000;
    // The console state word's bit that asks the loop to end.
    static constexpr std::uint32_t kConsoleExit = 0x1;
    // Opens the console of the kind (0 or 1) on a thread of its own, and
    // only while the console switch is on (isEnableConsole), whatever was
    // open before. An open console of the same kind stays; one of the other
    // kind, or a loop that ended by itself, is closed (joined) first.
    void openConsole(int kind);
    // Asks the loop to end, wakes its waits and joins its thread; nothing
    // while no console is open.
    void closeConsole();
    bool isOpenConsole() const { return console_.thread != nullptr; }
    bool isUserConsole() const { return console_.kind == kConsoleUserKind; }
    bool isExitConsole() const { return (console_.state.load() & kConsoleExit) != 0; }
    void setExitConsole(bool on);
    // The console thread's entry: the installed console loop of the system
    // object given; 0.
    static pf::DWORD ConsoleProc(void* system);
    // A console control event: 0, 1 and 2 (interrupt, break, the console
    // closed or its input ended) are kept and handled; 5 and 6 (log-off,
    // shut-down) kept and not handled; others neither.
    static pf::BOOL ConsoleHandleProc(pf::DWORD event);
    // The last event kept; 0xFFFF once the loop has cleared it.
    static pf::DWORD lastConsoleEvent();
    static void clearConsoleEvent();
    // One command line (command, first argument, second argument), on the
    // console thread: the handler runs on the scenario thread and its
    // answer is written here. True: leave the console ("exit").
    bool execConsoleCommand(FCString (&words)[3]);
    // The ANSI sequence of a colour word: red 0x100, green 0x10, blue 0x1,
    // bright 0x1000.
    static FCString consoleColorSequence(std::uint32_t color);
    // The console's text colour from its next output on.
    void setConsoleColor(std::uint32_t color);
    // The loop's channel, reachable while it runs so that closeConsole can
    // wake it; false (not attached) when the loop is asked to end already.
    bool attachConsoleChannel(pf::ConsoleChannel& channel);
    void detachConsoleChannel();
    // Console thread: the text to the loop's channel (a colour set since
    // first); false without a channel or when it fails.
    bool consoleWrite(const char* text);
    // Scenario thread: runs the console commands that wait, with the pass's
    // holder (null: none). The executor calls it between records, the
    // hit-wait while it waits.
    void runConsoleQueue(LocalHolder* holder);
    bool hasConsoleCommandWaiting() const { return console_.queue.isWaiting(); }
    // Set while a console command waits.
    pf::HANDLE consoleQueueEvent() const { return console_.queue.event(); }

    // ---- Debug console: the reading loop and its handlers (devtools/) ----

    // The console loop on the console thread (installed by devtools/ as
    // SystemServices' console loop).
    void consoleProc();
    // The handlers, on the scenario thread: first and second argument; the
    // answer appended to out.
    void conCmdHelp(const FCString& first, const FCString& second, FCString& out);
    void conCmdGet(const FCString& first, const FCString& second, FCString& out);
    void conCmdGetReg(const FCString& area, int radix, FCString& out);
    void conCmdSet(const FCString& first, const FCString& second, FCString& out);
    void conCmdCommand(const FCString& first, const FCString& second, FCString& out);
    void conCmdSystem(const FCString& first, const FCString& second, FCString& out);
    void conCmdReport(const FCString& first, const FCString& second, FCString& out);
    void conCmdCgMode(const FCString& first, const FCString& second, FCString& out);
    // get backlog's sub-words (output, db, data, print) with their range.
    void conCmdGetBacklog(const FCString& rest, FCString& out);
    // The numbers of a register kind (RegArea's) that exist: get reg walks
    // no further.
    int conCmdRegisterCount(int kind);
    // The console's actions (devtools/ConsoleActions.cpp): an id from 1 to
    // 399 whose slot holds an action, else "! 無効な action ID: " and 0.
    // The parameter text "p0,p1,p2,p3,s0" ("*" or empty: none); with print
    // the reports of 200 to 227 follow (227 is reported, never run). The
    // action goes through actionFrom (the console's origin); the value it
    // stored through its output slot is returned (0: none) and copied to
    // the caller's slot.
    int conCmdAction(int aid, const FCString& params, bool print, FCString& out);
    int conCmdAction(int aid, int p0, int p1, int p2, int p3, const char* s0, bool print, FCString& out);
    int conCmdAction(int aid, ActionParams& params, bool print, FCString& out);
    // The action with no parameters, printed.
    int conCmdActOut(int aid, FCString& out);
    // One report block (1 to 21) or a setting action's report line (200 to
    // 227, value its stored result; 211, 215 and 227 need the params);
    // any other number prints nothing (devtools/ConsoleReports.cpp).
    void conCmdOutput(int number, int value, int value2, ActionParams* params, FCString& out);
    // conCmdOutput's parts: the action reports (200 to 227), the voices
    // (6: a character id, -1 all), the message (7), the layers in use (15),
    // one layer (16: a script layer id) and the jump history (17 to 20).
    void conCmdOutputSetting(int number, int value, ActionParams* params, FCString& out);
    void conCmdOutputVoices(int character, FCString& out);
    void conCmdOutputMessage(FCString& out);
    void conCmdOutputLayers(FCString& out);
    void conCmdOutputLayer(int lid, FCString& out);
    void conCmdOutputHistory(int number, int value, int value2, FCString& out);
    static bool isValidConsoleKind(int kind) { return static_cast<unsigned>(kind) <= 1u; }
    bool isSameConsole(int kind) const { return console_.kind == kind; }

    // ---- Lite debug modes (devtools/LiteDebugCommands.cpp) ----

    // CMD_DEBUGMESSAGE (68) and CMD_DEFDEBUG (71).
    void cmdDefDebugMessage(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                            SelectItemManager* const managers);
    void cmdDefDebug(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                     SelectItemManager* const managers);
    // CMD_DEBUGREGVIEW (69, commands/DebugCommands.cpp): with bit 0 or 16
    // on, the text's 16 values (missing ones 0) fill the register watch
    // list as (kind, number) pairs, and the watched registers go to the
    // debugger output.
    void cmdDbgRegView(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                       SelectItemManager* const managers);
    // The debug layer (kDebugLayer, 8-bit) at (x, y), width x height, shown,
    // with its palette and the print area kDebugPrintArea over it.
    void setupDebugLayer(int x, int y, int width, int height);
    // The system registers' usage map as one text to the debugger output.
    void outputSregUsage();
    // Action 239, the HTML debug report: 0 create, 1 a scene, 2 its end, 3
    // the pause switch; kActionNothing.
    int action239(ActionParams* params);

private:
    // A colour to set before the next output; kConsoleColorNone: none.
    static constexpr std::uint32_t kConsoleColorNone = PelorinConsoleState::kColorNone;

public:
    // ---- Message engine and hit-wait (PelorinSystemMessage.cpp, PelorinSystemHitwait.cpp) ----

    // The print flags P that printEngine hands messageEngine: wait for the
    // reader, clear the window first, a line break first, show the name,
    // a voice plays, keep the voice after the wait, a load replay (no
    // wait), replace "＄Ｎ", print without markup.
    static constexpr pf::ULONG kPrintWait = 0x01;
    static constexpr pf::ULONG kPrintClear = 0x02;
    static constexpr pf::ULONG kPrintRet = 0x04;
    static constexpr pf::ULONG kPrintName = 0x08;
    static constexpr pf::ULONG kPrintVoice = 0x10;
    static constexpr pf::ULONG kPrintKeepVoice = 0x20;
    static constexpr pf::ULONG kPrintReplay = 0x40;
    static constexpr pf::ULONG kPrintReplaceName = 0x80;
    static constexpr pf::ULONG kPrintNoMarkup = 0x100;
    // The message flags (MESSAGE's int slot 3, PE_PARAMS::flags).
    static constexpr pf::ULONG kMessageClear = 0x1;
    static constexpr pf::ULONG kMessageRet = 0x2;
    static constexpr pf::ULONG kMessageReplay = 0x8;
    static constexpr pf::ULONG kMessageCameraInvert = 0x80;
    static constexpr pf::ULONG kMessageKeepVoice = 0x8000000;
    static constexpr pf::ULONG kMessageNoMarkup = 0x20000000;
    static constexpr pf::ULONG kMessageNoMarkupUnless = 0x40000000;
    static constexpr pf::ULONG kMessageReplaceName = 0x80000000;
    // hitwait's result when a skip passed the wait.
    static constexpr pf::ULONG kHitwaitSkipped = 258;
    // The situation codes of the waits.
    static constexpr int kSituationHitwait = 1;
    // The message window's layers: the window (frame), the text, the name;
    // the link highlight.
    static constexpr int kLayerMessageWindow = 138;
    static constexpr int kLayerMessageText = 139;
    static constexpr int kLayerMessageName = 141;
    static constexpr int kLayerLinkHighlight = 142;
    // Text register of the link clicked last.
    static constexpr int kTregLink = 9;
    // The action result codes the waits read (defaultRetInterpret).
    static constexpr int kActionNothing = 4096;
    static constexpr int kActionBranch = 4097;
    static constexpr int kActionLoaded = 4098;
    static constexpr int kActionTitle = 4099;
    static constexpr int kActionQuit = 4100;
    static constexpr int kActionAdvance = 4101;
    static constexpr int kActionNothing2 = 4102;
    // The action changed a register its caller should show again.
    static constexpr int kActionReport = 4103;
    static constexpr int kActionLogLoaded = 4104;
    static constexpr int kActionScreen = 4106;
    // The pending link jump's flag bits.
    static constexpr pf::ULONG kLinkJumpPending = 0x3;

    // The print flags P of a request: its say and message flags, the
    // current message area's window kind, the talker against the last one,
    // local flag 6 and the message area's print position.
    pf::ULONG messagePrintFlags(const PE_PARAMS& params);
    // Name and text to the print manager by the print flags, then the
    // wait for the reader (hitwait) unless the flags say otherwise.
    void messageEngine(PE_PARAMS& params, pf::ULONG printFlags);
    // The wait for the reader after a message: a time-out in ms (-1 none;
    // 1 while skipping); of printFlags only kPrintKeepVoice is read. 0, or
    // kHitwaitSkipped when a skip passed the wait. A quit request raises
    // ExitException, a title request TitleException.
    pf::ULONG hitwait(int unused, pf::ULONG timeout, bool unused2, pf::ULONG printFlags, LocalHolder* holder);
    // The procedure of the scenario's hit-wait object "hit": hitwait of the
    // current system object without time-out; 0.
    static int hitwaitCallback(FCHitretDataContainer& data);
    // The in-window message history: older and newer entries in the
    // message window until the reader leaves.
    void history();
    // The in-window history's text and edge colours (0x00BBGGRR; -1 the
    // message's own), which history applies while it shows an entry.
    void setHistoryColor(pf::ULONG colour, bool edge) {
        (edge ? message_.historyEdgeColour : message_.historyColour) = colour;
    }
    pf::ULONG getHistoryColor(bool edge) const { return edge ? message_.historyEdgeColour : message_.historyColour; }
    // The virtual clear with the name box's switch: true when the current
    // message area has a name box and no print socket is in use.
    void clearMessage(pf::ULONG flags);
    int getSituation() const { return exec_.situationCode; }
    // The pending link jump: a link of type 0 clicked during the wait.
    int getLinkJump() const { return message_.linkJump; }
    pf::ULONG getLinkJumpFlags() const { return message_.linkJumpFlags; }
    void clearLinkJump() {
        message_.linkJump = -1;
        message_.linkJumpFlags = 0;
    }
    // The number and talker of the last printed message.
    int getLastMessageId() const { return message_.engineWords[0]; }
    int getLastMessageTalker() const { return message_.engineWords[1]; }
    // The character whose name replaces "＄Ｎ" (-1 none).
    void setReplaceNameCharacter(int id) { message_.replaceNameCharacter = id; }
    int getReplaceNameCharacter() const { return message_.replaceNameCharacter; }
    // The name printed through the name plate that grows with it, or handed
    // to the print manager as the history's name.
    void setNameBgExpandSwitch(bool on) { message_.nameBgExpandSwitch = on; }
    void setNameAsHistoryName(bool on) { message_.nameAsHistoryName = on; }
    // The print-socket text of the last message placed by the script.
    const FCString& getPrintSocketText() const { return message_.printSocketText; }
    // Whether the player asks the skip to stop: Esc, a mouse button or a
    // key bound to the skip action (144) down or pressed since the last
    // query; never while Ctrl is held. arm starts a skip (false): presses
    // from before it are then consumed first.
    bool checkExitSkip(bool arm);
    // A web address ("http://", "https://") shown on a strip of layer 208
    // over the main view with the script's question 4 (askURL); when the
    // player agrees, opened (shellOpenURL). Without a main view the strip
    // is a layer viewport window of its own, named windowName ("win.url"
    // when null), made and destroyed around the question. Any other
    // address shows and opens nothing. True when it was opened.
    bool openURL(const char* address, const char* windowName = nullptr);
    // The strip in layer 208 of the view at top, the question, the strip
    // taken away again.
    bool askURL(scobjLayerViewport& strip, int top, const char* address);
    // A web address handed to the desktop's opener; in full screen, when
    // the script's question 5 is agreed to, the game first goes back to a
    // window and gives it 2000 ms. False when nothing was opened.
    bool shellOpenURL(const char* address);
    static bool isWebAddress(const char* address);
    // A key during a wait (PelorinSystemKeyAction.cpp): the first key
    // binding that matches runs its action when its mask allows the
    // situation (its result); else the built-in keys: in a message wait
    // Return, Space, PageDown, X and Ctrl advance (decided), Backspace and
    // Q run their actions, PageUp leaves skipping and opens the history;
    // a key of a control answers the control's index. -1 otherwise. With
    // debug bit 0 each step writes its line.
    int defaultKeyAction(int key, int situation, int& decided, LocalHolder* holder);
    // The key code the main viewport's wait reported, with the Shift and
    // Ctrl held when it went down (PelorinShortcutParam::kShift, kCtrl), as
    // defaultKeyAction takes it.
    int pressedKey(int code) const;
    // An action's result as the wait's outcome: -1 when decided and extra
    // settle it (extra 1 the title, 2 quit), else the result.
    static int defaultRetInterpret(int situation, int result, int& decided, int& extra);
    // The delayed actions run in turn (the action's parameters taken and
    // cleared first), each result read as a wait reads its own.
    void runDelayedActions(int& decided, int& extra, LocalHolder* holder);
    // ---- Mouse button fallbacks (PelorinSystemButtons.cpp) ----
    // The on-screen controls' layers (the left button also takes 182 to
    // 184) and the right-button menu values of their controls.
    static constexpr int kCtrlLayerFirst = 160;
    static constexpr int kCtrlLayerLast = 175;
    static constexpr int kCtrlLeftLayerFirst = 182;
    static constexpr int kCtrlLeftLayerLast = 184;
    static constexpr int kCtrlMenuFirst = 210;
    static constexpr int kCtrlMenuLast = 225;
    // The results 0 to 15 that ask for a control's property menu.
    static constexpr int kCtrlProps = 16;
    // The select views' context.
    static constexpr int kSituationSelectView = 16;
    // A click the wait has no better use for. Left: 4096 while skipping in
    // the message wait; on a control its left action (4096 without one),
    // its click sound played on the system-effect channel and waited for;
    // in a view (context 16) the item's bound action (4096 read as 4101);
    // else 4101. Right: skip and auto left; on a control's menu value its
    // right action, or the control's index 0 to 15 (its properties) when it
    // has none; in the message wait a click on the message window hides it;
    // else the right-button binding when its mask admits the context; -1
    // when nothing ran.
    int defaultLButtonInterface(int layer, int item, int situation, SystemServices::SelectView* view,
                                LocalHolder* holder);
    int defaultRButtonInterface(int layer, int item, int situation, SystemServices::SelectView* view,
                                LocalHolder* holder);
    // The property menu of on-screen control n (0 to 15) opened and the
    // action chosen there run with the flags and holder; 4096 for another
    // n, for the save control while a recollection runs, or when nothing
    // was chosen.
    int ctrlProp(int n, int flags, LocalHolder* holder);
    // A radio group of select items on the layer; the text, from its read
    // position, holds a count and then that many ids, "," separated (ids
    // missing from it are not read; the read position stays). Every listed
    // id but selected is enabled, then selected (when above 0) disabled to
    // show it chosen. A count of 0 or less does nothing.
    void checkGroupItem(int layer, int selected, const FCString& text);
    // The point lies in the message area: the message layer's rectangle,
    // with the window's (layer 138) while that layer is in use.
    bool isInMessageArea(const FCPoint& at);

protected:
    // The hit-wait's input wait on the main viewport (a test scripts it):
    // the viewport's result codes; -99 without a viewport.
    virtual int hitwaitInput(int timeout, int options);

private:
    // What a click on a link block does; true when it ends the wait.
    bool hitwaitLink(PrintLinkBlock& link, int x, int y);
    // Text register 9 from the link block.
    void setLinkRegister(const PrintLinkBlock& link);
    // One input of the wait; true when it ends the wait. extra takes a
    // title (1) or quit (2) request.
    bool hitwaitStep(int input, int timeout, int& extra, LocalHolder* holder);
    // The link highlight on a pointer move: shown (layer 142) over the link
    // under the pointer, or taken away when it was shown.
    void hitwaitHighlight(int input);
    // The skip left by a click inside the focused game; true when it was.
    bool hitwaitLeaveSkip();
    // The name-area swap of printEngine on the window layer.
    void swapNameArea(const PE_PARAMS& params);

public:
    // ---- Message windows (PelorinSystemMessageArea.cpp) ----

    // Message area ids 0 to 254; 255 (the low byte of system register 14)
    // is none.
    static constexpr int kNoMessageArea = 255;
    // Register 77: messageFrame's value for the current area.
    static constexpr int kRegMessageFrame = 77;
    // The default show and hide times of the window and the panel.
    static constexpr int kSregWindowShowTime = 21;
    static constexpr int kSregWindowHideTime = 22;
    static constexpr int kSregPanelShowTime = 19;
    static constexpr int kSregPanelHideTime = 20;
    // The fade slot of the window and panel fades combined.
    static constexpr int kMessageFadeSlot = 6;
    // enterMessage's and leaveMessageEx's flags: clear the name plate
    // (enter) or close at once (leave), finish a caller's fade, leave the
    // fade to the caller.
    static constexpr pf::ULONG kMessageClearName = 0x1;
    static constexpr pf::ULONG kMessageForce = 0x1;
    static constexpr pf::ULONG kMessageComplete = 0x2;
    static constexpr pf::ULONG kMessagePrepare = 0x80;
    // The level leaveMessage finishes a fade with.
    static constexpr int kMessageFullLevel = 16;
    // Where a socket-drawn balloon window's layers wait, off screen.
    static constexpr int kMessageOffScreenX = 20001;

    // A name area of the message window: its id, rectangle and the
    // picture drawn there while a name is shown.
    using IntelligentNameAreaData = PelorinMessageState::IntelligentNameAreaData;

    // The message area of the id; when there is none and fallback is set,
    // area 0; else null.
    PelorinMessageParam* findMessageArea(int id, bool fallback);
    // The area of the id, made when missing; null for an id outside 0 to
    // 254.
    PelorinMessageParam* prepareMessageArea(int id);
    // The low byte of system register 14: the current area's id (255
    // none), and the area itself.
    int currentMessageAreaId() const;
    PelorinMessageParam* currentMessageArea() { return findMessageArea(currentMessageAreaId(), false); }
    // The name area of the key; null when none.
    IntelligentNameAreaData* getINAreaData(int key);
    // The name area of the key, made when missing.
    IntelligentNameAreaData& prepareINAreaData(int key);
    // The area's name font and message font (id < 0: the current area;
    // a missing area falls back to area 0); the id whose fonts they are, 0
    // when neither area exists (the fonts then untouched).
    int setFontProperty(FontProperty& nameFont, FontProperty& messageFont, int id);
    // The screen position of a print placed against the layers of its
    // param: the reference layers' edge or centre by the word's bits 12-15
    // (x) and 8-11 (y) plus the offsets, then anchored by bits 4-7 and 0-3
    // on the window's size (layer 138, else 139).
    void correctPrintParam(const PelorinPrintParam& param, int& x, int& y);
    // Selects the area (the argument, -1 the current one; with useAlias an
    // area's alias expression) and prepares the print manager and the
    // window's layers for it; nothing when the id and the socket are the
    // ones in force unless id is -1. The id in force.
    int messageFrame(int id, int socket, bool useAlias, bool keepSocket);
    int messageFrame(int id, bool useAlias) { return messageFrame(id, 0, useAlias, false); }
    // Raises the open count; on the first level the current window opens
    // by the show mode (system register R15 + 2): at once, faded in over
    // time (negative: system register 21, 0 while skipping) in the fade
    // slot, or with its opening animation. Flags: kMessageClearName clears
    // the name plate, kMessagePrepare leaves the fade to the caller and
    // returns the level to fade to. 0 otherwise.
    int enterMessage(int time, pf::ULONG flags, int fadeSlot);
    // Lowers the open count; the last level closes the window: the message
    // cleared, the frame faded out over time (negative: system register 22)
    // in the fade slot or hidden at once. Flags: kMessageForce closes at
    // once whatever the count (the count 0), kMessageComplete finishes a
    // caller's fade (the frame hidden at the level), kMessagePrepare leaves
    // the fade to the caller and returns the window's level. -1 otherwise.
    int leaveMessageEx(int time, pf::ULONG flags, int fadeSlot, int level);
    int leaveMessage(bool force, int time) {
        return leaveMessageEx(time, force ? kMessageForce : 0, kMessageFadeSlot, kMessageFullLevel);
    }
    // The default font name: mode -1 empties it, 0 sets the name (nothing
    // for a null one), 1 a built-in face by type (0: message text 6 on NT
    // 6.0 or later, else 7; 1-4: texts 1-4; 5: text 6); others change
    // nothing. getDefaultFontName: the stored name, else text 6 or 7 by the
    // same test.
    void setDefaultFontName(int mode, int type, const char* name);
    FCString getDefaultFontName() const;
    // What a click on a linked word asks for: its text's billboard placed
    // (or zoomed out from the click point), waited for and removed.
    void requestBillboardAction(const PrintLinkBlock* link, int x, int y);
    // The socket of the last messageFrame (0: the window's own place; -1
    // before the first).
    int getFrameSocket() const { return message_.frameSocket; }
    int getMessageShowCount() const { return message_.enterDepth; }
    int getBalloonPlacement() const { return message_.balloonPlacement; }

    // ---- Hidden window, skip exit and wait notice (PelorinSystemHideWindow.cpp) ----

    // enterInvisibleWindow's flags: stop skip and auto (kept to restart),
    // clear the message afterwards, also hide the extra layers 144-152.
    static constexpr pf::ULONG kHideStopSkip = 0x1;
    static constexpr pf::ULONG kHideClearMessage = 0x2;
    static constexpr pf::ULONG kHideExtraLayers = 0x10;
    // The hide state's bits: the window was open, the panel shown, skip
    // on, auto on.
    static constexpr pf::ULONG kHiddenWindow = 0x1;
    static constexpr pf::ULONG kHiddenPanel = 0x2;
    static constexpr pf::ULONG kHiddenSkip = 0x10;
    static constexpr pf::ULONG kHiddenAuto = 0x20;
    // Hides the message window and its companion layers (their levels
    // kept), faded out over the time in fade slot 6 when it is 1 or more.
    void enterInvisibleWindow(pf::ULONG flags, int time);
    // Shows again what the last enterInvisibleWindow hid, faded back to
    // the kept levels over the time; skip and auto switched back on.
    void leaveInvisibleWindow(int time);
    // Mode -1 shows again, 1 hides, 0 hides until the player answers;
    // other modes do nothing.
    void invisibleWindow(int mode, int time);
    // adv/'s reader of local flag 26 keeps its name beside it.
    using UxAdvSystem::invisibleWindow;
    pf::ULONG getHideState() const { return message_.hideState; }
    // The hidden layers with their kept levels, in the order hidden.
    const FCNList<UxPairInt>& getHiddenLayers() const { return message_.hiddenLayers; }

private:
    // The area's fonts and name area given to the print manager.
    static void areaToPrintManager(PelorinMessageParam& area, PelorinPrintManager& printer);
    // messageFrame's work on the area once selected (steps of the set-up).
    void prepareMessageFrame(PelorinMessageParam& area, int requested, int socket, bool keepSocket,
                             FontProperty& nameFont, FontProperty& messageFont);
    void printManagerForFrame(PelorinMessageParam& area, PelorinPrintManager& printer, const LocalFontParam* lfp,
                              const FontProperty& nameFont, const FontProperty& messageFont);
    // The window's frame shown at the open level by the show mode; the
    // result of enterMessage.
    int openMessageFrame(PelorinMessageParam& area, int time, pf::ULONG flags, int fadeSlot);
    // The window placed back (or off screen while a socket draws it).
    void placeBalloonWindow(PelorinMessageParam& area);
    // The last close: the message cleared and the frame faded or hidden.
    int closeMessageFrame(PelorinMessageParam* area, int time, pf::ULONG flags, int fadeSlot);
    // The frame hidden at the level.
    void finishMessageFrame(int level);
    // A billboard's layer grown from 32 x 32 at the click (x, y) to the
    // rectangle over the time (the second time its delay), in transform
    // slot 0.
    void zoomBillboard(int layer, int x, int y, const FCRect& end, pf::DWORD time, int time2);
    // The hidden layers faded (or set) and shown or hidden.
    void collectHiddenLayers(const PelorinMessageParam* area, pf::ULONG flags);

public:
    // ---- Position corrections ----

    // The corrections the executor hands to every handler; kept in text
    // register 7 at each block entry.
    LocalPosCorrector& localPosCorrector() { return localPosCorrector_; }
    // LOCALPOSCORRECT (commands/LocalPosCorrectCommand.cpp): i0 0 clears
    // the corrector, 1 sets a position (i1 character, i2 body, i3 x, i4 y),
    // 2 removes the pair's entry, 3 applies the corrections now.
    void cmdLocalPosCorrect(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                            SelectItemManager* const managers);
    // Each character on stage that has an entry moved at once by the
    // corrected position (from 0, 0).
    void cmdExecLocalPosCorrect(const LocalPosCorrector& corrector);

    // ---- Character definitions (commands/CharacterDefinitionCommands.cpp) ----

    // CREATECHARACTER (s0: index, body count, voice, expression and the ten
    // names; registers 200 + 4 × index on), DEFCHARACTER (s0: one body with
    // its parts and faces, the layout by the variant), CORRECTCHARACTER
    // (i0 .. i6: corrections on the corrector and on the character on
    // stage by the flags of i2) and CTRLCHARAANIME (s0: a part's sequence
    // and its backup). An index outside the characters does nothing.
    void cmdCreateCharacter(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                            SelectItemManager* const managers);
    void cmdDefCharacter(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                         SelectItemManager* const managers);
    void cmdCorrectCharacter(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                             SelectItemManager* const managers);
    void cmdCtrlCharaAnime(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                           SelectItemManager* const managers);

public:
    // ---- Message engine and message window commands (commands/MessageCommands.cpp,
    //      commands/MessageWindowCommands.cpp) ----

    // RETMESSAGE, CLEARMESSAGE.
    void cmdRetMessage(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                       SelectItemManager* const managers);
    void cmdClearMessage(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                         SelectItemManager* const managers);
    // The current message area switched to id: only selected while the
    // window is hidden; while shown, the window hidden over hideTime and
    // shown again with showFlags as its time (with history, outside the
    // history) unless id is the current area. Register 77 takes
    // messageFrame's value (through the holder when given). These two are
    // in system/PelorinSystemMessageArea.cpp: the block entry calls them.
    void cmdSetMessageFrame2(int id, int hideTime, int showFlags, LocalHolder* holder, bool history);
    void cmdSetMessageFrame(int id, int hideTime, LocalHolder* holder, bool history);
    // FRAMEVIEW, CTRLVIEW, SETMESSAGEFRAME, FRAMECONTROL, ENTERTEMPHIDEFRAME,
    // FRAME (the window and the panel faded together in fade slot 6) and
    // DEFMESSAGEAREA (variants 0 to 9).
    void cmdFrameView(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                      SelectItemManager* const managers);
    void cmdCtrlView(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                     SelectItemManager* const managers);
    void cmdSetMessageFrame(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                            SelectItemManager* const managers);
    void cmdFrameControl(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                         SelectItemManager* const managers);
    void cmdEnterTempHideFrame(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                               SelectItemManager* const managers);
    // LEAVETEMPHIDEFRAME: the hidden window shown again, faded over int 0
    // from variant 1 on (at once before).
    void cmdLeaveTempHideFrame(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                               SelectItemManager* const managers);
    void cmdFrame(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                  SelectItemManager* const managers);
    void cmdDefMessageArea(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                           SelectItemManager* const managers);

public:
    // ---- Character stage commands (commands/CharacterStageCommands.cpp) ----

    // C_ENTER, C_LEAVE, C_MOVE: one character put on stage (with the
    // replacement of another and the faded and sliding entrances), taken
    // off, or moved to a position code or a point.
    void cmdEnterCharacter(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                           SelectItemManager* const managers);
    void cmdLeaveCharacter(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                           SelectItemManager* const managers);
    void cmdMoveCharacter(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                          SelectItemManager* const managers);
    // ENTERCHARACTERS, LEAVECHARACTERS: several characters at once, with
    // one common fade or a cross-fade of the whole screen.
    void cmdEnterCharacters(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                            SelectItemManager* const managers);
    void cmdLeaveCharacters(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                            SelectItemManager* const managers);
    // PREPAREMOVECHARACTERS, EXECMOVECHARACTERS, EXITMOVECHARACTERS: moves
    // of several characters run together.
    void cmdPrepareMoveCharacters(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                                  SelectItemManager* const managers);
    void cmdExecMoveCharacters(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                               SelectItemManager* const managers);
    void cmdExitMoveCharacters(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                               SelectItemManager* const managers);
    // The character conversion's pose for a character and body (the
    // section the chosen register's value names); true when it replaced
    // the pose, the character kept.
    bool cgchCorrectChara(int& id, int& body, LocalHolder& holder);
    // The same for a picture id with the CG conversion.
    bool cgchCorrectCg(int& id, LocalHolder& holder);
    // The corrections of a character about to enter: its record's
    // corrections (x, y) replaced by the corrector's entry for the pair,
    // with the corrector's global offset; the entry's attention point
    // becomes the character's.
    void correctEnteringCharacter(LocalPosCorrector& corrector, int id, int body, int& x, int& y);
    // The position a relative C_MOVE by step reaches from the current
    // position (-12345 when the character is not on stage).
    static int relativeCharacterPosition(int current, int step);
    // A position code naming another character's place: that character's
    // id, else -1.
    static int replacedCharacterOf(int pos);

    // ---- Billboard and focus commands (commands/BillboardCommands.cpp,
    //      commands/FocusCommands.cpp) ----

    // BILLBOARD: a picture, colour, file, layer copy or capture on a layer,
    // with a label, or a delayed picture. REMOVEBILLBOARD: its removal by
    // mode, or of a set of layers at once. FOCUS: the screen frozen, the
    // background and characters blurred by depth or by lists, the freeze
    // dissolved.
    void cmdBillboard(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                      SelectItemManager* const managers);
    void cmdRemoveBillboard(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                            SelectItemManager* const managers);
    void cmdFocus(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                  SelectItemManager* const managers);
    // The blurs of a text ("layers;blur" entries, "," between them) or of
    // (layer, blur) pairs: a layer that maps below 0 blurs the background.
    void cmdFocus_blur(const char* text, pf::ULONG flags);
    void cmdFocus_blur(const std::set<std::pair<int, int>>& blurs, pf::ULONG flags);
    // What the layer forms of BILLBOARD share.
    struct BillboardPlace {
        int layer;
        int x;
        int y;
        int w;
        int h;
        pf::DWORD time;
        int transition;
        int level;
        int priority;
        pf::ULONG flags;
        pf::ULONG property;
    };
    // The place of a reference layer in use (a main-view slot) added.
    void addReferencePlace(int reference, int& x, int& y);
    // A slot of the main view that is in use.
    bool isSlotInUse(int layer);
    // The main view's viewport; null before the view is made.
    FCLayerViewport* mainView();
    void billboardFromInts(CMD_DATA& record, LocalHolder& holder);
    // Kind 3: "@" and a layer-order set, a snap list with an optional
    // second layer after ";", or one layer copied.
    void billboardLayers(const BillboardPlace& place, const char* text, int sx, int sy, int sw, int sh);
    // The copy at level 0 for the fade and hidden transitions, else at the
    // level; then shown by the transition.
    void copyBillboardLayer(int layer, int source, int transition, int level, int flags, int priority);
    void showCopiedBillboard(int layer, int transition, int level, pf::DWORD time);
    // The label of the fields from first: text, rectangle, font.
    void billboardLabel(int layer, const CommandFields& f, int first);
    // FOCUS's modes 1 (one character in focus: "id,step,maximum") and 2
    // (blurs of the background and depth blocks 0 to 4).
    void focusOnCharacter(const FCString& text, pf::ULONG flags);
    void focusByBlock(const FCString& text, pf::ULONG flags);
    // One blur: a negative layer the background's, else the slot's.
    void focusBlurLayer(int layer, int blur, pf::ULONG flags);

    // ---- Face-up commands (commands/FaceUpCommands.cpp) ----

    // FACEUP: the screen frozen as a billboard, a close-up picture put up
    // on another layer, the characters replaced behind the freeze, and the
    // freeze dissolved. EXITFACEUP: the screen frozen again (or covered by
    // a colour while the sounds fade), the close-up taken off, a CG drawn,
    // the characters placed, the window and controls shown or hidden, and
    // the freeze dissolved.
    void cmdFaceUp(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                   SelectItemManager* const managers);
    void cmdExitFaceUp(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                       SelectItemManager* const managers);
    // FACEUP's parts.
    void faceUpFreeze(const CommandFields& f, pf::ULONG flags, int layer, LocalHolder& holder);
    void faceUpPicture(const CommandFields& f, pf::ULONG flags, bool frozen, LocalHolder& holder);
    // What the close-up picture is made of: a colour (0x00RRGGBB), a layer
    // in use (from >= 0) or a picture (a loaded CG or file, or the work
    // surface).
    struct FaceUpSource {
        pf::ULONG colour = 0;
        int from = -1;
        FCVSurface24* picture = nullptr;
        std::unique_ptr<FCVSurface24> loaded;
    };
    // A source rectangle as given: x, y, width, height (-1: the rest).
    struct FaceUpArea {
        int x = 0;
        int y = 0;
        int w = -1;
        int h = -1;
    };
    // False when the source gives nothing (a layer not in use, no work
    // surface, a missing picture).
    bool faceUpSource(const CommandFields& f, pf::ULONG flags, LocalHolder& holder, FaceUpSource& out);
    // The source rectangle (-1 sizes: the rest of the picture) copied to
    // the layer's origin when it has the layer's w x h, else stretched over
    // it; the picture's alpha plane along when it is switched on.
    static void faceUpDrawPicture(FCVSurface24& source, FCLayerSurface& layer, const FaceUpArea& from, int w, int h);
    // EXITFACEUP's parts: the CG as the background; the message window and
    // the controls by the flags (bits 0 and 1, 4 and 5: 1 show, 2 hide);
    // the sound classes of flag bits 10 to 13 faded to silence over the
    // time without waiting, and then waited for and stopped.
    void exitFaceUpCg(const CommandFields& f, pf::ULONG flags, LocalHolder& holder);
    void exitFaceUpWindow(pf::ULONG shows, int frame, LocalHolder& holder);
    void exitFaceUpFadeSounds(pf::ULONG flags, int time);
    void exitFaceUpStopSounds(pf::ULONG flags);
    // The message window's clear started over the time (enter), or ended.
    void exitFaceUpClear(bool enter, int time);
    // The character entries from first: count entries of width fields (the
    // corrections in the sixth and seventh when width is 7).
    void faceUpCharacters(const CommandFields& f, int first, int count, int width, int leaveFlags,
                          LocalHolder& holder, LocalPosCorrector& corrector);

    // ---- Draw-character commands (commands/DrawCharacterCommands.cpp) ----

    // DEFDRAWCHARACTER: a slot's pair of layers (the mapped layer and the
    // next one; both must be slots of the main viewport). DRAWCHARACTER: a
    // character drawn into the slot's back layer, replacing the shown one
    // through the transition. CLEARCHARACTER: the drawing taken away.
    void cmdDefDrawCharacter(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                             SelectItemManager* const managers);
    void cmdDrawCharacter(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                          SelectItemManager* const managers);
    void cmdClearCharacter(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                           SelectItemManager* const managers);
    // ---- Select items and select views (PelorinSystemSelectView.cpp) ----

    // The situation code of a select-item wait.
    static constexpr int kSituationSelectItem = 4;

    // The slots' state panels of the view's page showing whether each
    // slot holds a save (screens/PelorinSystemSaveViewList.cpp).
    void initSaveSelectItems(SystemServices::SelectView& view, int saveMode);
    // The script views by id. A view of an id in use is replaced. create
    // reads a layout file under the game's folder (a missing one leaves
    // the view empty), createDirect a definition text whose dynamic items
    // are expanded first; both are false only when no view can be made.
    SystemServices::SelectView* getSelectViewPtr(int id) const;
    bool rsv_create(int id, const char* layoutFile);
    bool rsv_createDirect(int id, const char* text, LocalHolder& holder);
    // Layers made and shown (fade slot 8); false when the view is missing
    // or shown already.
    bool rsv_show(int id, unsigned long fadeTime, LocalHolder& holder, int focusItem, int dx, int dy);
    // The result registers set and the loop run; false when the view is
    // missing or not shown. A loop left by an exception hides the view
    // (200 ms) and the exception passes on.
    bool rsv_select(int id, unsigned long options, unsigned long timeout, LocalHolder& holder, int r0, int r1,
                    int r2, int r3, int r4);
    // Hidden (fade slot 8) and its layers released; false when the view is
    // missing or not shown.
    bool rsv_hide(int id, unsigned long fadeTime);
    void rsv_prepareSelectItem(int id, LocalHolder& holder, SelectItemManager& manager);
    // -1: every view's layers released and the registry emptied; another
    // id: that view. The scenario's sound-file cache is cleared after.
    void rsv_destroy(int id);
    // The value a bound select item starts with: the index n resolved by
    // the reference kind (item flags bits 16-17: as written, a register, a
    // system register, a text register's number), then read by the binding
    // kind (bits 28-31: local flag, local system register, a setting 1-26,
    // the condition, a voice volume or mute, a system flag, a register of
    // the holder). Reads outside their bank give 0.
    int selectItemStartValue(std::uint32_t itemFlags, int n, const FCString& condition, LocalHolder& holder);
    // Setting n of a bound item (binding kind 3); 0 for an unknown one.
    int selectViewSetting(int n);

    // ---- The sliders' callback (PelorinSystemSliderCallback.cpp) ----

    // The scale modes of a slider's value: raw, a percentage, an inverted
    // percentage.
    static constexpr int kSliderRaw = 0;
    static constexpr int kSliderPercent = 1;
    static constexpr int kSliderInvertedPercent = 2;
    // What a slider sets: the music, environment, effect and system-effect
    // volumes, the environment voices', one voice's (by id or by a text
    // register's number), the voice master volume, the message window's
    // transparency.
    static constexpr int kSliderMusic = 1;
    static constexpr int kSliderEnv = 2;
    static constexpr int kSliderEffect = 3;
    static constexpr int kSliderSystemEffect = 4;
    static constexpr int kSliderEnvVoice = 5;
    static constexpr int kSliderVoice = 6;
    static constexpr int kSliderVoiceByRegister = 7;
    static constexpr int kSliderVoiceMaster = 8;
    static constexpr int kSliderWindow = 10;

    // A slider's move (the third value its position): -1 when the
    // parameters name no system object, else siMoveCallback.
    static int SiMoveCallback(int low, int range, int value, int previous,
                              const SystemServices::MoveCallbackParams& params);
    // The value, scaled by the parameters' mode, applied at once to what
    // their kind names; 0 for a kind 1 to 8 or 10, else -1 and nothing done.
    int siMoveCallback(int low, int range, int value, int previous, const SystemServices::MoveCallbackParams& params);

    // ---- Waits for a choice (PelorinSystemChoice.cpp) ----

    // A load replay in progress is ended (exitLoadMode with the time) and
    // the load index becomes -1; nothing without one.
    void abortLoadMode(int time);
    // Skipping stopped at a choice: with local flag 25 the control
    // panel's skip switch turned off; otherwise a skip mode on, or a skip
    // block being skipped, ends when the player's input asks for it
    // (checkExitSkip).
    void skipCancelOnSelect();

    // ---- Select-item commands (commands/SelectItemCommands.cpp) ----

    // PREPARESELECTITEM, EXECSELECTITEM, EXITSELECTITEM, CTRLSELECTITEM,
    // PREPARESELECTITEMS.
    void cmdPrepareSelectItem(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                              SelectItemManager* const managers);
    void cmdExecSelectItem(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                           SelectItemManager* const managers);
    void cmdExitSelectItem(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                           SelectItemManager* const managers);
    void cmdCtrlSelectItem(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                           SelectItemManager* const managers);
    void cmdPrepareSelectItems(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                               SelectItemManager* const managers);
    // DEFSELECT: the question object's style (nothing without one).
    void cmdDefSelect(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                      SelectItemManager* const managers);
    // The event's sound of the widget: "res\s\e\" + the id in three
    // digits + ".wav" on the wave channel of effect channel channelIndex
    // (outside 0 to 2: 0) plus extra x 65536 (the volume).
    void setSISound(SystemServices::SelectItem& target, int event, int soundId, int channelIndex, int extra,
                    int unused);
    // The widget's moves call SiMoveCallback with the type and the text's
    // values ("." separated, a run of dots one separator): types 1 to 4
    // three numbers, 5 to 7 and 10 four, 8 three and a text. False, and
    // nothing installed, for type 0 and the other types.
    bool setSelectItemCallback(SystemServices::SelectItem& target, int type, const char* text);
    // The parameters setSelectItemCallback installs, for a widget held
    // elsewhere too (the control panel's sliders); false for a type
    // without (PelorinSystemSliderCallback.cpp).
    bool selectItemCallbackParams(int type, const char* text, SystemServices::MoveCallbackParams& out);

private:
    // A new view of the id in the registry (the old one destroyed); null
    // without a maker.
    SystemServices::SelectView* makeScriptView(int id);
    // System register i; 0 outside the bank.
    int boundSreg(int i);

    // EXECSELECTITEM's wait and the end of an abnormal one.
    struct SelectItemWait;
    bool selectItemStep(SelectItemWait& wait, int input, LocalHolder& holder);
    void selectItemDecide(SelectItemWait& wait, int result, int layer, int detail, bool point, LocalHolder& holder);
    void selectItemAbandon(SelectItemManager& manager, int first, int last);

public:
    // ---- Questions (PelorinSystemQuestion.cpp, PelorinSystemQuestionWait.cpp,
    //      PelorinSystemSIQuestion.cpp) ----

    // The situation code while a question waits.
    static constexpr int kSituationQuestion = 2;
    // The question's frame and answer-text layers, its fade slot and the
    // delta slot of the frame's entrance.
    static constexpr int kLayerQuestionFrame = 155;
    static constexpr int kLayerQuestionText = 156;
    static constexpr int kQuestionFadeSlot = 7;
    static constexpr int kQuestionDeltaSlot = 2;
    // The results beside an answer's id: the time ran out, a right click
    // cancelled, there were no answers.
    static constexpr int kQuestionTimeout = 0;
    static constexpr int kQuestionCancel = -1;
    static constexpr int kQuestionNoAnswers = -2;
    // QuestionParams::flags.
    static constexpr std::uint32_t kQuestionRightCancel = 0x1;
    static constexpr std::uint32_t kQuestionSelectItems = 0x2;
    static constexpr std::uint32_t kQuestionHitMasks = 0x4;
    static constexpr std::uint32_t kQuestionCompanionOut = 0x10;
    static constexpr std::uint32_t kQuestionReleaseCompanion = 0x20;
    static constexpr std::uint32_t kQuestionCompanionOnNetwork = 0x40;
    static constexpr std::uint32_t kQuestionReleaseAnswers = 0x80;
    static constexpr std::uint32_t kQuestionConditional = 0x100;
    // The most answers QUESTION offers.
    static constexpr int kQuestionAnswers = 9;
    // The select layout file of QUESTION's x of -99999999.
    static constexpr char kSelectLayout[] = "res\\c\\select.layout.zpw";
    static constexpr int kQuestionFromLayout = -99999999;

    // One question: its statistics id (0 or less none), the frame's
    // position (-12345 the style's), the time limit in ms (0 or less
    // none), the flags, the frame picture (null the style's), the answers'
    // positions (positionCount of them; null or fewer than the answers:
    // the style's places for the rest), the companion layer (negative
    // none) and its fade time.
    struct QuestionParams {
        int statId = -1;
        int x = kParamNotGiven;
        int y = kParamNotGiven;
        int timeLimit = 0;
        std::uint32_t flags = 0;
        const char* frameImage = nullptr;
        const FCPoint* positions = nullptr;
        int positionCount = 0;
        int fadeLayer = -2;
        int fadeTime = 0;
    };

    // QUESTION (code 21, run by the executor).
    void cmdQuestionEngine(CMD_DATA& record, LocalHolder& holder);
    // The answers as panels on the frame picture (layers 155 and 156):
    // the chosen answer's id, kQuestionTimeout, kQuestionCancel or
    // kQuestionNoAnswers. A quit raises ExitException, a title request
    // TitleException, a requested load the load's exception.
    int execQuestion(const QuestionParams& params, LocalHolder& holder);
    int execQuestion(int timeLimit, bool rightCancel, LocalHolder& holder);
    int execQuestion(int x, int y, int timeLimit, bool rightCancel, const char* frameImage, const FCPoint* positions,
                     int positionCount, LocalHolder& holder);
    // Each answer a select item on a layer of its own, as its text says;
    // the same results.
    int execSIQuestion(const QuestionParams& params, LocalHolder& holder);
    int execSIQuestion(std::uint32_t flags, int x, int y, int timeLimit, const char* frameImage,
                       const FCPoint* positions, int positionCount, LocalHolder& holder);
    // The question object emptied with the caption ("*" is not special
    // here) and its print area set up; an answer added.
    void initQuestion(const char* caption);
    void prepareQuestion(int id, const char* text);
    // The question object (screens/' through the services); null without
    // a maker.
    SystemServices::Question* question() const { return questions_.question.get(); }

private:
    // What one question shows and has to take away again.
    struct QuestionScene;
    // The wait of both presentations: the chosen list position, or -1
    // with result set to kQuestionTimeout or kQuestionCancel; extra takes
    // a title (1) or quit (2) request, and a requested load ends it too.
    int questionWait(const QuestionParams& params, const std::vector<int>& answerLayers, bool numberKeys,
                     int& result, int& extra, LocalHolder& holder);
    // One input of the wait; true when it ends the wait.
    bool questionStep(int input, const QuestionParams& params, const std::vector<int>& answerLayers,
                      bool numberKeys, int& position, int& result, int& extra, LocalHolder& holder);
    // The companion layer faded in (or out with kQuestionCompanionOut) as
    // the flags allow.
    void questionCompanionIn(const QuestionParams& params);
    // The select statistics of the result: the server call, and local
    // system register statId when it names one.
    void questionStatistics(int statId, int result, int position);
    // The select layout file's item for QUESTION: x, y, the frame picture
    // and up to maxNumber positions.
    void questionLayout(int item, int& x, int& y, FCString& frame, std::vector<FCPoint>& positions);

public:
    // ---- Font override and local font parameters (PelorinSystemFontOverride.cpp) ----

    // The player's message file in the user-data folder, and its keys.
    static constexpr char kUserMessageFile[] = "message.user.zpw";
    static constexpr char kLfpKey[] = "MESOVER";
    // The colour sections a message area keeps in the file: 1 to 7.
    static constexpr int kLfpColorSections = 7;
    // The frame window's requests that save and load the override map.
    static constexpr int kTolmaqSaveFontOverride = 768;
    static constexpr int kTolmaqLoadFontOverride = 769;
    // The kinds of setOverrideFontName: set, remove, empty the map.
    static constexpr int kFontOverrideSet = 0;
    static constexpr int kFontOverrideRemove = 1;
    static constexpr int kFontOverrideClear = 2;
    // The common font chooser over the main viewport's window (screen
    // fonts, no vertical ones, Shift-JIS at first): true and the face in
    // out when a face was chosen; false, out unchanged, when cancelled.
    bool getFont(FCString& out);
    // The hook of getFont's chooser (template 192 of the language module):
    // at the start the sample's title and size, the note's face and the
    // chooser centred; help on OK, Cancel, 1118 and the face list shows
    // its text in the note; 1118 empties the face table and cancels.
    static std::uintptr_t ChooseFontProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam);
    // One entry: kind 0 maps from to to ("*" as to: the face chosen with
    // getFont; an empty to removes), 1 removes from, 2 empties the map; an
    // empty or "*" from does nothing. The kind that was carried out (-1
    // none); out takes the face of a set.
    int setOverrideFontName(int type, const char* from, const char* to, FCString& out);
    // "fonts;print area": fonts "from,to", or "n,name 1,...,name n,to"
    // ("default" the default font name); then, when a kind was carried
    // out, the named print area cleared and, for a set, given the face and
    // printing its name.
    void setOverrideFontName(int type, const char* spec);
    // The face that replaces the font; false when none does. A null font
    // asks for the replacement of the first face in the map's order.
    bool getOverrideFontName(FCString& name, const char* font) const;
    const FontOverrideMap& fontOverrideMap() const { return message_.fontOverride; }
    // The override is in force while its map holds an entry.
    bool isValidFontOverride() const { return !message_.fontOverride.empty(); }
    // The face replaced in place by its override; false when none.
    bool fontNameOverride(FCString& face) const;
    // The player's colours of the area; false for a negative id or none.
    bool findLfp(int id, LocalFontParam& out) const;
    void clearLfp() { message_.localFontParams.clear(); }
    // The print area's face becomes the default font's, its other font
    // settings kept, and it prints the system message table's sample text.
    void printDefaultFontName(FCPrintArea& area);
    // The player's colours of each message area, by area id.
    const std::map<int, LocalFontParam>& localFontParams() const { return message_.localFontParams; }
    void setLocalFontParam(const LocalFontParam& param) { message_.localFontParams[param.id] = param; }
    // The message file (null: "message.user.zpw" in the user-data
    // folder): the local font parameters written into it, its other keys
    // kept; read back (the map emptied first; a missing file leaves it
    // empty); the colour sections of the defined message areas read from
    // it. False when the file could not be written or read.
    bool saveLfp(const char* path);
    bool loadLfp(const char* path);
    bool loadColorSection(const char* path);
    // The local font parameters and the frame window's override map;
    // false without a frame window or when it refused.
    bool saveFontOverride();
    bool loadFontOverride();
    // The record stored, replacing the one of its area id.
    void insertLfp(const LocalFontParam& param) { setLocalFontParam(param); }
    // The colour section (1 to 7; another changes nothing) set on every
    // message area.
    void setColorSectionOfAll(int section, pf::ULONG colour, pf::ULONG edge);
    // The dialogs of actions 272 (the area's LocalFontParam, template 215)
    // and 279 (a section's colours, template 217); actions/
    // FontColorActions.cpp. Their record is the FCDialog's parameter.
    static pf::INT_PTR Action272_FontOverrideProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam,
                                                  pf::LPARAM lParam);
    static pf::INT_PTR Action279_SetProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam);

private:
    // The message file's path for a given one or none.
    void userMessageFile(FCString& out, const char* path);
    // The text of "MESOVER".
    FCString lfpText() const;

public:
    // ---- Screenshots and snapshots (commands/ScreenshotCommands.cpp) ----

    // SCREENSHOT's monitors: the game's own, the whole virtual screen, the
    // last numbered one (0 the primary).
    static constexpr int kScreenshotGameMonitor = -2;
    static constexpr int kScreenshotVirtualScreen = -1;
    static constexpr int kScreenshotLastMonitor = 9;
    // Its targets: a layer, a GYU, PNG or BMP file.
    static constexpr int kScreenshotLayer = 0;
    static constexpr int kScreenshotGyu = 1;
    static constexpr int kScreenshotPng = 2;
    static constexpr int kScreenshotBmp = 3;
    // Its flags: the capture's (the low 16 bits; the picture takes the
    // area's size), the source rectangle, the destination, the level and
    // the file name given, the file's folder made.
    static constexpr pf::DWORD kScreenshotCaptureBits = 0xFFFF;
    static constexpr pf::DWORD kScreenshotAreaSize = 0x80;
    static constexpr pf::DWORD kScreenshotSourceGiven = 0x10000;
    static constexpr pf::DWORD kScreenshotDestinationGiven = 0x20000;
    static constexpr pf::DWORD kScreenshotLevelGiven = 0x40000;
    static constexpr pf::DWORD kScreenshotFileGiven = 0x80000;
    static constexpr pf::DWORD kScreenshotMakeFolder = 0x100000;
    // A new layer's level, its creation flag (full colour), the GYU
    // writer's options.
    static constexpr int kScreenshotLevel = 16;
    static constexpr int kScreenshotFullColour = 0x80;
    static constexpr int kScreenshotGyuOptions = 0x31;
    // SNAPSHOT's own flags (the low byte selects the layers): keep the
    // screen's aspect, the name an expression, the folder made.
    static constexpr pf::DWORD kSnapshotKeepAspect = 0x100;
    static constexpr pf::DWORD kSnapshotNameExpression = 0x200;
    static constexpr pf::DWORD kSnapshotMakeFolder = 0x400;
    static constexpr pf::DWORD kSnapshotCommandBits = 0x700;
    static constexpr int kSnapshotGyuOptions = 1;
    // SCREENSHOT (265): what a monitor shows of the game into a layer or
    // a picture file; SNAPSHOT (196): the game's layers into a GYU file.
    void cmdScreenshot(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                       SelectItemManager* const managers);
    void cmdSnapshot(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                     SelectItemManager* const managers);
    // ZOOMSNAP (255): the game's layers zoomed into a layer in steps
    // (zoomSnap through SystemServices), over a black cover made first
    // when the layer is not in use, which then fades in to level 16.
    void cmdZoomSnap(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                     SelectItemManager* const managers);
    static constexpr int kZoomSnapCoverFlags = 0x20000000;
    static constexpr int kZoomSnapLevel = 16;
    // The zoom snap itself (devtools/ZoomSnap.cpp; reached through
    // SystemServices::runZoomSnap): with zoom and base both 0 the layers
    // that limit and composeFlags choose (FCLayerViewport::snapshot)
    // composed straight into the layer's full-colour picture (layer -1:
    // the back surface). Otherwise that composition is copied there and
    // then drawn steps times, from step steps - 1 down to 0, each zoomed
    // by v = calc (curve, zoom - base, step, steps - 1) + base pixels of
    // width (the height in proportion) about the centre, which keeps its
    // place; the layer is redrawn through the scheduler at the end.
    // Nothing for a layer above 223, not in use or not full colour.
    void zoomSnap(int layer, int centreX, int centreY, int zoom, int base, int curve, int limit,
                  unsigned composeFlags, int steps, int mode);
    // The most steps one zoom snap draws.
    static constexpr int kZoomSnapMostSteps = 256;
    // A file or folder a script names for writing, in the user-data
    // folder: a leading "%UserFolder%" (and the separators after it) or
    // nothing, then a relative name (isRelativeScriptFile), with "/" as
    // "\\"; false for any other name (PelorinSystemFrame.cpp).
    bool userDataFile(const char* name, FCString& out);

    // ---- Dramatic HTML recording (PelorinSystemDramaticHtml.cpp) ----

    // The snapshot of a recorded page: its width at first, the layers up
    // to this one, the snapshot's flags (JPEG, folder made, aspect kept,
    // the layers below with the base picture).
    static constexpr int kRdhSnapWidth = PelorinSnapshotState::kRdhSnapWidth;
    static constexpr int kRdhSnapLayer = 153;
    static constexpr unsigned long kRdhSnapFlags = 0x1509;
    // The records after which a page takes a snapshot: ENTERCHARACTERS,
    // LEAVECHARACTERS, C_ENTER, C_LEAVE, DRAW, DRAWZOOM, FACEUP, EXITFACEUP.
    static bool isRdhSnapCommand(int id);
    // The recorder made over a folder a script names in the user-data
    // folder (userDataFile; made, the player's alone, when missing) with
    // its pause switch, and the style sheet written there; false, with no
    // recorder, when the folder is refused or cannot be made or devtools/
    // makes no writer. The old recorder goes first.
    bool rdhCreate(const char* folder, bool pause);
    // A recorder exists and is not paused.
    bool isValidRDH() const { return snapshots_.rdh != nullptr && !snapshots_.rdhPause; }
    // The pause switch: while it is set, or without a recorder, the hooks
    // below do nothing.
    void setRdhPause(bool pause) { snapshots_.rdhPause = pause; }
    bool isRdhPaused() const { return snapshots_.rdhPause; }
    void setRdhSnapWidth(int width) { snapshots_.rdhSnapWidth = width; }
    // A new page for the scene; the page ended (and, with write, written);
    // a message with its voice id and speaker; a link to the other
    // scenario's page (the second text is not recorded); a snapshot after
    // the record when isRdhSnapCommand holds for its command.
    void rdhSetScene(const char* scene);
    void rdhExitScene(bool write);
    void rdhCmdMessage(int voiceId, const char* name, const char* message);
    void rdhCmdChange(const char* scenario, const char* second);
    void rdhCmdSnap(const CMD_DATA& record);
    // The next image of the page: the screen's snapshot into the page's
    // image folder, then its picture block.
    void rdhSnap();
    SystemServices::DramaticHtml* rdh() const { return snapshots_.rdh.get(); }

private:
    bool rdhActive() const { return snapshots_.rdh != nullptr && !snapshots_.rdhPause; }

public:
    // ---- Social posting state (PelorinSystemSocialLife.cpp; the members
    //      marked web/ are defined in web/, over its PelorinSocialState) ----

    // Bit 2 of the social posting word: the compose dialog opens with the
    // screen.
    static constexpr std::uint32_t kTwPostStart = 0x4;
    bool isPostStart() const { return (options_.twFlags & kTwPostStart) != 0; }
    void setPostStart(bool on) { setTwFlag(kTwPostStart, on); }
    // The state; null before the scenario's start and when web/ made none.
    SystemServices::SocialState* socialState() const { return social_.state.get(); }
    // web/: the user settings into the state (the posting word's bit 31
    // cleared) and the stored search posts; the settings written back,
    // then the stored search posts and, with a user, the user's.
    void socialLoad();
    void socialSave();
    // web/: the remembered accounts (user, token and secret; never a
    // password) read from their private file, written whole to it, and
    // emptied with the file deleted.
    void socialLoadAccounts();
    void socialSaveAccounts();
    void socialClearAccounts();
    // web/: the account dialog (template 197) over the main view's window:
    // true with the user name and the password the player confirmed (the
    // password empty for a remembered user who typed none); the remember
    // check becomes the posting word's bit 7. The password is never kept.
    static constexpr int kSocialLoginTemplate = 197;
    bool socialLogin(FCString& userName, FCString& password);
    static pf::INT_PTR LoginSocialProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam);
    // web/: the accessors of the screen's settings: a store link, a buy-now
    // link, the text is the game's title id, the font size set is used.
    bool isSocialStore() const;
    bool isSocialBuyNow() const;
    bool isSocialSameTitle(const FCString& text) const;
    bool isAutoSelectPostFontSize() const;
    // web/: the mode word, the mode in its low 16 bits and the sub-mode in
    // its high ones. setPostMode keeps the word it replaces as the previous
    // one while the old mode is below 9; a negative mode of
    // postIsSearchMode is the current one.
    int getPostMode() const;
    int getPostSubMode() const;
    void setPostMode(int mode, int subMode);
    bool checkPostMode(int mode, int subMode) const;
    bool postIsSearchMode(int mode) const;
    // web/: true when the time lies at least that many minutes back, or
    // for a negative count.
    static bool postIsPassedMinutes(int minutes, const UxTimeCore& time);
    // web/: the screen's settings file into settings (its save flag
    // cleared), as a ".zpw" file or, with a key other than 0, unscrambled
    // first, and its keys into the state; false, the state unchanged, for
    // a missing file. Its consumer keys are not read: the game's service
    // configuration supplies them.
    bool socialReadSettings(UxZpw& settings, const char* path, int key);
    // web/: the social posting settings dialog (template 205) over the main
    // view's window: the button that ended it (what FCDialog::doModal gives
    // when it cannot be shown).
    int socialConfig();
    static pf::INT_PTR PostConfigProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam);

    // ---- Social posting client set-up (screens/PelorinSystemSocialSetup.cpp) ----

    // The timeline fetch's count and the most posts the stored list keeps.
    static constexpr int kSocialTimelineCount = 48;
    static constexpr int kSocialTimelineLimit = 2048;
    // The error dialogs of a failed login: no connection; refused, asking
    // whether to enter the name and password again.
    static constexpr int kSocialNoConnectionTemplate = 202;
    static constexpr int kSocialRetryTemplate = 208;
    // A client made for the game's class (SystemServices::makeSocialClient)
    // ready for one piece of work. Without a client (the game's
    // configuration has no consumer key and secret) a message box says
    // so, and the result is false, nothing sent. Without login the
    // client fetches the service's configuration. With login the user in
    // use is logged in, or asked for (prepareSocialUser) until the login
    // succeeds, the player cancels, the connection fails (dialog 202) or
    // the player does not want to try again after a refusal (dialog 208).
    // A remembered token is tried first: refused (401), it is forgotten
    // and the dialog asked again. A login while the posting word's bit 7
    // is set remembers the user's token.
    // On success the token is kept (never the password), the stored posts
    // follow a change of user (the posting word's bit 31 set) and the
    // client fetches the service's configuration. After a refusal not
    // tried again the previous user name comes back without a token;
    // after any other failure the previous user and token come back.
    bool createSocialClient(SystemServices::SocialClient* client, bool login);
    // Without force, true at once when a user name and a token are held
    // (the password stays empty), or when the remembered accounts hold a
    // token for the user in use (without one, for the user who logged in
    // last). Otherwise the login dialog: confirmed, its user name becomes
    // the user in use (the token held is dropped, a remembered one taken
    // when the password is empty) and its password goes to the caller
    // alone; cancelled, the user name and the token are emptied and the
    // result is false.
    bool prepareSocialUser(bool force, FCString& password);
    // The remembered token of the user (empty: the user who logged in last)
    // made the one in use, to be tried before it is trusted; false when
    // there is none.
    bool takeRememberedSocialToken(const FCString& userName);
    // The timeline of the kind 0 to 3 fetched for the user in use into the
    // stored posts: the number of new posts; 0 for another kind and on
    // any failure.
    int getTimeline(int kind);
    // The user in use and whether a token is held for it.
    const FCString& getSocialUserName() const { return social_.userName; }
    bool hasSocialToken() const { return !social_.token.isEmpty(); }

    // ---- Post lists, filters and post blocks (web/PelorinSystemPost*.cpp) ----

    // The counts of a fetch: a search, a timeline, the most posts shown.
    static constexpr int kPostSearchCount = 50;
    static constexpr int kPostViewCount = 48;
    // The filter dialog's template.
    static constexpr int kPostFilterTemplate = 204;
    // The wait notice around a fetch or a post: its layer and delay.
    static constexpr int kPostNoticeLayer = 204;
    static constexpr int kPostNoticeDelay = 500;
    // web/: the list of the mode (negative: the current one) brought up to
    // date unless it is fresh, then the view rebuilt from it: the posts
    // added, 0 when nothing was fetched, -1 when the login of a search
    // failed. With the print areas the blocks are drawn again afterwards
    // (when the result is 0 or more), the wait notice on the layer.
    int getPost(int mode, pf::ULONG filter);
    int getPost(int mode, pf::ULONG filter, int layer, scobjPrintArea& first, scobjPrintArea& second);
    // web/: a screen button's request of a mode and sub-mode (the filter
    // index) with extra filter bits; the pressed item marked in its group.
    void postGetTLRequest(int mode, pf::ULONG extra, int blockLayer, int printLayer, int subMode, int item,
                          FCString& group, scobjPrintArea& first, scobjPrintArea& second);
    // web/: the search mode set and the search list fetched when it is
    // empty or three minutes old, else shown as stored.
    bool socialPrepareFirst();
    // web/: the filter word of the index with its fixed bits and the extra
    // ones (an index past the words: the extra bits alone).
    pf::ULONG postGetFilter(int index, pf::ULONG extra) const;
    // web/: the filter dialog of the index: true when OK changed its word.
    bool postSetFilter(int index);
    static pf::INT_PTR PostFilterProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam);
    // web/: a message or CG may be shown in a post: the option for unread
    // or unseen ones is on, or the player has read or seen it.
    bool postIsShowMessage(int messageId) const;
    bool postIsShowCg(int cgId) const;

    // web/: every block emptied, the top back to 0.
    void clearPrintPost();
    // web/: blocks first, first + 1 ... filled from the shown posts
    // (newest or oldest first) after skip of them: the blocks filled; -1
    // without blocks, -2 without posts, -3 for a skip outside them.
    int preparePrintPost(int first, int count, int skip, bool newestFirst);
    // web/: the blocks from first (count -1: to the last) printed.
    void printPost(scobjPrintArea& first, scobjPrintArea& second, int firstBlock, int count);
    // web/: the blocks moved by delta posts (items that stay in view keep
    // their blocks' contents), printed again on the print layer.
    void scrollPost(int delta, scobjPrintArea& first, scobjPrintArea& second, int printLayer);
    // web/: the scroll bar of the shown posts: made for the view, fitted to
    // the posts after a fetch, destroyed.
    void socialCreateSlider(PelorinSelectView& view, int blockLayer);
    void socialResizeSlider(int blockLayer);
    void socialDestroySlider();
    // web/: the font size of a post's text by its length (the line height
    // into lineHeight), and set on the print area (from the font size set
    // when it has one: the first size with which the text fits).
    int getPostFontSize(const FCString& text, int& lineHeight) const;
    void setPostFontSize(scobjPrintArea& area, const FCString& text);
    // web/: a block's thumbnail drawn on the layer (x and y unused: the
    // block gives the rectangle) with its frame, mask and mark.
    void drawPostThumbnail(int layer, int x, int y, PostBlock& block);
    // web/: the mark picture's cell of the type at x, y.
    void drawPostMark(FCVSurface24& target, int type, int x, int y);
    void drawPostMark(UxLayerSurface& target, int type, int x, int y);
    // web/: the thumbnail of the post (its cached file, or made from the
    // CG and cached): false when there is none.
    bool getPostThumbnail(FCVSurface24& surface, pf::INT64 id, int cg);
    // web/: the cache file of a post's thumbnail ("temp.gyu" for id 0).
    void createPostThumbnailFilename(FCString& path, pf::INT64 id) const;
    // The CG's picture (its file name and own load key) into the surface:
    // false for an id below 256 or a missing file
    // (PelorinSystemCgImage.cpp).
    bool createCgImage(FCVSurface24& surface, int id);
    // web/: the CG of a block's post enlarged on the viewport layer: grown
    // from the block's thumbnail to the full screen while it fades in, held
    // until the player's next input, shrunk back while it fades out and
    // removed. Only for a seen (or shown anyway) CG whose file exists.
    void socialViewCg(int blockNumber, int layer, int cg);

    // ---- Posting (web/PelorinSystemPostSend.cpp) ----

    // The codes of a post besides the service's: no login, an answer to
    // the player's own post, the screenshot file missing or too large.
    static constexpr int kPostNoLogin = 5;
    static constexpr int kPostOwnPost = 103;
    static constexpr int kPostNoScreenshot = 105;
    static constexpr int kPostScreenshotTooLarge = 106;
    // The error dialog of a failed post.
    static constexpr int kPostErrorTemplate = 202;
    // web/: the pending text posted (steps after the compose dialog's OK),
    // as an answer to the post when one is given, with the screenshot file
    // when the path is not empty: 0 when posted, else the error code, shown
    // in the error dialog (an empty reply as an unreadable one). A post
    // that went keeps the temporary thumbnail as its own; the temporary
    // thumbnail never outlives the call.
    int sendPost(const PostBlockItem* answered, const FCString& screenshotPath);
    // web/: the screenshot written as "ss.png" in the posts folder at the
    // settings' snapshot size (an older one deleted first); the path gets
    // its name only when it was written.
    void createPostSS(FCString& path, FCVSurface24& snapshot);
    // web/: the temporary thumbnail ("temp.gyu") at block 0's thumbnail
    // size, from the snapshot (quoted id -1) or the quoted post's stored
    // thumbnail; deleted; moved to the post's own thumbnail file.
    void createTmpPostThumbnail(FCVSurface24& snapshot, pf::INT64 quotedId);
    void deleteTmpPostThumbnail();
    void renameTmpPostThumbnail(pf::INT64 id);

    // ---- Composing (web/PelorinSystemPostCompose.cpp) ----

    // The compose dialog and the dialog that edits the pending text again.
    static constexpr int kPostComposeTemplate = 198;
    static constexpr int kPostBackupTemplate = 199;
    // The most characters of a post, before the screenshot's reservation.
    static constexpr int kPostMaxChars = 140;
    // web/: a post about the current moment (an answer to the post when
    // one is given) composed in the compose dialog over the main view's
    // window and sent (sendPost): 0 when posted or cancelled, else the
    // error code. The answered post is the state's only while this runs.
    int post(PostBlockItem* answered);
    static pf::INT_PTR PostProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam);
    // web/: the compose dialog's parts: the most characters (less the
    // screenshot's reservation while its check is set); the characters
    // left shown, OK enabled only while they are not negative; the six
    // content flags of the checks; the scene tag of the kind (-1: from
    // the radios, unchanged when none is set) with its check's label.
    static int PostProcSubMaxChar(pf::HWND dialog);
    static void PostProcSubCalcChar(pf::HWND dialog, const FCIdString& hashtags, const FCIdString& tag,
                                    const FCIdString& prefix);
    static std::uint32_t PostProcSubGetFlags(pf::HWND dialog);
    static void PostProcSubGetScene(FCIdString& tag, pf::HWND dialog, PelorinSystem& system, int kind, int messageId,
                                    const FCString& scenarioName);
    // web/: the pending text edited again (template 199) over the main
    // view's window: the button that ended it; OK replaced the text.
    int editPendingPost();
    static pf::INT_PTR BackupPostProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam);

private:
    // The user and token emptied; then a new state, loaded. The state
    // saved (its failures reported on the debug output, never thrown out
    // of the destructor).
    void initSocialClient();

public:
    // ---- Voice direction (PelorinSystemVoiceDirection.cpp) ----

    // The stepping of the voice-direction groups on (the start of a run)
    // and off (its end): once svdEnd returns no group steps, also when
    // another thread ends it while a step runs.
    void initSyncVoiceDirection();
    void svdEnd();
    // Bit 0 of the voice direction's flags: the stepping is to end.
    bool isExitSvd() const;
    void setExitSvd(bool on);
    // Links a message's group, or runs it at once while the system skips.
    void svdAppendGroup(UxAsyncEffectGroup* group);
    // Steps the linked groups with the clock (the waits of a message).
    void svdProc();
    // At the end of a message, holding the queue lock and the screen
    // updates: unlinks its group and runs the group's records that have
    // not run (a group that is not linked is left as it is); then the
    // screen is updated with transition 1. Nothing for null.
    void svdRemoveGroup(UxAsyncEffectGroup* group);
    // Under the queue lock: runs what each group has not run and empties
    // the list.
    void svdAbort();
    PelorinVoiceDirection& voiceDirection() { return message_.voiceDirection; }

private:
    // The hit-wait's input wait (hitwaitInput) in slices of the voice
    // direction's step while it steps, the groups stepped before each
    // slice; the slices after the first keep the queued input. The result
    // as hitwaitInput's over the whole time-out.
    int svdWaitInput(int timeout, int options);

public:
    // ---- The process list (PelorinSystemProcesses.cpp) ----

    // The callback of EnumProcs: (process id, 16-bit task id or 0, the
    // program's full path, the user value); FALSE stops the list.
    using EnumProcsCallback = pf::BOOL (*)(pf::DWORD processId, pf::WORD task, const char* path, pf::LPARAM user);
    // The callback for every running process whose program can be read
    // (passed over otherwise), with task 0: there are no 16-bit tasks. True
    // when the list ran, also when the callback stopped it; false when the
    // processes cannot be listed.
    static bool EnumProcs(EnumProcsCallback callback, pf::LPARAM user);
    // EnumProcs' callback for the system object given as user value: the
    // process handed to enumProcessProc; a 16-bit task passed over (TRUE).
    static pf::BOOL EnumProcessProc(pf::DWORD processId, pf::WORD task, const char* path, pf::LPARAM user);
    // A program started from the process folder recorded (at most
    // kProcessSlots); false, the list to stop, once they are all taken.
    bool enumProcessProc(pf::DWORD processId, const char* path);

    // The folder whose programs enumProcessProc records (empty: none), and
    // what it recorded. The system itself never fills or reads them.
    static constexpr int kProcessSlots = PelorinServicesState::kProcessSlots;
    void setProcessFolder(const char* folder) { services_.processFolder = folder != nullptr ? folder : ""; }
    const FCString& getProcessFolder() const { return services_.processFolder; }
    int getProcessCount() const { return services_.processCount; }
    // An empty path outside 0 to kProcessSlots - 1.
    const FCString& getProcessPath(int slot) const;

private:

private:
    // The monitor's area captured into the picture by the capture flags;
    // false when nothing was copied.
    bool screenshotCapture(FCVSurface24& picture, int monitor, pf::DWORD flags, const FCRect* source);
    void screenshotToLayer(int slot, int monitor, pf::DWORD flags, const FCRect* source, const FCRect* destination,
                           int level);
    void screenshotToFile(int kind, int monitor, pf::DWORD flags, const FCRect* source, const FCRect* destination,
                          const char* name);

public:
    // ---- Skip blocks, load masks, the cursor and the hit-wait mark
    //      (commands/SkipBlockCommands.cpp) ----

    // ENTERSKIPCONTROL (249), LEAVESKIPCONTROL (250): the skip block's mode
    // 1 or 0, its skipping cleared, under the main viewport's lock.
    void cmdEnterSkipControl(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                             SelectItemManager* const managers);
    void cmdLeaveSkipControl(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                             SelectItemManager* const managers);
    // SETLOADMASK (211): variant 0 sets the first pair's enter (i0 0) or
    // leave id to i1; later variants fill the table anew from 8 pairs in
    // s0, an id below 256 none, a pair with no id left out.
    void cmdSetLoadMask(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                        SelectItemManager* const managers);
    // SETHITWAITMARK (221): the print manager's mark made anew from cell
    // count, file and pattern, at the fixed place (x, y) when flags bit 0
    // is set, else at the text's end.
    void cmdSetHitwaitMark(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                           SelectItemManager* const managers);
    // SETCURSOR (222): the file's cursor, or the default one for flags bit 0.
    void cmdSetCursor(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                      SelectItemManager* const managers);

private:
    void setSkipBlockCommand(int mode);

public:
    // ---- Read marks, local flags, timed key waits, pre-caching and
    //      resource keys (commands/ReadMarkCommands.cpp,
    //      commands/TimeKeeperCommands.cpp, commands/CacheAndKeyCommands.cpp) ----

    // SETDONEFLAG (189): read marks set or cleared by kind (0 CG, 1 sound,
    // 2 scene, 3 message) for a "."-separated list of ids and "(a-b)"
    // ranges; a range is cut to the kind's table, and a scene's single id
    // marks its message too.
    void cmdSetDoneFlag(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                        SelectItemManager* const managers);
    // Local flag i0 set (i1 not 0) or cleared; for scenario modules, not in
    // the command table.
    void cmdSetLocalFlag(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                         SelectItemManager* const managers);
    // TKSTART (192): the time keeper started now, a key may end its wait
    // when the flags' bit 0 is set; with an entry name (not "NULL") that
    // becomes entry name 2 and the wait's end aborts the demo, else the
    // end is only recorded. TKCHECK (193): one check of the time keeper
    // (UxDemoTimer::check: wait i1, limit i2 or i1), its answer 0 or 1 into
    // register i3 when that is 0 or more; with i4 bit 7 a skipped skip
    // block ends the wait at once. TKCONTROL (194): the key flag set when
    // i1 is not 0, else cleared.
    void cmdTkStart(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                    SelectItemManager* const managers);
    void cmdTkCheck(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                    SelectItemManager* const managers);
    void cmdTkControl(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                      SelectItemManager* const managers);
    UxDemoTimer& timeKeeper() { return keys_.timeKeeper; }
    // PRECACHE (45): the file s0 read (up to i0 MB when i0 is above 0) and
    // the data dropped, so that the system's file cache holds it. Only a
    // relative name under the game folder, or one under the user-data
    // folder ("%UserFolder%"); a missing or refused file does nothing.
    void cmdPrecache(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                     SelectItemManager* const managers);
    // DEFCRYPTKEY (195): operation f0 of s0: 0 the picture keys from entry
    // 0 on (the list in f5), 10 picture key f1 (0 to 9999) := f2, 1 the
    // music common words f1, f2 and the music keys from track 0 on (f5),
    // 11 the common words and music key f3 (0 to 99) := f4. A table is
    // made on first use; an entry outside its table changes nothing.
    void cmdDefCryptKey(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                        SelectItemManager* const managers);

private:
    // The full name PRECACHE reads; false for a refused name.
    bool precachePath(const char* name, FCString& out);

public:
    // ---- Key actions and shortcuts (PelorinSystemShortcut.cpp,
    //      PelorinSystemKeyAction.cpp, screens/PelorinSystemDefineKey.cpp) ----

    // The bindings by key word, in ascending order.
    using ShortcutMap = PelorinKeyState::ShortcutMap;
    // The defaults' buttons and directions (8 up, 2 down, 4 left, 6 right).
    static constexpr int kLongPushLeft = 1;
    static constexpr int kLongPushRight = 2;
    static constexpr int kFlickUp = 8;
    static constexpr int kFlickDown = 2;
    static constexpr int kFlickLeft = 4;
    static constexpr int kFlickRight = 6;
    // The right button's code, whose binding is kept apart from the keys.
    static constexpr int kRButtonKey = 2;
    // The key-definition dialog's template.
    static constexpr int kDefineKeyTemplate = 213;

    // The binding stored under button | kLongPush (direction | kGesture),
    // replacing one there; neither the button nor the direction is checked.
    void setLongPushAction(int button, std::uint32_t mask, const PelorinAction& action);
    void setFlickAction(int direction, std::uint32_t mask, const PelorinAction& action);
    // The binding stored for a long push (a flick); null when none is.
    const PelorinShortcutParam* getLongPushAction(int button) const;
    const PelorinShortcutParam* getFlickAction(int direction) const;
    // A long push's (a flick's) binding run in the context with the
    // holder, when its switch is on (system flag 7, flag 6), it is stored
    // and its mask admits the context: the action's result, else -1. The
    // result slot is not used.
    int longPushAction(int button, int context, int& result, LocalHolder* holder);
    int flickAction(int direction, int context, int& result, LocalHolder* holder);
    // The flick a drag of (dx, dy) screen pixels makes (y grows
    // downwards): 6 right, 4 left when the move is mostly sideways, else 2
    // down, 8 up, once it passes the flick length (8 when that is 0 or
    // less); 0 no flick. The elapsed time does not count.
    int getFlickActionDir(int dx, int dy, unsigned long elapsed) const;
    // One flick's binding removed; -1 removes every flick's.
    void clearFlickAction(int direction);
    // Every map emptied and the right button's binding cleared.
    void clearShortcut();
    // The key map emptied (the script's key definitions start over) and
    // the skip keys' cache set back to "not yet collected".
    void initShortcut();
    // The binding stored for the key word into out; false when the key word
    // is not valid or nothing is stored for it.
    bool getDefineKeyAction(PelorinShortcutParam& out, int key) const;
    // Stores the binding in the store its key word names, or removes the one
    // there when its action id is -1; a plain key also tells the main
    // viewport whether to report it. An invalid key word changes nothing.
    void setDefineKeyAction(const PelorinShortcutParam& param);
    // The key-definition dialog for one key (template 213 of the language
    // module), its action tree from treeText (null: the built-in one); OK
    // stores the chosen action for the key.
    void defineKeyAction(int key, std::uint32_t mask, const char* treeText);
    // The shortcut file: saveShortcut writes every binding under the
    // user-data folder (through a temporary file renamed over the old one);
    // loadShortcut reads the file from the user-data folder, else the game
    // folder, and replaces every binding only when the whole file was read
    // (a file that is not a shortcut file changes nothing: false).
    // Names are relative to those folders: an absolute name or a ".." part
    // is refused (false). isReadableShortcutFile: the file is there in the
    // user-data folder and loadShortcut would read it.
    bool saveShortcut(const char* path);
    bool loadShortcut(const char* path);
    bool isReadableShortcutFile(const char* path);
    // A script's key id as a key code: ids 0 to 16 name Escape, F1 to F9,
    // Backspace, Page Up and Down, the right button and F10 to F12; ids 32
    // to 255 are key codes themselves; -1 for any other.
    static int keyId2keyCode(int id);
    // Appends the name of the key word's input: a flick's, a long push's
    // (messages 16 and 17 of the message table) or a key's; without the
    // Shift and Ctrl prefixes. Nothing for an input without a name.
    static void addKeyName(FCString& text, int key);
    // The name with "SHIFT+" and then "CTRL+" before it as the key word
    // asks for them.
    static void addKeyLabel(FCString& text, int key);
    // The key-definition dialog's key display: item 1137 the key's label,
    // item 1140 a note (message 18 for a flick while flicks are off, 19 for
    // a long push while long pushes are off, else empty).
    void dkaSetPicture(int key, FCDialog* dialog);
    // The skip keys' cache: up to four key words bound to skip on/off, -1
    // not yet collected, -2 collected and none found.
    static constexpr int kSkipKeys = PelorinKeyState::kSkipKeys;
    static constexpr int kSkipKeysUncollected = PelorinKeyState::kSkipKeysUncollected;
    static constexpr int kSkipKeysNone = PelorinKeyState::kSkipKeysNone;
    const std::array<int, kSkipKeys>& getSkipKeys() const { return keys_.skipKeys; }
    const ShortcutMap& getKeyBindings() const { return keys_.shortcuts.keys; }
    const ShortcutMap& getLongPushBindings() const { return keys_.shortcuts.longPushes; }
    const ShortcutMap& getFlickBindings() const { return keys_.shortcuts.flicks; }
    const PelorinShortcutParam& getRButtonBinding() const { return keys_.shortcuts.rButton; }
    std::uint32_t getShortcutFlags() const { return keys_.shortcuts.flags; }
    // The key-definition dialog's tree of actions (actions/
    // PelorinSystemActionTree.cpp): the action list file's categories and
    // items (null: the built-in tree, flags 1 adding the category of the
    // item that runs nothing and 4 the recording one), each item's text
    // the action id, a blank and the label; an item with a parameter text
    // keyed id + 1000 × its variant, the text kept in params under the key.
    // The item of the binding's action is selected: true when one was.
    // A file that cannot be opened throws CannotOpenException.
    bool setActionTree(FCTreeViewControl& tree, PelorinShortcutParam& binding, unsigned long flags, const char* file,
                       std::map<int, FCString>& params);
    // One key of the shortcut screen (action 274; actions/
    // PelorinSystemShortcutScreen.cpp): its screen id, the binding it shows
    // (in the stores; null when none) and its rectangle on the screen.
    struct DIS_RSP_ {
        int id = 0;
        PelorinShortcutParam* binding = nullptr;
        FCRect rect;
        bool isBound() const { return binding != nullptr && binding->isValid(); }
    };
    // The binding a screen id shows: 2 the right button's, 136 to 141 the
    // flicks' and long pushes', 156 to 159 none, any other the key's of
    // that code; null when none is stored.
    PelorinShortcutParam* action274_getRsp(int id);
    // The rectangle of the picture's column (each as wide as the layer's
    // surface) copied opaque into the same rectangle of the layer, its
    // alpha too when the layer has an alpha channel. True.
    bool action274_draw(FCRect rect, UxLayerSurface& picture, UxLayerSurface& layer, int column);
    // The entry drawn from column (bound ? 2 : 0) + (hovered ? 1 : 0);
    // false for no entry or an empty rectangle.
    bool action274_draw(DIS_RSP_* entry, UxLayerSurface& picture, UxLayerSurface& layer, bool hovered);

private:
    // The four stores and the flags word; a shortcut file is read into a
    // set of its own first.
    using ShortcutSet = PelorinKeyState::ShortcutSet;
    // The file's entries into set; an exception passes. False for a file
    // that holds bytes but no entry, "keys" count or "flags" word (not a
    // shortcut file, or a damaged one); an empty file is read as no binding.
    bool readShortcutFile(const char* fullPath, ShortcutSet& set) const;
    // The file's text of every binding.
    void writeShortcutText(FCString& out) const;
    // A binding into the stores of set by its key word, or the one there
    // removed for action id -1 (without telling the viewport).
    static void storeShortcut(ShortcutSet& set, const PelorinShortcutParam& param);
    // The main viewport told whether to report a plain key.
    void defineViewportKey(int key, bool on);
    // One of defaultKeyAction's debug lines.
    void keyActionDebug(const char* text);

public:
    // ---- Control, key and screen definition commands
    //      (commands/ControlDefinitionCommands.cpp) ----

    // A built-in screen's definition as the script gave it: its parameter
    // text and the command's variant (-1 while none was given). The screens
    // draw from it.
    using ScreenDefinition = PelorinScreenState::ScreenDefinition;
    void defLog(const char* text, int variant);
    // The help view's settings (PelorinHelpViewParam::create).
    void defHelp(const char* text, int variant);
    const ScreenDefinition& getConfigDefinition() const { return screens_.configDefinition; }
    const ScreenDefinition& getLogDefinition() const { return screens_.logDefinition; }
    const ScreenDefinition& getHelpDefinition() const { return screens_.helpDefinition; }
    // The built-in save (load) screen's layout from the script's text
    // (PelorinSystemSaveDefinition.cpp): 48 fields, with variant 1 and
    // later a 49th, the list's font, that takes the rest of the text.
    void defSave(const char* text, int variant);
    void defLoad(const char* text, int variant);
    // One of the panel's parts defined: a sound slot (type 2) goes to the
    // system sound-effect table, every other type to the control panel.
    void defCtrlParts(int type, int index, const char* text, int value1, int value2);

    void cmdDefConfig(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                      SelectItemManager* const managers);
    void cmdDefLog(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                   SelectItemManager* const managers);
    void cmdDefSave(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                    SelectItemManager* const managers);
    void cmdDefLoad(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                    SelectItemManager* const managers);
    void cmdDefHelp(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                    SelectItemManager* const managers);
    // DEFCTRL: sound slots (mode 2), notify messages (mode 3) or one of the
    // eight fixed panel types (mode 0; a type outside 0 to 7 builds
    // nothing).
    void cmdDefCtrl(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                    SelectItemManager* const managers);
    // DEFCTRL2: one panel field by field, its fields by variant.
    void cmdDefCtrl2(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                     SelectItemManager* const managers);
    void cmdUserDialog(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                       SelectItemManager* const managers);
    // DEFDIALOG: a script dialog from its 26 fields.
    void cmdDefDialog(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                      SelectItemManager* const managers);
    // DEFKEY: the key map started over with up to 16 bindings; DEFKEY1:
    // one binding with its whole action.
    void cmdDefKey(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                   SelectItemManager* const managers);
    void cmdDefKey1(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                    SelectItemManager* const managers);
    void cmdDestroyCtrl(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                        SelectItemManager* const managers);
    void cmdDefNotify(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                      SelectItemManager* const managers);

private:
    // DEFCTRL mode 0's panel of type t from its 36 fields.
    void defCtrlType(int type, FCString* fields);
    void defSaveView(bool load, const char* text, int variant);

public:
    // ---- Save and load screens (PelorinSystemSaveScreen.cpp, PelorinSystemSaveList.cpp) ----

    // The system sounds of the screens: the save and the load screen
    // opened, asked whether to overwrite, just before saving and loading.
    static constexpr int kSaveScreenSound = 3;
    static constexpr int kLoadScreenSound = 4;
    static constexpr int kOverwriteSound = 10;
    static constexpr int kBeforeSaveSound = 11;
    static constexpr int kBeforeLoadSound = 12;
    // System register 5: the slot index of the last save or load, which
    // the screens mark and open at.
    static constexpr int kSregLastSaveSlot = 5;
    // The delay notice's layer and delay while a screen is built.
    static constexpr int kLayerDelayNotify = 204;
    static constexpr int kSaveScreenNoticeDelay = 500;
    // The most slots one page of the built-in screens shows.
    static constexpr int kSaveSlotsPerPage = 30;
    // The overwrite question of the save screen.
    static constexpr int kDialogOverwrite = 3;

    // ---- Quick saves and the last save's register (PelorinSystemQuickSave.cpp) ----

    // The question before a quick load.
    static constexpr int kDialogQuickLoad = 2;
    // System register 5's value for automatic save i: this base plus i.
    static constexpr int kLastSaveAutoBase = 225;
    // Quick slot `slot` written with string register 1 as its memo, unless
    // saving is invalidated; system register 5 then marks no slot.
    void quickSave(int slot);
    // Quick slot `slot` loaded, after sound slot 12: 1 loaded; 0 when
    // loading is invalidated, when asked and the question (script dialog 2,
    // yes when the game defines none) is not answered yes, or when the load
    // fails; -1 when the slot holds no save.
    int quickLoad(int slot, bool ask);
    // The slot of the kind (a system slot too) loaded as a load request:
    // true when it loaded.
    bool loadSlot(int kind, int slot) { return loadEngine(kind, slot); }
    // System register 5 for the save just made or loaded: a user slot its
    // index (kind 0), an automatic one kLastSaveAutoBase + its index
    // (kind 1), none (-1) for a quick one (kind 2).
    void setSaveItem(int kind, int index) override;

    // The layout of the built-in save (or load) screen; null when
    // screens/ makes none. Made on first use.
    SystemServices::SaveDataView* saveDataView(bool load);
    // One page of the save (load) screen's list printed through the area
    // into the list layer, the slot-used flags of the page set: the save
    // screen's page one past its last and the load screen's last page list
    // the automatic saves, any other page the user slots from page x items.
    void createSaveList(int page, int lidStr, FCPrintArea& area);
    void createLoadList(int page, int lidStr, FCPrintArea& area);
    // Whether item i of the page last printed holds a save.
    bool isSaveSlotUsed(int item) const;
    // Memo button first + i enabled when slot i of the page holds a save,
    // else disabled (only where that changes).
    void setSaveMemoButton(int lidMemo, SystemServices::SelectItem* const* panels, int count, int firstId);
    // Page tab 40 + old enabled, 40 + new disabled (each when 0 or more).
    void setSavePage(int newPage, int oldPage, int lidBg);
    // The mark beside the slot index when it lies on the page (moved there
    // in 150 ms when already shown), else hidden.
    void updateSaveTargetMark(int lidMark, int index, int page, bool load);
    // The mark layer moved to (x, y) (gliding there in 150 ms when shown,
    // else placed and shown) when the target is on the page; else hidden.
    void placeSaveMark(int lidMark, bool onPage, int x, int y);
    // The data-driven screens' view (screens/PelorinSystemSaveViewList.cpp):
    // the list of the view's page printed into the area (none: the flags
    // only), the slot-used flags set; the view's target mark placed.
    void createSaveList(PelorinSelectView& view, int page, FCPrintArea* area);
    void updateSaveTargetMark(PelorinSelectView& view);
    // The slot of the kind written with the memo, as the save screens
    // write it; true when it was written.
    bool saveSlot(int kind, int slot, const char* memo) { return saveEngine(kind, slot, memo); }
    // The memo typed over the record's area (saveMemoInput): 1 when the
    // text was confirmed.
    int askMemoInput(TextInputRecord& record) { return saveMemoInput(record); }
    // Every "%IDX%" and "%ID3%" of the text becomes the number in three
    // digits, every "%ID2%" in two (leading zeros; a longer number keeps
    // its last digits).
    static void replaceIdx2saveId(FCString& text, int number);
    // The wait notice ("res\g\gn\wait.gyu" on the layer) shown when the
    // work it covers takes longer than the delay; nested. force ends every
    // level.
    void enterDelayNotify(int layer, int delay);
    void leaveDelayNotify(bool force);
    int getDelayNotifyCount() const { return screens_.delayNotifyCount; }

protected:
    // The memo typed over the area: the host window's text input (request
    // 1114); its reply, 1 when the text was confirmed.
    virtual int saveMemoInput(TextInputRecord& record);

private:
    // What one built-in screen made, taken down at its end.
    struct SaveScreenParts;
    // The built-in screen's frame and its steps.
    int runSaveScreen(bool load, int x, int y, int option);
    int builtInSaveScreen(bool load, int x, int y, SystemServices::SaveDataView& layout);
    // The data-driven screen of the layout file (view 100 saves, 101
    // loads; the load option's low four bits become bits 8 to 11 of the
    // view's option word): its layers shown over the "layers.show" time
    // (-1: system register 21), its loop run with the save or load
    // options, then hidden over system register 22's time and released,
    // also when an exception passes (PelorinSystemSaveViews.cpp).
    int dataDrivenSaveScreen(bool load, const char* layoutFile, int option);

public:
    // ---- The snapshot cover of the data-driven screens (PelorinSystemSaveViews.cpp) ----
    // The script layer the screens' cover goes on.
    static constexpr int kSnapCoverLid = 900;
    // The layer (a script layer id) becomes a still copy of every layer
    // below it over the whole screen, so that the old screen stays while a
    // view builds; leaveSnapCover takes it away through the effect flags
    // (removeBillboardEx) over the time, with the file as a wipe's mask.
    void enterSnapCover(int lid, int flags);
    void leaveSnapCover(int lid, pf::ULONG time, pf::ULONG effect, const char* file);
    // How a data-driven view is shown ("layers.show"): the fade time (-1
    // system register 21, corrected for skipping), and behind a snapshot
    // cover (mode 1 with a time that is not 0) with the cover's effect
    // and file.
    struct ViewShow {
        int time = 0;
        bool cover = false;
        std::uint32_t effect = 0;
        FCString file;
    };
    ViewShow viewShowSettings(const SystemServices::SelectView& view);
    // The cover put up for a view shown behind one, and taken away at once
    // when the screen fails before showViewAs has uncovered it.
    class SnapCoverGuard {
    public:
        SnapCoverGuard(PelorinSystem& system, const ViewShow& how);
        ~SnapCoverGuard();
        SnapCoverGuard(const SnapCoverGuard&) = delete;
        SnapCoverGuard& operator=(const SnapCoverGuard&) = delete;
        // The view is shown: the cover is showViewAs's to take away.
        void shown() { on_ = false; }

    private:
        PelorinSystem& system_;
        bool on_;
    };
    // The view shown as its settings say: over its time, or at once and
    // then uncovered over that time.
    void showViewAs(SystemServices::SelectView& view, const ViewShow& how);

private:
    void showSaveScreen(SaveScreenParts& parts);
    // One input of the screen's wait; true when it ends the screen.
    bool saveScreenStep(SaveScreenParts& parts, int input);
    void saveScreenSlot(SaveScreenParts& parts, int item);
    void saveScreenMemo(SaveScreenParts& parts, int item);
    void saveScreenPage(SaveScreenParts& parts, int page);
    // The list, memo buttons and mark of the shown page drawn again.
    void refreshSaveScreen(SaveScreenParts& parts);
    void playSaveScreenSound(int slot);
    void createSlotList(int kind, int first, int lidStr, FCPrintArea& area, int items, int rowHeight);
    // A slot's text printed through the list's area at (x, y): what does
    // not fit the area is left out, without the click wait of a full page.
    static void printSlotText(FCPrintArea& area, const char* text, int x, int y);
    // The slot-used flags cleared (count of them) and the kind's titles
    // started past its first slots; false when the kind ends before them.
    bool startSlotTitles(int kind, int first, int count = kSaveSlotsPerPage);

    // ---- The scenario change (PelorinSystemChangeScenario.cpp) ----

    // Variant 0 of CHANGESCENARIO.
    void changeScenarioV0(CMD_DATA& record, LocalHolder& holder, PC_Vantrel& pc);
    // The scenario name by the flags (& 3): the field as written, the text
    // register it names, the name of the first "condition,name" entry of
    // the string database it names whose condition holds; else empty.
    void changeScenarioName(std::uint32_t flags, const FCString& field, FCString& out, LocalHolder& holder);
    // "kbq\" + name + ".kbq" loaded; a name that is not relative to the
    // game's folder (a drive, a root, "..") fails as a missing file does.
    bool changeScenarioLoad(const FCString& name);
    // The run at the new scenario's first record of block 0, its stack
    // empty; the run ended with the result.
    void changeScenarioStart(LocalHolder& holder, PC_Vantrel& pc);
    void changeScenarioEnd(PC_Vantrel& pc, int result);

public:
    // ---- The configuration screen (PelorinSystemConfigScreen.cpp,
    //      PelorinSystemConfigItems.cpp, PelorinSystemConfigPages.cpp,
    //      PelorinSystemConfigDefinition.cpp) ----

    // The system sound of the screen's opening.
    static constexpr int kConfigScreenSound = 5;
    // The view id of the data-driven screen.
    static constexpr int kConfigViewId = 102;
    // The optional layout chooser and the default layout.
    static constexpr const char* kConfigProxyFile = "res\\c\\settings.proxy.zpw";
    static constexpr const char* kConfigLayoutFile = "res\\c\\settings.layout.zpw";
    // The menu's select ids: page p's button and the exit.
    static constexpr int kConfigPageButton = 10;
    static constexpr int kConfigExitButton = 99;
    // The voice sub-menu's layers.
    static constexpr int kLayerVoiceMenu = 194;
    static constexpr int kLayerVoiceMenuText = 195;

    // The configuration screen: the data-driven one when the chosen layout
    // exists, else the built-in one. The option's low four bits go to the
    // view's option word; in the built-in screen option 1 makes its group
    // actions run in situation 12. startAction runs when the select loop
    // starts (null: none); without a holder a temporary one reads the
    // conditions. The select loop's 4105 to 4107, else 4096.
    int config(int option, const char* startAction, LocalHolder* holder);
    // The layout file the proxy file chooses, else the default layout.
    FCString configLayoutFile(LocalHolder& holder);
    // The built-in layout; null when screens/ makes none. Made on first use.
    SystemServices::ConfigView* configView();
    // The built-in layout's defaults; from the script's text (DEFCONFIG)
    // with the text and variant kept.
    void defConfig();
    void defConfig(const char* text, int variant);
    // The pages switched: the old page's tab enabled and the new one's
    // disabled, the old page faded out and its widgets gone, the new one
    // shown (by setting 1) with its widgets; the page shown.
    int changeConfigPage(int oldPage, int newPage, int mainBg, int main, int menuBg, int pageFlag);
    // A page's widgets from the layout and the current settings.
    void createConfigPageItem(int page, int toggleLayer, int itemLayer, int pageFlag);
    // A page's widgets deleted; -1 every page's.
    void destroyConfigPageItem(int page);
    // Every kept widget pointer let go of without deleting anything: the
    // state of a system object being set up.
    void initConfigPageItem();
    // Three toggles switched so that each is on exactly when its flag is.
    void groupCheck3(const bool selected[3], FCLayerSelectItem* const toggles[3]);
    // The three panels firstId to firstId + 2 on the layer: a selected one
    // that takes input is disabled (shown chosen), an unselected one that
    // does not is enabled again; the others are left alone.
    void groupCheck3(int layer, int firstId, const bool selected[3]);
    // The voice sub-menu at (x, y): 0 to 3, the line chosen; -1 when left
    // without a choice.
    int voiceSubMenu(int x, int y);
    // A part of a layer that cannot be used dimmed: the alpha inside the
    // rectangle shifted right by the bits (nothing without alpha).
    void dimConfigRect(int layer, const FCRect& rect, int shift);
    // The sound-file cache of the scenario cleared as the screen opens and
    // as it closes.
    void enterConfig();
    void leaveConfig();
    // Kept for the scenario modules that call them; they change nothing.
    void setMenVolume(int volume);
    void setWomenVolume(int volume);
    void setMenMuteVoice(bool mute);
    void setWomenMuteVoice(bool mute);

    // The built-in screen's state (what it made and its loop's state).
    struct ConfigScreenParts;

private:
    // The built-in screen's steps.
    int builtInConfig(int option);
    void showConfigMenu(ConfigScreenParts& parts);
    // One input of the screen's wait; true when it ends the screen.
    bool configScreenStep(ConfigScreenParts& parts, int input);
    void configPage(ConfigScreenParts& parts, int page);
    void configPage0(ConfigScreenParts& parts, int item);
    void configPage1(ConfigScreenParts& parts, int item);
    void configPage2(ConfigScreenParts& parts, int item);
    void configPage2Voice(ConfigScreenParts& parts, int item);
    void configPage3(ConfigScreenParts& parts, int item);
    // A toggle of a three-toggle group clicked: the register takes 2, 1 or
    // 0 and the group shows it.
    void configGroupToggle(int page, int firstId, int item, int localRegister);
    // The page's widget with the id; null when there is none.
    FCLayerSelectItem* configWidget(int page, int id);
    // Voice entry k's character ids (its own, then its listed ones).
    std::vector<int> configVoiceIds(int entry);
    void configVoiceVolume(ConfigScreenParts& parts, int entry, int volume);
    void configStopTests(ConfigScreenParts& parts);
    // Registers that leave the data-driven screen: the sound state, the
    // layers' input, the view.
    int dataDrivenConfig(int option, const char* startAction, const FCString& layout);
    // The layout's four layers faded to level 0 over system register 22.
    void fadeConfigLayers(bool wait);
    // The voice sub-menu's two layers faded to the level in the time of
    // the system register, skip-corrected.
    void fadeVoiceSubMenu(int level, int timeRegister);

public:
    // ---- Extended drawing sub-commands (PelorinSystemVantrelDraw.cpp) ----
    //
    // The drawing sub-commands of the extended command; p holds the
    // parameter fields (kVantrelParams of them) as the interpreter split
    // them.

    // 50: the digits of the list drawn from a digit strip of equal cells
    // into a layer, or with layer -1 into the viewport's back surface.
    void vantrelDigits(FCString* p, LocalHolder& holder);
    // The cell indexes of a digit list: tokens cut at "." and blanks; "@"
    // and an expression, "$v" the game's version ("APP" of the game
    // folder's "version", kVantrelDefaultVersion without it), each giving
    // its decimal digits; any other token its number.
    std::vector<int> vantrelDigitList(const FCString& list, LocalHolder& holder);
    static constexpr int kVantrelDefaultVersion = 100;
    // 51: a picture (a CG id, or a file with flags bit 7) copied into a
    // layer when the condition holds.
    void vantrelPicture(FCString* p, LocalHolder& holder);
    // 52: a rectangle of a layer (and of its alpha plane) filled when the
    // condition holds.
    void vantrelFill(FCString* p, LocalHolder& holder);
    // The temporary print area of 54 to 56, a scenario object by name.
    static constexpr char kVantrelPrintArea[] = "g_pa";
    // 54: the temporary print area made on a layer from the 11 fields of
    // the params (layer, flags, x, y, w, h, font size, line pitch, weight,
    // text colour, outline colour; colours 0xRRGGBB).
    void vantrelOpenPrintArea(const FCString& params);
    // The transparent key of 54's palette: green, magenta when a colour is
    // green, blue when one is also magenta (0xRRGGBB).
    static pf::DWORD vantrelPaletteKey(pf::DWORD text, pf::DWORD outline);
    // 55: a text printed into the temporary print area, when it exists.
    void vantrelPrint(FCString* p, LocalHolder& holder);
    // 56: the temporary print area released, when it exists.
    void vantrelClosePrintArea();
    // 63: a layer made at the game's size from a CG picture, a layer in use
    // or the work surface, copied or stretched over it, then box-blurred
    // (picture and alpha) when the flags' bits 9 to 11 name a size 3 to 9.
    void vantrelCompose(FCString* p, LocalHolder& holder);
    // 66: the item acquisition (256 every listed item, 257 one drawn at
    // random, 258 two draws), the clean-up of the flagged string
    // registers (272) and the check of the four fixed pictures (273).
    void vantrelCodes(FCString* p, LocalHolder& holder);
    // The item table, "res\\c\\map\\item.zpw" scrambled with this key: its
    // "N_ITEM" and its "item" + index lists, the fifth field the name.
    static constexpr int kVantrelItemKey = 0x4B1D7E35;
    static constexpr char kVantrelItemTable[] = "res\\c\\map\\item.zpw";
    // Each item taken counts in two registers from these bases, the first
    // up to kVantrelItemMost; a register outside the bank is not written.
    static constexpr int kVantrelItemHeld = 1910;
    static constexpr int kVantrelItemTaken = 1955;
    static constexpr int kVantrelItemMost = 99;
    // The items the code takes from the ";" list (indexes outside the
    // table dropped), counted into the registers; the banner's text of
    // their names ("\n・" + name each). The number taken.
    int vantrelTakeItems(int code, const FCString& list, LocalHolder& holder, FCString& names);
    // The acquisition banner over the names: picture 9048 and a text
    // layer with its print area, faded in, held 6000 ms or until input,
    // faded out and released.
    void vantrelItemBanner(const FCString& names);
    // The string registers 272 looks at, and the bit of the fourth number
    // of their second field that empties them.
    static constexpr int kVantrelCleanFirst = 100;
    static constexpr int kVantrelCleanLast = 141;
    static constexpr pf::ULONG kVantrelCleanBit = 0x40000;
    void vantrelCleanStrings();
    // 273: CG ids kVantrelCheckFirst on, each kVantrelCheckWidth x
    // kVantrelCheckHeight; the colour words (the low 24 bits) from word
    // kVantrelCheckStart on, kVantrelCheckWords of them, summed in 32 bits
    // must give the picture's value; local system registers
    // kVantrelCheckRegister on take 1 or 0.
    static constexpr int kVantrelCheckFirst = 9358;
    static constexpr int kVantrelCheckWidth = 96;
    static constexpr int kVantrelCheckHeight = 172;
    static constexpr int kVantrelCheckStart = 256;
    static constexpr int kVantrelCheckWords = 256;
    static constexpr int kVantrelCheckRegister = 20;
    static constexpr std::uint32_t kVantrelCheckSums[4] = {0x2E9D4F00u, 0x71C30A00u, 0x0B5E8800u, 0x5F27D100u};
    void vantrelCheckPictures();

    // ---- Extended command 31, the drawing inner codes (PelorinSystemVantrelNested.cpp) ----

    // The inner codes that draw or keep drawing state: the camera
    // description, overlays from a file or a snapshot, an overlay's
    // movement, its place on the movement and its stop, the point of
    // attention, layer rectangles, the infinite scroll, the scheduler's
    // hooked layers, name areas; other codes do nothing.
    void vantrelNestedDrawing(int inner, const FCString& params, LocalHolder& holder);
    // -1: overlay id of the layer slot moves over time ms between the two
    // screen rectangles of rects[0..7] (x, y, w, h each; -12345 takes that
    // value of the overlay's destination, a target size of -1 beside a
    // positive one keeps its aspect ratio), with the curve when not
    // negative; the layer redrawn.
    void vantrelOverlayMove(int slot, int id, int time, const FCString* rects, int curve);
    // The name area of the id made or renewed (its picture dropped) with
    // the rectangle (x, y, w, h).
    void vantrelNameArea(int id, int x, int y, int w, int h);
    // -22: op 0 the transform list entered at once (transformFromList); op 1
    // "transform,wait" ends that transform where it stands.
    void vantrelNestedTransform(int op, const FCString& rest);

public:
    // ---- The extended command interpreter (PelorinSystemVantrel*.cpp) ----

    // The fields of the command's string: sub-command, register, count,
    // parameter text (the last takes the rest).
    static constexpr int kVantrelFields = 4;
    // The interpreter's parameter array: a count above it is taken as it,
    // one below 1 as 1.
    static constexpr int kVantrelParams = 10;
    // How often sub-command 31's inner code 0 may run the interpreter
    // inside itself; a call deeper than that does nothing.
    static constexpr int kVantrelNesting = 8;
    // One sub-command of the fields (kVantrelFields of them); numbers that
    // name none do nothing.
    void cmdVantrelMain(const FCString* fields, LocalHolder& holder, LocalPosCorrector& corrector,
                        SelectItemManager* const managers, PC_Vantrel& pc);
    // Sub-command 36: "page,x,y" places one page button of the built-in
    // load screen (PelorinSystemSaveDefinition.cpp).
    void defLoadPageOverride(const char* text);
    // A file a script names for reading: "%UserFolder%" and a relative
    // name in the user-data folder (userDataFile), any other relative name
    // as it is, in the game's folder; false for an absolute name or a ".."
    // part.
    bool scriptReadFile(const char* name, FCString& out);
    // The bytes written as a file a script names in the user-data folder
    // (a leading "%UserFolder%" or nothing, then a relative name), its
    // folders made, through a temporary file renamed over the name; false,
    // with nothing written, for any other name or when it fails.
    bool writeUserDataBytes(const char* name, const std::vector<pf::BYTE>& bytes);
    // The game runs in one of its editor modes (the position editor, the
    // layouter).
    bool isEditorMode();
    // The game runs as the layouter (editor mode 2).
    bool isLayouterMode();

    // ---- The layouter and the preview viewers ----
    // Appends the save data folder followed by "layouter\".
    void getLayouterSaveFolder(FCString& out);
    // The layouter's three-button question (template 169, at the mouse
    // cursor inside its parent: IDCANCEL, 1011, 1012) and its area comment
    // (template 184, parameter an FCString; a dialog text other than empty
    // becomes the caption); both in devtools/.
    static pf::INT_PTR Check01Proc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam);
    static pf::INT_PTR MemoDlgProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam);
    // The layouter's hint number index (1 to 5; 3 to 5 are empty) printed
    // into (x, y, width, height) of the area; the index, or 0 for another
    // one, which prints nothing (devtools/PelorinSystemLayouterHints.cpp).
    int ldfPrint(FCPrintArea* area, int index, int x, int y, int width, int height);
    // A text printed into the rectangle (x, y, x + width, y + height) of the
    // area.
    void ldfPrint(FCPrintArea* area, const char* text, int x, int y, int width, int height);
    // A text printed into the area; a rectangle given, with the main view,
    // becomes the area's rectangle cut to the insertion screen's text layer
    // (219) while it stands, else to the view, the print position back at
    // its start.
    void ldfPrint(FCPrintArea* area, const char* text, const FCRect* rect);
    // The layer chooser (template 168) over every script layer id, grouped
    // by purpose (the layouter's own tree in editor mode 2): the chosen
    // number on OK (0 for a group), else -1; the tree of the present mode
    // with the first group child reading current selected (current >= 1);
    // the group flags of a layer id (devtools/PelorinSystemLayerChoice.cpp).
    int chooseLayer(pf::HWND parent, int current);
    void getLayerList(FCTreeViewControl& tree, unsigned long groups, int current);
    static unsigned long getLayerListGroupFlag(int id);
    static pf::INT_PTR ChooseLayerProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam);
    // The register dialog (template 167) over a LayerRegisterRecord
    // (devtools/PelorinSystemLayerRegister.cpp).
    static pf::INT_PTR RegisterLayerProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam);
    // The free-layer list (template 172) over the layouter's items: the
    // chosen script layer id on OK, else -2
    // (devtools/PelorinSystemLayerFreeList.cpp).
    int ldfGetLayerId(LayoutItemManager* manager);
    static pf::INT_PTR GetLayerIdProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam);
    // The layouter's main loop over the main view (editor mode 2): rect is
    // where a picture dropped with the register dialog is placed. It ends
    // only through an exception (devtools/PelorinSystemLayouterEdit.cpp).
    unsigned long edit(const FCRect& rect);
    // Message 0x801F with wParam and lParam sent to the editor program's
    // window (null: the one the frame names); -1 without one (its warning
    // shown with flag bit 0), else 0 and the answer kept when asked
    // (devtools/PelorinSystemEditorCall.cpp).
    int callEditor(pf::HWND window, unsigned long flags, pf::WPARAM wParam, pf::LPARAM lParam, long* answer);
    // The layer property dialog (template 183) over the manager's current
    // layer, and its position text (devtools/PelorinSystemEdRMenu.cpp).
    static pf::INT_PTR EdRMenuProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam);
    void drawLayerPos(pf::HWND dialog, int lid);
    // Dropping pictures into the layout (devtools/PelorinSystemLayouterDrop*.cpp):
    // the insertion screen of a dropped file, or with no path of a colour
    // (0x00RRGGBB); false when cancelled or without a view.
    bool layouterDropCgNotify(LayoutItemManager* manager, const char* path, int iconLayer, int dropLayer,
                              pf::ULONG colour);
    // The register dialog (167), then the picture put into the area.
    void layouterCreateLayerFromDropCg(LayoutItemManager* manager, const char* path, const FCRect& area,
                                       int iconLayer, int dropLayer);
    int layouterRegisterCg(const char* path);
    // The insertion screen's rows: {vlid, lid}, (-2, -2) empty.
    static constexpr int kLdfRows = 257;
    // Where a dragged thumbnail lies: 0 nowhere, 1 in row upper, 2 between
    // rows upper and lower (-2: the end), 3 on the end or the screen.
    int ldfGetIndexes(const FCRect& dragged, int& upper, int& lower, const UxPairInt* rows);
    int ldfPosition2index(int x, int y);
    static int ldfIndex2lid(int row, const UxPairInt* rows);
    static int ldfIndex2vlid(int row, const UxPairInt* rows);
    // A new layer between two rows' script ids (lower -2: the end): 1
    // placed, 0 not, -1 no free id between them.
    int ldfSetLayer(LayoutItemManager* manager, int upperVlid, int lowerVlid, const char* path, pf::ULONG colour,
                    int kind);
    // The free script id a new layer between two lids takes, or -1.
    int ldfInsertVlid(LayoutItemManager* manager, int upperLid, int lowerLid);
    // The dropped picture put on one script layer; false without change.
    bool ldfSetLayer(LayoutItemManager* manager, int vlid, const char* path, pf::ULONG colour, int kind);
    // True for a path inside the game's "res\g\"; id the file name's number.
    bool ldfIsContorlCg(const char* path, int* id);
    void ldfSetPosition(int lid);
    void ldfClearPosition(pf::ULONG fade);
    int ldfClear();
    void ldfCreateThumbnail(int layer, int lid, const FCRect* dest, const FCRect* source, pf::COLORREF frame);
    void ldfCreateThumbnail(int layer, FCVSurface24& picture, const FCRect* dest, const FCRect* source,
                            pf::COLORREF frame);
    void ldfPrintList(FCPrintArea* area, const char* text, int row, int x, int y, pf::COLORREF colour);
    // Sub-command 42's viewers, only in an editor mode: groups of four
    // fields, each followed by "." (system/PelorinSystemViewers.cpp).
    void liteDrawCharacters(const FCString& list);
    // fullSize: the first picture in the full-size mode.
    void liteDrawEvents(const FCString& list, bool fullSize = false);
    void liteDrawMovie(const FCString& list);
    void liteDrawVideo(const FCString& list);
    // The delta animation viewer (kind 2): groups of four "."-separated
    // fields (animation, sound effect, kind, ";"-separated parameters)
    // until one is incomplete; a group with an animation below 0 plays
    // nothing. Kind 1: layer, x, y, speed, flags, picture; kind 2 adds a
    // character and its three values. The picture is drawn first, the
    // character enters and leaves, the sound effect plays with the
    // animation and is waited for. Read from the text's start.
    void liteDrawDlt(FCString& list);
    struct DltGroup;
    void dltReadParameters(int kind, const FCString& parameters, DltGroup& group);
    void dltPlay(const DltGroup& group);
    // The part of its picture the event viewer showed last at full size,
    // kept for the next picture.
    const FCRect& eventViewerPart() const { return editor_.eventViewerPart; }

private:
    // Sub-command 31: the inner code of the whole text, then its fields.
    void vantrelNested(const FCString& params, LocalHolder& holder, LocalPosCorrector& corrector,
                       SelectItemManager* const managers, PC_Vantrel& pc);
    // Inner code -4: a script view's op (0 create from a layout, 1 show,
    // 2 select, 3 hide, 4 destroy). Inner code -5: a view of its own shown
    // from a layout file (400 ms), held until a click, then hidden and
    // removed (PelorinSystemVantrelViews.cpp).
    void vantrelScriptView(const FCString& params, LocalHolder& holder);
    void vantrelTemporaryView(const FCString& params, LocalHolder& holder);
    // The sub-commands that take more than a line or two.
    void vantrelMessageBox(int reg, const FCString* p, LocalHolder& holder);
    void vantrelSoundEffect(int kind, int id);
    void vantrelBlendSwitch(int lid, int mode, bool on);
    void vantrelReadMarks(const FCString* p);
    void vantrelRunAssign(const FCString* p, LocalHolder& holder);
    void vantrelRunTarget(char letter, char mark, int index, int value, LocalHolder& holder);
    void vantrelSplitRegisters(const FCString* p);
    void vantrelMarkFlag(int lid, bool on, pf::ULONG flags);
    void vantrelPositionEditor(const FCString* p);
    void vantrelSaveBitmap(int mode, int index, const FCString& name);
    void vantrelSaveLayerBitmap(int lid, const FCString& name);
    void vantrelSnapshotGyu(int lid, int flags, const FCString& name);
    void vantrelScenarioChange(int db, LocalHolder& holder, PC_Vantrel& pc);
    void vantrelFade(const FCString* p);
    void vantrelMidi(int op, const FCString& file);

    // The preview viewers (PelorinSystemViewers.cpp).
    enum class ViewerStep { Next, Stop, Switch };
    struct ViewerDraw {
        int id;
        int transition;
        int a;
        int b;
    };
    bool viewerDecide();
    void viewerFlush();
    void viewerBackground(int cg);
    void viewerHint(bool on);
    void viewerToggleHint();
    ViewerStep viewerFitted(const ViewerDraw& how);
    ViewerStep viewerFullSize(const ViewerDraw& how);

public:
    // ---- The system menu (PelorinSystemMenu.cpp) ----

    // The menu's layout file and view id.
    static constexpr const char* kSystemMenuFile = "res\\c\\menu.layout.zpw";
    static constexpr int kSystemMenuViewId = 103;
    // The select view of the layout file (the integer is not read): shown
    // over system register 21's time, its loop run, hidden over the same
    // time and released, also when an exception passes. The loop's 4105
    // to 4107 pass out; anything else, and a layout that is missing or
    // lies outside the game's folder, gives 4096.
    int systemMenu(int unused, const char* layoutFile = kSystemMenuFile);

    // ---- The CG gallery managers ----

    static constexpr int kCgModeManagers = PelorinScreenState::kCgModeManagers;
    // Manager 0 or 1, made with the system object; null for another number
    // or when screens/ makes none.
    SystemServices::CgMode* cgModeManager(int n) const {
        return n >= 0 && n < kCgModeManagers ? screens_.cgModes[n].get() : nullptr;
    }

    // ---- CG gallery items and the CG viewer (screens/PelorinSystemCgModeItem.cpp,
    //      screens/PelorinSystemCgViewer.cpp) ----

    // The CG a CG item shows: its variant when the variant's picture file
    // exists, else its own id.
    int getCgIdCgModeItem(const CgModeItem& item);
    // The item put on the screen, the previous one (null: none) cleared
    // first; info (null: none) reset and filled with what is shown. time
    // is the transition (ms, shortened while skipping); flags bit 0 shows
    // a CG larger than the screen at actual size instead of fitted.
    void drawCgModeItem(const CgModeItem& item, const CgModeItem* previous, CgModeInfo* info, int time,
                        int flags);
    // What the item put on the screen taken away, knowing the item that
    // comes next (null: none).
    void clearCgModeItem(const CgModeItem& item, const CgModeItem* next);
    // The CG shown fitted to the screen (mode 1) or at actual size (mode
    // 0); false when the shown picture is not viewable.
    bool changeDrawCgModeItem(const CgModeItem& item, int mode, CgModeInfo& info);
    // The full-screen view of the item until the player leaves it: a CG
    // larger than the screen scrolled, zoomed and fitted, an animation's
    // layer moved; nothing for a null item or a video.
    void viewCgModeItem(const CgModeItem* item);

private:
    // drawCgModeItem's kinds.
    void drawCgModeCharacter(const CgModeItem& item, int time);
    void drawCgModeCg(const CgModeItem& item, CgModeInfo* info, int time, int flags);
    void drawCgModeAnimation(const CgModeItem& item, int time);
    void drawCgModeMovie(const CgModeItem& item);
    void drawCgModeVideo(const CgModeItem& item);
    void drawCgModeBillboards(const CgModeItem& item, int time);
    void drawCgModeShifter(const CgModeItem& item);

public:

    // ---- CG and character conversion (system/PelorinSystemCgConversion.cpp) ----

    // Mode -1 both conversions off and both tables emptied; 0 the CG
    // conversion, 1 the character conversion alone; other modes nothing.
    // (cgchInit is declared with the other start-up parts.)
    // A register through the holder when there is one, else the system
    // registers.
    int cgchGetReg(int reg, LocalHolder* holder);
    void cgchSetReg(int reg, int value, LocalHolder* holder);
    // Mode 0 the CG conversion, any other the character conversion: a
    // register is chosen and its value is not 0.
    bool cgchIsValid(int mode, LocalHolder* holder);
    // Mode 0 or 1: a negative register switches the conversion off
    // (cgchInit); otherwise the register is chosen and, unless value is
    // -12345, set to value.
    void cgchMode(int mode, int reg, LocalHolder* holder, int value);
    // Mode 0 or 1 with a chosen register: the register set to value (the
    // section; 0 off).
    void cgchSetMode(int mode, int value, LocalHolder* holder);
    // Conversion text into table 0 (CG ids) or 1 (character poses).
    void cgchCreateDB(int table, FCString& text);
    int getCgModeRegister() const { return screens_.cgModeRegister; }
    int getCharaModeRegister() const { return screens_.charaModeRegister; }

    // ---- Select-view and CG-mode commands (commands/ViewCommands.cpp) ----

    // PREPAREVIEW: a script view from a layout file, or (variant 1 and
    // later with i1 bit 0) from a definition text. SHOWVIEW: shown over
    // the fade, the focus on item 0 with f2 bit 0. SELECTVIEW: its loop
    // with five result registers. DESTROYVIEW: hidden and its layers
    // released, still registered. REMOVEVIEW: removed (-1 every view).
    void cmdPrepareView(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                        SelectItemManager* const managers);
    void cmdShowView(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                     SelectItemManager* const managers);
    void cmdSelectView(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                       SelectItemManager* const managers);
    void cmdDestroyView(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                        SelectItemManager* const managers);
    void cmdRemoveView(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                       SelectItemManager* const managers);
    // CGMODE: on manager 0 (variant 0) or the manager the text names
    // (variant 1 and later; not 0 or 1: nothing), operation 0 define, 1
    // show a page, 2 run the gallery, 3 remove the page, 4 count the open
    // entries, 5 configure.
    void cmdCgMode(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                   SelectItemManager* const managers);
    // CGMODE's operation 5: sub-operation -1 the layout file, 0 the help
    // places, 1 the first layer, 2 to 10 the ring parts, 11 the help, 12
    // the counters, 13 a page's picture, 20 the layers cleared before a
    // page; any other nothing.
    void cgModeConfigure(SystemServices::CgMode& manager, int operation, const FCString& value);
    // Sub-operation 20's list: pieces separated by "."; a piece is a script
    // layer id or a range "a-b" of two, each mapped to its viewport slot;
    // a range adds every slot between its two mapped slots. Only slots of
    // the main viewport are added: a piece (or either end of a range)
    // mapping outside them adds nothing.
    std::vector<int> cgModeLayerSlots(const FCString& text);

    // ---- The position editor: the position text, the history and the
    //      operations on the screen (devtools/PelorinSystemEd*.cpp) ----

    // The editor's layers: the tool panel, the information panel (print
    // area "pa.edinfo"), the attention frame, the zoom snap view and the
    // two guide lines, whose cross is 7 pixels into each; clipper 7 over
    // the characters' layers.
    static constexpr int kEdPanelLayer = 209;
    static constexpr int kEdInfoLayer = 210;
    static constexpr int kEdAttentionLayer = 211;
    static constexpr int kEdZoomSnapLayer = 131;
    static constexpr int kEdGuideHLayer = 213;
    static constexpr int kEdGuideVLayer = 214;
    static constexpr int kEdGuideCross = 7;
    static constexpr int kEdClipper = 7;
    static constexpr int kEdClipperFirst = 24;
    static constexpr int kEdClipperLast = 91;
    static constexpr const char* kEdInfoArea = "pa.edinfo";
    // Tool-panel buttons: the picture's (11 to 16), the character's (18 to
    // 20), undo and redo.
    static constexpr int kEdCgButtonFirst = 11;
    static constexpr int kEdCgButtons = 6;
    static constexpr int kEdCharaButtonFirst = 18;
    static constexpr int kEdCharaButtons = 3;
    static constexpr int kEdUndoButton = 26;
    static constexpr int kEdRedoButton = 27;
    // The zoom snap view's values: flags (bit 0 shown), the cross, the
    // zoom and base, the steps and the mode.
    using EdZoomSnap = PelorinEditorState::EdZoomSnap;

    // The position text of the screen (form 4) with the picture id given
    // for the picture, into out (replacing it).
    void getEdPos(FCString& out, int pictureId);
    // A position text applied: flags bit 0 or 1 clear the characters
    // first, bit 7 applies at once under one update lock; the picture id
    // that results (pictureId stands for a picture section of -1).
    int setEdPos(unsigned long flags, const char* text, int pictureId);
    // The position text handed to the frame window (request 1281); its
    // answer.
    long sendEdPos(int pictureId);
    // The undo history: a step recorded (kind in the low 16 bits, bit 16
    // for a redo's step), the state kept for a redo, an undo and a redo
    // (both give the picture id that results), the undo and redo buttons
    // set to the stacks. Kinds 0 (entries), 1 (picture moves) and 2
    // (character moves).
    void action352_prepareUndo(const EdTarget& target, int pictureId, unsigned long kind);
    void action352_prepareRedo(const EdTarget& target, int pictureId);
    int action352_undoEdPos(EdTarget& target, int pictureId);
    int action352_redoEdPos(EdTarget& target, int pictureId);
    void action352_ctrlUndo();
    // The kind of the last step recorded (0 after a change of target and
    // after an undo or a redo).
    int lastUndoKind();
    void resetUndoKind();
    // The undo and redo stacks (devtools/' EdUndoHistory through
    // SystemServices), made when first asked for; null without a maker.
    SystemServices::EdHistoryStore* edHistoryStore();

    // The picture: shown (id 256 on) over (x, y, width, height), or only
    // clipped (-1); the target's picture id.
    int action352_enterCg(EdTarget& target, int pictureId, int x, int y, int width, int height);
    // Flags of clipCg and moveCg: in steps of 32 pixels, absolute, applied
    // and committed even when unchanged. 1 applied, 0 unchanged, -1 not
    // the picture or none shown.
    static constexpr unsigned long kEdClipUnits = 0x1;
    static constexpr unsigned long kEdClipAbsolute = 0x2;
    static constexpr unsigned long kEdClipForce = 0x100;
    static constexpr int kEdClipUnit = 32;
    int action352_clipCg(EdTarget& target, unsigned long flags, int x, int y, int width, int height);
    int action352_moveCg(EdTarget& target, int x, int y, unsigned long flags);
    // Flags of resizeCg: committed, applied even when unchanged, by
    // screen steps.
    static constexpr unsigned long kEdResizeCommit = 0x1;
    static constexpr unsigned long kEdResizeForce = 0x2;
    static constexpr unsigned long kEdResizeScreenSteps = 0x80;
    int action352_resizeCg(EdTarget& target, int type, int amount, unsigned long flags, PinPoint* pin);
    // Characters entered (the target becomes the character; 1 entered, 0
    // unchanged, -1 not entered), a drawn character drawn into its slot,
    // moved (flags: fraction units, absolute, the standard draw place,
    // the attention frame too) and removed.
    int action352_enterChara(EdTarget& target, int charaId, int bodyId, int faceId, int position, unsigned long time,
                             int option);
    int action352_enterChara(EdTarget& target, const UxEdPosChara& entry, unsigned long time);
    int action352_enterDrawChara(EdTarget& target, const UxEdPosChara& entry, unsigned long time);
    static constexpr unsigned long kEdMoveFraction = 0x1;
    static constexpr unsigned long kEdMoveAbsolute = 0x2;
    static constexpr unsigned long kEdMoveDrawPlace = 0x10;
    static constexpr unsigned long kEdMoveAttention = 0x80;
    int action352_moveChara(EdTarget& target, int x, int y, unsigned long flags);
    bool action352_deleteChara(EdTarget& target, int pictureId);
    // The white frame around the target on the layer.
    bool action352_attention(int layer, const EdTarget& target, unsigned long time);
    // The information panel, the picture's and characters' buttons (each
    // pointer the first of its buttons, or null for the panel's items),
    // the change of target and the start with the picture.
    void action352_info(const EdTarget& target, int pictureId, const char* message, int colour);
    void action352_updateNotify(const EdTarget& target, int pictureId);
    void action352_check(const EdTarget& target, FCLSIPanel2* cgButtons, FCLSIPanel2* charaButtons);
    void action352_changeTarget(const EdTarget& target, int layer, FCLSIPanel2* cgButtons, FCLSIPanel2* charaButtons);
    void action352_initTarget(EdTarget& target, int pictureId, FCLSIPanel2* cgButtons, FCLSIPanel2* charaButtons);
    // Clipper 7 with its mask filled, removed, and whether it is there.
    void action352_createClipper(unsigned char fill);
    void action352_destroyClipper();
    bool action352_isValidClipper();
    // The zoom snap view: flags bit 0 shows it (with the guides shown),
    // bit 4 takes the cross from the guides; true when shown.
    static constexpr unsigned long kEdZoomShow = 0x1;
    static constexpr unsigned long kEdZoomRecentre = 0x10;
    bool action352_zoomSnap(unsigned long flags);
    void action352_initEdEffect();
    // The position editor (action 352): its tool panel and guide lines on
    // the main view, then the view's input turned into the editor's steps
    // until Escape; s0 is the text a dragged-out thumbnail hands the editor
    // program. Every way out, exceptions included, takes the panel, the
    // lines, the clipper and the view's modes away again. 4096.
    int action352(ActionParams* params);
    // The screen saved as a scene in the user folder's "posit\" (a
    // picture named after the time, the step of history in its text
    // block); false, with a line in the information panel, when the text
    // does not fit the block or nothing was written.
    bool action352_saveScene(const EdTarget& target, int pictureId);
    // The scene folder opened.
    void action352_loadScene(const EdTarget& target, int pictureId);
    // A scene file's step applied (one step of undo before it); false for
    // a file that is no scene.
    bool action352_enterScene(const char* path, EdTarget& target, int& pictureId, FCLSIPanel2* cgButtons,
                              FCLSIPanel2* charaButtons);
    // The folder shown in the viewer program the editor named, when it is
    // a program that exists (its argument template's "%f" the folder),
    // else by the desktop.
    void action352_openFolder(const char* path);
    // The thumbnail window dragged from the pointer, the game's window
    // hidden until it is dropped.
    void action352_createThumbnailWindow();
    // The tool and information panels faded in (show) or out; bit
    // 0x2000000 of flags says they are hidden.
    static constexpr unsigned long kEdPanelsHidden = 0x2000000;
    void action352_showInfo(bool show, unsigned long& flags);
    // The viewer program and its argument template, as the editor program
    // gave them at the start.
    void setEdViewer(const FCString& path, const FCString& argumentTemplate);
    const FCString& edViewerPath() const { return editor_.viewerPath; }
    const FCString& edViewerTemplate() const { return editor_.viewerTemplate; }
    bool isEdZoomSnap() const { return (editor_.zoomSnap.flags & 1) != 0; }
    void setEdZoomSnap(bool on) {
        editor_.zoomSnap.flags = on ? (editor_.zoomSnap.flags | 1) : (editor_.zoomSnap.flags & ~1);
    }
    EdZoomSnap& edZoomSnap() { return editor_.zoomSnap; }

private:
    // The state parts of the messages, the keys, the questions, the
    // screenshots, the social account, the built-in screens and the
    // editing tools.
    PelorinMessageState message_{*this};
    PelorinKeyState keys_;
    PelorinQuestionState questions_;
    PelorinSnapshotState snapshots_;
    PelorinSocialAccountState social_;
    PelorinScreenState screens_;
    PelorinEditorState editor_;
};

