/*
 * Answers drive queries by turning the Windows path into an existing host folder and asking the
 * host file system about it. queryPath completes the path, hostFolder maps and checks it, and the
 * three public calls translate the statfs and statvfs figures. Outputs are written only after the
 * host calls have succeeded, and a null output pointer is skipped.
 */
#include "platform/files/DriveInfo.h"

#include <sys/statfs.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "platform/text/CodePage.h"
#include "platform/kernel/LastError.h"
#include "platform/files/PathMap.h"
#include "platform/files/detail/FileFaults.h"
#include "platform/files/internal/HostPath.h"

namespace platform {

namespace {

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// "E:" becomes "E:\" (the root, not the drive's current folder); null the
// current folder's drive root.
std::string queryPath(const char* path) {
    if (!path) {
        char current[MAX_PATH * 4] = {};
        const DWORD n = GetCurrentDirectoryA(sizeof current, current);
        // The current folder is used only when it fits the buffer and holds at least a drive's two
        // characters: "C:\games" gives "C:\". Otherwise the path stays empty.
        return n >= 2 && n < sizeof current ? std::string(current, 2) + "\\" : std::string();
    }
    std::string text = path;
    if (text.size() == 2 && isLetter(text[0]) && text[1] == ':') text += '\\';
    return text;
}

// The host folder of an existing folder path.
DWORD hostFolder(const std::string& path, std::string& host) {
    // Either separator counts, mixed too, so "//server/share" is refused like "\\server\share"
    // before any mapping.
    if (path.size() >= 2 && (path[0] == '\\' || path[0] == '/') && (path[1] == '\\' || path[1] == '/')) {
        return ERROR_BAD_NETPATH;
    }
    HostPath where;
    if (DWORD err = mapToHost(path.c_str(), where)) return err;
    if (!where.exists) return missingPathError(where);
    if (!where.isFolder) return ERROR_DIRECTORY;
    host = where.path;
    return 0;
}

const char* fileSystemName(long type) {
    // The cast keeps numbers above 0x7FFFFFFF, such as 0x9123683E, matching where long has 32 bits
    // and would be negative.
    switch (static_cast<unsigned long>(type)) {
        // ext2 and ext3 carry the same number, so they are reported as ext4 too.
        case 0xEF53: return "ext4";
        case 0x01021994: return "tmpfs";
        case 0x9660: return "CDFS";
        case 0x15013346: return "UDF";
        case 0x9123683E: return "btrfs";
        case 0x58465342: return "xfs";
        case 0x794C7630: return "overlay";
        case 0x4D44: return "FAT";
        case 0x2011BAB0: return "exFAT";
        case 0x5346544E: return "NTFS";
        default: return "unknown";
    }
}

// Copies a text with its terminator into an optional buffer.
bool copyText(const std::string& text, char* buffer, DWORD size) {
    if (!buffer) return true;
    // The terminator needs room as well: a nine-letter label needs a size of 10. Nothing is
    // written when the text does not fit.
    if (text.size() + 1 > size) return false;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

// The label of a drive bound to a host folder: the folder's own name in
// the active code page, empty for the host's root or a name the code page
// cannot hold.
std::string labelOf(char letter) {
    std::string folder;
    UINT type = 0;
    if (!driveBinding(letter, folder, type) || folder == "/") return {};
    // For "/media/user/GAME_DISC" the last slash is at index 11 and the name starts at 12.
    const std::string name = folder.substr(folder.rfind('/') + 1);
    return fromUtf8Exactly(CP_ACP, name).value_or(std::string());
}

}  // namespace

BOOL GetVolumeInformationA(const char* root, char* label, DWORD labelSize, DWORD* serialNumber,
                          DWORD* maximumComponentLength, DWORD* fileSystemFlags, char* fileSystemName_,
                          DWORD fileSystemNameSize) {
    const std::string path = queryPath(root);
    if (path.size() >= 2 && (path[0] == '\\' || path[0] == '/')) return failWith(ERROR_BAD_NETPATH, FALSE);
    // queryPath has already made "E:" into "E:\", so a root has exactly three characters here;
    // "E:\data" is refused.
    if (path.size() != 3 || !isLetter(path[0]) || path[1] != ':' || (path[2] != '\\' && path[2] != '/')) {
        return failWith(ERROR_INVALID_NAME, FALSE);
    }
    std::string host;
    if (DWORD err = hostFolder(path, host)) return failWith(err, FALSE);
    struct statfs fs {};
    struct statvfs vfs {};
    // Both calls are needed: the type comes from statfs; the id, name length and mount flags come
    // from statvfs.
    if (::statfs(host.c_str(), &fs) != 0 || ::statvfs(host.c_str(), &vfs) != 0) return failWith(errorFromErrno(errno), FALSE);
    if (!copyText(labelOf(path[0]), label, labelSize)) return failWith(ERROR_BAD_LENGTH, FALSE);
    // The label is already in its buffer if this copy fails; the numeric outputs are still
    // untouched.
    if (!copyText(fileSystemName(fs.f_type), fileSystemName_, fileSystemNameSize)) return failWith(ERROR_BAD_LENGTH, FALSE);
    if (serialNumber) *serialNumber = static_cast<DWORD>(vfs.f_fsid);
    if (maximumComponentLength) *maximumComponentLength = static_cast<DWORD>(vfs.f_namemax);
    if (fileSystemFlags) {
        *fileSystemFlags = FILE_CASE_PRESERVED_NAMES | FILE_UNICODE_ON_DISK |
                           ((vfs.f_flag & ST_RDONLY) ? FILE_READ_ONLY_VOLUME : 0);
    }
    return 1;
}

BOOL GetDiskFreeSpaceExA(const char* folder, UINT64* freeBytesAvailable, UINT64* totalBytes,
                        UINT64* totalFreeBytes) {
    std::string host;
    if (DWORD err = hostFolder(queryPath(folder), host)) return failWith(err, FALSE);
    struct statvfs vfs {};
    if (::statvfs(host.c_str(), &vfs) != 0) return failWith(errorFromErrno(errno), FALSE);
    // Block counts are in units of f_frsize; f_bsize stands in where the host reports 0.
    const UINT64 unit = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
    // f_bavail leaves out blocks reserved for the superuser and f_bfree includes them, so the
    // first can be smaller.
    UINT64 available = UINT64{vfs.f_bavail} * unit;
    UINT64 totalFree = UINT64{vfs.f_bfree} * unit;
    // An override replaces both free figures, but not the total.
    if (UINT64 figure = 0; freeSpaceOverride(figure)) available = totalFree = figure;
    if (freeBytesAvailable) *freeBytesAvailable = available;
    if (totalBytes) *totalBytes = UINT64{vfs.f_blocks} * unit;
    if (totalFreeBytes) *totalFreeBytes = totalFree;
    return 1;
}

BOOL GetDiskFreeSpaceA(const char* folder, DWORD* sectorsPerCluster, DWORD* bytesPerSector,
                      DWORD* freeClusters, DWORD* totalClusters) {
    constexpr DWORD kSector = 512;
    std::string host;
    if (DWORD err = hostFolder(queryPath(folder), host)) return failWith(err, FALSE);
    struct statvfs vfs {};
    if (::statvfs(host.c_str(), &vfs) != 0) return failWith(errorFromErrno(errno), FALSE);
    const UINT64 unit = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
    const auto clamp = [](UINT64 n) { return n > 0xFFFFFFFFu ? DWORD{0xFFFFFFFFu} : static_cast<DWORD>(n); };
    // A 4096-byte block gives 8 sectors per cluster; a block below 512 bytes still counts as 1,
    // never 0.
    if (sectorsPerCluster) *sectorsPerCluster = unit >= kSector ? static_cast<DWORD>(unit / kSector) : 1;
    if (bytesPerSector) *bytesPerSector = kSector;
    if (freeClusters) *freeClusters = clamp(vfs.f_bfree);
    if (totalClusters) *totalClusters = clamp(vfs.f_blocks);
    return 1;
}

}  // namespace platform
