// Inside the layer: the sizes of window frames, as GetSystemMetrics reports
// them (those of a common desktop theme at 96 dots per inch).
#pragma once

#include "platform/kernel/Types.h"

namespace platform::detail {

constexpr LONG kBorder = 1;
constexpr LONG kFixedFrame = 3;
constexpr LONG kSizeFrame = 4;
constexpr LONG kCaptionHeight = 23;
constexpr LONG kDefaultWidth = 640;
constexpr LONG kDefaultHeight = 480;
constexpr LONG kDragDistance = 4;
constexpr LONG kDoubleClickSize = 4;

}  // namespace platform::detail
