/*
 * Gets a picture by loading one module at a time into dll_ and questioning it. getPictureFromPath
 * opens the file and passes it to getPicture, which runs tryPattern over the local pattern and, if
 * that yields nothing, over a registry pattern that differs. tryPattern keeps a module loaded
 * while askModule talks to it, so entry addresses are fetched anew for each module. The blocks a
 * plug-in returns are held in two members, handed to the DIB and freed before the module is
 * unloaded.
 */
#include "surface/FCSusiePlugIn.h"

#include <cstring>
#include <string>

#include "foundation/FCFile.h"
#include "foundation/FCFileEnumeration.h"
#include "platform/files/FileHandle.h"
#include "platform/files/PathMap.h"
#include "surface/FCDib.h"

namespace {

constexpr char kPattern[] = "*.spi";
// No folder code: the path is left empty.
constexpr int kNoFolder = -1;
// Unlocks tried on one handle at most: a lock count has 8 bits.
constexpr int kMostLocks = 256;

int reportProgress(int count, int total, std::intptr_t /*data*/) { return count == total ? 1 : 0; }

// Takes the handle by reference so that the caller's member ends as null, which makes a repeated
// call do nothing.
void freeHandle(pf::HLOCAL& handle) {
    if (handle == nullptr) return;
    if (!(pf::LocalFlags(handle) & pf::LMEM_DISCARDED)) {
        // The flags are read again on each round because every unlock lowers the count.
        for (int i = 0; i < kMostLocks && (pf::LocalFlags(handle) & pf::LMEM_LOCKCOUNT) != 0; ++i) {
            pf::LocalUnlock(handle);
        }
        pf::LocalFree(handle);
    }
    handle = nullptr;
}

}  // namespace

FCSusiePlugIn::FCSusiePlugIn()
    : localPattern_(FCPathName::kProgramFolder, true), registryPattern_(kNoFolder, false) {
    if (localPattern_.hasPath()) {
        localPattern_ = FCPathName(std::string(localPattern_.getPath()).append(kPattern).c_str());
    }
}

FCSusiePlugIn::~FCSusiePlugIn() {
    freeHandles();
    dll_.free();
}

int FCSusiePlugIn::getPicture(FCFile& file, FCDib& dib) {
    if (!file.isOpen()) return 0;
    if (localPattern_.hasPath() && tryPattern(localPattern_, file, dib)) return 1;
    // Equal patterns would only put the same question to the same modules again.
    if (!registryPattern_.hasPath() || std::strcmp(localPattern_.getPath(), registryPattern_.getPath()) == 0) {
        return 0;
    }
    return tryPattern(registryPattern_, file, dib) ? 1 : 0;
}

int FCSusiePlugIn::getPictureFromPath(const char* path, FCDib& dib) {
    FCFile file;
    if (file.open(path, pf::OPEN_EXISTING, pf::GENERIC_READ, pf::FILE_SHARE_READ, pf::FILE_ATTRIBUTE_NORMAL, true) !=
        0) {
        return 0;
    }
    return getPicture(file, dib);
}

void FCSusiePlugIn::freeHandles() {
    freeHandle(infoHandle_);
    freeHandle(bitsHandle_);
}

bool FCSusiePlugIn::tryPattern(const FCPathName& pattern, FCFile& file, FCDib& dib) {
    FCFileEnumeration modules;
    modules.setPath(pattern.getPath());
    while (modules.findNext()) {
        if (modules.isFolder()) continue;
        if (!dll_.load(modules.getFileName().getText())) continue;
        const auto info = reinterpret_cast<GetPluginInfoEntry>(dll_.getProcAddress("GetPluginInfo"));
        bool produced = false;
        if (info != nullptr) {
            char version[kVersionBytes] = {};
            info(0, version, kVersionBytes);
            // An import plug-in reports a version such as "00IN"; the zeroed buffer makes a
            // plug-in that writes nothing fail this test.
            if (version[2] == 'I' && version[3] == 'N') produced = askModule(file, dib);
        }
        dll_.free();
        if (produced) return true;
    }
    return false;
}

bool FCSusiePlugIn::askModule(FCFile& file, FCDib& dib) {
    if (dll_.getModule() == nullptr || !file.isOpen()) return false;
    std::string name;
    if (!pf::hostPathOf(file.getName().getText(), name)) return false;

    const auto isSupported = reinterpret_cast<IsSupportedEntry>(dll_.getProcAddress("IsSupported"));
    if (isSupported == nullptr) return false;
    const pf::DWORD position = file.getPosition();
    unsigned char head[kHeadBytes] = {};
    file.read(head, kHeadBytes);
    // Puts the position back, so that neither the next plug-in nor the caller sees the file moved.
    file.seek(pf::FILE_BEGIN, static_cast<pf::LONG>(position));
    if (isSupported(name.c_str(), head) == 0) return false;

    const auto getPicture = reinterpret_cast<GetPictureEntry>(dll_.getProcAddress("GetPicture"));
    if (getPicture == nullptr) return false;
    // The call below overwrites both members, so blocks still held would leak.
    freeHandles();
    if (getPicture(name.c_str(), 0, 0, &infoHandle_, &bitsHandle_, reportProgress, 0) != 0) {
        // After a failure the values are not treated as owned blocks: they are dropped, and
        // freeHandles cannot touch them later.
        infoHandle_ = nullptr;
        bitsHandle_ = nullptr;
        return false;
    }
    const void* info = pf::LocalLock(infoHandle_);
    const void* bits = pf::LocalLock(bitsHandle_);
    if (info != nullptr && bits != nullptr) {
        dib.createFromParts(info, pf::LocalSize(infoHandle_), bits, pf::LocalSize(bitsHandle_));
    }
    // Also undoes the two locks taken above.
    freeHandles();
    return dib.getBits() != nullptr;
}
