// HostServices: what host/ needs from the folders above it, through hooks
// that those folders install at start-up:
// - the engine manager shows popup menus, and the scenario object its modal
//   dialogs, through widgets/ (its FCMenu and FCDialog, WidgetsStartup);
//   without them no menu or dialog is shown: no command is chosen and a
//   dialog ends as cancelled;
// - the scenario object's registry makes its animation sequences and areas
//   through animation/ (AnimationStartup), which implements the interfaces
//   of ScenarioAnimation.h; without the makers none is made;
// - UxD3D draws with the presenter of an installed factory (tests install
//   one of their own); without one it uses the program's own
//   (GpuPresenter::make).
#pragma once

#include <memory>

#include "platform/controls/Dialog.h"
#include "platform/kernel/Types.h"

class GpuPresenter;
class ScenarioAnimationArea;
class ScenarioAnimationSequence;

class HostServices {
public:
    // Loads the menu resource `menuId` from the language resource module
    // for the owner window, tracks its first sub-menu at the screen point
    // and answers the command chosen (0 when none), freeing the menu.
    using PopupMenuHook = int (*)(pf::HWND owner, int menuId, int x, int y);
    // Runs dialog `templateId` of the language resource module modally over
    // the parent window with the dialog procedure, which gets `parameter`
    // with WM_INITDIALOG; answers the dialog's end result (-1 when the
    // template is missing).
    using ModalDialogHook = pf::INT_PTR (*)(int templateId, pf::HWND parent, pf::DLGPROC procedure,
                                            pf::LPARAM parameter);
    // Make the wrapper of a named animation sequence or animation area of
    // the scenario object's registry; null when one cannot be had.
    using AnimationSequenceMaker = ScenarioAnimationSequence* (*)(const char* name);
    using AnimationAreaMaker = ScenarioAnimationArea* (*)(const char* name);
    // Makes the presenter that UxD3D draws with; null when none can be made.
    using GpuPresenterFactory = std::unique_ptr<GpuPresenter> (*)();

    // Each install replaces the hook and returns the one it replaced (null:
    // none); null takes the hook away.
    static PopupMenuHook installPopupMenu(PopupMenuHook hook);
    static ModalDialogHook installModalDialog(ModalDialogHook hook);
    static AnimationSequenceMaker installAnimationSequenceMaker(AnimationSequenceMaker maker);
    static AnimationAreaMaker installAnimationAreaMaker(AnimationAreaMaker maker);
    static GpuPresenterFactory installGpuPresenterFactory(GpuPresenterFactory factory);
    // The command chosen through the hook; 0 without one.
    static int trackPopupMenu(pf::HWND owner, int menuId, int x, int y);
    // The dialog's end result through the hook; IDCANCEL without one.
    static pf::INT_PTR runModalDialog(int templateId, pf::HWND parent, pf::DLGPROC procedure, pf::LPARAM parameter);
    // The installed makers, or null.
    static AnimationSequenceMaker animationSequenceMaker();
    static AnimationAreaMaker animationAreaMaker();
    // The installed factory, or null (GpuPresenter::make then makes the
    // program's own presenter).
    static GpuPresenterFactory gpuPresenterFactory();
};
