#include "audio/FCWaveChannelEffect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <filesystem>
#include <vector>

#include "AudioTestSupport.h"
#include "audio/FCWaveChannel.h"
#include "audio/FCWaveChannelEffectFilter.h"
#include "audio/FCWaveDecoder.h"
#include "platform/testing/TempDrive.h"

namespace {

using audiotest::Frame;
using audiotest::ScopedStreams;
using audiotest::Stream;
using platform::testing::TempDrive;

constexpr int kFrames = FCWaveBlock::kFrames;

FCWaveChannelEffect echo(int delay, int level, int repeats) {
    FCWaveChannelEffect effect;
    effect.flags = FCWaveChannelEffect::kEcho;
    effect.echoDelay = delay;
    effect.echoLevel = level;
    effect.echoRepeats = repeats;
    return effect;
}

FCWaveChannelEffect filter(int bit = FCWaveChannelEffect::kFilter1) {
    FCWaveChannelEffect effect;
    effect.flags = bit;
    return effect;
}

// Plays the whole sound at unity with the effect; its samples, block after
// block.
std::vector<std::int16_t> played(const char* path, const FCWaveChannelEffect& effect,
                                 int kind = FCWaveDecoder::kPcm, int skipBytes = 0) {
    FCWaveChannel channel;
    channel.open(3, path, 0, 0, kind, 20, -1, &effect, 0, 0, 0, skipBytes, 0, 0);
    channel.prepare();
    std::vector<std::int16_t> out;
    std::array<std::int32_t, FCWaveBlock::kSamples> accumulator{};
    for (int i = 0; i < 1000; ++i) {
        accumulator.fill(0);
        const int result = channel.mixInto(accumulator.data());
        if (result == 0) break;
        if (result == 1) out.insert(out.end(), accumulator.begin(), accumulator.end());
        channel.decodeAhead(FCWaveChannel::kAllBlocks);
    }
    return out;
}

// A stream of `blocks` blocks that is silent but for the given frames.
Stream impulses(int blocks, std::map<std::int64_t, Frame> frames) {
    Stream stream;
    stream.frames = static_cast<std::int64_t>(blocks) * kFrames;
    stream.generate = [frames](std::int64_t frame) {
        const auto found = frames.find(frame);
        return found == frames.end() ? Frame(0, 0) : found->second;
    };
    return stream;
}

// The frames that are not silent, by frame number.
std::map<std::int64_t, Frame> soundingFrames(const std::vector<std::int16_t>& samples) {
    std::map<std::int64_t, Frame> out;
    for (std::size_t i = 0; i + 1 < samples.size(); i += 2)
        if (samples[i] != 0 || samples[i + 1] != 0)
            out[static_cast<std::int64_t>(i / 2)] = Frame(samples[i], samples[i + 1]);
    return out;
}

// The Debian python3, which has numpy.
const char* python() { return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3"; }

std::int16_t scaled(int level, int sample) { return static_cast<std::int16_t>((level * sample) >> 8); }

TEST(FCWaveChannelEffect, EchoAddsTheDryOutputOfEachDelayAtHalvingLevels) {
    ScopedStreams streams;
    const Frame pulse(10000, -777);
    streams.add("pulse", impulses(4, {{100, pulse}, {1100, {30000, -30000}}}));
    streams.add("late", impulses(4, {{0, pulse}}));

    // Level 256, no repeat: the sound 1000 frames back at full level,
    // clamped.
    std::map<std::int64_t, Frame> want = {{100, pulse}, {1100, {32767, -30777}}, {2100, {30000, -30000}}};
    EXPECT_EQ(soundingFrames(played("pulse", echo(1000, 256, 0))), want);

    // Level 100, two repeats: 1000, 3048 and 5096 frames late at 100, 50
    // and 25; the repeats add dry sound, so the echo does not feed back.
    want = {{100, pulse},
            {1100, {32767, static_cast<std::int16_t>(-30000 + scaled(100, -777))}},
            {2100, {scaled(100, 30000), scaled(100, -30000)}},
            {3148, {scaled(50, 10000), scaled(50, -777)}},
            {4148, {scaled(50, 30000), scaled(50, -30000)}},
            {5196, {scaled(25, 10000), scaled(25, -777)}},
            {6196, {scaled(25, 30000), scaled(25, -30000)}}};
    EXPECT_EQ(soundingFrames(played("pulse", echo(1000, 100, 2))), want);

    // The echo is heard in blocks that were decoded silent: two blocks on.
    want = {{0, pulse}, {2 * kFrames + 5, pulse}};
    EXPECT_EQ(soundingFrames(played("late", echo(2 * kFrames + 5, 256, 0))), want);

    // Level 0 and delay 0 add nothing.
    want = {{0, pulse}};
    EXPECT_EQ(soundingFrames(played("late", echo(1000, 0, 3))), want);
    EXPECT_EQ(soundingFrames(played("late", echo(0, 256, 0))), want);
}

TEST(FCWaveChannelEffect, EchoOfAWholeBlockAddsThePreviousBlock) {
    ScopedStreams streams;
    const Stream ramp = audiotest::rampStream(5);
    streams.add("ramp", ramp);
    const std::vector<std::int16_t> dry = audiotest::streamSamples(ramp, 5 * kFrames);
    const std::vector<std::int16_t> wet = played("ramp", echo(kFrames, 256, 0));
    ASSERT_EQ(wet.size(), dry.size());
    for (std::size_t i = 0; i < wet.size(); ++i) {
        const int before = i >= FCWaveBlock::kSamples ? dry[i - FCWaveBlock::kSamples] : 0;
        ASSERT_EQ(wet[i], std::clamp(dry[i] + before, -32768, 32767)) << i;
    }
}

// The echo history holds only what was played: after a skip (in pieces of
// their own size on a stream kind, rounded to whole frames) the first block
// plays dry and each later one echoes the block before it.
TEST(FCWaveChannelEffect, SkippedSoundIsNotEchoed) {
    ScopedStreams streams;
    const Stream ramp = audiotest::rampStream(120);
    streams.add("ramp", ramp);
    const std::vector<std::int16_t> stream = audiotest::streamSamples(ramp, 120 * kFrames);
    struct Case {
        int kind;
        int skip;
    };
    const Case cases[] = {
        {FCWaveDecoder::kMp3, FCWaveChannel::kBytesPerSecond + 6002},
        {FCWaveDecoder::kVorbis, 2 * FCWaveChannel::kBytesPerSecond + 10001},
        {FCWaveDecoder::kVorbis, 5000},
        {FCWaveDecoder::kPcm, 7 * FCWaveBlock::kBytes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skip);
        const std::vector<std::int16_t> dry(stream.begin() + c.skip / 4 * 2, stream.end());
        const std::vector<std::int16_t> wet = played("ramp", echo(kFrames, 256, 0), c.kind, c.skip);
        ASSERT_GE(wet.size(), 10u * FCWaveBlock::kSamples);
        for (std::size_t i = 0; i < 10u * FCWaveBlock::kSamples; ++i) {
            const int before = i >= FCWaveBlock::kSamples ? dry[i - FCWaveBlock::kSamples] : 0;
            ASSERT_EQ(wet[i], std::clamp(dry[i] + before, -32768, 32767)) << i;
        }
    }
}

// The furthest echo reads the oldest history block; a repeat that would
// reach beyond it adds nothing (this runs under AddressSanitizer).
TEST(FCWaveChannelEffect, EchoStopsAtTheOldestHistoryBlock) {
    ScopedStreams streams;
    const Frame pulse(20000, -20000);
    streams.add("pulse", impulses(14, {{0, pulse}, {kFrames - 1, pulse}}));
    const std::map<std::int64_t, Frame> want = {{0, pulse},
                                                {kFrames - 1, pulse},
                                                {18000, {scaled(200, 20000), scaled(200, -20000)}},
                                                {18000 + kFrames - 1, {scaled(200, 20000), scaled(200, -20000)}}};
    EXPECT_EQ(soundingFrames(played("pulse", echo(18000, 200, 3))), want);
    const std::map<std::int64_t, Frame> furthest = {{0, pulse}, {kFrames - 1, pulse}, {9 * kFrames, pulse},
                                                    {10 * kFrames - 1, pulse}};
    EXPECT_EQ(soundingFrames(played("pulse", echo(9 * kFrames, 256, 5))), furthest);
    const std::map<std::int64_t, Frame> none = {{0, pulse}, {kFrames - 1, pulse}};
    EXPECT_EQ(soundingFrames(played("pulse", echo(9 * kFrames + 1, 256, 5))), none);
}

// A filter bit switches the echo off: the sound is only filtered.
TEST(FCWaveChannelEffect, AFilterBitTurnsTheEchoOff) {
    ScopedStreams streams;
    streams.add("constant", audiotest::constantStream(4, 1000, -1000));
    for (int bit : {FCWaveChannelEffect::kFilter1, FCWaveChannelEffect::kFilter2}) {
        FCWaveChannelEffect effect = echo(kFrames, 256, 2);
        effect.flags |= bit;
        const std::vector<std::int16_t> out = played("constant", effect);
        ASSERT_EQ(out.size(), 4u * FCWaveBlock::kSamples);
        for (std::size_t i = 0; i < out.size(); i += 2) {
            ASSERT_NEAR(out[i], 1000, 1) << i;
            ASSERT_NEAR(out[i + 1], -1000, 1) << i;
        }
    }
}

// Most channels never filter: a channel makes the filter's areas on the
// first open with a filter bit, and a filter used without being prepared
// makes them at its first block.
TEST(FCWaveChannelEffect, TheFilterAreasAreMadeByTheFirstOpenWithAFilter) {
    ScopedStreams streams;
    streams.add("constant", audiotest::constantStream(4, 1000, -1000));
    FCWaveChannel channel;
    EXPECT_FALSE(channel.hasFilterAreas());
    channel.open(3, "constant", 0, 0, FCWaveDecoder::kPcm, 20, -1, nullptr, 0, 0, 0, 0, 0, 0);
    EXPECT_FALSE(channel.hasFilterAreas()) << "no effect";
    const FCWaveChannelEffect echoOnly = echo(kFrames, 128, 1);
    channel.open(3, "constant", 0, 0, FCWaveDecoder::kPcm, 20, -1, &echoOnly, 0, 0, 0, 0, 0, 0);
    EXPECT_FALSE(channel.hasFilterAreas()) << "an echo";
    const FCWaveChannelEffect lowPass = filter(FCWaveChannelEffect::kFilter2);
    channel.open(3, "constant", 0, 0, FCWaveDecoder::kPcm, 20, -1, &lowPass, 0, 0, 0, 0, 0, 0);
    EXPECT_TRUE(channel.hasFilterAreas());
    channel.open(3, "constant", 0, 0, FCWaveDecoder::kPcm, 20, -1, nullptr, 0, 0, 0, 0, 0, 0);
    EXPECT_TRUE(channel.hasFilterAreas()) << "kept once made";

    FCWaveChannelEffectFilter unprepared;
    EXPECT_FALSE(unprepared.isPrepared());
    FCWaveBlock block;
    int left = 2;
    const auto constantBlocks = [&left](FCWaveBlock& raw) {
        if (left-- == 0) return false;
        for (int i = 0; i < FCWaveBlock::kSamples; ++i) raw.samples()[i] = i % 2 == 0 ? 1000 : -1000;
        return true;
    };
    ASSERT_TRUE(unprepared.next(block, constantBlocks));
    EXPECT_TRUE(unprepared.isPrepared());
    for (int i = 0; i < FCWaveBlock::kSamples; ++i) ASSERT_NEAR(block.samples()[i], i % 2 == 0 ? 1000 : -1000, 1) << i;
}

class FCWaveChannelFilter : public ::testing::Test {
protected:
    // The samples written as a 44100 Hz stereo WAV, played with the filter.
    std::vector<std::int16_t> filtered(const std::string& name) {
        return played(("T:\\" + name).c_str(), filter());
    }
    void writeWav(const std::string& name, const std::vector<std::int16_t>& samples) {
        drive_.writeFile(name, audiotest::wavFile(samples, 44100, 2));
    }
    std::string hostPath(const std::string& name) const { return drive_.hostPath(name); }
    // numpy's low-pass of a raw 16-bit stereo file, each run of `frames`
    // frames transformed on its own: the coefficients from a quarter of the
    // rate up to just below half of it cleared, truncated and saturated.
    std::vector<std::int16_t> lowPassReference(const std::string& raw, int frames) const {
        const std::string n = std::to_string(frames);
        audiotest::run(std::string(python()) + " -c \"import numpy as np\n"
                       "x = np.fromfile('" + hostPath(raw) + "', dtype='<i2').astype(np.float64).reshape(-1, " + n +
                       ", 2)\n"
                       "X = np.fft.rfft(x, axis=1)\n"
                       "X[:, " + n + " // 4:" + n + " // 2, :] = 0\n"
                       "y = np.clip(np.trunc(np.fft.irfft(X, " + n + ", axis=1)), -32768, 32767)\n"
                       "y.astype('<i2').tofile('" + hostPath(raw + ".reference") + "')\"");
        return audiotest::rawSamples(hostPath(raw + ".reference"));
    }

    TempDrive drive_{'T'};
};

double soxRms(const std::string& rawPath) {
    const std::string report =
        audiotest::run("sox -t raw -r 44100 -e signed -b 16 -c 2 '" + rawPath + "' -n stat 2>&1");
    const std::size_t at = report.find("RMS     amplitude:");
    if (at == std::string::npos) {
        ADD_FAILURE() << report;
        return 1.0;
    }
    return std::atof(report.c_str() + at + 18);
}

// Sines made by sox (without dither): 100 cycles a block (2153.3 Hz) pass,
// 600 cycles (12919.9 Hz) are removed.
TEST_F(FCWaveChannelFilter, KeepsALowSineAndRemovesAHighOne) {
    audiotest::run("sox -D -r 44100 -c 2 -n -b 16 '" + hostPath("low.wav") +
                   "' synth 8192s sine 2153.3203125 vol 0.5");
    audiotest::run("sox -D -r 44100 -c 2 -n -b 16 '" + hostPath("high.wav") +
                   "' synth 8192s sine 12919.921875 vol 0.5");
    audiotest::run("sox '" + hostPath("low.wav") + "' -t raw '" + hostPath("low.raw") + "'");
    const std::vector<std::int16_t> low = audiotest::rawSamples(hostPath("low.raw"));
    ASSERT_EQ(low.size(), 4u * FCWaveBlock::kSamples);

    const std::vector<std::int16_t> lowOut = filtered("low.wav");
    ASSERT_EQ(lowOut.size(), low.size());
    for (std::size_t i = 0; i < low.size(); ++i) ASSERT_NEAR(lowOut[i], low[i], 1) << i;

    const std::vector<std::int16_t> highOut = filtered("high.wav");
    ASSERT_EQ(highOut.size(), low.size());
    std::ofstream(hostPath("high-out.raw"), std::ios::binary)
        .write(reinterpret_cast<const char*>(highOut.data()), static_cast<std::streamsize>(highOut.size() * 2));
    EXPECT_LT(soxRms(hostPath("high-out.raw")), 1.0 / 32768);
    for (std::size_t i = 0; i < highOut.size(); ++i) ASSERT_LE(std::abs(highOut[i]), 1) << i;
}

// The component at half the sampling rate and a constant pass.
TEST_F(FCWaveChannelFilter, KeepsHalfTheRateAndAConstant) {
    std::vector<std::int16_t> samples(2u * FCWaveBlock::kSamples);
    for (std::size_t frame = 0; frame < samples.size() / 2; ++frame) {
        samples[2 * frame] = frame % 2 ? -12345 : 12345;
        samples[2 * frame + 1] = -20000;
    }
    writeWav("mixed.wav", samples);
    const std::vector<std::int16_t> out = filtered("mixed.wav");
    ASSERT_EQ(out.size(), samples.size());
    for (std::size_t i = 0; i < out.size(); ++i) ASSERT_NEAR(out[i], samples[i], 1) << i;
}

// The stream is filtered as a whole, not block by block: a 1 kHz tone
// (not a whole number of cycles a block) shows no click at the block
// edges. numpy filtering the whole tone at once is the reference, away from
// the ends of the stream, where its transform wraps around.
TEST_F(FCWaveChannelFilter, FiltersAcrossTheBlockEdges) {
    constexpr int kBlocks = 10;
    audiotest::run("sox -D -r 44100 -c 2 -n -b 16 '" + hostPath("tone.wav") + "' synth " +
                   std::to_string(kBlocks * kFrames) + "s sine 1000 vol 0.6");
    audiotest::run("sox '" + hostPath("tone.wav") + "' -t raw '" + hostPath("tone.raw") + "'");
    const std::vector<std::int16_t> reference = lowPassReference("tone.raw", kBlocks * kFrames);
    ASSERT_EQ(reference.size(), static_cast<std::size_t>(kBlocks) * FCWaveBlock::kSamples);

    const std::vector<std::int16_t> out = filtered("tone.wav");
    ASSERT_EQ(out.size(), reference.size());
    for (int edge = 2; edge < kBlocks - 1; ++edge) {
        for (int frame = edge * kFrames - 32; frame < edge * kFrames + 32; ++frame) {
            for (int side = 0; side < 2; ++side) {
                const auto i = static_cast<std::size_t>(2 * frame + side);
                ASSERT_NEAR(out[i], reference[i], 3) << "frame " << frame;
            }
        }
    }
    for (std::size_t i = 2 * FCWaveBlock::kSamples; i < out.size() - 2 * FCWaveBlock::kSamples; ++i)
        ASSERT_NEAR(out[i], reference[i], 3) << "frame " << i / 2;
}

// A full-scale square wave overshoots once its upper partials are gone:
// the filtered values saturate at the 16-bit limits instead of wrapping.
// numpy filtering the same blocks is the reference.
TEST_F(FCWaveChannelFilter, SaturatesAFullScaleSquareWave) {
    std::vector<std::int16_t> samples(2u * FCWaveBlock::kSamples);
    for (std::size_t frame = 0; frame < samples.size() / 2; ++frame) {
        const bool high = (frame / 16) % 2 == 0;
        samples[2 * frame] = high ? 32767 : -32768;
        samples[2 * frame + 1] = high ? -32768 : 32767;
    }
    writeWav("square.wav", samples);
    std::ofstream(hostPath("square.raw"), std::ios::binary)
        .write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
    const std::vector<std::int16_t> reference = lowPassReference("square.raw", kFrames);
    ASSERT_EQ(reference.size(), samples.size());

    const std::vector<std::int16_t> out = filtered("square.wav");
    ASSERT_EQ(out.size(), samples.size());
    int top = 0;
    int bottom = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        ASSERT_NEAR(out[i], reference[i], 1) << i;
        top += out[i] == 32767;
        bottom += out[i] == -32768;
    }
    EXPECT_GT(top, 100);
    EXPECT_GT(bottom, 100);
}

}  // namespace
