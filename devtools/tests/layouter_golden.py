#!/usr/bin/env python3
"""The layouter's names and texts, computed independently. The arguments are
requests separated by "/", each answered on its own line(s):

  pct V...                 the percentage text of each ratio (1024 = 100%)
  key W H FIRST SECOND     the area key and its database file name
  scene TZ UNIX_MS         the 16-digit scene name of that moment in zone TZ
  layout ITEM...           the layout text of the items, each ITEM
                           "vlid:source:x:y:w:h:sx:sy:sw:sh:level:transparent:
                           extra:flags" then ":vlid:x:y" per link (the live
                           layer's values; the background is taken as
                           standing on the placeholder); a source "c:RRGGBB"
                           is a colour
  undo OP...               the layouter's undo protocol over a 128-state
                           buffer: "set:S" makes S the present layout,
                           "remember", "commit", "discard", "push", "undo",
                           "redo"; each undo and redo prints the present
                           layout after it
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


def colour_code(rgb):
    bgr = ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF)
    return bgr - (1 << 31)  # bit 31 set: a negative number


def layout(items):
    records = {}
    for item in items:
        f = item.split(":")
        vlid = int(f[0])
        if vlid in records:
            continue
        source = f[1]
        if source.startswith("c"):
            source = str(colour_code(int(f[2], 16)))
            f = f[:1] + [source] + f[3:]
        nums = [int(v) for v in f[2:14]]
        links = [int(v) for v in f[14:]]
        records[vlid] = (source, nums, links)
    out = [str(len(records))]
    for vlid in sorted(records):
        source, nums, links = records[vlid]
        rect, part, level, trans, extra, flags = nums[0:4], nums[4:8], nums[8], nums[9], nums[10], nums[11]
        if vlid == -1:
            rect, part, level, trans, extra = [0] * 4, [0] * 4, 16, -2, -1
            flags &= 0x20000000
        else:
            flags = (flags & 0xF) | (flags & 0x60000F80)
        fields = ["0", str(vlid), source] + [str(v) for v in rect + part + [level, trans, extra]]
        fields += [str(flags & 0xFFFFFFFF), str(len(links) // 3)]
        for n in range(0, len(links), 3):
            linked = links[n]
            fields += [str(linked), str(links[n + 1]), str(links[n + 2])] if linked in records else ["-2", "0", "0"]
        out.append(",".join(fields))
    return ",".join(out)


class UndoModel:
    """The undo buffer: free slots, the undo and redo sides, the current
    state; a push frees the redo side and the current state first and takes
    the oldest undo state's slot when none is free."""

    def __init__(self, slots):
        self.free = slots
        self.undo_side, self.redo_side, self.current = [], [], None

    def store(self, state, side):
        if self.free > 0:
            self.free -= 1
        elif self.undo_side:
            self.undo_side.pop(0)
        else:
            self.redo_side.pop(0)
        side.append(state)

    def push(self, state):
        self.free += len(self.redo_side) + (1 if self.current is not None else 0)
        self.redo_side, self.current = [], None
        self.store(state, self.undo_side)

    def step(self, source, target):
        if not source:
            return None
        state = source.pop()
        if self.current is not None:
            target.append(self.current)
        self.current = state
        return state


def undo(ops):
    model = UndoModel(128)
    present, pending, lines = "", "", []
    for op in ops:
        if op.startswith("set:"):
            present = op[4:]
        elif op == "remember":
            if not pending:
                pending = present
        elif op == "commit":
            if pending:
                model.push(pending)
                pending = ""
        elif op == "discard":
            pending = ""
        elif op == "push":
            model.push(present)
        elif op == "undo":
            if model.current is None:
                model.store(present, model.redo_side)
            state = model.step(model.undo_side, model.redo_side)
            present = state if state is not None else present
            lines.append(present)
        elif op == "redo":
            state = model.step(model.redo_side, model.undo_side)
            present = state if state is not None else present
            lines.append(present)
    return " ".join(lines)


def main(args):
    kind = args[0]
    if kind == "pct":
        for v in args[1:]:
            print(pct(int(v)))
    elif kind == "key":
        print(key(int(args[1]), int(args[2]), args[3] == "1", args[4] == "1"))
    elif kind == "scene":
        print(scene(args[1], int(args[2])))
    elif kind == "layout":
        print(layout(args[1:]))
    elif kind == "undo":
        print(undo(args[1:]))


if __name__ == "__main__":
    request = []
    for word in sys.argv[1:] + ["/"]:
        if word == "/":
            if request:
                main(request)
            request = []
        else:
            request.append(word)
