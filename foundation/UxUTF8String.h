// UxUTF8String: a text held in UTF-8, sharing its representation with other
// UxUTF8String copies by the same reference count as FCString. Texts taken
// in with the convert flag are converted from the active code page (the
// thread's ANSI code page) first.
#pragma once

#include "foundation/FCString.h"

class UxUTF8String {
public:
    // An empty text with the given block size.
    explicit UxUTF8String(int blockSize = FCString::kDefaultBlockSize);
    UxUTF8String(const UxUTF8String& other) = default;
    UxUTF8String& operator=(const UxUTF8String& other) = default;
    virtual ~UxUTF8String();

    // A new representation holding the text (empty for null), converted
    // first when convert is set; cursor at the start. Out of memory:
    // NotEnoughMemoryException, the old text kept.
    void create(int blockSize, const char* text, bool convert);
    // Appends the text, converted first when convert is set. When the
    // appended text cannot be had (memory), nothing is appended.
    void append(const char* text, bool convert);
    // count -1 appends the whole text; a count above 0 the first count bytes
    // (converted as a unit when convert is set, otherwise copied without
    // splitting a double-byte character); any other count nothing.
    void append(const char* text, int count, bool convert);

    // New converted copies of the first count bytes (count 0 or less: the
    // whole zero-terminated text), to be released with FCHeap::free; null
    // for a null text or when the buffer cannot be had. Both directions use
    // the active code page, so a round trip keeps the text.
    static char* ansiToUtf8(const char* text, int count);
    static char* utf8ToAnsi(const char* utf8, int count);

    const char* getText() const { return text_.getText(); }
    int getLength() const { return text_.getLength(); }
    int getBlockSize() const { return text_.getBlockSize(); }
    const char* getCursor() const { return text_.getCursor(); }
    bool isEmpty() const { return text_.isEmpty(); }

private:
    // The representation and cursor, as an FCString keeps them.
    FCString text_;
};
