// UxDeltaDecoder: the reader of delta animations (".dlt"): the 32-byte
// header (surface/DltHeader.h gives its words) followed by page records.
// It is the frame source of a layer's delta animations.
//
// For now the header test that the image probe applies is here; the page
// records are not read yet, so no animation loads.
#pragma once

#include "platform/kernel/Types.h"
#include "surface/DltHeader.h"
#include "viewport/LayerAnimationSources.h"

class UxDeltaDecoder : public LayerFrameSource {
public:
    static constexpr pf::DWORD kHeaderSize = surface::DltHeader::kSize;
    static constexpr pf::DWORD kTag = surface::DltHeader::kTag;
    static constexpr pf::DWORD kFirstVersion = surface::DltHeader::kFirstVersion;
    static constexpr pf::DWORD kLastVersion = surface::DltHeader::kLastVersion;

    // Whether the 32 header bytes describe a delta animation, by the image
    // probe's test (surface::DltHeader::matches). fromFile: source is a file
    // name whose first 32 bytes are read (false when it cannot be opened or
    // is shorter); else source points at 32 bytes of data. header, when given, receives the 32 bytes
    // looked at (zeros where the file had none).
    static bool isDltHeader(const void* source, bool fromFile, pf::BYTE* header = nullptr);

    // Reads the whole animation. False for now: its pages cannot be
    // decoded yet, and an animation that cannot play is not loaded.
    bool load(const char* fileName) override;
    int getWidth() const override { return width_; }
    int getHeight() const override { return height_; }
    int getDefaultWait() const override { return defaultWait_; }
    bool hasAlpha() const override { return alpha_; }
    // Decodes the next page into the frame; 0 once the animation has ended
    // (at once while nothing is loaded).
    int decodeNext(FCVSurface24& frame) override;

private:
    int width_ = 0;
    int height_ = 0;
    int defaultWait_ = 0;
    bool alpha_ = false;
};
