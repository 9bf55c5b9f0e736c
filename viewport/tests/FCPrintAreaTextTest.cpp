// Printing whole texts: line fitting with the font's own extents, the
// line-break rules on Japanese text in the IPA fonts, breaks at spaces
// outside code page 932, line feeds, centring, cutting, the outline margin,
// replacements, page overflow, the final click wait with the animation, the
// exception path, and text measurement.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "audio/FCWaveChannel.h"
#include "audio/FCWaveDevice.h"
#include "foundation/FCCodePageGuard.h"
#include "platform/gdi/Font.h"
#include "platform/testing/DebugCapture.h"
#include "platform/testing/TempDrive.h"
#include "viewport/FCPrintArea.h"
#include "viewport/FCVWin.h"
#include "viewport/LayerAnimationArea.h"

namespace {

// Japanese characters in code page 932.
const std::string A = "\x82\xA0", I = "\x82\xA2", U = "\x82\xA4", E = "\x82\xA6", O = "\x82\xA8";
const std::string KA = "\x82\xA9", KI = "\x82\xAB";
const std::string COMMA = "\x81\x41", STOP = "\x81\x42", OPEN = "\x81\x75", CLOSE = "\x81\x76";
// The sets are plain concatenations of two-byte characters, so the print area has to read them
// character by character. Comma, full stop and closing bracket may not begin a line; the opening
// bracket may not end one.
const std::string kNoLineStart = COMMA + STOP + CLOSE;
const std::string kNoLineEnd = OPEN;

constexpr int kTextLeft = 10;
constexpr int kTextTop = 10;
// Rows start at 10, 30, 50 and so on. The fixture heights follow from this pitch: 140 holds seven
// lines, 50 holds two and 30 holds one.
constexpr int kPitch = 20;

// A 240 × 160 picture filled with 250 and an area at (10, 10) of the given
// width, 140 high, with the line-break sets; GDI text output.
struct PrintFixture {
    FCVSurface target{240, 160, 250};
    FCPrintArea area;

    // Tests print into one fixture and draw the expected result into a second one of the same
    // width, then compare the pictures. Both must therefore be set up alike, down to any flags
    // that change the drawing.
    explicit PrintFixture(int width, int height = 140) {
        // A grey ramp gives each palette index its own colour, so index 250 stays distinguishable
        // from the text colours.
        for (int i = 0; i < 256; ++i) target.setPaletteEntry(i, i, i, i);
        area.setSurface(&target);
        area.setArea(FCRect(kTextLeft, kTextTop, kTextLeft + width, kTextTop + height));
        area.setLinePitch(kPitch);
        area.setBackgroundIndex(250);
        area.setColor(0, 0xFFFFFF, 0);
        area.setNoLineStart(FCString(kNoLineStart.c_str()));
        area.setNoLineEnd(FCString(kNoLineEnd.c_str()));
        // The position is sent to the start only after the surface, area and pitch are set, since
        // the start corner depends on the area.
        area.home();
    }
};

// The width of a text in the default area font.
int extentOf(const std::string& text) {
    // Nothing is drawn here, so a tiny surface will do, but an area without any surface measures
    // 0. The surface is declared first so that it outlives the area that points to it.
    FCVSurface surface(8, 8, 0);
    FCPrintArea area;
    area.setSurface(&surface);
    return area.getTextExtent(nullptr, text.c_str(), false).width;
}

// The lines drawn one by one, each at the start of its line.
void drawLines(PrintFixture& f, const std::vector<std::string>& lines) {
    // The third line, k = 2, lands at y = 10 + 2 * 20 = 50. An empty string leaves its row blank,
    // and the length handed over is in bytes, two for each Japanese character. No wrapping is
    // wanted here, as the caller has already split the text.
    for (std::size_t k = 0; k < lines.size(); ++k) {
        f.area.textOut(kTextLeft, kTextTop + static_cast<int>(k) * kPitch, lines[k].c_str(),
                       static_cast<int>(lines[k].size()));
    }
}

// Both surfaces must be at least 240 × 160, because the loops use the fixture's fixed size. The
// result is 0 only when the pictures agree everywhere, also outside the print area.
int differingPixels(const FCVSurface& a, const FCVSurface& b) {
    int count = 0;
    for (int y = 0; y < 160; ++y) {
        for (int x = 0; x < 240; ++x) count += a.getPixel(x, y) != b.getPixel(x, y);
    }
    return count;
}

// One text with the lines it should break into. Stating the width as a text, not in pixels, keeps
// the cases independent of the metrics of the font in use.
struct BreakCase {
    const char* name;
    pf::UINT codePage;
    std::string text;
    std::string widthText;  // the area is one pixel wider than this text
    std::vector<std::string> lines;
};

TEST(FCPrintAreaPrint, LineBreaksFollowTheFontsExtentsAndTheRules) {
    // In the first case five characters fit and the sixth is a comma, which may not begin a line.
    // The break therefore moves back one character and O starts the second line together with the
    // comma. In the case made of commas alone no earlier break is allowed either, so the line is
    // simply broken where it overflows, after four.
    const BreakCase cases[] = {
        {"comma at the edge takes the character before along", 932, A + I + U + E + O + COMMA + KA + KI,
         A + I + U + E + O, {A + I + U + E, O + COMMA + KA + KI}},
        {"full stop and closing bracket at the edge", 932, A + I + U + E + O + STOP + CLOSE + KA, A + I + U + E + O,
         {A + I + U + E, O + STOP + CLOSE + KA}},
        {"opening bracket at a line end moves down", 932, A + I + U + E + OPEN + KA + KI, A + I + U + E + OPEN,
         {A + I + U + E, OPEN + KA + KI}},
        {"a line of no-line-start marks breaks at the overflow", 932,
         COMMA + COMMA + COMMA + COMMA + COMMA + COMMA + COMMA + COMMA, COMMA + COMMA + COMMA + COMMA,
         {COMMA + COMMA + COMMA + COMMA, COMMA + COMMA + COMMA + COMMA}},
        {"two line feeds between lines are one separator", 932, A + I + "\n\n" + U + E, A + I + U + E + O,
         {A + I, U + E}},
        {"line feeds at the beginning each start a line", 932, "\n\n" + A + I, A + I + U, {"", "", A + I}},
        {"English breaks before the overflowing word", 1252, "Hello world again", "Hello wor",
         {"Hello", " world", " again"}},
    };
    for (const BreakCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The code page has to be set before extentOf runs, so that measuring, printing and
        // drawing the expected lines all split the bytes into characters in the same way.
        FCCodePageGuard codePage;
        codePage.set(c.codePage);
        // The spare pixel lets the width text itself fit while the next character does not, which
        // puts the overflow at a known place.
        const int width = extentOf(c.widthText) + 1;
        PrintFixture printed(width);
        EXPECT_EQ(printed.area.print(c.text.c_str(), nullptr, nullptr, nullptr, 0), 0);
        PrintFixture expected(width);
        drawLines(expected, c.lines);
        EXPECT_EQ(differingPixels(printed.target, expected.target), 0);
        // The position rests on the last line and not below it: two lines end at y = 30, and the
        // case with two leading line feeds has three lines and ends at 50.
        EXPECT_EQ(printed.area.getPosition().y, kTextTop + static_cast<int>(c.lines.size() - 1) * kPitch);
    }
}

// Suspending the rules must affect both the character queries and the wrapping done by print, and
// lifting the suspension must bring back the same two sets without setting them again.
TEST(FCPrintAreaPrint, RulesAreSuspendedByTheBindingBit) {
    PrintFixture printed(extentOf(A + I + U + E + O) + 1);
    printed.area.setLineBreakRulesOff(true);
    // The code is the character's two bytes with the lead byte high, so 0x8141 is COMMA and 0x8175
    // is OPEN. The second argument picks the set: false asks about line starts, true about line
    // ends.
    EXPECT_FALSE(printed.area.isKinsokuChar(0x8141, false));
    EXPECT_FALSE(printed.area.isKinsokuChar(0x8175, true));
    printed.area.print((A + I + U + E + O + COMMA + KA).c_str(), nullptr, nullptr, nullptr, 0);
    PrintFixture expected(extentOf(A + I + U + E + O) + 1);
    // Without the rules the comma begins the second line. With them O would have moved down too,
    // as in the first case of the test above.
    drawLines(expected, {A + I + U + E + O, COMMA + KA});
    EXPECT_EQ(differingPixels(printed.target, expected.target), 0);

    printed.area.setLineBreakRulesOff(false);
    EXPECT_TRUE(printed.area.isKinsokuChar(0x8141, false));
    EXPECT_FALSE(printed.area.isKinsokuChar(0x8141, true));
    EXPECT_TRUE(printed.area.isKinsokuChar(0x8175, true));
    // A code of 0, meaning no character, belongs to neither set and must not count as forbidden.
    EXPECT_FALSE(printed.area.isKinsokuChar(0, false));
    EXPECT_TRUE(printed.area.isLineStartForbidden(CLOSE.c_str()));
    EXPECT_FALSE(printed.area.isLineStartForbidden(A.c_str()));
}

TEST(FCPrintAreaPrint, CentringCuttingAndTheOutlineMargin) {
    {
        SCOPED_TRACE("centred");
        PrintFixture printed(200);
        printed.area.setLayoutFlags(0x200);
        printed.area.print((A + I).c_str(), nullptr, nullptr, nullptr, 0);
        // Half of the free width goes to the left of the text, rounded down by the integer
        // division. With a text 33 pixels wide that is (200 - 33) / 2 = 83, so x would be 93.
        const int x = kTextLeft + (200 - extentOf(A + I)) / 2;
        EXPECT_EQ(printed.area.getPosition().x, x + extentOf(A + I));
        PrintFixture expected(200);
        // The 4 is a byte count, for two characters of two bytes each.
        expected.area.textOut(x, kTextTop, (A + I).c_str(), 4);
        EXPECT_EQ(differingPixels(printed.target, expected.target), 0);
    }
    {
        SCOPED_TRACE("cut at the far edge");
        const int width = extentOf(A + I + U) + 1;
        PrintFixture printed(width);
        // With this flag an overflowing line is not wrapped. The rest is dropped up to the next
        // line feed, so E, O and KA vanish while KI still appears on the second line.
        printed.area.setLayoutFlags(0x100);
        printed.area.print((A + I + U + E + O + KA + "\n" + KI).c_str(), nullptr, nullptr, nullptr, 0);
        PrintFixture expected(width);
        drawLines(expected, {A + I + U, KI});
        EXPECT_EQ(differingPixels(printed.target, expected.target), 0);
    }
    {
        SCOPED_TRACE("outlined pieces keep 4 pixels free");
        // Three spare pixels are enough for plain text but one short of the 4 that outlined text
        // keeps free. The same four characters thus stay on one line without the flag and push E
        // to a second line with it.
        const int width = extentOf(A + I + U + E) + 3;
        PrintFixture plain(width);
        plain.area.print((A + I + U + E).c_str(), nullptr, nullptr, nullptr, 0);
        EXPECT_EQ(plain.area.getPosition().y, kTextTop);
        PrintFixture outlined(width);
        outlined.area.setLayoutFlags(0x400);
        outlined.area.print((A + I + U + E).c_str(), nullptr, nullptr, nullptr, 0);
        EXPECT_EQ(outlined.area.getPosition().y, kTextTop + kPitch);
        // The position advances by the bare extent of E; the margin only decides where the line
        // breaks and is not added to the position.
        EXPECT_EQ(outlined.area.getPosition().x, kTextLeft + extentOf(E));
    }
}

TEST(FCPrintAreaPrint, ReplacementsApplyInTheOrderAdded) {
    PrintFixture f(200);
    // Each replacement works on the result of the one before. From "abz" the first makes "bbz" and
    // the second "ccccz"; in the opposite order the result would be "bccz".
    f.area.addConversion(FCString("a"), FCString("b"));
    f.area.addConversion(FCString("b"), FCString("cc"));
    FCString text("abz");
    f.area.applyConversions(text);
    EXPECT_STREQ(text.getText(), "ccccz");
    // Print applies the same list to its text before drawing, so "a" becomes "b" and then "cc".
    f.area.print("a", nullptr, nullptr, nullptr, 0);
    PrintFixture expected(200);
    drawLines(expected, {"cc"});
    EXPECT_EQ(differingPixels(f.target, expected.target), 0);
    f.area.clearConversions();
    EXPECT_EQ(f.area.getConversionCount(), 0);
}

TEST(FCPrintAreaPrint, FitBytesNeverSplitsADoubleByteCharacter) {
    const std::string text = "a" + A + "b";
    // The text is four bytes long: a, the two bytes of A, and b. A limit of 2 would end inside A
    // and is lowered to 1, while 3 ends just after it and stays. Negative limits give 0. A limit
    // beyond the end, such as 9, comes back as it is, so the result is not a bound on the text's
    // length.
    const struct {
        int n, want;
    } cases[] = {{-1, 0}, {0, 0}, {1, 1}, {2, 1}, {3, 3}, {4, 4}, {9, 9}};
    for (const auto& c : cases) EXPECT_EQ(FCPrintArea::fitBytes(text.c_str(), c.n), c.want) << c.n;
}

// A click wait that counts its calls, optionally throwing.
int waitCalls = 0;
// Both variables are shared by the tests, so a test that relies on them has to reset them first,
// either itself or through WindowArea. A flag left on would make later waits throw.
bool waitThrows = false;
int countingWait(FCHitretDataContainer&) {
    // The call is counted before the throw, so a wait that fails is counted as well.
    ++waitCalls;
    if (waitThrows) throw std::runtime_error("wait");
    return 0;
}

// An animation that records what print asks of it.
struct RecordingAnimation : LayerAnimationArea {
    int starts = 0;
    int stops = 0;
    // Counted apart from stops, because stop can end the animation either on its first frames or
    // wherever it happens to be.
    int stopsShowingFirst = 0;
    void setTarget(UxLayerSurface*) override {}
    void backup() override {}
    int step(FCRect&) override { return 0; }
    // No thread is started and nothing is drawn, so the pictures hold only what the print area
    // itself puts there.
    void start(bool, ThreadProc, void*) override { ++starts; }
    void stop(bool showFirst) override {
        ++stops;
        if (showFirst) ++stopsShowingFirst;
    }
};

// The print area reaches this picture through its window, where PrintFixture hands over a surface
// directly.
struct PictureWindow : FCVWin {
    FCVSurface picture{240, 160, 250};
    FCVSurface* pictureSurface() override { return &picture; }
};

// An area over a window's picture, cleared to 250, whose click wait
// counts its calls (the count reset).
struct WindowArea {
    // The window is declared before the area and so is destroyed after it, which keeps the picture
    // alive for as long as the area may use it.
    PictureWindow window;
    FCPrintArea area;
    WindowArea() {
        waitCalls = 0;
        waitThrows = false;
        area.setWindow(&window);
        area.setArea(FCRect(10, 10, 200, 100));
        area.setBackgroundIndex(250);
        area.getHitret().setCallback(&countingWait);
        area.home();
    }
};

TEST(FCPrintAreaPrint, PageOverflowIsReportedOrWaitedFor) {
    const std::string text = A + "\n" + I + "\n" + U + "\n" + E;
    PrintFixture reported(200, 50);  // two lines a page
    // With this flag a full page ends print with the result 2, and the caller has to deal with the
    // rest of the text. Without it print waits for a click, carries on with a new page and returns
    // 0.
    reported.area.setLayoutFlags(0x1000);
    EXPECT_EQ(reported.area.print(text.c_str(), nullptr, nullptr, nullptr, 0), 2);

    waitCalls = 0;
    waitThrows = false;
    PrintFixture waited(200, 50);
    waited.area.getHitret().setCallback(&countingWait);
    EXPECT_EQ(waited.area.print(text.c_str(), nullptr, nullptr, nullptr, 0), 0);
    // Four lines at two a page need one break. The second page is exactly full, but that alone
    // causes no further wait, and the flags ask for no final one.
    EXPECT_EQ(waitCalls, 1);
    // The second page holds the last two lines.
    PrintFixture expected(200, 50);
    drawLines(expected, {U, E});
    EXPECT_EQ(differingPixels(waited.target, expected.target), 0);
}

TEST(FCPrintAreaPrint, TheFinalWaitStopsTheAnimationAndClearsThePage) {
    WindowArea f;
    FCPrintArea& area = f.area;
    PictureWindow& window = f.window;
    RecordingAnimation animation;
    // The wait flag adds a last step once the text is out: the animation runs while the click is
    // awaited, then it is stopped, the page is cleared and the position returns to the start.
    EXPECT_EQ(area.print((A + I).c_str(), nullptr, nullptr, &animation, FCPrintArea::kPrintWait), 0);
    EXPECT_EQ(animation.starts, 1);
    EXPECT_EQ(animation.stops, 1);
    EXPECT_EQ(animation.stopsShowingFirst, 1) << "resting on the first frames";
    EXPECT_EQ(waitCalls, 1);
    EXPECT_TRUE(area.isAtStart());
    for (int y = 0; y < 160; ++y) {
        for (int x = 0; x < 240; ++x) ASSERT_EQ(window.picture.getPixel(x, y), 250);
    }
    // Without the wait flag the animation keeps running.
    area.print(A.c_str(), nullptr, nullptr, &animation, 0);
    // The counters carry on from the first print, so one more start and no further stop is what
    // shows that the animation was left running.
    EXPECT_EQ(animation.starts, 2);
    EXPECT_EQ(animation.stops, 1);
    EXPECT_EQ(animation.stopsShowingFirst, 1);
}

TEST(FCPrintAreaPrint, TheVoicePlaysOnChannelZeroUntilTheFinalWait) {
    pf::testing::TempDrive drive('V');
    // The tone lasts three seconds, long enough to be still playing when the channel is checked
    // right after print returns. The test fails here if the sox command is not available.
    ASSERT_EQ(std::system(("sox -q -n -r 44100 -c 2 -b 16 " + drive.hostPath("voice.wav") + " synth 3 sine 440")
                              .c_str()),
              0);
    FCWaveDevice device(910, 943, 944);
    ASSERT_TRUE(device.isFound());
    // print itself, and its form with the voice and the wait switch.
    using Print = std::function<void(FCPrintArea&, const std::string&, const char*, RecordingAnimation&, bool)>;
    // Both forms are held to the same expectations. The wrappers turn the one wait switch into
    // either the print flag or the last argument of printWithVoice.
    const Print forms[] = {
        [](FCPrintArea& a, const std::string& text, const char* voice, RecordingAnimation& anim, bool wait) {
            a.print(text.c_str(), nullptr, voice, &anim, wait ? FCPrintArea::kPrintWait : 0);
        },
        [](FCPrintArea& a, const std::string& text, const char* voice, RecordingAnimation& anim, bool wait) {
            a.printWithVoice(text.c_str(), voice, &anim, wait);
        },
    };
    for (const Print& print : forms) {
        WindowArea f;
        FCPrintArea& area = f.area;
        area.setSoundDevice(&device);
        RecordingAnimation animation;
        print(area, A, "V:\\voice.wav", animation, false);
        // Without the final wait print returns while the voice is still playing; nothing stops it
        // on the way out.
        EXPECT_TRUE(device.getChannel(0)->isPlaying());
        EXPECT_EQ(animation.starts, 0);  // the voice takes the place of the animation
        print(area, I, "V:\\voice.wav", animation, true);
        EXPECT_EQ(waitCalls, 1);
        // The final wait stops the voice once the click has come. The animation was never started
        // by these two calls, so it must not be stopped either.
        EXPECT_FALSE(device.getChannel(0)->isPlaying());
        EXPECT_EQ(animation.stops, 0);
        // Without a voice the animation runs and, waiting, stops.
        print(area, U, nullptr, animation, true);
        EXPECT_EQ(animation.starts, 1);
        EXPECT_EQ(animation.stops, 1);
    }
}

TEST(FCPrintAreaPrint, AnExceptionStopsTheAnimationAndReleasesTheArea) {
    waitCalls = 0;
    waitThrows = true;
    PrintFixture f(200, 30);  // one line a page
    f.area.getHitret().setCallback(&countingWait);
    RecordingAnimation animation;
    EXPECT_THROW(f.area.print((A + "\n" + I).c_str(), nullptr, nullptr, &animation, 0), std::runtime_error);
    // Reset before the checks, so that the shared flag cannot leak into another test.
    waitThrows = false;
    EXPECT_EQ(animation.stops, 1);
    // Print raises the draw level and the DC nesting while it works. Both must be back at 0 when
    // the exception leaves it, or the surface would stay held after the failure.
    EXPECT_EQ(f.area.getDrawLevel(), 0);
    EXPECT_EQ(f.target.getDCNesting(), 0);
}

TEST(FCPrintAreaPrint, AnAreaNarrowerThanOneCharacterStillMovesOn) {
    // No character fits into 6 pixels, so a loop that waited for one to fit would never end. Each
    // line must take at least one character: two lines fill the 50 pixels, and the remaining
    // characters give the overflow result 2.
    PrintFixture f(6, 50);
    f.area.setLayoutFlags(0x1000);
    EXPECT_EQ(f.area.print((A + I + U + E).c_str(), nullptr, nullptr, nullptr, 0), 2);
    int inside = 0;
    for (int y = 0; y < 160; ++y) {
        for (int x = 0; x < 240; ++x) {
            const bool inArea = x >= kTextLeft && x < kTextLeft + 6 && y >= kTextTop && y < kTextTop + 50;
            if (inArea) {
                inside += f.target.getPixel(x, y) != 250;
            } else {
                // The characters are wider than the area, so this holds only if the drawing is
                // clipped to it.
                ASSERT_EQ(f.target.getPixel(x, y), 250) << x << "," << y;
            }
        }
    }
    // Something must have been drawn inside, or the check outside the area would pass on an empty
    // picture.
    EXPECT_GT(inside, 0);

    // The same in glyph mode.
    PrintFixture g(6, 50);
    g.area.setGlyphMode(true);
    g.area.setLayoutFlags(0x1000);
    EXPECT_EQ(g.area.print((A + I + U + E).c_str(), nullptr, nullptr, nullptr, 0), 2);
    for (int y = 0; y < 160; ++y) {
        for (int x = kTextLeft + 6; x < 240; ++x) ASSERT_EQ(g.target.getPixel(x, y), 250) << x << "," << y;
    }
}

TEST(FCPrintAreaPrint, GlyphModePrintsTheSameLinesAsGlyphText) {
    const int width = extentOf(A + I + U + E + O) + 1;
    PrintFixture printed(width);
    printed.area.setGlyphMode(true);
    printed.area.print((A + I + U + E + O + COMMA + KA).c_str(), nullptr, nullptr, nullptr, 0);
    PrintFixture expected(width);
    expected.area.setGlyphMode(true);
    // The expected lines go straight to textOut and not through print, so the palette for glyph
    // text has to be brought up to date by hand.
    expected.area.updatePalette();
    drawLines(expected, {A + I + U + E, O + COMMA + KA});
    EXPECT_EQ(differingPixels(printed.target, expected.target), 0);
}

// A second click wait, told apart from the area's own.
int otherWaitCalls = 0;
// Having its own counter lets a test tell which of the two waits was used, and not merely that one
// was.
int otherWait(FCHitretDataContainer&) {
    ++otherWaitCalls;
    return 0;
}

// The convenience forms: the wait argument decides between the final click
// wait with the cleared page and only the refresh, for each form.
TEST(FCPrintAreaPrint, TheConvenienceFormsWaitOnlyWhenAsked) {
    struct Form {
        const char* name;
        // The common signature covers all three forms; each wrapper ignores the arguments its form
        // does not take.
        std::function<int(FCPrintArea&, FCHitret&, RecordingAnimation&, bool)> print;
        bool ownWait;  // the area's own click wait, else the one handed in
    };
    const Form forms[] = {
        {"printAt", [](FCPrintArea& a, FCHitret&, RecordingAnimation&, bool w) { return a.printAt(A.c_str(), 30, 40, w); },
         true},
        {"printWithVoice",
         [](FCPrintArea& a, FCHitret&, RecordingAnimation& anim, bool w) {
             return a.printWithVoice(A.c_str(), nullptr, &anim, w);
         },
         true},
        {"printWait", [](FCPrintArea& a, FCHitret& h, RecordingAnimation&, bool w) { return a.printWait(A.c_str(), &h, w); },
         false},
    };
    for (const Form& form : forms) {
        for (const bool wait : {false, true}) {
            SCOPED_TRACE(std::string(form.name) + (wait ? " waiting" : " not waiting"));
            // WindowArea resets only the count of the area's own wait, so this one is cleared here
            // for each round.
            otherWaitCalls = 0;
            WindowArea f;
            FCPrintArea& area = f.area;
            FCHitret other;
            other.setCallback(&otherWait);
            RecordingAnimation animation;
            EXPECT_EQ(form.print(area, other, animation, wait), 0);
            // Exactly one of the two counters may rise, and only when waiting was asked for. The
            // other must stay at 0, so a form that used the wrong wait would be caught.
            EXPECT_EQ(waitCalls, wait && form.ownWait ? 1 : 0);
            EXPECT_EQ(otherWaitCalls, wait && !form.ownWait ? 1 : 0);
            int drawn = 0;
            for (int y = 0; y < 160; ++y)
                for (int x = 0; x < 240; ++x) drawn += f.window.picture.getPixel(x, y) != 250;
            if (wait) {
                EXPECT_EQ(drawn, 0) << "the page is cleared after the wait";
                EXPECT_TRUE(area.isAtStart());
            } else {
                EXPECT_GT(drawn, 0) << "the text stays";
                EXPECT_FALSE(area.isAtStart());
            }
        }
    }
}

TEST(FCPrintAreaPrint, PrintAtStartsAtThePointOrTheCorner) {
    PrintFixture printed(200);
    EXPECT_EQ(printed.area.printAt((A + I).c_str(), 40, 50, false), 0);
    EXPECT_EQ(printed.area.getPosition().x, 40 + extentOf(A + I));
    EXPECT_EQ(printed.area.getPosition().y, 50);
    PrintFixture expected(200);
    expected.area.textOut(40, 50, (A + I).c_str(), 4);
    EXPECT_EQ(differingPixels(printed.target, expected.target), 0);

    // A point outside the area starts at the corner of the direction.
    PrintFixture outside(200);
    // The area spans x from 10 to 210 and y from 10 to 150, so both coordinates lie outside. The
    // text starts at (10, 10); the point is not moved to the nearest edge.
    outside.area.printAt(A.c_str(), 5, 500, false);
    PrintFixture corner(200);
    corner.area.textOut(kTextLeft, kTextTop, A.c_str(), 2);
    EXPECT_EQ(differingPixels(outside.target, corner.target), 0);
}

TEST(FCPrintAreaPrint, PrintWaitBreaksPagesOnTheWaitHandedIn) {
    waitCalls = 0;
    waitThrows = false;
    otherWaitCalls = 0;
    PrintFixture f(200, 50);  // two lines a page
    f.area.getHitret().setCallback(&countingWait);
    FCHitret other;
    other.setCallback(&otherWait);
    // Three lines at two a page make one page break. The final wait is switched off, so the single
    // call counted can only come from that break.
    EXPECT_EQ(f.area.printWait((A + "\n" + I + "\n" + U).c_str(), &other, false), 0);
    EXPECT_EQ(otherWaitCalls, 1);
    EXPECT_EQ(waitCalls, 0);
    // Null is the area's own.
    f.area.printWait((A + "\n" + I + "\n" + U).c_str(), nullptr, false);
    EXPECT_EQ(waitCalls, 1);
}

TEST(FCPrintAreaMeasure, TextExtentsWithAndWithoutLayout) {
    PrintFixture f(200);
    pf::SIZE size{};
    const FCSize plain = f.area.getTextExtent(&size, (A + I).c_str(), false);
    EXPECT_EQ(plain.width, extentOf(A + I));
    EXPECT_EQ(size.cx, plain.width);
    EXPECT_GT(plain.height, 16);
    f.area.setLayoutFlags(0x400);
    const FCSize outlined = f.area.getTextExtent(nullptr, (A + I).c_str(), false);
    // The outline adds two pixels in each direction to the measured size. This is separate from
    // the 4 pixels kept free when print breaks lines.
    EXPECT_EQ(outlined.width, plain.width + 2);
    EXPECT_EQ(outlined.height, plain.height + 2);
    f.area.setLayoutFlags(0);

    const FCSize laid = f.area.getTextExtent(nullptr, (A + I + "\n" + U + E + O).c_str(), true);
    // With layout the width is that of the widest line, here the second with three characters. The
    // height for these two lines is one pitch, whereas measureLayout reports two pitches for two
    // lines.
    EXPECT_EQ(laid.width, extentOf(U + E + O));
    EXPECT_EQ(laid.height, kPitch);

    FCPrintArea unbound;
    EXPECT_EQ(unbound.getTextExtent(&size, "abc", false).width, 0);
    // Without a surface the caller's size is still written, replacing the width left there by the
    // first measurement.
    EXPECT_EQ(size.cx, 0);
}

TEST(FCPrintAreaMeasure, LayoutWrapsAtTheAreaWidth) {
    const int five = extentOf(A + I + U + E + O);
    PrintFixture f(five + 1);
    int extent[2] = {-1, -1};
    // The result tells whether the text fails to fit, so false is the good case. Seven characters
    // wrap into five and two: the width is that of the longer line and the height 2 * 20 = 40.
    EXPECT_FALSE(f.area.measureLayout((A + I + U + E + O + KA + KI).c_str(), 0, extent));
    EXPECT_EQ(extent[0], five);
    EXPECT_EQ(extent[1], 2 * kPitch);
    EXPECT_FALSE(f.area.measureLayout((A + "\n" + I).c_str(), 1, extent));
    EXPECT_EQ(extent[1], 2 * kPitch);
    // Eight lines do not fit 140 pixels.
    EXPECT_TRUE(f.area.measureLayout("\n\n\n\n\n\n\n\x82\xA0", 1, extent));
    // A character wider than the area stays on its line.
    PrintFixture narrow(4);
    // The height would suffice here, so true comes from the width alone: a character is wider than
    // 4 pixels. Each of the two still gets a line of its own, hence the 40 pixels.
    EXPECT_TRUE(narrow.area.measureLayout((A + I).c_str(), 1, extent));
    EXPECT_EQ(extent[1], 2 * kPitch);

    FCPrintArea unbound;
    // An area without a surface leaves the array alone, unlike getTextExtent, which writes zeros.
    // The starting value 7 makes that visible.
    int untouched[2] = {7, 7};
    EXPECT_FALSE(unbound.measureLayout("abc", 1, untouched));
    EXPECT_EQ(untouched[0], 7);
}

}  // namespace
