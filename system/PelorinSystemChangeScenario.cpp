// CHANGESCENARIO: the running scenario replaced by another KBQ file of the
// game's "kbq\" folder, named directly, by a text register or by the first
// entry of a string database whose condition holds; the run goes on at the
// new file's first record, or ends when there is no name.
#include "adv/state/LocalHolder.h"
#include "foundation/FCString.h"
#include "platform/system/Debug.h"
#include "system/PelorinSystem.h"

namespace {

constexpr char kChangeFolder[] = "kbq\\";
constexpr char kChangeExtension[] = ".kbq";
constexpr char kChangeTrace[] = "CHANGE: ";
// The fields of s0 from variant 2 on: name, condition, flags, assignments.
constexpr int kChangeFields = 4;
// Where the name comes from (flags & 3).
constexpr std::uint32_t kChangeNameMask = 0x3;
constexpr std::uint32_t kChangeNameWritten = 0;
constexpr std::uint32_t kChangeNameTextRegister = 1;
constexpr std::uint32_t kChangeNameDatabase = 2;
// The column of a string database's record that holds "condition,name".
constexpr int kChangeDatabaseColumn = 1;
// The uncover of a load replay that the change ends.
constexpr int kChangeReplayEndTime = 350;

}  // namespace

bool PelorinSystem::changeScenarioLoad(const FCString& name) {
    FCString path(kChangeFolder);
    path.append(name.getText());
    path.append(kChangeExtension);
    // Only a file below the game's folder: a name with a drive, a root or a
    // ".." part is a scenario that is not there.
    if (!isRelativeScriptFile(name.getText())) {
        liteClearScenario();
        liteErrorMessage(kErrorNoFile, path.getText());
        return false;
    }
    return liteLoad(path.getText(), 0);
}

void PelorinSystem::changeScenarioStart(LocalHolder& holder, PC_Vantrel& pc) {
    *pc.index = 0;
    *pc.blockId = 0;
    pc.clearStack();
    holder.setReg(kRegBlockId, 0);
    treg(kTregBlockTitle, "");
    blockEntry(holder, false);
}

void PelorinSystem::changeScenarioEnd(PC_Vantrel& pc, int result) {
    *pc.result = result;
    *pc.index = getRecordCount();
}

void PelorinSystem::changeScenarioName(std::uint32_t flags, const FCString& field, FCString& out, LocalHolder& holder) {
    out = "";
    switch (flags & kChangeNameMask) {
    case kChangeNameWritten:
        out = field.getText();
        return;
    case kChangeNameTextRegister:
        out = treg(field.toInt()).getText();
        return;
    case kChangeNameDatabase:
        anyStrRecord(field.toInt(), [&](const FCString& record) {
            FCString text;
            dbRaw2String(record, kChangeDatabaseColumn, text);
            FCString parts[2];
            splitParam(text, parts, 2, ",", false, " \t");
            if (isLiteDebugMode()) {
                FCString line(parts[1]);
                line.append(":  ");
                line.append(parts[0].getText());
                line.append("\n");
                pf::OutputDebugStringA(line.getText());
            }
            if (!liteCheckCondition(parts[0], holder)) return false;
            out = parts[1].getText();
            return true;
        });
        return;
    default:
        return;
    }
}

void PelorinSystem::cmdChangeScenario(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& /*corrector*/,
                                      SelectItemManager* const /*managers*/, PC_Vantrel& pc) {
    localPosCorrector_.clear();
    if (record.variant() == 0) {
        changeScenarioV0(record, holder, pc);
        return;
    }
    FCString name;
    FCString condition;
    std::uint32_t flags = 0;
    FCString assignments;
    if (record.variant() == 1) {
        name = record.strings[0].getText();
        condition = record.strings[1].getText();
    } else {
        FCString fields[kChangeFields];
        splitParam(record.strings[0], fields, kChangeFields, ",", false);
        name = fields[0].getText();
        condition = fields[1].getText();
        flags = static_cast<std::uint32_t>(fields[2].toULong());
        if (record.variant() >= 3) assignments = fields[3].getText();
    }
    rdhCmdChange(name.getText(), condition.getText());
    if (!liteCheckCondition(condition, holder)) return;

    pc.clearStack();
    asyncSubsystem().tmAllExitDownloadView();
    clearDefaultSaveMemo(0);
    FCString scenario;
    changeScenarioName(flags, name, scenario, holder);
    if (!assignments.isEmpty() && assignments != "*") liteSetReg(assignments.getText(), holder);
    holder.setReg(kRegRestoredBlock, -1);
    abortLoadMode(kChangeReplayEndTime);
    directCommandInfo(record.index, kChangeTrace, scenario.getText());
    holder.setReg(kRegLoadSkipBan, 0);
    exec_.loadIndex = -1;
    blockEntry(holder, true);
    if (scenario.isEmpty()) {
        changeScenarioEnd(pc, 0);
        liteExit();
        return;
    }
    if (changeScenarioLoad(scenario)) {
        changeScenarioStart(holder, pc);
    } else {
        liteRuntimeError(kCmdChangeScenario, 0, 0, scenario.getText());
        changeScenarioEnd(pc, -1);
    }
    if (isValidRDH()) {
        rdhExitScene(true);
        rdhSetScene(scenario.getText());
    }
}

void PelorinSystem::changeScenarioV0(CMD_DATA& record, LocalHolder& holder, PC_Vantrel& pc) {
    blockEntry(holder, true);
    clearDefaultSaveMemo(0);
    // A copy: a load replaces the records.
    const FCString name(record.strings[0].getText());
    if (name.isEmpty()) {
        changeScenarioEnd(pc, 0);
        return;
    }
    directCommandInfo(record.index, kChangeTrace, name.getText());
    if (changeScenarioLoad(name)) {
        changeScenarioStart(holder, pc);
        return;
    }
    liteRuntimeError(kCmdChangeScenario, 0, 0, name.getText());
    changeScenarioEnd(pc, -1);
}
