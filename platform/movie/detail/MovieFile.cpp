/*
 * Opens a movie through FFmpeg, works out its size, rates and length, and hands out decoded
 * pictures and resampled sound piece by piece. Reading and seeking need an earlier open() with
 * decode set. next() draws on pull(), which empties the decoders before feeding them another
 * packet and leaves a picture in the shared frame until takePicture() moves it out. seek()
 * restarts at or before the target, decodes forward through pull() and parks the frame it reaches,
 * which next() then gives first. The reading state has no lock, so calls must not overlap.
 */
#include "platform/movie/detail/MovieFile.h"
#include "platform/movie/detail/MovieLimits.h"
#include "platform/movie/detail/MoviePictureFrame.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace platform::detail {
namespace {

// The rate resample() converts to. MovieSound::kFormat names the same 44100, so the two have to
// change together.
constexpr int kSoundRate = 44100;

// FFmpeg's own reports would go to stderr; a movie's failure reaches its
// caller as a result instead.
void quietLibraries() {
    // The log level belongs to the whole process, so setting it once serves every movie, whichever
    // thread opens the first.
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

std::string errorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Unknown, zero and negative times all give 0, which open() reads as no length known; longer times
// than a DWORD holds stop at its maximum. For example 90000 in a base of 1/90000 gives 1000.
DWORD toMs(std::int64_t value, AVRational base) {
    if (value == AV_NOPTS_VALUE || value <= 0) return 0;
    std::int64_t ms = av_rescale_q(value, base, AVRational{1, 1000});
    return static_cast<DWORD>(std::min<std::int64_t>(ms, 0xFFFFFFFF));
}

AVCodecContext* openDecoder(AVStream* stream, std::string& error) {
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (codec == nullptr) {
        error = "no decoder for the stream";
        return nullptr;
    }
    AVCodecContext* context = avcodec_alloc_context3(codec);
    if (context == nullptr) {
        error = "out of memory";
        return nullptr;
    }
    int result = avcodec_parameters_to_context(context, stream->codecpar);
    if (result >= 0) {
        // Tells the decoder the unit of the packets' time stamps, from which it works out those of
        // its frames.
        context->pkt_timebase = stream->time_base;
        result = avcodec_open2(context, codec, nullptr);
    }
    if (result < 0) {
        error = errorText(result);
        // Freeing also sets the pointer to null, so the return below gives null on failure and
        // otherwise a context the caller owns.
        avcodec_free_context(&context);
    }
    return context;
}

// The frame's time stamp from the stream's start, in the stream's time
// base; false when it has none.
bool framePts(const AVFrame* frame, const AVStream* stream, std::int64_t& pts) {
    pts = frame->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE) pts = frame->pts;
    if (pts == AV_NOPTS_VALUE) return false;
    // Streams need not start at 0: with a start of 1800 in a base of 1/90000, a stamp of 5400
    // becomes 3600, or 40 ms. Frames stamped before the start count as 0.
    if (stream->start_time != AV_NOPTS_VALUE) pts -= stream->start_time;
    pts = std::max<std::int64_t>(0, pts);
    return true;
}

}  // namespace

// Everything FFmpeg allocated for one open file, plus how far reading has got. The free functions
// accept null, so resetting codecs_ at any point of a half-finished open() releases just what
// exists.
struct MovieFile::Codecs {
    AVFormatContext* format = nullptr;
    int videoIndex = -1;
    int audioIndex = -1;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    SwrContext* resampler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    AVFrame* held = nullptr;  // a frame that seeking decoded, given next
    bool heldFrame = false;
    // The end comes in stages: the demuxer runs out, the decoders are told so (flushed), and each
    // stream is done once its decoder has given its last frame. restartAt() takes all of them
    // back.
    bool demuxEnded = false;
    bool flushed = false;
    bool videoDone = false;
    bool audioDone = false;
    bool decoding = false;
    // Set by seek(): sound that ends at or before this time is dropped. -1 drops nothing.
    std::int64_t skipSoundBeforeMs = -1;

    ~Codecs() {
        av_frame_free(&frame);
        av_frame_free(&held);
        av_packet_free(&packet);
        swr_free(&resampler);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        avformat_close_input(&format);
    }
};

// Defined here because unique_ptr can delete Codecs only where the type is complete.
MovieFile::MovieFile() = default;
MovieFile::~MovieFile() = default;

bool MovieFile::hasPictures() const { return codecs_ && codecs_->videoIndex >= 0; }
bool MovieFile::hasSound() const { return codecs_ && codecs_->audioIndex >= 0; }

bool MovieFile::open(const std::string& hostPath, bool decode, bool picturesOnly, std::string& error) {
    quietLibraries();
    codecs_ = std::make_unique<Codecs>();
    Codecs& c = *codecs_;
    int result = avformat_open_input(&c.format, hostPath.c_str(), nullptr, nullptr);
    if (result >= 0) result = avformat_find_stream_info(c.format, nullptr);
    if (result < 0) {
        error = errorText(result);
        codecs_.reset();
        return false;
    }
    c.videoIndex = av_find_best_stream(c.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    c.audioIndex = av_find_best_stream(c.format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    // The search returns various negative codes; one value, -1, marks a missing stream and matches
    // no packet's stream index.
    if (c.videoIndex < 0) c.videoIndex = -1;
    if (c.audioIndex < 0 || picturesOnly) c.audioIndex = -1;
    if (c.videoIndex < 0) {
        // The error text doubles as the failure flag here, so it must be empty when open() is
        // called.
        if (picturesOnly) error = "the file holds no pictures";
        else if (c.audioIndex < 0) error = "the file holds neither pictures nor sound";
        if (!error.empty()) {
            codecs_.reset();
            return false;
        }
    }
    seekable_ = c.format->pb != nullptr && (c.format->pb->seekable & AVIO_SEEKABLE_NORMAL) != 0;

    if (c.format->duration != AV_NOPTS_VALUE) durationMs_ = toMs(c.format->duration, AVRational{1, AV_TIME_BASE});
    if (c.videoIndex >= 0) {
        AVStream* stream = c.format->streams[c.videoIndex];
        width_ = stream->codecpar->width;
        height_ = stream->codecpar->height;
        // Negative sizes are refused before the multiplication: as unsigned numbers, -1 times -1
        // would wrap round to 1 and pass the limit.
        if (width_ < 0 || height_ < 0 ||
            static_cast<std::uint64_t>(width_) * static_cast<std::uint64_t>(height_) > kMostMoviePixels) {
            error = "the picture size is out of range";
            codecs_.reset();
            return false;
        }
        AVRational rate = av_guess_frame_rate(c.format, stream, nullptr);
        // Without a usable rate the numerator stays 0, which is what the later calculations test
        // before they divide by it.
        if (rate.num > 0 && rate.den > 0) {
            rateNumerator_ = static_cast<DWORD>(rate.num);
            rateDenominator_ = static_cast<DWORD>(rate.den);
        }
        if (stream->avg_frame_rate.num > 0 && stream->avg_frame_rate.den > 0) {
            averageRate_[0] = static_cast<DWORD>(stream->avg_frame_rate.num);
            averageRate_[1] = static_cast<DWORD>(stream->avg_frame_rate.den);
        }
        if (stream->r_frame_rate.num > 0 && stream->r_frame_rate.den > 0) {
            realRate_[0] = static_cast<DWORD>(stream->r_frame_rate.num);
            realRate_[1] = static_cast<DWORD>(stream->r_frame_rate.den);
        }
        // The container's own duration comes first; the picture stream's is used when that is
        // missing or 0.
        if (durationMs_ == 0) durationMs_ = toMs(stream->duration, stream->time_base);
        if (stream->nb_frames > 0) declaredFrames_ = static_cast<DWORD>(std::min<std::int64_t>(stream->nb_frames, 0xFFFFFFFF));
        frameCount_ = declaredFrames_;
        // Without a declared count, it is estimated as duration times rate, rounded to nearest:
        // 10010 ms at 30000/1001 gives 300. declaredFrames_ stays 0 then, so pull() doesn't take
        // the estimate as proof that a file was cut short.
        if (frameCount_ == 0 && rateNumerator_ > 0)
            frameCount_ = static_cast<DWORD>(
                (static_cast<std::uint64_t>(durationMs_) * rateNumerator_ + 500ull * rateDenominator_) /
                (1000ull * rateDenominator_));
    }
    // For a probe, decoding stays false, and next() and seek() refuse to work.
    if (!decode) return true;

    if (c.videoIndex >= 0 && (c.video = openDecoder(c.format->streams[c.videoIndex], error)) == nullptr) {
        codecs_.reset();
        return false;
    }
    if (c.audioIndex >= 0) {
        // A movie whose sound cannot be decoded still shows its pictures.
        std::string ignored;
        c.audio = openDecoder(c.format->streams[c.audioIndex], ignored);
        if (c.audio == nullptr) c.audioIndex = -1;
    }
    if (c.videoIndex < 0 && c.audioIndex < 0) {
        error = "no stream can be decoded";
        codecs_.reset();
        return false;
    }
    // A missing stream counts as done from the start, so pull() waits only for those that exist.
    c.videoDone = c.videoIndex < 0;
    c.audioDone = c.audioIndex < 0;
    c.packet = av_packet_alloc();
    c.frame = av_frame_alloc();
    c.held = av_frame_alloc();
    if (c.packet == nullptr || c.frame == nullptr || c.held == nullptr) {
        error = "out of memory";
        codecs_.reset();
        return false;
    }
    c.decoding = true;
    return true;
}

// Cut to whole milliseconds: 25/1 gives 40, 30000/1001 gives 33. 0 when the rate is unknown.
std::int64_t MovieFile::frameLengthMs() const {
    return rateNumerator_ > 0 ? static_cast<std::int64_t>(1000) * rateDenominator_ / rateNumerator_ : 0;
}

// Reads the frame now in the decoder's slot, so it has to be called before that frame is moved or
// released. A picture without a time stamp gets an estimate, sound without one the reading
// position.
std::int64_t MovieFile::frameTimeMs(int stream) const {
    const Codecs& c = *codecs_;
    AVStream* s = c.format->streams[stream];
    std::int64_t pts;
    if (!framePts(c.frame, s, pts)) return stream == c.videoIndex ? untimedFrameUs() / 1000 : position_;
    return av_rescale_q(pts, s->time_base, AVRational{1, 1000});
}

std::int64_t MovieFile::frameTimeUs(int stream) const {
    const Codecs& c = *codecs_;
    AVStream* s = c.format->streams[stream];
    std::int64_t pts;
    if (!framePts(c.frame, s, pts)) return untimedFrameUs();
    return av_rescale_q(pts, s->time_base, AVRational{1, 1000000});
}

// Divides the stamp directly rather than going through rounded microseconds, so 1001 in a base of
// 1/30000 keeps its fraction.
double MovieFile::frameTimeSeconds(int stream) const {
    const Codecs& c = *codecs_;
    AVStream* s = c.format->streams[stream];
    std::int64_t pts;
    if (!framePts(c.frame, s, pts)) return static_cast<double>(untimedFrameUs()) / 1000000.0;
    return static_cast<double>(pts) * s->time_base.num / s->time_base.den;
}

// With the last picture at 1000000 us and 25 frames a second, the answer is 1040000. Before any
// picture was given since opening or restarting, lastFrameUs_ is negative and the reading position
// stands in.
std::int64_t MovieFile::untimedFrameUs() const {
    if (lastFrameUs_ < 0) return static_cast<std::int64_t>(position_) * 1000;
    const std::int64_t frameUs =
        rateNumerator_ > 0 ? 1000000 * static_cast<std::int64_t>(rateDenominator_) / rateNumerator_ : 0;
    return lastFrameUs_ + frameUs;
}

DWORD MovieFile::endMs() const {
    DWORD end = readEndMs_;
    if (codecs_ && codecs_->demuxEnded) end = std::max(end, durationMs_);
    return end;
}

// Each round asks the decoders for output first and reads a packet only when neither has any, so a
// decoder has room when it is fed. A picture stays in c.frame and the caller must move or release
// it; sound is already converted and the frame released.
MovieFile::Read MovieFile::pull(std::vector<BYTE>& sound) {
    Codecs& c = *codecs_;
    for (;;) {
        if (!c.videoDone) {
            int result = avcodec_receive_frame(c.video, c.frame);
            if (result >= 0) {
                const std::int64_t time = frameTimeMs(c.videoIndex);
                const std::int64_t frameMs = frameLengthMs();
                // Adds half a frame before dividing, because millisecond times are rounded: at
                // 30000/1001 frame 1 stands at 33 ms, which is 0.989 frames and would otherwise
                // count as 0.
                if (frameMs > 0)
                    lastFrameIndex_ = (time * rateNumerator_ + 500 * rateDenominator_) /
                                      (1000 * static_cast<std::int64_t>(rateDenominator_));
                readEndMs_ = std::max<DWORD>(readEndMs_, static_cast<DWORD>(time + frameMs));
                return Read::Frame;
            }
            if (result == AVERROR_EOF) c.videoDone = true;
            else if (result != AVERROR(EAGAIN)) return Read::Error;
        }
        if (!c.audioDone) {
            int result = avcodec_receive_frame(c.audio, c.frame);
            if (result >= 0) {
                const std::int64_t time = frameTimeMs(c.audioIndex);
                // For example 1024 samples at 48000 Hz last 21 ms.
                const std::int64_t length =
                    c.frame->sample_rate > 0 ? c.frame->nb_samples * 1000LL / c.frame->sample_rate : 0;
                readEndMs_ = std::max<DWORD>(readEndMs_, static_cast<DWORD>(time + length));
                bool converted = true;
                // After a seek to 1000, a piece from 980 lasting 21 ms ends at 1001 and is kept
                // whole, and the check is then switched off. A dropped piece still returns Sound,
                // with nothing appended.
                if (c.skipSoundBeforeMs < 0 || time + length > c.skipSoundBeforeMs) {
                    c.skipSoundBeforeMs = -1;
                    converted = resample(sound);
                }
                av_frame_unref(c.frame);
                if (!converted) return Read::Error;
                return Read::Sound;
            }
            if (result == AVERROR_EOF) c.audioDone = true;
            else if (result != AVERROR(EAGAIN)) return Read::Error;
        }
        // The last index may fall one short of the declared count: with 100 declared, ending at
        // frame 98 passes and ending at 97 is an error.
        if (c.videoDone && c.audioDone) {
            // A file that ends before the frames it declares was cut short.
            if (declaredFrames_ > 1 && c.videoIndex >= 0 &&
                lastFrameIndex_ + 2 < static_cast<std::int64_t>(declaredFrames_))
                return Read::Error;
            return Read::End;
        }
        if (c.demuxEnded) {
            if (c.flushed) {
                // Every decoder was drained; what stays is done.
                c.videoDone = c.audioDone = true;
                continue;
            }
            // A null packet starts draining: the decoders give the frames they still hold, then
            // report their end.
            c.flushed = true;
            if (c.video != nullptr) avcodec_send_packet(c.video, nullptr);
            if (c.audio != nullptr) avcodec_send_packet(c.audio, nullptr);
            continue;
        }
        int result = av_read_frame(c.format, c.packet);
        // A read error at the physical end of the file counts as the end too, so frames still
        // inside the decoders are given before the declared count is checked.
        if (result == AVERROR_EOF || (result < 0 && avio_feof(c.format->pb))) {
            c.demuxEnded = true;
            continue;
        }
        if (result < 0) return Read::Error;
        AVCodecContext* target = nullptr;
        // Packets of other streams, or of a stream already done, find no target and are dropped.
        if (c.packet->stream_index == c.videoIndex && !c.videoDone) target = c.video;
        if (c.packet->stream_index == c.audioIndex && !c.audioDone) target = c.audio;
        if (target != nullptr) result = avcodec_send_packet(target, c.packet);
        av_packet_unref(c.packet);
        // A damaged sound packet is left out; the pictures go on.
        if (result < 0 && result != AVERROR(EAGAIN) && target != nullptr && target == c.video) return Read::Error;
    }
}

MovieFile::Read MovieFile::next(MovieFrame& out, LONG width, LONG height, std::vector<BYTE>& sound) {
    if (!codecs_ || !codecs_->decoding) return Read::Error;
    Codecs& c = *codecs_;
    if (c.heldFrame) {
        // A frame parked by seek() already went through pull(), so it is given without reading
        // further.
        c.heldFrame = false;
        av_frame_move_ref(c.frame, c.held);
    } else {
        Read read = pull(sound);
        if (read != Read::Frame) return read;
    }
    out.timeMs = static_cast<DWORD>(frameTimeMs(c.videoIndex));
    out.time = frameTimeSeconds(c.videoIndex);
    // The number by the time and the rate: frames of a movie whose rate
    // varies are numbered as if it did not.
    const std::int64_t us = frameTimeUs(c.videoIndex);
    // Set only after all three times were read: an untimed frame is placed one frame after this
    // value, and setting it earlier would move the later readings on by another frame.
    lastFrameUs_ = us;
    out.number = rateNumerator_ > 0
                     ? static_cast<DWORD>((us * rateNumerator_ + 500000 * static_cast<std::int64_t>(rateDenominator_)) /
                                          (1000000 * static_cast<std::int64_t>(rateDenominator_)))
                     : 0;
    position_ = out.timeMs;
    const bool taken = takePicture(out, width, height);
    av_frame_unref(c.frame);
    return taken ? Read::Frame : Read::Error;
}

bool MovieFile::takePicture(MovieFrame& out, LONG width, LONG height) {
    Codecs& c = *codecs_;
    // The size asked for is only recorded for showing; the pixels keep their decoded size. A pixel
    // format that swscale cannot read is refused now rather than when the picture is shown.
    if (width <= 0 || height <= 0 || c.frame->width <= 0 || c.frame->height <= 0 ||
        sws_isSupportedInput(static_cast<AVPixelFormat>(c.frame->format)) == 0)
        return false;
    auto frame = std::make_unique<MoviePicture::Frame>();
    frame->frame = av_frame_alloc();
    if (frame->frame == nullptr) return false;
    // The decoded picture is kept as it is, by reference: it is converted
    // once, where it is shown.
    av_frame_move_ref(frame->frame, c.frame);
    out.width = width;
    out.height = height;
    // The picture owns its reference to FFmpeg's buffers, so it stays valid while decoding goes on
    // and after this object is gone.
    out.picture = std::make_shared<const MoviePicture>(std::move(frame), width, height);
    return true;
}

bool MovieFile::resample(std::vector<BYTE>& sound) {
    Codecs& c = *codecs_;
    // Built from the first sound frame after opening or restarting, whose layout, format and rate
    // it takes as input.
    if (c.resampler == nullptr) {
        AVChannelLayout stereo{};
        av_channel_layout_default(&stereo, 2);
        int result = swr_alloc_set_opts2(&c.resampler, &stereo, AV_SAMPLE_FMT_S16, kSoundRate, &c.frame->ch_layout,
                                         static_cast<AVSampleFormat>(c.frame->format), c.frame->sample_rate, 0,
                                         nullptr);
        av_channel_layout_uninit(&stereo);
        if (result < 0 || swr_init(c.resampler) < 0) {
            swr_free(&c.resampler);
            return false;
        }
    }
    // An upper bound that includes samples the resampler still holds from earlier calls.
    int capacity = swr_get_out_samples(c.resampler, c.frame->nb_samples);
    if (capacity < 0) return false;
    std::size_t start = sound.size();
    // Four bytes a sample pair, two channels of 16 bits. Room for 1000 pairs takes 4000 bytes; if
    // 940 come out, the vector is trimmed to 3760 below.
    sound.resize(start + static_cast<std::size_t>(capacity) * 4);
    std::uint8_t* target = sound.data() + start;
    int got = swr_convert(c.resampler, &target, capacity, const_cast<const std::uint8_t**>(c.frame->extended_data),
                          c.frame->nb_samples);
    if (got < 0) {
        sound.resize(start);
        return false;
    }
    sound.resize(start + static_cast<std::size_t>(got) * 4);
    return true;
}

void MovieFile::restartAt(DWORD ms) {
    Codecs& c = *codecs_;
    std::int64_t target = static_cast<std::int64_t>(ms) * 1000;
    // Callers count from 0, FFmpeg from the file's own start time, in microseconds here.
    if (c.format->start_time != AV_NOPTS_VALUE) target += c.format->start_time;
    // For the very beginning, a failed seek by time is tried again as a jump to byte 0.
    if (av_seek_frame(c.format, -1, target, AVSEEK_FLAG_BACKWARD) < 0 && ms == 0)
        avformat_seek_file(c.format, -1, 0, 0, 0, AVSEEK_FLAG_BYTE);
    // Drops frames from the old position and ends draining, without which a decoder that had
    // reached its end would take no more packets.
    if (c.video != nullptr) avcodec_flush_buffers(c.video);
    if (c.audio != nullptr) avcodec_flush_buffers(c.audio);
    if (c.resampler != nullptr) swr_free(&c.resampler);
    av_frame_unref(c.held);
    c.heldFrame = false;
    c.demuxEnded = c.flushed = false;
    c.videoDone = c.videoIndex < 0;
    c.audioDone = c.audioIndex < 0;
    lastFrameIndex_ = -1;
    lastFrameUs_ = -1;
}

// False only when the file isn't open for decoding; a target past the end still gives true, and
// the next read reports what is there.
bool MovieFile::seek(DWORD ms, bool atOrAfter) {
    if (!codecs_ || !codecs_->decoding) return false;
    Codecs& c = *codecs_;
    // Half a frame of tolerance picks the nearest frame: at 25 frames a second it is 20 ms, so
    // 1010 stops at the frame at 1000, while 1030 goes on to 1040.
    const std::int64_t half = frameLengthMs() / 2;
    // Some formats land after the time asked for, or between key frames:
    // decoding starts at a key frame at or before it, from further back if
    // need be, and goes on to the frame shown at that time.
    for (DWORD back : {0u, 1000u, 5000u, 0xFFFFFFFFu}) {
        // For a target of 3000 the tries start at 3000, 2000 and then 0. The comparison keeps the
        // subtraction from wrapping below zero, and a try from 0 is the last, as it is never given
        // up as too late.
        const DWORD from = back >= ms ? 0 : ms - back;
        restartAt(from);
        c.skipSoundBeforeMs = ms;
        // Set before pulling, since the first picture after a restart takes this time if it has no
        // stamp.
        position_ = ms;
        readEndMs_ = ms;
        // With sound alone there is no frame to look for; pull() drops the sound before the target
        // as it is read.
        if (c.videoIndex < 0) return true;
        bool keySeen = false;
        std::vector<BYTE> ignored;
        for (;;) {
            ignored.clear();
            Read read = pull(ignored);
            if (read == Read::Sound) continue;
            if (read != Read::Frame) return true;  // past the end: nothing more to read
            const std::int64_t time = frameTimeMs(c.videoIndex);
            const bool reached = atOrAfter ? frameTimeUs(c.videoIndex) >= static_cast<std::int64_t>(ms) * 1000
                                           : time + half >= ms;
            if (!keySeen) {
                // Pictures before the first key frame may build on ones that were never decoded,
                // so they are thrown away.
                if (c.frame->key_frame == 0) {
                    av_frame_unref(c.frame);
                    continue;
                }
                keySeen = true;
                // For a target of 3000 at 25 frames a second, a first key frame at 4000 is past
                // 3020, so the next try starts further back.
                if (time > ms + half && from > 0) {
                    av_frame_unref(c.frame);
                    break;  // landed too late: from further back
                }
            }
            if (reached) {
                if (atOrAfter) position_ = static_cast<DWORD>(time);
                // Moved aside because the next pull() decodes into c.frame.
                av_frame_move_ref(c.held, c.frame);
                c.heldFrame = true;
                return true;
            }
            av_frame_unref(c.frame);
        }
    }
    return true;
}

}  // namespace platform::detail
