#include "platform/files/detail/NameMatch.h"

#include <dirent.h>
#include <fcntl.h>
#include <locale.h>
#include <unistd.h>
#include <wctype.h>

#include <cstddef>
#include <cstdint>

namespace platform {

namespace {

// The character at text[pos] as a code point; pos moves past it. A byte that
// does not start a valid UTF-8 sequence becomes 0xDC00 + byte, a value that
// valid UTF-8 never yields, so that it only matches the same byte.
char32_t nextCodePoint(std::string_view text, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(pos);
    std::size_t length = 0;
    char32_t cp = 0;
    char32_t least = 0;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, cp = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, cp = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, cp = lead & 0x07, least = 0x10000;
    }
    bool valid = length != 0 && pos + length <= text.size();
    for (std::size_t i = 1; valid && i < length; ++i) {
        const std::uint8_t trail = byte(pos + i);
        valid = (trail & 0xC0) == 0x80;
        cp = (cp << 6) | (trail & 0x3F);
    }
    if (!valid || cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return 0xDC00 + lead;
    }
    pos += length;
    return cp;
}

// Upper case through the C library's UTF-8 character tables; ASCII only
// when the host offers no UTF-8 locale.
char32_t upper(char32_t cp) {
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (cp < 0x80 || utf8 == static_cast<locale_t>(nullptr)) {
        return (cp >= 'a' && cp <= 'z') ? cp - ('a' - 'A') : cp;
    }
    return static_cast<char32_t>(towupper_l(static_cast<wint_t>(cp), utf8));
}

}  // namespace

bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
    if (a == b) return true;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (upper(nextCodePoint(a, i)) != upper(nextCodePoint(b, j))) return false;
    }
    return i == a.size() && j == b.size();
}

std::optional<std::string> findNameIgnoringCase(int folderFd, std::string_view name) {
    // A descriptor of its own, so that the listing moves nothing of the caller's.
    const int scanFd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (scanFd < 0) return std::nullopt;
    DIR* dir = ::fdopendir(scanFd);
    if (dir == nullptr) {
        ::close(scanFd);
        return std::nullopt;
    }
    std::optional<std::string> found;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view candidate = entry->d_name;
        if (candidate == "." || candidate == "..") continue;
        if (sameNameIgnoringCase(candidate, name) && (!found || candidate < *found)) found = std::string(candidate);
    }
    ::closedir(dir);
    return found;
}

}  // namespace platform
