#include "audio/FCWaveDecoder_V.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "AudioTestSupport.h"
#include "audio/FCWaveBlock.h"
#include "audio/FCWaveDecoder_VORBIS.h"
#include "platform/testing/TempDrive.h"

namespace {

using platform::testing::TempDrive;

std::string le16(int value) {
    return std::string{static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

// A block stream: the header of N and f, then the blocks as given.
std::string stream(int n, int f, const std::string& blocks) { return "VSTR" + le16(n) + le16(f) + blocks; }

std::string samples(int count, int first, int step) {
    std::string out;
    for (int i = 0; i < count; ++i) out += le16(first + i * step);
    return out;
}

class FCWaveDecoder_VTest : public ::testing::Test {
protected:
    // Every block of the file, with its silent flag.
    std::vector<std::vector<std::int16_t>> blocksOf(const std::string& bytes, std::vector<bool>* silent = nullptr) {
        drive_.writeFile("s.v", bytes);
        decoder_.open("T:\\s.v", -1);
        std::vector<std::vector<std::int16_t>> out;
        FCWaveBlock block;
        block.clearBlock();
        while (decoder_.decodeBlock(block) && out.size() < 100) {
            out.emplace_back(block.samples(), block.samples() + FCWaveBlock::kSamples);
            if (silent) silent->push_back(block.isSilent());
        }
        return out;
    }

    TempDrive drive_{'T'};
    FCWaveDecoder_V decoder_;
};

TEST_F(FCWaveDecoder_VTest, LastBlocksFullBlocksAndTheEnd) {
    // N 1, f 100, code 2: 100 stereo frames, then zeros, then the end.
    auto blocks = blocksOf(stream(1, 100, "\x02" + samples(200, -100, 1)));
    ASSERT_EQ(blocks.size(), 1u);
    for (int i = 0; i < 200; ++i) ASSERT_EQ(blocks[0][static_cast<std::size_t>(i)], -100 + i);
    EXPECT_TRUE(std::all_of(blocks[0].begin() + 200, blocks[0].end(), [](std::int16_t s) { return s == 0; }));

    // N 3, f 0: two full blocks; the bytes of a third are not read.
    blocks = blocksOf(stream(3, 0, "\x03" + samples(2048, 0, 3) + "\x06" + samples(2048, 5, -1) + "\x02" +
                                       samples(4096, 1, 1)));
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0][2 * 2047], 3 * 2047);
    EXPECT_EQ(blocks[0][2 * 2047 + 1], 3 * 2047);
    EXPECT_EQ(blocks[1][2 * 10 + 1], -5);

    // Code 4 at half rate: midpoints between the samples 0, 30, 60 ...;
    // as a last block each sample twice.
    blocks = blocksOf(stream(2, 3, "\x04" + samples(1024, 0, 30) + "\x04" + samples(3, 7, -13)));
    ASSERT_EQ(blocks.size(), 2u);
    const std::vector<std::int16_t> start(blocks[0].begin(), blocks[0].begin() + 12);
    EXPECT_EQ(start, (std::vector<std::int16_t>{0, 0, 0, 0, 15, 15, 30, 30, 45, 45, 60, 60}));
    EXPECT_EQ(blocks[0][2 * 2047], 30690);
    const std::vector<std::int16_t> last(blocks[1].begin(), blocks[1].begin() + 14);
    EXPECT_EQ(last, (std::vector<std::int16_t>{7, 7, 7, 7, -6, -6, -6, -6, -19, -19, -19, -19, 0, 0}));

    // Last blocks of codes 3 and 6 count f in different units; a code
    // without payload gives the zeroed block.
    blocks = blocksOf(stream(1, 2, "\x03" + samples(4, 1, 1)));
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(std::vector<std::int16_t>(blocks[0].begin(), blocks[0].begin() + 10),
              (std::vector<std::int16_t>{1, 1, 2, 2, 3, 3, 4, 4, 0, 0}));
    blocks = blocksOf(stream(1, 2, "\x06" + samples(2, 9, 1)));
    EXPECT_EQ(std::vector<std::int16_t>(blocks[0].begin(), blocks[0].begin() + 6),
              (std::vector<std::int16_t>{9, 9, 10, 10, 0, 0}));
    blocks = blocksOf(stream(1, 50, "\x07"));
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_TRUE(std::all_of(blocks[0].begin(), blocks[0].end(), [](std::int16_t s) { return s == 0; }));
}

TEST_F(FCWaveDecoder_VTest, AdpcmMidpointsAndTheResetOfCodeZero) {
    // Codes 4 then 12 (high nibble first): 7 and -3, with midpoints 3 and 2.
    auto blocks = blocksOf(stream(1, 2, std::string("\x01\x4C", 2)));
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(std::vector<std::int16_t>(blocks[0].begin(), blocks[0].begin() + 10),
              (std::vector<std::int16_t>{3, 3, 7, 7, 2, 2, -3, -3, 0, 0}));

    // ADPCM, silence, the same ADPCM again: the state restarted at zero.
    std::string codes;
    for (int i = 0; i < 1024; ++i) codes.push_back(static_cast<char>((i * 37 + 11) & 0xFF));
    std::vector<bool> silent;
    blocks = blocksOf(stream(4, 0, "\x07" + codes + std::string(1, '\0') + "\x07" + codes), &silent);
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(silent, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(blocks[2], blocks[0]);
    // Without the code-0 block the state carries over.
    blocks = blocksOf(stream(3, 0, "\x07" + codes + "\x07" + codes));
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_NE(blocks[1], blocks[0]);
    // A code without payload keeps the block's content and flag.
    blocks = blocksOf(stream(3, 0, "\x07" + codes + "\x09"));
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[1], blocks[0]);
}

TEST_F(FCWaveDecoder_VTest, ArchiveEntriesRewindToTheirOwnStartAndOggIsHandedOn) {
    const std::string bytes = stream(3, 4, "\x03" + samples(2048, 0, 1) + "\x02" + samples(4096, 3, 2) + "\x02" +
                                             samples(8, 40, 1));
    const auto fromFile = blocksOf(bytes);
    ASSERT_EQ(fromFile.size(), 3u);
    audiotest::TestArchive archive(drive_, "voice", 32, bytes);
    FCWaveDecoder_V decoder;
    decoder.open(archive.entry(), -1);
    FCWaveBlock block;
    ASSERT_TRUE(decoder.decodeBlock(block));
    ASSERT_TRUE(decoder.decodeBlock(block));
    decoder.rewind();
    std::vector<std::int16_t> whole;
    for (const auto& one : fromFile) whole.insert(whole.end(), one.begin(), one.end());
    EXPECT_EQ(audiotest::decodeAll(decoder), whole);

    // A stream that begins with "OggS" plays through the inner Ogg decoder,
    // by path and by entry.
    const std::string wav = drive_.hostPath("in.wav");
    audiotest::run("sox -n -r 44100 -c 1 -b 16 '" + wav + "' synth 0.6 sine 700");
    audiotest::run("oggenc -Q -o '" + drive_.hostPath("voice.ogg") + "' '" + wav + "'");
    const std::string ogg = audiotest::readHostFile(drive_.hostPath("voice.ogg"));
    drive_.writeFile("voice.v", ogg);
    FCWaveDecoder_VORBIS vorbis;
    vorbis.open("T:\\voice.ogg", -1);
    const auto expected = audiotest::decodeAll(vorbis);
    ASSERT_FALSE(expected.empty());
    FCWaveDecoder_V inner;
    inner.open("T:\\voice.v", -1);
    EXPECT_TRUE(inner.delegates());
    EXPECT_EQ(inner.getKind(), FCWaveDecoder::kBlockStream);
    EXPECT_EQ(audiotest::decodeAll(inner, 100000, FCWaveBlock::kBytes), expected);
    audiotest::TestArchive oggArchive(drive_, "oggvoice", 32, ogg);
    inner.open(oggArchive.entry(), -1);
    EXPECT_TRUE(inner.delegates());
    EXPECT_EQ(audiotest::decodeAll(inner, 100000, FCWaveBlock::kBytes), expected);
}

// Payloads that run past the end end the stream; missing, short, cut and
// damaged files end cleanly.
TEST_F(FCWaveDecoder_VTest, ShortAndDamagedStreamsEndCleanly) {
    EXPECT_TRUE(blocksOf(stream(5, 0, "\x02" + samples(100, 0, 1))).empty());
    EXPECT_EQ(blocksOf(stream(5, 0, "\x03" + samples(2048, 0, 1) + "\x02" + samples(10, 0, 1))).size(), 1u);
    EXPECT_TRUE(blocksOf(stream(1, 2000, "\x03" + samples(50, 0, 1))).empty());
    // An f beyond one block is held to one block.
    auto blocks = blocksOf(stream(1, 60000, "\x02" + samples(200000, 0, 1)));
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0][FCWaveBlock::kSamples - 1], FCWaveBlock::kSamples - 1);
    EXPECT_TRUE(blocksOf("VST").empty());
    FCWaveDecoder_V missing;
    missing.open("T:\\none.v", -1);
    FCWaveBlock block;
    EXPECT_FALSE(missing.decodeBlock(block));

    std::string bytes = stream(6, 9, "");
    for (int code : {1, 2, 3, 4, 6}) {
        bytes.push_back(static_cast<char>(code));
        bytes += std::string(static_cast<std::size_t>(FCWaveDecoder_V::fullPayload(code)), '\x35');
    }
    bytes += "\x01" + std::string(4, '\x71');
    ASSERT_EQ(blocksOf(bytes).size(), 6u);
    std::srand(38);
    for (int round = 0; round < 200; ++round) {
        std::string damaged = bytes.substr(0, static_cast<std::size_t>(std::rand()) % (bytes.size() + 1));
        for (int k = 0; k < 4 && !damaged.empty(); ++k)
            damaged[static_cast<std::size_t>(std::rand()) % damaged.size()] = static_cast<char>(std::rand());
        EXPECT_LE(blocksOf(damaged).size(), 100u) << round;
    }
}

}  // namespace
