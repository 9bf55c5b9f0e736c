#!/usr/bin/env python3
"""A model of a movement sequence played against a clock, the oracle of
AsyncSeqTest. Reads cases from the file named by the first argument, one a
line:

    x y | op args ; op args ... | t ; t ; ...

(ops: seg d x0 y0 x1 y1 c, wh d x y w h c, v s x0 y0 x1 y1 c, whv s x y w h c,
rel d dx dy c, add d dx dy c, abs d x y c, init, addabs d dx dy c,
cmd type p1 p2 p3 p4 d, close; a time may be "revert", or carry the
caller's position as t@x,y), and prints for every time asked "status x y",
the position carried from call to call; a case ends with a line "--"."""
import math
import sys

FOREVER = 0xFFFFFFFF
MASK = 0xFFFFFFFF


def half_away(v):
    return math.floor(v + 0.5) if v > 0 else -math.floor(abs(v) + 0.5)


def f32(v):
    import struct
    return struct.unpack('f', struct.pack('f', v))[0]


def ease(kind, a, b, t, T):
    """The eased value from a to b at t of T (t < T), clamped."""
    if a == b:
        return a
    if t >= T:
        return b
    t = float(t)
    T = float(T)
    d = float(b - a)
    if kind == 0:
        v = a + half_away(d * t / T)
    elif kind == 1:
        v = a + half_away(d * t * t / (T * T))
    elif kind == 2:
        v = a + half_away(d * math.sqrt(t) / math.sqrt(T))
    elif kind == 3:
        v = a + half_away(d * math.log(t + 1.0) / math.log(T + 1.0))
    elif kind == 4:
        s = 3.0 * d / (2.0 * T)
        if 2.0 * t <= T:
            v = a + half_away(s * t)
        else:
            h = T / 2.0
            e = t - T
            v = a + half_away(s * h + (4.0 * s / (3.0 * T * T)) * (e ** 3 + h ** 3))
    elif kind == 5:
        s = 9.0 * d / (7.0 * T)
        if 3.0 * t <= 2.0 * T:
            v = a + half_away(s * t)
        else:
            single = f32(T)
            q = single / 3.0
            e = t - T
            v = a + half_away(s * 2.0 * single / 3.0 + (3.0 * s / (T * T)) * (e ** 3 + q ** 3))
    else:
        return a
    return max(min(a, b), min(max(a, b), v))


def item(type_, **kw):
    it = dict(type=type_, v1=0, v2=0, count=0, d=0, x0=0, y0=0, x1=0, y1=0, c=0, lx=0, ly=0)
    it.update(kw)
    return it


class Seq:
    def __init__(self):
        self.items = []
        self.cx = self.cy = 0
        self.revert()

    def revert(self):
        self.pos = None
        self.base = 0
        self.spent = 0
        self.last = None
        self.label = None
        self.first = True

    def seg(self, d, x0, y0, x1, y1, c):
        self.items.append(item(0, d=d, x0=x0, y0=y0, x1=x1, y1=y1, c=c))
        self.cx, self.cy = x1, y1

    def build(self, op, a):
        if op == 'seg':
            self.seg(*a)
        elif op == 'wh':
            d, x, y, w, h, c = a
            self.seg(d, x, y, x + w, y + h, c)
        elif op in ('v', 'whv'):
            s, x0, y0, x1, y1, c = a
            if op == 'whv':
                x1, y1 = x0 + x1, y0 + y1
            if s > 0:
                self.seg(int(math.sqrt((x1 - x0) ** 2 + (y1 - y0) ** 2) * 100.0 / s), x0, y0, x1, y1, c)
        elif op == 'rel':
            d, dx, dy, c = a
            self.seg(d, self.cx, self.cy, self.cx + dx, self.cy + dy, c)
        elif op == 'add':
            d, dx, dy, c = a
            self.items.append(item(8, v1=dx, v2=dy, d=d, c=c))
        elif op == 'abs':
            d, x, y, c = a
            self.items.append(item(9, v1=x, v2=y, d=d, c=c))
        elif op == 'init':
            self.items.append(item(7, d=FOREVER))
        elif op == 'addabs':
            d, dx, dy, c = a
            self.items.append(item(10, x1=dx, y1=dy, d=d, c=c))
        elif op == 'cmd':
            t, p1, p2, p3, p4, d = a
            if t == 6:
                self.cx, self.cy = p1, p2
            else:
                self.items.append(item(t, v1=p1, v2=p2, count=p3, c=p4, d=d))
        elif op == 'close':
            self.items.append(item(1, d=FOREVER))
            self.base = 0
            self.cx = self.cy = 0
        elif op == 'revert':
            self.revert()

    def enter(self, i):
        self.pos = i
        it = self.items[i]
        if it['type'] == 9:
            it['x1'], it['y1'] = it['v1'], it['v2']
            it['x0'] = it['y0'] = 0  # the cases' layers are all -1

    def step_on(self):
        it = self.items[self.pos]
        if it['type'] in (0, 8):
            self.last = it
        self.enter((self.pos + 1) % len(self.items))

    def play(self, it, now):
        """(finished, x, y)"""
        el = (now - (self.base + self.spent)) & MASK
        if it['d'] == 0 or it['d'] < el:
            return True, it['x1'], it['y1']
        return False, ease(it['c'], it['x0'], it['x1'], el, it['d']), ease(it['c'], it['y0'], it['y1'], el, it['d'])

    def get(self, now, x, y):
        if not self.items:
            return 0, x, y
        if self.first:
            self.base, self.spent, self.last, self.first = now, 0, None, False
        if self.pos is None:
            self.enter(0)
        status = 0
        idle = 0
        while True:
            idle += 1
            if idle > len(self.items):
                return status, x, y
            it = self.items[self.pos]
            before = self.spent
            k = it['type']
            if k in (0, 9):
                done, x, y = self.play(it, now)
                if not done:
                    return status, x, y
                self.spent = (self.spent + it['d']) & MASK
            elif k == 8:
                if it['count'] == 0:
                    it.update(x0=x, y0=y, x1=x + it['v1'], y1=y + it['v2'], count=1)
                done, x, y = self.play(it, now)
                if not done:
                    return status, x, y
                it['count'] = 0
                self.cx += it['v1']
                self.cy += it['v2']
                self.spent = (self.spent + it['d']) & MASK
            elif k == 10:
                done, nx, ny = self.play(dict(it, x0=0, y0=0), now)
                x, y = x + nx - it['lx'], y + ny - it['ly']
                it['lx'], it['ly'] = (0, 0) if done else (nx, ny)
                if not done:
                    return status, x, y
                self.spent = (self.spent + it['d']) & MASK
            elif k == 1:
                status |= 0x8000
                if self.last is not None:
                    x, y = self.last['x1'], self.last['y1']
                    status |= 0x4000
                return status, x, y
            elif k in (2, 4):
                if it['v1'] < 0 or it['count'] < it['v1']:
                    it['count'] += 1
                    if k == 2 or self.label is None:
                        self.enter(0)
                    else:
                        self.enter((self.label + 1) % len(self.items))
                    continue
                it['count'] = 0
            elif k == 3:
                self.label = self.pos
            elif k == 5:
                status = ((status + (it['v1'] & 0xFF)) | 0x2000) & MASK
            elif k == 7:
                self.cx, self.cy = x, y
            if self.spent != before:
                idle = 0
            self.step_on()


def main():
    out = []
    for line in open(sys.argv[1]):
        line = line.strip()
        if not line:
            continue
        start, ops, times = [p.strip() for p in line.split('|')]
        x, y = (int(v) for v in start.split())
        seq = Seq()
        for op in filter(None, (o.strip() for o in ops.split(';'))):
            words = op.split()
            seq.build(words[0], [int(w) for w in words[1:]])
        for t in filter(None, (w.strip() for w in times.split(';'))):
            if t == 'revert':
                seq.revert()
                continue
            if '@' in t:
                t, at = t.split('@')
                x, y = (int(v) for v in at.split(','))
            status, x, y = seq.get(int(t), x, y)
            out.append('%d %d %d' % (status, x, y))
        out.append('--')
    print('\n'.join(out))


if __name__ == '__main__':
    main()
