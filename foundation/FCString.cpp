// FCString core: representations, construction and assignment, access,
// comparison, appending and formatting.
#include "foundation/FCString.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <string>

#include "foundation/Diagnostic.h"
#include "foundation/FCHeap.h"
#include "platform/text/CodePage.h"
#include "platform/text/Format.h"
#include "platform/controls/MessageBox.h"

namespace {

constexpr char kStringCreateCaption[] = "FCString - create()";
constexpr char kAssignRepCaption[] = "FCString - operator=()";
constexpr char kAppendCaption[] = "FCString - append";
constexpr char kAppendArrayCaption[] = "FCString - appendChar(c[],nChar)";
constexpr char kPrependCaption[] = "FCString - prepend";
constexpr char kClearCaption[] = "FCString - clear()";
constexpr char kAppendFormatCaption[] = "FCString - appendFormat()";
constexpr char kPrependFormatCaption[] = "FCString - prependFormat()";
constexpr char kCreateFormatCaption[] = "FCString - create(LPCTSTR,...)";

constexpr int kMaxLength = std::numeric_limits<std::int32_t>::max();

// A length that an FCString can hold, or NotEnoughMemoryException.
int checkedLength(std::size_t length, const char* caption) {
    // The maximum itself is refused too, so that length plus the terminator still fits in an int.
    if (length >= static_cast<std::size_t>(kMaxLength)) throw NotEnoughMemoryException(caption);
    return static_cast<int>(length);
}

int textLength(const char* text, const char* caption) {
    // A null text counts as empty, which lets create and the constructors accept null.
    return text ? checkedLength(std::strlen(text), caption) : 0;
}

char* allocateText(int capacity, const char* caption) {
    // capacityFor reports an overflow as -1, and this test turns it into the memory exception.
    if (capacity <= 0) throw NotEnoughMemoryException(caption);
    auto* text = static_cast<char*>(FCHeap::malloc(static_cast<std::size_t>(capacity), 0));
    if (!text) throw NotEnoughMemoryException(caption);
    return text;
}

FCStringRep* newRep(int blockSize, const char* first, int firstLength, const char* second,
                    int secondLength, const char* caption) {
    // The non-throwing new covers only the representation object; its constructor throws with the
    // same caption when the text buffer cannot be had.
    auto* rep = new (std::nothrow)
        FCStringRep(blockSize, first, firstLength, second, secondLength, caption);
    if (!rep) throw NotEnoughMemoryException(caption);
    return rep;
}

// Up to four bytes of a character code, most significant non-zero byte
// first. A zero byte inside the code ends it: a text cannot hold one.
int encodeCharCode(pf::UINT code, char out[4]) {
    int count = 0;
    for (int shift = 24; shift >= 0; shift -= 8) {
        auto byte = static_cast<char>((code >> shift) & 0xFF);
        if (byte == 0) {
            if (count > 0) break;
            continue;
        }
        out[count++] = byte;
    }
    return count;
}

// The formatted text; nullopt when memory ran out while formatting.
std::optional<std::string> formatText(const char* format, va_list args) {
    try {
        // A memory failure becomes an empty optional so that the variadic callers reach va_end
        // before insertFormatted throws.
        return pf::formatStringV(format, args);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

}  // namespace

// --- FCStringRep -----------------------------------------------------------

FCStringRep::FCStringRep(int blockSize, const char* first, int firstLength, const char* second,
                         int secondLength, const char* caption)
    : blockSize_(normalizeBlockSize(blockSize)) {
    // A missing or negative-length part counts as empty, so one constructor serves empty, single
    // and joined texts.
    if (!first || firstLength < 0) firstLength = 0;
    if (!second || secondLength < 0) secondLength = 0;
    // Added in 64 bits, because two valid lengths can together exceed an int.
    std::int64_t length = std::int64_t{firstLength} + secondLength;
    if (length >= kMaxLength) throw NotEnoughMemoryException(caption);
    capacity_ = capacityFor(blockSize_, static_cast<int>(length));
    text_ = allocateText(capacity_, caption);
    length_ = static_cast<std::int32_t>(length);
    if (firstLength > 0) std::memcpy(text_, first, static_cast<std::size_t>(firstLength));
    if (secondLength > 0)
        std::memcpy(text_ + firstLength, second, static_cast<std::size_t>(secondLength));
    text_[length_] = '\0';
}

FCStringRep::FCStringRep(const FCStringRep& other)
    : length_(other.length_), capacity_(other.capacity_), blockSize_(other.blockSize_) {
    // The copy gets the same capacity, not just the bytes in use, so it has the same room to grow.
    // The use count is not copied, as the copy has its own holders.
    text_ = allocateText(capacity_, kAssignRepCaption);
    std::memcpy(text_, other.text_, static_cast<std::size_t>(length_) + 1);
}

FCStringRep& FCStringRep::operator=(const FCStringRep& other) {
    if (this == &other) return *this;
    // Allocating before freeing leaves this representation intact if memory runs out. The use
    // count is untouched, because the strings holding this representation still do.
    char* text = allocateText(other.capacity_, kAssignRepCaption);
    std::memcpy(text, other.text_, static_cast<std::size_t>(other.length_) + 1);
    FCHeap::free(text_);
    text_ = text;
    length_ = other.length_;
    capacity_ = other.capacity_;
    blockSize_ = other.blockSize_;
    return *this;
}

FCStringRep::~FCStringRep() { FCHeap::free(text_); }

int FCStringRep::normalizeBlockSize(int blockSize) {
    return blockSize < kMinimumBlockSize ? kMinimumBlockSize : blockSize;
}

// Rounds up to whole blocks with at least one byte for the terminator. In blocks of 256, length 10
// gives 256, while length 255 gives 512 because 256 / 256 + 1 is 2. The 64-bit product detects
// overflow and answers -1.
int FCStringRep::capacityFor(int blockSize, int length) {
    blockSize = normalizeBlockSize(blockSize);
    std::int64_t capacity =
        std::int64_t{blockSize} * ((std::int64_t{length} + 1) / blockSize + 1);
    return capacity > kMaxLength ? -1 : static_cast<int>(capacity);
}

void FCStringRep::release() {
    // fetch_sub returns the count before the subtraction, so 1 means this was the last holder. The
    // acquire-release order makes the other holders' earlier work visible before the deletion.
    if (count_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

// --- Construction and assignment -------------------------------------------

FCString::FCString() : FCString(kDefaultBlockSize, nullptr) {}

FCString::FCString(int blockSize) : FCString(blockSize, nullptr) {}

FCString::FCString(const char* text) : FCString(kDefaultBlockSize, text) {}

FCString::FCString(int blockSize, const char* text) {
    share(newRep(blockSize, text, textLength(text, kStringCreateCaption), nullptr, 0, kStringCreateCaption));
}

FCString::FCString(const FCString& first, const FCString& second) {
    share(newRep(kDefaultBlockSize, first.getText(), first.getLength(), second.getText(),
                 second.getLength(), kStringCreateCaption));
}

// The cursor can be copied as a plain pointer because both strings now use the same buffer. The
// added reference keeps that buffer alive.
FCString::FCString(const FCString& other) : rep_(other.rep_), cursor_(other.cursor_) {
    rep_->addRef();
}

FCString::~FCString() { rep_->release(); }

FCString& FCString::operator=(const FCString& other) {
    if (rep_ == other.rep_) return *this;
    other.rep_->addRef();
    rep_->release();
    rep_ = other.rep_;
    // The cursor comes along with the representation, since the old one pointed into the buffer
    // just given up.
    cursor_ = other.cursor_;
    return *this;
}

FCString& FCString::operator=(const char* text) {
    create(kDefaultBlockSize, text);
    return *this;
}

// For constructors only: rep_ holds nothing yet, so there is no old representation to release.
// adopt is the counterpart for a string already built.
void FCString::share(FCStringRep* rep) {
    rep->addRef();
    rep_ = rep;
    cursor_ = rep->text_;
}

// Replaces the representation and puts the cursor at the start of the new text. Any operation that
// ends here therefore loses its reading position and invalidates pointers from getText unless
// another string still holds the old buffer.
void FCString::adopt(FCStringRep* rep) {
    rep->addRef();
    FCStringRep* old = rep_;
    rep_ = rep;
    cursor_ = rep->text_;
    old->release();
}

void FCString::assign(int blockSize, const char* text, int length, const char* caption) {
    // The new representation is complete before the old one is released, so
    // the source may be this string's own text, and a failure leaves the
    // string as it was.
    adopt(newRep(blockSize, text, length, nullptr, 0, caption));
}

void FCString::create(int blockSize, const char* text) {
    assign(blockSize, text, textLength(text, kStringCreateCaption), kStringCreateCaption);
}

void FCString::create(const char* format, ...) {
    // A buffer that is shared or has another block size is replaced by an empty one of the default
    // size; otherwise the existing buffer is reused. Either way the string is empty before
    // formatting, and stays so for a null format or when formatting runs out of memory.
    if (rep_->getCount() > 1 || rep_->blockSize_ != kDefaultBlockSize) {
        assign(kDefaultBlockSize, nullptr, 0, kCreateFormatCaption);
    } else {
        clear();
    }
    if (!format) return;
    va_list args;
    va_start(args, format);
    auto text = formatText(format, args);
    va_end(args);
    insertFormatted(false, kCreateFormatCaption, text);
}

void FCString::clear() {
    // A shared text must not be cut short under its other holders, so this string gets an empty
    // representation of the same block size. An unshared one keeps its capacity for later appends.
    if (rep_->getCount() > 1) {
        assign(rep_->blockSize_, nullptr, 0, kClearCaption);
        return;
    }
    rep_->length_ = 0;
    rep_->text_[0] = '\0';
    cursor_ = rep_->text_;
}

// To be called before writing into the text in place. A string that is the only holder keeps its
// buffer and cursor; a shared one gets a copy, with the cursor at its start.
void FCString::makePrivate() {
    if (rep_->getCount() <= 1) return;
    auto* copy = new (std::nothrow) FCStringRep(*rep_);
    if (!copy) throw NotEnoughMemoryException(kAssignRepCaption);
    adopt(copy);
}

void FCString::setCodePage(pf::UINT codePage) { pf::setActiveCodePage(codePage); }

pf::UINT FCString::getCodePage() { return pf::GetACP(); }

// --- Access ----------------------------------------------------------------

int FCString::getCharCount() const {
    int count = 0;
    // CharNextExA steps over a double-byte character as a whole, so the result can be smaller than
    // getLength.
    for (const char* p = getText(); *p; p = pf::CharNextExA(0, p)) ++count;
    return count;
}

bool FCString::isDigit() const { return getText()[0] >= '0' && getText()[0] <= '9'; }

// The end is included, so a cursor resting on the terminator still counts as inside. Integers are
// compared because p may point into an unrelated buffer.
bool FCString::isInside(const char* p) const {
    auto at = reinterpret_cast<std::uintptr_t>(p);
    return at >= reinterpret_cast<std::uintptr_t>(getText()) &&
           at <= reinterpret_cast<std::uintptr_t>(end());
}

char* FCString::copyTo(char* buffer, int size) const {
    // The terminator needs room as well: a text of 5 bytes needs a size of at least 6. When it
    // does not fit, nothing is written.
    if (!buffer || getLength() >= size) return nullptr;
    std::memcpy(buffer, getText(), static_cast<std::size_t>(getLength()) + 1);
    // Points at the copied terminator, so another text can be written directly behind this one.
    return buffer + getLength();
}

int FCString::messageBox(pf::HWND owner, const char* caption, pf::UINT type) const {
    return pf::MessageBoxA(owner, getText(), caption, type);
}

// --- Comparison ------------------------------------------------------------

bool FCString::operator==(const FCString& other) const {
    // Strings sharing a representation are equal without looking at the text, and different
    // lengths settle the rest before a comparison is needed.
    if (rep_ == other.rep_) return true;
    return getLength() == other.getLength() && pf::lstrcmpA(getText(), other.getText()) == 0;
}

bool FCString::operator==(const char* text) const { return pf::lstrcmpA(getText(), text) == 0; }

// The forms taking an FCString pass its text to the forms below, so all orderings follow lstrcmpA.
bool FCString::operator<(const FCString& other) const { return *this < other.getText(); }
bool FCString::operator<=(const FCString& other) const { return *this <= other.getText(); }
bool FCString::operator>(const FCString& other) const { return *this > other.getText(); }
bool FCString::operator>=(const FCString& other) const { return *this >= other.getText(); }
bool FCString::operator<(const char* text) const { return pf::lstrcmpA(getText(), text) < 0; }
bool FCString::operator<=(const char* text) const { return pf::lstrcmpA(getText(), text) <= 0; }
bool FCString::operator>(const char* text) const { return pf::lstrcmpA(getText(), text) > 0; }
bool FCString::operator>=(const char* text) const { return pf::lstrcmpA(getText(), text) >= 0; }

// --- Appending and inserting -----------------------------------------------

void FCString::appendBytes(const char* text, int length, const char* caption) {
    if (!text || length <= 0) return;
    // The strict comparison reserves the terminator's byte. With capacity 256 and length 250, five
    // more bytes fit in place, but six need a new representation. Appending in place keeps the
    // cursor; the other path resets it. A shared text is never changed in place.
    if (rep_->getCount() <= 1 && std::int64_t{rep_->length_} + length < rep_->capacity_) {
        // memmove: the bytes may come from this very text.
        std::memmove(rep_->text_ + rep_->length_, text, static_cast<std::size_t>(length));
        rep_->length_ += length;
        rep_->text_[rep_->length_] = '\0';
        return;
    }
    // The old text and the addition are copied before the old representation is released, so the
    // addition may again be part of this string.
    adopt(newRep(rep_->blockSize_, rep_->text_, rep_->length_, text, length, caption));
}

void FCString::prependBytes(const char* text, int length, const char* caption) {
    // A new representation is built even when there is spare room, so the cursor returns to the
    // start and strings sharing the old text are unaffected.
    adopt(newRep(rep_->blockSize_, text, length, rep_->text_, rep_->length_, caption));
}

// Appends at most n bytes without cutting a double-byte character in half. For an A followed by a
// two-byte character, n = 2 appends only the A, and n = 3 appends both.
void FCString::appendUnsplit(const char* text, int n, const char* caption) {
    if (!text || n < 1) return;
    // strnlen stops at n, so the source needs no terminator within its first n bytes.
    const char* limit = text + strnlen(text, static_cast<std::size_t>(n));
    const char* p = text;
    while (p < limit) {
        if (pf::IsDBCSLeadByteEx(0, static_cast<pf::BYTE>(*p))) {
            if (limit - p < 2) break;  // a lead byte would end the copy
            p += 2;
        } else {
            ++p;
        }
    }
    appendBytes(text, static_cast<int>(p - text), caption);
}

void FCString::append(const char* text) {
    appendBytes(text, textLength(text, kAppendCaption), kAppendCaption);
}

void FCString::append(const char* text, int n) { appendUnsplit(text, n, kAppendCaption); }

FCString& FCString::operator+=(const char* text) {
    append(text);
    return *this;
}

FCString& FCString::operator+=(const FCString& text) {
    // The known length saves a scan, and a string can be appended to itself because appendBytes
    // allows overlapping sources.
    appendBytes(text.getText(), text.getLength(), kAppendCaption);
    return *this;
}

void FCString::appendChar(char c) {
    // A zero byte would end the text early; it appends nothing.
    appendBytes(&c, c ? 1 : 0, kAppendCaption);
}

void FCString::appendChar(const char* chars, int n) {
    appendUnsplit(chars, n, kAppendArrayCaption);
}

void FCString::appendChars(const char* text, int count) {
    if (!text || count < 1) return;
    const char* p = text;
    // count is in characters, not bytes: two double-byte characters append four bytes. The
    // terminator ends the walk early when the text is shorter.
    for (int i = 0; i < count && *p; ++i) p = pf::CharNextExA(0, p);
    appendBytes(text, checkedLength(static_cast<std::size_t>(p - text), kAppendCaption),
                kAppendCaption);
}

void FCString::appendCharCode(pf::UINT code) {
    char bytes[4];
    // The encoded length limits what is read from the unterminated buffer; code 0 has length 0 and
    // changes nothing.
    appendBytes(bytes, encodeCharCode(code, bytes), kAppendCaption);
}

void FCString::appendCharCodes(const pf::UINT* codes, int count) {
    if (!codes || count < 1) return;
    // All codes are gathered first, so the string is extended once and stays unchanged if a later
    // step fails.
    std::string bytes;
    for (int i = 0; i < count; ++i) {
        char code[4];
        bytes.append(code, static_cast<std::size_t>(encodeCharCode(codes[i], code)));
    }
    appendBytes(bytes.data(), checkedLength(bytes.size(), kAppendCaption), kAppendCaption);
}

void FCString::prepend(const char* text) {
    // Null is turned away here, as prependBytes would otherwise build a new representation and
    // reset the cursor for nothing.
    if (!text) return;
    prependBytes(text, textLength(text, kPrependCaption), kPrependCaption);
}

// --- Formatting ------------------------------------------------------------
// The platform formatter produces the whole result at its exact size, so no
// size has to be estimated from the format beforehand and nothing is cut.

void FCString::insertFormatted(bool prepend, const char* caption,
                               const std::optional<std::string>& text) {
    // The single place where a formatting failure turns into an exception, with the caption of the
    // calling operation.
    if (!text) throw NotEnoughMemoryException(caption);
    int length = checkedLength(text->size(), caption);
    if (prepend) {
        prependBytes(text->data(), length, caption);
    } else {
        appendBytes(text->data(), length, caption);
    }
}

void FCString::appendFormat(const char* format, ...) {
    if (!format) return;
    va_list args;
    va_start(args, format);
    // The result is complete before the string changes, so an argument may point into this
    // string's own text.
    auto text = formatText(format, args);
    va_end(args);
    insertFormatted(false, kAppendFormatCaption, text);
}

// The argument list belongs to the caller, who must also end it. A null format leaves the string
// as it is.
void FCString::appendFormatV(const char* format, va_list args) {
    if (format) insertFormatted(false, kAppendFormatCaption, formatText(format, args));
}

void FCString::prependFormat(const char* format, ...) {
    if (!format) return;
    va_list args;
    va_start(args, format);
    auto text = formatText(format, args);
    va_end(args);
    // The formatted text goes in front of the existing one through prependBytes, so the cursor
    // ends up at its first character.
    insertFormatted(true, kPrependFormatCaption, text);
}

void FCString::prependFormatV(const char* format, va_list args) {
    if (format) insertFormatted(true, kPrependFormatCaption, formatText(format, args));
}
