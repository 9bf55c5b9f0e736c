#!/usr/bin/env python3
"""The insertion screen's rules written without the engine.

indexes LIST_X LIST_Y LIST_W LIST_H SCREEN_X SCREEN_Y SCREEN_W SCREEN_H FILLED X,Y,W,H ...
    prints "result upper lower" for each dragged rectangle: 100-pixel rows
    from the list's top, rows 0 to FILLED-1 filled.
lids VLID ...
    prints the viewport layer of each script layer id (-1 and below as given)."""
import sys

# Script layer ids 0-999 as runs (first, last, first slot).
RUNS = [(0, 11, 0), (12, 19, 24), (20, 21, 36), (22, 29, 34), (30, 31, 50), (32, 39, 44), (40, 49, 92),
        (50, 50, 131), (51, 54, 138), (55, 55, 143), (56, 68, 155), (69, 71, 182), (72, 77, 186), (78, 79, 196),
        (80, 86, 200), (87, 288, 87), (289, 289, 91), (290, 290, 66), (291, 291, 123), (292, 292, 23),
        (293, 293, 35), (294, 294, 24), (295, 295, 49), (296, 296, 38), (297, 297, 63), (298, 298, 52),
        (299, 299, 103), (300, 326, 4), (327, 327, 23), (328, 328, 24), (329, 337, 35), (338, 338, 38),
        (339, 347, 49), (348, 348, 52), (349, 357, 63), (358, 358, 66), (359, 367, 77), (368, 368, 80),
        (369, 369, 91), (370, 399, 88), (400, 499, 36), (500, 549, 50), (550, 599, 64), (600, 648, 92),
        (649, 649, 103), (650, 698, 104), (699, 699, 123), (700, 709, 131), (710, 710, 132), (711, 749, 142),
        (750, 799, 133), (800, 809, 144), (810, 819, 155), (820, 839, 160), (840, 849, 182), (850, 869, 186),
        (870, 889, 200), (890, 899, 202), (900, 909, 203), (910, 910, 204), (911, 919, 214), (920, 920, 205),
        (921, 929, 224), (930, 930, 207), (931, 999, 234)]


def lid(vlid):
    if vlid < 0:
        return vlid
    for first, last, slot in RUNS:
        if first <= vlid <= last:
            return slot + vlid - first
    return -1


def trunc_div(a, b):
    q = abs(a) // b
    return q if a >= 0 else -q


def meets(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def indexes(list_rect, screen_rect, filled, dragged):
    def is_filled(row):
        return 0 <= row < filled
    if meets(dragged, list_rect):
        top = trunc_div(dragged[1] - list_rect[1], 100)
        bottom = trunc_div(dragged[1] + dragged[3] - list_rect[1] - 1, 100)
        if not is_filled(top):
            return (1, bottom, -2) if is_filled(bottom) else (3, -2, -2)
        if top == bottom:
            return 1, top, -2
        return 2, top, bottom if is_filled(bottom) else -2
    if meets(dragged, screen_rect):
        return 3, -2, -2
    return 0, -2, -2


def main(argv):
    if argv[0] == "lids":
        for v in argv[1:]:
            print(lid(int(v)))
        return
    n = [int(v) for v in argv[1:10]]
    for text in argv[10:]:
        print(*indexes(n[0:4], n[4:8], n[8], [int(v) for v in text.split(",")]))


main(sys.argv[1:])
