// The animation sequences and areas of the scenario object: an area's
// containers, linked areas and viewport target, the sequence's text under
// its lock, and the registry making and driving both through the creators
// that AnimationStartup installs.
#include "animation/FCSCAnimation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animation/AnimationStartup.h"
#include "foundation/FCLock.h"
#include "host/FCSCObjects.h"
#include "host/FCViewport.h"
#include "host/HostServices.h"
#include "host/tests/ScenarioFixture.h"
#include "surface/FCAnimationSurface.h"

namespace {

// Three cells of 10 x 6.
void makeCells(FCAnimationSurface& cells) {
    // The pixel value is the cell number plus one, so the sequence letters a, b and c show as 1, 2
    // and 3. A test can tell from one pixel which frame was drawn.
    for (int i = 0; i < 3; ++i) cells.add(FCVSurface(10, 6, i + 1), FCAnimationSurfaceContainer::kOpaque);
}

TEST(FCAnimationArea, RelatingSizesTheAreaAndOrdersContainers) {
    FCAnimationSurface cells;
    makeCells(cells);
    FCAnimationSurface tall;
    tall.add(FCVSurface(32, 48, 1), FCAnimationSurfaceContainer::kOpaque);
    FCAnimationSequence steps;

    struct Case {
        const char* what;
        FCRect before;
        FCAnimationSurface* surface;
        FCRect after;
    };
    const Case cases[] = {
        {"an empty rectangle takes the first cell's size", FCRect(100, 50, 100, 50), &tall, FCRect(100, 50, 132, 98)},
        {"a rectangle with a size stays", FCRect(1, 2, 5, 6), &tall, FCRect(1, 2, 5, 6)},
        {"a null surface does nothing", FCRect(7, 7, 7, 7), nullptr, FCRect(7, 7, 7, 7)},
    };
    // A fresh area for each row, since relate() adds the default container and changes the
    // rectangle. The tall cell is 32 x 48, so an empty rectangle at (100, 50) ends at (132, 98).
    // With the null surface not even a container appears.
    for (const Case& c : cases) {
        FCAnimationArea area;
        area.setRect(c.before);
        area.relate(c.surface);
        EXPECT_EQ(area.getRect(), c.after) << c.what;
        EXPECT_EQ(area.getContainers().size(), c.surface != nullptr ? 1u : 0u) << c.what;
    }

    FCAnimationArea area;
    // Only the corner is set. The rectangle is still empty, so the next call sizes it from the
    // tall cell to (100, 50, 132, 98), on which the later growth builds.
    area.setPosition(100, 50);
    area.relate(&tall);
    area.relate(&steps);
    // The cast picks the sequence overload; a bare nullptr would fit the surface one as well.
    area.relate(static_cast<FCAnimationSequence*>(nullptr));
    ASSERT_EQ(area.getContainers().size(), 1u) << "the default container again";
    const FCAnimationContainer& first = *area.getContainers()[0];
    EXPECT_TRUE(first.isName(FCAnimationArea::kDefaultContainer));
    EXPECT_EQ(first.order, 1);
    EXPECT_EQ(first.surface, &tall);
    EXPECT_EQ(first.sequence, &steps) << "a null sequence is ignored";

    // (name, order, x, y, enabled); equal orders keep the order of adding.
    area.relateContainer("eyes", &cells, &steps, 1, 40, 0, 1);
    // A second container of the same name is added, not merged, and its order 0 puts it ahead of
    // the default container, whose order is 1. Its cell at offset (-10, 45) covers (90, 95, 100,
    // 101), and the first eyes' cell covers (140, 50, 150, 56). Together with (100, 50, 132, 98)
    // they give the rectangle checked below.
    area.relateContainer("eyes", &cells, &steps, 0, -10, 45, 0);
    area.relateContainer("mouth", &cells, &steps, 1, 0, 0, 1);
    area.relateContainer("none", &cells, nullptr, 0, 0, 0, 1);
    area.relateContainer("none", nullptr, &steps, 0, 0, 0, 1);
    ASSERT_EQ(area.getContainers().size(), 4u) << "two of one name; none without surface or sequence";
    // The drawing order is a list apart from getContainers(), and names alone are enough to check
    // it. The three containers of order 1 follow in the order they were added: default, eyes,
    // mouth.
    std::vector<std::string> order;
    for (const FCAnimationContainer* c : area.getOrder()) order.push_back(c->name.getText());
    EXPECT_EQ(order, (std::vector<std::string>{"eyes", FCAnimationArea::kDefaultContainer, "eyes", "mouth"}));
    EXPECT_FALSE(area.getOrder()[0]->isEnabled());
    EXPECT_EQ(area.getOrder()[0]->x, -10);
    EXPECT_EQ(area.getRect(), FCRect(90, 50, 150, 101)) << "grown by both eyes' cells";

    FCAnimationArea child;
    area.addChild(&child);
    area.addChild(&area);
    area.addChild(nullptr);
    ASSERT_EQ(area.getChildren().size(), 1u) << "not itself, not null";
    EXPECT_EQ(area.getChildren()[0], &child);
    EXPECT_FALSE(area.isReady()) << "no target yet";
    FCVSurface picture(200, 200, 0);
    area.setTarget(&picture);
    // A null target is ignored, so the picture set just before must still be there.
    area.setTarget(static_cast<FCVSurface*>(nullptr));
    EXPECT_EQ(area.targetPicture(), &picture);
    EXPECT_TRUE(area.isReady());
}

TEST(FCAnimationArea, AViewportsPictureIsATarget) {
    FCViewport view(nullptr, FCString("view"), FCRect(0, 0, 32, 16));
    // The value 9 differs from the cells' 1 to 3, so the backup can be recognised as the picture
    // from before any frame was drawn.
    view.getPicture().fill(9);
    FCAnimationSurface cells;
    makeCells(cells);
    FCAnimationArea area;
    FCAnimationSequence steps;
    // The area starts empty at (0, 0), so this first cell moves its corner to the offset: the
    // rectangle becomes (4, 4, 14, 10).
    area.relateContainer("c", &cells, &steps, 0, 4, 4, 1);
    area.setViewport(&view);
    EXPECT_EQ(area.targetPicture(), &view.getPicture());
    EXPECT_TRUE(area.isReady());
    area.backup();
    ASSERT_NE(area.getBackup(), nullptr);
    EXPECT_EQ(area.getBackup()->getWidth(), 10);
    EXPECT_EQ(area.getBackup()->getPixel(2, 2), 9u);

    // The area's own frames draw into the picture.
    steps.setSequence("bc", 0);
    // The sequence was set with 0 for stopping at its end, so b and c go on alternating until
    // stop(). That is why either pixel value is accepted further down.
    area.start(false, nullptr, nullptr);
    EXPECT_TRUE(area.isRunning());
    FCRect changed;
    // Each poll hands back the part changed since the last one, so the parts are united until
    // something has been drawn. The first frame marks the whole area as changed, not just the
    // cell.
    ASSERT_TRUE(host::test::serveUntil([&] {
        FCRect part;
        area.pollUpdate(part);
        changed.unite(part);
        return !changed.isEmpty();
    }));
    EXPECT_EQ(changed, FCRect(4, 4, 14, 10));
    area.stop(false);
    {
        FCLock hold(view.pictureLock());
        // The container's cells lie at its offset from the area's corner,
        // which its first cell placed at (4, 4): at (8, 8).
        const unsigned shown = view.getPicture().getPixel(9, 9);
        // The cell spans (8, 8) to (18, 14) and the area ends at (14, 10), so pixel (9, 9) lies
        // inside both. Cell b gives 2 and cell c gives 3.
        EXPECT_TRUE(shown == 2u || shown == 3u) << shown;
    }
    EXPECT_TRUE(area.hasEnded());
    // Once the area has ended, a poll has nothing more to report.
    EXPECT_EQ(area.pollUpdate(changed), 0);
}

// Installs the animation creators for the length of one test. The makers live in HostServices and
// outlast the fixture, so the earlier ones are put back at the end.
class ScenarioAnimations : public host::test::ScenarioFixture {
protected:
    ScenarioAnimations()
        : previousSequenceMaker_(HostServices::animationSequenceMaker()),
          previousAreaMaker_(HostServices::animationAreaMaker()) {
        // The initialisers above have already saved the previous makers; saving them after this
        // call would keep the new ones instead.
        AnimationStartup::install();
    }
    ~ScenarioAnimations() override {
        HostServices::installAnimationSequenceMaker(previousSequenceMaker_);
        HostServices::installAnimationAreaMaker(previousAreaMaker_);
    }

    HostServices::AnimationSequenceMaker previousSequenceMaker_;
    HostServices::AnimationAreaMaker previousAreaMaker_;
};

TEST_F(ScenarioAnimations, TheRegistryMakesLinksAndStopsTheAreas) {
    onScenario([&] { scenario_->createViewport("view", nullptr, 0, 0, 64, 48, nullptr); });
    const FCRect rect(2, 2, 12, 8);
    // Rectangle and text travel through the integer arguments of create() as addresses, so they
    // have to stay alive during the call. The number selects the kind: 110 gives an area, 109 a
    // sequence and 108 a surface of cells.
    ASSERT_NE(scenario_->create("area", 110, reinterpret_cast<std::intptr_t>(&rect), 0, 0, 0, 0, 0, 0), nullptr);
    ASSERT_NE(scenario_->create("seq", 109, reinterpret_cast<std::intptr_t>("0,1,2"), 1, 0, 0, 0, 0, 0), nullptr);
    ASSERT_NE(scenario_->create("cells", 108, 0, 0, 0, 0, 0, 0, 0), nullptr);
    // The registry makes the surface empty, so its cells are added through the object's body
    // before the area is related to it.
    makeCells(*static_cast<FCAnimationSurface*>(scenario_->getObjectBody("cells")));

    auto* area = static_cast<FCAnimationArea*>(scenario_->getObjectBody("area", 110));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->getRect(), rect);
    auto* steps = static_cast<FCAnimationSequence*>(scenario_->getObjectBody("seq"));
    EXPECT_STREQ(steps->getText().getText(), "0,1,2");
    EXPECT_EQ(steps->getStopAtEnd(), 1);

    // The offset counts from the area's corner: (2 + 30, 2 + 20) puts the 10 x 6 cell at (32, 22,
    // 42, 28), and the rectangle grows to take it in.
    scenario_->relateAnimation("area", "cells", "seq", 0, 30, 20, 1);
    ASSERT_EQ(area->getContainers().size(), 1u);
    EXPECT_STREQ(area->getContainers()[0]->name.getText(), "cells") << "named after the surface";
    EXPECT_EQ(area->getRect(), FCRect(2, 2, 42, 28)) << "the cell at (30, 20) from the corner";
    scenario_->linkObjects("area", "view", 0, 0, 0);
    EXPECT_EQ(area->getViewport(), scenario_->findWindow("view"));

    // Started by the scenario, the area draws its frames on its own thread.
    steps->setSequence("abc", 0);
    FCViewport* view = area->getViewport();
    ASSERT_NE(view, nullptr);
    scenario_->startAnimation("area", 1);
    EXPECT_TRUE(area->isRunning());
    EXPECT_NE(area->getBackup(), nullptr) << "backed up first";
    // Pixel (33, 23) lies one in from the cell's corner. The sequence loops, so frame c comes
    // round again when a poll misses it. The picture's lock is held because the area's thread
    // draws into the same picture.
    EXPECT_TRUE(host::test::serveUntil([&] {
        FCLock hold(view->pictureLock());
        return view->getPicture().getPixel(33, 23) == 3u;
    })) << "frame c at (32, 22)";
    scenario_->setAnimationSequence("seq", "3", 0);
    EXPECT_STREQ(steps->getText().getText(), "3");
    EXPECT_EQ(steps->getStopAtEnd(), 0);
    // The area is still running here, so the release has to end its thread as well as delete it.
    // The pointers area and steps must not be used afterwards, which is why the check goes by
    // name.
    onScenario([&] { scenario_->releaseAll(); });
    EXPECT_EQ(scenario_->findObject("area"), nullptr) << "stopped and deleted";
}

}  // namespace
