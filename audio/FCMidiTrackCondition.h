// FCMidiTrackCondition: where a track of a Standard MIDI File stands: the
// song tick of the last event played, whether the track has ended, the
// next delta time, the running status and where the event being looked at
// began. A track keeps a live one and one saved at the loop point.
#pragma once

#include <cstdint>
#include <limits>

#include "platform/kernel/Types.h"

class FCMidiTrackCondition {
public:
    FCMidiTrackCondition() = default;
    FCMidiTrackCondition(const FCMidiTrackCondition&) = default;
    FCMidiTrackCondition& operator=(const FCMidiTrackCondition&) = default;
    virtual ~FCMidiTrackCondition() = default;

    pf::LONG ticks = 0;
    // 1 until the cursor is attached, then 0; 1 again after the end of track.
    pf::LONG ended = 1;
    const pf::BYTE* cursor = nullptr;
    pf::BYTE runningStatus = 0;
    const pf::BYTE* eventStart = nullptr;
    // The song tick at which the event at the cursor falls due; the lowest
    // value while that event has not been read.
    std::int64_t dueTick = std::numeric_limits<std::int64_t>::min();
};
