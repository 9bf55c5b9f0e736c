// AdvSystemSave: the system's save data: the file of a save slot (a header with the
// protection digest, the scenario host's state block, the jump history),
// written whole through a replacement file and read only when the header
// belongs to this game and the blocks are whole; the load request and its
// exceptions; the save and load permissions.
//
// File layout (little-endian): header word 0x8000, a reserved word 0, the
// protection type, the 16 digest bytes, then the state block. Two older
// forms are read: first word 0 (no reserved word) and no header at all.
// When the jump history is on, its block follows the state block (bit 23
// of register 4 says so).
#include <cstring>
#include <deque>

#include "foundation/Diagnostic.h"
#include "adv/UxAdvSystem.h"
#include "adv/stage/AdvSystemStage.h"
#include "adv/save/AdvSystemSave.h"
#include "foundation/FCFile.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCResource.h"
#include "foundation/FileReplacement.h"
#include "foundation/LittleEndian.h"
#include "foundation/UxMD5.h"
#include "host/FCScenario.h"
#include "viewport/FCLayerViewport.h"

namespace {

// Register 4 before a save: bits 8 to 15 the version, 16 to 19 cleared.
constexpr std::uint32_t kSaveVersionKeep = 0xFFF002FF;
constexpr std::uint32_t kSaveVersionBits = 0x200;

// "ロードしようとしたデータは、このゲームのセーブデータではありません。"
constexpr char kForeignSaveText[] =
    "\x83\x8D\x81\x5B\x83\x68\x82\xB5\x82\xE6\x82\xA4\x82\xC6\x82\xB5\x82\xBD\x83\x66\x81\x5B\x83\x5E\x82\xCD"
    "\x81\x41\x82\xB1\x82\xCC\x83\x51\x81\x5B\x83\x80\x82\xCC\x83\x5A\x81\x5B\x83\x75\x83\x66\x81\x5B\x83\x5E"
    "\x82\xC5\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81\x42";
// Its string in the language module.
constexpr pf::UINT kForeignSaveTextId = 2200;
constexpr char kForeignSaveCaption[] = "system warning";

// The header as it stands in the file: header word, reserved word, type,
// digest.
constexpr int kSaveHeaderWords = 7;
constexpr int kOldSaveHeaderWords = 5;
// Reads count little-endian words whole; false when the file ends first.
bool readSaveHeaderWords(FCFile& file, pf::DWORD* words, int count) {
    unsigned char bytes[kSaveHeaderWords * 4];
    const auto size = static_cast<pf::DWORD>(count) * 4;
    if (count > kSaveHeaderWords || file.read(bytes, size) != size) return false;
    for (int i = 0; i < count; ++i) words[i] = loadU32(bytes + 4 * i);
    return true;
}

// The first size of the memory file a save is made in (it grows).
constexpr int kSaveBlockStart = 4096;

}  // namespace

// ---- Writing ----

void AdvSystemSave::prepareSave() {
    auto version = static_cast<std::uint32_t>(context_.system.reg(UxAdvSystem::kRegSaveVersion));
    version = (version & kSaveVersionKeep) | kSaveVersionBits;
    // Bit 23: the jump-history block follows the state block.
    version = context_.system.isJumpHistory() ? (version | UxAdvSystem::kSaveHasJumpHistory)
                                              : (version & ~UxAdvSystem::kSaveHasJumpHistory);
    context_.system.reg(UxAdvSystem::kRegSaveVersion, static_cast<int>(version));
    if (context_.system.characterManager()) context_.system.characterManager()->save(context_.scenario.getStrReg());
}

std::vector<pf::BYTE> AdvSystemSave::saveBytes(bool flushSystemData) {
    FCFile block;
    if (block.openMemory(kSaveBlockStart, nullptr) != 0) return {};
    const pf::DWORD header[kSaveHeaderWords] = {UxAdvSystem::kSaveHeaderWord,
                                                0,
                                                protectType_,
                                                protectDigest_[0],
                                                protectDigest_[1],
                                                protectDigest_[2],
                                                protectDigest_[3]};
    unsigned char headerBytes[kSaveHeaderWords * 4];
    for (int i = 0; i < kSaveHeaderWords; ++i) storeU32(headerBytes + 4 * i, header[i]);
    block.write(headerBytes, sizeof headerBytes);
    context_.scenario.saveState(&block, true, flushSystemData);
    if (context_.system.isJumpHistory()) context_.system.saveJumpHistory(block);
    std::vector<pf::BYTE> bytes(block.getSize());
    block.seek(pf::FILE_BEGIN, 0);
    if (!bytes.empty()) bytes.resize(block.read(bytes.data(), static_cast<pf::DWORD>(bytes.size())));
    return bytes;
}

bool AdvSystemSave::saveEngine(FCFile& file, bool flushSystemData) {
    prepareSave();
    const std::vector<pf::BYTE> bytes = saveBytes(flushSystemData);
    // No memory for the save: nothing is written.
    if (bytes.empty()) return false;
    const pf::DWORD written = file.write(bytes.data(), static_cast<pf::DWORD>(bytes.size()));
    file.setEndOfFile();
    return written == bytes.size();
}

bool AdvSystemSave::saveEngine(int kind, int slot, const char* memo) {
    FCString name;
    if (!saveData_.createSaveFilename(name, kind, slot)) return false;
    prepareSave();
    const std::vector<pf::BYTE> bytes = saveBytes(true);
    if (bytes.empty()) return false;
    {
        FileReplacement replacement(name.getText(), true);
        if (replacement.file().write(bytes.data(), static_cast<pf::DWORD>(bytes.size())) != bytes.size())
            return false;
        replacement.file().flush();
        replacement.commit();
    }
    if (kind == PelorinSaveDataControl::kSystem) return true;
    FCFile saved;
    if (saved.openRead(name.getText()) != 0) return true;
    const pf::FILETIME written = saved.getTime(0, false);
    saved.close();
    saveData_.saveNotify(kind, slot, written, memo);
    return true;
}

// ---- Reading ----

bool AdvSystemSave::checkSaveData(pf::DWORD type, const pf::DWORD (&digest)[4]) const {
    if (type != protectType_) return false;
    return type == UxAdvSystem::kProtectNone || std::memcmp(digest, protectDigest_, sizeof protectDigest_) == 0;
}

void AdvSystemSave::rejectLoad() {
    FCLayerViewport* viewport = context_.system.mainViewport();
    AdvServices::messageBox(viewport != nullptr ? viewport->getHwnd() : nullptr,
                            FCResource::loadString(kForeignSaveTextId, kForeignSaveText).getText(),
                            kForeignSaveCaption, false);
}

bool AdvSystemSave::loadEngine(FCFile& file) {
    pf::DWORD header[kSaveHeaderWords] = {};
    bool accepted = false;
    if (readSaveHeaderWords(file, header, 1)) {
        const pf::DWORD* stored = nullptr;
        if (header[0] == UxAdvSystem::kSaveHeaderWord) {
            if (readSaveHeaderWords(file, header + 1, kSaveHeaderWords - 1)) stored = header + 2;
        } else if (header[0] == 0) {
            if (readSaveHeaderWords(file, header + 1, kOldSaveHeaderWords)) stored = header + 1;
        } else {
            // No header: the state block starts at the word just read.
            file.skip(-static_cast<pf::LONG>(sizeof(pf::DWORD)));
            accepted = protectType_ == UxAdvSystem::kProtectNone;
        }
        if (stored != nullptr) {
            const pf::DWORD digest[4] = {stored[1], stored[2], stored[3], stored[4]};
            accepted = protectType_ == UxAdvSystem::kProtectNone ? stored[0] == UxAdvSystem::kProtectNone
                                                                 : checkSaveData(stored[0], digest);
        }
    }
    // The jump-history block is read with the state block, so that a block
    // that cannot be whole refuses the file before anything changes.
    bool hasHistory = false;
    std::deque<HistoryItem> history;
    const auto readHistory = [&](FCFile& rest, FCReg& registers) {
        if (!context_.system.isJumpHistory()) return true;
        hasHistory = registers.getCount() > UxAdvSystem::kRegSaveVersion &&
                     (static_cast<std::uint32_t>(*registers.item(UxAdvSystem::kRegSaveVersion)) &
                      UxAdvSystem::kSaveHasJumpHistory) != 0;
        return !hasHistory || jumpHistory_.read(rest, history);
    };
    if (!accepted || !context_.scenario.loadSavedGame(file, readHistory)) {
        rejectLoad();
        return false;
    }
    if (context_.system.characterManager()) context_.system.characterManager()->load(context_.scenario.getStrReg());
    if (hasHistory) {
        jumpHistory_.replace(std::move(history));
    } else {
        context_.system.clearJumpHistory();
    }
    context_.system.postLoadEngine();
    context_.system.setLoad();
    context_.system.loadRequest();
    return true;
}

bool AdvSystemSave::loadEngine(int kind, int slot) {
    FCString name;
    if (!saveData_.createSaveFilename(name, kind, slot)) return false;
    FCFile file;
    file.openRead(name.getText());
    return loadEngine(file);
}

// ---- Protection ----

void AdvSystemSave::setSaveDataProtect(pf::DWORD type, const FCString& guid) {
    protectType_ = UxAdvSystem::kProtectNone;
    std::memset(protectDigest_, 0, sizeof protectDigest_);
    FCString text(guid.getText());
    if (type == UxAdvSystem::kProtectGuid) {
        text.append(UxAdvSystem::kSaveDataWord);
        text.append(guid.getText());
    } else if (type == UxAdvSystem::kProtectClient && !context_.system.getClientId().isEmpty()) {
        text.append(context_.system.getClientId().getText());
    } else {
        return;
    }
    UxMD5 md5;
    pf::BYTE digest[UxMD5::kDigestSize] = {};
    if (!md5.digestString(text) || !md5.getDigest(digest)) return;
    for (int i = 0; i < 4; ++i) protectDigest_[i] = loadU32(digest + 4 * i);
    protectType_ = type;
}

// ---- Load requests and permissions ----

void AdvSystemSave::clearLoad() {
    context_.system.stagePart().cgState().reset();
    loaded_ = false;
}

void AdvSystemSave::execLoad() {
    if (!loadRequested_) return;
    loadRequested_ = false;
    loadExceptionThrown_ = true;
    throw LoadException();
}

void AdvSystemSave::execLogLoad() {
    if (!loadRequested_) return;
    loadRequested_ = false;
    loadExceptionThrown_ = true;
    throw LogLoadException();
}

void AdvSystemSave::setInvalidSave(bool on) {
    saveFlags_ = on ? (saveFlags_ | UxAdvSystem::kSaveFlagNoSave) : (saveFlags_ & ~UxAdvSystem::kSaveFlagNoSave);
}

void AdvSystemSave::setInvalidLoad(bool on) {
    saveFlags_ = on ? (saveFlags_ | UxAdvSystem::kSaveFlagNoLoad) : (saveFlags_ & ~UxAdvSystem::kSaveFlagNoLoad);
}

void AdvSystemSave::setContinueStart(bool on) {
    saveFlags_ = on ? (saveFlags_ | UxAdvSystem::kSaveFlagContinueStart)
                    : (saveFlags_ & ~UxAdvSystem::kSaveFlagContinueStart);
}
