// The system object's option words and state accessors: the option and
// social posting bits, the delayed action, the flick, the next scene, the
// sub id's text, the screens' effect modes and the resource keys.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "system/tests/KbqTestSupport.h"

namespace {

class PelorinSystemOptions : public kbq_test::PelorinLoadFixture {
protected:
    PelorinSystemOptions() { makePelorin(); }
};

TEST_F(PelorinSystemOptions, OptionAndPostingBits) {
    onScenario([&] {
        PelorinSystem& s = *pelorin_;
        EXPECT_EQ(s.getSystemOptionFlags(), 0u);
        s.sysStrictCgMode();
        EXPECT_TRUE(s.isSystemStrictCgMode());
        EXPECT_FALSE(s.isSystemCgModeOrgStart());
        s.sysCgModeOrgStart();
        s.sysDisableMovie();
        // 0x13 is 0x10 + 0x2 + 0x1: the three calls add up in one word, and none clears what an
        // earlier one set.
        EXPECT_EQ(s.getSystemOptionFlags(), 0x13u);

        struct Bit {
            void (PelorinSystem::*set)(bool);
            bool (PelorinSystem::*is)() const;
            std::uint32_t bit;
        };
        const Bit bits[] = {{&PelorinSystem::setJPOnly, &PelorinSystem::isJPOnly, 0x1},
                            {&PelorinSystem::setViewNoExperienceScene, &PelorinSystem::isViewNoExperienceScene, 0x2},
                            {&PelorinSystem::setViewNoExperienceCg, &PelorinSystem::isViewNoExperienceCg, 0x8},
                            {&PelorinSystem::setViewAnswerOnQ, &PelorinSystem::isViewAnswerOnQ, 0x10},
                            {&PelorinSystem::setSavePassword, &PelorinSystem::isSavePassword, 0x80},
                            {&PelorinSystem::setCheckAddSS, &PelorinSystem::isCheckAddSS, 0x100},
                            {&PelorinSystem::setGetForceTL, &PelorinSystem::isGetForceTL, 0x80000000}};
        // 0x4 belongs to no entry of the table, which makes it a witness that a setter touches its
        // own bit alone. For the 0x80 entry the word goes from 0x4 to 0x84 and back to 0x4.
        s.setTwFlags(0x4);
        for (const Bit& b : bits) {
            (s.*b.set)(true);
            EXPECT_TRUE((s.*b.is)()) << b.bit;
            EXPECT_EQ(s.getTwFlags(), 0x4u | b.bit);
            (s.*b.set)(false);
            EXPECT_FALSE((s.*b.is)()) << b.bit;
            EXPECT_EQ(s.getTwFlags(), 0x4u) << "tweet start kept";
        }

        // The local flags the system object sets.
        s.enableTitleLogoAnimation();
        s.enableQuickLog();
        s.enableThroughVoice();
        EXPECT_TRUE(s.isEnableTitleLogoAnimation() && s.isEnableQuickLog() && s.isThroughVoice());
        s.disableQuickLog();
        EXPECT_FALSE(s.isEnableQuickLog());
        EXPECT_TRUE(s.isEnableTitleLogoAnimation());
    });
}

TEST_F(PelorinSystemOptions, DelayedActionFlickAndNextScene) {
    onScenario([&] {
        PelorinSystem& s = *pelorin_;
        EXPECT_FALSE(s.isExistDelayAction());
        s.setDelayAction(12, 1, 2, 3, 4, "text");
        EXPECT_TRUE(s.isExistDelayAction());
        // Indexes 0 to 3 reach the four numbers given after the action, so index 3 gives 4. An
        // index just outside, -1 or 4, gives 0.
        const int params[][2] = {{-1, 0}, {0, 1}, {3, 4}, {4, 0}};
        for (const auto& p : params) EXPECT_EQ(s.getDelayActionParam(p[0]), p[1]) << p[0];
        EXPECT_STREQ(s.getDelayActionStrParam().getText(), "text");
        // An action of -2 counts as none, and the null text empties the stored string, so the
        // earlier "text" does not linger.
        s.setDelayAction(-2, 1, 2, 3, 4, nullptr);
        EXPECT_FALSE(s.isExistDelayAction());
        EXPECT_TRUE(s.getDelayActionStrParam().isEmpty());
        s.setDelayAction(5, 1, 2, 3, 4, "x");
        s.clearDelayAction();
        EXPECT_EQ(s.getDelayAction(), 0);
        EXPECT_EQ(s.getDelayActionParam(0), 0);

        EXPECT_EQ(s.getFlickLength(), 8);
        EXPECT_EQ(s.getFlickSound(), -1);
        // Only the first of these calls takes effect: the lengths 0 and -3 are ignored and 20
        // stays. The sound has no such rule and accepts -5.
        s.setFlickLength(20);
        s.setFlickLength(0);
        s.setFlickLength(-3);
        EXPECT_EQ(s.getFlickLength(), 20);
        s.setFlickSound(-5);
        EXPECT_EQ(s.getFlickSound(), -5);

        // Starting from a non-empty string shows that a failed lookup empties the caller's
        // variable instead of leaving the old name in it.
        FCString name("old");
        EXPECT_FALSE(s.getNextSceneName(name, true));
        EXPECT_TRUE(name.isEmpty());
        s.setNextScene("scene2", 7);
        // The second argument decides whether reading consumes the scene. With false, name and
        // word stay for another read; with true, the name is handed out and the scene is then
        // gone, its word back at 0.
        EXPECT_TRUE(s.getNextSceneName(name, false));
        EXPECT_STREQ(name.getText(), "scene2");
        EXPECT_EQ(s.getNextSceneWord(), 7);
        EXPECT_TRUE(s.getNextSceneName(name, true));
        EXPECT_FALSE(s.isExistNextScene());
        EXPECT_EQ(s.getNextSceneWord(), 0);

        // The call appends to the string it is given, so the leading > must survive. The expected
        // text is built from the numeric getSubId as lower-case hexadecimal after 0x.
        FCString id(">");
        s.getSubId(id);
        EXPECT_EQ(std::string(id.getText()), ">0x" + [&] {
            char hex[16];
            std::snprintf(hex, sizeof hex, "%x", s.getSubId());
            return std::string(hex);
        }());
    });
}

TEST_F(PelorinSystemOptions, EffectModesFollowTheScreensRegisters) {
    onScenario([&] {
        // The base register holds the number of the first of three consecutive registers. Setting
        // it to 60 puts the modes at 60, 61 and 62, and three different values expose a wrong
        // offset.
        pelorin_->sreg(UxAdvSystem::kRegLocalBase, 60);
        pelorin_->sreg(60, 3);
        pelorin_->sreg(61, 4);
        pelorin_->sreg(62, 5);
        EXPECT_EQ(pelorin_->propEffectMode(), 3);
        EXPECT_EQ(pelorin_->windowEffectMode(), 4);
        EXPECT_EQ(pelorin_->messageEffectMode(), 5);
    });
}

TEST_F(PelorinSystemOptions, ResourceKeysOnlyInTheirRanges) {
    onScenario([&] {
        PelorinSystem& s = *pelorin_;
        // Preset to 9 so that zeros afterwards must come from the call; the OR of the three is 0
        // only if each one is.
        pf::ULONG c1 = 9;
        pf::ULONG track = 9;
        pf::ULONG c2 = 9;
        // No tables yet.
        EXPECT_EQ(s.dk(256, 0), 0u);
        s.dkMusic(0, c1, track, c2);
        EXPECT_EQ(c1 | track | c2, 0u);

        // One entry more than the ids need: id 10000 has a value in the table, 30001, and must
        // still give 0, so the upper limit is a rule apart from the table's length. The 101 music
        // entries do the same for id 100.
        std::vector<std::uint32_t> pictures(10001);
        for (std::size_t i = 0; i < pictures.size(); ++i) pictures[i] = static_cast<std::uint32_t>(i * 3 + 1);
        s.cryptKeys().setPictureKeys(pictures);
        std::vector<std::uint32_t> music(101);
        for (std::size_t i = 0; i < music.size(); ++i) music[i] = static_cast<std::uint32_t>(i + 1000);
        s.cryptKeys().setMusicKeys(music, 0xA1, 0xB2);
        // Ids from 256 to 9999 index the table directly: 256 * 3 + 1 = 769 and 9999 * 3 + 1 =
        // 29998.
        const int ids[][2] = {{255, 0}, {256, 769}, {9999, 29998}, {10000, 0}, {-1, 0}};
        for (const auto& id : ids) {
            EXPECT_EQ(s.dk(id[0], 5), static_cast<pf::ULONG>(id[1])) << id[0];
            EXPECT_EQ(s.getCgCryptParam(id[0], 0), static_cast<pf::ULONG>(id[1])) << id[0];
        }
        struct Music {
            int id;
            pf::ULONG c1, track, c2;
        };
        const Music tracks[] = {{0, 0xA1, 1000, 0xB2}, {99, 0xA1, 1099, 0xB2}, {100, 0, 0, 0}, {-1, 0, 0, 0}};
        for (const Music& m : tracks) {
            c1 = track = c2 = 9;
            s.dkMusic(m.id, c1, track, c2);
            EXPECT_EQ(c1, m.c1) << m.id;
            EXPECT_EQ(track, m.track) << m.id;
            EXPECT_EQ(c2, m.c2) << m.id;
        }
        // A short table answers 0 past its end.
        s.cryptKeys().setPictureKeys(std::vector<std::uint32_t>(300, 5));
        // Ids 299 and 300 both lie between 256 and 9999, so only the table's length of 300 tells
        // them apart.
        EXPECT_EQ(s.dk(299, 0), 5u);
        EXPECT_EQ(s.dk(300, 0), 0u);
    });
}

// The accessors' edge cases, one row each: what the row does and what must
// hold after it on a fresh system.
TEST_F(PelorinSystemOptions, AccessorEdgeCases) {
    struct Case {
        const char* what;
        std::function<bool(PelorinSystem&)> holds;
    };
    // Builds the check for one save version. The inner lambda keeps the version by value because
    // it is called after this one has returned.
    const auto oldSave = [](int version) {
        return [version](PelorinSystem& s) {
            // Each register starts with its own number, so a value tells where it came from:
            // register 100 holding 29 was copied, holding 100 was not.
            for (int n = 0; n < 200; ++n) s.reg(n, n);
            // The version is written above the low byte, so version 1 is stored as 256. It is set
            // after the loop so that the loop can't overwrite it.
            s.reg(UxAdvSystem::kRegSaveVersion, version << 8);
            s.postLoadEngine();
            bool copied = true;
            bool untouched = true;
            for (int n = 0; n < PelorinSystem::kOldSaveRegisterCount; ++n) {
                copied = copied && s.reg(100 + n) == 29 + n;
                untouched = untouched && s.reg(100 + n) == 100 + n;
            }
            // Registers 99 and 132 lie just outside the copied block and must keep their values
            // for both versions.
            return (version == 0 ? copied : untouched) && s.reg(99) == 99 && s.reg(132) == 132;
        };
    };
    const Case cases[] = {
        {"skip updates are on until disabled",
         [](PelorinSystem& s) {
             const bool fresh = s.isSkipUpdate();
             s.disableSkipUpdate();
             return fresh && !s.isSkipUpdate();
         }},
        {"a jump after a call sets both bits, a call again clears the jump's",
         [](PelorinSystem& s) {
             s.requestCallActionBranch(3);
             const bool call = s.isRequestActionBranch() && !s.isJumpActionBranch();
             s.requestJumpActionBranch(4);
             const bool jump = s.isRequestActionBranch() && s.isJumpActionBranch() && s.getBlockActionBranch() == 4;
             s.requestCallActionBranch(5);
             const bool again = s.isRequestActionBranch() && !s.isJumpActionBranch() && s.getBlockActionBranch() == 5;
             s.initActionBranch();
             return call && jump && again && !s.isRequestActionBranch() && s.getBlockActionBranch() == -1;
         }},
        {"a save of version 0 has its registers 29 to 60 copied to 100 to 131", oldSave(0)},
        {"a save of version 1 keeps registers 100 to 131", oldSave(1)},
        {"system sound slot 100 has none", [](PelorinSystem& s) { return s.getSystemSE(100) == -1; }},
        {"there is no extension manager", [](PelorinSystem& s) { return !s.isValidExtension(); }},
    };
    // Registers up to 200 for the saves' rows.
    onScenario([&] { pelorin_.reset(); });
    // The system object is released before the scenario is set up again. Each row below then makes
    // its own, so flags set by one row do not reach the next.
    scenario_->init(kClassName, 200, kTextRegisters, kSystemRegisters, 0, "U:\\");
    for (const Case& c : cases) {
        makePelorin();
        onScenario([&] { EXPECT_TRUE(c.holds(*pelorin_)) << c.what; });
    }
}

}  // namespace
