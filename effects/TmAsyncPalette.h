// TmAsyncPalette: moves chosen colour-table entries of one 8-bit layer from
// their colours at the effect's making to new colours over a duration,
// without touching a pixel. The scheduler's palette slot
// (UxAsyncSubsystemColor.cpp) owns it and sets the final colours when it
// ends it.
//
// Threads: exec runs on the render thread under the viewport lock; the
// scheduler adds entries and sets the final colours under the same lock.
#pragma once

#include <map>

#include "effects/FCAsyncEffect.h"
#include "platform/kernel/Types.h"
#include "surface/scobjPalette.h"

class UxLayerSurface;
class scobjLayerViewport;

class TmAsyncPalette : public FCAsyncEffect {
public:
    static constexpr int kKind = 52;
    // The layer of an effect made for a layer that is not in use or not
    // 8-bit.
    static constexpr int kNoLayer = -2;

    // One colour index; colours as 0x00BBGGRR (red in the low byte).
    struct Entry {
        int index = 0;
        pf::DWORD from = 0;
        pf::DWORD to = 0;
        pf::DWORD last = 0;

        // The entry's colour at t of duration set when it changed; true
        // when it was set.
        bool step(UxLayerSurface& surface, pf::DWORD t, pf::DWORD duration);
    };

    // Layer kNoLayer; with a viewport whose layer is in use and 8-bit, the
    // layer, the duration and a copy of its colour table are kept and
    // preparePalette (index, colour) adds the first entry.
    TmAsyncPalette(scobjLayerViewport* view, pf::DWORD duration, int layer, int index, pf::DWORD colour);
    ~TmAsyncPalette() override = default;

    bool isValidLid() const { return layer_ >= 0; }
    static bool isValidIndex(int index) { return static_cast<unsigned>(index) < 256u; }
    // An entry moving the index to colour (0x00RRGGBB) from the kept table's
    // colour. Nothing for an invalid layer or index, or an index the effect
    // holds already (that entry is kept).
    void preparePalette(int index, pf::DWORD colour);
    // Every entry at its final colour and the layer updated; with
    // lockUpdate in one composed frame (display effect 1).
    void renderLast(scobjLayerViewport* view, bool lockUpdate);

    void exec(scobjLayerViewport* view, pf::DWORD now) override;
    int who() const override { return kKind; }

    int getLayer() const { return layer_; }
    const std::map<int, Entry>& getEntries() const { return entries_; }

private:
    int layer_ = kNoLayer;
    pf::DWORD duration_ = 0;
    scobjPalette palette_;
    std::map<int, Entry> entries_;
    pf::DWORD start_ = 0;
};
