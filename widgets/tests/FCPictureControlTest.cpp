// The picture preview: the fit against python3, the bands in the background
// colour and the picture against ImageMagick's -resize, the effects against
// numpy, the crop's default region, pictures from files (a delta animation
// at its last frame, "Not CG" for what is no picture, nothing for a missing
// file), a source without pixels, and the subclassed item painting the back
// surface only while it is not empty.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/tests/ShellCommands.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Dialog.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/TestWindow.h"
#include "platform/windows/Painting.h"
#include "platform/windows/Window.h"
#include "widgets/FCPictureControl.h"

namespace {

using platform::testing::TempDrive;
using platform::testing::TestWindow;

// The same id goes to the STATIC item when it is created and to attach, which finds the item under
// the parent by it.
constexpr int kPreviewItem = 1001;

std::string picturePython() {
    return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

// A picture that shows scaling and effects: red across, green down, blue
// in stripes.
FCVSurface24 pictureGradient(int width, int height) {
    FCVSurface24 surface(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Red runs from 0 at the left edge to 255 at the last column. For a width of 400,
            // column 100 gives 100 * 255 / 399 = 63. A width of 1 divides by 1 instead of 0.
            const pf::DWORD r = static_cast<pf::DWORD>(x * 255 / (width > 1 ? width - 1 : 1));
            const pf::DWORD g = static_cast<pf::DWORD>(y * 255 / (height > 1 ? height - 1 : 1));
            // Blocks of 7 x 5 pixels alternate between 200 and 30: (0, 0) is 30, (7, 0) is 200 and
            // (7, 5) is 30 again. These hard edges are what a blur or a poor resize changes most.
            const pf::DWORD b = ((x / 7 + y / 5) % 2) != 0 ? 200u : 30u;
            *surface.pixelAddress(x, y) = r << 16 | g << 8 | b;
        }
    return surface;
}

// The block of the surface as a binary PPM file.
void picturePpm(const FCVSurface24& surface, const FCRect& block, const std::string& path) {
    // Binary mode matters because the pixel bytes follow the text header directly and must not go
    // through newline translation.
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << block.getWidth() << " " << block.getHeight() << "\n255\n";
    for (int y = block.getTop(); y < block.getBottom(); ++y)
        for (int x = block.getLeft(); x < block.getRight(); ++x) {
            // The surface stores red in bits 16-23 and blue in the lowest byte, while a PPM wants
            // red first, so the bytes are picked out by shifts.
            const pf::DWORD p = *surface.pixelAddress(x, y);
            const char rgb[3] = {static_cast<char>((p >> 16) & 0xFF), static_cast<char>((p >> 8) & 0xFF),
                                 static_cast<char>(p & 0xFF)};
            out.write(rgb, 3);
        }
}

class PictureControl : public ::testing::Test {
protected:
    PictureControl() {
        // For a child window the menu argument of CreateWindowExA carries the control id. The 200
        // x 200 size given here is the area that the fitted rectangles below are worked out for.
        item_ = pf::CreateWindowExA(0, "STATIC", "", pf::WS_CHILD | pf::WS_VISIBLE, 10, 10, 200, 200,
                                    parent_.handle(), reinterpret_cast<pf::HMENU>(std::intptr_t{kPreviewItem}),
                                    nullptr, nullptr);
    }

    // Every pixel outside the fitted rectangle is the background colour.
    int bandPixelsOff(pf::COLORREF background) const {
        // The result is a count of wrong pixels, so 0 means clean bands. When the fitted rectangle
        // is empty, the whole surface counts as band.
        const FCVSurface24& back = control_.getBackSurface();
        const FCRect& fitted = control_.getFitted();
        int off = 0;
        for (int y = 0; y < back.getHeight(); ++y)
            for (int x = 0; x < back.getWidth(); ++x)
                if (!fitted.containsPoint(x, y) && back.getPixel(x, y) != background) ++off;
        return off;
    }

    // Members are destroyed in reverse order, so control_ goes before parent_, while the window
    // that holds its item still exists.
    TestWindow parent_{pf::WS_OVERLAPPEDWINDOW | pf::WS_VISIBLE, pf::RECT{0, 0, 400, 300}};
    pf::HWND item_ = nullptr;
    FCPictureControl control_;
    TempDrive drive_;
};

TEST(PictureControlFit, AgreesWithPython) {
    // The cases include the edges of the rule. 640 x 480 in 120 x 90 has a full-height width of
    // exactly 120, which is not too wide and fills the area; 1 x 1000 rounds to width 0 at left
    // 100; a side of 0 gives an empty rectangle at 0, 0.
    const struct {
        int w, h, areaW, areaH;
    } cases[] = {{400, 300, 200, 200}, {100, 400, 200, 200}, {640, 480, 120, 90}, {33, 17, 50, 61},
                 {1, 1000, 200, 200},  {1000, 1, 200, 200},  {0, 0, 200, 200},    {50, 0, 200, 200}};
    // The cases become Python tuples pasted into the script, so both sides work from the same
    // numbers; Python accepts the trailing comma.
    std::string list;
    for (const auto& c : cases)
        list += "(" + std::to_string(c.w) + "," + std::to_string(c.h) + "," + std::to_string(c.areaW) + "," +
                std::to_string(c.areaH) + "),";
    // The fit by its rule, in python3's integers: full width when the
    // full-height width does not fit, else full height; centred.
    const std::string out = host::test::commandOutput(
        picturePython() + " -c \"\nfor w, h, W, H in [" + list +
        "]:\n  if w <= 0 or h <= 0: print(0, 0, 0, 0); continue\n  hw = w * H // h\n"
        "  if W < hw: t = h * W // w; print(0, (H - t) // 2, W, t)\n  else: print((W - hw) // 2, 0, hw, H)\n\"");
    // fmemopen lets fscanf walk the output line by line. The stream reads straight from the buffer
    // of out, so out must stay unchanged until fclose; mode "r" means nothing is written through
    // the cast pointer.
    std::FILE* lines = fmemopen(const_cast<char*>(out.data()), out.size(), "r");
    ASSERT_NE(lines, nullptr);
    for (const auto& c : cases) {
        int x = -1, y = -1, w = -1, h = -1;
        ASSERT_EQ(std::fscanf(lines, "%d %d %d %d", &x, &y, &w, &h), 4) << out;
        const FCRect fitted = FCPictureControl::fit(c.w, c.h, c.areaW, c.areaH);
        EXPECT_EQ(fitted.getLeft(), x) << c.w << "x" << c.h;
        EXPECT_EQ(fitted.getTop(), y) << c.w << "x" << c.h;
        EXPECT_EQ(fitted.getWidth(), w) << c.w << "x" << c.h;
        EXPECT_EQ(fitted.getHeight(), h) << c.w << "x" << c.h;
    }
    std::fclose(lines);
    // Two results worked out by hand, apart from Python. 400 x 300 at full height would be 266
    // wide, so it takes width 200 and height 150, leaving (200 - 150) / 2 = 25 above. 100 x 400
    // becomes 50 wide, leaving 75 at the left.
    EXPECT_EQ(FCPictureControl::fit(400, 300, 200, 200).getRect().top, 25);
    EXPECT_EQ(FCPictureControl::fit(100, 400, 200, 200).getRect().left, 75);
}

TEST_F(PictureControl, BandsAreTheBackgroundAndThePictureMatchesImageMagick) {
    control_.attach(parent_.handle(), kPreviewItem, 0);
    EXPECT_EQ(control_.getBackSurface().getWidth(), 200);
    EXPECT_EQ(control_.getBackSurface().getHeight(), 200);
    FCVSurface24 source = pictureGradient(400, 300);
    ASSERT_TRUE(control_.drawSurface(&source, true, 0, FCPictureControl::kBackground));
    EXPECT_FALSE(control_.isEmpty());
    EXPECT_EQ(control_.getFitted().getTop(), 25);
    EXPECT_EQ(control_.getFitted().getHeight(), 150);
    EXPECT_EQ(control_.getSourceWidth(), 400);
    // The source came in as a surface and not from a file, and its depth is reported as -1.
    EXPECT_EQ(control_.getSourceDepth(), -1);
    EXPECT_EQ(bandPixelsOff(FCPictureControl::kBackground), 0);

    // The picture within 30 dB of ImageMagick's resize of the source.
    const std::string folder = drive_.host();
    picturePpm(source, FCRect(0, 0, 400, 300), folder + "/source.ppm");
    // Only the fitted block is written, so shown.ppm is 200 x 150 like the picture ImageMagick
    // makes; compare needs equal sizes.
    picturePpm(control_.getBackSurface(), control_.getFitted(), folder + "/shown.ppm");
    // The "!" makes convert take 200x150 exactly instead of keeping the proportions. compare
    // prints its metric on stderr, hence 2>&1, and "null:" throws the difference picture away.
    const std::string psnr = host::test::commandOutput("cd '" + folder +
                                          "' && convert source.ppm -resize '200x150!' want.ppm && "
                                          "compare -metric PSNR shown.ppm want.ppm null: 2>&1");
    // atof reads the leading number. If a tool fails, the output starts with an error text, which
    // reads as 0 and fails here with that text shown.
    EXPECT_GE(std::atof(psnr.c_str()), 30.0) << psnr;

    // A tall picture: bands left and right.
    FCVSurface24 tall = pictureGradient(100, 400);
    // Columns 0-74 and 125-199 held the first picture in rows 25-174, so the band check passes
    // only if the old picture is painted over.
    ASSERT_TRUE(control_.drawSurface(&tall, false, 0, 0x123456));
    EXPECT_EQ(control_.getFitted().getLeft(), 75);
    EXPECT_EQ(control_.getFitted().getWidth(), 50);
    EXPECT_EQ(bandPixelsOff(0x123456), 0);
}

TEST_F(PictureControl, EffectsAgreeWithNumpy) {
    control_.attach(parent_.handle(), kPreviewItem, 0);
    FCVSurface24 source = pictureGradient(400, 300);
    const std::string folder = drive_.host();
    const FCRect whole(0, 0, 200, 200);
    // The plain picture is already scaled, so Python applies the effects to the same pixels the
    // control starts from and the resize plays no part in the comparison.
    ASSERT_TRUE(control_.drawSurface(&source, false, 0, FCPictureControl::kBackground));
    picturePpm(control_.getBackSurface(), whole, folder + "/plain.ppm");
    // In the terms of the script below, 0x0C is a grey tint, 0x08 a coloured tint, 0x80 a 5 x 5
    // blur, 0x10 the inverse, 0x03 both mirrorings, and 0x44 the grey tint followed by a 3 x 3
    // blur. The value goes into the file name in decimal, so 0x44 is fx68.ppm.
    for (const pf::DWORD effects : {0x44u, 0x0Cu, 0x80u, 0x10u, 0x03u, 0x08u}) {
        ASSERT_TRUE(control_.drawSurface(&source, false, effects, FCPictureControl::kBackground));
        picturePpm(control_.getBackSurface(), whole, folder + "/fx" + std::to_string(effects) + ".ppm");
    }
    // The effects by their rules in numpy, over the plain picture.
    const std::string script = R"(import numpy as np, sys
def ppm(path):
    data = open(path, 'rb').read()
    head = data.split(b'\n', 3)
    w, h = map(int, head[1].split())
    return np.frombuffer(head[3], np.uint8).reshape(h, w, 3).astype(np.int64)
def tint(p, r, g, b):
    lum = (59 * p[..., 1] + 30 * p[..., 0] + 11 * p[..., 2]) // 100
    return np.stack([lum * r // 255, lum * g // 255, lum * b // 255], -1)
def blur(p, k):
    pad = np.pad(p, ((4, 4), (4, 4), (0, 0)), mode='edge')
    h, w = p.shape[:2]
    out = np.zeros_like(p)
    o = 4 - k // 2
    for dy in range(k):
        for dx in range(k):
            out += pad[o + dy:o + dy + h, o + dx:o + dx + w]
    return out // (k * k)
plain = ppm('plain.ppm')
want = {0x44: blur(tint(plain, 255, 255, 255), 3), 0x0C: tint(plain, 255, 255, 255), 0x80: blur(plain, 5),
        0x10: 255 - plain, 0x03: plain[::-1, ::-1], 0x08: tint(plain, 250, 227, 217)}
for fx, w in want.items():
    got = ppm('fx%d.ppm' % fx)
    print(fx, int(np.abs(got - w).max()))
)";
    // The unnamed stream is closed at the end of this statement, so the script is complete on disk
    // before Python starts.
    std::ofstream(folder + "/effects.py") << script;
    const std::string out = host::test::commandOutput("cd '" + folder + "' && " + picturePython() + " effects.py 2>&1");
    // Each line holds the effect in decimal and the largest difference in any channel, so "68 0"
    // means that 0x44 agrees to the last bit. Error output is merged in and would break the match
    // too.
    EXPECT_EQ(out, "68 0\n12 0\n128 0\n16 0\n3 0\n8 0\n") << out;
}

TEST_F(PictureControl, CropDefaultsToTheUpperMiddleQuarter) {
    control_.attach(parent_.handle(), kPreviewItem, 0);
    FCVSurface24 source = pictureGradient(400, 300);
    FCPictureRequest request;
    request.surface = &source;
    request.background = FCPictureControl::kBackground;
    request.flags = FCPictureRequest::kSurface | FCPictureRequest::kCrop | FCPictureRequest::kKeepSource;
    // No crop rectangle is set yet, so show fills one in: half the source each way, 200 x 150,
    // centred across at (400 - 200) / 2 = 100 and starting at row 0.
    ASSERT_TRUE(control_.show(request));
    EXPECT_EQ(control_.crop().getLeft(), 100);
    EXPECT_EQ(control_.crop().getTop(), 0);
    EXPECT_EQ(control_.crop().getWidth(), 200);
    EXPECT_EQ(control_.crop().getHeight(), 150);
    ASSERT_NE(control_.getKeptSource(), nullptr);
    EXPECT_EQ(control_.getKeptSource()->getWidth(), 400);
    // The region fills the fitted rectangle: its left edge is the source's
    // column 100, not column 0.
    const pf::COLORREF left = control_.getBackSurface().getPixel(0, 100);
    // The low byte of a COLORREF is red. In the gradient, column 100 has red 63 and column 0 has
    // 0, so a value above 50 shows that the crop was drawn. Row 100 lies inside the fitted rows
    // 25-174.
    EXPECT_GT(left & 0xFF, 50u) << std::hex << left;

    // A crop rectangle inside the source is kept.
    control_.crop().setXYWH(0, 150, 40, 30);
    // The request itself is unchanged; the rectangle was written through the reference that crop
    // returns. At 0, 150 with 40 x 30 it lies within 400 x 300, so show does not replace it with
    // the default.
    ASSERT_TRUE(control_.show(request));
    EXPECT_EQ(control_.crop().getLeft(), 0);
    EXPECT_EQ(control_.crop().getTop(), 150);
}

TEST_F(PictureControl, FilesNonPicturesAndMissingFiles) {
    control_.attach(parent_.handle(), kPreviewItem, 0);
    // Two names for the same folder: host is the path the shell and the file streams use, root the
    // drive path handed to the control.
    const std::string folder = drive_.host();
    // The exit status is asserted, so a missing Python or PIL stops the test here and not as a
    // puzzling failure further down.
    ASSERT_EQ(std::system(("cd '" + folder + "' && " + picturePython() +
                           " -c \"from PIL import Image; Image.new('RGBA', (80, 60), (255, 0, 0, 128)).save('red.png')\"")
                              .c_str()),
              0);
    std::ofstream(folder + "/notes.txt") << "these are words, not pixels";
    const std::string root = drive_.root();

    // The path travels as a pointer cast to an integer. The temporary string ends with this
    // statement, so the path read back next has to be the control's own copy.
    EXPECT_TRUE(control_.showFileOrGrey(reinterpret_cast<pf::LONG_PTR>((root + "red.png").c_str()), true, 0, 0,
                                        FCPictureControl::kBackground));
    EXPECT_STREQ(control_.getPath().getText(), (root + "red.png").c_str());
    EXPECT_EQ(control_.getSourceWidth(), 80);
    EXPECT_EQ(control_.getAlphaLevels(), 256);
    // 80 x 60 is enlarged to 200 x 150 at top 25, so (100, 100) is inside the picture. Its red is
    // the full 255 although the alpha in the file is 128.
    EXPECT_EQ(control_.getBackSurface().getPixel(100, 100) & 0xFF, 0xFFu);

    // Not a picture: "Not CG" in white on dark red.
    EXPECT_FALSE(control_.showFileOrGrey(reinterpret_cast<pf::LONG_PTR>((root + "notes.txt").c_str()), false, 0, 0,
                                         FCPictureControl::kBackground));
    // The call returns false and yet the control is not empty: the caption is in the back surface
    // and the item must paint it. A missing file differs in just this point.
    EXPECT_FALSE(control_.isEmpty());
    const FCVSurface24& back = control_.getBackSurface();
    // A COLORREF holds red in its low byte, so 0x000080 is half-strength red. The corner is clear
    // of the caption.
    EXPECT_EQ(back.getPixel(0, 0), 0x000080u);
    int light = 0;
    int other = 0;
    for (int y = 0; y < back.getHeight(); ++y)
        for (int x = 0; x < back.getWidth(); ++x) {
            const pf::COLORREF p = back.getPixel(x, y);
            // Counts only pixels bright in all three channels, so the dark red ground does not
            // count. The low bar of 10 keeps the check independent of the font's exact shapes.
            if ((p & 0xFF) > 200 && ((p >> 8) & 0xFF) > 200 && ((p >> 16) & 0xFF) > 200) ++light;
            if (p != 0x000080u) ++other;
        }
    EXPECT_GT(light, 10) << "the caption, " << other << " pixels drawn";
    // Status -1 paints black in place of the dark red. back is a reference, so it shows the new
    // contents without being fetched again.
    control_.drawStatus(-1, false);
    EXPECT_EQ(back.getPixel(0, 0), 0u);

    // A missing file: empty, the item paints itself.
    EXPECT_FALSE(control_.showFileOrGrey(reinterpret_cast<pf::LONG_PTR>((root + "gone.png").c_str()), false, 0, 0,
                                         FCPictureControl::kBackground));
    EXPECT_TRUE(control_.isEmpty());
}

TEST_F(PictureControl, ASourceWithoutPixelsShowsTheBackgroundOnly) {
    control_.attach(parent_.handle(), kPreviewItem, 0);
    FCVSurface24 source = pictureGradient(400, 300);
    // A real picture is drawn first, so the check below also proves that a source without pixels
    // wipes what was there.
    ASSERT_TRUE(control_.drawSurface(&source, false, 0, FCPictureControl::kBackground));
    FCVSurface24 nothing(false);
    // The call fails but still paints. With the fitted rectangle empty, bandPixelsOff covers all
    // 200 x 200 pixels, each of which must be the new colour.
    EXPECT_FALSE(control_.drawSurface(&nothing, false, 0, 0x0000FF));
    EXPECT_EQ(bandPixelsOff(0x0000FF), 0);
    EXPECT_TRUE(control_.getFitted().isEmpty());
    EXPECT_FALSE(control_.drawSurface(nullptr, false, 0, 0));
}

TEST_F(PictureControl, TheItemPaintsTheBackSurfaceWhileNotEmpty) {
    control_.attach(parent_.handle(), kPreviewItem, 0);
    // attach leaves the control's address in the item's user data, tying the window to its
    // control; detach must take it out again.
    EXPECT_EQ(pf::GetWindowLongPtrA(item_, pf::GWLP_USERDATA), reinterpret_cast<pf::LONG_PTR>(&control_));
    control_.fillColor(0x0080FF, true);
    // The item draws while its messages are handled, so they are pumped before the frame is read.
    platform::testing::pumpMessages();
    std::vector<pf::DWORD> pixels;
    pf::LONG width = 0;
    pf::LONG height = 0;
    ASSERT_TRUE(pf::readWindowFrame(parent_.handle(), pixels, width, height));
    // The point starts in the item's client area, goes to screen coordinates and then loses the
    // window's corner. The frame covers the whole window with border and title bar, so client
    // coordinates alone would hit the wrong pixel.
    pf::POINT inside{60, 60};
    pf::ClientToScreen(item_, &inside);
    pf::POINT origin{0, 0};
    pf::ClientToScreen(parent_.handle(), &origin);
    pf::RECT frame{};
    pf::GetWindowRect(parent_.handle(), &frame);
    const int fx = inside.x - frame.left;
    const int fy = inside.y - frame.top;
    // Guards the indexing below: a frame smaller than expected fails here instead of reading past
    // the vector.
    ASSERT_LT(fy * width + fx, static_cast<pf::LONG>(pixels.size()));
    // The colour was given as a COLORREF, 0x0080FF with red 255 and green 128. Frame pixels have
    // red in the high byte, so the same colour reads 0xFF8000.
    EXPECT_EQ(pixels[static_cast<std::size_t>(fy * width + fx)] & 0xFFFFFF, 0xFF8000u)
        << std::hex << pixels[static_cast<std::size_t>(fy * width + fx)];

    // After detach the item no longer refers to the control, and the back surface shrinks from 200
    // wide to 16.
    control_.detach();
    EXPECT_EQ(pf::GetWindowLongPtrA(item_, pf::GWLP_USERDATA), 0);
    EXPECT_EQ(control_.getBackSurface().getWidth(), 16);
    EXPECT_TRUE(control_.isEmpty());
}

}  // namespace
