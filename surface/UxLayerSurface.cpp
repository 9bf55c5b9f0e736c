/*
 * Sends each request on a layer's picture to the 8-bit or 32-bit form that the handle holds. The
 * two unique_ptrs are its whole state and at most one is set, because the paths that install a
 * picture drop the other kind first or empty the handle before storing. Queries, switches and
 * drawing go through byKind, which takes one function per kind, or withPicture, which takes one
 * generic function for both; where a result is due they also take the answer for an empty handle.
 * The owner is kept with the picture, so code that replaces the picture has to read the owner
 * first and store it again afterwards.
 */
#include "surface/UxLayerSurface.h"

#include <new>
#include <utility>

#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/PixelMix.h"
#include "surface/UxLayerSurfaceDispatch.h"
#include "surface/scobjPalette.h"

namespace {

using surface::byKind;
using surface::withPicture;

// A new picture of the class, or null when it cannot be allocated.
template <class Picture, class... Args>
std::unique_ptr<Picture> allocate(Args&&... args) {
    // The nothrow form covers only the memory of the object itself. An exception thrown inside the
    // picture's constructor still passes to the caller, so both a null result and a throw have to
    // be handled.
    return std::unique_ptr<Picture>(new (std::nothrow) Picture(std::forward<Args>(args)...));
}

// Copies the surface into the held picture of its kind (whose owner stays
// until the caller sets it), or into a new picture that replaces whatever the
// handle held. False when the new picture cannot be allocated: the handle is
// then empty. On a surface's exception the handle is emptied too.
template <class Held, class Surface>
bool copyInto(UxLayerSurface& handle, std::unique_ptr<Held>& held, const Surface& surface) {
    try {
        if (held) {
            // The base reference selects the surface's own assignment rather than one of the layer
            // picture, so only the surface part is written.
            Surface& target = *held;
            target = surface;
            return true;
        }
        // The copy is made before the handle is emptied, because the surface may belong to the
        // picture that release deletes, for example the alpha plane of a held 32-bit picture.
        std::unique_ptr<Held> copy = allocate<Held>(surface);
        handle.release();
        if (!copy) return false;
        held = std::move(copy);
        return true;
    } catch (...) {
        // A copy that broke off may leave the held picture half written, so it is dropped rather
        // than kept in an unknown state.
        handle.release();
        throw;
    }
}

// The held picture of the kind, made without a bitmap when there is none;
// a picture of the other kind is dropped first.
template <class Picture, class Other>
Picture& holdKind(std::unique_ptr<Picture>& held, std::unique_ptr<Other>& other) {
    // Dropping the other kind before anything is allocated keeps the handle at one picture at
    // most, even when the allocation below fails.
    other.reset();
    if (!held) {
        held = allocate<Picture>();
        // The null result becomes an exception because a reference has to be returned; create
        // catches it and leaves the handle empty.
        if (!held) throw std::bad_alloc();
    }
    return *held;
}

}  // namespace

// ---- Lifetime and content ----

UxLayerSurface::UxLayerSurface() = default;

// If a picture object cannot be allocated the new handle is simply empty and nothing is thrown, so
// getKind tells whether the copy succeeded.
UxLayerSurface::UxLayerSurface(const UxLayerSurface& other) {
    // The pictures' copy constructors leave the owner null.
    if (other.surface8_) surface8_ = allocate<UxLayerVSurface8>(static_cast<const FCVSurface&>(*other.surface8_));
    if (other.surface24_) {
        surface24_ = allocate<UxLayerVSurface24>(static_cast<const FCVSurface24&>(*other.surface24_));
    }
}

UxLayerSurface& UxLayerSurface::operator=(const UxLayerSurface& other) {
    assign(other);
    return *this;
}

UxLayerSurface::~UxLayerSurface() = default;

void UxLayerSurface::release() {
    surface8_.reset();
    surface24_.reset();
}

// The order of the two tests has no effect on the result, since both pointers are not set at once.
int UxLayerSurface::getKind() const {
    if (surface8_) return k8Bit;
    if (surface24_) return k32Bit;
    return kEmpty;
}

// The branches go from the narrowest case to the widest. Once the empty other and both 8-bit cases
// are excluded, the other must hold a 32-bit picture, which is why the last branch can dereference
// surface24_ without a test. The same-kind branches hand the work to the picture's own assign or
// copyFrom, while the last two go through the setters, which put this handle's owner back.
void UxLayerSurface::assign(const UxLayerSurface& other) {
    if (&other == this) return;
    if (other.getKind() == kEmpty) {
        release();
    } else if (other.surface8_ && surface8_) {
        surface8_->assign(*other.surface8_);
    } else if (other.surface24_ && surface24_) {
        surface24_->copyFrom(*other.surface24_);
    } else if (other.surface8_) {
        setSurface(*other.surface8_);
    } else {
        setSurface24(*other.surface24_);
    }
}

UxLayerVSurface8& UxLayerSurface::hold8() { return holdKind(surface8_, surface24_); }

UxLayerVSurface24& UxLayerSurface::hold24() { return holdKind(surface24_, surface8_); }

// A held picture of the right kind is reused and only its bitmap is made again. Running out of
// memory ends quietly with an empty handle, so callers must look at the handle afterwards, as
// assignAs24 does; other exceptions empty the handle and are passed on. An unknown kind returns
// before anything is touched, and the old picture and owner remain.
void UxLayerSurface::create(int kind, int width, int height, SurfaceServices::LayerOwner* owner) {
    if (kind != k8Bit && kind != k32Bit) return;
    try {
        if (kind == k8Bit) {
            hold8().create(width, height, 0);
        } else {
            hold24().create(width, height);
        }
    } catch (const std::bad_alloc&) {
        // The picture itself could not be allocated: the handle stays empty.
        release();
        return;
    } catch (...) {
        release();
        throw;
    }
    // Reached only after success, so the given owner, null included, replaces the one a reused
    // picture had.
    setOwner(owner);
}

// getOwner is evaluated before the copy starts. That matters when the held picture is of the other
// kind, because copyInto deletes it together with its owner pointer. For an empty handle the owner
// passed on is null.
void UxLayerSurface::setSurface(const FCVSurface& surface) { setSurface(surface, getOwner()); }

void UxLayerSurface::setSurface(const FCVSurface& surface, SurfaceServices::LayerOwner* owner) {
    // When copyInto reports false the handle is already empty, so there is no picture to give an
    // owner to.
    if (copyInto(*this, surface8_, surface)) setOwner(owner);
}

void UxLayerSurface::setSurface24(const FCVSurface24& surface) { setSurface24(surface, getOwner()); }

void UxLayerSurface::setSurface24(const FCVSurface24& surface, SurfaceServices::LayerOwner* owner) {
    if (copyInto(*this, surface24_, surface)) setOwner(owner);
}

// A 32-bit source is copied as it is. An 8-bit source is drawn into a 32-bit picture of equal
// size, and its alpha plane is then transferred separately.
void UxLayerSurface::assignAs24(const UxLayerSurface& other) {
    if (other.surface24_) {
        setSurface24(*other.surface24_);
        return;
    }
    const UxLayerVSurface8* source = other.surface8_.get();
    if (source == nullptr) return;
    if (&other == this) {
        // The picture is converted from a copy of itself.
        const UxLayerSurface copy(other);
        // The second call sees a different object and so does not come back to this branch.
        // Without the copy, the release further down would delete the source before it is drawn.
        // If the copy could not be allocated it is empty, and the call ends with this handle
        // unchanged.
        assignAs24(copy);
        return;
    }
    // Saved now because the release calls below delete the picture that holds it.
    SurfaceServices::LayerOwner* owner = getOwner();
    if (!source->hasBitmap()) {
        // The copy of a picture without pixels has none either.
        std::unique_ptr<UxLayerVSurface24> empty = allocate<UxLayerVSurface24>();
        // If the allocation above failed, the handle ends up empty and setOwner has nothing to act
        // on.
        release();
        surface24_ = std::move(empty);
        setOwner(owner);
        return;
    }
    const int width = source->getWidth();
    const int height = source->getHeight();
    // A held 64 by 32 picture is kept for a 64 by 32 source, along with its alpha plane; for a 64
    // by 33 source it is replaced by a new one.
    if (!surface24_ || surface24_->getWidth() != width || surface24_->getHeight() != height) {
        release();
        create(k32Bit, width, height, owner);
        // create swallows a failed allocation, so the missing picture is the only sign of it here.
        if (!surface24_) return;
    }
    UxLayerVSurface24& target = *surface24_;
    source->blt(target, 0, 0, 0, 0, width, height, FCVSurface::kNoKey);
    if (!source->isAlphaEnabled()) {
        target.deleteAlpha();
    } else {
        // The target needs an enabled plane before the source's values can be copied in. One that
        // is already enabled is reused, as its whole area is overwritten by the copy.
        if (!target.isAlphaEnabled()) target.createAlpha(0);
        source->copyAlphaTo(target, 0, 0, 0, 0, width, height);
    }
}

void UxLayerSurface::setOwner(SurfaceServices::LayerOwner* owner) {
    withPicture(*this, [&](auto& s) { s.setOwner(owner); });
}

SurfaceServices::LayerOwner* UxLayerSurface::getOwner() const {
    return withPicture<SurfaceServices::LayerOwner*>(*this, nullptr, [](auto& s) { return s.getOwner(); });
}

// ---- Queries ----

int UxLayerSurface::width() const {
    return withPicture(*this, 0, [](auto& s) { return s.getWidth(); });
}

int UxLayerSurface::height() const {
    return withPicture(*this, 0, [](auto& s) { return s.getHeight(); });
}

int UxLayerSurface::pitch() const {
    return withPicture(*this, 0, [](auto& s) { return s.getStride(); });
}

// Null is returned when there is no picture or no bitmap, but x and y are passed on unchecked. The
// pointer is writable although the method is const, since only the handle is constant, not the
// picture.
void* UxLayerSurface::pixelAddress(int x, int y) const {
    return withPicture<void*>(
        *this, nullptr, [&](auto& s) -> void* { return s.hasBitmap() ? s.pixelAddress(x, y) : nullptr; });
}

void* UxLayerSurface::bits() const {
    return withPicture<void*>(*this, nullptr, [](auto& s) -> void* { return s.getBits(); });
}

pf::DWORD UxLayerSurface::getPixel(int x, int y) const {
    // A picture whose load failed has no pixels to read: 0, as when empty.
    return withPicture<pf::DWORD>(*this, 0, [&](auto& s) -> pf::DWORD { return s.hasBitmap() ? s.getPixel(x, y) : 0; });
}

FCDeviceContext* UxLayerSurface::getDC() {
    return withPicture<FCDeviceContext*>(*this, nullptr, [](auto& s) { return &s.getDC(); });
}

void UxLayerSurface::releaseDC() {
    withPicture(*this, [](auto& s) { s.releaseDC(); });
}

// This asks only whether a plane is attached, so it stays true after setAlphaOff, while
// hasActiveAlpha then answers false.
bool UxLayerSurface::hasAlpha() const {
    return withPicture(*this, false, [](auto& s) { return s.getAlphaSurface() != nullptr; });
}

bool UxLayerSurface::hasActiveAlpha() const {
    return withPicture(*this, false, [](auto& s) { return s.isAlphaEnabled(); });
}

bool UxLayerSurface::hasFullAlpha() const {
    return byKind<bool>(
        *this, false, [](FCVSurface& s) { return s.isAlphaReady(); },
        [](FCVSurface24& s) { return s.isAlphaEnabled(); });
}

int UxLayerSurface::alphaMode() const {
    return byKind<int>(
        *this, 0,
        [](FCVSurface& s) {
            if (!s.isAlphaEnabled()) return 0;
            // An enabled plane that isAlphaReady accepts gives 2, any other enabled plane 1. A
            // plane that is switched off has already given 0 above, whatever it contains.
            return s.isAlphaReady() ? 2 : 1;
        },
        [](FCVSurface24& s) { return s.alphaMode(); });
}

// An empty handle answers false, as it has no pixels to hide anything with. On 8 bits one
// deviation is enough to lose opacity: another draw mode, an enabled alpha plane or the additive
// flag.
bool UxLayerSurface::isOpaque() const {
    return byKind<bool>(
        *this, false,
        [](FCVSurface& s) {
            return s.getDrawMode() == FCVSurface::kDrawNormal && !s.isAlphaEnabled() &&
                   (s.getAlphaFlags() & FCVSurface::kAlphaAdditive) == 0;
        },
        [](FCVSurface24& s) { return !s.isAlphaEnabled(); });
}

bool UxLayerSurface::isAdditive() const {
    return surface8_ && (surface8_->getAlphaFlags() & FCVSurface::kAlphaAdditive) != 0;
}

// Unlike hasAlpha, this treats a plane that is switched off as absent. The pointer is borrowed
// from the held picture and must not be used after release.
FCVSurface* UxLayerSurface::alphaSurface() const {
    return withPicture<FCVSurface*>(
        *this, nullptr, [](auto& s) { return s.isAlphaEnabled() ? s.getAlphaSurface() : nullptr; });
}

// With index 5 at the top left, kTopLeftKey resolves to 5 while a key of 7 comes back as 7. A
// picture without a bitmap has no corner to read, so kTopLeftKey is returned unresolved and
// callers may still meet it. A 32-bit or empty handle has no colour index to compare and gives
// kNoKey.
int UxLayerSurface::resolveKey(int key) const {
    if (!surface8_) return FCVSurface::kNoKey;
    if (key != FCVSurface::kTopLeftKey) return key;
    return surface8_->hasBitmap() ? surface8_->getPixel(0, 0) : key;
}

// ---- Switches ----

void UxLayerSurface::setAlphaOff() {
    // The flag is added to those already set, so the picture's other flags survive; setAlphaOn
    // likewise clears this bit alone.
    byKind(
        *this, [](FCVSurface& s) { s.setFlags(s.getFlags() | FCVSurface::kAlphaOff); },
        [](FCVSurface24& s) { s.setFlags(s.getFlags() | FCVSurface24::kAlphaOff); });
}

void UxLayerSurface::setAlphaOn() {
    byKind(
        *this, [](FCVSurface& s) { s.setFlags(s.getFlags() & ~FCVSurface::kAlphaOff); },
        [](FCVSurface24& s) { s.setFlags(static_cast<pf::BYTE>(s.getFlags() & ~FCVSurface24::kAlphaOff)); });
}

void UxLayerSurface::setAdditive() {
    if (surface8_) surface8_->setAlphaFlags(surface8_->getAlphaFlags() | FCVSurface::kAlphaAdditive);
}

void UxLayerSurface::clearAdditive() {
    if (surface8_) surface8_->setAlphaFlags(surface8_->getAlphaFlags() & ~FCVSurface::kAlphaAdditive);
}

// As long as the draw mode is not kDrawNormal, isOpaque answers false; setNormalDrawMode is the
// way back.
void UxLayerSurface::setNibbleTranslucency() {
    if (surface8_) surface8_->setDrawMode(FCVSurface::kDrawNibble);
}

void UxLayerSurface::setIndexOpacity() {
    if (surface8_) surface8_->setDrawMode(FCVSurface::kDrawIndexOpacity);
}

void UxLayerSurface::setNormalDrawMode() {
    if (surface8_) surface8_->setDrawMode(FCVSurface::kDrawNormal);
}

void UxLayerSurface::setOption(int option, bool on) {
    if (surface8_) surface8_->setOption(option, on);
}

// ---- Drawing ----

void UxLayerSurface::blt(FCVSurface24& destination, int dx, int dy, int sx, int sy, int w, int h, int key) {
    byKind(
        *this, [&](FCVSurface& s) { s.blt(destination, dx, dy, sx, sy, w, h, key); },
        [&](FCVSurface24& s) { s.blt(destination, dx, dy, sx, sy, w, h); });
}

void UxLayerSurface::bltAll(FCVSurface24& destination) {
    byKind(
        *this,
        [&](FCVSurface& s) { s.blt(destination, 0, 0, 0, 0, s.getWidth(), s.getHeight(), FCVSurface::kNoKey); },
        [&](FCVSurface24& s) { s.bltAll(destination); });
}

void UxLayerSurface::copyTo8(FCVSurface& destination, int key) {
    byKind(
        *this, [&](FCVSurface& s) { s.blt(destination, 0, 0, 0, 0, s.getWidth(), s.getHeight(), key); },
        [&](FCVSurface24& s) {
            // The key names an index in an 8-bit source and means nothing for grey levels, so the
            // temporary copy is drawn without one and no level is left out.
            const FCVSurface grey(s);
            grey.blt(destination, 0, 0, 0, 0, grey.getWidth(), grey.getHeight(), FCVSurface::kNoKey);
        });
}

void UxLayerSurface::copyTo24(FCVSurface24& destination, int key) {
    byKind(
        *this, [&](FCVSurface& s) { s.bltOpaque(destination, 0, 0, 0, 0, s.getWidth(), s.getHeight(), key); },
        [&](FCVSurface24& s) { s.copyTo(destination, 0, 0, 0, 0, s.getWidth(), s.getHeight()); });
}

// The destination must already hold a picture, as its kind selects the conversion. An empty
// destination stays empty, since nothing is created here.
void UxLayerSurface::copyTo(UxLayerSurface& destination, int key) {
    if (destination.surface8_) {
        copyTo8(*destination.surface8_, key);
    } else if (destination.surface24_) {
        copyTo24(*destination.surface24_, FCVSurface::kNoKey);
    }
}

void UxLayerSurface::blend(FCVSurface24& destination, int dx, int dy, int sx, int sy, int w, int h, int level,
                           int key) {
    byKind(
        *this, [&](FCVSurface& s) { s.blend(destination, dx, dy, sx, sy, w, h, level, key); },
        [&](FCVSurface24& s) { s.blend(destination, dx, dy, sx, sy, w, h, level); });
}

void UxLayerSurface::maskBlend(FCVSurface24& destination, const FCVSurface* mask, int dx, int dy, int sx, int sy,
                               int w, int h, int level, int key) {
    byKind(
        *this, [&](FCVSurface& s) { s.maskBlend(destination, mask, dx, dy, sx, sy, w, h, level, key); },
        [&](FCVSurface24& s) { s.maskBlend(destination, mask, dx, dy, sx, sy, w, h, level); });
}

void UxLayerSurface::maskBlendAt(FCVSurface24& destination, int dx, int dy, int sx, int sy, int w, int h,
                                 const FCVSurface* mask, int mx, int my, int level, int key) {
    byKind(
        *this, [&](FCVSurface& s) { s.maskBlendAt(destination, dx, dy, sx, sy, w, h, mask, mx, my, level, key); },
        [&](FCVSurface24& s) { s.maskBlend(destination, dx, dy, sx, sy, w, h, mask, mx, my, level); });
}

// On a 32-bit picture neither the switches nor the mask takes part: the whole block is blended at
// the one level.
void UxLayerSurface::switchBlend(FCVSurface24& destination, const FCVSurface& switches, const FCVSurface* mask,
                                 int dx, int dy, int sx, int sy, int w, int h, int level) {
    byKind(
        *this, [&](FCVSurface& s) { s.switchBlend(destination, switches, mask, dx, dy, sx, sy, w, h, level); },
        [&](FCVSurface24& s) { s.blend(destination, dx, dy, sx, sy, w, h, level); });
}

void UxLayerSurface::addAlphaTo(FCVSurface& destination, int dx, int dy, int sx, int sy, int w, int h) {
    withPicture(*this, [&](auto& s) { s.addAlphaTo(destination, dx, dy, sx, sy, w, h); });
}

// Without a mask the picture's own fill does the work; with one the pixels are written directly.
// The two 32-bit paths treat the colour differently: the unmasked one passes it through
// swapRedBlue, the masked one stores the value as given.
void UxLayerSurface::fill(pf::DWORD color, const FCRect* rect, const FCVSurface* mask) {
    if (mask == nullptr) {
        byKind(
            *this, [&](FCVSurface& s) { s.fill(static_cast<int>(color), rect); },
            [&](FCVSurface24& s) { s.fill(surface::swapRedBlue(color), rect); });
        return;
    }
    // bits is null both for an empty handle and for a picture without pixels, so this one test
    // covers either case.
    if (!mask->hasBitmap() || bits() == nullptr) return;
    // The mask's (0, 0) lies at the rectangle's corner; the area is cut to
    // the picture and to the mask.
    FCRect area = rect != nullptr ? *rect : FCRect(0, 0, mask->getWidth(), mask->getHeight());
    // The corner is read after normalize and before the cuts below. It has to remain the uncut
    // corner, because it fixes where the mask's first pixel lies even when that point is outside
    // the picture.
    area.normalize();
    const int left = area.getLeft();
    const int top = area.getTop();
    // The two cuts leave the area inside the rectangle, the picture and the mask at once, so the
    // loops need no bounds checks. An empty intersection ends the call.
    if (!area.intersect(FCRect(0, 0, width(), height()))) return;
    if (!area.intersect(FCRect(left, top, left + mask->getWidth(), top + mask->getHeight()))) return;
    // GDI may hold back drawing calls in a batch. They must be finished before the pixels are
    // written directly, or they could land later on top of this fill.
    pf::GdiFlush();
    // Written once for both depths: out takes the pixel type of the picture, and each kind passes
    // a value of matching width. On 8 bits the colour 0x1234 is stored as index 0x34.
    auto paint = [&](auto& picture, auto value) {
        for (int y = area.getTop(); y < area.getBottom(); ++y) {
            // With a rectangle starting at (-5, 0), the cut area starts at x = 0 and left is still
            // -5, so the mask is read from column 5. Both addresses are looked up again for each
            // row, so nothing here depends on the row pitch or on the order of the rows in memory.
            const pf::BYTE* m = mask->pixelAddress(area.getLeft() - left, y - top);
            auto* out = picture.pixelAddress(area.getLeft(), y);
            for (int i = 0; i < area.getWidth(); ++i) {
                if (m[i] != 0) out[i] = value;
            }
        }
    };
    byKind(
        *this, [&](FCVSurface& s) { paint(s, static_cast<pf::BYTE>(color)); },
        [&](FCVSurface24& s) { paint(s, color); });
}

// The plane is taken whether or not it is switched on, so a fill made after setAlphaOff shows once
// setAlphaOn is called.
void UxLayerSurface::fillAlpha(int value, const FCRect* rect) {
    withPicture(*this, [&](auto& s) {
        if (FCVSurface* plane = s.getAlphaSurface()) plane->fill(value, rect);
    });
}

void UxLayerSurface::createAlpha(int key, bool values, int fill) {
    byKind(
        *this, [&](FCVSurface& s) { s.createAlpha(key, values, fill); },
        [&](FCVSurface24& s) { s.createAlpha(fill); });
}

void UxLayerSurface::loadAlpha(const char* fileName, int x, int y, int fill) {
    withPicture(*this, [&](auto& s) { s.loadAlpha(fileName, x, y, fill); });
}

void UxLayerSurface::deleteAlpha() {
    withPicture(*this, [](auto& s) { s.deleteAlpha(); });
}

void UxLayerSurface::addAlphaValue(int amount) {
    withPicture(*this, [&](auto& s) { s.addAlphaValue(amount); });
}

void UxLayerSurface::multiplyAlpha(const FCVSurface& mask, int x, int y, int fill) {
    withPicture(*this, [&](auto& s) { s.multiplyAlpha(mask, x, y, fill); });
}

void UxLayerSurface::tint(int red, int green, int blue, int start, int count) {
    byKind(
        *this, [&](FCVSurface& s) { s.tint(red, green, blue, start, count); },
        [&](FCVSurface24& s) { s.tint(red, green, blue); });
}

void UxLayerSurface::invert() {
    byKind(
        *this, [](FCVSurface& s) { s.invert(false); }, [](FCVSurface24& s) { s.invert(); });
}

void UxLayerSurface::paletteLogic(int operation, pf::DWORD color) {
    byKind(
        *this, [&](FCVSurface& s) { s.paletteLogic(operation, color); },
        [&](FCVSurface24& s) { s.bitOp(operation, color); });
}

void UxLayerSurface::invalidate(const FCRect* rect) {
    withPicture(*this, [&](auto& s) { s.invalidate(rect); });
}

// ---- Colour table ----

bool UxLayerSurface::setPalette(const pf::RGBQUAD* entries, int start, int count) {
    if (!surface8_) return false;
    surface8_->setPalette(entries, start, count);
    return true;
}

// The colour table is handed over as a pointer into the given surface, which must stay alive for
// the length of the call.
bool UxLayerSurface::setPaletteFromSurface(const FCVSurface& surface, int start, int count) {
    return setPalette(surface.getColorTable(), start, count);
}

bool UxLayerSurface::setPaletteFromLayer(const UxLayerSurface& other, int start, int count) {
    if (!surface8_ || !other.surface8_) return false;
    return setPaletteFromSurface(*other.surface8_, start, count);
}

bool UxLayerSurface::setPaletteColor(int index, int red, int green, int blue) {
    // An RGBQUAD stores blue first, then green, red and a reserved byte, hence the reversed order.
    // Each component is cut to its low byte, so 300 becomes 44 instead of being limited to 255.
    const pf::RGBQUAD entry{static_cast<pf::BYTE>(blue), static_cast<pf::BYTE>(green), static_cast<pf::BYTE>(red), 0};
    // The index is the first entry written in the picture's table, 0 the first entry read and 1
    // the count. The source is a single entry, so any other read position would run past it.
    return copyPaletteEntries(&entry, index, 0, 1);
}

bool UxLayerSurface::setPaletteColor(int index, pf::COLORREF color) {
    // For 0x00FF8040 this gives red 0x40, green 0x80 and blue 0xFF.
    return setPaletteColor(index, color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

bool UxLayerSurface::copyPaletteEntries(const pf::RGBQUAD* entries, int a, int b, int n) {
    if (!surface8_) return false;
    surface8_->copyPaletteEntries(entries, a, b, n);
    return true;
}

// False means that there was no 8-bit picture and that the palette was left as it was.
bool UxLayerSurface::copyPaletteTo(scobjPalette& palette) const {
    if (!surface8_) return false;
    palette.setFromSurface(*surface8_);
    return true;
}
