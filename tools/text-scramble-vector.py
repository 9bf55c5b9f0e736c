#!/usr/bin/env python3
"""Reference output of the text scramble, written from its description alone.

The scramble seeds MT19937 (the 1998 seeding: two 69069 steps per state
word) with the key, draws 256 rotation amounts as next output modulo 8 and
rotates byte i of the region left by amount[i mod 256] bits.

Usage: text-scramble-vector.py KEY TEXT   (TEXT as a Python bytes literal body)
Prints the scrambled bytes as C hex escapes.
"""
import sys

N, M = 624, 397


def mt_outputs(seed, count):
    mt = []
    x = seed & 0xFFFFFFFF
    for _ in range(N):
        word = x & 0xFFFF0000
        x = (69069 * x + 1) & 0xFFFFFFFF
        word |= (x & 0xFFFF0000) >> 16
        x = (69069 * x + 1) & 0xFFFFFFFF
        mt.append(word)
    out = []
    index = N
    while len(out) < count:
        if index >= N:
            for k in range(N):
                y = (mt[k] & 0x80000000) | (mt[(k + 1) % N] & 0x7FFFFFFF)
                mt[k] = mt[(k + M) % N] ^ (y >> 1) ^ (0x9908B0DF if y & 1 else 0)
            index = 0
        y = mt[index]
        index += 1
        y ^= y >> 11
        y ^= (y << 7) & 0x9D2C5680
        y ^= (y << 15) & 0xEFC60000
        y ^= y >> 18
        out.append(y & 0xFFFFFFFF)
    return out


def scramble(key, data):
    amounts = [v % 8 for v in mt_outputs(key, 256)]
    result = bytearray()
    for i, b in enumerate(data):
        s = amounts[i % 256]
        result.append(((b << s) | (b >> (8 - s))) & 0xFF)
    return bytes(result)


if __name__ == "__main__":
    key = int(sys.argv[1], 0) & 0xFFFFFFFF
    text = eval("b'" + sys.argv[2] + "'")
    print("".join("\\x%02X" % b for b in scramble(key, text)))
