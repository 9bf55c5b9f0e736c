/*
 * Checks that FCCompress turns bytes into exact streams and back, in LZSS (mode 0) and LZSS2 (mode
 * 3). Tests get a bare stream from encodeStream, and decodeInto runs it into a buffer of a chosen
 * capacity and fill byte. The encode call behaves differently: it hands back an allocated buffer
 * holding the stream only if that is shorter than the input, and otherwise the input itself. Modes
 * 1 and 2 decode the LZSS format but leave the output untouched where a decoded byte is 0x00 or
 * 0xFE, so their tests prefill the output and compare against overlaid.
 */
#include "foundation/FCCompress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "foundation/Diagnostic.h"
#include "foundation/UxCompressLzssOrg.h"
#include "foundation/tests/CompressTestSupport.h"
#include "platform/testing/ScopedAllocationFailure.h"

using namespace compress_test;

namespace {

int sizeOf(const Bytes& b) { return static_cast<int>(b.size()); }

// Runs encode and returns the buffer's bytes, freeing it.
Bytes encodeAllocated(FCCompress& codec, const Bytes& input, int mode, int* result) {
    pf::BYTE* buffer = nullptr;
    *result = codec.encode(&buffer, input.data(), sizeOf(input), mode);
    // Even empty input must give a buffer, since the empty-input test also comes through here.
    EXPECT_NE(buffer, nullptr);
    // A negative result would make an invalid range, so it counts as no bytes.
    Bytes out(buffer, buffer + std::max(*result, 0));
    FCCompress::freeBuffer(buffer);
    return out;
}

TEST(FCCompress, WorkedStreamsEncodeAndDecodeByteForByte) {
    struct Case {
        const char* name;
        int mode;
        Bytes input;
        Bytes stream;
    };
    // LZSS flag bits are read from the lowest up: 1 is a literal, 0 a two-byte reference. In 07 61
    // 62 63 EE F3 the flags give three literals and then a reference. Its position is EE plus the
    // high nibble of F3 on top, 0xFEE, where the window's first output byte lies; its length is
    // the low nibble plus 3, so 6. For 20 zeros, DC FF names 0xFDC, 18 places before the output,
    // where the window starts out as zeros. LZSS2 streams begin with the input length, high byte
    // first: 00 00 01 2C is 300.
    const Case cases[] = {
        {"abcabcabc", 0, textBytes("abcabcabc"), hexBytes("07 61 62 63 EE F3")},
        {"20 zeros", 0, Bytes(20, 0), hexBytes("06 DC FF 00 00")},
        {"25 a", 0, Bytes(25, 'a'), hexBytes("01 61 EE FF F5 F3")},
        {"abcdabc", 0, textBytes("abcdabc"), hexBytes("0F 61 62 63 64 EE F0")},
        {"A", 3, textBytes("A"), hexBytes("00 00 00 01 41 40 00 00 00")},
        {"AA", 3, textBytes("AA"), hexBytes("00 00 00 02 41 A0 41 00 00 00")},
        {"abcabcabc", 3, textBytes("abcabcabc"), hexBytes("00 00 00 09 61 D4 62 63 FF EC 00 00 00")},
        {"300 zeros", 3, Bytes(300, 0), hexBytes("00 00 01 2C 00 54 FF F8 FF FF F8 2A 00 00 00")},
    };
    FCCompress codec;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " mode " << c.mode);
        EXPECT_EQ(encodeStream(codec, c.input, c.mode), c.stream);
        int result = 0;
        // The capacity is exactly the input's size, so a decoder must accept output that just
        // fits.
        EXPECT_EQ(decodeInto(codec, c.stream, c.input.size(), c.mode, &result), c.input);
        EXPECT_EQ(result, sizeOf(c.input));
    }
}

// Decoders are made for every picture block, so a codec holds no encoder
// tables until it encodes; the tables one encode leaves behind must not
// change the next stream, whichever encoder or decoder ran in between.
TEST(FCCompress, EncoderTablesAreMadeOnFirstEncodeAndReusedCleanly) {
    static_assert(sizeof(UxCompressLzssOrg) <= 64, "the codec holds its encoder tables inline");
    Bytes picture;
    // The values run from 0 to 35 and include zeros, which the mode 1 decode below depends on.
    for (int i = 0; i < 5000; ++i) picture.push_back(static_cast<pf::BYTE>((i * i) % 251 / 7));
    const Bytes other(3000, 0x5A);
    // Each reference stream comes from a codec that has never encoded, so nothing left over can
    // have shaped it.
    FCCompress fresh0;
    FCCompress fresh3;
    const Bytes stream0 = encodeStream(fresh0, picture, 0);
    const Bytes stream3 = encodeStream(fresh3, picture, 3);
    FCCompress codec;
    int result = 0;
    EXPECT_EQ(decodeInto(codec, stream0, picture.size(), 0, &result), picture);
    EXPECT_EQ(decodeInto(codec, stream3, picture.size(), 3, &result), picture);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Encoding unrelated data in both modes dirties both sets of tables before the picture is
        // encoded again.
        encodeStream(codec, other, 0);
        encodeStream(codec, other, 3);
        EXPECT_EQ(encodeStream(codec, picture, 0), stream0);
        EXPECT_EQ(encodeStream(codec, picture, 3), stream3);
        // Mode 1 skips zeros, but the buffer was filled with 0, so the whole picture still comes
        // out.
        EXPECT_EQ(decodeInto(codec, stream0, picture.size(), 1, &result, 0), picture);
    }
}

TEST(FCCompress, EncodeKeepsAStreamOnlyWhenStrictlyShorter) {
    struct Case {
        const char* name;
        Bytes input;
        int mode;
        Bytes expected;  // the buffer encode returns
    };
    // "abcdabc" is the boundary: its stream 0F 61 62 63 64 EE F0 takes 7 bytes for 7 bytes of
    // input, so the input is kept. In LZSS2 "abcabcabc" needs 13 bytes against 9, while 300 zeros
    // need only 15.
    const Case cases[] = {
        {"LZSS shrinks", textBytes("abcabcabc"), 0, hexBytes("07 61 62 63 EE F3")},
        {"LZSS stream as long as the input", textBytes("abcdabc"), 0, textBytes("abcdabc")},
        {"one byte", textBytes("x"), 0, textBytes("x")},
        {"one byte, LZSS2", textBytes("x"), 3, textBytes("x")},
        {"LZSS2 longer than input", textBytes("abcabcabc"), 3, textBytes("abcabcabc")},
        {"LZSS2 shrinks", Bytes(300, 0), 3, hexBytes("00 00 01 2C 00 54 FF F8 FF FF F8 2A 00 00 00")},
        {"modes 1 and 2 encode as 0", textBytes("abcabcabc"), 2, hexBytes("07 61 62 63 EE F3")},
        {"unknown mode encodes as 0", Bytes(20, 0), 9, hexBytes("06 DC FF 00 00")},
        {"negative mode encodes as 0", Bytes(20, 0), -1, hexBytes("06 DC FF 00 00")},
        {"random data is stored", randomBytes(5000, 1), 0, randomBytes(5000, 1)},
        {"random data is stored, LZSS2", randomBytes(5000, 2), 3, randomBytes(5000, 2)},
    };
    FCCompress codec;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int result = 0;
        EXPECT_EQ(encodeAllocated(codec, c.input, c.mode, &result), c.expected);
        EXPECT_EQ(result, sizeOf(c.expected));
    }
}

TEST(FCCompress, EmptyInputEncodesToNothingInEveryMode) {
    FCCompress codec;
    pf::BYTE out[16];
    for (int mode : {-1, 0, 1, 2, 3, 4}) {
        SCOPED_TRACE(mode);
        // A start value that encode would not return shows that the result was really written.
        int result = -5;
        encodeAllocated(codec, {}, mode, &result);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(codec.encodeToBuffer(out, sizeof out, nullptr, 0, mode), 0);
    }
}

TEST(FCCompress, EncodeToBufferHonoursTheCapacity) {
    FCCompress codec;
    // LZSS must stay strictly shorter than the capacity; LZSS2 may fill it.
    struct Case {
        int mode;
        Bytes input;
        // Zero means the length is not fixed here and is measured with encodeStream instead.
        int streamLength;
    };
    const Case cases[] = {
        {0, textBytes("abcabcabc"), 6},
        {0, textLikeBytes(3000, 4), 0},
        {3, textBytes("abcabcabc"), 13},
        {3, Bytes(300, 0), 15},
        {3, textLikeBytes(3000, 4), 0},
    };
    for (const auto& c : cases) {
        const int full = c.streamLength ? c.streamLength : sizeOf(encodeStream(codec, c.input, c.mode));
        ASSERT_GT(full, 0);
        // The 6-byte LZSS stream therefore needs a capacity of 7, while the 13-byte LZSS2 stream
        // fits in 13. One byte less must give 0, not a cut stream.
        const int fits = c.mode == 3 ? full : full + 1;
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " stream " << full);
        for (int capacity : {fits, fits - 1, 3, 0}) {
            Bytes out(static_cast<std::size_t>(capacity));
            const int result = codec.encodeToBuffer(out.data(), capacity, c.input.data(), sizeOf(c.input), c.mode);
            EXPECT_EQ(result, capacity == fits ? full : 0) << "capacity " << capacity;
        }
    }
    pf::BYTE out[64];
    // Unlike encode, encodeToBuffer does not treat an unknown mode as 0. The LZSS stream for 20
    // zeros is 5 bytes and would fit in 64, so the 0 comes from the mode and not from the
    // capacity.
    EXPECT_EQ(codec.encodeToBuffer(out, sizeof out, Bytes(20, 0).data(), 20, 4), 0);
    EXPECT_EQ(codec.encodeToBuffer(out, sizeof out, Bytes(20, 0).data(), 20, -1), 0);
}

TEST(FCCompress, EncodeRaisesWhenItsBufferCannotBeAllocated) {
    FCCompress codec;
    const Bytes input(100, 0);
    pf::BYTE* buffer = nullptr;
    // Made after the input, so the vector already has its storage when the failure is armed.
    pf::testing::ScopedAllocationFailure failNext;
    try {
        codec.encode(&buffer, input.data(), sizeOf(input), 0);
        FAIL() << "no exception";
    } catch (const NotEnoughMemoryException& e) {
        EXPECT_STREQ(e.getTitle(), "FCHeap - malloc");
    }
    EXPECT_EQ(buffer, nullptr);
}

TEST(FCCompress, AllocBufferAndFreeBuffer) {
    pf::BYTE* block = FCCompress::allocBuffer(64);
    ASSERT_NE(block, nullptr);
    std::fill_n(block, 64, pf::BYTE{1});
    FCCompress::freeBuffer(block);
    FCCompress::freeBuffer(nullptr);
    pf::testing::ScopedAllocationFailure failNext;
    // allocBuffer reports failure with null, where encode raises an exception.
    EXPECT_EQ(FCCompress::allocBuffer(64), nullptr);
}

// Expected output with the bytes that a transparent mode skips replaced by
// the fill the output held before.
Bytes overlaid(Bytes expected, pf::BYTE transparent, pf::BYTE fill) {
    // The parameter is a copy, so the caller's expected bytes stay as they were for the next mode.
    std::replace(expected.begin(), expected.end(), transparent, fill);
    return expected;
}

TEST(FCCompress, LzssDecoderEdgesInEveryLzssMode) {
    struct Case {
        const char* name;
        Bytes stream;
        Bytes expected;
    };
    // In 03 78 79 EC F3 the reference starts at 0xFEC, two places before the output, and runs for
    // 6 bytes: two zeros from the initial window, then 78 79, then the two zeros it has just
    // written. In 01 FE EE FF the 18 bytes copied overlap the single literal and repeat it, giving
    // 19. A reference missing its second byte is dropped, and what came before it still counts as
    // a success.
    const Case cases[] = {
        {"empty stream", {}, {}},
        {"flag byte alone", hexBytes("FF"), {}},
        {"reference cut after its first byte", hexBytes("03 78 79 EC"), hexBytes("78 79")},
        {"flag byte after a full block", hexBytes("FF 61 62 63 64 65 66 67 68 FF"), textBytes("abcdefgh")},
        {"reference to positions not yet reached", hexBytes("00 00 F0"), hexBytes("00 00 00")},
        {"reference across the start of the output", hexBytes("03 78 79 EC F3"), hexBytes("78 79 00 00 78 79 00 00")},
        {"reference repeating the last byte", hexBytes("01 FE EE FF"), Bytes(19, 0xFE)},
        {"stream starting with a reference", hexBytes("02 DC FF 41"), hexBytes("00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 41")},
    };
    FCCompress codec;
    constexpr pf::BYTE kFill = 0xAA;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int mode : {0, 1, 2}) {
            int result = -5;
            const Bytes out = decodeInto(codec, c.stream, c.expected.size(), mode, &result, kFill);
            // Skipped bytes still count, so the result is the same in all three modes.
            EXPECT_EQ(result, sizeOf(c.expected)) << "mode " << mode;
            const Bytes expected = mode == 0   ? c.expected
                                   : mode == 1 ? overlaid(c.expected, 0x00, kFill)
                                               : overlaid(c.expected, 0xFE, kFill);
            EXPECT_EQ(out, expected) << "mode " << mode;
        }
    }
}

TEST(FCCompress, TransparentModesKeepTheOutputUnderSkippedBytes) {
    FCCompress codec;
    const Bytes input = runHeavyBytes(30000, 7);
    const Bytes stream = encodeStream(codec, input, 0);
    constexpr pf::BYTE kFill = 0x5A;
    int result = 0;
    EXPECT_EQ(decodeInto(codec, stream, input.size(), 1, &result, kFill), overlaid(input, 0x00, kFill));
    EXPECT_EQ(result, sizeOf(input));
    EXPECT_EQ(decodeInto(codec, stream, input.size(), 2, &result, kFill), overlaid(input, 0xFE, kFill));
    EXPECT_EQ(result, sizeOf(input));
}

// Mode 0 reads its window from the output, modes 1 and 2 from the ring; over
// a buffer filled with the transparent value they must give the same bytes
// for any stream.
TEST(FCCompress, LzssWindowsAgreeOnArbitraryStreams) {
    FCCompress codec;
    std::mt19937 gen(11);
    for (int i = 0; i < 300; ++i) {
        // A one-byte stream is a lone flag byte and decodes to nothing, so the check that plain is
        // above 0 relies on the fixed seed not drawing that length. At most 2000 bytes go in and a
        // two-byte reference yields at most 18, so the output stays under 18,000 and the capacity
        // is never reached.
        const Bytes stream = randomBytes(1 + gen() % 2000, static_cast<std::uint32_t>(i));
        constexpr std::size_t kCapacity = 40000;
        int plain = 0, zeros = 0, marks = 0;
        Bytes a = decodeInto(codec, stream, kCapacity, 0, &plain, 0x00);
        Bytes b = decodeInto(codec, stream, kCapacity, 1, &zeros, 0x00);
        Bytes c = decodeInto(codec, stream, kCapacity, 2, &marks, 0xFE);
        ASSERT_GT(plain, 0);
        ASSERT_EQ(plain, zeros);
        ASSERT_EQ(plain, marks);
        // The buffers come back at full capacity; only the decoded part is compared, since the
        // fills behind it differ.
        for (Bytes* out : {&a, &b, &c}) out->resize(static_cast<std::size_t>(plain));
        ASSERT_EQ(a, b) << "stream " << i;
        ASSERT_EQ(a, c) << "stream " << i;
    }
}

TEST(FCCompress, UnknownDecodeModesWriteNothing) {
    FCCompress codec;
    // A valid stream, so the mode alone accounts for the empty result.
    const Bytes stream = hexBytes("07 61 62 63 EE F3");
    for (int mode : {-1, 4, 100}) {
        int result = -5;
        EXPECT_EQ(decodeInto(codec, stream, 9, mode, &result, 0x33), Bytes(9, 0x33));
        EXPECT_EQ(result, 0);
    }
}

TEST(FCCompress, DecodingStopsAtTheOutputCapacity) {
    FCCompress codec;
    const Bytes input = textLikeBytes(5000, 3);
    for (int mode : {0, 1, 2, 3}) {
        SCOPED_TRACE(mode);
        const Bytes stream = encodeStream(codec, input, mode);
        int result = 0;
        // The buffers have exactly the capacity, so a write past it would be
        // caught by the address sanitizer.
        decodeInto(codec, stream, input.size() - 1, mode, &result);
        EXPECT_EQ(result, FCCompress::kDecodeFailed);
        decodeInto(codec, stream, 0, mode, &result);
        EXPECT_EQ(result, FCCompress::kDecodeFailed);
        decodeInto(codec, stream, input.size() + 100, mode, &result);
        // With room to spare the result is the decoded length, not the capacity.
        EXPECT_EQ(result, sizeOf(input));
    }
}

TEST(FCCompress, RoundTripsOfManySizesAndKinds) {
    struct Kind {
        const char* name;
        Bytes (*make)(std::size_t, std::uint32_t);
    };
    const Kind kinds[] = {
        {"random", randomBytes},
        {"runs", runHeavyBytes},
        {"text", textLikeBytes},
        {"zeros", [](std::size_t n, std::uint32_t) { return Bytes(n, 0); }},
        {"short periods",
         [](std::size_t n, std::uint32_t seed) {
             // Repeats 2 to 8 bytes back: matches that overlap what they produce.
             Bytes out = randomBytes(n, seed);
             // With n = 17 the seed is 17 and the period 2 + 3 = 5: five random bytes, then copies
             // of them. When n is not above the period, the loop does nothing and the bytes stay
             // random.
             const std::size_t period = 2 + seed % 7;
             for (std::size_t i = period; i < n; ++i) out[i] = out[i - period];
             return out;
         }},
    };
    // 17 to 19 surround the longest LZSS reference, 18 bytes. 4095 to 4097 surround the 4096
    // positions its 12 bits can name, and 4114 is the two added together.
    const std::size_t sizes[] = {1,    2,    3,    17,    18,    19,    255,   256,   257,   4095,
                                 4096, 4097, 4114, 16383, 16384, 16385, 16640, 20000, 70000};
    FCCompress codec;
    for (const auto& kind : kinds) {
        for (std::size_t n : sizes) {
            const Bytes input = kind.make(n, static_cast<std::uint32_t>(n));
            for (int mode : {0, 3}) {
                SCOPED_TRACE(testing::Message() << kind.name << " " << n << " mode " << mode);
                const Bytes stream = encodeStream(codec, input, mode);
                ASSERT_FALSE(stream.empty());
                int result = 0;
                ASSERT_EQ(decodeInto(codec, stream, n, mode, &result), input);
                ASSERT_EQ(result, sizeOf(input));

                const Bytes kept = encodeAllocated(codec, input, mode, &result);
                // A result equal to the input's size can only mean stored bytes, because a stream
                // is kept only when strictly shorter. The caller has no other sign of which it
                // got.
                if (result == sizeOf(input)) {
                    EXPECT_EQ(kept, input);
                } else {
                    EXPECT_EQ(kept, stream);
                }
            }
        }
    }
}

}  // namespace
