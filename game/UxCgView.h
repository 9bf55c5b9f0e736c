// UxCgView: the window beside the game that shows one picture at its own
// size. The engine opens, changes and closes it through the manager
// window. So far it keeps its window and the picture's proportions while
// the player sizes it; it loads and shows no picture yet.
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

    // The edges of WM_SIZING (1 left .. 8 bottom right).
    static constexpr int kEdgeLeft = 1;
    static constexpr int kEdgeRight = 2;
    static constexpr int kEdgeTop = 3;
    static constexpr int kEdgeTopLeft = 4;
    static constexpr int kEdgeTopRight = 5;
    static constexpr int kEdgeBottom = 6;
    static constexpr int kEdgeBottomLeft = 7;
    static constexpr int kEdgeBottomRight = 8;
    // Corrects a rectangle being sized by the edge to the proportions of a
    // width x height picture (both above 0, as the rectangle's sides): the
    // side that follows the edge dragged moves. An edge outside 1-8 leaves
    // it as it is.
    static void keepProportions(int edge, int width, int height, pf::RECT& rect);

    // WM_SIZING: with kKeepProportions and a picture size, the rectangle
    // keeps the picture's proportions.
    pf::LRESULT onSizing(pf::WPARAM wParam, pf::LPARAM lParam) override;

    // The size of the picture shown (0 x 0: none).
    void setPictureSize(int width, int height) {
        pictureWidth_ = width;
        pictureHeight_ = height;
    }

    unsigned getFlags() const { return flags_; }
    void setFlags(unsigned flags) { flags_ = flags; }

private:
    unsigned flags_ = 0;
    int pictureWidth_ = 0;
    int pictureHeight_ = 0;
};
