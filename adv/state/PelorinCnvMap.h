// PelorinCnvMap: id conversion tables that a game supplies as text. Table 0
// converts picture ids, table 1 a character's expression; each table has
// the maps 1 to 15 (map 0 is never used), of which the game's state picks
// one at run time.
//
// The text holds one entry a line (CR and LF each end a line; blanks and
// TABs around a line and around each field are dropped; empty lines and
// lines that begin with ";" are passed over). Fields are separated by TABs
// and read as numbers (decimal, "0x" hexadecimal, "0b" binary; anything
// else reads 0):
//   M <TAB> n                       later entries go to map n (1 to 15)
//   id <TAB> new id                 table 0
//   character <TAB> expression <TAB> new expression    table 1
// Loading starts with map 1 emptied as the current map; a map named by an M
// line is emptied when it becomes current. A key keeps its first entry.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

class FCString;

class PelorinCnvMap {
public:
    static constexpr int kTables = 2;
    static constexpr int kMaps = 16;
    static constexpr int kPictureTable = 0;
    static constexpr int kCharacterTable = 1;
    // The capacity of the text that a load of a C string copies into.
    static constexpr int kTextCapacity = 65536;

    PelorinCnvMap();
    virtual ~PelorinCnvMap();

    PelorinCnvMap(const PelorinCnvMap&) = delete;
    PelorinCnvMap& operator=(const PelorinCnvMap&) = delete;

    // A table other than 0 or 1 loads nothing.
    void load(int table, FCString& text);
    void load(int table, const char* text);
    // Creates map n of the table, or empties it; false for a table other
    // than 0 or 1 or an n outside 1 to 15.
    bool prepare(int table, int n);
    // Deletes maps: table -1 means both tables, n -1 every map.
    void clear(int table, int n);
    // With map n of the table: the key made from a (table 1: character a,
    // expression b) converted into a (and b); false, both unchanged, when
    // there is no such map or entry.
    bool convert(int table, int n, int& a, int& b) const;
    bool convertPicture(int n, int& id) const;

private:
    using Map = std::map<std::uint32_t, std::uint32_t>;

    static bool isTable(int table) { return table == kPictureTable || table == kCharacterTable; }
    static bool isMap(int n) { return n >= 1 && n < kMaps; }
    // One line's fields (without the line break), trimmed; the current map
    // may change.
    void loadLine(int table, const char* line, int& current);

    std::unique_ptr<Map> maps_[kMaps][kTables];
};
