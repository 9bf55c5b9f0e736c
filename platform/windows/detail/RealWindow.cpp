/*
 * Keeps one SDL window in line with a logical top-level window and draws its picture. apply
 * compares a view with what was last set and makes SDL calls for the differences; present then
 * uploads the changed parts of the framebuffer and the GPU surfaces, renders them with the overlay
 * and menu button on top, and shows the result. Drawing goes through a streaming texture, or in
 * direct mode straight into the window's surface. Reports from the desktop come in through
 * movedTo, resizedTo, minimisedNow and maximisedNow, which tell echoes of our own requests from
 * real changes. Flags such as fullUpload_ and exposed_ carry pending work to the next present.
 */
#include "platform/windows/detail/RealWindow.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <utility>

#include "platform/text/CodePage.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"
#include "platform/windows/detail/Framebuffer.h"
#include "platform/windows/detail/FullScreenGrant.h"
#include "platform/windows/detail/WindowMetrics.h"
#include "platform/gdi/internal/RegionShape.h"

namespace platform::detail {
namespace {

// How many asked positions and sizes are remembered for telling echoes.
constexpr std::size_t kRememberedAsks = 8;

LONG widthOf(const RECT& r) { return r.right - r.left; }
LONG heightOf(const RECT& r) { return r.bottom - r.top; }

bool sameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A text that cannot be converted from the ANSI code page gives an empty title.
std::string titleOf(const std::string& text) {
    std::optional<std::string> utf8 = toUtf8(GetACP(), text);
    return utf8 ? *utf8 : std::string();
}

// The display a window covers (its shown area is the display's), which
// takes it full screen; null when it covers none or is minimised.
const Display* displayCoveredBy(const TopLevelView& view, const std::vector<Display>& displays) {
    if (view.iconic) return nullptr;
    const RECT shown = view.shownArea();
    for (const Display& display : displays) {
        // The match must be exact: on a display of 1920x1080 at (0,0), a shown area one pixel
        // narrower does not count as covering it. Displays with a negative SDL index are passed
        // over.
        if (display.sdlIndex >= 0 && sameRect(shown, display.bounds)) return &display;
    }
    return nullptr;
}

template <class T>
void remember(std::deque<T>& list, const T& value) {
    list.push_back(value);
    if (list.size() > kRememberedAsks) list.pop_front();
}

}  // namespace

// WS_CAPTION is two bits (WS_BORDER and WS_DLGFRAME), so the whole mask is compared: a window with
// WS_BORDER alone is not decorated.
bool TopLevelView::decorated() const { return (style & WS_CAPTION) == WS_CAPTION; }

RECT TopLevelView::shownArea() const { return decorated() ? client : rect; }

// minTrack counts the logical frame, which the shown area of a decorated window leaves out, so the
// frame is taken off. With a window of 200x150, a client area of 184x111 and a minTrack of 136x39,
// the frame is 16x39 and the result 120x1: the height comes to 0 and is raised to 1.
SIZE TopLevelView::minShown() const {
    const RECT area = shownArea();
    const LONG frameX = widthOf(rect) - widthOf(area);
    const LONG frameY = heightOf(rect) - heightOf(area);
    return SIZE{std::max<LONG>(1, minTrack.cx - frameX), std::max<LONG>(1, minTrack.cy - frameY)};
}

RealWindow::RealWindow(const TopLevelView& view) : handle_(view.handle), thread_(view.thread) {
    decorated_ = view.decorated();
    resizable_ = decorated_ && view.sizable;
    const RECT area = view.shownArea();
    // The window is created hidden; the first apply shows it once its state, geometry and icon are
    // set.
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (!decorated_) flags |= SDL_WINDOW_BORDERLESS;
    if (resizable_) flags |= SDL_WINDOW_RESIZABLE;
    if ((view.exStyle & WS_EX_TOOLWINDOW) != 0) flags |= SDL_WINDOW_UTILITY;
    if ((view.exStyle & WS_EX_TOOLWINDOW) != 0 || (view.owner != nullptr && (view.exStyle & WS_EX_APPWINDOW) == 0))
        flags |= SDL_WINDOW_SKIP_TASKBAR;
    if ((view.exStyle & WS_EX_TOPMOST) != 0) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    title_ = titleOf(view.text);
    window_ = SDL_CreateWindow(title_.c_str(), area.left, area.top, std::max<LONG>(1, widthOf(area)),
                               std::max<LONG>(1, heightOf(area)), flags);
    // A failed creation leaves window_ and renderer_ null, and apply, present and readBack then
    // return at once.
    if (window_ == nullptr) return;
    id_ = SDL_GetWindowID(window_);
    minShown_ = view.minShown();
    SDL_SetWindowMinimumSize(window_, minShown_.cx, minShown_.cy);
    topmost_ = (view.exStyle & WS_EX_TOPMOST) != 0;
    area_ = area;
    // The place and size given at creation count as asked for, so the desktop's first reports of
    // them are taken as echoes and not as moves by the user.
    remember(askedPositions_, POINT{area.left, area.top});
    remember(askedSizes_, SIZE{widthOf(area), heightOf(area)});
    createRenderer();
}

// Textures go before their renderer and the renderer before its window: SDL_DestroyRenderer frees
// the textures it still has, so destroying them afterwards would use dead pointers.
RealWindow::~RealWindow() {
    dropSurfaceTextures();
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
}

void RealWindow::createRenderer() {
    // The accelerated renderer where there is one. Where SDL would render in
    // software, the window's surface is drawn into directly, and only when
    // the window has none through SDL's software renderer of the window.
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    SDL_RendererInfo info{};
    if (renderer_ != nullptr && SDL_GetRendererInfo(renderer_, &info) == 0 &&
        (info.flags & SDL_RENDERER_SOFTWARE) == 0)
        return;
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    // Cleared because attachSurface destroys whatever renderer_ still points to.
    renderer_ = nullptr;
    direct_ = true;
    if (attachSurface()) return;
    direct_ = false;
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
}

bool RealWindow::attachSurface() {
    SDL_Surface* current = SDL_GetWindowSurface(window_);
    if (current == nullptr) return false;
    // The pixel address is compared as well as the surface pointer, since SDL may allocate a new
    // surface where the old one was.
    if (current == surface_ && current->pixels == surfacePixels_ && renderer_ != nullptr) return true;
    // A new surface (the window was resized): what was drawn with the old
    // one goes, and everything is copied again.
    dropSurfaceTextures();
    // The old software renderer draws into the old surface, so it is replaced together with it.
    // Its textures were dropped just before, while it was still there.
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    surface_ = current;
    surfacePixels_ = current->pixels;
    renderer_ = SDL_CreateSoftwareRenderer(current);
    fullUpload_ = true;
    return renderer_ != nullptr;
}

void RealWindow::apply(const TopLevelView& view, SDL_Window* owner, const std::vector<Display>& displays) {
    // While a refused full screen is held, nothing of the view is taken up, neither title nor
    // geometry, and the window stays as the last accepted view left it.
    if (window_ == nullptr || holdRefusedFullScreen(view, displays)) return;
    frame_ = view.frame;
    rect_ = view.rect;
    const bool decorated = view.decorated();
    const bool resizable = decorated && view.sizable;
    if (decorated != decorated_) {
        decorated_ = decorated;
        SDL_SetWindowBordered(window_, decorated ? SDL_TRUE : SDL_FALSE);
        fullUpload_ = true;
    }
    if (resizable != resizable_) {
        resizable_ = resizable;
        SDL_SetWindowResizable(window_, resizable ? SDL_TRUE : SDL_FALSE);
    }
    const SIZE minShown = view.minShown();
    if (minShown.cx != minShown_.cx || minShown.cy != minShown_.cy) {
        minShown_ = minShown;
        SDL_SetWindowMinimumSize(window_, minShown.cx, minShown.cy);
    }
    const RECT area = view.shownArea();
    // Where the shown area starts within the framebuffer, which covers the whole logical window.
    // With the window at (100,100) and its client area at (108,131), the inset is (8,31), and
    // framebuffer pixel (8,31) appears at the real window's (0,0).
    inset_ = POINT{area.left - view.rect.left, area.top - view.rect.top};
    const bool menuButton = decorated && (view.style & WS_SYSMENU) != 0;
    if (menuButton != menuButton_) {
        menuButton_ = menuButton;
        // With the pointer away, the button's coming or going asks for no new picture.
        if (pointerNear_) fullUpload_ = true;
    }
    // Out of full screen the window goes back to its place at once.
    const bool leftFullScreen = applyFullScreen(view, displays);
    applyGeometry(view, leftFullScreen);
    const std::string title = titleOf(view.text);
    if (title != title_) {
        title_ = title;
        SDL_SetWindowTitle(window_, title_.c_str());
    }
    // The surface wraps the icon's pixels and SDL_SetWindowIcon copies them, so the surface is
    // freed at once. A view without an icon, or with one that has no frames, leaves the real
    // window's icon as it was.
    if (view.icon != icon_) {
        icon_ = view.icon;
        if (icon_ && !icon_->frames.empty()) {
            const CursorImage& image = icon_->frames.front();
            if (SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
                    const_cast<DWORD*>(image.pixels.data()), image.width, image.height, 32, image.width * 4,
                    SDL_PIXELFORMAT_ARGB8888)) {
                SDL_SetWindowIcon(window_, surface);
                SDL_FreeSurface(surface);
            }
        }
    }
    const bool topmost = (view.exStyle & WS_EX_TOPMOST) != 0;
    if (topmost != topmost_) {
        topmost_ = topmost;
        SDL_SetWindowAlwaysOnTop(window_, topmost ? SDL_TRUE : SDL_FALSE);
    }
    if (owner != owner_) {
        owner_ = owner;
        // Keeps an owned window above its owner where the desktop allows.
        if (owner != nullptr) SDL_SetWindowModalFor(window_, owner);
    }
    if (!shown_) {
        shown_ = true;
        SDL_ShowWindow(window_);
        fullUpload_ = true;
    }
    if (view.iconic != iconic_) {
        iconic_ = view.iconic;
        if (iconic_)
            SDL_MinimizeWindow(window_);
        else
            SDL_RestoreWindow(window_);
    }
    // A change of zoom while minimised is left out of zoomed_ on purpose of the comparison: the
    // difference remains and is applied by the first apply after the window is restored. The
    // minimised state is therefore settled first.
    if (resizable_ && view.zoomed != zoomed_ && !iconic_) {
        zoomed_ = view.zoomed;
        if (zoomed_)
            SDL_MaximizeWindow(window_);
        else
            SDL_RestoreWindow(window_);
    }
}

// Asks the desktop for the view's place and size, each on its own. Going from (100,100)-(500,400)
// to (120,100)-(520,400) sets the position but not the size, since the width stays 400. While
// minimised or full screen it returns without touching area_, so the difference is still there to
// apply later. force is for leaving full screen, when area_ holds the display's bounds and both
// are asked for again.
void RealWindow::applyGeometry(const TopLevelView& view, bool force) {
    const RECT area = view.shownArea();
    if (view.iconic || fullScreen_ != FullScreen::None || (!force && sameRect(area, area_))) return;
    if (force || area.left != area_.left || area.top != area_.top) {
        SDL_SetWindowPosition(window_, area.left, area.top);
        remember(askedPositions_, POINT{area.left, area.top});
    }
    if (force || widthOf(area) != widthOf(area_) || heightOf(area) != heightOf(area_)) {
        SDL_SetWindowSize(window_, std::max<LONG>(1, widthOf(area)), std::max<LONG>(1, heightOf(area)));
        remember(askedSizes_, SIZE{widthOf(area), heightOf(area)});
    }
    area_ = area;
}

bool RealWindow::holdRefusedFullScreen(const TopLevelView& view, const std::vector<Display>& displays) {
    const Display* on = fullScreen_ == FullScreen::None ? displayCoveredBy(view, displays) : nullptr;
    const RECT shown = view.shownArea();
    // This area was refused before: the window is held without asking the desktop or posting the
    // restore command a second time. A different covering area, such as another display's, is
    // asked for anew.
    if (on != nullptr && refused_ && sameRect(shown, refusedArea_)) return true;
    // The desktop is asked only when the window covers a display and is not full screen yet; any
    // other view passes straight through and ends an earlier refusal.
    if (on == nullptr || fullScreenGranted(askFullScreenDesktop(window_),
                                           SIZE{widthOf(on->bounds), heightOf(on->bounds)})) {
        // Out of the refused area, the window shows its picture again.
        if (refused_) fullUpload_ = true;
        refused_ = false;
        return false;
    }
    // No one would give the window the screen: it keeps its place, size and
    // last picture (the framebuffer laid out for the whole screen is not
    // shown), and the logical window is asked back to its windowed state,
    // once for this area.
    refused_ = true;
    refusedArea_ = shown;
    frame_.reset();
    // Posted and not sent, so that this thread does not wait for the window's owner thread to
    // handle it.
    PostMessageA(handle_, WM_SYSCOMMAND, SC_RESTORE, 0);
    return true;
}

// Enters, changes or leaves full screen to match the view. True means that it was left just now,
// and apply then forces the windowed geometry.
bool RealWindow::applyFullScreen(const TopLevelView& view, const std::vector<Display>& displays) {
    const Display* on = displayCoveredBy(view, displays);
    // A display that carries a full-screen mode of its own is switched to that mode; otherwise the
    // window fills the desktop at its present resolution.
    const FullScreen wanted = on == nullptr      ? FullScreen::None
                              : on->fullScreen ? FullScreen::Mode
                                               : FullScreen::Desktop;
    // Being in Mode already is not enough to stop here: a display that goes from 640x480 to
    // 800x600 keeps the same state but needs the new mode set.
    if (wanted == fullScreen_ && (wanted != FullScreen::Mode || *on->fullScreen == fullScreenMode_)) return false;
    const bool leaving = wanted == FullScreen::None;
    if (!leaving) {
        // The display's area is what the window shows now; the desktop's
        // reports of it are echoes.
        area_ = on->bounds;
        remember(askedPositions_, POINT{area_.left, area_.top});
        remember(askedSizes_, SIZE{widthOf(area_), heightOf(area_)});
    }
    if (wanted == FullScreen::Mode) {
        fullScreenMode_ = *on->fullScreen;
        SDL_DisplayMode asked{SDL_PIXELFORMAT_UNKNOWN, fullScreenMode_.width, fullScreenMode_.height,
                              static_cast<int>(fullScreenMode_.frequency), nullptr};
        SDL_DisplayMode closest{};
        // SDL may have no exact match, so the closest mode is taken. When it finds none, the
        // window's display mode is left alone and full screen is entered all the same.
        if (SDL_GetClosestDisplayMode(on->sdlIndex, &asked, &closest) != nullptr)
            SDL_SetWindowDisplayMode(window_, &closest);
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN);
    } else {
        SDL_SetWindowFullscreen(window_, wanted == FullScreen::Desktop ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }
    fullScreen_ = wanted;
    fullUpload_ = true;
    return leaving;
}

void RealWindow::ensureTexture() {
    if (direct_) {
        const LONG width = attachSurface() ? surface_->w : 0;
        const LONG height = renderer_ != nullptr ? surface_->h : 0;
        if (width != textureWidth_ || height != textureHeight_) fullUpload_ = true;
        textureWidth_ = width;
        textureHeight_ = height;
        return;
    }
    // With a texture of its own, the picture has the size of the shown area, and a new size means
    // a new, empty texture that needs the whole picture. Without a texture the size check cannot
    // pass, so a failed creation is tried again at the next call.
    const LONG width = widthOf(area_);
    const LONG height = heightOf(area_);
    if (texture_ != nullptr && width == textureWidth_ && height == textureHeight_) return;
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    textureWidth_ = width;
    textureHeight_ = height;
    fullUpload_ = true;
    if (width <= 0 || height <= 0 || renderer_ == nullptr) return;
    // 0x00RRGGBB is SDL's RGB888.
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
}

void RealWindow::upload() {
    // Comes first because it may replace the target, which changes the size used for the cuts
    // below and sets fullUpload_.
    ensureTexture();
    if (!frame_) return;
    std::lock_guard<std::mutex> guard(frame_->lock);
    // Drawn into directly, the surface still holds what was drawn over the
    // picture last time: then all of it is copied again.
    const bool drawnOver = direct_ && (!surfaces_.empty() || !overlay_.pixels.empty() || surfacesChanged_ ||
                                       overlayChanged_);
    std::vector<RECT> areas;
    if (fullUpload_ || drawnOver) {
        areas.push_back(RECT{0, 0, frame_->width, frame_->height});
        // The whole framebuffer is about to be copied, so the single dirty areas are covered by
        // it.
        frame_->dirty.clear();
    } else {
        areas = std::exchange(frame_->dirty, {});
    }
    // With nothing to draw into, fullUpload_ is not cleared, so a pending full copy waits for a
    // target.
    if (direct_ ? renderer_ == nullptr : texture_ == nullptr) return;
    fullUpload_ = false;
    // The part of the framebuffer the texture shows.
    const RECT shown = intersectRects(
        RECT{inset_.x, inset_.y, inset_.x + textureWidth_, inset_.y + textureHeight_},
        RECT{0, 0, frame_->width, frame_->height});
    // Dirty areas are cut to what the window shows. With an inset of (8,31), a texture of 400x300
    // and a framebuffer of 416x339, the shown part is (8,31)-(408,331). A dirty area (0,0)-(20,40)
    // is cut to (8,31)-(20,40) and lands at (0,0) with a size of 12x9; one that lies wholly in the
    // frame drops out.
    std::vector<RECT> cuts;
    for (const RECT& dirty : areas) {
        const RECT cut = intersectRects(dirty, shown);
        if (!isEmptyRect(cut)) cuts.push_back(cut);
    }
    if (direct_) {
        copyToSurface(cuts);
        return;
    }
    for (const RECT& cut : cuts) {
        const SDL_Rect target{cut.left - inset_.x, cut.top - inset_.y, widthOf(cut), heightOf(cut)};
        // Points at the cut's first pixel. The row length passed to SDL is the framebuffer's, not
        // the cut's, so that SDL skips the rest of each row.
        const DWORD* first = frame_->pixels.data() + static_cast<std::size_t>(cut.top) * frame_->width + cut.left;
        SDL_UpdateTexture(texture_, &target, first, static_cast<int>(frame_->width) * 4);
    }
}

// The caller holds frame_'s lock and passes areas already cut to both the framebuffer and the
// surface; the row copy below does no bounds checks of its own.
void RealWindow::copyToSurface(const std::vector<RECT>& areas) {
    if (areas.empty()) return;
    // The framebuffer's words are the surface's own pixels in SDL's RGB888;
    // any other surface format is converted by SDL's blit, once.
    const bool sameFormat = surface_->format->format == SDL_PIXELFORMAT_RGB888;
    SDL_Surface* from = nullptr;
    if (!sameFormat) {
        // Wraps the framebuffer's pixels without copying, so it must be freed before the lock is
        // given up.
        from = SDL_CreateRGBSurfaceWithFormatFrom(frame_->pixels.data(), frame_->width, frame_->height, 32,
                                                  static_cast<int>(frame_->width) * 4, SDL_PIXELFORMAT_RGB888);
        if (from == nullptr) return;
    } else if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) {
        return;
    }
    for (const RECT& cut : areas) {
        SDL_Rect target{cut.left - inset_.x, cut.top - inset_.y, widthOf(cut), heightOf(cut)};
        // Recorded before the blit, because SDL_BlitSurface writes the clipped rectangle back into
        // target.
        shownChanges_.push_back(target);
        if (from != nullptr) {
            SDL_Rect source{cut.left, cut.top, widthOf(cut), heightOf(cut)};
            SDL_BlitSurface(from, &source, surface_, &target);
            continue;
        }
        const std::size_t bytes = static_cast<std::size_t>(widthOf(cut)) * 4;
        // Copied row by row, since the surface's pitch may be larger than its width times 4. With
        // an inset of 31, framebuffer row 40 goes to surface row 9.
        for (LONG y = cut.top; y < cut.bottom; ++y) {
            const DWORD* row = frame_->pixels.data() + static_cast<std::size_t>(y) * frame_->width + cut.left;
            auto* out = static_cast<Uint8*>(surface_->pixels) + static_cast<std::ptrdiff_t>(y - inset_.y) * surface_->pitch +
                        static_cast<std::ptrdiff_t>(cut.left - inset_.x) * 4;
            std::memcpy(out, row, bytes);
        }
    }
    if (from != nullptr) {
        SDL_FreeSurface(from);
    } else if (SDL_MUSTLOCK(surface_)) {
        SDL_UnlockSurface(surface_);
    }
}

// Drops everything made with the current renderer except the frame's texture, so it has to run
// before that renderer is destroyed. uploadSurfaces and render make the textures again when they
// find them missing, with their full contents.
void RealWindow::dropSurfaceTextures() {
    for (auto& [state, entry] : surfaceTextures_) {
        if (entry.texture != nullptr) SDL_DestroyTexture(entry.texture);
    }
    surfaceTextures_.clear();
    if (scratch_ != nullptr) SDL_DestroyTexture(scratch_);
    scratch_ = nullptr;
    if (overlayTexture_ != nullptr) SDL_DestroyTexture(overlayTexture_);
    overlayTexture_ = nullptr;
    overlayChanged_ = true;
}

void RealWindow::setOverlay(CompositionPicture picture, POINT at) {
    // An unchanged picture at the same place asks for no new present. The height needs no check of
    // its own: it follows from the pixels and the width.
    if (picture.pixels == overlay_.pixels && picture.width == overlay_.width && at.x == overlayAt_.x &&
        at.y == overlayAt_.y)
        return;
    overlay_ = std::move(picture);
    overlayAt_ = at;
    overlayChanged_ = true;
    if (overlayTexture_ != nullptr) SDL_DestroyTexture(overlayTexture_);
    // render makes the texture anew from overlay_ when it next draws.
    overlayTexture_ = nullptr;
}

// x and y count from the shown area's top left corner. The zone reaches kMenuButtonNear beyond the
// button to the right and below, and negative values lie outside it. The state is kept for windows
// without a menu button too, because apply looks at it when the button comes or goes.
void RealWindow::notePointer(int x, int y) {
    const bool near = x >= 0 && y >= 0 && x < kMenuButtonSize + kMenuButtonNear && y < kMenuButtonSize + kMenuButtonNear;
    if (near == pointerNear_) return;
    pointerNear_ = near;
    // The picture under the button comes back whole when it goes.
    if (menuButton_) fullUpload_ = true;
}

// Negative coordinates are outside the zone, so this hides the button.
void RealWindow::pointerLeft() { notePointer(-1, -1); }

// A raised square with three bars, the sign of a menu, over the client
// area's corner (the shown area's, since the window is decorated).
void RealWindow::drawMenuButton() {
    const SDL_Rect button{0, 0, kMenuButtonSize, kMenuButtonSize};
    SDL_SetRenderDrawColor(renderer_, 0xF0, 0xF0, 0xF0, 0xFF);
    SDL_RenderFillRect(renderer_, &button);
    SDL_SetRenderDrawColor(renderer_, 0x50, 0x50, 0x50, 0xFF);
    SDL_RenderDrawRect(renderer_, &button);
    SDL_SetRenderDrawColor(renderer_, 0x20, 0x20, 0x20, 0xFF);
    for (int bar = 0; bar < 3; ++bar) {
        // The bars start at rows 4, 7 and 10 and are 2 high, which leaves one row between them.
        const SDL_Rect line{4, 4 + bar * 3, kMenuButtonSize - 8, 2};
        SDL_RenderFillRect(renderer_, &line);
    }
    if (direct_) shownChanges_.push_back(button);
}

void RealWindow::setSurfaces(std::vector<GpuPlacement> surfaces) {
    auto samePlace = [](const GpuPlacement& a, const GpuPlacement& b) {
        if (a.state != b.state || a.origin.x != b.origin.x || a.origin.y != b.origin.y ||
            a.visible.size() != b.visible.size())
            return false;
        for (std::size_t i = 0; i < a.visible.size(); ++i) {
            if (!sameRect(a.visible[i], b.visible[i])) return false;
        }
        return true;
    };
    // Placements are compared by position in the list, so a new order alone counts as a change:
    // render draws them in list order and later ones cover earlier ones.
    bool changed = surfaces.size() != surfaces_.size();
    for (std::size_t i = 0; !changed && i < surfaces.size(); ++i) changed = !samePlace(surfaces[i], surfaces_[i]);
    // Even with the same placements, a surface needs a present when it has no texture yet or its
    // generation differs from the one last uploaded.
    for (const GpuPlacement& placement : surfaces) {
        std::lock_guard<std::mutex> guard(placement.state->lock);
        auto it = surfaceTextures_.find(placement.state.get());
        if (it == surfaceTextures_.end() || it->second.generation != placement.state->generation) changed = true;
    }
    // Textures of surfaces no longer drawn here go.
    for (auto it = surfaceTextures_.begin(); it != surfaceTextures_.end();) {
        const bool kept = std::any_of(surfaces.begin(), surfaces.end(),
                                      [&](const GpuPlacement& p) { return p.state.get() == it->first; });
        if (kept) {
            ++it;
            continue;
        }
        if (it->second.texture != nullptr) SDL_DestroyTexture(it->second.texture);
        it = surfaceTextures_.erase(it);
        changed = true;
    }
    surfaces_ = std::move(surfaces);
    // An earlier change that has not been presented yet must not be lost, so the flag is added to
    // and not overwritten; present clears it.
    surfacesChanged_ = surfacesChanged_ || changed;
}

void RealWindow::uploadSurfaces() {
    for (const GpuPlacement& placement : surfaces_) {
        GpuSurfaceState& state = *placement.state;
        std::lock_guard<std::mutex> guard(state.lock);
        // A surface seen for the first time gets an empty entry here, and its null texture leads
        // to a full upload below.
        SurfaceTexture& entry = surfaceTextures_[&state];
        std::vector<RECT> areas;
        if (entry.texture == nullptr) {
            entry.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                              state.width, state.height);
            areas.push_back(RECT{0, 0, state.width, state.height});
        } else {
            areas = state.dirty;
        }
        // Cleared even when there is no texture: the attempt that succeeds later copies the whole
        // surface anyway. The generation is taken under the same lock, so it belongs to the pixels
        // copied here.
        state.dirty.clear();
        entry.generation = state.generation;
        if (entry.texture == nullptr) continue;
        SDL_SetTextureScaleMode(entry.texture,
                                state.filter == GpuFilter::Linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        for (const RECT& area : areas) {
            const SDL_Rect target{area.left, area.top, widthOf(area), heightOf(area)};
            SDL_UpdateTexture(entry.texture, &target,
                              state.pixels.data() + static_cast<std::size_t>(area.top) * state.width + area.left,
                              static_cast<int>(state.width) * 4);
        }
    }
}

void RealWindow::render() {
    // The frame's texture, which has no alpha, covers the whole output:
    // only without it is there anything to clear. Drawn directly, the
    // picture is in the surface already.
    if (direct_ && frame_) {
        // Surfaces and the overlay are drawn without recording their areas in shownChanges_, so
        // the whole surface has to be shown.
        if (!surfaces_.empty() || !overlay_.pixels.empty()) wholeChanged_ = true;
    } else if (texture_ != nullptr) {
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    } else {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    for (const GpuPlacement& placement : surfaces_) {
        auto it = surfaceTextures_.find(placement.state.get());
        if (it == surfaceTextures_.end() || it->second.texture == nullptr) continue;
        RECT source{};
        RECT destination{};
        {
            std::lock_guard<std::mutex> guard(placement.state->lock);
            source = placement.state->source;
            destination = placement.state->destination;
        }
        if (isEmptyRect(source) || isEmptyRect(destination) || !ensureScratch()) continue;
        const SDL_Rect from{source.left, source.top, widthOf(source), heightOf(source)};
        // The destination is relative to the placement's origin. A destination of (0,0)-(320,240)
        // with the origin (10,20) becomes (10,20)-(330,260).
        const RECT to{destination.left + placement.origin.x, destination.top + placement.origin.y,
                      destination.right + placement.origin.x, destination.bottom + placement.origin.y};
        const SDL_Rect scaled{to.left, to.top, widthOf(to), heightOf(to)};
        // Scaled whole into the scratch texture, then copied unscaled only
        // where the window is seen: what lies above it stays above.
        SDL_SetRenderTarget(renderer_, scratch_);
        SDL_RenderCopy(renderer_, it->second.texture, &from, &scaled);
        SDL_SetRenderTarget(renderer_, nullptr);
        for (const RECT& visible : placement.visible) {
            // A visible area (0,0)-(100,300) leaves (10,20)-(100,260) of that. Every piece lies
            // within the part just painted, so what earlier surfaces left in the uncleared scratch
            // texture does not show.
            const RECT part = intersectRects(visible, to);
            if (isEmptyRect(part)) continue;
            const SDL_Rect piece{part.left, part.top, widthOf(part), heightOf(part)};
            SDL_RenderCopy(renderer_, scratch_, &piece, &piece);
        }
    }
    if (!overlay_.pixels.empty()) {
        if (overlayTexture_ == nullptr) {
            overlayTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STATIC,
                                                overlay_.width, overlay_.height);
            if (overlayTexture_ != nullptr)
                SDL_UpdateTexture(overlayTexture_, nullptr, overlay_.pixels.data(), static_cast<int>(overlay_.width) * 4);
        }
        const SDL_Rect at{overlayAt_.x, overlayAt_.y, overlay_.width, overlay_.height};
        if (overlayTexture_ != nullptr) SDL_RenderCopy(renderer_, overlayTexture_, nullptr, &at);
    }
    // Drawn last, so that it stays above the surfaces and the overlay.
    if (showsMenuButton()) drawMenuButton();
}

// The scratch texture has the size of the window's picture, so a piece has the same coordinates in
// both. Without one, render leaves the surfaces out.
bool RealWindow::ensureScratch() {
    if (scratch_ != nullptr && scratchWidth_ == textureWidth_ && scratchHeight_ == textureHeight_) return true;
    if (scratch_ != nullptr) SDL_DestroyTexture(scratch_);
    scratchWidth_ = textureWidth_;
    scratchHeight_ = textureHeight_;
    scratch_ = textureWidth_ > 0 && textureHeight_ > 0
                   ? SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, textureWidth_,
                                       textureHeight_)
                   : nullptr;
    return scratch_ != nullptr;
}

bool RealWindow::present(bool force) {
    // The pending flags stay set while the window is minimised, so their changes are shown after
    // it is restored.
    if (renderer_ == nullptr || iconic_) return false;
    bool changed = fullUpload_ || exposed_ || surfacesChanged_ || overlayChanged_ || force;
    // The framebuffer's lock is taken for this look only when no flag has settled the question
    // already.
    if (!changed && frame_) {
        std::lock_guard<std::mutex> guard(frame_->lock);
        changed = !frame_->dirty.empty();
    }
    if (!changed) return false;
    upload();
    uploadSurfaces();
    render();
    SDL_RenderPresent(renderer_);
    // SDL_RenderPresent first carries out the drawing SDL has queued, so the surface is complete
    // when it is shown. The flags are read here and must be cleared afterwards.
    if (direct_) showSurface(exposed_ || force || surfacesChanged_ || overlayChanged_);
    exposed_ = false;
    surfacesChanged_ = false;
    overlayChanged_ = false;
    ++presents_;
    return true;
}

// Shows the whole surface, or just the areas recorded since the last call; with neither, the
// window is left as it is.
void RealWindow::showSurface(bool whole) {
    if (whole || wholeChanged_) {
        SDL_UpdateWindowSurface(window_);
    } else if (!shownChanges_.empty()) {
        SDL_UpdateWindowSurfaceRects(window_, shownChanges_.data(), static_cast<int>(shownChanges_.size()));
    }
    shownChanges_.clear();
    wholeChanged_ = false;
}

bool RealWindow::readBack(std::vector<DWORD>& pixels, LONG& width, LONG& height) {
    if (renderer_ == nullptr) return false;
    // Draws whether or not anything changed, since the renderer's output need not survive the
    // previous present.
    upload();
    uploadSurfaces();
    render();
    int outputWidth = 0;
    int outputHeight = 0;
    if (SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight) != 0) return false;
    pixels.assign(static_cast<std::size_t>(outputWidth) * static_cast<std::size_t>(outputHeight), 0);
    // Read before SDL_RenderPresent, after which SDL no longer guarantees the drawn contents.
    const bool read = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB888, pixels.data(),
                                           outputWidth * 4) == 0;
    // upload has emptied the framebuffer's dirty list, so the picture must be shown here too, or
    // the next present would not know of those changes.
    SDL_RenderPresent(renderer_);
    if (direct_) showSurface(true);
    exposed_ = false;
    ++presents_;
    if (!read) return false;
    // The unused top byte may hold anything: 0xFF123456 becomes 0x00123456.
    for (DWORD& p : pixels) p &= 0x00FFFFFF;
    width = outputWidth;
    height = outputHeight;
    return true;
}

void RealWindow::resetTextures() {
    dropSurfaceTextures();
    surfacesChanged_ = true;
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    // Zero sizes differ from those of any real target, so the next upload starts over with the
    // whole picture.
    textureWidth_ = 0;
    textureHeight_ = 0;
    fullUpload_ = true;
}

// Takes up a position reported by the desktop; true when it was not one we asked for, so the
// logical window has to follow.
bool RealWindow::movedTo(POINT position) {
    const auto echo = std::find_if(askedPositions_.begin(), askedPositions_.end(), [&](const POINT& p) {
        return p.x == position.x && p.y == position.y;
    });
    if (echo != askedPositions_.end()) {
        // Older requests are dropped but the match itself stays. After asking for A, B and C, a
        // report of B leaves B and C: a repeated B is still an echo, while a later A counts as a
        // real move.
        askedPositions_.erase(askedPositions_.begin(), echo);
        return false;
    }
    askedPositions_.clear();
    // Remembered so that a repeated report of the same position is not taken as another move.
    // area_ follows as well, so once the logical window has this position applyGeometry finds
    // nothing to ask.
    remember(askedPositions_, position);
    area_ = RECT{position.x, position.y, position.x + widthOf(area_), position.y + heightOf(area_)};
    return true;
}

// Tells echoes apart as movedTo does, but for sizes. The top left corner stays:
// (100,100)-(500,400) resized to 450x300 becomes (100,100)-(550,400).
bool RealWindow::resizedTo(SIZE size) {
    const auto echo = std::find_if(askedSizes_.begin(), askedSizes_.end(), [&](const SIZE& s) {
        return s.cx == size.cx && s.cy == size.cy;
    });
    if (echo != askedSizes_.end()) {
        askedSizes_.erase(askedSizes_.begin(), echo);
        return false;
    }
    askedSizes_.clear();
    remember(askedSizes_, size);
    area_.right = area_.left + size.cx;
    area_.bottom = area_.top + size.cy;
    fullUpload_ = true;
    return true;
}

void RealWindow::noteDesktopMove(const RECT& left, Uint32 at) {
    movedFrom_ = left;
    movedAt_ = at;
    movedByDesktop_ = true;
}

RECT RealWindow::sizingStart(Uint32 at) const {
    // The two events of one reconfiguration are stamped a moment apart.
    constexpr Uint32 kSameMoment = 1;
    // Dragging the left or top edge both moves and resizes the window, and by the time of the
    // resize area_ may have moved already; the rectangle noted with the move is then the true
    // start. With the move at 4999 or 5000 and the resize at 5000 it is used, with the move at
    // 4990 it is not. A move stamped later than `at` wraps to a huge difference and gives area_.
    if (movedByDesktop_ && at - movedAt_ <= kSameMoment) return movedFrom_;
    return area_;
}

bool RealWindow::minimisedNow(bool minimised) {
    // apply sets iconic_ before it calls SDL, so the desktop's report of our own request changes
    // nothing and returns false.
    if (minimised == iconic_) return false;
    iconic_ = minimised;
    // present skipped the window while it was minimised, so the picture is shown again even if
    // nothing in it changed.
    if (!minimised) exposed_ = true;
    return true;
}

// True when the desktop changed the state by itself. zoomed_ is set here, so apply does not ask
// for the same state again once the view agrees.
bool RealWindow::maximisedNow(bool maximised) {
    if (maximised == zoomed_) return false;
    zoomed_ = maximised;
    return true;
}

}  // namespace platform::detail
