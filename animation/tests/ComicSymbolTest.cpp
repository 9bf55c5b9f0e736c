// Comic symbols on a layer: a sprite symbol from the sprite manager and a
// delta symbol from a DLT file play over the layer picture, and every frame
// composed from the layer's dirty rectangles equals a full composition;
// symbols made and deleted from two threads while the render thread ticks.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "animation/AnimationStartup.h"
#include "animation/UxSprite.h"
#include "animation/UxSpriteManager.h"
#include "animation/tests/DltFixture.h"
#include "foundation/FCLock.h"
#include "platform/kernel/Clock.h"
#include "platform/testing/TempDrive.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "viewport/FCLayerSurfaceAnimation.h"
#include "viewport/FCLayerViewport.h"

namespace {

using namespace std::chrono_literals;
using namespace dlt_test;

constexpr int kLayer = 2;
// A symbol's surface id: manpu 42 of set 1.
constexpr std::uint32_t kSymbolId = 0x102A;
constexpr std::uint32_t kDeltaKind = 0x200000;

// An 8-bit strip of four 8 × 8 cells, cell n of index n + 1 whose colour
// is red 0x40 × (n + 1).
void writeSymbolStrip(const char* path) {
    FCVSurface strip(32, 8, 0);
    for (int n = 0; n < 4; ++n) {
        const FCRect cell(8 * n, 0, 8 * n + 8, 8);
        strip.fill(n + 1, &cell);
        strip.setPaletteEntry(n + 1, 0x40 * (n + 1) - 1, 0x10, 0x20);
    }
    strip.saveBmp(path);
}

// A 6 × 4 delta animation: a grey snapshot, then a lighter pixel block.
std::string deltaBytes() {
    DltFile f(6, 4, kFull);
    f.snapshotRaw(pixelBytes(std::vector<pf::DWORD>(24, 0x404040)));
    f.raw({1, 1, 3, 2}, pixelBytes(std::vector<pf::DWORD>(6, 0xA0A0A0)));
    f.raw({0, 0, 2, 1}, pixelBytes(std::vector<pf::DWORD>(2, 0x102030)));
    f.blockEnd();
    return f.text();
}

class ComicSymbols : public ::testing::Test {
protected:
    void SetUp() override {
        AnimationStartup::install();
        writeSymbolStrip("T:\\mp.bmp");
        drive_.writeFile("sym.dlt", deltaBytes());
        viewport_.createLayerBase(64, 48);
        viewport_.getBasePicture()->fill(0x00336699);
        viewport_.createLayer(kLayer, 40, 24, 0, 0, 40, 24, 10, 20, 40, 24, 0, 0, -2, 16, -1, 0);
        FCLayerSurface& l = layer();
        l.setVisible(true);
        l.fill(0, nullptr, nullptr);
        l.getSurface().surface8()->fillPalette(0x00CC8844, 0, 1);
        l.setPaletteFrom(*l.getSurface().surface8(), 0, 256);
        viewport_.invalidate(FCRect(0, 0, 64, 48), false);
        viewport_.compose(false);
    }

    FCLayerSurface& layer() { return *viewport_.getLayer(kLayer); }

    bool addSprite(int id, int x, int y, const char* text, bool loop) {
        return layer().addAnimation(id, x, y, 16, kSymbolId, "T:\\mp.bmp", 4, 0, text, loop ? 1 : 0, 50, true);
    }

    // One frame as the scheduler runs it: the animations step, their
    // rectangles are invalidated, and the viewport composes them.
    void frame(pf::DWORD now) {
        FCLock hold(viewport_.getViewportLock());
        FCLayerSurface::RectOrder changed;
        if (layer().stepAnimations(now, changed)) {
            for (const FCRect& rect : changed) viewport_.invalidateRect(rect);
        }
        viewport_.compose(false);
    }

    // Pixels where the composed picture differs from a full composition.
    int staleAfterFrame() {
        const FCVSurface24 incremental(viewport_.getSurface());
        viewport_.invalidate(FCRect(0, 0, 64, 48), false);
        viewport_.compose(false);
        int stale = 0;
        for (int y = 0; y < 48; ++y) {
            for (int x = 0; x < 64; ++x) {
                if (viewport_.getSurface().getPixel(x, y) != incremental.getPixel(x, y)) ++stale;
            }
        }
        return stale;
    }

    pf::COLORREF at(int x, int y) { return viewport_.getSurface().getPixel(x, y); }

    platform::testing::TempDrive drive_{'T'};
    FCLayerViewport viewport_{nullptr, FCString("view"), 0, 0, 64, 48};
};

TEST_F(ComicSymbols, SpriteAndDeltaSymbolsPlayOverTheLayer) {
    const pf::COLORREF layerColour = at(12, 22);
    ASSERT_TRUE(addSprite(1, 2, 2, "ab(6,0)c{0,3}d", false));
    ASSERT_TRUE(layer().addAnimation(2, 20, 6, 16, kDeltaKind, "T:\\sym.dlt", 0, 0, nullptr, 0, 50, true));
    auto* sprite = dynamic_cast<UxSprite*>(layer().findAnimation(1)->getSprite());
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getSurfaceId(), static_cast<int>(kSymbolId));

    // Each step draws where its rectangles say (the sprite at the layer's
    // origin (10, 20) plus its position (2, 2) plus its sequence's offset),
    // and nothing stale is left behind by a frame that moved or went.
    struct Seen {
        pf::DWORD now;
        int x, y;
        int red;  // -1: the layer shows
    };
    const Seen seen[] = {{1000, 13, 23, 0x3F}, {1050, 13, 23, -1}, {1050, 19, 23, 0x7F},
                         {1150, 19, 26, 0xBF}, {1250, 19, 32, 0xFF}, {1300, 19, 32, -1}};
    for (pf::DWORD now = 1000; now <= 1400; now += 50) {
        SCOPED_TRACE(now);
        frame(now);
        EXPECT_EQ(staleAfterFrame(), 0);
        for (const Seen& s : seen) {
            if (s.now != now) continue;
            if (s.red < 0) {
                EXPECT_EQ(at(s.x, s.y), layerColour) << s.x << "," << s.y;
            } else {
                EXPECT_EQ(at(s.x, s.y) & 0xFF, static_cast<pf::COLORREF>(s.red)) << s.x << "," << s.y;
            }
        }
        if (now == 1000) {
            EXPECT_EQ(at(30, 26), 0x404040u) << "the delta symbol's first frame";
        }
    }
    EXPECT_FALSE(layer().hasAnimations()) << "both symbols ended and went";
    EXPECT_EQ(at(31, 27), layerColour);
    EXPECT_EQ(UxSpriteManager::instance().getSurfaceUses(static_cast<int>(kSymbolId)), -1);
}

TEST_F(ComicSymbols, TheDeltaSymbolShowsItsFrames) {
    ASSERT_TRUE(layer().addAnimation(2, 20, 6, 16, kDeltaKind, "T:\\sym.dlt", 0, 0, nullptr, 0, 50, true));
    frame(1000);
    EXPECT_EQ(at(30, 26), 0x404040u);
    frame(1050);
    EXPECT_EQ(at(32, 28), 0xA0A0A0u);
    EXPECT_EQ(staleAfterFrame(), 0);
}

TEST_F(ComicSymbols, SymbolsComeAndGoFromTwoThreadsWhileTheRenderThreadTicks) {
    struct Ticks {
        std::atomic<int> count{0};
        static std::uint32_t step(FCLayerViewport* viewport, std::uintptr_t argument) {
            auto* self = reinterpret_cast<Ticks*>(argument);
            FCLayerSurface::RectOrder changed;
            if (viewport->getLayer(kLayer)->stepAnimations(pf::timeGetTime(), changed)) {
                for (const FCRect& rect : changed) viewport->invalidateRect(rect);
            }
            ++self->count;
            return 0;
        }
    } ticks;
    viewport_.setExtensionProc(0, Ticks::step, reinterpret_cast<std::uintptr_t>(&ticks));
    viewport_.start(20);

    std::atomic<int> made{0};
    const auto symbols = [&](int firstId) {
        for (int round = 0; round < 40; ++round) {
            const int id = firstId + round % 4;
            {
                FCLock hold(viewport_.getViewportLock());
                if (addSprite(id, round % 30, round % 14, "abcd", true)) ++made;
            }
            std::this_thread::sleep_for(1ms);
            if (round % 3 == 0) {
                FCLock hold(viewport_.getViewportLock());
                layer().removeAnimation(id);
            }
        }
    };
    std::thread first(symbols, 10);
    std::thread second(symbols, 20);
    first.join();
    second.join();
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (ticks.count.load() < 3 && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(5ms);
    viewport_.stopRenderThread();
    EXPECT_EQ(made.load(), 80);
    EXPECT_GE(ticks.count.load(), 3);

    {
        FCLock hold(viewport_.getViewportLock());
        layer().clearAnimations();
    }
    EXPECT_EQ(UxSpriteManager::instance().getSurfaceUses(static_cast<int>(kSymbolId)), -1);
    EXPECT_EQ(UxSpriteManager::instance().allocId(), 0) << "every id given back";
    UxSpriteManager::instance().releaseId(0);
}

}  // namespace
