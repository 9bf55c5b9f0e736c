// Web addresses a game opens (a link of the message, the history): handed
// to the desktop's opener, and only when they are web addresses.
#include <cctype>
#include <cstdint>
#include <string_view>

#include "platform/system/ShellExecute.h"
#include "system/PelorinSystem.h"

namespace {

// The address begins with the scheme, letter case aside.
bool urlHasScheme(const char* address, std::string_view scheme) {
    for (std::size_t i = 0; i < scheme.size(); ++i) {
        if (address[i] == '\0') return false;
        if (std::tolower(static_cast<unsigned char>(address[i])) != scheme[i]) return false;
    }
    return true;
}

}  // namespace

bool PelorinSystem::isWebAddress(const char* address) {
    return address != nullptr && (urlHasScheme(address, "http://") || urlHasScheme(address, "https://"));
}

bool PelorinSystem::openURL(const char* address) {
    // A script's link text could name a file, a folder or another scheme;
    // only a web address leaves the game.
    if (!isWebAddress(address)) return false;
    constexpr int kUrlOpened = 32;
    const auto answer = reinterpret_cast<std::uintptr_t>(
        pf::ShellExecuteA(nullptr, "open", address, nullptr, nullptr, pf::SW_SHOWNORMAL));
    return answer > kUrlOpened;
}
