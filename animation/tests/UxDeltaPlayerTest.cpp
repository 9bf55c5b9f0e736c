// The delta-animation set: loading by id, switching at once or at the last
// page, and the id of a variant.
#include <gtest/gtest.h>

#include <string>

#include "animation/UxDeltaDecoder.h"
#include "animation/UxDeltaPlayer.h"
#include "animation/tests/DltFixture.h"
#include "platform/testing/TempDrive.h"
#include "surface/UxLayerSurface.h"

using namespace dlt_test;

namespace {

// Twelve pages leave room for both switch cases below: a select after 3 renders acts at once,
// while one after 6 or 10 has to wait.
constexpr int kPages = 12;

// kPages one-pixel full-colour pages of the value base + page, then the
// block end.
std::string playerCountingFile(pf::DWORD base) {
    DltFile f(4, 2, kFull);
    // Each page rewrites the same top-left pixel, so pixel (0, 0) alone tells which file and page
    // was drawn last: base 0x80 on page 3 gives 0x83.
    for (int i = 0; i < kPages; ++i) f.raw({0, 0, 1, 1}, pixelBytes({base + static_cast<pf::DWORD>(i)}));
    f.blockEnd();
    return f.text();
}

// Every test starts with both animations loaded under their ids but neither selected, and with a 4
// by 2 target matching the files' size.
class UxDeltaPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        drive_.writeFile("a.dlt", playerCountingFile(0x10));
        drive_.writeFile("b.dlt", playerCountingFile(0x80));
        ASSERT_EQ(player_.prepare(kA, path("a.dlt").c_str(), 0, 0), 0);
        ASSERT_EQ(player_.prepare(kB, path("b.dlt").c_str(), 0, 0), 0);
        target_.create(UxLayerSurface::k32Bit, 4, 2, nullptr);
    }
    std::string path(const char* name) const { return drive_.root() + name; }
    void renderTimes(int n) {
        // A failed ASSERT leaves only this helper; the calling test still runs on.
        for (int i = 0; i < n; ++i) ASSERT_EQ(player_.render(target_), 1);
    }
    // Dereferences the find result unchecked, so the id must be in the set.
    int processed(int id) { return player_.find(id)->getProcessedPages(); }

    // The top byte holds the variant and the low bits the family: idFor(2) with 0x01000005 current
    // yields 0x02000005, which is kB.
    static constexpr int kA = 1 << 24 | 5;
    static constexpr int kB = 2 << 24 | 5;
    platform::testing::TempDrive drive_;
    UxDeltaPlayer player_;
    UxLayerSurface target_;
};

TEST_F(UxDeltaPlayerTest, PrepareOfALoadedIdReadsNoFile) {
    drive_.writeFile("c.dlt", "not an animation, longer than the thirty-two bytes of a header");
    // With the file gone, a result of 1 for kA can only come from the set, while the new id 7 on
    // the same path has to open it and gets -1.
    ASSERT_EQ(std::remove(drive_.hostPath("a.dlt").c_str()), 0);
    EXPECT_EQ(player_.prepare(kA, path("a.dlt").c_str(), 0, 0), 1) << "loaded already; the file is gone";
    EXPECT_EQ(player_.prepare(7, path("a.dlt").c_str(), 0, 0), -1);
    EXPECT_EQ(player_.prepare(7, nullptr, 0, 0), -1);
    EXPECT_EQ(player_.prepare(7, path("c.dlt").c_str(), 0, 0), -2);
    EXPECT_EQ(player_.find(7), nullptr);
}

TEST_F(UxDeltaPlayerTest, QueriesAndRenderWithoutCurrent) {
    EXPECT_EQ(player_.render(target_), 0) << "nothing current: the effect's end";
    EXPECT_EQ(player_.idFor(2), 2);
    int w = -1, h = -1;
    EXPECT_TRUE(player_.getSize(kB, w, h));
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 2);
    EXPECT_FALSE(player_.getSize(9, w, h));
    EXPECT_EQ(player_.getMaskMode(9), 0);
    EXPECT_EQ(player_.releaseCurrent(), nullptr);
    player_.select(9, 0);
    EXPECT_FALSE(player_.isCurrent(9));
}

TEST_F(UxDeltaPlayerTest, IdForTakesTheCurrentFamily) {
    player_.select(kA, 0);
    EXPECT_EQ(player_.idFor(2), kB);
}

TEST_F(UxDeltaPlayerTest, SelectEarlySwitchesAtOnceAtTheOldPage) {
    player_.select(kA, 0);
    renderTimes(3);
    player_.select(kB, UxDeltaPlayer::kStartAtOldPage);
    EXPECT_TRUE(player_.isCurrent(kB));
    EXPECT_EQ(player_.pendingId(), -1);
    renderTimes(1);
    // The count includes the skipped pages: starting at page 3 and rendering once gives 4, not 1.
    EXPECT_EQ(processed(kB), 4) << "started at page 3";
    EXPECT_EQ(target_.getPixel(0, 0) & 0xFFFFFF, 0x830000u) << "page 3 of b, red in the low byte";
}

TEST_F(UxDeltaPlayerTest, SelectLateWaitsForTheLastPage) {
    player_.select(kA, 0);
    renderTimes(10);
    player_.select(kB, UxDeltaPlayer::kStartAtOldPage);
    EXPECT_TRUE(player_.isCurrent(kA));
    EXPECT_EQ(player_.pendingId(), kB);
    // Ten renders drew pages 0 to 9; these two draw 10 and 11, and only the render after them
    // makes the switch.
    renderTimes(2);
    EXPECT_TRUE(player_.isCurrent(kA)) << "a has reached its last page only now";
    renderTimes(1);
    EXPECT_TRUE(player_.isCurrent(kB));
    EXPECT_EQ(processed(kB), 1) << "a waiting switch starts at page 0";
    EXPECT_EQ(target_.getPixel(0, 0) & 0xFFFFFF, 0x800000u);
}

TEST_F(UxDeltaPlayerTest, ASecondSelectReplacesTheWaitingOne) {
    drive_.writeFile("c.dlt", playerCountingFile(0x40));
    ASSERT_EQ(player_.prepare(3, path("c.dlt").c_str(), 0, 0), 0);
    player_.select(kA, 0);
    renderTimes(6);
    player_.select(kB, 0);
    player_.select(3, 0);
    EXPECT_EQ(player_.pendingId(), 3);
    ASSERT_NE(player_.find(kB), nullptr) << "back in the set";
    // The displaced animation can be selected again without another prepare.
    player_.select(kB, 0);
    EXPECT_EQ(player_.pendingId(), kB);
    // Removing the current animation does not promote the waiting kB, so the next render reports
    // the end.
    player_.remove(kA);
    EXPECT_EQ(player_.find(kA), nullptr);
    EXPECT_EQ(player_.render(target_), 0) << "nothing current after the current one went";
}

TEST_F(UxDeltaPlayerTest, PauseStopPageAndRelease) {
    player_.pause();  // nothing current: nothing happens
    player_.select(kA, 0);
    player_.setExitPattern(2);
    // Stop page 2 allows two renders that return 1; the third returns 0.
    renderTimes(2);
    EXPECT_EQ(player_.render(target_), 0) << "stopped after the stop page";
    EXPECT_EQ(player_.releaseCurrent(), player_.find(kA));
    EXPECT_FALSE(player_.isCurrent(kA));
}

}  // namespace
