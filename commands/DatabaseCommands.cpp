// The database commands: CREATEDBINT and CREATEDB fill a database from a
// text, GETDBINT and GETDB read a record's fields or columns into
// registers, SETDBINT and SETDB write them. The lists of the get and set
// commands are "database,key" and eight pairs; the key is an expression.
#include <vector>

#include "adv/state/LocalHolder.h"
#include "foundation/FCString.h"
#include "system/CommandFields.h"
#include "system/PelorinSystem.h"

namespace {

// Database, key and eight pairs.
constexpr int kDatabaseListFields = 18;
constexpr int kDatabasePairs = 8;
constexpr int kDatabaseFirstPair = 2;
// The columns a string record is split into; column 0 is its key.
constexpr int kDatabaseColumns = 16;

int databaseKey(PelorinSystem& system, const CommandFields& fields, LocalHolder& holder) {
    FCString key(fields.text(1));
    return system.calcExpression(key, holder);
}

// Whether the list's text reached pair k (its first field).
bool databasePairGiven(const CommandFields& fields, int k) {
    return kDatabaseFirstPair + 2 * k < fields.filled();
}

}  // namespace

void PelorinSystem::cmdCreateDbInt(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    createDB(record.ints[0], record.strings[0]);
}

void PelorinSystem::cmdCreateDB(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    cmdCreateDBSub(record.ints[0], record.strings[0]);
}

void PelorinSystem::cmdCreateDBSub(int db, const FCString& source) { createStrDB(db, source); }

void PelorinSystem::cmdGetDbInt(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector&, SelectItemManager* const) {
    const CommandFields fields(record.strings[0], kDatabaseListFields);
    INTDB found;
    if (!getDB(found, fields.toInt(0), databaseKey(*this, fields, holder))) return;
    // A pair the list does not reach reads field 0 into register 0.
    for (int k = 0; k < kDatabasePairs; ++k) {
        const int field = fields.toInt(kDatabaseFirstPair + 2 * k);
        const int value = field >= 0 && field < INTDB::kFields ? found.fields[field] : 0;
        holder.setReg(fields.toInt(kDatabaseFirstPair + 2 * k + 1), value);
    }
}

void PelorinSystem::cmdSetDbInt(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector&, SelectItemManager* const) {
    const CommandFields fields(record.strings[0], kDatabaseListFields);
    const int db = fields.toInt(0);
    const int key = databaseKey(*this, fields, holder);
    // The pairs the list gives; one it does not reach ends it, as a
    // negative field number does, rather than writing 0 into field 0.
    std::vector<DbFieldValue> pairs;
    for (int k = 0; k < kDatabasePairs && databasePairGiven(fields, k); ++k) {
        FCString value(fields.text(kDatabaseFirstPair + 2 * k + 1));
        pairs.push_back({fields.toInt(kDatabaseFirstPair + 2 * k), calcExpression(value, holder)});
    }
    setDB(db, key, pairs);
}

void PelorinSystem::cmdGetDB(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector&, SelectItemManager* const) {
    cmdGetDBSub(record.strings[0], holder);
}

void PelorinSystem::cmdGetDBSub(const FCString& list, LocalHolder& holder) {
    const CommandFields fields(list, kDatabaseListFields);
    FCString line;
    if (!getStrDB(line, fields.toInt(0), databaseKey(*this, fields, holder))) return;
    const CommandFields columns(line, kDatabaseColumns, "\t");
    for (int k = 0; k < kDatabasePairs; ++k) {
        const int c = fields.toInt(kDatabaseFirstPair + 2 * k);
        if (c < 0 || c > columns.filled() - 2) continue;
        const FCString& column = columns.text(c + 1);
        FCString target(fields.text(kDatabaseFirstPair + 2 * k + 1));
        const char first = target.getText()[0];
        if (first == 'T' || first == 't') {
            treg(FCString(target.getText() + 1).toInt(), column.getText());
        } else {
            liteSetRegSub(target, column.toInt(), holder);
        }
    }
}

void PelorinSystem::cmdSetDB(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector&, SelectItemManager* const) {
    const CommandFields fields(record.strings[0], kDatabaseListFields);
    const int db = fields.toInt(0);
    const int key = databaseKey(*this, fields, holder);
    std::vector<FCString> columns;
    FCString line;
    if (getStrDB(line, db, key)) {
        // The last column keeps whatever lies past it, so that a record of
        // more columns is written back whole.
        const CommandFields split(line, kDatabaseColumns, "\t", true);
        for (int i = 0; i < split.filled(); ++i) columns.push_back(split.text(i));
    } else {
        FCString keyText;
        keyText.appendLong(key);
        columns.push_back(keyText);
    }
    // A pair the list does not reach changes nothing.
    for (int k = 0; k < kDatabasePairs && databasePairGiven(fields, k); ++k) {
        const int c = fields.toInt(kDatabaseFirstPair + 2 * k);
        if (c < 0 || c > kDatabaseColumns - 2) continue;
        const FCString& text = fields.text(kDatabaseFirstPair + 2 * k + 1);
        if (static_cast<int>(columns.size()) < c + 2) columns.resize(static_cast<std::size_t>(c + 2));
        columns[static_cast<std::size_t>(c + 1)] = text == "*" ? FCString() : text;
    }
    FCString joined;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i != 0) joined.append("\t");
        joined.append(columns[i].getText());
    }
    setStrDB(db, key, joined);
}
