#!/usr/bin/env python3
"""Prints the layout lines that a select view's "dynamic" items expand to,
as the oracle of the system object's expansion.

  dynamic_golden.py DEFINITION TRUE...
      DEFINITION: a definition text file of "key=value" lines (the first
      definition of a key wins); TRUE: the conditions that hold (every other
      condition but "" and "*" fails).

Rules: "dynamic.flags" (low four bits the mode, bit 8 no generated
actions, bit 9 no item lists); "dynamic.items" N entries
"dynamic.item.<i>" = condition "," definition ("|" in the condition is
";"). Mode 0: "dynamic.locate" P places from "dynamic.places"
("layer.x.y" separated by ","); each item that holds takes the next
place; its definition's fourth ","-field is the item number; "%x"/"%y"
become the place's x and y; a create line, then unless bit 8 an action
line "51, 0, 0, 0, 0, NULL". Mode 1: the definition split on "." and
"=" gives the layer (field 1) and the item (field 3); the first
definition of a layer and item wins and its "\\\\" pairs break lines.
Unless bit 9: one "layer.L.items=" line per layer, layers ascending,
items in placing order (mode 0) or ascending (mode 1). Every line ends
with CR LF. Items outside 0..255 make nothing.
"""
import re
import sys

EOL = "\r\n"


def read_table(path):
    table = {}
    with open(path, "rb") as f:
        for raw in f.read().decode("latin-1").splitlines():
            line = raw.lstrip(" \t")
            if not line or line.startswith(";"):
                continue
            m = re.match(r"([^= \t]*)[= \t]+(.*)$", line)
            if not m:
                continue
            key, value = m.group(1), m.group(2).split("\t")[0]
            table.setdefault(key, value)
    return table


def number(text):
    m = re.match(r"\s*0x([0-9a-fA-F]+)", text)
    if m:
        return int(m.group(1), 16)
    m = re.match(r"\s*0b([01]+)", text)
    if m:
        return int(m.group(1), 2)
    m = re.match(r"\s*([+-]?\d+)", text)
    return int(m.group(1)) if m else 0


def main():
    table = read_table(sys.argv[1])
    true = set(sys.argv[2:])
    flags = number(table.get("dynamic.flags", "0"))
    # At most the entries present are walked.
    count = min(number(table.get("dynamic.items", "0")), len(table))
    entries = []
    for i in range(count):
        value = table.get("dynamic.item.%d" % i)
        if value is None:
            continue
        cond, _, body = value.partition(",")
        cond = cond.lstrip(" \t").replace("|", ";")
        body = body.lstrip(" \t")
        if cond not in ("", "*") and cond not in true:
            continue
        entries.append(body)
    out = ""
    items = {}
    mode = flags & 0xF
    if mode == 1:
        for body in entries:
            fields = re.split(r"[.=]", body, maxsplit=4) + [""] * 5
            layer, item = number(fields[1]), number(fields[3])
            if not 0 <= item <= 255 or item in items.get(layer, []):
                continue
            items.setdefault(layer, []).append(item)
            out += body.replace("\\\\", EOL) + EOL
        for layer in items:
            items[layer].sort()
    elif mode == 0:
        places = [p for p in table.get("dynamic.places", "").split(",")] if table.get("dynamic.places") else []
        places = places[: max(0, number(table.get("dynamic.locate", "0")))]
        nxt = 0
        for body in entries:
            if nxt >= len(places):
                break
            fields = body.split(",", 3) + [""] * 4
            item = number(fields[3])
            if not 0 <= item <= 255:
                continue
            place = (places[nxt].lstrip(" \t").split(".", 2) + ["", "", ""])[:3]
            nxt += 1
            layer = number(place[0])
            text = body.replace("%x", str(number(place[1]))).replace("%y", str(number(place[2])))
            prefix = "layer.%d.item.%d" % (layer, item)
            out += prefix + ".create=" + text + EOL
            if not flags & 0x100:
                out += prefix + ".action=51, 0, 0, 0, 0, NULL" + EOL
            items.setdefault(layer, []).append(item)
    if not flags & 0x200:
        for layer in sorted(items):
            out += "layer.%d.items=%s%s" % (layer, ",".join(str(n) for n in items[layer]), EOL)
    sys.stdout.buffer.write(out.encode("latin-1"))


main()
