// The layouter dialogs' picture control: pictures fitted, centred and
// blended over the preview background into a bitmap the control shows.
#include "devtools/LayoutPreviewPicture.h"

#include <utility>

#include "foundation/Diagnostic.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCRect.h"
#include "platform/controls/Dialog.h"
#include "platform/controls/StaticImage.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "surface/UxLayerVSurface24.h"
#include "surface/UxLayerVSurface8.h"

LayoutPreviewPicture::LayoutPreviewPicture() = default;

// The control is gone or shows nothing of ours by now (the dialogs clear
// it before they end); the bitmap goes with the surface.
LayoutPreviewPicture::~LayoutPreviewPicture() = default;

void LayoutPreviewPicture::attach(pf::HWND dialog, int id) { control_ = pf::GetDlgItem(dialog, id); }

void LayoutPreviewPicture::show(FCVSurface24& picture) {
    pf::RECT client{};
    if (control_ == nullptr || !picture.hasBitmap() || !pf::GetClientRect(control_, &client)) return clear();
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    const int pictureWidth = picture.getWidth();
    const int pictureHeight = picture.getHeight();
    if (width < 1 || height < 1 || pictureWidth < 1 || pictureHeight < 1) return clear();
    // Fitted by the side that is shorter in proportion, never enlarged.
    int fittedWidth = pictureWidth;
    int fittedHeight = pictureHeight;
    if (fittedWidth > width || fittedHeight > height) {
        const bool byWidth = static_cast<long long>(pictureWidth) * height >= static_cast<long long>(pictureHeight) * width;
        fittedWidth = byWidth ? width : static_cast<int>(static_cast<long long>(pictureWidth) * height / pictureHeight);
        fittedHeight = byWidth ? static_cast<int>(static_cast<long long>(pictureHeight) * width / pictureWidth) : height;
        if (fittedWidth < 1) fittedWidth = 1;
        if (fittedHeight < 1) fittedHeight = 1;
    }
    auto canvas = std::make_unique<FCVSurface24>(width, height);
    canvas->fill(kBackground);
    const int left = (width - fittedWidth) / 2;
    const int top = (height - fittedHeight) / 2;
    picture.resampleBlended(*canvas, FCRect(left, top, left + fittedWidth, top + fittedHeight),
                            FCRect(0, 0, pictureWidth, pictureHeight));
    replace(std::move(canvas));
}

void LayoutPreviewPicture::show(UxLayerSurface& layer) {
    UxLayerVSurface24* picture24 = layer.surface24();
    if (layer.getKind() == UxLayerSurface::k32Bit && picture24 != nullptr) return show(*picture24);
    if (UxLayerVSurface8* picture = layer.surface8();
        layer.getKind() == UxLayerSurface::k8Bit && picture != nullptr && picture->hasBitmap()) {
        FCVSurface24 copy(*picture);
        return show(copy);
    }
    clear();
}

bool LayoutPreviewPicture::showFile(const char* fileName) {
    if (fileName == nullptr || !FCFileUty::exists(fileName)) {
        clear();
        return false;
    }
    try {
        FCVSurface24 picture(false);
        picture.loadFile(fileName, 0, 0);
        show(picture);
    } catch (const Diagnostic&) {
        clear();
    }
    return shown_ != nullptr;
}

void LayoutPreviewPicture::clear() { replace(nullptr); }

// The control takes the new bitmap before the old one is freed.
void LayoutPreviewPicture::replace(std::unique_ptr<FCVSurface24> picture) {
    if (control_ != nullptr) {
        pf::SendMessageA(control_, pf::STM_SETIMAGE, pf::IMAGE_BITMAP,
                         reinterpret_cast<pf::LPARAM>(picture != nullptr ? picture->getBitmap() : nullptr));
    }
    shown_ = std::move(picture);
}
