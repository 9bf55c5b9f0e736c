/*
 * Makes presenters through a replaceable factory kept in one atomic pointer, with the surface
 * presenter as the default.
 */
#include "host/UxGpuPresenter.h"

#include <atomic>

#include "host/UxGpuSurfacePresenter.h"

namespace {

std::atomic<UxGpuPresenter::Factory> installedFactory{nullptr};

}  // namespace

// Hands back the factory it replaced, so a caller can restore it.
UxGpuPresenter::Factory UxGpuPresenter::install(Factory factory) { return installedFactory.exchange(factory); }

std::unique_ptr<UxGpuPresenter> UxGpuPresenter::make() {
    const Factory factory = installedFactory.load();
    return factory != nullptr ? factory() : UxGpuSurfacePresenter::make();
}
