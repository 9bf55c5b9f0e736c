// TmAsyncColorFilter: moves the whole colour table of one or more 8-bit
// layers towards a tint of one colour over a duration, without touching a
// pixel. A layer's first filter keeps its unfiltered table in the picture's
// saved table, and every later filter starts from that again, so filters
// never add up and level 0 brings the unfiltered colours back. 32-bit
// layers keep their colours. The scheduler's filter slots
// (UxAsyncSubsystemColor.cpp) own it.
//
// Threads: exec runs on the render thread under the viewport lock; the
// scheduler adds layers and sets the final tables under the same lock.
#pragma once

#include <array>
#include <vector>

#include "effects/FCAsyncEffect.h"
#include "platform/gdi/Gdi.h"
#include "platform/kernel/Types.h"

class scobjLayerViewport;

class TmAsyncColorFilter : public FCAsyncEffect {
public:
    static constexpr int kKind = 46;
    // The level that reaches the colour itself.
    static constexpr int kFullLevel = 256;

    using Table = std::array<pf::RGBQUAD, 256>;

    // One filtered layer.
    struct TmAsyncColorFilterData {
        // Before the first frame has filled the tables.
        static constexpr int kUnstarted = -1;
        static constexpr int kStarted = 0;

        int layer = 0;
        // The unfiltered table, the one at the first frame and the filtered
        // one.
        Table base{};
        Table from{};
        Table target{};
        pf::DWORD colour = 0;
        int level = 0;
        pf::DWORD duration = 0;
        int state = kUnstarted;

        // Fills the tables; nothing while the layer has no picture.
        void first(scobjLayerViewport& view);
        // The table at t of the duration, the layer updated.
        void step(scobjLayerViewport& view, pf::DWORD t) const;
    };

    // Colour (0x00RRGGBB), level (256ths of the way) and duration kept, then
    // prepare (layer).
    TmAsyncColorFilter(int layer, pf::DWORD colour, int level, pf::DWORD duration);
    ~TmAsyncColorFilter() override = default;

    // An unstarted entry for the layer with the effect's values.
    void prepare(int layer);
    // Every entry whose layer has a picture at its filtered table (an entry
    // not started yet fills its tables first), the layer updated.
    void renderLast(scobjLayerViewport* view);

    void setMaxLayer() override;
    void exec(scobjLayerViewport* view, pf::DWORD now) override;
    int who() const override { return kKind; }

    const std::vector<TmAsyncColorFilterData>& getEntries() const { return entries_; }

private:
    std::vector<TmAsyncColorFilterData> entries_;
    pf::DWORD colour_;
    int level_;
    pf::DWORD duration_;
    pf::DWORD start_ = 0;
};
