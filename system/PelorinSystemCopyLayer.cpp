// Layer copies: a rectangle of a layer or of a held picture copied into
// target layers, colour and alpha, stretched when asked; and the snap
// lists that name groups of layers for the compositions.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "surface/UxLayerVSurface24.h"
#include "surface/UxLayerVSurface8.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// Script ids of the layers a copy reaches: the low 12 bits.
constexpr int kCopyLayerIdMask = 0xFFF;
// The slots a snap-list range may name.
constexpr int kSnapRangeLast = 255;
// The stretch takes the mode of the copy flags' low two bits.
constexpr pf::ULONG kCopyStretchMode = 0x3;

// The colour of the rectangle at (dx, dy), opaque: the alpha planes play
// no part and no colour is transparent.
void copyLayerColour(UxLayerSurface& from, UxLayerSurface& into, int dx, int dy, int sx, int sy, int w, int h) {
    if (from.surface24() != nullptr && into.surface24() != nullptr) {
        from.surface24()->copyTo(*into.surface24(), dx, dy, sx, sy, w, h);
    } else if (from.surface8() != nullptr && into.surface8() != nullptr) {
        from.surface8()->bltOpaque(*into.surface8(), dx, dy, sx, sy, w, h, FCVSurface::kNoKey);
    } else if (from.surface8() != nullptr && into.surface24() != nullptr) {
        from.surface8()->bltOpaque(*into.surface24(), dx, dy, sx, sy, w, h, FCVSurface::kNoKey);
    } else {
        from.blt(into, dx, dy, sx, sy, w, h, FCVSurface::kNoKey);
    }
}

bool copyIsLayerId(int id) { return id >= 0 && id <= kCopyLayerIdMask; }

// A signed decimal number at p (blanks and tabs before it skipped); false
// when there is none.
bool snapReadNumber(const char*& p, int& out) {
    while (*p == ' ' || *p == '\t') ++p;
    char* end = nullptr;
    const long value = std::strtol(p, &end, 10);
    if (end == p) return false;
    out = static_cast<int>(value);
    p = end;
    return true;
}

}  // namespace

void PelorinSystem::createSnapList(FCString& out, int layer) {
    if (layer <= 0) {
        out = "-1";
    } else if (layer == 1) {
        out = "-1.0";
    } else {
        out = ("-1.0-" + std::to_string(layer - 1)).c_str();
    }
}

void PelorinSystem::createSnapList(const FCString& text, FCNList<UxPairInt>& pairs) {
    const std::string all = text.getText();
    std::size_t start = 0;
    while (start <= all.size()) {
        const std::size_t end = std::min(all.find('.', start), all.size());
        const std::string element = all.substr(start, end - start);
        start = end + 1;
        const char* p = element.c_str();
        int first = 0;
        if (!snapReadNumber(p, first)) continue;
        while (*p == ' ' || *p == '\t') ++p;
        if (*p != '-') {
            if (first == -1) {
                pairs.add(UxPairInt(-1, -1));
            } else {
                const int slot = cmdLid2lid(first);
                pairs.add(UxPairInt(slot, slot));
            }
            continue;
        }
        ++p;
        int last = 0;
        if (!snapReadNumber(p, last)) continue;
        const int a = cmdLid2lid(first);
        const int b = cmdLid2lid(last);
        if (a < 0 || b < 0 || a > kSnapRangeLast || b > kSnapRangeLast) continue;
        pairs.add(UxPairInt(std::min(a, b), std::max(a, b)));
    }
}

int PelorinSystem::createSnapList(const FCString& text, std::set<PosInt3>& orders) {
    // Parts alternate: layers, order, layers, order, ...
    constexpr int kParts = 2 * kLayerOrderGroups;
    FCString parts[kParts];
    FCString source(text.getText());
    const int count = source.split(parts, kParts, "@;", false, false, " \t");
    const int groups = (count + 1) / 2;
    bool anySnapList = false;
    for (int g = 0; g < groups; ++g) {
        const FCString& layers = parts[2 * g];
        const pf::LONG order = 2 * g + 1 < count ? parts[2 * g + 1].toInt() : 0;
        const std::string layerText = layers.getText();
        if (layerText.find_first_of(".-") != std::string::npos) {
            anySnapList = true;
            FCNList<UxPairInt> pairs;
            createSnapList(layers, pairs);
            FCNListConstIterator<UxPairInt> walk(&pairs);
            for (const UxPairInt* pair = walk.next(); pair != nullptr; pair = walk.next())
                orders.insert(PosInt3{pair->getFirst(), pair->getSecond(), order});
        } else {
            const pf::LONG layer = FCString(layerText.c_str()).toInt();
            orders.insert(PosInt3{layer, layer, order});
        }
    }
    if (anySnapList) return kOrderSnapList;
    return groups == 1 ? kOrderOneLayer : kOrderLayers;
}

void PelorinSystem::composeSnapList(FCVSurface24& target, const FCNList<UxPairInt>& pairs) {
    FCLayerViewport* viewport = view() != nullptr ? view()->getViewport() : nullptr;
    if (viewport == nullptr) return;
    FCLock hold(viewport->getViewportLock());
    std::vector<FCLayerSurface*> layers;
    bool withBase = false;
    FCNListConstIterator<UxPairInt> walk(&pairs);
    for (const UxPairInt* pair = walk.next(); pair != nullptr; pair = walk.next()) {
        if (pair->getFirst() == -1 && pair->getSecond() == -1) withBase = true;
        const int from = std::max<int>(0, std::min(pair->getFirst(), pair->getSecond()));
        const int to = std::min<int>(FCLayerViewport::kLayerCount - 1, std::max(pair->getFirst(), pair->getSecond()));
        for (int i = from; i <= to; ++i) {
            FCLayerSurface* layer = viewport->getLayer(i);
            if (viewport->isLayerInUse(i) && std::find(layers.begin(), layers.end(), layer) == layers.end())
                layers.push_back(layer);
        }
    }
    std::stable_sort(layers.begin(), layers.end(), [](const FCLayerSurface* a, const FCLayerSurface* b) {
        return a->getPriority() < b->getPriority();
    });
    if (layers.empty() && !withBase) return;
    viewport->renderLayers(target, &layers, withBase ? FCLayerViewport::kRenderBase : 0);
}

void PelorinSystem::copyLayer(const CopyParam& param) {
    if (param.srcId == CopyParam::kUnset || param.dstId == CopyParam::kUnset) return;
    FCLayerViewport* viewport = view() != nullptr ? view()->getViewport() : nullptr;
    if (viewport == nullptr) return;
    FCLock hold(viewport->getViewportLock());
    copyLayerTo(param, param.dstId, param.dstX, param.dstY, param.dstWidth, param.dstHeight);
    for (const CopyParam::ExtraTarget& extra : param.extraTargets)
        copyLayerTo(param, extra[1], extra[2], extra[3], extra[4], extra[5]);
}

void PelorinSystem::copyLayerTo(const CopyParam& param, int id, int x, int y, int width, int height) {
    FCLayerViewport& viewport = *view()->getViewport();
    UxLayerSurface* source = nullptr;
    int sourceWidth = param.srcWidth;
    int sourceHeight = param.srcHeight;
    if ((param.flags & CopyParam::kNoSource) == 0) {
        if (param.srcId == CopyParam::kHeldSource)
            source = param.getSourceSurface();
        else if (copyIsLayerId(param.srcId))
            source = view()->getLayerSurface(cmdLid2lid(param.srcId & kCopyLayerIdMask));
        if (source != nullptr && source->width() <= 0) source = nullptr;
        if (source != nullptr) {
            if (sourceWidth <= 0) sourceWidth = source->width();
            if (sourceHeight <= 0) sourceHeight = source->height();
        }
    }
    if (!copyIsLayerId(id)) return;
    const int slot = cmdLid2lid(id & kCopyLayerIdMask);
    if (slot < 0 || slot >= FCLayerViewport::kLayerCount) return;
    if (!viewport.isLayerInUse(slot)) {
        const int w = width > 0 ? width : (source != nullptr ? sourceWidth : viewWidth());
        const int h = height > 0 ? height : (source != nullptr ? sourceHeight : viewHeight());
        const bool fullColour = source == nullptr || source->getKind() == UxLayerSurface::k32Bit;
        viewport.createLayer(slot, w, h, 0, 0, w, h, x, y, w, h, 0, 0, FCLayerSurface::kNoTransparentColour, 0, -1,
                             fullColour ? 0x80 : 0);
        viewport.showLayer(slot, FCLayerViewport::kNoTransition, -1);
        x = 0;
        y = 0;
    }
    UxLayerSurface* target = view()->getLayerSurface(slot);
    if (target == nullptr || source == nullptr) return;
    if (width <= 0) width = target->width() > 0 ? target->width() : sourceWidth;
    if (height <= 0) height = target->height() > 0 ? target->height() : sourceHeight;
    const bool differs = sourceWidth != width || sourceHeight != height;
    if ((param.flags & CopyParam::kStretch) != 0 && differs) {
        source->stretchTo(*target, x, y, width, height, param.srcX, param.srcY, sourceWidth, sourceHeight,
                          static_cast<int>(param.flags & kCopyStretchMode));
    } else {
        if ((param.flags & CopyParam::kCopyColour) != 0)
            copyLayerColour(*source, *target, x, y, param.srcX, param.srcY, sourceWidth, sourceHeight);
        FCVSurface* sourceAlpha = source->alphaSurface();
        if ((param.flags & CopyParam::kCopyAlpha) != 0 && sourceAlpha != nullptr) {
            if ((param.flags & CopyParam::kGiveAlpha) != 0 && !target->hasAlpha()) target->createAlpha(-2, true, 255);
            if (FCVSurface* targetAlpha = target->alphaSurface())
                sourceAlpha->blt(*targetAlpha, x, y, param.srcX, param.srcY, sourceWidth, sourceHeight,
                                 FCVSurface::kNoKey);
        }
    }
    target->invalidate(nullptr);
}
