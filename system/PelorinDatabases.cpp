/*
 * Parses source text into numbered tables of integer or text records, and reads and writes those
 * records by key. Both fill routines empty their table first, then take lines from one shared
 * reader that drops comments. Integer records are split into fields while parsing, but text
 * records stay whole lines, which dbRaw2String cuts into columns on request. The database number
 * is checked before it indexes an array.
 */
#include "system/PelorinDatabases.h"

#include <cstring>

namespace {

// What separates the key and the fields of an integer record.
constexpr char kIntDbSeparators[] = ", \t";

// The next non-comment line of a database source into line; false at the
// end. Lines come trimmed of leading blanks and tabs, blank ones passed
// over.
bool readDatabaseLine(FCString& source, FCString& line) {
    while (source.readLine(line, FCString::kLineTrimBlanks) != FCString::kNoToken) {
        if (line.getText()[0] != ';') return true;
    }
    return false;
}

}  // namespace

void PelorinDatabases::createDB(int db, const FCString& source) {
    if (!isDatabase(db)) return;
    clearDB(db);
    std::map<int, INTDB>& table = intDatabases_[db];
    // Reading moves a position inside the string and the source is const, so a copy is read,
    // rewound to begin at the first line wherever the source stood.
    FCString text(source);
    text.rewind();
    FCString line;
    FCString token;
    while (readDatabaseLine(text, line)) {
        line.rewind();
        // A line of separators alone, such as ",", has no key and makes no record.
        if (line.token(token, kIntDbSeparators) == FCString::kNoToken) continue;
        const int key = token.toInt();
        // Made anew for each line, so a short line leaves zeros, not the previous line's values:
        // "5, 10, 20" gives key 5 with fields 10 and 20, then six zeros.
        INTDB record;
        for (int field = 0; field < INTDB::kFields; ++field) {
            if (line.token(token, kIntDbSeparators) == FCString::kNoToken) break;
            record.fields[field] = token.toInt();
        }
        table[key] = record;
    }
}

void PelorinDatabases::createStrDB(int db, const FCString& source) {
    if (!isDatabase(db)) return;
    clearStrDB(db);
    std::map<int, FCString>& table = strDatabases_[db];
    FCString text(source);
    text.rewind();
    FCString line;
    while (readDatabaseLine(text, line)) {
        const char* start = line.getText();
        const char* tab = std::strchr(start, '\t');
        FCString keyText;
        // Without a tab the whole line is the key text. With "12", a tab and "abc", the tab is at
        // offset 2, so "12" becomes the key.
        keyText.append(start, tab != nullptr ? static_cast<int>(tab - start) : line.getLength());
        table[keyText.toInt()] = line;
    }
}

bool PelorinDatabases::getDB(INTDB& out, int db, int key) const {
    if (!isDatabase(db)) return false;
    auto found = intDatabases_[db].find(key);
    if (found == intDatabases_[db].end()) return false;
    out = found->second;
    return true;
}

bool PelorinDatabases::getDB(int& out, int db, int key, int field) const {
    INTDB record;
    if (!getDB(record, db, key)) return false;
    out = field >= 0 && field < INTDB::kFields ? record.fields[field] : 0;
    return true;
}

bool PelorinDatabases::setDB(int db, int key, std::span<const FieldValue> pairs) {
    if (!isDatabase(db)) return false;
    auto found = intDatabases_[db].find(key);
    if (found == intDatabases_[db].end()) return false;
    for (const FieldValue& pair : pairs) {
        // Pairs stored before the end mark stay: fields 0, 9, -1, 1 in that order write field 0
        // alone.
        if (pair.field < 0) break;
        if (pair.field < INTDB::kFields) found->second.fields[pair.field] = pair.value;
    }
    return true;
}

bool PelorinDatabases::setDB(int db, int key, int field, int value) {
    const FieldValue pair{field, value};
    return setDB(db, key, std::span<const FieldValue>(&pair, 1));
}

bool PelorinDatabases::anyStrRecord(int db, const std::function<bool(const FCString&)>& test) const {
    if (!isDatabase(db)) return false;
    for (const auto& [key, record] : strDatabases_[db])
        if (test(record)) return true;
    return false;
}

bool PelorinDatabases::getStrDB(FCString& out, int db, int key) const {
    if (!isDatabase(db)) return false;
    auto found = strDatabases_[db].find(key);
    if (found == strDatabases_[db].end()) return false;
    out = found->second;
    // The caller reads from the start, whatever position came with the stored record.
    out.rewind();
    return true;
}

bool PelorinDatabases::setStrDB(int db, int key, const FCString& record) {
    if (!isDatabase(db)) return false;
    // Indexing the map creates a missing record, where setDB refuses. The key is not compared with
    // the record's own column 0.
    FCString& stored = strDatabases_[db][key];
    stored = record;
    stored.rewind();
    return true;
}

void PelorinDatabases::clearDB(int db) {
    if (isDatabase(db)) intDatabases_[db].clear();
}

void PelorinDatabases::clearStrDB(int db) {
    if (isDatabase(db)) strDatabases_[db].clear();
}

void PelorinDatabases::dbRaw2String(const FCString& record, int column, FCString& out) {
    if (column < 0) return;
    // A tab is never the trail byte of a double-byte character, so the
    // bytes can be scanned directly.
    const char* from = record.getText();
    // Each pass steps behind one tab. In "7", tab, "a", tab, tab, "b", column 2 starts on the
    // third tab and is empty, column 3 is "b", and column 4 runs out of tabs, leaving from null.
    for (int passed = 0; passed < column && from != nullptr; ++passed) {
        from = std::strchr(from, '\t');
        if (from != nullptr) ++from;
    }
    // Built apart, as out may be the record itself.
    FCString columnText;
    if (from != nullptr) {
        const char* tab = std::strchr(from, '\t');
        columnText.append(from, tab != nullptr ? static_cast<int>(tab - from)
                                               : static_cast<int>(std::strlen(from)));
    }
    out = columnText;
}
