// UxArchiveBuildParams: the request for building one table of an id-file
// archive (UxArchiveIdFile::buildTable).
#pragma once

#include "foundation/FCString.h"
#include "foundation/FoundationServices.h"
#include "platform/kernel/Types.h"

class UxArchiveBuildParams {
public:
    // Flag bits.
    static constexpr pf::DWORD kSubFolders = 0x1;        // also scan the sub-folders
    static constexpr pf::DWORD kNoDialogFlag = 0x80;     // given inverted as the progress dialog's creation flag
    static constexpr pf::DWORD kCreateOutput = 0x100;    // make the output folder when it is missing

    FCString outputFolder;  // where the data file and the id file go
    FCString sourceFolder;  // the root of the resource files
    int type = 0;           // must equal the id file's type
    int first = 0;          // only numbers from first to last are taken;
    int last = 0;           // they form the table's range
    int table = 0;
    int width = 0;          // must equal the id file's width; chooses the name rule
    pf::DWORD flags = 0;
    pf::DWORD sizeLimit = 0;  // files of this size or larger are left out
    // Set by the builder while it collects.
    FoundationServices::ProgressDialog* progress = nullptr;
};
