/*
 * Holds one Windows menu handle and offers functions that work on bare handles. The object owns
 * the handle it creates, loads or attaches, and destroys it when another replaces it or the object
 * ends; clear lets go of it without destroying. Inserts go through insertItem to the handle
 * functions, which fill an item record and end in insertMenuItemInfo. The sub-menu versions look
 * the sub-menu up by position and then act on it like the plain ones. A popup needs both a held
 * menu and an owner window.
 */
#include "widgets/FCMenu.h"

#include <cstdint>
#include <cstring>

#include "foundation/FCResource.h"
#include "platform/system/Resources.h"

FCMenu::~FCMenu() { destroyMenu(); }

pf::HMENU FCMenu::create() {
    destroyMenu();
    menu_ = pf::CreateMenu();
    return menu_;
}

pf::HMENU FCMenu::load(pf::HWND owner, int menuId) {
    // The id travels as a pointer value that LoadMenuA recognises as a number. Only its low 16
    // bits are kept, so 65537 would load menu 1.
    return load(owner, pf::MAKEINTRESOURCEA(static_cast<pf::WORD>(menuId)));
}

pf::HMENU FCMenu::load(int menuId) { return load(pf::MAKEINTRESOURCEA(static_cast<pf::WORD>(menuId))); }

pf::HMENU FCMenu::load(pf::HWND owner, const char* name) {
    // Kept even when the load fails; the loads without a window leave the earlier owner in place.
    owner_ = owner;
    return load(name);
}

// Takes ownership. The handle must not be the one already held, which is destroyed before the new
// one is stored. With the owner cleared, trackPopup answers 0 until a load names a window.
pf::HMENU FCMenu::attach(pf::HMENU menu) {
    destroyMenu();
    menu_ = menu;
    owner_ = nullptr;
    return menu_;
}

pf::HMENU FCMenu::load(const char* name) {
    destroyMenu();
    menu_ = pf::LoadMenuA(FCResource::getModule(), name);
    return menu_;
}

pf::BOOL FCMenu::appendPopup(pf::HMENU subMenu, const char* caption) {
    // With MF_POPUP the id parameter carries the sub-menu's handle. Once appended, the sub-menu is
    // destroyed along with this menu.
    return append(pf::MF_POPUP, reinterpret_cast<pf::UINT_PTR>(subMenu), caption);
}

pf::BOOL FCMenu::appendItem(pf::UINT id, const char* text, pf::UINT flags) { return append(flags, id, text); }

pf::BOOL FCMenu::appendBitmap(pf::UINT id, pf::HBITMAP bitmap, pf::UINT flags) {
    // MF_BITMAP makes Windows read the last parameter as a bitmap handle, not as text. It is
    // added, so flags must come without it: 4 + 4 would give 8, a different flag.
    return append(flags + pf::MF_BITMAP, id, reinterpret_cast<const char*>(bitmap));
}

pf::BOOL FCMenu::append(pf::UINT flags, pf::UINT_PTR id, const char* item) {
    return menu_ != nullptr ? pf::AppendMenuA(menu_, flags, id, item) : 0;
}

pf::BOOL FCMenu::remove(pf::UINT position, pf::UINT flags) {
    // DeleteMenu also destroys a sub-menu that the item opens. Flags of 0 mean that position is a
    // command id.
    return menu_ != nullptr ? pf::DeleteMenu(menu_, position, flags) : 0;
}

bool FCMenu::insertItem(pf::UINT id, const char* text, pf::UINT position, bool byPosition,
                        const pf::MENUITEMINFOA* info, pf::HMENU menu) {
    // A given menu goes before the held one, and below, a given info replaces id and text.
    const pf::HMENU target = menu != nullptr ? menu : menu_;
    if (target == nullptr) return false;
    if (info != nullptr) return insertMenuItemInfo(target, info, position, byPosition);
    return insertMenuTextItem(target, id, text, position, byPosition);
}

bool FCMenu::insertItemInSubMenu(int subMenuPosition, pf::UINT id, const char* text, pf::UINT position,
                                 bool byPosition, const pf::MENUITEMINFOA* info, pf::HMENU menu) {
    const pf::HMENU base = menu != nullptr ? menu : menu_;
    if (base == nullptr) return false;
    // Without the sub-menu nothing is inserted (not into the held menu).
    const pf::HMENU subMenu = pf::GetSubMenu(base, subMenuPosition);
    if (subMenu == nullptr) return false;
    return insertItem(id, text, position, byPosition, info, subMenu);
}

bool FCMenu::insertSeparatorInSubMenu(int subMenuPosition, pf::UINT position, bool byPosition) {
    // The :: is needed because the member of the same name hides the free function.
    return ::insertSeparatorInSubMenu(menu_, subMenuPosition, position, byPosition);
}

bool FCMenu::removeFromSubMenu(int subMenuPosition, pf::UINT position, bool byPosition) {
    return ::removeFromSubMenu(menu_, subMenuPosition, position, byPosition);
}

int FCMenu::trackPopup(int x, int y, pf::UINT flags, const pf::RECT* rect) {
    if (menu_ == nullptr || owner_ == nullptr) return 0;
    // A loaded menu is a bar, which cannot pop up itself; its first sub-menu is what gets shown.
    const pf::HMENU popup = pf::GetSubMenu(menu_, 0);
    if (popup == nullptr) return 0;
    return static_cast<int>(pf::TrackPopupMenu(popup, flags, x, y, 0, owner_, rect));
}

// Afterwards the caller has to destroy the handle, as the destructor finds nothing to do.
void FCMenu::clear() {
    menu_ = nullptr;
    owner_ = nullptr;
}

pf::BOOL FCMenu::destroyMenu() {
    if (menu_ == nullptr) return 0;
    const pf::BOOL result = pf::DestroyMenu(menu_);
    // Cleared whatever the result, so a second call does nothing and answers 0.
    menu_ = nullptr;
    return result;
}

int FCMenu::showPopup(pf::HWND owner, int menuId, int x, int y) {
    FCMenu menu;
    if (menu.load(owner, menuId) == nullptr) return 0;
    // With TPM_RETURNCMD the answer is the chosen command id, or 0 when nothing was chosen. The
    // local menu is destroyed on return.
    return menu.trackPopup(x, y, pf::TPM_RETURNCMD);
}

// ---- Menus by handle ----

bool insertMenuItemInfo(pf::HMENU menu, const pf::MENUITEMINFOA* info, pf::UINT item, bool byPosition) {
    if (menu == nullptr || info == nullptr) return false;
    return pf::InsertMenuItemA(menu, item, byPosition ? 1 : 0, info) != 0;
}

bool insertMenuTextItem(pf::HMENU menu, pf::UINT id, const char* text, pf::UINT item, bool byPosition) {
    if (menu == nullptr) return false;
    pf::MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = pf::MIIM_STATE | pf::MIIM_ID | pf::MIIM_TYPE;
    info.fType = pf::MFT_STRING;
    // State 0 is an enabled, unchecked item.
    info.fState = 0;
    info.wID = id;
    // The field is not const, but an insert only reads the text. A null text becomes an empty one.
    info.dwTypeData = const_cast<char*>(text != nullptr ? text : "");
    info.cch = static_cast<pf::UINT>(std::strlen(info.dwTypeData));
    return insertMenuItemInfo(menu, &info, item, byPosition);
}

bool insertSubMenuTextItem(pf::HMENU menu, int subMenuPosition, pf::UINT id, const char* text, pf::UINT item,
                           bool byPosition) {
    if (menu == nullptr) return false;
    // A missing sub-menu comes back as null, which insertMenuTextItem answers with false.
    return insertMenuTextItem(pf::GetSubMenu(menu, subMenuPosition), id, text, item, byPosition);
}

// Once inserted, the new popup belongs to the parent menu; the returned handle is for filling it,
// not for destroying it.
pf::HMENU insertSubMenu(pf::HMENU menu, const char* caption, pf::UINT item, bool byPosition) {
    if (menu == nullptr) return nullptr;
    const pf::HMENU subMenu = pf::CreatePopupMenu();
    if (subMenu == nullptr) return nullptr;
    pf::MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = pf::MIIM_FTYPE | pf::MIIM_STRING | pf::MIIM_SUBMENU;
    info.fType = pf::MFT_STRING;
    info.hSubMenu = subMenu;
    info.dwTypeData = const_cast<char*>(caption != nullptr ? caption : "");
    info.cch = static_cast<pf::UINT>(std::strlen(info.dwTypeData));
    if (!insertMenuItemInfo(menu, &info, item, byPosition)) {
        // Not inserted: nobody would own it.
        pf::DestroyMenu(subMenu);
        return nullptr;
    }
    return subMenu;
}

pf::HMENU insertSubMenuInSubMenu(pf::HMENU menu, int subMenuPosition, const char* caption, pf::UINT item,
                                 bool byPosition) {
    if (menu == nullptr) return nullptr;
    return insertSubMenu(pf::GetSubMenu(menu, subMenuPosition), caption, item, byPosition);
}

bool insertMenuSeparator(pf::HMENU menu, pf::UINT item, bool byPosition) {
    if (menu == nullptr) return false;
    pf::MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = pf::MIIM_TYPE;
    info.fType = pf::MFT_SEPARATOR;
    return insertMenuItemInfo(menu, &info, item, byPosition);
}

bool insertSeparatorInSubMenu(pf::HMENU menu, int subMenuPosition, pf::UINT item, bool byPosition) {
    if (menu == nullptr) return false;
    return insertMenuSeparator(pf::GetSubMenu(menu, subMenuPosition), item, byPosition);
}

bool removeFromSubMenu(pf::HMENU menu, int subMenuPosition, pf::UINT item, bool byPosition) {
    if (menu == nullptr) return false;
    const pf::HMENU subMenu = pf::GetSubMenu(menu, subMenuPosition);
    if (subMenu == nullptr) return false;
    return pf::DeleteMenu(subMenu, item, byPosition ? pf::MF_BYPOSITION : pf::MF_BYCOMMAND) != 0;
}

// Not for a handle that an FCMenu still holds, as that object would destroy it again.
bool destroyMenuHandle(pf::HMENU menu) { return menu != nullptr && pf::DestroyMenu(menu) != 0; }

// Answers 1 for enabled, 0 for greyed and -1 when the item cannot be read, so test for -1 before
// using it as a yes or no.
int isMenuItemEnabled(pf::HMENU menu, pf::UINT item, bool byPosition) {
    if (menu == nullptr) return -1;
    pf::MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = pf::MIIM_STATE;
    if (pf::GetMenuItemInfoA(menu, item, byPosition ? 1 : 0, &info) == 0) return -1;
    return (info.fState & pf::MFS_GRAYED) != 0 ? 0 : 1;
}
