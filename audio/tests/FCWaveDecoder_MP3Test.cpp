/*
 * Compares the MP3 decoder sample by sample with mpg123, both directly and through the playback
 * device, then feeds it cut and damaged files. Each test has sox make a tone and ffmpeg encode it,
 * so these programs must be on the host. They write through the host path of the temporary drive,
 * while the decoder opens the same file under T:\.
 */
#include "audio/FCWaveDecoder_MP3.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "AudioTestSupport.h"
#include "audio/FCWaveBlock.h"
#include "audio/FCWaveChannel.h"
#include "platform/testing/TempDrive.h"

namespace {

using platform::testing::TempDrive;

// ffmpeg with LAME makes the files (no Xing frame); mpg123 -s --no-gapless
// is the reference up to our last whole block.
TEST(FCWaveDecoder_MP3, LameFilesWithAndWithoutATagMatchMpg123) {
    TempDrive drive('T');
    const std::string wav = drive.hostPath("in.wav");
    audiotest::run("sox -n -r 44100 -c 2 -b 16 '" + wav + "' synth 2.2 sine 440 sine 1200 vol 0.7");
    // The value goes to ffmpeg as the ID3v2 version: 0 writes no tag, 4 puts one before the first
    // frame. The "ID3" check below confirms that both forms were really made.
    for (const char* tag : {"0", "4"}) {
        const std::string name = std::string("tag") + tag + ".mp3";
        const std::string mp3 = drive.hostPath(name);
        audiotest::run("ffmpeg -hide_banner -loglevel error -y -i '" + wav + "' -c:a libmp3lame -b:a 128k -write_xing 0 -id3v2_version " +
                       tag + " '" + mp3 + "'");
        audiotest::run("mpg123 -q -s --no-gapless '" + mp3 + "' > '" + mp3 + ".raw'");
        const auto reference = audiotest::rawSamples(mp3 + ".raw");
        ASSERT_GT(reference.size(), 40u * FCWaveBlock::kSamples) << name;
        const std::string head = audiotest::readHostFile(mp3).substr(0, 3);
        EXPECT_EQ(head == "ID3", tag[0] != '0') << name;
        EXPECT_EQ(FCWaveDecoder::probeFormat(("T:\\" + name).c_str()), FCWaveDecoder::kMp3) << name;

        FCWaveDecoder_MP3 decoder;
        decoder.open(("T:\\" + name).c_str(), -1);
        const auto decoded = audiotest::decodeAll(decoder);
        // The integer division drops a partial last block: a reference of 40 and a half blocks
        // expects 40 blocks.
        EXPECT_EQ(decoded.size(), reference.size() / FCWaveBlock::kSamples * FCWaveBlock::kSamples) << name;
        // This has to stop the test, because std::equal reads as many reference samples as were
        // decoded.
        ASSERT_LE(decoded.size(), reference.size());
        EXPECT_TRUE(std::equal(decoded.begin(), decoded.end(), reference.begin())) << name;
        decoder.rewind();
        EXPECT_EQ(audiotest::decodeAll(decoder), decoded) << name;
        // Blocks of another size are filled exactly, frame by frame.
        decoder.rewind();
        const auto odd = audiotest::decodeAll(decoder, 100000, 6000);
        ASSERT_LE(odd.size(), reference.size());
        EXPECT_TRUE(std::equal(odd.begin(), odd.end(), reference.begin())) << name;
        // Through the device, probed.
        const auto played = audiotest::playThroughDevice("T:\\" + name);
        EXPECT_TRUE(played == decoded) << name;
    }
}

// A skip that ends inside a frame is rounded down to it: what plays is
// mpg123's decode from that frame on, not samples made of two halves.
TEST(FCWaveDecoder_MP3, ASkipLandsOnAWholeFrame) {
    TempDrive drive('T');
    const std::string wav = drive.hostPath("in.wav");
    const std::string mp3 = drive.hostPath("skip.mp3");
    audiotest::run("sox -n -r 44100 -c 2 -b 16 '" + wav + "' synth 2.2 sine 440 sine 1200 vol 0.7");
    audiotest::run("ffmpeg -hide_banner -loglevel error -y -i '" + wav +
                   "' -c:a libmp3lame -b:a 128k -write_xing 0 '" + mp3 + "'");
    audiotest::run("mpg123 -q -s --no-gapless '" + mp3 + "' > '" + mp3 + ".raw'");
    const auto reference = audiotest::rawSamples(mp3 + ".raw");
    ASSERT_GT(reference.size(), 40u * FCWaveBlock::kSamples);
    for (int skip : {4001, 4002, 4003, FCWaveChannel::kBytesPerSecond + 6002}) {
        SCOPED_TRACE(skip);
        const auto played = audiotest::playThroughDevice("T:\\skip.mp3", -1, skip);
        // A stereo 16-bit frame is 4 bytes and 2 samples. Skips of 4001, 4002 and 4003 all give
        // frame 1000, sample 2000; 4003 / 2 would give 2001, a right-hand sample, and swap the
        // sides.
        const auto from = reference.begin() + skip / 4 * 2;
        ASSERT_GT(played.size(), 20u * FCWaveBlock::kSamples);
        // Bounds the comparison below; playback may end before the reference, which runs past the
        // last whole block.
        ASSERT_LE(played.size(), static_cast<std::size_t>(reference.end() - from));
        EXPECT_TRUE(std::equal(played.begin(), played.end(), from));
    }
}

TEST(FCWaveDecoder_MP3, CutAndDamagedFilesEndCleanly) {
    TempDrive drive('T');
    const std::string wav = drive.hostPath("in.wav");
    const std::string mp3 = drive.hostPath("in.mp3");
    audiotest::run("sox -n -r 44100 -c 2 -b 16 '" + wav + "' synth 1.5 sine 300 vol 0.7");
    audiotest::run("ffmpeg -hide_banner -loglevel error -y -i '" + wav + "' -c:a libmp3lame -b:a 128k -write_xing 0 '" + mp3 + "'");
    const std::string bytes = audiotest::readHostFile(mp3);
    ASSERT_GT(bytes.size(), 10000u);
    FCWaveDecoder_MP3 whole;
    whole.open("T:\\in.mp3", -1);
    const std::size_t full = audiotest::decodeAll(whole).size();
    // The lengths cover an empty file, one shorter than a 4-byte frame header, one shorter than a
    // 128 kbit/s frame (144 * 128000 / 44100, about 417 bytes), half a file and one missing its
    // last bytes.
    for (std::size_t length : {std::size_t{0}, std::size_t{2}, std::size_t{300}, bytes.size() / 2, bytes.size() - 7}) {
        drive.writeFile("cut.mp3", bytes.substr(0, length));
        FCWaveDecoder_MP3 decoder;
        decoder.open("T:\\cut.mp3", -1);
        EXPECT_LE(audiotest::decodeAll(decoder).size(), full) << length;
    }
    // Damage in the middle: the decoder resyncs and plays on to the end.
    std::string damaged = bytes;
    // The 300 zeroed bytes are fewer than one frame holds, so they touch at most two frames,
    // though later frames can draw on data stored in those.
    for (std::size_t at = bytes.size() / 2; at < bytes.size() / 2 + 300; ++at) damaged[at] = '\0';
    drive.writeFile("damaged.mp3", damaged);
    FCWaveDecoder_MP3 decoder;
    decoder.open("T:\\damaged.mp3", -1);
    // The allowance of four blocks is added on the left, since subtracting it from an unsigned
    // count could wrap.
    EXPECT_GE(audiotest::decodeAll(decoder).size() + 4u * FCWaveBlock::kSamples, full);
    // A fixed seed repeats the same damage on each run with the same C library.
    std::srand(38);
    for (int round = 0; round < 30; ++round) {
        // Each round starts from the intact bytes, so damage does not pile up: one write in round
        // 0, 30 in round 29.
        damaged = bytes;
        for (int k = 0; k < 1 + round; ++k)
            damaged[static_cast<std::size_t>(std::rand()) % damaged.size()] = static_cast<char>(std::rand());
        drive.writeFile("damaged.mp3", damaged);
        decoder.open("T:\\damaged.mp3", -1);
        // The limit is loose because a changed header can alter frame lengths and so the number of
        // frames found; it is there to catch runaway output.
        EXPECT_LE(audiotest::decodeAll(decoder).size(), 2 * full + 8u * FCWaveBlock::kSamples) << round;
    }
}

}  // namespace
