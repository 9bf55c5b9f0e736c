// FCMenu: a menu the object owns (made, loaded from the language resource
// module, or taken over), edited and shown as a pop-up menu for its owner
// window. Every create, load or attach first destroys the menu it held, as
// the destructor does, so a handle taken from it must not outlive it.
// A menu resource has one top-level entry whose sub-menu is the pop-up.
//
// The free functions below edit menus given by handle; each answers false
// (or null) for a null menu.
#pragma once

#include "platform/controls/Menu.h"
#include "platform/kernel/Geometry.h"

class FCMenu {
public:
    FCMenu() = default;
    // Destroys the held menu.
    virtual ~FCMenu();
    FCMenu(const FCMenu&) = delete;
    FCMenu& operator=(const FCMenu&) = delete;

    // CreateMenu; the new handle.
    virtual pf::HMENU create();
    // The menu of that number (low 16 bits) for the owner window.
    virtual pf::HMENU load(pf::HWND owner, int menuId);
    // The menu of that number; the owner stays.
    virtual pf::HMENU load(int menuId);
    // The menu of that name (or integer resource) for the owner window;
    // null when the module has none.
    virtual pf::HMENU load(pf::HWND owner, const char* name);
    // Takes over an existing menu, the owner becoming null.
    virtual pf::HMENU attach(pf::HMENU menu);
    // The menu of that name; the owner stays.
    virtual pf::HMENU load(const char* name);
    virtual void setOwner(pf::HWND owner) { owner_ = owner; }
    virtual pf::BOOL appendPopup(pf::HMENU subMenu, const char* caption);
    virtual pf::BOOL appendItem(pf::UINT id, const char* text, pf::UINT flags);
    virtual pf::BOOL appendBitmap(pf::UINT id, pf::HBITMAP bitmap, pf::UINT flags);
    // AppendMenu on the held menu (item: the text, or the bitmap with
    // MF_BITMAP); 0 without a menu.
    virtual pf::BOOL append(pf::UINT flags, pf::UINT_PTR id, const char* item);
    // DeleteMenu on the held menu; 0 without a menu.
    virtual pf::BOOL remove(pf::UINT position, pf::UINT flags);
    // Inserts into the menu (null: the held one) at the item (a command, or
    // a position when byPosition): the record given, or else a text item
    // with the id. False without a menu.
    virtual bool insertItem(pf::UINT id, const char* text, pf::UINT position, bool byPosition,
                            const pf::MENUITEMINFOA* info = nullptr, pf::HMENU menu = nullptr);
    // The same in the sub-menu at that position of the menu (null: the held
    // one); false when there is none.
    virtual bool insertItemInSubMenu(int subMenuPosition, pf::UINT id, const char* text, pf::UINT position,
                                     bool byPosition, const pf::MENUITEMINFOA* info = nullptr,
                                     pf::HMENU menu = nullptr);
    virtual bool insertSeparatorInSubMenu(int subMenuPosition, pf::UINT position, bool byPosition);
    virtual bool removeFromSubMenu(int subMenuPosition, pf::UINT position, bool byPosition);
    // Tracks the first sub-menu at the screen point for the owner: with
    // TPM_RETURNCMD the command chosen (0 when none). 0 without a menu or
    // an owner.
    virtual int trackPopup(int x, int y, pf::UINT flags, const pf::RECT* rect = nullptr);

    pf::HMENU getHandle() const { return menu_; }
    pf::HWND getOwner() const { return owner_; }
    bool isValid() const { return menu_ != nullptr; }
    // Forgets the menu and the owner without destroying the menu.
    void clear();
    // DestroyMenu's result on the held menu, which is forgotten; 0 without
    // one.
    pf::BOOL destroyMenu();

    // The popup menu of the engine manager: load, track with
    // TPM_RETURNCMD, free; the command chosen.
    static int showPopup(pf::HWND owner, int menuId, int x, int y);

private:
    pf::HMENU menu_ = nullptr;
    pf::HWND owner_ = nullptr;
};

bool insertMenuItemInfo(pf::HMENU menu, const pf::MENUITEMINFOA* info, pf::UINT item, bool byPosition);
// A text item with the id (state 0).
bool insertMenuTextItem(pf::HMENU menu, pf::UINT id, const char* text, pf::UINT item, bool byPosition);
bool insertSubMenuTextItem(pf::HMENU menu, int subMenuPosition, pf::UINT id, const char* text, pf::UINT item,
                           bool byPosition);
// A new pop-up menu inserted with the caption; the new menu, null when it
// cannot be made or inserted.
pf::HMENU insertSubMenu(pf::HMENU menu, const char* caption, pf::UINT item, bool byPosition);
pf::HMENU insertSubMenuInSubMenu(pf::HMENU menu, int subMenuPosition, const char* caption, pf::UINT item,
                                 bool byPosition);
bool insertMenuSeparator(pf::HMENU menu, pf::UINT item, bool byPosition);
bool insertSeparatorInSubMenu(pf::HMENU menu, int subMenuPosition, pf::UINT item, bool byPosition);
// DeleteMenu by position or by command; true when it went.
bool removeFromSubMenu(pf::HMENU menu, int subMenuPosition, pf::UINT item, bool byPosition);
bool destroyMenuHandle(pf::HMENU menu);
// 1 when the item is not grayed, 0 when it is, -1 when the menu has no such
// item.
int isMenuItemEnabled(pf::HMENU menu, pf::UINT item, bool byPosition);
