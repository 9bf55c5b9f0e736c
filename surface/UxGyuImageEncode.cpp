// UxGyuImage: encoding DIBs into GYU pictures.
#include <climits>
#include <cstring>

#include "foundation/FCCompress.h"
#include "foundation/FCHeap.h"
#include "foundation/FCString.h"
#include "surface/FCDib.h"
#include "surface/UxGyuImage.h"

namespace {

// These are the numbers FCCompress takes, separate from the payload mode bits in flags_; encode
// maps one to the other, and alpha streams use mode 0.
constexpr int kEncodeLzssMode = 0;
constexpr int kEncodeLzss2Mode = 3;
// Blocks shorter than this are stored unscrambled.
constexpr pf::DWORD kSmallestScrambled = 256;

// Both LZSS payload values lead to the same codec mode 0; they differ only in the bits stored in
// the flags.
bool isCompressedMode(pf::DWORD mode) {
    return mode == UxGyuHeader::kPayloadLzss || mode == UxGyuHeader::kPayloadLzssAlt ||
           mode == UxGyuHeader::kPayloadLzss2;
}

}  // namespace

// The first key form sets bit 30 and the second clears it, so key 5 is stored as 0x40000005 or as
// 5.
pf::LONG UxGyuImage::normalizeKey(pf::LONG key, bool secondForm) {
    const auto tagged = [secondForm](pf::DWORD value) { return secondForm ? value & ~kKeyTag : value | kKeyTag; };
    const auto result = static_cast<pf::LONG>(tagged(static_cast<pf::DWORD>(key)));
    // The tagging itself can produce a reserved value: 0x40000000 in the second form becomes 0,
    // which a reader would replace with its caller's key, and 0xBFFFFFFF in the first form becomes
    // −1, which means unscrambled. The replacement is tagged too, giving 0x1A3C0F96 or 0x5A3C0F96.
    if (result == 0 || result == kNoKey) return static_cast<pf::LONG>(tagged(kReplacementKey));
    return result;
}

// The bit is only a request to encode, which samples it and then rebuilds the flags from the
// payload mode, so call this before each encode.
void UxGyuImage::setSecondKeyForm(bool on) {
    if (on) {
        flags_ |= kFlagSecondKeyForm;
    } else {
        flags_ &= ~kFlagSecondKeyForm;
    }
}

bool UxGyuImage::encode(const FCDib& dib, pf::LONG key, pf::DWORD payloadMode) {
    // Has to be read before the header is reset and flags_ is assigned anew below.
    const bool secondForm = (flags_ & kFlagSecondKeyForm) != 0;
    // The old picture goes before the DIB is checked, so a refused DIB does not leave it in place.
    // Alpha and text blocks go as well, which is why they are added after encode.
    freeData();
    resetHeader();
    const pf::BITMAPINFOHEADER* header = dib.getHeader();
    const int bits = dib.bitDepth();
    const std::size_t size = dib.imageSize();
    // The codec takes its length as an int, hence the upper limit on the size.
    if (header == nullptr || dib.getBits() == nullptr || (bits != 8 && bits != 24 && bits != 32) ||
        (header->biCompression != pf::BI_RGB && header->biCompression != pf::BI_BITFIELDS) || size == 0 ||
        size > INT_MAX) {
        return false;
    }

    pf::LONG stored = key;
    if (stored == kCallerKey) {
        // Neither reserved value may come out of the generator: 0 asks for the caller's key and −1
        // means no scrambling.
        do {
            stored = static_cast<pf::LONG>(random_.next());
        } while (stored == 0 || stored == kNoKey);
    }
    // −1 has to bypass the tagging, which would turn it into a real key and scramble pixels meant
    // to stay plain.
    if (stored != kNoKey) stored = normalizeKey(stored, secondForm);

    magic_ = kMagic;
    flags_ = payloadMode & kPayloadMask;
    bitsPerPixel_ = static_cast<pf::DWORD>(bits);
    width_ = header->biWidth;
    height_ = header->biHeight;
    if (header->biCompression == pf::BI_BITFIELDS) {
        // With BI_BITFIELDS the three 4-byte colour masks follow the header where a palette would
        // be, so they are stored as three table entries.
        table_.setCopy(3, reinterpret_cast<const pf::RGBQUAD*>(dib.getInfo()->bmiColors));
        flags_ |= kFlagBitFields;
    } else if (bits <= 8 && dib.colorTable() != nullptr) {
        table_.setCopy(dib.colorCount(), dib.colorTable());
    }

    const pf::DWORD mode = payloadMode & kPayloadMask;
    std::size_t length = size;
    if (mode == kPayloadRaw) {
        colorData_ = copyBlock(dib.getBits(), size);
    } else if (isCompressedMode(mode)) {
        FCCompress codec;
        pf::BYTE* stream = nullptr;
        length = static_cast<std::size_t>(codec.encode(&stream, dib.getBits(), static_cast<int>(size),
                                                       mode == kPayloadLzss2 ? kEncodeLzss2Mode : kEncodeLzssMode));
        colorData_ = copyBlock(stream, length);
        FCCompress::freeBuffer(stream);
        // Pixels that do not shrink are kept as they are.
        if (length == size) flags_ = (flags_ & ~kPayloadMask) | kPayloadRaw;
    } else {
        return false;
    }
    // copyBlock returns null for 0 bytes, so an empty codec result ends here too, with the header
    // cleared again.
    if (colorData_ == nullptr) {
        freeData();
        resetHeader();
        return false;
    }
    colorSize_ = static_cast<pf::DWORD>(length);
    // Tests flags_ and not the requested mode, so that a compressed request which fell back to raw
    // also loses its key. A stream of 255 bytes is stored with −1, one of 256 keeps its key.
    if ((flags_ & kPayloadMask) == kPayloadRaw || colorSize_ < kSmallestScrambled) stored = kNoKey;
    key_ = stored;
    // Pairs may share positions, so the order matters. With pairs (0,1) and (1,2), going last to
    // first turns ABC into ACB and then CAB; the reader's first-to-last pass gives ACB and then
    // ABC. The pairs are drawn over the stored block, so its data and size must be set by now.
    if (key_ != kNoKey) exchange(drawPairs(key_), true);
    return true;
}

// Colour comes first because encode frees the alpha block. The alpha DIB passes through a
// temporary unscrambled image, whose checks it must meet. If only the alpha fails, the result is
// false but the colour picture stays in this image.
bool UxGyuImage::encodeWithAlpha(const FCDib& color, const FCDib& alpha, pf::LONG key, pf::DWORD payloadMode,
                                 bool fullRange) {
    if (!encode(color, key, payloadMode)) return false;
    UxGyuImage plane;
    return plane.encode(alpha, kNoKey, kPayloadLzss) && setAlphaFrom(plane, fullRange);
}

bool UxGyuImage::setAlphaFrom(UxGyuImage& other, bool fullRange) {
    if (colorData_ == nullptr || other.colorData_ == nullptr || other.getBitsPerPixel() != 8 ||
        other.width_ != width_ || other.height_ != height_) {
        return false;
    }
    // The alpha block is read as an LZSS stream alone, so whatever form the
    // other picture has is turned into one.
    std::size_t size = 0;
    pf::BYTE* block = other.decode(kOwnKey, &size);
    if (block == nullptr) return false;
    // The pixels are the tail of the packed DIB, so counting back from its end skips the header
    // and a colour table of whatever length. For 4 × 2 pixels with 256 colours the size is 40 +
    // 1024 + 8 = 1072, and the pixels start at 1064.
    const auto pixels = static_cast<std::size_t>(other.colorRowBytes() * other.rowCount());
    const bool stored = storeAlphaStream(block + (size - pixels), pixels);
    FCHeap::free(block);
    if (!stored) return false;
    // Both bits are cleared first so that a full-range mark from an earlier alpha plane does not
    // survive.
    flags_ = (flags_ & ~(kFlagAlpha | kFlagAlphaValues)) | kFlagAlpha | (fullRange ? kFlagAlphaValues : 0);
    return true;
}

bool UxGyuImage::storeAlphaStream(const pf::BYTE* pixels, std::size_t size) {
    // Half of INT_MAX leaves room for the extra eighth and the 16 bytes, so the capacity below
    // still fits an int; 1000 pixels give 1000 + 125 + 16 = 1141.
    if (size == 0 || size > INT_MAX / 2) return false;
    // Room for an LZSS stream of pixels that do not shrink: one flag byte
    // for every eight literals.
    const std::size_t capacity = size + size / 8 + 16;
    pf::BYTE* stream = FCCompress::allocBuffer(capacity);
    if (stream == nullptr) return false;
    FCCompress codec;
    const int length =
        codec.encodeToBuffer(stream, static_cast<int>(capacity), pixels, static_cast<int>(size), kEncodeLzssMode);
    FCHeap::free(alphaData_);
    // Pointer and size change together: a length of 0 or less leaves null and 0.
    alphaData_ = length > 0 ? copyBlock(stream, static_cast<std::size_t>(length)) : nullptr;
    FCCompress::freeBuffer(stream);
    alphaSize_ = alphaData_ != nullptr ? static_cast<pf::DWORD>(length) : 0;
    return alphaData_ != nullptr;
}

// A DIB that has no pixels after loading is turned down by encode.
bool UxGyuImage::encodeFile(const char* path, pf::LONG key, pf::DWORD payloadMode) {
    FCDib dib;
    dib.loadFile(FCString(path), 0);
    return encode(dib, key, payloadMode);
}

// The alpha picture must have 8 bits and the colour picture's width and height. Its plane is
// flagged as alpha without the full-range bit.
bool UxGyuImage::encodeFilesWithAlpha(const char* path, const char* alphaPath, pf::LONG key,
                                      pf::DWORD payloadMode) {
    FCDib color;
    FCDib alpha;
    color.loadFile(FCString(path), 0);
    alpha.loadFile(FCString(alphaPath), 0);
    return encodeWithAlpha(color, alpha, key, payloadMode, false);
}
