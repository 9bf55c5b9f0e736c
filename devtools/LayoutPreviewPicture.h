// LayoutPreviewPicture: the picture control of the layouter's link and
// load dialogs. It shows a picture fitted into the control (never
// enlarged) and centred over the preview background, and keeps the bitmap
// the control shows alive until it is replaced or cleared.
#pragma once

#include <memory>

#include "platform/gdi/Gdi.h"
#include "platform/kernel/Types.h"
#include "platform/windows/Window.h"

class FCVSurface24;
class UxLayerSurface;

class LayoutPreviewPicture {
public:
    // Around a picture that does not fill the control.
    static constexpr pf::COLORREF kBackground = pf::RGB(128, 160, 128);

    LayoutPreviewPicture();
    ~LayoutPreviewPicture();
    LayoutPreviewPicture(const LayoutPreviewPicture&) = delete;
    LayoutPreviewPicture& operator=(const LayoutPreviewPicture&) = delete;

    // The dialog's picture control.
    void attach(pf::HWND dialog, int id);
    void show(FCVSurface24& picture);
    // An 8-bit layer goes through a 32-bit copy; a layer without a picture
    // clears.
    void show(UxLayerSurface& layer);
    // The picture file; false, and nothing shown, when it is missing or
    // cannot be read.
    bool showFile(const char* fileName);
    // The control shows nothing.
    void clear();
    // What the control shows, null for nothing.
    const FCVSurface24* shown() const { return shown_.get(); }

private:
    void replace(std::unique_ptr<FCVSurface24> picture);

    pf::HWND control_ = nullptr;
    std::unique_ptr<FCVSurface24> shown_;
};
