/*
 * Checks how the Windows version, product type, shell version and DirectX version are detected and
 * named. Tests install made-up system facts through pf and then build a UxOsVersion that reports
 * on them. DirectX is tested along two paths: the provider's answer, and a derivation from file
 * versions fed by a lookup function.
 */
#include "foundation/UxOsVersion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

namespace {

class UxOsVersionTest : public ::testing::Test {
protected:
    // The installed facts outlive the test body, so they are removed here even when an assertion
    // ends a test early; otherwise the next test would inherit them.
    void TearDown() override { pf::removeFakeSystem(); }

    void installVersion(pf::DWORD platform, pf::DWORD major, pf::DWORD minor,
                        pf::BYTE product = pf::VER_NT_WORKSTATION, pf::DWORD build = 0) {
        // Starts from the host's facts, so fields that are not set below keep plausible values.
        // Call this before building the UxOsVersion that is to report the version.
        pf::SystemFacts facts = pf::hostSystemFacts();
        facts.version.dwPlatformId = platform;
        facts.version.dwMajorVersion = major;
        facts.version.dwMinorVersion = minor;
        facts.version.dwBuildNumber = build;
        facts.version.wProductType = product;
        pf::installFakeSystem(facts);
    }
};

TEST_F(UxOsVersionTest, TheRunningSystemIsWindows10) {
    pf::removeFakeSystem();
    UxOsVersion v;
    // 156 bytes is the size of the extended ANSI version structure, the form that carries the
    // product type.
    EXPECT_EQ(v.getVersionInfo().dwOSVersionInfoSize, 156u);
    FCString name;
    EXPECT_TRUE(v.getNameAndBuild(name));
    EXPECT_EQ(name, "windows 10 build:19045");
    // The arguments are the lowest accepted versions for the 9x and the NT platform, packed as
    // major * 256 + minor, so 0x0A00 is 10.0.
    EXPECT_TRUE(v.isAtLeast(-1, 0x0A00));
    EXPECT_FALSE(v.isServer());
}

TEST_F(UxOsVersionTest, NamesFollowPlatformVersionAndProductType) {
    constexpr pf::DWORD k9x = pf::VER_PLATFORM_WIN32_WINDOWS, kNT = pf::VER_PLATFORM_WIN32_NT;
    constexpr pf::BYTE ws = pf::VER_NT_WORKSTATION, server = pf::VER_NT_SERVER;
    // The product type separates names that share a version, as with 6.0, but 5.2 is named as a
    // server even for a workstation. An unlisted version still gets a generic name for its
    // platform and counts as success.
    struct Case {
        pf::DWORD platform, major, minor;
        pf::BYTE product;
        const char* name;
    } cases[] = {
        {k9x, 4, 0, ws, "windows 95"},           {k9x, 4, 10, ws, "windows 98"},
        {k9x, 4, 90, ws, "windows Me"},          {k9x, 4, 3, server, "unknown windows 9x"},
        {kNT, 4, 0, ws, "windows NT4"},          {kNT, 5, 0, server, "windows 2000"},
        {kNT, 5, 1, ws, "windows XP"},           {kNT, 5, 2, ws, "windows server 2003"},
        {kNT, 6, 0, ws, "windows VISTA"},        {kNT, 6, 0, server, "windows server 2008"},
        {kNT, 6, 1, ws, "windows 7"},            {kNT, 6, 1, pf::VER_NT_DOMAIN_CONTROLLER, "windows server 2008 R2"},
        {kNT, 6, 2, ws, "windows 8"},            {kNT, 6, 3, ws, "windows 8"},
        {kNT, 6, 3, server, "windows server 2012"}, {kNT, 10, 0, server, "windows server 2016"},
        {kNT, 11, 0, ws, "any windows NT"},
    };
    for (const Case& c : cases) {
        installVersion(c.platform, c.major, c.minor, c.product);
        // The prefix shows that getName appends to the string rather than replacing it.
        FCString name("<");
        EXPECT_TRUE(UxOsVersion().getName(name));
        EXPECT_EQ(std::string(name.getText()), std::string("<") + c.name) << c.major << "." << c.minor;
    }
    // Platform 0 is neither 9x nor NT: the call returns false yet still writes a usable text.
    installVersion(0, 3, 1);
    FCString name;
    EXPECT_FALSE(UxOsVersion().getNameAndBuild(name));
    EXPECT_EQ(name, "unknown build:0");
}

TEST_F(UxOsVersionTest, IsAtLeastTakesTheValueOfTheRunningPlatform) {
    installVersion(pf::VER_PLATFORM_WIN32_WINDOWS, 4, 10);
    EXPECT_FALSE(UxOsVersion().isAtLeast(-1, 0x0501)) << "-1 means never";
    // Version 4.10 packs to 0x040A and meets its own minimum; the -1 for NT plays no part on 9x.
    // The next check asks for 4.90, 0x045A, and fails.
    EXPECT_TRUE(UxOsVersion().isAtLeast(0x040A, -1));
    EXPECT_FALSE(UxOsVersion().isAtLeast(0x045A, 0));
    installVersion(pf::VER_PLATFORM_WIN32_NT, 5, 1);
    EXPECT_TRUE(UxOsVersion().isAtLeast(-1, 0x0501));
    EXPECT_FALSE(UxOsVersion().isAtLeast(0, 0x0502));
    EXPECT_FALSE(UxOsVersion().isServer());
    // Version 5.0 has a server product type here, yet it does not count as a server.
    installVersion(pf::VER_PLATFORM_WIN32_NT, 5, 0, pf::VER_NT_SERVER);
    EXPECT_FALSE(UxOsVersion().isServer()) << "servers count from 5.2";
}

TEST_F(UxOsVersionTest, ShellVersionPassesTheNewFolderDialogThreshold) {
    EXPECT_EQ(UxOsVersion::getShellVersion(), 0x600u);
    // 0x600 is 1536, and 1279 is 0x4FF, so the comparison asks for shell version 5.0 or later.
    EXPECT_GT(UxOsVersion::getShellVersion(), 1279u);
}

TEST_F(UxOsVersionTest, VersionPackingAndComparison) {
    // Each part takes 16 bits, with the major number on top; 904 is 0x388.
    EXPECT_EQ(UxOsVersion::makeVersion(4, 9, 0, 904), 0x0004000900000388ull);
    EXPECT_EQ(UxOsVersion::compareVersion(5, 1, 5, 1), 0);
    EXPECT_EQ(UxOsVersion::compareVersion(0, 2, 0xFFFFFFFF, 1), 1) << "the high part decides first";
    // As a signed number 0x80000000 would be negative and compare below 1, turning the result
    // around.
    EXPECT_EQ(UxOsVersion::compareVersion(1, 1, 0x80000000, 1), -1) << "parts compare unsigned";

    pf::DWORD high = 0, low = 0;
    // A null path or output pointer is reported as E_INVALIDARG, apart from the E_FAIL for a file
    // that yields no version.
    EXPECT_EQ(UxOsVersion::getFileVersion(nullptr, &high, &low), pf::E_INVALIDARG);
    EXPECT_EQ(UxOsVersion::getFileVersion("C:\\x.dll", nullptr, &low), pf::E_INVALIDARG);
    EXPECT_EQ(UxOsVersion::getFileVersion("C:\\no\\such\\file.dll", &high, &low), pf::E_FAIL);
    EXPECT_EQ(UxOsVersion::getFileVersion("C:\\proc\\self\\exe", &high, &low), pf::E_FAIL)
        << "files here carry no version record";
}

TEST_F(UxOsVersionTest, DirectXVersionFromTheProviderPackedAndAsText) {
    UxOsVersion v;
    pf::DWORD packed = 0;
    char text[8];
    ASSERT_EQ(UxOsVersion::getDirectXVersion(&packed, text, sizeof text), pf::S_OK);
    // The letter is packed as its place in the alphabet, so 9.0c becomes 0x090003.
    EXPECT_EQ(packed, ((9u * 256) + 0) * 256 + 3);
    EXPECT_STREQ(text, "9.0c");
    char small[3];
    // The packed output may be null when just the text is wanted. Three bytes hold two characters
    // and the terminator.
    ASSERT_EQ(UxOsVersion::getDirectXVersion(nullptr, small, sizeof small), pf::S_OK);
    EXPECT_STREQ(small, "9.") << "cut to fit, always terminated";
    // The static query leaves the object's stored value alone; it stays 0 until
    // updateDirectXVersion runs.
    EXPECT_EQ(v.getDirectXVersionValue(), 0u);
    EXPECT_EQ(v.updateDirectXVersion(), pf::S_OK);
    EXPECT_EQ(v.getDirectXVersionValue(), packed);

    pf::SystemFacts facts = pf::hostSystemFacts();
    facts.directXMajor = 12;
    facts.directXMinor = 1;
    // A blank letter packs as 0 and adds nothing to the text, giving 0x0C0100 and "12.1".
    facts.directXLetter = ' ';
    pf::installFakeSystem(facts);
    ASSERT_EQ(UxOsVersion::getDirectXVersion(&packed, text, sizeof text), pf::S_OK);
    EXPECT_EQ(packed, (12u * 256 + 1) * 256);
    EXPECT_STREQ(text, "12.1");
}

TEST_F(UxOsVersionTest, WithoutTheProviderTheSystemFilesDecideAndNoneGiveZero) {
    pf::SystemFacts facts = pf::hostSystemFacts();
    facts.hasDxDiag = false;
    pf::installFakeSystem(facts);
    // Starts at 1 so that the expected 0 proves the output was written. Finding no version is
    // still a success.
    pf::DWORD packed = 1;
    char text[8];
    ASSERT_EQ(UxOsVersion::getDirectXVersion(&packed, text, sizeof text), pf::S_OK);
    EXPECT_EQ(packed, 0u);
    EXPECT_STREQ(text, "0.0");
}

TEST_F(UxOsVersionTest, FileVersionsReachTheirDirectXVersions) {
    using Files = std::map<std::string, pf::UINT64>;
    // Replaces the file lookup with a map from name to packed version, split into its high and low
    // 32 bits. A name not in the map returns false, as for an absent file.
    auto derive = [](const Files& files) {
        return UxOsVersion::directXVersionFromFiles([&](const char* name, pf::DWORD& high, pf::DWORD& low) {
            auto found = files.find(name);
            if (found == files.end()) return false;
            high = static_cast<pf::DWORD>(found->second >> 32);
            low = static_cast<pf::DWORD>(found->second);
            return true;
        });
    };
    auto v = UxOsVersion::makeVersion;
    auto dx = [](pf::DWORD major, pf::DWORD minor, pf::DWORD letter) { return ((major * 256) + minor) * 256 + letter; };
    EXPECT_EQ(derive({}), 0u);
    EXPECT_EQ(derive({{"ddraw.dll", v(4, 2, 0, 94)}}), 0u);
    // Build 95 is the first to count as 1.0; build 94 just above still gives 0.
    EXPECT_EQ(derive({{"ddraw.dll", v(4, 2, 0, 95)}}), dx(1, 0, 0));
    // The second file adds the letter: the result is 3.0a, packed as 0x030001.
    EXPECT_EQ(derive({{"ddraw.dll", v(4, 4, 0, 68)}, {"d3drg8x.dll", v(4, 4, 0, 70)}}), dx(3, 0, 1));
    EXPECT_EQ(derive({{"ddraw.dll", v(4, 7, 0, 700)}, {"dinput.dll", v(4, 7, 0, 716)}}), dx(7, 0, 1));
    EXPECT_EQ(derive({{"ddraw.dll", v(5, 3, 2600, 2180)}, {"d3d8.dll", v(5, 3, 2600, 2180)},
                      {"mpg2splt.ax", v(6, 5, 2600, 2180)}, {"dpnet.dll", v(5, 3, 2600, 2180)}}),
              dx(8, 2, 0));
    // Build 902 stands for letter b, packed as 2.
    EXPECT_EQ(derive({{"d3d9.dll", v(4, 9, 0, 902)}}), dx(9, 0, 2));
    EXPECT_EQ(derive({{"d3d9.dll", v(6, 1, 7600, 16385)}, {"ddraw.dll", v(4, 2, 0, 95)}}), dx(9, 0, 3))
        << "the highest version reached wins";
}

}  // namespace
