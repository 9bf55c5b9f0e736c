// UxPrintData: a print job of timed printing. It walks a text it does not
// own, has the print area prepare the characters of one line at a time as
// images (applying the line-break rules by moving characters from the end
// of a full line to the next), and draws a number of them per frame.
#pragma once

#include "foundation/FCRect.h"
#include "foundation/FCStrPtr.h"
#include "foundation/FCXList.h"
#include "platform/kernel/Types.h"

class FCPrintArea;
class UxPrintableChar;

class UxPrintData {
public:
    // Flags: 0x1 and 0x2 belong to the print manager, 0x2 meaning that the
    // line already holds text; 0x4 makes printChars end with the prepared
    // line (the caller starts the next line and prepares it); 0x100 breaks
    // lines at spaces.
    static constexpr pf::DWORD kManagerFlag = 0x1;
    static constexpr pf::DWORD kLineHasText = 0x2;
    static constexpr pf::DWORD kLineByLine = 0x4;
    static constexpr pf::DWORD kBreakAtSpaces = 0x100;

    // Breaks at spaces unless the code page is 932.
    explicit UxPrintData(FCPrintArea* area);
    // reset.
    ~UxPrintData();

    UxPrintData(const UxPrintData&) = delete;
    UxPrintData& operator=(const UxPrintData&) = delete;

    // The text (which must outlive the job) from its start; counter 0.
    void setText(const char* text);
    // 0 nothing prepared (no area, no target or no outline metrics), 1 the
    // text is used up, 2 the line ended and text remains.
    int prepare();
    // A new line of the area, page overflow reported (2) rather than waited
    // for; 0 without area.
    int newLine();
    // Draws up to n prepared characters of the line; true when the line has
    // been drawn to its end (or there is nothing to draw), false when n ran
    // out first.
    bool printNext(FCRect& dirty, int n);
    // The job-level step of timed printing: draws up to n characters of the
    // job (n = −1: all that are left) across its lines, starting a new line
    // of the area and preparing the next line of text whenever one is drawn
    // out; true once the whole job is out (also without area, target or
    // characters), false when n ran out first. Line breaks do not count.
    bool printChars(FCRect& dirty, int n);
    // Characters of the prepared line not drawn yet.
    int undrawnCount() const;
    // Back to the job's first character: counter 0, the area homed; a job
    // whose first line is all its text draws that line again, any other
    // gives its line back and lays the text out again from its start (the
    // characters it held back for its next line go with it, so a clear of
    // the area after the restart loses nothing).
    void restart();
    void homeIfAuto();
    void clearArea(bool refresh);
    void updatePalette();
    // Forgets the drawing place and gives the line back to the area.
    void reset();
    // The line's characters go back to the area's free characters.
    void recycle();

    // The code of the line's last character, 0 for an empty line.
    int lastChar() const;
    void addChar(UxPrintableChar* character);
    FCXList<UxPrintableChar>& getLine() { return line_; }
    // The code at the text cursor, and one step on (the code there).
    int currentCode() const { return text_.current(); }
    int nextCode() { return text_.next(); }
    pf::DWORD getFlags() const { return flags_; }
    void setFlags(pf::DWORD flags) { flags_ = flags; }
    bool isBreakAtSpaces() const { return (flags_ & kBreakAtSpaces) != 0; }
    void setBreakAtSpaces(bool on) { flags_ = on ? (flags_ | kBreakAtSpaces) : (flags_ & ~kBreakAtSpaces); }
    int getCounter() const { return counter_; }
    FCPrintArea* getArea() const { return area_; }

    // The line's extent in a direction (−1: the area's, 1 without area):
    // along the line the sum of the advances, across it the largest; false
    // (out untouched) when either is not above 0.
    bool getExtent(FCSize& out, int direction) const;
    // Asks the area to record the position before the next character drawn.
    void requestPosition();
    // False while that is pending or without area; else true and the
    // recorded position.
    bool getRequestedPosition(int* x, int* y) const;

    // Line-break rules of a full line: the number of characters moved from
    // the end of the line to the front of the area's free characters. With
    // lineEnd false the no-line-start rule (the overflowing character was a
    // no-line-start one), else the no-line-end rule.
    int pullBackKinsoku(bool lineEnd);
    // Moves the last word of the line (up to the space before it) when the
    // job breaks at spaces; 0 when the line has no space.
    int pullBackWord();

private:
    // The line's characters, first to last.
    void lineChars(UxPrintableChar** out, int count) const;
    // Moves the last count characters of the line to the front of the free
    // characters, keeping their order.
    void moveToFree(int count);

    FCPrintArea* area_;
    FCXList<UxPrintableChar> line_;
    // How many characters of the line printNext has taken; −1 before its
    // first use.
    int printed_ = -1;
    FCStrPtr text_;
    int counter_ = 0;
    pf::DWORD flags_ = 0;
    // What the last prepare gave (−1: nothing prepared since the text was
    // set or the job restarted), and how many lines were prepared since.
    int prepared_ = -1;
    int lines_ = 0;
};
