// The names below a host folder, for tests that check what was written and
// that nothing else was.
#pragma once

#include <set>
#include <string>

namespace platform::testing {

// Every name below the folder (UTF-8), relative to it; folders end with
// "/", and links are listed as themselves, never followed. Empty when the
// folder is missing.
std::set<std::string> folderTree(const std::string& hostFolder);

}  // namespace platform::testing
