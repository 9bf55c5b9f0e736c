// UxTimeCore: reading dates from text (HTTP dates, the numeric form and
// ISO 8601).
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/UxTime.h"

namespace {

// Numbers are read with saturation, so that a long run of digits stays a
// large (and therefore rejected) field value instead of overflowing.
constexpr int kNumberLimit = 999999999;

bool isTimeDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the digits at p (none: 0) and leaves p after them.
int readTimeNumber(const char*& p) {
    int value = 0;
    for (; isTimeDigit(*p); ++p) {
        if (value <= kNumberLimit / 10) value = value * 10 + (*p - '0');
        else value = kNumberLimit;
    }
    return value;
}

// Reads at most maxDigits digits at p and leaves p after them.
int readDigits(const char*& p, int maxDigits) {
    int value = 0;
    for (int i = 0; i < maxDigits && isTimeDigit(*p); ++i, ++p) value = value * 10 + (*p - '0');
    return value;
}

// Reads the number at p, then moves p past the next stop character.
// False, with p at the end, when there is none.
bool readUpTo(const char*& p, char stop, int& value) {
    value = readTimeNumber(p);
    const char* found = std::strchr(p, stop);
    if (found == nullptr) {
        p += std::strlen(p);
        return false;
    }
    p = found + 1;
    return true;
}

// The month of a lower-case name from its first letters; 0 when none.
int monthFromName(const std::string& name) {
    struct Prefix {
        const char* letters;
        int month;
    };
    static constexpr Prefix kPrefixes[] = {
        {"ap", 4}, {"au", 8}, {"d", 12}, {"fe", 2}, {"ja", 1}, {"jun", 6}, {"jul", 7},
        {"mar", 3}, {"may", 5}, {"n", 11}, {"o", 10}, {"se", 9},
    };
    for (const Prefix& prefix : kPrefixes) {
        if (name.compare(0, std::strlen(prefix.letters), prefix.letters) == 0) return prefix.month;
    }
    return 0;
}

// Two-digit years of the dashed HTTP date: 70 to 99 are 1970 to 1999,
// 0 to 69 are 2000 to 2069.
int fullYear(int year, int digits) {
    if (digits > 2) return year;
    return year + (year < 70 ? 2000 : 1900);
}

// The fields of an HTTP date: lower-cased, split at comma, space and TAB.
// Runs of separators count as one, so that every standard form (which put
// a comma and a space, or two spaces, between fields) keeps its date, time
// and year within the six fields that are read.
std::vector<std::string> httpFields(const char* text) {
    constexpr std::size_t kMaxFields = 6;
    std::vector<std::string> fields;
    std::string field;
    for (const char* p = text;; ++p) {
        const char c = *p;
        if (c == '\0' || c == ',' || c == ' ' || c == '\t') {
            if (!field.empty()) fields.push_back(field);
            field.clear();
            if (c == '\0' || fields.size() == kMaxFields) break;
        } else {
            field += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return fields;
}

}  // namespace

bool UxTimeCore::parseText(const char* text) {
    if (text == nullptr) text = "";
    return isTimeDigit(text[0]) ? parseNumericDate(text) : parseHttpDate(text);
}

bool UxTimeCore::parseHttpDate(const char* text) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    for (const std::string& field : httpFields(text)) {
        const char* p = field.c_str();
        if (isTimeDigit(field[0])) {
            if (field.find('-') != std::string::npos && field.find(':') == std::string::npos) {
                // The dashed date day-month-year.
                day = readTimeNumber(p);
                if (*p == '-') ++p;
                const char* name = p;
                while (*p != '\0' && *p != '-') ++p;
                if (month == 0) month = monthFromName(std::string(name, p));
                if (*p == '-') ++p;
                const char* digits = p;
                year = readTimeNumber(p);
                year = fullYear(year, static_cast<int>(p - digits));
            } else if (field.size() <= 3) {
                day = readTimeNumber(p);
            } else if (field.size() == 4) {
                year = readTimeNumber(p);
            } else {
                hour = readTimeNumber(p);
                if (*p == ':') minute = readTimeNumber(++p);
                if (*p == ':') second = readTimeNumber(++p);
            }
        } else if (field[0] == '+' || field[0] == '-') {
            // A zone offset: read over and not applied.
        } else if (month == 0) {
            month = monthFromName(field);
        }
    }
    return set(year, month, day, hour, minute, second, 0);
}

bool UxTimeCore::parseNumericDate(const char* text) {
    struct Part {
        char separator;
        int value;
    };
    // year / month / day, space, hour : minute : second : milliseconds
    Part parts[] = {{'/', 0}, {'/', 0}, {' ', 0}, {':', 0}, {':', 0}, {':', 0}};
    const char* p = text;
    const int year = readTimeNumber(p);
    for (Part& part : parts) {
        p = std::strchr(p, part.separator);
        if (p == nullptr) break;  // this number and the ones after stay 0
        while (*p == part.separator) ++p;
        part.value = readTimeNumber(p);
    }
    return set(year, parts[0].value, parts[1].value, parts[2].value, parts[3].value, parts[4].value,
               parts[5].value);
}

int UxTimeCore::parseISO8601(const char* text) {
    if (text == nullptr) text = "";
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, milliseconds = 0;
    int zone = 0;
    const char* p = text;
    if (readUpTo(p, '-', year) && readUpTo(p, '-', month) && readUpTo(p, 'T', day) && readUpTo(p, ':', hour) &&
        readUpTo(p, ':', minute)) {
        second = readTimeNumber(p);
        p = std::strpbrk(p, ".+-");
        if (p != nullptr && *p == '.') {
            // A decimal fraction of a second: the first three digits are
            // the milliseconds (".5" is 500), further digits are dropped.
            ++p;
            const char* digits = p;
            milliseconds = readDigits(p, 3);
            for (int count = static_cast<int>(p - digits); count < 3; ++count) milliseconds *= 10;
            p = std::strpbrk(p, "+-");
        }
        if (p != nullptr) {
            const int sign = *p == '-' ? -1 : 1;
            ++p;
            // Hours and minutes with or without the colon (+09:00, +0900, +09).
            const int zoneHours = readDigits(p, 2);
            if (*p == ':') ++p;
            const int zoneMinutes = readDigits(p, 2);
            zone = sign * (zoneHours * 3600 + zoneMinutes * 60);
        }
    }
    // When the day did not end at "T" the reading above stopped early; the
    // date read so far (year, month, day) still counts.
    set(year, month, day, hour, minute, second, milliseconds);
    return zone;
}
