/*
 * Checks the tag that FCSignature writes to mark stream data: a string record of marker, form
 * number, length and text. write puts the record at the file's position, check compares the record
 * found there with its own name and moves on only if they match, and read takes over whatever name
 * is stored. Expected streams are spelled out as bytes, so a change of the file format fails here
 * even if writing and reading still agree with each other.
 */
#include "foundation/FCSignature.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/FCFile.h"
#include "platform/files/FileHandle.h"
#include "platform/testing/TempDrive.h"

namespace {

using platform::testing::TempDrive;
using namespace std::string_literals;

class FCSignatureTest : public ::testing::Test {
protected:
    TempDrive drive_{'T'};

    // Opens a file holding the bytes for reading and writing.
    void openWith(FCFile& file, const std::string& bytes) {
        drive_.writeFile("stream.bin", bytes);
        ASSERT_EQ(file.openReadWrite("T:\\stream.bin"), 0u);
    }
};

TEST_F(FCSignatureTest, TagIsTheNameRecordByteForByte) {
    {
        // The scope closes the file before its content is read back through the drive.
        FCFile file("T:\\tag.bin", pf::CREATE_ALWAYS, pf::GENERIC_WRITE, 0);
        FCSignature("FCVSurface").write(file);
        FCSignature("scobjPalette").write(file);
    }
    // The length counts the terminator: 10 letters give 0x0B and 12 give 0x0D. With the 12 bytes
    // before the text, the records take 23 and 25 bytes. The s suffix keeps the embedded zeros, at
    // which a plain C string would end.
    const std::string expected = "\xFF\xFF\xFF\x7F\0\0\0\0\x0B\0\0\0FCVSurface\0"s
                                 "\xFF\xFF\xFF\x7F\0\0\0\0\x0D\0\0\0scobjPalette\0"s;
    EXPECT_EQ(drive_.readFile("tag.bin"), expected);
    EXPECT_EQ(expected.size(), 23u + 25u);
}

TEST_F(FCSignatureTest, CheckMovesPastAMatchAndStaysOnAMismatch) {
    FCFile file;
    openWith(file, "\xFF\xFF\xFF\x7F\0\0\0\0\x0B\0\0\0FCVSurface\0payload"s);

    // The stored name is the beginning of this one, so a match needs the whole name.
    EXPECT_FALSE(FCSignature("FCVSurface24").check(file));
    EXPECT_EQ(file.getPosition(), 0u);
    EXPECT_FALSE(FCSignature("fcvsurface").check(file)) << "case-sensitive";
    EXPECT_EQ(file.getPosition(), 0u);
    EXPECT_TRUE(FCSignature("FCVSurface").check(file));
    EXPECT_EQ(file.getPosition(), 23u);
    // Not a tag there.
    EXPECT_FALSE(FCSignature("FCVSurface").check(file));
    EXPECT_EQ(file.getPosition(), 23u);
    // At the end of the file.
    file.seek(pf::FILE_END, 0);
    const pf::DWORD end = file.getPosition();
    EXPECT_FALSE(FCSignature("FCVSurface").check(file));
    EXPECT_EQ(file.getPosition(), end);
}

TEST_F(FCSignatureTest, CheckAcceptsUtf8AndOlderRecords) {
    const std::string forms[] = {
        "\xFF\xFF\xFF\x7F\x01\0\0\0\x0D\0\0\0scobjPalette\0"s,  // UTF-8 record
        "\x0D\0\0\0scobjPalette\0"s,                            // older form
    };
    for (const std::string& bytes : forms) {
        FCFile file;
        // The extra byte shows that check stops right behind the record, 25 bytes for the first
        // form and 17 for the older one, and not at the end of the file.
        openWith(file, bytes + "x");
        EXPECT_TRUE(FCSignature("scobjPalette").check(file));
        EXPECT_EQ(file.getPosition(), bytes.size());
    }
}

TEST_F(FCSignatureTest, ClosedFileIsNeitherReadNorWritten) {
    FCFile closed;
    FCSignature tag("FCVSurface");
    EXPECT_FALSE(tag.check(closed));
    EXPECT_FALSE(tag.read(closed));
    tag.write(closed);
    EXPECT_STREQ(tag.name().getText(), "FCVSurface");
}

TEST_F(FCSignatureTest, NamesAndComparison) {
    FCSignature tag("FCVSurface");
    EXPECT_EQ(tag.type(), 0);
    EXPECT_TRUE(tag.isSame("FCVSurface"));
    EXPECT_FALSE(tag.isSame("FCVSurface24"));
    EXPECT_TRUE(tag.isSame(FCSignature("FCVSurface")));
    EXPECT_FALSE(tag.isSame(FCSignature("FCVSurfac")));
    EXPECT_EQ(tag.name().getBlockSize(), 256);

    FCString shared("FCStrReg");
    tag.setName(shared);
    // EXPECT_EQ on two char pointers compares addresses, so equal text in a separate copy would
    // fail.
    EXPECT_EQ(tag.name().getText(), shared.getText()) << "the text is shared";
    tag.setName("scobjPalette");
    EXPECT_TRUE(tag.isSame("scobjPalette"));

    FCFile file;
    openWith(file, "\xFF\xFF\xFF\x7F\0\0\0\0\x04\0\0\0abc\0"s);
    // read does not compare: the stored "abc" replaces the name set before.
    EXPECT_TRUE(tag.read(file));
    EXPECT_TRUE(tag.isSame("abc"));
}

}  // namespace
