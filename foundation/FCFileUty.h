// File-system queries and operations on paths. Paths are multibyte texts
// made full against the current folder (FCPathName); a null path gives the
// neutral result (false).
#pragma once

#include "platform/Types.h"

class FCFileUty {
public:
    // True when the path exists (file or folder); stores its attributes
    // when asked.
    static bool exists(const char* path, pf::DWORD* attributes = nullptr);
    static bool isFolder(const char* path);
    // Exists and is not a folder.
    static bool isFile(const char* path);
    // True when the folder exists; otherwise creates every missing level in
    // order, stopping at the first failure, and returns whether the last
    // creation succeeded.
    static bool createFolder(const char* path);
};
