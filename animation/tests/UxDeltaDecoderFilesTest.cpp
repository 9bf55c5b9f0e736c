// The delta decoder's file outputs: the text description, byte for byte,
// and the exported frames, judged by ImageMagick and pngcheck.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "animation/UxDeltaDecoder.h"
#include "animation/tests/DltFixture.h"
#include "foundation/FCString.h"
#include "platform/testing/TempDrive.h"
#include "platform/text/CodePage.h"
#include "surface/UxImageInfo.h"

using namespace dlt_test;

namespace {

std::string utf8(const FCString& text) {
    return platform::toUtf8(platform::CP_JAPANESE, text.getText()).value_or("(not code page 932)");
}

// Seven records of every kind the description names.
DltFile describedFile() {
    // The expected text below mirrors these seven records: a record added here needs its own
    // section there and a higher page count, and the cut-file test counts on the block end being
    // last.
    DltFile f(4, 2, kIndexed | D::kHeaderMaskBits | D::kHeaderLoop);
    const Bytes mask8(8, 16);
    const Bytes four{1, 2, 3, 4};
    f.palette().snapshotRaw(Bytes(8, 1), &mask8);
    f.raw({1, 0, 1, 1}, {9}, nullptr, loopStart(3));
    f.noUpdate(D::kPageLoopEnd);
    // Colours and mask are coded apart: kPageMaskStored marks the mask as uncompressed while the
    // colours stay marked as LZ, so the text names both.
    f.record(coding(D::kLz) | D::kPageStored | D::kPageBottomUp | D::kPageMask | D::kPageMaskStored, four,
             {0, 0, 2, 2}, &four);
    f.record(coding(7) | D::kPageWholeArea, Bytes(8, 0));
    f.blockEnd();
    return f;
}

// What dumpText must write for describedFile(), in UTF-8: the header values, then for each record
// a numbered heading, its flags word and, the block end apart, its byte count. The palette's 1024
// bytes are 256 entries of 4, and the rectangle {1, 0, 1, 1} reads "1, 0-( 1 x 1 )". The test also
// cuts this text at its headings.
const char kDescribedText[] =
    " ver: 0x00000103\n"
    "area: 4 x 2\n"
    "page: 7\n"
    "wait: 50\n"
    "kind: 256 colors\n"
    "mask: 256\n"
    "loop: on\n"
    "α専: off\n"
    "---- page data (0)----\n"
    " 0x00000e02 パレット size: 1024 bytes\n"
    "---- page data (1)----\n"
    " 0x00004f02 SNAP非圧縮 α\n"
    " 全域 size: 8 bytes / mask: 8 bytes\n"
    "---- page data (2)----\n"
    " 0x00010030 LP始点(3) DD 非圧縮\n"
    " 1, 0-( 1 x 1 ) size: 1 bytes\n"
    "---- page data (3)----\n"
    " 0x0001000c LP終点 DD 非圧縮\n"
    " 更新領域無し size: 0 bytes\n"
    "---- page data (4)----\n"
    " 0x00017200 OV DD LZ圧縮 α(非圧縮)\n"
    " 0, 0-( 2 x 2 ) size: 4 bytes / mask: 4 bytes\n"
    "---- page data (5)----\n"
    " 0x00000702 形式0x07\n"
    " 全域 size: 8 bytes\n"
    "---- page data (6)----\n"
    " 0x00008000 ブロック終端\n";

TEST(UxDeltaDecoderFiles, DumpTextDescribesEveryRecord) {
    platform::testing::TempDrive drive;
    drive.writeFile("a.dlt", describedFile().text());
    FCString text("before\n");
    UxDeltaDecoder::dumpText("T:\\a.dlt", text, -1);
    EXPECT_EQ(utf8(text), std::string("before\n") + kDescribedText);

    // A count of records, and a file that ends inside a record.
    FCString two;
    UxDeltaDecoder::dumpText("T:\\a.dlt", two, 2);
    // A limit of 2 gives the header and records 0 and 1, so the full text is cut at the heading of
    // record 2. The header still reports 7 pages.
    const std::string all = kDescribedText;
    EXPECT_EQ(utf8(two), all.substr(0, all.find("---- page data (2)")));
    const std::string bytes = describedFile().text();
    // Losing eight bytes leaves record 6 incomplete, and the description stops before that
    // record's heading.
    drive.writeFile("cut.dlt", bytes.substr(0, bytes.size() - 8));
    FCString cut;
    UxDeltaDecoder::dumpText("T:\\cut.dlt", cut, -1);
    EXPECT_EQ(utf8(cut), all.substr(0, all.find("---- page data (6)")));
    FCString header;
    // 20 bytes are fewer than the 32 of a header, so not even the header values may be written.
    drive.writeFile("header.dlt", bytes.substr(0, 20));
    UxDeltaDecoder::dumpText("T:\\header.dlt", header, -1);
    EXPECT_EQ(header.getLength(), 0);
}

TEST(UxDeltaDecoderFiles, DumpTextOfFullColourWithoutMask) {
    platform::testing::TempDrive drive;
    // The reverse settings of describedFile(): full colours, no mask, no loop, alpha-only on. The
    // size comes from the header, so no picture data are needed.
    DltFile f(640, 480, kFull | D::kHeaderAlphaOnly, 0x0100);
    f.blockEnd();
    drive.writeFile("b.dlt", f.text());
    FCString text;
    UxDeltaDecoder::dumpText("T:\\b.dlt", text, -1);
    EXPECT_EQ(utf8(text),
              " ver: 0x00000100\narea: 640 x 480\npage: 1\nwait: 50\nkind: full colors\nmask: ---\nloop: off\n"
              "α専: on\n---- page data (0)----\n 0x00008000 ブロック終端\n");
}

// ---- Exported frames ----

std::string shellOutput(const std::string& command) {
    // ImageMagick's compare writes its count, and ls its complaint, to the error stream, so that
    // stream is joined to the output. Callers judge by the text alone, as the exit status is not
    // passed on.
    std::string out;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    pclose(pipe);
    return out;
}

// The temporary stream closes at the end of the statement, so the file is complete before the next
// shell command reads it. The path is the host's, not one on drive T:.
void writeHostFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// A picture as raw RGB rows from the top, from 0x00RRGGBB pixels given
// top row first.
std::vector<std::uint8_t> rgbRows(const std::vector<pf::DWORD>& pixels) {
    std::vector<std::uint8_t> out;
    for (pf::DWORD p : pixels) {
        out.insert(out.end(), {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                               static_cast<std::uint8_t>(p)});
    }
    return out;
}

// Works out each frame and mask by hand, exports the same animation and lets outside programs
// compare the two, so the project's own picture reader plays no part in the verdict.
TEST(UxDeltaDecoderFiles, ExportedFramesMatchImageMagicksPictures) {
    platform::testing::TempDrive drive;
    // An 8 x 3 picture, each row one colour and one mask value so that LZ
    // coding shrinks it; pixels top row first, the file holds the snapshot
    // bottom-up.
    constexpr int kW = 8;
    std::vector<pf::DWORD> frame(3 * kW);
    std::vector<std::uint8_t> mask(3 * kW);
    for (int i = 0; i < 3 * kW; ++i) {
        // The rows become 0x00102030, 0x00204060 and 0x00306090 with masks 10, 70 and 130. No
        // colour is 0 and no mask 254, the values that mean keep.
        frame[i] = 0x00102030u * static_cast<pf::DWORD>(1 + i / kW);
        mask[i] = static_cast<std::uint8_t>(10 + 60 * (i / kW));
    }
    std::vector<pf::DWORD> snapshot;
    Bytes snapshotMask;
    for (int row = 2; row >= 0; --row) {
        for (int x = 0; x < kW; ++x) {
            snapshot.push_back(frame[row * kW + x]);
            snapshotMask.push_back(mask[row * kW + x]);
        }
    }
    // Starting from true, the flag turns false only if lzCode really codes the data; data stored
    // uncoded would leave the LZ decoding untested here.
    bool stored = true;
    lzCode(pixelBytes(snapshot), &stored);
    ASSERT_FALSE(stored);
    lzCode(snapshotMask, &stored);
    ASSERT_FALSE(stored);
    DltFile f(kW, 3, kFull | D::kHeaderMaskBits);
    f.snapshotLz(pixelBytes(snapshot), &snapshotMask);
    const Bytes deltaMask{255, 254};
    // Pixel (1, 1) turns red with mask 255. Its neighbour has colour 0 and mask 254, which both
    // keep what is there, so only index kW + 1 = 9 changes.
    f.raw({1, 1, 2, 1}, pixelBytes({0x00FF0000, 0}), &deltaMask);
    // With the last argument true the data rows run from the top down, so the three colours land
    // on indices 7, 15 and 23. The page has no mask and leaves the mask plane as it was.
    f.raw({7, 0, 1, 3}, pixelBytes({0x0000FF00, 0x000000FF, 1}), nullptr, 0, true);
    f.blockEnd();
    drive.writeFile("anim.dlt", f.text());

    std::vector<std::vector<pf::DWORD>> frames{frame};
    std::vector<std::vector<std::uint8_t>> masks{mask};
    frames.push_back(frames.back());
    masks.push_back(masks.back());
    frames.back()[kW + 1] = 0x00FF0000;
    masks.back()[kW + 1] = 255;
    frames.push_back(frames.back());
    masks.push_back(masks.back());
    frames.back()[kW - 1] = 0x0000FF00;
    frames.back()[2 * kW - 1] = 0x000000FF;
    frames.back()[3 * kW - 1] = 1;

    UxDeltaDecoder decoder;
    ASSERT_TRUE(decoder.exportFrames("T:\\anim.dlt", nullptr, "T:\\f*.png", 3, UxImageInfo::kPng));
    const std::string dir = drive.hostPath("");
    for (std::size_t n = 0; n < frames.size(); ++n) {
        const std::string name = dir + "f00" + std::to_string(n);
        SCOPED_TRACE(name);
        ASSERT_EQ(shellOutput("pngcheck -q " + name + ".png"), "");
        ASSERT_EQ(shellOutput("pngcheck -q " + name + "_.png"), "");
        writeHostFile(dir + "expected.rgb", rgbRows(frames[n]));
        writeHostFile(dir + "expected.gray", masks[n]);
        // Raw files have no header, hence the size and depth options. The AE metric counts
        // differing pixels, and null: discards the difference picture.
        EXPECT_EQ(shellOutput("compare -metric AE -size 8x3 -depth 8 rgb:" + dir + "expected.rgb " + name +
                              ".png null:"),
                  "0");
        EXPECT_EQ(shellOutput("compare -metric AE -size 8x3 -depth 8 gray:" + dir + "expected.gray " + name +
                              "_.png null:"),
                  "0");
    }
    // Three pages draw and the block end does not, so the numbering stops at f002.
    EXPECT_NE(shellOutput("ls " + dir + "f003.png").find("No such file"), std::string::npos);
}

TEST(UxDeltaDecoderFiles, ExportedIndexedFramesOverABasePicture) {
    platform::testing::TempDrive drive;
    DltFile f(2, 1, kIndexed);
    f.palette().raw({1, 0, 1, 1}, {3}).blockEnd();
    drive.writeFile("anim.dlt", f.text());
    const std::string dir = drive.hostPath("");
    // The base: two pixels of grey 40.
    ASSERT_EQ(shellOutput("convert -size 2x1 xc:'rgb(40,40,40)' -type Palette BMP3:" + dir + "base.bmp"), "");
    UxDeltaDecoder decoder;
    ASSERT_TRUE(decoder.exportFrames("T:\\anim.dlt", "T:\\base.bmp", "T:\\i*.bmp", 1, UxImageInfo::kBmp));
    // The first call draws the palette page and the delta together.
    const std::string colours = shellOutput("convert " + dir + "i0.bmp -depth 8 txt:- | tail -n +2 | cut -d' ' -f4");
    const pf::DWORD c = DltFile::paletteColour(3);
    char expected[32];
    std::snprintf(expected, sizeof expected, "#%02X%02X%02X\n", static_cast<unsigned>(c >> 16 & 0xFF),
                  static_cast<unsigned>(c >> 8 & 0xFF), static_cast<unsigned>(c & 0xFF));
    // The listing has one line per pixel, so the text after the first line break is the right-hand
    // pixel, the one the delta drew.
    EXPECT_EQ(colours.substr(colours.find('\n') + 1), expected);
    EXPECT_NE(shellOutput("ls " + dir + "i1.bmp").find("No such file"), std::string::npos);
}

}  // namespace
