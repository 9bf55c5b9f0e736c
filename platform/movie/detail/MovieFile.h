// Inside the layer: one movie file read through FFmpeg, on whichever thread
// holds it (one at a time): the streams it holds, the next picture or sound
// it gives, and seeking. Pictures come out as 0x00RRGGBB pixels of a size
// the caller picks, sound as 16-bit stereo at 44100 Hz.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/Types.h"

namespace platform::detail {

struct MovieFrame {
    DWORD timeMs = 0;
    LONG width = 0;
    LONG height = 0;
    std::vector<DWORD> pixels;
};

class MovieFile {
public:
    enum class Read { Frame, Sound, End, Error };

    MovieFile();
    ~MovieFile();
    MovieFile(const MovieFile&) = delete;
    MovieFile& operator=(const MovieFile&) = delete;

    // Probes the file; with `decode` the decoders are opened too. False, with
    // the reason in `error`, when it cannot be read or holds no stream.
    bool open(const std::string& hostPath, bool decode, std::string& error);

    LONG width() const { return width_; }
    LONG height() const { return height_; }
    DWORD rateNumerator() const { return rateNumerator_; }
    DWORD rateDenominator() const { return rateDenominator_; }
    DWORD durationMs() const { return durationMs_; }
    DWORD frameCount() const { return frameCount_; }
    bool hasPictures() const;
    bool hasSound() const;

    // Reads until the next picture (into `frame`, scaled to width x height)
    // or some sound (appended to `sound`). End when everything is read;
    // Error for a read or decoding error, or for a file that ends before the
    // frames it declares.
    Read next(MovieFrame& frame, LONG width, LONG height, std::vector<BYTE>& sound);

    // Goes to the frame shown at `ms`: what comes before it is skipped.
    bool seek(DWORD ms);

    // Where reading stands: the end of what was read last, in milliseconds.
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
    bool convert(MovieFrame& frame, LONG width, LONG height);
    std::int64_t frameLengthMs() const;
    bool resample(std::vector<BYTE>& sound);
    std::int64_t frameTimeMs(int stream) const;

    std::unique_ptr<Codecs> codecs_;
    LONG width_ = 0;
    LONG height_ = 0;
    DWORD rateNumerator_ = 0;
    DWORD rateDenominator_ = 1;
    DWORD durationMs_ = 0;
    DWORD frameCount_ = 0;
    DWORD declaredFrames_ = 0;
    std::int64_t lastFrameIndex_ = -1;
    DWORD position_ = 0;
    DWORD readEndMs_ = 0;
};

}  // namespace platform::detail
