#!/usr/bin/env python3
"""Makes the pictures of the name entry: "res/name/na000.mcg", the 800 x 600
background with the four fields, the key panel, the character grid and the
two buttons, and "na001.mcg" to "na004.mcg", the finish button and its
highlight, the reset button and its highlight, all 8-bit with one palette.

ImageMagick draws them (with the IPA Gothic font for the captions) into one
sheet, the background on top and the two highlighted buttons below it, and
reduces the sheet to 256 colours; the sheet is kept as an 8-bit BMP in the
work folder, and each picture is cut from it and written as an MCG.

Usage: make-name-pictures.py <demo folder> <work folder>"""
import os
import struct
import subprocess
import sys

WIDTH, HEIGHT = 800, 600
# The window's rectangles (left, top, right, bottom; right and bottom
# outside).
FIELDS = [(95, 117, 193, 137), (199, 117, 341, 137), (421, 117, 519, 137), (525, 117, 667, 137)]
FIELD_CAPTIONS = ["姓", "せい", "名", "めい"]
KEY_PANEL = (26, 179, 156, 467)
KEY_WIDTH, KEY_HEIGHT, KEY_COLUMNS = 26, 24, 5
GRID = (195, 156, 627, 480)
CELL = 18
BUTTONS = [(665, 155, 791, 188), (665, 194, 791, 227)]
BUTTON_CAPTIONS = ["決定", "元に戻す"]
# Where the sheet holds the highlighted buttons.
LIT_AT = [(0, HEIGHT), (130, HEIGHT)]
SHEET_HEIGHT = HEIGHT + 33

# The panel's keys: a caption and the keys it spans (a row of five a line).
KEY_ROWS = ["あいうえお", "かきくけこ", "さしすせそ", "たちつてと", "なにぬねの", "はひふへほ", "まみむめも"]
KEY_CAPTIONS = [(text, row * 5 + column, 1) for row, line in enumerate(KEY_ROWS) for column, text in enumerate(line)]
KEY_CAPTIONS += [("や", 35, 1), ("ゆ", 36, 1), ("よ", 37, 1)]
KEY_CAPTIONS += [(text, 40 + column, 1) for column, text in enumerate("らりるれろ")]
KEY_CAPTIONS += [("わ", 45, 1), ("を", 46, 1), ("ん", 47, 1)]
KEY_CAPTIONS += [("記号", 50, 4), ("空白", 55, 2), ("削除", 58, 2)]

# MCG: the 64-byte header, 256 palette entries, then the rows from the top
# down, LZSS-compressed with each reference's nibbles exchanged.
MCG_HEADER = 64
MCG_COLOURS = 256
# LZSS: a 4096-byte ring written from 4078 on, references of 3 to 18 bytes.
RING, RING_START, MIN_MATCH, MAX_MATCH = 4096, 4078, 3, 18
# How many earlier places of the same three bytes a match looks at.
MATCH_TRIES = 48


def font_file():
    """The IPA Gothic font's file; the captions are Japanese."""
    found = subprocess.run(["fc-match", "-f", "%{family}|%{file}", "IPAGothic"], capture_output=True, text=True,
                           check=True).stdout
    family, _, path = found.partition("|")
    if "IPAGothic" not in family or not os.path.isfile(path):
        sys.exit("make-name-pictures.py: the IPA Gothic font (fonts-ipafont-gothic) is needed, found " + found)
    return path


def caption(x, y, text, size, colour):
    """Draw arguments for a caption whose baseline starts at (x, y)."""
    return ["-stroke", "none", "-fill", colour, "-pointsize", str(size), "-draw", "text %d,%d '%s'" % (x, y, text)]


def centred(box, text, size, colour):
    """A caption centred in a box, its glyphs taken as size wide."""
    left, top, right, bottom = box
    x = left + (right - left - size * len(text)) // 2
    y = top + (bottom - top + size) // 2 - 1
    return caption(x, y, text, size, colour)


def panel(box, fill, stroke, radius=0):
    left, top, right, bottom = box
    shape = "roundrectangle %d,%d %d,%d %d,%d" % (left, top, right - 1, bottom - 1, radius, radius) if radius \
        else "rectangle %d,%d %d,%d" % (left, top, right - 1, bottom - 1)
    return ["-fill", fill, "-stroke", stroke, "-strokewidth", "1", "-draw", shape]


def button(box, text, lit):
    fill, stroke, ink = ("#c98a2c", "#ffe2a8", "#1c1408") if lit else ("#2d3a66", "#8fa3d9", "#f0f3fb")
    return panel(box, fill, stroke, 5) + centred(box, text, 16, ink)


def sheet_arguments(font, path):
    args = ["convert", "-size", "%dx%d" % (WIDTH, SHEET_HEIGHT), "gradient:#1d2747-#0a0f20", "-font", font]
    args += caption(40, 64, "名前の入力", 28, "#e8ecf8")
    for box, text in zip(FIELDS, FIELD_CAPTIONS):
        left, top, right, bottom = box
        args += caption(left, top - 6, text, 13, "#aab6d8")
        args += panel((left - 2, top - 2, right + 2, bottom + 2), "#000814", "#6b7fb5")
    left, top, right, bottom = KEY_PANEL
    args += panel((left - 4, top - 4, right + 4, bottom + 4), "#131b33", "#3c4a78", 4)
    for text, key, span in KEY_CAPTIONS:
        x = left + key % KEY_COLUMNS * KEY_WIDTH
        y = top + key // KEY_COLUMNS * KEY_HEIGHT
        box = (x + 1, y + 1, x + span * KEY_WIDTH - 1, y + KEY_HEIGHT - 1)
        args += panel(box, "#26325c", "#4d5d92", 3) + centred(box, text, 14, "#f0f3fb")
    left, top, right, bottom = GRID
    args += panel((left - 2, top - 2, right + 2, bottom + 2), "#000814", "#3c4a78")
    args += ["-stroke", "#0e1730", "-fill", "none"]
    for x in range(left + CELL, right, CELL):
        args += ["-draw", "line %d,%d %d,%d" % (x, top, x, bottom - 1)]
    for y in range(top + CELL, bottom, CELL):
        args += ["-draw", "line %d,%d %d,%d" % (left, y, right - 1, y)]
    args += caption(GRID[0], GRID[3] + 30, "かなを選び、文字を押すかキーボードで入力してください。", 14, "#aab6d8")
    for box, text in zip(BUTTONS, BUTTON_CAPTIONS):
        args += button(box, text, False)
    for (x, y), box, text in zip(LIT_AT, BUTTONS, BUTTON_CAPTIONS):
        args += button((x, y, x + box[2] - box[0], y + box[3] - box[1]), text, True)
    args += ["-dither", "None", "-colors", str(MCG_COLOURS), "-type", "Palette", "-compress", "None",
             "BMP3:" + path]
    return args


def read_bmp8(path):
    """An uncompressed 8-bit BMP: (width, height, palette of (b, g, r), rows
    from the top down)."""
    data = open(path, "rb").read()
    offset, = struct.unpack_from("<I", data, 10)
    size, width, height, planes, bits, compression = struct.unpack_from("<IiiHHI", data, 14)
    colours, = struct.unpack_from("<I", data, 46)
    if bits != 8 or compression != 0:
        sys.exit("make-name-pictures.py: ImageMagick wrote %d bits, compression %d; 8 uncompressed needed" %
                 (bits, compression))
    colours = colours or 256
    table = 14 + size
    palette = [tuple(data[table + 4 * i:table + 4 * i + 3]) for i in range(colours)]
    stride = (width + 3) // 4 * 4
    rows = [data[offset + y * stride:offset + y * stride + width] for y in range(abs(height))]
    if height > 0:
        rows.reverse()
    return width, abs(height), palette, rows


def lzss(data):
    """The LZSS stream of the bytes, greedy, with the nibbles of each
    reference's second byte exchanged: B0 the ring position's low byte, B1
    the length - 3 above the position's high four bits."""
    out = bytearray()
    places = {}
    items = []

    def flush():
        flags = 0
        for bit, (literal, _) in enumerate(items):
            flags |= literal << bit
        out.append(flags)
        for _, item in items:
            out.extend(item)
        items.clear()

    def remember(at):
        if at + MIN_MATCH <= len(data):
            places.setdefault(data[at:at + MIN_MATCH], []).append(at)

    i = 0
    while i < len(data):
        best, best_at = 0, 0
        limit = min(MAX_MATCH, len(data) - i)
        for at in reversed(places.get(data[i:i + MIN_MATCH], [])[-MATCH_TRIES:]):
            if i - at > RING - MAX_MATCH:
                break
            n = MIN_MATCH
            # The match may run on into the bytes it makes.
            while n < limit and data[at + n] == data[i + n]:
                n += 1
            if n > best:
                best, best_at = n, at
                if n == limit:
                    break
        if best >= MIN_MATCH:
            position = (RING_START + best_at) % RING
            items.append((0, bytes((position & 0xFF, (best - MIN_MATCH) << 4 | position >> 8))))
        else:
            best = 1
            items.append((1, data[i:i + 1]))
        for at in range(i, i + best):
            remember(at)
        i += best
        if len(items) == 8:
            flush()
    if items:
        flush()
    return bytes(out)


def write_mcg(path, palette, rows):
    width, height = len(rows[0]), len(rows)
    stride = (width + 3) // 4 * 4
    body = b"".join(bytes(row) + bytes(stride - width) for row in rows)
    header = bytearray(MCG_HEADER)
    header[0:4] = b"MCG "
    struct.pack_into("<iiHHIIII", header, 28, width, height, 8, 0, len(body), MCG_COLOURS, 0, 0)
    # Each entry: blue, green, red and a flag byte, which these pictures
    # leave 0.
    entries = b"".join(bytes((b, g, r, 0)) for b, g, r in palette)
    entries += bytes(4 * (MCG_COLOURS - len(palette)))
    with open(path, "wb") as f:
        f.write(bytes(header) + entries + lzss(body))


def crop(rows, x, y, width, height):
    return [row[x:x + width] for row in rows[y:y + height]]


def main():
    demo, work = sys.argv[1], sys.argv[2]
    folder = os.path.join(demo, "res", "name")
    os.makedirs(folder, exist_ok=True)
    os.makedirs(work, exist_ok=True)
    sheet = os.path.join(work, "name-entry.bmp")
    subprocess.run(sheet_arguments(font_file(), sheet), check=True)
    width, height, palette, rows = read_bmp8(sheet)
    if (width, height) != (WIDTH, SHEET_HEIGHT) or len(palette) > MCG_COLOURS:
        sys.exit("make-name-pictures.py: unexpected sheet %dx%d with %d colours" % (width, height, len(palette)))
    pictures = [crop(rows, 0, 0, WIDTH, HEIGHT)]
    for box, (x, y) in zip(BUTTONS, LIT_AT):
        size = (box[2] - box[0], box[3] - box[1])
        pictures += [crop(rows, box[0], box[1], *size), crop(rows, x, y, *size)]
    for number, picture in enumerate(pictures):
        write_mcg(os.path.join(folder, "na%03d.mcg" % number), palette, picture)


if __name__ == "__main__":
    main()
