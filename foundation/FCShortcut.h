// FCShortcut: shell shortcut files (extension "lnk"): reads a shortcut's
// target and writes new shortcuts, through the layer's shell link object
// (platform/system/ShellLink.h). FCFile follows a shortcut through resolveTarget
// when it opens one for reading.
#pragma once

#include <memory>

#include "foundation/FCString.h"
#include "platform/files/FindFile.h"
#include "platform/system/ShellLink.h"
#include "platform/kernel/Types.h"

class FCShortcut {
public:
    // Block size of the target stored by getPath.
    static constexpr int kTargetBlockSize = 256;
    // The longest shortcut path load accepts, in UTF-16 units.
    static constexpr int kMaxPathUnits = 260;
    // The buffer getPath asks the link to fill.
    static constexpr int kTargetBuffer = 510;

    FCShortcut();
    virtual ~FCShortcut();

    FCShortcut(const FCShortcut&) = delete;
    FCShortcut& operator=(const FCShortcut&) = delete;

    // Loads the shortcut file (a path of at most 260 UTF-16 units) and
    // resolves it; true when both succeed.
    bool load(const char* path);
    // The target of the loaded link, stored with block size 256; data
    // receives the target's recorded facts when given. False when there is
    // no link or no target.
    bool getPath(FCString& output, pf::WIN32_FIND_DATAA* data = nullptr, pf::DWORD flags = 0);

    // Writes a shortcut to the target with the description; the working
    // folder is the given one or, when it is empty, the target's folder
    // (the text up to and including its last backslash). Returns the save
    // result: S_OK or the failure.
    static pf::HRESULT createShortcut(const char* target, const char* shortcutFile, const char* description,
                                      const char* workingFolder);

    // The step FCFile::open takes for a shortcut opened for reading: the
    // shortcut's target, or false when it cannot be loaded or names none.
    static bool resolveTarget(const char* shortcutPath, FCString& target);

private:
    std::unique_ptr<pf::ShellLink> link_;
};
