#!/usr/bin/env python3
"""Makes the demo's pictures: "background.png", an opaque 800 x 600 evening
sky over a hill, and "figure.png", a 240 x 360 figure whose alpha fades at
its edges. Usage: make-pictures.py <folder>"""
import math
import os
import struct
import sys
import zlib


def png(path, width, height, channels, rows):
    """Writes 8-bit RGB (3 channels) or RGBA (4) rows as a PNG file."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    colour_type = 2 if channels == 3 else 6
    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
                + chunk(b"IEND", b""))


def background(width=800, height=600):
    rows = []
    for y in range(height):
        t = y / (height - 1)
        sky = (int(40 + 180 * t), int(60 + 90 * t), int(140 - 60 * t))
        hill = 430 + int(40 * math.sin(0 / 90.0))
        row = bytearray()
        for x in range(width):
            hill = 430 + int(40 * math.sin(x / 90.0))
            row += bytes((30, int(90 + 40 * t), 50)) if y >= hill else bytes(sky)
        rows.append(row)
    return rows


def figure(width=240, height=360):
    rows = []
    cx, cy = width / 2, height / 2
    for y in range(height):
        row = bytearray()
        for x in range(width):
            # An upright ellipse for the body and a circle for the head.
            body = ((x - cx) / (width * 0.42)) ** 2 + ((y - cy - 50) / (height * 0.36)) ** 2
            head = ((x - cx) ** 2 + (y - 70) ** 2) ** 0.5 / 55.0
            inside = min(body, head)
            alpha = max(0, min(255, int((1.15 - inside) / 0.15 * 255)))
            colour = (250, 220, 190) if head < body else (200, 60, 90)
            row += bytes(colour + (alpha,))
        rows.append(row)
    return rows


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    png(os.path.join(folder, "background.png"), 800, 600, 3, background())
    png(os.path.join(folder, "figure.png"), 240, 360, 4, figure())


if __name__ == "__main__":
    main()
