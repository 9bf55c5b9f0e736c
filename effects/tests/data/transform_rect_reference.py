#!/usr/bin/env python3
"""Reference rectangles of a layer transform along the easing curves 0 to 5.

One entry with delay 100 and duration 900 moves the source rectangle from
(0, 0, 32, 24) to (8, 6, 20, 30) and the screen rectangle from
(0, 0, 16, 16) to (8, 10, 30, 40) (left, top, right, bottom). Each edge is the from edge plus the curve's
value between 0 and the edge's distance (the curve of the fade reference,
clamped between 0 and the distance, the distance itself once the time is
over); the rectangle is then normalised. Up to the delay nothing moves.

Prints one line per curve and frame (every 20 ms up to 1100 ms): curve,
time, the source rectangle's four edges, the screen rectangle's four edges.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fade_curve_reference import eased  # noqa: E402

DELAY = 100
DURATION = 900
SOURCE = ((0, 0, 32, 24), (8, 6, 20, 30))
SCREEN = ((0, 0, 16, 16), (8, 10, 30, 40))


def calc(curve, distance, t):
    if distance == 0:
        return 0
    if t >= DURATION:
        return distance
    v = eased(curve, 0, distance, t, DURATION)
    return max(min(0, distance), min(max(0, distance), v))


def rect_at(curve, frm, to, t):
    if t <= DELAY:
        return frm
    left, top, right, bottom = (f + calc(curve, g - f, t - DELAY) for f, g in zip(frm, to))
    return (min(left, right), min(top, bottom), max(left, right), max(top, bottom))


if __name__ == "__main__":
    for curve in range(6):
        for t in range(0, 1101, 20):
            print(curve, t, *rect_at(curve, *SOURCE, t), *rect_at(curve, *SCREEN, t))
