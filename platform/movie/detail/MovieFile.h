// Inside the layer: one movie file read through FFmpeg, on whichever thread
// holds it (one at a time): the streams it holds, the next picture or sound
// it gives, and seeking. Pictures come out as decoded, to be shown at a size
// the caller picks (MoviePicture), sound as 16-bit stereo at 44100 Hz.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/Types.h"
#include "platform/movie/MoviePicture.h"

namespace platform::detail {

struct MovieFrame {
    DWORD timeMs = 0;
    // The presentation time in seconds, exact (timeMs is it in whole
    // milliseconds), and the frame's number from the start of the movie.
    double time = 0;
    DWORD number = 0;
    LONG width = 0;
    LONG height = 0;
    std::shared_ptr<const MoviePicture> picture;
};

class MovieFile {
public:
    enum class Read { Frame, Sound, End, Error };

    MovieFile();
    ~MovieFile();
    MovieFile(const MovieFile&) = delete;
    MovieFile& operator=(const MovieFile&) = delete;

    // Probes the file; with `decode` the decoders are opened too. With
    // `picturesOnly` the sound is left out, as if the file held none. False,
    // with the reason in `error`, when it cannot be read or holds no stream
    // (no picture stream with `picturesOnly`).
    bool open(const std::string& hostPath, bool decode, bool picturesOnly, std::string& error);

    LONG width() const { return width_; }
    LONG height() const { return height_; }
    DWORD rateNumerator() const { return rateNumerator_; }
    DWORD rateDenominator() const { return rateDenominator_; }
    // The picture stream's average rate and its real (base) rate as the file
    // gives them, 0/1 when it gives none.
    DWORD averageRateNumerator() const { return averageRate_[0]; }
    DWORD averageRateDenominator() const { return averageRate_[1]; }
    DWORD realRateNumerator() const { return realRate_[0]; }
    DWORD realRateDenominator() const { return realRate_[1]; }
    // Whether the input can go to any position (a file, not a stream).
    bool seekable() const { return seekable_; }
    DWORD durationMs() const { return durationMs_; }
    DWORD frameCount() const { return frameCount_; }
    bool hasPictures() const;
    bool hasSound() const;

    // Reads until the next picture (into `frame`, to be shown at width x
    // height) or some sound (appended to
    // `sound`). End when everything is read; Error for a read or decoding
    // error, or for a file that ends before the frames it declares.
    Read next(MovieFrame& frame, LONG width, LONG height, std::vector<BYTE>& sound);

    // Goes to the frame shown at `ms` (with `atOrAfter`, to the first frame
    // whose time is `ms` or later): what comes before it is skipped.
    bool seek(DWORD ms, bool atOrAfter = false);

    // Where reading stands: the end of what was read last, in milliseconds;
    // after a seek with `atOrAfter`, the time of the frame it went to.
    DWORD position() const { return position_; }
    // Where the movie ends: the end of its last frame or sound read, and at
    // least its declared duration when it was read to the end.
    DWORD endMs() const;

private:
    struct Codecs;

    // Reads until a picture (left in the decoder's frame), some sound, the
    // end or an error.
    Read pull(std::vector<BYTE>& sound);
    // Goes back to a time at or before `ms` (a key frame there or earlier).
    void restartAt(DWORD ms);
    // The decoder's frame handed over as the picture of `frame`.
    bool takePicture(MovieFrame& frame, LONG width, LONG height);
    std::int64_t frameLengthMs() const;
    bool resample(std::vector<BYTE>& sound);
    std::int64_t frameTimeMs(int stream) const;
    // The same in microseconds, and in seconds as exactly as the file gives it.
    std::int64_t frameTimeUs(int stream) const;
    double frameTimeSeconds(int stream) const;
    // The time of a picture without a time stamp (the last of some files):
    // a frame after the last picture, or where reading stands.
    std::int64_t untimedFrameUs() const;

    std::unique_ptr<Codecs> codecs_;
    LONG width_ = 0;
    LONG height_ = 0;
    DWORD rateNumerator_ = 0;
    DWORD rateDenominator_ = 1;
    DWORD averageRate_[2] = {0, 1};
    DWORD realRate_[2] = {0, 1};
    bool seekable_ = false;
    DWORD durationMs_ = 0;
    DWORD frameCount_ = 0;
    DWORD declaredFrames_ = 0;
    std::int64_t lastFrameIndex_ = -1;
    std::int64_t lastFrameUs_ = -1;
    DWORD position_ = 0;
    DWORD readEndMs_ = 0;
};

}  // namespace platform::detail
