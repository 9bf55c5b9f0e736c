#!/usr/bin/env python3
"""Reference values of the two stopping easing curves (types 4 and 5).

Prints one line per case: type, value, t, T, expected value reached when
running from 0 to value. Double precision throughout, with the duration
rounded to single precision where the type-5 curve places its bend.
"""
import math
import struct


def round_half_away(x):
    return math.floor(x + 0.5) if x > 0 else -math.floor(abs(x) + 0.5)


def single(x):
    return struct.unpack('f', struct.pack('f', x))[0]


def eased(kind, frm, to, t, T):
    delta = float(to) - float(frm)
    t = float(t)
    T = float(T)
    if kind == 4:
        s = 3.0 * delta / (2.0 * T)
        if 2.0 * t <= T:
            return frm + round_half_away(s * t)
        h = T / 2.0
        d = t - T
        return frm + round_half_away(s * h + (4.0 * s / (3.0 * T * T)) * (d * d * d + h * h * h))
    s = 9.0 * delta / (7.0 * T)
    if 3.0 * t <= 2.0 * T:
        return frm + round_half_away(s * t)
    f = single(T)
    q = f / 3.0
    d = t - T
    return frm + round_half_away(s * 2.0 * f / 3.0 + (3.0 * s / (T * T)) * (d * d * d + q * q * q))


def value_reached(kind, value, t, T):
    if value == 0:
        return 0
    if t >= T:
        return value
    v = eased(kind, 0, value, t, T)
    return max(min(0, value), min(max(0, value), v))


def main():
    for kind in (4, 5):
        for value in (100, -37, 1000, 12345, 2147483):
            for T in (3, 7, 30, 100, 1001, 16777217, 4000000001):
                bend = T // 2 if kind == 4 else 2 * T // 3
                times = {0, 1, bend - 1, bend, bend + 1, T - 2, T - 1, T}
                for t in sorted(x for x in times if 0 <= x <= T):
                    print(kind, value, t, T, value_reached(kind, value, t, T))


main()
