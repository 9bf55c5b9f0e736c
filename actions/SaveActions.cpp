/*
 * Carries out script actions for saving and loading outside the save screen, and for going to the
 * title or quitting. A lookup turns an action id into a function, which takes the system object
 * and its parameters and answers a code: nothing more to do, a save was loaded, go to the title,
 * or quit. The system's save data control keeps the slots' records and builds their file names, so
 * copying or deleting a slot changes the files first and the record after. Where an action asks a
 * question, it does so before it writes, deletes or loads.
 */
#include "actions/SaveActions.h"

#include <cstddef>
#include <iterator>
#include <string>

#include "actions/ScreenActions.h"
#include "adv/save/PelorinSaveDataControl.h"
#include "adv/sound/UxSystemSEGuard.h"
#include "adv/state/LocalHolder.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCString.h"
#include "screens/PelorinSelectView.h"
#include "screens/PelorinSelectViewProp.h"
#include "screens/UxLocalCtrl.h"
#include "system/PelorinActionParams.h"
#include "system/PelorinSystem.h"

namespace {

using Row = SystemServices::ActionRow;
using Slots = PelorinSaveDataControl;
constexpr int kSaveDone = PelorinSystem::kActionNothing;
constexpr int kSaveDefaultPosition = PelorinSystem::kParamNotGiven;

// System sound slots: the notice, the quick save's notice, the title and
// quit questions, the title confirmed.
constexpr int kSoundNotice = 0;
constexpr int kSoundQuickSave = 2;
constexpr int kSoundTitleQuestion = 8;
constexpr int kSoundQuitQuestion = 9;
constexpr int kSoundTitleConfirmed = 13;
// Script-defined system dialogs: quit, title, and the slot copy's delete
// and overwrite questions (the save screen's overwrite question is
// PelorinSystem::kDialogOverwrite, 3).
constexpr int kDialogQuit = 0;
constexpr int kDialogTitle = 1;
constexpr int kDialogCopyDelete = 7;
constexpr int kDialogCopyOverwrite = 8;
// A user dialog's yes with flags 1.
constexpr int kUserDialogYes = PelorinSystem::kDialogYes;
constexpr pf::ULONG kUserDialogYesNo = 1;
// 111's snapshot: the save layout, the temporary view's id, its layer and
// flags (with the mosaic bit when the block asks for it).
constexpr char kSaveLayout[] = "res\\c\\save.layout.zpw";
constexpr int kSnapshotView = 100;
constexpr int kSnapshotLayer = 186;
constexpr unsigned long kSnapshotFlags = 1289;
// Or-ed into kSnapshotFlags: 1289 is 0x509, so the mosaic form is 0x8509, the same pair of values
// the save screen uses.
constexpr unsigned long kSnapshotMosaic = 0x8000;
// 121's flag that deletes the resume save, and its slot.
constexpr int kRemoveResume = 0x8;
constexpr int kResumeSlot = 0;
// Local flag 7 allows loading by line.
constexpr int kLocalLineLoad = 7;
// 225's kinds: user, auto, quick.
constexpr pf::DWORD kAnySave = UxAdvSystem::kExistUser | UxAdvSystem::kExistAuto | UxAdvSystem::kExistQuick;
// 115: string register 2 the file, registers 2 and 5 the block and place.
constexpr int kLogLoadFile = 2;
constexpr int kLogLoadBlock = 2;
constexpr int kLogLoadPlace = 5;
// 285's slot code and operations.
constexpr int kCodeKindShift = 12;
constexpr int kCodeKindBits = 0xF;
constexpr int kCodeSlotBits = 0xFFF;
// 285 compares p0 with these three; any other value ends it with nothing changed.
constexpr int kOpDelete = 0;
constexpr int kOpCopy = 1;
constexpr int kOpMove = 2;

// Indexed by quick slot, so the length of this table decides which slots have a default notice: 0
// to 2.
const char* const kQuickNotices[] = {
    "res\\g\\sy\\01\\01_201.gyu",
    "res\\g\\sy\\01\\01_202.gyu",
    "res\\g\\sy\\01\\01_203.gyu",
};

// Notice entry n of the on-screen controls over the default image and
// place; shown when an image remains.
void showNoticeEntry(PelorinSystem& s, int entry, const char* image, int soundSlot) {
    FCString text(image != nullptr ? image : "");
    int x = SaveActions::kQuickNoticeX;
    int y = SaveActions::kQuickNoticeY;
    // The cast gives null when the object is absent or of another type, and then the defaults
    // stand. The entry can replace text, x and y, so the test for an empty text has to follow it.
    if (auto* ctrl = dynamic_cast<UxLocalCtrl*>(s.localCtrlObject())) ctrl->getCtrlInfoDialogParam(entry, text, x, y);
    if (!text.isEmpty()) ScreenActions::showNotice(s, soundSlot, text.getText(), x, y);
}

// The quick slot 111 writes when p0 is -1: the first free, else the oldest,
// else 0.
int chooseQuickSlot(PelorinSystem& s) {
    // The lowest free slot wins. The answer is 0 or more even with no quick slots or no oldest
    // one, so the caller needs no test for a failed choice.
    Slots& slots = s.saveDataControl();
    for (int slot = 0; slot < slots.numberOfQsave(); ++slot)
        if (!slots.isUsed(Slots::kQuick, slot)) return slot;
    const int oldest = slots.getOldest(Slots::kQuick);
    return oldest >= 0 ? oldest : 0;
}

// The quick slot's thumbnail through a temporary view of the save layout,
// when that layout asks for thumbnails.
void writeQuickSnapshot(PelorinSystem& s, int slot) {
    // An early return here leaves the slot without a new thumbnail but does not stop the save,
    // which the caller makes in any case.
    if (!FCFileUty::isFile(kSaveLayout)) return;
    PelorinSelectView view(s);
    if (!view.loadLayout(kSnapshotView, kSaveLayout)) return;
    // The flag can be read only once the layout is loaded, so the view is made even when no
    // picture turns out to be wanted.
    if ((view.getDefinition().flags & PelorinSelectViewProp::kFlagTnCreate) == 0) return;
    const unsigned long flags =
        kSnapshotFlags | (s.checkCondition(UxAdvSystem::kConditionMosaicThumbnail) ? kSnapshotMosaic : 0);
    LocalHolder holder(s, false);
    view.saveSnapshot(Slots::kQuick, slot, 0, kSnapshotLayer, flags, 0, holder);
}

// A question in the sound of a system slot: true for its first button (an
// undefined dialog never confirms).
bool confirmed(PelorinSystem& s, int soundSlot, int dialog) {
    // The guard spans the dialog and is finished before the answer goes back, so that action120
    // can open a guard of its own for the next sound.
    UxSystemSEGuard sound(s, s.getSystemSE(soundSlot), true);
    const bool yes = s.system_dialog(dialog, 1, 0, 0) == 1;
    sound.finish();
    return yes;
}

// A save slot's file and thumbnail names; false when the code names no
// slot.
struct SlotFiles {
    int kind = -1;
    int slot = -1;
    FCString file;
    FCString thumbnail;
};
bool slotFiles(PelorinSystem& s, int code, SlotFiles& out) {
    // The code is split first because both names are built from kind and slot. Some fields may be
    // set when the answer is false, so use out only after true.
    if (!SaveActions::action285_getMode(code, out.kind, out.slot)) return false;
    if (!s.saveDataControl().createSaveFilename(out.file, out.kind, out.slot)) return false;
    s.createThumbnailFilename(out.thumbnail, out.kind, out.slot, true);
    return true;
}

// Serves a delete and the second half of a move. The record is addressed by kind and slot, the
// files by name, which is why SlotFiles carries both.
void removeSlot(PelorinSystem& s, const SlotFiles& source, bool hasThumbnail) {
    FCFileUty::remove(source.file.getText(), false);
    if (hasThumbnail) FCFileUty::remove(source.thumbnail.getText(), false);
    s.saveDataControl().remove(source.kind, source.slot);
}

// 248's operations: load a file, empty the table.
constexpr int kMemoLoad = 0;
constexpr int kMemoClear = 1;

// A memo file the script names, under the game's folder or else the
// user-data folder; absolute names and ".." parts are refused.
bool memoFile(PelorinSystem& s, const char* name, FCString& out) {
    // A null or refused name ends here, before a path made from it is looked up. When both folders
    // hold the file, the game's own wins, as it is tried first.
    if (name == nullptr || !PelorinSystem::isRelativeScriptFile(name)) return false;
    if (FCFileUty::isFile(name)) {
        out = name;
        return true;
    }
    return s.userDataFile(name, out) && FCFileUty::isFile(out.getText());
}

FCString trimmed(const std::string& text) {
    // Only blanks and tabs are cut, so a carriage return must be gone before the call. Inner
    // blanks stay, and text of nothing but blanks and tabs gives an empty string.
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return FCString();
    const std::size_t last = text.find_last_not_of(" \t");
    return FCString(text.substr(first, last - first + 1).c_str());
}

// The modes are cancelled before the question, so they stay cancelled after a no, while the resume
// save is then neither written nor removed. After a yes, flag 0x8 chooses between removing slot 0
// and writing it.
int quitGame(PelorinSystem& s, PelorinActionParams* p) {
    ScreenActions::cancelModes(s);
    if (!confirmed(s, kSoundQuitQuestion, kDialogQuit)) return kSaveDone;
    if ((p->flags & kRemoveResume) != 0)
        s.removeSystemSave(kResumeSlot);
    else
        s.systemSave(kResumeSlot, SaveActions::kResumeMemo);
    return PelorinSystem::kActionQuit;
}

// The lambdas capture nothing, which lets them stand as plain function pointers beside the static
// methods. A new action needs its line here, or row() answers null for its id.
const struct SaveRow {
    int id;
    Row row;
} kSaveRows[] = {
    {111, &SaveActions::action111},
    {112, &SaveActions::action112},
    {114, &SaveActions::action114},
    {115, &SaveActions::action115},
    {120, &SaveActions::action120},
    {121, &SaveActions::action121},
    {190, [](PelorinSystem& s, PelorinActionParams*) {
         s.setLocalFlag(kLocalLineLoad, true, true);
         return kSaveDone;
     }},
    {191, [](PelorinSystem& s, PelorinActionParams*) {
         s.setLocalFlag(kLocalLineLoad, false, true);
         return kSaveDone;
     }},
    {225, [](PelorinSystem& s, PelorinActionParams* p) {
         if (p->out != nullptr) *p->out = s.isExistSaveData(kAnySave) ? 1 : 0;
         return kSaveDone;
     }},
    {262, [](PelorinSystem& s, PelorinActionParams* p) {
         if ((p->p0 & 1) != 0)
             s.clearDefaultSaveMemo(1);
         else
             s.treg(PelorinSystem::kTregDefaultMemo, p->s0 != nullptr ? p->s0 : "");
         return kSaveDone;
     }},
    {285, &SaveActions::action285},
    {248, &SaveActions::action248},
};

}  // namespace

SystemServices::ActionRow SaveActions::row(int id) {
    for (const SaveRow& entry : kSaveRows)
        if (entry.id == id) return entry.row;
    return nullptr;
}

bool SaveActions::action285_getMode(int code, int& kind, int& slot) {
    // 0x2005 gives kind 2 and slot 5. Bits above 15 are masked off, so 0x12005 names the same
    // slot. The slot is written even when the kind is refused.
    kind = (code >> kCodeKindShift) & kCodeKindBits;
    slot = code & kCodeSlotBits;
    if (kind == Slots::kUser || kind == Slots::kAuto || kind == Slots::kQuick) return true;
    kind = -1;
    return false;
}

const char* SaveActions::quickNoticeImage(int slot) {
    // The script may name a slot past the last image; null then means that there is no default
    // picture.
    return slot >= 0 && slot < static_cast<int>(std::size(kQuickNotices)) ? kQuickNotices[slot] : nullptr;
}

int SaveActions::action111(PelorinSystem& s, PelorinActionParams* p) {
    if (s.isInvalidSave()) return kSaveDone;
    // Just -1 asks for a choice, and that choice is not negative; the next test therefore stops
    // the other negative numbers a script may give.
    const int slot = p->p0 == -1 ? chooseQuickSlot(s) : p->p0;
    if (slot < 0) return kSaveDone;
    // The thumbnail is written before the notice is shown, so a save's own notice cannot appear in
    // its picture.
    if (p->p2 == 1) writeQuickSnapshot(s, slot);
    s.quickSave(slot);
    if (p->p1 >= 0) showNoticeEntry(s, p->p1, quickNoticeImage(slot), kSoundQuickSave);
    return kSaveDone;
}

// The value of loaded keeps three outcomes apart: above 0 reports a load, 0 ends quietly, and -1
// goes on to the notice, as does finding no slot. It starts at 0, so a no to the question also
// ends quietly.
int SaveActions::action112(PelorinSystem& s, PelorinActionParams* p) {
    if (s.isInvalidLoad()) return kSaveDone;
    const int slot = p->p0 == -1 ? s.saveDataControl().getLatest(Slots::kQuick) : p->p0;
    if (slot >= 0) {
        int loaded = 0;
        // Zero and negative p1 both load without a question and differ in the second argument of
        // quickLoad; 1 or more is the dialog to ask.
        if (p->p1 <= 0) {
            loaded = s.quickLoad(slot, p->p1 == 0);
        } else {
            UxSystemSEGuard sound(s, s.getSystemSE(kSoundNotice), true);
            const int answer = s.dialog(p->p1, kSaveDefaultPosition, kSaveDefaultPosition, kUserDialogYesNo);
            sound.finish();
            if (answer == kUserDialogYes) loaded = s.quickLoad(slot, false);
        }
        if (loaded != -1) return loaded > 0 ? PelorinSystem::kActionLoaded : kSaveDone;
    }
    if (p->p2 > 0) showNoticeEntry(s, p->p2, nullptr, kSoundNotice);
    return kSaveDone;
}

int SaveActions::action114(PelorinSystem& s, PelorinActionParams* p) {
    if (s.isInvalidLoad()) return kSaveDone;
    FCString file;
    if (!s.saveDataControl().createSaveFilename(file, Slots::kSystem, p->p0)) return kSaveDone;
    // Tested before the dialog, so no question is asked about a save that is not there.
    if (!FCFileUty::isFile(file.getText())) return kSaveDone;
    // Here 0 is a dialog number, unlike in 112, where it means no question; a negative p1 loads at
    // once.
    if (p->p1 >= 0 && s.dialog(p->p1, kSaveDefaultPosition, kSaveDefaultPosition, kUserDialogYesNo) != kUserDialogYes)
        return kSaveDone;
    s.loadSlot(Slots::kSystem, p->p0);
    return PelorinSystem::kActionLoaded;
}

int SaveActions::action115(PelorinSystem& s, PelorinActionParams* p) {
    FCString file;
    int block = 0;
    int place = 0;
    if (p->p0 != 0) {
        file = p->s0 != nullptr ? p->s0 : "";
        block = p->p1;
        place = p->p2;
    } else {
        // Field 0 is passed over: "x,12,3,scene" gives block 12, place 3 and, with the ending
        // added below, the file "scene.kbq".
        FCString text(p->s0 != nullptr ? p->s0 : "");
        FCString fields[5];
        text.split(fields, 5, ",", true, true, " \t");
        block = fields[1].toInt();
        place = fields[2].toInt();
        file = fields[3];
    }
    file.append(".kbq");
    // Nothing is loaded here. The answer code tells the caller that the registers are ready, so
    // all three must be set before the return.
    s.treg(kLogLoadFile, file.getText());
    s.reg(kLogLoadBlock, block);
    s.reg(kLogLoadPlace, place);
    return PelorinSystem::kActionLogLoaded;
}

int SaveActions::action120(PelorinSystem& s, PelorinActionParams*) {
    ScreenActions::cancelModes(s);
    if (!confirmed(s, kSoundTitleQuestion, kDialogTitle)) return kSaveDone;
    // No dialog follows, so the guard is finished at once; it is there just for the sound of the
    // confirmed title.
    UxSystemSEGuard sound(s, s.getSystemSE(kSoundTitleConfirmed), true);
    sound.finish();
    return PelorinSystem::kActionTitle;
}

int SaveActions::action121(PelorinSystem& s, PelorinActionParams* p) { return quitGame(s, p); }

int SaveActions::action285(PelorinSystem& s, PelorinActionParams* p) {
    SlotFiles source;
    if (!slotFiles(s, p->p2, source) || !FCFileUty::isFile(source.file.getText())) return kSaveDone;
    // Looked up once before the files change; the copy and the removal of the source both go by
    // it.
    const bool hasThumbnail = FCFileUty::isFile(source.thumbnail.getText());
    if (p->p0 == kOpDelete) {
        if (s.system_dialog(kDialogCopyDelete, 1, 0, 0) != 1) return kSaveDone;
        removeSlot(s, source, hasThumbnail);
        return kSaveDone;
    }
    if (p->p0 != kOpCopy && p->p0 != kOpMove) return kSaveDone;
    SlotFiles destination;
    if (!slotFiles(s, p->p3, destination)) return kSaveDone;
    // The question comes only when the destination is taken. With p2 0x0003 and p3 0x2001, user
    // slot 3 goes to quick slot 1.
    if (FCFileUty::exists(destination.file.getText()) && s.system_dialog(kDialogCopyOverwrite, 1, 0, 0) != 1)
        return kSaveDone;
    const bool copied =
        FCFileUty::copyFiles(destination.file.getText(), source.file.getText(), FCFileUty::kCopyAlwaysReplace);
    if (copied) {
        // The copy's picture is the source's or none, never the one the
        // destination had.
        if (hasThumbnail)
            FCFileUty::copyFiles(destination.thumbnail.getText(), source.thumbnail.getText(),
                                 FCFileUty::kCopyAlwaysReplace);
        else if (FCFileUty::isFile(destination.thumbnail.getText()))
            FCFileUty::remove(destination.thumbnail.getText(), false);
        // The record has to follow the files, or the control would still describe what the
        // destination held before. The destination comes first here too.
        s.saveDataControl().copy(destination.kind, destination.slot, source.kind, source.slot);
    }
    // A move is a copy and then a removal of the source; testing copied keeps the source when the
    // copy failed.
    if (p->p0 == kOpMove && copied) removeSlot(s, source, hasThumbnail);
    return kSaveDone;
}

void SaveActions::addMemoLines(PelorinSystem& s, const FCString& text, bool lineBreaks) {
    const std::string all(text.getText());
    std::size_t start = 0;
    // Without a final line break the last line sets start to size + 1, which ends the loop. With
    // one, an empty last line is read and then skipped for its empty key.
    while (start <= all.size()) {
        std::size_t end = all.find('\n', start);
        if (end == std::string::npos) end = all.size();
        std::string line = all.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Trimmed before the tab is looked for, so a tab followed by "foo" gives the key "foo" and
        // an empty memo. The first tab left separates; later ones stay in the memo.
        const std::string kept(trimmed(line).getText());
        const std::size_t tab = kept.find('\t');
        const FCString key = trimmed(kept.substr(0, tab));
        if (key.isEmpty()) continue;
        FCString memo = tab == std::string::npos ? FCString() : trimmed(kept.substr(tab + 1));
        // Done after the text is cut into lines, so a break made here stays inside its memo and
        // cannot start a new row.
        if (lineBreaks) memo.replace("\\n", "\n");
        s.addBlockMessage(key, memo);
    }
}

int SaveActions::action248(PelorinSystem& s, PelorinActionParams* p) {
    if (p->p0 == kMemoClear) {
        s.clearBlockMessages();
        return kSaveDone;
    }
    FCString path;
    // The file is found before the table is cleared, so a refused or missing name leaves the old
    // rows in place.
    if (p->p0 != kMemoLoad || !memoFile(s, p->s0, path)) return kSaveDone;
    FCString text;
    text.loadText(path.getText());
    // The whole text is unscrambled before it is cut, since line breaks and tabs can be found only
    // in the plain form. With p1 0 the file is taken as plain already.
    if (p->p1 != 0) text.unscramble(p->p1);
    s.clearBlockMessages();
    addMemoLines(s, text, (p->p2 & 1) != 0);
    return kSaveDone;
}
