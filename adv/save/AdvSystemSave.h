// AdvSystemSave: the adventure system's saves and loads: the save slots'
// files and their protection, auto and system saves, thumbnails and
// snapshots, the scene store (the picture, sound and character blocks in
// registers) and the scene after a load, the scene change and the scene
// fade-out, the jump history and the user settings file.
#pragma once

#include <map>
#include <vector>

#include "adv/AdvSystemContext.h"
#include "adv/UxAdvSystem.h"
#include "adv/save/JumpHistory.h"
#include "adv/save/PelorinSaveDataControl.h"
#include "foundation/FCString.h"
#include "foundation/UxZpw.h"

class AdvSystemSave {
public:
    // restoreCharacters' steps: what a stored character looked like.
    struct CharacterLook {
        int level;
        int blurFlags;
        int blurRadius;
    };

    explicit AdvSystemSave(const AdvSystemContext& context) : context_(context) {}

    AdvSystemSave(const AdvSystemSave&) = delete;
    AdvSystemSave& operator=(const AdvSystemSave&) = delete;

    // The system's members of the same names answer from here (see
    // UxAdvSystem.h for what each does).
    bool autoSave(AutoSaveParams& params);
    bool autoSave(const char* memo, int layer);
    bool systemSave(int slot, const char* memo);
    bool removeSystemSave(int slot);
    // The titles of the kind, stopping at the first used slot.
    bool isExistSaves(int kind, bool sorted);
    bool isExistUserSaveData();
    bool isExistAutoSaveData();
    bool isExistQuickSaveData();
    bool isExistSaveData(pf::DWORD flags);
    void setThumbnailWork(const char* layoutFile);
    void createThumbnailFilename(FCString& out, int kind, int slot, bool withFolder) const;
    bool createSaveThumbnail(int kind, int slot, int layer, pf::ULONG flags, pf::ULONG colour, const char* overlay);
    int loadHistoryDB(FCString& file, std::uint32_t key);
    void setJumpHistoryData(int entry, LocalHolder* registers);
    const HistoryData* historyIndex2HistoryData(int i) const;
    void testJumpHistory();
    void setSceneStoreRegisters(int cgReg, int charReg, int soundReg);
    void storeScene(int cgReg, int charReg, int soundReg);
    void restoreScene(int cgReg, int charReg, int soundReg);
    void restoreCg(int a);
    // restoreSound's steps: the sound block into the record; the record
    // replayed at the fade (entries 8, 7, 5, 3, 2, 1, 0, unrecorded).
    void readSoundBlock(int s);
    void replaySoundBlock(const SoundInfo& record, int fade);
    void restoreSound(int s, pf::ULONG fade);
    void saveGraphicInfo(int cgReg, int charReg);
    void restoreCharacters(int base);
    // restoreCharacters' steps.
    void readCharacterLooks(std::map<int, CharacterLook>& looks);
    void reenterCharacters(int base, const std::map<int, CharacterLook>& looks);
    void readBodySequences();
    void saveReadFlag(int base, FCBit& bits, int index, bool flush);
    void loadReadFlag(int base, FCBit& bits);
    void sceneFadeOut(pf::ULONG time, pf::ULONG flags, pf::ULONG soundTime, pf::ULONG colour, int layer);
    void sceneFadeOut(pf::ULONG time, const UxSettleEffectsFlag& settle, pf::ULONG soundTime, pf::ULONG colour,
                      int layer, pf::ULONG callerFlags);
    // sceneFadeOut's steps: the sounds faded over fade, the effects ended,
    // the characters and the colour filter, the faded sounds waited for and
    // stopped.
    void fadeOutSettledSounds(std::uint32_t flags, int fade);
    void settleSceneEffects(const UxSettleEffectsFlag& settle);
    void settleSceneCharacters(std::uint32_t flags);
    void stopSettledSounds(std::uint32_t flags);
    void enterChangeScene(pf::ULONG flags, pf::ULONG time, pf::ULONG playFlags, int sound, pf::ULONG soundArg);
    void leaveChangeScene();
    void createUserSettings();
    void flushUserSettings();
    void saveUserSettings(const char* key, int value);
    void saveUserSettings(const char* key, pf::ULONG value);
    void saveUserSettings(const char* key, const char* text, pf::ULONG scrambleKey);
    bool loadUserSettings(int& out, const char* key, int defaultValue, bool store);
    bool loadUserSettings(pf::ULONG& out, const char* key, pf::ULONG defaultValue, bool store);
    bool loadUserSettings(FCString& out, const char* key, const char* defaultValue, bool store, pf::ULONG scrambleKey);
    void removeUserSettings(const char* key);
    // Register 4's version and flags and the characters' names, before a
    // save's bytes are made.
    void prepareSave();
    // The bytes of a save file: header, state block and, when the jump
    // history is on, its block; the system data file is written too when
    // asked.
    std::vector<pf::BYTE> saveBytes(bool flushSystemData);
    bool saveEngine(FCFile& file, bool flushSystemData);
    bool saveEngine(int kind, int slot, const char* memo);
    bool checkSaveData(pf::DWORD type, const pf::DWORD (&digest)[4]) const;
    void rejectLoad();
    bool loadEngine(FCFile& file);
    bool loadEngine(int kind, int slot);
    void setSaveDataProtect(pf::DWORD type, const FCString& guid);
    void clearLoad();
    void execLoad();
    void execLogLoad();
    void setInvalidSave(bool on);
    void setInvalidLoad(bool on);
    void setContinueStart(bool on);
    bool snapshot(const SnapShotParams& p);
    bool snapshot(const char* folder, const char* name, int layer, unsigned long flags, int width, int height,
                  unsigned long fillColour, const char* text, SnapExtend* extension);

private:
    // The system's one-line members read and set the fields themselves.
    friend class UxAdvSystem;

    const AdvSystemContext& context_;
    bool loadRequested_ = false;
    bool loadExceptionThrown_ = false;
    bool loaded_ = false;
    UxZpw userSettings_;
    JumpHistory jumpHistory_;
    // The registers of the scene store that draw names.
    int sceneCgReg_ = -2;
    int sceneCharReg_ = -2;
    int sceneSoundReg_ = -2;
    // Save data: the slots, the protection, the permissions and continue
    // start.
    PelorinSaveDataControl saveData_;
    pf::DWORD protectType_ = UxAdvSystem::kProtectNone;
    pf::DWORD protectDigest_[4] = {0, 0, 0, 0};
    pf::DWORD saveFlags_ = 0;
    // The save thumbnails.
    int thumbnailWidth_ = 128;
    int thumbnailHeight_ = 96;
    FCString thumbnailFolder_;
    FCString thumbnailTemplate_;
    // The running change scene's flags (0: none) and the channels it faded
    // (music, environment, loop effect; -1 none).
    pf::ULONG changeSceneFlags_ = 0;
    int changeSceneChannels_[3] = {-1, -1, -1};
};
