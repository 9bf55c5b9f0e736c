// The fire generator: its buffer geometry and failed set-ups, the frames of
// every propagation mode and of a kernel against python3's own model of
// seeding, rising heat and enlargement, the flame and gradient palettes,
// palette files, the palette request and the alpha output.
#include "animation/FCMDFire.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "MovieClipTools.h"
#include "foundation/UxStaticRandom.h"
#include "platform/testing/TempDrive.h"
#include "surface/FCVSurface.h"

namespace {

// Gives six lower-case hex digits, red first, so that expected colours can be written as plain
// text and a failure prints them readably.
std::string fireRgb(const pf::RGBQUAD& entry) {
    char text[16];
    std::snprintf(text, sizeof text, "%02x%02x%02x", entry.rgbRed, entry.rgbGreen, entry.rgbBlue);
    return text;
}

// Every pixel of the picture, top row first.
std::string firePixels(const FCVSurface& picture) {
    // The indices are stored as char, which may be signed, so callers that add them up or print
    // them read them back as unsigned char.
    std::string out;
    for (int y = 0; y < picture.getHeight(); ++y) {
        for (int x = 0; x < picture.getWidth(); ++x) out.push_back(static_cast<char>(picture.getPixel(x, y)));
    }
    return out;
}

TEST(FCMDFire, BufferIsTwoColumnsAndFourRowsLargerThanThePictureInCells) {
    FCVSurface picture(640, 480, 0);
    FCMDFire fire;
    fire.setup(&picture, 4, 4, 0);
    ASSERT_TRUE(fire.hasBuffer());
    // 640 / 4 + 2 = 162 columns and 480 / 4 + 4 = 124 rows.
    EXPECT_EQ(fire.bufferWidth(), 162);
    EXPECT_EQ(fire.bufferHeight(), 124);

    // With no propagation the seed row keeps exactly what was seeded: hot
    // points only among its first 160 cells.
    fire.setMode(-3);
    FCMDFire::seedPositions(5);
    // The 400 hot points fall on 160 cells, so many hit a cell that is already hot. About 147
    // different cells are likely, and 160 is the most there can be, which is why the count is
    // checked as a range.
    fire.step(&picture, 400);
    int hot = 0;
    for (int column = 0; column < 162; ++column) {
        if (fire.cell(column, 1) == 0) continue;
        EXPECT_LT(column, 160);
        EXPECT_EQ(fire.cell(column, 1), 255);
        ++hot;
    }
    EXPECT_GT(hot, 100);
    EXPECT_LE(hot, 160);
}

TEST(FCMDFire, ASetUpThatFailsLeavesNoBufferAndTheStepDrawsNothing) {
    // The last two pictures are smaller than a single cell: 3 / 4 gives 0 columns in one and 0
    // rows in the other.
    const struct {
        int width, height, cellWidth, cellHeight;
    } cases[] = {{64, 48, 0, 4}, {64, 48, 4, -1}, {3, 48, 4, 4}, {64, 3, 4, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " cells " +
                     std::to_string(c.cellWidth) + "x" + std::to_string(c.cellHeight));
        // The fill of 9 makes a stray drawing visible, as an empty buffer would draw 0.
        FCVSurface picture(c.width, c.height, 9);
        const std::string before = firePixels(picture);
        FCMDFire fire;
        fire.setup(&picture, c.cellWidth, c.cellHeight, 0);
        EXPECT_FALSE(fire.hasBuffer());
        fire.requestPalette();
        fire.step(&picture, 50);
        EXPECT_EQ(firePixels(picture), before);
    }
    FCMDFire never;
    // Without a buffer even a null picture must be tolerated.
    never.step(nullptr, 10);
    EXPECT_FALSE(never.hasBuffer());
}

// One run of the model: a 42 × 30 picture (its last two columns outside
// every cell) in cells of 4 × 3, stepped 20 times with `seeds` hot points.
struct FireRun {
    const char* name;
    int mode;
    std::vector<int> kernel;  // empty: the mode as given
    int seeds;
};

// Builds the python model and returns its output, one line of hex per step. Positions come in from
// the caller, so the model needs no copy of the random source. The script reaches the shell in
// single quotes and may not contain any. The model works in place from the seed row upwards, so
// each row already reads this step's values of the rows before it; changing that order changes the
// frames.
std::string firePythonFrames(const FireRun& run, const std::vector<std::vector<int>>& positions, int width,
                             int height, int cellWidth, int cellHeight, int fill, int mode) {
    // For a kernel the mode is also the divisor. Python's // rounds down while C cuts towards
    // zero, so trunc works on absolute values: -9 by 7 gives -1, not -2. The & 255 then stores -1
    // as 255, as a byte would.
    std::ostringstream script;
    script << "W,H,cw,ch,fill,mode,seeds=" << width << "," << height << "," << cellWidth << "," << cellHeight << ","
           << fill << "," << mode << "," << run.seeds << "\n";
    // The list stays empty for the built-in modes, whose branches never read it. Python accepts
    // the trailing commas.
    script << "kernel=[";
    for (int w : run.kernel) script << w << ",";
    script << "]\npos=[";
    for (const std::vector<int>& step : positions) {
        script << "[";
        for (int p : step) script << p << ",";
        script << "],";
    }
    script << "]\n"
              "cols=W//cw; rows=H//ch; bw=cols+2; bh=rows+4; L=bw-2\n"
              "buf=[[0]*bw for _ in range(bh)]\n"
              "def trunc(a,b):\n"
              "    q=abs(a)//abs(b)\n"
              "    return q if (a>=0)==(b>0) else -q\n"
              "for s in range(len(pos)):\n"
              "    for c in range(L): buf[1][c]=0\n"
              "    for p in pos[s]: buf[1][p]=255\n"
              "    if mode>=-2:\n"
              "        for r in range(2,bh-1):\n"
              "            S=buf[r]; B=buf[r-1]; B2=buf[r-2]\n"
              "            for c in range(1,L+1):\n"
              "                if mode==0: v=(B2[c]+B[c-1]+B[c]+B[c+1]+S[c])//5\n"
              "                elif mode==-1: v=(S[c]+B2[c]+B[c+1]+B[c])//4\n"
              "                elif mode==-2: v=(B2[c]+B[c-1]+B[c]+S[c])//4\n"
              "                else: v=trunc(sum(kernel[b*3+d+1]*buf[r-2+b][c+d] for b in range(3) for d in "
              "(-1,0,1)),mode)\n"
              "                S[c]=v&255\n"
              "    out=[]\n"
              "    for y in range(H):\n"
              "        for x in range(W):\n"
              "            by=y//ch; bx=x//cw\n"
              "            out.append(buf[bh-1-by][1+bx] if bx<L and by<bh-2 else fill)\n"
              "    print(bytes(out).hex())\n";
    return movieclips::capture("python3 -c '" + script.str() + "'");
}

TEST(FCMDFire, TwentyStepsOfEveryModeMatchPythonsModelByteForByte) {
    // 42 / 4 gives 10 columns covering 40 pixels, so pixels 40 and 41 must keep the fill of 7 in
    // every frame.
    constexpr int kWidth = 42, kHeight = 30, kCellWidth = 4, kCellHeight = 3, kFill = 7, kSteps = 20;
    constexpr std::uint32_t kSeed = 20240611;
    const FireRun runs[] = {
        {"five-point average", 0, {}, 6},
        {"four-point average right", -1, {}, 6},
        {"four-point average left", -2, {}, 6},
        {"no propagation", -3, {}, 6},
        // A negative weight drives sums below zero: C's truncating division
        // and the byte store without clamping both show.
        {"kernel", 0, {1, 2, 1, 2, -3, 2, 1, 1, 0}, 5},
    };
    for (const FireRun& run : runs) {
        SCOPED_TRACE(run.name);
        FCVSurface picture(kWidth, kHeight, kFill);
        FCMDFire fire;
        fire.setup(&picture, kCellWidth, kCellHeight, 0);
        ASSERT_TRUE(fire.hasBuffer());
        fire.setMode(run.mode);
        if (!run.kernel.empty()) fire.setMatrix(run.kernel.data());
        // The buffer is 10 + 2 = 12 cells wide, so hot points are drawn from positions 0 to 9.
        const int length = fire.bufferWidth() - 2;

        // The positions the generator will draw, from a twin of its source.
        UxStaticRandom twin;
        twin.seed(kSeed);
        std::vector<std::vector<int>> positions(kSteps);
        for (std::vector<int>& step : positions) {
            // One draw per hot point, step after step. The twin must use up its numbers in exactly
            // the order the generator does, or all later positions shift.
            for (int i = 0; i < run.seeds; ++i) step.push_back(static_cast<int>(twin.getRandom(length)));
        }
        // The mode is read back from the fire and not taken from the table, since setMatrix
        // changes it. The model enters its kernel branch only for a mode above 0 and divides by
        // it.
        const std::string expected = firePythonFrames(run, positions, kWidth, kHeight, kCellWidth, kCellHeight,
                                                      kFill, fire.getMode());
        // The position source is static and shared by all fires, so it is seeded again right
        // before the steps of each run.
        FCMDFire::seedPositions(kSeed);
        std::string frames;
        for (int s = 0; s < kSteps; ++s) {
            fire.step(&picture, run.seeds);
            std::ostringstream hex;
            // Reading the bytes as unsigned matters: 200 in a signed char would print as ffffffc8
            // and be cut to ff.
            for (unsigned char b : firePixels(picture)) {
                char two[3];
                std::snprintf(two, sizeof two, "%02x", b);
                hex << two;
            }
            frames += hex.str() + "\n";
        }
        // Checked first so that a missing python3 is reported as such and not as a wrong frame.
        ASSERT_FALSE(expected.empty()) << "python3 gave no answer";
        EXPECT_EQ(frames, expected);
    }
}

TEST(FCMDFire, AFireThatIsNoLongerFedCoolsToBlack) {
    FCVSurface picture(40, 30, 0);
    FCMDFire fire;
    fire.setup(&picture, 4, 3, 0);
    FCMDFire::seedPositions(1);
    for (int i = 0; i < 10; ++i) fire.step(&picture, 8);
    int heat = 0;
    for (unsigned char b : firePixels(picture)) heat += b;
    EXPECT_GT(heat, 0);
    // Each step clears the seed row and with 0 hot points nothing refills it. The averages round
    // down, so a lone 4 becomes 4 / 5 = 0 and the heat reaches exactly 0 instead of lingering at
    // 1.
    for (int i = 0; i < 200; ++i) fire.step(&picture, 0);
    int left = 0;
    for (unsigned char b : firePixels(picture)) left += b;
    EXPECT_EQ(left, 0);
}

TEST(FCMDFire, AllZeroWeightsFallBackToTheFivePointAverage) {
    FCVSurface a(40, 30, 0);
    FCVSurface b(40, 30, 0);
    FCMDFire plain;
    FCMDFire zeroed;
    plain.setup(&a, 4, 3, 0);
    zeroed.setup(&b, 4, 3, 0);
    // Nine zeros add up to 0, which cannot serve as a divisor, so the mode has to end as 0, the
    // plain average.
    const int zeros[9] = {};
    zeroed.setMatrix(zeros);
    EXPECT_EQ(zeroed.getMode(), 0);
    FCMDFire::seedPositions(3);
    for (int i = 0; i < 6; ++i) plain.step(&a, 5);
    // The first fire used up 6 × 5 = 30 positions from the shared source. Seeding it again gives
    // the second fire the same ones.
    FCMDFire::seedPositions(3);
    for (int i = 0; i < 6; ++i) zeroed.step(&b, 5);
    EXPECT_EQ(firePixels(a), firePixels(b));
}

TEST(FCMDFire, FlamePalettesOfSchemes012And201) {
    pf::RGBQUAD p[256];
    // The three hex digits name the channel of each ramp in turn, with 0 red, 1 green and 2 blue.
    // Red rises over entries 57 to 88, green over 89 to 112 and blue over 113 to 127, and the rest
    // is white.
    buildPalette(0x012, p);
    const struct {
        int index;
        const char* rgb;
    } classic[] = {{0, "000000"},   {56, "000000"},  {57, "070000"},  {58, "0f0000"}, {88, "ff0000"},
                   {89, "ff0a00"},  {90, "ff1500"},  {91, "ff1f00"},  {112, "ffff00"}, {113, "ffff0f"},
                   {127, "ffffef"}, {128, "ffffff"}, {255, "ffffff"}};
    for (const auto& c : classic) EXPECT_EQ(fireRgb(p[c.index]), c.rgb) << "entry " << c.index;
    for (const pf::RGBQUAD& e : p) EXPECT_EQ(e.rgbReserved, 0);

    // The order is now blue, red, green over the same entries: 32 steps of 8, 24 steps of 255 / 24
    // rounded down, then 15 steps of 16.
    buildPalette(0x201, p);
    for (int k = 0; k < 32; ++k) {
        const pf::RGBQUAD& e = p[57 + k];
        EXPECT_EQ(e.rgbBlue, 7 + 8 * k);
        EXPECT_EQ(e.rgbRed + e.rgbGreen, 0);
    }
    for (int k = 0; k < 24; ++k) {
        const pf::RGBQUAD& e = p[89 + k];
        EXPECT_EQ(e.rgbBlue, 255);
        EXPECT_EQ(e.rgbRed, 255 * (k + 1) / 24);
        EXPECT_EQ(e.rgbGreen, 0);
    }
    for (int k = 0; k < 15; ++k) {
        const pf::RGBQUAD& e = p[113 + k];
        EXPECT_EQ(fireRgb(e).substr(0, 2), "ff");
        EXPECT_EQ(e.rgbBlue, 255);
        EXPECT_EQ(e.rgbGreen, 15 + 16 * k);
    }
    // A nibble that names no channel leaves its ramp out.
    buildPalette(0x0F0, p);
    // Entry 100 lies in the second ramp, whose digit F names no channel. It therefore keeps the
    // full red of the first ramp, where the classic flame would have added green 127.
    EXPECT_EQ(fireRgb(p[100]), "ff0000");
}

TEST(FCMDFire, GradientsRunFromStartToEndAndStayInsideThePalette) {
    pf::RGBQUAD p[256];
    // 0x00BBGGRR: from blue 0x40, green 0, red 0x10 to red 0xff.
    FCMDFire::gradientPalette(p, 0x400010, 0x0000ff, 0, 256);
    EXPECT_EQ(fireRgb(p[0]), "100040");
    // Halfway, red is 0x10 + 239 × 128 / 256 = 135 = 0x87 and blue is 0x40 - 32 = 0x20, with
    // fractions cut off.
    EXPECT_EQ(fireRgb(p[128]), (std::string("87") + "00" + "20"));
    // The range ends at 256, one past the table, so the last entry stops just short of the end
    // colour: 16 + 239 × 255 / 256 = 254.
    EXPECT_EQ(fireRgb(p[255]), "fe0000");
    // An empty range must not divide by its length of 0. Entries before it take the start colour
    // and those from its end on take the end colour.
    FCMDFire::gradientPalette(p, 0x000000, 0xffffff, 128, 128);
    EXPECT_EQ(fireRgb(p[127]), "000000");
    EXPECT_EQ(fireRgb(p[128]), "ffffff");
    FCMDFire::gradientPalette(p, 0x0000ff, 0x00ff00, 100, 110);
    EXPECT_EQ(fireRgb(p[99]), "ff0000");
    // Five of ten steps: 255 × 5 / 10 = 127 = 0x7f in both channels.
    EXPECT_EQ(fireRgb(p[105]), "7f7f00");
    EXPECT_EQ(fireRgb(p[110]), "00ff00");
    // A script's wild range writes only the 256 entries.
    FCMDFire::gradientPalette(p, 0x000000, 0xffffff, -2147483647 - 1, 2147483647);
    // The span is 2^32 - 1, more than an int can hold, so it needs wider arithmetic. Entry 0 lies
    // in the middle and gets half of 255, which is 127.
    EXPECT_EQ(fireRgb(p[0]), "7f7f7f");
    FCMDFire::gradientPalette(p, 0x000000, 0xffffff, 300, -5);
    // With start and end reversed, entry 255 is both before the start at 300 and past the end at
    // -5; the start colour wins.
    EXPECT_EQ(fireRgb(p[255]), "000000");
}

TEST(FCMDFire, PaletteFilesRawAndFromAPicture) {
    platform::testing::TempDrive drive('F');
    std::string raw;
    for (int i = 0; i < 256; ++i) {
        raw.push_back(static_cast<char>(i));
        raw.push_back(static_cast<char>(255 - i));
        raw.push_back(static_cast<char>(i / 2));
    }
    drive.writeFile("full.pal", raw);
    // Seven bytes are two whole triplets and one byte of a third.
    drive.writeFile("short.pal", raw.substr(0, 7));
    FCMDFire fire;
    fire.paletteFromFile((drive.root() + "full.pal").c_str(), true);
    EXPECT_EQ(fireRgb(fire.palette()[0]), "00ff00");
    // A raw file holds red, green and blue per entry: 200, 255 - 200 = 55 and 200 / 2 = 100 are
    // c8, 37 and 64.
    EXPECT_EQ(fireRgb(fire.palette()[200]), "c83764");

    // The classic flame is put back first so that entries the short file does not reach can be
    // recognised, such as 89. The missing file below must leave the palette alone in the same way.
    buildPalette(0x012, fire.palette());
    fire.paletteFromFile((drive.root() + "short.pal").c_str(), true);
    EXPECT_EQ(fireRgb(fire.palette()[1]), "01fe00");
    EXPECT_EQ(fireRgb(fire.palette()[2]), "000000") << "a partial triplet is not read";
    EXPECT_EQ(fireRgb(fire.palette()[89]), "ff0a00");
    fire.paletteFromFile((drive.root() + "none.pal").c_str(), true);
    EXPECT_EQ(fireRgb(fire.palette()[89]), "ff0a00");

    FCVSurface picture(8, 8, 0);
    picture.setPaletteEntry(3, 1, 2, 3);
    picture.applyColorTable(true);
    pf::RGBQUAD taken[256] = {};
    FCMDFire::paletteFromImage(taken, picture);
    EXPECT_EQ(fireRgb(taken[3]), "010203");
}

TEST(FCMDFire, ThePictureTakesThePaletteOnlyAtTheStepAfterARequest) {
    FCVSurface picture(40, 30, 0);
    FCMDFire fire;
    fire.setup(&picture, 4, 3, 0);
    pf::RGBQUAD shown[256];
    picture.getPalette(shown);
    EXPECT_EQ(fireRgb(shown[89]), "ff0a00") << "set-up gives the classic flame";
    // This changes only the fire's own table. The step that follows proves the picture keeps its
    // colours until a request is made.
    buildPalette(0x201, fire.palette());
    fire.step(&picture, 3);
    picture.getPalette(shown);
    EXPECT_EQ(fireRgb(shown[89]), "ff0a00");
    fire.requestPalette();
    fire.step(&picture, 3);
    picture.getPalette(shown);
    EXPECT_EQ(fireRgb(shown[89]), "0a00ff");
    // A request serves one step only and is cleared by it; a later change to the table needs a new
    // one.
    EXPECT_FALSE(fire.isPaletteRequested());
}

TEST(FCMDFire, StartingFromThePictureAndDrawingIntoItsAlpha) {
    FCVSurface picture(40, 30, 0);
    // These ten pixels prove that set-up copies pixel for cell and does not sample one pixel per 4
    // × 3 block: sampling would read pixel 12 for column 4 and find 0 there.
    for (int x = 0; x < 10; ++x) *picture.pixelAddress(x, 0) = 200;
    FCMDFire fire;
    fire.setup(&picture, 4, 3, FCMDFire::kStartFromPicture | FCMDFire::kDrawAlpha);
    ASSERT_TRUE(picture.isAlphaEnabled());
    // The picture's top row is the buffer's row rows + 1.
    EXPECT_EQ(fire.cell(1, 11), 200);
    EXPECT_EQ(fire.cell(10, 11), 200);
    // Column 11 lies beyond the ten cells of the picture, and row 10 holds the picture's second
    // row, which is still 0.
    EXPECT_EQ(fire.cell(11, 11), 0);
    EXPECT_EQ(fire.cell(1, 10), 0);
    // With no propagation and no hot points the copied row stays where it is, so the step shows
    // the drawing alone.
    fire.setMode(-3);
    fire.step(&picture, 0);
    // Drawn from the top: buffer row 13 and 12 first, then row 11.
    EXPECT_EQ(picture.getPixel(0, 2 * 3), 200);
    // The top cell row shows buffer row 13, so row 11 is the third one down and fills picture rows
    // 6 to 8. Columns 1 to 10 at four pixels each reach x = 39.
    EXPECT_EQ(picture.getPixel(39, 2 * 3 + 2), 200);
    EXPECT_EQ(picture.getPixel(0, 2 * 3 - 1), 0);
    // The alpha surface receives the same bytes as the picture, so hotter cells also get the
    // larger alpha values.
    EXPECT_EQ(firePixels(*picture.getAlphaSurface()), firePixels(picture));
}

}  // namespace
