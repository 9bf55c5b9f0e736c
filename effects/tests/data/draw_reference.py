#!/usr/bin/env python3
"""Reference frames of the picture-drawing transitions on the base picture.

Usage: draw_reference.py OLD.ppm NEW.ppm OUTDIR, then one case a line on
standard input: name code param elapsed duration, or name mask SOURCE for a
composition through a mask (SOURCE a file of raw grey bytes, top row
first, or "formula" for the rule mask below): the old pixel where m is 0,
the new one where m is 255, else old + (new - old) x (m + 1) / 256 for
each channel, floored. Each case is written as
OUTDIR/name.ppm: the old picture with the transition's frame at elapsed ms
of duration drawn over it, the new picture placed at (0, 0) from (0, 0)
over the whole 64 x 48 area (or whatever size the pictures have).

Steps run along the linear curve, value = round half away (range * t / T),
the range at the end. The rule masks read the mask value (x * 37 + y * 91)
mod 256 (see draw_mask in the test); the squeezes stretch by the nearest
pixel in 12-bit fixed-point steps; a cross-fade mixes each byte as
(old * (16 - L) + new * L) >> 4 with L = param * t / T.
"""
import math
import sys

import numpy as np


def read_ppm(path):
    with open(path, 'rb') as f:
        data = f.read()
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b'#':
            while data[pos:pos + 1] != b'\n':
                pos += 1
            continue
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    pos += 1
    w, h = int(fields[1]), int(fields[2])
    return np.frombuffer(data[pos:pos + w * h * 3], dtype=np.uint8).reshape(h, w, 3).astype(np.int64)


def write_ppm(path, image):
    h, w, _ = image.shape
    with open(path, 'wb') as f:
        f.write(b'P6\n%d %d\n255\n' % (w, h))
        f.write(image.astype(np.uint8).tobytes())


def round_half_away(x):
    return math.floor(x + 0.5) if x > 0 else -math.floor(abs(x) + 0.5)


def calc(rng, t, T):
    if rng == 0:
        return 0
    if t >= T:
        return rng
    return round_half_away(rng * float(t) / float(T))


def draw_mask(h, w):
    y, x = np.mgrid[0:h, 0:w]
    return (x * 37 + y * 91) % 256


def blt(dst, src, dx, dy, sx, sy, w, h):
    """Clipped block copy."""
    if w <= 0 or h <= 0:
        return
    H, W, _ = dst.shape
    SH, SW, _ = src.shape
    for j in range(h):
        for i in range(w):
            X, Y, SX, SY = dx + i, dy + j, sx + i, sy + j
            if 0 <= X < W and 0 <= Y < H and 0 <= SX < SW and 0 <= SY < SH:
                dst[Y, X] = src[SY, SX]


def stretch(dst, src, dx, dy, dw, dh):
    if dw <= 0 or dh <= 0:
        return
    SH, SW, _ = src.shape
    step_x = (SW * 4096) // dw
    step_y = (SH * 4096) // dh
    for j in range(dh):
        for i in range(dw):
            dst[dy + j, dx + i] = src[(j * step_y) >> 12, (i * step_x) >> 12]


def frame(code, param, t, T, old, new):
    out = old.copy()
    H, W, _ = old.shape
    final = t >= T
    if code in (9, 520):
        level = param * t // T if not final else 16
        if level >= 16:
            return new.copy()
        return (old * (16 - level) + new * level) >> 4
    if final:
        return new.copy()
    if code in (11, 31):
        l = calc(W, t, T)
        blt(out, new, 0, 0, W - l, 0, l, H)
        if code == 31:
            blt(out, old, l, 0, 0, 0, W - l, H)
    elif code in (15, 35):
        l = calc(W, t, T)
        blt(out, new, W - l, 0, 0, 0, l, H)
        if code == 35:
            blt(out, old, 0, 0, l, 0, W - l, H)
    elif code in (17, 37):
        l = calc(H, t, T)
        blt(out, new, 0, 0, 0, H - l, W, l)
        if code == 37:
            blt(out, old, 0, l, 0, 0, W, H - l)
    elif code in (13, 33):
        l = calc(H, t, T)
        blt(out, new, 0, H - l, 0, 0, W, l)
        if code == 33:
            blt(out, old, 0, 0, 0, l, W, H - l)
    elif code == 18:
        m = calc(H // 2, t, T)
        b = 2 * m
        o = (H - b) >> 1
        blt(out, new, 0, o, 0, o, W, b)
        blt(out, old, 0, 0, 0, m, W, o)
        blt(out, old, 0, o + b, 0, H // 2, W, H - o - b)
    elif code == 19:
        m = calc(W // 2, t, T)
        b = 2 * m
        o = (W - b) >> 1
        blt(out, new, o, 0, o, 0, b, H)
        blt(out, old, 0, 0, m, 0, o, H)
        blt(out, old, o + b, 0, W // 2, 0, W - o - b, H)
    elif code == 20:
        l1, l2 = calc(W, t, T), calc(H, t, T)
        blt(out, new, (W - l1) // 2, (H - l2) // 2, (W - l1) // 2, (H - l2) // 2, l1, l2)
    elif code in (81, 82):
        l = calc(W, t, T)
        if code == 81:
            stretch(out, new, 0, 0, l, H)
            stretch(out, old, l, 0, W - l, H)
        else:
            stretch(out, new, W - l, 0, l, H)
            stretch(out, old, 0, 0, W - l, H)
    elif code in (83, 84):
        l = calc(H, t, T)
        if code == 83:
            stretch(out, new, 0, 0, W, l)
            stretch(out, old, 0, l, W, H - l)
        else:
            stretch(out, new, 0, H - l, W, l)
            stretch(out, old, 0, 0, W, H - l)
    elif code in (85, 87):
        l = calc(W, t, T)
        if code == 85:
            blt(out, new, 0, 0, 0, 0, l, H)
            blt(out, old, l, 0, 0, 0, W - l, H)
        else:
            blt(out, new, W - l, 0, W - l, 0, l, H)
            blt(out, old, 0, 0, l, 0, W - l, H)
    elif code in (86, 88):
        l = calc(H, t, T)
        if code == 86:
            blt(out, new, 0, H - l, 0, H - l, W, l)
            blt(out, old, 0, 0, 0, l, W, H - l)
        else:
            blt(out, new, 0, 0, 0, 0, W, l)
            blt(out, old, 0, l, 0, 0, W, H - l)
    elif code in (518, 530):
        threshold = calc(255, t, T)
        chosen = draw_mask(H, W) <= threshold
        out[chosen] = new[chosen]
    else:
        return new.copy()
    return out


def compose(old, new, source):
    h, w, _ = old.shape
    if source == 'formula':
        m = draw_mask(h, w)
    else:
        with open(source, 'rb') as f:
            m = np.frombuffer(f.read(), dtype=np.uint8)[:w * h].reshape(h, w).astype(np.int64)
    m = m[:, :, None]
    mixed = old + ((new - old) * (m + 1)) // 256
    return np.where(m == 0, old, np.where(m == 255, new, mixed))


def main():
    old = read_ppm(sys.argv[1])
    new = read_ppm(sys.argv[2])
    outdir = sys.argv[3]
    for line in sys.stdin:
        parts = line.split()
        if len(parts) == 3 and parts[1] == 'mask':
            write_ppm('%s/%s.ppm' % (outdir, parts[0]), compose(old, new, parts[2]))
            continue
        if len(parts) != 5:
            continue
        name = parts[0]
        code, param, t, T = (int(v) for v in parts[1:])
        write_ppm('%s/%s.ppm' % (outdir, name), frame(code, param, t, T, old, new))


if __name__ == '__main__':
    main()
