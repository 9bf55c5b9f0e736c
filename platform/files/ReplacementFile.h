// A file written under a temporary name beside its final name and renamed
// over it once complete, so that an interrupted or failed write leaves any
// earlier file of that name exactly as it was. The temporary is created
// exclusively and never through a link; the rename replaces whatever entry
// holds the final name (a link included) without following it. Replacing a
// file keeps its permission bits; as with the other file services, a folder
// or a read-only file of that name refuses (ERROR_ACCESS_DENIED), and so does
// a file open in this process without FILE_SHARE_DELETE
// (ERROR_SHARING_VIOLATION).
#pragma once

#include <string>

#include "platform/kernel/Types.h"

namespace platform {

class ReplacementFile {
public:
    ReplacementFile() = default;
    // Discards a file that was begun and not committed.
    ~ReplacementFile();

    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Begins the file for a Windows path (platform/files/PathMap.h) whose folder
    // exists. Returns 0, or ERROR_INVALID_NAME (a path ending with a
    // separator), the errors of mapToHost, ERROR_PATH_NOT_FOUND (no such
    // folder), the refusals above, or a host error. Discards what was begun.
    DWORD begin(const char* path);
    bool isOpen() const { return fd_ >= 0; }

    // Appends count bytes; 0 or the error (the hook of platform/files/detail/FileFaults.h
    // applies as to WriteFile). After a failure the file may still be
    // discarded.
    DWORD write(const void* data, DWORD count);

    // Writes the file to the disk and renames it over the final name.
    // Returns 0, or the error; the temporary is removed in either case.
    DWORD commit();
    // Removes the temporary; nothing when nothing was begun.
    void discard();

private:
    friend class ContainedFolder;

    // Begins the file in an open host folder (taken over by this object)
    // under a UTF-8 final name.
    DWORD beginIn(int folderFd, const std::string& name);
    void reset();

    int folderFd_ = -1;
    int fd_ = -1;
    std::string tempName_;
    std::string finalName_;
};

}  // namespace platform
