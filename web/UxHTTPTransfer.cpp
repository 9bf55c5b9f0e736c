/*
 * Manages what a download writes to: it frees the memory stream and opens or deletes the
 * destination file, which is touched only with kToFile and a path.
 */
#include "web/UxHTTPTransfer.h"

#include "foundation/UxByteStream.h"
#include "platform/files/FileHandle.h"
#include "platform/files/FileOps.h"
#include "platform/files/ReplacementFile.h"

UxHTTPTransfer::~UxHTTPTransfer() {
    if ((flags & kKeepStream) == 0) releaseStream();
}

void UxHTTPTransfer::releaseStream() {
    delete stream;
    stream = nullptr;
}

pf::DWORD UxHTTPTransfer::openDestination(pf::ReplacementFile& file) const {
    if ((flags & kToFile) == 0 || path.empty()) return 0;
    return file.begin(path.c_str());
}

void UxHTTPTransfer::deleteDestination() const {
    if ((flags & kToFile) == 0 || path.empty()) return;
    // The attributes are read first so that a missing path or a directory is left alone.
    const pf::DWORD attributes = pf::GetFileAttributesA(path.c_str());
    if (attributes == pf::INVALID_FILE_ATTRIBUTES || (attributes & pf::FILE_ATTRIBUTE_DIRECTORY) != 0) return;
    pf::DeleteFileA(path.c_str());
}
