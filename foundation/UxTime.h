// Points in time. UxTimeCore holds a FILETIME (100 ns units since
// 1601-01-01) in local or universal time, as the setter produced it: the
// constructor, setNow, set and parse give the time as written or as the
// local clock shows it; setNowUTC, setNowInZone and setNowJST start from
// the universal clock; parseLocal converts from universal to local time.
// UxTime adds the calendar fields of the same moment, refreshed after every
// change, and formats them into texts by placeholder keys.
#pragma once

#include "platform/files/FileTime.h"
#include "platform/kernel/SystemTime.h"
#include "platform/kernel/Types.h"

class FCFile;
class FCString;

class UxTimeCore {
public:
    // The local time now.
    UxTimeCore();
    UxTimeCore(const UxTimeCore& other) = default;
    // Copies the time word.
    UxTimeCore& operator=(const UxTimeCore& other) = default;
    virtual ~UxTimeCore() = default;

    // A date text: an HTTP date ("Tue, 15 Nov 1994 08:12:31 GMT", the
    // dashed "Tuesday, 15-Nov-94 08:12:31 GMT" or "Tue Nov 15 08:12:31
    // 1994") when it does not start with a digit, else the numeric form
    // year/month/day hour:minute:second:milliseconds. The zone is not
    // applied. A date that cannot be converted leaves the time unchanged.
    virtual void parse(const char* text);
    // The conversions below return false, leaving the time unchanged, when
    // a field is out of range.
    virtual bool set(const pf::SYSTEMTIME& fields);
    virtual void set(pf::DWORD low, pf::DWORD high);
    // The day of week is worked out from the date.
    virtual bool set(int year, int month, int day, int hour, int minute, int second, int milliseconds);
    // The local time now.
    virtual void setNow();
    // The universal time now.
    virtual void setNowUTC();
    // As parse, then converted from universal to local time.
    virtual void parseLocal(const char* text);
    // year-month-dayThour:minute:second[.fraction][+hh[:mm] or -hh[:mm]],
    // set as written (the zone is not applied); the fraction gives the
    // milliseconds (".5" is 500). Returns the zone's offset in seconds,
    // negative for "-", 0 without a zone or with "Z".
    virtual int parseISO8601(const char* text);
    // The universal time now plus hours * 60 + minutes minutes.
    virtual void setNowInZone(int hours, int minutes);
    // Japan standard time now.
    virtual void setNowJST();
    // Appends the 64-bit count in decimal.
    virtual void toString(FCString& destination) const;
    // The stream form: the low word, then the high word (8 bytes,
    // little-endian). Returns the bytes transferred; 0, doing nothing, when
    // the file is not open.
    virtual pf::DWORD write(FCFile& file) const;
    // Reads the count (FCString::toInt64) from the text's cursor.
    virtual void fromString(const FCString& text);
    // A record cut short by the end of the file leaves the time and the
    // file's position as they were (and returns the bytes there were).
    virtual pf::DWORD read(FCFile& file);
    // The adders move the time by signed counts; the products are 64-bit.
    virtual void addDays(pf::LONG days);
    virtual void addHours(pf::LONG hours);
    virtual void addMinutes(pf::LONG minutes);
    virtual void addSeconds(pf::LONG seconds);
    virtual void addTime(pf::LONG hours, pf::LONG minutes, pf::LONG seconds, pf::LONG milliseconds);
    // Keeps the date and replaces the time of day.
    virtual bool setTimeOfDay(int hour, int minute, int second, int milliseconds);
    // Replaces the time by the absolute difference to the other; true when
    // this time was at or after the other.
    virtual bool difference(const UxTimeCore& other);

    // The file's last-write time in local time, when the file is open and
    // its times can be read; false, unchanged, otherwise.
    bool setFromFile(FCFile& file);

    // The time word as calendar fields, as it is or converted from universal
    // to local time first; false, out unchanged, when it cannot be.
    bool toSystemTime(pf::SYSTEMTIME& out) const;
    bool toLocalSystemTime(pf::SYSTEMTIME& out) const;

    const pf::FILETIME& getFileTime() const { return time_; }
    pf::UINT64 getValue() const;

protected:
    // Called after every operation that may have changed the time word.
    virtual void timeChanged() {}
    void setValue(pf::UINT64 value);
    // Sets the time from fields; false, unchanged, when they do not convert.
    bool convertFields(const pf::SYSTEMTIME& fields);

private:
    // parse without the notice; true when the time was set.
    bool parseText(const char* text);
    bool parseHttpDate(const char* text);
    bool parseNumericDate(const char* text);
    void addSteps(pf::INT64 steps);

    pf::FILETIME time_{};
};

class UxTime : public UxTimeCore {
public:
    // The local time now, with its fields.
    UxTime();
    UxTime(const UxTime& other) = default;
    UxTime& operator=(const UxTime& other) = default;
    ~UxTime() override = default;

    // Fills the fields from the local clock and converts them.
    void setNow() override;
    // Copies the time word and refreshes the fields.
    virtual void assign(const UxTimeCore& other);

    // Replaces every occurrence of each key that is not null in the
    // destination by the field's decimal value. With a pad character the
    // year is written at least four wide, the milliseconds three and the
    // others two, filled on the left; with pad character 0 no width.
    void format(FCString& destination, const char* yearKey, const char* monthKey, const char* dayKey,
                const char* hourKey, const char* minuteKey, const char* secondKey, const char* millisecondsKey,
                char pad) const;
    // Replaces every occurrence of the key in the destination by the
    // pattern with "%dow" made the English ("SUN") and "%DOW" the Japanese
    // day name of the day of week.
    void formatDayOfWeek(FCString& destination, const char* key, const char* pattern) const;

    // The calendar form of the time word; all zero while the time word is
    // past what the calendar fields can hold.
    const pf::SYSTEMTIME& getFields() const { return fields_; }

protected:
    void timeChanged() override;

private:
    pf::SYSTEMTIME fields_{};
};
