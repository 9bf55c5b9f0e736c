#!/usr/bin/env python3
"""Draws the program's key picture, bitmap 152 of its bundle: a 24-bit BMP
whose bottom 32 rows carry the program's scenario key bits in column 31 and
its sub id in column 0, one bit a row in the lowest bit of the pixel's blue
byte, the top row of the 32 the most significant (system/KbqKeys.h). The
engine makes a game's scenario key from these bits and the game's
"Vantrel.ini"; the keys only tell one game's files from another's.

Usage: tools/make-key-picture.py OUTPUT.bmp
"""
import os
import struct
import sys
import tempfile

# The program's bits, chosen once.
KEY_BITS = 0x5A3C96E1
SUB_ID = 0x00000001
WIDTH, HEIGHT = 64, 48


def picture():
    # y from the top; a dark blue field with a lighter band.
    rows = []
    for y in range(HEIGHT):
        row = []
        for x in range(WIDTH):
            blue = 0x60 + (x * 2 if 12 <= y < 20 else 0)
            row.append([blue & 0xFE, 0x30, 0x20])
        rows.append(row)
    for n in range(32):
        y = HEIGHT - 32 + n
        rows[y][31][0] |= KEY_BITS >> (31 - n) & 1
        rows[y][0][0] |= SUB_ID >> (31 - n) & 1
    stride = (WIDTH * 3 + 3) & ~3
    pixels = b"".join(b"".join(bytes(p) for p in rows[y]).ljust(stride, b"\0") for y in range(HEIGHT - 1, -1, -1))
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    head = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    return head + info + pixels


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    output = sys.argv[1]
    folder = os.path.dirname(os.path.abspath(output))
    os.makedirs(folder, exist_ok=True)
    handle, temporary = tempfile.mkstemp(dir=folder, prefix=".key152-")
    with os.fdopen(handle, "wb") as out:
        out.write(picture())
    os.replace(temporary, output)


if __name__ == "__main__":
    main()
