// FCFileEnumeration: a walk over the entries of one folder that match a
// pattern (Windows wildcard rules, platform/files/FindFile.h). Names beginning
// with a full stop are skipped, "." and ".." among them; a folder's name
// carries a trailing backslash. collectFiles walks a whole tree into a list.
#pragma once

#include "foundation/FCNList.h"
#include "foundation/FCPathName.h"
#include "foundation/FCString.h"
#include "foundation/FoundationServices.h"
#include "platform/files/FileHandle.h"
#include "platform/files/FindFile.h"
#include "platform/kernel/Types.h"

class FCFileEnumeration {
public:
    // Block size of the result.
    static constexpr int kResultBlockSize = 512;

    // Flags of a collect request.
    static constexpr pf::DWORD kCollectRecurse = 0x1;       // walk into sub-folders
    static constexpr pf::DWORD kCollectFullPaths = 0x2;     // keep the prefix
    static constexpr pf::DWORD kCollectFolders = 0x4;       // with kCollectRecurse: append each folder entered
    static constexpr pf::DWORD kCollectNoFiles = 0x8;       // append no files
    static constexpr pf::DWORD kCollectDoubleByte = 0x100;  // only paths holding a double-byte character

    // What collectFiles walks and where it puts the paths.
    struct CollectRequest {
        FCNList<FCString>* list = nullptr;  // the paths are appended here
        FCString prefix;                    // taken off the front of each path unless kCollectFullPaths
        FCString folder;                    // the folder to walk
        pf::DWORD flags = 0;
        FoundationServices::ProgressSink* progress = nullptr;  // optional: shows each file, may cancel
    };

    FCFileEnumeration();
    virtual ~FCFileEnumeration();

    FCFileEnumeration(const FCFileEnumeration&) = delete;
    FCFileEnumeration& operator=(const FCFileEnumeration&) = delete;

    // Closes any open search and takes the pattern, made full against the
    // current folder.
    void setPath(const char* pattern);
    // The next entry; the first call opens the search. False at the end or
    // on failure.
    bool findNext();
    // From now on names beginning with a full stop are given too ("." and
    // ".." never are): the walks that must see every entry (removal).
    void includeDotNames() { dotNames_ = true; }
    // findNext until a folder comes.
    bool findNextFolder();
    bool isFolder() const { return (data_.dwFileAttributes & pf::FILE_ATTRIBUTE_DIRECTORY) != 0; }
    // The pattern's folder (with its backslash) and the entry's name.
    const FCString& getFileName();
    // The pattern's folder with its backslash.
    FCString getFolder() const;
    // As FCPathName's, on the entry's name (false for a folder).
    bool getExtension(FCString& output, bool lower) const;
    bool isExtension(const char* text) const;
    // The current entry: attributes, times, size and name.
    const pf::WIN32_FIND_DATAA& getFindData() const { return data_; }
    void close();

    // The entries findNext gives for the folder joined with the pattern.
    static int countFiles(const char* folder, const char* pattern);
    // Appends the paths of the walk to the request's list and returns how
    // many it appended, folders included. A file shown by the progress
    // sink (the progress dialog) that reports cancellation ends the whole
    // walk. Folders reached through a link are listed but not entered, so
    // that no link can lead the walk in circles.
    static int collectFiles(CollectRequest& request);

private:
    FCPathName entryPath() const;
    static int collect(const CollectRequest& request, bool& cancelled);

    FCPathName pattern_;
    FCString result_{kResultBlockSize};
    pf::HANDLE find_ = pf::INVALID_HANDLE_VALUE;
    bool started_ = false;
    bool dotNames_ = false;
    pf::WIN32_FIND_DATAA data_;
};
