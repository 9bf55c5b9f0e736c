#include "foundation/UxCompressLzssOrg.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "foundation/Diagnostic.h"
#include "foundation/FCFile.h"
#include "foundation/FCHeap.h"
#include "foundation/FileRemaining.h"
#include "foundation/LzMatchCopy.h"

using pf::BYTE;

namespace {

constexpr int kOrgRingMask = UxCompressLzssOrg::kRingSize - 1;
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
        const int writePosition = static_cast<int>((kStartPosition + produced) & kOrgRingMask);
        const std::size_t distance = static_cast<std::size_t>(((writePosition - position - 1) & kOrgRingMask) + 1);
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
        for (int i = 0; i < length; ++i) put(ring_[(position + i) & kOrgRingMask]);
        return true;
    }

    int count() const { return static_cast<int>(at_ - begin_); }

private:
    void put(BYTE c) {
        ring_[r_] = c;
        r_ = (r_ + 1) & kOrgRingMask;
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
constexpr char kEncoderCaption[] = "UxCompressLzssOrg - encode";

// Sizes are not negative and a buffer with a size has an address.
bool usableBuffers(const BYTE* out, int outCapacity, const BYTE* in, int inLength) {
    return outCapacity >= 0 && inLength >= 0 && (out != nullptr || outCapacity == 0) &&
           (in != nullptr || inLength == 0);
}

}  // namespace

struct UxCompressLzssOrg::Tree {
    static constexpr int kNil = kRingSize;

    void init();
    // Inserts the string at r, leaving the longest match in matchPosition
    // and matchLength.
    void insert(int r);
    void remove(int p);

    // Window plus a copy of positions 0..16 behind it, so that an 18-byte
    // comparison never wraps.
    std::array<BYTE, kRingSize + kMaxMatch - 1> ring{};
    std::array<std::int32_t, kRingSize + 1> parent{};
    std::array<std::int32_t, kRingSize + 1> left{};
    // right[kRingSize + 1 + c] is the root of the tree of strings starting with c.
    std::array<std::int32_t, kRingSize + 257> right{};
    std::int32_t matchPosition = 0;
    std::int32_t matchLength = 0;
};

UxCompressLzssOrg::UxCompressLzssOrg() = default;

UxCompressLzssOrg::~UxCompressLzssOrg() = default;

UxCompressLzssOrg::Tree& UxCompressLzssOrg::tree() {
    if (!tree_) tree_.reset(new (std::nothrow) Tree());
    if (!tree_) throw NotEnoughMemoryException(kEncoderCaption);
    return *tree_;
}

UxCompressLzss2& UxCompressLzssOrg::lzss2() {
    if (!lzss2_) lzss2_.reset(new (std::nothrow) UxCompressLzss2());
    if (!lzss2_) throw NotEnoughMemoryException(kEncoderCaption);
    return *lzss2_;
}

int UxCompressLzssOrg::encodeToBuffer(BYTE* out, int outCapacity, const BYTE* in, int inLength, int mode) {
    if (mode < 0 || mode > 3) return 0;
    if (mode == 3) return lzss2().encodeToBuffer(in, inLength, out, outCapacity);
    if (inLength <= 0 || in == nullptr || out == nullptr || outCapacity <= 0) return 0;
    LzssBufferBlocks sink(out, outCapacity);
    return encodeLzss(in, inLength, sink) ? sink.written() : 0;
}

bool UxCompressLzssOrg::encodeToFile(FCFile& file, const BYTE* in, int inLength, int mode) {
    if (mode < 0 || mode > 3) return false;
    if (inLength <= 0 || in == nullptr) return true;
    if (mode == 3) return lzss2().encodeToFile(in, inLength, file);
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
    std::array<BYTE, kRingSize> ring{};
    LzssTransparentSink sink(out, outCapacity, mode == 1 ? BYTE{0} : BYTE{0xFE}, ring.data());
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

void UxCompressLzssOrg::Tree::init() {
    std::fill(right.begin() + kRingSize + 1, right.end(), kNil);
    std::fill(parent.begin(), parent.begin() + kRingSize, kNil);
}

// Inserts the string of kMaxMatch bytes at r into the tree of its first
// byte and leaves the longest match met on the way in matchPosition and
// matchLength. A full-length match replaces the old node, so the most
// recent position is found among equal strings.
void UxCompressLzssOrg::Tree::insert(int r) {
    int cmp = 1;
    const BYTE* key = &ring[r];
    int p = kRingSize + 1 + key[0];
    right[r] = left[r] = kNil;
    matchLength = 0;
    for (;;) {
        if (cmp >= 0) {
            if (right[p] == kNil) {
                right[p] = r;
                parent[r] = p;
                return;
            }
            p = right[p];
        } else {
            if (left[p] == kNil) {
                left[p] = r;
                parent[r] = p;
                return;
            }
            p = left[p];
        }
        int i = 1;
        for (; i < kMaxMatch; ++i) {
            cmp = key[i] - ring[p + i];
            if (cmp != 0) break;
        }
        if (i > matchLength) {
            matchPosition = p;
            matchLength = i;
            if (matchLength >= kMaxMatch) break;
        }
    }
    parent[r] = parent[p];
    left[r] = left[p];
    right[r] = right[p];
    parent[left[p]] = r;
    parent[right[p]] = r;
    if (right[parent[p]] == p) {
        right[parent[p]] = r;
    } else {
        left[parent[p]] = r;
    }
    parent[p] = kNil;
}

void UxCompressLzssOrg::Tree::remove(int p) {
    if (parent[p] == kNil) return;
    int q;
    if (right[p] == kNil) {
        q = left[p];
    } else if (left[p] == kNil) {
        q = right[p];
    } else {
        q = left[p];
        if (right[q] != kNil) {
            do {
                q = right[q];
            } while (right[q] != kNil);
            right[parent[q]] = left[q];
            parent[left[q]] = parent[q];
            left[q] = left[p];
            parent[left[p]] = q;
        }
        right[q] = right[p];
        parent[right[p]] = q;
    }
    parent[q] = parent[p];
    if (right[parent[p]] == p) {
        right[parent[p]] = q;
    } else {
        left[parent[p]] = q;
    }
    parent[p] = kNil;
}

template <class Sink>
bool UxCompressLzssOrg::encodeLzss(const BYTE* in, int inLength, Sink& sink) {
    if (inLength <= 0 || in == nullptr) return true;
    Tree& t = tree();
    t.init();
    t.ring.fill(0);
    const BYTE* ip = in;
    const BYTE* const inEnd = in + inLength;

    BYTE block[kMaxBlock];
    int blockCount = 1;
    unsigned mask = 1;
    block[0] = 0;

    int s = 0;
    int r = kStartPosition;
    int lookahead = 0;
    for (; lookahead < kMaxMatch && ip != inEnd; ++lookahead) t.ring[r + lookahead] = *ip++;
    for (int i = 1; i <= kMaxMatch; ++i) t.insert(r - i);
    t.insert(r);
    do {
        if (t.matchLength > lookahead) t.matchLength = lookahead;
        if (t.matchLength <= kThreshold) {
            t.matchLength = 1;
            block[0] = static_cast<BYTE>(block[0] | mask);
            block[blockCount++] = t.ring[r];
        } else {
            block[blockCount++] = static_cast<BYTE>(t.matchPosition);
            block[blockCount++] =
                static_cast<BYTE>(((t.matchPosition >> 4) & 0xF0) | (t.matchLength - (kThreshold + 1)));
        }
        mask <<= 1;
        if (mask == 0x100) {
            if (!sink.put(block, blockCount)) return false;
            block[0] = 0;
            blockCount = 1;
            mask = 1;
        }
        const int lastMatchLength = t.matchLength;
        int i = 0;
        for (; i < lastMatchLength && ip != inEnd; ++i) {
            t.remove(s);
            t.ring[s] = *ip;
            if (s < kMaxMatch - 1) t.ring[s + kRingSize] = *ip;
            ++ip;
            s = (s + 1) & kOrgRingMask;
            r = (r + 1) & kOrgRingMask;
            t.insert(r);
        }
        for (; i < lastMatchLength; ++i) {
            t.remove(s);
            s = (s + 1) & kOrgRingMask;
            r = (r + 1) & kOrgRingMask;
            if (--lookahead != 0) t.insert(r);
        }
    } while (lookahead > 0);
    return blockCount == 1 || sink.put(block, blockCount);
}
