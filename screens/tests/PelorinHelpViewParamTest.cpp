// The help screen's definition: the page picture names, the script's
// definition of 37 fields and the defaults of the layers by mode.
#include <gtest/gtest.h>

#include "foundation/FCString.h"
#include "screens/PelorinHelpViewParam.h"

namespace {

TEST(PelorinHelpViewParam, PageFileNames) {
    struct Case {
        int page;
        const char* name;
    };
    for (const Case& c : {Case{0, "res\\g\\gn\\help00.gyu"}, Case{99, "res\\g\\gn\\help99.gyu"},
                          Case{100, "res\\g\\gn\\help.gyu"}, Case{7, "res\\g\\gn\\help07.gyu"}}) {
        FCString name("old");
        PelorinHelpViewParam::createPageFilename(name, c.page, false);
        EXPECT_STREQ(name.getText(), c.name) << c.page;
    }
    FCString appended("x:");
    PelorinHelpViewParam::createPageFilename(appended, 3, true);
    EXPECT_STREQ(appended.getText(), "x:res\\g\\gn\\help03.gyu");
}

TEST(PelorinHelpViewParam, TheScriptsDefinition) {
    const PelorinHelpViewParam plain;
    EXPECT_STREQ(plain.background().getText(), "res\\g\\gn\\help.gyu");
    EXPECT_EQ(plain.fadeTime(), 350);
    EXPECT_EQ(plain.pageMoveTime(), 400);
    EXPECT_TRUE(plain.isSingleMode());
    EXPECT_EQ(plain.bgLayer(), 186);
    EXPECT_EQ(plain.tabLayer(), -1);

    PelorinHelpViewParam book;
    book.create("bg.gyu,1,2,tabs.gyu,3,4,5,6,2,12,close.gyu,7,8,p0.gyu,10,11,p1.gyu,12,13,,0,0,,0,0,,0,0,,0,0,,0,0,"
                "p7.gyu,24,25",
                1);
    EXPECT_EQ(book.version(), 1);
    EXPECT_STREQ(book.background().getText(), "bg.gyu");
    EXPECT_EQ(book.background().getX(), 1);
    EXPECT_EQ(book.tabPicture().getY(), 4);
    EXPECT_EQ(book.pageX(), 5);
    EXPECT_EQ(book.pageY(), 6);
    EXPECT_EQ(book.mode(), 2);
    EXPECT_FALSE(book.isSingleMode());
    EXPECT_EQ(book.pageSound(), 12);
    EXPECT_STREQ(book.closeButton().getText(), "close.gyu");
    EXPECT_STREQ(book.pageTab(1).getText(), "p1.gyu");
    EXPECT_TRUE(book.pageTab(2).isEmpty()) << "an empty name: no such page";
    EXPECT_STREQ(book.pageTab(7).getText(), "p7.gyu");
    EXPECT_EQ(book.pageTab(7).getX(), 24);
    EXPECT_EQ(book.bgLayer(), 186);
    EXPECT_EQ(book.tabLayer(), 187);
    EXPECT_EQ(book.pageLayer(), 188);
    EXPECT_EQ(book.secondPageLayer(), 189);

    // Copies carry every member.
    PelorinHelpViewParam copy(book);
    EXPECT_STREQ(copy.pageTab(7).getText(), "p7.gyu");
    copy = plain;
    EXPECT_TRUE(copy.isSingleMode());
    copy.initLayer(1, 2, -1);
    EXPECT_EQ(copy.secondPageLayer(), -1);
}

}  // namespace
