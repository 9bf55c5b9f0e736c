/*
 * Makes a unique host folder and binds a drive letter to it, after noting the current directory
 * and the letter's former binding. The destructor puts the current directory back, then restores
 * or removes the binding, and deletes the folder last. The file helpers use host paths directly
 * and do not go through the drive letter.
 */
#include "platform/testing/TempDrive.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace platform::testing {

namespace fs = std::filesystem;

TempDrive::TempDrive(char letter, UINT driveType) : letter_(letter) {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "vantrel-drive-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "cannot make a temporary folder from " << pattern;
    }
    // mkdtemp has replaced the X's in place, so the pattern now holds the folder's real name.
    host_ = pattern;
    char current[4096] = {};
    // When the buffer is too small the call returns the size it needs, so a result of 4096 or more
    // is not taken and oldCurrent_ stays empty.
    if (GetCurrentDirectoryA(sizeof current, current) < sizeof current) oldCurrent_ = current;
    hadBinding_ = driveBinding(letter_, oldHost_, oldType_);
    if (!bindDrive(letter_, host_, driveType)) ADD_FAILURE() << "cannot bind drive " << letter_;
}

TempDrive::~TempDrive() {
    if (!oldCurrent_.empty()) SetCurrentDirectoryA(oldCurrent_.c_str());
    if (hadBinding_) {
        bindDrive(letter_, oldHost_, oldType_);
    } else {
        unbindDrive(letter_);
    }
    std::error_code ec;
    // Read-only entries must not keep the folder alive.
    for (auto it = fs::recursive_directory_iterator(host_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(host_, ec);
}

std::string TempDrive::root() const { return std::string(1, letter_) + ":\\"; }

std::string TempDrive::hostPath(std::string_view relative) const {
    std::string rel(relative);
    // "a\b.txt" becomes "a/b.txt" below the host folder.
    std::replace(rel.begin(), rel.end(), '\\', '/');
    return host_ + "/" + rel;
}

void TempDrive::writeFile(std::string_view relative, std::string_view bytes) const {
    const fs::path path = hostPath(relative);
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) ADD_FAILURE() << "cannot write " << path;
}

std::string TempDrive::readFile(std::string_view relative) const {
    std::ifstream in(hostPath(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TempDrive::exists(std::string_view relative) const {
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link still counts as existing.
    return fs::exists(fs::symlink_status(hostPath(relative), ec));
}

}  // namespace platform::testing
