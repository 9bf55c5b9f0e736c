// FCWaveChannelEffect: the effects a caller may ask for when it opens a
// sound on a channel: an echo and a low-pass filter.
#pragma once

struct FCWaveChannelEffect {
    static constexpr int kEcho = 0x01;
    static constexpr int kFilter1 = 0x10;
    static constexpr int kFilter2 = 0x20;

    int flags = 0;
    int echoDelay = 0;  // in frames
    int echoLevel = 0;  // 256 = unity
    int echoRepeats = 0;
    int filterValue1 = 0;
    int filterValue2 = 0;
};
