/*
 * Keeps the frames of an animation as numbered containers, each a layer surface with a colour key,
 * and fills them from files, surfaces or strips of equal frames. Additions go to index count_,
 * which is raised afterwards. Drawing looks a container up and lets it copy its pixels and, where
 * both sides have one, its alpha plane. Writing and reading use a tagged stream whose field order
 * must match on both sides.
 */
#include "surface/FCAnimationSurface.h"

#include "foundation/Diagnostic.h"
#include "foundation/FCFile.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCPathName.h"
#include "foundation/FCSignature.h"
#include "foundation/FCString.h"
#include "foundation/StreamWords.h"
#include "platform/files/FileHandle.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"

namespace {

// Both tags are part of the stream format: read compares them and gives up on a mismatch, so
// changing one makes existing files unreadable.
constexpr char kSurfaceTag[] = "FCAnimationSurface";
constexpr char kContainerTag[] = "FCAnimationSurfaceContainer";
// The same 32 bits as the -1 that write puts behind the last frame.
constexpr pf::DWORD kEndMark = 0xFFFFFFFFu;

void writeInt(FCFile& file, pf::LONG value) {
    const pf::DWORD word = static_cast<pf::DWORD>(value);
    writeWords(file, &word, 1);
}

// One signed word; CannotReadException with the file's name when the
// stream ends before it.
pf::LONG readInt(FCFile& file) {
    pf::DWORD word = 0;
    // readWords reports bytes, so a complete word is 4; anything else means that the stream ended
    // too early.
    if (readWords(file, &word, 1) != 4) throw CannotReadException(file.getName().getText());
    return static_cast<pf::LONG>(word);
}

// An 8-bit picture as a frame's alpha plane: made like the strip's and
// filled with the strip plane's block at (x, 0).
void copyStripAlpha(const FCVSurface& strip, FCVSurface& frame, int x, int w, int h) {
    // The plane is made once per frame surface. addStrip passes the same surface in each round, so
    // later rounds find it there and just refill it.
    if (frame.getAlphaSurface() == nullptr) frame.createAlpha(FCVSurface::kNoKey, strip.isAlphaReady(), 0);
    strip.getAlphaSurface()->blt(*frame.getAlphaSurface(), 0, 0, x, 0, w, h);
}

}  // namespace

// ---- FCAnimationSurfaceContainer ----

FCAnimationSurfaceContainer::FCAnimationSurfaceContainer(const FCAnimationSurfaceContainer& other)
    : surface_(other.surface_), key_(other.key_) {}

FCAnimationSurfaceContainer& FCAnimationSurfaceContainer::operator=(const FCAnimationSurfaceContainer& other) {
    if (this != &other) {
        surface_.assign(other.surface_);
        key_ = other.key_;
    }
    return *this;
}

FCAnimationSurfaceContainer::~FCAnimationSurfaceContainer() = default;

void FCAnimationSurfaceContainer::loadFrame(const char* path, int key) {
    // kEmpty marks a container without a picture, so it is not accepted as a key for a new one;
    // the old picture and key stay.
    if (key == kEmpty) return;
    surface_.load(UxLayerSurface::k8Bit, path, 0, 0, nullptr);
    // Set last: if the load throws, the key is still the old one.
    key_ = key;
}

void FCAnimationSurfaceContainer::createFrame(int width, int height, int key) {
    if (key == kEmpty) return;
    surface_.create(UxLayerSurface::k8Bit, width, height, nullptr);
    key_ = key;
}

void FCAnimationSurfaceContainer::setFrame(const FCVSurface& surface, int key) {
    if (key == kEmpty) return;
    surface_.setSurface(surface);
    key_ = key;
}

void FCAnimationSurfaceContainer::createAlpha(int key) { surface_.createAlpha(key, true, 0); }

void FCAnimationSurfaceContainer::draw(FCVSurface& destination, int x, int y, int sx, int sy, int w, int h) {
    if (key_ == kEmpty) return;
    surface_.blt(destination, x, y, sx, sy, w, h, key_);
    // The alpha block uses the same rectangle as the pixels, so both planes stay aligned. It is
    // skipped unless the destination's alpha is enabled and the frame's is active.
    if (destination.isAlphaEnabled() && surface_.hasActiveAlpha())
        surface_.alphaSurface()->blt(*destination.getAlphaSurface(), x, y, sx, sy, w, h);
}

void FCAnimationSurfaceContainer::draw(FCVSurface24& destination, int x, int y, int sx, int sy, int w, int h) {
    if (key_ == kEmpty) return;
    surface_.blt(destination, x, y, sx, sy, w, h, key_);
    if (destination.isAlphaEnabled() && surface_.hasActiveAlpha())
        surface_.alphaSurface()->blt(*destination.getAlphaSurface(), x, y, sx, sy, w, h);
}

void FCAnimationSurfaceContainer::draw(UxLayerSurface& destination, int x, int y, int sx, int sy, int w, int h) {
    // The kind decides which surface the layer holds, and so which overload does the drawing; with
    // another kind nothing is drawn.
    switch (destination.getKind()) {
    case UxLayerSurface::k8Bit:
        draw(static_cast<FCVSurface&>(*destination.surface8()), x, y, sx, sy, w, h);
        break;
    case UxLayerSurface::k32Bit:
        draw(static_cast<FCVSurface24&>(*destination.surface24()), x, y, sx, sy, w, h);
        break;
    default:
        break;
    }
}

void FCAnimationSurfaceContainer::write(FCFile& file) {
    if (!file.isOpen()) return;
    // The order is tag, key, surface; read takes them in the same order.
    FCSignature(kContainerTag).write(file);
    writeInt(file, key_);
    surface_.write(file);
}

void FCAnimationSurfaceContainer::read(FCFile& file) {
    if (!file.isOpen() || !FCSignature(kContainerTag).check(file)) return;
    key_ = readInt(file);
    // A fresh container has no surface kind yet, so a 1 × 1 8-bit surface is made as a target for
    // the read.
    if (surface_.getKind() == UxLayerSurface::kEmpty) surface_.create(UxLayerSurface::k8Bit, 1, 1, nullptr);
    surface_.read(file);
}

// ---- FCAnimationSurface ----

FCAnimationSurface::FCAnimationSurface() : frames_(std::make_shared<Frames>(kBlock)) {}

FCAnimationSurface::~FCAnimationSurface() = default;

void FCAnimationSurface::cut(int n, const FCVSurface& strip, bool useKey, int key) {
    if (n <= 0 || !strip.hasBitmap()) return;
    // Integer division drops the remainder: a strip 100 wide cut into 3 gives frames of 33, and
    // the last column is left out. A strip narrower than n gives 0 and is refused below.
    const int w = strip.getWidth() / n;
    const int h = strip.getHeight();
    if (w <= 0 || h <= 0) return;
    const int frameKey = useKey ? key : FCAnimationSurfaceContainer::kOpaque;
    for (int i = 0; i < n; ++i) {
        const int x = i * w;
        FCAnimationSurfaceContainer& container = at(count_);
        container.createFrame(w, h, frameKey);
        FCVSurface* frame = container.surface().surface8();
        // With the key kEmpty, createFrame has done nothing, so there is no new picture to fill.
        // The count still goes up, which leaves an empty frame at that index.
        if (frameKey != FCAnimationSurfaceContainer::kEmpty && frame != nullptr) {
            frame->copyPalette(strip);
            strip.blt(*frame, 0, 0, x, 0, w, h);
            if (strip.isAlphaEnabled()) copyStripAlpha(strip, *frame, x, w, h);
        }
        ++count_;
    }
}

void FCAnimationSurface::cutFile(int n, const char* path, bool useKey, int key) {
    const FCVSurface strip(path);
    cut(n, strip, useKey, key);
}

void FCAnimationSurface::reserved() {}

void FCAnimationSurface::load(const FCPathName& path) {
    // A missing file is no error: the animation stays as it was.
    if (!FCFileUty::exists(path.getPath())) return;
    FCFile file;
    file.open(path, pf::OPEN_EXISTING, pf::GENERIC_READ | pf::GENERIC_WRITE, pf::FILE_SHARE_READ, 0);
    read(file);
}

void FCAnimationSurface::load(const FCString& path) { load(FCPathName(path)); }

void FCAnimationSurface::load(const char* path) { load(FCPathName(path)); }

// Goes by the number of frames, so an animation made up of empty frames counts as loaded too.
bool FCAnimationSurface::isLoaded() const { return count_ != 0; }

void FCAnimationSurface::write(FCFile& file) {
    if (!file.isOpen()) return;
    FCSignature(kSurfaceTag).write(file);
    writeInt(file, count_);
    // Goes through the whole store, not just the first count_ entries. Empty containers are
    // skipped, which is why each written one is preceded by its index.
    const pf::DWORD size = frames_->getSize();
    for (pf::DWORD i = 0; i < size; ++i) {
        FCAnimationSurfaceContainer& container = *frames_->increase(i);
        if (container.isEmpty()) continue;
        writeInt(file, static_cast<pf::LONG>(i));
        container.write(file);
    }
    writeInt(file, -1);
}

void FCAnimationSurface::read(FCFile& file) {
    if (!file.isOpen() || !FCSignature(kSurfaceTag).check(file)) return;
    const pf::LONG count = readInt(file);
    // The count comes from the file, so it is checked before it replaces count_; a failure here
    // leaves the animation unchanged.
    if (count < 0 || count > kMaxStreamIndex) throw CannotReadException(file.getName().getText());
    count_ = count;
    // Each round reads an index and then its container, until the end mark. Containers that the
    // stream does not name keep what they held before.
    for (pf::LONG index = readInt(file); static_cast<pf::DWORD>(index) != kEndMark; index = readInt(file)) {
        // Checked before at() is asked for the container, so a bad index cannot make the store
        // grow without limit. The index is not compared with count_.
        if (index < 0 || index >= kMaxStreamIndex) throw NotEnoughMemoryException("FCVector - increase");
        at(index).read(file);
    }
}

FCAnimationSurfaceContainer* FCAnimationSurface::frame(int n) {
    // Limited by count_, while held() is limited by the size of the store.
    if (n < 0 || n >= count_) return nullptr;
    return &at(n);
}

int FCAnimationSurface::addFile(const char* path, int key) {
    // The count is raised after the load, so a load that throws adds no frame and the next call
    // uses the same index.
    at(count_).loadFrame(path, key);
    return count_++;
}

int FCAnimationSurface::add(const FCVSurface& surface, int key) {
    at(count_).setFrame(surface, key);
    return count_++;
}

int FCAnimationSurface::addStrip(const char* path, int n, int key) {
    // When nothing is added, the result is the index that the next frame would get, the same value
    // a successful call would have returned; compare the frame count to tell them apart.
    if (path == nullptr || n <= 0) return count_;
    const FCVSurface strip(path);
    const int w = strip.getWidth() / n;
    const int h = strip.getHeight();
    if (w <= 0 || h <= 0) return count_;
    // One work frame serves all rounds: it gets the strip's palette once, and each copy overwrites
    // its full area before setFrame takes it.
    FCVSurface frame(w, h, -1);
    frame.copyPalette(strip);
    const int first = count_;
    for (int i = 0; i < n; ++i) {
        const int x = i * w;
        strip.blt(frame, 0, 0, x, 0, w, h);
        if (strip.isAlphaEnabled()) copyStripAlpha(strip, frame, x, w, h);
        at(count_).setFrame(frame, key);
        ++count_;
    }
    // The frames lie one after another from here: with 4 frames present, a strip of 3 fills 4, 5
    // and 6 and returns 4.
    return first;
}

FCAnimationSurfaceContainer* FCAnimationSurface::held(int n) const {
    if (n < 0 || static_cast<pf::DWORD>(n) >= frames_->getSize()) return nullptr;
    // The index is known to be below the size at this point, so the call finds an existing
    // container.
    return frames_->increase(static_cast<pf::DWORD>(n));
}

// The size of frame 0 is used for every frame: if frame 0 is 64 × 48, frame 3 is drawn with a 64 ×
// 48 rectangle whatever its own size. held(0) cannot be null here, because held(n) has already
// shown that the store is not empty.
template <class Destination>
void FCAnimationSurface::drawFrameInto(Destination& destination, int x, int y, int n) {
    FCAnimationSurfaceContainer* container = held(n);
    if (container == nullptr) return;
    const UxLayerSurface& first = held(0)->surface();
    container->draw(destination, x, y, 0, 0, first.width(), first.height());
}

// The caller gives the rectangle, so frame 0 plays no part; a number outside the store draws
// nothing.
template <class Destination>
void FCAnimationSurface::drawFramePartInto(Destination& destination, int x, int y, int sx, int sy, int w, int h,
                                           int n) {
    FCAnimationSurfaceContainer* container = held(n);
    if (container != nullptr) container->draw(destination, x, y, sx, sy, w, h);
}

void FCAnimationSurface::drawFrame(FCVSurface& destination, int x, int y, int n) {
    drawFrameInto(destination, x, y, n);
}

// Same path as for an 8-bit surface, but the container's draw first picks the surface by the
// layer's kind.
void FCAnimationSurface::drawFrame(UxLayerSurface& destination, int x, int y, int n) {
    drawFrameInto(destination, x, y, n);
}

void FCAnimationSurface::drawFramePart(FCVSurface& destination, int x, int y, int sx, int sy, int w, int h, int n) {
    drawFramePartInto(destination, x, y, sx, sy, w, h, n);
}

void FCAnimationSurface::drawFramePart(UxLayerSurface& destination, int x, int y, int sx, int sy, int w, int h,
                                       int n) {
    drawFramePartInto(destination, x, y, sx, sy, w, h, n);
}
