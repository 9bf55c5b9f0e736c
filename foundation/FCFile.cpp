/*
 * Gives one interface to two kinds of file: a system file behind handle_ or a memory file behind
 * memFile_. Opening closes whatever was held first, so at most one of the two is set, and the
 * other methods test memFile_ before they touch the handle. Failed opens and transfers of system
 * files build a text from the path and the error code, offer Retry in a message box and throw on
 * Cancel; a quiet open returns the code instead. setSize and copyTo are built from the basic calls
 * and so work for both kinds.
 */
#include "foundation/FCFile.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>

#include "foundation/Diagnostic.h"
#include "foundation/FCHeap.h"
#include "foundation/FCPathName.h"
#include "foundation/FCResource.h"
#include "foundation/FCShortcut.h"
#include "foundation/UxMemFile.h"
#include "platform/kernel/Kernel.h"
#include "platform/kernel/LastError.h"
#include "platform/controls/MessageBox.h"
#include "platform/kernel/TimeZone.h"

namespace {

constexpr char kOpenCaption[] = "FCFile - open";
constexpr char kReadCaption[] = "FCFile - read";
constexpr char kWriteCaption[] = "FCFile - write";
constexpr char kFlushCaption[] = "FCFile - flush";

// Retry succeeds only once the player has changed something (put the file
// back, freed the disk), so Return answers Cancel.
constexpr pf::UINT kRetryBoxStyle = pf::MB_RETRYCANCEL | pf::MB_DEFBUTTON2 | pf::MB_TASKMODAL | pf::MB_SETFOREGROUND;
// A failed flush only informs the user: there is no Retry, and flush returns normally after the
// box.
constexpr pf::UINT kNoticeBoxStyle = pf::MB_OK | pf::MB_TASKMODAL | pf::MB_SETFOREGROUND;

// The causes the boxes append to the file's path: the language module's
// string of the number, else the built-in text (code page 932).
struct FCFileText {
    pf::UINT id;
    const char* builtIn;
};

std::string fcFileText(const FCFileText& text) { return FCResource::loadString(text.id, text.builtIn).getText(); }

// "が\n見付かりません"
constexpr FCFileText kOpenNotFound{2000, "\x82\xAA\n\x8C\xA9\x95t\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1"};
// "で\n指定されたパスが見付かりません"
constexpr FCFileText kOpenPathNotFound{2001,
    "\x82\xC5\n\x8Ew\x92\xE8\x82\xB3\x82\xEA\x82\xBD\x83p\x83X\x82\xAA\x8C\xA9\x95t\x82\xA9\x82\xE8"
    "\x82\xDC\x82\xB9\x82\xF1"};
// "\nアクセスが拒否されました"
constexpr FCFileText kOpenAccessDenied{2002,
    "\n\x83"
    "A\x83N\x83Z\x83X\x82\xAA\x8B\x91\x94\xDB\x82\xB3\x82\xEA\x82\xDC\x82\xB5\x82\xBD"};
// "\nドライブの準備ができていません"
constexpr FCFileText kNotReady{2003,
    "\n\x83h\x83\x89\x83"
    "C\x83u\x82\xCC\x8F\x80\x94\xF5\x82\xAA\x82\xC5\x82\xAB\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82\xF1"};
// "\nメディアはフォーマットされていないか、準備ができていません"
constexpr FCFileText kNotFormatted{2004,
    "\n\x83\x81\x83"
    "f\x83"
    "B\x83"
    "A\x82\xCD\x83t\x83H\x81[\x83}\x83"
    "b\x83g\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xC8\x82\xA2\x82\xA9\x81"
    "A\x8F\x80\x94\xF5\x82\xAA\x82\xC5\x82\xAB\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82\xF1"};
// "は\n他のアプリケーションによって開かれています"
constexpr FCFileText kOpenSharing{2005,
    "\x82\xCD\n\x91\xBC\x82\xCC\x83"
    "A\x83v\x83\x8A\x83P\x81[\x83V\x83\x87\x83\x93\x82\xC9\x82\xE6\x82\xC1\x82\xC4\x8AJ\x82\xA9\x82\xEA"
    "\x82\xC4\x82\xA2\x82\xDC\x82\xB7"};
// "ネットワークドライブにアクセスできません" (directly after the path)
constexpr FCFileText kOpenNetPath{2006,
    "\x83l\x83"
    "b\x83g\x83\x8F\x81[\x83N\x83h\x83\x89\x83"
    "C\x83u\x82\xC9\x83"
    "A\x83N\x83Z\x83X\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1"};
// "\nネットワークドライブにアクセス権がありません"
constexpr FCFileText kOpenNetDenied{2007,
    "\n\x83l\x83"
    "b\x83g\x83\x8F\x81[\x83N\x83h\x83\x89\x83"
    "C\x83u\x82\xC9\x83"
    "A\x83N\x83Z\x83X\x8C\xA0\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1"};
// "\n未知のエラーです code:"
constexpr FCFileText kOpenUnknown{2008, "\n\x96\xA2\x92m\x82\xCC\x83G\x83\x89\x81[\x82\xC5\x82\xB7 code:"};
// "への\nアクセスは拒否されました。"
constexpr FCFileText kReadAccessDenied{2009,
    "\x82\xD6\x82\xCC\n\x83"
    "A\x83N\x83Z\x83X\x82\xCD\x8B\x91\x94\xDB\x82\xB3\x82\xEA\x82\xDC\x82\xB5\x82\xBD\x81"
    "B"};
// "は\n他のアプリケーションから利用されています"
constexpr FCFileText kInUse{2010,
    "\x82\xCD\n\x91\xBC\x82\xCC\x83"
    "A\x83v\x83\x8A\x83P\x81[\x83V\x83\x87\x83\x93\x82\xA9\x82\xE7\x97\x98\x97p\x82\xB3\x82\xEA\x82\xC4"
    "\x82\xA2\x82\xDC\x82\xB7"};
// "は\n他のプロセスがファイルをロックしています"
constexpr FCFileText kLocked{2011,
    "\x82\xCD\n\x91\xBC\x82\xCC\x83v\x83\x8D\x83Z\x83X\x82\xAA\x83t\x83@\x83"
    "C\x83\x8B\x82\xF0\x83\x8D\x83"
    "b\x83N\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7"};
// "読み込みできません\nError code : "
constexpr FCFileText kReadUnknown{2012,
    "\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\nError code : "};
// "は\n読み込み専用で開かれています"
constexpr FCFileText kWriteReadOnly{2013,
    "\x82\xCD\n\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x90\xEA\x97p\x82\xC5\x8AJ\x82\xA9\x82\xEA\x82\xC4\x82\xA2"
    "\x82\xDC\x82\xB7"};
// "書き込みできません\nError code : "
constexpr FCFileText kWriteUnknown{2014,
    "\x8F\x91\x82\xAB\x8D\x9E\x82\xDD\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\nError code : "};
// "\nをフラッシュ出来ませんでした\nError code : "
constexpr FCFileText kFlushFailed{2015,
    "\n\x82\xF0\x83t\x83\x89\x83"
    "b\x83V\x83\x85\x8Fo\x97\x88\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\nError code : "};

// Shared by all files of the process and atomic, so it can be exchanged while another thread opens
// a file. A null resolver turns the following of shortcuts off.
std::atomic<FCFile::ShortcutResolver> gShortcutResolver{&FCShortcut::resolveTarget};

// Gives the text that is put straight after the path, which is why most of the strings begin with
// a particle or a line break.
std::string openCause(pf::DWORD code) {
    switch (code) {
        case pf::ERROR_FILE_NOT_FOUND: return fcFileText(kOpenNotFound);
        case pf::ERROR_PATH_NOT_FOUND: return fcFileText(kOpenPathNotFound);
        case pf::ERROR_ACCESS_DENIED: return fcFileText(kOpenAccessDenied);
        case pf::ERROR_NOT_READY: return fcFileText(kNotReady);
        // Also reached when the system reported 0, because failureCode turns that into this code.
        case pf::ERROR_GEN_FAILURE: return fcFileText(kNotFormatted);
        case pf::ERROR_SHARING_VIOLATION: return fcFileText(kOpenSharing);
        case pf::ERROR_BAD_NETPATH:
        case pf::ERROR_BAD_NET_NAME: return fcFileText(kOpenNetPath);
        case pf::ERROR_NETWORK_DRIVE_DENIED: return fcFileText(kOpenNetDenied);
        // The number goes at the very end: code 112 has no case here, so the text ends in
        // code:112.
        default: return fcFileText(kOpenUnknown) + std::to_string(code);
    }
}

// The causes that reading and writing share; null for the others.
const FCFileText* transferCause(pf::DWORD code) {
    switch (code) {
        case pf::ERROR_NOT_READY: return &kNotReady;
        case pf::ERROR_GEN_FAILURE: return &kNotFormatted;
        case pf::ERROR_SHARING_VIOLATION: return &kInUse;
        case pf::ERROR_LOCK_VIOLATION: return &kLocked;
        default: return nullptr;
    }
}

std::string readCause(pf::DWORD code, pf::HANDLE handle) {
    // Tested before the shared causes because reading and writing word a refused access
    // differently.
    if (code == pf::ERROR_ACCESS_DENIED) return fcFileText(kReadAccessDenied);
    if (const FCFileText* cause = transferCause(code)) return fcFileText(*cause);
    return fcFileText(kReadUnknown) + std::to_string(code) + "\nFile handle : " +
           std::to_string(reinterpret_cast<std::uintptr_t>(handle));
}

std::string writeCause(pf::DWORD code) {
    // A refused write is explained to the user as a file that was opened for reading only.
    if (code == pf::ERROR_ACCESS_DENIED) return fcFileText(kWriteReadOnly);
    if (const FCFileText* cause = transferCause(code)) return fcFileText(*cause);
    return fcFileText(kWriteUnknown) + std::to_string(code);
}

// A failed call whose error code reads 0 still is a failure.
pf::DWORD failureCode() {
    const pf::DWORD code = pf::GetLastError();
    return code != 0 ? code : pf::ERROR_GEN_FAILURE;
}

// Whether an open only reads what exists: a shortcut is followed only then,
// so that no write ever lands on a shortcut's target.
bool opensForReading(pf::DWORD creation, pf::DWORD access) {
    // By this test openRead follows a shortcut, while openAlways and openReadWrite, which ask for
    // GENERIC_WRITE, open the shortcut file itself.
    return (access & pf::GENERIC_WRITE) == 0 &&
           (creation == pf::OPEN_EXISTING || creation == pf::OPEN_ALWAYS);
}

}  // namespace

FCFile::FCFile() = default;

FCFile::FCFile(const char* path, pf::DWORD creation, pf::DWORD access, pf::DWORD share,
               pf::DWORD attributes) {
    // Not quiet, so a failure the user does not retry leaves the constructor as
    // CannotOpenException.
    open(path, creation, access, share, attributes, false);
}

FCFile::~FCFile() { close(); }

// Returns the resolver that was in force, so that a caller can put it back later.
FCFile::ShortcutResolver FCFile::setShortcutResolver(ShortcutResolver resolver) {
    return gShortcutResolver.exchange(resolver);
}

// --- Opening and closing ---------------------------------------------------

pf::DWORD FCFile::open(const char* path, pf::DWORD creation, pf::DWORD access, pf::DWORD share,
                       pf::DWORD attributes, bool quiet) {
    close();
    if (!path) path = "";
    FCString target(kNameBlockSize);
    // Loaded once, so the null test and the call below use the same resolver even if another
    // thread exchanges it in between.
    const ShortcutResolver resolver = gShortcutResolver.load();
    // The tests run from left to right, so the resolver is called only for a reading open of a
    // path with the lnk extension. When it fails or gives an empty target, the shortcut file
    // itself is opened under the path as given.
    if (resolver && opensForReading(creation, access) && FCPathName(path).isExtension("lnk") &&
        resolver(path, target) && !target.isEmpty()) {
        name_.create(kNameBlockSize, target.getText());
    } else {
        name_.create(kNameBlockSize, path);
    }
    // name_ keeps the path as given or resolved, while the system gets the path that FCPathName
    // makes of it.
    const FCPathName full(name_);
    return openLoop(full.getPath(), creation, access, share, attributes, quiet);
}

pf::DWORD FCFile::open(const FCPathName& path, pf::DWORD creation, pf::DWORD access, pf::DWORD share,
                       pf::DWORD attributes, bool quiet) {
    close();
    // No shortcut is looked up on this way in: a path that comes as an FCPathName is opened as it
    // stands.
    name_.create(kNameBlockSize, path.getPath());
    return openLoop(path.getPath(), creation, access, share, attributes, quiet);
}

// Expects a closed object with name_ already set, as both forms of open leave it. Returns 0 with
// handle_ set, or the error code after a single try when quiet. Otherwise it tries again for as
// long as the user answers Retry, and throws on any other answer.
pf::DWORD FCFile::openLoop(const char* pathText, pf::DWORD creation, pf::DWORD access,
                           pf::DWORD share, pf::DWORD attributes, bool quiet) {
    const std::string path(pathText);
    for (;;) {
        // The system call takes access and share before creation, while open takes creation first.
        // All of them are plain numbers, so the compiler would not catch a swap.
        const pf::HANDLE handle = pf::CreateFileA(path.c_str(), access, share, creation, attributes);
        if (handle != pf::INVALID_HANDLE_VALUE) {
            handle_ = handle;
            return 0;
        }
        // Read before anything else, because building the text and showing the box can change the
        // thread's last error.
        const pf::DWORD code = failureCode();
        if (!quiet) {
            const std::string text = FCPathName::shownPath(path.c_str()).getText() + openCause(code);
            if (pf::MessageBoxA(nullptr, text.c_str(), kOpenCaption, kRetryBoxStyle) == pf::IDRETRY) {
                continue;
            }
        }
        // close has already reset the handle, so clearing the name leaves a failed open looking
        // like a file that was never opened.
        name_.clear();
        if (quiet) return code;
        throw CannotOpenException(path.c_str());
    }
}

// Gives the wording that the box would have shown after the path, for a code that a quiet open
// returned.
FCString FCFile::openFailureCause(pf::DWORD code) { return FCString(openCause(code).c_str()); }

// Fails when the file is missing. While it is open, others may open it for reading but not for
// writing.
pf::DWORD FCFile::openRead(const char* path, bool quiet) {
    return open(path, pf::OPEN_EXISTING, pf::GENERIC_READ, pf::FILE_SHARE_READ,
                pf::FILE_ATTRIBUTE_NORMAL, quiet);
}

// Creates a missing file and keeps the contents of an existing one.
pf::DWORD FCFile::openAlways(const char* path, bool quiet) {
    return open(path, pf::OPEN_ALWAYS, pf::GENERIC_READ | pf::GENERIC_WRITE, pf::FILE_SHARE_READ,
                pf::FILE_ATTRIBUTE_NORMAL, quiet);
}

// Differs from openAlways only in that a missing file is an error.
pf::DWORD FCFile::openReadWrite(const char* path, bool quiet) {
    return open(path, pf::OPEN_EXISTING, pf::GENERIC_READ | pf::GENERIC_WRITE, pf::FILE_SHARE_READ,
                pf::FILE_ATTRIBUTE_NORMAL, quiet);
}

// Returns the result of create, where 0 is success. On any other value the new memory file is
// dropped and this object stays closed, since the earlier file is gone by then.
int FCFile::openMemory(int size, void* buffer) {
    close();
    auto memFile = std::make_unique<UxMemFile>();
    const int result = memFile->create(size, buffer);
    if (result == 0) memFile_ = std::move(memFile);
    return result;
}

// May be called again and again: the handle is set back to INVALID_HANDLE_VALUE after closing, so
// no handle is closed twice. Each open and the destructor rely on this.
void FCFile::close() {
    memFile_.reset();
    if (handle_ != pf::INVALID_HANDLE_VALUE) {
        pf::CloseHandle(handle_);
        handle_ = pf::INVALID_HANDLE_VALUE;
    }
    name_.clear();
}

// --- Queries ---------------------------------------------------------------

bool FCFile::isOpen() const {
    if (memFile_) return memFile_->hasBuffer();
    return handle_ != pf::INVALID_HANDLE_VALUE;
}

const FCString& FCFile::getName() const { return memFile_ ? memFile_->getName() : name_; }

pf::DWORD FCFile::getSize(pf::DWORD* sizeHigh) const {
    if (memFile_) {
        const pf::UINT64 size = memFile_->getSize();
        // The size is split into two 32-bit halves as GetFileSize does it: 5368709120 bytes give 1
        // here and 1073741824 as the result. Without sizeHigh the upper half is lost.
        if (sizeHigh) *sizeHigh = static_cast<pf::DWORD>(size >> 32);
        return static_cast<pf::DWORD>(size);
    }
    return pf::GetFileSize(handle_, sizeHigh);
}

pf::INT64 FCFile::getSize64() const {
    if (memFile_) return static_cast<pf::INT64>(memFile_->getSize());
    pf::INT64 size = 0;
    // -1 tells a failed query apart from an empty file, whose size is 0.
    return pf::GetFileSizeEx(handle_, &size) ? size : -1;
}

pf::FILETIME FCFile::getTime(int kind, bool utc) {
    if (memFile_) {
        time_ = *memFile_->getTime(kind, utc);
        timeFields_ = memFile_->getTimeFields();
        return time_;
    }
    pf::FILETIME creation, lastAccess, lastWrite;
    pf::FILETIME kept;
    if (pf::GetFileTime(handle_, &creation, &lastAccess, &lastWrite)) {
        // Kind 1 is the creation time, 2 the last access, and any other value the last write.
        kept = kind == 1 ? creation : kind == 2 ? lastAccess : lastWrite;
    }
    storeTime(kept, utc);
    return time_;
}

void FCFile::storeTime(const pf::FILETIME& utcTime, bool utc) {
    time_ = utcTime;
    // time_ already holds the UTC value and is overwritten only when local time is wanted. The
    // fields are derived afterwards, so they describe the same clock as time_.
    if (!utc) pf::FileTimeToLocalFileTime(&utcTime, &time_);
    pf::FileTimeToSystemTime(&time_, &timeFields_);
}

// --- Positioning -----------------------------------------------------------

pf::DWORD FCFile::seek(pf::DWORD moveMethod, pf::LONG distance) {
    if (memFile_) return memFile_->seek(static_cast<int>(moveMethod), distance);
    // With no upper half passed, one call moves by a signed 32-bit distance at most.
    return pf::SetFilePointer(handle_, distance, nullptr, moveMethod);
}

pf::DWORD FCFile::skip(pf::LONG count) {
    if (memFile_) return memFile_->skip(count);
    return seek(pf::FILE_CURRENT, count);
}

bool FCFile::setEndOfFile() {
    if (memFile_) return memFile_->setEndHere();
    return pf::SetEndOfFile(handle_) != 0;
}

// Moves the file pointer to the new end, sets the end there and puts the pointer back. The old
// position is fetched first, because a failure has to restore it.
bool FCFile::setSize(pf::DWORD size) {
    const pf::DWORD old = getPosition();
    if (old == pf::INVALID_SET_FILE_POINTER) return false;
    // seek takes a signed distance, so larger sizes are refused: 0x80000000 would turn into
    // -2147483648. The end is set only if the pointer really arrived at size.
    const bool ended = size <= 0x7FFFFFFF &&
                       seek(pf::FILE_BEGIN, static_cast<pf::LONG>(size)) == size && setEndOfFile();
    if (!ended) {
        seek(pf::FILE_BEGIN, static_cast<pf::LONG>(old));
        return false;
    }
    // The pointer must not stay beyond a shortened end: from position 100, a cut to 40 bytes
    // leaves it at 40; from position 10, it goes back to 10.
    seek(pf::FILE_BEGIN, static_cast<pf::LONG>(std::min(old, size)));
    return true;
}

// --- Transfer --------------------------------------------------------------

pf::DWORD FCFile::read(void* buffer, pf::DWORD count) {
    if (memFile_) return memFile_->read(buffer, count);
    return transfer(Transfer::Read, buffer, count);
}

pf::DWORD FCFile::write(const void* buffer, pf::DWORD count) {
    if (memFile_) {
        // A memory file that cannot grow writes nothing.
        const int written = memFile_->write(buffer, count);
        // The signed result is tested before the cast, since -1 would otherwise be reported as
        // 4294967295 bytes written.
        return written > 0 ? static_cast<pf::DWORD>(written) : 0;
    }
    // The const is cast away only to share one loop with reading; for a write the buffer is just
    // the source of WriteFile.
    return transfer(Transfer::Write, const_cast<void*>(buffer), count);
}

// A failure after part of the bytes went through carries on with the rest
// on Retry, so that nothing is transferred twice or skipped.
pf::DWORD FCFile::transfer(Transfer kind, void* buffer, pf::DWORD count) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    pf::DWORD total = 0;
    for (;;) {
        pf::DWORD done = 0;
        // If 40 of 100 bytes went through before a failure, the next round asks for 60 bytes
        // starting at offset 40.
        const pf::DWORD left = count - total;
        const pf::BOOL ok = kind == Transfer::Read ? pf::ReadFile(handle_, bytes + total, left, &done)
                                                   : pf::WriteFile(handle_, bytes + total, left, &done);
        // The bound keeps total from passing count, which would make the unsigned left wrap round
        // to a huge number.
        total += std::min(done, left);
        if (ok) {
            // A short read is the end of the file; a write that moves nothing
            // more would never end.
            if (kind == Transfer::Read || total == count || done == 0) return total;
            continue;
        }
        // Fetched before the path and cause texts are built, since those calls may replace the
        // last error.
        const pf::DWORD code = failureCode();
        const std::string text = std::string(FCPathName::shownPath(name_.getText()).getText()) +
                                 (kind == Transfer::Read ? readCause(code, handle_) : writeCause(code));
        const char* caption = kind == Transfer::Read ? kReadCaption : kWriteCaption;
        if (pf::MessageBoxA(nullptr, text.c_str(), caption, kRetryBoxStyle) == pf::IDRETRY) continue;
        // The exception carries the name only; how many bytes had already gone through is not
        // passed on.
        if (kind == Transfer::Read) throw CannotReadException(name_.getText());
        throw CannotWriteException(name_.getText());
    }
}

void FCFile::flush() {
    // A memory file has no system buffers to write out.
    if (memFile_) return;
    if (pf::FlushFileBuffers(handle_)) return;
    const std::string text =
        std::string(FCPathName::shownPath(name_.getText()).getText()) + fcFileText(kFlushFailed) + std::to_string(failureCode());
    pf::MessageBoxA(nullptr, text.c_str(), kFlushCaption, kNoticeBoxStyle);
}

// Copies up to count bytes from the current position of this file to that of the destination,
// through a buffer of at most bufferSize bytes, and returns how many the destination took.
pf::DWORD FCFile::copyTo(FCFile& destination, pf::DWORD count, pf::DWORD bufferSize) {
    // A short copy gets a buffer no larger than it needs. When either number is 0 nothing is read
    // and the result is 0, the same as when the buffer cannot be had.
    const pf::DWORD size = std::min(count, bufferSize);
    if (size == 0) return 0;
    FCHeapPtr buffer(size);
    if (!buffer.get()) return 0;
    pf::DWORD total = 0;
    pf::DWORD remaining = count;
    // Reads never take more than is still to be copied, so the source ends
    // right after the copied bytes.
    pf::DWORD got = read(buffer.get(), size);
    // With count 10 and bufferSize 4 the reads ask for 4, 4 and 2 bytes. A read of 0 bytes means
    // the source ended early and stops the loop.
    while (got > 0 && remaining > 0) {
        const pf::DWORD n = std::min(got, remaining);
        // total counts what was written and remaining what was read, so a result below count can
        // come from a short source or from a destination that took less.
        total += destination.write(buffer.get(), n);
        remaining -= n;
        if (remaining == 0) break;
        got = read(buffer.get(), std::min(size, remaining));
    }
    return total;
}
