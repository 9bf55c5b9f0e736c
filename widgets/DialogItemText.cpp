#include "widgets/DialogItemText.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/text/CodePage.h"
#include "platform/controls/Dialog.h"
#include "platform/controls/RichEdit.h"
#include "platform/windows/WindowMessages.h"

namespace {

constexpr char16_t kOpenTag = u'\u3010';
constexpr char16_t kCloseTag = u'\u3011';
constexpr long kDefaultColour = -1;

// A stretch of the plain text in one colour (kDefaultColour: the default).
struct ColourRun {
    long start;
    long end;
    long colour;
};

// The number a tag holds; false when it holds anything else.
bool tagColour(const std::u16string& tag, long& colour) {
    if (tag.empty()) return false;
    std::string ascii;
    for (char16_t c : tag) {
        if (c > 0x7F) return false;
        ascii.push_back(static_cast<char>(c));
    }
    char* end = nullptr;
    colour = std::strtol(ascii.c_str(), &end, 0);
    return end && *end == '\0';
}

// The text without its colour tags, and the runs the tags make.
std::u16string untag(const std::u16string& text, std::vector<ColourRun>& runs) {
    std::u16string plain;
    long colour = kDefaultColour;
    long runStart = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t close = text[at] == kOpenTag ? text.find(kCloseTag, at + 1) : std::u16string::npos;
        long tagged = 0;
        if (close != std::u16string::npos && tagColour(text.substr(at + 1, close - at - 1), tagged)) {
            const long here = static_cast<long>(plain.size());
            if (here > runStart) runs.push_back({runStart, here, colour});
            colour = tagged < 0 ? kDefaultColour : tagged;
            runStart = here;
            at = close + 1;
            continue;
        }
        plain.push_back(text[at++]);
    }
    const long end = static_cast<long>(plain.size());
    if (end > runStart) runs.push_back({runStart, end, colour});
    return plain;
}

}  // namespace

void setDialogItemText(pf::HWND dialog, int item, const char* text, bool decorate) {
    if (!text) text = "";
    const auto wide = decorate ? pf::toUtf16(pf::CP_ACP, text) : std::nullopt;
    if (!wide) {
        pf::SetDlgItemTextA(dialog, item, text);
        return;
    }
    std::vector<ColourRun> runs;
    const std::u16string plain = untag(*wide, runs);
    pf::SETTEXTEX settings{pf::ST_DEFAULT, pf::CP_UTF16};
    pf::SendDlgItemMessageA(dialog, item, pf::EM_SETTEXTEX, reinterpret_cast<pf::WPARAM>(&settings),
                            reinterpret_cast<pf::LPARAM>(plain.c_str()));
    for (const ColourRun& run : runs) {
        pf::CHARRANGE range{static_cast<pf::LONG>(run.start), static_cast<pf::LONG>(run.end)};
        pf::SendDlgItemMessageA(dialog, item, pf::EM_EXSETSEL, 0, reinterpret_cast<pf::LPARAM>(&range));
        pf::CHARFORMATA format{};
        format.cbSize = sizeof(format);
        format.dwMask = pf::CFM_COLOR;
        if (run.colour == kDefaultColour) {
            format.dwEffects = pf::CFE_AUTOCOLOR;
        } else {
            format.crTextColor = static_cast<pf::COLORREF>(run.colour);
        }
        pf::SendDlgItemMessageA(dialog, item, pf::EM_SETCHARFORMAT, pf::SCF_SELECTION,
                                reinterpret_cast<pf::LPARAM>(&format));
    }
    pf::CHARRANGE none{0, 0};
    pf::SendDlgItemMessageA(dialog, item, pf::EM_EXSETSEL, 0, reinterpret_cast<pf::LPARAM>(&none));
}
