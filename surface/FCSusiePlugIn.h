// FCSusiePlugIn: hands a picture that no reader of this system knows to the
// picture plug-ins, modules named "*.spi" in the program's folder that
// export the Susie plug-in entries "GetPluginInfo", "IsSupported" and
// "GetPicture". Each import plug-in is asked in turn whether it knows the
// file, and the first picture one produces becomes the DIB. A module is
// loaded only for its question and unloaded before the next.
//
// The plug-ins are native shared objects of this system with the entries
// below (C linkage; addresses and lengths pointer-sized; results in fixed
// local-memory blocks, platform/kernel/LocalMemory.h). They are given the file's
// host path, since they open it themselves. A module that does not load
// (a Windows plug-in) is skipped. Only the program's folder is searched:
// the folder that the Susie registry value names is neither read nor made,
// so no setting can bring outside code into the process.
#pragma once

#include <cstdint>

#include "foundation/FCDll.h"
#include "foundation/FCPathName.h"
#include "platform/kernel/LocalMemory.h"
#include "platform/kernel/Types.h"

class FCDib;
class FCFile;

class FCSusiePlugIn {
public:
    // Bytes of the file that IsSupported sees.
    static constexpr int kHeadBytes = 2048;
    // Bytes of the version text that GetPluginInfo fills.
    static constexpr int kVersionBytes = 5;

    // The entries of a plug-in.
    using ProgressCallback = int (*)(int count, int total, std::intptr_t data);
    // (info number, buffer, its length) -> characters written.
    using GetPluginInfoEntry = int (*)(int infoNumber, char* buffer, int length);
    // (file name, address of the first 2048 bytes) -> non-zero when known.
    using IsSupportedEntry = int (*)(const char* fileName, void* head);
    // (file name, offset 0, flags 0, info handle out, pixel handle out,
    // progress, data) -> 0 on success.
    using GetPictureEntry = int (*)(const char* fileName, std::intptr_t offset, unsigned flags, pf::HLOCAL* info,
                                    pf::HLOCAL* pixels, ProgressCallback progress, std::intptr_t data);

    // The program's folder followed by "*.spi"; no registry pattern.
    FCSusiePlugIn();
    // Frees the held handles and unloads the module.
    virtual ~FCSusiePlugIn();

    FCSusiePlugIn(const FCSusiePlugIn&) = delete;
    FCSusiePlugIn& operator=(const FCSusiePlugIn&) = delete;

    // Tries the plug-ins of the local pattern, then those of the registry
    // pattern when it is set and differs. 1 when a picture was stored into
    // the DIB, else 0.
    int getPicture(FCFile& file, FCDib& dib);
    // Opens the file (existing, read access, shared for reading) and
    // getPicture.
    int getPictureFromPath(const char* path, FCDib& dib);
    // Frees the handles the last GetPicture gave: unless discarded, each is
    // unlocked until its lock count is 0 and freed.
    void freeHandles();

    const FCPathName& getLocalPattern() const { return localPattern_; }
    const FCPathName& getRegistryPattern() const { return registryPattern_; }

private:
    // Asks the plug-ins of one pattern in the order found.
    bool tryPattern(const FCPathName& pattern, FCFile& file, FCDib& dib);
    // Asks the loaded module for the picture.
    bool askModule(FCFile& file, FCDib& dib);

    FCDll dll_;
    FCPathName localPattern_;
    FCPathName registryPattern_;
    pf::HLOCAL infoHandle_ = nullptr;
    pf::HLOCAL bitsHandle_ = nullptr;
};
