// The executor's feed of the dramatic HTML recording, over a page writer
// that notes its calls: a snapshot after DRAW but not after DRAWLAYER, the
// page ended and written when the scenario ends, nothing without a
// recorder or while paused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system/tests/PelorinExecTestSupport.h"

namespace {

std::vector<std::string> dramaticCalls;

class NotingDramaticHtml : public SystemServices::DramaticHtml {
public:
    bool create(const char*) override { return true; }
    bool writeCss() override { return true; }
    void enterHtml(const char* title) override { dramaticCalls.push_back(std::string("enter ") + title); }
    bool getImageFilename(FCString& out, const char*, int kind) override {
        out = kind == 2 ? "rec\\img\\" : "00000.jpg";
        return true;
    }
    void htmlCgBlock() override { dramaticCalls.push_back("cg"); }
    void htmlCmdChange(const char* scenario) override { dramaticCalls.push_back(std::string("change ") + scenario); }
    void htmlCmdMessage(int, const char*, const char*) override { dramaticCalls.push_back("message"); }
    void leaveHtml() override { dramaticCalls.push_back("leave"); }
    bool writeHtml() override {
        dramaticCalls.push_back("write");
        return true;
    }
};

std::unique_ptr<SystemServices::DramaticHtml> makeNotingDramaticHtml() {
    return std::make_unique<NotingDramaticHtml>();
}

class PelorinDramaticHtmlFeed : public exec_test::ExecFixture {
protected:
    PelorinDramaticHtmlFeed() : before_(SystemServices::installDramaticHtmlMaker(&makeNotingDramaticHtml)) {
        dramaticCalls.clear();
    }
    ~PelorinDramaticHtmlFeed() override { SystemServices::installDramaticHtmlMaker(before_); }

    SystemServices::DramaticHtmlMaker before_;
};

TEST_F(PelorinDramaticHtmlFeed, TheExecutorSnapsAfterPictureCommandsAndWritesAtTheEnd) {
    assemble("feed", "DRAW 300 1 0 0 0 0 0 0 0 0 0 0 0 0\n"
                     "DRAWLAYER 12 -1 1 0 0 0 100 0 0 -1 -1 0 0 -1 -1 0 0\nCOMMENT\n");
    makeExec();
    run("feed");
    EXPECT_TRUE(dramaticCalls.empty()) << "no recorder";
    onScenario([&] {
        ASSERT_TRUE(exec_->rdhCreate("rec", true));
        exec_->rdhSetScene("paused");
    });
    run("feed");
    EXPECT_TRUE(dramaticCalls.empty()) << "paused";
    onScenario([&] {
        exec_->setRdhPause(false);
        exec_->rdhSetScene("s1");
        exec_->rdhCmdChange("s2", "x");
    });
    run("feed");
    EXPECT_EQ(dramaticCalls, (std::vector<std::string>{"enter s1", "change s2", "cg", "leave", "write"}));
}

// A scenario change on the way: its link on the old page, that page ended
// and written, a page for the new scenario, which runs to its end.
TEST_F(PelorinDramaticHtmlFeed, AScenarioChangeTurnsThePage) {
    assemble("from", "CHANGESCENARIO/2 | \"to,*,0\"\nCOMMENT\n");
    assemble("to", "COMMENT\n");
    makeExec();
    onScenario([&] {
        ASSERT_TRUE(exec_->rdhCreate("rec", false));
        exec_->rdhSetScene("from");
    });
    run("from");
    EXPECT_EQ(dramaticCalls, (std::vector<std::string>{"enter from", "change to", "leave", "write", "enter to", "leave",
                                                       "write"}));
    ASSERT_EQ(exec_->steps.size(), 1u);
    EXPECT_EQ(exec_->steps[0].index, 0);
}

}  // namespace
