// Animations built from frames that ImageMagick makes, exported frame by
// frame by the decoder and compared with their sources by ImageMagick:
// every frame and every mask reads back exactly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animation/UxDeltaAnimation.h"
#include "animation/tests/DeltaBuildFixture.h"
#include "surface/UxImageInfo.h"

using namespace dlt_test;

namespace {

class UxDeltaAnimationRoundTrip : public DeltaBuildTest {
protected:
    // Exports the file's frames as "e000.png" ... through the decoder.
    void exportFrames(const std::string& dlt) {
        UxDeltaDecoder decoder;
        ASSERT_TRUE(decoder.exportFrames(("T:\\" + dlt).c_str(), nullptr, "T:\\e*.png", 3, UxImageInfo::kPng));
    }
    static std::string exported(std::size_t n, const char* suffix = "") {
        char name[32];
        std::snprintf(name, sizeof name, "e%03zu%s.png", n, suffix);
        return name;
    }
    // The frames exported are exactly the sources, in order, and no more;
    // masks, when given, are the exported masks' sources.
    void expectFrames(const std::vector<std::string>& sources, const std::vector<std::string>& masks = {}) {
        for (std::size_t n = 0; n < sources.size(); ++n) {
            SCOPED_TRACE(exported(n) + " from " + sources[n]);
            if (n == 0) {
                EXPECT_EQ(sh("pngcheck -q @" + exported(n)), "");
            }
            EXPECT_EQ(difference(sources[n], exported(n), "rgb"), "0");
            if (!masks.empty()) {
                EXPECT_EQ(difference(masks[n], exported(n, "_"), "gray"), "0");
            }
        }
        EXPECT_FALSE(drive.exists(exported(sources.size())));
    }
};

// Full colour, numbered frames of 32-bit PNGs with alpha: the masks of 256
// levels are made from the pictures' alpha, the first frame is an LZ
// snapshot, the third equals the second, and the loop page leads back to
// the first.
TEST_F(UxDeltaAnimationRoundTrip, FullColourWithMasksMadeFromAlpha) {
    const char* const draws[] = {"rectangle 1,1 4,3", "rectangle 5,2 9,6", "rectangle 5,2 9,6", "rectangle 0,7 11,7"};
    const char* const points[] = {"0,0", "1,0", "1,0", "2,0"};
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(convert("-size 12x8 xc:'rgba(40,80,120,0.75)' -fill 'rgba(200,60,30,0.5)' -draw '" +
                            std::string(draws[i]) + "' -fill 'rgb(3,250,7)' -draw 'point " + points[i] +
                            "' PNG32:@src/f0" + std::to_string(i + 1) + ".png"));
        ASSERT_TRUE(convert("@src/f0" + std::to_string(i + 1) + ".png -alpha extract @alpha" + std::to_string(i + 1) +
                            ".png"));
    }
    ASSERT_EQ(build("src T:\\src\ncmpsrc T:\\src\nmasksrc T:\\mask\nmask 256, 1\nfname f*.png\nfigure 2\n"
                    "start 1\nend 4\nsnap 1\nfullcolor 1\nloop 1\ndest T:\\a.dlt\n"),
              6);
    // The masks beside the pictures' names, with "_" before the extension.
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(sh("pngcheck -q @mask/f0" + std::to_string(i) + "_.png"), "");
    const std::vector<std::string> recs = records("a.dlt");
    ASSERT_EQ(recs.size(), 8u);
    EXPECT_EQ(recs[0], "H 103 12 8 6 2007 50");
    EXPECT_EQ(recs[1].substr(0, 5), "4d02 ");
    EXPECT_EQ(recs[3], "10004 0");
    EXPECT_EQ(recs[6], "8000");
    EXPECT_EQ(recs[7], "left 0");
    exportFrames("a.dlt");
    expectFrames({"src/f01.png", "src/f02.png", "src/f03.png", "src/f04.png", "src/f01.png"},
                 {"alpha1.png", "alpha2.png", "alpha3.png", "alpha4.png", "alpha1.png"});
}

// List mode through a "data" line and its "#" block: raw pages of whole
// rows, masks of 17 levels given as files, and a section played three
// times by its loop markers.
TEST_F(UxDeltaAnimationRoundTrip, ListedFramesWithLoopMarkersAndLevelMasks) {
    const char* const names[] = {"A", "B", "C"};
    const char* const draws[] = {"rectangle 1,1 2,2", "rectangle 3,3 5,4", "point 6,0"};
    for (int i = 0; i < 3; ++i) {
        const std::string n = names[i];
        ASSERT_TRUE(convert("-size 9x5 xc:'rgb(90,90,200)' -fill 'rgb(250,240,10)' -draw '" + std::string(draws[i]) +
                            "' PNG24:@src/" + n + ".png"));
        ASSERT_TRUE(convert("-size 9x5 xc:'gray(16)' -fill 'gray(" + std::to_string(3 + 4 * i) + ")' -draw '" +
                            std::string(draws[i]) + "' -depth 8 PNG8:@mask/" + n + ".png"));
    }
    ASSERT_EQ(build("src T:\\src\ncmpsrc T:\\src\nmasksrc T:\\mask\nmask 17\nmode 0\nkeepwidth 1\nfullcolor 1\n"
                    "dest T:\\b*.dlt, 2\n"
                    "data 2, 0, 9, 1, 0xFF00FF, 1, 1, 0, 0, 40, list\n"
                    "data 3, 0, 0, 1, 0xFFFFFFFF, 0, 1, 0, 0, 60, list\n"
                    "#02 the frames of animation 2\nA.png\n#END\n"
                    "#03 the frames of animation 3, its number in the output digits\n"
                    "A.png\nB.png\t{\t3\nC.png\nA.png\t}\n#END\n",
                    3),
              5);
    const std::vector<std::string> recs = records("b03.dlt");
    ASSERT_EQ(recs.size(), 7u);
    EXPECT_EQ(recs[0], "H 103 9 5 5 2002 60");
    EXPECT_EQ(recs[1].substr(0, 5), "4d02 ");
    // Raw pages of whole rows (rows 1 to 4, then 0 to 2); the section from
    // B to the last A.
    EXPECT_EQ(recs[2], "14030 144 0,1,9,4 m36");
    EXPECT_EQ(recs[4], "14008 108 0,0,9,3 m27");
    exportFrames("b03.dlt");
    std::vector<std::string> sources{"src/A.png"};
    std::vector<std::string> masks{"mask/A.png"};
    for (int pass = 0; pass < 3; ++pass) {
        for (const char* n : {"B", "C", "A"}) {
            sources.push_back(std::string("src/") + n + ".png");
            masks.push_back(std::string("mask/") + n + ".png");
        }
    }
    expectFrames(sources, masks);
}

// 256 colours of 8-bit PNGs with a palette page and a snapshot: the first
// row names the four colours in order, so that ImageMagick gives every
// frame the same palette with the background as index 0. The second frame
// turns pixels back to the background, which a delta page cannot set: it
// goes as a raw snapshot page, and reads back exactly.
TEST_F(UxDeltaAnimationRoundTrip, IndexedFrameThatSetsIndexZero) {
    const char* const rects[] = {"rectangle 2,2 5,4", "rectangle 4,2 7,4", "rectangle 4,2 7,4"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(convert("-size 10x6 xc:'rgb(20,30,40)' -fill 'rgb(200,10,10)' -draw 'point 1,0' -draw '" +
                            std::string(rects[i]) + "' -fill 'rgb(10,200,10)' -draw 'point 2,0'" +
                            (i == 2 ? " -draw 'line 1,5 3,5'" : "") +
                            " -fill 'rgb(10,10,200)' -draw 'point 3,0' PNG8:@src/p" + std::to_string(i + 1) + ".png"));
    }
    const std::string list = "src T:\\src\ncmpsrc T:\\src\nfname p*.png\nstart 1\nend 3\npalette 1\ndest T:\\c.dlt\n";
    ASSERT_EQ(build(list + "snap 1\n"), 5);
    std::vector<std::string> recs = records("c.dlt");
    ASSERT_EQ(recs.size(), 7u);
    EXPECT_EQ(recs[0], "H 103 10 6 5 800 50");
    EXPECT_EQ(recs[1], "e02 1024");
    EXPECT_EQ(recs[2].substr(0, 4), "d02 ");
    EXPECT_EQ(recs[3], "f02 60");
    // Three bytes do not shrink: stored.
    EXPECT_EQ(recs[4].substr(0, 15), "11200 3 1,5,3,1");
    EXPECT_TRUE(reports.size() == 2 && reports[0] == "encoding...p2.png / p2.png\n") << reports.size();
    exportFrames("c.dlt");
    expectFrames({"src/p1.png", "src/p2.png", "src/p3.png"});

    // Without a snapshot to stand beside, the frame is a delta page that
    // keeps those pixels, and the callback is told.
    reports.clear();
    ASSERT_EQ(build(list), 4);
    EXPECT_EQ(records("c.dlt")[2].substr(0, 6), "10200 ");
    const std::vector<std::string> told{"encoding...p2.png / p2.png\n", "index 0 kept: T:\\src\\p2.png\n",
                                        "encoding...p3.png / p3.png\n"};
    EXPECT_EQ(reports, told);
}

// Alpha values: 8-bit grey pictures whose bytes are the values, keep value
// 254, and the animation selected by its "data" line.
TEST_F(UxDeltaAnimationRoundTrip, AlphaOnlyValues) {
    const char* const draws[] = {"rectangle 0,0 2,1", "rectangle 1,1 3,2", "point 6,3"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(convert("-size 7x4 xc:'gray(120)' -fill 'gray(" + std::to_string(30 + 100 * i) + ")' -draw '" +
                            draws[i] + "' -fill 'gray(0)' -draw 'point 0,3' -define png:color-type=0 -depth 8 "
                            "PNG:@src/v" + std::to_string(i) + ".png"));
    }
    ASSERT_EQ(build("src T:\\src\ncmpsrc T:\\src\nfname v*.png\nforalpha 1\ndest T:\\v*.dlt\n"
                    "data 1, 0, 2, 1, 0xFFFFFF, 0, 1, 0, 0\n"
                    "data 2, 0, 1, 1, 0xFFFFFF, 0, 1, 0, 0\n",
                    1),
              4);
    EXPECT_EQ(records("v1.dlt")[0], "H 103 7 4 4 810 50");
    exportFrames("v1.dlt");
    for (std::size_t n = 0; n < 3; ++n) {
        EXPECT_EQ(difference("src/v" + std::to_string(n) + ".png", exported(n), "gray"), "0") << n;
    }
    EXPECT_FALSE(drive.exists(exported(3)));
}

}  // namespace
