// The surface and layer filters judged against a small python3 model of
// each kind (and ImageMagick for the mirrors and the negation) on raw
// pixels read top row first, the area forms, the alpha planes, the layer
// filter on the 800 × 600 main view and the alpha halving.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <thread>
#include <vector>
#include <unistd.h>

#include "adv/tests/TestAdvSystem.h"
#include "adv/stage/UxFilterParams.h"
#include "effects/EffectsServices.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "host/tests/ShellCommands.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// Sides that differ and are both odd let swapped axes or a wrong row length show up in the
// comparison. The numbers are also written out elsewhere: the convert commands say 37x23, and
// AreaForms relies on 37 - 30 = 7 and 23 - 15 = 8 for its cut area, so they change together.
constexpr int kFilterW = 37;
constexpr int kFilterH = 23;

// The model: argv = bytes per pixel, width, height, kind, p1..p4, then an
// optional area x y w h that is cut out, filtered alone and put back.
constexpr const char* kFilterModel = R"PY(
import sys
bpp, W, H, kind, p1, p2, p3, p4 = map(int, sys.argv[1:9])
area = list(map(int, sys.argv[9:13])) if len(sys.argv) > 9 else [0, 0, W, H]
data = bytearray(open('in.raw', 'rb').read())
def px(buf, w, x, y): return list(buf[(y * w + x) * bpp:(y * w + x + 1) * bpp])
ax, ay, aw, ah = area
src = bytearray()
for y in range(ay, ay + ah):
    src += data[(y * W + ax) * bpp:(y * W + ax + aw) * bpp]
w, h = aw, ah
out = bytearray(src)
def put(x, y, v): out[(y * w + x) * bpp:(y * w + x + 1) * bpp] = bytes(v)
def word(v): return v[0] | v[1] << 8 | v[2] << 16 | v[3] << 24
def unword(n): return [n & 255, n >> 8 & 255, n >> 16 & 255, n >> 24 & 255]
if kind == 0 and bpp == 4:
    for i in range(0, len(out), 4):
        out[i:i + 3] = bytes(255 - v for v in out[i:i + 3])
elif kind in (1, 2):
    fx, fy = p1, p2
    fw = p3 if p3 > 0 else w
    fh = p4 if p4 > 0 else h
    fw, fh = min(fw, w - fx), min(fh, h - fy)
    for y in range(fy, fy + fh):
        for x in range(fx, fx + fw):
            sx = fx + fw - 1 - (x - fx) if kind == 1 else x
            sy = fy + fh - 1 - (y - fy) if kind == 2 else y
            put(x, y, px(src, w, sx, sy))
elif kind == 3:
    R, G, B = p1 >> 16 & 255, p1 >> 8 & 255, p1 & 255
    for y in range(h):
        for x in range(w):
            b, g, r, a = px(src, w, x, y)
            l = (59 * g + 30 * r + 11 * b) // 100
            put(x, y, [l * B // 255, l * G // 255, l * R // 255, 0])
elif kind == 4 and p1 in (3, 5, 7, 9):
    k = p1 // 2
    for y in range(h):
        for x in range(w):
            v = px(src, w, x, y)
            for c in range(min(bpp, 3)):
                s = 0
                for yy in range(y - k, y - k + p1):
                    for xx in range(x - k, x - k + p1):
                        s += px(src, w, min(max(xx, 0), w - 1), min(max(yy, 0), h - 1))[c]
                v[c] = s // (p1 * p1)
            put(x, y, v)
elif kind == 5 and bpp == 4:
    for y in range(h):
        for x in range(w):
            put(x, y, px(src, w, x - x % p1, y - y % p2))
elif kind == 6 and bpp == 4:
    m = p2 & 0xFFFFFFFF
    for y in range(h):
        for x in range(w):
            n = word(px(src, w, x, y))
            put(x, y, unword([n & m, n | m, n ^ m][p1]))
for y in range(ah):
    data[((ay + y) * W + ax) * bpp:((ay + y) * W + ax + aw) * bpp] = out[y * aw * bpp:(y + 1) * aw * bpp]
open('want.raw', 'wb').write(data)
)PY";

// A check runs in a fixed order: paint a surface, keep its bytes with raw, run surfaceFilter, then
// let judge compute the expected bytes from the kept ones and differ compare the two. The bytes
// have to be kept before filtering, because the filter works in place.
class FilterSurfaces : public ::testing::Test {
protected:
    FilterSurfaces() {
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // One folder a process: runs of other checkouts share the temporary
        // folder.
        folder_ = std::filesystem::path(::testing::TempDir()) /
                  ("adv_filter_" + test + "_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        // The unnamed stream is closed at the end of this statement, so the script is complete on
        // disk before a command runs it.
        std::ofstream(folder_ / "model.py") << kFilterModel;
    }
    // Removes in.raw and want.raw too, so after a failure only the text from differ remains to
    // work from.
    ~FilterSurfaces() override { std::filesystem::remove_all(folder_); }

    // A fixed pseudo-random picture, the fourth byte varied too.
    static void paint(FCVSurface24& s) {
        // The seed restarts at each call, so painting again brings back the same picture.
        // AreaForms uses this to undo one filter before trying the next on the same surface.
        std::uint32_t seed = 12345;
        for (int y = 0; y < s.getHeight(); ++y)
            for (int x = 0; x < s.getWidth(); ++x) {
                // Unsigned arithmetic wraps at 32 bits by definition, so the sequence is the same
                // on each platform. All four bytes vary, which exposes a filter that touches the
                // fourth byte when it should not.
                seed = seed * 1103515245U + 12345U;
                *s.pixelAddress(x, y) = seed;
            }
    }
    static void paint(FCVSurface& s) {
        // The cast keeps the low eight bits: the last pixel of a 37 x 23 surface is 36 * 7 + 22 *
        // 13 = 538, stored as 26. Neighbours differ by 7 across and 13 down, so a mirror along
        // either axis is visible.
        for (int y = 0; y < s.getHeight(); ++y)
            for (int x = 0; x < s.getWidth(); ++x) *s.pixelAddress(x, y) = static_cast<pf::BYTE>(x * 7 + y * 13);
    }
    // The pixels top row first, without padding.
    static std::string raw(const FCVSurface24& s) {
        std::string bytes;
        // Asking for the address of each row makes the result independent of the order in which
        // rows are stored. The model addresses a pixel as (y * w + x) * bpp and needs exactly this
        // packed form.
        for (int y = 0; y < s.getHeight(); ++y)
            bytes.append(reinterpret_cast<const char*>(s.pixelAddress(0, y)), s.getWidth() * 4);
        return bytes;
    }
    static std::string raw(const FCVSurface& s) {
        std::string bytes;
        // One byte a pixel here, so the result is 37 * 23 = 851 bytes for the standard size,
        // against 3404 for full colour.
        for (int y = 0; y < s.getHeight(); ++y)
            bytes.append(reinterpret_cast<const char*>(s.pixelAddress(0, y)), s.getWidth());
        return bytes;
    }
    // The judge's answer for the input bytes.
    std::string judge(const std::string& input, const std::string& command) {
        std::ofstream(folder_ / "in.raw", std::ios::binary) << input;
        // Without this, a command that fails would leave the answer of an earlier call in place
        // and the comparison could pass on it. With the file gone the read below gives an empty
        // string, which differ reports as a size mismatch.
        std::filesystem::remove(folder_ / "want.raw");
        EXPECT_TRUE(host::test::run("cd '" + folder_.string() + "' && " + command)) << command;
        std::ifstream in(folder_ / "want.raw", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static std::string model(int bpp, const UxFilterParams& f, std::initializer_list<int> area = {}) {
        // Width and height come from the constants and not from a surface, so a command built here
        // fits only input bytes of a 37 x 23 picture, alpha planes included. The script name is
        // relative because judge changes into the folder first.
        std::string command = "python3 model.py " + std::to_string(bpp) + " " + std::to_string(kFilterW) + " " +
                              std::to_string(kFilterH);
        // The order has to match the script's argv. The first member of the parameters is left
        // out, since the model knows nothing of targets. A mask such as 0xFF00FF00 is passed as a
        // negative number and the script brings it back to 32 bits with & 0xFFFFFFFF.
        for (int v : {f.kind, f.p1, f.p2, f.p3, f.p4}) command += " " + std::to_string(v);
        // Without an area nothing is added, and the script then takes the whole picture.
        for (int v : area) command += " " + std::to_string(v);
        return command;
    }
    // "" when equal; else the sizes or the first differing byte.
    static std::string differ(const std::string& got, const std::string& want) {
        // Sizes are compared first, so the loop can index both strings with one counter.
        if (got.size() != want.size())
            return std::to_string(got.size()) + " bytes, want " + std::to_string(want.size());
        // The casts print bytes as 0 to 255 even where char is signed. To find the pixel in a
        // full-colour picture, divide by 4 and then by the width: byte 1500 is pixel 375 = 10 * 37
        // + 5, so x 5, y 10, first byte.
        for (std::size_t i = 0; i < got.size(); ++i)
            if (got[i] != want[i])
                return "byte " + std::to_string(i) + ": " + std::to_string(static_cast<unsigned char>(got[i])) +
                       ", want " + std::to_string(static_cast<unsigned char>(want[i]));
        return "";
    }
    static void fill(FCXList<UxFilterParams>& list, std::initializer_list<UxFilterParams> filters) {
        // The list is given a heap copy of each entry, because the elements of the initializer
        // list do not outlive the call that passes them.
        for (const UxFilterParams& f : filters) list.append(new UxFilterParams(f), 1);
    }

    std::filesystem::path folder_;
};

// Every kind on a full-colour picture, one entry a list, exact.
TEST_F(FilterSurfaces, FullColourKindsMatchTheModel) {
    // The surface holds blue first while convert is told rgba. That does no harm for these three
    // commands: mirrors move whole pixels and the negation treats the three colours alike, with
    // the fourth byte last in both orders.
    const std::string magick = "convert -size 37x23 -depth 8 rgba:in.raw ";
    struct Case {
        UxFilterParams filter;
        std::string oracle;  // empty: the model
    };
    // Kinds 1 and 2 take x, y, width, height, and a size of 0 reaches to the edge. {5, 3, 10, 7}
    // mirrors columns 5 to 14, so column 5 takes column 14; {30, 20, 0, 0} flips the remaining 7 x
    // 3 corner, so row 20 takes row 22. The blur of size 4 has to leave the picture alone, as the
    // model accepts only 3, 5, 7 and 9. In the 4 x 3 mosaic, pixel (6, 5) takes the colour of (4,
    // 3).
    const std::vector<Case> cases = {
        {{0, 0}, magick + "-channel RGB -negate rgba:want.raw"},
        {{0, 1}, magick + "-flop rgba:want.raw"},
        {{0, 2}, magick + "-flip rgba:want.raw"},
        {{0, 1, 5, 3, 10, 7}, ""},
        {{0, 2, 30, 20, 0, 0}, ""},
        {{0, 3, 0x00C08040}, ""},
        {{0, 4, 3}, ""},
        {{0, 4, 5}, ""},
        {{0, 4, 7}, ""},
        {{0, 4, 9}, ""},
        {{0, 4, 4}, ""},
        {{0, 5, 4, 3}, ""},
        {{0, 6, 0, 0x00F0F00F}, ""},
        {{0, 6, 1, 0x00800101}, ""},
        {{0, 6, 2, static_cast<std::int32_t>(0xFF00FF00)}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.filter.kind) + " p1 " + std::to_string(c.filter.p1));
        // A new surface for each case keeps a failing filter from spoiling the input of the next
        // one.
        FCVSurface24 s(kFilterW, kFilterH);
        paint(s);
        const std::string before = raw(s);
        FCXList<UxFilterParams> list;
        fill(list, {c.filter});
        UxAdvSystem::surfaceFilter(list, &s);
        EXPECT_EQ(differ(raw(s), judge(before, c.oracle.empty() ? model(4, c.filter) : c.oracle)), "");
    }
}

// The 8-bit column: mirrors and the blur work on the indices (rows stored
// bottom-up), the colour kinds on the table, mosaic changes nothing.
TEST_F(FilterSurfaces, EightBitKinds) {
    // The first entry mirrors columns 4 to 12 of rows 2 to 12. The second has width 0, so it flips
    // rows 5 to 10 over the full width, and row 5 takes row 10. For kind 5 the model hands the
    // input back, since its mosaic branch asks for 4 bytes a pixel.
    for (const UxFilterParams& f : {UxFilterParams{0, 1, 4, 2, 9, 11}, UxFilterParams{0, 2, 0, 5, 0, 6},
                                    UxFilterParams{0, 4, 5}, UxFilterParams{0, 5, 4, 4}}) {
        SCOPED_TRACE("kind " + std::to_string(f.kind));
        FCVSurface s(kFilterW, kFilterH, 0);
        paint(s);
        const std::string before = raw(s);
        FCXList<UxFilterParams> list;
        fill(list, {f});
        UxAdvSystem::surfaceFilter(list, &s);
        EXPECT_EQ(differ(raw(s), judge(before, model(1, f))), "");
    }
    FCVSurface s(4, 4, 0);
    // RGBQUAD starts with blue, so this entry is blue 0x10, green 0x20, red 0x30. The inversion
    // turns them into 0xEF, 0xDF and 0xCF.
    s.getColorTable()[9] = pf::RGBQUAD{0x10, 0x20, 0x30, 0};
    FCXList<UxFilterParams> invert;
    fill(invert, {{0, 0}});
    UxAdvSystem::surfaceFilter(invert, &s);
    EXPECT_EQ(s.getColorTable()[9].rgbBlue, 0xEF);
    EXPECT_EQ(s.getColorTable()[9].rgbRed, 0xCF);
    FCXList<UxFilterParams> xorRed;
    fill(xorRed, {{0, 6, 2, 0x00FF0000}});
    // This works on the table the inversion left behind: red goes from 0xCF to 0xCF ^ 0xFF = 0x30,
    // while green keeps 0xDF because its mask bits are 0.
    UxAdvSystem::surfaceFilter(xorRed, &s);
    EXPECT_EQ(s.getColorTable()[9].rgbRed, 0x30) << "red answers to bits 16..23";
    EXPECT_EQ(s.getColorTable()[9].rgbGreen, 0xDF);
}

// Area forms: the rest stays, w = 0 is the whole surface, an area partly
// outside is cut, a list runs in order, a null surface is refused.
TEST_F(FilterSurfaces, AreaForms) {
    FCXList<UxFilterParams> blur;
    fill(blur, {{0, 4, 5}});
    FCVSurface24 s(kFilterW, kFilterH);
    paint(s);
    std::string before = raw(s);
    // The blur must not read past the area. The model cuts the area out first and repeats its
    // border, so at column 10 the two columns to the left count as column 10 again, not as 8 and
    // 9.
    UxAdvSystem::surfaceFilter(blur, &s, UxAdvSystem::kFilterSurface, 10, 4, 12, 9);
    EXPECT_EQ(differ(raw(s), judge(before, model(4, {0, 4, 5}, {10, 4, 12, 9}))), "") << "only the area, blurred alone";

    paint(s);
    before = raw(s);
    // With w = 0 the other numbers have no effect either: the expected picture is computed without
    // an area, although x, y and h are given.
    UxAdvSystem::surfaceFilter(blur, &s, UxAdvSystem::kFilterSurface, 10, 4, 0, 9);
    EXPECT_EQ(differ(raw(s), judge(before, model(4, {0, 4, 5}))), "") << "w = 0: the whole surface";

    paint(s);
    before = raw(s);
    FCXList<UxFilterParams> twice;
    fill(twice, {{0, 1}, {0, 0}});
    // From x = 30 only 37 - 30 = 7 columns are left, and from y = 15 only 23 - 15 = 8 rows. The
    // cut comes before the mirror, so column 30 trades with column 36 and not with one beyond the
    // edge.
    UxAdvSystem::surfaceFilter(twice, &s, UxAdvSystem::kFilterSurface, 30, 15, 20, 20);
    // The first answer is renamed to be the input of the second run, and && stops the chain as
    // soon as one step fails.
    EXPECT_EQ(differ(raw(s), judge(before, model(4, {0, 1}, {30, 15, 7, 8}) + " && mv want.raw in.raw && " +
                                        model(4, {0, 0}, {30, 15, 7, 8}))), "")
        << "an area beyond the edge is cut";

    FCVSurface eight(kFilterW, kFilterH, 0);
    paint(eight);
    before = raw(eight);
    FCXList<UxFilterParams> flop;
    fill(flop, {{0, 1}});
    UxAdvSystem::surfaceFilter(flop, &eight, UxAdvSystem::kFilterSurface, 3, 2, 8, 5);
    EXPECT_EQ(differ(raw(eight), judge(before, model(1, {0, 1}, {3, 2, 8, 5}))), "");

    // The cast gives the null pointer a surface type, which a bare nullptr lacks. This call and
    // the two on the default-constructed layer surface have no expectation: the test passes when
    // they return.
    UxAdvSystem::surfaceFilter(flop, static_cast<FCVSurface24*>(nullptr), 3, 0, 0, 0, 0);
    UxLayerSurface empty;
    UxAdvSystem::surfaceFilter(flop, &empty, 3);
    UxAdvSystem::surfaceFilter(flop, &empty, 3, 1, 1, 2, 2);
}

// Flag 0x2 filters the alpha plane (8-bit column), 0x1 the picture.
TEST_F(FilterSurfaces, AlphaPlaneFlags) {
    FCVSurface24 s(kFilterW, kFilterH);
    paint(s);
    s.createAlpha(0);
    FCVSurface& alpha = *s.getAlphaSurface();
    paint(alpha);
    // Both planes are kept before any filter runs, so each later check can prove that the plane it
    // did not ask for stayed as it was.
    const std::string pixels = raw(s);
    const std::string plane = raw(alpha);
    FCXList<UxFilterParams> flop;
    fill(flop, {{0, 1}});
    UxAdvSystem::surfaceFilter(flop, &s, UxAdvSystem::kFilterAlpha);
    EXPECT_EQ(differ(raw(s), pixels), "");
    EXPECT_EQ(differ(raw(alpha), judge(plane, model(1, {0, 1}))), "");
    UxAdvSystem::surfaceFilter(flop, &s, UxAdvSystem::kFilterAlpha, 2, 3, 10, 10);
    // The plane was already mirrored whole by the first call, so the expected bytes need both
    // steps. The inner judge returns its bytes as a string before the outer one overwrites in.raw.
    EXPECT_EQ(differ(raw(alpha), judge(judge(plane, model(1, {0, 1})), model(1, {0, 1}, {2, 3, 10, 10}))), "");
    EXPECT_EQ(differ(raw(s), pixels), "");
    // The two alpha runs left the picture untouched, so the expected result starts from the bytes
    // kept at the beginning.
    UxAdvSystem::surfaceFilter(flop, &s, UxAdvSystem::kFilterSurface, 2, 3, 10, 10);
    EXPECT_EQ(differ(raw(s), judge(pixels, model(4, {0, 1}, {2, 3, 10, 10}))), "");
}

}  // namespace

namespace {

using adv::test::AdvSystemFixture;

class FilterLayers : public AdvSystemFixture {
protected:
    FilterLayers() { makeSystem(800, 600, true); }
    FCLayerViewport& view() { return *system_->view()->getViewport(); }
    FCRect filterOnce(UxFilterParams params) {
        // Starts as a non-empty rectangle that no case expects, so a match, or an empty result,
        // proves that layerFilter wrote to it.
        FCRect area(1, 1, 2, 2);
        onScenario([&] { system_->layerFilter(&params, &area); });
        return area;
    }
};

TEST_F(FilterLayers, TargetsAndAreas) {
    onScenario([&] { system_->createWork24(800, 600); });
    system_->workSurface().fill(0x00102030);
    // The value is read back instead of being written as a constant, so the check does not depend
    // on what fill leaves in the fourth byte.
    const pf::DWORD work = *system_->workSurface().pixelAddress(799, 599);
    EXPECT_EQ(filterOnce({300, 0}), FCRect(0, 0, 800, 600)) << "the work surface, the whole view";
    // XOR with 0xFFFFFF equals 255 - v on each of the three colours and keeps the fourth byte:
    // 0x102030 becomes 0xEFDFCF.
    EXPECT_EQ(*system_->workSurface().pixelAddress(799, 599), work ^ 0xFFFFFFU);

    view().getSurface().fill(0x00000000);
    // Target -1 is the screen. OR on a black picture leaves the mask itself, so the expected
    // colour can be read off the parameters.
    EXPECT_EQ(filterOnce({-1, 6, 1, 0x00ABCDEF}), FCRect(0, 0, 800, 600));
    EXPECT_EQ(*view().getSurface().pixelAddress(400, 300) & 0xFFFFFF, 0xABCDEFU);

    EXPECT_TRUE(filterOnce({12, 0}).isEmpty()) << "a layer not in use";

    view().createLayer(12, 64, 48, 0, 0, 64, 48, 100, 50, 64, 48, 0, 0, -2, 16, -1, 0x80);
    FCVSurface24* picture = view().getLayer(12)->getSurface().surface24();
    ASSERT_NE(picture, nullptr);
    picture->fill(0x00FFFFFF);
    // The area is the layer's place on the view: from (100, 50) to (100 + 64, 50 + 48). AND on
    // white again leaves just the mask.
    EXPECT_EQ(filterOnce({12, 6, 0, 0x00123456}), FCRect(100, 50, 164, 98));
    EXPECT_EQ(*picture->pixelAddress(5, 5) & 0xFFFFFF, 0x123456U);

    view().createLayer(13, 16, 16, 0, 0, 16, 16, 0, 0, 16, 16, 0, 0, -2, 16, -1, 0);
    FCVSurface* eight = view().getLayer(13)->getSurface().surface8();
    ASSERT_NE(eight, nullptr);
    // A diagonal makes a mirror visible: in a 16 pixel row, column 4 moves to 15 - 4 = 11.
    for (int y = 0; y < 16; ++y) *eight->pixelAddress(y, y) = 200;
    // A 3 x 3 blur would mix the diagonal with its neighbours; with zeros around it, 200 would
    // drop to 600 / 9 = 66.
    filterOnce({13, 4, 3});
    EXPECT_EQ(*eight->pixelAddress(4, 4), 200) << "no blur on an 8-bit layer";
    filterOnce({13, 1});
    EXPECT_EQ(*eight->pixelAddress(11, 4), 200);

    onScenario([&] { system_->layerFilter(nullptr, nullptr); });

    // The layer-filter effect reaches it through the effects' system link.
    UxFilterParams again{300, 0};
    FCRect area;
    onScenario([&] { EffectsServices::layerFilter(system_.get(), &again, &area); });
    EXPECT_EQ(area, FCRect(0, 0, 800, 600));
    // The work surface was inverted once at the start of this test, and the second inversion
    // brings back the value read before it.
    EXPECT_EQ(*system_->workSurface().pixelAddress(799, 599), work);
    EXPECT_EQ(EffectsServices::filterLayer(UxFilterParams{-1, 0}), -1);
    EXPECT_EQ(EffectsServices::filterLayer(UxFilterParams{17, 0}), 17);
}

// A filter on the screen while another thread has the window's thread paint
// the back surface over and over: the filter writes the pixels under the
// lock the paint reads them under (without it, ThreadSanitizer reports the
// overlap).
TEST_F(FilterLayers, ScreenFilterWhileTheWindowPaints) {
    pf::DWORD before = 0;
    {
        // The inner block releases the lock before the painter starts. Held any longer, it would
        // block the very paints the test waits for.
        FCLock pixels(view().getPixelLock());
        view().getSurface().fill(0x00102030);
        before = *view().getSurface().pixelAddress(400, 300);
    }
    // Both variables are shared between this thread and the painter, so they are atomic; plain
    // ones would be a data race of the test's own.
    std::atomic<bool> filtered{false};
    std::atomic<int> paints{0};
    std::thread painter([&] {
        while (!filtered.load()) {
            view().redraw(nullptr, false);
            ++paints;
        }
    });
    while (paints.load() == 0) std::this_thread::yield();
    onScenario([&] {
        // The number of rounds has to stay even. Each inversion undoes the one before, so 16
        // rounds return the first colour, while an odd number would leave 0xEFDFCF.
        for (int round = 0; round < 16; ++round) {
            UxFilterParams invert{UxFilterParams::kScreen, UxFilterParams::kInvert};
            FCRect area;
            system_->layerFilter(&invert, &area);
        }
    });
    // Has to come before join, because the painter leaves its loop only when it sees this flag.
    filtered = true;
    painter.join();
    EXPECT_GT(paints.load(), 0);
    FCLock pixels(view().getPixelLock());
    EXPECT_EQ(*view().getSurface().pixelAddress(400, 300), before) << "inverted an even number of times";
}

// halfAlpha: 255 becomes 127 inside the rectangle (cut to the plane), the
// rest stays; a translucent character's layer is halved whole.
TEST_F(FilterLayers, HalfAlpha) {
    FCVSurface s(20, 10, 0);
    s.createAlpha(-2, true, 255);
    ASSERT_TRUE(s.isAlphaEnabled());
    // Cut to the 20 x 10 plane this is columns 0 to 5 and rows 0 to 3, as right and bottom are
    // exclusive. So (5, 3) is halved, 255 / 2 = 127, while (6, 3) and (5, 4) keep 255.
    FCRect rect(-5, -5, 6, 4);
    onScenario([&] { system_->halfAlpha(s, &rect, 1); });
    const FCVSurface& plane = *s.getAlphaSurface();
    EXPECT_EQ(plane.getPixel(0, 0), 127);
    EXPECT_EQ(plane.getPixel(5, 3), 127);
    EXPECT_EQ(plane.getPixel(6, 3), 255);
    EXPECT_EQ(plane.getPixel(5, 4), 255);
    EXPECT_EQ(plane.getPixel(19, 9), 255);
    FCRect outside(30, 30, 40, 40);
    onScenario([&] { system_->halfAlpha(s, &outside, 2); });
    EXPECT_EQ(plane.getPixel(19, 9), 255);

    view().createLayer(20, 32, 32, 0, 0, 32, 32, 0, 0, 32, 32, 0, 0, -2, 16, -1, 0x80);
    UxLayerSurface& layer = view().getLayer(20)->getSurface();
    layer.createAlpha(0, true, 200);
    ASSERT_TRUE(layer.hasActiveAlpha());
    onScenario([&] { system_->halfAlpha(20); });
    // The last pixel of the 32 x 32 layer shows that the whole plane was covered: 200 / 2 = 100.
    EXPECT_EQ(layer.alphaSurface()->getPixel(31, 31), 100);
    onScenario([&] { system_->halfAlpha(21); });  // not in use
}

}  // namespace
