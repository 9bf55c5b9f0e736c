/*
 * Shapes how far a value has moved after some elapsed time. The work is done in curve, which takes
 * the magnitude of the change, scales it by the chosen curve and puts the sign back; the other
 * functions turn absolute times or the track's own duration and type into its arguments.
 */
#include "viewport/UxCalcData.h"

#include <cmath>
#include <cstdlib>

int UxCalcData::curve(int type, int delta, std::uint32_t t, std::uint32_t duration) {
    if (delta == 0) return 0;
    // Also takes a duration of 0, so the divisions below have a divisor of at least 1.
    if (t >= duration) return delta;
    const std::int64_t m = std::llabs(static_cast<std::int64_t>(delta));
    std::int64_t d;
    switch (type) {
    case 1: {
        // The squares in 64 bits keep durations of 65 536 ms and more right
        // (t < duration here, so duration is at least 1).
        const auto tt = static_cast<std::uint64_t>(t) * t;
        const auto dd = static_cast<std::uint64_t>(duration) * duration;
        // A 64-bit square times the magnitude can pass 64 bits, hence the 128-bit product. Delta
        // 100 at 500 of 1000 gives 25 here, 50 linearly and 70 by square root.
        d = static_cast<std::int64_t>(static_cast<unsigned __int128>(tt) * static_cast<std::uint64_t>(m) / dd);
        break;
    }
    case 2:
        d = static_cast<std::int64_t>(
            std::sqrt(static_cast<double>(m) * static_cast<double>(m) * static_cast<double>(t) / duration));
        break;
    case 3:
        // ln 1 = 0: a duration of 1 has only t = 0 left, which gives 0.
        d = t == 0 || duration <= 1
                ? 0
                : static_cast<std::int64_t>(static_cast<double>(m) * std::log(static_cast<double>(t)) /
                                            std::log(static_cast<double>(duration)));
        break;
    default:
        d = m * static_cast<std::int64_t>(t) / static_cast<std::int64_t>(duration);
        break;
    }
    if (d < 0) d = 0;
    if (d > m) d = m;
    return static_cast<int>(delta < 0 ? -d : d);
}

int UxCalcData::curveValue(int type, int from, int to, std::uint32_t start, std::uint32_t end, std::uint32_t now) {
    // The times are subtracted unsigned, so a tick counter that wraps between start and now still
    // gives the right elapsed time.
    return from + curve(type, to - from, now - start, end - start);
}

int UxCalcData::calcDelta(int delta, std::uint32_t t, int type) const {
    return curve(typeFor(type), delta, t, static_cast<std::uint32_t>(duration_));
}

int UxCalcData::interpolate(int from, int to, std::uint32_t t, int type) const {
    return curveValue(typeFor(type), from, to, 0, static_cast<std::uint32_t>(duration_), t);
}
