// PelorinSystem: the system object of the script interpreter, the one class
// derived from UxAdvSystem. So far it brings the title procedure of the
// save slots, which a system object installs in its
// PelorinSaveDataControl, the voice notice to the main viewport and the
// scenario loader: KBQ files read into the record array, with the keys of
// their cipher, the load errors and the entry names; the interpreter's own
// work (the entry, saving and loading through the script, the print entry)
// comes with the interpreter and does nothing here yet.
#pragma once

#include <cstdint>
#include <memory>

#include "adv/UxAdvSystem.h"
#include "foundation/FCString.h"
#include "system/CMD_DATA.h"
#include "system/KbqBuffer.h"

class FCScenario;
class FCString;
class PelorinSaveDataControl;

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
    static constexpr int kEntryNames = 8;
    static constexpr int kTitleEntry = 1;
    // Text register of the loaded scenario's path.
    static constexpr int kTregScenarioPath = 2;
    // liteDebugMode bits under which the host window hears of each load.
    static constexpr std::uint32_t kDebugTraceBits = 0x00010001;

    // systemVersion: the game's [setting] SYSVER. Sets the interpreter's
    // initial state (liteInit); the current folder is the game's.
    PelorinSystem(FCScenario& scenario, int width, int height, pf::DWORD systemVersion = 0);
    ~PelorinSystem() override;

    // The title of a save slot: -1 for a slot that is not valid; otherwise
    // appends the slot number in three digits and a blank, then for an
    // empty slot "--/--/-- --:--:--" (0), for a used one its save time as
    // yy/mm/dd hh:mm:ss, seven blanks and the memo (1).
    static int createSaveTitleCallback(PelorinSaveDataControl* control, FCString& out, int kind, int slot);

    // The main viewport's voice-notify word: the channel with
    // kNotifyAutoMessage for reason bit 0 and kNotifyEnvVoice for any
    // other reason (PelorinSystemVoice.cpp).
    void startVoiceNotify(int channel, int reasons) override;

    // The interpreter's work, not built yet: nothing, and saving and
    // loading fail.
    void initEntry(int /*value*/) override {}
    int save(int /*a*/, int /*b*/, int /*c*/) override { return -1; }
    int load(int /*a*/, int /*b*/, int /*c*/) override { return -1; }
    bool isValidLoadIndex() const override { return false; }
    void printEngine(PE_PARAMS& /*params*/) override {}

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
    // Whether the path's file name without extension is the title entry's
    // name, letter case aside.
    bool isTitleEntry(const char* path) const;
    // The checksum of the game folder's "Vantrel.ini" (KbqKeys).
    std::uint32_t calcIniValue() const;

    int getRecordCount() const { return liteRecordCount_; }
    CMD_DATA* getRecords() { return liteRecords_.get(); }
    const CMD_DATA* getRecords() const { return liteRecords_.get(); }
    // 3 after every load, 0 before the first.
    int getKbqVersion() const { return liteVersion_; }
    const FCString& getCurrentScenarioName() const { return currentScenarioName_; }
    // The game's folder, ending with a backslash.
    const FCString& getGameFolder() const { return gameFolder_; }
    std::uint32_t getScenarioKey() const { return scenarioKey_; }
    std::uint32_t getEngineScenarioKey() const { return engineScenarioKey_; }
    std::uint32_t getSubId() const { return subId_; }
    pf::DWORD getSystemVersion() const { return systemVersion_; }
    std::uint32_t getLiteDebugMode() const { return liteDebugMode_; }
    void setLiteDebugMode(std::uint32_t mode) { liteDebugMode_ = mode; }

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

private:
    // What reading one file gave.
    enum class KbqRead { kLoaded, kMissing, kNoMemory };
    KbqBuffer readKbq(const char* path, pf::DWORD flags, KbqRead& outcome);
    // The keys from the key picture and the settings' checksum.
    void loadKeys();
    // Hands the host window the loaded scenario's name under a trace.
    void reportScenarioName();

    pf::DWORD systemVersion_ = 0;
    std::unique_ptr<CMD_DATA[]> liteRecords_;
    int liteRecordCount_ = 0;
    int liteVersion_ = 0;
    FCString currentScenarioName_;
    FCString gameFolder_;
    std::uint32_t scenarioKey_ = 0;
    std::uint32_t engineScenarioKey_ = 0;
    std::uint32_t subId_ = 0;
    std::uint32_t liteDebugMode_ = 0;
    FCString entryNames_[kEntryNames];
};
