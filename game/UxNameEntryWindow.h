// UxNameEntryWindow: the name entry over the view. A full picture with four
// fields (family name, its reading, given name, its reading), a panel of 60
// kana keys, a grid of characters for the chosen key and two buttons
// (finish, reset to the default names). The player types into an edit
// control over the active field or picks characters from the grid; the
// window runs its own message loop on the main thread while the engine's
// thread waits in SendMessage.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "host/FCViewport.h"
#include "surface/FCVSurface.h"
#include "viewport/FCPrintArea.h"

class UxNameEntryWindow : public FCViewport {
public:
    static constexpr int kFieldCount = 4;
    static constexpr int kKeyCount = 60;
    static constexpr int kColumns = 24;
    static constexpr int kRows = 18;
    static constexpr int kCellSize = 18;
    static constexpr int kMaxCells = 512;
    static constexpr int kMaxGridText = 1024;
    // Edit limits in bytes: name fields (0 and 2) and reading fields.
    static constexpr int kNameLimit = 8;
    static constexpr int kReadingLimit = 12;
    // The key panel: 5 keys a row, each 26 x 24 pixels.
    static constexpr int kKeyColumns = 5;
    static constexpr int kKeyWidth = 26;
    static constexpr int kKeyHeight = 24;
    // The highlight timer.
    static constexpr pf::UINT_PTR kHighlightTimer = 1;
    static constexpr pf::UINT kHighlightMs = 200;
    // Highlight states.
    static constexpr int kNoHighlight = 0;
    static constexpr int kFinishHighlight = 1;
    static constexpr int kResetHighlight = 2;
    // The full-width space and the code page of the grid.
    static constexpr std::uint16_t kWideSpace = 0x8140;
    // The first and last code of the JIS level-1 kanji in Shift-JIS.
    static constexpr std::uint16_t kLevelOneFirst = 0x889F;
    static constexpr std::uint16_t kLevelOneLast = 0x9872;

    UxNameEntryWindow(pf::HWND parent, int x, int y, int width, int height);
    ~UxNameEntryWindow() override;

    // The rectangles (client coordinates): fields 0-3, the key panel, the
    // grid and the two buttons.
    static FCRect fieldRect(int field);
    static FCRect keyPanelRect();
    static FCRect gridRect();
    static FCRect buttonRect(int button);  // 1 finish, 2 reset

    // An 8-bit picture copied into the window's picture at (x, y); false
    // (the area left as it is) when it is missing or cannot be read.
    bool loadBackground(const char* path, int x, int y);
    // Button 1 normal and highlighted, button 2 normal and highlighted.
    void loadButtons(const char* finish, const char* finishLit, const char* reset, const char* resetLit);
    void setNames(const FCString* names);
    void getNames(FCString* names) const;
    // Both print areas in "ＭＳ 明朝" 18 pixels, weight 400, Shift-JIS,
    // white; the grid area over the grid.
    void setUpAreas();
    // Draws the four fields and activates field 0.
    void start();
    // The loop; the WM_QUIT code. A WM_QUIT the window did not cause ends
    // it too (the window keeps the field's text and goes) and is posted
    // again for the loop outside.
    int run();

    // ---- What the player does ----

    // Takes the edit control's text into the field it edits, then puts an
    // edit control over the new field (see the source for the grid).
    void activateField(int field);
    // A key of the panel by its number.
    void pressKey(int key);
    // A click at a client point: a field, the key panel, the grid or a
    // button.
    void clickAt(int x, int y);
    // Stores the edit control's text when asked, ends editing and posts
    // WM_CLOSE.
    void finish(bool takeText);
    // The default names back, editing ended, field 0 active.
    void resetNames();
    // The highlight of the button under the cursor.
    void checkHighlight();

    // ---- The grid ----

    // The grid of a key for a name or a reading field, row by row, 0 for
    // an empty cell; the number of cells (at most capacity).
    static int buildGrid(int key, bool nameField, std::uint16_t* cells, int capacity);
    // The Shift-JIS range of the level-1 kanji whose reading begins with
    // the kana of a key: false when no kanji does.
    static bool kanjiRange(int key, std::uint16_t& first, std::uint16_t& last);

    pf::LRESULT onDestroy(pf::WPARAM wParam, pf::LPARAM lParam) override;
    pf::LRESULT onTimer(pf::WPARAM wParam, pf::LPARAM lParam) override;
    pf::LRESULT onMouseMove(pf::WPARAM wParam, pf::LPARAM lParam) override;
    pf::LRESULT onCommand(pf::WPARAM wParam, pf::LPARAM lParam) override;
    pf::LRESULT onLButtonDown(pf::WPARAM wParam, pf::LPARAM lParam) override;

    int getActiveField() const { return activeField_; }
    int getCurrentKey() const { return currentKey_; }
    pf::HWND getEdit() const { return edit_; }
    int getCellCount() const { return cellCount_; }
    std::uint16_t getCell(int index) const;
    const char* getGridText() const { return gridText_.data(); }
    int getHighlight() const { return highlight_; }

private:
    void drawField(int field);
    void drawGrid();
    void clearGrid();
    // Copies a button picture into its rectangle.
    void drawButton(int button, bool lit);
    // The bytes of the text at the edit control's selection, when the
    // field's limit leaves room for them.
    void insertAtCaret(const char* bytes);
    // The selection, or the character before the caret.
    void deleteAtCaret();
    // Puts the window's background back over a rectangle.
    void restoreBackground(const FCRect& rect);
    // Keys for the edit control: true when the loop took the key.
    bool onEditKey(int key);
    void destroyEdit();
    int limitOf(int field) const;

    FCPrintArea fieldArea_;
    FCPrintArea gridArea_;
    pf::HWND edit_ = nullptr;
    int activeField_ = -1;
    int currentKey_ = -1;
    std::array<FCString, kFieldCount> names_;
    int columns_ = kColumns;
    int rows_ = kRows;
    std::array<char, kMaxGridText> gridText_{};
    std::array<std::uint16_t, kMaxCells> cells_{};
    int cellCount_ = 0;
    std::array<std::unique_ptr<FCVSurface>, 4> buttons_;
    int highlight_ = kNoHighlight;
    // The picture as loaded, to clear fields and the grid with.
    std::unique_ptr<FCVSurface> background_;
    bool leaving_ = false;
    bool destroyed_ = false;
};
