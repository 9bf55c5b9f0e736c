#!/usr/bin/env python3
"""The character scene store as the character manager writes it.

Input (JSON): base, slots (the slot count) and the entered slots, each
with slot, cid, body, face, pos, colourMode, colour, virtual, correctX,
correctY, attentionX, attentionY, level, blurFlags (-1: none), blurRadius
and seq (a list of [slot, mode, text] sequence backups).

Output: "R index value" for every register written, then "T 8 text" and
"T 203 text" with newline and form feed written as \\n and \\f.
"""
import json
import sys

data = json.load(sys.stdin)
base = data["base"]
regs = {base + i: -1 for i in range(8 * data["slots"])}
entries = sorted(data["entries"], key=lambda e: e["slot"])
text = ""
sequences = []
for n, e in enumerate(entries):
    block = [e["cid"], e["body"], e["face"], e["pos"], e["colourMode"], e["colour"], e["virtual"], -1]
    for k, v in enumerate(block):
        regs[base + 8 * n + k] = v
    text += ";%d,%d,%d,%d,%d,%d,%d,%d" % (e["cid"], e["correctX"], e["correctY"], e["attentionX"],
                                        e["attentionY"], e["level"], e["blurFlags"] & 0xFFFFFFFF, e["blurRadius"])
    if e["seq"]:
        lines = "\n".join("%d,%d,%s" % (s, m, t) for s, m, t in sorted(e["seq"]))
        sequences.append("%d;%d;%s" % (e["cid"], len(e["seq"]), lines))
t8 = "3;%d;0" % len(entries) + text
t203 = "%d,%s" % (len(sequences), "\f".join(sequences)) if sequences else ""
for index in sorted(regs):
    print("R", index, regs[index])
escape = lambda s: s.replace("\n", "\\n").replace("\f", "\\f")
print("T 8", escape(t8))
print("T 203", escape(t203))
