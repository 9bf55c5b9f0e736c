// Folders and files written below a root folder on behalf of untrusted
// names, such as the entries of a downloaded archive. Names arrive as lists
// of components (active code page); a component that is empty, "." or "..",
// or holds a separator, a control character or one of < > : " | ? * is
// refused, so nothing can climb out of the root. Every level is opened
// relative to the one above it and never through a link: an existing link on
// the way is refused, whatever it points at. Existing folders and files are
// found without regard to case, as the other file services find them.
#pragma once

#include <string>
#include <vector>

#include "platform/files/ReplacementFile.h"
#include "platform/kernel/Types.h"

namespace platform {

class ContainedFolder {
public:
    ContainedFolder() = default;
    ~ContainedFolder();

    ContainedFolder(const ContainedFolder&) = delete;
    ContainedFolder& operator=(const ContainedFolder&) = delete;

    // Takes an existing folder (a Windows path) as the root. Returns 0, or
    // the errors of mapToHost, ERROR_PATH_NOT_FOUND (no such folder), or a
    // host error.
    DWORD open(const char* root);
    void close();
    bool isOpen() const { return rootFd_ >= 0; }

    // Whether a component may name an entry below the root.
    static bool isValidComponent(const std::string& component);

    // Creates the folders that the components name, level by level below
    // the root; existing ones are taken. Returns 0, or ERROR_INVALID_NAME (a
    // refused component), ERROR_CANT_RESOLVE_FILENAME (a link on the way),
    // ERROR_ALREADY_EXISTS (something other than a folder on the way),
    // ERROR_INVALID_HANDLE (no root), or a host error.
    DWORD createFolders(const std::vector<std::string>& components);

    // Creates the folders of all components but the last, then begins the
    // replacement file that the last one names (platform/files/ReplacementFile.h).
    // Returns 0, or the errors of createFolders and ReplacementFile::begin.
    DWORD beginFile(const std::vector<std::string>& components, ReplacementFile& file);

private:
    // Opens (creating when missing) the first count components as folders;
    // on success folderFd is a new descriptor of the last one.
    DWORD openFolders(const std::vector<std::string>& hostNames, std::size_t count, int& folderFd);
    // The components as UTF-8 host names; ERROR_INVALID_NAME for a refused
    // one.
    static DWORD toHostNames(const std::vector<std::string>& components, std::vector<std::string>& hostNames);

    int rootFd_ = -1;
};

}  // namespace platform
