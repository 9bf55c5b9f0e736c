// Windows by name: placing popups by code and moving windows and objects,
// refreshing areas (judged from the window's frame), magnified views, the
// window origin, cursors, the paint lock, and names that are nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/FCRect.h"
#include "host/FCClickMap.h"
#include "host/FCSCObjects.h"
#include "host/FCViewport.h"
#include "host/tests/ScenarioFixture.h"
#include "platform/windows/Cursor.h"
#include "platform/windows/InputRouter.h"
#include "platform/kernel/MessageQueue.h"
#include "platform/windows/WindowMessages.h"
#include "platform/windows/Painting.h"
#include "platform/testing/ScopedScreen.h"
#include "platform/testing/WindowFrames.h"
#include "surface/FCVSurface.h"
#include "viewport/FCPrintArea.h"
#include "viewport/FCWindow.h"

namespace {

using platform::testing::WindowFrame;

// Drives windows and objects by name and judges the outcome from window rectangles, object state
// and the colours in a window's frame. For the colour checks, ramp gives each palette index a
// distinct colour, a fill changes the picture, and shownAt is compared with rgbOf for the expected
// index. Filling the picture directly does not repaint the window, which is how a refresh can be
// told from its surroundings; fillObject does show its result. Painting happens on the manager's
// thread, so settle has to separate a finished paint from the next change.
class WindowsByName : public host::test::ScenarioFixture {
protected:
    // The outer rectangle in screen coordinates, frame and caption included. The window must
    // exist, as the lookup result is used unchecked.
    pf::RECT windowRect(const char* name) {
        pf::RECT rect{};
        pf::GetWindowRect(scenario_->findWindow(name)->getHwnd(), &rect);
        return rect;
    }

    // The windows belong to the engine manager's thread, which may paint
    // on its own: a message sent there comes back once a paint that runs is
    // done.
    void settle(const char* popup) {
        // The name is built as the popup's name plus "Client", so this works for popups only.
        // WM_NULL asks for nothing; what counts is that SendMessageA returns after the owning
        // thread has handled it.
        const FCString client(FCString(popup), FCString("Client"));
        pf::SendMessageA(scenario_->findWindow(client.getText())->getHwnd(), pf::WM_NULL, 0, 0);
    }

    // The frame's colour (0x00RRGGBB) at a client point of a popup.
    pf::DWORD shownAt(const char* popup, int x, int y) {
        settle(popup);
        const pf::HWND window = scenario_->findWindow(popup)->getHwnd();
        WindowFrame frame(window);
        // An ASSERT cannot be used here, because it returns without a value and this function has
        // to return a colour.
        EXPECT_TRUE(frame.read());
        // Frame pixels count from the window's outer corner, so the client offset is added. With
        // the outer corner at (100, 100) and the client origin at (103, 122), client point (5, 5)
        // is read at (8, 27).
        pf::POINT origin{0, 0};
        pf::ClientToScreen(window, &origin);
        const pf::RECT outer = windowRect(popup);
        return frame.at(origin.x - outer.left + x, origin.y - outer.top + y);
    }

    // Entry i of the picture's colour table becomes (red(i), green(i), blue(i)).
    template <class Colour>
    static void ramp(FCVSurface& picture, Colour colour) {
        std::vector<pf::RGBQUAD> table(256);
        for (int i = 0; i < 256; ++i) {
            const pf::DWORD rgb = colour(i);
            // RGBQUAD stores blue first, so the lowest byte of 0x00RRGGBB goes into its first
            // member.
            table[i] = pf::RGBQUAD{static_cast<pf::BYTE>(rgb & 0xFF), static_cast<pf::BYTE>((rgb >> 8) & 0xFF),
                                   static_cast<pf::BYTE>((rgb >> 16) & 0xFF), 0};
        }
        picture.setPalette(table.data(), 0, 256);
    }

    // A COLORREF is 0x00BBGGRR while the frame yields 0x00RRGGBB, so red and blue change places:
    // 0x00030201 becomes 0x00010203.
    static pf::DWORD rgbOf(const FCVSurface& picture, int index) {
        const pf::COLORREF c = picture.getPaletteColor(index);
        return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    }
};

TEST_F(WindowsByName, PopupsArePlacedByCode) {
    // A fixed screen size makes the expected corners below computable.
    platform::testing::ScopedScreen screen(1024, 768);
    onScenario([&] {
        scenario_->createPopupWindow("pv", nullptr, FCRect(0, 0, 300, 200), nullptr, 0, 0, 8);
        scenario_->createViewportWindow("vp", nullptr, FCRect(0, 0, 40, 30), nullptr, 0, 0);
    });
    auto* popup = dynamic_cast<FCWindow*>(scenario_->findWindow("pv"));
    ASSERT_NE(popup, nullptr);
    // The corners in the table are worked out for exactly 300 by 200, so any other size stops the
    // test here.
    ASSERT_EQ(popup->getWidth(), 300);
    ASSERT_EQ(popup->getHeight(), 200);
    pf::RECT parent{};
    ASSERT_TRUE(pf::GetWindowRect(popup->parentWindow(), &parent));
    // parentClient is the screen position expected for client point (30, 40). parentOrigin serves
    // the opposite way, turning a wanted screen point into client coordinates.
    pf::POINT parentClient{30, 40};
    pf::ClientToScreen(popup->parentWindow(), &parentClient);
    pf::POINT parentOrigin{0, 0};
    pf::ClientToScreen(popup->parentWindow(), &parentOrigin);

    struct Case {
        const char* what;
        std::function<void()> before;
        const char* name;
        int x, y;
        bool keepOnScreen;
        int result;
        pf::POINT corner;  // where the popup's top-left corner is after
    };
    // Centring on the screen gives x = (1024 - 300) / 2 = 362, and (362 + 4) & ~7 = 360, the
    // nearest multiple of 8; y = (768 - 200) / 2 = 284 is not rounded, nor are pointer positions.
    // Kept on the screen, the corner stops at 1024 - 300 = 724 and 768 - 200 = 568. The order of
    // the rows matters: the three that move nothing expect the corner left by the row before them.
    // The last row aims at screen point (-100, -50), which is pulled back to (0, 0).
    const std::vector<Case> cases = {
        {"centred on the screen", nullptr, "pv", FCScenario::kPlaceOnScreen, 0, false, 0, {360, 284}},
        {"centred on the parent", nullptr, "pv", FCScenario::kPlaceOnParent, 0, false, 0,
         {((parent.right - parent.left - 300) / 2 + parent.left + 4) & ~7,
          parent.top + (parent.bottom - parent.top - 200) / 2}},
        {"at the pointer", [] { pf::SetCursorPos(50, 60); }, "pv", FCScenario::kPlaceAtPointer, 0, false, 0,
         {50, 60}},
        {"at the pointer, kept on the screen", [] { pf::SetCursorPos(1000, 700); }, "pv",
         FCScenario::kPlaceAtPointer, 0, false, 0, {724, 568}},
        {"an unused code", nullptr, "pv", 0xFFFF9, 0, false, -5, {724, 568}},
        {"a code for a plain viewport", nullptr, "vp", FCScenario::kPlaceOnScreen, 0, false, FCVWin::kViewport,
         {724, 568}},
        {"a code for nothing", nullptr, "unknown", FCScenario::kPlaceOnScreen, 0, false, 0, {724, 568}},
        {"a point of the parent's client area", nullptr, "pv", 30, 40, false, 0, parentClient},
        {"a point off the screen, kept on it", nullptr, "pv", -100 - parentOrigin.x, -50 - parentOrigin.y, true, 0,
         {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A row without preparation holds an empty std::function, and calling that would throw.
        if (c.before) c.before();
        EXPECT_EQ(scenario_->moveObject(c.name, c.x, c.y, c.keepOnScreen), c.result);
        // The popup is measured even when the row names something else, which shows that a move
        // aimed at another name leaves it alone.
        const pf::RECT now = windowRect("pv");
        EXPECT_EQ(now.left, c.corner.x);
        EXPECT_EQ(now.top, c.corner.y);
        EXPECT_EQ(now.right - now.left, 300) << "the size stays";
        EXPECT_EQ(now.bottom - now.top, 200);
    }
}

TEST_F(WindowsByName, ObjectsMoveByCoordinates) {
    ASSERT_NE(scenario_->create("pa", FCSCType::kPrintArea, 0, 0, 0, 0, 0, 0, 0), nullptr);
    ASSERT_NE(scenario_->createClickmapFrom("map", 6, 5, 0, 0, 0), nullptr);
    ASSERT_NE(scenario_->create("sf", FCSCType::kSurface, 4, 4, 0, 0, 0, 0, 0), nullptr);
    ASSERT_NE(scenario_->create("cur", FCSCType::kCursor, 0, 0, 0, 0, 0, 0, 0), nullptr);
    FCPrintArea* area = scenario_->getPrintArea("pa");
    area->setArea(FCRect(10, 20, 110, 120));

    // A print area is shifted by the given amounts, (10 + 5, 20 + 7) = (15, 27), while the click
    // map below takes the coordinates as its new position.
    EXPECT_EQ(scenario_->moveObject("pa", 5, 7, false), 0);
    EXPECT_EQ(area->getPosition().x, 15);
    EXPECT_EQ(area->getPosition().y, 27);
    EXPECT_EQ(scenario_->moveObject("map", 33, 44, false), 0);
    auto* map = static_cast<FCClickMap*>(scenario_->getObjectBody("map"));
    EXPECT_EQ(map->getX(), 33);
    EXPECT_EQ(map->getY(), 44);
    // An object that cannot be moved answers with the distance of its type from kClickMap, which
    // tells it apart from the 0 of a move that worked.
    EXPECT_EQ(scenario_->moveObject("sf", 1, 1, false), FCSCType::kSurface - FCSCType::kClickMap);
    EXPECT_EQ(scenario_->moveObject("cur", 1, 1, false), FCSCType::kCursor - FCSCType::kClickMap);
    // Codes leave objects alone.
    EXPECT_EQ(scenario_->moveObject("map", FCScenario::kPlaceOnScreen, 0, false), 0);
    EXPECT_EQ(map->getX(), 33);
}

TEST_F(WindowsByName, AreasAreRefreshedFromThePicture) {
    onScenario([&] { scenario_->createPopupWindow("pv", nullptr, FCRect(0, 0, 80, 40), nullptr, 0, 0, 8); });
    FCVSurface* picture = scenario_->getSurfaceOf("pv");
    // Red rises while blue falls, so no two indexes share a colour: index 20 is 0x1400EB.
    ramp(*picture, [](int i) { return static_cast<pf::DWORD>(i << 16 | (255 - i)); });
    scenario_->fillObject("pv", 10);
    ASSERT_NE(scenario_->createClickmapFrom("map", 10, 5, 0, 0, 0), nullptr);
    // The 10 by 5 map now covers x 40 to 49 and y 20 to 24, so (49, 24) is its last point and (50,
    // 25) lies just past it.
    scenario_->moveObject("map", 40, 20, false);

    struct Case {
        const char* what;
        // Kept as a function so that the refresh runs after the loop has changed the picture, not
        // while the table is built.
        std::function<int()> refresh;
        // Points inside and outside what is refreshed.
        pf::POINT inside;
        pf::POINT outside;
    };
    // Areas are a corner and a size with the far edge excluded: 5 + 10 = 15, so 14 is refreshed
    // and 15 is not. Negative sizes extend back from the corner, so 30 and -10 cover 20 to 29.
    const std::vector<Case> cases = {
        {"an area", [&] { return scenario_->refreshWindowArea("pvClient", 5, 5, 10, 10); }, {14, 14}, {15, 15}},
        {"an area given backwards", [&] { return scenario_->refreshWindowArea("pvClient", 30, 30, -10, -10); },
         {20, 20}, {30, 30}},
        {"a click map's area", [&] { return scenario_->refreshClickMapArea("pvClient", "map"); }, {49, 24},
         {50, 25}},
    };
    int colour = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, a paint still running from the previous fillObject could pick up the new
        // fill and colour the outside point too.
        settle("pv");
        picture->fill(colour);
        EXPECT_NE(c.refresh(), 0);
        EXPECT_EQ(shownAt("pv", c.inside.x, c.inside.y), rgbOf(*picture, colour));
        EXPECT_NE(shownAt("pv", c.outside.x, c.outside.y), rgbOf(*picture, colour));
        // Puts the whole window back to index 10. Together with a new colour per round (20, 30,
        // 40), this keeps the remains of one row from passing for the result of the next.
        scenario_->fillObject("pv", 10);
        colour += 10;
    }
    // Without a click map of that name the whole window.
    settle("pv");
    picture->fill(99);
    // "pv" names a window, not a click map, so the call falls back to the whole client area; (79,
    // 39) is the last pixel of 80 by 40.
    EXPECT_NE(scenario_->refreshClickMapArea("pvClient", "pv"), 0);
    EXPECT_EQ(shownAt("pv", 79, 39), rgbOf(*picture, 99));
}

TEST_F(WindowsByName, MagnifiedViewsFollowTheirSource) {
    onScenario([&] {
        scenario_->createViewportWindow("src", nullptr, FCRect(0, 0, 20, 20), nullptr, 0, 0);
        scenario_->createViewportWindow("dst", nullptr, FCRect(0, 30, 20, 50), nullptr, 0, 0);
    });
    auto* source = dynamic_cast<FCViewport*>(scenario_->findWindow("src"));
    auto* target = dynamic_cast<FCViewport*>(scenario_->findWindow("dst"));
    ASSERT_NE(source, nullptr);
    ASSERT_NE(target, nullptr);
    source->getPicture().fill(1);
    // The view starts at source point (10, 10), so target pixel (0, 0) shows that point. The
    // magnified picture is a copy: later changes to the source reach it through a refresh.
    source->magnify(target, 10, 10, 2, 2);
    EXPECT_EQ(target->getPicture().getPixel(0, 0), 1);

    source->getPicture().fill(2);
    EXPECT_EQ(scenario_->refreshMagnifyArea("src", 0, 0, 5, 5), 0);
    EXPECT_EQ(target->getPicture().getPixel(0, 0), 1) << "the rectangle misses the magnified part";
    // This rectangle touches the magnified part but does not contain (10, 10), yet target pixel
    // (0, 0) changes: an overlap redraws more of the target than the overlap itself.
    EXPECT_EQ(scenario_->refreshMagnifyArea("src", 12, 12, 13, 13), 0);
    EXPECT_EQ(target->getPicture().getPixel(0, 0), 2);
    source->getPicture().fill(3);
    EXPECT_EQ(scenario_->refreshMagnify("src"), 0);
    // The last pixel of the 20 by 20 target, showing that the full refresh reaches the far corner.
    EXPECT_EQ(target->getPicture().getPixel(19, 19), 3);
}

TEST_F(WindowsByName, OriginsCursorsAndThePaintLock) {
    onScenario([&] {
        scenario_->createPopupWindow("titled", nullptr, FCRect(0, 0, 60, 40), nullptr, 0, 0, 6);
        scenario_->createPopupWindow("pv", nullptr, FCRect(0, 0, 60, 40), nullptr, 0, 0, 8);
    });
    ASSERT_NE(scenario_->create("cur", FCSCType::kCursor, reinterpret_cast<std::intptr_t>(pf::IDC_CROSS), 0, 0, 0, 0,
                                0, 0),
              nullptr);
    ASSERT_NE(scenario_->create("sf", FCSCType::kSurface, 4, 4, 0, 0, 0, 0, 0), nullptr);

    // The window rectangle's corner in client coordinates: the frame and
    // the caption of a titled popup.
    const FCPoint titled = scenario_->getWindowOrigin("titled");
    // Both values are negative because the outer corner lies to the left of and above the client
    // origin. The untitled popup has no such border, so its origin is 0.
    EXPECT_EQ(titled.x, -pf::GetSystemMetrics(pf::SM_CXDLGFRAME));
    EXPECT_EQ(titled.y, -pf::GetSystemMetrics(pf::SM_CYDLGFRAME) - pf::GetSystemMetrics(pf::SM_CYCAPTION));
    EXPECT_EQ(scenario_->getWindowOrigin("pv").x, 0);
    EXPECT_EQ(scenario_->getWindowOrigin("sf").x, 0);

    // A cursor object's cursor, or a cursor id.
    auto* popup = dynamic_cast<FCWindow*>(scenario_->findWindow("pv"));
    auto* cursor = static_cast<FCSCCursor*>(scenario_->findObject("cur"));
    // One integer argument carries either a pointer to an object's name or a numeric cursor id,
    // hence the cast.
    EXPECT_EQ(scenario_->setWindowCursor("pv", reinterpret_cast<std::intptr_t>("cur")), 0);
    EXPECT_EQ(popup->getCursor().getHandle(), cursor->body()->getHandle());
    EXPECT_EQ(popup->getCursor().getHandle(), pf::LoadCursorA(nullptr, pf::IDC_CROSS));
    // 32512 is the numeric value of IDC_ARROW. Setting the arrow here also gives the next check
    // something to keep, since naming a surface must not change the cursor.
    EXPECT_EQ(scenario_->setWindowCursor("pv", 32512), 0);
    EXPECT_EQ(popup->getCursor().getHandle(), pf::LoadCursorA(nullptr, pf::IDC_ARROW));
    EXPECT_EQ(scenario_->setWindowCursor("pv", reinterpret_cast<std::intptr_t>("sf")), 0);
    EXPECT_EQ(popup->getCursor().getHandle(), pf::LoadCursorA(nullptr, pf::IDC_ARROW)) << "not a cursor object";

    // Held, the viewport keeps showing what it showed; released, it shows
    // its picture.
    FCVSurface* picture = scenario_->getSurfaceOf("pv");
    ramp(*picture, [](int i) { return static_cast<pf::DWORD>(i << 8); });
    scenario_->fillObject("pv", 50);
    // A paint the manager thread had already begun is done before the hold
    // (held, it would draw nothing).
    settle("pv");
    EXPECT_EQ(scenario_->holdViewport("pvClient"), 0);
    EXPECT_EQ(scenario_->holdViewport("pvClient"), 0);
    auto* client = dynamic_cast<FCViewport*>(scenario_->findWindow("pvClient"));
    // Holds are counted, so each needs its own release before the viewport paints again.
    EXPECT_EQ(client->paintLock, 2);
    // The picture turns to index 60 while the window is held, so the frame must go on showing 50
    // through the first release, which merely lowers the count to 1.
    scenario_->fillObject("pv", 60);
    EXPECT_EQ(shownAt("pv", 5, 5), rgbOf(*picture, 50));
    EXPECT_EQ(scenario_->releaseViewport("pvClient"), 0);
    EXPECT_EQ(shownAt("pv", 5, 5), rgbOf(*picture, 50));
    // The count reaches 0 and the held-back picture appears without another fill or refresh call.
    EXPECT_EQ(scenario_->releaseViewport("pvClient"), 0);
    EXPECT_EQ(client->paintLock, 0);
    EXPECT_EQ(shownAt("pv", 5, 5), rgbOf(*picture, 60));
    // A release too many stops at 0. Were the count to fall to -1, the next hold would bring it
    // just to 0 and hold nothing.
    EXPECT_EQ(scenario_->releaseViewport("pvClient"), 0);
    EXPECT_EQ(client->paintLock, 0);

    // Other kinds answer their kind or type.
    EXPECT_EQ(scenario_->holdViewport("pv"), FCVWin::kPopupViewport);
    EXPECT_EQ(scenario_->releaseViewport("sf"), FCSCType::kSurface);
}

TEST_F(WindowsByName, NamesThatAreNothingDoNothing) {
    // Each entry wraps one call so that all can be tried with the same bad name. The waits are
    // included because they must return 0 rather than block on a click map that does not exist.
    // The "cur" entry names a cursor object that this test never creates.
    const std::vector<std::function<int(const char*)>> operations = {
        [&](const char* n) { return scenario_->refreshWindowArea(n, 0, 0, 5, 5); },
        [&](const char* n) { return scenario_->refreshClickMapArea(n, n); },
        [&](const char* n) { return scenario_->refreshMagnify(n); },
        [&](const char* n) { return scenario_->refreshMagnifyArea(n, 0, 0, 5, 5); },
        [&](const char* n) { return scenario_->getWindowOrigin(n).x + scenario_->getWindowOrigin(n).y; },
        [&](const char* n) { return scenario_->moveObject(n, 10, 10, true); },
        [&](const char* n) { return scenario_->moveObject(n, FCScenario::kPlaceOnScreen, 0, true); },
        [&](const char* n) { return scenario_->setWindowCursor(n, 32512); },
        [&](const char* n) { return scenario_->setWindowCursor(n, reinterpret_cast<std::intptr_t>("cur")); },
        [&](const char* n) { return scenario_->holdViewport(n); },
        [&](const char* n) { return scenario_->releaseViewport(n); },
        [&](const char* n) { return scenario_->waitClickMap(n, 1); },
        [&](const char* n) { return scenario_->waitClickMapFrame(n, 1); },
        [&](const char* n) { return scenario_->setClickMapInterval(n, 10); },
        [&](const char* n) { return scenario_->nudgeClickMap(n, true); },
        [&](const char* n) { return scenario_->clickMapX(n); },
        [&](const char* n) { return scenario_->clickMapY(n); },
        [&](const char* n) { return scenario_->ignoreClickMapZero(n); },
        [&](const char* n) { return scenario_->acceptClickMapZero(n); },
    };
    // The cast gives both list elements the type const char*; with a bare nullptr the list's type
    // could not be deduced.
    for (const char* name : {"unknown", static_cast<const char*>(nullptr)}) {
        // The lambdas have no names, so a failure is identified by its position in the list above,
        // counting from 0.
        for (std::size_t i = 0; i < operations.size(); ++i)
            EXPECT_EQ(operations[i](name), 0) << "operation " << i << " of " << (name != nullptr ? name : "null");
    }
}

}  // namespace
