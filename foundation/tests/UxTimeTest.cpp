/*
 * Checks UxTimeCore, a 64-bit count of 100 ns steps since the start of 1601, and UxTime, which
 * also keeps the calendar fields of that count. The core tests start from a count made by at(),
 * change or parse it, and compare the raw count or the fields that toSystemTime gives. Refused
 * input has to leave the count as it was, so those checks begin with a known time and look for it
 * afterwards. Tests that depend on local time set a zone first.
 */
#include "foundation/UxTime.h"

#include <gtest/gtest.h>

#include "foundation/FCString.h"
#include "platform/text/CodePage.h"
#include "platform/testing/ScopedTimeZone.h"

namespace {

using platform::testing::ScopedTimeZone;

// Counts from python3: (datetime(...) - datetime(1601, 1, 1)) in 100 ns.
constexpr pf::UINT64 k1994_11_15_081231 = 124293607510000000ULL;
constexpr pf::UINT64 k2014_03_05_102030_250 = 130384884302500000ULL;
// 3600 s of 10,000,000 steps each; nine hours are 324,000,000,000.
constexpr pf::UINT64 kHour = 36000000000ULL;

// Splits the count into low and high 32 bits, the order the two-word set() takes, so a test starts
// from an exact count without the calendar conversion it checks.
UxTimeCore at(pf::UINT64 value) {
    UxTimeCore t;
    t.set(static_cast<pf::DWORD>(value), static_cast<pf::DWORD>(value >> 32));
    return t;
}

// Plain ints, so that a case can hold -1 or 67137, which the 16-bit fields of SYSTEMTIME cannot.
struct Fields {
    int year, month, day, hour, minute, second, milliseconds;
};

// Leaves out wDayOfWeek, which tests check on their own. A failure is reported at a line in here,
// so the loops that call this name their case with SCOPED_TRACE.
void expectFields(const pf::SYSTEMTIME& got, const Fields& want) {
    EXPECT_EQ(got.wYear, want.year);
    EXPECT_EQ(got.wMonth, want.month);
    EXPECT_EQ(got.wDay, want.day);
    EXPECT_EQ(got.wHour, want.hour);
    EXPECT_EQ(got.wMinute, want.minute);
    EXPECT_EQ(got.wSecond, want.second);
    EXPECT_EQ(got.wMilliseconds, want.milliseconds);
}

TEST(UxTimeCore, SetFromFieldsAndWords) {
    UxTimeCore t = at(0);
    EXPECT_TRUE(t.set(2014, 3, 5, 10, 20, 30, 250));
    EXPECT_EQ(t.getValue(), k2014_03_05_102030_250);
    pf::SYSTEMTIME fields;
    ASSERT_TRUE(t.toSystemTime(fields));
    expectFields(fields, {2014, 3, 5, 10, 20, 30, 250});
    // Weekdays count from Sunday as 0, so Wednesday, 5 March 2014, gives 3.
    EXPECT_EQ(fields.wDayOfWeek, 3);

    // Refused fields leave the time as it was, also values that a 16-bit
    // field would wrap into valid ones (67137 = 65536 + 1601).
    const Fields bad[] = {{2014, 2, 29, 0, 0, 0, 0}, {2014, 13, 1, 0, 0, 0, 0}, {67137, 1, 1, 0, 0, 0, 0},
                          {2014, 1, 1, -1, 0, 0, 0}, {2014, 1, 1, 0, 0, 0, 1000}};
    for (const Fields& f : bad) {
        EXPECT_FALSE(t.set(f.year, f.month, f.day, f.hour, f.minute, f.second, f.milliseconds));
        EXPECT_EQ(t.getValue(), k2014_03_05_102030_250);
    }
    EXPECT_TRUE(t.set(fields));
    // All hex digits differ, so swapped or cut words would show; the first argument becomes the
    // low half.
    t.set(0x89ABCDEFu, 0x01234567u);
    EXPECT_EQ(t.getValue(), 0x0123456789ABCDEFULL);
}

TEST(UxTimeCore, Arithmetic) {
    struct Case {
        void (*apply)(UxTimeCore&);
        pf::INT64 change;
    };
    // Signed parts are summed: in addTime(0, 0, -1, 5), -1 s and 5 ms make -995 ms, or -9,950,000
    // steps.
    const Case cases[] = {
        {[](UxTimeCore& t) { t.addDays(-1); }, -864000000000LL},
        {[](UxTimeCore& t) { t.addHours(25); }, 900000000000LL},
        {[](UxTimeCore& t) { t.addMinutes(-90); }, -54000000000LL},
        {[](UxTimeCore& t) { t.addSeconds(3600); }, 36000000000LL},
        {[](UxTimeCore& t) { t.addTime(1, 30, 0, 0); }, 54000000000LL},
        {[](UxTimeCore& t) { t.addTime(0, 0, -1, 5); }, -9950000LL},
        // 32-bit counts whose products need 64 bits
        {[](UxTimeCore& t) { t.addDays(100000); }, 86400000000000000LL},
        {[](UxTimeCore& t) { t.addSeconds(2147483647); }, 21474836470000000LL},
    };
    for (const Case& c : cases) {
        UxTimeCore t = at(k2014_03_05_102030_250);
        c.apply(t);
        // The unsigned subtraction wraps when the time went back; the cast to a signed type turns
        // that into the negative change.
        EXPECT_EQ(static_cast<pf::INT64>(t.getValue() - k2014_03_05_102030_250), c.change);
    }
}

TEST(UxTimeCore, TimeOfDayAndDifference) {
    UxTimeCore t = at(k2014_03_05_102030_250);
    EXPECT_TRUE(t.setTimeOfDay(23, 59, 58, 7));
    pf::SYSTEMTIME fields;
    ASSERT_TRUE(t.toSystemTime(fields));
    expectFields(fields, {2014, 3, 5, 23, 59, 58, 7});
    const pf::UINT64 before = t.getValue();
    // Hour 24 is refused, not carried into the next day.
    EXPECT_FALSE(t.setTimeOfDay(24, 0, 0, 0));
    EXPECT_EQ(t.getValue(), before);

    UxTimeCore early = at(k1994_11_15_081231);
    const UxTimeCore late = at(k2014_03_05_102030_250);
    // The distance replaces the object's own count and has no sign; false says that this object
    // held the earlier time. Equal times give true and zero.
    EXPECT_FALSE(early.difference(late));
    EXPECT_EQ(early.getValue(), k2014_03_05_102030_250 - k1994_11_15_081231);
    UxTimeCore same = late;
    EXPECT_TRUE(same.difference(late));
    EXPECT_EQ(same.getValue(), 0u);
}

TEST(UxTimeCore, DecimalTextForm) {
    const UxTimeCore t = at(k2014_03_05_102030_250);
    FCString text("t=");
    t.toString(text);
    EXPECT_STREQ(text.getText(), "t=130384884302500000");
    // Moves past "t=", so that fromString starts at the first digit.
    text.seek(2, 0);
    UxTimeCore back = at(0);
    back.fromString(text);
    EXPECT_EQ(back.getValue(), k2014_03_05_102030_250);
}

// The zone is the expected return value in seconds: -05:30 is -(5 * 3600 + 30 * 60) = -19800. The
// fields are those written in the text, not shifted by the zone, and a fraction is cut to
// milliseconds, .123456 to 123.
struct IsoCase {
    const char* text;
    Fields fields;
    int zone;
};

TEST(UxTimeCore, ParseISO8601) {
    const IsoCase cases[] = {
        {"2014-03-05T10:20:30.25+09:00", {2014, 3, 5, 10, 20, 30, 250}, 32400},
        {"2014-03-05T10:20:30.25-05:30", {2014, 3, 5, 10, 20, 30, 250}, -19800},
        {"2014-03-05T10:20:30Z", {2014, 3, 5, 10, 20, 30, 0}, 0},
        {"2014-03-05T10:20:30.5Z", {2014, 3, 5, 10, 20, 30, 500}, 0},
        {"2014-03-05T10:20:30.123456+01", {2014, 3, 5, 10, 20, 30, 123}, 3600},
        {"2014-03-05T10:20:30+0930", {2014, 3, 5, 10, 20, 30, 0}, 34200},
        {"2014-03-05T10:20", {2014, 3, 5, 10, 20, 0, 0}, 0},
        {"2014-03-05", {2014, 3, 5, 0, 0, 0, 0}, 0},
        {"2014-03-05 10:20:30+09:00", {2014, 3, 5, 0, 0, 0, 0}, 0},  // time only after "T"
    };
    for (const IsoCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Count 0 is 1 January 1601, so a parse that stores nothing cannot match the expected
        // fields.
        UxTimeCore t = at(0);
        EXPECT_EQ(t.parseISO8601(c.text), c.zone);
        pf::SYSTEMTIME fields;
        ASSERT_TRUE(t.toSystemTime(fields));
        expectFields(fields, c.fields);
    }
    // A date that does not convert leaves the time; the zone is still read.
    UxTimeCore t = at(k1994_11_15_081231);
    EXPECT_EQ(t.parseISO8601("2014-13-05T10:20:30-01:00"), -3600);
    EXPECT_EQ(t.parseISO8601("no date"), 0);
    EXPECT_EQ(t.parseISO8601(nullptr), 0);
    // One check covers the three calls above, since none of them may change the time.
    EXPECT_EQ(t.getValue(), k1994_11_15_081231);
}

// There is no zone here because parse() does not apply one: "23:00:00 +0900" stays 23:00.
// Two-digit years can fall in either century, 94 giving 1994 and 25 giving 2025.
struct ParseCase {
    const char* text;
    Fields fields;
};

TEST(UxTimeCore, ParseHttpAndNumericDates) {
    const ParseCase cases[] = {
        {"Tue, 15 Nov 1994 08:12:31 GMT", {1994, 11, 15, 8, 12, 31, 0}},
        {"Tuesday, 15-Nov-94 08:12:31 GMT", {1994, 11, 15, 8, 12, 31, 0}},
        {"Tue Nov 15 08:12:31 1994", {1994, 11, 15, 8, 12, 31, 0}},
        {"Sun Nov  6 08:49:37 1994", {1994, 11, 6, 8, 49, 37, 0}},
        {"Wed, 04-Jun-25 01:02:03 GMT", {2025, 6, 4, 1, 2, 3, 0}},
        {"sat,\t01 jul 2000 23:00:00 +0900", {2000, 7, 1, 23, 0, 0, 0}},
        {"Mon, 03 MARCH 2014 10:20:30 JST", {2014, 3, 3, 10, 20, 30, 0}},
        {"Fri 5 September 2014", {2014, 9, 5, 0, 0, 0, 0}},
        {"2014/03/05 10:20:30:250", {2014, 3, 5, 10, 20, 30, 250}},
        {"2014//3/5   10:20", {2014, 3, 5, 10, 20, 0, 0}},
        {"2014/3/5", {2014, 3, 5, 0, 0, 0, 0}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        UxTimeCore t = at(0);
        t.parse(c.text);
        pf::SYSTEMTIME fields;
        ASSERT_TRUE(t.toSystemTime(fields));
        expectFields(fields, c.fields);
    }
    // Texts that give no valid date leave the time unchanged; a two-digit
    // year in the first form is taken as the day.
    for (const char* text : {"Tue, 15 Nov 94 08:12:31 GMT", "Tue, 15 1994", "2014/3", "", "31 Feb 2014"}) {
        SCOPED_TRACE(text);
        UxTimeCore t = at(k1994_11_15_081231);
        t.parse(text);
        EXPECT_EQ(t.getValue(), k1994_11_15_081231);
    }
    UxTimeCore t = at(k1994_11_15_081231);
    t.parse(nullptr);
    EXPECT_EQ(t.getValue(), k1994_11_15_081231);
}

TEST(UxTimeCore, LocalTimePathsFollowTheZone) {
    struct ZoneCase {
        const char* zone;
        int offsetHours;
    };
    for (const ZoneCase& c : {ZoneCase{"UTC", 0}, ZoneCase{"Asia/Tokyo", 9}}) {
        SCOPED_TRACE(c.zone);
        // GTEST_SKIP returns from the whole test, so a missing zone also ends the passes that
        // would follow.
        if (!ScopedTimeZone::isInstalled(c.zone)) GTEST_SKIP() << "zone database lacks " << c.zone;
        ScopedTimeZone zone(c.zone);

        UxTimeCore t = at(0);
        t.parseLocal("Tue, 15 Nov 1994 08:12:31 GMT");
        // The text is read as universal time and then moved to the zone: in Tokyo 08:12:31 is
        // stored as 17:12:31.
        EXPECT_EQ(t.getValue(), k1994_11_15_081231 + c.offsetHours * kHour);
        // Converting again after a failed parse would add another nine hours in Tokyo.
        t.parseLocal("not a date");
        EXPECT_EQ(t.getValue(), k1994_11_15_081231 + c.offsetHours * kHour) << "unchanged, not converted twice";

        const UxTimeCore utc = at(k1994_11_15_081231);
        pf::SYSTEMTIME fields;
        ASSERT_TRUE(utc.toLocalSystemTime(fields));
        expectFields(fields, {1994, 11, 15, 8 + c.offsetHours, 12, 31, 0});

        // The clocks: local now against universal now, read around it.
        UxTimeCore before = at(0), local = at(0), jst = at(0), zoned = at(0), after = at(0);
        // The two universal readings must enclose the others, so that each reading, less its
        // offset, lies between them.
        before.setNowUTC();
        local.setNow();
        jst.setNowJST();
        // Both parts carry the sign: -3 hours and -30 minutes make -3.5 hours.
        zoned.setNowInZone(-3, -30);
        after.setNowUTC();
        // The offsets are computed as signed values: with an unsigned kHour, -35 * kHour would
        // wrap before the division by 10 and give a wrong result. Multiplying first keeps the half
        // hour, which whole hours would lose.
        const struct {
            const UxTimeCore& time;
            pf::INT64 offset;
        } reads[] = {{local, c.offsetHours * pf::INT64{kHour}}, {jst, 9 * pf::INT64{kHour}}, {zoned, -35 * pf::INT64{kHour} / 10}};
        for (const auto& read : reads) {
            // Adding a negative offset to the unsigned count wraps modulo 2^64, which still gives
            // the right smaller count.
            EXPECT_GE(read.time.getValue(), before.getValue() + read.offset);
            EXPECT_LE(read.time.getValue(), after.getValue() + read.offset);
        }
    }
}

TEST(UxTime, FieldsFollowEveryChange) {
    UxTime t;
    t.set(1994, 11, 15, 8, 12, 31, 0);
    EXPECT_EQ(t.getFields().wDayOfWeek, 2);
    // 25 hours cross midnight, so the hour, the day and the weekday all have to be renewed.
    t.addHours(25);
    expectFields(t.getFields(), {1994, 11, 16, 9, 12, 31, 0});
    EXPECT_EQ(t.getFields().wDayOfWeek, 3);
    t.parseISO8601("2014-03-05T10:20:30.25+09:00");
    expectFields(t.getFields(), {2014, 3, 5, 10, 20, 30, 250});
    t.setTimeOfDay(1, 2, 3, 4);
    expectFields(t.getFields(), {2014, 3, 5, 1, 2, 3, 4});
    t.parse("Tue, 15 Nov 1994 08:12:31 GMT");
    expectFields(t.getFields(), {1994, 11, 15, 8, 12, 31, 0});
    t.addDays(-1);
    expectFields(t.getFields(), {1994, 11, 14, 8, 12, 31, 0});

    UxTime copy = t;
    expectFields(copy.getFields(), {1994, 11, 14, 8, 12, 31, 0});
    copy.assign(at(k2014_03_05_102030_250));
    expectFields(copy.getFields(), {2014, 3, 5, 10, 20, 30, 250});

    // A time word past the calendar's range has no fields.
    t.set(0xFFFFFFFFu, 0xFFFFFFFFu);
    // The year must not be left over from the 1994 time set before.
    EXPECT_EQ(t.getFields().wYear, 0);
}

TEST(UxTime, SetNowFillsFieldsFromTheLocalClock) {
    // In this POSIX form the sign is reversed: "JST-9" is nine hours ahead of universal time. It
    // needs no zone database, so the test has no skip.
    ScopedTimeZone zone("JST-9");
    UxTimeCore before = at(0);
    before.setNowJST();
    UxTime t;
    t.setNow();
    UxTimeCore after = at(0);
    after.setNowJST();
    EXPECT_EQ(t.getValue() % 10000, 0u) << "converted from fields in whole milliseconds";
    // Cutting to whole milliseconds can put the count up to 9999 steps below the first reading,
    // hence the slack of 10000. The upper bound needs none, because cutting only lowers the value.
    EXPECT_GE(t.getValue() + 10000, before.getValue());
    EXPECT_LE(t.getValue(), after.getValue());
    pf::SYSTEMTIME fields;
    ASSERT_TRUE(t.toSystemTime(fields));
    EXPECT_EQ(fields.wSecond, t.getFields().wSecond);
    EXPECT_EQ(fields.wMilliseconds, t.getFields().wMilliseconds);
}

TEST(UxTime, FormatByKeys) {
    UxTime t;
    t.set(2014, 3, 5, 7, 8, 9, 45);
    FCString text("%Y-%M-%D %h:%m:%s.%n %Y");
    // Keys are replaced in place, each time they occur, and the last argument fills up to the
    // field's width: 45 ms becomes "045".
    t.format(text, "%Y", "%M", "%D", "%h", "%m", "%s", "%n", '0');
    EXPECT_STREQ(text.getText(), "2014-03-05 07:08:09.045 2014");

    FCString dollars("$Y$$M$$D$_$h$$m$$s$$ms$");
    // Keys may be longer and touch each other; "$m$" does not occur inside "$ms$", and case tells
    // month from minute.
    t.format(dollars, "$Y$", "$M$", "$D$", "$h$", "$m$", "$s$", "$ms$", '0');
    EXPECT_STREQ(dollars.getText(), "20140305_070809045");

    FCString plain("%D/%M %h:%m");
    // A null key skips its field, and a fill character of 0 leaves numbers unpadded.
    t.format(plain, nullptr, "%M", "%D", "%h", "%m", nullptr, nullptr, 0);
    EXPECT_STREQ(plain.getText(), "5/3 7:8");

    UxTime old;
    old.set(1601, 1, 1, 0, 0, 0, 0);
    FCString padded("[%Y|%M|%n]");
    old.format(padded, "%Y", "%M", nullptr, nullptr, nullptr, nullptr, "%n", ' ');
    EXPECT_STREQ(padded.getText(), "[1601| 1|  0]");
}

TEST(UxTime, DayOfWeekNames) {
    const char* english[] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
    const char* japanese[] = {"日", "月", "火", "水", "木", "金", "土"};
    UxTime t;
    t.set(2014, 3, 2, 12, 0, 0, 0);  // a Sunday
    for (int day = 0; day < 7; ++day) {
        SCOPED_TRACE(day);
        ASSERT_EQ(t.getFields().wDayOfWeek, day);
        FCString text("<@>");
        // The key "@" gives way to the pattern, in which %dow becomes the English name and %DOW
        // the Japanese one, so Sunday reads "SUN(日)".
        t.formatDayOfWeek(text, "@", "%dow(%DOW)");
        // The source text is UTF-8 while the result is in code page 932, so the expected name is
        // converted first.
        const std::string want = std::string("<") + english[day] + "(" + *pf::fromUtf8(932, japanese[day]) + ")>";
        EXPECT_STREQ(text.getText(), want.c_str());
        t.addDays(1);
    }
}

}  // namespace
