/*
 * Scales pictures with FCVSurface24 and checks the colour, the alpha plane, the blend of both and
 * the Lanczos weight tables underneath. The resampler is judged twice: loosely against ImageMagick
 * through PNG files, and bit for bit against a plain two-pass sum that uses the same weight
 * tables. Later tests take resample itself as the yardstick for the other entry points, so a fault
 * in it should be looked for in the earlier groups first. Random pictures use fixed seeds, so a
 * failure repeats.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/system/SystemInfo.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/LanczosWeights.h"
#include "surface/UxLayerSurface.h"
#include "surface/tests/Surface24TestSupport.h"
#include "surface/tests/SurfacePng.h"
#include "surface/tests/SurfaceTestSupport.h"

namespace {

using namespace surface::test;

// A picture with smooth gradients, hard edges and a noisy patch.
FCVSurface24 scene(int w, int h) {
    // The gradients divide by w - 1 and h - 1, so both sides must be at least 2. The fixed seed
    // makes two calls with equal sizes give equal pictures, which the MMX test relies on when it
    // builds its source twice.
    FCVSurface24 s(w, h);
    std::mt19937 random(124);
    paint24(s, [&](int x, int y) {
        const pf::DWORD r = static_cast<pf::DWORD>(255 * x / (w - 1));
        const pf::DWORD g = static_cast<pf::DWORD>(255 * y / (h - 1));
        pf::DWORD b = ((x / 6 + y / 6) % 2) != 0 ? 230 : 20;
        if (x > w / 2 && y > h / 2) b = random() % 256;
        return r << 16 | g << 8 | b;
    });
    return s;
}

// Peak signal-to-noise ratio over blue, green and red.
double psnr(const std::vector<pf::DWORD>& a, const std::vector<pf::DWORD>& b) {
    // Both pictures need the same, non-zero number of pixels, since b is indexed by a's length and
    // the sum is divided by it. Equal pictures have no finite ratio, so they score 99. A mean
    // square error of 2 gives 10 * log10(65025 / 2), about 45.1 dB.
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        for (int c = 0; c < 3; ++c) {
            const double d = static_cast<double>((a[i] >> (8 * c)) & 0xFF) - static_cast<double>((b[i] >> (8 * c)) & 0xFF);
            sum += d * d;
        }
    }
    const double mse = sum / (3.0 * static_cast<double>(a.size()));
    return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

std::vector<pf::DWORD> colours(const FCVSurface24& s) {
    std::vector<pf::DWORD> out = words(s);
    for (pf::DWORD& p : out) p &= 0x00FFFFFF;
    return out;
}

// ImageMagick's Lanczos resize of a PNG file into another, 24-bit PNG.
constexpr const char* kConvert = "/usr/bin/convert";

// The "!" makes ImageMagick take the size literally. Without it the proportions would be kept, and
// a 48 x 36 picture asked to become 100 x 17 would come out about 23 x 17.
bool convertResize(const std::string& input, const std::string& output, int w, int h) {
    const std::string size = std::to_string(w) + "x" + std::to_string(h) + "!";
    const std::string command =
        std::string(kConvert) + " '" + input + "' -filter Lanczos -resize " + size + " PNG24:'" + output + "'";
    return std::system(command.c_str()) == 0;
}

// ---- Weights ----

TEST(LanczosWeights, KernelValues) {
    // The values follow sinc(x) * sinc(x / 3) with sinc(x) = sin(πx) / (πx). At 0.5 that is
    // 0.63662 * 0.95493 = 0.60793, and at −1.5 it is −0.21221 * 0.63662 = −0.1351. At 1.0 the sine
    // is zero only up to floating-point rounding, hence the tolerance; from 3 outwards an exact 0
    // is required.
    EXPECT_EQ(surface::lanczos3(0.0), 1.0);
    EXPECT_NEAR(surface::lanczos3(1.0), 0.0, 1e-12);
    EXPECT_NEAR(surface::lanczos3(0.5), 0.6079271, 1e-6);
    EXPECT_NEAR(surface::lanczos3(-1.5), -0.1351, 1e-4);
    EXPECT_EQ(surface::lanczos3(3.0), 0.0);
    EXPECT_EQ(surface::lanczos3(-4.0), 0.0);
}

TEST(LanczosWeights, RecordsSumToOneAndClampAtTheEdges) {
    const surface::AxisPlacement place{0, 0, 1 << 20};
    for (const auto& [n, m] : std::vector<std::pair<int, int>>{{1, 3}, {5, 13}, {13, 5}, {100, 7}, {7, 100}}) {
        const surface::AxisWeights w = surface::lanczosWeights(n, m, place);
        ASSERT_EQ(w.records.size(), static_cast<std::size_t>(m));
        for (const surface::WeightRecord& r : w.records) {
            std::int32_t sum = 0;
            for (int t = 0; t < r.count; ++t) sum += w.weights[r.offset + static_cast<std::size_t>(t)];
            // The weights are integers, so rounding can move their sum away from kWeightOne; the
            // tolerance allows one unit per tap.
            EXPECT_NEAR(sum, surface::kWeightOne, r.count) << n << " → " << m;
            EXPECT_GE(r.first, 0);
            EXPECT_LE(r.first + r.count, n);
        }
    }
    // One source sample: all six taps merge into one of about 1.0.
    const surface::AxisWeights single = surface::lanczosWeights(1, 3, place);
    for (const surface::WeightRecord& r : single.records) {
        EXPECT_EQ(r.count, 1);
        EXPECT_NEAR(single.weights[r.offset], surface::kWeightOne, 6);
    }
    // Placed and kept inside [2, 4]: index 0 becomes 3, index 3 is cut to 4.
    const surface::AxisWeights placed = surface::identityWeights(4, surface::AxisPlacement{3, 2, 4});
    // Indices 1 to 3 aim at 4, 5 and 6. The last two are pulled back to the limit, so the edge
    // sample repeats and the table keeps its four records.
    std::vector<std::int64_t> firsts;
    for (const surface::WeightRecord& r : placed.records) firsts.push_back(r.first);
    EXPECT_EQ(firsts, (std::vector<std::int64_t>{3, 4, 4, 4}));
}

// ---- The resampler ----

TEST(FCVSurface24Resample, AgreesWithImageMagicksLanczos) {
    ASSERT_TRUE(std::filesystem::exists(kConvert)) << "ImageMagick judges the resampler; install it (tools/packages.txt)";
    FCVSurface24 source = scene(48, 36);
    // A folder of its own, so that runs side by side do not meet.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("resample-lanczos-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    const std::string input = (folder / "in.png").string();
    ASSERT_TRUE(writePng(input, 48, 36, colours(source)));
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{80, 50}, {20, 15}, {48, 70}, {31, 36}, {100, 17}}) {
        const std::string output = (folder / ("out-" + std::to_string(w) + "x" + std::to_string(h) + ".png")).string();
        ASSERT_TRUE(convertResize(input, output, w, h));
        int width = 0, height = 0;
        std::vector<pf::DWORD> theirs;
        ASSERT_TRUE(readPng(output, width, height, theirs));
        ASSERT_EQ(width, w);
        ASSERT_EQ(height, h);
        FCVSurface24 ours(w, h);
        source.resample(ours, FCRect(0, 0, w, h), FCRect(0, 0, 48, 36));
        std::vector<pf::DWORD> mine = colours(ours);
        for (pf::DWORD& p : theirs) p &= 0x00FFFFFF;
        // 45 dB means a root mean square difference of about 1.4 levels out of 255, which leaves
        // room for different rounding but little more.
        EXPECT_GT(psnr(mine, theirs), 45.0) << w << " x " << h;
    }
    std::filesystem::remove_all(folder);
}

// The two passes written out plainly: each byte the 32-bit sum of its taps,
// rounded and clamped; rows counted from the bottom.
std::vector<pf::DWORD> referenceResample(const FCVSurface24& source, int dw, int dh) {
    // The columns are scaled first, and each result is rounded to a byte before the rows are
    // scaled. Swapping the passes or keeping fractions between them could change low bits, and the
    // caller compares for equality.
    const int sw = source.getWidth();
    const int sh = source.getHeight();
    // An axis that keeps its size takes identity weights, so its pass copies bytes unchanged. The
    // limits 0 and n - 1 are the first and last source sample.
    auto weightsOf = [](int n, int m) {
        return n == m ? surface::identityWeights(n, {0, 0, n - 1}) : surface::lanczosWeights(n, m, {0, 0, n - 1});
    };
    // Each record gives the first source sample, the number of taps and where its weights start in
    // the shared table. byteAt fetches the sample, so one sum serves both passes.
    auto sum = [](const surface::AxisWeights& a, int i, auto byteAt) {
        const surface::WeightRecord& r = a.records[static_cast<std::size_t>(i)];
        std::int32_t total = 0;
        for (int t = 0; t < r.count; ++t) total += a.weights[r.offset + static_cast<std::size_t>(t)] * byteAt(r.first + t);
        return static_cast<int>(surface::weightedByte(total));
    };
    const surface::AxisWeights columns = weightsOf(sw, dw);
    const surface::AxisWeights rows = weightsOf(sh, dh);
    // across[memory row][column][channel]
    std::vector<int> across(static_cast<std::size_t>(sh * dw * 4));
    for (int r = 0; r < sh; ++r) {
        for (int i = 0; i < dw; ++i) {
            for (int c = 0; c < 4; ++c) {
                across[static_cast<std::size_t>((r * dw + i) * 4 + c)] = sum(columns, i, [&](std::int64_t x) {
                    return static_cast<int>((*source.pixelAddress(static_cast<int>(x), sh - 1 - r) >> (8 * c)) & 0xFF);
                });
            }
        }
    }
    std::vector<pf::DWORD> out(static_cast<std::size_t>(dw * dh));
    for (int j = 0; j < dh; ++j) {
        for (int i = 0; i < dw; ++i) {
            pf::DWORD pixel = 0;
            for (int c = 0; c < 4; ++c) {
                const int v = sum(rows, j, [&](std::int64_t r) { return across[static_cast<std::size_t>((r * dw + i) * 4 + c)]; });
                pixel |= static_cast<pf::DWORD>(v) << (8 * c);
            }
            out[static_cast<std::size_t>((dh - 1 - j) * dw + i)] = pixel;  // top row first
        }
    }
    return out;
}

TEST(FCVSurface24Resample, MatchesThePlainTwoPassSums) {
    std::mt19937 random(1624);
    FCVSurface24 source(19, 13);
    // Whole random words are painted, so the top byte is scaled and compared like the colours. 19
    // x 30 and 33 x 13 keep one side, which turns one of the passes into a copy.
    paint24(source, [&](int, int) { return static_cast<pf::DWORD>(random()); });
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{40, 29}, {7, 5}, {19, 30}, {33, 13}, {5, 2}, {3, 40}}) {
        FCVSurface24 ours(w, h);
        source.resample(ours, FCRect(0, 0, w, h), FCRect(0, 0, 19, 13));
        EXPECT_EQ(words(ours), referenceResample(source, w, h)) << w << " x " << h;
    }
}

TEST(FCVSurface24Resample, ColumnsOfOneColourKeepIt) {
    // Only the rows change, so every column, the odd last one included,
    // keeps its colour whatever the weights.
    FCVSurface24 source(5, 3);
    // The low byte stays in range, 161 for column 4, and differs in each column, so any mixing of
    // columns would show. The channel at 255 must return as 255 even where the integer weights do
    // not add up to exactly one.
    paint24(source, [](int x, int) { return 0x00FF8000u | static_cast<pf::DWORD>(40 * x + 1); });
    FCVSurface24 destination(5, 8);
    source.resample(destination, FCRect(0, 0, 5, 8), FCRect(0, 0, 5, 3));
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 5; ++x) EXPECT_EQ(*destination.pixelAddress(x, y), *source.pixelAddress(x, 0)) << x << "," << y;
    }
    // One pixel wide to three: replicated.
    FCVSurface24 dot(1, 1);
    *dot.pixelAddress(0, 0) = 0x00123456;
    FCVSurface24 three(3, 1);
    dot.resample(three, FCRect(0, 0, 3, 1), FCRect(0, 0, 1, 1));
    EXPECT_EQ(words(three), std::vector<pf::DWORD>(3, 0x00123456));
}

TEST(FCVSurface24Resample, DestinationRectanglesPartlyOutsideDrawTheirInside) {
    FCVSurface24 source = scene(20, 14);
    FCVSurface24 whole(13, 9);
    source.resample(whole, FCRect(0, 0, 13, 9), FCRect(2, 1, 18, 12));
    for (const auto& [dx, dy] : std::vector<std::pair<int, int>>{{-3, -2}, {4, 3}, {-5, 2}}) {
        FCVSurface24 part(8, 6);
        source.resample(part, FCRect(dx, dy, dx + 13, dy + 9), FCRect(2, 1, 18, 12));
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 8; ++x) {
                // A clipped draw must show the same pixels as the full one, so the weights have to
                // follow from the whole 13 x 9 rectangle, not from its visible part. With dx = -3,
                // column 0 of part equals column 3 of whole.
                const bool inside = x - dx >= 0 && x - dx < 13 && y - dy >= 0 && y - dy < 9;
                EXPECT_EQ(*part.pixelAddress(x, y), inside ? *whole.pixelAddress(x - dx, y - dy) : 0u)
                    << dx << "," << dy << " at " << x << "," << y;
            }
        }
    }
    // Nothing when a rectangle misses its surface.
    FCVSurface24 untouched(8, 6);
    // Right and bottom edges are exclusive: this rectangle begins at column 8 of a surface 8 wide
    // and so has no pixel inside. The next call has its source wholly left of the picture, where
    // nothing is drawn instead of a repeated edge.
    source.resample(untouched, FCRect(8, 0, 12, 4), FCRect(0, 0, 5, 5));
    source.resample(untouched, FCRect(0, 0, 4, 4), FCRect(-9, 0, -1, 5));
    EXPECT_EQ(words(untouched), std::vector<pf::DWORD>(48, 0));
}

TEST(FCVSurface24Resample, SourceRectanglesPartlyOutsideReadTheEdge) {
    // Column −1 of the picture reads as column 0: the same as a picture
    // with its first column doubled.
    FCVSurface24 source = scene(6, 5);
    FCVSurface24 padded(7, 5);
    // Source column 5 becomes column 6 here, just past the rectangle that ends at 6. Both pictures
    // thus continue alike on the right, and the results agree whether or not taps reach over that
    // side.
    paint24(padded, [&](int x, int y) { return *source.pixelAddress(std::max(x - 1, 0), y); });
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{9, 7}, {9, 5}, {3, 2}}) {
        FCVSurface24 ours(w, h);
        FCVSurface24 expected(w, h);
        source.resample(ours, FCRect(0, 0, w, h), FCRect(-1, 0, 5, 5));
        padded.resample(expected, FCRect(0, 0, w, h), FCRect(0, 0, 6, 5));
        EXPECT_EQ(words(ours), words(expected)) << w << " x " << h;
    }
}

TEST(FCVSurface24Resample, EqualSizesCopyAndLongSidesStretch) {
    FCVSurface24 source = scene(20, 14);
    paintAlpha(source, [](int x, int) { return x < 10 ? 0 : 255; });
    FCVSurface24 destination(6, 6);
    source.resample(destination, FCRect(1, 1, 5, 5), FCRect(12, 3, 16, 7));  // a blt, through the alpha plane
    EXPECT_EQ(*destination.pixelAddress(1, 1), *source.pixelAddress(12, 3));
    EXPECT_EQ(*destination.pixelAddress(0, 0), 0u);

    // Sides above 8100 go to the bilinear stretch.
    FCVSurface24 wide(8101, 2);
    paint24(wide, [](int x, int y) { return static_cast<pf::DWORD>(x * 7 + y); });
    FCVSurface24 resampled(5, 2);
    FCVSurface24 stretched(5, 2);
    // One long side is enough to choose the stretch; the height here is only 2.
    wide.resample(resampled, FCRect(0, 0, 5, 2), FCRect(0, 0, 8101, 2));
    wide.stretchFast(stretched, FCRect(0, 0, 8101, 2));
    EXPECT_EQ(words(resampled), words(stretched));
    FCVSurface24 placed(7, 4);
    // The same 5 x 2 picture set at (2, 1) must hold the same pixels moved, so (6, 2) here is (4,
    // 1) there.
    wide.resample(placed, FCRect(2, 1, 7, 3), FCRect(0, 0, 8101, 2));
    EXPECT_EQ(*placed.pixelAddress(2, 1), *stretched.pixelAddress(0, 0));
    EXPECT_EQ(*placed.pixelAddress(6, 2), *stretched.pixelAddress(4, 1));
    EXPECT_EQ(*placed.pixelAddress(1, 1), 0u);
}

class FCVSurface24ResampleInto : public ::testing::Test {
protected:
    // The fake system outlives the test body, so it is removed here, also when an ASSERT ends the
    // test early. Otherwise later tests would run without MMX.
    void TearDown() override { pf::removeFakeSystem(); }
};

TEST_F(FCVSurface24ResampleInto, ChoosesTheResamplerOnlyWithMmx) {
    FCVSurface24 mmx = scene(20, 14);
    FCVSurface24 viaResample(13, 9);
    FCVSurface24 expectedResample(13, 9);
    mmx.resampleInto(viaResample, FCRect(0, 0, 20, 14));
    mmx.resample(expectedResample, FCRect(0, 0, 13, 9), FCRect(0, 0, 20, 14));
    EXPECT_EQ(words(viaResample), words(expectedResample));

    pf::SystemFacts facts = pf::hostSystemFacts();
    facts.function1.edx &= ~(1u << 23);  // no MMX
    pf::installFakeSystem(facts);
    // This surface is built after the fake is installed and holds the same picture as mmx. The
    // check on bit 0 makes sure the missing feature has reached it before the results are judged.
    FCVSurface24 old = scene(20, 14);
    ASSERT_EQ(old.getCpuFeatures() & 1u, 0u);
    FCVSurface24 viaStretch(13, 9);
    FCVSurface24 expectedStretch(13, 9);
    old.resampleInto(viaStretch, FCRect(0, 0, 20, 14));
    old.stretchFast(expectedStretch, FCRect(0, 0, 20, 14));
    EXPECT_EQ(words(viaStretch), words(expectedStretch));
    // If both methods gave the same picture, the equalities above could not tell which one had
    // run.
    EXPECT_NE(words(viaStretch), words(viaResample));
}

// ---- Alpha ----

// A plane's bytes resampled as the grey picture they stand for.
std::vector<int> greyResampled(const FCVSurface24& picture, const FCRect& area, int w, int h) {
    // The picture must have an alpha plane. Multiplying by 0x010101 puts the byte into blue, green
    // and red, so 0x4D becomes 0x4D4D4D; all three are scaled alike, and the low byte is enough to
    // read back.
    FCVSurface24 grey(area.getWidth(), area.getHeight());
    paint24(grey, [&](int x, int y) {
        return 0x010101u * picture.getAlphaSurface()->getPixel(area.getLeft() + x, area.getTop() + y);
    });
    FCVSurface24 scaled(w, h);
    grey.resample(scaled, FCRect(0, 0, w, h), FCRect(0, 0, grey.getWidth(), grey.getHeight()));
    std::vector<int> out;
    for (pf::DWORD p : words(scaled)) out.push_back(static_cast<int>(p & 0xFF));
    return out;
}

TEST(FCVSurface24ResampleAlpha, ThePlaneGoesThroughGrey) {
    FCVSurface24 source = scene(16, 12);
    paintAlpha(source, [](int x, int y) { return (x * 37 + y * 11) % 256; });
    FCVSurface24 destination(9, 7);
    source.resampleAlpha(destination, FCRect(0, 0, 9, 7), FCRect(2, 2, 14, 10));
    EXPECT_EQ(destination.getAlphaSurface(), nullptr) << "a destination without a plane is left alone";

    destination.createAlpha(5);
    source.resampleTo(destination, FCRect(1, 1, 8, 6), FCRect(2, 2, 14, 10), FCVSurface24::kResampleAlpha);
    const std::vector<int> expected = greyResampled(source, FCRect(2, 2, 14, 10), 7, 5);
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 9; ++x) {
            const bool inside = x >= 1 && x < 8 && y >= 1 && y < 6;
            // The expected bytes form a picture 7 wide whose origin is (1, 1) of the destination:
            // (3, 2) reads index 1 * 7 + 2 = 9. Outside it the plane keeps its 5.
            EXPECT_EQ(destination.getAlphaSurface()->getPixel(x, y),
                      inside ? expected[static_cast<std::size_t>((y - 1) * 7 + x - 1)] : 5);
        }
    }
    EXPECT_EQ(words(destination), std::vector<pf::DWORD>(63, 0)) << "colour was not asked for";

    FCVSurface24 all(6, 4);
    all.createAlpha(0);
    source.resampleAlphaInto(all, FCRect(0, 0, 16, 12));
    EXPECT_EQ(alphaBytes(all), greyResampled(source, FCRect(0, 0, 16, 12), 6, 4));
}

TEST(FCVSurface24ResampleBlended, DrawsTheResampledColourThroughTheResampledAlpha) {
    FCVSurface24 source(8, 8);
    paint24(source, [](int, int) { return 0x00FF0000u; });
    paintAlpha(source, [](int x, int) { return x < 4 ? 0 : 255; });
    FCVSurface24 destination(6, 6);
    paint24(destination, [](int, int) { return 0x000000FFu; });
    // Eight columns shrink to four, so the alpha step falls between destination columns 2 and 3.
    // The checks below use columns 1 and 4, away from the step, where the result must be purely
    // one colour.
    source.resampleBlended(destination, FCRect(1, 1, 5, 5), FCRect(0, 0, 8, 8));
    EXPECT_EQ(*destination.pixelAddress(0, 0), 0x000000FFu);  // outside the rectangle
    EXPECT_EQ(*destination.pixelAddress(1, 2), 0x000000FFu);  // transparent half
    EXPECT_EQ(*destination.pixelAddress(4, 2), 0x00FF0000u);  // opaque half
    // Without an alpha plane it is resample.
    FCVSurface24 plain = scene(8, 8);
    FCVSurface24 blended(6, 6);
    FCVSurface24 resampled(6, 6);
    plain.resampleBlended(blended, FCRect(1, 1, 5, 5), FCRect(0, 0, 8, 8));
    plain.resample(resampled, FCRect(1, 1, 5, 5), FCRect(0, 0, 8, 8));
    EXPECT_EQ(words(blended), words(resampled));
}

TEST(FCVSurface24ResampleTo8, ResamplesThenCopiesToTheCorner) {
    FCVSurface24 source(8, 4);
    paint24(source, [](int x, int) { return 0x010101u * static_cast<pf::DWORD>(x < 4 ? 40 : 200); });
    FCVSurface destination(6, 4, 0);
    source.resampleTo8(destination, FCRect(2, 1, 6, 3), FCRect(0, 0, 8, 4), FCVSurface24::kResampleColor);
    // The reference is scaled at the origin, so column x of its row 0 belongs at column 2 + x of
    // row 1 in the 8-bit surface.
    FCVSurface24 scaled(4, 2);
    source.resample(scaled, FCRect(0, 0, 4, 2), FCRect(0, 0, 8, 4));
    EXPECT_EQ(destination.getPixel(0, 0), 0);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(destination.getPixel(2 + x, 1), static_cast<int>(*scaled.pixelAddress(x, 0) & 0xFF));
}

TEST(FCVSurface24ResampleToLayer, StretchesIntoEightBitsAndResamplesIntoThirtyTwo) {
    FCVSurface24 source(8, 4);
    // The largest value is 30 * 3 + 3 * 7 = 111, so the multiplication never carries from one
    // channel into the next.
    paint24(source, [](int x, int y) { return 0x010101u * static_cast<pf::DWORD>(30 * y + 3 * x); });
    const FCRect to(1, 1, 5, 3);
    const FCRect from(0, 0, 8, 4);

    UxLayerSurface eight;
    eight.create(UxLayerSurface::k8Bit, 6, 4, nullptr);
    source.resampleToLayer(eight, to, from, FCVSurface24::kStretchColor);
    FCVSurface expected8(6, 4, 0);
    // stretchDraw takes positions and sizes instead of corners: the rectangle (1, 1, 5, 3) becomes
    // 1, 1, 4, 2.
    source.stretchDraw(expected8, 1, 1, 4, 2, 0, 0, 8, 4, FCVSurface24::kStretchColor);
    EXPECT_EQ(indices(*eight.surface8()), indices(expected8));

    UxLayerSurface full;
    full.create(UxLayerSurface::k32Bit, 6, 4, nullptr);
    source.resampleToLayer(full, to, from, FCVSurface24::kResampleColor);
    FCVSurface24 expected24(6, 4);
    source.resample(expected24, to, from);
    EXPECT_EQ(words(*full.surface24()), words(expected24));
}

}  // namespace
