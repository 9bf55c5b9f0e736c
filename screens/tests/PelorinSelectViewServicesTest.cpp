// The view services the screens share: a view (re)created from a layout
// and cleared, the backlog's voice-button window, and a moved item's
// report (its debugger line, then action 285 with both places packed).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "adv/state/LocalHolder.h"
#include "foundation/UxZpw.h"
#include "platform/testing/DebugCapture.h"
#include "screens/PelorinSelectView.h"
#include "system/tests/KbqTestSupport.h"

namespace {

// What action 285 was given.
struct MoveRun {
    // The defaults matter little, since a record is pushed whole, in this field order, by
    // MovePelorin::action.
    int id = 0;
    unsigned long flags = 0;
    int p[4] = {};
    std::string text;
    // The three pointers are kept for identity checks only; view and holder point at locals of the
    // test, which die before the fixture's mover does.
    int* out = nullptr;
    PelorinSelectView* view = nullptr;
    LocalHolder* holder = nullptr;
};

// Stands in for the system so that a view's call to action is recorded instead of carried out.
class MovePelorin : public PelorinSystem {
public:
    using PelorinSystem::PelorinSystem;
    int action(int id, pf::ULONG flags, int a, int b, int c, int d, const char* text, int* out,
               PelorinSelectView* view, LocalHolder* holder) override {
        // A null text is stored as "(null)", because a std::string can't be built from null and a
        // test must be able to tell none from empty.
        runs.push_back({id, flags, {a, b, c, d}, text != nullptr ? text : "(null)", out, view, holder});
        // A fixed, distinctive answer, so a test can see that the caller hands it back unchanged.
        return 4150;
    }
    std::vector<MoveRun> runs;
};

class SelectViewServices : public kbq_test::PelorinLoadFixture {
protected:
    SelectViewServices() {
        pf::SetCurrentDirectoryA(kGameFolder);
        onScenario([&] { mover_ = std::make_unique<MovePelorin>(*scenario_, 800, 600, 0); });
    }
    ~SelectViewServices() override {
        // Reset here rather than left to the member's own destructor, so the mover is destroyed
        // through onScenario, as it was built, and before the base fixture goes.
        onScenario([&] { mover_.reset(); });
    }
    std::unique_ptr<MovePelorin> mover_;
};

TEST_F(SelectViewServices, CreateSetsTheIdAndClearsTheLastResult) {
    PelorinSelectView view(*mover_);
    // Registers and out value start away from -1 and 0, so the checks below prove that create
    // resets them.
    view.setResultRegisters(10, 11, 12, 13, 14);
    *view.getOutValue() = 9;
    UxZpw layout;
    layout.parse(FCString("preset=backlog\n"), false);
    view.create(7, layout);
    EXPECT_EQ(view.getId(), 7);
    EXPECT_TRUE(view.getDefinition().isBacklog());
    EXPECT_EQ(*view.getOutValue(), 0);
    for (int n = 0; n < PelorinSelectView::kResultRegisters; ++n) EXPECT_EQ(view.getResultRegister(n), -1) << n;
    *view.getOutValue() = 9;
    view.clear();
    EXPECT_EQ(view.getId(), -1);
    EXPECT_FALSE(view.getDefinition().isBacklog()) << "the definition emptied";
    EXPECT_EQ(*view.getOutValue(), 0);
}

// The window is half-open: id >= first and id < first + min(count, selectCount). With first 100
// and selectCount 5, a count of 10 ends at 104, a count of 3 ends at 102, and a count of 0 holds
// nothing.
TEST_F(SelectViewServices, TheBacklogWindowRunsFromTheFirstVoiceIdByTheSmallerCount) {
    PelorinSelectView view(*mover_);
    BacklogSettings& backlog = view.getDefinition().backlog;
    backlog.selectFirstId = 100;
    backlog.selectCount = 5;
    struct Row {
        int id;
        int count;
        bool inside;
    };
    const Row rows[] = {
        {99, 10, false}, {100, 10, true}, {104, 10, true}, {105, 10, false},
        {100, 3, true},  {102, 3, true},  {103, 3, false}, {100, 0, false},
    };
    for (const Row& row : rows) EXPECT_EQ(view.isInBacklogWindow(row.id, row.count), row.inside) << row.id << " of " << row.count;
}

TEST_F(SelectViewServices, PlacesPackKindAndIndexIntoSixteenBits) {
    struct Row {
        int kind;
        int index;
        int packed;
    };
    // The low four bits of kind go above the low twelve of index, and excess bits drop out: 20,7
    // gives 4 * 4096 + 7 = 16391, and index -1 becomes 4095.
    const Row rows[] = {
        {0, 0, 0},          {1, 5, 4101},       {2, 4097, 8193},     {15, 4095, 65535},
        {16, 0, 0},         {3, -1, 16383},     {20, 7, 16391},      {0, 8191, 4095},
    };
    for (const Row& row : rows)
        EXPECT_EQ(PelorinSelectView::packPlace(row.kind, row.index), row.packed) << row.kind << "," << row.index;
}

TEST_F(SelectViewServices, AMoveIsWrittenToTheDebuggerThenReportedAsAction285) {
    PelorinSelectView view(*mover_);
    LocalHolder holder(*mover_, false);
    platform::testing::DebugCapture debug;
    const int result = view.reportMove(&holder, 0x10, 3, 1, 5, 2, 4097);
    EXPECT_EQ(result, 4150) << "the action's answer";
    // The debugger line shows the index as passed, 4097, before packing cuts it to 1.
    EXPECT_EQ(debug.lines(), (std::vector<std::string>{"mode:3 skind:1 sindex:5 dkind:2 dindex:4097\n"}));
    ASSERT_EQ(mover_->runs.size(), 1u);
    const MoveRun& run = mover_->runs[0];
    EXPECT_EQ(run.id, 285);
    EXPECT_EQ(run.flags, 0x10u);
    // Mode comes first and the packed places last: 1 * 4096 + 5 = 4101 for the source, 2 * 4096 +
    // 1 = 8193 for the destination.
    EXPECT_EQ(std::vector<int>(run.p, run.p + 4), (std::vector<int>{3, 1, 4101, 8193}));
    EXPECT_EQ(run.text, "") << "an empty text, not none";
    EXPECT_EQ(run.out, view.getOutValue());
    EXPECT_EQ(run.view, &view);
    EXPECT_EQ(run.holder, &holder);
}

}  // namespace
