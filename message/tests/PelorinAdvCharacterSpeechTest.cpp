// A character's speech: the stereo placement of its voice against python3's
// evaluation of the formulas (data/voice_reference.py), and say with sox
// voices, an ogg piece of music and a loop effect: what the print entry is
// handed, what plays, ducks and is lowered while the message prints, and
// that all of it is back afterwards.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "adv/AdvStartup.h"
#include "adv/PE_PARAMS.h"
#include "audio/FCWaveChannel.h"
#include "host/FCScenario.h"
#include "host/scobjLayerViewport.h"
#include "host/tests/ShellCommands.h"
#include "message/MessageStartup.h"
#include "message/PelorinCharacterManager.h"
#include "message/tests/CharacterFixture.h"
#include "viewport/FCLayerViewport.h"

namespace {

using message::test::PlacedCharacter;

constexpr int kSpeechTestLayer = 24;
// The reference lines for extended places carry this width and the correction below, so the script
// works with the same numbers as the layer and the body made here.
constexpr int kSpeechTestWidth = 100;
constexpr int kSpeechTestCorrectX = 10;

class CharacterVoicePlacement : public adv::test::AdvSystemFixture {
protected:
    // Character 4 with one body (x correction 10), on the system.
    void define(PlacedCharacter& c) {
        c.create(4, 1, system_.get());
        c.setBody(0, 1, 0, 0, nullptr, 1, 0, 0, 2, -1);
        c.setBodyCorrectPos(0, kSpeechTestCorrectX, 0, PelorinAdvCharacter::kNoValue, PelorinAdvCharacter::kNoValue);
    }
    // correctVoice changes its arguments in place. Taking the volumes by value gives it copies, so
    // the callers can pass constants and compare a pair.
    std::pair<int, int> placed(const PlacedCharacter& c, int left, int right) {
        c.correctVoice(left, right);
        return {left, right};
    }
};

// Classic codes are placed by the number alone, extended ones by where the layer stands on the
// view. Both are gathered for two view widths and two volume pairs, then checked in one python3
// run.
TEST_F(CharacterVoicePlacement, ClassicAndExtendedPlacesAgainstPython) {
    std::string input;
    std::vector<std::pair<int, int>> ours;
    std::vector<std::string> labels;
    // The input line, label and result go in together, because the check at the end pairs them by
    // index. Calling this in any other order than the script reads would compare unrelated cases.
    const auto add = [&](const std::string& line, std::pair<int, int> result) {
        input += line + "\n";
        labels.push_back(line);
        ours.push_back(result);
    };
    // The second pair is uneven, so swapped sides or a scaling of only one of them cannot go
    // unnoticed.
    const int volumes[][2] = {{256, 256}, {200, 131}};
    for (const int w : {800, 1280}) {
        makeSystem(w, 600, true);
        PlacedCharacter c;
        onScenario([&] {
            define(c);
            std::vector<int> classic = {PelorinAdvCharacter::kNoValue, -1, -2};
            for (int pos = 0; pos < 20; ++pos) classic.push_back(pos);
            for (const auto& v : volumes) {
                for (const int pos : classic) {
                    // A character without a position also gets no layer. For the classic codes the
                    // layer number is given, but the layer itself does not exist at this point, so
                    // the result has to come from the code.
                    c.place(0, 0, pos, pos == PelorinAdvCharacter::kNoValue ? -1 : kSpeechTestLayer);
                    add("classic " + std::to_string(w) + " " + std::to_string(v[0]) + " " + std::to_string(v[1]) + " " +
                            std::to_string(pos),
                        placed(c, v[0], v[1]));
                }
                // Layer centres from -W to 2W.
                for (int centre = -w; centre <= 2 * w; centre += w / 8) {
                    // Steps of an eighth of the view give 25 centres, from one view width left of
                    // the screen to one view width right of it, so places off either side are
                    // covered too.
                    const int left = centre - kSpeechTestWidth / 2;
                    system_->view()->createLayer(kSpeechTestLayer, kSpeechTestWidth, 50, 0, 0, kSpeechTestWidth, 50,
                                                 left, 0, kSpeechTestWidth, 50, 0, 0, -2, 16, -1, 0);
                    // kDefaultPosition is an extended code, which makes correctVoice look at the
                    // layer's real place. The layer is therefore created at the new spot before
                    // each call.
                    c.place(0, 0, PelorinAdvCharacter::kDefaultPosition, kSpeechTestLayer);
                    add("extended " + std::to_string(w) + " " + std::to_string(v[0]) + " " + std::to_string(v[1]) +
                            " " + std::to_string(left) + " " + std::to_string(kSpeechTestWidth) + " " +
                            std::to_string(kSpeechTestCorrectX),
                        placed(c, v[0], v[1]));
                }
                // The layer goes away and the character is put on -1, so the "none" line covers an
                // extended place with no layer to measure.
                system_->view()->releaseLayer(kSpeechTestLayer, false);
                c.place(0, 0, PelorinAdvCharacter::kDefaultPosition, -1);
                add("extended " + std::to_string(w) + " " + std::to_string(v[0]) + " " + std::to_string(v[1]) + " none",
                    placed(c, v[0], v[1]));
            }
        });
    }
    drive_.writeFile("voices.txt", input);
    const std::string out = host::test::commandOutput("python3 " TEST_DATA_DIR "/voice_reference.py < '" +
                                                      drive_.hostPath("voices.txt") + "'");
    std::istringstream reference(out);
    for (std::size_t i = 0; i < ours.size(); ++i) {
        int left = 0;
        int right = 0;
        // Running out of output stops the test with its own message; otherwise zeros would be
        // reported as wrong volumes for all the remaining cases.
        ASSERT_TRUE(reference >> left >> right) << "python3 gave too few lines";
        EXPECT_EQ(ours[i], std::make_pair(left, right)) << labels[i];
    }
}

TEST_F(CharacterVoicePlacement, ClassicSpelledOutAndTheSwitches) {
    makeSystem(800, 600, true);
    PlacedCharacter c;
    onScenario([&] {
        define(c);
        // 800 wide: b 8, c 4, d 3; position 0 gets 98 and 85 hundredths.
        c.place(0, 0, 0, kSpeechTestLayer);
        // With volumes of 100 the results read directly as hundredths: a character at the far left
        // keeps 98 on the left and 85 on the right.
        EXPECT_EQ(placed(c, 100, 100), std::make_pair(98, 85));
        // The places around the middle leave both sides untouched.
        for (const int pos : {3, 4, 5}) {
            c.place(0, 0, pos, kSpeechTestLayer);
            EXPECT_EQ(placed(c, 100, 100), std::make_pair(100, 100)) << pos;
        }
        // Position 0 is the one that lowered the voice above, so unchanged volumes here can only
        // come from the switch.
        c.place(0, 0, 0, kSpeechTestLayer);
        system_->disableWideVoice(true);
        EXPECT_EQ(placed(c, 100, 100), std::make_pair(100, 100)) << "wide voices off";
    });
    // A view 0 wide changes nothing, in either form.
    makeSystem(0, 600, false);
    PlacedCharacter none;
    onScenario([&] {
        define(none);
        // One visible classic code, one negative code and an extended one, so each form meets the
        // width of 0 and has to hand the volumes back unchanged.
        for (const int pos : {0, -1, PelorinAdvCharacter::kDefaultPosition}) {
            none.place(0, 0, pos, kSpeechTestLayer);
            EXPECT_EQ(placed(none, 256, 256), std::make_pair(256, 256)) << pos;
        }
    });
}

// Voice 7 (sox, under its ".v" name), the music m01 and the loop effect
// 012; character 4 speaks with voices, the scheduler runs (the music
// control needs its ticks).
class CharacterSpeech : public adv::test::AdvSoundFixture {
protected:
    static constexpr int kSpeaker = 4;
    static constexpr int kVoice = 7;
    // Long enough to play on through a message.
    static constexpr int kVoiceSeconds = 3;

    CharacterSpeech() {
        MessageStartup::install();
        AdvStartup::install();
        // Voice 7 is looked up as 00007.v in the folder 00. The directory has to exist before sox
        // can write the file.
        const std::string voice = drive_.hostPath("res/s/v/00/00007.v");
        std::filesystem::create_directories(std::filesystem::path(voice).parent_path());
        // The format is named with -t wav because sox cannot tell it from the ending .v.
        EXPECT_TRUE(host::test::run("sox -n -t wav -r 44100 -c 2 -b 16 '" + voice + "' synth " +
                                    std::to_string(kVoiceSeconds) + " sine 300 gain -6"));
        startWithPieces({{"m/m01", 440}, {"e/012", 880}}, 3);
        onScenario([&] {
            system_->asyncSubsystem().start(20);
            manager_ = PelorinCharacterManager::of(system_.get());
            // A fatal gtest check returns from the function it stands in and so cannot be used
            // directly in a constructor. Inside the lambda it compiles, but it only leaves the
            // lambda: the constructor goes on and the manager pointer stays null.
            ASSERT_NE(manager_, nullptr);
            manager_->create(system_->view(), &system_->asyncSubsystem(), 8, 6, 24, 5, 2);
            speaker().create(kSpeaker, 1, system_.get());
            speaker().setVoice(true);
        });
    }
    ~CharacterSpeech() override {
        onScenario([&] {
            // The system goes first and the sound is stopped after it. A voice of three seconds
            // can easily still be playing when a test ends, since say does not wait for it.
            system_.reset();
            scenario_->stopSound(-1);
        });
    }

    PelorinAdvCharacter& speaker() { return *manager_->chara(kSpeaker); }
    // Reading the left side is enough, as these tests start music with equal volumes on both
    // sides.
    int channelLevel(int channel) { return scenario_->getWaveDevice().getChannel(channel)->getLeftVolume(); }
    bool plays(int channel) { return scenario_->isChannelPlaying(channel); }
    int musicChannel() { return system_->soundChannels().musicChannel(); }
    // The level a channel keeps for a music volume.
    int musicLevelFor(int volume) {
        // The expected level goes the same way as the real one: through the system's music
        // correction, into a channel and back out. Comparing with the raw volume could fail,
        // because the system may change it first. Channel 60 is used for this, so no test may play
        // anything on it.
        int left = volume;
        int right = volume;
        system_->correctMusicVolume(left, right);
        FCWaveChannel* spare = scenario_->getWaveDevice().getChannel(60);
        spare->setVolume(left, right);
        return spare->getLeftVolume();
    }
    // Waits (20 s at most: a loaded machine fades late) until the music
    // channel holds the level.
    bool musicReaches(int level) {
        for (int i = 0; i < 2000; ++i) {
            if (channelLevel(musicChannel()) == level) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // What say leaves behind and what the print entry saw while it printed.
    struct Seen {
        bool voice = false;
        bool autoMode = false;
        int loopLeft = -1;
        int musicLevel = -1;
    };
    // Runs speak with a hook in the system's print entry and returns the state found at that
    // moment. This works because say prints before it returns. With more than one print during
    // speak, the last one would win.
    Seen sayWatching(const std::function<void()>& speak, const std::function<void()>& duringPrint = nullptr) {
        Seen seen;
        system_->onPrint = [&](const PE_PARAMS&) {
            // The caller's step comes first, so a test can wait for a fade here and the levels
            // read below show where it ended.
            if (duringPrint) duringPrint();
            seen.voice = plays(2);
            seen.autoMode = system_->isAutoMessage();
            int right = 0;
            system_->getLoopVolume(seen.loopLeft, right, UxAdvSystem::kPlainEffectKind);
            if (musicChannel() >= 0) seen.musicLevel = channelLevel(musicChannel());
        };
        speak();
        // The hook holds references to this function's locals, so it must be removed before
        // returning.
        system_->onPrint = nullptr;
        return seen;
    }

    PelorinCharacterManager* manager_ = nullptr;
};

TEST_F(CharacterSpeech, VoiceLoopAndAutoModeWhileTheMessagePrints) {
    onScenario([&] {
        system_->playLoopEffect(12, 0, 256, 256, UxAdvSystem::kLoopWav);
        // The loop starts at the full 256 and this comes before say, so the level seen during the
        // print shows whether speech lowered it.
        speaker().enableLoopVolumeControl();
        const Seen seen = sayWatching([&] {
            // The fourth argument, false, means the message does not wait for input. Together with
            // a voice, that is what turns auto mode on for the time of printing.
            speaker().say(kVoice, "Aya", "Hello.", false, 0x0300 | PelorinAdvCharacter::kSayLowOption, 5, 0x00090006, 8,
                          nullptr, 0x100);
        });
        EXPECT_TRUE(seen.voice);
        EXPECT_TRUE(seen.autoMode) << "the voice carries a message nobody waits for";
        EXPECT_EQ(seen.loopLeft, PelorinAdvCharacter::kSpeechLoopVolume);
        // The checks below use the first entry, so an empty list has to end the test here.
        ASSERT_EQ(system_->printed.size(), 1U);
        const PE_PARAMS& p = system_->printed[0];
        EXPECT_EQ(p.id, kVoice);
        EXPECT_EQ(p.talker, kSpeaker);
        EXPECT_STREQ(p.name, "Aya");
        EXPECT_STREQ(p.text, "Hello.");
        // say hands the caller's option bits on and adds kVoiceStarted itself. The last argument
        // of say arrives separately, in sayFlags.
        EXPECT_EQ(p.flags, 0x0300 | PelorinAdvCharacter::kSayLowOption | PE_PARAMS::kVoiceStarted);
        EXPECT_EQ(p.value, 5);
        EXPECT_EQ(p.extra, 0x00090006);
        EXPECT_EQ(p.param2, 8);
        EXPECT_EQ(p.sayFlags, 0x100U);
        // Afterwards: the voice plays on (with the options' echo), the rest
        // is back, and the next input wait may end with a held Ctrl.
        EXPECT_TRUE(plays(2));
        EXPECT_NE(scenario_->getWaveDevice().getChannel(2)->getStatusWord() & FCWaveChannel::kEcho, 0U);
        EXPECT_NE(system_->view()->getViewport()->testWaitOption(0x2), 0);
        EXPECT_FALSE(system_->isAutoMessage());
        int left = 0;
        int right = 0;
        EXPECT_TRUE(system_->getLoopVolume(left, right, UxAdvSystem::kPlainEffectKind));
        EXPECT_EQ(left, 256);
        EXPECT_EQ(system_->view()->getViewport()->input().getPendingRequest(), -1);
    });
}

TEST_F(CharacterSpeech, NamesWaitAndTheNoVoiceFlag) {
    struct Case {
        const char* what;
        const char* name;
        bool wait;
        pf::ULONG flags;
        pf::ULONG printFlags;
        bool voice;
        pf::ULONG sayFlags;
    };
    // The name decides the plate bits, whatever the caller passed: "$noname$" turns kSayDummy into
    // kSayNoName, and "$dummy$" does the reverse. Unrelated bits such as 0x40 survive, and waiting
    // adds kSayWait, the 1 in the second row. A null name adds nothing of its own.
    const Case cases[] = {
        {"no voice", "Aya", false, PelorinAdvCharacter::kSayNoVoice, 0, false, 0},
        {"no name plate", "$noname$", true, 0, PE_PARAMS::kSayDummy, true, PE_PARAMS::kSayNoName | 1},
        {"dummy name", "$dummy$", false, 0, PE_PARAMS::kSayNoName | 0x40, true, PE_PARAMS::kSayDummy | 0x40},
        {"no name given", nullptr, true, 0, 0, true, PE_PARAMS::kSayWait},
    };
    onScenario([&] {
        system_->playLoopEffect(12, 0, 256, 256, UxAdvSystem::kLoopWav);
        EXPECT_EQ(system_->playMusic(1, 0, 256, 256, true, false, 0, 0, 0), UxAdvSystem::kMusicPlayed);
        system_->setValueMusicOnVoice(50 | (10 << 8) | (10 << 16));
        speaker().enableLoopVolumeControl();
        // Measured before any speech, this is the level the music must come back to after every
        // case.
        const int musicBefore = channelLevel(musicChannel());
        for (const Case& c : cases) {
            system_->printed.clear();
            // A voice outlasts its message, so without this the previous case's voice would still
            // sound on channel 2 and be taken for the current one. The printed list is emptied for
            // the same reason.
            system_->stopVoice(UxAdvSystem::kAllVoices);
            const Seen seen = sayWatching(
                [&] { speaker().say(kVoice, c.name, "Hi.", c.wait, c.flags, -1, -1, -1, nullptr, c.printFlags); });
            ASSERT_EQ(system_->printed.size(), 1U) << c.what;
            EXPECT_EQ(seen.voice, c.voice) << c.what;
            EXPECT_EQ((system_->printed[0].flags & PE_PARAMS::kVoiceStarted) != 0, c.voice) << c.what;
            EXPECT_EQ(system_->printed[0].sayFlags, c.sayFlags) << c.what;
            // Auto mode needs both a voice that started and a message that does not wait; either
            // one missing leaves it off.
            EXPECT_EQ(seen.autoMode, c.voice && !c.wait) << c.what;
            EXPECT_EQ(seen.loopLeft, c.voice ? PelorinAdvCharacter::kSpeechLoopVolume : 256) << c.what;
            // With a voice, the level at this moment depends on how far the fade has come, so only
            // the silent case has a fixed value to compare.
            if (!c.voice) {
                EXPECT_EQ(seen.musicLevel, musicBefore) << c.what;
            }
            // Waiting for the old level also keeps the next case from starting in the middle of a
            // fade.
            EXPECT_TRUE(musicReaches(musicBefore)) << c.what;
        }
    });
}

// The number in the low byte is the music's level in percent while a voice speaks. The test
// compares 100, where nothing may move, with 50, where the music must go down and come back.
TEST_F(CharacterSpeech, MusicFollowsTheMusicControlBelowFullLevel) {
    onScenario([&] {
        EXPECT_EQ(system_->playMusic(1, 0, 256, 256, true, false, 0, 0, 0), UxAdvSystem::kMusicPlayed);
        const int full = channelLevel(musicChannel());
        // Level 100: the music is left alone.
        system_->setValueMusicOnVoice(100 | (5 << 8) | (5 << 16));
        Seen seen = sayWatching([&] { speaker().say(kVoice, "Aya", "One.", true, 0, -1, -1, -1, nullptr, 0); },
                                [&] { std::this_thread::sleep_for(std::chrono::milliseconds(200)); });
        EXPECT_TRUE(seen.voice);
        EXPECT_EQ(seen.musicLevel, full);
        // Level 50: down to half while the message prints, back after.
        system_->setValueMusicOnVoice(50 | (5 << 8) | (5 << 16));
        bool lowered = false;
        seen = sayWatching([&] { speaker().say(kVoice, "Aya", "Two.", true, 0, -1, -1, -1, nullptr, 0); },
                           [&] { lowered = musicReaches(musicLevelFor(128)); });
        EXPECT_TRUE(lowered) << "the music did not come down to half";
        EXPECT_TRUE(musicReaches(full)) << "the music did not come back";
    });
}

TEST_F(CharacterSpeech, ThinkingHasNoLipSync) {
    onScenario([&] {
        // Lip sync needs an animation to drive, so one is made by hand, and prepareEnter ties the
        // speaker to it without entering a picture.
        system_->asyncSubsystem().tmInitAnimation(6, kSpeechTestLayer, 50);
        speaker().prepareEnter(6);
        // If the animation were missing, no voice would get a lip-sync notice and the two checks
        // expecting none would pass without proving anything.
        ASSERT_NE(system_->asyncSubsystem().tmGetAnimationForLS(6), nullptr);
        // detachNotify (1) drops the end notice and tells whether a
        // lip-sync notice stays.
        speaker().say(kVoice, "Aya", "Aloud.", true, 0, -1, -1, -1, nullptr, 0);
        // False means a notice is still attached after the end notice was dropped, so the mouth
        // follows the voice. True, as expected for the two calls below, means none was left.
        EXPECT_FALSE(scenario_->getWaveDevice().getChannel(2)->detachNotify(1)) << "speech drives the mouth";
        speaker().think(kVoice, "Aya", "Inside.", true, 0);
        EXPECT_TRUE(scenario_->getWaveDevice().getChannel(2)->detachNotify(1)) << "thinking does not";
        // The text and arguments are the same as in the first call apart from the name, so the
        // name alone has to be what switches lip sync off.
        speaker().say(kVoice, "c", "Aloud.", true, 0, -1, -1, -1, nullptr, 0);
        EXPECT_TRUE(scenario_->getWaveDevice().getChannel(2)->detachNotify(1)) << "the name c does not";
        // The speaker lets go of the animation before it is removed, the reverse of the order in
        // which the two were set up.
        speaker().releaseEnter();
        system_->asyncSubsystem().tmExitAnimation(6, false);
    });
}

}  // namespace
