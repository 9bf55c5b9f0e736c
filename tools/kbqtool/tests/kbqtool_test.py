#!/usr/bin/env python3
"""kbqtool against the golden files of system/tests/kbq_golden.py: "asm" of
each text gives the golden bytes, "dump" gives the text back, and texts the
format cannot hold are refused without touching the output.

Usage: kbqtool_test.py KBQTOOL GOLDEN_SCRIPT KEYS_HEADER
(the engine's key is read from system/KbqKeys.h, where it is kept)
"""
import os
import re
import subprocess
import sys
import tempfile

FAILURES = []


def check(condition, what):
    if not condition:
        FAILURES.append(what)
        print("FAIL:", what)


def run(tool, *args, stdin=None):
    return subprocess.run([tool, *args], capture_output=True, input=stdin)


def text_lines(text):
    return [line for line in text.splitlines() if line and not line.startswith(";")]


def main():
    tool, golden = sys.argv[1], sys.argv[2]
    with open(sys.argv[3]) as header:
        engine_key = re.search(r"kEngineScenarioKey = (0x[0-9A-Fa-f]+)", header.read()).group(1)
    with tempfile.TemporaryDirectory() as game:
        subprocess.run([sys.executable, golden, "files", game, engine_key], check=True)
        keys = ["--ini", os.path.join(game, "Vantrel.ini"), "--picture", os.path.join(game, "key152.bmp")]
        kbq = os.path.join(game, "kbq")
        names = [n[:-4] for n in sorted(os.listdir(kbq)) if n.endswith(".txt")]
        check(len(names) >= 9, "golden texts written")
        for name in names:
            out = os.path.join(game, "out", name + ".kbq")
            os.makedirs(os.path.dirname(out), exist_ok=True)
            result = run(tool, "asm", *keys, os.path.join(kbq, name + ".txt"), out)
            check(result.returncode == 0, "asm %s: %s" % (name, result.stderr.decode()))
            with open(os.path.join(kbq, name + ".kbq"), "rb") as a, open(out, "rb") as b:
                check(a.read() == b.read(), "asm %s equals the golden file" % name)
            dumped = run(tool, "dump", *keys, os.path.join(kbq, name + ".kbq"))
            check(dumped.returncode == 0, "dump %s" % name)
            with open(os.path.join(kbq, name + ".txt"), encoding="utf-8") as source:
                check(text_lines(dumped.stdout.decode("utf-8")) == text_lines(source.read()),
                      "dump %s gives the text back" % name)
        # --hex puts each record's bytes before it.
        dumped = run(tool, "dump", "--hex", *keys, os.path.join(kbq, "v1.kbq")).stdout.decode()
        check("; 0x000114: 05 00 03 01 01 00 00 00" in dumped, "dump --hex shows the first record's bytes")
        # The 300-byte list is past what asm writes; dump still reads it.
        check(run(tool, "dump", *keys, os.path.join(kbq, "longlist.kbq")).returncode == 0, "dump of the long list")
        # A cut file: what could be read, and a failure.
        with open(os.path.join(kbq, "v1.kbq"), "rb") as f:
            data = f.read()
        cut = os.path.join(game, "cut.kbq")
        with open(cut, "wb") as f:
            f.write(data[:-3])
        result = run(tool, "dump", cut)
        check(result.returncode == 1 and b"runs past the end" in result.stderr, "dump of a cut file fails")
        # An enciphered file without its key, or with another game's: no
        # noise on stdout, a failure that says so and names the key options.
        for name in ("big", "main", "odd"):
            for wrong in ([], ["--key", "1"], ["--engine", *keys]):
                result = run(tool, "dump", *wrong, os.path.join(kbq, name + ".kbq"))
                said = result.stderr.decode(errors="replace")
                check(result.returncode == 1 and result.stdout == b"" and "enciphered" in said
                      and all(option in said for option in ("--key", "--ini", "--picture", "key152.bmp")),
                      "dump %s %s fails on the key: %d, %r" % (name, " ".join(wrong), result.returncode, said))

        # Refusals: the output stays as it was.
        refused = {
            "over 21 ints": "DRAW " + " ".join(["1"] * 22),
            "over 10 strings": "DRAW |" + ' "s"' * 11,
            "over 8 includes": ".include a,b,c,d,e,f,g,h,i",
            "over 254 bytes": ".include " + "n" * 255,
            "variant is 0 to 15": "DRAW/16 1",
            "unknown command": "NOSUCHCOMMAND",
            "32-bit number": "DRAW 4294967296",
            "code page 932 cannot hold": 'DRAW | "\u00e9\u4e02"',
            "zero byte": 'DRAW | "a\\x00"',
            "version is 0 to 3": ".version 4",
            "only version 3 bodies": ".version 2\n.cipher engine",
            "closing quote": 'DRAW | "open',
        }
        target = os.path.join(game, "kept.kbq")
        for message, text in refused.items():
            with open(target, "wb") as f:
                f.write(b"kept")
            source = os.path.join(game, "refused.txt")
            with open(source, "w", encoding="utf-8") as f:
                f.write(".version 3\n" + text + "\n")
            result = run(tool, "asm", source, target)
            check(result.returncode == 1 and message.encode() in result.stderr,
                  "asm refuses: %s (%s)" % (message, result.stderr.decode(errors="replace").strip()))
            with open(target, "rb") as f:
                check(f.read() == b"kept", "a refused text leaves the output: %s" % message)
        # Ids beyond the names, 8 includes of 254 bytes and 15 as variant
        # are the limits themselves.
        with open(source, "w", encoding="utf-8") as f:
            f.write(".include " + ",".join(["x" * 30] * 7 + ["y" * 37]) + "\n#65535/15 -1 | \"\u3042\"\n")
        check(run(tool, "asm", source, target).returncode == 0, "asm at the limits")
    if FAILURES:
        sys.exit("%d failures" % len(FAILURES))


if __name__ == "__main__":
    main()
