#!/usr/bin/env python3
"""The text codes 4 to 9 of the string register command, as a reference
worked out on the decoded text: for the code page 932 bytes given in
hexadecimal, one line per code, the mapped text again as hexadecimal bytes.

4 full width: ASCII + 0xFEE0, the blank U+3000, half-width katakana by
  NFKC (a kana and its voiced mark become one character);
5 half width: the inverse of those;
6, 7 upper and lower case; 8 hiragana (katakana - 0x60); 9 katakana
  (hiragana + 0x60).
A character whose mapping code page 932 cannot hold stays as it was.

Usage: lcmap_golden.py HEX
"""
import sys
import unicodedata

HALF_MARKS = '\uFF9E\uFF9F'


def holds(text):
    try:
        return text.encode('cp932').decode('cp932') == text
    except UnicodeError:
        return False


def half_table():
    table = {}
    for c in map(chr, range(0xFF61, 0xFFA0)):
        if c in HALF_MARKS:
            continue
        full = unicodedata.normalize('NFKC', c)
        table[full] = c
        for mark in HALF_MARKS:
            voiced = unicodedata.normalize('NFKC', c + mark)
            if len(voiced) == 1:
                table[voiced] = c + mark
    table['\u3000'] = ' '
    for c in map(chr, range(0xFF01, 0xFF5F)):
        table[c] = chr(ord(c) - 0xFEE0)
    return table


def full_width(text):
    out = []
    i = 0
    while i < len(text):
        c = text[i]
        mapped, taken = c, 1
        if c == ' ':
            mapped = '\u3000'
        elif '\x21' <= c <= '\x7e':
            mapped = chr(ord(c) + 0xFEE0)
        elif '\uFF61' <= c <= '\uFF9F':
            if i + 1 < len(text) and text[i + 1] in HALF_MARKS:
                pair = unicodedata.normalize('NFKC', c + text[i + 1])
                if len(pair) == 1:
                    mapped, taken = pair, 2
            if taken == 1:
                mapped = unicodedata.normalize('NFKC', c)
        out.append(mapped if holds(mapped) else c)
        i += taken if holds(mapped) else 1
    return ''.join(out)


def each(text, mapping):
    out = []
    for c in text:
        mapped = mapping(c)
        out.append(mapped if holds(mapped) else c)
    return ''.join(out)


def mapped(code, text):
    if code == 4:
        return full_width(text)
    if code == 5:
        table = half_table()
        return each(text, lambda c: table.get(c, c))
    if code == 6:
        return each(text, lambda c: c.upper() if len(c.upper()) == 1 else c)
    if code == 7:
        return each(text, lambda c: c.lower() if len(c.lower()) == 1 else c)
    if code == 8:
        return each(text, lambda c: chr(ord(c) - 0x60) if '\u30A1' <= c <= '\u30F6' else c)
    return each(text, lambda c: chr(ord(c) + 0x60) if '\u3041' <= c <= '\u3096' else c)


def main():
    text = bytes.fromhex(sys.argv[1]).decode('cp932')
    for code in range(4, 10):
        print(mapped(code, text).encode('cp932').hex())


main()
