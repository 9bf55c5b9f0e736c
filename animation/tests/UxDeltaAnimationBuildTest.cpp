// The delta-animation writer's pages and frame order, read back by python3:
// rectangles of change, numbered and listed frames, loop markers, masks,
// snapshots in both codings, the reserved mode; identical builds; the
// header and summary texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "animation/UxDeltaAnimation.h"
#include "animation/tests/DeltaBuildFixture.h"
#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "platform/text/CodePage.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxImageInfo.h"
#include "surface/tests/ImageTools.h"

using namespace dlt_test;

namespace {

using Pixels = std::vector<pf::DWORD>;

constexpr int kW = 5;
constexpr int kH = 4;
constexpr pf::DWORD kBase = 0x102030;

Pixels basePixels() { return Pixels(kW * kH, kBase); }

Pixels with(Pixels pixels, std::initializer_list<std::pair<int, int>> points, pf::DWORD colour) {
    for (const auto& [x, y] : points) pixels[static_cast<std::size_t>(y * kW + x)] = colour;
    return pixels;
}

class UxDeltaAnimationBuild : public DeltaBuildTest {
protected:
    // A 32-bit PNG of kW × kH pixels (0x00RRGGBB, top row first) in "src";
    // with alpha values, a PNG with alpha.
    void frame(const std::string& name, const Pixels& pixels, const std::vector<std::uint8_t>& alpha = {}) const {
        FCVSurface24 picture(kW, kH);
        if (!alpha.empty()) picture.createAlpha(0);
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                *picture.pixelAddress(x, y) = pixels[static_cast<std::size_t>(y * kW + x)];
                if (!alpha.empty()) {
                    *picture.getAlphaSurface()->pixelAddress(x, y) = alpha[static_cast<std::size_t>(y * kW + x)];
                }
            }
        }
        const int kind = alpha.empty() ? UxImageInfo::kPng : UxImageInfo::kPngAlpha;
        ASSERT_TRUE(picture.saveAs(kind, ("T:\\src\\" + name).c_str(), nullptr, 0, 0, nullptr));
    }
    // Five numbered full-colour frames f1 .. f5, each with its own pixel.
    void numberedFrames() const {
        for (int n = 1; n <= 5; ++n) {
            frame("f" + std::to_string(n) + ".png", with(basePixels(), {{n - 1, 0}}, 0x777777));
        }
    }
};

const char kNumbered[] = "src T:\\src\ncmpsrc T:\\src\nfname f*.png\nfullcolor 1\nmode 0\ndest T:\\t.dlt\n";

// An expected record line: exact, or with "..." standing for any text.
bool recordMatches(const std::string& line, const std::string& want) {
    const std::size_t gap = want.find("...");
    if (gap == std::string::npos) return line == want;
    const std::string tail = want.substr(gap + 3);
    return line.size() >= gap + tail.size() && line.compare(0, gap, want, 0, gap) == 0 &&
           line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
}

// The writer's cases, each a list built into its own file: its record
// count, the lines python3 reads at some record indices (0 the header),
// and the frames reported, when given.
TEST_F(UxDeltaAnimationBuild, PagesAndFramesOfEachCase) {
    // Full colour: r1 and its changes r2 .. r8; numbered f1 .. f5 and g1 ..
    // g5 without g3; listed A .. D; m1, m2 with alpha, m3 without.
    const std::vector<Pixels> changed{
        basePixels(),
        with(basePixels(), {{1, 0}, {3, 0}}, 0xFF),
        with(basePixels(), {{0, 1}, {0, 3}}, 0xFF),
        with(basePixels(), {{2, 1}}, 0xFF),
        with(basePixels(), {{0, 0}, {4, 3}}, 0xFF),
        with(basePixels(), {{2, 2}}, kBase ^ 0x000F00),
        with(basePixels(), {{1, 1}, {3, 2}}, 0xFF),
    };
    frame("r1.png", basePixels());
    for (std::size_t i = 0; i < changed.size(); ++i) frame("r" + std::to_string(i + 2) + ".png", changed[i]);
    for (int n = 1; n <= 5; ++n) {
        const Pixels pixels = with(basePixels(), {{n - 1, 0}}, 0x777777);
        frame("f" + std::to_string(n) + ".png", pixels);
        if (n != 3) frame("g" + std::to_string(n) + ".png", pixels);
    }
    int column = 0;
    for (const char* name : {"A.png", "B.png", "C.png", "D.png"}) {
        frame(name, with(basePixels(), {{column++, 1}}, 0xAA));
    }
    std::vector<std::uint8_t> alpha(kW * kH, 200);
    frame("m1.png", basePixels(), alpha);
    alpha[7] = 254;
    frame("m2.png", basePixels(), alpha);
    frame("m3.png", with(basePixels(), {{4, 3}}, 0xAB));
    // 256 colours of width 7: o1, o2 of bytes that do not shrink, u1, u2
    // of one index.
    for (const char* series : {"o", "u"}) {
        FCVSurface picture(7, 3, 5);
        for (int y = 0; y < 3 && series[0] == 'o'; ++y) {
            for (int x = 0; x < 7; ++x) *picture.pixelAddress(x, y) = static_cast<pf::BYTE>(37 * (x + 7 * y) % 251);
        }
        const std::string name = "T:\\src\\" + std::string(series);
        ASSERT_TRUE(picture.saveImage(UxImageInfo::kPng8, (name + "1.png").c_str(), nullptr, 0));
        *picture.pixelAddress(6, 2) = 9;
        ASSERT_TRUE(picture.saveImage(UxImageInfo::kPng8, (name + "2.png").c_str(), nullptr, 0));
    }
    // Masks of the u series: one value changes at (5, 2).
    FCVSurface maskPicture(7, 3, 16);
    ASSERT_TRUE(maskPicture.saveImage(UxImageInfo::kPng8, "T:\\mask\\u1.png", nullptr, 0));
    *maskPicture.pixelAddress(5, 2) = 3;
    ASSERT_TRUE(maskPicture.saveImage(UxImageInfo::kPng8, "T:\\mask\\u2.png", nullptr, 0));

    const std::string from = "src T:\\src\ncmpsrc T:\\src\nfullcolor 1\nmode 0\n";
    // Frame r1 and frame rN of the r series.
    const auto pair = [&](int n) {
        return from + "fname r*.png\nstart 1\nend " + std::to_string(n) + "\nstep " + std::to_string(n - 1) + "\n";
    };
    const std::string numbered = from + "fname f*.png\n";
    const std::string gapped = from + "fname g*.png\n";
    const std::string masked = from + "fname m*.png\nmasksrc T:\\mask\nmask 256, 1\n";
    const std::string odd = "src T:\\src\ncmpsrc T:\\src\nmode 1\nsnap 1\nstart 1\nend 2\n";
    struct Case {
        const char* what;
        std::string list;
        int records;
        std::vector<std::pair<std::size_t, std::string>> lines;
        std::vector<int> reported;
        std::string lastReport = {};
    };
    const Case cases[] = {
        {"equal frames: a page of 2 words", pair(2), 2, {{0, "H 103 5 4 2 2000 50"}, {1, "10004 0"}, {2, "8000"}}, {}},
        {"a change in the first row", pair(3), 2, {{1, "10000 12 1,0,3,1"}}, {}},
        {"a change in the first column", pair(4), 2, {{1, "10000 12 0,1,1,3"}}, {}},
        {"keepwidth: whole rows", pair(5) + "keepwidth 1\n", 2, {{1, "10000 20 0,1,5,1"}}, {}},
        {"the whole area", pair(6), 2, {{1, "10002 80"}}, {}},
        {"a change outside the colour mask (rmask: bits 8-15)", pair(7) + "rmask 0\n", 2, {{1, "10004 0"}}, {}},
        {"LZ", pair(8) + "mode 2\n", 2, {{1, "10200 8 1,1,3,2 =24"}}, {}},
        {"start 1, end 5, step 2", numbered + "start 1\nend 5\nstep 2\n", 3, {}, {3, 5}},
        {"start 5, end 1, step -2", numbered + "start 5\nend 1\nstep -2\n", 3, {}, {3, 1}},
        {"step 0 with an end writes nothing", numbered + "start 1\nend 5\nstep 0\n", 0, {}, {}},
        {"no end: up to the first missing file", gapped + "start 1\n", 2, {}, {2}},
        {"error mode 0 skips a missing number", gapped + "start 1\nend 5\nerrmode 0\n", 4, {}, {2, 4, 5}},
        {"error mode 1 repeats the frame before", gapped + "start 1\nend 5\nerrmode 1\n", 5, {{2, "10004 0"}},
         {2, 2, 4, 5}},
        {"loop markers on the pages leading to B and D; }{ ends and starts",
         from + "data 4, 0, 0, 1, 0xFFFFFF, 0, 0, 0, 0, 50, list\n"
                "#4\nA.png\nB.png\t{\t3\nC.png\t}{\t20\nD.png\t}\n#END\n",
         4, {{1, "10030 8 0,1,2,1"}, {2, "100f8 8 1,1,2,1"}, {3, "10008 8 2,1,2,1"}}, {}},
        // The colour kept, the changed mask value 254 written as 255; m3
        // has no alpha for a mask: no page.
        {"mask 256, 1", masked + "start 1\nend 3\n", 2,
         {{0, "H 103 5 4 2 2006 50"}, {1, "14000 4 2,1,1,1 m1 :00000000ff"}},
         {},
         "no mask: T:\\mask\\m3_.png\n"},
        {"a snapshot without its mask picture: transparent", masked + "start 3\nend 3\nsnap 1\n", 2,
         {{1, "4f02 80 m20"}}, {}},
        {"odd width, raw snapshot; mode 1 writes raw pages", odd + "fname o*.png\n", 3,
         {{0, "H 103 7 3 3 800 50"}, {1, "f02 21"}, {2, "10000 1 6,2,1,1 :09"}, {3, "8000"}, {4, "left 0"}}, {}},
        {"odd width, LZ snapshot", odd + "fname u*.png\n", 3, {{1, "d02 ... =21"}}, {}},
        // Alpha values keep 254 with a mask as well.
        {"alpha values with a mask",
         "src T:\\src\ncmpsrc T:\\src\nmasksrc T:\\mask\nmask 256\nforalpha 1\nmode 0\nfname u*.png\n"
         "start 1\nend 2\n",
         2,
         {{0, "H 103 7 3 2 816 50"}, {1, "14000 2 5,2,2,1 m2 :fe0903fe"}}, {}},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = "t" + std::to_string(index++) + ".dlt";
        reports.clear();
        // The "data" case selects its block by number 4.
        ASSERT_EQ(build(c.list + "dest T:\\" + file + "\n", 4), c.records);
        if (c.records == 0) {
            EXPECT_FALSE(drive.exists(file));
            continue;
        }
        const std::vector<std::string> recs = records(file);
        ASSERT_EQ(recs.size(), static_cast<std::size_t>(c.records) + 2);
        EXPECT_EQ(recs.back(), "left 0");
        for (const auto& [at, want] : c.lines) EXPECT_PRED2(recordMatches, recs[at], want) << "record " << at;
        if (!c.reported.empty()) {
            std::vector<std::string> want;
            for (const int n : c.reported) {
                const std::string name = (c.list.find("fname g") != std::string::npos ? "g" : "f") + std::to_string(n);
                want.push_back("encoding..." + name + ".png / " + name + ".png\n");
            }
            EXPECT_EQ(reports, want);
        }
        if (!c.lastReport.empty()) {
            ASSERT_FALSE(reports.empty());
            EXPECT_EQ(reports.back(), c.lastReport);
        }
    }
}

// A changed black pixel is written as 1, and reads back as 1.
TEST_F(UxDeltaAnimationBuild, BlackBecomesOne) {
    frame("f1.png", basePixels());
    frame("f2.png", with(basePixels(), {{1, 1}}, 0));
    ASSERT_EQ(build(std::string(kNumbered) + "start 1\nend 2\nsnap 1\n"), 3);
    UxDeltaDecoder decoder;
    ASSERT_TRUE(decoder.exportFrames("T:\\t.dlt", nullptr, "T:\\e*.png", 1, UxImageInfo::kPng));
    const std::vector<pf::DWORD> pixels = surface::test::decodeWithImageMagick(drive.hostPath("e1.png"));
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(kW * kH));
    EXPECT_EQ(pixels[kW + 1], 0xFF000001u);
    EXPECT_EQ(pixels[0], 0xFF000000u | kBase);
}

TEST_F(UxDeltaAnimationBuild, BuildingTwiceGivesTheSameBytes) {
    numberedFrames();
    const std::string list = std::string(kNumbered) + "start 1\nend 5\nsnap 1\nloop 1\nmode 2\nwait 70\n";
    ASSERT_EQ(build(list), 7);
    writeText("a.lst", list);
    UxDeltaAnimation again;
    again.parseList("T:\\a.lst", 0);
    ASSERT_EQ(again.build("T:\\u.dlt"), 7);
    EXPECT_EQ(sh("cmp @t.dlt @u.dlt"), "");
    EXPECT_EQ(records("u.dlt")[0], "H 103 5 4 7 2001 70");
    int width = 0;
    int height = 0;
    UxDeltaAnimation::readSize("T:\\u.dlt", width, height);
    EXPECT_EQ(width, kW);
    EXPECT_EQ(height, kH);
    // Nothing is left beside the file.
    EXPECT_EQ(sh("ls @ | grep -c '~'"), "0\n");
}

// Lists that never end once wrote pages for hours: a name without "*" and
// no end, and an end at the largest int whose missing numbers repeat the
// frame before (or are skipped, which only looked for files for hours).
// Each is refused before anything is written, the file already there
// kept, with the frame past the limit reported as the list gives it.
TEST_F(UxDeltaAnimationBuild, ListsPastTheFrameLimitAreRefused) {
    frame("2.png", basePixels());
    frame("f1.png", basePixels());
    const std::string from = "src T:\\src\ncmpsrc T:\\src\nfullcolor 1\nmode 0\ndest T:\\t.dlt\n";
    const std::string past = std::to_string(UxDeltaAnimation::kMostFrames + 1);
    struct Case {
        const char* what;
        std::string list;
        std::string reported;
    };
    const Case cases[] = {
        {"no end, a name without \"*\"", from + "fname 2.png\n", "too many frames: T:\\src\\2.png\n"},
        {"the largest end, missing numbers repeated", from + "fname f*.png\nstart 1\nend 2147483647\nerrmode 1\n",
         "too many frames: T:\\src\\f1.png\n"},
        {"the largest end, missing numbers skipped", from + "fname f*.png\nstart 1\nend 2147483647\nerrmode 0\n",
         "too many frames: T:\\src\\f" + past + ".png\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeText("t.dlt", "kept");
        reports.clear();
        EXPECT_EQ(build(c.list), 0);
        EXPECT_EQ(reports, std::vector<std::string>{c.reported});
        EXPECT_EQ(drive.readFile("t.dlt"), "kept");
    }
}

TEST(UxDeltaAnimationText, HeaderTextInOneLineAndLong) {
    UxDeltaDecoder::Header full{0x0103, 640, 480, 12, 0x2007, 50, 0, UxDeltaDecoder::kTag};
    FCString text;
    UxDeltaAnimation::headerText(full, true, text);
    EXPECT_STREQ(text.getText(), "24 M -- LP   12p  640x 480  50ms 0x0103");
    UxDeltaDecoder::Header indexed{0x0102, 7, 4, 3, 0x810, 1500, 0, UxDeltaDecoder::kTag};
    text.clear();
    UxDeltaAnimation::headerText(indexed, true, text);
    // Numbers longer than their places keep their last digits.
    EXPECT_STREQ(text.getText(), "08 - FA --    3p    7x   4 500ms 0x0102");
    text.clear();
    UxDeltaAnimation::headerText(full, false, text);
    EXPECT_EQ(platform::toUtf8(platform::CP_JAPANESE, text.getText()).value_or(""),
              " ver: 0x00000103\narea: 640 x 480\npage: 12\nwait: 50\nkind: full colors\nmask: 256\nloop: on\n"
              "α専: off\n");
}

TEST_F(UxDeltaAnimationBuild, SummaryTextSelectsByDepthAndMask) {
    numberedFrames();
    ASSERT_EQ(build(std::string(kNumbered) + "start 1\nend 2\n"), 2);
    using A = UxDeltaAnimation;
    FCString text;
    EXPECT_FALSE(A::summaryText("T:\\t.dlt", text, -1, A::kSummarySelect | A::kSummaryIndexed | A::kSummaryNoMask));
    EXPECT_FALSE(A::summaryText("T:\\t.dlt", text, -1, A::kSummarySelect | A::kSummaryFullColour | A::kSummaryMask));
    EXPECT_FALSE(A::summaryText("T:\\none.dlt", text, -1, 0));
    EXPECT_STREQ(text.getText(), "");
    ASSERT_TRUE(A::summaryText("T:\\t.dlt", text, -1,
                               A::kSummarySelect | A::kSummaryFullColour | A::kSummaryNoMask | A::kSummaryOneLine));
    EXPECT_STREQ(text.getText(), "24 - -- --    2p    5x   4  50ms 0x0103");
    // Without the one-line bit: the file's description up to the count.
    text.clear();
    ASSERT_TRUE(A::summaryText("T:\\t.dlt", text, 1, 0));
    FCString dumped;
    UxDeltaDecoder::dumpText("T:\\t.dlt", dumped, 1);
    EXPECT_STREQ(text.getText(), dumped.getText());
    EXPECT_NE(std::string(text.getText()).find("page data (0)"), std::string::npos);
    EXPECT_EQ(std::string(text.getText()).find("page data (1)"), std::string::npos);
}

TEST(UxDeltaAnimationPieces, DiffRect) {
    struct Case {
        std::vector<std::pair<int, int>> changed;
        bool keepWidth;
        FCRect want;
    };
    const Case cases[] = {
        {{}, false, FCRect()},
        {{{2, 0}}, false, FCRect(2, 0, 3, 1)},
        {{{0, 2}, {0, 1}}, false, FCRect(0, 1, 1, 3)},
        {{{3, 3}, {1, 1}}, false, FCRect(1, 1, 4, 4)},
        {{{3, 2}}, true, FCRect(0, 2, 6, 3)},
    };
    for (const Case& c : cases) {
        FCVSurface24 a(6, 4);
        FCVSurface24 b(6, 4);
        for (const auto& [x, y] : c.changed) *b.pixelAddress(x, y) = 5;
        const FCRect r = UxDeltaAnimation::diffRect(a, b, c.keepWidth);
        EXPECT_TRUE(r.getLeft() == c.want.getLeft() && r.getTop() == c.want.getTop() &&
                    r.getRight() == c.want.getRight() && r.getBottom() == c.want.getBottom())
            << r.getLeft() << "," << r.getTop() << "," << r.getRight() << "," << r.getBottom();
    }
    // Only the size both share is compared.
    FCVSurface24 small(3, 2);
    FCVSurface24 large(6, 4);
    *large.pixelAddress(4, 3) = 9;
    EXPECT_TRUE(UxDeltaAnimation::diffRect(small, large, false).isEmpty());
}

TEST_F(UxDeltaAnimationBuild, MakeMaskFileNeedsANameAndAlpha) {
    frame("plain.png", basePixels());
    frame("alpha.png", basePixels(), std::vector<std::uint8_t>(kW * kH, 90));
    EXPECT_FALSE(UxDeltaAnimation::makeMaskFile("", "T:\\src\\alpha.png", 0));
    EXPECT_FALSE(UxDeltaAnimation::makeMaskFile("T:\\mask", "T:\\src\\alpha.png", 0));
    EXPECT_FALSE(UxDeltaAnimation::makeMaskFile("T:\\mask\\p.png", "T:\\src\\plain.png", 0));
    EXPECT_FALSE(drive.exists("mask/p.png"));
    ASSERT_TRUE(UxDeltaAnimation::makeMaskFile("T:\\mask\\a.png", "T:\\src\\alpha.png", 0));
    // The 8-bit PNG kind, every value 90; an existing file is kept.
    EXPECT_NE(sh("pngcheck -v @mask/a.png").find("8-bit palette"), std::string::npos);
    EXPECT_EQ(sh("convert @mask/a.png -format '%[fx:minima.r*255] %[fx:maxima.r*255]' info:"), "90 90");
    writeText("mask/b.png", "x");
    EXPECT_TRUE(UxDeltaAnimation::makeMaskFile("T:\\mask\\b.png", "T:\\src\\alpha.png", 0));
    EXPECT_EQ(drive.readFile("mask/b.png"), "x");
}

}  // namespace
