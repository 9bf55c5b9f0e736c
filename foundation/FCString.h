// FCString: the engine's text type. A byte string in the active multibyte
// code page (932, 1252 or 936), reference-counted with copy-on-write: copies
// share one FCStringRep until one of them writes. Every FCString also carries
// a read cursor, a position inside its own text (first byte up to and
// including the terminator) that the searching and tokenising operations
// start from and move.
//
// Memory for texts comes from the process heap; an allocation that fails
// throws NotEnoughMemoryException with the caption of the operation, and the
// string keeps its previous text and cursor.
#pragma once

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/kernel/Types.h"

class FCFile;
class FCTextFileParam;

// The shared representation: a zero-terminated text with its length, the
// bytes allocated for it (capacity) and the allocation step (block size).
class FCStringRep {
public:
    static constexpr int kDefaultBlockSize = 256;
    static constexpr int kMinimumBlockSize = 16;

    // A text made of first followed by second (either may be null with
    // length 0). Capacity = blockSize * ((length + 1) / blockSize + 1), so
    // there is always at least one spare byte. A block size below 16 becomes
    // 16. Out of memory (or a length past 2 GB): NotEnoughMemoryException
    // with the given caption. The count starts at 0.
    FCStringRep(int blockSize, const char* first, int firstLength, const char* second,
                int secondLength, const char* caption);
    // A private copy: same block size, capacity and length in a new buffer.
    // Out of memory: NotEnoughMemoryException "FCString - operator=()".
    FCStringRep(const FCStringRep& other);
    // The same copy into this representation; assigning a representation to
    // itself does nothing. On failure this one is unchanged.
    FCStringRep& operator=(const FCStringRep& other);
    virtual ~FCStringRep();

    static int normalizeBlockSize(int blockSize);
    // The capacity rule above; -1 when the result does not fit 32 bits.
    static int capacityFor(int blockSize, int length);

    int getCount() const { return count_.load(std::memory_order_acquire); }
    int getLength() const { return length_; }
    int getCapacity() const { return capacity_; }
    int getBlockSize() const { return blockSize_; }
    char* getText() const { return text_; }

private:
    friend class FCString;

    // Interlocked: strings sharing one representation may live on
    // different threads.
    void addRef() { count_.fetch_add(1, std::memory_order_relaxed); }
    // Deletes the representation when the count reaches 0.
    void release();

    std::atomic<std::int32_t> count_{0};
    std::int32_t length_ = 0;
    std::int32_t capacity_ = 0;
    std::int32_t blockSize_ = kDefaultBlockSize;
    char* text_ = nullptr;
};

class FCString {
public:
    static constexpr int kDefaultBlockSize = FCStringRep::kDefaultBlockSize;
    // Block size of the words made by getWord.
    static constexpr int kWordBlockSize = 32;

    // Where findChar, findLastChar and findOneOf begin.
    enum SearchStart {
        kFromCursor = 0,
        kFromStart = 1,
        kAfterCursor = 2,  // one character after the cursor
    };

    // Flags of mid.
    static constexpr int kMidCharacters = 0x1;  // count in characters, not bytes
    static constexpr int kMidWhole = 0x2;       // never split a double-byte character

    // Modes of mapString besides the LCMapString flags.
    static constexpr int kMapEscapeHtml = -2;
    static constexpr int kMapUnescapeHtml = -3;

    // Construction, assignment and release.
    FCString();
    explicit FCString(int blockSize);
    // Texts convert implicitly, so a C string can stand where an FCString is
    // expected.
    FCString(const char* text);
    FCString(int blockSize, const char* text);
    // The concatenation of both.
    FCString(const FCString& first, const FCString& second);
    // Shares the other's representation and copies its cursor.
    FCString(const FCString& other);
    virtual ~FCString();

    // Nothing happens when both already share one representation (the
    // cursor stays); else shares the other's and copies its cursor.
    FCString& operator=(const FCString& other);
    // create(256, text).
    FCString& operator=(const char* text);

    // Replaces the text (null: empty) and puts the cursor at the start.
    // Caption "FCString - create()"; on failure the string is unchanged.
    void create(int blockSize, const char* text);
    // Empties the string (block 256), then appends the formatted text; a
    // null format leaves it empty. Caption "FCString - create(LPCTSTR,...)".
    void create(const char* format, ...);
    // Empties the text. Cursor at the start.
    void clear();

    // The process-wide code page the character operations follow: 932 at
    // start; 1252 and 936 are the others, any other value is refused.
    static void setCodePage(pf::UINT codePage);
    static pf::UINT getCodePage();

    // Access.
    const char* getText() const { return rep_->text_; }
    int getLength() const { return rep_->length_; }
    int getCapacity() const { return rep_->capacity_; }
    int getBlockSize() const { return rep_->blockSize_; }
    const char* getCursor() const { return cursor_; }
    // Characters, counted with CharNext steps.
    int getCharCount() const;
    bool isEmpty() const { return rep_->length_ == 0; }
    // Whether the first byte is a decimal digit (an empty text is not).
    bool isDigit() const;
    // Whether p lies inside the text, terminator included.
    bool isInside(const char* p) const;
    // Copies the text with its terminator when length < size and returns
    // the copied terminator; else copies nothing and returns null.
    char* copyTo(char* buffer, int size) const;
    // Shows the text in a message box; returns the answer.
    int messageBox(pf::HWND owner, const char* caption, pf::UINT type) const;

    // Comparison: == is true for a shared representation, or equal lengths
    // and equal texts (lstrcmpA). The orderings use lstrcmpA.
    bool operator==(const FCString& other) const;
    bool operator!=(const FCString& other) const { return !(*this == other); }
    bool operator==(const char* text) const;
    bool operator!=(const char* text) const { return !(*this == text); }
    bool operator<(const FCString& other) const;
    bool operator<=(const FCString& other) const;
    bool operator>(const FCString& other) const;
    bool operator>=(const FCString& other) const;
    bool operator<(const char* text) const;
    bool operator<=(const char* text) const;
    bool operator>(const char* text) const;
    bool operator>=(const char* text) const;

    // Appending and inserting. In place while the representation is not
    // shared and the text fits the capacity (cursor unchanged); otherwise a
    // new representation of the same block size (cursor at the start).
    // Appending the string's own text behaves as appending a copy.
    void append(const char* text);  // null appends nothing
    // At most n bytes, never ending on a lone lead byte.
    void append(const char* text, int n);
    FCString& operator+=(const char* text);
    FCString& operator+=(const FCString& text);
    void appendChar(char c);
    // The first n bytes of a character array (n < 1: nothing), never ending
    // on a lone lead byte. Caption "FCString - appendChar(c[],nChar)".
    void appendChar(const char* chars, int n);
    // The first count characters (all when fewer; nothing for count < 1).
    void appendChars(const char* text, int count);
    // A character code of up to four bytes, most significant non-zero byte
    // first (0x82A0: 0x82 then 0xA0); 0 appends nothing.
    void appendCharCode(pf::UINT code);
    void appendCharCodes(const pf::UINT* codes, int count);
    // Puts the text in front; null does nothing. Caption "FCString - prepend".
    void prepend(const char* text);
    // Formatted appending and prepending (platform formatter, exact size).
    void appendFormat(const char* format, ...);
    void appendFormatV(const char* format, va_list args);
    void prependFormat(const char* format, ...);
    void prependFormatV(const char* format, va_list args);

    // Numbers out: the digits in the radix (2 to 36, lower-case letters; a
    // negative value of the signed forms gets "-"), then the width rule:
    // width 0 or the digits' own length appends them as they are; a shorter
    // number is preceded by width - count pad characters; a longer one keeps
    // only its last width characters.
    void appendLong(pf::LONG value, int radix = 10, int width = 0, char pad = ' ');
    void appendULong(pf::ULONG value, int radix = 10, int width = 0, char pad = ' ');
    void appendInt64(pf::INT64 value, int radix = 10, int width = 0, char pad = ' ');
    FCString& operator+=(int value);
    FCString& operator+=(pf::ULONG value);
    // Fixed notation with at most `decimals` decimals (above 13 or below 0:
    // 14), trailing zeros cut to a single one.
    void appendDouble(double value, int decimals);
    FCString& operator+=(double value);
    void setInt(int value);
    void setDouble(double value);

    // Numbers in, from the start or from the cursor; the cursor stays.
    // "0x" + hex digit and "0b" + binary digit are read after the prefix;
    // anything else as a decimal number with optional spaces and sign.
    int toInt(bool fromCursor = false) const;
    pf::INT64 toInt64(bool fromCursor = false) const;
    pf::ULONG toULong(bool fromCursor = false) const;
    double toDouble(bool fromCursor = false) const;
    // From the cursor: up to count bytes written as two hex digits (radix
    // 16) or three decimal digits (radix 10, modulo 256) each. Returns the
    // bytes stored; the cursor passes what was read.
    int parseBytes(pf::BYTE* buffer, int count, int radix = 16);

    // Cursor movement.
    // origin 0 start, 1 cursor, 2 end. A result outside the text or another
    // origin throws OutOfBoundException "FCString - seek"; the cursor stays.
    const char* seek(int offset, int origin);
    // Moves by n characters: origin 0 forward from the start (n >= 0),
    // origin 2 backward from the terminator (n <= 0), origin 1 from the
    // cursor either way; any other call returns 0 without moving. Returns
    // the code at the new cursor, or 0 when a step fails: a forward step
    // onto the terminator or a backward step onto the first character ends
    // the walk there.
    int seekChar(int n, int origin);
    // One character forward; true unless now on the terminator.
    bool next();
    // One character forward; the code of the character now at the cursor.
    int nextChar();
    // One character back; true unless now on the first byte.
    bool prev();
    void rewind() { cursor_ = rep_->text_; }
    // The byte at the cursor (0 to 255); advances unless on the terminator.
    int readByte();
    // The character at the cursor: a double-byte character as lead * 256 +
    // trail (also when the cursor is on its trail byte), a single byte as a
    // signed 8-bit value widened.
    int currentChar() const;
    // The code at p: 0 at a terminator, the byte, or lead * 256 + trail.
    static int charCodeAt(const char* p);
    // Classifies p: 0 the first byte, 1 inside, 2 the terminator (the cursor
    // then stands on p), -1 outside (the cursor stays).
    int setPosition(const char* p);

    // Searching: each search starts at the cursor (or as `from` says),
    // leaves the cursor on what it found or on the terminator, and returns
    // the found position or null.
    const char* findChar(pf::UINT code, SearchStart from = kFromCursor);
    const char* findLastChar(pf::UINT code, SearchStart from = kFromCursor);
    const char* findOneOf(const char* set, SearchStart from = kFromCursor);
    const char* findLastOneOf(const char* set);
    // Forward: to the first character not in the set (null and the
    // terminator when none). Backward: from the cursor towards limit (null:
    // the start) while the character belongs to the set (the terminator
    // does); null and the cursor at the start when all of it does.
    const char* skipChars(const char* set, bool backward = false, const char* limit = nullptr);
    // The backward walk; returns the start of the trailing run of set
    // characters (the start of the text when all belonged).
    const char* skipCharsBack(const char* set, const char* limit = nullptr);
    // Without delimiters, the first occurrence of text (character-aligned);
    // with delimiters, the first word equal to text. An empty text is never
    // found.
    const char* find(const char* text, const char* delimiters = nullptr);
    // From an occurrence at the cursor, the next one.
    const char* findNext(const char* text, const char* delimiters = nullptr);
    // The last occurrence from the cursor on.
    const char* findLast(const char* text, const char* delimiters = nullptr);
    // One word: skips delimiters, takes the run up to the next delimiter
    // (with it when includeDelimiter), assigns it (block 32) to destination
    // and returns its start; null when nothing is left.
    const char* getWord(FCString& destination, const char* delimiters, bool includeDelimiter = false);
    // For a "\"-separated path: the part up to and including the last "\"
    // (the second-to-last when the text ends with "\"). False, destination
    // untouched, when there is none after the first byte.
    bool getParentFolder(FCString& destination) const;

    // Parts of the text.
    // Bytes from..to inclusive (null from: the start; null to: the end); a
    // reversed range is swapped; outside the text: an "FCString class" box
    // and the destination is unchanged.
    void substring(FCString& destination, const char* from, const char* to) const;
    // A part by position and count (kMidCharacters, kMidWhole); first -1
    // takes it from the end. The cursor is unchanged.
    void mid(FCString& destination, int first, int count, int flags = 0) const;
    // Replaces the text by the bytes from..to inclusive; nothing when to <
    // from or either lies outside the text.
    void setRange(const char* from, const char* to);

    // Rewriting in place.
    void toLower();
    void toUpper();
    // Replaces every occurrence, left to right, without overlap; returns the
    // count. An empty old text changes nothing.
    int replace(const char* oldText, const char* newText);
    // kMapEscapeHtml, kMapUnescapeHtml, or LCMapString flags.
    void mapString(int mode);
    // True when no \ / : * ? " < > | (with strict also + , ; = [ ]) occurs
    // from the cursor on; the cursor stops on the offending character or the
    // terminator. The const form leaves the cursor alone.
    bool isValidFileName(bool strict);
    bool isValidFileName(bool strict) const;
    // Exchanges random pairs of UTF-16 characters (swaps < 1: one per
    // character) drawn from a Mersenne Twister seeded with seed. Returns the
    // number of UTF-16 characters.
    int shuffle(int swaps, pf::DWORD seed);
    // Re-encodes the text; false (text unchanged) when a code page is not
    // supported.
    bool convertCodePage(pf::UINT from, pf::UINT to);
    // Whether the text starts with decimal digits followed directly by c.
    bool isNumberBefore(char c) const;

    // The stream form, at the file's position, 32-bit little-endian words:
    // the marker 0x7FFFFFFF, the encoding (0: the active code page; a low
    // byte not 0: UTF-8), n = length + 1, then the text and a zero byte. The
    // older form, still read, is n followed by the n bytes.
    // Writes the current form with encoding 0; nothing when the file is not
    // open.
    void save(FCFile& file) const;
    // Reads either form (a UTF-8 text becomes the active code page). A
    // record whose count is 0 or runs past the end of the file is refused:
    // false, the string unchanged and the file back at the record's start.
    // The text ends at the record's final byte, which is taken as the zero.
    bool load(FCFile& file);
    // The first word at the file's position minus one (0 stays 0), the
    // position kept: the length of a string of the older form.
    static int peekLength(FCFile& file);

    // A box titled "FCString class": text, "でエラーが発生しました\n
    // エラーコードは、", the calling thread's last error code and "です".
    static int showLastError(const char* text);

    // Replaces the text by exactly length bytes of text (also this string's
    // own), in whatever code page they are; cursor at the start. Out of
    // memory: NotEnoughMemoryException with the given caption.
    void assignBytes(int blockSize, const char* text, int length, const char* caption);

    // --- Tokenising and line reading ---------------------------------------
    // Results of token.
    static constexpr int kNoToken = 0;
    static constexpr int kToken = 1;
    // A token whose delimiter was the last character of the text, with empty
    // fields kept: one more, empty, field follows.
    static constexpr int kTokenBeforeEmptyEnd = 2;

    // Flags of split.
    static constexpr int kSplitKeepEmpty = 0x1;
    static constexpr int kSplitRestInLast = 0x2;  // the last slot takes the rest
    static constexpr int kSplitCursorToStart = 0x4;
    static constexpr int kSplitCursorBack = 0x8;  // back to where it was

    // Flags of readLine and readToken. Without kLineExplicitSet: bit 0 trims
    // space and TAB, bit 1 (with bit 0) the full-width space too, bit 4 keeps
    // empty lines. With it: bits 8, 9 and 10 trim TAB, space and the
    // full-width space one by one, and bit 14 keeps empty lines.
    static constexpr int kLineTrimBlanks = 0x1;
    static constexpr int kLineTrimFullWidth = 0x2;
    static constexpr int kLineKeepEmpty = 0x10;
    static constexpr int kLineTrimTab = 0x100;
    static constexpr int kLineTrimSpace = 0x200;
    static constexpr int kLineTrimFullWidthSpace = 0x400;
    static constexpr int kLineKeepEmptyExplicit = 0x4000;
    static constexpr int kLineExplicitSet = 0x8000;

    // One token from the cursor into destination (block 256). Without
    // keepEmpty delimiters at the cursor are skipped first. The cursor moves
    // to the next delimiter and one character over it; delimiter (when
    // given) receives the code found there (0 at the terminator). Returns
    // kNoToken (destination untouched), kToken or kTokenBeforeEmptyEnd.
    int token(FCString& destination, const char* delimiters, bool keepEmpty = false,
              pf::UINT* delimiter = nullptr);
    // How many tokens token would read from the cursor; the cursor stays.
    int countTokens(const char* delimiters, bool keepEmpty = false);
    // Reads up to count fields into fields[]; see the kSplit flags. skip
    // (optional) is skipped before each field; state receives the last
    // token result. Returns the number of slots filled.
    int split(FCString* fields, int count, const char* delimiters, int flags,
              const char* skip = nullptr, int* state = nullptr, pf::UINT* delimiter = nullptr);
    int split(FCString* fields, int count, const char* delimiters, bool restInLast, bool keepEmpty,
              const char* skip = nullptr);
    // split for record-by-record reading: when state (from the previous
    // call) is kTokenBeforeEmptyEnd, empty fields are kept and the cursor is
    // on the terminator, the pending empty field is delivered as a record of
    // one empty slot (state 1, returns 1).
    int splitContinue(FCString* fields, int count, const char* delimiters, int flags,
                      const char* skip, int& state, pf::UINT* delimiter = nullptr);
    // Up to count tokens with empty fields kept, each without its leading
    // trim characters, stored as text, toULong or toInt values. Return the
    // number stored.
    int splitStrings(FCString* fields, int count, const char* delimiters,
                     const char* trim = nullptr);
    int splitULongs(pf::ULONG* values, int count, const char* delimiters,
                    const char* trim = nullptr);
    int splitInts(int* values, int count, const char* delimiters, const char* trim = nullptr);
    // One line (CR and LF are separate delimiters), trimmed at the front by
    // the kLine flags; empty lines are passed over unless kept. Returns 0
    // when no line is left, else the token result.
    int readLine(FCString& destination, int flags = 0);
    int readLine(FCString& destination, bool trimBlanks, bool trimFullWidth);
    // A token of the given delimiters with the front trim and empty-field
    // choice of the kLine flags (bits 0, 1 and 4).
    int readToken(FCString& destination, const char* delimiters, int flags = 0);
    // The LF-ended line around the cursor: part 0 the whole line with its
    // LF, part > 0 from the cursor to the line end, part < 0 from the line
    // start to the cursor (both inclusive). destination is emptied first.
    void getLine(FCString& destination, int part = 0) const;

    // --- Wide and UTF-8 text ------------------------------------------------
    // The multibyte side of these conversions is the active code page (the
    // thread's ANSI code page here). Undecodable bytes become U+FFFD and
    // characters the code page lacks become "?".
    // A new UTF-16 copy of the text; release it with freeWide.
    char16_t* toWide() const;
    static void freeWide(char16_t* wide);
    // Replace the text (null: empty), cursor at the start.
    void fromWide(const char16_t* wide);
    void fromUTF8(const char* utf8);
    // New converted copies for the caller to release with FCHeap::free;
    // null for a null text or an unsupported code page (0: active).
    static char* mbToUtf8(const char* text, pf::UINT codePage = 0);
    static char* utf8ToMb(const char* utf8, pf::UINT codePage = 0);

    // --- Text files and the scramble ----------------------------------------
    // Whole-file text: the text read replaces the string (cursor at the
    // start). With a key, everything after the first plainLines lines is
    // unscrambled (plainLines <= 0: everything). length 0 reads from the
    // file's position to its end. The forms with a path open and close the
    // file (a failed open shows the file box; Cancel throws
    // CannotOpenException); the forms with a file neither open nor close it
    // and do nothing when it is not open.
    void loadText(const char* path);
    void loadText(const char* path, int length, int key, int plainLines);
    void loadText(FCFile& file, int length, int key, int plainLines);
    void loadText(FCFile& file, int length);
    void loadText(FCTextFileParam& param);
    // Writes the text, with the part after plainLines lines scrambled by a
    // non-zero key (a text of fewer lines is written plain). The string
    // itself is never changed: the scramble works on a private copy. The
    // path forms write a temporary file beside the target and rename it over
    // the target, so a failed save leaves the old file whole. The forms with
    // a file write at its position and cut it there.
    void saveText(const char* path) const;
    // ownerOnly: a file that only its owner may read replaces the target.
    void saveText(const char* path, int key, int plainLines, bool ownerOnly = false) const;
    void saveText(FCFile& file, int key, int plainLines) const;
    void saveText(FCTextFileParam& param) const;
    // The whole text in place (private copy first when shared).
    void scramble(int key);
    void unscramble(int key);
    // scramble, then a printable form in which each byte becomes one or two
    // characters; decodeText reverses it and returns false, leaving the
    // text unchanged, for text that is not such a form.
    void encodeText(int key);
    bool decodeText(int key);

private:
    // Takes a new representation (count + 1) after releasing the old one;
    // the cursor goes to the start.
    void adopt(FCStringRep* rep);
    void share(FCStringRep* rep);
    // Replaces the text by length bytes of text (any source, also this
    // string's own text) with the given block size.
    void assign(int blockSize, const char* text, int length, const char* caption);
    // Appends or prepends length bytes.
    void appendBytes(const char* text, int length, const char* caption);
    void prependBytes(const char* text, int length, const char* caption);
    // Appends text, at most n bytes, never ending on a lone lead byte.
    void appendUnsplit(const char* text, int n, const char* caption);
    // Appends (or prepends) a formatted text; nullopt means that memory ran
    // out while formatting.
    void insertFormatted(bool prepend, const char* caption, const std::optional<std::string>& text);
    // A private representation before writing in place.
    void makePrivate();
    void appendDigits(const char* digits, int count, int width, char pad);
    // The end of the text (the terminator).
    const char* end() const { return rep_->text_ + rep_->length_; }
    const char* startOf(SearchStart from) const;
    // The first character-aligned occurrence of needle at or after from.
    const char* search(const char* from, const char* needle, int needleLength) const;
    // The start of the character that holds the byte at p.
    const char* characterStart(const char* p) const;
    const char* walkBack(const char* set, const char* limit, bool& allInSet);
    static bool setContains(const char* set, pf::UINT code);
    static const char* checkedFileName(const char* from, bool strict);

    FCStringRep* rep_;
    const char* cursor_;
};
