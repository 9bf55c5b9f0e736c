# The progress curve of the timed effects, computed as the engine does with
# 64-bit products: type, value, t, total and the result, one case a line.
import math


def curve(kind, value, t, total):
    if value == 0:
        return 0
    if t >= total:
        return value
    if total == 0:
        return 0
    v = abs(value)
    if kind == 1:
        r = float(v * t * t // (total * total))
    elif kind == 2:
        p = v * v * t // total
        r = math.sqrt(float(p)) if p >= 0 else 0.0
    elif kind == 3:
        r = float(v) * math.log(t) / math.log(total) if t > 0 else 0.0
    else:
        p = v * t
        r = float(abs(p) // total * (1 if p >= 0 else -1))
    r = min(max(r, 0.0), float(v))
    m = int(r)
    return -m if value < 0 else m


cases = []
for kind in range(6):
    for value in (7, -100, 255, 640, -480, 100000, 2147483647, -2147483648):
        for t, total in ((0, 100), (1, 100), (25, 100), (50, 100), (99, 100), (100, 100), (150, 100),
                         (333, 1000), (1, 3), (2, 3), (-5, 100), (12345, 65536)):
            cases.append((kind, value, t, total))
cases += [(2, -100, 25, 100), (0, 7, 100, 100), (0, 0, 5, 10), (3, 50, 0, 10), (1, 9, -3, 0)]
for c in cases:
    if c[0] == 2 and c[2] < 0:
        continue
    if abs(c[1]) * abs(c[1]) * abs(c[2]) >= 2 ** 63:
        continue
    print(*c, curve(*c))
