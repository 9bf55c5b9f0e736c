// A select view's state after construction and clear, and the event sounds
// it gives a widget: the channel kind of each sound word becomes the
// system's effect channel of that kind.
#include "screens/PelorinSelectView.h"

#include <gtest/gtest.h>

#include "audio/FCWaveChannel.h"
#include "host/tests/ScenarioFixture.h"
#include "platform/sound/SoundBackend.h"
#include "screens/ScreensStartup.h"
#include "system/tests/KbqTestSupport.h"
#include "widgets/FCLSISound.h"

namespace {

// Checks the values a select view holds when newly made and after clear(), and how sounds stored
// on an item pass through a widget to the scenario's channels. The constructor selects the capture
// backend and writes both wave files before it makes the system object; the channels are set up
// last because they are reached through that object. Each test then makes its own view on
// pelorin_.
class SelectViewTest : public kbq_test::PelorinLoadFixture {
protected:
    SelectViewTest() {
        pf::setSoundBackend(pf::SoundBackend::Capture);
        drive_.writeFile("game/click.wav", host::test::waveFile(44100, 2000));
        drive_.writeFile("game/bell.wav", host::test::waveFile(44100, 2000));
        makePelorin();
        pelorin_->soundChannels().useStandard();
    }
    // Runs before the base fixture's members are destroyed, so scenario_ can still be used here.
    ~SelectViewTest() override { scenario_->stopSound(-1); }
};

TEST_F(SelectViewTest, StartsUndefinedAndClearsToUndefined) {
    ScreensStartup::install();
    std::unique_ptr<SystemServices::SelectView> made = SystemServices::makeSelectView(*pelorin_);
    ASSERT_NE(made, nullptr);
    // The reference cast throws std::bad_cast if the maker returns another kind of view, which
    // fails the test.
    auto& view = dynamic_cast<PelorinSelectView&>(*made);
    EXPECT_EQ(&view.getOwner(), pelorin_.get());
    EXPECT_EQ(view.getId(), -1);
    EXPECT_EQ(view.getState(), 0u);
    EXPECT_EQ(view.getManager().getState(), SelectItemManager::kStartState);
    EXPECT_EQ(view.getMode(), 0);
    EXPECT_EQ(view.getSaveMode(), 0);
    for (int n = 0; n < PelorinSelectView::kResultRegisters; ++n) EXPECT_EQ(view.getResultRegister(n), -1);
    EXPECT_EQ(view.getSaveLayer(3), -2);
    view.setResultRegisters(10, 11, 12, 13, 14);
    view.setMode(SystemServices::SelectView::kLoadMode);
    EXPECT_EQ(view.getResultRegister(4), 14);
    EXPECT_EQ(view.getMode(), 2);
    view.clear();
    EXPECT_EQ(view.getId(), -1);
}

TEST_F(SelectViewTest, ItemSoundsPlayOnTheEffectChannelOfTheirKind) {
    PelorinSelectView view(*pelorin_);
    PelorinSelectItemProp item;
    // The id sits above bit 16 and the channel kind below it: (200 << 16) | 1 is id 200 with kind
    // 1, and getId() gives back 200 below.
    item.sounds[1] = {(200 << 16) | 1, "U:\\game\\click.wav"};
    item.sounds[7] = {(120 << 16) | 9, "U:\\game\\bell.wav"};  // kind 9 counts as 0
    item.sounds[8] = {(100 << 16) | 2, "U:\\game\\bell.wav"};  // no event 8
    FCLSISound target;
    view.setItemSounds(item, target);
    EXPECT_FALSE(target.hasSound(8));
    EXPECT_FALSE(target.hasSound(2));
    EXPECT_EQ(target.getPlayer(), scenario_.get());

    const int kindOne = pelorin_->getRawEffectChannel(1);
    const int kindZero = pelorin_->getRawEffectChannel(0);
    // Stops the test here, since a negative channel number would make the lookups below
    // meaningless.
    ASSERT_GE(kindOne, 0);
    target.play(1);
    target.play(7);
    FCIdString loaded;
    ASSERT_TRUE(scenario_->getSoundFile(kindOne, loaded));
    EXPECT_STREQ(loaded.getText(), "click.wav");
    EXPECT_EQ(loaded.getId(), 200);
    ASSERT_TRUE(scenario_->getSoundFile(kindZero, loaded));
    EXPECT_STREQ(loaded.getText(), "bell.wav");
    EXPECT_EQ(loaded.getId(), 120);
}

}  // namespace
