/*
 * Tests a numbered list of picture frames: cutting strips into it, drawing from it, adding to it,
 * streaming it and copying it. Pictures are built so that a pixel's value tells which column or
 * frame it came from, and the checks read single pixels back. The stream tests assemble the
 * expected or damaged bytes by hand from small helpers and hold them against what the frames write
 * or accept. One shared helper builds a list with an empty frame in the middle, which the stream
 * and copy tests use.
 */
#include "surface/FCAnimationSurface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/Diagnostic.h"
#include "foundation/FCFile.h"
#include "foundation/LittleEndian.h"
#include "platform/testing/LargestAllocation.h"
#include "platform/testing/TempDrive.h"
#include "surface/FCVSurface.h"
#include "surface/tests/ImageMagick.h"
#include "surface/tests/SurfaceTestSupport.h"

namespace {

using namespace surface::test;
using platform::testing::TempDrive;
using Bytes = std::vector<pf::BYTE>;

// The FCString record of a tag.
Bytes tag(const std::string& name) {
    Bytes out;
    // Three 32-bit words come before the text, the third being its length with the closing zero. A
    // tag of n characters therefore takes 12 + n + 1 bytes.
    appendU32(out, 0x7FFFFFFF);
    appendU32(out, 0);
    appendU32(out, static_cast<std::uint32_t>(name.size() + 1));
    out.insert(out.end(), name.begin(), name.end());
    out.push_back(0);
    return out;
}

// The cast keeps the bit pattern of negative values, so -1 is appended as 0xFFFFFFFF.
void appendInt(Bytes& out, int value) { appendU32(out, static_cast<std::uint32_t>(value)); }

void append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

// A strip whose every pixel is its column (mod 256), with a colour table
// entry 7 of its own.
FCVSurface columnStrip(int width, int height) {
    FCVSurface strip(width, height, 0);
    paint(strip, [](int x, int) { return x & 0xFF; });
    // Entry 7 marks this table, so a cut frame can be shown to carry the strip's colours and not
    // some default ones.
    strip.setPaletteEntry(7, 10, 20, 30);
    strip.applyColorTable(true);
    return strip;
}

// A frame of the size filled with the index.
FCVSurface filled(int width, int height, int index) { return FCVSurface(width, height, index); }

TEST(FCAnimationSurfaceCut, EqualFramesFromTheLeftWithTheirKeys) {
    struct Case {
        bool useKey;
        int key;
        int storedKey;
    };
    // Without useKey the stored key is -2 whatever was passed, as the 5 and the -3 show. With it
    // the key is stored unchanged, -1 included.
    const Case cases[] = {{false, 5, -2}, {true, 5, 5}, {true, -1, -1}, {false, -3, -2}};
    for (const Case& c : cases) {
        // 130 columns cut into 4 give frames of 130 / 4 = 32 columns, and the last 2 columns are
        // dropped. Frame 3 thus starts at column 96 and ends at column 127.
        const FCVSurface strip = columnStrip(130, 20);
        FCAnimationSurface frames;
        frames.cut(4, strip, c.useKey, c.key);
        ASSERT_EQ(frames.getCount(), 4);
        for (int i = 0; i < 4; ++i) {
            FCAnimationSurfaceContainer* frame = frames.frame(i);
            ASSERT_NE(frame, nullptr);
            EXPECT_EQ(frame->getKey(), c.storedKey);
            const FCVSurface* picture = frame->surface().surface8();
            ASSERT_NE(picture, nullptr);
            EXPECT_EQ(picture->getWidth(), 32);
            EXPECT_EQ(picture->getHeight(), 20);
            EXPECT_EQ(picture->getPixel(0, 0), 32 * i);
            EXPECT_EQ(picture->getPixel(31, 19), 32 * i + 31);
            EXPECT_EQ(picture->getColorTable()[7].rgbBlue, 30);
        }
        // One past the last frame and a negative number both give null, with no exception.
        EXPECT_EQ(frames.frame(4), nullptr);
        EXPECT_EQ(frames.frame(-1), nullptr);
    }
}

TEST(FCAnimationSurfaceCut, AlphaPlaneIsCutAlongAndNarrowStripsAddNothing) {
    FCVSurface strip = columnStrip(8, 2);
    strip.createAlpha(FCVSurface::kNoKey, true, 0);
    // Each alpha value encodes its own position. The second frame starts at column 4, so its
    // corner holds 100 + 4 = 104, and its pixel (3, 1) comes from column 7, row 1: 100 + 7 + 10 =
    // 117.
    paint(*strip.getAlphaSurface(), [](int x, int y) { return 100 + x + 10 * y; });
    FCAnimationSurface frames;
    frames.cut(2, strip, false, 0);
    ASSERT_EQ(frames.getCount(), 2);
    const FCVSurface* second = frames.frame(1)->surface().surface8();
    ASSERT_TRUE(second->isAlphaReady());
    EXPECT_EQ(second->getAlphaSurface()->getPixel(0, 0), 104);
    EXPECT_EQ(second->getAlphaSurface()->getPixel(3, 1), 117);

    // Nine frames from 8 columns would be 0 columns wide, and zero frames leave nothing to divide
    // by. Both calls must leave the count alone.
    frames.cut(9, strip, false, 0);
    frames.cut(0, strip, false, 0);
    EXPECT_EQ(frames.getCount(), 2);
}

TEST(FCAnimationSurfaceDraw, FramesBeyondCountOrTheVectorDrawNothing) {
    FCAnimationSurface frames;
    // Frame i is filled with index 10 + i, so a drawn pixel names its frame. Only frame 1 gets a
    // key that matches its pixels.
    for (int i = 0; i < 3; ++i) frames.add(filled(4, 3, 10 + i), i == 1 ? 11 : -2);
    FCVSurface target(10, 10, 0);
    frames.drawFrame(target, 2, 1, 1);
    // Frame 1's key is its own index: nothing shows.
    EXPECT_EQ(target.getPixel(2, 1), 0);
    // The 4 x 3 frame placed at (2, 1) covers columns 2 to 5 and rows 1 to 3, so (5, 3) is its
    // last pixel and (6, 3) lies just outside.
    frames.drawFrame(target, 2, 1, 2);
    EXPECT_EQ(target.getPixel(2, 1), 12);
    EXPECT_EQ(target.getPixel(5, 3), 12);
    EXPECT_EQ(target.getPixel(6, 3), 0);
    // Only a 2 x 2 part is drawn, so column 2 of the top row keeps its 0 although the whole frame
    // is 4 wide.
    frames.drawFramePart(target, 0, 0, 1, 1, 2, 2, 0);
    EXPECT_EQ(target.getPixel(0, 0), 10);
    EXPECT_EQ(target.getPixel(2, 0), 0);

    FCVSurface untouched(10, 10, 0);
    // With 3 frames and a capacity of 32, number 10 is past the count but inside the vector, 40 is
    // past both, and -1 is negative. The capacity checked afterwards shows that asking for frame
    // 40 did not grow the vector.
    frames.drawFrame(untouched, 0, 0, 10);
    frames.drawFrame(untouched, 0, 0, 40);
    frames.drawFrame(untouched, 0, 0, -1);
    EXPECT_EQ(indices(untouched), std::vector<int>(100, 0));
    EXPECT_EQ(frames.getCapacity(), 32u);

    // The same frames also draw into a layer handle, here onto its 8-bit surface.
    UxLayerSurface layer;
    layer.create(UxLayerSurface::k8Bit, 6, 6, nullptr);
    frames.drawFrame(layer, 1, 1, 0);
    EXPECT_EQ(layer.surface8()->getPixel(1, 1), 10);
}

TEST(FCAnimationSurfaceDraw, AlphaPlaneGoesToAnEnabledDestinationPlane) {
    FCVSurface picture = filled(2, 2, 9);
    picture.createAlpha(FCVSurface::kNoKey, true, 200);
    FCAnimationSurface frames;
    frames.add(picture, -2);
    FCVSurface target(4, 4, 0);
    // The destination plane starts at 0 and the frame's plane is all 200, so the 200 at (1, 1) can
    // only have come from the frame, while (0, 0) lies outside it.
    target.createAlpha(FCVSurface::kNoKey, true, 0);
    frames.drawFrame(target, 1, 1, 0);
    EXPECT_EQ(target.getAlphaSurface()->getPixel(1, 1), 200);
    EXPECT_EQ(target.getAlphaSurface()->getPixel(0, 0), 0);
}

TEST(FCAnimationSurfaceAdd, EmptyKeyCountsButHoldsNothing) {
    FCAnimationSurface frames;
    EXPECT_FALSE(frames.isLoaded());
    // Key -3 takes a number but leaves the frame empty. The list still counts as loaded, and the
    // next add gets number 1.
    EXPECT_EQ(frames.addFile("T:\\none.bmp", -3), 0);
    EXPECT_EQ(frames.getCount(), 1);
    EXPECT_TRUE(frames.isLoaded());
    EXPECT_TRUE(frames.frame(0)->isEmpty());
    EXPECT_EQ(frames.frame(0)->surface().getKind(), UxLayerSurface::kEmpty);
    EXPECT_EQ(frames.add(filled(2, 2, 1), 4), 1);
}

TEST(FCAnimationSurfaceAdd, StripFileCutIntoFrames) {
    // The strip file is made with ImageMagick, so the test is skipped where that is not installed.
    if (!haveConvert()) GTEST_SKIP() << "no ImageMagick";
    TempDrive drive;
    ASSERT_TRUE(runConvert("-size 36x24 gradient:'#ff0000'-'#0000ff' -type Palette 'BMP3:" +
                           drive.hostPath("strip.bmp") + "'"));
    FCAnimationSurface frames;
    // A frame already in the list makes the strip's frames start at number 1, which is what
    // addStrip returns.
    frames.add(filled(2, 2, 1), -2);
    EXPECT_EQ(frames.addStrip((drive.root() + "strip.bmp").c_str(), 3, 6), 1);
    EXPECT_EQ(frames.getCount(), 4);
    const FCVSurface whole((drive.root() + "strip.bmp").c_str());
    for (int i = 1; i <= 3; ++i) {
        const FCVSurface* frame = frames.frame(i)->surface().surface8();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->getWidth(), 12);
        EXPECT_EQ(frame->getHeight(), 24);
        EXPECT_EQ(frames.frame(i)->getKey(), 6);
        // The strip's 36 columns make three frames of 12, and frame i starts at column 12 * (i -
        // 1) because frame 0 is not part of the strip.
        EXPECT_EQ(frame->getPixel(5, 17), whole.getPixel(12 * (i - 1) + 5, 17));
    }
    // A null path or a frame count of 0 returns 4, the number the next frame would get.
    EXPECT_EQ(frames.addStrip(nullptr, 3, 0), 4);
    EXPECT_EQ(frames.addStrip((drive.root() + "strip.bmp").c_str(), 0, 0), 4);

    FCAnimationSurface cutFromFile;
    cutFromFile.cutFile(3, (drive.root() + "strip.bmp").c_str(), true, 2);
    EXPECT_EQ(cutFromFile.getCount(), 3);
    // Here the frames count from 0, so column 5 of frame 2 is column 2 * 12 + 5 = 29 of the strip.
    EXPECT_EQ(cutFromFile.frame(2)->surface().surface8()->getPixel(5, 17), whole.getPixel(29, 17));
}

// Frames 0 and 2 with their pictures, frame 1 empty.
void fillGapped(FCAnimationSurface& frames) {
    frames.add(filled(3, 2, 21), 4);
    // Key -3 drops the picture, so index 99 must not turn up in any stream or drawing.
    frames.add(filled(3, 2, 99), -3);
    frames.add(filled(5, 1, 22), -1);
}

Bytes surfaceStream(const FCVSurface& surface) {
    FCVSurface copy(surface);
    // The picture's bytes come from FCVSurface's own write, so the comparison tests only the
    // layout that the frame list puts around them.
    FCFile file;
    file.openMemory(64, nullptr);
    copy.write(file);
    return contents(file);
}

TEST(FCAnimationSurfaceStream, BytesListOnlyTheHeldFrames) {
    FCAnimationSurface frames;
    fillGapped(frames);
    // The spare operation changes nothing that is written.
    frames.reserved();
    EXPECT_EQ(frames.getCount(), 3);
    FCFile file;
    file.openMemory(64, nullptr);
    frames.write(file);

    Bytes expected = tag("FCAnimationSurface");
    // The count includes the empty frame, but only held frames follow, each as its number, a
    // container tag, its key and its picture. Number 1 is missing, and that gap is how a reader
    // learns that frame 1 is empty.
    appendInt(expected, 3);
    appendInt(expected, 0);
    append(expected, tag("FCAnimationSurfaceContainer"));
    appendInt(expected, 4);
    append(expected, surfaceStream(filled(3, 2, 21)));
    appendInt(expected, 2);
    append(expected, tag("FCAnimationSurfaceContainer"));
    appendInt(expected, -1);
    append(expected, surfaceStream(filled(5, 1, 22)));
    // This -1 stands where the next frame number would be and ends the list; the -1 before the
    // last picture is that frame's key.
    appendInt(expected, -1);
    EXPECT_EQ(contents(file), expected);
}

TEST(FCAnimationSurfaceStream, ReadRestoresFramesIntoHeldAndEmptyContainers) {
    FCAnimationSurface source;
    fillGapped(source);
    FCFile file;
    file.openMemory(64, nullptr);
    source.write(file);
    const Bytes bytes = contents(file);

    // Into the same object, its pictures changed since.
    source.frame(0)->surface().surface8()->fill(1);
    FCFile again;
    load(again, bytes);
    source.read(again);
    EXPECT_EQ(source.getCount(), 3);
    EXPECT_EQ(source.frame(0)->surface().surface8()->getPixel(2, 1), 21);
    // Ending exactly at the last byte shows that the closing -1 was consumed, so further data
    // could follow in the same file.
    EXPECT_EQ(again.getPosition(), bytes.size());

    // Into a fresh object: the frames are made from the stream.
    FCAnimationSurface fresh;
    FCFile third;
    load(third, bytes);
    fresh.read(third);
    EXPECT_EQ(third.getPosition(), bytes.size());
    ASSERT_EQ(fresh.getCount(), 3);
    EXPECT_EQ(fresh.frame(0)->getKey(), 4);
    EXPECT_TRUE(fresh.frame(1)->isEmpty());
    EXPECT_EQ(fresh.frame(2)->getKey(), -1);
    const FCVSurface* last = fresh.frame(2)->surface().surface8();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->getWidth(), 5);
    EXPECT_EQ(last->getPixel(4, 0), 22);

    // A stream of another tag changes nothing and leaves the file there.
    FCFile other;
    Bytes wrong = tag("FCVSurface");
    load(other, wrong);
    fresh.read(other);
    // The file is back at its start, so another reader could still try the stream.
    EXPECT_EQ(other.getPosition(), 0u);
    EXPECT_EQ(fresh.getCount(), 3);
}

TEST(FCAnimationSurfaceStream, BadIndicesAndShortStreamsEndTheRead) {
    struct Case {
        int index;
        bool memory;
    };
    // -1 is absent because it ends the list, which makes -2 the first bad negative number. 65535
    // is still a good number and 65536 is the first one too large.
    for (const Case c : {Case{-2, true}, Case{-100000, true}, Case{65536, true}, Case{0x7FFFFFFF, true},
                         Case{65535, false}}) {
        Bytes stream = tag("FCAnimationSurface");
        appendInt(stream, 1);
        appendInt(stream, c.index);
        FCFile file;
        load(file, stream);
        FCAnimationSurface frames;
        if (c.memory) {
            try {
                frames.read(file);
                // FAIL also returns from the test, so a bad number that is accepted ends the loop,
                // with the number in the message.
                FAIL() << c.index;
            } catch (const NotEnoughMemoryException& e) {
                EXPECT_STREQ(e.getTitle(), "FCVector - increase");
            }
            // The refusal must come before the vector grows, so the starting capacity of 32 is
            // still there.
            EXPECT_EQ(frames.getCapacity(), 32u) << c.index;
        } else {
            // A good index whose container the stream then lacks: the
            // stream ends where the next index should be.
            EXPECT_THROW(frames.read(file), CannotReadException);
        }
    }
}

// A count beyond what a stream can index is refused before anything asks
// for its containers (39 bytes once made frame() allocate 80 GB); the
// largest count grows the frames by no more than its containers.
TEST(FCAnimationSurfaceStream, CountsBeyondTheIndicesAreRefused) {
    for (const int count : {-4, FCAnimationSurface::kMaxStreamIndex + 1, 0x7FFFFFFF}) {
        SCOPED_TRACE(count);
        Bytes stream = tag("FCAnimationSurface");
        appendInt(stream, count);
        appendInt(stream, -1);
        // The tag takes 12 + 18 + 1 = 31 bytes, and the count and the closing -1 add 4 each.
        ASSERT_EQ(stream.size(), 39u);
        FCFile file;
        load(file, stream);
        FCAnimationSurface frames;
        EXPECT_THROW(frames.read(file), CannotReadException);
        EXPECT_EQ(frames.getCount(), 0);
        // The refused count was not kept, so frame() sees an empty list and returns null without
        // making containers up to that number.
        EXPECT_EQ(frames.frame(count - 1), nullptr);
    }
    Bytes stream = tag("FCAnimationSurface");
    appendInt(stream, FCAnimationSurface::kMaxStreamIndex);
    appendInt(stream, -1);
    FCFile file;
    load(file, stream);
    FCAnimationSurface frames;
    frames.read(file);
    // Created after the read, so that the measurement is about the frame() call below. No single
    // allocation may reach 64 MiB.
    platform::testing::LargestAllocation largest;
    FCAnimationSurfaceContainer* last = frames.frame(FCAnimationSurface::kMaxStreamIndex - 1);
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->isEmpty());
    EXPECT_LT(largest.bytes(), std::size_t{64} << 20);
}

TEST(FCAnimationSurfaceStream, LoadReadsAFileThatExists) {
    TempDrive drive;
    FCAnimationSurface source;
    fillGapped(source);
    {
        // The block ends the life of the writing FCFile before load opens the same path.
        FCFile file;
        file.openAlways((drive.root() + "frames.dat").c_str());
        source.write(file);
    }
    FCAnimationSurface loaded;
    // A missing file is no error: load returns without an exception and the list stays empty.
    loaded.load((drive.root() + "missing.dat").c_str());
    EXPECT_FALSE(loaded.isLoaded());
    loaded.load(FCString((drive.root() + "frames.dat").c_str()));
    EXPECT_EQ(loaded.getCount(), 3);
    EXPECT_EQ(loaded.frame(2)->surface().surface8()->getPixel(0, 0), 22);
}

TEST(FCAnimationSurfaceCopy, CopiesShareTheFrames) {
    // Held by pointer so that the original can be destroyed while both copies live on. Drawing
    // after the reset shows that the shared frames do not depend on it.
    auto original = std::make_unique<FCAnimationSurface>();
    fillGapped(*original);
    FCAnimationSurface copy(*original);
    FCAnimationSurface assigned;
    assigned = *original;
    EXPECT_EQ(copy.frame(0), original->frame(0));
    original.reset();
    FCVSurface target(6, 6, 0);
    copy.drawFrame(target, 0, 0, 0);
    // The frame is 2 rows high, so drawing at row 3 keeps clear of the first copy's rows 0 and 1,
    // and each pixel checked belongs to one copy.
    assigned.drawFrame(target, 0, 3, 0);
    EXPECT_EQ(target.getPixel(0, 0), 21);
    EXPECT_EQ(target.getPixel(0, 3), 21);
}

}  // namespace
