/*
 * Takes an installed factory's presenter, even when that is null, and turns to GpuSurfacePresenter
 * only without a factory.
 */
#include "host/GpuPresenter.h"

#include "host/GpuSurfacePresenter.h"
#include "host/HostServices.h"

std::unique_ptr<GpuPresenter> GpuPresenter::make() {
    const HostServices::GpuPresenterFactory factory = HostServices::gpuPresenterFactory();
    return factory != nullptr ? factory() : GpuSurfacePresenter::make();
}

bool GpuPresenter::queryCaps(int /*monitor*/, RendererCaps& /*caps*/) const {
    return false;
}
