#include "audio/FCWaveDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <future>
#include <memory>
#include <sstream>
#include <thread>

#include "AudioTestSupport.h"
#include "audio/AudioServices.h"
#include "foundation/FCFile.h"
#include "foundation/FCLock.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/Kernel.h"
#include "platform/windows/Keyboard.h"
#include "platform/sound/SoundBackend.h"
#include "platform/testing/MessageBoxScript.h"
#include "platform/testing/ScopedWaveOutFailure.h"
#include "platform/testing/TempDrive.h"

namespace {

using audiotest::CountingNotify;
using audiotest::ScopedStreams;
using audiotest::Stream;
using audiotest::waitUntil;
using platform::testing::messageBoxScript;
using platform::testing::ScopedWaveOutFailure;
using platform::testing::TempDrive;

constexpr int kNoDevice = FCWaveDevice::kNoDevice;

void playStream(FCWaveDevice& device, int channel, const char* path, pf::DWORD flags = 0, int loop = 0) {
    device.play(channel, path, flags, loop, FCWaveDecoder::kPcm, 20, nullptr, 0, 0, 0, 0, 0, 0);
}

// Fast capture: every buffer comes back as soon as it is written.
class FCWaveDeviceCapture : public ::testing::Test {
protected:
    void SetUp() override {
        pf::setSoundBackend(pf::SoundBackend::Capture);
        pf::setCaptureFast(true);
    }

    // Starts the channels in one go: the mixer meets them in the same
    // buffer.
    static void startTogether(FCWaveDevice& device, std::initializer_list<int> channels) {
        FCLock hold(device.getPlayListLock());
        for (int channel : channels) device.start(channel, false);
    }

    static void waitForEnd(FCWaveDevice& device, int channel) {
        ASSERT_TRUE(waitUntil([&] { return !device.getChannel(channel)->isPlaying(); }));
    }

    ScopedStreams streams;
};

TEST_F(FCWaveDeviceCapture, OneChannelAtUnityGivesItsSamplesBitForBit) {
    const Stream stream = audiotest::rampStream(60);
    streams.add("ramp", stream);
    auto device = std::make_unique<FCWaveDevice>(910, 943, 944);
    ASSERT_TRUE(device->isOpen());
    EXPECT_EQ(device->getDeviceId(), -1) << "the default device, no dialog";
    playStream(*device, 0, "ramp");
    {
        // Held, the list keeps the channel from its start to the look: fast
        // capture can play all of it before a starved thread looks.
        FCLock hold(device->getPlayListLock());
        device->start(0, false);
        EXPECT_TRUE(device->isPlaying());
    }
    waitForEnd(*device, 0);
    EXPECT_TRUE(waitUntil([&] { return !device->isPlaying(); })) << "a channel that ran out leaves the list";
    device.reset();
    EXPECT_EQ(audiotest::soundingBlocks(), audiotest::streamSamples(stream, stream.frames));
}

// A quiet device sends out no silence: its buffers rest until a channel
// starts, go out again with at most one ring of silence before the sound
// (the lead of a device that never rested), and rest again once it has
// ended, so that a second start sounds in the same way.
TEST_F(FCWaveDeviceCapture, AQuietDeviceRestsAndSoundsAgainWhenStarted) {
    constexpr int kBlocks = 6;
    const Stream stream = audiotest::rampStream(kBlocks);
    streams.add("ramp", stream);
    pf::clearCapturedSound();
    auto device = std::make_unique<FCWaveDevice>(910, 943, 944);
    ASSERT_TRUE(device->isOpen());
    EXPECT_TRUE(pf::capturedSound(pf::SoundStream::WaveOut).empty()) << "nothing goes out while nothing plays";
    std::vector<std::int16_t> plain = audiotest::streamSamples(stream, stream.frames);
    std::vector<std::int16_t> expected;
    for (int round = 0; round < 2; ++round) {
        playStream(*device, 0, "ramp");
        device->start(0, false);
        waitForEnd(*device, 0);
        ASSERT_TRUE(waitUntil([&] { return !device->isPlaying(); }));
        expected.insert(expected.end(), plain.begin(), plain.end());
    }
    device.reset();
    // Each round: one ring of silence, its blocks and the one buffer mixed
    // when the channel found its end.
    const std::size_t round = (FCWaveDevice::kBuffers + kBlocks + 1) * std::size_t{FCWaveBlock::kSamples};
    EXPECT_LE(audiotest::capturedSamples().size(), 2 * round);
    EXPECT_EQ(audiotest::soundingBlocks(), expected);
}

TEST_F(FCWaveDeviceCapture, TwoChannelsAddAndClamp) {
    // Half of each block loud enough to leave the 16-bit range together,
    // half quiet enough to add exactly.
    Stream loud = audiotest::constantStream(4, 0, 0);
    loud.generate = [](std::int64_t frame) {
        return frame % 2048 < 1024 ? audiotest::Frame(20000, -20000) : audiotest::Frame(100, -300);
    };
    streams.add("a", loud);
    streams.add("b", loud);
    auto device = std::make_unique<FCWaveDevice>(910, 943, 944);
    playStream(*device, 1, "a");
    playStream(*device, 2, "b");
    startTogether(*device, {1, 2});
    waitForEnd(*device, 1);
    waitForEnd(*device, 2);
    device.reset();
    const auto sound = audiotest::soundingBlocks();
    ASSERT_EQ(sound.size(), 4u * FCWaveBlock::kSamples);
    for (std::size_t frame = 0; frame < sound.size() / 2; ++frame) {
        const bool loudPart = frame % 2048 < 1024;
        ASSERT_EQ(sound[2 * frame], loudPart ? 32767 : 200) << frame;
        ASSERT_EQ(sound[2 * frame + 1], loudPart ? -32768 : -600) << frame;
    }
}

TEST_F(FCWaveDeviceCapture, AChannelRunningOutMidListLeavesTheOthersInTheSameBuffer) {
    streams.add("a", audiotest::constantStream(2, 100, 100));
    streams.add("b", audiotest::constantStream(4, 800, 800));
    streams.add("c", audiotest::constantStream(4, 6400, 6400));
    CountingNotify first;
    auto device = std::make_unique<FCWaveDevice>(910, 943, 944);
    playStream(*device, 5, "a");
    playStream(*device, 6, "b");
    playStream(*device, 7, "c");
    device->attachArea(5, &first, 0);
    EXPECT_EQ(first.getChannel(), device->getChannel(5));
    startTogether(*device, {5, 6, 7});
    waitForEnd(*device, 7);
    EXPECT_EQ(first.stops, 1);
    EXPECT_EQ(first.requestedStops, 0) << "run out, not stopped by request";
    device.reset();
    const auto sound = audiotest::soundingBlocks();
    ASSERT_EQ(sound.size(), 4u * FCWaveBlock::kSamples);
    const std::int16_t expected[] = {7300, 7300, 7200, 7200};
    for (std::size_t block = 0; block < 4; ++block) {
        EXPECT_EQ(sound[block * FCWaveBlock::kSamples], expected[block]) << block;
        EXPECT_EQ(sound[block * FCWaveBlock::kSamples + FCWaveBlock::kSamples - 1], expected[block]) << block;
    }
}

// Holds the device thread in its stop notice until released: the thread
// then stands between the lip-sync notice and the end notice.
class HeldStopNotify : public FCWaveNotify {
public:
    void onStop(bool /*requested*/) override {
        entered.set_value();
        released.get_future().wait();
    }

    std::promise<void> entered;
    std::promise<void> released;
};

// Counts its end notices in a counter that outlives it.
class OutlivedEndNotify : public FCWaveNotify {
public:
    explicit OutlivedEndNotify(std::atomic<int>& notices) : notices_(notices) {}
    void onNotify(int /*value*/) override { ++notices_; }

private:
    std::atomic<int>& notices_;
};

TEST_F(FCWaveDeviceCapture, AnEndNotifyDetachedAndDeletedDuringTheStopIsNeverCalled) {
    streams.add("a", audiotest::constantStream(2, 100, 100));
    HeldStopNotify lips;
    std::future<void> inStop = lips.entered.get_future();
    std::atomic<int> endNotices{0};
    auto* end = new OutlivedEndNotify(endNotices);
    auto device = std::make_unique<FCWaveDevice>(910, 943, 944);
    playStream(*device, 4, "a");
    device->attachArea(4, &lips, 0);
    device->setChannelCallback(4, end, 4);
    device->start(4, false);
    // The channel runs out: the device thread stops it and is held in the
    // lip-sync notice, about to tell the end notify.
    inStop.wait();
    end->detach(1);
    delete end;
    lips.released.set_value();
    device.reset();
    EXPECT_EQ(endNotices.load(), 0);
}

TEST_F(FCWaveDeviceCapture, MutedIsSilentWhileChannelsAdvance) {
    streams.add("ramp", audiotest::rampStream(10));
    auto device = std::make_unique<FCWaveDevice>(910, 943, 944);
    device->setMuted(true);
    playStream(*device, 0, "ramp");
    device->start(0, false);
    waitForEnd(*device, 0);
    device.reset();
    EXPECT_TRUE(audiotest::soundingBlocks().empty());
    EXPECT_FALSE(audiotest::capturedSamples().empty());
}

TEST_F(FCWaveDeviceCapture, PlayingAgainNeverListsAChannelTwice) {
    const Stream tune = audiotest::rampStream(5, 3);
    streams.add("endless", audiotest::constantStream(1000000, 1000, 1000));
    streams.add("tune", tune);
    auto device = std::make_unique<FCWaveDevice>(910, 943, 944);
    playStream(*device, 0, "endless");
    device->start(0, false);
    ASSERT_TRUE(waitUntil([&] { return audiotest::soundingBlocks().size() > 0; }));
    {
        FCLock hold(device->getPlayListLock());
        playStream(*device, 0, "tune");
        device->start(0, false);
    }
    waitForEnd(*device, 0);
    device.reset();
    const auto sound = audiotest::soundingBlocks();
    const auto expected = audiotest::streamSamples(tune, tune.frames);
    ASSERT_GE(sound.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), sound.end() - static_cast<std::ptrdiff_t>(expected.size())))
        << "the tune plays once, block after block";
    EXPECT_EQ(sound[sound.size() - expected.size() - 1], 1000) << "the endless sound before it";
}

TEST_F(FCWaveDeviceCapture, SoxJudgesTheCaptureAndHalfVolume) {
    TempDrive drive('T');
    const Stream stream = audiotest::rampStream(40);
    streams.add("ramp", stream);
    const std::string capture = drive.hostPath("capture.wav");
    pf::setCaptureFile(pf::SoundStream::WaveOut, capture);
    std::vector<std::vector<std::int16_t>> runs;
    for (int volume : {256, 128}) {
        pf::clearCapturedSound();
        auto device = std::make_unique<FCWaveDevice>(910, 943, 944);
        playStream(*device, 0, "ramp");
        device->setVolume(0, volume);
        device->start(0, false);
        waitForEnd(*device, 0);
        device.reset();
        runs.push_back(audiotest::soundingBlocks());
    }
    const std::string info = audiotest::run("soxi '" + capture + "'");
    EXPECT_NE(info.find("Channels       : 2"), std::string::npos) << info;
    EXPECT_NE(info.find("Sample Rate    : 44100"), std::string::npos) << info;
    EXPECT_NE(info.find("Precision      : 16-bit"), std::string::npos) << info;

    std::vector<double> rms;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        ASSERT_EQ(runs[i].size(), 40u * FCWaveBlock::kSamples);
        const std::string name = "run" + std::to_string(i) + ".wav";
        drive.writeFile(name, audiotest::wavFile(runs[i], 44100, 2));
        const std::string stat = audiotest::run("sox '" + drive.hostPath(name) + "' -n stat 2>&1");
        const auto at = stat.find("RMS     amplitude:");
        ASSERT_NE(at, std::string::npos) << stat;
        rms.push_back(std::stod(stat.substr(at + 18)));
    }
    EXPECT_NEAR(rms[1] / rms[0], 130.0 / 256.0, 0.002);
}

TEST_F(FCWaveDeviceCapture, RecordingWritesTheReducedForms) {
    TempDrive drive('T');
    const Stream stream = audiotest::rampStream(6);
    streams.add("ramp", stream);
    auto device = std::make_unique<FCWaveDevice>(910, 943, 944);
    device->prepareRecording(40);
    playStream(*device, 0, "ramp");
    {
        FCLock hold(device->getPlayListLock());
        device->start(0, false);
        device->startRecording();
    }
    waitForEnd(*device, 0);
    ASSERT_TRUE(waitUntil([&] { return device->isRecording() && !device->isPlaying(); }));
    device->stopRecording();

    const std::string name = "T:\\rec.wav";
    FCFile file;
    ASSERT_EQ(file.openAlways(name.c_str()), 0u);
    const std::string header = audiotest::wavFile({}, 22050, 1);
    file.write(header.data(), static_cast<pf::DWORD>(header.size()));
    const int bytes = device->writeRecording(file, 22050, 1, 1000);
    file.close();

    // A rate it does not know writes nothing and hands the records back to
    // be filled again.
    const auto recordAgain = [&] {
        playStream(*device, 0, "ramp");
        device->start(0, false);
        device->startRecording();
        pf::clearCapturedSound();
        waitForEnd(*device, 0);
        // Every record has filled once a ring's worth of buffers more than
        // there are records has been played since recording began.
        EXPECT_TRUE(waitUntil([] {
            return pf::capturedSound(pf::SoundStream::WaveOut).size() >= (40u + 8u + 1u) * 8192u;
        }));
        device->stopRecording();
    };
    recordAgain();
    FCFile other;
    ASSERT_EQ(other.openAlways("T:\\other.raw"), 0u);
    EXPECT_EQ(device->writeRecording(other, 48000, 2, 1000), 0);
    recordAgain();
    EXPECT_EQ(device->writeRecording(other, 44100, 2, 1000), 40 * 8192) << "all forty records again";
    other.close();
    device.reset();
    ASSERT_GT(bytes, 0);
    EXPECT_EQ(bytes % 2048, 0);

    // The header's sizes, then sox reads the samples back.
    std::string wav = drive.readFile("rec.wav");
    const std::string full = audiotest::wavFile(std::vector<std::int16_t>(static_cast<std::size_t>(bytes) / 2), 22050, 1);
    std::memcpy(wav.data(), full.data(), 44);
    drive.writeFile("rec.wav", wav);
    EXPECT_NE(audiotest::run("soxi '" + drive.hostPath("rec.wav") + "'").find("Sample Rate    : 22050"), std::string::npos);
    std::istringstream dat(audiotest::run("sox '" + drive.hostPath("rec.wav") + "' -t dat -"));
    std::vector<int> samples;
    std::string line;
    while (std::getline(dat, line)) {
        if (line.empty() || line[0] == ';') continue;
        double time = 0;
        double value = 0;
        std::istringstream(line) >> time >> value;
        samples.push_back(static_cast<int>(std::lround(value * 32768.0)));
    }
    ASSERT_EQ(samples.size(), static_cast<std::size_t>(bytes) / 2);
    const auto first = std::find_if(samples.begin(), samples.end(), [](int v) { return v != 0; });
    const auto plain = audiotest::streamSamples(stream, stream.frames);
    ASSERT_GE(samples.end() - first, 6 * 1024);
    for (int i = 0; i < 6 * 1024; ++i) {
        const int frame = 2 * i;
        const int expected = (plain[static_cast<std::size_t>(2 * frame)] + plain[static_cast<std::size_t>(2 * frame + 1)]) >> 1;
        ASSERT_EQ(first[i], expected) << i;
    }
}

// The null output keeps time by the fake clock: nothing moves until a
// test advances it.
class FCWaveDeviceClock : public ::testing::Test {
protected:
    void SetUp() override { pf::installFakeClock(100000); }

    ScopedStreams streams;
};

TEST_F(FCWaveDeviceClock, AFadeOfOneSecondTakesElevenSteps) {
    streams.add("endless", audiotest::rampStream(-1));
    FCWaveDevice device(910, 943, 944);
    playStream(device, 0, "endless");
    device.start(0, false);
    FCWaveChannel& channel = *device.getChannel(0);
    device.fadeVolume(0, 0, -1, 1000);
    EXPECT_EQ(channel.getFadeEvent().wait(0), static_cast<pf::DWORD>(pf::WAIT_TIMEOUT));
    for (int step = 1; step <= 11; ++step) {
        pf::advanceFakeClock(100);
        ASSERT_TRUE(waitUntil([&] { return channel.getFadeStepCount() >= step; })) << step;
        EXPECT_EQ(channel.getFadeStepCount(), step);
        EXPECT_EQ(channel.getLeftVolume(), step < 11 ? 256 - 256 * step / 11 : 0) << step;
        EXPECT_EQ(channel.getRightVolume(), 256) << "a negative target keeps that side";
    }
    device.waitChannel(0);
    EXPECT_EQ(channel.getFadeEvent().wait(0), static_cast<pf::DWORD>(pf::WAIT_OBJECT_0));
    pf::advanceFakeClock(500);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(channel.getFadeStepCount(), 11) << "the timer ended with the fade";

    // A channel that does not play is not faded and does not block.
    device.fadeVolume(9, 0, 0, 1000);
    device.waitChannel(9);
}

TEST_F(FCWaveDeviceCapture, RepeatTwentyFiveStartsAfterSixSecondsThenEveryTwentyFive) {
    // The capture mixes at once whatever the clock says; the channel's
    // timers follow the fake clock. A channel shows that it waits once its
    // timer runs, so the clock moves on only from then.
    pf::installFakeClock(100000);
    streams.add("ramp", audiotest::rampStream(3));
    CountingNotify lips;
    FCWaveDevice device(910, 943, 944);
    playStream(device, 4, "ramp", FCWaveChannel::kRepeat, 25);
    device.attachArea(4, &lips, 4);
    const unsigned started = pf::timeGetTime();
    device.start(4, false);
    FCWaveChannel& channel = *device.getChannel(4);

    const auto quietFor = [&](unsigned ms) {
        pf::advanceFakeClock(ms);
        return lips.starts().size();
    };
    EXPECT_EQ(quietFor(5999), 0u);
    pf::advanceFakeClock(1);
    ASSERT_TRUE(waitUntil([&] { return lips.sound >= 3 && (channel.getStatusWord() & FCWaveChannel::kWaiting); }));
    EXPECT_EQ(quietFor(24999), 1u);
    pf::advanceFakeClock(1);
    ASSERT_TRUE(waitUntil([&] { return lips.sound >= 6 && (channel.getStatusWord() & FCWaveChannel::kWaiting); }));
    const auto starts = lips.starts();
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0] - started, 6000u);
    EXPECT_EQ(starts[1] - started, 31000u);
    EXPECT_TRUE(channel.isPlaying());
    device.stop(4);
    EXPECT_FALSE(channel.isPlaying());
    EXPECT_EQ(lips.requestedStops, 1);
}

TEST_F(FCWaveDeviceClock, WaitingForAChannelEndsOnTheQuitEvent) {
    streams.add("endless", audiotest::rampStream(-1));
    FCWaveDevice device(910, 943, 944);
    playStream(device, 0, "endless");
    device.start(0, false);
    const pf::HANDLE quit = pf::CreateEventA(1, 1);
    const unsigned before = pf::timeGetTime();
    device.waitPlaying(0, quit);
    EXPECT_EQ(pf::timeGetTime() - before, 100u) << "one round";

    static pf::HANDLE installedQuit = nullptr;
    installedQuit = quit;
    const auto previous = AudioServices::installQuitEvent([] { return installedQuit; });
    device.waitPlaying(0);
    AudioServices::installQuitEvent(previous);

    // Space ends the wait from the sixth round on.
    pf::setKeyState(pf::VK_SPACE, true);
    const unsigned spaced = pf::timeGetTime();
    device.waitPlaying(0);
    EXPECT_EQ(pf::timeGetTime() - spaced, 600u);
    pf::setKeyState(pf::VK_SPACE, false);

    pf::setKeyState(pf::VK_CONTROL, true);
    const unsigned held = pf::timeGetTime();
    device.waitPlaying(0);
    EXPECT_EQ(pf::timeGetTime(), held) << "Ctrl skips the wait";
    pf::setKeyState(pf::VK_CONTROL, false);
    pf::CloseHandle(quit);
    EXPECT_TRUE(device.getChannel(0)->isPlaying()) << "the channel itself goes on";
}

// The blocks of `plain` heard in the capture, by their place in the sound
// (-1: none of them). The samples of the sound are never 0, so the silence
// the paced output plays while the device thread is late (any number of
// frames, between two buffers) is skipped rather than cut into blocks.
std::vector<int> refusedWriteHeard(const std::vector<std::int16_t>& plain, int blocks) {
    const std::vector<std::int16_t> sound = audiotest::capturedSamples();
    const std::size_t block = FCWaveBlock::kSamples;
    std::vector<int> heard;
    std::size_t at = 0;
    while (at + block <= sound.size()) {
        if (sound[at] == 0 && sound[at + 1] == 0) {
            at += 2;
            continue;
        }
        int found = -1;
        for (int b = 0; b < blocks && found < 0; ++b) {
            if (std::equal(sound.begin() + static_cast<std::ptrdiff_t>(at),
                           sound.begin() + static_cast<std::ptrdiff_t>(at + block),
                           plain.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(b) * block)))
                found = b;
        }
        heard.push_back(found);
        at += block;
    }
    return heard;
}

// A write the device refuses is reported once and tried again at once and,
// while still refused, after each buffer that comes back: no block is
// lost, and one refused twice is heard a block late. The clock paces the
// capture, so the refused write holds a block of the sound.
TEST_F(FCWaveDeviceClock, ARefusedWriteIsReportedOnceAndWrittenAgain) {
    pf::setSoundBackend(pf::SoundBackend::Capture);
    constexpr int kBlocks = 12;
    const Stream stream = audiotest::rampStream(kBlocks);
    streams.add("ramp", stream);
    const std::vector<std::int16_t> plain = audiotest::streamSamples(stream, stream.frames);
    struct Case {
        pf::DWORD refusals;
        bool late;
    };
    for (const Case& c : {Case{1, false}, Case{2, true}}) {
        SCOPED_TRACE(c.refusals);
        pf::clearCapturedSound();
        auto device = std::make_unique<FCWaveDevice>(910, 943, 944);
        playStream(*device, 0, "ramp");
        messageBoxScript().expect(pf::IDOK, "FCWaveDevice - output");
        {
            // The resting ring goes out silent first; then the second
            // block of the sound is refused.
            const auto secondBlock = static_cast<pf::DWORD>(FCWaveDevice::kBuffers + 2);
            ScopedWaveOutFailure refuse(secondBlock, pf::MMSYSERR_NOMEM, c.refusals);
            device->start(0, false);
            // Bounded in real time for a loaded machine; the clock goes on
            // until every block has sounded.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (refusedWriteHeard(plain, kBlocks).size() < static_cast<std::size_t>(kBlocks) &&
                   std::chrono::steady_clock::now() < deadline) {
                pf::advanceFakeClock(20);
                pf::settleSoundOutputs();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
        device.reset();
        EXPECT_EQ(messageBoxScript().pendingAnswers(), 0u) << "no box";

        const std::vector<int> heard = refusedWriteHeard(plain, kBlocks);
        ASSERT_EQ(heard.size(), static_cast<std::size_t>(kBlocks));
        std::vector<int> expected;
        for (int b = 0; b < kBlocks; ++b) expected.push_back(b);
        if (c.late) {
            // Every block once, one of them a block late.
            std::size_t swapped = 0;
            while (swapped < heard.size() && heard[swapped] == expected[swapped]) ++swapped;
            ASSERT_LT(swapped + 1, heard.size()) << "no block came late";
            std::swap(expected[swapped], expected[swapped + 1]);
        }
        EXPECT_EQ(heard, expected);
    }
    EXPECT_EQ(messageBoxScript().shown().size(), 2u) << "one box a refused buffer";
}

TEST(FCWaveDeviceChoice, NoDeviceShowsOneBoxAndRunsSilent) {
    ScopedStreams streams;
    streams.add("ramp", audiotest::rampStream(3));
    pf::overrideWaveOutDevices({}, false);
    FCWaveDevice::enumerateDevices(true);
    messageBoxScript().expect(pf::IDOK, "FCWaveDevice::getDeviceCpas()", "見つけられませんでした");
    FCWaveDevice device(910, 943, 944);
    EXPECT_EQ(device.getDeviceId(), kNoDevice);
    EXPECT_FALSE(device.isOpen());
    playStream(device, 0, "ramp");
    EXPECT_EQ(device.getChannel(0)->getReadyCount(), 3u) << "opened and decoded ahead all the same";
    device.start(0, false);
    EXPECT_FALSE(device.isPlaying());
    device.fadeVolume(0, 0, 0, 100);
    device.waitChannel(0);
    device.waitPlaying(0);
    device.stop(-1);
    EXPECT_EQ(device.getChannel(64), nullptr);
    pf::clearWaveOutDeviceOverride();
    FCWaveDevice::enumerateDevices(true);
}

pf::WAVEOUTCAPSA caps(const char* name, pf::DWORD formats) {
    pf::WAVEOUTCAPSA out{};
    std::strncpy(out.szPname, name, sizeof(out.szPname) - 1);
    out.dwFormats = formats;
    out.wChannels = 2;
    return out;
}

TEST(FCWaveDeviceChoice, WithoutADefaultTheChooserDecides) {
    pf::overrideWaveOutDevices({caps("first", pf::WAVE_FORMAT_4S16), caps("second", 0)}, false);
    FCWaveDevice::enumerateDevices(true);
    EXPECT_EQ(FCWaveDevice::getDeviceCount(), 2);

    static int asked;
    asked = 0;
    const auto previous = AudioServices::installDeviceChooser([](int templateId, AudioServices::DeviceChoice& choice) {
        ++asked;
        EXPECT_EQ(templateId, 910);
        EXPECT_EQ(choice.listControl, 943);
        EXPECT_EQ(choice.textControl, 944);
        EXPECT_EQ(choice.result, kNoDevice);
        choice.result = 1;
        return static_cast<std::intptr_t>(pf::IDOK);
    });
    {
        FCWaveDevice device(910, 943, 944);
        EXPECT_EQ(device.getDeviceId(), 1);
        EXPECT_TRUE(device.isOpen());
    }
    EXPECT_EQ(asked, 1);

    // Declined: the box, and no sound.
    AudioServices::installDeviceChooser([](int, AudioServices::DeviceChoice& choice) {
        choice.result = 0;
        return static_cast<std::intptr_t>(pf::IDCANCEL);
    });
    messageBoxScript().expect(pf::IDOK, "FCWaveDevice::getDeviceCpas()", "選択されませんでした");
    {
        FCWaveDevice device(910, 943, 944);
        EXPECT_EQ(device.getDeviceId(), kNoDevice);
        EXPECT_FALSE(device.isOpen());
    }
    // No template: no dialog at all.
    messageBoxScript().expect(pf::IDOK, "FCWaveDevice::getDeviceCpas()", "選択されませんでした");
    FCWaveDevice device(0, 943, 944);
    EXPECT_EQ(device.getDeviceId(), kNoDevice);
    AudioServices::installDeviceChooser(previous);
    pf::clearWaveOutDeviceOverride();
    FCWaveDevice::enumerateDevices(true);
}

}  // namespace
