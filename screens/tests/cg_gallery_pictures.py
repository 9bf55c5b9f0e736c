# The gallery loops' pictures, written below game/ of the current folder:
# the ring (300 x 80) with its buttons, menu, help picture and an 11-cell
# digit sheet; the paged icons, buttons (two-state strips for the size
# buttons) and a 12-cell digit sheet; a CG of 400 x 300 (id 1001) and one
# of 1600 x 1200 (id 1002) whose pixels tell where they lie; the page's
# thumbnails.
import os
from PIL import Image

ROOT = "game/res"


def save(image, path, fmt="PNG"):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    image.save(full, fmt)


def paletted(width, height, index):
    image = Image.new("P", (width, height), index)
    palette = []
    for n in range(256):
        palette += [(n * 37) % 256, (n * 91) % 256, (n * 53) % 256]
    image.putpalette(palette)
    return image


def sheet(cells, width, height):
    image = paletted(cells * width, height, 0)
    for cell in range(cells):
        for y in range(height):
            for x in range(width):
                # Each cell its own colours, a stripe where its number says.
                index = 20 + cell if (x + y) % (cell + 2) else 120 + cell
                image.putpixel((cell * width + x, y), index)
    return image


save(paletted(300, 80, 10), "cg/ring.png")
save(paletted(60, 20, 11), "cg/button.png")
save(paletted(40, 72, 12), "cg/menu.png")
save(paletted(200, 100, 13), "cg/help.png")
save(sheet(11, 8, 12), "cg/digits.png")
save(sheet(12, 8, 12), "cg/pdigits.png")
save(paletted(40, 30, 14), "cg/icon.png")
save(paletted(120, 20, 15), "cg/size.png")
save(paletted(60, 20, 16), "cg/pbutton.png")

small = Image.new("RGB", (400, 300), (30, 60, 90))
save(small, "g/ev/10/1001.gyu")
large = Image.new("RGB", (1600, 1200))
large.putdata([(x % 256, y % 256, (x // 256 + y // 256 * 7) % 256) for y in range(1200) for x in range(1600)])
save(large, "g/ev/10/1002.gyu")

# The page's thumbnails, one per entry number (the gallery's default
# thumbnail folder).
for entry in range(16):
    save(paletted(40, 30, 17 + entry), "g/sy/tn/%04d.gyu" % entry)
