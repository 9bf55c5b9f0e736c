// The renderer of a layer viewport: the interface choice, the device
// fallbacks, textures, the upload of bottom-up rows and the draw, the
// screen-mode fallbacks of the viewport with a recording presenter, the
// viewport's screen-mode switch with its proxy window; and the
// layer's GPU surfaces scaling a presented frame as ImageMagick does.
#include "host/UxRendererSelector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_set>
#include <utility>
#include <vector>

#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "host/HostServices.h"
#include "host/HostStartup.h"
#include "host/UxD3D.h"
#include "host/GpuPresenter.h"
#include "host/UxScreenMode.h"
#include "host/tests/ShellCommands.h"
#include "platform/kernel/MessageQueue.h"
#include "platform/windows/Painting.h"
#include "platform/kernel/Thread.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"
#include "platform/testing/PlatformSession.h"
#include "platform/windows/GpuSurface.h"
#include "platform/testing/ScopedDisplays.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/TestWindow.h"
#include "surface/FCVSurface24.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCProxyLayerViewport.h"
#include "viewport/ViewportServices.h"

namespace {

using host::test::commandOutput;
using host::test::run;

using pf::testing::PlatformSession;
using pf::testing::TempDrive;
using pf::testing::TestDisplay;
using pf::testing::TestWindow;

// What the recording presenter was asked, and what it refuses.
struct Recording {
    // One entry for each call that makes or releases something, in order, such as "device 0 1 68"
    // for adapter, type and behaviour. Uploads and draws go to their own lists below.
    std::vector<std::string> calls;
    std::set<std::pair<int, pf::DWORD>> refusedDevices;  // type, vertex processing
    bool refuseTextures = false;
    bool device = false;
    pf::HWND window = nullptr;
    RendererPresentParameters parameters;
    pf::LONG textureWidth = 0;
    pf::LONG textureHeight = 0;
    std::vector<pf::DWORD> texture;  // top row first
    std::vector<pf::RECT> uploads;
    std::vector<pf::RECT> drawn;
    std::vector<std::pair<int, int>> filters;
};

// Global because the factory is a plain function that cannot hand a test the presenter it makes;
// the presenters write here and the tests read. ScopedPresenter clears it.
Recording recording;

class RecordingPresenter final : public GpuPresenter {
public:
    bool createDevice(int adapter, int deviceType, pf::HWND focusWindow, pf::DWORD behaviour,
                      const RendererPresentParameters& parameters) override {
        // 0x40 asks for hardware and 0x20 for software vertex processing; 68 is 0x44 and gives
        // 0x40, 36 is 0x24 and gives 0x20. The other bits play no part in a refusal.
        const pf::DWORD vertexProcessing = behaviour & 0x60;
        // Logged before the refusal, so that failed attempts show in the order they were made.
        recording.calls.push_back("device " + std::to_string(adapter) + " " + std::to_string(deviceType) + " " +
                                  std::to_string(behaviour));
        if (recording.refusedDevices.count({deviceType, vertexProcessing}) != 0) return false;
        recording.device = true;
        recording.window = parameters.hDeviceWindow != nullptr ? parameters.hDeviceWindow : focusWindow;
        recording.parameters = parameters;
        return true;
    }
    void releaseDevice() override {
        recording.calls.push_back("release device");
        recording.device = false;
    }
    bool createTexture(pf::LONG width, pf::LONG height) override {
        recording.calls.push_back("texture " + std::to_string(width) + " " + std::to_string(height));
        // The call is logged even when refused; the old texture and its size then stay as they
        // are.
        if (recording.refuseTextures || !recording.device) return false;
        recording.textureWidth = width;
        recording.textureHeight = height;
        recording.texture.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
        return true;
    }
    void releaseTexture() override {
        recording.calls.push_back("release texture");
        recording.textureWidth = recording.textureHeight = 0;
        recording.texture.clear();
    }
    // rows points to the area's top row and pitch leads from one row to the next lower one. It is
    // signed: for a bottom-up picture it is negative, and the rows are still stored here top row
    // first. The area must lie inside the texture made last.
    bool upload(const pf::RECT& area, const void* rows, std::ptrdiff_t pitch) override {
        recording.uploads.push_back(area);
        const auto* first = static_cast<const unsigned char*>(rows);
        for (pf::LONG y = area.top; y < area.bottom; ++y) {
            const auto* row = reinterpret_cast<const pf::DWORD*>(first + (y - area.top) * pitch);
            for (pf::LONG x = area.left; x < area.right; ++x)
                recording.texture[static_cast<std::size_t>(y * recording.textureWidth + x)] = row[x - area.left];
        }
        return true;
    }
    bool draw(const pf::RECT& source, int minFilter, int magFilter) override {
        recording.drawn.push_back(source);
        recording.filters.emplace_back(minFilter, magFilter);
        return true;
    }
};

std::unique_ptr<GpuPresenter> makeRecordingPresenter() { return std::make_unique<RecordingPresenter>(); }
std::unique_ptr<GpuPresenter> makeNoPresenter() { return nullptr; }

// Installs a presenter factory and a clean recording for a test.
class ScopedPresenter {
public:
    // The factory that was installed before is kept and put back at the end, so these objects can
    // be nested: the inner one is destroyed first and restores the outer one's factory. Each
    // construction also empties the recording, so refusals must be set after it.
    explicit ScopedPresenter(HostServices::GpuPresenterFactory factory = makeRecordingPresenter)
        : before_(HostServices::installGpuPresenterFactory(factory)) {
        recording = Recording{};
    }
    ~ScopedPresenter() { HostServices::installGpuPresenterFactory(before_); }
    ScopedPresenter(const ScopedPresenter&) = delete;
    ScopedPresenter& operator=(const ScopedPresenter&) = delete;

private:
    HostServices::GpuPresenterFactory before_;
};

// Three displays; the primary is the second.
std::vector<TestDisplay> threeDisplays() {
    std::vector<TestDisplay> displays(3);
    const char* names[] = {"\\\\.\\DISPLAY2", "\\\\.\\DISPLAY1", "\\\\.\\DISPLAY3"};
    for (int i = 0; i < 3; ++i) {
        displays[i].name = names[i];
        displays[i].bounds = {(i - 1) * 1920, 0, i * 1920, 1080};
        displays[i].work = displays[i].bounds;
        displays[i].desktop = {1920, 1080, 32, 60};
    }
    displays[1].primary = true;
    return displays;
}

TEST(UxRendererSelector, ChoosesTheGpuPresenterOnlyAndForwardsToIt) {
    ScopedPresenter presenter;
    UxRendererSelector selector;
    EXPECT_FALSE(selector.isReady());
    const int later[] = {2, 3, -1};
    EXPECT_EQ(selector.chooseRenderer(later), -1) << "the other interfaces are never found";
    const int codes[] = {1, 2, -1};
    EXPECT_EQ(selector.chooseRenderer(codes), 1);
    EXPECT_TRUE(selector.isReady());
    EXPECT_EQ(selector.chooseRenderer(later), 1) << "chosen once";
    EXPECT_TRUE(UxRendererSelector::probeModule("D3D9.DLL"));
    EXPECT_FALSE(UxRendererSelector::probeModule("d3d11.dll"));
    selector.release();
    EXPECT_EQ(selector.getApi(), -1);
    EXPECT_EQ(selector.getD3D(), nullptr);

    // Without a presenter the interface is chosen but not ready.
    ScopedPresenter none(makeNoPresenter);
    // The choice is about the interface and not about a working presenter: code 1 is still
    // answered, but without a presenter the object is not ready and makes no device.
    UxRendererSelector bare;
    EXPECT_EQ(bare.chooseRenderer(codes), 1);
    EXPECT_FALSE(bare.isReady());
    EXPECT_FALSE(bare.createDevice(0, nullptr, 4));
}

TEST(UxRendererSelector, AnotherInterfaceDoesNothing) {
    ScopedPresenter presenter;
    for (int api : {2, 3}) {
        UxRendererSelector selector;
        selector.selectApi(api);
        // The second selection is ignored: the first one stays.
        selector.selectApi(1);
        EXPECT_EQ(selector.getApi(), api);
        EXPECT_FALSE(selector.isReady());
        FCVSurface24 surface(8, 8);
        EXPECT_FALSE(selector.present(surface, nullptr, false));
        EXPECT_FALSE(selector.createDevice(0, nullptr, 4));
        EXPECT_FALSE(selector.createTexture(8, 8));
        EXPECT_FALSE(selector.setupEffect(0, nullptr, 8, 8, nullptr, 3, nullptr));
        // These three answer api - 1, which is 1 for interface 2 and 2 for interface 3, and do not
        // reach the presenter.
        EXPECT_EQ(selector.setTargetMonitor(0), api - 1);
        EXPECT_EQ(selector.setBackBufferSize(8, 8), api - 1);
        EXPECT_EQ(selector.releaseDevice(), api - 1);
    }
    EXPECT_TRUE(recording.calls.empty());
    UxRendererSelector none;
    EXPECT_EQ(none.setFilter(1, 1), -1);
}

// createDevice goes down a fixed list: device type 1 with hardware vertex processing, type 1 with
// software, then type 2 with each. The first attempt that succeeds ends it, and getDeviceType
// tells its type, 0 when none did.
TEST(UxD3D, DeviceAttemptsFollowTheFallbackPolicy) {
    struct Case {
        const char* name;
        bool parametersSet;  // policy 3
        std::set<std::pair<int, pf::DWORD>> refused;
        std::vector<std::string> attempts;
        int deviceType;
    };
    // The behaviour numbers are 0x44 (68) and 0x24 (36): the 4 passed to createDevice, together
    // with 0x40 for hardware or 0x20 for software vertex processing.
    const std::vector<Case> cases = {
        {"first works", false, {}, {"device 0 1 68"}, 1},
        {"software vertex processing",
         false,
         {{1, 0x40}},
         {"device 0 1 68", "device 0 1 36"},
         1},
        {"reference device",
         false,
         {{1, 0x40}, {1, 0x20}},
         {"device 0 1 68", "device 0 1 36", "device 0 2 68"},
         2},
        {"nothing works",
         false,
         {{1, 0x40}, {1, 0x20}, {2, 0x40}, {2, 0x20}},
         {"device 0 1 68", "device 0 1 36", "device 0 2 68", "device 0 2 36"},
         0},
        {"policy 3 tries once", true, {{1, 0x40}}, {"device 0 1 68"}, 0},
    };
    for (const Case& c : cases) {
        ScopedPresenter presenter;
        recording.refusedDevices = c.refused;
        UxD3D d3d;
        if (c.parametersSet) {
            // Setting the parameters puts 3 into the low two bits of the flags; under that policy
            // createDevice stops after its first refusal.
            const int used = d3d.setPresentParameters(0, RendererPresentParameters{});
            EXPECT_EQ(used, d3d.getTargetMonitor());
            EXPECT_EQ(d3d.getFlags() & 3, 3u);
        }
        EXPECT_EQ(d3d.createDevice(0, nullptr, 4), c.deviceType != 0) << c.name;
        EXPECT_EQ(recording.calls, c.attempts) << c.name;
        EXPECT_EQ(d3d.getDeviceType(), c.deviceType) << c.name;
    }
}

TEST(UxD3D, MonitorsAndAdapters) {
    pf::testing::ScopedDisplays displays(threeDisplays());
    ScopedPresenter presenter;
    UxD3D d3d;
    ASSERT_EQ(d3d.getMonitors().getCount(), 3);
    ASSERT_EQ(d3d.getMonitors().getPrimary(), 2);
    // Adapters count from 0 with the primary first, and the other displays follow in table order:
    // monitor 2 is adapter 0, monitor 1 adapter 1, monitor 3 adapter 2. Zero and numbers out of
    // range give the primary's adapter.
    const std::pair<int, int> adapters[] = {{0, 0}, {1, 1}, {2, 0}, {3, 2}, {4, 0}, {-1, 0}};
    for (const auto& [monitor, adapter] : adapters) EXPECT_EQ(d3d.monitorToAdapter(monitor), adapter) << monitor;
    // Invalid targets mean the primary.
    EXPECT_EQ(d3d.setTargetMonitor(3), 3);
    EXPECT_EQ(d3d.setTargetMonitor(7), 2);
    EXPECT_EQ(d3d.setTargetMonitor(0), 2);
    // A reference to the live parameters, so the checks after setPresentInterval see the change.
    const RendererPresentParameters& p = d3d.getPresentParameters();
    EXPECT_EQ(p.SwapEffect, 1u);
    EXPECT_EQ(p.Windowed, 1);
    // D3DPRESENT_INTERVAL_IMMEDIATE, no waiting for the display; waiting changes it to 1,
    // D3DPRESENT_INTERVAL_ONE.
    EXPECT_EQ(p.PresentationInterval, 0x80000000u);
    d3d.setPresentInterval(true, 75);
    EXPECT_EQ(p.PresentationInterval, 1u);
    EXPECT_EQ(p.FullScreen_RefreshRateInHz, 75u);

    // createDevice does not fall back to the primary as setTargetMonitor does: a number past the
    // count fails before the presenter is asked.
    EXPECT_FALSE(d3d.createDevice(4, nullptr, 4)) << "past the monitor count";
    EXPECT_TRUE(recording.calls.empty());
    ASSERT_TRUE(d3d.createDevice(3, nullptr, 4));
    EXPECT_EQ(recording.calls, std::vector<std::string>{"device 2 1 68"});
}

TEST(UxD3D, TexturesTakePowerOfTwoSides) {
    ScopedPresenter presenter;
    UxD3D d3d;
    EXPECT_TRUE(d3d.createTexture(800, 600)) << "without a device there is nothing to make";
    EXPECT_TRUE(recording.calls.empty());
    ASSERT_TRUE(d3d.createDevice(0, nullptr, 4));
    // The smallest power of two not below the size; 0 gives 1, and a size that is one past a
    // power, 1025, goes up to 2048.
    const std::pair<pf::LONG, pf::LONG> sides[] = {{800, 1024}, {600, 1024}, {1, 1}, {0, 1}, {1025, 2048}};
    for (const auto& [size, side] : sides) EXPECT_EQ(UxD3D::powerOfTwo(size), side) << size;
    ASSERT_TRUE(d3d.createTexture(800, 600));
    EXPECT_EQ(d3d.getTextureWidth(), 1024);
    EXPECT_EQ(d3d.getTextureHeight(), 1024);
    EXPECT_EQ(recording.textureWidth, 1024);
    // Corner 0 is the top right and corner 3 the bottom left of a quad as large as the texture,
    // not the picture. The left and top edges lie at -0.5 because Direct3D 9 puts pixel centres on
    // whole coordinates, and the half pixel lines texels up with pixels.
    const UxD3D::QuadVertex* quad = d3d.getQuad();
    EXPECT_FLOAT_EQ(quad[0].x, 1024.0F);
    EXPECT_FLOAT_EQ(quad[0].y, -0.5F);
    EXPECT_FLOAT_EQ(quad[3].x, -0.5F);
    EXPECT_FLOAT_EQ(quad[3].y, 1024.0F);
    EXPECT_FLOAT_EQ(quad[1].u, 1.0F);
    EXPECT_EQ(quad[2].diffuse, 0xFFFFFFFFu);
    ASSERT_TRUE(d3d.createTexture(1, 1));
    EXPECT_EQ(d3d.getTextureWidth(), 1);

    // A texture that cannot be made leaves the resources released.
    recording.refuseTextures = true;
    d3d.setFilter(1, 1);
    // 300 x 200 would need 512 x 256. After the refusal no texture is left and the width reads 1,
    // while the filter set before is kept.
    EXPECT_FALSE(d3d.createTexture(300, 200));
    EXPECT_FALSE(d3d.hasTexture());
    EXPECT_EQ(d3d.getTextureWidth(), 1);
    EXPECT_EQ(d3d.getMinFilter(), 1);
    FCVSurface24 surface(4, 4);
    EXPECT_FALSE(d3d.present(surface, nullptr, false)) << "no texture";
}

TEST(UxD3D, PresentCopiesBottomUpRowsTopDownAndDrawsTheBackBuffer) {
    ScopedPresenter presenter;
    UxD3D d3d;
    FCVSurface24 surface(5, 3);
    // Each pixel holds 16 * y + x, a value of its own, so a swapped row or column would show: row
    // 2, column 3 is 35.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) *surface.pixelAddress(x, y) = static_cast<pf::DWORD>(y * 16 + x);
    EXPECT_FALSE(d3d.present(surface, nullptr, false)) << "no device";
    d3d.setBackBufferSize(5, 3);
    ASSERT_TRUE(d3d.createDevice(0, nullptr, 4));
    ASSERT_TRUE(d3d.createTexture(5, 3));
    ASSERT_EQ(recording.textureWidth, 8);

    ASSERT_TRUE(d3d.present(surface, nullptr, false));
    // Five columns become a texture side of 8, so a row begins 8 pixels after the one before. The
    // surface keeps its lowest row first in memory, and the texture must have the top row first.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(recording.texture[y * 8 + x], static_cast<pf::DWORD>(y * 16 + x));
    ASSERT_EQ(recording.drawn.size(), 1u);
    // The picture's 5 x 3 part of the 8 x 4 texture is drawn, without the padding.
    EXPECT_EQ(recording.drawn[0].right, 5);
    EXPECT_EQ(recording.drawn[0].bottom, 3);
    EXPECT_EQ(recording.filters[0], std::make_pair(1, 1));

    // A rectangle uploads only itself (cut to the surface); the filters go
    // with the draw.
    *surface.pixelAddress(3, 2) = 0xABCDEF;
    *surface.pixelAddress(0, 0) = 0x123456;
    const FCRect part(3, 1, 9, 9);
    // The filter index picks a Direct3D filter value: 0 is 1 (point), 1 is 2 (linear), 2 is 3
    // (anisotropic), 3 is 6 and 4 is 7. Indexes out of range, such as 5 and -1, fall back to 1.
    const std::pair<std::pair<int, int>, std::pair<int, int>> filters[] = {
        {{0, 0}, {1, 1}}, {{1, 2}, {2, 3}}, {{4, 3}, {7, 6}}, {{5, -1}, {1, 1}}};
    for (const auto& [indexes, values] : filters) {
        d3d.setFilter(indexes.first, indexes.second);
        ASSERT_TRUE(d3d.present(surface, &part, false));
        EXPECT_EQ(recording.filters.back(), values);
    }
    EXPECT_EQ(recording.uploads.back().left, 3);
    EXPECT_EQ(recording.uploads.back().right, 5);
    EXPECT_EQ(recording.uploads.back().top, 1);
    EXPECT_EQ(recording.uploads.back().bottom, 3);
    EXPECT_EQ(recording.texture[2 * 8 + 3], 0xABCDEFu);
    // The surface's pixel was changed to 0x123456, but the texture still has the 0 of the full
    // upload.
    EXPECT_EQ(recording.texture[0], 0u) << "outside the rectangle";

    EXPECT_FALSE(d3d.present(surface, nullptr, true)) << "there is no effect to draw with";
    d3d.releaseDevice();
    EXPECT_FALSE(d3d.hasDevice());
    EXPECT_EQ(recording.calls.back(), "release device");
    EXPECT_FALSE(d3d.present(surface, nullptr, false));
}

// setupEffect makes the device and the texture and then answers false, for no effect can be had.
// The caller must go on without an effect but can use what was made.
TEST(UxD3D, EffectsAreNeverSetUp) {
    ScopedPresenter presenter;
    UxD3D d3d;
    EXPECT_FALSE(d3d.setupEffect(0, nullptr, 640, 480, "effect", 3, nullptr));
    EXPECT_TRUE(recording.calls.empty()) << "no back buffer";

    RendererPresentParameters parameters;
    parameters.BackBufferWidth = 800;
    parameters.BackBufferHeight = 600;
    d3d.setPresentParameters(0, parameters);
    EXPECT_FALSE(d3d.setupEffect(0, nullptr, 640, 480, "effect", 3, nullptr));
    // 84 is 0x54: hardware vertex processing 0x40, a pure device 0x10, and 4. The 640 x 480
    // texture takes sides of 1024 and 512.
    EXPECT_EQ(recording.calls, (std::vector<std::string>{"device 0 1 84", "texture 1024 512"}));
    EXPECT_TRUE(d3d.hasDevice()) << "the device and texture stay";
    EXPECT_TRUE(d3d.hasTexture());
    // The matrix turns pixels into the -1 to 1 range: x * 2 / 800 - 1 gives -1 at 0 and 1 at 800.
    // The y factor is negative because pixel rows count downwards.
    EXPECT_FLOAT_EQ(d3d.getViewMatrix()[0], 2.0F / 800);
    EXPECT_FLOAT_EQ(d3d.getViewMatrix()[5], -2.0F / 600);
    EXPECT_FLOAT_EQ(d3d.getViewMatrix()[12], -1.0F);
    // The picture ends inside the larger texture, at 640 / 1024 = 0.625 across and 480 / 512 =
    // 0.9375 down.
    EXPECT_FLOAT_EQ(d3d.getEffectQuad()[3].u, 640.0F / 1024);
    EXPECT_FLOAT_EQ(d3d.getEffectQuad()[3].v, 480.0F / 512);
    d3d.resetQuad();
    EXPECT_FLOAT_EQ(d3d.getEffectQuad()[3].u, 1.0F);
    EXPECT_FLOAT_EQ(d3d.getViewMatrix()[0], 1.0F);
}

// An 800 x 600 layer viewport shown through a display window, its renderer
// made by the host.
struct ProxiedViewport {
    TempDrive drive{'S'};
    TestWindow top{pf::WS_POPUP | pf::WS_VISIBLE, {0, 0, 1000, 700}};
    TestWindow other{pf::WS_POPUP | pf::WS_VISIBLE, {1200, 0, 1300, 100}};
    // Members are built in the order they are declared: the host has to be installed before the
    // viewport, which gets its renderer from it.
    LayerViewportHost* before = ViewportServices::installLayerViewportHost(&HostStartup::viewportHost());
    FCLayerViewport viewport{other.handle(), FCString("view"), 0, 0, 800, 600};
    // Handed over to the viewport by attachProxy; this struct does not delete it.
    FCProxyLayerViewport* proxy = new FCProxyLayerViewport(top.handle(), 0, 0, 1000, 700);

    ProxiedViewport() {
        EXPECT_EQ(viewport.createShown(pf::SW_SHOWNORMAL), 1);
        EXPECT_EQ(proxy->create(), 1);
        pf::ShowWindow(proxy->getHwnd(), pf::SW_SHOWNORMAL);
        viewport.attachProxy(proxy);
    }
    // Runs before the members are destroyed, so the former host is back in place while the
    // viewport still exists.
    ~ProxiedViewport() { ViewportServices::installLayerViewportHost(before); }
};

RendererCaps shaders(int vertex, int pixel) {
    RendererCaps caps;
    caps.VertexShaderVersion = RendererCaps::vertexShader(vertex, 0);
    caps.PixelShaderVersion = RendererCaps::pixelShader(pixel, 0);
    return caps;
}

TEST(FCLayerViewportRenderer, ScreenModesFallBack) {
    struct Case {
        const char* name;
        HostServices::GpuPresenterFactory factory;
        bool refuseDevices;
        std::int32_t mode;
        RendererCaps caps;
        std::int32_t result;
    };
    // The effect modes 0x41 to 0x43 end in 0x20, plain scaling by the presenter, whether the
    // shader version is too low or the effect cannot be set up. When no device can be made either,
    // the mode ends at 0. Mode 18 scales in software and needs no device, so it stays.
    const Case cases[] = {
        {"pixel shader 2.0 is too old for 0x42", makeRecordingPresenter, false, 0x42, shaders(3, 2), 0x20},
        {"0x41 has no effect", makeRecordingPresenter, false, 0x41, shaders(3, 3), 0x20},
        {"no effect is compiled", makeRecordingPresenter, false, 0x43, shaders(3, 3), 0x20},
        {"scaled by the presenter", makeRecordingPresenter, false, 0x20, shaders(0, 0), 0x20},
        {"a presenter that makes no device", makeRecordingPresenter, true, 0x44, shaders(3, 3), 0},
        {"no presenter", makeNoPresenter, false, 0x20, shaders(3, 3), 0},
        {"software scaling", makeRecordingPresenter, false, 18, shaders(0, 0), 18},
    };
    for (const Case& c : cases) {
        ScopedPresenter presenter(c.factory);
        if (c.refuseDevices) recording.refusedDevices = {{1, 0x40}, {1, 0x20}, {2, 0x40}, {2, 0x20}};
        // Built after the factory is installed, since the renderer takes its presenter from that
        // factory.
        ProxiedViewport view;
        ASSERT_NE(view.viewport.getRenderer(), nullptr);
        view.viewport.applyRendererMode(view.top.handle(), c.mode, -1, c.caps, 0);
        EXPECT_EQ(view.viewport.getScreenMode(), c.result) << c.name;
        if (c.result != 0x20) continue;
        EXPECT_TRUE(recording.device) << c.name;
        EXPECT_EQ(recording.window, view.proxy->getHwnd()) << c.name;
        EXPECT_EQ(recording.parameters.BackBufferWidth, 800u) << c.name;
        EXPECT_EQ(recording.parameters.BackBufferHeight, 600u) << c.name;
        EXPECT_EQ(recording.textureWidth, 1024) << c.name;
        EXPECT_EQ(recording.textureHeight, 1024) << c.name;
        // 800 x 600 takes 1024 on both sides. Being the last call, the texture of the final mode
        // was not released again.
        EXPECT_EQ(recording.calls.back(), "texture 1024 1024") << c.name;
    }
}

TEST(FCLayerViewportRenderer, PaintPresentsThroughTheRenderer) {
    ScopedPresenter presenter;
    ProxiedViewport view;
    const RendererCaps none;
    view.viewport.applyRendererMode(view.top.handle(), 0x20, 0, none, 0);
    ASSERT_EQ(view.viewport.getScreenMode(), 0x20);
    const std::size_t calls = recording.calls.size();
    // A monitor of -1 matches the 0 given before, so the mode is taken as already set.
    view.viewport.applyRendererMode(view.top.handle(), 0x20, -1, none, 0);
    EXPECT_EQ(recording.calls.size(), calls) << "the same mode and monitor change nothing";

    view.viewport.invalidate(FCRect(0, 0, 800, 600), true);
    ASSERT_FALSE(recording.drawn.empty());
    EXPECT_EQ(recording.drawn.back().right, 800);
    EXPECT_EQ(recording.drawn.back().bottom, 600);
    const FCVSurface24& back = view.viewport.getSurface();
    // The texture is 1024 pixels wide, so the last pixel (799, 599) is at 599 * 1024 + 799 =
    // 614175.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{799, 599}, std::pair{400, 7}})
        EXPECT_EQ(recording.texture[static_cast<std::size_t>(y * 1024 + x)], *back.pixelAddress(x, y));

    // Forced again: the device is made anew; leaving the mode releases it.
    view.viewport.applyRendererMode(view.top.handle(), 0x20, -1, none, 1);
    EXPECT_TRUE(recording.device);
    view.viewport.applyRendererMode(view.top.handle(), 0, -1, none, 0);
    EXPECT_FALSE(recording.device);
    EXPECT_EQ(view.viewport.getScreenMode(), 0);
}

// ---- With the layer's GPU surfaces (SDL's display-less video driver) ----

TEST(UxD3DPresenter, TheProgramsPresenterTellsItsTextureRulesAndFilters) {
    RendererCaps unknown;
    EXPECT_FALSE(RecordingPresenter().queryCaps(1, unknown)) << "a presenter may not know";
    PlatformSession session("dummy");
    if (!session.started()) GTEST_SKIP() << "SDL's dummy video driver is not available";
    const std::unique_ptr<GpuPresenter> presenter = GpuPresenter::make();
    ASSERT_NE(presenter, nullptr);
    RendererCaps caps;
    EXPECT_FALSE(presenter->queryCaps(0, caps));
    ASSERT_TRUE(presenter->queryCaps(1, caps));
    // The presenter has no such rule on the sides; the powers of two come from UxD3D itself.
    EXPECT_EQ(caps.TextureCaps & (RendererCaps::kTextureSquareOnly | RendererCaps::kTexturePow2), 0u);
    EXPECT_EQ(caps.TextureFilterCaps, RendererCaps::kFilterMinPoint | RendererCaps::kFilterMinLinear |
                                          RendererCaps::kFilterMagPoint | RendererCaps::kFilterMagLinear);
    EXPECT_EQ(caps.MaxTextureWidth, static_cast<pf::DWORD>(pf::kMaxGpuSurfaceSide));
    EXPECT_EQ(caps.MaxTextureHeight, static_cast<pf::DWORD>(pf::kMaxGpuSurfaceSide));
    EXPECT_EQ(caps.VertexShaderVersion, 0u);
    EXPECT_EQ(caps.PixelShaderVersion, 0u);
}

TEST(UxD3DPresenter, ScalesLikeImageMagick) {
    PlatformSession session("dummy");
    if (!session.started()) GTEST_SKIP() << "SDL's dummy video driver is not available";
    TempDrive drive{'S'};
    const std::string source = drive.hostPath("frame.rgb");
    // The seed makes the plasma picture the same in each run, and the blur softens it. The file is
    // raw: three bytes a pixel, 640 * 480 * 3 = 921600 in all, with no header.
    ASSERT_TRUE(run("convert -seed 7 -size 640x480 plasma:gold-navy -blur 0x1 -depth 8 rgb:" + source));
    FCVSurface24 frame(640, 480);
    {
        FILE* file = std::fopen(source.c_str(), "rb");
        ASSERT_NE(file, nullptr);
        std::vector<unsigned char> rgb(640 * 480 * 3);
        ASSERT_EQ(std::fread(rgb.data(), 1, rgb.size(), file), rgb.size());
        std::fclose(file);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                const unsigned char* p = &rgb[static_cast<std::size_t>(y * 640 + x) * 3];
                *frame.pixelAddress(x, y) = static_cast<pf::DWORD>(p[0]) << 16 | p[1] << 8 | p[2];
            }
    }

    // The frame's own colours, to tell mixed pixels from copied ones further down.
    std::unordered_set<pf::DWORD> colours;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) colours.insert(*frame.pixelAddress(x, y));

    // The window is 800 x 600 and the back buffer 640 x 480, so showing a frame enlarges it by
    // 1.25.
    TestWindow display(pf::WS_POPUP | pf::WS_VISIBLE, {0, 0, 800, 600});
    UxD3D d3d;
    ASSERT_TRUE(d3d.hasPresenter());
    d3d.setTargetMonitor(0);
    d3d.setDeviceWindow(display.handle());
    d3d.setBackBufferSize(640, 480);
    ASSERT_TRUE(d3d.createDevice(0, display.handle(), 4));
    ASSERT_TRUE(d3d.createTexture(640, 480));

    // ImageMagick's enlargements with its point and triangle filters.
    auto psnr = [&](const std::string& a, const std::string& b) {
        // compare writes its figure to the error output, so the command joins that to the standard
        // output, which is all that commandOutput reads. Equal pictures give "inf", turned into
        // 1000 so that comparisons with a number work.
        const std::string text = commandOutput("compare -metric PSNR " + a + " " + b + " null: 2>&1");
        return text.rfind("inf", 0) == 0 ? 1000.0 : std::atof(text.c_str());
    };
    // The place in this list is also the filter index given to setFilter: 0 is nearest, 1 linear.
    const char* filters[] = {"point", "triangle"};
    std::string expected[2];
    for (int i = 0; i < 2; ++i) {
        expected[i] = drive.hostPath(std::string("expected-") + filters[i] + ".png");
        // The ! makes ImageMagick take 800x600 exactly, without fitting the aspect.
        ASSERT_TRUE(run("convert -size 640x480 -depth 8 rgb:" + source + " -filter " + filters[i] +
                        " -resize 800x600! " + expected[i]));
    }
    for (int i = 0; i < 2; ++i) {
        d3d.setFilter(i, i);
        ASSERT_TRUE(d3d.present(frame, nullptr, false));
        PlatformSession::sync();
        const std::string shown = drive.hostPath(std::string("shown-") + filters[i] + ".png");
        ASSERT_TRUE(pf::testing::writeShownFramePng(display.handle(), shown));
        EXPECT_GE(psnr(expected[i], shown), 35.0) << filters[i];
        // Nearest filtering shows only the frame's own colours; linear
        // filtering mixes them, and is nearer to ImageMagick's triangle
        // filter than to its point filter.
        std::vector<pf::DWORD> pixels;
        pf::LONG width = 0, height = 0;
        ASSERT_TRUE(pf::testing::readShownFrame(display.handle(), pixels, width, height));
        std::size_t mixed = 0;
        // The top byte is not part of the colour and is masked off, as the set holds values
        // without it.
        for (pf::DWORD pixel : pixels) mixed += colours.count(pixel & 0xFFFFFF) == 0 ? 1 : 0;
        if (i == 0) {
            EXPECT_EQ(mixed, 0u);
        } else {
            // More than a tenth of the pixels must be new colours; of 800 * 600 = 480000 that is
            // over 48000.
            EXPECT_GT(mixed, pixels.size() / 10);
            EXPECT_GT(psnr(expected[1], shown), psnr(expected[0], shown) + 3.0);
        }
    }
    d3d.releaseDevice();
}

// ---- The viewport's screen-mode switch ----

// An 800 x 600 layer viewport in a top-level window, its renderer made by
// the host; no display window yet.
struct SwitchedViewport {
    TempDrive drive{'S'};
    TestWindow top{pf::WS_POPUP | pf::WS_VISIBLE, {0, 0, 1100, 900}};
    LayerViewportHost* before = ViewportServices::installLayerViewportHost(&HostStartup::viewportHost());
    FCLayerViewport viewport{top.handle(), FCString("view"), 0, 0, 800, 600};

    SwitchedViewport() { EXPECT_EQ(viewport.createShown(pf::SW_SHOWNORMAL), 1); }
    ~SwitchedViewport() { ViewportServices::installLayerViewportHost(before); }

    void apply(int options, const UxScreenMode& record) {
        viewport.setScreenMode(top.handle(), top.handle(), options, record.viewportScreenMode(), RendererCaps{});
    }
};

pf::SIZE clientSize(pf::HWND window) {
    pf::RECT client{0, 0, 0, 0};
    pf::GetClientRect(window, &client);
    return pf::SIZE{client.right - client.left, client.bottom - client.top};
}

// GPU scaling in a window and in full screen with the filter index.
UxScreenMode gpuRecord(pf::DWORD filter) {
    UxScreenMode record;
    // Scaling 3 becomes viewport mode 0x20 plus the filter, so filter 1 gives 0x21.
    record.setScaling(3, filter);
    // A scaling applies where its flag is set; without kInWindow the same record makes no proxy in
    // a window.
    record.flags |= UxScreenMode::kInWindow | UxScreenMode::kInFullScreen;
    return record;
}

TEST(FCLayerViewportScreenMode, AttachesAndDetachesTheProxy) {
    ScopedPresenter presenter;
    SwitchedViewport view;
    FCLayerViewport& viewport = view.viewport;
    const pf::HWND window = viewport.getHwnd();

    // Mode 0 to 0 records the monitor only; flag 0x4 always comes through.
    UxScreenMode plain;
    plain.flags = UxScreenMode::kRectMapping;
    plain.monitor = 0;
    view.apply(0, plain);
    EXPECT_EQ(viewport.getProxy(), nullptr);
    EXPECT_TRUE(viewport.isRoundedScaling());
    EXPECT_TRUE(recording.calls.empty());

    UxScreenMode gpu = gpuRecord(1);
    view.apply(0, gpu);
    ASSERT_NE(viewport.getProxy(), nullptr);
    const pf::HWND proxy = viewport.getProxy()->getHwnd();
    EXPECT_EQ(viewport.getScreenMode(), 0x21);
    EXPECT_FALSE(viewport.isRoundedScaling());
    EXPECT_EQ(clientSize(proxy).cx, 800) << "the back surface's size";
    EXPECT_EQ(clientSize(proxy).cy, 600);
    EXPECT_EQ(viewport.getProxy()->getTarget(), window);
    EXPECT_TRUE(pf::IsWindowVisible(proxy));
    EXPECT_FALSE(pf::IsWindowEnabled(window)) << "input goes to the proxy";
    EXPECT_EQ(recording.window, proxy) << "the device presents into the proxy";
    EXPECT_EQ(viewport.getDisplayHwnd(), proxy);
    recording.drawn.clear();
    recording.filters.clear();
    viewport.invalidate(FCRect(0, 0, 800, 600), true);
    ASSERT_FALSE(recording.drawn.empty()) << "painted through the renderer";
    EXPECT_EQ(recording.filters.back(), std::make_pair(2, 2)) << "the record's filter 1, linear";

    // The same mode and monitor: nothing changes but the mapping flag.
    const std::size_t calls = recording.calls.size();
    gpu.flags |= UxScreenMode::kRectMapping;
    view.apply(0, gpu);
    EXPECT_EQ(recording.calls.size(), calls);
    EXPECT_EQ(viewport.getProxy()->getHwnd(), proxy);
    EXPECT_TRUE(viewport.isRoundedScaling());

    // Between scaled modes the proxy stays.
    UxScreenMode software;
    software.setScaling(2, 0);
    software.flags |= UxScreenMode::kInWindow;
    view.apply(0, software);
    EXPECT_EQ(viewport.getScreenMode(), 18);
    EXPECT_EQ(viewport.getProxy()->getHwnd(), proxy);
    EXPECT_TRUE(pf::IsWindowEnabled(proxy));
    EXPECT_FALSE(recording.device) << "the GPU mode's device is released";

    // Back to 0: the proxy goes, the window takes input again.
    view.apply(0, plain);
    EXPECT_EQ(viewport.getProxy(), nullptr);
    EXPECT_FALSE(pf::IsWindow(proxy));
    EXPECT_TRUE(pf::IsWindowEnabled(window));
    EXPECT_EQ(viewport.getScreenMode(), 0);
    EXPECT_EQ(viewport.getDisplayHwnd(), window);
}

TEST(FCLayerViewportScreenMode, FullScreenUsesTheDisplaySize) {
    ScopedPresenter presenter;
    SwitchedViewport view;
    UxScreenMode record = gpuRecord(0);
    record.flags &= ~UxScreenMode::kInWindow;
    record.displayWidth = 1000;
    record.displayHeight = 750;
    view.apply(0, record);
    EXPECT_EQ(view.viewport.getProxy(), nullptr) << "the scaling does not apply in a window";
    // The options tell which of the record's two flags counts: with kScreenModeFullScreen it is
    // kInFullScreen, still set.
    view.apply(FCLayerViewport::kScreenModeFullScreen, record);
    ASSERT_NE(view.viewport.getProxy(), nullptr);
    EXPECT_EQ(view.viewport.getScreenMode(), 0x20);
    // The size comes from the record, 1000 x 750, and not from the 800 x 600 back surface as in a
    // window.
    EXPECT_EQ(clientSize(view.viewport.getProxy()->getHwnd()).cx, 1000);
    EXPECT_EQ(clientSize(view.viewport.getProxy()->getHwnd()).cy, 750);

    // Forced, the same mode sets the renderer up again.
    const std::size_t calls = recording.calls.size();
    view.apply(FCLayerViewport::kScreenModeFullScreen | FCLayerViewport::kScreenModeForce, record);
    EXPECT_GT(recording.calls.size(), calls);
    EXPECT_TRUE(recording.device);
}

TEST(FCLayerViewportScreenMode, AModeThatFallsBackToZeroStillLosesItsProxy) {
    ScopedPresenter presenter(makeNoPresenter);
    SwitchedViewport view;
    view.apply(0, gpuRecord(0));
    EXPECT_EQ(view.viewport.getScreenMode(), 0) << "no presenter: no renderer";
    // Screen mode 0 does not mean that there is no proxy: the fallback gives up the renderer and
    // keeps the window.
    ASSERT_NE(view.viewport.getProxy(), nullptr) << "the picture is stretched into the proxy";
    EXPECT_FALSE(pf::IsWindowEnabled(view.viewport.getHwnd()));
    UxScreenMode plain;
    // This goes from mode 0 to mode 0, where otherwise just the monitor is recorded, so the switch
    // must look at the proxy itself and not at the mode.
    view.apply(0, plain);
    EXPECT_EQ(view.viewport.getProxy(), nullptr);
    EXPECT_TRUE(pf::IsWindowEnabled(view.viewport.getHwnd()));
}

// The host presents only when a gate opens, and logs the paint's ends and
// the device's release.
class GatedHost : public HostStartup::ViewportHost {
public:
    // Logs the start, waits at the gate, presents through the base class and logs the end. The
    // lock is not held during the base class's work, and the wait gives it up, so that other
    // threads can open the gate, add notes and read the log meanwhile.
    void present(FCLayerViewport& viewport, FCVSurface24& back, const FCRect* rect, int last) override {
        {
            std::unique_lock<std::mutex> guard(lock_);
            ++presenting_;
            log_.push_back("paint");
            changed_.notify_all();
            // After 10 seconds the paint goes on even with the gate closed, so a failing test ends
            // instead of hanging here.
            changed_.wait_for(guard, std::chrono::seconds(10), [&] { return open_; });
        }
        HostStartup::ViewportHost::present(viewport, back, rect, last);
        std::lock_guard<std::mutex> guard(lock_);
        log_.push_back("painted");
        --presenting_;
        changed_.notify_all();
    }
    void note(const std::string& entry) {
        std::lock_guard<std::mutex> guard(lock_);
        log_.push_back(entry);
        changed_.notify_all();
    }
    // Searches the whole log, so an entry from before the call counts as well; close empties the
    // log to begin anew. Answers false after 10 seconds.
    bool waitFor(const std::string& entry) {
        std::unique_lock<std::mutex> guard(lock_);
        return changed_.wait_for(guard, std::chrono::seconds(10), [&] {
            return std::find(log_.begin(), log_.end(), entry) != log_.end();
        });
    }
    void open() {
        std::lock_guard<std::mutex> guard(lock_);
        open_ = true;
        changed_.notify_all();
    }
    // Closes the gate and forgets the log, once no paint is under way (a
    // paint that began before would log its end after the close).
    void close() {
        // Waiting gives up the lock, which lets a running paint log its end and count itself out.
        std::unique_lock<std::mutex> guard(lock_);
        changed_.wait_for(guard, std::chrono::seconds(10), [&] { return presenting_ == 0; });
        open_ = false;
        log_.clear();
    }
    std::vector<std::string> log() {
        std::lock_guard<std::mutex> guard(lock_);
        return log_;
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<std::string> log_;
    // Starts closed, so a test must open it before it wants a paint to go through.
    bool open_ = false;
    int presenting_ = 0;
};

// Four threads take part: the window's thread paints, a painter asks for the paint, a switcher
// changes the mode, and the test's thread works the gate and checks the order.
TEST(FCLayerViewportScreenMode, ARunningPaintEndsBeforeTheSwitch) {
    ScopedPresenter presenter;
    GatedHost host;
    LayerViewportHost* before = ViewportServices::installLayerViewportHost(&host);
    TestWindow top{pf::WS_POPUP | pf::WS_VISIBLE, {0, 0, 1100, 900}};
    FCLayerViewport viewport{top.handle(), FCString("view"), 0, 0, 800, 600};

    // The window's thread: makes the viewport window and serves it.
    std::atomic<pf::DWORD> uiThread{0};
    std::atomic<bool> ready{false};
    std::thread ui([&] {
        uiThread.store(pf::GetCurrentThreadId());
        pf::MSG message;
        // Makes the thread's message queue, which PostThreadMessageA needs to deliver the WM_QUIT
        // at the end.
        pf::PeekMessageA(&message, nullptr, 0, 0, pf::PM_NOREMOVE);
        EXPECT_EQ(viewport.createShown(pf::SW_SHOWNORMAL), 1);
        ready.store(true);
        while (pf::GetMessageA(&message, nullptr, 0, 0) > 0) pf::DispatchMessageA(&message);
        if (pf::IsWindow(viewport.getHwnd())) pf::DestroyWindow(viewport.getHwnd());
    });
    while (!ready.load()) std::this_thread::yield();

    // Open for the set-up: otherwise a paint during the switch or the invalidate would wait at the
    // gate.
    host.open();
    const UxScreenMode gpu = gpuRecord(0);
    viewport.setScreenMode(top.handle(), top.handle(), 0, gpu.viewportScreenMode(), RendererCaps{});
    ASSERT_NE(viewport.getProxy(), nullptr);
    EXPECT_EQ(viewport.getScreenMode(), 0x20);
    viewport.invalidate(FCRect(0, 0, 800, 600), true);
    ASSERT_TRUE(host.waitFor("painted"));
    EXPECT_EQ(recording.window, viewport.getProxy()->getHwnd());

    // A paint on the window's thread, held in the renderer.
    GatedHost& gated = host;
    // Forgets the "painted" waited for above, so that the next waits see the new paint.
    gated.close();
    // UpdateWindow sends the paint to the window's thread and returns when it is done, which is
    // after the gate opens; on the test's thread it would block the test.
    std::thread painter([&] {
        pf::InvalidateRect(viewport.getHwnd(), nullptr, pf::FALSE);
        pf::UpdateWindow(viewport.getHwnd());
    });
    ASSERT_TRUE(gated.waitFor("paint"));
    std::thread switcher([&] {
        UxScreenMode plain;
        viewport.setScreenMode(top.handle(), top.handle(), 0, plain.viewportScreenMode(), RendererCaps{});
        gated.note("switched");
    });
    // Gives the switch time to run ahead if nothing held it back; the log must still have the one
    // entry.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(gated.log(), std::vector<std::string>{"paint"}) << "the switch waits for the paint";
    EXPECT_NE(viewport.getProxy(), nullptr);
    gated.open();
    EXPECT_TRUE(gated.waitFor("switched"));
    switcher.join();
    painter.join();
    const std::vector<std::string> log = gated.log();
    // Further paints may be logged before the switch ends, so the check takes the first two
    // entries and the last one.
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0], "paint");
    EXPECT_EQ(log[1], "painted");
    EXPECT_EQ(log.back(), "switched");
    EXPECT_EQ(viewport.getProxy(), nullptr);
    EXPECT_TRUE(pf::IsWindowEnabled(viewport.getHwnd()));
    EXPECT_FALSE(recording.device);

    // GetMessageA answers 0 for WM_QUIT, which ends the loop; the thread then destroys its window.
    pf::PostThreadMessageA(uiThread.load(), pf::WM_QUIT, 0, 0);
    ui.join();
    // The gated host is a local object, so the former host has to be back before it goes.
    ViewportServices::installLayerViewportHost(before);
}

}  // namespace
