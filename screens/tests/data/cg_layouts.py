#!/usr/bin/env python3
"""Writes the gallery layout files of the CG gallery manager's tests into
game/res/c/ below the current folder: one file a case, each a set of keys
over the layout's defaults (the test holds what each must give)."""
import os

LAYOUTS = {
    # The ring with a few keys of each kind set.
    "ring": {
        "type": "0",
        "lid.start": "610",
        "define.rclick": "2",
        "define.space": "3",
        "gesture.page": "0",
        "gesture.page.time": "90",
        "define.effect.time": "500",
        "ring.point": "11,22",
        "ring.SI.R": "1,2,res\\g\\r.gyu",
        "number.pos.B": "5,6",
        "number.area.width": "30",
        "help.pos": "7,8",
        "help.fname": "res\\g\\help.gyu",
    },
    # The ring with nothing but its type: the file's own defaults.
    "plain": {"type": "0"},
    # The paged layout.
    "paged": {
        "type": "1",
        "thumbnail": "res\\g\\thumbs\\",
        "gesture.page.accel": "4",
        "view.reset.icon": "3,4,res\\g\\p.gyu",
        "page.l.si": "9,9,res\\g\\l.gyu",
        "number.patterns": "9",
        "number.tb.position": "12,13",
        "number.lr.figure": "3",
        "base.position": "10,20",
    },
    # A type without a layout: only the common keys count.
    "other": {
        "type": "2",
        "lid.start": "700",
        "ring.base": "1,1,res\\g\\ignored.gyu",
        "view.all.icon": "1,1,res\\g\\ignored.gyu",
        "number.fname": "res\\g\\ignored.gyu",
    },
    # Names outside the game's folder.
    "outside": {
        "type": "0",
        "thumbnail": "C:\\thumbs\\",
        "ring.base": "4,5,..\\..\\secret.gyu",
        "ring.menu": "6,7,/etc/menu.gyu",
        "help.fname": "res\\..\\..\\help.gyu",
    },
}

os.makedirs("game/res/c", exist_ok=True)
for name, keys in LAYOUTS.items():
    with open(os.path.join("game/res/c", "gallery." + name + ".zpw"), "w", newline="\r\n") as out:
        out.write("; the gallery layout of the case " + name + "\n")
        for key, value in keys.items():
            out.write(key + "=" + value + "\n")
