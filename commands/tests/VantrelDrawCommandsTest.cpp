// The extended command's drawing sub-commands called on the 800 x 600 main
// view: the digits drawn from a strip that python3/PIL paints, with the
// pictures PIL expects judged by ImageMagick (keys, modes, the fill cell,
// the version file, an expression); a picture copied into a layer with
// and without its alpha; a rectangle filled by index and in the alpha
// plane; a picture composed at game size, copied or blurred.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "adv/state/LocalHolder.h"
#include "host/FCScenario.h"
#include "host/scobjPrintArea.h"
#include "commands/tests/CommandTestSupport.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "system/PelorinSystem.h"
#include "viewport/FCPrintArea.h"

namespace {

// The layers drawn into (script ids naming the slots themselves): an
// 8-bit one and a 32-bit one.
constexpr int kVantrelLayer8 = 100;
constexpr int kVantrelLayer24 = 101;
constexpr int kVantrelLayerWidth = 64;
constexpr int kVantrelLayerHeight = 48;
// What the 32-bit layer holds before each case, and its alpha plane's
// value when it has one.
constexpr pf::DWORD kVantrelGrey = 0x808080;
constexpr int kVantrelAlphaBefore = 50;

using VantrelSub = void (PelorinSystem::*)(FCString*, LocalHolder&);

class VantrelDrawCommands : public command_test::HandlerFixture {
protected:
    VantrelDrawCommands() {
        FCLayerViewport& v = viewport();
        FCLock hold(v.getViewportLock());
        v.createLayer(kVantrelLayer8, kVantrelLayerWidth, kVantrelLayerHeight, 0, 0, kVantrelLayerWidth,
                      kVantrelLayerHeight, 0, 0, kVantrelLayerWidth, kVantrelLayerHeight, 0, 0, -2, 16, -1, 0);
        v.createLayer(kVantrelLayer24, kVantrelLayerWidth, kVantrelLayerHeight, 0, 0, kVantrelLayerWidth,
                      kVantrelLayerHeight, 0, 0, kVantrelLayerWidth, kVantrelLayerHeight, 0, 0, -2, 16, -1, 0x80);
    }

    // The sub-command with the params split as the interpreter splits
    // them (the last field taking the rest), the pass's registers
    // written through afterwards.
    void vantrel(VantrelSub sub, const std::string& params, int count) {
        onScenario([&] {
            LocalHolder holder(*exec_, false);
            FCString p[PelorinSystem::kVantrelParams];
            PelorinSystem::splitParam(FCString(params.c_str()), p, count, ",", true);
            (exec_.get()->*sub)(p, holder);
            holder.flushReg();
        });
    }
    void greyLayer24(bool withAlpha) {
        withSurface(kVantrelLayer24, [&](UxLayerSurface* s) {
            ASSERT_NE(s, nullptr);
            s->fill(kVantrelGrey, nullptr, nullptr);
            if (withAlpha) {
                s->createAlpha(0, true, kVantrelAlphaBefore);
                s->fillAlpha(kVantrelAlphaBefore, nullptr);
            }
        });
    }
    void saveLayer24(const std::string& name) {
        withSurface(kVantrelLayer24, [&](UxLayerSurface* s) {
            ASSERT_NE(s, nullptr);
            EXPECT_TRUE(s->surface24()->saveAs(4, ("U:\\" + name).c_str(), nullptr, 0, 0, nullptr));
        });
    }
};

// The strip: 10 cells of 6 x 8, its pixels index 0, index 9 (also the
// top-left pixel) or the cell's own index k + 1; each case's expected
// picture is the grey layer with the cells (cell, x) pasted at y 10,
// skipping the key's index (None: opaque).
constexpr char kVantrelDigitsPy[] = R"(
from PIL import Image
W, H, N = 6, 8, 10
strip = Image.new('P', (W * N, H))
strip.putpalette([c for i in range(256) for c in ((i * 20) & 255, (255 - i * 20) & 255, (i * 37) & 255)])
def index(x, y):
    if x == 0 and y == 0:
        return 9
    cx, k = x % W, x // W
    if (cx + y) % 3 == 0:
        return 0
    if (cx * y) % 5 == 1:
        return 9
    return k + 1
for y in range(H):
    for x in range(W * N):
        strip.putpixel((x, y), index(x, y))
strip.save('game/digits.png')
rgb = strip.convert('RGB')
cases = [
    ([(0, 16), (0, 22), (0, 28), (4, 34), (2, 40)], None),
    ([(3, 2), (1, 8)], 0),
    ([(8, 40), (7, 34)], 9),
    ([], None),
    ([(1, 40), (5, 34), (5, 28), (5, 22)], None),
    ([(4, 0), (2, 6)], None),
    ([(0, 0), (5, 6)], None),
    ([(3, 0), (0, 6), (5, 12)], None),
]
for n, (cells, key) in enumerate(cases):
    out = Image.new('RGB', (64, 48), (128, 128, 128))
    for cell, dx in cells:
        for y in range(H):
            for x in range(W):
                if key is None or index(cell * W + x, y) != key:
                    out.putpixel((dx + x, 10 + y), rgb.getpixel((cell * W + x, y)))
    out.save('want%d.png' % n)
)";

// 50 on the 32-bit layer, one case a row (the rows of the script above):
// the modes, keys, fill cell, a strip of no cells, "$v" and "@".
TEST_F(VantrelDrawCommands, DigitsAgainstPil) {
    drive_.writeFile("digits.py", kVantrelDigitsPy);
    runInDrive("/usr/bin/python3 digits.py");
    drive_.writeFile("game/version", "APP=42\n");
    onScenario([&] { exec_->reg(10, 305); });
    struct Case {
        const char* what;
        const char* params;
    };
    const Case cases[] = {
        {"mode 5, 4.2, fill cell 0: 0 0 0 4 2", "101,40,10,digits.png,10,0x5000000,4.2"},
        {"key 0, mode 0 from x on", "101,2,10,digits.png,10,0x100,3 1"},
        {"key of the top-left pixel, mode 1 from the last entry leftwards", "101,40,10,digits.png,10,0x1000200,7.8"},
        {"cells 0: nothing", "101,40,10,digits.png,0,0,1.2"},
        {"mode 4, fill cell 5", "101,40,10,digits.png,10,0x4050000,1"},
        {"$v: the version's digits", "101,0,10,digits.png,10,0,$v"},
        {"another $ token: ignored", "101,0,10,digits.png,10,0,$x.0.5"},
        {"@: the expression's digits", "101,0,10,digits.png,10,0,@R10"},
    };
    for (std::size_t n = 0; n < std::size(cases); ++n) {
        greyLayer24(false);
        vantrel(&PelorinSystem::vantrelDigits, cases[n].params, 7);
        const std::string got = "got" + std::to_string(n) + ".png";
        saveLayer24(got);
        const std::string want = "want" + std::to_string(n) + ".png";
        EXPECT_EQ(differingPixels(got, want), 0) << cases[n].what;
    }
}

// "$v" without the version file, and with one that has no "APP": 100.
TEST_F(VantrelDrawCommands, VersionWithoutItsFileIs100) {
    const auto listOf = [&](const char* text) {
        std::vector<int> list;
        onScenario([&] {
            LocalHolder holder(*exec_, false);
            list = exec_->vantrelDigitList(FCString(text), holder);
        });
        return list;
    };
    EXPECT_EQ(listOf("$v"), (std::vector<int>{1, 0, 0}));
    drive_.writeFile("game/version", "OTHER=7\n");
    EXPECT_EQ(listOf("$v 12"), (std::vector<int>{1, 0, 0, 12}));
}

// A 20 x 10 picture with alpha (x * 13 + y * 7) and the grey layer it is
// copied onto at (5, 6); a copy of it in the drive's root for the refused
// names.
constexpr char kVantrelPicturePy[] = R"(
from PIL import Image
pic = Image.new('RGBA', (20, 10))
for y in range(10):
    for x in range(20):
        pic.putpixel((x, y), ((x * 12) & 255, (y * 25) & 255, 200, (x * 13 + y * 7) & 255))
pic.save('game/pic51.png')
pic.save('pic51.png')
out = Image.new('RGB', (64, 48), (128, 128, 128))
out.paste(pic.convert('RGB'), (5, 6))
out.save('want51.png')
)";

// 51 from a file in full colour: the colour copied opaquely (judged against
// PIL), the alpha plane taking the picture's only with flags bit 1; names
// outside the game folder copy nothing.
TEST_F(VantrelDrawCommands, PictureWithAndWithoutAlpha) {
    drive_.writeFile("picture.py", kVantrelPicturePy);
    runInDrive("/usr/bin/python3 picture.py");
    const auto alphaAt = [&](int x, int y) {
        return withSurface(kVantrelLayer24, [&](UxLayerSurface* s) {
            FCVSurface* alpha = s->surface24()->getAlphaSurface();
            return alpha != nullptr ? static_cast<int>(alpha->getPixel(x, y)) : -1;
        });
    };
    for (const bool withAlpha : {true, false}) {
        greyLayer24(true);
        vantrel(&PelorinSystem::vantrelPicture, withAlpha ? "*,0x92,101,5,6,0,0,pic51.png" : "*,0x90,101,5,6,0,0,pic51.png",
                8);
        const std::string got = withAlpha ? "got51a.png" : "got51.png";
        saveLayer24(got);
        EXPECT_EQ(differingPixels(got, "want51.png"), 0) << withAlpha;
        int wrong = 0;
        for (int y = 0; y < kVantrelLayerHeight; ++y) {
            for (int x = 0; x < kVantrelLayerWidth; ++x) {
                const bool inside = x >= 5 && x < 25 && y >= 6 && y < 16;
                const int want = withAlpha && inside ? ((x - 5) * 13 + (y - 6) * 7) & 255 : kVantrelAlphaBefore;
                wrong += alphaAt(x, y) != want ? 1 : 0;
            }
        }
        EXPECT_EQ(wrong, 0) << withAlpha;
    }
    for (const char* name : {"..\\pic51.png", "U:\\pic51.png", "\\pic51.png"}) {
        greyLayer24(false);
        vantrel(&PelorinSystem::vantrelPicture, std::string("*,0x90,101,5,6,0,0,") + name, 8);
        EXPECT_EQ(withSurface(kVantrelLayer24, [](UxLayerSurface* s) { return s->getPixel(5, 6); }), kVantrelGrey)
            << name;
    }
}

// 52: the colour's low byte as an index into the rectangle of the 8-bit
// layer (a width of 0 the layer's), and into the alpha plane of the
// 32-bit one, whose pixels stay.
TEST_F(VantrelDrawCommands, FillByIndexAndAlpha) {
    withSurface(kVantrelLayer8, [](UxLayerSurface* s) { s->fill(3, nullptr, nullptr); });
    vantrel(&PelorinSystem::vantrelFill, "*,1,100,4,5,10,8,0x107", 8);
    int wrong = 0;
    withSurface(kVantrelLayer8, [&](UxLayerSurface* s) {
        for (int y = 0; y < kVantrelLayerHeight; ++y)
            for (int x = 0; x < kVantrelLayerWidth; ++x)
                wrong += static_cast<int>(s->getPixel(x, y)) != (x >= 4 && x < 14 && y >= 5 && y < 13 ? 7 : 3);
    });
    EXPECT_EQ(wrong, 0);
    vantrel(&PelorinSystem::vantrelFill, "*,1,100,0,40,0,0,9", 8);
    EXPECT_EQ(withSurface(kVantrelLayer8, [](UxLayerSurface* s) { return s->getPixel(63, 47); }), 9u)
        << "a width of 0 reaches the layer's edge";

    greyLayer24(true);
    vantrel(&PelorinSystem::vantrelFill, "*,2,101,10,10,4,4,200", 8);
    withSurface(kVantrelLayer24, [](UxLayerSurface* s) {
        FCVSurface* alpha = s->surface24()->getAlphaSurface();
        ASSERT_NE(alpha, nullptr);
        EXPECT_EQ(alpha->getPixel(10, 10), 200);
        EXPECT_EQ(alpha->getPixel(13, 13), 200);
        EXPECT_EQ(alpha->getPixel(14, 13), kVantrelAlphaBefore);
        EXPECT_EQ(s->getPixel(10, 10), kVantrelGrey) << "the pixels stay";
    });
}

// 54's palette key by the colours, the area's colours in the Windows
// order, the area made and then released by 56; 55 and 56 without the
// area do nothing (and make none).
TEST_F(VantrelDrawCommands, TemporaryPrintArea) {
    struct Case {
        const char* text;
        const char* outline;
        pf::COLORREF key;
    };
    const Case cases[] = {
        {"0x123456", "0x000000", 0x00FF00},  // green
        {"0x00FF00", "0x000000", 0xFF00FF},  // magenta
        {"0x000000", "0x00FF00", 0xFF00FF},
        {"0xFF00FF", "0x00FF00", 0xFF0000},  // blue, as a COLORREF
        {"0x00FF00", "0xFF00FF", 0xFF0000},
    };
    const auto exists = [&] {
        bool found = false;
        onScenario([&] {
            found = exec_->scenarioPtr()->findObject(PelorinSystem::kVantrelPrintArea, 105) != nullptr;
        });
        return found;
    };
    for (const Case& c : cases) {
        onScenario([&] {
            exec_->vantrelOpenPrintArea(FCString(
                (std::string("100,0x5,4,4,56,40,16,20,400,") + c.text + "," + c.outline).c_str()));
        });
        ASSERT_TRUE(exists()) << c.text;
        withSurface(kVantrelLayer8, [&](UxLayerSurface* s) {
            FCVSurface* picture = s->surface8();
            ASSERT_NE(picture, nullptr);
            EXPECT_EQ(picture->getPaletteColor(0), c.key) << c.text << " " << c.outline;
            const pf::DWORD text = std::stoul(c.text, nullptr, 16);
            const pf::DWORD outline = std::stoul(c.outline, nullptr, 16);
            const auto swapped = [](pf::DWORD rgb) { return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | (rgb >> 16); };
            EXPECT_EQ(picture->getPaletteColor(1), swapped(text));
            EXPECT_EQ(picture->getPaletteColor(2), swapped(outline));
        });
        onScenario([&] {
            scobjPrintArea handle(PelorinSystem::kVantrelPrintArea, 1);
            ASSERT_NE(handle.getArea(), nullptr);
            const pf::DWORD text = std::stoul(c.text, nullptr, 16);
            EXPECT_EQ(handle.getArea()->getTextColor(0), ((text & 0xFF) << 16) | (text & 0xFF00) | (text >> 16));
            EXPECT_EQ(handle.getArea()->getTextColor(1), handle.getArea()->getTextColor(0));
        });
        withSurface(kVantrelLayer8, [](UxLayerSurface* s) { s->fill(0, nullptr, nullptr); });
        vantrel(&PelorinSystem::vantrelPrint, "0,0,0,0,0,0,ABC", 7);
        const int inked = withSurface(kVantrelLayer8, [](UxLayerSurface* s) {
            int count = 0;
            for (int y = 0; y < kVantrelLayerHeight; ++y)
                for (int x = 0; x < kVantrelLayerWidth; ++x) count += s->getPixel(x, y) != 0 ? 1 : 0;
            return count;
        });
        EXPECT_GT(inked, 0) << "55 prints into the layer";
        onScenario([&] { exec_->vantrelClosePrintArea(); });
        EXPECT_FALSE(exists());
    }
    vantrel(&PelorinSystem::vantrelPrint, "0,0,0,0,0,0,ABC", 7);
    onScenario([&] { exec_->vantrelClosePrintArea(); });
    EXPECT_FALSE(exists()) << "55 and 56 make no area";
}

// 63 of kind 1 over the whole game size copies the layer exactly (judged
// by ImageMagick against the PNG it came from); kind 2 without a work
// surface, and a source layer not in use, make nothing.
TEST_F(VantrelDrawCommands, ComposeAtGameSize) {
    runInDrive("convert -size 800x600 -seed 9 plasma: -alpha off PNG24:source.png");
    {
        FCLayerViewport& v = viewport();
        FCLock hold(v.getViewportLock());
        v.createLayer(102, 800, 600, 0, 0, 800, 600, 0, 0, 800, 600, 0, 0, -2, 16, -1, 0x80);
        ASSERT_TRUE(exec_->view()->getLayerSurface(102)->load(UxLayerSurface::k32Bit, "U:\\source.png", 0, 0, nullptr));
    }
    vantrel(&PelorinSystem::vantrelCompose, "103,1,102,0,0,0,0", 7);
    withSurface(103, [](UxLayerSurface* s) {
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->width(), 800);
        EXPECT_EQ(s->height(), 600);
        EXPECT_TRUE(s->surface24()->saveAs(4, "U:\\composed.png", nullptr, 0, 0, nullptr));
    });
    EXPECT_EQ(differingPixels("composed.png", "source.png"), 0);
    EXPECT_TRUE(withSurface(103, [](UxLayerSurface* s) { return s->hasAlpha(); })) << "an alpha plane unless bit 5";

    vantrel(&PelorinSystem::vantrelCompose, "104,2,0,0,0,0,0", 7);
    EXPECT_FALSE(layerInUse(104)) << "no work surface";
    vantrel(&PelorinSystem::vantrelCompose, "105,1,106,0,0,0,0", 7);
    EXPECT_FALSE(layerInUse(105)) << "the source layer is not in use";
}

// A grey 800 x 600 picture with two patches of varied colours, one in its
// top-left corner; and each box size's blur of it as python3 computes it
// (the truncated mean of the box, the picture's edge pixels repeated
// beyond it): only the pixels near a patch change.
constexpr char kVantrelBlurPy[] = R"(
from PIL import Image
W, H = 800, 600
grey = (64, 64, 64)
patches = [(300, 200, 20, 12), (0, 0, 6, 6)]
def colour(x, y):
    for px, py, pw, ph in patches:
        if px <= x < px + pw and py <= y < py + ph:
            return ((x * 37 + y * 91) % 256, (x * x + y * 7) % 256, (x * y * 13) % 256)
    return grey
src = Image.new('RGB', (W, H), grey)
for px, py, pw, ph in patches:
    for y in range(py, py + ph):
        for x in range(px, px + pw):
            src.putpixel((x, y), colour(x, y))
src.save('source.png')
for size in (3, 5, 9):
    k = size // 2
    out = src.copy()
    for px, py, pw, ph in patches:
        for y in range(max(py - k, 0), min(py + ph + k, H)):
            for x in range(max(px - k, 0), min(px + pw + k, W)):
                sums = [0, 0, 0]
                for yy in range(y - k, y - k + size):
                    for xx in range(x - k, x - k + size):
                        c = colour(min(max(xx, 0), W - 1), min(max(yy, 0), H - 1))
                        for i in range(3):
                            sums[i] += c[i]
                out.putpixel((x, y), tuple(v // (size * size) for v in sums))
    out.save('want_blur%d.png' % size)
)";

// 63's flags bits 9 to 11 name an odd box size: 3 to 9 blur the composed
// picture (judged against python3 by ImageMagick) and its alpha plane
// (opaque left of x 400, clear from it); 11 and 1 leave it as it was.
TEST_F(VantrelDrawCommands, ComposeBlursWithTheFlagsBox) {
    drive_.writeFile("blur.py", kVantrelBlurPy);
    runInDrive("/usr/bin/python3 blur.py");
    {
        FCLayerViewport& v = viewport();
        FCLock hold(v.getViewportLock());
        v.createLayer(102, 800, 600, 0, 0, 800, 600, 0, 0, 800, 600, 0, 0, -2, 16, -1, 0x80);
        UxLayerSurface* s = exec_->view()->getLayerSurface(102);
        ASSERT_TRUE(s->load(UxLayerSurface::k32Bit, "U:\\source.png", 0, 0, nullptr));
        s->createAlpha(0, true, 255);
        const FCRect right(400, 0, 800, 600);
        s->fillAlpha(0, &right);
    }
    const struct {
        const char* flags;  // kind 1, no alpha copied (bit 4)
        const char* want;
    } cases[] = {
        {"0x211", "want_blur3.png"}, {"0x411", "want_blur5.png"}, {"0x811", "want_blur9.png"},
        {"0xA11", "source.png"},     {"0x011", "source.png"},
    };
    for (const auto& c : cases) {
        vantrel(&PelorinSystem::vantrelCompose, std::string("103,") + c.flags + ",102,0,0,0,0", 7);
        withSurface(103, [](UxLayerSurface* s) {
            ASSERT_NE(s, nullptr);
            EXPECT_TRUE(s->surface24()->saveAs(4, "U:\\blurred.png", nullptr, 0, 0, nullptr));
        });
        EXPECT_EQ(differingPixels("blurred.png", c.want), 0) << c.flags;
    }

    vantrel(&PelorinSystem::vantrelCompose, "103,0x401,102,0,0,0,0", 7);
    std::vector<int> alpha;
    withSurface(103, [&](UxLayerSurface* s) {
        ASSERT_NE(s, nullptr);
        ASSERT_NE(s->surface24()->getAlphaSurface(), nullptr);
        for (int x = 396; x < 404; ++x) alpha.push_back(static_cast<int>(s->surface24()->getAlphaSurface()->getPixel(x, 300)));
    });
    // A box of 5 over the edge: 255 × the opaque columns among 5.
    EXPECT_EQ(alpha, (std::vector<int>{255, 255, 204, 153, 102, 51, 0, 0}));
}

// The item table as the game ships it: scrambled with the engine's key
// as tools/text-scramble-vector.py scrambles, 200 items of which 0 to 2
// and 100 are named.
constexpr char kVantrelItemsPy[] = R"(
import importlib.util, os, sys
spec = importlib.util.spec_from_file_location('scramble', sys.argv[1])
tool = importlib.util.module_from_spec(spec)
spec.loader.exec_module(tool)
text = 'N_ITEM=200\nitem0=1,2,3,4,Sword\nitem1=1,2,3,4,Shield\nitem2=1,2,3,4,Lamp\nitem100=1,2,3,4,Far\n'
os.makedirs('game/res/c/map', exist_ok=True)
open('game/res/c/map/item.zpw', 'wb').write(tool.scramble(int(sys.argv[2]), text.encode()))
)";

class VantrelItemCodes : public VantrelDrawCommands {
protected:
    static constexpr int kItemBank = 2048;

    VantrelItemCodes() {
        drive_.writeFile("items.py", kVantrelItemsPy);
        runInDrive("/usr/bin/python3 items.py '" + std::string(COMMANDS_TESTS_DIR) + "/../../tools/text-scramble-vector.py' " +
                   std::to_string(PelorinSystem::kVantrelItemKey));
        onScenario([&] { scenario_->getReg().create(kItemBank); });
    }
    // The items taken, the registers written through; the names.
    std::string take(int code, const char* list, int expectTaken) {
        std::string names;
        onScenario([&] {
            LocalHolder holder(*exec_, false);
            FCString text;
            EXPECT_EQ(exec_->vantrelTakeItems(code, FCString(list), holder, text), expectTaken) << code << " " << list;
            holder.flushReg();
            names = text.getText();
        });
        return names;
    }
    int reg(int n) {
        int value = 0;
        onScenario([&] { value = exec_->reg(n); });
        return value;
    }
};

// 256 takes every listed item, 258 draws twice (one item: taken twice);
// indexes outside the table are dropped; the first count stops at 99.
TEST_F(VantrelItemCodes, ItemsTakenAndCounted) {
    EXPECT_EQ(take(256, "0;2", 2), "\n\x81\x45Sword\n\x81\x45Lamp");
    EXPECT_EQ(reg(1910), 1);
    EXPECT_EQ(reg(1912), 1);
    EXPECT_EQ(reg(1955), 1);
    EXPECT_EQ(reg(1957), 1);
    EXPECT_EQ(reg(1911), 0);

    EXPECT_EQ(take(258, "1", 2), "\n\x81\x45Shield\n\x81\x45Shield");
    EXPECT_EQ(reg(1911), 2);
    EXPECT_EQ(reg(1956), 2);

    take(256, "200;-1;999", 0);
    take(257, "", 0);
    onScenario([&] { exec_->reg(1910, 99); });
    take(257, "0", 1);
    EXPECT_EQ(reg(1910), 99) << "held at most 99";
    EXPECT_EQ(reg(1955), 2);
}

// An index from the table whose second register lies past the bank: the
// first is counted, the second not written (nothing past the bank).
TEST_F(VantrelItemCodes, CountsStayInsideTheBank) {
    EXPECT_EQ(take(256, "100", 1), "\n\x81\x45" "Far");
    EXPECT_EQ(reg(2010), 1);
    onScenario([&] { EXPECT_EQ(scenario_->getReg().getCount(), kItemBank); });
}

// 272: string registers 100 to 141 whose second field's fourth number has
// bit 0x40000 are emptied; others, and registers outside the range, stay.
TEST_F(VantrelDrawCommands, CleanFlaggedStrings) {
    struct Case {
        int reg;
        const char* text;
        bool emptied;
    };
    const Case cases[] = {
        {100, "a; x,y,z,0x40000,w ;c", true},
        {101, "a;x,y,z,0x20000", false},
        {141, "\t a;\t1, 2, 3,262143", false},
        {120, "\t a;\t1, 2, 3,262144", true},
        {130, "a;;x,y,z,0x40000", false},
        {99, "a;x,y,z,0x40000", false},
        {142, "a;x,y,z,0x40000", false},
    };
    onScenario([&] {
        for (const Case& c : cases) exec_->treg(c.reg, c.text);
    });
    vantrel(&PelorinSystem::vantrelCodes, "272", 2);
    onScenario([&] {
        for (const Case& c : cases)
            EXPECT_EQ(std::string(exec_->treg(c.reg).getText()), c.emptied ? "" : c.text) << c.reg;
    });
}

// 273: the four pictures whose colour sums are the engine's give 1 each;
// a changed pixel in the summed words, a picture of another size and a
// missing one give 0.
TEST_F(VantrelDrawCommands, CheckOfTheFourPictures) {
    std::string sums;
    for (std::uint32_t sum : PelorinSystem::kVantrelCheckSums) sums += " " + std::to_string(sum);
    drive_.writeFile("check.py", R"(
import os, sys
from PIL import Image
os.makedirs('game/res/g/ev/93', exist_ok=True)
for k, total in enumerate(int(v) for v in sys.argv[1:]):
    word = total // 256
    picture = Image.new('RGB', (96, 172), ((word >> 16) & 255, (word >> 8) & 255, word & 255))
    picture.save('game/res/g/ev/93/%04d.gyu' % (9358 + k), 'PNG')
)");
    runInDrive("/usr/bin/python3 check.py" + sums);
    const auto results = [&] {
        vantrel(&PelorinSystem::vantrelCodes, "273", 1);
        std::vector<int> out;
        onScenario([&] {
            for (int k = 0; k < 4; ++k) out.push_back(exec_->loc_sreg(PelorinSystem::kVantrelCheckRegister + k));
        });
        return out;
    };
    EXPECT_EQ(results(), (std::vector<int>{1, 1, 1, 1}));
    // Word 256 on is the third row from the bottom, from x 64 on.
    runInDrive("/usr/bin/python3 -c \"from PIL import Image; p = Image.open('game/res/g/ev/93/9360.gyu'); "
               "p.putpixel((70, 169), (1, 2, 3)); p.save('game/res/g/ev/93/9360.gyu', 'PNG')\"");
    runInDrive("/usr/bin/python3 -c \"from PIL import Image; Image.new('RGB', (96, 171)).save('game/res/g/ev/93/9358.gyu', "
               "'PNG')\"");
    std::filesystem::remove(drive_.hostPath("game/res/g/ev/93/9361.gyu"));
    EXPECT_EQ(results(), (std::vector<int>{0, 1, 0, 0}));
}

// The drawing sub-commands as scripts name them, assembled by kbqtool and
// run by the executor: the digits of mode 5 (the record's last field
// taking the rest), a fill, the strings' clean-up, a name area made by
// 31 inside 31 (inner code 0), and a count of 0 read as 1.
TEST_F(VantrelDrawCommands, ThroughTheInterpreter) {
    drive_.writeFile("digits.py", kVantrelDigitsPy);
    runInDrive("/usr/bin/python3 digits.py");
    greyLayer24(false);
    withSurface(kVantrelLayer8, [](UxLayerSurface* s) { s->fill(3, nullptr, nullptr); });
    onScenario([&] {
        exec_->treg(100, "a;x,y,z,0x40000");
        exec_->treg(101, "a;x,y,z,0x40000");
    });
    runScript("vantrel", "Vantrel | \"50,0,7,101,40,10,digits.png,10,0x5000000,4.2\"\n"
                         "Vantrel | \"52,0,8,*,1,100,4,5,10,8,7\"\n"
                         "Vantrel | \"66,0,1,272\"\n"
                         "Vantrel | \"31,0,1,0,31,0,-99,5,1,2,3,4\"\n"
                         "Vantrel | \"52,0,0,*,1,100,0,0,1,1,9\"\n");
    saveLayer24("script50.png");
    EXPECT_EQ(differingPixels("script50.png", "want0.png"), 0);
    withSurface(kVantrelLayer8, [](UxLayerSurface* s) {
        EXPECT_EQ(s->getPixel(4, 5), 7u);
        EXPECT_EQ(s->getPixel(13, 12), 7u);
        EXPECT_EQ(s->getPixel(14, 12), 3u);
        EXPECT_EQ(s->getPixel(0, 0), 3u) << "count 0 reads one field: no condition, no fill";
    });
    onScenario([&] {
        EXPECT_STREQ(exec_->treg(100).getText(), "");
        EXPECT_STREQ(exec_->treg(101).getText(), "");
        PelorinSystem::IntelligentNameAreaData* area = exec_->getINAreaData(5);
        ASSERT_NE(area, nullptr);
        EXPECT_TRUE(area->area == FCRect(1, 2, 4, 6));
    });
}

// 256 with the scheduler running and a load replay under way (every fade
// and wait at once): the items are counted, and the banner's layers and
// print area are gone afterwards.
TEST_F(VantrelItemCodes, BannerComesAndGoes) {
    int pictureSlot = -1;
    int textSlot = -1;
    onScenario([&] {
        exec_->asyncSubsystem().start(20);
        pictureSlot = exec_->cmdLid2lid(650);
        textSlot = exec_->cmdLid2lid(651);
        exec_->setLoadIndex(5);
        LocalHolder holder(*exec_, false);
        FCString p[PelorinSystem::kVantrelParams] = {FCString("256"), FCString("0;1")};
        exec_->vantrelCodes(p, holder);
        holder.flushReg();
        exec_->clearLoadIndex();
    });
    EXPECT_EQ(reg(1910), 1);
    EXPECT_EQ(reg(1911), 1);
    ASSERT_GE(textSlot, 0);
    EXPECT_FALSE(layerInUse(textSlot));
    if (pictureSlot >= 0) {
        EXPECT_FALSE(layerInUse(pictureSlot));
    }
    onScenario([&] { EXPECT_EQ(exec_->scenarioPtr()->findObject("pa.getUnit", 105), nullptr); });
}

}  // namespace
