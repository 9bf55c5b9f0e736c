// AdvSystemSave: the system's automatic and system saves, the questions whether saves of
// a kind exist, and the save thumbnails: their settings from the save
// screen's layout file, their names and their snapshots.
#include <cstdlib>
#include <cstring>

#include "adv/save/AutoSaveParams.h"
#include "adv/save/SnapShotParams.h"
#include "adv/UxAdvSystem.h"
#include "adv/save/AdvSystemSave.h"
#include "foundation/Diagnostic.h"
#include "foundation/FCFileUty.h"
#include "foundation/UxZpw.h"
#include "platform/files/FindFile.h"

namespace {

// The thumbnail's snapshot flags: layers below the limit over the base
// picture, fitted keeping the aspect, the folder made when missing; the
// block's mosaic bit adds the 6 × 6 mosaic.
constexpr pf::ULONG kThumbnailFlags = 0x509;
constexpr pf::ULONG kThumbnailMosaicFlags = 0x8509;
constexpr int kDefaultThumbnailWidth = 128;
constexpr int kDefaultThumbnailHeight = 96;
constexpr char kThumbnailCreateKey[] = "tn.create";
constexpr char kThumbnailFolderKey[] = "tn.folder";
constexpr char kThumbnailFileKey[] = "tn.file";
constexpr char kDefaultThumbnailFolder[] = "%thumbnail";
constexpr char kThumbnailSubfolder[] = "thumbnail\\";
// "save" and the slot's id: every slot its own file. (A template without
// "%id%" would name every slot's thumbnail alike.)
constexpr char kDefaultThumbnailTemplate[] = "save%id%.gyu";
constexpr char kThumbnailIdField[] = "%id%";
constexpr int kThumbnailSlotDigits = 5;
constexpr int kThumbnailSlotModulus = 100000;

// The kinds' letters in a thumbnail's id; none for system saves.
const char* thumbnailKindLetter(int kind) {
    switch (kind) {
        case PelorinSaveDataControl::kUser: return "U";
        case PelorinSaveDataControl::kAuto: return "A";
        case PelorinSaveDataControl::kQuick: return "Q";
        default: return "";
    }
}

// Up to three fields split at ",", blanks and tabs before each skipped.
int thumbnailSizeField(const FCString& value, int index, int fallback) {
    const char* p = value.getText();
    for (int i = 0; i < index && p != nullptr; ++i) {
        p = std::strchr(p, ',');
        if (p != nullptr) ++p;
    }
    if (p == nullptr) return fallback;
    while (*p == ' ' || *p == '\t') ++p;
    return std::atoi(p);
}

// A plain file (not a folder, not a symbolic link) at the path.
bool isPlainSaveFile(const char* path) {
    pf::WIN32_FIND_DATAA data;
    const pf::HANDLE search = pf::FindFirstFileA(path, &data);
    if (search == pf::INVALID_HANDLE_VALUE) return false;
    pf::FindClose(search);
    return (data.dwFileAttributes & (pf::FILE_ATTRIBUTE_DIRECTORY | pf::FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

}  // namespace

// ---- Automatic and system saves ----

bool AdvSystemSave::autoSave(AutoSaveParams& params) {
    const int count = saveData_.numberOfAsave();
    int slot = context_.system.sreg(UxAdvSystem::kRegAutoSlot);
    if (slot < 0 || slot >= count) slot = 0;
    if (context_.system.checkCondition(UxAdvSystem::kConditionThumbnail) && params.layerLimit >= 0) {
        const pf::ULONG flags = context_.system.checkCondition(UxAdvSystem::kConditionMosaicThumbnail)
                                        ? kThumbnailMosaicFlags
                                        : kThumbnailFlags;
        createSaveThumbnail(PelorinSaveDataControl::kAuto, slot, params.layerLimit, flags, 0,
                            params.hasOverlay() ? params.overlay.getText() : nullptr);
    }
    const char* memo = params.memo.isEmpty() ? context_.system.treg(1).getText() : params.memo.getText();
    const bool saved = saveEngine(PelorinSaveDataControl::kAuto, slot, memo);
    context_.system.sreg(UxAdvSystem::kRegAutoSlot, slot + 1 >= count ? 0 : slot + 1);
    context_.system.flushSysreg();
    return saved;
}

bool AdvSystemSave::autoSave(const char* memo, int layer) {
    AutoSaveParams params(layer, memo);
    return autoSave(params);
}

bool AdvSystemSave::systemSave(int slot, const char* memo) {
    return saveEngine(PelorinSaveDataControl::kSystem, slot,
                      memo != nullptr ? memo : context_.system.treg(1).getText());
}

bool AdvSystemSave::removeSystemSave(int slot) {
    FCString name;
    if (!saveData_.createSaveFilename(name, PelorinSaveDataControl::kSystem, slot)) return false;
    // A folder or a link of that name is not a save: it stays.
    if (!isPlainSaveFile(name.getText())) return false;
    return FCFileUty::remove(name.getText(), false);
}

// ---- Which saves exist ----

bool AdvSystemSave::isExistSaves(int kind, bool sorted) {
    saveData_.initTitleIterator(kind, sorted);
    FCString title;
    int slot = 0;
    for (;;) {
        const int result = saveData_.nextTitle(title, slot, false, false, nullptr);
        if (result == -1) return false;
        if (result == 1) return true;
    }
}

bool AdvSystemSave::isExistUserSaveData() { return isExistSaves(PelorinSaveDataControl::kUser, false); }
bool AdvSystemSave::isExistAutoSaveData() { return isExistSaves(PelorinSaveDataControl::kAuto, true); }
bool AdvSystemSave::isExistQuickSaveData() { return isExistSaves(PelorinSaveDataControl::kQuick, false); }

bool AdvSystemSave::isExistSaveData(pf::DWORD flags) {
    return ((flags & UxAdvSystem::kExistUser) != 0 && isExistUserSaveData()) ||
           ((flags & UxAdvSystem::kExistAuto) != 0 && isExistAutoSaveData()) ||
           ((flags & UxAdvSystem::kExistQuick) != 0 && isExistQuickSaveData());
}

// ---- Thumbnails ----

void AdvSystemSave::setThumbnailWork(const char* layoutFile) {
    context_.system.deleteCondition(UxAdvSystem::kConditionThumbnail);
    thumbnailWidth_ = kDefaultThumbnailWidth;
    thumbnailHeight_ = kDefaultThumbnailHeight;
    thumbnailFolder_.clear();
    thumbnailTemplate_.clear();
    if (layoutFile == nullptr || !FCFileUty::isFile(layoutFile)) return;
    UxZpw layout;
    FCString create;
    if (!layout.load(layoutFile) || !layout.get(create, kThumbnailCreateKey)) return;
    thumbnailWidth_ = thumbnailSizeField(create, 1, 0);
    thumbnailHeight_ = thumbnailSizeField(create, 2, 0);
    FCString folder;
    if (!layout.get(folder, kThumbnailFolderKey)) folder = kDefaultThumbnailFolder;
    if (folder.getText()[0] == '%') {
        context_.system.getFolder(UxAdvSystem::kFolderUserData, thumbnailFolder_, 0, 0);
        thumbnailFolder_.append(folder.getText() + 1);
    } else {
        thumbnailFolder_ = folder;
    }
    if (thumbnailFolder_.isEmpty()) {
        context_.system.getFolder(UxAdvSystem::kFolderUserData, thumbnailFolder_, 0, 0);
        thumbnailFolder_.append(kThumbnailSubfolder);
    }
    const char* text = thumbnailFolder_.getText();
    if (text[std::strlen(text) - 1] != '\\') thumbnailFolder_.appendChar('\\');
    if (!layout.get(thumbnailTemplate_, kThumbnailFileKey)) thumbnailTemplate_ = kDefaultThumbnailTemplate;
    context_.system.addCondition(UxAdvSystem::kConditionThumbnail);
}

void AdvSystemSave::createThumbnailFilename(FCString& out, int kind, int slot, bool withFolder) const {
    FCString id(thumbnailKindLetter(kind));
    const int number = slot % kThumbnailSlotModulus;
    id.appendLong(number < 0 ? -number : number, 10, kThumbnailSlotDigits, '0');
    FCString name(thumbnailTemplate_);
    name.replace(kThumbnailIdField, id.getText());
    out.clear();
    if (withFolder) out.append(thumbnailFolder_.getText());
    out.append(name.getText());
}

bool AdvSystemSave::createSaveThumbnail(int kind, int slot, int layer, pf::ULONG flags, pf::ULONG colour,
                                      const char* overlay) {
    SnapShotParams p;
    p.folder = thumbnailFolder_;
    createThumbnailFilename(p.file, kind, slot, false);
    p.picture = overlay != nullptr ? overlay : "";
    p.layer = layer;
    p.width = thumbnailWidth_;
    p.height = thumbnailHeight_;
    p.fillColour = static_cast<std::uint32_t>(colour);
    p.flags = static_cast<std::uint32_t>(flags);
    try {
        return snapshot(p);
    } catch (const CannotWriteException&) {
        // A thumbnail that cannot be written costs the picture, never the
        // save that follows it.
        return false;
    }
}
