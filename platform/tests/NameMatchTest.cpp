/*
 * Checks name comparison and folder lookup without regard to case, first on pairs of UTF-8 strings
 * and then on real entries read through an open folder descriptor.
 */
#include "platform/files/detail/NameMatch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/testing/TempDrive.h"

namespace {

TEST(NameMatch, ComparesWithoutRegardToCase) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    // "{" and "[" are 0x7B and 0x5B, 0x20 apart like a letter and its capital, so a fold that just
    // flips that bit fails here.
    const Case cases[] = {
        {"0123.GYU", "0123.gyu", true},
        {"Res", "rES", true},
        {"res", "res ", false},
        {"res", "re", false},
        {"", "", true},
        {"caf\xC3\xA9", "CAF\xC3\x89", true},                 // é / É
        {"\xEF\xBD\x81\xEF\xBD\x82", "\xEF\xBC\xA1\xEF\xBC\xA2", true},  // ａｂ / ＡＢ
        {"\xCE\xB1", "\xCE\x91", true},                       // α / Α
        {"\xD0\xB4", "\xD0\x94", true},                       // д / Д
        {"\xE3\x81\x82", "\xE3\x82\xA2", false},              // あ / ア: kana have no case
        {"a\xFF", "A\xFF", true},                             // stray byte matches itself
        {"a\xFF", "a\xFE", false},
        {"\xC3", "\xC3\xA9", false},                          // cut sequence
        {"\xC0\x81", "A", false},                             // overlong form is not "A"
        {"{", "[", false},                                    // only letters fold
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pf::sameNameIgnoringCase(c.a, c.b), c.same) << c.a << " / " << c.b;
        // The swapped call shows that the answer does not depend on which name comes first.
        EXPECT_EQ(pf::sameNameIgnoringCase(c.b, c.a), c.same) << c.b << " / " << c.a;
    }
}

// Needs a host file system that keeps b.TXT and B.txt apart. "B" (0x42) sorts before "b" (0x62),
// so B.txt must win in whatever order the folder lists them.
TEST(NameMatch, FindsTheFirstMatchingEntryInByteOrder) {
    pf::testing::TempDrive drive;
    drive.writeFile("b.TXT", "");
    drive.writeFile("B.txt", "");
    drive.writeFile("other", "");
    const int fd = ::open(drive.host().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(pf::findNameIgnoringCase(fd, "b.txt"), "B.txt");
    EXPECT_EQ(pf::findNameIgnoringCase(fd, "OTHER"), "other");
    EXPECT_EQ(pf::findNameIgnoringCase(fd, "none"), std::nullopt);
    // The folder's own "." entry does not count as a name.
    EXPECT_EQ(pf::findNameIgnoringCase(fd, "."), std::nullopt);
    // The caller's descriptor is left open and usable.
    EXPECT_EQ(pf::findNameIgnoringCase(fd, "b.txt"), "B.txt");
    ::close(fd);
    EXPECT_EQ(pf::findNameIgnoringCase(-1, "b.txt"), std::nullopt);
}

}  // namespace
