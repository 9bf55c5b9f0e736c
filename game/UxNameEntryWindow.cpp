/*
 * Lets the player edit two names and their readings, typing into an edit control or clicking
 * characters in a grid, inside a message loop of its own. Even fields are names, odd ones
 * readings, and the kind decides the length limit and the grid's contents. names_ holds the stored
 * texts, while the field being edited lives in edit_ until activateField, finish or run copies it
 * back. A panel key fills cells_, and a click in the grid inserts one of them. setUpAreas must
 * come before start, which draws the fields, and run then loops until the window is destroyed.
 */
#include "game/UxNameEntryWindow.h"

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/Diagnostic.h"
#include "foundation/FCLock.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Dialog.h"
#include "platform/files/FileOps.h"
#include "platform/kernel/MessageQueue.h"
#include "platform/text/CodePage.h"
#include "platform/windows/InputRouter.h"
#include "platform/windows/Keyboard.h"
#include "platform/windows/Painting.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"

namespace {

// The default names: 山田 やまだ 太郎 たろう (code page 932).
constexpr const char* kNameEntryDefaults[UxNameEntryWindow::kFieldCount] = {
    "\x8E\x52\x93\x63", "\x82\xE2\x82\xDC\x82\xBE", "\x91\xBE\x98\x59", "\x82\xBD\x82\xEB\x82\xA4"};
// The face of both print areas: "ＭＳ 明朝".
constexpr char kNameEntryFace[] = "\x82\x6C\x82\x72\x20\x96\xBE\x92\xA9";
constexpr int kNameEntryFontHeight = 18;
constexpr int kNameEntryWeight = 400;
constexpr pf::BYTE kNameEntryCharset = 128;
constexpr pf::COLORREF kNameEntryWhite = 0xFFFFFF;
constexpr pf::DWORD kNameEntryEditStyle = pf::WS_CHILD | pf::WS_VISIBLE | pf::WS_BORDER;
// The engine's request to end the modal loops.
constexpr pf::UINT kNameEntryEndModal = 1123;
// Keys of the panel that do something other than choose.
constexpr int kNameEntrySpaceKeys[] = {55, 56};
constexpr int kNameEntryDeleteKeys[] = {58, 59};
constexpr int kNameEntryCodePage = 932;

// Left and top edges belong to the rectangle, right and bottom do not: the first field, 95 to 193,
// takes x from 95 to 192.
bool nameEntryContains(const FCRect& rect, int x, int y) {
    return rect.getLeft() <= x && x < rect.getRight() && rect.getTop() <= y && y < rect.getBottom();
}

// The buffer has one byte more than the reported length for the terminator, so an empty or missing
// text still gives a valid empty string.
std::string editText(pf::HWND edit) {
    const int length = pf::GetWindowTextLengthA(edit);
    std::vector<char> buffer(static_cast<std::size_t>(std::max(length, 0)) + 1, '\0');
    pf::GetWindowTextA(edit, buffer.data(), static_cast<int>(buffer.size()));
    return buffer.data();
}

}  // namespace

UxNameEntryWindow::UxNameEntryWindow(pf::HWND parent, int x, int y, int width, int height)
    : FCViewport(parent, FCString("UxNameEntryWindow"), x, y, width, height) {
    for (int field = 0; field < kFieldCount; ++field) names_[field] = kNameEntryDefaults[field];
}

UxNameEntryWindow::~UxNameEntryWindow() {
    fieldArea_.unbind();
    gridArea_.unbind();
}

FCRect UxNameEntryWindow::fieldRect(int field) {
    static const FCRect rects[kFieldCount] = {
        FCRect(95, 117, 193, 137), FCRect(199, 117, 341, 137), FCRect(421, 117, 519, 137),
        FCRect(525, 117, 667, 137)};
    return field >= 0 && field < kFieldCount ? rects[field] : FCRect();
}

FCRect UxNameEntryWindow::keyPanelRect() {
    return FCRect(26, 179, 156, 467);
}

FCRect UxNameEntryWindow::gridRect() {
    return FCRect(195, 156, 627, 480);
}

// Button 1 finishes and button 2 resets; another number gives an empty rectangle, which no click
// can hit.
FCRect UxNameEntryWindow::buttonRect(int button) {
    return button == 1 ? FCRect(665, 155, 791, 188) : button == 2 ? FCRect(665, 194, 791, 227) : FCRect();
}

// 0 stands both for a blank cell and for an index outside the filled part, so clickAt needs a
// single test for "nothing here".
std::uint16_t UxNameEntryWindow::getCell(int index) const {
    return index >= 0 && index < cellCount_ ? cells_[static_cast<std::size_t>(index)] : 0;
}

int UxNameEntryWindow::limitOf(int field) const {
    return field % 2 == 0 ? kNameLimit : kReadingLimit;
}

// ---- Set-up ----

bool UxNameEntryWindow::loadBackground(const char* path, int x, int y) {
    // Up to the lock, a failure returns false with the window's own picture and background
    // unchanged.
    if (path == nullptr || pf::GetFileAttributesA(path) == pf::INVALID_FILE_ATTRIBUTES) return false;
    try {
        auto picture = std::make_unique<FCVSurface>();
        picture->loadFile(path, nullptr, 0);
        if (picture->getWidth() == 0) return false;
        FCLock lock(pictureLock());
        picture_.copyPalette(*picture);
        // The height is taken without its sign, since a surface may report a negative one.
        picture->blt(picture_, x, y, 0, 0, picture->getWidth(), std::abs(picture->getHeight()), FCVSurface::kNoKey);
        // The copy is of the whole window picture, not of the loaded file, so restoreBackground
        // can use the same coordinates for source and target whatever x and y were.
        background_ = std::make_unique<FCVSurface>(picture_);
    } catch (Diagnostic&) {
        return false;
    }
    return true;
}

// The order of the paths is the index drawButton computes: each button's plain picture, then its
// lit one. A picture that is missing or fails to load leaves its slot null, and that state is then
// not drawn.
void UxNameEntryWindow::loadButtons(const char* finish, const char* finishLit, const char* reset,
                                    const char* resetLit) {
    const char* paths[4] = {finish, finishLit, reset, resetLit};
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        buttons_[i].reset();
        if (paths[i] == nullptr || pf::GetFileAttributesA(paths[i]) == pf::INVALID_FILE_ATTRIBUTES) continue;
        try {
            auto picture = std::make_unique<FCVSurface>();
            picture->loadFile(paths[i], nullptr, 0);
            if (picture->getWidth() > 0) buttons_[i] = std::move(picture);
        } catch (Diagnostic&) {
        }
    }
}

void UxNameEntryWindow::setNames(const FCString* names) {
    for (int field = 0; field < kFieldCount; ++field) names_[field] = names[field];
}

void UxNameEntryWindow::getNames(FCString* names) const {
    for (int field = 0; field < kFieldCount; ++field) names[field] = names_[field];
}

// Both areas get the same font. The field area spans the whole picture, so drawField can print at
// window coordinates; the grid area is confined to the grid's rectangle.
void UxNameEntryWindow::setUpAreas() {
    for (FCPrintArea* area : {&fieldArea_, &gridArea_}) {
        area->setWindow(this);
        FCFont& font = area->getFont();
        font.setFaceName(kNameEntryFace);
        font.setHeight(kNameEntryFontHeight);
        font.setWeight(kNameEntryWeight);
        font.setCharSet(kNameEntryCharset);
        font.create();
        area->setTextColor(0, kNameEntryWhite);
    }
    fieldArea_.setArea(FCRect(0, 0, picture_.getWidth(), std::abs(picture_.getHeight())));
    const FCRect grid = gridRect();
    gridArea_.setArea(grid);
    gridArea_.setPosition(FCPoint(grid.getLeft(), grid.getTop()));
}

void UxNameEntryWindow::start() {
    for (int field = 0; field < kFieldCount; ++field) drawField(field);
    activateField(0);
}

// ---- Drawing ----

void UxNameEntryWindow::restoreBackground(const FCRect& rect) {
    {
        FCLock lock(pictureLock());
        if (background_ != nullptr)
            background_->blt(picture_, rect.getLeft(), rect.getTop(), rect.getLeft(), rect.getTop(), rect.getWidth(),
                             rect.getHeight(), FCVSurface::kNoKey);
        else
            picture_.fill(0, &rect);
    }
    // The picture lock is already released here; it guards only the change to the picture. The
    // last argument asks for no erasing before the repaint.
    if (isLive()) pf::InvalidateRect(hwnd_, &rect.getRect(), 0);
}

// The background goes back first because the new text is printed over it; without that the old
// name would show through.
void UxNameEntryWindow::drawField(int field) {
    const FCRect rect = fieldRect(field);
    restoreBackground(rect);
    fieldArea_.printAt(names_[field].getText(), rect.getLeft(), rect.getTop(), false);
}

// Leaves currentKey_ alone. The caller must set it to -1 too, or pressKey would ignore the same
// key while the grid is empty.
void UxNameEntryWindow::clearGrid() {
    cellCount_ = 0;
    cells_.fill(0);
    gridText_.fill('\0');
    restoreBackground(gridRect());
}

void UxNameEntryWindow::drawGrid() {
    restoreBackground(gridRect());
    // One line of text a row, an empty cell a full-width space.
    std::string text;
    // Stops at the last filled cell or the last row, whichever comes first: 23 cells in 10 columns
    // give two full rows and one of 3.
    for (int row = 0; row * columns_ < cellCount_ && row < rows_; ++row) {
        std::string line;
        for (int column = 0; column < columns_ && row * columns_ + column < cellCount_; ++column) {
            const std::uint16_t code = cells_[static_cast<std::size_t>(row * columns_ + column)];
            const std::uint16_t shown = code != 0 ? code : kWideSpace;
            line += static_cast<char>(shown >> 8);
            line += static_cast<char>(shown & 0xFF);
        }
        gridArea_.printAt(line.c_str(), gridRect().getLeft(), gridRect().getTop() + row * kCellSize, false);
        if (!text.empty()) text += '\n';
        text += line;
    }
    // gridText_ keeps the same rows as text, cut to its fixed size with one byte left for the
    // terminator.
    const std::size_t kept = std::min(text.size(), gridText_.size() - 1);
    std::copy_n(text.begin(), kept, gridText_.begin());
    gridText_[kept] = '\0';
}

// The button must be 1 or 2. The lit reset button, for example, is (2 - 1) * 2 + 1 = 3, the last
// path given to loadButtons.
void UxNameEntryWindow::drawButton(int button, bool lit) {
    const FCVSurface* picture = buttons_[static_cast<std::size_t>((button - 1) * 2 + (lit ? 1 : 0))].get();
    if (picture == nullptr) return;
    const FCRect rect = buttonRect(button);
    {
        FCLock lock(pictureLock());
        picture->blt(picture_, rect.getLeft(), rect.getTop(), 0, 0, rect.getWidth(), rect.getHeight(),
                     FCVSurface::kNoKey);
    }
    if (isLive()) pf::InvalidateRect(hwnd_, &rect.getRect(), 0);
}

// ---- Editing ----

void UxNameEntryWindow::destroyEdit() {
    if (edit_ == nullptr) return;
    const pf::HWND edit = edit_;
    // Cleared before the call because DestroyWindow sends messages while it runs, and handlers
    // must not find a handle that is going away.
    edit_ = nullptr;
    pf::DestroyWindow(edit);
}

// Stores the open field, redraws it as plain text and opens an edit over the new one. Choosing the
// active field again does the same, so its text is kept and selected anew.
void UxNameEntryWindow::activateField(int field) {
    if (edit_ != nullptr && activeField_ >= 0) {
        // The field keeps what the player typed (the edit's limit bounds it).
        names_[activeField_] = editText(edit_).c_str();
        destroyEdit();
        drawField(activeField_);
    }
    // The grid was built for a name or for a reading and does not fit the other kind. Going from
    // field 0 to 1 clears it, from 0 to 2 keeps it.
    if (currentKey_ >= 0 && activeField_ >= 0 && field % 2 != activeField_ % 2) {
        clearGrid();
        currentKey_ = -1;
    }
    activeField_ = field;
    if (!isLive()) return;
    const FCRect rect = fieldRect(field);
    // The edit starts 2 pixels higher and is 2 taller, so its bottom stays on the field's: for the
    // first field, top 115 and height 22 end at 137.
    edit_ = pf::CreateWindowExA(0, "edit", "", kNameEntryEditStyle, rect.getLeft(), rect.getTop() - 2,
                                rect.getWidth(), rect.getHeight() + 2, hwnd_, nullptr, nullptr, nullptr);
    if (edit_ == nullptr) return;
    pf::SetFocus(edit_);
    pf::SendMessageA(edit_, pf::EM_LIMITTEXT, static_cast<pf::WPARAM>(limitOf(field)), 0);
    pf::SetWindowTextA(edit_, names_[field].getText());
    // Selects the whole text, so the first character typed or clicked replaces the old name.
    pf::SendMessageA(edit_, pf::EM_SETSEL, 0, -1);
}

void UxNameEntryWindow::insertAtCaret(const char* bytes) {
    if (edit_ == nullptr) return;
    pf::DWORD start = 0, end = 0;
    pf::SendMessageA(edit_, pf::EM_GETSEL, reinterpret_cast<pf::WPARAM>(&start), reinterpret_cast<pf::LPARAM>(&end));
    const int length = pf::GetWindowTextLengthA(edit_);
    // Selected bytes will be replaced and do not count. With 8 bytes of which 2 are selected, 6
    // are kept, and a two-byte character makes 8 again. If the result is over the limit nothing
    // goes in, so no character is cut in half.
    const int kept = length - static_cast<int>(end - start);
    if (kept + static_cast<int>(std::char_traits<char>::length(bytes)) > limitOf(activeField_)) return;
    pf::SendMessageA(edit_, pf::EM_REPLACESEL, 1, reinterpret_cast<pf::LPARAM>(bytes));
}

void UxNameEntryWindow::deleteAtCaret() {
    if (edit_ == nullptr) return;
    pf::DWORD start = 0, end = 0;
    pf::SendMessageA(edit_, pf::EM_GETSEL, reinterpret_cast<pf::WPARAM>(&start), reinterpret_cast<pf::LPARAM>(&end));
    if (start == end) {
        if (start == 0) return;
        // The start of the character before the caret.
        const std::string text = editText(edit_);
        // Walks from the start because a second byte can look like a lead byte, which makes
        // stepping backwards unreliable. In a text of two double-byte characters with the caret at
        // 4, previous goes 0, then 2, and bytes 2 to 4 are selected.
        pf::DWORD previous = 0;
        for (pf::DWORD at = 0; at < start && at < text.size();) {
            previous = at;
            at += pf::IsDBCSLeadByteEx(kNameEntryCodePage, static_cast<pf::BYTE>(text[at])) ? 2 : 1;
        }
        pf::SendMessageA(edit_, pf::EM_SETSEL, previous, static_cast<pf::LPARAM>(start));
    }
    pf::SendMessageA(edit_, pf::EM_REPLACESEL, 1, reinterpret_cast<pf::LPARAM>(""));
}

// The space and delete keys never become currentKey_, so they work on every press, while pressing
// the key whose grid is already shown does nothing.
void UxNameEntryWindow::pressKey(int key) {
    if (key < 0 || key >= kKeyCount || key == currentKey_) return;
    if (std::find(std::begin(kNameEntrySpaceKeys), std::end(kNameEntrySpaceKeys), key) !=
        std::end(kNameEntrySpaceKeys)) {
        insertAtCaret("\x81\x40");
        return;
    }
    if (std::find(std::begin(kNameEntryDeleteKeys), std::end(kNameEntryDeleteKeys), key) !=
        std::end(kNameEntryDeleteKeys)) {
        deleteAtCaret();
        return;
    }
    const bool nameField = activeField_ % 2 == 0;
    const int count = buildGrid(key, nameField, cells_.data(), static_cast<int>(cells_.size()));
    if (count == 0) return;  // keys without characters do nothing
    currentKey_ = key;
    cellCount_ = count;
    drawGrid();
}

void UxNameEntryWindow::clickAt(int x, int y) {
    for (int field = 0; field < kFieldCount; ++field) {
        if (nameEntryContains(fieldRect(field), x, y)) {
            activateField(field);
            return;
        }
    }
    const FCRect panel = keyPanelRect();
    if (nameEntryContains(panel, x, y)) {
        // Whole rows above times the columns, plus the column: row 3, column 2 is key 3 *
        // kKeyColumns + 2. The grid cell below is found the same way.
        pressKey((y - panel.getTop()) / kKeyHeight * kKeyColumns + (x - panel.getLeft()) / kKeyWidth);
        return;
    }
    const FCRect grid = gridRect();
    if (nameEntryContains(grid, x, y)) {
        if (currentKey_ < 0) return;
        const std::uint16_t code = getCell((y - grid.getTop()) / kCellSize * columns_ + (x - grid.getLeft()) / kCellSize);
        if (code == 0) return;
        const char bytes[3] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF), '\0'};
        insertAtCaret(bytes);
        return;
    }
    if (nameEntryContains(buttonRect(1), x, y)) {
        finish(true);
    } else if (nameEntryContains(buttonRect(2), x, y)) {
        resetNames();
    }
}

// The edit is destroyed without reading it, so what was typed there cannot overwrite the defaults
// when activateField opens the first field again.
void UxNameEntryWindow::resetNames() {
    for (int field = 0; field < kFieldCount; ++field) names_[field] = kNameEntryDefaults[field];
    destroyEdit();
    for (int field = 0; field < kFieldCount; ++field) drawField(field);
    activeField_ = -1;
    activateField(0);
}

// Without takeText only the open edit's text is dropped; fields left earlier keep their changes.
// The close is posted, not sent, so the caller returns before the window goes and run sees the
// message.
void UxNameEntryWindow::finish(bool takeText) {
    if (takeText && edit_ != nullptr && activeField_ >= 0) names_[activeField_] = editText(edit_).c_str();
    destroyEdit();
    if (hwnd_ != nullptr) pf::PostMessageA(hwnd_, pf::WM_CLOSE, 0, 0);
}

// True means the key is used up and must not reach the edit. Adding kFieldCount - 1 steps back
// without going negative: from field 0 of four, (0 + 3) % 4 is 3. Return on the last field
// finishes, while Tab wraps round to the first.
bool UxNameEntryWindow::onEditKey(int key) {
    const bool shift = (pf::GetAsyncKeyState(pf::VK_SHIFT) & 0x8000) != 0;
    switch (key) {
    case pf::VK_RETURN:
        if (shift) activateField((activeField_ + kFieldCount - 1) % kFieldCount);
        else if (activeField_ == kFieldCount - 1) finish(true);
        else activateField(activeField_ + 1);
        return true;
    case pf::VK_TAB:
        activateField((activeField_ + (shift ? kFieldCount - 1 : 1)) % kFieldCount);
        return true;
    case pf::VK_ESCAPE:
        finish(false);
        return true;
    default:
        return false;
    }
}

// ---- Messages ----

void UxNameEntryWindow::checkHighlight() {
    if (!isLive()) return;
    pf::POINT cursor{};
    // Asks for the cursor's position instead of using a message's, so the timer can also notice
    // that the mouse has left the window, when no more moves arrive.
    if (pf::GetCursorPos(&cursor) == 0 || pf::ScreenToClient(hwnd_, &cursor) == 0) return;
    int now = kNoHighlight;
    if (nameEntryContains(buttonRect(1), cursor.x, cursor.y)) now = kFinishHighlight;
    else if (nameEntryContains(buttonRect(2), cursor.x, cursor.y)) now = kResetHighlight;
    if (now == highlight_) return;
    if (now != kNoHighlight) {
        // The mouse may jump from one button straight to the other, so the other one is drawn
        // plain before this one is lit.
        drawButton(now == kFinishHighlight ? 2 : 1, false);
        drawButton(now, true);
    } else {
        drawButton(highlight_, false);
    }
    highlight_ = now;
}

pf::LRESULT UxNameEntryWindow::onDestroy(pf::WPARAM wParam, pf::LPARAM lParam) {
    destroyEdit();
    destroyed_ = true;
    // This quit ends the loop in run. While leaving_ is set, run is already handling a quit from
    // outside and posts that one again itself.
    if (!leaving_) pf::PostQuitMessage(0);
    return FCViewport::onDestroy(wParam, lParam);
}

pf::LRESULT UxNameEntryWindow::onTimer(pf::WPARAM wParam, pf::LPARAM lParam) {
    if (wParam == kHighlightTimer) {
        checkHighlight();
        return 0;
    }
    return FCViewport::onTimer(wParam, lParam);
}

pf::LRESULT UxNameEntryWindow::onMouseMove(pf::WPARAM, pf::LPARAM) {
    checkHighlight();
    return 0;
}

pf::LRESULT UxNameEntryWindow::onCommand(pf::WPARAM wParam, pf::LPARAM lParam) {
    return pf::DefWindowProcA(hwnd_, pf::WM_COMMAND, wParam, lParam);
}

pf::LRESULT UxNameEntryWindow::onLButtonDown(pf::WPARAM, pf::LPARAM lParam) {
    clickAt(pf::GET_X_LPARAM(lParam), pf::GET_Y_LPARAM(lParam));
    return 0;
}

// Returns the exit code of the quit that ended the loop: 0 after the window's own end, the foreign
// code otherwise. destroyed_ tells the two apart, so it is cleared first.
int UxNameEntryWindow::run() {
    destroyed_ = false;
    if (isLive()) pf::SetTimer(hwnd_, kHighlightTimer, kHighlightMs);
    pf::MSG msg{};
    pf::BOOL got = 0;
    while ((got = pf::GetMessageA(&msg, nullptr, 0, 0)) > 0) {
        if (msg.message == pf::WM_CLOSE && msg.hwnd == hwnd_) pf::KillTimer(hwnd_, kHighlightTimer);
        // Taken for whichever window it was sent to. The loop goes on after finish, until the
        // posted close has destroyed the window and the quit arrives.
        if (msg.message == kNameEntryEndModal) {
            finish(true);
            continue;
        }
        // Checked before TranslateMessage, so a key that is used up produces no character message
        // for the edit.
        if (msg.message == pf::WM_KEYDOWN && edit_ != nullptr && msg.hwnd == edit_ &&
            onEditKey(static_cast<int>(msg.wParam)))
            continue;
        pf::TranslateMessage(&msg);
        pf::DispatchMessageA(&msg);
    }
    if (got == 0 && !destroyed_) {
        // Someone else's WM_QUIT: the field keeps its text, the window goes
        // and the quit goes back for the loop outside.
        leaving_ = true;
        // Must come before DestroyWindow, because onDestroy removes the edit without reading its
        // text.
        if (edit_ != nullptr && activeField_ >= 0) names_[activeField_] = editText(edit_).c_str();
        if (hwnd_ != nullptr) {
            pf::KillTimer(hwnd_, kHighlightTimer);
            pf::DestroyWindow(hwnd_);
        }
        leaving_ = false;
        pf::PostQuitMessage(static_cast<int>(msg.wParam));
        return static_cast<int>(msg.wParam);
    }
    return static_cast<int>(msg.wParam);
}
