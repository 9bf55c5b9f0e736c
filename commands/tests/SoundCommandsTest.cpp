// The sound commands run by the executor: PLAYMUSIC's register ids and
// positions and its missing-file line; PLAYSE under the skips; STOPLOOP's
// minimum and fixed waits on the fake clock; DEFENV defining once per key
// and the environment played from the definitions; SETSYSTEMSOUND and
// SETSYSTEMSOUND1 through a table installed as the services' maker;
// SETVOLUME's classes; and, on the capture output, PLAYSYNCSE returning
// once the sound has played to its end, PLAYSOUND with STOPSOUND's
// wait and stop, and PLAYENVVOICE looping until STOPENVVOICE.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "adv/sound/SoundChannels.h"
#include "adv/state/LocalHolder.h"
#include "adv/tests/CapturedSoundFixture.h"
#include "audio/FCWaveChannel.h"
#include "audio/FCWaveDevice.h"
#include "commands/tests/CommandTestSupport.h"
#include "host/FCScenario.h"
#include "host/tests/ShellCommands.h"
#include "platform/kernel/Clock.h"
#include "platform/sound/SoundBackend.h"
#include "platform/testing/DebugCapture.h"
#include "system/SystemServices.h"

namespace {

// The table the sound commands set, as a log of what they asked.
class SoundTestSETable : public SystemServices::SystemSETable {
public:
    void setSlot(int slot, int soundId, bool muted, const char* description, const char* choices) override {
        log.push_back("set " + std::to_string(slot) + " " + std::to_string(soundId) + (muted ? " muted" : "") +
                      " [" + (description != nullptr ? description : "null") + "] [" +
                      (choices != nullptr ? choices : "null") + "]");
    }
    void clearSlots() override { log.push_back("clear"); }
    int getSlotSoundId(int slot) const override { return slot == 3 ? 33 : -1; }
    UxSystemSE* systemSE() override { return nullptr; }

    static inline std::vector<std::string> log;
};

std::unique_ptr<SystemServices::SystemSETable> soundTestSEMaker() { return std::make_unique<SoundTestSETable>(); }

// The table's maker is in place before the fixture makes its system
// object, and put back after.
struct SoundSEMakerFirst {
    SoundSEMakerFirst() : previous(SystemServices::installSystemSEMaker(&soundTestSEMaker)) {
        SoundTestSETable::log.clear();
    }
    ~SoundSEMakerFirst() { SystemServices::installSystemSEMaker(previous); }
    SystemServices::SystemSEMaker previous;
};

class SoundCommands : private SoundSEMakerFirst, public command_test::HandlerFixture {
protected:
    SoundCommands() { std::filesystem::create_directories(drive_.hostPath("game/res/s/e")); }

    // A stereo sine of that length (sox) as sound effect n of the game.
    void makeSoundEffect(int n, const std::string& seconds) {
        char name[32];
        std::snprintf(name, sizeof name, "game/res/s/e/%03d.wav", n);
        EXPECT_TRUE(host::test::run("sox -n -r 44100 -c 2 -b 16 '" + drive_.hostPath(name) + "' synth " + seconds +
                                    " sine 440 gain -6"));
    }
    void loadSoundScript(const std::string& text) {
        assemble("records", text);
        onScenario([&] { ASSERT_TRUE(exec_->liteLoad("kbq\\records.kbq", 0)); });
    }
    bool effectChannelPlays(int index) {
        bool playing = false;
        onScenario([&] {
            const int channel = exec_->getRawEffectChannel(index);
            FCWaveChannel* c = channel >= 0 ? scenario_->getWaveDevice().getChannel(channel) : nullptr;
            playing = c != nullptr && c->isPlaying();
        });
        return playing;
    }
    // The script's run, in milliseconds of the fake clock.
    pf::DWORD timedRun(const std::string& name, int block) {
        const pf::DWORD start = pf::timeGetTime();
        run(name, block);
        return pf::timeGetTime() - start;
    }
};

// PLAYMUSIC's music as handed to playMusic: a register's id, the positions
// (frames times 4 in variant 2 and 3, the first as it is in variant 1),
// a fade of 0 under the instant rule.
TEST_F(SoundCommands, PlayMusicRegistersAndPositions) {
    struct Case {
        const char* record;
        int id, fade, start, position1, position2;
        unsigned flags;
    };
    const Case cases[] = {
        {"PLAYMUSIC 1000005 500 256 256 1 0 1000 2000 3000", 12, 500, 0, 0, 0, 0x1},
        {"PLAYMUSIC/1 7 500 256 256 0 1 1000 2000 3000", 7, 500, 1000, 0, 0, 0x2},
        {"PLAYMUSIC/2 7 1000006 256 256 0 0 1000 -5 3000", 7, 1500, 4000, 0, 12000, 0},
        {"PLAYMUSIC/3 | \"1000005,300,256,256,1,1,R6,250,-1\"", 12, 300, 6000, 1000, 0, 0x3},
    };
    std::string text;
    for (const Case& c : cases) text += std::string(c.record) + "\n";
    loadSoundScript(text);
    onScenario([&] {
        exec_->reg(5, 12);
        exec_->reg(6, 1500);
        LocalHolder holder(*exec_, false);
        for (std::size_t k = 0; k < std::size(cases); ++k) {
            const Case& c = cases[k];
            const PlayMusicParams p = exec_->playMusicCommandParams(exec_->getRecords()[k], holder);
            EXPECT_EQ(p.id, c.id) << c.record;
            EXPECT_EQ(p.fade, c.fade) << c.record;
            EXPECT_EQ(p.startOffset, c.start) << c.record;
            EXPECT_EQ(p.position1, c.position1) << c.record;
            EXPECT_EQ(p.position2, c.position2) << c.record;
            EXPECT_EQ(p.flags, c.flags) << c.record;
        }
        exec_->setLoadIndex(1);
        EXPECT_EQ(exec_->playMusicCommandParams(exec_->getRecords()[0], holder).fade, 0);
        exec_->clearLoadIndex();
    });
}

// A missing music file: the traced line with the id, and the script goes
// on.
TEST_F(SoundCommands, MissingMusicIsTraced) {
    onScenario([&] { exec_->setLiteDebugMode(0x1); });
    platform::testing::DebugCapture capture;
    runScript("music", "PLAYMUSIC 42 0 256 256 1 0 0 0 0\nCOMMENT\n");
    const std::vector<std::string> lines = capture.lines();
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [](const std::string& line) {
                               return line.rfind("[0000] ", 0) == 0 && line.find(" ID:42\n") != std::string::npos;
                           }),
              lines.end());
    EXPECT_EQ(exec_->steps.size(), 1u);
}

// PLAYSE while skipping plays nothing; with only the voice direction's
// skip on, PLAYSE plays and PLAYSYNCSE does not.
TEST_F(SoundCommands, PlaySEUnderTheSkips) {
    makeSoundEffect(20, "3");
    assemble("se", "BLOCK 1 0\nPLAYSE 20 256 256 0\nTERMINATE\n"
                   "BLOCK 2 0\nPLAYSYNCSE 20 256 256 0\nTERMINATE\n");
    onScenario([&] { exec_->setUISkip(true); });
    run("se", 1);
    EXPECT_FALSE(effectChannelPlays(0)) << "skipping";
    onScenario([&] {
        exec_->setUISkip(false);
        exec_->setSvdSkip(true);
    });
    run("se", 2);
    EXPECT_FALSE(effectChannelPlays(0)) << "PLAYSYNCSE under the voice direction's skip";
    run("se", 1);
    EXPECT_TRUE(effectChannelPlays(0)) << "PLAYSE under the voice direction's skip";
    onScenario([&] {
        exec_->setSvdSkip(false);
        exec_->stopEffect(0, 0);
    });
}

// STOPLOOP v1 (3000, 0) 1000 ms after PLAYLOOP waits the other 2000 ms;
// with no start time recorded, the whole 3000 ms; a fixed wait is waited
// whole; under the instant rule nothing. The sound device's own sleeps
// move the fake clock too, a few milliseconds at a time, hence the
// margins; the loop never stops before its minimum.
TEST_F(SoundCommands, StopLoopWaitsOutItsMinimum) {
    makeSoundEffect(21, "1");
    pf::installFakeClock(10000);
    assemble("loop", "BLOCK 1 0\nPLAYLOOP 21 0 256 256\nTERMINATE\n"
                     "BLOCK 2 0\nSTOPLOOP/1 0 3000 0\nTERMINATE\n"
                     "BLOCK 3 0\nSTOPLOOP/1 0 3000 1200\nTERMINATE\n");
    constexpr pf::DWORD kMargin = 100;
    const auto loopStart = [&] {
        pf::DWORD start = 0;
        onScenario([&] { EXPECT_TRUE(exec_->getLoopStartTime(0, start)); });
        return start;
    };
    run("loop", 1);
    const pf::DWORD started = loopStart();
    pf::advanceFakeClock(1000);
    const pf::DWORD rest = timedRun("loop", 2);
    EXPECT_GE(pf::timeGetTime() - started, 3000u);
    EXPECT_GE(rest, 2000u - kMargin);
    EXPECT_LE(rest, 2000u + kMargin);
    onScenario([&] { exec_->clearLoopStartTime(0); });
    const pf::DWORD whole = timedRun("loop", 2);
    EXPECT_GE(whole, 3000u);
    EXPECT_LE(whole, 3000u + kMargin);
    run("loop", 1);
    pf::advanceFakeClock(2500);
    const pf::DWORD fixed = timedRun("loop", 3);
    EXPECT_GE(fixed, 1200u) << "the fixed wait, though only 500 ms of the minimum were left";
    EXPECT_LE(fixed, 1200u + kMargin);
    onScenario([&] { exec_->setUISkip(true); });
    EXPECT_LE(timedRun("loop", 2), kMargin);
    onScenario([&] { exec_->setUISkip(false); });
}

// DEFENV twice with one key: one definition with the later values; the
// environment then plays its layers on the set's channels.
TEST_F(SoundCommands, DefEnvOncePerKey) {
    makeSoundEffect(22, "2");
    makeSoundEffect(23, "2");
    runScript("env", "DEFENV | \"5,22,2,0,256,256,-1,0,0,0,0,-1,0,0,0,0,-1,0,0,0,0\"\n"
                     "DEFENV | \"5,22,2,0,200,200,23,2,0,100,100,-1,0,0,0,0,-1,0,0,0,0\"\n"
                     "PLAYENV 5 0 -1 -1\n");
    onScenario([&] {
        EXPECT_EQ(exec_->getEnvCount(), 1);
        const PelorinSystem::ENV_DATA_* env = exec_->findEnv(5);
        ASSERT_NE(env, nullptr);
        EXPECT_EQ(env->layers[0].left, 200);
        EXPECT_EQ(env->layers[1].sound, 23);
        EXPECT_EQ(exec_->playingEnv(), 5);
        int first = -1;
        {
            FCLock hold(exec_->soundLock());
            first = exec_->soundChannels().envChannel(0);
        }
        ASSERT_GE(first, 0);
        FCWaveDevice& device = scenario_->getWaveDevice();
        EXPECT_TRUE(device.getChannel(first)->isPlaying());
        EXPECT_TRUE(device.getChannel(first + 1)->isPlaying());
        EXPECT_FALSE(device.getChannel(first + 2)->isPlaying());
    });
    runScript("stop", "STOPENV 0\n");
    onScenario([&] { EXPECT_FALSE(exec_->isPlayEnv()); });
}

// The system sounds through the table: SETSYSTEMSOUND sets the slot
// alone, SETSYSTEMSOUND1 with flag 2 clears every slot first and builds
// the choices; slot -1 (the controls) sets none; getSystemSE asks it.
TEST_F(SoundCommands, SystemSoundsThroughTheTable) {
    runScript("sys", "SETSYSTEMSOUND | \"4,17\"\n"
                     "SETSYSTEMSOUND | \"-1,1.2.3\"\n"
                     "SETSYSTEMSOUND1 | \"6,30,2,Bell,Usual,31,Chime;32,Gong\"\n"
                     "SETSYSTEMSOUND1 | \"7,40,3,Door,Usual,41,Knock;42,Bang\"\n");
    const std::vector<std::string> expected = {
        "set 4 17 [null] [null]",
        "clear",
        "set 6 30 [Bell] [30,Usual]",
        "clear",
        "set 7 40 [Door] [40,Usual;41,Knock;42,Bang]",
    };
    EXPECT_EQ(SoundTestSETable::log, expected);
    onScenario([&] {
        EXPECT_EQ(exec_->getSystemSE(3), 33);
        EXPECT_EQ(exec_->getSystemSE(4), -1);
    });
}

// SETVOLUME: class 0 records the music's volume; class 4 changes nothing.
TEST_F(SoundCommands, SetVolumeClasses) {
    std::filesystem::create_directories(drive_.hostPath("game/res/s/m"));
    EXPECT_TRUE(host::test::run("sox -n -r 44100 -c 2 -b 16 '" + drive_.hostPath("game/res/s/m/m07.wav") +
                                "' synth 3 sine 330 gain -6 && oggenc -Q -o '" +
                                drive_.hostPath("game/res/s/m/m07.ogg") + "' '" +
                                drive_.hostPath("game/res/s/m/m07.wav") + "'"));
    runScript("music", "PLAYMUSIC 7 0 256 256 1 0 0 0 0\n");
    const auto volumes = [&] {
        std::pair<int, int> out;
        onScenario([&] { exec_->getMusicVolume(out.first, out.second); });
        return out;
    };
    EXPECT_EQ(volumes(), std::make_pair(256, 256));
    runScript("v4", "SETVOLUME 4 100 100 0 0 0\n");
    EXPECT_EQ(volumes(), std::make_pair(256, 256));
    runScript("v0", "SETVOLUME 0 100 120 0 0 0\n");
    EXPECT_EQ(volumes(), std::make_pair(100, 120));
    onScenario([&] { exec_->stopMusic(0, -1); });
}

class SoundCommandsCaptured : private adv::test::CaptureBackendFirst, public SoundCommands {
protected:
    ~SoundCommandsCaptured() override {
        onScenario([&] { scenario_->stopSound(-1); });
        pf::resetSoundSettings();
    }
    static long soundingFrames() { return adv::test::soundingWaveOutFrames(); }
};

// PLAYSYNCSE returns once the half-second sound has played: not before
// its length, and every frame of it is heard once the output has played
// the device's queue of buffers (but the few where the sine crosses 0),
// with nothing after it; its channel is closed.
TEST_F(SoundCommandsCaptured, PlaySyncSEWaitsForTheEnd) {
    makeSoundEffect(24, "0.5");
    assemble("sync", "PLAYSYNCSE 24 256 256 1\n");
    pf::clearCapturedSound();
    const pf::DWORD start = pf::timeGetTime();
    run("sync");
    EXPECT_GE(pf::timeGetTime() - start, 500u);
    EXPECT_TRUE(pf::waitForCapture([] { return soundingFrames() >= 22050 - 16; }, std::chrono::seconds(30)));
    EXPECT_LT(soundingFrames(), 22050 + 2048);
    onScenario([&] {
        FCWaveChannel* channel = scenario_->getWaveDevice().getChannel(exec_->getRawEffectChannel(1));
        EXPECT_FALSE(channel->hasDecoder());
    });
}

// PLAYSOUND kind 1 plays its effect on the output; STOPSOUND with a
// negative time waits for its end, every frame of it heard; STOPSOUND with
// time 0 stops a five-second one at once, its channel closed.
TEST_F(SoundCommandsCaptured, PlaySoundHeardAndStopSoundWaitsOrStops) {
    makeSoundEffect(24, "0.5");
    makeSoundEffect(25, "5");
    pf::clearCapturedSound();
    const pf::DWORD start = pf::timeGetTime();
    runScript("waited", "PLAYSOUND | \"1,24,0,0,256,256\"\nSTOPSOUND | \"1,-1\"\n");
    EXPECT_GE(pf::timeGetTime() - start, 500u) << "STOPSOUND -1 waits for the end";
    EXPECT_TRUE(pf::waitForCapture([] { return soundingFrames() >= 22050 - 16; }, std::chrono::seconds(30)));
    EXPECT_LT(soundingFrames(), 22050 + 2048);

    runScript("stopped", "PLAYSOUND | \"1,25,0,0,256,256\"\nSTOPSOUND | \"1,0\"\n");
    onScenario([&] {
        FCWaveChannel* channel = scenario_->getWaveDevice().getChannel(exec_->getRawEffectChannel(1));
        ASSERT_NE(channel, nullptr);
        EXPECT_FALSE(channel->isPlaying());
        EXPECT_FALSE(channel->hasDecoder()) << "stopped at once";
    });
}

// PLAYENVVOICE of a quarter-second effect file loops it on the output (it
// is heard for several times its length); STOPENVVOICE with no fade-out
// and the slot's own channel stops it at once, its channel closed.
TEST_F(SoundCommandsCaptured, EnvVoiceLoopsUntilStopped) {
    makeSoundEffect(26, "0.25");
    pf::clearCapturedSound();
    runScript("envvoice", "PLAYENVVOICE | \"26,0,256,256,0,-1\"\n");
    int channel = -1;
    bool playing = false;
    onScenario([&] {
        channel = exec_->soundChannels().envVoiceChannel(0);
        playing = exec_->isPlayEnvVoiceEx(0);
    });
    ASSERT_GE(channel, 0);
    EXPECT_TRUE(playing);
    EXPECT_TRUE(pf::waitForCapture([] { return soundingFrames() >= 4 * 11025; }, std::chrono::seconds(10)))
        << "looped: heard for four times its length";

    runScript("envstop", "STOPENVVOICE | \"0,-1\"\n");
    onScenario([&] {
        EXPECT_FALSE(exec_->isPlayEnvVoiceEx(0));
        FCWaveChannel* wave = scenario_->getWaveDevice().getChannel(channel);
        ASSERT_NE(wave, nullptr);
        EXPECT_FALSE(wave->isPlaying());
        EXPECT_FALSE(wave->hasDecoder()) << "stopped at once";
    });
}

// PLAYMUSIC of an Ogg file that oggenc made: the output carries the
// piece, as sox's statistics say (the captured stream's rough frequency
// is the piece's own).
TEST_F(SoundCommandsCaptured, PlayMusicOfAnOggReachesTheOutput) {
    std::filesystem::create_directories(drive_.hostPath("game/res/s/m"));
    const std::string wav = drive_.hostPath("game/res/s/m/m07.wav");
    ASSERT_TRUE(host::test::run("sox -n -r 44100 -c 2 -b 16 '" + wav + "' synth 2 sine 330 gain -6"));
    ASSERT_TRUE(host::test::run("oggenc -Q -o '" + drive_.hostPath("game/res/s/m/m07.ogg") + "' '" + wav + "'"));
    pf::clearCapturedSound();
    runScript("music", "PLAYMUSIC 7 0 256 256 0 0 0 0 0\n");
    ASSERT_TRUE(pf::waitForCapture([] { return soundingFrames() >= 44100; }, std::chrono::seconds(30)));
    const std::vector<pf::BYTE> bytes = pf::capturedSound(pf::SoundStream::WaveOut);
    drive_.writeFile("captured.raw", std::string(bytes.begin(), bytes.end()));
    const auto roughFrequency = [](const std::string& input) {
        const std::string stat = host::test::commandOutput("sox " + input + " -n stat 2>&1");
        const std::size_t at = stat.find("Rough   frequency:");
        return at == std::string::npos ? -1L : std::strtol(stat.c_str() + at + 18, nullptr, 10);
    };
    const long heard = roughFrequency("-t raw -r 44100 -e signed -b 16 -c 2 '" + drive_.hostPath("captured.raw") + "'");
    const long piece = roughFrequency("'" + wav + "'");
    ASSERT_GT(piece, 0);
    EXPECT_NEAR(heard, piece, 10) << "the output's frequency is the piece's";
    onScenario([&] { exec_->stopMusic(0, -1); });
}

// PLAYSE v1 with the kind word 0x0301 and effect channel -2: voice 8 of
// character 3 on the channel after the current voice's, the voice on
// the slot playing on; the message is marked as read.
TEST_F(SoundCommands, VoiceAsEffectOnTheNextVoiceChannel) {
    for (int n : {7, 8}) {
        FCString name;
        UxAdvSystem::createVoiceFilename(name, n);
        std::string relative = std::string("game/") + name.getText();
        std::replace(relative.begin(), relative.end(), '\\', '/');
        std::filesystem::create_directories(std::filesystem::path(drive_.hostPath(relative)).parent_path());
        EXPECT_TRUE(host::test::run("sox -n -t wav -r 44100 -c 2 -b 16 '" + drive_.hostPath(relative) +
                                    "' synth 3 sine 500 gain -6"));
    }
    int slot = -1;
    onScenario([&] {
        exec_->resourceManager().create(20, 1, 1, 1);
        EXPECT_TRUE(exec_->playVoice2(5, 7, nullptr, 256, 256, UxAdvSystem::kVoiceSlot, true, false, nullptr, false));
        FCLock hold(exec_->soundLock());
        slot = exec_->soundChannels().voiceChannel();
    });
    ASSERT_GE(slot, 0);
    runScript("voice", "PLAYSE/1 8 256 256 -2 0x0301\n");
    onScenario([&] {
        EXPECT_TRUE(scenario_->isChannelPlaying(slot)) << "the slot's voice plays on";
        EXPECT_TRUE(scenario_->isChannelPlaying(slot + 1)) << "voice 8 on the next channel";
        EXPECT_TRUE(exec_->resourceManager().isExperienceMessage(8));
        exec_->stopVoice(UxAdvSystem::kAllVoices);
        exec_->stopVoice(slot + 1);
        EXPECT_FALSE(scenario_->isChannelPlaying(slot));
    });
}

}  // namespace
