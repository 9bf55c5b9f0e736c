// AdvSystemSave: the system's user settings: the key/value table of "settings.dat" in the
// user-data folder, with typed reads and writes and scrambled texts.
#include <cstdio>

#include "adv/UxAdvSystem.h"
#include "adv/save/AdvSystemSave.h"
#include "foundation/Diagnostic.h"
#include "foundation/FCFile.h"
#include "platform/kernel/LastError.h"

namespace {

// 0 when the settings file can be read or is missing (a missing file gives
// an empty table); otherwise why it cannot be opened.
pf::DWORD userSettingsOpenError(const char* path) {
    FCFile probe;
    const pf::DWORD code =
        probe.open(path, pf::OPEN_EXISTING, pf::GENERIC_READ, pf::FILE_SHARE_READ, pf::FILE_ATTRIBUTE_NORMAL, true);
    return code == pf::ERROR_FILE_NOT_FOUND || code == pf::ERROR_PATH_NOT_FOUND ? 0 : code;
}

}  // namespace

void AdvSystemSave::createUserSettings() {
    FCString path;
    context_.system.getFolder(UxAdvSystem::kFolderUserData, path, -1, -1);
    path.append(UxAdvSystem::kUserSettingsFile);
    // Only the player reads the client id.
    userSettings_.flags = UxZpw::kSaveFlag | UxZpw::kOwnerOnlyFlag;
    pf::DWORD error = userSettingsOpenError(path.getText());
    if (error == 0) {
        try {
            userSettings_.load(path.getText());
            return;
        } catch (const CannotOpenException&) {
            error = pf::ERROR_ACCESS_DENIED;
        } catch (const CannotReadException&) {
            error = pf::ERROR_GEN_FAILURE;
        }
    }
    // What this run would write would replace settings it never saw (the
    // client id among them), so nothing is written.
    userSettings_.clear();
    userSettings_.setFileName(path.getText(), false);
    userSettings_.flags &= ~UxZpw::kSaveFlag;
    std::fprintf(stderr, "%s cannot be read (error %u); it is kept as it is and not written this run\n",
                 path.getText(), static_cast<unsigned>(error));
}

void AdvSystemSave::flushUserSettings() {
    if (!userSettings_.isSaveEnabled()) return;
    userSettings_.save(nullptr, false);
}

void AdvSystemSave::saveUserSettings(const char* key, int value) { userSettings_.setInt(key, value); }

void AdvSystemSave::saveUserSettings(const char* key, pf::ULONG value) { userSettings_.setULong(key, value); }

void AdvSystemSave::saveUserSettings(const char* key, const char* text, pf::ULONG scrambleKey) {
    if (scrambleKey == 0) {
        userSettings_.set(key, text);
        return;
    }
    FCString scrambled(text != nullptr ? text : "");
    scrambled.encodeText(static_cast<int>(scrambleKey));
    userSettings_.set(key, scrambled.getText());
}

bool AdvSystemSave::loadUserSettings(int& out, const char* key, int defaultValue, bool store) {
    return userSettings_.getInt(out, key, defaultValue, UxZpw::kNoIndex, store);
}

bool AdvSystemSave::loadUserSettings(pf::ULONG& out, const char* key, pf::ULONG defaultValue, bool store) {
    return userSettings_.getULong(out, key, defaultValue, UxZpw::kNoIndex, store);
}

bool AdvSystemSave::loadUserSettings(FCString& out, const char* key, const char* defaultValue, bool store,
                                   pf::ULONG scrambleKey) {
    FCString value;
    const bool found = userSettings_.get(value, key, defaultValue, UxZpw::kNoIndex, store);
    if (found && scrambleKey != 0) value.decodeText(static_cast<int>(scrambleKey));
    out = value;
    return found;
}

void AdvSystemSave::removeUserSettings(const char* key) { userSettings_.remove(key); }
