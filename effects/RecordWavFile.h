// RecordWavFile: the screen recorder's sound output, a 16-bit PCM WAV
// file. The 44-byte header goes out when the file opens, with sizes 0, and
// is written again with the sizes when it closes, so a file cut short by a
// crash still opens as a WAV of no data. The recorder writes the sound
// data itself through file() and reports the bytes with addBytes.
#pragma once

#include <cstdint>

#include "foundation/FCFile.h"
#include "foundation/FCString.h"
#include "platform/kernel/Types.h"

class RecordWavFile {
public:
    static constexpr int kHeaderBytes = 44;
    // The caption of the box that reports a failed open: its string in the
    // language module, else the built-in text.
    static const char* const kFailureCaption;
    static constexpr pf::UINT kFailureCaptionId = 2343;
    static FCString failureCaption();

    // The rate and channels of a sound mode: 1 44100 stereo, 2 44100 mono,
    // 3 22050 stereo, 4 22050 mono; other modes 44100 stereo.
    static void formatOf(int soundMode, int& rate, int& channels);
    // The header for the format; with sized, the data size and the RIFF
    // size (data + 36), else both 0 (the file being written).
    static void buildHeader(std::uint8_t (&out)[kHeaderBytes], int rate, int channels, std::uint32_t dataBytes,
                            bool sized);
    // The text of the box: the path (where it lies on the host's disk) and
    // the cause of the system error, then the notice that sound output
    // stops.
    static FCString failureMessage(const char* path, pf::DWORD code);

    // Opens (or creates) the file for the sound mode, others may read, and
    // writes the header. 0, or the system error of the failed open.
    pf::DWORD open(const char* path, int soundMode);
    bool isOpen() const { return open_; }
    FCFile& file() { return file_; }
    int rate() const { return rate_; }
    int channels() const { return channels_; }
    std::uint32_t dataBytes() const { return dataBytes_; }
    void addBytes(int bytes);
    // The sizes put into the header, the file ended at the current place,
    // the header written again and the file closed. Nothing when not open.
    void close();

private:
    FCFile file_;
    bool open_ = false;
    int rate_ = 44100;
    int channels_ = 2;
    std::uint32_t dataBytes_ = 0;
};
