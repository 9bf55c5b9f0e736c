#!/usr/bin/env python3
"""Reference table and frames of the tunnel effect.

Arguments: texture-width texture-height width height u-offset v-offset
speed omega frames texture-file. The texture file holds the texture's
pixel bytes, rows from the top.

Target pixel (x, y), with dx = x - width // 2 and dy = y - height // 2,
takes u = trunc(tw // 2 + tw x atan2(dy, dx) / 6.283184) and
v = trunc(th x sqrt(dx^2 + dy^2) / sqrt(tw^2 + th^2)). A frame gives it
the texture's pixel at row (v + v offset) and column (u + u offset), each
wrapped into the texture (negative values too); then the v offset grows
by the speed and the u offset by omega.

Prints the table (a line "u" and a line "v", width x height values, rows
from the top) and then each frame's pixels as hex, one line each.
"""
import math
import sys


def main():
    tw, th, width, height, uoff, voff, speed, omega, frames = (int(a) for a in sys.argv[1:10])
    data = open(sys.argv[10], "rb").read()
    diagonal = math.sqrt(tw * tw + th * th)
    us, vs = [], []
    for y in range(height):
        for x in range(width):
            dx, dy = x - width // 2, y - height // 2
            us.append(int(tw // 2 + tw * math.atan2(dy, dx) / 6.283184))
            vs.append(int(th * math.sqrt(dx * dx + dy * dy) / diagonal))
    print("u", *us)
    print("v", *vs)
    for _ in range(frames):
        out = bytes(data[((v + voff) % th) * tw + (u + uoff) % tw] for u, v in zip(us, vs))
        print(out.hex())
        voff += speed
        uoff += omega


if __name__ == "__main__":
    main()
