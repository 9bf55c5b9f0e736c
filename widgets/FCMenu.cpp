#include "widgets/FCMenu.h"

#include "foundation/FCResource.h"
#include "platform/system/Resources.h"

FCMenu::~FCMenu() { destroyMenu(); }

bool FCMenu::load(pf::HWND owner, int menuId) {
    destroyMenu();
    owner_ = owner;
    menu_ = pf::LoadMenuA(FCResource::getModule(), pf::MAKEINTRESOURCEA(static_cast<pf::WORD>(menuId)));
    return menu_ != nullptr;
}

int FCMenu::trackPopup(int x, int y, pf::UINT flags, const pf::RECT* rect) {
    if (menu_ == nullptr) return 0;
    pf::HMENU popup = pf::GetSubMenu(menu_, 0);
    if (popup == nullptr) return 0;
    return static_cast<int>(pf::TrackPopupMenu(popup, flags, x, y, 0, owner_, rect));
}

void FCMenu::destroyMenu() {
    if (menu_ != nullptr) pf::DestroyMenu(menu_);
    menu_ = nullptr;
}

int FCMenu::showPopup(pf::HWND owner, int menuId, int x, int y) {
    FCMenu menu;
    if (!menu.load(owner, menuId)) return 0;
    return menu.trackPopup(x, y, pf::TPM_RETURNCMD);
}
