// UxCalcData: the base of the interpolated tracks (UxAreaData, UxIntData):
// a duration in milliseconds and a curve type that move a value from a
// start to an end as time passes. Curve types: 0 linear, 1 quadratic (slow
// start), 2 square root (fast start), 3 logarithmic; others are linear.
#pragma once

#include <cstdint>

class UxCalcData {
public:
    UxCalcData() = default;
    UxCalcData(const UxCalcData&) = default;
    UxCalcData& operator=(const UxCalcData&) = default;
    virtual ~UxCalcData() = default;

    // Moves the track to t milliseconds after it was set; type −1 takes the
    // track's own curve.
    virtual void calc(std::uint32_t t, int type) = 0;

    void setDuration(int duration) { duration_ = duration; }
    int getDuration() const { return duration_; }
    // Ignored when negative.
    void setType(int type) {
        if (type >= 0) type_ = type;
    }
    int getType() const { return type_; }
    bool isDone(std::uint32_t t) const { return t >= static_cast<std::uint32_t>(duration_); }

    // The part of delta reached at t of duration: 0 for delta 0, delta from
    // the duration on; else |delta| shaped by the curve, kept within
    // 0 .. |delta|, with the sign of delta.
    static int curve(int type, int delta, std::uint32_t t, std::uint32_t duration);
    // from + curve (type, to − from, now − start, end − start).
    static int curveValue(int type, int from, int to, std::uint32_t start, std::uint32_t end, std::uint32_t now);

    // The part of delta reached at t of the track's duration; type −1 takes
    // the track's own curve.
    int calcDelta(int delta, std::uint32_t t, int type) const;
    // The value between from and to at t of the track's duration; type −1
    // takes the track's own curve.
    int interpolate(int from, int to, std::uint32_t t, int type) const;

protected:
    // The argument when not negative, else the track's curve.
    int typeFor(int type) const { return type >= 0 ? type : type_; }

    int duration_ = 0;
    int type_ = 0;
};
