// DeltaPictureLoader: the surfaces' reader of delta animations
// (SurfaceServices::DeltaPictureReader), over UxDeltaDecoder. An 8-bit
// surface takes the animation's first complete picture, a 32-bit one its
// last frame. A file whose data version is newer than the decoder knows is
// drawn all the same, after the decoder's warning.
#pragma once

#include "surface/SurfaceServices.h"

class DeltaPictureLoader final : public SurfaceServices::DeltaPictureReader {
public:
    // The one reader AnimationStartup installs.
    static DeltaPictureLoader& instance();

    bool readFirstPicture(FCFile& file, FCVSurface& surface) override;
    bool readLastFrame(FCFile& file, FCVSurface24& surface) override;
};
