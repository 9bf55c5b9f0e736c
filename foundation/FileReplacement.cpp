/*
 * Creates a new file under the first free numbered name beside the target. The caller writes to it
 * and then calls commit, which renames it over the target; otherwise the destructor deletes it.
 */
#include "foundation/FileReplacement.h"

#include "foundation/Diagnostic.h"
#include "platform/files/FileOps.h"
#include "platform/kernel/LastError.h"

FileReplacement::FileReplacement(const char* target, bool ownerOnly) : target_(target != nullptr ? target : "") {
    constexpr int kAttempts = 100;
    const pf::DWORD attributes = ownerOnly ? pf::FILE_ATTRIBUTE_ENCRYPTED : pf::FILE_ATTRIBUTE_NORMAL;
    for (int n = 0; n < kAttempts; ++n) {
        std::string name = target_ + ".~" + std::to_string(n);
        const pf::DWORD code = file_.open(name.c_str(), pf::CREATE_NEW, pf::GENERIC_READ | pf::GENERIC_WRITE, 0,
                                          attributes, true);
        if (code == 0) {
            name_ = name;
            return;
        }
        // Only a name already taken is worth another number; any other error ends the search.
        if (code != pf::ERROR_FILE_EXISTS && code != pf::ERROR_ALREADY_EXISTS) break;
    }
    throw CannotWriteException(target_.c_str());
}

FileReplacement::~FileReplacement() {
    if (committed_) return;
    file_.close();
    pf::DeleteFileA(name_.c_str());
}

void FileReplacement::commit() {
    file_.close();
    if (!pf::MoveFileExA(name_.c_str(), target_.c_str(), pf::MOVEFILE_REPLACE_EXISTING)) {
        throw CannotWriteException(target_.c_str());
    }
    // Set only after the rename succeeds, so when commit throws the destructor still removes the
    // new file.
    committed_ = true;
}
