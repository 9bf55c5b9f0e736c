// CopyParam: what PelorinSystem::copyLayer copies: the source surface
// (by id, or a picture the record holds), its rectangle, the target
// surface and its rectangle, further targets that take the same copy, and
// the filters run on each target's rectangle afterwards.
//
// Surface ids, for a source and a target alike:
//   0 .. 4095      the colour of the layer cmdLid2lid (id & 0xFFF)
//   4096 .. 4103   the 8-bit mask of clipper id & 0xFF
//   8192 .. 12287  the alpha plane of the layer cmdLid2lid (id & 0xFFF)
//   -1             the viewport's back surface (the composed screen)
//   -2             the system's work surface, once it is prepared
//   -3             (source only) the picture the record holds
//   -12345         not given: the copy does nothing
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "adv/stage/UxFilterParams.h"
#include "foundation/FCXList.h"
#include "platform/kernel/Types.h"

class UxLayerSurface;

class CopyParam {
public:
    // A surface id that is not given: the copy does nothing.
    static constexpr int kUnset = -12345;
    // The source is the picture the record holds.
    static constexpr int kHeldSource = -3;
    static constexpr int kBackSurface = -1;
    static constexpr int kWorkSurface = -2;
    static constexpr int kLayerLast = 0xFFF;
    static constexpr int kClipperFirst = 0x1000;
    static constexpr int kClipperLast = 0x1007;
    static constexpr int kAlphaFirst = 0x2000;
    static constexpr int kAlphaLast = 0x2FFF;
    // The layer of a layer or alpha-plane id, the clipper of a clipper id.
    static constexpr int kLayerIdMask = 0xFFF;
    static constexpr int kClipperIdMask = 0xFF;
    // The flags: the colour, the alpha plane; a stretch when the sizes
    // differ; no source; the target given an alpha plane (255) when it has
    // none and the source has one.
    static constexpr pf::ULONG kCopyColour = 0x1;
    static constexpr pf::ULONG kCopyAlpha = 0x2;
    static constexpr pf::ULONG kStretch = 0x10;
    static constexpr pf::ULONG kNoSource = 0x20;
    static constexpr pf::ULONG kGiveAlpha = 0x80;
    // The low two bits are also the mode of a stretch and of the filters.
    static constexpr pf::ULONG kModeMask = 0x3;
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
    // Run on each target's rectangle after the copy (UxAdvSystem::surfaceFilter).
    FCXList<UxFilterParams> filters;

private:
    std::unique_ptr<UxLayerSurface> srcSurface_;
};
