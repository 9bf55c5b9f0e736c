// Dialogs in real windows: with the platform thread up and a user said to be
// there, a message box is drawn as a dialog and shown in its own window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/controls/Dialog.h"
#include "platform/controls/MessageBox.h"
#include "platform/kernel/Kernel.h"
#include "platform/testing/DialogScript.h"
#include "platform/testing/PlatformSession.h"
#include "platform/testing/TestWindow.h"
#include "platform/windows/Window.h"

namespace {

using platform::testing::dialogScript;
using platform::testing::PlatformSession;

TEST(DialogDisplay, AMessageBoxIsDrawnAsADialogWhileTheDisplayIsUp) {
    PlatformSession session("dummy");
    if (!session.started()) GTEST_SKIP() << "SDL's dummy video driver cannot start here";
    // SDL's display-less driver has no user; the test stands in for one.
    EXPECT_FALSE(pf::interactiveDisplay());
    pf::setInteractiveDisplay(true);
    // Without a box handler the box goes to the display.
    const pf::MessageBoxHandler previous = pf::setMessageBoxHandler({});
    std::filesystem::create_directories(PICTURE_DIR);
    const std::string path = std::string(PICTURE_DIR) + "/messagebox-shown.png";
    std::vector<pf::DWORD> pixels;
    pf::LONG width = 0;
    pf::LONG height = 0;
    dialogScript()
        .expect("MessageBox")
        .call([&](pf::HWND box) {
            PlatformSession::sync();
            EXPECT_TRUE(platform::testing::readShownFrame(box, pixels, width, height)) << "a real window";
            EXPECT_TRUE(platform::testing::writeShownFramePng(box, path));
        })
        .press(pf::IDYES);
    const int answer = pf::MessageBoxA(nullptr, "shown?", "display", pf::MB_YESNO);
    pf::setMessageBoxHandler(previous);
    pf::setInteractiveDisplay(false);
    EXPECT_EQ(answer, pf::IDYES);
    EXPECT_GT(width, 100);
    EXPECT_GT(height, 50);
    EXPECT_EQ(std::system(("pngcheck -q " + path).c_str()), 0);
}

TEST(DialogDisplay, ATaskModalBoxWithoutAnOwnerIsOwnedByTheActiveWindow) {
    pf::setInteractiveDisplay(true);
    const pf::MessageBoxHandler previous = pf::setMessageBoxHandler({});
    platform::testing::TestWindow game(pf::WS_OVERLAPPEDWINDOW | pf::WS_VISIBLE, pf::RECT{0, 0, 400, 300});
    pf::SetActiveWindow(game.handle());
    struct Case {
        pf::UINT style;
        bool owned;
    };
    for (const Case& c : {Case{pf::MB_OK | pf::MB_TASKMODAL | pf::MB_SETFOREGROUND, true}, Case{pf::MB_OK, false}}) {
        pf::HWND owner = nullptr;
        bool gameEnabled = true;
        dialogScript()
            .expect("MessageBox")
            .call([&](pf::HWND box) {
                owner = pf::GetParent(box);
                gameEnabled = pf::IsWindowEnabled(game.handle()) != 0;
            })
            .press(pf::IDOK);
        EXPECT_EQ(pf::MessageBoxA(nullptr, "cannot load", "start", c.style), pf::IDOK);
        EXPECT_EQ(owner, c.owned ? game.handle() : nullptr) << c.style;
        EXPECT_EQ(gameEnabled, !c.owned) << "the window the box blocks takes no input meanwhile";
        EXPECT_TRUE(pf::IsWindowEnabled(game.handle())) << "and has it back afterwards";
    }
    pf::setMessageBoxHandler(previous);
    pf::setInteractiveDisplay(false);
}

// A notice of a thread without windows of its own (the scenario thread's,
// which finds no sound device) comes up over the active window, centred on
// it and taking its input; started with startMessageBox, it is up on a
// thread of its own while its caller goes on (to draw the game's first
// picture).
TEST(DialogDisplay, ANoticeComesUpOverTheActiveWindowWhileItsCallerGoesOn) {
    pf::setInteractiveDisplay(true);
    const pf::MessageBoxHandler previous = pf::setMessageBoxHandler({});
    platform::testing::TestWindow game(pf::WS_POPUP | pf::WS_VISIBLE, pf::RECT{100, 50, 900, 650});
    pf::SetActiveWindow(game.handle());
    std::promise<void> callerWentOn;
    const std::shared_future<void> wentOn = callerWentOn.get_future().share();
    pf::HWND owner = nullptr;
    bool gameEnabled = true;
    pf::RECT shown{};
    dialogScript()
        .expect("MessageBox")
        .call([&](pf::HWND box) {
            // The box stays up until its caller has gone on.
            wentOn.wait();
            owner = pf::GetParent(box);
            gameEnabled = pf::IsWindowEnabled(game.handle()) != 0;
            pf::GetWindowRect(box, &shown);
        })
        .press(pf::IDOK);
    pf::HANDLE notice = nullptr;
    std::thread scenario([&] {
        notice = pf::startMessageBox(nullptr, "no sound device", "notice",
                                     pf::MB_OK | pf::MB_TASKMODAL | pf::MB_SETFOREGROUND);
    });
    scenario.join();
    callerWentOn.set_value();
    ASSERT_NE(notice, nullptr);
    // Waiting in the layer, this thread serves what the box sends its owner.
    EXPECT_EQ(pf::WaitForSingleObject(notice, pf::INFINITE), pf::WAIT_OBJECT_0);
    pf::CloseHandle(notice);
    pf::setMessageBoxHandler(previous);
    pf::setInteractiveDisplay(false);
    EXPECT_EQ(owner, game.handle());
    EXPECT_FALSE(gameEnabled) << "the game window takes no input while the notice is up";
    EXPECT_TRUE(pf::IsWindowEnabled(game.handle())) << "and has it back afterwards";
    // Centred on the game window, not on the screen.
    EXPECT_NEAR((shown.left + shown.right) / 2, 500, 1);
    EXPECT_NEAR((shown.top + shown.bottom) / 2, 350, 1);
}

}  // namespace
