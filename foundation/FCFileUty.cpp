#include "foundation/FCFileUty.h"

#include <string>

#include "foundation/FCPathName.h"
#include "platform/CodePage.h"
#include "platform/FileOps.h"

namespace {

pf::DWORD attributesOf(const char* path) {
    if (path == nullptr) return pf::INVALID_FILE_ATTRIBUTES;
    return pf::getFileAttributes(FCPathName(path).getPath());
}

}  // namespace

bool FCFileUty::exists(const char* path, pf::DWORD* attributes) {
    const pf::DWORD found = attributesOf(path);
    if (found == pf::INVALID_FILE_ATTRIBUTES) return false;
    if (attributes) *attributes = found;
    return true;
}

bool FCFileUty::isFolder(const char* path) {
    pf::DWORD attributes = 0;
    return exists(path, &attributes) && (attributes & pf::FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool FCFileUty::isFile(const char* path) {
    pf::DWORD attributes = 0;
    return exists(path, &attributes) && (attributes & pf::FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool FCFileUty::createFolder(const char* path) {
    if (path == nullptr) return false;
    FCPathName folder(path);
    folder.addBackslash();
    if (isFolder(folder.getPath())) return true;
    // Each backslash after the root ends one level; the walk steps whole
    // characters so that a trail byte 0x5C is not taken for one.
    const std::string text = folder.getPath();
    bool created = false;
    for (const char* p = text.c_str(); *p; p = pf::charNext(pf::CP_ACP, p)) {
        if (*p != '\\' || p == text.c_str()) continue;
        const std::string level(text.c_str(), p);
        if (level.size() <= 2 && level.back() == ':') continue;  // the drive root
        if (isFolder(level.c_str())) continue;
        created = pf::createDirectory(level.c_str()) != 0;
        if (!created) return false;
    }
    return created;
}
