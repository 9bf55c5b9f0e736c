// SCREENSHOT over a desktop of known pixels (red on the left half of the
// 1920 x 1080 monitor, blue on the right): PNG files judged by pngcheck and
// ImageMagick, GYU read back, BMP read by python3, a layer made of the
// capture, names that leave the user-data folder refused. SNAPSHOT of a
// layer of known pixels over the 800 x 600 view: its four sizes, the fill
// bands, the expression's file name and the folder rules. ZOOMSNAP's cover
// layer, fade and call of the zoom snap hook (the zoom itself is devtools/').
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "commands/tests/CommandsTestSupport.h"
#include "host/tests/DesktopHalves.h"
#include "host/tests/ShellCommands.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"

namespace {

// A COLORREF keeps red in its low byte, so pure red is 0x0000FF here while ImageMagick and the
// python reader in these tests write the same colour as ff0000.
constexpr pf::COLORREF kShotRed = 0x0000FF;
constexpr pf::COLORREF kShotBlue = 0xFF0000;

// The desktop is painted in the constructor and both halves are set back to 0 in the destructor,
// so the red and blue don't outlast a test. Derived fixtures can rely on the picture in their own
// constructors.
class ScreenshotCommands : public commands_test::CommandsFixture {
protected:
    ScreenshotCommands() { host::test::paintDesktopHalves(kShotRed, kShotBlue); }
    ~ScreenshotCommands() override { host::test::paintDesktopHalves(0, 0); }

    // Runs in the drive's host folder, so file names in a command are relative to where the
    // screenshots land. The redirect at the end belongs to the last command of a chain or pipe,
    // whose error text then joins the output and fails an exact comparison.
    std::string shell(const std::string& command) {
        return host::test::commandOutput("cd '" + drive_.host() + "' && " + command + " 2>&1");
    }
    // The picture file of the drive as a surface (GYU, BMP or PNG).
    static void readBack(FCVSurface24& picture, const std::string& relative) {
        picture.load(("U:\\" + relative).c_str(), 0, 0);
    }
    // Scripts name layers by their own numbers while the viewport is indexed by slot; cmdLid2lid
    // translates, and must be asked on the scenario. The tests call this before they take the
    // viewport lock, so onScenario never runs while it is held.
    int slot(int lid) {
        int s = -1;
        onScenario([&] { s = exec_->cmdLid2lid(lid); });
        return s;
    }
};

TEST_F(ScreenshotCommands, PngOfTheWholeMonitorAndOfItsCorner) {
    // Both scripts leave every size at 0. With 0x80 among the flags the capture is the whole
    // monitor; without it the result is the 16x16 corner. The second name also shows that one
    // leading %UserFolder% is accepted.
    assembleBlocks("png", {"SCREENSHOT | \"0,2,0,0x80080,0,0,0,0,0,0,0,0,0,full.png\"\n",
                           "SCREENSHOT | \"0,2,0,0x80000,0,0,0,0,0,0,0,0,0,%UserFolder%corner.png\"\n"});
    runBlock("png", 0);
    runBlock("png", 1);
    ASSERT_TRUE(drive_.exists("full.png"));
    ASSERT_TRUE(drive_.exists("corner.png"));
    // With -q pngcheck prints nothing for a good file, so the output is exactly the echoed word,
    // and any complaint or failing exit status changes it.
    EXPECT_EQ(shell("pngcheck -q full.png corner.png && echo valid"), "valid\n");
    EXPECT_EQ(shell("identify -format '%wx%h ' full.png corner.png"), "1920x1080 16x16 ");
    // Two 960 pixel halves joined side by side give the 1920 x 1080 picture independently of the
    // capture code.
    shell("convert -size 960x1080 xc:'#ff0000' -size 960x1080 xc:'#0000ff' +append expected.png");
    EXPECT_EQ(differingPixels("full.png", "expected.png"), 0);
    // +repage drops the offset and canvas that a crop keeps, leaving a plain 16x16 picture to
    // compare with the corner.
    shell("convert full.png -crop 16x16+0+0 +repage crop.png");
    EXPECT_EQ(differingPixels("corner.png", "crop.png"), 0);
}

// The area starts at 940 and the colours meet at 960, so its columns 0 to 19 are red and 20 to 39
// blue. Scaled from 40 to 10 columns, the edge falls between columns 4 and 5.
TEST_F(ScreenshotCommands, GyuReadBackAndBmpReadByPython) {
    assembleBlocks("files", {
                                // The area 940,10 40x20 into a GYU of its size.
                                "SCREENSHOT | \"0,1,0,0x90000,940,10,40,20,0,0,0,0,0,area.gyu\"\n",
                                // The same area scaled into a 10x10 BMP under a new folder.
                                "SCREENSHOT | \"-1,3,0,0x1B0001,940,10,40,20,0,0,10,10,0,shots/b/area.png\"\n",
                            });
    runBlock("files", 0);
    runBlock("files", 1);
    FCVSurface24 gyu(false);
    readBack(gyu, "area.gyu");
    ASSERT_EQ(gyu.getWidth(), 40);
    ASSERT_EQ(gyu.getHeight(), 20);
    EXPECT_EQ(gyu.getPixel(0, 0), kShotRed);
    // Column 19 is desktop column 959, the last red one, and column 20 is 960, the first blue one:
    // a shift of one pixel either way fails here.
    EXPECT_EQ(gyu.getPixel(19, 19), kShotRed);
    EXPECT_EQ(gyu.getPixel(20, 0), kShotBlue);
    // The script asked for area.png, but kind 3 writes area.bmp. BMP rows are padded to 4 bytes
    // (10 pixels of 3 bytes are 30, stored as 32), run from the bottom up and hold blue first,
    // hence the flipped y and the b, g, r order. The python text must not contain a single quote,
    // since the shell command is wrapped in them.
    const std::string bmp = shell(R"(python3 -c '
import struct
d = open("shots/b/area.bmp", "rb").read()
off, w, h, bits = struct.unpack_from("<I", d, 10)[0], *struct.unpack_from("<iiHH", d, 18)[:2], struct.unpack_from("<H", d, 28)[0]
row = (w * bits // 8 + 3) & ~3
def px(x, y):
    b, g, r = d[off + (h - 1 - y) * row + x * bits // 8: off + (h - 1 - y) * row + x * bits // 8 + 3]
    return "%02x%02x%02x" % (r, g, b)
print(d[:2].decode(), w, h, bits, px(0, 5), px(9, 5))
')");
    EXPECT_EQ(bmp, "BM 10 10 24 ff0000 0000ff\n");
    struct stat info {};
    ASSERT_EQ(stat(drive_.hostPath("shots/b").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u) << "a folder made for a screenshot is the player's alone";
}

TEST_F(ScreenshotCommands, NamesOutsideTheUserFolderAndEmptyCapturesWriteNothing) {
    drive_.writeFile("game/keep.txt", "");
    // Four backslashes in C++ are two in the script, which its quoted string reads as one. The
    // sixth name enters a folder and climbs two levels, so it ends above its start; the last
    // repeats the prefix that is accepted once.
    const char* names[] = {"..\\\\x.png", "../x.png", "U:\\\\x.png", "/x.png", "%UserFolder%..\\\\x.png",
                           "a\\\\..\\\\..\\\\x.png", "%UserFolder%%UserFolder%x.png"};
    std::vector<std::string> scripts;
    for (const char* name : names)
        scripts.push_back(std::string("SCREENSHOT | \"0,2,0,0x180080,0,0,0,0,0,0,0,0,0,") + name + "\"\n");
    // A source area of width 0 copies nothing.
    scripts.push_back("SCREENSHOT | \"0,2,0,0x90000,0,0,0,20,0,0,0,0,0,empty.png\"\n");
    // Without the file flag, no monitor 12, no kind 4.
    scripts.push_back("SCREENSHOT | \"0,2,0,0x80,0,0,0,0,0,0,0,0,0,nofile.png\"\n");
    scripts.push_back("SCREENSHOT | \"12,2,0,0x80080,0,0,0,0,0,0,0,0,0,monitor.png\"\n");
    scripts.push_back("SCREENSHOT | \"0,4,0,0x80080,0,0,0,0,0,0,0,0,0,kind.png\"\n");
    assembleBlocks("refused", scripts);
    for (std::size_t k = 0; k < scripts.size(); ++k) runBlock("refused", static_cast<int>(k));
    // The listing comes after all blocks have run, so a single picture written by any of them
    // appears by name in the failure text. The search is by extension, which leaves keep.txt out.
    const std::string listed = shell("find . -name '*.png' -o -name '*.bmp' | sort");
    EXPECT_EQ(listed, "") << listed;
}

TEST_F(ScreenshotCommands, ALayerNotInUseTakesTheMonitorsPicture) {
    const int target = slot(30);
    ASSERT_GE(target, 0);
    // Kind 0 captures into the layer given third. The flags are 0, yet a layer not in use is
    // created at the full monitor size, unlike the PNG capture without 0x80.
    runScript("layer", "SCREENSHOT | \"0,0,30,0,0,0,0,0,0,0,0,0,0,\"\n");
    FCLock hold(viewport().getViewportLock());
    ASSERT_TRUE(viewport().isLayerInUse(target));
    FCLayerSurface* layer = viewport().getLayer(target);
    EXPECT_EQ(layer->getSurface().getKind(), UxLayerSurface::k32Bit);
    EXPECT_EQ(layer->getSurface().width(), 1920);
    EXPECT_EQ(layer->getSurface().height(), 1080);
    EXPECT_EQ(layer->getLevel(), 16);
    EXPECT_TRUE(layer->isVisible());
    FCRect screen;
    layer->getRects(nullptr, &screen);
    EXPECT_EQ(screen.getLeft(), 0);
    EXPECT_EQ(screen.getTop(), 0);
    EXPECT_EQ(layer->getSurface().getPixel(0, 0), kShotRed);
    EXPECT_EQ(layer->getSurface().getPixel(1919, 0), kShotBlue);
}

TEST_F(ScreenshotCommands, ALayerInUseIsCapturedInPlaceOrMadeAgain) {
    const int target = slot(31);
    {
        FCLock hold(viewport().getViewportLock());
        // The screen position 7,9, level 12 and priority 5 are distinctive values, so the second
        // capture can be seen to carry them over. The braces release the viewport before the
        // scripts change this layer.
        viewport().createLayer(target, 40, 20, 0, 0, 40, 20, 7, 9, 40, 20, 0, 0, -2, 12, 5, 0x80);
    }
    // The first area spans columns 950 to 989, so red fills the layer's columns 0 to 9 and blue
    // the rest, at the layer's existing 40x20. The second adds 0x80 and asks for 30x30 at the
    // origin, which lies wholly in the red half.
    assembleBlocks("inuse", {"SCREENSHOT | \"0,0,31,0x10000,950,0,40,20,0,0,0,0,0,\"\n",
                             "SCREENSHOT | \"0,0,31,0x10080,0,0,30,30,0,0,0,0,0,\"\n"});
    runBlock("inuse", 0);
    {
        FCLock hold(viewport().getViewportLock());
        FCLayerSurface* layer = viewport().getLayer(target);
        EXPECT_EQ(layer->getSurface().width(), 40);
        EXPECT_EQ(layer->getSurface().getPixel(0, 0), kShotRed);
        EXPECT_EQ(layer->getSurface().getPixel(39, 0), kShotBlue);
    }
    runBlock("inuse", 1);
    FCLock hold(viewport().getViewportLock());
    // Fetched afresh, because the second capture made the layer again and the earlier pointer must
    // not be reused.
    FCLayerSurface* layer = viewport().getLayer(target);
    EXPECT_EQ(layer->getSurface().width(), 30) << "made again at the area's size";
    EXPECT_EQ(layer->getLevel(), 12);
    EXPECT_EQ(layer->getPriority(), 5);
    FCRect screen;
    layer->getRects(nullptr, &screen);
    EXPECT_EQ(screen.getLeft(), 7);
    EXPECT_EQ(screen.getTop(), 9);
    EXPECT_EQ(layer->getSurface().getPixel(29, 29), kShotRed);
}

// What the zoom snap hook was asked, one line a call.
std::vector<std::string> zoomSnapCalls;

// Formats the arguments into one line so a whole call compares as a string. The flags print in
// decimal, and ten numbers of full length still fit the 160 characters.
void recordZoomSnap(PelorinSystem&, int layer, int x, int y, int start, int end, int curve, int select,
                    unsigned flags, int steps, int value) {
    char line[160];
    std::snprintf(line, sizeof line, "%d %d,%d %d-%d c%d sel %d/%u n%d v%d", layer, x, y, start, end, curve, select,
                  flags, steps, value);
    zoomSnapCalls.push_back(line);
}

TEST_F(ScreenshotCommands, ZoomSnapCoversALayerNotInUseAndFadesItIn) {
    // The hook is shared state: the former one is kept and put back right after the two runs,
    // ahead of the ASSERT below that could leave the test early.
    const SystemServices::ZoomSnap before = SystemServices::installZoomSnap(&recordZoomSnap);
    zoomSnapCalls.clear();
    const int covered = slot(30);
    const int used = slot(31);
    {
        FCLock hold(viewport().getViewportLock());
        viewport().createLayer(used, 40, 20, 0, 0, 40, 20, 0, 0, 40, 20, 0, 0, -2, 7, -1, 0x80);
    }
    // Layers 30 and 40 are script numbers and reach the hook as slots, which is why the expected
    // lines use slot(40). The last field, 200, is not passed to the hook.
    assembleBlocks("zoom", {"ZOOMSNAP | \"30,100,50,1024,512,2,40,0x5,4,9,200\"\n",
                            "ZOOMSNAP | \"31,0,0,0,0,0,40,0,1,0,200\"\n"});
    runBlock("zoom", 0);
    runBlock("zoom", 1);
    SystemServices::installZoomSnap(before);
    EXPECT_EQ(zoomSnapCalls, (std::vector<std::string>{
                                 std::to_string(covered) + " 100,50 1024-512 c2 sel " + std::to_string(slot(40)) + "/5 n4 v9",
                                 std::to_string(used) + " 0,0 0-0 c0 sel " + std::to_string(slot(40)) + "/0 n1 v0"}));
    FCLock hold(viewport().getViewportLock());
    ASSERT_TRUE(viewport().isLayerInUse(covered));
    FCLayerSurface* cover = viewport().getLayer(covered);
    EXPECT_EQ(cover->getSurface().getKind(), UxLayerSurface::k32Bit);
    EXPECT_EQ(cover->getSurface().width(), kViewWidth);
    EXPECT_EQ(cover->getSurface().height(), kViewHeight);
    EXPECT_EQ(cover->getSurface().getPixel(10, 10), 0u) << "black";
    EXPECT_EQ(cover->getLevel(), 16) << "faded in";
    EXPECT_EQ(viewport().getLayer(used)->getLevel(), 7) << "a layer in use takes no cover and no fade";
    EXPECT_EQ(viewport().getLayer(used)->getSurface().width(), 40);
}

class SnapshotCommands : public ScreenshotCommands {
protected:
    // Layer 40 holds the view's size: red on the left half, blue on the right.
    SnapshotCommands() {
        // The layer has exactly the view's size at position 0,0, so a snapshot's proportions
        // follow from the 800 x 600 view alone.
        const int target = slot(40);
        FCLock hold(viewport().getViewportLock());
        viewport().createLayer(target, kViewWidth, kViewHeight, 0, 0, kViewWidth, kViewHeight, 0, 0, kViewWidth,
                               kViewHeight, 0, 0, -2, 16, -1, 0x80);
        viewport().showLayer(target, 255, 16);
        FCVSurface24* picture = viewport().getLayer(target)->getSurface().surface24();
        picture->fill(kShotRed);
        // The rectangle is given by its edges, not by a width: 400 to 800 across. The whole
        // surface is filled red first and the right half painted over it.
        const FCRect right(kViewWidth / 2, 0, kViewWidth, kViewHeight);
        picture->fill(kShotBlue, &right);
    }
};

TEST_F(SnapshotCommands, TheFourSizesAndTheFillBands) {
    // Makes the folder exist beforehand, since none of these scripts carries 0x400, the flag that
    // creates one.
    drive_.writeFile("snap/.keep", "");
    assembleBlocks("sizes", {
                                "SNAPSHOT | \"40,0,0,0,0,snap,full.gyu\"\n",
                                "SNAPSHOT | \"40,0x100,400,0,0,snap,half.gyu\"\n",
                                "SNAPSHOT | \"40,0,400,0,0,snap\\\\,wide.gyu\"\n",
                                "SNAPSHOT | \"40,0x100,400,400,0x00FF00,snap,band.gyu\"\n",
                                "SNAPSHOT | \"40,0x100,0,300,0,snap,tall.gyu\"\n",
                            });
    for (int k = 0; k < 5; ++k) runBlock("sizes", k);
    // A size of 0 takes the view's own, so 400 by 0 gives 400 x 600, squeezed. With 0x100 the
    // missing side follows the proportions instead: width 400 gives height 300, and height 300
    // gives width 400. When both are given with 0x100, the file is 400 x 400 and the picture fills
    // 300 rows of it. The trailing backslash of the third folder makes no difference.
    const struct {
        const char* file;
        int width;
        int height;
    } sizes[] = {{"full.gyu", 800, 600}, {"half.gyu", 400, 300}, {"wide.gyu", 400, 600},
                 {"band.gyu", 400, 400}, {"tall.gyu", 400, 300}};
    for (const auto& s : sizes) {
        FCVSurface24 picture(false);
        readBack(picture, std::string("snap/") + s.file);
        EXPECT_EQ(picture.getWidth(), s.width) << s.file;
        EXPECT_EQ(picture.getHeight(), s.height) << s.file;
        // Sampled at mid-height and 10 pixels in from each side, which lies inside the picture
        // even in the file with bands.
        EXPECT_EQ(picture.getPixel(10, s.height / 2), kShotRed) << s.file;
        EXPECT_EQ(picture.getPixel(s.width - 10, s.height / 2), kShotBlue) << s.file;
    }
    FCVSurface24 band(false);
    readBack(band, "snap/band.gyu");
    // The 400 x 300 picture leaves 100 of the 400 rows to the fill colour; rows 10 and 390 check
    // both ends, and row 200 the picture between them.
    EXPECT_EQ(band.getPixel(200, 10), 0x00FF00u) << "above the screen: the fill colour";
    EXPECT_EQ(band.getPixel(200, 390), 0x00FF00u);
    EXPECT_EQ(band.getPixel(10, 200), kShotRed);
}

// The three scripts that try to leave the folder carry 0x400 as well, so their refusal does not
// come from a folder that merely was not there.
TEST_F(SnapshotCommands, ExpressionNamesAndFolders) {
    drive_.writeFile("snap/.keep", "");
    assembleBlocks("names", {
                                "SNAPSHOT | \"40,0x200,0,0,0,snap,R1+250\"\n",
                                "SNAPSHOT | \"40,0,0,0,0,missing,x.gyu\"\n",
                                "SNAPSHOT | \"40,0x400,0,0,0,made\\\\deep,x.gyu\"\n",
                                "SNAPSHOT | \"40,0x400,0,0,0,..\\\\out,x.gyu\"\n",
                                "SNAPSHOT | \"40,0x400,0,0,0,snap,..\\\\x.gyu\"\n",
                                "SNAPSHOT | \"40,0x400,0,0,0,U:\\\\abs,x.gyu\"\n",
                            });
    // Under 0x200 the name field is evaluated: register 1 holds 5, so R1+250 is 255 and the file
    // is named by its eight hexadecimal digits, 000000ff, with the extension added.
    onScenario([&] { exec_->reg(1, 5); });
    for (int k = 0; k < 6; ++k) runBlock("names", k);
    EXPECT_TRUE(drive_.exists("snap/000000ff.gyu"));
    EXPECT_FALSE(drive_.exists("missing")) << "a missing folder without 0x400 writes nothing";
    EXPECT_TRUE(drive_.exists("made/deep/x.gyu"));
    // Each of the other five scripts writes the same file name, so one search shows that only the
    // made/deep one succeeded.
    EXPECT_EQ(shell("find . -name x.gyu | sort"), "./made/deep/x.gyu\n");
}

}  // namespace
