#include "platform/movie/MoviePicture.h"

#include <algorithm>
#include <climits>
#include <cstdint>

extern "C" {
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include "platform/movie/detail/MoviePictureFrame.h"

namespace platform {
namespace {

// The source rows converted at a time into a 32-bit target: a multiple of
// every chroma subsampling, and few enough that the band's pixels are still
// in the cache when their top bytes are cleared.
constexpr int kMoviePictureBandRows = 16;

void clearMoviePictureTopBytes(BYTE* top, std::ptrdiff_t pitch, LONG rows, LONG width) {
    for (LONG row = 0; row < rows; ++row) {
        auto* pixel = reinterpret_cast<DWORD*>(top + pitch * row);
        for (LONG x = 0; x < width; ++x) pixel[x] &= 0x00FFFFFF;
    }
}

}  // namespace

struct MovieScaler::State {
    SwsContext* context = nullptr;
    // A band of zero transparency for a 4:2:0 picture written at 32 bits.
    std::vector<std::uint8_t> zeros;

    ~State() { sws_freeContext(context); }
};

MovieScaler::MovieScaler() : state_(std::make_unique<State>()) {}
MovieScaler::~MovieScaler() = default;

MoviePicture::MoviePicture(std::unique_ptr<Frame> frame, LONG width, LONG height)
    : frame_(std::move(frame)), width_(width), height_(height) {}

MoviePicture::~MoviePicture() = default;

bool MoviePicture::writeTo(const MovieTarget& target, MovieScaler& scaler) const {
    const AVFrame* frame = frame_ != nullptr ? frame_->frame : nullptr;
    if (frame == nullptr || target.top == nullptr || width_ <= 0 || height_ <= 0 || frame->width <= 0 ||
        frame->height <= 0 || target.pitch > INT_MAX || target.pitch < -INT_MAX)
        return false;
    const bool wide = target.pixels == MoviePixels::Bgr32;
    auto source = static_cast<AVPixelFormat>(frame->format);
    AVPixelFormat form = wide ? AV_PIX_FMT_BGR0 : AV_PIX_FMT_BGR24;
    // BGR0 sets the top byte of each pixel (to 255), which is kept 0
    // whatever the source. The common 4:2:0 picture goes as one with a
    // transparency plane of zeros, which the conversion writes as the top
    // bytes; any other form has its top bytes cleared band by band, while
    // the band's rows are still in the cache.
    const bool zeroTop = wide && source == AV_PIX_FMT_YUV420P;
    if (zeroTop) {
        source = AV_PIX_FMT_YUVA420P;
        form = AV_PIX_FMT_BGRA;
    }
    MovieScaler::State& state = *scaler.state_;
    state.context = sws_getCachedContext(state.context, frame->width, frame->height, source, width_, height_, form,
                                         SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (state.context == nullptr) return false;
    std::uint8_t* planes[4] = {target.top, nullptr, nullptr, nullptr};
    const int strides[4] = {static_cast<int>(target.pitch), 0, 0, 0};
    if (!wide)
        return sws_scale(state.context, frame->data, frame->linesize, 0, frame->height, planes, strides) == height_;
    const AVPixFmtDescriptor* described = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame->format));
    if (described == nullptr) return false;
    int linesizes[4] = {frame->linesize[0], frame->linesize[1], frame->linesize[2], frame->linesize[3]};
    if (zeroTop) {
        const std::size_t band = static_cast<std::size_t>(frame->width) * kMoviePictureBandRows;
        if (state.zeros.size() < band) state.zeros.assign(band, 0);
        linesizes[3] = frame->width;
    }
    int written = 0;
    for (int first = 0; first < frame->height; first += kMoviePictureBandRows) {
        const int rows = std::min(kMoviePictureBandRows, frame->height - first);
        const std::uint8_t* band[4] = {};
        for (int plane = 0; plane < 4; ++plane) {
            if (frame->data[plane] == nullptr) continue;
            // A palette is no plane of rows.
            const bool palette = plane == 1 && (described->flags & AV_PIX_FMT_FLAG_PAL) != 0;
            const int row = plane == 1 || plane == 2 ? first >> described->log2_chroma_h : first;
            band[plane] = palette ? frame->data[plane]
                                  : frame->data[plane] + static_cast<std::ptrdiff_t>(frame->linesize[plane]) * row;
        }
        if (zeroTop) band[3] = state.zeros.data();
        const int got = sws_scale(state.context, band, linesizes, first, rows, planes, strides);
        if (got < 0 || got > height_ - written) return false;
        if (!zeroTop) clearMoviePictureTopBytes(target.top + target.pitch * written, target.pitch, got, width_);
        written += got;
    }
    return written == height_;
}

bool MoviePicture::writeTo(std::vector<DWORD>& pixels, MovieScaler& scaler) const {
    if (width_ <= 0 || height_ <= 0) return false;
    pixels.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
    return writeTo(MovieTarget{reinterpret_cast<BYTE*>(pixels.data()), static_cast<std::ptrdiff_t>(width_) * 4,
                               MoviePixels::Bgr32},
                   scaler);
}

}  // namespace platform
