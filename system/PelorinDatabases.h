// PelorinDatabases: the script's keyed tables, a part of the system object.
// Eight integer databases, whose records are eight ints, and eight string
// databases, whose records are lines of tab-separated columns (column 0 the
// key as the source wrote it), each kept in ascending key order. A script
// fills a database from a source text and moves fields between the tables
// and its registers; nothing saves the tables, a run that needs them
// creates them again. A database number outside 0 to 7 names no database:
// reads fail and writes do nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <span>

#include "foundation/FCString.h"

// One record of an integer database: fields 0 to 7.
struct INTDB {
    static constexpr int kFields = 8;

    std::int32_t fields[kFields] = {};

    bool operator==(const INTDB&) const = default;
};

class PelorinDatabases {
public:
    // Databases of each kind, numbered from 0.
    static constexpr int kDatabases = 8;

    // One pair of setDB's list.
    struct FieldValue {
        int field = 0;
        int value = 0;
    };

    // Empties the integer database and fills it from the source: one
    // record a line (CR or LF; leading blanks and tabs dropped, blank
    // lines and lines starting with ";" skipped), the key and up to eight
    // field values separated by runs of commas, blanks and tabs, each read
    // as FCString::toInt reads it; missing fields are 0, values past the
    // eighth are dropped, and a later line of a key replaces the earlier.
    void createDB(int db, const FCString& source);
    // Empties the string database and fills it from the source, lines as
    // above: the key is the text before the first tab (FCString::toInt),
    // the record is the whole line.
    void createStrDB(int db, const FCString& source);

    // The record of the key; false when there is none.
    bool getDB(INTDB& out, int db, int key) const;
    // Field number field of the key's record (0 for a field outside 0 to
    // 7); false when there is no record.
    bool getDB(int& out, int db, int key, int field) const;
    // Stores the pairs in order into the key's record; the first pair with
    // a negative field number ends the list, a field above 7 is skipped.
    // False, and nothing created, when the key has no record.
    bool setDB(int db, int key, std::span<const FieldValue> pairs);
    bool setDB(int db, int key, int field, int value);

    // The whole record line of the key; false when there is none.
    bool getStrDB(FCString& out, int db, int key) const;
    // Stores the record under the key, replacing or creating it; false
    // only for a database number that names none.
    bool setStrDB(int db, int key, const FCString& record);

    // Whether the test holds for a record line of the string database,
    // asked in ascending key order up to the first that it holds for.
    bool anyStrRecord(int db, const std::function<bool(const FCString&)>& test) const;
    // Remove every record of one database.
    void clearDB(int db);
    void clearStrDB(int db);

    // Column column of a record line, the record split at every tab, so an
    // empty column keeps its place; empty past the last column. A negative
    // column leaves out as it was.
    static void dbRaw2String(const FCString& record, int column, FCString& out);

private:
    static bool isDatabase(int db) { return db >= 0 && db < kDatabases; }

    std::map<int, INTDB> intDatabases_[kDatabases];
    std::map<int, FCString> strDatabases_[kDatabases];
};
