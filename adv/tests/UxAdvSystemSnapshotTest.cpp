// Snapshots of the 800 × 600 main view, judged by ImageMagick, pngcheck and
// the GYU reader: one table of output sizes and fitted bands, the three
// formats (GYU with its text, PNG with alpha, JPEG at quality 80), the
// content against ImageMagick's resize, mosaic, stamp cell and pictures,
// and one table of folders in and out of the user-data folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "adv/save/SnapShotParams.h"
#include "adv/tests/TestAdvSystem.h"
#include "foundation/FCFile.h"
#include "host/scobjLayerViewport.h"
#include "host/tests/ShellCommands.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxGyuImage.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCVSurfaceGroup.h"

namespace {

using adv::test::AdvSystemFixture;
using host::test::commandOutput;

// COLORREFs (0x00BBGGRR) and the same colours as ImageMagick's 0xRRGGBB.
constexpr pf::COLORREF kSnapGreen = 0x0000FF00;
constexpr pf::COLORREF kSnapRedRef = 0x000000FF;
constexpr unsigned kSnapRed = 0xFF0000;
constexpr unsigned kSnapGreenRgb = 0x00FF00;
// The composed screen with the base picture.
constexpr int kSnapAllLayers = -1;
constexpr std::uint32_t kSnapWithBase = 0x8;

// The base picture is solid green and the fill colour solid red, so one pixel tells whether a spot
// of the output came from the picture or from a band around it.
class AdvSystemSnapshot : public AdvSystemFixture {
protected:
    AdvSystemSnapshot() {
        // The user-data folder below the drive's root, so that a folder can
        // lie outside it.
        scenario_->init(kClassName, kRegisters, kTextRegisters, kSystemRegisters, 0, "U:\\user\\");
        // The shots folder has to exist before a test runs: without flag 0x400 a snapshot into a
        // missing folder is refused, as the made\deeper rows of the folder table show.
        std::filesystem::create_directories(drive_.hostPath("user/shots"));
        makeSystem(800, 600, true);
        view().createLayerBase(800, 600);
        view().getBasePicture()->fill(kSnapGreen);
    }
    FCLayerViewport& view() { return *system_->view()->getViewport(); }

    SnapShotParams shot(const char* file, int width, int height, std::uint32_t flags) {
        SnapShotParams p;
        p.folder = "shots";
        p.file = file;
        p.layer = kSnapAllLayers;
        p.width = width;
        p.height = height;
        p.fillColour = kSnapRedRef;
        p.flags = flags | kSnapWithBase;
        return p;
    }
    // The snapshot runs on the scenario thread and writes its result into a local of this frame,
    // so the lambda must have finished by the time onScenario returns.
    bool take(const SnapShotParams& p) {
        bool written = false;
        onScenario([&] { written = system_->snapshot(p); });
        return written;
    }
    // What ImageMagick reads of a file of the drive.
    std::string magick(const std::string& command) const {
        // The command runs in the drive's host folder, so callers write host paths with forward
        // slashes, such as user/shots/size.png. Error output is merged in for two reasons: compare
        // prints its metric there, and a failed convert then breaks the checks that expect empty
        // output.
        return commandOutput("cd '" + drive_.host() + "' && " + command + " 2>&1");
    }
    unsigned rgbAt(const std::string& file, int x, int y) const {
        const std::string bytes = magick("convert " + file + " -crop 1x1+" + std::to_string(x) + "+" +
                                         std::to_string(y) + " -depth 8 rgb:-");
        // One pixel at 8 bits is exactly three raw bytes. Any other length is an error text or an
        // extra message, and the result then has its top byte set, which no 24-bit colour has.
        if (bytes.size() != 3) return 0xFFFFFFFFu;
        // The step through unsigned char matters where char is signed: a byte 0xFF would otherwise
        // widen to 0xFFFFFFFF and overwrite the other channels in the OR.
        const auto b = [&](int i) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[i])); };
        return b(0) << 16 | b(1) << 8 | b(2);
    }
};

// Each channel within 2 of the expected value (the resampler rounds).
bool nearRgb(unsigned got, unsigned want) {
    // The shifts 0, 8 and 16 take blue, green and red in turn. Against 0x00FF00, a pixel 0x00FD00
    // still passes and 0x00FC00 fails.
    for (int shift = 0; shift < 24; shift += 8) {
        // Both channels become int before the subtraction, since an unsigned difference below zero
        // would wrap to a huge number.
        if (std::abs(static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF)) > 2)
            return false;
    }
    return true;
}

TEST_F(AdvSystemSnapshot, OutputSizesAndFittedBands) {
    struct Probe {
        int x, y;
        unsigned rgb;
    };
    struct Case {
        int width, height;
        std::uint32_t flags;
        const char* size;
        // An empty list means that only the output size is checked.
        std::vector<Probe> probes;
    };
    // Flag 0x100 keeps the picture's shape and fills the rest with the fill colour; without it the
    // picture is stretched. At 400 × 400 the picture becomes 400 × 300 and the 100 spare rows
    // split evenly, so rows 50 to 349 are green. At 300 × 400 it becomes 300 × 225 and the 175
    // spare rows split into 87 above and 88 below, so rows 87 to 311 are green.
    const std::vector<Case> cases = {
        {400, 0, 0, "400x300", {{399, 299, kSnapGreenRgb}}},
        {0, 300, 0, "400x300", {}},
        {0, 0, 0, "800x600", {}},
        {400, 400, 0x100, "400x400",
         {{200, 0, kSnapRed}, {200, 49, kSnapRed}, {200, 50, kSnapGreenRgb}, {200, 349, kSnapGreenRgb},
          {200, 350, kSnapRed}, {200, 399, kSnapRed}}},
        {400, 400, 0, "400x400", {{200, 10, kSnapGreenRgb}, {200, 390, kSnapGreenRgb}}},
        // 800 × 600 fits 401 × 300 as 400 wide: a pixel short takes the
        // whole width.
        {401, 300, 0x100, "401x300", {{0, 150, kSnapGreenRgb}, {400, 150, kSnapGreenRgb}}},
        {300, 400, 0x100, "300x400", {{150, 0, kSnapRed}, {150, 86, kSnapRed}, {150, 87, kSnapGreenRgb}, {150, 311, kSnapGreenRgb},
          {150, 312, kSnapRed}}},
    };
    for (const Case& c : cases) {
        const std::string label = std::to_string(c.width) + "x" + std::to_string(c.height) + " " +
                                  std::to_string(c.flags);
        // Every case writes the same file, so the test must stop on a failure here; otherwise the
        // checks below would measure the picture of the case before.
        ASSERT_TRUE(take(shot("size.png", c.width, c.height, c.flags | SnapShotParams::kPng))) << label;
        EXPECT_EQ(magick("identify -format %wx%h user/shots/size.png"), c.size) << label;
        for (const Probe& probe : c.probes) {
            const unsigned got = rgbAt("user/shots/size.png", probe.x, probe.y);
            EXPECT_TRUE(nearRgb(got, probe.rgb)) << label << " at " << probe.x << "," << probe.y << ": " << std::hex
                                                 << got;
        }
    }
    // The refusal must also leave no file behind, which the next check covers.
    EXPECT_FALSE(take(shot("huge.png", 100000, 0, SnapShotParams::kPng))) << "a side out of range";
    EXPECT_FALSE(drive_.exists("user/shots/huge.png"));
}

TEST_F(AdvSystemSnapshot, FormatsGyuWithTextPngWithAlphaJpegAtEighty) {
    // 0x5000 names both format bits: GYU, its text read back.
    SnapShotParams gyu = shot("both.gyu", 160, 120, SnapShotParams::kJpeg | SnapShotParams::kPng);
    gyu.text = "chapter \x83\x65\x83\x4C\x83\x58\x83\x67";  // "テキスト" in CP932
    ASSERT_TRUE(take(gyu));
    // The file is read twice on purpose: through UxGyuImage for the stored text, then through a
    // surface load for the pixels.
    FCFile file;
    ASSERT_EQ(file.openRead("U:\\user\\shots\\both.gyu"), 0u);
    UxGyuImage image;
    ASSERT_TRUE(image.read(file, 0));
    int first = 0;
    int second = 0;
    FCString text;
    ASSERT_TRUE(image.getTextInfo(first, second, text));
    EXPECT_STREQ(text.getText(), gyu.text.getText());
    FCVSurface24 back(false);
    back.load("U:\\user\\shots\\both.gyu", 0, 0);
    EXPECT_EQ(back.getWidth(), 160);
    EXPECT_EQ(back.getHeight(), 120);
    // The mask drops whatever lies above the 24 colour bits. Pure green reads the same in RGB and
    // BGR order, so the comparison does not depend on the channel order.
    EXPECT_EQ(*back.pixelAddress(80, 60) & 0xFFFFFF, kSnapGreenRgb);

    // A picture with alpha in place of the screen: RGBA, its own size.
    ASSERT_EQ(magick("convert -size 64x48 xc:'rgba(0,0,255,0.5)' user/alpha.png"), "");
    SnapShotParams png = shot("alpha.png", 0, 0, SnapShotParams::kPng);
    png.picture = "U:\\user\\alpha.png";
    ASSERT_TRUE(take(png));
    EXPECT_NE(magick("pngcheck user/shots/alpha.png").find("OK"), std::string::npos);
    // The channel list must still name alpha, and the size is the picture's 64 × 48, not the
    // view's 800 × 600.
    EXPECT_EQ(magick("identify -format '%wx%h %[channels]' user/shots/alpha.png"), "64x48 srgba");

    ASSERT_TRUE(take(shot("screen.jpg", 200, 0, SnapShotParams::kJpeg)));
    EXPECT_EQ(magick("identify -format '%m %wx%h %Q' user/shots/screen.jpg"), "JPEG 200x150 80");
}

TEST_F(AdvSystemSnapshot, ContentMosaicCellAndPictures) {
    // The gradient is drawn 600 × 800 and turned, so it fills the 800 × 600 view and changes from
    // column to column. That makes a sideways shift visible, while the circle and the rectangle
    // add hard edges for the resize comparison.
    ASSERT_EQ(magick("convert -size 600x800 gradient:red-blue -rotate 90 -fill white -draw 'circle 400,300 400,420' "
                     "-fill black -draw 'rectangle 100,100 180,500' -depth 8 base.png"),
              "");
    view().getBasePicture()->load("U:\\base.png", 0, 0);
    ASSERT_TRUE(take(shot("half.png", 400, 0, SnapShotParams::kPng)));
    ASSERT_EQ(magick("convert base.png -resize 400x300 reference.png"), "");
    const std::string rmse = magick("compare -metric RMSE user/shots/half.png reference.png null:");
    // Compare prints the absolute error and then the normalised one in brackets, from 0 to 1. The
    // text after the bracket is what is parsed, so the limit 0.02 means two percent.
    const std::size_t open = rmse.find('(');
    ASSERT_NE(open, std::string::npos) << rmse;
    EXPECT_LT(std::atof(rmse.c_str() + open + 1), 0.02) << rmse;

    // 6 × 6 blocks of the block's top-left pixel.
    ASSERT_TRUE(take(shot("mosaic.png", 0, 0, SnapShotParams::kPng | SnapShotParams::kMosaic)));
    // Pixel (17, 5) is the last one of the block that spans columns 12 to 17 and rows 0 to 5, so
    // it must show the base picture's pixel (12, 0). The next line checks that the block's two
    // opposite corners agree.
    EXPECT_EQ(rgbAt("user/shots/mosaic.png", 17, 5), rgbAt("base.png", 12, 0));
    EXPECT_EQ(rgbAt("user/shots/mosaic.png", 12, 0), rgbAt("user/shots/mosaic.png", 17, 5));

    // A stamp cell: cell 1 of a two-cell 8-bit sheet at (30, 40).
    auto sheet = std::make_unique<FCVSurface>(20, 10, 0);
    sheet->setPaletteEntry(1, 0x10, 0x20, 0x30);
    sheet->applyColorTable(true);
    const FCRect secondCell(10, 0, 20, 10);
    // Only the second cell is painted with palette index 1, so finding 0x102030 in the output
    // shows that cell 1 was the one drawn.
    sheet->fill(1, &secondCell);
    FCVSurfaceGroup group;
    // The group takes over the sheet, split into two columns and one row; the local pointer is
    // empty from here on.
    group.setSheet(std::move(sheet), 2, 1);
    SnapExtend stamp{&group, 1, 30, 40};
    SnapShotParams stamped = shot("stamp.png", 0, 0, SnapShotParams::kPng);
    // The parameters hold only pointers to the stamp and, through it, to the group, so both must
    // outlive the snapshot call.
    stamped.extension = &stamp;
    ASSERT_TRUE(take(stamped));
    EXPECT_EQ(rgbAt("user/shots/stamp.png", 30, 40), 0x102030U);
    EXPECT_EQ(rgbAt("user/shots/stamp.png", 39, 49), 0x102030U);
    // The 10 × 10 cell at (30, 40) ends at (39, 49), so (40, 50) is the first pixel diagonally
    // outside it and must still show the base picture.
    EXPECT_EQ(rgbAt("user/shots/stamp.png", 40, 50), rgbAt("base.png", 40, 50));

    // With 0x80 the picture goes over the screen through its alpha: the
    // opaque left half shows, the clear right half lets the screen through.
    ASSERT_EQ(magick("convert -size 20x20 xc:'rgba(0,0,255,1)' -size 20x20 xc:'rgba(0,0,0,0)' +append over.png"), "");
    SnapShotParams over = shot("over.png", 0, 0, SnapShotParams::kPng | SnapShotParams::kOverlay);
    over.picture = "U:\\over.png";
    ASSERT_TRUE(take(over));
    // With the overlay flag the output keeps the view's size; the 40 × 20 picture does not set it,
    // unlike the plain picture in the format test.
    EXPECT_EQ(magick("identify -format %wx%h user/shots/over.png"), "800x600");
    EXPECT_EQ(rgbAt("user/shots/over.png", 5, 5), 0x0000FFU);
    EXPECT_EQ(rgbAt("user/shots/over.png", 30, 5), rgbAt("base.png", 30, 5));
}

TEST_F(AdvSystemSnapshot, FoldersStayInTheUserDataFolder) {
    struct Case {
        const char* folder;
        const char* file;
        std::uint32_t flags;
        const char* written;  // host path below the drive; null: refused
    };
    // Flag 0x400 creates missing folders, as the two made\deeper rows show. The rows that leave
    // the user-data folder set it too, so their refusal cannot come from a folder that merely does
    // not exist. A file name that is empty or holds a separator of either kind is refused as well.
    const std::vector<Case> cases = {
        {"shots", "a.png", 0, "user/shots/a.png"},
        {"U:\\user\\shots\\", "b.png", 0, "user/shots/b.png"},
        {"U:\\outside", "c.png", 0x400, nullptr},
        {"shots\\..\\..", "d.png", 0x400, nullptr},
        {"..", "e.png", 0x400, nullptr},
        {"shots", "..\\f.png", 0, nullptr},
        {"shots", "sub/g.png", 0, nullptr},
        {"shots", "", 0, nullptr},
        {"made\\deeper", "h.png", 0, nullptr},
        {"made\\deeper", "i.png", 0x400, "user/made/deeper/i.png"},
    };
    for (const Case& c : cases) {
        SnapShotParams p = shot(c.file, 40, 30, c.flags | SnapShotParams::kPng);
        p.folder = c.folder;
        EXPECT_EQ(take(p), c.written != nullptr) << c.folder << " " << c.file;
        if (c.written != nullptr) {
            EXPECT_TRUE(drive_.exists(c.written)) << c.written;
        }
    }
    // These are the places where the refused rows would have landed: shots\..\.. and .. both lead
    // to the drive's root, and ..\f.png leads from shots to the user folder.
    EXPECT_FALSE(drive_.exists("outside"));
    EXPECT_FALSE(drive_.exists("d.png"));
    EXPECT_FALSE(drive_.exists("e.png"));
    EXPECT_FALSE(drive_.exists("user/f.png"));
    // Both the intermediate and the last folder were created by the snapshot, and each must be
    // open to its owner alone.
    for (const char* made : {"user/made", "user/made/deeper"}) {
        struct stat info {};
        ASSERT_EQ(stat(drive_.hostPath(made).c_str(), &info), 0) << made;
        EXPECT_EQ(info.st_mode & 0777, 0700U) << made;
    }
}

}  // namespace
