// The draw commands run by the executor over the 800 x 600 main view with
// the scheduler's render thread running (every transition here shows at
// once): DRAW's record read by its int count, its register modes and its
// rectangle rules, its load replay; the picture made from a PNG drawn and
// judged by ImageMagick; a missing picture's trace line and a quit during
// the transition; DRAWLAYER's fill and picture sources and its alpha;
// DRAWZOOM's stage times; FADEOUTEVENT's flags; INPUTLAYER's ranges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "adv/state/LocalHolder.h"
#include "commands/tests/CommandTestSupport.h"
#include "foundation/Diagnostic.h"
#include "platform/testing/DebugCapture.h"
#include "platform/testing/MessageBoxScript.h"
#include "surface/FCVSurface24.h"
#include "surface/UxGyuImage.h"
#include "surface/UxLayerVSurface24.h"
#include "viewport/FCLayerSurface.h"
#include "foundation/FCNList.h"
#include "foundation/UxPairInt.h"

namespace {

// The layers the draws go into (script ids naming the slots themselves):
// an 8-bit and a 32-bit one.
constexpr int kDrawLayer8 = 100;
constexpr int kDrawLayer24 = 101;
constexpr int kDrawLayerWidth = 64;
constexpr int kDrawLayerHeight = 48;

class DrawCommands : public command_test::HandlerFixture {
protected:
    DrawCommands() {
        onScenario([&] { exec_->asyncSubsystem().start(20); });
    }

    // The PNG of the drive as CG picture id of the game.
    void writeDrawPicture(int id, const std::string& png) {
        char name[64];
        std::snprintf(name, sizeof name, "game/res/g/ev/%02d/%04d.gyu", id / 100, id);
        std::filesystem::create_directories(std::filesystem::path(drive_.hostPath(name)).parent_path());
        FCVSurface24 picture(("U:\\" + png).c_str());
        std::string path = std::string("U:\\") + name;
        std::replace(path.begin(), path.end(), '/', '\\');
        ASSERT_TRUE(UxGyuImage::saveSurface(&picture, nullptr, path.c_str(), 0, 0, nullptr));
    }
    void makeDrawLayers() {
        FCLayerViewport& v = viewport();
        FCLock hold(v.getViewportLock());
        v.createLayer(kDrawLayer8, kDrawLayerWidth, kDrawLayerHeight, 0, 0, kDrawLayerWidth, kDrawLayerHeight, 0, 0,
                      kDrawLayerWidth, kDrawLayerHeight, 0, 0, -2, 16, -1, 0);
        v.createLayer(kDrawLayer24, kDrawLayerWidth, kDrawLayerHeight, 0, 0, kDrawLayerWidth, kDrawLayerHeight, 0,
                      0, kDrawLayerWidth, kDrawLayerHeight, 0, 0, -2, 16, -1, 0x80);
    }
    // The script assembled and loaded, not run.
    void loadDrawScript(const std::string& text) {
        assemble("records", text);
        onScenario([&] { ASSERT_TRUE(exec_->liteLoad("kbq\\records.kbq", 0)); });
    }
};

// Each record read back through the handler's reader, local register 5
// holding 300.
TEST_F(DrawCommands, RecordReadByItsIntCountAndModes) {
    struct Case {
        const char* what;
        const char* record;
        int id, mode, p14, p15;
        bool region;
        FCRect rect;
    };
    const FCRect none;
    const Case cases[] = {
        {"0x8010: the picture of local register 5, mode 0", "DRAW 5 0x8010 0 0 0 0 0 0 0 0 0 0 0 0", 300, 0, 0, 0,
         false, none},
        {"0x8013: mode 3", "DRAW 5 0x8013 0 0 0 0 0 0 0 0 0 0 0 0", 300, 3, 0, 0, false, none},
        {"15 ints, mode 3: i14 twice", "DRAW 300 3 0 0 0 0 0 0 0 0 0 0 0 0 77", 300, 3, 77, 77, false, none},
        {"15 ints, mode -1: i14 and 0", "DRAW 300 -1 0 0 0 0 0 0 0 0 0 0 0 0 77", 300, -1, 77, 0, false, none},
        {"16 ints", "DRAW 300 3 0 0 0 0 0 0 0 0 0 0 0 0 77 88", 300, 3, 77, 88, false, none},
        {"14 ints: both 0", "DRAW 300 3 0 0 0 0 0 0 0 0 0 0 0 0", 300, 3, 0, 0, false, none},
        {"width 0 with 0x10000: the whole screen", "DRAW 300 1 0 0 0 0 0 5 5 0 0 0 0 0x10000", 300, 1, 0, 0, true,
         FCRect(0, 0, 800, 600)},
        {"width 0 without it: none", "DRAW 300 1 0 0 0 0 0 5 5 0 0 0 0 0", 300, 1, 0, 0, false, none},
        {"0x40000 keeps it none", "DRAW 300 1 0 0 0 0 0 5 5 0 0 0 0 0x50000", 300, 1, 0, 0, false, none},
        {"a given rectangle", "DRAW 300 1 0 0 0 0 0 10 20 100 50 0 0 0", 300, 1, 0, 0, true,
         FCRect(10, 20, 110, 70)},
    };
    std::string text;
    for (const Case& c : cases) text += std::string(c.record) + "\n";
    loadDrawScript(text);
    onScenario([&] {
        LocalHolder holder(*exec_, false);
        holder.setReg(5, 300);
        for (std::size_t k = 0; k < std::size(cases); ++k) {
            const Case& c = cases[k];
            const PelorinSystem::DrawCommandArgs a = exec_->drawCommandArgs(exec_->getRecords()[k], holder);
            EXPECT_EQ(a.id, c.id) << c.what;
            EXPECT_EQ(a.mode, c.mode) << c.what;
            EXPECT_EQ(a.p14, c.p14) << c.what;
            EXPECT_EQ(a.p15, c.p15) << c.what;
            EXPECT_EQ(a.hasRegion, c.region) << c.what;
            if (c.region) {
                EXPECT_TRUE(a.region == c.rect) << c.what;
            }
        }
    });
}

// During a load replay the plain draws show at once and the flashbacks
// take kind 1; the mask draw keeps its mode.
TEST_F(DrawCommands, LoadReplayDrawsAtOnce) {
    loadDrawScript("DRAW 300 9 0 500 0 0 0 0 0 0 0 0 0 0 12\n"
                   "DRAW 300 -2 0 500 0 0 0 0 0 0 0 0 0 0 12\n"
                   "DRAW 300 -3 0 500 0 0 0 0 0 0 0 0 0 0 12\n"
                   "DRAW 300 -1 0 500 0 0 0 0 0 0 0 0 0 0 12\n");
    onScenario([&] {
        LocalHolder holder(*exec_, false);
        const CMD_DATA* r = exec_->getRecords();
        EXPECT_EQ(exec_->drawCommandArgs(r[0], holder).mode, 9);
        exec_->setLoadIndex(5);
        EXPECT_EQ(exec_->drawCommandArgs(r[0], holder).mode, 1);
        EXPECT_EQ(exec_->drawCommandArgs(r[1], holder).p14, 1);
        EXPECT_EQ(exec_->drawCommandArgs(r[2], holder).p14, 1);
        EXPECT_EQ(exec_->drawCommandArgs(r[3], holder).mode, -1);
        EXPECT_EQ(exec_->drawCommandArgs(r[3], holder).p14, 12);
        exec_->clearLoadIndex();
    });
}

// DRAW of a picture made from a PNG: the base picture equals the PNG, and
// the picture is the current one.
TEST_F(DrawCommands, PictureFromPngOnTheBase) {
    runInDrive("convert -size 800x600 -seed 4 plasma: -alpha off PNG24:pic.png");
    writeDrawPicture(300, "pic.png");
    runScript("draw", "DRAW 300 1 0 0 0 0 0 0 0 0 0 0 0 0\n");
    {
        FCLock hold(viewport().getViewportLock());
        ASSERT_TRUE(viewport().getBasePicture()->saveAs(4, "U:\\got.png", nullptr, 0, 0, nullptr));
    }
    EXPECT_EQ(differingPixels("got.png", "pic.png"), 0);
    EXPECT_EQ(exec_->getNowCg(), 300);
}

// A missing picture: the file's box, the trace line, and the script goes
// on.
TEST_F(DrawCommands, MissingPictureWritesItsLineAndGoesOn) {
    platform::testing::DebugCapture capture;
    platform::testing::messageBoxScript().expect(pf::IDOK, "FCFile - open", "0301.gyu");
    runScript("missing", "DRAW 301 1 0 0 0 0 0 0 0 0 0 0 0 0\nCOMMENT\n");
    const std::vector<std::string> lines = capture.lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "draw::exception\n"), lines.end());
    ASSERT_EQ(exec_->steps.size(), 1u) << "the record after DRAW ran";
}

// A quit request while the transition waits leaves the run through the
// executor instead of ending in DRAW's trace line.
TEST_F(DrawCommands, QuitDuringTheTransitionLeavesTheRun) {
    runInDrive("convert -size 800x600 xc:red PNG24:red.png");
    writeDrawPicture(302, "red.png");
    assemble("quit", "DRAW 302 9 0 5000 0 0 0 0 0 0 0 0 0 0\nCOMMENT\n");
    manager_->getQuitEvent().set();
    bool quit = false;
    onScenario([&] {
        try {
            exec_->liteExec("kbq\\quit.kbq", 0, 0, 0);
        } catch (const ExitScenarioException&) {
            quit = true;
        }
    });
    manager_->getQuitEvent().reset();
    EXPECT_TRUE(quit);
    EXPECT_TRUE(exec_->steps.empty());
}

// DRAWLAYER: a source id below 256 with source kind 0 fills with that
// palette index, 300 loads the picture; sizes -1 take the target's and
// the picture's.
TEST_F(DrawCommands, DrawLayerFillAndPicture) {
    makeDrawLayers();
    runInDrive("convert -size 64x48 -seed 5 plasma: -alpha off PNG24:small.png");
    writeDrawPicture(300, "small.png");
    runScript("fill", "DRAWLAYER 12 -1 1 0 0 0 100 0 0 -1 -1 0 0 -1 -1 0 0\n"
                      "DRAWLAYER 300 -1 1 0 0 0 101 0 0 -1 -1 0 0 -1 -1 0 0\n");
    FCVSurface24 expected("U:\\small.png");
    withSurface(kDrawLayer8, [&](UxLayerSurface* s) {
        ASSERT_NE(s, nullptr);
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{63, 47}, std::pair{30, 20}})
            EXPECT_EQ(s->getPixel(x, y), 12u) << x << "," << y;
    });
    withSurface(kDrawLayer24, [&](UxLayerSurface* s) {
        ASSERT_NE(s, nullptr);
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{63, 47}, std::pair{30, 20}})
            EXPECT_EQ(s->getPixel(x, y) & 0xFFFFFF, expected.getPixel(x, y) & 0xFFFFFF) << x << "," << y;
    });
}

TEST(DrawCommandValues, DrawLayerAlphaAndFadeOutFlags) {
    EXPECT_EQ(PelorinSystem::drawLayerAlpha(61, 0x7000, 200), 0x103u);
    EXPECT_EQ(PelorinSystem::drawLayerAlpha(60, 0xF000, 200), 0x303u);
    EXPECT_EQ(PelorinSystem::drawLayerAlpha(9, 0x7000, 200), 200u);
    EXPECT_EQ(PelorinSystem::fadeOutEventFlags(0x4001, 150), 0x0001u);
    EXPECT_EQ(PelorinSystem::fadeOutEventFlags(0x4001, 143), 0x4001u);
}

// DRAWZOOM's stage times: a missing first one is the first time less 200
// (200 for 200); the second -2 keeps the cover; variant 2 takes them as
// given; the instant rule resets the record.
TEST_F(DrawCommands, DrawZoomStageTimes) {
    loadDrawScript("DRAWZOOM | \"256,500,0,0,800,600,0,0,-1,0,400\"\n"
                   "DRAWZOOM | \"256,200,0,0,800,600,0,0,-1,0,200\"\n"
                   "DRAWZOOM/2 | \"256,500,0,0,800,600,0,0,-1,0,400,0,0,0,0,0,0,0,0,0,0,0,-1,256,256,0,-1,256,256,0,"
                   "150,-2\"\n");
    onScenario([&] {
        const CMD_DATA* r = exec_->getRecords();
        UxAdvSystem::DrawZoomParams a(exec_.get());
        exec_->drawZoomCommandParams(r[0], a);
        EXPECT_EQ(a.planeTimeIn, 300u);
        EXPECT_EQ(a.planeTimeOut, 200u);
        EXPECT_EQ(a.rect1, FCRect(0, 0, 800, 600));
        UxAdvSystem::DrawZoomParams b(exec_.get());
        exec_->drawZoomCommandParams(r[1], b);
        EXPECT_EQ(b.planeTimeIn, 200u);
        EXPECT_EQ(b.planeTimeOut, 200u);
        UxAdvSystem::DrawZoomParams c(exec_.get());
        exec_->drawZoomCommandParams(r[2], c);
        EXPECT_EQ(c.planeTimeIn, 150u);
        EXPECT_EQ(c.planeTimeOut, 0u);
        EXPECT_EQ(c.options & UxAdvSystem::DrawZoomParams::kKeepPlane, UxAdvSystem::DrawZoomParams::kKeepPlane);
        exec_->setLoadIndex(1);
        UxAdvSystem::DrawZoomParams d(exec_.get());
        exec_->drawZoomCommandParams(r[0], d);
        EXPECT_EQ(d.time1, 0u);
        EXPECT_EQ(d.planeTimeIn, 0u);
        exec_->clearLoadIndex();
    });
}

// INPUTLAYER over every layer in use: which slots the switch reaches
// (script ids 0 to 11 name slots 0 to 11). Disabling adds one to a slot's
// count, enabling takes one away.
TEST_F(DrawCommands, InputLayerRanges) {
    struct Case {
        const char* record;
        int first;
        int last;
        bool outside;  // the slots outside first..last instead
        bool enabling;
    };
    const Case cases[] = {
        {"INPUTLAYER -1 10 1 0", 0, 9, false, true},    {"INPUTLAYER -1 10 0 1", 12, 223, false, false},
        {"INPUTLAYER 10 -1 0 0", 11, 223, false, false}, {"INPUTLAYER 10 -1 1 1", 0, 8, false, true},
        {"INPUTLAYER -1 -1 0 0", 1, 223, false, false},  {"INPUTLAYER -1 -1 0 1", 1, 0, false, false},
        {"INPUTLAYER 7 7 0 0", 7, 7, false, false},      {"INPUTLAYER 7 7 1 1", 7, 7, true, true},
        {"INPUTLAYER 5 9 0 0", 5, 9, false, false},      {"INPUTLAYER 5 9 0 1", 5, 9, true, false},
    };
    {
        FCLayerViewport& v = viewport();
        FCLock hold(v.getViewportLock());
        for (int layer = 0; layer < FCLayerViewport::kLayerCount; ++layer)
            if (!v.isLayerInUse(layer)) v.createLayer(layer, 4, 4, 0, 0, 4, 4, 0, 0, 4, 4, 0, 0, -2, 16, -1, 0x2);
    }
    std::string text;
    for (std::size_t k = 0; k < std::size(cases); ++k)
        text += "BLOCK " + std::to_string(k + 1) + " 0\n" + cases[k].record + "\nTERMINATE\n";
    assemble("input", text);
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        const bool enabling = c.enabling;
        FCLayerViewport& v = viewport();
        {
            FCLock hold(v.getViewportLock());
            for (int layer = 0; layer < FCLayerViewport::kLayerCount; ++layer)
                v.getLayer(layer)->setInputDisableCount(enabling ? 1 : 0);
        }
        run("input", static_cast<int>(k) + 1);
        FCLock hold(v.getViewportLock());
        for (int layer = 0; layer < FCLayerViewport::kLayerCount; ++layer) {
            const bool reached = (layer >= c.first && layer <= c.last) != c.outside;
            const int expected = reached != enabling ? 1 : 0;
            EXPECT_EQ(v.getLayer(layer)->getInputDisableCount(), expected) << c.record << " slot " << layer;
        }
    }
}

// CTRLLAYER: an alpha plane of values made, the mask multiplied into it
// from the game folder (a name that leaves it is refused: no mask), the
// link recorded, the plane deleted.
TEST_F(DrawCommands, CtrlLayerAlphaMaskAndLink) {
    makeDrawLayers();
    runInDrive("convert -size 64x48 xc:black -type Grayscale PNG8:game/mask.png");
    runInDrive("convert -size 64x48 xc:black -type Grayscale PNG8:outside.png");
    const auto alphaAt = [&](int layer) {
        return withSurface(layer, [](UxLayerSurface* s) {
            FCVSurface* alpha = s != nullptr ? s->alphaSurface() : nullptr;
            return alpha != nullptr ? static_cast<int>(alpha->getPixel(5, 5)) : -1;
        });
    };
    runScript("refused", "CTRLLAYER/2 | \"101,0x4,-1,0,..\\\\outside.png,0,0\"\n");
    EXPECT_EQ(alphaAt(kDrawLayer24), 255);
    runScript("masked", "CTRLLAYER/2 | \"101,0,100,1,mask.png,0,0\"\n");
    EXPECT_EQ(alphaAt(kDrawLayer24), 0);
    {
        FCLock hold(viewport().getViewportLock());
        const auto& links = viewport().getLayer(kDrawLayer24)->getLinks();
        EXPECT_EQ(links.count(kDrawLayer8), 1u);
    }
    runScript("deleted", "CTRLLAYER 101 0x20000\n");
    EXPECT_EQ(alphaAt(kDrawLayer24), -1);
}

// CTRLLAYER's switches with their pairs: the additive drawing of an 8-bit
// layer, hits through the items only (the layer's own pixels take none),
// the tag texts of variant 3 (-1 leaves a text empty); each pair undoes
// its switch.
TEST_F(DrawCommands, CtrlLayerSwitchesAndTheirPairs) {
    makeDrawLayers();
    struct State {
        bool additive;
        bool itemsOnly;
        int hit;
        bool tagged;
        std::string tag0, tag1;
    };
    const auto state = [&] {
        FCLayerViewport& v = viewport();
        FCLock hold(v.getViewportLock());
        FCLayerSurface* layer = v.getLayer(kDrawLayer8);
        return State{layer->getSurface().isAdditive(), layer->isItemsOnly(), layer->hitTest(5, 5),
                     (layer->getFlags() & FCLayerSurface::kTagged) != 0, layer->getTagText(0).getText(),
                     layer->getTagText(1).getText()};
    };
    {
        FCLock hold(viewport().getViewportLock());
        viewport().showLayer(kDrawLayer8, 255, 16);
    }
    const int own = kDrawLayer8 << 8;
    State s = state();
    ASSERT_EQ(s.hit, own);
    EXPECT_FALSE(s.additive);

    runScript("on", "CTRLLAYER/3 | \"100,0xC1,-1,0,NULL,0,0,reg.x,reg.y\"\n");
    s = state();
    EXPECT_TRUE(s.additive);
    EXPECT_TRUE(s.itemsOnly);
    EXPECT_EQ(s.hit, 0) << "the layer's own pixels take no hit";
    EXPECT_TRUE(s.tagged);
    EXPECT_EQ(s.tag0, "reg.x");
    EXPECT_EQ(s.tag1, "reg.y");

    runScript("one", "CTRLLAYER/3 | \"100,0x80,-1,0,NULL,0,0,-1,reg.z\"\n");
    s = state();
    EXPECT_EQ(s.tag0, "");
    EXPECT_EQ(s.tag1, "reg.z");
    // Variant 2 reads no texts.
    runScript("plain", "CTRLLAYER/2 | \"100,0x80,-1,0,NULL,0,0,reg.x,reg.y\"\n");
    s = state();
    EXPECT_TRUE(s.tagged);
    EXPECT_EQ(s.tag0, "");
    EXPECT_EQ(s.tag1, "");

    runScript("off", "CTRLLAYER 100 0xC10000\n");
    s = state();
    EXPECT_FALSE(s.additive);
    EXPECT_FALSE(s.itemsOnly);
    EXPECT_EQ(s.hit, own);
    EXPECT_FALSE(s.tagged);

    // A full-colour layer has no additive drawing.
    runScript("full", "CTRLLAYER 101 0x1\n");
    EXPECT_FALSE(withSurface(kDrawLayer24, [](UxLayerSurface* layer) { return layer->isAdditive(); }));
}

// The snap lists: the text of everything below a layer, and a text's
// elements as slot pairs (script ids 87 and above name their slots; ids
// 0 to 11 too).
TEST_F(DrawCommands, SnapLists) {
    const std::pair<int, const char*> below[] = {{0, "-1"}, {1, "-1.0"}, {2, "-1.0-1"}, {50, "-1.0-49"}};
    for (const auto& [layer, text] : below) {
        FCString out;
        PelorinSystem::createSnapList(out, layer);
        EXPECT_STREQ(out.getText(), text) << layer;
    }
    onScenario([&] {
        FCNList<UxPairInt> pairs;
        exec_->createSnapList(FCString("-1.5. 120 - 100 .9.100-2005.x"), pairs);
        std::vector<std::pair<int, int>> got;
        FCNListIterator<UxPairInt> walk(&pairs);
        while (const UxPairInt* pair = walk.next()) got.emplace_back(pair->getFirst(), pair->getSecond());
        const std::vector<std::pair<int, int>> expected = {{-1, -1}, {5, 5}, {100, 120}, {9, 9}};
        EXPECT_EQ(got, expected) << "a range to an undefined id and a word are left out";
    });
}

// COPYLAYER of a 64 x 48 layer into a layer not in use: the layer made at
// the target position with the source's size, the colour in its top
// left; with flag 0x82 the alpha plane too, the target given one; a false
// condition and a picture name that leaves the game folder copy nothing.
TEST_F(DrawCommands, CopyLayerIntoNewLayers) {
    makeDrawLayers();
    withSurface(kDrawLayer24, [](UxLayerSurface* s) {
        s->fill(0x123456, nullptr, nullptr);
        s->createAlpha(-2, true, 77);
    });
    runInDrive("convert -size 8x8 xc:red PNG24:outside.png");
    runScript("copy", "COPYLAYER | \"0,1,101,0,0,0,0,110,20,30,0,0\"\n"
                      "COPYLAYER/1 | \"1,0x82,101,0,0,0,0,111,0,0,0,0,*,112;5;6;0;0\"\n"
                      "COPYLAYER/1 | \"0,1,101,0,0,0,0,113,0,0,0,0,true&false\"\n"
                      "COPYLAYER/2 | \"0,0x41,0,..\\\\outside.png,0,0,0,0,114,0,0,0,0,*\"\n");
    withSurface(110, [](UxLayerSurface* s) {
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->width(), kDrawLayerWidth);
        EXPECT_EQ(s->height(), kDrawLayerHeight);
        EXPECT_EQ(s->getPixel(5, 5) & 0xFFFFFF, 0x563412u) << "blue, green, red";
        EXPECT_EQ(s->alphaSurface(), nullptr) << "flag 1 copies the colour alone";
    });
    {
        FCRect rect;
        exec_->view()->getLayerRect(rect, 110);
        EXPECT_EQ(rect.getLeft(), 20);
        EXPECT_EQ(rect.getTop(), 30);
    }
    for (int layer : {111, 112}) {
        withSurface(layer, [layer](UxLayerSurface* s) {
            ASSERT_NE(s, nullptr) << layer;
            ASSERT_NE(s->alphaSurface(), nullptr) << layer;
            EXPECT_EQ(s->alphaSurface()->getPixel(5, 5), 77) << layer;
        });
    }
    EXPECT_FALSE(layerInUse(113)) << "the condition is false";
    withSurface(114, [](UxLayerSurface* s) {
        EXPECT_TRUE(s == nullptr || s->getPixel(0, 0) == 0) << "no picture from outside the game folder";
    });
}

// COPYLAYER of the composed screen (source -4, snap list "-1.100") into
// a new layer: the base picture under layer 100's fill.
TEST_F(DrawCommands, CopyLayerOfTheComposedScreen) {
    runInDrive("convert -size 800x600 -seed 6 plasma: -alpha off PNG24:pic.png");
    writeDrawPicture(303, "pic.png");
    runScript("draw", "DRAW 303 1 0 0 0 0 0 0 0 0 0 0 0 0\n");
    makeDrawLayers();
    withSurface(kDrawLayer8, [](UxLayerSurface* s) { s->fill(0, nullptr, nullptr); });
    {
        FCLock hold(viewport().getViewportLock());
        viewport().getLayer(kDrawLayer8)->getSurface().setPaletteColor(0, 0, 0, 255);
        viewport().showLayer(kDrawLayer8, FCLayerViewport::kNoTransition, 16);
    }
    runScript("compose", "COPYLAYER/2 | \"0,0x41,-4,-1.100,0,0,0,0,115,0,0,0,0,*\"\n");
    withSurface(115, [](UxLayerSurface* s) {
        ASSERT_NE(s, nullptr);
        ASSERT_NE(s->surface24(), nullptr);
        EXPECT_EQ(s->width(), 800);
        EXPECT_TRUE(s->surface24()->saveAs(4, "U:\\composed.png", nullptr, 0, 0, nullptr));
    });
    runInDrive("convert pic.png -fill blue -draw 'rectangle 0,0 63,47' want.png");
    EXPECT_EQ(differingPixels("composed.png", "want.png"), 0);
}

}  // namespace
