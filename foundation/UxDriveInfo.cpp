/*
 * Gathers facts about the drive a path lies on and searches the drive letters for a matching
 * drive. set stores the root and the type first, since readVolume and readFreeSpace both query
 * through root_. The search is static: findDrive steps through the letters with nextDrive and
 * tests each root with hasVolumeLabel, which fills a temporary object, and with hasFile, which
 * only probes a path.
 */
#include "foundation/UxDriveInfo.h"

#include <string>

#include "foundation/FCFileUty.h"
#include "foundation/FCPathName.h"
#include "platform/files/DriveInfo.h"
#include "platform/files/PathMap.h"

namespace {

constexpr int kLabelSize = 64;
constexpr int kFileSystemNameSize = 24;
constexpr int kDriveCount = 26;

}  // namespace

// The order counts: a failed readFreeSpace clears the label that readVolume has just stored.
// Values whose flag is not given keep what an earlier call left in them.
bool UxDriveInfo::set(const FCPathName& path, int flags) {
    root_.clear();
    path.getRoot(root_);
    driveType_ = pf::GetDriveTypeA(root_.getText());
    if (flags & kReadVolume) readVolume();
    return (flags & kReadFreeSpace) ? readFreeSpace() : false;
}

bool UxDriveInfo::update(const char* path) { return set(FCPathName(path), kReadFreeSpace | kReadVolume); }

void UxDriveInfo::readVolume() {
    char label[kLabelSize + 1] = {};
    char fileSystem[kFileSystemNameSize + 1] = {};
    if (!pf::GetVolumeInformationA(root_.getText(), label, sizeof label, &serialNumber_, &maximumComponentLength_,
                                  &fileSystemFlags_, fileSystem, sizeof fileSystem)) {
        label[0] = fileSystem[0] = '\0';
        serialNumber_ = maximumComponentLength_ = fileSystemFlags_ = 0;
    }
    volumeLabel_ = label;
    fileSystemName_ = fileSystem;
}

bool UxDriveInfo::readFreeSpace() {
    const char* root = root_.getText();
    // A root such as "C:\" is cut to its letter and queried as "C:"; one that starts with a
    // backslash is passed whole.
    const std::string query = root[0] == '\\' ? std::string(root) : std::string(root, root[0] ? 1 : 0) + ":";
    if (!pf::GetDiskFreeSpaceExA(query.c_str(), &freeBytesAvailable_, &totalBytes_, &totalFreeBytes_)) {
        freeBytesAvailable_ = totalBytes_ = totalFreeBytes_ = 0;
        sectorsPerCluster_ = bytesPerSector_ = freeClusters_ = totalClusters_ = 0;
        volumeLabel_.clear();
        return false;
    }
    // A failure here zeroes only the cluster figures; the byte totals already read stand, and the
    // result stays true.
    if (!pf::GetDiskFreeSpaceA(query.c_str(), &sectorsPerCluster_, &bytesPerSector_, &freeClusters_,
                              &totalClusters_)) {
        sectorsPerCluster_ = bytesPerSector_ = freeClusters_ = totalClusters_ = 0;
    }
    return true;
}

bool UxDriveInfo::hasVolumeLabel(const char* path, const char* label) {
    if (label == nullptr) return true;
    UxDriveInfo drive;
    drive.set(FCPathName(path), kReadVolume);
    return drive.getVolumeLabel() == label;
}

bool UxDriveInfo::hasFile(const char* folder, const char* relativePath) {
    if (relativePath == nullptr) return true;
    FCPathName joined(folder);
    joined.addBackslash();
    std::string path = joined.getPath();
    // addBackslash has already ended the folder, so one leading backslash is dropped: "D:\" and
    // "\data\a.bin" give "D:\data\a.bin".
    path += relativePath[0] == '\\' ? relativePath + 1 : relativePath;
    return FCFileUty::exists(path.c_str());
}

int UxDriveInfo::nextDrive(int& iterator, int driveType) {
    const pf::DWORD present = pf::GetLogicalDrives();
    for (; iterator >= 0 && iterator < kDriveCount; ++iterator) {
        if (!(present & (pf::DWORD{1} << iterator))) continue;
        const std::string root{static_cast<char>('A' + iterator), ':', '\\'};
        const pf::UINT type = pf::GetDriveTypeA(root.c_str());
        const bool wanted = driveType == kAnyDrive ? type != pf::DRIVE_NO_ROOT_DIR
                                                   : type == static_cast<pf::UINT>(driveType);
        // The index is returned before the increment, so the caller's iterator already points past
        // this drive and the next call cannot find it again.
        if (wanted) return iterator++;
    }
    iterator = kDriveCount;
    return -1;
}

int UxDriveInfo::findDrive(const char* volumeLabel, const char* probePath, int driveType, DriveSet* found) {
    int first = -1;
    int iterator = 0;
    for (int drive = nextDrive(iterator, driveType); drive >= 0; drive = nextDrive(iterator, driveType)) {
        const std::string root{static_cast<char>('A' + drive), ':', '\\'};
        if (!hasVolumeLabel(root.c_str(), volumeLabel) || !hasFile(root.c_str(), probePath)) continue;
        if (first < 0) first = drive;
        // Without a set the first match settles the result, so the remaining drives are not
        // touched.
        if (!found) break;
        found->insert(drive);
    }
    return first;
}
