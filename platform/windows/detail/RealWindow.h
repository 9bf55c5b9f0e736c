// Inside the layer: the real SDL window that shows one visible top-level
// logical window, with its renderer and the streaming texture its
// framebuffer is uploaded to. Used on the platform thread only.
//
// Where SDL renders in software, there is no streaming texture: the dirty
// areas of the framebuffer are copied once, straight into the window's own
// surface (converted there only when its format differs), a software
// renderer over that surface draws the GPU surfaces and the composition on
// top, and only the changed areas are shown.
//
// A window with a caption gets the desktop's real decoration and shows its
// client area (the logical frame around it is what the decoration stands
// for); any other window is shown whole, without decoration.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/Geometry.h"
#include "platform/kernel/Types.h"
#include "platform/windows/detail/CompositionPicture.h"
#include "platform/windows/detail/CursorShape.h"
#include "platform/windows/internal/Displays.h"
#include "platform/windows/detail/GpuSurfaces.h"

namespace platform::detail {

struct Framebuffer;

// What the platform thread knows of one top-level window, copied under the
// tree lock.
struct TopLevelView {
    HWND handle = nullptr;
    DWORD thread = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT rect{0, 0, 0, 0};    // screen coordinates
    RECT client{0, 0, 0, 0};  // screen coordinates
    std::string text;         // multibyte, active code page
    bool visible = false;     // WS_VISIBLE
    bool iconic = false;
    bool zoomed = false;
    // Whether the player may size it (a sizing frame whose edges size it),
    // and its smallest window size.
    bool sizable = false;
    SIZE minTrack{0, 0};
    HWND owner = nullptr;
    std::shared_ptr<Framebuffer> frame;
    HICON iconHandle = nullptr;
    std::shared_ptr<const CursorShape> icon;  // its picture, when it has one

    bool decorated() const;
    // The part of the window the real window shows, screen coordinates.
    RECT shownArea() const;
    // The smallest shown area the desktop lets the player size it to.
    SIZE minShown() const;
};

// A GPU surface as one real window draws it.
struct GpuPlacement {
    std::shared_ptr<GpuSurfaceState> state;
    POINT origin{0, 0};         // the window's client corner in the shown area
    std::vector<RECT> visible;  // where the window is seen, shown-area coordinates
};

class RealWindow {
public:
    explicit RealWindow(const TopLevelView& view);
    ~RealWindow();
    RealWindow(const RealWindow&) = delete;
    RealWindow& operator=(const RealWindow&) = delete;

    // Whether SDL made the window and a renderer for it.
    bool valid() const { return renderer_ != nullptr; }
    Uint32 id() const { return id_; }
    SDL_Window* window() const { return window_; }
    HWND handle() const { return handle_; }
    DWORD thread() const { return thread_; }
    // Where the shown area lies on the screen, as last applied.
    const RECT& area() const { return area_; }
    // The logical window rectangle and client rectangle as last seen.
    const RECT& rect() const { return rect_; }
    bool decorated() const { return decorated_; }

    // Brings the real window in line with the logical one. `owner` is the
    // real window of the logical owner, if it has one. A borderless window
    // that covers a display, or a frame whose client area covers one, goes
    // full screen there, in the mode set for that display when there is
    // one, and comes back to its place when it leaves it.
    void apply(const TopLevelView& view, SDL_Window* owner, const std::vector<Display>& displays);

    // The GPU surfaces drawn over the picture from now on.
    void setSurfaces(std::vector<GpuPlacement> surfaces);
    // The input method's composition, drawn over everything at a point of
    // the shown area; an empty picture takes it away.
    void setOverlay(CompositionPicture picture, POINT at);
    // Where the pointer is over the window (shown-area coordinates), and
    // that it left it: a window with a menu button draws the button at its
    // client area's corner while the pointer is near it.
    void notePointer(int x, int y);
    void pointerLeft();
    bool showsMenuButton() const { return menuButton_ && pointerNear_; }
    // Uploads what the framebuffer lists as dirty and presents, when
    // anything changed since the last present or `force` is set; true when
    // it presented.
    bool present(bool force);
    // Draws the whole picture and reads it back, then presents.
    bool readBack(std::vector<DWORD>& pixels, LONG& width, LONG& height);
    DWORD presents() const { return presents_; }

    // The textures are gone or stale (a reset renderer): everything is
    // uploaded again at the next present.
    void resetTextures();
    void expose() { exposed_ = true; }

    // Events the window reports. Each answers whether the change came from
    // the desktop (true) rather than being the echo of what apply() asked.
    bool movedTo(POINT position);
    bool resizedTo(SIZE size);
    // A drag of the left or top edge reaches SDL as a move and then a size
    // change of the same moment. The desktop's move notes the shown area it
    // left; sizingStart answers it for a size change within a millisecond
    // of that move, else the shown area now.
    void noteDesktopMove(const RECT& left, Uint32 at);
    RECT sizingStart(Uint32 at) const;
    bool inFullScreen() const { return fullScreen_ != FullScreen::None; }
    bool minimisedNow(bool minimised);
    bool maximisedNow(bool maximised);

private:
    // A window that would cover a display where the desktop gives no one
    // full screen (X11 without a window manager): true while it is held as
    // it was, its logical window asked back to its windowed state.
    bool holdRefusedFullScreen(const TopLevelView& view, const std::vector<Display>& displays);
    // Goes into or out of full screen; true when it left it.
    bool applyFullScreen(const TopLevelView& view, const std::vector<Display>& displays);
    void applyGeometry(const TopLevelView& view, bool force);
    void createRenderer();
    // Direct drawing: a software renderer over the window's current
    // surface, made again when SDL replaced the surface; false when the
    // window has none.
    bool attachSurface();
    void ensureTexture();
    // Direct drawing: the areas of the framebuffer copied into the window
    // surface, in shown-area coordinates.
    void copyToSurface(const std::vector<RECT>& areas);
    // Direct drawing: shows what changed in the surface, or all of it.
    void showSurface(bool whole);
    void upload();
    void uploadSurfaces();
    void render();
    void drawMenuButton();
    void dropSurfaceTextures();
    // The texture GPU surfaces are scaled into before they are cut to the
    // visible parts; false when the renderer cannot make one.
    bool ensureScratch();

    HWND handle_;
    DWORD thread_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    bool direct_ = false;                  // drawing into the window surface
    SDL_Surface* surface_ = nullptr;       // the surface the renderer draws into
    void* surfacePixels_ = nullptr;        // and its pixels, which SDL may replace
    std::vector<SDL_Rect> shownChanges_;   // direct drawing: areas changed since the last show
    bool wholeChanged_ = false;            // direct drawing: show all of it
    Uint32 id_ = 0;
    LONG textureWidth_ = 0;
    LONG textureHeight_ = 0;

    std::shared_ptr<Framebuffer> frame_;
    RECT rect_{0, 0, 0, 0};
    RECT area_{0, 0, 0, 0};
    POINT inset_{0, 0};  // the shown area's corner in the framebuffer
    bool decorated_ = false;
    bool resizable_ = false;
    SIZE minShown_{0, 0};
    bool shown_ = false;
    bool iconic_ = false;
    bool zoomed_ = false;
    bool topmost_ = false;
    SDL_Window* owner_ = nullptr;
    std::string title_;
    std::shared_ptr<const CursorShape> icon_;
    enum class FullScreen { None, Desktop, Mode } fullScreen_ = FullScreen::None;
    DisplayMode fullScreenMode_;
    // The shown area full screen was refused for, while the logical window
    // still asks for it.
    bool refused_ = false;
    RECT refusedArea_{0, 0, 0, 0};

    struct SurfaceTexture {
        SDL_Texture* texture = nullptr;
        std::uint64_t generation = ~std::uint64_t{0};
    };
    std::vector<GpuPlacement> surfaces_;
    std::map<const GpuSurfaceState*, SurfaceTexture> surfaceTextures_;
    CompositionPicture overlay_;
    POINT overlayAt_{0, 0};
    SDL_Texture* overlayTexture_ = nullptr;
    bool overlayChanged_ = false;
    bool menuButton_ = false;   // a caption and a system menu
    bool pointerNear_ = false;  // near the menu button
    SDL_Texture* scratch_ = nullptr;
    LONG scratchWidth_ = 0;
    LONG scratchHeight_ = 0;
    bool surfacesChanged_ = false;

    bool fullUpload_ = true;
    bool exposed_ = true;
    DWORD presents_ = 0;
    // Positions and sizes asked for lately, so that their echoes are known.
    std::deque<POINT> askedPositions_;
    std::deque<SIZE> askedSizes_;
    // The desktop's last move: the shown area before it, and when.
    RECT movedFrom_{0, 0, 0, 0};
    Uint32 movedAt_ = 0;
    bool movedByDesktop_ = false;
};

}  // namespace platform::detail
