// UxAdvSystem's work surface, which holds the picture being clipped or
// zoomed, the composite surface that lies over a part of it and is shown
// wherever the clip shows that part, and the view size and valid
// rectangle of the adventure screen.
#include <cstdint>
#include <memory>

#include "adv/UxAdvSystem.h"
#include "adv/stage/AdvSystemStage.h"
#include "adv/stage/AdvSystemStaging.h"
#include "foundation/FCLock.h"
#include "surface/FCDib.h"
#include "surface/FCVSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The work surface's size while it is not prepared.
constexpr int kWorkPlaceholderSide = 16;

// a × b / c rounded up (c > 0, a × b not negative).
std::int64_t workCeilDiv(std::int64_t a, std::int64_t b, std::int64_t c) { return (a * b + c - 1) / c; }

}  // namespace

// ---- Work surface ----

bool AdvSystemStage::isPrepareWork24() const {
    // The size alone tells whether the work surface is prepared, so a picture of exactly 16 by 16
    // counts as not prepared.
    return workSurface_.getWidth() != kWorkPlaceholderSide || workSurface_.getHeight() != kWorkPlaceholderSide;
}

// The running magnify and the composite both belong to the old picture, so they end before the
// surface changes, even when the size stays the same. In that case the surface is not created
// again and its pixels remain.
void AdvSystemStage::createWork24(int w, int h) {
    endMagnify();
    destroyCompositeSurface();
    if (workSurface_.getWidth() == w && workSurface_.getHeight() == h) return;
    workSurface_.create(w, h);
}

void AdvSystemStage::createWork24(FCDib& dib, pf::ULONG loadFlags) {
    endMagnify();
    destroyCompositeSurface();
    workSurface_.createFromDib(dib, loadFlags | FCVSurface24::kLoadColorOnly);
    // The work surface is kept without an alpha plane, so one that is still there after loading is
    // removed.
    if (workSurface_.getAlphaSurface() != nullptr) workSurface_.deleteAlpha();
}

void AdvSystemStage::createWork24(const char* file, pf::ULONG loadFlags, pf::ULONG key, bool) {
    endMagnify();
    destroyCompositeSurface();
    uty_createSurface(workSurface_, file, key, loadFlags | FCVSurface24::kLoadColorOnly);
}

// Going back to the placeholder size is what makes isPrepareWork24 answer false, so a second call
// returns at once.
void AdvSystemStage::destroyWork24() {
    if (!isPrepareWork24()) return;
    endMagnify();
    workSurface_.create(kWorkPlaceholderSide, kWorkPlaceholderSide);
    destroyCompositeSurface();
}

void AdvSystemStage::createWorkSurface(int id, int x, int y, int w, int h, int key, int filterFlags, bool count) {
    FCString path;
    context_.system.createCgFilename(path, id);
    // A key of 0 means that none was given, and the system's own key for this id is used instead.
    const pf::ULONG pictureKey = key != 0 ? static_cast<pf::ULONG>(key) : context_.system.dk(id, 0);
    createWork24(path.getText(), 0, pictureKey, false);
    if (filterFlags != 0) surfaceFilter(workSurface_, filterFlags, 0, 0, 0, 0, 0);
    // The rectangle is stored by its edges: x 100 and width 640 give a right edge of 740.
    clipRect_.set(x, y, x + w, y + h);
    if (count) context_.system.resourceManager().experienceCg(id);
}

// ---- Composite surface ----

void AdvSystemStage::createCompositeSurface(const char* file, int x, int y, int w, int h, pf::ULONG flags) {
    // The old composite goes first, so when a check below returns early there is no composite at
    // all rather than an outdated one.
    destroyCompositeSurface();
    std::unique_ptr<FCVSurface24> made;
    if (file == nullptr) {
        // A blank surface needs a size.
        if (w < 1 || h < 1) return;
        made = std::make_unique<FCVSurface24>(w, h);
    } else if ((flags & UxAdvSystem::kCompositeMask) != 0) {
        // The mask file decides the size, and its pixels go into the new surface's alpha plane,
        // not into its colours.
        const FCVSurface mask(file);
        if (mask.getWidth() < 1 || mask.getHeight() < 1) return;
        made = std::make_unique<FCVSurface24>(mask.getWidth(), mask.getHeight());
        made->createAlpha(0);
        mask.blt(*made->getAlphaSurface(), 0, 0, 0, 0, mask.getWidth(), mask.getHeight(), FCVSurface::kNoKey);
    } else {
        made = std::make_unique<FCVSurface24>(file);
    }
    // The rectangle is in work surface coordinates. Its size comes from the surface made, as w and
    // h count only for a blank one.
    compositeRect_.set(x, y, x + made->getWidth(), y + made->getHeight());
    if ((flags & UxAdvSystem::kCompositeFromWork) != 0)
        workSurface_.copyTo(*made, 0, 0, x, y, made->getWidth(), made->getHeight());
    // The composite and its rectangle must both be in place before the update, which reads them.
    composite_ = std::move(made);
    if ((flags & UxAdvSystem::kCompositeUpdate) != 0) updateCompositeSurface(true);
}

void AdvSystemStage::drawCompositeSurface(FCVSurface& s) {
    if (composite_ == nullptr || !isPrepareWork24()) return;
    // Opaquely through the colour table: a full-colour copy, alpha ignored.
    const FCVSurface24 colour(s);
    colour.copyTo(*composite_, 0, 0, 0, 0, colour.getWidth(), colour.getHeight());
    updateCompositeSurface(true);
}

// Copies the picture to the composite's top left corner, then carries the result on to the work
// surface and, where the clip shows it, to the window.
void AdvSystemStage::drawCompositeSurface(FCVSurface24& s) {
    if (composite_ == nullptr || !isPrepareWork24()) return;
    s.copyTo(*composite_, 0, 0, 0, 0, s.getWidth(), s.getHeight());
    updateCompositeSurface(true);
}

// Scales an area of the work surface to window pixels. Left and top round down while right and
// bottom round up, so partly covered pixels are included: with a clip 300 wide from 0 and a client
// 640 wide, 10 to 20 becomes 21 to 43. The area must not start left of or above the clip, as
// workCeilDiv takes no negative values. The products are 64-bit so that they cannot overflow.
FCRect AdvSystemStage::mapClipToWindow(const FCRect& area, const FCRect& clip, int clientWidth, int clientHeight) {
    const std::int64_t cw = clip.getWidth();
    const std::int64_t ch = clip.getHeight();
    if (cw <= 0 || ch <= 0) return FCRect();
    const std::int64_t left = (area.getLeft() - clip.getLeft()) * std::int64_t{clientWidth} / cw;
    const std::int64_t top = (area.getTop() - clip.getTop()) * std::int64_t{clientHeight} / ch;
    const std::int64_t right = workCeilDiv(area.getRight() - clip.getLeft(), clientWidth, cw);
    const std::int64_t bottom = workCeilDiv(area.getBottom() - clip.getTop(), clientHeight, ch);
    return FCRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom));
}

void AdvSystemStage::updateCompositeSurface(bool intoWork) {
    if (composite_ == nullptr || !isPrepareWork24()) return;
    FCRect shown = compositeRect_;
    // This cuts shown down to the part inside the clip. When nothing is left, the work surface is
    // still updated but the window is not.
    const bool visible = shown.intersect(clipRect_);
    FCLayerViewport* viewport = context_.system.mainViewport();
    // The render thread's magnify reads the work surface under the
    // viewport lock.
    FCLockPtr hold(viewport != nullptr ? &viewport->getViewportLock() : nullptr);
    // This has to come before the resample below, which reads the work surface and not the
    // composite; otherwise the window would get the old pixels.
    if (intoWork)
        composite_->blt(workSurface_, compositeRect_.getLeft(), compositeRect_.getTop(), 0, 0, composite_->getWidth(),
                        composite_->getHeight());
    if (!visible || viewport == nullptr) return;
    FCVSurface24* back = viewport->getBasePicture();
    if (back == nullptr || !back->hasBitmap()) return;
    const int clientWidth = viewport->getClientWidth();
    const int clientHeight = viewport->getClientHeight();
    FCRect mapped = mapClipToWindow(shown, clipRect_, clientWidth, clientHeight);
    if (!mapped.intersect(0, 0, clientWidth, clientHeight)) return;
    // A clip still moving shows the composite with its next frame.
    if (context_.scheduler.tmIsExecMagnify(0) && !context_.scheduler.tmIsEndMagnify(0)) return;
    workSurface_.resample(*back, mapped, shown);
    // Only the mapped part of the base picture has changed, so only that part is repainted.
    viewport->invalidateRect(mapped);
}

// ---- View size and valid rectangle ----

void AdvSystemStage::setValidRect(int x, int y, int w, int h) {
    FCRect rect;
    rect.set(x, y, x + w, y + h);
    context_.system.setValidRect(rect);
}

// Keeps the top left corner, takes the view's width and sets the height by the ratio a to b. With
// a view 1280 wide, a 16 and b 9, the height is 9 * 1280 / 16 = 720. An a of 0 would divide by
// zero, so it changes nothing.
void AdvSystemStage::correctValidRectH(int a, int b) {
    if (a == 0) return;
    const FCRect& valid = context_.system.getValidRect();
    const std::int64_t bottom = valid.getTop() + std::int64_t{b} * context_.system.viewWidth() / a;
    FCRect rect;
    rect.set(valid.getLeft(), valid.getTop(), valid.getLeft() + context_.system.viewWidth(), static_cast<int>(bottom));
    context_.system.setValidRect(rect);
}
