/*
 * Gives dialog procedures one set of helpers for reading and writing items, over either a real
 * window or a headless one. With window_ set, the texts go through window messages, with a
 * separate path for rich-edit controls when a code page is given. Without it, setItemText and
 * getItemText by item id alone use the items_ map, which lasts from openWindow to closeWindow. The
 * readers that return a reference share text_, so the next such call overwrites the result.
 * Headless button presses wait in commands_ until deliverCommands passes them to the virtual
 * onCommand.
 */
#include "widgets/FCDialogBase.h"

#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "foundation/Diagnostic.h"
#include "platform/controls/Controls.h"
#include "platform/system/Resources.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"

namespace {

// The longest item text the text helpers read, its terminator included.
constexpr int kDialogTextBuffer = 65536;

// Turns a failed allocation into the engine's own exception, whose caption names the helper that
// asked. The bytes start as zero, so a read that writes nothing leaves an empty text.
std::vector<char> dialogTextBuffer(std::size_t size, const char* caption) {
    try {
        return std::vector<char>(size, '\0');
    } catch (const std::bad_alloc&) {
        throw NotEnoughMemoryException(caption);
    }
}

}  // namespace

// The number is cut to 16 bits because getTemplate passes it on as a WORD in integer-resource
// form.
FCDialogBase::FCDialogBase(int templateId, int codePage) : templateId_(templateId & 0xFFFF), codePage_(codePage) {}

FCDialogBase::FCDialogBase(const char* templateName, int codePage) : templateName_(templateName), codePage_(codePage) {}

FCDialogBase::~FCDialogBase() { anchors_.clear(); }

// Without a name the result is a number in pointer form, for the resource functions; it must not
// be read as a string.
const char* FCDialogBase::getTemplate() const {
    return templateName_ != nullptr ? templateName_ : pf::MAKEINTRESOURCEA(static_cast<pf::WORD>(templateId_));
}

void FCDialogBase::setup(pf::HWND parent, pf::DLGPROC procedure, void* parameter) {
    parent_ = parent;
    procedure_ = procedure;
    userParameter_ = reinterpret_cast<pf::LPARAM>(parameter);
}

void FCDialogBase::attach(pf::HWND window, pf::LPARAM parameter) {
    window_ = window;
    userParameter_ = parameter;
}

// The flag stands for a headless window; a real one is asked for again on each call, since its
// handle stays in window_ after the window is destroyed.
bool FCDialogBase::hasWindow() const { return hasWindow_ || (window_ != nullptr && pf::IsWindow(window_) != 0); }

pf::HWND FCDialogBase::item(int id) const { return window_ != nullptr ? pf::GetDlgItem(window_, id) : nullptr; }

// Counts up to the first negative value, so {5, 7, -1} gives 2; a null list gives 0.
int FCDialogBase::countIds(const int* ids) {
    int count = 0;
    while (ids != nullptr && ids[count] >= 0) ++count;
    return count;
}

// ---- Texts ----

bool FCDialogBase::isRichEditItem(pf::HWND control, int codePage) {
    if (codePage == 0 || control == nullptr) return false;
    char name[512] = {};
    pf::GetClassNameA(control, name, sizeof name);
    // Upper-casing makes the prefix test ignore case: "RichEdit20A" becomes "RICHEDIT20A" and
    // matches. If the class name cannot be read, name stays empty and the control counts as plain.
    FCString upper(name);
    upper.toUpper();
    return std::string(upper.getText()).rfind("RICHEDIT", 0) == 0;
}

// The result is that of the message or call used, and 0 when the dialog or the control is missing.
// A null text is set as an empty one.
pf::LRESULT FCDialogBase::setItemTextIn(pf::HWND dialog, int codePage, int item, const char* text, pf::DWORD flags) {
    const pf::HWND control = dialog != nullptr ? pf::GetDlgItem(dialog, item) : nullptr;
    if (control == nullptr) return 0;
    if (isRichEditItem(control, codePage)) {
        pf::SETTEXTEX settings{flags, static_cast<pf::UINT>(codePage)};
        return pf::SendMessageA(control, pf::EM_SETTEXTEX, reinterpret_cast<pf::WPARAM>(&settings),
                                reinterpret_cast<pf::LPARAM>(text != nullptr ? text : ""));
    }
    return pf::SetDlgItemTextA(dialog, item, text != nullptr ? text : "");
}

pf::LRESULT FCDialogBase::setItemText(int codePage, int item, const char* text, pf::DWORD flags) {
    return setItemTextIn(window_, codePage, item, text, flags);
}

void FCDialogBase::setItemText(int item, const char* text) {
    // The real window comes first. A headless text is kept just while the window flag is up;
    // before openWindow or after closeWindow the call has no effect.
    if (window_ != nullptr) {
        setItemText(codePage_, item, text, pf::ST_KEEPUNDO);
    } else if (hasWindow_) {
        items_[item] = FCString(text ? text : "");
    }
}

const FCString& FCDialogBase::getItemText(int codePage, int item) {
    const pf::HWND control = this->item(item);
    // Cleared before the control is tested, so that a missing item reads as empty and not as the
    // text of an earlier call.
    text_ = "";
    if (control == nullptr) return text_;
    std::vector<char> buffer = dialogTextBuffer(kDialogTextBuffer, "FCDialog - getItemText");
    if (isRichEditItem(control, codePage)) {
        pf::GETTEXTEX request{kDialogTextBuffer, pf::GT_USECRLF, static_cast<pf::UINT>(codePage), nullptr, nullptr};
        pf::SendMessageA(control, pf::EM_GETTEXTEX, reinterpret_cast<pf::WPARAM>(&request),
                         reinterpret_cast<pf::LPARAM>(buffer.data()));
    } else {
        pf::GetDlgItemTextA(window_, item, buffer.data(), kDialogTextBuffer);
    }
    text_ = buffer.data();
    return text_;
}

const FCString& FCDialogBase::getItemText(int item) {
    if (window_ == nullptr) {
        const auto it = items_.find(item);
        text_ = it == items_.end() ? FCString() : it->second;
        return text_;
    }
    return getItemText(codePage_, item);
}

const FCString& FCDialogBase::text(pf::HWND dialog, int item) {
    std::vector<char> buffer = dialogTextBuffer(kDialogTextBuffer, "FCDialog - text");
    // The limit passed counts the terminator, so at most 65,534 bytes of text are read here.
    if (dialog != nullptr) pf::GetDlgItemTextA(dialog, item, buffer.data(), kDialogTextBuffer - 1);
    text_ = buffer.data();
    return text_;
}

const FCString& FCDialogBase::textList(int item, int index) {
    text_ = "";
    const pf::HWND control = this->item(item);
    if (control == nullptr) return text_;
    const auto length = pf::SendMessageA(control, pf::LB_GETTEXTLEN, static_cast<pf::WPARAM>(index), 0);
    // The list box answers a bad index with a negative length (LB_ERR), which must not reach the
    // buffer size.
    if (length < 0) return text_;
    std::vector<char> buffer = dialogTextBuffer(static_cast<std::size_t>(length) + 4, "FCDialog - textList");
    if (pf::SendMessageA(control, pf::LB_GETTEXT, static_cast<pf::WPARAM>(index),
                         reinterpret_cast<pf::LPARAM>(buffer.data())) >= 0)
        text_ = buffer.data();
    return text_;
}

// out is written on every path: the entry with true, or the fallback with false.
bool FCDialogBase::textCb(FCString& out, int item, int index, const char* fallback) {
    const pf::HWND control = this->item(item);
    if (index >= 0 && control != nullptr) {
        const auto length = pf::SendMessageA(control, pf::CB_GETLBTEXTLEN, static_cast<pf::WPARAM>(index), 0);
        if (length >= 0) {
            std::vector<char> buffer = dialogTextBuffer(static_cast<std::size_t>(length) + 4, "FCDialog - textCb");
            if (pf::SendMessageA(control, pf::CB_GETLBTEXT, static_cast<pf::WPARAM>(index),
                                 reinterpret_cast<pf::LPARAM>(buffer.data())) >= 0) {
                out = buffer.data();
                return true;
            }
        }
    }
    out = fallback != nullptr ? fallback : "";
    return false;
}

int FCDialogBase::textCbInt(int item, int index, int fallback) {
    FCString entry;
    // No fallback text is needed, because the boolean alone decides between the entry's number and
    // the fallback.
    return textCb(entry, item, index, nullptr) ? entry.toInt() : fallback;
}

int FCDialogBase::findCbNumber(int item, int value, int width) {
    FCString number;
    number.appendLong(value, 10, width, '0');
    const pf::HWND control = this->item(item);
    if (control == nullptr) return static_cast<int>(pf::CB_ERR);
    // A start of -1 searches the list from its top. Value 7 with width 3 looks for "007" and so
    // finds an entry such as "007 abc", but also "0071" if that comes first.
    return static_cast<int>(pf::SendMessageA(control, pf::CB_FINDSTRING, static_cast<pf::WPARAM>(-1),
                                             reinterpret_cast<pf::LPARAM>(number.getText())));
}

int FCDialogBase::textInt(int item) { return getItemText(item).toInt(); }

pf::DWORD FCDialogBase::textUInt(int item) { return getItemText(item).toULong(); }

void FCDialogBase::setInt(int item, int value, bool isSigned) {
    if (window_ != nullptr) pf::SetDlgItemInt(window_, item, static_cast<pf::UINT>(value), isSigned ? 1 : 0);
}

void FCDialogBase::setItemDouble(int item, double value) {
    FCString fixed;
    fixed.appendDouble(value, 14);
    std::string number = fixed.getText();
    // Zeros are trimmed only behind a decimal point: "2.500" becomes "2.5" and "3.000" becomes
    // "3", while the zeros of a whole "100" must stay.
    if (number.find('.') != std::string::npos) {
        while (!number.empty() && number.back() == '0') number.pop_back();
        if (!number.empty() && number.back() == '.') number.pop_back();
    }
    setItemText(codePage_, item, number.c_str(), pf::ST_KEEPUNDO);
}

void FCDialogBase::getItemTextTo(int item, FCString& out, bool toLineFeeds) {
    out = getItemText(item);
    if (toLineFeeds) out.replace("\r\n", "\n");
}

void FCDialogBase::setItemTextFrom(int item, const FCString& text, bool toCrLf) {
    if (!toCrLf) {
        setItemText(codePage_, item, text.getText(), pf::ST_KEEPUNDO);
        return;
    }
    std::string lines;
    for (const char* at = text.getText(); *at != '\0'; ++at) {
        // A CR is added only where none stands before the LF, so "a\nb\r\nc" becomes "a\r\nb\r\nc"
        // and existing pairs are not doubled. The test for the first character keeps at[-1] from
        // reading before the text.
        if (*at == '\n' && (at == text.getText() || at[-1] != '\r')) lines += '\r';
        lines += *at;
    }
    setItemText(codePage_, item, lines.c_str(), pf::ST_KEEPUNDO);
}

bool FCDialogBase::hasText(int item) {
    const pf::HWND control = this->item(item);
    // Asks for the length alone, which leaves text_ and any reference to it unchanged.
    return control != nullptr && pf::GetWindowTextLengthA(control) > 0;
}

// Stops at the first item without text. A null list, or one of negative ids alone, gives true.
bool FCDialogBase::haveText(int count, const int* ids) {
    for (int i = 0; ids != nullptr && i < count; ++i) {
        if (ids[i] >= 0 && !hasText(ids[i])) return false;
    }
    return true;
}

bool FCDialogBase::haveText(int id0, int id1, int id2, int id3, int id4, int id5, int id6, int id7, int id8, int id9) {
    const int ids[] = {id0, id1, id2, id3, id4, id5, id6, id7, id8, id9};
    return haveText(10, ids);
}

// ---- Headless dialogs ----

void FCDialogBase::postCommand(int id) { commands_.push_back(id); }

void FCDialogBase::openWindow(pf::HWND parent) {
    parent_ = parent;
    hasWindow_ = true;
}

// The kept texts go with the window, so the next run starts with empty items.
void FCDialogBase::closeWindow() {
    hasWindow_ = false;
    items_.clear();
}

void FCDialogBase::deliverCommands() {
    // The flag is tested again on each round because onCommand may close the window, and the
    // commands behind it must then not be delivered.
    while (hasWindow_ && !commands_.empty()) {
        const int id = commands_.front();
        // Removed before the call, so a handler may post further commands, which this same loop
        // delivers in turn.
        commands_.pop_front();
        onCommand(id);
    }
}

void FCDialogBase::onCommand(int /*id*/) {}
