// The user-defined entry names and their text form in the save data, the
// movie commands' lock, and the block titles filled in.
#include <gtest/gtest.h>

#include <string>

#include "system/tests/PelorinExecTestSupport.h"

namespace {

class PelorinEntryNames : public exec_test::ExecFixture {
protected:
    // Reads all the names back as one text, so each check also sees a change to a name that should
    // have stayed.
    std::string names() {
        FCString text;
        exec_->saveEntryName(text);
        return text.getText();
    }
};

// The saved form is the count, then index.name for each entry. Entry 1 defaults to "title", the
// other seven to "exit".
constexpr char kEntryDefaults[] = "8,0.exit,1.title,2.exit,3.exit,4.exit,5.exit,6.exit,7.exit";

TEST_F(PelorinEntryNames, SetLoadAndSave) {
    makeExec();
    EXPECT_EQ(names(), kEntryDefaults);
    struct Case {
        const char* what;
        int index;        // setEntryName's index, or -100 for loadEntryName
        const char* text;
        const char* after;
    };
    // When loading, only the first dot parts the index from the name, so "0 . a.b.c" names entry 0
    // "a.b.c".
    const Case cases[] = {
        {"a name", 3, "demo", "8,0.exit,1.title,2.exit,3.demo,4.exit,5.exit,6.exit,7.exit"},
        {"empty takes the default", 3, "", kEntryDefaults},
        {"none takes the default", 2, nullptr, kEntryDefaults},
        {"index out of range", 8, "x", kEntryDefaults},
        {"negative index", -1, "x", kEntryDefaults},
        {"load: index 9 ignored, others default", -100, "2,1.start,9.far",
         "8,0.exit,1.start,2.exit,3.exit,4.exit,5.exit,6.exit,7.exit"},
        {"load: blanks skipped, dots kept", -100, " 1, 0 . a.b.c", "8,0.a.b.c,1.title,2.exit,3.exit,4.exit,5.exit,6.exit,7.exit"},
        {"load: a count over 8 reads 8", -100, "12,7.z,0.y", "8,0.y,1.title,2.exit,3.exit,4.exit,5.exit,6.exit,7.z"},
        {"load: the saved form reads back", -100, "8,0.q,1.w,2.e,3.r,4.t,5.y,6.u,7.i", "8,0.q,1.w,2.e,3.r,4.t,5.y,6.u,7.i"},
    };
    for (const Case& c : cases) {
        // Puts the default names back before each case; otherwise a name from one row would show
        // in the next.
        exec_->setDefaultEntryName(-1);
        if (c.index == -100)
            exec_->loadEntryName(FCString(c.text));
        else
            exec_->setEntryName(c.index, c.text);
        EXPECT_EQ(names(), c.after) << c.what;
    }
    // An empty text and a count of 0 change nothing.
    exec_->setEntryName(5, "kept");
    exec_->loadEntryName(FCString(""));
    // The count rules how many items are read: with 0, the item for entry 5 is ignored and "kept"
    // stays.
    exec_->loadEntryName(FCString("0,5.other"));
    EXPECT_STREQ(exec_->getEntryName(5).getText(), "kept");
}

TEST_F(PelorinEntryNames, MovieCommandsLockAndBlockTitles) {
    makeExec();
    EXPECT_FALSE(exec_->isSystemDisableCmd(112));
    // The option locks commands 112 and 113 together; 114 stays allowed.
    exec_->setSystemOptionFlags(PelorinSystem::kOptionMoviesDisabled);
    EXPECT_TRUE(exec_->isSystemDisableCmd(112));
    EXPECT_TRUE(exec_->isSystemDisableCmd(113));
    EXPECT_FALSE(exec_->isSystemDisableCmd(114));
    // An empty title and "*" both take the default memo. $b becomes the block number and $s is
    // empty here, while a lone $ stays, so "$b-$s-$" gives "4--$".
    const struct {
        const char* text;
        const char* filled;
    } cases[] = {{"", "memo 4 of "}, {"*", "memo 4 of "}, {"$b-$s-$", "4--$"}, {"plain", "plain"}};
    onScenario([&] {
        // The default memo has its own marks filled in too, so it must be set before the first
        // case asks for it.
        exec_->treg(PelorinSystem::kTregDefaultMemo, "memo $b of $s");
        for (const auto& c : cases) {
            FCString text(c.text);
            exec_->setBlockMessage(text, 4);
            EXPECT_STREQ(text.getText(), c.filled) << c.text;
        }
    });
}

}  // namespace
