// The fireworks generator: rotation, chips on python3's ballistic paths,
// the burst's life and repeats, pending bursts, groups a script gets wrong,
// the shape sequences and the built-in palette.
#include "animation/FCEFFireworks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <sstream>
#include <string>
#include <vector>

#include "MovieClipTools.h"
#include "surface/FCVSurface.h"
#include "surface/UxLayerSurface.h"

namespace {

// Speed and angle describe the launch; the angle counts in half turns, so 0.5 is straight up, as
// the python model's 0.5 * 3.14159 shows. Colour 2 picks the palette band that starts at entry 32.
FIREWORKS_DATA fireworksGroup(int first, int count, int life, float speed, float angle, pf::DWORD flags = 0) {
    FIREWORKS_DATA group;
    group.first = first;
    group.count = count;
    group.colour = 2;
    group.life = life;
    group.points = 2;
    group.speed = speed;
    group.angle = angle;
    group.flags = flags;
    group.sequence = -1;
    return group;
}

// Steps until nothing is alive; the steps taken, or -1 past the bound.
int fireworksBurnOut(FCEFFireworks& fireworks, UxLayerSurface* surface, int bound = 500) {
    // The state is tested before stepping, so a generator that is already idle gives 0. Callers
    // ask for more than 0, which rejects both a burst that never lit and the -1 of one that never
    // ends.
    for (int steps = 0; steps < bound; ++steps) {
        if (fireworks.state() == FCEFFireworks::kIdle) return steps;
        fireworks.step(surface);
    }
    return -1;
}

// The script is wrapped in single quotes on the command line, so it must contain none itself.
// Reading stops at the first text that is not a number; if python3 prints nothing the result is
// empty, which callers must check before indexing.
std::vector<double> fireworksPython(const std::string& script) {
    std::vector<double> values;
    std::istringstream lines(movieclips::capture("python3 -c '" + script + "'"));
    double value = 0;
    while (lines >> value) values.push_back(value);
    return values;
}

TEST(FCEFFireworks, AngleZeroTurnsNothingAndNinetyDegreesTurnsEveryPath) {
    FCEFFireworks fireworks;
    fireworks.create(100, 50, 60, 0);
    // Both factors read 1024 at angle 0, although the sine of 0 is 0, so the pair cannot be taken
    // for an ordinary rotation by zero degrees.
    EXPECT_EQ(fireworks.getSin(), 1024.0f);
    EXPECT_EQ(fireworks.getCos(), 1024.0f);
    EXPECT_EQ(fireworks.getChipCount(), 100);
    EXPECT_EQ(fireworks.state(), FCEFFireworks::kIdle) << "no group has lit a chip yet";

    fireworks.create(1, 50, 60, 90);
    fireworks.addGroup(fireworksGroup(0, 1, 50, 10.0f, 0.0f, FCEFFireChip::kNoGravity), false);
    // Six steps give only 0.5 time units because the first one shows the chip at time 0 and each
    // later one adds 0.1. Speed 10 then gives a distance of 10 × 0.5 = 5, with no fall since the
    // group switches gravity off.
    for (int i = 0; i <= 5; ++i) fireworks.step(nullptr);
    // Flying right for 0.5 time units, turned a quarter: straight up.
    EXPECT_NEAR(fireworks.getChip(0).getX(), 0.0, 0.01);
    EXPECT_NEAR(fireworks.getChip(0).getY(), 5.0, 0.01);
}

TEST(FCEFFireworks, AGroupAimedAtHalfATurnRisesAndFallsOnPythonsBallistics) {
    // Sixty steps reach t = 5.9, well past the top of the flight at 40 / 9.8, about 4.1, where the
    // height is about 82. At the end it is about 65, so both the rise and the fall are covered. A
    // life of 100 keeps the chips lit throughout.
    constexpr int kSteps = 60;
    constexpr int kWidth = 200, kHeight = 300, kX = 100, kY = 250;
    UxLayerSurface layer;
    layer.create(UxLayerSurface::k8Bit, kWidth, kHeight, nullptr);
    FCEFFireworks fireworks;
    fireworks.create(4, kX, kY, 0);
    fireworks.addGroup(fireworksGroup(0, 4, 100, 40.0f, 0.5f), true);
    ASSERT_EQ(fireworks.getAlive(), 4);

    // Python prints x and y on one line per step, so step k is found at expected[2 * k] and
    // expected[2 * k + 1]. Its time starts at k = 0 because the generator's first step also shows
    // the chips at their starting point.
    const std::vector<double> expected = fireworksPython(
        "import math\n"
        "v=40.0; a=0.5*3.14159\n"
        "for k in range(" + std::to_string(kSteps) + "):\n"
        "    t=k*0.1\n"
        "    print(v*math.cos(a)*t, v*math.sin(a)*t-4.9*t*t)\n");
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(kSteps * 2)) << "python3 gave no answer";
    double highest = 0;
    for (int k = 0; k < kSteps; ++k) {
        fireworks.step(&layer);
        // All chips of a group share one launch speed and angle, so the same expected path holds
        // for the four of them.
        for (int chip = 0; chip < 4; ++chip) {
            EXPECT_NEAR(fireworks.getChip(chip).getX(), expected[2 * k], 1.0) << "step " << k;
            EXPECT_NEAR(fireworks.getChip(chip).getY(), expected[2 * k + 1], 1.0) << "step " << k;
        }
        highest = std::max(highest, static_cast<double>(fireworks.getChip(0).getY()));
        // The spark is drawn where it flies, in its colour band's middle
        // entry, and the drawn area holds it.
        const int px = static_cast<int>(kX + static_cast<double>(fireworks.getChip(0).getX()));
        // Chip heights grow upwards while picture rows grow downwards, so y is subtracted from the
        // origin: a height of 80 lands on row 250 - 80 = 170.
        const int py = static_cast<int>(kY - static_cast<double>(fireworks.getChip(0).getY()));
        EXPECT_EQ(layer.surface8()->getPixel(px, py), 2 * 16 + 8) << "step " << k;
        EXPECT_TRUE(fireworks.getDirty().getLeft() <= px && px < fireworks.getDirty().getRight());
    }
    EXPECT_GT(highest, 40.0);
    EXPECT_LT(fireworks.getChip(0).getY(), highest) << "gravity brings it down again";
}

TEST(FCEFFireworks, ABurstEndsWhenItsGroupsChipsAreOutEvenWithChipsOutsideEveryGroup) {
    FCEFFireworks fireworks;
    fireworks.create(10, 50, 50, 0);
    // Chips 4 to 9 belong to no group and are never lit. If the end of the burst waited for all
    // ten chips, the loop below would run into its bound and return -1.
    fireworks.addGroup(fireworksGroup(0, 4, 5, 10.0f, 0.25f), true);
    EXPECT_EQ(fireworks.getAlive(), 4);
    EXPECT_EQ(fireworks.state(), FCEFFireworks::kBurning);
    EXPECT_GT(fireworksBurnOut(fireworks, nullptr), 0);
    EXPECT_EQ(fireworks.getAlive(), 0);
}

TEST(FCEFFireworks, RepeatAtFiresTheRecordedGroupsFromTheNewPointOnly) {
    FCEFFireworks recorded;
    recorded.create(3, 10, 20, 0);
    recorded.addGroup(fireworksGroup(0, 3, 3, 10.0f, 0.5f), true);
    // A refused repeat must leave the origin alone as well, or the chips still in flight would
    // jump to the new point.
    EXPECT_FALSE(recorded.repeatAt(200, 100)) << "still burning";
    EXPECT_EQ(recorded.getX(), 10);
    ASSERT_GT(fireworksBurnOut(recorded, nullptr), 0);
    EXPECT_TRUE(recorded.repeatAt(200, 100));
    EXPECT_EQ(recorded.getX(), 200);
    EXPECT_EQ(recorded.getY(), 100);
    // Firing again restarts the clock and relights all three chips, so the second burst runs like
    // the first from another place.
    EXPECT_EQ(recorded.getTime(), 0.0f);
    EXPECT_EQ(recorded.getAlive(), 3);

    FCEFFireworks unrecorded;
    unrecorded.create(3, 10, 20, 0);
    // With false as the last argument the group lights its chips but is not kept. Once they are
    // out there is nothing to fire again, so repeatAt refuses and the point stays at (10, 20).
    unrecorded.addGroup(fireworksGroup(0, 3, 3, 10.0f, 0.5f), false);
    ASSERT_GT(fireworksBurnOut(unrecorded, nullptr), 0);
    EXPECT_FALSE(unrecorded.repeatAt(200, 100));
    EXPECT_EQ(unrecorded.getX(), 10);
    EXPECT_EQ(unrecorded.getY(), 20);
}

TEST(FCEFFireworks, ARetiredGeneratorFinishesItsBurstThenReleasesIt) {
    FCEFFireworks fireworks;
    fireworks.create(3, 10, 20, 0);
    fireworks.addGroup(fireworksGroup(0, 3, 3, 10.0f, 0.5f), true);
    // Retiring does not cut the burst short; it only changes the state to kBurningLast, and the
    // chips still have to burn out.
    fireworks.setRemove(true);
    EXPECT_EQ(fireworks.state(), FCEFFireworks::kBurningLast);
    ASSERT_GT(fireworksBurnOut(fireworks, nullptr), 0);
    // The refused repeat is also the point by which chips and groups are gone. The second call
    // below runs on the emptied generator and must refuse too.
    EXPECT_FALSE(fireworks.repeat());
    EXPECT_EQ(fireworks.getChipCount(), 0);
    EXPECT_EQ(fireworks.getGroupCount(), 0);
    EXPECT_EQ(fireworks.state(), FCEFFireworks::kIdle);
    EXPECT_FALSE(fireworks.repeat());
}

TEST(FCEFFireworks, APendingBurstWaitsForItsDescriptionThenFiresAndIsRecorded) {
    FCEFFireworks fireworks;
    // The arguments are the chip count, the point, the rotation and the sound, as the checks on
    // the launched burst show. Nothing is created until the description is closed with
    // endPreparing.
    fireworks.setPending(5, 30, 40, 0, 3);
    fireworks.addPendingGroup(fireworksGroup(0, 5, 3, 10.0f, 0.5f));
    fireworks.launchPending();
    EXPECT_EQ(fireworks.getChipCount(), 0) << "still being described";
    fireworks.endPreparing();
    // The result is false even though the chip count has gone from 0 to 5 by now, so callers
    // cannot read it as a sign that no burst was fired.
    EXPECT_FALSE(fireworks.launchPending());
    EXPECT_EQ(fireworks.getChipCount(), 5);
    EXPECT_EQ(fireworks.getX(), 30);
    EXPECT_EQ(fireworks.getSound(), 3);
    EXPECT_EQ(fireworks.getGroupCount(), 1);
    // -1 marks that nothing is pending, which keeps it distinct from a pending burst of 0 chips.
    EXPECT_EQ(fireworks.getPendingCount(), -1);
    EXPECT_EQ(fireworks.state(), FCEFFireworks::kBurning);
}

TEST(FCEFFireworks, GroupsOutsideTheChipsSetNothingUpButAreStillRecorded) {
    // With five chips, {3, 3} ends one past the last. {INT_MAX, 2} and {1, INT_MAX} would overflow
    // if first and count were added as int, and {INT_MIN, INT_MAX} adds up to -1, so testing the
    // sum alone would let it through.
    const struct {
        int first, count;
    } cases[] = {{-1, 2}, {0, -1}, {INT_MAX, 2}, {1, INT_MAX}, {3, 3}, {INT_MIN, INT_MAX}};
    FCEFFireworks fireworks;
    fireworks.create(5, 50, 50, 0);
    int recorded = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " + " + std::to_string(c.count));
        fireworks.addGroup(fireworksGroup(c.first, c.count, 3, 10.0f, 0.5f), true);
        EXPECT_EQ(fireworks.getAlive(), 0);
        EXPECT_EQ(fireworks.getGroupCount(), ++recorded);
    }
    // 2 + 3 = 5 equals the chip count, the largest end a group may have.
    fireworks.addGroup(fireworksGroup(2, 3, 3, 10.0f, 0.5f), false);
    EXPECT_EQ(fireworks.getAlive(), 3) << "the last chips exactly";
}

TEST(FCEFFireworks, ShapeSequencesKeepAtMostThirtyTwoNumbers) {
    FCEFFireworks fireworks;
    fireworks.setSequence(3, "1.2.3", ".");
    ASSERT_EQ(fireworks.getSequenceLength(3), 3);
    EXPECT_EQ(fireworks.getSequence(3)[0], 1);
    EXPECT_EQ(fireworks.getSequence(3)[2], 3);

    std::string forty;
    // The numbers run from 100 to 139, so the last one kept, at index 31, is 131; the eight after
    // it are dropped.
    for (int i = 0; i < 40; ++i) forty += std::to_string(i + 100) + ".";
    fireworks.setSequence(7, forty.c_str(), ".");
    EXPECT_EQ(fireworks.getSequenceLength(7), 32);
    EXPECT_EQ(fireworks.getSequence(7)[31], 131);

    // The text is split at the dots and an empty part adds no number, neither the one between the
    // two dots nor the one after the last. Prefixes choose the base: 0b101 is 5.
    fireworks.setSequence(0, "0x8010..0b101.", ".");
    ASSERT_EQ(fireworks.getSequenceLength(0), 2);
    EXPECT_EQ(fireworks.getSequence(0)[0], 0x8010);
    EXPECT_EQ(fireworks.getSequence(0)[1], 5);

    // Indices 8 and -1 lie just outside the slots 0 to 7 and must be tolerated. A null text, by
    // contrast, empties the slot it names.
    fireworks.setSequence(8, "1.2", ".");
    fireworks.setSequence(-1, "1.2", ".");
    fireworks.setSequence(3, nullptr, ".");
    EXPECT_EQ(fireworks.getSequenceLength(3), 0);

    FCEFFireworks copy;
    copy.copySequences(fireworks);
    EXPECT_EQ(copy.getSequenceLength(7), 32);
    EXPECT_EQ(copy.getSequence(0)[0], 0x8010);
}

TEST(FCEFFireworks, TheBuiltInPaletteBandByBand) {
    FCVSurface picture(8, 8, 0);
    FCEFFireworks fireworks;
    fireworks.setPalette(&picture);
    pf::RGBQUAD p[256];
    ASSERT_EQ(picture.getPalette(p), 256);
    // Packs an entry as 0xRRGGBB to compare with the literals. It captures p by reference, so it
    // also sees the palette read into p again at the end of the test.
    auto rgb = [&](int index) {
        return (static_cast<std::uint32_t>(p[index].rgbRed) << 16) | (p[index].rgbGreen << 8) | p[index].rgbBlue;
    };
    // Bands 0..3: a channel mix rising by 0x20 - 1 to full, then towards
    // white in steps of 0x24.
    const std::uint32_t mixes[] = {0xff0000, 0x00ff00, 0x0000ff, 0xffff00};
    // These are k × 255 / 7 rounded down, for example 3 × 255 / 7 = 109 = 0x6d, which is why the
    // steps are not all the same size.
    const std::uint32_t whiten[] = {0x00, 0x24, 0x48, 0x6d, 0x91, 0xb6, 0xda, 0xff};
    for (int band = 0; band < 4; ++band) {
        SCOPED_TRACE("band " + std::to_string(band));
        for (int k = 0; k < 8; ++k) {
            // The first entry is a special case because 0 × 0x20 - 1 would be negative; the others
            // run from 0x1f to 0xdf.
            const std::uint32_t level = k == 0 ? 0 : static_cast<std::uint32_t>(k * 0x20 - 1);
            // Dividing the mix by 0xff leaves a 1 in each channel it uses: 0xffff00 becomes
            // 0x010100, and times 0x1f that is 0x1f1f00.
            EXPECT_EQ(rgb(band * 16 + k), (mixes[band] / 0xff) * level);
        }
        // Only the channels missing from the mix rise. For red the rest is 0x00ffff, which gives
        // 0x000101 × 0x24 = 0x002424 and so entry 9 is 0xff2424.
        for (int k = 8; k < 16; ++k) EXPECT_EQ(rgb(band * 16 + k), mixes[band] | (0xffffff & ~mixes[band]) / 0xff * whiten[k - 8]);
    }
    const struct {
        int index;
        std::uint32_t rgb;
    } spots[] = {{64 + 1, 0x1f0e1f}, {64 + 8, 0xff72ff}, {64 + 15, 0xffffff}, {80 + 4, 0xe41252},
                 {80 + 8, 0x39ff89}, {80 + 12, 0x6266ff}, {96 + 8, 0xe6ffff}, {96 + 11, 0xffff00},
                 {96 + 15, 0x1f3981}, {112 + 6, 0xffff7c}, {112 + 9, 0xbf91b0}, {112 + 15, 0xff0050},
                 {240 + 7, 0xdfdfdf}, {240 + 9, 0xdbdbdb}, {240 + 15, 0x000000}};
    for (const auto& s : spots) EXPECT_EQ(rgb(s.index), s.rgb) << "entry " << s.index;
    // Bands 8 to 14 are white from their first entry on, so the check for black first entries
    // below leaves them out.
    for (int index = 128; index < 240; ++index) EXPECT_EQ(rgb(index), 0xffffffu) << "entry " << index;
    for (int band : {0, 1, 2, 3, 4, 5, 6, 7, 15}) EXPECT_EQ(rgb(band * 16), 0u) << "band " << band;

    UxLayerSurface full;
    full.create(UxLayerSurface::k32Bit, 4, 4, nullptr);
    // A 32-bit surface and a null one must both pass through without harm; only the 8-bit surface
    // is expected to take the palette.
    fireworks.preparePalette(&full);
    fireworks.preparePalette(nullptr);
    UxLayerSurface eight;
    eight.create(UxLayerSurface::k8Bit, 4, 4, nullptr);
    fireworks.preparePalette(&eight);
    eight.surface8()->getPalette(p);
    EXPECT_EQ(rgb(8), 0xff0000u);
}

}  // namespace
