// UxArchiveIdFile: the builders that pack numbered resource files into a
// set, and the rewriting of an id file with shrunk ranges.
#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "foundation/FCFile.h"
#include "foundation/FCFileEnumeration.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCPathName.h"
#include "foundation/FCResource.h"
#include "foundation/UxArchiveBuildParams.h"
#include "foundation/UxArchiveIdFile.h"
#include "platform/text/CodePage.h"
#include "platform/system/Debug.h"
#include "platform/files/FindFile.h"
#include "platform/controls/MessageBox.h"
#include "platform/files/ReplacementFile.h"

namespace {

// "アーカイブするファイルを調査しています..."
constexpr char kSurveyCaption[] = "\x83" "A\x81[\x83J\x83" "C\x83u\x82\xB7\x82\xE9\x83t\x83@\x83" "C\x83\x8B\x82\xF0\x92\xB2\x8D\xB8\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7...";
// "調査中です。\nしばらくお待ち下さい..."
constexpr char kSurveyMessage[] = "\x92\xB2\x8D\xB8\x92\x86\x82\xC5\x82\xB7\x81" "B\n\x82\xB5\x82\xCE\x82\xE7\x82\xAD\x82\xA8\x91\xD2\x82\xBF\x89\xBA\x82\xB3\x82\xA2...";
// "アーカイブファイルの出力"
constexpr char kOutputCaption[] = "\x83" "A\x81[\x83J\x83" "C\x83u\x83t\x83@\x83" "C\x83\x8B\x82\xCC\x8Fo\x97\xCD";
// "出力中..."
constexpr char kOutputMessage[] = "\x8Fo\x97\xCD\x92\x86...";
// "個の重複が見つかりました。OKを押すとエラー出力にリストを出力します。"
constexpr char kDuplicatesText[] = "\x8C\xC2\x82\xCC\x8F" "d\x95\xA1\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB5\x82\xBD\x81" "BOK\x82\xF0\x89\x9F\x82\xB7\x82\xC6\x83G\x83\x89\x81[\x8Fo\x97\xCD\x82\xC9\x83\x8A\x83X\x83g\x82\xF0\x8Fo\x97\xCD\x82\xB5\x82\xDC\x82\xB7\x81" "B";

// One more than the largest 32-bit value, so sizes and totals are compared with >= against it.
constexpr std::uint64_t kFourGiB = std::uint64_t{1} << 32;

// The trailing backslash lets callers append a file name directly.
FCString buildFolderPath(const char* folder) {
    FCPathName path(folder);
    path.addBackslash();
    return FCString(path.getPath());
}

// One table of a build: its number, its range and its files.
struct TablePlan {
    int number = 0;
    int first = 0;
    int last = 0;
    // Iterators into the collected map, in ascending order of number. The map has to outlive the
    // plans and keep its elements.
    std::vector<UxArchiveIdFile::FileMap::const_iterator> items;
    // 64-bit, so that a total past 4 GiB is seen by writeTables instead of wrapping to a small
    // number.
    std::uint64_t bytes = 0;
};

// A data file written under a temporary name beside its final one.
struct PendingFile {
    pf::ReplacementFile file;
};

// Copies exactly size bytes of the file into the data file, through the
// buffer. A file that has become shorter since it was collected is padded
// with zeros, so the entries after it keep their offsets. False when the
// data file cannot be written.
bool copyItem(const char* path, pf::DWORD size, pf::ReplacementFile& out, unsigned char* buffer) {
    FCFile source;
    source.openRead(path);
    pf::DWORD left = size;
    bool ended = false;
    while (left > 0) {
        const pf::DWORD piece = std::min(left, UxArchiveIdFile::kCopyBufferSize);
        // After the first short read the source is not read again, and the remaining pieces are
        // zeros throughout.
        pf::DWORD got = ended ? 0 : source.read(buffer, piece);
        if (got < piece) {
            ended = true;
            // With size 10 and a source of 6 bytes, 6 are read, 4 zeros are added and 10 are
            // written.
            std::memset(buffer + got, 0, piece - got);
        }
        // Full pieces are written whatever the source gave, so the data file grows by exactly size
        // bytes. A source that has grown since it was collected is cut at the old size.
        if (out.write(buffer, piece) != 0) return false;
        left -= piece;
    }
    return true;
}
// Their strings in the language module.
constexpr pf::UINT kSurveyCaptionId = 2309;
constexpr pf::UINT kSurveyMessageId = 2310;
constexpr pf::UINT kOutputCaptionId = 2311;
constexpr pf::UINT kOutputMessageId = 2312;
constexpr pf::UINT kDuplicatesTextId = 2313;

// The texts of the progress boxes, in the language of the run.
struct ArchiveBuildProgressTexts {
    // The dialogs are given pointers into these strings, so the builders keep the object alive for
    // as long as a dialog is open.
    FCString surveyCaption = FCResource::loadString(kSurveyCaptionId, kSurveyCaption);
    FCString surveyMessage = FCResource::loadString(kSurveyMessageId, kSurveyMessage);
    FCString outputCaption = FCResource::loadString(kOutputCaptionId, kOutputCaption);
    FCString outputMessage = FCResource::loadString(kOutputMessageId, kOutputMessage);
};

// The count is put directly in front of the text, which goes on from the number. The box waits for
// the user, and the list goes to the debug output afterwards.
void reportDuplicates(const UxArchiveIdFile::Duplicates& duplicates) {
    if (duplicates.isEmpty()) return;
    const std::string text = std::to_string(duplicates.getCount()) +
                             FCResource::loadString(kDuplicatesTextId, kDuplicatesText).getText();
    pf::MessageBoxA(nullptr, text.c_str(), text.c_str(), pf::MB_OK | pf::MB_TASKMODAL);
    FCNListConstIterator<UxPairIntString> it(&duplicates);
    while (const UxPairIntString* item = it.next()) {
        // In this list the value is the item's number, as collectIn sets it, so a line reads like
        // "42:" followed by the path.
        const std::string line = std::to_string(item->getValue()) + ":" + item->getText() + "\n";
        pf::OutputDebugStringA(line.c_str());
    }
}

// Whether a file name is taken under the width's rule.
bool nameFits(const char* name, int number, int width, int type) {
    // With a negative width, names are not tested further.
    if (width < 0) return true;
    // Width 0 leaves the number of digits open and looks just at the text before the dot.
    if (width == 0) return FCString(name).isNumberBefore('.');
    FCString expected;
    // With a width above 0 the name must be the one extraction would write: for width 4 and type
    // 17 "0042.gyu" fits and "42.gyu" does not.
    UxArchiveIdFile::makeItemName(expected, number, width, type);
    // The extensions in the table are lowercase, so the name is lowered before the comparison. If
    // the conversion gives nothing, the name is compared as it stands.
    std::string lowered = pf::LCMapStringA(pf::CP_ACP, pf::LCMAP_LOWERCASE, name).value_or(name);
    return lowered == expected.getText();
}

}  // namespace

// --- Collecting ----------------------------------------------------------------

void UxArchiveIdFile::collectRange(const char* folder, FileMap& map, Duplicates& duplicates,
                                   UxArchiveBuildParams& request) {
    // Both ends of the range are passed by pointer and belong to the range. buildTable relies on
    // this: each collected number then has an entry in its table.
    collectIn(folder, map, duplicates, request.sizeLimit, request.width,
              (request.flags & UxArchiveBuildParams::kSubFolders) != 0, request.progress, &request.first,
              &request.last);
}

void UxArchiveIdFile::collect(const char* folder, FileMap& map, Duplicates& duplicates, pf::DWORD sizeLimit,
                              int width, bool subFolders, FoundationServices::ProgressSink* progress) {
    // Null for both ends means no range, so numbers of any size are taken.
    collectIn(folder, map, duplicates, sizeLimit, width, subFolders, progress, nullptr, nullptr);
}

void UxArchiveIdFile::collectIn(const char* folder, FileMap& map, Duplicates& duplicates, pf::DWORD sizeLimit,
                                int width, bool subFolders, FoundationServices::ProgressSink* progress,
                                const int* first, const int* last) {
    // A file must be smaller than the limit to be taken, so a limit of 0 could not match any file.
    if (folder == nullptr || sizeLimit == 0) return;
    const FCString root = buildFolderPath(folder);
    if (progress) progress->showStep(root.getText());
    // Subfolders are walked before the folder's own files, so for a number found in both, the file
    // in the subfolder goes into the map.
    if (subFolders) {
        FCFileEnumeration folders;
        folders.setPath((std::string(root.getText()) + "*").c_str());
        // Linked folders are passed over because a link to a folder further up would make the
        // recursion run in circles.
        while (folders.findNextFolder()) {
            // A linked folder is not entered.
            if (folders.getFindData().dwFileAttributes & pf::FILE_ATTRIBUTE_REPARSE_POINT) continue;
            const std::string sub = std::string(root.getText()) + folders.getFindData().cFileName;
            collectIn(sub.c_str(), map, duplicates, sizeLimit, width, subFolders, progress, first, last);
        }
    }
    // For type 32 the pattern ends in "*.v". For a type without an extension it is a plain "*",
    // and the checks below do the sorting out.
    FCString pattern(root);
    pattern.append("*");
    appendTypeExtension(pattern, static_cast<int>(type_), true);
    FCFileEnumeration files;
    files.setPath(pattern.getText());
    while (files.findNext()) {
        if (files.isFolder()) continue;
        const char* name = files.getFindData().cFileName;
        // The name must start with a digit, so a text such as "readme.v" is dropped before toInt,
        // and names with a minus sign do not count as numbers.
        if (name[0] < '0' || name[0] > '9') continue;
        const int number = FCString(name).toInt();
        // The range applies just when both ends are given.
        if (first && last && (number < *first || number > *last)) continue;
        if (!nameFits(name, number, width, static_cast<int>(type_))) continue;
        const std::string path = std::string(root.getText()) + name;
        FCFile file;
        file.openRead(path.c_str());
        const pf::INT64 size = file.getSize64();
        // The limit itself is excluded: with a limit of 1000 a file of 999 bytes is taken and one
        // of 1000 is not. The 4 GiB test makes sure the size fits the 32 bits it is stored in
        // below.
        if (size < 0 || static_cast<std::uint64_t>(size) >= kFourGiB || static_cast<std::uint64_t>(size) >= sizeLimit) {
            continue;
        }
        UxPairIntString item;
        item = path.c_str();
        // The first file found for a number stays in the map, and later ones are listed as
        // duplicates. The value of the pair differs between the two: the number in the duplicates,
        // the size in the map.
        if (map.count(number)) {
            item.setValue(number);
            duplicates.append(item);
        } else {
            // The value is a signed LONG, so a size of 3000000000 is stored as -1294967296.
            // Readers cast it back to DWORD to get the size.
            item.setValue(static_cast<pf::LONG>(static_cast<pf::DWORD>(size)));
            map.emplace(number, item);
        }
    }
}

// --- Building ------------------------------------------------------------------

std::unique_ptr<FoundationServices::ProgressDialog> UxArchiveIdFile::openProgress(const char* caption,
                                                                                  const char* message, int steps,
                                                                                  bool createFlag) const {
    // The settings come from setProgress. The callers test the returned dialog for null before
    // they step it.
    FoundationServices::ProgressRequest request;
    request.settings = {progressParent_, progressTemplate_, progressMessageItem_, progressOwner_};
    request.caption = caption;
    request.message = message;
    request.steps = steps;
    request.createFlag = createFlag;
    return FoundationServices::openProgress(request);
}

namespace {

// Writes the tables' data files under temporary names into pending (one
// per plan) and makes their table records. 0, or a build result.
int writeTables(const FCString& folder, int type, const std::vector<TablePlan>& plans,
                std::vector<std::unique_ptr<PendingFile>>& pending,
                std::vector<std::unique_ptr<UxArchiveIdFileTable>>& tables, unsigned char* buffer,
                FoundationServices::ProgressDialog* progress) {
    // Table and data file are added to the results together once complete, so both lists follow
    // the order of the plans. On an early return nothing has been committed; commitSet does that
    // for the whole set.
    for (const TablePlan& plan : plans) {
        // With a total below 4 GiB every offset and every end fits 32 bits, which find asks for
        // when it reads the entries back.
        if (plan.bytes >= kFourGiB) return UxArchiveIdFile::kTooLarge;
        auto table = std::make_unique<UxArchiveIdFileTable>();
        // Both ends count: 100 to 149 makes 50 entries. The difference is taken in 64 bits so that
        // a very wide range is refused instead of overflowing.
        const std::int64_t count = std::int64_t{plan.last} - plan.first + 1;
        if (count > std::numeric_limits<int>::max() || !table->setup(plan.number, plan.first, static_cast<int>(count))) {
            return UxArchiveIdFile::kNoBuffer;
        }
        FCString path(folder);
        UxArchiveIdFile::makeArchiveName(path, type, plan.number);
        auto out = std::make_unique<PendingFile>();
        if (out->file.begin(path.getText()) != 0) return UxArchiveIdFile::kWriteFailed;
        // Offsets count from the start of the table's own data file, so they begin again at 0 for
        // each plan.
        pf::DWORD offset = 0;
        for (const auto& item : plan.items) {
            const UxPairIntString& file = item->second;
            const auto size = static_cast<pf::DWORD>(file.getValue());
            if (progress) progress->showStep(file.getText());
            // Items lie back to back in ascending order: sizes 100, 50 and 30 get offsets 0, 100
            // and 150. Numbers of the range that have no item keep size 0 and read as absent.
            table->setEntry(item->first, offset, size);
            // The entry above holds true because copyItem writes exactly size bytes, even when the
            // source has changed meanwhile.
            if (!copyItem(file.getText(), size, out->file, buffer)) return UxArchiveIdFile::kWriteFailed;
            offset += size;
            // The cancel is looked at after the item is written; the data file in hand is then
            // dropped without a commit.
            if (progress && progress->stepAndPump()) return UxArchiveIdFile::kCancelled;
        }
        pending.push_back(std::move(out));
        tables.push_back(std::move(table));
    }
    return 0;
}

// Puts the written data files and the id file in place. 0, or
// kWriteFailed.
int commitSet(std::vector<std::unique_ptr<PendingFile>>& pending, pf::ReplacementFile& idFile) {
    // The id file comes last, so it replaces the old one after the data files it points to are in
    // place.
    for (auto& file : pending) {
        if (file->file.commit() != 0) return UxArchiveIdFile::kWriteFailed;
    }
    return idFile.commit() == 0 ? 0 : UxArchiveIdFile::kWriteFailed;
}

// Begins the id file of the object under a temporary name.
bool beginIdFile(const UxArchiveIdFile& ids, const FCString& folder, pf::ReplacementFile& idFile,
                 std::vector<unsigned char>& bytes) {
    // The bytes are passed separately from the object because buildTable writes the contents of a
    // set that is not yet in memory. The file is not committed here; that is left to commitSet.
    FCString path(folder);
    UxArchiveIdFile::makeArchiveName(path, ids.getType(), 0);
    return bytes.size() <= std::numeric_limits<pf::DWORD>::max() && idFile.begin(path.getText()) == 0 &&
           idFile.write(bytes.data(), static_cast<pf::DWORD>(bytes.size())) == 0;
}

// Checks the folders of a build: 0, kSourceMissing or kOutputMissing.
int checkFolders(const FCString& source, const FCString& output, bool create) {
    // The source is tested first, so a missing source does not cause an output folder to be made.
    if (!FCFileUty::isFolder(source.getText())) return UxArchiveIdFile::kSourceMissing;
    if (FCFileUty::isFolder(output.getText())) return 0;
    if (create && FCFileUty::createFolder(output.getText())) return 0;
    return UxArchiveIdFile::kOutputMissing;
}

}  // namespace

// Works in stages: check the request, collect the files in its range, write the data file and the
// new id file aside, commit both, and then exchange the table in memory. Until the commit a
// failing return leaves the object's tables as they were.
int UxArchiveIdFile::buildTable(UxArchiveBuildParams& request) {
    // The request is narrowed as the fields are before the comparison. The object must already
    // have the set's width and type, from a load or from setWidth and setType.
    if (static_cast<pf::WORD>(request.width) != width_ || static_cast<pf::DWORD>(request.type) != type_) return kMismatch;
    const FCString source = buildFolderPath(request.sourceFolder.getText());
    const FCString output = buildFolderPath(request.outputFolder.getText());
    // The caller's request gets the full paths with their trailing backslash.
    request.sourceFolder = source;
    request.outputFolder = output;
    if (int failed = checkFolders(source, output, (request.flags & UxArchiveBuildParams::kCreateOutput) != 0)) {
        return failed;
    }
    // Table 0 is the id file, and 256 would keep just its last two hexadecimal digits, "00", and
    // so share that name.
    if (request.table < 1 || request.table > kMaxTables) return kTooLarge;
    const bool createFlag = (request.flags & UxArchiveBuildParams::kNoDialogFlag) == 0;
    const ArchiveBuildProgressTexts texts;

    FileMap map;
    Duplicates duplicates;
    {
        auto survey = openProgress(texts.surveyCaption.getText(), texts.surveyMessage.getText(), 0, createFlag);
        request.progress = survey.get();
        collectRange(source.getText(), map, duplicates, request);
        // The dialog goes at the end of this block, so the request must not keep a pointer to it.
        request.progress = nullptr;
    }
    if (map.empty()) return kNothingCollected;
    FCHeapPtr buffer(kCopyBufferSize);
    if (buffer.get() == nullptr) return kNoBuffer;

    // The table spans the whole requested range, not just the numbers found: 100 to 199 with 3
    // files makes 100 entries, 97 of them absent.
    std::vector<TablePlan> plans(1);
    plans[0].number = request.table;
    plans[0].first = request.first;
    plans[0].last = request.last;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        plans[0].items.push_back(it);
        // The cast to DWORD comes before the widening; a size from 2 GiB up is stored as a
        // negative LONG and would otherwise lower the total.
        plans[0].bytes += static_cast<pf::DWORD>(it->second.getValue());
    }
    std::vector<std::unique_ptr<PendingFile>> pending;
    std::vector<std::unique_ptr<UxArchiveIdFileTable>> tables;
    {
        auto writing = openProgress(texts.outputCaption.getText(), texts.outputMessage.getText(),
                                    static_cast<int>(map.size()), createFlag);
        if (int failed = writeTables(output, static_cast<int>(type_), plans, pending, tables,
                                     static_cast<unsigned char*>(buffer.get()), writing.get())) {
            return failed;
        }
    }
    // The new table takes the old one's place, in memory and on disk.
    std::vector<UxArchiveIdFileTable*> kept;
    for (auto* node = tables_.getFirstNode(); node && kept.size() < static_cast<std::size_t>(tables_.getCount());
         node = node->getNext()) {
        kept.push_back(node->getElement());
    }
    // Null when the set has no table of this number yet; the new one is then simply added.
    UxArchiveIdFileTable* replaced = findTableByNumber(request.table);
    std::vector<unsigned char> bytes;
    {
        // The id file as it will be: the old tables with the new one in
        // place of its namesake, at the end.
        UxArchiveIdFile next;
        // Takes over the header fields, so the id file differs from the old one in its tables
        // alone.
        next.signature_ = signature_;
        next.reserved_ = reserved_;
        next.width_ = width_;
        next.type_ = type_;
        for (UxArchiveIdFileTable* table : kept) {
            // Appended with 0, not 1 as for owned tables: these still belong to this object, and
            // the new one below to its unique_ptr. The temporary set borrows them until its bytes
            // are made.
            if (table != replaced) next.tables_.append(table, 0);
        }
        next.tables_.append(tables[0].get(), 0);
        next.appendIdFile(bytes);
    }
    pf::ReplacementFile idFile;
    if (!beginIdFile(*this, output, idFile, bytes)) return kWriteFailed;
    // Disk comes before memory: the old table is removed below once both files are in place, so a
    // failure here leaves the object with its old tables.
    if (int failed = commitSet(pending, idFile)) return failed;
    removeTable(request.table);
    // The unique_ptr gives the table up and the object becomes its owner. It goes to the end of
    // the list, the same place it has in the written id file.
    appendTable(tables[0].release());
    // Comes last because the message box holds up the run until the user closes it.
    reportDuplicates(duplicates);
    return 1;
}

// The object is emptied before any check, so after a failing return it no longer has the tables it
// had before the call.
int UxArchiveIdFile::build(const char* outputFolder, int type, const char* sourceFolder, pf::DWORD flags,
                           int width, pf::DWORD sizeLimit, pf::DWORD tableByteLimit, pf::DWORD tableFileLimit) {
    signature_ = kSignature;
    reserved_ = 0;
    width_ = static_cast<pf::WORD>(width);
    // Has to be set before the collecting, which builds its file pattern and tests names with
    // type_.
    type_ = static_cast<pf::DWORD>(type);
    tables_.removeAll();
    const FCString source = buildFolderPath(sourceFolder);
    const FCString output = buildFolderPath(outputFolder);
    if (int failed = checkFolders(source, output, (flags & UxArchiveBuildParams::kCreateOutput) != 0)) {
        return failed;
    }
    const bool createFlag = (flags & UxArchiveBuildParams::kNoDialogFlag) == 0;
    const ArchiveBuildProgressTexts texts;

    FileMap map;
    Duplicates duplicates;
    {
        auto survey = openProgress(texts.surveyCaption.getText(), texts.surveyMessage.getText(), 0, createFlag);
        collect(source.getText(), map, duplicates, sizeLimit, width, (flags & UxArchiveBuildParams::kSubFolders) != 0,
                survey.get());
    }
    if (map.empty()) return kNothingCollected;

    // Tables 1, 2, 3 ...: a file opens a new table when the open one holds
    // files already and it would pass either limit (0: none).
    std::vector<TablePlan> plans;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const std::uint64_t size = static_cast<pf::DWORD>(it->second.getValue());
        TablePlan* open = plans.empty() ? nullptr : &plans.back();
        // With a byte limit of 1000 and sizes 600, 300 and 200 the first two share a table (900),
        // and the third would make 1100 and opens the next. The test for items lets a single file
        // above the limit have a table of its own.
        const bool full = open && !open->items.empty() &&
                          ((tableByteLimit != 0 && open->bytes + size > tableByteLimit) ||
                           (tableFileLimit != 0 && open->items.size() + 1 > tableFileLimit));
        if (open == nullptr || full) {
            plans.emplace_back();
            open = &plans.back();
            // The plan has already been added, so its number is the new count and numbering starts
            // at 1, leaving 0 to the id file.
            open->number = static_cast<int>(plans.size());
            open->first = it->first;
        }
        // The map runs in ascending order, so the newest number is the last one. Each range starts
        // and ends at a file, and the ranges of different tables do not overlap.
        open->last = it->first;
        open->items.push_back(it);
        open->bytes += size;
    }
    // Tested while there is just a plan, before any output file is begun.
    if (plans.size() > static_cast<std::size_t>(kMaxTables)) return kTooLarge;
    FCHeapPtr buffer(kCopyBufferSize);
    if (buffer.get() == nullptr) return kNoBuffer;

    std::vector<std::unique_ptr<PendingFile>> pending;
    std::vector<std::unique_ptr<UxArchiveIdFileTable>> tables;
    {
        auto writing = openProgress(texts.outputCaption.getText(), texts.outputMessage.getText(),
                                    static_cast<int>(map.size()), createFlag);
        if (int failed = writeTables(output, type, plans, pending, tables, static_cast<unsigned char*>(buffer.get()),
                                     writing.get())) {
            return failed;
        }
    }
    // The tables must be in the object before appendIdFile, which writes what tables_ holds. They
    // are added in order of their numbers.
    for (auto& table : tables) tables_.append(table.release(), 1);
    std::vector<unsigned char> bytes;
    appendIdFile(bytes);
    pf::ReplacementFile idFile;
    if (!beginIdFile(*this, output, idFile, bytes)) return kWriteFailed;
    if (int failed = commitSet(pending, idFile)) return failed;
    // The old set's tables past the new ones go.
    for (int number = static_cast<int>(plans.size()) + 1; number <= kMaxTables; ++number) {
        deleteArchives(output.getText(), type, number);
    }
    reportDuplicates(duplicates);
    return static_cast<int>(plans.size());
}

// --- Rewriting an id file ------------------------------------------------------

int UxArchiveIdFile::rebuildIdFile(const char* source, const char* destination,
                                   const FoundationServices::ProgressRecord* progress) {
    // Works in two passes: the first notes the place of each held number and the span used by each
    // table, the second makes tables of just those spans and fills them. Offsets and sizes are
    // carried over unchanged, so the data files still match.
    UxArchiveIdFile old;
    if (!old.loadFile(source)) return 0;
    struct Place {
        int table;
        pf::DWORD offset;
        pf::DWORD size;
    };
    std::map<int, Place> places;
    const int tableCount = old.tables_.getCount();
    // Indexed by table number, with slot 0 left idle. A span whose end lies below its start, such
    // as 0 to -1, marks a table without numbers.
    std::vector<std::pair<int, int>> spans(static_cast<std::size_t>(tableCount) + 1, {0, -1});
    auto* node = old.tables_.getFirstNode();
    for (int i = 0; i < tableCount; ++i, node = node->getNext()) {
        const UxArchiveIdFileTable* table = node->getElement();
        const int k = table->getTableNumber();
        // The table number is an index into spans and byNumber, which both end at tableCount.
        if (k < 1 || k > tableCount) continue;
        const std::int64_t first = table->getRange().getMin();
        for (std::int64_t number = first; number < first + table->getCount(); ++number) {
            pf::DWORD offset = 0;
            pf::DWORD size = 0;
            // Leaving absent numbers out is what shrinks the range: 100 to 199 with entries at 120
            // and 150 alone becomes 120 to 150, so 31 entries instead of 100.
            if (!table->getEntry(static_cast<int>(number), offset, size)) continue;
            // emplace keeps the first place of a number that several tables hold, the same choice
            // findTable makes.
            places.emplace(static_cast<int>(number), Place{k, offset, size});
            auto& span = spans[static_cast<std::size_t>(k)];
            // The first number found replaces the empty mark; taking the minimum with its 0 would
            // stretch a span of 120 to 150 down to 0.
            if (span.second < span.first) span = {static_cast<int>(number), static_cast<int>(number)};
            span.first = std::min(span.first, static_cast<int>(number));
            span.second = std::max(span.second, static_cast<int>(number));
        }
    }
    if (places.empty()) return 0;

    const FCString outputMessage = FCResource::loadString(kOutputMessageId, kOutputMessage);
    std::unique_ptr<FoundationServices::ProgressDialog> dialog;
    // Without a record or a template the dialog stays null, and the run cannot be cancelled.
    if (progress && progress->templateId > 0) {
        FoundationServices::ProgressRequest request;
        request.settings.templateId = progress->templateId;
        request.message = outputMessage.getText();
        request.steps = static_cast<int>(std::min<std::size_t>(places.size(), std::numeric_limits<int>::max()));
        dialog = FoundationServices::openProgress(request);
    }
    UxArchiveIdFile next;
    next.width_ = old.width_;
    next.type_ = old.type_;
    next.reserved_ = 0;
    std::vector<UxArchiveIdFileTable*> byNumber(static_cast<std::size_t>(tableCount) + 1, nullptr);
    for (int k = 1; k <= tableCount; ++k) {
        auto span = spans[static_cast<std::size_t>(k)];
        // A table without numbers is kept with one entry for number 0, which stays at size 0 and
        // so reads as absent. This way the set has a table for every number from 1 to tableCount.
        if (span.second < span.first) span = {0, 0};
        auto* table = new UxArchiveIdFileTable;
        // Appended before setup, so the list owns the table if setup fails and the function
        // returns.
        next.tables_.append(table, 1);
        if (!table->setup(k, span.first, span.second - span.first + 1)) return 0;
        byNumber[static_cast<std::size_t>(k)] = table;
    }
    for (const auto& [number, place] : places) {
        // The number lies inside the table's range, since the span was widened for each number
        // noted in places.
        byNumber[static_cast<std::size_t>(place.table)]->setEntry(number, place.offset, place.size);
        // A cancel returns before the write, so the destination is left as it was.
        if (dialog && dialog->stepAndPump()) return 0;
    }
    return next.write(destination) ? tableCount : 0;
}
