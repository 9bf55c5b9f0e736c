/*
 * Keeps one optional UxD3D behind a lock and passes the renderer calls on to it. Once
 * chooseRenderer or selectApi has set api_ to kGpu, the calls go through; before that, and after
 * release, they return without acting. api_ and d3d_ change together under lock_, and each
 * operation holds the lock until the forwarded call is done, so release cannot destroy the
 * renderer in the middle of it.
 */
#include "host/UxRendererSelector.h"

#include <cctype>
#include <string_view>

namespace {

// The module each interface code is looked up by.
const char* rendererModuleOf(int code) {
    switch (code) {
    case 1:
        return "d3d9.dll";
    case 2:
        return "d3d11.dll";
    case 3:
        return "d3d12.dll";
    default:
        return nullptr;
    }
}

}  // namespace

UxRendererSelector::~UxRendererSelector() { release(); }

// codes is a list in order of preference, ended by -1; null chooses nothing. With 3, 2, 1, -1 the
// first two modules are not found and 1 is selected. An earlier choice stands and the list is then
// not read.
int UxRendererSelector::chooseRenderer(const int* codes) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (api_ != kNone) return api_;
    for (; codes != nullptr && *codes != -1 && api_ <= 0; ++codes) {
        // selectApi takes lock_ again on this thread, which is why the mutex must be recursive.
        if (probeModule(rendererModuleOf(*codes))) selectApi(*codes);
    }
    return api_;
}

// Nothing is loaded or looked for on disk: the name is compared without regard to case, so
// D3D9.DLL matches too. Null, the module of an unknown code, counts as not found.
bool UxRendererSelector::probeModule(const char* name) {
    if (name == nullptr) return false;
    const std::string_view given(name);
    const std::string_view present("d3d9.dll");
    if (given.size() != present.size()) return false;
    for (std::size_t i = 0; i < given.size(); ++i) {
        // tolower is undefined for negative values other than EOF, hence the cast to unsigned
        // char.
        if (std::tolower(static_cast<unsigned char>(given[i])) != present[i]) return false;
    }
    return true;
}

void UxRendererSelector::selectApi(int code) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (api_ != kNone) return;
    // Made before api_ is set, so if the construction throws, no interface counts as chosen. Other
    // codes are recorded without a renderer, and idleCode then answers for them: 2 for code 3, 1
    // for code 2.
    if (code == kGpu) d3d_ = std::make_unique<UxD3D>();
    api_ = code;
}

// A chosen interface is not enough; the renderer must also hold a presenter.
bool UxRendererSelector::isReady() const {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return api_ == kGpu && d3d_ != nullptr && d3d_->hasPresenter();
}

void UxRendererSelector::release() {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    d3d_.reset();
    // With kNone back in place, a later chooseRenderer or selectApi can choose anew.
    api_ = kNone;
}

int UxRendererSelector::releaseDevice() {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (api_ != kGpu || d3d_ == nullptr) return idleCode();
    d3d_->releaseDevice();
    // The interface code says that the call was passed on, not how it ended.
    return api_;
}

bool UxRendererSelector::present(FCVSurface24& surface, const FCRect* rect, bool useEffect) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return api_ == kGpu && d3d_ != nullptr && d3d_->present(surface, rect, useEffect);
}

int UxRendererSelector::setFilter(int minIndex, int magIndex) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (api_ != kGpu || d3d_ == nullptr) return idleCode();
    d3d_->setFilter(minIndex, magIndex);
    return api_;
}

int UxRendererSelector::resetQuad() {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (api_ != kGpu || d3d_ == nullptr) return idleCode();
    d3d_->resetQuad();
    return api_;
}

int UxRendererSelector::setTargetMonitor(int monitor) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (api_ != kGpu || d3d_ == nullptr) return idleCode();
    // The answer here and in setPresentParameters is the renderer's own, not the interface code.
    return d3d_->setTargetMonitor(monitor);
}

int UxRendererSelector::setPresentParameters(int monitor, const RendererPresentParameters& parameters) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (api_ != kGpu || d3d_ == nullptr) return idleCode();
    return d3d_->setPresentParameters(monitor, parameters);
}

bool UxRendererSelector::setupEffect(int monitor, pf::HWND focusWindow, int width, int height, const char* name,
                                     pf::DWORD flags, pf::HMODULE module) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return api_ == kGpu && d3d_ != nullptr &&
           d3d_->setupEffect(monitor, focusWindow, width, height, name, flags, module);
}

int UxRendererSelector::setDeviceWindow(pf::HWND window) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (api_ != kGpu || d3d_ == nullptr) return idleCode();
    d3d_->setDeviceWindow(window);
    return api_;
}

int UxRendererSelector::setBackBufferSize(int width, int height) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (api_ != kGpu || d3d_ == nullptr) return idleCode();
    d3d_->setBackBufferSize(width, height);
    return api_;
}

int UxRendererSelector::setPresentInterval(bool vsync, int refresh) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (api_ != kGpu || d3d_ == nullptr) return idleCode();
    d3d_->setPresentInterval(vsync, refresh);
    return api_;
}

bool UxRendererSelector::createDevice(int monitor, pf::HWND focusWindow, pf::DWORD behaviour) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    // False covers both a missing GPU interface and a failure in the renderer.
    return api_ == kGpu && d3d_ != nullptr && d3d_->createDevice(monitor, focusWindow, behaviour);
}

bool UxRendererSelector::createTexture(int width, int height) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return api_ == kGpu && d3d_ != nullptr && d3d_->createTexture(width, height);
}
