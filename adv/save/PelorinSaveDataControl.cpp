/*
 * Records when a slot was saved and with which memo, turns those entries into title lines, and
 * looks up slot files by write time. Call create first: it sizes the tables and sets the folder
 * that file names, databases and searches are built on. From then on the tables in memory answer
 * reads, and the methods that change an entry update the table and then call saveDB for that kind.
 * Titles come from the tables, while getLatest and getOldest look only at files in the folder, so
 * the two can differ, for example after remove, which leaves the file. The title iteration is
 * state of the object, so one runs at a time.
 */
#include "adv/save/PelorinSaveDataControl.h"

#include <algorithm>
#include <cstring>

#include "foundation/FCFile.h"
#include "foundation/FCFileEnumeration.h"
#include "foundation/FCFileUty.h"
#include "foundation/FileReplacement.h"
#include "foundation/StreamWords.h"
#include "platform/kernel/DosDateTime.h"

namespace {

// Indexed by kind, so the order must follow kUser, kAuto, kQuick, kSystem.
constexpr char kSlotLetters[] = "uaqs";
constexpr const char* kDatabaseNames[PelorinSaveDataControl::kTableKinds] = {"udb", "adb", "qdb"};
// These patterns also match the databases themselves ("u*" finds "udb"), so findByTime still has
// to test each name.
constexpr const char* kKindPatterns[PelorinSaveDataControl::kTableKinds] = {"u*", "a*", "q*"};
// The last time a key can hold: 2107-12-31 23:59:58.
constexpr pf::DWORD kLatestKey = 0xFF9FBF7D;
// The DOS date of 1980-01-01, the first day a key can hold.
constexpr pf::WORD kFirstDosDate = 0x0021;

// "セーブされていません"
constexpr char kNotSaved[] = "\x83\x5A\x81\x5B\x83\x75\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82\xF1";
// As wide as the date and time of a used slot, closing space included, so the text after it starts
// in the same column.
constexpr char kEmptyLongTitle[] = "--/--/-- --:--:-- ";
constexpr char kEmptyQuickTitle[] = "--/-- --:-- ";

// Two digits, or the last two of a longer number.
void appendTitleTwo(FCString& out, int value) { out.appendLong(value, 10, 2, '0'); }

// Gives the kind for a letter in either case, or -1, which getLatest uses to drop files with other
// letters.
int slotKindOfLetter(char letter) {
    switch (letter) {
        case 'A':
        case 'a':
            return PelorinSaveDataControl::kAuto;
        case 'Q':
        case 'q':
            return PelorinSaveDataControl::kQuick;
        case 'S':
        case 's':
            return PelorinSaveDataControl::kSystem;
        case 'U':
        case 'u':
            return PelorinSaveDataControl::kUser;
        default:
            return -1;
    }
}

// The number after a save name's letter.
int slotOfName(const char* name) { return FCString(name + 1).toInt(); }

// A is later than B.
bool isLaterSaveTime(const pf::FILETIME& a, const pf::FILETIME& b) {
    // The low halves count only when the high halves are equal. Equal times give false, so in the
    // searches the first file found wins a tie.
    return a.dwHighDateTime != b.dwHighDateTime ? a.dwHighDateTime > b.dwHighDateTime
                                                : a.dwLowDateTime > b.dwLowDateTime;
}

}  // namespace

PelorinSaveDataControl::PelorinSaveDataControl() = default;

PelorinSaveDataControl::~PelorinSaveDataControl() = default;

void PelorinSaveDataControl::create(const char* folder, int users, int autos, int quicks) {
    if (created_) return;
    // A negative count becomes 0, so the conversion to an unsigned table size below cannot turn it
    // into a huge number.
    counts_ = {std::max(users, 0), std::max(autos, 0), std::max(quicks, 0)};
    for (int kind = 0; kind < kTableKinds; ++kind)
        tables_[kind].assign(static_cast<std::size_t>(counts_[kind]), Item{});
    folder_ = FCString(folder != nullptr ? folder : "");
    const int length = folder_.getLength();
    // File names are appended straight to the folder, so it must end in a backslash. The length is
    // tested first because an empty text has no last character to look at.
    if (length == 0 || folder_.getText()[length - 1] != '\\') folder_.append("\\");
    created_ = true;
    // This must come after the tables are sized and the folder is set: loadDB reads at most one
    // record per table entry, and the database path starts with the folder.
    for (int kind = 0; kind < kTableKinds; ++kind) createDB(kind);
}

// ---- Slots ----

bool PelorinSaveDataControl::isValid(int kind, int slot) const {
    if (kind == kSystem) return true;
    if (slot < 0 || kind < 0 || kind >= kTableKinds) return false;
    return slot < counts_[kind];
}

// Tests the real table size, not counts_. Before create the counts already stand at 15 while the
// tables are empty, so isValid accepts slot 3 there and this does not.
bool PelorinSaveDataControl::isTableSlot(int kind, int slot) const {
    return kind >= 0 && kind < kTableKinds && slot >= 0 &&
           static_cast<std::size_t>(slot) < tables_[kind].size();
}

bool PelorinSaveDataControl::createSaveFilename(FCString& out, int kind, int slot) const {
    if (!isValid(kind, slot)) return false;
    out = folder_;
    // Kind 1 and slot 7 give "a7" after the folder. The number has no leading zeros, the form
    // isSaveFilename accepts.
    out.appendChar(kSlotLetters[kind]);
    out.appendLong(slot);
    return true;
}

PelorinSaveDataControl::Item& PelorinSaveDataControl::getItem(int kind, int slot) {
    if (isTableSlot(kind, slot)) return tables_[kind][static_cast<std::size_t>(slot)];
    // The spare entry is shared and cleared on each miss, so whatever a caller wrote into it does
    // not show up later. A change made through a reference to a table entry reaches the disk only
    // with the next saveDB of that kind.
    clearItem(emptyItem_);
    return emptyItem_;
}

bool PelorinSaveDataControl::isUsed(int kind, int slot) {
    // Key 0 marks an empty slot; time2key does not return 0 for a real save.
    return isTableSlot(kind, slot) && getItem(kind, slot).key != 0;
}

const FCString& PelorinSaveDataControl::memo(int kind, int slot) {
    if (isTableSlot(kind, slot)) return getItem(kind, slot).value;
    emptyMemo_.clear();
    return emptyMemo_;
}

void PelorinSaveDataControl::memo(int kind, int slot, const char* text) {
    if (!isTableSlot(kind, slot)) return;
    // The key stays as it is, so a memo alone does not make an empty slot count as used.
    getItem(kind, slot).value = FCString(text != nullptr ? text : "");
    saveDB(kind, nullptr);
}

void PelorinSaveDataControl::saveNotify(int kind, int slot, const pf::FILETIME& localTime, const char* memo) {
    if (!isTableSlot(kind, slot)) return;
    Item& item = getItem(kind, slot);
    item.key = time2key(localTime);
    item.value = FCString(memo != nullptr ? memo : "");
    saveDB(kind, nullptr);
}

void PelorinSaveDataControl::remove(int kind, int slot) {
    if (!isTableSlot(kind, slot)) return;
    Item& item = getItem(kind, slot);
    if (item.key != 0) clearItem(item);
    saveDB(kind, nullptr);
}

void PelorinSaveDataControl::copy(int kind, int slot, int fromKind, int fromSlot) {
    if ((kind == fromKind && slot == fromSlot) || !isTableSlot(kind, slot) || !isTableSlot(fromKind, fromSlot)) return;
    const Item source = getItem(fromKind, fromSlot);
    // Copying from an empty slot empties the destination, since key 0 is copied too.
    getItem(kind, slot) = source;
    saveDB(kind, nullptr);
}

void PelorinSaveDataControl::clearItem(Item& item) {
    item.key = 0;
    item.value.clear();
}

// ---- Keys ----

void PelorinSaveDataControl::key2time(pf::SYSTEMTIME& out, pf::DWORD key) {
    pf::FILETIME time{};
    // The high word is the DOS date and the low word the DOS time. Key 0x586F73CA splits into
    // 0x586F, 2024-03-15, and 0x73CA, 14:30:20. DOS time counts in steps of two seconds, so an odd
    // second cannot come back.
    pf::DosDateTimeToFileTime(static_cast<pf::WORD>(key >> 16), static_cast<pf::WORD>(key & 0xFFFF), &time);
    pf::FileTimeToSystemTime(&time, &out);
}

pf::DWORD PelorinSaveDataControl::time2key(const pf::FILETIME& localTime) {
    pf::WORD date = 0;
    pf::WORD time = 0;
    if (pf::FileTimeToDosDateTime(&localTime, &date, &time)) return (static_cast<pf::DWORD>(date) << 16) | time;
    pf::FILETIME first{};
    pf::DosDateTimeToFileTime(kFirstDosDate, 0, &first);
    // The conversion fails for times outside the DOS range, and comparing with its first day tells
    // which end was missed. A save from 1975 gets the earliest key, one from 2110 the latest.
    return isLaterSaveTime(first, localTime) ? kEarliestKey : kLatestKey;
}

// ---- Databases ----

void PelorinSaveDataControl::databaseName(FCString& out, int kind) const {
    // The kind indexes the name table unchecked; loadDB and saveDB test it before they call.
    out = folder_;
    out.append(kDatabaseNames[kind]);
}

void PelorinSaveDataControl::createDB(int kind) {
    if (kind == kSystem) return;
    if (kind < 0 || kind >= kTableKinds) kind = kUser;
    // loadDB fails only before it touches an entry, so the fresh database is written from a table
    // that has not been partly filled.
    if (loadDB(kind, nullptr)) return;
    initItems(kind);
    saveDB(kind, nullptr);
}

bool PelorinSaveDataControl::loadDB(int kind, const char* name) {
    if (kind < 0 || kind >= kTableKinds) return false;
    FCString path;
    if (name != nullptr) {
        path = FCString(name);
    } else {
        databaseName(path, kind);
    }
    if (!FCFileUty::exists(path.getText())) return false;
    FCFile file;
    if (file.openRead(path.getText()) != 0) return false;
    // A database written for fewer slots ends early; a torn last record
    // leaves its slot as it was.
    for (Item& item : tables_[kind]) {
        // Records carry no slot number: their position is the slot. Reading into locals first
        // means an entry changes only once both its key and memo have arrived. Records beyond the
        // table's size are not read, and the next saveDB leaves them out.
        pf::DWORD key = 0;
        FCString memo;
        if (readWords(file, &key, 1) != sizeof key || !memo.load(file)) break;
        item.key = key;
        item.value = memo;
    }
    return true;
}

void PelorinSaveDataControl::saveDB(int kind, const char* name) {
    if (kind < 0 || kind >= kTableKinds) return;
    FCString path;
    if (name != nullptr) {
        path = FCString(name);
    } else {
        databaseName(path, kind);
    }
    FileReplacement replacement(path.getText(), true);
    for (const Item& item : tables_[kind]) {
        // The key and then the memo, in slot order, must match what loadDB reads. Empty slots are
        // written too, or later records would move to the wrong slot.
        writeWords(replacement.file(), &item.key, 1);
        item.value.save(replacement.file());
    }
    // Flushed before the commit, so that buffered records reach the replacement before it takes
    // the database's place.
    replacement.file().flush();
    replacement.commit();
}

void PelorinSaveDataControl::initItems(int kind) {
    for (Item& item : tables_[kind]) {
        if (item.key != 0) clearItem(item);
    }
}

// ---- Titles ----

int PelorinSaveDataControl::title(FCString& out, int kind, int slot, bool useTemplate, pf::DWORD* key) {
    if (!isValid(kind, slot)) return -1;
    // The procedure is called only for a valid slot and is not given the key pointer. If it calls
    // title for the same slot it must pass useTemplate as true, or it would be called again
    // without end.
    if (!useTemplate && titleProc_ != nullptr) return titleProc_(this, out, kind, slot);
    const bool used = isUsed(kind, slot);
    const Item& item = getItem(kind, slot);
    pf::SYSTEMTIME time{};
    if (used) key2time(time, item.key);
    if (!useTemplate) {
        if (!used) {
            // A system slot has no entry and always lands here without a template: out keeps its
            // old text and the result is 0.
            if (kind != kSystem) {
                out = kind == kQuick ? kEmptyQuickTitle : kEmptyLongTitle;
                out.append(kNotSaved);
            }
            return 0;
        }
        out.clear();
        // For 2024-03-15 14:30:20 and the memo "Intro", a user or auto slot reads "24/03/15
        // 14:30:20 Intro" and a quick slot "03/15 14:30 Intro".
        if (kind == kUser || kind == kAuto) {
            appendTitleTwo(out, time.wYear % 100);
            out.append("/");
        }
        if (kind != kSystem) {
            appendTitleTwo(out, time.wMonth);
            out.append("/");
            appendTitleTwo(out, time.wDay);
            out.append(" ");
            appendTitleTwo(out, time.wHour);
            out.append(":");
            appendTitleTwo(out, time.wMinute);
            if (kind != kQuick) {
                out.append(":");
                appendTitleTwo(out, time.wSecond);
            }
            out.append(" ");
        }
        out.append(item.value.getText());
        return 1;
    }
    // In template mode out comes in as the template, so for an empty slot it is cleared to keep
    // raw placeholders off the screen.
    if (!used) {
        out.clear();
        if (key != nullptr) *key = 0;
        return 0;
    }
    if (key != nullptr) *key = item.key;
    const auto number = [](int value, int width) {
        FCString text;
        text.appendLong(value, 10, width, '0');
        return text;
    };
    // Slot 7 becomes "007" for %IDX% and %ID3%, and "07" for %ID2%.
    const FCString id3 = number(slot, 3);
    out.replace("%IDX%", id3.getText());
    out.replace("%ID3%", id3.getText());
    out.replace("%ID2%", number(slot, 2).getText());
    out.replace("%YYYY%", number(time.wYear, 4).getText());
    out.replace("%YY%", number(time.wYear % 100, 2).getText());
    // %MM% is the month and %mm% the minute; they differ only in case.
    out.replace("%MM%", number(time.wMonth, 2).getText());
    out.replace("%DD%", number(time.wDay, 2).getText());
    out.replace("%hh%", number(time.wHour, 2).getText());
    out.replace("%mm%", number(time.wMinute, 2).getText());
    out.replace("%ss%", number(time.wSecond, 2).getText());
    out.replace("\\n", "\n");
    // The memo goes in last, so placeholders or a backslash and n inside the player's text stay as
    // written.
    out.replace("%memo%", item.value.getText());
    return 1;
}

void PelorinSaveDataControl::initTitleIterator(int kind, bool sorted) {
    // A kind without slots falls back to user saves. The system kind passes isValid and is kept,
    // but its iteration has nothing to give.
    iterationKind_ = isValid(kind, 0) ? kind : kUser;
    iterationPosition_ = 0;
    sorted_ = sorted;
    sortList_.clear();
    sortPosition_ = 0;
    if (!sorted || iterationKind_ == kSystem) return;
    // The order is fixed here from the keys as they are now. Later saves do not move slots in the
    // list, though their titles are read fresh at each step.
    for (int slot = 0; slot < counts_[iterationKind_]; ++slot)
        sortList_.emplace_back(static_cast<std::int32_t>(getItem(iterationKind_, slot).key), slot);
    // Slots were added in rising order and the sort is stable, so saves sharing a key stay in slot
    // order.
    std::stable_sort(sortList_.begin(), sortList_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

int PelorinSaveDataControl::nextTitle(FCString& out, int& slot, bool skip, bool useTemplate, pf::DWORD* key) {
    // The system kind has no table to walk: its iteration ends at once.
    if (sorted_) {
        if (sortPosition_ >= sortList_.size()) {
            sortList_.clear();
            sortPosition_ = 0;
            sorted_ = false;
            // After the end the iterator stands at the first user slot, unsorted. A caller must
            // stop at -1, since another call would start walking the user slots.
            iterationKind_ = kUser;
            return -1;
        }
        const int next = sortList_[sortPosition_++].second;
        // A skipped step moves on but leaves slot and out alone, and its 0 does not mean that the
        // slot is empty.
        if (skip) return 0;
        slot = next;
        return title(out, iterationKind_, next, useTemplate, key);
    }
    if (iterationKind_ == kSystem || !isValid(iterationKind_, iterationPosition_)) {
        iterationKind_ = kUser;
        iterationPosition_ = 0;
        return -1;
    }
    const int next = iterationPosition_++;
    if (skip) return 0;
    slot = next;
    return title(out, iterationKind_, next, useTemplate, key);
}

int PelorinSaveDataControl::nextTitle(FCString& out1, FCString& out2, FCString& out3, int& slot, bool skip,
                                      bool useTemplate, pf::DWORD* key) {
    const int result = nextTitle(out1, slot, skip, useTemplate, key);
    // Only the first call steps the iterator; the other two lines are built for the same slot.
    // After a skip slot was not set, and after the end the kind has been reset, so neither may be
    // used then.
    if (result >= 0 && !skip) {
        title(out2, iterationKind_, slot, useTemplate, key);
        title(out3, iterationKind_, slot, useTemplate, key);
    }
    return result;
}

// ---- Files by time ----

bool PelorinSaveDataControl::isSaveFilename(const char* name, int* kind) {
    if (name == nullptr || name[0] == '\0') return false;
    FCString expected;
    expected.appendChar(name[0]);
    // The name is rebuilt from its letter and number and must come out the same. "u7" passes,
    // while "u07" gives "u7" and "udb" has no number, so both fail.
    expected.appendLong(slotOfName(name));
    if (std::strcmp(expected.getText(), name) != 0) return false;
    const int letterKind = slotKindOfLetter(name[0]);
    // Any first character passes the name test, so "x5" returns true with kind untouched. Callers
    // that need a slot letter must preset kind to a value they can recognise.
    if (kind != nullptr && letterKind >= 0) *kind = letterKind;
    return true;
}

bool PelorinSaveDataControl::getLatest(pf::DWORD flags, int& kind, int& slot) const {
    FCFileEnumeration search;
    FCString pattern(folder_);
    pattern.append("*");
    search.setPath(pattern.getText());
    bool found = false;
    pf::FILETIME best{};
    FCString bestName;
    while (search.findNext()) {
        if (search.isFolder()) continue;
        const pf::WIN32_FIND_DATAA& data = search.getFindData();
        if (found && !isLaterSaveTime(data.ftLastWriteTime, best)) continue;
        int entryKind = -1;
        // Only the four slot letters name save files.
        if (!isSaveFilename(data.cFileName, &entryKind) || entryKind < 0) continue;
        // The system flag works the other way round from the skip flags. Flags 0 take user, auto
        // and quick saves, 0x5 leaves only quick, and 0x87 only system.
        if (((flags & kSkipUser) != 0 && entryKind == kUser) || ((flags & kSkipQuick) != 0 && entryKind == kQuick) ||
            ((flags & kSkipAuto) != 0 && entryKind == kAuto) || ((flags & kWithSystem) == 0 && entryKind == kSystem))
            continue;
        found = true;
        best = data.ftLastWriteTime;
        bestName = FCString(data.cFileName);
    }
    if (!found) return false;
    // The outputs are set only on success. The slot comes from the file name and is not checked
    // against the counts, so it may lie beyond the table.
    kind = slotKindOfLetter(bestName.getText()[0]);
    slot = slotOfName(bestName.getText());
    return true;
}

int PelorinSaveDataControl::findByTime(int kind, bool latest) const {
    // The system kind has no pattern and ends here too.
    if (kind < 0 || kind >= kTableKinds) return -1;
    FCFileEnumeration search;
    FCString pattern(folder_);
    pattern.append(kKindPatterns[kind]);
    search.setPath(pattern.getText());
    bool found = false;
    pf::FILETIME best{};
    int slot = -1;
    while (search.findNext()) {
        if (search.isFolder()) continue;
        const pf::WIN32_FIND_DATAA& data = search.getFindData();
        if (!isSaveFilename(data.cFileName, nullptr)) continue;
        // The first match is always taken; after that a file must be strictly later, or strictly
        // earlier for the oldest, to replace it.
        if (found &&
            !(latest ? isLaterSaveTime(data.ftLastWriteTime, best) : isLaterSaveTime(best, data.ftLastWriteTime)))
            continue;
        found = true;
        best = data.ftLastWriteTime;
        slot = slotOfName(data.cFileName);
    }
    return slot;
}

int PelorinSaveDataControl::getLatest(int kind) const { return findByTime(kind, true); }

int PelorinSaveDataControl::getOldest(int kind) const { return findByTime(kind, false); }

// ---- Folders ----

void PelorinSaveDataControl::getLayouterSaveFolder(FCString& out) const {
    // This and the two methods below append to out without clearing it, so a caller that wants
    // just the path must pass an empty string. The folder is not created here.
    out.append(folder_.getText());
    out.append("layouter\\");
}

void PelorinSaveDataControl::getRecFolder(FCString& out) const {
    out.append(folder_.getText());
    out.append("rec\\");
}

void PelorinSaveDataControl::getTweetFolder(FCString& out) const {
    out.append(folder_.getText());
    out.append("tw\\");
}
