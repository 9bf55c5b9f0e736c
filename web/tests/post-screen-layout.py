#!/usr/bin/env python3
"""The posting screen's layout (view 110) for its tests, headless and in a
real window.

  post-screen-layout.py write GAME [noblocks]
      writes "res/c/posts.zpw" and its PNG pictures into the game folder
      GAME: a background picture on the block layer (5), a clear print
      layer (6), the compose and close buttons, the scroll bar's track and
      knob, four blocks of 100 pixels down the screen, each with six text
      areas on the print layer and its thumbnail area on the block layer;
      the print areas' fonts under the backlog's keys (the layout has no
      preset). With noblocks, the same without its "block" keys.

  post-screen-layout.py reference GAME
      reads that layout back and prints where its pictures stand and where
      the screen prints, one line each:
        picture FILE X Y W H [SX SY]   the W x H pixels of a PNG of the
                             layout from SX, SY (0, 0 when not given) at
                             X, Y, in the order the screen stacks them: the
                             block layer's picture, the buttons' first
                             looks, the scroll bar's track and knob as the
                             bar shows them with every post fitting
                             (disabled, the knob over the whole reach)
        tile FILE SX SY SW SH X Y W H   the SW x SH pixels of the PNG from
                             SX, SY repeated over W x H at X, Y (the knob's
                             middle piece)
        text BLOCK X0,Y0 X1,Y1   a print area of block BLOCK (corners
                             inclusive), on the print layer
"""
import os
import sys

LAYOUT = 'res/c/posts.zpw'


def write(game, blocks=True):
    from PIL import Image
    os.makedirs(game + '/res/c', exist_ok=True)
    # A background with a gradient, so that a picture out of place shows.
    bg = Image.new('RGB', (640, 480))
    bg.putdata([(40 + x // 8, 60 + y // 8, 120) for y in range(480) for x in range(640)])
    bg.save(game + '/res/bg.png')
    # A button's three looks side by side: first, under the pointer,
    # pressed.
    btn = Image.new('RGB', (120, 20), (200, 40, 40))
    btn.paste((40, 160, 40), (40, 0, 80, 20))
    btn.paste((40, 40, 200), (80, 0, 120, 20))
    btn.save(game + '/res/btn.png')
    Image.new('RGB', (16, 16), (240, 240, 240)).save(game + '/res/knob.png')
    Image.new('RGB', (16, 400), (60, 60, 60)).save(game + '/res/track.png')
    # The backlog's keys give the print areas their font: white text with
    # a black edge on the print layer.
    lines = ['layers=5,6',
             'layer.5.create=1,0,0,res\\bg.png,16,-2,0x20000000',
             'layer.6.create=2,0,0,640,480,0,000000,16,0,0,0',
             'layer.5.items=1,99',
             'layer.5.item.1.create=0,*,,1,500,20,res\\btn.png,-2,0,1,0,-1,-2,',
             'layer.5.item.1.action=80,1,0,0,0,NULL',
             'layer.5.item.99.create=0,*,,99,560,20,res\\btn.png,-2,0,1,0,-1,-2,',
             'layer.5.item.99.action=-1,0,0,0,0,NULL',
             'exparamInt.0=5', 'exparamInt.1=6', 'exparamInt.2=60', 'exparamStr.1=0',
             'block=4', 'block.area=10', 'TITLEID=vt', 'HASHTAG=#vt']
    for n in range(4):
        lines.append('block.%d=0,%d' % (n, 100 * n))
    for n in range(6):
        lines.append('block.area.%d=0,6,40,%d,0,0,0,400,15' % (n, 15 * n))
    lines.append('block.area.9=0,5,0,0,0,0,0,32,32')
    lines += ['backlog.slider=5,90,600,0,16,400,0,0,0,384,res\\knob.png,1,0,-2,res\\track.png,-2',
              'backlog.select.layer=5', 'backlog.close.id=99',
              'backlog.pa.lid=6', 'backlog.pa.fontSize=12', 'backlog.pa.lineHeight=15',
              'backlog.pa.fontColor=0xffffff,0x000000',
              'backlog.paName.lid=6', 'backlog.paName.fontSize=12', 'backlog.paName.lineHeight=15',
              'backlog.paName.fontColor=0xffe0a0,0x000000']
    if not blocks:
        lines = [line for line in lines if not line.startswith('block')]
    with open(game + '/' + LAYOUT, 'w') as out:
        out.write('\n'.join(lines) + '\n')


def read(game):
    values = {}
    with open(game + '/' + LAYOUT) as layout:
        for line in layout:
            key, sep, value = line.strip().partition('=')
            if sep:
                values[key] = value.split(',')
    return values


def size(picture):
    from PIL import Image
    with Image.open(picture) as image:
        return image.size


def local(game, name):
    return os.path.join(game, *name.split('\\'))


def bar(game, slider):
    """The scroll bar with every post fitting: disabled, its track the
    disabled look (the right of the track picture's two columns), its knob
    as long as the reach from the first end point to the second, built from
    the knob picture's head, middle piece repeated and tail (the pieces of
    a bar picture of height H without a layout of its own: (H - 2) / 2
    rows of head, 2 of middle, the rest tail), frame 1 when the picture
    holds two."""
    assert len(slider) <= 16 or not slider[16], 'a knob of pieces the layout gives'
    x, y, w, h = (int(n) for n in slider[2:6])
    first_y, second_y = int(slider[7]), int(slider[9])
    knob_x = x + int(slider[6])
    knob, frames = local(game, slider[10]), max(int(slider[11]), 1)
    track = local(game, slider[14])
    tw, th = size(track)
    a = tw // 2
    print('picture %s %d %d %d %d %d 0' % (track, x, y, min(w, a), min(h, th), a))
    kw, kh = size(knob)
    kw //= frames
    sx = kw if frames >= 2 else 0
    head = (kh - 2) // 2
    middle = 2
    tail = kh - head - middle
    length = max(second_y - first_y, kh - middle, 1)
    top = y + first_y
    print('tile %s %d %d %d %d %d %d %d %d' % (knob, sx, head, kw, middle, knob_x, top, kw,
                                               length // middle * middle))
    print('picture %s %d %d %d %d %d 0' % (knob, knob_x, top, kw, head, sx))
    print('picture %s %d %d %d %d %d %d' % (knob, knob_x, top + length - tail, kw, tail, sx, head + middle))


def reference(game):
    v = read(game)
    block_layer = int(v['exparamInt.0'][0])
    print_layer = int(v['exparamInt.1'][0])
    # The block layer's picture (create kind 1: x, y, file).
    create = v['layer.%d.create' % block_layer]
    assert create[0] == '1', 'the block layer is no picture'
    bg = local(game, create[3])
    print('picture %s %s %s %d %d' % ((bg, create[1], create[2]) + size(bg)))
    # The items of the block layer: their first look at their place.
    for item in v['layer.%d.items' % block_layer]:
        c = v['layer.%d.item.%s.create' % (block_layer, item)]
        w, h = size(local(game, c[6]))
        print('picture %s %s %s %d %d' % (local(game, c[6]), c[4], c[5], w // 3, h))
    bar(game, v['backlog.slider'])
    # The rectangles of the print layer's areas in each block.
    for block in range(int(v['block'][0])):
        bx, by = int(v['block.%d' % block][0]), int(v['block.%d' % block][1])
        for area in range(int(v['block.area'][0])):
            a = v.get('block.area.%d' % area)
            if a is None or a[0] != '0' or int(a[1]) != print_layer:
                continue
            x = bx + int(a[2]) + int(a[5])
            y = by + int(a[3]) + int(a[6])
            print('text %d %d,%d %d,%d' % (block, x, y, x + int(a[7]) - 1, y + int(a[8]) - 1))


if __name__ == '__main__':
    if sys.argv[1:2] == ['write'] and len(sys.argv) in (3, 4) and sys.argv[3:] in ([], ['noblocks']):
        write(sys.argv[2], len(sys.argv) == 3)
    elif sys.argv[1:2] == ['reference'] and len(sys.argv) == 3:
        reference(sys.argv[2])
    else:
        sys.exit('usage: post-screen-layout.py write GAME [noblocks] | reference GAME')
