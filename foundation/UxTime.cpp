// UxTimeCore and UxTime: clock, fields, arithmetic and text forms. The
// parsers are in UxTimeParse.cpp.
#include "foundation/UxTime.h"

#include <charconv>
#include <string>

#include "foundation/FCFile.h"
#include "foundation/FCString.h"
#include "foundation/StreamWords.h"
#include "platform/files/FileTime.h"
#include "platform/kernel/TimeZone.h"

namespace {

// One step is 100 ns. A day comes to 864,000,000,000 steps, which is why the constants are 64-bit.
constexpr pf::INT64 kStepsPerMillisecond = 10000;
constexpr pf::INT64 kStepsPerSecond = 1000 * kStepsPerMillisecond;
constexpr pf::INT64 kStepsPerMinute = 60 * kStepsPerSecond;
constexpr pf::INT64 kStepsPerHour = 60 * kStepsPerMinute;
constexpr pf::INT64 kStepsPerDay = 24 * kStepsPerHour;

// Field values outside 0..65535 cannot be held and would wrap into valid
// ones; they make the conversion fail instead.
bool fitsField(int value) { return value >= 0 && value <= 0xFFFF; }

// "日", "月", "火", "水", "木", "金", "土" in code page 932.
constexpr const char* kJapaneseDays[7] = {"\x93\xFA", "\x8C\x8E", "\x89\xCE", "\x90\x85",
                                          "\x96\xD8", "\x8B\xE0", "\x93\x79"};
constexpr const char* kEnglishDays[7] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};

// The width is a minimum: 7 with width 2 and pad '0' becomes "07", while a longer number is never
// cut. A null key skips the field.
void replaceWithNumber(FCString& destination, const char* key, int value, int width, char pad) {
    if (key == nullptr) return;
    std::string digits = std::to_string(value);
    if (pad != 0 && static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), pad);
    destination.replace(key, digits.c_str());
}

}  // namespace

// During base construction a derived override is not reached, so UxTime fills its own fields in
// its constructor.
UxTimeCore::UxTimeCore() { UxTimeCore::setNow(); }

pf::UINT64 UxTimeCore::getValue() const { return pf::fileTimeValue(time_); }

// Splits the count into its low and high 32 bits. It gives no notice, so callers must call
// timeChanged() afterwards.
void UxTimeCore::setValue(pf::UINT64 value) {
    time_ = pf::FILETIME{static_cast<pf::DWORD>(value), static_cast<pf::DWORD>(value >> 32)};
}

bool UxTimeCore::convertFields(const pf::SYSTEMTIME& fields) {
    const bool converted = pf::SystemTimeToFileTime(&fields, &time_);
    // The notice is sent on failure too; a derived class then just rebuilds its fields from the
    // time word.
    timeChanged();
    return converted;
}

void UxTimeCore::parse(const char* text) {
    parseText(text);
    timeChanged();
}

bool UxTimeCore::set(const pf::SYSTEMTIME& fields) { return convertFields(fields); }

void UxTimeCore::set(pf::DWORD low, pf::DWORD high) {
    time_ = pf::FILETIME{low, high};
    timeChanged();
}

bool UxTimeCore::set(int year, int month, int day, int hour, int minute, int second, int milliseconds) {
    // All values are checked before any cast, since 65537 would otherwise become 1 and pass as a
    // valid month or day.
    for (int value : {year, month, day, hour, minute, second, milliseconds}) {
        if (!fitsField(value)) {
            timeChanged();
            return false;
        }
    }
    pf::SYSTEMTIME fields;
    fields.wYear = static_cast<pf::WORD>(year);
    fields.wMonth = static_cast<pf::WORD>(month);
    fields.wDay = static_cast<pf::WORD>(day);
    fields.wHour = static_cast<pf::WORD>(hour);
    fields.wMinute = static_cast<pf::WORD>(minute);
    fields.wSecond = static_cast<pf::WORD>(second);
    fields.wMilliseconds = static_cast<pf::WORD>(milliseconds);
    return convertFields(fields);
}

void UxTimeCore::setNow() {
    pf::FILETIME now;
    pf::GetSystemTimeAsFileTime(&now);
    // When the local conversion fails, the universal time is kept rather than an unset one.
    if (!pf::FileTimeToLocalFileTime(&now, &time_)) time_ = now;
    timeChanged();
}

void UxTimeCore::setNowUTC() { setNowInZone(0, 0); }

void UxTimeCore::parseLocal(const char* text) {
    // Only a text that was read is converted: a time left unchanged is
    // already what it was.
    if (parseText(text)) {
        // Converting into a separate variable keeps the parsed time intact if the conversion
        // fails.
        pf::FILETIME local;
        if (pf::FileTimeToLocalFileTime(&time_, &local)) time_ = local;
    }
    timeChanged();
}

void UxTimeCore::setNowInZone(int hours, int minutes) {
    pf::GetSystemTimeAsFileTime(&time_);
    // Both parts carry their own sign: 9 and 0 give +540 minutes, but an offset of -3:30 must be
    // passed as -3 and -30. addSteps() sends the notice.
    addSteps((static_cast<pf::INT64>(hours) * 60 + minutes) * kStepsPerMinute);
}

void UxTimeCore::setNowJST() { setNowInZone(9, 0); }

void UxTimeCore::toString(FCString& destination) const {
    char digits[24];
    // The largest 64-bit count has 20 digits, so the conversion fits and leaves room for the
    // terminator.
    const auto end = std::to_chars(digits, digits + sizeof digits - 1, getValue()).ptr;
    *end = '\0';
    destination.append(digits);
}

void UxTimeCore::fromString(const FCString& text) {
    setValue(static_cast<pf::UINT64>(text.toInt64(true)));
    timeChanged();
}

pf::DWORD UxTimeCore::write(FCFile& file) const {
    const pf::DWORD words[2] = {time_.dwLowDateTime, time_.dwHighDateTime};
    return writeWords(file, words, 2);
}

pf::DWORD UxTimeCore::read(FCFile& file) {
    // Starts from the current time, so that words a short read does not fill are stored back
    // unchanged.
    pf::DWORD words[2] = {time_.dwLowDateTime, time_.dwHighDateTime};
    const pf::DWORD got = readWords(file, words, 2);
    time_ = pf::FILETIME{words[0], words[1]};
    timeChanged();
    return got;
}

bool UxTimeCore::setFromFile(FCFile& file) {
    if (!file.isOpen()) return false;
    // A kept time of zero means the times could not be read.
    const pf::FILETIME written = file.getTime(0, false);
    if (written.dwLowDateTime == 0 && written.dwHighDateTime == 0) return false;
    time_ = written;
    timeChanged();
    return true;
}

void UxTimeCore::addSteps(pf::INT64 steps) {
    // The count is unsigned: moving before 1601 wraps around, as the
    // 64-bit word does.
    setValue(getValue() + static_cast<pf::UINT64>(steps));
    timeChanged();
}

void UxTimeCore::addDays(pf::LONG days) { addSteps(days * kStepsPerDay); }

void UxTimeCore::addHours(pf::LONG hours) { addSteps(hours * kStepsPerHour); }

void UxTimeCore::addMinutes(pf::LONG minutes) { addSteps(minutes * kStepsPerMinute); }

void UxTimeCore::addSeconds(pf::LONG seconds) { addSteps(seconds * kStepsPerSecond); }

void UxTimeCore::addTime(pf::LONG hours, pf::LONG minutes, pf::LONG seconds, pf::LONG milliseconds) {
    // Widening the hours first makes the whole expression 64-bit. Parts may differ in sign: 1 hour
    // and -30 minutes give 1,800,000 ms.
    const pf::INT64 ms = ((static_cast<pf::INT64>(hours) * 60 + minutes) * 60 + seconds) * 1000 + milliseconds;
    addSteps(ms * kStepsPerMillisecond);
}

bool UxTimeCore::setTimeOfDay(int hour, int minute, int second, int milliseconds) {
    pf::SYSTEMTIME fields;
    // The date comes from the time word itself, so this fails when that word has no calendar form.
    // Out-of-range times such as hour 24 are refused by set(), not carried into the next day.
    if (!toSystemTime(fields)) {
        timeChanged();
        return false;
    }
    return set(fields.wYear, fields.wMonth, fields.wDay, hour, minute, second, milliseconds);
}

bool UxTimeCore::difference(const UxTimeCore& other) {
    const pf::UINT64 mine = getValue();
    const pf::UINT64 theirs = other.getValue();
    const bool notEarlier = mine >= theirs;
    // The unsigned subtraction is done larger minus smaller so it cannot wrap. The result is a
    // length held as a time word: one hour shows as 1601-01-01 01:00 in the calendar fields.
    setValue(notEarlier ? mine - theirs : theirs - mine);
    timeChanged();
    return notEarlier;
}

bool UxTimeCore::toSystemTime(pf::SYSTEMTIME& out) const { return pf::FileTimeToSystemTime(&time_, &out); }

bool UxTimeCore::toLocalSystemTime(pf::SYSTEMTIME& out) const {
    pf::FILETIME local;
    return pf::FileTimeToLocalFileTime(&time_, &local) && pf::FileTimeToSystemTime(&local, &out);
}

UxTime::UxTime() { timeChanged(); }

void UxTime::timeChanged() {
    // A failed conversion leaves its output alone, so the fields are cleared here to avoid keeping
    // those of an earlier time.
    if (!toSystemTime(fields_)) fields_ = pf::SYSTEMTIME{};
}

void UxTime::setNow() {
    pf::SYSTEMTIME now;
    pf::GetLocalTime(&now);
    convertFields(now);
}

void UxTime::assign(const UxTimeCore& other) {
    // The base assignment copies only the time word and sends no notice, hence the explicit
    // refresh.
    UxTimeCore::operator=(other);
    timeChanged();
}

void UxTime::format(FCString& destination, const char* yearKey, const char* monthKey, const char* dayKey,
                    const char* hourKey, const char* minuteKey, const char* secondKey,
                    const char* millisecondsKey, char pad) const {
    // The replacements run in turn on the same text, so a later key also matches inside numbers
    // already written. Keys should therefore not look like digits.
    replaceWithNumber(destination, yearKey, fields_.wYear, 4, pad);
    replaceWithNumber(destination, monthKey, fields_.wMonth, 2, pad);
    replaceWithNumber(destination, dayKey, fields_.wDay, 2, pad);
    replaceWithNumber(destination, hourKey, fields_.wHour, 2, pad);
    replaceWithNumber(destination, minuteKey, fields_.wMinute, 2, pad);
    replaceWithNumber(destination, secondKey, fields_.wSecond, 2, pad);
    replaceWithNumber(destination, millisecondsKey, fields_.wMilliseconds, 3, pad);
}

void UxTime::formatDayOfWeek(FCString& destination, const char* key, const char* pattern) const {
    if (key == nullptr) return;
    // The remainder keeps the index inside the seven-entry name tables, which start at Sunday.
    const int day = fields_.wDayOfWeek % 7;
    FCString text(pattern != nullptr ? pattern : "");
    // The pattern is expanded in its own copy, so "%dow" elsewhere in the destination stays as it
    // is. A null pattern replaces the key with nothing.
    text.replace("%dow", kEnglishDays[day]);
    text.replace("%DOW", kJapaneseDays[day]);
    destination.replace(key, text.getText());
}
