// The EDIT control: single- and multi-line text in the active code page,
// with a selection, the caret, the clipboard, one level of undo, a limit in
// bytes and the inline composition of an input method.
//
// Lines end at CR LF (a lone LF also ends one); long lines are not wrapped
// but scroll sideways.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "platform/text/CodePage.h"
#include "platform/controls/Controls.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/GdiRegion.h"
#include "platform/windows/Keyboard.h"
#include "platform/windows/Painting.h"
#include "platform/controls/detail/ControlClasses.h"
#include "platform/controls/internal/ControlSupport.h"
#include "platform/windows/internal/TextClipboard.h"

namespace platform {
namespace {

// Holds the text of an edit control as code page bytes, edits it and draws it. Messages arrive in
// handle, which turns mouse and keys into byte offsets or edits; insertions and deletions meet in
// insert and eraseSelection, and changedText then updates the window's copy, scrolls, repaints and
// notifies the parent. The selection lies between anchor_ and caret_, which all editing and
// painting share. Lines are not stored but derived from text_ whenever they are needed. A user's
// edit calls keepUndo before it touches the text, and an input method's composition stays in
// preedit_, outside text_.
constexpr std::size_t kDefaultLimit = 32767;
// Caps EM_LIMITTEXT, and is also the limit that a request of 0 selects.
constexpr std::size_t kLargestLimit = 0x7FFFFFFE;
constexpr LONG kMargin = 3;

bool keyDown(int key) { return (GetAsyncKeyState(key) & 0x8000) != 0; }

class EditControl : public detail::Control {
public:
    EditControl(HWND window, const CREATESTRUCTA* create) : Control(window) {
        // The initial text is stored directly, without changedText, so creation sends no
        // notification and leaves modified_ false.
        if (create != nullptr && create->lpszName != nullptr) text_ = create->lpszName;
        if (create != nullptr && (static_cast<DWORD>(create->style) & ES_PASSWORD) != 0) passwordChar_ = '*';
    }

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_GETDLGCODE: {
            // Characters and arrows are claimed, Tab is not, so Tab leaves even a multi-line
            // control; DLGC_HASSETSEL makes the dialog select the whole text on arrival.
            LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
            const auto* msg = reinterpret_cast<const MSG*>(lParam);
            // Return is claimed only for its own key press and only with ES_WANTRETURN; otherwise
            // the dialog uses it for its default button.
            if (multiLine() && (style() & ES_WANTRETURN) != 0 && msg != nullptr && msg->message == WM_KEYDOWN &&
                msg->wParam == static_cast<WPARAM>(VK_RETURN))
                code |= DLGC_WANTALLKEYS;
            return code;
        }
        case WM_SETTEXT:
            setWholeText(lParam != 0 ? reinterpret_cast<const char*>(lParam) : "");
            return 1;
        case EM_GETSEL: {
            const std::size_t start = std::min(anchor_, caret_);
            const std::size_t end = std::max(anchor_, caret_);
            if (wParam != 0) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
            if (lParam != 0) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
            // The packed result has 16 bits for each end, so offsets stop at 65535. For a start of
            // 70000 the word says 65535 while the DWORD behind wParam gets 70000.
            return static_cast<LRESULT>(MAKELPARAM(static_cast<WORD>(std::min<std::size_t>(start, 0xFFFF)),
                                                   static_cast<WORD>(std::min<std::size_t>(end, 0xFFFF))));
        }
        case EM_SETSEL:
            // Narrowing to int first restores a -1 that arrives in the unsigned wParam; widened
            // directly it could look like a huge offset.
            setSelection(static_cast<long long>(static_cast<int>(wParam)), static_cast<long long>(static_cast<int>(lParam)));
            return 0;
        case EM_REPLACESEL:
            if (lParam != 0) {
                if (wParam != 0) keepUndo();
                // Passing false for `typed` lets a program replace text in a read-only control,
                // which refuses typing.
                insert(reinterpret_cast<const char*>(lParam), false);
            }
            return 0;
        case EM_LIMITTEXT:
            // The limit governs later insertions only; text already present is not shortened.
            limit_ = wParam == 0 ? kLargestLimit : std::min<std::size_t>(wParam, kLargestLimit);
            return 0;
        case EM_GETLIMITTEXT:
            return static_cast<LRESULT>(limit_);
        case EM_SETREADONLY:
            // The style bit is the only record of this state and readOnly() reads it each time.
            // The repaint is needed because the background colour depends on it.
            SetWindowLongPtrA(window(), GWL_STYLE,
                              static_cast<LONG_PTR>(wParam != 0 ? style() | ES_READONLY : style() & ~ES_READONLY));
            invalidate();
            return 1;
        case EM_GETMODIFY:
            return modified_ ? 1 : 0;
        case EM_SETMODIFY:
            modified_ = wParam != 0;
            return 0;
        case EM_CANUNDO:
            return canUndo_ ? 1 : 0;
        case EM_UNDO:
        case WM_UNDO:
            return undo() ? 1 : 0;
        case EM_EMPTYUNDOBUFFER:
            canUndo_ = false;
            return 0;
        case EM_SETPASSWORDCHAR:
            passwordChar_ = static_cast<char>(wParam);
            invalidate();
            return 0;
        case EM_GETPASSWORDCHAR:
            return static_cast<unsigned char>(passwordChar_);
        case EM_GETLINECOUNT:
            // Even an empty text has one line, since lineStarts begins with offset 0.
            return static_cast<LRESULT>(lineStarts().size());
        case EM_LINEINDEX: {
            const auto starts = lineStarts();
            // A negative number asks for the caret's line; a line past the last gives -1.
            const long long line = static_cast<int>(wParam) < 0 ? lineOf(caret_) : static_cast<int>(wParam);
            return line < static_cast<long long>(starts.size()) ? static_cast<LRESULT>(starts[static_cast<std::size_t>(line)])
                                                                 : -1;
        }
        case EM_LINEFROMCHAR:
            return static_cast<LRESULT>(lineOf(static_cast<int>(wParam) < 0 ? std::min(anchor_, caret_)
                                                                            : std::min<std::size_t>(wParam, text_.size())));
        case EM_LINELENGTH: {
            // wParam is a byte offset, not a line number. In "ab\r\ncde" offset 5 lies on the
            // second line, so the answer is 3.
            const std::size_t at = static_cast<int>(wParam) < 0 ? caret_ : std::min<std::size_t>(wParam, text_.size());
            const std::size_t line = lineOf(at);
            return static_cast<LRESULT>(lineEnd(line) - lineStarts()[line]);
        }
        case EM_GETLINE:
            return copyLine(static_cast<std::size_t>(wParam), reinterpret_cast<char*>(lParam));
        case EM_SCROLLCARET:
            scrollToCaret();
            return 1;
        case WM_COPY:
            copy();
            return 0;
        case WM_CUT:
            // Erasing depends on the copy: nothing is lost when copying is refused. On a read-only
            // control the text is copied and eraseSelection then declines.
            if (copy()) eraseSelection(true);
            return 0;
        case WM_CLEAR:
            eraseSelection(true);
            return 0;
        case WM_PASTE:
            paste();
            return 0;
        case WM_CHAR:
            character(static_cast<BYTE>(wParam));
            return 0;
        case WM_KEYDOWN:
            key(static_cast<int>(wParam));
            return 0;
        case WM_IME_COMPOSITION:
            preedit_ = lParam != 0 ? reinterpret_cast<const char*>(lParam) : "";
            // wParam is the caret's byte position inside the composition; clamping keeps it valid
            // for the string just stored.
            preeditCaret_ = std::min<std::size_t>(wParam, preedit_.size());
            placeCaret();
            invalidate();
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            if (GetFocus() != window()) SetFocus(window());
            caret_ = hit(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            // With Shift the anchor stays, so the click extends the selection instead of starting
            // a new one.
            if (!keyDown(VK_SHIFT)) anchor_ = caret_;
            if (message == WM_LBUTTONDBLCLK) selectWord();
            dragging_ = true;
            // Capture keeps the mouse moves coming while the pointer is outside the window, so a
            // drag can go on there.
            SetCapture(window());
            changedSelection();
            return 0;
        case WM_MOUSEMOVE:
            if (dragging_) {
                caret_ = hit(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
                changedSelection();
            }
            return 0;
        case WM_LBUTTONUP:
        case WM_CAPTURECHANGED:
            if (dragging_) {
                // Cleared before the release, so a WM_CAPTURECHANGED sent by ReleaseCapture finds
                // no drag to end.
                dragging_ = false;
                if (message == WM_LBUTTONUP && GetCapture() == window()) ReleaseCapture();
            }
            return 0;
        case WM_SETFOCUS:
            // The caret exists only while the control has the focus: made here, destroyed on
            // WM_KILLFOCUS. It must exist before placeCaret positions it.
            CreateCaret(window(), nullptr, 1, detail::lineHeight(font()));
            placeCaret();
            ShowCaret(window());
            invalidate();
            notify(EN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            // A pending first byte would otherwise pair with the first character typed after the
            // focus returns.
            leadByte_ = 0;
            preedit_.clear();
            DestroyCaret();
            invalidate();
            notify(EN_KILLFOCUS);
            return 0;
        case WM_SIZE:
        case WM_SETFONT:
            // Offsets keep their values, but their pixel positions and the number of visible rows
            // change with size and font, so the scroll position is worked out again.
            scrollToCaret();
            invalidate();
            return 0;
        default:
            return Control::handle(message, wParam, lParam);
        }
    }

private:
    bool multiLine() const { return (style() & ES_MULTILINE) != 0; }
    bool readOnly() const { return (style() & ES_READONLY) != 0; }

    // ---- Text and lines ----

    std::vector<std::size_t> lineStarts() const {
        std::vector<std::size_t> starts{0};
        // A single-line control is one line whatever bytes it holds, even if WM_SETTEXT put line
        // breaks into it.
        if (!multiLine()) return starts;
        for (std::size_t i = 0; i < text_.size(); ++i) {
            if (text_[i] == '\n') starts.push_back(i + 1);
        }
        return starts;
    }
    // The end of a line: before its CR LF.
    std::size_t lineEnd(std::size_t line) const {
        const auto starts = lineStarts();
        std::size_t end = line + 1 < starts.size() ? starts[line + 1] - 1 : text_.size();
        // For "ab\r\ncd" the starts are 0 and 4; the first line ends at 3, the LF, and moves back
        // to 2 for the CR. Comparing with the line's start keeps an empty line from reaching into
        // the previous one.
        if (line + 1 < starts.size() && end > starts[line] && text_[end - 1] == '\r') --end;
        return end;
    }
    std::size_t lineOf(std::size_t offset) const {
        const auto starts = lineStarts();
        return static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), offset) - starts.begin()) - 1;
    }

    LRESULT copyLine(std::size_t line, char* buffer) const {
        if (buffer == nullptr) return 0;
        WORD size;
        // On entry the first WORD of the buffer states its capacity, so it must be read before the
        // text overwrites it. The line is copied without a terminator.
        std::memcpy(&size, buffer, sizeof size);
        const auto starts = lineStarts();
        if (line >= starts.size()) return 0;
        const std::size_t length = std::min<std::size_t>(lineEnd(line) - starts[line], size);
        std::memcpy(buffer, text_.data() + starts[line], length);
        return static_cast<LRESULT>(length);
    }

    // A byte offset moved onto the start of its character.
    std::size_t snapped(std::size_t offset) const {
        offset = std::min(offset, text_.size());
        const char* start = text_.c_str();
        const char* p = start;
        // The walk starts at the beginning because a byte alone does not tell whether it is the
        // second half of a character. With a single-byte character followed by a double-byte one,
        // offset 2 becomes 1 and offset 3 stays.
        while (static_cast<std::size_t>(p - start) < offset) {
            const char* next = CharNextExA(CP_ACP, p);
            if (static_cast<std::size_t>(next - start) > offset) break;
            p = next;
        }
        return static_cast<std::size_t>(p - start);
    }
    std::size_t nextOffset(std::size_t offset) const {
        if (offset >= text_.size()) return text_.size();
        // CR LF counts as one step, so Right and Delete pass both bytes together; previousOffset
        // mirrors this for Left and Backspace.
        if (text_[offset] == '\r' && offset + 1 < text_.size() && text_[offset + 1] == '\n') return offset + 2;
        return static_cast<std::size_t>(CharNextExA(CP_ACP, text_.c_str() + offset) - text_.c_str());
    }
    std::size_t previousOffset(std::size_t offset) const {
        if (offset == 0) return 0;
        if (offset >= 2 && text_[offset - 1] == '\n' && text_[offset - 2] == '\r') return offset - 2;
        return static_cast<std::size_t>(CharPrevExA(CP_ACP, text_.c_str(), text_.c_str() + offset) - text_.c_str());
    }

    // ---- Changes ----

    void keepUndo() {
        // A complete snapshot that replaces the previous one, which is why there is one level of
        // undo. It has to be taken before text_, anchor_ or caret_ changes.
        undoText_ = text_;
        undoAnchor_ = anchor_;
        undoCaret_ = caret_;
        canUndo_ = true;
    }

    bool undo() {
        if (!canUndo_) return false;
        // Swapping instead of copying keeps the undone state, so a second undo brings the change
        // back.
        std::swap(text_, undoText_);
        std::swap(anchor_, undoAnchor_);
        std::swap(caret_, undoCaret_);
        changedText();
        return true;
    }

    // The window keeps a copy of the text for GetWindowTextA and other
    // threads; the parent hears EN_UPDATE and EN_CHANGE.
    void changedText() {
        modified_ = true;
        // The default procedure is called directly because sending WM_SETTEXT to the window would
        // come back through setWholeText, which calls changedText again without end.
        DefWindowProcA(window(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text_.c_str()));
        scrollToCaret();
        invalidate();
        // The parent is told last, so a handler that queries the control sees the new text, caret
        // and scroll position.
        notify(EN_UPDATE);
        notify(EN_CHANGE);
    }

    void changedSelection() {
        scrollToCaret();
        invalidate();
    }

    void setWholeText(const char* text) {
        text_ = text;
        anchor_ = caret_ = 0;
        canUndo_ = false;
        changedText();
        // changedText has just set the flag; text set by the program does not count as a
        // modification.
        modified_ = false;
    }

    void setSelection(long long start, long long end) {
        if (start < 0) {
            anchor_ = caret_;  // the selection goes, the caret stays
        } else {
            const auto size = static_cast<long long>(text_.size());
            // A negative or excessive end means the end of the text: with 5 bytes, (2, -1) gives
            // anchor 2 and caret 5. A start beyond the end is allowed, so (4, 1) leaves the caret
            // before the anchor.
            if (end < 0 || end > size) end = size;
            anchor_ = snapped(static_cast<std::size_t>(std::min(start, size)));
            caret_ = snapped(static_cast<std::size_t>(end));
        }
        changedSelection();
    }

    bool eraseSelection(bool user) {
        if (anchor_ == caret_) return false;
        // `user` adds the read-only check, the undo snapshot and the notification. insert passes
        // false because it reports the combined change once, after adding its own text.
        if (user) {
            if (readOnly()) return false;
            keepUndo();
        }
        const std::size_t start = std::min(anchor_, caret_);
        text_.erase(start, std::max(anchor_, caret_) - start);
        anchor_ = caret_ = start;
        if (user) changedText();
        return true;
    }

    // The longest start of the text, in whole characters, that fits in
    // `room` bytes.
    static std::size_t fittingLength(const std::string& text, std::size_t room) {
        std::size_t length = 0;
        const char* p = text.c_str();
        while (*p != '\0') {
            const char* next = CharNextExA(CP_ACP, p);
            const auto end = static_cast<std::size_t>(next - text.c_str());
            // Stops before a character that would be split: with room for 3 bytes and two
            // double-byte characters the result is 2.
            if (end > room) break;
            length = end;
            p = next;
        }
        return length;
    }

    // Replaces the selection with the text, within the limit; `typed` says
    // the user typed it (read-only controls refuse that).
    void insert(std::string text, bool typed) {
        if (typed && readOnly()) return;
        if (!multiLine()) {
            // One line: the text ends at its first line break.
            const std::size_t cut = text.find_first_of("\r\n");
            if (cut != std::string::npos) text.resize(cut);
        }
        const std::size_t selected = std::max(anchor_, caret_) - std::min(anchor_, caret_);
        const std::size_t kept = text_.size() - selected;
        // Selected bytes are about to go, so they count as room: limit 10, text 8 and selection 3
        // leave 5. The comparison matters because WM_SETTEXT ignores the limit, and the unsigned
        // difference would wrap when the text already exceeds it.
        const std::size_t room = limit_ > kept ? limit_ - kept : 0;
        bool truncated = false;
        if (text.size() > room) {
            text.resize(fittingLength(text, room));
            truncated = true;
        }
        // An empty text still deletes a selection; with neither, nothing has changed and the
        // parent hears nothing.
        if (!text.empty() || selected != 0) {
            // This also moves caret_ to the start of the removed range, which is where the new
            // text goes.
            eraseSelection(false);
            text_.insert(caret_, text);
            caret_ += text.size();
            anchor_ = caret_;
            changedText();
        }
        if (truncated) notify(EN_MAXTEXT);
    }

    void character(BYTE byte) {
        // A double-byte character arrives as two WM_CHAR messages. The pending half is checked
        // first, so the second byte is never taken for a command or a character of its own.
        if (leadByte_ != 0) {
            const char pair[3] = {static_cast<char>(leadByte_), static_cast<char>(byte), '\0'};
            leadByte_ = 0;
            if ((style() & ES_NUMBER) == 0) type(pair);  // only digits, which are single bytes
            return;
        }
        if (IsDBCSLeadByteEx(CP_ACP, byte)) {
            leadByte_ = byte;
            return;
        }
        switch (byte) {
        case 0x01:  // Ctrl+A
            setSelection(0, -1);
            return;
        case 0x03:  // Ctrl+C
            copy();
            return;
        case 0x16:  // Ctrl+V
            paste();
            return;
        case 0x18:  // Ctrl+X
            if (copy()) eraseSelection(true);
            return;
        case 0x1A:  // Ctrl+Z
            undo();
            return;
        case '\b':
            if (readOnly()) return;
            if (anchor_ == caret_) {
                if (caret_ == 0) return;
                // Without a selection, the character before the caret is selected and then erased,
                // which gives Backspace the same undo and notification path as deleting a
                // selection.
                anchor_ = previousOffset(caret_);
            }
            eraseSelection(true);
            return;
        case '\r':
        case '\n':
            if (multiLine() && !readOnly()) {
                // insert takes no snapshot itself, so each caller that wants undo does it first.
                // Either byte is stored as CR LF.
                keepUndo();
                insert("\r\n", true);
            }
            return;
        case '\t':
            if (multiLine() && !readOnly()) {
                keepUndo();
                insert("\t", true);
            }
            return;
        default:
            break;
        }
        if (byte < 0x20) return;
        char text[2] = {static_cast<char>(byte), '\0'};
        if ((style() & ES_NUMBER) != 0 && (byte < '0' || byte > '9')) return;
        if ((style() & ES_UPPERCASE) != 0) text[0] = static_cast<char>(std::toupper(byte));
        if ((style() & ES_LOWERCASE) != 0) text[0] = static_cast<char>(std::tolower(byte));
        type(text);
    }

    void type(const char* text) {
        if (readOnly()) return;
        // The snapshot is renewed for each character, so undo takes back only the last one typed.
        keepUndo();
        insert(text, true);
    }

    bool copy() {
        // Masked text never reaches the clipboard from here; the false result also stops a cut
        // from erasing it.
        if (anchor_ == caret_ || passwordChar_ != '\0') return false;
        const std::size_t start = std::min(anchor_, caret_);
        detail::setClipboardText(text_.substr(start, std::max(anchor_, caret_) - start));
        return true;
    }

    void paste() {
        if (readOnly()) return;
        const std::string text = detail::clipboardText();
        // insert would delete the selection for an empty text, so an empty clipboard has to stop
        // here.
        if (text.empty()) return;
        keepUndo();
        insert(text, true);
    }

    void key(int key) {
        const bool shift = keyDown(VK_SHIFT);
        const bool control = keyDown(VK_CONTROL);
        // Movement keys only choose a target and share the ending below the switch; editing and
        // clipboard keys return from their own cases.
        std::size_t target = caret_;
        switch (key) {
        case VK_LEFT:
            target = previousOffset(caret_);
            break;
        case VK_RIGHT:
            target = nextOffset(caret_);
            break;
        case VK_HOME:
            target = control ? 0 : lineStarts()[lineOf(caret_)];
            break;
        case VK_END:
            target = control ? text_.size() : lineEnd(lineOf(caret_));
            break;
        case VK_UP:
        case VK_DOWN: {
            if (!multiLine()) return;
            const std::size_t line = lineOf(caret_);
            const auto starts = lineStarts();
            if ((key == VK_UP && line == 0) || (key == VK_DOWN && line + 1 >= starts.size())) return;
            // The pixel position is carried over, not the byte count, as characters differ in
            // width. It is taken from the caret at each press, so no column is remembered across
            // shorter lines.
            const LONG x = offsetX(caret_);
            const std::size_t other = key == VK_UP ? line - 1 : line + 1;
            target = offsetAtX(other, x);
            break;
        }
        case VK_DELETE:
            if (readOnly()) return;
            if (shift) {
                if (copy()) eraseSelection(true);
                return;
            }
            if (anchor_ == caret_) {
                if (caret_ >= text_.size()) return;
                anchor_ = nextOffset(caret_);
            }
            eraseSelection(true);
            return;
        case VK_INSERT:
            if (control) copy();
            else if (shift) paste();
            return;
        default:
            if (control && key == 'A') setSelection(0, -1);
            else if (control && key == 'C') copy();
            else if (control && key == 'X' && copy()) eraseSelection(true);
            else if (control && key == 'V') paste();
            else if (control && key == 'Z') undo();
            return;
        }
        caret_ = target;
        // Without Shift the selection collapses onto the new caret; with it the anchor stays and
        // the selection grows or shrinks.
        if (!shift) anchor_ = caret_;
        changedSelection();
    }

    void selectWord() {
        auto isWord = [this](std::size_t at) {
            const auto c = static_cast<unsigned char>(text_[at]);
            // Everything but blanks, tabs and line breaks belongs to a word, punctuation included.
            // In "ab cd" with the caret at 4 the selection becomes 3 to 5.
            return c != ' ' && c != '\t' && c != '\r' && c != '\n';
        };
        std::size_t start = caret_;
        while (start > 0 && isWord(previousOffset(start))) start = previousOffset(start);
        std::size_t end = caret_;
        while (end < text_.size() && isWord(end)) end = nextOffset(end);
        anchor_ = start;
        caret_ = end;
    }

    // ---- Layout ----

    // The text as shown: the password character in place of each character.
    std::string shown(std::size_t from, std::size_t to) const {
        // Offsets are always those of text_. A masked string can have fewer bytes than its range,
        // since a double-byte character becomes one mark, so widths are measured on this result.
        if (passwordChar_ == '\0') return text_.substr(from, to - from);
        std::string masked;
        for (const char* p = text_.c_str() + from; p < text_.c_str() + to; p = CharNextExA(CP_ACP, p))
            masked += passwordChar_;
        return masked;
    }

    RECT textArea() const {
        RECT client{};
        GetClientRect(window(), &client);
        const bool border = (style() & WS_BORDER) != 0 ||
                            (GetWindowLongPtrA(window(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE) != 0;
        const LONG inset = border ? 1 : 0;
        // A bordered client area of 100 by 20 leaves 3 to 97 across and 2 to 18 down.
        return RECT{client.left + inset + kMargin - 1, client.top + inset + 1, client.right - inset - kMargin + 1,
                    client.bottom - inset - 1};
    }

    // The x of an offset on its line, in text-area coordinates before
    // scrolling.
    LONG offsetX(std::size_t offset) const {
        const std::size_t line = lineOf(offset);
        return detail::textSize(font(), shown(lineStarts()[line], offset)).cx;
    }

    std::size_t offsetAtX(std::size_t line, LONG x) const {
        const std::size_t start = lineStarts()[line];
        const std::size_t end = lineEnd(line);
        std::size_t best = start;
        for (std::size_t at = start; at <= end;) {
            const LONG here = detail::textSize(font(), shown(start, at)).cx;
            if (here > x) {
                const LONG before = detail::textSize(font(), shown(start, best)).cx;
                // Picks the nearer boundary: between 8 and 16 an x of 11 gives the first, while 12
                // is a tie and gives the second.
                return x - before < here - x ? best : at;
            }
            best = at;
            // Leaving here matters because nextOffset would step over the CR LF into the following
            // line.
            if (at == end) break;
            at = nextOffset(at);
        }
        return best;
    }

    std::size_t hit(POINT point) const {
        const RECT area = textArea();
        const int height = detail::lineHeight(font());
        std::size_t line = 0;
        if (multiLine()) {
            const LONG row = (point.y - area.top) / height + static_cast<LONG>(firstLine_);
            // Clamping lets a drag above or below the text settle on an existing line.
            line = static_cast<std::size_t>(std::clamp<LONG>(row, 0, static_cast<LONG>(lineStarts().size()) - 1));
        }
        // Adding scrollX_ reverses the shift that paint and placeCaret apply, so a click lands on
        // the character drawn there.
        return offsetAtX(line, point.x - area.left + scrollX_);
    }

    LONG lineTop(std::size_t line) const {
        const RECT area = textArea();
        const int height = detail::lineHeight(font());
        if (!multiLine()) return area.top + (area.bottom - area.top - height) / 2;
        // The minimum keeps the unsigned difference from wrapping. Lines above firstLine_ are all
        // placed one row above the area, out of sight.
        return area.top + static_cast<LONG>(line - std::min(line, firstLine_)) * height -
               (line < firstLine_ ? height : 0);
    }

    void scrollToCaret() {
        const RECT area = textArea();
        const LONG width = std::max<LONG>(area.right - area.left, 1);
        // The whole composition is counted, so its end stays in view while it grows.
        const LONG x = offsetX(caret_) + detail::textSize(font(), preedit_).cx;
        // A caret out of view is brought back a third of the width inside the edge, so the text
        // does not shift with each keystroke. With width 90 and no scroll, x 100 scrolls to 40 and
        // the caret appears at 60.
        if (x < scrollX_) scrollX_ = std::max<LONG>(0, x - width / 3);
        else if (x > scrollX_ + width - 1) scrollX_ = x - width + width / 3;
        if (multiLine()) {
            const int height = detail::lineHeight(font());
            const std::size_t rows = static_cast<std::size_t>(std::max<LONG>(1, (area.bottom - area.top) / height));
            const std::size_t line = lineOf(caret_);
            if (line < firstLine_) firstLine_ = line;
            else if (line >= firstLine_ + rows) firstLine_ = line - rows + 1;
        }
        placeCaret();
    }

    void placeCaret() {
        // Only the focused window has its caret set up, so without the focus there is nothing of
        // its own to move.
        if (GetFocus() != window()) return;
        const RECT area = textArea();
        const std::size_t line = lineOf(caret_);
        const LONG preeditX = detail::textSize(font(), preedit_.substr(0, preeditCaret_)).cx;
        SetCaretPos(area.left + offsetX(caret_) + preeditX - scrollX_, lineTop(line));
    }

    void paint(HDC dc) override {
        const detail::Look& colours = detail::look();
        RECT client{};
        GetClientRect(window(), &client);
        const bool enabled = IsWindowEnabled(window()) != 0;
        const COLORREF background = readOnly() || !enabled ? colours.face : colours.window;
        detail::fillRect(dc, client, background);
        if ((style() & WS_BORDER) != 0 || (GetWindowLongPtrA(window(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE) != 0)
            detail::frameRect(dc, client, GetFocus() == window() ? colours.hotBorder : colours.border);
        const RECT area = textArea();
        // Set after the frame is drawn, so text scrolled sideways cannot paint over the border;
        // the clip is removed again at the end.
        IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
        const int height = detail::lineHeight(font());
        const auto starts = lineStarts();
        const std::size_t selStart = std::min(anchor_, caret_);
        const std::size_t selEnd = std::max(anchor_, caret_);
        const bool showSelection = GetFocus() == window() || (style() & ES_NOHIDESEL) != 0;
        const COLORREF textColour = enabled ? colours.text : colours.grayText;
        for (std::size_t line = multiLine() ? firstLine_ : 0; line < starts.size(); ++line) {
            const LONG top = lineTop(line);
            if (top >= area.bottom) break;
            const std::size_t start = starts[line];
            const std::size_t end = lineEnd(line);
            const LONG left = area.left - scrollX_;
            // Text before, inside and after the selection.
            const std::size_t a = std::clamp(selStart, start, end);
            // Clamping both ends to the line gives its share of the selection. For "abc\r\nde"
            // with 1 to 6 selected, the lines take 1 to 3 and 5 to 6; a line outside the selection
            // gets an empty middle part.
            const std::size_t b = std::clamp(selEnd, start, end);
            const std::string before = shown(start, a);
            const std::string inside = shown(a, b);
            const std::string after = shown(b, end);
            const LONG beforeWidth = detail::textSize(font(), before).cx;
            const LONG insideWidth = detail::textSize(font(), inside).cx;
            LONG x = left;
            drawRun(dc, before, x, top, height, textColour);
            x += beforeWidth;
            // Without the focus the selected part is drawn like the rest, unless ES_NOHIDESEL is
            // set.
            if (showSelection && a != b) {
                const RECT band{x, top, x + insideWidth, top + height};
                detail::fillRect(dc, band, colours.highlight);
                drawRun(dc, inside, x, top, height, colours.highlightText);
            } else {
                drawRun(dc, inside, x, top, height, textColour);
            }
            x += insideWidth;
            if (!preedit_.empty() && caret_ >= start && caret_ <= end && line == lineOf(caret_)) {
                // The composition sits at the caret, underlined; the rest
                // of the line follows it.
                const LONG at = left + offsetX(caret_);
                const LONG width = detail::textSize(font(), preedit_).cx;
                const std::string tail = shown(caret_, end);
                // The line has already been drawn without the composition, so everything from the
                // caret rightward is cleared and the tail is redrawn behind it.
                const RECT wipe{at, top, area.right, top + height};
                detail::fillRect(dc, wipe, background);
                drawRun(dc, preedit_, at, top, height, textColour);
                detail::drawLine(dc, at, top + height - 1, at + width, top + height - 1, textColour);
                drawRun(dc, tail, at + width, top, height, textColour);
                continue;
            }
            drawRun(dc, after, x, top, height, textColour);
        }
        SelectClipRgn(dc, nullptr);
    }

    void drawRun(HDC dc, const std::string& text, LONG x, LONG top, int height, COLORREF colour) const {
        if (text.empty()) return;
        // The width is merely generous; paint's clip region does the cutting. DT_NOPREFIX keeps an
        // "&" in the text visible as typed.
        RECT rect{x, top, x + 100000, top + height};
        detail::drawText(dc, font(), text, rect, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP, colour);
    }

    // The real text even for a password; masking happens only in shown.
    std::string text_;
    std::size_t anchor_ = 0;  // the fixed end of the selection
    std::size_t caret_ = 0;   // the moving end, where the caret is
    std::size_t limit_ = kDefaultLimit;
    bool modified_ = false;
    bool canUndo_ = false;
    // This and the two offsets below hold a state to return to only while canUndo_ is set.
    std::string undoText_;
    std::size_t undoAnchor_ = 0;
    std::size_t undoCaret_ = 0;
    char passwordChar_ = '\0';
    // The first half of a double-byte character awaiting its second; 0 when none is pending.
    BYTE leadByte_ = 0;
    std::string preedit_;
    std::size_t preeditCaret_ = 0;
    bool dragging_ = false;
    // Pixels hidden at the left, the same for all lines.
    LONG scrollX_ = 0;
    std::size_t firstLine_ = 0;
};

}  // namespace

namespace detail {

// EditControl is local to this source, so the rest of the program reaches it by the class name
// WC_EDITA, which has to be registered before such a window is created.
void registerEditClass() { registerControlClass(WC_EDITA, controlProcedure<EditControl>); }

}  // namespace detail
}  // namespace platform
