// UxGyuImage: reading, decoding, scrambling and writing.
#include "surface/UxGyuImage.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "foundation/Diagnostic.h"
#include "foundation/FCCompress.h"
#include "foundation/FCFile.h"
#include "foundation/FCHeap.h"
#include "foundation/FileRemaining.h"
#include "foundation/LittleEndian.h"
#include "surface/BitmapHeader.h"
#include "surface/FCDib.h"
#include "surface/WholeFile.h"

namespace {

constexpr int kLzssMode = 0;
constexpr int kLzss2Mode = 3;
constexpr int kAlphaBits = 8;
constexpr int kGreyEntries = 256;
// The codecs count in int, and a DIB's image size is a 32-bit field.
constexpr std::uint64_t kLargestPixelBytes = INT_MAX;
// The striped stand-in's size where the header gives none.
constexpr int kStandInWidth = 320;
constexpr int kStandInHeight = 240;

bool isLzss(pf::DWORD mode) { return mode == UxGyuHeader::kPayloadLzss || mode == UxGyuHeader::kPayloadLzssAlt; }

// The most pixel bytes a stored block of a payload mode can stand for: a
// raw block holds them as they are; an LZSS item of two bytes expands to at
// most 18; an LZSS2 match of three bytes to at most 256, after the one
// verbatim first byte. A picture that claims more cannot come from its
// block. Blocks of other modes decode to nothing and are held to the
// loosest bound.
std::uint64_t largestExpansion(pf::DWORD mode, std::uint64_t stored) {
    if (mode == UxGyuHeader::kPayloadRaw) return stored;
    // An item of two bytes giving 18 is a factor of 9, so 100 stored bytes allow 900.
    if (isLzss(mode)) return stored * 9;
    // 256 / 3 is a little over 85, rounded up to 86; the added 1 is the verbatim first byte.
    return stored * 86 + 1;
}

}  // namespace

UxGyuImage::UxGyuImage() = default;

UxGyuImage::~UxGyuImage() { freeData(); }

// Drops the three blocks with their sizes but leaves the rest of the header, including the alpha
// flag and dimensions, so read follows it with resetHeader.
void UxGyuImage::freeData() {
    FCHeap::free(colorData_);
    FCHeap::free(alphaData_);
    FCHeap::free(textBlock_);
    colorData_ = nullptr;
    alphaData_ = nullptr;
    textBlock_ = nullptr;
    colorSize_ = 0;
    alphaSize_ = 0;
    flags_ &= ~kFlagKeyFromCaller;
}

pf::BYTE* UxGyuImage::copyBlock(const pf::BYTE* data, std::size_t size) {
    if (size == 0) return nullptr;
    auto* block = static_cast<pf::BYTE*>(FCHeap::malloc(size, 0));
    // With null data the block is only reserved and its contents are not set here.
    if (block != nullptr && data != nullptr) std::memcpy(block, data, size);
    return block;
}

// ---- Reading ----

bool UxGyuImage::isGyu(FCFile& file) {
    if (!file.isOpen()) return false;
    const pf::DWORD position = file.getPosition();
    pf::BYTE magic[4];
    const bool found = file.read(magic, sizeof magic) == sizeof magic && loadU32(magic) == kMagic;
    // The position is put back whether or not the magic matched. read depends on this, because the
    // header reader expects to start at the magic again.
    file.seek(pf::FILE_BEGIN, static_cast<pf::LONG>(position));
    return found;
}

bool UxGyuImage::read(FCFile& file, pf::LONG callerKey) {
    freeData();
    resetHeader();
    if (!isGyu(file)) return false;
    const pf::DWORD start = file.getPosition();
    // Shared exit for failures once the magic has matched: blocks loaded so far are freed, the
    // header is cleared and the file returns to where the picture starts.
    auto refuse = [&]() {
        freeData();
        resetHeader();
        file.seek(pf::FILE_BEGIN, static_cast<pf::LONG>(start));
        return false;
    };
    if (!UxGyuHeader::read(file)) return refuse();

    // The header's alpha size counts only when the alpha flag is set, since otherwise no alpha
    // block follows.
    const std::uint64_t alphaBytes = hasAlpha() ? alphaSize_ : 0;
    const std::uint64_t textBytes = textBlockSize(textType());
    const pf::INT64 remaining = bytesRemaining(file);
    // The sum is formed in 64 bits and compared with what is left in the file before anything is
    // allocated. The INT_MAX limits keep the later casts to int for the codec and the random bound
    // from turning negative.
    if (colorSize_ > INT_MAX || alphaBytes > INT_MAX || remaining < 0 ||
        colorSize_ + alphaBytes + textBytes > static_cast<std::uint64_t>(remaining)) {
        return refuse();
    }
    auto readBlock = [&](pf::BYTE*& block, std::uint64_t size) {
        if (size == 0) return true;
        // The member itself receives the pointer before the read, so that refuse can free the
        // block if the file falls short.
        block = static_cast<pf::BYTE*>(FCHeap::malloc(static_cast<std::size_t>(size), 0));
        return block != nullptr && file.read(block, static_cast<pf::DWORD>(size)) == size;
    };
    // The calls run left to right in file order: colour, alpha, text. The first failure stops the
    // chain.
    if (!readBlock(colorData_, colorSize_) || !readBlock(alphaData_, alphaBytes) ||
        !readBlock(textBlock_, textBytes)) {
        return refuse();
    }
    if (key_ == kCallerKey) {
        flags_ |= kFlagKeyFromCaller;
        // If the caller passes 0 as well, the key stays 0 and isKeyMissing keeps reporting true.
        key_ = callerKey;
    }
    return true;
}

// ---- Scrambling ----

UxGyuImage::ScramblePairs UxGyuImage::drawPairs(pf::LONG key) {
    // The pairs depend on the key, on the colour block's size and on the order of the draws.
    // Changing the order, or drawing anything in between, would give different pairs and a block
    // that no longer unscrambles.
    random_.seed(static_cast<std::uint32_t>(key));
    ScramblePairs pairs;
    const auto size = static_cast<int>(colorSize_);
    for (auto& pair : pairs) {
        pair.first = random_.getRandom(size);
        pair.second = random_.getRandom(size);
    }
    return pairs;
}

void UxGyuImage::exchange(const ScramblePairs& pairs, bool lastFirst) {
    if (colorData_ == nullptr || colorSize_ == 0) return;
    for (int i = 0; i < kScramblePairs; ++i) {
        // Undoing the exchanges needs the reverse order, because pairs may share a position.
        // Swapping (0,1) then (1,2) turns A B C into B C A; swapping (1,2) then (0,1) brings back
        // A B C, whereas repeating the first order gives C A B.
        const auto& pair = pairs[lastFirst ? kScramblePairs - 1 - i : i];
        std::swap(colorData_[pair.first], colorData_[pair.second]);
    }
}

// ---- Decoding ----

pf::BYTE* UxGyuImage::newPackedDib(int bitCount, pf::DWORD compression, const UxColorTable& table,
                                   std::size_t pixelBytes, std::size_t& size) const {
    const std::size_t entries = static_cast<std::size_t>(std::max(table.getCount(), 0));
    pf::BITMAPINFOHEADER header{};
    header.biSize = surface::kBitmapInfoHeaderSize;
    header.biWidth = width_;
    // The sign of the height is kept, so the DIB has the row direction that the header gives.
    header.biHeight = height_;
    header.biPlanes = 1;
    header.biBitCount = static_cast<pf::WORD>(bitCount);
    header.biCompression = compression;
    header.biSizeImage = static_cast<pf::DWORD>(pixelBytes);
    header.biClrUsed = static_cast<pf::DWORD>(entries);
    // Header, table and pixels lie back to back. A 4 × 2 picture of 8 bits with 256 entries takes
    // 40 + 1024 + 8 = 1072 bytes, and the callers find the pixels by counting back from the end.
    size = surface::kBitmapInfoHeaderSize + 4 * entries + pixelBytes;
    // Throws instead of returning null, so the callers do not test the result. The zeroing matters
    // too: pixels that no decoder writes stay 0.
    auto* block = static_cast<pf::BYTE*>(FCHeap::malloc(size, FCHeap::kZeroMemory | FCHeap::kThrowOnFailure));
    surface::storeBitmapInfoHeader(block, header);
    pf::BYTE* at = block + surface::kBitmapInfoHeaderSize;
    for (std::size_t i = 0; i < entries; ++i, at += 4) {
        const pf::RGBQUAD& e = table.getEntries()[i];
        at[0] = e.rgbBlue;
        at[1] = e.rgbGreen;
        at[2] = e.rgbRed;
        at[3] = e.rgbReserved;
    }
    return block;
}

bool UxGyuImage::expandColor(pf::BYTE* out, std::size_t capacity, pf::LONG key) {
    const pf::DWORD mode = payloadMode();
    if (mode == kPayloadRaw) {
        // Reads capacity bytes from the stored block. decode has already checked through
        // hasCredibleSize that a raw block holds at least that many.
        std::memcpy(out, colorData_, capacity);
        return true;
    }
    // An unknown payload mode is not an error: the pixels stay zero and the picture counts as
    // decoded.
    if (!isLzss(mode) && mode != kPayloadLzss2) return true;
    // Only −1 means unscrambled here. A key still at 0 is used like other keys, and raw blocks
    // never come this far.
    const bool scrambled = key != kNoKey;
    ScramblePairs pairs{};
    if (scrambled) {
        pairs = drawPairs(key);
        exchange(pairs, false);
    }
    FCCompress codec;
    const int produced = codec.decode(out, static_cast<int>(capacity), colorData_, static_cast<int>(colorSize_),
                                      isLzss(mode) ? kLzssMode : kLzss2Mode);
    // The image keeps its block as stored.
    if (scrambled) exchange(pairs, true);
    return produced != FCCompress::kDecodeFailed;
}

bool UxGyuImage::hasCredibleSize() const {
    const int bits = getBitsPerPixel();
    // These tests come first because the size calculation below relies on a positive width. The
    // lowest 32-bit height is refused since it has no positive counterpart in that type.
    if (!hasMagic() || colorData_ == nullptr || (bits != 8 && bits != 24 && bits != 32) || width_ < 1 || height_ == 0 ||
        height_ == INT32_MIN) {
        return false;
    }
    const std::uint64_t pixels = colorRowBytes() * rowCount();
    // A 24-bit picture of 100 × 100 needs 300 × 100 = 30000 bytes, so an LZSS block must hold at
    // least 3334 bytes to be believed.
    return pixels <= largestExpansion(payloadMode(), colorSize_) && pixels <= kLargestPixelBytes;
}

void UxGyuImage::standInSize(int& width, int& height) const {
    // Each dimension is replaced on its own, so a negative height becomes 240 while a valid width
    // stays.
    width = width_ > 0 ? width_ : kStandInWidth;
    height = height_ > 0 ? height_ : kStandInHeight;
    // Never more pixels than the colour block could stand for, unless no
    // more than the stand-in's own size.
    const std::uint64_t pixelBytes = std::clamp(getBitsPerPixel() >> 3, 1, 4);
    // pixelBytes is clamped to at least 1, so a depth below 8 bits cannot cause a division by
    // zero.
    const std::uint64_t held = std::min(largestExpansion(payloadMode(), colorSize_), kLargestPixelBytes) / pixelBytes;
    // With 1000 stored LZSS bytes at 24 bits, held is 9000 / 3 = 3000 and allowed is 76800. A
    // claimed 300 × 200 is kept, but 1000 × 1000 becomes 320 × 240.
    const std::uint64_t allowed = std::max(held, std::uint64_t{kStandInWidth} * kStandInHeight);
    if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > allowed) {
        width = kStandInWidth;
        height = kStandInHeight;
    }
}

// Returns one packed block, which the caller frees with FCHeap::free. Without a magic or a colour
// block the result is still a block, holding just header and table with an image size of 0; null
// means a size that cannot be believed or a failed decode.
pf::BYTE* UxGyuImage::decode(DecodeKey key, std::size_t* size) {
    // A key given by the caller wins over the one in the header, including an explicit −1 to skip
    // unscrambling.
    const pf::LONG useKey = key.value_or(key_);
    const bool picture = hasMagic() && colorData_ != nullptr;
    // Must come before newPackedDib, which allocates as much as the header claims.
    if (picture && !hasCredibleSize()) return nullptr;
    const std::uint64_t pixels = picture ? colorRowBytes() * rowCount() : 0;
    std::size_t blockSize = 0;
    pf::BYTE* block = newPackedDib(getBitsPerPixel(), hasBitFields() ? pf::BI_BITFIELDS : pf::BI_RGB, table_,
                                   static_cast<std::size_t>(pixels), blockSize);
    if (picture && !expandColor(block + (blockSize - pixels), static_cast<std::size_t>(pixels), useKey)) {
        FCHeap::free(block);
        return nullptr;
    }
    if (size != nullptr) *size = blockSize;
    return block;
}

pf::BYTE* UxGyuImage::decodeAlpha(std::size_t* size) {
    if (!hasAlpha() || alphaData_ == nullptr || colorData_ == nullptr || height_ == 0 || height_ == INT32_MIN) {
        return nullptr;
    }
    const std::uint64_t pixels = alphaRowBytes() * rowCount();
    // The alpha block is decoded as LZSS whatever the payload mode of the colour block, so its
    // bound uses that mode as well. A width below 1 shows up here as 0 pixels.
    if (pixels == 0 || pixels > largestExpansion(kPayloadLzss, alphaSize_) || pixels > kLargestPixelBytes) {
        return nullptr;
    }
    UxColorTable ramp;
    // The alpha bytes become indexes into a grey ramp and are not rescaled: a picture without
    // alpha values keeps its levels 0..16, which hasAlphaValues tells apart from 0..255.
    ramp.create(kGreyEntries, UxColorTable::kCreateGreyRamp);
    std::size_t blockSize = 0;
    pf::BYTE* block = newPackedDib(kAlphaBits, pf::BI_RGB, ramp, static_cast<std::size_t>(pixels), blockSize);
    FCCompress codec;
    if (codec.decode(block + (blockSize - pixels), static_cast<int>(pixels), alphaData_,
                     static_cast<int>(alphaSize_), kLzssMode) == FCCompress::kDecodeFailed) {
        FCHeap::free(block);
        return nullptr;
    }
    if (size != nullptr) *size = blockSize;
    return block;
}

namespace {

// Hands a decoded block to the DIB and frees it; true when the DIB got
// pixels.
bool adoptBlock(FCDib& dib, pf::BYTE* block, std::size_t size) {
    // Released first, so a failed decode leaves the DIB empty and not with its previous picture.
    dib.release();
    if (block == nullptr) return false;
    // Offset 20 of the bitmap header is biSizeImage. It is 0 for the block that decode returns
    // when there is no picture, and such a block is not handed on.
    const pf::DWORD pixels = loadU32(block + 20);
    if (pixels != 0) dib.createFromPacked(block, size);
    FCHeap::free(block);
    return dib.getBits() != nullptr;
}

}  // namespace

bool UxGyuImage::decodeToDib(FCDib& dib, DecodeKey key) {
    std::size_t size = 0;
    pf::BYTE* block = decode(key, &size);
    return adoptBlock(dib, block, size);
}

bool UxGyuImage::decodeAlphaToDib(FCDib& dib) {
    std::size_t size = 0;
    pf::BYTE* block = decodeAlpha(&size);
    return adoptBlock(dib, block, size);
}

bool UxGyuImage::decodeBoth(FCDib& color, FCDib& alpha, DecodeKey key) {
    if (!decodeToDib(color, key)) return false;
    // The result is ignored on purpose of the return value, which speaks for the colour alone: a
    // picture without usable alpha still succeeds and leaves the alpha DIB empty.
    decodeAlphaToDib(alpha);
    return true;
}

// ---- Writing ----

std::vector<pf::BYTE> UxGyuImage::bytes() const {
    std::vector<pf::BYTE> out;
    appendHeader(out);
    if (colorData_ != nullptr) out.insert(out.end(), colorData_, colorData_ + colorSize_);
    if (alphaData_ != nullptr && hasAlpha()) out.insert(out.end(), alphaData_, alphaData_ + alphaSize_);
    const pf::DWORD text = textBlockSize(textType());
    if (textBlock_ != nullptr && text != 0) out.insert(out.end(), textBlock_, textBlock_ + text);
    return out;
}

void UxGyuImage::write(FCFile& file) const {
    const std::vector<pf::BYTE> out = bytes();
    file.write(out.data(), static_cast<pf::DWORD>(out.size()));
}

void UxGyuImage::writeFile(const char* path) const {
    const std::vector<pf::BYTE> out = bytes();
    // A nonzero result is turned into an exception, so a normal return means that writeWholeFile
    // reported success.
    if (surface::writeWholeFile(path, out.data(), out.size()) != 0) throw CannotWriteException(path);
}
