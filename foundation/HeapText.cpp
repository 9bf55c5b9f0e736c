/*
 * Runs each code page conversion through one shared path that copies the result into an FCHeap
 * block and turns both a failed conversion and a failed allocation into null.
 */
#include "foundation/HeapText.h"

#include <cstring>
#include <new>
#include <optional>
#include <string>

#include "foundation/FCHeap.h"
#include "platform/text/CodePage.h"

namespace {

template <typename Char>
Char* heapCopy(const std::optional<std::basic_string<Char>>& text) {
    if (!text) return nullptr;
    // The terminator is counted in: two char16_t units take (2 + 1) * 2 = 6 bytes, and an empty
    // text still asks for a block of one character.
    std::size_t bytes = (text->size() + 1) * sizeof(Char);
    auto* copy = static_cast<Char*>(FCHeap::malloc(bytes, 0));
    if (copy) std::memcpy(copy, text->c_str(), bytes);
    return copy;
}

// Runs a conversion; a host allocation failure inside it counts as a buffer
// that could not be had.
template <typename Convert>
auto converted(Convert convert) -> decltype(heapCopy(convert())) {
    // The conversion runs inside the try, since its strings may throw before heapCopy is reached.
    try {
        return heapCopy(convert());
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace

void HeapFree::operator()(void* block) const { FCHeap::free(block); }

char16_t* newWideText(std::string_view text, pf::UINT codePage) {
    return converted([&] { return pf::toUtf16(codePage, text); });
}

char* newNarrowText(std::u16string_view wide, pf::UINT codePage) {
    return converted([&] { return pf::fromUtf16(codePage, wide); });
}

char* newUtf8Text(std::string_view text, pf::UINT codePage) {
    return converted([&] { return pf::toUtf8(codePage, text); });
}

char* newMultibyteText(std::string_view utf8, pf::UINT codePage) {
    return converted([&] { return pf::fromUtf8(codePage, utf8); });
}
