// The file forms of the codecs: encoding into files, the LZSS2 file-to-file
// encoder and decoding from files, checked against the memory forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "foundation/Diagnostic.h"
#include "foundation/FCCompress.h"
#include "foundation/FCFile.h"
#include "foundation/UxCompressLzss2.h"
#include "foundation/tests/CompressTestSupport.h"
#include "platform/kernel/LastError.h"
#include "platform/controls/MessageBox.h"
#include "platform/testing/MessageBoxScript.h"
#include "platform/testing/ScopedAllocationFailure.h"
#include "platform/testing/ScopedFileFailure.h"
#include "platform/testing/TempDrive.h"

using namespace compress_test;

namespace {

using platform::testing::messageBoxScript;
using platform::testing::ScopedAllocationFailure;

std::string text(const Bytes& b) { return std::string(b.begin(), b.end()); }
int size(const Bytes& b) { return static_cast<int>(b.size()); }

// Equality of long byte strings, reported by length and first difference.
testing::AssertionResult sameBytes(const std::string& actual, const std::string& expected) {
    if (actual == expected) return testing::AssertionSuccess();
    // When one string is the start of the other, this stops at the shorter length: "abc" against
    // "abcd" reports 3.
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    return testing::AssertionFailure() << actual.size() << " bytes against " << expected.size()
                                       << " expected, first difference at " << at;
}

// The transparent modes leave skipped positions as they were: an output
// filled with the skipped value comes out equal to the input.
pf::BYTE fillFor(int mode) { return mode == 2 ? 0xFE : 0; }

// GoogleTest builds a new fixture object for each test, so files on the drive and the codec's
// state do not pass from one test to the next.
class CompressFile : public ::testing::Test {
protected:
    platform::testing::TempDrive drive_{'T'};
    FCCompress codec_;

    std::string path(const char* name) const { return drive_.root() + name; }

    // Opens a new empty file for reading and writing.
    void create(FCFile& file, const char* name) const {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(file.open(path(name).c_str(), pf::CREATE_ALWAYS, pf::GENERIC_READ | pf::GENERIC_WRITE, 0,
                            pf::FILE_ATTRIBUTE_NORMAL),
                  0u);
    }
};

// Runs every mode over three kinds of data and four sizes. The memory encoder gives the expected
// stream, and decoding the file must then bring the input back.
TEST_F(CompressFile, FileStreamsMatchTheMemoryStreamsAndDecodeBack) {
    struct Kind {
        const char* name;
        Bytes (*make)(std::size_t, std::uint32_t);
    };
    const Kind kinds[] = {{"random", randomBytes}, {"run-heavy", runHeavyBytes}, {"text-like", textLikeBytes}};
    // 200000 random bytes make streams above the LZSS2 encoder's 128 KB
    // output buffer.
    const std::size_t sizes[] = {1, 9, 4097, 200000};
    for (int mode = 0; mode <= 3; ++mode) {
        for (const auto& kind : kinds) {
            for (std::size_t n : sizes) {
                SCOPED_TRACE(testing::Message() << "mode " << mode << ' ' << kind.name << ' ' << n);
                // The seed comes from size and mode, so a failing combination gets the same bytes
                // again on the next run.
                const Bytes input = kind.make(n, static_cast<std::uint32_t>(n + mode));
                FCFile file;
                create(file, "stream.bin");
                // The stream goes in at the file's position, after a prefix.
                file.write("HEAD", 4);
                ASSERT_TRUE(codec_.encodeToFile(file, input.data(), size(input), mode));
                const Bytes stream = encodeStream(codec_, input, mode);
                // Comparing the whole file shows that the prefix was left alone and that nothing
                // follows the stream.
                EXPECT_TRUE(sameBytes(drive_.readFile("stream.bin"), "HEAD" + text(stream)));

                file.seek(pf::FILE_BEGIN, 4);
                Bytes out(n, fillFor(mode));
                // A stream length of -1 means up to the end of the file. The result is the number
                // of decoded bytes.
                EXPECT_EQ(codec_.decodeFromFile(file, out.data(), size(out), -1, mode), size(input));
                EXPECT_EQ(out, input);
                // The decoder must leave the position right behind the stream: the 4 prefix bytes
                // plus the stream's length.
                EXPECT_EQ(file.getPosition(), 4 + stream.size());
            }
        }
    }
}

// The test above only compares two encoders with each other. These fixed bytes also catch a change
// that alters both in the same way.
TEST_F(CompressFile, WorkedStreamsGoIntoFilesByteForByte) {
    struct Case {
        int mode;
        Bytes input;
        Bytes stream;
    };
    const Case cases[] = {
        {0, textBytes("abcabcabc"), hexBytes("07 61 62 63 EE F3")},
        {1, Bytes(25, 'a'), hexBytes("01 61 EE FF F5 F3")},
        {3, textBytes("A"), hexBytes("00 00 00 01 41 40 00 00 00")},
        {3, Bytes(300, 0), hexBytes("00 00 01 2C 00 54 FF F8 FF FF F8 2A 00 00 00")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " stream " << c.stream.size());
        FCFile file;
        create(file, "worked.bin");
        EXPECT_TRUE(codec_.encodeToFile(file, c.input.data(), size(c.input), c.mode));
        file.close();
        EXPECT_EQ(drive_.readFile("worked.bin"), text(c.stream));
    }
}

// Empty input counts as success in each valid mode but writes nothing, not even a length field in
// mode 3. An unknown mode is refused before it touches the file.
TEST_F(CompressFile, EncodeToFileWritesNothingForEmptyInputOrUnknownModes) {
    const Bytes input = textBytes("abcabcabc");
    FCFile file;
    ASSERT_EQ(file.openAlways(path("none.bin").c_str()), 0u);
    for (int mode : {0, 1, 2, 3}) EXPECT_TRUE(codec_.encodeToFile(file, input.data(), 0, mode));
    for (int mode : {-1, 4, 99}) EXPECT_FALSE(codec_.encodeToFile(file, input.data(), size(input), mode));
    // All calls used the same file, so one size check at the end covers them together.
    EXPECT_EQ(file.getSize(), 0u);
}

TEST_F(CompressFile, EncodeToFileFailsWhenTheFileTakesFewerBytes) {
    // Random bytes hardly compress, so the stream for 1000 of them cannot fit into the 100 bytes
    // of room.
    const Bytes input = randomBytes(1000, 7);
    for (int mode : {0, 3}) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        // A memory file over a slot with room for 100 stream bytes.
        Bytes slot(48 + 100, 0);
        FCFile file;
        ASSERT_EQ(file.openMemory(size(slot), slot.data()), 0);
        EXPECT_FALSE(codec_.encodeToFile(file, input.data(), size(input), mode));
        // The failure may leave part of the stream behind, so only the upper limit is checked.
        EXPECT_LE(file.getSize(), 100u);
    }
}

TEST_F(CompressFile, Lzss2FileEncoderReadsTheSourceFromItsPositionToItsEnd) {
    UxCompressLzss2 encoder;
    // Sources longer than two of the encoder's 128 KB input buffers, and one
    // that ends exactly at a buffer's end.
    const Bytes sources[] = {textLikeBytes(400000, 1), runHeavyBytes(300000, 2),
                             randomBytes(UxCompressLzss2::kFileBufferSize * 2, 3)};
    // 128 KB are 131072 bytes, so two buffers hold 262144. The sources of 400000 and 300000 bytes
    // need a third filling, while the last one ends exactly with the second.
    for (const Bytes& source : sources) {
        SCOPED_TRACE(testing::Message() << "source of " << source.size());
        // The 7 bytes of "skipped" lie before the start position and must not show up in the
        // packed stream.
        drive_.writeFile("source.bin", "skipped" + text(source));
        FCFile in;
        ASSERT_EQ(in.openRead(path("source.bin").c_str()), 0u);
        in.seek(pf::FILE_BEGIN, 7);
        FCFile out;
        create(out, "packed.bin");
        out.write("GYU", 3);
        // The length field is written as given.
        ASSERT_TRUE(encoder.encodeFile(in, out, 0x01020304));
        out.close();

        // The memory encoder writes the true length in front, so the first four bytes are replaced
        // by those of 0x01020304, high byte first. All bytes behind them must agree.
        Bytes expected = encodeStream(codec_, source, 3);
        // Makes sure the four length bytes exist before they are overwritten below.
        ASSERT_GT(expected.size(), 4u);
        expected[0] = 1;
        expected[1] = 2;
        expected[2] = 3;
        expected[3] = 4;
        EXPECT_TRUE(sameBytes(drive_.readFile("packed.bin"), "GYU" + text(expected)));
    }

    drive_.writeFile("empty.bin", "");
    FCFile in;
    ASSERT_EQ(in.openRead(path("empty.bin").c_str()), 0u);
    FCFile out;
    create(out, "packed.bin");
    EXPECT_TRUE(encoder.encodeFile(in, out, 0));
    out.close();
    // An empty source still gets its length field, here four zero bytes and nothing more, unlike
    // encodeToFile(), which writes nothing for empty input.
    EXPECT_EQ(drive_.readFile("packed.bin"), std::string(4, '\0'));
}

// Cuts a good stream at several places and decodes it twice: once with the full length promised,
// once up to the end of the file. Neither may write outside the output.
TEST_F(CompressFile, TruncatedFilesFailCleanly) {
    const Bytes input = runHeavyBytes(20000, 11);
    for (int mode : {0, 3}) {
        const Bytes stream = encodeStream(codec_, input, mode);
        // An empty stream would make stream.size() - 1 wrap around to a huge cut.
        ASSERT_FALSE(stream.empty());
        // In mode 3, cuts 0 and 1 fall inside the four-byte length field and 5 lies just behind
        // it. The last two cuts hit the middle and take away only the final byte.
        for (std::size_t cut : {std::size_t{0}, std::size_t{1}, std::size_t{5}, stream.size() / 2, stream.size() - 1}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " cut at " << cut);
            drive_.writeFile("cut.bin", text(Bytes(stream.begin(), stream.begin() + static_cast<long>(cut))));
            FCFile file;
            ASSERT_EQ(file.openRead(path("cut.bin").c_str()), 0u);
            // The output sits inside a guarded buffer.
            Bytes out(input.size() + 16, 0xCD);
            // The length the container promised is not in the file.
            EXPECT_EQ(codec_.decodeFromFile(file, out.data() + 8, size(input), size(stream), mode),
                      FCCompress::kDecodeFailed);
            // Up to the end of the file: LZSS gives the bytes before the cut,
            // LZSS2 misses its end code.
            file.seek(pf::FILE_BEGIN, 0);
            const int result = codec_.decodeFromFile(file, out.data() + 8, size(input), -1, mode);
            if (mode == 3) {
                EXPECT_EQ(result, FCCompress::kDecodeFailed);
            } else {
                // In the other mode a cut stream is no error, so the result has to be shorter than
                // the input and match its beginning.
                ASSERT_GE(result, 0);
                ASSERT_LT(result, size(input));
                EXPECT_TRUE(std::equal(out.begin() + 8, out.begin() + 8 + result, input.begin()));
            }
            // The output starts 8 bytes into the buffer and ends 8 bytes before its end. The fill
            // value 0xCD must survive on both sides.
            EXPECT_EQ(Bytes(out.begin(), out.begin() + 8), Bytes(8, 0xCD));
            EXPECT_EQ(Bytes(out.end() - 8, out.end()), Bytes(8, 0xCD));
        }
        // A whole stream into an output one byte too small.
        drive_.writeFile("whole.bin", text(stream));
        FCFile file;
        ASSERT_EQ(file.openRead(path("whole.bin").c_str()), 0u);
        Bytes out(input.size(), 0);
        // The given size is one byte less than the decoded data needs, so the decoder has to
        // refuse instead of writing past it.
        EXPECT_EQ(codec_.decodeFromFile(file, out.data(), size(input) - 1, -1, mode), FCCompress::kDecodeFailed);
    }
}

TEST_F(CompressFile, BuffersThatCannotBeHadRaise) {
    const Bytes input = textLikeBytes(5000, 5);
    drive_.writeFile("source.bin", text(input));
    UxCompressLzss2 encoder;
    // Fails the first allocation in one round and the second in the other. Both must raise before
    // a byte reaches the output file.
    for (pf::DWORD failing : {1u, 2u}) {
        SCOPED_TRACE(testing::Message() << "allocation " << failing << " fails");
        FCFile in;
        ASSERT_EQ(in.openRead(path("source.bin").c_str()), 0u);
        FCFile out;
        create(out, "packed.bin");
        // Set up after the files are open, so that allocations made while opening them are not the
        // ones that fail.
        ScopedAllocationFailure noHeap(failing);
        EXPECT_THROW(encoder.encodeFile(in, out, 5000), NotEnoughMemoryException);
        EXPECT_EQ(out.getSize(), 0u);
    }
    {
        FCFile out;
        ASSERT_EQ(out.openAlways(path("packed.bin").c_str()), 0u);
        ScopedAllocationFailure noHeap;
        EXPECT_THROW(codec_.encodeToFile(out, input.data(), size(input), 3), NotEnoughMemoryException);
    }
    FCFile in;
    ASSERT_EQ(in.openRead(path("source.bin").c_str()), 0u);
    Bytes out(100);
    ScopedAllocationFailure noHeap;
    // With a promised stream length of 50 bytes, the decoder must report the missing buffer by an
    // exception, not by its failure code.
    EXPECT_THROW(codec_.decodeFromFile(in, out.data(), size(out), 50, 0), NotEnoughMemoryException);
}

TEST_F(CompressFile, AFailedReadOfTheSourcePassesThrough) {
    // Ten bytes more than one input buffer force a second read, which is the one made to fail
    // below.
    const Bytes input = randomBytes(UxCompressLzss2::kFileBufferSize + 10, 8);
    drive_.writeFile("source.bin", text(input));
    UxCompressLzss2 encoder;
    {
        FCFile in;
        ASSERT_EQ(in.openRead(path("source.bin").c_str()), 0u);
        FCFile out;
        ASSERT_EQ(out.openAlways(path("packed.bin").c_str()), 0u);
        // The second block of the source cannot be read, and the user gives up.
        platform::testing::ScopedFileFailure fail(pf::FileCall::Read, 2, pf::ERROR_IO_DEVICE);
        // The answer has to be scripted before the call: the failed read asks the user, and Cancel
        // turns it into the exception.
        messageBoxScript().expect(pf::IDCANCEL, "FCFile - read");
        EXPECT_THROW(encoder.encodeFile(in, out, 0), CannotReadException);
    }
    // The encoder starts over cleanly.
    FCFile in;
    // The failure ended with the block above, so this read works normally. The same encoder object
    // is used again to show that the broken run left nothing behind in it.
    ASSERT_EQ(in.openRead(path("source.bin").c_str()), 0u);
    FCFile out;
    // Creating the file anew empties what the broken run may have written.
    create(out, "packed.bin");
    // The true length is passed here, so the result can be compared with the memory stream without
    // changing its first bytes.
    EXPECT_TRUE(encoder.encodeFile(in, out, static_cast<pf::DWORD>(input.size())));
    out.close();
    EXPECT_TRUE(sameBytes(drive_.readFile("packed.bin"), text(encodeStream(codec_, input, 3))));
}

}  // namespace
