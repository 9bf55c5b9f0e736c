// FCWaveDevice: recording what is played, for the screen recorder.
#include <cstring>

#include "audio/FCWaveDevice.h"
#include "foundation/FCFile.h"
#include "foundation/FCLock.h"

// Keeps what the device plays in a fixed set of records and writes it out to a file on demand.
// Each record stays in the pool and moves between the free list and the filled list: the mixer's
// side fills one, the writer empties it and gives it back. All three lists change only under the
// record lock, and the pool is emptied last because the other two point at its records.
void FCWaveDevice::prepareRecording(int records) {
    if (records <= 0) return;
    FCLock guard(recordLock_);
    recordFree_.removeAll();
    recordFilled_.removeAll();
    recordPool_.removeAll();
    for (int i = 0; i < records; ++i) {
        auto* record = new FCWaveRecData;
        recordPool_.append(record, 1);
        recordFree_.append(record, 0);
    }
}

void FCWaveDevice::clearRecording() {
    FCLock guard(recordLock_);
    if (recordPool_.isEmpty()) return;
    recordFree_.removeAll();
    recordFilled_.removeAll();
    recordPool_.removeAll();
}

bool FCWaveDevice::hasRecording() const {
    FCLock guard(recordLock_);
    return !recordPool_.isEmpty();
}

void FCWaveDevice::recordBuffer(const pf::WAVEHDR* header) {
    FCLock guard(recordLock_);
    FCWaveRecData* record = nullptr;
    if (!recordFree_.removeFirst(record) || !record) return;
    if (record->getData()) std::memcpy(record->getData(), header->lpData, FCWaveRecData::kBytes);
    // A record without data is queued as well; writeRecording skips it and returns it to the free
    // list.
    recordFilled_.append(record, 0);
}

int FCWaveDevice::convertRecord(const std::uint8_t* data, int rate, int channels, const std::uint8_t*& out) {
    out = data;
    if (rate == 44100 && channels == 2) return FCWaveRecData::kBytes;
    // 22050 Hz keeps every second frame, unfiltered: 2048 frames become 1024.
    const int step = rate == 22050 ? 2 : rate == 44100 ? 1 : 0;
    if (step == 0 || (channels != 1 && channels != 2)) return 0;
    const auto* frames = reinterpret_cast<const std::int16_t*>(data);
    auto* reduced = reinterpret_cast<std::int16_t*>(conversion_);
    int written = 0;
    for (int frame = 0; frame < FCWaveBlock::kFrames; frame += step) {
        const std::int16_t left = frames[frame * 2];
        const std::int16_t right = frames[frame * 2 + 1];
        if (channels == 2) {
            reduced[written++] = left;
            reduced[written++] = right;
        } else {
            // The sum is an int and cannot overflow: 32767 + 32767 = 65534, halved to 32767. Mono
            // at 44100 Hz and stereo at 22050 Hz both give 2048 samples, which exactly fill the
            // 4096 bytes of conversion_.
            reduced[written++] = static_cast<std::int16_t>((left + right) >> 1);
        }
    }
    out = conversion_;
    return written * 2;
}

int FCWaveDevice::writeRecording(FCFile& file, int rate, int channels, int records) {
    int total = 0;
    for (int i = 0; i < records; ++i) {
        // Locked anew for each record, so the device thread can store a buffer between two writes.
        FCLock guard(recordLock_);
        FCWaveRecData* record = nullptr;
        if (!recordFilled_.removeFirst(record) || !record) break;
        if (record->getData()) {
            const std::uint8_t* bytes = nullptr;
            const int length = convertRecord(record->getData(), rate, channels, bytes);
            if (length > 0) total += static_cast<int>(file.write(bytes, static_cast<pf::DWORD>(length)));
        }
        recordFree_.append(record, 0);
    }
    return total;
}
