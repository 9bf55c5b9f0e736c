// TmAsyncEffect: the thin base of time-based effects that report the layers
// they drive (the evaporation effect derives from it; the other TmAsync
// effects derive from FCAsyncEffect directly).
#pragma once

#include "effects/FCAsyncEffect.h"

class TmAsyncEffect : public FCAsyncEffect {
public:
    static constexpr int kKind = 27;

    TmAsyncEffect() = default;
    ~TmAsyncEffect() override = default;

    int who() const override { return kKind; }
    // The number of layers the effect drives: 0 here.
    virtual int numberOfLayers() const { return 0; }
    // Writes the layer indexes into buffer and returns it; with a null
    // buffer a derived effect returns a new array of numberOfLayers ()
    // integers (freed by the caller with delete[]), or null without layers.
    // Here nothing is written.
    virtual int* getLayers(int* buffer) const { return buffer; }
};
