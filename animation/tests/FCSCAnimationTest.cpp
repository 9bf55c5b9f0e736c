// The animation sequences and areas of the scenario object: an area's
// containers, linked areas and viewport target, the sequence's text under
// its lock, and the registry making and driving both through the creators
// that AnimationStartup installs.
#include "animation/FCSCAnimation.h"

#include <gtest/gtest.h>

#include "animation/AnimationStartup.h"
#include "host/FCSCObjects.h"
#include "host/FCViewport.h"
#include "host/HostServices.h"
#include "host/tests/ScenarioFixture.h"
#include "surface/FCAnimationSurface.h"

namespace {

// Three cells of 10 x 6.
void makeCells(FCAnimationSurface& cells) {
    for (int i = 0; i < 3; ++i) cells.add(FCVSurface(10, 6, i + 1), FCAnimationSurfaceContainer::kOpaque);
}

TEST(FCAnimationArea, ContainersSizeAndGrowTheArea) {
    FCAnimationSurface cells;
    makeCells(cells);
    FCAnimationSequence steps;
    FCAnimationArea area;
    area.relate(&cells);
    ASSERT_EQ(area.getContainers().size(), 1u);
    EXPECT_EQ(area.getArea(), FCRect(0, 0, 10, 6)) << "an empty area becomes one cell";
    area.relate(&steps);
    ASSERT_EQ(area.getContainers().size(), 1u) << "the default container again";
    EXPECT_STREQ(area.getContainers()[0].name.getText(), FCAnimationArea::kDefaultContainer);
    EXPECT_EQ(area.getContainers()[0].surface, &cells);
    EXPECT_EQ(area.getContainers()[0].sequence, &steps);

    area.relateContainer("eyes", &cells, &steps, 20, 4, 7, 8);
    ASSERT_EQ(area.getContainers().size(), 2u);
    EXPECT_EQ(area.getContainers()[1].rect, FCRect(20, 4, 30, 10));
    EXPECT_EQ(area.getContainers()[1].values[3], 8);
    EXPECT_EQ(area.getArea(), FCRect(0, 0, 30, 10)) << "grown by the container";

    FCAnimationArea other;
    area.addLinkedArea(&other);
    area.addLinkedArea(&area);
    ASSERT_EQ(area.getLinkedAreas().size(), 1u) << "not itself";
    EXPECT_EQ(area.getLinkedAreas()[0], &other);
    EXPECT_FALSE(area.isReady()) << "no target yet";
}

TEST(FCAnimationArea, AViewportsPictureIsATarget) {
    FCViewport view(nullptr, FCString("view"), FCRect(0, 0, 32, 16));
    view.getPicture().fill(9);
    FCAnimationSurface cells;
    makeCells(cells);
    FCAnimationArea area;
    area.relateContainer("c", &cells, nullptr, 4, 4, 0, 0);
    area.setViewport(&view);
    EXPECT_EQ(area.targetPicture(), &view.getPicture());
    EXPECT_TRUE(area.isReady());
    area.backup();
    ASSERT_NE(area.getBackup(), nullptr);
    EXPECT_EQ(area.getBackup()->getWidth(), 10);
    EXPECT_EQ(area.getBackup()->getPixel(2, 2), 9u);

    area.start(false, &FCSCAnimationArea::standardStep, nullptr);
    EXPECT_TRUE(area.isRunning());
    FCRect changed(1, 1, 2, 2);
    EXPECT_EQ(area.pollUpdate(changed), 1);
    EXPECT_TRUE(changed.isEmpty()) << "the standard step draws nothing";
    area.stop();
    EXPECT_TRUE(area.hasEnded());
    EXPECT_EQ(area.pollUpdate(changed), 0);
}

class ScenarioAnimations : public host::test::ScenarioFixture {
protected:
    ScenarioAnimations()
        : previousSequenceMaker_(HostServices::animationSequenceMaker()),
          previousAreaMaker_(HostServices::animationAreaMaker()) {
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
    ASSERT_NE(scenario_->create("area", 110, reinterpret_cast<std::intptr_t>(&rect), 0, 0, 0, 0, 0, 0), nullptr);
    ASSERT_NE(scenario_->create("seq", 109, reinterpret_cast<std::intptr_t>("0,1,2"), 1, 0, 0, 0, 0, 0), nullptr);
    ASSERT_NE(scenario_->create("cells", 108, 0, 0, 0, 0, 0, 0, 0), nullptr);
    makeCells(*static_cast<FCAnimationSurface*>(scenario_->getObjectBody("cells")));

    auto* area = static_cast<FCAnimationArea*>(scenario_->getObjectBody("area", 110));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->getArea(), rect);
    auto* steps = static_cast<FCAnimationSequence*>(scenario_->getObjectBody("seq"));
    EXPECT_STREQ(steps->getText().getText(), "0,1,2");
    EXPECT_EQ(steps->getStopAtEnd(), 1);

    scenario_->relateAnimation("area", "cells", "seq", 30, 20, 0, 0);
    ASSERT_EQ(area->getContainers().size(), 1u);
    EXPECT_STREQ(area->getContainers()[0].name.getText(), "cells") << "named after the surface";
    EXPECT_EQ(area->getArea(), FCRect(2, 2, 40, 26));
    scenario_->linkObjects("area", "view", 0, 0, 0);
    EXPECT_EQ(area->getViewport(), scenario_->findWindow("view"));

    scenario_->startAnimation("area", 1);
    EXPECT_TRUE(area->isRunning());
    EXPECT_NE(area->getBackup(), nullptr) << "backed up first";
    scenario_->setAnimationSequence("seq", "3", 0);
    EXPECT_STREQ(steps->getText().getText(), "3");
    EXPECT_EQ(steps->getStopAtEnd(), 0);
    onScenario([&] { scenario_->releaseAll(); });
    EXPECT_EQ(scenario_->findObject("area"), nullptr) << "stopped and deleted";
}

}  // namespace
