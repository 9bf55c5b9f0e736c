// The fire commands: layers made by the init command with their modes,
// the running fire's settings changed, and the exit releasing every layer
// of the slot.
#include <gtest/gtest.h>

#include <vector>

#include "commands/tests/CommandTestSupport.h"
#include "effects/TmAsyncFire.h"

namespace {

class FireCommands : public command_test::HandlerFixture {
protected:
    // The fire of slot 0 for the layer, read under the scheduler's lock.
    template <class F>
    auto withFire(int layer, F&& ask) const {
        FCLockPtr hold(scheduler().lockPtr());
        TmAsyncFire* fire = scheduler().fireAt(0);
        return ask(fire != nullptr ? fire->getData(layer) : nullptr);
    }
};

// Eight layers in slot 0 (ids 0 to 7 are slots 0 to 7): modes 0, 1
// (transparency bit), 2 (index opacity) and 3 (an alpha plane), a layer
// that already exists keeping its size, an id that names nothing skipped.
TEST_F(FireCommands, InitMakesTheLayersAndExitZeroReleasesEveryOne) {
    runScript("fire",
              "INITFIRE | \"0,0,10,20,64,48,0,30,5,4,4,1,0,0,64,48,1,30,5,4,4,2,0,0,64,48,2,30,5,4,4\"\n"
              "INITFIRE | \"0,3,0,0,64,48,0x103,30,5,4,4,4,0,0,64,48,0,30,5,4,4,5,0,0,64,48,0,30,5,4,4\"\n"
              "INITFIRE | \"0,6,0,0,64,48,0,30,5,4,4,7,0,0,64,48,0,30,5,4,4,3,0,0,32,32,0,30,5,4,4\"\n"
              "INITFIRE | \"0,2008,0,0,64,48,0,30,5,4,4,-1,0,0,0,0,0,0,0,0,0,-1\"\n"
              "EXECFIRE 0\n");
    for (int layer = 0; layer < 8; ++layer) EXPECT_TRUE(layerInUse(layer)) << layer;
    EXPECT_EQ(withSurface(0, [](UxLayerSurface* s) { return s->width() * 1000 + s->height(); }), 64048);
    EXPECT_TRUE(withSurface(1, [](UxLayerSurface* s) { return (s->surface8()->getFlags() & 0x1) != 0; }));
    EXPECT_EQ(withSurface(2, [](UxLayerSurface* s) { return s->surface8()->getDrawMode(); }), 256u);
    EXPECT_TRUE(withSurface(3, [](UxLayerSurface* s) { return s->hasAlpha(); }));
    // Layer 3 again in the third record: in use, so its picture stays.
    EXPECT_EQ(withSurface(3, [](UxLayerSurface* s) { return s->width(); }), 64);
    EXPECT_EQ(withFire(3, [](TmAsyncFireData* d) { return d != nullptr && d->m_toAlpha; }), true);
    {
        FCLockPtr hold(scheduler().lockPtr());
        ASSERT_NE(scheduler().fireAt(0), nullptr);
        EXPECT_EQ(scheduler().fireAt(0)->getFireCount(), 9);
    }

    // Time 0: every listed layer hidden and released, not the first six.
    runScript("fireexit", "EXITFIRE 0 0\n");
    for (int layer = 0; layer < 8; ++layer) EXPECT_FALSE(layerInUse(layer)) << layer;
    FCLockPtr hold(scheduler().lockPtr());
    EXPECT_EQ(scheduler().fireAt(0), nullptr);
}

// Flag 4 with f5 = 1 sets the matrix from f6 to f14; -1 sets the mode and
// keeps the matrix. Flags 0 or a layer that names nothing change nothing.
TEST_F(FireCommands, CtrlSetsMatrixOrModeUnderTheFlags) {
    runScript("firectrl",
              "INITFIRE | \"0,0,0,0,64,48,0,30,5,4,4,-1,0,0,0,0,0,0,0,0,0,-1\"\n"
              "CTRLFIRE | \"0,0,4,0,0,1,1,2,3,4,5,6,7,8,9\"\n"
              "CTRLFIRE | \"0,0,3,40,70\"\n");
    std::vector<int> matrix = withFire(0, [](TmAsyncFireData* d) {
        return std::vector<int>(d->getMatrix(), d->getMatrix() + 9);
    });
    EXPECT_EQ(matrix, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(withFire(0, [](TmAsyncFireData* d) { return d->m_seeds * 1000 + static_cast<int>(d->m_unitTime); }),
              40070);
    runScript("firemode",
              "CTRLFIRE | \"0,0,4,0,0,-1\"\n"
              "CTRLFIRE | \"0,0,0,99\"\n"
              "CTRLFIRE | \"0,2008,1,99\"\n");
    EXPECT_EQ(withFire(0, [](TmAsyncFireData* d) { return d->getMode(); }), -1);
    EXPECT_EQ(withFire(0, [](TmAsyncFireData* d) { return d->getMatrix()[8]; }), 9);
    EXPECT_EQ(withFire(0, [](TmAsyncFireData* d) { return d->m_seeds; }), 40);
}

}  // namespace
