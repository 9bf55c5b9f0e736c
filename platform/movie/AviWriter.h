// AVI writing, where Video for Windows' AVIFile and its compressors stood:
// one video stream of 24-bit frames at a whole number of frames a second,
// stored as uncompressed DIBs ("DIB ") or compressed by one of the FFmpeg
// encoders that aviEncoders() lists; and the merge of such a video with the
// PCM sound of a WAV file into one AVI. Paths are Windows paths.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/kernel/Types.h"

namespace platform {

// The four-character code of a handler: "DIB " gives 0x20424944.
constexpr DWORD aviFourCC(const char (&code)[5]) {
    return static_cast<DWORD>(static_cast<unsigned char>(code[0])) |
           static_cast<DWORD>(static_cast<unsigned char>(code[1])) << 8 |
           static_cast<DWORD>(static_cast<unsigned char>(code[2])) << 16 |
           static_cast<DWORD>(static_cast<unsigned char>(code[3])) << 24;
}

// Uncompressed frames, the default handler.
constexpr DWORD kAviUncompressed = aviFourCC("DIB ");

// An encoder the writer can use.
struct AviEncoder {
    DWORD handler;            // the code a choice names it by
    const char* description;  // what a chooser lists
    bool usesQuality;         // quality changes what it writes (not so for lossless ones)
    bool usesKeyFrames;       // it may write frames that are not key frames
};

// The encoders this FFmpeg has, in a fixed order: uncompressed ("DIB "),
// Motion JPEG ("MJPG"), FFV1 lossless ("FFV1"), MPEG-4 part 2 ("FMP4"),
// each only when its encoder is found.
const std::vector<AviEncoder>& aviEncoders();
// The entry of a handler; null when this FFmpeg lacks it.
const AviEncoder* findAviEncoder(DWORD handler);

// The layouts of the pixels a frame is written from.
enum class AviPixels {
    Bgr24,  // three bytes a pixel: blue, green, red
    Bgr32,  // a DWORD a pixel, 0x00RRGGBB
};

// What a compressor choice gives, as Video for Windows' choice did.
struct AviCompression {
    DWORD handler = kAviUncompressed;
    LONG quality = -1;   // 0 (smallest) to 10000 (best); -1 the encoder's default
    LONG keyFrames = 0;  // a key frame at least every n frames; 0 the encoder's default
    LONG dataRate = 0;   // kilobytes a second the encoder aims at; 0 none
};

class AviWriter {
public:
    AviWriter();
    ~AviWriter();  // close()
    AviWriter(const AviWriter&) = delete;
    AviWriter& operator=(const AviWriter&) = delete;

    // Creates the file (replacing one of that name) with one video stream of
    // width x height at fps frames a second, named streamName, written with
    // the chosen handler. 0, or the Win32 error: ERROR_INVALID_PARAMETER (a
    // size or rate of 0, no path), ERROR_NOT_SUPPORTED (a handler
    // aviEncoders() lacks, or an encoder that refuses the settings), the
    // path's error, or the error of creating the file.
    DWORD open(const char* path, LONG width, LONG height, DWORD fps, const AviCompression& compression,
               const char* streamName);
    bool isOpen() const;
    // Writes the frame as the next count frames. pixels are a 24-bit DIB's:
    // rows bottom first, blue, green, red, each padded to 4 bytes. FALSE
    // when nothing is open or the file cannot be written (the writer stays
    // open; later frames may still go).
    BOOL writeFrame(const BYTE* pixels, DWORD count);
    // The same from width x height pixels of the layout, the top row's first
    // at top, each row pitch bytes from the one above it (negative for rows
    // stored bottom-up, as a 32-bit surface holds them).
    BOOL writeFrame(const BYTE* top, std::ptrdiff_t pitch, AviPixels pixels, DWORD count);
    // The frames written so far.
    DWORD frameCount() const;
    // Writes what the encoder still holds and the index, and closes the
    // file. FALSE when it could not be finished; TRUE also when nothing was
    // open.
    BOOL close();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Writes result as the video stream of the AVI video followed by the audio
// stream of the WAV file sound, each copied whole, interleaved by time. The
// result is written under a temporary name and takes its own name only when
// complete. 0, or the Win32 error (the inputs' path errors,
// ERROR_FILE_INVALID when an input cannot be read or lacks its stream, or
// the error of writing the result).
DWORD mergeAvi(const char* result, const char* video, const char* sound);

}  // namespace platform
