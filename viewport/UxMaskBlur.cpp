/*
 * Blurs a picture by an amount chosen per pixel from the distance between a mask value and a
 * level. Kernels are built as integer weights and then laid out again for SSE2 multiplication; a
 * mask is loaded and the picture is captured into a larger base copy. Once these exist, apply can
 * run repeatedly at different levels, since it reads the base and writes the target. The settings
 * can be written as a comma-separated text and rebuilt from it.
 */
#include "viewport/UxMaskBlur.h"

#include <emmintrin.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "foundation/FCFileUty.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "viewport/SurfaceBlur.h"

namespace {

constexpr int kSide = UxMaskBlur::kKernelSide;
// Row 4, column 4 of the 9 × 9 window: index 40.
constexpr int kCentre = 4 * kSide + 4;
// Each kernel row is laid as five pairs of columns, each pair as eight
// 16-bit weights: (a, b) for blue, green and red, (0, 0) for the fourth byte.
constexpr int kPairs = 5;
// 9 rows × 5 pairs × 8 weights make 360 values, or 45 vectors of 128 bits, per kernel.
constexpr int kLaidKernel = kSide * kPairs * 8;

// With the whole total in the centre, the sum shifted back in apply returns the base pixel's
// colour unchanged: 200 × 8192 >> 13 is 200.
void makeIdentity(std::int32_t* weights, int total) {
    for (int i = 0; i < UxMaskBlur::kKernelSize; ++i) weights[i] = 0;
    weights[kCentre] = total;
}

// The text with blanks and tabs cut from both ends.
std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

UxMaskBlur::UxMaskBlur() = default;

UxMaskBlur::~UxMaskBlur() { release(); }

void UxMaskBlur::setRange(const char* sigmaFrom, const char* sigmaTo, int flags) {
    sigmaFrom_ = FCString(sigmaFrom ? sigmaFrom : "");
    sigmaTo_ = FCString(sigmaTo ? sigmaTo : "");
    // kClearTexts is masked out because buildKernels would otherwise empty the two texts just
    // stored.
    buildKernels(sigmaFrom_.toDouble(), sigmaTo_.toDouble(), flags & ~kClearTexts);
}

void UxMaskBlur::buildKernel(std::int32_t* weights, double sigma, int total) {
    // A sigma of 0 or less (or not a number) has no curve: its limit is no blur.
    if (!(sigma > 0)) {
        makeIdentity(weights, total);
        return;
    }
    double g[kSide];
    for (int i = -4; i <= 4; ++i) {
        // The one-dimensional Gaussian at distances −4 to 4; the weight of a cell is the product
        // of its row's and its column's value.
        g[i + 4] = std::exp(-static_cast<double>(i * i) / (2 * sigma * sigma)) / (sigma * std::sqrt(6.283185307));
    }
    std::int64_t raw[kKernelSize];
    int positive = 0;
    std::int64_t sum = 0;
    for (int r = 0; r < kSide; ++r) {
        for (int c = 0; c < kSide; ++c) {
            const double w = static_cast<double>(total) * g[c] * g[r];
            // A sigma close to 0 makes the centre huge; it is alone then and
            // the kernel the identity, so the cap changes no result.
            const std::int64_t value = w < 1e12 ? static_cast<std::int64_t>(w) : static_cast<std::int64_t>(1e12);
            raw[r * kSide + c] = value;
            if (value > 0) ++positive;
            sum += value;
        }
    }
    // A single surviving weight means that everything but the centre was truncated to 0, which is
    // no blur.
    if (positive == 1) {
        makeIdentity(weights, total);
        return;
    }
    if (positive == 0) {
        // Every weight truncated to 0: the sigma is wider than the 9 × 9
        // window holds, so the kernel is the flat box over the whole window,
        // the remainder of the division in the centre.
        for (int i = 0; i < kKernelSize; ++i) weights[i] = total / kKernelSize;
        weights[kCentre] += total - (total / kKernelSize) * kKernelSize;
        return;
    }
    std::int64_t placed = 0;
    for (int i = 0; i < kKernelSize; ++i) {
        std::int64_t w = 0;
        if (raw[i] > 0) {
            if (total == 256) {
                // The share of the total is held in 256ths, because a total of 256 leaves faint
                // outer cells below one unit. A share of 0.85 gives q = 217 and is raised to 1; a
                // share of 0.5 gives 128 and stays 0.
                const std::int64_t q = raw[i] * total * 256 / sum;
                w = q / 256;
                if (w == 0 && q >= 204) w = 1;
            } else {
                w = raw[i] * total / sum;
            }
        }
        weights[i] = static_cast<std::int32_t>(w);
        placed += w;
    }
    // The centre takes up the difference left by truncating and raising, so the weights sum to
    // exactly the total. Without this, flat areas would change brightness.
    weights[kCentre] += static_cast<std::int32_t>(total - placed);
}

void UxMaskBlur::buildKernels(double sigmaFrom, double sigmaTo, int flags) {
    // The three arrays are made together here and dropped together by releaseKernels, so testing
    // one is enough. Later calls overwrite the same storage.
    if (!kernels_) {
        weights_ = std::make_unique<std::int32_t[]>(static_cast<std::size_t>(kKernelCount) * kKernelSize);
        kernels_ = std::make_unique<std::int32_t*[]>(kKernelCount);
        for (int k = 0; k < kKernelCount; ++k) kernels_[static_cast<std::size_t>(k)] = &weights_[static_cast<std::size_t>(k) * kKernelSize];
        laid_ = std::make_unique<std::int16_t[]>(static_cast<std::size_t>(kKernelCount) * kLaidKernel);
    }
    const int total = (flags & kTotal256) ? 256 : 8192;
    makeIdentity(kernels_[0], total);
    for (int k = 1; k < kKernelCount; ++k) {
        // Kernel 255 gets exactly sigmaTo. From 0 to 8, kernel 1 has sigma 0.0625, kernel 127 has
        // 4 and kernel 255 has 8.
        const double sigma = sigmaFrom + (k + 1) * (sigmaTo - sigmaFrom) / 256;
        buildKernel(kernels_[static_cast<std::size_t>(k)], sigma, total);
    }
    // apply picks its shift from this bit, so it must match the total the current kernels were
    // built with.
    flags_ = static_cast<std::uint32_t>(flags & kTotal256);
    if (flags & kClearTexts) {
        sigmaFrom_.clear();
        sigmaTo_.clear();
    }
    // Comes after the weights are final: apply reads the laid copy, so changed weights have no
    // effect until they are laid again.
    layKernels();
}

void UxMaskBlur::layKernels() {
    // Weights are at most 8192, so every one fits a signed 16-bit lane and
    // the products of a pair (at most 8192 × 255 × 2) fit the 32-bit sums.
    for (int k = 0; k < kKernelCount; ++k) {
        const std::int32_t* w = kernels_[static_cast<std::size_t>(k)];
        std::int16_t* out = &laid_[static_cast<std::size_t>(k) * kLaidKernel];
        for (int r = 0; r < kSide; ++r) {
            for (int p = 0; p < kPairs; ++p) {
                const std::int16_t a = static_cast<std::int16_t>(w[r * kSide + 2 * p]);
                // Nine columns leave the fifth pair with one weight; its partner is 0.
                const std::int16_t b = p < 4 ? static_cast<std::int16_t>(w[r * kSide + 2 * p + 1]) : 0;
                std::int16_t* lanes = out + (r * kPairs + p) * 8;
                // Repeating (a, b) per colour lets one multiply-add produce the blue, green and
                // red sums of two neighbouring pixels at once.
                for (int channel = 0; channel < 3; ++channel) {
                    lanes[channel * 2] = a;
                    lanes[channel * 2 + 1] = b;
                }
                lanes[6] = 0;
                lanes[7] = 0;
            }
        }
    }
}

bool UxMaskBlur::loadMask(const char* fileName) {
    if (fileName == nullptr || !FCFileUty::exists(fileName)) return false;
    if (!mask_) mask_ = std::make_unique<FCVSurface>(FCVSurface::NoBitmap{});
    maskFile_ = FCString(fileName);
    // The return value tells that the name exists; whether a bitmap is there is asked later by
    // isReady and maskValue.
    mask_->load(fileName, nullptr, nullptr, 0);
    return true;
}

void UxMaskBlur::prepareBase(const FCVSurface24* source, bool refresh) {
    if (source == nullptr || !source->hasBitmap()) return;
    const int w = source->getWidth() + 8;
    const int h = source->getHeight() + 8;
    if (!base_) {
        base_ = std::make_unique<FCVSurface24>(w, h);
    } else if (!refresh && base_->getWidth() == w && base_->getHeight() == h) {
        // A base of the right size is kept even if the source's pixels have changed since, so a
        // caller with new content must ask for a refresh.
        return;
    }
    copyWithEdges24(*base_, *source, 9);
}

bool UxMaskBlur::isReady(const FCVSurface24& target) const {
    if (!mask_ || !base_ || !mask_->hasBitmap() || !base_->hasBitmap() || !target.hasBitmap()) return false;
    const int w = target.getWidth();
    const int h = target.getHeight();
    // A base captured from a picture of another size would be read out of bounds.
    return mask_->getWidth() == w && mask_->getHeight() == h && base_->getWidth() == w + 8 &&
           base_->getHeight() == h + 8;
}

void UxMaskBlur::apply(FCVSurface24& target, int level) const {
    if (!isReady(target) || !kernels_ || level < 0 || level > 255) return;
    const int w = target.getWidth();
    const int h = target.getHeight();
    // Division by the kernel total: 2 to the 8th is 256, 2 to the 13th is 8192.
    const int shift = (flags_ & kTotal256) ? 8 : 13;
    const __m128i zero = _mm_setzero_si128();
    const __m128i* laid = reinterpret_cast<const __m128i*>(laid_.get());
    for (int y = 0; y < h; ++y) {
        const pf::DWORD* rows[kSide];
        // The base is shifted by the 4-pixel edge, so target pixel (x, y) sits at base (x + 4, y +
        // 4), and the window around it starts at base (x, y).
        for (int r = 0; r < kSide; ++r) rows[r] = base_->pixelAddress(0, y + r);
        const pf::BYTE* maskRow = mask_->pixelAddress(0, y);
        pf::DWORD* out = target.pixelAddress(0, y);
        for (int x = 0; x < w; ++x) {
            // Both values lie in 0..255, so the distance is a valid kernel number. A mask value of
            // 200 at level 180 picks kernel 20.
            const int k = std::abs(static_cast<int>(maskRow[x]) - level);
            const __m128i* weights = laid + static_cast<std::ptrdiff_t>(k) * (kLaidKernel / 8);
            __m128i sum = zero;
            for (int r = 0; r < kSide; ++r) {
                const pf::DWORD* p = rows[r] + x;
                for (int pair = 0; pair < 4; ++pair) {
                    const __m128i two = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 2 * pair));
                    // Interleaves the two pixels byte by byte into blue-blue, green-green, red-red
                    // order, matching the laid weight pairs once widened to 16 bits.
                    const __m128i mixed = _mm_unpacklo_epi8(two, _mm_srli_si128(two, 4));
                    sum = _mm_add_epi32(sum, _mm_madd_epi16(_mm_unpacklo_epi8(mixed, zero), weights[r * kPairs + pair]));
                }
                // The ninth pixel is loaded alone. At x = w − 1 it is the last one of the base
                // row, so loading a pair would read past the row.
                const __m128i last = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(p[8])), zero);
                sum = _mm_add_epi32(sum, _mm_madd_epi16(_mm_unpacklo_epi8(last, zero), weights[r * kPairs + 4]));
            }
            const __m128i channels = _mm_srli_epi32(sum, shift);
            // The two packing steps narrow the 32-bit sums to bytes with saturation, so a channel
            // cannot wrap.
            const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(channels, zero), zero);
            out[x] = static_cast<pf::DWORD>(_mm_cvtsi128_si32(bytes));
        }
    }
}

int UxMaskBlur::maskValue(int x, int y) const {
    if (!mask_ || !mask_->hasBitmap() || x < 0 || y < 0 || x >= mask_->getWidth() || y >= mask_->getHeight()) {
        return -1;
    }
    return mask_->getPixel(x, y);
}

// restore splits this text at the commas, so the order of the fields must stay the same in both.
void UxMaskBlur::describe(FCString& text) const {
    text.appendULong(flags_);
    text.append(",");
    text.append(sigmaFrom_.getText());
    text.append(",");
    text.append(sigmaTo_.getText());
    text.append(",");
    text.append(maskFile_.getText());
}

void UxMaskBlur::restore(const char* text, bool total256) {
    release();
    if (text == nullptr || *text == '\0') return;
    std::string fields[4];
    const std::string all(text);
    std::size_t start = 0;
    // After the last field start is one past the size, which ends the loop; a trailing comma
    // leaves start equal to the size and gives an empty field.
    for (int i = 0; i < 4 && start <= all.size(); ++i) {
        std::size_t end = all.find(',', start);
        if (end == std::string::npos) end = all.size();
        fields[i] = trimmed(all.substr(start, end - start));
        start = end + 1;
    }
    // Without a mask name nothing is rebuilt, and the surfaces and kernels stay released.
    if (fields[3].empty()) return;
    // The flag field of the text is not used; the total comes from the argument.
    setRange(fields[1].c_str(), fields[2].c_str(), total256 ? kTotal256 : 0);
    loadMask(fields[3].c_str());
}

void UxMaskBlur::releaseSurfaces() {
    mask_.reset();
    base_.reset();
}

void UxMaskBlur::releaseKernels() {
    kernels_.reset();
    weights_.reset();
    laid_.reset();
}

// The sigma texts, the mask name and the flag word stay, so describe still writes them after a
// release.
void UxMaskBlur::release() {
    releaseSurfaces();
    releaseKernels();
}
