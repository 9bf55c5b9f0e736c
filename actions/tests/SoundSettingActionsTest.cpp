// The sound setting controls of a configuration view on the capture
// back-end: the music slider's conversion into register 31, the mute that
// stops a test and switches it off, the unmute that brings back the music
// of the view's saved state, a test asked for while muted, the voice
// master volume alone, the voice panel's first parameter, and the view or
// item missing.
#include "actions/SoundSettingActions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "actions/ActionsStartup.h"
#include "actions/tests/ControlItem.h"
#include "actions/tests/SystemActionsFixture.h"
#include "adv/tests/CapturedSoundFixture.h"
#include "host/FCScenario.h"
#include "host/HostRequests.h"
#include "platform/windows/Window.h"
#include "screens/PelorinSelectView.h"
#include "screens/tests/StartedSystemFixture.h"
#include "system/PelorinDialogParam.h"
#include "system/PelorinSystem.h"
#include "system/SelectItemManager.h"

namespace {

using actions_test::ControlContainer;
using actions_test::ControlWidget;

constexpr int kGameMusic = 1;
constexpr int kTestMusic = 2;
// The view's controls: the music slider, its mute and its test toggle.
constexpr int kSliderItem = 1;
constexpr int kMuteItem = 2;
constexpr int kTestItem = 3;

// The movies the host window was asked to play (it refuses them, so that
// nothing waits for one).
std::vector<MoviePlayRequest> movieRequests;
pf::WNDPROC movieHostPrevious = nullptr;
pf::LRESULT movieHost(pf::HWND window, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    if (message == HostRequests::kMoviePlay) {
        movieRequests.push_back(*reinterpret_cast<const MoviePlayRequest*>(lParam));
        return 3;
    }
    return pf::CallWindowProcA(movieHostPrevious, window, message, wParam, lParam);
}

class SoundSettingActionsTest : private adv::test::CaptureBackendFirst, public StartedSystemFixture<PelorinSystem> {
protected:
    // Real time: the music plays into the capture.
    SoundSettingActionsTest()
        : StartedSystemFixture(false), previousRows_(SystemServices::installActionRows(nullptr)) {
        ActionsStartup::install();
        runInDrive("mkdir -p game/res/s/m && cd game/res/s/m && "
                   "sox -n -r 44100 -c 2 -b 16 m01.wav synth 20 sine 440 gain -6 && oggenc -Q -o m01.ogg m01.wav && "
                   "sox -n -r 44100 -c 2 -b 16 m02.wav synth 20 sine 660 gain -6 && oggenc -Q -o m02.ogg m02.wav");
        runInDrive("mkdir -p game/res/s/e && sox -n -r 44100 -c 2 -b 16 game/res/s/e/012.wav synth 20 sine 880 gain -6");
        start(std::string(kbq_test::kSmallRunParam) + "CHARACTERS=10\n", nullptr);
        onScenario([&] {
            view_.reset(static_cast<PelorinSelectView*>(PelorinSelectView::make(*owner_).release()));
            for (int id : {kSliderItem, kMuteItem, kTestItem}) {
                auto control = std::make_unique<ControlContainer>(id);
                controls_[id] = control.get();
                view_->getManager().append(std::move(control));
            }
        });
    }
    ~SoundSettingActionsTest() override {
        onScenario([&] {
            view_.reset();
            owner_.reset();
        });
        pf::resetSoundSettings();
        SystemServices::installActionRows(previousRows_);
    }

    int run(int id, int p0, int p1, int p2, int p3, const char* s0 = nullptr, bool withView = true) {
        int result = 0;
        onScenario([&] {
            result = owner_->action(id, 16, p0, p1, p2, p3, s0, nullptr, withView ? view_.get() : nullptr, nullptr);
        });
        return result;
    }
    ControlWidget& widget(int id) { return controls_[id]->widget; }
    template <class F>
    void on(F f) {
        onScenario([&] { f(*owner_); });
    }

    SystemServices::ActionRows previousRows_;
    std::unique_ptr<PelorinSelectView> view_;
    ControlContainer* controls_[4] = {};
};

TEST(SoundSettingConversion, ApplyPercentByFlagBits) {
    EXPECT_EQ(SoundSettingActions::applyPercent(50, 0x41), 128) << "percent of 256";
    EXPECT_EQ(SoundSettingActions::applyPercent(30, 0x80), 179) << "inverted: 70 percent, 179.2";
    EXPECT_EQ(SoundSettingActions::applyPercent(77, 0x101), 77) << "no conversion";
}

TEST_F(SoundSettingActionsTest, MusicSliderStoresBothHalves) {
    widget(kSliderItem).value = 50;
    EXPECT_EQ(run(62, kSliderItem, 0x41, 0, 0), PelorinSystem::kActionNothing);
    on([](PelorinSystem& s) { EXPECT_EQ(s.sreg(31), 0x00800080); });
}

// The view's saved music is the game's; the test plays another piece. A
// mute stops the test and switches it off; the unmute brings back the
// game's music; a test asked for while muted falls back to off.
TEST_F(SoundSettingActionsTest, MuteStopsTheTestAndUnmuteResumesTheSavedMusic) {
    on([&](PelorinSystem& s) {
        ASSERT_EQ(s.playMusic(kGameMusic, 0, 256, 256, true, false, 0, 0, 0), UxAdvSystem::kMusicPlayed);
        s.copySoundInfo(view_->getSoundInfo());
    });
    widget(kTestItem).state = 1;
    run(62, kTestItem, 0x4, kTestMusic, 0);
    on([](PelorinSystem& s) { EXPECT_EQ(s.playingMusic(), kTestMusic); });

    widget(kMuteItem).state = 1;
    run(62, kMuteItem, 0x2, kTestItem, 0);
    on([](PelorinSystem& s) {
        EXPECT_TRUE(s.isMuteMusic());
        EXPECT_FALSE(s.isPlayMusic()) << "the test stopped";
    });
    EXPECT_EQ(widget(kTestItem).state, 0) << "and switched off";

    widget(kTestItem).state = 1;
    run(62, kTestItem, 0x4, kTestMusic, 0);
    EXPECT_EQ(widget(kTestItem).state, 0) << "muted: the test falls back to off";
    on([](PelorinSystem& s) { EXPECT_FALSE(s.isPlayMusic()); });

    widget(kMuteItem).state = 0;
    run(62, kMuteItem, 0x2, kTestItem, 0);
    on([](PelorinSystem& s) {
        EXPECT_FALSE(s.isMuteMusic());
        EXPECT_EQ(s.playingMusic(), kGameMusic) << "the music of the view's saved state";
    });
}

// Without a view, or with p0 naming none of its items, nothing changes.
TEST_F(SoundSettingActionsTest, NothingWithoutTheViewOrItsItem) {
    on([](PelorinSystem& s) { s.sreg(31, 0x00100010); });
    widget(kSliderItem).value = 50;
    EXPECT_EQ(run(62, kSliderItem, 0x41, 0, 0, nullptr, false), PelorinSystem::kActionNothing);
    EXPECT_EQ(run(62, 9, 0x41, 0, 0), PelorinSystem::kActionNothing);
    EXPECT_EQ(run(63, 9, 0x41, 0, 0), PelorinSystem::kActionNothing);
    on([](PelorinSystem& s) { EXPECT_EQ(s.sreg(31), 0x00100010); });
}

// 073 with p0 and p1 both 0 only sets the voice master volume; 079 with
// p0 other than 0 answers 4102 and runs none of its commands.
TEST_F(SoundSettingActionsTest, MasterVolumeAloneAndTheVoicePanelGuard) {
    widget(kTestItem).state = 1;
    EXPECT_EQ(run(73, 0, 0, 100, 0, "1.3"), PelorinSystem::kActionNothing);
    on([](PelorinSystem& s) { EXPECT_EQ(s.get_voice_master_volume(), 100); });

    on([](PelorinSystem& s) { s.treg(5, "before"); });
    EXPECT_EQ(run(79, 1, 0, 5, 0, "0,after"), PelorinSystem::kActionNothing2);
    on([](PelorinSystem& s) { EXPECT_STREQ(s.treg(5).getText(), "before"); });
    EXPECT_EQ(run(79, 0, 0, 5, 0, "0,after;3,nothing"), PelorinSystem::kActionNothing2);
    on([](PelorinSystem& s) { EXPECT_STREQ(s.treg(5).getText(), "after"); });
}

// 064 with bit 8: the test plays sound 12's ".wav" on the system's effect
// channel and stops it when switched off; muted, the test falls back to
// off and nothing plays.
TEST_F(SoundSettingActionsTest, SystemEffectTestOnTheTestChannel) {
    const auto plays = [&] {
        bool playing = false;
        on([&](PelorinSystem& s) {
            playing = s.scenarioPtr()->isChannelPlaying(s.getRawEffectChannel(SoundChannels::kSystemEffectChannel));
        });
        return playing;
    };
    widget(kTestItem).state = 1;
    run(64, kTestItem, 0x104, 12, 0);
    EXPECT_TRUE(plays());
    widget(kSliderItem).value = 50;
    run(64, kSliderItem, 0x141, kTestItem, 0);
    on([](PelorinSystem& s) { EXPECT_EQ(s.get_effect_volume(UxAdvSystem::kSystemEffectKind), 128); });
    EXPECT_TRUE(plays()) << "the slider leaves the test playing";
    widget(kTestItem).state = 0;
    run(64, kTestItem, 0x104, 12, 0);
    EXPECT_FALSE(plays());

    widget(kMuteItem).state = 1;
    run(64, kMuteItem, 0x102, kTestItem, 0);
    on([](PelorinSystem& s) { EXPECT_TRUE(s.isMuteEffect(UxAdvSystem::kSystemEffectKind)); });
    widget(kTestItem).state = 1;
    run(64, kTestItem, 0x104, 12, 0);
    EXPECT_EQ(widget(kTestItem).state, 0);
    EXPECT_FALSE(plays());
}

// The lists of 065 and 068: duplicates dropped, blanks skipped, cut at
// 256 entries.
TEST(SoundSettingLists, NumberListDropsDuplicatesAndIsCutAt256) {
    EXPECT_EQ(SoundSettingActions::numberList(" 3. 5.3..7"), (std::vector<int>{3, 5, 7}));
    std::string text;
    for (int i = 0; i < 300; ++i) text += (i > 0 ? "." : "") + std::to_string(i);
    const std::vector<int> numbers = SoundSettingActions::numberList(text.c_str());
    ASSERT_EQ(numbers.size(), 256u);
    EXPECT_EQ(numbers.back(), 255);
    EXPECT_TRUE(SoundSettingActions::numberList(nullptr).empty());
}

// 065 as a mirror (0x19102: the mute toggle, the character from string
// register s0, mirror state 1) only shows the character's mute: on for a
// muted character, off for one that is heard; the mute itself stays.
TEST_F(SoundSettingActionsTest, VoiceMirrorOnlySetsTheState) {
    on([](PelorinSystem& s) {
        s.treg(5, "3");
        s.muteVoice(3, true);
    });
    widget(kMuteItem).state = 0;
    run(65, kMuteItem, 0x19102, kTestItem, 0, "5");
    EXPECT_EQ(widget(kMuteItem).state, 1);
    on([](PelorinSystem& s) { EXPECT_TRUE(s.isMuteVoice(3)); });
    on([](PelorinSystem& s) { s.muteVoice(3, false); });
    run(65, kMuteItem, 0x19102, kTestItem, 0, "5");
    EXPECT_EQ(widget(kMuteItem).state, 0);
    on([](PelorinSystem& s) { EXPECT_FALSE(s.isMuteVoice(3)); });
}

// 072's test with p2 -1 asks the host for the movie file s0 names, with
// its minimum time, and switches the test off again; the slider sets the
// movie volume's bits of system register 24.
TEST_F(SoundSettingActionsTest, MovieTestPlaysTheFileOfTheText) {
    movieRequests.clear();
    movieHostPrevious = reinterpret_cast<pf::WNDPROC>(
        pf::SetWindowLongPtrA(host_.handle(), pf::GWLP_WNDPROC, reinterpret_cast<pf::LONG_PTR>(&movieHost)));
    widget(kTestItem).state = 1;
    run(72, kTestItem, 0x4, -1, 0, "res\\m\\test.mpg");
    pf::SetWindowLongPtrA(host_.handle(), pf::GWLP_WNDPROC, reinterpret_cast<pf::LONG_PTR>(movieHostPrevious));
    ASSERT_EQ(movieRequests.size(), 1u);
    const std::string file = movieRequests[0].file.getText();
    EXPECT_EQ(file.substr(file.size() - 14), "res\\m\\test.mpg");
    EXPECT_EQ(movieRequests[0].minimumTime, 500u);
    EXPECT_EQ(widget(kTestItem).state, 0);

    on([](PelorinSystem& s) { s.sreg(UxAdvSystem::kRegMovie, 0x3000); });
    widget(kSliderItem).value = 25;
    run(72, kSliderItem, 0x41, 0, 0);
    on([](PelorinSystem& s) { EXPECT_EQ(s.sreg(UxAdvSystem::kRegMovie), 0x3040) << "64 in the low 12 bits"; });
}

// A test asked for a muted kind shows the game's script dialog 6 (for
// music, ambient voices and effects alike) and falls back to off.
TEST_F(SoundSettingActionsTest, AMutedTestShowsDialog6) {
    const SystemServices::UserDialog previous = SystemServices::installUserDialog(&actions_test::answerDialog);
    actions_test::dialogsAsked().clear();
    on([](PelorinSystem& s) {
        PelorinDialogParam dialog;
        dialog.create(6, 1, -1, -1);
        dialog.setSelectItem(0, actions_test::kDialogFirst, 0, 0, "b.png");
        s.addDialog(dialog);
    });
    for (const int id : {62, 71, 64}) {
        SCOPED_TRACE(id);
        actions_test::dialogsAsked().clear();
        widget(kMuteItem).state = 1;
        run(id, kMuteItem, id == 64 ? 0x102 : 0x2, kTestItem, 0);
        widget(kTestItem).state = 1;
        run(id, kTestItem, id == 64 ? 0x104 : 0x4, id == 64 ? 12 : 3, 0);
        EXPECT_EQ(actions_test::dialogsAsked(), std::vector<int>{6});
        EXPECT_EQ(widget(kTestItem).state, 0);
    }
    SystemServices::installUserDialog(previous);
}

}  // namespace
