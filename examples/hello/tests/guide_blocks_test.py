#!/usr/bin/env python3
"""The guide's code blocks against the example's files: every fenced block
of docs/making-a-game.md that follows a line "<!-- file: PATH -->" holds
the text of that file of the tree, and each of the hello game's own files
(its settings, its script, its build script) stands in the guide so.

Usage: guide_blocks_test.py SOURCE_ROOT
"""
import os
import re
import sys

GUIDE = "docs/making-a-game.md"
# The files a game maker writes or runs, which the guide shows whole.
SHOWN = ["examples/hello/Vantrel.ini", "examples/hello/kbq/start.txt", "examples/hello/build.sh"]
MARK = re.compile(r"^<!-- file: (\S+) -->$")


def blocks(text):
    """(path, block text) of each marked fenced block, in order."""
    found = []
    lines = text.split("\n")
    i = 0
    while i < len(lines):
        mark = MARK.match(lines[i])
        i += 1
        if not mark:
            continue
        if i >= len(lines) or not lines[i].startswith("```"):
            found.append((mark.group(1), None))
            continue
        body = []
        i += 1
        while i < len(lines) and lines[i] != "```":
            body.append(lines[i])
            i += 1
        found.append((mark.group(1), "\n".join(body) + "\n"))
        i += 1
    return found


def main():
    root = sys.argv[1]
    with open(os.path.join(root, GUIDE), encoding="utf-8") as f:
        shown = blocks(f.read())
    failures = []
    for path, body in shown:
        if body is None:
            failures.append("%s: the mark is not followed by a fenced block" % path)
            continue
        try:
            with open(os.path.join(root, path), encoding="utf-8") as f:
                content = f.read()
        except OSError as error:
            failures.append("%s: %s" % (path, error))
            continue
        if body != content:
            failures.append("%s: the guide's block differs from the file" % path)
    named = [path for path, _ in shown]
    failures += ["%s is not shown in the guide" % path for path in SHOWN if path not in named]
    for failure in failures:
        print("FAIL:", failure)
    if failures:
        sys.exit("%d failures" % len(failures))
    print("%d blocks agree with their files" % len(shown))


if __name__ == "__main__":
    main()
