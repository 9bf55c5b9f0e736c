// Base pictures through draw on the 800 × 600 main view, the scheduler's
// render thread running and every transition of kind 1 and time 0, the
// base picture read back and judged by ImageMagick: the colour and screen
// draws, mirrors, regions, turns and the fit to the screen, chains of
// difference pictures written as GYU files with their type-2 records, the
// record of the current picture and its register block, and the picture
// after a movie.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "adv/tests/TestAdvSystem.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "host/tests/ShellCommands.h"
#include "platform/files/FileOps.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxGyuImage.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

using adv::test::AdvSystemFixture;
using host::test::commandOutput;

constexpr int kDrawTestCut = 1;

class AdvSystemDraw : public AdvSystemFixture {
protected:
    AdvSystemDraw() {
        previousFolder_ = adv::test::currentFolder();
        makeSystem(800, 600, true);
        pf::SetCurrentDirectoryA("U:\\");
        onScenario([&] {
            system_->resourceManager().create(10, 1000, 0, 0);
            system_->asyncSubsystem().start(20);
        });
        // The plasma picture 256 and a small one for the chains.
        runInDrive("convert -size 800x600 -seed 1 plasma: -alpha off PNG24:pic.png");
        runInDrive("convert -size 120x90 -seed 2 plasma: -alpha off PNG24:small.png");
        runInDrive("convert -size 60x40 -seed 3 plasma: -alpha off PNG24:tiny.png");
        writePicture(256, "pic.png");
    }
    // The system, destroyed with its scheduler running, ends the render
    // thread itself.
    ~AdvSystemDraw() override { pf::SetCurrentDirectoryA(previousFolder_.c_str()); }

    static std::string pictureName(int id) {
        char name[64];
        std::snprintf(name, sizeof name, "res/g/ev/%02d/%04d.gyu", id / 100, id);
        return name;
    }
    // The PNG as picture id, a difference picture of base at (x, y) when
    // base is given, with an alpha plane of that level when asked.
    void writePicture(int id, const std::string& png, const char* base = nullptr, int alpha = -1) {
        std::filesystem::create_directories(std::filesystem::path(drive_.hostPath(pictureName(id))).parent_path());
        FCVSurface24 picture(("U:\\" + png).c_str());
        FCVSurface plane(picture.getWidth(), picture.getHeight(), alpha < 0 ? 0 : alpha);
        GyuTextDescriptor record;
        if (base != nullptr) {
            record.type = 2;
            record.first = 2;
            record.source = base;
            record.length = static_cast<int>(std::strlen(base)) + 1;
        }
        std::string path = "U:\\" + pictureName(id);
        for (char& c : path) c = c == '/' ? '\\' : c;
        ASSERT_TRUE(UxGyuImage::saveSurface(&picture, alpha < 0 ? nullptr : &plane, path.c_str(), 0, 0,
                                            base != nullptr ? &record : nullptr));
    }
    FCLayerViewport& viewport() { return *system_->view()->getViewport(); }
    // The base picture into a PNG of the drive.
    void saveBase(const std::string& name) {
        FCLock hold(viewport().getViewportLock());
        ASSERT_TRUE(viewport().getBasePicture()->saveAs(4, ("U:\\" + name).c_str(), nullptr, 0, 0, nullptr));
    }
    void drawOnScenario(int id, const FCRect* region, int width, int height, int flags) {
        onScenario([&] {
            system_->draw(id, kDrawTestCut, 0, 0, 0, 0, 0, region, width, height, flags, 0, 0);
        });
    }

    std::string previousFolder_;
};

// Each case draws on a view that first shows black, then compares the base
// picture (or its top-left part) with what ImageMagick makes of the
// plasma picture.
TEST_F(AdvSystemDraw, PicturesAgainstImageMagick) {
    struct Case {
        const char* what;
        int id;
        FCRect region;
        bool hasRegion;
        int width;
        int height;
        int flags;
        const char* expected;  // ImageMagick's picture, from pic.png
        const char* crop;      // the part of the base compared, or null
    };
    const FCRect none;
    const Case cases[] = {
        {"the whole picture", 256, none, false, -1, -1, 0, "pic.png", nullptr},
        {"0x1 upside down", 256, none, false, -1, -1, 0x1, "pic.png -flip", nullptr},
        {"0x2 left to right", 256, none, false, -1, -1, 0x2, "pic.png -flop", nullptr},
        {"0x3 both", 256, none, false, -1, -1, 0x3, "pic.png -flip -flop", nullptr},
        {"a region", 256, FCRect(100, 50, 500, 350), true, 400, 300, 0, "pic.png -crop 400x300+100+50", "400x300+0+0"},
        // The mirrored picture's area that lies where the region lay.
        {"a region of the mirrored picture (0x800)", 256, FCRect(100, 50, 500, 350), true, 400, 300, 0x800,
         "pic.png -crop 400x300+100+50 -flop", "400x300+0+0"},
        {"a region of the upturned picture (0x400)", 256, FCRect(100, 50, 500, 350), true, 400, 300, 0x400,
         "pic.png -crop 400x300+100+50 -flip", "400x300+0+0"},
        {"turned counterclockwise (0x10)", 256, FCRect(10, 20, 310, 220), true, 200, 300, 0x10,
         "pic.png -rotate 270 -crop 200x300+20+490", "200x300+0+0"},
        {"turned clockwise (0x20)", 256, FCRect(10, 20, 310, 220), true, 200, 300, 0x20,
         "pic.png -rotate 90 -crop 200x300+380+10", "200x300+0+0"},
        {"a region reaching past the picture is cut to it", 256, FCRect(700, 500, 900, 700), true, 100, 100, 0,
         "pic.png -crop 100x100+700+500", "100x100+0+0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        onScenario([&] { system_->paint(0, kDrawTestCut, 0, 0, 0); });
        drawOnScenario(c.id, c.hasRegion ? &c.region : nullptr, c.width, c.height, c.flags);
        saveBase("got.png");
        runInDrive(std::string("convert ") + c.expected + " +repage want.png");
        if (c.crop != nullptr) runInDrive(std::string("convert 'got.png[") + c.crop + "]' +repage got.png");
        EXPECT_EQ(differingPixels("got.png", "want.png"), 0);
    }
}

}  // namespace

namespace {

using adv::test::TestAdvSystem;

// A colour, the current screen, the cross-fade without a region and the
// monochrome tint.
TEST_F(AdvSystemDraw, ColoursTheScreenAndTheTint) {
    onScenario([&] { system_->paint(0x00FF0000, kDrawTestCut, 0, 0, 0); });
    saveBase("got.png");
    runInDrive("convert -size 800x600 xc:'#FF0000' want.png");
    EXPECT_EQ(differingPixels("got.png", "want.png"), 0) << "paint red";

    // The screen shows the picture while the base picture is black: a
    // colour word with bits 24 to 30 set is the screen once bit 31 joins.
    drawOnScenario(256, nullptr, -1, -1, 0);
    {
        FCLock hold(viewport().getViewportLock());
        viewport().compose(false);
        viewport().getBasePicture()->fill(0);
    }
    onScenario([&] { system_->paint(0x7FFFFFFF, kDrawTestCut, 0, 0, 0); });
    saveBase("got.png");
    EXPECT_EQ(differingPixels("got.png", "pic.png"), 0) << "the current screen";

    onScenario([&] {
        system_->paint(0, kDrawTestCut, 0, 0, 0);
        system_->drawFadeCg(256, 0, -12345, 7, 8, 9);
    });
    saveBase("got.png");
    EXPECT_EQ(differingPixels("got.png", "pic.png"), 0) << "drawFadeCg without a region";
    EXPECT_TRUE(system_->cgState().region.isEmpty());

    drawOnScenario(256, nullptr, -1, -1, 0x4);
    FCLock hold(viewport().getViewportLock());
    const FCVSurface24& base = *viewport().getBasePicture();
    int coloured = 0;
    for (int y = 0; y < base.getHeight(); ++y) {
        for (int x = 0; x < base.getWidth(); ++x) {
            const pf::DWORD p = *base.pixelAddress(x, y);
            if ((p & 0xFF) != ((p >> 8) & 0xFF) || (p & 0xFF) != ((p >> 16) & 0xFF)) ++coloured;
        }
    }
    EXPECT_EQ(coloured, 0) << "0x4 leaves R = G = B";
}

// Fit-to-screen over a picture of four flat quadrants: Lanczos and
// ImageMagick agree wherever the filter sees one colour, so the areas
// within three scaled pixels of a quadrant's edge are left out.
TEST_F(AdvSystemDraw, FitToScreen) {
    runInDrive("convert \\( -size 32x24 xc:'#C03020' -size 32x24 xc:'#2050A0' +append \\) "
           "\\( -size 32x24 xc:'#30A040' -size 32x24 xc:'#E0E0E0' +append \\) -append PNG24:quad.png");
    writePicture(257, "quad.png");
    struct Case {
        const char* what;
        FCRect region;
        float scale;
        const char* crops[2];    // parts of the view
        const char* colours[2];  // and the colour each must have
    };
    const Case cases[] = {
        {"a 32 × 24 region", FCRect(0, 0, 32, 24), 25.0F, {"700x500+0+0", "700x500+0+0"},
         {"#C03020", "#C03020"}},
        {"a region of width 0: the whole picture", FCRect(0, 0, 0, 24), 12.5F,
         {"350x250+0+0", "350x250+450+350"}, {"#C03020", "#E0E0E0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        drawOnScenario(257, &c.region, -1, -1, UxAdvSystem::kDrawFitToScreen);
        EXPECT_TRUE(system_->isScaledDraw());
        EXPECT_FLOAT_EQ(system_->getScaleX(), c.scale);
        EXPECT_FLOAT_EQ(system_->getScaleY(), c.scale);
        saveBase("got.png");
        for (int i = 0; i < 2; ++i) {
            const std::string size = std::string(c.crops[i]).substr(0, std::string(c.crops[i]).find('+'));
            runInDrive(std::string("convert 'got.png[") + c.crops[i] + "]' +repage part.png");
            runInDrive("convert -size " + size + " xc:'" + c.colours[i] + "' flat.png");
            EXPECT_EQ(differingPixels("part.png", "flat.png"), 0) << c.crops[i];
        }
    }
    // One picture pixel as the whole screen would need a work surface of
    // 51200 × 38400: refused, the placeholder drawn, the draw still recorded.
    onScenario([&] { system_->paint(0x00FFFFFF, kDrawTestCut, 0, 0, 0); });
    const FCRect pixel(5, 5, 6, 6);
    drawOnScenario(257, &pixel, -1, -1, UxAdvSystem::kDrawFitToScreen);
    EXPECT_FALSE(system_->isScaledDraw());
    EXPECT_EQ(system_->getNowCg(), 257);
    saveBase("got.png");
    runInDrive("convert -size 800x600 xc:white -fill black -draw 'rectangle 0,0,15,15' want.png");
    EXPECT_EQ(differingPixels("got.png", "want.png"), 0);
}

// Difference pictures name their base and position in a type-2 record.
TEST_F(AdvSystemDraw, ChainsOfDifferencePictures) {
    writePicture(300, "small.png", "256,10,20");
    writePicture(301, "tiny.png", "300,200,100");
    writePicture(400, "small.png", "401,0,0");
    writePicture(401, "small.png", "400,0,0");
    writePicture(402, "small.png", "100,0,0");
    runInDrive("composite -geometry +10+20 small.png pic.png PNG24:chain2.png");
    runInDrive("composite -geometry +200+100 tiny.png chain2.png PNG24:chain3.png");
    runInDrive("convert -size 800x600 xc:white -fill black -draw 'rectangle 0,0,15,15' PNG24:placeholder.png");
    struct Case {
        const char* what;
        int id;
        const char* expected;
    };
    const Case cases[] = {
        {"300 on 256 at (10, 20)", 300, "chain2.png"},
        {"a chain of three", 301, "chain3.png"},
        {"a cycle 400 - 401", 400, "placeholder.png"},
        {"a base below 256", 402, "placeholder.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        onScenario([&] { system_->paint(0x00FFFFFF, kDrawTestCut, 0, 0, 0); });
        const int seen = system_->resourceManager().getCountCg(c.id);
        drawOnScenario(c.id, nullptr, -1, -1, 0);
        saveBase("got.png");
        EXPECT_EQ(differingPixels("got.png", c.expected), 0);
        EXPECT_EQ(system_->getNowCg(), c.id) << "recorded";
        EXPECT_EQ(system_->resourceManager().getCountCg(c.id), seen + 1) << "counted once";
    }
}

// The record after a draw and the 19 registers of the scene store, against
// python3's packing of the register table; a screen draw only adds its
// loaded-picture flags.
TEST_F(AdvSystemDraw, TheRecordAndItsRegisterBlock) {
    const FCRect region(100, 50, 500, 350);
    onScenario([&] {
        // Room for the scene store's sound marker (61) and text (204).
        scenario_->getReg().create(64);
        scenario_->getStrReg().create(256);
        system_->draw(256, kDrawTestCut, 0, 0, 0, 5, 6, &region, 400, 300,
                      UxAdvSystem::kDrawKeepClip | 0x800, 0, 0);
        system_->storeScene(-1, -1, -1);
    });
    const CgState& state = system_->cgState();
    EXPECT_EQ(state.id, 256);
    EXPECT_TRUE(state.region == region);
    EXPECT_EQ(state.flags, 0x800u) << "the low 16 bits";
    EXPECT_TRUE(system_->isPrepareWork24()) << "the clip was kept";
    EXPECT_EQ(system_->getClipRect(), FCRect(300, 50, 700, 350)) << "the mirrored region";

    CgState blurred = state;
    blurred.id = 257;
    blurred.flags = 0x301;
    for (int i = 0; i < CgState::kBlurWords; ++i) blurred.blur[static_cast<std::size_t>(i)] = i == 0 ? -16 : i;
    struct Case {
        const char* what;
        std::array<std::int32_t, CgState::kRegisters> got;
        const char* fields;  // id, flags, left, top, right, bottom, x, y, w, h, key, vw, vh, prepared, scaled
        const char* blur;    // the 25 blur parameters
    };
    std::array<std::int32_t, CgState::kRegisters> stored{};
    for (int i = 0; i < CgState::kRegisters; ++i)
        stored[static_cast<std::size_t>(i)] = system_->reg(TestAdvSystem::kSceneCgRegister + i);
    const Case cases[] = {
        {"storeScene (-1, -1, -1)", stored, "256,0x800,100,50,500,350,5,6,400,300,0,800,600,1,0", "[0]*25"},
        {"blur bytes and the scaled flag", blurred.toRegisters(false, true),
         "257,0x301,100,50,500,350,5,6,400,300,0,800,600,0,1", "[-16]+list(range(1,25))"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string script =
            "import struct\n"
            "i,f,l,t,r,b,x,y,w,h,k,vw,vh,p,s=(" + std::string(c.fields) + ")\n"
            "bl=" + c.blur + "\n"
            "f|=(0x10000 if p else 0)|(0x400000 if s else 0)\n"
            "regs=[i,f,l,t,r-l,b-t,x,y,w,h,k,(vh<<16)+vw]\n"
            "for n in range(7):\n"
            "  part=(bl[4*n:4*n+4]+[0,0,0])[:4] if n<6 else [bl[24],0,0,0]\n"
            "  regs.append(struct.unpack('<i',bytes(v&0xFF for v in part))[0])\n"
            "print(' '.join(str(struct.unpack('<i',struct.pack('<I',v&0xFFFFFFFF))[0]) for v in regs))\n";
        std::string got;
        for (std::int32_t v : c.got) got += (got.empty() ? "" : " ") + std::to_string(v);
        EXPECT_EQ(commandOutput("python3 -c \"" + script + "\""), got + "\n");
    }

    onScenario([&] { system_->draw(-1, kDrawTestCut, 0, 0, 0, 0, 0, nullptr, -1, -1, 0x4, 0, 0); });
    EXPECT_EQ(system_->getNowCg(), 256) << "the screen is not a picture of its own";
    EXPECT_EQ(system_->cgState().flags, 0x804u);
}

// 0x1000 loads without the alpha plane (load flag 0x100); a region's work
// surface loses its alpha plane once the transition is over.
TEST_F(AdvSystemDraw, AlphaPlanes) {
    writePicture(258, "small.png", nullptr, 8);
    onScenario([&] {
        FCVSurface24 loaded;
        ASSERT_TRUE(system_->uty_createSurface(loaded, 258, 0, 0));
        EXPECT_TRUE(loaded.isAlphaEnabled());
        FCVSurface24 plain;
        ASSERT_TRUE(system_->uty_createSurface(plain, 258, 0, FCVSurface24::kLoadColorOnly));
        EXPECT_FALSE(plain.isAlphaEnabled());
    });
    const FCRect region(0, 0, 120, 90);
    struct Case {
        const char* what;
        int flags;
    };
    const Case cases[] = {{"with the alpha plane", 0}, {"0x1000", 0x1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        onScenario([&] { system_->paint(0x00FF0000, kDrawTestCut, 0, 0, 0); });
        drawOnScenario(258, &region, 120, 90, UxAdvSystem::kDrawKeepClip | c.flags);
        EXPECT_TRUE(system_->isPrepareWork24());
        EXPECT_EQ(system_->workSurface().getAlphaSurface(), nullptr);
        saveBase("got.png");
        runInDrive("convert 'got.png[120x90+0+0]' +repage part.png");
        if (c.flags != 0) {
            EXPECT_EQ(differingPixels("part.png", "small.png"), 0) << "opaque";
        }
    }
}

// A picture file by name takes the finished-picture flags, and is neither
// counted nor recorded.
TEST_F(AdvSystemDraw, APictureFileByName) {
    drawOnScenario(256, nullptr, -1, -1, 0);
    const int seen = system_->resourceManager().getCountCg(256);
    onScenario([&] {
        system_->paint(0, kDrawTestCut, 0, 0, 0);
        system_->draw("res\\g\\ev\\02\\0256.gyu", kDrawTestCut, 0, 0, 0, 0x2);
    });
    saveBase("got.png");
    runInDrive("convert pic.png -flop want.png");
    EXPECT_EQ(differingPixels("got.png", "want.png"), 0);
    EXPECT_EQ(system_->getNowCg(), static_cast<int>(0x80000000u)) << "the paint's record stays";
    EXPECT_EQ(system_->resourceManager().getCountCg(256), seen);
}

// A character that notes its leaves.
class LeavingCharacter : public AdvServices::Character {
public:
    void leave(int kind, int wait, int, int, int) override { leaves.push_back(kind * 10 + wait); }
    std::vector<int> leaves;
};

// The colour fade-outs: the screen becomes the colour, the characters given
// leave first with kind 521 and no wait.
TEST_F(AdvSystemDraw, ColourFadeOutsAndTheirCharacters) {
    LeavingCharacter first;
    LeavingCharacter second;
    struct Case {
        const char* what;
        std::function<void(TestAdvSystem&)> act;
        const char* colour;
        int firstLeaves;
        int secondLeaves;
    };
    const Case cases[] = {
        {"fadeOutCg", [](TestAdvSystem& s) { s.fadeOutCg(0, 0x000000FF, 0, 400); }, "#0000FF", 0, 0},
        {"fadeOutCg with a character", [&](TestAdvSystem& s) { s.fadeOutCg(0, 0x00FFFF00, first); }, "#FFFF00", 1,
         0},
        {"cutOutCg", [](TestAdvSystem& s) { s.cutOutCg(0x0000FF00, true); }, "#00FF00", 0, 0},
        {"cutOutCg with two characters", [&](TestAdvSystem& s) { s.cutOutCg(0x123, 0x00FF00FF, first, second); },
         "#FF00FF", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        first.leaves.clear();
        second.leaves.clear();
        onScenario([&] { c.act(*system_); });
        saveBase("got.png");
        runInDrive(std::string("convert -size 800x600 xc:'") + c.colour + "' want.png");
        EXPECT_EQ(differingPixels("got.png", "want.png"), 0);
        EXPECT_EQ(first.leaves, std::vector<int>(c.firstLeaves, 5210));
        EXPECT_EQ(second.leaves, std::vector<int>(c.secondLeaves, 5210));
    }
}

// The picture after a movie: only phases -1 and 0, only a layer in use.
TEST_F(AdvSystemDraw, VideoCallback) {
    FCLayerViewport& view = viewport();
    view.createLayer(5, 64, 48, 0, 0, 64, 48, 0, 0, 64, 48, 0, 0, -2, 16, -1, 0);
    FCVSurface* layer = view.getLayer(5)->getSurface().surface8();
    ASSERT_NE(layer, nullptr);
    const auto entry1 = [&] {
        pf::RGBQUAD palette[256] = {};
        layer->getPalette(palette);
        return (palette[1].rgbRed << 16) | (palette[1].rgbGreen << 8) | palette[1].rgbBlue;
    };
    layer->fill(7, nullptr);
    onScenario([&] {
        system_->videoCallback(1, 0x80123456, 5);
        system_->videoCallback(0, 0x80123456, 9);
    });
    EXPECT_NE(entry1(), 0x123456) << "phase 1 and an unused layer do nothing";
    EXPECT_EQ(layer->getPixel(3, 3), 7);
    onScenario([&] { system_->videoCallback(0, 0x80123456, 5); });
    EXPECT_EQ(entry1(), 0x123456);
    EXPECT_EQ(layer->getPixel(3, 3), 1);
    // A picture with its chain into a full-colour layer at (0, 0).
    writePicture(300, "small.png", "256,10,20");
    runInDrive("composite -geometry +10+20 small.png pic.png PNG24:chain2.png");
    runInDrive("convert 'chain2.png[120x90+0+0]' +repage PNG24:want.png");
    view.createLayer(6, 120, 90, 0, 0, 120, 90, 0, 0, 120, 90, 0, 0, -2, 16, -1, 0x80);
    onScenario([&] { system_->videoCallback(0, 300, 6); });
    {
        FCLock hold(view.getViewportLock());
        ASSERT_NE(view.getLayer(6)->getSurface().surface24(), nullptr);
        view.getLayer(6)->getSurface().surface24()->saveAs(4, "U:\\layer.png", nullptr, 0, 0, nullptr);
    }
    EXPECT_EQ(differingPixels("layer.png", "want.png"), 0) << "a picture into a layer";

    onScenario([&] { system_->videoCallback(-1, 0x8000FF00, -1); });
    saveBase("got.png");
    runInDrive("convert -size 800x600 xc:'#00FF00' want.png");
    EXPECT_EQ(differingPixels("got.png", "want.png"), 0) << "without a layer: drawn";
}

}  // namespace
