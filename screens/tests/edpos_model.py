#!/usr/bin/env python3
"""The position editor's scene text read as the engine reads it: one JSON
record a line for each text given on standard input (one text a line)."""
import json
import sys

NONE = -12345


def trim(text):
    return text.strip(" \t")


def split(text, sep, most=None):
    if most is None:
        return text.split(sep)
    return text.split(sep, most - 1)


def number(text):
    text = text.strip(" ")
    sign = 1
    if text and text[0] in "+-":
        sign = -1 if text[0] == "-" else 1
        text = text[1:]
    digits = ""
    for c in text:
        if not c.isdigit():
            break
        digits += c
    value = sign * int(digits) if digits else 0
    return ((value + 2**31) % 2**32) - 2**31


class Values:
    def __init__(self, part):
        self.values = split(part, ",")
        self.at = 0

    def next(self):
        if self.at >= len(self.values):
            return 0
        self.at += 1
        return number(self.values[self.at - 1])


def chara():
    return {"id": -1, "codes": [0, 0, 0], "p1": [NONE, NONE], "p2": [NONE, NONE], "values": [-1, -1]}


def parse(text):
    rec = {"version": 3, "flags": 0, "cg": -1, "area": [0, 0, 0, 0], "characters": [], "draws": [],
           "layerCount": 0, "layers": [-1] * 8, "command": 0, "text": ""}
    parts = [trim(p) for p in split(text, ";", 7)]
    parts.reverse()

    def part():
        return parts.pop() if parts else ""

    head = Values(part())
    version = rec["version"] = head.next()
    rec["flags"] = head.next() % 2**32
    pic = Values(part())
    rec["cg"] = pic.next()
    x, y, w, h = pic.next(), pic.next(), pic.next(), pic.next()
    rec["area"] = [min(x, x + w), min(y, y + h), max(x, x + w), max(y, y + h)]
    ch = Values(part())
    for _ in range(max(0, min(ch.next(), 6))):
        c = chara()
        c["id"] = ch.next()
        c["codes"] = [ch.next(), ch.next(), ch.next()]
        if version >= 2:
            c["p1"] = [ch.next(), ch.next()]
        if version >= 4:
            c["p2"] = [ch.next(), ch.next()]
        if version >= 5:
            c["values"][0] = ch.next()
        rec["characters"].append(c)
    if version >= 3:
        dr = Values(part())
        for _ in range(max(0, min(dr.next(), 8))):
            c = chara()
            c["id"] = dr.next()
            c["codes"] = [dr.next(), dr.next(), dr.next()]
            c["values"][0] = dr.next()
            c["p1"] = [dr.next(), dr.next()]
            if version >= 4:
                c["p2"] = [dr.next(), dr.next()]
            rec["draws"].append(c)
    rec["layerCount"] = max(0, min(Values(part()).next(), 8))
    if version >= 6:
        values = split(part(), ",")
        for i in range(8):
            if i < len(values) and trim(values[i]):
                rec["layers"][i] = number(values[i])
    if version >= 1:
        command = split(part(), ",", 2)
        rec["command"] = number(command[0])
        if rec["command"] != 0 and len(command) > 1:
            rec["text"] = command[1]
    return rec


for line in sys.stdin.read().split("\n"):
    if line:
        print(json.dumps(parse(line), separators=(",", ":")))
