// Id-file resource archives. A set of resources of one type whose names are
// numbers ('123.v', '0042.gyu') is packed into one id file, which maps every
// number to a place, and data files that hold the resources' bytes back to
// back. The id file of a type is table 0 ('res2000.grp' for voices); the
// data files are tables 1 and up ('res2001.grp' ...), all in one folder.
//
// The id file, little-endian: "AiFS", reserved u16, width u16 (digits of
// item names), type u32, table count u32, then the table records: flags u32
// (0x01000000; an older form has no flags word), table number, first number,
// last number, count, and count pairs of offset u32 and size u32 (size 0:
// the number is absent).
//
// Counts are checked against the bytes the id file really holds before
// anything is read, and an entry's bytes against the data file's size
// before they are read, so a damaged archive is refused instead of read
// past its end.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "foundation/FCHeap.h"
#include "foundation/FCNList.h"
#include "foundation/FCRange.h"
#include "foundation/FCString.h"
#include "foundation/FCXList.h"
#include "foundation/FoundationServices.h"
#include "foundation/UxPairString.h"
#include "platform/kernel/Types.h"

class FCFile;
class FCFileMapping;
class UxArchiveBuildParams;
class UxArchiveIdFileTable;

// Where one resource's bytes lie.
class UxArchiveIdEntry {
public:
    // Empty name, no table, numbers 0.
    UxArchiveIdEntry() = default;

    const UxArchiveIdFileTable* getTable() const { return table_; }
    // The data file: a full path, or the bare file name.
    const FCString& getName() const { return name_; }
    pf::DWORD getOffset() const { return offset_; }
    pf::DWORD getEnd() const { return end_; }
    pf::DWORD getSize() const { return size_; }
    int getType() const { return type_; }

    // Sets the file position to the entry's offset. False, nothing done,
    // when the entry's bytes do not lie inside the file.
    bool seekTo(FCFile& file) const;

    // A pointer to the entry's bytes in a mapping of its data file, valid
    // for its size. Null for an entry without bytes, for one whose bytes do
    // not lie inside the mapped file, or when the view cannot be made.
    const void* map(FCFileMapping& mapping) const;
    // A pointer to the entry's bytes from the position on, valid for the
    // granted length: the length cut to size - position. Null, granted 0,
    // for a position at or past the size, and as map is.
    const void* mapRange(FCFileMapping& mapping, pf::DWORD position, pf::DWORD length,
                         pf::DWORD& granted) const;

private:
    friend class UxArchiveIdFile;

    const UxArchiveIdFileTable* table_ = nullptr;
    FCString name_;
    pf::DWORD offset_ = 0;
    pf::DWORD end_ = 0;
    pf::DWORD size_ = 0;
    int type_ = 0;
};

// One table record: the places of the numbers from first to last in one
// data file.
class UxArchiveIdFileTable {
public:
    static constexpr pf::DWORD kWrittenFlags = 0x01000000;

    UxArchiveIdFileTable() = default;
    UxArchiveIdFileTable(int tableNumber, int first, int count);
    virtual ~UxArchiveIdFileTable() = default;

    UxArchiveIdFileTable(const UxArchiveIdFileTable&) = delete;
    UxArchiveIdFileTable& operator=(const UxArchiveIdFileTable&) = delete;

    // Frees the old entries and makes count zeroed ones for the numbers
    // first to first + count - 1. False, the table emptied, for a negative
    // count, a range past the int numbers or no memory.
    bool setup(int tableNumber, int first, int count);
    // False when the number lies outside the range.
    bool setEntry(int number, pf::DWORD offset, pf::DWORD size);
    // False outside the range or when the size is 0.
    bool getEntry(int number, pf::DWORD& offset, pf::DWORD& size) const;
    bool holds(int number) const;
    void clear();

    // Reads a record of either form at the file's position. False, the
    // table emptied, when the record is cut short or asks for more entries
    // than the file holds after it.
    bool read(FCFile& file);
    // Writes the record in the current form; false when not all of it was
    // written.
    bool write(FCFile& file) const;
    // Appends the record's bytes.
    void appendRecord(std::vector<unsigned char>& out) const;

    int getTableNumber() const { return tableNumber_; }
    const FCRange<int>& getRange() const { return range_; }
    int getCount() const { return count_; }
    pf::DWORD getFlags() const { return flags_; }

    // Same number, range and entries.
    bool operator==(const UxArchiveIdFileTable& other) const;
    bool operator>(const UxArchiveIdFileTable& other) const { return tableNumber_ > other.tableNumber_; }

private:
    // The index of a number inside the range, or -1.
    std::int64_t indexOf(int number) const;

    int tableNumber_ = -1;
    FCRange<int> range_;
    int count_ = 0;
    FCHeapPtr entries_;  // count pairs of offset and size
    pf::DWORD flags_ = kWrittenFlags;
};

class UxArchiveIdFile {
public:
    // "AiFS" read as a little-endian word.
    static constexpr pf::DWORD kSignature = 0x53466941;
    // Bytes copied per read when extracting.
    static constexpr pf::DWORD kCopyBufferSize = 4194304;
    // Extraction modes.
    static constexpr int kExtractAll = -1;
    static constexpr int kExtractFirst = 1;

    // Signature "AiFS", width 0, type 0, no tables, no folder.
    UxArchiveIdFile();
    virtual ~UxArchiveIdFile();

    UxArchiveIdFile(const UxArchiveIdFile&) = delete;
    UxArchiveIdFile& operator=(const UxArchiveIdFile&) = delete;

    // Reads the id file of the type in the folder. False, the object
    // unchanged, when it is missing, its signature is not "AiFS" or its
    // records do not fit it.
    bool load(const char* folder, int type);
    // The same for a named id file; its folder becomes the folder.
    bool loadFile(const char* path);
    // Writes the id file (replacing any file of that name once complete);
    // false when it could not be written.
    bool write(const char* path) const;
    // write to the folder's id file of this type.
    bool writeIdFile(const char* folder) const;

    // The first table that holds the number, or null.
    UxArchiveIdFileTable* findTable(int number) const;
    bool getEntry(int number, pf::DWORD& offset, pf::DWORD& size) const;
    // Fills the entry of a number: its table, the data file name (the
    // loaded folder first when withFolder), offset, size, end and type.
    // False for a number that is absent or whose bytes would end past 4 GB.
    bool find(int number, UxArchiveIdEntry& entry, bool withFolder) const;
    bool contains(int number) const { return findTable(number) != nullptr; }
    // Appends the data file name of the number's table.
    bool getArchiveName(FCString& out, int number) const;
    UxArchiveIdFileTable* findTableByNumber(int tableNumber) const;
    void removeTable(int tableNumber);
    // The object takes the table over, as the last one.
    void appendTable(UxArchiveIdFileTable* table);

    // Writes the items of the tables (mode -1: all, 1: the first) into the
    // folder, created when missing. Returns the number of tables visited;
    // 0 without tables, for mode 0 or when the folder cannot be had. Each
    // item replaces a file of its name once complete; an item whose bytes
    // lie outside its data file is left out. With a progress sink: it gets
    // the progress settings and the count of numbers first, then each
    // item's output name, and a step after each number; when the user
    // cancels, the extraction stops after the item in hand and returns -1
    // (mode -1) or the tables visited.
    int extractAll(const char* folder, int mode, FoundationServices::ProgressSink* progress = nullptr);
    // Writes one item into an existing folder; whether it was found and
    // written.
    bool extractOne(int number, const char* folder);

    // Deletes the data file of a table (0 or more) of the type in the
    // folder, or with table -1 every file of the set, the id file included.
    static void deleteArchives(const char* folder, int type, int table);

    void setProgress(pf::HWND parent, int templateId, int messageItemId, pf::DWORD owner);

    // --- Building ------------------------------------------------------------
    // The builders pack numbered resource files into a set. Every data file
    // and the id file are written under temporary names and put in place
    // together at the end, so a run that fails or is cancelled leaves the
    // set that was there whole.

    // Results of buildTable and build besides success.
    static constexpr int kOutputMissing = -1;  // the output folder is missing and was not made
    static constexpr int kSourceMissing = -2;
    static constexpr int kNothingCollected = -3;
    static constexpr int kNoBuffer = -4;  // no memory for the copy buffer
    static constexpr int kCancelled = -5;
    static constexpr int kMismatch = -6;  // the request's width or type is not the id file's
    // The set does not fit the archive form: a table whose bytes pass
    // 4 GiB (offsets are 32-bit), more tables than the names can tell
    // apart, or a table number outside 1 to kMaxTables.
    static constexpr int kTooLarge = -7;
    // A data file or the id file could not be written.
    static constexpr int kWriteFailed = -8;
    // Tables a set may have: the file names keep two hexadecimal digits,
    // and 0 is the id file.
    static constexpr int kMaxTables = 255;

    // The collected files: number -> (size, full path); the duplicates in
    // the order found.
    using FileMap = std::map<int, UxPairIntString>;
    using Duplicates = FCNList<UxPairIntString>;

    // Builds (or replaces) one table and its data file, then rewrites the
    // id file. 1, or a result above.
    int buildTable(UxArchiveBuildParams& request);
    // Builds a whole set from scratch: tables by the byte and file limits
    // (0: no limit). The number of tables, or a result above.
    int build(const char* outputFolder, int type, const char* sourceFolder, pf::DWORD flags, int width,
              pf::DWORD sizeLimit, pf::DWORD tableByteLimit, pf::DWORD tableFileLimit);
    // Rewrites an id file with each table's range shrunk to the numbers it
    // holds (the data files are not touched). The number of tables; 0 when
    // the source cannot be loaded, holds nothing, or the user cancelled.
    static int rebuildIdFile(const char* source, const char* destination,
                             const FoundationServices::ProgressRecord* progress);
    // The collecting passes (see buildTable and build). Links to folders
    // are not entered.
    void collectRange(const char* folder, FileMap& map, Duplicates& duplicates, UxArchiveBuildParams& request);
    void collect(const char* folder, FileMap& map, Duplicates& duplicates, pf::DWORD sizeLimit, int width,
                 bool subFolders, FoundationServices::ProgressSink* progress);

    // "res", the type and the table as two lowercase hexadecimal digits
    // each (the last two of longer values; "??" for table -1), ".grp".
    static void makeArchiveName(FCString& out, int type, int table);
    // The number in decimal, padded with "0" to the width when it is above
    // 0, then the type's extension with its dot.
    static void makeItemName(FCString& out, int number, int width, int type);
    // The type's extension (".gyu", ".v" ...), with or without its dot;
    // nothing for a type without one.
    static void appendTypeExtension(FCString& out, int type, bool withDot);

    pf::DWORD getSignature() const { return signature_; }
    int getWidth() const { return width_; }
    int getType() const { return static_cast<int>(type_); }
    void setWidth(int width) { width_ = static_cast<pf::WORD>(width); }
    void setType(int type) { type_ = static_cast<pf::DWORD>(type); }
    const FCString& getFolder() const { return folder_; }
    const FCXList<UxArchiveIdFileTable>& getTables() const { return tables_; }

private:
    bool loadFrom(const char* path, const FCString& folder);
    // The id file's bytes.
    void appendIdFile(std::vector<unsigned char>& bytes) const;
    // The collecting pass with an optional number range.
    void collectIn(const char* folder, FileMap& map, Duplicates& duplicates, pf::DWORD sizeLimit, int width,
                   bool subFolders, FoundationServices::ProgressSink* progress, const int* first, const int* last);
    // Opens a progress dialog of the builder, when the settings ask for one.
    std::unique_ptr<FoundationServices::ProgressDialog> openProgress(const char* caption, const char* message,
                                                                     int steps, bool createFlag) const;
    // Writes one item through the copy buffer.
    bool extractItem(int number, const FCString& folder, FCHeapPtr& buffer) const;

    pf::DWORD signature_ = kSignature;
    pf::WORD reserved_ = 0;
    pf::WORD width_ = 0;
    pf::DWORD type_ = 0;
    FCXList<UxArchiveIdFileTable> tables_;
    FCString folder_;
    pf::HWND progressParent_ = nullptr;
    int progressTemplate_ = 0;
    int progressMessageItem_ = 0;
    pf::DWORD progressOwner_ = 0;
};
