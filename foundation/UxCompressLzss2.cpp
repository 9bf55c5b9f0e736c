/*
 * Packs bytes into an LZSS stream and unpacks it again. The stream is a 4-byte length, the first
 * byte as it stands, then tokens whose flag bits are gathered in bytes placed before the data they
 * describe, and an end code. The encode methods reset the state, choose memory or file for each
 * side and run encodeStream, which moves through a ring of recent input: insert chains a position
 * by hash, findMatch walks that chain and emitToken writes the result. decode uses none of this
 * state.
 */
#include "foundation/UxCompressLzss2.h"

#include <algorithm>

#include "foundation/Diagnostic.h"
#include "foundation/FCFile.h"
#include "foundation/LzMatchCopy.h"
#include "foundation/UxCompressAlgorithm.h"

using pf::BYTE;

namespace {

constexpr int kRingMask = UxCompressLzss2::kRingSize - 1;
constexpr int kMaxMatch = UxCompressLzss2::kMaxMatch;
// The first byte of the input goes to the ring position 256 before its end;
// everything before it starts as 0 and is never a match candidate.
constexpr int kFirstPosition = UxCompressLzss2::kRingSize - kMaxMatch;
constexpr int kNone = -1;
constexpr int kMaxRun = 255;
constexpr int kLzss2HeaderSize = 4;
constexpr char kEncodeFileCaption[] = "UxCompressLzss2 - encodeFile";

// Releases the file buffers however the encode ends.
class ReleaseOnExit {
public:
    explicit ReleaseOnExit(UxCompressLzss2& codec) : codec_(codec) {}
    ~ReleaseOnExit() { codec_.release(); }
    ReleaseOnExit(const ReleaseOnExit&) = delete;
    ReleaseOnExit& operator=(const ReleaseOnExit&) = delete;

private:
    UxCompressLzss2& codec_;
};

}  // namespace

UxCompressLzss2::UxCompressLzss2() { reset(); }

UxCompressLzss2::~UxCompressLzss2() { release(); }

void UxCompressLzss2::reset() {
    ring_.fill(0);
    runLength_.fill(0);
    older_.fill(kNone);
    newer_.fill(kNone);
    head_.fill(kNone);
    tail_.fill(kNone);
    firstCandidate_ = kNone;
    repeatCounter_ = 0;
    bestDistance_ = 0;
    matchLength_ = 0;
    bitAccumulator_ = 0;
    bitCount_ = 0;
    pending_.fill(0);
    // Slot 0 is kept for the flag byte, which is known only after the data that follows it.
    pendingCount_ = 1;
    clearCounters();
}

void UxCompressLzss2::release() {
    inputBuffer_.free();
    outputBuffer_.free();
    clearCounters();
}

// With source_ and destination_ null, refill finds no more input and write goes to the caller's
// memory. Encoders set their fields after reset, which would wipe them.
void UxCompressLzss2::clearCounters() {
    input_ = nullptr;
    inputLeft_ = 0;
    output_ = nullptr;
    outputLeft_ = 0;
    source_ = nullptr;
    destination_ = nullptr;
}

int UxCompressLzss2::encodeToBuffer(const BYTE* in, int inLength, BYTE* out, int outCapacity) {
    if (inLength < 0 || (inLength > 0 && in == nullptr) || out == nullptr || outCapacity < 0) return 0;
    reset();
    input_ = in;
    inputLeft_ = inLength;
    output_ = out;
    outputLeft_ = outCapacity;
    if (!encodeStream(static_cast<std::uint32_t>(inLength))) return 0;
    const int written = outCapacity - outputLeft_;
    return written > kLzss2HeaderSize ? written : 0;
}

bool UxCompressLzss2::encodeFile(FCFile& source, FCFile& destination, pf::DWORD decodedLength) {
    reset();
    // Made before the first allocation, so a throw from there or from encodeIntoFile also frees
    // the buffers.
    ReleaseOnExit releaseBuffers(*this);
    if (!inputBuffer_.allocate(kFileBufferSize)) throw NotEnoughMemoryException(kEncodeFileCaption);
    source_ = &source;
    input_ = static_cast<const BYTE*>(inputBuffer_.get());
    return encodeIntoFile(destination, decodedLength);
}

bool UxCompressLzss2::encodeToFile(const BYTE* in, int inLength, FCFile& destination) {
    if (inLength < 0 || (inLength > 0 && in == nullptr)) return false;
    reset();
    ReleaseOnExit releaseBuffers(*this);
    input_ = in;
    inputLeft_ = inLength;
    return encodeIntoFile(destination, static_cast<std::uint32_t>(inLength));
}

bool UxCompressLzss2::encodeIntoFile(FCFile& destination, std::uint32_t decodedLength) {
    if (!outputBuffer_.allocate(kFileBufferSize)) throw NotEnoughMemoryException(kEncodeFileCaption);
    destination_ = &destination;
    output_ = static_cast<BYTE*>(outputBuffer_.get());
    outputLeft_ = kFileBufferSize;
    return encodeStream(decodedLength) && flushOutput();
}

int UxCompressLzss2::nextByte() {
    if (inputLeft_ == 0 && !refill()) return -1;
    --inputLeft_;
    return *input_++;
}

bool UxCompressLzss2::refill() {
    if (!source_) return false;
    const pf::DWORD got = source_->read(inputBuffer_.get(), kFileBufferSize);
    // The source is read once to its end.
    if (got == 0) source_ = nullptr;
    input_ = static_cast<const BYTE*>(inputBuffer_.get());
    inputLeft_ = static_cast<int>(std::min<pf::DWORD>(got, kFileBufferSize));
    return inputLeft_ > 0;
}

bool UxCompressLzss2::write(const BYTE* bytes, int count) {
    if (!destination_) {
        if (count > outputLeft_) return false;
        std::copy(bytes, bytes + count, output_);
        output_ += count;
        outputLeft_ -= count;
        return true;
    }
    // The output buffer goes to the file whenever it is full.
    while (count > 0) {
        const int n = std::min(count, outputLeft_);
        std::copy(bytes, bytes + n, output_);
        output_ += n;
        outputLeft_ -= n;
        bytes += n;
        count -= n;
        if (outputLeft_ == 0 && !flushOutput()) return false;
    }
    return true;
}

bool UxCompressLzss2::flushOutput() {
    auto* begin = static_cast<BYTE*>(outputBuffer_.get());
    const auto count = static_cast<pf::DWORD>(output_ - begin);
    output_ = begin;
    outputLeft_ = kFileBufferSize;
    return count == 0 || destination_->write(begin, count) == count;
}

bool UxCompressLzss2::encodeStream(std::uint32_t decodedLength) {
    // The length goes out high byte first: 1000 becomes 0, 0, 3, 232. decode steps over it and
    // stops at the end code instead.
    const BYTE header[kLzss2HeaderSize] = {static_cast<BYTE>(decodedLength >> 24), static_cast<BYTE>(decodedLength >> 16),
                                      static_cast<BYTE>(decodedLength >> 8), static_cast<BYTE>(decodedLength)};
    if (!write(header, kLzss2HeaderSize)) return false;

    int count = 0;
    for (int c; count < kMaxMatch && (c = nextByte()) >= 0; ++count) ring_[kFirstPosition + count] = static_cast<BYTE>(c);
    if (count == 0) return true;

    insert(kFirstPosition);
    if (!write(&ring_[kFirstPosition], 1)) return false;

    // Look-ahead bytes from kFirstPosition + 1 on.
    int lookahead = count - 1;
    if (const int c = nextByte(); c >= 0) {
        // This byte completes the look-ahead of the second position. It is stored twice because
        // the ring's start is repeated past its end, which lets comparisons run on without
        // wrapping.
        ring_[0] = ring_[kRingSize] = static_cast<BYTE>(c);
        ++lookahead;
    }
    if (lookahead > 0) {
        int r = kFirstPosition + 1;
        // s is where the next input byte goes, 256 positions ahead of r round the ring; both move
        // together.
        int s = 1;
        // Positions are unlinked before being overwritten once the ring has
        // come round to the first inserted position.
        bool wrapped = false;
        auto advance = [&] {
            if (s == kFirstPosition - 1) wrapped = true;
            s = (s + 1) & kRingMask;
            r = (r + 1) & kRingMask;
        };
        insert(r);
        while (lookahead > 0) {
            // The cap matters near the end of the input, where older bytes or zeros beyond the
            // look-ahead may happen to match.
            const int length = emitToken(r, std::min(findMatch(r), lookahead));
            if (length < 0) return false;
            int i = 0;
            // Each coded byte lets one new byte in. Positions inside a match are inserted too, so
            // later matches can begin there.
            for (int c; i < length && (c = nextByte()) >= 0; ++i) {
                if (wrapped) unlink(s);
                ring_[s] = static_cast<BYTE>(c);
                if (s < kMaxMatch - 1) ring_[s + kRingSize] = static_cast<BYTE>(c);
                advance();
                insert(r);
            }
            for (; i < length; ++i) {
                if (wrapped) unlink(s);
                advance();
                if (--lookahead != 0) insert(r);
            }
        }
    }

    // End code: flag bits 0 1, then 0 0 0.
    if (!putBits(1, 2)) return false;
    // A real match of this form carries at least 9 in its third byte, so the 0 there cannot be
    // mistaken for one.
    pending_[pendingCount_++] = 0;
    pending_[pendingCount_++] = 0;
    pending_[pendingCount_++] = 0;
    return flushFinal();
}

// Links p as the newest of its hash chain and leaves the former newest in firstCandidate_ for the
// findMatch that follows. Positions must come one after another, since repeatCounter_ carries a
// counted run forward: for aaaab the scan at the first a gives 3, and the next two positions take
// 2 and 1 without scanning.
void UxCompressLzss2::insert(int p) {
    if (repeatCounter_ > 0) {
        runLength_[p] = repeatCounter_;
    } else {
        const BYTE* a = &ring_[p];
        int run = 0;
        while (run < kMaxRun && a[run + 1] == a[0]) ++run;
        runLength_[p] = repeatCounter_ = run;
    }
    --repeatCounter_;

    const int h = hash(p);
    const int previous = head_[h];
    older_[p] = previous;
    newer_[p] = kNone;
    firstCandidate_ = previous;
    if (previous != kNone) {
        newer_[previous] = p;
    } else {
        tail_[h] = p;
    }
    head_[h] = p;
}

// Must run while p still holds its old byte, because the chain is looked up through hash(p) again.
// Positions leave in the order they came, so the walk from the oldest end normally meets p at
// once.
void UxCompressLzss2::unlink(int p) {
    const int h = hash(p);
    int q = tail_[h];
    while (q != kNone && q != p) q = newer_[q];
    if (q == kNone) return;
    const int o = older_[p];
    const int n = newer_[p];
    if (o != kNone) {
        newer_[o] = n;
    } else {
        tail_[h] = n;
    }
    if (n != kNone) {
        older_[n] = o;
    } else {
        head_[h] = o;
    }
    older_[p] = newer_[p] = kNone;
}

// Walks from the newest candidate to older ones and takes only a strictly longer match, so of
// equal lengths the nearest wins, which may fit the shorter token.
int UxCompressLzss2::findMatch(int r) {
    int best = 0;
    bestDistance_ = 0;
    const BYTE* a = &ring_[r];
    for (int c = firstCandidate_; c != kNone; c = older_[c]) {
        const int distance = (r - c) & kRingMask;
        // Distances grow along the chain, so the candidates after this one are out of reach as
        // well.
        if (distance > kMaxDistance) break;
        const BYTE* b = &ring_[c];
        if (best != 0) {
            // A candidate that differs just below or at the current best
            // length cannot be longer.
            bool agrees = true;
            for (int k = best; k >= 1 && k >= best - 3; --k) {
                if (a[k] != b[k]) {
                    agrees = false;
                    break;
                }
            }
            if (!agrees) continue;
        }
        // Both positions start with runs of the same byte at least this long.
        int k = std::min(runLength_[r], runLength_[c]);
        // k lies inside both runs, so one equal byte here proves all bytes up to k equal. For aaab
        // against aaaab the runs are 2 and 3, the test is at 2, and the next byte differs: length
        // 3.
        if (a[k] != b[k]) continue;
        while (++k < kMaxMatch && a[k] == b[k]) {
        }
        if (k > best) {
            best = k;
            bestDistance_ = distance;
            if (best == kMaxMatch) break;
        }
    }
    matchLength_ = best;
    return best;
}

// Returns how many bytes the token covers, or -1 when writing fails. Flag bits go first because
// putBits may send off the finished group, after which the data belongs to the new one.
int UxCompressLzss2::emitToken(int r, int length) {
    const int distance = bestDistance_;
    const unsigned far = static_cast<unsigned>(kMaxDistance - distance);
    if (length >= 2 && length <= 5 && distance <= 256) {
        if (!putBits(static_cast<unsigned>(length - 2), 4)) return -1;
        pending_[pendingCount_++] = static_cast<BYTE>(256 - distance);
    } else if (length >= 10) {
        if (!putBits(1, 2)) return -1;
        pending_[pendingCount_++] = static_cast<BYTE>(far >> 5);
        pending_[pendingCount_++] = static_cast<BYTE>(far << 3);
        pending_[pendingCount_++] = static_cast<BYTE>(length - 1);
    } else if (length >= 3) {
        if (!putBits(1, 2)) return -1;
        pending_[pendingCount_++] = static_cast<BYTE>(far >> 5);
        // The low three bits hold 1 to 7 for lengths 3 to 9, which leaves 0 to mark the longer
        // form above. With far 100 and length 5 the bytes are 3 and 35.
        pending_[pendingCount_++] = static_cast<BYTE>((far << 3) | static_cast<unsigned>(length - 2));
    } else {
        // A match of 2 at a distance above 256 also ends here, as no form holds it; the search
        // starts again one byte on.
        if (!putBits(1, 1)) return -1;
        pending_[pendingCount_++] = ring_[r];
        length = 1;
    }
    matchLength_ = length;
    return length;
}

// Bits enter high first, at most 4 onto at most 8 held, so sending one byte is enough. With 7 held
// and 4 added, 8 go out and 3 stay for the next flag byte.
bool UxCompressLzss2::putBits(unsigned bits, int count) {
    bitAccumulator_ = (bitAccumulator_ << count) | bits;
    bitCount_ += count;
    if (bitCount_ > 8) {
        // The flag byte is complete and the token after it has arrived: the
        // byte goes out with the data of the tokens whose bits it holds.
        bitCount_ -= 8;
        pending_[0] = static_cast<BYTE>(bitAccumulator_ >> bitCount_);
        bitAccumulator_ &= (1u << bitCount_) - 1;
        if (!write(pending_.data(), pendingCount_)) return false;
        pendingCount_ = 1;
    }
    return true;
}

bool UxCompressLzss2::flushFinal() {
    // decode takes flag bits from the top, so a partial byte is shifted up: the bits 01 alone
    // become 64.
    if (bitCount_ > 0) pending_[0] = static_cast<BYTE>(bitAccumulator_ << (8 - bitCount_));
    if (pendingCount_ > 1 && !write(pending_.data(), pendingCount_)) return false;
    pendingCount_ = 1;
    bitCount_ = 0;
    bitAccumulator_ = 0;
    return true;
}

int UxCompressLzss2::decode(BYTE* out, int outCapacity, const BYTE* in, int inLength) {
    constexpr int kFailed = UxCompressAlgorithm::kDecodeFailed;
    // One byte past the header is required, as the first byte is copied below without a further
    // test.
    if (out == nullptr || in == nullptr || inLength <= kLzss2HeaderSize || outCapacity < 1) return kFailed;
    const BYTE* ip = in + kLzss2HeaderSize;
    const BYTE* const inEnd = in + inLength;
    BYTE* op = out;
    BYTE* const outEnd = out + outCapacity;
    *op++ = *ip++;

    unsigned flags = 0;
    int bitsLeft = 0;
    // The next flag bit, or -1 when the stream ends where a flag byte is due.
    auto readBit = [&]() -> int {
        if (bitsLeft == 0) {
            if (ip == inEnd) return -1;
            flags = *ip++;
            bitsLeft = 8;
        }
        --bitsLeft;
        return static_cast<int>((flags >> bitsLeft) & 1u);
    };

    // Bounds are checked once per token.
    for (;;) {
        int bit = readBit();
        if (bit < 0) return kFailed;
        if (bit) {
            if (ip == inEnd || op == outEnd) return kFailed;
            *op++ = *ip++;
            continue;
        }
        std::size_t distance;
        std::size_t length;
        bit = readBit();
        if (bit < 0) return kFailed;
        if (bit) {
            if (inEnd - ip < 2) return kFailed;
            const unsigned word = (static_cast<unsigned>(ip[0]) << 8) | ip[1];
            ip += 2;
            distance = static_cast<std::size_t>(kMaxDistance - (word >> 3));
            length = word & 7u;
            if (length != 0) {
                length += 2;
            } else {
                if (ip == inEnd) return kFailed;
                const unsigned n = *ip++;
                // The distance means nothing in the end code, so this exit comes before the bounds
                // test. Bytes after it are not looked at.
                if (n == 0) break;
                length = n + 1;
            }
        } else {
            const int high = readBit();
            const int low = readBit();
            if (low < 0 || high < 0 || ip == inEnd) return kFailed;
            distance = 256 - static_cast<std::size_t>(*ip++);
            length = static_cast<std::size_t>(2 * high + low + 2);
        }
        // Comparing counts avoids forming pointers outside the buffer. A distance below the length
        // is allowed: the match then repeats bytes it is itself producing.
        if (distance > static_cast<std::size_t>(op - out) || length > static_cast<std::size_t>(outEnd - op)) {
            return kFailed;
        }
        copyLzMatch(op, distance, length);
        op += length;
    }
    return static_cast<int>(op - out);
}
