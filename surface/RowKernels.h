// The row kernels that every 32-bit blend and the bilinear stretch end in,
// in one form per instruction set. The SSE2 form is the baseline (every
// x86-64 processor has it); wider forms are compiled for their own
// instructions only (target attributes, not the build's flags) and chosen
// at run time by what the processor reports. Every form gives the same
// bytes as the baseline for every input: the arithmetic is exact integer
// arithmetic, only its width differs.
//
// Pixels are 32-bit words; "the mix with weight w" (0..256) of a source
// pixel s over a destination pixel d is, per colour byte,
// (s × w + d × (256 − w)) >> 8 with the fourth byte 0, and weight 0 leaves
// d alone, all four bytes.
#pragma once

#include <cstring>
#include <vector>

#include "platform/kernel/Types.h"

namespace surface {

// One layer of a multi-layer alpha blend: its source row, alpha row and
// scale, as alphaBlend takes them.
struct AlphaLayer {
    const pf::DWORD* src;
    const pf::BYTE* alpha;
    pf::DWORD scale;
};

struct RowKernels {
    // The form's name: "sse2", "sse4.1", "avx2", "avx512".
    const char* name;
    // The alpha blend of one row: e = (scale × v) >> 8 for the alpha byte v
    // (scale 1..256), mixed with weight e + 1 where e ≥ 1.
    void (*alphaBlend)(pf::DWORD* dst, const pf::DWORD* src, const pf::BYTE* alpha, int w, pf::DWORD scale);
    // The alpha blends of count layers over one row, the first layer
    // lowest: the bytes of alphaBlend for each layer in turn over the row
    // `under` (dst itself, or a row that does not overlap it), written to
    // dst, with the row read and written once where the form can keep it in
    // registers.
    void (*alphaBlendLayers)(pf::DWORD* dst, const pf::DWORD* under, const AlphaLayer* layers, int count, int w);
    // The masked alpha blend of one row: weight ((m + 1) × v × o1) >> 16 for
    // the mask byte m and alpha byte v (o1 = opacity + 1, 1..256), mixed
    // where it is at least 1.
    void (*maskAlphaBlend)(pf::DWORD* dst, const pf::DWORD* src, const pf::BYTE* alpha, const pf::BYTE* mask, int w,
                           pf::DWORD o1);
    // The level blend of one row, level 1..15: every byte, the fourth
    // included, becomes (d × (16 − L) + s × L) >> 4.
    void (*levelBlend)(pf::DWORD* dst, const pf::DWORD* src, int w, int level);
    // The horizontal pass of the bilinear stretch: out[x] mixes the source
    // pixels at i = positions[x] >> 8 and i + 1 with fraction
    // f = positions[x] & 0xFF, every byte (a × (256 − f) + b × f) >> 8, for
    // x < paired; the columns from paired to count read pixel i alone. The
    // plan is what makePlan of the same form made from the positions.
    void (*interpolateRow)(pf::DWORD* out, const pf::DWORD* row, const pf::DWORD* positions, const pf::DWORD* plan,
                           int paired, int count);
    // The entries of the column plan for `count` destination columns, and
    // the plan itself, made once per stretch from the positions (every
    // position below paired having a right neighbour in the row).
    std::size_t (*planSize)(int count);
    void (*makePlan)(pf::DWORD* plan, const pf::DWORD* positions, int paired);
    // The vertical pass: every byte of the two rows mixed as
    // (a × (256 − f) + b × f) >> 8.
    void (*mixRows)(pf::DWORD* out, const pf::DWORD* a, const pf::DWORD* b, pf::DWORD f, int count);
};

// The multi-layer blend of a form that has no fused one: the row under
// copied, then its single blend, one layer after the other.
template <void (*Blend)(pf::DWORD*, const pf::DWORD*, const pf::BYTE*, int, pf::DWORD)>
void alphaBlendEachLayer(pf::DWORD* dst, const pf::DWORD* under, const AlphaLayer* layers, int count, int w) {
    if (under != dst) std::memcpy(dst, under, static_cast<std::size_t>(w) * sizeof(pf::DWORD));
    for (int i = 0; i < count; ++i) Blend(dst, layers[i].src, layers[i].alpha, w, layers[i].scale);
}

// The forms this processor can run, the baseline first and the one
// rowKernels returns last.
const std::vector<const RowKernels*>& availableRowKernels();

// The widest form this processor runs, chosen on first use.
const RowKernels& rowKernels();

// The forms themselves.
extern const RowKernels kSse2RowKernels;
extern const RowKernels kSse41RowKernels;
extern const RowKernels kAvx2RowKernels;
// The alpha blend 512 bits wide, the other kernels the AVX2 form's.
extern const RowKernels kAvx512RowKernels;

}  // namespace surface
