#!/usr/bin/env python3
"""Draws the hello game's three pictures as PNG files into the folder given,
the same bytes every run: the title (title.png, 800 x 600, which the game
shows as picture 300), the question's frame (qframe.png, 400 x 152) and its
answer button (qpanel.png: the button's three looks side by side, normal,
focused and disabled, 320 x 48 each). A game maker draws these in any
program; build.sh turns them into the game's GYU pictures.

Usage: make-pictures.py FOLDER
"""
import os
import sys

from PIL import Image, ImageDraw, ImageFont

# The Japanese font the title is drawn in (fonts-ipafont-gothic).
FONT = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"


def title():
    picture = Image.new("RGB", (800, 600))
    draw = ImageDraw.Draw(picture)
    for y in range(600):
        draw.line([(0, y), (800, y)], fill=(40 + y // 8, 90 + y // 10, 160 - y // 8))
    draw.ellipse([560, 60, 700, 200], fill=(250, 230, 150))
    draw.rectangle([0, 470, 800, 600], fill=(70, 120, 60))
    draw.text((90, 150), "はじめてのゲーム", font=ImageFont.truetype(FONT, 60), fill=(255, 255, 255))
    draw.text((94, 230), "Hello", font=ImageFont.truetype(FONT, 30), fill=(235, 240, 255))
    return picture


def question_frame():
    picture = Image.new("RGBA", (400, 152), (0, 0, 0, 0))
    ImageDraw.Draw(picture).rounded_rectangle([0, 0, 399, 151], 16, fill=(24, 40, 64, 255),
                                              outline=(200, 220, 240, 255), width=3)
    return picture


def question_panel():
    looks = [((40, 60, 90, 255), (120, 150, 190, 255)), ((70, 110, 170, 255), (250, 250, 255, 255)),
             ((40, 40, 40, 255), (80, 80, 80, 255))]
    picture = Image.new("RGBA", (3 * 320, 48), (0, 0, 0, 0))
    draw = ImageDraw.Draw(picture)
    for k, (fill, outline) in enumerate(looks):
        draw.rectangle([k * 320 + 2, 2, (k + 1) * 320 - 3, 45], fill=fill, outline=outline, width=2)
    return picture


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    title().save(os.path.join(folder, "title.png"))
    question_frame().save(os.path.join(folder, "qframe.png"))
    question_panel().save(os.path.join(folder, "qpanel.png"))


if __name__ == "__main__":
    main()
