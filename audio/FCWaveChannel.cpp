/*
 * Turns a decoder's output into blocks ready for mixing and keeps them moving between two queues.
 * A free block is filled by decodeAhead or decode, with loop, filter and echo handled on the way,
 * waits in the ready queue, and goes back to the free queue once mixInto has added it to the
 * accumulator. Opening leaves the channel idle; prepare makes it playable, and stop or release
 * ends that. The status word carries the stream's state between these steps, while one lock guards
 * the queues and the decoder. That lock is taken again by nested calls on the same thread, so it
 * has to be reentrant.
 */
#include "audio/FCWaveChannel.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "audio/FCWaveChannelEffect.h"
#include "audio/FCWaveDecoder.h"
#include "audio/FCWaveNotify.h"
#include "foundation/Diagnostic.h"
#include "foundation/FCLock.h"
#include "foundation/FCPathName.h"
#include "foundation/FCResource.h"
#include "foundation/UxArchiveIdFile.h"
#include "platform/controls/MessageBox.h"
#include "platform/kernel/Thread.h"

namespace {

// The 257 entries let index 256 be valid and map to unity, 256. The curve is not linear: 64 gives
// 39, 128 gives 130, and indexes 0 to 3 all give 0, so a very small positive volume is mute.
constexpr int kVolumeCurve[257] = {
    0,   0,   0,   0,   1,   1,   1,   1,   1,   1,   2,   2,   2,   2,   3,   3,    //
    3,   4,   4,   4,   5,   5,   6,   6,   6,   7,   7,   8,   9,   9,   10,  10,   //
    11,  11,  12,  13,  13,  14,  15,  16,  16,  17,  18,  19,  20,  20,  21,  22,   //
    23,  24,  25,  26,  27,  28,  29,  30,  31,  32,  33,  34,  35,  36,  37,  38,   //
    39,  40,  41,  43,  44,  45,  46,  47,  49,  50,  51,  52,  54,  55,  56,  57,   //
    59,  60,  61,  63,  64,  65,  67,  68,  70,  71,  72,  74,  75,  77,  78,  80,   //
    81,  82,  84,  85,  87,  88,  90,  91,  93,  94,  96,  97,  99,  100, 102, 104,  //
    105, 107, 108, 110, 111, 113, 114, 116, 118, 119, 121, 122, 124, 125, 127, 129,  //
    130, 132, 133, 135, 136, 138, 139, 141, 143, 144, 146, 147, 149, 150, 152, 153,  //
    155, 157, 158, 160, 161, 163, 164, 166, 167, 169, 170, 172, 173, 175, 176, 177,  //
    179, 180, 182, 183, 185, 186, 187, 189, 190, 192, 193, 194, 196, 197, 198, 200,  //
    201, 202, 203, 205, 206, 207, 208, 210, 211, 212, 213, 214, 216, 217, 218, 219,  //
    220, 221, 222, 223, 224, 225, 226, 227, 228, 229, 230, 231, 232, 233, 234, 235,  //
    236, 237, 237, 238, 239, 240, 241, 241, 242, 243, 244, 244, 245, 246, 246, 247,  //
    247, 248, 248, 249, 250, 250, 251, 251, 251, 252, 252, 253, 253, 253, 254, 254,  //
    254, 255, 255, 255, 255, 256, 256, 256, 256, 256, 256, 256, 256, 256, 256, 256, 256};

constexpr char kStringClassCaption[] = "FCString class";
constexpr char kDecodeCaption[] = "FCWaveChannel - decode()";
// "指定されたファイル\n"
constexpr char kFilePrefix[] = "\x8Ew\x92\xE8\x82\xB3\x82\xEA\x82\xBD\x83t\x83@\x83" "C\x83\x8B\n";
// " は、\n存在しないか壊れています。無視して処理を継続します。"
constexpr char kMissingTail[] = " \x82\xCD\x81" "A\n\x91\xB6\x8D\xDD\x82\xB5\x82\xC8\x82\xA2\x82\xA9\x89\xF3\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81" "B\x96\xB3\x8E\x8B\x82\xB5\x82\xC4\x8F\x88\x97\x9D\x82\xF0\x8Cp\x91\xB1\x82\xB5\x82\xDC\x82\xB7\x81" "B";
// " は、\n再生できないフォーマットです。無視して処理を継続します。"
constexpr char kUnplayableTail[] = " \x82\xCD\x81" "A\n\x8D\xC4\x90\xB6\x82\xC5\x82\xAB\x82\xC8\x82\xA2\x83t\x83H\x81[\x83}\x83" "b\x83g\x82\xC5\x82\xB7\x81" "B\x96\xB3\x8E\x8B\x82\xB5\x82\xC4\x8F\x88\x97\x9D\x82\xF0\x8Cp\x91\xB1\x82\xB5\x82\xDC\x82\xB7\x81" "B";
// Their strings in the language module.
constexpr pf::UINT kFilePrefixId = 2319;
constexpr pf::UINT kMissingTailId = 2320;
constexpr pf::UINT kUnplayableTailId = 2321;

// Adds `frames` frames of a history block, from `fromFrame` on, scaled by
// level / 256, to the block from `toFrame` on, each sum clamped to 16 bits.
// A silent history block adds nothing; frames past its size count as
// silence. True when something was added.
bool addEcho(FCWaveBlock& block, int toFrame, const FCWaveBlock& from, int fromFrame, int frames, int level) {
    if (from.isSilent()) return false;
    // Four bytes make one stereo frame. A block holding fewer than 2048 frames limits what can be
    // read, and a start past its end makes the count negative, which the test below catches.
    const int available = std::min(from.size / 4, FCWaveBlock::kFrames) - fromFrame;
    const int n = std::min(frames, available);
    if (n <= 0) return false;
    std::int16_t* out = block.samples() + 2 * toFrame;
    const std::int16_t* in = from.samples() + 2 * fromFrame;
    // Two samples per frame, left and right. A level of 128 adds half: a history sample of 1000
    // contributes 128 * 1000 >> 8 = 500.
    for (int i = 0; i < 2 * n; ++i)
        out[i] = static_cast<std::int16_t>(std::clamp(out[i] + ((level * in[i]) >> 8), -32768, 32767));
    return true;
}

void showUnplayable(const char* path, int result) {
    // The file is named where it lies on the host's disk.
    std::string text = FCResource::loadString(kFilePrefixId, kFilePrefix).getText();
    text += FCPathName::shownPath(path).getText();
    // Only kUnreadable selects the text for a missing or damaged file; any other failing result is
    // reported as a format that cannot be played.
    text += result == FCWaveDecoder::kUnreadable ? FCResource::loadString(kMissingTailId, kMissingTail).getText()
                                                 : FCResource::loadString(kUnplayableTailId, kUnplayableTail).getText();
    pf::MessageBoxA(nullptr, text.c_str(), kStringClassCaption, pf::MB_OK | pf::MB_TASKMODAL | pf::MB_SETFOREGROUND);
}

}  // namespace

// Where a sound comes from: a path or an archive entry.
struct FCWaveChannel::Source {
    // Exactly one of the two is set by the open overloads. The code tests path to choose, and
    // reads entry only when path is null.
    const char* path = nullptr;
    const UxArchiveIdEntry* entry = nullptr;
};

// One call of a notify object outside the lock: `take` reads the object
// while the caller holds the lock and lists the call; the call is unlisted
// when this goes out of scope, also when the notice throws.
class FCWaveChannel::NotifyCall {
public:
    explicit NotifyCall(FCWaveChannel& channel) : channel_(channel) {}
    ~NotifyCall() {
        // An object that was null when taken was not listed, so there is nothing to unlist.
        if (notify_) channel_.unlistNotifyCall(notify_);
    }
    NotifyCall(const NotifyCall&) = delete;
    NotifyCall& operator=(const NotifyCall&) = delete;

    // Must run under the channel's lock. A detach clears the pointer under that same lock, so
    // either this call finds null or the detach finds the call listed and waits for it.
    void take(FCWaveNotify* notify) {
        notify_ = notify;
        if (notify_) channel_.listNotifyCall(notify_);
    }
    FCWaveNotify* get() const { return notify_; }

private:
    FCWaveChannel& channel_;
    FCWaveNotify* notify_ = nullptr;
};

// Clamping keeps the table access in range: -5 reads entry 0 and 300 reads entry 256.
int FCWaveChannel::curveVolume(int index) { return kVolumeCurve[std::clamp(index, 0, 256)]; }

FCWaveChannel::FCWaveChannel() {
    fadeEvent_.create(true, true);
    // The ten history blocks live as long as the channel. Opening clears them and the echo code
    // reorders the pointers, so none is allocated while decoding.
    for (FCWaveBlock*& block : history_) {
        block = new FCWaveBlock(FCWaveBlock::kBytes, -1);
        block->clearBlock();
    }
}

FCWaveChannel::~FCWaveChannel() {
    // The decoder and the queues go first; the history is not touched by release and is deleted
    // here.
    release();
    for (FCWaveBlock*& block : history_) {
        delete block;
        block = nullptr;
    }
}

void FCWaveChannel::open(int id, const char* path, pf::DWORD flags, int loopValue, int kind, int bufferLength,
                         int decoderArgument, const FCWaveChannelEffect* effect, int scrambleOff, int wordCount,
                         pf::DWORD key, int skipBytes, int loopStart, int reserved) {
    Source source;
    // A null path becomes an empty one, because a null path in Source means that the entry is to
    // be used.
    source.path = path ? path : "";
    openSource(id, source, flags, loopValue, kind, bufferLength, decoderArgument, effect, scrambleOff, wordCount,
               key, skipBytes, loopStart, reserved);
}

void FCWaveChannel::open(int id, const UxArchiveIdEntry& entry, pf::DWORD flags, int loopValue, int kind,
                         int bufferLength, int decoderArgument, const FCWaveChannelEffect* effect, int scrambleOff,
                         int wordCount, pf::DWORD key, int skipBytes, int loopStart, int reserved) {
    Source source;
    source.entry = &entry;
    openSource(id, source, flags, loopValue, kind, bufferLength, decoderArgument, effect, scrambleOff, wordCount,
               key, skipBytes, loopStart, reserved);
}

void FCWaveChannel::openSource(int id, const Source& source, pf::DWORD flags, int loopValue, int kind,
                               int bufferLength, int decoderArgument, const FCWaveChannelEffect* effect,
                               int scrambleOff, int wordCount, pf::DWORD key, int skipBytes, int loopStart,
                               int reserved) {
    // Held for the whole opening, so that no other thread that takes the lock sees a half-built
    // channel.
    FCLock guard(lock_);
    fadeEvent_.set();
    loopValue_ = loopValue;
    // Replaces the entire word, including the ended, playing and waiting bits of the previous
    // sound. With kIdle set, mixInto turns away until prepare clears it.
    status_.store(flags | kIdle);
    // Forgetting the id makes onTimer refuse a late message of the previous sound's timer.
    timerId_ = 0;
    id_ = id;
    // Both notify objects are dropped by opening, so they have to be attached after it.
    notify_ = nullptr;
    notifyArgument_ = 0;
    endNotify_ = nullptr;
    endNotifyArgument_ = 0;
    bufferLength_ = bufferLength;
    reserved_ = reserved;
    left_ = 256;
    right_ = 256;
    loopStart_ = loopStart;
    for (FCWaveBlock* block : history_) block->clearBlock();
    lowPass_.reset();
    // Has to follow the status store, since it edits effect bits in that word, and precede the
    // filter test, which reads them.
    takeEffect(effect);
    // A channel that filters makes the filter's areas here, not in the mix.
    if (hasBits(kFilterBits)) lowPass_.prepare();

    const int result = createDecoder(source, kind, decoderArgument, scrambleOff, wordCount, key);
    // The unsigned cast folds two tests into one: -1 and -2 become huge values and fail along with
    // anything from 255 up.
    if (static_cast<unsigned>(result) >= 255u) {
        releaseDecoder();
        if (source.path) showUnplayable(source.path, result);
        return;
    }
    // The free blocks must exist before anything can be decoded ahead, and the skip must come
    // before that decoding, or the queue would begin with the part to be skipped.
    prepareBlocks();
    if (skipBytes > 0) skip(skipBytes);
    // A whole decode has already filled the ready queue. In repeat mode the first blocks are
    // decoded when the wait timer fires.
    if (!hasBits(kRepeat | kWholeDecode)) decodeAhead(kAllBlocks);
}

void FCWaveChannel::takeEffect(const FCWaveChannelEffect* effect) {
    echoDelay_ = echoLevel_ = echoRepeats_ = 0;
    filterValue1_ = filterValue2_ = 0;
    // Without an effect the bits given in the open flags stay, but with zero values: an echo level
    // of 0 adds no echo. With an effect, its own flags decide the echo bit and the two filter
    // bits.
    if (!effect) return;
    if (effect->flags & FCWaveChannelEffect::kEcho) {
        setBits(kEcho);
        echoDelay_ = effect->echoDelay;
        echoLevel_ = effect->echoLevel;
        echoRepeats_ = effect->echoRepeats;
    } else {
        clearBits(kEcho);
    }
    if (effect->flags & FCWaveChannelEffect::kFilter1) {
        setBits(kFilter1);
        filterValue1_ = effect->filterValue1;
    } else {
        clearBits(kFilter1);
    }
    if (effect->flags & FCWaveChannelEffect::kFilter2) {
        setBits(kFilter2);
        filterValue2_ = effect->filterValue2;
    } else {
        clearBits(kFilter2);
    }
}

int FCWaveChannel::createDecoder(const Source& source, int kind, int decoderArgument, int scrambleOff,
                                 int wordCount, pf::DWORD key) {
    // An entry is judged by its type number; a type other than 32 or 33 leaves kind at -1, which
    // the caller treats as not playable.
    if (kind == -1) {
        if (source.path) {
            kind = FCWaveDecoder::probeFormat(source.path);
        } else if (source.entry->getType() == 32) {
            kind = FCWaveDecoder::kBlockStream;
        } else if (source.entry->getType() == 33) {
            kind = FCWaveDecoder::kVorbis;
        }
    }
    // The previous decoder is deleted before a new one is made, and decoder_ stays null when the
    // kind is outside the known range.
    releaseDecoder();
    if (kind >= FCWaveDecoder::kPcm && kind <= FCWaveDecoder::kBlockStream) decoder_ = FCWaveDecoder::create(kind);
    if (decoder_) {
        // Set before open, so that the values are in place when the decoder first gets its source.
        decoder_->setScramble(key, wordCount, scrambleOff);
        if (source.path) {
            decoder_->open(source.path, decoderArgument);
        } else {
            decoder_->open(*source.entry, decoderArgument);
        }
    }
    return kind;
}

void FCWaveChannel::releaseDecoder() {
    FCLock guard(lock_);
    delete decoder_;
    decoder_ = nullptr;
}

void FCWaveChannel::prepareBlocks() {
    FCLock guard(lock_);
    // decode allocates blocks as it needs them, so no count is worked out for a whole decode.
    if (hasBits(kWholeDecode)) {
        decode();
        return;
    }
    // The length counts tenths of a second, as 17640 is a tenth of kBytesPerSecond. A length of 20
    // gives 352800 / 8192 + 1 = 44 blocks. The wide type keeps the product from overflowing before
    // the clamp.
    const long long count = static_cast<long long>(bufferLength_) * 17640 / FCWaveBlock::kBytes + 1;
    setBlockCount(static_cast<int>(std::clamp<long long>(count, 1, 0x10000)));
}

void FCWaveChannel::setBlockCount(int count) {
    FCLock guard(lock_);
    // Ready blocks are moved over first, so count is the total the channel owns; sound already
    // decoded in them is given up.
    ready_.moveAllTo(free_);
    while (free_.getCount() < static_cast<std::size_t>(count)) free_.pushBack(new FCWaveBlock(FCWaveBlock::kBytes, id_));
    while (free_.getCount() > static_cast<std::size_t>(count)) delete free_.popFront();
}

void FCWaveChannel::recycleReady() {
    FCLock guard(lock_);
    ready_.moveAllTo(free_);
}

void FCWaveChannel::freeBlocks() {
    FCLock guard(lock_);
    free_.clear();
    ready_.clear();
}

int FCWaveChannel::prepare() {
    // A release on another thread deletes the decoder under the lock.
    FCLock guard(lock_);
    // A second prepare on a playing channel returns 0 and does not restart the decoder.
    if (!hasDecoder() || isPlaying()) return 0;
    decoder_->start();
    fadeEvent_.set();
    // Clears kPlaying and everything in kNotMixed, which lets the mixer in. Repeat mode then sets
    // kWaiting to hold it off until the timer fires.
    clearBits(0xF8000000);
    setBits(kPlaying);
    if (!hasBits(kRepeat)) return 1;
    setBits(kWaiting);
    // Lies between -1 and -10, so it cannot be mistaken for 0 or 1: a loop value of 5 gives -6,
    // and 12 gives -3.
    return -static_cast<int>(static_cast<unsigned>(loopValue_) % 10u + 1u);
}

void FCWaveChannel::stop(int flag) {
    {
        // Declared outside the locked scope, so that the call stays listed until onStop has
        // returned, while the lock is already free.
        NotifyCall lips(*this);
        {
            FCLock guard(lock_);
            // Only the first stop of a playing channel gets past here, so the notices are not sent
            // twice for one run.
            if (!decoder_ || !isPlaying()) return;
            clearBits(kPlaying);
            killTimer();
            // A fade cut short no longer reaches its last step, so whoever waits on the event is
            // let go here.
            fadeEvent_.set();
            decoder_->stop();
            lips.take(notify_);
        }
        // Only the low byte of the flag counts.
        if (lips.get()) lips.get()->onStop((flag & 0xFF) != 0);
    }
    // Read after the lip-sync notice: an end notify detached meanwhile is
    // not told.
    NotifyCall end(*this);
    int endArgument = 0;
    {
        FCLock guard(lock_);
        end.take(endNotify_);
        endArgument = endNotifyArgument_;
    }
    if (end.get()) end.get()->onNotify(endArgument);
}

void FCWaveChannel::rewind() {
    FCLock guard(lock_);
    if (!decoder_) return;
    // Must come before the decoding below, because decodeAhead returns at once while the ended bit
    // is set.
    clearBits(kDecoderEnded);
    decoder_->rewind();
    lowPass_.reset();
    recycleReady();
    // With kWholeDecode the blocks go back to the free queue and the ready queue stays empty until
    // something decodes again.
    if (!hasBits(kWholeDecode)) decodeAhead(kAllBlocks);
}

int FCWaveChannel::mixInto(std::int32_t* accumulator) {
    // Read without the lock, so an idle or waiting channel costs the mixer one atomic load.
    if (status_.load() & kNotMixed) return 2;
    NotifyCall lips(*this);
    int argument = 0;
    bool added = false;
    {
        FCLock guard(lock_);
        FCWaveBlock* block = ready_.popFront();
        if (!block) {
            // Nothing decoded yet while the decoder goes on: an underrun,
            // not the end.
            if (decoder_ && !hasBits(kDecoderEnded)) return 2;
            if (!hasBits(kRepeat)) {
                // The waiting bit makes later calls return 2 at the top, so the 0 for having run
                // out is reported once.
                setBits(kWaiting);
                return 0;
            }
            // The repeat's wait counts from now: its timer runs before the
            // channel shows that it waits.
            setTimer(0);
            setBits(kWaiting);
            return 2;
        }
        added = block->addTo(accumulator, left_, right_);
        // The block only changes queue, so mixing neither allocates nor frees memory.
        block->flags |= FCWaveBlock::kSilent;
        free_.pushBack(block);
        // The object and its argument are read together under the lock, and the call is made after
        // it is released, so a notice may take the lock from another thread.
        lips.take(notify_);
        argument = notifyArgument_;
    }
    if (FCWaveNotify* notify = lips.get()) {
        if (added) {
            notify->onSound(argument);
        } else {
            notify->onSilent(argument);
        }
    }
    return 1;
}

bool FCWaveChannel::decodeOne(FCWaveBlock& block) {
    // What is skipped is not played: it is neither filtered nor heard in
    // the echo.
    if (skipping_) return decodeRaw(block);
    // The filter pulls its input through the callback, and this path returns before the echo, so a
    // channel with a filter bit does not pass through applyEcho.
    if (hasBits(kFilterBits)) return lowPass_.next(block, [this](FCWaveBlock& raw) { return decodeRaw(raw); });
    const bool filled = decodeRaw(block);
    // The filter bits were handled above, so here the mask amounts to 0x0F00. A bit such as 0x200
    // keeps the history up to date even without kEcho.
    if (filled && hasBits(kEffectBits)) applyEcho(block);
    return filled;
}

bool FCWaveChannel::decodeRaw(FCWaveBlock& block) {
    if (!decoder_ || hasBits(kDecoderEnded)) return false;
    bool filled = decoder_->decodeBlock(block);
    if (!filled) {
        // Set first and withdrawn only if a loop delivers a block, so a failed restart leaves the
        // stream ended.
        setBits(kDecoderEnded);
        if (!skipping_) {
            // A repeat with no pause turns into a gapless loop. Since loopValue_ is 0, restartLoop
            // does not count it down and it goes on without limit.
            if (hasBits(kRepeat) && loopValue_ == 0) {
                clearBits(kRepeat);
                setBits(kLoop);
            }
            if (hasBits(kLoop)) {
                filled = restartLoop(block);
                if (filled) clearBits(kDecoderEnded);
            }
        }
    }
    return filled;
}

bool FCWaveChannel::restartLoop(FCWaveBlock& block) {
    decoder_->rewind();
    if (loopStart_ > 0) {
        // skip does nothing while the ended bit is set, so it is cleared first. If the bit is back
        // afterwards, the loop start lies at or beyond the end of the stream and the loop is given
        // up.
        clearBits(kDecoderEnded);
        skip(loopStart_);
        if (hasBits(kDecoderEnded)) return false;
    }
    // Asks the decoder directly, not through decodeRaw, so a stream that delivers nothing cannot
    // restart itself endlessly.
    const bool filled = decoder_->decodeBlock(block);
    // A value of 3 allows three restarts, four passes in total, and then kLoop goes off. A value
    // of 0 from the beginning is never counted.
    if (loopValue_ != 0) {
        --loopValue_;
        if (loopValue_ == 0) clearBits(kLoop);
    }
    return filled;
}

pf::DWORD FCWaveChannel::decodeAhead(int n) {
    // The shift puts kDecoderEnded in bit 0, kPlaying in bit 1, kWaiting in bit 4 and kIdle in bit
    // 5 of the result.
    if (hasBits(kDecoderEnded)) return status_.load() >> 26;
    FCLock guard(lock_);
    for (int i = 0; i < n; ++i) {
        // The block stays at the head of the free queue until it is filled, so a failed decode
        // loses nothing.
        FCWaveBlock* block = free_.front();
        if (!block) break;
        if (!decodeOne(*block)) break;
        ready_.pushBack(free_.popFront());
    }
    return status_.load() >> 26;
}

void FCWaveChannel::decode() {
    FCLock guard(lock_);
    // With kLoop on, the stream would start over at its end and this loop would go on allocating.
    // The bit is put back on both ways out, the exception included.
    const bool looping = hasBits(kLoop);
    clearBits(kLoop);
    for (;;) {
        FCWaveBlock* block = free_.popFront();
        if (!block) {
            try {
                block = new FCWaveBlock(FCWaveBlock::kBytes, id_);
            } catch (const NotEnoughMemoryException&) {
                block = nullptr;
            } catch (const std::bad_alloc&) {
                block = nullptr;
            }
            if (!block) {
                if (looping) setBits(kLoop);
                throw NotEnoughMemoryException(kDecodeCaption);
            }
        }
        if (!decodeOne(*block)) {
            // The block was already taken from the free queue and no queue owns it, so it has to
            // be deleted here.
            delete block;
            break;
        }
        ready_.pushBack(block);
    }
    if (looping) setBits(kLoop);
}

void FCWaveChannel::skip(int bytes) {
    // Whole frames only: part of one would swap left and right, or split a
    // sample, from there on.
    bytes -= bytes % FCWaveBlock::kFrameBytes;
    // Skips of 16 bytes or less are ignored.
    if (!decoder_ || hasBits(kDecoderEnded) || bytes <= 16) return;
    FCLock guard(lock_);
    skipping_ = true;
    // Such a decoder can only be skipped by whole blocks, and the remainder is still played: 20000
    // bytes skip two blocks, 16384 bytes.
    if (decoder_->writesWholeBlocks()) {
        FCWaveBlock piece(FCWaveBlock::kBytes, id_);
        piece.flags |= FCWaveBlock::kNoAnalysis;
        for (int blocks = bytes / FCWaveBlock::kBytes; blocks > 0; --blocks) {
            if (!decodeOne(piece)) break;
        }
    } else {
        int whole = bytes / kBytesPerSecond;
        int rest = bytes % kBytesPerSecond;
        // Avoids a very short last piece by joining it to the second before it. For 177400 bytes,
        // whole is 1 and rest 1000, which becomes whole 0 and one piece of 177400.
        if (whole > 0 && rest < 4096) {
            --whole;
            rest += kBytesPerSecond;
        }
        bool delivered = true;
        if (whole > 0) {
            FCWaveBlock piece(kBytesPerSecond, id_);
            piece.flags |= FCWaveBlock::kNoAnalysis;
            for (int i = 0; i < whole && delivered; ++i) delivered = decodeOne(piece);
        }
        if (delivered && rest > 0) {
            FCWaveBlock piece(rest, id_);
            piece.flags |= FCWaveBlock::kNoAnalysis;
            decodeOne(piece);
        }
    }
    skipping_ = false;
}

void FCWaveChannel::applyEcho(FCWaveBlock& block) {
    // The newest dry copy goes first; the oldest block takes it.
    std::rotate(history_.begin(), history_.end() - 1, history_.end());
    // Copied before any echo is added, so echoes are made from dry sound and do not feed back.
    // Only pointers were rotated; history_[k] is now the output k blocks ago, and history_[0] the
    // present one.
    history_.front()->copyFrom(block);
    if (!hasBits(kEcho)) return;
    int delay = echoDelay_;
    int level = std::clamp(echoLevel_, 0, 256);
    // The first echo comes on top of the repeats: with level 128, delay 3000 and 2 repeats, it
    // adds 128 at 3000, 64 at 5048 and 32 at 7096 frames.
    for (int i = 0; i <= echoRepeats_ && level > 0; ++i) {
        // A repeat beyond the oldest history block has nothing to add.
        if (delay > kEchoReach) break;
        mixEcho(block, delay, level);
        level /= 2;
        delay += FCWaveBlock::kFrames;
    }
}

void FCWaveChannel::mixEcho(FCWaveBlock& block, int delay, int level) {
    if (delay <= 0) return;
    // The echo usually straddles two history blocks. A delay of 3000 gives c = 952 and k = 2: the
    // first 952 frames come from history_[2], frame 1096 on, and the other 1096 from the start of
    // history_[1]. A delay of exactly 2048 gives c = 0 and k = 1, one whole block.
    const int c = delay % FCWaveBlock::kFrames;
    const std::size_t k = static_cast<std::size_t>((delay - 1) / FCWaveBlock::kFrames + 1);
    if (k >= history_.size()) return;
    bool added = false;
    if (c == 0) {
        added = addEcho(block, 0, *history_[k], 0, FCWaveBlock::kFrames, level);
    } else {
        added = addEcho(block, 0, *history_[k], FCWaveBlock::kFrames - c, c, level);
        // The call stands before the or, so that it runs even when the first part has already
        // added something.
        added = addEcho(block, c, *history_[k - 1], 0, FCWaveBlock::kFrames - c, level) || added;
    }
    // The echo sounds in a block that was decoded silent.
    if (added) block.flags &= ~FCWaveBlock::kSilent;
}

void FCWaveChannel::setVolume(int left, int right) {
    FCLock guard(lock_);
    if (left >= 0) left_ = left > 0 ? curveVolume(left) : 0;
    if (right >= 0) right_ = right > 0 ? curveVolume(right) : 0;
}

void FCWaveChannel::startFade(int leftTarget, int rightTarget, int durationMs) {
    // The channel has a single timer, and in repeat mode onTimer takes it for the end of the
    // pause, so a fade cannot use it.
    if (hasBits(kRepeat)) {
        setVolume(leftTarget, rightTarget);
        return;
    }
    FCLock guard(lock_);
    fadeEvent_.reset();
    // Starts from the volumes as they are now, so a fade begun during another goes on without a
    // jump.
    fadeStartLeft_ = left_;
    fadeStartRight_ = right_;
    fadeTargetLeft_ = leftTarget < 0 ? left_ : curveVolume(leftTarget);
    fadeTargetRight_ = rightTarget < 0 ? right_ : curveVolume(rightTarget);
    // 250 ms gives 3 steps. A duration of 0 still gives one, so the change comes with the first
    // tick and not at once.
    fadeSteps_ = std::max(durationMs, 0) / kFadeStepMs + 1;
    fadeCount_ = 0;
    // A fade already running keeps its timer, and the next tick works with the new targets.
    if (timerId_ == 0) setTimer(kFadeStepMs);
}

bool FCWaveChannel::onTimer(pf::UINT_PTR timerId) {
    // Zero means that no timer is set, so a channel without one does not claim a message.
    if (timerId == 0 || timerId != timerId_) return false;
    if (hasBits(kRepeat)) {
        repeatFromStart();
    } else {
        fadeStep();
    }
    return true;
}

void FCWaveChannel::fadeStep() {
    FCLock guard(lock_);
    ++fadeCount_;
    if (fadeCount_ < fadeSteps_) {
        // Multiplies before dividing to keep precision: from 256 to 0 in 3 steps gives 171, then
        // 86. The last step assigns the target itself, so rounding leaves no remainder.
        left_ = fadeStartLeft_ + (fadeTargetLeft_ - fadeStartLeft_) * fadeCount_ / fadeSteps_;
        right_ = fadeStartRight_ + (fadeTargetRight_ - fadeStartRight_) * fadeCount_ / fadeSteps_;
        return;
    }
    left_ = fadeTargetLeft_;
    right_ = fadeTargetRight_;
    killTimer();
    fadeEvent_.set();
}

void FCWaveChannel::repeatFromStart() {
    // A system timer keeps firing until it is killed, and the pause must end only once.
    killTimer();
    FCLock guard(lock_);
    recycleReady();
    if (decoder_) decoder_->rewind();
    lowPass_.reset();
    // Both bits go before decoding: kDecoderEnded would stop decodeAhead, and kWaiting would keep
    // the mixer away.
    clearBits(kWaiting | kDecoderEnded);
    decodeAhead(8);
}

void FCWaveChannel::setDelayTimer(int seconds) {
    if (!hasBits(kRepeat)) return;
    // A delay of 0 does not mean at once: setTimer replaces it with the pause of loopValue_
    // seconds.
    setTimer(static_cast<pf::UINT>(std::max(seconds, 0)) * 1000u);
}

void FCWaveChannel::setTimer(pf::UINT ms) {
    if (hasBits(kRepeat) && ms == 0) ms = static_cast<pf::UINT>(loopValue_) * 1000u;
    // Without a window the system chooses the id and posts the timer's messages to the calling
    // thread's queue.
    timerId_ = pf::SetTimer(nullptr, 0, ms);
}

bool FCWaveChannel::killTimer() {
    // The exchange lets only one caller get the id, and from then on onTimer refuses a message
    // already queued.
    const pf::UINT_PTR id = timerId_.exchange(0);
    if (id == 0) return false;
    // A timer of another thread cannot be killed here; the device kills a
    // timer that no channel takes when it fires.
    pf::KillTimer(nullptr, id);
    return true;
}

void FCWaveChannel::setNotify(FCWaveNotify* notify, int argument) {
    // Replacing an object does not wait for a call of the old one that is still running;
    // detachNotify does.
    FCLock guard(lock_);
    notify_ = notify;
    notifyArgument_ = argument;
}

void FCWaveChannel::setEndNotify(FCWaveNotify* notify, int argument) {
    FCLock guard(lock_);
    endNotify_ = notify;
    endNotifyArgument_ = argument;
}

bool FCWaveChannel::detachNotify(int bits) {
    FCWaveNotify* droppedEnd = nullptr;
    FCWaveNotify* droppedLips = nullptr;
    bool none = false;
    {
        FCLock guard(lock_);
        // Swapping with a null pointer takes the object and clears the member in one go, so no
        // later call can pick it up.
        if (bits & 1) std::swap(droppedEnd, endNotify_);
        if (bits & 2) std::swap(droppedLips, notify_);
        none = !endNotify_ && !notify_;
    }
    // Outside the lock: a notice in progress may need it to finish.
    if (droppedEnd) waitNotifyCalls(droppedEnd);
    // An object attached in both roles is waited for once.
    if (droppedLips && droppedLips != droppedEnd) waitNotifyCalls(droppedLips);
    return none;
}

void FCWaveChannel::listNotifyCall(const FCWaveNotify* notify) {
    std::lock_guard<std::mutex> hold(callsLock_);
    calls_.emplace_back(notify, pf::GetCurrentThreadId());
}

void FCWaveChannel::unlistNotifyCall(const FCWaveNotify* notify) {
    {
        std::lock_guard<std::mutex> hold(callsLock_);
        // Removes a single entry, so that a nested call of the same object on this thread stays
        // listed.
        const auto call = std::find(calls_.begin(), calls_.end(), std::make_pair(notify, pf::GetCurrentThreadId()));
        if (call != calls_.end()) calls_.erase(call);
    }
    // Wakes every waiter, as each may be waiting for a different object and checks the list again
    // for its own.
    callsEnded_.notify_all();
}

void FCWaveChannel::waitNotifyCalls(const FCWaveNotify* notify) {
    const pf::DWORD self = pf::GetCurrentThreadId();
    std::unique_lock<std::mutex> hold(callsLock_);
    // A call on this thread is the notice that detaches: it cannot end
    // before the detach does.
    callsEnded_.wait(hold, [&] {
        return std::none_of(calls_.begin(), calls_.end(),
                            [&](const auto& call) { return call.first == notify && call.second != self; });
    });
}

void FCWaveChannel::release() {
    // Set before waiting for the lock, so that mixInto already turns away while another thread
    // holds it.
    setBits(kIdle);
    FCLock guard(lock_);
    fadeEvent_.set();
    releaseDecoder();
    freeBlocks();
}

pf::DWORD FCWaveChannel::getStatus() const { return hasDecoder() ? status_.load() : 0; }

int FCWaveChannel::getLeftVolume() const {
    FCLock guard(lock_);
    return left_;
}

int FCWaveChannel::getRightVolume() const {
    FCLock guard(lock_);
    return right_;
}

int FCWaveChannel::getFadeStepCount() const {
    FCLock guard(lock_);
    // Keeps its last value after a fade has ended, until the next startFade sets it to 0.
    return fadeCount_;
}

bool FCWaveChannel::hasDecoder() const {
    FCLock guard(lock_);
    return decoder_ != nullptr;
}

std::size_t FCWaveChannel::getReadyCount() const {
    FCLock guard(lock_);
    return ready_.getCount();
}

std::size_t FCWaveChannel::getFreeCount() const {
    FCLock guard(lock_);
    return free_.getCount();
}
