// setDialogItemText: the text of a dialog item. Decorated, the text may
// hold colour tags in 【】 brackets: a number (such as 【0xC00000】) colours
// what follows, 【-1】 goes back to the default colour; the item is then a
// rich-edit control and gets the text without its tags, in colours.
#pragma once

#include "platform/kernel/Types.h"

void setDialogItemText(pf::HWND dialog, int item, const char* text, bool decorate);
