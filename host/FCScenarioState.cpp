// The persistent state of FCScenario: the system data file behind the system
// registers, and the scenario object's part of a save slot.
#include <atomic>

#include "foundation/FCFile.h"
#include "foundation/FCLock.h"
#include "foundation/FCPathName.h"
#include "foundation/FileReplacement.h"
#include "foundation/StreamWords.h"
#include "host/FCScenario.h"
#include "host/FCUlvex.h"
#include "platform/text/CodePage.h"
#include "platform/files/FileOps.h"
#include "viewport/FCVWin.h"

namespace {

constexpr char kSystemDataSuffix[] = ".system.dat";

// The last backslash of a multibyte text (a trail byte is never taken for
// one); null when there is none.
const char* stateLastBackslash(const char* text) {
    const char* last = nullptr;
    for (const char* p = text; *p != '\0'; p = pf::CharNextExA(pf::CP_ACP, p)) {
        if (*p == '\\') last = p;
    }
    return last;
}

// The folder of a path, made full, without its backslash; empty when none.
FCString stateFolderOf(const FCPathName& path) {
    FCString folder;
    if (!path.getFolder(folder, false)) return FCString("");
    return folder;
}

}  // namespace

// ---- System data ----

void FCScenario::getSystemDataPath(FCString& path) {
    // The folder, the signature name and the suffix are joined with nothing between them, so a
    // separator after the folder has to be in the texts already.
    FCString text(userFolder_.getText());
    text.append(signature_.name().getText());
    text.append(kSystemDataSuffix);
    path = FCString(FCPathName(text).getPath());
}

void FCScenario::readSystemData() {
    FCString path;
    getSystemDataPath(path);
    // Having no system data file yet is a normal case: the registers simply keep their current
    // values, as they do when the file cannot be opened.
    if (pf::GetFileAttributesA(path.getText()) == pf::INVALID_FILE_ATTRIBUTES) return;
    FCFile file;
    if (file.open(path.getText(), pf::OPEN_EXISTING, pf::GENERIC_READ, pf::FILE_SHARE_READ,
                  pf::FILE_ATTRIBUTE_NORMAL, true) != 0)
        return;
    sysReg_.read(file);
}

// Writes the whole register set into the replacement's file and commits it as the last step. The
// flush comes before the commit so that buffered data has been written out by the time the
// replacement takes effect.
void FCScenario::flushSysreg() {
    FCString path;
    getSystemDataPath(path);
    FileReplacement replacement(path.getText());
    sysReg_.write(replacement.file());
    replacement.file().flush();
    replacement.commit();
}

// The index must name an existing register, because the pointer is written through at once. Each
// flush rewrites the whole file, so a caller that sets several registers can pass false and flush
// once at the end. The returned pointer is to the live register, not a copy.
std::int32_t* FCScenario::setSysreg(int index, std::int32_t value, bool flush) {
    std::int32_t* item = sysReg_.item(index);
    // One 32-bit store: the register monitor sets these from the top
    // window's thread while the scenario thread reads them.
    std::atomic_ref<std::int32_t>(*item).store(value);
    if (flush) flushSysreg();
    return item;
}

// ---- Save slots ----

void FCScenario::saveState(FCFile* file, bool moduleNameOnly, bool flushSystemData) {
    // The order of the writes is the slot's format: registers, string registers, module, scene,
    // midi. loadState and loadSavedGame read in the same order, so a change here has to be made in
    // both.
    if (file == nullptr || !file->isOpen()) return;
    reg_.write(*file);
    strReg_.write(*file);
    if (moduleNameOnly) {
        moduleFileName(currentModule_.getText()).save(*file);
    } else {
        currentModule_.save(*file);
    }
    currentScene_.save(*file);
    midi_.write(*file);
    // The system registers go to their own file and are no part of the slot.
    if (flushSystemData) flushSysreg();
}

// Decides which module a stored text leads to. A prefix replaces the stored folder: the part from
// the last backslash on is appended, so prefix "C:\Game" and stored "D:\Old\main.dll" give
// "C:\Game\main.dll".
FCString FCScenario::restoredModuleName(const FCString& stored, const char* prefix) {
    const char* text = stored.getText();
    const char* backslash = stateLastBackslash(text);
    if (prefix != nullptr) {
        FCString name(prefix);
        name.append(backslash != nullptr ? backslash : text);
        return name;
    }
    if (backslash == nullptr) return FCString(text);
    // A stored path stands only for a module of the game's own folders, so
    // that a save file cannot have a library loaded from anywhere else.
    const FCPathName path(text);
    if (path.exists()) {
        const FCString folder = stateFolderOf(path);
        const FCString programFolder(FCPathName(FCPathName::kProgramFolder, false).getPath());
        // stateFolderOf returns an empty text when there is no folder, so the test for empty keeps
        // two missing folders from counting as a match.
        if (!folder.isEmpty() && folder == programFolder.getText()) return FCString(text);
        if (owner_ != nullptr && !owner_->getScenarioModule().getName().isEmpty()) {
            const FCString moduleFolder = stateFolderOf(FCPathName(owner_->getScenarioModule().getName()));
            if (!folder.isEmpty() && folder == moduleFolder.getText()) return FCString(text);
        }
    }
    // Any other path loses its folder: "D:\Old\main.dll" becomes "main.dll".
    return FCString(backslash + 1);
}

void FCScenario::loadState(FCFile* file, StateCallback callback, bool reset, bool resumeMidi,
                           const char* modulePrefix) {
    if (file == nullptr) return;
    if (file->isOpen()) {
        FCLock hold(objectLock_);
        reg_.read(*file);
        strReg_.read(*file);
        FCString module;
        FCString scene;
        // Both texts must load before either is stored, so the next module and the next scene
        // change as a pair or not at all.
        if (module.load(*file) && scene.load(*file)) {
            nextModule_ = restoredModuleName(module, modulePrefix);
            nextScene_ = scene;
        }
        stopAnimationAreas();
        if (reset) {
            destroyWindowsOfKind(FCVWin::kPopupViewport);
            destroyWindowsOfKind(FCVWin::kViewport);
            // Each object leaves the list before it is deleted, so the list never holds a pointer
            // to a deleted one.
            ScenarioObject* object = nullptr;
            while (objects_.removeFirst(object)) delete object;
            wave_.stopAll();
            midi_.stop(0, 2000);
            cd_.stop();
        }
        // The callback runs with objectLock_ still held, after the next module and scene are set
        // and after the reset.
        if (callback != nullptr) callback();
    }
    // The midi part is last in the slot. Reading it after the reset also keeps midi_.stop from
    // cutting off music that is resumed here.
    midi_.read(*file, resumeMidi);
}

// Keeps what follows the last backslash, slash or colon, so "C:main.dll" gives "main.dll". Null
// gives an empty name, as does a text that ends in a separator.
FCString FCScenario::moduleFileName(const char* name) {
    const char* part = name != nullptr ? name : "";
    for (const char* p = part; *p != '\0'; p = pf::CharNextExA(pf::CP_ACP, p)) {
        if (*p == '\\' || *p == '/' || *p == ':') part = p + 1;
    }
    return FCString(part);
}

// Reads the whole slot into locals first and changes the live state only when every part was good.
// On failure the file goes back to where it stood and the registers, module and scene are
// untouched.
bool FCScenario::loadSavedGame(FCFile& file, const SavedGameTail& tail) {
    if (!file.isOpen()) return false;
    const pf::DWORD start = file.getPosition();
    FCReg registers;
    FCStrReg texts;
    FCString module;
    FCString scene;
    pf::DWORD midiWords[2] = {0, 0};
    FCString midiFile;
    registers.read(file);
    // A slot with fewer registers than the program has is accepted; one with more is refused.
    bool whole = registers.isCreated() && registers.getCount() <= reg_.getCount();
    if (whole) {
        texts.read(file);
        whole = texts.isCreated() && texts.getCount() <= strReg_.getCount();
    }
    // The && chain keeps the reads in file order and stops at the first failure. readWords is
    // compared with a byte count, 8 for the two words. The midi values are read to check the slot
    // and to reach the tail; they are not applied.
    whole = whole && module.load(file) && scene.load(file) && readWords(file, midiWords, 2) == sizeof midiWords &&
            midiFile.load(file);
    // The tail reads on from the end of this part and sees the slot's registers before they go
    // live. An empty tail counts as success.
    whole = whole && (!tail || tail(file, registers));
    if (!whole) {
        file.seek(pf::FILE_BEGIN, static_cast<pf::LONG>(start));
        return false;
    }
    {
        FCLock hold(objectLock_);
        // Registers beyond the slot's count are cleared: with 100 saved and 120 present, 100 to
        // 119 become 0. String registers become empty in the same way.
        for (int i = 0; i < reg_.getCount(); ++i) *reg_.item(i) = i < registers.getCount() ? *registers.item(i) : 0;
        for (int i = 0; i < strReg_.getCount(); ++i)
            strReg_.item(i) = i < texts.getCount() ? texts.item(i) : FCString("");
        // Only the file name is kept here, whatever folder the slot names, unlike in
        // restoredModuleName.
        nextModule_ = moduleFileName(module.getText());
        nextScene_ = scene;
    }
    midi_.stop(0, 2000);
    return true;
}
