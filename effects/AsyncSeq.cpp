/*
 * Builds a list of timed movements and control items, and plays it back as a position for a given
 * time. The append methods only store items; get walks them from playPos_, charging each finished
 * duration to consumed_, so one late call can pass several items and still land at the right place
 * in the current one. Repeats, labels and cues are handled in the same walk and spend no time.
 * Appending uses a cursor, the end of the last absolute segment, as the start for relative ones.
 */
#include "effects/AsyncSeq.h"

#include <cmath>
#include <cstdint>

#include "host/scobjLayerViewport.h"
#include "viewport/Easing.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/UxTriad.h"

AsyncSeq::AsyncSeq() = default;

AsyncSeq::AsyncSeq(const AsyncSeq& other) { copyItems(other); }

const AsyncSeq& AsyncSeq::operator=(const AsyncSeq& other) {
    if (&other != this) copyItems(other);
    return *this;
}

AsyncSeq::~AsyncSeq() = default;

// Playback of the copy starts from the beginning: the position, time base and cursor of the other
// sequence are not taken over.
void AsyncSeq::copyItems(const AsyncSeq& other) {
    create();
    for (Node* node = other.items_.getFirstNode(); node != nullptr; node = other.nextNode(node)) {
        appendItem(*node->getElement());
        // nextNode wraps from the last node to the first, so without this break the copy would
        // never finish.
        if (node == other.items_.getLastNode()) break;
    }
    revert();
}

// ---- Building ----

void AsyncSeq::create() {
    items_.removeAll();
    // lastSegment_, loopLabel_ and playPos_ point into the list just emptied, so they must be
    // cleared with it.
    revert();
}

void AsyncSeq::appendItem(const Item& item) { items_.append(new Item(item), 1); }

void AsyncSeq::append(pf::DWORD duration, int x0, int y0, int x1, int y1, int curve, scobjLayerViewport* view,
                      int layer) {
    Item item;
    item.duration = duration;
    item.x0 = x0;
    item.y0 = y0;
    item.x1 = x1;
    item.y1 = y1;
    item.curve = curve;
    item.view = view;
    item.layer = layer;
    appendItem(item);
    cursorX_ = x1;
    cursorY_ = y1;
}

void AsyncSeq::append_wh(pf::DWORD duration, int x, int y, int w, int h, int curve) {
    append(duration, x, y, x + w, y + h, curve, nullptr, -1);
}

// Speed is distance per 100 time units: from (0, 0) to (300, 400) at speed 50 the distance is 500
// and the duration 500 * 100 / 50 = 1000. A speed of 0 or less adds nothing and leaves the cursor
// where it is.
void AsyncSeq::append_v(int speed, int x0, int y0, int x1, int y1, int curve) {
    if (speed <= 0) return;
    // The squared distance in 64 bits: two points of a screen never reach
    // its limits, and 32 bits would wrap beyond 46340 pixels.
    const std::int64_t dx = static_cast<std::int64_t>(x1) - x0;
    const std::int64_t dy = static_cast<std::int64_t>(y1) - y0;
    const double duration = std::sqrt(static_cast<double>(dx * dx + dy * dy)) * 100.0 / speed;
    // The limit is applied before the cast because converting a double beyond the range of the
    // unsigned type is undefined.
    const pf::DWORD whole = duration >= static_cast<double>(kForever) ? kForever : static_cast<pf::DWORD>(duration);
    append(whole, x0, y0, x1, y1, curve, nullptr, -1);
}

void AsyncSeq::append_whv(int speed, int x, int y, int w, int h, int curve) {
    append_v(speed, x, y, x + w, y + h, curve);
}

// The start is fixed now, from the cursor, and append moves the cursor on, so calls chain: at
// cursor (10, 20) an offset of (5, 0) stores (10, 20) to (15, 20) and leaves the cursor at (15,
// 20).
void AsyncSeq::append_relative(pf::DWORD duration, int dx, int dy, int curve, scobjLayerViewport* view, int layer) {
    append(duration, cursorX_, cursorY_, cursorX_ + dx, cursorY_ + dy, curve, view, layer);
}

// Unlike append_relative, the start is not known until playback: get takes it from the position it
// holds when the item begins. The building cursor does not move.
void AsyncSeq::append_addPos(pf::DWORD duration, int dx, int dy, int curve) {
    Item item;
    item.type = kRelativeSegment;
    item.value1 = dx;
    item.value2 = dy;
    item.curve = curve;
    item.duration = duration;
    appendItem(item);
}

// Only the target is stored; placeToPoint fills in both end points each time playback arrives at
// the item.
void AsyncSeq::append_absPos(pf::DWORD duration, int x, int y, int curve, scobjLayerViewport* view, int layer) {
    Item item;
    item.type = kToPoint;
    item.value1 = x;
    item.value2 = y;
    item.curve = curve;
    item.duration = duration;
    item.view = view;
    item.layer = layer;
    appendItem(item);
}

void AsyncSeq::append_initPos(scobjLayerViewport* view, int layer) {
    Item item;
    item.type = kInitialPosition;
    item.duration = kForever;
    item.view = view;
    item.layer = layer;
    appendItem(item);
}

// The offset goes into x1 and y1 because get plays this item as a movement from (0, 0) and adds
// the result to the caller's position.
void AsyncSeq::append_addabs(pf::DWORD duration, int dx, int dy, int curve) {
    Item item;
    item.type = kDisplacement;
    item.x1 = dx;
    item.y1 = dy;
    item.curve = curve;
    item.duration = duration;
    appendItem(item);
}

void AsyncSeq::append_cmd(int type, int p1, int p2, int p3, int p4, pf::DWORD duration, scobjLayerViewport* view,
                          int layer) {
    // A cursor command takes effect at once and leaves no item in the list; it only changes where
    // the next append_relative starts.
    if (type == kCursor) {
        cursorX_ = p1;
        cursorY_ = p2;
        return;
    }
    Item item;
    item.type = type;
    item.value1 = p1;
    item.value2 = p2;
    // For the repeat types this is the number of repeats already counted: p1 = 3 with p3 = 1 gives
    // two repeats the first time, and three after the count has been reset.
    item.count = p3;
    item.curve = p4;
    item.duration = duration;
    item.view = view;
    item.layer = layer;
    appendItem(item);
}

void AsyncSeq::closeSequence() {
    Item item;
    item.type = kEnd;
    item.duration = kForever;
    appendItem(item);
    baseTime_ = 0;
    cursorX_ = 0;
    cursorY_ = 0;
}

// ---- Playing ----

void AsyncSeq::revert() {
    playPos_ = nullptr;
    baseTime_ = 0;
    cursorX_ = 0;
    cursorY_ = 0;
    consumed_ = 0;
    lastSegment_ = nullptr;
    loopLabel_ = nullptr;
    first_ = true;
}

// After the last node comes the first again, so a list without an end item plays round and round.
AsyncSeq::Node* AsyncSeq::nextNode(Node* node) const {
    if (node == nullptr || node == items_.getLastNode()) return items_.getFirstNode();
    return node->getNext();
}

void AsyncSeq::placeToPoint(Item& item) {
    item.x1 = item.value1;
    item.y1 = item.value2;
    if (item.layer < 0) {
        item.x0 = 0;
        item.y0 = 0;
        return;
    }
    // A layer's movement starts from its place on the screen at this moment. Without a viewport or
    // with an index out of range the start keeps its earlier values.
    FCLayerViewport* viewport = item.view != nullptr ? item.view->getViewport() : nullptr;
    if (viewport == nullptr || !scobjLayerViewport::isLayerIndex(item.layer)) return;
    FCRect screen;
    viewport->getLayer(item.layer)->getRects(nullptr, &screen);
    item.x0 = screen.getLeft();
    item.y0 = screen.getTop();
}

// get moves playPos_ through here, so a to-point item has its start refreshed before it is played,
// on repeated passes too.
void AsyncSeq::arrive(Node* node) {
    playPos_ = node;
    if (node != nullptr && node->getElement()->type == kToPoint) placeToPoint(*node->getElement());
}

void AsyncSeq::advance() {
    const Item& leaving = *playPos_->getElement();
    // Only these two types set the position that the end item reports; to-point and displacement
    // items do not replace it.
    if (leaving.type == kSegment || leaving.type == kRelativeSegment) lastSegment_ = &leaving;
    arrive(nextNode(playPos_));
}

bool AsyncSeq::playTimed(const Item& item, pf::DWORD time, int& x, int& y) const {
    // With base 1000, 200 consumed and time 1250, elapsed is 50. A duration of 40 is finished and
    // leaves 10 for the next item; a duration of exactly 50 is still played here. Time must not
    // run backwards, since the unsigned difference would wrap and finish the item.
    const pf::DWORD elapsed = time - (baseTime_ + consumed_);
    if (item.duration == 0 || item.duration < elapsed) {
        x = item.x1;
        y = item.y1;
        return true;
    }
    UxTriad<int> triads[2] = {{item.x0, item.x0, item.x1}, {item.y0, item.y0, item.y1}};
    applyEasing(item.curve, triads, 2, elapsed, item.duration);
    x = triads[0].current;
    y = triads[1].current;
    return false;
}

// x and y are input as well as output: relative and displacement items build on the values passed
// in, so the caller has to hand back the position from the previous call.
pf::DWORD AsyncSeq::get(pf::DWORD time, int& x, int& y) {
    if (items_.isEmpty()) return 0;
    if (first_) {
        baseTime_ = time;
        consumed_ = 0;
        lastSegment_ = nullptr;
        first_ = false;
    }
    if (playPos_ == nullptr) arrive(items_.getFirstNode());
    pf::DWORD status = 0;
    // A list can cycle without spending time (no timed item, only zero
    // durations, a repeat or a repeat-to-label for ever): once a whole
    // pass has gone by without a timed item adding to the time spent, the
    // call returns what it has gathered and the next call goes on from
    // there.
    const int pass = items_.getCount();
    int idle = 0;
    for (;;) {
        if (++idle > pass) return status;
        Item& item = *playPos_->getElement();
        const pf::DWORD spentBefore = consumed_;
        switch (item.type) {
        case kSegment:
        case kToPoint:
            if (!playTimed(item, time, x, y)) return status;
            consumed_ += item.duration;
            break;
        case kRelativeSegment:
            // A count of 0 means not yet started. The end points are frozen on the first visit,
            // because x and y change with every call; clearing the count at the end makes a repeat
            // start from the new position.
            if (item.count == 0) {
                item.x0 = x;
                item.y0 = y;
                item.x1 = x + item.value1;
                item.y1 = y + item.value2;
                item.count = 1;
            }
            if (!playTimed(item, time, x, y)) return status;
            item.count = 0;
            cursorX_ += item.value1;
            cursorY_ += item.value2;
            consumed_ += item.duration;
            break;
        case kDisplacement: {
            const int px = x;
            const int py = y;
            Item from = item;
            from.x0 = 0;
            from.y0 = 0;
            int nx = 0;
            int ny = 0;
            const bool finished = playTimed(from, time, nx, ny);
            // Only the change since the previous call is added, so movement from elsewhere is
            // kept. For a displacement of 100 eased to 30, then 70, then finished, the calls add
            // 30, 40 and 30.
            x = px + nx - item.lastX;
            y = py + ny - item.lastY;
            item.lastX = finished ? 0 : nx;
            item.lastY = finished ? 0 : ny;
            if (!finished) return status;
            consumed_ += item.duration;
            break;
        }
        case kEnd:
            status |= kEnded;
            if (lastSegment_ != nullptr) {
                x = lastSegment_->x1;
                y = lastSegment_->y1;
                status |= kAtLastSegment;
            }
            // playPos_ stays on the end item, so later calls report the end again until revert.
            return status;
        case kRepeat:
            // A negative value repeats without limit. A value of 2 jumps back twice, so the list
            // plays three times; then the count returns to 0, ready for an enclosing loop.
            if (item.value1 < 0 || item.count < item.value1) {
                ++item.count;
                arrive(items_.getFirstNode());
                continue;
            }
            item.count = 0;
            break;
        case kLabel:
            loopLabel_ = playPos_;
            break;
        case kRepeatToLabel:
            if (item.value1 < 0 || item.count < item.value1) {
                ++item.count;
                // Without a label passed, the loop starts at the first
                // item, as if a label stood before it.
                arrive(loopLabel_ != nullptr ? nextNode(loopLabel_) : items_.getFirstNode());
                continue;
            }
            item.count = 0;
            break;
        case kSoundCue:
            // The flag is set beside the code so that a cue with code 0 can still be told from no
            // cue.
            status = (status + (static_cast<pf::DWORD>(item.value1) & kCueCodeMask)) | kCuePassed;
            break;
        case kInitialPosition:
            cursorX_ = x;
            cursorY_ = y;
            break;
        default:
            break;
        }
        // An item of zero duration leaves consumed_ unchanged and so counts towards the idle
        // limit.
        if (consumed_ != spentBefore) idle = 0;
        advance();
    }
}
