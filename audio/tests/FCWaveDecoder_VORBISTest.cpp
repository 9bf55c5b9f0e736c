#include "audio/FCWaveDecoder_VORBIS.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "AudioTestSupport.h"
#include "audio/FCWaveBlock.h"
#include "audio/FCWaveChannel.h"
#include "platform/testing/TempDrive.h"

namespace {

using platform::testing::TempDrive;

// oggenc makes the streams from sox's sines; oggdec -R is the reference.
class FCWaveDecoder_VORBISTest : public ::testing::Test {
protected:
    // Encodes a sine of the channels; the stream's bytes, and its frames
    // decoded by oggdec as stereo (mono on both sides).
    std::string encode(const std::string& name, int channels, double seconds, std::vector<std::int16_t>& reference) {
        const std::string wav = drive_.hostPath(name + ".wav");
        const std::string ogg = drive_.hostPath(name + ".ogg");
        const std::string raw = drive_.hostPath(name + ".raw");
        audiotest::run("sox -n -r 44100 -c " + std::to_string(channels) + " -b 16 '" + wav + "' synth " +
                       std::to_string(seconds) + " sine 440 sine 1500 vol 0.7");
        audiotest::run("oggenc -Q -o '" + ogg + "' '" + wav + "'");
        audiotest::run("oggdec -Q -R -o '" + raw + "' '" + ogg + "'");
        reference = audiotest::expandFrames(audiotest::rawSamples(raw), channels, 1);
        return audiotest::readHostFile(ogg);
    }

    // Samples as oggdec writes them (ov_read's conversion), each one the
    // same.
    static void expectSameSamples(const std::vector<std::int16_t>& got, const std::vector<std::int16_t>& want,
                                  const std::string& what) {
        ASSERT_EQ(got.size(), want.size()) << what;
        std::size_t off = 0;
        for (std::size_t i = 0; i < got.size(); ++i)
            if (got[i] != want[i]) ++off;
        EXPECT_EQ(off, 0u) << what;
    }

    TempDrive drive_{'T'};
};

TEST_F(FCWaveDecoder_VORBISTest, StereoAndMonoMatchOggdecPaddedToTheBlock) {
    for (int channels : {2, 1}) {
        std::vector<std::int16_t> reference;
        const std::string name = "sine" + std::to_string(channels);
        encode(name, channels, 2.37, reference);
        ASSERT_GT(reference.size(), 40u * FCWaveBlock::kSamples);
        const std::size_t stored = audiotest::rawSamples(drive_.hostPath(name + ".raw")).size();
        ASSERT_NE(stored % (static_cast<std::size_t>(channels) * 2048), 0u) << "the stream ends inside a block";
        ASSERT_TRUE(std::all_of(reference.end() - 8, reference.end(), [](std::int16_t s) { return s == 0; }));
        FCWaveDecoder_VORBIS decoder;
        decoder.open(("T:\\" + name + ".ogg").c_str(), -1);
        ASSERT_TRUE(decoder.isReady());
        EXPECT_EQ(decoder.getChannels(), channels);
        const auto decoded = audiotest::decodeAll(decoder);
        expectSameSamples(decoded, reference, name);
        // Played through the device the same (the kind by its extension).
        expectSameSamples(audiotest::playThroughDevice("T:\\" + name + ".ogg"), reference, name + " played");
    }
}

TEST_F(FCWaveDecoder_VORBISTest, ScrambledCopiesRewindsStopAndArchiveEntries) {
    std::vector<std::int16_t> reference;
    const std::string bytes = encode("music", 2, 1.5, reference);
    FCWaveDecoder_VORBIS plain;
    plain.open("T:\\music.ogg", -1);
    const auto decoded = audiotest::decodeAll(plain);
    ASSERT_FALSE(decoded.empty());

    // The stored form scrambles the first words (at most those of the first
    // read); the key and count given to the decoder undo it, after each
    // rewind again.
    const pf::DWORD key = 0x6C3A91F5u;
    for (int count : {300, 5000}) {
        drive_.writeFile("scrambled.ogg", audiotest::scrambleBytes(bytes, key, std::min(count, 1024)));
        FCWaveDecoder_VORBIS decoder;
        decoder.setScramble(key, count, 0);
        decoder.open("T:\\scrambled.ogg", -1);
        EXPECT_EQ(audiotest::decodeAll(decoder), decoded) << count;
        decoder.rewind();
        EXPECT_EQ(audiotest::decodeAll(decoder), decoded) << count;
        FCWaveDecoder_VORBIS unkeyed;
        unkeyed.open("T:\\scrambled.ogg", -1);
        EXPECT_NE(audiotest::decodeAll(unkeyed), decoded);
    }

    // Rewinding in the middle drops the spilled frames and starts again.
    FCWaveBlock block(FCWaveBlock::kBytes / 2 + 4);  // spills on every block
    plain.rewind();
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(plain.decodeBlock(block));
    plain.rewind();
    EXPECT_EQ(plain.getQueuedSpills(), 0u);
    EXPECT_EQ(audiotest::decodeAll(plain), decoded);

    // readSamples hands out the same samples into a caller's buffer.
    plain.rewind();
    std::vector<std::int16_t> samples(3001, 7);
    EXPECT_EQ(plain.readSamples(samples.data(), 3000), 3000);
    EXPECT_TRUE(std::equal(samples.begin(), samples.begin() + 3000, decoded.begin()));
    EXPECT_EQ(samples[3000], 7);

    // After stop no block until a rewind.
    plain.stop();
    EXPECT_FALSE(plain.decodeBlock(block));
    plain.rewind();
    EXPECT_TRUE(plain.decodeBlock(block));

    // From an archive entry: only the entry's bytes, from its start again
    // after a rewind.
    audiotest::TestArchive archive(drive_, "arc", 33, bytes);
    ASSERT_EQ(archive.entry().getSize(), bytes.size());
    FCWaveDecoder_VORBIS entryDecoder;
    entryDecoder.open(archive.entry(), -1);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(entryDecoder.decodeBlock(block));
    entryDecoder.rewind();
    EXPECT_EQ(audiotest::decodeAll(entryDecoder), decoded);
}

// A skip of any byte count lands on a whole frame: with the left side
// silent and a tone on the right, the sides stay in place to the end, and
// what plays is oggdec's decode from the frame skipped to.
TEST_F(FCWaveDecoder_VORBISTest, ASkipOfAnOddByteCountKeepsLeftAndRightInPlace) {
    const std::string wav = drive_.hostPath("right.wav");
    const std::string raw = drive_.hostPath("right.raw");
    audiotest::run("sox -D -n -r 44100 -c 2 -b 16 '" + wav + "' synth 2.5 sine 1000 vol 0.7 remix 0 1");
    audiotest::run("oggenc -Q -o '" + drive_.hostPath("right.ogg") + "' '" + wav + "'");
    audiotest::run("oggdec -Q -R -o '" + raw + "' '" + drive_.hostPath("right.ogg") + "'");
    const std::vector<std::int16_t> stream = audiotest::rawSamples(raw);
    ASSERT_GT(stream.size(), 50u * FCWaveBlock::kSamples);
    for (int skip : {4002, 4001, 4003, FCWaveChannel::kBytesPerSecond + 4003, FCWaveChannel::kBytesPerSecond + 10001}) {
        SCOPED_TRACE(skip);
        const std::vector<std::int16_t> from(stream.begin() + skip / 4 * 2, stream.end());
        const std::vector<std::int16_t> played = audiotest::playThroughDevice("T:\\right.ogg", -1, skip);
        expectSameSamples(played, audiotest::expandFrames(from, 2, 1), "skipped");
        std::size_t leftLoud = 0;
        std::size_t rightLoud = 0;
        for (std::size_t i = 0; i < played.size(); i += 2) {
            leftLoud += std::abs(played[i]) > 64;
            rightLoud += std::abs(played[i + 1]) > 64;
        }
        EXPECT_EQ(leftLoud, 0u);
        EXPECT_GT(rightLoud, from.size() / 4);
    }
}

// Cut and damaged streams end cleanly; a stream that cannot be parsed
// delivers no block.
TEST_F(FCWaveDecoder_VORBISTest, CutAndDamagedStreamsEndCleanly) {
    std::vector<std::int16_t> reference;
    const std::string bytes = encode("fuzz", 2, 1.0, reference);
    const std::size_t most = reference.size() + FCWaveBlock::kSamples;
    for (std::size_t length : {std::size_t{0}, std::size_t{3}, std::size_t{60}, std::size_t{4000}, bytes.size() / 3,
                               bytes.size() - 1}) {
        drive_.writeFile("cut.ogg", bytes.substr(0, length));
        FCWaveDecoder_VORBIS decoder;
        decoder.open("T:\\cut.ogg", -1);
        EXPECT_LE(audiotest::decodeAll(decoder).size(), most) << length;
    }
    std::srand(38);
    for (int round = 0; round < 40; ++round) {
        std::string damaged = bytes;
        for (int k = 0; k < 1 + round % 8; ++k)
            damaged[static_cast<std::size_t>(std::rand()) % damaged.size()] = static_cast<char>(std::rand());
        drive_.writeFile("damaged.ogg", damaged);
        FCWaveDecoder_VORBIS decoder;
        decoder.open("T:\\damaged.ogg", -1);
        EXPECT_LE(audiotest::decodeAll(decoder).size(), 4 * most) << round;
    }
    FCWaveDecoder_VORBIS missing;
    missing.open("T:\\none.ogg", -1);
    FCWaveBlock block;
    EXPECT_FALSE(missing.decodeBlock(block));
}

}  // namespace
