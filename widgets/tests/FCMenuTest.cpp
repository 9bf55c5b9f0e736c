// Pop-up menus of the language resource module, alone and as the engine
// manager's popup menu.
#include "widgets/FCMenu.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "foundation/FCResource.h"
#include "host/FCUlvex.h"
#include "host/HostServices.h"
#include "platform/windows/Keyboard.h"
#include "platform/system/Resources.h"
#include "platform/windows/Window.h"
#include "platform/testing/DialogScript.h"
#include "platform/testing/TestWindow.h"
#include "widgets/WidgetsStartup.h"

namespace {

using platform::testing::dialogScript;
using platform::testing::TestWindow;

// A language module holding menu 300: one pop-up of two commands.
class MenuTest : public ::testing::Test {
protected:
    MenuTest()
        : owner_(pf::WS_OVERLAPPEDWINDOW | pf::WS_VISIBLE, pf::RECT{50, 50, 450, 350}),
          module_(reinterpret_cast<pf::HMODULE>(std::uintptr_t{0x7600})) {
        pf::MenuTemplate menu;
        pf::MenuItemTemplate top;
        top.flags = pf::MF_POPUP;
        top.text = "scene";
        top.items = {{41001, 0, "セーブ", {}}, {41002, 0, "ロード", {}}};
        menu.items = {top};
        pf::addMenuTemplate(module_, "#300", menu);
        FCResource::setModule(module_);
    }
    ~MenuTest() override {
        FCResource::setModule(nullptr);
        pf::removeResources(module_);
    }

    TestWindow owner_;
    pf::HMODULE module_;
};

TEST_F(MenuTest, TracksTheFirstSubMenuAndReturnsTheCommand) {
    FCMenu menu;
    EXPECT_EQ(menu.trackPopup(10, 10, pf::TPM_RETURNCMD), 0) << "no menu yet";
    EXPECT_FALSE(menu.load(owner_.handle(), 301));
    ASSERT_TRUE(menu.load(owner_.handle(), 300));
    const pf::HMENU loaded = menu.getMenu();
    dialogScript().expectMenu().choose(41002);
    EXPECT_EQ(menu.trackPopup(100, 100, pf::TPM_RETURNCMD), 41002);
    dialogScript().expectMenu().key(pf::VK_ESCAPE);
    EXPECT_EQ(menu.trackPopup(100, 100, pf::TPM_RETURNCMD), 0) << "dismissed";
    menu.destroyMenu();
    EXPECT_FALSE(pf::IsMenu(loaded));
    EXPECT_EQ(menu.getMenu(), nullptr);
}

TEST_F(MenuTest, TheEngineManagerShowsItOnItsUiThread) {
    WidgetsStartup::install();
    FCUlvex manager(owner_.handle());
    dialogScript().expectMenu().choose(41001);
    std::atomic<int> chosen{-1};
    std::thread scenario([&] { chosen = manager.requestPopupMenu(300, owner_.handle(), 120, 90); });
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (chosen.load() == -1 && std::chrono::steady_clock::now() < limit) {
        platform::testing::pumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    scenario.join();
    EXPECT_EQ(chosen.load(), 41001);
    HostServices::installPopupMenu(nullptr);
}

}  // namespace
