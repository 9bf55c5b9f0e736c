// Menus and their items.
#include "platform/controls/Menu.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/kernel/LastError.h"
#include "platform/windows/WindowMessages.h"
#include "platform/system/Resources.h"
#include "platform/kernel/internal/HandleTable.h"
#include "platform/controls/detail/MenuData.h"

namespace platform {
namespace {

using detail::MenuItem;

// Keeps menus as lists of items behind entries of the shared handle table, and builds, edits and
// queries them by handle. The calls on menus take the lock from menuMutex, turn the handle into
// its object with findMenu, and leave the work to helpers that expect the lock to be held. Pop-ups
// are menus of their own, reached through the handle in an item, so searching and destroying
// recurse. System menus sit in a second list with its own mutex, and are made and destroyed
// through the public calls while that mutex is free.
struct MenuObject {
    std::vector<MenuItem> items;
};

// The mutex is allocated once and not deleted, so it stays usable while other statics are
// destroyed at exit. It is not recursive: code that holds it must use findMenu and newMenu,
// because IsMenu or CreateMenu would lock it again.
std::mutex& menuMutex() {
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}

// Lock held. Null for anything that is not a live menu.
MenuObject* findMenu(HMENU menu) {
    // The cast relies on newMenu, which registers a MenuObject pointer under HandleKind::Menu.
    return static_cast<MenuObject*>(
        detail::findHandle(detail::valueOf(menu), detail::HandleKind::Menu));
}

// Lock held. The table entry owns the object from here until destroyLocked removes it; when no
// handle can be had, the object is freed at once and the caller gets null.
HMENU newMenu() {
    auto* object = new MenuObject;
    HMENU handle = detail::handleOf<HMENU>(detail::addHandle(detail::HandleKind::Menu, object));
    if (handle == nullptr) {
        delete object;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    }
    return handle;
}

// Lock held: ends the menu and the pop-ups inside it.
void destroyLocked(HMENU menu) {
    // The handle goes before the items are walked. If a pop-up leads back to this menu, the second
    // visit finds no handle and returns, so the recursion ends and nothing is deleted twice.
    auto* object = static_cast<MenuObject*>(detail::removeHandle(detail::valueOf(menu), detail::HandleKind::Menu));
    if (object == nullptr) return;
    for (const MenuItem& item : object->items) {
        if (item.submenu != nullptr) destroyLocked(item.submenu);
    }
    delete object;
}

// Where an item was found: the menu that directly holds it, which may be a pop-up below the one
// searched. A null menu means no match. The index holds only while the lock is kept and the items
// are unchanged.
struct Found {
    MenuObject* menu = nullptr;
    std::size_t index = 0;
};

// Lock held: an item by position, or by command anywhere in the menu and
// its pop-ups.
Found findItem(HMENU menu, UINT item, bool byPosition, int depth = 0) {
    MenuObject* object = findMenu(menu);
    // The depth limit ends the search even if menus were nested in a circle.
    if (object == nullptr || depth > 32) return {};
    if (byPosition) return item < object->items.size() ? Found{object, item} : Found{};
    // The menu's own items are tried before any pop-up. With a pop-up at position 0 that holds
    // command 5 and an own item 5 at position 1, the answer is position 1 of this menu.
    for (std::size_t i = 0; i < object->items.size(); ++i) {
        const MenuItem& entry = object->items[i];
        // Pop-ups and separators have no command to match, so a search for command 0 does not stop
        // at a separator.
        if (entry.submenu == nullptr && entry.id == item && !entry.separator()) return {object, i};
    }
    for (const MenuItem& entry : object->items) {
        if (entry.submenu == nullptr) continue;
        if (Found inside = findItem(entry.submenu, item, false, depth + 1); inside.menu != nullptr) return inside;
    }
    return {};
}

// Splits one flag word into the item's type and state. MF_POPUP and MF_BYPOSITION are not stored:
// the first decides how idOrMenu is read and is derived again by stateFlags, the second concerns
// only the call.
MenuItem itemFromFlags(UINT flags, UINT_PTR idOrMenu, const char* text) {
    MenuItem item;
    item.type = flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW | MF_MENUBREAK | MF_MENUBARBREAK);
    item.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_DEFAULT);
    if ((flags & MF_POPUP) != 0) item.submenu = reinterpret_cast<HMENU>(idOrMenu);
    else item.id = static_cast<UINT>(idOrMenu);
    // With MF_BITMAP the text argument carries a bitmap handle, so it must not be read as a
    // string.
    if ((flags & MF_BITMAP) != 0) item.bitmap = reinterpret_cast<HBITMAP>(const_cast<char*>(text));
    else if ((flags & MF_SEPARATOR) == 0 && text != nullptr) item.text = text;
    return item;
}

// Lock held: a new item goes in before the given one; past the end (or an
// unknown command) appends, as Windows does for -1.
BOOL insertLocked(HMENU menu, UINT before, bool byPosition, MenuItem item) {
    MenuObject* object = findMenu(menu);
    if (object == nullptr) return failWith(ERROR_INVALID_MENU_HANDLE, 0);
    // A pop-up must be a live menu other than the one it goes into. On failure nothing has been
    // stored, and the pop-up still belongs to the caller.
    if (item.submenu != nullptr && (findMenu(item.submenu) == nullptr || item.submenu == menu)) return failWith(ERROR_INVALID_MENU_HANDLE, 0);
    if (!byPosition) {
        const Found found = findItem(menu, before, false);
        if (found.menu != nullptr) {
            // The item goes into the menu that holds the command found, which can be a pop-up;
            // only an unknown command appends to the menu that was named.
            found.menu->items.insert(found.menu->items.begin() + static_cast<std::ptrdiff_t>(found.index),
                                     std::move(item));
            return 1;
        }
        object->items.push_back(std::move(item));
        return 1;
    }
    // Clamping makes any position past the end an append: 0xFFFFFFFF in a menu of 3 items gives 3.
    const std::size_t at = std::min<std::size_t>(before, object->items.size());
    object->items.insert(object->items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
    return 1;
}

// Lock held: fills an item from the fields the mask names.
void applyInfo(MenuItem& item, const MENUITEMINFOA& info) {
    // MIIM_TYPE sets type and content together, so fType decides whether dwTypeData is a text or a
    // bitmap handle. Fields the mask leaves out keep their values, which lets SetMenuItemInfoA
    // change one thing at a time.
    if ((info.fMask & MIIM_TYPE) != 0) {
        item.type = info.fType;
        if ((info.fType & (MFT_SEPARATOR | MFT_BITMAP)) == 0) item.text = info.dwTypeData != nullptr ? info.dwTypeData : "";
        if ((info.fType & MFT_BITMAP) != 0) item.bitmap = reinterpret_cast<HBITMAP>(info.dwTypeData);
    }
    if ((info.fMask & MIIM_FTYPE) != 0) item.type = info.fType;
    if ((info.fMask & MIIM_STRING) != 0) item.text = info.dwTypeData != nullptr ? info.dwTypeData : "";
    // The state is replaced, not merged: an fState of 0 enables and unchecks the item. MFS_GRAYED
    // is 0x0003, so it covers both MF_GRAYED and MF_DISABLED.
    if ((info.fMask & MIIM_STATE) != 0) item.state = info.fState & (MFS_GRAYED | MFS_CHECKED | MFS_DEFAULT);
    if ((info.fMask & MIIM_ID) != 0) item.id = info.wID;
    if ((info.fMask & MIIM_SUBMENU) != 0) item.submenu = info.hSubMenu;
    if ((info.fMask & MIIM_DATA) != 0) item.data = info.dwItemData;
    if ((info.fMask & MIIM_BITMAP) != 0) item.bitmap = info.hbmpItem;
}

// Lock held: the items of a template become items of a menu.
void fillFromTemplate(HMENU menu, const std::vector<MenuItemTemplate>& items) {
    MenuObject* object = findMenu(menu);
    for (const MenuItemTemplate& entry : items) {
        MenuItem item;
        item.id = entry.id;
        item.text = entry.text;
        item.type = entry.flags & (MF_SEPARATOR | MF_MENUBREAK | MF_MENUBARBREAK);
        item.state = entry.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_DEFAULT);
        if ((entry.flags & MF_POPUP) != 0) {
            // newMenu is called directly because the lock is already held. If it fails, the entry
            // is still added, as an item without a pop-up.
            item.submenu = newMenu();
            if (item.submenu != nullptr) fillFromTemplate(item.submenu, entry.items);
        }
        object = findMenu(menu);
        if (object != nullptr) object->items.push_back(std::move(item));
    }
}

// The common part of DeleteMenu and RemoveMenu, which differ only in whether a pop-up taken out is
// destroyed or lives on under its own handle.
BOOL removeItem(HMENU menu, UINT position, UINT flags, bool destroySubmenu) {
    std::lock_guard<std::mutex> guard(menuMutex());
    const Found found = findItem(menu, position, (flags & MF_BYPOSITION) != 0);
    if (found.menu == nullptr) {
        // The second lookup tells a dead menu handle from a live menu without such an item.
        SetLastError(findMenu(menu) == nullptr ? ERROR_INVALID_MENU_HANDLE : ERROR_MENU_ITEM_NOT_FOUND);
        return 0;
    }
    // The handle is copied first, since erasing the item ends the reference to it.
    const HMENU submenu = found.menu->items[found.index].submenu;
    found.menu->items.erase(found.menu->items.begin() + static_cast<std::ptrdiff_t>(found.index));
    if (destroySubmenu && submenu != nullptr) destroyLocked(submenu);
    return 1;
}

// Joins state and type in one word in the MF_ layout: a grayed, checked pop-up gives 0x0001 |
// 0x0008 | 0x0010 = 0x0019.
UINT stateFlags(const MenuItem& item) {
    UINT flags = item.state | item.type;
    if (item.submenu != nullptr) flags |= MF_POPUP;
    return flags;
}

}  // namespace

namespace detail {

// Hands out a snapshot, so a caller can lay out, paint or wait without the lock. When the handle
// is not a menu, the caller's vector is left as it was.
bool copyMenuItems(HMENU menu, std::vector<MenuItem>& items) {
    std::lock_guard<std::mutex> guard(menuMutex());
    const MenuObject* object = findMenu(menu);
    if (object == nullptr) return false;
    items = object->items;
    return true;
}

}  // namespace detail

HMENU CreateMenu() {
    std::lock_guard<std::mutex> guard(menuMutex());
    return newMenu();
}

// No difference between the two kinds is recorded, so a menu from either call can be used as a
// pop-up.
HMENU CreatePopupMenu() { return CreateMenu(); }

BOOL DestroyMenu(HMENU menu) {
    std::lock_guard<std::mutex> guard(menuMutex());
    // destroyLocked passes over dead handles silently, so the error has to be reported here.
    if (findMenu(menu) == nullptr) return failWith(ERROR_INVALID_MENU_HANDLE, 0);
    destroyLocked(menu);
    return 1;
}

BOOL IsMenu(HMENU menu) {
    std::lock_guard<std::mutex> guard(menuMutex());
    return findMenu(menu) != nullptr ? 1 : 0;
}

HMENU LoadMenuA(HMODULE module, const char* name) {
    MenuTemplate found;
    // The template is fetched before the lock is taken, so menuMutex is not held during the
    // resource lookup.
    if (!findMenuTemplate(module != nullptr ? module : programModule(), name, CP_ACP, found)) return failWith(ERROR_RESOURCE_NAME_NOT_FOUND, nullptr);
    std::lock_guard<std::mutex> guard(menuMutex());
    HMENU menu = newMenu();
    if (menu != nullptr) fillFromTemplate(menu, found.items);
    return menu;
}

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idOrMenu, const char* text) {
    std::lock_guard<std::mutex> guard(menuMutex());
    // The largest position is clamped to the end by insertLocked.
    return insertLocked(menu, 0xFFFFFFFF, true, itemFromFlags(flags, idOrMenu, text));
}

BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idOrMenu, const char* text) {
    std::lock_guard<std::mutex> guard(menuMutex());
    return insertLocked(menu, position, (flags & MF_BYPOSITION) != 0, itemFromFlags(flags, idOrMenu, text));
}

BOOL InsertMenuItemA(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOA* info) {
    if (info == nullptr) return failWith(ERROR_INVALID_PARAMETER, 0);
    MenuItem entry;
    // Only a local item is filled here, so the lock can wait until the insertion.
    applyInfo(entry, *info);
    std::lock_guard<std::mutex> guard(menuMutex());
    return insertLocked(menu, item, byPosition != 0, std::move(entry));
}

BOOL GetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFOA* info) {
    if (info == nullptr) return failWith(ERROR_INVALID_PARAMETER, 0);
    std::lock_guard<std::mutex> guard(menuMutex());
    const Found found = findItem(menu, item, byPosition != 0);
    if (found.menu == nullptr) {
        SetLastError(findMenu(menu) == nullptr ? ERROR_INVALID_MENU_HANDLE : ERROR_MENU_ITEM_NOT_FOUND);
        return 0;
    }
    const MenuItem& entry = found.menu->items[found.index];
    if ((info->fMask & (MIIM_TYPE | MIIM_FTYPE)) != 0) info->fType = entry.type;
    if ((info->fMask & MIIM_STATE) != 0) info->fState = entry.state & (MFS_GRAYED | MFS_CHECKED | MFS_DEFAULT);
    if ((info->fMask & MIIM_ID) != 0) info->wID = entry.id;
    if ((info->fMask & MIIM_SUBMENU) != 0) info->hSubMenu = entry.submenu;
    if ((info->fMask & MIIM_DATA) != 0) info->dwItemData = entry.data;
    if ((info->fMask & MIIM_BITMAP) != 0) info->hbmpItem = entry.bitmap;
    // MIIM_STRING asks for the text whatever the type; MIIM_TYPE does so only for items that are
    // neither separators nor bitmaps.
    const bool wantsText = (info->fMask & MIIM_STRING) != 0 ||
                           ((info->fMask & MIIM_TYPE) != 0 && (entry.type & (MFT_SEPARATOR | MFT_BITMAP)) == 0);
    if (wantsText) {
        if (info->dwTypeData != nullptr && info->cch > 0) {
            // One byte is kept for the terminator: "Close" with a cch of 4 is copied as "Clo" and
            // a null.
            const std::size_t n = std::min<std::size_t>(entry.text.size(), info->cch - 1);
            std::memcpy(info->dwTypeData, entry.text.data(), n);
            info->dwTypeData[n] = '\0';
        }
        // The full length is reported even when the copy was cut short or no buffer was given, so
        // a caller can ask for the size first and then pass a buffer of that length plus one.
        info->cch = static_cast<UINT>(entry.text.size());
    }
    return 1;
}

BOOL SetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOA* info) {
    if (info == nullptr) return failWith(ERROR_INVALID_PARAMETER, 0);
    std::lock_guard<std::mutex> guard(menuMutex());
    const Found found = findItem(menu, item, byPosition != 0);
    if (found.menu == nullptr) return failWith(ERROR_MENU_ITEM_NOT_FOUND, 0);
    applyInfo(found.menu->items[found.index], *info);
    return 1;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) { return removeItem(menu, position, flags, true); }

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) { return removeItem(menu, position, flags, false); }

int GetMenuItemCount(HMENU menu) {
    std::lock_guard<std::mutex> guard(menuMutex());
    const MenuObject* object = findMenu(menu);
    if (object == nullptr) return failWith(ERROR_INVALID_MENU_HANDLE, -1);
    return static_cast<int>(object->items.size());
}

UINT GetMenuItemID(HMENU menu, int position) {
    std::lock_guard<std::mutex> guard(menuMutex());
    const MenuObject* object = findMenu(menu);
    if (object == nullptr || position < 0 || static_cast<std::size_t>(position) >= object->items.size())
        return 0xFFFFFFFF;
    const MenuItem& item = object->items[static_cast<std::size_t>(position)];
    // A separator is not singled out: it answers with its stored id.
    return item.submenu != nullptr ? 0xFFFFFFFF : item.id;
}

HMENU GetSubMenu(HMENU menu, int position) {
    std::lock_guard<std::mutex> guard(menuMutex());
    const MenuObject* object = findMenu(menu);
    if (object == nullptr || position < 0 || static_cast<std::size_t>(position) >= object->items.size())
        return nullptr;
    // Null also for an item without a pop-up. The handle stays the property of the menu and ends
    // with it.
    return object->items[static_cast<std::size_t>(position)].submenu;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
    std::lock_guard<std::mutex> guard(menuMutex());
    const Found found = findItem(menu, item, (flags & MF_BYPOSITION) != 0);
    if (found.menu == nullptr) return 0xFFFFFFFF;
    MenuItem& entry = found.menu->items[found.index];
    const DWORD previous = entry.state & MF_CHECKED;
    // Only the check bit changes: a grayed item (0x0001) given MF_CHECKED becomes 0x0009, and the
    // answer is 0 for "was unchecked".
    entry.state = (entry.state & ~MF_CHECKED) | (flags & MF_CHECKED);
    return previous;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    std::lock_guard<std::mutex> guard(menuMutex());
    const Found found = findItem(menu, item, (flags & MF_BYPOSITION) != 0);
    if (found.menu == nullptr) return -1;
    MenuItem& entry = found.menu->items[found.index];
    const UINT previous = entry.state & (MF_GRAYED | MF_DISABLED);
    // MF_ENABLED is 0, so passing it clears both bits and enables the item.
    entry.state = (entry.state & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return static_cast<BOOL>(previous);
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    std::lock_guard<std::mutex> guard(menuMutex());
    const Found found = findItem(menu, item, (flags & MF_BYPOSITION) != 0);
    if (found.menu == nullptr) return 0xFFFFFFFF;
    const MenuItem& entry = found.menu->items[found.index];
    UINT state = stateFlags(entry);
    if (entry.submenu != nullptr) {
        // A pop-up: its item count in the high byte.
        const MenuObject* inner = findMenu(entry.submenu);
        const auto count = inner != nullptr ? static_cast<UINT>(inner->items.size()) : 0u;
        // Flags above the low byte are dropped because the count takes their place, and the count
        // stops at 255 to fit in it. A plain pop-up of 5 items gives 0x0010 | 0x0500 = 0x0510.
        state = (state & 0xFF) | (std::min(count, 0xFFu) << 8);
    }
    return state;
}

namespace {

// The system menus made so far, by window. Window handles are never used
// again, so an entry whose window is gone is only waiting to be freed.
std::mutex systemMenuMutex;
std::vector<std::pair<HWND, HMENU>> systemMenus;

// Call without holding menuMutex, since each call in here locks it. The tab in the last text
// separates the label from the accelerator shown at the right.
HMENU makeSystemMenu() {
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, SC_RESTORE, "&Restore");
    AppendMenuA(menu, MF_STRING, SC_MINIMIZE, "Mi&nimize");
    AppendMenuA(menu, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
    return menu;
}

}  // namespace

HMENU GetSystemMenu(HWND window, BOOL revert) {
    std::vector<HMENU> gone;
    HMENU found = nullptr;
    {
        std::lock_guard<std::mutex> guard(systemMenuMutex);
        for (auto it = systemMenus.begin(); it != systemMenus.end();) {
            // Each call also sweeps the list: entries of windows that no longer exist are taken
            // out, along with the window's own entry on revert.
            if (IsWindow(it->first) && !(revert && it->first == window)) {
                if (it->first == window) found = it->second;
                ++it;
                continue;
            }
            gone.push_back(it->second);
            it = systemMenus.erase(it);
        }
    }
    // Destroying waits until systemMenuMutex is released, so that mutex and menuMutex are never
    // held together here.
    for (HMENU menu : gone) DestroyMenu(menu);
    if (revert || found != nullptr || !IsWindow(window)) return revert ? nullptr : found;
    HMENU made = makeSystemMenu();
    std::lock_guard<std::mutex> guard(systemMenuMutex);
    systemMenus.emplace_back(window, made);
    return made;
}

}  // namespace platform
