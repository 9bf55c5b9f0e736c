// Clippers: the masks by name, file and picture, the layers' assignments
// by range and by mode, the text form of the clipper set in its current
// and older forms, and a layer drawn through a 0/255 mask against
// ImageMagick's composite with the same mask.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/testing/LargestAllocation.h"
#include "platform/testing/ScopedFileOpenCount.h"
#include "platform/testing/TempDrive.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCLayerViewportClipper.h"
#include "viewport/tests/ShellPictures.h"

namespace {

using pf::testing::TempDrive;
using viewport::test::output;
using viewport::test::run;
using viewport::test::writeRgb;

// A 64 × 48 viewport; the layers are 8 × 8 at (0, 0).
struct Clippers {
    FCLayerViewport viewport{nullptr, FCString("view"), 0, 0, 64, 48};

    void layer(int index, int flags = 0) {
        viewport.createLayer(index, 8, 8, 0, 0, 8, 8, 0, 0, 8, 8, 0, 0, -2, 16, -1, flags);
    }
    int clipperOf(int index) { return viewport.getLayer(index)->getProxyIndex(); }
    std::string text() {
        FCString saved;
        viewport.saveClippers(saved);
        return saved.getText();
    }
    // The mask byte of a slot at (x, y); −1 without a mask.
    int maskAt(int slot, int x, int y) {
        FCVSurface* mask = viewport.getProxySurface(slot);
        return mask != nullptr ? mask->getPixel(x, y) : -1;
    }
};

TEST(FCLayerViewportClipper, MasksByNameFileAndPicture) {
    TempDrive drive('C');
    const std::string dir = drive.hostPath("");
    ASSERT_TRUE(run("convert -size 64x48 xc:black -fill white -draw 'rectangle 10,5 20,15' -depth 8 "
                    "-type Grayscale " + dir + "whole.png"));
    ASSERT_TRUE(run("convert -size 6x4 xc:white -depth 8 -type Grayscale " + dir + "small.png"));
    drive.writeFile("notapicture.png", "no picture at all");

    FCLayerViewportClipper clipper;
    int first = 0;
    int last = 0;
    EXPECT_FALSE(clipper.getRange(&first, &last));
    EXPECT_FALSE(clipper.create(8, "0x00", 0, 5, 64, 48, nullptr, nullptr));
    EXPECT_FALSE(clipper.create(0, nullptr, 0, 5, 64, 48, nullptr, nullptr));

    struct Case {
        const char* what;
        std::string name;
        bool rect;
        bool made;
        int x, y, value;  // a mask byte
        int x2, y2, value2;
        pf::DWORD opens;  // of the file: the probe's open is the one the picture is read through
    };
    const Case cases[] = {
        {"zeros", "0x00", false, true, 3, 3, 0, 63, 47, 0, 0},
        {"255s", "0xFF", false, true, 3, 3, 255, 63, 47, 255, 0},
        {"a file of the client size", "C:\\whole.png", true, true, 15, 10, 255, 9, 10, 0, 1},
        {"a smaller file at rect's corner", "C:\\small.png", true, true, 30, 20, 255, 29, 20, 0, 1},
        {"a smaller file at (0, 0)", "C:\\small.png", false, true, 5, 3, 255, 6, 3, 0, 1},
        {"a missing file", "C:\\missing.png", false, false, 0, 0, 0, 0, 0, 0, 0},
        {"not a picture", "C:\\notapicture.png", false, false, 0, 0, 0, 0, 0, 0, 1},
    };
    const FCRect rect(30, 20, 50, 40);
    for (const Case& c : cases) {
        FCLayerViewportClipper made;
        pf::testing::ScopedFileOpenCount count(c.name.c_str());
        EXPECT_EQ(made.create(4, c.name.c_str(), 2, 9, 64, 48, nullptr, c.rect ? &rect : nullptr), c.made) << c.what;
        EXPECT_EQ(count.opens(), c.opens) << c.what;
        if (!c.made) {
            EXPECT_EQ(made.getMask(), nullptr) << c.what;
            EXPECT_EQ(made.getSlot(), -1) << c.what;
            continue;
        }
        ASSERT_NE(made.getMask(), nullptr) << c.what;
        EXPECT_EQ(made.getMask()->getWidth(), 64) << c.what;
        EXPECT_EQ(made.getMask()->getHeight(), 48) << c.what;
        EXPECT_EQ(made.getMask()->getPixel(c.x, c.y), c.value) << c.what;
        EXPECT_EQ(made.getMask()->getPixel(c.x2, c.y2), c.value2) << c.what;
        EXPECT_EQ(made.getFlags(), 0u) << c.what;
        FCString text;
        made.appendText(text);
        EXPECT_EQ(std::string(text.getText()), "4,2,9," + c.name + ",0") << c.what;
    }

    // A picture scaled into the rectangle of a mask of zeros.
    FCVSurface picture(10, 10, 200);
    ASSERT_TRUE(clipper.create(1, "picture", 3, 4, 64, 48, &picture, &rect));
    EXPECT_EQ(clipper.getFlags(), FCLayerViewportClipper::kFromPicture);
    EXPECT_EQ(clipper.getMask()->getPixel(30, 20), 200);
    EXPECT_EQ(clipper.getMask()->getPixel(49, 39), 200);
    EXPECT_EQ(clipper.getMask()->getPixel(50, 39), 0);
    EXPECT_EQ(clipper.getMask()->getPixel(29, 20), 0);
    ASSERT_TRUE(clipper.getRange(&first, &last));
    EXPECT_EQ(first, 3);
    EXPECT_EQ(last, 4);
    clipper.release();
    EXPECT_EQ(clipper.getMask(), nullptr);
    EXPECT_FALSE(clipper.getRange(&first, &last));
    EXPECT_EQ(clipper.getSlot(), -1);
}

TEST(FCLayerViewportClipper, LayersTakeClippersByRangeAndByMode) {
    Clippers c;
    c.layer(12);  // made before the clipper: not assigned by the creation
    c.viewport.createClipper(0, "0xFF", 10, 20, nullptr, nullptr);
    c.layer(15);
    c.layer(21);
    c.layer(16, FCLayerViewport::kLayerNoClipper);
    EXPECT_EQ(c.clipperOf(15), 0);
    EXPECT_EQ(c.clipperOf(21), -1);
    EXPECT_EQ(c.clipperOf(16), -1);
    EXPECT_EQ(c.clipperOf(12), -1);
    EXPECT_EQ(c.viewport.getProxySurface(0), c.viewport.getClipper(0)->getMask());
    EXPECT_EQ(c.viewport.getProxySurface(8), nullptr);

    // Mode 0 leaves a layer with another clipper as it is; mode 1 takes
    // only those; mode 2 takes them all.
    c.viewport.createClipper(5, "0x00", 12, 16, nullptr, nullptr);
    struct Step {
        int mode;
        int layer12, layer15, layer16;
    };
    const Step steps[] = {
        {FCLayerViewport::kAssignUnclipped, 5, 0, 5},
        {3, 5, 0, 5},  // other modes do nothing
    };
    for (const Step& step : steps) {
        c.viewport.assignClipper(5, step.mode);
        EXPECT_EQ(c.clipperOf(12), step.layer12) << step.mode;
        EXPECT_EQ(c.clipperOf(15), step.layer15) << step.mode;
        EXPECT_EQ(c.clipperOf(16), step.layer16) << step.mode;
    }
    c.viewport.setLayerClipper(16, -1);
    c.viewport.setLayerClipper(12, 0);
    c.viewport.assignClipper(5, FCLayerViewport::kAssignClipped);
    EXPECT_EQ(c.clipperOf(12), 5);
    EXPECT_EQ(c.clipperOf(15), 5);
    EXPECT_EQ(c.clipperOf(16), -1);
    c.viewport.setLayerClipper(15, 0);
    c.viewport.assignClipper(5, FCLayerViewport::kAssignAll);
    EXPECT_EQ(c.clipperOf(15), 5);
    EXPECT_EQ(c.clipperOf(16), 5);

    // Last below first does nothing: the old clipper of the slot stays.
    c.viewport.createClipper(0, "0x00", 20, 10, nullptr, nullptr);
    int first = 0;
    int last = 0;
    ASSERT_TRUE(c.viewport.getClipperRange(0, &first, &last));
    EXPECT_EQ(c.maskAt(0, 0, 0), 255);
    EXPECT_EQ(first, 10);
    // So do names that the text form could not read back.
    for (const char* name : {"a,b.png", "a|b.png"}) {
        c.viewport.createClipper(6, name, 0, 1, nullptr, nullptr);
        EXPECT_EQ(c.viewport.getClipper(6), nullptr) << name;
    }
    c.viewport.setClipperRange(0, 30, 25);
    ASSERT_TRUE(c.viewport.getClipperRange(0, &first, &last));
    EXPECT_EQ(first, 25);
    EXPECT_EQ(last, 30);
    EXPECT_FALSE(c.viewport.getClipperRange(7, &first, &last));
    EXPECT_EQ(first, -2);
    EXPECT_EQ(last, -2);

    // A clipper made again drops its layers; so does one deleted with
    // clearLayers; a clipper that cannot be made leaves the slot empty.
    c.viewport.createClipper(5, "0x00", 12, 16, nullptr, nullptr);
    EXPECT_EQ(c.clipperOf(15), -1);
    c.viewport.assignClipper(5, FCLayerViewport::kAssignAll);
    c.viewport.deleteClipper(5, false);
    EXPECT_EQ(c.clipperOf(15), 5);
    c.viewport.clearClipperAssignments(5);
    EXPECT_EQ(c.clipperOf(15), -1);
    c.viewport.setLayerClipper(21, 0);
    c.viewport.createClipper(0, "C:\\missing.png", 0, 30, nullptr, nullptr);
    EXPECT_EQ(c.viewport.getClipper(0), nullptr);
    EXPECT_EQ(c.clipperOf(21), -1);
    c.viewport.createClipper(1, "0xFF", 0, 30, nullptr, nullptr);
    c.viewport.assignClipper(1, FCLayerViewport::kAssignAll);
    c.viewport.deleteClipper(-1, true);
    for (int index : {12, 15, 16, 21}) EXPECT_EQ(c.clipperOf(index), -1) << index;
}

TEST(FCLayerViewportClipper, TheTextFormOfTheClipperSet) {
    TempDrive drive('C');
    const std::string dir = drive.hostPath("");
    ASSERT_TRUE(run("convert -size 8x8 xc:gray50 -depth 8 -type Grayscale " + dir + "pic.png"));
    Clippers c;
    EXPECT_EQ(c.text(), "") << "no clipper, no text";

    struct Case {
        const char* what;
        std::string text;
        int slot;            // a slot that must hold a clipper after the load
        int first, last;
        int maskValue;       // its byte at (40, 30)
        FCRect clipperRect;  // after the load
    };
    const Case cases[] = {
        {"only slot 2", "8,1,0,0,0,0|||2,5,9,0xFF,0|||||", 2, 5, 9, 255, FCRect()},
        {"the older form", "8|0,0,5,0x00", 0, 0, 5, 0, FCRect()},
        {"a picture loaded by its name", "8,1,32,24,16,16||1,3,4,C:\\pic.png,1||||||", 1, 3, 4, 127,
         FCRect(32, 24, 48, 40)},
    };
    for (const Case& k : cases) {
        c.viewport.loadClippers(FCString(k.text.c_str()), nullptr);
        for (int slot = 0; slot < FCLayerViewport::kClipperCount; ++slot) {
            EXPECT_EQ(c.viewport.getClipper(slot) != nullptr, slot == k.slot) << k.what << " " << slot;
        }
        int first = 0;
        int last = 0;
        ASSERT_TRUE(c.viewport.getClipperRange(k.slot, &first, &last)) << k.what;
        EXPECT_EQ(first, k.first) << k.what;
        EXPECT_EQ(last, k.last) << k.what;
        EXPECT_NEAR(c.maskAt(k.slot, 40, 30), k.maskValue, 1) << k.what;
        EXPECT_EQ(c.viewport.getClipperRect(), k.clipperRect) << k.what;
    }
    // The current form reads back to the same text.
    EXPECT_EQ(c.text(), "8,1,32,24,16,16||1,3,4,C:\\pic.png,1||||||");
    c.viewport.loadClippers(FCString("8,1,0,0,0,0|||2,5,9,0xFF,0|||||"), nullptr);
    EXPECT_EQ(c.text(), "8,1,0,0,0,0|||2,5,9,0xFF,0|||||");

    // The caller's picture is taken; a missing one is loaded from the name
    // and handed back.
    FCLayerViewport::ClipperPictures pictures;
    pictures[3] = std::make_unique<FCVSurface>(4, 4, 9);
    c.viewport.loadClippers(FCString("8,1,0,0,64,48||||3,0,1,given,1|4,0,1,C:\\pic.png,1|||"), &pictures);
    EXPECT_EQ(c.maskAt(3, 40, 30), 9);
    ASSERT_NE(pictures[4], nullptr);
    EXPECT_EQ(pictures[4]->getWidth(), 8);
    EXPECT_NEAR(c.maskAt(4, 40, 30), 127, 1);

    // Resizing scales the pictures again into the new rectangle.
    FCVSurface* const given[FCLayerViewport::kClipperCount] = {nullptr, nullptr, nullptr, pictures[3].get()};
    c.viewport.resizeClippers(FCRect(0, 0, 10, 10), given);
    EXPECT_EQ(c.viewport.getClipperRect(), FCRect(0, 0, 10, 10));

    // Broken texts make what they can and nothing else.
    for (const char* broken : {"", "8,1,0,0,0,0", "8,1|9,0,1,0xFF,0|x|2,3", "8,1||-1,0,1,0xFF,0"}) {
        c.viewport.loadClippers(FCString(broken), nullptr);
        EXPECT_EQ(c.text(), "") << broken;
    }
}

// A header rectangle must lie in the 64 × 48 client area, the mask the
// pictures are scaled into: a larger one once scaled a picture into 1 GB,
// and widths near the largest number wrapped. Such a text makes nothing, at
// once and without a large block, and the clipper rectangle stays; the
// largest rectangles, and one given with negative extents, still load.
TEST(FCLayerViewportClipper, AHeaderRectangleOutsideTheClientAreaIsRefused) {
    Clippers c;
    c.viewport.loadClippers(FCString("8,1,1,2,3,4||1,0,1,given,1||||||"), nullptr);  // the rectangle that stays
    const FCRect before(1, 2, 4, 6);
    ASSERT_EQ(c.viewport.getClipperRect(), before);
    struct Case {
        const char* header;
        bool loads;
        FCRect rect;  // after the load
    };
    const Case cases[] = {
        {"8,1,0,0,32000,32000", false, before},
        {"8,1,0,0,65,48", false, before},
        {"8,1,0,0,64,49", false, before},
        {"8,1,1,0,64,48", false, before},
        {"8,1,-1,0,8,8", false, before},
        {"8,1,10,10,-11,8", false, before},
        {"8,1,1,0,2147483647,8", false, before},
        {"8,1,0,0,4294967304,8", false, before},
        {"8,1,9223372036854775807,0,9223372036854775807,8", false, before},
        {"8,1,0,-9223372036854775808,8,-9223372036854775808", false, before},
        {"8,1,0,0,64,48", true, FCRect(0, 0, 64, 48)},
        {"8,1,64,48,-64,-48", true, FCRect(0, 0, 64, 48)},
    };
    FCLayerViewport::ClipperPictures pictures;
    pictures[1] = std::make_unique<FCVSurface>(4, 4, 9);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.header);
        pf::testing::LargestAllocation largest;
        const auto start = std::chrono::steady_clock::now();
        c.viewport.loadClippers(FCString((std::string(k.header) + "||1,0,1,given,1||||||").c_str()), &pictures);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        EXPECT_LT(largest.bytes(), std::size_t{1} << 20);
        EXPECT_EQ(c.viewport.getClipper(1) != nullptr, k.loads);
        EXPECT_EQ(c.viewport.getClipperRect(), k.rect);
        if (k.loads) {
            EXPECT_EQ(c.maskAt(1, 63, 47), 9);
        }
        c.viewport.loadClippers(FCString("8,1,1,2,3,4||1,0,1,given,1||||||"), &pictures);
    }
}

// A slot given twice in one text: the later entry replaces the earlier one
// whole. It once took the picture the earlier entry had loaded under its
// own name, so that the saved text named a picture the mask was not made
// of, or none at all, and the next load dropped the clipper. Saved, the
// text names the picture the mask is made of (or none), hands that picture
// back, and reads back to the same clippers.
TEST(FCLayerViewportClipper, ALaterEntryOfASlotReplacesTheEarlierWhole) {
    TempDrive drive('F');
    const std::string dir = drive.hostPath("");
    ASSERT_TRUE(run("convert -size 4x4 xc:black -depth 8 -type Grayscale " + dir + "p.png"));
    ASSERT_TRUE(run("convert -size 6x4 xc:white -depth 8 -type Grayscale " + dir + "q.png"));
    struct Case {
        const char* what;
        const char* text;
        const char* saved;
        int mask;     // slot 0's byte at (40, 30), -1 without a clipper
        int picture;  // the width of slot 0's picture handed back, 0 for none
    };
    const Case cases[] = {
        {"the later names no picture", ",1|,,,F:\\p.png,3|,,,,1", "", -1, 0},
        {"the later names another picture", "8,1,0,0,64,48|0,0,1,F:\\p.png,1|0,2,3,F:\\q.png,1||||||",
         "8,1,0,0,64,48|0,2,3,F:\\q.png,1|||||||", 255, 6},
        {"the later is made by name", "8,1,0,0,64,48|0,0,1,F:\\p.png,1|0,2,3,0xFF,0||||||",
         "8,1,0,0,64,48|0,2,3,0xFF,0|||||||", 255, 0},
        {"the later's picture is missing", "8,1,0,0,64,48|0,0,1,F:\\q.png,1|0,2,3,F:\\none.png,1||||||", "", -1, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        for (const char* text : {k.text, k.saved}) {
            Clippers c;
            FCLayerViewport::ClipperPictures pictures;
            c.viewport.loadClippers(FCString(text), &pictures);
            EXPECT_EQ(c.text(), k.saved) << text;
            EXPECT_EQ(c.maskAt(0, 40, 30), k.mask) << text;
            EXPECT_EQ(pictures[0] != nullptr ? pictures[0]->getWidth() : 0, k.picture) << text;
        }
    }
}

TEST(FCLayerViewportClipper, ALayerThroughAMaskMatchesImageMagick) {
    TempDrive drive('C');
    const std::string dir = drive.hostPath("");
    ASSERT_TRUE(run("convert -size 64x48 gradient:navy-orange -depth 8 PNG24:" + dir + "back.png"));
    ASSERT_TRUE(run("convert -size 64x48 xc:black +antialias -fill white -draw 'circle 30,22 30,4' "
                    "-draw 'rectangle 50,0 63,10' -depth 8 -type Grayscale " + dir + "mask.png"));
    ASSERT_TRUE(run("convert -size 64x48 gradient:red-green -depth 8 PNG24:" + dir + "layer24.png"));
    ASSERT_TRUE(run("convert -seed 3 -size 64x48 plasma:yellow-blue -colors 64 -type Palette BMP3:" + dir +
                    "layer8.bmp"));
    ASSERT_TRUE(run("composite " + dir + "layer24.png " + dir + "back.png " + dir + "mask.png " + dir + "e24.png"));
    ASSERT_TRUE(run("composite " + dir + "layer8.bmp " + dir + "back.png " + dir + "mask.png " + dir + "e8.png"));

    struct Case {
        const char* file;
        int flags;
        const char* expected;
    };
    const Case cases[] = {{"layer24.png", FCLayerViewport::kLayerFullColour, "e24.png"}, {"layer8.bmp", 0, "e8.png"}};
    for (const Case& k : cases) {
        FCLayerViewport viewport(nullptr, FCString("view"), 0, 0, 64, 48);
        viewport.createLayerBase((drive.root() + "back.png").c_str());
        viewport.createClipper(2, "C:\\mask.png", 0, 9, nullptr, nullptr);
        viewport.loadLayer(4, (drive.root() + k.file).c_str(), -2, 16, -1, k.flags, 0, 0);
        ASSERT_EQ(viewport.getLayer(4)->getProxyIndex(), 2);
        viewport.showLayer(4, FCLayerViewport::kNoTransition, 16);
        EXPECT_EQ(viewport.findCoveringLayer(true), -1) << "a clipped layer never covers";
        viewport.invalidate(FCRect(0, 0, 64, 48), false);
        writeRgb(viewport.getSurface(), dir + "back.rgb");
        EXPECT_EQ(output("compare -metric AE -size 64x48 -depth 8 rgb:" + dir + "back.rgb " + dir + k.expected +
                         " null:"),
                  "0")
            << k.file;
    }
}

}  // namespace
