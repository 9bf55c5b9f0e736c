#!/usr/bin/env python3
"""Reference frame of a card turn over an 8-bit picture background.

Arguments: folder axis angle depth fill. The folder holds source.raw and
background.raw (8-bit indices, top row first) with their sizes in
source.size and background.size ("width height"), and source.pal and
background.pal (256 red, green, blue triples). The destination has the
source's size and starts as index fill (depth 8) or the grey fill, fill,
fill (depth 32). The background is copied over it from the top-left corner
(on 32 bits through the background's colours); then each source line i
(rows for axis H, columns for V) is drawn at e = m + (i - m) * s / 65536 (m
half the lines, the product divided toward zero, s the table's sine of the
angle) when e differs from the line drawn last and lies inside, index 0
left out (on 32 bits through the source's colours). Writes folder/frame.raw:
indices (depth 8) or red, green, blue bytes (depth 32), top row first.
"""
import math
import sys

import numpy as np


def sine(angle):
    d = angle % 360
    if d == 30:
        return 32768
    if d == 330:
        return -32767
    return int(math.sin(d * math.pi / 180.0) * 65536.0)


def picture(folder, name):
    with open('%s/%s.size' % (folder, name)) as f:
        width, height = (int(v) for v in f.read().split())
    data = np.fromfile('%s/%s.raw' % (folder, name), dtype=np.uint8)
    palette = np.fromfile('%s/%s.pal' % (folder, name), dtype=np.uint8).reshape(256, 3)
    return data.reshape(height, width), palette


def main():
    folder, axis, angle, depth, fill = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
    source, source_palette = picture(folder, 'source')
    background, background_palette = picture(folder, 'background')
    h, w = source.shape
    if depth == 8:
        out = np.full((h, w), fill, dtype=np.uint8)
        source_pixels = source
        background_pixels = background
    else:
        out = np.full((h, w, 3), fill, dtype=np.uint8)
        source_pixels = source_palette[source]
        background_pixels = background_palette[background]
    bh, bw = background.shape
    out[:min(h, bh), :min(w, bw)] = background_pixels[:min(h, bh), :min(w, bw)]

    s = sine(angle)
    count = h if axis == 'H' else w
    m = count // 2
    last = -1
    for i in range(count):
        q = (i - m) * s
        e = m + (abs(q) // 65536) * (1 if q >= 0 else -1)
        if e == last or e < 0 or e >= count:
            continue
        if axis == 'H':
            chosen = source[i, :] != 0
            out[e, :][chosen] = source_pixels[i, :][chosen]
        else:
            chosen = source[:, i] != 0
            out[:, e][chosen] = source_pixels[:, i][chosen]
        last = e
    with open('%s/frame.raw' % folder, 'wb') as f:
        f.write(out.tobytes())


if __name__ == '__main__':
    main()
