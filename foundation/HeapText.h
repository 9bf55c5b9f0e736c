// Converted copies of a text on the process heap, for interfaces that hand a
// new buffer to their caller (who releases it with FCHeap::free). Code page 0
// is the active code page. Each returns null when the code page is not
// supported or the buffer cannot be had; undecodable bytes become U+FFFD and
// characters the target lacks become its default character.
#pragma once

#include <memory>
#include <string_view>

#include "platform/kernel/Types.h"

// Releases a block of the process heap (FCHeap::free).
struct HeapFree {
    void operator()(void* block) const;
};
// Holds one of these copies and releases it when it goes out of scope.
using HeapChars = std::unique_ptr<char, HeapFree>;

char16_t* newWideText(std::string_view text, pf::UINT codePage);
char* newNarrowText(std::u16string_view wide, pf::UINT codePage);
char* newUtf8Text(std::string_view text, pf::UINT codePage);
char* newMultibyteText(std::string_view utf8, pf::UINT codePage);
