// The character manager and the characters' staging on the main view: slot
// and layer choice, entering and leaving with their transitions, the
// talkers and colour filters, and the scene store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "message/tests/StagingFixture.h"

namespace {

using Chara = PelorinAdvCharacter;
using Manager = PelorinCharacterManager;
using message::test::StagingFixture;

class CharacterManagerTest : public StagingFixture {};

TEST_F(CharacterManagerTest, LayerLayoutOfSlotsAndBlocks) {
    ASSERT_NE(manager_, nullptr);
    ASSERT_TRUE(manager_->isValid());
    EXPECT_EQ(manager_->slot(0)->layerA[0], 24);
    EXPECT_EQ(manager_->slot(5)->layerA[0], 34);
    EXPECT_EQ(manager_->slot(0)->layerA[4], 80);
    EXPECT_EQ(manager_->slot(5)->layerA[4], 90);
    EXPECT_EQ(manager_->slot(5)->layerB[4], 91);
    EXPECT_EQ(manager_->getVirtualLayerFromIndex(3), 3);
    EXPECT_EQ(manager_->getVirtualLayerFromIndex(6), -1);
    EXPECT_EQ(system_->characterCount(), kCharacters);
}

TEST_F(CharacterManagerTest, EnterAndLeaveAtOnce) {
    ASSERT_NE(manager_, nullptr);
    defineStill(4, 0, 100, 300);
    Chara* c = manager_->chara(4);
    runTicking([&] { c->enterB(0, 0, 3, Chara::kEffectImmediate); });
    EXPECT_TRUE(c->isEnter());
    // Block 2 (the bodies' default) of slot 0: 24 + 2 × 14.
    EXPECT_EQ(manager_->getLayer(4), 52);
    EXPECT_EQ(c->layer(), 52);
    EXPECT_EQ(c->getAnimation(), 6);
    EXPECT_TRUE(visible(52));
    EXPECT_EQ(level(52), 16);
    EXPECT_EQ(layerRect(52), FCRect(250, 300, 350, 600));
    runTicking([&] { c->leave(Chara::kEffectImmediate, 0, -1, -1, 0, nullptr); });
    EXPECT_FALSE(c->isEnter());
    EXPECT_FALSE(inUse(52));
    EXPECT_EQ(manager_->getEnterCharactersNumber(), 0);
}

}  // namespace
