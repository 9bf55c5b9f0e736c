// The easing curves of the timed effects and the small arithmetic helpers
// that go with them: rounding halves away from zero, percentages and the
// least common multiple.
//
// Curve types: 0 linear, 1 accelerating (t²), 2 decelerating (√t),
// 3 logarithmic (ln (t + 1)), 4 linear at 1.5 times the average speed up to
// half the duration and then a cubic that stops at the end, 5 the same at
// 9/7 times the average speed up to two thirds of the duration.
#pragma once

#include <cstdint>

#include "viewport/UxTriad.h"

// Sets current of each of the count triads for elapsed time t of duration T:
// from when from equals to, to when t ≥ T, else the curve's value clamped
// to the range between from and to. A type above 5 or a count below 1
// leaves the triads as they are.
void applyEasing(int type, UxTriad<int>* triads, int count, std::uint32_t t, std::uint32_t duration);
// applyEasing on one triad from 0 to value; its current (0 for an unknown
// type).
int calcEasingInt(int type, int value, std::uint32_t t, std::uint32_t duration);
unsigned calcEasingUnsigned(int type, unsigned value, std::uint32_t t, std::uint32_t duration);

// from + roundHalfAway ((to − from) × c / d); from when from equals to.
int lerpRounded(double from, double to, double c, double d);
// The nearest integer, halves away from zero.
int roundHalfAway(double x);
int roundHalfAwayF(float x);

// value × percent / 100 rounded half up (percent replaced by 100 − percent
// when invert is set), in 64 bits.
int applyPercent(int percent, int value, bool invert);
// value / total as a rounded percentage (100 minus it when invert is set);
// 0 for a total of 0. In 64 bits.
int calcPercent(int value, int total, bool invert);
// The least common multiple; 0 when either is 0 or negative, or when the
// multiple does not fit in an int.
int lcm(int a, int b);
