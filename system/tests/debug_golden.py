#!/usr/bin/env python3
"""The debug reports' lines, written independently of the engine.

  debug_golden.py info INDEX NAME INTS STRINGS
      the command trace of a record with flags 0x701: INTS comma-separated
      ("-" for none), STRINGS separated by "|" ("-" for none); NAME is the
      trace table's entry as the engine has it.
  debug_golden.py memory W P F
      the memory line of the working set, its peak and the page-file usage
      in bytes.
Both print the line's bytes in code page 932.
"""
import sys


def info(index, name, ints, strings):
    ints = [] if ints == "-" else [int(v) for v in ints.split(",")]
    strings = [] if strings == "-" else strings.split("|")
    line = "%04d:" % index + name
    line += "".join("%d%s" % (v, ", " if i + 1 < len(ints) else "; ") for i, v in enumerate(ints))
    line += ", ".join(strings)
    return line + "\n"


def memory(w, p, f):
    kb = "KB / ".join("%6d" % (v // 1024) for v in (w, p, f))
    return "Memory(現在/最大/仮想): " + kb + "KB : " + " / ".join(str(v) for v in (w, p, f))


if sys.argv[1] == "info":
    text = info(int(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[5])
else:
    text = memory(int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]))
sys.stdout.buffer.write(text.encode("cp932"))
