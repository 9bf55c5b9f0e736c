// A temporary host folder bound to a drive letter for the lifetime of the
// object. On destruction the folder and everything in it is removed, and the
// letter's earlier binding and the current folder are put back.
#pragma once

#include <string>
#include <string_view>

#include "platform/files/PathMap.h"

namespace platform::testing {

class TempDrive {
public:
    explicit TempDrive(char letter = 'T', UINT driveType = DRIVE_FIXED);
    ~TempDrive();

    TempDrive(const TempDrive&) = delete;
    TempDrive& operator=(const TempDrive&) = delete;

    // The host folder (UTF-8) and the drive's root ("T:\").
    const std::string& host() const { return host_; }
    std::string root() const;

    // The host path of a name below the folder (UTF-8, "/" or "\" separated),
    // taken exactly as written.
    std::string hostPath(std::string_view relative) const;
    // Host-side helpers that bypass the layer: write a file (making its
    // folders), read one (empty when missing), ask whether a name exists.
    void writeFile(std::string_view relative, std::string_view bytes) const;
    std::string readFile(std::string_view relative) const;
    bool exists(std::string_view relative) const;

private:
    char letter_;
    std::string host_;
    bool hadBinding_ = false;
    std::string oldHost_;
    UINT oldType_ = DRIVE_FIXED;
    std::string oldCurrent_;
};

}  // namespace platform::testing
