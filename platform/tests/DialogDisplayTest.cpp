// Dialogs in real windows: with the platform thread up and a user said to be
// there, a message box is drawn as a dialog and shown in its own window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/controls/Dialog.h"
#include "platform/controls/MessageBox.h"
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

TEST(DialogDisplay, ATaskModalBoxWithoutAnOwnerIsOwnedByItsThreadsActiveWindow) {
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

}  // namespace
