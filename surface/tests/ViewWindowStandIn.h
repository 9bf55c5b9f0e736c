// Stand-ins for the window services that surface/ declares and the folders
// above serve: viewport windows over the platform's logical windows that
// show an 8-bit or 24-bit picture surface and record what they repainted,
// and a frame timer on the platform clock (the fake clock in the tests).
#pragma once

#include <memory>
#include <vector>

#include "foundation/FCRect.h"
#include "platform/windows/Window.h"
#include "platform/testing/TestWindow.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/SurfaceServices.h"

namespace surface::test {

class StandInViewport : public SurfaceServices::ViewWindow {
public:
    // A visible top-level window of the size at (0, 0) with a picture
    // surface: kind 5 an 8-bit one filled with index 0, kind 13 a 24-bit
    // one, black; kind 6 a popup whose inner window is a kind-5 viewport.
    // Any other kind has no picture.
    StandInViewport(int kind, int width, int height);
    ~StandInViewport();

    int windowKind() override { return kind_; }
    FCVSurface* pictureSurface() override { return picture8_.get(); }
    FCVSurface24* pictureSurface24() override { return picture24_.get(); }
    SurfaceServices::ViewWindow* innerWindow() override { return inner_.get(); }
    void redraw(const FCRect* rect, bool erase) override;
    void invalidate(const FCRect* rect, bool erase) override;
    void update() override;
    void updateMagnify(const FCRect& rect) override;

    pf::HWND handle() const { return window_->handle(); }
    // The area of every WM_PAINT, in order (client coordinates).
    const std::vector<FCRect>& painted() const { return painted_; }
    // The picture surface's pixel at each painted area's top-left corner
    // when it was painted: the index (8 bits) or 0x00RRGGBB (24 bits).
    const std::vector<pf::DWORD>& paintedCorners() const { return corners_; }
    void clearPainted() {
        painted_.clear();
        corners_.clear();
    }
    // The rectangles updateMagnify was called with.
    const std::vector<FCRect>& magnified() const { return magnified_; }
    // The window's framebuffer, 0x00RRGGBB, top row first.
    std::vector<pf::DWORD> frame() const;

private:
    void paint();

    int kind_;
    std::unique_ptr<FCVSurface> picture8_;
    std::unique_ptr<FCVSurface24> picture24_;
    std::unique_ptr<StandInViewport> inner_;
    std::unique_ptr<platform::testing::TestWindow> window_;
    std::vector<FCRect> painted_;
    std::vector<pf::DWORD> corners_;
    std::vector<FCRect> magnified_;
};

// FCTickTimer's frame wait on the platform clock; records the time of
// every mark and every wait's length.
class StandInFrameTimer : public SurfaceServices::FrameTimer {
public:
    struct Log {
        std::vector<pf::DWORD> waits;  // the milliseconds each waitFrame asked for
        std::vector<pf::DWORD> slept;  // what each one slept
    };
    explicit StandInFrameTimer(std::shared_ptr<Log> log);
    void setMarks() override;
    pf::DWORD waitFrame(pf::DWORD ms) override;

private:
    std::shared_ptr<Log> log_;
    pf::DWORD mark_ = 0;
};

// Installs a factory of StandInFrameTimers sharing one log for the
// object's lifetime, and the fake clock.
class ScopedFrameTimers {
public:
    ScopedFrameTimers();
    ~ScopedFrameTimers();
    ScopedFrameTimers(const ScopedFrameTimers&) = delete;
    ScopedFrameTimers& operator=(const ScopedFrameTimers&) = delete;
    const StandInFrameTimer::Log& log() const { return *log_; }

private:
    std::shared_ptr<StandInFrameTimer::Log> log_;
    SurfaceServices::FrameTimerFactory previous_ = nullptr;
};

}  // namespace surface::test
