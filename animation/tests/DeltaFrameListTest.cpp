// The list files of the delta-animation writer: what each line sets, and the
// frame names handed out in list and numbered mode.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "animation/DeltaFrameList.h"
#include "animation/UxDeltaAnimation.h"
#include "animation/tests/DltFixture.h"
#include "platform/testing/TempDrive.h"

namespace {

using Names = DeltaFrameList::Names;

// Every name a list hands out, "-" for a skipped number.
std::vector<std::string> sources(DeltaFrameList& list) {
    std::vector<std::string> out;
    Names names;
    // The guard ends the loop after 100 calls, so a list that never ends fails the comparison
    // instead of hanging the test.
    for (int guard = 0; guard < 100; ++guard) {
        const int r = list.next(names);
        if (r == DeltaFrameList::kNoMore) break;
        // The "-" keeps a skipped number's place in the result, so a test sees where the gap
        // falls.
        out.push_back(r == DeltaFrameList::kSkip ? "-" : names.source);
    }
    return out;
}

}  // namespace

// Parses one text with many keys and compares the settings one by one. The text also holds lines
// that must change nothing: a comment, an unknown key and a block from "#block" to "#END".
TEST(DeltaFrameList, KeysSetTheirSettings) {
    DeltaFrameList list;
    list.parseText("; a comment\n"
                   "MODE 0\n"
                   "mask\t256, 1\n"
                   "cmpsrc T:\\cmp\n"
                   "masksrc T:\\mask\\\n"
                   "src T:\\src\n"
                   "dest T:\\out*.dlt, 3\n"
                   "keepwidth 1\n"
                   "foralpha 1\n"
                   "rmask 0x12\n"
                   "gmask 0x34\n"
                   "bmask 0b101\n"
                   "fname f*.png\n"
                   "figure 4\n"
                   "fixchar 1\n"
                   "snap 1\n"
                   "palette 1\n"
                   "fullcolor 1\n"
                   "start 2\n"
                   "end 9\n"
                   "step 3\n"
                   "errmode 1\n"
                   "sx 5\n"
                   "sy 6\n"
                   "wait 80\n"
                   "width 64\n"
                   "height 48\n"
                   "loop 1\n"
                   "unknown 7\n"
                   "#block\n"
                   "mode 1\n"
                   "#END\n",
                   0);
    const DeltaFrameList::Settings& s = list.settings();
    // The "mode 1" line lies between "#block" and "#END", so it must not replace the 0 set at the
    // top.
    EXPECT_EQ(s.mode, 0);
    EXPECT_EQ(s.headerFlags, 6u);
    // The second value of "mask 256, 1" sets kMaskSuffix; keepwidth and foralpha set the other two
    // bits.
    EXPECT_EQ(s.options, DeltaFrameList::kKeepWidth | DeltaFrameList::kAlphaOnly | DeltaFrameList::kMaskSuffix);
    // A folder without a closing backslash gets one; masksrc already ends in one and gets no
    // second.
    EXPECT_EQ(s.compareFolder, "T:\\cmp\\");
    EXPECT_EQ(s.maskFolder, "T:\\mask\\");
    EXPECT_TRUE(s.useMask);
    EXPECT_EQ(s.sourceFolder, "T:\\src\\");
    EXPECT_EQ(s.dest, "T:\\out*.dlt");
    EXPECT_EQ(s.destDigits, 3);
    // bmask 0b101 is 5 and fills the low byte, rmask 0x12 the byte above it and gmask 0x34 the
    // next, which gives 0x341205 in the lower 24 bits. The values also cover hexadecimal and
    // binary input.
    EXPECT_EQ(s.colourMask, 0xFF341205u);
    EXPECT_EQ(s.figure, 4);
    // fixchar 1 stands for a space, not for the character 1.
    EXPECT_EQ(s.fixChar, ' ');
    EXPECT_TRUE(s.snap && s.palette && s.fullColour && s.loop);
    EXPECT_EQ(s.start, 2);
    EXPECT_EQ(s.end, 9);
    EXPECT_EQ(s.step, 3);
    EXPECT_EQ(s.errorMode, 1);
    EXPECT_EQ(s.sx, 5);
    EXPECT_EQ(s.sy, 6);
    EXPECT_EQ(s.wait, 80);
    EXPECT_EQ(s.width, 64);
    EXPECT_EQ(s.height, 48);

    // Without an end the error mode becomes -1; other mask levels set no bits.
    DeltaFrameList open;
    // errmode 0 is given explicitly, so the -1 below shows that the missing end overrules it.
    open.parseText("mask 16\nerrmode 0\n", 0);
    EXPECT_EQ(open.settings().errorMode, -1);
    EXPECT_EQ(open.settings().headerFlags, 0u);
    // The same list parses a second text: level 17 sets bit 1 of the header flags, and without a
    // second value the suffix option stays off.
    open.parseText("mask 17\n", 0);
    EXPECT_EQ(open.settings().headerFlags, 2u);
    EXPECT_EQ(open.settings().options & DeltaFrameList::kMaskSuffix, 0);
}

TEST(DeltaFrameList, FrameAndMaskNames) {
    struct Case {
        const char* text;
        int n;
        Names want;
    };
    // figure 3 pads 7 to "007", or to two spaces and 7 with fixchar 1. A cname pattern changes the
    // compare name alone, and both its stars are filled: "c*_*.bmp" gives "cx7_x7.bmp". Without
    // cmpsrc the compare name has no folder, and without masksrc the mask name is empty. The mask
    // suffix goes before the extension, or at the end when there is none; the dot in the folder
    // "d.x" does not count as one.
    const Case cases[] = {
        {"src S\nfname a*.png\n", 7, {"a7.png", "S\\a7.png", ""}},
        {"src S\nfname a*.png\nfigure 3\n", 7, {"a007.png", "S\\a007.png", ""}},
        {"src S\nfname a*.png\nfigure 3\nfixchar 1\n", 7, {"a  7.png", "S\\a  7.png", ""}},
        {"src S\ncmpsrc C\nfname a*.png\ncname c*_*.bmp\nfigure 2\nfixchar x\n", 7, {"C\\cx7_x7.bmp", "S\\ax7.png", ""}},
        {"src S\nmasksrc M\nfname a*.png\n", 12, {"a12.png", "S\\a12.png", "M\\a12.png"}},
        {"src S\nmasksrc M\nmask 256, 1\nfname a*.png\n", 12, {"a12.png", "S\\a12.png", "M\\a12_.png"}},
        {"src S\nmasksrc M\nmask 17, 1\nfname a*\n", 3, {"a3", "S\\a3", "M\\a3_"}},
        {"src S\nmasksrc M\nmask 17, 1\nfname d.x\\a*\n", 3, {"d.x\\a3", "S\\d.x\\a3", "M\\d.x\\a3_"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        UxDeltaAnimation animation;
        DeltaFrameList list;
        list.parseText(c.text, 0);
        // No drive exists in this test: the names come from the patterns and the number, whether
        // or not such files exist.
        const Names names = list.frameNames(c.n);
        EXPECT_EQ(names.compare, c.want.compare);
        EXPECT_EQ(names.source, c.want.source);
        EXPECT_EQ(names.mask, c.want.mask);
    }
}

TEST(DeltaFrameList, ListModeSkipsSectionsAndReadsLoopMarkers) {
    DeltaFrameList list;
    // The extra blanks around the second A.png are dropped. The names are handed out although no
    // such files were made.
    list.parseText("src S\ncmpsrc C\nmasksrc M\n"
                   "list A.png\n"
                   "list  A.png \n",
                   0);
    // "list" replaces the whole frame list with its one entry.
    EXPECT_EQ(sources(list), std::vector<std::string>{"S\\A.png"});

    DeltaFrameList marked;
    // The data line for 1 ends in "list", so the names come from the "#1" block. The words after
    // "#1" are ignored, as are the comment and the empty line inside the block.
    marked.parseText("src S\ncmpsrc C\nmasksrc M\nmask 256, 1\n"
                     "data 1, 0, 0, 1, 0xFFFFFF, 0, 0, 0, 0, 50, list\n"
                     "#1 the frames\n"
                     "A.png\n"
                     "\tB.png\t{\t3\n"
                     "; a comment\n"
                     "/ a section skipped\n"
                     "X.png\n"
                     "*\n"
                     "\n"
                     "C.png\t}{\t99\n"
                     "D.png\t}\n"
                     "#END\n",
                     1);
    struct Want {
        std::string source;
        int passes;
        bool loopEnd;
    };
    // B opens a loop of 3 passes; C's line both closes it and opens another, its 99 passes cut to
    // 15; D closes that one. X.png is absent because it stands between "/" and "*".
    const Want wants[] = {{"S\\A.png", 0, false}, {"S\\B.png", 3, false}, {"S\\C.png", 15, true}, {"S\\D.png", 0, true}};
    Names names;
    for (const Want& w : wants) {
        ASSERT_EQ(marked.next(names), DeltaFrameList::kFrame);
        EXPECT_EQ(names.source, w.source);
        EXPECT_EQ(names.compare, "C" + w.source.substr(1));
        // "S\A.png" has 7 characters, so substr(1, 2) is "\A" and the mask name becomes
        // "M\A_.png".
        EXPECT_EQ(names.mask, "M" + w.source.substr(1, w.source.size() - 5) + "_.png");
        EXPECT_EQ(marked.loopPasses(), w.passes) << w.source;
        EXPECT_EQ(marked.loopEnd(), w.loopEnd) << w.source;
        // Cleared before next is called again, so that each row sees just the markers of its own
        // frame.
        marked.clearLoopMarkers();
    }
    EXPECT_EQ(marked.next(names), DeltaFrameList::kNoMore);
}

TEST(DeltaFrameList, DataLineSelectsOneAnimation) {
    // The data lines and blocks share digits, so a search that matched only part of a number would
    // pick wrong.png or a wrong setting.
    const std::string text = "dest T:\\anim*.dlt, 2\n"
                             "src T:\\1\\\n"
                             "data 1, 1, 3, 1, 0xFF, 0, 1, 0, 0, 30, list\n"
                             "data 12, 4, 8, 2, 0xFFFF, 1, 0, 1, 1, 40, list\n"
                             "data 2, 5, 6, 1, 0xFF, 0, 0, 0, 0\n"
                             "#012 not this one\n"
                             "#123\n"
                             "wrong.png\n"
                             "#END\n"
                             "#12 frames of twelve\n"
                             "twelve.png\n"
                             "#End\n"
                             "#01 frames of one\n"
                             "one.png\n"
                             "#END\n";
    DeltaFrameList twelve;
    twelve.parseText(text, 12);
    const DeltaFrameList::Settings& s = twelve.settings();
    // The star in dest becomes the selected number in dest's 2 digits.
    EXPECT_EQ(s.dest, "T:\\anim12.dlt");
    EXPECT_EQ(s.start, 4);
    EXPECT_EQ(s.end, 8);
    EXPECT_EQ(s.step, 2);
    EXPECT_EQ(s.colourMask, 0xFFFFu);
    EXPECT_TRUE(s.loop);
    // Of the four flags 1, 0, 1, 1 in the data line, snap is the 0.
    EXPECT_FALSE(s.snap);
    EXPECT_TRUE(s.palette);
    EXPECT_EQ(s.errorMode, 1);
    EXPECT_EQ(s.wait, 40);
    // The block of "#12", not the "1" of the folder, the data line or "#123";
    // the number is written in the "dest" digits.
    EXPECT_EQ(sources(twelve), std::vector<std::string>{"T:\\1\\twelve.png"});

    DeltaFrameList one;
    one.parseText(text, 1);
    // With 2 digits the number 1 is written "01", both here and in the heading "#01", while the
    // data line itself has a plain 1.
    EXPECT_EQ(one.settings().dest, "T:\\anim01.dlt");
    EXPECT_EQ(one.settings().wait, 30);
    EXPECT_EQ(sources(one), std::vector<std::string>{"T:\\1\\one.png"});

    // Without the further value the list stays numbered.
    DeltaFrameList two;
    two.parseText(text, 2);
    EXPECT_EQ(two.settings().dest, "T:\\anim02.dlt");
    // This data line stops before the wait value, and the wait is then 50.
    EXPECT_EQ(two.settings().wait, 50);
    EXPECT_TRUE(two.settings().list.empty());

    DeltaFrameList none;
    none.parseText(text, 7);
    // No data line has the number 7, so dest keeps its star.
    EXPECT_EQ(none.settings().dest, "T:\\anim*.dlt");
}

TEST(DeltaFrameList, NumberedModeFollowsStepEndAndErrorMode) {
    platform::testing::TempDrive drive;
    // f4.png is the gap that the error modes meet.
    for (const char* name : {"f1.png", "f2.png", "f3.png", "f5.png"}) drive.writeFile(name, "x");
    struct Case {
        const char* text;
        std::vector<std::string> want;
    };
    // A negative step counts down to the end, and step 0 gives no names, with or without an end.
    // Error mode 1 from 0 has no frame to repeat yet, so f0.png comes out as a skip. In the last
    // case 2147483646 + 1000 does not fit an int: the list must end after that one number, not
    // wrap round to a negative one.
    const Case cases[] = {
        {"start 1\nend 5\nstep 2\n", {"T:\\f1.png", "T:\\f3.png", "T:\\f5.png"}},
        {"start 5\nend 1\nstep -2\n", {"T:\\f5.png", "T:\\f3.png", "T:\\f1.png"}},
        {"start 1\nend 5\nstep 0\n", {}},
        {"start 1\nstep 0\n", {}},
        // Error mode 0 skips a missing number, any other repeats the frame before.
        {"start 1\nend 5\nerrmode 0\n", {"T:\\f1.png", "T:\\f2.png", "T:\\f3.png", "-", "T:\\f5.png"}},
        {"start 1\nend 5\nerrmode 1\n", {"T:\\f1.png", "T:\\f2.png", "T:\\f3.png", "T:\\f3.png", "T:\\f5.png"}},
        {"start 0\nend 2\nerrmode 1\n", {"-", "T:\\f1.png", "T:\\f2.png"}},
        // Without an end the sequence ends at the first missing file.
        {"start 1\n", {"T:\\f1.png", "T:\\f2.png", "T:\\f3.png"}},
        {"start 2147483646\nend 2147483647\nstep 1000\nerrmode 0\n", {"-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DeltaFrameList list;
        list.parseText(std::string("src T:\nfname f*.png\n") + c.text, 0);
        EXPECT_EQ(sources(list), c.want);
    }
}

// A list ends within the writer's frame limit when its last number is the
// limit's own, skipped numbers counted; one more is past it, with the
// names of that call. Asking does not move the list.
TEST(DeltaFrameList, EndsWithinTheFrameLimit) {
    platform::testing::TempDrive drive;
    drive.writeFile("f1.png", "x");
    const int most = UxDeltaAnimation::kMostFrames;
    struct Case {
        std::string text;
        bool within;
        std::string beyond;
    };
    // Only f1.png exists, so with error mode 0 the other numbers are skips that still count: 1 to
    // most is exactly most entries, and an end of most + 1 is one too many. Without an end the
    // list stops at the missing f2.png, and a one-entry list is far below the limit.
    const Case cases[] = {
        {"start 1\nend " + std::to_string(most) + "\nerrmode 0\n", true, ""},
        {"start 1\nend " + std::to_string(most + 1) + "\nerrmode 0\n", false,
         "T:\\f" + std::to_string(most + 1) + ".png"},
        {"start 1\n", true, ""},
        {"list f1.png\n", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DeltaFrameList list;
        list.parseText("src T:\nfname f*.png\n" + c.text, 0);
        Names beyond;
        EXPECT_EQ(list.endsWithin(most, beyond), c.within);
        if (!c.within) {
            // The name beyond the limit is that of number most + 1, made from the pattern although
            // the file does not exist.
            EXPECT_EQ(beyond.source, c.beyond);
        }
        Names first;
        // Had endsWithin used up entries, f1.png would be gone and this call would give a skip or
        // no more names.
        ASSERT_EQ(list.next(first), DeltaFrameList::kFrame);
        EXPECT_EQ(first.source, "T:\\f1.png");
    }
}

TEST(DeltaFrameList, ParsesAFileThroughTheAnimation) {
    platform::testing::TempDrive drive;
    // Windows line ends: a carriage return left on a line would end up in the folder, the pattern
    // or the name.
    drive.writeFile("a.lst", "src T:\r\nfname f*.png\r\nlist f1.png\r\n");
    drive.writeFile("f1.png", "x");
    UxDeltaAnimation animation;
    animation.parseList("T:\\a.lst", 0);
    Names names;
    // The animation's own call answers 0 for a frame and 1 after the last one.
    ASSERT_EQ(animation.nextFrameNames(names), 0);
    EXPECT_EQ(names.source, "T:\\f1.png");
    EXPECT_EQ(animation.nextFrameNames(names), 1);
    // Asking by number uses the fname pattern, so it works in list mode, after the list has ended
    // and for a file that does not exist.
    EXPECT_EQ(animation.frameNames(4).source, "T:\\f4.png");
}

// Damaged list texts never crash, hang or make endless names.
TEST(DeltaFrameList, MutatedListsStayBounded) {
    const std::string base = "src S\nfname f*.png\nfigure 3\nmask 256, 1\nmasksrc M\nstart 1\nend 40\nstep 1\n"
                             "dest out*.dlt, 2\ndata 3, 1, 9, 2, 0xFF, 1, 1, 1, 1, 50, list\n"
                             "#3\nA.png\t{\t2\n/\nB\n*\nC.png\t}\n#END\n";
    // The fixed seed gives the same damaged texts on every run, so a failing round can be
    // repeated.
    std::mt19937 gen(75);
    for (int round = 0; round < 3000; ++round) {
        const std::string text = dlt_test::damageList(base, gen);
        DeltaFrameList list;
        // Selectors 0 to 3 include 3, the number of the data line and block in the base text, so
        // block reading meets damage too.
        list.parseText(text, static_cast<int>(gen() % 4));
        Names names;
        // A damaged end or step may leave a very long list, so 200 names are enough for one round.
        for (int i = 0; i < 200 && list.next(names) != DeltaFrameList::kNoMore; ++i) {
            // figure sets the padding width, so a damaged one may ask for a huge name; it must
            // still stay below 200 characters.
            ASSERT_LT(names.source.size(), 200u);
        }
    }
}
