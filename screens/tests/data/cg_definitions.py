# The gallery's three definition texts in the game's code page, and what
# the tables hold after them by the gallery's rules, as JSON.
# Usage: cg_definitions.py <folder> <CG count> <seen CG>...
import json
import os
import re
import sys

folder, cg_count = sys.argv[1], int(sys.argv[2])
seen = {int(n) for n in sys.argv[3:]}
CAP = 65536

lists_text = (
    "; \u4e00\u89a7\n"
    "0\t1\t5\t0\t0\t\n"                # before any count: dropped
    "N120\n"                            # no full stop: empty
    "0\t1\t6\t0\t0\t\n"
    "N.3\r\n"
    "0\t1\t1001\t0\t0\t0;0;0;100\t2\t50\t1\t2\t\n"
    "1\t0\t3\t5\t6\t-1;10;20\t1\t1003\t-2\t0\t\n"
    "2\t4\t7000\t0\t0\tmovie\n"
    "-1\t1\t9\t0\t0\t\n"                # a negative number: not a record
    "5\t1\t9\t0\t0\t\n"                 # outside the table
    "x\t1\n"
)
entries_text = "N.5\n0\t0\n1\t1\t-3\t9\n2\t2\n3\n; \u958b\n"
pages_text = (
    "N.2\n"
    "0\t0\t0\t10\t4\t5\t6\n"
    "0\t1\t7\t11\t4\t-5\t8\t77\n"
    "1\t3\t0\t12\t4\t0\t0\n"
    "1\t2\t0\t13\t4\t1\t1\n"
    "0\t-1\t0\t14\t4\t0\t0\n"
    "1\t9\t0\t14\t4\t0\t0\n"
)


def number(text):
    m = re.match(r"\s*([+-]?\d+)", text)
    return int(m.group(1)) if m else 0


def lines(text):
    for line in text.split("\n"):
        yield line[:-1] if line.endswith("\r") else line


def parse(text, make, record):
    table = []
    for line in lines(text):
        if not line:
            continue
        if line[0] in "Nn":
            count = number(line.split(".", 1)[1]) if "." in line else 0
            table = [make() for _ in range(count if 0 < count <= CAP else 0)]
        elif line[0].isdigit():
            record(table, line.split("\t"))
    return table


def pieces(params):
    return [p.strip(" \t") for p in params.split(";")] if params else []


def variant(item):
    p = pieces(item[5])
    return item[1] + number(p[3]) if len(p) > 3 else item[1]


def list_record(table, f):
    n = number(f[0])
    if not 0 <= n < len(table):
        return
    at = 1
    while at < len(f) and f[at] != "":
        run = f[at:at + 5] + [""] * 5
        table[n].append([number(run[0]), number(run[1]), number(run[2]), number(run[3]), number(run[4]), run[4]])
        at += 5


lists = parse(lists_text, list, list_record)


def entry_record(table, f):
    n = number(f[0])
    if not 0 <= n < len(table):
        return
    e = table[n]
    e["index"] = n
    for field in f[1:]:
        k = number(field)
        if not 0 <= k < len(lists):
            continue
        e["lists"].append(k)
        for item in lists[k]:
            if item[0] == 1:
                e["unlock"].append(item[1])
                if variant(item) != item[1]:
                    e["unlock"].append(variant(item))
            elif 2 <= item[0] <= 6:
                e["unlock"].append(item[1])


def new_entry():
    return {"index": -1, "lists": [], "layer": 0, "itemId": 0, "x": 0, "y": 0, "page": 0, "unlock": []}


entries = parse(entries_text, new_entry, entry_record)


def page_record(table, f):
    v = [number(x) for x in f] + [0] * 7
    page, n = v[0], v[1]
    if not (0 <= page < len(table) and 0 <= n < len(entries)):
        return
    e = entries[n]
    for listed in table:
        if n in listed:
            listed.remove(n)
    e.update(page=page, itemId=v[3], layer=v[4], x=v[5], y=v[6])
    e["unlock"] += [number(x) for x in f[7:] if x != ""]
    table[page].append(n)


pages = parse(pages_text, list, page_record)


def is_open(e):
    return not e["unlock"] or any(0 <= n < cg_count and n in seen for n in e["unlock"])


for name, text in (("lists", lists_text), ("entries", entries_text), ("pages", pages_text)):
    with open(os.path.join(folder, name + ".txt"), "wb") as out:
        out.write(text.encode("cp932"))
print(json.dumps({
    "lists": lists,
    "entries": [[e["index"], e["lists"], e["layer"], e["itemId"], e["x"], e["y"], e["page"], e["unlock"]]
                for e in entries],
    "pages": pages,
    "open": [is_open(e) for e in entries],
}, separators=(",", ":")))
