#!/usr/bin/env python3
"""The stereo placement of a speaking character's voice, from its definition.

Each input line: kind W left right and then, for kind "classic", the
position code (-12345: not entered); for kind "extended", the layer's left,
width and the body's x correction, or "none" when it has no place. Each
output line: left right. Every division truncates toward zero, in the order
written; ">> 8" shifts arithmetically.
"""
import sys


def tdiv(a, b):
    q = abs(a) // abs(b)
    return q if (a < 0) == (b < 0) else -q


def tmod(a, b):
    return a - b * tdiv(a, b)


def classic(W, left, right, pos):
    b = tdiv(W + 50, 100)
    c = tdiv(b, 2)
    if c < 3:
        return left, right
    d = c - 1
    if c - 1 <= pos <= c + 1:
        return left, right
    if pos == -12345:
        return tdiv(left * 80, 100), tdiv(right * 80, 100)
    if pos == -1:
        return tdiv(left * 95, 100), tdiv(right * 75, 100)
    if pos == -2:
        return tdiv(left * 75, 100), tdiv(right * 95, 100)
    m = tmod(pos, 20)
    if m > c:
        return (tdiv(tdiv(c * 85 + (b - m) * 15 - 85, d) * left, 100),
                tdiv(tdiv(c * 98 + (b - m) * 2 - 98, d) * right, 100))
    if m < c:
        return (tdiv(tdiv(c * 98 + m * 2 - 98, d) * left, 100),
                tdiv(tdiv(c * 85 + m * 15 - 85, d) * right, 100))
    return left, right


def extended(W, left, right, rest):
    if W == 0:
        return left, right
    if rest[0] == "none":
        return (left * 205) >> 8, (right * 205) >> 8
    layer_left, width, correct = (int(v) for v in rest)
    x = layer_left + tdiv(width, 2) - correct
    if x <= -width:
        return (left * 230) >> 8, (right * 192) >> 8
    if layer_left >= W:
        return (left * 192) >> 8, (right * 230) >> 8
    k = tdiv(x * 51, W)
    return ((256 - k) * left) >> 8, ((k + 205) * right) >> 8


for line in sys.stdin:
    fields = line.split()
    if not fields:
        continue
    kind, W, left, right = fields[0], int(fields[1]), int(fields[2]), int(fields[3])
    if kind == "classic":
        out = classic(W, left, right, int(fields[4]))
    else:
        out = extended(W, left, right, fields[4:])
    print(out[0], out[1])
