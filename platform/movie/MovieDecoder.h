// Movies: a file of any format FFmpeg reads, decoded on a thread of its own
// and shown frame by frame at the movie's pace by the clock (timeGetTime, so
// a fake clock paces it too). Frames come as decoded pictures
// (MoviePicture), which whoever shows them writes into its own pixels,
// scaled to the size the caller asked for; or as 32-bit 0x00RRGGBB pixels,
// top row first, of that size. The sound plays as 16-bit stereo at 44100 Hz on an output of its own
// (SoundStream::Movie of platform/sound/SoundBackend.h).
//
// The harness can leave the decoding out (MovieMode): a movie is then only
// probed and lasts its duration on the clock, or ends at once.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/Types.h"
#include "platform/movie/MoviePicture.h"

namespace platform {

enum class MovieMode {
    Decode,       // pictures and sound
    NullTimed,    // no decoding: a playing movie lasts its probed duration
    NullInstant,  // no decoding: a playing movie ends at once
};

// Applies to movies opened after it. The start-up mode is Decode.
void setMovieMode(MovieMode mode);
MovieMode movieMode();

class MovieDecoder {
public:
    // A frame as it is shown: its number from the start of the movie (by its
    // time and the rate), its presentation time in seconds from the start,
    // and its picture, shown at width x height, which the receiver may keep.
    struct Frame {
        DWORD number = 0;
        double time = 0;
        std::shared_ptr<const MoviePicture> picture;
        LONG width = 0;
        LONG height = 0;
    };

    // What the decode thread tells while a movie plays; both run on that
    // thread. `frameReady` comes for every frame when it is due, just after
    // it became the latest frame. `ended` comes once when the movie ends by
    // itself: true at its end, false when it could not be read to its end (a
    // damaged or cut file, a decoding error). It never comes for stop() or
    // close().
    struct Events {
        std::function<void(const Frame& frame)> frameReady;
        std::function<void(bool complete)> ended;
    };

    // A frame rate as a fraction; 0/1 when unknown.
    struct Rate {
        DWORD numerator = 0;
        DWORD denominator = 1;
    };

    // Where seek() goes: to the frame shown at the time, or to the first
    // frame whose time is the time or later (then the position becomes that
    // frame's time).
    enum class SeekTo { FrameShown, FrameAtOrAfter };

    MovieDecoder();
    ~MovieDecoder();  // close()
    MovieDecoder(const MovieDecoder&) = delete;
    MovieDecoder& operator=(const MovieDecoder&) = delete;

    // Opens a file (host path, UTF-8) and reads what it holds; a movie that
    // was open is closed first. False, with error() saying why, when the
    // file cannot be read or holds neither pictures nor sound.
    bool open(const std::string& hostPath);
    // The same for the pictures alone: the sound is neither decoded nor
    // played (hasSound() is false), and a file without pictures fails.
    bool openPictures(const std::string& hostPath);
    // Stops the decode thread (joining it) and lets the file go.
    void close();
    bool isOpen() const;
    std::string error() const;

    // What the file says; 0 when unknown or without pictures.
    LONG width() const;
    LONG height() const;
    // Frames per second as a fraction (0/1 without pictures): FFmpeg's guess
    // from what the file says.
    DWORD rateNumerator() const;
    DWORD rateDenominator() const;
    // The picture stream's average rate and its real (base) rate, as the
    // file gives them.
    Rate averageRate() const;
    Rate realRate() const;
    // Whether the input can go to any position (a file, not a stream).
    bool canSeek() const;
    DWORD durationMs() const;
    // The frames the file declares, or else its duration times its rate.
    DWORD frameCount() const;
    bool hasPictures() const;
    bool hasSound() const;

    // The size frames are converted to from now on (the size the file
    // gives until this is called). Ignored when not positive.
    void setFrameSize(LONG width, LONG height);
    // Volume of the sound, 0 (silent) to 1000 (as decoded).
    void setVolume(DWORD volume);
    DWORD volume() const;

    // Reading on the calling thread while nothing plays. seek() goes to the
    // frame shown at that time (see SeekTo); readFrame() gives the next
    // frame, scaled to width x height (a vector of width * height pixels,
    // written into the vector's own buffer when it has that size), and its
    // time. False at the end, on an error, while playing or in a null mode;
    // the vector's contents are then left undefined. The second form gives
    // the frame's picture, to be shown at width x height, unconverted.
    bool seek(DWORD ms, SeekTo to = SeekTo::FrameShown);
    bool readFrame(std::vector<DWORD>& pixels, LONG width, LONG height, DWORD* timeMs = nullptr);
    bool readFrame(std::shared_ptr<const MoviePicture>& picture, LONG width, LONG height, DWORD* timeMs = nullptr);

    // Plays from the position on the decode thread; false when nothing is
    // open or it plays already. A movie at its end ends again at once.
    bool play(Events events);
    // Holds the picture and the sound where they are; resume() goes on.
    void pause();
    void resume();
    bool isPaused() const;
    // Stops playing (joining the thread); the position stays.
    void stop();
    bool isPlaying() const;
    // Where the movie stands, in milliseconds from its start.
    DWORD position() const;

    // The latest frame shown (its pixels and size); false before the first.
    bool latestFrame(std::vector<DWORD>& pixels, LONG& width, LONG& height) const;

private:
    struct State;

    bool openFile(const std::string& hostPath, bool picturesOnly);

    std::unique_ptr<State> state_;
};

}  // namespace platform
