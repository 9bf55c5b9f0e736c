// FCString parts and rewriting: substring, mid, setRange, case and locale
// mapping, replace, HTML escaping, file-name checks, shuffle, code-page
// conversion, and the error boxes of the class.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "foundation/FCString.h"
#include "foundation/FCResource.h"
#include "foundation/UxStaticRandom.h"
#include "platform/text/CodePage.h"
#include "platform/kernel/LastError.h"
#include "platform/controls/MessageBox.h"

namespace {

// Copies parts of a string out, rewrites its text and reports system errors in a message box. The
// rewriting methods mostly work out a range or build the new text aside and store it in one final
// step, so a refused range or a failed conversion leaves the string as it was. Lower and upper
// case instead change the bytes in place, after taking a private copy. In double-byte text a trail
// byte can equal an ordinary character, so positions are checked or stepped by character where
// that matters.
constexpr char kClassCaption[] = "FCString class";
constexpr char kSubstringCaption[] = "FCString - substring";
constexpr char kMidCaption[] = "FCString - mid";
constexpr char kSetRangeCaption[] = "FCString - setRange";
constexpr char kReplaceCaption[] = "FCString - replace";
constexpr char kMapCaption[] = "FCString - mapString";
constexpr char kShuffleCaption[] = "FCString - shuffle";
constexpr char kConvertCaption[] = "FCString - convertCodePage";

constexpr pf::UINT kEditBoxStyle = pf::MB_OK | pf::MB_TASKMODAL | pf::MB_SETFOREGROUND;

// "でエラーが発生しました\nエラーコードは、" in code page 932.
constexpr char kErrorOccurred[] =
    "\x82\xC5\x83G\x83\x89\x81[\x82\xAA\x94\xAD\x90\xB6\x82\xB5\x82\xDC\x82\xB5\x82\xBD\n"
    "\x83G\x83\x89\x81[\x83R\x81[\x83h\x82\xCD\x81"
    "A";
// "です" in code page 932.
constexpr char kErrorCodeEnd[] = "\x82\xC5\x82\xB7";
// Their strings in the language module.
constexpr pf::UINT kErrorOccurredId = 2303;
constexpr pf::UINT kErrorCodeEndId = 2304;

// Characters that no file name may hold, and those the strict check adds.
constexpr char kInvalidFileNameChars[] = "\\/:*?\"<>|";
constexpr char kStrictFileNameChars[] = "\\/:*?\"<>|+,;=[]";

// Ranges are ordered as integers because comparing pointers into different buffers with < has no
// dependable result, and callers may pass any pointer.
std::uintptr_t addressOfText(const char* p) { return reinterpret_cast<std::uintptr_t>(p); }

bool isEditLead(const char* p) { return pf::IsDBCSLeadByteEx(0, static_cast<pf::BYTE>(*p)); }

}  // namespace

// --- Parts of the text -----------------------------------------------------

void FCString::substring(FCString& destination, const char* from, const char* to) const {
    if (!from) from = getText();
    if (!to) to = end();
    // Reversed ends are accepted and put in order here, before the bounds check and the length
    // calculation that rely on it.
    if (addressOfText(to) < addressOfText(from)) std::swap(from, to);
    // An end outside the text shows both addresses in a box, and the destination keeps its
    // contents.
    if (!isInside(from) || !isInside(to)) {
        std::string text = "  start:" + std::to_string(addressOfText(from)) +
                           "\n    end:" + std::to_string(addressOfText(to)) +
                           "\nstrings:" + std::to_string(addressOfText(getText())) +
                           "\n length:" + std::to_string(static_cast<pf::UINT>(getLength()));
        pf::MessageBoxA(nullptr, text.c_str(), kClassCaption, kEditBoxStyle);
        return;
    }
    // Both ends are inclusive; the terminator itself is never copied.
    const char* stop = to == end() ? to : to + 1;
    destination.assign(kDefaultBlockSize, from, static_cast<int>(stop - from), kSubstringCaption);
}

// A part that comes out empty copies nothing: the destination keeps what it
// held, as it does for a start below -1.
void FCString::mid(FCString& destination, int first, int count, int flags) const {
    if (first < -1) return;
    const char* text = getText();
    const char* from;
    const char* stop;  // one past the last byte taken
    // Count is an offset to the last item, so 0 takes one. The sum is 64-bit because a count of
    // INT_MAX would overflow an int.
    std::int64_t take = std::int64_t{count} + 1;
    if (flags & kMidCharacters) {
        if (first >= 0) {
            from = text;
            // Stops at the terminator, so a start past the last character returns on the next
            // line.
            for (int i = 0; i < first && *from; ++i) from = pf::CharNextExA(0, from);
            if (!*from) return;
            stop = from;
            for (std::int64_t i = 0; i < take && *stop; ++i) stop = pf::CharNextExA(0, stop);
        } else {
            // When count exceeds the number of characters, skip is negative, the loop does not run
            // and the whole text is taken.
            int skip = getCharCount() - count;
            from = text;
            for (int i = 0; i < skip; ++i) from = pf::CharNextExA(0, from);
            stop = end();
        }
    } else {
        int length = getLength();
        if (first >= 0) {
            if (first > length - 1) return;
            // Clamps the inclusive last index to the text: length 10, first 7 and count 5 give
            // min(12, 9) = 9, so three bytes are taken. A negative count puts last before first
            // and returns.
            std::int64_t last = std::min<std::int64_t>(std::int64_t{first} + count, length - 1);
            if (last < first) return;
            from = text + first;
            stop = text + last + 1;
        } else {
            if (take <= 0) return;
            from = end() - std::min<std::int64_t>(take, length);
            stop = end();
        }
        if (flags & kMidWhole) {
            // A start on a trail byte moves back to its lead byte for a counted start, but forward
            // past the character when taking the tail.
            if (characterStart(from) != from) from += first >= 0 ? -1 : 1;
            const char* lastByte = stop - 1;
            // Drops a final lead byte whose trail byte was cut off. The characterStart test is
            // needed because a trail byte may also have a value in the lead range. If that empties
            // the range, the check below returns.
            if (addressOfText(lastByte) >= addressOfText(from) && characterStart(lastByte) == lastByte &&
                isEditLead(lastByte) && lastByte[1] != '\0') {
                stop = lastByte;
            }
        }
    }
    if (addressOfText(stop) <= addressOfText(from)) return;
    destination.assign(kDefaultBlockSize, from, static_cast<int>(stop - from), kMidCaption);
}

void FCString::setRange(const char* from, const char* to) {
    // Unlike substring, null or reversed ends are not repaired: the text stays unchanged and no
    // box appears.
    if (!from || !to || !isInside(from) || !isInside(to) || addressOfText(to) < addressOfText(from)) return;
    const char* stop = to == end() ? to : to + 1;
    assign(getBlockSize(), from, static_cast<int>(stop - from), kSetRangeCaption);
}

// --- Rewriting in place ----------------------------------------------------

void FCString::toLower() {
    // The text may be shared with other strings, so it must be made private before its bytes
    // change, or they would change too.
    makePrivate();
    pf::_mbslwr(0, rep_->text_);
}

void FCString::toUpper() {
    makePrivate();
    pf::_mbsupr(0, rep_->text_);
}

// Occurrences are found on character boundaries, as find finds them, so a
// trail byte never matches the start of oldText.
int FCString::replace(const char* oldText, const char* newText) {
    // An empty oldText is refused because a match of length zero would never move the search
    // forward.
    if (!oldText || !*oldText) return 0;
    if (!newText) newText = "";
    int oldLength = static_cast<int>(std::strlen(oldText));
    int newLength = static_cast<int>(std::strlen(newText));
    FCString result(getBlockSize());
    int count = 0;
    const char* done = getText();
    while (const char* found = search(done, oldText, oldLength)) {
        result.appendBytes(done, static_cast<int>(found - done), kReplaceCaption);
        result.appendBytes(newText, newLength, kReplaceCaption);
        // Searching resumes in the source after the match, so inserted text is never searched
        // again. Replacing "aa" by "b" in "aaa" gives "ba" and a count of 1.
        done = found + oldLength;
        ++count;
    }
    if (count == 0) {
        cursor_ = getText();
        return 0;
    }
    result.appendBytes(done, static_cast<int>(end() - done), kReplaceCaption);
    *this = result;
    // Must follow the assignment, since the earlier cursor pointed into the replaced text.
    cursor_ = getText();
    return count;
}

void FCString::mapString(int mode) {
    if (mode == kMapEscapeHtml) {
        // The ampersand goes first; otherwise "<", already turned into "&lt;", would become
        // "&amp;lt;".
        replace("&", "&amp;");
        replace("\"", "&quot;");
        replace("<", "&lt;");
        replace(">", "&gt;");
        return;
    }
    if (mode == kMapUnescapeHtml) {
        replace("&quot;", "\"");
        replace("&lt;", "<");
        replace("&gt;", ">");
        // The ampersand goes last, so "&amp;lt;" becomes "&lt;" and is not decoded a second time
        // to "<".
        replace("&amp;", "&");
        return;
    }
    auto mapped = pf::LCMapStringA(0, static_cast<pf::DWORD>(mode),
                              std::string_view(getText(), static_cast<std::size_t>(getLength())));
    if (!mapped || mapped->empty()) return;
    assign(getBlockSize(), mapped->data(), static_cast<int>(mapped->size()), kMapCaption);
}

bool FCString::isValidFileName(bool strict) {
    return findOneOf(strict ? kStrictFileNameChars : kInvalidFileNameChars) == nullptr;
}

bool FCString::isValidFileName(bool strict) const {
    // The search runs on a copy because the other overload is not const.
    FCString copy(*this);
    return copy.isValidFileName(strict);
}

// Each exchange draws two positions in turn from the generator, seeded with
// the seed after construction without discarded outputs.
int FCString::shuffle(int swaps, pf::DWORD seed) {
    auto wide = pf::toUtf16(0, std::string_view(getText(), static_cast<std::size_t>(getLength())));
    if (!wide) return 0;
    int count = static_cast<int>(wide->size());
    if (count < 2) return count;
    if (swaps < 1) swaps = count;
    UxStaticRandom random(0);
    random.seed(seed);
    for (int i = 0; i < swaps; ++i) {
        // Drawn in separate statements so that the order is fixed and a given seed repeats the
        // same shuffle.
        std::uint32_t a = random.getRandom(count);
        std::uint32_t b = random.getRandom(count);
        std::swap((*wide)[a], (*wide)[b]);
    }
    auto text = pf::fromUtf16(0, *wide);
    if (!text) return count;
    assign(getBlockSize(), text->data(), static_cast<int>(text->size()), kShuffleCaption);
    return count;
}

bool FCString::convertCodePage(pf::UINT from, pf::UINT to) {
    auto wide = pf::toUtf16(from, std::string_view(getText(), static_cast<std::size_t>(getLength())));
    if (!wide) return false;
    // Both conversions must succeed before the text is assigned, so a failure in either returns
    // false with the string unchanged.
    auto text = pf::fromUtf16(to, *wide);
    if (!text) return false;
    assign(getBlockSize(), text->data(), static_cast<int>(text->size()), kConvertCaption);
    return true;
}

bool FCString::isNumberBefore(char c) const {
    const char* p = getText();
    // At least one digit is required. "12:x" matches ':', and "12" matches '\0' because the
    // terminator is compared too.
    if (*p < '0' || *p > '9') return false;
    while (*p >= '0' && *p <= '9') ++p;
    return *p == c;
}

int FCString::showLastError(const char* text) {
    // Read before anything else, since building the message or loading its strings could overwrite
    // the thread's error code.
    pf::DWORD code = pf::GetLastError();
    std::string message = text ? text : "";
    message += FCResource::loadString(kErrorOccurredId, kErrorOccurred).getText();
    message += std::to_string(code);
    message += FCResource::loadString(kErrorCodeEndId, kErrorCodeEnd).getText();
    return pf::MessageBoxA(nullptr, message.c_str(), kClassCaption, kEditBoxStyle);
}
