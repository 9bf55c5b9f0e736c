// The IMA ADPCM step and index tables and one decoding step, shared by the
// WAVE ADPCM decoder and the block stream's ADPCM payloads.
#pragma once

#include <algorithm>
#include <cstdint>

namespace ImaAdpcm {

inline constexpr std::int16_t kSteps[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

inline constexpr int kIndexSteps[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

// The predictor and step index of one channel.
struct State {
    int predictor = 0;
    int index = 0;
};

// Applies one 4-bit code; the new sample.
inline std::int16_t step(State& state, unsigned code) {
    const int stepSize = kSteps[std::clamp(state.index, 0, 88)];
    state.index = std::clamp(state.index + kIndexSteps[code & 15], 0, 88);
    int difference = stepSize >> 3;
    if (code & 4) difference += stepSize;
    if (code & 2) difference += stepSize >> 1;
    if (code & 1) difference += stepSize >> 2;
    state.predictor = std::clamp((code & 8) ? state.predictor - difference : state.predictor + difference, -32768, 32767);
    return static_cast<std::int16_t>(state.predictor);
}

}  // namespace ImaAdpcm
