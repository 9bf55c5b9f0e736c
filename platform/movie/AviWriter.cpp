#include "platform/movie/AviWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/files/internal/HostPath.h"
#include "platform/kernel/LastError.h"
#include "platform/movie/detail/JpegPlanes.h"

namespace platform {

namespace {

// The encoders the writer knows, in the order a chooser lists them: the
// code a choice names, FFmpeg's encoder and the pixel format it is fed.
// FFV1 takes the pixels as they are (lossless); Motion JPEG and MPEG-4 take
// the 4:2:0 form every player reads.
struct AviEncoderRow {
    AviEncoder entry;
    const char* codec;
    AVPixelFormat pixels;
};

const AviEncoderRow kAviEncoderRows[] = {
    {{kAviUncompressed, "Full Frames (Uncompressed)", false, false}, "rawvideo", AV_PIX_FMT_BGR24},
    {{aviFourCC("MJPG"), "Motion JPEG", true, false}, "mjpeg", AV_PIX_FMT_YUVJ420P},
    {{aviFourCC("FFV1"), "FFV1 (lossless)", false, false}, "ffv1", AV_PIX_FMT_BGR0},
    {{aviFourCC("FMP4"), "MPEG-4 Visual", true, true}, "mpeg4", AV_PIX_FMT_YUV420P},
};

const AviEncoderRow* aviEncoderRow(DWORD handler) {
    for (const AviEncoderRow& row : kAviEncoderRows) {
        if (row.entry.handler == handler) return avcodec_find_encoder_by_name(row.codec) != nullptr ? &row : nullptr;
    }
    return nullptr;
}

// FFmpeg's own reports would go to stderr; failures reach the caller as
// Win32 errors instead.
void quietAviLibraries() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

// An FFmpeg error as a Win32 one: system errors mapped, the rest a general
// failure.
DWORD aviErrorOf(int code) {
    if (code < 0 && code > -4096) return errorFromErrno(-code);
    return ERROR_GEN_FAILURE;
}

// Quality 0..10000 as the encoder's quantiser, 31 (smallest) to 2 (best).
int aviQuantiser(LONG quality) { return 31 - static_cast<int>(std::min<LONG>(quality, 10000) * 29 / 10000); }

// The host path of a file to create: its folder must exist.
DWORD aviTargetPath(const char* path, std::string& host) {
    HostPath mapped;
    if (const DWORD error = mapToHost(path, mapped); error != 0) return error;
    if (mapped.isFolder) return ERROR_ACCESS_DENIED;
    if (!mapped.folderExists) return ERROR_PATH_NOT_FOUND;
    host = mapped.path;
    return 0;
}

// The host path of an existing file.
DWORD aviSourcePath(const char* path, std::string& host) {
    HostPath mapped;
    if (const DWORD error = mapToHost(path, mapped); error != 0) return error;
    if (!mapped.exists) return missingPathError(mapped);
    if (mapped.isFolder) return ERROR_ACCESS_DENIED;
    host = mapped.path;
    return 0;
}

}  // namespace

const std::vector<AviEncoder>& aviEncoders() {
    static const std::vector<AviEncoder> found = [] {
        std::vector<AviEncoder> list;
        for (const AviEncoderRow& row : kAviEncoderRows) {
            if (avcodec_find_encoder_by_name(row.codec) != nullptr) list.push_back(row.entry);
        }
        return list;
    }();
    return found;
}

const AviEncoder* findAviEncoder(DWORD handler) {
    const AviEncoderRow* row = aviEncoderRow(handler);
    return row != nullptr ? &row->entry : nullptr;
}

// ---- Writing ----

namespace {

// The pixels a frame is written from: the top row's first, the bytes from
// a row to the one below it, and the layout.
struct AviSource {
    const BYTE* top;
    std::ptrdiff_t pitch;
    AviPixels pixels;

    const BYTE* row(LONG y) const { return top + pitch * y; }
};

AVPixelFormat aviSourceFormat(AviPixels pixels) {
    return pixels == AviPixels::Bgr32 ? AV_PIX_FMT_BGR0 : AV_PIX_FMT_BGR24;
}

// The source as the frame's full-range 4:2:0 planes, which libswscale makes
// from RGB only on its slow general path (detail/JpegPlanes.h). spare takes
// the luma of the row below an odd last row.
void aviJpegYuvFrame(const AviSource& source, LONG width, LONG height, AVFrame* frame, std::vector<BYTE>& spare) {
    const int bytes = source.pixels == AviPixels::Bgr32 ? 4 : 3;
    spare.resize(static_cast<std::size_t>(width));
    for (LONG y = 0; y < height; y += 2) {
        const bool pair = y + 1 < height;
        const bool next = y + 2 < height;
        BYTE* luma = frame->data[0] + static_cast<std::ptrdiff_t>(frame->linesize[0]) * y;
        detail::jpegYuvRows(source.row(y), source.row(pair ? y + 1 : y), bytes, next ? source.row(y + 2) : nullptr,
                            next ? source.row(std::min(y + 3, height - 1)) : nullptr, luma,
                            pair ? luma + frame->linesize[0] : spare.data(),
                            frame->data[1] + static_cast<std::ptrdiff_t>(frame->linesize[1]) * (y / 2),
                            frame->data[2] + static_cast<std::ptrdiff_t>(frame->linesize[2]) * (y / 2), width);
    }
}

}  // namespace

struct AviWriter::State {
    AVFormatContext* format = nullptr;
    AVStream* stream = nullptr;
    // The encoder and what feeds it; all null for uncompressed frames.
    AVCodecContext* encoder = nullptr;
    AVFrame* frame = nullptr;
    // Converts to the encoder's pixels, or to uncompressed rows from 32 bits.
    SwsContext* scaler = nullptr;
    // The packet every frame is written through.
    AVPacket* packet = nullptr;
    // The luma row below an odd last row of a Motion JPEG picture.
    std::vector<BYTE> spareRow;
    // Every frame a key frame with nothing held back: one encoding serves
    // all the repeats of a frame.
    bool encodeOnce = true;
    AVRational rate{1, 1};  // one tick a frame
    LONG width = 0;
    LONG height = 0;
    DWORD rowBytes = 0;
    DWORD written = 0;
    // Frames handed to the encoder, which stamps them.
    std::int64_t sent = 0;

    ~State() {
        sws_freeContext(scaler);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&encoder);
        if (format != nullptr) {
            if (format->pb != nullptr) avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }

    DWORD openEncoder(const AviEncoderRow& row, const AviCompression& compression);
    // The packet, stamped as frame `index`, to the file; unreferenced.
    bool writePacket(AVPacket* packet, DWORD index);
    // The packets the encoder has ready written as frames from index on,
    // each repeats times. False when one could not be written.
    bool drainEncoder(DWORD repeats);
    // The source converted by libswscale into planes of the format.
    bool scale(const AviSource& source, AVPixelFormat format, std::uint8_t* const planes[], const int strides[]);
    bool writeUncompressed(const AviSource& source, DWORD count);
    bool writeEncoded(const AviSource& source, DWORD count);
};

DWORD AviWriter::State::openEncoder(const AviEncoderRow& row, const AviCompression& compression) {
    const AVCodec* codec = avcodec_find_encoder_by_name(row.codec);
    encoder = avcodec_alloc_context3(codec);
    frame = av_frame_alloc();
    if (encoder == nullptr || frame == nullptr) return ERROR_NOT_ENOUGH_MEMORY;
    encoder->width = width;
    encoder->height = height;
    encoder->time_base = rate;
    encoder->framerate = av_inv_q(rate);
    encoder->pix_fmt = row.pixels;
    if (compression.dataRate > 0) {
        encoder->bit_rate = static_cast<std::int64_t>(compression.dataRate) * 1024 * 8;
    } else if (compression.quality >= 0 && row.entry.usesQuality) {
        encoder->flags |= AV_CODEC_FLAG_QSCALE;
        encoder->global_quality = FF_QP2LAMBDA * aviQuantiser(compression.quality);
    }
    if (compression.keyFrames > 0) encoder->gop_size = compression.keyFrames;
    if ((format->oformat->flags & AVFMT_GLOBALHEADER) != 0) encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(encoder, codec, nullptr) < 0) return ERROR_NOT_SUPPORTED;
    if (avcodec_parameters_from_context(stream->codecpar, encoder) < 0) return ERROR_NOT_SUPPORTED;
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(codec->id);
    encodeOnce = descriptor != nullptr && (descriptor->props & AV_CODEC_PROP_INTRA_ONLY) != 0 &&
                 (codec->capabilities & AV_CODEC_CAP_DELAY) == 0;
    frame->format = encoder->pix_fmt;
    frame->width = width;
    frame->height = height;
    if (av_frame_get_buffer(frame, 0) < 0) return ERROR_NOT_ENOUGH_MEMORY;
    return 0;
}

bool AviWriter::State::writePacket(AVPacket* out, DWORD index) {
    out->stream_index = stream->index;
    out->pts = index;
    out->dts = index;
    out->duration = 1;
    av_packet_rescale_ts(out, rate, stream->time_base);
    const bool ok = av_write_frame(format, out) >= 0;
    av_packet_unref(out);
    return ok;
}

bool AviWriter::State::drainEncoder(DWORD repeats) {
    bool ok = true;
    while (avcodec_receive_packet(encoder, packet) >= 0) {
        // Frames are numbered by the writer, in order: the encoder holds no
        // frame back past another.
        for (DWORD i = 0; i < repeats; ++i) {
            AVPacket* copy = i + 1 < repeats ? av_packet_clone(packet) : nullptr;
            AVPacket* out = copy != nullptr ? copy : packet;
            ok = writePacket(out, written) && ok;
            ++written;
            av_packet_free(&copy);
        }
        av_packet_unref(packet);
    }
    return ok;
}

bool AviWriter::State::scale(const AviSource& source, AVPixelFormat target, std::uint8_t* const planes[],
                             const int strides[]) {
    if (source.pitch > INT_MAX || source.pitch < -INT_MAX) return false;
    scaler = sws_getCachedContext(scaler, width, height, aviSourceFormat(source.pixels), width, height, target,
                                  SWS_POINT | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr);
    if (scaler == nullptr) return false;
    const std::uint8_t* rows[1] = {source.top};
    const int pitch[1] = {static_cast<int>(source.pitch)};
    return sws_scale(scaler, rows, pitch, 0, height, planes, strides) == height;
}

bool AviWriter::State::writeUncompressed(const AviSource& source, DWORD count) {
    // Uncompressed frames are stored top row first, each row padded to 4
    // bytes as a DIB's are.
    const DWORD size = rowBytes * static_cast<DWORD>(height);
    if (av_new_packet(packet, static_cast<int>(size)) < 0) return false;
    bool ok = true;
    if (source.pixels == AviPixels::Bgr24) {
        for (LONG row = 0; row < height; ++row)
            std::memcpy(packet->data + static_cast<std::size_t>(row) * rowBytes, source.row(row), rowBytes);
    } else {
        // The padding of each row stays 0.
        std::memset(packet->data, 0, size);
        std::uint8_t* planes[1] = {packet->data};
        const int strides[1] = {static_cast<int>(rowBytes)};
        ok = scale(source, AV_PIX_FMT_BGR24, planes, strides);
    }
    if (!ok) {
        av_packet_unref(packet);
        return false;
    }
    packet->flags |= AV_PKT_FLAG_KEY;
    for (DWORD i = 0; i < count; ++i) {
        // Each repeat refers to the packet's bytes.
        AVPacket* copy = av_packet_clone(packet);
        ok = copy != nullptr && writePacket(copy, written) && ok;
        ++written;
        av_packet_free(&copy);
    }
    av_packet_unref(packet);
    return ok;
}

bool AviWriter::State::writeEncoded(const AviSource& source, DWORD count) {
    if (av_frame_make_writable(frame) < 0) return false;
    if (encoder->pix_fmt == AV_PIX_FMT_YUVJ420P) {
        aviJpegYuvFrame(source, width, height, frame, spareRow);
    } else if (!scale(source, encoder->pix_fmt, frame->data, frame->linesize)) {
        return false;
    }
    bool ok = true;
    const DWORD encodings = encodeOnce ? 1 : count;
    for (DWORD i = 0; i < encodings && ok; ++i) {
        frame->pts = sent++;
        frame->quality = encoder->global_quality;
        ok = avcodec_send_frame(encoder, frame) >= 0;
        ok = drainEncoder(encodeOnce ? count : 1) && ok;
    }
    return ok;
}

AviWriter::AviWriter() = default;

AviWriter::~AviWriter() { close(); }

DWORD AviWriter::open(const char* path, LONG width, LONG height, DWORD fps, const AviCompression& compression,
                      const char* streamName) {
    close();
    if (path == nullptr || width <= 0 || height <= 0 || fps == 0 || fps > 0x7FFFFFFF) return ERROR_INVALID_PARAMETER;
    const AviEncoderRow* row = aviEncoderRow(compression.handler);
    if (row == nullptr) return ERROR_NOT_SUPPORTED;
    std::string host;
    if (const DWORD error = aviTargetPath(path, host); error != 0) return error;
    quietAviLibraries();

    auto state = std::make_unique<State>();
    state->width = width;
    state->height = height;
    state->rowBytes = (static_cast<DWORD>(width) * 3 + 3) & ~DWORD{3};
    state->rate = AVRational{1, static_cast<int>(fps)};
    state->packet = av_packet_alloc();
    if (state->packet == nullptr) return ERROR_NOT_ENOUGH_MEMORY;
    if (avformat_alloc_output_context2(&state->format, nullptr, "avi", host.c_str()) < 0) return ERROR_NOT_SUPPORTED;
    // The muxer's buffer goes to the file when full, not after every frame.
    state->format->flush_packets = 0;
    state->stream = avformat_new_stream(state->format, nullptr);
    if (state->stream == nullptr) return ERROR_NOT_ENOUGH_MEMORY;
    state->stream->time_base = state->rate;
    state->stream->avg_frame_rate = av_inv_q(state->rate);
    if (streamName != nullptr && streamName[0] != '\0') av_dict_set(&state->stream->metadata, "title", streamName, 0);
    if (compression.handler == kAviUncompressed) {
        AVCodecParameters* parameters = state->stream->codecpar;
        parameters->codec_type = AVMEDIA_TYPE_VIDEO;
        parameters->codec_id = AV_CODEC_ID_RAWVIDEO;
        parameters->format = AV_PIX_FMT_BGR24;
        parameters->width = width;
        parameters->height = height;
        parameters->bits_per_coded_sample = 24;
    } else if (const DWORD error = state->openEncoder(*row, compression); error != 0) {
        return error;
    }
    if (const int opened = avio_open(&state->format->pb, host.c_str(), AVIO_FLAG_WRITE); opened < 0)
        return aviErrorOf(opened);
    if (avformat_write_header(state->format, nullptr) < 0) {
        avio_closep(&state->format->pb);
        std::remove(host.c_str());
        return ERROR_NOT_SUPPORTED;
    }
    state_ = std::move(state);
    return 0;
}

bool AviWriter::isOpen() const { return state_ != nullptr; }

BOOL AviWriter::writeFrame(const BYTE* pixels, DWORD count) {
    if (state_ == nullptr || pixels == nullptr) return 0;
    // The DIB's rows run bottom up: start at its last row and step back.
    const std::ptrdiff_t rowBytes = state_->rowBytes;
    return writeFrame(pixels + rowBytes * (state_->height - 1), -rowBytes, AviPixels::Bgr24, count);
}

BOOL AviWriter::writeFrame(const BYTE* top, std::ptrdiff_t pitch, AviPixels pixels, DWORD count) {
    if (state_ == nullptr || top == nullptr) return 0;
    if (count == 0) return 1;
    const AviSource source{top, pitch, pixels};
    const bool ok = state_->encoder == nullptr ? state_->writeUncompressed(source, count)
                                               : state_->writeEncoded(source, count);
    return ok ? 1 : 0;
}

DWORD AviWriter::frameCount() const { return state_ != nullptr ? state_->written : 0; }

BOOL AviWriter::close() {
    if (state_ == nullptr) return 1;
    bool ok = true;
    if (state_->encoder != nullptr) ok = avcodec_send_frame(state_->encoder, nullptr) >= 0 && state_->drainEncoder(1);
    ok = av_write_trailer(state_->format) >= 0 && ok;
    ok = avio_closep(&state_->format->pb) >= 0 && ok;
    state_.reset();
    return ok ? 1 : 0;
}

// ---- Merging ----

namespace {

// One input of a merge: a file and the stream copied from it, with the
// packet read ahead.
struct AviMergeInput {
    AVFormatContext* format = nullptr;
    int source = -1;
    AVStream* target = nullptr;
    AVPacket* packet = nullptr;
    bool pending = false;

    ~AviMergeInput() {
        av_packet_free(&packet);
        avformat_close_input(&format);
    }

    DWORD open(const std::string& host, AVMediaType type) {
        if (avformat_open_input(&format, host.c_str(), nullptr, nullptr) < 0) return ERROR_FILE_INVALID;
        if (avformat_find_stream_info(format, nullptr) < 0) return ERROR_FILE_INVALID;
        source = av_find_best_stream(format, type, -1, -1, nullptr, 0);
        packet = av_packet_alloc();
        if (packet == nullptr) return ERROR_NOT_ENOUGH_MEMORY;
        return source >= 0 ? 0 : ERROR_FILE_INVALID;
    }

    bool addStreamTo(AVFormatContext* output) {
        const AVStream* from = format->streams[source];
        target = avformat_new_stream(output, nullptr);
        if (target == nullptr || avcodec_parameters_copy(target->codecpar, from->codecpar) < 0) return false;
        // The muxer chooses its own tag for the codec.
        target->codecpar->codec_tag = 0;
        target->time_base = from->time_base;
        target->avg_frame_rate = from->avg_frame_rate;
        target->r_frame_rate = from->r_frame_rate;
        return av_dict_copy(&target->metadata, from->metadata, 0) >= 0;
    }

    // The next packet of the stream; false at the end or on an error.
    void readAhead() {
        pending = false;
        while (av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == source) {
                pending = true;
                return;
            }
            av_packet_unref(packet);
        }
    }

    std::int64_t time() const { return packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts; }

    bool writeTo(AVFormatContext* output) {
        av_packet_rescale_ts(packet, format->streams[source]->time_base, target->time_base);
        packet->stream_index = target->index;
        packet->pos = -1;
        return av_interleaved_write_frame(output, packet) >= 0;
    }
};

// Copies the inputs' streams into the open output, earliest packet first.
bool aviCopyPackets(AVFormatContext* output, AviMergeInput& first, AviMergeInput& second) {
    first.readAhead();
    second.readAhead();
    while (first.pending || second.pending) {
        AviMergeInput* next = &first;
        if (!first.pending) {
            next = &second;
        } else if (second.pending) {
            const std::int64_t a = first.time();
            const std::int64_t b = second.time();
            if (a != AV_NOPTS_VALUE && b != AV_NOPTS_VALUE &&
                av_compare_ts(b, second.format->streams[second.source]->time_base, a,
                              first.format->streams[first.source]->time_base) < 0)
                next = &second;
        }
        if (!next->writeTo(output)) return false;
        next->readAhead();
    }
    return av_interleaved_write_frame(output, nullptr) >= 0;
}

DWORD aviWriteMerge(const std::string& host, AviMergeInput& video, AviMergeInput& sound) {
    AVFormatContext* output = nullptr;
    if (avformat_alloc_output_context2(&output, nullptr, "avi", host.c_str()) < 0) return ERROR_NOT_SUPPORTED;
    DWORD error = 0;
    if (!video.addStreamTo(output) || !sound.addStreamTo(output)) {
        error = ERROR_NOT_SUPPORTED;
    } else if (const int opened = avio_open(&output->pb, host.c_str(), AVIO_FLAG_WRITE); opened < 0) {
        error = aviErrorOf(opened);
    } else if (avformat_write_header(output, nullptr) < 0) {
        error = ERROR_NOT_SUPPORTED;
    } else if (!aviCopyPackets(output, video, sound) || av_write_trailer(output) < 0) {
        error = ERROR_GEN_FAILURE;
    }
    if (output->pb != nullptr && avio_closep(&output->pb) < 0 && error == 0) error = ERROR_GEN_FAILURE;
    avformat_free_context(output);
    return error;
}

}  // namespace

DWORD mergeAvi(const char* result, const char* video, const char* sound) {
    if (result == nullptr || video == nullptr || sound == nullptr) return ERROR_INVALID_PARAMETER;
    std::string resultHost;
    std::string videoHost;
    std::string soundHost;
    if (const DWORD error = aviSourcePath(video, videoHost); error != 0) return error;
    if (const DWORD error = aviSourcePath(sound, soundHost); error != 0) return error;
    if (const DWORD error = aviTargetPath(result, resultHost); error != 0) return error;
    quietAviLibraries();
    AviMergeInput videoInput;
    AviMergeInput soundInput;
    if (const DWORD error = videoInput.open(videoHost, AVMEDIA_TYPE_VIDEO); error != 0) return error;
    if (const DWORD error = soundInput.open(soundHost, AVMEDIA_TYPE_AUDIO); error != 0) return error;
    // Written beside the result and renamed once whole, so a failed merge
    // leaves no partial result.
    const std::string partial = resultHost + ".part";
    if (const DWORD error = aviWriteMerge(partial, videoInput, soundInput); error != 0) {
        std::remove(partial.c_str());
        return error;
    }
    if (std::rename(partial.c_str(), resultHost.c_str()) != 0) {
        const DWORD error = errorFromErrno(errno);
        std::remove(partial.c_str());
        return error;
    }
    return 0;
}

}  // namespace platform
