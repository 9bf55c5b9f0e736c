// FCString conversions to and from UTF-16 and UTF-8, the key-seeded scramble
// of the whole text and its printable encoding.
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/ByteRotation.h"
#include "foundation/Diagnostic.h"
#include "foundation/FCHeap.h"
#include "foundation/FCString.h"
#include "foundation/HeapText.h"
#include "platform/text/CodePage.h"

namespace {

constexpr char kFromWideCaption[] = "FCString - fromWide";
constexpr char kFromUtf8Caption[] = "FCString - fromUTF8";
constexpr char kEncodeCaption[] = "FCString - encodeText";
constexpr char kDecodeCaption[] = "FCString - decodeText";

// The thread's ANSI code page of these conversions: the active code page,
// which every thread shares.
constexpr pf::UINT kThreadCodePage = pf::CP_ACP;

int convertedLength(std::string_view text, const char* caption) {
    if (text.size() >= static_cast<std::size_t>(INT32_MAX)) throw NotEnoughMemoryException(caption);
    return static_cast<int>(text.size());
}

// The printable form: each byte becomes one or two characters. Bytes 0x00 to
// 0x3F are one character of kDigits; a byte from 0x40 up is the prefix
// kPrefixes[byte / 64 - 1] followed by the digit of its low six bits.
constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr char kPrefixes[] = "!*~";

int textDigitValue(char c) {
    const char* at = std::strchr(kDigits, c);
    return c && at ? static_cast<int>(at - kDigits) : -1;
}

int prefixValue(char c) {
    const char* at = std::strchr(kPrefixes, c);
    return c && at ? static_cast<int>(at - kPrefixes) + 1 : -1;
}

std::string encodePrintable(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        auto b = static_cast<unsigned char>(c);
        if (b >= 64) out += kPrefixes[b / 64 - 1];
        out += kDigits[b % 64];
    }
    return out;
}

// The bytes of a printable form; nullopt when the text is not one (an
// unknown character, a prefix without its digit, or a zero byte, which no
// text holds).
std::optional<std::string> decodePrintable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        int high = prefixValue(text[i]);
        if (high > 0) {
            if (++i == text.size()) return std::nullopt;
        } else {
            high = 0;
        }
        int low = textDigitValue(text[i]);
        if (low < 0) return std::nullopt;
        int value = high * 64 + low;
        if (value == 0) return std::nullopt;
        out += static_cast<char>(value);
    }
    return out;
}

}  // namespace

// --- Wide and UTF-8 text -----------------------------------------------------

char16_t* FCString::toWide() const {
    return newWideText(std::string_view(getText(), getLength()), kThreadCodePage);
}

void FCString::freeWide(char16_t* wide) { FCHeap::free(wide); }

void FCString::fromWide(const char16_t* wide) {
    HeapChars text(newNarrowText(wide ? wide : u"", kThreadCodePage));
    if (!text) throw NotEnoughMemoryException(kFromWideCaption);
    assign(kDefaultBlockSize, text.get(), convertedLength(text.get(), kFromWideCaption),
           kFromWideCaption);
}

void FCString::fromUTF8(const char* utf8) {
    HeapChars text(newMultibyteText(utf8 ? utf8 : "", kThreadCodePage));
    if (!text) throw NotEnoughMemoryException(kFromUtf8Caption);
    assign(kDefaultBlockSize, text.get(), convertedLength(text.get(), kFromUtf8Caption),
           kFromUtf8Caption);
}

char* FCString::mbToUtf8(const char* text, pf::UINT codePage) {
    return text ? newUtf8Text(text, codePage) : nullptr;
}

char* FCString::utf8ToMb(const char* utf8, pf::UINT codePage) {
    return utf8 ? newMultibyteText(utf8, codePage) : nullptr;
}

// --- Scramble ----------------------------------------------------------------

void FCString::scramble(int key) {
    makePrivate();
    scrambleBytes(key, rep_->text_, static_cast<std::size_t>(rep_->length_));
}

void FCString::unscramble(int key) {
    makePrivate();
    unscrambleBytes(key, rep_->text_, static_cast<std::size_t>(rep_->length_));
}

void FCString::encodeText(int key) {
    std::string printable;
    try {
        std::string bytes(getText(), static_cast<std::size_t>(getLength()));
        scrambleBytes(key, bytes.data(), bytes.size());
        printable = encodePrintable(bytes);
    } catch (const std::bad_alloc&) {
        throw NotEnoughMemoryException(kEncodeCaption);
    }
    assign(kDefaultBlockSize, printable.data(), convertedLength(printable, kEncodeCaption),
           kEncodeCaption);
}

bool FCString::decodeText(int key) {
    std::optional<std::string> bytes;
    try {
        bytes = decodePrintable(std::string_view(getText(), getLength()));
    } catch (const std::bad_alloc&) {
        throw NotEnoughMemoryException(kDecodeCaption);
    }
    if (!bytes) return false;
    unscrambleBytes(key, bytes->data(), bytes->size());
    assign(kDefaultBlockSize, bytes->data(), convertedLength(*bytes, kDecodeCaption), kDecodeCaption);
    return true;
}
