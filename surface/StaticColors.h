// The twenty static colours of the system palette, with their palette
// indices: what the 8-bit surfaces and the software palettes put in place
// when asked for the standard colours.
#pragma once

#include <array>

#include "platform/kernel/Types.h"

namespace surface {

struct StaticColor {
    int index;
    pf::BYTE red, green, blue;
};

inline constexpr std::array<StaticColor, 20> kStaticColors{{
    {0, 0, 0, 0},         {1, 128, 0, 0},       {2, 0, 128, 0},       {3, 128, 128, 0},
    {4, 0, 0, 128},       {5, 128, 0, 128},     {6, 0, 128, 128},     {7, 192, 192, 192},
    {8, 192, 220, 192},   {9, 166, 202, 240},   {246, 255, 251, 240}, {247, 160, 160, 164},
    {248, 128, 128, 128}, {249, 255, 0, 0},     {250, 0, 255, 0},     {251, 255, 255, 0},
    {252, 0, 0, 255},     {253, 255, 0, 255},   {254, 0, 255, 255},   {255, 255, 255, 255},
}};

}  // namespace surface
