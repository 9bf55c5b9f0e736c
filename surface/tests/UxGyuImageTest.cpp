/*
 * Checks the GYU picture class mainly by round trips: a test DIB is encoded, its serialised bytes
 * are read back through an FCFile, and the decoded pixels are compared with the source. The choice
 * of test pattern matters, since smooth pictures compress and can be scrambled with a key, while
 * noise falls back to raw storage, which carries no key. Later tests attach a text block to an
 * encoded picture, then write files and read them from a given position. The last one feeds cut
 * and altered bytes to the reader and decoder, which must refuse them or stay within their
 * buffers.
 */
#include "surface/UxGyuImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/Diagnostic.h"
#include "foundation/FCFile.h"
#include "foundation/FCHeap.h"
#include "foundation/FCString.h"
#include "foundation/LittleEndian.h"
#include "platform/testing/TempDrive.h"
#include "surface/FCDib.h"
#include "surface/tests/GyuTestSupport.h"

namespace {

using platform::testing::TempDrive;
using surface::test::Bytes;
using surface::test::makeDib;
using surface::test::noise;
using surface::test::openBytes;
using surface::test::pixelBytes;
using surface::test::smooth;

// Bit 30, which the first key form sets and the second clears.
constexpr pf::DWORD kTag = 0x40000000;

// Reads the bytes back into a new image.
void readBack(UxGyuImage& image, const Bytes& bytes, pf::LONG callerKey = 0) {
    FCFile file;
    openBytes(file, bytes);
    ASSERT_TRUE(image.read(file, callerKey));
    // The reader must stop exactly behind the picture. A different position would mean that the
    // block sizes in the header and the bytes written do not agree.
    EXPECT_EQ(file.getPosition(), bytes.size());
}

TEST(UxGyuImage, RoundTripsEveryModeKeyDepthAndAlpha) {
    const pf::DWORD modes[] = {UxGyuHeader::kPayloadLzss, UxGyuHeader::kPayloadLzssAlt, UxGyuHeader::kPayloadLzss2,
                               UxGyuHeader::kPayloadRaw};
    for (int bits : {8, 24, 32}) {
        FCDib color;
        makeDib(color, 37, 19, bits, smooth);
        FCDib alpha;
        // Gives alpha values from 0 to 16, a small range with a pattern that differs from row to
        // row, so swapped or shifted rows would show.
        makeDib(alpha, 37, 19, 8, [](int x, int y, int) { return (x * 5 + y * 3) % 17; });
        for (pf::DWORD mode : modes) {
            // -1 asks for no key, 0 lets the image draw one from its generator, and a positive
            // number is the key to use.
            for (pf::LONG key : {-1, 0, 0x1234567}) {
                for (bool withAlpha : {false, true}) {
                    SCOPED_TRACE(::testing::Message() << bits << " bits, mode " << std::hex << mode << ", key " << key
                                                      << (withAlpha ? ", alpha" : ""));
                    UxGyuImage image;
                    ASSERT_TRUE(withAlpha ? image.encodeWithAlpha(color, alpha, key, mode, true)
                                          : image.encode(color, key, mode));
                    EXPECT_EQ(image.payloadMode(), mode);
                    // Raw blocks are stored without a key even when the caller passes one. This
                    // shortcut also relies on the colour block having at least 256 bytes, which
                    // the next line asserts; smaller blocks lose their key as well.
                    const bool scrambled = mode != UxGyuHeader::kPayloadRaw && key != -1;
                    ASSERT_GE(image.getColorSize(), 256u) << "the picture is large enough to scramble";
                    if (scrambled) {
                        EXPECT_NE(image.getKey(), -1);
                        EXPECT_NE(image.getKey(), 0);
                        EXPECT_NE(static_cast<pf::DWORD>(image.getKey()) & kTag, 0u) << "the first key form";
                    } else {
                        EXPECT_EQ(image.getKey(), -1);
                    }
                    // A given key keeps its value apart from the tag: 0x1234567 | 0x40000000 =
                    // 0x41234567. For key 0 the drawn number is unknown here, so just its form is
                    // checked above.
                    if (key > 0 && scrambled) {
                        EXPECT_EQ(static_cast<pf::DWORD>(image.getKey()), 0x1234567u | kTag);
                    }

                    UxGyuImage back;
                    readBack(back, image.bytes());
                    EXPECT_EQ(back.getKey(), image.getKey());
                    // The header held a key other than 0, be it -1 or a real one, so the caller's
                    // argument was not needed.
                    EXPECT_FALSE(back.isKeyFromCaller());
                    FCDib colorOut;
                    FCDib alphaOut;
                    // Passing 0 decodes with the key the image already holds.
                    ASSERT_TRUE(back.decodeBoth(colorOut, alphaOut, 0));
                    EXPECT_EQ(colorOut.bitDepth(), bits);
                    EXPECT_EQ(pixelBytes(colorOut), pixelBytes(color));
                    if (bits == 8) {
                        ASSERT_EQ(colorOut.colorCount(), 256);
                        // 1024 bytes are the 256 palette entries of four bytes each.
                        EXPECT_EQ(std::memcmp(colorOut.colorTable(), color.colorTable(), 1024), 0);
                    }
                    EXPECT_EQ(back.hasAlphaValues(), withAlpha);
                    // Without an alpha block decodeBoth() still succeeds and leaves the alpha DIB
                    // without bits.
                    ASSERT_EQ(alphaOut.getBits() != nullptr, withAlpha);
                    if (withAlpha) {
                        EXPECT_EQ(pixelBytes(alphaOut), pixelBytes(alpha));
                    }
                }
            }
        }
    }
}

// In a bit-field DIB the three channel masks stand where a palette would be. They have to survive
// encoding, since without them the 32-bit pixels could not be interpreted.
TEST(UxGyuImage, BitFieldPicturesKeepTheirMasks) {
    // A 32-bit bit-field DIB: header, three masks, pixels.
    constexpr int kWide = 40;
    constexpr int kHigh = 20;
    Bytes packed(40, 0);
    storeU32(&packed[0], 40);
    storeU32(&packed[4], kWide);
    storeU32(&packed[8], kHigh);
    // Planes and bit depth are 16-bit fields; both values fit the low byte, and the high bytes are
    // already zero.
    packed[12] = 1;
    packed[14] = 32;
    storeU32(&packed[16], pf::BI_BITFIELDS);
    for (pf::DWORD mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu}) appendU32(packed, mask);
    // Multiplying by 0x10101 copies one byte into blue, green and red: 0x12 becomes 0x00121212, a
    // grey pixel with the top byte clear.
    for (int i = 0; i < kWide * kHigh; ++i) appendU32(packed, static_cast<pf::DWORD>(smooth(i % kWide, i / kWide, 0)) * 0x10101);
    FCDib color;
    color.createFromPacked(packed.data(), packed.size());
    ASSERT_NE(color.getBits(), nullptr);

    UxGyuImage image;
    ASSERT_TRUE(image.encode(color, 0x77, UxGyuHeader::kPayloadLzss));
    EXPECT_TRUE(image.hasBitFields());
    // The masks travel in the GYU file's colour table, as three entries.
    ASSERT_EQ(image.getColorTable().getCount(), 3);
    UxGyuImage back;
    readBack(back, image.bytes());
    FCDib out;
    ASSERT_TRUE(back.decodeToDib(out, 0));
    EXPECT_EQ(out.getHeader()->biCompression, pf::BI_BITFIELDS);
    // Offset 44 is the second mask, green, four bytes behind the 40-byte header.
    EXPECT_EQ(loadU32(reinterpret_cast<const pf::BYTE*>(out.getInfo()) + 44), 0x0000FF00u);
    // The masks must not be counted as palette colours when the DIB is rebuilt.
    EXPECT_EQ(out.colorCount(), 0);
    EXPECT_EQ(pixelBytes(out), pixelBytes(color));
}

TEST(UxGyuImage, TheKeyScramblesAFewBytesOfTheStream) {
    FCDib color;
    makeDib(color, 40, 30, 24, smooth);
    UxGyuImage plain;
    UxGyuImage keyed;
    ASSERT_TRUE(plain.encode(color, -1, UxGyuHeader::kPayloadLzss));
    ASSERT_TRUE(keyed.encode(color, 0x2222, UxGyuHeader::kPayloadLzss));
    // The key changes bytes in place and does not lengthen the block, so the two streams can be
    // compared byte by byte.
    ASSERT_EQ(plain.getColorSize(), keyed.getColorSize());
    int differing = 0;
    // Each comparison adds 0 or 1, which makes the sum the number of changed bytes.
    for (pf::DWORD i = 0; i < plain.getColorSize(); ++i) differing += plain.getColorData()[i] != keyed.getColorData()[i];
    EXPECT_GT(differing, 0);
    EXPECT_LE(differing, 64);

    // Another key does not give the picture back; the image keeps its block.
    const Bytes stored(keyed.getColorData(), keyed.getColorData() + keyed.getColorSize());
    FCDib wrong;
    keyed.decodeToDib(wrong, keyed.getKey() + 1);
    // A stream unscrambled with the wrong key may fail to decode or may decode to other pixels.
    // Both outcomes are accepted; getting the original picture is not.
    EXPECT_TRUE(wrong.getBits() == nullptr || pixelBytes(wrong) != pixelBytes(color));
    // Decoding must not leave the held block unscrambled. The decode with the right key below
    // starts from the same bytes and would otherwise apply the key to altered data.
    EXPECT_EQ(Bytes(keyed.getColorData(), keyed.getColorData() + keyed.getColorSize()), stored);
    FCDib right;
    ASSERT_TRUE(keyed.decodeToDib(right, 0));
    EXPECT_EQ(pixelBytes(right), pixelBytes(color));

    // A picture stored without a key is unscrambled only when asked to.
    FCDib forced;
    // An explicit key overrides the stored -1, so the decoder changes bytes that were not
    // scrambled and the picture comes out damaged.
    plain.decodeToDib(forced, 0x2222);
    EXPECT_TRUE(forced.getBits() == nullptr || pixelBytes(forced) != pixelBytes(color));
}

TEST(UxGyuImage, AStoredKeyOfZeroTakesTheCallersKey) {
    FCDib color;
    makeDib(color, 40, 30, 24, smooth);
    // Filled in by keylessGyu() with the key the block was scrambled with, since the header of the
    // returned bytes holds 0 in its place.
    pf::LONG key = 0;
    const Bytes bytes = surface::test::keylessGyu(color, 0x5151, UxGyuHeader::kPayloadLzss2, key);

    UxGyuImage withKey;
    readBack(withKey, bytes, key);
    EXPECT_EQ(withKey.getKey(), key);
    EXPECT_TRUE(withKey.isKeyFromCaller());
    FCDib out;
    ASSERT_TRUE(withKey.decodeToDib(out, 0));
    EXPECT_EQ(pixelBytes(out), pixelBytes(color));

    UxGyuImage without;
    readBack(without, bytes, 0);
    // Without a key from the caller the read still succeeds. The image keeps 0 and still reports
    // that its key is the caller's matter, so code that needs the pixels can tell that one is
    // missing.
    EXPECT_EQ(without.getKey(), 0);
    EXPECT_TRUE(without.isKeyFromCaller());
}

TEST(UxGyuImage, SmallAndIncompressiblePicturesAreStoredWithoutKey) {
    FCDib tiny;
    // At one byte a pixel this is 16 × 12 = 192 bytes before compression. The stream stays under
    // 256 bytes, so the key is dropped while the requested mode is kept.
    makeDib(tiny, 16, 12, 8, smooth);
    UxGyuImage small;
    ASSERT_TRUE(small.encode(tiny, 0x777, UxGyuHeader::kPayloadLzss2));
    EXPECT_LT(small.getColorSize(), 256u);
    EXPECT_EQ(small.getKey(), -1);
    EXPECT_EQ(small.payloadMode(), UxGyuHeader::kPayloadLzss2);

    FCDib random;
    // Noise gains nothing from compression, so the block is stored raw: 32 rows of 32 × 3 = 96
    // bytes, 3072 in all. The requested mode and key both give way.
    makeDib(random, 32, 32, 24, noise);
    UxGyuImage raw;
    ASSERT_TRUE(raw.encode(random, 0x777, UxGyuHeader::kPayloadLzss));
    EXPECT_EQ(raw.payloadMode(), UxGyuHeader::kPayloadRaw);
    EXPECT_EQ(raw.getKey(), -1);
    EXPECT_EQ(raw.getColorSize(), 32u * 96u);

    // Other modes and DIBs store nothing.
    UxGyuImage none;
    // A mode value outside the four payload kinds is refused before anything is stored, which the
    // null colour data confirms.
    EXPECT_FALSE(none.encode(random, -1, 0x3000000));
    EXPECT_EQ(none.getColorData(), nullptr);
    FCDib fourBits;
    fourBits.create(8, 8, 4);
    EXPECT_FALSE(none.encode(fourBits, -1, UxGyuHeader::kPayloadLzss));
    FCDib empty;
    EXPECT_FALSE(none.encode(empty, -1, UxGyuHeader::kPayloadLzss));
}

TEST(UxGyuImage, KeysAreNormalisedOneOfTwoWays) {
    FCDib color;
    makeDib(color, 40, 30, 24, smooth);
    // One key as passed in and as stored. The first form sets bit 30 and the second clears it, but
    // the result must not be -1 (no key) or 0 (ask the caller). 0xBFFFFFFF with the bit set would
    // be 0xFFFFFFFF, and 0x40000000 without it would be 0, so both take a fixed replacement that
    // carries the tag bit of its form.
    struct Case {
        bool second;
        pf::DWORD key;
        pf::DWORD stored;
    };
    const Case cases[] = {
        {false, 0x00001234, 0x40001234},
        {true, 0x40001234, 0x00001234},
        {false, 0xBFFFFFFF, 0x5A3C0F96},  // would become −1
        {true, 0x40000000, 0x1A3C0F96},   // would become 0
    };
    for (const Case& c : cases) {
        UxGyuImage image;
        image.setSecondKeyForm(c.second);
        ASSERT_TRUE(image.encode(color, static_cast<pf::LONG>(c.key), UxGyuHeader::kPayloadLzss));
        EXPECT_EQ(static_cast<pf::DWORD>(image.getKey()), c.stored);
        // The second form is a setting for the encoder. A reader recognises it by the key's
        // missing tag bit, not by a flag in the header.
        EXPECT_EQ(image.getFlags() & UxGyuHeader::kFlagSecondKeyForm, 0u) << "never stored";
    }
    // Key 0 draws from the generator: a new image always the same key.
    UxGyuImage a;
    UxGyuImage b;
    ASSERT_TRUE(a.encode(color, 0, UxGyuHeader::kPayloadLzss));
    ASSERT_TRUE(b.encode(color, 0, UxGyuHeader::kPayloadLzss));
    EXPECT_EQ(a.getKey(), b.getKey());
    // Moves the generator of b one step on, so its next encode with key 0 draws a different number
    // than a did.
    b.getRandom().next();
    ASSERT_TRUE(b.encode(color, 0, UxGyuHeader::kPayloadLzss));
    EXPECT_NE(a.getKey(), b.getKey());
}

TEST(UxGyuImage, AlphaIsAlwaysAnLzssStreamAndLeavesTheColourTable) {
    FCDib color;
    makeDib(color, 33, 21, 8, smooth);
    FCDib alpha;
    makeDib(alpha, 33, 21, 8, noise);
    UxGyuImage image;
    // The last argument says whether the alpha bytes are full-range values. False leaves that flag
    // clear and the bytes themselves unchanged, as the comparison below confirms.
    ASSERT_TRUE(image.encodeWithAlpha(color, alpha, 0x99, UxGyuHeader::kPayloadLzss, false));
    EXPECT_FALSE(image.hasAlphaValues());
    // Rows of 33 bytes are padded to 36, so the raw alpha plane is 36 × 21 = 756 bytes. A larger
    // block proves that it was written as a stream although raw would have been shorter, unlike
    // the colour block, which can fall back to raw.
    EXPECT_GT(image.getAlphaSize(), 36u * 21u) << "noise grows as a stream rather than being kept raw";

    UxGyuImage back;
    readBack(back, image.bytes());
    FCDib colorOut;
    FCDib alphaOut;
    ASSERT_TRUE(back.decodeBoth(colorOut, alphaOut, 0));
    EXPECT_EQ(pixelBytes(alphaOut), pixelBytes(alpha));
    EXPECT_EQ(alphaOut.colorTable()[100].rgbGreen, 100) << "a grey ramp";
    // The palette made for the test picture holds 255 - 100 = 155 at entry 100, so it cannot be
    // confused with the grey ramp given to the decoded alpha DIB.
    EXPECT_EQ(back.getColorTable().getEntries()[100].rgbGreen, 155) << "the picture's table stays";

    // An alpha picture of another size or depth is refused.
    FCDib other;
    // One column narrower than the colour picture, which is enough for a refusal.
    makeDib(other, 32, 21, 8, smooth);
    EXPECT_FALSE(image.encodeWithAlpha(color, other, -1, UxGyuHeader::kPayloadLzss, true));
    FCDib deep;
    makeDib(deep, 33, 21, 24, smooth);
    EXPECT_FALSE(image.encodeWithAlpha(color, deep, -1, UxGyuHeader::kPayloadLzss, true));
}

// ---- Text blocks ----

UxGyuImage& gyuPicture(UxGyuImage& image) {
    // Gives the text tests a small picture to attach a block to, since setText() fails on an image
    // without one. Returns its argument so that calls can be chained.
    FCDib color;
    makeDib(color, 8, 8, 8, smooth);
    EXPECT_TRUE(image.encode(color, -1, UxGyuHeader::kPayloadLzss));
    return image;
}

TEST(UxGyuImageText, BlocksTakeTheirTypesSize) {
    UxGyuImage image;
    // The size without text; the text block is appended behind the picture, so this is also the
    // offset at which it starts.
    const std::size_t bare = gyuPicture(image).bytes().size();

    EXPECT_FALSE(image.setText("abc", 4, 0, UxGyuHeader::kTextNoBlock));
    EXPECT_EQ(image.bytes().size(), bare) << "type 3 reserves nothing";
    EXPECT_EQ(image.textType(), 3);

    // The length 4 counts the terminating zero. The plain type reserves a block of 1024 bytes
    // however short the text is, and the bytes around the text are zero.
    ASSERT_TRUE(image.setText("abc", 4, 10, UxGyuHeader::kTextPlain));
    const Bytes withText = image.bytes();
    ASSERT_EQ(withText.size(), bare + 1024);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&withText[bare + 10])), "abc");
    EXPECT_EQ(withText[bare], 0);
    EXPECT_EQ(image.getTextPointer(10)[1], 'b');
    // Valid offsets run from 0 to 1023; 1024 is the first one behind the block.
    EXPECT_EQ(image.getTextPointer(1024), nullptr);

    // Out of the block: false, the block zeroed.
    EXPECT_FALSE(image.setText("abc", 4, 1022, UxGyuHeader::kTextPlain));
    EXPECT_EQ(image.getTextPointer(10)[0], 0);
    // A negative offset is refused like one past the end.
    EXPECT_FALSE(image.setText("abc", 4, -1, UxGyuHeader::kTextPlain));

    UxGyuImage empty;
    EXPECT_FALSE(empty.setText("abc", 4, 0, UxGyuHeader::kTextPlain)) << "no picture";
}

TEST(UxGyuImageText, RecordsKeepTheLastFourDigits) {
    UxGyuImage image;
    gyuPicture(image);
    // The record is text: four hexadecimal digits for each number, eight zeros, then the caller's
    // string. 0x1234 and 255 give 1234, 00ff and 00000000, so the string starts at character 16
    // and its terminator is at 19.
    ASSERT_TRUE(image.setTextRecord(0x1234, 255, "abc"));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.getTextPointer(0))), "123400ff00000000abc");
    EXPECT_EQ(image.getTextPointer(19)[0], 0);

    UxGyuImage back;
    readBack(back, image.bytes());
    int first = 0;
    int second = 0;
    FCString text;
    ASSERT_TRUE(back.getTextInfo(first, second, text));
    EXPECT_EQ(first, 0x1234);
    EXPECT_EQ(second, 255);
    EXPECT_STREQ(text.getText(), "abc");

    // Four digits hold 16 bits, so 0x12345 loses its leading 1 and reads back as 0x2345.
    ASSERT_TRUE(image.setTextRecord(0x12345, 0, ""));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.getTextPointer(0))), "2345000000000000");
    ASSERT_TRUE(image.getTextInfo(first, second, text));
    EXPECT_EQ(first, 0x2345);
    EXPECT_STREQ(text.getText(), "");
    // The fixed part of a record is 16 characters, and one fewer is not taken as a record.
    EXPECT_FALSE(parseTextRecord("123400ff0000000", first, second, text)) << "15 characters";

    GyuTextDescriptor plain;
    plain.type = UxGyuHeader::kTextPlain;
    plain.source = "hello";
    plain.length = 6;
    // Text in a plain block is returned whole, with 255 and 0 in place of the two record numbers.
    ASSERT_TRUE(image.setTextFrom(plain));
    ASSERT_TRUE(image.getTextInfo(first, second, text));
    EXPECT_EQ(first, 255);
    EXPECT_EQ(second, 0);
    EXPECT_STREQ(text.getText(), "hello");
    plain.source = nullptr;
    EXPECT_FALSE(image.setTextFrom(plain));
    GyuTextDescriptor none;
    none.source = "x";
    EXPECT_FALSE(image.setTextFrom(none)) << "type 0 has no block";
}

TEST(UxGyuImageText, ReadGyuTextCopiesFromTheOffset) {
    UxGyuImage image;
    gyuPicture(image);
    // The length 10 leaves out the terminating zero, so just the ten digits are copied; the rest
    // of the block is zero anyway.
    ASSERT_TRUE(image.setText("0123456789", 10, 0, UxGyuHeader::kTextPlain));
    TempDrive drive('T');
    image.writeFile("T:\\text.gyu");
    char out[8] = {};
    // Copies four characters from offset 3 and returns the count. Nothing here promises a
    // terminator, so the string is built with its length.
    EXPECT_EQ(readGyuText("T:\\text.gyu", 0, out, 4, 3), 4);
    EXPECT_EQ(std::string(out, 4), "3456");
    // Eight bytes are asked for, but 1024 - 1020 = 4 remain in the block, and the count returned
    // says so.
    EXPECT_EQ(readGyuText("T:\\text.gyu", 0, out, 8, 1020), 4) << "up to the end of the block";
    EXPECT_EQ(readGyuText("T:\\text.gyu", 0, out, 8, 1024), 0);
    // A file that cannot be opened counts as no text and does not throw, unlike writeFile() on a
    // bad path.
    EXPECT_EQ(readGyuText("T:\\missing.gyu", 0, out, 8, 0), 0);
}

// ---- Files ----

TEST(UxGyuImageFile, WriteFileReplacesAndReadsAtTheFilePosition) {
    UxGyuImage image;
    gyuPicture(image);
    TempDrive drive('T');
    // Any byte left over from the old 5000 would make the comparison with the image's own bytes
    // fail.
    drive.writeFile("pic.gyu", std::string(5000, 'x'));
    image.writeFile("T:\\pic.gyu");
    const Bytes bytes = image.bytes();
    const std::string saved = drive.readFile("pic.gyu");
    EXPECT_EQ(Bytes(saved.begin(), saved.end()), bytes);
    // Read as a little-endian word, the file starts with the bytes 47 59 55 1A, the letters GYU
    // and 0x1A.
    EXPECT_EQ(loadU32(bytes.data()), 0x1A555947u);
    EXPECT_THROW(image.writeFile("T:\\missing\\pic.gyu"), CannotWriteException);

    // A picture inside a larger file is read from the position.
    Bytes larger(10, 'j');
    larger.insert(larger.end(), bytes.begin(), bytes.end());
    larger.insert(larger.end(), 3, 'k');
    FCFile file;
    openBytes(file, larger);
    // At position 0 the file holds the filler, so the check looks at the current position and does
    // not search for a signature.
    EXPECT_FALSE(UxGyuImage::isGyu(file));
    file.seek(pf::FILE_BEGIN, 10);
    EXPECT_TRUE(UxGyuImage::isGyu(file));
    // isGyu() must put the position back, because read() starts from there and needs the signature
    // itself.
    EXPECT_EQ(file.getPosition(), 10u);
    UxGyuImage back;
    ASSERT_TRUE(back.read(file, 0));
    // The three bytes behind the picture stay unread, so a container can go on from here.
    EXPECT_EQ(file.getPosition(), 10u + bytes.size());
}

TEST(UxGyuImageFile, DamagedFilesFailCleanly) {
    FCDib color;
    makeDib(color, 19, 7, 8, smooth);
    FCDib alpha;
    makeDib(alpha, 19, 7, 8, noise);
    UxGyuImage image;
    ASSERT_TRUE(image.encodeWithAlpha(color, alpha, -1, UxGyuHeader::kPayloadLzss, true));
    ASSERT_TRUE(image.setTextRecord(1, 2, "t"));
    const Bytes good = image.bytes();

    // Cut anywhere (every byte of the header, then in steps through the
    // blocks, and one byte short): refused, the image empty, the file where
    // it was.
    std::vector<std::size_t> cuts;
    for (std::size_t length = 0; length < good.size(); length += length < 80 ? 1 : 13) cuts.push_back(length);
    // The steps of 13 might miss the last length. Cutting one byte shortens the text block at the
    // end, which must be refused although the picture itself is whole.
    cuts.push_back(good.size() - 1);
    for (std::size_t length : cuts) {
        FCFile file;
        openBytes(file, Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length)));
        UxGyuImage cut;
        ASSERT_FALSE(cut.read(file, 0)) << length;
        ASSERT_EQ(file.getPosition(), 0u);
        ASSERT_EQ(cut.getColorData(), nullptr);
        ASSERT_FALSE(cut.hasMagic());
        std::size_t size = 0;
        pf::BYTE* header = cut.decode(0, &size);
        ASSERT_NE(header, nullptr) << "an empty image decodes to a header alone";
        // 40 bytes are a bare info header. The caller owns the block that decode() returns and
        // frees it through FCHeap.
        EXPECT_EQ(size, 40u);
        FCHeap::free(header);
    }

    // Header fields that lie: refused when read, or no picture when decoded.
    struct Case {
        const char* what;
        std::size_t offset;
        pf::DWORD value;
        bool readable;
    };
    const Case cases[] = {
        {"colour size past the end", 24, 0xFFFFFFF0, false},
        {"alpha size past the end", 28, 0x7FFFFFFF, false},
        {"table count past the end", 32, 0x10000000, false},
        {"a huge width", 16, 0x7FFFFFFF, true},
        {"a huge height", 20, 0x80000001, true},
        {"no height", 20, 0, true},
        {"16 bits", 12, 16, true},
        {"raw with a short block", 4, UxGyuHeader::kPayloadRaw | 0xC3, true},
    };
    for (const Case& c : cases) {
        Bytes bytes = good;
        // Just the one field changes. With the raw mode, 19 pixels padded to 20 over 7 rows need
        // 140 bytes, more than the compressed block holds.
        storeU32(&bytes[c.offset], c.value);
        FCFile file;
        openBytes(file, bytes);
        UxGyuImage damaged;
        ASSERT_EQ(damaged.read(file, 0), c.readable) << c.what;
        if (!c.readable) continue;
        std::size_t size = 0;
        pf::BYTE* block = damaged.decode(0, &size);
        EXPECT_EQ(block, nullptr) << c.what;
        // The pointer is null when the expectation above holds. Since EXPECT goes on after a
        // failure, a block that did come back is still released.
        FCHeap::free(block);
        FCDib dib;
        EXPECT_FALSE(damaged.decodeToDib(dib, 0)) << c.what;
    }

    // Random damage anywhere never reads or writes outside a block.
    std::uint32_t state = 12345;
    for (int round = 0; round < 400; ++round) {
        Bytes bytes = good;
        for (int flips = 0; flips < 3; ++flips) {
            state = state * 1103515245u + 12345u;
            // Higher bits of the state choose the byte, and bits 4 to 6 choose which of its eight
            // bits flips.
            bytes[(state >> 8) % bytes.size()] ^= static_cast<pf::BYTE>(1u << ((state >> 4) & 7));
        }
        FCFile file;
        openBytes(file, bytes);
        UxGyuImage damaged;
        if (!damaged.read(file, 0)) continue;
        FCDib colorOut;
        FCDib alphaOut;
        // The result is left unchecked, because a flipped pixel byte may still decode to some
        // picture while a flipped header field may not.
        damaged.decodeBoth(colorOut, alphaOut, 0);
    }
}

}  // namespace
