// Print areas by name: numbers drawn from a digit sheet into a popup's
// viewport and read back from the window's frame, the settings of a named
// print area, and names that are no print area.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "foundation/FCRect.h"
#include "host/FCSCObjects.h"
#include "host/HostServices.h"
#include "host/ScenarioAnimation.h"
#include "host/tests/ScenarioFixture.h"
#include "host/tests/ShellCommands.h"
#include "platform/kernel/MessageQueue.h"
#include "platform/windows/WindowMessages.h"
#include "platform/testing/MessageBoxScript.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/TestWindow.h"
#include "platform/testing/WindowFrames.h"
#include "surface/FCVSurface.h"
#include "viewport/FCPrintArea.h"
#include "viewport/LayerAnimationArea.h"

namespace {

using platform::testing::messageBoxScript;
using platform::testing::WindowFrame;

// The colours (0x00RRGGBB) of the digit sheet's cells: 0-9, "-", blank.
constexpr pf::DWORD kCellColours[12] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF, 0xFF00FF,
                                        0x800000, 0x008000, 0x000080, 0x808000, 0x008080, 0x800080};
// Cells sit side by side in the sheet, so the cell with index i covers x from i * 10 to i * 10 +
// 9; cell 10 (the minus) starts at x = 100.
constexpr int kCell = 10;
constexpr int kCellHeight = 8;
// The print area inside the popup's viewport: 8 cells wide.
constexpr int kAreaLeft = 10;
// With these offsets the area covers x 10 to 90 and y 10 to 18 of the viewport, leaving background
// on all four sides.
constexpr int kAreaTop = 10;
constexpr int kAreaWidth = 8 * kCell;

// Turns 0x00FF00 into "#00FF00". The buffer holds exactly the hash, six digits and the terminating
// zero, so a colour must not exceed 0xFFFFFF.
std::string hexColour(pf::DWORD colour) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(colour));
    return text;
}

// Gives each test the two sheets, a popup "pv" and a print area "pa" linked to it. Tests draw
// through the scenario by name, then compare what the popup's window shows with kCellColours and
// the background colour.
class PrintByName : public host::test::ScenarioFixture {
protected:
    // Order matters here: the bitmaps must be on the drive before the surfaces are created from
    // them, and the palette must be copied before a background index is chosen, as
    // backgroundColour() reads the viewport's palette.
    void SetUp() override {
        // The sheet: 12 cells of 10 x 8 in their colours over a grey ramp row
        // (more than 16 colours, so that the picture is kept 8-bit).
        std::string cells;
        // Builds one solid image per colour; +append later joins them left to right, which makes
        // an index into kCellColours the index of a cell as well.
        for (pf::DWORD colour : kCellColours) cells += " xc:'" + hexColour(colour) + "'";
        // The result is 120 x 9 pixels: the cells take rows 0 to 7 and the ramp, turned on its
        // side, is row 8.
        ASSERT_TRUE(host::test::run("convert \\( -size " + std::to_string(kCell) + "x" + std::to_string(kCellHeight) +
                                    cells + " +append \\) \\( -size 1x120 gradient:'#202020'-'#E0E0E0' -rotate 90 \\)"
                                    " -append -type Palette -compress none BMP3:'" + drive_.hostPath("digits.bmp") +
                                    "'"));
        // A narrow sheet: 11 pixels, no whole cell.
        ASSERT_TRUE(host::test::run("convert '" + drive_.hostPath("digits.bmp") +
                                    "' -crop 11x9+0+0 +repage -type Palette -compress none BMP3:'" +
                                    drive_.hostPath("narrow.bmp") + "'"));
        // The viewport is 120 x 40, as wide as the whole sheet and larger than the print area.
        onScenario([&] { scenario_->createPopupWindow("pv", nullptr, FCRect(0, 0, 120, 40), nullptr, 0, 0, 8); });
        // create() takes its source as an integer, so the path is passed as a pointer cast to one.
        // The same files were written above through hostPath() and are named here by their drive
        // letter.
        ASSERT_NE(scenario_->create("digits", FCSCType::kSurface, reinterpret_cast<std::intptr_t>("Q:\\digits.bmp"), 0, 0,
                                    0, 0, 0, 0),
                  nullptr);
        ASSERT_NE(scenario_->create("narrow", FCSCType::kSurface, reinterpret_cast<std::intptr_t>("Q:\\narrow.bmp"), 0, 0,
                                    0, 0, 0, 0),
                  nullptr);
        // A width of 120 shows that the picture was really loaded and holds twelve whole cells.
        ASSERT_EQ(scenario_->getSurfaceOf("digits")->getWidth(), 12 * kCell);
        ASSERT_NE(scenario_->create("pa", FCSCType::kPrintArea, 0, 0, 0, 0, 0, 0, 0), nullptr);
        scenario_->linkObjects("pa", "pv", 0, 0, 0);
        scenario_->setPrintAreaRect("pa", FCRect(kAreaLeft, kAreaTop, kAreaLeft + kAreaWidth, kAreaTop + kCellHeight));
        // From here a palette index means the same colour in the sheet and in the viewport, which
        // lets tests fill the viewport with an index read from a sheet pixel.
        scenario_->copyPalette("pv", "digits");
        popup_ = scenario_->findWindow("pv");
        ASSERT_NE(popup_, nullptr);
        // The background: an entry that no cell uses.
        background_ = 0;
        // Takes one more than the highest index found in the sheet's nine rows, ramp included. If
        // the highest were 131, the background would be 132.
        const FCVSurface* sheet = scenario_->getSurfaceOf("digits");
        for (int y = 0; y < kCellHeight + 1; ++y)
            for (int x = 0; x < 12 * kCell; ++x) background_ = std::max<int>(background_, sheet->getPixel(x, y) + 1);
        // An 8-bit picture has indexes 0 to 255 only, so a sheet that used entry 255 would leave
        // no room.
        ASSERT_LT(background_, 256);
        // An index that no cell uses could still hold a cell's colour, and then an untouched cell
        // could not be told from a drawn one.
        for (pf::DWORD colour : kCellColours) ASSERT_NE(backgroundColour(), colour);
    }

    // Paints the viewport now and comes back when no paint of it runs: the
    // viewport belongs to the engine manager's thread, whose paint reads
    // the picture that this thread draws into.
    void finishPaints() {
        // The picture is painted by the child window "pvClient", not by the popup itself, so that
        // is the window to wait for.
        const pf::HWND client = scenario_->findWindow("pvClient")->getHwnd();
        // UpdateWindow paints only when something is invalid, so the whole client area is marked
        // first.
        pf::InvalidateRect(client, nullptr, pf::FALSE);
        pf::UpdateWindow(client);
        // When that thread took the paint first, a message sent there comes
        // back once it is done.
        pf::SendMessageA(client, pf::WM_NULL, 0, 0);
    }

    // Fills the viewport's picture and waits for the paint that the fill
    // asked for, so that the next drawing starts after it.
    void fillShown(int colour) {
        // The colour is a palette index, not an RGB value.
        scenario_->fillObject("pv", colour);
        finishPaints();
    }

    // The colours seen in the frame at the middle of each cell of the area.
    std::vector<pf::DWORD> shownCells() {
        // Without this the frame could be read before the last drawing has reached the window.
        finishPaints();
        // The frame covers the whole window with its border, while the area's position counts from
        // the client corner. The difference between the client origin and the outer rectangle,
        // both in screen coordinates, bridges the two.
        WindowFrame frame(popup_->getHwnd());
        EXPECT_TRUE(frame.read());
        pf::POINT origin{0, 0};
        pf::ClientToScreen(popup_->getHwnd(), &origin);
        pf::RECT outer{};
        pf::GetWindowRect(popup_->getHwnd(), &outer);
        std::vector<pf::DWORD> cells;
        // Samples the centre of a cell, away from its edges: cell 0 at client position (15, 14),
        // cell 7 at (85, 14). The result has eight entries.
        for (int i = 0; i < kAreaWidth / kCell; ++i)
            cells.push_back(frame.at(origin.x - outer.left + kAreaLeft + i * kCell + kCell / 2,
                                     origin.y - outer.top + kAreaTop + kCellHeight / 2));
        return cells;
    }

    // A COLORREF keeps red in the low byte, while kCellColours keeps it in the high one, so red
    // and blue are swapped: 0x563412 becomes 0x123456.
    pf::DWORD backgroundColour() {
        const pf::COLORREF c = scenario_->getSurfaceOf("pv")->getPaletteColor(background_);
        return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    }

    platform::testing::TempDrive drive_{'Q'};
    // Found by name in SetUp and only borrowed; the fixture does not delete it.
    FCVWin* popup_ = nullptr;
    // Palette index that no pixel of the sheet uses; tests fill with it and expect it wherever
    // nothing was drawn.
    int background_ = 0;
};

TEST_F(PrintByName, DigitsAreDrawnFromTheSheetCells) {
    // One call of printDigits and the picture it must leave. A digits value of 0 asks for as many
    // cells as the area holds, here 80 / 10 = 8.
    struct Case {
        const char* what;
        const char* sheet;
        int n;
        int flags;
        int digits;
        // The cells shown from the area's left, -1 for the background.
        std::vector<int> cells;
        // True when the call is expected to open a message box.
        bool box;
    };
    // In the cell lists 10 is the minus and 11 the blank. So -12 in four digits gives blank,
    // minus, 1, 2, and the four cells beyond stay background. Right-aligned, 42 in three digits
    // fills cells 5 to 7. The narrow sheet is 11 pixels wide, less than one pixel per cell, so
    // nothing is drawn.
    const std::vector<Case> cases = {
        {"a negative number is padded with blanks", "digits", -12, 0, 4, {11, 10, 1, 2, -1, -1, -1, -1}, false},
        {"too many characters", "digits", 12345, 0, 4, {-1, -1, -1, -1, -1, -1, -1, -1}, true},
        {"zeros in front", "digits", 7, FCScenario::kDigitsZeros, 3, {0, 0, 7, -1, -1, -1, -1, -1}, false},
        {"no zeros before a minus", "digits", -5, FCScenario::kDigitsZeros, 3, {11, 10, 5, -1, -1, -1, -1, -1}, false},
        {"right-aligned", "digits", 42, FCScenario::kDigitsRight, 3, {-1, -1, -1, -1, -1, 11, 4, 2}, false},
        {"as many digits as fit", "digits", -30, 0, 0, {11, 11, 11, 11, 11, 10, 3, 0}, false},
        {"a sheet without whole cells", "narrow", 5, 0, 3, {-1, -1, -1, -1, -1, -1, -1, -1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Wipes the digits of the case before, which would otherwise show in cells this case
        // expects untouched.
        fillShown(background_);
        // Must be registered before the call, since the box comes up inside printDigits. 12345
        // needs five characters and only four are allowed.
        if (c.box) messageBoxScript().expect(pf::IDOK, "pa", "表示されようとしている数値12345は、\n桁数4の範囲で");
        // The result is 0 even when the number does not fit or the sheet has no whole cell, so
        // only the picture and the box tell these cases apart.
        EXPECT_EQ(scenario_->printDigits("pa", c.sheet, c.n, c.flags, c.digits), 0);
        const std::vector<pf::DWORD> shown = shownCells();
        for (std::size_t i = 0; i < c.cells.size(); ++i)
            EXPECT_EQ(shown[i], c.cells[i] < 0 ? backgroundColour() : kCellColours[c.cells[i]]) << "cell " << i;
    }
}

TEST_F(PrintByName, KeyedDigitsClearTheAreaFirstAndLeaveTheKeyColour) {
    // The index that the clearing below fills the area with.
    scenario_->setPrintBackgroundIndex("pa", background_);
    const FCVSurface* sheet = scenario_->getSurfaceOf("digits");
    // What the area showed before is cleared by flag 1.
    fillShown(sheet->getPixel(5 * kCell, 0));
    // 5 in two digits is a blank and a 5. No digit falls on the third cell, so only the clearing
    // can turn it into background.
    EXPECT_EQ(scenario_->printDigits("pa", "digits", 5, FCScenario::kDigitsKeyed | FCScenario::kDigitsRefresh, 2), 0);
    std::vector<pf::DWORD> shown = shownCells();
    EXPECT_EQ(shown[0], kCellColours[11]);
    EXPECT_EQ(shown[1], kCellColours[5]);
    EXPECT_EQ(shown[2], backgroundColour()) << "the area was cleared";

    // With flag 16 it stays; digit 0's colour is the key, so its cell
    // leaves what was there.
    fillShown(sheet->getPixel(9 * kCell, 0));
    // 30 is drawn as 3 and 0. The viewport was filled with digit 9's colour, so that colour shows
    // both where the keyed 0 is skipped and where the area was not cleared.
    EXPECT_EQ(scenario_->printDigits("pa", "digits", 30, FCScenario::kDigitsKeyed | FCScenario::kDigitsNoClear, 2), 0);
    shown = shownCells();
    EXPECT_EQ(shown[0], kCellColours[3]);
    EXPECT_EQ(shown[1], kCellColours[9]) << "the key colour is not drawn";
    EXPECT_EQ(shown[2], kCellColours[9]) << "not cleared";
}

TEST_F(PrintByName, OtherNamesGiveTheirTypeAndDrawNothing) {
    fillShown(background_);
    ASSERT_NE(scenario_->create("cur", FCSCType::kCursor, 0, 0, 0, 0, 0, 0, 0), nullptr);
    // A name that belongs to an object of the wrong kind returns that object's type, for the area
    // as for the sheet. An unknown name, or a window such as "pv", returns 0, the same value as a
    // successful print.
    EXPECT_EQ(scenario_->printDigits("digits", "digits", 1, 0, 1), FCSCType::kSurface);
    EXPECT_EQ(scenario_->printDigits("pa", "cur", 1, 0, 1), FCSCType::kCursor);
    EXPECT_EQ(scenario_->printDigits("pa", "unknown", 1, 0, 1), 0);
    EXPECT_EQ(scenario_->printDigits("unknown", "digits", 1, 0, 1), 0);
    EXPECT_EQ(scenario_->printDigits("pv", "digits", 1, 0, 1), 0);
    // None of the five calls may have touched the area, so the fill from the start still shows in
    // all eight cells.
    for (pf::DWORD colour : shownCells()) EXPECT_EQ(colour, backgroundColour());
}

TEST_F(PrintByName, SettingsReachTheNamedArea) {
    // Settings go in by name through the scenario and are read back from this engine object, which
    // shows that the name led to the right area.
    FCPrintArea* area = scenario_->getPrintArea("pa");
    const int pitch = area->getLinePitch();
    scenario_->setLinePitch("pa", 0);
    EXPECT_EQ(area->getLinePitch(), pitch) << "0 keeps the pitch";
    scenario_->setLinePitch("pa", 31);
    EXPECT_EQ(area->getLinePitch(), 31);

    // The argument is either a palette index or a pointer to a surface's name; a small number such
    // as 17 is taken as an index.
    scenario_->setPrintBackground("pa", 17);
    EXPECT_EQ(area->getBackgroundIndex(), 17);
    EXPECT_EQ(area->getBackgroundSurface(), nullptr);
    scenario_->setPrintBackground("pa", reinterpret_cast<std::intptr_t>("digits"));
    EXPECT_EQ(area->getBackgroundSurface(), scenario_->getSurfaceOf("digits"));
    // A surface given by name alone comes with no source rectangle.
    EXPECT_TRUE(area->getBackgroundSource().isEmpty());
    scenario_->setPrintBackground("pa", reinterpret_cast<std::intptr_t>("pa"));
    EXPECT_EQ(area->getBackgroundSurface(), scenario_->getSurfaceOf("digits")) << "not a surface: kept";
    // Choosing an index drops the surface set before, so the two kinds of background exclude each
    // other.
    scenario_->setPrintBackgroundIndex("pa", 40);
    EXPECT_EQ(area->getBackgroundIndex(), 40);
    EXPECT_EQ(area->getBackgroundSurface(), nullptr);

    // The last argument picks the colour: false for the text, true for the outline.
    scenario_->setPrintColor("pa", 0x123456, false);
    scenario_->setPrintColor("pa", 0x654321, true);
    EXPECT_EQ(area->getTextColor(0), 0x123456u);
    EXPECT_EQ(area->getOutlineColor(0), 0x654321u);
    // The cast holds because "pa" was created as kPrintArea.
    auto* wrapper = static_cast<FCSCPrintArea*>(scenario_->findObject("pa"));
    wrapper->setColor(0xABCDEF, true);
    EXPECT_EQ(area->getOutlineColor(0), 0xABCDEFu);
    // Positions are given from the area's corner but stored in viewport coordinates: 10 + 4 = 14
    // and 10 + 2 = 12. The move below adds to that, giving 17 and 13.
    wrapper->setPrintPos(4, 2);
    EXPECT_EQ(area->getPosition().x, kAreaLeft + 4);
    EXPECT_EQ(area->getPosition().y, kAreaTop + 2);
    scenario_->movePrintPos("pa", 3, 1);
    EXPECT_EQ(area->getPosition().x, kAreaLeft + 7);
    EXPECT_EQ(area->getPosition().y, kAreaTop + 3);

    scenario_->setNoLineStartChars("pa", ")]");
    EXPECT_STREQ(area->getNoLineStart().getText(), ")]");
    // False sets the indent and true the end margin; neither call disturbs the other's value.
    scenario_->setPrintMargin("pa", 6, false);
    scenario_->setPrintMargin("pa", 9, true);
    EXPECT_EQ(area->getIndent(), 6);
    EXPECT_EQ(area->getEndMargin(), 9);
    scenario_->setPrintHitWait("pa", 25);
    EXPECT_EQ(area->getHitWaitParameter(), 25);

    // With false the flags are added: 0x10 | 0x201 = 0x211. Clearing 0x11 leaves 0x200. With true
    // the old flags are replaced, so 0x400 stands alone. These calls report success with the
    // area's type, not with 0.
    area->setLayoutFlags(0x10);
    EXPECT_EQ(scenario_->setPrintFlags("pa", 0x201, false), FCSCType::kPrintArea);
    EXPECT_EQ(area->getLayoutFlags(), 0x211u);
    EXPECT_EQ(scenario_->clearPrintFlags("pa", 0x11), FCSCType::kPrintArea);
    EXPECT_EQ(area->getLayoutFlags(), 0x200u);
    EXPECT_EQ(scenario_->setPrintFlags("pa", 0x400, true), FCSCType::kPrintArea);
    EXPECT_EQ(area->getLayoutFlags(), 0x400u);

    scenario_->createPrintFont("pa", 24, 700, 4, -1, -1, nullptr);
    // Windows font heights may be negative, which measures the character instead of the cell, so
    // only the magnitude is compared.
    EXPECT_EQ(std::abs(area->getFont().getHeight()), 24);
    EXPECT_EQ(area->getFont().getWeight(), 700);
    EXPECT_TRUE(area->getFont().getItalic());
    // Replaces weight and style together: the italic set by createPrintFont goes and underline
    // comes, while the height stays.
    scenario_->setPrintFontStyle("pa", 400, true, false, false);
    EXPECT_EQ(std::abs(area->getFont().getHeight()), 24) << "the size is kept";
    EXPECT_EQ(area->getFont().getWeight(), 400);
    EXPECT_TRUE(area->getFont().getUnderline());
    EXPECT_FALSE(area->getFont().getItalic());
}

TEST_F(PrintByName, TextAndNumbersPrintIntoTheArea) {
    fillShown(background_);
    // Opens the whole viewport to the text, as the 80 x 8 strip of the fixture is made for digit
    // cells.
    scenario_->setPrintAreaRect("pa", FCRect(0, 0, 120, 40));
    // Red: a colour of the palette that the background is not.
    scenario_->setPrintColor("pa", pf::RGB(255, 0, 0), false);
    // Looks the area up anew on each call and returns the x of the print position, which must grow
    // with every step as long as the text stays on one line.
    const auto moved = [&] { return scenario_->getPrintArea("pa")->getPosition().x; };
    // Each print moves the position on; the paint it asks for is over
    // before the next one draws.
    struct Step {
        const char* what;
        std::function<int()> print;
    };
    const std::vector<Step> steps = {
        {"text", [&] { return scenario_->printText("pa", "ab", false); }},
        {"number", [&] { return scenario_->printNumber("pa", -7, false); }},
        {"real", [&] { return scenario_->printReal("pa", 1.5, false); }},
        // A voice file that is not there prints the text alone.
        {"voice", [&] { return scenario_->printVoice("pa", "c", "Q:\\missing.wav", nullptr, false); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const int before = moved();
        EXPECT_EQ(step.print(), 0);
        EXPECT_GT(moved(), before);
        finishPaints();
    }

    // Something was drawn in the viewport.
    const FCVSurface* picture = scenario_->getSurfaceOf("pv");
    // Counts the pixels that differ from the background. The exact number depends on the font, so
    // the test asks only for more than none.
    int drawn = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x) drawn += picture->getPixel(x, y) != background_ ? 1 : 0;
    EXPECT_GT(drawn, 0);
}

// An animation area whose engine area counts its starts.
class PrintCountingArea : public LayerAnimationArea {
public:
    void setTarget(UxLayerSurface*) override {}
    void backup() override {}
    // Reports an empty rectangle, so there is nothing to repaint.
    int step(FCRect& dirty) override {
        dirty.setEmpty();
        return 0;
    }
    // Ignores the thread procedure it is given and runs nothing, which keeps the count the only
    // effect.
    void start(bool, ThreadProc, void*) override { ++starts; }
    void stop(bool) override {}
    int starts = 0;
};

// The scenario object around the counting area. It holds the engine area by value, so the pointers
// from body() and layerArea() end with this object.
class PrintFakeArea : public host::test::QuietAnimationArea {
public:
    explicit PrintFakeArea(const char* name) : QuietAnimationArea(name) {}
    void* body() override { return &engine; }
    bool isReady() const override { return true; }
    LayerAnimationArea* layerArea() override { return &engine; }
    PrintCountingArea engine;
};

// Has the form that installAnimationAreaMaker expects; the new object passes to the caller.
ScenarioAnimationArea* makePrintFakeArea(const char* name) { return new PrintFakeArea(name); }

TEST_F(PrintByName, AnAnimationAreaAsTheVoiceRunsWhileTheTextPrints) {
    // Each install call returns the maker it replaces, kept here to be put back at the end. The
    // area maker must be in place before "mouth" is created, or the cast below would not hold.
    const auto previousSequenceMaker = HostServices::installAnimationSequenceMaker(nullptr);
    const auto previousAreaMaker = HostServices::installAnimationAreaMaker(&makePrintFakeArea);
    ASSERT_NE(scenario_->create("mouth", FCSCType::kAnimationArea, 0, 0, 0, 0, 0, 0, 0), nullptr);
    auto* mouth = static_cast<PrintFakeArea*>(scenario_->findObject("mouth"));
    scenario_->setPrintAreaRect("pa", FCRect(0, 0, 120, 40));
    // The voice argument is the name of an animation area here, not a file, so printing starts
    // that area once.
    EXPECT_EQ(scenario_->printVoice("pa", "ab", "mouth", nullptr, false), 0);
    EXPECT_EQ(mouth->engine.starts, 1);
    // A voice file that is missing leaves the area named beside it alone.
    EXPECT_EQ(scenario_->printVoice("pa", "ab", "Q:\\missing.wav", "mouth", false), 0);
    EXPECT_EQ(mouth->engine.starts, 1);
    // Ends the fake area while its maker is still installed; mouth must not be used after this.
    scenario_->destroyObject("mouth");
    HostServices::installAnimationSequenceMaker(previousSequenceMaker);
    HostServices::installAnimationAreaMaker(previousAreaMaker);
}

TEST_F(PrintByName, NamesThatAreNoPrintAreaDoNothing) {
    // Neither an object nor a window, a surface object and a popup.
    for (const char* name : {"unknown", "digits", "pv"}) {
        SCOPED_TRACE(name);
        // The list is evaluated in order, so the index in a failure message finds the call: 0 is
        // setPrintAreaRect, 17 is printVoice. Unlike printDigits, these return 0 for a surface's
        // name too.
        const std::vector<int> results = {
            scenario_->setPrintAreaRect(name, FCRect(0, 0, 1, 1)),
            scenario_->setLinePitch(name, 3),
            scenario_->backupPrintBackground(name),
            scenario_->setPrintBackgroundIndex(name, 3),
            scenario_->setPrintBackground(name, reinterpret_cast<std::intptr_t>("digits")),
            scenario_->setPrintColor(name, 1, false),
            scenario_->setNoLineStartChars(name, "x"),
            scenario_->createPrintFont(name, 10, 400, 0, -1, -1, nullptr),
            scenario_->setPrintFontStyle(name, 400, true, true, true),
            scenario_->setPrintMargin(name, 3, true),
            scenario_->setPrintFlags(name, 1, true),
            scenario_->clearPrintFlags(name, 1),
            scenario_->setPrintHitWait(name, 1),
            scenario_->movePrintPos(name, 1, 1),
            scenario_->printText(name, "x", false),
            scenario_->printNumber(name, 1, false),
            scenario_->printReal(name, 1.0, false),
            scenario_->printVoice(name, "x", "Q:\\v.wav", nullptr, false),
        };
        for (std::size_t i = 0; i < results.size(); ++i) EXPECT_EQ(results[i], 0) << "operation " << i;
    }
    // The surface named in the loop is still there with its width of 120.
    EXPECT_EQ(scenario_->getSurfaceOf("digits")->getWidth(), 12 * kCell);
}

}  // namespace
