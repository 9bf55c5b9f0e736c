/*
 * Turns SDL's mouse, keyboard, text and drop events into calls to the input router, with a private
 * method for most kinds. Motion and button events reach the router only when their window position
 * can be turned into a screen point. Characters come from SDL's text events, apart from the key
 * events. Dropped files are gathered over several events and routed together at the end.
 */
#include "platform/windows/detail/SdlInput.h"

#include "platform/text/CodePage.h"
#include "platform/windows/InputRouter.h"
#include "platform/windows/Keyboard.h"
#include "platform/windows/WindowMessages.h"
#include "platform/windows/detail/KeyMap.h"
#include "platform/windows/internal/WindowOps.h"

namespace platform::detail {
namespace {

constexpr int kVkMenu = 0x12;
constexpr int kVkF10 = 0x79;

// The press, release and double-click messages of a button are numbered in a row, so the right
// button (0x204) gives 0x205 when released and 0x206 on a double click. Other buttons give 0,
// which button() does not route.
UINT buttonMessage(Uint8 button, bool down, bool doubleClick) {
    UINT base;
    switch (button) {
    case SDL_BUTTON_LEFT: base = WM_LBUTTONDOWN; break;
    case SDL_BUTTON_RIGHT: base = WM_RBUTTONDOWN; break;
    case SDL_BUTTON_MIDDLE: base = WM_MBUTTONDOWN; break;
    default: return 0;
    }
    if (!down) return base + 1;
    return doubleClick ? base + 2 : base;
}

}  // namespace

bool SdlInput::handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_MOUSEMOTION:
        motion(event.motion);
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        button(event.button);
        return true;
    case SDL_MOUSEWHEEL:
        wheel(event.wheel);
        return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        key(event.key);
        return true;
    case SDL_TEXTINPUT:
        text(event.text.text);
        return true;
    case SDL_TEXTEDITING:
        windows_.setComposition(event.edit.text, event.edit.start);
        return true;
    case SDL_DROPBEGIN:
    case SDL_DROPFILE:
    case SDL_DROPTEXT:
    case SDL_DROPCOMPLETE:
        drop(event.drop);
        return true;
    default:
        return false;
    }
}

void SdlInput::motion(const SDL_MouseMotionEvent& event) {
    windows_.notePointer(event.windowID, event.x, event.y);
    POINT screen{};
    if (windows_.toScreen(event.windowID, event.x, event.y, screen)) routeMouse(WM_MOUSEMOVE, screen);
}

void SdlInput::button(const SDL_MouseButtonEvent& event) {
    const bool down = event.type == SDL_MOUSEBUTTONDOWN;
    // The second click of a pair; a third starts over.
    const bool doubleClick = down && event.clicks >= 2 && event.clicks % 2 == 0;
    const UINT message = buttonMessage(event.button, down, doubleClick);
    POINT screen{};
    if (message != 0 && windows_.toScreen(event.windowID, event.x, event.y, screen)) routeMouse(message, screen);
}

void SdlInput::wheel(const SDL_MouseWheelEvent& event) {
    // Sideways turning alone has no y and is not routed. A y of 2 gives 240, or -240 when SDL
    // reports the direction as flipped.
    if (event.y == 0) return;
    int turn = event.y * 120;
    if (event.direction == SDL_MOUSEWHEEL_FLIPPED) turn = -turn;
    routeMouse(WM_MOUSEWHEEL, cursorPosition(), turn);
}

void SdlInput::key(const SDL_KeyboardEvent& event) {
    const KeyCode code = keyCodeOf(event.keysym.scancode, (event.keysym.mod & KMOD_NUM) != 0);
    if (code.virtualKey == 0) return;
    const bool down = event.type == SDL_KEYDOWN;
    // The modifier state may no longer hold Alt when Alt itself is released, so its own key counts
    // too and that release stays a system key.
    const bool alt = (event.keysym.mod & KMOD_ALT) != 0 || code.virtualKey == kVkMenu;
    const bool ctrl = (event.keysym.mod & KMOD_CTRL) != 0;
    // Alt (without Ctrl, which makes it AltGr) and F10 are system keys.
    const bool system = (alt && !ctrl) || code.virtualKey == kVkF10;
    // The low word is a repeat count of 1 and the scan code starts at bit 16. Releasing a plain
    // key with scan code 0x1E gives 0xC01E0001, as a release sets bits 30 and 31.
    std::uint32_t data = 1 | (static_cast<std::uint32_t>(code.scanCode) << 16);
    if (code.extended) data |= 1u << 24;
    if (alt && down) data |= 1u << 29;
    if (down && event.repeat != 0) data |= 1u << 30;
    if (!down) data |= (1u << 30) | (1u << 31);
    const UINT message = system ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
    if (code.sidedKey != 0) setKeyState(code.sidedKey, down);
    routeKey(message, code.virtualKey, static_cast<LPARAM>(data));
}

void SdlInput::text(const char* utf8) {
    const UINT codePage = GetACP();
    const std::optional<std::string> text = fromUtf8(codePage, utf8);
    if (!text) return;
    for (std::size_t i = 0; i < text->size();) {
        const auto lead = static_cast<BYTE>((*text)[i]);
        // In code page 932 the bytes 0x82 0xA0 go out as one character, 0x82A0. A lead byte with
        // nothing after it is routed alone, so the read stays inside the string.
        if (IsDBCSLeadByteEx(codePage, lead) && i + 1 < text->size()) {
            routeImeChar((static_cast<UINT>(lead) << 8) | static_cast<BYTE>((*text)[i + 1]));
            i += 2;
        } else {
            routeChar(lead);
            ++i;
        }
    }
}

void SdlInput::drop(const SDL_DropEvent& event) {
    switch (event.type) {
    case SDL_DROPBEGIN:
        dropped_.clear();
        dropWindow_ = event.windowID;
        break;
    case SDL_DROPFILE:
        if (event.file != nullptr) dropped_.emplace_back(event.file);
        dropWindow_ = event.windowID;
        break;
    case SDL_DROPCOMPLETE: {
        std::vector<std::string> files = std::move(dropped_);
        // A moved-from vector has no promised content, so clear() makes it empty for the next
        // drop.
        dropped_.clear();
        if (!files.empty()) routeDrop(files, windows_.dropPoint(dropWindow_));
        break;
    }
    default:
        break;
    }
    // SDL leaves this string to the receiver to free. The list holds its own copies, and dropped
    // text, which is not routed, is freed here as well.
    if (event.file != nullptr) SDL_free(event.file);
}

}  // namespace platform::detail
