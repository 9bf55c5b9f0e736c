#!/usr/bin/env python3
"""Character position codes, evaluated from their definition.

Each input line: kind W H B w h cx cy dx dy pos, where kind is "real" (a
whole screen width per ratio unit) or "draw" (half a width). Each output
line: x y, with 7777 for an output the code does not write. Every halving
and division truncates toward zero.
"""
import sys

KEEP = 7777


def tdiv(a, b):
    q = abs(a) // abs(b)
    return q if (a < 0) == (b < 0) else -q


def convert(kind, W, H, B, w, h, cx, cy, dx, dy, pos):
    x = y = KEEP
    v = (pos >> 16) & 0xFFFF
    o = pos & 0xFFFF
    if o >= 0x8000:
        o -= 0x10000
    if v in (0, 0xFFFF):
        if pos in (-1, -2):
            x = -w if pos == -1 else W
            y = B - h + dy + cy
        elif 0 <= pos < 20:
            x = pos * 100 - tdiv(w, 2) + dx + cx
            y = B - h + dy + cy
        elif 20 <= pos < 40:
            x = (pos - 20) * 100 - tdiv(w, 2) + dx + cx
            y = H
        return x, y
    y = {0x00: B - h + dy + cy, 0x20: H, 0x40: -h, 0x60: dy}[v & 0x60]
    if v & 0x2:
        if o == -1:
            x = -w
        elif o == -2:
            x = W
        return x, y
    base = v & 0xC
    if base == 0x0:
        x = tdiv(W, 2) - tdiv(w, 2) + dx + o
    elif base == 0x8:
        x = o - tdiv(w, 2) + dx
    elif base == 0x4:
        x = o - tdiv(w, 2) + dx + W
    else:
        divisor = [4, 8, 16, 32, 64][min((v >> 8) & 0xF, 4)]
        if kind == "real":
            x = tdiv(o * W, divisor) - tdiv(w, 2) + dx + tdiv(W, 2)
        else:
            x = tdiv(o * tdiv(W, 2), divisor) - tdiv(w, 2) + tdiv(W, 2) + dx
    return x + cx, y


for line in sys.stdin:
    fields = line.split()
    if not fields:
        continue
    numbers = [int(f) for f in fields[1:]]
    print(*convert(fields[0], *numbers))
