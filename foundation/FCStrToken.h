// FCStrToken: a tokenizer object over a source text with a delimiter set
// and a set of characters trimmed at the front of each token. The source is
// normalised when it is set: line ends made LF and letters made upper or
// lower case, as the flags ask.
#pragma once

#include "foundation/FCString.h"
#include "platform/kernel/Types.h"

class FCStrToken {
public:
    static constexpr pf::DWORD kCrLfToLf = 0x1;
    static constexpr pf::DWORD kCrToLf = 0x2;
    static constexpr pf::DWORD kUpperCase = 0x4;
    static constexpr pf::DWORD kLowerCase = 0x8;  // only without kUpperCase
    static constexpr pf::DWORD kKeepEmpty = 0x100;

    // Empty strings and flags 0, then set.
    explicit FCStrToken(const char* source = nullptr, const char* delimiters = nullptr,
                        pf::DWORD flags = 0, const char* trim = nullptr);
    FCStrToken(const FCStrToken& other) = default;
    FCStrToken& operator=(const FCStrToken& other) = default;
    virtual ~FCStrToken();

    // Stores the source (an FCString is shared), the delimiters, the flags
    // and the trim set, normalises the source and rewinds.
    void set(const char* source, const char* delimiters, pf::DWORD flags, const char* trim);
    void set(const FCString& source, const char* delimiters, pf::DWORD flags, const char* trim);

    // The next token; false when the delimiter set is empty or no token is
    // left. Empty tokens come only with kKeepEmpty. The destination's cursor
    // is put past its leading trim characters (the text keeps them).
    bool next(FCString& destination);
    // All three cursors back to the start.
    void rewind();
    // Flags to 0.
    void clear() { flags_ = 0; }
    bool keepsEmpty() const { return (flags_ & kKeepEmpty) != 0; }

    const FCString& getSource() const { return source_; }
    pf::DWORD getFlags() const { return flags_; }

private:
    void normalise();

    FCString source_;
    FCString delimiters_;
    FCString trim_;
    pf::DWORD flags_ = 0;
};
