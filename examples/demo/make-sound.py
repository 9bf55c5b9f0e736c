#!/usr/bin/env python3
"""Makes the demo's "chime.wav": 0.6 s of two bell-like tones, 16-bit stereo
at 44100 Hz, the wave device's own format. Usage: make-sound.py <folder>"""
import math
import os
import struct
import sys
import wave

RATE = 44100
SECONDS = 0.6


def samples():
    out = []
    for n in range(int(RATE * SECONDS)):
        t = n / RATE
        tone = math.sin(2 * math.pi * 880 * t) + 0.6 * math.sin(2 * math.pi * 1320 * t)
        out.append(int(12000 * math.exp(-5 * t) * tone / 1.6))
    return out


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    with wave.open(os.path.join(folder, "chime.wav"), "wb") as f:
        f.setnchannels(2)
        f.setsampwidth(2)
        f.setframerate(RATE)
        f.writeframes(b"".join(struct.pack("<hh", s, s) for s in samples()))


if __name__ == "__main__":
    main()
