// Private-profile files: lookups, the default, cut values, and writes whose
// result python3's configparser reads back.
#include "platform/files/PrivateProfile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/kernel/LastError.h"
#include "platform/testing/TempDrive.h"

namespace {

using platform::testing::TempDrive;

// Runs the profile calls against a.ini on a temporary drive that each test gets anew with its
// fixture. Lookups go through read(), which also checks the returned length; writes are checked
// twice, byte for byte through readFile() and by meaning through configparserView(), so a file
// that only this code could parse would still fail.
class PrivateProfileTest : public ::testing::Test {
protected:
    std::string read(const char* section, const char* key, const char* fallback = "dflt",
                     pf::DWORD size = 512) {
        // Prefilled so that a call that writes nothing comes back as "untouched" and not as a
        // believable empty value. size must not exceed these 512 bytes.
        char buffer[512] = "untouched";
        const pf::DWORD n = pf::GetPrivateProfileStringA(section, key, fallback, buffer, size, "T:\\a.ini");
        // The count leaves out the terminator, also when the value was cut: "abc" in a 4-byte
        // buffer returns 3.
        EXPECT_EQ(n, std::string(buffer).size());
        return buffer;
    }

    // Every entry as configparser sees it, "section.key=value" per line.
    std::string configparserView() {
        // latin-1 accepts any byte, and interpolation=None keeps percent signs literal.
        // configparser lowercases keys, so WIDTH in the file is printed as width.
        const std::string command =
            "python3 -c \"import configparser,sys\n"
            "c=configparser.ConfigParser(interpolation=None,strict=False)\n"
            "c.read(sys.argv[1],encoding='latin-1')\n"
            "[print(s+'.'+k+'='+v) for s in c.sections() for k,v in c.items(s)]\" " +
            drive_.hostPath("a.ini");
        std::string out;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) return "no python3";
        char chunk[1024];
        std::size_t got = 0;
        while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, got);
        // popen starts a shell, so a missing python3 still yields a pipe and shows up only here,
        // as a nonzero exit status.
        EXPECT_EQ(::pclose(pipe), 0) << out;
        return out;
    }

    TempDrive drive_{'T'};
};

TEST_F(PrivateProfileTest, FindsKeysOfTheirSectionWithoutRegardToCase) {
    drive_.writeFile("a.ini",
                     "top=none\r\n"
                     "[Setting]\r\n"
                     "  I18N = EN , lang_en.dll  \r\n"
                     "quoted=\"  padded  \"\r\n"
                     "single='x'\r\n"
                     "half=\"open\r\n"
                     ";commented=1\r\n"
                     "empty=\r\n"
                     "bare\r\n"
                     "[ other ]\r\n"
                     "i18n=JP\r\n"
                     "[\x95\x5C]\r\n"
                     "k=v\r\n");
    // A lone opening quote stays in the value, while a matched pair is stripped and keeps its
    // inner blanks. "bare" has no equals sign yet counts as found, so it gives "" and not "dflt".
    // Entries above the first header can't be reached, even with an empty section name.
    const struct {
        const char* section;
        const char* key;
        std::string value;
    } cases[] = {
        {"setting", "i18n", "EN , lang_en.dll"},
        {"SETTING", "quoted", "  padded  "},
        {"Setting", "single", "x"},
        {"Setting", "half", "\"open"},
        {"Setting", ";commented", "dflt"},
        {"Setting", "empty", ""},
        {"Setting", "bare", ""},
        {"Setting", "top", "dflt"},
        {"other", "I18N", "JP"},
        {"\x95\x5C", "k", "v"},
        {"missing", "i18n", "dflt"},
        {"", "top", "dflt"},
    };
    for (const auto& c : cases) EXPECT_EQ(read(c.section, c.key), c.value) << c.section << "/" << c.key;
    // A null section or key gives an empty result, not the fallback.
    EXPECT_EQ(read(nullptr, "i18n"), "");
    EXPECT_EQ(read("Setting", nullptr), "");
}

TEST_F(PrivateProfileTest, DefaultLosesTrailingBlanksAndValuesAreCutWhole) {
    EXPECT_EQ(read("s", "k", "fallback  \t"), "fallback") << "no file";
    EXPECT_EQ(read("s", "k", nullptr), "");
    drive_.writeFile("a.ini", "[s]\nk=abcdef\nj=\x82\xA0\x82\xA2\n");
    EXPECT_EQ(read("s", "k", "", 4), "abc");
    // Size 4 leaves room for three bytes, but the third would be half of the second two-byte
    // character, so only the first character is returned.
    EXPECT_EQ(read("s", "j", "", 4), "\x82\xA0");
    char buffer[4] = "xyz";
    // Called directly because read() would compare the returned 0 with the length of "untouched".
    EXPECT_EQ(pf::GetPrivateProfileStringA("s", "k", "", buffer, 0, "T:\\a.ini"), 0u);
    EXPECT_STREQ(buffer, "xyz");
}

TEST_F(PrivateProfileTest, WritesAddReplaceAndRemoveEntries) {
    ASSERT_TRUE(pf::WritePrivateProfileStringA("main", "width", "640", "T:\\a.ini"));
    ASSERT_TRUE(pf::WritePrivateProfileStringA("main", "height", "480", "T:\\a.ini"));
    // Matching ignores case: the entry keeps its place but takes the new key spelling, while the
    // header stays [main].
    ASSERT_TRUE(pf::WritePrivateProfileStringA("MAIN", "WIDTH", "800", "T:\\a.ini"));
    ASSERT_TRUE(pf::WritePrivateProfileStringA("extra", "a", "1", "T:\\a.ini"));
    ASSERT_TRUE(pf::WritePrivateProfileStringA("extra", "b", "2", "T:\\a.ini"));
    EXPECT_EQ(drive_.readFile("a.ini"), "[main]\r\nWIDTH=800\r\nheight=480\r\n[extra]\r\na=1\r\nb=2\r\n");
    EXPECT_EQ(configparserView(), "main.width=800\nmain.height=480\nextra.a=1\nextra.b=2\n");

    ASSERT_TRUE(pf::WritePrivateProfileStringA("extra", "a", nullptr, "T:\\a.ini"));
    // A null key drops the whole section with its header.
    ASSERT_TRUE(pf::WritePrivateProfileStringA("main", nullptr, nullptr, "T:\\a.ini"));
    // Removing from an absent section succeeds and must not create [gone].
    ASSERT_TRUE(pf::WritePrivateProfileStringA("gone", "x", nullptr, "T:\\a.ini"));
    EXPECT_EQ(drive_.readFile("a.ini"), "[extra]\r\nb=2\r\n");
    EXPECT_EQ(configparserView(), "extra.b=2\n");
}

TEST_F(PrivateProfileTest, NewKeysGoAfterTheLastEntryAndKeepTheFilesLineEnds) {
    drive_.writeFile("a.ini", "; head\n[s]\nx=1\n\n[t]\ny=2\n");
    ASSERT_TRUE(pf::WritePrivateProfileStringA("s", "z", "3", "T:\\a.ini"));
    // z lands before the blank line that separates the sections, and ends in a bare \n like the
    // rest of this file, not the \r\n used for a new one.
    EXPECT_EQ(drive_.readFile("a.ini"), "; head\n[s]\nx=1\nz=3\n\n[t]\ny=2\n");
    EXPECT_EQ(configparserView(), "s.x=1\ns.z=3\nt.y=2\n");
}

TEST_F(PrivateProfileTest, RefusedWrites) {
    // Clears any older code so that the next check sees only what the refused call set.
    pf::SetLastError(0);
    EXPECT_FALSE(pf::WritePrivateProfileStringA(nullptr, "k", "v", "T:\\a.ini"));
    EXPECT_EQ(pf::GetLastError(), pf::ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(pf::WritePrivateProfileStringA("s", "k", "v", "T:\\no\\a.ini"));
    EXPECT_EQ(pf::GetLastError(), pf::ERROR_PATH_NOT_FOUND);
    EXPECT_FALSE(drive_.exists("a.ini"));
}

}  // namespace
