#!/usr/bin/env python3
"""A colour table moved toward filter colours, each channel c becoming
c + ((level * (target - c)) >> 8) (the shift rounding toward minus
infinity), the filters applied in the order given.

Arguments: pairs of colour (0xRRGGBB) and level. Input: one "r g b" entry a
line. Output: the filtered entries, one "r g b" a line.
"""
import sys

filters = [(int(sys.argv[i], 0), int(sys.argv[i + 1])) for i in range(1, len(sys.argv), 2)]
for line in sys.stdin:
    if not line.strip():
        continue
    rgb = [int(v) for v in line.split()]
    for colour, level in filters:
        level = max(0, min(256, level))
        target = [(colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF]
        rgb = [c + ((level * (t - c)) >> 8) for c, t in zip(rgb, target)]
    print(*rgb)
