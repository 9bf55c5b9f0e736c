// UxDriveInfo: a drive's type, volume information and free space, and the
// search for a drive by volume label and a file it must hold (the game's
// disc among the drives).
#pragma once

#include <set>

#include "foundation/FCString.h"
#include "platform/kernel/Types.h"

class FCPathName;

class UxDriveInfo {
public:
    // Flags of set.
    static constexpr int kReadFreeSpace = 1;
    static constexpr int kReadVolume = 2;
    // nextDrive's type that takes every drive with a root folder.
    static constexpr int kAnyDrive = -1;

    // The drive indices findDrive gathers, in order (0 for A).
    using DriveSet = std::set<int>;

    UxDriveInfo() = default;
    virtual ~UxDriveInfo() = default;

    // The root becomes the path's root and the drive type is read; then,
    // by the flags, the volume information (all cleared when it cannot be
    // read) and the free space. Returns whether the free space was read
    // (false when it was not asked for).
    bool set(const FCPathName& path, int flags);
    // set with every flag; whether the free space could be read.
    bool update(const char* path);

    // True for a null label; otherwise whether the path's drive has exactly
    // that volume label.
    static bool hasVolumeLabel(const char* path, const char* label);
    // True for a null relative path; otherwise whether the folder joined
    // with it exists.
    static bool hasFile(const char* folder, const char* relativePath);
    // Continues the walk over the drive letters present (iterator 0 starts
    // at A): the index of the next drive of the type, or of any drive with
    // a root folder for kAnyDrive; -1 at the end.
    static int nextDrive(int& iterator, int driveType);
    // The first drive of the type whose volume label matches and which
    // holds the probe path; with a set, every such drive is added to it.
    // -1 when none matches.
    static int findDrive(const char* volumeLabel, const char* probePath, int driveType, DriveSet* found = nullptr);

    pf::UINT64 getFreeBytesAvailable() const { return freeBytesAvailable_; }
    pf::UINT64 getTotalBytes() const { return totalBytes_; }
    pf::UINT64 getTotalFreeBytes() const { return totalFreeBytes_; }
    pf::DWORD getSectorsPerCluster() const { return sectorsPerCluster_; }
    pf::DWORD getBytesPerSector() const { return bytesPerSector_; }
    pf::DWORD getFreeClusters() const { return freeClusters_; }
    pf::DWORD getTotalClusters() const { return totalClusters_; }
    const FCString& getVolumeLabel() const { return volumeLabel_; }
    const FCString& getFileSystemName() const { return fileSystemName_; }
    pf::DWORD getMaximumComponentLength() const { return maximumComponentLength_; }
    pf::DWORD getSerialNumber() const { return serialNumber_; }
    pf::DWORD getFileSystemFlags() const { return fileSystemFlags_; }
    const FCString& getRoot() const { return root_; }
    pf::UINT getDriveType() const { return driveType_; }

private:
    void readVolume();
    bool readFreeSpace();

    pf::UINT64 freeBytesAvailable_ = 0;
    pf::UINT64 totalBytes_ = 0;
    pf::UINT64 totalFreeBytes_ = 0;
    pf::DWORD sectorsPerCluster_ = 0;
    pf::DWORD bytesPerSector_ = 0;
    pf::DWORD freeClusters_ = 0;
    pf::DWORD totalClusters_ = 0;
    FCString volumeLabel_;
    FCString fileSystemName_;
    pf::DWORD maximumComponentLength_ = 0;
    pf::DWORD serialNumber_ = 0;
    pf::DWORD fileSystemFlags_ = 0;
    FCString root_;
    pf::UINT driveType_ = 0;
};
