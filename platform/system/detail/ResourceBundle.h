// Inside the layer: reading resource bundles into the resource tables of
// platform/system/Resources.h, and the style names that bundles may write.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/system/Module.h"
#include "platform/kernel/Types.h"

namespace platform::detail {

// The code page that a module's bundle declared.
void setModuleCodePage(HMODULE module, UINT codePage);

// A style written in a bundle: names (WS_CHILD, BS_DEFPUSHBUTTON ...) and
// numbers (decimal or 0x hexadecimal) joined by "|"; "NOT name" takes bits
// away. Nothing for an unknown name or a number that does not fit 32 bits.
std::optional<DWORD> parseStyle(std::string_view text, DWORD start = 0);

// After a module was loaded from `moduleHostPath`: reads the bundle beside
// it with the same stem and ".json", when there is one.
void loadBundleBeside(HMODULE module, const std::string& moduleHostPath);

}  // namespace platform::detail
