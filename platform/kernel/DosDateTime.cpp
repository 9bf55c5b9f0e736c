/*
 * Converts between FILETIME and the packed DOS date and time words, going through SYSTEMTIME
 * fields in both directions. The outputs are written only once every check has passed.
 */
#include "platform/kernel/DosDateTime.h"

#include "platform/kernel/LastError.h"
#include "platform/kernel/SystemTime.h"

namespace platform {

namespace {

// The year has seven bits, counted from 1980, so the last one is 1980 + 127 = 2107.
constexpr WORD kFirstYear = 1980;
constexpr WORD kLastYear = 2107;

}  // namespace

BOOL FileTimeToDosDateTime(const FILETIME* time, WORD* dosDate, WORD* dosTime) {
    SYSTEMTIME fields;
    if (!time || !dosDate || !dosTime || !FileTimeToSystemTime(time, &fields)) return failWith(ERROR_INVALID_PARAMETER, FALSE);
    // A year outside the range would not fit its seven bits.
    if (fields.wYear < kFirstYear || fields.wYear > kLastYear) return failWith(ERROR_INVALID_PARAMETER, FALSE);
    *dosDate = static_cast<WORD>(((fields.wYear - kFirstYear) << 9) | (fields.wMonth << 5) | fields.wDay);
    *dosTime = static_cast<WORD>((fields.wHour << 11) | (fields.wMinute << 5) | (fields.wSecond / 2));
    return 1;
}

BOOL DosDateTimeToFileTime(WORD dosDate, WORD dosTime, FILETIME* time) {
    if (!time) return failWith(ERROR_INVALID_PARAMETER, FALSE);
    SYSTEMTIME fields;
    fields.wYear = static_cast<WORD>(kFirstYear + (dosDate >> 9));
    fields.wMonth = static_cast<WORD>((dosDate >> 5) & 0xF);
    fields.wDay = static_cast<WORD>(dosDate & 0x1F);
    fields.wHour = static_cast<WORD>(dosTime >> 11);
    fields.wMinute = static_cast<WORD>((dosTime >> 5) & 0x3F);
    // Seconds are stored halved, so an odd one is lost: 59 packs as 29 and comes back as 58.
    fields.wSecond = static_cast<WORD>((dosTime & 0x1F) * 2);
    FILETIME out;
    if (!SystemTimeToFileTime(&fields, &out)) return failWith(ERROR_INVALID_PARAMETER, FALSE);
    *time = out;
    return 1;
}

}  // namespace platform
