// Translucency levels: 0 (invisible) to 16 (opaque) in sixteenths, and the
// opacity 0..255 that each level stands for. Every surface routine that
// turns a level into an opacity reads this one table.
#pragma once

#include <algorithm>
#include <array>

namespace surface {

inline constexpr int kOpaqueLevel = 16;

// 0, 16, 32, ..., 240, 255: sixteen steps of 16 and full opacity at the top.
inline constexpr std::array<int, kOpaqueLevel + 1> kLevelOpacity{0,   16,  32,  48,  64,  80,
                                                                 96,  112, 128, 144, 160, 176,
                                                                 192, 208, 224, 240, 255};

// A caller's level brought into 0..16.
constexpr int clampLevel(int level) { return std::clamp(level, 0, kOpaqueLevel); }

// The opacity of a level, the level clamped first.
constexpr int levelOpacity(int level) { return kLevelOpacity[clampLevel(level)]; }

}  // namespace surface
