#!/usr/bin/env python3
"""Writes platform/tests/data/codepage-tables.txt, the reference tables that
platform/tests/CodePageTest.cpp checks the code-page services against.

Everything in the file comes from python3's own codecs (cp932, gbk for code
page 936, cp1252) and str.lower/str.upper, never from our code, so the file is
an independent oracle. Where Windows and python's codecs disagree, the test
(not this file) holds the differences.

Regenerate from the repository root with:
    python3 tools/gen-codepage-tables.py > platform/tests/data/codepage-tables.txt
The output is deterministic: running it twice gives the same bytes.

File form, one record a line, fields separated by one space, '#' starts a
comment line:
  class CP ROW CHARS   ROW is the high nibble 0-F, CHARS 16 characters for
                       bytes ROW0..ROWF: 'L' lead byte only, 'T' trail byte
                       only, 'B' both, '.' neither. A byte is a lead when some
                       two-byte sequence starting with it decodes to one
                       character, a trail when it ends such a sequence.
  lead-extra CP BYTE   a byte that Windows takes as a lead byte although no
                       two-byte sequence starting with it decodes in python
                       (reserved rows of the code page).
  single CP BYTE U     one byte decodes to UTF-16 unit U (hex), or '-' when
                       the codec refuses the byte alone.
  pair CP BYTES U UTF8 ENC   two bytes decode to U (hex), whose UTF-8 form is
                       UTF8 (hex); ENC is '=' when python encodes U back to
                       BYTES, else the bytes python gives (NEC/IBM duplicates).
  case CP BYTES UPPER LOWER   a character (one or two bytes) with a case:
                       str.upper and str.lower of it as UTF-16 (hex), each
                       the character itself when the other case is not one
                       character that the code page holds.
"""

import sys

CODECS = [(932, "cp932"), (936, "gbk"), (1252, "cp1252")]
# The lead-byte ranges the platform layer uses (inclusive), per code page.
LEAD_RANGES = {932: [(0x81, 0x9F), (0xE0, 0xFC)], 936: [(0x81, 0xFE)], 1252: []}
# One pair in SAMPLE_STEP[cp] decodable pairs is written, plus every pair that
# does not encode back to itself.
SAMPLE_STEP = {932: 7, 936: 13}


def decode_one(data, codec):
    try:
        text = data.decode(codec)
    except UnicodeDecodeError:
        return None
    return text if len(text) == 1 else None


def utf16_hex(ch):
    data = ch.encode("utf-16-le")
    return "".join("%02X%02X" % (data[i + 1], data[i]) for i in range(0, len(data), 2))


def in_ranges(byte, ranges):
    return any(lo <= byte <= hi for lo, hi in ranges)


def emit_code_page(cp, codec, out):
    lead, trail, pairs = set(), set(), []
    if cp != 1252:
        for l in range(0x80, 0x100):
            for t in range(0x00, 0x100):
                ch = decode_one(bytes([l, t]), codec)
                if ch is not None:
                    lead.add(l)
                    trail.add(t)
                    pairs.append((bytes([l, t]), ch))
    out.append("# code page %d (python codec %s)" % (cp, codec))
    for row in range(16):
        chars = ""
        for col in range(16):
            b = row * 16 + col
            chars += {(True, True): "B", (True, False): "L",
                      (False, True): "T", (False, False): "."}[(b in lead, b in trail)]
        out.append("class %d %X %s" % (cp, row, chars))
    for b in range(256):
        windows_lead = in_ranges(b, LEAD_RANGES[cp])
        if windows_lead and b not in lead:
            out.append("lead-extra %d %02X" % (cp, b))
        elif b in lead and not windows_lead:
            sys.exit("codec lead byte %02X of %d lies outside the ranges" % (b, cp))
    for b in range(256):
        ch = decode_one(bytes([b]), codec)
        out.append("single %d %02X %s" % (cp, b, "-" if ch is None else utf16_hex(ch)))
    for index, (data, ch) in enumerate(pairs):
        enc = ch.encode(codec)
        if index % SAMPLE_STEP[cp] != 0 and enc == data:
            continue
        out.append("pair %d %s %s %s %s" % (cp, data.hex().upper(), utf16_hex(ch),
                                             ch.encode("utf-8").hex().upper(),
                                             "=" if enc == data else enc.hex().upper()))
    singles = [(bytes([b]), decode_one(bytes([b]), codec)) for b in range(256)]
    for data, ch in [(d, c) for d, c in singles if c is not None] + pairs:
        upper, lower = case_of(ch, ch.upper(), codec), case_of(ch, ch.lower(), codec)
        if upper != ch or lower != ch:
            out.append("case %d %s %s %s" % (cp, data.hex().upper(), utf16_hex(upper),
                                              utf16_hex(lower)))


def case_of(ch, mapped, codec):
    """The other case of ch when the code page holds it as one character."""
    try:
        if len(mapped) == 1 and mapped.encode(codec).decode(codec) == mapped:
            return mapped
    except UnicodeError:
        pass
    return ch


def main():
    out = ["# Generated by tools/gen-codepage-tables.py; do not edit by hand."]
    for cp, codec in CODECS:
        emit_code_page(cp, codec, out)
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
