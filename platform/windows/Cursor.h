// Cursors: the system's own (by IDC_ number), those read from cursor files
// (static .cur and .ico, animated .ani) and cursor resources of a module.
// One cursor is set for the process; the platform thread shows it on the
// real windows and runs the steps of an animated one. Without the platform
// thread the choice is only recorded.
#pragma once

#include <cstdint>

#include "platform/system/Module.h"
#include "platform/system/Resources.h"
#include "platform/windows/Window.h"

namespace platform {

// System cursor numbers, passed as names (MAKEINTRESOURCE form).
inline const char* const IDC_ARROW = reinterpret_cast<const char*>(std::uintptr_t{32512});
inline const char* const IDC_IBEAM = reinterpret_cast<const char*>(std::uintptr_t{32513});
inline const char* const IDC_WAIT = reinterpret_cast<const char*>(std::uintptr_t{32514});
inline const char* const IDC_CROSS = reinterpret_cast<const char*>(std::uintptr_t{32515});
inline const char* const IDC_UPARROW = reinterpret_cast<const char*>(std::uintptr_t{32516});
inline const char* const IDC_SIZE = reinterpret_cast<const char*>(std::uintptr_t{32640});
inline const char* const IDC_ICON = reinterpret_cast<const char*>(std::uintptr_t{32641});
inline const char* const IDC_SIZENWSE = reinterpret_cast<const char*>(std::uintptr_t{32642});
inline const char* const IDC_SIZENESW = reinterpret_cast<const char*>(std::uintptr_t{32643});
inline const char* const IDC_SIZEWE = reinterpret_cast<const char*>(std::uintptr_t{32644});
inline const char* const IDC_SIZENS = reinterpret_cast<const char*>(std::uintptr_t{32645});
inline const char* const IDC_SIZEALL = reinterpret_cast<const char*>(std::uintptr_t{32646});
inline const char* const IDC_NO = reinterpret_cast<const char*>(std::uintptr_t{32648});
inline const char* const IDC_HAND = reinterpret_cast<const char*>(std::uintptr_t{32649});
inline const char* const IDC_APPSTARTING = reinterpret_cast<const char*>(std::uintptr_t{32650});
inline const char* const IDC_HELP = reinterpret_cast<const char*>(std::uintptr_t{32651});

// Cursor resources are whole cursor files kept under RT_CURSOR; icon
// resources whole icon files under RT_GROUP_ICON.
inline constexpr const char* RT_CURSOR = "#1";
inline constexpr const char* RT_GROUP_ICON = "#14";

// Icons are read as cursors are (HICON and HCURSOR are one type): a
// window shows its icon (WM_SETICON, else its class's hIcon) on its real
// window. The system's own icons have no picture here.
inline const char* const IDI_APPLICATION = reinterpret_cast<const char*>(std::uintptr_t{32512});
inline const char* const IDI_HAND = reinterpret_cast<const char*>(std::uintptr_t{32513});
inline const char* const IDI_QUESTION = reinterpret_cast<const char*>(std::uintptr_t{32514});
inline const char* const IDI_EXCLAMATION = reinterpret_cast<const char*>(std::uintptr_t{32515});
inline const char* const IDI_ASTERISK = reinterpret_cast<const char*>(std::uintptr_t{32516});

// With a null module, a system cursor by number (the same handle every
// time, never destroyed). With a module, its cursor resource of that number.
// Null (last error ERROR_RESOURCE_NAME_NOT_FOUND) when there is none; names
// that are texts name no cursor here.
HCURSOR LoadCursorA(HMODULE module, const char* name);

// Reads a cursor file: .cur or .ico (the entry nearest 32 x 32 pixels;
// an icon's hot spot is its centre) or an animated .ani. Null when the file
// cannot be read (ERROR_FILE_NOT_FOUND ...) or is not a cursor the reader
// takes, or when any count, size or offset in it does not fit the file
// (ERROR_FILE_INVALID).
HCURSOR LoadCursorFromFileA(const char* path);

// Makes the cursor the one shown (null: none) and returns the previous one.
// A handle that is not a live cursor changes nothing and gives null.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();

// Adds 1 (show) or takes 1 from the display count and returns the new
// count; the cursor is shown while the count is 0 or more.
int ShowCursor(BOOL show);

// With a null module, a system icon by number (shared, no picture); with a
// module, its icon resource of that number (shared). Null as LoadCursorA.
HICON LoadIconA(HMODULE module, const char* name);
// As DestroyCursor.
BOOL DestroyIcon(HICON icon);

// Ends a cursor read from a file; a system cursor or a resource cursor is
// shared and stays (FALSE). A cursor still set stays shown until another is set.
BOOL DestroyCursor(HCURSOR cursor);

}  // namespace platform
