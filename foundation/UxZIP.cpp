#include "foundation/UxZIP.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "foundation/FCFile.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCPathName.h"
#include "foundation/FCResource.h"
#include "foundation/ZipStreamIo.h"
#include "platform/text/CodePage.h"
#include "platform/files/ContainedFolder.h"
#include "platform/files/FileHandle.h"
#include "platform/files/FileOps.h"
#include "platform/kernel/Kernel.h"
#include "platform/kernel/LastError.h"
#include "platform/files/ReplacementFile.h"

// Japanese texts are written as code page 932 bytes, the form the engine
// keeps at run time, with the text itself in the comment above each one.
namespace {

// "対象が存在しません ["
constexpr char kMissingArchive[] = "\x91\xCE\x8F\xDB\x82\xAA\x91\xB6\x8D\xDD\x82\xB5\x82\xDC\x82\xB9\x82\xF1 [";
// Its string in the language module.
constexpr pf::UINT kMissingArchiveId = 2315;

// A link entry: made on a Unix host, with the link type in the top half of
// its external attributes.
constexpr unsigned long kUnixHost = 3;
constexpr unsigned long kTypeMask = 0170000;
constexpr unsigned long kLinkType = 0120000;
constexpr unsigned long kEncryptedFlag = 0x1;
// Traditional zip encryption is not available: the minizip of the supported
// systems is built without decryption and encrypts with a CRC table of the
// wrong width on 64-bit hosts, so its encrypted entries cannot be read by
// any tool. Encrypted entries are therefore refused when extracting, and
// files are not added while a password is set, instead of writing entries
// that no one could read back.
constexpr bool kEncryptionAvailable = false;
// Files of this size or more are added with the zip64 extension.
constexpr pf::INT64 kZip64Size = 0xFFFFFFFF;
constexpr int kMemoryLevel = 8;
// Tries at a free temporary archive name.
constexpr int kTemporaryAttempts = 16;

// An entry's name taken apart into the components below the target folder.
struct EntryName {
    std::vector<std::string> components;
    bool folder = false;
};

// "/" and "\" both separate (the first becomes the second); the walk steps
// whole characters, so a trail byte 0x5C is not taken for a separator. False
// for a name that would not stay below the target: empty, absolute, with a
// drive, or with an empty, "." or ".." component or a character that file
// names cannot hold.
bool parseEntryName(const char* raw, EntryName& out) {
    out = EntryName{};
    std::string component;
    for (const char* p = raw; *p;) {
        const char* next = pf::CharNextExA(pf::CP_ACP, p);
        const bool separator = next == p + 1 && (*p == '/' || *p == '\\');
        out.folder = separator;
        if (separator) {
            if (component.empty()) return false;
            out.components.push_back(std::move(component));
            component.clear();
        } else {
            component.append(p, next);
        }
        p = next;
    }
    if (!component.empty()) out.components.push_back(std::move(component));
    if (out.components.empty()) return false;
    return std::all_of(out.components.begin(), out.components.end(), pf::ContainedFolder::isValidComponent);
}

bool isLinkEntry(const unz_file_info64& info) {
    return (info.version >> 8) == kUnixHost && ((info.external_fa >> 16) & kTypeMask) == kLinkType;
}

// The current entry's information and name (cut to the name buffer).
bool currentEntry(unzFile archive, unz_file_info64& info, EntryName& name, bool& valid) {
    char text[UxZIP::kNameBufferSize] = {};
    if (unzGetCurrentFileInfo64(archive, &info, text, sizeof text - 1, nullptr, 0, nullptr, 0) != UNZ_OK) {
        return false;
    }
    valid = parseEntryName(text, name) && !isLinkEntry(info);
    return true;
}

// Calls visit for every entry in archive order; false when the archive
// cannot be walked or visit returns false.
template <class Visit>
bool forEachEntry(unzFile archive, Visit visit) {
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(archive, &global) != UNZ_OK) return false;
    if (global.number_entry == 0) return true;
    for (int rc = unzGoToFirstFile(archive); rc != UNZ_END_OF_LIST_OF_FILE; rc = unzGoToNextFile(archive)) {
        if (rc != UNZ_OK) return false;
        unz_file_info64 info{};
        EntryName name;
        bool valid = false;
        if (!currentEntry(archive, info, name, valid) || !visit(info, name, valid)) return false;
    }
    return true;
}

// Whether the next entry keeps the archive within the caps; count and total
// carry the entries seen so far.
bool withinLimits(const UxZIP::Limits& limits, const unz_file_info64& info, ZPOS64_T& count, ZPOS64_T& total) {
    ++count;
    total += info.uncompressed_size;
    if (limits.entries != 0 && count > limits.entries) return false;
    if (limits.entrySize != 0 && info.uncompressed_size > limits.entrySize) return false;
    if (limits.totalSize != 0 && (total > limits.totalSize || total < info.uncompressed_size)) return false;
    if (limits.ratio != 0 && info.uncompressed_size > 0) {
        if (info.compressed_size == 0 || info.uncompressed_size / info.compressed_size >= limits.ratio) return false;
    }
    return true;
}

// Every entry is checked before anything is written.
bool checkEntries(unzFile archive, const UxZIP::Limits& limits) {
    ZPOS64_T count = 0;
    ZPOS64_T total = 0;
    return forEachEntry(archive, [&](const unz_file_info64& info, const EntryName&, bool valid) {
        return valid && (kEncryptionAvailable || (info.flag & kEncryptedFlag) == 0) &&
               withinLimits(limits, info, count, total);
    });
}

// Copies the open entry's data; false on a read error or when the data
// ends before its recorded size.
bool copyEntryData(unzFile archive, const unz_file_info64& info, pf::ReplacementFile& out) {
    char piece[UxZIP::kReadPiece];
    ZPOS64_T total = 0;
    for (;;) {
        const int got = unzReadCurrentFile(archive, piece, sizeof piece);
        if (got < 0) return false;
        if (got == 0) break;
        // Data past the recorded size is never written.
        if (static_cast<ZPOS64_T>(got) > info.uncompressed_size - total) return false;
        if (out.write(piece, static_cast<pf::DWORD>(got)) != 0) return false;
        total += static_cast<ZPOS64_T>(got);
    }
    return total == info.uncompressed_size;
}

bool writeFileEntry(unzFile archive, pf::ContainedFolder& target, const unz_file_info64& info,
                    const EntryName& name) {
    pf::ReplacementFile out;
    if (target.beginFile(name.components, out) != 0) return false;
    if (unzOpenCurrentFile(archive) != UNZ_OK) return false;
    const bool copied = copyEntryData(archive, info, out);
    // Closing the entry compares the CRC of the data read.
    const bool verified = unzCloseCurrentFile(archive) == UNZ_OK;
    return copied && verified && out.commit() == 0;
}

bool writeEntries(unzFile archive, pf::ContainedFolder& target) {
    return forEachEntry(archive, [&](const unz_file_info64& info, const EntryName& name, bool valid) {
        if (!valid) return false;
        if (name.folder) return target.createFolders(name.components) == 0;
        return writeFileEntry(archive, target, info, name);
    });
}

// "\" becomes "/", stepping whole characters.
std::string withSlashes(const char* name) {
    std::string out;
    for (const char* p = name; *p;) {
        const char* next = pf::CharNextExA(pf::CP_ACP, p);
        out.append(next == p + 1 && *p == '\\' ? "/" : std::string(p, next));
        p = next;
    }
    return out;
}

// The part of a path after its last separator, "\" or "/", stepping whole
// characters.
const char* lastComponent(const char* path) {
    const char* start = path;
    for (const char* p = path; *p;) {
        const char* next = pf::CharNextExA(pf::CP_ACP, p);
        if (next == p + 1 && (*p == '\\' || *p == '/')) start = next;
        p = next;
    }
    return start;
}

// The file's local last-write time. The DOS form holds the years 1980 to
// 2107; earlier times are recorded as the start of 1980, later ones as the
// end of 2107.
tm_zip entryTime(FCFile& file) {
    file.getTime(0, false);
    tm_zip time{};
    const int year = file.getYear();
    if (year < 1980) {
        time.tm_year = 1980;
        time.tm_mday = 1;
        return time;
    }
    if (year > 2107) return tm_zip{59, 59, 23, 31, 11, 2107};
    time.tm_year = static_cast<uInt>(year);
    time.tm_mon = static_cast<uInt>(file.getMonth() - 1);
    time.tm_mday = file.getDay();
    time.tm_hour = file.getHour();
    time.tm_min = file.getMinute();
    time.tm_sec = file.getSecond();
    return time;
}

}  // namespace

UxZIP::UxZIP(pf::DWORD bufferSize) { setBufferSize(bufferSize); }

UxZIP::~UxZIP() { close(); }

void UxZIP::setBufferSize(pf::DWORD size) {
    buffer_.free();
    bufferSize_ = size != 0 && buffer_.allocate(size) ? size : 0;
}

void UxZIP::setPassword(const char* password) { password_ = password; }

int UxZIP::getMethod() const { return level_ != 0 ? Z_DEFLATED : 0; }

void UxZIP::setAppend(bool append) { flags_ = append ? flags_ | kFlagAppend : flags_ & ~kFlagAppend; }

void UxZIP::setNameOnly(bool nameOnly) { flags_ = nameOnly ? flags_ | kFlagNameOnly : flags_ & ~kFlagNameOnly; }

bool UxZIP::extract(const char* folder) {
    if (!archiveExists()) {
        FCString text = FCResource::loadString(kMissingArchiveId, kMissingArchive);
        text.append(getArchivePath().getText());
        text.append("]\n");
        setError(kErrorMissingArchive, text.getText());
        return false;
    }
    setTargetFolder(folder);
    if (!FCFileUty::createFolder(getTargetFolder().getText())) return false;
    pf::ContainedFolder target;
    if (target.open(getTargetFolder().getText()) != 0) return false;

    zlib_filefunc64_def functions;
    fillZipStreamFunctions(functions);
    unzFile archive = unzOpen2_64(getArchivePath().getText(), &functions);
    if (archive == nullptr) return false;
    const bool done = checkEntries(archive, limits_) && writeEntries(archive, target);
    unzClose(archive);
    return done;
}

bool UxZIP::create(const char* path) {
    close();
    setArchivePath(path);
    if (isAppend() && !archiveExists()) return false;
    if (!makeTemporaryArchive()) return false;
    if (isAppend() && !pf::CopyFileA(getArchivePath().getText(), temporaryPath_.c_str(), pf::FALSE)) {
        removeTemporaryArchive();
        return false;
    }
    zlib_filefunc64_def functions;
    fillZipStreamFunctions(functions);
    handle_ = zipOpen2_64(temporaryPath_.c_str(), isAppend() ? APPEND_STATUS_ADDINZIP : APPEND_STATUS_CREATE,
                          nullptr, &functions);
    if (handle_ == nullptr) {
        removeTemporaryArchive();
        return false;
    }
    setBufferSize(bufferSize_);
    return true;
}

bool UxZIP::addFile(const char* filePath, const char* baseFolder) {
    if (handle_ == nullptr || filePath == nullptr || (hasPassword() && !kEncryptionAvailable)) return false;
    std::string path;
    std::string entryName;
    setNameOnly(baseFolder == nullptr);
    if (baseFolder == nullptr) {
        const FCPathName full(filePath);
        path = full.getPath();
        entryName = lastComponent(full.getPath());
    } else {
        FCPathName base(baseFolder);
        base.addBackslash();
        path = std::string(base.getPath()) + filePath;
        entryName = withSlashes(filePath);
    }
    FCFile file;
    if (file.openRead(path.c_str(), true) != 0) return false;
    return addEntry(file, entryName);
}

bool UxZIP::addEntry(FCFile& file, const std::string& entryName) {
    if (bufferSize_ == 0) return false;
    const pf::INT64 size = file.getSize64();
    if (size < 0) return false;
    zip_fileinfo info{};
    info.tmz_date = entryTime(file);
    if (zipOpenNewFileInZip3_64(handle_, entryName.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, getMethod(),
                                level_, 0, -MAX_WBITS, kMemoryLevel, Z_DEFAULT_STRATEGY, nullptr, 0,
                                size >= kZip64Size ? 1 : 0) != ZIP_OK) {
        return false;
    }
    bool written = true;
    while (written) {
        const pf::DWORD got = file.read(buffer_.get(), bufferSize_);
        if (got == 0) break;
        written = zipWriteInFileInZip(handle_, buffer_.get(), got) == ZIP_OK;
    }
    return zipCloseFileInZip(handle_) == ZIP_OK && written;
}

bool UxZIP::close() {
    if (handle_ == nullptr) return true;
    const bool closed = zipClose(handle_, nullptr) == ZIP_OK;
    handle_ = nullptr;
    const bool replaced = closed && pf::MoveFileExA(temporaryPath_.c_str(), getArchivePath().getText(),
                                                   pf::MOVEFILE_REPLACE_EXISTING);
    if (replaced) {
        temporaryPath_.clear();
    } else {
        removeTemporaryArchive();
    }
    return replaced;
}

bool UxZIP::makeTemporaryArchive() {
    std::random_device random;
    for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".~%08x", static_cast<unsigned>(random()));
        const std::string name = std::string(getArchivePath().getText()) + suffix;
        // Created exclusively: never an existing file, never through a link.
        const pf::HANDLE handle =
            pf::CreateFileA(name.c_str(), pf::GENERIC_WRITE, 0, pf::CREATE_NEW, pf::FILE_ATTRIBUTE_NORMAL);
        if (handle != pf::INVALID_HANDLE_VALUE) {
            pf::CloseHandle(handle);
            temporaryPath_ = name;
            return true;
        }
        if (pf::GetLastError() != pf::ERROR_FILE_EXISTS) return false;
    }
    return false;
}

void UxZIP::removeTemporaryArchive() {
    if (!temporaryPath_.empty()) pf::DeleteFileA(temporaryPath_.c_str());
    temporaryPath_.clear();
}
