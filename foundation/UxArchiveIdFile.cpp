/*
 * Loads and saves the id file of a resource set, looks numbers up in it, and copies packed items
 * back out into files of their own. A load checks the header, reads the table records into a list
 * aside and swaps them into the object once the last one has been read. A lookup goes from a
 * number to the first table holding it, then to an offset and size in the data file named after
 * that table's number. Extraction uses the same lookup and the folder remembered by the load, so a
 * load has to come first. Tables stay owned by the object, and entries that were handed out point
 * into them.
 */
#include "foundation/UxArchiveIdFile.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "foundation/FCFile.h"
#include "foundation/FCFileMapping.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCPathName.h"
#include "foundation/FileRemaining.h"
#include "foundation/LittleEndian.h"
#include "platform/files/FileHandle.h"
#include "platform/files/FileOps.h"
#include "platform/files/ReplacementFile.h"

namespace {

// Signature 4 bytes, reserved 2, width 2, type 4 and table count 4.
constexpr int kHeaderSize = 16;
// The smallest record: the older form without entries.
constexpr int kMinimumRecordSize = 16;
// An offset word and a size word. The entries in memory keep the same layout as in the file.
constexpr int kPairSize = 8;
// Reads of the entry pairs are split into pieces no larger than this.
constexpr pf::DWORD kReadPiece = 1u << 30;
// Names are made for tables 0 to 255: the file names keep two hexadecimal
// digits of the table.
constexpr int kTableNames = 256;

// The extension is kept without its dot, which appendTypeExtension puts in front on request.
struct TypeExtension {
    int type;
    const char* extension;
};

constexpr TypeExtension kExtensions[] = {
    {17, "gyu"}, {18, "dlg"}, {19, "mpg"}, {32, "v"}, {33, "ogg"}, {34, "wav"}, {48, "kbq"},
};

// On a short read the value is left as it was.
bool readIdWord(FCFile& file, std::uint32_t& value) {
    unsigned char bytes[4];
    if (file.read(bytes, 4) != 4) return false;
    value = loadU32(bytes);
    return true;
}

// The count is 64-bit because a table may have up to 2147483647 pairs of 8 bytes, far more than
// one DWORD-sized read can ask for.
bool readBytes(FCFile& file, unsigned char* out, std::uint64_t count) {
    while (count > 0) {
        // The minimum is taken in 64 bits before the cast, so the cast cannot cut off high bits.
        const pf::DWORD piece = static_cast<pf::DWORD>(std::min<std::uint64_t>(count, kReadPiece));
        if (file.read(out, piece) != piece) return false;
        out += piece;
        count -= piece;
    }
    return true;
}

// Moves to a position of up to 32 bits.
bool seekFile(FCFile& file, pf::DWORD offset) {
    // The first call takes a signed distance: 0x7FFFFFFF still fits, while 0x80000000 would turn
    // negative and has to go through the 64-bit call below.
    if (offset <= static_cast<pf::DWORD>(std::numeric_limits<pf::LONG>::max())) {
        return file.seek(pf::FILE_BEGIN, static_cast<pf::LONG>(offset)) == offset;
    }
    return file.getHandle() != pf::INVALID_HANDLE_VALUE &&
           pf::SetFilePointerEx(file.getHandle(), offset, nullptr, pf::FILE_BEGIN);
}

// The folder text as a full path with a trailing backslash.
FCString folderPath(const char* folder) {
    FCPathName path(folder);
    path.addBackslash();
    return FCString(path.getPath());
}

}  // namespace

// --- UxArchiveIdEntry ------------------------------------------------------

bool UxArchiveIdEntry::seekTo(FCFile& file) const {
    const pf::INT64 size = file.getSize64();
    // The sum is made in 64 bits. In 32 bits an offset of 0xFFFFFFF0 with size 0x20 would wrap to
    // 0x10 and pass the check.
    if (size < 0 || pf::INT64{offset_} + size_ > size) return false;
    return seekFile(file, offset_);
}

// The granted length can be dropped: with position 0 and the full size as length, a view that
// succeeds covers the whole entry.
const void* UxArchiveIdEntry::map(FCFileMapping& mapping) const {
    pf::DWORD granted = 0;
    return mapRange(mapping, 0, size_, granted);
}

const void* UxArchiveIdEntry::mapRange(FCFileMapping& mapping, pf::DWORD position, pf::DWORD length,
                                       pf::DWORD& granted) const {
    granted = 0;
    // The whole entry must lie inside the mapping, even when a small part is asked for. The
    // position test also turns away entries of size 0 and keeps size_ - position from wrapping
    // below.
    if (position >= size_ || pf::UINT64{offset_} + size_ > mapping.getSize64()) return nullptr;
    // For size 100, position 90 and length 50 this gives 10.
    const pf::DWORD wanted = std::min(length, size_ - position);
    // The position is below the size here, so this happens just for a length of 0.
    if (wanted == 0) return nullptr;
    const void* bytes = mapping.getView(offset_ + position, wanted);
    if (bytes) granted = wanted;
    return bytes;
}

// --- UxArchiveIdFileTable --------------------------------------------------

UxArchiveIdFileTable::UxArchiveIdFileTable(int tableNumber, int first, int count) {
    // The result of setup cannot be returned from here; after a refusal getCount() is 0.
    setup(tableNumber, first, count);
}

// Clearing comes first, so each failing return leaves a table without entries. Number, range and
// count are set after the allocation has succeeded.
bool UxArchiveIdFileTable::setup(int tableNumber, int first, int count) {
    clear();
    // Worked out in 64 bits: first 2147483647 with count 2 gives 2147483648, which the check below
    // refuses. A count of 0 gives a last number one below the first.
    const std::int64_t last = std::int64_t{first} + count - 1;
    if (count < 0 || last > std::numeric_limits<int>::max() || last < std::numeric_limits<int>::min()) return false;
    // Zeroed pairs have size 0, which getEntry takes as absent, so a new table holds no number
    // until setEntry is called.
    if (count > 0 && !entries_.allocateZeroed(static_cast<std::size_t>(count) * kPairSize)) return false;
    tableNumber_ = tableNumber;
    range_.set(first, static_cast<int>(last));
    count_ = count;
    flags_ = kWrittenFlags;
    return true;
}

// Table number and range keep their old values. With a count of 0 indexOf refuses every number, so
// the old range has no effect on lookups.
void UxArchiveIdFileTable::clear() {
    entries_.free();
    count_ = 0;
}

// The bound is count_, not the end of the range, because count_ is what the entries were allocated
// for. The 64-bit difference cannot overflow even for numbers at opposite ends of int.
std::int64_t UxArchiveIdFileTable::indexOf(int number) const {
    const std::int64_t index = std::int64_t{number} - range_.getMin();
    return index >= 0 && index < count_ ? index : -1;
}

// Storing a size of 0 makes the number absent for getEntry, whatever the offset.
bool UxArchiveIdFileTable::setEntry(int number, pf::DWORD offset, pf::DWORD size) {
    const std::int64_t index = indexOf(number);
    if (index < 0) return false;
    // Number first + i has its offset at word 2 * i and its size at the word after it.
    auto* pairs = static_cast<std::uint32_t*>(entries_.get());
    pairs[2 * index] = offset;
    pairs[2 * index + 1] = size;
    return true;
}

bool UxArchiveIdFileTable::getEntry(int number, pf::DWORD& offset, pf::DWORD& size) const {
    const std::int64_t index = indexOf(number);
    if (index < 0) return false;
    const auto* pairs = static_cast<const std::uint32_t*>(entries_.get());
    // An absent number leaves the caller's offset and size untouched.
    if (pairs[2 * index + 1] == 0) return false;
    offset = pairs[2 * index];
    size = pairs[2 * index + 1];
    return true;
}

// A number inside the range with size 0 does not count as held, which lets findTable go on to a
// later table.
bool UxArchiveIdFileTable::holds(int number) const {
    pf::DWORD offset = 0;
    pf::DWORD size = 0;
    return getEntry(number, offset, size);
}

bool UxArchiveIdFileTable::read(FCFile& file) {
    clear();
    std::uint32_t word = 0;
    if (!readIdWord(file, word)) return false;
    // Bits 24 to 30 all clear or all set: the older form, whose first word
    // is the table number (1, or -1).
    const std::uint32_t top = (word >> 24) & 0x7F;
    // The current form starts with 0x01000000, so top is 1 and the next word is read as the table
    // number. For a first word of 1 (top 0) or 0xFFFFFFFF (top 0x7F) the number is already in
    // hand.
    if (top != 0 && top != 0x7F && !readIdWord(file, word)) return false;
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    std::uint32_t count = 0;
    // The last number is read to move past it; setup works it out again from first and count.
    if (!readIdWord(file, first) || !readIdWord(file, last) || !readIdWord(file, count)) return false;
    const pf::INT64 left = bytesRemaining(file);
    // This comes before setup, so a count the file cannot back does not lead to an allocation. The
    // product is 64-bit, and a count with its top bit set is refused because setup takes an int.
    if (static_cast<std::int32_t>(count) < 0 || left < 0 || pf::INT64{count} * kPairSize > left) return false;
    if (!setup(static_cast<int>(word), static_cast<int>(first), static_cast<int>(count))) return false;
    auto* bytes = static_cast<unsigned char*>(entries_.get());
    const std::uint64_t total = std::uint64_t{count} * kPairSize;
    // The entries are already allocated and perhaps partly filled here, so they are dropped again.
    if (!readBytes(file, bytes, total)) {
        clear();
        return false;
    }
    auto* pairs = static_cast<std::uint32_t*>(entries_.get());
    // Converts the words in place: bytes and pairs are the same memory, and word i is loaded from
    // its four bytes before it is stored over them.
    for (std::uint64_t i = 0; i < 2 * std::uint64_t{count}; ++i) pairs[i] = loadU32(bytes + 4 * i);
    return true;
}

// A record takes 20 bytes plus 8 for each entry, so 3 entries make 44 bytes. A table that was read
// in the older form gains its flags word here.
void UxArchiveIdFileTable::appendRecord(std::vector<unsigned char>& out) const {
    appendU32(out, kWrittenFlags);
    appendU32(out, static_cast<std::uint32_t>(tableNumber_));
    appendU32(out, static_cast<std::uint32_t>(range_.getMin()));
    appendU32(out, static_cast<std::uint32_t>(range_.getMax()));
    appendU32(out, static_cast<std::uint32_t>(count_));
    const auto* pairs = static_cast<const std::uint32_t*>(entries_.get());
    for (std::int64_t i = 0; i < 2 * std::int64_t{count_}; ++i) appendU32(out, pairs[i]);
}

bool UxArchiveIdFileTable::write(FCFile& file) const {
    std::vector<unsigned char> record;
    appendRecord(record);
    return file.write(record.data(), static_cast<pf::DWORD>(record.size())) == record.size();
}

// The last number needs no comparison, since setup derives it from first and count. Testing for
// count 0 first keeps memcmp away from entries that were not allocated. Pairs of size 0 are
// compared with their offsets too.
bool UxArchiveIdFileTable::operator==(const UxArchiveIdFileTable& other) const {
    if (tableNumber_ != other.tableNumber_ || count_ != other.count_ ||
        range_.getMin() != other.range_.getMin()) {
        return false;
    }
    return count_ == 0 ||
           std::memcmp(entries_.get(), other.entries_.get(), static_cast<std::size_t>(count_) * kPairSize) == 0;
}

// --- UxArchiveIdFile: names --------------------------------------------------

void UxArchiveIdFile::appendTypeExtension(FCString& out, int type, bool withDot) {
    for (const TypeExtension& e : kExtensions) {
        if (e.type != type) continue;
        if (withDot) out.append(".");
        out.append(e.extension);
        return;
    }
}

// Appends to the text, so callers can put a folder path in front. Type 32 with table 10 gives
// "res200a.grp".
void UxArchiveIdFile::makeArchiveName(FCString& out, int type, int table) {
    out.append("res");
    out.appendULong(static_cast<pf::ULONG>(type), 16, 2, '0');
    if (table == -1) {
        out.append("??");
    } else {
        out.appendULong(static_cast<pf::ULONG>(table), 16, 2, '0');
    }
    out.append(".grp");
}

// Number 42 with width 4 and type 17 gives "0042.gyu". A number longer than the width is written
// whole, so 12345 stays "12345".
void UxArchiveIdFile::makeItemName(FCString& out, int number, int width, int type) {
    FCString digits;
    digits.appendLong(number);
    for (int i = digits.getLength(); i < width; ++i) out.append("0");
    out.append(digits.getText());
    appendTypeExtension(out, type, true);
}

// --- UxArchiveIdFile: loading and writing ------------------------------------

UxArchiveIdFile::UxArchiveIdFile() = default;

UxArchiveIdFile::~UxArchiveIdFile() { tables_.removeAll(); }

// Table 0 names the id file. The folder text is passed on as well, because the data files are
// looked for there later.
bool UxArchiveIdFile::load(const char* folder, int type) {
    const FCString folderText = folderPath(folder);
    FCString path(folderText);
    makeArchiveName(path, type, 0);
    return loadFrom(path.getText(), folderText);
}

bool UxArchiveIdFile::loadFile(const char* path) {
    if (path == nullptr) return false;
    const FCPathName name(path);
    FCString folder;
    if (!name.getFolder(folder, true)) return false;
    return loadFrom(name.getPath(), folder);
}

bool UxArchiveIdFile::loadFrom(const char* path, const FCString& folder) {
    if (!FCFileUty::isFile(path)) return false;
    FCFile file;
    file.openRead(path);
    unsigned char header[kHeaderSize];
    if (file.read(header, 4) != 4 || loadU32(header) != kSignature) {
        signature_ = kSignature;
        return false;
    }
    if (file.read(header + 4, kHeaderSize - 4) != kHeaderSize - 4) return false;
    const std::uint32_t tableCount = loadU32(header + 12);
    const pf::INT64 left = bytesRemaining(file);
    // Each record takes at least 16 bytes, so 1000 tables need 16000 bytes after the header. This
    // bounds the loop below before the first table is allocated.
    if (left < 0 || pf::INT64{tableCount} * kMinimumRecordSize > left) return false;

    // Read aside, so that a damaged file leaves the loaded tables alone.
    FCXList<UxArchiveIdFileTable> loaded;
    for (std::uint32_t i = 0; i < tableCount; ++i) {
        auto* table = new UxArchiveIdFileTable;
        // Appended before it is read, so the list already owns the table when a failed read
        // returns early.
        loaded.append(table, 1);
        if (!table->read(file)) return false;
    }
    // No step from here on can return false, so the object changes as a whole or not at all.
    reserved_ = loadU16(header + 4);
    width_ = loadU16(header + 6);
    type_ = loadU32(header + 8);
    // Entries filled by find and pointers from findTable refer to the old tables and must not be
    // used after this.
    tables_.removeAll();
    // The tables move over in file order, which matters because findTable takes the first match.
    UxArchiveIdFileTable* table = nullptr;
    while (loaded.removeFirst(table)) tables_.append(table, 1);
    folder_ = folder;
    return true;
}

// The counterpart of the header reading in loadFrom: signature at byte 0, reserved at 4, width at
// 6, type at 8, table count at 12, records from 16 on.
void UxArchiveIdFile::appendIdFile(std::vector<unsigned char>& bytes) const {
    appendU32(bytes, signature_);
    appendU16(bytes, reserved_);
    appendU16(bytes, width_);
    appendU32(bytes, type_);
    appendU32(bytes, static_cast<std::uint32_t>(tables_.getCount()));
    auto* node = tables_.getFirstNode();
    // The count ends the walk, so the code does not depend on what getNext gives after the last
    // node.
    for (std::int32_t i = 0; i < tables_.getCount(); ++i, node = node->getNext()) {
        node->getElement()->appendRecord(bytes);
    }
}

// The whole file is put together in memory and handed over in one write. Each step reports success
// as 0, and the chain stops at the first failure, before the commit.
bool UxArchiveIdFile::write(const char* path) const {
    std::vector<unsigned char> bytes;
    appendIdFile(bytes);
    if (bytes.size() > std::numeric_limits<pf::DWORD>::max()) return false;
    pf::ReplacementFile file;
    return file.begin(FCPathName(path).getPath()) == 0 &&
           file.write(bytes.data(), static_cast<pf::DWORD>(bytes.size())) == 0 && file.commit() == 0;
}

bool UxArchiveIdFile::writeIdFile(const char* folder) const {
    FCString path = folderPath(folder);
    makeArchiveName(path, static_cast<int>(type_), 0);
    return write(path.getText());
}

// --- UxArchiveIdFile: lookup ---------------------------------------------------

UxArchiveIdFileTable* UxArchiveIdFile::findTable(int number) const {
    // Ranges may overlap: a table whose range covers the number but has size 0 there is passed
    // over, and among several that hold it the first in list order wins.
    auto* node = tables_.getFirstNode();
    for (std::int32_t i = 0; i < tables_.getCount(); ++i, node = node->getNext()) {
        if (node->getElement()->holds(number)) return node->getElement();
    }
    return nullptr;
}

UxArchiveIdFileTable* UxArchiveIdFile::findTableByNumber(int tableNumber) const {
    auto* node = tables_.getFirstNode();
    for (std::int32_t i = 0; i < tables_.getCount(); ++i, node = node->getNext()) {
        if (node->getElement()->getTableNumber() == tableNumber) return node->getElement();
    }
    return nullptr;
}

// The table is freed with its removal, so pointers to it end here. Nothing happens for an unknown
// number.
void UxArchiveIdFile::removeTable(int tableNumber) {
    if (UxArchiveIdFileTable* table = findTableByNumber(tableNumber)) tables_.remove(table, 1);
}

// Table numbers already present are not looked for; buildTable removes the namesake first for this
// reason.
void UxArchiveIdFile::appendTable(UxArchiveIdFileTable* table) {
    if (table) tables_.append(table, 1);
}

bool UxArchiveIdFile::getEntry(int number, pf::DWORD& offset, pf::DWORD& size) const {
    const UxArchiveIdFileTable* table = findTable(number);
    return table && table->getEntry(number, offset, size);
}

bool UxArchiveIdFile::find(int number, UxArchiveIdEntry& entry, bool withFolder) const {
    const UxArchiveIdFileTable* table = findTable(number);
    pf::DWORD offset = 0;
    pf::DWORD size = 0;
    if (!table || !table->getEntry(number, offset, size)) return false;
    // The end has to fit 32 bits too: offset 0xFFFFFF00 with size 0xFF is accepted, with size
    // 0x100 it is refused.
    if (std::uint64_t{offset} + size > std::numeric_limits<pf::DWORD>::max()) return false;
    entry.table_ = table;
    // The name is set anew before the file name is appended, so an entry can be filled again and
    // again. Up to this point a failing call leaves the entry as it was.
    entry.name_ = withFolder ? folder_ : FCString();
    makeArchiveName(entry.name_, static_cast<int>(type_), table->getTableNumber());
    entry.offset_ = offset;
    entry.size_ = size;
    entry.end_ = offset + size;
    entry.type_ = static_cast<int>(type_);
    return true;
}

bool UxArchiveIdFile::getArchiveName(FCString& out, int number) const {
    const UxArchiveIdFileTable* table = findTable(number);
    if (!table) return false;
    makeArchiveName(out, static_cast<int>(type_), table->getTableNumber());
    return true;
}

// --- UxArchiveIdFile: extraction and deletion ------------------------------------

bool UxArchiveIdFile::extractItem(int number, const FCString& folder, FCHeapPtr& buffer) const {
    UxArchiveIdEntry entry;
    if (!find(number, entry, false)) return false;
    FCString dataPath(folder_);
    dataPath.append(entry.getName().getText());
    FCString outputPath(folder);
    makeItemName(outputPath, number, width_, static_cast<int>(type_));

    FCFile data;
    data.openRead(dataPath.getText());
    // The seek with its size check comes before the output is begun, so an entry outside its data
    // file starts no output.
    if (!entry.seekTo(data)) return false;
    pf::ReplacementFile output;
    if (output.begin(outputPath.getText()) != 0) return false;
    auto* bytes = static_cast<unsigned char*>(buffer.get());
    // The buffer must have kCopyBufferSize bytes, which both callers allocate. An item of 10000000
    // bytes is copied as 4194304, 4194304 and 1611392.
    for (pf::DWORD left = entry.getSize(); left > 0;) {
        const pf::DWORD piece = std::min(left, kCopyBufferSize);
        if (data.read(bytes, piece) != piece || output.write(bytes, piece) != 0) return false;
        left -= piece;
    }
    return output.commit() == 0;
}

int UxArchiveIdFile::extractAll(const char* folder, int mode, FoundationServices::ProgressSink* progress) {
    if (tables_.isEmpty()) return 0;
    const FCString target = folderPath(folder);
    // With mode 0 the folder is still created, and nothing is extracted.
    if (!FCFileUty::createFolder(target.getText()) || mode == 0) return 0;
    if (mode != kExtractAll && mode != kExtractFirst) return 0;
    FCHeapPtr buffer(kCopyBufferSize);
    if (!buffer.get()) return 0;
    const int tableCount = mode == kExtractFirst ? 1 : tables_.getCount();
    if (progress) {
        std::int64_t steps = 0;
        auto* node = tables_.getFirstNode();
        // Counts every number of the ranges, absent ones included, to match the one step per
        // number taken below.
        for (int i = 0; i < tableCount; ++i, node = node->getNext()) steps += node->getElement()->getCount();
        const FoundationServices::ProgressSettings settings{progressParent_, progressTemplate_, progressMessageItem_,
                                                            progressOwner_};
        progress->begin(settings, static_cast<int>(std::min<std::int64_t>(steps, std::numeric_limits<int>::max())));
    }
    int visited = 0;
    auto* node = tables_.getFirstNode();
    for (int i = 0; i < tableCount; ++i, node = node->getNext()) {
        const UxArchiveIdFileTable* table = node->getElement();
        // Kept in 64 bits so that the loop can step past a last number of 2147483647. A table
        // without entries gets a last number below its first, and the loop does not run.
        const std::int64_t last = table->getRange().getMin() + std::int64_t{table->getCount()} - 1;
        bool cancelled = false;
        for (std::int64_t number = table->getRange().getMin(); number <= last && !cancelled; ++number) {
            if (progress) {
                FCString name(target);
                makeItemName(name, static_cast<int>(number), width_, static_cast<int>(type_));
                progress->showStep(name.getText());
            }
            // The result is not looked at: absent numbers and items that fail are left out, and
            // the run goes on.
            extractItem(static_cast<int>(number), target, buffer);
            cancelled = progress && progress->stepAndPump();
        }
        // A table in which the user cancels is counted as visited too.
        ++visited;
        if (cancelled) return mode == kExtractAll ? -1 : visited;
    }
    return visited;
}

bool UxArchiveIdFile::extractOne(int number, const char* folder) {
    const FCString target = folderPath(folder);
    if (!FCFileUty::isFolder(target.getText())) return false;
    FCHeapPtr buffer(kCopyBufferSize);
    return buffer.get() && extractItem(number, target, buffer);
}

void UxArchiveIdFile::deleteArchives(const char* folder, int type, int table) {
    const FCString target = folderPath(folder);
    const auto remove = [&](int number) {
        FCString path(target);
        makeArchiveName(path, type, number);
        if (FCFileUty::isFile(path.getText())) pf::DeleteFileA(path.getText());
    };
    // Table 0 deletes the id file alone, -1 the whole set; numbers below -1 delete nothing.
    if (table >= 0) {
        remove(table);
    } else if (table == -1) {
        // Every name the set's pattern ("res" type "??" ".grp") can take
        // for a table this system writes.
        for (int number = 0; number < kTableNames; ++number) remove(number);
    }
}

// Just stores the values; extractAll and the dialogs of the builders pick them up in later calls.
void UxArchiveIdFile::setProgress(pf::HWND parent, int templateId, int messageItemId, pf::DWORD owner) {
    progressParent_ = parent;
    progressTemplate_ = templateId;
    progressMessageItem_ = messageItemId;
    progressOwner_ = owner;
}
