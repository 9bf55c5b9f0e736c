#include "host/GpuPresenter.h"

#include <atomic>

#include "host/GpuSurfacePresenter.h"

namespace {

std::atomic<GpuPresenter::Factory> installedFactory{nullptr};

}  // namespace

GpuPresenter::Factory GpuPresenter::install(Factory factory) { return installedFactory.exchange(factory); }

std::unique_ptr<GpuPresenter> GpuPresenter::make() {
    const Factory factory = installedFactory.load();
    return factory != nullptr ? factory() : GpuSurfacePresenter::make();
}
