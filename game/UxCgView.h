// UxCgView: the window beside the game that shows one picture at its own
// size. The engine opens, changes and closes it through the manager
// window. So far it only keeps its window; it shows no picture yet.
#pragma once

#include "viewport/FCWindow.h"

class UxCgView : public FCWindow {
public:
    // Fit the window to a picture when it is loaded; keep the picture's
    // proportions while the player sizes the window.
    static constexpr unsigned kFitToPicture = 1u << 0;
    static constexpr unsigned kKeepProportions = 1u << 1;

    explicit UxCgView(pf::HWND parent);

    int windowKind() override;         // 23
    const char* className() override;  // "UxCgView"
    const char* windowTitle() override;
    pf::DWORD style() override;        // 0x80C50000

    // Shows the picture of the file stored at the offset.
    void show(const char* fileName, long offset);
    // Sizes the window so that its client area has that size.
    void setClientSize(int width, int height);

    unsigned getFlags() const { return flags_; }
    void setFlags(unsigned flags) { flags_ = flags; }

private:
    unsigned flags_ = 0;
};
