// Files dropped on a window: a window that accepts them gets WM_DROPFILES
// with a drop handle, reads the names and the point from it and finishes it.
// Drops come from the desktop through the platform thread, or from tests
// through the input router (routeDrop).
#pragma once

#include "platform/kernel/Geometry.h"
#include "platform/windows/Window.h"

namespace platform {

struct DropObject;
using HDROP = DropObject*;

// Turns the window's accepting of dropped files on or off (WS_EX_ACCEPTFILES).
void DragAcceptFiles(HWND window, BOOL accept);

// With index 0xFFFFFFFF, the number of files. Otherwise the length of that
// file's name (Windows path, active code page, without the terminator) when
// the buffer is null; else it copies at most size - 1 bytes and a
// terminator and returns the bytes copied. 0 for an unknown handle or index.
UINT DragQueryFileA(HDROP drop, UINT index, char* buffer, UINT size);

// The drop point in the client coordinates of the window that got the drop;
// TRUE when it lies in its client area.
BOOL DragQueryPoint(HDROP drop, POINT* point);

// Ends the handle; later calls with it do nothing.
void DragFinish(HDROP drop);

}  // namespace platform
