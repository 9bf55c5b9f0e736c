# The flip transition's frame on a 4 x 8 fixture: source pixel (x, row i)
# is 16 * i + x + 1, the target starts filled with 200. For each case:
# angle, colour key, then the 32 target pixels row by row.
import math

W, H = 4, 8


def source(x, i):
    return 16 * i + x + 1


def truncated(n, d):
    q = abs(n) // d
    return q if n >= 0 else -q


for angle, key in [(1, -2), (30, -2), (30, -1), (90, -2), (90, 18), (181, -2)]:
    sine = int(math.sin(math.radians(angle % 360)) * 65536)
    middle = H // 2
    target = [[200] * W for _ in range(H)]
    previous = -1
    for i in range(H):
        row = middle + truncated((i - middle) * sine, 65536)
        skip = row == previous or row < 0 or row >= H
        previous = row
        if skip:
            continue
        for x in range(W):
            value = source(x, i)
            skipped = source(0, 0) if key == -1 else key
            if key != -2 and value == skipped:
                continue
            target[row][x] = value
    print(angle, key, " ".join(str(v) for line in target for v in line))
