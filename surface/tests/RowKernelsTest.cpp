/*
 * Checks the row drawing kernels in two stages. The baseline table is compared with plain
 * per-channel formulas written out here, and then the available forms are compared with the
 * baseline, byte for byte, on random pictures. Blends run on blocks inside a larger picture, and
 * the whole destination is compared, so a write outside the block shows up as well. Fixed seeds
 * make each run repeat the same pictures, and a failed comparison names the form and the case.
 */
#include "surface/RowKernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using surface::RowKernels;
using Pixels = std::vector<pf::DWORD>;
using Bytes = std::vector<pf::BYTE>;

const RowKernels& baseline() { return surface::kSse2RowKernels; }

// The alpha planes a blend meets: random bytes with plenty of 0, 1, 254
// and 255; sprite-like runs of clear and opaque with soft edges; all
// clear; all opaque.
enum class Plane { Random, Sprite, Clear, Opaque };

// Gives n bytes of the kind, drawing from the caller's generator, so the order of calls decides
// the contents.
Bytes makePlane(Plane kind, std::size_t n, std::mt19937& random) {
    Bytes plane(n);
    pf::BYTE run = 0;
    for (std::size_t i = 0; i < n; ++i) {
        switch (kind) {
            case Plane::Random: {
                const unsigned pick = random() % 8;
                // Half of the picks, 0 to 3, choose one of the four edge values, and the other
                // half draw a free byte. Edge values would be rare in purely random data, yet they
                // are where rounding and shortcuts for clear or opaque pixels matter.
                plane[i] = static_cast<pf::BYTE>(pick < 4 ? std::vector<int>{0, 1, 254, 255}[pick] : random());
                break;
            }
            case Plane::Sprite:
                // The run starts clear and flips between 0 and 255 about once in 23 pixels.
                if (random() % 23 == 0) run = run == 0 ? 255 : 0;
                // About one pixel in 17 gets a random byte instead; the run itself goes on
                // unchanged after it.
                plane[i] = random() % 17 == 0 ? static_cast<pf::BYTE>(random()) : run;
                break;
            case Plane::Clear:
                plane[i] = 0;
                break;
            case Plane::Opaque:
                plane[i] = 255;
                break;
        }
    }
    return plane;
}

// The top byte is random too, so a kernel that treats it differently from the baseline is noticed.
Pixels randomPixels(std::size_t n, std::mt19937& random) {
    Pixels p(n);
    for (auto& v : p) v = random();
    return p;
}

// A picture of `stride` pixels a row in which the kernels draw a block of
// w × h pixels at column `left` (so rows start unaligned for most lefts),
// with planes of the same layout shifted by `planeShift` bytes.
struct Picture {
    // The same arguments give the same picture, since the generator is seeded here and the four
    // buffers are filled in a fixed order.
    Picture(int stride, int rows, Plane kind, unsigned seed) : stride(stride), rows(rows), kind(kind) {
        std::mt19937 random(seed);
        const auto n = static_cast<std::size_t>(stride) * rows;
        src = randomPixels(n, random);
        dst = randomPixels(n, random);
        // The 8 spare bytes leave room for a plane shift of up to 8 on the last row; kBlocks goes
        // up to 7.
        alpha = makePlane(kind, n + 8, random);
        // Opaque pictures get an opaque mask, so full coverage by both planes is tried; the other
        // kinds, clear ones too, get a random mask.
        mask = makePlane(kind == Plane::Opaque ? Plane::Opaque : Plane::Random, n + 8, random);
    }
    int stride, rows;
    Plane kind;
    Pixels src, dst;
    Bytes alpha, mask;
};

// left + w must stay within the stride and top + h within the rows, as drawBlock does not check.
struct Block {
    int left, top, w, h, planeShift;
};

// Runs draw (kernels, dst row, src row, alpha row, mask row, width) over the
// block of a copy of the picture and returns the copy's destination.
template <class Draw>
Pixels drawBlock(const RowKernels& k, const Picture& p, const Block& b, Draw draw) {
    // Working on a copy lets two kernels start from the same pixels, so that their results can be
    // compared.
    Picture copy = p;
    for (int y = b.top; y < b.top + b.h; ++y) {
        // For the block {7, 2, 57, 6, 4} the first row starts at 2 × 83 + 7 = 173, and its planes
        // are read from 177 on.
        const std::size_t at = static_cast<std::size_t>(y) * p.stride + b.left;
        draw(k, copy.dst.data() + at, copy.src.data() + at, copy.alpha.data() + at + b.planeShift,
             copy.mask.data() + at + b.planeShift, b.w);
    }
    // The whole picture is returned, not just the block, so stray writes around it count as
    // differences.
    return copy.dst;
}

std::string describe(const RowKernels& k, const Block& b, int parameter, Plane kind) {
    return std::string(k.name) + " block " + std::to_string(b.left) + "," + std::to_string(b.top) + " " +
           std::to_string(b.w) + "x" + std::to_string(b.h) + " shift " + std::to_string(b.planeShift) +
           " parameter " + std::to_string(parameter) + " plane " + std::to_string(static_cast<int>(kind));
}

// Odd widths, widths around the group sizes, a clipped block inside a
// wider picture and a whole row.
const Block kBlocks[] = {
    {0, 0, 1, 3, 0},  {1, 1, 3, 2, 1},   {3, 0, 5, 4, 3},   {2, 2, 7, 3, 0},   {0, 1, 8, 3, 5},
    {5, 0, 9, 4, 2},  {1, 0, 16, 2, 7},  {0, 0, 17, 5, 1},  {6, 3, 31, 4, 3},  {3, 1, 33, 3, 0},
    {7, 2, 57, 6, 4}, {0, 0, 80, 8, 0},  {11, 5, 45, 3, 6},
};
// Odd on purpose of alignment: each row starts 83 pixels on, 3 more than a multiple of 4, so the
// alignment of a block changes from row to row. It must be at least 80, the widest block.
constexpr int kStride = 83;
// The lowest block ends above row 8, which leaves four untouched rows below it.
constexpr int kRows = 12;
const Plane kPlanes[] = {Plane::Random, Plane::Sprite, Plane::Clear, Plane::Opaque};

// Each form draws exactly the baseline's bytes, inside the block and (left
// alone) outside it.
template <class Draw>
void expectFormsMatchBaseline(const char* kernel, std::initializer_list<int> parameters, Draw draw) {
    // Each combination draws a new picture. The counter starts at 1 for each kernel, so a failure
    // comes back in the next run.
    unsigned seed = 1;
    for (const RowKernels* form : surface::availableRowKernels()) {
        for (Plane kind : kPlanes) {
            for (int parameter : parameters) {
                for (const Block& b : kBlocks) {
                    const Picture p(kStride, kRows, kind, seed++);
                    // Binds the parameter, so that drawBlock can call kernels with a scale, a
                    // level or a fraction in the same way.
                    auto run = [&](const RowKernels& k, pf::DWORD* d, const pf::DWORD* s, const pf::BYTE* a,
                                   const pf::BYTE* m, int w) { draw(k, d, s, a, m, w, parameter); };
                    const Pixels expected = drawBlock(baseline(), p, b, run);
                    const Pixels actual = drawBlock(*form, p, b, run);
                    // A mismatch leaves this helper only; the calling test goes on with its next
                    // kernel.
                    ASSERT_EQ(actual, expected) << kernel << " " << describe(*form, b, parameter, kind);
                }
            }
        }
    }
}

// The baseline itself against the formulas, pixel by pixel.
pf::DWORD channel(pf::DWORD p, int c) { return (p >> (8 * c)) & 0xFF; }

// Takes weights from 0 to 256. Weight 0 returns d with its top byte, while any other weight leaves
// the top byte 0. For s = 200, d = 100 and weight 128 a channel becomes (25600 + 12800) >> 8 =
// 150.
pf::DWORD mixed(pf::DWORD s, pf::DWORD d, int weight) {
    if (weight == 0) return d;
    pf::DWORD out = 0;
    for (int c = 0; c < 3; ++c) {
        const int sc = static_cast<int>(channel(s, c));
        const int dc = static_cast<int>(channel(d, c));
        out |= static_cast<pf::DWORD>((sc * weight + dc * (256 - weight)) >> 8) << (8 * c);
    }
    return out;
}

// Unlike mixed, this works on all four bytes. With a = 10, b = 20 and f = 64 a channel is (1920 +
// 1280) >> 8 = 12, rounded down; f = 0 gives a back exactly.
pf::DWORD lerped(pf::DWORD a, pf::DWORD b, int f) {
    pf::DWORD out = 0;
    for (int c = 0; c < 4; ++c) out |= ((channel(a, c) * (256 - f) + channel(b, c) * f) >> 8) << (8 * c);
    return out;
}

TEST(RowKernels, TheBaselineIsAvailableFirstAndTheChosenFormLast) {
    const auto& forms = surface::availableRowKernels();
    ASSERT_FALSE(forms.empty());
    EXPECT_EQ(forms.front(), &surface::kSse2RowKernels);
    // Tables are compared by address, so the chosen form must be one of the listed tables and not
    // a copy.
    EXPECT_EQ(forms.back(), &surface::rowKernels());
}

TEST(RowKernels, BlendsFollowTheirFormulasInTheBaseline) {
    std::mt19937 random(7);
    // 37 is no multiple of 4, 8 or 16, so pixels are left over after whole groups of these sizes.
    const int w = 37;
    for (Plane kind : kPlanes) {
        const Pixels src = randomPixels(w, random);
        const Pixels dst = randomPixels(w, random);
        const Bytes alpha = makePlane(kind, w, random);
        const Bytes mask = makePlane(Plane::Random, w, random);
        for (pf::DWORD scale : {1u, 2u, 17u, 128u, 129u, 255u, 256u}) {
            Pixels out = dst;
            baseline().alphaBlend(out.data(), src.data(), alpha.data(), w, scale);
            for (int x = 0; x < w; ++x) {
                // Scale 256 with alpha 255 gives e = 255 and weight 256, the source alone. With
                // scale 1 e is 0 for any alpha, and the row stays as it was.
                const int e = static_cast<int>((scale * alpha[x]) >> 8);
                // The test for 0 is needed because e + 1 would otherwise mix in a weight of 1 and
                // clear the top byte.
                ASSERT_EQ(out[x], e == 0 ? dst[x] : mixed(src[x], dst[x], e + 1)) << "alpha " << scale << " " << x;
            }
            Pixels masked = dst;
            baseline().maskAlphaBlend(masked.data(), src.data(), alpha.data(), mask.data(), w, scale);
            for (int x = 0; x < w; ++x) {
                // There is no + 1 at the end here: mask 255, alpha 255 and scale 256 give 255, so
                // a little of the destination remains even at full coverage.
                const int weight = static_cast<int>(((mask[x] + 1u) * alpha[x] * scale) >> 16);
                ASSERT_EQ(masked[x], mixed(src[x], dst[x], weight)) << "mask " << scale << " " << x;
            }
        }
        // Levels are sixteenths, and the two ends, 0 and 16, are left out. With 32 below, 160
        // above and level 4 a channel is (384 + 640) >> 4 = 64.
        for (int level = 1; level < 16; ++level) {
            Pixels out = dst;
            baseline().levelBlend(out.data(), src.data(), w, level);
            for (int x = 0; x < w; ++x) {
                pf::DWORD expected = 0;
                for (int c = 0; c < 4; ++c) {
                    expected |= ((channel(dst[x], c) * (16 - level) + channel(src[x], c) * level) >> 4) << (8 * c);
                }
                ASSERT_EQ(out[x], expected) << "level " << level << " " << x;
            }
        }
    }
}

TEST(RowKernels, StretchPassesFollowTheirFormulasInTheBaseline) {
    std::mt19937 random(11);
    const int sw = 29;
    const Pixels row = randomPixels(sw, random);
    for (int dw : {1, 3, 5, 17, 19, 40, 61}) {
        // Positions as the stretch makes them: held at the last pixel.
        std::vector<pf::DWORD> positions(dw);
        for (int x = 0; x < dw; ++x) {
            // The upper bits are the source pixel and the low 8 bits the fraction towards the
            // next. From 29 to 40 pixels, x = 1 gives 7424 / 40 = 185, pixel 0 with fraction 185;
            // x = 39 would give 7238 and is held at 28 × 256 = 7168.
            positions[x] = static_cast<pf::DWORD>(std::min<long>(long{x} * sw * 256 / dw, long{sw - 1} * 256));
        }
        // Counts the leading positions that have a right neighbour. Positions never fall, so from
        // the first held one on all are held; for 29 to 40 pixels that count is 39.
        const int paired = static_cast<int>(
            std::find_if(positions.begin(), positions.end(), [&](pf::DWORD p) { return p >= (sw - 1u) << 8; }) -
            positions.begin());
        Pixels out(dw);
        baseline().interpolateRow(out.data(), row.data(), positions.data(), nullptr, paired, dw);
        for (int x = 0; x < dw; ++x) {
            const pf::DWORD i = positions[x] >> 8;
            const int f = static_cast<int>(positions[x] & 0xFF);
            // Past the paired part the pixel is taken as it is; reading row[i + 1] there would run
            // off the row.
            ASSERT_EQ(out[x], x < paired ? lerped(row[i], row[i + 1], f) : row[i]) << dw << " " << x;
        }
        const Pixels a = randomPixels(dw, random);
        const Pixels b = randomPixels(dw, random);
        for (int f : {0, 1, 127, 128, 255}) {
            baseline().mixRows(out.data(), a.data(), b.data(), static_cast<pf::DWORD>(f), dw);
            for (int x = 0; x < dw; ++x) ASSERT_EQ(out[x], lerped(a[x], b[x], f)) << dw << " " << f << " " << x;
        }
    }
}

TEST(RowKernels, EveryFormDrawsTheBaselinesBytes) {
    expectFormsMatchBaseline("alpha", {1, 2, 17, 128, 200, 255, 256},
                             [](const RowKernels& k, pf::DWORD* d, const pf::DWORD* s, const pf::BYTE* a,
                                const pf::BYTE*, int w, int scale) {
                                 k.alphaBlend(d, s, a, w, static_cast<pf::DWORD>(scale));
                             });
    expectFormsMatchBaseline("mask", {1, 17, 128, 255, 256},
                             [](const RowKernels& k, pf::DWORD* d, const pf::DWORD* s, const pf::BYTE* a,
                                const pf::BYTE* m, int w, int o1) {
                                 k.maskAlphaBlend(d, s, a, m, w, static_cast<pf::DWORD>(o1));
                             });
    expectFormsMatchBaseline("level", {1, 2, 7, 8, 9, 15},
                             [](const RowKernels& k, pf::DWORD* d, const pf::DWORD* s, const pf::BYTE*,
                                const pf::BYTE*, int w, int level) { k.levelBlend(d, s, w, level); });
    expectFormsMatchBaseline("rows", {0, 1, 64, 128, 255},
                             [](const RowKernels& k, pf::DWORD* d, const pf::DWORD* s, const pf::BYTE*,
                                const pf::BYTE*, int w, int f) {
                                 // The destination row as the first row,
                                 // the source row as the second.
                                 const Pixels first(d, d + w);
                                 // In drawBlock's scheme d holds the first input as well as the
                                 // output, so the input is copied before the kernel writes over
                                 // it.
                                 k.mixRows(d, first.data(), s, static_cast<pf::DWORD>(f), w);
                             });
}

TEST(RowKernels, EveryFormBlendsLayersAsTheBaselineBlendsThemOneByOne) {
    // Stacks of one to five layers whose planes and scales differ from
    // layer to layer, over every block, blended over the row itself or
    // over another row (under): the row is the baseline's after the row
    // under is copied and its single blend of each layer is drawn in turn,
    // and outside the block it is left alone.
    const pf::DWORD scales[] = {256, 1, 200, 256, 17};
    unsigned seed = 100;
    for (const RowKernels* form : surface::availableRowKernels()) {
        for (int count : {1, 2, 5}) {
            for (bool apart : {false, true}) {
                for (const Block& b : kBlocks) {
                    std::vector<Picture> layers;
                    for (int i = 0; i < count; ++i) {
                        // The factor 8 keeps the seeds of the layers apart from those of the next
                        // case while a stack has fewer than 8 layers.
                        layers.emplace_back(kStride, kRows, kPlanes[(seed + i) % std::size(kPlanes)], seed * 8 + i);
                    }
                    ++seed;
                    // Without apart this equals the starting row, and the copy below changes
                    // nothing. With one layer front and back are the same picture, so apart then
                    // differs only in passing another buffer. The reference holds because layers
                    // no longer grows.
                    const Pixels& under = apart ? layers.back().dst : layers.front().dst;
                    Pixels expected = layers.front().dst;
                    Pixels actual = expected;
                    std::vector<surface::AlphaLayer> stack(count);
                    for (int y = b.top; y < b.top + b.h; ++y) {
                        const std::size_t at = static_cast<std::size_t>(y) * kStride + b.left;
                        std::copy_n(under.data() + at, b.w, expected.data() + at);
                        for (int i = 0; i < count; ++i) {
                            const Picture& l = layers[i];
                            stack[i] = {l.src.data() + at, l.alpha.data() + at + b.planeShift, scales[i]};
                            baseline().alphaBlend(expected.data() + at, stack[i].src, stack[i].alpha, b.w,
                                                  scales[i]);
                        }
                        // When not apart the form reads and writes the same row, so blending in
                        // place is tried too.
                        const pf::DWORD* from = apart ? under.data() + at : actual.data() + at;
                        form->alphaBlendLayers(actual.data() + at, from, stack.data(), count, b.w);
                    }
                    ASSERT_EQ(actual, expected)
                        << describe(*form, b, count, layers.front().kind) << (apart ? " apart" : "");
                }
            }
        }
    }
}

TEST(RowKernels, EveryFormInterpolatesTheBaselinesBytes) {
    std::mt19937 random(3);
    for (const RowKernels* form : surface::availableRowKernels()) {
        for (int sw : {1, 2, 3, 5, 17, 20, 64, 333, 1920}) {
            // The row sits one pixel into its buffer, unaligned, and ends
            // where the buffer ends.
            Pixels buffer = randomPixels(static_cast<std::size_t>(sw) + 1, random);
            const pf::DWORD* row = buffer.data() + 1;
            for (int dw : {1, 3, 5, 8, 17, 33, 100, 499, 1280}) {
                std::vector<pf::DWORD> positions(dw);
                for (int x = 0; x < dw; ++x) {
                    positions[x] =
                        static_cast<pf::DWORD>(std::min<long>(long{x} * sw * 256 / dw, long{sw - 1} * 256));
                }
                // Random fractions as well, the indices kept.
                if (dw % 2 == 1) {
                    for (auto& p : positions) {
                        // Only the low 8 bits change, and held positions are skipped, so the order
                        // of the indices and the paired count stay right.
                        if (p < (sw - 1u) << 8) p = (p & ~0xFFu) | (random() & 0xFF);
                    }
                }
                // A source of one pixel gives 0 here, as all positions are held, so forms also
                // meet an empty paired part.
                const int paired = static_cast<int>(std::find_if(positions.begin(), positions.end(),
                                                                 [&](pf::DWORD p) { return p >= (sw - 1u) << 8; }) -
                                                    positions.begin());
                // The first word is a guard in front of the output row; it is part of the
                // comparison and also shifts the row by one pixel.
                Pixels expected(dw + 1, 0xDEADBEEF);
                Pixels actual(dw + 1, 0xDEADBEEF);
                // One entry more than asked for, so the buffer is not empty even if a form's plan
                // size is 0.
                std::vector<pf::DWORD> plan(form->planSize(dw) + 1);
                // The plan is made by the form that uses it, after the fractions are final, and
                // from the same positions and paired count that go to interpolateRow.
                form->makePlan(plan.data(), positions.data(), paired);
                baseline().interpolateRow(expected.data() + 1, row, positions.data(), nullptr, paired, dw);
                form->interpolateRow(actual.data() + 1, row, positions.data(), plan.data(), paired, dw);
                ASSERT_EQ(actual, expected) << form->name << " " << sw << " -> " << dw;
            }
        }
    }
}

}  // namespace
