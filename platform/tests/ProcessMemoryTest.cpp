/*
 * Parses fixed status texts to pin down the unit conversion and the failures, then asks for the
 * running process's own counters, whose values vary and so are checked only against zero and each
 * other.
 */
#include "platform/system/ProcessMemory.h"

#include <gtest/gtest.h>

namespace {

TEST(ProcessMemory, CountersFromTheStatusText) {
    const char status[] =
        "Name:\tgame\nVmPeak:\t  900000 kB\nVmHWM:\t    2048 kB\nVmRSS:\t    1536 kB\nVmData:\t   4096 kB\n";
    pf::PROCESS_MEMORY_COUNTERS counters;
    counters.cb = 40;
    ASSERT_TRUE(pf::processCountersFromStatus(status, counters));
    EXPECT_EQ(counters.cb, 40u);
    // The text counts in kB, so 1536 becomes 1536 * 1024 = 1572864 bytes.
    EXPECT_EQ(counters.WorkingSetSize, 1536u * 1024);
    EXPECT_EQ(counters.PeakWorkingSetSize, 2048u * 1024);
    EXPECT_EQ(counters.PagefileUsage, 4096u * 1024);
    EXPECT_EQ(counters.PeakPagefileUsage, 4096u * 1024);

    // Held at 32 bits; a missing counter reads nothing.
    ASSERT_TRUE(pf::processCountersFromStatus("VmHWM: 8388608 kB\nVmRSS: 1 kB\nVmData: 2 kB\n", counters));
    // 8388608 kB is 2^33 bytes, more than a DWORD holds; a plain cast would leave 0.
    EXPECT_EQ(counters.PeakWorkingSetSize, 0xFFFFFFFFu);
    pf::PROCESS_MEMORY_COUNTERS untouched;
    untouched.WorkingSetSize = 7;
    EXPECT_FALSE(pf::processCountersFromStatus("VmHWM: 1 kB\nVmData: 2 kB\n", untouched));
    // VmRSSX must not pass for VmRSS, and a failed parse leaves the record as it was.
    EXPECT_FALSE(pf::processCountersFromStatus("VmRSSX: 1 kB\nVmHWM: 1 kB\nVmData: 2 kB\n", untouched));
    EXPECT_EQ(untouched.WorkingSetSize, 7u);
}

TEST(ProcessMemory, OwnProcessAndTheRecordSize) {
    pf::PROCESS_MEMORY_COUNTERS counters;
    EXPECT_EQ(pf::GetProcessMemoryInfo(&counters, 39), pf::FALSE);
    EXPECT_EQ(pf::GetProcessMemoryInfo(nullptr, 40), pf::FALSE);
    ASSERT_EQ(pf::GetProcessMemoryInfo(&counters, 40), pf::TRUE);
    EXPECT_GT(counters.WorkingSetSize, 0u);
    EXPECT_LE(counters.WorkingSetSize, counters.PeakWorkingSetSize);
}

}  // namespace
