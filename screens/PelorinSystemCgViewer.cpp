// The gallery's full-screen view of one item: a CG larger than the screen
// scrolled with the arrow keys or by grabbing it, zoomed with the wheel and
// switched to the whole picture fitted to the screen; an animation's layer
// moved. The view always ends with the pointer following nothing, the clip
// released and the input flushed, also when an exception passes.
#include <algorithm>

#include "adv/UxAdvSystem.h"
#include "effects/UxAsyncSubsystem.h"
#include "host/scobjLayerViewport.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCLock.h"
#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "screens/CgModeItemGeometry.h"
#include "screens/CgModeManagerBase.h"
#include "surface/FCVSurface24.h"
#include "surface/UxGyuHeader.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace cgviewer {

constexpr int kKindCg = 1;
constexpr int kKindAnimation = 2;
constexpr int kKindVideo = 4;
// The keys the view reads.
constexpr int kKeyReturn = 13;
constexpr int kKeyEscape = 27;
constexpr int kKeySpace = 32;
constexpr int kKeyLeft = 37;
constexpr int kKeyUp = 38;
constexpr int kKeyRight = 39;
constexpr int kKeyDown = 40;
// Scrolling and zooming: the arrow step, the wheel step, the least width.
constexpr int kScrollStep = 8;
constexpr int kZoomStep = 40;
constexpr int kLeastWidth = 24;
constexpr int kLeastWidthShare = 16;
// Moving an animation's layer: the step, the distance from 0 that snaps
// to 0, the move's slot and time.
constexpr int kLayerStep = 8;
constexpr int kLayerSnap = 7;
constexpr int kLayerMoveSlot = 3;
constexpr pf::DWORD kLayerMoveTime = 100;
// The transitions of the view's draws.
constexpr int kEffectFade = 9;
constexpr int kViewTime = 300;
constexpr pf::ULONG kBlack = 0x80000000;
constexpr int kCutKind = 255;

// What one input of the view is.
enum class Input { Nothing, Leave, Cancel, Pointer, Wheel, Key, Click };

// The wait's report of the pointer over no item: the hover kind plus the
// item -1, which leaves the kind bits clear. It is a pointer event, not a
// click (the wait's own pointer refresh sends one while nobody touches
// anything).
constexpr int kPointerOverNothing = FCLayerViewport::kResultHover - 1;

struct ViewInput {
    Input kind = Input::Nothing;
    int key = 0;
    bool away = false;
};

ViewInput readInput(FCLayerViewport& viewport) {
    const int result = viewport.waitInput(-1, 0, 0, 0, nullptr, nullptr);
    ViewInput in;
    if (result == FCLayerViewport::kResultBreak) {
        in.kind = Input::Leave;
    } else if (result == FCLayerViewport::kResultRightClick) {
        in.kind = Input::Cancel;
    } else if (result < 0) {
        in.kind = Input::Nothing;
    } else if (result == kPointerOverNothing) {
        in.kind = Input::Pointer;
    } else {
        switch (result & 0xF0000) {
        case FCLayerViewport::kResultHover:
        case FCLayerViewport::kResultSound:
            in.kind = Input::Pointer;
            break;
        case FCLayerViewport::kResultKey:
            in.kind = Input::Key;
            in.key = result & 0xFF;
            break;
        case FCLayerViewport::kResultWheelTowards:
            in.kind = Input::Wheel;
            in.away = (result & 0xFF) == 1;
            break;
        default:
            in.kind = Input::Click;
            break;
        }
    }
    return in;
}

bool isKey(const ViewInput& in, int key) { return in.kind == Input::Key && in.key == key; }

// Ends, on every way out of the view: the pointer following nothing, the
// clip released, the input flushed.
class ViewerEnd {
public:
    ViewerEnd(PelorinSystem& system, FCLayerViewport& viewport) : system_(system), viewport_(viewport) {}
    ~ViewerEnd() {
        system_.asyncSubsystem().clearCursorMoveLayer();
        system_.releaseClip();
        viewport_.flushInput();
    }
    ViewerEnd(const ViewerEnd&) = delete;
    ViewerEnd& operator=(const ViewerEnd&) = delete;

private:
    PelorinSystem& system_;
    FCLayerViewport& viewport_;
};

// The opening wait: false when the player leaves at once.
bool openingWait(FCLayerViewport& viewport) {
    for (;;) {
        const ViewInput in = readInput(viewport);
        if (in.kind == Input::Leave || in.kind == Input::Cancel || isKey(in, kKeyEscape)) {
            viewport.flushInput();
            return false;
        }
        if (in.kind == Input::Click || isKey(in, kKeyReturn) || isKey(in, kKeySpace)) {
            viewport.flushInput();
            return true;
        }
    }
}

// The rectangle pushed inside the picture; a side still longer than the
// picture's starts at 0 with the picture's length.
FCRect keepInside(FCRect rect, const FCRect& picture) {
    int x = rect.getLeft();
    int y = rect.getTop();
    int w = rect.getWidth();
    int h = rect.getHeight();
    x = std::max(0, std::min(x, picture.getWidth() - w));
    y = std::max(0, std::min(y, picture.getHeight() - h));
    if (w > picture.getWidth()) {
        x = 0;
        w = picture.getWidth();
    }
    if (h > picture.getHeight()) {
        y = 0;
        h = picture.getHeight();
    }
    return {x, y, x + w, y + h};
}

// The visible rectangle zoomed to the width from its top-left corner, the
// picture's proportions kept.
FCRect zoomTo(const FCRect& visible, int width, const FCRect& picture) {
    const int pictureWidth = picture.getWidth();
    const int pictureHeight = picture.getHeight();
    int height = static_cast<int>(static_cast<long long>(width) * pictureHeight / pictureWidth);
    if (width <= 0 || height <= 0) {
        // Too small: 24 pixels on the short side.
        if (pictureWidth <= pictureHeight) {
            width = kLeastWidth;
            height = static_cast<int>(static_cast<long long>(width) * pictureHeight / pictureWidth);
        } else {
            height = kLeastWidth;
            width = static_cast<int>(static_cast<long long>(height) * pictureWidth / pictureHeight);
        }
    }
    return keepInside(FCRect(visible.getLeft(), visible.getTop(), visible.getLeft() + width,
                             visible.getTop() + height),
                      picture);
}


// The CG view: scroll mode and fit mode until the player quits.
class CgViewer {
public:
    CgViewer(PelorinSystem& system, FCLayerViewport& viewport, const CgModeItem& item, const FCSize& picture)
        : system_(system),
          viewport_(viewport),
          item_(item),
          id_(item.id),
          picture_(0, 0, picture.width, picture.height),
          screenWidth_(viewport.getClientWidth()),
          screenHeight_(viewport.getClientHeight()) {
        const int x = (picture.width - screenWidth_) / 2;
        const int y = (picture.height - screenHeight_) / 2;
        visible_ = FCRect(x, y, x + screenWidth_, y + screenHeight_);
    }

    void run() {
        while (!quit_) {
            if (scroll_)
                scrollPass();
            else
                fitPass();
        }
        if (scroll_) system_.drawCgModeItem(item_, nullptr, nullptr, kViewTime, 0);
    }

    const FCRect& visible() const { return visible_; }

private:
    pf::ULONG viewTime() const { return static_cast<pf::ULONG>(system_.correctSkipInt(kViewTime, 0)); }

    void scrollPass() {
        system_.draw(id_, kEffectFade, 0, viewTime(), 0, 0, 0, &visible_, -1, -1, UxAdvSystem::kDrawKeepClip, 0, 0);
        FCVSurface24& held = system_.workSurface();
        const bool scrollable = system_.isPrepareWork24() &&
                                (held.getWidth() > screenWidth_ || held.getHeight() > screenHeight_);
        bool passEnds = false;
        while (!passEnds) {
            const FCRect before = visible_;
            const ViewInput in = readInput(viewport_);
            passEnds = scrollInput(in, scrollable);
            if (!(visible_ == before))
                system_.clip(visible_.getLeft(), visible_.getTop(), visible_.getWidth(), visible_.getHeight(), 0, 0,
                             0, false, 0);
            else if (visible_.getWidth() == picture_.getWidth())
                system_.clip(visible_.getLeft(), visible_.getTop(), visible_.getWidth(), visible_.getHeight(), 0, 0,
                             0, true, 0);
        }
        if (grabbing_) system_.asyncSubsystem().clearCursorMoveLayer();
        grabbing_ = false;
        viewport_.flushInput();
    }

    // One input of scroll mode; true when it ends the pass.
    bool scrollInput(const ViewInput& in, bool scrollable) {
        if (in.kind == Input::Leave) return leave();
        if (in.kind == Input::Cancel || isKey(in, kKeyReturn)) return toFit();
        if (isKey(in, kKeySpace)) return scrollable ? toFit() : false;
        if (isKey(in, kKeyEscape)) return scrollable ? leave() : toFit();
        if (in.kind == Input::Click) {
            grab();
            return false;
        }
        if (!scrollable) return false;
        if (in.kind == Input::Key) {
            const int dx = in.key == kKeyLeft ? -kScrollStep : in.key == kKeyRight ? kScrollStep : 0;
            const int dy = in.key == kKeyUp ? -kScrollStep : in.key == kKeyDown ? kScrollStep : 0;
            if (dx != 0 || dy != 0) {
                FCRect moved(visible_.getLeft() + dx, visible_.getTop() + dy, visible_.getLeft() + dx + visible_.getWidth(),
                             visible_.getTop() + dy + visible_.getHeight());
                visible_ = keepInside(moved, picture_);
            }
            return false;
        }
        if (in.kind == Input::Wheel) {
            int width = visible_.getWidth();
            if (in.away) {
                width = std::min(std::max(width + kZoomStep, kLeastWidth), picture_.getWidth());
            } else {
                width = std::max(width - kZoomStep, std::max(picture_.getWidth() / kLeastWidthShare, kLeastWidth));
            }
            visible_ = zoomTo(visible_, width, picture_);
        }
        return false;
    }

    bool toFit() {
        scroll_ = false;
        return true;
    }
    bool leave() {
        quit_ = true;
        return true;
    }

    // A click grabs the picture, or lets it go where it was dragged.
    void grab() {
        UxAsyncSubsystem& scheduler = system_.asyncSubsystem();
        if (!grabbing_) {
            scheduler.setCursorMoveLayer(-1, 0, nullptr);
            grabbing_ = true;
            return;
        }
        scheduler.clearCursorMoveLayer();
        grabbing_ = false;
        const FCRect& moved = system_.getClipRect();
        if (!moved.isEmpty()) visible_ = moved;
    }

    void fitPass() {
        system_.releaseClip();
        FCVSurface24 picture;
        FCString path;
        system_.createCgFilename(path, id_);
        if (FCFileUty::isFile(path.getText())) system_.uty_createSurface(picture, id_, system_.dk(id_, 0), 0);
        if (picture.getWidth() > 0 && picture.getHeight() > 0 &&
            (picture.getWidth() != screenWidth_ || picture.getHeight() != screenHeight_)) {
            const FCRect fitted = cgmode::fitRect(picture.getWidth(), picture.getHeight(), screenWidth_, screenHeight_);
            if (fitted.getWidth() < screenWidth_ || fitted.getHeight() < screenHeight_)
                system_.draw(static_cast<int>(kBlack), kCutKind, 0, 0, 0, 0, 0, nullptr, -1, -1, 0, 0, 0);
            FCVSurface24 shown(screenWidth_, screenHeight_);
            picture.resample(shown, fitted, FCRect(0, 0, picture.getWidth(), picture.getHeight()));
            system_.asyncSubsystem().draw(&shown, kEffectFade, 0, viewTime(), 0, 0);
        }
        for (;;) {
            const ViewInput in = readInput(viewport_);
            if (in.kind == Input::Leave || in.kind == Input::Cancel || isKey(in, kKeyEscape)) {
                quit_ = true;
                break;
            }
            if (in.kind == Input::Click || isKey(in, kKeyReturn) || isKey(in, kKeySpace)) {
                scroll_ = true;
                break;
            }
        }
        viewport_.flushInput();
    }

    PelorinSystem& system_;
    FCLayerViewport& viewport_;
    const CgModeItem& item_;
    int id_;
    FCRect picture_;
    FCRect visible_;
    int screenWidth_;
    int screenHeight_;
    bool scroll_ = true;
    bool quit_ = false;
    bool grabbing_ = false;
};

// The animation's layer moved by the arrow keys or grabbed by a click.
void moveAnimationLayer(PelorinSystem& system, FCLayerViewport& viewport, int layer) {
    UxAsyncSubsystem& scheduler = system.asyncSubsystem();
    bool grabbing = false;
    for (;;) {
        const ViewInput in = readInput(viewport);
        if (in.kind == Input::Leave) break;
        if (in.kind == Input::Cancel || isKey(in, kKeyEscape)) {
            if (!grabbing) break;
            scheduler.clearCursorMoveLayer();
            grabbing = false;
            continue;
        }
        if (in.kind == Input::Click) {
            if (grabbing)
                scheduler.clearCursorMoveLayer();
            else
                scheduler.setCursorMoveLayer(layer, 0, nullptr);
            grabbing = !grabbing;
            continue;
        }
        if (in.kind != Input::Key || grabbing || layer < 0) continue;
        const int dx = in.key == kKeyLeft ? -kLayerStep : in.key == kKeyRight ? kLayerStep : 0;
        const int dy = in.key == kKeyUp ? -kLayerStep : in.key == kKeyDown ? kLayerStep : 0;
        if (dx == 0 && dy == 0) continue;
        int x = 0;
        int y = 0;
        {
            FCLock hold(viewport.getViewportLock());
            FCLayerSurface* surface = viewport.getLayer(layer);
            if (surface == nullptr) continue;
            FCRect shown;
            surface->getRects(nullptr, &shown);
            x = shown.getLeft() + dx;
            y = shown.getTop() + dy;
        }
        if (x > -kLayerSnap - 1 && x < kLayerSnap + 1) x = 0;
        if (y > -kLayerSnap - 1 && y < kLayerSnap + 1) y = 0;
        scheduler.tmPrepareMove(kLayerMoveSlot, layer, kLayerMoveTime, x, y, 0);
        scheduler.tmExecMove(kLayerMoveSlot, false);
    }
}

}  // namespace cgviewer

void PelorinSystem::viewCgModeItem(const CgModeItem* item) {
    using namespace cgviewer;
    FCLayerViewport* viewport = view() != nullptr ? view()->getViewport() : nullptr;
    if (item == nullptr || item->kind == kKindVideo || viewport == nullptr) return;
    const ViewerEnd end(*this, *viewport);
    if (item->kind == kKindAnimation) {
        int layer = -1;
        if (item->value2 == 1 || item->value2 == 2) {
            FCString pieces[10];
            if (item->split(pieces, 10) > 0) layer = cmdLid2lid(pieces[0].toInt());
        }
        moveAnimationLayer(*this, *viewport, layer);
        return;
    }
    if (!openingWait(*viewport) || item->kind != kKindCg) return;
    FCString path;
    createCgResFilename(path, item->id);
    path.append(".gyu");
    const FCSize size = UxGyuHeader::pictureSize(path.getText());
    if (size.width <= viewport->getClientWidth() && size.height <= viewport->getClientHeight()) return;
    CgViewer viewer(*this, *viewport, *item, size);
    viewer.run();
}
