// The draw-character slots: a slot's pair, its current and back layers and
// its record; the system's eight slots, their lookups and the removal of a
// slot's character through the character manager (a recording one).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "adv/stage/DrawCharacterParams.h"
#include "adv/tests/TestAdvSystem.h"

namespace {

using adv::test::AdvSystemFixture;

// Walks one slot through its states: getCurrentLid gives -2 before init, -1 once a pair is set but
// nothing is drawn, and otherwise the layer last drawn on.
TEST(DrawCharacterSlot, PairCurrentAndBackLayers) {
    DrawCharacterParams p;
    EXPECT_EQ(p.getCurrentLid(), -2);
    EXPECT_FALSE(p.isValid());
    // The larger layer goes in first, yet lid0 ends as 11 and lid1 as 12: init orders the pair.
    p.init(12, 11);
    EXPECT_EQ(p.lid0, 11);
    EXPECT_EQ(p.lid1, 12);
    EXPECT_EQ(p.getBackLid(), 11) << "never drawn: lid0";
    EXPECT_EQ(p.getCurrentLid(), -1);
    EXPECT_FALSE(p.set(13, 4, 1, 2, 3, 0, 0));
    EXPECT_EQ(p.character, -1) << "a layer outside the pair stores nothing";
    // The fifth argument is the position kind that getPos returns; with kExplicitPlace the last
    // two, 30 and 40, come back as x and y.
    ASSERT_TRUE(p.set(11, 4, 1, 2, DrawCharacterParams::kExplicitPlace, 30, 40));
    EXPECT_TRUE(p.isValid());
    EXPECT_EQ(p.getCurrentLid(), 11);
    EXPECT_EQ(p.getBackLid(), 12);
    int x = 0;
    int y = 0;
    EXPECT_EQ(p.getPos(x, y), DrawCharacterParams::kExplicitPlace);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);
    // Drawing on 12 makes it current, so the back layer flips to 11, the other half of the pair.
    ASSERT_TRUE(p.set(12, 4, 1, 2, 7, 0, 0));
    EXPECT_EQ(p.getBackLid(), 11);
    p.clear();
    EXPECT_EQ(p.getCurrentLid(), -1);
    EXPECT_EQ(p.pos, DrawCharacterParams::kDefaultPosition);
    EXPECT_EQ(p.lid1, 12) << "the pair stays";
}

// A character manager whose characters note what they were asked to clear.
struct ClearCall {
    // ClearingCharacter::clear fills this struct by position, so the field order must match its
    // braces; swapped ints would still compile.
    int character;
    int layer;
    int kind;
    pf::ULONG flags;
    int time;
};

// Holds the call list by reference, so the list must outlive every character.
class ClearingCharacter : public AdvServices::Character {
public:
    ClearingCharacter(int id, std::vector<ClearCall>& calls) : id_(id), calls_(calls) {}
    void leave(int, int, int, int, int) override {}
    void clear(int layer, int kind, pf::ULONG flags, int time, int, int, const char*) override {
        calls_.push_back({id_, layer, kind, flags, time});
    }

private:
    int id_;
    std::vector<ClearCall>& calls_;
};

// Shared by all managers the maker builds and kept between tests, which is why the fixture's
// constructor empties it.
std::vector<ClearCall> clearCalls;

class ClearingCharacters : public AdvServices::CharacterManager {
public:
    ClearingCharacters() {
        for (int i = 0; i < 3; ++i) characters_.push_back(std::make_unique<ClearingCharacter>(i, clearCalls));
    }
    void exitEntry(int) override {}
    AdvServices::Character* character(int id) override {
        // Ids 0 to 2 exist; anything else gives null, which the test uses with character 9.
        return id >= 0 && id < 3 ? characters_[static_cast<std::size_t>(id)].get() : nullptr;
    }

private:
    std::vector<std::unique_ptr<ClearingCharacter>> characters_;
};

std::unique_ptr<AdvServices::CharacterManager> makeClearingCharacters(UxAdvSystem&) {
    return std::make_unique<ClearingCharacters>();
}

class AdvSystemCharacters : public AdvSystemFixture {
protected:
    // The maker is installed in the initializer list, before makeSystem runs, so it is in place
    // whenever the new system asks for its manager.
    AdvSystemCharacters() : previous_(AdvServices::installCharacterManagerMaker(makeClearingCharacters)) {
        clearCalls.clear();
        makeSystem(800, 600, false);
    }
    // The system goes first, while this fixture's maker is still installed; only then is the
    // earlier maker put back for later tests.
    ~AdvSystemCharacters() override {
        onScenario([&] { system_.reset(); });
        AdvServices::installCharacterManagerMaker(previous_);
    }
    AdvServices::CharacterManagerMaker previous_;
};

TEST_F(AdvSystemCharacters, SlotsLookupsAndClearing) {
    EXPECT_EQ(system_->getDrawCharacterParams(8), nullptr);
    EXPECT_EQ(system_->getDrawCharacterParams(-1), nullptr);
    EXPECT_FALSE(system_->isValidDcpId(-1));
    system_->getDrawCharacterParams(2)->init(40, 41);
    // Slots 2 and 5 share layer 40, so the lookups below use 41 and 43, which each belong to a
    // single pair.
    system_->getDrawCharacterParams(5)->init(40, 43);
    system_->getDrawCharacterParams(6)->init(50, 51);
    int id = -1;
    EXPECT_EQ(system_->getDrawCharacterParamsFromLid(41, &id), system_->getDrawCharacterParams(2));
    EXPECT_EQ(id, 2);
    EXPECT_EQ(system_->getDrawCharacterParamsFromLid(43, nullptr), system_->getDrawCharacterParams(5));
    EXPECT_EQ(system_->getDrawCharacterParamsFromLid(45, nullptr), nullptr);

    system_->getDrawCharacterParams(6)->set(51, 1, 0, 0, 3, 0, 0);
    system_->getDrawCharacterParams(2)->set(40, 1, 0, 0, 3, 0, 0);
    system_->getDrawCharacterParams(5)->set(43, 2, 0, 0, 3, 0, 0);
    FCNList<int> ids;
    system_->getDrawCharacterId(ids, 1);
    std::vector<int> found;
    FCNListConstIterator<int> walk(&ids);
    while (const int* i = walk.next()) found.push_back(*i);
    // Slot 6 was filled before slot 2, but the ids come out in slot order.
    EXPECT_EQ(found, (std::vector<int>{2, 6}));

    // Time -1 is register 18; while skipping the time is 0, kind 5 becomes
    // 1, 253 and 255 stay, flags 0x1 and 0x80 go.
    system_->sreg(UxAdvSystem::kRegLeaveCharacterTime, 444);
    system_->clearDrawCharacter(2, 5, 0x181, -1, 0, 0, nullptr);
    ASSERT_EQ(clearCalls.size(), 1U);
    EXPECT_EQ(clearCalls[0].layer, 40);
    EXPECT_EQ(clearCalls[0].kind, 5);
    EXPECT_EQ(clearCalls[0].time, 444);
    EXPECT_FALSE(system_->getDrawCharacterParams(2)->isValid());
    EXPECT_EQ(system_->getDrawCharacterParams(2)->lid0, 40);
    system_->enterSkip();
    system_->clearDrawCharacter(5, 5, 0x181, 300, 0, 0, nullptr);
    // A clear empties the slot, so it is filled again to give the next call a character to ask.
    system_->getDrawCharacterParams(5)->set(43, 2, 0, 0, 3, 0, 0);
    system_->clearDrawCharacter(5, 253, 0x181, 300, 0, 0, nullptr);
    system_->getDrawCharacterParams(5)->set(43, 2, 0, 0, 3, 0, 0);
    system_->clearDrawCharacter(5, 255, 0x1, 300, 0, 0, nullptr);
    system_->leaveSkip();
    ASSERT_EQ(clearCalls.size(), 4U);
    EXPECT_EQ(clearCalls[1].kind, 1);
    // 0x181 is 0x100 + 0x80 + 0x1; dropping the last two leaves 0x100.
    EXPECT_EQ(clearCalls[1].flags, 0x100U);
    EXPECT_EQ(clearCalls[1].time, 0);
    EXPECT_EQ(clearCalls[2].kind, 253);
    EXPECT_EQ(clearCalls[3].kind, 255);
    EXPECT_EQ(clearCalls[3].flags, 0U);

    // A character the manager does not know: the slot is cleared, nothing
    // asked.
    system_->getDrawCharacterParams(6)->set(51, 9, 0, 0, 3, 0, 0);
    system_->clearDrawCharacter(6, 1, 0, 0, 0, 0, nullptr);
    EXPECT_EQ(clearCalls.size(), 4U);
    EXPECT_FALSE(system_->getDrawCharacterParams(6)->isValid());
    // Slot 8 does not exist, so the call has to return without touching a slot.
    system_->clearDrawCharacter(8, 1, 0, 0, 0, 0, nullptr);

    system_->getDrawCharacterParams(6)->set(51, 1, 0, 0, 3, 0, 0);
    // Empties the slots but keeps their pairs, so lid0 is still 50; destroyDrawCharacterParams
    // below also drops the pairs, back to -2 as in a new slot.
    system_->clearDrawCharacterParams();
    EXPECT_FALSE(system_->getDrawCharacterParams(6)->isValid());
    EXPECT_EQ(system_->getDrawCharacterParams(6)->lid0, 50);
    system_->destroyDrawCharacterParams();
    EXPECT_EQ(system_->getDrawCharacterParams(6)->lid0, -2);
}

}  // namespace
