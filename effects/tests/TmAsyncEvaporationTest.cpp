// Evaporation particles through the scheduler's evaporation slots, frame by
// frame on the fake clock: the timing of one particle's cycle, the visible
// range, ring placements, composed frames against python3's own generator
// and ImageMagick, the mended divisors, and the exits that fade and release
// the layers.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include <unistd.h>

#include "ParticleFixture.h"
#include "effects/TmAsyncEvaporation.h"
#include "foundation/UxStaticRandom.h"
#include "platform/kernel/Clock.h"
#include "platform/testing/TempDrive.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"

namespace effects::test {
namespace {

// Four frames of eight pixels make the pattern 32 × 8. The tests rely on these sizes: a frame's
// width is the pattern's width divided by the frame count given to tmInitEvaporation.
constexpr int kEvaporationFrames = 4;
constexpr int kEvaporationCell = 8;
constexpr pf::DWORD kEvaporationClock = 1000;

// The four 8 × 8 frames side by side: frame k is a diagonal stripe pattern
// of colours 1 + 2k and 2 + 2k.
std::string evaporationPatternBmp() {
    return paletteBmp(kEvaporationFrames * kEvaporationCell, kEvaporationCell, [](int x, int y) {
        const int k = x / kEvaporationCell;
        // Adding y slants the stripes, which are two pixels wide, and each frame has its own pair
        // of colours, so a wrong frame number shows in the picture. At x = 18, y = 3, k is 2 and
        // (2 + 3) / 2 is even, which gives colour 5.
        return 1 + 2 * k + ((x % kEvaporationCell + y) / 2 % 2);
    });
}

// Drives the evaporation slots without a render thread: a test initialises a slot, prepares its
// particles, starts it, and lets run() step the fake clock and call back after each frame. Results
// are read from the viewport's layers or from the effect's own particles.
class Evaporation : public ParticleFixture {
protected:
    Evaporation() : ParticleFixture('P') {
        // The clock is faked before the scheduler starts, and the pattern is on the drive before a
        // test initialises a slot with it.
        pf::installFakeClock(kEvaporationClock);
        drive_.writeFile("pattern.bmp", evaporationPatternBmp());
        startWithoutRenderThread();
        tick();
    }
    ~Evaporation() override {
        // The effects leave while the fake clock and the scheduler still exist; the base class is
        // torn down only after this body.
        scheduler_->tmAllExitEvaporation(true);
        pf::removeFakeClock();
    }

    std::string pattern() const { return drive_.root() + "pattern.bmp"; }
    std::string patternOnHost() const { return drive_.hostPath("pattern.bmp"); }
    // The cast holds because these slot indexes belong to the evaporation kind. An empty slot
    // gives null, which the tests use to see that an effect is gone.
    TmAsyncEvaporation* effect(int index) const {
        return static_cast<TmAsyncEvaporation*>(
            scheduler_->tmSlot(UxAsyncSubsystem::tmSlotIndex(UxAsyncSubsystem::TmKind::kEvaporation, index)));
    }
    // Particle n on layer, set up as the script's prepare command does.
    void particle(int n, int layer, int level, pf::DWORD delay, pf::DWORD fadeIn, pf::DWORD visible,
                  pf::DWORD fadeOut, pf::DWORD pause, pf::DWORD range) {
        // Works on slot 0 only and needs tmInitEvaporation(0, …) first, since no layer is made for
        // an empty slot. The layer starts at level 0; the first prepare call ties it to the
        // particle with its full level, the second sets the times.
        scheduler_->tmCreateEvaporationLayer(0, layer, 0, 0, -2, 0, 0);
        scheduler_->tmPrepareEvaporation(0, n, layer, level);
        scheduler_->tmPrepareEvaporation(0, n, delay, fadeIn, visible, fadeOut, pause, range);
    }
    bool shown(int layer) const { return viewport_->getLayer(layer)->isVisible(); }
};

TEST_F(Evaporation, OneParticleWaitsFadesInStaysFadesOutAndComesBackElsewhere) {
    struct Sample {
        pf::DWORD t;
        bool shown;
        int level;
    };
    const struct {
        const char* name;
        pf::DWORD fadeIn;
        pf::DWORD fadeOut;
        // With fades of 500 the particle appears at 1000, is full at 1500, starts fading at 3500,
        // is gone at 4000 and returns after the pause at 4300. Fading in, 450 ms give 16 × 450 /
        // 500 = 14.4, cut to 14; fading out, the same 450 ms leave 16 − 14 = 2.
        std::vector<Sample> samples;
    } cases[] = {
        {"fade-in and fade-out 500",
         500,
         500,
         {{950, false, 0},
          {1000, true, 0},
          {1250, true, 8},
          {1450, true, 14},
          {1500, true, 16},
          {3450, true, 16},
          {3500, true, 16},
          {3750, true, 8},
          {3950, true, 2},
          {4000, false, 0},
          {4250, false, 0},
          {4300, true, 0},
          {4550, true, 8}}},
        {"no fades",
         0,
         0,
         {{950, false, 0}, {1000, true, 16}, {2950, true, 16}, {3000, false, 0}, {3250, false, 0}, {3300, true, 16}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scheduler_->tmInitEvaporation(0, 1, pattern().c_str(), kEvaporationFrames, false);
        particle(0, 5, 16, 1000, c.fadeIn, 2000, c.fadeOut, 300, 0);
        // This is the 64 × 48 picture less one frame's size, so a particle whose top left corner
        // lies inside it is never cut off at the right or bottom.
        const FCRect area(0, 0, 56, 40);
        scheduler_->tmPrepareEvaporation(0, 0, &area, nullptr);
        scheduler_->tmExecEvaporation(0, true);
        std::map<pf::DWORD, std::pair<bool, int>> seen;
        std::set<std::pair<int, int>> places;
        // Frames come every 50 ms, so sample times must be multiples of 50; seen.at() throws for
        // any other.
        run(c.samples.back().t, 50, [&](pf::DWORD t) {
            seen[t] = {shown(5), level(5)};
            // Places count only while the particle is shown. The set folds the frames of one
            // appearance into one entry, so a particle that moved while visible would push the
            // count above two.
            if (shown(5)) places.insert(place(5));
        });
        for (const Sample& s : c.samples) {
            EXPECT_EQ(seen.at(s.t).first, s.shown) << "at " << s.t;
            EXPECT_EQ(seen.at(s.t).second, s.level) << "at " << s.t;
        }
        EXPECT_EQ(places.size(), 2u) << "the second appearance is at a new place";
        for (const auto& [x, y] : places) {
            EXPECT_TRUE(area.containsPoint(x, y)) << x << "," << y;
        }
        EXPECT_TRUE(effect(0)->isExec()) << "an evaporation never ends by itself";
        // Releasing the layer here lets the next case create layer 5 afresh.
        scheduler_->tmExitEvaporation(0, false, true, 0);
    }
}

TEST_F(Evaporation, VisibleTimesSpreadOverTheRangeAndAParticleWithoutTimesShowsAtOnce) {
    scheduler_->tmInitEvaporation(0, 2, pattern().c_str(), kEvaporationFrames, false);
    particle(0, 5, 16, 0, 0, 100, 0, 0, 200);
    // Particle 1 is given no times: it shows on the first frame and stays
    // for 0 ms.
    scheduler_->tmCreateEvaporationLayer(0, 6, 0, 0, -2, 0, 0);
    // Only the layer and level are prepared; the call with the times is left out on purpose.
    scheduler_->tmPrepareEvaporation(0, 1, 6, 9);
    scheduler_->tmExecEvaporation(0, true);
    std::set<pf::DWORD> visibleTimes;
    bool firstFrameShown = false;
    run(40000, 10, [&](pf::DWORD t) {
        const TmAsyncEvaporation::Particle* p = effect(0)->particle(0);
        if (t == 0) firstFrameShown = shown(6) && level(6) == 9;
        // Catches just the frame on which the visible phase begins, where next − t is the length
        // drawn for this appearance.
        if (p->phase == TmAsyncEvaporation::kVisible && p->phaseStart == t) visibleTimes.insert(p->next - t);
    });
    EXPECT_TRUE(firstFrameShown);
    // This has to stop the test on an empty set, because the lines below dereference its first and
    // last elements.
    ASSERT_GT(visibleTimes.size(), 50u);
    EXPECT_GE(*visibleTimes.begin(), 100u);
    EXPECT_LE(*visibleTimes.rbegin(), 300u);
    // The drawn lengths must also come within 10 ms of both ends of 100 to 300, so a range that is
    // ignored or only half used fails.
    EXPECT_LT(*visibleTimes.begin(), 110u);
    EXPECT_GT(*visibleTimes.rbegin(), 290u);
}

TEST_F(Evaporation, RingPlacementsLieBetweenTheAreaAndTheHoleInAllEightParts) {
    constexpr int kParticles = 100;
    const FCRect area(4, 2, 60, 46);
    const FCRect hole(20, 14, 36, 30);
    scheduler_->tmInitEvaporation(0, kParticles, pattern().c_str(), kEvaporationFrames, false);
    for (int n = 0; n < kParticles; ++n) {
        // With all times 0 a particle is shown for one frame and hidden for the next, which gives
        // a new placement every 20 ms.
        particle(n, 100 + n, 16, 0, 0, 0, 0, 0, 0);
        scheduler_->tmPrepareEvaporation(0, n, &area, &hole);
    }
    scheduler_->tmExecEvaporation(0, true);
    int placements = 0;
    std::set<int> parts;
    run(199 * 10, 10, [&](pf::DWORD t) {
        // Every particle appears on the even frames and vanishes on the odd.
        if (t % 20 != 0) return;
        for (int n = 0; n < kParticles; ++n) {
            const auto [x, y] = place(100 + n);
            ++placements;
            EXPECT_TRUE(area.containsPoint(x, y)) << x << "," << y;
            EXPECT_FALSE(hole.containsPoint(x, y)) << x << "," << y;
            // Numbers the nine fields around the hole row by row, as column + 3 × row. A corner at
            // (10, 20) is left of the hole and level with it: 0 + 3 × 1 = 3. Field 4 is the hole
            // itself and must stay missing from the set.
            parts.insert((x < hole.getLeft() ? 0 : x < hole.getRight() ? 1 : 2) +
                         3 * (y < hole.getTop() ? 0 : y < hole.getBottom() ? 1 : 2));
        }
    });
    // The 200 frames from 0 to 1990 ms hold 100 even ones, with 100 particles each.
    EXPECT_EQ(placements, 10000);
    EXPECT_EQ(parts, (std::set<int>{0, 1, 2, 3, 5, 6, 7, 8}));
}

TEST_F(Evaporation, ComposedFramesEqualImageMagicksCompositeOfPython3sParticles) {
    // Both sides start from the default seed, skipped by the clock.
    FCAsyncEffect::sharedRandom().seed(UxStaticRandom::kDefaultSeed);
    scheduler_->tmInitEvaporation(0, 3, pattern().c_str(), kEvaporationFrames, true);
    // The three particles differ in times, animation mode, letters, interval and area. The python
    // script is called without arguments and so keeps its own copy of these settings; a change
    // here needs the same change there.
    particle(0, 10, 16, 0, 200, 300, 200, 100, 100);
    scheduler_->tmPrepareEvaporation(0, 0, 0, 2, nullptr, 50);
    const FCRect area(0, 0, 56, 40);
    scheduler_->tmPrepareEvaporation(0, 0, &area, nullptr);
    particle(1, 11, 12, 100, 0, 400, 100, 60, 0);
    scheduler_->tmPrepareEvaporation(0, 1, 1, 0, "ABCD", 50);
    const FCRect hole(16, 12, 40, 28);
    scheduler_->tmPrepareEvaporation(0, 1, &area, &hole);
    particle(2, 12, 16, 50, 100, 500, 0, 200, 50);
    scheduler_->tmPrepareEvaporation(0, 2, 2, 0, "DCBA", 100);
    const FCRect inner(4, 4, 50, 36);
    scheduler_->tmPrepareEvaporation(0, 2, &inner, nullptr);
    scheduler_->tmExecEvaporation(0, true);

    // time -> per particle: shown, x, y, frame, level.
    std::map<pf::DWORD, std::vector<std::vector<int>>> reference;
    std::istringstream lines(commandOutput("python3 '" TEST_DATA_DIR "/evaporation_reference.py'"));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        pf::DWORD t = 0;
        int n = 0;
        std::vector<int> values(5);
        in >> t >> n >> values[0] >> values[1] >> values[2] >> values[3] >> values[4];
        // The particle number is read but not stored: rows are indexed by arrival, so the script
        // must print particles 0, 1 and 2 in that order for each time.
        reference[t].push_back(values);
    }
    ASSERT_EQ(reference.size(), 15u);

    // The process id keeps apart the runs of other build trees.
    const std::string stem = testing::TempDir() + "evaporation_" + std::to_string(getpid());
    const std::string ours = stem + "_ours.bgr";
    int compared = 0;
    run(3000, 20, [&](pf::DWORD t) {
        // Reference times must fall on the 20 ms frames up to 3000. One that does not is passed
        // over here and shows up in the final count of 15.
        if (reference.count(t) == 0) return;
        SCOPED_TRACE("at " + std::to_string(t));
        const auto& particles = reference.at(t);
        std::string composite = "convert -size 64x48 xc:black";
        for (int n = 0; n < 3; ++n) {
            const std::vector<int>& p = particles[static_cast<std::size_t>(n)];
            EXPECT_EQ(shown(10 + n), p[0] != 0) << "particle " << n;
            EXPECT_EQ(level(10 + n), p[4]) << "particle " << n;
            // A hidden particle, a level of 0 or a negative frame number draws nothing, so there
            // is no place to compare and nothing to add to the composite.
            if (p[0] == 0 || p[4] == 0 || p[3] < 0) continue;
            EXPECT_EQ(place(10 + n), std::make_pair(p[1], p[2])) << "particle " << n;
            // Level 16 would give 256, so it is capped at 255. Level 12 gives 192, which goes to
            // ImageMagick as 75.29 percent.
            const int opacity = p[4] >= 16 ? 255 : p[4] * 16;
            // Cuts frame p[3] out of the pattern, drops the crop's offset, sets one alpha for the
            // whole cell and lays it over the picture so far. Later particles cover earlier ones,
            // as the layer order 10, 11, 12 has to do on our side.
            composite += " \\( '" + patternOnHost() + "' -crop 8x8+" + std::to_string(p[3] * kEvaporationCell) +
                         "+0 +repage -alpha set -channel A -evaluate set " + std::to_string(opacity * 100.0 / 255) +
                         "% +channel \\) -geometry +" + std::to_string(p[1]) + "+" + std::to_string(p[2]) +
                         " -composite";
        }
        FCVSurface24 frame(64, 48);
        frame.fill(0);
        const int layers[] = {10, 11, 12};
        viewport_->renderLayerList(frame, layers, 3);
        {
            // The inner block closes the stream, so the whole file is written before compare reads
            // it. Pixels go out as three bytes each without row padding, the layout expected for a
            // raw bgr file of 64 × 48.
            std::ofstream out(ours, std::ios::binary);
            for (int y = 0; y < 48; ++y) {
                for (int x = 0; x < 64; ++x) out.write(reinterpret_cast<const char*>(frame.pixelAddress(x, y)), 3);
            }
        }
        const std::string expected = stem + "_expected.png";
        commandOutput(composite + " -alpha off '" + expected + "'");
        // AE counts the pixels that differ by more than the fuzz, which lets small rounding
        // differences pass. compare prints the number on the error stream, hence the redirection.
        const std::string ae = commandOutput("compare -metric AE -fuzz 0.5% -size 64x48 -depth 8 'bgr:" + ours +
                                             "' '" + expected + "' null: 2>&1");
        EXPECT_EQ(ae, "0") << composite;
        ++compared;
    });
    std::remove(ours.c_str());
    std::remove((stem + "_expected.png").c_str());
    EXPECT_EQ(compared, 15);
}

TEST_F(Evaporation, DivisorsBelowOneAreTakenAsOne) {
    scheduler_->tmInitEvaporation(0, 1, pattern().c_str(), 0, false);
    ASSERT_NE(effect(0), nullptr);
    // Dividing by one leaves the full pattern width of 32.
    EXPECT_EQ(effect(0)->width(), kEvaporationFrames * kEvaporationCell) << "no frames is one frame";
    EXPECT_EQ(effect(0)->height(), kEvaporationCell);
    scheduler_->tmInitEvaporation(1, 1, pattern().c_str(), -3, false);
    EXPECT_EQ(effect(1)->width(), kEvaporationFrames * kEvaporationCell);
    // Mode 2 with an interval of 0 steps once a millisecond.
    scheduler_->tmInitEvaporation(0, 1, pattern().c_str(), kEvaporationFrames, false);
    // A visible time of 100000 keeps the particle in one appearance, so only the animation can
    // change its frame in the 60 ms below.
    particle(0, 5, 16, 0, 0, 100000, 0, 0, 0);
    scheduler_->tmPrepareEvaporation(0, 0, 2, 0, "ABCD", 0);
    EXPECT_EQ(effect(0)->particle(0)->interval, 1u);
    scheduler_->tmExecEvaporation(0, true);
    std::vector<int> frames;
    run(60, 20, [&](pf::DWORD) { frames.push_back(effect(0)->particle(0)->frame); });
    // 20 steps between frames: A..D five times, ending on D.
    EXPECT_EQ(frames, (std::vector<int>{0, 3, 3, 3}));
}

TEST_F(Evaporation, ExitsFadeTheLayersOutAndReleaseThemWhenAsked) {
    const int layers[] = {20, 21, 22};
    for (int slot = 0; slot < 2; ++slot) {
        scheduler_->tmInitEvaporation(slot, 3, pattern().c_str(), kEvaporationFrames, false);
        for (int n = 0; n < 3; ++n) {
            // Slot 0 takes layers 20 to 22 and slot 1 takes 30 to 32, so each slot's exit can be
            // checked apart from the other. The particle() helper does not fit here, as it serves
            // slot 0 only.
            scheduler_->tmCreateEvaporationLayer(slot, layers[n] + 10 * slot, 0, 0, -2, 0, 0);
            scheduler_->tmPrepareEvaporation(slot, n, layers[n] + 10 * slot, 16);
            scheduler_->tmPrepareEvaporation(slot, n, 0, 0, 100000, 0, 0, 0);
        }
        scheduler_->tmExecEvaporation(slot, true);
    }
    run(100, 20, [](pf::DWORD) {});
    EXPECT_EQ(level(20), 16);
    // The effect's sort value is the highest of its layers 20, 21 and 22.
    EXPECT_EQ(effect(0)->getCmpValue(), 22);
    // Slot 0: faded to 0 over 300 ms (the fade jumps to its end here, as
    // nothing runs the scheduler), the layers kept.
    scheduler_->tmExitEvaporation(0, false, false, 300);
    EXPECT_EQ(effect(0), nullptr);
    for (int layer : layers) {
        EXPECT_TRUE(viewport_->isLayerInUse(layer));
        EXPECT_EQ(level(layer), 0);
    }
    // Slot 1: released.
    scheduler_->tmExitEvaporation(1, false, true, 0);
    for (int layer : layers) EXPECT_FALSE(viewport_->isLayerInUse(layer + 10)) << layer + 10;
    EXPECT_EQ(scheduler_->getEffectCount(), 0);

    // The teardown after an exception releases them as well.
    scheduler_->tmInitEvaporation(1, 1, pattern().c_str(), kEvaporationFrames, false);
    scheduler_->tmCreateEvaporationLayer(1, 40, 0, 0, -2, 0, 0);
    scheduler_->tmPrepareEvaporation(1, 0, 40, 16);
    scheduler_->tmExecEvaporation(1, true);
    scheduler_->exceptionTm();
    EXPECT_FALSE(viewport_->isLayerInUse(40));
    EXPECT_EQ(effect(1), nullptr);
    // Out of range: nothing.
    scheduler_->tmInitEvaporation(2, 1, pattern().c_str(), kEvaporationFrames, false);
    // Slots 0 and 1 are the valid ones; index 2 must not register an effect.
    EXPECT_EQ(scheduler_->getEffectCount(), 0);
}

TEST_F(Evaporation, ParticleLayersTakeAFramesSizeTheOptionAsLevelAndFlag1DrawsAdditively) {
    scheduler_->tmInitEvaporation(0, 2, pattern().c_str(), kEvaporationFrames, false);
    scheduler_->tmCreateEvaporationLayer(0, 30, 12, 7, -2, 5, 0);
    // Differs from layer 30 in its flag 0x1, which alone should make the surface additive; layer
    // 30 is the counter-check.
    scheduler_->tmCreateEvaporationLayer(0, 31, 0, 0, 3, 16, 0x1);
    EXPECT_EQ(place(30), std::make_pair(12, 7));
    EXPECT_EQ(level(30), 5);
    const UxLayerSurface& plain = viewport_->getLayer(30)->getSurface();
    EXPECT_EQ(plain.getKind(), UxLayerSurface::k8Bit);
    // The layer is one frame wide, 8 and not the pattern's 32, a size that comes from the effect
    // already in the slot.
    EXPECT_EQ(plain.width(), kEvaporationCell);
    EXPECT_EQ(plain.height(), kEvaporationCell);
    EXPECT_FALSE(plain.isAdditive());
    EXPECT_TRUE(viewport_->getLayer(31)->getSurface().isAdditive());
    // Without an effect in the slot no layer is made.
    scheduler_->tmCreateEvaporationLayer(1, 32, 0, 0, -2, 16, 0);
    EXPECT_FALSE(viewport_->isLayerInUse(32));
}

}  // namespace
}  // namespace effects::test
