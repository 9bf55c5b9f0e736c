// File-system queries and operations on paths. Paths are multibyte texts
// made full against the current folder (FCPathName); a null path gives the
// neutral result (false, or -1 for attributes). Times given to and taken
// from these operations are local times unless said otherwise.
#pragma once

#include "platform/FileTime.h"
#include "platform/SystemTime.h"
#include "platform/Types.h"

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

    // --- Prompts -------------------------------------------------------------

    // When the file exists, asks whether to overwrite it ("System Manager -
    // inquire writting", Yes/No); true for Yes or when it does not exist.
    static bool askOverwrite(const FCPathName& path);
    // When the file does not exist, says so ("System Manager - inquire
    // reading") and returns false; true when it exists.
    static bool checkReadable(const FCPathName& path);
};
