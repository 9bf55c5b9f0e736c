/*
 * Turns clock time into decoded animation frames and steers a chain of animations from the
 * outcome. Each exec passes the time since the last drawn frame to the current animation's play,
 * which works out the frames due, decodes them into the target surface and invalidates the changed
 * area. The linked animations are stepped with the same times. The returned Step decides what
 * follows: drawing moves the time base, a reached page pauses, and an end takes the next animation
 * from the queue or, when none is left, ends the effect. The proxy functions at the end draw a
 * still substitute into the same kinds of target.
 */
#include "effects/TmAsyncDelta.h"

#include <algorithm>

#include "effects/EffectsServices.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCLock.h"
#include "foundation/UxPairInt.h"
#include "host/scobjLayerViewport.h"
#include "platform/kernel/Kernel.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The display effect with which an automatic stop hides the layer, and
// with which a proxy drawing is shown.
constexpr int kDeltaHideCode = 1;
// The colours and alpha values of the proxy fills: mode 1 black and
// transparent, modes 2 and 3 white and opaque.
constexpr pf::DWORD kDeltaBlack = 0x000000;
constexpr pf::DWORD kDeltaWhite = 0xFFFFFF;

FCLayerViewport* deltaViewport(scobjLayerViewport* view) { return view != nullptr ? view->getViewport() : nullptr; }

// Layer -1 draws into the background picture below every layer (the
// composed back surface would lose the drawing at the next compose); null
// before the viewport has one.
FCVSurface24* deltaBackground(FCLayerViewport& viewport) {
    // A base picture without a bitmap counts as none, so callers need only a null check before
    // drawing.
    FCVSurface24* base = viewport.getBasePicture();
    return base != nullptr && base->hasBitmap() ? base : nullptr;
}

void addDirty(FCRect& dirty, const FCRect& rect) {
    if (rect.isEmpty()) return;
    // The first rectangle replaces the empty one instead of being united with it, so the result
    // does not depend on where the empty one lies.
    if (dirty.isEmpty()) {
        dirty = rect;
    } else {
        dirty.unite(rect);
    }
}

}  // namespace

// ---- One animation ----

TmAsyncDelta::TmAsyncDeltaData::TmAsyncDeltaData(const char* file, int id, pf::DWORD wait, int x, int y,
                                                 pf::DWORD stopTime, pf::DWORD flags)
    : id_(id), flags_(flags), stopTime_(stopTime) {
    // A load that fails or throws still leaves a constructed object with loaded_ false; prepare
    // and prepareLink keep it without looking at that.
    try {
        loaded_ = file != nullptr && load(file, x, y);
    } catch (...) {
        loaded_ = false;
    }
    // A clipper animation at an offset is decoded at the origin of a surface of its own size and
    // copied to its place afterwards. For a 200 x 100 animation at (40, 30), clipRect_ spans
    // 40..240 by 30..130. At offset zero no such surface is made and decoding goes straight into
    // the proxy.
    if (loaded_ && isClipper() && (x != 0 || y != 0)) {
        setOffset(0, 0);
        clipSurface_ = std::make_unique<FCVSurface>();
        clipSurface_->create(getWidth(), getHeight(), 0);
        clipRect_.set(x, y, x + getWidth(), y + getHeight());
        clipRect_.normalize();
    }
    // The file's wait can only be read after the load above. initialWait_ keeps the chosen value
    // so that setSpeed can return to it after any number of changes.
    wait_ = wait == kFileWait ? header().wait : wait;
    initialWait_ = wait_;
}

TmAsyncDelta::TmAsyncDeltaData::~TmAsyncDeltaData() = default;

// kFileWait in targetWait_ means that no change is running, so a change without duration also
// cancels one in progress. A new gradual change starts from the wait reached so far, not from the
// old target, and therefore does not jump.
void TmAsyncDelta::TmAsyncDeltaData::setSpeed(pf::DWORD wait, pf::DWORD duration) {
    const pf::DWORD target = wait == kFileWait ? initialWait_ : wait;
    if (duration == 0) {
        wait_ = target;
        targetWait_ = kFileWait;
        return;
    }
    startWait_ = wait_;
    targetWait_ = target;
    changeDuration_ = duration;
    changeElapsed_ = 0;
}

void TmAsyncDelta::TmAsyncDeltaData::advanceSpeed(pf::DWORD tick) {
    if (targetWait_ == kFileWait) return;
    changeElapsed_ += tick;
    if (changeElapsed_ < changeDuration_) {
        // Signed 64-bit values are needed because the difference is negative when the wait
        // shrinks. From 100 to 40 over 600 ms, after 200 ms: 100 + 200 * (-60) / 600 = 80.
        const long long from = startWait_;
        const long long to = targetWait_;
        const long long now = from + static_cast<long long>(changeElapsed_) * (to - from) / changeDuration_;
        wait_ = now < 0 ? 0 : static_cast<pf::DWORD>(now);
        return;
    }
    // Setting the target itself at the end leaves no rounding remainder from the interpolation.
    wait_ = targetWait_;
    targetWait_ = kFileWait;
}

// The speed change comes first so that the frames due are counted with the new wait. A wait of
// zero ends the animation before drawDue can divide by it. When the animation ends by itself
// stopDue is not called, so the layer is hidden only by the automatic stop.
TmAsyncDelta::Step TmAsyncDelta::TmAsyncDeltaData::play(const Place& place, pf::DWORD elapsed, pf::DWORD tick,
                                                        int pausePage) {
    advanceSpeed(tick);
    if (wait_ == 0) return Step::kEnded;
    Step result = drawDue(place, elapsed, pausePage);
    // The automatic stop counts every step's time, drawn or not.
    if (result != Step::kEnded && stopDue(place, tick)) result = Step::kEnded;
    return result;
}

TmAsyncDelta::Step TmAsyncDelta::TmAsyncDeltaData::drawDue(const Place& place, pf::DWORD elapsed, int pausePage) {
    // At a wait of 100, 250 ms make two frames due; the cap keeps the quotient within int. With a
    // seek mode set exactly one decode is due, whatever the elapsed time.
    int due = static_cast<int>(std::min<pf::DWORD>(elapsed / wait_, 0x7FFFFFFF));
    if (seekMode() != 0) due = 1;
    if (due == 0) return Step::kNothingDue;
    FCRect dirty;
    const Step result = decodeFrames(place, due, pausePage, dirty);
    // An end still goes on to the invalidation, because frames decoded earlier in the same step
    // may already have changed the surface.
    if (result == Step::kNothingDue) return result;
    // The gathered rectangle is in layer coordinates and has to be moved to the layer's place:
    // (10, 20) in a layer at (100, 50) becomes (110, 70). Clipper and background rectangles need
    // no shift.
    if (!isClipper() && place.layer >= 0) {
        FCRect layerRect;
        if (place.view->getLayerRect(layerRect, place.layer)) dirty.offset(layerRect.getLeft(), layerRect.getTop());
    }
    FCLayerViewport* viewport = deltaViewport(place.view);
    if (viewport != nullptr && !dirty.isEmpty()) viewport->invalidateRect(dirty);
    return result;
}

TmAsyncDelta::Step TmAsyncDelta::TmAsyncDeltaData::decodeFrames(const Place& place, int count, int pausePage,
                                                                FCRect& dirty) {
    for (int i = 0; i < count; ++i) {
        const Step step = decodeOne(place, dirty);
        if (step != Step::kDrawn) return step;
        // The page is compared after each single decode, so a step catching up several frames
        // stops on the page instead of running past it. The remaining due frames are dropped.
        if (pausePage >= 0 && frameNumber() == pausePage) return Step::kPaused;
    }
    return Step::kDrawn;
}

TmAsyncDelta::Step TmAsyncDelta::TmAsyncDeltaData::decodeOne(const Place& place, FCRect& dirty) {
    FCLayerViewport* viewport = deltaViewport(place.view);
    if (viewport == nullptr) return Step::kNothingDue;
    int result = 0;
    if (isClipper()) return decodeClipper(place, dirty);
    if (place.layer == -1) {
        FCVSurface24* target = (flags_ & kCompositeTarget) != 0
                                   ? EffectsServices::createCompositeSurface(place.system)
                                   : deltaBackground(*viewport);
        // A missing target is reported as nothing due, not as an end, so the animation stays
        // current and is tried again at a later step.
        if (target == nullptr) return Step::kNothingDue;
        result = decodePage(*target);
        if ((flags_ & kCompositeTarget) != 0) EffectsServices::updateCompositeSurface(place.system, true);
    } else {
        UxLayerSurface* surface = place.view->getLayerSurface(place.layer);
        if (surface == nullptr || surface->getKind() == 0) return Step::kNothingDue;
        FCVSurface* alpha = isMask() ? surface->alphaSurface() : nullptr;
        result = alpha != nullptr ? decodePage(*alpha) : decodePage(*surface);
    }
    // A zero from decodePage is taken as the end of the animation; no update rectangle is read for
    // it.
    if (result == 0) return Step::kEnded;
    FCRect rect;
    getUpdateRect(rect, true);
    addDirty(dirty, rect);
    return Step::kDrawn;
}

// Relies on decodeOne having checked the viewport. place.layer is a proxy slot here, not a layer
// number.
TmAsyncDelta::Step TmAsyncDelta::TmAsyncDeltaData::decodeClipper(const Place& place, FCRect& dirty) {
    FCVSurface* proxy = deltaViewport(place.view)->getProxySurface(place.layer);
    if (proxy == nullptr) return Step::kNothingDue;
    if (clipSurface_ == nullptr) {
        if (decodePage(*proxy) == 0) return Step::kEnded;
        FCRect rect;
        getUpdateRect(rect, true);
        addDirty(dirty, rect);
        return Step::kDrawn;
    }
    if (decodePage(*clipSurface_) == 0) return Step::kEnded;
    if (proxy != clipSurface_.get()) {
        // Only the part inside the proxy is copied, and the source start moves by what was cut
        // off: with clipRect_ starting at x = -10 the copy begins at proxy x 0 and source x 10.
        FCRect inside = clipRect_;
        if (inside.intersect(0, 0, proxy->getWidth(), proxy->getHeight())) {
            clipSurface_->bltOpaque(*proxy, inside.getLeft(), inside.getTop(), inside.getLeft() - clipRect_.getLeft(),
                                    inside.getTop() - clipRect_.getTop(), inside.getWidth(), inside.getHeight(),
                                    FCVSurface::kNoKey);
        }
    }
    FCRect rect;
    getUpdateRect(rect, true);
    // The update rectangle is relative to the animation's own surface; the offset brings it into
    // the proxy's coordinates.
    rect.offset(clipRect_.getLeft(), clipRect_.getTop());
    addDirty(dirty, rect);
    return Step::kDrawn;
}

// A stop time of zero means no automatic stop. Otherwise the ticks add up across steps until they
// reach it. Clipper and background animations end too, but have no layer to hide.
bool TmAsyncDelta::TmAsyncDeltaData::stopDue(const Place& place, pf::DWORD tick) {
    if (stopTime_ == 0) return false;
    stopElapsed_ += tick;
    if (stopElapsed_ < stopTime_) return false;
    stopElapsed_ = 0;
    changeElapsed_ = 0;
    if (!isClipper() && place.layer >= 0) place.view->hideLayer(place.layer, kDeltaHideCode);
    return true;
}

TmAsyncDelta::TmAsyncDeltaLinkData::TmAsyncDeltaLinkData(int layer, const char* file, int id, pf::DWORD wait, int x,
                                                         int y, pf::DWORD stopTime, pf::DWORD flags,
                                                         const char* name)
    : TmAsyncDeltaData(file, id, wait, x, y, stopTime, flags), layer_(layer) {
    // The mode sits in bits 14 and 15 of the flags: 0x8000 gives mode 2. A name is kept only with
    // mode 0, as a fill needs no picture.
    const int mode = static_cast<int>((flags >> kProxyModeShift) & kProxyModeBits);
    if (mode != 0 || name != nullptr) {
        proxyMode_ = mode;
        if (mode == 0 && name != nullptr) proxyName_ = name;
    }
}

// ---- The effect ----

TmAsyncDelta::TmAsyncDelta(scobjLayerViewport* view, int layer, const char* file, int id, pf::DWORD wait, int x,
                           int y, pf::DWORD stopTime, pf::DWORD flags)
    : view_(view), layer_(layer), x_(x), y_(y), flags_(flags) {
    // The start event has to begin set, because startNotify reads an unset one as a sign that
    // another caller is already waiting.
    startEvent_.create(true, true);
    awaitingEvent_.create(true, false);
    prepare(file, id, wait, stopTime, flags);
}

TmAsyncDelta::~TmAsyncDelta() {
    startEvent_.set();
    current_.reset();
    queue_.clear();
    links_.clear();
}

// The first animation becomes current at once and later ones queue behind it. Offset and layer are
// the effect's, but each animation decodes by its own flags, while the proxy drawing goes by the
// flags given to the constructor.
void TmAsyncDelta::prepare(const char* file, int id, pf::DWORD wait, pf::DWORD stopTime, pf::DWORD flags) {
    auto data = std::make_unique<TmAsyncDeltaData>(file, id, wait, x_, y_, stopTime, flags);
    if (current_ == nullptr) {
        current_ = std::move(data);
    } else {
        queue_.push_back(std::move(data));
    }
}

void TmAsyncDelta::prepareLink(int layer, const char* file, int id, pf::DWORD wait, int x, int y,
                               pf::DWORD stopTime, pf::DWORD flags, const char* name) {
    links_.push_back(std::make_unique<TmAsyncDeltaLinkData>(layer, file, id, wait, x, y, stopTime, flags, name));
}

void TmAsyncDelta::prepareProxyImage(const char* name, int mode) {
    proxyMode_ = mode;
    proxyName_ = mode == 0 && name != nullptr ? name : "";
}

void TmAsyncDelta::setSpeed(pf::DWORD wait, pf::DWORD duration) {
    if (current_ != nullptr) current_->setSpeed(wait, duration);
}

void TmAsyncDelta::render(int frame) {
    if (current_ != nullptr) current_->setJumpFrame(frame);
}

void TmAsyncDelta::pause(int page) {
    if (page < 0) {
        paused_ = true;
        // A pause at once also drops a pending page. exec comes this way when the page is reached,
        // which makes isPausePageRequest false again.
        pausePage_.store(-1);
    } else {
        pausePage_.store(page);
    }
}

void TmAsyncDelta::restart() {
    paused_ = false;
    pausePage_.store(-1);
}

void TmAsyncDelta::nextRequest() {
    if (current_ != nullptr) current_->requestStopAtEnd(true);
}

// The checks and the naming of the id happen under the lock, so exec cannot switch animations
// between them. After a wait the result is 0 whatever woke the caller: the event is also set when
// the effect ends or is destroyed.
int TmAsyncDelta::startNotify(int id, FCCriticalSection* lock) {
    {
        FCLockPtr hold(lock);
        if (startEvent_.wait(0) != pf::WAIT_OBJECT_0) return 0;
        if (current_ == nullptr) return 0;
        if (current_->id() == id) return 1;
        // Reset before the id is named: the step that finds the id sets it.
        startEvent_.reset();
        awaitedId_.store(id);
        awaitingEvent_.set();
    }
    while (!UxAsyncSubsystem::waitOrQuit(startEvent_.getHandle(), kNotifyStep)) {
    }
    awaitingEvent_.reset();
    awaitedId_.store(-1);
    return 0;
}

bool TmAsyncDelta::waitUntilAwaiting(pf::DWORD ms) { return awaitingEvent_.wait(ms) == pf::WAIT_OBJECT_0; }

// Nothing changes when the current animation has the id. Otherwise the whole queue is emptied and
// a match becomes current: with 3, 5, 7 queued and id 5, animation 5 is current and the queue is
// empty. Without a match nothing remains.
void TmAsyncDelta::skipQueForBlind(int id) {
    if (current_ != nullptr && current_->id() != id) current_.reset();
    if (current_ != nullptr) return;
    while (!queue_.empty()) {
        std::unique_ptr<TmAsyncDeltaData> next = std::move(queue_.front());
        queue_.pop_front();
        if (next->id() == id) current_ = std::move(next);
    }
}

// Negative layers are left out, and the contains check keeps a layer shared by several links from
// being listed twice.
void TmAsyncDelta::getOutputList(FCNList<UxPairInt>* list) const {
    if (list == nullptr) return;
    const long clipper = isTargetClipper() ? 1 : 0;
    if (layer_ >= 0) list->append(UxPairInt(clipper, layer_));
    for (const auto& link : links_) {
        if (link->layer() < 0) continue;
        const UxPairInt pair(clipper, link->layer());
        if (!list->contains(pair)) list->append(pair);
    }
}

int TmAsyncDelta::maskMode() const { return current_ != nullptr ? current_->getMaskMode() : -1; }

bool TmAsyncDelta::isTargetLayer() const {
    // Without a current animation there is nothing drawn into the layer.
    return current_ != nullptr && !current_->isClipper() && layer_ >= 0;
}

void TmAsyncDelta::setMaxLayer() {
    setCmpValue(-1, true);
    setCmpValue(layer_, false);
}

// Needs a current animation. The viewport's known covering layer is used first and searched for
// only when there is none. A clipper slot serves a range of layers, so it is covered only beyond
// the last: for layers 2 to 5, a covering layer 4 does not count but 6 does.
bool TmAsyncDelta::isCovered(scobjLayerViewport* view) const {
    FCLayerViewport* viewport = deltaViewport(view);
    if (viewport == nullptr) return false;
    int covering = viewport->getCoveringLayer();
    if (covering < 0) covering = viewport->findCoveringLayer(true);
    if (covering < 0) return false;
    if (current_->isClipper()) {
        int first = 0;
        int last = 0;
        return viewport->getClipperRange(layer_, &first, &last) && covering > last;
    }
    return covering > layer_;
}

// Links have no time base of their own: elapsed counts from the current animation's last drawn
// frame. Their results are dropped, so a link that ends or pauses does not change the effect's
// course.
void TmAsyncDelta::stepLinks(pf::DWORD elapsed, pf::DWORD tick, int pausePage) {
    for (const auto& link : links_) {
        link->play(Place{view_, link->layer(), system_}, elapsed, tick, pausePage);
    }
}

// The queue must not be empty; both callers check that first.
void TmAsyncDelta::takeNext() {
    current_ = std::move(queue_.front());
    queue_.pop_front();
}

void TmAsyncDelta::exec(scobjLayerViewport* view, pf::DWORD now) {
    if (getPhase() == -1) return;
    // The first step has no predecessor and gets tick 0. lastNow_ moves on even when the step
    // returns early below, so time spent covered or paused counts neither towards the automatic
    // stop nor towards a speed change.
    const pf::DWORD tick = getPhase() == 1 ? now - lastNow_ : 0;
    lastNow_ = now;
    if (current_ != nullptr) {
        if (isCovered(view)) {
            // Moving the time base along keeps the covered time from turning into a burst of due
            // frames later. A covered effect that has not started stays in phase 0.
            start_ = now;
            return;
        }
        const pf::DWORD fileWait = current_->header().wait;
        if (getPhase() == 0) {
            setPhase(1);
            // Dating the start back by the file's wait makes the first frame due at once when that
            // wait is in use: at now 5000 and wait 100, start_ is 4900 and one frame is due.
            start_ = now - fileWait;
        } else if (paused_ && current_->seekMode() == 0) {
            // As under cover, the base follows the clock so that restart does not catch up the
            // pause. A seek is let through, so a paused animation can still be moved to a frame.
            start_ = now;
            return;
        }
        if (now - start_ > kLongestGap) start_ = now - fileWait;
        // Read once, so that the current animation and its links work with the same page in this
        // step.
        const int pausePage = pausePage_.load();
        const Step step = current_->play(Place{view, layer_, system_}, now - start_, tick, pausePage);
        stepLinks(now - start_, tick, pausePage);
        switch (step) {
        case Step::kNothingDue:
            // start_ stays where it is, so the elapsed time keeps growing until a frame is due.
            return;
        case Step::kDrawn:
            start_ = now;
            return;
        case Step::kPaused:
            pause(-1);
            start_ = now;
            return;
        case Step::kEnded:
            break;
        }
        // A page request belongs to the animation that has just ended and must not pause its
        // successor.
        pausePage_.store(-1);
        if (!queue_.empty()) {
            takeNext();
            // Wakes a startNotify caller whose animation has now become current; for any other id
            // the caller keeps waiting.
            if (startEvent_.wait(0) != pf::WAIT_OBJECT_0 && awaitedId_.load() == current_->id()) startEvent_.set();
            return;
        }
        current_.reset();
    }
    if (!queue_.empty()) {
        takeNext();
        return;
    }
    // A caller may still wait for an id that never came up, so the event is set before the effect
    // ends. Phase -1 makes later exec calls return at once.
    startEvent_.set();
    end();
    setPhase(-1);
}

// ---- Proxy picture ----

void TmAsyncDelta::drawProxy() {
    // Layer -1, the background, is the lowest valid target. Mode 0 without a name draws nothing
    // and skips the redraw as well.
    if (layer_ < -1) return;
    if (proxyMode_ >= 1 && proxyMode_ <= 3) {
        drawProxyFill();
    } else if (proxyMode_ == 0 && !proxyName_.empty()) {
        drawProxyImage();
    } else {
        return;
    }
    redrawAfterProxy();
}

void TmAsyncDelta::drawProxyFill() {
    FCLayerViewport* viewport = deltaViewport(view_);
    if (viewport == nullptr) return;
    const pf::DWORD colour = proxyMode_ == 1 ? kDeltaBlack : kDeltaWhite;
    const int alpha = proxyMode_ == 1 ? 0 : 255;
    if (layer_ == -1) {
        if (FCVSurface24* base = deltaBackground(*viewport)) base->fill(colour);
        return;
    }
    if (isTargetClipper()) {
        FCVSurface* proxy = viewport->getProxySurface(layer_);
        if (proxy != nullptr) proxy->fill(alpha);
        return;
    }
    UxLayerSurface* surface = view_->getLayerSurface(layer_);
    if (surface == nullptr) return;
    // A mask target keeps its picture and only its alpha plane is filled; other layers get both,
    // the alpha only where a plane exists.
    if (!isMaskTarget()) surface->fill(colour, nullptr, nullptr);
    if (surface->alphaSurface() != nullptr) surface->fillAlpha(alpha, nullptr);
}

void TmAsyncDelta::drawProxyImage() {
    FCLayerViewport* viewport = deltaViewport(view_);
    if (viewport == nullptr) return;
    if (layer_ == -1) {
        FCVSurface24* base = deltaBackground(*viewport);
        if (base == nullptr) return;
        FCVSurface24 picture;
        picture.loadFile(proxyName_.c_str(), 0, FCVSurface::kNoKey);
        picture.blt(*base, x_, y_, 0, 0, picture.getWidth(), picture.getHeight());
        return;
    }
    // Only a layer's own picture can take the full-colour path; clipper and mask targets receive
    // the plain surface loaded below.
    if (!isTargetClipper() && !isMaskTarget()) {
        UxLayerSurface* surface = view_->getLayerSurface(layer_);
        if (surface != nullptr && surface->surface24() != nullptr) {
            drawProxyFullColour(*surface);
            return;
        }
    }
    FCVSurface picture;
    picture.loadFile(proxyName_.c_str(), nullptr, FCVSurface::kNoKey);
    const int w = picture.getWidth();
    const int h = picture.getHeight();
    if (isTargetClipper()) {
        FCVSurface* proxy = viewport->getProxySurface(layer_);
        if (proxy != nullptr) picture.bltOpaque(*proxy, x_, y_, 0, 0, w, h, FCVSurface::kNoKey);
        return;
    }
    UxLayerSurface* surface = view_->getLayerSurface(layer_);
    if (surface == nullptr) return;
    FCVSurface* alpha = surface->alphaSurface();
    if (isMaskTarget()) {
        if (alpha != nullptr) picture.bltOpaque(*alpha, x_, y_, 0, 0, w, h, FCVSurface::kNoKey);
        return;
    }
    picture.bltOpaque(*surface, x_, y_, 0, 0, w, h, FCVSurface::kNoKey);
    // The palette has to follow the copied pixels, or they would show in the layer's previous
    // colours.
    surface->setPaletteFromSurface(picture, 0, 256);
    if (alpha != nullptr && picture.getAlphaSurface() != nullptr) {
        picture.getAlphaSurface()->bltOpaque(*alpha, x_, y_, 0, 0, w, h, FCVSurface::kNoKey);
    }
}

void TmAsyncDelta::drawProxyFullColour(UxLayerSurface& surface) const {
    // Loaded in full colour: an 8-bit load would leave a full-colour picture
    // grey on a full-colour layer.
    FCVSurface24 picture;
    picture.loadFile(proxyName_.c_str(), 0, FCVSurface::kNoKey);
    const int w = picture.getWidth();
    const int h = picture.getHeight();
    picture.copyToLayer(surface, x_, y_, 0, 0, w, h);
    FCVSurface* alpha = surface.alphaSurface();
    // The picture's alpha is copied only when both sides have a plane; otherwise the layer's alpha
    // stays as it was.
    if (alpha != nullptr && picture.getAlphaSurface() != nullptr) {
        picture.getAlphaSurface()->bltOpaque(*alpha, x_, y_, 0, 0, w, h, FCVSurface::kNoKey);
    }
}

void TmAsyncDelta::redrawAfterProxy() {
    FCLayerViewport* viewport = deltaViewport(view_);
    if (viewport == nullptr) return;
    // A change to a layer's picture or alpha shows only within that layer. The background and a
    // clip proxy can affect other places, so the whole client area is redrawn for them.
    if (layer_ >= 0 && !isTargetClipper()) {
        viewport->redrawLayerArea(layer_, true);
    } else {
        viewport->invalidate(FCRect(0, 0, viewport->getClientWidth(), viewport->getClientHeight()), true);
    }
}
