// CMD_DATA: one command record of a loaded KBQ scenario. In the file a
// record is its code word, then its ints (32-bit little-endian), then its
// zero-terminated strings in the game's code page; in memory it has fixed
// slots for them and the position at which the executor last ran it.
#pragma once

#include <cstdint>

#include "foundation/FCString.h"

class UxMemoryReader;

struct CMD_DATA {
    static constexpr int kIntSlots = 21;
    static constexpr int kStringSlots = 10;
    // The fields of the code word.
    static constexpr std::uint32_t kIdMask = 0xFFFF;
    static constexpr int kIntCountShift = 16;
    static constexpr std::uint32_t kIntCountMask = 0xFF;
    static constexpr int kStringCountShift = 24;
    static constexpr std::uint32_t kStringCountMask = 0xF;
    static constexpr int kVariantShift = 28;
    // The block size of the strings read: a loaded scenario holds ten slots
    // a record, mostly empty or short. Empty slots share one empty text.
    static constexpr int kStringBlock = 16;
    static const FCString& emptyText();

    // The code word of a command: its id, counts and layout variant.
    static std::uint32_t makeCode(int id, int ints, int strings, int variant);

    // The record's position in the loaded scenario; -1 in a fresh record.
    int index = -1;
    std::uint32_t code = 0;
    std::int32_t ints[kIntSlots] = {};
    FCString strings[kStringSlots] = {emptyText(), emptyText(), emptyText(), emptyText(), emptyText(),
                                      emptyText(), emptyText(), emptyText(), emptyText(), emptyText()};
    // The index, written by the executor each time it runs the record.
    int position = 0;

    int commandId() const { return static_cast<int>(code & kIdMask); }
    int intCount() const { return static_cast<int>((code >> kIntCountShift) & kIntCountMask); }
    int stringCount() const { return static_cast<int>((code >> kStringCountShift) & kStringCountMask); }
    int variant() const { return static_cast<int>(code >> kVariantShift); }

    // Index -1, code 0, position 0, every int 0 and every string empty; the
    // second form then sets the index.
    void clear();
    void clear(int newIndex);
    // Clears, sets the index and the code word, then reads the ints and the
    // strings the code word counts from the cursor. Ints and strings beyond
    // the slots are stepped over. False, with the cursor where it stopped,
    // when an int or a string (its terminator) lies past the end of the
    // data.
    bool read(int newIndex, std::uint32_t newCode, UxMemoryReader& cursor);
};
