#include "host/HostServices.h"

#include <atomic>

namespace {

std::atomic<HostServices::PopupMenuHook> popupMenuHook{nullptr};

}  // namespace

HostServices::PopupMenuHook HostServices::installPopupMenu(PopupMenuHook hook) {
    return popupMenuHook.exchange(hook);
}

int HostServices::trackPopupMenu(pf::HWND owner, int menuId, int x, int y) {
    PopupMenuHook hook = popupMenuHook.load();
    return hook != nullptr ? hook(owner, menuId, x, y) : 0;
}
