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
        for (int n = 1; n <= 5; ++n) frame("f" + std::to_string(n) + ".png", with(basePixels(), {{n - 1, 0}}, 0x777777));
    }
    static std::string encoding(int n) {
        return "encoding...f" + std::to_string(n) + ".png / f" + std::to_string(n) + ".png\n";
    }
};

const char kNumbered[] = "src T:\\src\ncmpsrc T:\\src\nfname f*.png\nfullcolor 1\nmode 0\ndest T:\\t.dlt\n";

// The page from frame 1 to frame 2 for changes of the second frame.
TEST_F(UxDeltaAnimationBuild, RectangleOfChange) {
    struct Case {
        const char* what;
        Pixels second;
        const char* list;
        const char* page;
    };
    const Case cases[] = {
        {"equal frames: 2 words, still a page", basePixels(), "", "10004 0"},
        {"first row", with(basePixels(), {{1, 0}, {3, 0}}, 0xFF), "", "10000 12 1,0,3,1"},
        {"first column", with(basePixels(), {{0, 1}, {0, 3}}, 0xFF), "", "10000 12 0,1,1,3"},
        {"whole rows", with(basePixels(), {{2, 1}}, 0xFF), "keepwidth 1\n", "10000 20 0,1,5,1"},
        {"the whole area", with(basePixels(), {{0, 0}, {4, 3}}, 0xFF), "", "10002 80"},
        // "rmask" stands for bits 8-15.
        {"outside the colour mask", with(basePixels(), {{2, 2}}, kBase ^ 0x000F00), "rmask 0\n", "10004 0"},
        {"LZ", with(basePixels(), {{1, 1}, {3, 2}}, 0xFF), "mode 2\n", "10200 8 1,1,3,2 =24"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frame("f1.png", basePixels());
        frame("f2.png", c.second);
        ASSERT_EQ(build(std::string(kNumbered) + "start 1\nend 2\n" + c.list), 2);
        const std::vector<std::string> recs = records("t.dlt");
        ASSERT_EQ(recs.size(), 4u);
        EXPECT_EQ(recs[0], "H 103 5 4 2 2000 50");
        EXPECT_EQ(recs[1], c.page);
        EXPECT_EQ(recs[2], "8000");
        EXPECT_EQ(recs[3], "left 0");
    }
}

TEST_F(UxDeltaAnimationBuild, NumberedFramesFollowStepEndAndErrorMode) {
    numberedFrames();
    struct Case {
        const char* list;
        std::vector<int> encoded;
        int records;
    };
    const Case cases[] = {
        {"start 1\nend 5\nstep 2\n", {3, 5}, 3},
        {"start 5\nend 1\nstep -2\n", {3, 1}, 3},
        {"start 1\n", {2, 3, 4, 5}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        reports.clear();
        EXPECT_EQ(build(std::string(kNumbered) + c.list), c.records);
        std::vector<std::string> want;
        for (int n : c.encoded) want.push_back(encoding(n));
        EXPECT_EQ(reports, want);
    }
    // Step 0 with an end writes nothing.
    sh("rm @t.dlt");
    EXPECT_EQ(build(std::string(kNumbered) + "start 1\nend 5\nstep 0\n"), 0);
    EXPECT_FALSE(drive.exists("t.dlt"));

    // Frame 3 missing: error mode 0 skips it, 1 repeats frame 2 in its
    // place (a no-update page), and without an end the frames stop there.
    sh("rm @src/f3.png");
    reports.clear();
    EXPECT_EQ(build(std::string(kNumbered) + "start 1\nend 5\nerrmode 0\n"), 4);
    EXPECT_EQ(reports, (std::vector<std::string>{encoding(2), encoding(4), encoding(5)}));
    reports.clear();
    EXPECT_EQ(build(std::string(kNumbered) + "start 1\nend 5\nerrmode 1\n"), 5);
    EXPECT_EQ(reports, (std::vector<std::string>{encoding(2), encoding(2), encoding(4), encoding(5)}));
    EXPECT_EQ(records("t.dlt")[2], "10004 0");
    EXPECT_EQ(build(std::string(kNumbered) + "start 1\n"), 2);
}

// A list of A, B, C, D with "{ 3" after B and "}" after D: the pass count
// on the page that leads to B, the loop end on the one that leads to D;
// "}{" ends and starts on one page.
TEST_F(UxDeltaAnimationBuild, ListMarkersGoOnThePagesLeadingToTheirEntries) {
    int n = 0;
    for (const char* name : {"A.png", "B.png", "C.png", "D.png"}) frame(name, with(basePixels(), {{n++, 1}}, 0xAA));
    ASSERT_EQ(build("src T:\\src\ncmpsrc T:\\src\nfullcolor 1\nmode 0\ndest T:\\t*.dlt\n"
                    "data 4, 0, 0, 1, 0xFFFFFF, 0, 0, 0, 0, 50, list\n"
                    "#4\nA.png\nB.png\t{\t3\nC.png\t}{\t20\nD.png\t}\n#END\n",
                    4),
              4);
    const std::vector<std::string> recs = records("t4.dlt");
    ASSERT_EQ(recs.size(), 6u);
    EXPECT_EQ(recs[1], "10030 8 0,1,2,1");
    EXPECT_EQ(recs[2], "100f8 8 1,1,2,1");
    EXPECT_EQ(recs[3], "10008 8 2,1,2,1");
}

// Masks named with "_" before the extension, made from the pictures'
// alpha, 256 levels in the header; a frame whose mask cannot be made has no
// page and is reported.
TEST_F(UxDeltaAnimationBuild, MaskFilesAndTheirPages) {
    std::vector<std::uint8_t> alpha(kW * kH, 200);
    frame("f1.png", basePixels(), alpha);
    alpha[7] = 254;
    frame("f2.png", basePixels(), alpha);
    frame("f3.png", with(basePixels(), {{4, 3}}, 0xAB));
    const std::string list = std::string(kNumbered) + "masksrc T:\\mask\nmask 256, 1\nstart 1\nend 3\n";
    ASSERT_EQ(build(list), 2);
    EXPECT_TRUE(drive.exists("mask/f1_.png") && drive.exists("mask/f2_.png"));
    EXPECT_FALSE(drive.exists("mask/f3_.png"));
    std::vector<std::string> recs = records("t.dlt");
    ASSERT_EQ(recs.size(), 4u);
    EXPECT_EQ(recs[0], "H 103 5 4 2 2006 50");
    // Colour kept (0), the changed mask value 254 written as 255.
    EXPECT_EQ(recs[1], "14000 4 2,1,1,1 m1");
    EXPECT_EQ(sh("python3 -c \"import sys; d = open(sys.argv[1], 'rb').read(); print(d[-9:].hex())\" @t.dlt"),
              "00000000ff00800000\n");
    EXPECT_EQ(reports.back(), "no mask: T:\\mask\\f3_.png\n");

    // A snapshot of a frame without a mask picture has a transparent mask.
    ASSERT_EQ(build(list + "start 3\nsnap 1\n"), 2);
    recs = records("t.dlt");
    EXPECT_EQ(recs[1], "4f02 80 m20");
}

// The snapshot of a 256-colour animation of odd width holds w × h bytes in
// either coding, and mode 1 writes raw pages that the header counts.
TEST_F(UxDeltaAnimationBuild, SnapshotsOfOddWidthAndRawPagesOfMode1) {
    for (const bool noise : {true, false}) {
        SCOPED_TRACE(noise ? "raw" : "LZ");
        FCVSurface picture(7, 3, 5);
        for (int y = 0; y < 3 && noise; ++y) {
            for (int x = 0; x < 7; ++x) *picture.pixelAddress(x, y) = static_cast<pf::BYTE>(37 * (x + 7 * y) % 251);
        }
        ASSERT_TRUE(picture.saveImage(UxImageInfo::kPng8, "T:\\src\\o1.png", nullptr, 0));
        *picture.pixelAddress(6, 2) = 9;
        ASSERT_TRUE(picture.saveImage(UxImageInfo::kPng8, "T:\\src\\o2.png", nullptr, 0));
        ASSERT_EQ(build("src T:\\src\ncmpsrc T:\\src\nfname o*.png\nstart 1\nend 2\nsnap 1\nmode 1\n"
                        "dest T:\\t.dlt\n"),
                  3);
        const std::vector<std::string> recs = records("t.dlt");
        ASSERT_EQ(recs.size(), 5u);
        EXPECT_EQ(recs[0], "H 103 7 3 3 800 50");
        if (noise) {
            EXPECT_EQ(recs[1], "f02 21");
        } else {
            EXPECT_EQ(recs[1].substr(0, 4), "d02 ");
            EXPECT_EQ(recs[1].substr(recs[1].size() - 3), "=21");
        }
        EXPECT_EQ(recs[2], "10000 1 6,2,1,1");
        EXPECT_EQ(recs[4], "left 0");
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
