/*
 * Holds the placement, pixel and resource half of a viewport layer: it makes or loads the picture,
 * maps rectangles between picture, view and viewport, and frees what hangs on the layer. The
 * create and load calls drop the old parts, fill surface_ under the layer lock and end in
 * finishCreate, which derives palette, placement and transparent colour from the picture actually
 * obtained. Changed picture areas pass through invalidate and surfaceToScreen to the owner as
 * dirty rectangles. Two members act as masters: palette_ keeps the colours that tint and
 * brightness start from, and sourceCopy_, when present, keeps the unscaled pixels from which
 * surface_ is stretched again.
 */
#include "viewport/FCLayerSurface.h"

#include <algorithm>

#include "foundation/FCLock.h"
#include "foundation/FontProperty.h"
#include "viewport/FCLayerSurfaceAnimation.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCPrintArea.h"
#include "viewport/LayerPrintArea.h"
#include "viewport/ViewportServices.h"

FCLayerSurface::FCLayerSurface() { reset(); }

FCLayerSurface::~FCLayerSurface() { releaseParts(); }

// A second attach is refused before anything is stored, so an attached layer keeps its index,
// priority and rectangles. To move it to another owner, free it first, which clears owner_.
int FCLayerSurface::attach(FCLayerViewport* owner, int index, int priority, int x, int y, int w, int h, int sx,
                           int sy) {
    if (owner_ != nullptr) return 0;
    index_ = index;
    priority_ = priority;
    setPlacement(x, y, w, h, sx, sy);
    owner_ = owner;
    return 1;
}

void FCLayerSurface::finishCreate(int viewWidth, int viewHeight, int x, int y, int transparentColour, int level) {
    viewWidth_ = viewWidth;
    viewHeight_ = viewHeight;
    palette_.setFromLayerSurface(surface_);
    // The placement takes the size the picture really has, not the size asked for. Scaling never
    // changes it, so restoreFromSource can later use it as the natural size.
    placement_.setXYWH(x, y, surface_.width(), surface_.height());
    placement_.normalize();
    level_ = level;
    transparentColour_ = transparentColour;
    // The corner is read only when there are pixels. Without them −1 stays stored, and
    // transparentColor looks the pixel up on demand.
    if (transparentColour_ == kCornerColour && surface_.bits() != nullptr) {
        transparentColour_ = static_cast<int>(surface_.getPixel(0, 0));
    }
}

void FCLayerSurface::create(int kind, int viewWidth, int viewHeight, int x, int y, int w, int h,
                            int transparentColour, int level, bool itemsOnly) {
    // Must come before the new picture is made: releaseParts may copy the old source copy back
    // into surface_, which would overwrite the new pixels.
    releaseParts();
    LayerLock hold(*this);
    itemsOnly_ = itemsOnly ? 1 : 0;
    inputDisableCount_ = 0;
    surface_.create(kind, w, h, this);
    finishCreate(viewWidth, viewHeight, x, y, transparentColour, level);
}

void FCLayerSurface::createFromFile(int kind, int viewWidth, int viewHeight, int x, int y, const char* fileName,
                                    int transparentColour, int level, bool itemsOnly) {
    releaseParts();
    itemsOnly_ = itemsOnly ? 1 : 0;
    inputDisableCount_ = 0;
    // The picture is replaced under the layer lock because a hit test holding only that lock reads
    // it.
    LayerLock hold(*this);
    surface_.load(kind, fileName, 0, 0, this);
    finishCreate(viewWidth, viewHeight, x, y, transparentColour, level);
}

void FCLayerSurface::load(int kind, const char* fileName, int transparentColour, int level, bool itemsOnly,
                          int fileOffset, int loadFlags) {
    releaseParts();
    itemsOnly_ = itemsOnly ? 1 : 0;
    inputDisableCount_ = 0;
    // The loader applies the flags upside down, left-right and grey in
    // that order.
    const int transforms =
        loadFlags & (UxLayerSurface::kLoadUpsideDown | UxLayerSurface::kLoadLeftRight | UxLayerSurface::kLoadGrey);
    LayerLock hold(*this);
    surface_.load(kind, fileName, transforms, fileOffset, this);
    // The view size is read after the load, when the natural size of the picture is known.
    finishCreate(surface_.width(), surface_.height(), 0, 0, transparentColour, level);
}

void FCLayerSurface::free() {
    if (owner_ == nullptr) return;
    // releaseParts has to run before reset: it tells linked layers through the owner, whereas
    // reset clears owner_ and empties the links without a notice.
    releaseParts();
    reset();
    LayerLock hold(*this);
    surface_.release();
}

// Shared by the destructor, free and every call that makes a new picture. It leaves owner, index,
// priority and level alone, so an attached layer stays attached while its picture is replaced.
void FCLayerSurface::releaseParts() {
    clearAnimations();
    clearLinks(true);
    proxyIndex_ = -1;
    overlays_.clear();
    blurCopy_.reset();
    blurFlags_ = -1;
    blurRadius_ = 0;
    restoreFromSource();
    removeAllSelectItems();
    mask_.reset();
}

// Drops the source copy without putting its pixels back, so a scaled picture stays scaled unless
// releaseParts ran before. The picture's owner is set here so that it reports its changes to this
// layer.
void FCLayerSurface::reset() {
    brightness_ = 100;
    inputDisableCount_ = 0;
    owner_ = nullptr;
    viewWidth_ = 0;
    viewHeight_ = 0;
    visible_ = 0;
    priority_ = 0;
    transparentColour_ = kNoTransparentColour;
    level_ = kOpaqueLevel;
    screen_.setEmpty();
    hasAnimationAreas_ = 0;
    scrollActive_ = 0;
    scrollStepX_ = 0;
    scrollStepY_ = 0;
    scrollMode_ = 0;
    scrollInterval_ = 0;
    scrollCounter_ = 0;
    index_ = -1;
    links_.clear();
    linkedBy_ = -1;
    tagTexts_[0].clear();
    tagTexts_[1].clear();
    surface_.setOwner(this);
    flags_ = 0;
    sourceCopy_.reset();
    printArea_.reset();
    clearAnimations();
}

// Source and screen get the same size, so the layer starts unscaled. With a 100 × 50 screen
// rectangle, w = 0 and h = 80 make both rectangles 100 × 80. Unlike in setRect, a size of 0 counts
// as unset here.
void FCLayerSurface::setPlacement(int x, int y, int w, int h, int sx, int sy) {
    if (w <= 0) w = screen_.getWidth();
    if (h <= 0) h = screen_.getHeight();
    source_.setXYWH(sx, sy, w, h);
    source_.normalize();
    screen_.setXYWH(x, y, w, h);
    screen_.normalize();
}

namespace {

// Moves the rectangle to (x, y) with the size given; a negative width or
// height keeps the one it has.
void moveKeepingUnsetSize(FCRect& rect, int x, int y, int w, int h) {
    if (w < 0) w = rect.getWidth();
    if (h < 0) h = rect.getHeight();
    rect.setXYWH(x, y, w, h);
}

}  // namespace

void FCLayerSurface::setRect(int x, int y, int w, int h) { moveKeepingUnsetSize(screen_, x, y, w, h); }

void FCLayerSurface::setRect(const FCRect& rect) {
    setRect(rect.getLeft(), rect.getTop(), rect.getWidth(), rect.getHeight());
}

void FCLayerSurface::setSourceRect(int x, int y, int w, int h) { moveKeepingUnsetSize(source_, x, y, w, h); }

void FCLayerSurface::setSourceRect(const FCRect& rect) {
    setSourceRect(rect.getLeft(), rect.getTop(), rect.getWidth(), rect.getHeight());
}

void FCLayerSurface::setRects(int sx, int sy, int sw, int sh, int x, int y, int w, int h) {
    setSourceRect(sx, sy, sw, sh);
    setRect(x, y, w, h);
}

void FCLayerSurface::placeAt(int x, int y, bool redraw) {
    source_.setXYWH(0, 0, placement_.getWidth(), placement_.getHeight());
    screen_.setXYWH(x, y, placement_.getWidth(), placement_.getHeight());
    if (redraw && owner_ != nullptr) owner_->invalidateRect(screen_);
}

void FCLayerSurface::getRects(FCRect* source, FCRect* screen) const {
    if (source != nullptr) *source = source_;
    if (screen != nullptr) *screen = screen_;
}

bool FCLayerSurface::surfaceToScreen(FCRect& rect) const {
    // Picture to view adds the placement, view to viewport adds screen minus source. With
    // placement left 10, screen left 100 and source left 30, picture x = 50 is view x = 60 and is
    // shown at 130.
    rect.offset(placement_.getLeft() + screen_.getLeft() - source_.getLeft(),
                placement_.getTop() + screen_.getTop() - source_.getTop());
    return rect.intersect(screen_);
}

void FCLayerSurface::viewToScreen(FCRect& rect) const {
    rect.offset(screen_.getLeft() - source_.getLeft(), screen_.getTop() - source_.getTop());
}

void FCLayerSurface::screenToView(FCRect& rect) const {
    rect.offset(source_.getLeft() - screen_.getLeft(), source_.getTop() - screen_.getTop());
}

bool FCLayerSurface::screenToSurface(FCRect& rect) const {
    // Works on a copy, so a rectangle that misses the screen rectangle goes back to the caller as
    // it came.
    FCRect shown = rect;
    if (!shown.intersect(screen_)) return false;
    screenToView(shown);
    shown.offset(-placement_.getLeft(), -placement_.getTop());
    // The outcome of this cut is not tested: true means that the rectangle met the screen
    // rectangle, not that picture pixels lie under it.
    shown.intersect(FCRect(0, 0, surface_.width(), surface_.height()));
    rect = shown;
    return true;
}

// Takes the rectangle by value, so the caller's stays in picture coordinates. The offset is that
// of surfaceToScreen, but the result is tested whole instead of being cut.
bool FCLayerSurface::isWhollyVisible(FCRect rect) const {
    rect.offset(placement_.getLeft() + screen_.getLeft() - source_.getLeft(),
                placement_.getTop() + screen_.getTop() - source_.getTop());
    return screen_.contains(rect);
}

int FCLayerSurface::invalidate(const FCRect* rect) {
    if (visible_ == 0 || level_ <= 0 || owner_ == nullptr) return 0;
    if (rect == nullptr) {
        owner_->invalidateRect(screen_);
        return 1;
    }
    // A copy is taken because surfaceToScreen changes its argument and the caller's rectangle is
    // const.
    FCRect area = *rect;
    if (!surfaceToScreen(area)) return 0;
    owner_->invalidateRect(area);
    return 1;
}

int FCLayerSurface::transparentColor(bool raw) const {
    if (!raw && transparentColour_ == kCornerColour && surface_.bits() != nullptr) {
        return static_cast<int>(surface_.getPixel(0, 0));
    }
    return transparentColour_;
}

// The picture is written first and the layer palette then read back from it, so both agree and
// later tints start from the new colours.
void FCLayerSurface::setPaletteFrom(const FCVSurface& src, int start, int count) {
    surface_.setPaletteFromSurface(src, start, count);
    palette_.setFromLayerSurface(surface_);
}

void FCLayerSurface::setPaletteColor(int index, int red, int green, int blue) {
    if (index < 0 || index >= scobjPalette::kEntries) return;
    palette_.setEntry(index, red, green, blue);
    surface_.setPaletteColor(index, red, green, blue);
}

void FCLayerSurface::tint(int red, int green, int blue, int start, int count) {
    // Undoes an earlier tint, and also a brightness change, since palette_ holds neither.
    // Brightness likewise starts from palette_, so the later of the two calls decides the colour
    // table.
    surface_.setPalette(palette_.getEntries(), 0, scobjPalette::kEntries);
    surface_.tint(red, green, blue, start, count);
}

void FCLayerSurface::setBrightness(int percent, bool redraw) {
    if (percent == brightness_) return;
    percent = std::clamp(percent, 0, 200);
    // The percentage is applied to a copy. Changing palette_ itself would make successive calls
    // build on each other: 50 and then 100 would not bring the original colours back.
    scobjPalette shown(palette_);
    shown.setBrightness(percent, 0, 0);
    brightness_ = percent;
    surface_.setPalette(shown.getEntries(), 0, scobjPalette::kEntries);
    if (redraw && owner_ != nullptr) owner_->redrawLayerArea(index_, true);
}

void FCLayerSurface::flip(int flags) {
    LayerLock hold(*this);
    surface_.flip(flags, 0, 0, surface_.width(), surface_.height());
    // The hit map turns with the picture, so each item number stays over the pixels it belongs to.
    // Both change under one lock, so a hit test cannot meet one flipped and the other not.
    if (hitMap_ != nullptr) hitMap_->flip(flags, 0, 0, hitMap_->getWidth(), hitMap_->getHeight());
}

void FCLayerSurface::fill(pf::DWORD value, const FCRect* rect, const FCVSurface* mask) {
    if (mask == nullptr) {
        surface_.fill(value, rect, nullptr);
        return;
    }
    if (!mask->hasBitmap()) return;
    // The mask stays laid at the rectangle's corner; the far edges are cut
    // to the view here, and the picture's fill cuts the area to the picture
    // and to the mask, so a view larger than the picture is never written
    // past.
    FCRect area = rect != nullptr ? *rect : FCRect(0, 0, mask->getWidth(), mask->getHeight());
    // Normalised first, because the cut below limits only the right and bottom edges and relies on
    // them being the larger ones.
    area.normalize();
    area.set(area.getLeft(), area.getTop(), std::min<int>(area.getRight(), viewWidth_),
             std::min<int>(area.getBottom(), viewHeight_));
    // A rectangle that starts beyond the view ends up here: with left 50 and a view 40 wide, right
    // becomes 40 and nothing is filled.
    if (area.getRight() <= area.getLeft() || area.getBottom() <= area.getTop()) return;
    surface_.fill(value, &area, mask);
}

void FCLayerSurface::drawSurface(const FCVSurface& src, int dx, int dy, int sx, int sy, int w, int h, int key) {
    if (w == 0) w = src.getWidth();
    if (h == 0) h = src.getHeight();
    // Without a key the picture takes over the colours of src. With a key it keeps its own
    // palette, so what is already drawn does not change colour.
    if (key == kNoTransparentColour) setPaletteFrom(src, 0, scobjPalette::kEntries);
    src.blt(surface_, dx, dy, sx, sy, w, h, key);
}

void FCLayerSurface::stretchInto(UxLayerSurface& dest, const FCRect* destRect, const FCRect* srcRect) {
    const FCRect to = destRect != nullptr ? *destRect : FCRect(0, 0, dest.width(), dest.height());
    const FCRect from = srcRect != nullptr ? *srcRect : FCRect(0, 0, surface_.width(), surface_.height());
    surface_.stretchToLayer(dest, to, from, UxLayerSurface::kResampleColor | UxLayerSurface::kResampleAlpha);
}

// Null also means that a copy exists already, so this is no getter; getSourceCopy is. From here on
// the copy holds the natural pixels and surface_ may be resized freely.
UxLayerSurface* FCLayerSurface::createSourceCopy() {
    if (sourceCopy_ != nullptr || surface_.bits() == nullptr) return nullptr;
    sourceCopy_ = std::make_unique<UxLayerSurface>(surface_);
    return sourceCopy_.get();
}

// Needs a source copy; the callers test for it. The part of the copy inside source_ fills the
// whole of surface_, whatever the two sizes are.
void FCLayerSurface::stretchSourceOver(bool highQuality) {
    const FCRect whole(0, 0, surface_.width(), surface_.height());
    if (highQuality) {
        sourceCopy_->stretchToLayer(surface_, whole, source_,
                                    UxLayerSurface::kResampleColor | UxLayerSurface::kResampleAlpha);
    } else {
        sourceCopy_->stretchTo(surface_, 0, 0, whole.getWidth(), whole.getHeight(), source_.getLeft(),
                               source_.getTop(), source_.getWidth(), source_.getHeight(),
                               UxLayerSurface::kResampleColor | UxLayerSurface::kResampleAlpha);
    }
}

void FCLayerSurface::syncSource() {
    if (sourceCopy_ == nullptr) return;
    // Only the size of the screen rectangle counts: a 200 × 100 layer that merely moves needs no
    // new stretch. The rectangles are not recorded here, so until recordLastRects runs, further
    // calls repeat the work.
    if (source_ == lastSource_ && screen_.isSameSize(lastScreen_)) return;
    if (!screen_.isSameSize(lastScreen_)) {
        LayerLock hold(*this);
        // The picture is made anew at the screen size, so its alpha has to be created again before
        // the stretch below can fill it.
        surface_.create(sourceCopy_->getKind(), screen_.getWidth(), screen_.getHeight(), this);
        if (sourceCopy_->hasActiveAlpha()) {
            surface_.createAlpha(-2, sourceCopy_->alphaMode() == 2, 0);
        }
    }
    stretchSourceOver((flags_ & kHighQualityScaling) != 0);
}

bool FCLayerSurface::updateFromSource() {
    if (sourceCopy_ == nullptr) return false;
    syncSource();
    // Stretched even when syncSource returned early, so that pixels changed in the source copy
    // show although no rectangle changed.
    stretchSourceOver(true);
    recordLastRects();
    return true;
}

void FCLayerSurface::recordLastRects() {
    lastSource_ = source_;
    lastScreen_ = screen_;
}

void FCLayerSurface::restoreFromSource() {
    if (sourceCopy_ == nullptr) return;
    LayerLock hold(*this);
    surface_.assign(*sourceCopy_);
    // Set again after the assignment so that the picture goes on reporting its changes to this
    // layer.
    surface_.setOwner(this);
    sourceCopy_.reset();
    source_.setXYWH(0, 0, placement_.getWidth(), placement_.getHeight());
    screen_.setXYWH(screen_.getLeft(), screen_.getTop(), placement_.getWidth(), placement_.getHeight());
    // The recorded rectangles belong to the copy just dropped. Emptied, they cannot make
    // syncSource take a later copy for one already stretched.
    lastSource_.setEmpty();
    lastScreen_.setEmpty();
}

void FCLayerSurface::createMask() {
    if (sourceCopy_ != nullptr) return;
    if (mask_ == nullptr) {
        // The size is fixed at first use. releaseParts drops the mask, so a new picture gets one
        // of its own size.
        mask_ = std::make_unique<FCVSurface>(placement_.getWidth(), placement_.getHeight(), 0);
    } else {
        mask_->fill(0);
    }
}

void FCLayerSurface::setTagged(bool on, const char* text1, const char* text2) {
    // Both texts are emptied before either is stored, so a null argument leaves an empty text and
    // not the one from an earlier call.
    tagTexts_[0].clear();
    tagTexts_[1].clear();
    if (!on) {
        flags_ &= ~kTagged;
        return;
    }
    flags_ |= kTagged;
    if (text1 != nullptr) tagTexts_[0].create(256, text1);
    if (text2 != nullptr) tagTexts_[1].create(256, text2);
}

// ---- Print area ----

LayerPrintArea* FCLayerSurface::createPrintArea(const char* name, int x, int y, int w, int h,
                                                const FontProperty& style) {
    // The old area goes before the maker is asked, so after a failure the layer has no print area
    // at all.
    deletePrintArea();
    const ViewportServices::PrintAreaMaker maker = ViewportServices::printAreaMaker();
    if (maker == nullptr) return nullptr;
    std::unique_ptr<LayerPrintArea> made = maker(name);
    if (made == nullptr) return nullptr;
    // A print area without a text area skips the whole set-up but is still kept and returned.
    if (FCPrintArea* area = made->textArea()) {
        // Built from corners and then normalised, so a negative size reaches back from the point:
        // x = 100 and w = −20 cover 80 to 100.
        FCRect rect(x, y, x + w, y + h);
        rect.normalize();
        area->setArea(rect);
        area->setPrintPos(0, 0);
        area->setBackgroundIndex(0);
        area->setLayoutFlags(style.flags);
        area->setFont(style.size, style.weight, 0, style.pitchAndFamily, style.charset, style.face.getText());
        area->setLinePitch(style.linePitch);
        made->linkTo("hit");
        area->setLayer(this, false);
        if ((style.flags & kGlyphModeStyle) != 0) area->setGlyphMode(true);
        area->setTextColor(0, style.textColour);
        area->setOutlineColor(0, style.outlineColour);
    }
    // Stored only once it is fully set up; until then the local pointer owns it and releases it if
    // a step throws.
    printArea_ = std::move(made);
    return printArea_.get();
}

void FCLayerSurface::deletePrintArea() { printArea_.reset(); }
