// FileReplacement: a new file written beside a target and renamed over it
// on commit, so that a save that fails half-way leaves the old file whole.
// The new file is created exclusively (an existing file of its name is never
// taken over) and written through FCFile, whose failures show its own
// Retry/Cancel box; without a commit the new file is removed.
#pragma once

#include <string>

#include "foundation/FCFile.h"

class FileReplacement {
public:
    // Creates the new file beside the target ("<target>.~n"); with ownerOnly
    // only its owner may read it (the file that replaces the target keeps
    // that). CannotWriteException with the target when none can be created.
    explicit FileReplacement(const char* target, bool ownerOnly = false);
    ~FileReplacement();

    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    FCFile& file() { return file_; }
    const std::string& tempName() const { return name_; }

    // Closes the new file and puts it in the target's place
    // (CannotWriteException with the target when the rename fails).
    void commit();

private:
    std::string target_;
    FCFile file_;
    std::string name_;
    bool committed_ = false;
};
