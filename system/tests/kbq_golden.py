#!/usr/bin/env python3
"""Writes KBQ scenario files byte by byte from the format's own layout, as
the oracle of the loader and of kbqtool: the header and records with
struct, the version 3 body scrambled with a Mersenne Twister of its own.

  kbq_golden.py keys OUTDIR FLAGS SYSVER [zero]
      writes OUTDIR/key152.bmp and OUTDIR/Vantrel.ini and prints the
      settings' checksum, the scenario key and the sub id (decimal); with
      "zero" the key column of the picture gathers 0.
  kbq_golden.py files OUTDIR ENGINE_KEY
      writes the game in OUTDIR (its keys as above, FLAGS 4, SYSVER 0) and
      its scenario files in OUTDIR/kbq: NAME.kbq, with NAME.txt (the text
      form kbqtool assembles to the same bytes; not for a list kbqtool
      refuses) and NAME.expect (one line a record: id, variant, the ints,
      "|" and the strings in hexadecimal).
"""
import os
import random
import struct
import sys

MAGIC = 0x4B425100
HEADER_WORD = 272


class Twister:
    """MT19937 with the 1998 seeding (two 69069 steps a word)."""

    def __init__(self, seed):
        x = seed & 0xFFFFFFFF
        self.state = []
        for _ in range(624):
            word = x & 0xFFFF0000
            x = (69069 * x + 1) & 0xFFFFFFFF
            word |= (x & 0xFFFF0000) >> 16
            x = (69069 * x + 1) & 0xFFFFFFFF
            self.state.append(word)
        self.index = 624

    def next(self):
        if self.index >= 624:
            s = self.state
            for k in range(624):
                y = (s[k] & 0x80000000) | (s[(k + 1) % 624] & 0x7FFFFFFF)
                s[k] = s[(k + 397) % 624] ^ (y >> 1) ^ (0x9908B0DF if y & 1 else 0)
            self.index = 0
        y = self.state[self.index]
        self.index += 1
        y ^= y >> 11
        y ^= (y << 7) & 0x9D2C5680
        y ^= (y << 15) & 0xEFC60000
        y ^= y >> 18
        return y & 0xFFFFFFFF


def scramble(data, key):
    """The body cipher on bytes: the words of the first 65472 bytes."""
    if key == 0:
        return bytes(data)
    twister = Twister(key)
    table = [twister.next() for _ in range(256)]
    out = bytearray(data)
    for i in range(min(len(out), 65472) // 4):
        (word,) = struct.unpack_from("<I", out, 4 * i)
        struct.pack_into("<I", out, 4 * i, word ^ key ^ table[i % 256])
    return bytes(out)


def record_bytes(record):
    ident, variant, ints, strings = record
    code = ident | len(ints) << 16 | len(strings) << 24 | variant << 28
    out = struct.pack("<I", code) + b"".join(struct.pack("<i", v) for v in ints)
    return out + b"".join(s + b"\0" for s in strings)


def kbq_bytes(version, records, include_list=None, include_count=None, key=0):
    body = b""
    if version != 0:
        listed = include_list or b""
        count = include_count if include_count is not None else (listed.count(b",") + 1 if listed else 0)
        body += struct.pack("<I", count) + listed[:256].ljust(256, b"\0")
    body += b"".join(record_bytes(r) for r in records)
    if version > 2:
        body = scramble(body, key)
    return struct.pack("<IIII", MAGIC, version, HEADER_WORD, len(records)) + body


def text_of(version, cipher, records, include_text=None):
    lines = ["; written by kbq_golden.py", ".version %d" % version]
    if cipher:
        lines.append(".cipher " + cipher)
    if include_text is not None:
        lines.append(".include " + include_text)
    for ident, variant, ints, strings in records:
        head = NAMES.get(ident, "#%d" % ident) + ("/%d" % variant if variant else "")
        parts = [head] + [str(v) for v in ints]
        if strings:
            parts.append("|")
            parts += ['"' + quoted(s) + '"' for s in strings]
        lines.append(" ".join(parts))
    return "\n".join(lines) + "\n"


def quoted(raw):
    text = raw.decode("cp932")
    out = ""
    for c in text:
        if c == '"':
            out += '\\"'
        elif c == "\\":
            out += "\\\\"
        elif c == "\n":
            out += "\\n"
        elif c == "\t":
            out += "\\t"
        else:
            out += c
    return out


def expect_of(records):
    lines = []
    for ident, variant, ints, strings in records:
        lines.append("%d %d %s | %s" % (ident, variant, ",".join(str(v) for v in ints[:21]),
                                        " ".join(s.hex() for s in strings[:10])))
    return "\n".join(lines) + "\n"


# The command names the texts use.
NAMES = {0: "INIT", 2: "COMMENT", 5: "BLOCK", 6: "SETREG", 11: "Vantrel", 28: "MESSAGE", 74: "DRAW",
         225: "CTRLWEAHTER", 286: "EXPAND129"}


def write_keys(folder, flags, sysver, zero):
    """The key picture and the settings; returns (ini value, key, sub id)."""
    rng = random.Random(flags * 7 + sysver * 3 + (11 if zero else 0))
    settings = [("CLASS", "KbqGame"), ("TITLE", "鍵のテスト"), ("W_VIEW", "800"), ("H_VIEW", "600"),
                ("N_REG", "1000"), ("N_STRREG", "300"), ("N_SYSREG", "200"), ("N_LOCREG", "40"),
                ("N_USAVE", "90"), ("N_ASAVE", "10"), ("N_QSAVE", "3"), ("N_CG", "400"),
                ("N_MESSAGE", "5000"), ("N_SCENE", "80"), ("N_SOUND", "64"), ("FLAGS", str(flags)),
                ("GUID", "{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}"), ("SVDATA", "kbqsave"), ("SYSVER", str(sysver))]
    with open(os.path.join(folder, "Vantrel.ini"), "wb") as ini:
        ini.write(b"[setting]\r\n")
        for k, v in settings:
            ini.write(k.encode() + b"=" + v.encode("cp932") + b"\r\n")
    values = dict(settings)
    order = ["CLASS"] + (["TITLE"] if sysver == 0 else []) + [
        "W_VIEW", "H_VIEW", "N_REG", "N_STRREG", "N_SYSREG", "N_LOCREG", "N_USAVE", "N_ASAVE", "N_QSAVE", "N_CG",
        "N_MESSAGE", "N_SCENE", "N_SOUND"] + (["FLAGS", "GUID", "SVDATA"] if flags & 4 else [])
    text = b"".join(values[k].encode("cp932") for k in order)
    lanes = [0, 0, 0, 0]
    for i, c in enumerate(text):
        lanes[i % 4] = (lanes[i % 4] + c) & 0xFF
    ini_value = lanes[0] | lanes[1] << 8 | lanes[2] << 16 | lanes[3] << 24

    width, height = 40, 48
    key_bits = 0 if zero else rng.getrandbits(32) | 1
    sub_bits = rng.getrandbits(32)
    # rows[y][x] = (b, g, r), y from the top.
    rows = [[[rng.randrange(256) for _ in range(3)] for _ in range(width)] for _ in range(height)]
    for n in range(32):
        y = height - 32 + n
        bit = 31 - n
        rows[y][31][0] = (rows[y][31][0] & 0xFE) | (key_bits >> bit & 1)
        rows[y][0][0] = (rows[y][0][0] & 0xFE) | (sub_bits >> bit & 1)
    stride = (width * 3 + 3) & ~3
    pixels = b""
    for y in range(height - 1, -1, -1):
        row = b"".join(bytes(p) for p in rows[y])
        pixels += row.ljust(stride, b"\0")
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    head = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    with open(os.path.join(folder, "key152.bmp"), "wb") as bmp:
        bmp.write(head + info + pixels)
    key = key_bits ^ ini_value if key_bits else 0
    return ini_value, key, sub_bits


def write_scenario(folder, name, data, text=None, records=None):
    with open(os.path.join(folder, name + ".kbq"), "wb") as f:
        f.write(data)
    if text is not None:
        with open(os.path.join(folder, name + ".txt"), "w", encoding="utf-8") as f:
            f.write(text)
    if records is not None:
        with open(os.path.join(folder, name + ".expect"), "w") as f:
            f.write(expect_of(records))


def write_files(folder, engine_key):
    _, key, _ = write_keys(folder, 4, 0, False)
    kbq = os.path.join(folder, "kbq")
    os.makedirs(kbq, exist_ok=True)
    sjis = "台詞と「引用」".encode("cp932")
    base = [(5, 0, [1, -2, 0x7FFFFFFF], [b"title block"]),
            (28, 2, [12, -12345], [sjis, b"a\"b\\c", b""]),
            (2, 0, [], []),
            (11, 1, [3], []),
            (225, 15, list(range(21)), [b"s%d" % i for i in range(10)]),
            (286, 0, [-1], [b"tab\there\nline"]),
            (300, 3, [7], [b"unnamed id"])]
    for version in range(3):
        name = "v%d" % version
        listed = None if version == 0 else b""
        write_scenario(kbq, name, kbq_bytes(version, base, listed), text_of(version, None, base), base)
    # Version 3 with the game's key, over 65488 bytes: the tail stays plain.
    big = base + [(28, 0, [i, i * 3], [("行%05d" % i).encode("cp932") + b"x" * (i % 9)]) for i in range(3200)]
    write_scenario(kbq, "big", kbq_bytes(3, big, b"", key=key), text_of(3, "scenario", big), big)
    # A body of 4n + 3 bytes: its last three bytes stay plain.
    odd = [(74, 0, [1, 2], [b"ab"])]
    data = kbq_bytes(3, odd, b"", key=key)
    assert len(data) % 4 == 3, len(data)
    write_scenario(kbq, "odd", data, text_of(3, "scenario", odd), odd)
    # A "$" file: the engine's key even with load flags 0.
    write_scenario(kbq, "$sys", kbq_bytes(3, base[:2], b"", key=engine_key), text_of(3, "engine", base[:2]), base[:2])
    # Includes: an empty middle name; the records follow the main file's.
    first = [(6, 0, [100], [b"first"])]
    second = [(6, 0, [200], [b"second"]), (2, 0, [], [])]
    write_scenario(kbq, "inca", kbq_bytes(3, first, b"", key=key), text_of(3, "scenario", first), first)
    write_scenario(kbq, "incb", kbq_bytes(1, second, b""), text_of(1, None, second), second)
    main = [(5, 0, [9], [])]
    write_scenario(kbq, "main", kbq_bytes(3, main, b"inca,,incb", key=key),
                   text_of(3, "scenario", main, "inca,,incb"), main)
    with open(os.path.join(kbq, "main.all.expect"), "w") as f:
        f.write(expect_of(main + first + second))
    # A list of 300 bytes: read up to byte 254, so the last name is cut to
    # its first 243 letters, the file that loads; nothing past the cut is
    # read.
    long_list = b"," * 6 + b"inca," + b"n" * 289
    assert len(long_list) == 300
    cut = [(6, 0, [300], [b"cut"])]
    write_scenario(kbq, "n" * 243, kbq_bytes(3, cut, b"", key=key), None, None)
    write_scenario(kbq, "longlist", kbq_bytes(3, main, long_list, include_count=8, key=key), None, main)
    with open(os.path.join(kbq, "longlist.all.expect"), "w") as f:
        f.write(expect_of(main + first + cut))


def main():
    if len(sys.argv) >= 5 and sys.argv[1] == "keys":
        values = write_keys(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), len(sys.argv) > 5 and sys.argv[5] == "zero")
        print(*values)
    elif len(sys.argv) == 4 and sys.argv[1] == "files":
        write_files(sys.argv[2], int(sys.argv[3], 0))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
