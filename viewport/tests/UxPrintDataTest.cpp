// Timed printing: the character pool, line preparation with the line-break
// rules on Japanese text in the IPA fonts and at spaces outside code page
// 932, held-back characters, characters that cannot be built, drawing a
// few characters at a time, and the job's extent and position requests.
#include "viewport/UxPrintData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/FCCodePageGuard.h"
#include "platform/testing/DebugCapture.h"
#include "platform/testing/ScopedAllocationFailure.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCPrintArea.h"
#include "viewport/UxPrintableChar.h"

namespace {

// Each constant is a single character of code page 932 stored as two bytes, so byte counts are
// twice the character counts: four of them are 8 bytes.
const std::string A = "\x82\xA0", I = "\x82\xA2", U = "\x82\xA4", E = "\x82\xA6", O = "\x82\xA8";
const std::string KA = "\x82\xA9", KI = "\x82\xAB";
const std::string COMMA = "\x81\x41", STOP = "\x81\x42", OPEN = "\x81\x75", CLOSE = "\x81\x76";

constexpr int kPitch = 20;

// Measures in an area with default settings, as the fixtures use. The tests add 1 to the result to
// get an area that just holds this text, so that the next character overflows. The width depends
// on the current code page, which must be set before the call.
int extentOf(const std::string& text) {
    FCVSurface surface(8, 8, 0);
    FCPrintArea area;
    area.setSurface(&surface);
    return area.getTextExtent(nullptr, text.c_str(), false).width;
}

// An area of the given width on the 8-bit picture of a 240 × 160 layer, in
// glyph mode, with the line-break sets of the text's code page.
struct TimedFixture {
    // Declared before the area that points to it, so that it is destroyed after the area.
    FCLayerSurface layer;
    FCPrintArea area;

    explicit TimedFixture(int width, const std::string& noLineStart, const std::string& noLineEnd) {
        layer.create(1, 240, 160, 0, 0, 240, 160, -2, 16, false);
        area.setLayer(&layer, false);
        // 250 marks untouched pixels; tests that look for stray drawing compare with it.
        area.getTarget()->fill(250);
        // 140 rows hold seven lines of pitch 20 and leave the layer's last 20 rows outside the
        // area, where nothing may be drawn.
        area.setArea(FCRect(0, 0, width, 140));
        area.setLinePitch(kPitch);
        area.setGlyphMode(true);
        area.setNoLineStart(FCString(noLineStart.c_str()));
        area.setNoLineEnd(FCString(noLineEnd.c_str()));
        area.home();
    }
};

// Turns the prepared line back into the bytes of its text, so that it compares directly with the
// input: code 0x82A0 becomes 82 A0, and a code up to 0xFF stays one byte.
std::string codesOf(UxPrintData& job) {
    std::string line;
    auto* node = job.getLine().getFirstNode();
    // The count ends the walk, so the first node of an empty line is never touched.
    for (int i = 0; i < job.getLine().getCount(); ++i, node = node->getNext()) {
        const int code = node->getElement()->getCode();
        if (code > 0xFF) line += static_cast<char>(code >> 8);
        line += static_cast<char>(code & 0xFF);
    }
    return line;
}

// Prepares, draws three characters at a time and starts new lines until
// the text is used up; the lines as prepared.
std::vector<std::string> printTimed(FCPrintArea& area, UxPrintData& job, const std::string& text) {
    std::vector<std::string> lines;
    job.setText(text.c_str());
    // The limit turns a job that never finishes its text into a failed comparison instead of a
    // hang.
    for (int guard = 0; guard < 50; ++guard) {
        // prepare() returns 2 while text is left for another line, 1 when this line is the last,
        // and 0 when it cannot lay out anything. The codes are taken before drawing and newLine(),
        // while the line still holds its characters.
        const int result = job.prepare();
        lines.push_back(codesOf(job));
        FCRect dirty;
        int rounds = 0;
        while (!job.printNext(dirty, 3)) ++rounds;
        // Only calls that left something to draw are counted. Four characters, three at a time,
        // need one such call, and (4 + 2) / 3 = 2 allows it. An empty line gives 2 / 3 = 0, so its
        // first call must already report the end; otherwise a blank line would cost a step of the
        // timing.
        EXPECT_LE(rounds, (job.getLine().getCount() + 2) / 3);
        if (result != 2) break;
        job.newLine();
    }
    (void)area;
    return lines;
}

// One layout case. widthText is not printed: its measured width plus 1 becomes the width of the
// area, so it names the characters that fit. lines holds the expected lines, with trailing spaces
// and with an empty string for a blank line.
struct PrepareCase {
    const char* name;
    pf::UINT codePage;
    std::string text;
    std::string widthText;
    std::vector<std::string> lines;
    std::string noLineStart;
    std::string noLineEnd;
};

// In the first case five characters fit and the comma is the sixth. It may not start a line, so
// the fifth goes down with it and the first line keeps four. In the first Latin case the overflow
// comes inside "world", so the break moves back to behind the last space.
TEST(UxPrintData, LinesFollowTheCellsAndTheLineBreakRules) {
    const std::string jaStart = COMMA + STOP + CLOSE;
    const PrepareCase cases[] = {
        {"comma at the edge takes the character before along", 932, A + I + U + E + O + COMMA + KA + KI,
         A + I + U + E + O, {A + I + U + E, O + COMMA + KA + KI}, jaStart, OPEN},
        {"closing marks behind a no-line-start character move together", 932,
         A + I + U + E + STOP + CLOSE + KA, A + I + U + E + STOP, {A + I + U, E + STOP + CLOSE + KA}, jaStart, OPEN},
        {"opening bracket at a line end moves down", 932, A + I + U + E + OPEN + KA + KI, A + I + U + E + OPEN,
         {A + I + U + E, OPEN + KA + KI}, jaStart, OPEN},
        {"a first line of no-line-start marks breaks at the overflow", 932,
         COMMA + COMMA + COMMA + COMMA + COMMA + COMMA, COMMA + COMMA + COMMA + COMMA,
         {COMMA + COMMA + COMMA + COMMA, COMMA + COMMA}, jaStart, OPEN},
        {"each line feed ends a line", 932, A + I + "\n\n" + U + E, A + I + U + E + O, {A + I, "", U + E}, jaStart,
         OPEN},
        {"a word that overflows moves, the space stays", 1252, "Hello world again", "Hello wor",
         {"Hello ", "world ", "again"}, "", ""},
        {"a line without spaces breaks at the overflow", 1252, "abcdefghijkl", "abcdefghi", {"abcdefghi", "jkl"},
         "", ""},
        {"an opening mark at the end takes its word along", 1252, "aaa bb(cc dd", "aaa bb(", {"aaa ", "bb(cc ", "dd"},
         "", "("},
    };
    for (const PrepareCase& c : cases) {
        SCOPED_TRACE(c.name);
        FCCodePageGuard codePage;
        codePage.set(c.codePage);
        // The guard has to set the code page first, because both the measured width and the way
        // the job splits text into characters depend on it.
        TimedFixture f(extentOf(c.widthText) + 1, c.noLineStart, c.noLineEnd);
        UxPrintData job(&f.area);
        // In code page 932 a line may break between any two characters that the sets allow; in the
        // others it breaks at spaces.
        EXPECT_EQ(job.isBreakAtSpaces(), c.codePage != 932);
        EXPECT_EQ(printTimed(f.area, job, c.text), c.lines);
    }
}

TEST(UxPrintData, TimedOutputDrawsTheLinesOfGlyphText) {
    const int width = extentOf(A + I + U + E + O) + 1;
    TimedFixture timed(width, COMMA, OPEN);
    UxPrintData job(&timed.area);
    printTimed(timed.area, job, A + I + U + E + O + COMMA + KA);
    // The same lines as glyph text, inside the cell margins.
    TimedFixture expected(width, COMMA, OPEN);
    // Timed printing places each glyph inside a cell with margins, while drawGlyphText() starts at
    // the glyph itself. Without this shift the pictures would differ by the margins alone.
    const auto margins = UxPrintableChar::cellMargins();
    // The lengths are bytes: 8 for four characters on the first line, 6 for three on the second.
    expected.area.drawGlyphText(margins.left, margins.top, (A + I + U + E).c_str(), 8);
    expected.area.drawGlyphText(margins.left, margins.top + kPitch, (O + COMMA + KA).c_str(), 6);
    // Differences are counted over the whole layer and checked once, so a failure reports their
    // extent instead of stopping at the first pixel.
    int differing = 0;
    for (int y = 0; y < 160; ++y) {
        for (int x = 0; x < 240; ++x) {
            differing += timed.area.getTarget()->getPixel(x, y) != expected.area.getTarget()->getPixel(x, y);
        }
    }
    EXPECT_EQ(differing, 0);
}

TEST(UxPrintData, HeldBackCharactersKeepTheirImages) {
    TimedFixture f(extentOf(A + I + U + E + O) + 1, COMMA, OPEN);
    UxPrintData job(&f.area);
    const std::string text = A + I + U + E + O + COMMA + KA;
    job.setText(text.c_str());
    EXPECT_EQ(job.prepare(), 2);
    // The comma overflowed and took the character before it along; both wait in the area's pool
    // for the next line.
    EXPECT_EQ(f.area.getHeldBackCount(), 2);
    std::vector<const UxPrintableChar*> held;
    std::vector<const pf::BYTE*> images;
    // Held-back characters stand at the front of the free list, in text order, so the next
    // prepare() meets them first.
    auto* node = f.area.getFreeChars().getFirstNode();
    for (int i = 0; i < 2; ++i, node = node->getNext()) {
        held.push_back(node->getElement());
        images.push_back(node->getElement()->getImage());
    }
    EXPECT_EQ(held[0]->getCode(), 0x82A8);
    EXPECT_EQ(held[1]->getCode(), 0x8141);
    FCRect dirty;
    // The first line is drawn to its end before newLine() gives its characters back and moves the
    // position down.
    EXPECT_TRUE(job.printNext(dirty, 10));
    EXPECT_EQ(job.newLine(), 0);
    EXPECT_EQ(job.prepare(), 1);
    EXPECT_EQ(f.area.getHeldBackCount(), 0);
    node = job.getLine().getFirstNode();
    for (int i = 0; i < 2; ++i, node = node->getNext()) {
        // The same objects with the same image buffers show up in the new line: held-back
        // characters are moved, not built a second time.
        EXPECT_EQ(node->getElement(), held[static_cast<std::size_t>(i)]);
        EXPECT_EQ(node->getElement()->getImage(), images[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(job.lastChar(), 0x82A9);
    // The line started where the area's position was.
    int x = -1, y = -1;
    f.area.getPosition(&x, &y, true);
    // The second line starts one pitch down, at 20.
    EXPECT_EQ(y, kPitch);
}

TEST(UxPrintData, AClearedAreaDropsTheCharactersOfAnAbandonedJob) {
    TimedFixture f(extentOf(A + I + U + E + O) + 1, COMMA, OPEN);
    const std::string abandoned = A + I + U + E + O + COMMA + KA;
    UxPrintData first(&f.area);
    first.setText(abandoned.c_str());
    EXPECT_EQ(first.prepare(), 2);
    // The held-back characters belong to the area and not to the job, so a second job on the same
    // area would print them in front of its own text if clear() left them there.
    EXPECT_EQ(f.area.getHeldBackCount(), 2);
    f.area.clear(0);
    EXPECT_EQ(f.area.getHeldBackCount(), 0);
    // The next job starts with its own text.
    UxPrintData next(&f.area);
    const std::string text = KI + KA;
    next.setText(text.c_str());
    EXPECT_EQ(next.prepare(), 1);
    EXPECT_EQ(codesOf(next), KI + KA);
}

// A restart while the first line holds characters back for the next, then
// the clear that follows it in timed printing: the job still prints every
// character, exactly as when printed straight through.
TEST(UxPrintData, ARestartOnTheFirstLineThenAClearLosesNothing) {
    const int width = extentOf(A + I + U + E + O) + 1;
    const std::string text = A + I + U + E + O + COMMA + KA;
    TimedFixture restarted(width, COMMA, OPEN);
    UxPrintData job(&restarted.area);
    job.setText(text.c_str());
    FCRect dirty;
    // printChars() prepares the line itself. Two of its four characters are drawn, and two more
    // are held back for the second line.
    EXPECT_FALSE(job.printChars(dirty, 2));
    EXPECT_EQ(restarted.area.getHeldBackCount(), 2);
    // After the restart the job has to read its text from the beginning and not count on the
    // held-back characters, because the clear that follows drops them.
    job.restart();
    job.clearArea(true);
    EXPECT_TRUE(job.printChars(dirty, -1));
    TimedFixture straight(width, COMMA, OPEN);
    // Cleared like the restarted area, so that both pictures have the same background instead of
    // the fixture's 250.
    straight.area.clear(0);
    UxPrintData once(&straight.area);
    once.setText(text.c_str());
    EXPECT_TRUE(once.printChars(dirty, -1));
    int differing = 0;
    for (int y = 0; y < 160; ++y) {
        for (int x = 0; x < 240; ++x) {
            differing += restarted.area.getTarget()->getPixel(x, y) != straight.area.getTarget()->getPixel(x, y);
        }
    }
    EXPECT_EQ(differing, 0);
}

TEST(UxPrintData, ACharacterThatCannotBeBuiltIsSkipped) {
    TimedFixture f(200, COMMA, OPEN);
    UxPrintData job(&f.area);
    const std::string text = A + I + U;
    // The text is set outside the failure's scope, so that only allocations made by prepare() are
    // counted towards the third.
    job.setText(text.c_str());
    pf::testing::DebugCapture debug;
    {
        // The outline metrics, the first image, then the second image fails.
        pf::testing::ScopedAllocationFailure failure(3);
        EXPECT_EQ(job.prepare(), 1);
    }
    // Only the character whose image failed is missing; the one after it is still built, and
    // prepare() reports a normal last line.
    EXPECT_EQ(codesOf(job), A + U);
    bool reported = false;
    for (const std::string& line : debug.lines()) {
        reported = reported || line.find("\xE3\x83\x95\xE3\x82\xA9\xE3\x83\xB3\xE3\x83\x88") != std::string::npos;
    }
    EXPECT_TRUE(reported);
}

TEST(UxPrintData, ALineStartedByACharacterWiderThanTheAreaMovesOn) {
    TimedFixture f(6, COMMA, OPEN);
    UxPrintData job(&f.area);
    const auto lines = printTimed(f.area, job, A + I + U);
    // A character that does not fit an empty line is accepted all the same. If it were moved down
    // instead, each new line would be empty again and the job would never end.
    EXPECT_EQ(lines, (std::vector<std::string>{A, I, U}));
    int inside = 0;
    for (int y = 0; y < 160; ++y) {
        for (int x = 0; x < 240; ++x) {
            const int p = f.area.getTarget()->getPixel(x, y);
            // The part that sticks out is cut off: pixels may change only within the 6 × 140 area,
            // and the check below makes sure that some did.
            if (x < 6 && y < 140) {
                inside += p != 250;
            } else {
                ASSERT_EQ(p, 250) << x << "," << y;
            }
        }
    }
    EXPECT_GT(inside, 0);
}

TEST(UxPrintData, ThePoolGrowsAndTrimsItsImages) {
    // Wide enough for all 130 characters on one line, so that they are taken from the pool at the
    // same time.
    FCVSurface target(2400, 40, 0);
    FCPrintArea area;
    area.setSurface(&target);
    area.setArea(FCRect(0, 0, 2400, 40));
    area.home();
    EXPECT_EQ(area.updateImageLimit(), 2048);  // (16 + 4) × (16 + 4) × 4 → 2 KB
    UxPrintData job(&area);
    const std::string text(130, 'a');
    job.setText(text.c_str());
    EXPECT_EQ(job.prepare(), 1);
    EXPECT_EQ(job.getLine().getCount(), 130);
    // 130 characters do not fit in 128, and one more step of 16 brings the pool to 144.
    EXPECT_EQ(area.getCharCount(), 128 + 16);

    // A character built in a large font has a larger image than the limit.
    area.setFont(80, -1, -1, -1, -1, nullptr);
    UxPrintData big(&area);
    big.setText("\x82\xA0");
    area.home();
    // The first job gives its line back before the second one draws on the same pool.
    job.reset();
    EXPECT_EQ(big.prepare(), 1);
    UxPrintableChar* character = nullptr;
    ASSERT_TRUE(big.getLine().getFirst(character));
    EXPECT_GT(character->getCapacity(), 2048u);
    big.recycle();
    // An image above the limit is freed when its character is recycled, so one large font does not
    // hold memory for good. The character object itself stays in the pool, which is why the
    // pointer can still be read here.
    EXPECT_EQ(character->getImage(), nullptr);
    EXPECT_TRUE(big.getLine().isEmpty());
}

TEST(UxPrintData, ExtentRequestsAndWithoutArea) {
    TimedFixture f(200, COMMA, OPEN);
    UxPrintData job(&f.area);
    const std::string text = A + I;
    job.setText(text.c_str());
    EXPECT_EQ(job.prepare(), 1);
    FCSize size;
    ASSERT_TRUE(job.getExtent(size, -1));
    EXPECT_EQ(size.width, extentOf(A + I));
    FCSize vertical;
    ASSERT_TRUE(job.getExtent(vertical, 2));
    EXPECT_EQ(vertical.width, extentOf(A + I) / 2);

    // The request is answered by the next character drawn, not at once. The position is moved to
    // 30 in between to show that the place of drawing is reported.
    job.requestPosition();
    int x = 0, y = 0;
    EXPECT_FALSE(job.getRequestedPosition(&x, &y));
    f.area.setPosition(FCPoint(30, 0));
    FCRect dirty;
    EXPECT_FALSE(job.printNext(dirty, 1));
    EXPECT_TRUE(job.getRequestedPosition(&x, &y));
    EXPECT_EQ(x, 30);
    EXPECT_TRUE(job.printNext(dirty, 1));
    job.restart();
    EXPECT_TRUE(f.area.isAtStart());
    EXPECT_FALSE(job.printNext(dirty, 1));  // from the first character again

    UxPrintData none(nullptr);
    none.setText("abc");
    EXPECT_EQ(none.prepare(), 0);
    EXPECT_EQ(none.newLine(), 0);
    // A job without an area counts as finished, so a loop that waits for printNext() to return
    // true ends at once.
    EXPECT_TRUE(none.printNext(dirty, 3));
    EXPECT_FALSE(none.getExtent(size, -1));
    EXPECT_FALSE(none.getRequestedPosition(&x, &y));

    FCPrintArea unbound;
    UxPrintData noTarget(&unbound);
    noTarget.setText("abc");
    EXPECT_EQ(noTarget.prepare(), 0);
}

// Three commas fit and the fourth overflows, but none may start a line, so there is no place to
// break. With kLineHasText set, text stands before them on the line and all four can move down
// together; without it the line breaks at the overflow, as in the table of cases above.
TEST(UxPrintData, AWholeLineMovesOnlyWhenItAlreadyHoldsText) {
    TimedFixture f(extentOf(COMMA + COMMA + COMMA) + 1, COMMA, OPEN);
    UxPrintData job(&f.area);
    job.setFlags(job.getFlags() | UxPrintData::kLineHasText);
    const std::string text = COMMA + COMMA + COMMA + COMMA;
    job.setText(text.c_str());
    EXPECT_EQ(job.prepare(), 2);
    EXPECT_TRUE(job.getLine().isEmpty());
    EXPECT_EQ(f.area.getHeldBackCount(), 4);
}

}  // namespace

TEST(UxPrintData, PrintCharsCountsAcrossLinesAndRestartLaysTheTextOutAgain) {
    FCCodePageGuard codePage;
    codePage.set(932);
    const std::string text = A + I + U + E + O + COMMA + KA + KI + "\n" + A;
    TimedFixture f(extentOf(A + I + U + E + O) + 1, COMMA, OPEN);
    UxPrintData job(&f.area);
    job.setText(text.c_str());
    // Lines: A I U E | O , KA KI | A; two characters at a time.
    FCRect dirty;
    const bool steps[] = {false, false, false, false};
    // The first two calls use up the line of four and the next two the second line. The caller
    // never starts a line: printChars() goes on to the next one itself.
    for (bool expected : steps) EXPECT_EQ(job.printChars(dirty, 2), expected);
    EXPECT_TRUE(job.printChars(dirty, 1)) << "the ninth character ends the job";
    const auto picture = [&] {
        std::vector<pf::BYTE> out;
        const FCVSurface& s = *f.area.getTarget();
        // Copies 240 bytes from the start of each row, so nothing is assumed about how the rows
        // follow each other in memory.
        for (int y = 0; y < 160; ++y) out.insert(out.end(), s.pixelAddress(0, y), s.pixelAddress(0, y) + 240);
        return out;
    };
    const std::vector<pf::BYTE> whole = picture();
    // Again from the first character, with the area cleared: the same
    // picture, all at once.
    job.restart();
    // Back to the fixture's background, since the picture is compared with one that was drawn on
    // 250.
    f.area.getTarget()->fill(250);
    EXPECT_EQ(job.getLine().getCount(), 0) << "the last line went back to the pool";
    // A count of -1 sets no limit and runs through all the lines in one call.
    EXPECT_TRUE(job.printChars(dirty, -1));
    EXPECT_EQ(picture(), whole);
    EXPECT_TRUE(job.printChars(dirty, 3)) << "nothing left";
}
