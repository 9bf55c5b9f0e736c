// FCMenu: a menu resource of the language resource module, shown as a
// pop-up menu. It owns the loaded menu and frees it when it ends.
#pragma once

#include "platform/kernel/Geometry.h"
#include "platform/controls/Menu.h"

class FCMenu {
public:
    FCMenu() = default;
    virtual ~FCMenu();
    FCMenu(const FCMenu&) = delete;
    FCMenu& operator=(const FCMenu&) = delete;

    // Loads menu `menuId` of the language resource module for the owner
    // window (the window that tracks it), freeing a menu held before. True
    // when it was found.
    bool load(pf::HWND owner, int menuId);
    // Tracks the first sub-menu at the screen point for the owner. With
    // TPM_RETURNCMD the command chosen (0 when none); otherwise the
    // tracking's result. 0 without a menu.
    int trackPopup(int x, int y, pf::UINT flags, const pf::RECT* rect = nullptr);
    void destroyMenu();

    pf::HMENU getMenu() const { return menu_; }
    pf::HWND getOwner() const { return owner_; }

    // The popup menu of the engine manager: load, track with
    // TPM_RETURNCMD, free; the command chosen.
    static int showPopup(pf::HWND owner, int menuId, int x, int y);

private:
    pf::HMENU menu_ = nullptr;
    pf::HWND owner_ = nullptr;
};
