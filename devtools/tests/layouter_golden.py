#!/usr/bin/env python3
"""The layouter's names and texts, computed independently. The arguments are
requests separated by "/", each answered on its own line(s):

  pct V...                 the percentage text of each ratio (1024 = 100%)
  key W H FIRST SECOND     the area key and its database file name
  scene TZ UNIX_MS         the 16-digit scene name of that moment in zone TZ
"""
import os
import sys
import time


def tdiv(a, b):
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b > 0) else -q


def pct(v):
    whole = tdiv(v * 10000, 102400)
    hundredths = tdiv(v * 10000, 1024) - whole * 100
    return "%s%d.%02d%%" % ("-" if v < 0 else "", abs(whole), abs(hundredths))


def key(w, h, first, second):
    if not (0 < w <= 32000 and 0 < h <= 32000):
        return "-1 none"
    k = ((w << 16) | h) & ~0x80008000 & 0xFFFFFFFF
    if second:
        k |= 0x80000000
    if first:
        k |= 0x8000
    signed = k - (1 << 32) if k & 0x80000000 else k
    return "%d area\\%08x.adb" % (signed, k)


def scene(zone, unix_ms):
    os.environ["TZ"] = zone
    time.tzset()
    t = time.localtime(unix_ms // 1000)
    return time.strftime("%Y%m%d%H%M%S", t) + "%02d" % ((unix_ms % 1000) // 10)


def main(args):
    kind = args[0]
    if kind == "pct":
        for v in args[1:]:
            print(pct(int(v)))
    elif kind == "key":
        print(key(int(args[1]), int(args[2]), args[3] == "1", args[4] == "1"))
    elif kind == "scene":
        print(scene(args[1], int(args[2])))


if __name__ == "__main__":
    request = []
    for word in sys.argv[1:] + ["/"]:
        if word == "/":
            if request:
                main(request)
            request = []
        else:
            request.append(word)
