// The links of a layer: layers that move and fade with it.
#include <set>
#include <vector>

#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

// Answers null for a layer without an owner, an index out of range or a free slot, so callers need
// a single test.
FCLayerSurface* FCLayerSurface::linkedLayer(int index) const {
    if (owner_ == nullptr || !owner_->isLayerInUse(index)) return nullptr;
    return owner_->getLayer(index);
}

// Walks depth first with its own stack; the seen set keeps a layer reached by two paths from being
// expanded twice. With 1 linked to 2 and 2 to 3, reaches(1, 3) takes out 1, 2 and 3 in turn and
// answers true.
bool FCLayerSurface::reaches(int from, int target) const {
    // Every layer reachable from "from" through links of any bits.
    std::set<int> seen;
    std::vector<int> pending{from};
    while (!pending.empty()) {
        const int index = pending.back();
        pending.pop_back();
        if (index == target) return true;
        if (!seen.insert(index).second) continue;
        const FCLayerSurface* layer = index == index_ ? this : linkedLayer(index);
        if (layer == nullptr) continue;
        for (const auto& link : layer->links_) pending.push_back(link.first);
    }
    return false;
}

bool FCLayerSurface::link(int index, std::uint32_t bits) {
    if (bits == 0) {
        unlink(index, true);
        return true;
    }
    // A link back to a layer on the path would make the walks endless.
    if (index == index_ || (index_ >= 0 && reaches(index, index_))) return false;
    // An existing link has its bits replaced, not merged.
    links_[index] = bits;
    if (owner_ != nullptr) owner_->linkCommand(kNoticeLinked, index_, index);
    return true;
}

void FCLayerSurface::unlink(int index, bool notify) {
    if (index == -1) {
        unlinkAll(notify);
        return;
    }
    // The notice goes out while the link still stands; the erase follows.
    if (notify && owner_ != nullptr) owner_->linkCommand(kNoticeUnlinked, index_, index);
    links_.erase(index);
}

void FCLayerSurface::unlinkAll(bool notify) {
    if (notify && owner_ != nullptr) {
        // A copy: a notice may come back and change the set.
        std::vector<int> linked;
        for (const auto& link : links_) linked.push_back(link.first);
        for (int index : linked) owner_->linkCommand(kNoticeUnlinked, index_, index);
    }
    links_.clear();
}

void FCLayerSurface::clearLinkedBy(bool notify) {
    // With linkedBy_ at −1 the in-use test fails and nothing is sent. Otherwise the linking layer
    // gets kNoticeGoing and erases its link to this one.
    if (notify && owner_ != nullptr && owner_->isLayerInUse(linkedBy_)) {
        owner_->linkCommand(kNoticeGoing, index_, linkedBy_);
    }
    linkedBy_ = -1;
}

void FCLayerSurface::clearLinks(bool notify) {
    clearLinkedBy(notify);
    if (!links_.empty()) unlinkAll(notify);
}

void FCLayerSurface::onLinkNotify(int type, int from) {
    switch (type) {
    case kNoticeLinked:
        linkedBy_ = from;
        break;
    case kNoticeUnlinked:
        // linkedBy_ holds just the latest linking layer: linked by 3 and then by 5, it stays 5
        // when 3 unlinks.
        if (linkedBy_ == from) linkedBy_ = -1;
        break;
    case kNoticeGoing:
        links_.erase(from);
        break;
    default:
        break;
    }
}

// Returns a snapshot, so callers can recurse into the layers without walking links_ meanwhile.
// Links that share no bit with the mask are passed over, even when their layer is gone.
std::vector<FCLayerSurface*> FCLayerSurface::followers(std::uint32_t bits) {
    std::vector<FCLayerSurface*> out;
    for (auto link = links_.begin(); link != links_.end();) {
        if ((link->second & bits) == 0) {
            ++link;
            continue;
        }
        FCLayerSurface* layer = link->first <= 223 ? linkedLayer(link->first) : nullptr;
        if (layer == nullptr) {
            // The linked layer is gone: the link goes too.
            link = links_.erase(link);
            continue;
        }
        out.push_back(layer);
        ++link;
    }
    return out;
}

// The recursion ends because link refuses cycles.
void FCLayerSurface::moveBy(int dx, int dy) {
    for (FCLayerSurface* layer : followers(kLinkMove)) layer->moveBy(dx, dy);
    screen_.offset(dx, dy);
}

void FCLayerSurface::moveTo(int x, int y) {
    if (!links_.empty()) {
        // Turned into an offset so that followers keep their distance: from (10, 20) to (15, 18)
        // everything moves by (5, −2).
        moveBy(x - screen_.getLeft(), y - screen_.getTop());
        return;
    }
    screen_.setXYWH(x, y, screen_.getWidth(), screen_.getHeight());
}

void FCLayerSurface::setAlpha(int level) {
    const int value = (flags_ & kForcedInvisible) != 0 ? 0 : level;
    for (FCLayerSurface* layer : followers(kLinkLevel)) layer->setAlpha(value);
    level_ = value;
}

// Switching it off clears just the flag; a level already brought to 0 is not restored.
void FCLayerSurface::setForcedInvisible(bool on, bool apply) {
    if (!on) {
        flags_ &= ~kForcedInvisible;
        return;
    }
    flags_ |= kForcedInvisible;
    if (apply && level_ > 0) setAlpha(0);
}
