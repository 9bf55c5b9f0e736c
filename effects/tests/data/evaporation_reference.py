#!/usr/bin/env python3
"""Reference particles of an evaporation effect, frame by frame.

Three particles over a pattern of four 8 x 8 frames run with a frame every
20 ms from the effect's first frame (elapsed 0) to 3000 ms:

  0: layer 10, level 16, fixed frame 2; delay 0, fade-in 200, visible 300,
     fade-out 200, pause 100, visible range 100; a point of (0, 0)-(56, 40).
  1: layer 11, level 12, a frame of "ABCD" at each appearance; delay 100,
     fade-in 0, visible 400, fade-out 100, pause 60; a point of the ring
     between (0, 0)-(56, 40) and the hole (16, 12)-(40, 28).
  2: layer 12, level 16, "DCBA" stepped every 100 ms; delay 50, fade-in
     100, visible 500, fade-out 0, pause 200, visible range 50; a point of
     (4, 4)-(50, 36).

The places and visible times come from an MT19937 generator of its own
(the 1998 seeding with 4357), skipped as the effect's shuffle does with
the clock at CLOCK: ((CLOCK >> 4) mod 256) + 1 outputs.

Prints one line per particle at each time of TIMES: time, particle, shown
(0 or 1), x, y, frame drawn (-1 none), level.
"""

CLOCK = 1000
FRAME = 20
TIMES = (0, 100, 180, 260, 400, 500, 640, 740, 1000, 1260, 1500, 1840, 2200, 2600, 2980)
RING_AREA = (0, 0, 56, 40)
RING_HOLE = (16, 12, 40, 28)


class MT19937:
    N, M = 624, 397

    def __init__(self, seed=4357):
        self.mt = []
        x = seed
        for _ in range(self.N):
            word = x & 0xFFFF0000
            x = (69069 * x + 1) & 0xFFFFFFFF
            word |= (x & 0xFFFF0000) >> 16
            x = (69069 * x + 1) & 0xFFFFFFFF
            self.mt.append(word)
        self.index = self.N

    def _generate(self):
        mt = self.mt
        for k in range(self.N):
            y = (mt[k] & 0x80000000) | (mt[(k + 1) % self.N] & 0x7FFFFFFF)
            mt[k] = mt[(k + self.M) % self.N] ^ (y >> 1) ^ (0x9908B0DF if y & 1 else 0)
        self.index = 0

    def next(self):
        if self.index >= self.N:
            self._generate()
        y = self.mt[self.index]
        self.index += 1
        y ^= y >> 11
        y ^= (y << 7) & 0x9D2C5680
        y ^= (y << 15) & 0xEFC60000
        y ^= y >> 18
        return y & 0xFFFFFFFF

    def get(self, n):
        return 0 if n <= 0 else self.next() % n


def ring(area, hole):
    o, i = area, hole
    rects = [(o[0], o[1], i[0], i[1]), (i[0], o[1], i[2], i[1]), (i[2], o[1], o[2], i[1]),
             (o[0], i[1], i[0], i[3]), (i[2], i[1], o[2], i[3]), (o[0], i[3], i[0], o[3]),
             (i[0], i[3], i[2], o[3]), (i[2], i[3], o[2], o[3])]
    return [(min(a, c), min(b, d), max(a, c), max(b, d)) for a, b, c, d in rects]


class Particle:
    def __init__(self, level, mode, frame, seq, interval, times, rects):
        self.level, self.mode, self.frame = level, mode, frame
        self.seq, self.seq_pos, self.interval = seq, 0, interval
        self.delay, self.fade_in, self.visible, self.fade_out, self.pause, self.range = times
        self.rects = rects
        self.phase, self.next, self.phase_start, self.last_step = 0, 0, 0, 0
        # The layer: made at (0, 0), hidden, level 0, nothing drawn.
        self.x, self.y, self.shown, self.alpha, self.drawn = 0, 0, False, 0, -1

    def seq_step(self):
        f = ord(self.seq[self.seq_pos]) - ord('A')
        self.seq_pos = (self.seq_pos + 1) % len(self.seq)
        return f

    def visible_time(self, rnd):
        return self.visible + (rnd.get(self.range + 1) if self.range else 0)

    def step(self, t, rnd):
        if t == 0:
            self.phase_start, self.next, self.last_step = 0, self.delay, 0
        if self.mode == 2 and self.seq:
            steps = (t - self.last_step) // self.interval
            if steps > 0:
                before = self.frame
                for _ in range(steps):
                    self.frame = self.seq_step()
                if self.frame != before and self.phase > 0:
                    self.drawn = self.frame
                self.last_step = t
        if self.phase == 0:
            if t < self.next:
                return
            r = self.rects[0] if len(self.rects) == 1 else self.rects[rnd.get(8)]
            self.x = r[0] + rnd.get(r[2] - r[0])
            self.y = r[1] + rnd.get(r[3] - r[1])
            if self.mode == 1 and self.seq:
                self.frame = self.seq_step()
            self.drawn = self.frame
            self.shown = True
            if self.fade_in:
                self.alpha, self.phase, self.next = 0, 1, t + self.fade_in
            else:
                self.alpha, self.phase, self.next = self.level, 2, t + self.visible_time(rnd)
            self.phase_start = t
        elif self.phase == 1:
            if t < self.next:
                self.alpha = (t - self.phase_start) * self.level // self.fade_in
            else:
                self.alpha, self.phase, self.next = self.level, 2, t + self.visible_time(rnd)
        elif self.phase == 2:
            if t < self.next:
                return
            if self.fade_out:
                self.phase_start, self.next, self.phase = t, t + self.fade_out, 3
            else:
                self.disappear(t)
        else:
            if t < self.next:
                self.alpha = self.level - (t - self.phase_start) * self.level // self.fade_out
            else:
                self.disappear(t)

    def disappear(self, t):
        self.shown, self.alpha, self.phase, self.next = False, 0, 0, t + self.pause


def main():
    rnd = MT19937()
    for _ in range(((CLOCK >> 4) % 256) + 1):
        rnd.next()
    particles = [
        Particle(16, 0, 2, "", 50, (0, 200, 300, 200, 100, 100), [(0, 0, 56, 40)]),
        Particle(12, 1, 0, "ABCD", 50, (100, 0, 400, 100, 60, 0), ring(RING_AREA, RING_HOLE)),
        Particle(16, 2, 0, "DCBA", 100, (50, 100, 500, 0, 200, 50), [(4, 4, 50, 36)]),
    ]
    for t in range(0, 3001, FRAME):
        for p in particles:
            p.step(t, rnd)
        if t in TIMES:
            for n, p in enumerate(particles):
                print(t, n, int(p.shown), p.x, p.y, p.drawn, p.alpha)


if __name__ == "__main__":
    main()
