// The extended command interpreter: the command's string names a numbered
// sub-command, a result register, a parameter count and a parameter list,
// so that the script reaches engine features that have no command of
// their own. The interpreter splits the list into its array of fields and
// carries out the sub-command; numbers that name none do nothing. The
// sub-commands that draw into layers are in their own files.
#include <algorithm>
#include <cstring>
#include <string>

#include "adv/state/LocalHolder.h"
#include "adv/state/PelorinResManager.h"
#include "adv/AdvServices.h"
#include "adv/sound/SoundChannels.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCLock.h"
#include "foundation/FCString.h"
#include "host/FCScenario.h"
#include "host/FCUlvex.h"
#include "host/scobjLayerViewport.h"
#include "message/PelorinPrintManager.h"
#include "platform/controls/MessageBox.h"
#include "surface/FCVSurface.h"
#include "surface/UxLayerSurface.h"
#include "surface/UxLayerVSurface8.h"
#include "system/CMD_DATA.h"
#include "system/PelorinSystem.h"
#include "system/SelectItemManager.h"
#include "system/SystemServices.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The sub-commands whose last field takes the rest of the list: 30, and
// 49 to 67.
bool vantrelRestInLast(int sub) { return sub == 30 || (sub >= 49 && sub <= 67); }

// The option sub-command 8 opens the configuration screen with.
constexpr int kVantrelConfigOption = 1;

// The message box kinds of sub-command 10, and the register's answers.
constexpr int kVantrelPlainBox = 0;
constexpr int kVantrelYesNoBox = 1;
constexpr int kVantrelAnswerYes = 1;
constexpr int kVantrelAnswerOther = 2;

// What sub-command 43 stores when the dialog is not defined.
constexpr int kVantrelNoDialog = -2;

// Sub-command 37's save slot, the system slot of the continued start.
constexpr pf::DWORD kVantrelContinueSlot = 273;

// Sub-command 35's sound: the effect folder, the wave device's last value.
constexpr int kVantrelEffectFolder = 8;
constexpr int kVantrelEffectBuffer = 20;

// The flag byte's bits of sub-commands 34 and 58.
constexpr pf::DWORD kVantrelSurfaceSwitch = 0x1;
constexpr pf::DWORD kVantrelSurfaceMark = 0x80;

// The string register sub-command 53 splits, and its fields.
constexpr int kVantrelSplitTreg = 9;
// The first six fields are numbers for registers; the seventh is text and goes to a string
// register.
constexpr int kVantrelSplitFields = 7;

// The hit-wait mark's command, which sub-command 60 runs.
constexpr int kVantrelHitwaitMarkCommand = 221;

// The inner code of sub-command 31 that runs the interpreter again.
constexpr int kVantrelInnerRun = 0;

// Null while there is no main view, or while that view has no viewport; callers test the result
// before they touch a layer.
FCLayerViewport* vantrelViewport(PelorinSystem& system) {
    return system.view() != nullptr ? system.view()->getViewport() : nullptr;
}

// The layer's 8-bit picture when the layer is in use; null otherwise.
FCVSurface* vantrelSurface8(PelorinSystem& system, int slot) {
    FCLayerViewport* viewport = vantrelViewport(system);
    // The slot's sign and use are tested before getLayer, since the next line follows the layer
    // pointer without a test of its own. The result can still be null when the layer has no 8-bit
    // picture.
    if (viewport == nullptr || slot < 0 || !viewport->isLayerInUse(slot)) return nullptr;
    return viewport->getLayer(slot)->getSurface().surface8();
}

// Changes this bit alone and writes the others back as read: flags 0x81 with bit 0x80 switched off
// become 0x01.
void vantrelSetBit(FCVSurface& surface, pf::DWORD bit, bool on) {
    surface.setFlags(on ? surface.getFlags() | bit : surface.getFlags() & ~bit);
}

// Whether any id of the "." list is seen by the kind (0 CG, 1 sound, 2
// scene; another kind sees none).
bool vantrelAnySeen(const PelorinResManager& marks, int kind, const char* list) {
    // Walks the list without changing it: "3.5.12" is tried as 3, then 5, then 12, and the first
    // seen id ends the walk. A text without a "." makes a single pass.
    for (const char* at = list;;) {
        const char* end = std::strchr(at, '.');
        // Copies just this id, so that toInt gets a terminated text that stops before the next
        // ".".
        const std::string id(at, end != nullptr ? static_cast<std::size_t>(end - at) : std::strlen(at));
        const int n = FCString(id.c_str()).toInt();
        if (kind == 0 && marks.isExperienceCg(n)) return true;
        if (kind == 1 && marks.isExperienceSound(n)) return true;
        if (kind == 2 && marks.isExperienceScene(n)) return true;
        // Tested only after the marks, so that the last id of the list is looked up too.
        if (end == nullptr) return false;
        at = end + 1;
    }
}

// The number of comma-separated fields of the text, empty ones counted.
int vantrelFieldCount(const FCString& text) {
    // Starts at 1 because there is one field more than there are commas: "a,,b" gives 3, and an
    // empty text gives 1.
    int count = 1;
    for (const char* p = text.getText(); *p != '\0'; ++p)
        if (*p == ',') ++count;
    return count;
}

}  // namespace

// Every nonzero editorMode counts, so a game in the layouter mode (2) is in an editor mode as
// well. Without an owner both questions answer no.
bool PelorinSystem::isEditorMode() {
    FCUlvex* owner = scenarioPtr()->getOwner();
    return owner != nullptr && owner->getHostBlock().editorMode != 0;
}

bool PelorinSystem::isLayouterMode() {
    FCUlvex* owner = scenarioPtr()->getOwner();
    return owner != nullptr && owner->getHostBlock().editorMode == 2;
}

void PelorinSystem::cmdVantrel(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                               SelectItemManager* const managers, PC_Vantrel& pc) {
    FCString fields[kVantrelFields];
    // The last field keeps its commas, so the whole parameter list arrives as one text for
    // cmdVantrelMain to split by the rules of its sub-command.
    splitParam(record.strings[0], fields, kVantrelFields, ",", true);
    cmdVantrelMain(fields, holder, corrector, managers, pc);
}

// Reached from cmdVantrel and, for nested strings, from vantrelNested. It expects fields 0 to 3 to
// be the sub-command, the result register, the parameter count and the uncut parameter list.
void PelorinSystem::cmdVantrelMain(const FCString* fields, LocalHolder& holder, LocalPosCorrector& corrector,
                                   SelectItemManager* const managers, PC_Vantrel& pc) {
    const int sub = fields[0].toInt();
    const int target = fields[1].toInt();
    // Kept between 1 and the size of p, so the split can't write past the array. For sub-commands
    // that take the rest in the last field, the count also decides where the rest begins: with
    // sub-command 30 and the list "5,a,b", a count of 2 makes p[1] "a,b".
    const int count = std::clamp(fields[2].toInt(), 1, kVantrelParams);
    const FCString& params = fields[3];
    // Always full size, whatever the count, so a case may read p[6] when the script gave fewer
    // fields; the split is only told of the first count entries.
    FCString p[kVantrelParams];
    splitParam(params, p, count, ",", vantrelRestInLast(sub));
    const int registers = scenarioPtr()->getReg().getCount();
    // A register number out of range doesn't stop a sub-command from running; it only keeps the
    // answer from being stored.
    const bool targetValid = target >= 0 && target < registers;

    switch (sub) {
    case 0:
        liteLoadUserDefinedEntry(1);
        break;
    case 1:
        liteLoadUserDefinedEntry(0);
        break;
    case 2: {
        const int answer = load(p[0].toInt(), p[1].toInt(), 0) == kActionLoaded ? 1 : 0;
        if (!targetValid) break;
        // Stored through the system object and through the holder, because readers such as
        // cmdValue2Value take a register from one or the other.
        reg(target, answer);
        holder.setReg(target, answer);
        break;
    }
    case 3:
        restart();
        break;
    case 8:
        config(kVantrelConfigOption, nullptr, &holder);
        break;
    case 10:
        vantrelMessageBox(target, p, holder);
        break;
    case 23:
        setSystemFlag(0, params.toInt() != 0);
        break;
    case 24:
        execLoad();
        break;
    case 25:
        // Passes the uncut list rather than p[0], since an address may hold commas of its own.
        // openURL refuses anything that is not a web address, and its answer is not reported to
        // the script.
        openURL(params.getText());
        break;
    case 26:
        poweredByPelorin(cmdLid2lid(p[3].toInt()), p[0].getText(), p[1].toInt(), p[2].toInt());
        break;
    case 27:
        skipCancel();
        break;
    case 28:
        autoCancel();
        break;
    case 29: {
        FCLayerViewport* viewport = vantrelViewport(*this);
        const int slot = cmdLid2lid(p[0].toInt());
        if (viewport != nullptr && slot >= 0) viewport->disableSelectItem(slot, p[1].toInt());
        break;
    }
    case 30: {
        // The name exactly as given, an empty one too.
        scenario_.putEntryName(p[0].toInt(), p[1]);
        break;
    }
    case 31:
        // The uncut list goes on, because each inner code splits it in its own way.
        vantrelNested(params, holder, corrector, managers, pc);
        break;
    case 32:
        createWorkSurface(p[0].toInt(), p[1].toInt(), p[2].toInt(), p[3].toInt(), p[4].toInt(), p[5].toInt(),
                          p[6].toInt(), false);
        break;
    case 33:
        resourceManager().experienceCg(p[0].toInt());
        break;
    case 34:
        vantrelBlendSwitch(p[0].toInt(), p[1].toInt(), p[2].toInt() != 0);
        break;
    case 35:
        vantrelSoundEffect(p[0].toInt(), p[1].toInt());
        break;
    case 36:
        defLoadPageOverride(params.getText());
        break;
    case 37: {
        // The register number is the parameter list itself here; the command's target field is not
        // used.
        const int r = params.toInt();
        if (r >= 0 && r < registers) reg(r, isExistSaveData(kVantrelContinueSlot) ? 1 : 0);
        break;
    }
    case 38:
        setLocalFlag(p[0].toInt(), calcExpression(p[1], holder) != 0, true);
        break;
    case 39:
        vantrelReadMarks(p);
        break;
    case 40: {
        const int slot = cmdLid2lid(p[3].toInt());
        const int item = p[4].toInt();
        FCLayerViewport* viewport = vantrelViewport(*this);
        // Items count from 1 here, so 0 and below are ignored like a missing layer or view.
        if (slot < 0 || item < 1 || viewport == nullptr) break;
        const bool seen = vantrelAnySeen(resourceManager(), p[0].toInt(), p[1].getText());
        // The item stays enabled if at least one id is seen. With the list "0,3.5,0,12,2", item 2
        // on layer 12 is disabled only when neither CG 3 nor CG 5 has been seen.
        if (!seen) viewport->disableSelectItem(slot, item);
        break;
    }
    case 41: {
        const int manager = p[0].toInt();
        // managers is a bare pointer to an array of kRunManagers entries, so the index must be
        // checked here before it is used.
        if (managers == nullptr || manager < 0 || manager >= SelectItemManager::kRunManagers) break;
        // The item range is cut to 0 to 255: a script's -5 to 400 is passed on as 0 to 255.
        managers[manager].removeItems(cmdLid2lid(p[1].toInt()), std::max(p[2].toInt(), 0),
                                      std::min(p[3].toInt(), 255));
        break;
    }
    case 42:
        // The preview viewers (only in an editor mode, but for the delta
        // animation viewer of kind 2).
        switch (p[0].toInt()) {
        case 0:
            liteDrawCharacters(p[1]);
            break;
        case 2:
            liteDrawDlt(p[1]);
            break;
        case 1:
        case 5:
            liteDrawEvents(p[1], p[0].toInt() == 5);
            break;
        case 3:
            liteDrawMovie(p[1]);
            break;
        case 4:
            liteDrawVideo(p[1]);
            break;
        default:
            break;
        }
        break;
    case 43: {
        // Script dialog p0 at (p2, p3); the register takes its answer, or -2
        // when the dialog is not defined.
        const int r = p[1].toInt();
        // Looked up here instead of going through dialog(), which answers -1 for an undefined id.
        // A cancel gives -1 too, so the separate -2 lets the script tell the two apart.
        const PelorinDialogParam* dialog = findDialog(p[0].toInt());
        const int answer = dialog != nullptr ? userDialog(*dialog, p[2].toInt(), p[3].toInt(), 0, -1, 1)
                                             : kVantrelNoDialog;
        if (r >= 0 && r < registers) holder.setReg(r, answer);
        break;
    }
    case 44:
        setSystemFlag(1, params.toInt() != 0);
        break;
    case 46:
        vantrelRunAssign(p, holder);
        break;
    case 47: {
        // With p0 zero, p1 is the title text itself; otherwise p1 is the number of the string
        // register that holds it, and a number out of range leaves the title as it was.
        if (p[0].toInt() == 0) {
            treg(kTregBlockTitle, p[1].getText());
            break;
        }
        const int source = p[1].toInt();
        if (source >= 0 && source < scenarioPtr()->getStrReg().getCount()) {
            // A copy holds the text while the string registers are written, which matters when the
            // source is the title register itself.
            const FCString text(treg(source));
            treg(kTregBlockTitle, text.getText());
        }
        break;
    }
    case 48:
        loc_sreg(5, p[0].toInt());
        break;
    case 49: {
        FCLayerViewport* viewport = vantrelViewport(*this);
        // The condition is checked first, so the expressions in p0 and p1 are not evaluated when
        // it fails. It stands in the last field, where a count of 5 lets it keep its commas.
        if (viewport == nullptr || !liteCheckCondition(p[4], holder)) break;
        const int slot = cmdLid2lid(calcExpression(p[0], holder));
        const int item = calcExpression(p[1], holder);
        if (slot >= 0) viewport->setSelectItemValue(slot, item, p[2].toInt(), p[3].toInt() != 0 ? 1 : 0);
        break;
    }
    case 53:
        vantrelSplitRegisters(p);
        break;
    case 57:
        defCtrl(3, p[0].toInt(), p[3].getText(), nullptr, p[1].toInt(), p[2].toInt(), 0);
        break;
    case 58:
        vantrelMarkFlag(cmdLid2lid(p[0].toInt()), p[1].toInt() != 0, p[2].toULong());
        break;
    case 59:
        vantrelPositionEditor(p);
        break;
    case 60: {
        // The hit-wait mark's own command, with these fields as its list.
        CMD_DATA mark;
        // Joins p0 to p5 again with commas, empty ones included, so that each field keeps its
        // position in the list the handler splits.
        FCString list(p[0]);
        for (int i = 1; i < 6; ++i) {
            list.append(",");
            list.append(p[i].getText());
        }
        mark.strings[0] = list;
        // The handler is called directly with the temporary record; a command number without a
        // handler does nothing.
        if (CommandHandler handler = methodTable(kVantrelHitwaitMarkCommand)) (this->*handler)(mark, holder, corrector, managers);
        break;
    }
    case 61:
        vantrelSaveBitmap(p[0].toInt(), p[1].toInt(), p[2]);
        break;
    case 62:
        if (PelorinPrintManager* printer = PelorinPrintManager::of(*this))
            printer->clearShadow(p[0].toInt(), p[1].toULong());
        break;
    case 64:
        vantrelScenarioChange(p[0].toInt(), holder, pc);
        break;
    case 65:
        vantrelFade(p);
        break;
    case 67:
        vantrelMidi(p[0].toInt(), p[1]);
        break;
    case 50:
        vantrelDigits(p, holder);
        break;
    case 51:
        vantrelPicture(p, holder);
        break;
    case 52:
        vantrelFill(p, holder);
        break;
    case 54:
        vantrelOpenPrintArea(params);
        break;
    case 55:
        vantrelPrint(p, holder);
        break;
    case 56:
        vantrelClosePrintArea();
        break;
    case 63:
        vantrelCompose(p, holder);
        break;
    case 66:
        vantrelCodes(p, holder);
        break;
    default:
        break;
    }
}

// The list's leading number is the inner code. The branches that split the list here find that
// code again in f[0], so their own parameters begin at f[1].
void PelorinSystem::vantrelNested(const FCString& params, LocalHolder& holder, LocalPosCorrector& corrector,
                                  SelectItemManager* const managers, PC_Vantrel& pc) {
    const int inner = params.toInt();
    switch (inner) {
    case kVantrelInnerRun: {
        // A nested string can itself hold sub-command 31, so the depth is limited; at the limit
        // the string is ignored.
        if (editor_.vantrelDepth >= kVantrelNesting) return;
        FCString f[4];
        splitParam(params, f, 4, ",", true);
        FCString fields[kVantrelFields] = {f[1], f[2], FCString(), f[3]};
        // A nested string carries no parameter count, so it is worked out from the list.
        // "0,33,5,12,7" becomes sub-command 33, register 5, count 2 and the list "12,7";
        // cmdVantrelMain then limits the count as usual.
        fields[2].appendFormat("%d", vantrelFieldCount(f[3]));
        ++editor_.vantrelDepth;
        // The depth goes back on every way out, an exception's too.
        struct DepthGuard {
            int& depth;
            ~DepthGuard() { --depth; }
        } guard{editor_.vantrelDepth};
        cmdVantrelMain(fields, holder, corrector, managers, pc);
        return;
    }
    case -4:
        vantrelScriptView(params, holder);
        return;
    case -5:
        vantrelTemporaryView(params, holder);
        return;
    case -22:
        // The select views and the transforms that these codes drive come
        // with their own screens and commands: until then nothing.
        return;
    case -6: {
        FCString f[4];
        splitParam(params, f, 4, ",", false);
        vantrelSnapshotGyu(f[1].toInt(), f[2].toInt(), f[3]);
        return;
    }
    case -8: {
        FCString f[3];
        splitParam(params, f, 3, ",", false);
        vantrelSaveLayerBitmap(f[1].toInt(), f[2]);
        return;
    }
    default:
        // Codes not handled above go on with the number already read and the list still uncut.
        vantrelNestedDrawing(inner, params, holder);
        return;
    }
}

// p3 is the message and p2 the caption. The plain box leaves the register alone; the yes/no box
// stores 1 for yes and 2 for any other result. Other kinds show nothing.
void PelorinSystem::vantrelMessageBox(int target, const FCString* p, LocalHolder& holder) {
    const int kind = p[0].toInt();
    FCLayerViewport* viewport = vantrelViewport(*this);
    const pf::HWND owner = viewport != nullptr ? viewport->getHwnd() : nullptr;
    if (kind == kVantrelPlainBox) {
        AdvServices::messageBox(owner, p[3].getText(), p[2].getText(), false);
        return;
    }
    if (kind != kVantrelYesNoBox) return;
    const int answer = pf::MessageBoxA(owner, p[3].getText(), p[2].getText(),
                                       pf::MB_YESNO | pf::MB_ICONQUESTION | pf::MB_TASKMODAL);
    // Checked after the box has closed, so the question is asked even when there is no valid
    // register to take the answer.
    if (target >= 0 && target < scenarioPtr()->getReg().getCount())
        holder.setReg(target, answer == pf::IDYES ? kVantrelAnswerYes : kVantrelAnswerOther);
}

void PelorinSystem::vantrelSoundEffect(int kind, int id) {
    int channel = -1;
    {
        FCLock lock(soundLock());
        // Kinds above 2 use the channel of kind 0. Only this lookup runs under the sound lock,
        // which is released before the file name is built and the sound loaded.
        channel = soundChannels().effectChannel(kind > 2 ? 0 : kind);
    }
    if (channel < 0 || id < 0) return;
    FCString file;
    getFolder(kVantrelEffectFolder, file, -1, -1);
    // Appended to the folder's text, with ids below 1000 padded to three digits: 7 gives
    // "007.wav", 1234 gives "1234.wav".
    file.appendFormat(id < 1000 ? "%03d.wav" : "%d.wav", id);
    scenarioPtr()->loadSound(channel, file.getText(), nullptr, 0, 0, kVantrelEffectBuffer);
}

void PelorinSystem::vantrelBlendSwitch(int lid, int mode, bool on) {
    FCVSurface* surface = vantrelSurface8(*this, cmdLid2lid(lid));
    if (surface == nullptr) return;
    // Mode 0 changes a flag bit, while modes 1 and 2 share the surface's single draw mode.
    // Switching either of those off therefore returns to normal drawing, even if the other one had
    // set it.
    if (mode == 0) vantrelSetBit(*surface, kVantrelSurfaceSwitch, on);
    if (mode == 1) surface->setDrawMode(on ? FCVSurface::kDrawNibble : FCVSurface::kDrawNormal);
    if (mode == 2) surface->setDrawMode(on ? FCVSurface::kDrawIndexOpacity : FCVSurface::kDrawNormal);
}

void PelorinSystem::vantrelSplitRegisters(const FCString* p) {
    FCString fields[kVantrelSplitFields];
    // With "10;20;30;40;50;60;a;b" in the string register and p holding 4,5,6,7,8,9,2, registers 4
    // to 9 get 10 to 60 and string register 2 gets "a;b".
    splitParam(treg(kVantrelSplitTreg), fields, kVantrelSplitFields, ";", true);
    const int registers = scenarioPtr()->getReg().getCount();
    for (int k = 0; k < kVantrelSplitFields - 1; ++k) {
        const int r = p[k].toInt();
        // A number out of range, such as -1, skips its field without shifting the ones after it.
        if (r >= 0 && r < registers) reg(r, fields[k].toInt());
    }
    const int text = p[kVantrelSplitFields - 1].toInt();
    // The fields were split off before anything is written, so the target may be the very string
    // register that was split.
    if (text >= 0 && text < scenarioPtr()->getStrReg().getCount()) treg(text, fields[kVantrelSplitFields - 1].getText());
}

void PelorinSystem::vantrelMarkFlag(int slot, bool on, pf::ULONG flags) {
    // Bit 0 of flags says whether the mark is to be changed at all; on only gives the new state.
    if ((flags & 0x1) == 0) return;
    FCLayerViewport* viewport = vantrelViewport(*this);
    // Asks only that the layer exists, not that it is in use as vantrelSurface8 does, so a layer
    // can be marked before it is in use.
    if (viewport == nullptr || slot < 0 || viewport->getLayer(slot) == nullptr) return;
    if (FCVSurface* surface = viewport->getLayer(slot)->getSurface().surface8())
        vantrelSetBit(*surface, kVantrelSurfaceMark, on);
}

void PelorinSystem::vantrelPositionEditor(const FCString* p) {
    // The editor edits the game's own files: only a game started in an
    // editor mode opens it.
    if (!isEditorMode()) return;
    int x = p[0].toInt();
    int y = p[1].toInt();
    int width = p[2].toInt();
    int height = p[3].toInt();
    // A width below 1 stands for the whole view and replaces the position and height too, whatever
    // the script gave for them.
    if (width < 1) {
        x = 0;
        y = 0;
        width = viewWidth();
        height = viewHeight();
    }
    SystemServices::runPositionEditor(*this, x, y, width, height);
}

// The meaning of p2 and p3 depends on the operation: 0 passes both as numbers, p3 ahead of p2, 1
// reads p2 as a yes or no, and 2 reads both that way. Other operations do nothing.
void PelorinSystem::vantrelFade(const FCString* p) {
    const int op = p[0].toInt();
    const int index = p[1].toInt();
    UxAsyncSubsystem& scheduler = asyncSubsystem();
    if (op == 0) scheduler.tmPrepareFade(index, p[3].toULong(), p[2].toInt(), 0, 0);
    if (op == 1) scheduler.tmExecFade(index, p[2].toInt() != 0);
    if (op == 2) scheduler.tmExitFade(index, p[2].toInt() != 0, p[3].toInt() != 0);
}
