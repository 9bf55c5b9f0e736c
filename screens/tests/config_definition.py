#!/usr/bin/env python3
"""Writes a DEFCONFIG text for the built-in configuration screen and the
items it must define.

Usage: config_definition.py VARIANT

The first line printed is the text; every further line is one expected
entry of the layout, in page and item order:
  page P: FILE X Y
  item P.I: kind=K file=F x=X y=Y action=A params=A,B,C,D trim=T list=V,...
  list P.I: V,...          (a value list on an item left undefined)
and last "beforeCb=1".

The text always carries the fields of the longest form (147 fields for
page 0, the page-1 panels), so that a variant that does not read them
shows that they are left alone.
"""
import sys

variant = int(sys.argv[1])
TOGGLE, CHECK, PANEL, SLIDER = 2, 3, 1, 4

items = {}     # (page, index) -> dict
pages = {}     # page -> (file, x, y)
counter = [100]


def num():
    counter[0] += 1
    return counter[0]


def pic(tag):
    return "res\\c\\%s.png" % tag


def define(page, index, kind, file, x, y, action, params=(0, 0, 0, 0), trim="", values=None):
    entry = items.setdefault((page, index), {"kind": -1, "list": None})
    entry.update(kind=kind, file=file, x=x, y=y, action=action, params=list(params), trim=trim)
    if values is not None:
        entry["list"] = list(values)


def append(page, index, value):
    entry = items.setdefault((page, index), {"kind": -1, "list": None})
    if entry["list"] is None:
        entry["list"] = []
    entry["list"].append(value)


def page_fields(page):
    f = pic("page%d" % page), num(), num()
    pages[page] = f
    return [str(v) for v in f]


def toggle(page, index, tag, with_action, absent=None):
    """A toggle record; absent is "" or "-1" for a record left out."""
    x, y = num(), num()
    action = num() if with_action else 0
    file = absent if absent is not None else pic(tag)
    fields = [file, str(x), str(y)] + ([str(action)] if with_action else [])
    if absent is None:
        define(page, index, TOGGLE, file, x, y, action)
    return fields


def slider(page, index, tag, absent=False, record=True):
    w, h = num(), num()
    bar = "" if absent else pic(tag)
    x, y = num(), num()
    knob = pic(tag + "k")
    values = [num() for _ in range(9)]
    fields = [str(w), str(h), bar, str(x), str(y), knob] + [str(v) for v in values]
    if not absent and record:
        define(page, index, SLIDER, bar, x, y, 0, trim=knob, values=[w, h] + values)
    return fields


# ---- Section 0: the menu (22 fields) ----
menu = ["10", "11", "12", "13", "3", pic("menubg"), "661", "6", pic("menu"), "6", "58",
        pic("strip"), "6", "56", "0", "20", pic("exit"), "6", "536", pic("sub"), "0", "5"]

# ---- Section 1: page 0 (144 fields, 147 with variant 1 or more) ----
s1 = page_fields(0)
for i in range(9):
    absent = "-1" if i == 4 else ("" if i == 5 else None)
    s1 += toggle(0, i, "t0_%d" % i, False, absent)
for i in range(6):
    s1 += toggle(0, 9 + i, "t0_%d" % (9 + i), True, "-1" if i == 3 else None)
for i in range(6):
    s1 += slider(0, 17 + i, "s0_%d" % i, absent=(i == 2))
assert len(s1) == 144
full_screen = toggle(0, 23, "t0_23", False)
if variant < 1:
    del items[(0, 23)]
s1 += full_screen
assert len(s1) == 147

# ---- Section 2: page 1 (42 fields, 44 with variant 2 or more) ----
s2 = page_fields(1)
for i in range(3):
    s2 += toggle(1, 2 + i, "t1_%d" % i, False)
for i in range(2):
    s2 += slider(1, i, "s1_%d" % i)
assert len(s2) == 42
records = []
for n in range(2):
    file, x, y, action = pic("p1_%d" % n), num(), num(), num()
    params = [num() for _ in range(4)]
    records.append("#".join(["9", file, str(x), str(y), str(action)] + [str(p) for p in params] + ["3", "1.2.3"]))
    # Variant 2 names more panels than there are records; variant 3 fewer.
    if variant == 2 or (variant >= 3 and n == 0):
        define(1, 5 + n, PANEL, file, x, y, action, params)
s2 += ["9" if variant == 2 else "1", "$".join(records)]
assert len(s2) == 44

# ---- Section 3: page 2, 15 voice records of 29 fields ----
s3 = page_fields(2)
for g in range(15):
    base = 4 * g
    if g in (1, 9):
        s3 += ["-1"] + [str(num()) for _ in range(28)]
        continue
    first = [pic("c%d_a" % g), str(num()), str(num())]
    second = ["-1", "0", "0"] if g == 5 else [pic("c%d_b" % g), str(num()), str(num())]
    bar = slider(2, base, "v%d" % g, record=True)
    panel = ["-1", "0", "0"] if g == 5 else [pic("m%d" % g), str(num()), str(num())]
    first_action = num()
    voice = -1 if g == 2 else num()
    l1, l2 = num(), num()
    entries = "-1" if g == 3 else "%d.%d.%d" % (num(), num(), num())
    s3 += first + second + bar + panel + [str(first_action), str(voice), str(l1), str(l2), entries]
    define(2, base + 1, CHECK, first[0], int(first[1]), int(first[2]), first_action)
    if g != 5:
        define(2, base + 2, CHECK, second[0], int(second[1]), int(second[2]), 0)
    if voice >= 0:
        append(2, base + 2, l1)
        append(2, base + 2, l2)
        if g != 5:
            define(2, base + 3, PANEL, panel[0], int(panel[1]), int(panel[2]), voice)
        if entries != "-1":
            for value in entries.split("."):
                append(2, base + 3, int(value))
assert len(s3) == 438

# ---- Section 4: page 3 (36 fields) ----
s4 = page_fields(3)
s4 += toggle(3, 0, "t3_0", False)
for i in range(2):
    s4 += slider(3, 1 + i, "s3_%d" % i)
assert len(s4) == 36

print(";".join(",".join(section) for section in (menu, s1, s2, s3, s4)))
for page in range(4):
    print("page %d: %s %d %d" % (page, pages[page][0], pages[page][1], pages[page][2]))
for page in range(4):
    for index in range((24, 10, 60, 4)[page]):
        entry = items.get((page, index))
        if entry is None:
            continue
        values = ",".join(str(v) for v in entry["list"]) if entry["list"] is not None else ""
        if entry["kind"] == -1:
            if entry["list"] is not None:
                print("list %d.%d: %s" % (page, index, values))
            continue
        print("item %d.%d: kind=%d file=%s x=%d y=%d action=%d params=%s trim=%s list=%s" % (
            page, index, entry["kind"], entry["file"], entry["x"], entry["y"], entry["action"],
            ",".join(str(p) for p in entry["params"]), entry["trim"], values))
print("beforeCb=1")
