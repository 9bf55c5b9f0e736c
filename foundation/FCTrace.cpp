/*
 * Builds one line of text per call, indents it by nesting level and sends it to the debugger
 * output. A tracer copies the shared depth into its own level when it is constructed, so tracers
 * opened later do not shift its lines. The member and static entry points all end in write, which
 * does the formatting, the muting check and the printing.
 */
#include "foundation/FCTrace.h"

#include "foundation/FCCriticalSection.h"
#include "foundation/FCLock.h"
#include "platform/system/Debug.h"

namespace {

constexpr int kLineBlockSize = 1024;

// Constructed on first use, so a tracer built during another file's static initialisation still
// finds the lock ready.
FCCriticalSection& depthLock() {
    static FCCriticalSection lock;
    return lock;
}

int depth = 0;

}  // namespace

FCTrace::FCTrace() : FCTrace(0, nullptr) {}

FCTrace::FCTrace(pf::DWORD flags, const char* name) : name_(name), flags_(flags) {
    FCLock hold(depthLock());
    if ((flags_ & kFlat) == 0) {
        ++depth;
        opened_ = true;
    }
    // Read under the same lock as the increment: the outermost nested tracer gets level 1, a flat
    // one outside any gets 0.
    level_ = depth;
}

// Only a tracer that opened a level closes one, so a flat tracer inside a
// nested one leaves the depth of the lines around it alone.
FCTrace::~FCTrace() {
    if (!opened_) return;
    FCLock hold(depthLock());
    if (depth > 0) --depth;
}

void FCTrace::trace(pf::DWORD formatFlags, int number, const char* text) {
    // The null argument list makes write append the text as it stands, so a percent sign in it is
    // not interpreted.
    write(formatFlags, number, text, nullptr);
}

void FCTrace::tracef(pf::DWORD formatFlags, int number, const char* format, ...) {
    va_list args;
    va_start(args, format);
    write(formatFlags, number, format, &args);
    va_end(args);
}

void FCTrace::write(pf::DWORD formatFlags, int number, const char* format, va_list* args) {
    if (isMuted()) return;
    FCString line(kLineBlockSize);
    if ((formatFlags & kNoIndent) == 0) {
        for (int i = 0; i < level_; ++i) line.append("  ");
    }
    if (formatFlags & (kNumber | kName)) {
        if ((formatFlags & kName) && !name_.isEmpty()) line.append(name_.getText());
        if (formatFlags & kNumber) line.appendLong(number);
        line.appendChar(' ');
    }
    if (args) {
        if (format) line.appendFormatV(format, *args);
    } else {
        line.append(format);
    }
    line.appendChar('\n');
    pf::OutputDebugStringA(line.getText());
    if (isOnce()) setMuted(true);
}

void FCTrace::setMuted(bool muted) {
    if (muted)
        flags_ |= kMuted;
    else
        flags_ &= ~kMuted;
}

void FCTrace::traceText(const char* text) {
    FCTrace tracer(kFlat, nullptr);
    tracer.trace(0, 0, text);
}

void FCTrace::traceFormat(const char* format, ...) {
    FCTrace tracer(kFlat, nullptr);
    va_list args;
    va_start(args, format);
    tracer.write(0, 0, format, &args);
    va_end(args);
}

int FCTrace::getDepth() {
    FCLock hold(depthLock());
    return depth;
}
