#!/usr/bin/env python3
"""Makes the demo's pictures, music and voices, the same bytes on every run.

    make-assets.py GYUCONV WORK DEMO

Pictures are drawn by PIL into WORK/png/ and turned into the GYU pictures
the game reads by GYUCONV: the title (res/g/ev/03/0300.gyu), the room of
the chapter (0301.gyu), both 800 x 600, a view of the town larger than the
screen (0302.gyu, 1024 x 768, for the position editor to move), and Hana, character 3, body 0
(res/g/ch/00030000/00030000P000.gyu), 280 x 460, a palette picture whose colour 0 is transparent,
and the system pictures in res/g/sy/: the question's frame and answer
button, the save and load screens' backgrounds and the save screen's
slot, page tabs (one a page, its label "1", "2" or, for the load screen's
automatic saves, "A" written in) and mark that res/c/save.layout.zpw and
res/c/load.layout.zpw place (a button is a strip of its three looks:
normal, focused, disabled), dialog 3, the question before a save is
overwritten, with its
"yes" and "no" buttons, dialog 0, the quit question, and dialog 1, the
question before the game goes back to the title, on the same buttons,
the system menu's panel and its buttons (res/c/menu.layout.zpw), and the
backlog's background, voice button, close button and scroll bar
(res/c/backlog.layout.zpw); the gallery's event picture (res/g/ev/03/0303.gyu,
800 x 600, the one the story shows on its "yes" road), its page, the
thumbnails of its two entries (res/g/sy/tn/0000.gyu and 0001.gyu, strips of
three looks, the third the locked one), its return button and digit sheet
and the clear picture of its unused buttons (res/c/gallery.layout.zpw).
The position editor's tool buttons (tools/posit/1000.gyu to 1019.gyu, for
the developer run) are palette strips of three 20 x 20 looks; the guide
lines' toggle (1018.gyu) has two states of three looks each.
The music loop (res/s/m/m01.ogg) is a short chord progression by sox,
encoded by oggenc; the voices (res/s/v/00/0000N.v, Ogg Vorbis in the
engine's voice files) are spoken by espeak-ng and resampled by sox to the
mixer's 44100 Hz stereo; the system sounds of the screens (res/s/e/NNN.wav)
are short tones by sox. Each picture's PNG stays in WORK/png/ for the
tests to compose their references from.
"""
import os
import subprocess
import sys

from PIL import Image, ImageDraw, ImageFont

W, H = 800, 600
# The Japanese font the title is drawn in (fonts-ipafont-gothic).
TITLE_FONT = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"
# Voice n speaks line n of the chapter (in kana, which espeak-ng reads).
VOICES = {
    1: "こんにちは。ヴぁんとれるの でもへ ようこそ。",
    2: "ひとつ、きいても いいですか？",
    3: "ありがとう！ では、つづきを どうぞ。",
    4: "そうですか。ざんねんです。",
    5: "せーぶした ところから、やりなおせますよ。",
}
# The system menu's buttons: picture name and word, in the menu's order.
MENU_ITEMS = [("msave", "セーブ"), ("mload", "ロード"), ("mlog", "バックログ"), ("mconfig", "せってい"),
              ("mgallery", "ギャラリー"), ("mskip", "スキップ"), ("mauto", "オート"), ("mshot", "しゃしん"),
              ("mtitle", "タイトルへ"), ("mquit", "おわる")]
# The system sounds by number and pitch in Hz: 1 a screen opens, 2 a
# question is asked, 3 a save or load is made or a question confirmed.
SYSTEM_SOUNDS = {1: 2093, 2: 2637, 3: 3136}
# oggenc numbers its streams at random unless told: one serial for all.
OGG_SERIAL = "20261216"


def run(*command):
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)


def sox(*arguments):
    # Repeatable random numbers and no dither: the same samples every run.
    run("sox", "-R", "-D", *arguments)


def gradient(top, bottom):
    picture = Image.new("RGB", (W, H))
    draw = ImageDraw.Draw(picture)
    for y in range(H):
        t = y / (H - 1)
        draw.line([(0, y), (W, y)], fill=tuple(round(a + (b - a) * t) for a, b in zip(top, bottom)))
    return picture


def title_picture():
    picture = gradient((18, 24, 64), (96, 60, 120))
    draw = ImageDraw.Draw(picture)
    for k in range(7):
        r = 40 + 30 * k
        draw.ellipse([560 - r, 140 - r, 560 + r, 140 + r], outline=(200, 180, 240), width=2)
    font = ImageFont.truetype(TITLE_FONT, 64)
    draw.text((80, 200), "ヴァントレル デモ", font=font, fill=(250, 240, 255))
    small = ImageFont.truetype(TITLE_FONT, 28)
    draw.text((84, 290), "Vantrel Demo", font=small, fill=(220, 210, 240))
    return picture


def room_picture():
    picture = gradient((250, 200, 150), (140, 90, 80))
    draw = ImageDraw.Draw(picture)
    draw.rectangle([0, 420, W, H], fill=(110, 72, 50))
    draw.rectangle([80, 80, 330, 330], fill=(150, 200, 240), outline=(80, 50, 30), width=10)
    draw.line([(205, 80), (205, 330)], fill=(80, 50, 30), width=8)
    draw.line([(80, 205), (330, 205)], fill=(80, 50, 30), width=8)
    draw.rectangle([520, 300, 740, 430], fill=(90, 60, 40))
    return picture


def town_picture():
    # Larger than the screen: the position editor shows a part of it.
    width, height = 1024, 768
    picture = Image.new("RGB", (width, height))
    draw = ImageDraw.Draw(picture)
    for y in range(height):
        t = y / (height - 1)
        draw.line([(0, y), (width, y)], fill=(round(120 + 100 * t), round(170 + 40 * t), round(230 - 60 * t)))
    for k in range(9):
        left = 20 + 112 * k
        top = 380 + (k * 53) % 160
        draw.rectangle([left, top, left + 90, height], fill=(90 + 12 * k, 80 + 7 * k, 110 - 5 * k))
        for row in range(top + 20, height - 30, 48):
            draw.rectangle([left + 20, row, left + 40, row + 24], fill=(250, 230, 150))
    draw.ellipse([820, 60, 940, 180], fill=(255, 240, 200))
    return picture


def hana_picture():
    # A palette picture (the layers of characters are 8-bit): index 0 is
    # transparent, the others opaque.
    colours = [(0, 0, 0), (200, 70, 110), (245, 220, 200), (60, 40, 30), (250, 225, 205), (40, 30, 30),
               (170, 60, 70)]
    picture = Image.new("P", (280, 460), 0)
    picture.putpalette([c for colour in colours for c in colour] + [0] * (3 * (256 - len(colours))))
    draw = ImageDraw.Draw(picture)
    draw.polygon([(140, 150), (40, 460), (240, 460)], fill=1)
    draw.rectangle([110, 130, 170, 170], fill=2)
    draw.ellipse([70, 20, 210, 160], fill=3)
    draw.ellipse([85, 45, 195, 155], fill=4)
    draw.ellipse([110, 85, 126, 101], fill=5)
    draw.ellipse([154, 85, 170, 101], fill=5)
    draw.arc([120, 105, 160, 135], 20, 160, fill=6, width=4)
    return picture


def strip(width, height, looks):
    """A button's three looks side by side (normal, focused, disabled)."""
    picture = Image.new("RGBA", (3 * width, height), (0, 0, 0, 0))
    draw = ImageDraw.Draw(picture)
    for k, (fill, outline) in enumerate(looks):
        draw.rectangle([k * width + 2, 2, (k + 1) * width - 3, height - 3], fill=fill, outline=outline, width=2)
    return picture


def question_frame():
    # Room for three answers.
    picture = Image.new("RGBA", (400, 208), (0, 0, 0, 0))
    ImageDraw.Draw(picture).rounded_rectangle([0, 0, 399, 207], 16, fill=(24, 28, 56, 255),
                                              outline=(200, 190, 240, 255), width=3)
    return picture


def question_panel():
    return strip(320, 48, [((40, 46, 90, 255), (120, 110, 170, 255)), ((90, 70, 160, 255), (250, 240, 255, 255)),
                           ((40, 40, 40, 255), (80, 80, 80, 255))])


def load_background():
    picture = gradient((30, 40, 60), (10, 14, 24))
    draw = ImageDraw.Draw(picture)
    draw.rectangle([100, 100, 700, 500], outline=(160, 170, 200), width=2)
    draw.text((120, 60), "LOAD", font=ImageFont.truetype(TITLE_FONT, 32), fill=(220, 225, 240))
    return picture


def save_background():
    picture = gradient((40, 30, 56), (12, 10, 20))
    draw = ImageDraw.Draw(picture)
    draw.rectangle([100, 120, 700, 470], outline=(170, 160, 200), width=2)
    draw.text((120, 70), "SAVE", font=ImageFont.truetype(TITLE_FONT, 32), fill=(235, 225, 240))
    return picture


def save_slot():
    return strip(520, 90, [((60, 50, 90, 255), (120, 110, 160, 255)), ((100, 80, 150, 255), (245, 240, 255, 255)),
                           ((40, 40, 40, 255), (70, 70, 70, 255))])


# The page tabs' labels: the save screen's two pages, and the load
# screen's third, which holds the automatic saves.
TAB_LABELS = ["1", "2", "A"]


def save_tab(label):
    """A page tab, its page's label written into each look (dark on the
    third, the page shown, which is light)."""
    picture = strip(60, 32, [((70, 60, 100, 255), (140, 130, 180, 255)), ((120, 100, 170, 255), (250, 245, 255, 255)),
                             ((200, 180, 90, 255), (255, 240, 200, 255))])
    draw = ImageDraw.Draw(picture)
    font = ImageFont.truetype(TITLE_FONT, 20)
    for k, ink in enumerate([(240, 240, 250), (255, 255, 255), (60, 40, 20)]):
        draw.text((k * 60 + 30, 16), label, font=font, fill=ink, anchor="mm")
    return picture


def save_mark():
    picture = Image.new("RGBA", (24, 24), (0, 0, 0, 0))
    ImageDraw.Draw(picture).polygon([(2, 2), (22, 12), (2, 22)], fill=(255, 210, 90, 255))
    return picture


def dialog_picture(question, fill, outline, ink):
    """A script dialog's picture: its question on a rounded panel."""
    picture = Image.new("RGBA", (400, 180), (0, 0, 0, 0))
    draw = ImageDraw.Draw(picture)
    draw.rounded_rectangle([0, 0, 399, 179], 14, fill=fill, outline=outline, width=3)
    draw.text((40, 36), question, font=ImageFont.truetype(TITLE_FONT, 28), fill=ink)
    return picture


def overwrite_question():
    return dialog_picture("上書きしますか？", (28, 24, 48, 255), (220, 200, 240, 255), (240, 235, 250))


def labelled_strip(width, height, looks, word, size, left):
    """A button strip with its word written into each look."""
    picture = strip(width, height, looks)
    draw = ImageDraw.Draw(picture)
    font = ImageFont.truetype(TITLE_FONT, size)
    for k in range(3):
        draw.text((k * width + left, (height - size) // 2 - 2), word, font=font, fill=(240, 240, 250))
    return picture


def answer_button(word):
    return labelled_strip(140, 44, [((50, 46, 90, 255), (130, 120, 180, 255)),
                                    ((100, 80, 170, 255), (250, 245, 255, 255)),
                                    ((40, 40, 40, 255), (70, 70, 70, 255))], word, 22, 48)


def quit_question():
    return dialog_picture("ゲームをおわりますか？", (40, 20, 30, 255), (240, 200, 210, 255), (250, 235, 240))


def title_question():
    return dialog_picture("タイトルにもどりますか？", (20, 30, 40, 255), (200, 220, 240, 255), (235, 245, 250))


def clear_layer():
    """A clear picture of the whole screen: the layer a screen's buttons are
    drawn on, which shows nothing of its own."""
    return Image.new("RGBA", (W, H), (0, 0, 0, 0))


def menu_background():
    """The menu's panel over the game, the rest of the screen clear."""
    picture = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    draw = ImageDraw.Draw(picture)
    draw.rounded_rectangle([150, 40, 649, 429], 16, fill=(20, 24, 48, 235), outline=(200, 190, 240, 255), width=3)
    draw.text((350, 56), "MENU", font=ImageFont.truetype(TITLE_FONT, 32), fill=(235, 230, 250))
    return picture


def menu_button(word):
    return labelled_strip(220, 48, [((46, 50, 96, 255), (120, 120, 180, 255)),
                                    ((96, 80, 170, 255), (250, 245, 255, 255)),
                                    ((40, 40, 40, 255), (70, 70, 70, 255))], word, 24, 24)


def backlog_background():
    picture = gradient((16, 30, 40), (6, 10, 16))
    draw = ImageDraw.Draw(picture)
    draw.text((100, 50), "BACKLOG", font=ImageFont.truetype(TITLE_FONT, 32), fill=(220, 235, 240))
    for k in range(3):
        top = 110 + 140 * k
        draw.rectangle([90, top, 709, top + 129], outline=(120, 150, 170), width=2)
    return picture


def backlog_voice():
    """The voice button: two states (a voiced line, a silent one) of three
    looks each (normal, focused, disabled), side by side. It is drawn on
    the backlog's 8-bit text layer, which gives its colour 1 the text's
    colour and takes colour 0 as clear: a palette picture of those two."""
    picture = Image.new("P", (48 * 6, 48), 0)
    picture.putpalette([0, 0, 0, 255, 255, 255] + [0] * (3 * 254))
    draw = ImageDraw.Draw(picture)
    for k in range(6):
        left = 48 * k
        voiced = k < 2
        draw.ellipse([left + 2, 2, left + 45, 45], outline=1, width=4 if k == 1 else 2)
        if voiced:
            draw.polygon([(left + 12, 18), (left + 20, 18), (left + 30, 10), (left + 30, 38), (left + 20, 30),
                          (left + 12, 30)], fill=1)
    return picture


def backlog_close():
    return labelled_strip(120, 44, [((90, 50, 50, 255), (170, 120, 120, 255)),
                                    ((150, 70, 70, 255), (255, 230, 230, 255)),
                                    ((40, 40, 40, 255), (70, 70, 70, 255))], "とじる", 22, 27)


def backlog_knob():
    picture = Image.new("RGBA", (16, 16), (0, 0, 0, 0))
    ImageDraw.Draw(picture).rectangle([1, 1, 14, 14], fill=(200, 230, 240, 255))
    return picture


def backlog_track():
    picture = Image.new("RGBA", (16, 410), (0, 0, 0, 0))
    ImageDraw.Draw(picture).rectangle([5, 0, 10, 409], fill=(60, 80, 96, 255))
    return picture


CONFIG_NAMES = ["メッセージ速度", "オート待ち", "音楽", "声", "効果音", "画面"]


def config_background():
    """The configuration screen: its title, the names of the settings and
    the sliders' tracks (320 wide, 60 pixels apart from (380, 116))."""
    picture = gradient((30, 24, 44), (10, 8, 18))
    draw = ImageDraw.Draw(picture)
    draw.text((100, 50), "CONFIG", font=ImageFont.truetype(TITLE_FONT, 32), fill=(235, 230, 250))
    font = ImageFont.truetype(TITLE_FONT, 22)
    for k, name in enumerate(CONFIG_NAMES):
        top = 116 + 60 * k
        draw.text((120, top + 2), name, font=font, fill=(235, 230, 250))
        if k < 5:
            draw.rectangle([380, top + 11, 699, top + 16], fill=(90, 84, 130))
    return picture


def config_knob():
    picture = Image.new("RGBA", (16, 28), (0, 0, 0, 0))
    ImageDraw.Draw(picture).rectangle([1, 1, 14, 26], fill=(230, 220, 250, 255), outline=(120, 110, 170, 255))
    return picture


def config_button(word):
    return labelled_strip(160, 40, [((46, 50, 96, 255), (120, 120, 180, 255)),
                                    ((96, 80, 170, 255), (250, 245, 255, 255)),
                                    ((70, 60, 130, 255), (250, 245, 255, 255))], word, 18, 14)


def tool_button(picture):
    """A tool button of the position editor: its looks side by side
    (normal, focused, disabled; the toggle has them once for each of its two
    states), each a framed square with a mark that tells the buttons apart;
    colour 0 (clear) is not used."""
    looks = 6 if picture == 1018 else 3
    colours = [(0, 0, 0), (52, 56, 72), (200, 205, 220), (90, 120, 200), (110, 110, 110), (240, 200, 90)]
    strip = Image.new("P", (20 * looks, 20), 1)
    strip.putpalette([c for colour in colours for c in colour] + [0] * (3 * (256 - len(colours))))
    draw = ImageDraw.Draw(strip)
    for k in range(looks):
        left = 20 * k
        look = k % 3
        draw.rectangle([left, 0, left + 19, 19], fill=3 if look == 1 else 1, outline=4 if look == 2 else 2)
        mark = picture - 1000
        draw.rectangle([left + 4 + mark % 4 * 3, 4 + mark // 4 * 2, left + 6 + mark % 4 * 3, 6 + mark // 4 * 2], fill=5)
    return strip


def event_picture():
    """The event picture: the window of the room at sunset, Hana before it."""
    picture = gradient((250, 170, 90), (90, 50, 110))
    draw = ImageDraw.Draw(picture)
    draw.ellipse([300, 120, 500, 320], fill=(255, 220, 140))
    draw.rectangle([0, 380, W, H], fill=(60, 40, 60))
    draw.rectangle([60, 40, 740, 380], outline=(80, 50, 30), width=14)
    draw.line([(400, 40), (400, 380)], fill=(80, 50, 30), width=10)
    hana = hana_picture()
    # Her palette's index 0 is transparent.
    mask = Image.new("L", hana.size, 0)
    mask.putdata([255 if index else 0 for index in hana.getdata()])
    picture.paste(hana.convert("RGB"), (260, 140), mask)
    return picture


def gallery_page():
    picture = gradient((30, 24, 50), (70, 50, 90))
    draw = ImageDraw.Draw(picture)
    draw.text((80, 60), "ギャラリー", font=ImageFont.truetype(TITLE_FONT, 40), fill=(240, 230, 255))
    for left in (120, 440):
        draw.rectangle([left - 6, 194, left + 245, 385], outline=(200, 190, 240), width=2)
    small = ImageFont.truetype(TITLE_FONT, 20)
    draw.text((80, 540), "右クリックでもどる", font=small, fill=(200, 190, 230))
    return picture


# A thumbnail's size and its entry's picture.
THUMB_W, THUMB_H = 240, 180


def thumbnail(picture):
    """A thumbnail's looks: the picture, the picture framed (focused) and
    the locked look, grey with a question mark."""
    small = picture.convert("RGB").resize((THUMB_W, THUMB_H), Image.BILINEAR)
    strip = Image.new("RGB", (3 * THUMB_W, THUMB_H), (0, 0, 0))
    strip.paste(small, (0, 0))
    strip.paste(small, (THUMB_W, 0))
    draw = ImageDraw.Draw(strip)
    draw.rectangle([THUMB_W, 0, 2 * THUMB_W - 1, THUMB_H - 1], outline=(255, 245, 200), width=6)
    draw.rectangle([2 * THUMB_W, 0, 3 * THUMB_W - 1, THUMB_H - 1], fill=(70, 70, 80), outline=(120, 120, 130), width=3)
    draw.text((2 * THUMB_W + 100, 50), "？", font=ImageFont.truetype(TITLE_FONT, 56), fill=(170, 170, 180))
    return strip


def gallery_return():
    return labelled_strip(100, 44, [((46, 50, 96, 255), (120, 120, 180, 255)),
                                    ((96, 80, 170, 255), (250, 245, 255, 255)),
                                    ((40, 40, 40, 255), (70, 70, 70, 255))], "もどる", 22, 18)


def gallery_digits():
    """Twelve 12 x 20 cells: the digits, a blank and the separator."""
    picture = Image.new("RGBA", (12 * 12, 20), (0, 0, 0, 0))
    draw = ImageDraw.Draw(picture)
    font = ImageFont.truetype(TITLE_FONT, 18)
    for cell, mark in enumerate("0123456789 /"):
        draw.text((cell * 12 + 2, 0), mark, font=font, fill=(240, 240, 250, 255))
    return picture


def gallery_clear():
    """The clear picture of the gallery's icon layers, as large as its
    return button: the button's layer, and the icons and buttons the demo
    has no use for (its CGs fit the screen and each entry holds one)."""
    return Image.new("RGBA", (100, 44), (0, 0, 0, 0))


def make_pictures(gyuconv, work, demo):
    folder = os.path.join(work, "png")
    os.makedirs(folder, exist_ok=True)
    pictures = [
        ("title.png", title_picture(), "res/g/ev/03/0300.gyu"),
        ("room.png", room_picture(), "res/g/ev/03/0301.gyu"),
        ("town.png", town_picture(), "res/g/ev/03/0302.gyu"),
        ("hana.png", hana_picture(), "res/g/ch/00030000/00030000P000.gyu"),
        ("qframe.png", question_frame(), "res/g/sy/qframe.gyu"),
        ("qpanel.png", question_panel(), "res/g/sy/qpanel.gyu"),
        ("lbg.png", load_background(), "res/g/sy/lbg.gyu"),
        ("sbg.png", save_background(), "res/g/sy/sbg.gyu"),
        ("sslot.png", save_slot(), "res/g/sy/sslot.gyu"),
        ("smark.png", save_mark(), "res/g/sy/smark.gyu"),
        ("dq3.png", overwrite_question(), "res/g/sy/dq3.gyu"),
        ("dyes.png", answer_button("はい"), "res/g/sy/dyes.gyu"),
        ("dno.png", answer_button("いいえ"), "res/g/sy/dno.gyu"),
        ("dq0.png", quit_question(), "res/g/sy/dq0.gyu"),
        ("dq1.png", title_question(), "res/g/sy/dq1.gyu"),
        ("clear.png", clear_layer(), "res/g/sy/clear.gyu"),
        ("mbg.png", menu_background(), "res/g/sy/mbg.gyu"),
        ("bbg.png", backlog_background(), "res/g/sy/bbg.gyu"),
        ("bvoice.png", backlog_voice(), "res/g/sy/bvoice.gyu"),
        ("bclose.png", backlog_close(), "res/g/sy/bclose.gyu"),
        ("bknob.png", backlog_knob(), "res/g/sy/bknob.gyu"),
        ("btrack.png", backlog_track(), "res/g/sy/btrack.gyu"),
        ("cbg.png", config_background(), "res/g/sy/cbg.gyu"),
        ("cknob.png", config_knob(), "res/g/sy/cknob.gyu"),
        ("cwindow.png", config_button("ウィンドウ"), "res/g/sy/cwindow.gyu"),
        ("cfull.png", config_button("フルスクリーン"), "res/g/sy/cfull.gyu"),
        ("event.png", event_picture(), "res/g/ev/03/0303.gyu"),
        ("gbg.png", gallery_page(), "res/g/sy/gbg.gyu"),
        ("tn0000.png", thumbnail(room_picture()), "res/g/sy/tn/0000.gyu"),
        ("tn0001.png", thumbnail(event_picture()), "res/g/sy/tn/0001.gyu"),
        ("gback.png", gallery_return(), "res/g/sy/gback.gyu"),
        ("gnum.png", gallery_digits(), "res/g/sy/gnum.gyu"),
        ("gnone.png", gallery_clear(), "res/g/sy/gnone.gyu"),
    ]
    pictures += [(name + ".png", menu_button(word), "res/g/sy/%s.gyu" % name) for name, word in MENU_ITEMS]
    pictures += [("stab%d.png" % (n + 1), save_tab(label), "res/g/sy/stab%d.gyu" % (n + 1))
                 for n, label in enumerate(TAB_LABELS)]
    pictures += [("posit%d.png" % n, tool_button(n), "tools/posit/%d.gyu" % n) for n in range(1000, 1020)]
    for name, picture, target in pictures:
        png = os.path.join(folder, name)
        if picture.mode == "P":
            picture.save(png, transparency=0)
        else:
            picture.save(png)
        out = os.path.join(demo, target)
        os.makedirs(os.path.dirname(out), exist_ok=True)
        run(gyuconv, png, out)


def make_music(work, demo):
    # Four chords of two seconds, each a soft triangle chord, faded in and
    # out so that the loop joins without a click.
    chords = [("C4", "E4", "G4"), ("A3", "C4", "E4"), ("F3", "A3", "C4"), ("G3", "B3", "D4")]
    parts = []
    for k, chord in enumerate(chords):
        part = os.path.join(work, "chord%d.wav" % k)
        sox("-n", "-r", "44100", "-c", "2", "-b", "16", part, "synth", "2",
            *sum((["triangle", note] for note in chord), []), "gain", "-14", "fade", "t", "0.05", "2", "0.05")
        parts.append(part)
    loop = os.path.join(work, "music.wav")
    sox(*parts, loop)
    out = os.path.join(demo, "res/s/m/m01.ogg")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    run("oggenc", "-Q", "-q", "3", "--serial", OGG_SERIAL, "-o", out, loop)


def make_voices(work, demo):
    folder = os.path.join(demo, "res/s/v/00")
    os.makedirs(folder, exist_ok=True)
    for n, text in VOICES.items():
        spoken = os.path.join(work, "voice%d-espeak.wav" % n)
        run("espeak-ng", "-v", "ja", "-s", "150", "-w", spoken, text)
        resampled = os.path.join(work, "voice%d.wav" % n)
        sox(spoken, "-r", "44100", "-c", "2", "-b", "16", resampled, "gain", "-n", "-3")
        run("oggenc", "-Q", "-q", "3", "--serial", OGG_SERIAL, "-o", os.path.join(folder, "%05d.v" % n), resampled)


def make_system_sounds(demo):
    # The system sounds the screens play (res/s/e/NNN.wav, 16-bit stereo
    # at the mixer's 44100 Hz): a short tone each, told apart by its pitch.
    folder = os.path.join(demo, "res/s/e")
    os.makedirs(folder, exist_ok=True)
    for number, frequency in SYSTEM_SOUNDS.items():
        sox("-n", "-r", "44100", "-c", "2", "-b", "16", os.path.join(folder, "%03d.wav" % number), "synth", "0.15",
            "sine", str(frequency), "gain", "-8", "fade", "t", "0.01", "0.15", "0.03")


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    gyuconv, work, demo = sys.argv[1:]
    os.makedirs(work, exist_ok=True)
    make_pictures(gyuconv, work, demo)
    make_music(work, demo)
    make_voices(work, demo)
    make_system_sounds(demo)


if __name__ == "__main__":
    main()
