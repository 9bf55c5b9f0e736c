/*
 * Fades entries of an 8-bit layer's colour table by the frame clock. The constructor copies the
 * table, and every entry takes its starting colour from that copy. On each frame exec has the
 * entries mix their colours for the elapsed time and updates the layer once if one of them wrote.
 * At the end renderLast writes the exact targets, and phase -1 makes later exec calls return at
 * once.
 */
#include "effects/TmAsyncPalette.h"

#include <cstdint>

#include "host/scobjLayerViewport.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// 0x00RRGGBB and 0x00BBGGRR into each other: the low and the third byte
// swapped.
pf::DWORD swapRedBlue(pf::DWORD colour) {
    // 0x00112233 becomes 0x00332211; a set top byte is dropped.
    return (colour & 0x0000FF00u) | ((colour & 0xFFu) << 16) | ((colour >> 16) & 0xFFu);
}

// A channel of a 0x00BBGGRR colour: 0 red, 8 green, 16 blue.
pf::DWORD channel(pf::DWORD colour, int shift) { return (colour >> shift) & 0xFFu; }

void setEntryColour(UxLayerSurface& surface, int index, pf::DWORD colour) {
    surface.setPaletteColor(index, static_cast<int>(channel(colour, 0)), static_cast<int>(channel(colour, 8)),
                            static_cast<int>(channel(colour, 16)));
}

}  // namespace

bool TmAsyncPalette::Entry::step(UxLayerSurface& surface, pf::DWORD t, pf::DWORD duration) {
    // Going straight to the target also keeps the division below from a zero duration and duration
    // - t from wrapping below zero.
    if (duration == 0 || t >= duration) {
        setEntryColour(surface, index, to);
        return true;
    }
    // Each channel is weighted by the time left and the time gone: from 0 to 200, at 250 of 1000,
    // gives (0 * 750 + 200 * 250) / 1000 = 50.
    pf::DWORD colour = 0;
    for (int shift : {0, 8, 16}) {
        // In 64 bits: a long duration times a channel does not fit 32.
        const std::uint64_t mixed =
            (std::uint64_t{channel(from, shift)} * (duration - t) + std::uint64_t{channel(to, shift)} * t) / duration;
        colour |= static_cast<pf::DWORD>(mixed) << shift;
    }
    // Neighbouring frames can round to the same colour; these write nothing and ask for no layer
    // update.
    if (colour == last) return false;
    setEntryColour(surface, index, colour);
    last = colour;
    return true;
}

TmAsyncPalette::TmAsyncPalette(scobjLayerViewport* view, pf::DWORD duration, int layer, int index,
                               pf::DWORD colour) {
    UxLayerSurface* surface = view != nullptr ? view->getLayerSurface(layer) : nullptr;
    // Leaving here keeps kNoLayer and a zero duration, so later entries are refused and exec ends
    // the effect on its first frame.
    if (surface == nullptr || surface->getKind() != UxLayerSurface::k8Bit) return;
    layer_ = layer;
    duration_ = duration;
    palette_.setFromLayerSurface(*surface);
    // Called last, as it checks the layer number and reads the starting colour from the copied
    // table.
    preparePalette(index, colour);
}

void TmAsyncPalette::preparePalette(int index, pf::DWORD colour) {
    if (!isValidLid() || !isValidIndex(index) || entries_.count(index) != 0) return;
    Entry entry;
    entry.index = index;
    entry.from = palette_.getColor(index);
    entry.to = swapRedBlue(colour);
    entry.last = entry.from;
    entries_.emplace(index, entry);
}

void TmAsyncPalette::renderLast(scobjLayerViewport* view, bool lockUpdate) {
    if (!isValidLid() || entries_.empty() || view == nullptr) return;
    UxLayerSurface* surface = view->getLayerSurface(layer_);
    FCLayerViewport* viewport = view->getViewport();
    if (surface == nullptr || viewport == nullptr) return;
    if (lockUpdate) viewport->lockUpdate();
    for (const auto& [index, entry] : entries_) setEntryColour(*surface, index, entry.to);
    viewport->updateLayer(layer_, 255);
    if (lockUpdate) viewport->unlockUpdate(1);
}

void TmAsyncPalette::exec(scobjLayerViewport* view, pf::DWORD now) {
    if (getPhase() < 0) return;
    UxLayerSurface* surface = view != nullptr ? view->getLayerSurface(layer_) : nullptr;
    if (getPhase() == 0) {
        start_ = now;
        setPhase(1);
        if (surface == nullptr || surface->getKind() != UxLayerSurface::k8Bit || duration_ == 0) {
            end();
            setPhase(-1);
            return;
        }
    }
    // The end comes at its time even while the layer has no picture, so
    // that a wait for the effect always ends.
    const pf::DWORD t = now - start_;
    if (t >= duration_) {
        renderLast(view, false);
        end();
        setPhase(-1);
        return;
    }
    if (surface == nullptr) return;
    bool changed = false;
    // There is no early exit: each entry has to step, even after one has changed.
    for (auto& [index, entry] : entries_) {
        if (entry.step(*surface, t, duration_)) changed = true;
    }
    if (FCLayerViewport* viewport = changed ? view->getViewport() : nullptr) viewport->updateLayer(layer_, 255);
}
