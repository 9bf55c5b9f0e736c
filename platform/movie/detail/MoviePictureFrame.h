// Inside the layer: what a movie picture holds, a reference to the frame
// FFmpeg decoded.
#pragma once

extern "C" {
#include <libavutil/frame.h>
}

#include "platform/movie/MoviePicture.h"

namespace platform {

struct MoviePicture::Frame {
    AVFrame* frame = nullptr;

    ~Frame() { av_frame_free(&frame); }
};

}  // namespace platform
