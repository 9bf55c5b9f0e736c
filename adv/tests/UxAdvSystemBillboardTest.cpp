// Billboards on the 800 × 600 main view: the surface properties as one
// table on 8- and 32-bit pictures (pixels judged by numpy), picture
// billboards against ImageMagick's -crop and -resize, colour billboards in
// 0x00BBGGRR, layer copies with their reference alpha, the removal's modes
// and end places, the delayed logo's levels ticked by hand on a fake
// clock, leaveStill's timed levels on a fake clock, and the effects' link
// showing the recorder's picture.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <thread>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "adv/AdvSystemLink.h"
#include "adv/tests/TestAdvSystem.h"
#include "effects/tests/DeltaCountingFile.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "host/tests/ShellCommands.h"
#include "platform/kernel/Clock.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxGyuImage.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

using adv::test::AdvSystemFixture;

constexpr int kBoardW = 800;
constexpr int kBoardH = 600;

// What an extension entry saw of one layer at each tick: (the scheduler's
// clock, the layer's level, -1 when not in use). Written on the render
// thread under the view's lock, read under it.
struct BoardSamples {
    int layer = -1;
    std::vector<std::pair<pf::DWORD, int>> seen;
};
BoardSamples gBoardSamples;

// The samples taken so far; a waiter is woken by each sample itself.
std::mutex gBoardSampleLock;
std::condition_variable gBoardSampled;
std::uint64_t gBoardSampleCount = 0;

// Asks the condition again after every sample, for up to 30 s (only so
// that a fault fails instead of hanging).
bool boardWaitFor(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
        std::uint64_t seen = 0;
        {
            std::lock_guard<std::mutex> hold(gBoardSampleLock);
            seen = gBoardSampleCount;
        }
        if (done()) return true;
        std::unique_lock<std::mutex> hold(gBoardSampleLock);
        if (!gBoardSampled.wait_until(hold, end, [&] { return gBoardSampleCount != seen; })) break;
    }
    return done();
}

void boardRecord(FCLayerViewport* viewport, pf::DWORD clock) {
    const int l = gBoardSamples.layer;
    gBoardSamples.seen.emplace_back(clock, viewport->isLayerInUse(l) ? viewport->getLayer(l)->getLevel() : -1);
    {
        std::lock_guard<std::mutex> hold(gBoardSampleLock);
        ++gBoardSampleCount;
    }
    gBoardSampled.notify_all();
}

class AdvSystemBillboard : public AdvSystemFixture {
protected:
    AdvSystemBillboard() {
        previousFolder_ = adv::test::currentFolder();
        makeSystem(kBoardW, kBoardH, true);
        pf::SetCurrentDirectoryA("U:\\");
        onScenario([&] {
            system_->layerManager().setField(UxAdvSystem::LayerManager::kFadeLayerField, 203);
            system_->layerManager().setField(UxAdvSystem::LayerManager::kMaskLayerField, 131);
            system_->asyncSubsystem().start(20);
        });
        runInDrive("convert -size 200x100 -seed 3 plasma: -alpha off PNG24:pic.png");
    }
    ~AdvSystemBillboard() override {
        onScenario([&] { system_->asyncSubsystem().clearExtensionEntry(0); });
        if (pf::fakeClockInstalled()) leaveFakeClock();
        pf::SetCurrentDirectoryA(previousFolder_.c_str());
    }

    FCLayerViewport& viewport() { return *system_->view()->getViewport(); }
    FCRect rect(int layer) {
        FCRect r;
        onScenario([&] { system_->view()->getLayerRect(r, layer); });
        return r;
    }
    // A shown full-colour layer of w × h at (x, y).
    void plainLayer(int layer, int x, int y, int w, int h) {
        onScenario([&] {
            system_->billboard(layer, static_cast<unsigned char>(0), 0x00FFFFFF, x, y, w, h, 0,
                               UxAdvSystem::kBillboardAtOnce, 16, -2, UxAdvSystem::kBillboardFullColour, 0, nullptr);
        });
    }
    void saveLayer(int layer, const std::string& name) {
        FCLock hold(viewport().getViewportLock());
        FCVSurface24* s = viewport().getLayer(layer)->getSurface().surface24();
        ASSERT_NE(s, nullptr);
        ASSERT_TRUE(s->saveAs(4, ("U:\\" + name).c_str(), nullptr, 0, 0, nullptr));
    }
    std::string shell(const std::string& command) const {
        return host::test::commandOutput("cd '" + drive_.host() + "' && " + command + " 2>&1");
    }

    // The layer's levels recorded at every tick.
    void record(int layer) {
        {
            FCLock hold(viewport().getViewportLock());
            gBoardSamples = BoardSamples{layer, {}};
        }
        onScenario([&] { system_->asyncSubsystem().setExtensionEntry(0, boardRecord); });
    }
    // The same on a fake clock that the render thread's sleeps move on.
    void recordOnFakeClock(int layer) {
        pf::installFakeClock(1000000);
        onScenario([&] { system_->asyncSubsystem().restart(); });
        record(layer);
    }
    std::vector<std::pair<pf::DWORD, int>> samples() {
        FCLock hold(viewport().getViewportLock());
        return gBoardSamples.seen;
    }
    void leaveFakeClock() {
        onScenario([&] { system_->asyncSubsystem().clearExtensionEntry(0); });
        pf::removeFakeClock();
        onScenario([&] { system_->asyncSubsystem().restart(); });
    }
    // Hand-ticked from here: the render thread stopped and the clock fake,
    // every tick the test's own (boardTicks), so that a loaded machine
    // neither stretches nor skips the times the levels are seen at.
    void tickByHand() {
        pf::installFakeClock(1000000);
        system_->asyncSubsystem().restart();
        FCLayerViewport& v = viewport();
        {
            FCLock hold(v.getViewportLock());
            system_->asyncSubsystem().pause();
            v.renderLoop().requestStop();
        }
        v.renderLoop().join();
        boardTicks(kBoardTick);
    }
    // Ticks of kBoardTick over ms of the fake clock, under the view's lock
    // as the render thread does.
    void boardTicks(pf::DWORD ms) {
        for (pf::DWORD passed = 0; passed < ms; passed += kBoardTick) {
            pf::advanceFakeClock(kBoardTick);
            FCLock hold(viewport().getViewportLock());
            system_->asyncSubsystem().asyncProc(&viewport());
        }
    }
    static constexpr pf::DWORD kBoardTick = 20;

    // The first level seen at or after the clock.
    static int levelAt(const std::vector<std::pair<pf::DWORD, int>>& seen, pf::DWORD clock) {
        for (const auto& [c, l] : seen) {
            if (c >= clock) return l;
        }
        return -2;
    }

    std::string previousFolder_;
};

// ---- setSurfaceProperty ----

// The 32-bit picture's pixels (0x00RRGGBB) row by row.
std::vector<std::uint32_t> boardPixels(UxLayerSurface& s) {
    std::vector<std::uint32_t> out;
    FCVSurface24* p = s.surface24();
    for (int y = 0; y < p->getHeight(); ++y) {
        for (int x = 0; x < p->getWidth(); ++x) out.push_back(*p->pixelAddress(x, y) & 0xFFFFFF);
    }
    return out;
}

// The picture's pixels through a numpy expression of a (H × W × 3, int64,
// channels R, G, B), as the pixels it gives.
std::vector<std::uint32_t> boardNumpy(const std::string& folder, const std::vector<std::uint32_t>& in, int w, int h,
                                      const std::string& expression) {
    {
        std::ofstream out(folder + "/in.raw", std::ios::binary);
        out.write(reinterpret_cast<const char*>(in.data()), static_cast<std::streamsize>(in.size() * 4));
    }
    const std::string script =
        "import numpy as np\n"
        "W,H=" + std::to_string(w) + "," + std::to_string(h) + "\n"
        "v=np.fromfile('in.raw',np.uint32).reshape(H,W).astype(np.int64)\n"
        "a=np.stack([(v>>16)&255,(v>>8)&255,v&255],axis=2)\n"
        "def box(a,s):\n"
        "  k=s//2\n"
        "  p=np.pad(a,((k,s-1-k),(k,s-1-k),(0,0)),mode='edge')\n"
        "  o=np.zeros_like(a)\n"
        "  for dy in range(s):\n"
        "    for dx in range(s): o=o+p[dy:dy+H,dx:dx+W]\n"
        "  return o//(s*s)\n"
        "def tint(a,r,g,b):\n"
        "  l=(59*a[:,:,1]+30*a[:,:,0]+11*a[:,:,2])//100\n"
        "  return np.stack([l*r//255,l*g//255,l*b//255],axis=2)\n"
        "o=" + expression + "\n"
        "((o[:,:,0]<<16)|(o[:,:,1]<<8)|o[:,:,2]).astype(np.uint32).tofile('out.raw')\n";
    {
        std::ofstream out(folder + "/want.py");
        out << script;
    }
    // The Debian python3, which has numpy.
    EXPECT_EQ(std::system(("cd '" + folder + "' && /usr/bin/python3 want.py").c_str()), 0);
    std::ifstream got(folder + "/out.raw", std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(got), std::istreambuf_iterator<char>()};
    std::vector<std::uint32_t> out(bytes.size() / 4);
    if (!out.empty()) std::memcpy(out.data(), bytes.data(), out.size() * 4);
    return out;
}

TEST_F(AdvSystemBillboard, SurfacePropertyPixelsAgainstNumpy) {
    constexpr int w = 24;
    constexpr int h = 16;
    struct Case {
        const char* name;
        int flags;
        int blur;
        const char* numpy;
    };
    const Case cases[] = {
        {"mirror left to right", 0x2000000, -1, "a[:,::-1]"},
        {"mirror upside down", 0x4000000, -1, "a[::-1]"},
        {"both mirrors", 0x6000000, -1, "a[::-1,::-1]"},
        {"luminance tint", 0x1000000, -1, "tint(a,0xFF,0x80,0x40)"},
        {"blur 6 made 7", 0, 6, "box(a,7)"},
        {"blur of bits 14 and 15", 0x8000, -1, "box(a,7)"},
        {"bits 14 and 15 overruled by the argument", 0xC000, 5, "box(a,5)"},
        {"a layer option is no property", 0x10000000, 0, "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UxLayerSurface s;
        s.create(UxLayerSurface::k32Bit, w, h, nullptr);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x)
                *s.surface24()->pixelAddress(x, y) = static_cast<pf::DWORD>((x * 10) << 16 | (y * 15) << 8 | ((x * y) & 0xFF));
        }
        const std::vector<std::uint32_t> before = boardPixels(s);
        system_->setSurfaceProperty(s, c.flags, 0x00FF8040, c.blur);
        EXPECT_EQ(boardPixels(s), boardNumpy(drive_.host(), before, w, h, c.numpy));
    }
}

TEST_F(AdvSystemBillboard, SurfacePropertyAlphaAndBlendSettings) {
    struct Case {
        const char* name;
        int kind;
        int first;   // flags applied before (-1 none)
        int flags;
        int alphaMode;  // after
        int alphaValue; // of pixel (0, 0), -1 without a plane
        int drawMode;   // 8-bit only, -1 not checked
        bool additive;
    };
    constexpr int k8 = UxLayerSurface::k8Bit;
    constexpr int k32 = UxLayerSurface::k32Bit;
    const Case cases[] = {
        {"mask mode plane", k8, -1, 0x1, 1, 0, 0, false},
        {"levels mode plane", k8, -1, 0x2, 2, 0, 0, false},
        {"opaque levels plane 255", k8, -1, 0x2 | 0x80, 2, 255, 0, false},
        {"opaque mask plane 16", k8, -1, 0x1 | 0x80, 1, 16, 0, false},
        {"0x200 after 0x80 clears", k8, -1, 0x2 | 0x80 | 0x200, 2, 0, 0, false},
        {"32-bit plane opaque", k32, -1, 0x1 | 0x80, 2, 255, -1, false},
        {"additive", k8, -1, 0x10, 0, -1, 0, true},
        {"blend word 17", k8, -1, 0x20, 0, -1, 17, false},
        {"blend word 256", k8, -1, 0x40, 0, -1, 256, false},
        {"0x10 and 0x20 refused together", k8, -1, 0x30, 0, -1, 0, false},
        {"0x10 refused beside 0x80", k8, -1, 0x90, 0, -1, 0, false},
        {"blend word back to 0", k8, 0x20, 0x2000, 0, -1, 0, false},
        {"additive cleared", k8, 0x10, 0x1000, 0, -1, 0, false},
        {"additive kept beside 0x200", k8, 0x10, 0x1200, 0, -1, 0, true},
        {"alpha deleted", k8, 0x2, 0x100, 0, -1, 0, false},
        {"0x100 refused beside 0x1000", k8, 0x2, 0x1100, 2, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UxLayerSurface s;
        s.create(c.kind, 8, 4, nullptr);
        if (c.first >= 0) system_->setSurfaceProperty(s, c.first, 0, -1);
        system_->setSurfaceProperty(s, c.flags, 0, -1);
        EXPECT_EQ(s.alphaMode(), c.alphaMode);
        if (c.alphaValue >= 0) {
            ASSERT_NE(s.alphaSurface(), nullptr);
            EXPECT_EQ(s.alphaSurface()->getPixel(0, 0), c.alphaValue);
        }
        if (c.kind == k8) {
            EXPECT_EQ(static_cast<int>(s.surface8()->getDrawMode()), c.drawMode);
            EXPECT_EQ(s.isAdditive(), c.additive);
        }
    }
    UxLayerSurface empty;
    system_->setSurfaceProperty(empty, 0x2 | 0x2000000, 0, 7);
    EXPECT_EQ(empty.getKind(), UxLayerSurface::kEmpty);
}

// The layer form: 0x4 takes the layer off its clipper, 0x8 keeps a copy of
// a full-colour picture as its source.
TEST_F(AdvSystemBillboard, SurfacePropertyLayerForm) {
    plainLayer(30, 0, 0, 16, 16);
    FCLock hold(viewport().getViewportLock());
    FCLayerSurface& layer = *viewport().getLayer(30);
    layer.setProxyIndex(2);
    system_->setSurfaceProperty(layer, 0x4 | 0x8, 0, -1);
    EXPECT_EQ(layer.getProxyIndex(), -1);
    EXPECT_NE(layer.getSourceCopy(), nullptr);
}

// ---- Picture billboards ----

// A centred picture fades in with time 0 to its level; its pixels are the
// picture's.
TEST_F(AdvSystemBillboard, PictureCentredAndFadedInAtOnce) {
    onScenario([&] {
        system_->billboard(40, "U:\\pic.png", UxAdvSystem::kBillboardCentre, 30, 0, UxAdvSystem::kBillboardFadeIn, 14,
                           0, -2, UxAdvSystem::kBillboardFullColour, 0, 0, 0, -1, -1, 0, 0);
    });
    EXPECT_TRUE(visible(40));
    EXPECT_EQ(level(40), 14);
    EXPECT_EQ(rect(40), FCRect(300, 30, 500, 130)) << "x counts as 0 and is centred";
    saveLayer(40, "got.png");
    EXPECT_EQ(differingPixels("got.png", "pic.png"), 0);
}

// A region is copied as ImageMagick crops it, and scaled to an output size
// as it crops and resizes (Lanczos both; RMSE below 3 %, the edges read
// differently); the whole picture as a region without an output size shows
// nothing and makes no layer.
TEST_F(AdvSystemBillboard, PictureRegionsAgainstImageMagick) {
    onScenario([&] {
        system_->billboard(41, "U:\\pic.png", 5, 5, 0, UxAdvSystem::kBillboardAtOnce, 16, 0, -2,
                           UxAdvSystem::kBillboardFullColour, 0, 20, 10, 100, 50, 0, 0);
        system_->billboard(42, "U:\\pic.png", 0, 0, 0, UxAdvSystem::kBillboardAtOnce, 16, 0, -2,
                           UxAdvSystem::kBillboardFullColour, 0, 20, 10, 100, 50, 150, 75);
        system_->billboard(43, "U:\\pic.png", 0, 0, 0, UxAdvSystem::kBillboardAtOnce, 16, 0, -2,
                           UxAdvSystem::kBillboardFullColour, 0, 0, 0, 200, 100, 0, 0);
    });
    EXPECT_EQ(rect(41), FCRect(5, 5, 105, 55));
    saveLayer(41, "crop.png");
    runInDrive("convert pic.png -crop 100x50+20+10 +repage PNG24:wantcrop.png");
    EXPECT_EQ(differingPixels("crop.png", "wantcrop.png"), 0);

    EXPECT_EQ(rect(42), FCRect(0, 0, 150, 75));
    saveLayer(42, "scaled.png");
    runInDrive("convert pic.png -crop 100x50+20+10 +repage -filter Lanczos -resize 150x75! PNG24:wantscaled.png");
    const std::string out = shell("compare -metric RMSE scaled.png wantscaled.png null:");
    const std::size_t open = out.find('(');
    ASSERT_NE(open, std::string::npos) << out;
    EXPECT_LT(std::strtod(out.c_str() + open + 1, nullptr), 0.03) << out;

    EXPECT_FALSE(inUse(43)) << "nothing to show";
}

// ---- Colour billboards ----

// The colour is 0x00BBGGRR on both depths (fadeOut reads 0x00RRGGBB); kind
// 9 at time 0 shows at the level through the show effect, 519 at level 0;
// negative sizes are the window's.
TEST_F(AdvSystemBillboard, ColourBillboards) {
    FCVSurface palette(4, 4, 0);
    palette.setPaletteEntry(3, 10, 20, 30);
    ASSERT_TRUE(UxGyuImage::saveSurface8(&palette, nullptr, "U:\\palette.gyu", 0, 0, nullptr));
    onScenario([&] {
        system_->billboard(53, static_cast<unsigned char>(3), 0x000080FF, 0, 0, 8, 8, 0, UxAdvSystem::kBillboardAtOnce,
                           16, -2, 0, 0, "U:\\palette.gyu");
        system_->billboard(50, static_cast<unsigned char>(3), 0x000080FF, 10, 20, 64, 32, 0,
                           UxAdvSystem::kBillboardFadeIn, 12, -2, 0, 0, nullptr);
        system_->billboard(51, static_cast<unsigned char>(0), 0x000080FF, 100, 20, 64, 32, 0,
                           UxAdvSystem::kBillboardAtOnce, 16, -2, UxAdvSystem::kBillboardFullColour, 0, nullptr);
        system_->billboard(52, static_cast<unsigned char>(0), 0x000080FF, 0, 0, -1, -1, 0,
                           UxAdvSystem::kBillboardTransparent, 16, -2, 0, 0, nullptr);
    });
    EXPECT_TRUE(visible(50));
    EXPECT_EQ(level(50), 12);
    EXPECT_TRUE(visible(52));
    EXPECT_EQ(level(52), 0);
    EXPECT_EQ(rect(52), FCRect(0, 0, kBoardW, kBoardH));
    FCLock hold(viewport().getViewportLock());
    const pf::RGBQUAD entry = viewport().getLayer(50)->getSurface().surface8()->getColorTable()[3];
    EXPECT_EQ(entry.rgbRed, 0xFF);
    EXPECT_EQ(entry.rgbGreen, 0x80);
    EXPECT_EQ(entry.rgbBlue, 0x00);
    EXPECT_EQ(viewport().getLayer(50)->getSurface().getPixel(5, 5), 3U);
    // A palette file gives the colour table; the colour is not used.
    const pf::RGBQUAD fromFile = viewport().getLayer(53)->getSurface().surface8()->getColorTable()[3];
    EXPECT_EQ(fromFile.rgbRed, 10);
    EXPECT_EQ(fromFile.rgbGreen, 20);
    EXPECT_EQ(fromFile.rgbBlue, 30);
    EXPECT_EQ(viewport().getLayer(53)->getSurface().getPixel(1, 1), 3U);
    viewport().invalidateRect(0, 0, kBoardW, kBoardH);
    viewport().compose(false);
    EXPECT_EQ(*viewport().getSurface().pixelAddress(120, 30) & 0xFFFFFF, 0xFF8000U);
}

// ---- Billboards of other layers ----

// The ranges' layers rendered into a full-colour billboard equal
// ImageMagick's composite of their pictures; the reference layer's alpha
// goes into the billboard's at their offset, blurred by numpy's 5 × 5 box
// for kind 519 with bits 14 and 15 of 1.
TEST_F(AdvSystemBillboard, LayerCopiesAndReferenceAlpha) {
    runInDrive("convert -size 40x30 xc:'#336699' \\( -size 40x30 -seed 4 plasma: -colorspace Gray \\) -alpha off "
               "-compose CopyOpacity -composite PNG32:ref.png");
    const int full = UxAdvSystem::kBillboardFullColour;
    onScenario([&] {
        system_->billboard(5, "U:\\pic.png", 10, 10, 0, UxAdvSystem::kBillboardAtOnce, 16, 0, -2, full, 0, 0, 0, -1,
                           -1, 0, 0);
        system_->billboard(6, "U:\\pic.png", 50, 40, 0, UxAdvSystem::kBillboardAtOnce, 16, 0, -2, full, 0, 0, 0, -1,
                           -1, 0, 0);
        system_->billboard(7, "U:\\ref.png", 60, 50, 0, UxAdvSystem::kBillboardAtOnce, 16, 0, -2, full, 0, 0, 0, -1,
                           -1, 0, 0);
        FCNList<UxPairInt> ranges;
        ranges.append(UxPairInt(6, 5));
        system_->billboard(80, ranges, 0, 0, 200, 150, 0, UxAdvSystem::kBillboardAtOnce, 16, -2, full, 0, -1, 0, 0, 0,
                           0);
        FCNList<UxPairInt> none;
        system_->billboard(81, none, 50, 40, 100, 80, 0, UxAdvSystem::kBillboardAtOnce, 16, -2, full | 0x2, 0, 7, 0,
                           0, 0, 0);
        system_->billboard(82, none, 50, 40, 100, 80, 0, UxAdvSystem::kBillboardTransparent, 16, -2,
                           full | 0x2 | 0x4000, 0, 7, 0, 0, 0, 0);
    });
    saveLayer(80, "copy.png");
    runInDrive("convert -size 200x150 xc:black pic.png -geometry +10+10 -composite pic.png -geometry +50+40 "
               "-composite PNG24:wantcopy.png");
    EXPECT_EQ(differingPixels("copy.png", "wantcopy.png"), 0);

    FCLock hold(viewport().getViewportLock());
    const FCVSurface* ref = viewport().getLayer(7)->getSurface().alphaSurface();
    const FCVSurface* plain = viewport().getLayer(81)->getSurface().alphaSurface();
    const FCVSurface* blurred = viewport().getLayer(82)->getSurface().alphaSurface();
    ASSERT_NE(ref, nullptr);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(blurred, nullptr);
    std::vector<std::uint32_t> grey;
    int wrong = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            grey.push_back(ref->getPixel(x, y));
            wrong += plain->getPixel(x + 10, y + 10) != ref->getPixel(x, y);
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(plain->getPixel(9, 10), 0);
    EXPECT_EQ(plain->getPixel(50, 40), 0);
    // The grey values as the blue channel of the pixels numpy reads.
    const std::vector<std::uint32_t> want = boardNumpy(drive_.host(), grey, 40, 30, "box(a,5)");
    ASSERT_EQ(want.size(), grey.size());
    wrong = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) wrong += blurred->getPixel(x + 10, y + 10) != (want[y * 40 + x] & 0xFF);
    }
    EXPECT_EQ(wrong, 0);
}

// ---- Removal ----

// The record's modes: 0 and a mode above 5 with a time leave the layer;
// without a time every mode of 3 or more hides and releases (mode 5 does
// not move); a set releases its layers only.
TEST_F(AdvSystemBillboard, RemovalRecordModes) {
    struct Case {
        const char* name;
        int mode;
        int time;
        int direction;
        bool withSet;
        bool ownKept;
    };
    const Case cases[] = {
        {"mode 0 untouched", 0, 300, 0, false, true},
        {"mode 6 with a time untouched", 6, 300, 0, false, true},
        {"mode 6 without a time removes", 6, 0, 0, false, false},
        {"mode 5, direction 2, time 0", 5, 0, 2, false, false},
        {"mode 2 fades", 2, 100, 0, false, false},
        {"mode 1 without a set", 1, 0, 0, false, false},
        {"a set releases its layers", 3, 300, 0, true, true},
        {"negative time counts as 0", 4, -5, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plainLayer(60, 100, 100, 50, 40);
        plainLayer(61, 10, 10, 20, 20);
        plainLayer(62, 40, 10, 20, 20);
        const std::set<std::int32_t> set = {62, 61};
        UxAdvSystem::RB_PARAMS_ p;
        p.layer = 60;
        p.mode = c.mode;
        p.time = static_cast<pf::ULONG>(c.time);
        p.direction = c.direction;
        p.layers = c.withSet ? &set : nullptr;
        onScenario([&] { system_->removeBillboardEx(p); });
        EXPECT_EQ(inUse(60), c.ownKept);
        if (c.ownKept) {
            EXPECT_TRUE(visible(60));
            EXPECT_EQ(rect(60), FCRect(100, 100, 150, 140));
        }
        EXPECT_EQ(inUse(61), !c.withSet);
        EXPECT_EQ(inUse(62), !c.withSet);
    }
}

// Mode 5's end places: the corners and sides just off the screen.
TEST_F(AdvSystemBillboard, MoveOutEndPlaces) {
    const std::pair<int, int> ends[] = {{-50, -40}, {100, -40}, {kBoardW, -40},     {-50, 200},
                                        {kBoardW, 200}, {-50, kBoardH}, {100, kBoardH}, {kBoardW, kBoardH}};
    for (int direction = 0; direction < 9; ++direction) {
        SCOPED_TRACE(direction);
        plainLayer(60, 100, 200, 50, 40);
        onScenario([&] { system_->moveOutBillboard(60, 60, 0, direction); });
        const FCRect r = rect(60);
        const std::pair<int, int> want = direction < 8 ? ends[direction] : std::pair<int, int>{100, 200};
        EXPECT_EQ(r.getLeft(), want.first);
        EXPECT_EQ(r.getTop(), want.second);
    }
}

// The plain form: -1 releases, 0 hides and releases, a time fades, a
// picture wipes, an animation plays out; the slots are left empty.
TEST_F(AdvSystemBillboard, RemovalPlainForm) {
    FCVSurface wipe(64, 64, 0);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) *wipe.pixelAddress(x, y) = static_cast<pf::BYTE>(x * 4);
    }
    ASSERT_TRUE(UxGyuImage::saveSurface8(&wipe, nullptr, "U:\\wipe.gyu", 0, 0, nullptr));
    drive_.writeFile("out.dlt", effects::test::countingDlt({4, true, false, 0, 20}));
    struct Case {
        const char* name;
        pf::ULONG flags;
        pf::ULONG time;
        const char* file;
    };
    const Case cases[] = {
        {"release only", 0, 0xFFFFFFFF, nullptr},
        {"hide through the scheduler", UxAdvSystem::kRemoveHideByScheduler, 0, nullptr},
        {"fade", 0, 120, nullptr},
        {"wipe", UxAdvSystem::kRemoveTile | UxAdvSystem::kRemoveMirrorLR, 120, "U:\\wipe.gyu"},
        {"animation", UxAdvSystem::kRemoveAnimation, 120, "U:\\out.dlt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plainLayer(60, 100, 100, 64, 64);
        onScenario([&] { system_->removeBillboardEx(60, c.flags, c.time, c.file); });
        EXPECT_FALSE(inUse(60));
    }
    using Kind = UxAsyncSubsystem::TmKind;
    UxAsyncSubsystem& s = system_->asyncSubsystem();
    EXPECT_EQ(s.tmSlot(UxAsyncSubsystem::tmSlotIndex(Kind::kAlphaTransition, 1)), nullptr);
    EXPECT_EQ(s.tmSlot(UxAsyncSubsystem::tmSlotIndex(Kind::kDelta, 2)), nullptr);
    // Nothing for a layer out of range or not in use.
    onScenario([&] {
        system_->removeBillboardEx(224, 0, 0, nullptr);
        system_->removeBillboard(60, 100, true, nullptr);
    });
}

// ---- Delayed billboards ----

// The logo fades in over 300 ms to 12, stays 4000 ms, fades out over 800
// ms; a second call shows nothing; a missing file does nothing.
TEST_F(AdvSystemBillboard, LogoLevels) {
    runInDrive("convert -size 40x20 xc:'#3060C0' PNG24:logo.png");
    tickByHand();
    record(70);
    pf::DWORD start = 0;
    onScenario([&] {
        start = system_->asyncSubsystem().nowTime();
        system_->poweredByPelorin(70, "U:\\logo.png", 10, 10);
    });
    EXPECT_TRUE(system_->isPoweredByPelorinShown());
    boardTicks(6000);
    // Where the level first rose, first stood at 12, last stood at 12 and
    // came back to 0; within two ticks.
    const auto seen = samples();
    pf::DWORD rise = 0, up = 0, down = 0, end = 0;
    for (const auto& [c, l] : seen) {
        if (c < start) continue;
        if (l > 0 && rise == 0) rise = c;
        if (l == 12 && up == 0) up = c;
        if (l == 12) down = c;
        if (l == 0 && down != 0 && end == 0) end = c;
    }
    ASSERT_NE(rise, 0U);
    ASSERT_NE(up, 0U);
    ASSERT_NE(end, 0U);
    constexpr int kTicks = 2 * kBoardTick;
    EXPECT_NEAR(static_cast<int>(up - rise), 300, kTicks);
    EXPECT_NEAR(static_cast<int>(down - up), 4000, kTicks);
    EXPECT_NEAR(static_cast<int>(end - down), 800, kTicks);
    EXPECT_EQ(levelAt(seen, up + 2000), 12);
    EXPECT_NEAR(levelAt(seen, down + 400), 6, 1);

    onScenario([&] { system_->poweredByPelorin(70, "U:\\logo.png", 10, 10); });
    const pf::DWORD again = samples().back().first;
    boardTicks(1000);
    ASSERT_GT(samples().back().first, again + 900);
    for (const auto& [c, l] : samples()) {
        if (c > again) {
            EXPECT_EQ(l, 0);
        }
    }
    onScenario([&] { system_->delayBillboard(71, "U:\\none.png", 0, 0, 100, 100, 100, 0, 16, 0, 0, 0); });
    EXPECT_FALSE(inUse(71));
    onScenario([&] { system_->exitPbP(70); });
    EXPECT_FALSE(inUse(70));
}

// leaveStill (true, 500, -1) brings the stored layer back from 0 to its
// level of 12 over 500 ms while the screen cross-fades.
TEST_F(AdvSystemBillboard, LeaveStillLevelsOnAFakeClock) {
    plainLayer(5, 100, 80, 200, 150);
    onScenario([&] {
        system_->view()->getViewport()->setLayerAlpha(5, 12);
        system_->enterStill(5, -1, -1, -1, -1, -1);
    });
    EXPECT_FALSE(visible(5));
    recordOnFakeClock(5);
    pf::DWORD start = 0;
    onScenario([&] {
        start = system_->asyncSubsystem().nowTime();
        system_->leaveStill(true, 500, -1);
    });
    // From where the level first rose: 12 after 500 ms, half way after
    // 250 (the first rise is a level of 1, some 40 ms into the fade). The
    // fade has ended; the render thread's next tick records its level.
    EXPECT_TRUE(boardWaitFor([&] { return !samples().empty() && samples().back().second == 12; }));
    // The render thread may tick between the clock's reading and the
    // call; those ticks still see the hidden layer at its stored 12. The
    // fade begins where the level first falls below it.
    const auto seen = samples();
    pf::DWORD begin = 0, rise = 0, full = 0;
    for (const auto& [c, l] : seen) {
        if (c < start) continue;
        if (l < 12 && begin == 0) begin = c;
        if (begin == 0) continue;
        if (l > 0 && rise == 0) rise = c;
        if (l == 12 && full == 0) full = c;
    }
    ASSERT_NE(begin, 0U);
    ASSERT_NE(rise, 0U);
    ASSERT_NE(full, 0U);
    EXPECT_EQ(levelAt(seen, begin), 0);
    EXPECT_NEAR(static_cast<int>(full - rise), 460, 120);
    EXPECT_NEAR(levelAt(seen, rise + 210), 6, 2);
    EXPECT_EQ(level(5), 12);
    EXPECT_TRUE(visible(5));
    EXPECT_FALSE(system_->isStillActive());
}

// ---- The effects' link ----

// The recorder's end picture: centred, faded in to 16; taken away again.
TEST_F(AdvSystemBillboard, LinkShowsAndRemovesTheRecorderPicture) {
    bool shown = false;
    onScenario([&] { shown = AdvSystemLink::instance().billboard(*system_, 205, "U:\\pic.png", 0); });
    EXPECT_TRUE(shown);
    EXPECT_EQ(level(205), 16);
    EXPECT_EQ(rect(205), FCRect(300, 250, 500, 350));
    onScenario([&] { AdvSystemLink::instance().removeBillboardEx(*system_, 205, 0); });
    EXPECT_FALSE(inUse(205));
}

}  // namespace
