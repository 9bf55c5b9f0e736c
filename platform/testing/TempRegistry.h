// Keeps the registry in a temporary folder for the lifetime of the object,
// so that tests never touch the user's own. On destruction everything the
// registry held, in memory and on disk, is dropped.
#pragma once

#include <string>

namespace platform::testing {

class TempRegistry {
public:
    TempRegistry();
    ~TempRegistry();

    TempRegistry(const TempRegistry&) = delete;
    TempRegistry& operator=(const TempRegistry&) = delete;

    // The temporary folder and the registry file inside it.
    const std::string& folder() const { return folder_; }
    const std::string& file() const { return file_; }

    // Drops what is held in memory (volatile keys too) and reads the file
    // again on next use, as a new process would.
    void restart() const;

private:
    std::string folder_;
    std::string file_;
};

}  // namespace platform::testing
