#!/usr/bin/env python3
"""Checks that every language bundle holds the dialog templates of the game
program with the items the program addresses and the engine's own messages,
each in its language's code page, and that every message table holds the
messages the program shows.
Usage: tools/check-game-resources.py <bundles folder>"""
import json
import os
import sys

# The host window's close question and the text input's messages.
HOST_WINDOW_TEMPLATES = {"9": {1001, 6, 7}}
HOST_WINDOW_MESSAGES = {51, 52, 53, 54, 66, 67, 68, 100}

# Template: the item ids the program relies on.
TEMPLATES = {
    "181": {1100, 1118, 1119, 1120, 2},
    "182": {1100, 1, 2},
    "188": {1001, 1002, 1124, 1} | set(range(1021, 1029)),
    "202": {1001, 1},
    "206": {1001, 1021, 1022, 1023, 1024, 1, 2},
    "207": {1001, 1135, 1136, 1137, 1138, 2},
    "208": {1001, 6, 7},
    "911": {1001, 1113, 1},
    "160": {1100, 1004, 1005, 1006, 1007, 1008, 2},
    "161": {1091, 1092, 1093, 1113, 1, 2},
    "180": {1001, 1002, 1108, 1109, 1110, 1113, 1114, 1115, 1118, 1120, 1, 2} | set(range(1021, 1029)),
    "212": {1001, 1002, 1109, 1110, 1113, 1114, 1115, 1118, 1120, 1, 2, 1021, 1022, 1023, 1024, 1025, 1027,
            1028} | set(range(1031, 1035)),
    "198": {1002, 1021, 1022, 1023, 1091, 1113, 1114, 1115, 1116, 1117, 1118, 1119, 1120, 1121, 1130, 1131, 1, 2},
    "199": {1001, 1091, 1131, 1, 2},
    "201": {1001, 1021, 1022, 1023, 1024, 1, 2},
    "203": {1021, 1022, 1023, 1024, 1025, 1028, 1029, 1030, 1, 2},
}
MESSAGES = (set(range(26, 30)) | set(range(30, 42)) | {42, 43, 44, 45, 46, 47, 48, 49, 50, 57, 58, 59, 60, 61, 62, 63}
            | set(range(72, 77)) | {77, 98, 99, 101, 102}
            | set(range(0, 6)) | {10} | set(range(12, 26)) | set(range(80, 89)))
TABLES = (("JP", "cp932"), ("EN", "cp1252"), ("CNS", "gbk"))
# The engine's own messages (tools/add-engine-strings.py writes them).
ENGINE_STRINGS = set(range(2000, 2016)) | set(range(2020, 2031)) | set(range(2040, 2044)) | set(range(2100, 2106)) \
    | {2200} | set(range(2300, 2303))
BUNDLE_CODECS = {"jp": "cp932", "en": "cp1252", "cns": "gbk"}


def main():
    folder = sys.argv[1]
    failures = []
    for lang in ("jp", "en", "cns"):
        bundle = json.load(open(os.path.join(folder, "lang_%s.json" % lang), encoding="utf-8"))
        dialogs = bundle["dialogs"]
        strings = bundle.get("strings", {})
        for missing in sorted(ENGINE_STRINGS - {int(key) for key in strings if key.isdigit()}):
            failures.append("lang_%s: no string %d" % (lang, missing))
        for key, text in strings.items():
            try:
                text.encode(BUNDLE_CODECS[lang])
            except UnicodeEncodeError:
                failures.append("lang_%s: string %s is not in code page %s" % (lang, key, BUNDLE_CODECS[lang]))
        for number, items in {**TEMPLATES, **HOST_WINDOW_TEMPLATES}.items():
            if number not in dialogs:
                failures.append("lang_%s: no template %s" % (lang, number))
                continue
            have = {item["id"] for item in dialogs[number]["items"]}
            for missing in sorted(items - have):
                failures.append("lang_%s: template %s has no item %d" % (lang, number, missing))
    for name, codec in TABLES:
        text = open(os.path.join(folder, "Vantrel." + name), "rb").read().decode(codec)
        slots = set()
        for line in text.splitlines():
            head = line.lstrip(" \t").split("\t", 1)[0]
            if head.isdigit():
                slots.add(int(head))
        for missing in sorted((MESSAGES | HOST_WINDOW_MESSAGES) - slots):
            failures.append("Vantrel.%s: no message %d" % (name, missing))
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
