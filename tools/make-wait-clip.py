#!/usr/bin/env python3
"""Draws the click-wait sign of the program's bundle and writes it as an
8-bit AVI clip of RLE8 frames (bundles/clips/wait925.avi by default).

The sign is 24 x 24 pixels: eight dots on a ring, one bright and the ones
behind it fading, turning one step a frame at ten frames a second, so that
played without end it turns round once every 0.8 seconds. The background is
the colour of the top-left pixel, as an animation control expects.

Usage: tools/make-wait-clip.py [OUTPUT]
"""

import math
import os
import struct
import sys
import tempfile

SIZE = 24
FRAMES = 8
MICROSECONDS_PER_FRAME = 100000
# Index 0 is the background; 1..4 the dot from brightest to faintest.
PALETTE = [(24, 24, 32), (255, 255, 255), (190, 196, 210), (130, 136, 152), (80, 84, 98)]


def draw(frame):
    """The frame's indexes, top row first."""
    pixels = [[0] * SIZE for _ in range(SIZE)]
    centre = (SIZE - 1) / 2.0
    for dot in range(8):
        age = (frame - dot) % 8  # 0: the bright dot
        if age > 3:
            continue
        angle = 2 * math.pi * dot / 8 - math.pi / 2
        cx = centre + 8 * math.cos(angle)
        cy = centre + 8 * math.sin(angle)
        for y in range(SIZE):
            for x in range(SIZE):
                if (x - cx) ** 2 + (y - cy) ** 2 <= 2.6 ** 2:
                    pixels[y][x] = 1 + age
    return pixels


def encode_row(row):
    """Runs of three or more, literal strings of three or more, single runs
    for the rest; never past the row."""
    out = bytearray()
    x = 0
    while x < len(row):
        run = 1
        while x + run < len(row) and run < 255 and row[x + run] == row[x]:
            run += 1
        if run >= 3:
            out += bytes((run, row[x]))
            x += run
            continue
        end = x
        while end < len(row) and end - x < 255:
            if end + 2 < len(row) and row[end] == row[end + 1] == row[end + 2]:
                break
            end += 1
        if end - x >= 3:
            out += bytes((0, end - x)) + bytes(row[x:end])
            if (end - x) % 2:
                out += b"\0"
        else:
            for value in row[x:end]:
                out += bytes((1, value))
        x = end
    return out


def encode_frame(pixels):
    """Every frame whole (a key frame), bottom row first."""
    out = bytearray()
    rows = list(reversed(pixels))
    for i, row in enumerate(rows):
        out += encode_row(row)
        out += b"\0\1" if i == len(rows) - 1 else b"\0\0"
    return bytes(out)


def chunk(tag, body):
    data = tag + struct.pack("<I", len(body)) + body
    return data + (b"\0" if len(body) % 2 else b"")


def avi(frames):
    count = len(frames)
    avih = struct.pack("<14I", MICROSECONDS_PER_FRAME, 0, 0, 0x10, count, 0, 1, 0, SIZE, SIZE, 0, 0, 0, 0)
    strh = b"vids" + b"mrle" + struct.pack("<IHHIIIIIIIIhhhh", 0, 0, 0, 0, 1, 10, 0, count, 0,
                                           0xFFFFFFFF, 0, 0, 0, SIZE, SIZE)
    colours = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    colours += b"\0" * (4 * (256 - len(PALETTE)))
    strf = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 8, 1, SIZE * SIZE, 0, 0, 256, 0) + colours
    strl = chunk(b"LIST", b"strl" + chunk(b"strh", strh) + chunk(b"strf", strf))
    hdrl = chunk(b"LIST", b"hdrl" + chunk(b"avih", avih) + strl)
    movi_body = b"movi"
    index = b""
    for data in frames:
        index += b"00dc" + struct.pack("<III", 0x10, len(movi_body), len(data))
        movi_body += chunk(b"00dc", data)
    movi = chunk(b"LIST", movi_body)
    return chunk(b"RIFF", b"AVI " + hdrl + movi + chunk(b"idx1", index))


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    output = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "bundles", "clips", "wait925.avi")
    data = avi([encode_frame(draw(frame)) for frame in range(FRAMES)])
    folder = os.path.dirname(os.path.abspath(output))
    os.makedirs(folder, exist_ok=True)
    handle, temporary = tempfile.mkstemp(dir=folder, prefix=".wait925-")
    try:
        with os.fdopen(handle, "wb") as f:
            f.write(data)
        os.chmod(temporary, 0o644)
        os.replace(temporary, output)
    except BaseException:
        os.unlink(temporary)
        raise


if __name__ == "__main__":
    main()
