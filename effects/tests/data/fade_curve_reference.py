#!/usr/bin/env python3
"""Reference levels of a one-step fade along the easing curves 0 to 5.

Prints one line per frame: curve, from level, to level, time (ms after the
step started, every 20 ms up to its 1000 ms) and the level the layer shows
then. A curve runs from the start level towards the target, rounded half
away from zero, clamped between the two and exactly the target once the
step's time is over.
"""
import math
import struct

STEP = 1000


def round_half_away(x):
    return math.floor(x + 0.5) if x > 0 else -math.floor(abs(x) + 0.5)


def single(x):
    return struct.unpack('f', struct.pack('f', x))[0]


def lerp(frm, to, c, d):
    return frm + round_half_away((to - frm) * c / d)


def eased(curve, frm, to, t, T):
    delta = float(to - frm)
    t = float(t)
    T = float(T)
    if curve == 0:
        return lerp(frm, to, t, T)
    if curve == 1:
        return lerp(frm, to, t * t, T * T)
    if curve == 2:
        return lerp(frm, to, math.sqrt(t), math.sqrt(T))
    if curve == 3:
        return lerp(frm, to, math.log(t + 1.0), math.log(T + 1.0))
    if curve == 4:
        s = 3.0 * delta / (2.0 * T)
        if 2.0 * t <= T:
            return frm + round_half_away(s * t)
        h = T / 2.0
        d = t - T
        return frm + round_half_away(s * h + (4.0 * s / (3.0 * T * T)) * (d ** 3 + h ** 3))
    s = 9.0 * delta / (7.0 * T)
    if 3.0 * t <= 2.0 * T:
        return frm + round_half_away(s * t)
    f = single(T)
    q = f / 3.0
    d = t - T
    return frm + round_half_away(s * 2.0 * f / 3.0 + (3.0 * s / (T * T)) * (d ** 3 + q ** 3))


def level(curve, frm, to, t):
    if t >= STEP:
        return to
    return max(min(frm, to), min(max(frm, to), eased(curve, frm, to, t, STEP)))


if __name__ == "__main__":
    for curve in range(6):
        for frm, to in ((16, 0), (3, 16)):
            for t in range(0, STEP + 1, 20):
                print(curve, frm, to, t, level(curve, frm, to, t))
