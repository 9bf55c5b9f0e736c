// UxMaskBlur: a Gaussian blur whose strength varies per pixel with a grey
// mask. 256 kernels of 9 × 9 weights run from no blur (kernel 0) to the
// widest sigma; a pixel whose mask value lies k steps from the level asked
// for is blurred with kernel k. The picture is read from a base copy that
// extends it by 4 pixels of repeated edge, so the same picture can be
// blurred again at another level.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/FCString.h"

class FCVSurface;
class FCVSurface24;

class UxMaskBlur {
public:
    static constexpr int kKernelSide = 9;
    static constexpr int kKernelSize = kKernelSide * kKernelSide;
    static constexpr int kKernelCount = 256;
    // Bits of the flags of buildKernels and of the flag word.
    static constexpr int kTotal256 = 0x1;      // the kernels sum to 256 (else 8192)
    static constexpr int kClearTexts = 0x100;  // buildKernels empties the sigma texts

    UxMaskBlur();
    ~UxMaskBlur();
    UxMaskBlur(const UxMaskBlur&) = delete;
    UxMaskBlur& operator=(const UxMaskBlur&) = delete;

    // Keeps the texts and builds the kernels from their values (the flags
    // without kClearTexts).
    void setRange(const char* sigmaFrom, const char* sigmaTo, int flags);
    // Builds all kernels for sigmas from sigmaFrom to sigmaTo, summing to 256
    // with kTotal256, else to 8192.
    void buildKernels(double sigmaFrom, double sigmaTo, int flags);
    // Loads the named picture as the mask; false for a null name or one that
    // does not exist.
    bool loadMask(const char* fileName);
    // Captures the base of the source when there is none, when a refresh is
    // asked or when the base has another size.
    void prepareBase(const FCVSurface24* source, bool refresh);
    // Mask and base exist, the mask has the target's size and the base the
    // target's plus 8 each way.
    bool isReady(const FCVSurface24& target) const;
    // Writes every target pixel from the base blurred through the kernel of
    // |mask − level|; nothing unless ready, without kernels or for a level
    // outside 0..255. The fourth byte of each pixel becomes 0.
    void apply(FCVSurface24& target, int level) const;
    // The mask's value at (x, y); −1 without a mask or outside it.
    int maskValue(int x, int y) const;
    // Appends "flags,from,to,mask file".
    void describe(FCString& text) const;
    // Releases everything, then rebuilds from a describe text: kernels from
    // its sigma texts (256 with the flag set, else 8192) and the mask file.
    void restore(const char* text, bool total256);
    void releaseSurfaces();
    void releaseKernels();
    void release();

    // Kernel k's weights, row by row; null before buildKernels.
    const std::int32_t* kernel(int k) const { return kernels_ ? kernels_[static_cast<std::size_t>(k)] : nullptr; }
    std::uint32_t getFlags() const { return flags_; }
    const FCString& getSigmaFrom() const { return sigmaFrom_; }
    const FCString& getSigmaTo() const { return sigmaTo_; }
    const FCString& getMaskFile() const { return maskFile_; }

private:
    // Kernel k from its sigma, summing to the total.
    static void buildKernel(std::int32_t* weights, double sigma, int total);
    // The 16-bit pairs of weights that the vector path multiplies with.
    void layKernels();

    std::unique_ptr<FCVSurface> mask_;
    std::unique_ptr<FCVSurface24> base_;
    std::unique_ptr<std::int32_t*[]> kernels_;
    std::uint32_t flags_ = 0;
    FCString sigmaFrom_;
    FCString sigmaTo_;
    FCString maskFile_;
    // One block of the 256 kernels, and their vector layout.
    std::unique_ptr<std::int32_t[]> weights_;
    std::unique_ptr<std::int16_t[]> laid_;
};
