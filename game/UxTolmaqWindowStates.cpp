// UxTolmaqWindow: the window states (normal, minimised, full screen), the
// window's size and borders, where the host window sits, the display modes
// of full screen and the screen configuration the engine is told about.
#include <algorithm>
#include <cstdlib>

#include "game/LaunchFlags.h"
#include "game/UxGameHostWindow.h"
#include "game/UxTolmaqWindow.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/Kernel.h"
#include "platform/windows/WindowMessages.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The smallest client area the window may be sized to.
constexpr int kMinClientWidth = 16;
constexpr int kMinClientHeight = 12;
// How long the desktop takes to settle after the window is set to 100%.
constexpr pf::DWORD kSettleDelayMs = 1000;
// The name of the engine's main layer viewport.
constexpr const char* kMainViewportName = "view.main";

// The window-size presets: a client size, or a percentage of the view.
struct SizePresetRow {
    pf::WPARAM command;
    // If this is not 0, the width and height of the row are not used.
    int percent;  // 0: the fixed size below
    int width;
    int height;
};
constexpr SizePresetRow kSizePresets[] = {
    {40008, 100, 0, 0},     {40009, 100, 0, 0},     {40010, 200, 0, 0},    {40011, 50, 0, 0},
    {40012, 25, 0, 0},      {40013, 0, 1920, 1200}, {40014, 0, 1680, 1050}, {40015, 0, 1440, 900},
    {40016, 0, 1366, 768},  {40017, 0, 1280, 800},  {40018, 0, 1920, 1080}, {40019, 0, 1280, 720},
    {40020, 0, 1440, 960},  {40021, 0, 1024, 600},
};

// The smallest power of two not below the value.
pf::DWORD powerOfTwoAtLeast(int value) {
    // 800 gives 1024 and 1024 stays 1024; 0 and negative values give 1. The largest int leads to
    // 0x80000000, which still fits the unsigned type, so the loop ends for each input.
    pf::DWORD side = 1;
    while (side < static_cast<pf::DWORD>(std::max(value, 1))) side <<= 1;
    return side;
}

// A shader version (major in the second byte, minor in the low byte) of at
// least major.0.
bool shaderAtLeast(pf::DWORD version, int major) {
    // The upper word is masked off because shader versions carry a type mark there: 0xFFFE0300
    // becomes 0x300, which equals 3 << 8 and so counts as 3.0.
    return (version & 0xFFFF) >= static_cast<pf::DWORD>(major) << 8;
}

}  // namespace

// ---- Monitors and display modes ----

bool UxTolmaqWindow::isConfigValid(const UxWindowConfig& config) const {
    // Stricter than the configuration's own isValid: the feature flag has to be set and the
    // monitor has to be present. A configuration for monitor 2 stops counting once one monitor is
    // left, and callers then go by the launch flags and the placement.
    return (flags_ & kFlagWindowConfigs) != 0 && config.isValid() && config.monitor >= 1 &&
           config.monitor <= std::min(getMonitors().count, MonitorTable::kMaxMonitors);
}

bool UxTolmaqWindow::isResizingAllowed() const {
    // A valid configuration overrides the launch flag in both directions.
    return isConfigValid(screenConfig_) ? screenConfig_.isWindowBased() : LaunchFlags::freeResize();
}

int UxTolmaqWindow::monitorForConfig(bool preferConfig) {
    if (preferConfig && isConfigValid(screenConfig_)) return screenConfig_.monitor;
    // Windows moves a minimised window off the desktop, so its present position says nothing about
    // the monitor; the remembered rectangle does.
    if (windowState_ == kStateMinimised) return monitorOfRect(rememberedRect_);
    return monitorOfWindow();
}

int UxTolmaqWindow::enumerateModes(std::vector<UxDisplayMode>& list, int monitor, int filter) {
    const MonitorTable& monitors = getMonitors();
    // An unknown monitor number falls back to the primary one, which also keeps the index into the
    // mode table within range.
    if (monitor < 1 || monitor > std::min(monitors.count, MonitorTable::kMaxMonitors)) monitor = monitors.primary;
    const UxDisplayMode current(monitors.modes[monitor]);
    std::vector<UxDisplayMode> found;
    // listModes is given 0 for kModesAll, 2 for kModesHoldingView and 1 for the remaining filters.
    // kModesBoth thus shares 1 with kModesMonitorAspect and gets its size test in the loop below.
    environment_.monitors.listModes(filter == kModesAll ? 0 : filter == kModesHoldingView ? 2 : 1, found, monitor,
                                    current, viewWidth_, viewHeight_);
    list.clear();
    for (const UxDisplayMode& mode : found) {
        if (filter == kModesBoth && !mode.atLeast(viewWidth_, viewHeight_)) continue;
        // Keeps the first of equal modes and the order in which they were listed; the dialog's
        // combo box shows them in this order.
        if (std::find(list.begin(), list.end(), mode) == list.end()) list.push_back(mode);
    }
    return static_cast<int>(list.size());
}

// Width and height go in as the minimum and come out as the chosen mode. For 800 x 600 and a list
// of 1280 x 720, 1024 x 768 and 640 x 480, the last is too small and 1024 x 768 wins with 786432
// pixels against 921600.
bool UxTolmaqWindow::bestMode(const std::vector<UxDisplayMode>& list, int& width, int& height) {
    const UxDisplayMode* best = nullptr;
    for (const UxDisplayMode& mode : list) {
        if (!mode.atLeast(width, height)) continue;
        // Compares areas in 64 bits. The test is strict, so of two modes with the same area the
        // earlier one in the list stays.
        if (best == nullptr || static_cast<long long>(mode.width) * mode.height <
                                   static_cast<long long>(best->width) * best->height)
            best = &mode;
    }
    // Width and height are left untouched on failure; enterDisplayMode and buildConfig rely on
    // this when they try again with another list.
    if (best == nullptr) return false;
    width = static_cast<int>(best->width);
    height = static_cast<int>(best->height);
    return true;
}

// Records the mode in force at the time of the call, so it has to run before requestDisplayMode
// changes the display.
void UxTolmaqWindow::rememberDisplayMode(int monitor) {
    pf::DEVMODEA mode{};
    environment_.monitors.currentMode(monitor, mode);
    displayChange_.monitor = monitor;
    displayChange_.width = static_cast<int>(mode.dmPelsWidth);
    displayChange_.height = static_cast<int>(mode.dmPelsHeight);
    displayChange_.bitsPerPixel = static_cast<int>(mode.dmBitsPerPel);
    displayChange_.refreshRate = static_cast<int>(mode.dmDisplayFrequency);
}

void UxTolmaqWindow::requestDisplayMode(int monitor, int width, int height, int bitsPerPixel) {
    pf::DEVMODEA& mode = displayChange_.mode;
    mode = pf::DEVMODEA{};
    mode.dmSize = sizeof mode;
    // Only fields named in dmFields count, so depth and refresh rate are added below just when a
    // value for them is known.
    mode.dmFields = pf::DM_PELSWIDTH | pf::DM_PELSHEIGHT;
    mode.dmPelsWidth = static_cast<pf::DWORD>(width);
    mode.dmPelsHeight = static_cast<pf::DWORD>(height);
    if (bitsPerPixel > 0) {
        mode.dmFields |= pf::DM_BITSPERPEL;
        mode.dmBitsPerPel = static_cast<pf::DWORD>(bitsPerPixel);
    }
    // The rates are indexed by monitor number. A number out of range gives 0, and the refresh rate
    // is then left open.
    const int rate = monitor >= 1 && monitor <= MonitorTable::kMaxMonitors
                         ? placement_.fullScreenRates[static_cast<std::size_t>(monitor)]
                         : 0;
    if (rate > 0) {
        mode.dmFields |= pf::DM_DISPLAYFREQUENCY;
        mode.dmDisplayFrequency = static_cast<pf::DWORD>(rate);
    }
    // A mode the display does not offer is not set: full screen then keeps
    // the desktop's resolution.
    if (environment_.monitors.changeMode(monitor, &mode, pf::CDS_TEST, nullptr) != pf::DISP_CHANGE_SUCCESSFUL) return;
    // CDS_FULLSCREEN makes the change a temporary one. The changed flag is set on success alone,
    // so it tells whether there is a mode to undo.
    if (environment_.monitors.changeMode(monitor, &mode, pf::CDS_FULLSCREEN, nullptr) == pf::DISP_CHANGE_SUCCESSFUL)
        displayChange_.changed = true;
}

int UxTolmaqWindow::enterDisplayMode(bool rereadPlacement) {
    // A second call must not go on: rememberDisplayMode would record the full-screen mode in place
    // of the desktop's.
    if (displayChange_.changed) return kModeAlreadyChanged;
    if (isConfigValid(screenConfig_)) {
        const int monitor = screenConfig_.monitor;
        displayChange_.monitor = monitor;
        pf::DEVMODEA now{};
        environment_.monitors.currentMode(monitor, now);
        // Nothing is switched for kind 0, for a window-based configuration, or when the display
        // already has the wanted size.
        if (screenConfig_.resolutionKind() == 0 || screenConfig_.isWindowBased() ||
            (screenConfig_.width == static_cast<int>(now.dmPelsWidth) &&
             screenConfig_.height == static_cast<int>(now.dmPelsHeight)))
            return kModeNoChange;
        // Has to come before the request, which takes the colour depth that is recorded here.
        rememberDisplayMode(monitor);
        requestDisplayMode(monitor, screenConfig_.width, screenConfig_.height, displayChange_.bitsPerPixel);
        // Says that a change was asked for. Whether the display accepted it is told by
        // displayChange_.changed.
        return kModeChanged;
    }
    if (rereadPlacement) readPlacement(false);
    const int count = std::min(getMonitors().count, MonitorTable::kMaxMonitors);
    int monitor = placement_.gameMonitor;
    // A placement without a usable monitor number takes the window's monitor, or 1 if there are no
    // others.
    if (monitor < 1 || monitor > count) monitor = count > 1 ? monitorOfWindow() : 1;
    rememberDisplayMode(monitor);
    std::vector<UxDisplayMode> modes;
    int width = viewWidth_;
    int height = viewHeight_;
    enumerateModes(modes, monitor, placement_.keepMonitorAspect ? kModesMonitorAspect : kModesHoldingView);
    // If no mode of the monitor's aspect holds the view, any mode that holds it will do. Width and
    // height still have the view's size for the second search.
    if (!bestMode(modes, width, height)) {
        enumerateModes(modes, monitor, kModesHoldingView);
        if (!bestMode(modes, width, height)) return kModeNoneFits;
    }
    // The display already has this mode, as rememberDisplayMode recorded it above.
    if (width == displayChange_.width && height == displayChange_.height) return kModeNoChange;
    requestDisplayMode(monitor, width, height, placement_.screenDepth);
    return kModeChanged;
}

// ---- The engine's picture ----

FCLayerViewport* UxTolmaqWindow::mainViewport() const {
    // Null while there is no host or manager, when no window has the name, or when the one found
    // is of another type. Callers have to test the result.
    if (host_ == nullptr || host_->getManager() == nullptr) return nullptr;
    return dynamic_cast<FCLayerViewport*>(host_->getManager()->findWindow(FCString(kMainViewportName)));
}

void UxTolmaqWindow::applyScreenConfig(bool fullScreen, bool settleFirst) {
    FCLayerViewport* viewport = mainViewport();
    // Without a valid configuration or a viewport nothing happens, not even the settling below.
    if (host_ == nullptr || !screenConfig_.isValid() || viewport == nullptr) return;
    if (settleFirst) {
        sizePreset(kCmdSize100);
        // Blocks the calling thread for the whole second, which is why callers ask for it just
        // when the kind of window changes.
        pf::Sleep(kSettleDelayMs);
    }
    // Works on a copy, so the changes for editor mode 1 do not reach the configuration that is
    // kept.
    UxWindowConfig config;
    config.assign(screenConfig_);
    // isValid alone does not compare the number with the monitors, so it is held within the table
    // before it is used as an index.
    const int monitor = std::clamp(config.monitor, 0, MonitorTable::kMaxMonitors);
    if (LaunchFlags::editorMode() == 1) {
        config.flags &= ~(UxWindowConfig::kWindowBased | UxWindowConfig::kKeepAspect);
        // The display size depends on the view and the monitor, so it is worked out anew after the
        // two flags are cleared.
        config.fitDisplay(environment_.monitors.width(monitor), environment_.monitors.height(monitor), viewWidth_,
                          viewHeight_);
    }
    viewport->setScreenMode(hwnd_, host_->getHwnd(), fullScreen ? FCLayerViewport::kScreenModeFullScreen : 0,
                            config.viewportScreenMode(), getCapabilities(monitor));
}

// ---- GPU capabilities ----

bool UxTolmaqWindow::canShowViewOnGpu(int monitor) const {
    if (monitor < 1 || monitor > MonitorTable::kMaxMonitors) return false;
    const RendererCaps& caps = getCapabilities(monitor);
    // A texture size of 0 means there are no usable capabilities for this monitor.
    if (caps.MaxTextureWidth == 0 || caps.MaxTextureHeight == 0) return false;
    // Square-only textures rule the GPU out unless the conditional support for sizes that are not
    // powers of two is also reported.
    if ((caps.TextureCaps & RendererCaps::kTextureSquareOnly) != 0 &&
        (caps.TextureCaps & RendererCaps::kTextureNonPow2Conditional) == 0)
        return false;
    // The sides are rounded up to powers of two, so a view of 1280 x 720 needs textures of at
    // least 2048 x 1024.
    return caps.MaxTextureWidth >= powerOfTwoAtLeast(viewWidth_) &&
           caps.MaxTextureHeight >= powerOfTwoAtLeast(viewHeight_);
}

// Returns 0 when the view cannot be shown on the GPU, 1 for plain texture filters, and 2 or 3 for
// the shader model. The dialog uses the result as a table index, so the range has to stay 0 to 3.
int UxTolmaqWindow::shaderLevel(int monitor) const {
    if (!canShowViewOnGpu(monitor)) return 0;
    const RendererCaps& caps = getCapabilities(monitor);
    // Both kinds of shader have to reach the version: vertex shader 3.0 with pixel shader 2.0
    // gives level 2.
    if (shaderAtLeast(caps.VertexShaderVersion, 3) && shaderAtLeast(caps.PixelShaderVersion, 3)) return 3;
    if (shaderAtLeast(caps.VertexShaderVersion, 2) && shaderAtLeast(caps.PixelShaderVersion, 2)) return 2;
    return 1;
}

bool UxTolmaqWindow::offersFilter(int monitor, int filter) const {
    if (monitor < 1 || monitor > MonitorTable::kMaxMonitors || filter < 0 || filter > 4) return false;
    // The minifying filters start at 0x100, the magnifying ones at
    // 0x1000000, in the order point, linear, anisotropic, pyramidal quad,
    // gaussian quad.
    const pf::DWORD both = (RendererCaps::kFilterMinPoint | RendererCaps::kFilterMagPoint) << filter;
    // A filter has to work in both directions. For linear, filter 1, the mask is 0x200 | 0x2000000
    // = 0x2000200, and both bits have to be set.
    return (getCapabilities(monitor).TextureFilterCaps & both) == both;
}

// ---- The default configuration ----

bool UxTolmaqWindow::buildConfig(UxWindowConfig& config, int code, int monitor) {
    // Copied before config is touched, so the old resolution survives even if config is the stored
    // entry itself.
    const UxWindowConfig previous = storedConfigs_[static_cast<std::size_t>(std::clamp(monitor, 0, 9))];
    config.applyPreset(code);
    config.setMonitor(monitor);
    if (config.isWindowBased()) {
        // A resizable window sets no mode of its own here, but the resolution choice stored for
        // this monitor is carried over.
        config.setResolution(previous.resolutionKind(), previous.width, previous.height);
    } else {
        std::vector<UxDisplayMode> modes;
        int width = viewWidth_;
        int height = viewHeight_;
        int kind = 1;
        bool found = false;
        // Code 2 searches the full list and is stored as kind 2. Other codes use kind 1 and prefer
        // the monitor's aspect if the preset keeps the aspect.
        if (code == 2) {
            kind = 2;
            enumerateModes(modes, monitor, kModesAll);
            found = bestMode(modes, width, height);
        } else {
            enumerateModes(modes, monitor, config.keepsAspect() ? kModesMonitorAspect : kModesHoldingView);
            found = bestMode(modes, width, height);
            // The failed search left width and height at the view's size, so the wider list is
            // searched for the same minimum.
            if (!found) {
                enumerateModes(modes, monitor, kModesHoldingView);
                found = bestMode(modes, width, height);
            }
        }
        // The preset and the monitor have already been written to config by now, but no
        // resolution. buildDefaultConfig goes on with the next code, which overwrites them.
        if (!found) return false;
        // For a code without bit 15 the scaling follows: code 3 gets kind 3, the GPU, with filter
        // 0, and the others get kind 1, balanced software scaling.
        config.setResolution(kind, width, height);
        // Codes with bit 15 bring their own scaling.
        if ((code & 0x8000) == 0) config.setScaling(code == 3 ? 3 : 1, 0);
    }
    // Either kind gets its display size on the monitor: a resizable one
    // scales in the window as in full screen.
    config.fitDisplay(environment_.monitors.width(monitor), environment_.monitors.height(monitor), viewWidth_,
                      viewHeight_);
    return true;
}

// Gives the code to try after one that found no mode. A code that returns itself ends the chain,
// as 1, 3 and 0xA000 do; buildDefaultConfig would loop for good if a chain did not reach such a
// code.
int UxTolmaqWindow::nextDefaultCode(int failedCode) {
    if ((failedCode & 0x8000) == 0) return failedCode == 3 ? 3 : 1;
    // The two bits pick the fallback. 0x8000 leads to 0xC100, that to 0xA000, and 0xA000 to
    // itself. With both bits set, the next code is 1.
    switch (failedCode & 0x6000) {
    case 0:
        return 0xC100;
    case 0x2000:
        return 0xA000;
    case 0x4000:
        return failedCode == 0xC100 ? 0xA000 : 0xC100;
    default:
        return 1;
    }
}

void UxTolmaqWindow::buildDefaultConfig(UxWindowConfig& config, int monitor) {
    int code = defaultScreenMode_;
    while (!buildConfig(config, code, monitor)) {
        const int next = nextDefaultCode(code);
        // No further code is left to try, so config stays as the last attempt left it.
        if (next == code) break;
        code = next;
    }
}

void UxTolmaqWindow::chooseDefaultConfig() {
    const int monitor = monitorOfWindow();
    UxWindowConfig config;
    buildDefaultConfig(config, monitor);
    // Compared before screenConfig_ is overwritten, since afterwards the two would be equal.
    const bool settle = config.isWindowBased() != screenConfig_.isWindowBased();
    screenConfig_.assign(config);
    // Stored for the monitor as well, so the configuration dialog opens with the same settings.
    storedConfigs_[static_cast<std::size_t>(monitor)].assign(config);
    applyScreenConfig(false, settle);
    sizePreset(0);
}

// ---- Size and layout ----

pf::SIZE UxTolmaqWindow::frameOverhead() const {
    // The space taken by frame and caption: a window of 816 x 639 for a view of 800 x 600 gives 16
    // x 39.
    const pf::SIZE window = windowSizeForView();
    return pf::SIZE{window.cx - viewWidth_, window.cy - viewHeight_};
}

void UxTolmaqWindow::sizePreset(pf::WPARAM command) {
    if (hwnd_ == nullptr) return;
    constexpr pf::UINT kKeepPlace = pf::SWP_NOMOVE | pf::SWP_NOZORDER | pf::SWP_NOACTIVATE;
    if (command == 0) {
        pf::RECT now{};
        pf::GetWindowRect(hwnd_, &now);
        const int width = static_cast<int>(now.right - now.left);
        const int height = static_cast<int>(now.bottom - now.top);
        // Windows sends no WM_SIZE when the size stays the same. Growing by one pixel and
        // shrinking back brings the message, and onSize then lays out the host window, while the
        // window ends at its old size.
        pf::SetWindowPos(hwnd_, nullptr, 0, 0, width + 1, height, kKeepPlace);
        pf::SetWindowPos(hwnd_, nullptr, 0, 0, width, height, kKeepPlace);
        return;
    }
    const auto row = std::find_if(std::begin(kSizePresets), std::end(kSizePresets),
                                  [command](const SizePresetRow& r) { return r.command == command; });
    // A command without a row in the table is ignored.
    if (row == std::end(kSizePresets)) return;
    // Whole-number arithmetic rounds down: 25 percent of a view 810 wide is 202.
    const int width = row->percent != 0 ? viewWidth_ * row->percent / 100 : row->width;
    const int height = row->percent != 0 ? viewHeight_ * row->percent / 100 : row->height;
    const pf::SIZE frame = frameOverhead();
    // The presets mean the client area, so the frame is added to get the window's size.
    pf::SetWindowPos(hwnd_, nullptr, 0, 0, width + frame.cx, height + frame.cy, kKeepPlace);
}

void UxTolmaqWindow::layoutHost(int cx, int cy, bool maximised) {
    FCRect place;
    // The starting point is the view at its own size, centred. In a smaller client area the offset
    // is negative and both sides are cut alike: a client 640 wide and a view of 800 give -80.
    place.setXYWH((cx - viewWidth_) / 2, (cy - viewHeight_) / 2, viewWidth_, viewHeight_);
    const auto fill = [&](bool keepAspect) {
        if (!keepAspect) {
            place.setXYWH(0, 0, cx, cy);
            return;
        }
        // Starts from the view's size so that fitInto has the right proportions to scale.
        place.setXYWH(0, 0, viewWidth_, viewHeight_);
        place.fitInto(cx, cy);
    };
    if (isConfigValid(screenConfig_)) {
        if (!screenConfig_.isWindowBased()) {
            if (maximised) {
                // A display size of 0 has not been worked out, and the view's size takes its
                // place.
                int width = screenConfig_.displayWidth > 0 ? screenConfig_.displayWidth : viewWidth_;
                const int height = screenConfig_.displayHeight > 0 ? screenConfig_.displayHeight : viewHeight_;
                // Keeping the aspect, a host window shorter than the display
                // size keeps its width. Its size as a window is the view's:
                // its size here would change with each pass, as the first
                // one makes it as high as the display size.
                if (screenConfig_.keepsAspect() && viewHeight_ < height) width = viewWidth_;
                place.setXYWH((cx - width) / 2, (cy - height) / 2, width, height);
            }
        } else {
            const int fit = snapDistance_;
            const bool near = std::abs(cx - viewWidth_) <= fit && std::abs(cy - viewHeight_) <= fit;
            // With a snap distance of 10 and a view of 800 x 600, a client area of 806 x 595 is
            // set to the exact size. The host is not moved in this pass; the WM_SIZE of the new
            // size calls here again, and the test for a different size then fails, which ends the
            // recursion.
            if (fit > 0 && !maximised && near && (cx != viewWidth_ || cy != viewHeight_)) {
                const pf::SIZE exact = windowSizeForView();
                pf::SetWindowPos(hwnd_, nullptr, 0, 0, exact.cx, exact.cy,
                                 pf::SWP_NOMOVE | pf::SWP_NOZORDER | pf::SWP_NOACTIVATE);
                return;
            }
            fill(screenConfig_.keepsAspect());
        }
    } else if (LaunchFlags::freeResize() && mainViewport() != nullptr) {
        fill(placement_.keepMonitorAspect);
    }
    pf::MoveWindow(host_->getHwnd(), place.getLeft(), place.getTop(), place.getWidth(), place.getHeight(), 1);
}

bool UxTolmaqWindow::placeOverMonitor(pf::WINDOWPOS& pos, int monitor) {
    // The rectangles are read afresh because a change of display mode alters them. On failure pos
    // stays as it was requested.
    if (monitor < 1 || monitor > MonitorTable::kMaxMonitors || !refreshMonitors()) return false;
    pf::RECT outer = environment_.refreshed[static_cast<std::size_t>(monitor)].rcMonitor;
    if (outer.right <= outer.left || outer.bottom <= outer.top) return false;
    // The frame and the caption lie outside the monitor.
    const auto style = static_cast<pf::DWORD>(pf::GetWindowLongPtrA(hwnd_, pf::GWL_STYLE));
    const auto exStyle = static_cast<pf::DWORD>(pf::GetWindowLongPtrA(hwnd_, pf::GWL_EXSTYLE));
    // Turns the wanted client area into the window around it. With a border of 8 and 31 at the
    // top, a monitor of 1920 x 1080 at 0, 0 gives a window at -8, -31 of 1936 x 1119.
    pf::AdjustWindowRectEx(&outer, style, 0, exStyle);
    pos.x = static_cast<int>(outer.left);
    pos.y = static_cast<int>(outer.top);
    pos.cx = static_cast<int>(outer.right - outer.left);
    pos.cy = static_cast<int>(outer.bottom - outer.top);
    // With these flags set Windows would ignore the position and size just written.
    pos.flags &= ~(pf::SWP_NOMOVE | pf::SWP_NOSIZE);
    return true;
}

// ---- Messages of sizing and placing ----

pf::LRESULT UxTolmaqWindow::onSize(pf::WPARAM wParam, pf::LPARAM lParam) {
    // A minimised window has no client area to lay out, and the host may not exist yet when the
    // first sizes arrive.
    if ((wParam == pf::SIZE_RESTORED || wParam == pf::SIZE_MAXIMIZED) && host_ != nullptr && host_->isLive()) {
        const int width = pf::LOWORD(static_cast<std::uintptr_t>(lParam));
        const int height = pf::HIWORD(static_cast<std::uintptr_t>(lParam));
        layoutHost(width, height, windowState_ == kStateMaximised || wParam == pf::SIZE_MAXIMIZED);
    }
    return forward(pf::WM_SIZE, wParam, lParam);
}

pf::LRESULT UxTolmaqWindow::onGetMinMaxInfo(pf::WPARAM wParam, pf::LPARAM lParam) {
    const pf::LRESULT result = forward(pf::WM_GETMINMAXINFO, wParam, lParam);
    if (auto* info = reinterpret_cast<pf::MINMAXINFO*>(lParam)) {
        // Windows expects the size of the whole window, so the frame is added to the smallest
        // client area. The default handling ran first and would otherwise overwrite this.
        const pf::SIZE frame = frameOverhead();
        info->ptMinTrackSize = pf::POINT{frame.cx + kMinClientWidth, frame.cy + kMinClientHeight};
    }
    return result;
}

pf::LRESULT UxTolmaqWindow::onNcHitTest(pf::WPARAM wParam, pf::LPARAM lParam) {
    const pf::LRESULT part = forward(pf::WM_NCHITTEST, wParam, lParam);
    // The sizing borders and corners are consecutive codes from HTLEFT to HTBOTTOMRIGHT. Reporting
    // HTBORDER instead gives a border that cannot be dragged.
    if (part >= pf::HTLEFT && part <= pf::HTBOTTOMRIGHT && !isResizingAllowed()) return pf::HTBORDER;
    return part;
}

pf::LRESULT UxTolmaqWindow::onWindowPosChanging(pf::WPARAM wParam, pf::LPARAM lParam) {
    auto* pos = reinterpret_cast<pf::WINDOWPOS*>(lParam);
    // A request with four zeros, such as the one from setTopmost, passes before placedState_ is
    // updated, so it does not use up the change of state for the real placement that follows.
    if (pos == nullptr || (pos->x == 0 && pos->y == 0 && pos->cx == 0 && pos->cy == 0))
        return forward(pf::WM_WINDOWPOSCHANGING, wParam, lParam);
    const bool valid = isConfigValid(screenConfig_);
    // True for the first placement after a change of state; the next line records the state, so
    // later ones count as ordinary moves.
    const bool stateChanged = windowState_ != placedState_;
    placedState_ = windowState_;
    if (windowState_ == kStateMaximised && valid) {
        placeOverMonitor(*pos, screenConfig_.monitor);
    } else if (windowState_ == kStateMaximised && !LaunchFlags::freeResize()) {
        // After a change of display mode its monitor counts, since the window may not be there
        // yet.
        placeOverMonitor(*pos, displayChange_.changed ? displayChange_.monitor : monitorOfWindow());
    } else if (windowState_ == kStateMinimised || (!valid && LaunchFlags::freeResize()) ||
               (valid && !screenConfig_.needsModeChange(environment_.monitors.width(screenConfig_.monitor),
                                                         environment_.monitors.height(screenConfig_.monitor)))) {
        // Passes as it is.
    } else if (created_) {
        // A normal window of fixed size only moves.
        pos->cx = static_cast<int>(rememberedRect_.getWidth());
        pos->cy = static_cast<int>(rememberedRect_.getHeight());
        pos->flags &= ~pf::SWP_NOSIZE;
        // The position is restored on the first placement after a change of state, or when both
        // coordinates are 0 or less. Other moves go through, so the user can drag the window.
        if (stateChanged || (pos->x <= 0 && pos->y <= 0)) {
            pos->x = static_cast<int>(rememberedRect_.getLeft());
            pos->y = static_cast<int>(rememberedRect_.getTop());
            pos->flags &= ~pf::SWP_NOMOVE;
        }
    }
    return forward(pf::WM_WINDOWPOSCHANGING, wParam, lParam);
}

// ---- Window states ----

void UxTolmaqWindow::setTopmost(bool on) {
    pf::SetWindowPos(hwnd_, on ? pf::HWND_TOPMOST : pf::HWND_NOTOPMOST, 0, 0, 0, 0,
                     pf::SWP_NOMOVE | pf::SWP_NOSIZE | pf::SWP_NOACTIVATE);
}

void UxTolmaqWindow::rememberWindowRect() {
    getWindowRect(rememberedRect_);
}

void UxTolmaqWindow::minimise() {
    const int from = windowState_;
    // Neither a resizable window nor the free-resize flag makes maximise change the display mode,
    // so there is none to undo here.
    if (isResizingAllowed()) {
        // Full screen left only the about entry on; the minimised window
        // offers the normal window's entries again.
        if (isConfigValid(screenConfig_)) refreshMenuStates();
        previousWindowState_ = from;
        windowState_ = kStateMinimised;
        setTopmost(false);
        return;
    }
    // In full screen the window covers the monitor, and that rectangle must not replace the normal
    // one.
    if (from != kStateMaximised) rememberWindowRect();
    const bool changed = restoreDisplayMode();
    previousWindowState_ = from;
    windowState_ = kStateMinimised;
    setTopmost(false);
    // Comes after windowState_ is set, because windows placed from here on are judged by the new
    // state.
    if (changed) restoreAfterDisplayChange();
}

void UxTolmaqWindow::maximise() {
    const int from = windowState_;
    if (isConfigValid(screenConfig_)) {
        if (!screenConfig_.isWindowBased()) {
            // A minimised window has no useful rectangle; the one remembered earlier stays.
            if (from != kStateMinimised) rememberWindowRect();
            // Windows and icons are saved before the mode changes, since a smaller desktop can
            // push them out of place.
            saveWindowPositions();
            saveDesktopIcons();
            enterDisplayMode(false);
        }
        previousWindowState_ = from;
        windowState_ = kStateMaximised;
        applyScreenConfig(true, false);
        setTopmost(true);
        // Of the three states in the mask 7, 4 alone stays on; restore sets the others again.
        setMenuStates(4, 7);
        return;
    }
    previousWindowState_ = from;
    windowState_ = kStateMaximised;
    // With free resizing the window is simply maximised: no display mode is changed and the window
    // is not made topmost.
    if (LaunchFlags::freeResize()) return;
    if (from != kStateMinimised) rememberWindowRect();
    saveWindowPositions();
    saveDesktopIcons();
    enterDisplayMode(true);
    setTopmost(true);
}

void UxTolmaqWindow::restore() {
    const int from = windowState_;
    // Has to be read before previousWindowState_ is overwritten below. It is true when a window
    // minimised from full screen comes back.
    const bool backToFullScreen = from == kStateMinimised && previousWindowState_ == kStateMaximised;
    const bool valid = isConfigValid(screenConfig_);
    // On return to full screen the mask is 4. A normal window gets 1 and 4, and also 2 if it is
    // window-based, so 5 or 7.
    if (valid)
        setMenuStates(backToFullScreen ? 4 : (1 | 4 | (screenConfig_.isWindowBased() ? 2 : 0)), 7);
    previousWindowState_ = from;
    if (isResizingAllowed()) {
        windowState_ = backToFullScreen ? kStateMaximised : kStateNormal;
        setTopmost(backToFullScreen);
        if (!backToFullScreen) applyScreenConfig(false, false);
        return;
    }
    if (backToFullScreen) {
        // minimise gave the display mode back, so full screen saves the desktop and switches the
        // mode once more.
        saveWindowPositions();
        saveDesktopIcons();
        enterDisplayMode(false);
        windowState_ = kStateMaximised;
        setTopmost(true);
        return;
    }
    // The desktop's mode returns first, then the state changes, and only then are the things moved
    // by the mode change put back. The viewport is told last.
    const bool changed = restoreDisplayMode();
    windowState_ = kStateNormal;
    setTopmost(false);
    if (changed) restoreAfterDisplayChange();
    applyScreenConfig(false, false);
}
