#!/usr/bin/env python3
"""Reference frames of a raster wave drawn in place into an 8-bit layer.

Arguments: width height band amplitude period step until source-file.
The source file holds width x height pixel bytes, rows from the top. The
table has n = height // band + 1 entries, entry i = trunc(amplitude x
sin(2 x i x 3.1415926 / n)), stored twice. Frames come every step ms from
0 to until; a frame draws when its index ((t mod period) x n // period)
differs from the last one drawn: band k, counted in rows from the bottom
row up, is the source's band shifted by entry index + k; a right shift d
repeats the row's first pixel d times, a left shift drops the row's first
|d| pixels and leaves the layer's last |d| pixels as they were.

Prints one line per frame: time, index (-1 when nothing was drawn), and
the layer's pixels as hex, rows from the top.
"""
import math
import sys


def table(n, amplitude):
    t = [int(amplitude * math.sin(2 * i * 3.1415926 / n)) for i in range(n)]
    return t + t


def shift_row(dest, src, d):
    w = len(src)
    if d >= 0:
        lead = min(d, w)
        return [src[0]] * lead + src[: w - lead]
    skipped = min(-d, w)
    return src[skipped:] + dest[w - skipped:]


def main():
    width, height, band, amplitude, period, step, until = (int(a) for a in sys.argv[1:8])
    data = open(sys.argv[8], "rb").read()
    source = [list(data[y * width:(y + 1) * width]) for y in range(height)]
    layer = [row[:] for row in source]
    n = height // band + 1
    shifts = table(n, amplitude)
    last = -1
    for t in range(0, until + 1, step):
        index = (t % period) * n // period
        drawn = -1
        if index != last:
            for y in range(height):
                k = (height - 1 - y) // band
                layer[y] = shift_row(layer[y], source[y], shifts[index + k])
            last = drawn = index
        print(t, drawn, bytes(v for row in layer for v in row).hex())


if __name__ == "__main__":
    main()
