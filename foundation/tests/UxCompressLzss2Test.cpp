/*
 * Checks the encoder by taking its streams apart with a separate parser, and the decoder with both
 * those streams and handwritten ones. Inputs are built so that the expected matches are known
 * beforehand; encode() compresses them, tokensOf() turns the stream into tokens, and the tests
 * compare form, length and distance. The form test also decodes the stream again and compares it
 * with the input. One codec object serves several encodes in a row, so its results must not depend
 * on what it compressed before.
 */
#include "foundation/UxCompressLzss2.h"

#include <gtest/gtest.h>

#include <memory>

#include "foundation/UxCompressAlgorithm.h"
#include "foundation/tests/CompressTestSupport.h"

using namespace compress_test;

namespace {

// The flag bits pick the form: 1 is a literal, 00 a short match and 01 a long one. A long match
// whose three low bits are zero takes its length from an extra byte.
enum class Form { Literal, Short, Long, LongWithLength };

struct Token {
    Form form;
    int length;
    // Counted back from the next byte to be written, so 1 repeats the byte just before; a literal
    // has 0.
    int distance;
};

// Lists the tokens of a well-formed stream (the verbatim first byte is not a
// token; the end code is not listed).
std::vector<Token> tokensOf(const Bytes& stream) {
    std::vector<Token> tokens;
    // Skips the four-byte length field and the verbatim first byte; the first flag byte follows
    // them.
    std::size_t at = 5;
    unsigned flags = 0;
    int bits = 0;
    // Flags are used from the highest bit down. A new flag byte is fetched only when a bit is
    // needed and none is left, so flag bytes lie between the data bytes and the order of reads
    // matters. The checked at() throws on a stream that ends early.
    auto bit = [&] {
        if (bits == 0) {
            flags = stream.at(at++);
            bits = 8;
        }
        return (flags >> --bits) & 1u;
    };
    for (;;) {
        if (bit()) {
            ++at;
            tokens.push_back({Form::Literal, 1, 0});
        } else if (bit()) {
            const unsigned w = stream.at(at) * 256u + stream.at(at + 1);
            at += 2;
            // The upper 13 bits hold 8192 minus the distance, which limits it to 1..8192. For FF
            // F9, w >> 3 is 8191 and the distance 1; the low bits are 1, which means length 3.
            const int distance = 8192 - static_cast<int>(w >> 3);
            // Low bits 1..7 stand for lengths 3..9; 0 says that a length byte follows.
            if (w & 7) {
                tokens.push_back({Form::Long, static_cast<int>(w & 7) + 2, distance});
            } else {
                const int n = stream.at(at++);
                // A length byte of 0 is the end code. The values 1..255 stand for lengths 2..256,
                // hence the longest match of 256.
                if (n == 0) return tokens;
                tokens.push_back({Form::LongWithLength, n + 1, distance});
            }
        } else {
            const int high = static_cast<int>(bit());
            const int low = static_cast<int>(bit());
            const int o = stream.at(at++);
            // Two flag bits give lengths 2..5 and one byte gives distances 256 down to 1.
            tokens.push_back({Form::Short, 2 * high + low + 2, 256 - o});
        }
    }
}

// Bytes 0..127 in an order in which no two-byte sequence occurs twice (the
// de Bruijn sequence of order 2), so that it holds no match at all.
Bytes matchFreeFiller(std::size_t n) {
    // The full sequence has 128 * 128 = 16384 bytes, and n must stay within that, since resize()
    // would pad with zeros, which do match. The largest filler used here is 8193 - 3 = 8190.
    Bytes seq;
    for (int a = 0; a < 128; ++a) {
        seq.push_back(static_cast<pf::BYTE>(a));
        for (int b = a + 1; b < 128; ++b) {
            seq.push_back(static_cast<pf::BYTE>(a));
            seq.push_back(static_cast<pf::BYTE>(b));
        }
    }
    seq.resize(n);
    return seq;
}

Bytes encode(UxCompressLzss2& codec, const Bytes& input) {
    // A literal costs nine bits, so 9/8 of the input covers data without matches; the 64 bytes
    // leave room for the length field and the end code.
    Bytes out(input.size() * 9 / 8 + 64);
    const int n = codec.encodeToBuffer(input.data(), static_cast<int>(input.size()), out.data(),
                                       static_cast<int>(out.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

TEST(UxCompressLzss2, TokenFormFollowsLengthAndDistance) {
    struct Case {
        int length;
        int distance;
        Form form;  // Literal: the repeat is written as literals
    };
    // The cases sit on both sides of each limit: distance 256 or 257 for short matches, length 9
    // or 10 for the extra length byte, and distance 8192 or 8193 for long matches. Length 2 at
    // distance 257 stays literal, while length 3 there becomes a long match.
    const Case cases[] = {
        {2, 2, Form::Short},     {2, 256, Form::Short},          {2, 257, Form::Literal},
        {5, 256, Form::Short},   {3, 257, Form::Long},           {6, 6, Form::Long},
        {9, 300, Form::Long},    {10, 10, Form::LongWithLength}, {128, 8192, Form::LongWithLength},
        {3, 8192, Form::Long},   {3, 8193, Form::Literal},       {128, 8193, Form::Literal},
    };
    auto codec = std::make_unique<UxCompressLzss2>();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "length " << c.length << " distance " << c.distance);
        // A pattern of distinct bytes 128.., a filler that matches nothing,
        // the pattern again.
        Bytes pattern;
        // The filler stays below 128, so the pattern cannot match inside it. Lengths above 128
        // would wrap the byte value and break that.
        for (int i = 0; i < c.length; ++i) pattern.push_back(static_cast<pf::BYTE>(128 + i));
        Bytes input = pattern;
        // Subtracting the pattern's length puts the second copy exactly c.distance after the
        // first. With length 6 and distance 6 the filler is empty.
        const Bytes filler = matchFreeFiller(static_cast<std::size_t>(c.distance - c.length));
        input.insert(input.end(), filler.begin(), filler.end());
        input.insert(input.end(), pattern.begin(), pattern.end());

        const Bytes stream = encode(*codec, input);
        std::vector<Token> matches;
        for (const Token& t : tokensOf(stream)) {
            if (t.form != Form::Literal) matches.push_back(t);
        }
        if (c.form == Form::Literal) {
            EXPECT_TRUE(matches.empty());
        } else {
            ASSERT_EQ(matches.size(), 1u);
            EXPECT_EQ(matches[0].form, c.form);
            EXPECT_EQ(matches[0].length, c.length);
            EXPECT_EQ(matches[0].distance, c.distance);
        }
        Bytes decoded(input.size());
        EXPECT_EQ(UxCompressLzss2::decode(decoded.data(), static_cast<int>(decoded.size()), stream.data(),
                                          static_cast<int>(stream.size())),
                  static_cast<int>(input.size()));
        EXPECT_EQ(decoded, input);
    }
}

TEST(UxCompressLzss2, LongRunsBecomeMatchesOf256AtDistanceOne) {
    auto codec = std::make_unique<UxCompressLzss2>();
    const std::vector<Token> tokens = tokensOf(encode(*codec, Bytes(1000, 'x')));
    ASSERT_EQ(tokens.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tokens[i].form, Form::LongWithLength);
        EXPECT_EQ(tokens[i].length, 256);
        EXPECT_EQ(tokens[i].distance, 1);
    }
    // The first byte is stored verbatim, which leaves 999 to match: three times 256, then 231.
    EXPECT_EQ(tokens[3].length, 999 - 3 * 256);
}

TEST(UxCompressLzss2, EncoderStateDoesNotCarryOver) {
    auto codec = std::make_unique<UxCompressLzss2>();
    const Bytes input = textLikeBytes(20000, 5);
    const Bytes first = encode(*codec, input);
    // Different data in between leaves other contents in the codec, which must not show in the
    // next result.
    encode(*codec, runHeavyBytes(30000, 6));
    EXPECT_EQ(encode(*codec, input), first);
}

TEST(UxCompressLzss2, DecoderRejectsMalformedStreams) {
    // Decodes to "abcabcabc": 61 is stored verbatim, the flags D4 announce the literals 62 and 63,
    // then FF EC is length 6 at distance 3, and 00 00 00 ends the stream.
    const Bytes valid = hexBytes("00 00 00 09 61 D4 62 63 FF EC 00 00 00");
    struct Case {
        const char* name;
        Bytes stream;
    };
    std::vector<Case> cases = {
        {"no first byte", hexBytes("00 00 00 00")},
        {"short match before the start", hexBytes("00 00 00 02 41 00 FE")},
        {"long match before the start", hexBytes("00 00 00 05 41 40 FF F1")},
        {"length byte missing", hexBytes("00 00 00 05 41 40 FF F8")},
    };
    // Starts at 5 so that the header and first byte are present; each prefix up to one byte short
    // of the whole must fail.
    for (std::size_t n = 5; n < valid.size(); ++n) {
        cases.push_back({"cut before the end code", Bytes(valid.begin(), valid.begin() + static_cast<long>(n))});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " (" << c.stream.size() << " bytes)");
        Bytes out(64);
        EXPECT_EQ(UxCompressLzss2::decode(out.data(), static_cast<int>(out.size()), c.stream.data(),
                                          static_cast<int>(c.stream.size())),
                  UxCompressAlgorithm::kDecodeFailed);
    }
}

TEST(UxCompressLzss2, DecoderIgnoresTheLengthFieldAndBytesAfterTheEndCode) {
    // After 41, the flags 50 announce two long matches: FF F9 copies three bytes from distance 1,
    // and 00 00 00 is the end code. That makes four bytes, exactly the room given.
    Bytes stream = hexBytes("FF FF FF FF 41 50 FF F9 00 00 00 12 34");
    Bytes out(4);
    EXPECT_EQ(UxCompressLzss2::decode(out.data(), 4, stream.data(), static_cast<int>(stream.size())), 4);
    EXPECT_EQ(out, textBytes("AAAA"));
}

}  // namespace
