// FCCaret: the caret of a window while it takes text input, over the
// platform's one caret per process. It keeps the caret's window and size,
// and saves the caret blink time when it makes the caret, to put it back
// when it destroys it.
#pragma once

#include "foundation/FCRect.h"
#include "platform/gdi/Gdi.h"
#include "platform/windows/Window.h"

class FCCaret {
public:
    FCCaret() = default;
    // destroyCaret.
    virtual ~FCCaret();

    FCCaret(const FCCaret&) = delete;
    FCCaret& operator=(const FCCaret&) = delete;

    // Destroys a previous caret first, then makes one for the window, width
    // x height (or of the bitmap), hidden, and saves the blink time. False
    // when a caret is still held (its destruction failed) or none can be
    // made.
    bool create(pf::HWND window, int width, int height, pf::HBITMAP bitmap = nullptr);
    // When a caret is held and goes: the blink time saved with it is put
    // back and every field is cleared. 0.
    int destroyCaret();
    // The caret's position; (-1, -1) without a caret.
    const FCPoint& getPos();
    // Moves the caret when there is one.
    void setPos(int x, int y);
    void show();
    void hide();

    bool exists() const { return window_ != nullptr; }
    pf::HWND getWindow() const { return window_; }
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    pf::UINT getSavedBlinkTime() const { return savedBlinkTime_; }

private:
    void clear();

    pf::HWND window_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    pf::UINT savedBlinkTime_ = 0;
    FCPoint position_{-1, -1};
};
