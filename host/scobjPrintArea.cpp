/*
 * Looks a print area up by name in the running scenario object, creating it when nothing holds
 * that name, and passes printing, background and drawing calls on to it. The constructor fills
 * area_, and the printing and drawing methods test it together with currentScenario before doing
 * anything. print and printVoice go through logText first, which writes into a ring of string
 * registers whose position is kept in the scenario's integer registers, not in the handle. Numbers
 * shown with a digit image are measured by digitCount, padded to that count, and then cut cell by
 * cell from the image by putDigits.
 */
#include "host/scobjPrintArea.h"

#include "foundation/FCString.h"
#include "foundation/FCResource.h"
#include "host/FCSCObjects.h"
#include "host/FCScenario.h"
#include "platform/controls/MessageBox.h"
#include "surface/FCVSurface.h"
#include "viewport/FCPrintArea.h"

namespace {

// The box of a number too long for its cells.
constexpr char kNumberCaption[] = "FCString class";
constexpr char kNumberHead[] =
    "\x95\x5C\x8E\xA6\x82\xB3\x82\xEA\x82\xE6\x82\xA4\x82\xC6\x82\xB5\x82\xC4\x82\xA2\x82\xE9\x90\x94\x92l";
constexpr char kNumberMiddle[] = "\x82\xCD\x81" "A\n\x8C\x85\x90\x94";
constexpr char kNumberTail[] =
    "\x82\xCC\x94\xCD\x88\xCD\x82\xC5\x95\x5C\x8E\xA6\x82\xB7\x82\xE9\x82\xB1\x82\xC6\x82\xC5\x82\xAB\x82\xDC\x82"
    "\xB9\x82\xF1\x81" "B\n\x89\xBD\x82\xE0\x82\xB9\x82\xB8\x81" "A\x8F\x88\x97\x9D\x82\xF0\x8Cp\x91\xB1\x82\xB5"
    "\x82\xDC\x82\xB7\x81" "B";
// Their strings in the language module.
constexpr pf::UINT kNumberHeadId = 2351;
constexpr pf::UINT kNumberMiddleId = 2352;
constexpr pf::UINT kNumberTailId = 2353;
// The decimals of a real number printed as text.
constexpr int kDoubleDecimals = 14;

// The cell of a character of a number; -1 for any other.
int digitCell(char c) {
    // The digits come first in the image, so a digit's value is also its cell number: '7' gives
    // cell 7.
    if (c >= '0' && c <= '9') return c - '0';
    if (c == '-') return scobjPrintArea::kMinusCell;
    if (c == ' ') return scobjPrintArea::kSpaceCell;
    if (c == '.') return scobjPrintArea::kPointCell;
    return -1;
}

}  // namespace

scobjPrintArea::scobjPrintArea(const char* name, int keep) : scobjBase(name, keep) {
    if (currentScenario == nullptr || name == nullptr) return;
    // A window or an object of another type that holds the name also prevents the creation, so an
    // existing name is not taken over.
    if (currentScenario->findObject(name) == nullptr && currentScenario->findWindow(name) == nullptr)
        currentScenario->create(name, FCSCType::kPrintArea, 0, 0, 0, 0, 0, 0, 0);
    // The cast relies on the type passed here, which asks for the body of a print area and of
    // nothing else.
    area_ = static_cast<FCPrintArea*>(currentScenario->getObjectBody(name, FCSCType::kPrintArea));
}

scobjPrintArea::~scobjPrintArea() { releaseIfOwned(); }

int scobjPrintArea::release() {
    // Only the print area of this name goes: a window or another object
    // that holds the name now is left alone.
    if (currentScenario != nullptr && area_ != nullptr &&
        currentScenario->findObject(name_.getText(), FCSCType::kPrintArea) != nullptr)
        currentScenario->destroyObject(name_.getText());
    // Cleared even when nothing was destroyed, so a second release does nothing and later calls
    // stop at their area_ test.
    area_ = nullptr;
    return 0;
}

void scobjPrintArea::releaseIfOwned() {
    // With a keep flag set the print area stays in the scenario, where a later handle can find it
    // by its name.
    if (keep_ == 0) release();
}

void scobjPrintArea::linkTo(const char* other) {
    if (currentScenario == nullptr || area_ == nullptr) return;
    currentScenario->linkObjects(name_.getText(), other, 0, 0, 0);
}

// ---- Printing ----

unsigned scobjPrintArea::printFlags(bool wait) { return FCPrintArea::printFlags(wait); }

void scobjPrintArea::print(const char* text, bool wait) {
    if (currentScenario == nullptr || area_ == nullptr) return;
    // The log gets the text before the area does; logText returns at once while no log is on.
    logText(text);
    area_->print(text, nullptr, nullptr, nullptr, printFlags(wait));
}

void scobjPrintArea::printVoice(const char* text, const char* voice, const char* animation, bool wait) {
    if (currentScenario == nullptr || area_ == nullptr) return;
    logText(text, voice, animation);
    // This goes through the scenario object by name instead of through area_, because the voice is
    // played along with the text.
    currentScenario->printVoice(name_.getText(), text, voice, animation, wait);
}

void scobjPrintArea::printInt(int value, bool wait) {
    if (currentScenario == nullptr || area_ == nullptr) return;
    FCString text;
    text += value;
    area_->print(text.getText(), nullptr, nullptr, nullptr, printFlags(wait));
}

void scobjPrintArea::printDouble(double value, bool wait) {
    if (currentScenario == nullptr || area_ == nullptr) return;
    FCString text;
    text.appendDouble(value, kDoubleDecimals);
    area_->print(text.getText(), nullptr, nullptr, nullptr, printFlags(wait));
}

void scobjPrintArea::setBackground(std::intptr_t value) {
    if (currentScenario == nullptr || area_ == nullptr) return;
    // One parameter carries either a small index or the address of a name. 255 and negative values
    // go to setBackgroundIndex, while 256 and above are read as a pointer to text.
    if (value >= kFirstName) {
        const char* name = reinterpret_cast<const char*>(value);
        auto* picture = static_cast<FCVSurface*>(currentScenario->getObjectBody(name, FCSCType::kSurface));
        // A name that yields no surface leaves the present background as it is.
        if (picture != nullptr) area_->setBackground(picture, 0, 0, 0, 0);
        return;
    }
    area_->setBackgroundIndex(static_cast<int>(value));
}

int scobjPrintArea::drawImage(std::intptr_t source, int a, int b, int c, int d, int e, int f, int g, int h, int l,
                              int m) {
    if (currentScenario == nullptr || area_ == nullptr) return 0;
    return currentScenario->draw(name_.getText(), source, a, b, c, d, e, f, g, h, l, m);
}

int scobjPrintArea::drawCounter(const char* digitSurface, int n, int flags, int digits) {
    if (currentScenario == nullptr || area_ == nullptr) return 0;
    return currentScenario->printDigits(name_.getText(), digitSurface, n, flags, digits);
}

// ---- The log ----

bool scobjPrintArea::attachLog(int base) {
    if (currentScenario == nullptr || area_ == nullptr || logActive_ != 0) return false;
    // The registers base to base + 3 are used, so with 100 registers the highest base accepted is
    // 96.
    if (base < 0 || base > currentScenario->getReg().getCount() - 4) return false;
    // Unlike createLog, this writes nothing to the registers, so an existing log carries on at its
    // stored next position.
    logBase_ = base;
    logActive_ = 1;
    return true;
}

bool scobjPrintArea::createLog(int start, int n, int base) {
    if (currentScenario == nullptr || area_ == nullptr || logActive_ != 0) return false;
    FCReg& reg = currentScenario->getReg();
    FCStrReg& strReg = currentScenario->getStrReg();
    const int strings = strReg.getCount();
    if (base < 0 || base > reg.getCount() - 4 || n < 1 || start < 0 || start >= strings) return false;
    // start + 3n within 1 .. strings, without overflowing.
    if (n > (strings - start) / 3) return false;
    const int end = start + 3 * n;
    // The checks are all done by now, so a refused call has changed neither the registers nor the
    // log state.
    for (int i = start; i < end; ++i) strReg.item(i).clear();
    *reg.item(base) = n;
    *reg.item(base + 1) = start;
    *reg.item(base + 2) = end;
    *reg.item(base + 3) = start;
    logBase_ = base;
    logActive_ = 1;
    return true;
}

void scobjPrintArea::logText(const char* text1, const char* text2, const char* text3) {
    if (currentScenario == nullptr || area_ == nullptr || logActive_ == 0) return;
    FCReg& reg = currentScenario->getReg();
    FCStrReg& strReg = currentScenario->getStrReg();
    // A reference into the register itself, so the assignments to next below move the log's stored
    // position.
    std::int32_t& next = *reg.item(logBase_ + 3);
    // The wrap happens when the next text arrives, not when the log fills up. For start 10 and two
    // entries the end is 16: entries go to 10 and 13, next stays at 16, and the third text returns
    // it to 10, over the oldest entry. The equality test is enough because next advances by 3 from
    // the start and the log's length is a multiple of 3.
    if (next == *reg.item(logBase_ + 2)) next = *reg.item(logBase_ + 1);
    const int at = next;
    int offset = 0;
    // All three registers are written, so no text of the entry being replaced is left behind.
    for (const char* text : {text1, text2, text3}) strReg.item(at + offset++) = text != nullptr ? text : "";
    next = at + 3;
}

// ---- Numbers with a digit image ----

int scobjPrintArea::digitCount(int cellWidth, int digits) const {
    // The width test also guards the division below. In an area 200 wide, cells of 16 give 200 /
    // 16 = 12 digits. area_ is used without a test, so callers check it first.
    if (digits != 0 || cellWidth <= 0) return digits;
    return area_->getArea().getWidth() / cellWidth;
}

bool scobjPrintArea::padNumber(FCString& text, bool negative, int flags, int count) {
    // A text of exactly count characters still fits and needs no padding.
    if (text.getLength() > count) {
        FCString message = FCResource::loadString(kNumberHeadId, kNumberHead);
        message.append(text.getText());
        message.append(FCResource::loadString(kNumberMiddleId, kNumberMiddle).getText());
        message += count;
        message.append(FCResource::loadString(kNumberTailId, kNumberTail).getText());
        // The call waits here until the box is answered, and the drawing is then skipped.
        pf::MessageBoxA(nullptr, message.getText(), kNumberCaption, pf::MB_SETFOREGROUND | pf::MB_TASKMODAL);
        return false;
    }
    // In four cells with kZeros, 5 becomes "0005", but -5 becomes "  -5", since zeros in front
    // would stand before the minus sign.
    const char* pad = !negative && (flags & kZeros) != 0 ? "0" : " ";
    while (text.getLength() < count) text.prepend(pad);
    return true;
}

void scobjPrintArea::putNumber(const FCVSurface& image, int value, int flags, int digits) {
    if (currentScenario == nullptr || area_ == nullptr) return;
    const int count = digitCount(image.getWidth() / kDigitCells, digits);
    FCString text;
    text += value;
    if (padNumber(text, value < 0, flags, count)) putDigits(image, text.getText(), flags, count);
}

void scobjPrintArea::putNumber(const FCVSurface& image, double value, int flags, int digits) {
    if (currentScenario == nullptr || area_ == nullptr) return;
    const int count = digitCount(image.getWidth() / kDigitCells, digits);
    FCString text;
    // The point and the decimals need cells too: 1.25 takes four.
    text.appendDouble(value, kDoubleDecimals);
    if (padNumber(text, value < 0, flags, count)) putDigits(image, text.getText(), flags, count);
}

void scobjPrintArea::putNumber(const FCVSurface& image, const char* text, int flags, int digits) {
    if (currentScenario == nullptr || area_ == nullptr || text == nullptr) return;
    const int count = digitCount(image.getWidth() / kDigitCells, digits);
    FCString padded(text);
    // Unlike the two numeric forms, a text that is too long is dropped without a message box.
    if (padded.isEmpty() || padded.getLength() > count) return;
    const char* pad = text[0] != '-' && (flags & kZeros) != 0 ? "0" : " ";
    while (padded.getLength() < count) padded.prepend(pad);
    putDigits(image, padded.getText(), flags, count);
}

void scobjPrintArea::putDigits(const FCVSurface& image, const char* text, int flags, int digits) {
    if (currentScenario == nullptr || area_ == nullptr || text == nullptr) return;
    const int cellWidth = image.getWidth() / kDigitCells;
    if (cellWidth <= 0) return;
    const bool keyed = (flags & kKeyed) != 0;
    // Transparent pixels would let earlier digits show through, so a keyed draw clears the area
    // first unless kNoClear is set.
    if (keyed && (flags & kNoClear) == 0) area_->clear(0);
    // In an area 200 wide, five cells of 16 start at 200 - 80 = 120.
    const int offset = (flags & kRightAligned) != 0 ? area_->getArea().getWidth() - digits * cellWidth : 0;
    area_->setPrintPos(offset, 0);
    const int height = image.getHeight();
    for (const char* c = text; *c != '\0'; ++c) {
        const int cell = digitCell(*c);
        // A character with no cell is passed over and draws nothing.
        if (cell < 0) continue;
        // With cells 16 wide the minus sign, cell 10, covers x from 160 up to 176.
        const FCRect cellRect(cell * cellWidth, 0, (cell + 1) * cellWidth, height);
        area_->putImage(&image, cellRect, keyed ? FCVSurface::kTopLeftKey : FCVSurface::kNoKey);
    }
    if ((flags & kRefresh) != 0) area_->refresh();
}
