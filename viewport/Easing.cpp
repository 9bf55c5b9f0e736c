/*
 * Moves integer values along timed curves and holds the rounding, percentage and multiple
 * arithmetic that goes with them. applyEasing settles equal ends and elapsed time itself, so
 * easedValue is entered only with t below the duration and can divide by it. The curves round the
 * offset from the start, not the final value, and the result is then clamped between both ends.
 */
#include "viewport/Easing.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// The value of the curve at t < T, before clamping.
int easedValue(int type, int from, int to, double t, double T) {
    const double delta = static_cast<double>(to) - static_cast<double>(from);
    switch (type) {
    case 0:
        return lerpRounded(from, to, t, T);
    case 1:
        // Halfway from 0 to 100 this gives 25, since 50² / 100² is a quarter.
        return lerpRounded(from, to, t * t, T * T);
    case 2:
        return lerpRounded(from, to, std::sqrt(t), std::sqrt(T));
    case 3:
        return lerpRounded(from, to, std::log(t + 1.0), std::log(T + 1.0));
    case 4: {
        // s is the speed of the straight part. For delta 100 and T 100 it is 1.5, which reaches 75
        // at t = 50; the cubic starts there with the same slope and adds 25 by the end.
        const double s = 3.0 * delta / (2.0 * T);
        if (2.0 * t <= T) return from + roundHalfAway(s * t);
        const double h = T / 2.0;
        const double d = t - T;
        return from + roundHalfAway(s * h + (4.0 * s / (3.0 * T * T)) * (d * d * d + h * h * h));
    }
    case 5: {
        // For delta 70 and T 90 the speed is 1: the line reaches 60 at t = 60 and the cubic adds
        // the last 10.
        const double s = 9.0 * delta / (7.0 * T);
        if (3.0 * t <= 2.0 * T) return from + roundHalfAway(s * t);
        // The bend is placed from the duration in single precision.
        const double single = static_cast<double>(static_cast<float>(T));
        const double q = single / 3.0;
        const double d = t - T;
        return from + roundHalfAway(s * 2.0 * single / 3.0 + (3.0 * s / (T * T)) * (d * d * d + q * q * q));
    }
    default:
        return from;
    }
}

}  // namespace

void applyEasing(int type, UxTriad<int>* triads, int count, std::uint32_t t, std::uint32_t duration) {
    if (type < 0 || type > 5 || count < 1 || triads == nullptr) return;
    for (int i = 0; i < count; ++i) {
        UxTriad<int>& triad = triads[i];
        triad.current = triad.from;
        if (triad.from == triad.to) continue;
        // A duration of 0 ends here too, which keeps it out of the divisions.
        if (t >= duration) {
            triad.current = triad.to;
            continue;
        }
        const int v = easedValue(type, triad.from, triad.to, t, duration);
        // to may lie below from, and clamp needs its lower bound first.
        triad.current = std::clamp(v, std::min(triad.from, triad.to), std::max(triad.from, triad.to));
    }
}

int calcEasingInt(int type, int value, std::uint32_t t, std::uint32_t duration) {
    UxTriad<int> triad(0, 0, value);
    applyEasing(type, &triad, 1, t, duration);
    return triad.current;
}

unsigned calcEasingUnsigned(int type, unsigned value, std::uint32_t t, std::uint32_t duration) {
    return static_cast<unsigned>(calcEasingInt(type, static_cast<int>(value), t, duration));
}

int lerpRounded(double from, double to, double c, double d) {
    if (from == to) return static_cast<int>(from);
    // From 10 to 5 at half way the offset -2.5 becomes -3, which gives 7.
    return static_cast<int>(from) + roundHalfAway((to - from) * c / d);
}

int roundHalfAway(double x) {
    // floor works on the magnitude, so -2.5 becomes -3 just as 2.5 becomes 3.
    const double r = x > 0 ? std::floor(x + 0.5) : -std::floor(std::fabs(x) + 0.5);
    // Values beyond int (and NaN) have no meaning here; keep the conversion defined.
    if (!(r > static_cast<double>(INT_MIN) - 1.0)) return INT_MIN;
    if (!(r < static_cast<double>(INT_MAX) + 1.0)) return INT_MAX;
    return static_cast<int>(r);
}

int roundHalfAwayF(float x) {
    const float r = x > 0 ? std::floor(x + 0.5f) : -std::floor(std::fabs(x) + 0.5f);
    return roundHalfAway(static_cast<double>(r));
}

int applyPercent(int percent, int value, bool invert) {
    const std::int64_t p = static_cast<std::int64_t>(value) * (invert ? 100 - static_cast<std::int64_t>(percent) : percent);
    // 25 percent of 10 is 250: 2, and the remainder 50 adds 1.
    return static_cast<int>(p / 100 + (p % 100 >= 50 ? 1 : 0));
}

int calcPercent(int value, int total, bool invert) {
    if (total == 0) return 0;
    // Works in tenths of a percent: 2 of 3 gives 666, then 66 and a last digit above 4, so 67.
    const std::int64_t q = static_cast<std::int64_t>(value) * 1000 / total;
    const std::int64_t r = q / 10 + (q % 10 > 4 ? 1 : 0);
    return static_cast<int>(invert ? 100 - r : r);
}

int lcm(int a, int b) {
    if (a <= 0 || b <= 0) return 0;
    std::int64_t x = a;
    std::int64_t y = b;
    // Euclid's algorithm leaves the greatest common divisor in x: 4 and 6 give 2, and 24 / 2 is
    // 12.
    while (y != 0) {
        const std::int64_t rest = x % y;
        x = y;
        y = rest;
    }
    const std::int64_t multiple = static_cast<std::int64_t>(a) * b / x;
    return multiple > INT_MAX ? 0 : static_cast<int>(multiple);
}
