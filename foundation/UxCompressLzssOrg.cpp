#include "foundation/UxCompressLzssOrg.h"

#include <algorithm>
#include <cstring>

#include "foundation/Diagnostic.h"
#include "foundation/FCFile.h"
#include "foundation/FCHeap.h"
#include "foundation/FileRemaining.h"
#include "foundation/LzMatchCopy.h"

using pf::BYTE;

namespace {

constexpr int kRingMask = UxCompressLzssOrg::kRingSize - 1;
// The write position of a fresh ring.
constexpr int kStartPosition = UxCompressLzssOrg::kRingSize - UxCompressLzssOrg::kMaxMatch;
// A flag byte and eight references.
constexpr int kMaxBlock = 1 + 8 * 2;

// Mode 0: the output itself is the window. A reference names a ring
// position, which is the output byte a distance back; positions that no
// output byte has reached yet still hold the ring's initial 0.
class LzssOutputSink {
public:
    LzssOutputSink(BYTE* out, int capacity) : begin_(out), at_(out), end_(out + capacity) {}

    bool literal(BYTE c) {
        if (at_ == end_) return false;
        *at_++ = c;
        return true;
    }

    bool reference(int position, int length) {
        if (length > end_ - at_) return false;
        const std::size_t produced = static_cast<std::size_t>(at_ - begin_);
        const int writePosition = static_cast<int>((kStartPosition + produced) & kRingMask);
        const std::size_t distance = static_cast<std::size_t>(((writePosition - position - 1) & kRingMask) + 1);
        std::size_t n = static_cast<std::size_t>(length);
        if (distance > produced) {
            const std::size_t zeros = std::min(n, distance - produced);
            std::memset(at_, 0, zeros);
            at_ += zeros;
            n -= zeros;
        }
        copyLzMatch(at_, distance, n);
        at_ += n;
        return true;
    }

    int count() const { return static_cast<int>(at_ - begin_); }

private:
    BYTE* begin_;
    BYTE* at_;
    BYTE* end_;
};

// Modes 1 and 2: decoded bytes equal to the transparent value leave the
// output unchanged, so the window is the ring, which receives every byte.
class LzssTransparentSink {
public:
    LzssTransparentSink(BYTE* out, int capacity, BYTE transparent, BYTE* ring)
        : begin_(out), at_(out), end_(out + capacity), transparent_(transparent), ring_(ring) {}

    bool literal(BYTE c) {
        if (at_ == end_) return false;
        put(c);
        return true;
    }

    bool reference(int position, int length) {
        if (length > end_ - at_) return false;
        for (int i = 0; i < length; ++i) put(ring_[(position + i) & kRingMask]);
        return true;
    }

    int count() const { return static_cast<int>(at_ - begin_); }

private:
    void put(BYTE c) {
        ring_[r_] = c;
        r_ = (r_ + 1) & kRingMask;
        if (c != transparent_) *at_ = c;
        ++at_;
    }

    BYTE* begin_;
    BYTE* at_;
    BYTE* end_;
    BYTE transparent_;
    BYTE* ring_;
    int r_ = kStartPosition;
};

// Encoder blocks into the caller's buffer; the stream must stay strictly
// shorter than the capacity.
class LzssBufferBlocks {
public:
    LzssBufferBlocks(BYTE* out, int capacity) : out_(out), capacity_(capacity) {}

    bool put(const BYTE* block, int count) {
        if (written_ + count >= capacity_) return false;
        std::memcpy(out_ + written_, block, static_cast<std::size_t>(count));
        written_ += count;
        return true;
    }

    int written() const { return written_; }

private:
    BYTE* out_;
    int capacity_;
    int written_ = 0;
};

// Encoder blocks into a file, each one as soon as it is complete.
class LzssFileBlocks {
public:
    explicit LzssFileBlocks(FCFile& file) : file_(file) {}

    bool put(const BYTE* block, int count) {
        return file_.write(block, static_cast<pf::DWORD>(count)) == static_cast<pf::DWORD>(count);
    }

private:
    FCFile& file_;
};

constexpr char kDecodeFromFileCaption[] = "UxCompressLzssOrg - decodeFromFile";

// Sizes are not negative and a buffer with a size has an address.
bool usableBuffers(const BYTE* out, int outCapacity, const BYTE* in, int inLength) {
    return outCapacity >= 0 && inLength >= 0 && (out != nullptr || outCapacity == 0) &&
           (in != nullptr || inLength == 0);
}

}  // namespace

int UxCompressLzssOrg::encodeToBuffer(BYTE* out, int outCapacity, const BYTE* in, int inLength, int mode) {
    if (mode < 0 || mode > 3) return 0;
    if (mode == 3) return lzss2_.encodeToBuffer(in, inLength, out, outCapacity);
    if (inLength <= 0 || in == nullptr || out == nullptr || outCapacity <= 0) return 0;
    LzssBufferBlocks sink(out, outCapacity);
    return encodeLzss(in, inLength, sink) ? sink.written() : 0;
}

bool UxCompressLzssOrg::encodeToFile(FCFile& file, const BYTE* in, int inLength, int mode) {
    if (mode < 0 || mode > 3) return false;
    if (inLength <= 0 || in == nullptr) return true;
    if (mode == 3) return lzss2_.encodeToFile(in, inLength, file);
    LzssFileBlocks sink(file);
    return encodeLzss(in, inLength, sink);
}

int UxCompressLzssOrg::decodeFromFile(FCFile& file, BYTE* out, int outCapacity, int inLength, int mode) {
    if (inLength < 0) {
        const pf::INT64 left = bytesRemaining(file);
        if (left < 0 || left > INT32_MAX) return kDecodeFailed;
        inLength = static_cast<int>(left);
    }
    if (inLength == 0) return decode(out, outCapacity, nullptr, 0, mode);
    FCHeapPtr stream(static_cast<std::size_t>(inLength));
    if (!stream.get()) throw NotEnoughMemoryException(kDecodeFromFileCaption);
    // A file cut short of the length given is a truncated stream.
    if (file.read(stream.get(), static_cast<pf::DWORD>(inLength)) != static_cast<pf::DWORD>(inLength)) {
        return kDecodeFailed;
    }
    return decode(out, outCapacity, static_cast<const BYTE*>(stream.get()), inLength, mode);
}

int UxCompressLzssOrg::encode(BYTE** out, const BYTE* in, int inLength, int mode) {
    *out = nullptr;
    if (inLength < 0 || (in == nullptr && inLength > 0)) return 0;
    // The heap block must exist for the result to mean anything: failing to
    // get it raises rather than returning a result the caller could mistake.
    auto* buffer = static_cast<BYTE*>(
        FCHeap::malloc(static_cast<std::size_t>(inLength), FCHeap::kThrowOnFailure));
    const int written = encodeToBuffer(buffer, inLength, in, inLength, mode == 3 ? 3 : 0);
    if (written == 0 || written >= inLength) {
        if (inLength > 0) std::memcpy(buffer, in, static_cast<std::size_t>(inLength));
        *out = buffer;
        return inLength;
    }
    *out = buffer;
    return written;
}

int UxCompressLzssOrg::decode(BYTE* out, int outCapacity, const BYTE* in, int inLength, int mode) {
    if (mode < 0 || mode > 3) return 0;
    if (!usableBuffers(out, outCapacity, in, inLength)) return kDecodeFailed;
    if (mode == 3) return UxCompressLzss2::decode(out, outCapacity, in, inLength);
    if (mode == 0) {
        LzssOutputSink sink(out, outCapacity);
        return decodeLzss<false>(in, inLength, sink);
    }
    std::fill_n(ring_.begin(), kRingSize, BYTE{0});
    LzssTransparentSink sink(out, outCapacity, mode == 1 ? BYTE{0} : BYTE{0xFE}, ring_.data());
    return decodeLzss<false>(in, inLength, sink);
}

int UxCompressLzssOrg::decodeSwappedNibbles(BYTE* out, int outCapacity, const BYTE* in, int inLength) {
    if (!usableBuffers(out, outCapacity, in, inLength)) return kDecodeFailed;
    LzssOutputSink sink(out, outCapacity);
    return decodeLzss<true>(in, inLength, sink);
}

template <bool kSwappedNibbles, class Sink>
int UxCompressLzssOrg::decodeLzss(const BYTE* in, int inLength, Sink& sink) {
    const BYTE* ip = in;
    const BYTE* const end = in + inLength;
    while (end - ip > 1) {
        // A flag byte with nothing behind it is ignored.
        unsigned flags = *ip++;
        for (int item = 0; item < 8 && ip != end; ++item, flags >>= 1) {
            if (flags & 1u) {
                if (!sink.literal(*ip++)) return kDecodeFailed;
                continue;
            }
            // A reference cut after its first byte ends the stream.
            if (end - ip < 2) return sink.count();
            const int high = kSwappedNibbles ? ip[1] & 0x0F : ip[1] >> 4;
            const int lengthNibble = kSwappedNibbles ? ip[1] >> 4 : ip[1] & 0x0F;
            const int position = ip[0] | (high << 8);
            const int length = lengthNibble + kThreshold + 1;
            ip += 2;
            if (!sink.reference(position, length)) return kDecodeFailed;
        }
    }
    return sink.count();
}

void UxCompressLzssOrg::initTree() {
    std::fill(right_.begin() + kRingSize + 1, right_.end(), kNil);
    std::fill(parent_.begin(), parent_.begin() + kRingSize, kNil);
}

// Inserts the string of kMaxMatch bytes at r into the tree of its first
// byte and leaves the longest match met on the way in matchPosition_ and
// matchLength_. A full-length match replaces the old node, so the most
// recent position is found among equal strings.
void UxCompressLzssOrg::insertNode(int r) {
    int cmp = 1;
    const BYTE* key = &ring_[r];
    int p = kRingSize + 1 + key[0];
    right_[r] = left_[r] = kNil;
    matchLength_ = 0;
    for (;;) {
        if (cmp >= 0) {
            if (right_[p] == kNil) {
                right_[p] = r;
                parent_[r] = p;
                return;
            }
            p = right_[p];
        } else {
            if (left_[p] == kNil) {
                left_[p] = r;
                parent_[r] = p;
                return;
            }
            p = left_[p];
        }
        int i = 1;
        for (; i < kMaxMatch; ++i) {
            cmp = key[i] - ring_[p + i];
            if (cmp != 0) break;
        }
        if (i > matchLength_) {
            matchPosition_ = p;
            matchLength_ = i;
            if (matchLength_ >= kMaxMatch) break;
        }
    }
    parent_[r] = parent_[p];
    left_[r] = left_[p];
    right_[r] = right_[p];
    parent_[left_[p]] = r;
    parent_[right_[p]] = r;
    if (right_[parent_[p]] == p) {
        right_[parent_[p]] = r;
    } else {
        left_[parent_[p]] = r;
    }
    parent_[p] = kNil;
}

void UxCompressLzssOrg::deleteNode(int p) {
    if (parent_[p] == kNil) return;
    int q;
    if (right_[p] == kNil) {
        q = left_[p];
    } else if (left_[p] == kNil) {
        q = right_[p];
    } else {
        q = left_[p];
        if (right_[q] != kNil) {
            do {
                q = right_[q];
            } while (right_[q] != kNil);
            right_[parent_[q]] = left_[q];
            parent_[left_[q]] = parent_[q];
            left_[q] = left_[p];
            parent_[left_[p]] = q;
        }
        right_[q] = right_[p];
        parent_[right_[p]] = q;
    }
    parent_[q] = parent_[p];
    if (right_[parent_[p]] == p) {
        right_[parent_[p]] = q;
    } else {
        left_[parent_[p]] = q;
    }
    parent_[p] = kNil;
}

template <class Sink>
bool UxCompressLzssOrg::encodeLzss(const BYTE* in, int inLength, Sink& sink) {
    if (inLength <= 0 || in == nullptr) return true;
    initTree();
    ring_.fill(0);
    const BYTE* ip = in;
    const BYTE* const inEnd = in + inLength;

    BYTE block[kMaxBlock];
    int blockCount = 1;
    unsigned mask = 1;
    block[0] = 0;

    int s = 0;
    int r = kStartPosition;
    int lookahead = 0;
    for (; lookahead < kMaxMatch && ip != inEnd; ++lookahead) ring_[r + lookahead] = *ip++;
    for (int i = 1; i <= kMaxMatch; ++i) insertNode(r - i);
    insertNode(r);
    do {
        if (matchLength_ > lookahead) matchLength_ = lookahead;
        if (matchLength_ <= kThreshold) {
            matchLength_ = 1;
            block[0] = static_cast<BYTE>(block[0] | mask);
            block[blockCount++] = ring_[r];
        } else {
            block[blockCount++] = static_cast<BYTE>(matchPosition_);
            block[blockCount++] =
                static_cast<BYTE>(((matchPosition_ >> 4) & 0xF0) | (matchLength_ - (kThreshold + 1)));
        }
        mask <<= 1;
        if (mask == 0x100) {
            if (!sink.put(block, blockCount)) return false;
            block[0] = 0;
            blockCount = 1;
            mask = 1;
        }
        const int lastMatchLength = matchLength_;
        int i = 0;
        for (; i < lastMatchLength && ip != inEnd; ++i) {
            deleteNode(s);
            ring_[s] = *ip;
            if (s < kMaxMatch - 1) ring_[s + kRingSize] = *ip;
            ++ip;
            s = (s + 1) & kRingMask;
            r = (r + 1) & kRingMask;
            insertNode(r);
        }
        for (; i < lastMatchLength; ++i) {
            deleteNode(s);
            s = (s + 1) & kRingMask;
            r = (r + 1) & kRingMask;
            if (--lookahead != 0) insertNode(r);
        }
    } while (lookahead > 0);
    return blockCount == 1 || sink.put(block, blockCount);
}
