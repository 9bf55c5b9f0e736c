/*
 * Drives a GpuPresenter to show a surface as one textured quad, with flags recording whether a
 * device and a texture exist. The order of calls matters: choosing a target resets the present
 * parameters, so the back buffer size, interval and device window are set after it, followed by
 * createDevice, createTexture, setFilter and present. Releasing the resources also resets the
 * filters, quad scale and view matrix. A failed upload drops the texture, and present then refuses
 * until another is made.
 */
#include "host/UxD3D.h"

#include <algorithm>

#include "foundation/FCRect.h"
#include "surface/FCVSurface24.h"

namespace {

// Device attempts of each fallback policy: type and vertex processing.
struct DeviceAttempt {
    int deviceType;
    pf::DWORD vertexProcessing;
};

constexpr DeviceAttempt kHalHardware{GpuPresenter::kDeviceHal, UxD3D::kHardwareVertexProcessing};
constexpr DeviceAttempt kHalSoftware{GpuPresenter::kDeviceHal, UxD3D::kSoftwareVertexProcessing};
constexpr DeviceAttempt kRefHardware{GpuPresenter::kDeviceRef, UxD3D::kHardwareVertexProcessing};
constexpr DeviceAttempt kRefSoftware{GpuPresenter::kDeviceRef, UxD3D::kSoftwareVertexProcessing};

struct DevicePolicy {
    DeviceAttempt attempts[4];
    // How many attempts are filled in; the rest of the array is zeroed and must not be tried.
    int count;
};

// Indexed by the two low bits of the flags, so it needs a row for each value 0 to 3. With policy
// 1, the HAL device is tried with hardware and then software vertex processing, and the reference
// device is not tried.
constexpr DevicePolicy kDevicePolicies[4] = {
    {{kHalHardware, kHalSoftware, kRefHardware, kRefSoftware}, 4},
    {{kHalHardware, kHalSoftware}, 2},
    {{kHalHardware, kRefHardware}, 2},
    {{kHalHardware}, 1},
};

constexpr int kSamplerFilters[5] = {GpuPresenter::kFilterPoint, GpuPresenter::kFilterLinear,
                             GpuPresenter::kFilterAnisotropic, GpuPresenter::kFilterPyramidalQuad,
                             GpuPresenter::kFilterGaussianQuad};

int samplerFilterOf(int index) {
    return index >= 0 && index < 5 ? kSamplerFilters[index] : GpuPresenter::kFilterPoint;
}

void setIdentityMatrix(float* matrix) {
    std::fill(matrix, matrix + 16, 0.0F);
    // Steps of 5 walk the diagonal of a 4 x 4 matrix: elements 0, 5, 10 and 15.
    for (int i = 0; i < 4; ++i) matrix[i * 5] = 1.0F;
}

}  // namespace

UxD3D::UxD3D() {
    resetQuad();
    presenter_ = GpuPresenter::make();
    if (presenter_ == nullptr) return;
    setTargetMonitor(0);
    monitors_.enumerate(false);
}

UxD3D::~UxD3D() {
    releaseResources();
    releaseDevice();
    presenter_.reset();
}

// Doubles from 1: 640 gives 1024, 1024 stays as it is, and 0 or less gives 1. The cap stops the
// shift before it would overflow a 32-bit LONG.
pf::LONG UxD3D::powerOfTwo(int size) {
    pf::LONG side = 1;
    while (side < size && side < kLargestSide) side <<= 1;
    return side;
}

int UxD3D::targetOf(int monitor) const {
    if (monitor == 0 || !monitors_.isValid(monitor)) return monitors_.getPrimary();
    return monitor;
}

int UxD3D::setTargetMonitor(int monitor) {
    targetMonitor_ = targetOf(monitor);
    // The whole block is replaced, so a device window or back buffer size set earlier is lost.
    parameters_ = RendererPresentParameters{};
    parameters_.SwapEffect = RendererPresentParameters::kSwapDiscard;
    parameters_.Windowed = 1;
    parameters_.PresentationInterval = RendererPresentParameters::kIntervalImmediate;
    return targetMonitor_;
}

int UxD3D::setPresentParameters(int monitor, const RendererPresentParameters& parameters) {
    // This comes before the copy, since it would otherwise overwrite the given parameters with its
    // own.
    const int used = setTargetMonitor(monitor);
    parameters_ = parameters;
    flags_ = (flags_ & ~kPolicyMask) | 3;
    return used;
}

void UxD3D::setBackBufferSize(int width, int height) {
    parameters_.BackBufferWidth = static_cast<pf::UINT>(width);
    parameters_.BackBufferHeight = static_cast<pf::UINT>(height);
}

void UxD3D::setPresentInterval(bool vsync, int refresh) {
    if (refresh >= 0) parameters_.FullScreen_RefreshRateInHz = static_cast<pf::UINT>(refresh);
    parameters_.PresentationInterval =
        vsync ? RendererPresentParameters::kIntervalOne : RendererPresentParameters::kIntervalImmediate;
}

int UxD3D::monitorToAdapter(int monitor) const {
    const int primary = monitors_.getPrimary();
    if (monitor == 0 || !monitors_.isValid(monitor) || monitor == primary) return 0;
    // Adapter 0 belongs to the primary, and the - 1 closes the gap it leaves in the numbering.
    // With monitor 2 as the primary, monitors 1, 2 and 3 give adapters 1, 0 and 2.
    return monitor < primary ? monitor : monitor - 1;
}

bool UxD3D::createDevice(int monitor, pf::HWND focusWindow, pf::DWORD behaviour) {
    // An invalid monitor is refused before the release, so an existing device survives that
    // failure.
    if (presenter_ == nullptr || !monitors_.isValid(monitor)) return false;
    if (device_) releaseDevice();
    const int adapter = monitorToAdapter(monitor);
    const DevicePolicy& policy = kDevicePolicies[flags_ & kPolicyMask];
    for (int i = 0; i < policy.count; ++i) {
        const DeviceAttempt& attempt = policy.attempts[i];
        // The first attempt that succeeds ends the search, so the order within a policy row is the
        // order of preference.
        if (presenter_->createDevice(adapter, attempt.deviceType, focusWindow, behaviour | attempt.vertexProcessing,
                                     parameters_)) {
            device_ = true;
            deviceType_ = attempt.deviceType;
            return true;
        }
    }
    deviceType_ = 0;
    return false;
}

void UxD3D::buildQuad() {
    const float w = static_cast<float>(texWidth_);
    const float h = static_cast<float>(texHeight_);
    // The corners run right-top, right-bottom, left-top, left-bottom, each as x, y, u, v.
    const float corners[4][4] = {{w, -0.5F, 1, 0}, {w, h, 1, 1}, {-0.5F, -0.5F, 0, 0}, {-0.5F, h, 0, 1}};
    for (int i = 0; i < 4; ++i) {
        // The positions are already in pixels, hence z 0 and rhw 1.
        quad_[i] = QuadVertex{corners[i][0] * quadScale_[0], corners[i][1] * quadScale_[1], 0.0F, 1.0F, 0xFFFFFFFF,
                              corners[i][2], corners[i][3]};
    }
}

bool UxD3D::createTexture(int width, int height) {
    if (!device_) return true;
    // Releasing sets the texture sides back to 1 and the filters to point. It therefore precedes
    // the new sizes, and a filter chosen before createTexture does not last.
    releaseResources();
    texWidth_ = powerOfTwo(width);
    texHeight_ = powerOfTwo(height);
    buildQuad();
    if (!presenter_->createTexture(texWidth_, texHeight_)) {
        releaseResources();
        return false;
    }
    texture_ = true;
    return true;
}

bool UxD3D::setupEffect(int monitor, pf::HWND focusWindow, int width, int height, const char* /*name*/,
                        pf::DWORD /*flags*/, pf::HMODULE /*module*/) {
    if (device_) releaseDevice();
    const auto backWidth = static_cast<int>(parameters_.BackBufferWidth);
    const auto backHeight = static_cast<int>(parameters_.BackBufferHeight);
    // The back buffer size is divided by below, so setBackBufferSize or setPresentParameters must
    // have given it first.
    if (backWidth <= 0 || backHeight <= 0) return false;
    if (!createDevice(monitor, focusWindow, LayerViewportRenderer::kCreateMultithreaded |
                                                LayerViewportRenderer::kCreatePureDevice))
        return false;
    // Pixel coordinates of the back buffer to clip space.
    setIdentityMatrix(view_);
    // Scale and offset together map pixels to -1 .. 1 with y turned over. For an 800 x 600 back
    // buffer, x 400 gives 400 * 2 / 800 - 1 = 0, y 0 gives 1 and y 600 gives -1.
    view_[0] = 2.0F / static_cast<float>(backWidth);
    view_[5] = -2.0F / static_cast<float>(backHeight);
    view_[12] = -1.0F;
    view_[13] = 1.0F;
    effectWidth_ = width;
    effectHeight_ = height;
    texWidth_ = powerOfTwo(width);
    texHeight_ = powerOfTwo(height);
    // The share of the texture that the picture covers: 640 x 480 in a 1024 x 512 texture gives
    // 0.625 and 0.9375.
    const float right = static_cast<float>(width) / static_cast<float>(texWidth_);
    const float bottom = static_cast<float>(height) / static_cast<float>(texHeight_);
    for (EffectVertex& vertex : effectQuad_) {
        // Only the far corners have a u or v above 0, so the near ones stay at 0.
        if (vertex.u > 0) vertex.u = right;
        if (vertex.v > 0) vertex.v = bottom;
    }
    if (!presenter_->createTexture(texWidth_, texHeight_)) {
        releaseResources();
        return false;
    }
    texture_ = true;
    // The effect itself would be compiled here; the program carries none, so
    // the set-up ends without one (the device and texture stay).
    return false;
}

bool UxD3D::present(FCVSurface24& surface, const FCRect* rect, bool useEffect) {
    if (!device_ || !texture_) return false;
    FCRect area = rect != nullptr ? *rect : FCRect(0, 0, surface.getWidth(), surface.getHeight());
    // Cropping to both the surface and the texture keeps the upload inside each of them. When
    // nothing is left the upload is skipped, but the texture is still drawn with what it holds.
    if (area.intersect(FCRect(0, 0, std::min<int>(surface.getWidth(), texWidth_),
                              std::min<int>(surface.getHeight(), texHeight_)))) {
        const pf::RECT target{area.getLeft(), area.getTop(), area.getRight(), area.getBottom()};
        // Surface rows lie bottom-up: the row below is a stride lower.
        if (!presenter_->upload(target, surface.pixelAddress(area.getLeft(), area.getTop()),
                                -static_cast<std::ptrdiff_t>(surface.getStride()))) {
            releaseResources();
            return false;
        }
    }
    // A size of 0 sets no limit and the full texture side is used; a width of 800 with a 1024
    // texture draws 800 texels.
    const auto backWidth = static_cast<pf::LONG>(parameters_.BackBufferWidth);
    const auto backHeight = static_cast<pf::LONG>(parameters_.BackBufferHeight);
    if (useEffect) {
        // The effect path draws only with an effect, which never exists.
        if (backWidth < 1 || backHeight < 1 || !effect_) return false;
    }
    // The quad puts the texture on the back buffer texel for texel; the back
    // buffer is shown over the device window.
    const pf::RECT source{0, 0, backWidth > 0 ? std::min(backWidth, texWidth_) : texWidth_,
                          backHeight > 0 ? std::min(backHeight, texHeight_) : texHeight_};
    presenter_->draw(source, minFilter_, magFilter_);
    return true;
}

void UxD3D::setFilter(int minIndex, int magIndex) {
    minFilter_ = samplerFilterOf(minIndex);
    magFilter_ = samplerFilterOf(magIndex);
}

void UxD3D::resetQuad() {
    // Texture coordinates equal the positions on a unit square; setupEffect later narrows u and v
    // to the picture.
    const float corners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i)
        effectQuad_[i] = EffectVertex{corners[i][0], corners[i][1], 0.0F, corners[i][0], corners[i][1]};
    setIdentityMatrix(view_);
    effect_ = false;
}

void UxD3D::releaseResources() {
    // The flag prevents a second release, so the destructor and releaseDevice can both come
    // through here.
    if (texture_ && presenter_ != nullptr) presenter_->releaseTexture();
    texture_ = false;
    effect_ = false;
    texWidth_ = 1;
    texHeight_ = 1;
    quadScale_[0] = quadScale_[1] = 1.0F;
    minFilter_ = magFilter_ = GpuPresenter::kFilterPoint;
    resetQuad();
}

void UxD3D::releaseDevice() {
    // The texture goes before the device that made it. deviceType_ keeps its last value, so
    // device_ is what tells whether a device exists.
    releaseResources();
    if (device_ && presenter_ != nullptr) presenter_->releaseDevice();
    device_ = false;
}
