/*
 * Shows a picture in a window, runs a one-line text input over it, offers mouse messages to click
 * maps and mirrors areas of the picture in other viewports. An input runs from beginTextInput to
 * endTextInput, which drive the caret through focus messages, while onChar and onImeChar change
 * the text in between. The text, the click maps and the magnify list have a lock each; the picture
 * lock is taken inside the text or magnify lock, not the other way round.
 */
#include "host/FCViewport.h"

#include <new>

#include "foundation/Diagnostic.h"
#include "foundation/FCLock.h"
#include "host/FCClickMap.h"
#include "platform/text/CodePage.h"
#include "platform/kernel/Clock.h"
#include "platform/windows/Desktop.h"
#include "platform/kernel/Kernel.h"
#include "platform/gdi/Text.h"
#include "platform/windows/WindowMessages.h"
#include "surface/FCDeviceContext.h"

FCViewport::FCViewport(pf::HWND parent, const FCString& name, const FCRect& rect)
    : FCChildWindow(parent, name, rect), picture_(FCVSurface::NoBitmap{}) {
    makePicture();
    resetText();
}

FCViewport::FCViewport(pf::HWND parent, const FCString& name, int x, int y, int width, int height)
    : FCChildWindow(parent, name, x, y, width, height), picture_(FCVSurface::NoBitmap{}) {
    makePicture();
    resetText();
}

// The input ends first, while the window, caret and strings it uses still exist. Each map leaves
// the list before it is detached, so the loop ends with an empty list; the maps are not deleted.
FCViewport::~FCViewport() {
    endTextInput();
    {
        FCLock hold(clickMapLock_);
        FCClickMap* map = nullptr;
        while (clickMaps_.removeFirst(map)) map->detach();
    }
    clearMagnify();
}

void FCViewport::makePicture() {
    if (placement_.getWidth() > 0 && placement_.getHeight() > 0)
        picture_.create(placement_.getWidth(), placement_.getHeight(), -1);
}

void FCViewport::resetText() {
    paintLock = 0;
    showCommand_ = pf::SW_SHOWNORMAL;
    inputActive_ = 0;
    textColour_ = 0xFFFFFF;
    maxLength_ = 16;
    caretShown_ = 0;
}

int FCViewport::windowKind() {
    return kViewport;
}

pf::UINT FCViewport::classStyle() {
    return kByteAlignClient;
}

// Without a class brush Windows does not erase the background before painting, which spares the
// picture a flicker.
pf::HBRUSH FCViewport::classBackground() {
    return nullptr;
}

const char* FCViewport::className() {
    return "FCViewport";
}

const char* FCViewport::windowTitle() {
    return "FCViewport";
}

int FCViewport::showCommand() {
    return showCommand_;
}

void FCViewport::paint(pf::PAINTSTRUCT& ps) {
    FCRect area;
    area.set(ps.rcPaint);
    FCDeviceContext target(ps.hdc, FCDeviceContext::kBorrowed);
    const auto copyPicture = [&] {
        if (paintLock > 0 || area.getWidth() <= 0 || area.getHeight() <= 0) return;
        FCLock picture(pictureLock());
        picture_.draw(target, area.getLeft(), area.getTop(), area.getWidth(), area.getHeight(), area.getLeft(),
                      area.getTop());
    };
    if (inputActive_ == 0) {
        copyPicture();
        return;
    }
    FCLock hold(textLock_);
    // The caret is hidden around the drawing because Windows draws it by inverting pixels;
    // painting over a visible one would leave remnants.
    caret_.hide();
    copyPicture();
    if (!shown_.isEmpty()) {
        target.select(font_.getFont(), FCDeviceContext::kFontSlot);
        target.select(pf::TRANSPARENT, FCDeviceContext::kBkModeSlot);
        target.select(static_cast<pf::LONG>(textColour_), FCDeviceContext::kTextColorSlot);
        pf::TextOutA(ps.hdc, textX_, textY_, shown_.getText(), shown_.getLength());
        target.restore(FCDeviceContext::kTextColorSlot);
        target.restore(FCDeviceContext::kBkModeSlot);
        target.restore(FCDeviceContext::kFontSlot);
    }
    caret_.show();
}

// The first map whose onMouse returns true ends the walk, but the message still goes on to
// FCChildWindow. The list lock is held during onMouse and released before the base class runs.
pf::LRESULT FCViewport::dispatch(pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    if (message == pf::WM_MOUSEMOVE || message == pf::WM_LBUTTONDOWN || message == pf::WM_RBUTTONDOWN) {
        FCLock hold(clickMapLock_);
        FCXListIterator<FCClickMap> walk(&clickMaps_);
        while (FCClickMap* map = walk.next())
            if (map->onMouse(message, wParam, lParam)) break;
    }
    return FCChildWindow::dispatch(message, wParam, lParam);
}

int FCViewport::createShown(int command) {
    showCommand_ = command;
    return create();
}

// ---- Text input ----

void FCViewport::beginTextInput(int x, int y, pf::COLORREF colour, int maxLength, int height, int weight, int style,
                                int pitchAndFamily, int charSet, const char* faceName) {
    if (!isLive() || inputActive_ != 0) return;
    {
        FCLock hold(textLock_);
        textX_ = caretX_ = x;
        textY_ = caretY_ = y;
        font_.setQuality(pf::DEFAULT_QUALITY);
        if (height >= 0) font_.setHeight(height);
        if (weight >= 0) font_.setWeight(weight);
        if (pitchAndFamily >= 0) font_.setPitchAndFamily(static_cast<pf::BYTE>(pitchAndFamily), 0);
        if (charSet >= 0) font_.setCharSet(static_cast<pf::BYTE>(charSet));
        if (faceName != nullptr) font_.setFaceName(faceName);
        // Style 5 (binary 101) sets underline and italic and clears strike-out; 0 clears the
        // three, -1 leaves them alone.
        if (style != -1) {
            font_.setUnderline((style & 0x1) != 0 ? 1 : 0);
            font_.setStrikeOut((style & 0x2) != 0 ? 1 : 0);
            font_.setItalic((style & 0x4) != 0 ? 1 : 0);
        }
        font_.create();
        pf::HDC dc = pf::GetDC(hwnd_);
        if (dc != nullptr) {
            FCDeviceContext context(dc, FCDeviceContext::kBorrowed);
            context.select(font_.getFont(), FCDeviceContext::kFontSlot);
            pf::TEXTMETRICA metrics{};
            if (pf::GetTextMetricsA(dc, &metrics) != pf::FALSE) {
                averageCharWidth_ = metrics.tmAveCharWidth;
                charHeight_ = metrics.tmHeight;
                maxCharWidth_ = metrics.tmMaxCharWidth;
            }
            context.restore(FCDeviceContext::kFontSlot);
            pf::ReleaseDC(hwnd_, dc);
        }
        maxLength_ = maxLength;
        textColour_ = colour;
        text_.clear();
        shown_.clear();
        pendingLead_ = -1;
        inputActive_ = 1;
        caretShown_ = 0;
    }
    // Posted so that the window's own thread handles it, since a caret must be created by the
    // thread that owns the window; onSetFocus then makes it from the sizes measured above.
    if (isLive()) pf::PostMessageA(hwnd_, pf::WM_SETFOCUS, 0, 0);
    pf::Sleep(300);
}

FCString FCViewport::endTextInput() {
    if (inputActive_ == 0) return getText();
    // Sent while inputActive_ is still set, because onKillFocus returns at once without it and the
    // caret would stay. textLock_ must not be held here: the handler takes it, perhaps on another
    // thread, while this call waits.
    if (isLive()) pf::SendMessageA(hwnd_, pf::WM_KILLFOCUS, 0, 0);
    int length = 0;
    {
        FCLock hold(textLock_);
        inputActive_ = 0;
        length = shown_.getLength();
    }
    // With inputActive_ now 0, paint() copies just the picture and so wipes the text. The width is
    // a generous estimate: 6 blanks at a widest character of 20 pixels give 120.
    redrawArea(textX_, textY_, length * maxCharWidth_, charHeight_, false);
    return getText();
}

FCString FCViewport::getText() {
    FCLock hold(textLock_);
    return FCString(text_.getText());
}

FCString FCViewport::getShownText() {
    FCLock hold(textLock_);
    return FCString(shown_.getText());
}

void FCViewport::typeText(const char* text) {
    if (text == nullptr) return;
    // Steps by whole characters, so the bytes 0x81 0x40, where 0x81 is a lead byte, go out as the
    // one code 0x8140. The messages are posted: the text may not have arrived when this returns.
    for (const char* p = text; *p != '\0' && isLive(); p = pf::CharNextExA(0, p))
        pf::PostMessageA(hwnd_, pf::WM_IME_CHAR, pf::_mbsnextc(0, p), 0);
}

pf::LRESULT FCViewport::onChar(pf::WPARAM wParam, pf::LPARAM lParam) {
    if (inputActive_ == 0) return FCChildWindow::onChar(wParam, lParam);
    FCLock hold(textLock_);
    const auto c = static_cast<unsigned>(wParam & 0xFF);
    // Tested before anything else, because a trail byte can have a value that also counts as a
    // lead byte.
    if (pendingLead_ >= 0) {
        // The trail byte of a double-byte character typed as two WM_CHAR.
        const char pair[2] = {static_cast<char>(pendingLead_), static_cast<char>(c)};
        pendingLead_ = -1;
        // The limit counts blanks, not characters: with maxLength_ 16 there is room for five
        // double-byte characters (15 blanks) or eight single-byte ones (16).
        if (shown_.getLength() < maxLength_ - 1) {
            appendChar(pair, 2);
            textChanged(0);
        }
        return 0;
    }
    if (c == 8) {
        if (text_.isEmpty()) return 0;
        removeLastChar();
        textChanged(maxCharWidth_);
        return 0;
    }
    if (c == 13 || c < 32) return 0;
    if (pf::IsDBCSLeadByteEx(0, static_cast<pf::BYTE>(c))) {
        pendingLead_ = static_cast<int>(c);
        return 0;
    }
    if (shown_.getLength() >= maxLength_) return 0;
    const char byte = static_cast<char>(c);
    appendChar(&byte, 1);
    textChanged(maxCharWidth_);
    return 0;
}

pf::LRESULT FCViewport::onImeChar(pf::WPARAM wParam, pf::LPARAM lParam) {
    if (inputActive_ == 0) return FCChildWindow::onImeChar(wParam, lParam);
    FCLock hold(textLock_);
    const auto lead = static_cast<pf::BYTE>((wParam >> 8) & 0xFF);
    if (!pf::IsDBCSLeadByteEx(0, lead)) {
        // A single-byte code takes the path of a typed key. SendMessage to a window of the same
        // thread calls its procedure directly, so onChar enters textLock_ again while it is held
        // here; the lock must allow that.
        pf::SendMessageA(hwnd_, pf::WM_CHAR, wParam & 0xFF, lParam);
        return 0;
    }
    if (shown_.getLength() < maxLength_ - 1) {
        const char pair[2] = {static_cast<char>(lead), static_cast<char>(wParam & 0xFF)};
        appendChar(pair, 2);
        textChanged(0);
    }
    return 0;
}

pf::LRESULT FCViewport::onSetFocus(pf::WPARAM /*wParam*/, pf::LPARAM /*lParam*/) {
    if (inputActive_ == 0) return 0;
    FCLock hold(textLock_);
    if (caretShown_ == 0 && caret_.create(hwnd_, averageCharWidth_, charHeight_)) {
        caret_.setPos(caretX_, caretY_);
        caret_.show();
        caretShown_ = 1;
    }
    return 0;
}

pf::LRESULT FCViewport::onKillFocus(pf::WPARAM /*wParam*/, pf::LPARAM /*lParam*/) {
    if (inputActive_ == 0 || caretShown_ == 0) return 0;
    FCLock hold(textLock_);
    // The position is saved for the next onSetFocus: losing the focus removes the caret but leaves
    // the input running with its text.
    const FCPoint at = caret_.getPos();
    caretX_ = at.x;
    caretY_ = at.y;
    caret_.hide();
    caret_.destroyCaret();
    caretShown_ = 0;
    return 0;
}

// Does not check the limit; the callers do. One single-byte and one double-byte character give 3
// bytes in text_ and 5 blanks in shown_.
void FCViewport::appendChar(const char* bytes, int count) {
    text_.append(bytes, count);
    shown_.append(count == 2 ? "   " : "  ");
}

// Needs a non-empty text_, which onChar makes sure of. CharPrevExA finds where the last character
// starts, so a double-byte one goes as a whole, with its 3 blanks: 5 blanks become 2.
void FCViewport::removeLastChar() {
    const char* start = text_.getText();
    const char* end = start + text_.getLength();
    const char* last = pf::CharPrevExA(0, start, end);
    const int bytes = static_cast<int>(end - last);
    FCString shorter;
    shorter.append(start, static_cast<int>(last - start));
    text_ = shorter;
    const int blanks = bytes == 2 ? 3 : 2;
    FCString fewer;
    fewer.append(shown_.getText(), shown_.getLength() > blanks ? shown_.getLength() - blanks : 0);
    shown_ = fewer;
}

pf::SIZE FCViewport::measureShown() {
    pf::SIZE size{0, 0};
    pf::HDC dc = pf::GetDC(hwnd_);
    if (dc == nullptr) return size;
    FCDeviceContext context(dc, FCDeviceContext::kBorrowed);
    context.select(font_.getFont(), FCDeviceContext::kFontSlot);
    pf::GetTextExtentPoint32A(dc, shown_.getText(), shown_.getLength(), &size);
    context.restore(FCDeviceContext::kFontSlot);
    pf::ReleaseDC(hwnd_, dc);
    return size;
}

void FCViewport::textChanged(int extraWidth) {
    const pf::SIZE size = measureShown();
    caret_.hide();
    redrawArea(textX_, textY_, size.cx + extraWidth, size.cy != 0 ? size.cy : charHeight_, false);
    caretX_ = textX_ + size.cx;
    caret_.setPos(caretX_, caretY_);
    caret_.show();
}

// ---- Picture ----

void FCViewport::clear(int index, const FCRect* rect) {
    if (rect != nullptr && rect->isEmpty()) return;
    {
        FCLock hold(pictureLock());
        picture_.fill(index, rect);
    }
    redraw(rect, false);
}

void FCViewport::unlockPaint(bool redraw) {
    // Locks nest: from 2 the first call leaves 1 and repaints nothing, the second reaches 0 and
    // may repaint. A call at 0 is ignored.
    if (paintLock <= 0) return;
    --paintLock;
    if (paintLock == 0 && redraw) this->redraw(nullptr, false);
}

// ---- Magnify ----

namespace {

// −1, 0 and 1 mean no scaling.
int magnifyFactor(int factor) { return static_cast<unsigned>(factor + 1) <= 2u ? 1 : factor; }

}  // namespace

// A target has at most one container, so a repeated call updates it in place. The container keeps
// a bare pointer: the target has to be removed with removeMagnify before it is destroyed.
void FCViewport::magnify(FCViewport* target, int x, int y, int scaleX, int scaleY) {
    if (target == nullptr) return;
    FCRect client;
    if (!getClientRect(client)) client = FCRect();
    // In a client area 320 wide x may be 0 to 319; at 320 both x and y fall back to 0. With x 100
    // the source is 220 wide.
    if (x < client.getLeft() || x > client.getRight() - 1 || y < client.getTop() || y > client.getBottom() - 1) {
        x = 0;
        y = 0;
    }
    const int width = client.getWidth() - x;
    const int height = client.getHeight() - y;
    FCLock hold(magnifyLock_);
    FCNList<FCViewportMagnifyContainer>::Node* node = magnify_.getFirstNode();
    for (int i = 0; i < magnify_.getCount(); ++i, node = node->getNext()) {
        FCViewportMagnifyContainer& container = node->value;
        if (container.target != target) continue;
        if (scaleX != 0) container.scaleX = magnifyFactor(scaleX);
        if (scaleY != 0) container.scaleY = magnifyFactor(scaleY);
        container.sourceX = x;
        container.sourceY = y;
        container.sourceWidth = width;
        container.sourceHeight = height;
        container.redraw(*this);
        return;
    }
    const FCViewportMagnifyContainer container(target, x, y, width, height, magnifyFactor(scaleX),
                                               magnifyFactor(scaleY));
    // The palette goes over first, so that the repaint shows the indices in the right colours. An
    // update of a listed container leaves the palette alone.
    container.copyPalette(*this);
    container.redraw(*this);
    try {
        magnify_.prepend(container);
    } catch (const std::bad_alloc&) {
        throw NotEnoughMemoryException("FCViewport - magnify");
    }
}

void FCViewport::updateMagnify(const FCRect& rect) {
    FCLock hold(magnifyLock_);
    FCNList<FCViewportMagnifyContainer>::Node* node = magnify_.getFirstNode();
    for (int i = 0; i < magnify_.getCount(); ++i, node = node->getNext()) {
        const FCViewportMagnifyContainer& container = node->value;
        FCRect source;
        source.set(container.sourceX, container.sourceY, container.sourceX + container.sourceWidth,
                   container.sourceY + container.sourceHeight);
        if (source.intersects(rect)) container.redraw(*this);
    }
}

void FCViewport::removeMagnify(FCViewport* target) {
    FCLock hold(magnifyLock_);
    FCNList<FCViewportMagnifyContainer>::Node* node = magnify_.getFirstNode();
    for (int i = 0; i < magnify_.getCount(); ++i, node = node->getNext()) {
        if (node->value.target != target) continue;
        // Leaves the loop at once, as the unlinked node cannot be relied on for getNext(). The
        // target keeps the last image drawn into it.
        magnify_.unlink(node);
        return;
    }
}

void FCViewport::clearMagnify() {
    FCLock hold(magnifyLock_);
    magnify_.removeAll();
}

// ---- Click maps ----

void FCViewport::addClickMap(FCClickMap* map, int x, int y, bool save) {
    if (map == nullptr) return;
    // One lock spans the check and the append, so two threads cannot list the same map twice.
    FCLock hold(clickMapLock_);
    if (clickMaps_.contains(map)) return;
    map->attach(this, x, y, save);
    clickMaps_.append(map, 0);
}

void FCViewport::removeClickMap(FCClickMap* map) {
    if (map == nullptr || map->getWindow() != this) return;
    {
        FCLock hold(clickMapLock_);
        clickMaps_.remove(map, 0);
    }
    // The lock has been taken and given back by now, so no dispatch() is still walking over this
    // map and none will find it.
    map->detach();
}

int FCViewport::getClickMapCount() {
    FCLock hold(clickMapLock_);
    return clickMaps_.getCount();
}
