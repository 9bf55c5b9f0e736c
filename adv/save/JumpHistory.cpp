// The jump history: records, register lists, the database reader and the
// save-data block.
#include "adv/save/JumpHistory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "adv/state/LocalHolder.h"
#include "foundation/FCFile.h"
#include "foundation/FCFileUty.h"

namespace {

// The line break that "\n" in a database text stands for.
constexpr char kJumpTextBreak[] = "\n";
// The line break of the debug dump.
constexpr char kJumpDumpBreak[] = "\r\n";
// The name that stands for a speaker without a name.
constexpr char kJumpNoName[] = "$noname$";
// Kinds below this one have no speaker name.
constexpr std::int32_t kJumpFirstNamedKind = 3;
constexpr int kJumpFieldCount = 9;
constexpr int kJumpDumpPerLine = 16;

std::mutex jumpRegistersLock;
// Under jumpRegistersLock.
JumpHistoryRegisters jumpRegisters;

// The byte order is fixed by shifts, not by the host's memory layout: 0x12345678 goes out as 78 56
// 34 12. jumpGet32 is the inverse, and the two must change together.
void jumpPut32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

std::uint32_t jumpGet32(const std::uint8_t* at) {
    // Each byte is widened to unsigned before its shift; left as a promoted int, a top byte of
    // 0x80 or more would be shifted into the sign bit.
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

bool isJumpBlank(char c) { return c == ' ' || c == '\t'; }

// The line without the blanks, tabs and carriage returns at its ends.
std::string trimJumpLine(const std::string& line) {
    // The two ends close in on each other and stop when they meet, so a line of blanks alone gives
    // an empty string.
    std::size_t from = 0;
    std::size_t to = line.size();
    while (from < to && (isJumpBlank(line[from]) || line[from] == '\r')) ++from;
    while (to > from && (isJumpBlank(line[to - 1]) || line[to - 1] == '\r')) --to;
    return line.substr(from, to - from);
}

// The non-empty trimmed lines of the text.
std::vector<std::string> jumpLines(const char* text, int length) {
    std::vector<std::string> lines;
    const char* end = text + length;
    const char* from = text;
    // Lines are split at the line feed only; a carriage return before it falls to trimJumpLine, so
    // both line-ending styles read alike. The last line needs no line feed.
    while (from < end) {
        const char* stop = static_cast<const char*>(std::memchr(from, '\n', static_cast<std::size_t>(end - from)));
        if (stop == nullptr) stop = end;
        std::string line = trimJumpLine(std::string(from, stop));
        if (!line.empty()) lines.push_back(std::move(line));
        from = stop + 1;
    }
    return lines;
}

// The nine fields of an entry line: blanks and tabs before each skipped,
// the last taking the rest of the line. Missing fields stay empty.
std::vector<std::string> jumpFields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t at = 0;
    while (static_cast<int>(fields.size()) < kJumpFieldCount) {
        while (at < line.size() && isJumpBlank(line[at])) ++at;
        const std::size_t comma = line.find(',', at);
        // The ninth field is never searched for its end, so message text may hold commas: after
        // eight fields, "Well, yes" stays one field. A line that runs out of commas earlier ends
        // here too.
        if (static_cast<int>(fields.size()) == kJumpFieldCount - 1 || comma == std::string::npos) {
            fields.push_back(line.substr(std::min(at, line.size())));
            break;
        }
        fields.push_back(line.substr(at, comma - at));
        at = comma + 1;
    }
    // Pads a short line to nine fields, so readEntryLine can index 0 to 8 without checking.
    fields.resize(kJumpFieldCount);
    return fields;
}

// Text without leading digits gives 0, so a missing field counts as 0.
std::int32_t jumpInt(const std::string& field) {
    return static_cast<std::int32_t>(std::strtol(field.c_str(), nullptr, 10));
}

}  // namespace

// ---- Records ----

bool HistoryItem::getFlag(int i) const {
    // Flag 37, for instance, is bit 5 of word 1. An index outside 0 to 63 reads as not set.
    if (i < 0 || i >= kFlagBits) return false;
    return (flagBits[static_cast<std::size_t>(i / 32)] >> (i % 32) & 1U) != 0;
}

// Flags can only be set here, not cleared, so a snapshot has to start from a fresh record, whose
// words are zero.
void HistoryItem::setFlag(int i) {
    if (i < 0 || i >= kFlagBits) return;
    flagBits[static_cast<std::size_t>(i / 32)] |= 1U << (i % 32);
}

// setValue and getValue both derive the byte width of a value from this count (52 / 26 = 2), so
// each count has to divide kValueBytes exactly.
int HistoryItem::valueCount(int kind) {
    switch (kind) {
    case 2:
    case 3: return kValueBytes / 2;
    case 4:
    case 5: return kValueBytes;
    default: return kValueBytes / 4;
    }
}

void HistoryItem::setValue(int i, int kind, std::int32_t value) {
    if (i < 0 || i >= valueCount(kind)) return;
    const int width = kValueBytes / valueCount(kind);
    const auto bits = static_cast<std::uint32_t>(value);
    // Value 3 of kind 2 takes bytes 6 and 7; -2 is stored there as FE FF, and the higher bytes of
    // the int32 are dropped.
    for (int b = 0; b < width; ++b)
        values[static_cast<std::size_t>(i * width + b)] = static_cast<std::uint8_t>(bits >> (8 * b));
}

// The record doesn't store its kind, so the caller must pass the one used for packing; another
// width would read other bytes.
std::int32_t HistoryItem::getValue(int i, int kind) const {
    if (i < 0 || i >= valueCount(kind)) return 0;
    const int width = kValueBytes / valueCount(kind);
    std::uint32_t bits = 0;
    for (int b = 0; b < width; ++b)
        bits |= static_cast<std::uint32_t>(values[static_cast<std::size_t>(i * width + b)]) << (8 * b);
    // The narrowing cast restores the sign: the bytes FE FF come back as -2 for kind 2 and as
    // 65534 for kind 3.
    switch (kind) {
    case 2: return static_cast<std::int16_t>(bits);
    case 3: return static_cast<std::uint16_t>(bits);
    case 4: return static_cast<std::int8_t>(bits);
    case 5: return static_cast<std::uint8_t>(bits);
    default: return static_cast<std::int32_t>(bits);
    }
}

// ---- Register lists ----

void setJumpHistoryRegisters(int kind, const std::set<int>& registers) {
    std::lock_guard<std::mutex> hold(jumpRegistersLock);
    std::int32_t* list = jumpRegisters.flags.data();
    std::size_t size = jumpRegisters.flags.size();
    // The stored kind changes only along with the value list, under the same lock, so a reader
    // can't see a new list with an old kind.
    if (kind != -1) {
        list = jumpRegisters.values.data();
        size = jumpRegisters.values.size();
        jumpRegisters.kind = kind >= 0 && kind <= 5 ? kind : 0;
    }
    // The zeros left behind the copied numbers are what ends a list shorter than its array.
    std::fill(list, list + size, 0);
    std::size_t at = 0;
    // The set runs in ascending order, so the numbers should be positive: a 0 or negative one
    // would come first and end the list at once for append.
    for (const int number : registers) {
        if (at == size) break;
        list[at++] = number;
    }
}

JumpHistoryRegisters getJumpHistoryRegisters() {
    std::lock_guard<std::mutex> hold(jumpRegistersLock);
    return jumpRegisters;
}

// ---- The history ----

void JumpHistory::init() {
    flags_ = 0;
    items_.clear();
    maximum_ = 0;
}

void JumpHistory::setOn(bool on) {
    if (on) {
        flags_ |= kOn;
    } else {
        flags_ &= ~kOn;
    }
}

int JumpHistory::loadDatabase(const char* path, pf::ULONG key) {
    if (!database_.empty()) return kAlreadyLoaded;
    if (path == nullptr || !FCFileUty::isFile(path)) return kNoFile;
    FCString text;
    text.loadText(path, 0, static_cast<int>(key), 0);
    const std::vector<std::string> lines = jumpLines(text.getText(), text.getLength());
    if (lines.empty()) return kLoaded;
    const std::string& header = lines.front();
    // jumpLines drops empty lines, so the first character exists here and in the loop below.
    if (header[0] != '#') return kBadHeader;
    const std::size_t digits = header.find_first_not_of('#');
    // All leading "#" are skipped, so "##120" gives 120; a header of "#" alone gives 0.
    const long long n = digits == std::string::npos ? 0 : std::strtoll(header.c_str() + digits, nullptr, 10);
    if (n > kMaxDatabaseNumber) return kBadHeader;
    // No database is made for 0, so a later call isn't turned away as already loaded.
    if (n <= 0) return kLoaded;
    // Entry numbers index the vector directly and run from 0 to N, hence one element more than N.
    database_.assign(static_cast<std::size_t>(n) + 1, HistoryData());
    // Must be set before the entry lines are read, since readEntryLine checks their numbers
    // against it. It is also the limit on the number of records in append and read.
    maximum_ = static_cast<std::int32_t>(n);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (lines[i][0] == ';' || lines[i][0] == '#') continue;
        readEntryLine(lines[i].c_str());
    }
    return kLoaded;
}

void JumpHistory::readEntryLine(const char* line) {
    const std::vector<std::string> fields = jumpFields(line);
    const std::int32_t number = jumpInt(fields[0]);
    if (number < 0 || number > maximum_ || database_.empty()) return;
    HistoryData& entry = database_[static_cast<std::size_t>(number)];
    entry.number = number;
    // Base 0 lets the flags be written in decimal or as hexadecimal with 0x: "0x10" gives 16.
    entry.flags = static_cast<std::uint32_t>(std::strtoul(fields[1].c_str(), nullptr, 0));
    entry.block = jumpInt(fields[2]);
    entry.position = jumpInt(fields[3]);
    entry.scenario = fields[4].c_str();
    entry.extra = fields[5].c_str();
    entry.kind = jumpInt(fields[6]);
    entry.name = entry.kind < kJumpFirstNamedKind || fields[7] == kJumpNoName ? "" : fields[7].c_str();
    entry.text = fields[8].c_str();
    // The file holds a backslash followed by the letter n; each such pair becomes a real line
    // break.
    entry.text.replace("\\n", kJumpTextBreak);
}

void JumpHistory::append(int entry, LocalHolder* registers) {
    if (!isOn()) return;
    HistoryItem item;
    item.entry = entry;
    if (registers != nullptr) {
        // Works on a copy, so the lock isn't held while the registers are read, and the numbers
        // and the kind belong together.
        const JumpHistoryRegisters lists = getJumpHistoryRegisters();
        for (int i = 0; i < JumpHistoryRegisters::kFlagCount && lists.flags[static_cast<std::size_t>(i)] > 0; ++i) {
            if (registers->getReg(lists.flags[static_cast<std::size_t>(i)]) != 0) item.setFlag(i);
        }
        // The kind limits how many listed registers are recorded: with kind 0 only the first 13
        // are, even if the list holds 52.
        const int count = HistoryItem::valueCount(lists.kind);
        for (int i = 0; i < count && lists.values[static_cast<std::size_t>(i)] > 0; ++i) {
            item.setValue(i, lists.kind, registers->getReg(lists.values[static_cast<std::size_t>(i)]));
        }
    }
    // The maximum stays 0 until a database has been loaded, so nothing is recorded before that.
    if (maximum_ <= 0) return;
    while (static_cast<int>(items_.size()) >= maximum_) items_.pop_front();
    items_.push_back(item);
}

void JumpHistory::clear() {
    if (!isOn()) return;
    items_.clear();
}

void JumpHistory::cut(int count) {
    if (count <= 0) {
        items_.clear();
        return;
    }
    // The oldest records are the ones kept: with ten records, a count of 4 leaves records 0 to 3.
    // A count at or above the size changes nothing.
    if (count < getItemCount()) items_.erase(items_.begin() + count, items_.end());
}

// ---- The save-data block ----

void JumpHistory::save(FCFile& file) const {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(8 + items_.size() * kItemBytes);
    jumpPut32(bytes, static_cast<std::uint32_t>(items_.size()));
    jumpPut32(bytes, HistoryItem::kValueBytes);
    for (const HistoryItem& item : items_) {
        // Entry, two flag words and 52 value bytes make 4 + 8 + 52 = 64 bytes, which must stay
        // equal to kItemBytes because read steps through the block by it.
        jumpPut32(bytes, static_cast<std::uint32_t>(item.entry));
        jumpPut32(bytes, item.flagBits[0]);
        jumpPut32(bytes, item.flagBits[1]);
        bytes.insert(bytes.end(), item.values.begin(), item.values.end());
    }
    file.write(bytes.data(), static_cast<pf::DWORD>(bytes.size()));
}

bool JumpHistory::load(FCFile& file) {
    std::deque<HistoryItem> read;
    // The local deque hides the member function of the same name, hence the explicit this.
    if (!this->read(file, read)) return false;
    replace(std::move(read));
    return true;
}

bool JumpHistory::read(FCFile& file, std::deque<HistoryItem>& out) const {
    out.clear();
    std::uint8_t header[8];
    if (file.read(header, sizeof(header)) != sizeof(header)) return false;
    const std::uint32_t count = jumpGet32(header);
    const std::uint32_t valueSize = jumpGet32(header + 4);
    // Bounds the memcpy below, which would otherwise run past the value array of the record.
    if (valueSize > HistoryItem::kValueBytes || valueSize % 4 != 0) return false;
    if (count == 0 || count > static_cast<std::uint32_t>(std::max(maximum_, 0))) return true;
    const std::uint64_t size = static_cast<std::uint64_t>(file.getSize64());
    // The count is checked against what is left of the file before memory is reserved for it.
    // Testing the position first keeps the unsigned subtraction from wrapping.
    const std::uint64_t position = file.getPosition();
    const std::uint64_t needed = static_cast<std::uint64_t>(count) * kItemBytes;
    if (position > size || needed > size - position) return false;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(needed));
    // The count is at most kMaxDatabaseNumber here, so the block is at most 64,000,000 bytes and
    // fits the DWORD.
    if (file.read(bytes.data(), static_cast<pf::DWORD>(needed)) != needed) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* at = bytes.data() + static_cast<std::size_t>(i) * kItemBytes;
        HistoryItem item;
        item.entry = static_cast<std::int32_t>(jumpGet32(at));
        item.flagBits[0] = jumpGet32(at + 4);
        item.flagBits[1] = jumpGet32(at + 8);
        // Records are 64 bytes apart whatever the value size; with a size of 40, the last 12 value
        // bytes keep the zeros of the new record.
        std::memcpy(item.values.data(), at + 12, valueSize);
        out.push_back(item);
    }
    return true;
}

// ---- Accessors and the dump ----

const HistoryData* JumpHistory::getData(int n) const {
    // A number within the range that had no line in the file gives an entry whose number is -1,
    // not null.
    if (n < 0 || n >= getDatabaseSize()) return nullptr;
    return &database_[static_cast<std::size_t>(n)];
}

// The pointer refers to the record inside the history and is valid only until that record is
// removed or the history is replaced; copy the record to keep it longer.
const HistoryItem* JumpHistory::getItem(int i) const {
    if (i < 0 || i >= getItemCount()) return nullptr;
    return &items_[static_cast<std::size_t>(i)];
}

FCString JumpHistory::dump() const {
    FCString text;
    text.appendFormat("db size: %d%s", getDatabaseSize(), kJumpDumpBreak);
    text.appendFormat("history size: %d%s%s", getItemCount(), kJumpDumpBreak, kJumpDumpBreak);
    for (int i = 0; i < getItemCount(); ++i) {
        // A line ends after indexes 15, 31 and so on, and after the last record: twenty records
        // print as sixteen and four.
        const bool lineEnd = i % kJumpDumpPerLine == kJumpDumpPerLine - 1 || i == getItemCount() - 1;
        text.appendFormat("%5d%s", static_cast<int>(items_[static_cast<std::size_t>(i)].entry),
                          lineEnd ? kJumpDumpBreak : ",");
    }
    return text;
}
