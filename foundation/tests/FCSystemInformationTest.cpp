/*
 * Checks the system queries in two ways: on the real machine, where the answers are compared with
 * the operating system's own data, and on installed facts, where the exact answer is known
 * beforehand. The fixture copies the host's facts, replaces some of them and installs the result;
 * its teardown removes them, so a test that installs facts has to use the fixture. The processor
 * functions answer from the facts in force at the call, while an FCSystemInformation object keeps
 * the memory and time it read until it is asked to refresh them.
 */
#include "foundation/FCSystemInformation.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "foundation/UxStaticRandom.h"
#include "platform/windows/Keyboard.h"
#include "platform/kernel/SystemTime.h"
#include "platform/kernel/TimeZone.h"
#include "platform/testing/ScopedTimeZone.h"

namespace {

using platform::testing::ScopedTimeZone;

// Gives the flags of the first processor listed and ignores the others. The set is empty when the
// file cannot be opened or has no such line; the caller then skips its test.
std::set<std::string> cpuinfoFlags() {
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("flags", 0) != 0) continue;
        // If the line had no colon, find would give npos, npos + 1 wraps to 0, and the whole line
        // would be split into words.
        std::istringstream words(line.substr(line.find(':') + 1));
        std::set<std::string> flags;
        for (std::string w; words >> w;) flags.insert(w);
        return flags;
    }
    return {};
}

TEST(FCSystemInformation, FeatureWordMatchesTheProcessorsFlags) {
    const std::set<std::string> flags = cpuinfoFlags();
    if (flags.empty()) GTEST_SKIP() << "no flags in /proc/cpuinfo";
    ASSERT_TRUE(hasCPUID());
    const pf::DWORD word = getCpuFeatures();
    EXPECT_EQ((word & kCpuMMX) != 0, flags.count("mmx") == 1);
    EXPECT_EQ((word & kCpuSSE) != 0, flags.count("sse") == 1);
    EXPECT_EQ((word & kCpuSSE2) != 0, flags.count("sse2") == 1);
    EXPECT_EQ((word & kCpuSSE3) != 0, flags.count("pni") == 1);  // SSE3 is "pni" there
    EXPECT_EQ(hasMMX(), flags.count("mmx") == 1);
    EXPECT_EQ(hasTSC(), flags.count("tsc") == 1);
}

class FakeSystem : public ::testing::Test {
protected:
    void TearDown() override { pf::removeFakeSystem(); }

    // Starts from the host's facts so that only the processor part is artificial. May be called
    // repeatedly in one test; the newest facts replace the earlier ones.
    void install(bool hasCpuId, pf::DWORD ebx, pf::DWORD ecx, pf::DWORD edx) {
        pf::SystemFacts facts = pf::hostSystemFacts();
        facts.hasCpuId = hasCpuId;
        // The order is EAX, EBX, ECX, EDX, as CPUID function 1 returns them.
        facts.function1 = {0, ebx, ecx, edx};
        facts.timeStampCounterMHz = 2500;
        pf::installFakeSystem(facts);
    }
};

TEST_F(FakeSystem, BrandIndexAndFeatureBitsMakeTheWord) {
    // These are EDX bits. SSE3 is reported in ECX bit 0, hence the 1 in the ecx column of the
    // third row. The time-stamp counter has no bit in the feature word, so its row expects 0.
    constexpr pf::DWORD mmx = 1u << 23, sse = 1u << 25, sse2 = 1u << 26, tsc = 1u << 4;
    struct Case {
        pf::DWORD ebx, ecx, edx, word;
    } cases[] = {
        {0, 0, 0, 0},
        {0, 0, mmx, kCpuMMX},
        {0, 1, mmx | sse | sse2, kCpuMMX | kCpuSSE | kCpuSSE2 | kCpuSSE3},
        {0, 0, tsc, 0},
        {1, 0, 0, kCpuBrandGroup1},  {4, 0, 0, kCpuBrandGroup1},  {5, 0, 0, 0},
        {6, 0, 0, kCpuBrandGroup1},  {7, 0, 0, kCpuBrandGroup2},  {12, 0, 0, kCpuBrandGroup2},
        {13, 0, 0, 0},               {14, 0, 0, kCpuBrandGroup2}, {15, 0, 0, kCpuBrandGroup2},
        {16, 0, 0, 0},               {17, 0, 0, kCpuBrandGroup2}, {23, 0, 0, kCpuBrandGroup2},
        {24, 0, 0, 0},
        {0x12345607, 0, mmx, kCpuBrandGroup2 | kCpuMMX},  // only EBX bits 0-7 are the index
    };
    for (const Case& c : cases) {
        install(true, c.ebx, c.ecx, c.edx);
        EXPECT_EQ(getCpuFeatures(), c.word) << "ebx " << c.ebx << " ecx " << c.ecx << " edx " << c.edx;
    }
}

TEST_F(FakeSystem, WithoutCpuidThereAreNoFeaturesAndNoClock) {
    // EBX and EDX would give a brand group and all the features if they were looked at, so the
    // zeros below show that the missing CPUID is decisive.
    install(false, 1, 1, 0xFFFFFFFF);
    EXPECT_FALSE(hasCPUID());
    EXPECT_FALSE(hasMMX());
    EXPECT_FALSE(hasTSC());
    EXPECT_EQ(getCpuFeatures(), 0u);
    EXPECT_EQ(getCpuMHz(), 0u);
    install(true, 0, 0, 1u << 4);
    EXPECT_EQ(getCpuMHz(), 2500u);
    install(true, 0, 0, 0);
    EXPECT_EQ(getCpuMHz(), 0u) << "no time-stamp counter";
}

TEST_F(FakeSystem, UxStaticRandomTakesThePairedStepOnlyWithMMX) {
    install(true, 0, 0, 1u << 23);
    EXPECT_EQ(UxStaticRandom().implementation(), 1);
    install(true, 0, 0, 0);
    EXPECT_EQ(UxStaticRandom().implementation(), 0);
    // The facts in force still lack MMX, so the 1 can only come from the arguments.
    EXPECT_EQ(UxStaticRandom(0, 1).implementation(), 1) << "an explicit choice stands";
}

TEST(FCSystemInformation, ClockRateIsMeasuredOnce) {
    if (!hasTSC()) GTEST_SKIP() << "no time-stamp counter";
    const pf::DWORD mhz = getCpuMHz();
    EXPECT_GT(mhz, 0u);
    EXPECT_EQ(getCpuMHz(), mhz);
}

TEST_F(FakeSystem, MemoryIsReadAtConstructionAndOnRefresh) {
    pf::SystemFacts facts = pf::hostSystemFacts();
    facts.memory.dwTotalPhys = 1000;
    facts.memory.dwAvailPhys = 400;
    pf::installFakeSystem(facts);
    FCSystemInformation info;
    // MEMORYSTATUS has eight 32-bit fields, 8 * 4 = 32 bytes, whatever the pointer size of the
    // host.
    EXPECT_EQ(info.getMemoryStatus().dwLength, 32u);
    facts.memory.dwTotalPhys = 2000;
    facts.memory.dwAvailPhys = 300;
    pf::installFakeSystem(facts);
    EXPECT_EQ(info.getTotalPhysical(false), 1000u);
    EXPECT_EQ(info.getAvailablePhysical(false), 400u);
    EXPECT_EQ(info.getAvailablePhysical(true), 300u);
    // The refresh asked for with the available amount replaced the whole stored status, so the
    // total is new too, although it is read here without a refresh.
    EXPECT_EQ(info.getTotalPhysical(false), 2000u);
}

// The fields as one count of 100 ns steps.
std::int64_t ticksOf(const pf::SYSTEMTIME& fields) {
    pf::FILETIME time{};
    EXPECT_TRUE(pf::SystemTimeToFileTime(&fields, &time));
    // The high half is widened before the shift; a 32-bit value cannot be shifted by 32.
    return static_cast<std::int64_t>((std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime);
}

TEST(FCSystemInformation, LocalTimeIsReadAtConstructionAndOnUpdate) {
    constexpr std::int64_t kSecond = 10000000;
    // Held in an optional so that emplace can end this zone before the next one begins. In POSIX
    // zone strings the sign counts westward, so the "-14" used below lies 14 hours ahead of UTC.
    std::optional<ScopedTimeZone> zone(std::in_place, "UTC0");
    FCSystemInformation info;
    const pf::SYSTEMTIME atStart = info.getLocalTime();
    pf::SYSTEMTIME utc;
    pf::GetSystemTime(&utc);
    EXPECT_GE(atStart.wYear, 2024);
    EXPECT_LE(std::abs(ticksOf(utc) - ticksOf(atStart)), 5 * kSecond) << "the local time of a UTC zone";

    // Fourteen hours ahead: the stored time stays until it is updated.
    zone.emplace("AHEAD-14");
    EXPECT_EQ(ticksOf(info.getLocalTime()), ticksOf(atStart));
    info.updateTime();
    const std::int64_t moved = ticksOf(info.getLocalTime()) - ticksOf(atStart);
    EXPECT_GE(moved, 14 * 3600 * kSecond);
    EXPECT_LE(moved, (14 * 3600 + 5) * kSecond);
    EXPECT_EQ(info.getVersion().getVersionInfo().dwPlatformId, pf::VER_PLATFORM_WIN32_NT);
}

TEST(FCSystemInformation, ColorDepthAndKeys) {
    EXPECT_EQ(getColorDepth(), 32);
    pf::clearKeyStates();
    EXPECT_FALSE(isKeyDown(pf::VK_CONTROL));
    pf::setKeyState(pf::VK_CONTROL, true);
    EXPECT_TRUE(isKeyDown(pf::VK_CONTROL));
    // Asked a second time because a query must not use up the pressed state.
    EXPECT_TRUE(isKeyDown(pf::VK_CONTROL));
    pf::setKeyState(pf::VK_CONTROL, false);
    EXPECT_FALSE(isKeyDown(pf::VK_CONTROL));
    pf::clearKeyStates();
}

// "rsrc32.dll" exists only on old systems: without it, or without its
// entry (a stand-in module beside the program), there is nothing to report.
TEST(FCSystemInformation, FreeResourcesNeedTheOutsideModuleAndItsEntry) {
    pf::DWORD system = 0, gdi = 0, user = 0;
    const std::filesystem::path module = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "rsrc32.so";
    // Clears away a link left by an interrupted run, which would spoil the first check and make
    // create_symlink throw. Removing a file that is not there is no error.
    std::filesystem::remove(module);
    EXPECT_FALSE(getFreeResources(&system, &gdi, &user));

    std::filesystem::create_symlink(FCDLL_TEST_MODULE, module);
    const bool withoutEntry = getFreeResources(&system, &gdi, &user);
    std::filesystem::remove(module);
    EXPECT_FALSE(withoutEntry);
    EXPECT_EQ(system + gdi + user, 0u);
}

}  // namespace
