/*
 * Checks the conversions between universal and local file times and the local clock under a chosen
 * time zone. ScopedTimeZone sets the zone for one scope, and the two helpers turn a FILETIME into
 * a single tick count and back, so that results compare as plain numbers.
 */
#include "platform/kernel/TimeZone.h"

#include <gtest/gtest.h>

#include "platform/testing/ScopedTimeZone.h"

namespace {

using platform::testing::ScopedTimeZone;

pf::UINT64 zoneTicksOf(const pf::FILETIME& t) { return (pf::UINT64{t.dwHighDateTime} << 32) | t.dwLowDateTime; }

// The first cast keeps the low 32 bits, the shift yields the high ones.
pf::FILETIME zoneFileTimeOf(pf::UINT64 v) {
    return pf::FILETIME{static_cast<pf::DWORD>(v), static_cast<pf::DWORD>(v >> 32)};
}

struct ZoneCase {
    const char* zone;
    pf::UINT64 utc;
    // For Tokyo this is utc plus 324000000000, nine hours of 100 ns ticks.
    pf::UINT64 local;
};

// Local readings from python3's zoneinfo (datetime.astimezone), counted in
// 100 ns units since 1601 as if they were universal.
constexpr ZoneCase kZones[] = {
    {"UTC", 130384884302500000ULL, 130384884302500000ULL},
    {"Asia/Tokyo", 130384884302500000ULL, 130385208302500000ULL},  // 2014-03-05 10:20:30.25
    {"Asia/Tokyo", 130486896000000000ULL, 130487220000000000ULL},  // 2014-07-01 12:00
    // Daylight saving: the offset is the one in force on that date.
    {"America/New_York", 130342608000000000ULL, 130342428000000000ULL},  // 2014-01-15 12:00
    {"America/New_York", 130486896000000000ULL, 130486752000000000ULL},  // 2014-07-01 12:00
};

TEST(TimeZone, ConvertsBothWaysInTheZoneThatTzNames) {
    for (const ZoneCase& c : kZones) {
        SCOPED_TRACE(testing::Message() << c.zone << " " << c.utc);
        // Skipping leaves the whole test, including the zones that follow.
        if (!ScopedTimeZone::isInstalled(c.zone)) GTEST_SKIP() << "zone database lacks " << c.zone;
        ScopedTimeZone zone(c.zone);
        const pf::FILETIME utc = zoneFileTimeOf(c.utc);
        pf::FILETIME local{};
        ASSERT_TRUE(pf::FileTimeToLocalFileTime(&utc, &local));
        EXPECT_EQ(zoneTicksOf(local), c.local);
        pf::FILETIME back{};
        ASSERT_TRUE(pf::LocalFileTimeToFileTime(&local, &back));
        EXPECT_EQ(zoneTicksOf(back), c.utc);
    }
}

TEST(TimeZone, RefusesResultsOutsideTheRange) {
    // In this notation the offset counts westwards, so -9 means nine hours ahead of UTC.
    ScopedTimeZone zone("JST-9");
    pf::FILETIME out{1, 2};
    const pf::FILETIME early = zoneFileTimeOf(0);
    EXPECT_FALSE(pf::LocalFileTimeToFileTime(&early, &out));  // before 1601 in UTC
    // Nine hours more would pass the largest signed 64-bit value.
    const pf::FILETIME huge = zoneFileTimeOf(0x7FFFFFFFFFFFFFFFULL);
    EXPECT_FALSE(pf::FileTimeToLocalFileTime(&huge, &out));
    // A refused conversion leaves the output as it was.
    EXPECT_EQ(out.dwLowDateTime, 1u);
    EXPECT_EQ(out.dwHighDateTime, 2u);
    ASSERT_TRUE(pf::FileTimeToLocalFileTime(&early, &out));
    EXPECT_EQ(zoneTicksOf(out), 9ULL * 3600 * 10000000);
}

TEST(TimeZone, LocalTimeNowIsUniversalTimePlusTheOffset) {
    ScopedTimeZone zone("JST-9");
    pf::SYSTEMTIME utcFields, localFields;
    // Retry in the rare case the two readings straddle a minute.
    for (int attempt = 0; attempt < 3; ++attempt) {
        pf::GetSystemTime(&utcFields);
        pf::GetLocalTime(&localFields);
        if (utcFields.wMinute == localFields.wMinute) break;
    }
    // The remainder carries past midnight: 20 in UTC is 5 in local time.
    EXPECT_EQ(localFields.wHour, (utcFields.wHour + 9) % 24);
    EXPECT_EQ(localFields.wMinute, utcFields.wMinute);
}

}  // namespace
