/*
 * Puts text into dialog controls and opens the links clicked in them. Plain text goes straight to
 * FCDialogBase, while decorated text is cut at bracket characters into tags and runs, and each run
 * is sent to the rich edit control with the colour and effects of the tag before it. One code
 * page, shared by the whole program, decides where characters end, which brackets are the default
 * and how the control reads the bytes, so it has to be set before a text is written. A link click
 * passes from the notification through the text of the link's range to openLinkChecked, which
 * alone decides whether the desktop gets the address.
 */
#include "widgets/DialogItemText.h"

#include <atomic>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/FCPathName.h"
#include "platform/controls/Dialog.h"
#include "platform/files/ContainedFolder.h"
#include "platform/system/ShellExecute.h"
#include "platform/text/CodePage.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"
#include "widgets/FCDialogBase.h"

namespace {

// Each use loads the value anew, so a change in the middle of a text would apply to the characters
// still to be read. As a Windows code page, 0 is the system's ANSI one.
std::atomic<int> messageDialogCodePage{0};

// The effects a run sets or clears; other effect bits stay as the control reported them.
constexpr pf::DWORD kDecoratedEffectBits = pf::CFE_BOLD | pf::CFE_ITALIC | pf::CFE_UNDERLINE | pf::CFE_STRIKEOUT;

// One character of the message-dialog code page: its bytes.
std::size_t decoratedCharLength(const char* at) {
    // Length 0 occurs at the terminator only; the scanning loops below rely on this to stop at the
    // end.
    if (*at == '\0') return 0;
    const char* next = pf::CharNextExA(static_cast<pf::UINT>(getMessageDialogCodePage()), at);
    // At least 1, so that a loop adding this length moves on even if CharNextExA stays where it
    // is.
    return next > at ? static_cast<std::size_t>(next - at) : 1;
}

// Whether the character at `at` is one of the bracket's characters.
bool isBracketChar(const char* at, const std::string& bracket) {
    const std::size_t length = decoratedCharLength(at);
    if (length == 0) return false;
    // Whole characters are compared, not bytes: under code page 932 the bracket 81 79 is one
    // character of length 2, so a lone byte 79 (the letter y) does not match it.
    for (std::size_t i = 0; i < bracket.size();) {
        const std::size_t own = decoratedCharLength(bracket.c_str() + i);
        if (own == length && std::memcmp(bracket.c_str() + i, at, length) == 0) return true;
        i += own == 0 ? 1 : own;
    }
    return false;
}

// Passes over a row of bracket characters of any number, so doubled brackets count as one.
const char* skipBracketChars(const char* at, const std::string& bracket) {
    while (*at != '\0' && isBracketChar(at, bracket)) at += decoratedCharLength(at);
    return at;
}

// Gives the terminator when no bracket character follows, so the result can always be used as the
// end of a run or tag.
const char* findBracketChar(const char* at, const std::string& bracket) {
    while (*at != '\0' && !isBracketChar(at, bracket)) at += decoratedCharLength(at);
    return at;
}

// The run attributes a tag's words give.
struct DecoratedAttributes {
    // -1 stands for the control's automatic colour.
    long colour = -1;
    int effects = 0;
};

// 0xRRGGBB as a Win32 colour value 0x00BBGGRR.
long decoratedColourRef(int rrggbb) {
    const auto value = static_cast<unsigned>(rrggbb);
    // Red and blue change places and green stays: 0xFF8000 becomes 0x0080FF.
    return static_cast<long>(((value & 0xFF) << 16) | (value & 0xFF00) | ((value >> 16) & 0xFF));
}

// Words are parted by commas, spaces or tabs, and only the first character of a word selects its
// meaning; unknown words are ignored. Effects add up, so "b,i" gives bold and italic, while "-"
// resets the colour and leaves the effects alone.
void applyDecoratedTag(const std::string& tag, DecoratedAttributes& attributes) {
    std::size_t at = 0;
    while (at < tag.size()) {
        const std::size_t end = tag.find_first_of(", \t", at);
        const std::string word = tag.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? tag.size() : end + 1;
        if (word.empty()) continue;
        switch (word[0]) {
        case '-': attributes.colour = -1; break;
        case '0': attributes.colour = decoratedColourRef(FCString(word.c_str()).toInt()); break;
        case 'B':
        case 'b': attributes.effects |= pf::CFE_BOLD; break;
        case 'I':
        case 'i': attributes.effects |= pf::CFE_ITALIC; break;
        case 'U':
        case 'u': attributes.effects |= pf::CFE_UNDERLINE; break;
        default: break;
        }
    }
}

// Reads the tag at `at` (open-bracket characters, the tag, close-bracket
// characters) into the attributes; where the text goes on.
const char* readDecoratedTag(const char* at, const std::string& open, const std::string& close,
                             DecoratedAttributes& attributes) {
    at = skipBracketChars(at, open);
    // Without a close bracket everything up to the end of the text counts as the tag, and no text
    // is left to show.
    const char* end = close.empty() ? at + std::strlen(at) : findBracketChar(at, close);
    applyDecoratedTag(std::string(at, end), attributes);
    return close.empty() ? end : skipBracketChars(end, close);
}

// A null or empty bracket means the code page's default. That can be empty too, and
// writeDecoratedText then writes the text undivided.
std::string bracketOrDefault(const char* given, int which) {
    if (given != nullptr && given[0] != '\0') return given;
    FCString fallback;
    defaultBracket(which, fallback);
    return fallback.getText();
}

bool endsWithProgramExtension(const std::string& link) {
    const std::size_t dot = link.rfind('.');
    if (dot == std::string::npos) return false;
    std::string extension = link.substr(dot + 1);
    // tolower is defined only for unsigned char values and EOF, so bytes from 0x80 up need the
    // cast.
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* blocked : {"exe", "scr", "com", "bat", "cmd"}) {
        if (extension == blocked) return true;
    }
    return false;
}

bool startsWithNoCase(const std::string& text, const char* start) {
    const std::size_t length = std::strlen(start);
    if (text.size() < length) return false;
    for (std::size_t i = 0; i < length; ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(start[i])))
            return false;
    }
    return true;
}

// "http://help/a/b.htm" as the file help\a\b.htm of the program's folder;
// empty when a part of the path could leave that folder.
std::string helpFileOf(const std::string& rest) {
    std::string path = std::string(FCPathName(FCPathName::kProgramFolder, true).getPath()) + "help";
    std::size_t at = 0;
    // The bound includes rest.size(), so an empty rest, or the empty part after a closing slash,
    // is also put to isValidComponent.
    while (at <= rest.size()) {
        const std::size_t end = rest.find_first_of("/\\", at);
        const std::string part = rest.substr(at, end == std::string::npos ? std::string::npos : end - at);
        // One refused part empties the whole result, and openLinkChecked then opens nothing.
        if (!pf::ContainedFolder::isValidComponent(part)) return {};
        path += "\\" + part;
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return path;
}

bool openWithDesktop(const std::string& address) {
    const auto answer = reinterpret_cast<std::uintptr_t>(
        pf::ShellExecuteA(nullptr, "open", address.c_str(), nullptr, nullptr, pf::SW_SHOWNORMAL));
    // ShellExecute reports success by a value above 32; 32 and below are error codes.
    return answer > 32;
}

}  // namespace

int getMessageDialogCodePage() { return messageDialogCodePage.load(); }

void setMessageDialogCodePage(int codePage) { messageDialogCodePage.store(codePage); }

void defaultBracket(int which, FCString& out) {
    static const char* const kShiftJis[2] = {"\x81\x79", "\x81\x7A"};
    static const char* const kGb2312[2] = {"\xA1\xBE", "\xA1\xBF"};
    // Any value but 0 asks for the closing bracket.
    const int side = which == 0 ? 0 : 1;
    switch (getMessageDialogCodePage()) {
    case 0:
    case 932:
    case 1252: out = kShiftJis[side]; break;
    case 936: out = kGb2312[side]; break;
    // Other code pages have no default, so decorating there needs brackets from the caller.
    default: out = ""; break;
    }
}

void setDialogItemText(pf::HWND dialog, int item, const char* text, bool decorate, const char* openBracket,
                       const char* closeBracket) {
    // Empty text is handled here because writeDecoratedText writes no run for it and would leave
    // the old text standing.
    if (text == nullptr || text[0] == '\0') {
        FCDialogBase::setItemTextIn(dialog, 0, item, "", 1);
        return;
    }
    if (!decorate) {
        FCDialogBase::setItemTextIn(dialog, getMessageDialogCodePage(), item, text, 1);
        return;
    }
    writeDecoratedText(pf::GetDlgItem(dialog, item), text, openBracket, closeBracket);
}

// With "[" and "]" as brackets, "[b]One[i]Two" first reads the tag b, replaces the window's text
// by a bold "One", then reads the tag i and appends an italic "Two".
void writeDecoratedText(pf::HWND window, const char* text, const char* openBracket, const char* closeBracket) {
    if (text == nullptr) return;
    const std::string open = bracketOrDefault(openBracket, 0);
    const std::string close = bracketOrDefault(closeBracket, 1);
    DecoratedAttributes attributes;
    const char* at = text;
    if (!open.empty() && isBracketChar(at, open)) at = readDecoratedTag(at, open, close, attributes);
    bool first = true;
    while (true) {
        if (!open.empty()) at = skipBracketChars(at, open);
        if (*at == '\0') break;
        const char* end = open.empty() ? at + std::strlen(at) : findBracketChar(at, open);
        writeFormattedRun(window, at, static_cast<int>(end - at), attributes.colour, attributes.effects,
                          first ? kRunReplace : kRunAtEnd);
        first = false;
        at = end;
        if (*at == '\0') break;
        // Effects last for one run, but the colour is kept until a later tag changes it.
        attributes.effects = 0;
        at = readDecoratedTag(at, open, close, attributes);
    }
}

// A negative length takes the text up to its terminator; a null text is an empty run.
void writeFormattedRun(pf::HWND window, const char* text, int length, long colour, int effects, int mode) {
    const std::string run = text == nullptr ? std::string()
                            : length < 0    ? std::string(text)
                                            : std::string(text, static_cast<std::size_t>(length));
    pf::CHARFORMATA format{};
    format.cbSize = sizeof format;
    // The current format is the starting point, so the fields not changed below keep the control's
    // values.
    pf::SendMessageA(window, pf::EM_GETCHARFORMAT, pf::SCF_SELECTION, reinterpret_cast<pf::LPARAM>(&format));
    format.cbSize = sizeof format;
    format.dwEffects = (format.dwEffects & ~kDecoratedEffectBits) | (static_cast<pf::DWORD>(effects) & kDecoratedEffectBits);
    if (colour == -1) {
        format.dwEffects |= pf::CFE_AUTOCOLOR;
    } else {
        // With CFE_AUTOCOLOR set the control would disregard crTextColor, so the bit must go for a
        // colour of its own.
        format.dwEffects &= ~pf::CFE_AUTOCOLOR;
        format.crTextColor = static_cast<pf::COLORREF>(colour);
    }
    // Only these properties are applied; typeface and size stay as they are.
    format.dwMask = pf::CFM_COLOR | pf::CFM_BOLD | pf::CFM_ITALIC | pf::CFM_UNDERLINE | pf::CFM_STRIKEOUT;
    const auto codePage = static_cast<pf::UINT>(getMessageDialogCodePage());
    // Negative effects force a replacement whatever the mode says.
    if ((mode & kRunReplace) != 0 || effects < 0) {
        pf::SendMessageA(window, pf::EM_SETCHARFORMAT, pf::SCF_SELECTION, reinterpret_cast<pf::LPARAM>(&format));
        if (codePage == 0) {
            pf::SetWindowTextA(window, run.c_str());
        } else {
            pf::SETTEXTEX settings{pf::ST_DEFAULT, codePage};
            pf::SendMessageA(window, pf::EM_SETTEXTEX, reinterpret_cast<pf::WPARAM>(&settings),
                             reinterpret_cast<pf::LPARAM>(run.c_str()));
        }
        return;
    }
    pf::CHARFORMATA saved{};
    saved.cbSize = sizeof saved;
    // Read before the selection moves, so it is the format at the caller's own position.
    if ((mode & kRunKeepFormat) != 0)
        pf::SendMessageA(window, pf::EM_GETCHARFORMAT, pf::SCF_SELECTION, reinterpret_cast<pf::LPARAM>(&saved));
    // The low two bits choose the place. Start and end set an empty selection, so nothing already
    // written is overwritten; at the selection, the selected text is replaced.
    switch (mode & 3) {
    case kRunAtStart: pf::SendMessageA(window, pf::EM_SETSEL, 0, 0); break;
    case kRunAtSelection: break;
    default: pf::SendMessageA(window, pf::EM_SETSEL, static_cast<pf::WPARAM>(-1), -1); break;
    }
    // On an empty selection this sets the format of the text inserted next, so it must come before
    // EM_SETTEXTEX.
    pf::SendMessageA(window, pf::EM_SETCHARFORMAT, pf::SCF_SELECTION, reinterpret_cast<pf::LPARAM>(&format));
    pf::SETTEXTEX settings{pf::ST_SELECTION, codePage};
    pf::SendMessageA(window, pf::EM_SETTEXTEX, reinterpret_cast<pf::WPARAM>(&settings),
                     reinterpret_cast<pf::LPARAM>(run.c_str()));
    // Text inserted after the run takes up the earlier format again instead of the run's.
    if ((mode & kRunKeepFormat) != 0)
        pf::SendMessageA(window, pf::EM_SETCHARFORMAT, pf::SCF_SELECTION, reinterpret_cast<pf::LPARAM>(&saved));
}

// A value takes effect only if mask names it. The result is false when the control refuses the
// format.
bool setDialogItemCharFormat(pf::HWND dialog, int item, pf::WPARAM selectionFlags, pf::DWORD mask, pf::DWORD effects,
                             int size, pf::COLORREF colour, int charset, int pitchAndFamily, const char* face) {
    pf::CHARFORMATA format{};
    format.cbSize = sizeof format;
    format.dwMask = mask;
    format.dwEffects = effects;
    // yHeight is in twips, twenty to a point: size 9 gives 180.
    format.yHeight = size * 20;
    format.crTextColor = colour;
    format.bCharSet = static_cast<pf::BYTE>(charset);
    format.bPitchAndFamily = static_cast<pf::BYTE>(pitchAndFamily);
    // The name must fit with its terminator; a null or longer one is left out together with its
    // mask bit, so the control keeps its typeface.
    if (face != nullptr && std::strlen(face) < sizeof format.szFaceName) {
        std::memcpy(format.szFaceName, face, std::strlen(face) + 1);
    } else {
        format.dwMask &= ~pf::CFM_FACE;
    }
    return pf::SendDlgItemMessageA(dialog, item, pf::EM_SETCHARFORMAT, selectionFlags,
                                   reinterpret_cast<pf::LPARAM>(&format)) != 0;
}

void enableDialogItemLinks(pf::HWND dialog, int item, bool on) {
    if (dialog == nullptr) return;
    pf::SendDlgItemMessageA(dialog, item, pf::EM_AUTOURLDETECT, on ? 1 : 0, 0);
    // The mask is read first and extended, since setting ENM_LINK alone would switch off the
    // control's other notifications. Turning links off ends the detection but leaves this bit set.
    const auto mask = static_cast<pf::DWORD>(pf::SendDlgItemMessageA(dialog, item, pf::EM_GETEVENTMASK, 0, 0));
    pf::SendDlgItemMessageA(dialog, item, pf::EM_SETEVENTMASK, 0, static_cast<pf::LPARAM>(mask | pf::ENM_LINK));
}

bool openRichEditLink(pf::HWND dialog, int item, const pf::ENLINK* notification) {
    // EN_LINK also reports mouse moves and other buttons; only the left button going down opens
    // the link.
    if (notification == nullptr || notification->msg != pf::WM_LBUTTONDOWN) return false;
    const pf::CHARRANGE range = notification->chrg;
    // Also keeps the buffer size below positive: a range from 10 to 30 gives 20 * 4 + 1 = 81
    // bytes.
    if (range.cpMin < 0 || range.cpMax <= range.cpMin) return false;
    // GT_SELECTION copies the selected text, so the link has to be selected first; the user's own
    // selection is lost by it.
    pf::SendDlgItemMessageA(dialog, item, pf::EM_EXSETSEL, 0, reinterpret_cast<pf::LPARAM>(&range));
    // Read by the link's range: a character takes at most 4 bytes.
    std::vector<char> link(static_cast<std::size_t>(range.cpMax - range.cpMin) * 4 + 1, '\0');
    pf::GETTEXTEX request{static_cast<pf::DWORD>(link.size()), pf::GT_SELECTION,
                          static_cast<pf::UINT>(getMessageDialogCodePage()), nullptr, nullptr};
    pf::SendDlgItemMessageA(dialog, item, pf::EM_GETTEXTEX, reinterpret_cast<pf::WPARAM>(&request),
                            reinterpret_cast<pf::LPARAM>(link.data()));
    // The buffer began as zeros, so if the control copies nothing the address is empty and is
    // refused.
    return openLinkChecked(link.data());
}

// The cast holds because an ENLINK starts with its NMHDR, and only after the code was found to be
// EN_LINK.
bool openRichEditLinkOf(pf::HWND dialog, int item, int notifiedItem, const pf::NMHDR* notification) {
    if (notification == nullptr || notifiedItem != item || notification->code != pf::EN_LINK) return false;
    return openRichEditLink(dialog, item, reinterpret_cast<const pf::ENLINK*>(notification));
}

bool openLinkChecked(const char* link) {
    if (link == nullptr) return false;
    const std::string address(link);
    // Comes before the split into help and web links, so it applies to both.
    if (endsWithProgramExtension(address)) return false;
    constexpr const char* kHelpLink = "http://help/";
    if (startsWithNoCase(address, kHelpLink)) {
        const std::string file = helpFileOf(address.substr(std::strlen(kHelpLink)));
        return !file.empty() && openWithDesktop(file);
    }
    // Any other scheme, or a bare file path, is refused.
    if (!startsWithNoCase(address, "http://") && !startsWithNoCase(address, "https://")) return false;
    return openWithDesktop(address);
}
