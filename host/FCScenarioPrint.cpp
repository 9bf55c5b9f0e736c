// Print areas by name: the settings of a named print area, its print calls
// and numbers drawn from a sheet of digit pictures.
#include <cstdlib>

#include "foundation/FCFileUty.h"
#include "foundation/FCRect.h"
#include "foundation/FCResource.h"
#include "foundation/FCString.h"
#include "host/FCSCObjects.h"
#include "host/FCScenario.h"
#include "host/FCUlvex.h"
#include "host/ScenarioAnimation.h"
#include "platform/controls/MessageBox.h"
#include "surface/FCVSurface.h"
#include "viewport/FCPrintArea.h"

// Japanese texts are code page 932 bytes, with the text in the comment above.
namespace {

// "表示されようとしている数値"
constexpr char printByNameDigitsHead[] =
    "\x95\x5C\x8E\xA6\x82\xB3\x82\xEA\x82\xE6\x82\xA4\x82\xC6\x82\xB5\x82\xC4\x82\xA2\x82\xE9\x90\x94\x92\x6C";
// "は、\n桁数"
constexpr char printByNameDigitsMiddle[] = "\x82\xCD\x81\x41\n\x8C\x85\x90\x94";
// "の範囲で表示することできません。\n何もせず、処理を継続します。"
constexpr char printByNameDigitsTail[] =
    "\x82\xCC\x94\xCD\x88\xCD\x82\xC5\x95\x5C\x8E\xA6\x82\xB7\x82\xE9\x82\xB1\x82\xC6\x82\xC5\x82\xAB\x82\xDC"
    "\x82\xB9\x82\xF1\x81\x42\n\x89\xBD\x82\xE0\x82\xB9\x82\xB8\x81\x41\x8F\x88\x97\x9D\x82\xF0\x8C\x70\x91\xB1"
    "\x82\xB5\x82\xDC\x82\xB7\x81\x42";
// Their strings in the language module.
constexpr pf::UINT printByNameDigitsHeadId = 2351;
constexpr pf::UINT printByNameDigitsMiddleId = 2352;
constexpr pf::UINT printByNameDigitsTailId = 2353;

// The cells of a digit sheet: 0-9, then "-", then a blank.
constexpr int printByNameDigitCells = 12;
constexpr int printByNameMinusCell = 10;
constexpr int printByNameBlankCell = 11;

// The engine area of an animation area object of that name; null for
// anything else.
LayerAnimationArea* printByNameAnimationOf(FCScenario& scenario, const char* name) {
    // findObject gives null when the type differs, which is what makes this cast valid.
    auto* object = static_cast<ScenarioAnimationArea*>(scenario.findObject(name, FCSCType::kAnimationArea));
    return object != nullptr ? object->layerArea() : nullptr;
}

// Maps '7' to cell 7 and '-' to cell 10; any other character, the padding space among them, goes
// to the blank cell 11.
int printByNameCellOf(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    return c == '-' ? printByNameMinusCell : printByNameBlankCell;
}

}  // namespace

// Like the plain setters that follow, it looks the area up by name on each call and returns 0
// whether or not one was found, so a caller cannot tell if the setting took effect.
int FCScenario::setPrintAreaRect(const char* name, const FCRect& rect) {
    if (FCPrintArea* area = getPrintArea(name)) area->setArea(rect);
    return 0;
}

int FCScenario::setLinePitch(const char* name, int pitch) {
    if (FCPrintArea* area = getPrintArea(name)) area->setLinePitch(pitch);
    return 0;
}

int FCScenario::backupPrintBackground(const char* name) {
    if (FCPrintArea* area = getPrintArea(name)) area->backupBackground();
    return 0;
}

int FCScenario::setPrintBackgroundIndex(const char* name, int index) {
    if (FCPrintArea* area = getPrintArea(name)) area->setBackgroundIndex(index);
    return 0;
}

// One argument carries two kinds of value: 0 to 255 is a background index, anything larger is the
// address of a surface object's name, and a negative value is ignored.
int FCScenario::setPrintBackground(const char* name, std::intptr_t value) {
    FCPrintArea* area = getPrintArea(name);
    if (area == nullptr) return 0;
    // Windows keeps the lowest addresses unmapped, so no real name pointer falls in this range.
    // 255 is still an index; 256 would already be read as an address.
    if (value >= 0 && value < 256) {
        area->setBackgroundIndex(static_cast<int>(value));
        return 0;
    }
    if (value < 0) return 0;
    const char* surfaceName = reinterpret_cast<const char*>(value);
    // An unknown name or an object of another type gives null here, and the present background
    // stays.
    if (auto* surface = static_cast<FCVSurface*>(getObjectBody(surfaceName, FCSCType::kSurface)))
        area->setBackground(surface, 0, 0, 0, 0);
    return 0;
}

// The colour is set on the wrapper object and not on its body, hence findObject in place of
// getPrintArea.
int FCScenario::setPrintColor(const char* name, pf::DWORD colour, bool outline) {
    if (auto* object = static_cast<FCSCPrintArea*>(findObject(name, FCSCType::kPrintArea)))
        object->setColor(colour, outline);
    return 0;
}

int FCScenario::setNoLineStartChars(const char* name, const char* text) {
    if (FCPrintArea* area = getPrintArea(name)) area->setNoLineStart(FCString(text != nullptr ? text : ""));
    return 0;
}

int FCScenario::createPrintFont(const char* name, int size, int weight, int style, int pitchAndFamily,
                                int charset, const char* face) {
    if (FCPrintArea* area = getPrintArea(name)) area->setFont(size, weight, style, pitchAndFamily, charset, face);
    return 0;
}

int FCScenario::setPrintFontStyle(const char* name, int weight, bool underline, bool strikeOut, bool italic) {
    if (FCPrintArea* area = getPrintArea(name))
        area->setFontStyle(-1, weight, underline ? 1 : 0, strikeOut ? 1 : 0, italic ? 1 : 0);
    return 0;
}

int FCScenario::setPrintMargin(const char* name, int value, bool end) {
    if (FCPrintArea* area = getPrintArea(name)) area->setMargin(value, end);
    return 0;
}

// With replace the flags become exactly these bits; without it they are added, so 5 with bits 2
// gives 7. The result is the type code when the area exists and 0 when it does not, so here a
// caller can tell the two apart.
int FCScenario::setPrintFlags(const char* name, pf::DWORD bits, bool replace) {
    FCPrintArea* area = getPrintArea(name);
    if (area == nullptr) return 0;
    area->setLayoutFlags(replace ? bits : area->getLayoutFlags() | bits);
    return FCSCType::kPrintArea;
}

// Takes away only the named bits: 7 without 2 leaves 5, and a bit that was not set changes
// nothing. The result follows setPrintFlags.
int FCScenario::clearPrintFlags(const char* name, pf::DWORD bits) {
    FCPrintArea* area = getPrintArea(name);
    if (area == nullptr) return 0;
    area->setLayoutFlags(area->getLayoutFlags() & ~bits);
    return FCSCType::kPrintArea;
}

int FCScenario::setPrintHitWait(const char* name, int value) {
    if (FCPrintArea* area = getPrintArea(name)) area->setHitWaitParameter(value);
    return 0;
}

// Moves relative to the current position: from (10, 20), a dx of 5 and a dy of -3 lead to (15,
// 17).
int FCScenario::movePrintPos(const char* name, int dx, int dy) {
    FCPrintArea* area = getPrintArea(name);
    if (area == nullptr) return 0;
    const FCPoint& now = area->getPosition();
    area->setPosition(FCPoint(now.x + dx, now.y + dy));
    return 0;
}

// The common way for plain text: printNumber and printReal format into a local string and pass it
// through here. An unknown area gives 0, otherwise the result is that of the area's print.
int FCScenario::printText(const char* name, const char* text, bool wait) {
    FCPrintArea* area = getPrintArea(name);
    return area != nullptr ? area->print(text, nullptr, nullptr, nullptr, FCPrintArea::printFlags(wait)) : 0;
}

int FCScenario::printNumber(const char* name, int n, bool wait) {
    FCString text;
    text.appendLong(n);
    return printText(name, text.getText(), wait);
}

int FCScenario::printReal(const char* name, double x, bool wait) {
    FCString text;
    text.appendDouble(x, -1);
    return printText(name, text.getText(), wait);
}

// The voice argument is first tried as the name of an animation area object and then as a file
// name. In the first case that animation accompanies the text and areaName is not looked at.
int FCScenario::printVoice(const char* name, const char* text, const char* voice, const char* areaName,
                           bool wait) {
    FCPrintArea* area = getPrintArea(name);
    if (area == nullptr) return 0;
    // A null voice finds no object and goes on to the file test, which turns it into plain text.
    if (LayerAnimationArea* animation = printByNameAnimationOf(*this, voice))
        return area->print(text, nullptr, nullptr, animation, FCPrintArea::printFlags(wait));
    // A voice file that is not there prints the text alone.
    if (voice == nullptr || !FCFileUty::isFile(voice))
        return area->print(text, nullptr, nullptr, nullptr, FCPrintArea::printFlags(wait));
    // An areaName that is no animation area gives null, so the voice is then passed without an
    // animation.
    return area->print(text, nullptr, voice, printByNameAnimationOf(*this, areaName), FCPrintArea::printFlags(wait));
}

// Draws n as a row of cells cut from the digit sheet. A name held by an object of the wrong type
// returns that object's type code; 0 covers a missing object, a refused number and a finished
// drawing alike.
int FCScenario::printDigits(const char* name, const char* digitSurface, int n, int flags, int digits) {
    FCSignature* object = findObject(name);
    if (object == nullptr) return 0;
    if (object->type() != FCSCType::kPrintArea) return object->type();
    FCSignature* sheetObject = findObject(digitSurface);
    if (sheetObject == nullptr) return 0;
    if (sheetObject->type() != FCSCType::kSurface) return sheetObject->type();
    // The two casts rest on the type tests above.
    FCPrintArea& area = *static_cast<FCSCPrintArea*>(object)->body();
    const FCVSurface& sheet = *static_cast<FCSCSurface*>(sheetObject)->body();

    // A sheet narrower than its cells has nothing to draw.
    const int cellWidth = sheet.getWidth() / printByNameDigitCells;
    // This also protects the division below: a sheet 240 pixels wide has cells of 20, one of 11
    // pixels would give a divisor of 0.
    if (cellWidth <= 0) return 0;
    // Zero asks for as many cells as fit: an area 130 wide with cells of 20 gets 6.
    if (digits == 0) digits = area.getArea().getWidth() / cellWidth;

    FCString number;
    number.appendLong(n);
    // The minus sign takes a place too, so -123 does not fit 3 digits. An area narrower than one
    // cell leaves digits at 0 and ends here as well.
    if (number.getLength() > digits) {
        FCString text = FCResource::loadString(printByNameDigitsHeadId, printByNameDigitsHead);
        text.append(number.getText());
        text.append(FCResource::loadString(printByNameDigitsMiddleId, printByNameDigitsMiddle).getText());
        text.appendLong(digits);
        text.append(FCResource::loadString(printByNameDigitsTailId, printByNameDigitsTail).getText());
        pf::MessageBoxA(owner_ != nullptr ? owner_->getHost().getHwnd() : nullptr, text.getText(),
                        object->name().getText(), pf::MB_SETFOREGROUND | pf::MB_TASKMODAL);
        // Nothing has been cleared or drawn up to this point, so the area keeps its contents.
        return 0;
    }
    // Zeros pad only a number that is not negative: 5 in three places becomes "005", but -5
    // becomes " -5", since zeros would land before the sign.
    const char* pad = n < 0 || (flags & kDigitsZeros) == 0 ? " " : "0";
    FCString shown;
    for (int i = number.getLength(); i < digits; ++i) shown.append(pad);
    // From here the text has exactly as many characters as digits says, which the right alignment
    // relies on.
    shown.append(number.getText());

    // Only keyed drawing clears the area first; without kDigitsKeyed the kDigitsNoClear flag makes
    // no difference.
    if ((flags & kDigitsKeyed) != 0 && (flags & kDigitsNoClear) == 0) area.clearArea(false, false);
    const FCRect& box = area.getArea();
    int x = box.getLeft();
    // Six cells of 20 in an area 130 wide start 10 pixels in from the left edge.
    if ((flags & kDigitsRight) != 0) x += box.getWidth() - digits * cellWidth;
    area.setPosition(FCPoint(x, box.getTop()));
    // The key is taken from the sheet's top left pixel, which lies in the cell of the digit 0.
    const int key = (flags & kDigitsKeyed) != 0 ? sheet.getPixel(0, 0) : FCVSurface::kNoKey;
    // A sheet's height may be negative, while the source rectangle needs its magnitude.
    const int cellHeight = std::abs(sheet.getHeight());
    for (int i = 0; i < shown.getLength(); ++i) {
        // With cells of 20 pixels the character '3' is cut from 60 to 80.
        const int left = printByNameCellOf(shown.getText()[i]) * cellWidth;
        // Only the source rectangle is given; where the cells land depends on the area's own
        // position, set once before the loop.
        area.putImage(&sheet, FCRect(left, 0, left + cellWidth, cellHeight), key);
    }
    if ((flags & kDigitsRefresh) != 0) area.refresh();
    return 0;
}
