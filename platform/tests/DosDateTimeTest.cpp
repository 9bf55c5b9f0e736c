/*
 * Checks the conversion between FILETIME and the packed pair of 16-bit date and time words, in
 * both directions. A helper builds the FILETIME values from calendar fields. The tests then
 * compare the packed bits, the fields that come back, and the inputs refused on either side, where
 * the outputs must keep what they held.
 */
#include "platform/kernel/DosDateTime.h"

#include <gtest/gtest.h>

#include "platform/kernel/LastError.h"
#include "platform/kernel/SystemTime.h"

namespace {

pf::FILETIME timeOf(int year, int month, int day, int hour, int minute, int second, int ms) {
    pf::SYSTEMTIME fields;
    fields.wYear = static_cast<pf::WORD>(year);
    fields.wMonth = static_cast<pf::WORD>(month);
    fields.wDay = static_cast<pf::WORD>(day);
    fields.wHour = static_cast<pf::WORD>(hour);
    fields.wMinute = static_cast<pf::WORD>(minute);
    fields.wSecond = static_cast<pf::WORD>(second);
    fields.wMilliseconds = static_cast<pf::WORD>(ms);
    pf::FILETIME out;
    EXPECT_TRUE(pf::SystemTimeToFileTime(&fields, &out));
    return out;
}

TEST(DosDateTimeTest, PacksFieldsAndDropsTheOddSecond) {
    pf::WORD date = 0;
    pf::WORD time = 0;
    const pf::FILETIME t = timeOf(2026, 3, 4, 5, 6, 7, 89);
    ASSERT_TRUE(pf::FileTimeToDosDateTime(&t, &date, &time));
    // The year counts from 1980 in the bits from 9 up, the month sits in bits 5 to 8 and the day
    // in bits 0 to 4, so 2026 is stored as 46.
    EXPECT_EQ(date, ((2026 - 1980) << 9) | (3 << 5) | 4);
    // Seconds are stored halved: 7 becomes 3, which reads back as 6, and the 89 ms are lost.
    EXPECT_EQ(time, (5 << 11) | (6 << 5) | 3);

    pf::FILETIME back;
    ASSERT_TRUE(pf::DosDateTimeToFileTime(date, time, &back));
    pf::SYSTEMTIME fields;
    ASSERT_TRUE(pf::FileTimeToSystemTime(&back, &fields));
    EXPECT_EQ(fields.wYear, 2026);
    EXPECT_EQ(fields.wSecond, 6);  // two-second steps
    EXPECT_EQ(fields.wMilliseconds, 0);
}

TEST(DosDateTimeTest, RefusesWhatTheFormCannotHold) {
    pf::WORD date = 0x1234;
    pf::WORD time = 0x5678;
    // Seven bits of year reach from 1980 to 2107, so these two times lie just outside each end.
    for (const pf::FILETIME t : {timeOf(1979, 12, 31, 23, 59, 59, 0), timeOf(2108, 1, 1, 0, 0, 0, 0)}) {
        EXPECT_FALSE(pf::FileTimeToDosDateTime(&t, &date, &time));
        EXPECT_EQ(pf::GetLastError(), pf::ERROR_INVALID_PARAMETER);
    }
    EXPECT_EQ(date, 0x1234);
    EXPECT_EQ(time, 0x5678);
    const pf::FILETIME last = timeOf(2107, 12, 31, 23, 59, 59, 999);
    EXPECT_TRUE(pf::FileTimeToDosDateTime(&last, &date, &time));

    pf::FILETIME out{};
    // Each bad field still fits its bits, so only a range check can refuse it.
    const struct {
        pf::WORD date;
        pf::WORD time;
    } bad[] = {
        {(46 << 9) | (13 << 5) | 1, 0},  // month 13
        {(46 << 9) | (2 << 5) | 30, 0},  // 30 February
        {(46 << 9) | (1 << 5) | 0, 0},   // day 0
        {(46 << 9) | (1 << 5) | 1, 24 << 11},
        {(46 << 9) | (1 << 5) | 1, 60 << 5},
        {(46 << 9) | (1 << 5) | 1, 30},  // second 60
    };
    for (const auto& b : bad) {
        EXPECT_FALSE(pf::DosDateTimeToFileTime(b.date, b.time, &out));
    }
    EXPECT_EQ(out.dwLowDateTime, 0u);
}

}  // namespace
