// FCStrPtr: a light cursor over text it does not own (the print areas walk
// message text with it). It steps characters in its own code page (0: the
// code page global) and can hold a UTF-16 copy of the text, or a narrow copy
// made from UTF-16 text; those copies it owns and frees.
#pragma once

#include "platform/kernel/Types.h"

class FCString;

class FCStrPtr {
public:
    // Flags: which buffers are owned.
    static constexpr pf::DWORD kOwnsWide = 0x1;
    static constexpr pf::DWORD kOwnsNarrow = 0x2;

    // What byteLength, charLength and makeWide measure or convert.
    static constexpr int kFromStart = 0;
    static constexpr int kFromCurrent = 1;
    static constexpr int kStartToCurrent = 2;

    // All fields zero.
    FCStrPtr() = default;
    virtual ~FCStrPtr();

    FCStrPtr(const FCStrPtr&) = delete;
    FCStrPtr& operator=(const FCStrPtr&) = delete;

    // Releases owned buffers; start and current point at the text (not
    // owned).
    void setText(const char* text);

    const char* getStart() const { return start_; }
    const char* getCurrent() const { return current_; }
    const char16_t* getWide() const { return wide_; }
    pf::DWORD getFlags() const { return flags_; }
    pf::UINT getCodePage() const { return codePage_; }
    void setCodePage(pf::UINT codePage) { codePage_ = codePage; }

    // The code at current (0 when current lies before start or there is no
    // text).
    int current() const;
    // One character forward, then the code there.
    int next();
    // One character back when current is after start (else 0 without
    // moving), then the code there.
    int prev();

    // kFromStart the bytes from start, kFromCurrent from current,
    // kStartToCurrent between start and current; charLength the same in
    // characters of the record's code page.
    int byteLength(int which) const;
    int charLength(int which) const;

    // Releases an earlier wide copy and converts the text from start
    // (kFromStart) or from current (kFromCurrent) to UTF-16 in the active
    // code page; the copy is owned and returned (null when it cannot be
    // made).
    const char16_t* makeWide(int which);
    // Releases owned buffers, makes an owned narrow copy of the wide text
    // (active code page) on which start and current are set, and remembers
    // the wide text without owning it.
    void setWide(const char16_t* wide);

    // As FCString::token and FCString::split, with delimiter and skip codes
    // in -1-ended lists, stepping in codePage (0: the record's code page,
    // whose 0 is the code page global). When no delimiter follows the last
    // token, current is left on the terminator, so a further call reads
    // nothing. A memory failure throws NotEnoughMemoryException with caption
    // "FCStrPtr::token".
    int token(FCString& destination, const int* delimiters, bool keepEmpty = false,
              int* delimiter = nullptr, pf::UINT codePage = 0);
    int splitPtr(FCString* fields, int count, const int* delimiters, int flags,
                 const int* skip = nullptr, int* state = nullptr, int* delimiter = nullptr,
                 pf::UINT codePage = 0);

private:
    void release();
    pf::UINT stepCodePage(pf::UINT codePage) const { return codePage ? codePage : codePage_; }

    const char* start_ = nullptr;
    const char* current_ = nullptr;
    char16_t* wide_ = nullptr;
    pf::DWORD flags_ = 0;
    pf::UINT codePage_ = 0;
};
