// One 1280 x 720 movie frame from the decoder's YUV 4:2:0 picture into the
// 32-bit base picture of "view.main": the movie decoder reading it
// (MovieDecoder::readFrame, the step its thread runs for each frame), the
// player taking it over (UxRenderMovieCB::frameReady, as on that thread)
// and the movie effect's tick converting it into the base picture in render
// mode 0 (AsyncMovie::exec under the viewport lock). Paired in the same run with
// libswscale alone converting the same picture to 32-bit BGR, as the
// decoder asks it to. The clip holds raw pictures (YUV4MPEG2), so decoding
// a compressed stream, which is not the conversion's, stays out.
#include <benchmark/benchmark.h>

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchScenarioView.h"
#include "PairedRatios.h"
#include "animation/UxRenderMovie.h"
#include "effects/AsyncMovie.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "platform/files/PathMap.h"
#include "platform/movie/MovieDecoder.h"
#include "viewport/FCLayerViewport.h"

namespace {

constexpr int kFrameWidth = 1280;
constexpr int kFrameHeight = 720;
// Frames of the clip, and how many of them the benchmark reads before it
// goes back to the start (the clip's end is never reached).
constexpr int kClipFrames = 12;
constexpr int kFramesRead = 8;

// The three planes of picture n: moving diagonal ramps, colour ramps
// across and down.
void fillPlanes(int n, std::uint8_t* y, int yStride, std::uint8_t* u, int uStride, std::uint8_t* v, int vStride) {
    for (int row = 0; row < kFrameHeight; ++row)
        for (int x = 0; x < kFrameWidth; ++x)
            y[row * yStride + x] = static_cast<std::uint8_t>(16 + (x + row + 8 * n) % 220);
    for (int row = 0; row < kFrameHeight / 2; ++row) {
        for (int x = 0; x < kFrameWidth / 2; ++x) {
            u[row * uStride + x] = static_cast<std::uint8_t>(16 + (x * 224 / (kFrameWidth / 2) + 4 * n) % 224);
            v[row * vStride + x] = static_cast<std::uint8_t>(16 + (row * 224 / (kFrameHeight / 2) + 4 * n) % 224);
        }
    }
}

// The clip, written once; its host path.
const std::string& rawClip() {
    static const std::string path = [] {
        const std::string host = "/tmp/vantrel-bench-movie-1280x720.y4m";
        std::FILE* file = std::fopen(host.c_str(), "wb");
        if (file == nullptr) return std::string();
        std::fprintf(file, "YUV4MPEG2 W%d H%d F25:1 Ip A1:1 C420jpeg\n", kFrameWidth, kFrameHeight);
        std::vector<std::uint8_t> y(static_cast<std::size_t>(kFrameWidth) * kFrameHeight);
        std::vector<std::uint8_t> u(y.size() / 4), v(y.size() / 4);
        for (int n = 0; n < kClipFrames; ++n) {
            fillPlanes(n, y.data(), kFrameWidth, u.data(), kFrameWidth / 2, v.data(), kFrameWidth / 2);
            std::fputs("FRAME\n", file);
            std::fwrite(y.data(), 1, y.size(), file);
            std::fwrite(u.data(), 1, u.size(), file);
            std::fwrite(v.data(), 1, v.size(), file);
        }
        return std::fclose(file) == 0 ? host : std::string();
    }();
    return path;
}

void BM_MovieFrameDecoderToTarget(benchmark::State& state) {
    bench::BenchScenarioView& scene = bench::benchScenarioView();
    std::string windowsPath;
    if (scene.viewport == nullptr || rawClip().empty() || !pf::windowsPathFromHost(rawClip(), windowsPath)) {
        state.SkipWithError("no view.main or no clip");
        return;
    }
    pf::MovieDecoder decoder;
    if (!decoder.openPictures(rawClip())) {
        state.SkipWithError("the clip does not open");
        return;
    }
    // The effect opens and starts its player at its first tick; held once
    // it runs, the player's thread hands out no more frames, and each tick
    // polls it as it polls a playing movie.
    AsyncMovie movie(scene.view.get(), windowsPath.c_str(), false, 0, 0, 0, 0, -1, nullptr, nullptr, 0);
    movie.setBaseFrame(1);
    movie.enableExec();
    {
        FCLock hold(scene.viewport->getViewportLock());
        movie.exec(scene.view.get(), 0);
    }
    movie.getMovie()->graphState();
    movie.getMovie()->pause();
    UxRenderMovie::UxRenderMovieCB player(movie.getMovie());
    std::shared_ptr<const pf::MoviePicture> picture;
    int read = 0;
    for (auto _ : state) {
        if (read == kFramesRead) {
            state.PauseTiming();
            decoder.seek(0);
            read = 0;
            state.ResumeTiming();
        }
        pf::DWORD ms = 0;
        if (!decoder.readFrame(picture, kFrameWidth, kFrameHeight, &ms)) {
            state.SkipWithError("a frame could not be read");
            break;
        }
        ++read;
        player.frameReady(pf::MovieDecoder::Frame{static_cast<pf::DWORD>(read - 1), ms / 1000.0, picture, kFrameWidth,
                                                  kFrameHeight});
        FCLock hold(scene.viewport->getViewportLock());
        movie.exec(scene.view.get(), 0);
        scene.viewport->clearDirtyRects();
        benchmark::ClobberMemory();
    }
    movie.getMovie()->stop();
}
BENCHMARK(BM_MovieFrameDecoderToTarget)->Unit(benchmark::kMicrosecond);

void BM_SwscaleFrameToBgr0(benchmark::State& state) {
    AVFrame* picture = av_frame_alloc();
    picture->format = AV_PIX_FMT_YUV420P;
    picture->width = kFrameWidth;
    picture->height = kFrameHeight;
    SwsContext* scaler = sws_getContext(kFrameWidth, kFrameHeight, AV_PIX_FMT_YUV420P, kFrameWidth, kFrameHeight,
                                        AV_PIX_FMT_BGR0, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (av_frame_get_buffer(picture, 0) < 0 || scaler == nullptr) {
        state.SkipWithError("no picture or no scaler");
    } else {
        fillPlanes(0, picture->data[0], picture->linesize[0], picture->data[1], picture->linesize[1],
                   picture->data[2], picture->linesize[2]);
        std::vector<std::uint32_t> out(static_cast<std::size_t>(kFrameWidth) * kFrameHeight);
        std::uint8_t* planes[4] = {reinterpret_cast<std::uint8_t*>(out.data()), nullptr, nullptr, nullptr};
        const int strides[4] = {kFrameWidth * 4, 0, 0, 0};
        for (auto _ : state) {
            sws_scale(scaler, picture->data, picture->linesize, 0, kFrameHeight, planes, strides);
            benchmark::ClobberMemory();
        }
    }
    sws_freeContext(scaler);
    av_frame_free(&picture);
}
BENCHMARK(BM_SwscaleFrameToBgr0)->Unit(benchmark::kMicrosecond);

BENCH_RATIO("a 1280x720 movie frame from YUV into the 32-bit target (decoder, player, mode 0) vs libswscale alone",
            BM_MovieFrameDecoderToTarget, BM_SwscaleFrameToBgr0);

}  // namespace
