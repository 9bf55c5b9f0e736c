/*
 * Fills in the source and target of a copy record. Both source methods set srcId only once the
 * held surface is ready, so a failed call leaves the id as it was.
 */
#include "system/CopyParam.h"

#include "foundation/FCFileUty.h"
#include "surface/UxLayerSurface.h"

CopyParam::CopyParam() = default;
CopyParam::~CopyParam() { filters.removeAll(); }

bool CopyParam::loadSource(const char* file) {
    if (file == nullptr || !FCFileUty::exists(file)) return false;
    if (srcSurface_ == nullptr) srcSurface_ = std::make_unique<UxLayerSurface>();
    if (!srcSurface_->load(UxLayerSurface::kAutomatic, file, 0, 0, nullptr)) return false;
    srcId = kHeldSource;
    return true;
}

bool CopyParam::createSource(int kind, int width, int height) {
    if (width <= 0 || height <= 0) return false;
    srcSurface_.reset();
    auto made = std::make_unique<UxLayerSurface>();
    made->create(kind, width, height, nullptr);
    // The result is judged by the surface's width, and one without any is dropped with the local
    // pointer.
    if (made->width() <= 0) return false;
    srcSurface_ = std::move(made);
    srcId = kHeldSource;
    return true;
}

void CopyParam::setTarget(int id, int x, int y, int width, int height) {
    dstId = id;
    dstX = x;
    dstY = y;
    dstWidth = width;
    dstHeight = height;
}
