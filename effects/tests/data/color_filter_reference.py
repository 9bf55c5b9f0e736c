#!/usr/bin/env python3
"""Reference colour tables of a colour filter on an 8-bit layer.

The layer's table starts as entry i = (blue i, green 255 - i, red 7 i mod
256). The filter moves it towards colour 0x3366CC (0x00RRGGBB) by level 160
of 256 over 1000 ms: the target channel is c + ((160 (k - c)) >> 8) with an
arithmetic shift (k the colour's channel), and at t ms the shown channel is
from + (target - from) t / 1000, the division truncated towards zero.

Prints one line per time and entry: t, index, blue, green, red.
"""

COLOUR = 0x3366CC
LEVEL = 160
DURATION = 1000
TIMES = (0, 20, 300, 500, 980, 1000)


def start(i):
    return (i, 255 - i, (7 * i) % 256)


def tint(entry):
    k = (COLOUR & 0xFF, (COLOUR >> 8) & 0xFF, (COLOUR >> 16) & 0xFF)
    return tuple(c + ((LEVEL * (t - c)) >> 8) for c, t in zip(entry, k))


def toward_zero(a, b):
    q = abs(a) // b
    return q if a >= 0 else -q


def shown(i, t):
    frm = start(i)
    if t >= DURATION:
        return tint(frm)
    return tuple(f + toward_zero((g - f) * t, DURATION) for f, g in zip(frm, tint(frm)))


for t in TIMES:
    for i in range(256):
        print(t, i, *shown(i, t))
