// The screen recorder: one capture of a 1280 x 720 back surface (a buffer
// taken, the picture copied in, queued, and given back as the recorder
// thread would), next to memcpy of the surface's bytes; and 1280 x 720
// frames written through the AVI writer as the recorder hands them (the
// 32-bit picture's rows converted, encoded and muxed) with Motion JPEG and
// with FFV1, next to libavcodec's encoder alone on the same frames already
// in its pixel format. All in one run.
#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "PairedRatios.h"
#include "effects/AsyncRecorder.h"
#include "platform/files/PathMap.h"
#include "platform/movie/AviWriter.h"
#include "surface/FCVSurface24.h"

namespace {

constexpr int kRecWidth = 1280;
constexpr int kRecHeight = 720;
// Frames a side of the encoder pairs writes: enough for a steady time,
// few enough to keep the file small.
constexpr int kRecEncodedFrames = 60;

// A picture with edges and gradients, as a game's screen has.
FCVSurface24 recorderBenchPicture() {
    FCVSurface24 picture(kRecWidth, kRecHeight);
    for (int y = 0; y < kRecHeight; ++y) {
        for (int x = 0; x < kRecWidth; ++x) {
            const pf::DWORD block = ((x / 40) ^ (y / 30)) & 1 ? 0x302010 : 0;
            *picture.pixelAddress(x, y) = (static_cast<pf::DWORD>(x * 255 / kRecWidth) << 16 |
                                           static_cast<pf::DWORD>(y * 255 / kRecHeight) << 8 |
                                           static_cast<pf::DWORD>((x + y) & 0xFF)) ^
                                          block;
        }
    }
    return picture;
}

void BM_RecExec1280x720(benchmark::State& state) {
    const FCVSurface24 back = recorderBenchPicture();
    AsyncRecorder recorder;
    recorder.prepare(AsyncRecorder::kBmpSequence, 0, 10, pf::DWORD(-1), 2, kRecWidth, kRecHeight, nullptr);
    pf::DWORD now = 0;
    for (auto _ : state) {
        recorder.takeTimeBase(now);
        recorder.capture(now, back);
        recorder.releaseFrame(recorder.takeDone());
        now += 50;
        benchmark::ClobberMemory();
    }
    if (recorder.getDropped() != 0) state.SkipWithError("a capture found no free buffer");
    state.SetBytesProcessed(state.iterations() * kRecWidth * kRecHeight * 4);
}
BENCHMARK(BM_RecExec1280x720);

void BM_MemcpyBackSurface1280x720(benchmark::State& state) {
    std::vector<pf::DWORD> from(static_cast<std::size_t>(kRecWidth) * kRecHeight, 0x123456), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), to.size() * 4);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kRecWidth * kRecHeight * 4);
}
BENCHMARK(BM_MemcpyBackSurface1280x720);

BENCH_RATIO("one recorder capture of a 1280x720 back surface vs memcpy of its bytes", BM_RecExec1280x720,
            BM_MemcpyBackSurface1280x720);

// The picture as the recorder hands it to the writer: a DIB's pixels.
const std::vector<pf::BYTE>& recorderBenchDib() {
    static const std::vector<pf::BYTE> dib = [] {
        const FCVSurface24 picture = recorderBenchPicture();
        std::vector<pf::BYTE> packed(picture.packedDibSize(FCVSurface24::kPackedHeader | FCVSurface24::kPackedImage));
        picture.toDib24(packed.data());
        return std::vector<pf::BYTE>(packed.begin() + 40, packed.end());
    }();
    return dib;
}

void writeThroughAviWriter(benchmark::State& state, const char* handler) {
    std::string path;
    pf::windowsPathFromHost("/tmp/vantrel-bench-recorder.avi", path);
    pf::AviWriter writer;
    pf::AviCompression compression;
    compression.handler = pf::aviFourCC(handler[0] == 'M' ? "MJPG" : "FFV1");
    compression.quality = 7500;
    if (writer.open(path.c_str(), kRecWidth, kRecHeight, 30, compression, "VIDEO-Vantrel") != 0) {
        state.SkipWithError("the AVI writer cannot write here");
        return;
    }
    static const FCVSurface24 picture = recorderBenchPicture();
    const auto* top = reinterpret_cast<const pf::BYTE*>(picture.pixelAddress(0, 0));
    const std::ptrdiff_t pitch = reinterpret_cast<const pf::BYTE*>(picture.pixelAddress(0, 1)) - top;
    for (auto _ : state) {
        writer.writeFrame(top, pitch, pf::AviPixels::Bgr32, 1);
    }
    writer.close();
    std::remove("/tmp/vantrel-bench-recorder.avi");
}

// libavcodec alone: the same picture already in the encoder's format,
// encoded with the settings the writer gives it.
void encodeAlone(benchmark::State& state, const char* codecName, AVPixelFormat format) {
    const AVCodec* codec = avcodec_find_encoder_by_name(codecName);
    AVCodecContext* encoder = codec != nullptr ? avcodec_alloc_context3(codec) : nullptr;
    if (encoder == nullptr) {
        state.SkipWithError("no encoder");
        return;
    }
    encoder->width = kRecWidth;
    encoder->height = kRecHeight;
    encoder->time_base = AVRational{1, 30};
    encoder->framerate = AVRational{30, 1};
    encoder->pix_fmt = format;
    if (std::strcmp(codecName, "mjpeg") == 0) {
        encoder->flags |= AV_CODEC_FLAG_QSCALE;
        encoder->global_quality = FF_QP2LAMBDA * (31 - 7500 * 29 / 10000);
    }
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    if (avcodec_open2(encoder, codec, nullptr) < 0 || frame == nullptr || packet == nullptr) {
        state.SkipWithError("the encoder does not open");
    } else {
        frame->format = format;
        frame->width = kRecWidth;
        frame->height = kRecHeight;
        av_frame_get_buffer(frame, 0);
        const std::vector<pf::BYTE>& dib = recorderBenchDib();
        const int row = static_cast<int>(dib.size() / kRecHeight);
        SwsContext* scaler = sws_getContext(kRecWidth, kRecHeight, AV_PIX_FMT_BGR24, kRecWidth, kRecHeight, format,
                                            SWS_POINT | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr,
                                            nullptr);
        const std::uint8_t* source[1] = {dib.data() + static_cast<std::size_t>(kRecHeight - 1) * row};
        const int stride[1] = {-row};
        sws_scale(scaler, source, stride, 0, kRecHeight, frame->data, frame->linesize);
        sws_freeContext(scaler);
        std::int64_t pts = 0;
        for (auto _ : state) {
            frame->pts = pts++;
            frame->quality = encoder->global_quality;
            avcodec_send_frame(encoder, frame);
            while (avcodec_receive_packet(encoder, packet) >= 0) av_packet_unref(packet);
        }
    }
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&encoder);
}

void BM_AviWriterMjpeg720p(benchmark::State& state) { writeThroughAviWriter(state, "MJPG"); }
void BM_AvcodecMjpeg720p(benchmark::State& state) { encodeAlone(state, "mjpeg", AV_PIX_FMT_YUVJ420P); }
void BM_AviWriterFfv1720p(benchmark::State& state) { writeThroughAviWriter(state, "FFV1"); }
void BM_AvcodecFfv1720p(benchmark::State& state) { encodeAlone(state, "ffv1", AV_PIX_FMT_BGR0); }
BENCHMARK(BM_AviWriterMjpeg720p)->Iterations(kRecEncodedFrames);
BENCHMARK(BM_AvcodecMjpeg720p)->Iterations(kRecEncodedFrames);
BENCHMARK(BM_AviWriterFfv1720p)->Iterations(kRecEncodedFrames);
BENCHMARK(BM_AvcodecFfv1720p)->Iterations(kRecEncodedFrames);

BENCH_RATIO("a 1280x720 frame through the AVI writer (Motion JPEG) vs libavcodec's mjpeg encoder alone",
            BM_AviWriterMjpeg720p, BM_AvcodecMjpeg720p);
BENCH_RATIO("a 1280x720 frame through the AVI writer (FFV1) vs libavcodec's ffv1 encoder alone", BM_AviWriterFfv1720p,
            BM_AvcodecFfv1720p);

}  // namespace
