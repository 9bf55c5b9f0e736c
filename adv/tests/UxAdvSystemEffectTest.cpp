// The adventure system's sound effects and system effects as heard on the
// capture backend: a waiting play, plays on the
// channel of each index, cut and faded stops, the leaves, the mutes by
// kind, the looping system effect's record with the second system-effect
// channel and its replay, the collection of played-out effects, the
// notice's picture and guarded effect, the guards' waits ended by a quit,
// and the render thread's direct
// replays beside the scenario thread's plays and stops.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "adv/sound/UxSystemSEGuard.h"
#include "adv/tests/CapturedSoundFixture.h"
#include "audio/FCWaveChannel.h"
#include "foundation/Diagnostic.h"
#include "host/FCScenario.h"
#include "host/scobjLayerViewport.h"
#include "platform/kernel/Clock.h"

namespace {

// The device channels of effect channels 0, 1 and 2 and the second
// system-effect channel.
constexpr int kEffectChannel0 = 22;
constexpr int kEffectChannel1 = 23;
constexpr int kSystemChannel = 24;
constexpr int kSecondSystemChannel = 25;

// 007: 0.2 s at 440 Hz; 012: three seconds at 880 Hz.
class AdvSystemEffect : public adv::test::CapturedSoundFixture {
protected:
    AdvSystemEffect() {
        startCaptured({{"e/012", 880}}, 3);
        makeEffect("007", "0.2", 440);
    }

    FCWaveChannel& channel(int n) { return *scenario_->getWaveDevice().getChannel(n); }
    SoundInfo record() {
        SoundInfo info;
        system_->copySoundInfo(info);
        return info;
    }
};

TEST_F(AdvSystemEffect, PlaySoundReturnsWhenTheEffectHasPlayedAndClosesItsChannel) {
    useFakeClock();
    const unsigned elapsed = timedOnScenario([&] { system_->playSound(7, 256, 256, 1); });
    EXPECT_GE(elapsed, 200U);
    // Every frame of 007.wav is heard once the output has played the
    // device's queue of buffers (but the few where the sine crosses 0).
    EXPECT_TRUE(advanceUntil([] { return soundingFrames() >= 8820 - 16; }));
    EXPECT_LT(soundingFrames(), 8820 + 2048);
    EXPECT_FALSE(channel(kEffectChannel1).hasDecoder());
}

TEST_F(AdvSystemEffect, EachIndexPlaysOnItsChannelWithoutWaiting) {
    struct Case {
        int index;
        int device;
    };
    for (const Case& c : {Case{0, kEffectChannel0}, Case{1, kEffectChannel1}, Case{2, kSystemChannel},
                          Case{5, kEffectChannel0}, Case{-1, kEffectChannel0}}) {
        onScenario([&] {
            system_->enterEffect(12, 256, 256, c.index, ".wav");
            EXPECT_EQ(system_->getRawEffectChannel(c.index), c.device) << c.index;
            EXPECT_TRUE(channel(c.device).isPlaying()) << c.index;
            system_->stopEffect(c.index, 0);
            EXPECT_FALSE(channel(c.device).hasDecoder()) << c.index;
        });
    }
}

// On the fake clock that the test moves: a fade leaves the channel at
// volume 0, a cut at the played volume; a stop before the end leaves part
// of the effect unheard, a leave that waits for the end hears it all.
TEST_F(AdvSystemEffect, StopsAndLeavesCutOrFadeOrWait) {
    struct Case {
        const char* what;
        int id;
        int fade;
        bool leave;
        unsigned atLeast;  // ms from the play to the return, at least
        bool faded;        // the channel's volume ended at 0
        bool wholeHeard;   // the effect played out
    };
    const Case cases[] = {
        {"stop, fade below 100 ms: cut", 12, 50, false, 0, false, false},
        {"stop, 150 ms: two steps of 100 ms", 12, 150, false, 200, true, false},
        {"leave, 0: the end waited for", 7, 0, true, 150, false, true},
        {"leave, -1: stopped at once", 12, -1, true, 0, false, false},
    };
    useFakeClock();
    for (const Case& c : cases) {
        pf::clearCapturedSound();
        const unsigned sincePlay = timedOnScenario([&] {
            system_->enterEffect(c.id, 256, 256, 1, ".wav");
            if (c.leave) {
                system_->leaveEffect(c.fade, 1);
            } else {
                system_->stopEffect(1, c.fade);
            }
        });
        EXPECT_GE(sincePlay, c.atLeast) << c.what;
        EXPECT_EQ(channel(kEffectChannel1).getLeftVolume() == 0, c.faded) << c.what;
        const long length = c.id == 7 ? 8820 : 3 * 44100;
        if (c.wholeHeard) {
            EXPECT_TRUE(advanceUntil([&] { return soundingFrames() >= length - 16; })) << c.what;
        } else {
            EXPECT_LT(soundingFrames(), length - 4410) << c.what;
        }
        EXPECT_FALSE(channel(kEffectChannel1).hasDecoder()) << c.what;
    }
}

TEST_F(AdvSystemEffect, MutesSilenceOnlyTheirKind) {
    struct Case {
        int mutedKind;
        bool plainPlays;
        bool systemPlays;
    };
    for (const Case& c : {Case{16, false, true}, Case{80, true, false}}) {
        onScenario([&] {
            system_->muteEffect(true, c.mutedKind);
            system_->playEffect(0, 12, true, ".wav", 256, 256, 16, false);
            system_->playEffect(2, 12, true, ".wav", 256, 256, 80, false);
            EXPECT_EQ(channel(kEffectChannel0).isPlaying(), c.plainPlays) << c.mutedKind;
            EXPECT_EQ(channel(kSystemChannel).isPlaying(), c.systemPlays) << c.mutedKind;
            // The direct replay obeys the effects' mute alone.
            system_->stopEffect(0, 0);
            scenario_->loadSoundEx(kEffectChannel0, "res\\s\\e\\012.wav", 0, 0, nullptr, 0, 20, nullptr);
            system_->playEffectDirect(0, true, 256, 256);
            EXPECT_EQ(channel(kEffectChannel0).isPlaying(), c.plainPlays) << c.mutedKind;
            system_->stopEffect(0, 0);
            system_->stopEffect(2, 0);
            system_->muteEffect(false, c.mutedKind);
        });
    }
}

TEST_F(AdvSystemEffect, ALoopingSystemEffectStaysRecordedUntilItsChannelStops) {
    onScenario([&] {
        scenario_->loadSoundEx(kSecondSystemChannel, "res\\s\\e\\012.wav", 0, 0, nullptr, 0, 20, nullptr);
        system_->playSystemEffect(2, 12, true, ".wav", 256, 256, true);
        SoundEntry expected;
        expected.record(12, 256, 256, 0x401, nullptr);
        EXPECT_EQ(record().entry(SoundInfo::kSystemEffect), expected);
        EXPECT_TRUE(channel(kSystemChannel).isPlaying());
        EXPECT_NE(channel(kSystemChannel).getStatus() & FCWaveChannel::kLoop, 0U);
        // The second system-effect channel was stopped with the first play.
        EXPECT_FALSE(channel(kSecondSystemChannel).hasDecoder());

        // Taken out and restarted, the looping effect plays again.
        SoundInfo out;
        system_->stop_sound(out);
        EXPECT_FALSE(channel(kSystemChannel).isPlaying());
        system_->restart_sound(out);
        EXPECT_TRUE(channel(kSystemChannel).isPlaying());
        EXPECT_EQ(record().entry(SoundInfo::kSystemEffect), expected);
        // A stored state without it stops it; with it again, it plays.
        SoundInfo without = record();
        without.recordNone(SoundInfo::kSystemEffect);
        const SoundInfo with = record();
        system_->renew_systemEffect(without, false);
        EXPECT_FALSE(channel(kSystemChannel).hasDecoder());
        system_->renew_systemEffect(with, false);
        EXPECT_TRUE(channel(kSystemChannel).isPlaying());
        EXPECT_EQ(record().entry(SoundInfo::kSystemEffect), expected);

        scenario_->loadSoundEx(kSecondSystemChannel, "res\\s\\e\\012.wav", 0, 0, nullptr, 0, 20, nullptr);
        system_->stopEffect(2, 0);
        EXPECT_EQ(record().entry(SoundInfo::kSystemEffect).id, -1);
        EXPECT_FALSE(channel(kSystemChannel).hasDecoder());
        EXPECT_FALSE(channel(kSecondSystemChannel).hasDecoder());

        // Muted, the looping effect is only recorded; id -1 clears it.
        system_->muteEffect(true, 80);
        system_->playSystemEffect(2, 12, true, ".wav", 256, 256, true);
        EXPECT_EQ(record().entry(SoundInfo::kSystemEffect), expected);
        EXPECT_FALSE(channel(kSystemChannel).hasDecoder());
        system_->playSystemEffect(2, -1, true, ".wav", 256, 256, false);
        EXPECT_EQ(record().entry(SoundInfo::kSystemEffect).id, -1);
    });
}

TEST_F(AdvSystemEffect, CollectionClosesAPlayedOutEffectAndKeepsALoopingOne) {
    useFakeClock();
    timedOnScenario([&] {
        system_->playEffect(0, 12, true, ".wav", 256, 256, 16, true);
        system_->enterEffect(7, 256, 256, 1, ".wav");
    });
    ASSERT_TRUE(advanceUntil([&] { return !channel(kEffectChannel1).isPlaying(); }));
    onScenario([&] { system_->gcSE(); });
    EXPECT_FALSE(channel(kEffectChannel1).hasDecoder());
    EXPECT_TRUE(channel(kEffectChannel0).isPlaying());
    onScenario([&] { system_->gcSE(); });
    EXPECT_TRUE(channel(kEffectChannel0).isPlaying()) << "a looping effect is never collected";
}

TEST_F(AdvSystemEffect, TheNoticeAndTheGuardPlayOnTheSystemChannel) {
    // The notice returns once its effect has played and stopped it.
    const unsigned elapsed = timedOnScenario([&] { system_->viewNotify(7, 20, "notice", 0, 0, 100, 500, 100, 16); });
    EXPECT_GE(elapsed, 150U);
    EXPECT_FALSE(channel(kSystemChannel).hasDecoder());
    // A guard without waiting stops its effect at once at its end; a
    // negative id plays nothing.
    onScenario([&] {
        {
            UxSystemSEGuard guard(*system_, 12, false);
            EXPECT_TRUE(channel(kSystemChannel).isPlaying());
        }
        EXPECT_FALSE(channel(kSystemChannel).hasDecoder());
        UxSystemSEGuard none(*system_, -1, true);
        EXPECT_FALSE(channel(kSystemChannel).hasDecoder());
    });
}

// A quit while a step's guard waits for its system effect: at the guard's
// end, also while the quit unwinds the step, the guard stops its effect and
// the quit goes on to the scenario's next wait instead of a second throw
// from the guard's end; finish() lets the quit out to the step itself.
TEST_F(AdvSystemEffect, AQuitEndsTheGuardsWaitForItsEffect) {
    enum class End { Scope, Unwinding, Finish };
    manager_->getQuitEvent().set();
    onScenario([&] {
        for (const End end : {End::Scope, End::Unwinding, End::Finish}) {
            SCOPED_TRACE(static_cast<int>(end));
            const auto step = [&] {
                UxSystemSEGuard guard(*system_, 12, true);
                EXPECT_TRUE(channel(kSystemChannel).isPlaying());
                if (end == End::Unwinding) system_->wait(-1, false, false);
                if (end == End::Finish) guard.finish();
            };
            if (end == End::Scope)
                step();
            else
                EXPECT_THROW(step(), ExitScenarioException);
            EXPECT_FALSE(channel(kSystemChannel).isPlaying());
            EXPECT_THROW(system_->wait(-1, false, false), ExitScenarioException);
        }
    });
    manager_->getQuitEvent().reset();
}

// The notice shows its picture as a delayed billboard, faded in while its
// effect plays on the system channel, and still holds it when it returns
// at the effect's end. The effect lasts far longer than a loaded machine
// takes to load the picture and render its first tick: the test ends it
// itself once it has seen the picture shown while it plays.
TEST_F(AdvSystemEffect, TheNoticeShowsItsPictureWhileItsEffectPlays) {
    makeEffect("031", "30", 660);
    runInDrive("convert -size 64x48 xc:red PNG24:notice.png");
    onScenario([&] { system_->asyncSubsystem().start(20); });
    std::atomic<bool> done{false};
    bool shownWhilePlaying = false;
    std::thread scenario([&] {
        system_->viewNotify(31, 20, "U:\\notice.png", 30, 40, 100, 60000, 100, 16);
        done = true;
    });
    EXPECT_TRUE(host::test::serveUntil([&] {
        if (!shownWhilePlaying && visible(20) && level(20) > 0 && channel(kSystemChannel).isPlaying()) {
            shownWhilePlaying = true;
            scenario_->haltSound(kSystemChannel);
        }
        return done.load();
    }));
    scenario.join();
    EXPECT_TRUE(shownWhilePlaying);
    EXPECT_FALSE(channel(kSystemChannel).hasDecoder());
    EXPECT_TRUE(visible(20)) << "held after the effect";
    FCRect area;
    onScenario([&] { system_->view()->getLayerRect(area, 20); });
    EXPECT_EQ(area, FCRect(30, 40, 94, 88));
}

TEST_F(AdvSystemEffect, DirectReplaysKeepTheirVolumesAndRunBesidePlaysAndStops) {
    onScenario([&] {
        system_->enterEffect(7, 256, 256, 0, ".wav");
        system_->playEffectDirect(0, true, 100, 200);
        EXPECT_TRUE(channel(kEffectChannel0).isPlaying());
        EXPECT_EQ(record().effectVolumes[0], (SoundInfo::Volume{100, 200}));
        system_->playEffectDirect(-1, true, 1, 1);
        EXPECT_EQ(record().effectVolumes[0], (SoundInfo::Volume{100, 200}));
        system_->stopEffect(0, 0);
        EXPECT_EQ(record().effectVolumes[0], SoundInfo::Volume{});
    });
    // A render thread's replays while the scenario plays and stops effects
    // on the same channels.
    std::atomic<bool> stop{false};
    std::thread render([&] {
        for (int i = 0; i < 1000; ++i) system_->playEffectDirect(i % 2, true, 256, 256);
        stop = true;
    });
    onScenario([&] {
        for (int i = 0; !stop.load(); ++i) {
            system_->enterEffect(i % 2 == 0 ? 7 : 12, 256, 256, i % 2, ".wav");
            system_->stopEffect((i + 1) % 2, 0);
        }
        system_->stopEffect(0, 0);
        system_->stopEffect(1, 0);
    });
    render.join();
    EXPECT_FALSE(channel(kEffectChannel0).hasDecoder());
    EXPECT_FALSE(channel(kEffectChannel1).hasDecoder());
}

}  // namespace
