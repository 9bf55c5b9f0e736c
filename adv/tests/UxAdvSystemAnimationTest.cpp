// The delta animations on the 800 × 600 view, hand-ticked on the fake
// clock (the scheduler's waits end at once), with animations built by the
// writer from ImageMagick frames: the layers made and their alpha planes
// by flags and mask mode; the slots' ids, queues and seen pictures with
// the check base; the composite surface against ImageMagick's last frame;
// headers refused before anything is made; the ends with their layers and
// clippers; the billboard animation; and the scene fade-out's settle.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "adv/AdvSystemLink.h"
#include "adv/UxSettleEffectsFlag.h"
#include "adv/tests/AdvClipFixture.h"
#include "animation/UxDeltaAnimation.h"
#include "animation/UxDeltaDecoder.h"
#include "effects/EffectsServices.h"
#include "effects/TmAsyncDelta.h"
#include "foundation/FCLock.h"
#include "foundation/FCRect.h"
#include "foundation/LittleEndian.h"
#include "surface/FCVSurface.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"

namespace {

using adv::test::AdvClipFixture;

constexpr int kAnimW = 40;
constexpr int kAnimH = 30;
// Picture ids of the animations by id: plain, 17 levels, 256 values.
constexpr int kAnimPlainId = 11;
constexpr int kAnimLevelsId = 12;
constexpr int kAnimValuesId = 13;
// A looping plain animation.
constexpr int kAnimLoopId = 14;

class AdvSystemAnimation : public AdvClipFixture {
protected:
    AdvSystemAnimation() {
        // The delta draws into the composite surface through the link.
        previousAnimLink_ = EffectsServices::installSystemLink(&AdvSystemLink::instance());
        buildAnimation(kAnimPlainId, 0);
        buildAnimation(kAnimLevelsId, 17);
        buildAnimation(kAnimValuesId, 256);
    }
    ~AdvSystemAnimation() override { EffectsServices::installSystemLink(previousAnimLink_); }
    EffectsServices::SystemLink* previousAnimLink_ = nullptr;

    // The animation id's file, relative to the drive's root.
    std::string animRelative(int id) {
        FCString name;
        system_->createDltFilename(name, id);
        std::string relative = name.getText();
        for (char& c : relative) c = c == '\\' ? '/' : c;
        return relative;
    }
    std::string animPath(int id) { return "U:\\" + std::string(windowsName(animRelative(id))); }
    static std::string windowsName(std::string relative) {
        for (char& c : relative) c = c == '/' ? '\\' : c;
        return relative;
    }
    // Three plasma frames of kAnimW × kAnimH without black (which the
    // writer keeps as 1), with a mask an alpha gradient that the writer
    // turns into the mask, built into id's file by the delta-animation
    // writer, 20 ms a frame.
    void buildAnimation(int id, int maskLevels, bool loop = false) {
        const std::string folder = "frames" + std::to_string(id);
        std::filesystem::create_directories(drive_.hostPath(folder));
        std::filesystem::create_directories(drive_.hostPath(folder + "m"));
        const std::string relative = animRelative(id);
        std::filesystem::create_directories(std::filesystem::path(drive_.hostPath(relative)).parent_path());
        const std::string size = std::to_string(kAnimW) + "x" + std::to_string(kAnimH);
        for (int k = 1; k <= 3; ++k) {
            const std::string frame = folder + "/f" + std::to_string(k) + ".png";
            const std::string plasma = "-size " + size + " -seed " + std::to_string(id * 10 + k) + " plasma: -alpha off +level 2%,100%";
            if (maskLevels == 0) {
                runInDrive("convert " + plasma + " PNG24:" + frame);
            } else {
                runInDrive("convert " + plasma + " -size " + size +
                           " gradient:white-black -alpha off -compose CopyOpacity -composite PNG32:" + frame);
            }
        }
        std::string list = "src U:\\" + folder + "\ncmpsrc U:\\" + folder +
                           "\nfname f*.png\nfullcolor 1\nmode 0\nsnap 1\nstart 1\nend 3\nwait 20\n";
        if (loop) list += "loop 1\n";
        if (maskLevels != 0) list += "masksrc U:\\" + folder + "m\nmask " + std::to_string(maskLevels) + ", 1\n";
        list += "dest U:\\" + windowsName(relative) + "\n";
        drive_.writeFile("anim.lst", list);
        UxDeltaAnimation writer;
        writer.parseList("U:\\anim.lst", 0);
        ASSERT_GT(writer.build(), 0) << list;
    }

    TmAsyncDelta* delta(int index) { return system_->asyncSubsystem().deltaAt(index); }
    // What a layer is, read under the view's lock.
    struct AnimLayer {
        bool inUse = false;
        bool visible = false;
        int level = -1;
        int width = 0;
        int height = 0;
        int x = 0;
        int y = 0;
        int alphaMode = 0;
        bool additive = false;
        int alphaAtOrigin = -1;
    };
    AnimLayer layerOf(int layer) {
        AnimLayer a;
        FCRect rect;
        system_->view()->getLayerRect(rect, layer);
        FCLock hold(viewport().getViewportLock());
        a.inUse = viewport().isLayerInUse(layer);
        if (!a.inUse) return a;
        FCLayerSurface* l = viewport().getLayer(layer);
        UxLayerSurface& s = l->getSurface();
        a.visible = l->isVisible();
        a.level = l->getLevel();
        a.width = s.width();
        a.height = s.height();
        a.x = rect.getLeft();
        a.y = rect.getTop();
        a.alphaMode = s.alphaMode();
        a.additive = s.isAdditive();
        if (s.alphaSurface() != nullptr) a.alphaAtOrigin = *s.alphaSurface()->pixelAddress(0, 0);
        return a;
    }
    void makeLayer(int layer, int w, int h) {
        viewport().createLayer(layer, w, h, 0, 0, w, h, 0, 0, w, h, 0, 0, -2, 16, -1, 0);
    }
    void initById(int index, int id, int layer, pf::ULONG flags, int w = 0, int h = 0) {
        onScenario([&] { system_->initAnimation(index, id, layer, 7, 9, w, h, -2, 20, 0, flags, nullptr, nullptr); });
    }
    bool seen(int id) { return system_->resourceManager().isExperienceCg(id); }
    // One tick after ms of the fake clock.
    void animTick(pf::DWORD ms) {
        pf::advanceFakeClock(ms);
        tick();
    }
    // The slot's current animation, read under the view's lock.
    int currentAnimId(int index) {
        FCLock hold(viewport().getViewportLock());
        return delta(index)->currentId();
    }
    // The work on the scenario thread while the test's own thread ticks
    // every 10 ms of the fake clock, as the render thread would, until the
    // slot plays the id: then the ticks stop, however late the scenario
    // thread sees that, so that nothing plays on past it.
    void tickingUntil(int index, int id, const std::function<void()>& work) {
        std::atomic<bool> done{false};
        std::thread ticker([&] {
            while (!done.load()) {
                if (currentAnimId(index) != id) animTick(10);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        onScenario(work);
        done = true;
        ticker.join();
    }
};

// Each case initialises one slot by id: a layer not in use is made at the
// place, at least w × h and as large as the animation, shown at level 0,
// with the alpha plane its flags and the file's mask mode give; a layer in
// use keeps its size and gets an opaque plane only with flag 0x1.
TEST_F(AdvSystemAnimation, LayerSizesAndAlphaPlanesByFlagsAndMaskMode) {
    struct Case {
        const char* what;
        int id;
        pf::ULONG flags;
        bool inUse;
        int w, h;
        int wantW, wantH;
        int alphaMode;
        bool additive;
    };
    const Case cases[] = {
        {"plain", kAnimPlainId, 0, false, 0, 0, kAnimW, kAnimH, 0, false},
        {"raised to w", kAnimPlainId, 0, false, 64, 10, 64, kAnimH, 0, false},
        {"raised to h", kAnimPlainId, 0, false, 10, 50, kAnimW, 50, 0, false},
        {"17 levels", kAnimLevelsId, 0, false, 0, 0, kAnimW, kAnimH, 1, false},
        {"256 values", kAnimValuesId, 0, false, 0, 0, kAnimW, kAnimH, 2, false},
        {"flag 0x1 without a mask", kAnimPlainId, 0x1, false, 0, 0, kAnimW, kAnimH, 1, false},
        {"flag 0x80: mode 2", kAnimPlainId, 0x80, false, 0, 0, kAnimW, kAnimH, 2, false},
        {"flag 0x80 over 17 levels", kAnimLevelsId, 0x80 | 0x1, false, 0, 0, kAnimW, kAnimH, 2, false},
        {"additive, values, no 0x1", kAnimValuesId, 0x100, false, 0, 0, kAnimW, kAnimH, 0, true},
        {"additive, values, 0x1", kAnimValuesId, 0x101, false, 0, 0, kAnimW, kAnimH, 2, true},
        {"additive, plain, 0x1", kAnimPlainId, 0x101, false, 0, 0, kAnimW, kAnimH, 1, true},
        {"in use, values, 0x1", kAnimValuesId, 0x1, true, 0, 0, 30, 20, 2, false},
        {"in use, plain, 0x1", kAnimPlainId, 0x1, true, 0, 0, 30, 20, 1, false},
        {"in use, values, no flag", kAnimValuesId, 0, true, 0, 0, 30, 20, 0, false},
    };
    int layer = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int index = layer % 10;
        if (c.inUse) onScenario([&] { makeLayer(layer, 30, 20); });
        initById(index, c.id, layer, c.flags, c.w, c.h);
        const AnimLayer a = layerOf(layer);
        ASSERT_TRUE(a.inUse);
        EXPECT_EQ(a.width, c.wantW);
        EXPECT_EQ(a.height, c.wantH);
        EXPECT_TRUE(a.visible);
        EXPECT_EQ(a.alphaMode, c.alphaMode);
        EXPECT_EQ(a.additive, c.additive);
        if (c.inUse) {
            EXPECT_EQ(a.level, 16) << "a layer in use keeps its level";
            if (c.alphaMode == 2) {
                EXPECT_EQ(a.alphaAtOrigin, 255) << "an opaque plane";
            }
        } else {
            EXPECT_EQ(a.level, 0);
            EXPECT_EQ(a.x, 7);
            EXPECT_EQ(a.y, 9);
        }
        ASSERT_NE(delta(index), nullptr);
        EXPECT_EQ(delta(index)->layer(), layer);
        onScenario([&] { system_->exitAnimation(index, 0, false); });
        EXPECT_FALSE(layerOf(layer).inUse);
        ++layer;
    }
}

// The slots' current ids and the seen pictures with the check base; the
// queues of prepareAnimations; appendAnimations with flag 1 and the
// current id last adds nothing.
TEST_F(AdvSystemAnimation, IdsQueuesAndSeenPictures) {
    onScenario([&] {
        system_->setAnimationCheckBaseIndex(100);
        system_->initAnimation(3, kAnimPlainId, 50, 0, 0, 0, 0, -2, 20, 0, 0, nullptr, nullptr);
    });
    const AnimationIds& ids = system_->animationIds();
    EXPECT_EQ(ids.current(3), kAnimPlainId);
    EXPECT_TRUE(seen(100 + kAnimPlainId));
    EXPECT_FALSE(seen(kAnimPlainId)) << "counted with the base";
    EXPECT_EQ(ids.current(2), -1) << "other slots untouched";

    struct Case {
        const char* what;
        std::vector<int> pairs;  // (id, wait) ..., up to six pairs
        bool append;             // appendAnimations with flag 1
        int wantCurrent;
        int wantQueued;
    };
    const Case cases[] = {
        {"an empty list keeps its end value", {-5}, false, -5, 0},
        {"two pairs: the last id", {kAnimLevelsId, 20, kAnimValuesId, -1}, false, kAnimValuesId, 2},
        {"six pairs", {11, 1, 12, 2, 13, 3, 11, 4, 12, 5, 13, 6}, false, 13, 6},
        {"append, flag 1, the current id last", {kAnimPlainId, 20, kAnimValuesId, 20, 13, 20}, true, 13, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = delta(3)->queueSize();
        std::vector<int> a = c.pairs;
        a.resize(12, -1);
        onScenario([&] {
            if (c.append) {
                system_->appendAnimations(3, UxAdvSystem::kAppendUnlessCurrent, a[0], a[1], a[2], a[3], a[4], a[5],
                                          a[6], a[7], a[8], a[9], a[10], a[11]);
            } else {
                system_->prepareAnimations(3, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10],
                                           a[11]);
            }
        });
        EXPECT_EQ(ids.current(3), c.wantCurrent);
        EXPECT_EQ(delta(3)->queueSize() - before, c.wantQueued);
    }
    EXPECT_TRUE(seen(100 + kAnimValuesId));
    // The list form stops at the first negative id; slots outside 0 to 9
    // are ignored.
    const int list[] = {kAnimLevelsId, 20, -7, kAnimValuesId, 20};
    const int before = delta(3)->queueSize();
    onScenario([&] {
        system_->prepareAnimations(3, list);
        system_->prepareAnimation(10, kAnimPlainId, -1, 20, 0);
        system_->initAnimation(-1, kAnimPlainId, 51, 0, 0, 0, 0, -2, 20, 0, 0, nullptr, nullptr);
    });
    EXPECT_EQ(delta(3)->queueSize(), before + 1);
    EXPECT_EQ(ids.current(3), kAnimLevelsId);
    EXPECT_FALSE(layerOf(51).inUse);
}

// appendAnimations ends the running loop so that the queue follows: it
// returns once the first new animation plays, ticked meanwhile.
TEST_F(AdvSystemAnimation, AppendedAnimationFollowsTheLoop) {
    buildAnimation(kAnimLoopId, 0, true);
    onScenario([&] {
        system_->initAnimation(4, kAnimLoopId, 52, 0, 0, 0, 0, -2, 20, kAnimLoopId, 0, nullptr, nullptr);
        system_->execAnimation(4, -1, 0, -1);
    });
    for (int i = 0; i < 10; ++i) animTick(20);
    ASSERT_EQ(delta(4)->currentId(), kAnimLoopId);
    tickingUntil(4, kAnimValuesId, [&] {
        system_->appendAnimations(4, 0, kAnimValuesId, 20, kAnimPlainId, 20, -1, 0, -1, 0, -1, 0, -1, 0);
    });
    EXPECT_EQ(delta(4)->currentId(), kAnimValuesId);
    EXPECT_EQ(system_->animationIds().current(4), kAnimPlainId);
}

// The proxy codes come in the proxy argument as values: -2 and -3 set the
// delta's two proxy fills, -1 clears both (a name is none of them).
TEST_F(AdvSystemAnimation, ProxyCodes) {
    struct Case {
        const char* what;
        int code;
        pf::ULONG flags;
        int wantMode;
    };
    const Case cases[] = {
        {"-2: the first fill", UxAdvSystem::kProxyFill1, 0, 1},
        {"-3: the second fill", UxAdvSystem::kProxyFill2, 0, 2},
        {"-1 clears the fills given", UxAdvSystem::kProxyById, 0xC000, 0},
        {"none keeps the flags", 0, 0x8000, 2},
    };
    EXPECT_EQ(UxAdvSystem::animationProxyCode("name.gyu"), 0);
    EXPECT_EQ(UxAdvSystem::animationProxyCode(nullptr), 0);
    const std::string file = animPath(kAnimPlainId);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const char* proxy = c.code != 0 ? UxAdvSystem::animationProxy(c.code) : nullptr;
        EXPECT_EQ(UxAdvSystem::animationProxyCode(proxy), c.code);
        onScenario([&] {
            system_->initAnimation(1, file.c_str(), 60, 0, 0, 0, 0, -2, 20, 0, c.flags, proxy, nullptr);
        });
        ASSERT_NE(delta(1), nullptr);
        EXPECT_EQ(delta(1)->proxyMode(), c.wantMode);
    }
}

// By id, proxy -1 takes the id's still picture when it exists: the wait
// for the animation cut short (the clock stands) draws it into the layer;
// without the picture nothing stands in.
TEST_F(AdvSystemAnimation, ProxyPictureById) {
    FCString name;
    system_->createDltProxyFilename(name, kAnimPlainId);
    std::string relative = name.getText();
    for (char& c : relative) c = c == '\\' ? '/' : c;
    runInDrive("convert -size 8x8 xc:red PNG8:proxy.png");
    for (const bool withPicture : {false, true}) {
        SCOPED_TRACE(withPicture ? "with the picture" : "without");
        if (withPicture) {
            std::filesystem::copy_file(drive_.hostPath("proxy.png"), drive_.hostPath(relative),
                                       std::filesystem::copy_options::overwrite_existing);
        }
        onScenario([&] {
            system_->initAnimation(7, kAnimPlainId, 120, 0, 0, 0, 0, -2, 20, 0, 0,
                                   UxAdvSystem::animationProxy(UxAdvSystem::kProxyById), nullptr);
            system_->execAnimation(7, -1, 0, -1);
            system_->exitAnimation(7, UxAdvSystem::kAnimationKeepLayers, true);
        });
        EXPECT_EQ(delta(7), nullptr);
        FCLock hold(viewport().getViewportLock());
        ASSERT_TRUE(viewport().isLayerInUse(120));
        const FCVSurface* picture = viewport().getLayer(120)->getSurface().surface8();
        ASSERT_NE(picture, nullptr);
        const pf::COLORREF red = 0x0000FF;
        EXPECT_EQ(picture->getPaletteColor(picture->getPixel(3, 3)) == red, withPicture);
    }
}

// Flag 0x4 with a negative layer: over the 16 × 16 placeholder nothing
// happens, not even the delta; over a prepared work surface the composite
// surface is made at the place in the animation's size, and played to its
// end by hand it holds ImageMagick's last frame.
TEST_F(AdvSystemAnimation, CompositeSurfaceHoldsTheLastFrame) {
    const auto composite = [&] {
        system_->initAnimation(2, kAnimPlainId, -1, 100, 50, 0, 0, -2, 20, 0, UxAdvSystem::kAnimationComposite, nullptr,
                               nullptr);
    };
    onScenario(composite);
    EXPECT_EQ(delta(2), nullptr);
    EXPECT_FALSE(system_->isValidCompositeSurface());
    EXPECT_EQ(system_->animationIds().current(2), -1);
    EXPECT_FALSE(seen(kAnimPlainId));
    onScenario([&] {
        system_->createWork24(800, 600);
        composite();
        system_->execAnimation(2, 12, 0, -1);
    });
    ASSERT_NE(delta(2), nullptr);
    ASSERT_TRUE(system_->isValidCompositeSurface());
    EXPECT_EQ(system_->getCompositeRect(), FCRect(100, 50, 100 + kAnimW, 50 + kAnimH));
    EXPECT_EQ(system_->animationIds().current(2), kAnimPlainId);
    for (int i = 0; i < 12; ++i) animTick(20);
    {
        FCLock hold(viewport().getViewportLock());
        ASSERT_TRUE(system_->getCompositeWork()->saveAs(4, "U:\\composite.png", nullptr, 0, 0, nullptr));
    }
    EXPECT_EQ(differingPixels("composite.png", "frames11/f3.png"), 0);
    EXPECT_NE(differingPixels("composite.png", "frames11/f2.png"), 0) << "the frames differ";
}

// A header that is short, not a delta animation's, of an area of 0 or
// beyond the decoder's bounds makes nothing: no layer, no composite
// surface, no delta, no billboard.
TEST_F(AdvSystemAnimation, RefusedHeadersMakeNothing) {
    const auto header = [](pf::DWORD w, pf::DWORD h) {
        std::vector<unsigned char> out;
        for (const pf::DWORD word : {pf::DWORD{0x0103}, w, h, pf::DWORD{1}, pf::DWORD{0x2000}, pf::DWORD{50},
                                     pf::DWORD{0}, UxDeltaDecoder::kTag}) {
            appendU32(out, word);
        }
        return std::string(out.begin(), out.end());
    };
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"short", header(kAnimW, kAnimH).substr(0, 20)},
        {"untagged", std::string(32, 'x')},
        {"width 0", header(0, kAnimH)},
        {"height 0", header(kAnimW, 0)},
        {"side beyond the bound", header(UxDeltaDecoder::kMaxSide + 1, 2)},
        {"area beyond the bound", header(UxDeltaDecoder::kMaxSide, UxDeltaDecoder::kMaxSide)},
        {"empty", ""},
    };
    onScenario([&] { system_->createWork24(800, 600); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        drive_.writeFile("bad.dlt", c.bytes);
        onScenario([&] {
            system_->initAnimation(0, "U:\\bad.dlt", 70, 0, 0, 0, 0, -2, 20, 0, 0, nullptr, nullptr);
            system_->initAnimation(1, "U:\\bad.dlt", -1, 0, 0, 0, 0, -2, 20, 0, UxAdvSystem::kAnimationComposite,
                                   nullptr, nullptr);
            system_->billboardAnimation(71, "U:\\bad.dlt", 0, 0, 20);
        });
        EXPECT_FALSE(layerOf(70).inUse);
        EXPECT_FALSE(layerOf(71).inUse);
        EXPECT_FALSE(system_->isValidCompositeSurface());
        EXPECT_EQ(delta(0), nullptr);
        EXPECT_EQ(delta(1), nullptr);
    }
}

// exitAnimation: time -1 only ends the delta, its layer kept as it is;
// time 0 hides, a time fades out, both release the layer, waited for or
// not; a delta drawing into a clipper has the clipper destroyed.
TEST_F(AdvSystemAnimation, ExitsReleaseLayersAndClippers) {
    struct Case {
        const char* what;
        pf::ULONG time;
        bool wait;
        bool layerKept;
    };
    const Case cases[] = {
        {"-1", UxAdvSystem::kAnimationKeepLayers, false, true},
        {"-1, waited for", UxAdvSystem::kAnimationKeepLayers, true, true},
        {"at once", 0, false, false},
        {"at once, waited for", 0, true, false},
        {"faded", 120, false, false},
        {"faded, waited for", 120, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        onScenario([&] {
            system_->initAnimation(5, kAnimPlainId, 80, 0, 0, 0, 0, -2, 20, 0, 0, nullptr, nullptr);
            system_->execAnimation(5, 16, 0, -1);
        });
        animTick(20);
        EXPECT_EQ(layerOf(80).level, 16);
        onScenario([&] { system_->exitAnimation(5, c.time, c.wait); });
        EXPECT_EQ(delta(5), nullptr);
        const AnimLayer a = layerOf(80);
        EXPECT_EQ(a.inUse, c.layerKept);
        if (c.layerKept) {
            EXPECT_TRUE(a.visible);
            EXPECT_EQ(a.level, 16);
            onScenario([&] { system_->view()->releaseLayer(80, false); });
        }
    }
    // Empty slots and slots outside 0 to 9 are left alone.
    onScenario([&] {
        makeLayer(81, 8, 8);
        system_->exitAnimation(5, 0, false);
        system_->exitAnimation(10, 0, false);
    });
    EXPECT_TRUE(layerOf(81).inUse);

    const std::string file = animPath(kAnimPlainId);
    onScenario([&] {
        system_->createClipper(0, 0, 10, 20, nullptr);
        system_->initAnimation(6, file.c_str(), 0, 0, 0, 0, 0, -2, 20, 0, UxAdvSystem::kAnimationAtPlace, nullptr,
                               nullptr);
    });
    ASSERT_NE(delta(6), nullptr);
    EXPECT_TRUE(delta(6)->isTargetClipper());
    EXPECT_NE(viewport().getClipper(0), nullptr);
    onScenario([&] { system_->exitAnimation(6, 0, false); });
    EXPECT_EQ(delta(6), nullptr);
    EXPECT_EQ(viewport().getClipper(0), nullptr);
}

// enterAnimation starts slot 0 and fades its layer to the level (a
// negative level leaves it at 0); leaveAnimation removes it; viewAnimation
// plays, waits and removes.
TEST_F(AdvSystemAnimation, EnterViewAndLeave) {
    onScenario([&] { system_->enterAnimation(kAnimPlainId, 90, 12, 200, 5, 6, 0, 0, -2, 20, 0); });
    ASSERT_NE(delta(0), nullptr);
    AnimLayer a = layerOf(90);
    EXPECT_TRUE(a.visible);
    EXPECT_EQ(a.level, 12);
    EXPECT_EQ(a.x, 5);
    EXPECT_EQ(a.y, 6);
    EXPECT_EQ(system_->animationIds().current(0), kAnimPlainId);
    EXPECT_TRUE(seen(kAnimPlainId));
    onScenario([&] { system_->leaveAnimation(0, false); });
    EXPECT_EQ(delta(0), nullptr);
    EXPECT_FALSE(layerOf(90).inUse);

    const std::string file = animPath(kAnimValuesId);
    onScenario([&] { system_->enterAnimation(file.c_str(), 91, -1, 200, 0, 0, 0, 0, -2, 20, 0); });
    EXPECT_EQ(layerOf(91).level, 0) << "no fade for a negative level";
    EXPECT_EQ(layerOf(91).alphaMode, 2);
    onScenario([&] { system_->leaveAnimation(UxAdvSystem::kAnimationKeepLayers, false); });
    EXPECT_TRUE(layerOf(91).inUse);

    onScenario([&] { system_->viewAnimation(file.c_str(), 92, 16, 0, 0, 0, 0, 0, -2, 0); });
    EXPECT_EQ(delta(0), nullptr);
    EXPECT_FALSE(layerOf(92).inUse);
}

// billboardAnimation plays slot 0 once and waits: a new layer at the
// animation's size and place, at level 16 with the file's alpha plane; a
// layer in use that is large enough is only moved (a shown one keeps its
// size and level, a hidden one is shown); a smaller one is made anew.
TEST_F(AdvSystemAnimation, BillboardAnimationReusesOrMakesItsLayer) {
    struct Case {
        const char* what;
        int id;
        int existingW, existingH;  // 0: no layer in use
        bool existingShown;
        int wantW, wantH, wantLevel, wantAlpha;
    };
    const Case cases[] = {
        {"new, plain", kAnimPlainId, 0, 0, false, kAnimW, kAnimH, 16, 0},
        {"new, 17 levels", kAnimLevelsId, 0, 0, false, kAnimW, kAnimH, 16, 1},
        {"new, 256 values", kAnimValuesId, 0, 0, false, kAnimW, kAnimH, 16, 2},
        {"large and shown: moved", kAnimPlainId, 64, 48, true, 64, 48, 9, 0},
        {"large and hidden: moved and shown", kAnimPlainId, 64, 48, false, 64, 48, 9, 0},
        {"too small: made anew", kAnimPlainId, 20, 48, true, kAnimW, kAnimH, 16, 0},
    };
    int layer = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.existingW > 0) {
            onScenario([&] {
                viewport().createLayer(layer, c.existingW, c.existingH, 0, 0, c.existingW, c.existingH, 0, 0,
                                       c.existingW, c.existingH, 0, 0, -2, 9, -1, 0);
                if (c.existingShown) system_->view()->showLayer(layer, FCLayerViewport::kNoTransition, -1);
            });
        }
        onScenario([&] { system_->billboardAnimation(layer, c.id, 30, 40, 20); });
        EXPECT_EQ(delta(0), nullptr);
        const AnimLayer a = layerOf(layer);
        ASSERT_TRUE(a.inUse);
        EXPECT_TRUE(a.visible);
        EXPECT_EQ(a.width, c.wantW);
        EXPECT_EQ(a.height, c.wantH);
        EXPECT_EQ(a.level, c.wantLevel);
        EXPECT_EQ(a.alphaMode, c.wantAlpha);
        EXPECT_EQ(a.x, 30);
        EXPECT_EQ(a.y, 40);
        EXPECT_TRUE(seen(c.id));
        ++layer;
    }
}

// A scene fade-out with flags2 0x10 ends animations 0 to 9 with their
// layers; without it they go on.
TEST_F(AdvSystemAnimation, SceneFadeOutEndsTheAnimations) {
    onScenario([&] {
        system_->layerManager().setField(UxAdvSystem::LayerManager::kFadeLayerField, 203);
        for (const int index : {0, 4, 9}) {
            system_->initAnimation(index, kAnimPlainId, 110 + index, 0, 0, 0, 0, -2, 20, 0, 0, nullptr, nullptr);
            system_->execAnimation(index, 16, 0, -1);
        }
        system_->sceneFadeOut(0, UxSettleEffectsFlag(), 0, 0, -1, 0);
    });
    for (const int index : {0, 4, 9}) {
        EXPECT_NE(delta(index), nullptr);
        EXPECT_TRUE(layerOf(110 + index).inUse);
    }
    onScenario([&] {
        UxSettleEffectsFlag settle;
        settle.setFlag2(UxSettleEffectsFlag::kAnimations);
        system_->sceneFadeOut(0, settle, 0, 0, -1, 0);
    });
    for (const int index : {0, 4, 9}) {
        EXPECT_EQ(delta(index), nullptr);
        EXPECT_FALSE(layerOf(110 + index).inUse);
    }
}

}  // namespace
