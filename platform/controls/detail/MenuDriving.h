// Inside the layer: what drivers (the test script, the display thread) use
// to act on dialogs and pop-up menus.
#pragma once

#include <functional>
#include <memory>

#include "platform/controls/Dialog.h"

namespace platform::detail {

// The installed dialog driver, null when none.
std::shared_ptr<const std::function<bool(const ShownDialog&)>> dialogDriver();

// Posted to a pop-up menu's window: choose the command in wParam, as the
// user would through the menu's levels (nothing happens when no enabled
// item offers it).
constexpr UINT kMenuChooseCommand = 0x0400 + 0x0B10;

}  // namespace platform::detail
