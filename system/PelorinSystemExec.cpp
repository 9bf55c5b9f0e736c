// The system object's executor: a loaded scenario run record by record,
// the commands that steer the run itself (blocks, jumps, calls, returns,
// autosaves, waits), the action branches, the command table, and the
// restores after a load or a backlog jump.
#include <exception>

#include "adv/save/AutoSaveParams.h"
#include "adv/state/LocalHolder.h"
#include "foundation/Diagnostic.h"
#include "foundation/FCString.h"
#include "foundation/FCSystemInformation.h"
#include "host/FCScenario.h"
#include "host/FCUlvex.h"
#include "host/scobjLayerViewport.h"
#include "message/PelorinCharacterManager.h"
#include "message/PelorinPrintManager.h"
#include "platform/sound/MessageBeep.h"
#include "platform/system/Debug.h"
#include "platform/windows/Keyboard.h"
#include "system/KbqProgram.h"
#include "system/PelorinSystem.h"
#include "system/SystemServices.h"
#include "viewport/FCLayerViewport.h"

namespace {

// "開始ブロックが見つかりません。BLOCK："
constexpr char kExecNoStartBlock[] =
    "\x8A" "J\x8En\x83u\x83\x8D\x83" "b\x83N\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81" "B"
    "BLOCK\x81" "F";
// "ファイルが見つかりません。fname："
constexpr char kExecNoFile[] =
    "\x83t\x83@\x83" "C\x83\x8B\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81" "Bfname\x81" "F";
// The block a scenario runs first after a load restore, and the offset of
// the block it runs first after a backlog restore into block a.
constexpr int kExecLoadBlock = 999999;
// The base is added to the block's id: a backlog restore into block 12 looks for block 10000012.
// Ordinary block ids have to stay below these ranges, or a restore would take one of them for its
// entry block.
constexpr int kExecLogLoadBlockBase = 10000000;
// The view cover of a load replay.
constexpr int kExecCoverLayer = 205;
// exitLoadMode's times: the replay reached its index; it ended otherwise.
constexpr int kExecReplayEndTime = 500;
constexpr int kExecReplayAbortTime = 350;
// The load mask's animation at the end of a replay: its slot, and the
// lowest id that is an animation (a lower leave id removes the cover).
constexpr int kExecMaskSlot = 2;
constexpr int kExecLeastMaskAnimation = 256;
// The block flags of a BLOCK record of variant 1 on.
constexpr int kExecSubBlock = 0x1;
// The flags are bits and combine, so 0x31 is a sub-block that opens the message window and shows
// the panel. This one ends up as 0 or 1 in kRegLoadSkipBan when a main block is entered.
constexpr int kExecNoLoadSkip = 0x2;
constexpr int kExecOpenMessage = 0x10;
constexpr int kExecShowPanel = 0x20;
constexpr int kExecViewClip = 0x40;
// The control panel's event after a restore.
constexpr int kExecPanelRestored = 1;

// The layer viewport of the main view; none before it is made.
FCLayerViewport* execMainViewport(const PelorinSystem& system) {
    return system.view() != nullptr ? system.view()->getViewport() : nullptr;
}

void execWarn(const FCString& text) {
    pf::MessageBeep(pf::MB_ICONWARNING);
    pf::OutputDebugStringA(text.getText());
}

}  // namespace

// Each slot gets cmdDummy before the real rows are filled in, because execRecord and
// execProgramRecord call through the table without a null test. An id that has no row of its own
// then does nothing. In the opposite order the loop would wipe out the real handlers.
void PelorinSystem::createMethodTable() {
    for (CommandHandler& slot : exec_.methodTable) slot = &PelorinSystem::cmdDummy;
    SystemServices::fillCommandRows(*this);
}

PelorinSystem::CommandHandler PelorinSystem::methodTable(int id) const {
    return isValidCmdId(id) ? exec_.methodTable[id] : nullptr;
}

// An id out of range is dropped without notice, so the caller can't tell from here that its
// handler was not stored. A handler set before createMethodTable runs is overwritten by it.
void PelorinSystem::setCommandHandler(int id, CommandHandler handler) {
    if (isValidCmdId(id)) exec_.methodTable[id] = handler;
}

// The text goes out only when the scenario has an owner and the owner's host block has the direct
// output option set; otherwise the record passes without effect.
void PelorinSystem::cmdDirect(CMD_DATA& record, LocalHolder& /*holder*/, LocalPosCorrector& /*corrector*/,
                              SelectItemManager* const /*managers*/) {
    FCUlvex* const owner = scenarioPtr()->getOwner();
    if (owner == nullptr) return;
    if ((owner->getHostBlock().optionFlags & FCUlvexHostBlock::kOptionDirectOutput) == 0) return;
    pf::OutputDebugStringA(record.strings[0].getText());
}

void PelorinSystem::cmdDummy(CMD_DATA& /*record*/, LocalHolder& /*holder*/, LocalPosCorrector& /*corrector*/,
                             SelectItemManager* const /*managers*/) {}

// Applies only to the scenario named kContinueStartScenario. It is called inside the try block of
// liteExec, so a load that leaves by exception from here is handled there like one made by a
// record.
void PelorinSystem::offerContinueStart(LocalHolder& holder) {
    if (!isContinueStart() || getCurrentScenarioName() != kContinueStartScenario) return;
    if (action(kActionLoadSystemSlot, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, &holder) == kActionLoaded) execLoad();
}

// Ends what restoreBlockState or the start of liteExec began: the restoring flag, the held view
// updates and the cover. It may be called when nothing is covered; it then stops after the first
// two. The locks are released in a loop because one unlock need not be the last.
void PelorinSystem::exitLoadMode(int time) {
    scenarioPtr()->setRestoring(false);
    if (FCLayerViewport* viewport = execMainViewport(*this)) {
        constexpr int kShowAtOnce = 1;
        while (viewport->isUpdateLocked()) viewport->unlockUpdate(kShowAtOnce);
    }
    if (!exec_.loadCovered) return;
    // Cleared before the cover goes, so that a second call does not try to remove it again.
    exec_.loadCovered = false;
    const bool chosen = loadMasks().current() >= 0;
    const int leave = getLeaveLoadMaskId(-1);
    // Both conditions are needed for the animated way out: a leave id of 256 with a current mask
    // plays the animation, while 255, or no mask at all, falls through to the plain removal, and
    // only that one uses the time passed in.
    if (chosen && leave >= kExecLeastMaskAnimation) {
        initAnimation(kExecMaskSlot, leave, kExecCoverLayer, 0, 0, viewWidth(), viewHeight(), -2,
                      static_cast<pf::ULONG>(-1), 0, 0, nullptr, nullptr);
        execAnimation(kExecMaskSlot, 16, 0, -1);
        exitAnimation(kExecMaskSlot, 0, true);
        return;
    }
    removeBillboardEx(kExecCoverLayer, kRemoveHideByScheduler, static_cast<pf::ULONG>(time), nullptr);
}

// Runs after each record. A redraw is made only if the skip update setting is on and the user is
// skipping or holds the control key, so normal play pays nothing for it.
void PelorinSystem::repaintWhileSkipping() {
    if (!isSkipUpdate()) return;
    if (!isDoSkip() && !isKeyDown(pf::VK_CONTROL)) return;
    if (FCLayerViewport* viewport = execMainViewport(*this)) viewport->redraw(nullptr, false);
}

// Decides only whether the return takes place; execReturn does the popping. From variant 1 on the
// string is "flags,condition" and bit 0 says that the condition counts: "1,x" evaluates x, whereas
// "2,x" returns without looking at it.
bool PelorinSystem::cmdReturn(CMD_DATA& record, LocalHolder& holder) {
    if (record.variant() == 0) return liteCheckCondition(record, holder);
    FCString fields[2];
    splitParam(record.strings[0], fields, 2, ",", false);
    if ((fields[0].toULong() & 0x1) != 0) return liteCheckConditionEngine(fields[1], holder);
    return true;
}

// Walks the records from the start, since an id of -1 means one more than the block before it: ids
// 5, -1, -1 are found as 5, 6 and 7. Sub-blocks count in this numbering, FUNC records match by
// their own id without changing it, and the first match wins over a duplicate. The result is the
// index of the record itself, so a jump runs the BLOCK record too.
int PelorinSystem::blockId2Index(int id) const {
    int block = 0;
    for (int i = 0; i < getRecordCount(); ++i) {
        const CMD_DATA& r = getRecords()[i];
        if (r.commandId() == kCmdBlock) {
            int found = r.ints[0];
            if (r.variant() >= 1) {
                FCString first;
                splitParam(r.strings[0], &first, 1, ",", false);
                found = first.toInt();
            }
            if (found == -1) found = block + 1;
            if (found == id) return i;
            block = found;
        } else if (r.commandId() == kCmdFunc && r.ints[0] == id) {
            return i;
        }
    }
    // Id 0 without a record of its own stands for the start of the scenario; any other id not
    // found gives -1, which callers must test before using it as an index.
    return id == 0 ? 0 : -1;
}

// Only reports: the run isn't stopped, and after a failed branch the callers go on with the record
// that follows. The kinds -10 and -11 belong to action branches, which are not command codes. A
// jump to a missing block 30 gives the tag, the shared text about the missing target and then 30.
void PelorinSystem::liteRuntimeError(int kind, int suppress, int number, const char* name) {
    // The tags and texts, code page 932.
    FCString text;
    switch (kind) {
    case kCmdBlock:
        // "[CMD_BLOCK] 条件を満たさない場合の分岐先ブロックがありません\nBLOCKID:"
        if (suppress == 0)
            text = "[CMD_BLOCK] \x8F\xF0\x8C\x8F\x82\xF0\x96\x9E\x82\xBD\x82\xB3\x82\xC8\x82\xA2\x8F\xEA\x8D\x87"
                   "\x82\xCC\x95\xAA\x8A\xF2\x90\xE6\x83u\x83\x8D\x83" "b\x83N\x82\xAA\x82\xA0\x82\xE8\x82\xDC"
                   "\x82\xB9\x82\xF1\nBLOCKID:";
        break;
    case kCmdJump:
        if (suppress == 0) text = "[CMD_JUMP] ";
        break;
    case kCmdCall:
        if (suppress == 0) text = "[CMD_CALL] ";
        break;
    case kCmdReturn:
        // "[CMD_RETURN] 戻り先を記録したスタックが空です\nBLOCKID:"
        if (suppress == 0)
            text = "[CMD_RETURN] \x96\xDF\x82\xE8\x90\xE6\x82\xF0\x8B" "L\x98^\x82\xB5\x82\xBD\x83X\x83^\x83" "b"
                   "\x83N\x82\xAA\x8B\xF3\x82\xC5\x82\xB7\nBLOCKID:";
        break;
    case kCmdChangeScenario:
        // "[CMD_CHANGESCENARIO] 指定されたエントリーが見つかりません\nENTRY:"
        text = "[CMD_CHANGESCENARIO] \x8Ew\x92\xE8\x82\xB3\x82\xEA\x82\xBD\x83G\x83\x93\x83g\x83\x8A\x81[\x82"
               "\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1\nENTRY:";
        text.append(name);
        break;
    case -11:
        text = "[ActionBranchJump] ";
        break;
    case -10:
        text = "[ActionBranchCall] ";
        break;
    default:
        break;
    }
    // "分岐先ブロックがありません\nBLOCKID:", shared by the jumps and calls.
    static constexpr char kMissingTarget[] =
        "\x95\xAA\x8A\xF2\x90\xE6\x83u\x83\x8D\x83" "b\x83N\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\nBLOCKID:";
    const bool missingTarget = kind == kCmdJump || kind == kCmdCall || kind == -10 || kind == -11;
    if (missingTarget && !text.isEmpty()) text.append(kMissingTarget);
    if (!text.isEmpty() && kind != kCmdChangeScenario) text.appendLong(number);
    text.append("\n");
    execWarn(text);
}

// Picks the number to show from the record where it holds one. For JUMP and CALL that is ints[0]
// and the number passed in is ignored, which is why their callers pass 0. A CALL of a later
// variant has its target in the string, so execCall goes to the other overload directly.
void PelorinSystem::liteRuntimeError(const CMD_DATA& record, int suppress, int number) {
    switch (record.commandId()) {
    case kCmdBlock:
        liteRuntimeError(kCmdBlock, suppress, number, nullptr);
        return;
    case kCmdChangeScenario:
        liteRuntimeError(kCmdChangeScenario, suppress, 0, record.strings[0].getText());
        return;
    case kCmdJump:
    case kCmdCall:
        liteRuntimeError(record.commandId(), suppress, record.ints[0], nullptr);
        return;
    case kCmdReturn:
        liteRuntimeError(kCmdReturn, suppress, record.variant() == 0 ? record.ints[0] : number, nullptr);
        return;
    default:
        return;
    }
}

// Carries out a branch that the command just run has asked for. The caller must have called
// initActionBranch before that command, or a request left from an earlier one would be taken for
// its own. A jump only moves the index; a call also pushes the place to come back to.
void PelorinSystem::applyActionBranch(Run& run, bool rerun, bool message) {
    if (!exec_.isRequestActionBranch()) return;
    const int target = exec_.actionBranchBlock;
    const int at = blockId2Index(target);
    if (exec_.isJumpActionBranch()) {
        if (at >= 0)
            run.index = at;
        else
            liteRuntimeError(-11, 0, target, nullptr);
    } else if (at < 0) {
        // A call to a missing block keeps the position and pushes nothing,
        // so that the record does not run again and again.
        liteRuntimeError(-10, 0, target, nullptr);
    } else {
        // The index is already past the record at this point. With the record at 40 it is 41: a
        // rerun pushes 40, so RETURN lands on the same message again, and without rerun it lands
        // on 41.
        if (rerun) run.index -= 1;
        // The message runs again after the return and enters the history
        // then: the entry it left pending now would be logged twice.
        if (message) {
            if (PelorinPrintManager* printer = PelorinPrintManager::of(*this)) printer->clearDelayHistoryData();
        }
        run.stack.append(BL_DATA_{run.blockId, run.index, 0});
        run.index = at;
    }
    // The request is used up, whether its target was found or not, so the next check does not
    // branch again.
    exec_.initActionBranch();
}

// The id register and the title are set before blockEntry is called, so that whatever it reads
// from them belongs to the new block and not to the one just left.
void PelorinSystem::enterBlock(Run& run, LocalHolder& holder, const FCString& title) {
    holder.setReg(kRegBlockId, run.blockId);
    treg(kTregBlockTitle, title.getText());
    blockEntry(holder, false);
    outputCheckBlockReg(run.blockId);
}

// The oldest form has its id and sub-block mark in the integers, with no condition or flags. A
// sub-block leaves the current id alone; an id of -1 counts on from it, so after block 7 it
// becomes 8.
void PelorinSystem::execBlockV0(Run& run, CMD_DATA& record, LocalHolder& holder) {
    if (record.ints[1] != 0) return;  // a sub-block
    run.blockId = record.ints[0] == -1 ? run.blockId + 1 : record.ints[0];
    enterBlock(run, holder, record.strings[0]);
}

// The fields are id, flags, target if the condition fails, condition, message frame, message time
// and title. If the condition holds, the run goes on with the next record under the new id; if
// not, it moves to the target block.
void PelorinSystem::execBlock(Run& run, CMD_DATA& record, LocalHolder& holder) {
    if (record.variant() == 0) {
        execBlockV0(run, record, holder);
        return;
    }
    FCString f[7];
    if (record.variant() == 1) {
        splitParam(record.strings[0], f, 5, ",", true);
        // Variant 1 has only five fields, with the title at the fifth place. The title is moved
        // out before that place is filled with the defaults: -1 leaves the message frame as it is,
        // 0 is the message time.
        f[6] = f[4];
        f[4] = "-1";
        f[5] = "0";
    } else {
        splitParam(record.strings[0], f, 7, ",", true);
    }
    const int id = f[0].toInt();
    const int flags = f[1].toInt();
    setBlockMessage(f[6], id == -1 ? run.blockId + 1 : id);
    const bool sub = (flags & kExecSubBlock) != 0;
    // The flags are applied before the condition is tested, so their effects on windows and view
    // clip also come from a block that is then passed over.
    applyBlockFlags(flags, f[4].toInt(), f[5].toInt(), holder);
    // An empty condition and "*" both mean that the block is entered unconditionally; the
    // expression engine is not asked in these cases.
    if (f[3].isEmpty() || f[3] == "*" || liteCheckConditionEngine(f[3], holder)) {
        if (sub) return;
        // When a restored block's own record runs again, run.blockId is already right. Without
        // this test a block written with id -1 and restored as 12 would count itself up to 13.
        if (!run.keepBlockId) run.blockId = id == -1 ? run.blockId + 1 : id;
        holder.setReg(kRegLoadSkipBan, (flags & kExecNoLoadSkip) != 0 ? 1 : 0);
        enterBlock(run, holder, f[6]);
        saveViewClip();
        return;
    }
    int target = f[2].toInt();
    // A target of -1 means the block after this one, so this block's own id has to be settled
    // first. Coming from block 4, a main block with id -1 becomes 5 and the target is 6. A
    // sub-block has no id to settle and counts from the block it lies in.
    if (target == -1) {
        if (!sub && !run.keepBlockId) run.blockId = id == -1 ? run.blockId + 1 : id;
        target = run.blockId + 1;
    }
    const int at = blockId2Index(target);
    if (at < 0)
        liteRuntimeError(record, 0, target);
    else
        run.index = at;
    run.keepBlockId = false;
}

// A main block sets or clears the view clip state with its flag, while a sub-block leaves it
// alone. The message window and the panel are only opened here, never closed, and only if they
// aren't shown yet. A negative frame skips the frame change.
void PelorinSystem::applyBlockFlags(int flags, int frame, int messageTime, LocalHolder& holder) {
    if ((flags & kExecSubBlock) == 0) setViewClipState((flags & kExecViewClip) != 0);
    if ((flags & kExecOpenMessage) != 0 && getMessageShowCount() <= 0) {
        if (frame >= 0) cmdSetMessageFrame2(frame, 0, -1, &holder, false);
        enterMessage(messageTime, 0, kMessageFadeSlot);
    }
    if ((flags & kExecShowPanel) != 0) {
        SystemServices::LocalCtrl* ctrl = localCtrl();
        if (ctrl != nullptr && !ctrl->isShown()) ctrl->enter(-1, 0, 1);
    }
}

void PelorinSystem::execAutosave(Run& run, CMD_DATA& record) {
    // No save is written during a replay, nor for the block just restored, or loading would at
    // once write a new autosave of the same place. The register is cleared here, so after a load
    // into block 12 the first AUTOSAVE there is skipped and a later one saves again.
    if (isInvalidSave() || isValidLoadIndex() || reg(kRegRestoredBlock) == run.blockId) {
        reg(kRegRestoredBlock, -1);
        return;
    }
    AutoSaveParams params(kAutosaveLayer, nullptr);
    if (record.variant() >= 1) {
        FCString f[3];
        splitParam(record.strings[0], f, 3, ",", true);
        params.value = f[0].toULong();
        // Empty, "*" and "-1" all leave the overlay that the parameters were constructed with.
        if (!f[1].isEmpty() && f[1] != "*" && f[1] != "-1") params.overlay = f[1];
        params.memo = f[2];
    } else {
        params.memo = record.strings[0];
    }
    setBlockMessage(params.memo, run.blockId);
    autoSave(params);
    reg(kRegRestoredBlock, -1);
}

// Nothing is pushed or popped. A jump out of a called block therefore leaves the caller's entry on
// the stack, and a later RETURN still goes back to it.
void PelorinSystem::execJump(Run& run, CMD_DATA& record, LocalHolder& holder) {
    const bool holds = record.variant() >= 1 ? liteCheckCondition(record.strings[0], holder)
                                             : liteCheckCondition(record, holder);
    if (!holds) return;
    const int at = blockId2Index(record.ints[0]);
    if (at < 0)
        liteRuntimeError(record, 0, 0);
    else
        run.index = at;
}

void PelorinSystem::execCall(Run& run, CMD_DATA& record, LocalHolder& holder) {
    // The caller's position is pushed only once the target is found: a
    // failed call leaves nothing for a later RETURN to land on.
    if (record.variant() == 0) {
        if (!liteCheckCondition(record, holder)) return;
        const int at = blockId2Index(record.ints[0]);
        if (at < 0) {
            liteRuntimeError(record, 0, 0);
            return;
        }
        // The index already points past the CALL, so it can be pushed as it is: a CALL at record
        // 40 pushes 41 and the return goes on there.
        run.stack.append(BL_DATA_{run.blockId, run.index, 0});
        run.index = at;
        return;
    }
    FCString f[3];
    splitParam(record.strings[0], f, 3, ",", false);
    if (!liteCheckCondition(f[1], holder)) return;
    const int target = f[0].toInt();
    const int at = blockId2Index(target);
    if (at < 0) {
        liteRuntimeError(kCmdCall, 0, target, nullptr);
        return;
    }
    run.stack.append(BL_DATA_{run.blockId, run.index, 0});
    run.index = at;
    // The register assignment comes last, so a call whose condition fails or whose target is
    // missing changes no registers.
    if (f[2] != "*") liteSetReg(f[2].getText(), holder);
}

// The flags stay 0 if the condition fails or the stack is empty, so the steps below treat that as
// a plain return. With an empty stack the run warns and goes on behind the RETURN.
void PelorinSystem::execReturn(Run& run, CMD_DATA& record, LocalHolder& holder) {
    std::uint32_t flags = 0;
    if (cmdReturn(record, holder)) {
        BL_DATA_ entry;
        if (run.stack.pop(entry, true)) {
            run.index = entry.index;
            run.blockId = entry.blockId;
            flags = entry.flags;
        } else {
            liteRuntimeError(record, 0, run.blockId);
        }
    }
    // This entry was pushed by a restore and the block run ahead of the restored one is now
    // finished. If a replay index is still pending, the cover must stay until liteExec reaches
    // that record; only without one does the load mode end here.
    if ((flags & BL_DATA_::kEndsLoadReplay) != 0 && !isValidLoadIndex()) {
        exec_.loadIndex = -1;
        exitLoadMode(kExecReplayAbortTime);
    }
    run.keepBlockId = (flags & BL_DATA_::kKeepBlockId) != 0;
}

void PelorinSystem::execTerminate(Run& run) {
    run.result = 0;
    // An index equal to the record count ends the record loop in liteExec, which then leaves in
    // the normal way. A pending replay index is dropped along with it.
    run.index = getRecordCount();
    reg(kRegLoadSkipBan, 0);
    exec_.loadIndex = -1;
}

// Expects run.index to point past the record already, so branches simply overwrite it. Commands
// that can ask for an action branch stand between initActionBranch and applyActionBranch. After a
// called branch, the message and the extended command run again, whereas the question and the
// action go on with the record after them.
void PelorinSystem::execRecord(Run& run, CMD_DATA& record, LocalHolder& holder) {
    const int code = record.commandId();
    SelectItemManager* const managers = run.managers;
    switch (code) {
    case kCmdBlock:
        execBlock(run, record, holder);
        return;
    case kCmdVantrel:
        initActionBranch();
        cmdVantrel(record, holder, localPosCorrector_, managers, run.pc);
        applyActionBranch(run, true);
        return;
    case kCmdAutosave:
        execAutosave(run, record);
        return;
    case kCmdWait:
        // A replay doesn't wait, since it only has to reach its record. The second integer is
        // optional and counts as false if the record has just one.
        if (!isValidLoadIndex()) wait(record.ints[0], true, record.intCount() < 2 ? false : record.ints[1] != 0);
        return;
    case kCmdChangeScenario:
        cmdChangeScenario(record, holder, localPosCorrector_, managers, run.pc);
        return;
    case kCmdJump:
        execJump(run, record, holder);
        return;
    case kCmdQuestion:
        initActionBranch();
        cmdQuestion(record, holder, localPosCorrector_, managers);
        applyActionBranch(run, false);
        return;
    case kCmdCall:
        execCall(run, record, holder);
        return;
    case kCmdReturn:
        execReturn(run, record, holder);
        return;
    case kCmdTerminate:
    case kCmdExitScenario:
        execTerminate(run);
        return;
    case kCmdMessage:
        initActionBranch();
        cmdMessage(record, isValidLoadIndex(), holder, localPosCorrector_, managers);
        applyActionBranch(run, true, true);
        // The line just read goes into the history now, not with the next
        // message: the backlog and a save made before then hold it.
        if (PelorinPrintManager* printer = PelorinPrintManager::of(*this)) printer->flushDelayHistoryData();
        return;
    case kCmdAction:
        initActionBranch();
        cmdAction(record, holder, localPosCorrector_, managers, run.pc);
        applyActionBranch(run, false);
        return;
    default:
        // Codes from kCommandSlots on are ignored. For the others the table must exist, which
        // liteExec and execKbq see to before their first record.
        if (code < kCommandSlots) (this->*exec_.methodTable[code])(record, holder, localPosCorrector_, managers);
        return;
    }
}

// Loads the scenario and runs it until its records are used up. Each pass of the outer loop runs
// records until the end or until an exception; the handlers for title, exit, load, backlog and
// demo put the run at a new position and the next pass goes on from there. Returns 0 if the
// scenario can't be loaded, otherwise the run's result.
int PelorinSystem::liteExec(const char* path, int startBlock, pf::DWORD flags, int loadIndex) {
    if (!liteLoad(path, flags)) return 0;
    if (!isValidMethodTable()) createMethodTable();
    createActionTable();
    Run run;
    Run* const outer = exec_.current;
    exec_.current = &run;
    // exec_.current points at a local of this function. The guard puts the outer run back on
    // return as well as on an exception, so a nested call never leaves a pointer to a run that is
    // gone.
    struct CurrentRunGuard {
        PelorinExecState& state;
        PelorinExecState::Run* outer;
        ~CurrentRunGuard() { state.current = outer; }
    } currentRunGuard{exec_, outer};
    exec_.recordNumber = 0;
    exec_.loadIndex = -1;
    exec_.loadCovered = false;
    if (startBlock > 0) {
        const int at = blockId2Index(startBlock);
        if (at < 0) {
            FCString text(kExecNoStartBlock);
            text.appendLong(startBlock);
            text.append("\n");
            execWarn(text);
        } else {
            run.blockId = startBlock;
            run.index = at;
        }
    }
    reg(kRegBlockId, run.blockId);
    treg(kTregBlockTitle, "");
    // A start by record index instead of by block: the records before it run under a cover. The
    // current mask is forgotten first, so that exitLoadMode does not play the leaving animation of
    // an earlier load.
    if (startBlock == 0 && loadIndex > 0) {
        exec_.loadIndex = loadIndex;
        exec_.loadCovered = true;
        loadMasks().forgetCurrent();
        billboard(kExecCoverLayer, 0, 0, 0, 0, viewWidth(), viewHeight(), 0, 1, 16, -2, 0, 0, nullptr);
    }
    localPosCorrector_.clear();
    // Only the run's first pass offers the continue start: a load it made
    // may well come back into the same scenario.
    bool firstPass = true;
    for (bool done = false; !done;) {
        LocalHolder holder(*this, true);
        try {
            if (firstPass) {
                firstPass = false;
                offerContinueStart(holder);
            }
            while (run.index < getRecordCount()) {
                // Tested before the record runs: with a load index of 57 the records up to 56 are
                // replayed covered, and 57 is the first one the user sees.
                if (exec_.loadIndex >= 0 && exec_.loadIndex == run.index) {
                    exec_.loadIndex = -1;
                    exitLoadMode(kExecReplayEndTime);
                }
                CMD_DATA& record = getRecords()[run.index];
                record.position = run.index;
                // Within a call the register keeps the record that made the call, because it holds
                // a single index and cannot describe a place inside the called block. A load then
                // replays as far as that record and runs it again.
                if (run.stack.isEmpty()) reg(kRegRecordIndex, run.index);
                // Advanced before the record runs, so that a branch can overwrite it and a call
                // can push it as the return position.
                run.index += 1;
                liteDebugOut(record, run.index, holder);
                // A scenario change frees the records, this one with them;
                // so may the extended command, which loads scenarios too.
                const bool changesScenario =
                    record.commandId() == kCmdChangeScenario || record.commandId() == kCmdVantrel;
                execRecord(run, record, holder);
                if (!changesScenario) rdhCmdSnap(record);
                gcSE();
                repaintWhileSkipping();
                runConsoleQueue(&holder);
            }
            done = true;
            rdhExitScene(true);
            entry(nullptr, 1);
        } catch (const LogLoadException&) {
            restoreLogLoad(run);
        } catch (const TitleException&) {
            exceptionEntry(1);
            execAfterException(run);
        } catch (const ExitException&) {
            exceptionEntry(2);
            execAfterException(run);
        } catch (const LoadException&) {
            restoreLoad(run);
        } catch (const AbortDemoException&) {
            exceptionEntry(5);
            execAfterException(run);
        } catch (...) {
            exceptionEntry(0);
            // Other exceptions leave the run altogether. The replay index is dropped first, so
            // that it does not outlast the run it belonged to.
            exec_.loadIndex = -1;
            throw;
        }
    }
    return run.result;
}

// The next pass of liteExec starts from a reset run. A load index left over from a replay that was
// broken off would put the records of the new run into replay mode.
void PelorinSystem::execAfterException(Run& run) {
    exec_.loadIndex = -1;
    exec_.recordNumber = 0;
    run.reset();
}

// Brings back the view from the registers, which must already hold the saved values. A load passes
// true and gets the whole scene; a backlog restore passes false and gets only the cover, the
// cursor and the entry names, since the block's own record runs again after it.
void PelorinSystem::restoreBlockState(bool scene) {
    if (scene) scenarioPtr()->setRestoring(true);
    // A load mask the exception entry chose covers the view instead.
    if (loadMasks().current() < 0)
        billboard(kExecCoverLayer, 0, 0, 0, 0, viewWidth(), viewHeight(), 0, 1, 16, -2, 0, 0, nullptr);
    // Set for a chosen mask as well as for the plain cover, because exitLoadMode removes neither
    // without it.
    exec_.loadCovered = true;
    if (scene) {
        // Held until the replay ends (exitLoadMode).
        if (FCLayerViewport* viewport = execMainViewport(*this)) viewport->lockUpdate();
        constexpr int kRegAttentionX = 79;
        constexpr int kRegAttentionY = 80;
        setViewAttention(reg(kRegAttentionX), reg(kRegAttentionY));
        loadCamera();
        // The characters' filter that the block's entry kept, before the
        // characters come back under it.
        const FCString filter(treg(kTregColorFilter).getText());
        if (!filter.isEmpty()) {
            if (PelorinCharacterManager* characters = PelorinCharacterManager::of(this))
                characters->loadColorFilter(filter.getText());
        }
        restoreScene(-1, -2, -1);
        loadClipper();
        restoreScene(-2, -1, -2);
        loadDrawCharacter();
        localPosCorrector_.fromString(treg(kTregPosCorrections));
        loadPrintSocket(kTregBlockSocket);
        messageFrame(reg(kRegMessageFrame), reg(kRegBlockSocket), true, true);
        PelorinPrintManager* manager = PelorinPrintManager::of(*this);
        if (manager != nullptr && !treg(kTregHitMark).isEmpty()) manager->loadMark(treg(kTregHitMark));
    }
    const FCString cursor(treg(kTregCursor).getText());
    setLocalCursorName(cursor.getText());
    // Null is passed if there is no local cursor or no saved name, so an empty name never gets
    // through as a cursor.
    setMouseCursor(isLocalCursor() && !cursor.isEmpty() ? cursor.getText() : nullptr);
    if (scene) loadLayer();
    loadEntryName(treg(kTregEntryNames));
    if (scene) {
        restoreBlockWindows();
        loadViewClip(false);
    }
}

// The message window is opened only if none is shown, so its show count isn't raised twice. The
// clip state is set either way, because a block saved without a clip must also clear one left from
// before.
void PelorinSystem::restoreBlockWindows() {
    const int state = reg(kRegBlockState);
    if ((state & kBlockStateMessage) != 0 && getMessageShowCount() <= 0) enterMessage(-1, 0, kMessageFadeSlot);
    if ((state & kBlockStatePanel) != 0) {
        if (SystemServices::LocalCtrl* ctrl = localCtrl()) ctrl->enter(-1, 0, 1);
    }
    setViewClipState((state & kBlockStateViewClip) != 0);
}

// Loads the scenario named in the restored registers and checks that the block is in it. On false
// the load mode has already been ended and the run repositioned, so the caller must return at
// once. A missing file ends the run with result -1; a missing block starts the scenario from a
// reset run.
bool PelorinSystem::reloadForRestore(Run& run, int block) {
    const FCString path(treg(kTregScenarioPath).getText());
    if (!liteLoad(path.getText(), 0)) {
        FCString text(kExecNoFile);
        text.append(path.getText());
        text.append("\n");
        execWarn(text);
        run.result = -1;
        run.index = getRecordCount();
        exec_.loadIndex = -1;
        exitLoadMode(kExecReplayAbortTime);
        return false;
    }
    if (blockId2Index(block) < 0) {
        FCString text(kExecNoStartBlock);
        text.appendLong(block);
        text.append("\n");
        execWarn(text);
        run.reset();
        exec_.recordNumber = 0;
        exec_.loadIndex = -1;
        exitLoadMode(kExecReplayAbortTime);
        return false;
    }
    // The panel's buttons follow the restored modes.
    if (SystemServices::LocalCtrl* ctrl = localCtrl()) ctrl->notify(kExecPanelRestored, -1);
    return true;
}

// Resumes at the record after the saved block's BLOCK record, because restoreBlockState has
// already brought back what entering it set up. With that record at 20 and a saved index of 35,
// records 21 to 34 are replayed under the cover and 35 is shown. With a saved index of 21 there is
// nothing to replay and the load mode ends at once.
void PelorinSystem::restoreLoad(Run& run) {
    exceptionEntry(3);
    run.reset();
    exec_.recordNumber = 0;
    clearLoad();
    const int block = reg(kRegBlockId);
    reg(kRegRestoredBlock, block);
    if (block >= 1) restoreBlockState(true);
    if (!reloadForRestore(run, block)) return;
    const int resume = blockId2Index(block) + 1;
    // Read now, because liteExec overwrites this register with its own position as soon as a
    // record runs with an empty stack.
    const int saved = reg(kRegRecordIndex);
    const int loadBlock = blockId2Index(kExecLoadBlock);
    // A load block in the scenario runs first. Its RETURN pops this entry and lands on the resume
    // position under the restored id, and the flag lets execReturn end the load mode if no replay
    // is pending.
    if (loadBlock >= 0) {
        run.stack.append(BL_DATA_{block, resume, BL_DATA_::kEndsLoadReplay});
        run.index = loadBlock;
        run.blockId = kExecLoadBlock;
        if (isEnableLoadIndex() && saved != resume) exec_.loadIndex = saved;
        return;
    }
    run.index = resume;
    run.blockId = block;
    if (isEnableLoadIndex() && saved != resume) {
        exec_.loadIndex = saved;
        return;
    }
    exec_.loadIndex = -1;
    exitLoadMode(kExecReplayAbortTime);
}

// Unlike restoreLoad, this clears the registers except for the five values kept and resumes at the
// BLOCK record itself, which sets up the block anew. The values are copied before initReg and
// initTreg, which would otherwise wipe them, and put back before anything reads them.
void PelorinSystem::restoreLogLoad(Run& run) {
    // What the backlog entry's registers keep across their reset.
    const FCString cursor(treg(kTregCursor).getText());
    const FCString names(treg(kTregEntryNames).getText());
    const FCString path(treg(kTregScenarioPath).getText());
    const int block = reg(kRegBlockId);
    const int saved = reg(kRegRecordIndex);
    initReg();
    initTreg();
    treg(kTregCursor, cursor.getText());
    treg(kTregEntryNames, names.getText());
    treg(kTregScenarioPath, path.getText());
    reg(kRegBlockId, block);
    reg(kRegRecordIndex, saved);
    exceptionEntry(3);
    run.reset();
    exec_.recordNumber = 0;
    clearLoad();
    reg(kRegRestoredBlock, block);
    if (block >= 1) restoreBlockState(false);
    if (!reloadForRestore(run, block)) return;
    const int at = blockId2Index(block);
    const int entryBlock = blockId2Index(block + kExecLogLoadBlockBase);
    if (entryBlock >= 0) {
        // The pushed index is that of the BLOCK record, so it runs after the entry block returns.
        // kKeepBlockId tells it to keep the id restored by the return instead of counting on from
        // it.
        run.stack.append(BL_DATA_{block, at, BL_DATA_::kEndsLoadReplay | BL_DATA_::kKeepBlockId});
        run.index = entryBlock;
        run.blockId = block + kExecLogLoadBlockBase;
        if (at != saved) exec_.loadIndex = saved;
        return;
    }
    // The block's own record runs again and keeps its id.
    run.index = at;
    run.blockId = block;
    run.keepBlockId = true;
    // If the saved record is the BLOCK record itself there is nothing to replay, and the load mode
    // ends right away.
    if (at != saved) {
        exec_.loadIndex = saved;
        return;
    }
    exec_.loadIndex = -1;
    exitLoadMode(kExecReplayAbortTime);
}

// The counterpart of execRecord for a program's records. Blocks, autosaves, jumps, calls, returns
// and messages are passed over, and positions are corrected with the program's own corrector
// instead of the scenario's. Returns false only for TERMINATE and EXITSCENARIO, which end the
// program.
bool PelorinSystem::execProgramRecord(Run& run, CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector) {
    const int code = record.commandId();
    SelectItemManager* const managers = run.managers;
    switch (code) {
    case kCmdBlock:
    case kCmdAutosave:
    case kCmdJump:
    case kCmdCall:
    case kCmdReturn:
    case kCmdMessage:
        return true;
    case kCmdVantrel:
        initActionBranch();
        cmdVantrel(record, holder, corrector, managers, run.pc);
        applyActionBranch(run, true);
        return true;
    case kCmdAction:
        initActionBranch();
        cmdAction(record, holder, corrector, managers, run.pc);
        applyActionBranch(run, false);
        return true;
    case kCmdWait:
        if (!isValidLoadIndex()) wait(record.ints[0], true, record.intCount() < 2 ? false : record.ints[1] != 0);
        return true;
    case kCmdChangeScenario:
        cmdChangeScenario(record, holder, corrector, managers, run.pc);
        return true;
    case kCmdQuestion:
        cmdQuestion(record, holder, corrector, managers);
        return true;
    case kCmdTerminate:
    case kCmdExitScenario:
        run.result = 0;
        return false;
    default:
        if (code < kCommandSlots) (this->*exec_.methodTable[code])(record, holder, corrector, managers);
        return true;
    }
}

// Runs a program with records and a Run of its own and leaves exec_.current alone, so the position
// of a scenario that is running stays as it was. Returns 0 if the program can't be loaded.
int PelorinSystem::execKbq(const char* name) {
    KbqProgram program(*this);
    if (!program.load(name, 0)) return 0;
    if (!isValidMethodTable()) createMethodTable();
    createActionTable();
    Run run;
    program.corrector().clear();
    try {
        LocalHolder holder(*this, false);
        while (run.index < program.getCount()) {
            CMD_DATA& record = program.getRecords()[run.index];
            record.position = run.index;
            // Counts from 1, so the record at index 0 is number 1.
            exec_.recordNumber = run.index + 1;
            run.index += 1;
            const bool goOn = execProgramRecord(run, record, holder, program.corrector());
            repaintWhileSkipping();
            runConsoleQueue(&holder);
            if (!goOn) break;
        }
    } catch (...) {
        // No exception is dealt with here: a load or a return to the title has to reach the
        // liteExec further out, which knows how to reposition its run.
        exec_.loadIndex = -1;
        exceptionEntry(0);
        throw;
    }
    entry(nullptr, 1);
    return run.result;
}
