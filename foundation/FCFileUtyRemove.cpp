// FCFileUty: removing files and trees, and measuring them.
#include <string>

#include "foundation/FCFileEnumeration.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCPathName.h"
#include "foundation/FCResource.h"
#include "platform/files/FileOps.h"
#include "platform/files/FindFile.h"
#include "platform/kernel/LastError.h"
#include "platform/controls/MessageBox.h"

namespace {

// The message texts below are Shift-JIS bytes. A literal is split where a byte escape is followed
// by a letter that is also a hex digit: "\x81" "B" stays two bytes, while "\x81B" would be read as
// one escape too large for a char.
constexpr char kRemoveCaption[] = "FCFileUty - remove";
constexpr char kErrorCode[] = "error code: ";
// " が\n見つかりません。削除を中断します。"
constexpr char kNotFoundText[] = " \x82\xAA\n\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81" "B\x8D\xED\x8F\x9C\x82\xF0\x92\x86\x92" "f\x82\xB5\x82\xDC\x82\xB7\x81" "B";
// " への\nアクセスが拒否されました。削除を中止します。"
constexpr char kDeniedText[] = " \x82\xD6\x82\xCC\n\x83" "A\x83N\x83Z\x83X\x82\xAA\x8B\x91\x94\xDB\x82\xB3\x82\xEA\x82\xDC\x82\xB5\x82\xBD\x81" "B\x8D\xED\x8F\x9C\x82\xF0\x92\x86\x8E~\x82\xB5\x82\xDC\x82\xB7\x81" "B";
// " は\n読み込み専用です。強制削除を試みますか？"
constexpr char kReadOnlyText[] = " \x82\xCD\n\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x90\xEA\x97p\x82\xC5\x82\xB7\x81" "B\x8B\xAD\x90\xA7\x8D\xED\x8F\x9C\x82\xF0\x8E\x8E\x82\xDD\x82\xDC\x82\xB7\x82\xA9\x81H";
// "削除処理を中断しますか？"
constexpr char kStopRemovalText[] = "\x8D\xED\x8F\x9C\x8F\x88\x97\x9D\x82\xF0\x92\x86\x92" "f\x82\xB5\x82\xDC\x82\xB7\x82\xA9\x81H";
// " は\n他のアプリケーションで利用されているため削除できません。"
constexpr char kBusyText[] = " \x82\xCD\n\x91\xBC\x82\xCC\x83" "A\x83v\x83\x8A\x83P\x81[\x83V\x83\x87\x83\x93\x82\xC5\x97\x98\x97p\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xE9\x82\xBD\x82\xDF\x8D\xED\x8F\x9C\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81" "B";
// " は\n空ではありません。処理を中断しますか？"
constexpr char kNotEmptyText[] = " \x82\xCD\n\x8B\xF3\x82\xC5\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81" "B\x8F\x88\x97\x9D\x82\xF0\x92\x86\x92" "f\x82\xB5\x82\xDC\x82\xB7\x82\xA9\x81H";
// " の\n削除に失敗しました。削除を中断します。\n"
constexpr char kFailedText[] = " \x82\xCC\n\x8D\xED\x8F\x9C\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81" "B\x8D\xED\x8F\x9C\x82\xF0\x92\x86\x92" "f\x82\xB5\x82\xDC\x82\xB7\x81" "B\n";
// The boxes have no owner window, so MB_TASKMODAL is what blocks the thread's other top-level
// windows while a question is open.
constexpr pf::UINT kRemoveBoxStyle = pf::MB_TASKMODAL | pf::MB_SETFOREGROUND;

// A text of the boxes: the language module's string of the number, else
// the built-in one.
std::string removeText(pf::UINT id, const char* builtIn) { return FCResource::loadString(id, builtIn).getText(); }

// Callers take true to mean that the path ends in a backslash; withoutBackslash cuts the last
// character on the strength of it.
bool isRemovedFolderPath(const std::string& path) { return FCPathName(path.c_str()).isFolder(); }

// The path without its trailing backslash (a drive root keeps it).
std::string withoutBackslash(const std::string& path) {
    // "C:\Data\" becomes "C:\Data", while "C:\" has three characters and stays whole, since "C:"
    // would mean the current folder of that drive.
    if (!isRemovedFolderPath(path) || path.size() <= 3) return path;
    return path.substr(0, path.size() - 1);
}

// What a search finds for the path itself; false when nothing.
bool describe(const std::string& path, pf::WIN32_FIND_DATAA& data) {
    // For a link the search reports the link's own attributes, not those of its target, which is
    // what isLink depends on. The data is filled only when the result is true.
    const pf::HANDLE search = pf::FindFirstFileA(path.c_str(), &data);
    if (search == pf::INVALID_HANDLE_VALUE) return false;
    pf::FindClose(search);
    return true;
}

// Needs the path without its trailing backslash, because FindFirstFileA finds nothing for a path
// that ends in one. Drive roots are ruled out by their length before any search.
bool isLink(const std::string& bare) {
    pf::WIN32_FIND_DATAA data;
    return bare.size() > 3 && describe(bare, data) && (data.dwFileAttributes & pf::FILE_ATTRIBUTE_REPARSE_POINT);
}

int ask(const std::string& text, pf::UINT buttons) {
    return pf::MessageBoxA(nullptr, text.c_str(), kRemoveCaption, buttons | kRemoveBoxStyle);
}

// Removes a tree depth first: entry empties a folder by calling itself for the contents, and retry
// deletes the single file or emptied folder.
class TreeRemoval {
public:
    // The force flag is held by reference, so a "force" answer given for one file holds for the
    // rest of the tree and is seen by the caller afterwards. A null error callback is replaced by
    // the message boxes.
    TreeRemoval(bool& force, FCFileUty::RemoveError error, void* user)
        : force_(force), error_(error ? error : FCFileUty::defaultRemoveError), user_(user) {}

    int entry(const std::string& path) {
        // The trailing backslash alone decides between file and folder here, so the recursion
        // relies on the enumeration handing out subfolder names that end in one.
        if (!isRemovedFolderPath(path)) return retry(path, false);
        const std::string bare = withoutBackslash(path);
        // A link to a folder goes by itself; what it points at stays.
        if (isLink(bare)) return retry(bare, true);
        FCFileEnumeration entries;
        entries.includeDotNames();
        entries.setPath((path + "*.*").c_str());
        while (entries.findNext()) {
            const pf::WIN32_FIND_DATAA& data = entries.getFindData();
            const std::string name = data.cFileName;
            // Both attributes are needed: a reparse point that is not a directory goes through
            // entry and is deleted as a file.
            const bool linkedFolder = (data.dwFileAttributes & pf::FILE_ATTRIBUTE_DIRECTORY) &&
                                      (data.dwFileAttributes & pf::FILE_ATTRIBUTE_REPARSE_POINT);
            // A linked folder loses its backslash and is removed as a link at once; entering it
            // would delete the contents of its target.
            const int result = linkedFolder ? retry(withoutBackslash(path + name), true) : entry(path + name);
            // Other answers skip the entry.
            if (result == FCFileUty::kStopped) return result;
        }
        // The search has to be closed first, since an open search handle on the folder can keep it
        // from being removed. If an entry was skipped, the folder is not empty, so this removal
        // fails and the error callback is asked once more, now about the folder.
        entries.close();
        return retry(path, true);
    }

private:
    // Deletes the entry, asking the error callback on each failure.
    int retry(const std::string& path, bool folder) {
        // Leaves the loop on success or on an answer other than force and retry; that answer
        // becomes the result, and entry stops the whole walk only for kStopped.
        for (;;) {
            // DeleteFileA refuses a read-only file, so the attribute is cleared before each forced
            // attempt. Folders are left as they are.
            if (force_ && !folder) FCFileUty::removeAttributes(path.c_str(), pf::FILE_ATTRIBUTE_READONLY);
            const bool done = folder ? pf::RemoveDirectoryA(path.c_str()) != 0 : pf::DeleteFileA(path.c_str()) != 0;
            if (done) return FCFileUty::kDone;
            // Read straight after the failed call, before another system call can replace the
            // code.
            const pf::DWORD code = pf::GetLastError();
            // Tells the callback whether a file or a folder failed and whether force was already
            // on, so that it need not offer force a second time.
            const pf::DWORD kind = (folder ? FCFileUty::kRemoveFolderError : FCFileUty::kRemoveFileError) |
                                   (force_ ? FCFileUty::kRemoveForcing : 0);
            const int answer = error_(kind, code, path.c_str(), 0, user_);
            if (answer == FCFileUty::kAnswerForce) {
                force_ = true;
                continue;
            }
            if (answer == FCFileUty::kAnswerRetry) continue;
            return answer;
        }
    }

    bool& force_;
    FCFileUty::RemoveError error_;
    void* user_;
};

class TreeMeasure {
public:
    TreeMeasure(FCFileUty::MeasureCallback callback, void* user) : callback_(callback), user_(user) {}

    void file(const std::string& path, const pf::WIN32_FIND_DATAA& data) {
        // The search delivers the size in two 32-bit halves: high 1 and low 5 give 4294967296 + 5
        // = 4294967301. Widening before the shift keeps the high half from being lost.
        const std::uint64_t size = (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
        // The number passed at the beginning is the total before this file; the one passed at the
        // end is the size of this file alone.
        if (callback_) callback_(FCFileUty::kMeasureFileBegin, path.c_str(), total, user_);
        total += size;
        if (callback_) callback_(FCFileUty::kMeasureFileEnd, path.c_str(), size, user_);
    }

    void folder(const std::string& path) {
        FCFileEnumeration entries;
        entries.includeDotNames();
        entries.setPath((path + "*.*").c_str());
        while (entries.findNext()) {
            const pf::WIN32_FIND_DATAA& data = entries.getFindData();
            // Linked folders match neither branch, so their contents are not counted and a link
            // back to a parent folder cannot make the walk endless.
            if (!(data.dwFileAttributes & pf::FILE_ATTRIBUTE_DIRECTORY)) {
                file(path + data.cFileName, data);
            } else if (!(data.dwFileAttributes & pf::FILE_ATTRIBUTE_REPARSE_POINT)) {
                folder(path + data.cFileName);
            }
        }
    }

    std::uint64_t total = 0;

private:
    FCFileUty::MeasureCallback callback_;
    void* user_;
};

}  // namespace

// Force is a copy here, so a "force" answer lasts for this call only; removeTree called directly
// hands it back to its caller. Progress is told 1 before and 2 after, the latter with 1 for
// success and 0 otherwise.
bool FCFileUty::remove(const char* path, bool force, RemoveProgress progress, RemoveError error, void* user) {
    if (progress) progress(1, path, 0, user);
    const bool done = removeTree(path, force, progress, error, user) == kDone;
    if (progress) progress(2, path, done ? 1 : 0, user);
    return done;
}

int FCFileUty::removeTree(const char* path, bool& force, RemoveProgress /*progress*/, RemoveError error,
                          void* user) {
    if (path == nullptr) return kFailed;
    return TreeRemoval(force, error, user).entry(FCPathName(path).getPath());
}

// Turns a failure into a message box and the user's choice into the answer that retry acts on.
// Errors that asking cannot help stop the removal after a plain notice.
int FCFileUty::defaultRemoveError(pf::DWORD kind, pf::DWORD error, const char* path, int /*reserved*/,
                                  void* /*user*/) {
    const std::string name = path ? path : "";
    // The boxes name the file where it lies on the disk.
    const std::string shown = path ? FCPathName::shownPath(path).getText() : "";
    const bool forcing = (kind & kRemoveForcing) != 0;
    switch (error) {
        case pf::ERROR_FILE_NOT_FOUND:
        case pf::ERROR_PATH_NOT_FOUND:
        case pf::ERROR_BAD_NETPATH:
        case pf::ERROR_BAD_NET_NAME:
            ask(shown + removeText(2024, kNotFoundText) + kErrorCode + std::to_string(error), pf::MB_OK);
            return kStopped;
        case pf::ERROR_ACCESS_DENIED:
            // Force can only help with a read-only attribute that has not been cleared yet; in
            // other cases the refusal is final and the removal stops.
            if (forcing || !hasAttributes(name.c_str(), pf::FILE_ATTRIBUTE_READONLY)) {
                ask(shown + removeText(2025, kDeniedText), pf::MB_OK);
                return kStopped;
            }
            // Declining force leads to a second question: Yes there stops the whole removal, No
            // skips just this entry.
            if (ask(shown + removeText(2026, kReadOnlyText), pf::MB_YESNO) == pf::IDYES) return kAnswerForce;
            return ask(removeText(2027, kStopRemovalText), pf::MB_YESNO) == pf::IDYES ? kStopped : kAnswerSkip;
        case pf::ERROR_SHARING_VIOLATION:
            // The id of the pressed button is itself the answer here, without translation.
            return ask(shown + removeText(2028, kBusyText), pf::MB_RETRYCANCEL);
        case pf::ERROR_DIR_NOT_EMPTY:
            return ask(shown + removeText(2029, kNotEmptyText), pf::MB_YESNO) == pf::IDYES ? kStopped : kAnswerSkip;
        default:
            ask(shown + removeText(2030, kFailedText) + kErrorCode + std::to_string(error), pf::MB_OK);
            return kStopped;
    }
}

std::uint64_t FCFileUty::measure(const char* path, MeasureCallback callback, void* user) {
    if (path == nullptr) return 0;
    const std::string full = FCPathName(path).getPath();
    TreeMeasure walk(callback, user);
    if (callback) callback(kMeasureBegin, full.c_str(), 0, user);
    pf::WIN32_FIND_DATAA data;
    // A path without a trailing backslash counts only if it names a file. A folder spelled that
    // way, or a path that does not exist, gives 0, though the begin and end callbacks still run.
    if (!isRemovedFolderPath(full)) {
        if (describe(full, data) && !(data.dwFileAttributes & pf::FILE_ATTRIBUTE_DIRECTORY)) walk.file(full, data);
    } else if (!isLink(withoutBackslash(full))) {
        walk.folder(full);
    }
    if (callback) callback(kMeasureEnd, full.c_str(), walk.total, user);
    return walk.total;
}
