/*
 * Checks the answers to system queries: memory, version, processor and display. Where the host's
 * true value can be had another way, as from /proc/meminfo, the two are compared. Where a fixed or
 * rare value is needed, a test copies the host's facts, changes some, installs them as a fake
 * system and asks again. The fake stays in force until removeFakeSystem, so each test that
 * installs one removes it before it ends.
 */
#include "platform/system/SystemInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/kernel/LastError.h"

namespace {

// A line such as "MemTotal: 16384 kB" splits into the name with its colon and the number, hence
// the colon added to the key. Returns 0 when the key is not found.
std::uint64_t meminfoKb(const std::string& key) {
    std::ifstream in("/proc/meminfo");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name;
        std::uint64_t kb = 0;
        if (fields >> name >> kb && name == key + ":") return kb;
    }
    return 0;
}

std::uint32_t saturated(std::uint64_t bytes) {
    // A plain cast would wrap: exactly 4 GiB would become 0. Such sizes are held at 0xFFFFFFFF
    // instead.
    return bytes > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(bytes);
}

TEST(SystemInfo, MemoryStatusFollowsTheHostAndSaturatesAt32Bits) {
    pf::MEMORYSTATUS status;
    status.dwLength = 32;
    pf::GlobalMemoryStatus(&status);
    EXPECT_EQ(status.dwLength, 32u) << "the length field is the caller's";
    // The kernel's figure is in units of 1024 bytes: 2097152 gives 2147483648 and fits, while
    // 8388608 is 8 GiB and saturates.
    EXPECT_EQ(status.dwTotalPhys, saturated(meminfoKb("MemTotal") * 1024));
    EXPECT_LE(status.dwAvailPhys, status.dwTotalPhys);
    EXPECT_GT(status.dwAvailPhys, 0u);
    EXPECT_LE(status.dwMemoryLoad, 100u);
    EXPECT_GE(status.dwTotalPageFile, status.dwTotalPhys);
}

TEST(SystemInfo, VersionRecordIsAModernNtWorkstation) {
    pf::OSVERSIONINFOEXA info;
    // 148 bytes is the size of the shorter record without the extended fields.
    info.dwOSVersionInfoSize = 148;
    // Cleared first, so the error code read below must come from the failing call.
    pf::SetLastError(0);
    EXPECT_EQ(pf::GetVersionExA(&info), 0) << "only the 156-byte record is served";
    EXPECT_EQ(pf::GetLastError(), pf::ERROR_INSUFFICIENT_BUFFER);

    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_NE(pf::GetVersionExA(&info), 0);
    EXPECT_EQ(info.dwPlatformId, pf::VER_PLATFORM_WIN32_NT);
    EXPECT_EQ(info.dwMajorVersion, 10u);
    EXPECT_EQ(info.dwMinorVersion, 0u);
    EXPECT_EQ(info.wProductType, pf::VER_NT_WORKSTATION);
    EXPECT_EQ(info.szCSDVersion[0], '\0');

    pf::DLLVERSIONINFO shell;
    EXPECT_EQ(pf::DllGetVersion(&shell), pf::E_INVALIDARG) << "cbSize must be set";
    shell.cbSize = sizeof shell;
    ASSERT_EQ(pf::DllGetVersion(&shell), pf::S_OK);
    EXPECT_EQ(shell.dwMajorVersion, 6u);
}

TEST(SystemInfo, TimeStampCounterRateIsMeasuredOnce) {
    pf::CpuIdRegisters r;
    ASSERT_TRUE(pf::cpuIdFunction1(r));
    // Bit 4 of edx reports the time-stamp counter; without it there is no rate to measure.
    if ((r.edx & (1u << 4)) == 0) GTEST_SKIP() << "no time-stamp counter";
    const pf::DWORD mhz = pf::timeStampCounterMHz();
    EXPECT_GT(mhz, 100u);
    EXPECT_LT(mhz, 20000u);
    // A second measurement would hardly give exactly the same number, so equality shows that the
    // first result was kept.
    EXPECT_EQ(pf::timeStampCounterMHz(), mhz);
}

TEST(SystemInfo, AFakeSystemAnswersEveryQueryUntilRemoved) {
    // Starting from the host's facts leaves each field not changed below with a real value.
    pf::SystemFacts facts = pf::hostSystemFacts();
    facts.hasCpuId = false;
    // Set although hasCpuId is false, so that the query below can show these registers are not
    // handed out.
    facts.function1 = {1, 2, 3, 4};
    facts.timeStampCounterMHz = 1234;
    facts.memory.dwTotalPhys = 5;
    facts.version.dwMajorVersion = 5;
    facts.hasDxDiag = false;
    facts.displayBitsPerPixel = 16;
    pf::installFakeSystem(facts);

    // The nines make it visible that a refused query clears the registers and does not leave them
    // alone.
    pf::CpuIdRegisters r{9, 9, 9, 9};
    EXPECT_FALSE(pf::hasCpuId());
    EXPECT_FALSE(pf::cpuIdFunction1(r));
    EXPECT_EQ(r.edx, 0u);
    EXPECT_EQ(pf::timeStampCounterMHz(), 1234u);
    pf::MEMORYSTATUS m;
    pf::GlobalMemoryStatus(&m);
    EXPECT_EQ(m.dwTotalPhys, 5u);
    pf::OSVERSIONINFOEXA v;
    v.dwOSVersionInfoSize = sizeof v;
    pf::GetVersionExA(&v);
    EXPECT_EQ(v.dwMajorVersion, 5u);
    pf::DWORD major = 0, minor = 0;
    char letter = 0;
    EXPECT_FALSE(pf::dxDiagDirectXVersion(major, minor, letter));
    EXPECT_EQ(pf::displayBitsPerPixel(), 16);

    // Tests that follow in the same process would otherwise get the fake answers. The checks above
    // use EXPECT, which does not leave the test early, so this line is reached even when one
    // fails.
    pf::removeFakeSystem();
    EXPECT_TRUE(pf::hasCpuId());
    EXPECT_TRUE(pf::dxDiagDirectXVersion(major, minor, letter));
    EXPECT_EQ(pf::displayBitsPerPixel(), 32);
}

TEST(SystemInfo, TheSystemRecordIsThatOfA32BitProcessOnTheseProcessors) {
    pf::SYSTEM_INFO host;
    pf::GetSystemInfo(&host);
    EXPECT_EQ(host.wProcessorArchitecture, pf::PROCESSOR_ARCHITECTURE_INTEL);
    EXPECT_EQ(host.dwPageSize, 4096u);
    EXPECT_EQ(host.dwAllocationGranularity, 65536u);
    EXPECT_LT(host.lpMinimumApplicationAddress, host.lpMaximumApplicationAddress);
    EXPECT_LE(host.lpMaximumApplicationAddress, 0x7FFFFFFFu);
    EXPECT_GE(host.dwNumberOfProcessors, 1u);
    // The count stops at 32 because the processor mask has 32 bits.
    EXPECT_EQ(host.dwNumberOfProcessors, std::min<pf::DWORD>(pf::hostSystemFacts().numberOfProcessors, 32));

    // Family 6 with extended model 9, model 0xE, stepping 0xA; family 0xF
    // adds the extended family.
    struct Case {
        pf::DWORD eax;
        pf::DWORD processors;
        pf::WORD level;
        pf::WORD revision;
        pf::DWORD mask;
    };
    // The level is the family and the revision is the full model, then the stepping. 0x000906EA
    // gives 6 and 0x9E0A. In 0x00A20F12 the family 0xF plus the extended family 0xA gives 0x19,
    // and extended model 2, model 1 and stepping 2 give 0x2102. The mask has one bit per
    // processor, so 4 gives 0xF; 40 fills all 32 bits, and 0 is treated as one processor.
    const Case cases[] = {
        {0x000906EA, 4, 6, 0x9E0A, 0xF},
        {0x00A20F12, 1, 0x19, 0x2102, 0x1},
        {0x00000543, 40, 5, 0x0403, 0xFFFFFFFF},
        {0x00000633, 0, 6, 0x0303, 0x1},
    };
    for (const Case& c : cases) {
        pf::SystemFacts facts = pf::hostSystemFacts();
        facts.hasCpuId = true;
        facts.function1 = {c.eax, 0, 0, 0};
        facts.numberOfProcessors = c.processors;
        pf::installFakeSystem(facts);
        pf::SYSTEM_INFO info;
        pf::GetSystemInfo(&info);
        // The fake is in place for this single query only and is gone before the results are
        // compared.
        pf::removeFakeSystem();
        EXPECT_EQ(info.wProcessorLevel, c.level) << std::hex << c.eax;
        EXPECT_EQ(info.wProcessorRevision, c.revision) << std::hex << c.eax;
        EXPECT_EQ(info.dwActiveProcessorMask, c.mask) << c.processors;
        EXPECT_EQ(info.dwNumberOfProcessors, std::min<pf::DWORD>(std::max<pf::DWORD>(c.processors, 1), 32));
    }
}

}  // namespace
