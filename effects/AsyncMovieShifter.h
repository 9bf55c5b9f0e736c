// AsyncMovieShifter: ties a movie slot to a script register and a time
// offset. While the register selects the shifted version, the clips queued
// for that movie are moved by the offset, so that a second version stored
// that far on in the same file plays. The scheduler keeps one for each of
// its eight movie slots and remembers in it the last clip queued with the
// shifter flag, so that a change of version can queue it again.
#pragma once

#include <cstdint>

#include "animation/UxRenderControlParam.h"
#include "foundation/FCString.h"

class AsyncMovieShifter {
public:
    // Empty (index -1), no register, offset 0, the clip reset.
    AsyncMovieShifter();

    bool isValid() const { return m_index >= 0; }
    std::int64_t getOffset() const { return m_offset; }
    // Index -1, the name emptied, offset 0; the switch flag and the clip stay.
    void clear();
    // With n above 0 the clip's times move on by the offset.
    void shift(int n);
    // Bits 0x1 and 0x2 of flags: the clip takes them as its flags 0x1 and
    // 0x2 and switches by them; with neither it switches at once.
    void setSwitch(int flags);

    int m_index = -1;
    FCString m_register{FCStringRep::kDefaultBlockSize};
    std::int64_t m_offset = 0;
    bool m_immediate = false;
    UxRenderControlParam m_param;
};
