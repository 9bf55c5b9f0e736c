// LayoutItem: its fields, its record in the layout text (read back, and
// written from the live layers), putting it on the screen, and its links.
#include "devtools/LayoutItem.h"

#include <algorithm>
#include <cstring>

#include "adv/UxAdvSystem.h"
#include "devtools/LayoutItemManager.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "surface/UxLayerSurface.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

constexpr char kRecordSeparator[] = ",";
// The record's version field.
constexpr int kRecordVersion = 0;
// The background's fixed values in a record.
constexpr int kBackgroundExtra = -1;
// Draw and billboard arguments: at once, keep the clip and take no alpha
// plane.
constexpr int kShowAtOnce = 1;
constexpr int kShowDrawFlags = 0x11000;
constexpr int kShowTransformFlag = 8;
// The layer state behind the item's flags 0x4 and 0x8.
constexpr unsigned kLayerFineScaling = FCLayerSurface::kHighQualityScaling;
constexpr unsigned kLayerHitAttribute = FCLayerSurface::kHitAtLevelZero;

// One field of a record: false, out untouched, when the text has no more
// fields or the field is empty (the initial value stays).
bool layoutField(FCString& text, FCString& out) {
    FCString field;
    if (text.token(field, kRecordSeparator, true) == FCString::kNoToken) return false;
    if (field.isEmpty()) return false;
    out = field;
    return true;
}

// An absent or empty field leaves value as it was, so the caller must preset the default it wants
// before each call.
void layoutInt(FCString& text, int& value) {
    FCString field;
    if (layoutField(text, field)) value = field.toInt();
}

// Missing numbers count as 0 here and the rectangle is always overwritten, so a record that ends
// early yields an empty rectangle instead of keeping the old one.
void layoutRect(FCString& text, FCRect& rect) {
    int v[4] = {0, 0, 0, 0};
    for (int& n : v) layoutInt(text, n);
    rect.setXYWH(v[0], v[1], v[2], v[3]);
}

// Each number brings its comma in front, so a record can follow the count or another record
// directly. Width and height are written, not right and bottom, because layoutRect reads them back
// that way.
void appendRect(FCString& text, const FCRect& rect) {
    text.appendFormat(",%ld,%ld,%ld,%ld", static_cast<long>(rect.getLeft()), static_cast<long>(rect.getTop()),
                      static_cast<long>(rect.getWidth()), static_cast<long>(rect.getHeight()));
}

// The layer of a slot in use, or null.
FCLayerSurface* liveLayer(PelorinSystem& system, int lid) {
    // The index test stands before the viewport is asked, since lid may be -1 (background) or -2
    // (none). Both give null, so callers take the background as having no live layer.
    FCLayerViewport* viewport = LayoutItemManager::mainView(system);
    if (viewport == nullptr || !scobjLayerViewport::isLayerIndex(lid) || !viewport->isLayerInUse(lid)) return nullptr;
    return viewport->getLayer(lid);
}

// Tests the four edges, not the lengths: a rectangle at x 16000 with width 1000 ends at 17000,
// past 16384, and fails.
bool withinSides(const FCRect& rect) {
    const auto within = [](long v) { return v >= -LayoutItem::kMostSide && v <= LayoutItem::kMostSide; };
    return within(rect.getLeft()) && within(rect.getTop()) && within(rect.getRight()) && within(rect.getBottom());
}

// Yields the low four item flags (kLayerBits) from the layer's present state; write joins them
// with the bits that the item keeps itself.
unsigned layerStateBits(FCLayerSurface& layer) {
    unsigned bits = 0;
    if (layer.getSurface().getKind() == UxLayerSurface::k32Bit) bits |= LayoutItem::kFullColour;
    if (layer.getSourceCopy() != nullptr) bits |= LayoutItem::kTransformable;
    if ((layer.getFlags() & kLayerFineScaling) != 0) bits |= LayoutItem::kFineScaling;
    if ((layer.getFlags() & kLayerHitAttribute) != 0) bits |= LayoutItem::kHitAttribute;
    return bits;
}

}  // namespace

// The numeric members have no initialisers in the class, so this call gives them their first
// values; source, rectangles and links start out through their own constructors.
LayoutItem::LayoutItem() { clear(true); }

// With keep set, source, both rectangles and also the links survive. The -2 of kNoLayer serves for
// the transparent colour too, where it means that there is none.
void LayoutItem::clear(bool keep) {
    vlid = kNoLayer;
    lid = kNoLayer;
    transparentColor = kNoLayer;
    iconKey = -1;
    level = kOpaque;
    extra = 0;
    flags = 0;
    if (keep) return;
    source.clear();
    rect.setEmpty();
    sourceRect.setEmpty();
    links.clear();
}

bool LayoutItem::isRecordPath(const char* path) { return path != nullptr && std::strchr(path, ',') == nullptr; }

// Only the source text changes. show takes it for a path only while kSourceFile is set in flags,
// so the caller has to keep that flag in step.
bool LayoutItem::setImageFile(const char* path) {
    if (!isRecordPath(path)) return false;
    source = path;
    return true;
}

// The number is kept as decimal text, which sourceNumber turns back; kSourceFile must be clear for
// it to be read as a number.
void LayoutItem::setImageId(int id) {
    source.clear();
    source.appendLong(id);
}

void LayoutItem::moveTo(int x, int y) { rect.moveTo(x, y); }

// For example 0x00FF8040 becomes 0x004080FF and, with bit 31 set, 0x804080FF. Black gives
// 0x80000000, which is still negative, so every colour can be told from a picture number.
int LayoutItem::colourCode(pf::ULONG rgb) {
    const pf::ULONG bgr = ((rgb & 0xFFu) << 16) | (rgb & 0xFF00u) | ((rgb >> 16) & 0xFFu);
    return static_cast<int>(bgr | 0x80000000u);
}

// Undoes colourCode: 0x804080FF gives 0x00FF8040 again. The masks drop bit 31.
pf::ULONG LayoutItem::colourOf(int code) {
    const auto bgr = static_cast<pf::ULONG>(code);
    return ((bgr & 0xFFu) << 16) | (bgr & 0xFF00u) | ((bgr >> 16) & 0xFFu);
}

void LayoutItem::setColour(pf::ULONG rgb) { setImageId(colourCode(rgb)); }

// The flags are tested as well as the sign, because a path or the number of a delta animation is
// not a colour code.
bool LayoutItem::isColour() const { return (flags & (kSourceFile | kDeltaAnimation)) == 0 && sourceNumber() < 0; }

// The mask keeps a code to its three bits, so that no other flag can change: code 4 is stored as
// 0x400, and values above 7 lose their upper bits.
void LayoutItem::setSlideCode(int code) {
    flags = (flags & ~kSlideMask) | ((static_cast<unsigned>(code) << kSlideShift) & kSlideMask);
}

// ---- The record ----

void LayoutItem::parse(PelorinSystem& system, FCString& text) {
    // Everything is reset first, links included, because the readers below leave a value alone
    // when its field is missing; without this a reused item would mix two records.
    clear(false);
    int version = kRecordVersion;
    layoutInt(text, version);
    layoutInt(text, vlid);
    layoutField(text, source);
    layoutRect(text, rect);
    layoutRect(text, sourceRect);
    layoutInt(text, level);
    layoutInt(text, transparentColor);
    layoutInt(text, extra);
    FCString field;
    if (layoutField(text, field)) flags = field.toULong();
    // The slot is not part of the record; it is worked out anew from vlid, so vlid has to be read
    // before this.
    lid = system.cmdLid2lid(vlid);
    int count = 0;
    layoutInt(text, count);
    // As many links as the text holds fields for.
    for (int n = 0; n < count; ++n) {
        FCString first;
        if (text.token(first, kRecordSeparator, true) == FCString::kNoToken) break;
        // An empty number becomes -2 and so counts as a link to no layer, which is dropped further
        // down.
        int linked = first.isEmpty() ? kNoLayer : first.toInt();
        int x = 0;
        int y = 0;
        layoutInt(text, x);
        layoutInt(text, y);
        // This test comes after both follow values have been read; skipping earlier would leave
        // them in the text to be taken for the next link.
        if (linked < -1) continue;
        // The text names linked items by vlid, but in memory links are keyed by lid, hence the
        // conversion here and the way back in write.
        links.push_back({system.cmdLid2lid(linked), x, y});
    }
}

// The fields start as copies of the item's own values and are replaced by what the screen shows;
// the item itself stays unchanged. An item whose slot is not in use is therefore written with its
// stored values.
void LayoutItem::write(PelorinSystem& system, const LayoutItemManager& manager, FCString& text) const {
    FCRect screen = rect;
    FCRect part = sourceRect;
    int shownLevel = level;
    int transparent = transparentColor;
    int attribute = extra;
    unsigned bits = flags;
    if (vlid == -1) {
        screen.setEmpty();
        part.setEmpty();
        // The background's source rectangle is the system's current clip, not the item's
        // sourceRect; without a prepared work picture it is written empty.
        if (system.isPrepareWork24()) part = system.getClipRect();
        shownLevel = kOpaque;
        transparent = kNoLayer;
        attribute = kBackgroundExtra;
        bits = flags & kSourceFile;
    } else if (FCLayerSurface* layer = liveLayer(system, lid)) {
        layer->getRects(&part, &screen);
        shownLevel = layer->getLevel();
        transparent = layer->transparentColor(true);
        attribute = layer->getPriority();
        // The low four bits come from the layer alone, so a stale item flag cannot outlive a
        // change made to the layer; kOwnBits picks what the layer knows nothing of, such as the
        // slide code.
        bits = layerStateBits(*layer) | (flags & kOwnBits);
    }
    text.appendFormat(",%d,%d,", kRecordVersion, vlid);
    text.append(source.getText());
    appendRect(text, screen);
    appendRect(text, part);
    text.appendFormat(",%d,%d,%d,%lu,%d", shownLevel, transparent, attribute, static_cast<unsigned long>(bits),
                      static_cast<int>(links.size()));
    for (const UxPosInt& link : links) {
        const LayoutItem* linked = manager.findItem(link.first);
        if (linked == nullptr) {
            // A link whose item is gone still takes its three fields, because the link count is
            // already written; parse reads them and drops the link for its -2.
            text.append(",-2,0,0");
        } else {
            text.appendFormat(",%d,%ld,%ld", linked->vlid, static_cast<long>(link.second), static_cast<long>(link.third));
        }
    }
}

// ---- On the screen ----

void LayoutItem::show(PelorinSystem& system, bool draw) const {
    // The background needs no slot; any other item must map to a valid one, or the billboard calls
    // below would get -1 or -2.
    if (!draw || (vlid != -1 && !scobjLayerViewport::isLayerIndex(lid))) return;
    if (!withinSides(rect) || !withinSides(sourceRect)) return;
    FCString picture;
    const bool colour = isColour();
    if ((flags & kSourceFile) != 0) {
        picture = source;
    } else if ((flags & kDeltaAnimation) != 0) {
        system.createDltFilename(picture, sourceNumber());
    } else if (!colour) {
        system.createCgFilename(picture, sourceNumber());
    }
    // A layout may name a picture that is gone: nothing is shown for it.
    if (!colour && !FCFileUty::exists(picture.getText())) return;
    if (vlid == -1) {
        if (colour) {
            // draw receives the negative colour code itself, whereas the billboard call for a
            // layer gets the plain colour from colourOf.
            system.draw(sourceNumber(), kShowAtOnce, 0, 0, 0, 0, 0, nullptr, -1, -1, kShowDrawFlags, 0, 0);
            return;
        }
        system.draw(picture.getText(), kShowAtOnce, 0, 0, 0, kShowDrawFlags);
        if (sourceRect.isEmpty()) return;
        const int x = sourceRect.getLeft();
        const int y = sourceRect.getTop();
        const int w = sourceRect.getWidth();
        const int h = sourceRect.getHeight();
        // The clip is prepared from the same picture and the same rectangle that the clip call
        // then uses, so the two calls must stay together and in this order.
        system.prepareClip(picture.getText(), x, y, w, h, 0);
        system.clip(x, y, w, h, 0, 0, 0, false, 0);
        return;
    }
    int billboardFlags = (flags & kFullColour) != 0 ? UxAdvSystem::kBillboardFullColour : 0;
    if ((flags & kTransformable) != 0) billboardFlags |= kShowTransformFlag;
    // An empty rectangle: the natural size at (0, 0).
    const bool sized = !rect.isEmpty();
    const int x = sized ? rect.getLeft() : 0;
    const int y = sized ? rect.getTop() : 0;
    if ((flags & kDeltaAnimation) != 0) {
        system.billboardAnimation(lid, picture.getText(), x, y, 0);
    } else if (colour) {
        system.billboard(lid, 0, colourOf(sourceNumber()), x, y, sized ? rect.getWidth() : -1,
                         sized ? rect.getHeight() : -1, 0, kShowAtOnce, level, kNoLayer, billboardFlags, 0, nullptr);
    } else {
        system.billboard(lid, picture.getText(), x, y, 0, kShowAtOnce, level, 0, kNoLayer, billboardFlags, 0, 0, 0, 0,
                         0, 0, 0);
    }
    FCLayerViewport* viewport = LayoutItemManager::mainView(system);
    FCLayerSurface* layer = liveLayer(system, lid);
    // With both rectangles empty the layer stays as the billboard call placed it. The layer is
    // looked up only now because the slot may have been unused before that call.
    if (viewport == nullptr || layer == nullptr || (rect.isEmpty() && sourceRect.isEmpty())) return;
    FCLock hold(viewport->getViewportLock());
    FCRect before;
    // The old area has to be read before the rectangles change, since afterwards it can no longer
    // be asked for.
    layer->getRects(nullptr, &before);
    if (!rect.isEmpty()) layer->setRect(rect);
    if (!sourceRect.isEmpty()) layer->setSourceRect(sourceRect);
    layer->updateFromSource();
    FCRect after;
    layer->getRects(nullptr, &after);
    // Both areas are redrawn: for a layer that goes from x 0-100 to 50-150 that is 0-150, so
    // nothing of the old place remains.
    after.unite(before);
    viewport->invalidateRect(after);
}

// The background has no slot, so for it liveLayer returns null and it is shown each time.
void LayoutItem::showIfUnused(PelorinSystem& system) const {
    if (liveLayer(system, lid) != nullptr) return;
    show(system, true);
}

// ---- Links ----

UxPosInt* LayoutItem::findLink(int layer) {
    // The pointer leads into the vector: adding or removing a link can make it invalid, so use it
    // at once.
    auto found = std::find_if(links.begin(), links.end(), [layer](const UxPosInt& l) { return l.first == layer; });
    return found != links.end() ? &*found : nullptr;
}

// Keeps one link per linked layer, as long as links are added through here.
void LayoutItem::setLink(const UxPosInt& record) {
    if (UxPosInt* link = findLink(record.first)) {
        *link = record;
        return;
    }
    links.push_back(record);
}

// Takes out every link with this layer, also repeated ones that parse may have read, and does
// nothing when there is none.
void LayoutItem::removeLink(int layer) {
    std::erase_if(links, [layer](const UxPosInt& l) { return l.first == layer; });
}
