// UxZpw: construction, the typed getters and setters and removal.
#include "foundation/UxZpw.h"

#include "foundation/Diagnostic.h"
#include "foundation/FCPosString.h"
#include "foundation/FCRect.h"

namespace {

// The readers below split at this comma, while the setters write it through their own format
// strings, so a change here must be made in setRect, setPoint and setPosString too.
constexpr char kFieldSeparator[] = ",";
constexpr char kFieldBlanks[] = " \t";

// Up to count numbers of a value; fields that are missing read 0.
void numberFields(const FCString& value, int* numbers, int count) {
    // Callers pass uninitialised arrays, so the zeros written here are what a missing field reads:
    // "7,9" read as four numbers gives 7, 9, 0, 0.
    for (int i = 0; i < count; ++i) numbers[i] = 0;
    // The split runs on a copy because the table's entry is const here; rewind makes it begin at
    // the first character.
    FCString text(value);
    text.rewind();
    text.splitInts(numbers, count, kFieldSeparator, kFieldBlanks);
}

}  // namespace

UxZpw::UxZpw() { enableSave(); }

UxZpw::UxZpw(const char* path) {
    // The result of load is dropped on purpose: a missing file still leaves its path as the file
    // name, so entries set later can be saved there on destruction.
    enableSave();
    load(path);
}

UxZpw::UxZpw(const char* path, const FCString& macros) {
    enableSave();
    // This load leaves the file name empty, so the destructor writes nothing unless a name is
    // given later.
    load(path, macros);
}

UxZpw::~UxZpw() {
    // fileCurrent_ keeps an object that was loaded and merely read from rewriting its file.
    if (!isSaveEnabled() || fileName_.isEmpty() || fileCurrent_) return;
    try {
        // Null selects the remembered file name; false means that an emptied table is still
        // written out instead of its file being deleted.
        save(nullptr, false);
    } catch (const Diagnostic&) {
        // The user has seen the failure and chose to give up; a destructor
        // cannot pass it on.
    }
}

// Any negative index leaves the key bare, and a null key counts as empty text. Indexed and plain
// keys share one namespace: "item1" with index 2 and "item" with index 12 both name "item12".
FCString UxZpw::keyOf(const char* key, int index) {
    FCString text(key ? key : "");
    if (index >= 0) text.appendLong(index);
    return text;
}

// The result points into the table: it survives the insertion of other keys, but not the removal
// of its entry or clear(). Null means no such key, which differs from an empty value.
const FCString* UxZpw::find(const char* key, int index) const {
    auto found = table_.find(keyOf(key, index));
    return found == table_.end() ? nullptr : &found->second;
}

void UxZpw::insertFirst(const FCString& key, const FCString& value) {
    // emplace leaves an existing entry alone, which is how the first definition wins; a rejected
    // duplicate does not mark the file as outdated.
    if (table_.emplace(key, value).second) fileCurrent_ = false;
}

void UxZpw::store(const FCString& key, const FCString& value) {
    auto [at, inserted] = table_.emplace(key, value);
    if (!inserted) {
        // Setting a value that is already held must not touch fileCurrent_, or the destructor
        // would save an unchanged table.
        if (at->second == value) return;
        at->second = value;
    }
    fileCurrent_ = false;
}

// --- Getters -----------------------------------------------------------------

bool UxZpw::get(FCString& out, const char* key, int index) const {
    const FCString* value = find(key, index);
    if (!value) return false;
    out = *value;
    return true;
}

bool UxZpw::getInt(int& out, const char* key, int index) const {
    const FCString* value = find(key, index);
    if (!value) return false;
    // True reports that the key exists, not that its text is a number.
    out = value->toInt();
    return true;
}

bool UxZpw::getULong(pf::DWORD& out, const char* key, int index) const {
    const FCString* value = find(key, index);
    if (!value) return false;
    out = value->toULong();
    return true;
}

bool UxZpw::getRect(FCRect& out, const char* key, int index) const {
    const FCString* value = find(key, index);
    if (!value) return false;
    int f[4];
    numberFields(*value, f, 4);
    // The last two fields are a size, not a corner: "10,20,30,40" gives right 40 and bottom 60.
    out.setXYWH(f[0], f[1], f[2], f[3]);
    return true;
}

bool UxZpw::getPoint(pf::POINT& out, const char* key, int index) const {
    const FCString* value = find(key, index);
    if (!value) return false;
    int f[2];
    numberFields(*value, f, 2);
    out.x = f[0];
    out.y = f[1];
    return true;
}

bool UxZpw::getPosString(UxPosString& out, const char* key, int index) const {
    const FCString* value = find(key, index);
    if (!value) return false;
    FCString text(*value);
    text.rewind();
    FCString fields[3];
    // Keeping empty fields holds the text in third place even when a coordinate is blank, and the
    // rest flag keeps its commas: "10,20,a,b" gives 10, 20 and "a,b".
    text.split(fields, 3, kFieldSeparator, FCString::kSplitKeepEmpty | FCString::kSplitRestInLast,
               kFieldBlanks);
    // The text goes in first, so the coordinates set afterwards stand whatever the assignment does
    // to the position.
    out = fields[2];
    out.setX(fields[0].toInt());
    out.setY(fields[1].toInt());
    return true;
}

bool UxZpw::getList(const char* key, FCString* out, int count, const char* delimiters, int flags,
                    const char* skip) const {
    const FCString* value = find(key, kNoIndex);
    if (!value) return false;
    FCString text(*value);
    text.rewind();
    text.split(out, count, delimiters, flags, skip);
    return true;
}

bool UxZpw::contains(const char* key) const { return find(key, kNoIndex) != nullptr; }

// --- Getters with a default --------------------------------------------------

bool UxZpw::get(FCString& out, const char* key, const char* defaultValue, int index, bool store) {
    if (get(out, key, index)) return true;
    out = defaultValue ? defaultValue : "";
    // Storing makes the file outdated, so a default can reach the file at the next save. This call
    // still returns false; the next one for the same key finds the entry.
    if (store) set(key, defaultValue, index);
    return false;
}

bool UxZpw::getInt(int& out, const char* key, int defaultValue, int index, bool store) {
    if (getInt(out, key, index)) return true;
    out = defaultValue;
    if (store) setInt(key, defaultValue, index);
    return false;
}

bool UxZpw::getULong(pf::DWORD& out, const char* key, pf::DWORD defaultValue, int index,
                     bool store) {
    if (getULong(out, key, index)) return true;
    out = defaultValue;
    if (store) setULong(key, defaultValue, index);
    return false;
}

bool UxZpw::getRect(FCRect& out, const char* key, const FCRect& defaultValue, int index,
                    bool store) {
    if (getRect(out, key, index)) return true;
    out = defaultValue;
    if (store) setRect(key, defaultValue, index);
    return false;
}

bool UxZpw::getPoint(pf::POINT& out, const char* key, const pf::POINT& defaultValue, int index,
                     bool store) {
    if (getPoint(out, key, index)) return true;
    out = defaultValue;
    if (store) setPoint(key, defaultValue, index);
    return false;
}

bool UxZpw::getPoint(pf::POINT& out, const char* key, int defaultX, int defaultY, int index,
                     bool store) {
    return getPoint(out, key, pf::POINT{defaultX, defaultY}, index, store);
}

bool UxZpw::getPosString(UxPosString& out, const char* key, int defaultX, int defaultY,
                         const char* defaultText, int index, bool store) {
    if (getPosString(out, key, index)) return true;
    out = defaultText ? defaultText : "";
    out.setX(defaultX);
    out.setY(defaultY);
    if (store) setPosString(key, defaultX, defaultY, defaultText, index);
    return false;
}

void UxZpw::getFlag(int& bits, const char* key, int mask, int defaultValue, bool store) {
    int value = 0;
    // The result can be ignored because value is written either way, from the entry or from the
    // default.
    getInt(value, key, defaultValue, kNoIndex, store);
    if (value != 0) {
        bits |= mask;
    } else {
        // Bits outside the mask are kept: bits 5 with mask 4 and a value of 0 become 1.
        bits &= ~mask;
    }
}

// --- Setters -----------------------------------------------------------------

void UxZpw::set(const char* key, const char* value, int index) {
    // A null value stores an empty entry; it does not remove the key.
    store(keyOf(key, index), FCString(value ? value : ""));
}

void UxZpw::setInt(const char* key, int value, int index) {
    FCString text;
    text.appendLong(value);
    store(keyOf(key, index), text);
}

void UxZpw::setULong(const char* key, pf::DWORD value, int index) {
    FCString text;
    text.appendULong(value);
    store(keyOf(key, index), text);
}

void UxZpw::setRect(const char* key, const FCRect& value, int index) {
    FCString text;
    // Width and height are written, not right and bottom, to match what getRect passes to setXYWH.
    text.appendFormat("%d,%d,%d,%d", value.getLeft(), value.getTop(), value.getWidth(), value.getHeight());
    store(keyOf(key, index), text);
}

void UxZpw::setPoint(const char* key, const pf::POINT& value, int index) {
    FCString text;
    text.appendFormat("%d,%d", value.x, value.y);
    store(keyOf(key, index), text);
}

void UxZpw::setPosString(const char* key, int x, int y, const char* text, int index) {
    FCString value;
    value.appendFormat("%d,%d,", x, y);
    // The text is appended separately, not through the format, and may hold commas, since
    // getPosString takes everything after the second one.
    value.append(text);
    store(keyOf(key, index), value);
}

// --- Removing and clearing ---------------------------------------------------

void UxZpw::remove(const char* key, int index) {
    if (table_.erase(keyOf(key, index)) != 0) fileCurrent_ = false;
}

void UxZpw::removeRange(const char* key, int first, int last) {
    // Both ends are included, and first above last removes nothing. The wider counter lets the
    // loop end when last is the largest int, where an int would overflow. A range starting at -1
    // also removes the bare key.
    for (long long index = first; index <= last; ++index) remove(key, static_cast<int>(index));
}

void UxZpw::clear() {
    table_.clear();
    // Without a file name the destructor skips its save, so clearing an object does not by itself
    // empty the file it came from.
    fileName_.clear();
    macros_.removeAll();
    // With the header and key forgotten, a later save no longer scrambles the table as its former
    // file was.
    header_.clear();
    headerKey_ = 0;
    fileCurrent_ = false;
}
