/*
 * Walks the entries of one folder through the system's find calls and, on top of that, gathers the
 * paths of a whole tree. setPath stores the pattern and resets the search; findNext opens it on
 * the first call, then filters and edits the shared entry data_. The entry queries read data_, so
 * they need a findNext that has just returned true. collectFiles hands over to collect, which
 * starts its own walk for a folder, calls itself for sub-folders and passes one cancel flag down
 * by reference.
 */
#include "foundation/FCFileEnumeration.h"

#include <cstring>
#include <string>

#include "foundation/CodePageChar.h"

namespace {

constexpr char kEverything[] = "*.*";

// The folder joined with a name, with one backslash between them.
std::string join(const char* folder, const char* name) {
    std::string text = folder ? folder : "";
    if (!text.empty() && FCPathName(text.c_str()).isFile()) text += '\\';
    return text + (name ? name : "");
}

}  // namespace

FCFileEnumeration::FCFileEnumeration() = default;

FCFileEnumeration::~FCFileEnumeration() { close(); }

void FCFileEnumeration::setPath(const char* pattern) {
    close();
    pattern_.create(pattern);
}

bool FCFileEnumeration::findNext() {
    for (;;) {
        if (!started_) {
            // Set before the search opens, so that a pattern that finds nothing is not tried
            // again: later calls meet the invalid handle and return false until close or setPath.
            started_ = true;
            find_ = pf::FindFirstFileA(pattern_.getPath(), &data_);
            if (find_ == pf::INVALID_HANDLE_VALUE) return false;
        } else if (find_ == pf::INVALID_HANDLE_VALUE || !pf::FindNextFileA(find_, &data_)) {
            return false;
        }
        if (data_.cFileName[0] == '.') {
            const char* rest = data_.cFileName + 1;
            // "..a" is not one of the two special names: its third character makes self false, so
            // it is given once dotNames_ is on.
            const bool self = *rest == '\0' || (*rest == '.' && rest[1] == '\0');
            if (!dotNames_ || self) continue;
        }
        if (isFolder()) {
            const std::size_t length = std::strlen(data_.cFileName);
            if (length + 1 >= sizeof data_.cFileName) continue;  // no room for the backslash
            // The backslash goes into data_ itself, so getFileName, entryPath and getFindData all
            // see the folder's name with it.
            data_.cFileName[length] = '\\';
            data_.cFileName[length + 1] = '\0';
        }
        return true;
    }
}

bool FCFileEnumeration::findNextFolder() {
    while (findNext()) {
        if (isFolder()) return true;
    }
    return false;
}

const FCString& FCFileEnumeration::getFileName() {
    // The returned reference is to result_, which the next call overwrites; a caller that keeps
    // the path must copy it.
    result_.create(kResultBlockSize, getFolder().getText());
    result_.append(data_.cFileName);
    return result_;
}

FCString FCFileEnumeration::getFolder() const {
    FCString folder;
    pattern_.getFolder(folder, true);
    return folder;
}

FCPathName FCFileEnumeration::entryPath() const {
    const std::string path = std::string(getFolder().getText()) + data_.cFileName;
    return FCPathName(path.c_str());
}

bool FCFileEnumeration::getExtension(FCString& output, bool lower) const {
    return entryPath().getExtension(output, lower);
}

bool FCFileEnumeration::isExtension(const char* text) const { return entryPath().isExtension(text); }

void FCFileEnumeration::close() {
    // The pattern and dotNames_ stay as they are, so a findNext after this runs the same pattern
    // from its beginning.
    if (find_ != pf::INVALID_HANDLE_VALUE) pf::FindClose(find_);
    find_ = pf::INVALID_HANDLE_VALUE;
    started_ = false;
}

int FCFileEnumeration::countFiles(const char* folder, const char* pattern) {
    FCFileEnumeration walk;
    walk.setPath(join(folder, pattern).c_str());
    int count = 0;
    while (walk.findNext()) ++count;
    return count;
}

int FCFileEnumeration::collectFiles(CollectRequest& request) {
    bool cancelled = false;
    return collect(request, cancelled);
}

int FCFileEnumeration::collect(const CollectRequest& request, bool& cancelled) {
    const auto add = [&request](const char* path) {
        std::string text = path;
        // Only a leading prefix is taken off: the same text further inside
        // the path is part of a name.
        const std::string prefix = request.prefix.getText();
        // With the prefix "C:\data\", the path "C:\data\a\b.txt" is listed as "a\b.txt".
        if (!(request.flags & kCollectFullPaths) && !prefix.empty() && text.compare(0, prefix.size(), prefix) == 0) {
            text.erase(0, prefix.size());
        }
        // Tested after the prefix is gone, so a double-byte character in a removed prefix does not
        // count.
        if ((request.flags & kCollectDoubleByte) && !hasCharOfSize(text.c_str(), 2)) return 0;
        // Without a list the path still counts, which makes the walk a pure count.
        if (request.list) request.list->append(FCString(text.c_str()));
        return 1;
    };

    FCFileEnumeration walk;
    walk.setPath(join(request.folder.getText(), kEverything).c_str());
    int count = 0;
    while (!cancelled && walk.findNext()) {
        const std::string path = walk.getFileName().getText();
        if (walk.isFolder()) {
            if (!(request.flags & kCollectRecurse)) continue;
            if (request.flags & kCollectFolders) count += add(path.c_str());
            if (walk.getFindData().dwFileAttributes & pf::FILE_ATTRIBUTE_REPARSE_POINT) continue;
            // The copy differs in its folder alone: list, prefix and progress sink are those of
            // the outer level, so the paths of all levels end in one list.
            CollectRequest inner = request;
            inner.folder = FCString(path.c_str());
            count += collect(inner, cancelled);
            continue;
        }
        if (request.progress) {
            request.progress->showStep(path.c_str());
            if (request.progress->isCancelled()) {
                // The file just shown is not added. The outer levels see the flag in their loop
                // condition and stop too, and what was counted so far is still returned.
                cancelled = true;
                break;
            }
        }
        if (!(request.flags & kCollectNoFiles)) count += add(path.c_str());
    }
    return count;
}
