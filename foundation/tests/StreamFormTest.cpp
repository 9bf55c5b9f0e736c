// The stream forms of the small value records: rectangles, points and time
// words, byte for byte through a memory file.
#include <gtest/gtest.h>

#include <string>

#include "foundation/FCFile.h"
#include "foundation/FCRect.h"
#include "foundation/UxTime.h"
#include "platform/files/FileHandle.h"
#include "platform/testing/ScopedTimeZone.h"
#include "platform/testing/TempDrive.h"

namespace {

// The bytes from the start of the file.
std::string contents(FCFile& file) {
    // The buffer bounds what can be compared to 64 bytes; the count returned by read then cuts it
    // to what the file really held. The largest content checked here is 24 bytes.
    std::string bytes(64, '\0');
    // Reading from the start moves the file position, so a test has to seek again before it reads
    // records back.
    file.seek(pf::FILE_BEGIN, 0);
    bytes.resize(file.read(bytes.data(), static_cast<pf::DWORD>(bytes.size())));
    return bytes;
}

// Opens a new memory file holding the bytes, positioned at the start.
void openWith(FCFile& file, const std::string& bytes) {
    // A failed ASSERT in a helper returns from the helper only; the calling test would go on with
    // a file that is not open.
    ASSERT_EQ(file.openMemory(64, nullptr), 0);
    file.write(bytes.data(), static_cast<pf::DWORD>(bytes.size()));
    // Writing leaves the position behind the last byte, where a record read would find nothing.
    file.seek(pf::FILE_BEGIN, 0);
}

TEST(StreamForm, RectangleAndPointBytes) {
    FCFile file;
    ASSERT_EQ(file.openMemory(64, nullptr), 0);
    // The values have different bytes at each place, so a swapped byte order or swapped members
    // would show: 0x01020304 must come out as 04 03 02 01. The members follow in the order left,
    // top, right, bottom.
    const FCRect rect(-2, 0x01020304, 0x7FFFFFFF, 0x01020305);
    EXPECT_EQ(rect.write(file), 16u);
    EXPECT_EQ(FCPoint(-1, 258).write(file), 8u);
    // The length is given because the text contains zero bytes; without it the string would end at
    // the first of them.
    const std::string want("\xFE\xFF\xFF\xFF\x04\x03\x02\x01\xFF\xFF\xFF\x7F\x05\x03\x02\x01"
                           "\xFF\xFF\xFF\xFF\x02\x01\x00\x00",
                           24);
    EXPECT_EQ(contents(file), want);

    file.seek(pf::FILE_BEGIN, 0);
    FCRect back;
    FCPoint point;
    EXPECT_EQ(back.read(file), 16u);
    EXPECT_EQ(point.read(file), 8u);
    EXPECT_EQ(back, rect);
    EXPECT_EQ(point.x, -1);
    EXPECT_EQ(point.y, 258);
}

TEST(StreamForm, RectangleIsReadAsStoredWithoutNormalising) {
    FCFile file;
    // Left and top are 10, right and bottom 0. The inverted rectangle has to come back as it was
    // stored, with left still greater than right.
    openWith(file, std::string("\x0A\0\0\0\x0A\0\0\0\0\0\0\0\0\0\0\0", 16));
    FCRect rect;
    EXPECT_EQ(rect.read(file), 16u);
    EXPECT_EQ(rect.getLeft(), 10);
    EXPECT_EQ(rect.getRight(), 0);
}

TEST(StreamForm, ShortRecordsChangeNothing) {
    FCFile file;
    openWith(file, std::string(10, '\x11'));
    FCRect rect(1, 2, 3, 4);
    // Only 10 of the 16 bytes are there. The call reports the 10 it got, but the rectangle keeps
    // its values and the position returns to where the record began, so the caller can try
    // something else from there.
    EXPECT_EQ(rect.read(file), 10u);
    EXPECT_EQ(rect, FCRect(1, 2, 3, 4));
    EXPECT_EQ(file.getPosition(), 0u);
    // From position 4 six bytes remain, two short of a point; the position has to go back to 4,
    // not to the start of the file.
    file.seek(pf::FILE_BEGIN, 4);
    FCPoint point(5, 6);
    EXPECT_EQ(point.read(file), 6u);
    EXPECT_EQ(point.x, 5);
    EXPECT_EQ(file.getPosition(), 4u);
    // At the very end the read gets 0 bytes, and the time must keep both its word and its fields.
    file.seek(pf::FILE_BEGIN, 10);
    UxTime time;
    time.set(2014, 3, 5, 10, 20, 30, 250);
    EXPECT_EQ(time.read(file), 0u);
    EXPECT_EQ(time.getFields().wYear, 2014);
}

TEST(StreamForm, ClosedFileTransfersNothing) {
    // A file object that was never opened has to give 0 bytes from each call and leave the record
    // untouched, without failing in another way.
    FCFile closed;
    FCRect rect(1, 2, 3, 4);
    FCPoint point(5, 6);
    UxTimeCore time;
    EXPECT_EQ(rect.write(closed), 0u);
    EXPECT_EQ(rect.read(closed), 0u);
    EXPECT_EQ(point.write(closed), 0u);
    EXPECT_EQ(point.read(closed), 0u);
    EXPECT_EQ(time.write(closed), 0u);
    EXPECT_EQ(time.read(closed), 0u);
    EXPECT_FALSE(time.setFromFile(closed));
    EXPECT_EQ(rect, FCRect(1, 2, 3, 4));
}

TEST(StreamForm, TimeWordLowThenHigh) {
    FCFile file;
    ASSERT_EQ(file.openMemory(64, nullptr), 0);
    UxTimeCore time;
    // The low half comes first in the call and in the file, so the eight bytes equal the 64-bit
    // value 0x0123456789ABCDEF written in little-endian order.
    time.set(0x89ABCDEFu, 0x01234567u);
    EXPECT_EQ(time.write(file), 8u);
    EXPECT_EQ(contents(file), std::string("\xEF\xCD\xAB\x89\x67\x45\x23\x01", 8));

    file.seek(pf::FILE_BEGIN, 0);
    UxTime back;
    EXPECT_EQ(back.read(file), 8u);
    EXPECT_EQ(back.getValue(), 0x0123456789ABCDEFULL);
    pf::SYSTEMTIME fields;
    ASSERT_TRUE(back.toSystemTime(fields));
    EXPECT_EQ(back.getFields().wYear, fields.wYear) << "the fields follow the word read";
}

TEST(StreamForm, TimeFromAFileIsItsLocalLastWriteTime) {
    platform::testing::TempDrive drive('T');
    // In a POSIX zone text the sign counts westward, so "JST-9" lies nine hours ahead of UTC.
    // Fixing the zone keeps the result independent of the host.
    platform::testing::ScopedTimeZone zone("JST-9");
    drive.writeFile("t.bin", "t");
    FCFile file;
    // The file must be open for writing, since SetFileTime needs a handle that may write
    // attributes.
    ASSERT_EQ(file.openReadWrite("T:\\t.bin"), 0u);
    const pf::FILETIME written{0x88EE50A0u, 0x01CF385Cu};  // 2014-03-05 10:20:30.25 UTC
    ASSERT_TRUE(pf::SetFileTime(file.getHandle(), nullptr, nullptr, &written));
    UxTime time;
    ASSERT_TRUE(time.setFromFile(file));
    // A file time counts units of 100 nanoseconds, 36000000000 to the hour. Nine hours are added
    // to the UTC value, which moves 10:20 to 19:20 and leaves the quarter second as it was.
    EXPECT_EQ(time.getValue(), 130384884302500000ULL + 9 * 36000000000ULL);
    EXPECT_EQ(time.getFields().wHour, 19);
    EXPECT_EQ(time.getFields().wMilliseconds, 250);
}

}  // namespace
