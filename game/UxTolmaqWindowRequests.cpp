// UxTolmaqWindow: the engine's requests and the partner editor's texts, in
// the forms the program has of them so far.
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/UxTolmaqWindow.h"
#include "platform/kernel/GlobalMemory.h"
#include "platform/windows/Clipboard.h"

namespace {

// The clipboard format the position editor leaves its texts in: a field
// count, a TAB, the first text, a TAB, the second text.
constexpr const char* kPartnerTextFormat = "PelorinSendVantrel";

// The clipboard's text in the format; empty when it has none.
std::string clipboardText(const char* formatName) {
    const pf::UINT format = pf::RegisterClipboardFormatA(formatName);
    std::string text;
    if (format == 0 || !pf::IsClipboardFormatAvailable(format) || !pf::OpenClipboard(nullptr)) return text;
    if (const pf::HGLOBAL block = pf::GetClipboardData(format)) {
        const auto* bytes = static_cast<const char*>(pf::GlobalLock(block));
        if (bytes != nullptr) text.assign(bytes, strnlen(bytes, pf::GlobalSize(block)));
        pf::GlobalUnlock(block);
    }
    pf::CloseClipboard();
    return text;
}

}  // namespace

void UxTolmaqWindow::readPartnerTexts() {
    const std::string text = clipboardText(kPartnerTextFormat);
    const int count = std::atoi(text.c_str());
    if (count < 1) return;
    // count fields split at TABs, the last one taking the rest; fields 2
    // and 3 are the texts.
    std::size_t start = 0;
    for (int field = 1; field <= count && field <= 3; ++field) {
        const std::size_t tab = field < count ? text.find('\t', start) : std::string::npos;
        const std::string value = text.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
        if (field >= 2) partnerTexts_[field - 2] = value.c_str();
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
}

pf::LRESULT UxTolmaqWindow::onAppMessage(pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    return forward(message, wParam, lParam);
}
