// CopyParam: what PelorinSystem::copyLayer copies: the source (a script
// layer id, or a picture the record holds), its rectangle, the target and
// its rectangle, and further targets that take the same copy.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "platform/kernel/Types.h"

class UxLayerSurface;

class CopyParam {
public:
    // A surface id that is not given: the copy does nothing.
    static constexpr int kUnset = -12345;
    // The source is the picture the record holds.
    static constexpr int kHeldSource = -3;
    // The flags: the colour, the alpha plane; a stretch when the sizes
    // differ; no source; the target given an alpha plane (255) when it has
    // none and the source has one.
    static constexpr pf::ULONG kCopyColour = 0x1;
    static constexpr pf::ULONG kCopyAlpha = 0x2;
    static constexpr pf::ULONG kStretch = 0x10;
    static constexpr pf::ULONG kNoSource = 0x20;
    static constexpr pf::ULONG kGiveAlpha = 0x80;
    // An extra target: kUnset, then the target id, x, y, width, height.
    using ExtraTarget = std::array<int, 6>;

    CopyParam();
    ~CopyParam();
    CopyParam(const CopyParam&) = delete;
    CopyParam& operator=(const CopyParam&) = delete;

    // The picture file into the held source (the one held is reused); the
    // source becomes kHeldSource. False for a null name or a file that
    // does not exist.
    bool loadSource(const char* file);
    // A new blank held source of kind 1 (8 bits) or 2 (32 bits), the one
    // held freed first; the source becomes kHeldSource. False for a width
    // or height of 0 or less.
    bool createSource(int kind, int width, int height);
    void setTarget(int id, int x, int y, int width, int height);
    UxLayerSurface* getSourceSurface() const { return srcSurface_.get(); }

    pf::ULONG flags = 0;
    int srcId = kUnset;
    int srcX = 0;
    int srcY = 0;
    int srcWidth = 0;
    int srcHeight = 0;
    int dstId = kUnset;
    int dstX = 0;
    int dstY = 0;
    int dstWidth = 0;
    int dstHeight = 0;
    std::vector<ExtraTarget> extraTargets;

private:
    std::unique_ptr<UxLayerSurface> srcSurface_;
};
