// Sprites over the shared pattern table: the table's modes and its life
// with its users, the hide count, the drawing step of an ended sequence,
// collisions, and a control drawing its sprites in order.
#include "animation/FCAnimationSprite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animation/FCAnimationSequence.h"
#include "animation/FCAnimationSpritePatternSurface.h"
#include "animation/FCSpriteControl.h"
#include "foundation/FCRectSet.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "platform/testing/TempDrive.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// Four 4 × 4 frames side by side; frame n is filled with index n + 1,
// whose colour is (n + 1) × 0x40 in red.
FCVSurface framesPicture() {
    FCVSurface picture(16, 4, 0);
    for (int n = 0; n < 4; ++n) {
        const FCRect frame(4 * n, 0, 4 * n + 4, 4);
        picture.fill(n + 1, &frame);
        picture.setPaletteEntry(n + 1, (n + 1) * 0x40 - 1, 0, 0);
    }
    return picture;
}

// Pattern slot 0 holds framesPicture cut into four frames while the
// fixture lives (the fixture's own sprite keeps the table alive).
class SpriteFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(FCAnimationSprite::getPatternUsers(), 1) << "only the fixture's keeper";
        FCAnimationSprite::createSurface(0, framesPicture(), FCAnimationSprite::kGridMode, 4, 1, 0, 16);
    }

    // A sprite at (x, y) playing the text (stopping at its end) on slot 0.
    static void setUpSprite(FCAnimationSprite& sprite, const char* text, int x, int y) {
        sprite.create(1);
        sprite.setSequence(0, text, 1);
        sprite.selectSequence(0, true);
        sprite.setPattern(0);
        sprite.setPosition(x, y, true);
    }

    FCAnimationSprite keeper_;
};

TEST(FCAnimationSpritePatterns, ModesFillTheTableAndTheLastUserEmptiesIt) {
    ASSERT_EQ(FCAnimationSprite::getPatternUsers(), 0);
    {
        FCAnimationSprite first;
        FCVSurface picture(256, 96, 1);
        FCAnimationSprite::createSurface(3, picture, FCAnimationSprite::kGridMode, 4, 2, 0, 12);
        const FCAnimationSpritePatternSurface* grid = FCAnimationSprite::getPatternSurface(3);
        ASSERT_NE(grid, nullptr);
        ASSERT_EQ(grid->getFrameCount(), 8);
        EXPECT_EQ(grid->getFrame(5)->getRect(), FCRect(64, 48, 128, 96));
        EXPECT_EQ(grid->getFrame(7)->getLevel(), 12);

        FCAnimationSprite::createSurface(4, picture, FCAnimationSprite::kListMode, 3, 0, -1, 10);
        FCAnimationSprite::setPatternRect(4, 1, 10, 20, 5, 6, 7);
        FCAnimationSprite::setPatternRect(4, 3, 0, 0, 1, 1, 1);  // no frame 3
        const FCAnimationSpritePatternSurface* list = FCAnimationSprite::getPatternSurface(4);
        ASSERT_EQ(list->getFrameCount(), 3);
        EXPECT_EQ(list->getColorKey(), 1) << "the top-left index";
        EXPECT_EQ(list->getFrame(0)->getLevel(), 10);
        EXPECT_EQ(list->getFrame(1)->getRect(), FCRect(10, 20, 15, 26));
        EXPECT_EQ(list->getFrame(1)->getLevel(), 7);

        // The file form loads the picture by its name.
        platform::testing::TempDrive drive{'T'};
        picture.saveBmp("T:\\pattern.bmp");
        FCAnimationSprite::createSurface(6, "T:\\pattern.bmp", FCAnimationSprite::kGridMode, 4, 2, 0, 16);
        ASSERT_EQ(FCAnimationSprite::getPatternSurface(6)->getFrameCount(), 8);
        EXPECT_EQ(FCAnimationSprite::getPatternSurface(6)->getFrame(5)->getRect(), FCRect(64, 48, 128, 96));
        EXPECT_EQ(FCAnimationSprite::getPatternSurface(6)->getPicture().getWidth(), 256);

        FCAnimationSprite::createSurface(5, picture, 2, 4, 2, 0, 16);
        ASSERT_NE(FCAnimationSprite::getPatternSurface(5), nullptr);
        EXPECT_EQ(FCAnimationSprite::getPatternSurface(5)->getFrameCount(), 0) << "other modes only make it";
        FCAnimationSprite::createSurface(64, picture, FCAnimationSprite::kGridMode, 4, 2, 0, 16);
        EXPECT_EQ(FCAnimationSprite::getPatternSurface(64), nullptr);

        FCAnimationSprite::createPatternAlpha(3, 0);
        EXPECT_NE(FCAnimationSprite::getPatternSurface(3)->getPicture().getAlphaSurface(), nullptr);
        FCAnimationSprite::deletePatternAlpha(3);
        EXPECT_EQ(FCAnimationSprite::getPatternSurface(3)->getPicture().getAlphaSurface(), nullptr);

        {
            FCAnimationSprite second;
            FCSpriteControl control;
            EXPECT_EQ(FCAnimationSprite::getPatternUsers(), 3);
        }
        EXPECT_NE(FCAnimationSprite::getPatternSurface(3), nullptr) << "one user is left";
    }
    EXPECT_EQ(FCAnimationSprite::getPatternUsers(), 0);
    for (int index : {3, 4, 5, 6}) EXPECT_EQ(FCAnimationSprite::getPatternSurface(index), nullptr);
}

TEST(FCAnimationSprite, HideCountNests) {
    struct Case {
        const char* steps;  // h hide, s show, f show with force
        int count;
    };
    const Case cases[] = {
        {"hhs", -1}, {"hhss", 0}, {"hhsss", 0}, {"s", 0}, {"hhhf", 0}, {"hf", 0}, {"hhfh", -1},
    };
    for (const Case& c : cases) {
        FCAnimationSprite sprite;
        for (const char* step = c.steps; *step != '\0'; ++step) {
            if (*step == 'h') sprite.hide();
            if (*step == 's') sprite.show(false);
            if (*step == 'f') sprite.show(true);
        }
        EXPECT_EQ(sprite.getHideCount(), c.count) << c.steps;
        EXPECT_EQ(sprite.isShown(), c.count >= 0) << c.steps;
    }

    // The dirty forms add the base when the visibility was the other one.
    FCAnimationSprite sprite;
    sprite.setPosition(3, 4, true);
    FCRectSet dirty;
    sprite.showDirty(dirty, false);
    EXPECT_EQ(dirty.getCount(), 0) << "already shown";
    sprite.hideDirty(dirty);
    EXPECT_EQ(dirty.getCount(), 1);
    dirty.clear();
    sprite.hideDirty(dirty);
    EXPECT_EQ(dirty.getCount(), 0) << "already hidden";
    sprite.showDirty(dirty, false);
    EXPECT_EQ(dirty.getCount(), 1) << "hidden before, even if still hidden";
    EXPECT_FALSE(sprite.isShown());
}

TEST_F(SpriteFixture, AnEndedSequenceKeepsItsLastFrameOnRedrawOrMove) {
    FCAnimationSprite sprite;
    setUpSprite(sprite, "ab", 2, 2);
    FCVSurface target(16, 16, 9);
    const auto plainStep = [&] {
        sprite.prepare(nullptr, false);
        sprite.draw(target, false);
    };
    plainStep();
    EXPECT_EQ(target.getPixel(2, 2), 1);
    plainStep();
    EXPECT_EQ(target.getPixel(5, 5), 2);

    // The sequence has ended: a plain step draws nothing.
    target.fill(9);
    plainStep();
    EXPECT_EQ(target.getPixel(2, 2), 9);
    // A redraw shows the last frame again.
    sprite.prepare(nullptr, true);
    sprite.draw(target, true);
    EXPECT_EQ(target.getPixel(2, 2), 2);
    // So does a move, at the new place.
    target.fill(9);
    ASSERT_EQ(sprite.computeNextRect(6, 1, true), 1);
    sprite.draw(target, false);
    EXPECT_EQ(target.getPixel(8, 3), 2);
    EXPECT_EQ(target.getPixel(7, 2), 9);
    EXPECT_EQ(sprite.getBase(), FCRect(8, 3, 12, 7));
    EXPECT_EQ(sprite.computeNextRect(0, 0, false), 0) << "no pending frame without holdLast";

    // Hidden: no rectangle and no drawing.
    sprite.hide();
    EXPECT_EQ(sprite.computeNextRect(0, 0, true), 0);
    target.fill(9);
    sprite.draw(target, true);
    EXPECT_EQ(target.getPixel(8, 3), 9);
}

TEST_F(SpriteFixture, TheSequencePositionMovesTheSpriteEachStep) {
    FCAnimationSprite sprite;
    setUpSprite(sprite, "a(4,0)b", 0, 0);
    FCVSurface target(16, 16, 9);
    // The position step draws nothing; the next frame is drawn 4 pixels on
    // from the last one.
    for (int step = 0; step < 4; ++step) {
        sprite.prepare(nullptr, false);
        sprite.draw(target, false);
    }
    EXPECT_EQ(target.getPixel(0, 0), 1);
    EXPECT_EQ(target.getPixel(4, 0), 2);
    EXPECT_EQ(target.getPixel(8, 0), 9);
    EXPECT_EQ(sprite.getBase(), FCRect(4, 0, 8, 4));

    FCRectSet dirty;
    sprite.moveAndDraw(target, 12, 12, dirty, true);
    EXPECT_EQ(sprite.getBase(), FCRect(12, 12, 16, 16));
    EXPECT_EQ(target.getPixel(12, 12), 2);
    EXPECT_EQ(dirty.getCount(), 2) << "the old and the new base";
}

// A sprite that notes its collisions and answers as told.
class NotingSprite : public FCAnimationSprite {
public:
    int onCollide(bool isOther, FCAnimationSprite* other, int index) override {
        notes.push_back(std::string(isOther ? "other " : "mover ") + std::to_string(index) +
                        (other != nullptr ? " with " + std::to_string(other->getOrder()) : ""));
        FCAnimationSprite::onCollide(isOther, other, index);
        return answer;
    }
    std::vector<std::string> notes;
    int answer = 1;
};

TEST_F(SpriteFixture, AMoverThatWouldOverlapStaysOnItsBase) {
    FCSpriteControl control;
    control.create(3, true);
    auto* mover = new NotingSprite;
    auto* wall = new NotingSprite;
    auto* far = new NotingSprite;
    setUpSprite(*mover, "a", 0, 0);
    setUpSprite(*wall, "a", 10, 0);
    setUpSprite(*far, "a", 40, 40);
    mover->setOrder(1);
    wall->setOrder(2);
    far->setOrder(3);
    control.setSprite(0, mover);
    control.setSprite(1, wall);
    control.setSprite(2, far);
    // One drawing gives every sprite its size.
    control.rebuildOrder();
    FCVSurface target(64, 64, 9);
    control.drawAll8(target, false, false);

    mover->moveCheck(&control, 3, 0, true);
    EXPECT_EQ(mover->getNext(), FCRect(3, 0, 7, 4)) << "free to move";
    EXPECT_TRUE(mover->notes.empty());

    mover->moveCheck(&control, 8, 0, true);
    EXPECT_EQ(mover->getNext(), FCRect(0, 0, 4, 4)) << "back on its base";
    EXPECT_EQ(mover->notes, std::vector<std::string>{"mover 0 with 2"});
    EXPECT_EQ(wall->notes, std::vector<std::string>{"other 0 with 1"});
    EXPECT_EQ(wall->getNext(), FCRect(10, 0, 14, 4)) << "the other stays";

    // A mover that answers 0 keeps the other from being asked.
    mover->notes.clear();
    wall->notes.clear();
    mover->answer = 0;
    mover->moveCheck(&control, 8, 0, true);
    EXPECT_EQ(mover->notes.size(), 1u);
    EXPECT_TRUE(wall->notes.empty());
    EXPECT_TRUE(far->notes.empty());
}

TEST_F(SpriteFixture, AControlDrawsShownSpritesInOrder) {
    FCSpriteControl control;
    control.create(3, true);
    auto* low = new FCAnimationSprite;
    auto* high = new FCAnimationSprite;
    auto* hidden = new FCAnimationSprite;
    setUpSprite(*low, "a", 0, 0);
    setUpSprite(*high, "b", 2, 2);
    setUpSprite(*hidden, "c", 1, 1);
    low->setOrder(5);
    high->setOrder(7);
    hidden->hide();
    high->setLevel(8);
    control.setSprite(0, high);  // slot order differs from draw order
    control.setSprite(1, low);
    control.setSprite(2, hidden);
    control.rebuildOrder();
    EXPECT_EQ(control.getOrder().getCount(), 2);

    FCVSurface24 target(8, 8);
    target.fill(0);
    control.drawAll24(target, false, false);
    EXPECT_EQ(target.getPixel(0, 0), 0x3Fu) << "low at 16";
    // high over low at level 8: (0x7F - 0x3F) × 128 / 256 + 0x3F, rounded as the blend does.
    const pf::COLORREF over = target.getPixel(2, 2) & 0xFF;
    EXPECT_NEAR(static_cast<int>(over), 0x5F, 2);
    EXPECT_EQ(target.getPixel(1, 1), 0x3Fu) << "the hidden sprite is not drawn";
    FCRect bounds = control.getDirty().getBounds(true);
    EXPECT_EQ(bounds, FCRect(0, 0, 6, 6));

    // Into layer pictures: an 8-bit one through the 8-bit drawing, an
    // empty holder not at all (the sequences do not step).
    low->setSequence(0, "ab", 1);
    low->selectSequence(0, true);
    UxLayerSurface empty;
    control.drawToSurface(empty, false, false);
    EXPECT_EQ(low->getCurrent()->getLastFrame(), -1);
    UxLayerSurface eight;
    eight.create(UxLayerSurface::k8Bit, 8, 8, nullptr);
    control.drawToSurface(eight, false, true);
    EXPECT_EQ(eight.getPixel(0, 0), 1u);
    EXPECT_EQ(eight.getPixel(2, 2), 2u);
}

TEST_F(SpriteFixture, AControlDrawsIntoALayerAndComposesIt) {
    FCLayerViewport viewport(nullptr, FCString("view"), 0, 0, 32, 32);
    viewport.createLayerBase(32, 32);
    viewport.getBasePicture()->fill(0x00102030);
    viewport.createLayer(1, 16, 16, 0, 0, 16, 16, 0, 0, 16, 16, 0, 0, -2, 16, -1, 0x80);
    viewport.getLayer(1)->setVisible(true);
    viewport.getLayer(1)->getSurface().surface24()->fill(0x00FFFFFF);
    viewport.invalidate(FCRect(0, 0, 32, 32), false);
    viewport.compose(false);

    FCSpriteControl control;
    control.create(1, true);
    auto* sprite = new FCAnimationSprite;
    setUpSprite(*sprite, "ab", 2, 3);
    control.setSprite(0, sprite);
    control.rebuildOrder();
    control.drawToLayer(&viewport, 1, false, false);
    EXPECT_EQ(viewport.getLayer(1)->getSurface().getPixel(2, 3) & 0xFF, 0x3Fu);
    EXPECT_EQ(viewport.getSurface().getPixel(2, 3) & 0xFF, 0x3Fu) << "composed";
    EXPECT_EQ(viewport.getSurface().getPixel(1, 3), 0x00FFFFFFu);
    EXPECT_EQ(control.getDirty().getCount(), 0);
    control.drawToLayer(&viewport, 7, false, false);  // no such layer: nothing
}

TEST_F(SpriteFixture, AControlOnALayerAwayFromTheOriginRepaintsWhereTheLayerIsShown) {
    FCLayerViewport viewport(nullptr, FCString("view"), 0, 0, 40, 40);
    viewport.createLayerBase(40, 40);
    viewport.getBasePicture()->fill(0x00102030);
    // Shown at (10, 12), its picture placed at (1, 0) in its view and the
    // view shown from (1, 0): picture (2, 3) is screen (12, 15).
    viewport.createLayer(1, 17, 16, 1, 0, 16, 16, 10, 12, 16, 16, 1, 0, -2, 16, -1, 0x80);
    viewport.getLayer(1)->setVisible(true);
    viewport.getLayer(1)->getSurface().surface24()->fill(0x00FFFFFF);
    viewport.invalidate(FCRect(0, 0, 40, 40), false);
    viewport.compose(false);

    FCSpriteControl control;
    control.create(1, true);
    auto* sprite = new FCAnimationSprite;
    setUpSprite(*sprite, "ab", 2, 3);
    control.setSprite(0, sprite);
    control.rebuildOrder();
    control.drawToLayer(&viewport, 1, false, false);
    ASSERT_EQ(viewport.getLayer(1)->getSurface().getPixel(2, 3) & 0xFF, 0x3Fu);
    EXPECT_EQ(viewport.getSurface().getPixel(12, 15) & 0xFF, 0x3Fu) << "composed where the layer shows it";
    EXPECT_EQ(viewport.getSurface().getPixel(11, 15), 0x00FFFFFFu);
    EXPECT_EQ(viewport.getSurface().getPixel(2, 3), 0x00102030u);
}

}  // namespace
