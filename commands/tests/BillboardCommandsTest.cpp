// The billboard and focus commands run by the executor over the 800 x 600
// main view, its scheduler hand-ticked (waits end at once): BILLBOARD's
// colour picture, its place with a reference layer, flag bit 16 over a
// layer in use, the copy forms with their orders and levels and an
// unknown kind; its colour picture against ImageMagick's rectangle, the
// file name's field by variant, a capture and a label's palette against
// PIL; REMOVEBILLBOARD's modes and layer sets; FOCUS's freeze, its
// blurs by lists and its background blur by block.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "adv/stage/CgState.h"
#include "commands/tests/CommandsTestSupport.h"
#include "foundation/FCLock.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The target's script id; the fixture's target() is its slot.
constexpr int kTarget = 50;
constexpr int kOpaque = 16;

// A BILLBOARD/2 record: the fields by name, the rest empty.
struct Board {
    int kind = 1;
    int target = kTarget;
    const char* colour = "0x0000FF";
    int x = 10;
    int y = 20;
    int w = 30;
    int h = 40;
    int transition = 255;
    int level = kOpaque;
    int reference = -1;
    const char* flags = "0";
    const char* text = "";
    int variant = 2;
    // Further fields by index (the label's, the surface property).
    std::vector<std::pair<int, std::string>> more;

    std::string record() const {
        std::vector<std::string> f(variant == 1 ? 26 : 27);
        f[0] = std::to_string(kind);
        f[1] = std::to_string(target);
        f[2] = "0";
        f[3] = colour;
        f[4] = std::to_string(x);
        f[5] = std::to_string(y);
        f[6] = std::to_string(w);
        f[7] = std::to_string(h);
        f[8] = "0";
        f[9] = std::to_string(transition);
        f[10] = std::to_string(level);
        f[11] = "0";
        f[12] = "-2";
        f[17] = std::to_string(reference);
        f[18] = flags;
        f[variant == 1 ? 19 : 20] = text;
        for (const auto& [at, value] : more) f[static_cast<std::size_t>(at)] = value;
        std::string out = "BILLBOARD/" + std::to_string(variant) + " | \"";
        for (std::size_t k = 0; k < f.size(); ++k) out += (k ? "," : "") + f[k];
        return out + "\"\n";
    }
};

class BillboardCommands : public commands_test::CommandsFixture {
protected:
    // A layer of w x h at (x, y) of one colour (0x00BBGGRR), shown at the
    // level.
    void makeLayer(int layer, int x, int y, int w, int h, pf::DWORD colour, int level) {
        FCLayerViewport& v = viewport();
        FCLock hold(v.getViewportLock());
        v.createLayer(layer, w, h, 0, 0, w, h, x, y, w, h, 0, 0, -2, level, -1, 0x80);
        v.getLayer(layer)->fill(colour, nullptr, nullptr);
        v.showLayer(layer, 255, level);
    }
    bool inUse(int layer) {
        FCLock hold(viewport().getViewportLock());
        return viewport().isLayerInUse(layer);
    }
    FCRect rectOf(int layer) {
        FCLock hold(viewport().getViewportLock());
        FCRect r;
        viewport().getLayer(layer)->getRects(nullptr, &r);
        return r;
    }
    int levelOf(int layer) {
        FCLock hold(viewport().getViewportLock());
        return viewport().getLayer(layer)->getLevel();
    }
    pf::DWORD pixelOf(int layer) {
        FCLock hold(viewport().getViewportLock());
        return viewport().getLayer(layer)->getSurface().getPixel(0, 0) & 0xFFFFFF;
    }
    int slotOf(int lid) {
        int slot = -1;
        onScenario([&] { slot = exec_->cmdLid2lid(lid); });
        return slot;
    }
    int target() { return slotOf(kTarget); }
    // The layer's full-colour picture written to the drive as a PNG.
    void saveLayer(int layer, const std::string& name) {
        FCLock hold(viewport().getViewportLock());
        FCVSurface24* s = viewport().getLayer(layer)->getSurface().surface24();
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(s->saveAs(4, ("U:\\" + name).c_str(), nullptr, 0, 0, nullptr));
    }
    void release(int layer) {
        onScenario([&] { exec_->view()->releaseLayer(layer, false); });
    }
};

// A colour picture; its place moved by a reference layer in use and not
// by one that is not; flag bit 16 over a layer in use changes nothing; an
// unknown kind makes nothing.
TEST_F(BillboardCommands, ColourPlaceAndKeep) {
    const int reference = slotOf(60);
    ASSERT_GE(reference, 0);
    Board plain;
    runScript("plain", plain.record());
    ASSERT_TRUE(inUse(target()));
    EXPECT_EQ(rectOf(target()), FCRect(10, 20, 40, 60));
    EXPECT_EQ(levelOf(target()), kOpaque);
    const pf::DWORD blue = pixelOf(target());

    Board kept = plain;
    kept.colour = "0x00FF00";
    kept.flags = "0x10000";
    kept.x = 300;
    runScript("kept", kept.record());
    EXPECT_EQ(pixelOf(target()), blue) << "a layer in use stays";
    EXPECT_EQ(rectOf(target()).getLeft(), 10);
    release(target());

    Board moved = plain;
    moved.reference = 60;
    moved.x = 10;
    moved.y = 10;
    runScript("unplaced", moved.record());
    EXPECT_EQ(rectOf(target()).getLeft(), 10) << "a reference layer not in use adds nothing";
    release(target());
    makeLayer(reference, 100, 50, 8, 8, 0, kOpaque);
    runScript("placed", moved.record());
    EXPECT_EQ(rectOf(target()).getLeft(), 110);
    EXPECT_EQ(rectOf(target()).getTop(), 60);
    release(target());

    Board unknown = plain;
    unknown.kind = 99;
    runScript("unknown", unknown.record());
    EXPECT_FALSE(inUse(target()));
}

// A full-colour colour picture against ImageMagick's rectangle of the
// colour (the number is 0x00BBGGRR); the file kind reads its name from f19
// with v1 and from f20 with v2, where f19 is the surface property.
TEST_F(BillboardCommands, ColourAndFilePictures) {
    runInDrive("convert -size 30x40 xc:'#563412' PNG24:want_colour.png");
    runInDrive("convert -size 6x4 xc:'#20C040' PNG24:game/green.png");
    Board colour;
    colour.colour = "0x123456";
    colour.flags = "0x20000000";
    runScript("colour", colour.record());
    saveLayer(target(), "got_colour.png");
    EXPECT_EQ(differingPixels("got_colour.png", "want_colour.png"), 0);
    release(target());

    struct Case {
        int variant;
        const char* property;
        const char* text;
        bool made;
    };
    const Case cases[] = {
        {1, "", "green.png", true},
        {2, "0", "green.png", true},
        {2, "green.png", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.variant) + " [" + c.property + "] [" + c.text + "]");
        Board file;
        file.kind = 2;
        file.variant = c.variant;
        file.text = c.text;
        file.flags = "0x20000000";
        if (c.variant >= 2) file.more = {{19, c.property}};
        runScript("file", file.record());
        ASSERT_EQ(inUse(target()), c.made);
        if (!c.made) continue;
        EXPECT_EQ(rectOf(target()), FCRect(10, 20, 16, 24));
        EXPECT_EQ(pixelOf(target()), 0x40C020u);
        release(target());
    }
}

// A capture of two layers (script ids 20 and 21) onto 100 x 80 against
// PIL's composition of the two rectangles over black.
TEST_F(BillboardCommands, CaptureAgainstPil) {
    drive_.writeFile("capture.py", R"(
from PIL import Image
want = Image.new('RGB', (100, 80), (0, 0, 0))
want.paste(Image.new('RGB', (40, 30), (255, 0, 0)), (10, 10))
want.paste(Image.new('RGB', (20, 20), (0, 0, 255)), (30, 20))
want.save('want_capture.png')
)");
    runInDrive("/usr/bin/python3 capture.py");
    const int lower = slotOf(20);
    const int upper = slotOf(21);
    ASSERT_LT(lower, upper);
    makeLayer(lower, 10, 10, 40, 30, 0xFF0000, kOpaque);
    makeLayer(upper, 30, 20, 20, 20, 0x0000FF, kOpaque);
    Board capture;
    capture.kind = 3;
    capture.text = "20-21";
    capture.x = 0;
    capture.y = 0;
    capture.w = 100;
    capture.h = 80;
    capture.flags = "0x20000000";
    runScript("capture", capture.record());
    ASSERT_TRUE(inUse(target()));
    saveLayer(target(), "got_capture.png");
    EXPECT_EQ(differingPixels("got_capture.png", "want_capture.png"), 0);
}

// A label over an 8-bit colour picture, plain, outlined and with a font
// that asks for glyph output (which rewrites the palette as it prints):
// once printed, palette entries 0 to 2 hold green, the font's text colour
// and its outline colour (0xRRGGBB), and the text shows in them. PIL
// rebuilds the picture from its indexes and palette and reads back the
// entries and the colours shown.
TEST_F(BillboardCommands, LabelPaletteAgainstPil) {
    drive_.writeFile("label.py", R"(
import sys
from PIL import Image
w, h, outlined = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
raw = open('label.raw', 'rb').read()
palette = raw[w * h:]
picture = Image.frombytes('P', (w, h), raw[:w * h])
picture.putpalette(palette)
rgb = picture.convert('RGB')
green, text, outline = (0, 255, 0), (255, 0, 0), (0, 0, 255)
assert tuple(palette[0:3]) == green, palette[0:3]
assert tuple(palette[3:6]) == text, palette[3:6]
assert tuple(palette[6:9]) == outline, palette[6:9]
shown = {c for _, c in rgb.getcolors(w * h)}
assert text in shown, shown
if outlined != 'glyphs':
    assert (outline in shown) == (outlined == 'outlined'), shown
)");
    struct Case {
        const char* font;
        const char* kind;
    };
    const Case cases[] = {
        {"DejaVu Sans,0,400,0,24,0,0,0xFF0000,0x0000FF", "plain"},
        {"DejaVu Sans,0x400,400,0,24,0,0,0xFF0000,0x0000FF", "outlined"},
        {"DejaVu Sans,0x8000,400,0,24,0,0,0xFF0000,0x0000FF", "glyphs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font);
        Board board;
        board.colour = "0x808080";
        board.w = 60;
        board.h = 40;
        board.more = {{21, "AB"}, {22, "0"}, {23, "0"}, {24, "60"}, {25, "40"}, {26, c.font}};
        runScript("label", board.record());
        ASSERT_TRUE(inUse(target()));
        {
            FCLock hold(viewport().getViewportLock());
            const FCVSurface* s = viewport().getLayer(target())->getSurface().surface8();
            ASSERT_NE(s, nullptr);
            std::string raw;
            for (int y = 0; y < s->getHeight(); ++y)
                for (int x = 0; x < s->getWidth(); ++x) raw += static_cast<char>(s->getPixel(x, y));
            for (int i = 0; i < 256; ++i) {
                const pf::RGBQUAD q = s->getColorTable()[i];
                raw += {static_cast<char>(q.rgbRed), static_cast<char>(q.rgbGreen), static_cast<char>(q.rgbBlue)};
            }
            drive_.writeFile("label.raw", raw);
        }
        runInDrive(std::string("/usr/bin/python3 label.py 60 40 ") + c.kind);
        release(target());
    }
}

// Kind 3: "@12;3" copies the layer of script id 12; "@1.2;3" names no
// single layer and copies nothing; a level above 16 takes the source's
// own level with one layer, 16 with the "@" form.
TEST_F(BillboardCommands, LayerCopies) {
    const int source = slotOf(12);
    ASSERT_GE(source, 0);
    ASSERT_NE(source, target());
    makeLayer(source, 5, 6, 20, 10, 0x123456, 9);
    struct Case {
        const char* text;
        int level;
        bool copied;
        int expectLevel;
    };
    const Case cases[] = {
        {"@12;3", 16, true, 16},
        {"@1.2;3", 16, false, 0},
        {"12", 20, true, 9},
        {"@12;3", 20, true, 16},
        {"12", 7, true, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.level));
        Board b;
        b.kind = 3;
        b.text = c.text;
        b.level = c.level;
        runScript("copy", b.record());
        ASSERT_EQ(inUse(target()), c.copied);
        if (!c.copied) continue;
        EXPECT_EQ(rectOf(target()), FCRect(5, 6, 25, 16));
        EXPECT_EQ(pixelOf(target()), pixelOf(source));
        EXPECT_EQ(levelOf(target()), c.expectLevel);
        release(target());
    }
}

// REMOVEBILLBOARD v2: time -1 deletes at once, 500 fades and deletes, a
// mask text with flag bit 0 under a skip is an immediate fade; bit 23
// deletes the listed slots (ranges too, up to the id space's edge).
TEST_F(BillboardCommands, RemoveModesAndSets) {
    struct Case {
        const char* record;
        bool skip;
    };
    const Case cases[] = {
        {"REMOVEBILLBOARD/2 | \"50,-1,0,\"\n", false},
        {"REMOVEBILLBOARD/2 | \"50,500,0,\"\n", false},
        {"REMOVEBILLBOARD/2 | \"50,500,1,mask\"\n", true},
        {"REMOVEBILLBOARD/2 | \"50,500,0x500,\"\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        makeLayer(target(), 0, 0, 8, 8, 0xFFFFFF, kOpaque);
        onScenario([&] { exec_->setUISkip(c.skip); });
        runScript("remove", c.record);
        onScenario([&] { exec_->setUISkip(false); });
        EXPECT_FALSE(inUse(target()));
    }

    std::vector<int> slots;
    for (int lid : {3, 4, 5, 6, 7}) slots.push_back(slotOf(lid));
    for (int s : slots) makeLayer(s, 0, 0, 4, 4, 0, kOpaque);
    runScript("set", "REMOVEBILLBOARD/2 | \"3.5-7,500,0x800000,\"\n");
    EXPECT_FALSE(inUse(slots[0]));
    EXPECT_TRUE(inUse(slots[1])) << "4 is not listed";
    EXPECT_FALSE(inUse(slots[2]));
    EXPECT_FALSE(inUse(slots[3]));
    EXPECT_FALSE(inUse(slots[4]));
    runScript("edge", "REMOVEBILLBOARD/2 | \"0-4000000000,0,0x800000,\"\n");
    EXPECT_FALSE(inUse(slots[1]));
}

// FOCUS freezes the background and every slot up to its billboard's, and
// blurs the layers its list names; the dissolve takes the freeze away.
TEST_F(BillboardCommands, FocusFreezesAndBlurs) {
    const int blurred = slotOf(20);
    ASSERT_GE(blurred, 0);
    makeLayer(blurred, 0, 0, 16, 16, 0x808080, kOpaque);
    runScript("freeze", "FOCUS | \"0,104,-1,20;3\"\n");
    ASSERT_TRUE(inUse(slotOf(104)));
    EXPECT_EQ(rectOf(slotOf(104)), FCRect(0, 0, kViewWidth, kViewHeight));
    {
        FCLock hold(viewport().getViewportLock());
        EXPECT_NE(viewport().getLayer(blurred)->getBlurCopy(), nullptr);
    }
    runScript("clear", "FOCUS | \"0,104,0,20;0\"\n");
    EXPECT_FALSE(inUse(slotOf(104))) << "dissolved";
    FCLock hold(viewport().getViewportLock());
    EXPECT_EQ(viewport().getLayer(blurred)->getBlurCopy(), nullptr);
}

// FOCUS by block blurs the background through the stage's blur, which
// records its level with the picture state: 6, then 0 for a sharp one.
TEST_F(BillboardCommands, FocusBackgroundBlurRecorded) {
    struct Case {
        const char* text;
        int blur;
    };
    for (const Case& c : {Case{"6", 6}, Case{"0", 0}}) {
        SCOPED_TRACE(c.text);
        runScript("block", std::string("FOCUS | \"0x102,104,-1,") + c.text + "\"\n");
        CgState state;
        onScenario([&] { state = exec_->cgState(); });
        EXPECT_EQ(state.flags & UxAdvSystem::kCgBlurBits, UxAdvSystem::kCgBlurBits);
        EXPECT_EQ(state.blur[1], c.blur);
        runScript("clear", "FOCUS | \"0,104,0,\"\n");
    }
}

// A FACEUP/1 record of 51 fields, those given set.
std::string faceUp(const std::vector<std::pair<int, std::string>>& given) {
    std::vector<std::string> f(51);
    for (const auto& [at, text] : given) f[static_cast<std::size_t>(at)] = text;
    std::string out = "FACEUP/1 | \"";
    for (std::size_t k = 0; k < f.size(); ++k) out += (k ? "," : "") + f[k];
    return out + "\"\n";
}

// The picture part: a grey level, an eight-character colour text, and a
// copy of a layer mirrored left to right, each over the whole layer.
TEST_F(BillboardCommands, FaceUpPictures) {
    const int picture = slotOf(30);
    // The layer source names a slot itself.
    const int source = 12;
    ASSERT_GE(picture, 0);
    ASSERT_NE(picture, source);
    struct Case {
        const char* flags;
        const char* value;
        pf::DWORD left;
        pf::DWORD right;
    };
    {
        FCLayerViewport& v = viewport();
        FCLock hold(v.getViewportLock());
        v.createLayer(source, 4, 2, 0, 0, 4, 2, 0, 0, 4, 2, 0, 0, -2, 16, -1, 0x80);
        FCLayerSurface* l = v.getLayer(source);
        l->fill(0xFF0000, nullptr, nullptr);
        const FCRect right(2, 0, 4, 2);
        l->fill(0x0000FF, &right, nullptr);
    }
    const pf::DWORD red = 0x0000FF;   // 0x00BBGGRR
    const pf::DWORD blue = 0xFF0000;
    const Case cases[] = {
        {"0x20000000", "128", 0x808080, 0x808080},
        {"0x20000000", "0x00FF00", 0x00FF00, 0x00FF00},
        {"0x20041000", "12", blue, red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.flags) + " " + c.value);
        runScript("faceup", faceUp({{0, c.flags}, {1, "-1"}, {12, "30"}, {15, "4"}, {16, "2"}, {17, "16"},
                                    {18, c.value}, {24, "0"}}));
        ASSERT_TRUE(inUse(picture));
        FCLock hold(viewport().getViewportLock());
        const UxLayerSurface& s = viewport().getLayer(picture)->getSurface();
        EXPECT_EQ(s.getPixel(0, 0) & 0xFFFFFF, c.left);
        EXPECT_EQ(s.getPixel(3, 1) & 0xFFFFFF, c.right);
        EXPECT_EQ(viewport().getLayer(picture)->getLevel(), 16);
    }
}

// The freeze with an empty source on script layer 650 captures every
// layer below its slot; under a skip a dissolve of -1 keeps it, 800
// dissolves it at once.
TEST_F(BillboardCommands, FaceUpFreezeAndDissolve) {
    const int freeze = slotOf(650);
    ASSERT_GE(freeze, 0);
    onScenario([&] { exec_->setUISkip(true); });
    runScript("keep", faceUp({{0, "0x10000000"}, {1, "650"}, {4, ""}, {10, "-1"}}));
    EXPECT_TRUE(inUse(freeze));
    EXPECT_EQ(rectOf(freeze), FCRect(0, 0, kViewWidth, kViewHeight));
    runScript("dissolve", faceUp({{0, "0x10000000"}, {1, "650"}, {4, "*"}, {10, "800"}}));
    onScenario([&] { exec_->setUISkip(false); });
    EXPECT_FALSE(inUse(freeze));
    FCString snap;
    PelorinSystem::createSnapList(snap, freeze);
    EXPECT_STREQ(snap.getText(), ("-1.0-" + std::to_string(freeze - 1)).c_str());
}

}  // namespace
