/*
 * Checks the conversion between calendar fields and the 64-bit count of 100 ns steps since 1601,
 * in both directions. A table of known dates goes through each direction, and further tests cover
 * the limits, the rejected fields and the current time. valueOf and fileTimeOf join and split the
 * two 32-bit halves, so the tests can work with plain numbers. Failing conversions must leave the
 * caller's result as it was, which is tested with values set beforehand.
 */
#include "platform/kernel/SystemTime.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

// The high half is widened before the shift; a 32-bit value cannot be shifted by 32.
pf::UINT64 valueOf(const pf::FILETIME& t) { return (pf::UINT64{t.dwHighDateTime} << 32) | t.dwLowDateTime; }

pf::FILETIME fileTimeOf(pf::UINT64 v) {
    // The first cast keeps just the low 32 bits, which makes this the inverse of valueOf.
    return pf::FILETIME{static_cast<pf::DWORD>(v), static_cast<pf::DWORD>(v >> 32)};
}

struct CalendarCase {
    pf::SYSTEMTIME fields;  // day of week as the conversion gives it
    // One millisecond is 10000 steps, so the row ending in 59.999 seconds on 29 February 2000 has
    // a value ending in 9990000.
    pf::UINT64 value;
};

// Values from python3: (datetime(...) - datetime(1601, 1, 1)) in 100 ns
// units; days of week from date.weekday() moved to count from Sunday.
constexpr CalendarCase kCalendar[] = {
    // year, month, day of week, day, hour, minute, second, milliseconds
    {{1601, 1, 1, 1, 0, 0, 0, 0}, 0},
    {{1900, 3, 4, 1, 0, 0, 0, 0}, 94405824000000000ULL},
    {{1970, 1, 4, 1, 0, 0, 0, 0}, 116444736000000000ULL},
    {{1994, 11, 2, 15, 8, 12, 31, 0}, 124293607510000000ULL},
    {{2000, 2, 2, 29, 23, 59, 59, 999}, 125963423999990000ULL},
    {{2014, 3, 3, 5, 10, 20, 30, 250}, 130384884302500000ULL},
    {{2100, 2, 0, 28, 12, 0, 0, 0}, 157519728000000000ULL},
    {{9999, 12, 5, 31, 23, 59, 59, 999}, 2650467743999990000ULL},
};

// Each field has its own EXPECT, so one run shows all the fields that differ.
void expectFields(const pf::SYSTEMTIME& got, const pf::SYSTEMTIME& want) {
    EXPECT_EQ(got.wYear, want.wYear);
    EXPECT_EQ(got.wMonth, want.wMonth);
    EXPECT_EQ(got.wDayOfWeek, want.wDayOfWeek);
    EXPECT_EQ(got.wDay, want.wDay);
    EXPECT_EQ(got.wHour, want.wHour);
    EXPECT_EQ(got.wMinute, want.wMinute);
    EXPECT_EQ(got.wSecond, want.wSecond);
    EXPECT_EQ(got.wMilliseconds, want.wMilliseconds);
}

TEST(SystemTime, ConvertsBothWaysAsPythonCounts) {
    for (const CalendarCase& c : kCalendar) {
        SCOPED_TRACE(c.value);
        pf::FILETIME ft{};
        // The copy gets weekday 6, which is wrong for each row, as none of them falls on a
        // Saturday. The way back must therefore work out the weekday from the count.
        pf::SYSTEMTIME fields = c.fields;
        fields.wDayOfWeek = 6;  // ignored on the way in
        ASSERT_TRUE(pf::SystemTimeToFileTime(&fields, &ft));
        EXPECT_EQ(valueOf(ft), c.value);
        pf::SYSTEMTIME back;
        ASSERT_TRUE(pf::FileTimeToSystemTime(&ft, &back));
        expectFields(back, c.fields);
    }
}

TEST(SystemTime, SubMillisecondStepsAreDroppedAndTheLargestTimeConverts) {
    pf::SYSTEMTIME fields;
    // One step short of the next millisecond: 250.9999 ms must give 250, where rounding would give
    // 251.
    const pf::FILETIME almost = fileTimeOf(130384884302500000ULL + 9999);
    ASSERT_TRUE(pf::FileTimeToSystemTime(&almost, &fields));
    EXPECT_EQ(fields.wMilliseconds, 250);

    // 2^63 - 1 is 30828-09-14 02:48:05.477 (a Thursday); the year is past
    // what the other direction accepts.
    const pf::FILETIME largest = fileTimeOf(0x7FFFFFFFFFFFFFFFULL);
    ASSERT_TRUE(pf::FileTimeToSystemTime(&largest, &fields));
    expectFields(fields, pf::SYSTEMTIME{30828, 9, 4, 14, 2, 48, 5, 477});
    pf::FILETIME back{};
    EXPECT_FALSE(pf::SystemTimeToFileTime(&fields, &back));

    pf::SYSTEMTIME untouched{2000, 1, 6, 1, 0, 0, 0, 0};
    // One more than the largest time sets the top bit, which makes the count negative when read as
    // signed. It is refused and the fields stay as they were.
    const pf::FILETIME tooLarge = fileTimeOf(0x8000000000000000ULL);
    EXPECT_FALSE(pf::FileTimeToSystemTime(&tooLarge, &untouched));
    EXPECT_EQ(untouched.wYear, 2000);
}

TEST(SystemTime, RejectsFieldsOutOfRangeAndLeavesTheResult) {
    // Each row breaks a single rule, and the weekday is not one of them. 1600 lies before the
    // count begins, and 1900 has no 29 February because a century year is a leap year only when
    // 400 divides it.
    const pf::SYSTEMTIME bad[] = {
        {1600, 12, 0, 31, 0, 0, 0, 0}, {30828, 1, 0, 1, 0, 0, 0, 0}, {2000, 0, 0, 1, 0, 0, 0, 0},
        {2000, 13, 0, 1, 0, 0, 0, 0},  {2000, 1, 0, 0, 0, 0, 0, 0},  {2001, 2, 0, 29, 0, 0, 0, 0},
        {1900, 2, 0, 29, 0, 0, 0, 0},  {2000, 4, 0, 31, 0, 0, 0, 0}, {2000, 1, 0, 1, 24, 0, 0, 0},
        {2000, 1, 0, 1, 0, 60, 0, 0},  {2000, 1, 0, 1, 0, 0, 60, 0}, {2000, 1, 0, 1, 0, 0, 0, 1000},
    };
    for (const pf::SYSTEMTIME& fields : bad) {
        SCOPED_TRACE(testing::Message() << fields.wYear << "-" << fields.wMonth << "-" << fields.wDay);
        // Arbitrary starting values, so that any write by a failing call shows up.
        pf::FILETIME ft{7, 9};
        EXPECT_FALSE(pf::SystemTimeToFileTime(&fields, &ft));
        EXPECT_EQ(ft.dwLowDateTime, 7u);
        EXPECT_EQ(ft.dwHighDateTime, 9u);
    }
    // The counterpart to the 1900 row: 400 divides 2000, so this day exists.
    const pf::SYSTEMTIME leapDay{2000, 2, 0, 29, 0, 0, 0, 0};
    pf::FILETIME ft{};
    EXPECT_TRUE(pf::SystemTimeToFileTime(&leapDay, &ft));
}

TEST(SystemTime, NowFollowsTheHostClock) {
    using namespace std::chrono;
    // The host clock counts from 1970, so the value of 1 January 1970 from the table above is
    // added. Each microsecond is ten steps.
    const auto hostSteps = [] {
        return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count() * 10 +
               116444736000000000LL;
    };
    // The host clock is read before and after the two calls, so both results must fall between the
    // readings.
    const long long before = hostSteps();
    pf::FILETIME now;
    pf::GetSystemTimeAsFileTime(&now);
    pf::SYSTEMTIME fields;
    pf::GetSystemTime(&fields);
    const long long after = hostSteps();
    // The slack of ten steps is one microsecond, the part that hostSteps cuts off.
    EXPECT_GE(static_cast<long long>(valueOf(now)), before - 10);
    EXPECT_LE(static_cast<long long>(valueOf(now)), after + 10);
    pf::FILETIME fromFields;
    ASSERT_TRUE(pf::SystemTimeToFileTime(&fields, &fromFields));
    // The calendar fields stop at milliseconds, so up to 9999 steps may be lost; the lower bound
    // gives way by 10000.
    EXPECT_GE(static_cast<long long>(valueOf(fromFields)), before - 10000);
    EXPECT_LE(static_cast<long long>(valueOf(fromFields)), after + 10);
}

}  // namespace
