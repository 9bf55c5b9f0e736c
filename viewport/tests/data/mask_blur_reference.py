#!/usr/bin/env python3
"""Reference of the mask blur: the kernel table and a blurred picture.

Usage: mask_blur_reference.py SIGMA_FROM SIGMA_TO TOTAL LEVEL FIXTURE

FIXTURE holds the width and height as two little-endian 32-bit words, then
the picture's pixels (blue, green, red, fourth byte; top row first), then
the mask's values (one byte a pixel, top row first). Prints the 256 kernels
(81 weights each, row by row), then for every pixel the blurred blue, green
and red, all as decimal numbers separated by blanks.
"""
import math
import struct
import sys

SIDE = 9
CENTRE = 4 * SIDE + 4


def identity(total):
    k = [0] * (SIDE * SIDE)
    k[CENTRE] = total
    return k


def kernel(sigma, total):
    if not sigma > 0:
        return identity(total)
    g = [math.exp(-float(i * i) / (2 * sigma * sigma)) / (sigma * math.sqrt(6.283185307)) for i in range(-4, 5)]
    raw = [int(float(total) * g[c] * g[r]) for r in range(SIDE) for c in range(SIDE)]
    positive = sum(1 for w in raw if w > 0)
    total_raw = sum(raw)
    if positive == 1:
        return identity(total)
    if positive == 0:
        flat = [total // (SIDE * SIDE)] * (SIDE * SIDE)
        flat[CENTRE] += total - sum(flat)
        return flat
    out = []
    for w in raw:
        if w <= 0:
            out.append(0)
        elif total == 256:
            q = w * total * 256 // total_raw
            v = q // 256
            out.append(1 if v == 0 and q >= 204 else v)
        else:
            out.append(w * total // total_raw)
    out[CENTRE] += total - sum(out)
    return out


def main():
    sigma_from, sigma_to = float(sys.argv[1]), float(sys.argv[2])
    total, level = int(sys.argv[3]), int(sys.argv[4])
    data = open(sys.argv[5], 'rb').read()
    width, height = struct.unpack_from('<ii', data, 0)
    pixels = data[8:8 + width * height * 4]
    mask = data[8 + width * height * 4:]
    kernels = [identity(total)]
    for k in range(1, 256):
        kernels.append(kernel(sigma_from + (k + 1) * (sigma_to - sigma_from) / 256, total))
    out = [str(w) for k in kernels for w in k]

    def pixel(x, y, channel):
        x = min(max(x, 0), width - 1)
        y = min(max(y, 0), height - 1)
        return pixels[(y * width + x) * 4 + channel]

    for y in range(height):
        for x in range(width):
            k = kernels[abs(mask[y * width + x] - level)]
            for channel in range(3):
                s = 0
                for r in range(-4, 5):
                    for c in range(-4, 5):
                        s += k[(r + 4) * SIDE + c + 4] * pixel(x + c, y + r, channel)
                out.append(str(s // total))
    print(' '.join(out))


main()
