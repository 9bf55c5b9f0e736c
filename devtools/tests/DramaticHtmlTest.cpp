// The dramatic HTML recording: the page writer's blocks and names, every
// text escaped (python3's HTML parser finds only the writer's own tags),
// and the system's hooks over it: snapshots after the picture commands
// only, none while paused, the page written at the scene's end, folders
// only in the user-data folder.
#include <gtest/gtest.h>

#include <string>

#include "devtools/DevtoolsStartup.h"
#include "devtools/PelorinDramaticHtml.h"
#include "devtools/tests/DevtoolsTestSupport.h"
#include "host/tests/ShellCommands.h"
#include "system/CMD_DATA.h"

namespace {

CMD_DATA dramaticRecord(int id) {
    CMD_DATA record;
    record.code = CMD_DATA::makeCode(id, 0, 0, 0);
    return record;
}

TEST(PelorinDramaticHtmlPage, BlocksNamesAndEscapes) {
    PelorinDramaticHtml page("U:\\rec\\");
    FCString out;
    EXPECT_FALSE(page.getImageFilename(out, nullptr, 0)) << "no page yet";
    page.enterHtml("s<1>");
    EXPECT_FALSE(page.getImageFilename(out, nullptr, 2)) << "a scene name that is no file name has no folder";
    page.enterHtml("scene1");
    ASSERT_TRUE(page.getImageFilename(out, nullptr, 0));
    EXPECT_STREQ(out.getText(), "U:\\rec\\scene1\\img\\00000.jpg");
    page.getImageFilename(out, nullptr, 1);
    EXPECT_STREQ(out.getText(), "00000.jpg");
    page.getImageFilename(out, "png", 2);
    EXPECT_STREQ(out.getText(), "U:\\rec\\scene1\\img\\");
    page.htmlCgBlock();
    page.htmlCmdMessage(42, "A&B", "<b>&\"quoted\"</b>");
    page.htmlCmdMessage(7, nullptr, nullptr);
    page.htmlCgBlock();
    page.htmlCmdChange("next\"><script>");
    page.leaveHtml();
    EXPECT_EQ(page.imageCounter(), 2);
    const std::string& text = page.pageText();
    for (const char* part :
         {"<title>scene1</title>", "href=\"../Vantrel.css\"", "charset=Shift_JIS", "<img src=\"img/00000.jpg\">",
          "<img src=\"img/00001.jpg\">", "<span class=\"voice\">00042</span><span class=\"name\">A&amp;B</span>",
          "&lt;b&gt;&amp;&quot;quoted&quot;&lt;/b&gt;", "<span class=\"voice\">00007</span><span class=\"name\"><!-- -->",
          "next&quot;&gt;&lt;script&gt;"})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    // The tags are the writer's own, the picture blocks closed.
    platform::testing::TempDrive drive;
    drive.writeFile("page.html", text);
    const std::string tags = host::test::commandOutput("python3 -c '\n"
                                                        "import html.parser, sys\n"
                                                        "class P(html.parser.HTMLParser):\n"
                                                        "    def __init__(s): super().__init__(); s.tags = set(); s.depth = 0\n"
                                                        "    def handle_starttag(s, t, a): s.tags.add(t); s.depth += t == \"div\"\n"
                                                        "    def handle_endtag(s, t): s.depth -= t == \"div\"\n"
                                                        "p = P(); p.feed(open(sys.argv[1], encoding=\"latin-1\").read())\n"
                                                        "print(\" \".join(sorted(p.tags)), p.depth)\n' '" +
                                                        drive.hostPath("page.html") + "'");
    EXPECT_EQ(tags, "a body div head html img link meta span title 0\n");
}

class DramaticHtmlRecording : public devtools_test::StartedSystemFixture {
protected:
    DramaticHtmlRecording() : before_(SystemServices::installDramaticHtmlMaker(nullptr)) {
        DevtoolsStartup::install();
    }
    ~DramaticHtmlRecording() override { SystemServices::installDramaticHtmlMaker(before_); }

    void after(int id) {
        onScenario([&] { pelorin_->rdhCmdSnap(dramaticRecord(id)); });
    }

    SystemServices::DramaticHtmlMaker before_;
};

TEST_F(DramaticHtmlRecording, SnapshotsMessagesAndThePage) {
    onScenario([&] {
        EXPECT_FALSE(pelorin_->isValidRDH()) << "none after the start";
        EXPECT_TRUE(pelorin_->isRdhPaused());
        for (const char* folder : {"..\\rec", "U:\\rec", "/rec", "%UserFolder%..\\rec"})
            EXPECT_FALSE(pelorin_->rdhCreate(folder, false)) << folder;
        ASSERT_TRUE(pelorin_->rdhCreate("%UserFolder%rec", false));
        pelorin_->rdhSetScene("s1");
    });
    after(74);  // DRAW
    after(75);  // DRAWLAYER: none
    onScenario([&] { pelorin_->setRdhPause(true); });
    after(74);
    onScenario([&] {
        pelorin_->rdhCmdMessage(3, "ignored", "while paused");
        EXPECT_EQ(static_cast<PelorinDramaticHtml*>(pelorin_->rdh())->imageCounter(), 1) << "the counter unmoved";
        pelorin_->setRdhPause(false);
    });
    after(242);  // FACEUP
    onScenario([&] {
        pelorin_->rdhCmdMessage(12, "Name", "<b>&");
        pelorin_->rdhCmdChange("s2", "unused");
        pelorin_->rdhExitScene(true);
    });
    EXPECT_TRUE(drive_.exists("rec/s1/img/00000.jpg"));
    EXPECT_TRUE(drive_.exists("rec/s1/img/00001.jpg"));
    EXPECT_FALSE(drive_.exists("rec/s1/img/00002.jpg"));
    EXPECT_EQ(host::test::commandOutput("identify -format '%m %wx%h' '" + drive_.hostPath("rec/s1/img/00000.jpg") + "'"),
              "JPEG 480x360");
    const std::string page = drive_.readFile("rec/s1/s1.html");
    EXPECT_NE(page.find("&lt;b&gt;&amp;"), std::string::npos) << page;
    EXPECT_EQ(page.find("while paused"), std::string::npos);
    EXPECT_NE(page.find("img/00001.jpg"), std::string::npos);
    EXPECT_NE(page.find("href=\"../s2/s2.html\""), std::string::npos);
}

TEST(DramaticHtmlHook, DevtoolsInstallsTheMaker) {
    const SystemServices::DramaticHtmlMaker before = SystemServices::installDramaticHtmlMaker(nullptr);
    EXPECT_EQ(SystemServices::makeDramaticHtml("U:\\"), nullptr);
    DevtoolsStartup::install();
    EXPECT_NE(SystemServices::makeDramaticHtml("U:\\"), nullptr);
    SystemServices::installDramaticHtmlMaker(before);
}

}  // namespace
