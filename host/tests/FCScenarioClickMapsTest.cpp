// Click maps by name: the waits of a named map (its results, the boxes for
// maps that cannot wait), the paced wait, and the map's settings.
#include <gtest/gtest.h>

#include <vector>

#include "foundation/FCRect.h"
#include "host/FCClickMap.h"
#include "host/FCSCObjects.h"
#include "host/tests/ScenarioFixture.h"
#include "platform/windows/WindowMessages.h"
#include "platform/testing/MessageBoxScript.h"

namespace {

using platform::testing::messageBoxScript;

// Checks the waits and settings that a scenario reaches through a click map's name. SetUp() makes
// a viewport and a 20 × 10 map but leaves them unlinked; a test that needs a working wait calls
// attach() first. waitOnScenario() runs either kind of wait through onScenario() and hands its
// result back. What a wait returns is arranged beforehand, by reporting a mouse message and
// posting a value to the map, so nothing has to arrive while it runs.
class ClickMapsByName : public host::test::ScenarioFixture {
protected:
    void SetUp() override {
        onScenario([&] { scenario_->createViewportWindow("vp", nullptr, FCRect(0, 0, 40, 30), nullptr, 0, 0); });
        ASSERT_NE(scenario_->createClickmapFrom("map", 20, 10, 0, 0, 0), nullptr);
        // The cast is unchecked and relies on the name having been created as a click map just
        // above.
        map_ = static_cast<FCClickMap*>(scenario_->getObjectBody("map"));
        // Region 3 on the right half.
        map_->fillRect(10, 0, 10, 10, 3);
    }

    void attach() { scenario_->linkObjects("map", "vp", 0, 0, 0); }

    int waitOnScenario(bool frame, int time) {
        int result = 0;
        // The lambda writes to a local variable by reference, so onScenario() may not return
        // before it has run.
        onScenario([&] {
            result = frame ? scenario_->waitClickMapFrame("map", time) : scenario_->waitClickMap("map", time);
        });
        return result;
    }

    FCClickMap* map_ = nullptr;
};

TEST_F(ClickMapsByName, WaitsGiveTheMapsResults) {
    attach();
    ASSERT_TRUE(map_->isAttached());
    struct Case {
        const char* what;
        int message;  // the report before the wait, 0 for none
        int posted;
        bool frame;
        int result;
    };
    // A posted -1 is judged by the last press: after a right one it stays -1, after a left one it
    // becomes 0. Another value, such as 12, passes unchanged even after a right press.
    const std::vector<Case> cases = {
        {"a posted value", 0, 77, false, 77},
        {"a right click", FCClickMap::kRightPress, -1, false, -1},
        {"a right-click code after a left press", FCClickMap::kLeftPress, -1, false, 0},
        {"the paced wait too", FCClickMap::kLeftPress, -1, true, 0},
        {"a posted value to the paced wait", FCClickMap::kRightPress, 12, true, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.message != 0) FCClickMap::defaultClickMapCallback(map_, c.message, 5);
        map_->post(c.posted);
        EXPECT_EQ(waitOnScenario(c.frame, 5), c.result);
    }
    // Nothing comes: the time runs out.
    EXPECT_EQ(waitOnScenario(false, 1), FCClickMap::kTimeout);
    scenario_->setClickMapInterval("map", 30);
    EXPECT_EQ(waitOnScenario(true, 0), FCClickMap::kTimeout);
}

TEST_F(ClickMapsByName, MapsThatCannotWaitSayWhy) {
    ASSERT_NE(scenario_->create("sf", FCSCType::kSurface, 4, 4, 0, 0, 0, 0, 0), nullptr);
    // The boxes carry the next scene's name as their title.
    scenario_->nextScene() = FCString("scene2");
    struct Case {
        const char* name;
        const char* text;
    };
    // attach() is not called in this test, so the map itself gets the first text.
    const Case cases[] = {
        {"map", "指定されたmapは、どこにも関連付けられていません。\nビューポートに関連付けて下さい。"},
        {"sf", "指定されたsfは、クリックマップではありません。\nRESULT_CANCELを返して"},
        {"vp", "指定されたvpは、クリックマップではありません。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messageBoxScript().expect(pf::IDOK, "scene2", c.text);
        // A refused wait gives the same -1 as a right click.
        EXPECT_EQ(scenario_->waitClickMap(c.name, 1), -1);
        messageBoxScript().expect(pf::IDOK, "scene2", c.text);
        EXPECT_EQ(scenario_->waitClickMapFrame(c.name, 1), -1);
    }
    // Each of the six waits has used up its box.
    EXPECT_EQ(messageBoxScript().pendingAnswers(), 0u);
}

TEST_F(ClickMapsByName, SettingsReachTheMap) {
    attach();
    // The pointer of the last mouse message.
    EXPECT_TRUE(map_->onMouse(FCClickMap::kMove, 0, pf::MAKELPARAM(12, 7)));
    EXPECT_EQ(scenario_->clickMapX("map"), 12);
    EXPECT_EQ(scenario_->clickMapY("map"), 7);
    EXPECT_EQ(scenario_->clickMapX("vp"), 0);

    // Region 0 is left out while ignored.
    EXPECT_EQ(scenario_->ignoreClickMapZero("map"), 0);
    // (2, 2) lies in the left half, region 0; (12, 2) lies in region 3 and is still taken.
    EXPECT_FALSE(map_->onMouse(FCClickMap::kMove, 0, pf::MAKELPARAM(2, 2)));
    EXPECT_TRUE(map_->onMouse(FCClickMap::kMove, 0, pf::MAKELPARAM(12, 2)));
    EXPECT_EQ(scenario_->acceptClickMapZero("map"), 0);
    EXPECT_TRUE(map_->onMouse(FCClickMap::kMove, 0, pf::MAKELPARAM(2, 2)));

    // A nudge makes the next wait forget the region.
    EXPECT_EQ(map_->lastRegion(), 0);
    // The nudge acts in a wait that really waits. The first wait below finds the posted 1 and
    // keeps region 0; the second runs out of time and leaves -3.
    EXPECT_EQ(scenario_->nudgeClickMap("map", false), 0);
    map_->post(1);
    EXPECT_EQ(waitOnScenario(false, 1), 1);
    EXPECT_EQ(map_->lastRegion(), 0) << "a queued value does not wait";
    EXPECT_EQ(waitOnScenario(false, 1), FCClickMap::kTimeout);
    EXPECT_EQ(map_->lastRegion(), -3);
}

}  // namespace
