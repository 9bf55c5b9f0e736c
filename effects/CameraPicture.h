// CameraPicture: the picture that a background camera (the zoom, the
// hand-held camera) stretches over the viewport's background: a 32-bit
// picture the caller gives, which stays the caller's, or a copy of the
// background taken when the camera is made. The copy is taken under the
// viewport lock, so that a frame the render thread draws meanwhile cannot
// tear it. A camera that changes its picture asks for it writable: a
// borrowed picture is copied first, so the caller's is never written.
#pragma once

#include <memory>

class FCVSurface24;
class scobjLayerViewport;

class CameraPicture {
public:
    // The given picture, or (null) a copy of the view's background; none
    // when neither exists.
    CameraPicture(scobjLayerViewport* view, FCVSurface24* given);
    ~CameraPicture();

    CameraPicture(const CameraPicture&) = delete;
    CameraPicture& operator=(const CameraPicture&) = delete;

    FCVSurface24* get() const { return picture_; }
    // The camera made the picture and deletes it.
    bool owns() const { return owned_ != nullptr; }
    // The picture, copied first when it is the caller's; null when none.
    FCVSurface24* writable();

private:
    FCVSurface24* picture_ = nullptr;
    std::unique_ptr<FCVSurface24> owned_;
};
