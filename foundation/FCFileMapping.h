// FCFileMapping: a memory-mapped view of a file that moves over large files
// in windows aligned to the allocation granularity (65,536 bytes), so that
// a reader asks for the bytes at an offset and gets a pointer to them.
#pragma once

#include <cstddef>

#include "platform/kernel/Types.h"

class FCFileMapping {
public:
    FCFileMapping();
    // Closes.
    virtual ~FCFileMapping();

    FCFileMapping(const FCFileMapping&) = delete;
    FCFileMapping& operator=(const FCFileMapping&) = delete;

    // Closes what is open, then maps the file (path made full). PAGE_READONLY
    // opens an existing file for reading, sharing reads; a protection with
    // PAGE_READWRITE or PAGE_WRITECOPY opens or creates it for reading and
    // writing without sharing (a PAGE_WRITECOPY view writes only to its own
    // copy). The first view covers the first granularity bytes (or the whole
    // smaller file); the view multiple goes back to 1. False, nothing
    // mapped, when the file cannot be opened or is empty (there is nothing
    // to map).
    bool open(const char* path, pf::DWORD protection);
    bool openRead(const char* path);
    // View lengths are rounded up to multiples of count (below 1: 1).
    void setViewMultiple(int count);
    // A pointer to the byte at the offset (highOffset: its upper 32 bits),
    // valid for the length, which is cut at the end of the file. The view
    // is moved when it does not cover those bytes. Null when closed, when
    // the offset is at or beyond the size, or when the view cannot be made.
    void* getView(pf::DWORD offset, pf::DWORD length, pf::DWORD highOffset = 0);
    // Replaces the view by one of the whole file; null when closed.
    void* mapAll();
    // Unmaps the view and closes the mapping; true when a mapping was open.
    bool close();

    bool isOpen() const { return mapping_ != nullptr; }
    pf::DWORD getSize(pf::DWORD* sizeHigh = nullptr) const;
    pf::UINT64 getSize64() const { return size_; }
    pf::UINT64 getViewOffset() const { return viewOffset_; }
    std::size_t getViewLength() const { return viewLength_; }
    pf::DWORD getGranularity() const { return granularity_; }
    pf::DWORD getAccess() const { return access_; }

private:
    void unmapView();
    // Maps length bytes at the offset (a multiple of the granularity).
    void* mapView(pf::UINT64 offset, std::size_t length);

    pf::HANDLE mapping_ = nullptr;
    void* view_ = nullptr;
    pf::DWORD access_ = 0;
    pf::DWORD granularity_;
    int viewMultiple_ = 1;
    pf::UINT64 size_ = 0;
    pf::UINT64 viewOffset_ = 0;
    std::size_t viewLength_ = 0;
};
