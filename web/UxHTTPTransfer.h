// UxHTTPTransfer: the description of one download for UxHTTP::transfer:
// into the destination file, or into a memory stream that the descriptor
// deletes unless the caller keeps it.
#pragma once

#include <string>

#include "platform/kernel/Types.h"

class UxByteStream;

namespace platform {
class ReplacementFile;
}

class UxHTTPTransfer {
public:
    // Flag bits: the body goes into the destination file; the caller keeps
    // the memory stream.
    static constexpr pf::DWORD kToFile = 0x0001;
    static constexpr pf::DWORD kKeepStream = 0x8000;
    // The memory stream's block size when none was made before.
    static constexpr int kStreamBlockSize = 8192;

    UxHTTPTransfer() = default;
    // Deletes the memory stream unless kKeepStream is set.
    virtual ~UxHTTPTransfer();
    UxHTTPTransfer(const UxHTTPTransfer&) = delete;
    UxHTTPTransfer& operator=(const UxHTTPTransfer&) = delete;

    // Deletes the memory stream, if any, and forgets it.
    void releaseStream();
    // With kToFile and a path: begins the temporary file beside the
    // destination that the download is written to. Returns 0 or the error;
    // 0 also when there is nothing to open.
    pf::DWORD openDestination(platform::ReplacementFile& file) const;
    // With kToFile and a path that names an existing file: deletes it.
    void deleteDestination() const;

    int method = 0;
    int readSize = 8192;
    // Milliseconds of pause after each block written; 0 none.
    int pause = 10;
    pf::DWORD flags = 0;
    std::string path;
    // The user agent to send; empty sends none.
    std::string agent;
    UxByteStream* stream = nullptr;
};
