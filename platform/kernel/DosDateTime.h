// The DOS date and time words of FAT folders and zip headers: a date in
// 1980 to 2107 and a time of day in two-second steps.
#pragma once

#include "platform/files/FileTime.h"
#include "platform/kernel/Types.h"

namespace platform {

// FileTimeToDosDateTime: date bits 15-9 year - 1980, 8-5 month, 4-0 day;
// time bits 15-11 hour, 10-5 minute, 4-0 second / 2 (an odd second and the
// fraction are dropped). FALSE (ERROR_INVALID_PARAMETER), the words
// untouched, for a time outside 1980 to 2107.
BOOL FileTimeToDosDateTime(const FILETIME* time, WORD* dosDate, WORD* dosTime);
// DosDateTimeToFileTime: FALSE (ERROR_INVALID_PARAMETER), *time untouched,
// when a field is out of range (month 0 or 13, day 0 or past the month's
// end, hour 24 and more, minute 60 and more, second 60 and more).
BOOL DosDateTimeToFileTime(WORD dosDate, WORD dosTime, FILETIME* time);

}  // namespace platform
