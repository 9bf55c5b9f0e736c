// FCFileUty: copying files and trees, the status of a path, moving.
#include <string>

#include "foundation/FCContainerQueryCopy.h"
#include "foundation/FCFileEnumeration.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCPathName.h"
#include "foundation/FCResource.h"
#include "foundation/FoundationServices.h"
#include "platform/text/CodePage.h"
#include "platform/files/FileHandle.h"
#include "platform/files/FileOps.h"
#include "platform/files/FindFile.h"
#include "platform/kernel/Kernel.h"
#include "platform/kernel/LastError.h"
#include "platform/controls/MessageBox.h"
#include "platform/files/PathMap.h"

namespace {

constexpr char kCopyCaption[] = "FCFileUty - copy";
constexpr char kStringCaption[] = "FCString class";
// "が\n作成できません"
constexpr char kCannotCreateText[] = "\x82\xAA\n\x8D\xEC\x90\xAC\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1";
// "は\n他のアプリケーションによって開かれています。"
constexpr char kInUseText[] = "\x82\xCD\n\x91\xBC\x82\xCC\x83" "A\x83v\x83\x8A\x83P\x81[\x83V\x83\x87\x83\x93\x82\xC9\x82\xE6\x82\xC1\x82\xC4\x8AJ\x82\xA9\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81" "B";
// Their strings in the language module.
constexpr pf::UINT kCannotCreateTextId = 2022;
constexpr pf::UINT kInUseTextId = 2023;
// The boxes in this code have no owner window; with a null owner, MB_TASKMODAL is what blocks the
// thread's other top-level windows until the box is answered.
constexpr pf::UINT kBoxStyle = pf::MB_TASKMODAL | pf::MB_SETFOREGROUND;

// Callers test for a null path before coming here.
std::string fullPath(const char* path) { return FCPathName(path).getPath(); }

bool isFolderPath(const std::string& path) { return FCPathName(path.c_str()).isFolder(); }

// The last-write time of a file; false when it cannot be read.
bool lastWriteOf(const std::string& path, pf::FILETIME& time) {
    // The time comes from the directory search, so the file itself is not opened and one held by
    // another program can still be dated.
    pf::WIN32_FIND_DATAA data;
    const pf::HANDLE search = pf::FindFirstFileA(path.c_str(), &data);
    if (search == pf::INVALID_HANDLE_VALUE) return false;
    pf::FindClose(search);
    time = data.ftLastWriteTime;
    return true;
}

std::string lowered(const std::string& text) {
    // Text that cannot be mapped is compared as it stands.
    return pf::LCMapStringA(pf::CP_ACP, pf::LCMAP_LOWERCASE, text).value_or(text);
}

// Whether the folder path (with its backslash) is the other one or lies
// inside it.
bool liesWithin(const std::string& folder, const std::string& outer) {
    // Both sides are lowered because paths differing only in case name the same folder. The
    // trailing backslash of the outer path keeps siblings apart: "C:\AB\" is not within "C:\A\",
    // while "c:\a\b\" is. Equal paths count as within.
    const std::string inner = lowered(folder);
    const std::string container = lowered(outer);
    return inner.compare(0, container.size(), container) == 0;
}

// Carries the flags, callback and user value through one copy. item() chooses between folder() and
// file(), and folder() calls item() again for each entry it copies. Both helpers return false only
// to stop the whole copy; a file that could not be copied is reported through the failed argument
// instead, so the walk can go on.
class TreeCopy {
public:
    TreeCopy(pf::DWORD& flags, FCFileUty::CopyCallback callback, void* user)
        : flags_(flags), callback_(callback), user_(user) {}

    // One item: a file or a folder with everything in it.
    int item(const std::string& destination, const std::string& source) {
        const pf::DWORD status = FCFileUty::getStatus(source.c_str());
        // A missing or denied source returns before any callback, so such an item gets neither
        // kCopyItemBegin nor kCopyItemEnd.
        if (status == 0 || status == FCFileUty::kStatusDenied) return FCFileUty::kFailed;
        bool stopped = false;
        bool failed = false;
        // An item refused here still gets its kCopyItemEnd, with value -1, so begin and end stay
        // paired.
        if (callback_ && callback_(FCFileUty::kCopyItemBegin, destination.c_str(), source.c_str(), 0, user_) == 0) {
            stopped = true;
        } else if (status & pf::FILE_ATTRIBUTE_DIRECTORY) {
            // The test above works because getStatus keeps the low attribute bits, the folder bit
            // among them, in the status word.
            stopped = !folder(destination, source, failed);
        } else {
            stopped = !file(destination, source, failed);
        }
        if (callback_) {
            // The answer is ignored here, and a failed item that was not stopped reports 0;
            // failure shows only in the return value.
            callback_(FCFileUty::kCopyItemEnd, destination.c_str(), source.c_str(), stopped ? -1 : 0, user_);
        }
        // A stop outranks a failure: a tree with a failed file that is then stopped gives
        // kStopped.
        if (stopped) return FCFileUty::kStopped;
        return failed ? FCFileUty::kFailed : FCFileUty::kDone;
    }

private:
    // A folder that is missing is made; false (after the box) when it
    // cannot be.
    static bool makeFolder(const std::string& folder) {
        if (FCFileUty::isFolder(folder.c_str()) || FCFileUty::createFolder(folder.c_str())) return true;
        const std::string text = std::string(FCPathName::shownPath(folder.c_str()).getText()) +
                                 FCResource::loadString(kCannotCreateTextId, kCannotCreateText).getText();
        pf::MessageBoxA(nullptr, text.c_str(), kStringCaption, pf::MB_OK | kBoxStyle);
        return false;
    }

    // False when the copy is to stop.
    bool folder(const std::string& destination, const std::string& given, bool& failed) {
        // A folder cannot be copied onto a file path; this counts as a stop, not as a failure.
        if (!isFolderPath(destination)) return false;
        const std::string source = isFolderPath(given) ? given : given + "\\";
        // A folder copied into itself would grow without end.
        if (liesWithin(destination, source)) return false;
        if (!makeFolder(destination)) return false;
        FCFileEnumeration entries;
        entries.setPath((source + "*.*").c_str());
        while (entries.findNext()) {
            const pf::WIN32_FIND_DATAA& data = entries.getFindData();
            const bool isFolder = (data.dwFileAttributes & pf::FILE_ATTRIBUTE_DIRECTORY) != 0;
            // A linked folder is not entered.
            if (isFolder && (data.dwFileAttributes & pf::FILE_ATTRIBUTE_REPARSE_POINT)) continue;
            const std::string name = data.cFileName;
            // A file gets the folder path itself as destination, and file() appends the name; a
            // subfolder gets its own destination path.
            const int result = isFolder ? item(destination + name, source + name) : item(destination, source + name);
            // A stop ends the walk at every level above, while a failure is only remembered and
            // the next entry is tried.
            if (result == FCFileUty::kStopped) return false;
            if (result == FCFileUty::kFailed) failed = true;
        }
        return true;
    }

    bool file(const std::string& destination, const std::string& source, bool& failed) {
        // The status is read anew on each round, so Retry goes on once the file has been released.
        // The mask drops the attribute bits: 0x88000020 becomes 0x88000000. A file others hold
        // only for shared reading passes.
        while ((FCFileUty::getStatus(source.c_str()) & 0xFF000000u) == FCFileUty::kStatusInUse) {
            const std::string text = std::string(FCPathName::shownPath(source.c_str()).getText()) +
                                     FCResource::loadString(kInUseTextId, kInUseText).getText();
            if (pf::MessageBoxA(nullptr, text.c_str(), kCopyCaption, pf::MB_RETRYCANCEL | kBoxStyle) != pf::IDRETRY) {
                return false;
            }
        }
        if (isFolderPath(destination)) {
            if (!makeFolder(destination)) return false;
            // Calls itself once with a full file path: "D:\out\" and "C:\in\a.txt" give
            // "D:\out\a.txt". The checks for an existing target then apply to that path.
            return file(destination + FCPathName(source.c_str()).getFileName(), source, failed);
        }
        bool replace = true;
        bool madeWritable = false;
        if (FCFileUty::exists(destination.c_str())) {
            if (flags_ & FCFileUty::kCopyAsk) {
                FCContainerQueryCopy record(flags_, destination.c_str(), source.c_str());
                const int answer = FCFileUty::queryCopyOverwrite(record, nullptr);
                // Written back even on Cancel, and before the flags are tested below. Since flags_
                // refers to the caller's variable, a record returned without kCopyAsk also
                // silences the question for later files.
                flags_ = record.flags;
                if (answer == pf::IDCANCEL) return false;
            }
            // Keeping the target is the default. kCopyNeverReplace outranks kCopyReplaceOlder,
            // which outranks kCopyAlwaysReplace: 0x60000 keeps the target, 0x50000 replaces it
            // only when older. Equal times, or a time that cannot be read, keep it.
            replace = false;
            if (!(flags_ & FCFileUty::kCopyNeverReplace)) {
                if (flags_ & FCFileUty::kCopyReplaceOlder) {
                    pf::FILETIME target;
                    pf::FILETIME from;
                    replace = lastWriteOf(destination, target) && lastWriteOf(source, from) &&
                              pf::fileTimeValue(target) < pf::fileTimeValue(from);
                } else {
                    replace = (flags_ & FCFileUty::kCopyAlwaysReplace) != 0;
                }
            }
            // A kept target is no failure: the copy goes on.
            if (!replace) return true;
            // Replacing forces a read-only target; it stays read-only when
            // the copy fails.
            if (FCFileUty::hasAttributes(destination.c_str(), pf::FILE_ATTRIBUTE_READONLY)) {
                // Remembers whether the bit was really cleared, so that a failed copy restores
                // only what was changed here.
                madeWritable = FCFileUty::removeAttributes(destination.c_str(), pf::FILE_ATTRIBUTE_READONLY);
            }
        } else {
            FCString folderText;
            if (FCPathName(destination.c_str()).getFolder(folderText, true) && !makeFolder(folderText.getText())) {
                return false;
            }
        }
        // The copy is written beside the target and renamed over it, so a
        // failure keeps the old file.
        if (!pf::CopyFileA(source.c_str(), destination.c_str(), 0)) {
            if (madeWritable) FCFileUty::addAttributes(destination.c_str(), pf::FILE_ATTRIBUTE_READONLY);
            // Returning true with failed set lets a tree copy continue, yet item() still ends in
            // kFailed.
            failed = true;
            return true;
        }
        // Reached only after a successful copy; kept and failed files give no kCopyFileDone. An
        // answer of 0 stops the copy but leaves this file in place.
        return !callback_ ||
               callback_(FCFileUty::kCopyFileDone, destination.c_str(), source.c_str(), 0, user_) != 0;
    }

    // A reference, so the caller's flags must outlive this object.
    pf::DWORD& flags_;
    FCFileUty::CopyCallback callback_;
    void* user_;
};

}  // namespace

int FCFileUty::copy(const char* destination, const char* source, pf::DWORD& flags, CopyCallback callback,
                    void* user) {
    if (destination == nullptr || source == nullptr) return kFailed;
    // Paths are made full once here; those of nested entries are built from them by appending
    // names.
    return TreeCopy(flags, callback, user).item(fullPath(destination), fullPath(source));
}

bool FCFileUty::copyFiles(const char* destination, const char* source, pf::DWORD flags, CopyCallback callback,
                          void* user) {
    if (callback) callback(kCopyBegin, destination, source, 0, user);
    // The flags are this function's own copy, so answers given in the dialog end with this call. A
    // stop and a failure both count as no success.
    const bool done = copy(destination, source, flags, callback, user) == kDone;
    if (callback) callback(kCopyEnd, destination, source, done ? 1 : 0, user);
    return done;
}

pf::DWORD FCFileUty::getStatus(const char* path) {
    if (path == nullptr) return 0;
    const std::string full = fullPath(path);
    const pf::DWORD attributes = pf::GetFileAttributesA(full.c_str());
    if (attributes == pf::INVALID_FILE_ATTRIBUTES) {
        return pf::GetLastError() == pf::ERROR_ACCESS_DENIED ? kStatusDenied : 0;
    }
    // These 12 bits never overlap the kStatus values, which use the top byte, so adding them works
    // like a bitwise or.
    const pf::DWORD low = attributes & 0xFFF;
    // Folders return before the open attempts, which are meant for files.
    if (attributes & pf::FILE_ATTRIBUTE_DIRECTORY) return kStatusExists + low;
    const struct {
        pf::DWORD share;
        pf::DWORD status;
    } tries[] = {{0, kStatusExists}, {pf::FILE_SHARE_READ, kStatusSharedOnly}};
    // The strictest opening comes first. Sharing nothing succeeds only while nobody else has the
    // file open; sharing reads also succeeds beside other readers. If both fail, the file is
    // reported as in use.
    for (const auto& attempt : tries) {
        const pf::HANDLE file = pf::CreateFileA(full.c_str(), pf::GENERIC_READ, attempt.share, pf::OPEN_EXISTING,
                                               pf::FILE_ATTRIBUTE_NORMAL);
        if (file != pf::INVALID_HANDLE_VALUE) {
            // Closed at once, so the answer describes only this moment and holds no lock for the
            // caller.
            pf::CloseHandle(file);
            return attempt.status + low;
        }
    }
    return kStatusInUse + low;
}

bool FCFileUty::move(const char* source, const char* destination, bool replace) {
    if (source == nullptr || destination == nullptr) return false;
    const std::string from = fullPath(source);
    const std::string to = fullPath(destination);
    // Comes before the move, so a file moved onto itself succeeds even when replace is false.
    if (pf::isSameHostPath(from.c_str(), to.c_str())) return true;
    return pf::MoveFileExA(from.c_str(), to.c_str(), replace ? pf::MOVEFILE_REPLACE_EXISTING : 0) != 0;
}

int FCFileUty::queryCopyOverwrite(FCContainerQueryCopy& record, pf::HWND parent) {
    return FoundationServices::queryOverwrite(record, parent);
}
