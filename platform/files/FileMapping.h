// File mappings in the shape of CreateFileMapping / MapViewOfFile /
// UnmapViewOfFile: a mapping object made from an open file (closed with
// CloseHandle, platform/kernel/Kernel.h) and views of parts of it that start on
// multiples of the allocation granularity. A view stays valid after the
// mapping's handle and the file's handle are closed, until it is unmapped.
#pragma once

#include <cstddef>

#include "platform/kernel/LastError.h"
#include "platform/kernel/Types.h"

namespace platform {

// Protections of a mapping.
constexpr DWORD PAGE_READONLY = 0x02;
constexpr DWORD PAGE_READWRITE = 0x04;
constexpr DWORD PAGE_WRITECOPY = 0x08;

// Access of a view.
constexpr DWORD FILE_MAP_COPY = 0x0001;
constexpr DWORD FILE_MAP_WRITE = 0x0002;
constexpr DWORD FILE_MAP_READ = 0x0004;
constexpr DWORD FILE_MAP_ALL_ACCESS = 0x000F001F;

// The allocation granularity that view offsets are multiples of: 65,536.
DWORD getAllocationGranularity();

// CreateFileMapping (no name, no security attributes) of an open file. The
// mapping's size is the given maximum, or the file's size when both halves
// are 0; a read/write mapping larger than the file extends the file.
// PAGE_READONLY and PAGE_WRITECOPY need a file opened with GENERIC_READ,
// PAGE_READWRITE one with GENERIC_READ and GENERIC_WRITE. Returns null with
// ERROR_INVALID_HANDLE (not an open file), ERROR_INVALID_PARAMETER (another
// protection), ERROR_ACCESS_DENIED (the file's access does not allow the
// protection), ERROR_FILE_INVALID (a mapping of size 0: an empty file with
// no maximum given; or a read-only mapping larger than the file), or a host
// error.
HANDLE CreateFileMappingA(HANDLE file, DWORD protect, DWORD maximumSizeHigh, DWORD maximumSizeLow);

// MapViewOfFile: a view of `bytes` bytes (0: up to the mapping's end) from
// the offset. FILE_MAP_READ reads; FILE_MAP_WRITE and FILE_MAP_ALL_ACCESS
// read and write through to the file and need a PAGE_READWRITE mapping;
// FILE_MAP_COPY writes only to a private copy. Null with
// ERROR_INVALID_HANDLE, ERROR_MAPPED_ALIGNMENT (an offset that is no
// multiple of the granularity), ERROR_ACCESS_DENIED (access the mapping does
// not allow, or a view that runs past the mapping's end),
// ERROR_INVALID_PARAMETER (no access bit), or ERROR_NOT_ENOUGH_MEMORY.
void* MapViewOfFile(HANDLE mapping, DWORD desiredAccess, DWORD offsetHigh, DWORD offsetLow, std::size_t bytes);

// UnmapViewOfFile: FALSE with ERROR_INVALID_ADDRESS for anything but the
// start of a mapped view.
BOOL UnmapViewOfFile(const void* base);

}  // namespace platform
