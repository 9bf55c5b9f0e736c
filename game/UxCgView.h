// UxCgView: the window beside the game that shows one picture at its own
// size. The engine opens, changes and closes it through the manager
// window. The player may size it (the picture keeps its proportions): a
// fast stretch shows at once and a smooth one a second after the last
// change; a double click gives the picture its own size back, a right
// click closes the window.
#pragma once

#include <memory>

#include "surface/FCVSurface24.h"
#include "viewport/FCWindow.h"

class UxCgView : public FCWindow {
public:
    // Fit the window to a picture when it is loaded; keep the picture's
    // proportions while the player sizes the window; a smooth redraw is
    // pending (timer kSmoothTimer runs).
    static constexpr unsigned kFitToPicture = 1u << 0;
    static constexpr unsigned kKeepProportions = 1u << 1;
    static constexpr unsigned kSmoothPending = 1u << 24;
    // The timer of the smooth redraw and its delay after the last change.
    static constexpr pf::UINT_PTR kSmoothTimer = 1;
    static constexpr pf::UINT kSmoothDelay = 1000;

    explicit UxCgView(pf::HWND parent);
    // Closes a live window first, so that its picture goes with it.
    ~UxCgView() override;

    int windowKind() override;         // 23
    pf::UINT classStyle() override;    // the base's, with double clicks
    const char* className() override;  // "UxCgView"
    const char* windowTitle() override;
    pf::DWORD style() override;        // 0x80C50000

    // Loads the picture stored at the offset of the file (0: a file of its
    // own) and shows it; a missing or unreadable file leaves the viewer as
    // it was. With kFitToPicture the window takes the picture's size.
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

    // WM_CLOSE: the picture goes, the window is destroyed.
    int onClose() override;
    // WM_PAINT: the invalid part of the display surface.
    void paint(pf::PAINTSTRUCT& ps) override;
    // WM_TIMER: the smooth redraw.
    pf::LRESULT onTimer(pf::WPARAM wParam, pf::LPARAM lParam) override;
    // WM_LBUTTONDBLCLK: the picture's own size back.
    pf::LRESULT onLButtonDblClk(pf::WPARAM wParam, pf::LPARAM lParam) override;
    // WM_RBUTTONUP: closes the viewer.
    pf::LRESULT onRButtonUp(pf::WPARAM wParam, pf::LPARAM lParam) override;
    // WM_SIZE: the display surface at the client size, stretched fast.
    pf::LRESULT onSize(pf::WPARAM wParam, pf::LPARAM lParam) override;
    // WM_SIZING: with kKeepProportions and a picture, the rectangle keeps
    // the picture's proportions.
    pf::LRESULT onSizing(pf::WPARAM wParam, pf::LPARAM lParam) override;

    unsigned getFlags() const { return flags_; }
    void setFlags(unsigned flags) { flags_ = flags; }
    // The picture loaded last (null: none, or the player closed the
    // window since) and the picture as shown, at the client size.
    const FCVSurface24* getPicture() const { return picture_.get(); }
    const FCVSurface24& getDisplay() const { return display_; }

private:
    // The client area's size.
    pf::SIZE clientSize() const;
    // The whole picture resampled over the whole display surface.
    void resampleToDisplay();
    // Reads the picture at the offset of the file into the picture
    // surface (made when there is none); false when it could not be read.
    bool loadPicture(const char* fileName, long offset);

    std::unique_ptr<FCVSurface24> picture_;
    FCVSurface24 display_{false};
    unsigned flags_ = 0;
};
