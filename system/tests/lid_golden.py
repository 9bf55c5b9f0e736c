#!/usr/bin/env python3
"""Prints the main viewport's slot of every script layer id from -10 to
5000, one "id slot" line each, from the layer-id tables as the layer
layout lists them, as the oracle of the system object's id mapping.

  lid_golden.py CHARACTERS SLOTS
      CHARACTERS: the layers of characters 0, 1, ... separated by ","
      ("-" for no character); SLOTS: the eight draw-character slots as
      "lid0:lid1:current" separated by "," (current -1 while the slot
      shows none; lid0 negative for a slot not defined).

An id that names nothing (a character beyond the last, 2008 to 3999)
gives -1.
"""
import sys

# The compact ids: "ids | slots", each run of ids onto a run of slots.
COMPACT = """
0-11 | 0-11
12-19 | 24-31
20-21 | 36-37
22-29 | 34-41
30-31 | 50-51
32-39 | 44-51
40-49 | 92-101
50 | 131
51-54 | 138-141
55 | 143
56-68 | 155-167
69-71 | 182-184
72-77 | 186-191
78-79 | 196-197
80-86 | 200-206
"""

# The band boundaries: "id slot".
BOUNDARIES = """
289 91
290 66
291 123
292 23
293 35
294 24
295 49
296 38
297 63
298 52
299 103
"""

# The bands and the extended ids: "ids | slots".
BANDS = """
300-326 | 4-30
327 | 23
328 | 24
329-337 | 35-43
338 | 38
339-347 | 49-57
348 | 52
349-357 | 63-71
358 | 66
359-367 | 77-85
368 | 80
369 | 91
370-399 | 88-117
400-499 | 36-135
500-549 | 50-99
550-599 | 64-113
600-648 | 92-140
649 | 103
650-698 | 104-152
699 | 123
700-709 | 131-140
710 | 132
711-749 | 142-180
750-799 | 133-182
800-809 | 144-153
810-819 | 155-164
820-839 | 160-179
840-849 | 182-191
850-869 | 186-205
870-889 | 200-219
890-899 | 202-211
900-909 | 203-212
910 | 204
911-919 | 214-222
920 | 205
921-929 | 224-232
930 | 207
931-999 | 234-302
4000-4019 | 124-143
4020-4059 | 176-215
"""


def span(text):
    parts = [int(p) for p in text.split("-")]
    return parts[0], parts[-1]


def runs(table):
    mapping = {}
    for line in table.strip().splitlines():
        ids, slots = (span(p.strip()) for p in line.split("|"))
        if ids[1] - ids[0] != slots[1] - slots[0]:
            sys.exit("a run of ids and its slots differ in length: " + line)
        for i in range(ids[0], ids[1] + 1):
            mapping[i] = slots[0] + i - ids[0]
    return mapping


def fixed_map():
    mapping = runs(COMPACT)
    for i in range(87, 289):
        mapping[i] = i
    for line in BOUNDARIES.strip().splitlines():
        lid, slot = (int(p) for p in line.split())
        mapping[lid] = slot
    mapping.update(runs(BANDS))
    if sorted(k for k in mapping if k < 1000) != list(range(1000)):
        sys.exit("the ids below 1000 are not all mapped")
    return mapping


def slot_of(lid, fixed, characters, slots):
    if lid < 0:
        return lid
    if lid in fixed:
        return fixed[lid]
    if lid >= 4060:
        return lid - 3862
    if 1000 <= lid < 2000:
        n = lid - 1000
        return characters[n] if n < len(characters) else -1
    if 2000 <= lid < 2008:
        lid0, lid1, current = slots[lid - 2000]
        if lid0 < 0:
            return -1
        if current >= 0:
            shown = lid0 if current == 0 else lid1
        else:
            shown = lid0
        return shown if shown >= 0 else -1
    return -1


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    characters = [] if sys.argv[1] == "-" else [int(c) for c in sys.argv[1].split(",")]
    slots = [tuple(int(v) for v in s.split(":")) for s in sys.argv[2].split(",")]
    if len(slots) != 8:
        sys.exit("eight draw-character slots")
    fixed = fixed_map()
    for lid in range(-10, 5001):
        print(lid, slot_of(lid, fixed, characters, slots))


if __name__ == "__main__":
    main()
