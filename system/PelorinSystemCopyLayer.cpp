// Layer copies: a rectangle of a layer, a mask, an alpha plane, the screen
// or a held picture copied into another such surface, colour and alpha,
// stretched when asked, then filtered; and the snap lists that name groups
// of layers for the compositions.
#include <algorithm>
#include <cctype>
#include <climits>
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

// The slots a snap-list range may name.
constexpr int kSnapRangeLast = 255;
// The alpha value kGiveAlpha gives a target without an alpha plane.
constexpr int kCopyGivenAlpha = 255;

// The one surface a copy reads: a layer's (or the held picture), a
// full-colour one, or an 8-bit one (a clipper mask, a layer's alpha plane).
struct CopySource {
    // At most one of the three pointers is set once copySourceOf has run. Where several could
    // answer, the code asks in this order: layer, full-colour surface, 8-bit surface.
    UxLayerSurface* layer = nullptr;
    FCVSurface24* full = nullptr;
    FCVSurface* eight = nullptr;
    bool empty() const { return layer == nullptr && full == nullptr && eight == nullptr; }
    // Must not be called on an empty source: with neither a layer nor a full-colour surface it
    // reads through eight unchecked. copyLayerTo tests empty() first; height() follows the same
    // rule.
    int width() const { return layer != nullptr ? layer->width() : full != nullptr ? full->getWidth() : eight->getWidth(); }
    int height() const {
        return layer != nullptr ? layer->height() : full != nullptr ? full->getHeight() : eight->getHeight();
    }
};

// The source by its id; empty for an id that names nothing or a surface
// without pixels. slot is the layer of a layer or alpha-plane id.
CopySource copySourceOf(scobjLayerViewport& view, const CopyParam& param, int slot, FCVSurface24* work) {
    // The viewport is dereferenced without a test, so the caller must already know that it exists;
    // copyLayer makes sure of that before any target is handled.
    FCLayerViewport& viewport = *view.getViewport();
    const int id = param.srcId;
    CopySource source;
    // The range test comes first, so the slot of -1 that copyLayerTo passes for ids without a
    // layer never reaches isLayerInUse.
    const bool layerInUse = slot >= 0 && slot < FCLayerViewport::kLayerCount && viewport.isLayerInUse(slot);
    if (id == CopyParam::kHeldSource) {
        source.layer = param.getSourceSurface();
    } else if (id >= 0 && id <= CopyParam::kLayerLast) {
        if (layerInUse) source.layer = view.getLayerSurface(slot);
    } else if (id >= CopyParam::kClipperFirst && id <= CopyParam::kClipperLast) {
        source.eight = viewport.getProxySurface(id & CopyParam::kClipperIdMask);
    } else if (id >= CopyParam::kAlphaFirst && id <= CopyParam::kAlphaLast) {
        UxLayerSurface* layer = layerInUse ? view.getLayerSurface(slot) : nullptr;
        // An alpha plane is read as an ordinary 8-bit picture here: its values take the part of
        // the colour in the copy. It stays null for a layer that has no such plane.
        if (layer != nullptr) source.eight = layer->alphaSurface();
    } else if (id == CopyParam::kBackSurface) {
        source.full = &viewport.getSurface();
    } else if (id == CopyParam::kWorkSurface) {
        // work is null while the work surface is not prepared, which leaves the source empty.
        source.full = work;
    }
    // Surfaces without pixels are dropped in one place, whatever id led to them, so that empty()
    // alone tells the later steps whether there is anything to read.
    if (source.layer != nullptr && source.layer->width() <= 0) source.layer = nullptr;
    if (source.full != nullptr && !source.full->hasBitmap()) source.full = nullptr;
    if (source.eight != nullptr && !source.eight->hasBitmap()) source.eight = nullptr;
    return source;
}

// A rectangle from a corner and a size, held within int.
FCRect copyRect(int x, int y, int w, int h) {
    // The right and bottom edges are added up in long long and then clamped, because x + w may
    // pass the range of int. With x = 2147483000 and w = 1000 the sum 2147484000 becomes
    // 2147483647, where an int addition would overflow.
    const auto fit = [](long long v) {
        return static_cast<pf::LONG>(std::clamp<long long>(v, INT_MIN, INT_MAX));
    };
    return FCRect(x, y, fit(static_cast<long long>(x) + w), fit(static_cast<long long>(y) + h));
}

// The colour and alpha planes of a source, whatever holds them.
struct CopyPlanes {
    FCVSurface24* full = nullptr;
    FCVSurface* eight = nullptr;
    FCVSurface* alpha = nullptr;
};

// Gives the first source that is not null its planes. A layer hands over its alpha plane as it is,
// while a bare surface gives its plane only when alpha is enabled on it. With three null pointers
// all planes stay null, and copyPlanesInto then draws nothing.
CopyPlanes copyPlanesOf(UxLayerSurface* layer, FCVSurface24* full, FCVSurface* eight) {
    CopyPlanes planes;
    if (layer != nullptr) {
        planes.full = layer->surface24();
        planes.eight = layer->surface8();
        planes.alpha = layer->alphaSurface();
    } else if (full != nullptr) {
        planes.full = full;
        planes.alpha = full->isAlphaEnabled() ? full->getAlphaSurface() : nullptr;
    } else if (eight != nullptr) {
        planes.eight = eight;
        planes.alpha = eight->isAlphaEnabled() ? eight->getAlphaSurface() : nullptr;
    }
    return planes;
}

// Needs a colour plane, full or 8-bit; copyPlanesInto returns before this call when both are null.
int copyPlanesWidth(const CopyPlanes& p) { return p.full != nullptr ? p.full->getWidth() : p.eight->getWidth(); }
int copyPlanesHeight(const CopyPlanes& p) { return p.full != nullptr ? p.full->getHeight() : p.eight->getHeight(); }

// The stretch flag alone is not enough: with equal sizes on both axes the copy takes the plain
// path, where the colour and alpha flags decide what is written.
bool copyStretches(const CopyParam& param, const FCRect& to, const FCRect& from) {
    return (param.flags & CopyParam::kStretch) != 0 &&
           (to.getWidth() != from.getWidth() || to.getHeight() != from.getHeight());
}

// Whether the plain copy of the alpha values asks the target for a plane.
bool copyGivesAlpha(const CopyParam& param, const CopyPlanes& planes, const FCRect& to, const FCRect& from) {
    // Both flags are needed, and a source with alpha values to copy. A stretch never asks for a
    // plane here, since the separate copy of alpha values belongs to the plain path only.
    const pf::ULONG both = CopyParam::kCopyAlpha | CopyParam::kGiveAlpha;
    return (param.flags & both) == both && planes.alpha != nullptr && !copyStretches(param, to, from);
}

// One axis of a stretch cut to both surfaces: the source span [s, s + sl)
// maps onto the target span [d, d + dl); what lies outside either surface
// (0 to its limit) is cut from both, in proportion. False when nothing is
// left.
bool clipStretchAxis(long long& s, long long& sl, long long& d, long long& dl, long long sLimit, long long dLimit) {
    // Worked example: source [-10, 90) on a surface of 60, target [0, 50) on a surface of 40.
    // Source 0 maps to target 5 and source 60 to target 35, so a = 5 and b = 35. Mapped back, the
    // source becomes [0, 60), and 60 onto 30 keeps the two to one scale of 100 onto 50.
    if (sl <= 0 || dl <= 0) return false;
    // Works from the uncut spans, which it captures by reference. That is why s, sl, d and dl are
    // assigned only at the very end: changing one earlier would shift the results that follow.
    const auto toTarget = [&](long long v) { return d + (v - s) * dl / sl; };
    const long long a = std::max({d, 0LL, toTarget(std::max(s, 0LL))});
    const long long b = std::min({d + dl, dLimit, toTarget(std::min(s + sl, sLimit))});
    if (b <= a) return false;
    // The start is rounded down and the end, on the next line, rounded up, so a source pixel that
    // is only partly covered still counts. With 3 source pixels on 2 target ones, a target cut to
    // its first pixel keeps source pixels 0 and 1.
    const long long sa = std::max({s + (a - d) * sl / dl, s, 0LL});
    const long long sb = std::min({s + ((b - d) * sl + dl - 1) / dl, s + sl, sLimit});
    if (sb <= sa) return false;
    s = sa;
    sl = sb - sa;
    d = a;
    dl = b - a;
    return true;
}

// The same block of (sx, sy, w, h) at (dx, dy), cut so that it lies inside
// both surfaces. False when nothing is left.
bool clipBlockAxis(long long& s, long long& d, long long& length, long long sLimit, long long dLimit) {
    // Both starts move by the same amount, the larger overhang, so each source pixel keeps its
    // target pixel. For s = -4, d = -10, length = 50, sLimit = 100 and dLimit = 30 the cut is 10:
    // s = 6, d = 0, length = 40, which the target's limit then brings down to 30.
    const long long cut = std::max({0LL, -s, -d});
    s += cut;
    d += cut;
    length -= cut;
    length = std::min({length, sLimit - s, dLimit - d});
    // A start beyond the far edge makes the remaining length negative, so this one test also
    // covers blocks that lie wholly outside.
    return length > 0;
}

// The plain colour copy, opaque, across the depths.
void copyColour(FCVSurface24& from, FCVSurface24& to, int dx, int dy, int sx, int sy, int w, int h) {
    // The four overloads share one parameter list, so copyPlanesInto can make the same call for
    // each pair of depths and the compiler picks the blit from the surface types.
    from.copyTo(to, dx, dy, sx, sy, w, h);
}
void copyColour(FCVSurface24& from, FCVSurface& to, int dx, int dy, int sx, int sy, int w, int h) {
    from.copyTo8(to, dx, dy, sx, sy, w, h);
}
void copyColour(FCVSurface& from, FCVSurface24& to, int dx, int dy, int sx, int sy, int w, int h) {
    from.bltOpaque(to, dx, dy, sx, sy, w, h, FCVSurface::kNoKey);
}
void copyColour(FCVSurface& from, FCVSurface& to, int dx, int dy, int sx, int sy, int w, int h) {
    from.bltOpaque(to, dx, dy, sx, sy, w, h, FCVSurface::kNoKey);
}

// The planes drawn into the target (an FCVSurface24 or an FCVSurface whose
// alpha plane, when it has an enabled one, is targetAlpha): the stretch
// with the mode, or the colour and the alpha values copied, both
// rectangles cut to their surfaces first.
template <class Target>
void copyPlanesInto(const CopyParam& param, const CopyPlanes& planes, Target& target, FCVSurface* targetAlpha,
                    const FCRect& to, const FCRect& from) {
    // Has to come before the size calls below, which read one of these two planes unchecked.
    if (planes.full == nullptr && planes.eight == nullptr) return;
    // The sizes are held in long long because clipStretchAxis multiplies positions by lengths, and
    // such products can pass the range of int.
    const long long sourceWidth = copyPlanesWidth(planes);
    const long long sourceHeight = copyPlanesHeight(planes);
    const long long targetWidth = target.getWidth();
    const long long targetHeight = target.getHeight();
    // The stretch path looks at neither kCopyColour nor kCopyAlpha: the mode bits of the flags are
    // all it hands to stretchDraw.
    if (copyStretches(param, to, from)) {
        long long sx = from.getLeft(), sw = from.getWidth(), sy = from.getTop(), sh = from.getHeight();
        long long dx = to.getLeft(), dw = to.getWidth(), dy = to.getTop(), dh = to.getHeight();
        // Each axis is cut on its own and updates its four values in place; one axis with nothing
        // left ends the whole draw.
        if (!clipStretchAxis(sx, sw, dx, dw, sourceWidth, targetWidth) ||
            !clipStretchAxis(sy, sh, dy, dh, sourceHeight, targetHeight))
            return;
        const int mode = static_cast<int>(param.flags & CopyParam::kModeMask);
        const auto i = [](long long v) { return static_cast<int>(v); };
        if (planes.full != nullptr)
            planes.full->stretchDraw(target, i(dx), i(dy), i(dw), i(dh), i(sx), i(sy), i(sw), i(sh), mode);
        else
            planes.eight->stretchDraw(target, i(dx), i(dy), i(dw), i(dh), i(sx), i(sy), i(sw), i(sh), mode);
        return;
    }
    // The plain copy takes its size from the source rectangle and only the corner from the
    // target's. Without the stretch flag, a 100 x 80 source sent to a 50 x 50 rectangle still
    // writes 100 x 80 pixels from that corner, as far as the target surface reaches.
    long long sx = from.getLeft(), sy = from.getTop(), w = from.getWidth(), h = from.getHeight();
    long long dx = to.getLeft(), dy = to.getTop();
    if (!clipBlockAxis(sx, dx, w, sourceWidth, targetWidth) || !clipBlockAxis(sy, dy, h, sourceHeight, targetHeight))
        return;
    const auto i = [](long long v) { return static_cast<int>(v); };
    // Colour and alpha are chosen separately: either may be copied alone, and with neither flag
    // the plain copy writes nothing.
    if ((param.flags & CopyParam::kCopyColour) != 0) {
        if (planes.full != nullptr)
            copyColour(*planes.full, target, i(dx), i(dy), i(sx), i(sy), i(w), i(h));
        else
            copyColour(*planes.eight, target, i(dx), i(dy), i(sx), i(sy), i(w), i(h));
    }
    // Uses the block already cut to the sizes of the colour planes, so it counts on alpha planes
    // that have the same size as their colour planes. A missing plane on either side just leaves
    // the alpha values alone.
    if ((param.flags & CopyParam::kCopyAlpha) != 0 && planes.alpha != nullptr && targetAlpha != nullptr)
        planes.alpha->bltOpaque(*targetAlpha, i(dx), i(dy), i(sx), i(sy), i(w), i(h), FCVSurface::kNoKey);
}

// The copy into one target surface (width and height its size), then the
// record's filters on the target rectangle: sizes of 0 or less are the
// target's, else the fallback's.
template <class Target>
void copyIntoTarget(const CopyParam& param, Target& target, int targetWidth, int targetHeight, int x, int y,
                    int width, int height, int fallbackWidth, int fallbackHeight, const CopySource& source,
                    const FCRect& from) {
    // width and height are local copies, so the correction does not reach the caller. It must
    // precede the rectangle, which both the draw and the filters use.
    PelorinSystem::copyLayer_correct(width, targetWidth, fallbackWidth);
    PelorinSystem::copyLayer_correct(height, targetHeight, fallbackHeight);
    const FCRect to = copyRect(x, y, width, height);
    // The type of Target selects the copyLayer_draw overload. An empty source skips only this
    // step; the filters below still run, which is how a record with kNoSource works on the
    // target's own pixels.
    if (!source.empty()) PelorinSystem::copyLayer_draw(param, target, to, source.layer, source.full, source.eight, from);
    // The filters get the target rectangle as requested, not the part that was left after the
    // copy's clipping.
    if (param.filters.getCount() > 0)
        UxAdvSystem::surfaceFilter(param.filters, &target, param.flags & CopyParam::kModeMask, to.getLeft(),
                                   to.getTop(), to.getWidth(), to.getHeight());
}

bool copyIsLayerId(int id) { return id >= 0 && id <= CopyParam::kLayerLast; }

// A signed decimal number at p (blanks and tabs before it skipped); false
// when there is none.
bool snapReadNumber(const char*& p, int& out) {
    while (*p == ' ' || *p == '\t') ++p;
    // strtol takes a leading sign, so "-1" is read as one number, while in "3-5" it stops at the
    // minus and leaves p there for the caller to see the range. When no digits follow, p and out
    // keep their values.
    char* end = nullptr;
    const long value = std::strtol(p, &end, 10);
    if (end == p) return false;
    out = static_cast<int>(value);
    p = end;
    return true;
}

}  // namespace

// Writes the list for everything below the given layer: the base, written as -1, and the slots
// from 0 to layer - 1. Layer 0 gives "-1", layer 1 gives "-1.0" and layer 5 gives "-1.0-4". The
// layer itself is not in the list.
void PelorinSystem::createSnapList(FCString& out, int layer) {
    if (layer <= 0) {
        out = "-1";
    } else if (layer == 1) {
        out = "-1.0";
    } else {
        out = ("-1.0-" + std::to_string(layer - 1)).c_str();
    }
}

// Parses elements parted by dots and adds one pair for each that can be read; unreadable ones are
// skipped and the rest still count. "-1.0-4" gives the pair (-1, -1) for the base and one for the
// range from 0 to 4, after cmdLid2lid has mapped its ends. The pairs already in the list stay.
void PelorinSystem::createSnapList(const FCString& text, FCNList<UxPairInt>& pairs) {
    const std::string all = text.getText();
    std::size_t start = 0;
    while (start <= all.size()) {
        const std::size_t end = std::min(all.find('.', start), all.size());
        const std::string element = all.substr(start, end - start);
        // Moved on before any continue below, or a skipped element would be read forever. After
        // the last element start is one past the size, which ends the loop.
        start = end + 1;
        const char* p = element.c_str();
        int first = 0;
        if (!snapReadNumber(p, first)) continue;
        while (*p == ' ' || *p == '\t') ++p;
        if (*p != '-') {
            // -1 stands for the base and bypasses cmdLid2lid, because composeSnapList recognises
            // the base by exactly this pair.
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
        // A range without a readable end, such as "5-", is dropped whole instead of being taken as
        // a single slot.
        if (!snapReadNumber(p, last)) continue;
        const int a = cmdLid2lid(first);
        const int b = cmdLid2lid(last);
        // The limits apply to the mapped slots, and a range with one end outside is dropped, not
        // shortened.
        if (a < 0 || b < 0 || a > kSnapRangeLast || b > kSnapRangeLast) continue;
        // The ends are put in order after mapping, so slots 7 and 3 are stored as 3 to 7.
        pairs.add(UxPairInt(std::min(a, b), std::max(a, b)));
    }
}

int PelorinSystem::createSnapList(const FCString& text, std::set<PosInt3>& orders) {
    // Parts alternate: layers, order, layers, order, ...
    constexpr int kParts = 2 * kLayerOrderGroups;
    FCString parts[kParts];
    FCString source(text.getText());
    const int count = source.split(parts, kParts, "@;", false, false, " \t");
    // Rounded up because the last group may lack its order: 3 parts make 2 groups, and the second
    // one then gets order 0.
    const int groups = (count + 1) / 2;
    bool anySnapList = false;
    for (int g = 0; g < groups; ++g) {
        const FCString& layers = parts[2 * g];
        const pf::LONG order = 2 * g + 1 < count ? parts[2 * g + 1].toInt() : 0;
        const std::string layerText = layers.getText();
        // A dot or a minus marks a snap list, so a lone "-1" counts as one too. Anything else is a
        // single layer number.
        if (layerText.find_first_of(".-") != std::string::npos) {
            anySnapList = true;
            FCNList<UxPairInt> pairs;
            createSnapList(layers, pairs);
            FCNListConstIterator<UxPairInt> walk(&pairs);
            for (const UxPairInt* pair = walk.next(); pair != nullptr; pair = walk.next())
                orders.insert(PosInt3{pair->getFirst(), pair->getSecond(), order});
        } else {
            // The number goes in as written, as both ends of a pair; unlike the elements of a snap
            // list it is not passed through cmdLid2lid.
            const pf::LONG layer = FCString(layerText.c_str()).toInt();
            orders.insert(PosInt3{layer, layer, order});
        }
    }
    // The result tells the caller which form the text had. One snap list in any group decides it,
    // whatever the other groups hold.
    if (anySnapList) return kOrderSnapList;
    return groups == 1 ? kOrderOneLayer : kOrderLayers;
}

void PelorinSystem::composeSnapList(FCVSurface24& target, const FCNList<UxPairInt>& pairs) {
    FCLayerViewport* viewport = view() != nullptr ? view()->getViewport() : nullptr;
    if (viewport == nullptr) return;
    // Held until the render is done, because the vector keeps bare pointers to the viewport's
    // layers.
    FCLock hold(viewport->getViewportLock());
    std::vector<FCLayerSurface*> layers;
    bool withBase = false;
    FCNListConstIterator<UxPairInt> walk(&pairs);
    for (const UxPairInt* pair = walk.next(); pair != nullptr; pair = walk.next()) {
        // The base pair adds no layer: the limits below become 0 and -1, so the loop does not run.
        // In the same way a slot past the last layer gives a start above its end.
        if (pair->getFirst() == -1 && pair->getSecond() == -1) withBase = true;
        const int from = std::max<int>(0, std::min(pair->getFirst(), pair->getSecond()));
        const int to = std::min<int>(FCLayerViewport::kLayerCount - 1, std::max(pair->getFirst(), pair->getSecond()));
        for (int i = from; i <= to; ++i) {
            FCLayerSurface* layer = viewport->getLayer(i);
            // Ranges may overlap: for slots 0 to 4 followed by slot 2, the search keeps layer 2
            // from going into the list twice.
            if (viewport->isLayerInUse(i) && std::find(layers.begin(), layers.end(), layer) == layers.end())
                layers.push_back(layer);
        }
    }
    // Layers go to the renderer by rising priority. The sort is stable, so layers of equal
    // priority keep the order in which the list named them.
    std::stable_sort(layers.begin(), layers.end(), [](const FCLayerSurface* a, const FCLayerSurface* b) {
        return a->getPriority() < b->getPriority();
    });
    // With neither a layer nor the base to show, the target is left untouched.
    if (layers.empty() && !withBase) return;
    viewport->renderLayers(target, &layers, withBase ? FCLayerViewport::kRenderBase : 0);
}

// Runs the record once for its main target and then for each extra one, in order and under a
// single hold of the viewport lock. The source is looked up again for every target, so a later
// copy sees what an earlier one changed, for instance when the first target is also the source.
void PelorinSystem::copyLayer(const CopyParam& param) {
    if (param.srcId == CopyParam::kUnset || param.dstId == CopyParam::kUnset) return;
    FCLayerViewport* viewport = view() != nullptr ? view()->getViewport() : nullptr;
    if (viewport == nullptr) return;
    FCLock hold(viewport->getViewportLock());
    copyLayerTo(param, param.dstId, param.dstX, param.dstY, param.dstWidth, param.dstHeight);
    // Elements 1 to 5 of an extra target are the id, the corner and the size, in the order of
    // copyLayerTo's parameters.
    for (const CopyParam::ExtraTarget& extra : param.extraTargets)
        copyLayerTo(param, extra[1], extra[2], extra[3], extra[4], extra[5]);
}

// A positive value stays. Otherwise first is taken if positive, else second, whatever that is: 0
// with 640 and 320 gives 640, and 0 with 0 and 320 gives 320.
void PelorinSystem::copyLayer_correct(int& value, int first, int second) {
    if (value <= 0) value = first > 0 ? first : second;
}

// To be called with the viewport present and its lock held, as copyLayer does. It finds the
// source, settles the sizes, then finds or creates the target and passes both to copyIntoTarget.
void PelorinSystem::copyLayerTo(const CopyParam& param, int id, int x, int y, int width, int height) {
    FCLayerViewport& viewport = *view()->getViewport();
    CopySource source;
    if ((param.flags & CopyParam::kNoSource) == 0) {
        // Only layer and alpha-plane ids carry a layer number in their low bits. Other ids get
        // slot -1, which copySourceOf treats as no layer.
        const bool byLayer = copyIsLayerId(param.srcId) ||
                             (param.srcId >= CopyParam::kAlphaFirst && param.srcId <= CopyParam::kAlphaLast);
        const int slot = byLayer ? cmdLid2lid(param.srcId & CopyParam::kLayerIdMask) : -1;
        source = copySourceOf(*view(), param, slot, isPrepareWork24() ? &workSurface() : nullptr);
    }
    int sourceWidth = param.srcWidth;
    int sourceHeight = param.srcHeight;
    if (!source.empty()) {
        // A source size of 0 or less means the whole surface, even when srcX is not 0. With srcX =
        // 100 on a source 640 wide the rectangle runs from 100 to 740, and the plain copy's
        // clipping cuts it to 540 pixels.
        copyLayer_correct(sourceWidth, source.width(), 0);
        copyLayer_correct(sourceHeight, source.height(), 0);
    }
    // The source's size for a target size of 0 or less, where there is one.
    const int fallbackWidth = source.empty() ? 0 : sourceWidth;
    const int fallbackHeight = source.empty() ? 0 : sourceHeight;
    const FCRect from = copyRect(param.srcX, param.srcY, sourceWidth, sourceHeight);

    if (copyIsLayerId(id)) {
        const int slot = cmdLid2lid(id & CopyParam::kLayerIdMask);
        if (slot < 0 || slot >= FCLayerViewport::kLayerCount) return;
        if (!viewport.isLayerInUse(slot)) {
            // A new layer has no size of its own to fall back on, so a missing size comes from the
            // source and, without one, from the view.
            copyLayer_correct(width, fallbackWidth, viewWidth());
            copyLayer_correct(height, fallbackHeight, viewHeight());
            if (width <= 0 || height <= 0) return;
            // Only a source layer of another kind makes the new layer less than full colour; every
            // other source, and no source at all, gives a full-colour one.
            const bool fullColour = source.layer == nullptr || source.layer->getKind() == UxLayerSurface::k32Bit;
            viewport.createLayer(slot, width, height, 0, 0, width, height, x, y, width, height, 0, 0,
                                 FCLayerSurface::kNoTransparentColour, 0, -1,
                                 fullColour ? FCLayerViewport::kLayerFullColour : 0);
            viewport.showLayer(slot, FCLayerViewport::kNoTransition, -1);
            // x and y were used up as the new layer's place on the screen. The copy counts from
            // the layer's own corner, so a layer created at (200, 100) is filled from (0, 0);
            // keeping the old values would shift the picture twice.
            x = 0;
            y = 0;
        }
        // Fetched only now, so that it also finds a layer created just above; the test below
        // covers a creation that gave no surface.
        UxLayerSurface* target = view()->getLayerSurface(slot);
        if (target == nullptr || target->width() <= 0) return;
        copyIntoTarget(param, *target, target->width(), target->height(), x, y, width, height, fallbackWidth,
                       fallbackHeight, source, from);
        target->invalidate(nullptr);
        return;
    }

    FCVSurface* eight = nullptr;
    FCVSurface24* full = nullptr;
    UxLayerSurface* alphaOwner = nullptr;
    if (id >= CopyParam::kClipperFirst && id <= CopyParam::kClipperLast) {
        eight = viewport.getProxySurface(id & CopyParam::kClipperIdMask);
    } else if (id >= CopyParam::kAlphaFirst && id <= CopyParam::kAlphaLast) {
        const int slot = cmdLid2lid(id & CopyParam::kLayerIdMask);
        if (slot >= 0 && slot < FCLayerViewport::kLayerCount && viewport.isLayerInUse(slot)) {
            alphaOwner = view()->getLayerSurface(slot);
            // The owner is remembered because writing into its alpha plane changes how the layer
            // looks, so it has to be invalidated after the copy. Unlike a layer target, an unused
            // slot is not created here.
            if (alphaOwner != nullptr) eight = alphaOwner->alphaSurface();
        }
    } else if (id == CopyParam::kBackSurface) {
        full = &viewport.getSurface();
    } else if (id == CopyParam::kWorkSurface && isPrepareWork24()) {
        full = &workSurface();
    }
    // A target that was not found or has no pixels skips the copy and the filters alike.
    if (eight != nullptr && eight->hasBitmap()) {
        copyIntoTarget(param, *eight, eight->getWidth(), eight->getHeight(), x, y, width, height, fallbackWidth,
                       fallbackHeight, source, from);
        if (alphaOwner != nullptr) alphaOwner->invalidate(nullptr);
    } else if (full != nullptr && full->hasBitmap()) {
        copyIntoTarget(param, *full, full->getWidth(), full->getHeight(), x, y, width, height, fallbackWidth,
                       fallbackHeight, source, from);
    }
}

// Settles the alpha plane on the layer itself, then passes the work to the overload for the
// layer's colour depth. A layer with neither colour surface is left without a draw.
void PelorinSystem::copyLayer_draw(const CopyParam& param, UxLayerSurface& target, const FCRect& to,
                                   UxLayerSurface* layer, FCVSurface24* full, FCVSurface* eight, const FCRect& from) {
    const CopyPlanes planes = copyPlanesOf(layer, full, eight);
    if (copyGivesAlpha(param, planes, to, from) && target.alphaSurface() == nullptr)
        target.createAlpha(FCVSurface::kNoKey, true, kCopyGivenAlpha);
    // The casts choose the overload by the surface's base type, and so by its depth.
    if (target.surface24() != nullptr)
        copyLayer_draw(param, static_cast<FCVSurface24&>(*target.surface24()), to, layer, full, eight, from);
    else if (target.surface8() != nullptr)
        copyLayer_draw(param, static_cast<FCVSurface&>(*target.surface8()), to, layer, full, eight, from);
}

void PelorinSystem::copyLayer_draw(const CopyParam& param, FCVSurface24& target, const FCRect& to,
                                   UxLayerSurface* layer, FCVSurface24* full, FCVSurface* eight, const FCRect& from) {
    const CopyPlanes planes = copyPlanesOf(layer, full, eight);
    // The plane has to exist before copyPlanesInto is called, since its alpha target is looked up
    // in that call. It starts at 255 throughout, so the pixels outside the copied block keep that
    // value.
    if (copyGivesAlpha(param, planes, to, from) && !target.isAlphaEnabled()) target.createAlpha(kCopyGivenAlpha);
    copyPlanesInto(param, planes, target, target.isAlphaEnabled() ? target.getAlphaSurface() : nullptr, to, from);
}

void PelorinSystem::copyLayer_draw(const CopyParam& param, FCVSurface& target, const FCRect& to,
                                   UxLayerSurface* layer, FCVSurface24* full, FCVSurface* eight, const FCRect& from) {
    const CopyPlanes planes = copyPlanesOf(layer, full, eight);
    if (copyGivesAlpha(param, planes, to, from) && !target.isAlphaEnabled())
        target.createAlpha(FCVSurface::kNoKey, true, kCopyGivenAlpha);
    copyPlanesInto(param, planes, target, target.isAlphaEnabled() ? target.getAlphaSurface() : nullptr, to, from);
}
