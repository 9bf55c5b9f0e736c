// The jump history: the history database (HistoryData, one entry for every
// message that can be a jump target, read from a text file of the game)
// and the history proper (HistoryItem, one record a printed message with
// the message's database number and a snapshot of chosen local
// registers), which the save data carries. JumpHistory is the part of
// UxAdvSystem that holds both, with the record the backlog screen picks as
// the jump target.
//
// The register lists that a record snapshots are process-wide, shared by
// every adventure system (setJumpHistoryRegisters); their lock guards them.
// Everything else runs on the scenario thread.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <set>
#include <vector>

#include "foundation/FCString.h"
#include "platform/kernel/Types.h"

class FCFile;
class LocalHolder;

// One database entry.
struct HistoryData {
    std::int32_t number = -1;  // -1 in an empty entry
    std::uint32_t flags = 0;
    std::int32_t block = 0;
    std::int32_t position = 0;
    std::int32_t kind = 0;  // below 3: no speaker name
    FCString name;
    FCString text;
    FCString scenario;
    FCString extra;
};

// One record: 64 bytes in memory and in files.
struct HistoryItem {
    static constexpr int kValueBytes = 52;
    static constexpr int kFlagBits = 64;

    // The database entry of the message; -2 in a default record.
    std::int32_t entry = -2;
    // Bit i (word i / 32, bit i mod 32): the i-th flag register was not 0.
    std::array<std::uint32_t, 2> flagBits{};
    // The value registers, packed little-endian by the value kind.
    std::array<std::uint8_t, kValueBytes> values{};

    bool getFlag(int i) const;
    void setFlag(int i);
    // The number of values a kind holds: 13 (kinds 0, 1), 26 (2, 3) or 52
    // (4, 5); any other kind packs as kind 0.
    static int valueCount(int kind);
    // Value i packed by the kind: int32, or its low 16 or 8 bits.
    void setValue(int i, int kind, std::int32_t value);
    // Value i as the kind restores it: int32, signed or unsigned 16 bits
    // (kinds 2, 3), signed or unsigned 8 bits (kinds 4, 5).
    std::int32_t getValue(int i, int kind) const;
};

// The process-wide register lists: local register numbers, each list ending
// at its first entry that is not positive.
struct JumpHistoryRegisters {
    static constexpr int kFlagCount = HistoryItem::kFlagBits;
    static constexpr int kValueCount = HistoryItem::kValueBytes;
    std::array<std::int32_t, kFlagCount> flags{};
    std::array<std::int32_t, kValueCount> values{};
    // 0 to 5 (the packing of values).
    std::int32_t kind = 0;
};

// Kind -1 sets the flag-register list; any other kind sets the value list
// and the value kind (the kind when 0 to 5, else 0). The list is cleared,
// then filled with the set's numbers in ascending order until it is full.
void setJumpHistoryRegisters(int kind, const std::set<int>& registers);
// A copy of the lists as they stand.
JumpHistoryRegisters getJumpHistoryRegisters();

class JumpHistory {
public:
    // Bit 0 of the flags: the jump history is on.
    static constexpr std::uint32_t kOn = 0x1;
    // The size of a record in the save data.
    static constexpr int kItemBytes = 64;
    // The largest database number N accepted in a database's "#N" line; a
    // larger one would make the database and the history reserve room
    // beyond any game's message count.
    static constexpr std::int32_t kMaxDatabaseNumber = 1000000;
    // Results of loadDatabase.
    static constexpr int kLoaded = 0;
    static constexpr int kAlreadyLoaded = 1;
    static constexpr int kNoFile = -1;
    static constexpr int kBadHeader = -2;

    // Off, no records, maximum 0.
    void init();
    bool isOn() const { return (flags_ & kOn) != 0; }
    void setOn(bool on);

    // The database file at path, unscrambled with a key that is not 0;
    // kAlreadyLoaded when a database is there, kNoFile, kBadHeader for a
    // first line that is not "#N" (or N above kMaxDatabaseNumber), else
    // kLoaded.
    int loadDatabase(const char* path, pf::ULONG key);
    // When on: a record of the entry with the registers' snapshot (none
    // without registers) appended; at the maximum count the oldest record
    // makes room, so the history never holds more than a save may carry.
    void append(int entry, LocalHolder* registers);
    // When on: every record removed.
    void clear();
    // The records from index count on removed, whether on or not (count 0
    // or below: all).
    void cut(int count);

    // The save-data block: count, value size 52, the records.
    void save(FCFile& file) const;
    // Reads a block at the file's position. A block that cannot be whole (a
    // value size above 52 or not a multiple of 4, records beyond the end of
    // the file, a cut header) is refused: false, the history as it was. A
    // count of 0 or above the maximum count gives an empty history.
    bool load(FCFile& file);
    // The same in two steps, so that a save's load can refuse the whole
    // file before anything changes: read gives the records a block holds
    // (false for a block that cannot be whole, the history untouched),
    // replace puts them in place of the history's.
    bool read(FCFile& file, std::deque<HistoryItem>& out) const;
    void replace(std::deque<HistoryItem> items) { items_ = std::move(items); }

    // Entry n, or null outside the database.
    const HistoryData* getData(int n) const;
    // Record i, or null outside the history.
    const HistoryItem* getItem(int i) const;
    int getDatabaseSize() const { return static_cast<int>(database_.size()); }
    int getItemCount() const { return static_cast<int>(items_.size()); }
    int getMaximumCount() const { return maximum_; }
    // The record the backlog screen copies when the player picks an entry.
    HistoryItem& getJumpTarget() { return jumpTarget_; }

    // The debug dump: the sizes, then the records' entry numbers, five
    // characters each, sixteen to a line.
    FCString dump() const;

private:
    // One entry line into its entry when its number is within the database.
    void readEntryLine(const char* line);

    std::uint32_t flags_ = 0;
    std::vector<HistoryData> database_;
    // Oldest first. Its size is the count the save writes.
    std::deque<HistoryItem> items_;
    // The largest entry number of the database.
    std::int32_t maximum_ = 0;
    HistoryItem jumpTarget_;
};
