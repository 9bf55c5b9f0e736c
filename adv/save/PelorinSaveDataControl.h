// PelorinSaveDataControl: the save slots. It names the slot files, keeps
// per user, auto and quick slot the date-time key and memo of its last save
// in a slot database of its own ("udb", "adb", "qdb" in the save folder,
// rewritten whole through a replacement file on every change), turns
// entries into title lines (a fixed layout, a template, or the game's
// procedure), and finds the newest and oldest save files by their times.
// System saves (kind 3) have no table: their entry is an empty one.
//
// Everything runs on the scenario thread.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "foundation/FCString.h"
#include "foundation/UxPairItem.h"
#include "platform/kernel/SystemTime.h"
#include "platform/kernel/Types.h"

class FCFile;

class PelorinSaveDataControl {
public:
    using Item = UxPairItem<FCString>;
    // The game's title procedure: the title of the slot into out; -1 for a
    // slot that is not valid, 0 empty, 1 used.
    using TitleProc = int (*)(PelorinSaveDataControl* control, FCString& out, int kind, int slot);

    static constexpr int kUser = 0;
    static constexpr int kAuto = 1;
    static constexpr int kQuick = 2;
    static constexpr int kSystem = 3;
    static constexpr int kTableKinds = 3;
    static constexpr int kDefaultSlots = 15;
    // getLatest's filters: skip user, quick, auto saves; take system saves.
    static constexpr pf::DWORD kSkipUser = 0x1;
    static constexpr pf::DWORD kSkipQuick = 0x2;
    static constexpr pf::DWORD kSkipAuto = 0x4;
    static constexpr pf::DWORD kWithSystem = 0x80;
    // The key of a save made before 1980, the first time a key can hold
    // (1980-01-01 00:00:00), so that a used slot never reads as empty.
    static constexpr pf::DWORD kEarliestKey = 0x00210000;

    PelorinSaveDataControl();
    virtual ~PelorinSaveDataControl();

    PelorinSaveDataControl(const PelorinSaveDataControl&) = delete;
    PelorinSaveDataControl& operator=(const PelorinSaveDataControl&) = delete;

    // Once: the counts, empty tables, the folder (with its backslash), then
    // each database read, or written fresh when it cannot be read.
    void create(const char* folder, int users, int autos, int quicks);
    bool isCreated() const { return created_; }

    // Kind 3 takes any slot; kinds 0 to 2 a slot below their count.
    bool isValid(int kind, int slot) const;
    int numberOfUsave() const { return counts_[kUser]; }
    int numberOfAsave() const { return counts_[kAuto]; }
    int numberOfQsave() const { return counts_[kQuick]; }
    // The save folder + the kind's letter + the slot; false (out unchanged)
    // for a slot that is not valid.
    bool createSaveFilename(FCString& out, int kind, int slot) const;
    // The entry of a slot of a table; any other slot (the system kind
    // among them) gets an empty entry that belongs to no table.
    Item& getItem(int kind, int slot);
    bool isUsed(int kind, int slot);
    // The memo of a used slot; the empty memo otherwise.
    const FCString& memo(int kind, int slot);
    // Sets the memo of a slot of a table and rewrites its database.
    void memo(int kind, int slot, const char* text);
    // A slot of a table saved at the local time with the memo; rewrites its
    // database.
    void saveNotify(int kind, int slot, const pf::FILETIME& localTime, const char* memo);
    // Empties a slot of a table and rewrites its database (the file itself
    // is left).
    void remove(int kind, int slot);
    // The key and memo of one slot into another of a table; rewrites the
    // destination's database (no file is copied).
    void copy(int kind, int slot, int fromKind, int fromSlot);
    // The time of a key.
    static void key2time(pf::SYSTEMTIME& out, pf::DWORD key);
    // The key of a local time: its DOS date and time; before 1980 the
    // earliest key, after 2107 the latest.
    static pf::DWORD time2key(const pf::FILETIME& localTime);

    // The slot's title line: -1 not valid, 0 empty, 1 used (see the
    // source for the layouts and the template's placeholders).
    int title(FCString& out, int kind, int slot, bool useTemplate, pf::DWORD* key);
    void setTitleProc(TitleProc proc) { titleProc_ = proc; }
    // Starts an iteration over the slots of a kind (0 when the kind has no
    // slot), sorted by key (empty slots first, equal keys by slot) or not.
    void initTitleIterator(int kind, bool sorted);
    // The next slot's title; -1 at the end, which also resets the iteration.
    int nextTitle(FCString& out, int& slot, bool skip, bool useTemplate, pf::DWORD* key);
    // The same from three templates into three lines.
    int nextTitle(FCString& out1, FCString& out2, FCString& out3, int& slot, bool skip, bool useTemplate,
                  pf::DWORD* key);

    // The newest save file of the kinds the flags leave (files named u, a,
    // q or s and a number); false, outputs untouched, when none.
    bool getLatest(pf::DWORD flags, int& kind, int& slot) const;
    // The newest and oldest slot file of kind 0, 1 or 2; -1 when none.
    int getLatest(int kind) const;
    int getOldest(int kind) const;

    // The save folder, or that folder with a sub-folder appended to out.
    const FCString& getBaseFolder() const { return folder_; }
    void getLayouterSaveFolder(FCString& out) const;
    void getRecFolder(FCString& out) const;
    void getTweetFolder(FCString& out) const;

    // The name test: a letter followed by a number in plain decimal. With
    // a kind, the letter u, a, q or s (either case) sets it.
    static bool isSaveFilename(const char* name, int* kind);

private:
    bool isTableSlot(int kind, int slot) const;
    void createDB(int kind);
    bool loadDB(int kind, const char* name);
    void saveDB(int kind, const char* name);
    void initItems(int kind);
    void clearItem(Item& item);
    void databaseName(FCString& out, int kind) const;
    // The slot file of the kind's pattern with the latest (or earliest)
    // write time; -1 when none.
    int findByTime(int kind, bool latest) const;

    bool created_ = false;
    FCString folder_;
    std::array<int, kTableKinds> counts_{kDefaultSlots, kDefaultSlots, kDefaultSlots};
    TitleProc titleProc_ = nullptr;
    std::array<std::vector<Item>, kTableKinds> tables_;
    bool sorted_ = false;
    int iterationKind_ = 0;
    int iterationPosition_ = 0;
    // (key, slot) of a sorted iteration, ascending by the key taken as
    // signed, equal keys in slot order.
    std::vector<std::pair<std::int32_t, int>> sortList_;
    std::size_t sortPosition_ = 0;
    FCString emptyMemo_;
    Item emptyItem_;
};
