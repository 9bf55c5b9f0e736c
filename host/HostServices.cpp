/*
 * Keeps five process-wide hooks and either calls them or hands them out. Each install swaps its
 * pointer in one atomic step and returns the old one, which lets a caller put it back later.
 * trackPopupMenu and runModalDialog call their hook themselves and have an answer for when there
 * is none; the other getters return the bare pointer, so their callers must check for null.
 */
#include "host/HostServices.h"

#include <atomic>

namespace {

// These constant initialisers take effect before constructors of static objects run, so a hook
// installed from such a constructor is not overwritten.
std::atomic<HostServices::PopupMenuHook> popupMenuHook{nullptr};
std::atomic<HostServices::ModalDialogHook> modalDialogHook{nullptr};
std::atomic<HostServices::AnimationSequenceMaker> animationSequenceMakerHook{nullptr};
std::atomic<HostServices::AnimationAreaMaker> animationAreaMakerHook{nullptr};
std::atomic<HostServices::GpuPresenterFactory> gpuPresenterFactoryHook{nullptr};

}  // namespace

HostServices::PopupMenuHook HostServices::installPopupMenu(PopupMenuHook hook) {
    return popupMenuHook.exchange(hook);
}

HostServices::ModalDialogHook HostServices::installModalDialog(ModalDialogHook hook) {
    return modalDialogHook.exchange(hook);
}

HostServices::AnimationSequenceMaker HostServices::installAnimationSequenceMaker(AnimationSequenceMaker maker) {
    return animationSequenceMakerHook.exchange(maker);
}

HostServices::AnimationAreaMaker HostServices::installAnimationAreaMaker(AnimationAreaMaker maker) {
    return animationAreaMakerHook.exchange(maker);
}

HostServices::GpuPresenterFactory HostServices::installGpuPresenterFactory(GpuPresenterFactory factory) {
    return gpuPresenterFactoryHook.exchange(factory);
}

int HostServices::trackPopupMenu(pf::HWND owner, int menuId, int x, int y) {
    // Loaded once, so the null check and the call use the same pointer even if another thread
    // replaces the hook in between.
    PopupMenuHook hook = popupMenuHook.load();
    return hook != nullptr ? hook(owner, menuId, x, y) : 0;
}

pf::INT_PTR HostServices::runModalDialog(int templateId, pf::HWND parent, pf::DLGPROC procedure,
                                         pf::LPARAM parameter) {
    ModalDialogHook hook = modalDialogHook.load();
    return hook != nullptr ? hook(templateId, parent, procedure, parameter) : pf::IDCANCEL;
}

HostServices::AnimationSequenceMaker HostServices::animationSequenceMaker() {
    return animationSequenceMakerHook.load();
}

HostServices::AnimationAreaMaker HostServices::animationAreaMaker() { return animationAreaMakerHook.load(); }

HostServices::GpuPresenterFactory HostServices::gpuPresenterFactory() { return gpuPresenterFactoryHook.load(); }
