// Volume and free-space information of the drives of the drive table
// (platform/files/PathMap.h), in the shape of GetVolumeInformation,
// GetDiskFreeSpaceEx and GetDiskFreeSpace. Network paths are not served
// (ERROR_BAD_NETPATH).
//
// The host has no volume labels in Windows' sense: a drive's label is the
// name of the host folder it is bound to (a disc mounted at
// /media/user/GAME_DISC is labelled GAME_DISC), empty for the host's root.
#pragma once

#include "platform/kernel/LastError.h"
#include "platform/kernel/Types.h"

namespace platform {

// File-system flags.
constexpr DWORD FILE_CASE_PRESERVED_NAMES = 0x00000002;
constexpr DWORD FILE_UNICODE_ON_DISK = 0x00000004;
constexpr DWORD FILE_READ_ONLY_VOLUME = 0x00080000;

// GetVolumeInformation of a drive root ("E:\" or "E:"; null: the current
// drive). Each output is optional; a text that does not fit its buffer
// (terminator included) fails with ERROR_BAD_LENGTH. The serial number comes
// from the host file system's id, the file-system name from its type
// ("ext4", "CDFS", "UDF", "NTFS" ...). FALSE with the errors of mapToHost
// (ERROR_PATH_NOT_FOUND for an unbound letter, ERROR_NOT_READY when the
// drive's folder is missing), ERROR_INVALID_NAME for a path that is not a
// root, or a host error.
BOOL GetVolumeInformationA(const char* root, char* label, DWORD labelSize, DWORD* serialNumber,
                          DWORD* maximumComponentLength, DWORD* fileSystemFlags, char* fileSystemName,
                          DWORD fileSystemNameSize);

// GetDiskFreeSpaceEx of the disk holding an existing folder ("E:" means the
// drive's root); each output is optional.
BOOL GetDiskFreeSpaceExA(const char* folder, UINT64* freeBytesAvailable, UINT64* totalBytes,
                        UINT64* totalFreeBytes);

// GetDiskFreeSpace: 512-byte sectors, clusters of the file system's block
// size; cluster counts above 32 bits are cut to 0xFFFFFFFF.
BOOL GetDiskFreeSpaceA(const char* folder, DWORD* sectorsPerCluster, DWORD* bytesPerSector,
                      DWORD* freeClusters, DWORD* totalClusters);

}  // namespace platform
