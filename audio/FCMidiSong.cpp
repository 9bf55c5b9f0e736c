// FCMidi: loading a Standard MIDI File, and the messages to the device with
// the channels' bookkeeping.
//
// The file (all numbers big-endian): "MThd", the header length (32-bit),
// the format (16-bit, not used), the track count (16-bit) and the ticks per
// quarter note (16-bit); the first chunk follows the header, and each chunk
// after it is taken as a track, whatever its type, until the count is
// reached; a track ends with its chunk. A header cut short, a division of 0 or in SMPTE form, and chunks
// that would start beyond the end of the file give no tracks (the song ends
// at its first tick).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "audio/FCMidi.h"
#include "foundation/Diagnostic.h"
#include "foundation/FCFile.h"
#include "foundation/FCLock.h"
#include "platform/system/Debug.h"
#include "platform/text/Format.h"

namespace {

constexpr char kLoadMidiCaption[] = "FCMidi - loadMidi";
constexpr std::size_t kSongHeaderBytes = 14;
// The bytes of a system-exclusive message shown in the debug output.
constexpr pf::DWORD kLongTraceBytes = 20;

pf::DWORD bigEndian32(const pf::BYTE* at) {
    return (static_cast<pf::DWORD>(at[0]) << 24) | (static_cast<pf::DWORD>(at[1]) << 16) |
           (static_cast<pf::DWORD>(at[2]) << 8) | at[3];
}

pf::DWORD bigEndian16(const pf::BYTE* at) { return (static_cast<pf::DWORD>(at[0]) << 8) | at[1]; }

}  // namespace

void FCMidi::loadMidi(const char* name) {
    freeSong();
    FCFile file;
    file.open(name, pf::OPEN_EXISTING, pf::GENERIC_READ, pf::FILE_SHARE_READ, pf::FILE_ATTRIBUTE_NORMAL);
    if (!file.isOpen()) return;
    const pf::DWORD size = file.getSize();
    if (size == pf::INVALID_FILE_SIZE) return;
    std::unique_ptr<pf::BYTE[]> data(new (std::nothrow) pf::BYTE[std::max<pf::DWORD>(size, 1)]);
    if (!data) throw NotEnoughMemoryException(kLoadMidiCaption);
    const pf::DWORD length = file.read(data.get(), size);
    file.close();
    if (length < 4 || std::memcmp(data.get(), "MThd", 4) != 0) return;

    // Each chunk from its header to the end of its data (or of the file).
    std::vector<std::pair<const pf::BYTE*, const pf::BYTE*>> chunks;
    const int division = length >= kSongHeaderBytes ? static_cast<int>(bigEndian16(data.get() + 12)) : 0;
    if (division != 0 && (division & 0x8000) == 0) {
        const pf::DWORD count = bigEndian16(data.get() + 10);
        std::uint64_t offset = 8 + static_cast<std::uint64_t>(bigEndian32(data.get() + 4));
        for (pf::DWORD i = 0; i < count && offset + 8 <= length; ++i) {
            const std::uint64_t next = offset + 8 + static_cast<std::uint64_t>(bigEndian32(data.get() + offset + 4));
            chunks.emplace_back(data.get() + offset, data.get() + std::min<std::uint64_t>(next, length));
            offset = next;
        }
    }
    std::unique_ptr<FCMidiTrack[]> tracks;
    try {
        tracks.reset(new FCMidiTrack[chunks.size()]);
    } catch (const std::bad_alloc&) {
        throw NotEnoughMemoryException(kLoadMidiCaption);
    }
    for (std::size_t i = 0; i < chunks.size(); ++i) tracks[i].attach(this, chunks[i].first, chunks[i].second);

    FCLock guard(playerLock_);
    division_ = division;
    fileData_ = std::move(data);
    fileSize_ = length;
    tracks_ = std::move(tracks);
    trackCount_ = static_cast<int>(chunks.size());
    queueTracks();
}

void FCMidi::freeSong() {
    std::unique_ptr<FCMidiTrack[]> tracks;
    std::unique_ptr<pf::BYTE[]> data;
    {
        FCLock guard(playerLock_);
        tracks = std::move(tracks_);
        data = std::move(fileData_);
        trackCount_ = 0;
        dueTracks_.clear();
        fileSize_ = 0;
    }
}

pf::MMRESULT FCMidi::sendShort(pf::DWORD message) {
    FCLock guard(outLock_);
    const pf::HMIDIOUT device = device_.load();
    if (device == nullptr) return pf::MMSYSERR_INVALHANDLE;
    if (!keepChannelState(message)) {
        pf::OutputDebugStringA(pf::formatString("scan error!: code = 0x%04X\n", message).c_str());
        return pf::MMSYSERR_INVALPARAM;
    }
    const pf::MMRESULT result = pf::midiOutShortMsg(device, message);
    if (result != pf::MMSYSERR_NOERROR && result != pf::MIDIERR_NOTREADY) {
        pf::OutputDebugStringA(
            pf::formatString("short message error: error = 0x%04Xcode: 0x%04X\n", result, message).c_str());
    }
    return result;
}

pf::MMRESULT FCMidi::sendLong(pf::MIDIHDR* header) {
    FCLock guard(outLock_);
    const pf::HMIDIOUT device = device_.load();
    if (device == nullptr || header == nullptr) return pf::MMSYSERR_INVALHANDLE;
    std::string line = pf::formatString("len: %u code: ", header->dwBufferLength);
    const pf::DWORD shown = std::min(header->dwBufferLength, kLongTraceBytes);
    for (pf::DWORD i = 0; i < shown; ++i)
        line += pf::formatString("%02X, ", static_cast<pf::BYTE>(header->lpData[i]));
    line += "\n";
    pf::OutputDebugStringA(line.c_str());
    const pf::MMRESULT result = pf::midiOutLongMsg(device, header, sizeof(pf::MIDIHDR));
    if (result != pf::MMSYSERR_NOERROR && result != pf::MIDIERR_NOTREADY)
        pf::OutputDebugStringA(pf::formatString("long message error: error = 0x%04X\n", result).c_str());
    return result;
}

pf::MMRESULT FCMidi::prepareLong(pf::MIDIHDR* header) {
    FCLock guard(outLock_);
    const pf::HMIDIOUT device = device_.load();
    if (device == nullptr) return pf::MMSYSERR_INVALHANDLE;
    return pf::midiOutPrepareHeader(device, header, sizeof(pf::MIDIHDR));
}

pf::MMRESULT FCMidi::unprepareLong(pf::MIDIHDR* header) {
    FCLock guard(outLock_);
    const pf::HMIDIOUT device = device_.load();
    if (device == nullptr) return pf::MMSYSERR_INVALHANDLE;
    return pf::midiOutUnprepareHeader(device, header, sizeof(pf::MIDIHDR));
}

bool FCMidi::keepChannelState(pf::DWORD& message) {
    const pf::BYTE status = message & 0xFF;
    if (status < 0x80) return false;
    if (status >= 0xF0) return true;
    FCMidiChannel& channel = channels_[status & 0x0F];
    const pf::BYTE data1 = (message >> 8) & 0xFF;
    const pf::BYTE data2 = (message >> 16) & 0xFF;
    const auto whole = static_cast<pf::LONG>(message);
    switch (status & 0xF0) {
    case 0x80:
        channel.setSounding(data1, false);
        break;
    case 0x90:
        channel.setSounding(data1, data2 != 0);
        break;
    case 0xB0:
        switch (data1) {
        case 1: channel.setModulation(whole); break;
        case 10: channel.setPan(whole); break;
        case 11: channel.setExpression(whole); break;
        case 64: channel.setSustain(whole); break;
        case 120: channel.clearNotes(); break;
        case 7: {
            channel.setVolume(data2);
            const std::int64_t scaled =
                std::min<std::int64_t>(127, std::int64_t{fadeLevel_.load()} * masterVolume_.load() * data2 / 10000);
            message = (message & 0xFF00FFFFu) | (static_cast<pf::DWORD>(scaled) << 16);
            break;
        }
        default: break;
        }
        break;
    case 0xC0:
        channel.setProgram(whole);
        break;
    case 0xD0:
        channel.setPressure(whole);
        break;
    case 0xE0:
        channel.setPitchBend(whole);
        break;
    default:
        break;
    }
    return true;
}
