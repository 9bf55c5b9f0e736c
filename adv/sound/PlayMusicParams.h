// PlayMusicParams: what UxAdvSystem::playMusic is asked to play.
#pragma once

#include <cstdint>

struct PlayMusicParams {
    // Flags: loop; attach the main viewport as the end notify; decode the
    // whole piece at open; play even when the piece already plays.
    static constexpr std::uint32_t kLoop = 0x1;
    static constexpr std::uint32_t kNotify = 0x2;
    static constexpr std::uint32_t kDecodeAll = 0x8;
    static constexpr std::uint32_t kForce = 0x10;
    static constexpr int kDefaultBufferLength = 20;

    std::int32_t id = -1;
    // Fade-in of the new piece and fade-out of the old one, ms.
    std::int32_t fade = 0;
    std::int32_t left = 256;
    std::int32_t right = 256;
    // Decoded bytes skipped before playing; 16 or less: none.
    std::int32_t startOffset = 0;
    std::int32_t position1 = 0;
    std::int32_t position2 = 0;
    // Tenths of a second decoded ahead.
    std::int32_t bufferLength = kDefaultBufferLength;
    std::uint32_t flags = 0;
};
