#!/usr/bin/env python3
"""Reads a system screen's layout file and says how its pictures lie.

    layout-picture.py LAYOUT PNG_DIR [--look ITEM=N]... [--under NAME@X,Y]...
                      [--script SOURCE] [--messages N]

Prints one line a fact, for a script that has ImageMagick compose the
screen from the PNGs each GYU picture was made from (PNG_DIR holds them
under the GYU's base name):

    picture PNG CROP X Y   the PNG, cut to CROP (WxH+X+Y), drawn at (X, Y),
                           in the order the screen draws them
    text X0,Y0 X1,Y1 N     an area the screen prints into, of group N (one
                           slot, or a backlog block's name or message; each
                           group holds some text)
    item ID ACTION X Y W H a button, its action and its place
    slider X Y W H         a slider's track

A button shows its first look unless --look gives another (0 normal, 1
focused, 2 disabled, for a strip of three). --under draws a picture
before the screen's own, for a screen that leaves the scene beneath it
seen. The save and load screens show their first page, its tab in its
third look, and, before the player's first save, the mark beside the
first slot, or none where it follows the saves; the configuration
screen's knobs stand at their sliders' left ends, where a click on the
track's first column puts them. The backlog shows N voiced messages
(--messages), one a block from the top, each with its speaker's name (a
group of its own) and its voice button, the other blocks empty, without a
button, and its scroll bar only when they are more than its blocks. A gallery's page is
laid out in the script that shows it: its page picture (the BILLBOARD)
and its entries' thumbnails (CGMODE 0), read from SOURCE, the script's
text.
"""
import argparse
import os
import re
import sys

from PIL import Image


def read_keys(path):
    """The layout's keys and values; a key given twice keeps its first."""
    keys = {}
    with open(path, encoding="ascii") as source:
        for line in source.read().splitlines():
            line = line.strip()
            if not line or line.startswith(";") or "=" not in line:
                continue
            key, value = line.split("=", 1)
            keys.setdefault(key, value)
    return keys


def numbers(text):
    return [int(v, 0) for v in text.split(",") if v.strip() != ""]


class Screen:
    def __init__(self, keys, png_dir, looks):
        self.keys = keys
        self.png_dir = png_dir
        self.looks = looks
        self.lines = []

    def png(self, name):
        """The PNG a layout's picture name ("res\\g\\sy\\x.gyu") was made from."""
        base = os.path.splitext(name.replace("\\", "/").split("/")[-1])[0]
        path = os.path.join(self.png_dir, base + ".png")
        if not os.path.isfile(path):
            sys.exit("no picture %s for %s" % (path, name))
        return path

    def draw(self, name, x, y, look=0, looks=1):
        """Draws look `look` of a strip of `looks` side by side at (x, y)."""
        path = self.png(name) if name.lower().endswith(".gyu") else name
        width, height = Image.open(path).size
        width //= looks
        self.lines.append("picture %s %dx%d+%d+0 %d %d" % (path, width, height, look * width, x, y))
        return width, height

    def text(self, x, y, w, h, group):
        self.lines.append("text %d,%d %d,%d %s" % (x, y, x + w - 1, y + h - 1, group))

    def layers(self):
        return [int(v) for v in self.keys["layers"].split(",")]

    def layer_picture(self, layer):
        """A picture layer's picture at its place; nothing for a box."""
        fields = self.keys["layer.%d.create" % layer].split(",")
        if fields[0] == "1":
            self.draw(fields[3], int(fields[1]), int(fields[2]))

    def item_fields(self, layer, item):
        return self.keys["layer.%d.item.%d.create" % (layer, item)].split(",")

    def items(self, layer):
        return [int(v) for v in self.keys.get("layer.%d.items" % layer, "").split(",") if v]

    def buttons(self, layer, look_of=lambda item: 0):
        """The layer's buttons (type 0) in their looks, its sliders' tracks
        with the knobs at their left ends."""
        for item in self.items(layer):
            fields = self.item_fields(layer, item)
            action = int(self.keys.get("layer.%d.item.%d.action" % (layer, item), "0").split(",")[0], 0)
            if fields[0] == "0":
                x, y = int(fields[4]), int(fields[5])
                look = self.looks.get(item, look_of(item))
                w, h = self.draw(fields[6], x, y, look, 3)
                self.lines.append("item %d %d %d %d %d %d" % (item, action, x, y, w, h))
            elif fields[0] == "2":
                x, y, w, h = (int(v) for v in fields[4:8])
                self.draw(fields[20], x, y)
                self.lines.append("slider %d %d %d %d" % (x, y, w, h))
                self.lines.append("item %d %d %d %d %d %d" % (item, action, x, y, w, h))

    def save(self):
        keys = self.keys
        first_tab = numbers(keys["save.pageItems"])[0]
        first_slot, last_slot = numbers(keys["save.items"])
        select, info, mark = int(keys["lid.select"]), int(keys["lid.info"]), int(keys["lid.mark"])
        for layer in self.layers():
            if layer == select:
                self.buttons(layer, lambda item: 2 if item == first_tab else 0)
            elif layer == mark:
                # No save of the player's yet: a mark that follows the saves
                # (mark.flag.kind) is not shown, any other stands beside
                # the first slot.
                if int(keys.get("mark.flag.kind", "0")) == 0:
                    x, y = numbers(keys["mark.%d" % first_slot])
                    self.draw(keys["layer.%d.create" % layer].split(",")[3], x, y)
            elif layer != info:
                self.layer_picture(layer)
        for slot in range(first_slot, last_slot + 1):
            x, y, w, h = numbers(keys["info.clip.%d" % slot])
            self.text(x, y, w, h, slot)

    def pictures_and_buttons(self):
        """Each layer's picture, then its buttons and sliders."""
        for layer in self.layers():
            self.layer_picture(layer)
            self.buttons(layer)

    def backlog(self, messages):
        keys = self.keys
        text_layer = int(keys["backlog.pa.lid"])
        slider = keys["backlog.slider"].split(",")
        for layer in self.layers():
            self.layer_picture(layer)
            if layer == int(slider[0]) and messages > int(keys["backlog.blocks"]):
                # The scroll bar, only while there are more messages than
                # blocks: its track, the knob at the top of its run.
                x, y = int(slider[2]), int(slider[3])
                self.draw(slider[14], x, y)
                self.draw(slider[10], x, y)
            self.buttons(layer)
            if layer != text_layer:
                continue
            for n in range(int(keys["backlog.blocks"])):
                block = "backlog.block.%d." % n
                ax, ay = numbers(keys[block + "area"])[:2]
                mx, my = numbers(keys[block + "mark"])[:2]
                if n >= messages:
                    # An empty block shows nothing.
                    continue
                # The voice button in its first voiced look: two states of
                # three looks side by side.
                self.draw(keys[block + "itemName"], ax + mx, ay + my, 0, 6)
                # The speaker's name and the message, each a group of its
                # own: every block shows both.
                for part in ("name", "message"):
                    self.text(*numbers(keys[block + part]), "%d.%s" % (n, part))

    def gallery(self, script):
        """The page as the gallery's script lays it out: its picture and each
        entry's thumbnail (a strip of three looks) at its place."""
        with open(script, encoding="utf-8") as source:
            text = source.read()
        page = re.search(r'^BILLBOARD\S* \| "([^"]*)"', text, re.M)
        if page is None:
            sys.exit("no page picture in " + script)
        name = next(f for f in page.group(1).split(",") if f.lower().endswith(".gyu"))
        self.draw(name.replace("\\\\", "\\"), 0, 0)
        entries = re.search(r'^CGMODE \| "0,.*,N\.\d+@(.*)"$', text, re.M)
        if entries is None:
            sys.exit("no entries in " + script)
        # Each entry: its page, its number, a field not read here, its
        # select item, its layer, x and y.
        for entry in entries.group(1).split("@"):
            fields = entry.split("\\t")
            if len(fields) < 7:
                continue
            number, item, x, y = int(fields[1]), int(fields[3]), int(fields[5]), int(fields[6])
            # The entry's thumbnail in the layout's thumbnail folder, made
            # from "tn" and its name.
            thumbnail = "tn%04d.png" % number
            w, h = self.draw(os.path.join(self.png_dir, thumbnail), x, y, self.looks.get(item, 0), 3)
            self.lines.append("item %d 0 %d %d %d %d" % (item, x, y, w, h))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("layout")
    parser.add_argument("png_dir")
    parser.add_argument("--look", action="append", default=[])
    parser.add_argument("--under", action="append", default=[])
    parser.add_argument("--script")
    parser.add_argument("--messages", type=int, default=0)
    options = parser.parse_args()
    looks = {}
    for look in options.look:
        item, value = look.split("=")
        looks[int(item)] = int(value)
    screen = Screen(read_keys(options.layout), options.png_dir, looks)
    for under in options.under:
        name, place = under.rsplit("@", 1)
        x, y = numbers(place)
        screen.draw(os.path.join(options.png_dir, name), x, y)
    kind = screen.keys.get("preset")
    if kind in ("save", "load"):
        screen.save()
    elif kind == "sysmenu":
        screen.pictures_and_buttons()
    elif kind == "backlog":
        screen.backlog(options.messages)
    elif screen.keys.get("type") == "1" and "thumbnail" in screen.keys:
        if not options.script:
            sys.exit("a gallery's page is laid out in its script: give --script")
        screen.gallery(options.script)
    elif "layers" in screen.keys:
        screen.pictures_and_buttons()
    else:
        sys.exit("no screen this reader knows in " + options.layout)
    print("\n".join(screen.lines))


if __name__ == "__main__":
    main()
