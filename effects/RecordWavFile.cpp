/*
 * Writes the sound file's header twice: open puts it out with zero sizes, and close writes it
 * again over the same 44 bytes once the sizes are known. In between the caller writes samples
 * through file() and reports them to addBytes, whose running total is what the sizes come from.
 * The position must stand at the end of the data when close runs.
 */
#include "effects/RecordWavFile.h"

#include <cstring>

#include "foundation/FCPathName.h"
#include "foundation/FCResource.h"

namespace {

// "\n音声の出力は中止されます。" (code page 932)
constexpr char kSoundStopped[] =
    "\x0A\x89\xB9\x90\xBA\x82\xCC\x8Fo\x97\xCD\x82\xCD\x92\x86\x8E~\x82\xB3\x82\xEA\x82\xDC\x82\xB7\x81"
    "B";
// Its string in the language module.
constexpr pf::UINT kSoundStoppedId = 2342;

void putWavU32(std::uint8_t* at, std::uint32_t value) {
    // Lowest byte first, as RIFF asks: 44100 (0xAC44) goes out as 44 AC 00 00.
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void putWavU16(std::uint8_t* at, std::uint32_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace

// "音声出力ファイルの作成"
const char* const RecordWavFile::kFailureCaption =
    "\x89\xB9\x90\xBA\x8Fo\x97\xCD\x83t\x83@\x83"
    "C\x83\x8B\x82\xCC\x8D\xEC\x90\xAC";

FCString RecordWavFile::failureCaption() { return FCResource::loadString(kFailureCaptionId, kFailureCaption); }

void RecordWavFile::formatOf(int soundMode, int& rate, int& channels) {
    rate = (soundMode == 3 || soundMode == 4) ? 22050 : 44100;
    channels = (soundMode == 2 || soundMode == 4) ? 1 : 2;
}

void RecordWavFile::buildHeader(std::uint8_t (&out)[kHeaderBytes], int rate, int channels, std::uint32_t dataBytes, bool sized) {
    // Two bytes for each 16-bit sample: 4 per stereo frame, so 44100 stereo runs at 176400 bytes a
    // second.
    const auto frameBytes = static_cast<std::uint32_t>(channels) * 2;
    std::memcpy(out, "RIFF", 4);
    // The RIFF size leaves out the first 8 bytes, 44 - 8 = 36: 1000 data bytes give 1036.
    putWavU32(out + 4, sized ? dataBytes + 36 : 0);
    std::memcpy(out + 8, "WAVE", 4);
    std::memcpy(out + 12, "fmt ", 4);
    putWavU32(out + 16, 16);
    putWavU16(out + 20, 1);
    putWavU16(out + 22, static_cast<std::uint32_t>(channels));
    putWavU32(out + 24, static_cast<std::uint32_t>(rate));
    putWavU32(out + 28, static_cast<std::uint32_t>(rate) * frameBytes);
    putWavU16(out + 32, frameBytes);
    putWavU16(out + 34, 16);
    std::memcpy(out + 36, "data", 4);
    putWavU32(out + 40, sized ? dataBytes : 0);
}

FCString RecordWavFile::failureMessage(const char* path, pf::DWORD code) {
    FCString text = FCPathName::shownPath(path != nullptr ? path : "");
    text += FCFile::openFailureCause(code);
    text += FCResource::loadString(kSoundStoppedId, kSoundStopped);
    return text;
}

pf::DWORD RecordWavFile::open(const char* path, int soundMode) {
    // A recording still open is finished first, with its own format and byte count, before both
    // are replaced below.
    close();
    formatOf(soundMode, rate_, channels_);
    dataBytes_ = 0;
    const pf::DWORD failure = file_.openAlways(path, true);
    if (failure != 0) return failure;
    std::uint8_t header[kHeaderBytes];
    buildHeader(header, rate_, channels_, 0, false);
    file_.write(header, kHeaderBytes);
    // Set only after the open succeeded, so that close after a failed open touches nothing.
    open_ = true;
    return 0;
}

void RecordWavFile::addBytes(int bytes) {
    if (bytes > 0) dataBytes_ += static_cast<std::uint32_t>(bytes);
}

void RecordWavFile::close() {
    if (!open_) return;
    open_ = false;
    // An existing longer file is cut at the end of this recording's data.
    file_.setEndOfFile();
    std::uint8_t header[kHeaderBytes];
    buildHeader(header, rate_, channels_, dataBytes_, true);
    // Going back to 0 has to wait until the file's end is set, which happens at the current
    // position; the other order would cut off the sound data.
    file_.seek(pf::FILE_BEGIN, 0);
    file_.write(header, kHeaderBytes);
    file_.close();
}
