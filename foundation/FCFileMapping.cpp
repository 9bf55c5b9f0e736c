/*
 * Maps a file into memory and keeps at most one view of it, which moves as callers ask for other
 * offsets. open creates the mapping and a first view, getView serves a request from the current
 * view or replaces it, and mapAll replaces it by the whole file. The replacement goes through
 * mapView, which unmaps the old view first, so a pointer handed out earlier is good only until the
 * view moves or the mapping closes.
 */
#include "foundation/FCFileMapping.h"

#include <algorithm>

#include "foundation/FCPathName.h"
#include "platform/files/FileHandle.h"
#include "platform/files/FileMapping.h"
#include "platform/kernel/Kernel.h"

FCFileMapping::FCFileMapping() : granularity_(pf::getAllocationGranularity()) {}

FCFileMapping::~FCFileMapping() { close(); }

bool FCFileMapping::open(const char* path, pf::DWORD protection) {
    close();
    viewMultiple_ = 1;
    if (path == nullptr) return false;
    const bool writes = (protection & (pf::PAGE_READWRITE | pf::PAGE_WRITECOPY)) != 0;
    const FCPathName full(path);
    const pf::HANDLE file =
        writes ? pf::CreateFileA(full.getPath(), pf::GENERIC_READ | pf::GENERIC_WRITE, 0, pf::OPEN_ALWAYS,
                                pf::FILE_ATTRIBUTE_NORMAL)
               : pf::CreateFileA(full.getPath(), pf::GENERIC_READ, pf::FILE_SHARE_READ, pf::OPEN_EXISTING,
                                pf::FILE_ATTRIBUTE_NORMAL);
    if (file == pf::INVALID_HANDLE_VALUE) return false;
    pf::INT64 size = 0;
    pf::HANDLE mapping = nullptr;
    // When both write bits are given, PAGE_READWRITE wins over PAGE_WRITECOPY.
    const pf::DWORD protect = !writes                                  ? pf::PAGE_READONLY
                              : (protection & pf::PAGE_READWRITE) != 0 ? pf::PAGE_READWRITE
                                                                       : pf::PAGE_WRITECOPY;
    // An empty file has nothing to map: the mapping is refused rather than
    // made of zero bytes.
    if (pf::GetFileSizeEx(file, &size) && size > 0) {
        const auto total = static_cast<pf::UINT64>(size);
        mapping = pf::CreateFileMappingA(file, protect, static_cast<pf::DWORD>(total >> 32),
                                        static_cast<pf::DWORD>(total));
    }
    // The mapping object keeps the file open by itself, so the handle is not needed after this,
    // whether or not the mapping was made.
    pf::CloseHandle(file);
    if (mapping == nullptr) return false;
    mapping_ = mapping;
    size_ = static_cast<pf::UINT64>(size);
    // A copy-on-write mapping gives views whose writes stay private; the
    // full access of a read/write mapping would be refused on it.
    access_ = !writes ? pf::FILE_MAP_READ : protect == pf::PAGE_READWRITE ? pf::FILE_MAP_ALL_ACCESS : pf::FILE_MAP_COPY;
    // The result is not checked: if this view fails, view_ stays null and the next getView tries
    // again.
    mapView(0, static_cast<std::size_t>(std::min<pf::UINT64>(granularity_, size_)));
    return true;
}

bool FCFileMapping::openRead(const char* path) { return open(path, pf::PAGE_READONLY); }

void FCFileMapping::setViewMultiple(int count) { viewMultiple_ = count < 1 ? 1 : count; }

pf::DWORD FCFileMapping::getSize(pf::DWORD* sizeHigh) const {
    if (sizeHigh) *sizeHigh = static_cast<pf::DWORD>(size_ >> 32);
    return static_cast<pf::DWORD>(size_);
}

void* FCFileMapping::getView(pf::DWORD offset, pf::DWORD length, pf::DWORD highOffset) {
    const pf::UINT64 at = (pf::UINT64{highOffset} << 32) | offset;
    if (mapping_ == nullptr || at >= size_) return nullptr;
    const pf::UINT64 wanted = std::min<pf::UINT64>(length, size_ - at);
    // wanted is already cut at the end of the file, so a request reaching past it can still be
    // served by a view that ends there.
    if (view_ != nullptr && at >= viewOffset_ && at + wanted <= viewOffset_ + viewLength_) {
        return static_cast<char*>(view_) + (at - viewOffset_);
    }
    // A view must start on a multiple of the granularity. For offset 70000, length 100 and
    // granularity 65536, start is 65536, rounding 4464 and span 4564; the caller gets the view's
    // address plus 4464.
    const pf::UINT64 start = at - at % granularity_;
    const pf::UINT64 rounding = at - start;
    // At least 1, because a length of zero would ask the system for everything up to the end of
    // the mapping.
    pf::UINT64 span = std::max<pf::UINT64>(wanted + rounding, 1);
    if (viewMultiple_ > 1) {
        const auto step = static_cast<pf::UINT64>(viewMultiple_);
        // With a multiple of 4096, a span of 4564 becomes (1 + 1) * 4096 = 8192.
        span = (span / step + 1) * step;
    }
    // The rounding may have gone past the end of the file, and a view larger than the mapping is
    // refused.
    span = std::min(span, size_ - start);
    void* view = mapView(start, static_cast<std::size_t>(span));
    return view ? static_cast<char*>(view) + rounding : nullptr;
}

void* FCFileMapping::mapAll() {
    if (mapping_ == nullptr) return nullptr;
    // After this, getView finds its bytes inside the view and does not move it, until close.
    return mapView(0, static_cast<std::size_t>(size_));
}

bool FCFileMapping::close() {
    unmapView();
    if (mapping_ == nullptr) return false;
    pf::CloseHandle(mapping_);
    mapping_ = nullptr;
    size_ = 0;
    return true;
}

void FCFileMapping::unmapView() {
    if (view_ != nullptr) pf::UnmapViewOfFile(view_);
    view_ = nullptr;
    viewOffset_ = 0;
    viewLength_ = 0;
}

void* FCFileMapping::mapView(pf::UINT64 offset, std::size_t length) {
    unmapView();
    view_ = pf::MapViewOfFile(mapping_, access_, static_cast<pf::DWORD>(offset >> 32), static_cast<pf::DWORD>(offset),
                              length);
    // Recorded on success only; after a failure unmapView has left offset and length at zero,
    // matching the null view.
    if (view_ != nullptr) {
        viewOffset_ = offset;
        viewLength_ = length;
    }
    return view_;
}
