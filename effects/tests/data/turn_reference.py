#!/usr/bin/env python3
"""Reference frames of the card turns on a 64 x 48 layer of 8-bit indices.

One case a line on standard input: name axis angle which, axis H (rows
turned about the horizontal axis) or V (columns about the vertical one),
which "old" (index (x * 3 + y * 5) mod 256, copied whole) or "new" (index
(x * 7 + y * 11) mod 251 + 1, index 0 transparent). Writes OUTDIR/name.raw,
the layer's indices top row first: cleared to index 0, then each source
line i drawn at e = m + (i - m) * s / 65536 (m half the lines, the product
divided toward zero, s the table's sine of the angle) when e differs from
the line drawn last and lies inside.
"""
import math
import sys

import numpy as np

W, H = 64, 48


def sine(angle):
    d = angle % 360
    if d == 30:
        return 32768
    if d == 330:
        return -32767
    return int(math.sin(d * math.pi / 180.0) * 65536.0)


def picture(which):
    y, x = np.mgrid[0:H, 0:W]
    if which == 'old':
        return (x * 3 + y * 5) % 256
    return (x * 7 + y * 11) % 251 + 1


def turn(source, axis, angle, key):
    out = np.zeros((H, W), dtype=np.int64)
    s = sine(angle)
    count = H if axis == 'H' else W
    m = count // 2
    last = -1
    for i in range(count):
        q = (i - m) * s
        e = m + (abs(q) // 65536) * (1 if q >= 0 else -1)
        if e == last or e < 0 or e >= count:
            continue
        line = source[i, :] if axis == 'H' else source[:, i]
        target = out[e, :] if axis == 'H' else out[:, e]
        chosen = np.ones_like(line, dtype=bool) if key < 0 else line != key
        target[chosen] = line[chosen]
        last = e
    return out


def main():
    outdir = sys.argv[1]
    for line in sys.stdin:
        parts = line.split()
        if len(parts) != 4:
            continue
        name, axis, angle, which = parts[0], parts[1], int(parts[2]), parts[3]
        key = -2 if which == 'old' else 0
        frame = turn(picture(which), axis, angle, key)
        with open('%s/%s.raw' % (outdir, name), 'wb') as f:
            f.write(frame.astype(np.uint8).tobytes())


if __name__ == '__main__':
    main()
