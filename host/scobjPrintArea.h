// scobjPrintArea: the handle through which scenario code and the engine's
// screens use a print area by name. The print area is a named object (type
// 105) of the running scenario object, which owns it; the handle looks it
// up (making it when missing), forwards to it, keeps an optional log of the
// printed texts in string registers, and prints numbers as text or with a
// digit image.
//
// The digit image is an 8-bit picture whose width holds 13 equal cells:
// the digits 0 to 9, the minus sign, a space and the decimal point.
//
// The log is described by four integer registers from the log base b:
// [b] the number of entries, [b+1] the first string register of the log,
// [b+2] its end (one past the last), [b+3] the next string register to
// write; every entry is three consecutive string registers.
//
// Every operation does nothing while no scenario object runs or the handle
// holds no print area. A layer owns the handles it makes
// (FCLayerSurface::createPrintArea), through LayerPrintArea.
#pragma once

#include <cstdint>

#include "viewport/LayerPrintArea.h"
#include "viewport/scobjBase.h"

class FCPrintArea;
class FCString;
class FCVSurface;

class scobjPrintArea : public scobjBase, public LayerPrintArea {
public:
    static constexpr int kDigitCells = 13;
    // The cells of the minus sign, the space and the decimal point.
    static constexpr int kMinusCell = 10;
    static constexpr int kSpaceCell = 11;
    static constexpr int kPointCell = 12;
    // Flags of putNumber and putDigits: the image's top-left pixel is
    // transparent (and the area cleared first), right-aligned, zeros in
    // front, refreshed at the end, not cleared.
    static constexpr int kKeyed = 0x1;
    static constexpr int kRightAligned = 0x2;
    static constexpr int kZeros = 0x4;
    static constexpr int kRefresh = 0x8;
    static constexpr int kNoClear = 0x10;
    // Values of setBackground from this on are names of surface objects.
    static constexpr std::intptr_t kFirstName = 256;

    // With a running scenario object the print area of that name is made
    // when no object holds the name, then taken when it is a print area.
    scobjPrintArea(const char* name, int keep);
    // releaseIfOwned.
    ~scobjPrintArea() override;

    // The named print area destroyed through the scenario object (when it
    // is still there); the handle holds none afterwards. 0.
    int release();
    // release unless the keep flag is set.
    void releaseIfOwned();
    // This name linked with the other: a surface becomes the area's target,
    // another print area its linked area.
    void linkTo(const char* other) override;
    FCPrintArea* getArea() const { return area_; }
    FCPrintArea* textArea() override { return area_; }

    // ---- Printing ----

    // Logged, then printed (with wait: the click wait and clear after it).
    void print(const char* text, bool wait);
    // Logged with the voice and the animation's name, then printed by name
    // with the voice (the scenario object's printVoice).
    void printVoice(const char* text, const char* voice, const char* animation, bool wait);
    // The number as text, printed without logging: signed decimal; fixed
    // notation with up to 14 decimals.
    void printInt(int value, bool wait);
    void printDouble(double value, bool wait);
    // A value of 256 or more is the name of a surface object, which becomes
    // the background picture; a smaller one the background index.
    void setBackground(std::intptr_t value);
    // The scenario object's draw and printDigits on this area, the
    // arguments unchanged; their results (0 without a scenario object or an
    // area).
    int drawImage(std::intptr_t source, int a, int b, int c, int d, int e, int f, int g, int h, int l, int m);
    int drawCounter(const char* digitSurface, int n, int flags, int digits);

    // ---- The log ----

    // When no log is on, base ≥ 0 and base + 4 integer registers exist: the
    // registers at base (already describing a log) become the log; true
    // then.
    bool attachLog(int base);
    // When no log is on, base ≥ 0, base + 4 integer registers exist, n ≥ 1
    // and string registers start .. start + 3n − 1 exist: those are
    // emptied and become a log of n entries described at base; true then.
    bool createLog(int start, int n, int base);
    void detachLog() { logActive_ = 0; }
    bool isLogActive() const { return logActive_ != 0; }
    int getLogBase() const { return logBase_; }
    // With the log on: the three texts (a missing one empty) in the next
    // entry; at the end the log starts again from its first entry.
    void logText(const char* text1, const char* text2 = nullptr, const char* text3 = nullptr);

    // ---- Numbers with a digit image ----

    // The number as text in `digits` cells (0: as many as fit in the area).
    // A number longer than that shows a box and draws nothing; a text form
    // that is empty or too long draws nothing. Padded on the left with
    // spaces, or with zeros under kZeros unless it is negative.
    void putNumber(const FCVSurface& image, int value, int flags, int digits);
    void putNumber(const FCVSurface& image, double value, int flags, int digits);
    void putNumber(const FCVSurface& image, const char* text, int flags, int digits);
    // Draws the text's characters from the image's cells at the area's
    // top-left corner (right-aligned: digits cells from the right edge).
    // An image narrower than 13 pixels draws nothing.
    void putDigits(const FCVSurface& image, const char* text, int flags, int digits);

private:
    // The area's print flags of a print with or without its click wait.
    static unsigned printFlags(bool wait);
    // The digit count of a number in cells of that width: digits, or the
    // cells that fit in the area for 0.
    int digitCount(int cellWidth, int digits) const;
    // The number's text padded to the count; false (after the box) when it
    // is longer.
    bool padNumber(FCString& text, bool negative, int flags, int count);

    FCPrintArea* area_ = nullptr;
    int logActive_ = 0;
    int logBase_ = -1;
};
