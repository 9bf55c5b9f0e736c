#include "audio/FCWaveDecoder_PCM.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "AudioTestSupport.h"
#include "audio/FCWaveDecoder_ADPCM.h"
#include "audio/FCWaveDecoder.h"
#include "platform/testing/TempDrive.h"

namespace {

using platform::testing::TempDrive;

std::string le(std::uint32_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
    return out;
}

// A PCM WAVE file of raw sample bytes with a data size that may lie.
std::string pcmFile(int rate, int channels, int bits, const std::string& data, std::uint32_t claimed) {
    const int align = channels * bits / 8;
    return "RIFF" + le(static_cast<std::uint32_t>(36 + data.size()), 4) + "WAVEfmt " + le(16, 4) + le(1, 2) +
           le(static_cast<std::uint32_t>(channels), 2) + le(static_cast<std::uint32_t>(rate), 4) +
           le(static_cast<std::uint32_t>(rate * align), 4) + le(static_cast<std::uint32_t>(align), 2) +
           le(static_cast<std::uint32_t>(bits), 2) + "data" + le(claimed, 4) + data;
}

// sox makes the sine; sox's own conversion to 16-bit signed is the truth,
// each frame repeated up to 44100 Hz, mono on both sides, and the last
// block padded with zeros.
TEST(FCWaveDecoder_PCM, SoxSinesThroughTheCaptureEqualSoxsOwnConversion) {
    TempDrive drive('T');
    struct Case {
        const char* name;
        const char* form;
        int channels;
        int repeat;
    };
    const Case cases[] = {
        {"s16.wav", "-r 44100 -c 2 -b 16 -e signed", 2, 1},
        {"u8a.wav", "-r 22050 -c 1 -b 8 -e unsigned", 1, 2},
        {"u8b.wav", "-r 11025 -c 1 -b 8 -e unsigned", 1, 4},
        {"s16m.wav", "-r 22050 -c 1 -b 16 -e signed", 1, 2},
    };
    for (const Case& c : cases) {
        const std::string wav = drive.hostPath(c.name);
        const std::string raw = wav + ".raw";
        audiotest::run(std::string("sox -n ") + c.form + " '" + wav + "' synth 1.27 sine 440 sine 1250 vol 0.9");
        audiotest::run("sox '" + wav + "' -t raw -e signed -b 16 '" + raw + "'");
        const auto expected = audiotest::expandFrames(audiotest::rawSamples(raw), c.channels, c.repeat);
        ASSERT_GT(expected.size(), 10u * FCWaveBlock::kSamples) << c.name;
        EXPECT_EQ(FCWaveDecoder::probeFormat((std::string("T:\\") + c.name).c_str()), FCWaveDecoder::kPcm);
        const auto played = audiotest::playThroughDevice(std::string("T:\\") + c.name);
        EXPECT_TRUE(played == expected) << c.name << ": " << played.size() << " samples, expected " << expected.size();
    }
}

TEST(FCWaveDecoder_PCM, ConversionEdgesBlocksAndSilence) {
    TempDrive drive('T');
    // 8-bit mono 22050: 128 gives 0, 0 gives -32768, each byte two frames.
    drive.writeFile("edge.wav", pcmFile(22050, 1, 8, std::string("\x80\x00\xFF", 3), 3));
    FCWaveDecoder_PCM decoder;
    decoder.open("T:\\edge.wav", -1);
    auto samples = audiotest::decodeAll(decoder);
    ASSERT_EQ(samples.size(), static_cast<std::size_t>(FCWaveBlock::kSamples));
    const std::vector<std::int16_t> head(samples.begin(), samples.begin() + 14);
    EXPECT_EQ(head, (std::vector<std::int16_t>{0, 0, 0, 0, -32768, -32768, -32768, -32768, 32512, 32512, 32512,
                                               32512, 0, 0}));

    // Exactly two blocks of 16-bit stereo: a full last block, then the end;
    // rewinding plays it again. A data size beyond the file is cut to it.
    std::string data;
    for (int i = 0; i < 2 * FCWaveBlock::kFrames; ++i) data += le(static_cast<std::uint32_t>(i), 2) + le(static_cast<std::uint32_t>(-i), 2);
    drive.writeFile("two.wav", pcmFile(44100, 2, 16, data, 0x7FFFFFF0u));
    decoder.open("T:\\two.wav", -1);
    EXPECT_EQ(decoder.getBlockCount(), 2);
    samples = audiotest::decodeAll(decoder);
    ASSERT_EQ(samples.size(), 2u * FCWaveBlock::kSamples);
    EXPECT_EQ(samples[2 * 4095], 4095);
    EXPECT_EQ(samples[2 * 4095 + 1], -4095);
    decoder.rewind();
    EXPECT_EQ(audiotest::decodeAll(decoder), samples);

    // Within -8 ... 8 the block is silent; 9 is not.
    FCWaveBlock block;
    for (int value : {8, 9}) {
        drive.writeFile("quiet.wav", pcmFile(44100, 1, 16, le(static_cast<std::uint32_t>(value), 2) + std::string(100, '\0'), 102));
        decoder.open("T:\\quiet.wav", -1);
        ASSERT_TRUE(decoder.decodeBlock(block));
        EXPECT_EQ(block.isSilent(), value == 8) << value;
    }
}

TEST(FCWaveDecoder_PCM, FormsOutsideTheTableAndDamagedFilesDeliverNothing) {
    TempDrive drive('T');
    const std::string some(4000, '\x11');
    const std::pair<const char*, std::string> files[] = {
        {"48k.wav", pcmFile(48000, 2, 16, some, 4000)},
        {"zero.wav", pcmFile(0, 2, 16, some, 4000)},
        {"24bit.wav", pcmFile(44100, 2, 24, some, 4000)},
        {"six.wav", pcmFile(44100, 6, 16, some, 4000)},
        {"nodata.wav", pcmFile(44100, 2, 16, some, 4000).substr(0, 36)},
        {"cut.wav", pcmFile(44100, 2, 16, some, 4000).substr(0, 30)},
        {"hugechunk.wav", "RIFF" + le(100, 4) + "WAVEJUNK" + le(0xFFFFFFF0u, 4) + some},
        {"notriff.wav", "RIFX" + some},
    };
    for (const auto& [name, bytes] : files) {
        drive.writeFile(name, bytes);
        FCWaveDecoder_PCM decoder;
        decoder.open((std::string("T:\\") + name).c_str(), -1);
        EXPECT_TRUE(audiotest::decodeAll(decoder).empty()) << name;
    }
    // Every cut of a real file ends cleanly, with at most the blocks the
    // bytes hold.
    const std::string whole = pcmFile(22050, 2, 16, std::string(20000, '\x21'), 20000);
    for (std::size_t length = 0; length < whole.size(); length += 997) {
        drive.writeFile("part.wav", whole.substr(0, length));
        FCWaveDecoder_PCM decoder;
        decoder.open("T:\\part.wav", -1);
        EXPECT_LE(audiotest::decodeAll(decoder).size(), 5u * FCWaveBlock::kSamples) << length;
    }
}

// sox encodes IMA ADPCM; sox decoding it again is the truth over sox's
// length (the rest of our last block is zero).
TEST(FCWaveDecoder_ADPCM, SoxImaAdpcmDecodesAsSoxDoes) {
    TempDrive drive('T');
    struct Case {
        const char* name;
        const char* form;
        int channels;
        int repeat;
    };
    const Case cases[] = {
        {"mono.wav", "-r 22050 -c 1", 1, 2},
        {"stereo.wav", "-r 44100 -c 2", 2, 1},
        {"low.wav", "-r 11025 -c 2", 2, 4},
    };
    for (const Case& c : cases) {
        const std::string in = drive.hostPath(std::string("in-") + c.name);
        const std::string adpcm = drive.hostPath(c.name);
        const std::string raw = adpcm + ".raw";
        audiotest::run(std::string("sox -n ") + c.form + " -b 16 '" + in + "' synth 1.13 sine 330 sine 2000 vol 0.8");
        audiotest::run("sox '" + in + "' -e ima-adpcm '" + adpcm + "'");
        audiotest::run("sox '" + adpcm + "' -t raw -e signed -b 16 '" + raw + "'");
        const auto reference = audiotest::expandFrames(audiotest::rawSamples(raw), c.channels, c.repeat);
        ASSERT_GT(reference.size(), 10u * FCWaveBlock::kSamples) << c.name;
        EXPECT_EQ(FCWaveDecoder::probeFormat((std::string("T:\\") + c.name).c_str()), FCWaveDecoder::kAdpcm);
        FCWaveDecoder_ADPCM decoder;
        decoder.open((std::string("T:\\") + c.name).c_str(), -1);
        const auto decoded = audiotest::decodeAll(decoder);
        ASSERT_GE(decoded.size(), reference.size() - FCWaveBlock::kSamples) << c.name;
        const std::size_t soxLength = audiotest::rawSamples(raw).size() / static_cast<std::size_t>(c.channels) *
                                      static_cast<std::size_t>(c.repeat) * 2;
        ASSERT_LE(soxLength, decoded.size()) << c.name;
        EXPECT_TRUE(std::equal(decoded.begin(), decoded.begin() + static_cast<std::ptrdiff_t>(soxLength),
                               reference.begin()))
            << c.name;
        // Rewinding plays it again from the first sample.
        decoder.rewind();
        EXPECT_EQ(audiotest::decodeAll(decoder), decoded) << c.name;
    }
    // Through the device as well (the channel's probe picks the decoder).
    const auto played = audiotest::playThroughDevice("T:\\stereo.wav");
    FCWaveDecoder_ADPCM decoder;
    decoder.open("T:\\stereo.wav", -1);
    EXPECT_TRUE(played == audiotest::decodeAll(decoder));
}

// A chunk of odd size is followed by a pad byte: a LIST/INFO chunk of odd
// length or a one-byte chunk before "data" (or before "fmt ") is stepped
// over with it. sox's decode of the same file is the truth; ffmpeg reads
// the same frames (the same samples, for PCM).
TEST(FCWaveDecoder_RIFF, OddChunksAreSteppedOverWithTheirPadByte) {
    TempDrive drive('T');
    const std::string info = std::string("INFOINAM") + std::string("\x03\0\0\0", 4) + "abc";  // 15 bytes
    struct Case {
        const char* name;
        const char* form;
        int channels;
        int repeat;
        const char* before;
        const char* id;
        std::string data;
        int kind;
    };
    const Case cases[] = {
        {"pcm-info.wav", "-r 44100 -c 2 -b 16 -e signed", 2, 1, "data", "LIST", info, FCWaveDecoder::kPcm},
        {"pcm-byte.wav", "-r 22050 -c 1 -b 8 -e unsigned", 1, 2, "data", "cue ", "x", FCWaveDecoder::kPcm},
        {"pcm-first.wav", "-r 11025 -c 2 -b 16 -e signed", 2, 4, "fmt ", "JUNK", "y", FCWaveDecoder::kPcm},
        {"adpcm-info.wav", "-r 22050 -c 1 -e ima-adpcm", 1, 2, "data", "LIST", info, FCWaveDecoder::kAdpcm},
        {"adpcm-byte.wav", "-r 44100 -c 2 -e ima-adpcm", 2, 1, "data", "JUNK", "z", FCWaveDecoder::kAdpcm},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string plain = drive.hostPath(std::string("plain-") + c.name);
        audiotest::run(std::string("sox -n ") + c.form + " '" + plain + "' synth 0.61 sine 440 sine 1250 vol 0.8");
        drive.writeFile(c.name, audiotest::withChunkBefore(audiotest::readHostFile(plain), c.before, c.id, c.data));
        const std::string wav = drive.hostPath(c.name);
        const std::string raw = wav + ".raw";
        audiotest::run("sox '" + wav + "' -t raw -e signed -b 16 '" + raw + "'");
        const std::vector<std::int16_t> sox = audiotest::rawSamples(raw);
        const long long frames = static_cast<long long>(sox.size()) / c.channels;
        ASSERT_GT(frames, 5000);
        const std::vector<std::int16_t> ffmpeg = audiotest::ffmpegSamples(wav);
        EXPECT_EQ(ffmpeg.size(), sox.size());
        if (c.kind == FCWaveDecoder::kPcm) {
            EXPECT_TRUE(ffmpeg == sox);
        }
        const std::string path = std::string("T:\\") + c.name;
        EXPECT_EQ(FCWaveDecoder::probeFormat(path.c_str()), c.kind);

        std::unique_ptr<FCWaveDecoder> decoder(FCWaveDecoder::create(c.kind));
        ASSERT_TRUE(decoder);
        decoder->open(path.c_str(), -1);
        const auto decoded = audiotest::decodeAll(*decoder);
        const auto expected = audiotest::expandFrames(sox, c.channels, c.repeat);
        if (c.kind == FCWaveDecoder::kPcm) {
            EXPECT_TRUE(decoded == expected) << decoded.size() << " samples, expected " << expected.size();
            continue;
        }
        // The decoder's last block may hold the rest of sox's last ADPCM
        // block; sox's frames come first and are exact.
        const auto soxLength = static_cast<std::ptrdiff_t>(frames * c.repeat * 2);
        ASSERT_GE(decoded.size(), static_cast<std::size_t>(soxLength));
        EXPECT_TRUE(std::equal(decoded.begin(), decoded.begin() + soxLength, expected.begin()));
    }
}

// A header whose samples per block would not fit its block align, and cut
// or damaged files, end cleanly.
TEST(FCWaveDecoder_ADPCM, LyingHeadersAndCutFilesEndCleanly) {
    TempDrive drive('T');
    const std::string in = drive.hostPath("in.wav");
    audiotest::run("sox -n -r 22050 -c 2 -b 16 '" + in + "' synth 0.5 sine 500");
    audiotest::run("sox '" + in + "' -e ima-adpcm '" + drive.hostPath("a.wav") + "'");
    std::string bytes;
    {
        FILE* f = std::fopen(drive.hostPath("a.wav").c_str(), "rb");
        ASSERT_TRUE(f);
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
        std::fclose(f);
    }
    ASSERT_EQ(bytes.substr(12, 4), "fmt ");
    FCWaveDecoder_ADPCM good;
    good.open("T:\\a.wav", -1);
    const auto reference = audiotest::decodeAll(good);
    ASSERT_FALSE(reference.empty());

    std::string lying = bytes;
    lying[38] = '\xFF';
    lying[39] = '\x7F';  // samples per block 32767
    drive.writeFile("lying.wav", lying);
    FCWaveDecoder_ADPCM decoder;
    decoder.open("T:\\lying.wav", -1);
    EXPECT_EQ(audiotest::decodeAll(decoder), reference) << "the block align decides";

    std::string rate = bytes;
    rate[24] = '\x80';
    rate[25] = '\xBB';
    rate[26] = '\0';  // 48000 Hz
    drive.writeFile("rate.wav", rate);
    decoder.open("T:\\rate.wav", -1);
    EXPECT_TRUE(audiotest::decodeAll(decoder).empty());

    std::string align = bytes;
    align[32] = '\x03';
    align[33] = '\0';
    drive.writeFile("align.wav", align);
    decoder.open("T:\\align.wav", -1);
    EXPECT_TRUE(audiotest::decodeAll(decoder).empty());

    for (std::size_t length = 0; length < bytes.size(); length += 613) {
        drive.writeFile("part.wav", bytes.substr(0, length));
        decoder.open("T:\\part.wav", -1);
        EXPECT_LE(audiotest::decodeAll(decoder).size(), reference.size()) << length;
    }
}

}  // namespace
