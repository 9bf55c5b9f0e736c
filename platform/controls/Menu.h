// Menus: menus made item by item or loaded from a module's bundle
// (platform/system/Resources.h), edited by position or command, and shown as
// pop-up menus with TrackPopupMenu.
//
// A menu handle is an entry of the layer's handle table, so the handle of a
// destroyed menu is refused by every call. Menus may be made and edited on
// any thread. A pop-up menu is tracked modally on the calling thread: its
// loop takes the thread's keys and the pointer (the menu holds the capture)
// and leaves thread messages queued. Without a display nobody can choose
// from it: once idle it is dismissed, unless a dialog driver
// (platform/controls/Dialog.h; tests: platform/testing/DialogScript.h) acts on it.
#pragma once

#include "platform/controls/Dialog.h"
#include "platform/gdi/Gdi.h"
#include "platform/system/Module.h"
#include "platform/windows/Window.h"

namespace platform {

// Item flags of AppendMenuA, InsertMenuA, CheckMenuItem, EnableMenuItem,
// DeleteMenu and GetMenuState.
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_BITMAP = 0x0004;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_MENUBARBREAK = 0x0020;
constexpr UINT MF_MENUBREAK = 0x0040;
constexpr UINT MF_OWNERDRAW = 0x0100;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_DEFAULT = 0x1000;

// MENUITEMINFOA.
constexpr UINT MIIM_STATE = 0x0001;
constexpr UINT MIIM_ID = 0x0002;
constexpr UINT MIIM_SUBMENU = 0x0004;
constexpr UINT MIIM_CHECKMARKS = 0x0008;
constexpr UINT MIIM_TYPE = 0x0010;
constexpr UINT MIIM_DATA = 0x0020;
constexpr UINT MIIM_STRING = 0x0040;
constexpr UINT MIIM_BITMAP = 0x0080;
constexpr UINT MIIM_FTYPE = 0x0100;
constexpr UINT MFT_STRING = 0x0000;
constexpr UINT MFT_BITMAP = 0x0004;
constexpr UINT MFT_SEPARATOR = 0x0800;
constexpr UINT MFS_ENABLED = 0x0000;
constexpr UINT MFS_UNCHECKED = 0x0000;
constexpr UINT MFS_GRAYED = 0x0003;
constexpr UINT MFS_DISABLED = MFS_GRAYED;
constexpr UINT MFS_CHECKED = 0x0008;
constexpr UINT MFS_HILITE = 0x0080;
constexpr UINT MFS_DEFAULT = 0x1000;

struct MENUITEMINFOA {
    UINT cbSize;
    UINT fMask;
    UINT fType;
    UINT fState;
    UINT wID;
    HMENU hSubMenu;
    HBITMAP hbmpChecked;
    HBITMAP hbmpUnchecked;
    ULONG_PTR dwItemData;
    char* dwTypeData;  // the text (MIIM_STRING or MIIM_TYPE with MFT_STRING)
    UINT cch;          // its length; on reading, the buffer's size
    HBITMAP hbmpItem;
};

// TrackPopupMenu flags.
constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_VCENTERALIGN = 0x0010;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

// Messages of the menu loop to the owner window.
constexpr UINT WM_UNINITMENUPOPUP = 0x0125;
constexpr UINT WM_ENTERMENULOOP = 0x0211;
constexpr UINT WM_EXITMENULOOP = 0x0212;

HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and the pop-ups it holds.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);

// The menu template of that name from the module's bundle (null: the
// program's), texts in the active code page; null (last error
// ERROR_RESOURCE_NAME_NOT_FOUND) when there is none.
HMENU LoadMenuA(HMODULE module, const char* name);

// With MF_POPUP, idOrMenu is the pop-up's handle (the menu then owns it);
// with MF_SEPARATOR the text is not used.
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idOrMenu, const char* text);
BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idOrMenu, const char* text);
// Inserts before the item (a command, or a position with byPosition; past
// the end appends).
BOOL InsertMenuItemA(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOA* info);
// Reads the fields the mask asks for; a text is copied into dwTypeData
// (at most cch - 1 bytes and a terminator) and cch becomes its length.
BOOL GetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFOA* info);
BOOL SetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOA* info);
// DeleteMenu destroys a pop-up it takes out; RemoveMenu leaves it.
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);

int GetMenuItemCount(HMENU menu);  // -1 for a handle that is not a menu
UINT GetMenuItemID(HMENU menu, int position);  // 0xFFFFFFFF for a pop-up or no item
HMENU GetSubMenu(HMENU menu, int position);
// The previous state (MF_CHECKED / MF_GRAYED bits); 0xFFFFFFFF for no item.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags);
UINT GetMenuState(HMENU menu, UINT item, UINT flags);

// The window's system menu: Restore, Minimize, Maximize, a separator and
// Close, with the SC_ commands as their ids. The same menu every time for a
// window, made on the first call; the caller may change it. With revert the
// window's menu is dropped (the next call makes a fresh one) and the answer
// is null. Null for a handle that is not a window.
HMENU GetSystemMenu(HWND window, BOOL revert);

// Shows the pop-up menu at the screen point for the owner (a window of the
// calling thread) and runs its modal loop: arrows move, Right and Left open
// and close pop-ups, Return or a click chooses, a mnemonic chooses its item,
// Escape closes a level (the last one dismisses the menu), a click outside
// dismisses it. The owner gets WM_ENTERMENULOOP, WM_INITMENUPOPUP for each
// level opened and WM_EXITMENULOOP. With TPM_RETURNCMD the answer is the
// chosen command, 0 when dismissed; otherwise the command is posted to the
// owner as WM_COMMAND (not with TPM_NONOTIFY) and the answer is non-zero
// when the menu was shown. 0 for a handle that is not a menu, an owner that
// is not a window of the calling thread, or a thread that tracks a menu
// already.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);
// Dismisses the pop-up menu the calling thread is tracking.
BOOL EndMenu();

}  // namespace platform
