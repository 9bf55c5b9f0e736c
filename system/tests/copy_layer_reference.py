#!/usr/bin/env python3
"""The copies of PelorinSystem::copyLayer worked out with numpy.

make OUT W H          a W x H picture of varied colours (fixed seed) as PNG
check SRC AFTER MODE SX SY SW SH DX DY DW DH
                      prints how many pixels of AFTER differ from a black
                      target into which the SRC rectangle was copied: MODE
                      "copy" puts it at (DX, DY) in its own size, cut to
                      both pictures; "stretch" maps target pixel (DX + j,
                      DY + i) to source (SX + (j * stepX >> 12), SY + (i *
                      stepY >> 12)) with step = size * 4096 // target size.
"""
import sys

import numpy as np
from PIL import Image


def make(out, w, h):
    rng = np.random.default_rng(183)
    Image.fromarray(rng.integers(0, 256, (h, w, 3), dtype=np.uint8), "RGB").save(out)


def check(src_path, after_path, mode, sx, sy, sw, sh, dx, dy, dw, dh):
    src = np.asarray(Image.open(src_path).convert("RGB"), dtype=np.uint8)
    after = np.asarray(Image.open(after_path).convert("RGB"), dtype=np.uint8)
    want = np.zeros_like(after)
    th, tw = want.shape[:2]
    hs, ws = src.shape[:2]
    if mode == "copy":
        j0, j1 = max(0, -sx, -dx), min(sw, ws - sx, tw - dx)
        i0, i1 = max(0, -sy, -dy), min(sh, hs - sy, th - dy)
        if j1 > j0 and i1 > i0:
            want[dy + i0:dy + i1, dx + j0:dx + j1] = src[sy + i0:sy + i1, sx + j0:sx + j1]
    else:
        step_x = sw * 4096 // dw
        step_y = sh * 4096 // dh
        for i in range(dh):
            for j in range(dw):
                want[dy + i, dx + j] = src[sy + (i * step_y >> 12), sx + (j * step_x >> 12)]
    print(int(np.any(want != after, axis=2).sum()))


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]))
    else:
        check(sys.argv[2], sys.argv[3], sys.argv[4], *(int(a) for a in sys.argv[5:13]))
