#!/usr/bin/env python3
"""Reference planes and frames of the background and camera effects.

Pictures are raw files, top row first: grey planes one byte a pixel, colour
pictures three bytes (red, green, blue) a pixel; the source pictures of the
zoom and the camera come as binary PPM files.

  alpha MASK W H DURATION T HIDE KEPT OUT
      The alpha plane of a mask transition at T ms of DURATION: the shift
      c = T * 512 // DURATION - 256, negated when HIDE is 1; c <= -255 every
      value 0; c >= 255 every value 255, or the kept plane; otherwise
      clamp(mask + c, 0, 255), or with a kept plane
      clamp(mask + c, 0, 256) * kept >> 8. T >= DURATION gives the end
      state: 0 when hiding, else the kept plane or 255. KEPT is a raw plane
      or "-" for none.
  zoom PIC W H SL ST SR SB EL ET ER EB T DURATION OUT
      The zoom's frame at T ms: each edge from the start to the end
      rectangle by round half away from zero of range * T / DURATION, the
      rectangle then stretched over W x H as `stretch` does.
  stretch PIC W H L T R B OUT
      The rectangle (L, T) - (R, B) of the picture over W x H by the nearest
      pixel in 12-bit fixed point: column i reads L + (i * step >> 12) with
      step = (R - L) * 4096 // W, rows likewise.
  blend DST SRC W H LEVEL OUT
      Two raw colour pictures mixed at a level 0..16:
      (dst * (16 - level) + src * level) >> 4 for each byte.
"""
import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from draw_reference import read_ppm, round_half_away  # noqa: E402


def read_raw(path, w, h, depth):
    data = np.fromfile(path, dtype=np.uint8).astype(np.int64)
    return data.reshape(h, w, depth) if depth > 1 else data.reshape(h, w)


def write_raw(path, image):
    image.astype(np.uint8).tofile(path)


def alpha(args):
    mask_path, w, h, duration, t, hide, kept_path, out = args
    w, h, duration, t, hide = int(w), int(h), int(duration), int(t), hide == '1'
    mask = read_raw(mask_path, w, h, 1)
    kept = None if kept_path == '-' else read_raw(kept_path, w, h, 1)
    if t >= duration:
        if hide:
            plane = np.zeros((h, w), dtype=np.int64)
        else:
            plane = kept if kept is not None else np.full((h, w), 255, dtype=np.int64)
        write_raw(out, plane)
        return
    c = t * 512 // duration - 256
    if hide:
        c = -c
    if c <= -255:
        plane = np.zeros((h, w), dtype=np.int64)
    elif c >= 255:
        plane = kept if kept is not None else np.full((h, w), 255, dtype=np.int64)
    elif kept is None:
        plane = np.clip(mask + c, 0, 255)
    else:
        plane = (np.clip(mask + c, 0, 256) * kept) >> 8
    write_raw(out, plane)


def stretch_picture(picture, w, h, left, top, right, bottom):
    step_x = (right - left) * 4096 // w
    step_y = (bottom - top) * 4096 // h
    columns = left + ((np.arange(w) * step_x) >> 12)
    rows = top + ((np.arange(h) * step_y) >> 12)
    return picture[rows][:, columns]


def stretch(args):
    pic, w, h, left, top, right, bottom, out = args
    picture = read_ppm(pic)
    write_raw(out, stretch_picture(picture, int(w), int(h), int(left), int(top), int(right), int(bottom)))


def zoom(args):
    pic, w, h = args[0], int(args[1]), int(args[2])
    start = [int(v) for v in args[3:7]]
    end = [int(v) for v in args[7:11]]
    t, duration, out = int(args[11]), int(args[12]), args[13]
    edges = [s + round_half_away((e - s) * t / duration) for s, e in zip(start, end)]
    write_raw(out, stretch_picture(read_ppm(pic), w, h, *edges))


def blend(args):
    dst_path, src_path, w, h, level, out = args
    w, h, level = int(w), int(h), int(level)
    dst = read_raw(dst_path, w, h, 3)
    src = read_raw(src_path, w, h, 3)
    write_raw(out, (dst * (16 - level) + src * level) >> 4)


if __name__ == '__main__':
    {'alpha': alpha, 'zoom': zoom, 'stretch': stretch, 'blend': blend}[sys.argv[1]](sys.argv[2:])
