// What the file services share with the folder and mapping services: host
// modes, the sharing table of open files and their host descriptors.
#pragma once

#include <cstdint>

#include "platform/files/FileHandle.h"

namespace platform {

// Whether host permission bits make the read-only attribute: no write bit.
bool isReadOnlyMode(std::uint32_t mode);

// For the folder services: whether the host file (device, inode) is open
// here in a way that forbids another use with this access (GENERIC_READ,
// GENERIC_WRITE) and share mode.
bool sharingConflict(std::uint64_t device, std::uint64_t inode, DWORD access, DWORD shareMode);
// Whether the host file is open here without FILE_SHARE_DELETE, so that it
// may not be deleted, renamed or replaced.
bool deleteSharingConflict(std::uint64_t device, std::uint64_t inode);

// For the mapping service: a new host descriptor of an open file, which the
// caller closes, and the access the file was opened with. -1 with
// ERROR_INVALID_HANDLE for anything but an open file.
int duplicateFileDescriptor(HANDLE file, DWORD* access);

}  // namespace platform
