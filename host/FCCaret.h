// FCCaret: the caret of a window, over the platform's one caret per
// process. The platform caret is drawn steadily and never blinks, so there
// is no blink time to keep or give back.
#pragma once

#include "platform/gdi/Gdi.h"
#include "platform/windows/Window.h"

class FCCaret {
public:
    FCCaret() = default;
    // destroyCaret when one was made.
    virtual ~FCCaret();

    FCCaret(const FCCaret&) = delete;
    FCCaret& operator=(const FCCaret&) = delete;

    // Destroys a previous caret and makes one for the window, width x
    // height, or of the bitmap when one is given; true when it was made.
    bool create(pf::HWND window, int width, int height, pf::HBITMAP bitmap = nullptr);
    // Destroys the caret when there is one.
    void destroyCaret();
    // The caret's position; (-1, -1) without a caret.
    pf::POINT getPos() const;
    // Moves the caret when there is one.
    void setPos(int x, int y);
    void show();
    void hide();

    bool exists() const { return window_ != nullptr; }

private:
    pf::HWND window_ = nullptr;
};
