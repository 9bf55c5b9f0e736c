/*
 * Exercises a picture handle that is empty or holds an 8-bit or a 32-bit surface, through its
 * public calls. Handles are built by create or by the picture helper, changed, and then read back
 * as plain pixel lists, so a failure shows the actual values. Much of the checking concerns state
 * kept beside the pixels: the owner that hears about changed areas, the alpha plane with its
 * on/off switch, and the colour table. The operations treat that state differently: some keep the
 * owner, some take over another one and some drop it. Empty handles are tested along the way.
 */
#include "surface/UxLayerSurface.h"

#include <gtest/gtest.h>

#include <vector>

#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/scobjPalette.h"
#include "surface/tests/LayerTestSupport.h"

namespace {

using namespace surface::test;

TEST(UxLayerSurface, ChangedAreasReachTheOwner) {
    for (int kind : {UxLayerSurface::k8Bit, UxLayerSurface::k32Bit}) {
        RecordingOwner owner;
        UxLayerSurface handle;
        handle.create(kind, 8, 8, &owner.layer);
        EXPECT_EQ(handle.getOwner(), &owner.layer);

        // A 2 × 2 block placed at (1, 2) covers columns 1 to 2 and rows 2 to 3. The matching
        // rectangle is (1, 2, 3, 4), because right and bottom lie one past the last pixel.
        const FCVSurface source(2, 2, 200);
        source.blt(handle, 1, 2, 0, 0, 2, 2, FCVSurface::kNoKey);
        const FCRect block(1, 2, 3, 4);
        handle.invalidate(&block);
        // A null rectangle must still reach the owner, where it is logged as a default FCRect. The
        // two invalidate calls account for both expected entries, so the blt before them must not
        // add one of its own.
        handle.invalidate(nullptr);
        EXPECT_EQ(owner.changed(), (std::vector<FCRect>{FCRect(1, 2, 3, 4), FCRect()})) << kind;

        // A copy has no owner and reports to nobody; neither does a picture
        // whose owner was taken away, nor an empty handle.
        UxLayerSurface copy(handle);
        EXPECT_EQ(copy.getOwner(), nullptr);
        copy.invalidate(nullptr);
        handle.setOwner(nullptr);
        handle.invalidate(&block);
        UxLayerSurface().invalidate(nullptr);
        // The log still holds the two earlier entries, which shows that none of the three calls
        // above was reported.
        EXPECT_EQ(owner.changed().size(), 2u) << kind;
    }
}

TEST(UxLayerSurface, AssignmentKeepsOrTakesTheOwner) {
    RecordingOwner a, b, c;
    // The values start at 0x100 so that they need more than one byte. A path that squeezed them
    // through 8 bits would turn 0x100 into 0 and fail the comparisons below.
    UxLayerSurface full = picture(UxLayerSurface::k32Bit, 2, 1, [](int x, int) { return 0x100 + x; });
    full.setOwner(&b.layer);

    // Into another kind: a new copy, this handle's owner kept.
    UxLayerSurface eight = picture(UxLayerSurface::k8Bit, 4, 4, [](int, int) { return 1; });
    eight.setOwner(&a.layer);
    // The target starts as 4 × 4 in 8 bits and ends as 2 × 1 in 32 bits, so kind and size both
    // follow the source while the owner stays a.
    eight.assign(full);
    EXPECT_EQ(eight.getKind(), UxLayerSurface::k32Bit);
    EXPECT_EQ(eight.getOwner(), &a.layer);
    EXPECT_EQ(words(*eight.surface24()), (std::vector<pf::DWORD>{0x100, 0x101}));

    // Between two of one kind: pixels and owner.
    UxLayerSurface other = picture(UxLayerSurface::k32Bit, 1, 1, [](int, int) { return 7; });
    other.setOwner(&c.layer);
    EXPECT_EQ(other.getOwner(), &c.layer);
    // Here the owner changes from c to b along with the pixels, unlike the assignment across kinds
    // above. Code that assigns handles must allow for both outcomes.
    other = full;
    EXPECT_EQ(other.getOwner(), &b.layer);
    EXPECT_EQ(words(*other.surface24()), (std::vector<pf::DWORD>{0x100, 0x101}));

    UxLayerSurface empty;
    // An empty handle counts as another kind: it keeps its own owner, which is null, and does not
    // pick up b from the source.
    empty.assign(full);
    EXPECT_EQ(empty.getKind(), UxLayerSurface::k32Bit);
    EXPECT_EQ(empty.getOwner(), nullptr);
    // Assigning an empty handle empties the target. assignAs24 differs here, since it leaves the
    // target alone when given an empty handle.
    empty.assign(UxLayerSurface());
    EXPECT_EQ(empty.getKind(), UxLayerSurface::kEmpty);

    // A copy is independent of the original.
    UxLayerSurface copy(full);
    paint24(*copy.surface24(), [](int, int) { return 0; });
    EXPECT_EQ(words(*full.surface24()), (std::vector<pf::DWORD>{0x100, 0x101}));
    EXPECT_NE(copy.surface24(), full.surface24());
}

TEST(UxLayerSurface, CreateSetAndRelease) {
    RecordingOwner owner;
    UxLayerSurface handle;
    handle.create(UxLayerSurface::k8Bit, 5, 3, &owner.layer);
    EXPECT_EQ(handle.getKind(), UxLayerSurface::k8Bit);
    // Rows are padded to a multiple of four bytes: 5 pixels of one byte take 8, while 5 pixels of
    // four bytes take exactly 20.
    EXPECT_EQ(handle.pitch(), 8);
    // The list has 5 × 3 = 15 entries, so the three padding bytes of each row are not part of it.
    EXPECT_EQ(pixelsOf(handle), std::vector<pf::DWORD>(15, 0)) << "filled with index 0";
    handle.create(UxLayerSurface::k32Bit, 5, 3, &owner.layer);
    EXPECT_EQ(handle.getKind(), UxLayerSurface::k32Bit);
    EXPECT_EQ(handle.pitch(), 20);
    // The refused call also passes a null owner and a size of 1 × 1. The owner must survive, so
    // the kind has to be checked before anything is changed.
    handle.create(3, 1, 1, nullptr);
    EXPECT_EQ(handle.getKind(), UxLayerSurface::k32Bit) << "other kinds do nothing";
    EXPECT_EQ(handle.getOwner(), &owner.layer);

    // A copy of a surface keeps the owner unless another is given.
    const FCVSurface eight(2, 2, 4);
    handle.setSurface(eight);
    EXPECT_EQ(handle.getKind(), UxLayerSurface::k8Bit);
    EXPECT_EQ(handle.getOwner(), &owner.layer);
    EXPECT_EQ(pixelsOf(handle), std::vector<pf::DWORD>(4, 4));
    // Passing nullptr explicitly clears the owner, while leaving the argument out, as in the
    // setSurface call above, keeps it. The two cases must stay distinguishable.
    handle.setSurface24(FCVSurface24(3, 1), nullptr);
    EXPECT_EQ(handle.getKind(), UxLayerSurface::k32Bit);
    EXPECT_EQ(handle.getOwner(), nullptr);

    // After release these queries still have to work without a picture behind them, answering with
    // zero, null or kNoKey.
    handle.release();
    EXPECT_EQ(handle.getKind(), UxLayerSurface::kEmpty);
    EXPECT_EQ(handle.width(), 0);
    EXPECT_EQ(handle.bits(), nullptr);
    EXPECT_EQ(handle.pixelAddress(0, 0), nullptr);
    EXPECT_EQ(handle.getDC(), nullptr);
    EXPECT_EQ(handle.resolveKey(-1), FCVSurface::kNoKey);
}

TEST(UxLayerSurface, AlphaAndDrawingQueries) {
    struct Case {
        const char* what;
        UxLayerSurface handle;
        // hasAlpha means that a plane exists, even a switched-off one. active also needs it
        // switched on, and full further needs it to hold byte values instead of levels.
        bool hasAlpha, active, full;
        // 0 without an active plane, 1 for a plane of levels, 2 for a plane of byte values.
        int mode;
        // These two are not opposites: the nibble mode and the empty handle are neither opaque nor
        // additive.
        bool opaque, additive;
    };
    auto eight = [] { return picture(UxLayerSurface::k8Bit, 2, 2, [](int x, int) { return 3 + x; }); };
    auto full = [] { return picture(UxLayerSurface::k32Bit, 2, 2, [](int, int) { return 0; }); };
    // Set up in place: a copy of a handle leaves a switched-off plane behind.
    std::vector<Case> cases;
    // The reserved room exceeds the eleven cases, so push_back never reallocates. Moving to a
    // larger buffer could copy the handles and lose the switched-off planes set up so far.
    cases.reserve(16);
    cases.push_back({"8 plain", eight(), false, false, false, 0, true, false});
    cases.push_back({"8 levels", eight(), true, true, false, 1, false, false});
    // On 8 bits the second argument chooses the plane's form: false gives levels (mode 1), true
    // gives byte values (mode 2).
    cases.back().handle.createAlpha(FCVSurface::kNoKey, false, 16);
    cases.push_back({"8 values", eight(), true, true, true, 2, false, false});
    cases.back().handle.createAlpha(FCVSurface::kNoKey, true, 255);
    cases.push_back({"8 values off", eight(), true, false, false, 0, true, false});
    cases.back().handle.createAlpha(FCVSurface::kNoKey, true, 255);
    cases.back().handle.setAlphaOff();
    cases.push_back({"8 additive", eight(), false, false, false, 0, false, true});
    cases.back().handle.setAdditive();
    cases.push_back({"8 nibble", eight(), false, false, false, 0, false, false});
    cases.back().handle.setNibbleTranslucency();
    cases.push_back({"32 plain", full(), false, false, false, 0, true, false});
    cases.push_back({"32 alpha", full(), true, true, true, 2, false, false});
    // On 32 bits the plane holds byte values even though the argument is false, so mode 2 is
    // expected here.
    cases.back().handle.createAlpha(FCVSurface::kNoKey, false, 0);
    cases.push_back({"32 alpha off", full(), true, false, false, 0, true, false});
    cases.back().handle.createAlpha(FCVSurface::kNoKey, false, 0);
    cases.back().handle.setAlphaOff();
    cases.push_back({"32 alpha on again", full(), true, true, true, 2, false, false});
    cases.back().handle.createAlpha(FCVSurface::kNoKey, false, 0);
    cases.back().handle.setAlphaOff();
    cases.back().handle.setAlphaOn();
    cases.push_back({"empty", UxLayerSurface(), false, false, false, 0, false, false});

    for (const Case& c : cases) {
        EXPECT_EQ(c.handle.hasAlpha(), c.hasAlpha) << c.what;
        EXPECT_EQ(c.handle.hasActiveAlpha(), c.active) << c.what;
        EXPECT_EQ(c.handle.hasFullAlpha(), c.full) << c.what;
        EXPECT_EQ(c.handle.alphaMode(), c.mode) << c.what;
        EXPECT_EQ(c.handle.isOpaque(), c.opaque) << c.what;
        EXPECT_EQ(c.handle.isAdditive(), c.additive) << c.what;
        // alphaSurface follows the active state, not mere existence: a plane that is switched off
        // yields null although hasAlpha is true.
        EXPECT_EQ(c.handle.alphaSurface() != nullptr, c.active) << c.what;
    }
    // Key -1 is replaced by an index from the picture itself, here 3 from the left column, while
    // an explicit index such as 9 passes through. The 32-bit case below has no index keys and
    // answers kNoKey.
    EXPECT_EQ(cases[0].handle.resolveKey(-1), 3);
    EXPECT_EQ(cases[0].handle.resolveKey(9), 9);
    EXPECT_EQ(cases[6].handle.resolveKey(9), FCVSurface::kNoKey);
}

TEST(UxLayerSurface, FillsWithAndWithoutMask) {
    UxLayerSurface full = picture(UxLayerSurface::k32Bit, 2, 1, [](int, int) { return 0; });
    full.fill(0x00FF0000, nullptr, nullptr);
    const auto* bytes = static_cast<const pf::BYTE*>(full.bits());
    // The colour 0x00FF0000 is stored unchanged as a little-endian word, so red lands in the third
    // byte. getPixel returns it in GDI's order with red lowest, hence 0x000000FF.
    EXPECT_EQ((std::vector<int>(bytes, bytes + 4)), (std::vector<int>{0, 0, 255, 0}));
    EXPECT_EQ(full.getPixel(1, 0), 0x000000FFu);

    const FCVSurface mask = [] {
        FCVSurface m(2, 2, -1);
        // Mask index 1 lets the fill through and 0 blocks it, so the pixel at (1, 0) is the one
        // left out.
        paint(m, [](int x, int y) { return x == 1 && y == 0 ? 0 : 1; });
        return m;
    }();
    struct Case {
        int kind;
        pf::DWORD color;
        const FCRect* rect;
        std::vector<pf::DWORD> expected;  // 4 × 3 pixel values, background 0
    };
    // The mask's top left corner is laid on the rectangle's, at (2, 1). Pixel (3, 1) meets the
    // blocking entry and stays 0, while (2, 1), (2, 2) and (3, 2) are filled.
    const FCRect corner(2, 1, 9, 9);  // larger than the mask: cut to it
    const pf::DWORD c8 = 0x34;  // the low byte of 0x00ABCD34
    const pf::DWORD c32 = 0x00ABCDEF;
    const std::vector<Case> cases{
        {UxLayerSurface::k8Bit, 0x00ABCD34, nullptr, {c8, 0, 0, 0, c8, c8, 0, 0, 0, 0, 0, 0}},
        {UxLayerSurface::k8Bit, 0x00ABCD34, &corner, {0, 0, 0, 0, 0, 0, c8, 0, 0, 0, c8, c8}},
        {UxLayerSurface::k32Bit, c32, &corner, {0, 0, 0, 0, 0, 0, c32, 0, 0, 0, c32, c32}},
    };
    for (const Case& c : cases) {
        UxLayerSurface handle = picture(c.kind, 4, 3, [](int, int) { return 0; });
        handle.fill(c.color, c.rect, &mask);
        const std::vector<pf::DWORD> got =
            c.kind == UxLayerSurface::k32Bit ? words(*handle.surface24()) : pixelsOf(handle);
        EXPECT_EQ(got, c.expected) << c.kind;
    }

    UxLayerSurface eight = picture(UxLayerSurface::k8Bit, 2, 1, [](int, int) { return 0; });
    eight.fill(0x1234, nullptr, nullptr);
    EXPECT_EQ(pixelsOf(eight), (std::vector<pf::DWORD>{0x34, 0x34}));
    eight.createAlpha(FCVSurface::kNoKey, true, 0);
    eight.fillAlpha(77, nullptr);
    EXPECT_EQ(indices(*eight.surface8()->getAlphaSurface()), (std::vector<int>{77, 77}));
}

TEST(UxLayerSurface, ColourTableOnlyOnEightBits) {
    UxLayerSurface full = picture(UxLayerSurface::k32Bit, 1, 1, [](int, int) { return 0; });
    UxLayerSurface eight = picture(UxLayerSurface::k8Bit, 1, 1, [](int, int) { return 0; });
    const pf::RGBQUAD entry{1, 2, 3, 0};
    scobjPalette palette;
    EXPECT_FALSE(full.setPaletteColor(5, 10, 20, 30));
    EXPECT_FALSE(full.setPalette(&entry, 0, 1));
    EXPECT_FALSE(full.copyPaletteEntries(&entry, 0, 0, 1));
    EXPECT_FALSE(full.copyPaletteTo(palette));
    // The target has a colour table but the source has none, so the call must fail from this side
    // as well.
    EXPECT_FALSE(eight.setPaletteFromLayer(full, 0, 256));
    EXPECT_EQ(words(*full.surface24()), (std::vector<pf::DWORD>{0}));

    EXPECT_TRUE(eight.setPaletteColor(5, pf::RGB(10, 20, 30)));
    EXPECT_EQ(colorOf(eight.surface8()->getColorTable()[5]), 0x000A141Eu);
    EXPECT_EQ(colorOf(sectionTable(*eight.surface8())[5]), 0x000A141Eu) << "applied to the section";
    EXPECT_TRUE(eight.setPaletteColor(6, 1, 2, 3));
    EXPECT_EQ(colorOf(eight.surface8()->getColorTable()[6]), 0x00010203u);

    UxLayerSurface other = picture(UxLayerSurface::k8Bit, 1, 1, [](int, int) { return 0; });
    // Start 5 and count 2 copy entries 5 and 6. Entry 7 must keep the default grey, which catches
    // a copy that runs one too far.
    EXPECT_TRUE(other.setPaletteFromLayer(eight, 5, 2));
    EXPECT_EQ(colorOf(other.surface8()->getColorTable()[6]), 0x00010203u);
    EXPECT_EQ(colorOf(other.surface8()->getColorTable()[7]), grey(7));
    EXPECT_TRUE(other.copyPaletteTo(palette));
    EXPECT_EQ(palette.getColor(5), pf::RGB(10, 20, 30));
}

TEST(UxLayerSurface, ThirtyTwoBitCopyOfAnEightBitHandle) {
    RecordingOwner owner;
    UxLayerSurface eight = picture(UxLayerSurface::k8Bit, 2, 1, [](int x, int) { return 10 + x; });
    eight.createAlpha(FCVSurface::kNoKey, false, 0);
    // The plane holds levels 8 and 16, where 16 is full opacity. Grey 10 at level 8 over black
    // gives 10 × 8 / 16 = 5, and grey 11 at level 16 stays 11. As byte values the levels become
    // 128 and 255.
    paint(*eight.surface8()->getAlphaSurface(), [](int x, int) { return 8 + 8 * x; });

    UxLayerSurface handle;
    handle.create(UxLayerSurface::k8Bit, 1, 1, &owner.layer);
    handle.assignAs24(eight);
    ASSERT_EQ(handle.getKind(), UxLayerSurface::k32Bit);
    EXPECT_EQ(handle.getOwner(), &owner.layer);
    // Drawn through the plane onto black, the plane copied as values.
    EXPECT_EQ(words(*handle.surface24()), (std::vector<pf::DWORD>{grey(5), grey(11)}));
    EXPECT_EQ(alphaBytes(*handle.surface24()), (std::vector<int>{128, 255}));

    // A picture of the same size is kept; without a plane on the source the
    // plane goes.
    UxLayerVSurface24* kept = handle.surface24();
    eight.deleteAlpha();
    handle.assignAs24(eight);
    // The same object must be reused, not merely an equal one, so a pointer obtained from
    // surface24 stays usable across this call.
    EXPECT_EQ(handle.surface24(), kept);
    EXPECT_EQ(kept->getAlphaSurface(), nullptr);
    EXPECT_EQ(words(*kept), (std::vector<pf::DWORD>{grey(10), grey(11)}));

    // Assigning a handle to itself must not lose the pixels it is reading from.
    handle.assignAs24(handle);
    EXPECT_EQ(words(*handle.surface24()), (std::vector<pf::DWORD>{grey(10), grey(11)}));
    handle.assignAs24(UxLayerSurface());
    EXPECT_EQ(handle.getKind(), UxLayerSurface::k32Bit) << "an empty other changes nothing";

    // A picture without pixels gives a 32-bit one without pixels.
    UxLayerSurface unloaded;
    // The handle is not empty here: it has the 8-bit kind, but its surface has no bitmap.
    // assignAs24 therefore replaces the target, where an empty source leaves it untouched.
    unloaded.setSurface(FCVSurface(FCVSurface::NoBitmap{}));
    ASSERT_EQ(unloaded.getKind(), UxLayerSurface::k8Bit);
    handle.assignAs24(unloaded);
    EXPECT_EQ(handle.getKind(), UxLayerSurface::k32Bit);
    EXPECT_EQ(handle.bits(), nullptr);
    EXPECT_EQ(handle.getOwner(), &owner.layer);
}

}  // namespace
