// The font record: start values, set, the text form both ways, the LOGFONT.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/FontProperty.h"
#include "foundation/tests/IconvText.h"

namespace {

// The record keeps its face name in code page 932 while this source holds UTF-8, so an expected
// Japanese face has to be converted before its bytes can match.
std::string cp932(const char* utf8) { return iconvFromUtf8(utf8, "CP932"); }

TEST(FontProperty, StartsAndResetsToTheDefaultRecord) {
    FontProperty p;
    const std::string face = cp932("ＭＳ Ｐゴシック");
    EXPECT_EQ(std::string(p.face.getText()), face);
    EXPECT_EQ(p.flags, 0u);
    EXPECT_EQ(p.weight, 400);
    EXPECT_EQ(p.linePitch, 20);
    EXPECT_EQ(p.size, 18);
    EXPECT_EQ(p.charset, 128);
    EXPECT_EQ(p.pitchAndFamily, 2);
    EXPECT_EQ(p.textColour, 0u);
    EXPECT_EQ(p.outlineColour, 0xFFFFFFu);

    // The order here is face, weight, size, line pitch, pitch and family, charset, flags, text
    // colour, outline colour. It differs from the text form, which starts with the flags and puts
    // the line pitch before the size and the charset before the pitch, so values cannot be moved
    // from one to the other in place.
    p.init("Arial", 700, 30, 40, 1, 0, 0x1400, 0x123456, 0x654321);
    EXPECT_EQ(std::string(p.face.getText()), "Arial");
    EXPECT_EQ(p.weight, 700);
    EXPECT_EQ(p.size, 30);
    EXPECT_EQ(p.linePitch, 40);
    EXPECT_EQ(p.pitchAndFamily, 1);
    EXPECT_EQ(p.charset, 0);
    EXPECT_EQ(p.flags, 0x1400u);
    // The record was moved off its start values first, so a reset that skipped the face, the size
    // or the outline colour would show.
    p.reset();
    EXPECT_EQ(std::string(p.face.getText()), face);
    EXPECT_EQ(p.size, 18);
    EXPECT_EQ(p.outlineColour, 0xFFFFFFu);
}

TEST(FontProperty, SetTakesRgbColoursAndTheOutlineSwitch) {
    FontProperty p;
    p.init("Arial", 700, 30, 40, 1, 0, 0, 0x111111, 0x222222);
    // Turning the default face off keeps "Arial" and charset 0, yet the weight still falls from
    // 700 to 400. An outline colour that is given raises flag 0x400. Colours arrive as 0xRRGGBB
    // and are stored with red in the low byte, so 0x123456 becomes 0x563412.
    p.set(24, false, 0x123456, 0xABCDEF);
    EXPECT_EQ(p.size, 24);
    EXPECT_EQ(p.weight, 400);
    EXPECT_EQ(std::string(p.face.getText()), "Arial");
    EXPECT_EQ(p.charset, 0);
    EXPECT_EQ(p.flags, 0x400u);
    EXPECT_EQ(p.textColour, 0x563412u);
    EXPECT_EQ(p.outlineColour, 0xEFCDABu);

    // -2 takes the outline colour; -1 leaves the text colour and takes the
    // outline away; the default face brings its charset and pitch.
    p.set(20, true, -2, 0x0000FF);
    // The outline 0x0000FF is stored as 0xFF0000, and the text colour takes that stored value,
    // already swapped.
    EXPECT_EQ(p.textColour, 0xFF0000u);
    p.set(20, true, -1, -1);
    EXPECT_EQ(p.textColour, 0xFF0000u);
    // Taking the outline away clears only flag 0x400; the stored outline colour stays as the last
    // call left it.
    EXPECT_EQ(p.outlineColour, 0xFF0000u);
    EXPECT_EQ(p.flags, 0u);
    EXPECT_EQ(std::string(p.face.getText()), cp932("ＭＳ Ｐゴシック"));
    EXPECT_EQ(p.charset, 128);
    EXPECT_EQ(p.pitchAndFamily, 2);
}

TEST(FontProperty, ParsesAndFormatsTheTextForm) {
    struct Case {
        const char* text;
        const char* face;
        unsigned flags;
        int weight, linePitch, size, charset, pitchAndFamily;
        unsigned textColour, outlineColour;
        // Formatting writes plain decimal numbers, so a row needs its own text here whenever its
        // input used another base, skipped a field or left fields out.
        const char* formatted;  // null: the text itself
    };
    // The numbers after the face run flags, weight, line pitch, size, charset, pitch and family,
    // text colour, outline colour. In "Face,1,,400,20" the empty field is skipped, so 400 becomes
    // the weight, 20 the line pitch, and 20 then repeats through the last five. In ",,,7" the face
    // is the empty text before the first comma, and 7 fills all eight numbers.
    const Case cases[] = {
        // The record of an outlined font, hexadecimal outline written back
        // in decimal.
        {"Face,1024,400,20,18,128,2,0,0xFFFFFF", "Face", 0x400, 400, 20, 18, 128, 2, 0, 0xFFFFFF,
         "Face,1024,400,20,18,128,2,0,16777215"},
        {"Face,0b101,-700,20,18,128,2,255,0", "Face", 5, -700, 20, 18, 128, 2, 255, 0,
         "Face,5,-700,20,18,128,2,255,0"},
        // An empty field shifts the rest forward; missing fields repeat the
        // last number.
        {"Face,1,,400,20", "Face", 1, 400, 20, 20, 20, 20, 20, 20, "Face,1,400,20,20,20,20,20,20"},
        {"Face", "Face", 0, 0, 0, 0, 0, 0, 0, 0, "Face,0,0,0,0,0,0,0,0"},
        {",,,7", "", 7, 7, 7, 7, 7, 7, 7, 7, ",7,7,7,7,7,7,7,7"},
        {"Face,4294967295,1,2,3,4,5,4294967295,16777215", "Face", 0xFFFFFFFF, 1, 2, 3, 4, 5, 0xFFFFFFFF,
         0xFFFFFF, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FontProperty p;
        p.parse(c.text);
        EXPECT_EQ(std::string(p.face.getText()), c.face);
        EXPECT_EQ(p.flags, c.flags);
        EXPECT_EQ(p.weight, c.weight);
        EXPECT_EQ(p.linePitch, c.linePitch);
        EXPECT_EQ(p.size, c.size);
        EXPECT_EQ(p.charset, c.charset);
        EXPECT_EQ(p.pitchAndFamily, c.pitchAndFamily);
        EXPECT_EQ(p.textColour, c.textColour);
        EXPECT_EQ(p.outlineColour, c.outlineColour);
        // The text already in the string shows the meaning of the second argument: false replaces
        // "old;", true adds the record after it.
        FCString out("old;");
        p.format(out, false);
        EXPECT_EQ(std::string(out.getText()), c.formatted ? c.formatted : c.text);
        FCString appended("old;");
        p.format(appended, true);
        EXPECT_EQ(std::string(appended.getText()), std::string("old;") + out.getText());
    }
}

TEST(FontProperty, MakesALogFontAndKeepsOnlyShortFaces) {
    FontProperty p;
    p.init("Arial", 700, 30, 40, 0x21, 0, 0, 0, 0);
    pf::LOGFONTA lf;
    // Filling the structure with 0x5A first makes the zero width and italic below proof that
    // toLogFont writes these members instead of leaving what was there.
    std::memset(&lf, 0x5A, sizeof lf);
    p.toLogFont(&lf);
    // A negative lfHeight asks GDI for a character height, a positive one for a cell height, so
    // size 30 has to arrive as -30.
    EXPECT_EQ(lf.lfHeight, -30);
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_EQ(lf.lfCharSet, 0);
    EXPECT_EQ(lf.lfPitchAndFamily, 0x21);
    EXPECT_EQ(lf.lfWidth, 0);
    EXPECT_EQ(lf.lfItalic, 0);
    EXPECT_STREQ(lf.lfFaceName, "Arial");

    // lfFaceName has room for 32 bytes with the terminator, so 31 characters are the longest face
    // that fits.
    p.face = std::string(31, 'a').c_str();
    p.toLogFont(&lf);
    EXPECT_EQ(std::string(lf.lfFaceName), std::string(31, 'a'));
    // A face of 32 characters is dropped whole and the name left empty, not cut to 31. The
    // structure still held the 31 characters from the call before, so the empty name was really
    // written.
    p.face = std::string(32, 'b').c_str();
    p.toLogFont(&lf);
    EXPECT_STREQ(lf.lfFaceName, "");
}

// Sizes from the text form reach the height negated; the one size that has
// no negative stops at the largest height.
TEST(FontProperty, LogFontHeightsOfExtremeSizes) {
    // The size is the fourth number of the text. Negating -2147483648 would give 2147483648, one
    // more than 32 signed bits hold, hence the expected 2147483647; the opposite end, 2147483647,
    // negates without trouble.
    const struct {
        const char* text;
        long height;
    } cases[] = {
        {"Face,0,400,20,-2147483648,128,2,0,0", 2147483647},
        {"Face,0,400,20,2147483647,128,2,0,0", -2147483647},
        {"Face,0,400,20,-12,128,2,0,0", 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        FontProperty p;
        p.parse(c.text);
        pf::LOGFONTA lf;
        p.toLogFont(&lf);
        EXPECT_EQ(lf.lfHeight, c.height);
    }
}

}  // namespace
