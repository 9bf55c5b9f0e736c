/*
 * Feeds generated sound to the audio code and collects what comes out for comparison. Streams are
 * registered by path in one table guarded by a mutex; a TestDecoder made by the installed factory
 * looks its path up there and computes samples from the stream's frame function. playThroughDevice
 * runs a path through a device with the capture backend and returns the blocks that carried sound.
 * A ScopedStreams has to live as long as its streams are to be opened. Other helpers build WAVE
 * and archive files and fetch reference samples from ffmpeg.
 */
#include "AudioTestSupport.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "audio/FCWaveDevice.h"
#include "platform/kernel/Clock.h"
#include "platform/sound/SoundBackend.h"

namespace audiotest {
namespace {

std::mutex streamsLock;
std::map<std::string, Stream>& streams() {
    // Allocated once and never deleted, so the table stays valid even during static destruction at
    // exit.
    static auto* table = new std::map<std::string, Stream>;
    return *table;
}

}  // namespace

Stream constantStream(int blocks, std::int16_t left, std::int16_t right) {
    Stream stream;
    stream.frames = static_cast<std::int64_t>(blocks) * FCWaveBlock::kFrames;
    stream.generate = [left, right](std::int64_t) { return Frame(left, right); };
    return stream;
}

// A negative block count makes the stream endless. The seed should not be negative, as the
// remainder could then push the right value below the 16-bit range.
Stream rampStream(int blocks, int seed) {
    Stream stream;
    stream.frames = blocks < 0 ? -1 : static_cast<std::int64_t>(blocks) * FCWaveBlock::kFrames;
    stream.generate = [seed](std::int64_t frame) {
        // With seed 0, frame 1 gives left 37 - 10000 = -9963 and right 53 - 12000 = -11947.
        const auto left = static_cast<std::int16_t>(((frame * 37 + seed * 1000) % 20000) - 10000);
        const auto right = static_cast<std::int16_t>(((frame * 53 + seed * 7000) % 24000) - 12000);
        // A zero becomes 1 or -1, so no block full of ramp frames can pass for silence in
        // soundingBlocks.
        return Frame(left == 0 ? 1 : left, right == 0 ? -1 : right);
    };
    return stream;
}

// A null path is looked up as the empty string. The stream is copied under the lock, so clearing
// the table later does not disturb an open decoder.
void TestDecoder::open(const char* path, int /*argument*/) {
    std::lock_guard<std::mutex> guard(streamsLock);
    const auto found = streams().find(path ? path : "");
    opened_ = found != streams().end();
    if (opened_) stream_ = found->second;
    rewind();
}

bool TestDecoder::decodeBlock(FCWaveBlock& block) {
    if (!opened_) return false;
    // The position counts samples, two per frame, hence the doubled frame count. An endless stream
    // skips this test.
    if (stream_.frames >= 0 && position_ >= 2 * stream_.frames) return false;
    const int samples = writesWholeBlocks() ? FCWaveBlock::kSamples : block.size / 2;
    std::int16_t* out = block.samples();
    for (int i = 0; i < samples; ++i) {
        const std::int64_t frame = (position_ + i) / 2;
        Frame value(0, 0);
        // Frames past the end stay zero, so the last block is padded instead of cut short.
        if (stream_.frames < 0 || frame < stream_.frames) value = stream_.generate(frame);
        // Even positions are left and odd ones right: position 3 is the right sample of frame 1.
        out[i] = (position_ + i) % 2 == 0 ? value.first : value.second;
    }
    position_ += samples;
    block.checkSilence(8);
    return true;
}

ScopedStreams::ScopedStreams() {
    previous_ = FCWaveDecoder::setFactory([](int kind) -> FCWaveDecoder* { return new TestDecoder(kind); });
}

// Clears the whole table, including streams added by any other scope still alive.
ScopedStreams::~ScopedStreams() {
    FCWaveDecoder::setFactory(previous_);
    std::lock_guard<std::mutex> guard(streamsLock);
    streams().clear();
}

void ScopedStreams::add(const std::string& path, Stream stream) {
    std::lock_guard<std::mutex> guard(streamsLock);
    streams()[path] = std::move(stream);
}

// Ignores the stream's own length: frames past its end are generated too, where the decoder would
// give zeros.
std::vector<std::int16_t> streamSamples(const Stream& stream, std::int64_t frames) {
    std::vector<std::int16_t> out;
    out.reserve(static_cast<std::size_t>(frames) * 2);
    for (std::int64_t frame = 0; frame < frames; ++frame) {
        const Frame value = stream.generate(frame);
        out.push_back(value.first);
        out.push_back(value.second);
    }
    return out;
}

// Joins the captured bytes low byte first, so 0x34 0x12 becomes 0x1234. An odd last byte is
// dropped.
std::vector<std::int16_t> capturedSamples() {
    const std::vector<pf::BYTE> bytes = pf::capturedSound(pf::SoundStream::WaveOut);
    std::vector<std::int16_t> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return samples;
}

// Removes every all-zero block, also one between sounding blocks, and leaves out an incomplete
// block at the end. The result therefore does not depend on how much silence the device put out
// around the sound.
std::vector<std::int16_t> soundingBlocks() {
    const std::vector<std::int16_t> all = capturedSamples();
    std::vector<std::int16_t> out;
    for (std::size_t at = 0; at + FCWaveBlock::kSamples <= all.size(); at += FCWaveBlock::kSamples) {
        bool zero = true;
        for (std::size_t i = at; i < at + FCWaveBlock::kSamples && zero; ++i) zero = all[i] == 0;
        if (!zero) out.insert(out.end(), all.begin() + static_cast<std::ptrdiff_t>(at),
                              all.begin() + static_cast<std::ptrdiff_t>(at + FCWaveBlock::kSamples));
    }
    return out;
}

// The condition is tested before the clock, so it runs at least once even with a limit of 0.
bool waitUntil(const std::function<bool()>& condition, int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void CountingNotify::onSilent(int value) {
    ++silent;
    lastValue = value;
}

void CountingNotify::onSound(int value) {
    std::lock_guard<std::mutex> guard(lock_);
    const unsigned now = pf::timeGetTime();
    // Blocks reported in the same millisecond count as one start. The lock lets starts() copy the
    // list while reports still arrive.
    if (soundStarts_.empty() || soundStarts_.back() != now) soundStarts_.push_back(now);
    ++sound;
    lastValue = value;
}

void CountingNotify::onStop(bool requested) {
    ++stops;
    if (requested) ++requestedStops;
}

std::vector<unsigned> CountingNotify::starts() const {
    std::lock_guard<std::mutex> guard(lock_);
    return soundStarts_;
}

void CountingNotify::onNotify(int value) {
    ++notices;
    lastValue = value;
}

std::string wavFile(const std::vector<std::int16_t>& samples, int rate, int channels) {
    std::string out;
    auto put = [&](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
    };
    const auto data = static_cast<std::uint32_t>(samples.size() * 2);
    out += "RIFF";
    // The RIFF size leaves out its own first 8 bytes: the 44 header bytes less 8 give 36, so 4
    // samples store 36 + 8 = 44.
    put(36 + data, 4);
    out += "WAVEfmt ";
    put(16, 4);
    put(1, 2);
    put(static_cast<std::uint32_t>(channels), 2);
    put(static_cast<std::uint32_t>(rate), 4);
    put(static_cast<std::uint32_t>(rate * channels * 2), 4);
    put(static_cast<std::uint32_t>(channels * 2), 2);
    put(16, 2);
    out += "data";
    put(data, 4);
    for (std::int16_t sample : samples) put(static_cast<std::uint16_t>(sample), 2);
    return out;
}

std::string withChunkBefore(const std::string& riff, const std::string& before, const std::string& id,
                            const std::string& data) {
    auto le32 = [](std::size_t value) {
        std::string out;
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
        return out;
    };
    // Chunks begin after the 12 bytes of RIFF, size and WAVE. Each step passes the 8-byte header,
    // the data and a pad byte if the size is odd; a 16-byte format chunk leads from 12 to 36.
    std::size_t at = 12;
    while (at + 8 <= riff.size() && riff.compare(at, 4, before) != 0) {
        std::size_t size = 0;
        for (int i = 3; i >= 0; --i) size = size << 8 | static_cast<std::uint8_t>(riff[at + 4 + static_cast<std::size_t>(i)]);
        at += 8 + size + (size & 1);
    }
    std::string chunk = id + le32(data.size()) + data;
    // The pad byte keeps the next chunk on an even offset and is not counted in the chunk's own
    // size.
    if (data.size() % 2 != 0) chunk.push_back('\0');
    // If the chunk looked for is absent, the walk may end past the file; the clamp then makes this
    // an append.
    std::string out = riff.substr(0, at) + chunk + riff.substr(std::min(at, riff.size()));
    out.replace(4, 4, le32(out.size() - 8));
    return out;
}

// No rate or channel option is passed, so the raw samples keep the layout of the input file.
std::vector<std::int16_t> ffmpegSamples(const std::string& hostPath) {
    run("ffmpeg -hide_banner -loglevel error -y -i '" + hostPath + "' -f s16le '" + hostPath + ".ffmpeg.raw'");
    return rawSamples(hostPath + ".ffmpeg.raw");
}

// Returns standard output only; a failed command shows merely as missing text. Reading to the end
// and then pclose, which waits, means files the command writes are complete on return.
std::string run(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    std::array<char, 4096> buffer;
    std::size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
    pclose(pipe);
    return out;
}

std::vector<std::int16_t> rawSamples(const std::string& hostPath) {
    std::vector<std::int16_t> out;
    FILE* file = std::fopen(hostPath.c_str(), "rb");
    if (!file) return out;
    unsigned char pair[2];
    while (std::fread(pair, 1, 2, file) == 2) out.push_back(static_cast<std::int16_t>(pair[0] | pair[1] << 8));
    std::fclose(file);
    return out;
}

// The limit counts blocks and is what ends the loop for an endless stream.
std::vector<std::int16_t> decodeAll(FCWaveDecoder& decoder, int limit, int blockBytes) {
    std::vector<std::int16_t> out;
    FCWaveBlock block(blockBytes);
    for (int i = 0; i < limit && decoder.decodeBlock(block); ++i) {
        const int samples = decoder.writesWholeBlocks() ? FCWaveBlock::kSamples : block.size / 2;
        out.insert(out.end(), block.samples(), block.samples() + samples);
    }
    return out;
}

std::vector<std::int16_t> playThroughDevice(const std::string& path, int kind, int skipBytes) {
    pf::setSoundBackend(pf::SoundBackend::Capture);
    pf::setCaptureFast(true);
    pf::clearCapturedSound();
    {
        // The inner scope destroys the device before the capture is read. If playing outlasts the
        // 20 seconds, the result is simply what was captured so far.
        auto device = std::make_unique<FCWaveDevice>(910, 943, 944);
        device->play(0, path.c_str(), 0, 0, kind, 20, nullptr, 0, 0, 0, skipBytes, 0, 0);
        device->start(0, false);
        waitUntil([&] { return !device->getChannel(0)->isPlaying(); }, 20000);
    }
    return soundingBlocks();
}

// Mono is doubled to both sides and each frame repeated: mono 5, 6 with repeat 2 gives four 5s and
// four 6s. Zeros then fill the last block, to match the whole blocks of soundingBlocks.
std::vector<std::int16_t> expandFrames(const std::vector<std::int16_t>& samples, int channels, int repeat) {
    std::vector<std::int16_t> out;
    for (std::size_t i = 0; i + static_cast<std::size_t>(channels) <= samples.size(); i += static_cast<std::size_t>(channels)) {
        const std::int16_t left = samples[i];
        const std::int16_t right = channels == 2 ? samples[i + 1] : left;
        for (int k = 0; k < repeat; ++k) {
            out.push_back(left);
            out.push_back(right);
        }
    }
    while (out.size() % FCWaveBlock::kSamples != 0) out.push_back(0);
    return out;
}

void scramble(pf::DWORD* words, std::size_t size, pf::DWORD key, int count) {
    for (int i = 0; i < count && i < static_cast<int>(size); ++i) {
        const unsigned shift = static_cast<unsigned>(FCWaveDecoder::kScrambleRotations[static_cast<std::size_t>(i % 8)]);
        const pf::DWORD mixed = words[i] ^ key;
        // Rotates right after the XOR, so undoing it takes a left rotation first and the XOR
        // second. A shift of 4 turns 0x00000001 into 0x10000000. The shift must lie from 1 to 31,
        // since shifting by 32 is undefined.
        words[i] = (mixed >> shift) | (mixed << (32u - shift));
    }
}

// One to three bytes left over after the last full word stay as they are.
std::string scrambleBytes(std::string bytes, pf::DWORD key, int count) {
    std::vector<pf::DWORD> words(bytes.size() / 4);
    std::memcpy(words.data(), bytes.data(), words.size() * 4);
    scramble(words.data(), words.size(), key, count);
    std::memcpy(bytes.data(), words.data(), words.size() * 4);
    return bytes;
}

std::string readHostFile(const std::string& hostPath) {
    std::string out;
    FILE* file = std::fopen(hostPath.c_str(), "rb");
    if (!file) return out;
    std::array<char, 65536> buffer;
    std::size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), file)) > 0) out.append(buffer.data(), n);
    std::fclose(file);
    return out;
}

TestArchive::TestArchive(const platform::testing::TempDrive& drive, const std::string& folder, int type,
                         const std::string& payload) {
    // Non-zero filler on both sides makes a wrong offset or length show up in the bytes read.
    const std::string before(1234, '\x5A');
    const std::string after(777, '\xA5');
    FCString name;
    UxArchiveIdFile::makeArchiveName(name, type, 1);
    drive.writeFile(folder + "/" + name.getText(), before + payload + after);
    UxArchiveIdFile ids;
    ids.setType(type);
    ids.setWidth(4);
    auto* table = new UxArchiveIdFileTable(1, 7, 1);
    // Entry 7 points at the payload, which starts at 1234, right behind the first filler.
    table->setEntry(7, static_cast<pf::DWORD>(before.size()), static_cast<pf::DWORD>(payload.size()));
    ids.appendTable(table);
    // The folder written through the drive is addressed here as a path on T:, so the drive must be
    // mounted under that letter.
    const std::string root = std::string("T:\\") + folder;
    ids.writeIdFile(root.c_str());
    ids_.load(root.c_str(), type);
    ids_.find(7, entry_, true);
}

}  // namespace audiotest
