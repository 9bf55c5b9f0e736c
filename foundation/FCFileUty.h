// File-system queries and operations on paths. Paths are multibyte texts
// made full against the current folder (FCPathName); a null path gives the
// neutral result (false, or -1 for attributes). Times given to and taken
// from these operations are local times unless said otherwise.
//
// Copying and removing files and trees report through callbacks the caller
// gives; without them they ask the user in message boxes ("FCFileUty -
// copy", "FCFileUty - remove") and in the overwrite dialog that widgets/
// installs (FoundationServices). No walk follows a symbolic link: a link in
// a tree is removed, measured or skipped as an entry of its own, and what it
// points at is left alone.
#pragma once

#include <cstdint>

#include "platform/files/FileTime.h"
#include "platform/kernel/SystemTime.h"
#include "platform/kernel/Types.h"

class FCContainerQueryCopy;
class FCPathName;
class FCString;

class FCFileUty {
public:
    // Modes of setAttributes.
    static constexpr int kSetExactly = 0;
    static constexpr int kAddBits = 1;
    static constexpr int kClearBits = 2;

    // What getPathKind answers.
    static constexpr int kKindNothing = -1;
    static constexpr int kKindFolder = 0;
    static constexpr int kKindFile = 1;
    static constexpr int kKindPattern = 2;

    // Reads of preCache go through one buffer of this size when the file
    // is larger.
    static constexpr pf::DWORD kPreCacheChunk = 8 * 1024 * 1024;

    // --- Queries -------------------------------------------------------------

    // True when the path exists (file or folder); stores its attributes
    // when asked.
    static bool exists(const char* path, pf::DWORD* attributes = nullptr);
    // The attributes; INVALID_FILE_ATTRIBUTES when missing or null.
    static pf::DWORD getAttributes(const char* path);
    // The path exists and has any (all) of the bits.
    static bool hasAttributes(const char* path, pf::DWORD bits);
    static bool hasAllAttributes(const char* path, pf::DWORD bits);
    static bool isFolder(const char* path);
    // Exists and is not a folder.
    static bool isFile(const char* path);
    // True when the path exists, or when it is a file path whose folder
    // exists (the file could be made there).
    static bool existsFile(const char* path);
    // kKindFile, kKindFolder or kKindNothing; a path holding "*" or "?"
    // gives kKindPattern when its folder exists as a folder, else
    // kKindNothing.
    static int getPathKind(const char* path);
    // Whether time a is earlier than time b. Coarse: both are first rounded
    // through the DOS date and time form (two-second steps); false when a
    // time has no DOS form.
    static bool isOlder(const pf::FILETIME& a, const pf::FILETIME& b, bool coarse);
    // When the file exists: opens it (with the boxes of FCFile) and, when
    // its local last-write time is later than the reference, stores it and
    // returns true.
    static bool isNewer(const char* path, const pf::FILETIME& reference, pf::FILETIME& lastWrite);

    // --- Changes -------------------------------------------------------------

    // kSetExactly sets exactly the bits, kAddBits adds them to the current
    // ones, kClearBits clears them. False for a missing path.
    static bool setAttributes(const char* path, pf::DWORD bits, int mode);
    static bool addAttributes(const char* path, pf::DWORD bits);
    // Writes only when one of the bits is set.
    static bool removeAttributes(const char* path, pf::DWORD bits);
    // Opens the file for writing (quietly) and sets each given time, local
    // times made universal; null leaves a time alone. False when the file
    // cannot be opened or a time cannot be set.
    static bool setFileTimes(const char* path, const pf::FILETIME* creation, const pf::FILETIME* lastAccess,
                             const pf::FILETIME* lastWrite);
    // One time each; null means now.
    static bool setCreationTime(const char* path, const pf::FILETIME* time);
    static bool setLastAccessTime(const char* path, const pf::FILETIME* time);
    static bool setLastWriteTime(const char* path, const pf::FILETIME* time);
    // The last-write time from calendar fields (milliseconds 0); false for
    // fields that make no time.
    static bool setLastWriteTime(const char* path, int year, int month, int day, int hour, int minute,
                                 int second);
    // True when the folder exists; otherwise creates every missing level in
    // order, stopping at the first failure, and returns whether the last
    // creation succeeded.
    static bool createFolder(const char* path);
    // The same; with ownerOnly each level it makes is one that only the
    // user may enter.
    static bool createFolder(const char* path, bool ownerOnly);
    // createFolder of a file path's folder, or of a folder path itself.
    static bool createFolderFor(const char* path);

    // Rewrites the pattern into a name that no file has yet, from the local
    // time now (see makeUniqueName with a time).
    static bool makeUniqueName(FCString& pattern, bool create);
    // The same at a given local time:
    // 1. an empty pattern becomes "%unique%", and "%unique%" becomes
    //    "%YY%%MM%%DD%_%hh%%mm%%ss%%ms%_%id%";
    // 2. "%YYYY%", "%YY%", "%MM%", "%DD%", "%hh%", "%mm%", "%ss%" and "%ms%"
    //    become the time's fields, zero-padded to 4, 2 or 3 digits and cut
    //    to their last digits;
    // 3. without "%id%", a name that exists gets ".%id%" appended;
    // 4. "%id%" becomes the first counter value 0, 1, 2 ... (8 lower-case
    //    hexadecimal digits) whose name does not exist.
    // With create the file is made empty to reserve the name. It is made
    // exclusively (never through a link), so a name that appears between
    // the check and the creation is skipped for the next counter value
    // rather than taken over. False, the pattern holding the last name
    // tried, when every counter value is taken or the file cannot be made.
    static bool makeUniqueName(FCString& pattern, bool create, const pf::SYSTEMTIME& now);

    // Reads the file once so that it sits in the system's file cache: up to
    // megabytes * 2^20 bytes when megabytes is above 0, else all of it.
    // False when the file cannot be opened (no box) or its size read.
    static bool preCache(const char* path, int megabytes);

    // --- Copy and removal ----------------------------------------------------

    // Copy flags: what to do with an existing target. They are passed down
    // a tree by reference, so an answer given once applies to the rest.
    static constexpr pf::DWORD kCopyReplaceOlder = 0x10000;   // only when older than the source
    static constexpr pf::DWORD kCopyNeverReplace = 0x20000;
    static constexpr pf::DWORD kCopyAlwaysReplace = 0x40000;
    static constexpr pf::DWORD kCopyAsk = 0x800000;           // show the overwrite dialog first

    // Results of copy and removeTree.
    static constexpr int kDone = 0;
    static constexpr int kStopped = 3;
    static constexpr int kFailed = -1;

    // Codes given to the copy callback.
    static constexpr int kCopyBegin = 1;      // copyFiles starts
    static constexpr int kCopyEnd = 2;        // copyFiles ends; value: 1 on success
    static constexpr int kCopyItemBegin = 3;  // returning 0 stops the copy
    static constexpr int kCopyItemEnd = 4;    // value: -1 when the item was stopped
    static constexpr int kCopyFileDone = 5;   // returning 0 stops the copy

    // Kinds given to the removal error callback (kRemoveForcing added while
    // read-only entries are forced), and its answers besides kStopped.
    static constexpr pf::DWORD kRemoveFileError = 0x101;
    static constexpr pf::DWORD kRemoveFolderError = 0x201;
    static constexpr pf::DWORD kRemoveForcing = 0x10000;
    static constexpr int kAnswerRetry = 4;
    static constexpr int kAnswerSkip = 2;
    static constexpr int kAnswerForce = 4100;

    // Codes given to the measure callback.
    static constexpr int kMeasureBegin = 1;
    static constexpr int kMeasureEnd = 2;
    static constexpr int kMeasureFileBegin = 3;
    static constexpr int kMeasureFileEnd = 4;

    // Status words of getStatus.
    static constexpr pf::DWORD kStatusDenied = 0xC0000000;
    static constexpr pf::DWORD kStatusExists = 0x80000000;
    static constexpr pf::DWORD kStatusSharedOnly = 0x84000000;
    static constexpr pf::DWORD kStatusInUse = 0x88000000;

    // Tree-copy flags of copyTree.
    static constexpr pf::DWORD kTreeTopLevel = 0x1;        // no recursion
    static constexpr pf::DWORD kTreeNoSubFolders = 0x2;    // with kTreeTopLevel: do not create them
    static constexpr pf::DWORD kTreeKeepExisting = 0x8000;
    static constexpr pf::DWORD kTreeIntoFolder = 0x10000;  // the destination is a folder
    static constexpr pf::DWORD kTreeSourceFolder = 0x100000;

    // Flags and results of compareFiles.
    static constexpr pf::DWORD kCompareContents = 0x1;
    static constexpr pf::DWORD kCompareCoarseTimes = 0x80;
    static constexpr pf::DWORD kCompareBufferSize = 131072;

    // code, destination, source, a value (see the codes), the user value;
    // the answer matters for the codes that say so.
    using CopyCallback = int (*)(int code, const char* destination, const char* source, int value, void* user);
    // 1 before, 2 after (value: 1 on success).
    using RemoveProgress = int (*)(int code, const char* path, int value, void* user);
    // kind, the Win32 error, the path, 0, the user value; the answer is
    // kAnswerForce, kAnswerRetry, kAnswerSkip, kStopped or another stop.
    using RemoveError = int (*)(pf::DWORD kind, pf::DWORD error, const char* path, int reserved, void* user);
    // code, path, a byte count (the running total, a file's size or the
    // total), the user value.
    using MeasureCallback = void (*)(int code, const char* path, std::uint64_t bytes, void* user);

    // Copies a file or a tree. A source folder needs a destination folder
    // path (trailing backslash), which is created when missing; a source
    // file goes to a destination file path, or into a destination folder
    // path under its own name. An existing target is handled by the flags;
    // it is replaced through a temporary file beside it, so a failed copy
    // keeps it. Returns kDone, kStopped (the callback, the user or a folder
    // that could not be made stopped it; Cancel in the overwrite dialog
    // stops it too) or kFailed (a null path, a missing source, or a file
    // that could not be copied; a tree copy goes on past such a file).
    static int copy(const char* destination, const char* source, pf::DWORD& flags,
                    CopyCallback callback = nullptr, void* user = nullptr);
    // Calls back kCopyBegin, copies, calls back kCopyEnd with the success
    // flag; true on success.
    static bool copyFiles(const char* destination, const char* source, pf::DWORD flags,
                          CopyCallback callback = nullptr, void* user = nullptr);
    // Removes a file or a tree (a folder path: trailing backslash); the
    // progress callback gets 1 before and 2 after. True on success.
    static bool remove(const char* path, bool force, RemoveProgress progress = nullptr,
                       RemoveError error = nullptr, void* user = nullptr);
    // The recursive worker: kDone, kStopped, the error callback's answer,
    // or kFailed for a null path. A symbolic link is removed, never what it
    // points at.
    static int removeTree(const char* path, bool& force, RemoveProgress progress = nullptr,
                          RemoveError error = nullptr, void* user = nullptr);
    // The total size of a file or a tree; links are not followed.
    static std::uint64_t measure(const char* path, MeasureCallback callback = nullptr, void* user = nullptr);
    // kStatus* plus the low 12 bits of the attributes, 0 for a missing path.
    static pf::DWORD getStatus(const char* path);
    // True at once when both name the same file on the disk; otherwise
    // moves, replacing an existing target when asked.
    static bool move(const char* source, const char* destination, bool replace);
    // Makes the folder a symbolic link to the target (the folder may be
    // missing or empty). 0, 1 when the folder's place cannot be made, or the
    // failure as HRESULT_FROM_WIN32 (a name of more than 511 bytes:
    // ERROR_FILENAME_EXCED_RANGE).
    static pf::LONG createJunction(const char* folder, const char* target);
    // The plain tree copy without questions.
    static void copyTree(const char* destination, const char* source, pf::DWORD flags);
    // Chooses the tree-copy flags from what exists, then copyTree.
    static void copyPath(const char* destination, const char* source, pf::DWORD flags);
    // Whether copying the source over the destination is due: 1 (missing
    // destination) or 2 (older), else a negative reason.
    static int compareFiles(const char* destination, const char* source, pf::DWORD flags);
    // 0: make a folder; 1: copyPath; 2: createJunction.
    static bool fileOperation(int kind, const char* first, const char* second, pf::DWORD flags);
    // The overwrite dialog (installed by widgets/); the id of the button
    // that closed it. Without a dialog the question is answered Cancel.
    static int queryCopyOverwrite(FCContainerQueryCopy& record, pf::HWND parent);

    // The answers given when no error callback is: the boxes titled
    // "FCFileUty - remove".
    static int defaultRemoveError(pf::DWORD kind, pf::DWORD error, const char* path, int reserved, void* user);

    // --- Prompts -------------------------------------------------------------

    // When the file exists, asks whether to overwrite it ("System Manager -
    // inquire writting", Yes/No); true for Yes or when it does not exist.
    static bool askOverwrite(const FCPathName& path);
    // When the file does not exist, says so ("System Manager - inquire
    // reading") and returns false; true when it exists.
    static bool checkReadable(const FCPathName& path);
};
