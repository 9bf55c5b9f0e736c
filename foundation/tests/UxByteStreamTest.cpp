/*
 * Checks a byte stream that stores its data in chunks of a fixed size: appended bytes must come
 * back in order, survive a failed allocation and replace a file only when the save succeeds.
 * contentOf reads a stream back through copyTo, and pattern supplies repeatable bytes to compare
 * with. Small chunk sizes make the data cross chunk borders at known places.
 */
#include "foundation/UxByteStream.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "foundation/Diagnostic.h"
#include "platform/kernel/LastError.h"
#include "platform/testing/ScopedAllocationFailure.h"
#include "platform/testing/ScopedFileFailure.h"
#include "platform/testing/TempDrive.h"

namespace {

using platform::testing::ScopedAllocationFailure;

std::string contentOf(const UxByteStream& stream) {
    // With no buffer and size 0, copyTo returns the length needed; the second call then fills a
    // string of exactly that size.
    std::string out(static_cast<std::size_t>(stream.copyTo(nullptr, 0)), '\0');
    EXPECT_EQ(stream.copyTo(out.data(), static_cast<int>(out.size())), static_cast<int>(out.size()));
    return out;
}

std::string pattern(std::size_t n, unsigned seed) {
    // The same seed gives the same bytes, so a failure can be repeated.
    std::mt19937 gen(seed);
    std::string out(n, '\0');
    for (auto& c : out) c = static_cast<char>(gen());
    return out;
}

TEST(UxByteStream, KeepsEverythingAppendedInOrder) {
    UxByteStream stream(8192);
    const std::string a = pattern(5000, 1), b = pattern(5000, 2), c = pattern(7000, 3);
    EXPECT_EQ(stream.append(a.data(), 5000), 5000);
    EXPECT_EQ(stream.append(b.data(), 5000), 10000);
    EXPECT_EQ(stream.append(c.data(), 7000), 17000);
    EXPECT_EQ(stream.getLength(), 2 * 8192 + 616);
    EXPECT_EQ(contentOf(stream), a + b + c);

    std::string small(16999, '\x5A');
    // One byte too few: copyTo returns 0 and leaves the buffer untouched instead of copying a
    // part.
    EXPECT_EQ(stream.copyTo(small.data(), 16999), 0);
    EXPECT_EQ(small, std::string(16999, '\x5A'));
    // Counts of 0 and below add nothing and return the present length.
    EXPECT_EQ(stream.append(a.data(), 0), 17000);
    EXPECT_EQ(stream.append(a.data(), -5), 17000);
}

TEST(UxByteStream, AppendsOfEverySizeAcrossChunkBorders) {
    for (int chunkSize : {1, 7, 64, 8192}) {
        SCOPED_TRACE(testing::Message() << "chunk size " << chunkSize);
        UxByteStream stream(chunkSize);
        std::string expected;
        std::mt19937 gen(static_cast<unsigned>(chunkSize));
        for (int i = 0; i < 60; ++i) {
            // Sizes around the chunk size and well beyond it.
            const int count = static_cast<int>(gen() % static_cast<unsigned>(3 * chunkSize + 2));
            const std::string piece = pattern(static_cast<std::size_t>(count), gen());
            expected += piece;
            EXPECT_EQ(stream.append(piece.data(), count), static_cast<int>(expected.size()));
        }
        EXPECT_EQ(contentOf(stream), expected);
    }
}

TEST(UxByteStream, ChunksThatCannotBeHadRaiseAndKeepWhatWasAppended) {
    EXPECT_THROW(
        {
            ScopedAllocationFailure noHeap;
            UxByteStream stream(16);
        },
        NotEnoughMemoryException);
    EXPECT_THROW(UxByteStream stream(0), OutOfBoundException);

    UxByteStream stream(16);
    const std::string data = pattern(40, 9);
    ASSERT_EQ(stream.append(data.data(), 10), 10);
    {
        // The second chunk of this append cannot be had.
        ScopedAllocationFailure noHeap(2);
        // Of the 30 bytes, 6 fill the first chunk and 16 the newly allocated one; the next
        // allocation fails. The stream then holds 10 + 6 + 16 = 32 bytes, and the caller can go on
        // from byte 32.
        EXPECT_THROW(stream.append(data.data() + 10, 30), NotEnoughMemoryException);
    }
    EXPECT_EQ(stream.getLength(), 32);
    EXPECT_EQ(contentOf(stream), data.substr(0, 32));
    EXPECT_EQ(stream.append(data.data() + 32, 8), 40);
    EXPECT_EQ(contentOf(stream), data);
}

TEST(UxByteStream, SavesItsContentOverAFile) {
    platform::testing::TempDrive drive('T');
    UxByteStream empty(8);
    // An empty stream creates no file.
    empty.saveToFile("T:\\empty.bin");
    EXPECT_FALSE(drive.exists("empty.bin"));

    UxByteStream stream(8);
    const std::string data = pattern(21, 4);
    stream.append(data.data(), 21);
    drive.writeFile("body.bin", std::string(100, 'o'));
    // The name differs from the existing file only in case and must reach the same file. Its 100
    // old bytes must not show behind the 21 new ones.
    stream.saveToFile("T:\\BODY.bin");
    EXPECT_EQ(drive.readFile("body.bin"), data);

    UxByteStream whole(7);
    whole.append(data.data(), 21);  // no used bytes in the current chunk
    whole.saveToFile("T:\\whole.bin");
    EXPECT_EQ(drive.readFile("whole.bin"), data);
}

TEST(UxByteStream, AFailedSaveLeavesTheOldFile) {
    platform::testing::TempDrive drive('T');
    UxByteStream stream(8);
    stream.append("new body", 8);
    drive.writeFile("body.bin", "old body, longer");
    {
        // The first write fails as if the disk were full, so the old file must not have been cut
        // or overwritten by then.
        platform::testing::ScopedFileFailure fail(pf::FileCall::Write, 1, pf::ERROR_DISK_FULL);
        EXPECT_THROW(stream.saveToFile("T:\\body.bin"), CannotWriteException);
    }
    EXPECT_EQ(drive.readFile("body.bin"), "old body, longer");
    EXPECT_THROW(stream.saveToFile("T:\\missing\\body.bin"), CannotOpenException);
}

}  // namespace
