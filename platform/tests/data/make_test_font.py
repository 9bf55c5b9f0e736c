#!/usr/bin/python3
"""Writes a small TrueType font for the font tests: a few glyphs of an IPA
font, the glyph of U+3042 also mapped to U+E000 (the first end-user-defined
character), under the family name given.

Usage: make_test_font.py SOURCE.ttf OUTPUT.ttf FAMILY
"""
import sys

from fontTools import subset
from fontTools.ttLib import TTFont


def main():
    source, output, family = sys.argv[1:4]
    font = TTFont(source)
    options = subset.Options()
    options.hinting = True
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[0x20, 0x41, 0x61, 0x3042, 0x6F22])
    subsetter.subset(font)
    for table in font["cmap"].tables:
        if table.isUnicode():
            table.cmap[0xE000] = table.cmap[0x3042]
    names = font["name"]
    for record in list(names.names):
        if record.nameID in (1, 3, 4, 6, 16, 17, 18):
            names.removeNames(nameID=record.nameID)
    for platform_id, encoding_id, language_id in ((3, 1, 0x409), (1, 0, 0)):
        names.setName(family, 1, platform_id, encoding_id, language_id)
        names.setName("Regular", 2, platform_id, encoding_id, language_id)
        names.setName(family, 3, platform_id, encoding_id, language_id)
        names.setName(family, 4, platform_id, encoding_id, language_id)
        names.setName(family.replace(" ", ""), 6, platform_id, encoding_id, language_id)
    font.save(output)


if __name__ == "__main__":
    main()
