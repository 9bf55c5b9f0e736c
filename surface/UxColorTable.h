// UxColorTable: a counted table of colour entries (blue, green, red,
// reserved) that either owns its entries or refers to someone else's. The
// GYU header carries one; the PNG reader and the CG containers use it too.
#pragma once

#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/kernel/Types.h"

class FCFile;

class UxColorTable {
public:
    // Bits of the owned flag word.
    static constexpr pf::DWORD kOwned = 0x1;
    // Modes of create.
    static constexpr int kCreateGreyRamp = 0x1;
    static constexpr int kCreateZero = 0x2;

    // Empty.
    UxColorTable();
    // clear.
    ~UxColorTable();

    UxColorTable(const UxColorTable&) = delete;
    UxColorTable& operator=(const UxColorTable&) = delete;

    // Frees owned entries; the table becomes empty and not owned.
    void clear();
    // clear, then with n > 0 owns n new entries, zeroed. False (the table
    // empty) when they cannot be allocated.
    bool allocate(int n);
    // clear, then refers to the caller's n entries without owning them.
    void attach(int n, pf::RGBQUAD* entries);
    // clear, then owns a copy of the caller's n entries.
    bool setCopy(int n, const pf::RGBQUAD* entries);
    // clear and allocate n entries: with kCreateGreyRamp a grey ramp (one
    // entry: white; n entries: entry i has blue = green = red =
    // 255 × i / (n − 1)); else all 0. A failed allocation leaves the table
    // empty.
    bool create(int n, int mode);

    // Copies min(count, entry count) entries to the destination, count 0
    // meaning all; returns the number copied (0 for an empty table).
    int copyTo(pf::RGBQUAD* destination, int count) const;
    // Copies min of both counts of the other's entries into this table's
    // existing entries.
    void copyFrom(const UxColorTable& other);
    // Fill up to min(n, entry count) entries from 3-byte colours in blue,
    // green, red (setFromBgr) or red, green, blue (setFromRgb) order; the
    // reserved byte becomes 0.
    void setFromBgr(int n, const pf::BYTE* triples);
    void setFromRgb(int n, const pf::BYTE* triples);
    // 256 entries: entry i is (i, i, i, 0); any other count: fillGradient
    // from black towards white.
    void makeGreyscale();
    // Entry i of n = from + i × (to − from) / n for blue, green and red
    // (integer division, so the last entry stops short of to); reserved 0.
    static void fillGradient(pf::RGBQUAD* entries, int n, pf::RGBQUAD from, pf::RGBQUAD to);

    // The 32-bit count, then every entry as 4 bytes.
    void write(FCFile& file) const;
    // The same bytes appended to a buffer.
    void appendTo(std::vector<pf::BYTE>& out) const;
    // clear, read the count and, when it is at least 1, that many entries.
    // A count that runs past the end of the file, or a short read, leaves
    // the table empty and the file after what was read; false then.
    bool read(FCFile& file);

    int getCount() const { return count_; }
    pf::RGBQUAD* getEntries() const { return entries_; }
    bool isOwned() const { return (owned_ & kOwned) != 0; }

private:
    int count_ = 0;
    pf::RGBQUAD* entries_ = nullptr;
    pf::DWORD owned_ = 0;
};
