// The script layer ids: every id from -10 to 5000 against lid_golden.py's
// own reading of the id tables, with and without the lite debug mode, over
// characters with and without a layer and draw-character slots that show
// their first layer, their second, none, or are not defined; and the debug
// texts of the ids that name nothing.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "adv/AdvServices.h"
#include "adv/stage/DrawCharacterParams.h"
#include "host/tests/ShellCommands.h"
#include "platform/testing/DebugCapture.h"
#include "system/tests/KbqTestSupport.h"

namespace {

// Characters that stand on fixed layers (-1: not entered).
std::vector<int> lidCharacterLayers;

// Only layer() matters to the id lookup; leave() is there because the interface demands it.
class LidCharacter : public AdvServices::Character {
public:
    explicit LidCharacter(int layer) : layer_(layer) {}
    void leave(int, int, int, int, int) override {}
    int layer() const override { return layer_; }

private:
    int layer_;
};

// Copies the layer list when it is built, so a later change of lidCharacterLayers does not reach a
// manager that already exists.
class LidCharacters : public AdvServices::CharacterManager {
public:
    LidCharacters() {
        for (int layer : lidCharacterLayers) characters_.push_back(std::make_unique<LidCharacter>(layer));
    }
    void exitEntry(int) override {}
    int getCharacterCount() const override { return static_cast<int>(characters_.size()); }
    // An id outside 0 to count - 1 gives null. Character 1 of the fixture is different: it exists,
    // but its layer is -1, and both cases must end as -1 in the lookup.
    AdvServices::Character* character(int id) override {
        return id >= 0 && id < getCharacterCount() ? characters_[static_cast<std::size_t>(id)].get() : nullptr;
    }

private:
    std::vector<std::unique_ptr<LidCharacter>> characters_;
};

// The maker is handed only the system, so the layers have to reach the manager through the global
// list.
std::unique_ptr<AdvServices::CharacterManager> makeLidCharacters(UxAdvSystem&) {
    return std::make_unique<LidCharacters>();
}

class PelorinLid : public kbq_test::PelorinLoadFixture {
protected:
    // The maker and the layer list must both be in place before makePelorin, which builds the
    // system that uses them.
    PelorinLid() : previous_(AdvServices::installCharacterManagerMaker(makeLidCharacters)) {
        // Must agree with the "24,-1,66" given to lid_golden.py, or the expected slots describe
        // other characters.
        lidCharacterLayers = {24, -1, 66};
        makePelorin();
    }
    // The system object is destroyed on the scenario side first, and only then is the earlier
    // maker put back.
    ~PelorinLid() override {
        onScenario([&] { pelorin_.reset(); });
        AdvServices::installCharacterManagerMaker(previous_);
    }

    // Draw-character slots: 0 shows its second layer, 1 shows none, 3
    // shows its first, 5 has been cleared after showing its second; the
    // others are not defined. Their form for lid_golden.py.
    std::string defineSlots() {
        onScenario([&] {
            pelorin_->getDrawCharacterParams(0)->init(41, 40);
            pelorin_->getDrawCharacterParams(0)->set(41, 1, 0, 0, 0, 0, 0);
            pelorin_->getDrawCharacterParams(1)->init(42, 43);
            pelorin_->getDrawCharacterParams(3)->init(50, 51);
            pelorin_->getDrawCharacterParams(3)->set(50, 2, 0, 0, 0, 0, 0);
            pelorin_->getDrawCharacterParams(5)->init(60, 61);
            pelorin_->getDrawCharacterParams(5)->set(61, 2, 0, 0, 0, 0, 0);
            pelorin_->getDrawCharacterParams(5)->clear();
        });
        std::string slots;
        // Written as lid0:lid1:current for each slot, joined by commas. The values are read back
        // from the slots, so the script gets the state the lookup will really see, undefined and
        // cleared slots included.
        for (int i = 0; i < UxAdvSystem::kDrawCharacterSlots; ++i) {
            const DrawCharacterParams& p = *pelorin_->getDrawCharacterParams(i);
            slots += (i != 0 ? "," : "") + std::to_string(p.lid0) + ":" + std::to_string(p.lid1) + ":" +
                     std::to_string(p.current);
        }
        return slots;
    }

    // lid_golden.py's "id slot" lines.
    static std::vector<std::pair<int, int>> golden(const std::string& characters, const std::string& slots) {
        // The 2>&1 sends a Python error into the parsed text. Its words are no numbers, so reading
        // stops there and the caller's count check fails instead of the error passing unseen.
        const std::string command =
            "python3 '" SYSTEM_TESTS_DIR "/lid_golden.py' '" + characters + "' '" + slots + "' 2>&1";
        std::istringstream out(host::test::commandOutput(command));
        std::vector<std::pair<int, int>> lines;
        int lid = 0;
        int slot = 0;
        while (out >> lid >> slot) lines.emplace_back(lid, slot);
        return lines;
    }

    // For single ids; the sweep over all ids calls cmdLid2lid inside one onScenario instead.
    int lid2lid(int lid) {
        int slot = 0;
        onScenario([&] { slot = pelorin_->cmdLid2lid(lid); });
        return slot;
    }

    AdvServices::CharacterManagerMaker previous_;
};

TEST_F(PelorinLid, EveryIdAsTheTablesSayInEveryMode) {
    const std::vector<std::pair<int, int>> expected = golden("24,-1,66", defineSlots());
    // 5000 - (-10) + 1 = 5011. Asserted, because a short or empty list would let the loop below
    // pass without testing anything.
    ASSERT_EQ(expected.size(), 5011U) << "lid_golden.py gives every id from -10 to 5000";
    // Off; bit 0 (debugger output); bit 16 (the debug layer); both.
    for (std::uint32_t mode : {0x0U, 0x1U, 0x10000U, 0x10001U}) {
        pelorin_->setLiteDebugMode(mode);
        // Catches the lines that refused ids write in the modes with bit 0; their text is checked
        // in another test.
        platform::testing::DebugCapture quiet;
        int wrong = 0;
        onScenario([&] {
            for (const auto& [lid, slot] : expected) {
                const int got = pelorin_->cmdLid2lid(lid);
                // The count goes up only on a mismatch, and only the first ten of a mode are
                // printed, so a broken table does not flood the log; the total is still checked
                // after the loop.
                if (got != slot && ++wrong <= 10)
                    ADD_FAILURE() << "id " << lid << " gives " << got << ", not " << slot << " (mode " << mode << ")";
            }
        });
        EXPECT_EQ(wrong, 0) << "mode " << mode;
    }
}

TEST_F(PelorinLid, DrawCharacterSlotsShowTheirCurrentLayerOrTheirFirst) {
    onScenario([&] {
        DrawCharacterParams& pair = *pelorin_->getDrawCharacterParams(2);
        pair.init(70, 71);
        EXPECT_EQ(pelorin_->cmdLid2lid(2002), 70) << "shows none: the first layer";
        // A failed assertion here leaves only the lambda, which also skips the remaining checks
        // since they are all inside it.
        ASSERT_TRUE(pair.set(71, 1, 0, 0, 0, 0, 0));
        EXPECT_EQ(pelorin_->cmdLid2lid(2002), 71) << "index 1: the second layer";
        ASSERT_TRUE(pair.set(70, 1, 0, 0, 0, 0, 0));
        EXPECT_EQ(pelorin_->cmdLid2lid(2002), 70) << "index 0: the first layer";
        // Id 2000 + n names slot n. Slot 7 was never given layers in this test, so there is no
        // first layer to fall back on.
        EXPECT_EQ(pelorin_->cmdLid2lid(2007), -1) << "not defined";
    });
}

TEST_F(PelorinLid, IdsThatNameNothingAreRefusedAndTheDebugModeSaysWhich) {
    struct Case {
        std::uint32_t mode;
        std::vector<std::string> lines;
    };
    // Five ids are refused but at most three lines appear: 1001 and 2004 name things that exist
    // without a layer and stay silent. The numbers in the texts are the ids less their base, so
    // 1003 gives 3, 2500 gives 500 and 2008 gives 8. Mode 0x10000 alone writes nothing to the
    // debugger output.
    const Case cases[] = {
        {0x0, {}},
        {0x10000, {}},
        {0x1,
         {"存在しないキャラクターが指定された：3\n",
          "存在しないキャラ描画レイヤーオブジェクトが指定された：500\n",
          "存在しないキャラ描画レイヤーオブジェクトが指定された：8\n"}},
    };
    for (const Case& c : cases) {
        pelorin_->setLiteDebugMode(c.mode);
        platform::testing::DebugCapture debug;
        EXPECT_EQ(lid2lid(1001), -1) << "a character that is not entered";
        EXPECT_EQ(lid2lid(1003), -1) << "one character beyond the last";
        EXPECT_EQ(lid2lid(2500), -1);
        EXPECT_EQ(lid2lid(2008), -1);
        EXPECT_EQ(lid2lid(2004), -1) << "an undefined draw-character slot says nothing";
        EXPECT_EQ(debug.lines(), c.lines) << "mode " << c.mode;
    }
}

TEST_F(PelorinLid, NoCharacterManagerNoCharacter) {
    // Must come before makePelorin, which replaces the fixture's system with one that has no
    // character manager.
    AdvServices::installCharacterManagerMaker(nullptr);
    makePelorin();
    pelorin_->setLiteDebugMode(0x1);
    platform::testing::DebugCapture debug;
    // Id 1000 named character 0 on layer 24 in the fixture's own system; without a manager even
    // this one is refused.
    EXPECT_EQ(lid2lid(1000), -1);
    EXPECT_EQ(debug.lines(), std::vector<std::string>{"存在しないキャラクターが指定された：0\n"});
    // Extended ids are moved down by a constant, so the largest int gives 2147479785 and nothing
    // overflows.
    EXPECT_EQ(lid2lid(0x7FFFFFFF), 0x7FFFFFFF - 3862) << "the last extended id";
}

}  // namespace
