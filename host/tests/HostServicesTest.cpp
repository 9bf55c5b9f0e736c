// The hooks through which host/ reaches the folders above it, in a program
// that links none of them: absent, each is quiet; installing one hands
// back the one it replaced.
#include "host/HostServices.h"

#include <gtest/gtest.h>

#include <memory>

#include "host/GpuPresenter.h"
#include "host/ScenarioAnimation.h"
#include "platform/testing/InstalledHook.h"

namespace {

using platform::testing::expectInstallHandsBackTheReplacedHook;

// The two menu hooks answer differently, so that the result of a call tells which one ran.
int firstMenu(pf::HWND, int, int, int) { return 1; }
int secondMenu(pf::HWND, int, int, int) { return 2; }
pf::INT_PTR firstDialog(int, pf::HWND, pf::DLGPROC, pf::LPARAM) { return 1; }
pf::INT_PTR secondDialog(int, pf::HWND, pf::DLGPROC, pf::LPARAM) { return 2; }
// The makers below return null, so the two of a pair can be told apart by their addresses, not by
// their results.
ScenarioAnimationSequence* firstSequence(const char*) { return nullptr; }
ScenarioAnimationSequence* secondSequence(const char*) { return nullptr; }
ScenarioAnimationArea* firstArea(const char*) { return nullptr; }
ScenarioAnimationArea* secondArea(const char*) { return nullptr; }
std::unique_ptr<GpuPresenter> firstPresenter() { return nullptr; }
std::unique_ptr<GpuPresenter> secondPresenter() { return nullptr; }

// Needs a state in which no hook is installed, so a test that installs one has to put the former
// one back.
TEST(HostServices, WithoutHooksNoMenuOrDialogIsShownAndNoAnimationIsMade) {
    EXPECT_EQ(HostServices::trackPopupMenu(nullptr, 100, 0, 0), 0);
    // A dialog that cannot be shown counts as cancelled, and a menu that cannot be shown as no
    // choice, 0.
    EXPECT_EQ(HostServices::runModalDialog(200, nullptr, nullptr, 0), pf::IDCANCEL);
    // These three hand out the installed function itself, not something it made. A caller has to
    // expect null before calling it.
    EXPECT_EQ(HostServices::animationSequenceMaker(), nullptr);
    EXPECT_EQ(HostServices::animationAreaMaker(), nullptr);
    EXPECT_EQ(HostServices::gpuPresenterFactory(), nullptr);
}

TEST(HostServices, InstallingHandsBackTheReplacedHook) {
    // Each hook has its own install function but keeps the same rule, so one helper checks all
    // five.
    expectInstallHandsBackTheReplacedHook<HostServices::PopupMenuHook>(&HostServices::installPopupMenu, firstMenu,
                                                                       secondMenu);
    expectInstallHandsBackTheReplacedHook<HostServices::ModalDialogHook>(&HostServices::installModalDialog,
                                                                         firstDialog, secondDialog);
    expectInstallHandsBackTheReplacedHook<HostServices::AnimationSequenceMaker>(
        &HostServices::installAnimationSequenceMaker, firstSequence, secondSequence);
    expectInstallHandsBackTheReplacedHook<HostServices::AnimationAreaMaker>(&HostServices::installAnimationAreaMaker,
                                                                            firstArea, secondArea);
    expectInstallHandsBackTheReplacedHook<HostServices::GpuPresenterFactory>(
        &HostServices::installGpuPresenterFactory, firstPresenter, secondPresenter);
}

// Keeps what the installs hand back and puts it in place again at the end, since the hooks outlive
// the test.
TEST(HostServices, TheInstalledHooksAreCalled) {
    const HostServices::PopupMenuHook menu = HostServices::installPopupMenu(secondMenu);
    const HostServices::ModalDialogHook dialog = HostServices::installModalDialog(secondDialog);
    // Without a hook this call gives 0, so the 2 has to come from secondMenu.
    EXPECT_EQ(HostServices::trackPopupMenu(nullptr, 100, 0, 0), 2);
    EXPECT_EQ(HostServices::runModalDialog(200, nullptr, nullptr, 0), 2);
    HostServices::installPopupMenu(menu);
    HostServices::installModalDialog(dialog);
}

}  // namespace
