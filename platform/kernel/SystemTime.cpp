/*
 * Converts between calendar fields and file times, which count 100 ns steps from 1601, by way of a
 * day number relative to 1970. SystemTimeToFileTime checks the fields, turns the date into days
 * and adds the time of day in milliseconds; FileTimeToSystemTime splits the count the other way.
 * Both lean on the same pair of era-based helpers, so a change to one helper needs the matching
 * change in the other. The clock functions read the host's real-time clock and reuse these
 * conversions.
 */
#include "platform/kernel/SystemTime.h"
#include "platform/files/internal/HostFileTimes.h"

#include <time.h>

namespace platform {

namespace {

constexpr INT64 kStepsPerMs = 10000;
constexpr INT64 kMsPerDay = 86400000;
// Days from 1601-01-01 to 1970-01-01.
constexpr INT64 kDaysTo1970 = 134774;
constexpr UINT64 kLargestTime = 0x7FFFFFFFFFFFFFFFULL;

bool isLeapYear(INT64 year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, since it indexes the table directly.
int daysInMonth(INT64 year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// Days since 1970-01-01 of a date in the proleptic Gregorian calendar,
// counted in 400-year eras that start on March 1st.
INT64 daysFromCivil(INT64 year, int month, int day) {
    // January and February count as the end of the previous year, which puts the leap day last.
    // For 1970-01-01 the year becomes 1969, era 4, yearOfEra 369, dayOfYear 306 and dayOfEra
    // 135080; 4 * 146097 + 135080 - 719468 gives 0.
    year -= month <= 2 ? 1 : 0;
    const INT64 era = (year >= 0 ? year : year - 399) / 400;
    const INT64 yearOfEra = year - era * 400;
    const INT64 dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const INT64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// The inverse of daysFromCivil.
void civilFromDays(INT64 days, INT64& year, int& month, int& day) {
    days += 719468;
    const INT64 era = (days >= 0 ? days : days - 146096) / 146097;
    const INT64 dayOfEra = days - era * 146097;
    // Takes the leap days out before dividing by 365. On the last day of an era, 146096 - 100 + 4
    // - 1 = 145999 gives year 399; without the last term it would give 400.
    const INT64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const INT64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const INT64 shiftedMonth = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

}  // namespace

BOOL SystemTimeToFileTime(const SYSTEMTIME* fields, FILETIME* out) {
    const SYSTEMTIME& f = *fields;
    // The month is tested before daysInMonth uses it as an index, so the order of these tests
    // matters.
    if (f.wYear < 1601 || f.wYear > 30827 || f.wMonth < 1 || f.wMonth > 12 || f.wDay < 1 ||
        f.wDay > daysInMonth(f.wYear, f.wMonth) || f.wHour > 23 || f.wMinute > 59 || f.wSecond > 59 ||
        f.wMilliseconds > 999) {
        return 0;
    }
    const INT64 days = daysFromCivil(f.wYear, f.wMonth, f.wDay) + kDaysTo1970;
    // The year limit of 30827 keeps this count, multiplied by 10000, below 2^63.
    const INT64 ms = days * kMsPerDay + ((f.wHour * 60 + f.wMinute) * 60 + f.wSecond) * 1000LL + f.wMilliseconds;
    const UINT64 value = static_cast<UINT64>(ms * kStepsPerMs);
    *out = fileTimeOf(value);
    return 1;
}

BOOL FileTimeToSystemTime(const FILETIME* time, SYSTEMTIME* out) {
    const UINT64 value = fileTimeValue(*time);
    if (value > kLargestTime) return 0;
    // Steps below a millisecond are dropped, so a round trip through the fields can lose up to
    // 9999 steps.
    const INT64 totalMs = static_cast<INT64>(value) / kStepsPerMs;
    const INT64 days = totalMs / kMsPerDay;
    INT64 ms = totalMs % kMsPerDay;
    INT64 year = 0;
    int month = 0;
    int day = 0;
    civilFromDays(days - kDaysTo1970, year, month, day);
    SYSTEMTIME f;
    f.wYear = static_cast<WORD>(year);
    f.wMonth = static_cast<WORD>(month);
    f.wDay = static_cast<WORD>(day);
    // 1601-01-01 was a Monday.
    f.wDayOfWeek = static_cast<WORD>((days + 1) % 7);
    f.wMilliseconds = static_cast<WORD>(ms % 1000);
    ms /= 1000;
    f.wSecond = static_cast<WORD>(ms % 60);
    ms /= 60;
    f.wMinute = static_cast<WORD>(ms % 60);
    f.wHour = static_cast<WORD>(ms / 60);
    *out = f;
    return 1;
}

void GetSystemTimeAsFileTime(FILETIME* out) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    *out = fileTimeFromHost(now);
}

void GetSystemTime(SYSTEMTIME* out) {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    FileTimeToSystemTime(&now, out);
}

}  // namespace platform
