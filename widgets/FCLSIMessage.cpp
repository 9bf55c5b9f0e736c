/*
 * Keeps a text and a borrowed print area, and prints the one into the other on request. Without an
 * area, showing and clearing do nothing, so widgets can call them from their event handlers
 * unconditionally.
 */
#include "widgets/FCLSIMessage.h"

#include <string>

#include "host/scobjPrintArea.h"
#include "viewport/FCPrintArea.h"

namespace {

// The print flags of a message, and the one added for more text to come.
constexpr pf::DWORD kMessagePrintFlags = FCPrintArea::kPrintRefresh;
constexpr pf::DWORD kMessageMoreFlag = FCPrintArea::kPrintWait;

}  // namespace

FCLSIMessage::~FCLSIMessage() = default;

void FCLSIMessage::setMessage(scobjPrintArea* area, const char* text) {
    printArea_ = area != nullptr ? area->getArea() : nullptr;
    if (text != nullptr) setText(text);
}

void FCLSIMessage::setText(const char* text) {
    if (text == nullptr) {
        text_ = "";
        return;
    }
    std::string lines;
    for (const char* c = text; *c != '\0'; ++c) {
        // Looking at c[1] stays within the string, since at worst it is the terminator; a lone
        // backslash at the end is therefore kept. The four characters a\nb become three.
        if (c[0] == '\\' && c[1] == 'n') {
            lines += '\n';
            ++c;
        } else {
            lines += *c;
        }
    }
    text_ = lines.c_str();
}

void FCLSIMessage::showMessage(bool more) {
    if (printArea_ == nullptr || text_.isEmpty()) return;
    printArea_->print(text_.getText(), nullptr, nullptr, nullptr,
                      more ? kMessagePrintFlags | kMessageMoreFlag : kMessagePrintFlags);
}

void FCLSIMessage::clearMessage() {
    if (printArea_ != nullptr) printArea_->clearArea(false, true);
}
