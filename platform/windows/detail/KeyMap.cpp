/*
 * Translates an SDL scan code into the virtual key, PC scan code, extended flag and sided key of a
 * Windows keyboard. The lookup tries letters and digits by arithmetic, then the keypad, where Num
 * Lock picks the virtual key, then a linear search of the general table. The tables are constant
 * and no state is kept, so the caller passes Num Lock in on each call. A key found nowhere gives a
 * default KeyCode.
 */
#include "platform/windows/detail/KeyMap.h"

namespace platform::detail {
namespace {

// One key with the values handed out unchanged. The PC scan code alone does not tell keys apart:
// Return and keypad Enter share 0x1C and differ in extended, and Pause and Num Lock share 0x45 the
// same way.
struct Row {
    SDL_Scancode scancode;
    int virtualKey;
    BYTE scanCode;
    bool extended;
    // Nonzero only for Ctrl, Shift and Alt: the right Ctrl has virtualKey 0x11 and sidedKey 0xA3.
    // The two Shifts are told apart by scan code, 0x2A and 0x36, as neither is extended.
    int sidedKey;
};

// Letters and digits are computed; this table holds the rest.
constexpr Row kKeys[] = {
    {SDL_SCANCODE_RETURN, 0x0D, 0x1C, false, 0},
    {SDL_SCANCODE_ESCAPE, 0x1B, 0x01, false, 0},
    {SDL_SCANCODE_BACKSPACE, 0x08, 0x0E, false, 0},
    {SDL_SCANCODE_TAB, 0x09, 0x0F, false, 0},
    {SDL_SCANCODE_SPACE, 0x20, 0x39, false, 0},
    {SDL_SCANCODE_MINUS, 0xBD, 0x0C, false, 0},
    {SDL_SCANCODE_EQUALS, 0xBB, 0x0D, false, 0},
    {SDL_SCANCODE_LEFTBRACKET, 0xDB, 0x1A, false, 0},
    {SDL_SCANCODE_RIGHTBRACKET, 0xDD, 0x1B, false, 0},
    {SDL_SCANCODE_BACKSLASH, 0xDC, 0x2B, false, 0},
    {SDL_SCANCODE_NONUSHASH, 0xDC, 0x2B, false, 0},
    {SDL_SCANCODE_SEMICOLON, 0xBA, 0x27, false, 0},
    {SDL_SCANCODE_APOSTROPHE, 0xDE, 0x28, false, 0},
    {SDL_SCANCODE_GRAVE, 0xC0, 0x29, false, 0},
    {SDL_SCANCODE_COMMA, 0xBC, 0x33, false, 0},
    {SDL_SCANCODE_PERIOD, 0xBE, 0x34, false, 0},
    {SDL_SCANCODE_SLASH, 0xBF, 0x35, false, 0},
    {SDL_SCANCODE_CAPSLOCK, 0x14, 0x3A, false, 0},
    {SDL_SCANCODE_F1, 0x70, 0x3B, false, 0},
    {SDL_SCANCODE_F2, 0x71, 0x3C, false, 0},
    {SDL_SCANCODE_F3, 0x72, 0x3D, false, 0},
    {SDL_SCANCODE_F4, 0x73, 0x3E, false, 0},
    {SDL_SCANCODE_F5, 0x74, 0x3F, false, 0},
    {SDL_SCANCODE_F6, 0x75, 0x40, false, 0},
    {SDL_SCANCODE_F7, 0x76, 0x41, false, 0},
    {SDL_SCANCODE_F8, 0x77, 0x42, false, 0},
    {SDL_SCANCODE_F9, 0x78, 0x43, false, 0},
    {SDL_SCANCODE_F10, 0x79, 0x44, false, 0},
    {SDL_SCANCODE_F11, 0x7A, 0x57, false, 0},
    {SDL_SCANCODE_F12, 0x7B, 0x58, false, 0},
    {SDL_SCANCODE_PRINTSCREEN, 0x2C, 0x37, true, 0},
    {SDL_SCANCODE_SCROLLLOCK, 0x91, 0x46, false, 0},
    {SDL_SCANCODE_PAUSE, 0x13, 0x45, false, 0},
    {SDL_SCANCODE_INSERT, 0x2D, 0x52, true, 0},
    {SDL_SCANCODE_HOME, 0x24, 0x47, true, 0},
    {SDL_SCANCODE_PAGEUP, 0x21, 0x49, true, 0},
    {SDL_SCANCODE_DELETE, 0x2E, 0x53, true, 0},
    {SDL_SCANCODE_END, 0x23, 0x4F, true, 0},
    {SDL_SCANCODE_PAGEDOWN, 0x22, 0x51, true, 0},
    {SDL_SCANCODE_RIGHT, 0x27, 0x4D, true, 0},
    {SDL_SCANCODE_LEFT, 0x25, 0x4B, true, 0},
    {SDL_SCANCODE_DOWN, 0x28, 0x50, true, 0},
    {SDL_SCANCODE_UP, 0x26, 0x48, true, 0},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x90, 0x45, true, 0},
    {SDL_SCANCODE_KP_DIVIDE, 0x6F, 0x35, true, 0},
    {SDL_SCANCODE_KP_MULTIPLY, 0x6A, 0x37, false, 0},
    {SDL_SCANCODE_KP_MINUS, 0x6D, 0x4A, false, 0},
    {SDL_SCANCODE_KP_PLUS, 0x6B, 0x4E, false, 0},
    {SDL_SCANCODE_KP_ENTER, 0x0D, 0x1C, true, 0},
    {SDL_SCANCODE_NONUSBACKSLASH, 0xE2, 0x56, false, 0},
    {SDL_SCANCODE_APPLICATION, 0x5D, 0x5D, true, 0},
    {SDL_SCANCODE_INTERNATIONAL1, 0xE2, 0x73, false, 0},   // ro
    {SDL_SCANCODE_INTERNATIONAL2, 0x15, 0x70, false, 0},   // katakana / hiragana
    {SDL_SCANCODE_INTERNATIONAL3, 0xDC, 0x7D, false, 0},   // yen
    {SDL_SCANCODE_INTERNATIONAL4, 0x1C, 0x79, false, 0},   // henkan
    {SDL_SCANCODE_INTERNATIONAL5, 0x1D, 0x7B, false, 0},   // muhenkan
    {SDL_SCANCODE_LCTRL, 0x11, 0x1D, false, 0xA2},
    {SDL_SCANCODE_LSHIFT, 0x10, 0x2A, false, 0xA0},
    {SDL_SCANCODE_LALT, 0x12, 0x38, false, 0xA4},
    {SDL_SCANCODE_LGUI, 0x5B, 0x5B, true, 0},
    {SDL_SCANCODE_RCTRL, 0x11, 0x1D, true, 0xA3},
    {SDL_SCANCODE_RSHIFT, 0x10, 0x36, false, 0xA1},
    {SDL_SCANCODE_RALT, 0x12, 0x38, true, 0xA5},
    {SDL_SCANCODE_RGUI, 0x5C, 0x5C, true, 0},
};

// Keypad keys 1-9, 0 and the point: the number form, the cursor form.
struct KeypadRow {
    SDL_Scancode scancode;
    int number;
    int cursor;
    BYTE scanCode;
};

// Unlike the Home, End and arrow rows above, these are reported as not extended: keypad 7 without
// Num Lock and Home both give 0x24 and 0x47, and only the flag separates them.
constexpr KeypadRow kKeypad[] = {
    {SDL_SCANCODE_KP_1, 0x61, 0x23, 0x4F}, {SDL_SCANCODE_KP_2, 0x62, 0x28, 0x50},
    {SDL_SCANCODE_KP_3, 0x63, 0x22, 0x51}, {SDL_SCANCODE_KP_4, 0x64, 0x25, 0x4B},
    {SDL_SCANCODE_KP_5, 0x65, 0x0C, 0x4C}, {SDL_SCANCODE_KP_6, 0x66, 0x27, 0x4D},
    {SDL_SCANCODE_KP_7, 0x67, 0x24, 0x47}, {SDL_SCANCODE_KP_8, 0x68, 0x26, 0x48},
    {SDL_SCANCODE_KP_9, 0x69, 0x21, 0x49}, {SDL_SCANCODE_KP_0, 0x60, 0x2D, 0x52},
    {SDL_SCANCODE_KP_PERIOD, 0x6E, 0x2E, 0x53},
};

// PC scan codes of the letters A..Z.
constexpr BYTE kLetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                                  0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

}  // namespace

KeyCode keyCodeOf(SDL_Scancode scancode, bool numLock) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
        const int index = scancode - SDL_SCANCODE_A;
        // SDL numbers A to Z in a row, and the virtual key is the capital's ASCII code: C has
        // index 2, so 0x43 with scan code 0x2E.
        return KeyCode{'A' + index, kLetterScan[index], false, 0};
    }
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0) {
        // SDL counts 1..9 then 0; the scan codes run the same way from 2.
        const int index = scancode - SDL_SCANCODE_1;
        // The 5 key has index 4 and gives '5' with 0x06; the 0 key has index 9 and gives '0' with
        // 0x0B.
        return KeyCode{index == 9 ? '0' : '1' + index, static_cast<BYTE>(0x02 + index), false, 0};
    }
    for (const KeypadRow& row : kKeypad) {
        // Num Lock changes the virtual key but not the scan code: keypad 4 is 0x64 or 0x25, with
        // 0x4B either way.
        if (row.scancode == scancode) return KeyCode{numLock ? row.number : row.cursor, row.scanCode, false, 0};
    }
    for (const Row& row : kKeys) {
        if (row.scancode == scancode) return KeyCode{row.virtualKey, row.scanCode, row.extended, row.sidedKey};
    }
    // A virtualKey of 0 tells the caller that no row matched.
    return KeyCode{};
}

}  // namespace platform::detail
