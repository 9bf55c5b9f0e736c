// Pictures in a STATIC control: a control of style SS_BITMAP shows the
// bitmap given by STM_SETIMAGE at its top-left corner, over its face
// colour. The control does not own the bitmap: the caller keeps it alive
// while it is shown and deletes it once it is replaced (the previous one
// is returned) or the control is gone.
#pragma once

#include "platform/controls/ImageList.h"
#include "platform/kernel/Types.h"

namespace platform {

constexpr DWORD SS_BITMAP = 0x000E;

// wParam: the image type (only IMAGE_BITMAP is kept; any other answers 0
// and changes nothing); lParam: the HBITMAP, null to show none. Returns
// the previous bitmap.
constexpr UINT STM_SETIMAGE = 0x0172;
// wParam: the image type; returns the bitmap shown (null for another type).
constexpr UINT STM_GETIMAGE = 0x0173;

}  // namespace platform
