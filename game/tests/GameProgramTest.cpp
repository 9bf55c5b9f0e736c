// The program at level 1 (the platform thread over SDL's display-less
// driver): started without words in an empty folder, it runs the demo
// beside it and shows the demo's window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "game/ProgramStart.h"
#include "game/WinMain.h"
#include "host/GpuPresenter.h"
#include "host/HostServices.h"
#include "platform/files/FileOps.h"
#include "platform/files/PathMap.h"
#include "platform/testing/DialogScript.h"
#include "platform/testing/PlatformSession.h"
#include "platform/testing/ScopedEnvironment.h"
#include "platform/testing/ScopedProgramPath.h"
#include "platform/testing/TempDrive.h"
#include "platform/windows/WindowMessages.h"

namespace {

std::string readHostFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::unique_ptr<GpuPresenter> noPresenter() {
    return nullptr;
}

TEST(GameProgram, WithoutWordsInAnEmptyFolderTheDemoOpensItsWindow) {
    platform::testing::TempDrive drive;
    // The program's folder as the build makes it: the demo, the language
    // bundle and the message table.
    drive.writeFile("prog/demo/Vantrel.ini", readHostFile(std::string(EXAMPLES_DIR) + "/demo/Vantrel.ini"));
    for (const char* file : {"lang_jp.json", "Vantrel.JP"})
        drive.writeFile(std::string("prog/") + file, readHostFile(std::string(BUNDLE_DIR) + "/" + file));
    ASSERT_TRUE(pf::CreateDirectoryA((drive.root() + "empty").c_str()));
    platform::testing::ScopedProgramPath program(drive.host() + "/prog/game");
    platform::testing::ScopedEnvironment runtime("XDG_RUNTIME_DIR", drive.host().c_str());
    // The demo's user folder is made quietly, in the drive's data folder.
    platform::testing::ScopedEnvironment data("XDG_DATA_HOME", (drive.host() + "/data").c_str());
    ASSERT_TRUE(pf::SetCurrentDirectoryA((drive.root() + "empty").c_str()));
    ASSERT_TRUE(enterDemoFolder());
    char current[512] = {};
    pf::GetCurrentDirectoryA(sizeof current, current);
    EXPECT_EQ(std::string(current), drive.root() + "prog\\demo");

    platform::testing::PlatformSession session("dummy");
    if (!session.started()) GTEST_SKIP() << "SDL's dummy video driver cannot start";
    // No GPU: the warning about the scalers comes, and closes the game.
    const HostServices::GpuPresenterFactory previous = HostServices::installGpuPresenterFactory(&noPresenter);
    std::string title;
    pf::RECT client{};
    const std::string picture = drive.host() + "/window.png";
    bool written = false;
    platform::testing::DialogScript::instance()
        .expect(911)
        .call([&](pf::HWND dialog) {
            const pf::HWND manager = pf::GetParent(dialog);
            char text[256] = {};
            pf::GetWindowTextA(manager, text, sizeof text);
            title = text;
            pf::GetClientRect(manager, &client);
            platform::testing::PlatformSession::sync();
            written = platform::testing::writeShownFramePng(manager, picture);
            pf::PostMessageA(manager, pf::WM_CLOSE, 0, 0);
        })
        .press(pf::IDOK);
    EXPECT_EQ(WinMain(nullptr, nullptr, "", pf::SW_SHOWNORMAL), 0);
    HostServices::installGpuPresenterFactory(previous);
    EXPECT_EQ(title, "Vantrel Demo");
    EXPECT_EQ(client.right, 800);
    EXPECT_EQ(client.bottom, 600);
    ASSERT_TRUE(written);
    EXPECT_EQ(std::system(("pngcheck -q '" + picture + "' >/dev/null").c_str()), 0);
    EXPECT_TRUE(drive.exists("data/vantrel/VantrelDemo/userdata")) << "the user folder was made quietly";
}

}  // namespace
