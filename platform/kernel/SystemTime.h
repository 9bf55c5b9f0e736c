// Calendar fields (SYSTEMTIME) and their conversion to and from file times,
// and the universal clock. Local time is the business of TimeZone.h.
#pragma once

#include "platform/files/FileTime.h"
#include "platform/kernel/Types.h"

namespace platform {

// A moment broken into calendar fields. The day of week counts from Sunday
// (0) to Saturday (6).
struct SYSTEMTIME {
    WORD wYear = 0;
    WORD wMonth = 0;
    WORD wDayOfWeek = 0;
    WORD wDay = 0;
    WORD wHour = 0;
    WORD wMinute = 0;
    WORD wSecond = 0;
    WORD wMilliseconds = 0;
};

// SystemTimeToFileTime: the day of week is ignored. FALSE, *out untouched,
// when a field is out of range: year 1601 to 30827, month 1 to 12, a day
// that the month has, hour below 24, minute and second below 60,
// milliseconds below 1000.
BOOL SystemTimeToFileTime(const SYSTEMTIME* fields, FILETIME* out);

// FileTimeToSystemTime: FALSE, *out untouched, for a value of 2^63 or more.
BOOL FileTimeToSystemTime(const FILETIME* time, SYSTEMTIME* out);

// GetSystemTimeAsFileTime: the universal time now, in 100 ns steps.
void GetSystemTimeAsFileTime(FILETIME* out);

// GetSystemTime: the universal time now as fields.
void GetSystemTime(SYSTEMTIME* out);

}  // namespace platform
