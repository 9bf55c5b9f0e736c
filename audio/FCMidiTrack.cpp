/*
 * Walks the events of one track chunk and turns them into device messages, tempo changes and debug
 * lines. playUntil reads a delta time, and once the event is due dispatch sorts it by status byte
 * into channel, system, exclusive or meta handling. All reading goes through readNumber and take,
 * which stop at the chunk's end, and a shortage travels back as CutShort to end the track. The
 * device's answer travels back separately, so that an event it was not ready for can be rewound
 * and tried again. attach must come first, and releaseBuffer while the device is still open.
 */
#include "audio/FCMidiTrack.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

#include "audio/FCMidi.h"
#include "foundation/Diagnostic.h"
#include "foundation/FCResource.h"
#include "platform/kernel/Clock.h"
#include "platform/system/Debug.h"
#include "platform/text/Format.h"

namespace {

constexpr char kTrackLoadCaption[] = "FCMidi - loadMidi";

// What follows the length in the debug line: nothing, the bytes as text, the bytes in hexadecimal,
// or the tempo in beats per minute.
enum class MetaShown { Nothing, Text, Data, Tempo };

struct MetaName {
    int type;  // -1: any other type
    pf::UINT id;  // its string in the language module; 0: the name is the same in every language
    const char* name;
    MetaShown shown;
};

// The names of the meta events in the debug output (code page 932).
constexpr MetaName kMetaNames[] = {
    {0x01, 2322, "\x94" "C\x88\xD3\x83" "e\x83L\x83X\x83g: ", MetaShown::Text},                  // 任意テキスト:
    {0x02, 2323, "\x92\x98\x8D\xEC\x8C\xA0\x95\\\x8E\xA6\x83" "e\x83L\x83X\x83g: ", MetaShown::Text},  // 著作権表示テキスト:
    {0x03, 2324, "\x83g\x83\x89\x83" "b\x83N\x96\xBC\x83" "e\x83L\x83X\x83g: ", MetaShown::Text},  // トラック名テキスト:
    {0x04, 2325, "\x8Ay\x8A\xED\x96\xBC\x83" "e\x83L\x83X\x83g: ", MetaShown::Text},           // 楽器名テキスト:
    {0x05, 2326, "\x89\xCC\x8E\x8C\x83" "e\x83L\x83X\x83g: ", MetaShown::Text},                 // 歌詞テキスト:
    {0x06, 2327, "\x83}\x81[\x83J\x81[\x83" "e\x83L\x83X\x83g: ", MetaShown::Text},             // マーカーテキスト:
    {0x07, 2328, "\x83L\x83\x85\x81[\x83|\x83" "C\x83\x93\x83g: ", MetaShown::Text},            // キューポイント:
    {0x20, 2329, "\x83`\x83\x83\x83\x93\x83l\x83\x8B\x83v\x83\x8A\x83t\x83" "B\x83N\x83X: ",
     MetaShown::Data},                                                                     // チャンネルプリフィクス:
    {0x2F, 2330, "\x83g\x83\x89\x83" "b\x83N\x8FI\x92[", MetaShown::Nothing},                   // トラック終端
    {0x51, 2331, "\x83" "e\x83\x93\x83|\x90\xDD\x92\xE8: ", MetaShown::Tempo},                  // テンポ設定:
    {0x54, 0, "SMTPE offset: ", MetaShown::Data},
    {0x58, 2332, "\x94\x8F\x8Eq\x83" "C\x83x\x83\x93\x83g: ", MetaShown::Data},                  // 拍子イベント:
    {0x59, 2333, "\x92\xB2\x83" "C\x83x\x83\x93\x83g: ", MetaShown::Data},                       // 調イベント:
    {0x7F, 2334, "\x83V\x81[\x83P\x83\x93\x83T\x8C\xC5\x97L\x83" "C\x83x\x83\x93\x83g: ", MetaShown::Data},  // シーケンサ固有イベント:
    {-1, 2335, "\x93\xE4: ", MetaShown::Data},                                                   // 謎:
};

// No byte equals -1, so an unlisted type falls through to the last entry; the catch-all must stay
// last in the table.
const MetaName& metaNameOf(pf::BYTE type) {
    for (const MetaName& entry : kMetaNames) {
        if (entry.type == type) return entry;
    }
    return kMetaNames[std::size(kMetaNames) - 1];
}

}  // namespace

FCMidiTrack::FCMidiTrack() = default;

FCMidiTrack::~FCMidiTrack() = default;

void FCMidiTrack::attach(FCMidi* midi, const pf::BYTE* chunk, const pf::BYTE* chunkEnd) {
    midi_ = midi;
    chunk_ = chunk;
    end_ = chunkEnd;
    // Also puts dueTick back to its lowest value, so the first playUntil reads the first event
    // whatever the tick.
    live_ = FCMidiTrackCondition();
    live_.cursor = chunk + 8;
    live_.eventStart = live_.cursor;
    live_.ticks = 0;
    live_.runningStatus = 0;
    live_.ended = 0;
    if (!buffer_) {
        try {
            buffer_.reset(new char[kBufferSize]);
        } catch (const std::bad_alloc&) {
            throw NotEnoughMemoryException(kTrackLoadCaption);
        }
    }
    header_ = pf::MIDIHDR{};
    header_.lpData = buffer_.get();
    header_.dwBufferLength = kBufferSize;
    if (midi_ != nullptr) midi_->prepareLong(&header_);
}

// Plays events until one lies beyond `tick`, the device is not ready, or the track ends. With
// ticks at 480 and a delta of 240, the event is due at 720: a call with 700 rewinds, a call with
// 720 plays it.
int FCMidiTrack::playUntil(pf::LONG tick) {
    if (live_.ended != 0) return 0;
    for (;;) {
        live_.eventStart = live_.cursor;
        pf::DWORD delta = 0;
        if (!readNumber(delta)) {
            live_.ended = 1;
            return 1;
        }
        // Added in 64 bits, since a large delta could overflow the 32-bit tick.
        live_.dueTick = static_cast<std::int64_t>(live_.ticks) + delta;
        if (static_cast<std::int64_t>(tick) < live_.dueTick) {
            // Back to the delta time, not just the event: ticks has not moved, so the next call
            // must read the delta again.
            live_.cursor = live_.eventStart;
            return 1;
        }
        pf::MMRESULT result = pf::MMSYSERR_NOERROR;
        const Outcome outcome = dispatch(result);
        if (outcome == Outcome::CutShort) {
            live_.ended = 1;
            return 1;
        }
        if (result == pf::MIDIERR_NOTREADY) {
            // The whole event is repeated later. A running status it has set may stay, as the same
            // event sets it again.
            live_.cursor = live_.eventStart;
            return 1;
        }
        // Moves on only once the event is done with. The sum is made unsigned because signed
        // overflow would be undefined.
        live_.ticks = static_cast<pf::LONG>(static_cast<pf::DWORD>(live_.ticks) + delta);
        if (outcome == Outcome::EndOfTrack) return 1;
    }
}

// The device must let go of the header before the memory is freed, so this polls every 10 ms while
// the message still plays. A second call finds no buffer and does nothing.
void FCMidiTrack::releaseBuffer() {
    if (!buffer_) return;
    if (midi_ != nullptr) {
        while (midi_->unprepareLong(&header_) == pf::MIDIERR_STILLPLAYING) pf::Sleep(10);
    }
    buffer_.reset();
    header_ = pf::MIDIHDR{};
}

bool FCMidiTrack::readNumber(pf::DWORD& value) {
    value = 0;
    for (;;) {
        if (live_.cursor == nullptr || live_.cursor >= end_) return false;
        const pf::BYTE byte = *live_.cursor++;
        // Seven bits per byte, highest first, with the top bit set on all but the last: 0x81 0x48
        // gives 1 * 128 + 72 = 200.
        value = (value << 7) | (byte & 0x7Fu);
        if ((byte & 0x80) == 0) return true;
    }
}

const pf::BYTE* FCMidiTrack::take(pf::DWORD count) {
    // Compares against the bytes left instead of moving the pointer first, so a huge count cannot
    // overflow it. A count of 0 succeeds even at the chunk's end, which a status without data and
    // an empty meta event rely on.
    if (live_.cursor == nullptr || live_.cursor > end_ || static_cast<std::size_t>(end_ - live_.cursor) < count)
        return nullptr;
    const pf::BYTE* data = live_.cursor;
    live_.cursor += count;
    return data;
}

// Leaves `result` alone unless something is sent, so the caller sets it to no error beforehand.
FCMidiTrack::Outcome FCMidiTrack::dispatch(pf::MMRESULT& result) {
    if (live_.cursor == nullptr || live_.cursor >= end_) return Outcome::CutShort;
    pf::BYTE status = *live_.cursor;
    if (status < 0x80) {
        // Running status: the byte is the first data byte.
        status = live_.runningStatus;
        // Only a channel status can be repeated. After a system or meta event, or at the start,
        // nothing is sent, and the unread byte is taken as the start of the next delta time.
        if (status < 0x80 || status > 0xEF) return Outcome::Played;
    } else {
        ++live_.cursor;
        live_.runningStatus = status;
    }
    if (status <= 0xEF) return dispatchChannel(status, result);
    switch (status) {
    case 0xF0:
    case 0xF7:
        return dispatchExclusive(status, result);
    case 0xF1:
    case 0xF3:
        return dispatchSystem(1, status, result);
    case 0xF2:
        return dispatchSystem(2, status, result);
    case 0xF6:
        return dispatchSystem(0, status, result);
    case 0xFF:
        return dispatchMeta();
    // 0xF4, 0xF5 and 0xF8 to 0xFE: the status byte alone is consumed and nothing is sent.
    default:
        return Outcome::Played;
    }
}

FCMidiTrack::Outcome FCMidiTrack::dispatchChannel(pf::BYTE status, pf::MMRESULT& result) {
    const pf::BYTE kind = status & 0xF0;
    // Program change (0xC0) and channel pressure (0xD0) carry one data byte, the other channel
    // messages two.
    return dispatchSystem(kind == 0xC0 || kind == 0xD0 ? 1 : 2, status, result);
}

FCMidiTrack::Outcome FCMidiTrack::dispatchSystem(pf::DWORD dataBytes, pf::BYTE status, pf::MMRESULT& result) {
    const pf::BYTE* data = take(dataBytes);
    if (data == nullptr) return Outcome::CutShort;
    pf::DWORD message = status;
    // The status takes the lowest byte and the data follow upwards: 0x90 0x3C 0x40 becomes
    // 0x403C90.
    for (pf::DWORD i = 0; i < dataBytes; ++i) message |= static_cast<pf::DWORD>(data[i]) << (8 * (i + 1));
    result = midi_ != nullptr ? midi_->sendShort(message) : pf::MMSYSERR_NOERROR;
    return Outcome::Played;
}

FCMidiTrack::Outcome FCMidiTrack::dispatchExclusive(pf::BYTE status, pf::MMRESULT& result) {
    pf::DWORD length = 0;
    if (!readNumber(length)) return Outcome::CutShort;
    const pf::BYTE* data = take(length);
    if (data == nullptr) return Outcome::CutShort;
    // The stored length does not count the 0xF0, which was read as the status and has to be put
    // back in front. After 0xF7 the bytes go out just as they are.
    const pf::DWORD lead = status == 0xF0 ? 1 : 0;
    // Subtracting from the buffer size avoids an overflow of length + lead. Up to 4095 bytes fit
    // after 0xF0, 4096 after 0xF7. A longer message is already consumed, so the track goes on
    // behind it.
    if (length > kBufferSize - lead) {
        pf::OutputDebugStringA(
            pf::formatString("long message skipped: len: %u is beyond the buffer of %u\n", length + lead, kBufferSize)
                .c_str());
        return Outcome::Played;
    }
    if (!buffer_ || midi_ == nullptr) return Outcome::Played;
    if (lead != 0) buffer_[0] = static_cast<char>(0xF0);
    std::memcpy(buffer_.get() + lead, data, length);
    header_.lpData = buffer_.get();
    header_.dwBufferLength = length + lead;
    midi_->prepareLong(&header_);
    // If the device is not ready, playUntil rewinds, and the message is copied and prepared anew
    // on the next call.
    result = midi_->sendLong(&header_);
    return Outcome::Played;
}

FCMidiTrack::Outcome FCMidiTrack::dispatchMeta() {
    const pf::BYTE* typeByte = take(1);
    pf::DWORD length = 0;
    if (typeByte == nullptr || !readNumber(length)) return Outcome::CutShort;
    const pf::BYTE* data = take(length);
    if (data == nullptr) return Outcome::CutShort;
    const pf::BYTE type = *typeByte;
    int tempo = 0;
    if (type == 0x51 && length >= 3) {
        // Three bytes, highest first: 0x07 0xA1 0x20 is 500000 microseconds per quarter note, or
        // 120 beats per minute. The local tempo serves only the debug line; changeTempo works out
        // its own.
        const pf::DWORD microseconds = (static_cast<pf::DWORD>(data[0]) << 16) | (data[1] << 8) | data[2];
        if (microseconds != 0) tempo = static_cast<int>(60000000u / microseconds);
        if (midi_ != nullptr) midi_->changeTempo(microseconds);
    }
    traceMeta(type, data, length, tempo);
    if (type == 0x2F) {
        // Whatever follows in the chunk is not read; only restoreCursor or a new attach gets the
        // track going again.
        live_.ended = 1;
        return Outcome::EndOfTrack;
    }
    return Outcome::Played;
}

void FCMidiTrack::traceMeta(pf::BYTE type, const pf::BYTE* data, pf::DWORD length, int tempo) {
    const MetaName& name = metaNameOf(type);
    std::string line = pf::formatString("meta event: code = 0x%02X: ", type);
    line += name.id != 0 ? FCResource::loadString(name.id, name.name).getText() : name.name;
    line += pf::formatString("%2u", length);
    switch (name.shown) {
    case MetaShown::Nothing:
        break;
    case MetaShown::Text:
        line += ": ";
        // The text in the file has no terminator, so its length is passed along.
        line.append(reinterpret_cast<const char*>(data), length);
        break;
    case MetaShown::Data:
        line += ": ";
        for (pf::DWORD i = 0; i < length; ++i) line += pf::formatString("0x%02X ", data[i]);
        break;
    case MetaShown::Tempo:
        line += pf::formatString(": %d", tempo);
        break;
    }
    line += "\n";
    pf::OutputDebugStringA(line.c_str());
}
