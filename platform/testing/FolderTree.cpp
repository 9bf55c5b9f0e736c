/*
 * Walks a folder recursively and collects the relative name of each entry in a sorted set.
 */
#include "platform/testing/FolderTree.h"

#include <filesystem>

namespace platform::testing {

std::set<std::string> folderTree(const std::string& hostFolder) {
    namespace fs = std::filesystem;
    std::set<std::string> names;
    const fs::path root = hostFolder;
    std::error_code error;
    if (!fs::is_directory(root, error)) return names;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        std::string name = it->path().lexically_relative(root).string();
        // is_directory() looks through a link, so the second test keeps a link to a folder without
        // the slash.
        if (it->is_directory() && !it->is_symlink()) name += "/";
        names.insert(name);
    }
    return names;
}

}  // namespace platform::testing
