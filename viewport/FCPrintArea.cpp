// FCPrintArea: construction, binding, settings and the font.
#include "viewport/FCPrintArea.h"

#include <cstdlib>
#include <cstring>

#include "foundation/FCLock.h"
#include "platform/kernel/Thread.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCVWin.h"

namespace {

// "ＭＳ ゴシック" in code page 932.
constexpr char kAreaFontFace[] = "\x82l\x82r \x83S\x83V\x83" "b\x83N";

// The one bound for the text and outline colour tables, which have eight slots each.
bool isSlot(int slot) { return slot >= 0 && slot < 8; }

}  // namespace

FCPrintArea::FCPrintArea() {
    startOffset_ = FCPoint(0, 0);
    setFont(16, pf::FW_NORMAL, 0, pf::FIXED_PITCH, pf::SHIFTJIS_CHARSET, kAreaFontFace);
}

FCPrintArea::~FCPrintArea() {
    // The buffer is released with free, so whatever fills glyphScratch_ has to allocate it with
    // malloc or realloc.
    std::free(glyphScratch_);
    glyphScratch_ = nullptr;
    glyphScratchSize_ = 0;
}

// ---- Binding ----

bool FCPrintArea::setLayer(FCLayerSurface* layer, bool throughLayer) {
    FCLock lock(lock_);
    unbind();
    layer_ = layer;
    if (throughLayer) {
        bindFlags_ |= kBoundToLayer | kThroughLayer;
        return true;
    }
    bindFlags_ |= kBoundToLayer;
    if (layer != nullptr && layer->getSurface().getKind() == UxLayerSurface::k8Bit) {
        target_ = layer->getSurface().surface8();
        return true;
    }
    return false;
}

bool FCPrintArea::setLayerSurface(UxLayerSurface* surface) {
    FCLock lock(lock_);
    unbind();
    if (surface != nullptr && surface->getKind() == UxLayerSurface::k8Bit) {
        target_ = surface->surface8();
        return true;
    }
    return false;
}

void FCPrintArea::setSurface(FCVSurface* surface) {
    FCLock lock(lock_);
    unbind();
    target_ = surface;
}

FCVWin* FCPrintArea::setWindow(FCVWin* window) {
    FCLock lock(lock_);
    // Read before unbind, which clears window_.
    FCVWin* previous = window_;
    unbind();
    window_ = window;
    if (window != nullptr) target_ = window->pictureSurface();
    return previous;
}

void FCPrintArea::unbind() {
    // Bit 0x2 goes with 0x1: it only describes a layer binding.
    bindFlags_ &= ~(kBoundToLayer | kThroughLayer);
    layer_ = nullptr;
    window_ = nullptr;
    target_ = nullptr;
}

// Takes everything from the given hitret, then puts this area's own rectangle and window over the
// copied ones; the order matters, as copying last would undo them.
void FCPrintArea::setHitret(const FCHitret& hitret) {
    hitret_.copy(hitret);
    hitret_.setRect(area_);
    hitret_.setWindow(window_);
}

// ---- The draw lock ----

FCPrintArea::DrawLock::DrawLock(FCPrintArea& area) : area_(area) {
    if (area_.holdsDrawLock()) return;
    area_.enterDrawLock();
    taken_ = true;
}

FCPrintArea::DrawLock::~DrawLock() {
    if (taken_) area_.leaveDrawLock();
}

// The reverse of DrawLock: lets go of a held draw lock for its lifetime. The viewport lock is
// remembered first because leaveDrawLock clears the field.
FCPrintArea::WaitUnlock::WaitUnlock(FCPrintArea& area) : area_(area) {
    if (!area_.holdsDrawLock()) return;
    held_ = true;
    viewport_ = area_.drawLockViewport_;
    area_.leaveDrawLock();
}

FCPrintArea::WaitUnlock::~WaitUnlock() {
    if (held_) area_.reenterDrawLock(viewport_);
}

// Reads layer_, which a rebinding can change, so a result obtained without lock_ may already be
// out of date.
FCCriticalSection* FCPrintArea::ownerLock() const {
    return layer_ != nullptr ? layer_->getOwnerLock() : nullptr;
}

// Works without lock_: only the calling thread ever stores its own id, so a match means it took
// the lock itself, and other threads' changes cannot produce one.
bool FCPrintArea::holdsDrawLock() const { return drawLockOwner_.load() == pf::GetCurrentThreadId(); }

// The viewport lock has to be entered before lock_, but finding it needs lock_. So it is looked up
// under lock_, lock_ is released, and both are taken in order. If the layer was rebound in
// between, ownerLock differs from the lock entered; both are given back and the search starts
// again.
void FCPrintArea::enterDrawLock() {
    for (;;) {
        FCCriticalSection* viewport = nullptr;
        {
            FCLock look(lock_);
            viewport = ownerLock();
        }
        if (viewport != nullptr) viewport->enter();
        lock_.enter();
        if (ownerLock() == viewport) {
            drawLockViewport_ = viewport;
            drawLockOwner_.store(pf::GetCurrentThreadId());
            return;
        }
        lock_.leave();
        if (viewport != nullptr) viewport->leave();
    }
}

// Takes the viewport lock that was released, without looking it up again, so that leaveDrawLock
// later leaves exactly the lock entered here, whatever layer is bound by then.
void FCPrintArea::reenterDrawLock(FCCriticalSection* viewport) {
    if (viewport != nullptr) viewport->enter();
    lock_.enter();
    drawLockViewport_ = viewport;
    drawLockOwner_.store(pf::GetCurrentThreadId());
}

void FCPrintArea::leaveDrawLock() {
    // The fields are read and cleared while lock_ is still held. Once it is left, another thread
    // may store its own owner and viewport, which a later clear would wipe out.
    FCCriticalSection* viewport = drawLockViewport_;
    drawLockViewport_ = nullptr;
    drawLockOwner_.store(0);
    lock_.leave();
    if (viewport != nullptr) viewport->leave();
}

int FCPrintArea::clickWait(FCHitret& wait, int time) {
    // The area and window are copied while the lock is still held, since other threads may change
    // them during the wait. The lock is taken again when unlocked goes out of scope, after setArea
    // has returned.
    const FCRect shown = area_;
    FCVWin* window = window_;
    WaitUnlock unlocked(*this);
    return wait.setArea(shown, window, time);
}

// Null unless the target is a window's picture; a layer or plain surface has no picture lock to
// take here.
FCCriticalSection* FCPrintArea::pictureLock() const {
    return window_ != nullptr && target_ != nullptr ? &window_->pictureLock() : nullptr;
}

bool FCPrintArea::isLayerSurface8() const {
    return layer_ != nullptr && layer_->getSurface().getKind() == UxLayerSurface::k8Bit;
}

// Compares the surface pointers, not the pixels: two surfaces with equal contents are different
// targets.
bool FCPrintArea::isTarget(const UxLayerSurface* surface) const {
    return surface != nullptr && surface->getKind() == UxLayerSurface::k8Bit && target_ != nullptr &&
           static_cast<const FCVSurface*>(surface->surface8()) == target_;
}

// ---- Settings ----

void FCPrintArea::setArea(const FCRect& area) {
    area_ = area;
    area_.normalize();
}

// Index 0 leaves the current index and surface alone and changes only the source rectangle;
// another index also switches the background away from a surface.
void FCPrintArea::setBackground(pf::DWORD index, int x, int y, int w, int h) {
    if (index != 0) {
        backgroundIndex_ = static_cast<int>(index);
        backgroundSurface_ = nullptr;
    }
    backgroundSource_ = FCRect(x, y, x + w, y + h);
    backgroundSource_.normalize();
}

// A null surface keeps the one set before and only moves the source rectangle. Only the pointer is
// stored, so the surface must outlive its use here.
void FCPrintArea::setBackground(FCVSurface* surface, int x, int y, int w, int h) {
    if (surface != nullptr) backgroundSurface_ = surface;
    backgroundSource_ = FCRect(x, y, x + w, y + h);
    backgroundSource_.normalize();
}

void FCPrintArea::setBackgroundIndex(int index) {
    backgroundIndex_ = index;
    backgroundSurface_ = nullptr;
}

int FCPrintArea::backupBackground() {
    FCLock lock(lock_);
    if (target_ == nullptr || area_.isEmpty()) return 0;
    const int width = area_.getWidth();
    const int height = area_.getHeight();
    backgroundCopy_.create(width, height, 0);
    FCLockPtr picture(pictureLock());
    backgroundCopy_.copyPalette(*target_);
    FCRect part = area_;
    // Only the part inside the target is copied, placed where it lies within the area. With a
    // 100-wide area at x −10, columns 0 to 89 go to x 10 of the copy. The height is taken as an
    // absolute value because it can be negative.
    if (part.intersect(FCRect(0, 0, target_->getWidth(), std::abs(target_->getHeight())))) {
        target_->blt(backgroundCopy_, part.getLeft() - area_.getLeft(), part.getTop() - area_.getTop(),
                     part.getLeft(), part.getTop(), part.getWidth(), part.getHeight());
    }
    backgroundSource_ = FCRect(0, 0, width, height);
    backgroundSurface_ = &backgroundCopy_;
    return 0;
}

// Position, area and background index are reset rather than copied. Layout flags are merged, so
// those already set here remain.
void FCPrintArea::copySettings(const FCPrintArea& other) {
    FCLock lock(lock_);
    setArea(FCRect(0, 0, 100, 100));
    setPrintPos(0, 0);
    setBackgroundIndex(0);
    noLineStart_ = other.noLineStart_;
    noLineEnd_ = other.noLineEnd_;
    layoutFlags_ |= other.layoutFlags_;
    const FCFont& font = other.font_;
    const int style = (font.getUnderline() ? 1 : 0) | (font.getStrikeOut() ? 2 : 0) | (font.getItalic() ? 4 : 0);
    // The height is kept negative (a character height); setFont takes sizes
    // of 0 or more, so its size is handed over.
    setFont(std::abs(font.getHeight()), font.getWeight(), style, font.getPitchAndFamily(), font.getCharSet(),
            font.getFaceName());
    if (other.linePitch_ > 0) linePitch_ = other.linePitch_;
    std::memcpy(textColours_, other.textColours_, sizeof textColours_);
    std::memcpy(outlineColours_, other.outlineColours_, sizeof outlineColours_);
    backgroundColour_ = other.backgroundColour_;
}

int FCPrintArea::setMargin(int value, bool end) {
    int& field = end ? endMargin_ : indent_;
    const int old = field;
    field = value;
    return old;
}

// A pitch of 0 or less changes nothing and still returns the current pitch, so it can serve as a
// query.
int FCPrintArea::setLinePitch(int pitch) {
    const int old = linePitch_;
    if (pitch > 0) linePitch_ = pitch;
    return old;
}

void FCPrintArea::setTextColor(int slot, pf::COLORREF colour) {
    if (isSlot(slot)) textColours_[slot] = colour;
}

void FCPrintArea::setOutlineColor(int slot, pf::COLORREF colour) {
    if (isSlot(slot)) outlineColours_[slot] = colour;
}

pf::COLORREF FCPrintArea::getTextColor(int slot) const { return isSlot(slot) ? textColours_[slot] : 0; }

pf::COLORREF FCPrintArea::getOutlineColor(int slot) const { return isSlot(slot) ? outlineColours_[slot] : 0; }

// Copies from the given slot to the last, so slot 6 writes two entries and returns 2; the table
// must have room for 8 − slot entries from entry on. A COLORREF holds red in its low byte:
// 0x102030 gives blue 0x10, green 0x20, red 0x30.
int FCPrintArea::getColors(pf::RGBQUAD* table, int entry, int slot) const {
    if (table == nullptr || slot < 0 || entry < 0) return 0;
    int count = 0;
    for (; slot < 8; ++slot, ++entry, ++count) {
        const pf::COLORREF colour = textColours_[slot];
        table[entry].rgbBlue = static_cast<pf::BYTE>(colour >> 16);
        table[entry].rgbGreen = static_cast<pf::BYTE>(colour >> 8);
        table[entry].rgbRed = static_cast<pf::BYTE>(colour);
        table[entry].rgbReserved = 0;
    }
    return count;
}

int FCPrintArea::getDecorationOffset(int index) const {
    return index >= 0 && index < 4 ? decorationOffsets_[index] : 0;
}

void FCPrintArea::setDecorationOffset(int index, int value) {
    if (index >= 0 && index < 4) decorationOffsets_[index] = value;
}

// ---- Font ----

pf::HFONT FCPrintArea::setFont(int size, int weight, int style, int pitchAndFamily, int charset, const char* face) {
    font_.setQuality(pf::PROOF_QUALITY);
    if (size >= 0) font_.setHeight(size);
    if (weight >= 0) font_.setWeight(weight);
    if (pitchAndFamily >= 0) font_.setPitchAndFamily(static_cast<pf::BYTE>(pitchAndFamily), 0);
    if (charset >= 0) font_.setCharSet(static_cast<pf::BYTE>(charset));
    if (face != nullptr) font_.setFaceName(face);
    if (style != -1) {
        font_.setUnderline((style & 1) ? 1 : 0);
        font_.setStrikeOut((style & 2) ? 1 : 0);
        font_.setItalic((style & 4) ? 1 : 0);
    }
    return font_.create();
}

pf::HFONT FCPrintArea::setFontStyle(int size, int weight, int underline, int strikeOut, int italic) {
    int style = (font_.getUnderline() ? 1 : 0) | (font_.getStrikeOut() ? 2 : 0) | (font_.getItalic() ? 4 : 0);
    const int switches[3] = {underline, strikeOut, italic};
    // 1 sets a bit, 0 clears it, other values keep it. From style 5, switches 0, 1, −1 clear
    // underline, set strike-out and keep italic, giving 6.
    for (int bit = 0; bit < 3; ++bit) {
        if (switches[bit] == 1) style |= 1 << bit;
        if (switches[bit] == 0) style &= ~(1 << bit);
    }
    return setFont(size, weight, style, -1, -1, nullptr);
}

pf::HFONT FCPrintArea::setFontWeightStyle(int weight, bool underline, bool strikeOut, bool italic) {
    return setFontStyle(-1, weight, underline ? 1 : 0, strikeOut ? 1 : 0, italic ? 1 : 0);
}
