/*
 * Converts 100-nanosecond times to and from clock fields, frame counts and dotted text. Splitting
 * and composing are the base for the rest: text parsed with a rate becomes a frame count, then
 * clock fields, then a time, while text without a rate is composed directly. The functions share
 * no state, and a refused rate or null text leaves the caller's variables untouched.
 */
#include "viewport/MediaTime.h"

#include <string>
#include <vector>

#include "foundation/FCString.h"

namespace {

constexpr std::int64_t kUnitsPerMinute = 600000000;
constexpr std::int64_t kUnitsPerSecond = 10000000;
constexpr std::int64_t kUnitsPerMillisecond = 10000;
constexpr std::int64_t kUnitsPerMicrosecond = 10;

// The text split at '.' into count fields, each without the blanks and tabs
// around it, read as numbers; missing fields are 0.
std::vector<int> mediaFields(const char* text, int count) {
    std::vector<int> values(static_cast<std::size_t>(count), 0);
    const std::string all(text);
    std::size_t start = 0;
    // A field with no dot after it sets start to size + 1, which ends the loop before substr could
    // throw; values not reached keep their 0.
    for (int i = 0; i < count && start <= all.size(); ++i) {
        std::size_t end = all.find('.', start);
        if (end == std::string::npos) end = all.size();
        std::string field = all.substr(start, end - start);
        const std::size_t first = field.find_first_not_of(" \t");
        const std::size_t last = field.find_last_not_of(" \t");
        field = first == std::string::npos ? std::string() : field.substr(first, last - first + 1);
        values[static_cast<std::size_t>(i)] = FCString(field.c_str()).toInt();
        start = end + 1;
    }
    return values;
}

}  // namespace

// Each remainder feeds the next smaller unit: 615000000 gives 1 minute, 1 second, 500
// milliseconds, 0 microseconds. A negative time gives fields that are negative or 0.
void splitMediaTime(std::int64_t time, int& minutes, int& seconds, int& milliseconds, int& microseconds) {
    minutes = static_cast<int>(time / kUnitsPerMinute);
    std::int64_t rest = time % kUnitsPerMinute;
    seconds = static_cast<int>(rest / kUnitsPerSecond);
    rest %= kUnitsPerSecond;
    milliseconds = static_cast<int>(rest / kUnitsPerMillisecond);
    rest %= kUnitsPerMillisecond;
    microseconds = static_cast<int>(rest / kUnitsPerMicrosecond);
}

void composeMediaTime(int minutes, int seconds, int milliseconds, int microseconds, std::int64_t& time) {
    time = (((static_cast<std::int64_t>(minutes) * 60 + seconds) * 1000 + milliseconds) * 1000 + microseconds) *
           kUnitsPerMicrosecond;
}

void frameClockToTime(int& minutes, int& seconds, int& frame, int& microseconds, int rate) {
    if (rate <= 0) return;
    std::int64_t time = 0;
    composeMediaTime(minutes, seconds, 0, 0, time);
    // Frame 1 at rate 30 gives 333333 + 10 units, so 33 ms 334 µs, which mediaTimeToFrames counts
    // as 1.00002 and truncates to 1; without the extra microsecond it would be 0.99999 and become
    // 0.
    time += static_cast<std::int64_t>(frame) * kUnitsPerSecond / rate + kUnitsPerMicrosecond;
    splitMediaTime(time, minutes, seconds, frame, microseconds);
}

void framesToMediaTime(std::int64_t& time, int frames, int rate) {
    if (rate < 1) return;
    int minutes = frames / rate / 60;
    int seconds = frames / rate % 60;
    int frame = frames % rate;
    int microseconds = 0;
    frameClockToTime(minutes, seconds, frame, microseconds, rate);
    composeMediaTime(minutes, seconds, frame, microseconds, time);
}

void parseMediaTime(std::int64_t& time, const char* text, int rate) {
    if (text == nullptr) return;
    if (rate <= 0) {
        const std::vector<int> f = mediaFields(text, 4);
        composeMediaTime(f[0], f[1], f[2], f[3], time);
        return;
    }
    const std::vector<int> f = mediaFields(text, 3);
    // The frame field may exceed the rate: "0.1.45" at 30 is 75 frames, carried into 2 seconds and
    // frame 15.
    const std::int64_t frames = static_cast<std::int64_t>(rate) * (static_cast<std::int64_t>(f[0]) * 60 + f[1]) + f[2];
    framesToMediaTime(time, static_cast<int>(frames), rate);
}

int mediaTimeToFrames(std::int64_t time, double rate) {
    // Written as a negation so that a NaN rate is refused too.
    if (!(rate > 0)) return 0;
    int minutes = 0;
    int seconds = 0;
    int milliseconds = 0;
    int microseconds = 0;
    splitMediaTime(time, minutes, seconds, milliseconds, microseconds);
    const double frames = rate * minutes * 60 + rate * seconds +
                          rate * (static_cast<double>(milliseconds) * 1000 + microseconds) * 10 / 10000000.0;
    return static_cast<int>(frames);
}
