/*
 * Checks UxMD5 against published digests and against the md5sum tool. Data goes in through
 * update() in one or several pieces, final() closes the digest, and only then can it be read as
 * bytes or text; init() starts over. The file tests write a pattern to a temporary drive and
 * compare three results: the digest from memory, md5sum's and the one read from the file. The last
 * tests cover the comparison with a given text and a file that cannot be opened.
 */
#include "foundation/UxMD5.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/Diagnostic.h"
#include "foundation/FCString.h"
#include "platform/testing/MessageBoxScript.h"
#include "platform/testing/TempDrive.h"

namespace {

using platform::testing::messageBoxScript;
using platform::testing::TempDrive;

struct RfcCase {
    const char* message;
    const char* digest;
};

// The test suite of RFC 1321, appendix A.5.
constexpr RfcCase kRfcSuite[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

std::string md5HexOf(UxMD5& md5) {
    FCString text;
    // An unfinished digest gives an empty string, so a failed final() shows up as a mismatch in
    // the caller's comparison.
    return md5.getHexText(text) ? text.getText() : "";
}

// md5sum's digest of a host file; empty when the tool cannot be run.
std::string md5sum(const std::string& hostPath) {
    const std::string command = "md5sum '" + hostPath + "' 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return "";
    char line[128] = {};
    const bool got = std::fgets(line, sizeof line, pipe) != nullptr;
    ::pclose(pipe);
    // md5sum prints the 32 digits first and the file name after them. std::min keeps a shorter
    // line from being read past its end.
    return got ? std::string(line, std::min<std::size_t>(32, std::strlen(line))) : "";
}

std::string patterned(std::size_t size) {
    std::string bytes(size, '\0');
    // Without the shifted part the bytes would repeat every 256. Mixing in i >> 8 makes
    // neighbouring stretches differ, so blocks read twice or out of order change the digest.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 31) ^ (i >> 8));
    return bytes;
}

TEST(UxMD5, RfcSuiteInOneCallAndInPieces) {
    for (const RfcCase& c : kRfcSuite) {
        const std::size_t length = std::strlen(c.message);
        UxMD5 whole;
        ASSERT_TRUE(whole.update(c.message, static_cast<pf::DWORD>(length)));
        ASSERT_TRUE(whole.final());
        EXPECT_EQ(md5HexOf(whole), c.digest) << '"' << c.message << '"';

        // MD5 works on blocks of 64 bytes. Pieces of 3 and 7 do not divide 64, so they run across
        // a block's end, while 64 fills it exactly. The 80-byte message then goes in as 64 and 16.
        for (std::size_t piece : {1, 3, 7, 64}) {
            UxMD5 pieces;
            for (std::size_t at = 0; at < length; at += piece) {
                // The last piece is cut to what is left: 80 bytes in sevens end with 3.
                pieces.update(c.message + at, static_cast<pf::DWORD>(std::min(piece, length - at)));
            }
            pieces.final();
            EXPECT_EQ(md5HexOf(pieces), c.digest) << '"' << c.message << "\" in pieces of " << piece;
        }
    }
}

TEST(UxMD5, FinalDigestRefusesMoreInputUntilInit) {
    UxMD5 md5;
    // 0xEE is a marker: a refused getDigest() must not write to the array, just as the text below
    // must stay "keep".
    pf::BYTE digest[16] = {0xEE};
    EXPECT_FALSE(md5.getDigest(digest));
    EXPECT_EQ(digest[0], 0xEE);
    FCString text("keep");
    EXPECT_FALSE(md5.getHexText(text));
    EXPECT_STREQ(text.getText(), "keep");

    md5.update("abc", 3);
    ASSERT_TRUE(md5.final());
    // Once final, the object refuses a second final() and more input, and both refusals leave the
    // digest readable and unchanged.
    EXPECT_FALSE(md5.final());
    EXPECT_FALSE(md5.update("x", 1));
    EXPECT_EQ(md5HexOf(md5), "900150983cd24fb0d6963f7d28e17f72");
    ASSERT_TRUE(md5.getDigest(digest));
    EXPECT_EQ(digest[0], 0x90);
    EXPECT_EQ(digest[15], 0x72);

    // init() drops the finished digest, so the text is refused again and input is accepted.
    md5.init();
    EXPECT_FALSE(md5.getHexText(text));
    EXPECT_TRUE(md5.update("a", 1));
}

TEST(UxMD5, DigestStringUsesTheTextBytesAndRefusesAnEmptyOne) {
    UxMD5 md5;
    ASSERT_TRUE(md5.digestString(FCString("message digest")));
    EXPECT_EQ(md5HexOf(md5), "f96b697d7cb7938d525a2f31aaf161d0");
    EXPECT_FALSE(md5.digestString(FCString()));
    // The refused call leaves the earlier digest in place.
    EXPECT_EQ(md5HexOf(md5), "f96b697d7cb7938d525a2f31aaf161d0");
}

TEST(UxMD5, FilesMatchMd5sumAndTheDigestOfTheSameBytes) {
    TempDrive drive('T');
    // The sizes cover an empty file, exactly one block of 16384, and a file with a partial last
    // block: 100001 is six times 16384 plus 1697.
    for (std::size_t size : {std::size_t{0}, std::size_t{16384}, std::size_t{100001}}) {
        const std::string bytes = patterned(size);
        drive.writeFile("f.bin", bytes);
        UxMD5 memory;
        memory.update(bytes.data(), static_cast<pf::DWORD>(bytes.size()));
        memory.final();
        const std::string oracle = md5sum(drive.hostPath("f.bin"));
        // Stops here when the tool gave nothing, since an empty oracle would make the comparisons
        // below meaningless.
        ASSERT_EQ(oracle.size(), 32u) << "md5sum could not be run";
        EXPECT_EQ(md5HexOf(memory), oracle);
        // The block size must not affect the digest, and 0 is accepted as well.
        for (pf::DWORD block : {0u, 16384u, 65536u}) {
            UxMD5 file;
            ASSERT_TRUE(file.digestFile("T:\\f.bin", block));
            EXPECT_EQ(md5HexOf(file), oracle) << size << " bytes, block " << block;
        }
    }
}

TEST(UxMD5, CheckFileComparesTheTextExactly) {
    TempDrive drive('T');
    drive.writeFile("dl.bin", "abc");
    UxMD5 md5;
    EXPECT_TRUE(md5.checkFile("T:\\dl.bin", "900150983cd24fb0d6963f7d28e17f72"));
    // The letters' case counts: the right digest in capitals is refused, as are a text one digit
    // short and a null one.
    EXPECT_FALSE(md5.checkFile("T:\\dl.bin", "900150983CD24FB0D6963F7D28E17F72"));
    EXPECT_FALSE(md5.checkFile("T:\\dl.bin", "900150983cd24fb0d6963f7d28e17f7"));
    EXPECT_FALSE(md5.checkFile("T:\\dl.bin", nullptr));
}

TEST(UxMD5, MissingFileFailsAsOpeningAFileFails) {
    TempDrive drive('T');
    // The answer has to be scripted before the call, because opening the missing file shows a
    // message box. After Cancel the failure reaches the caller as an exception, not as a false
    // result.
    messageBoxScript().expect(pf::IDCANCEL, "FCFile - open");
    UxMD5 md5;
    EXPECT_THROW(md5.digestFile("T:\\missing.bin", 0), CannotOpenException);
}

}  // namespace
