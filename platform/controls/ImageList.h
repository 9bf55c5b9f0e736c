// Image lists: rows of equally sized pictures with an optional mask, drawn
// into device contexts by list views, tree views and headers.
#pragma once

#include "platform/gdi/Gdi.h"
#include "platform/system/Module.h"
#include "platform/windows/Window.h"

namespace platform {

struct ImageListObject;
using HIMAGELIST = ImageListObject*;

// ImageList_Create flags.
constexpr UINT ILC_MASK = 0x0001;
constexpr UINT ILC_COLOR = 0x0000;
constexpr UINT ILC_COLOR4 = 0x0004;
constexpr UINT ILC_COLOR8 = 0x0008;
constexpr UINT ILC_COLOR24 = 0x0018;
constexpr UINT ILC_COLOR32 = 0x0020;

// ImageList_Draw styles.
constexpr UINT ILD_NORMAL = 0x0000;
constexpr UINT ILD_TRANSPARENT = 0x0001;
constexpr UINT ILD_MASK = 0x0010;

constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT LR_DEFAULTCOLOR = 0x0000;
constexpr COLORREF CLR_NONE = 0xFFFFFFFF;
constexpr COLORREF CLR_DEFAULT = 0xFF000000;

// Null for a size below 1.
HIMAGELIST ImageList_Create(int width, int height, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST list);
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_GetIconSize(HIMAGELIST list, int* width, int* height);
// Appends the images a bitmap holds side by side (its width / the image
// width of them); the mask bitmap's black pixels are shown, the others
// left out. Returns the index of the first, -1 on failure.
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
// The same, pixels of the mask colour left out.
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask);
// Icons are not kept by this layer: -1.
int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon);
BOOL ImageList_Remove(HIMAGELIST list, int index);  // -1: all
// Draws an image at (x, y); its masked pixels leave the target as it was.
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);
// The bitmap resource of that name from the module's bundle, cut into
// images `width` pixels wide; the mask colour (CLR_NONE: none) leaves
// pixels out. Only IMAGE_BITMAP.
HIMAGELIST ImageList_LoadImageA(HMODULE module, const char* name, int width, int grow, COLORREF mask, UINT type,
                                UINT flags);

// Dragging an image follows the pointer on a display; here it is only
// recorded.
BOOL ImageList_BeginDrag(HIMAGELIST list, int index, int hotX, int hotY);
BOOL ImageList_SetDragCursorImage(HIMAGELIST list, int index, int hotX, int hotY);
void ImageList_EndDrag();

}  // namespace platform
