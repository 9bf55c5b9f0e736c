/*
 * Checks what can be tested without decoding audio: telling a file's format, undoing the word
 * scrambling and making a decoder for a kind. The probe cases write short byte strings to a
 * temporary drive T and compare the kind returned. The scrambling cases go round trip against the
 * scrambler in audiotest, so a mismatch can come from either side.
 */
#include "audio/FCWaveDecoder.h"

#include <gtest/gtest.h>

#include <array>

#include "AudioTestSupport.h"
#include "audio/FCWaveDecoder_WMA.h"
#include "platform/testing/TempDrive.h"

namespace {

using platform::testing::TempDrive;

// Low byte first, as RIFF stores its sizes: 1000 is 0x3E8 and gives E8 03 00 00. The cast keeps
// the low eight bits of each shift.
std::string le32(std::uint32_t value) {
    std::string out;
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
    return out;
}

// A RIFF/WAVE head with a filler chunk of `filler` bytes before "fmt ".
std::string riff(int formatTag, std::uint32_t filler = 0) {
    std::string out = "RIFF" + le32(1000) + "WAVE";
    if (filler > 0) out += "JUNK" + le32(filler) + std::string(filler + filler % 2, '\0');  // with its pad byte
    out += "fmt " + le32(16);
    out.push_back(static_cast<char>(formatTag & 0xFF));
    out.push_back(static_cast<char>(formatTag >> 8));
    // With the two tag bytes, these 14 zeros fill the 16 bytes declared for "fmt ". Rate, channels
    // and bits stay zero, so only the tag describes the format.
    out += std::string(14, '\0') + "data" + le32(0);
    return out;
}

TEST(FCWaveDecoder, ProbesFormatsByExtensionAndHead) {
    TempDrive drive('T');
    struct Case {
        const char* name;
        std::string bytes;  // not written when empty
        int kind;
    };
    // The format tag of early.wav sits at byte 12 + 8 + 990 + 8 = 1018 and that of late.wav at
    // 1038, so the pair pins how far into a file the probe looks. Strings holding zero bytes are
    // given a length, or they would end at the first one. The tag size in tagged.mp3 is 16 * 128 +
    // 127 = 2175, past the end of the 210-byte file, which still counts as MP3.
    const Case cases[] = {
        {"voice.V", "", FCWaveDecoder::kBlockStream},  // not read: it need not exist
        {"music.OGG", "", FCWaveDecoder::kVorbis},
        {"missing.wav", "", FCWaveDecoder::kUnreadable},
        {"pcm.wav", riff(1), FCWaveDecoder::kPcm},
        {"adpcm.wav", riff(17), FCWaveDecoder::kAdpcm},
        {"float.wav", riff(3), FCWaveDecoder::kUnknownFormat},
        {"late.wav", riff(1, 1010), FCWaveDecoder::kUnknownFormat},
        {"early.wav", riff(1, 990), FCWaveDecoder::kPcm},
        {"odd.wav", riff(1, 1), FCWaveDecoder::kPcm},
        {"odd-adpcm.wav", riff(17, 333), FCWaveDecoder::kAdpcm},
        {"frame.mp3", std::string("\xFF\xFB\x92\x64", 4) + std::string(200, 'x'), FCWaveDecoder::kMp3},
        // Any MPEG-1 layer III frame at 44100 Hz, or a leading ID3v2 tag.
        {"tagged.mp3", std::string("ID3\x03\0\0\0\0\x10\x7F", 10) + std::string(200, 'x'), FCWaveDecoder::kMp3},
        {"badtag.mp3", std::string("ID3\x03\0\0\0\x80\0\0", 10) + std::string(200, 'x'), FCWaveDecoder::kUnknownFormat},
        {"other.mp3", std::string("\xFF\xFB\x90\x64", 4) + std::string(200, 'x'), FCWaveDecoder::kMp3},
        {"crc.mp3", std::string("\xFF\xFA\x50\x64", 4) + std::string(200, 'x'), FCWaveDecoder::kMp3},
        {"48k.mp3", std::string("\xFF\xFB\x94\x64", 4) + std::string(200, 'x'), FCWaveDecoder::kUnknownFormat},
        {"layer2.mp3", std::string("\xFF\xFD\x90\x64", 4) + std::string(200, 'x'), FCWaveDecoder::kUnknownFormat},
        {"clip.asf", std::string("\x30\x26\xB2\x75", 4) + std::string(20, 'x'), FCWaveDecoder::kWma},
        {"stream.bin", "OggS" + std::string(20, 'x'), FCWaveDecoder::kVorbis},
        {"short.bin", "Og", FCWaveDecoder::kUnknownFormat},
        {"text.txt", "hello", FCWaveDecoder::kUnknownFormat},
    };
    for (const Case& c : cases) {
        if (!c.bytes.empty()) drive.writeFile(c.name, c.bytes);
        EXPECT_EQ(FCWaveDecoder::probeFormat((std::string("T:\\") + c.name).c_str()), c.kind) << c.name;
    }
}

void scramble(std::vector<pf::DWORD>& words, pf::DWORD key, int count) {
    audiotest::scramble(words.data(), words.size(), key, count);
}

TEST(FCWaveDecoder, DescrambleUndoesTheScramblerOnTheCountedWords) {
    std::vector<pf::DWORD> plain(40);
    for (std::size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<pf::DWORD>(0x01234567u * (i + 1));
    FCWaveDecoder_WMA decoder;

    decoder.setScramble(0x5A17C3E9u, 20, 0);
    std::vector<pf::DWORD> words = plain;
    scramble(words, 0x5A17C3E9u, 20);
    // Without this check, a scrambler and a descrambler that both did nothing would pass.
    EXPECT_NE(words, plain);
    // All 40 words are handed over though 20 were scrambled, so the match also shows that words 20
    // to 39 stay untouched.
    decoder.descramble(words.data(), static_cast<int>(words.size()));
    EXPECT_EQ(words, plain);

    // A shorter buffer than the word count: only its words.
    words = plain;
    scramble(words, 0x5A17C3E9u, 5);
    // The count set above is still 20; running on to it would alter words 5 to 19, which were not
    // scrambled.
    decoder.descramble(words.data(), 5);
    EXPECT_EQ(words, plain);

    // No key (the word count is then 0), or scrambling off: as read.
    decoder.setScramble(0, 20, 0);
    EXPECT_EQ(decoder.getWordCount(), 0);
    words = plain;
    decoder.descramble(words.data(), static_cast<int>(words.size()));
    EXPECT_EQ(words, plain);
    // Key and count are those of the first case, so the last argument alone turns descrambling
    // off.
    decoder.setScramble(0x5A17C3E9u, 20, 1);
    decoder.descramble(words.data(), static_cast<int>(words.size()));
    EXPECT_EQ(words, plain);
}

TEST(FCWaveDecoder, TheFactoryMakesTheKindsItKnows) {
    std::unique_ptr<FCWaveDecoder> stub(FCWaveDecoder::create(FCWaveDecoder::kWma));
    ASSERT_TRUE(stub);
    EXPECT_EQ(stub->getKind(), FCWaveDecoder::kWma);
    EXPECT_TRUE(stub->writesWholeBlocks());
    EXPECT_EQ(FCWaveDecoder::create(6), nullptr);
    EXPECT_EQ(FCWaveDecoder::create(-1), nullptr);

    // Declared before the Vorbis decoder and so destroyed after it, as locals go in reverse order.
    audiotest::ScopedStreams streams;
    std::unique_ptr<FCWaveDecoder> test(FCWaveDecoder::create(FCWaveDecoder::kVorbis));
    ASSERT_TRUE(test);
    EXPECT_FALSE(test->writesWholeBlocks()) << "the stream decoders fill the block's size";
}

}  // namespace
