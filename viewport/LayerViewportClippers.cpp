// The eight clipper slots of the layer viewport, the layers' assignments to
// them, and the text form of the clipper set.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/FCLock.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCLayerViewportClipper.h"
#include "viewport/LayerViewportClippers.h"

namespace {

// The separators of the clipper text: fields, and the parts of the slots.
constexpr char kClipperFieldSeparator = ',';
constexpr char kClipperPartSeparator = '|';
// The header's first two numbers: the slot count and the form.
constexpr int kClipperTextSlots = 8;
constexpr int kClipperTextForm = 1;

// The text cut at the separator into at most limit pieces, the last piece
// keeping the rest.
std::vector<std::string> splitClipperText(const std::string& text, char separator, std::size_t limit) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (pieces.size() + 1 < limit) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string::npos) break;
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

// A decimal field; 0 for one that holds no number.
long clipperNumber(const std::string& field) { return std::strtol(field.c_str(), nullptr, 10); }

// One side of the header's clipper rectangle, its start and its extent (a
// negative one counts back from the start), in 64 bits so that no sum wraps.
// The rectangle is where the pictures are scaled into the mask, and the mask
// is the client area: both ends must lie in 0..limit, the client's width or
// height, which also keeps the scaled picture no larger than the mask.
bool clipperSpanFits(std::int64_t start, std::int64_t extent, std::int64_t limit) {
    if (start < 0 || start > limit || extent < -limit || extent > limit) return false;
    return start + extent >= 0 && start + extent <= limit;
}

}  // namespace

LayerViewportClippers::LayerViewportClippers(FCLayerViewport& viewport) : viewport_(viewport) {}

LayerViewportClippers::~LayerViewportClippers() { reset(); }

void LayerViewportClippers::reset() {
    for (auto& clipper : clippers_) {
        delete clipper;
        clipper = nullptr;
    }
}

FCLayerViewportClipper* LayerViewportClippers::get(int slot) const {
    return slot >= 0 && slot < kCount ? clippers_[slot] : nullptr;
}

void LayerViewportClippers::create(int slot, const char* name, int first, int last, FCVSurface* picture,
                                    const FCRect* rect) {
    if (slot < 0 || slot >= kCount || name == nullptr || last < first) return;
    if (std::strchr(name, kClipperFieldSeparator) != nullptr || std::strchr(name, kClipperPartSeparator) != nullptr) {
        return;
    }
    FCLock hold(viewport_.getViewportLock());
    remove(slot, true);
    auto clipper = std::make_unique<FCLayerViewportClipper>();
    const FCRect* placed = rect;
    if (picture == nullptr) placed = zoomRect_.isEmpty() ? nullptr : &zoomRect_;
    if (!clipper->create(slot, name, first, last, viewport_.getClientWidth(), viewport_.getClientHeight(), picture,
                         placed)) {
        return;
    }
    clippers_[slot] = clipper.release();
    if (rect != nullptr) rect_ = *rect;
}

void LayerViewportClippers::remove(int slot, bool clearLayers) {
    FCLock hold(viewport_.getViewportLock());
    if (slot == -1) {
        for (auto& clipper : clippers_) {
            delete clipper;
            clipper = nullptr;
        }
        if (clearLayers) clearAssignments(-1);
        return;
    }
    if (slot < 0 || slot >= kCount || clippers_[slot] == nullptr) return;
    if (clearLayers) clearAssignments(slot);
    delete clippers_[slot];
    clippers_[slot] = nullptr;
}

void LayerViewportClippers::clearAssignments(int slot) {
    FCLock hold(viewport_.getViewportLock());
    for (int i = 0; i < FCLayerViewport::kLayerCount; ++i) {
        if (!viewport_.isLayerInUse(i)) continue;
        if (slot == -1 || viewport_.getLayer(i)->getProxyIndex() == slot) viewport_.getLayer(i)->setProxyIndex(-1);
    }
}

void LayerViewportClippers::assignByRange(int index) {
    FCLock hold(viewport_.getViewportLock());
    if (!viewport_.isLayerInUse(index)) return;
    for (int slot = 0; slot < kCount; ++slot) {
        const FCLayerViewportClipper* clipper = clippers_[slot];
        if (clipper != nullptr && clipper->getMask() != nullptr && clipper->contains(index)) {
            viewport_.getLayer(index)->setProxyIndex(slot);
            return;
        }
    }
}

void LayerViewportClippers::setLayerClipper(int index, int slot) {
    FCLock hold(viewport_.getViewportLock());
    if (viewport_.isLayerInUse(index)) viewport_.getLayer(index)->setProxyIndex(slot);
}

void LayerViewportClippers::assign(int slot, int mode) {
    if (mode != kAssignUnclipped && mode != kAssignClipped && mode != kAssignAll) return;
    FCLock hold(viewport_.getViewportLock());
    int first = 0;
    int last = 0;
    const FCLayerViewportClipper* clipper = get(slot);
    if (clipper == nullptr || !clipper->getRange(&first, &last)) return;
    for (int i = std::max(first, 0); i <= std::min(last, FCLayerViewport::kLayerCount - 1); ++i) {
        if (!viewport_.isLayerInUse(i)) continue;
        const bool clipped = viewport_.getLayer(i)->getProxyIndex() >= 0;
        if (mode == kAssignAll || (mode == kAssignClipped) == clipped) viewport_.getLayer(i)->setProxyIndex(slot);
    }
}

bool LayerViewportClippers::getRange(int slot, int* first, int* last) {
    if (first != nullptr) *first = -2;
    if (last != nullptr) *last = -2;
    FCLock hold(viewport_.getViewportLock());
    const FCLayerViewportClipper* clipper = get(slot);
    return clipper != nullptr && clipper->getRange(first, last);
}

void LayerViewportClippers::setRange(int slot, int a, int b) {
    FCLock hold(viewport_.getViewportLock());
    if (FCLayerViewportClipper* clipper = get(slot)) clipper->setRange(std::min(a, b), std::max(a, b));
}

void LayerViewportClippers::resize(const FCRect& rect, FCVSurface* const pictures[kCount]) {
    if (pictures == nullptr) return;
    FCLock hold(viewport_.getViewportLock());
    bool resized = false;
    for (int slot = 0; slot < kCount; ++slot) {
        FCLayerViewportClipper* clipper = clippers_[slot];
        if (clipper == nullptr || (clipper->getFlags() & FCLayerViewportClipper::kFromPicture) == 0 ||
            pictures[slot] == nullptr) {
            continue;
        }
        clipper->copyFrom(*pictures[slot], rect);
        resized = true;
    }
    if (resized) rect_ = rect;
}

void LayerViewportClippers::save(FCString& text) {
    text.clear();
    FCLock hold(viewport_.getViewportLock());
    const bool any = std::any_of(std::begin(clippers_), std::end(clippers_), [](const FCLayerViewportClipper* c) {
        return c != nullptr && c->getMask() != nullptr;
    });
    if (!any) return;
    text.create("%d,%d,%ld,%ld,%ld,%ld", kClipperTextSlots, kClipperTextForm,
                static_cast<long>(rect_.getLeft()), static_cast<long>(rect_.getTop()),
                static_cast<long>(rect_.getWidth()), static_cast<long>(rect_.getHeight()));
    for (const FCLayerViewportClipper* clipper : clippers_) {
        text.appendChar(kClipperPartSeparator);
        if (clipper != nullptr) clipper->appendText(text);
    }
}

void LayerViewportClippers::load(const FCString& text, Pictures* pictures) {
    FCLock hold(viewport_.getViewportLock());
    remove(-1, true);
    if (text.isEmpty()) return;
    const std::vector<std::string> parts = splitClipperText(text.getText(), kClipperPartSeparator, 9);
    if (parts.size() < 2) return;
    const std::vector<std::string> header = splitClipperText(parts[0], kClipperFieldSeparator, 6);
    const bool current = header.size() >= 2 && clipperNumber(header[1]) > 0;
    if (current) {
        const auto field = [&](std::size_t n) {
            return n < header.size() ? std::strtoll(header[n].c_str(), nullptr, 10) : 0LL;
        };
        // A rectangle outside the client area is refused with the whole text.
        if (!clipperSpanFits(field(2), field(4), viewport_.getClientWidth()) ||
            !clipperSpanFits(field(3), field(5), viewport_.getClientHeight())) {
            return;
        }
        rect_.set(static_cast<pf::LONG>(field(2)), static_cast<pf::LONG>(field(3)),
                  static_cast<pf::LONG>(field(2) + field(4)), static_cast<pf::LONG>(field(3) + field(5)));
    } else {
        rect_.setEmpty();
    }
    // A later entry of a slot replaces an earlier one whole: the slot is
    // emptied first, and the entry takes the caller's picture as given,
    // never one an earlier entry loaded. What the entries load is handed
    // back at the end, for the slots whose clipper was made from it.
    FCVSurface* given[kCount] = {};
    if (pictures != nullptr) {
        for (int slot = 0; slot < kCount; ++slot) given[slot] = (*pictures)[slot].get();
    }
    Pictures loaded;
    for (std::size_t p = 1; p < parts.size(); ++p) {
        const std::vector<std::string> fields = splitClipperText(parts[p], kClipperFieldSeparator, current ? 5 : 4);
        if (fields.size() < (current ? 5u : 4u)) continue;
        const long slot = clipperNumber(fields[0]);
        if (slot < 0 || slot >= kCount) continue;
        const int first = static_cast<int>(clipperNumber(fields[1]));
        const int last = static_cast<int>(clipperNumber(fields[2]));
        const char* name = fields[3].c_str();
        const unsigned long flags = current ? std::strtoul(fields[4].c_str(), nullptr, 10) : 0;
        remove(static_cast<int>(slot), true);
        loaded[slot].reset();
        if ((flags & FCLayerViewportClipper::kFromPicture) == 0) {
            create(static_cast<int>(slot), name, first, last, nullptr, nullptr);
            continue;
        }
        FCVSurface* picture = given[slot];
        if (picture == nullptr) {
            loaded[slot] = FCLayerViewportClipper::loadPicture(name);
            picture = loaded[slot].get();
        }
        if (picture == nullptr) continue;
        const FCRect rect = rect_;
        create(static_cast<int>(slot), name, first, last, picture, &rect);
    }
    if (pictures == nullptr) return;
    for (int slot = 0; slot < kCount; ++slot) {
        if (loaded[slot] != nullptr && clippers_[slot] != nullptr) (*pictures)[slot] = std::move(loaded[slot]);
    }
}
