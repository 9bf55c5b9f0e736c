/*
 * Exercises an in-memory file whose buffer begins with a 48-byte header, followed by the data. The
 * helpers build and decode such headers in a plain byte vector, so tests that attach a caller's
 * buffer can check the bytes directly. A buffer the file allocates itself grows on write and
 * reports failure through a message box, while an attached one keeps the caller's length and fails
 * quietly. Position, size and times are then checked at their limits, with FCFile as the
 * destination for copies.
 */
#include "foundation/UxMemFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/FCFile.h"
#include "platform/controls/MessageBox.h"
#include "platform/kernel/SystemTime.h"
#include "platform/testing/MessageBoxScript.h"
#include "platform/testing/ScopedAllocationFailure.h"
#include "platform/testing/ScopedTimeZone.h"
#include "platform/testing/TempDrive.h"

namespace {

using platform::testing::messageBoxScript;
using platform::testing::ScopedAllocationFailure;
using Image = std::vector<unsigned char>;

// Reads four bytes from the highest address down, so the result is little-endian whatever the
// host's byte order. The caller must keep offset + 4 within the image, because the index is not
// checked.
std::uint32_t word(const Image& image, std::size_t offset) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | image[offset + static_cast<std::size_t>(i)];
    return value;
}

// Stores the low byte first, the mirror of word(): 17 becomes 11 00 00 00 in hex.
void putWord(Image& image, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) image[offset + static_cast<std::size_t>(i)] = static_cast<unsigned char>(value >> (8 * i));
}

// Joins the two halves into one count of 100 ns units, so that times can be compared and offset as
// plain integers.
std::uint64_t ticks(const pf::FILETIME& t) { return (std::uint64_t{t.dwHighDateTime} << 32) | t.dwLowDateTime; }

// A memory file image of capacity bytes holding data, with the given
// last-write, creation and last-access times.
Image makeImage(std::size_t capacity, const std::string& data, std::uint64_t lastWrite = 0,
                std::uint64_t creation = 0, std::uint64_t lastAccess = 0) {
    // The filler differs from zero, so data bytes past the stored size are recognisable. The
    // capacity must be at least 48 plus the data length, or the final copy would run past the
    // vector.
    Image image(capacity, 0xAB);
    std::memset(image.data(), 0, 48);
    // Four bytes are copied, so the tag includes the terminating zero of the literal.
    std::memcpy(image.data(), "MFH", 4);
    putWord(image, 8, static_cast<std::uint32_t>(data.size()));
    // The capacity counts the header too: an image of 64 has room for 16 data bytes.
    putWord(image, 12, static_cast<std::uint32_t>(capacity));
    // The array order is the order in the header, at offsets 16, 24 and 32, and also the kind
    // number that getTime takes. Each time is stored with its low word first.
    const std::uint64_t times[3] = {lastWrite, creation, lastAccess};
    for (int kind = 0; kind < 3; ++kind) {
        putWord(image, 16 + 8 * static_cast<std::size_t>(kind), static_cast<std::uint32_t>(times[kind]));
        putWord(image, 20 + 8 * static_cast<std::size_t>(kind), static_cast<std::uint32_t>(times[kind] >> 32));
    }
    std::memcpy(image.data() + 48, data.data(), data.size());
    return image;
}

// Moves the file's position: it rewinds, reads, and leaves the position after the last byte read.
// The string is cut to the count read returned, so a short read shows up as a shorter string.
std::string readAll(UxMemFile& file) {
    file.seek(0, 0);
    std::string bytes(static_cast<std::size_t>(file.getSize()), '\0');
    bytes.resize(file.read(bytes.data(), static_cast<pf::DWORD>(bytes.size())));
    return bytes;
}

TEST(UxMemFile, OwnedBufferGrowsInWholeStepsAboveTheEnd) {
    UxMemFile file(4096);
    // 8144 is 8192 - 48, the data that exactly fills the buffer after one growth step.
    const std::string data(8144, 'g');
    {
        // Growing would allocate, and every allocation fails here: 4048
        // data bytes fit the first 4096 without one.
        ScopedAllocationFailure noHeap;
        EXPECT_EQ(file.write(data.data(), 4048), 4048);
    }
    EXPECT_EQ(file.write(data.data(), 1), 1);  // the 4049th byte grows to 8192
    {
        ScopedAllocationFailure noHeap;
        // The remaining 4095 bytes end at 48 + 8144 = 8192, so the step taken for one byte must
        // already have made room for them.
        EXPECT_EQ(file.write(data.data(), 8144 - 4049), 8144 - 4049);
        EXPECT_EQ(file.getSize(), 8144u);
    }
    EXPECT_EQ(readAll(file), data);
}

TEST(UxMemFile, FailedGrowthShowsTheBoxAndWritesNothing) {
    UxMemFile file(4096);
    const std::string data(4050, 'w');
    ASSERT_EQ(file.write(data.data(), 4000), 4000);
    // From position 10 the write would end at data byte 4060, and 48 + 4060 = 4108 exceeds 4096.
    // Growth is therefore needed although part of the write would overwrite existing data.
    file.seek(0, 10);
    // The answer has to be scripted before the write that raises the box. The text given here is
    // the start of the message; the complete text with its sizes is compared below.
    messageBoxScript().expect(pf::IDOK, "UxMemFile - write",
                              "\xE3\x83\xA1\xE3\x83\xA2\xE3\x83\xAA\xE3\x81\x8C\xE8\xB6\xB3\xE3\x82\x8A\xE3\x81\xBE"
                              "\xE3\x81\x9B\xE3\x82\x93\xE3\x80\x82");  // "メモリが足りません。"
    {
        ScopedAllocationFailure noHeap;
        EXPECT_EQ(file.write(data.data(), 4050), -1);
    }
    const auto shown = messageBoxScript().shown();
    ASSERT_EQ(shown.size(), 1u);
    // The message names the capacity before growth and the length of the request, not the total
    // that would have been needed.
    EXPECT_EQ(shown[0].textUtf8,
              "\xE3\x83\xA1\xE3\x83\xA2\xE3\x83\xAA\xE3\x81\x8C\xE8\xB6\xB3\xE3\x82\x8A\xE3\x81\xBE\xE3\x81\x9B"
              "\xE3\x82\x93\xE3\x80\x82"
              "bufferSize:4096bytes addSize:4050bytes\n");
    EXPECT_EQ(shown[0].style, pf::MB_OK | pf::MB_TASKMODAL);
    EXPECT_EQ(shown[0].owner, nullptr);
    EXPECT_EQ(file.getSize(), 4000u);
    // The position is checked before readAll, which moves it.
    EXPECT_EQ(file.getPosition(), 10u);
    EXPECT_EQ(readAll(file), data.substr(0, 4000));
}

TEST(UxMemFile, AttachedImageIsTakenAsItIsWhenItFitsTheBuffer) {
    Image slot = makeImage(64, "earlier");
    UxMemFile file;
    // The tag is present and 48 + 7 bytes fit the capacity of 64, so create keeps the stored size
    // instead of starting a new image.
    ASSERT_EQ(file.create(static_cast<int>(slot.size()), slot.data()), 0);
    EXPECT_TRUE(file.isAttached());
    EXPECT_EQ(readAll(file), "earlier");
    EXPECT_EQ(file.getPosition(), 7u);
    file.release();
    EXPECT_FALSE(file.hasBuffer());
    EXPECT_EQ(slot, makeImage(64, "earlier"));  // release leaves the caller's memory alone

    // Images whose header does not fit the real buffer are refused untouched.
    struct Case {
        // The size passed to create is held apart from the image, so a case can claim a buffer
        // shorter than its header says.
        const char* name;
        Image image;
        int size;
    };
    Image bigSize = makeImage(64, "x");
    putWord(bigSize, 8, 17);  // 17 data bytes cannot fit a capacity of 64
    Image smallCapacity = makeImage(64, "");
    // 47 is one byte less than the header itself.
    putWord(smallCapacity, 12, 47);
    const Case refused[] = {
        {"capacity above the buffer", makeImage(64, "abc"), 63},
        {"size above the capacity", bigSize, 64},
        {"capacity below the header", smallCapacity, 64},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        // Works on a copy, so the comparison at the end of the loop detects a write to the refused
        // buffer.
        Image image = c.image;
        // The same file object serves each case, so a refusal must also leave it without a buffer.
        EXPECT_EQ(file.create(c.size, image.data()), -1);
        EXPECT_FALSE(file.hasBuffer());
        EXPECT_EQ(file.getSize(), 0u);
        EXPECT_EQ(image, c.image);
    }
}

TEST(UxMemFile, UntaggedBufferStartsAFreshImageOfItsLength) {
    // The fill does not contain the tag, which makes create write a new header over the first 48
    // bytes.
    Image slot(100, 0xEE);
    pf::FILETIME before;
    // The clock is read on both sides of create, so the stored creation time can be bounded
    // without knowing its exact value.
    pf::GetSystemTimeAsFileTime(&before);
    UxMemFile file;
    ASSERT_EQ(file.create(100, slot.data()), 0);
    pf::FILETIME after;
    pf::GetSystemTimeAsFileTime(&after);
    EXPECT_EQ(std::memcmp(slot.data(), "MFH", 4), 0);
    EXPECT_EQ(word(slot, 4), 0u);
    EXPECT_EQ(word(slot, 8), 0u);
    EXPECT_EQ(word(slot, 12), 100u);
    const std::uint64_t created = (std::uint64_t{word(slot, 28)} << 32) | word(slot, 24);
    EXPECT_GE(created, ticks(before));
    EXPECT_LE(created, ticks(after));
    // A new image starts with its last-write and last-access times equal to its creation time.
    EXPECT_EQ(std::memcmp(slot.data() + 16, slot.data() + 24, 8), 0);
    EXPECT_EQ(std::memcmp(slot.data() + 32, slot.data() + 24, 8), 0);
    EXPECT_EQ(word(slot, 40), 0u);
    EXPECT_EQ(word(slot, 44), 0u);
    EXPECT_EQ(slot[48], 0xEE);  // the data area is not cleared

    // The attached buffer is never reallocated: a write past it fails
    // quietly and whole, and what fits still goes in.
    const std::string data(53, 'd');
    // 48 + 53 = 101 is one byte over the buffer, whereas 48 + 52 = 100 fills it exactly. After
    // that even a single byte is refused.
    EXPECT_EQ(file.write(data.data(), 53), -1);
    EXPECT_EQ(file.getSize(), 0u);
    EXPECT_EQ(file.write(data.data(), 52), 52);
    EXPECT_EQ(file.write("!", 1), -1);
    // The size is kept up to date in the caller's own memory, while the capacity stays at the
    // length given to create.
    EXPECT_EQ(word(slot, 8), 52u);
    EXPECT_EQ(word(slot, 12), 100u);
    EXPECT_TRUE(messageBoxScript().shown().empty());
}

TEST(UxMemFile, SeekClampsToTheData) {
    UxMemFile file(4096);
    ASSERT_EQ(file.write("0123456789", 10), 10);
    struct Case {
        int method;
        pf::LONG distance;
        pf::DWORD from;
        pf::DWORD expected;
    };
    // Method 0 counts from the start, 1 from the position and 2 from the end; the unknown method 7
    // acts like 0. Results are held within 0 to 10: from 4, a move of -9 would give -5 and yields
    // 0, and a move of 20 would give 24 and yields 10.
    const Case cases[] = {
        {2, 0, 0, 10}, {2, 5, 0, 10},  {0, -3, 4, 0}, {0, 4, 9, 4},   {1, 3, 4, 7},
        {1, -9, 4, 0}, {1, 20, 4, 10}, {2, -4, 0, 6}, {7, 2, 9, 2},   {2, -11, 5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "method " << c.method << " distance " << c.distance);
        file.seek(0, static_cast<pf::LONG>(c.from));
        EXPECT_EQ(file.seek(c.method, c.distance), c.expected);
        EXPECT_EQ(file.getPosition(), c.expected);
    }
    file.seek(0, 4);
    // skip is relative to the position and returns the new one: 4 - 1 = 3.
    EXPECT_EQ(file.skip(-1), 3u);
}

TEST(UxMemFile, ReadsStopAtTheEndAndTruncationOnlyShrinks) {
    UxMemFile file(4096);
    const std::string data(130, 'r');
    ASSERT_EQ(file.write(data.data(), 130), 130);
    file.seek(0, 100);
    char buffer[100];
    // Only 130 - 100 = 30 bytes remain, and the read returns that count instead of failing.
    EXPECT_EQ(file.read(buffer, 100), 30u);
    EXPECT_EQ(file.getPosition(), 130u);
    EXPECT_EQ(file.read(buffer, 100), 0u);

    // A length beyond the end counts as success but does not extend the data.
    EXPECT_TRUE(file.truncate(500));
    EXPECT_EQ(file.getSize(), 130u);
    // The position was at 130, beyond the new end, so truncation pulls it back to 120.
    EXPECT_TRUE(file.truncate(120));
    EXPECT_EQ(file.getSize(), 120u);
    EXPECT_EQ(file.getPosition(), 120u);
    file.seek(0, 50);
    EXPECT_TRUE(file.setEndHere());
    EXPECT_EQ(file.getSize(), 50u);
    EXPECT_EQ(file.getPosition(), 50u);
    // Writing after the end of a shorter file overwrites what was cut.
    EXPECT_EQ(file.write("xy", 2), 2);
    EXPECT_EQ(readAll(file), std::string(50, 'r') + "xy");
}

TEST(UxMemFile, WithoutABufferEveryOperationIsNeutral) {
    UxMemFile file;
    char buffer[4] = {'k', 'k', 'k', 'k'};
    EXPECT_EQ(file.read(buffer, 4), 0u);
    // Without a buffer write returns 0, which differs from the -1 of a write that did not fit.
    EXPECT_EQ(file.write("abcd", 4), 0);
    EXPECT_EQ(file.seek(2, 5), 0u);
    EXPECT_EQ(file.getSize(), 0u);
    // Fails even for length 0, because there is no file to cut.
    EXPECT_FALSE(file.truncate(0));
    EXPECT_FALSE(file.setEndHere());
    // Declared before the disk file, so the drive is destroyed after it.
    platform::testing::TempDrive drive('T');
    FCFile disk;
    ASSERT_EQ(disk.openAlways("T:\\none.bin"), 0u);
    EXPECT_EQ(file.copyTo(disk, 10), 0u);
    EXPECT_EQ(disk.getSize(), 0u);
    // The pointer is valid even without a buffer and leads to a zero time.
    const pf::FILETIME* time = file.getTime(1, true);
    EXPECT_EQ(ticks(*time), 0u);
    EXPECT_EQ(std::string(buffer, 4), "kkkk");

    UxMemFile sized(64);
    EXPECT_TRUE(sized.hasBuffer());
    EXPECT_FALSE(sized.isAttached());
}

TEST(UxMemFile, TimesComeFromTheHeaderByKind) {
    // 2001-02-03 04:05:06 UTC and two other moments, as FILETIME ticks.
    constexpr std::uint64_t kWrite = 126256467060000000ull;
    // A tick is 100 ns, so 36000000000 ticks are 3600 seconds.
    constexpr std::uint64_t kCreation = kWrite - 36000000000ull;  // one hour before
    constexpr std::uint64_t kAccess = kWrite + 600000000ull;      // one minute after
    Image slot = makeImage(64, "", kWrite, kCreation, kAccess);
    UxMemFile file;
    ASSERT_EQ(file.create(64, slot.data()), 0);
    // The second argument selects UTC when true and local time when false. Each successful call
    // also refills the fields that getTimeFields returns, so those always have to be read after
    // the matching getTime.
    EXPECT_EQ(ticks(*file.getTime(0, true)), kWrite);
    EXPECT_EQ(file.getTimeFields().wHour, 4);
    EXPECT_EQ(ticks(*file.getTime(2, true)), kAccess);
    EXPECT_EQ(file.getTimeFields().wMinute, 6);
    EXPECT_EQ(ticks(*file.getTime(1, true)), kCreation);
    EXPECT_EQ(file.getTimeFields().wHour, 3);
    {
        // In this notation a negative offset lies east of UTC, so local time is nine hours ahead:
        // 03:05:06 becomes 12:05:06 on the same day.
        platform::testing::ScopedTimeZone zone("JST-9");
        EXPECT_EQ(ticks(*file.getTime(1, false)), kCreation + 9 * 36000000000ull);
        EXPECT_EQ(file.getTimeFields().wHour, 12);
        EXPECT_EQ(file.getTimeFields().wDay, 3);
    }
    file.release();
    EXPECT_EQ(ticks(*file.getTime(0, true)), 0u);
    EXPECT_EQ(file.getTimeFields().wHour, 12);  // the fields stay as they were
}

TEST(UxMemFile, CopyToSendsTheRestFromThePosition) {
    platform::testing::TempDrive drive('T');
    UxMemFile file(4096);
    ASSERT_EQ(file.write("header:payload", 14), 14);
    // Skips the seven bytes of "header:", so the copies start at the payload.
    file.seek(0, 7);
    FCFile disk;
    ASSERT_EQ(disk.openAlways("T:\\copy.bin"), 0u);
    // Takes "pay" and advances to 10; the next call asks for 100 but gets the 4 bytes left.
    EXPECT_EQ(file.copyTo(disk, 3), 3u);
    EXPECT_EQ(file.getPosition(), 10u);
    EXPECT_EQ(file.copyTo(disk, 100), 4u);
    EXPECT_EQ(file.getPosition(), 14u);
    EXPECT_EQ(file.copyTo(disk, 100), 0u);
    disk.close();
    EXPECT_EQ(drive.readFile("copy.bin"), "payload");

    // A destination that takes fewer bytes moves the position by those only.
    Image slot(48 + 4, 0);
    FCFile small;
    ASSERT_EQ(small.openMemory(static_cast<int>(slot.size()), slot.data()), 0);
    ASSERT_EQ(small.write("ab", 2), 2u);
    file.seek(0, 0);
    // Two of the four data bytes are already used, so 14 bytes do not fit. The destination takes
    // none of them, and the source position must stay where it was.
    EXPECT_EQ(file.copyTo(small, 14), 0u);
    EXPECT_EQ(file.getPosition(), 0u);
}

}  // namespace
