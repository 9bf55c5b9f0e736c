// UxTextInputWindow: lets the player type one text for the engine. The host
// window makes it over the game's picture, it puts an edit control over the
// requested area and runs its own message loop on the main thread until the
// player confirms (Return, a left click beside the area), cancels (Escape, a
// right click beside it) or the engine ends the loop (1123). Every ending
// takes the edit control's text back; the outcome alone tells whether the
// player confirmed.
#pragma once

#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "viewport/FCChildWindow.h"
#include "viewport/FCFont.h"

struct TextInputRecord;

class UxTextInputWindow : public FCChildWindow {
public:
    // The limit a new window has, and the one the host gives for a request
    // without one.
    static constexpr int kInitialLimit = 40;
    static constexpr int kRequestDefaultLimit = 54;
    static constexpr int kMinFontHeight = 4;
    // Outcomes.
    static constexpr int kEnded = 0;
    static constexpr int kConfirmed = 1;
    static constexpr int kCancelled = -1;

    UxTextInputWindow(pf::HWND parent, int x, int y, int width, int height);
    ~UxTextInputWindow() override;

    void setLimit(int bytes) { limit_ = bytes; }
    void setText(const FCString& text) { text_ = text; }
    void takeText(FCString& out) const { out = text_; }

    // The area from the record, the edit control over it, and the
    // viewport's own window hidden when it is live.
    void open(const TextInputRecord& record);
    // The edit control of the record (nothing when one exists or without a
    // record); see the source for the font it gets.
    void createEdit(const TextInputRecord* record);
    // The loop: until the window is destroyed; the outcome. A WM_QUIT that
    // the window did not cause ends it too (the window taking its text and
    // going) and is posted again for the loop outside.
    int run();
    // Takes the edit control's text (an empty control keeps the text
    // there was), destroys the control and posts WM_CLOSE.
    void finish();

    pf::LRESULT onDestroy(pf::WPARAM wParam, pf::LPARAM lParam) override;

    // The character height for a requested height over an area's height of
    // that many lines.
    static int fontHeight(int requested, int areaHeight, int lines);

    int getOutcome() const { return outcome_; }
    int getLimit() const { return limit_; }
    pf::HWND getEdit() const { return edit_; }
    const FCRect& getArea() const { return area_; }
    const FCFont& getFont() const { return font_; }

private:
    // The loop's look at one message before it is dispatched.
    void route(const pf::MSG& msg);
    // The edit control's text into text_ (when it has any).
    void takeEditText();

    FCRect area_;
    FCString text_;
    int limit_ = kInitialLimit;
    pf::HWND edit_ = nullptr;
    int outcome_ = kEnded;
    FCFont font_;
    // Set while the window goes because a foreign WM_QUIT came: its
    // WM_DESTROY then posts none of its own.
    bool leaving_ = false;
    bool destroyed_ = false;
};
