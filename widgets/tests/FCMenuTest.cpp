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
    // The module handle is just the number 0x7600 cast to a handle. The menu template is
    // registered under it and FCResource is pointed at it, so loads by id look there and the tests
    // need no resource library on disk.
    MenuTest()
        : owner_(pf::WS_OVERLAPPEDWINDOW | pf::WS_VISIBLE, pf::RECT{50, 50, 450, 350}),
          module_(reinterpret_cast<pf::HMODULE>(std::uintptr_t{0x7600})) {
        pf::MenuTemplate menu;
        pf::MenuItemTemplate top;
        top.flags = pf::MF_POPUP;
        top.text = "scene";
        // 41001 and 41002 are the command ids that a tracked menu gives back under TPM_RETURNCMD.
        top.items = {{41001, 0, "セーブ", {}}, {41002, 0, "ロード", {}}};
        menu.items = {top};
        // "#300" is the Windows text form of the integer resource id 300, so load(owner, 300)
        // finds this template while 301 finds nothing.
        pf::addMenuTemplate(module_, "#300", menu);
        FCResource::setModule(module_);
    }
    // FCResource lets go of the module before its resources are removed, so it never points at a
    // module whose menus are already gone.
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
    const pf::HMENU loaded = menu.getHandle();
    // The answer is scripted before the call because trackPopup returns only once the menu has
    // been answered.
    dialogScript().expectMenu().choose(41002);
    EXPECT_EQ(menu.trackPopup(100, 100, pf::TPM_RETURNCMD), 41002);
    dialogScript().expectMenu().key(pf::VK_ESCAPE);
    EXPECT_EQ(menu.trackPopup(100, 100, pf::TPM_RETURNCMD), 0) << "dismissed";
    // The handle was copied into loaded beforehand, because getHandle gives null after the destroy
    // and IsMenu would have nothing to test.
    menu.destroyMenu();
    EXPECT_FALSE(pf::IsMenu(loaded));
    EXPECT_EQ(menu.getHandle(), nullptr);
}

TEST_F(MenuTest, ReloadingDestroysTheFirstAndNoOwnerShowsNothing) {
    FCMenu menu;
    ASSERT_NE(menu.load(owner_.handle(), 300), nullptr);
    const pf::HMENU first = menu.getHandle();
    ASSERT_NE(menu.load(300), nullptr);
    EXPECT_FALSE(pf::IsMenu(first)) << "the second load destroyed the first menu";
    EXPECT_EQ(menu.getOwner(), owner_.handle()) << "a load without owner keeps it";
    EXPECT_TRUE(menu.isValid());

    const pf::HMENU second = menu.getHandle();
    const pf::HMENU made = pf::CreateMenu();
    // attach takes over the handle, returns it, and destroys the menu held until then. It also
    // drops the owner, which sets up the ownerless trackPopup below.
    EXPECT_EQ(menu.attach(made), made);
    EXPECT_FALSE(pf::IsMenu(second));
    EXPECT_EQ(menu.getOwner(), nullptr) << "attach forgets the owner";
    ASSERT_NE(menu.load(300), nullptr);
    EXPECT_EQ(menu.trackPopup(100, 100, pf::TPM_RETURNCMD), 0) << "no owner: nothing shown";
    // A result of 0 can also mean a dismissed menu; the empty list of shown dialogs tells the two
    // apart.
    EXPECT_TRUE(dialogScript().shown().empty());

    const pf::HMENU kept = menu.getHandle();
    // clear only forgets the handle. The test keeps a copy and destroys it itself, otherwise the
    // menu would outlive its FCMenu.
    menu.clear();
    EXPECT_FALSE(menu.isValid());
    EXPECT_EQ(menu.destroyMenu(), 0) << "nothing held";
    EXPECT_TRUE(pf::IsMenu(kept)) << "clear does not destroy";
    EXPECT_TRUE(destroyMenuHandle(kept));
    EXPECT_FALSE(destroyMenuHandle(nullptr));
}

TEST_F(MenuTest, EnabledStateOfItems) {
    FCMenu menu;
    ASSERT_NE(menu.create(), nullptr);
    ASSERT_TRUE(menu.appendItem(41020, "on", pf::MF_STRING));
    ASSERT_TRUE(menu.appendItem(41021, "off", pf::MF_STRING | pf::MF_GRAYED));
    struct Case {
        pf::UINT item;
        bool byPosition;
        int enabled;
    };
    // The answer has three states: 1 enabled, 0 greyed, -1 no such item. Position 1 is the second
    // item, 41021, and so gives 0; id 41999 and position 7 match nothing in a menu of two.
    for (const Case& c : {Case{41020, false, 1}, Case{41021, false, 0}, Case{1, true, 0}, Case{41999, false, -1},
                          Case{7, true, -1}}) {
        EXPECT_EQ(isMenuItemEnabled(menu.getHandle(), c.item, c.byPosition), c.enabled) << c.item;
    }
    EXPECT_EQ(isMenuItemEnabled(nullptr, 41020, false), -1);
    EXPECT_TRUE(menu.remove(41021, pf::MF_BYCOMMAND));
    EXPECT_EQ(isMenuItemEnabled(menu.getHandle(), 41021, false), -1);
}

TEST_F(MenuTest, ASubMenuBuiltByHandleIsChosenFrom) {
    FCMenu menu;
    ASSERT_NE(menu.create(), nullptr);
    // The pop-up grows step by step: copy goes to 0, paste to 1, a separator at 1 pushes paste to
    // 2, and cut, inserted before command 41032, pushes it to 3. The deeper menu then lands at 4,
    // which explains the ids expected at positions 0, 2 and 3 below.
    const pf::HMENU popup = insertSubMenu(menu.getHandle(), "edit", 0, true);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(pf::GetSubMenu(menu.getHandle(), 0), popup);
    ASSERT_TRUE(insertMenuTextItem(popup, 41030, "copy", 0, true));
    ASSERT_TRUE(insertSubMenuTextItem(menu.getHandle(), 0, 41032, "paste", 1, true));
    ASSERT_TRUE(insertSeparatorInSubMenu(menu.getHandle(), 0, 1, true));
    ASSERT_TRUE(menu.insertItemInSubMenu(0, 41031, "cut", 41032, false)) << "before paste, by command";
    const pf::HMENU deeper = insertSubMenuInSubMenu(menu.getHandle(), 0, "more", 4, true);
    ASSERT_NE(deeper, nullptr);
    // "edit" must stay at position 0 of the menu itself, because the calls below still reach the
    // pop-up through index 0.
    ASSERT_TRUE(menu.insertItem(41033, "select all", 0, true, nullptr, deeper));
    EXPECT_FALSE(menu.insertItemInSubMenu(5, 41034, "none", 0, true)) << "no sub-menu there";
    EXPECT_EQ(pf::GetMenuItemID(popup, 0), 41030u);
    EXPECT_EQ(pf::GetMenuItemID(popup, 2), 41031u);
    EXPECT_EQ(pf::GetMenuItemID(popup, 3), 41032u);

    // With false the number is a command id rather than a position, so repeating the call fails
    // once 41030 is gone.
    EXPECT_TRUE(menu.removeFromSubMenu(0, 41030, false));
    EXPECT_FALSE(removeFromSubMenu(menu.getHandle(), 0, 41030, false)) << "gone already";
    EXPECT_FALSE(insertMenuTextItem(nullptr, 1, "x", 0, true));
    EXPECT_EQ(insertSubMenu(nullptr, "x", 0, true), nullptr);

    // trackPopup shows nothing without an owner, so one is set first. It tracks the first
    // sub-menu, which is why 41032 can be chosen from "edit".
    menu.setOwner(owner_.handle());
    dialogScript().expectMenu().choose(41032);
    EXPECT_EQ(menu.trackPopup(100, 100, pf::TPM_RETURNCMD), 41032);
}

TEST_F(MenuTest, TheEngineManagerShowsItOnItsUiThread) {
    WidgetsStartup::install();
    FCUlvex manager(owner_.handle());
    dialogScript().expectMenu().choose(41001);
    // -1 is neither a command id nor the 0 of a dismissed menu, so it can stand for "no answer
    // yet". It is atomic because the scenario thread writes it while this one reads.
    std::atomic<int> chosen{-1};
    std::thread scenario([&] { chosen = manager.requestPopupMenu(300, owner_.handle(), 120, 90); });
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The request comes from the scenario thread but the menu is shown on this one, so this thread
    // has to pump messages before it joins; joining first would leave the request unanswered.
    while (chosen.load() == -1 && std::chrono::steady_clock::now() < limit) {
        platform::testing::pumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    scenario.join();
    EXPECT_EQ(chosen.load(), 41001);
    // Takes the popup menu service out again, so that it does not stay installed for later tests.
    HostServices::installPopupMenu(nullptr);
}

}  // namespace
