// FCTextReader: a whole text file held in memory and read line by line,
// with the number of physical lines consumed so far.
//
// Lines end at LF once the text is normalised (CR LF becomes LF). Reading
// steps whole characters of a code page, 0 standing for the code page
// global; a reader whose text is in another code page (a message table of
// another language) passes that one, so that neither a line end nor a
// trimmed blank is ever taken from inside a double-byte character.
#pragma once

#include "foundation/FCString.h"
#include "platform/kernel/Types.h"

class FCFile;

class FCTextReader {
public:
    static constexpr int kTextBlockSize = 64 * 1024;
    static constexpr int kLineBlockSize = 4 * 1024;

    // Flags of readLine: what is trimmed from the front of each line, and
    // whether lines that come out empty are kept.
    static constexpr int kTrimTab = 0x1;
    static constexpr int kTrimSpace = 0x2;
    static constexpr int kTrimFullWidthSpace = 0x4;
    static constexpr int kTrimOwnSet = 0x8;
    static constexpr int kKeepEmptyLines = 0x80;
    // Flags of normalize.
    static constexpr int kLoneCrToLf = 0x1;
    static constexpr int kRewind = 0x80;

    // Empty text and line, line number 0, trim set " \t".
    FCTextReader();
    ~FCTextReader();

    FCTextReader(const FCTextReader&) = delete;
    FCTextReader& operator=(const FCTextReader&) = delete;

    // Reads the whole file (opened for reading as FCFile does, not quiet: a
    // failure shows the file box and Cancel throws CannotOpenException),
    // then normalises and rewinds.
    void open(const char* path);
    // length bytes from the file's position (0: to its end), then
    // normalises and rewinds; nothing is read from a file that is not open.
    void load(FCFile& file, int length);
    // Takes the text, then normalises and rewinds.
    void setText(const FCString& text);

    // Every CR LF becomes LF; with kLoneCrToLf every other CR too. kRewind
    // puts the cursor at the start, the line number at 0 and empties the
    // line; otherwise the cursor stays on the same character.
    void normalize(int flags);

    // The next line that is not empty after trimming (any line with
    // kKeepEmptyLines), trimmed by the flags, into the line. Every line
    // passed counts. False at the end of the text.
    bool readLine(int flags, pf::UINT codePage = 0);
    // The next line after any empty ones, each empty line counted; with
    // trim, without the leading characters of the trim set. False at the
    // end of the text.
    bool readRawLine(bool trim);

    const FCString& getLine() const { return line_; }
    pf::DWORD getLineNumber() const { return lineNumber_; }
    const FCString& getText() const { return text_; }

private:
    void takeLine(const char* text);

    FCString text_{kTextBlockSize};
    FCString line_{kLineBlockSize};
    pf::DWORD lineNumber_ = 0;
    FCString trimSet_;
};
