// Media times: signed 64-bit counts of 100-nanosecond units (10,000,000 a
// second), split into and composed from minutes, seconds, milliseconds and
// microseconds, or counted in frames of a frame rate.
#pragma once

#include <cstdint>

// minutes, seconds, milliseconds and microseconds of the time (truncating
// 64-bit divisions).
void splitMediaTime(std::int64_t time, int& minutes, int& seconds, int& milliseconds, int& microseconds);
// (((minutes × 60 + seconds) × 1000 + milliseconds) × 1000 + microseconds) × 10.
void composeMediaTime(int minutes, int seconds, int milliseconds, int microseconds, std::int64_t& time);
// Minutes and seconds plus frame / rate seconds plus one microsecond, split
// back into the four fields (the frame field receives the milliseconds).
// Nothing for a rate not above 0.
void frameClockToTime(int& minutes, int& seconds, int& frame, int& microseconds, int rate);
// The time of the frame count at the rate (one microsecond late, so that
// converting back lands inside the frame). Nothing for a rate below 1.
void framesToMediaTime(std::int64_t& time, int frames, int rate);
// Without a rate (0 or less) the text is "minutes.seconds.milliseconds.
// microseconds"; with one "minutes.seconds.frame". Missing fields count 0;
// blanks and tabs around the fields are ignored. Nothing for a null text.
void parseMediaTime(std::int64_t& time, const char* text, int rate);
// The frame the time lies in at the rate, truncated; 0 for a rate not above 0.
int mediaTimeToFrames(std::int64_t time, double rate);
