// UxSprite: the layer's interface, the frame surface, the sequences and
// their timed steps, and the rectangles.
#include "animation/UxSprite.h"

#include <algorithm>

#include "animation/FCAnimationSequence.h"
#include "animation/UxAnimationSurface.h"
#include "animation/UxSpriteManager.h"
#include "foundation/FCRectSet.h"
#include "surface/UxLayerSurface.h"

namespace {

// A looping text of nothing but commands would never reach a frame: a
// step gives up after this many commands and holds its frame.
constexpr int kCommandsPerStep = 256;

// length × factor / 1024, exact at 1024.
int scaleLength(int length, int factor) {
    if (factor == UxSprite::kNaturalScale) return length;
    // The product is formed in 64 bits, so a large length cannot overflow before the division. The
    // division drops the fraction: a length of 3 at factor 512 gives 1536 / 1024 = 1.
    return static_cast<int>(static_cast<long long>(length) * factor / UxSprite::kNaturalScale);
}

}  // namespace

UxSprite::UxSprite(UxSpriteManager& manager, int id) : manager_(manager), id_(id) {}

// The frame surface goes back to the manager last, after the reveal and the children are gone. A
// sprite whose load failed holds no surface and so releases none.
UxSprite::~UxSprite() {
    reveal_.reset();
    deleteChildren();
    manager_.releaseId(id_);
    if (surface_ != nullptr) manager_.releaseSurface(surfaceId_);
}

// ---- LayerSprite ----

int UxSprite::load(std::uint32_t flags, const char* fileName, int e, int f) {
    // The whole word is the surface id; it carries no frame-surface flag.
    if (!loadSurface(static_cast<int>(flags), fileName, e, f, 0)) return -1;
    // A surface without cells or of the empty kind gives -1 but stays attached, so a later load on
    // this sprite keeps it and reads no other file.
    return surface_->getCellCount() > 0 && surface_->getSurface().getKind() != UxLayerSurface::kEmpty ? 0 : -1;
}

void UxSprite::setFlip(int flip) {
    // Flipping changes the cells of the surface itself, so only the sprite whose load made the
    // surface does it; one that was handed a surface already loaded leaves the cells alone.
    if (surfaceIsNew_) flipFrames(flip);
}

void UxSprite::setPosition(int x, int y) {
    x_ = x;
    y_ = y;
}

void UxSprite::setEntry(int index, const char* name, int value) { setSequence(index, name, value != 0); }

void UxSprite::setParams(int /*a*/, int /*b*/, int /*c*/) {}

void UxSprite::setShown(bool shown) {
    if (shown) {
        setFlags(kShown);
    } else {
        clearFlags(kShown);
    }
}

bool UxSprite::getFrameRect(FCRect& rect, int originX, int originY) const {
    return getBounds(rect, originX, originY);
}

void UxSprite::uniteRect(FCRect& rect, int originX, int originY) const {
    FCRect own;
    // Each rectangle is fetched into a local first, because getRect leaves its argument unset when
    // it returns false.
    if (getRect(own, originX, originY, -1)) rect.unite(own);
    for (int i = 0; i < kChildCount; ++i) {
        FCRect child;
        if (getRect(child, originX, originY, i)) rect.unite(child);
    }
}

void UxSprite::invalidate(FCRectSet& dirty, int originX, int originY) const { addRects(dirty, originX, originY); }

// ---- Frame surface and sequences ----

bool UxSprite::isSurfaceLoaded(int surfaceId) const { return manager_.isSurfaceLoaded(surfaceId); }

// Only the first successful call attaches a surface and puts the sprite at (0, 0). With one
// attached, later calls ignore their arguments, keep the position, drop the digits and return
// true.
bool UxSprite::loadSurface(int surfaceId, const char* fileName, int a, int b, int flags) {
    if (surface_ == nullptr) {
        bool made = false;
        surface_ = manager_.loadSurface(surfaceId, fileName, a, b, &made);
        if (surface_ != nullptr) {
            surfaceIsNew_ = made;
            if (surface_->getSurface().getKind() == UxLayerSurface::k8Bit) {
                if ((flags & UxSpriteParams::kFrameSurfaceFlag) != 0) {
                    surface_->getSurface().setAdditive();
                } else {
                    surface_->getSurface().clearAdditive();
                }
            }
            surfaceId_ = surfaceId;
            x_ = 0;
            y_ = 0;
        }
    }
    digits_.clear();
    return surface_ != nullptr;
}

void UxSprite::flipFrames(int code) {
    if (surface_ != nullptr) surface_->flipCells(code);
}

void UxSprite::setSequence(int index, const char* text, bool loop) {
    // An existing sequence object is reused for the new text, so current_ stays valid when the
    // selected sequence is set again.
    std::unique_ptr<FCAnimationSequence>& sequence = sequences_[index];
    if (!sequence) sequence = std::make_unique<FCAnimationSequence>();
    sequence->setSequence(text, loop ? 0 : 1);
}

// An index that was never set leaves no sequence selected, and the sprite then shows frame 0
// without an offset.
void UxSprite::selectSequence(int index) {
    const auto found = sequences_.find(index);
    current_ = found != sequences_.end() ? found->second.get() : nullptr;
    clearFlags(kEnded);
}

// Callers check current_ first; it must not be null here.
void UxSprite::sequenceOffset(int& x, int& y) const {
    x = current_->getX() + current_->getDx();
    y = current_->getY() + current_->getDy();
}

UxSprite::FrameState UxSprite::captureState(int level) const {
    FrameState state;
    state.level = level;
    if (current_ != nullptr) {
        state.frame = current_->getLastFrame();
        sequenceOffset(state.offsetX, state.offsetY);
    }
    return state;
}

// Runs commands until the sequence yields a frame, ends or reaches the command limit; true only
// when it ended. With hold the sequence is not advanced, and the state just takes its last frame
// and current offset.
bool UxSprite::step(FrameState& state, bool hold) {
    if (current_ == nullptr || current_->getText().isEmpty()) return false;
    int level = state.level;
    int frame = current_->getLastFrame();
    bool ended = false;
    for (int commands = 0;; ++commands) {
        const int code = hold || commands == kCommandsPerStep ? FCAnimationSequence::kEmpty : current_->step(false);
        state.code = code;
        if (code == FCAnimationSequence::kCommand) {
            const int parameter = current_->getParameter(0);
            const int command = current_->getCommand();
            if (command == kCommandEnd) {
                frame = current_->getLastFrame();
                ended = true;
                break;
            }
            if (command == kCommandLevel) {
                level_ = parameter;
                // level_ takes the last level set, while the state keeps the lowest one met: from
                // 5, commands for 3 and then 7 leave level_ at 7 and state.level at 3.
                level = std::min(level, parameter);
            } else if (command == kCommandNotice) {
                notices_.insert(parameter);
                setFlags(kNoticesPending);
            } else if (command == kCommandInterval) {
                // tick has already made its due test for this step, so the new interval counts
                // from the next tick.
                interval_ = parameter;
            }
            continue;
        }
        frame = code >= 0 ? code : current_->getLastFrame();
        ended = code == FCAnimationSequence::kEnded;
        break;
    }
    state.frame = frame;
    state.level = level;
    sequenceOffset(state.offsetX, state.offsetY);
    return ended;
}

// True when the sprite looks different from before the tick or its sequence has ended. The state,
// position and scale are taken before moveStep and step so that changes made by either show in the
// comparison.
bool UxSprite::tick(pf::DWORD now) {
    if (surface_ == nullptr || (flags_.load() & kShown) == 0) return false;
    const FrameState before = captureState(level_);
    const int x = x_;
    const int y = y_;
    const int scale = scale_;
    // A lastTime_ of 0 means no step yet, so the first tick is due at once. Late time is not
    // caught up: with an interval of 40 and a last step at 1000, a tick at 1055 steps once and the
    // next is due at 1095.
    const bool due = lastTime_ == 0 || now >= lastTime_ + static_cast<pf::DWORD>(interval_);
    if (due) {
        lastTime_ = now;
        if ((flags_.load() & kMoving) != 0) moveStep();
    }
    FrameState after = before;
    if (step(after, !due)) {
        setFlags(kEnded);
        return true;
    }
    return after.frame != before.frame || after.level != before.level || after.offsetX != before.offsetX ||
           after.offsetY != before.offsetY || x != x_ || y != y_ || scale != scale_;
}

// ---- Rectangles ----

int UxSprite::scaled(int length) const { return scaleLength(length, scale_); }

// An index of -1 asks for the sprite itself, 0 and up for a child. A child is placed from this
// sprite's position without its sequence offset: with the sprite at (100, 50), offset (3, 0) and a
// child at (10, 5), the sprite's rectangle starts at (103, 50) and the child's at (110, 55) plus
// the child's own offset. A hidden sprite hides its children too.
bool UxSprite::getRect(FCRect& rect, int x, int y, int index) const {
    if (surface_ == nullptr || (flags_.load() & kShown) == 0) return false;
    x += x_;
    y += y_;
    if (index >= 0) {
        const UxSprite* child = getChild(index);
        return child != nullptr && child->getRect(rect, x, y, -1);
    }
    int frame = 0;
    if (current_ != nullptr && !current_->getText().isEmpty()) {
        // The last frame can be negative, which is no cell index, so frame 0 gives the size then.
        frame = std::max(current_->getLastFrame(), 0);
        int dx = 0;
        int dy = 0;
        sequenceOffset(dx, dy);
        x += dx;
        y += dy;
    }
    int width = 0;
    int height = 0;
    // A reveal takes precedence over digits, and digits over the current frame. Digit width is
    // scaled before it is multiplied, so rounding is per digit: four digits 3 wide at scale 512
    // take 4, not 6.
    if ((flags_.load() & kRevealing) != 0) {
        if (!reveal_) return false;
        width = scaled(reveal_->cellWidth(0));
        height = scaled(reveal_->cellHeight(0));
    } else if (!digits_.empty()) {
        // The digits stand side by side, each as wide as frame 0.
        width = scaled(surface_->cellWidth(0)) * static_cast<int>(digits_.size());
        height = scaled(surface_->cellHeight(0));
    } else {
        width = scaled(surface_->cellWidth(frame));
        height = scaled(surface_->cellHeight(frame));
    }
    rect.setXYWH(x, y, width, height);
    return true;
}

bool UxSprite::getBounds(FCRect& rect, int x, int y) const {
    // Without a rectangle of its own the sprite reports none for its children either, whereas
    // uniteRect and addRects still ask each child.
    if (!getRect(rect, x, y, -1)) return false;
    for (int i = 0; i < kChildCount; ++i) {
        FCRect child;
        if (getRect(child, x, y, i)) rect.unite(child);
    }
    return true;
}

// The rectangles are added one by one rather than united, so the gaps between the sprite and its
// children are not marked.
void UxSprite::addRects(FCRectSet& dirty, int x, int y) const {
    FCRect rect;
    if (getRect(rect, x, y, -1)) dirty.add(rect);
    for (int i = 0; i < kChildCount; ++i) {
        if (getRect(rect, x, y, i)) dirty.add(rect);
    }
}

// ---- Queries ----

int UxSprite::frameWidth(int frame, int scale) const {
    if (surface_ == nullptr) return 0;
    // A scale of -1 stands for the sprite's own scale.
    return scaleLength(surface_->cellWidth(frame), scale == -1 ? scale_ : scale);
}

int UxSprite::frameHeight(int frame, int scale) const {
    if (surface_ == nullptr) return 0;
    return scaleLength(surface_->cellHeight(frame), scale == -1 ? scale_ : scale);
}

int UxSprite::currentFrame() const {
    if (current_ == nullptr || current_->getText().isEmpty()) return 0;
    return current_->getLastFrame();
}

// The point is passed on as given: neither the sprite's position, its sequence offset nor its
// scale is applied to it.
bool UxSprite::hitTest(int x, int y) const { return surface_ != nullptr && surface_->hitTest(currentFrame(), x, y); }
