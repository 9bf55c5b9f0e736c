/*
 * Checks shell links by writing them, reading them back and resolving them against a temporary
 * drive T. The fixture puts one ten-byte file on that drive, and save() builds a link to a given
 * target through the ShellLink object. Other tests skip that object and call encodeShellLink and
 * decodeShellLink directly, so they can damage the bytes or set fields that save() does not touch.
 * An outside program, lnkinfo, serves as a second reader when it is installed.
 */
#include "platform/system/ShellLink.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/text/CodePage.h"
#include "platform/testing/TempDrive.h"

namespace {

using platform::testing::TempDrive;

// "表示" in code page 932 (the first trail byte is 0x5C) and in UTF-8.
#define HYOJI_932 "\x95\x5C\x8E\xA6"
// The same two characters are needed twice: host file names and lnkinfo's report use the UTF-8
// form, while paths passed to ShellLink use the code page form.
#define HYOJI_UTF8 "\xE8\xA1\xA8\xE7\xA4\xBA"

std::u16string wide(const char* text) { return *pf::toUtf16(pf::CP_ACP, text); }

// What a command prints on its standard output; empty when it cannot run.
std::string run(const std::string& command) {
    // popen catches standard output only, so a caller that also wants error messages must put 2>&1
    // in the command.
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

class ShellLinkTest : public ::testing::Test {
protected:
    // The size matters: WrittenLinkReadsBack expects nFileSizeLow to be 10, the length of this
    // text.
    void SetUp() override { drive_.writeFile("game/" HYOJI_UTF8 "/data.bin", "0123456789"); }

    // A link to the target with a description and working folder, saved.
    pf::HRESULT save(const char* target, const char* file) {
        // The setters use EXPECT because googletest's ASSERT macros need a function returning
        // void; the result of the save itself goes back to the caller to assert.
        pf::ShellLink link;
        EXPECT_EQ(link.setPath(target), pf::S_OK);
        EXPECT_EQ(link.setDescription("the data"), pf::S_OK);
        EXPECT_EQ(link.setWorkingDirectory("T:\\game\\"), pf::S_OK);
        return link.save(wide(file).c_str(), pf::TRUE);
    }

    // googletest builds a new fixture for each test, so links saved by one test are not there for
    // the next.
    TempDrive drive_{'T'};
};

TEST_F(ShellLinkTest, WrittenLinkReadsBack) {
    const char* target = "T:\\game\\" HYOJI_932 "\\data.bin";
    ASSERT_EQ(save(target, "T:\\data.lnk"), pf::S_OK);

    pf::ShellLink link;
    // Saved as data.lnk and opened as DATA.LNK, so this also needs the drive to find names
    // regardless of case.
    ASSERT_EQ(link.load(wide("T:\\DATA.LNK").c_str(), pf::STGM_READ), pf::S_OK);
    ASSERT_EQ(link.resolve(nullptr, pf::SLR_UPDATE), pf::S_OK);
    char path[510];
    pf::WIN32_FIND_DATAA data;
    ASSERT_EQ(link.getPath(path, sizeof path, &data, 0), pf::S_OK);
    // The folder name holds a 0x5C byte, which is also the backslash. Code that splits the path
    // byte by byte would cut the name in half and fail here.
    EXPECT_STREQ(path, target);
    EXPECT_STREQ(data.cFileName, "data.bin");
    EXPECT_EQ(data.nFileSizeLow, 10u);
    EXPECT_EQ(link.data().description, "the data");
    EXPECT_EQ(link.data().workingFolder, "T:\\game\\");
    EXPECT_EQ(link.data().driveType, pf::DRIVE_FIXED);

    // A buffer too small for the target gets as much as fits.
    char small[8];
    // Eight bytes hold the seven characters of T:\game and the terminator. The shortened path
    // still counts as success.
    EXPECT_EQ(link.getPath(small, sizeof small, nullptr, 0), pf::S_OK);
    EXPECT_STREQ(small, "T:\\game");
}

TEST_F(ShellLinkTest, LnkinfoReadsOurLinks) {
    if (std::system("command -v lnkinfo >/dev/null 2>&1") != 0) GTEST_SKIP() << "lnkinfo (liblnk-utils) is not installed";
    ASSERT_EQ(save("T:\\game\\" HYOJI_932 "\\data.bin", "T:\\data.lnk"), pf::S_OK);
    // lnkinfo runs on the host, so it needs the host path and not the T: name. Its error output is
    // merged in so that the search for "Error" below can see it.
    const std::string report = run("lnkinfo '" + drive_.hostPath("data.lnk") + "' 2>&1");
    EXPECT_NE(report.find("Local path"), std::string::npos) << report;
    // The link was made from code page 932 bytes, yet the report must show the name in UTF-8, so
    // the characters themselves have to survive and not just the bytes.
    EXPECT_NE(report.find("T:\\game\\" HYOJI_UTF8 "\\data.bin"), std::string::npos) << report;
    EXPECT_NE(report.find("the data"), std::string::npos) << report;
    EXPECT_NE(report.find("T:\\game\\"), std::string::npos) << report;
    EXPECT_EQ(report.find("Error"), std::string::npos) << report;
}

// Works in memory only, so the server named in the target need not exist.
TEST_F(ShellLinkTest, NetworkTargetsRoundTrip) {
    pf::ShellLinkData link;
    link.target = "\\\\server\\share\\dir\\file.txt";
    pf::ShellLinkData back;
    ASSERT_TRUE(pf::decodeShellLink(pf::encodeShellLink(link), back));
    EXPECT_EQ(back.target, link.target);
}

TEST_F(ShellLinkTest, BadBytesAreRefused) {
    pf::ShellLinkData link;
    link.target = "T:\\game\\data.bin";
    link.description = "d";
    link.workingFolder = "T:\\game\\";
    const std::string good = pf::encodeShellLink(link);
    pf::ShellLinkData out;
    ASSERT_TRUE(pf::decodeShellLink(good, out));
    // Every cut before the last string's end is noticed.
    const std::size_t stringsEnd = good.size() - 4;
    // The last four bytes follow the strings and are left out of the check. With 300 bytes, n
    // would run from 0 to 295 and each of those cuts must fail.
    for (std::size_t n = 0; n < stringsEnd; ++n) {
        EXPECT_FALSE(pf::decodeShellLink(good.substr(0, n), out)) << n;
    }
    std::string wrongClass = good;
    // The first four bytes are the header size, so byte 4 begins the class identifier; flipping
    // one bit is enough to make it a different class.
    wrongClass[4] ^= 1;
    EXPECT_FALSE(pf::decodeShellLink(wrongClass, out));
    // Offsets that point outside the link information.
    for (std::size_t field = 0; field < 9; ++field) {
        std::string bad = good;
        // Overwrites one four-byte field per round, in a new copy: field 0 is bytes 76 to 79 and
        // field 8 is bytes 108 to 111.
        for (int i = 0; i < 4; ++i) bad[76 + 4 * field + i] = '\xFF';
        pf::ShellLinkData ignored;
        pf::decodeShellLink(bad, ignored);  // must simply not crash or read outside
    }

    drive_.writeFile("junk.lnk", "not a shortcut");
    pf::ShellLink reader;
    EXPECT_EQ(reader.load(wide("T:\\junk.lnk").c_str(), pf::STGM_READ), pf::E_FAIL);
    // Win32 error 2 is "file not found", so a missing file can be told apart from a file with bad
    // contents, which gives E_FAIL.
    EXPECT_EQ(reader.load(wide("T:\\missing.lnk").c_str(), pf::STGM_READ), pf::HRESULT_FROM_WIN32(2));
    // Neither load above succeeded, so the reader has nothing to resolve.
    EXPECT_EQ(reader.resolve(nullptr, 0), pf::E_FAIL);
    // The file begins with a valid link, so its size alone, past the limit by the length of that
    // link, is the reason to refuse it.
    drive_.writeFile("huge.lnk", good + std::string(pf::kShellLinkMaxFileSize, '\0'));
    EXPECT_EQ(reader.load(wide("T:\\huge.lnk").c_str(), pf::STGM_READ), pf::E_FAIL);
}

TEST_F(ShellLinkTest, RelativePathIsTakenBesideTheShortcut) {
    pf::ShellLinkData link;
    link.relativePath = "..\\game\\" HYOJI_932 "\\data.bin";
    drive_.writeFile("links/rel.lnk", pf::encodeShellLink(link));
    pf::ShellLink reader;
    ASSERT_EQ(reader.load(wide("T:\\links\\rel.lnk").c_str(), pf::STGM_READ), pf::S_OK);
    ASSERT_EQ(reader.resolve(nullptr, 0), pf::S_OK);
    char path[510];
    ASSERT_EQ(reader.getPath(path, sizeof path, nullptr, 0), pf::S_OK);
    EXPECT_STREQ(path, "T:\\game\\" HYOJI_932 "\\data.bin");
}

}  // namespace
