/*
 * Pins down how scobjPalette counts, copies, recolours and stores its entries. The tests build
 * palettes with numbered() and inspect them with entry(), which reads the raw table and so also
 * sees what lies above the count. The stream tests work on a temporary drive and check exact bytes
 * and file positions, so they fix the stored layout and not just a round trip. Bad input is mostly
 * tested by showing that the palette stays as it was.
 */
#include "surface/scobjPalette.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/FCFile.h"
#include "platform/files/FileHandle.h"
#include "platform/files/FileOps.h"
#include "platform/testing/TempDrive.h"
#include "surface/FCVSurface.h"
#include "surface/UxLayerSurface.h"

namespace {

using platform::testing::TempDrive;
using namespace std::string_literals;

struct Rgb {
    int red, green, blue;
    bool operator==(const Rgb&) const = default;
};

// Lets a failed EXPECT_EQ print the colours as numbers.
std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.red << ", " << c.green << ", " << c.blue << ")";
}

// Does not look at the count, so tests can check that unused entries are black; index must lie
// within the 256-entry table.
Rgb entry(const scobjPalette& palette, int index) {
    const pf::RGBQUAD& e = palette.getEntries()[index];
    return Rgb{e.rgbRed, e.rgbGreen, e.rgbBlue};
}

// A palette of n entries, entry i = (i, 2i, 3i) modulo 256.
scobjPalette numbered(int n) {
    scobjPalette palette;
    palette.resize(n);
    // The products pass 255 in larger palettes: entry 254 is set with 508 and 762 and comes out as
    // (254, 252, 250).
    for (int i = 0; i < n; ++i) palette.setEntry(i, i, 2 * i, 3 * i);
    return palette;
}

// Low byte first, as the stream stores it: word(257) is 01 01 00 00.
std::string word(pf::DWORD value) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>(value >> (8 * i));
    return bytes;
}

// Three words, 0x7FFFFFFF, 0 and 13, then the 12-letter name with its closing zero: 12 + 13 = 25
// bytes. The s suffix is needed, because without it the string would end at the first zero byte.
const std::string kTagBytes = "\xFF\xFF\xFF\x7F\0\0\0\0\x0D\0\0\0scobjPalette\0"s;

TEST(scobjPalette, CountAndEntries) {
    scobjPalette palette;
    EXPECT_EQ(palette.getCount(), 0);

    palette.resize(16);
    EXPECT_EQ(palette.getCount(), 16);
    EXPECT_EQ(entry(palette, 1), (Rgb{0, 0, 0})) << "no static colours below 256";
    palette.setEntry(3, 10, 20, 30);
    EXPECT_EQ(entry(palette, 3), (Rgb{10, 20, 30}));
    EXPECT_EQ(palette.getEntries()[3].rgbReserved, 0);
    // Sizes outside 1 to 256 are ignored, 0 included; emptying a palette is the job of clear().
    for (int bad : {0, -5, 257}) {
        palette.resize(bad);
        EXPECT_EQ(palette.getCount(), 16) << bad;
        EXPECT_EQ(entry(palette, 3), (Rgb{10, 20, 30})) << bad;
    }
    // 16 equals the count, so it is the first index that setEntry must ignore.
    for (int index : {16, -1}) {
        palette.setEntry(index, 1, 1, 1);
        EXPECT_EQ(entry(palette, 15), (Rgb{0, 0, 0}));
    }

    // Growing to the full 256 puts the static colours into the first and last ten entries,
    // replacing the (10, 20, 30) set above; 10 is the first entry between the two groups.
    palette.resize(256);
    EXPECT_EQ(entry(palette, 3), (Rgb{128, 128, 0}));
    EXPECT_EQ(entry(palette, 9), (Rgb{166, 202, 240}));
    EXPECT_EQ(entry(palette, 10), (Rgb{0, 0, 0}));
    EXPECT_EQ(entry(palette, 246), (Rgb{255, 251, 240}));
    EXPECT_EQ(entry(palette, 255), (Rgb{255, 255, 255}));

    palette.clear();
    EXPECT_EQ(palette.getCount(), 0);
    // clear() blacks out the table as well as setting the count to 0; entry 255 was white before.
    EXPECT_EQ(entry(palette, 255), (Rgb{0, 0, 0}));
}

TEST(scobjPalette, ColourValues) {
    const scobjPalette palette = numbered(8);
    EXPECT_EQ(palette.getColor(5), pf::RGB(5, 10, 15));
    // An index outside the table gives black instead of reading past it.
    EXPECT_EQ(palette.getColor(300), 0u);
    EXPECT_EQ(palette.getColor(-1), 0u);

    scobjPalette grey;
    grey.setGreyRamp();
    EXPECT_EQ(grey.getCount(), 256);
    EXPECT_EQ(entry(grey, 77), (Rgb{77, 77, 77}));
    EXPECT_EQ(grey.getColor(255), 0xFFFFFFu);
}

TEST(scobjPalette, AssignAndCopyEntries) {
    scobjPalette target = numbered(20);
    scobjPalette source = numbered(10);
    target.assign(source);
    EXPECT_EQ(target.getCount(), 10);
    EXPECT_EQ(entry(target, 9), (Rgb{9, 18, 27}));
    // Entry 15 was (15, 30, 45) before, so a copy of just the ten source entries would leave it
    // behind.
    EXPECT_EQ(entry(target, 15), (Rgb{0, 0, 0})) << "cleared above the count";
    scobjPalette copy(target);
    EXPECT_EQ(copy.getCount(), 10);
    EXPECT_EQ(entry(copy, 4), (Rgb{4, 8, 12}));

    struct Case {
        int index, sourceIndex, count;
        bool copies;
    };
    // The range must fit both palettes of 10: 5 + 5 just does, while 6 + 5 = 11 makes the call
    // copy nothing at all instead of a shortened range.
    const Case cases[] = {
        {0, 5, 5, true},  {5, 0, 5, true},   {6, 0, 5, false},
        {0, 6, 5, false}, {-1, 0, 2, false}, {0, -1, 2, false},
    };
    for (const Case& c : cases) {
        scobjPalette palette = numbered(10);
        scobjPalette from;
        from.resize(10);
        for (int i = 0; i < 10; ++i) from.setEntry(i, 100 + i, 0, 0);
        palette.copyEntries(from, c.index, c.sourceIndex, c.count);
        const int probe = c.index < 0 ? 0 : c.index;
        // The red value tells where an entry came from: the case {0, 5, 5} must put source entry
        // 5, red 105, into entry 0. A refused copy must leave the numbered colour.
        const Rgb expected = c.copies ? Rgb{100 + c.sourceIndex, 0, 0} : entry(numbered(10), probe);
        EXPECT_EQ(entry(palette, probe), expected) << c.index << ", " << c.sourceIndex << ", " << c.count;
    }
}

TEST(scobjPalette, TintAndBrightness) {
    scobjPalette palette;
    palette.resize(4);
    palette.setEntry(0, 255, 0, 0);
    palette.setEntry(1, 100, 0, 200);
    palette.setEntry(2, 100, 100, 100);
    palette.setEntry(3, 100, 0, 200);

    scobjPalette tinted = palette;
    // The last two arguments are start and count, and a count of 0 reaches to the end. Each entry
    // becomes its brightness times the tint colour, so pure red under white gives grey 76 and a
    // grey stays as it is.
    tinted.tint(255, 255, 255, 0, 0);
    EXPECT_EQ(entry(tinted, 0), (Rgb{76, 76, 76}));
    EXPECT_EQ(entry(tinted, 2), (Rgb{100, 100, 100}));
    tinted = palette;
    // 511 and 255 + 256 both reduce to 255, which makes this a magenta tint; the count of 1 limits
    // it to entry 0.
    tinted.tint(511, 0, 255 + 256, 0, 1);  // low 8 bits only
    EXPECT_EQ(entry(tinted, 0), (Rgb{76, 0, 76}));
    EXPECT_EQ(entry(tinted, 1), (Rgb{100, 0, 200})) << "outside the range";

    struct Case {
        int percent;
        Rgb expected;  // for (100, 0, 200)
    };
    // Above 100 a channel moves towards 255 by the excess: at 150, 100 becomes 100 + 155 / 2 = 177
    // and 0 becomes 127. From 200 on everything is white. Below 100 it is scaled down, and a
    // negative percentage counts as black.
    const Case cases[] = {
        {150, {177, 127, 227}}, {250, {255, 255, 255}}, {200, {255, 255, 255}},
        {100, {100, 0, 200}},   {50, {50, 0, 100}},     {-1, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        scobjPalette bright = palette;
        bright.setBrightness(c.percent, 1, 1);
        EXPECT_EQ(entry(bright, 1), c.expected) << c.percent;
        // Entry 3 has the same colour as entry 1, so a change here would mean that the range was
        // overrun.
        EXPECT_EQ(entry(bright, 3), (Rgb{100, 0, 200})) << "outside the range";
    }

    // A start past the end is the last entry alone.
    scobjPalette full = numbered(256);
    full.setBrightness(0, 300, 5);
    EXPECT_EQ(entry(full, 255), (Rgb{0, 0, 0}));
    // The neighbour keeps its numbered colour, so the start was pulled back to 255 and not
    // further.
    EXPECT_EQ(entry(full, 254), (Rgb{254, 252, 250}));
    // A negative start is 0, and the count is cut at the end.
    full = numbered(4);
    full.setBrightness(0, -3, 100);
    EXPECT_EQ(entry(full, 3), (Rgb{0, 0, 0}));

    // Nothing without valid entries.
    scobjPalette empty;
    empty.setBrightness(0, 0, 0);
    empty.tint(0, 0, 0, 0, 0);
    EXPECT_EQ(empty.getCount(), 0);
}

TEST(scobjPalette, TintFromCopiesThenTints) {
    scobjPalette source;
    source.resize(2);
    source.setEntry(0, 255, 0, 0);
    source.setEntry(1, 100, 100, 100);

    scobjPalette target;  // count 0: all entries of the copy are tinted
    target.tintFrom(source, 255, 255, 255, 0, 0);
    EXPECT_EQ(target.getCount(), 2);
    EXPECT_EQ(entry(target, 0), (Rgb{76, 76, 76}));
    EXPECT_EQ(entry(target, 1), (Rgb{100, 100, 100}));

    scobjPalette one = numbered(1);  // count 1 before the copy: one entry
    one.tintFrom(source, 0, 0, 0, 0, 0);
    EXPECT_EQ(entry(one, 0), (Rgb{0, 0, 0}));
    // The old count limits the tint, not the copy: entry 1 arrives from the source with its colour
    // unchanged.
    EXPECT_EQ(entry(one, 1), (Rgb{100, 100, 100}));
}

TEST(scobjPalette, FromSurfaceAndImage) {
    FCVSurface surface(4, 4, -1);
    surface.setPaletteEntry(200, 1, 2, 3);
    scobjPalette palette = numbered(3);
    palette.setFromSurface(surface);
    EXPECT_EQ(palette.getCount(), 256);
    EXPECT_EQ(entry(palette, 200), (Rgb{1, 2, 3}));
    // The test never set entry 100, so this is the surface's own initial colour; numbered(3) had
    // black there.
    EXPECT_EQ(entry(palette, 100), (Rgb{100, 100, 100}));

    FCVSurface empty{FCVSurface::NoBitmap{}};
    palette = numbered(3);
    // A surface without a bitmap has no colours to give, so the palette keeps its three entries.
    palette.setFromSurface(empty);
    EXPECT_EQ(palette.getCount(), 3);
}

TEST(scobjPalette, FromAWindowSurfaceAndFromLayerSurfaces) {
    FCVSurface shown(2, 2, -1);
    shown.setPaletteEntry(17, 9, 8, 7);
    scobjPalette palette = numbered(3);
    // A null surface is accepted and changes nothing.
    palette.setFromWindowSurface(nullptr);
    EXPECT_EQ(palette.getCount(), 3);
    palette.setFromWindowSurface(&shown);
    EXPECT_EQ(palette.getCount(), 256);
    EXPECT_EQ(entry(palette, 17), (Rgb{9, 8, 7}));

    UxLayerSurface eight;
    eight.create(UxLayerSurface::k8Bit, 2, 2, nullptr);
    eight.setPaletteColor(5, 40, 50, 60);
    palette = numbered(3);
    palette.setFromLayerSurface(eight);
    EXPECT_EQ(palette.getCount(), 256);
    EXPECT_EQ(entry(palette, 5), (Rgb{40, 50, 60}));
    // Compares with the layer's whole table, so entries the test did not set must be carried over
    // as well.
    const pf::RGBQUAD* table = eight.surface8()->getColorTable();
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(entry(palette, i), (Rgb{table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue})) << i;
    }

    UxLayerSurface full;
    full.create(UxLayerSurface::k32Bit, 2, 2, nullptr);
    palette = numbered(3);
    // A 32-bit layer has no colour table, and the palette becomes a grey ramp instead.
    palette.setFromLayerSurface(full);
    EXPECT_EQ(palette.getCount(), 256);
    for (int i : {0, 1, 128, 255}) EXPECT_EQ(entry(palette, i), (Rgb{i, i, i})) << i;

    palette = numbered(3);
    // A layer surface that was never created leaves the palette alone.
    palette.setFromLayerSurface(UxLayerSurface());
    EXPECT_EQ(palette.getCount(), 3);
    EXPECT_EQ(entry(palette, 2), (Rgb{2, 4, 6}));
}

class scobjPaletteStream : public ::testing::Test {
protected:
    TempDrive drive_{'T'};

    // Writes the bytes to a file, reads the palette from it and checks where the file position
    // ends up. A failed ASSERT leaves just this helper, so the calling test still goes on to its
    // own checks.
    void readFrom(scobjPalette& palette, const std::string& bytes, pf::DWORD expectedPosition) {
        drive_.writeFile("in.pal", bytes);
        FCFile file;
        ASSERT_EQ(file.openRead("T:\\in.pal"), 0u);
        palette.read(file);
        EXPECT_EQ(file.getPosition(), expectedPosition);
    }
};

TEST_F(scobjPaletteStream, WriteGivesTheTagCountAndEntries) {
    scobjPalette palette = numbered(2);
    {
        // The inner scope closes the file before its contents are compared.
        FCFile file("T:\\out.pal", pf::CREATE_ALWAYS, pf::GENERIC_WRITE, 0);
        palette.write(file);
    }
    // Each entry is stored as blue, green, red and 0, so entry 1, (1, 2, 3), appears as 03 02 01
    // 00.
    EXPECT_EQ(drive_.readFile("out.pal"), kTagBytes + word(2) + "\0\0\0\0\x03\x02\x01\0"s);
    EXPECT_EQ(kTagBytes.size(), 25u);

    FCFile closed;
    // On a file that was never opened, both calls must return without touching the palette.
    palette.write(closed);
    palette.read(closed);
    EXPECT_EQ(palette.getCount(), 2);
}

TEST_F(scobjPaletteStream, ReadRestoresEveryCount) {
    for (int count : {1, 2, 255, 256}) {
        const scobjPalette written = numbered(count);
        {
            FCFile file("T:\\p.pal", pf::CREATE_ALWAYS, pf::GENERIC_WRITE, 0);
            written.write(file);
        }
        // Starts with more entries than some of the stored palettes, and a marked entry 39, so
        // anything left over above a smaller new count shows up in the full comparison below.
        scobjPalette read = numbered(40);
        read.setEntry(39, 9, 9, 9);
        FCFile file;
        ASSERT_EQ(file.openRead("T:\\p.pal"), 0u);
        read.read(file);
        EXPECT_EQ(read.getCount(), count);
        // 25 bytes of tag, 4 of count and 4 per entry: 37 for two entries, 1053 for 256.
        EXPECT_EQ(file.getPosition(), 25u + 4u + 4u * count);
        for (int i = 0; i < 256; ++i) ASSERT_EQ(entry(read, i), entry(written, i)) << count << ": " << i;
    }
    // A count of 0 reads no entries and leaves the palette as it was.
    scobjPalette kept = numbered(5);
    // Position 29 is just behind the count: unlike a refused stream, this one is consumed.
    readFrom(kept, kTagBytes + word(0), 29);
    EXPECT_EQ(kept.getCount(), 5);
    EXPECT_EQ(entry(kept, 4), (Rgb{4, 8, 12}));
}

TEST_F(scobjPaletteStream, ReadsTheOlderForm) {
    // The older form has this word in place of the tag, then 140 bytes that are skipped, then 256
    // entries without a count.
    std::string bytes = word(0x200A4650) + std::string(140, '\x55');
    for (int i = 0; i < 256; ++i) bytes += std::string{static_cast<char>(i), 7, 8, 0};
    scobjPalette palette = numbered(3);
    // The extra "tail" shows that reading stops right after the table, at 4 + 140 + 1024 = 1168.
    readFrom(palette, bytes + "tail", 4 + 140 + 1024);
    EXPECT_EQ(palette.getCount(), 256);
    EXPECT_EQ(entry(palette, 0), (Rgb{8, 7, 0}));
    EXPECT_EQ(entry(palette, 200), (Rgb{8, 7, 200}));
}

TEST_F(scobjPaletteStream, RefusedStreamsLeaveThePaletteAndPosition) {
    // Each stream breaks one rule. The oversized count comes with all 257 entries, so its size
    // alone must refuse it; a count of 3 needs 12 bytes and gets 11; the older form needs 1164
    // after its first word and gets 1140.
    const std::string refused[] = {
        "\xFF\xFF\xFF\x7F\0\0\0\0\x0B\0\0\0FCVSurface\0"s + word(2) + std::string(8, '\1'),  // other tag
        kTagBytes + word(257) + std::string(257 * 4, '\1'),                                   // count too big
        kTagBytes + word(0xFFFFFFFF) + std::string(64, '\1'),                                 // negative count
        kTagBytes + word(3) + std::string(11, '\1'),                                          // entries cut short
        kTagBytes + "\3\0"s,                                                                  // count cut short
        word(0x200A4650) + std::string(140 + 1000, '\1'),                                     // older form cut short
        "\x50\x46"s,                                                                          // not even a word
        ""s,
    };
    for (const std::string& bytes : refused) {
        scobjPalette palette = numbered(5);
        // Expects position 0 even where the tag and count were already read, so read() has to go
        // back to where it began.
        readFrom(palette, bytes, 0);
        EXPECT_EQ(palette.getCount(), 5) << bytes.size();
        EXPECT_EQ(entry(palette, 4), (Rgb{4, 8, 12})) << bytes.size();
    }
}

TEST_F(scobjPaletteStream, SaveReplacesTheFileWhole) {
    numbered(256).save("T:\\saved.pal");
    EXPECT_EQ(drive_.readFile("saved.pal").size(), 25u + 4u + 1024u);

    // Saves 37 bytes over a file of 1053; writing over the old contents without truncating would
    // leave the longer file's end in place.
    numbered(2).save("T:\\saved.pal");
    const std::string bytes = drive_.readFile("saved.pal");
    EXPECT_EQ(bytes.size(), 25u + 4u + 8u) << "nothing of the longer file is left behind";
    // No file with this name may remain beside the palette after saving.
    EXPECT_FALSE(drive_.exists("saved.pal~"));

    scobjPalette loaded;
    loaded.load("T:\\saved.pal");
    EXPECT_EQ(loaded.getCount(), 2);
    EXPECT_EQ(entry(loaded, 1), (Rgb{1, 2, 3}));

    // A read-only palette file still loads.
    ASSERT_TRUE(pf::SetFileAttributesA("T:\\saved.pal", pf::FILE_ATTRIBUTE_READONLY));
    scobjPalette again;
    again.load("T:\\saved.pal");
    EXPECT_EQ(again.getCount(), 2);
}

}  // namespace
