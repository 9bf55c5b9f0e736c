// A scoped tracer: while it lives, the lines it writes to the debugger output
// are indented by its nesting depth. The depth is process-wide and guarded by
// a process-wide lock; lines from several threads interleave freely.
#pragma once

#include <cstdarg>

#include "foundation/FCString.h"
#include "platform/kernel/Types.h"

class FCTrace {
public:
    // Tracer flags.
    static constexpr pf::DWORD kOnce = 0x1;  // print only the first line
    static constexpr pf::DWORD kFlat = 0x2;  // do not open a new level
    static constexpr pf::DWORD kMuted = 0x1000000;

    // Format flags of trace and tracef.
    static constexpr pf::DWORD kNumber = 0x1;    // the number in decimal
    static constexpr pf::DWORD kName = 0x2;      // the tracer's name
    static constexpr pf::DWORD kNoIndent = 0x80;

    // Opens a new level.
    FCTrace();
    // Opens a new level unless kFlat is set; the level is the depth then.
    FCTrace(pf::DWORD flags, const char* name);
    // Closes the level this tracer opened.
    ~FCTrace();

    FCTrace(const FCTrace&) = delete;
    FCTrace& operator=(const FCTrace&) = delete;

    // One line: two spaces per level (none with kNoIndent); with kName or
    // kNumber, the name (kName, when not empty), the number (kNumber) and a
    // blank; then the text and "\n". Nothing while muted; a kOnce tracer
    // mutes itself after its line.
    void trace(pf::DWORD formatFlags, int number, const char* text);
    // The same with a printf-style format.
    void tracef(pf::DWORD formatFlags, int number, const char* format, ...);

    void setMuted(bool muted);
    bool isMuted() const { return (flags_ & kMuted) != 0; }
    bool isOnce() const { return (flags_ & kOnce) != 0; }
    bool isFlat() const { return (flags_ & kFlat) != 0; }
    int getLevel() const { return level_; }

    // One line at the current depth, through a flat tracer without a name.
    static void traceText(const char* text);
    static void traceFormat(const char* format, ...);

    // The process-wide nesting depth.
    static int getDepth();

private:
    void write(pf::DWORD formatFlags, int number, const char* format, va_list* args);

    int level_ = 0;
    FCString name_;
    pf::DWORD flags_ = 0;
    bool opened_ = false;
};
