// Inside the layer: what a drop-down combo box and the list it opens say
// to each other.
#pragma once

#include "platform/kernel/Types.h"

namespace platform::detail {

// The class of the list a combo box opens (a list box working for it).
inline constexpr const char* kComboListClass = "ComboLBox";

// Combo box to list: take these entries (lParam: const ItemList*) with
// this one chosen (wParam).
constexpr UINT kComboListFill = 0x0400 + 0x0B00;
// Combo box to list: move the choice by wParam entries (signed); answers
// the entry chosen now.
constexpr UINT kComboListMove = kComboListFill + 1;
// List to combo box: the user chose (wParam 1, lParam the entry) or
// closed the list (wParam 0).
constexpr UINT kComboListDone = kComboListFill + 2;

}  // namespace platform::detail
