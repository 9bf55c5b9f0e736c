/*
 * Turns an open file into a mapping object, and ranges of that object into memory through mmap.
 * CreateFileMappingA duplicates the file's descriptor, fixes the size and hands out a kernel
 * handle; MapViewOfFile resolves that handle and maps a range of the descriptor. The start and
 * length of each view go into a table shared under its own lock, because munmap needs a length and
 * UnmapViewOfFile receives just an address. Views need neither handle afterwards, as mmap keeps
 * its own reference to the file.
 */
#include "platform/files/FileMapping.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>

#include "platform/files/FileHandle.h"
#include "platform/kernel/internal/KernelObject.h"
#include "platform/kernel/LastError.h"
#include "platform/files/detail/FileHandleHost.h"

namespace platform {

namespace {

constexpr DWORD kGranularity = 65536;

// Owns its descriptor: the destructor closes it when the last shared_ptr goes, which is why
// copying is deleted.
class Mapping : public Waitable {
public:
    Mapping(int fd, DWORD protect, UINT64 size) : fd_(fd), protect_(protect), size_(size) {}
    ~Mapping() override { ::close(fd_); }

    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;

    bool isSignalled(std::uint64_t) const override { return true; }

    int fd() const { return fd_; }
    DWORD protect() const { return protect_; }
    UINT64 size() const { return size_; }

private:
    int fd_;
    DWORD protect_;
    UINT64 size_;
};

// The views mapped now, by start address, with their lengths.
std::mutex gViewLock;
std::map<const void*, std::size_t> gViews;

// PAGE_WRITECOPY passes with read access alone, since its writes never reach the file.
bool allowsProtection(DWORD fileAccess, DWORD protect) {
    if (!(fileAccess & GENERIC_READ)) return false;
    return protect != PAGE_READWRITE || (fileAccess & GENERIC_WRITE);
}

}  // namespace

DWORD getAllocationGranularity() { return kGranularity; }

HANDLE CreateFileMappingA(HANDLE file, DWORD protect, DWORD maximumSizeHigh, DWORD maximumSizeLow) {
    if (protect != PAGE_READONLY && protect != PAGE_READWRITE && protect != PAGE_WRITECOPY) {
        return failWith(ERROR_INVALID_PARAMETER, nullptr);
    }
    DWORD access = 0;
    const int fd = duplicateFileDescriptor(file, &access);
    if (fd < 0) return failWith(GetLastError(), nullptr);
    // Until the Mapping exists, the duplicated descriptor belongs to this function, so each
    // failure from here on has to close it.
    auto closeAndFail = [fd](DWORD code) {
        ::close(fd);
        return failWith(code, nullptr);
    };
    if (!allowsProtection(access, protect)) return closeAndFail(ERROR_ACCESS_DENIED);
    struct stat st {};
    if (::fstat(fd, &st) != 0) return closeAndFail(errorFromErrno(errno));
    const UINT64 fileSize = static_cast<UINT64>(st.st_size);
    UINT64 size = (UINT64{maximumSizeHigh} << 32) | maximumSizeLow;
    if (size == 0) size = fileSize;
    if (size == 0) return closeAndFail(ERROR_FILE_INVALID);
    // A read/write mapping of 100,000 bytes over a file of 40,000 grows the file on disk at once;
    // the other two protections fail instead.
    if (size > fileSize) {
        if (protect != PAGE_READWRITE) return closeAndFail(ERROR_FILE_INVALID);
        if (::ftruncate(fd, static_cast<off_t>(size)) != 0) return closeAndFail(errorFromErrno(errno));
    }
    auto mapping = std::make_shared<Mapping>(fd, protect, size);
    std::lock_guard<std::mutex> hold(kernel::mutex());
    return kernel::openHandle(std::move(mapping));
}

void* MapViewOfFile(HANDLE mapping, DWORD desiredAccess, DWORD offsetHigh, DWORD offsetLow, std::size_t bytes) {
    std::shared_ptr<Mapping> m;
    {
        // The lock covers just the lookup. The shared_ptr then keeps the descriptor open through
        // mmap even if another thread closes the handle.
        std::lock_guard<std::mutex> hold(kernel::mutex());
        m = kernel::resolveAs<Mapping>(mapping);
    }
    if (!m) return failWith(ERROR_INVALID_HANDLE, nullptr);
    // FILE_MAP_ALL_ACCESS holds the copy bit among its others: copying is
    // asked for only by an access without the write bit.
    const bool write = (desiredAccess & FILE_MAP_WRITE) != 0;
    const bool copy = !write && (desiredAccess & FILE_MAP_COPY) != 0;
    if (!copy && !write && !(desiredAccess & FILE_MAP_READ)) return failWith(ERROR_INVALID_PARAMETER, nullptr);
    if (write && m->protect() != PAGE_READWRITE) return failWith(ERROR_ACCESS_DENIED, nullptr);
    const UINT64 offset = (UINT64{offsetHigh} << 32) | offsetLow;
    if (offset % kGranularity != 0) return failWith(ERROR_MAPPED_ALIGNMENT, nullptr);
    // This test must come before the subtractions below, which are unsigned and would wrap. With
    // size 100,000 and offset 65,536, a request of 0 bytes becomes 34,464, and one of 40,000 is
    // refused.
    if (offset >= m->size()) return failWith(ERROR_ACCESS_DENIED, nullptr);
    if (bytes == 0) bytes = static_cast<std::size_t>(m->size() - offset);
    if (bytes > m->size() - offset) return failWith(ERROR_ACCESS_DENIED, nullptr);

    const int prot = (copy || write) ? PROT_READ | PROT_WRITE : PROT_READ;
    void* view = ::mmap(nullptr, bytes, prot, copy ? MAP_PRIVATE : MAP_SHARED, m->fd(), static_cast<off_t>(offset));
    if (view == MAP_FAILED) return failWith(errno == ENOMEM ? ERROR_NOT_ENOUGH_MEMORY : errorFromErrno(errno), nullptr);
    std::lock_guard<std::mutex> hold(gViewLock);
    gViews[view] = bytes;
    return view;
}

BOOL UnmapViewOfFile(const void* base) {
    std::size_t length = 0;
    {
        std::lock_guard<std::mutex> hold(gViewLock);
        const auto it = gViews.find(base);
        if (it == gViews.end()) return failWith(ERROR_INVALID_ADDRESS, 0);
        length = it->second;
        // The entry goes before the munmap: once unmapped, the address may be given to a new view,
        // whose entry would then be erased instead.
        gViews.erase(it);
    }
    ::munmap(const_cast<void*>(base), length);
    return 1;
}

}  // namespace platform
