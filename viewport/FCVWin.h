// FCVWin: the thinnest window holder: a window handle with a name, and the
// drawing requests that need nothing but the handle. Every window class of
// the engine derives from it; the engine manager's window list holds FCVWin
// pointers and finds its windows by name or by handle (operator==).
//
// It is also the window that the transitions and the frame player of
// surface/ draw into (SurfaceServices::ViewWindow): the kind, the drawing
// requests and the picture surface, which the viewports answer.
#pragma once

#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "platform/windows/Window.h"
#include "surface/SurfaceServices.h"

class FCVWin : public SurfaceServices::ViewWindow {
public:
    // Window kinds: the number each window class answers from windowKind,
    // and the creation kinds of the engine manager.
    static constexpr int kVWin = 1;
    static constexpr int kWindow = 2;
    static constexpr int kChildWindow = 4;
    static constexpr int kViewport = 5;
    static constexpr int kPopupViewport = 6;
    static constexpr int kAnimatedControl = 7;
    static constexpr int kPopupViewportUntitled = 8;  // creation kind only
    static constexpr int kScreenWindow = 12;
    static constexpr int kViewport24 = 13;
    static constexpr int kLayerViewport = 14;
    static constexpr int kDummyWindow = 19;
    static constexpr int kAviView = 37;

    // No handle, empty name.
    FCVWin() = default;
    explicit FCVWin(pf::HWND hwnd) : hwnd_(hwnd) {}
    FCVWin(pf::HWND hwnd, const FCString& name) : hwnd_(hwnd), name_(name) {}
    FCVWin(const FCVWin&) = default;
    FCVWin& operator=(const FCVWin&) = default;

    // The virtual operations, in their fixed order (window classes derived
    // from FCWindow add theirs behind these).
    virtual ~FCVWin() = default;
    // 1 here; each class answers its own kind.
    int windowKind() override;
    // Gives the live window a new size, its top-left corner staying where
    // it is (MoveWindow). FALSE without a live window.
    virtual pf::BOOL resize(int width, int height, bool repaint);
    // redraw of (x, y, width, height), normalised.
    virtual void redrawArea(int x, int y, int width, int height, bool erase);
    // invalidate, then update.
    void redraw(const FCRect* rect, bool erase) override;
    // UpdateWindow of a live window.
    void update() override;
    // invalidate of (x, y, width, height), normalised.
    virtual void invalidateArea(int x, int y, int width, int height, bool erase);
    // InvalidateRect of a live window; a null rectangle is the whole client
    // area.
    void invalidate(const FCRect* rect, bool erase) override;

    // The window as surface/ sees it. A plain window shows no picture and
    // holds no inner window; the viewports answer theirs.
    FCVSurface* pictureSurface() override { return nullptr; }
    FCVSurface24* pictureSurface24() override { return nullptr; }
    ViewWindow* innerWindow() override { return nullptr; }
    // Nothing here: only the 8-bit viewport keeps magnify containers.
    void updateMagnify(const FCRect& /*rect*/) override {}

    // With a name on the other side, equal when the names are (byte for
    // byte); with none, when the handles are.
    bool operator==(const FCVWin& other) const;
    bool operator!=(const FCVWin& other) const { return !(*this == other); }
    // The names compared.
    bool operator==(const FCString& name) const { return name_ == name; }
    bool operator!=(const FCString& name) const { return !(name_ == name); }

    // PostMessageA to the parent of a live window that has one; 0 (nothing
    // posted) otherwise.
    pf::BOOL postToParent(pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) const;

    // ShowWindow of a live window; hide is show (SW_HIDE).
    void show(int command);
    void hide() { show(pf::SW_HIDE); }

    pf::HWND getHwnd() const { return hwnd_; }
    const FCString& getName() const { return name_; }
    // The handle names a window that is still there.
    bool isLive() const { return hwnd_ != nullptr && pf::IsWindow(hwnd_) != 0; }

protected:
    pf::HWND hwnd_ = nullptr;
    FCString name_;
};
