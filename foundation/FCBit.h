// FCBit: a compact array of bits (read flags, seen flags, option sets).
//
// Bit i lives in byte i / 8 under the mask 0x80 >> (i % 8), so bit 0 is the
// most significant bit of byte 0. The byte array is always a whole number of
// 32-bit words: a count that is a multiple of 32 takes count / 8 bytes, any
// other count (count / 8 + 1) rounded up to a multiple of 4, so that such a
// count always has at least one spare byte. The count is at least 1.
//
// Stream form: the bit count (32-bit little-endian), then the bytes of the
// array. Text form: the count in decimal, then a comma and the decimal value
// of each byte ("16,128,0,0,0" is 16 bits with only bit 0 set).
#pragma once

#include <memory>

#include "platform/kernel/Types.h"

class FCFile;
class FCString;

class FCBit {
public:
    // One bit.
    FCBit();
    explicit FCBit(pf::DWORD count);
    FCBit(const FCBit& other);
    FCBit& operator=(const FCBit& other);
    virtual ~FCBit();

    // The bytes that a count takes by the rule above.
    static pf::DWORD lengthFor(pf::DWORD count);

    // Replaces the array by count cleared bits (0 becomes 1). Out of memory:
    // NotEnoughMemoryException "FCBit", the array unchanged.
    void create(pf::DWORD count);
    bool isCreated() const { return data_ != nullptr; }

    pf::DWORD getCount() const { return count_; }
    pf::DWORD getLength() const { return length_; }
    const pf::BYTE* getData() const { return data_.get(); }

    // Access with an index test: an index at or beyond the count throws
    // OutOfBoundException "FCBit". get returns 0 or 1.
    void set(pf::DWORD index);
    void reset(pf::DWORD index);
    void toggle(pf::DWORD index);
    int get(pf::DWORD index) const;
    // The same without the test, for callers that have tested the index;
    // indices up to the last spare bit of the array reach the spare bits.
    void setFast(pf::DWORD index) { data_[index >> 3] |= maskOf(index); }
    void resetFast(pf::DWORD index) { data_[index >> 3] &= static_cast<pf::BYTE>(~maskOf(index)); }
    void toggleFast(pf::DWORD index) { data_[index >> 3] ^= maskOf(index); }
    int test(pf::DWORD index) const { return (data_[index >> 3] & maskOf(index)) ? 1 : 0; }

    // Every byte to 0x00 or 0xFF, spare bits included.
    void clearAll();
    void setAll();

    // The first bit at or after from that is 1 (respectively 0); -1 when
    // there is none below the count. Spare bits never count.
    pf::LONG findNextSet(pf::DWORD from) const;
    pf::LONG findNextClear(pf::DWORD from) const;

    // The stream form at the file's position; nothing when the file is not
    // open. A stored count whose bytes run past the end of the file leaves
    // the array and the file's position unchanged.
    void write(FCFile& file) const;
    void read(FCFile& file);

    // Appends the text form.
    void toString(FCString& out) const;
    // Reads the text form from the text's start: a count of 0 or less leaves
    // the array unchanged; otherwise the array is re-created with that count
    // and the following numbers fill its bytes in order until the text or
    // the array ends (missing bytes stay 0).
    void fromString(const FCString& in);

private:
    static pf::BYTE maskOf(pf::DWORD index) { return static_cast<pf::BYTE>(0x80u >> (index & 7)); }
    void checkIndex(pf::DWORD index) const;
    void swap(FCBit& other);
    // The first bit at or after from whose value differs from the bytes
    // that are skipped whole (0x00 when looking for 1, 0xFF for 0).
    pf::LONG findNext(pf::DWORD from, pf::BYTE skipped) const;

    std::unique_ptr<pf::BYTE[]> data_;
    pf::DWORD count_ = 0;
    pf::DWORD length_ = 0;
};
