# Reads an 8-bit RGB PNG and a client rectangle (x y width height); prints
# the colour (0xRRGGBB) at the rectangle's centre, then "xor" when each
# corner and the middle of each edge equal the pixel inside them with
# 0x80A080 XORed in.
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height = struct.unpack(">II", body[:8])
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw, stride, rows, prev = zlib.decompress(idat), width * 3, [], bytearray(width * 3)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 3] if i >= 3 else 0
            b, c = prev[i], prev[i - 3] if i >= 3 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return lambda x, y: (rows[y][x * 3] << 16) | (rows[y][x * 3 + 1] << 8) | rows[y][x * 3 + 2]


pixel = read_png(sys.argv[1])
x, y, w, h = map(int, sys.argv[2:6])
print("%06X" % pixel(x + w // 2, y + h // 2))
corners = [(x, y, 1, 1), (x + w - 1, y, -1, 1), (x, y + h - 1, 1, -1), (x + w - 1, y + h - 1, -1, -1),
           (x + w // 2, y, 0, 1), (x + w // 2, y + h - 1, 0, -1), (x, y + h // 2, 1, 0), (x + w - 1, y + h // 2, -1, 0)]
print("xor" if all(pixel(cx, cy) == pixel(cx + dx, cy + dy) ^ 0x80A080 for cx, cy, dx, dy in corners) else
      " ".join("%06X/%06X" % (pixel(cx, cy), pixel(cx + dx, cy + dy)) for cx, cy, dx, dy in corners))
