// The demo's system screens as the build installs them: every layout file
// under the demo's res/c names pictures the build made, and its buttons,
// texts and mark lie where a player sees them. python3 reads each layout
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
def inside(inner, outer):
    return inner[0] >= outer[0] and inner[1] >= outer[1] and \
        inner[0] + inner[2] <= outer[0] + outer[2] and inner[1] + inner[3] <= outer[1] + outer[3]
screen = (0, 0, W, H)
items = {}
for layer in keys['layers'].split(','):
    create = keys['layer.%s.create' % layer].split(',')
    if create[0] == '1':
        size = picture(create[3])
        if size and not inside((int(create[1]), int(create[2])) + size, screen):
            faults.append('layer %s off the screen' % layer)
    for item in keys.get('layer.%s.items' % layer, '').split(','):
        if not item:
            continue
        fields = keys['layer.%s.item.%s.create' % (layer, item)].split(',')
        size = picture(fields[6])
        if size:
            rect = (int(fields[4]), int(fields[5]), size[0] // 3, size[1])
            items[int(item)] = rect
            if not inside(rect, screen):
                faults.append('item %s off the screen' % item)
first, last = (int(v) for v in keys['save.items'].split(','))
per_page = [tuple(int(v) for v in keys['page.%d' % p].split(',')) for p in range(int(keys['pages']))]
for start, count in per_page:
    # Every page shows its saves on the slot buttons from the first on.
    if count > last - first + 1:
        faults.append('page from %d has more saves than slots' % start)
page = [items.get(slot) for slot in range(first, last + 1)]
for a in range(len(page)):
    for b in range(a + 1, len(page)):
        ra, rb = page[a], page[b]
        if ra and rb and ra[0] < rb[0] + rb[2] and rb[0] < ra[0] + ra[2] and ra[1] < rb[1] + rb[3] and rb[1] < ra[1] + ra[3]:
            faults.append('slots %d and %d overlap' % (first + a, first + b))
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
print('\n'.join(faults) if faults else 'ok')
)PY";

std::string layoutCheck(const char* name) {
    const std::string script = std::string(::testing::TempDir()) + "/demo-layout-check.py";
    if (FILE* out = std::fopen(script.c_str(), "wb")) {
        std::fputs(kLayoutCheckScript, out);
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

TEST(DemoScreens, EachSaveLayoutPlacesItsPicturesOnTheScreen) {
    for (const char* layout : {"save.layout.zpw"}) EXPECT_EQ(layoutCheck(layout), "ok\n") << layout;
}

}  // namespace
