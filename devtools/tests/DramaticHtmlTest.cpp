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
#include "platform/text/CodePage.h"
#include "system/CMD_DATA.h"

namespace {

// Checks the HTML recording at two levels. The page tests drive PelorinDramaticHtml directly: a
// folder is created, a scene entered, blocks added, the scene left and the page written, in that
// order, with the result compared to python3's files or searched as text. The fixture tests go
// through the system object's rdh hooks, passing records whose code carries a command id with
// zeros for its other parts, and then look at the files on the temporary drive. The installed
// maker is shared state, so each test that replaces it puts the earlier one back.
CMD_DATA dramaticRecord(int id) {
    CMD_DATA record;
    record.code = CMD_DATA::makeCode(id, 0, 0, 0);
    return record;
}

// The page and the style sheet byte for byte as transcript_golden.py writes
// them from the manual's texts.
TEST(PelorinDramaticHtmlPage, PageAndStyleSheetAsTheManualWritesThem) {
    ASSERT_TRUE(pf::setActiveCodePage(932));
    platform::testing::TempDrive drive('U');
    PelorinDramaticHtml page;
    FCString out;
    EXPECT_FALSE(page.getImageFilename(out, nullptr, 0)) << "no page yet";
    // The folder is passed without its closing backslash, and folder() gives it back with one.
    ASSERT_TRUE(page.create("U:\\ours"));
    EXPECT_EQ(page.folder(), "U:\\ours\\");
    ASSERT_TRUE(page.writeCss());
    page.enterHtml("s1");
    // "こんにちは"
    page.htmlCmdMessage(42, nullptr, "\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD");
    // The two picture blocks take numbers 0 and 1, which leaves the counter at 2, the number used
    // in the names asked for below.
    page.htmlCgBlock();
    page.htmlCgBlock();
    page.htmlCmdMessage(7, "Name", nullptr);
    page.htmlCmdChange("s2");
    page.leaveHtml();
    ASSERT_TRUE(page.writeHtml());
    EXPECT_EQ(page.imageCounter(), 2);

    // Error output is folded into the captured text, so an empty result also shows that the script
    // ran without complaint.
    const std::string made = host::test::commandOutput("python3 '" DEVTOOLS_TESTS_DIR "/transcript_golden.py' '" +
                                                       drive.hostPath("golden") + "' 2>&1");
    EXPECT_EQ(made, "");
    EXPECT_EQ(drive.readFile("ours/Vantrel.css"), drive.readFile("golden/Vantrel.css"));
    EXPECT_EQ(drive.readFile("ours/s1/s1.html"), drive.readFile("golden/s1/s1.html"));

    // The pictures' names, appended.
    out = "";
    ASSERT_TRUE(page.getImageFilename(out, nullptr, 0));
    EXPECT_STREQ(out.getText(), "U:\\ours\\s1\\img\\00002.jpg");
    // Names are appended, so the string is emptied between calls. Kind 1 gives the bare file name,
    // and the extension passed in replaces the default jpg.
    out = "";
    page.getImageFilename(out, "png", 1);
    EXPECT_STREQ(out.getText(), "00002.png");
    out = "x";
    EXPECT_FALSE(page.getImageFilename(out, nullptr, 3));
    EXPECT_STREQ(out.getText(), "x") << "another kind adds nothing";
}

// What a script prints reaches the page as text; a scene whose name is no
// plain file name writes nothing.
TEST(PelorinDramaticHtmlPage, TextsAreEscapedAndOnlyPlainScenesAreWritten) {
    platform::testing::TempDrive drive('U');
    PelorinDramaticHtml page;
    ASSERT_TRUE(page.create("U:\\rec\\"));
    page.enterHtml("s<1>");
    page.htmlCmdMessage(3, "A&B", "<b>&\"");
    page.htmlCmdChange("next\"><script>");
    page.leaveHtml();
    // The text is read from memory because this scene's name keeps the page from being written.
    const std::string text = page.pageText();
    for (const char* part : {"<title>s&lt;1&gt;</title>", "<div class=\"cname\">A&amp;B</div>", "\n&lt;b&gt;&amp;&quot;</div>",
                             ">next&quot;&gt;&lt;script&gt;</a>"})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    // The search covers the whole page, so a raw tag inside the link's address would be caught as
    // well as one in its label.
    EXPECT_EQ(text.find("<script>"), std::string::npos);
    EXPECT_FALSE(page.writeHtml());

    for (const char* scene : {"../x", "..\\x", "a\\b", ".."}) {
        page.enterHtml(scene);
        page.leaveHtml();
        EXPECT_FALSE(page.writeHtml()) << scene;
        FCString out;
        EXPECT_FALSE(page.getImageFilename(out, nullptr, 2)) << scene;
    }
    EXPECT_FALSE(drive.exists("x"));
    EXPECT_FALSE(drive.exists("rec/x"));
    // A copy has its own page.
    page.enterHtml("s2");
    // Copied while the page is open: if the two shared one page, destroying the original's would
    // empty the copy too.
    PelorinDramaticHtml copy(page);
    page.destroyHtml();
    EXPECT_EQ(page.pageText(), "");
    EXPECT_NE(copy.pageText().find("<title>s2</title>"), std::string::npos);
}

class DramaticHtmlRecording : public devtools_test::StartedSystemFixture {
protected:
    // The base fixture has already started the system when the maker is swapped, so the recording
    // begins with no transcript. Installing null is also how the earlier maker is obtained.
    DramaticHtmlRecording() : before_(SystemServices::installDramaticHtmlMaker(nullptr)) {
        DevtoolsStartup::install();
    }
    // Runs before the base destructor, so the maker is back in place before the system object is
    // destroyed.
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
        // A relative climb, a drive path, a rooted path and a climb out of the user-data folder
        // itself are all refused.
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
    // Takes number 1, since neither DRAWLAYER nor the paused DRAW used one; that is why 00002.jpg
    // must not exist.
    after(242);  // FACEUP
    onScenario([&] {
        pelorin_->rdhCmdMessage(12, "Name", "<b>&");
        pelorin_->rdhCmdChange("s2", "unused");
        pelorin_->rdhExitScene(true);
    });
    EXPECT_TRUE(drive_.exists("rec/s1/img/00000.jpg"));
    EXPECT_TRUE(drive_.exists("rec/s1/img/00001.jpg"));
    EXPECT_FALSE(drive_.exists("rec/s1/img/00002.jpg"));
    // The 800 x 600 view is saved at three fifths of each side: 800 becomes 480 and 600 becomes
    // 360.
    EXPECT_EQ(host::test::commandOutput("identify -format '%m %wx%h' '" + drive_.hostPath("rec/s1/img/00000.jpg") + "'"),
              "JPEG 480x360");
    const std::string page = drive_.readFile("rec/s1/s1.html");
    EXPECT_NE(page.find("&lt;b&gt;&amp;"), std::string::npos) << page;
    EXPECT_EQ(page.find("while paused"), std::string::npos);
    EXPECT_NE(page.find("img/00001.jpg"), std::string::npos);
    // Each scene has a folder of its own, so the link climbs out of s1 before entering s2.
    EXPECT_NE(page.find("href=\"..\\s2\\s2.html\""), std::string::npos);
    EXPECT_TRUE(drive_.exists("rec/Vantrel.css"));
}

// A folder that cannot be made gives no transcript, and nothing is written
// into the current folder instead; a paused transcript is not valid.
TEST_F(DramaticHtmlRecording, NoTranscriptWithoutItsFolder) {
    // A plain file holds the name, so no folder can be made beneath it.
    drive_.writeFile("blocked", "a file where the folder would go\n");
    onScenario([&] {
        EXPECT_FALSE(pelorin_->rdhCreate("%UserFolder%blocked\\rec", false));
        EXPECT_EQ(pelorin_->rdh(), nullptr);
        EXPECT_FALSE(pelorin_->isValidRDH());
        ASSERT_TRUE(pelorin_->rdhCreate("%UserFolder%rec", true));
        EXPECT_FALSE(pelorin_->isValidRDH()) << "paused";
        pelorin_->setRdhPause(false);
        EXPECT_TRUE(pelorin_->isValidRDH());
    });
    EXPECT_FALSE(drive_.exists("Vantrel.css"));
    EXPECT_FALSE(drive_.exists("game/Vantrel.css"));
}

TEST(DramaticHtmlHook, DevtoolsInstallsTheMaker) {
    const SystemServices::DramaticHtmlMaker before = SystemServices::installDramaticHtmlMaker(nullptr);
    EXPECT_EQ(SystemServices::makeDramaticHtml(), nullptr);
    DevtoolsStartup::install();
    EXPECT_NE(SystemServices::makeDramaticHtml(), nullptr);
    // Reached even when an expectation above fails, because EXPECT lets the test go on; later
    // tests therefore find the earlier maker.
    SystemServices::installDramaticHtmlMaker(before);
}

}  // namespace
