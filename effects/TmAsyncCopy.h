// TmAsyncCopy: on every frame stretches a rectangle of one layer's picture
// over the whole picture of another layer (the mirror commands), with the
// alpha plane when asked, and mirrors the result when asked. It never ends
// by itself: the scheduler's copy slots (UxAsyncSubsystemColor.cpp) remove
// it, and the targets keep the last copy.
//
// Threads: exec runs on the render thread under the viewport lock; the
// scheduler adds copies under the same lock.
#pragma once

#include <vector>

#include "effects/FCAsyncEffect.h"
#include "foundation/FCNList.h"
#include "foundation/FCRect.h"
#include "platform/kernel/Types.h"

class scobjLayerViewport;

class TmAsyncCopy : public FCAsyncEffect {
public:
    static constexpr int kKind = 28;

    // Copy flags.
    static constexpr pf::DWORD kWithAlpha = 0x1;
    // The target takes the source's colour table when the copy is made.
    static constexpr pf::DWORD kTakePalette = 0x2;
    static constexpr pf::DWORD kMirrorUpsideDown = 0x40;
    static constexpr pf::DWORD kMirrorLeftRight = 0x80;

    // One copy.
    struct Data {
        int target = 0;
        int source = 0;
        pf::DWORD flags = 0;
        // Empty in width or height: the whole source picture.
        FCRect rect;
    };

    // prepare with the same arguments.
    TmAsyncCopy(scobjLayerViewport* view, pf::DWORD flags, int target, int source, const FCRect* rect);
    ~TmAsyncCopy() override = default;

    // A copy of source's rect (null: the whole picture) over target. With
    // kTakePalette, when both layers are in use and 8-bit, the target's
    // colour table becomes the source's at once.
    void prepare(scobjLayerViewport* view, pf::DWORD flags, int target, int source, const FCRect* rect);
    // The targets that are not negative appended, in copy order.
    void getTargetLidList(FCNList<int>& list) const;

    void setMaxLayer() override;
    void exec(scobjLayerViewport* view, pf::DWORD now) override;
    int who() const override { return kKind; }

    const std::vector<Data>& getCopies() const { return copies_; }

private:
    // One copy drawn; nothing unless both layers are in use.
    static void draw(scobjLayerViewport& view, const Data& copy);

    std::vector<Data> copies_;
};
