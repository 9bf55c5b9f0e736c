// The demo's system screens as the build installs them: every layout file
// under the demo's res/c names pictures the build made, every item has the
// action key without which it is not built, and its buttons, texts and
// marks lie where a player sees them: the save screen's slots with their
// texts and mark (the load screen's alike, its slots loading), the menu's
// ten buttons on its panel with their actions, the backlog's blocks with
// their names, texts and voice buttons clear of the scroll bar and the
// close button. python3 reads each layout
// and the PNG each GYU picture was made from, and reports what is amiss,
// one line each; "ok" when nothing is.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr char kLayoutCheckScript[] = R"PY(
import os, sys
from PIL import Image
layout_path, demo, png_dir = sys.argv[1:4]
W, H = 800, 600
keys = {}
for line in open(layout_path, encoding='ascii').read().splitlines():
    line = line.strip()
    if not line or line.startswith(';') or '=' not in line:
        continue
    key, value = line.split('=', 1)
    keys.setdefault(key, value)
faults = []
def picture(name):
    gyu = os.path.join(demo, name.replace('\\', '/'))
    if not os.path.isfile(gyu):
        faults.append('missing ' + name)
        return None
    png = os.path.join(png_dir, os.path.splitext(os.path.basename(gyu))[0] + '.png')
    return Image.open(png).size
def numbers(key):
    return tuple(int(v, 0) for v in keys[key].split(','))
def inside(inner, outer):
    return inner[0] >= outer[0] and inner[1] >= outer[1] and \
        inner[0] + inner[2] <= outer[0] + outer[2] and inner[1] + inner[3] <= outer[1] + outer[3]
def overlap(ra, rb):
    return ra[0] < rb[0] + rb[2] and rb[0] < ra[0] + ra[2] and ra[1] < rb[1] + rb[3] and rb[1] < ra[1] + ra[3]
screen = (0, 0, W, H)
layers = [int(v) for v in keys['layers'].split(',')]
items = {}
for layer in layers:
    create = keys['layer.%d.create' % layer].split(',')
    if create[0] == '1':
        size = picture(create[3])
        if size and not inside((int(create[1]), int(create[2])) + size, screen):
            faults.append('layer %d off the screen' % layer)
    for item in keys.get('layer.%d.items' % layer, '').split(','):
        if not item:
            continue
        # An item without its action key is never built.
        if 'layer.%d.item.%s.action' % (layer, item) not in keys:
            faults.append('item %s has no action' % item)
        fields = keys['layer.%d.item.%s.create' % (layer, item)].split(',')
        size = picture(fields[6])
        if size:
            rect = (int(fields[4]), int(fields[5]), size[0] // 3, size[1])
            items[int(item)] = rect
            if not inside(rect, screen):
                faults.append('item %s off the screen' % item)
def no_overlaps(ids, what):
    for a in range(len(ids)):
        for b in range(a + 1, len(ids)):
            ra, rb = items.get(ids[a]), items.get(ids[b])
            if ra and rb and overlap(ra, rb):
                faults.append('%s %d and %d overlap' % (what, ids[a], ids[b]))
def check_save(slot_action=52):
    first, last = numbers('save.items')
    per_page = [numbers('page.%d' % p) for p in range(int(keys['pages']))]
    for start, count in per_page:
        # Every page shows its saves on the slot buttons from the first on.
        if count > last - first + 1:
            faults.append('page from %d has more saves than slots' % start)
    no_overlaps(list(range(first, last + 1)), 'slots')
    # Each slot saves into itself, each tab shows its page.
    def action(item):
        for l in layers:
            if 'layer.%d.item.%d.action' % (l, item) in keys:
                return tuple(int(v, 0) for v in keys['layer.%d.item.%d.action' % (l, item)].split(',')[:2])
    for slot in range(first, last + 1):
        if action(slot) != (slot_action, slot):
            faults.append('slot %d does not run action %d on itself' % (slot, slot_action))
    tab_first, tab_last = numbers('save.pageItems')
    for tab in range(tab_first, tab_last + 1):
        if action(tab) != (54, tab - tab_first):
            faults.append('tab %d does not show its page' % tab)
    mark = picture(keys['layer.%s.create' % keys['lid.mark']].split(',')[3]) if 'lid.mark' in keys else None
    for slot in range(first, last + 1):
        rect = items.get(slot)
        if rect is None:
            faults.append('no slot %d' % slot)
            continue
        clip = keys.get('info.clip.%d' % slot)
        if clip is None or not inside(tuple(int(v) for v in clip.split(',')), rect):
            faults.append('slot %d text outside its button' % slot)
        at = keys.get('mark.%d' % slot)
        if mark and at:
            x, y = (int(v) for v in at.split(','))
            if x + mark[0] > rect[0] or not (rect[1] <= y and y + mark[1] <= rect[1] + rect[3]):
                faults.append('slot %d mark not beside it' % slot)
def check_menu():
    ids = sorted(items)
    if len(ids) != 10:
        faults.append('%d menu buttons' % len(ids))
    no_overlaps(ids, 'buttons')
    # Every button runs its action: the screens, skip, auto, the
    # screenshot (158 mode 2), the title, quit and the gallery's block call
    # (56).
    actions = sorted(tuple(int(v) for v in keys['layer.%d.item.%d.action' % (l, i)].split(',')[:2])
                     for l in layers for i in ids if 'layer.%d.item.%d.action' % (l, i) in keys)
    if [a for a, _ in actions] != [56, 102, 103, 104, 105, 120, 121, 143, 144, 158] or \
            dict(actions)[158] != 2 or dict(actions)[56] <= 0:
        faults.append('menu actions %s' % actions)
    # The buttons lie on the panel.
    panel = picture(keys['layer.%s.create' % layers[0]].split(',')[3])
    if panel:
        alpha = Image.open(os.path.join(png_dir, 'mbg.png')).getchannel('A')
        for i in ids:
            x, y, w, h = items[i]
            if min(alpha.getpixel((x, y)), alpha.getpixel((x + w - 1, y + h - 1))) == 0:
                faults.append('button %d off the panel' % i)
def check_backlog():
    for key in ('backlog.layer.bg', 'backlog.layer.select', 'backlog.pa.lid', 'backlog.paName.lid'):
        if int(keys[key]) not in layers:
            faults.append('%s not a layer of the screen' % key)
    close = int(keys['backlog.id.close'])
    if close not in items:
        faults.append('no close button %d' % close)
    slider = keys['backlog.slider'].split(',')
    bar = tuple(int(v) for v in slider[2:6])
    knob, track = picture(slider[10]), picture(slider[14])
    if not inside(bar, screen) or (track and track[1] < bar[3]) or (knob and int(slider[9]) + knob[1] > bar[3]):
        faults.append('scroll bar does not fit')
    blocks = []
    voice = None
    for n in range(int(keys['backlog.blocks'])):
        area = numbers('backlog.block.%d.area' % n)
        blocks.append(area)
        for part in ('name', 'message'):
            if not inside(numbers('backlog.block.%d.%s' % (n, part)), area):
                faults.append('block %d %s outside it' % (n, part))
        voice = picture(keys['backlog.block.%d.itemName' % n])
        mark = numbers('backlog.block.%d.mark' % n)
        if voice:
            # A voice button's picture holds its two states of three looks
            # side by side.
            button = (area[0] + mark[0], area[1] + mark[1], voice[0] // 6, voice[1])
            items[int(keys['backlog.block.%d.item' % n])] = button
            if not inside(button, area) or overlap(button, numbers('backlog.block.%d.message' % n)):
                faults.append('block %d voice button misplaced' % n)
        if not inside(area, screen) or overlap(area, bar) or (close in items and overlap(area, items[close])):
            faults.append('block %d overlaps the controls' % n)
    for a in range(len(blocks)):
        for b in range(a + 1, len(blocks)):
            if overlap(blocks[a], blocks[b]):
                faults.append('blocks %d and %d overlap' % (a, b))
{'save': check_save, 'load': lambda: check_save(55), 'sysmenu': check_menu, 'backlog': check_backlog}[keys['preset']]()
print('\n'.join(faults) if faults else 'ok')
)PY";

// The automatic saves the game makes (N_ASAVE of the demo's
// "Vantrel.ini", 25 without it) against those the load screen shows on the
// pages its tabs open: prints the saves no page shows, "ok" when there
// are none.
constexpr char kAutoSaveCheckScript[] = R"PY(
import sys
layout_path, demo = sys.argv[1:3]
def read_keys(path):
    keys, section = {}, ''
    for line in open(path, encoding='ascii').read().splitlines():
        line = line.strip()
        if line.startswith('['):
            section = line.strip('[]').lower()
        elif line and not line.startswith(';') and '=' in line:
            key, value = line.split('=', 1)
            keys.setdefault((section, key.strip()), value.strip())
    return keys
ini = read_keys(demo + '/Vantrel.ini')
made = int(ini.get(('setting', 'N_ASAVE'), '25'))
keys = {k: v for (_, k), v in read_keys(layout_path).items()}
first, last = (int(v) for v in keys['save.asave'].split(','))
tab_first, tab_last = (int(v) for v in keys['save.pageItems'].split(','))
shown = set()
for tab in range(tab_first, tab_last + 1):
    action = [k for k in keys if k.endswith('.item.%d.action' % tab)]
    fields = keys[action[0]].split(',') if action else []
    if len(fields) < 2 or fields[0] != '54':
        continue
    page = keys.get('page.%s' % fields[1])
    if page is None:
        continue
    start, count = (int(v) for v in page.split(','))
    shown.update(n - first for n in range(start, start + count) if first <= n <= last)
lost = [n for n in range(made) if n not in shown]
print('automatic saves on no page: %s' % lost if lost else 'ok')
)PY";

// The output of a check script run over a layout of the demo as the build
// installs it, the demo's folder and the folder of its pictures' PNGs.
std::string demoCheck(const char* scriptText, const char* scriptName, const char* name) {
    const std::string script = std::string(::testing::TempDir()) + "/" + scriptName;
    if (FILE* out = std::fopen(script.c_str(), "wb")) {
        std::fputs(scriptText, out);
        std::fclose(out);
    }
    const std::string demo = std::string(GAME_DIR) + "/demo";
    const std::string command = "/usr/bin/python3 '" + script + "' '" + demo + "/res/c/" + name + "' '" + demo + "' '" +
                                DEMO_PNG_DIR + "' 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string text;
    std::array<char, 512> buffer{};
    while (pipe && std::fgets(buffer.data(), buffer.size(), pipe.get()) != nullptr) text += buffer.data();
    return text;
}

std::string layoutCheck(const char* name) { return demoCheck(kLayoutCheckScript, "demo-layout-check.py", name); }

TEST(DemoScreens, EachLayoutPlacesItsPicturesOnTheScreen) {
    for (const char* layout : {"save.layout.zpw", "load.layout.zpw", "menu.layout.zpw", "backlog.layout.zpw"})
        EXPECT_EQ(layoutCheck(layout), "ok\n") << layout;
}

// Every automatic save the demo can make stands on a page of the load
// screen that one of its tabs opens.
TEST(DemoScreens, TheLoadScreenShowsEveryAutomaticSave) {
    EXPECT_EQ(demoCheck(kAutoSaveCheckScript, "demo-autosave-check.py", "load.layout.zpw"), "ok\n");
}

}  // namespace
