// The hooks through which viewport/ reaches the folders above it, in a
// program that links none of them: absent, each is quiet; installing one
// hands back the one it replaced.
#include "viewport/ViewportServices.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/testing/InstalledHook.h"
#include "viewport/FCHitret.h"
#include "viewport/LayerAnimationSources.h"
#include "viewport/LayerPrintArea.h"
#include "viewport/LayerViewportHost.h"

namespace {

using platform::testing::expectInstallHandsBackTheReplacedHook;

// Only the address of a host matters in these tests, so its methods do nothing.
class QuietHost : public LayerViewportHost {
public:
    void chooseRenderer(FCLayerViewport&, const int*) override {}
    void closeJoystick(FCLayerViewport&) override {}
};

class NoSprites : public LayerSpriteManager {
public:
    LayerSprite* acquire() override { return nullptr; }
    void release(LayerSprite*) override {}
    const char* defaultName() const override { return ""; }
};

// The makers come in pairs of equal behaviour: the tests tell them apart by address, which shows
// whether the old or the new one was handed back.
std::unique_ptr<LayerPrintArea> noPrintArea(const char*) { return nullptr; }
std::unique_ptr<LayerPrintArea> otherNoPrintArea(const char*) { return nullptr; }
std::unique_ptr<LayerFrameSource> noFrameSource() { return nullptr; }
std::unique_ptr<LayerFrameSource> otherNoFrameSource() { return nullptr; }
// Unlike the makers these return different numbers, so the result of a wait shows which function
// ran. Neither is 0, the answer of the default wait.
int waitSeven(FCHitretDataContainer&) { return 7; }
int waitEight(FCHitretDataContainer&) { return 8; }

// The hooks are shared by the whole program, so this holds only as long as no other test leaves
// one installed.
TEST(ViewportServices, WithoutHooksEachIsQuiet) {
    EXPECT_EQ(ViewportServices::layerViewportHost(), nullptr);
    EXPECT_EQ(ViewportServices::printAreaMaker(), nullptr);
    EXPECT_EQ(ViewportServices::makeFrameSource(), nullptr);
    EXPECT_EQ(ViewportServices::spriteManager(), nullptr);
    FCHitret hitret;
    EXPECT_EQ(hitret.wait(100), 0) << "the default click wait ends at once";
}

TEST(ViewportServices, InstallingHandsBackTheReplacedHook) {
    QuietHost firstHost;
    QuietHost secondHost;
    // The hook's type is spelled out because the arguments are pointers to the derived test class
    // and must be converted to the interface pointer that the installer takes.
    expectInstallHandsBackTheReplacedHook<LayerViewportHost*>(&ViewportServices::installLayerViewportHost,
                                                              &firstHost, &secondHost);
    expectInstallHandsBackTheReplacedHook<ViewportServices::PrintAreaMaker>(&ViewportServices::installPrintAreaMaker,
                                                                           noPrintArea, otherNoPrintArea);
    expectInstallHandsBackTheReplacedHook<ViewportServices::FrameSourceFactory>(
        &ViewportServices::installFrameSourceFactory, noFrameSource, otherNoFrameSource);
    NoSprites firstSprites;
    NoSprites secondSprites;
    expectInstallHandsBackTheReplacedHook<LayerSpriteManager*>(&ViewportServices::installSpriteManager,
                                                               &firstSprites, &secondSprites);
    expectInstallHandsBackTheReplacedHook<ViewportServices::HitretWait>(&ViewportServices::installHitretWait,
                                                                       waitSeven, waitEight);
}

// The installed host and sprite manager are locals of this test, so their hooks have to be taken
// away before it returns, or they would point to dead objects.
TEST(ViewportServices, TheInstalledHookIsTheOneReachedUntilItIsTakenAway) {
    QuietHost host;
    NoSprites sprites;
    ViewportServices::installLayerViewportHost(&host);
    ViewportServices::installPrintAreaMaker(noPrintArea);
    ViewportServices::installSpriteManager(&sprites);
    ViewportServices::installHitretWait(waitSeven);
    EXPECT_EQ(ViewportServices::layerViewportHost(), &host);
    EXPECT_EQ(ViewportServices::printAreaMaker(), noPrintArea);
    EXPECT_EQ(ViewportServices::spriteManager(), &sprites);
    FCHitret hitret;
    EXPECT_EQ(hitret.wait(100), 7) << "a new FCHitret waits through the installed wait";

    // Installing null takes a hook away and hands back the one that was in place. These are EXPECT
    // checks and not ASSERT, so a mismatch in one does not keep the others from being removed.
    EXPECT_EQ(ViewportServices::installLayerViewportHost(nullptr), &host);
    EXPECT_EQ(ViewportServices::installPrintAreaMaker(nullptr), noPrintArea);
    EXPECT_EQ(ViewportServices::installSpriteManager(nullptr), &sprites);
    EXPECT_EQ(ViewportServices::installHitretWait(nullptr), waitSeven);
    // The same FCHitret now gets 0 where it got 7 before: the wait is looked up at each call and
    // not stored when the object is made.
    EXPECT_EQ(hitret.wait(100), 0);
}

}  // namespace
