#!/usr/bin/env python3
"""Checks a PNG with Python's own zlib: signature, chunk CRCs, header, and
that the decoded RGB rows equal the raw bytes in the second file (width ×
height × 3, top row first). Prints OK or the first fault; exit 1 on a fault."""
import struct
import sys
import zlib


def main(png_path, raw_path):
    data = open(png_path, 'rb').read()
    expected = open(raw_path, 'rb').read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        return 'bad signature'
    pos, idat, header = 8, b'', None
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        crc, = struct.unpack('>I', data[pos + 8 + length:pos + 12 + length])
        if zlib.crc32(kind + body) != crc:
            return 'bad CRC in ' + kind.decode()
        if kind == b'IHDR':
            header = struct.unpack('>IIBBBBB', body)
        elif kind == b'IDAT':
            idat += body
        pos += 12 + length
    if header is None:
        return 'no header'
    width, height, depth, colour = header[:4]
    if depth != 8 or colour != 2:
        return 'not 8-bit RGB'
    rows = zlib.decompress(idat)
    stride = width * 3 + 1
    if len(rows) != stride * height:
        return 'wrong pixel data length'
    pixels = b''.join(rows[y * stride + 1:(y + 1) * stride] for y in range(height))
    if pixels != expected:
        return 'pixels differ'
    return None


if __name__ == '__main__':
    fault = main(sys.argv[1], sys.argv[2])
    print(fault or 'OK')
    sys.exit(1 if fault else 0)
