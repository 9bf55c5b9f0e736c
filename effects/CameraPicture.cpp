#include "effects/CameraPicture.h"

#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "surface/FCVSurface24.h"
#include "viewport/FCLayerViewport.h"

CameraPicture::CameraPicture(scobjLayerViewport* view, FCVSurface24* given) : picture_(given) {
    if (given != nullptr || view == nullptr) return;
    FCLayerViewport* viewport = view->getViewport();
    if (viewport == nullptr) return;
    FCLock hold(viewport->getViewportLock());
    const FCVSurface24* background = viewport->getBasePicture();
    if (background == nullptr || !background->hasBitmap()) return;
    owned_ = std::make_unique<FCVSurface24>(*background);
    picture_ = owned_.get();
}

CameraPicture::~CameraPicture() = default;

FCVSurface24* CameraPicture::writable() {
    if (picture_ != nullptr && owned_ == nullptr) {
        owned_ = std::make_unique<FCVSurface24>(*picture_);
        picture_ = owned_.get();
    }
    return picture_;
}
