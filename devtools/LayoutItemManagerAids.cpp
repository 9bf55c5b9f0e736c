// The layouter's on-screen aids: the layers' thumbnails and the popup
// shown while a layer is dragged, the toolbar icons that show whether an
// item was pushed off the screen, pushing a layer off an edge and bringing
// it half back, the wheel zoom of the dragged layer or background clip, the
// scale test and the tool menu.
#include <algorithm>
#include <memory>

#include "adv/UxAdvSystem.h"
#include "devtools/LayoutItemManager.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "platform/kernel/Clock.h"
#include "platform/windows/Keyboard.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "widgets/FCLSIConditionPanel.h"
#include "widgets/FCLSIPanel2.h"

namespace {

// The thumbnail popup: its picture at (8, 36), the thumbnail at (2, 2)
// inside it, blended at 12 of 16 when it opens, faded out over 200 ms.
constexpr char kPopupFile[] = "tn.gyu";
constexpr int kPopupX = 8;
constexpr int kPopupY = 36;
constexpr int kPopupInset = 2;
constexpr int kPopupLevel = 12;
constexpr pf::DWORD kPopupFadeTime = 200;
constexpr int kPopupFadeSlot = 3;
// Icons: "icon.gyu" in 5 states (the slide codes), the vlid drawn at y 17
// from x 5 in steps of 28 (a cell), on each of the strip's 15 cells (3
// looks a state); laid out from x 8 in steps of 32 at y 2.
constexpr char kIconFile[] = "icon.gyu";
constexpr int kIconStates = 5;
constexpr int kIconDigitsY = 17;
constexpr int kIconDigitsX = 5;
constexpr int kIconDigitsStep = 28;
constexpr int kIconDigitsCount = 15;
constexpr int kIconDigitMinimum = 0;
constexpr int kIconDigitPad = 10;
constexpr int kIconsX = 8;
constexpr int kIconsStep = 32;
constexpr int kIconsY = 2;
// Wheel zoom: the steps, the smallest clip and layer.
constexpr int kZoomFineBelow = 32;
constexpr int kZoomCoarseFrom = 320;
constexpr int kZoomCoarseDivisor = 32;
constexpr int kZoomStep = 8;
constexpr int kZoomLeastClip = 24;
constexpr int kZoomLeastLayer = 4;
// The tool menu: its picture and its five buttons 13 pixels apart, the
// menu 35 from the right edge and 4 from the toolbar.
constexpr char kMenuFile[] = "menu.gyu";
constexpr const char* kMenuButtonFiles[LayoutItemManager::kToolMenuButtons] = {"m_sv.gyu", "m_ld.gyu", "m_fl.gyu",
                                                                              "m_cl.gyu", "m_ss.gyu"};
constexpr int kMenuButtonStep = 13;
constexpr int kMenuFromRight = 35;
constexpr int kMenuGap = 4;
constexpr int kMenuMostId = 250;
// Billboards of the aids: shown at once, opaque, no transparent colour.
constexpr int kAidAtOnce = UxAdvSystem::kBillboardAtOnce;
constexpr int kAidOpaque = 16;
constexpr int kAidNoColour = -2;
constexpr bool kAidReleasePresent = true;

// Null when the system has no main view, when lid is no layer index, or when the layer is not in
// use. The tests run in that order, so the view is asked about a lid only once it is known to be
// an index. A layer returned here also proves that mainView is not null, which several callers
// rely on.
FCLayerSurface* aidLayer(PelorinSystem& system, int lid) {
    FCLayerViewport* viewport = LayoutItemManager::mainView(system);
    if (viewport == nullptr || !scobjLayerViewport::isLayerIndex(lid) || !viewport->isLayerInUse(lid)) return nullptr;
    return viewport->getLayer(lid);
}

FCRect aidScreenRect(FCLayerSurface& layer) {
    FCRect screen;
    layer.getRects(nullptr, &screen);
    return screen;
}

// The picture fitted and centred into the thumbnail (resampled).
void fitIntoThumbnail(const FCVSurface24& picture, FCVSurface24& thumbnail) {
    // A picture without area leaves the thumbnail as its plain background and keeps the fit below
    // from working with a zero side.
    if (picture.getWidth() <= 0 || picture.getHeight() <= 0) return;
    FCRect to(0, 0, picture.getWidth(), picture.getHeight());
    to.fitInto(thumbnail.getWidth(), thumbnail.getHeight());
    const FCRect from(0, 0, picture.getWidth(), picture.getHeight());
    // resample is called on the source picture and writes into its first argument. The cast is
    // needed because the picture arrives as a const reference.
    const_cast<FCVSurface24&>(picture).resample(thumbnail, to, from);
}

std::unique_ptr<FCVSurface24> newThumbnail() {
    auto thumbnail = std::make_unique<FCVSurface24>(LayoutItemManager::kThumbnailWidth,
                                                    LayoutItemManager::kThumbnailHeight);
    // The fill comes before any picture is drawn, so the margins beside a picture of another
    // aspect show this colour. The empty thumbnail is nothing but this fill.
    thumbnail->fill(LayoutItemManager::kThumbnailBackground);
    return thumbnail;
}

}  // namespace

// ---- Thumbnails ----

FCVSurface24* LayoutItemManager::findThumbnail(int lid) const {
    auto found = thumbnails_.find(lid);
    return found != thumbnails_.end() ? found->second.get() : nullptr;
}

// The cache is asked first, so a layer whose picture changes keeps its old thumbnail until
// dropThumbnail or clearThumbnails is called. The manager owns the result; callers must not delete
// it or keep it past such a call.
FCVSurface24* LayoutItemManager::getThumbnail(int lid) {
    if (FCVSurface24* cached = findThumbnail(lid)) return cached;
    FCLayerViewport* viewport = LayoutItemManager::mainView(owner_);
    std::unique_ptr<FCVSurface24> thumbnail;
    if (lid == -1 && viewport != nullptr && viewport->getBasePicture() != nullptr) {
        FCLock hold(viewport->getViewportLock());
        thumbnail = newThumbnail();
        fitIntoThumbnail(*viewport->getBasePicture(), *thumbnail);
    } else if (FCLayerSurface* layer = aidLayer(owner_, lid)) {
        // viewport needs no test here: aidLayer returned a layer, so mainView was not null. The
        // lock is held while the layer's pixels are copied.
        FCLock hold(viewport->getViewportLock());
        UxLayerSurface& surface = layer->getSurface();
        if (surface.width() > 0 && surface.height() > 0) {
            // fitIntoThumbnail takes only 24-bit pictures, so the layer's pixels are first copied
            // at full size into a temporary one. A surface without area skips this and ends with
            // the empty thumbnail.
            FCVSurface24 own(surface.width(), surface.height());
            surface.copyTo24(own, -2);
            thumbnail = newThumbnail();
            fitIntoThumbnail(own, *thumbnail);
        }
    }
    // The empty thumbnail is made on first need and shared. As it is not stored under lid, the
    // next call tries again and finds a picture that the layer has got in the meantime.
    if (thumbnail == nullptr) {
        if (emptyThumbnail_ == nullptr) emptyThumbnail_ = newThumbnail();
        return emptyThumbnail_.get();
    }
    // The raw pointer is taken before the move, which leaves thumbnail empty.
    FCVSurface24* kept = thumbnail.get();
    thumbnails_[lid] = std::move(thumbnail);
    return kept;
}

// A pointer got earlier from getThumbnail for this lid dangles afterwards. A lid that is not
// cached is simply ignored.
void LayoutItemManager::dropThumbnail(int lid) { thumbnails_.erase(lid); }

void LayoutItemManager::clearThumbnails() { thumbnails_.clear(); }

// Milliseconds since showThumbnail last reset the timer. The unsigned difference stays right when
// the clock wraps: an origin of 0xFFFFFFF0 and a present time of 0x10 give 32.
pf::DWORD LayoutItemManager::popupAge() const { return pf::timeGetTime() - timer_.getOrigin(); }

void LayoutItemManager::showThumbnail(int lid, int layer) {
    if (!scobjLayerViewport::isLayerIndex(layer)) return;
    // Only the first call opens the popup. While it is up, a further call redraws the thumbnail on
    // the layer already in use, whatever layer says, and restarts the popup's age.
    const bool opening = thumbnailLayer_ == kNone;
    if (opening) {
        // Without the popup's picture nothing opens: thumbnailLayer_ stays kNone, so the hide
        // methods have nothing to do.
        if (!FCFileUty::exists(toolPath(kPopupFile).getText())) return;
        owner_.billboard(layer, toolPath(kPopupFile).getText(), kPopupX, kPopupY, 0, kAidAtOnce, kAidOpaque, 0,
                         kAidNoColour, UxAdvSystem::kBillboardFullColour, 0, 0, 0, 0, 0, 0, 0);
        thumbnailLayer_ = layer;
    }
    FCLayerViewport* viewport = LayoutItemManager::mainView(owner_);
    FCLayerSurface* popup = aidLayer(owner_, thumbnailLayer_);
    if (viewport != nullptr && popup != nullptr) {
        // getThumbnail takes the viewport lock itself when it has to build a picture, so it is
        // called before the lock is taken here.
        FCVSurface24* thumbnail = getThumbnail(lid);
        FCLock hold(viewport->getViewportLock());
        thumbnail->bltToLayer(popup->getSurface(), kPopupInset, kPopupInset, 0, 0, kThumbnailWidth, kThumbnailHeight);
        // The billboard was put up opaque, so the level is lowered once on opening; later redraws
        // leave it alone.
        if (opening) viewport->setLayerAlpha(thumbnailLayer_, kPopupLevel);
        viewport->updateLayer(thumbnailLayer_, 0);
    }
    // Each show restarts the age, so the waiting times of hideThumbnailIfCovered and
    // hideThumbnailAfter count from the latest thumbnail, not from the opening.
    timer_.reset();
}

void LayoutItemManager::hideThumbnail(pf::DWORD ms) {
    if (thumbnailLayer_ == kNone) return;
    // The fade is asked for while the layer is still in use, before the release below. It is
    // skipped for 0 ms and for a layer that is already gone.
    if (ms > 0 && aidLayer(owner_, thumbnailLayer_) != nullptr)
        owner_.asyncSubsystem().tmFadeEngine(kPopupFadeSlot, ms, thumbnailLayer_, 0, -1, 0, -1, 0, -1, 0);
    if (scobjLayerViewport* view = owner_.view()) view->releaseLayer(thumbnailLayer_, kAidReleasePresent);
    // Cleared last, because the fade and the release need the number. It is cleared even without a
    // view, so that the next showThumbnail opens a new popup.
    thumbnailLayer_ = kNone;
}

void LayoutItemManager::hideThumbnailIfCovered(int draggedLid, pf::DWORD ms) {
    FCLayerSurface* popup = aidLayer(owner_, thumbnailLayer_);
    FCLayerSurface* dragged = aidLayer(owner_, draggedLid);
    if (popup == nullptr || dragged == nullptr) return;
    // Any overlap of the two screen rectangles is enough; the popup need not be hidden completely.
    // ms is the least age and not the fade's length: with ms 500, a popup shown 300 ms ago stays
    // although the dragged layer lies over it.
    if (!aidScreenRect(*dragged).intersects(aidScreenRect(*popup)) || popupAge() < ms) return;
    hideThumbnail(kPopupFadeTime);
}

void LayoutItemManager::hideThumbnailAfter(pf::DWORD ms) {
    if (thumbnailLayer_ == kNone || popupAge() < ms) return;
    hideThumbnail(kPopupFadeTime);
}

// ---- Icons and sliding ----

FCLSIConditionPanel* LayoutItemManager::findIcon(int lid) const {
    auto found = icons_.find(lid);
    return found != icons_.end() ? found->second.get() : nullptr;
}

FCLSIConditionPanel* LayoutItemManager::findIconOfItem(int vlid) const {
    const LayoutItem* item = getItem(vlid);
    // iconKey is the lid under which the icon is stored in icons_, not the vlid; a negative key
    // means that the item has no icon.
    return item != nullptr && item->iconKey >= 0 ? findIcon(item->iconKey) : nullptr;
}

void LayoutItemManager::setSlide(int code, LayoutItem& item, int iconLayer, bool relayout) {
    // The code is stored first, so the item has it even when no icon can be made below. An item
    // that already has an icon only gets that icon's state changed, without a new layout of the
    // bar.
    item.setSlideCode(code);
    if (FCLSIConditionPanel* icon = item.iconKey >= 0 ? findIcon(item.iconKey) : nullptr) {
        icon->setState(code, true);
        return;
    }
    if (!scobjLayerViewport::isLayerIndex(item.lid)) return;
    // Icons are stored by layer, so the item remembers its lid as the key; findIconOfItem and
    // later calls of this method find the icon through it.
    item.iconKey = item.lid;
    auto icon = std::make_unique<FCLSIConditionPanel>();
    // Without the tool picture the icon is a blank strip of the same cells.
    const FCString file = toolPath(kIconFile);
    if (!FCFileUty::exists(file.getText()) || !icon->loadImage(file.getText(), kIconStates, kAidNoColour))
        icon->createImage(kIconStates, kIconDigitsStep, kIconDigitsStep);
    icon->setState(code, false);
    if (icon->getImage().width() > 0 && digits_.getSheet() != nullptr) {
        // The number goes into all 15 cells, so it stays readable whichever state or look is
        // shown. Cell 0 gets its digits at x 5, cell 1 at 33 and cell 14 at 397.
        for (int k = 0; k < kIconDigitsCount; ++k)
            digits_.drawCellToLayer(item.vlid, kIconDigitMinimum, kIconDigitPad, icon->getImage(),
                                    kIconDigitsX + kIconDigitsStep * k, kIconDigitsY, -2);
    }
    // An old icon of this layer is taken off its bar before the map entry is replaced. The item is
    // passed as null, since otherwise the code and key just set would be reset, and the relayout
    // waits until the new icon is in the map.
    removeIcon(item.lid, nullptr, iconLayer, false);
    icons_[item.lid] = std::move(icon);
    if (relayout) layoutIcons(iconLayer);
}

void LayoutItemManager::removeIcon(int lid, LayoutItem* item, int iconLayer, bool relayout) {
    auto found = icons_.find(lid);
    if (found == icons_.end()) return;
    const int layer = iconLayer < 0 ? kToolbarLayer : iconLayer;
    // The bar was given a raw pointer to the panel, so its select item must go before the erase
    // deletes the panel.
    if (FCLayerSurface* bar = found->second->getLayer()) bar->removeSelectItem(found->second->getIndex());
    icons_.erase(found);
    if (item != nullptr) {
        // No icon: -1, so that the item of slot 0 does not find another's.
        item->setSlideCode(LayoutItem::kOnScreen);
        item->iconKey = -1;
    }
    // The remaining icons move up and close the gap. Callers that go on changing icons_ pass false
    // and lay the bar out themselves.
    if (relayout) layoutIcons(layer);
}

void LayoutItemManager::layoutIcons(int layer) {
    if (layer < 0) layer = kToolbarLayer;
    FCLayerSurface* bar = aidLayer(owner_, layer);
    if (bar == nullptr) return;
    FCLock hold(bar->getOwner()->getViewportLock());
    int position = 0;
    // The map runs in ascending lid order, so an icon's place follows its layer number and not the
    // order in which layers were slid out. Icons for lids 4, 9 and 30 stand at x 8, 40 and 72.
    for (const auto& [lid, icon] : icons_) {
        // The icon may still sit on another bar or at an old place, so it is taken off there
        // before it is added again under the same id, its lid.
        if (icon->getLayer() != nullptr) icon->getLayer()->removeSelectItem(lid);
        bar->setSelectItem(lid, icon.get(), kIconsX + kIconsStep * position, kIconsY, 0);
        ++position;
    }
    LayoutItemManager::mainView(owner_)->updateLayer(layer, 0);
}

void LayoutItemManager::slideOut(int lid, int layer, int barLid) {
    FCLayerSurface* moved = aidLayer(owner_, lid);
    FCLayerSurface* edge = aidLayer(owner_, barLid);
    LayoutItem* item = findItem(lid);
    FCLayerViewport* viewport = LayoutItemManager::mainView(owner_);
    if (moved == nullptr || edge == nullptr || item == nullptr) return;
    // viewport is used without a test because both layers were found through it.
    const int screenWidth = viewport->getClientWidth();
    const int screenHeight = viewport->getClientHeight();
    const FCRect bar = aidScreenRect(*edge);
    const FCRect before = aidScreenRect(*moved);
    int x = before.getLeft();
    int y = before.getTop();
    int code = LayoutItem::kOnScreen;
    // The bar's shape and place choose the edge. One at least as wide as the screen is a top or
    // bottom bar, a narrower one a left or right bar; only one coordinate of the layer changes.
    if (bar.getWidth() >= screenWidth) {
        const bool top = bar.getTop() <= 0;
        // The layer ends just outside the screen: with a screen height of 600, a layer 100 high
        // goes to y -100 at the top or to y 600 at the bottom.
        y = top ? -before.getHeight() : screenHeight;
        code = top ? LayoutItem::kSlidTop : LayoutItem::kSlidBottom;
    } else {
        const bool left = bar.getLeft() <= 0;
        x = left ? -before.getWidth() : screenWidth;
        code = left ? LayoutItem::kSlidLeft : LayoutItem::kSlidRight;
    }
    // A layer already in that place keeps its slide code and icon as they are.
    if (x == before.getLeft() && y == before.getTop()) return;
    // Called before the lock is taken, because a new icon makes layoutIcons run, which locks the
    // viewport itself.
    setSlide(code, *item, layer, true);
    FCLock hold(viewport->getViewportLock());
    moved->setRect(x, y, -1, -1);
    // Both the old and the new rectangle are redrawn; the old one had to be read before the move.
    viewport->invalidateRect(before);
    viewport->invalidateRect(aidScreenRect(*moved));
}

void LayoutItemManager::peekSlid(int lid, int layer) {
    FCLayerSurface* moved = aidLayer(owner_, lid);
    LayoutItem* item = findItem(lid);
    if (moved == nullptr || item == nullptr) return;
    const FCRect before = aidScreenRect(*moved);
    int dx = 0;
    int dy = 0;
    // The layer comes back toward the screen by half its size. One 100 high at y -100 moves to -50
    // and shows its lower half; one 120 wide at x 800 on a screen of that width moves to 740.
    switch (item->slideCode()) {
    case LayoutItem::kSlidTop:
        dy = before.getHeight() / 2;
        break;
    case LayoutItem::kSlidBottom:
        dy = -before.getHeight() / 2;
        break;
    case LayoutItem::kSlidRight:
        dx = -before.getWidth() / 2;
        break;
    case LayoutItem::kSlidLeft:
        dx = before.getWidth() / 2;
        break;
    default:
        // A layer that is not slid out stays put. This also covers a second call, since the code
        // is set back to kOnScreen below.
        return;
    }
    FCLayerViewport* viewport = LayoutItemManager::mainView(owner_);
    {
        FCLock hold(viewport->getViewportLock());
        moved->setRect(before.getLeft() + dx, before.getTop() + dy, -1, -1);
        viewport->invalidateRect(before);
        viewport->invalidateRect(aidScreenRect(*moved));
    }
    static_cast<void>(layer);
    // The icon changes its state but stays on the bar, and iconKey stays set, so the next slideOut
    // finds it again and need not build a new one. removeIcon, by contrast, deletes the icon.
    if (FCLSIConditionPanel* icon = findIconOfItem(item->vlid)) icon->setState(LayoutItem::kOnScreen, true);
    item->setSlideCode(LayoutItem::kOnScreen);
}

// ---- Wheel zoom and the scale test ----

int LayoutItemManager::zoomStep(int size, bool shift) {
    // With Shift the step is a single pixel. Otherwise a size of 20 gives 1, 100 gives 8, 320
    // gives 10 and 500 gives 15, so large pictures zoom at a roughly even rate.
    if (shift || size < kZoomFineBelow) return 1;
    if (size >= kZoomCoarseFrom) return size / kZoomCoarseDivisor;
    return kZoomStep;
}

void LayoutItemManager::zoomDragged(int lid, bool enlarge) {
    // The top bit tells that the key is down at this moment; the other bits of the result are
    // masked off.
    const bool shift = (pf::GetAsyncKeyState(pf::VK_SHIFT) & 0x8000) != 0;
    if (lid == -1) {
        zoomBackground(enlarge, shift);
    } else if (scobjLayerViewport::isLayerIndex(lid)) {
        zoomLayer(lid, enlarge, shift);
    }
}

void LayoutItemManager::zoomBackground(bool enlarge, bool shift) {
    FCLayerViewport* viewport = LayoutItemManager::mainView(owner_);
    // Zooming needs a drag in progress, and the work picture is read only after isPrepareWork24
    // has agreed.
    if (drag_.lid == kNone || viewport == nullptr || !owner_.isPrepareWork24()) return;
    const FCVSurface24& picture = owner_.workSurface();
    const int pictureWidth = picture.getWidth();
    const int pictureHeight = picture.getHeight();
    const int screenWidth = viewport->getClientWidth();
    const int screenHeight = viewport->getClientHeight();
    if (pictureWidth <= 0 || pictureHeight <= 0 || screenWidth <= 0 || screenHeight <= 0) return;
    FCRect clip = owner_.getClipRect();
    // Finds the side that limits a clip of the screen's shape. On an 800 x 600 screen a 1000 x
    // 1000 picture gives 750, less than 1000, so the width leads. A 1600 x 900 picture gives 1200,
    // not less than 900, so the height leads. The products are 64-bit so that large sizes do not
    // overflow.
    const bool byWidth = static_cast<long long>(screenHeight) * pictureWidth / screenWidth < pictureHeight;
    int size = byWidth ? clip.getWidth() : clip.getHeight();
    const int step = zoomStep(size, shift);
    const int most = byWidth ? pictureWidth : pictureHeight;
    // The leading side of the clip grows up to the picture's own side and shrinks no further than
    // 24.
    size = enlarge ? std::min(size + step, most) : std::max(size - step, kZoomLeastClip);
    if (byWidth) {
        // The other side is derived from the leading one to keep the screen's shape: a width of 24
        // on an 800 x 600 screen gives a height of 18.
        clip.setXYWH(clip.getLeft(), clip.getTop(), size,
                     static_cast<int>(static_cast<long long>(size) * screenHeight / screenWidth));
    } else {
        clip.setXYWH(clip.getLeft(), clip.getTop(),
                     static_cast<int>(static_cast<long long>(size) * screenWidth / screenHeight), size);
    }
    const FCRect whole(0, 0, pictureWidth, pictureHeight);
    // The clip keeps its top left corner while it changes size, so it may reach over the picture's
    // edge and is pushed back. If that fails, the whole picture becomes the clip.
    if (!clip.moveInside(whole)) clip = whole;
    // The clip must be set before the resampling, which is not handed a rectangle of its own.
    owner_.setClipRect(clip);
    owner_.resamplingClip(true, 1);
    drag_.size = size;
}

void LayoutItemManager::zoomLayer(int lid, bool enlarge, bool shift) {
    FCLayerSurface* layer = aidLayer(owner_, lid);
    LayoutItem* item = findItem(lid);
    // Only a 32-bit layer whose item names a source is zoomed, and only during a drag; anything
    // else is left as it is.
    if (drag_.lid == kNone || layer == nullptr || item == nullptr || item->source.isEmpty() ||
        layer->getSurface().getKind() != UxLayerSurface::k32Bit)
        return;
    const FCRect before = aidScreenRect(*layer);
    // The longer side takes the step and the shorter one follows it.
    const bool wide = before.getWidth() >= before.getHeight();
    int size = wide ? before.getWidth() : before.getHeight();
    const int step = zoomStep(size, shift);
    size = std::max(enlarge ? size + step : size - step, kZoomLeastLayer);
    // The proportions come from the rectangle the drag began with, so that rounding does not add
    // up over many steps. From 100 x 33, width 108 gives height 35 and 116 gives 38; reckoned from
    // 108 x 35, the latter would be 37. Without a starting rectangle the present one serves.
    const FCRect& start = drag_.start.isEmpty() ? before : drag_.start;
    int width = size;
    int height = size;
    if (wide && start.getWidth() > 0) {
        height = static_cast<int>(static_cast<long long>(size) * start.getHeight() / start.getWidth());
    } else if (!wide && start.getHeight() > 0) {
        width = static_cast<int>(static_cast<long long>(size) * start.getWidth() / start.getHeight());
    }
    FCLayerViewport* viewport = LayoutItemManager::mainView(owner_);
    FCLock hold(viewport->getViewportLock());
    // The copy is made once, before the first change of size, so that updateFromSource works from
    // it and not from an already scaled picture.
    if (layer->getSourceCopy() == nullptr) layer->createSourceCopy();
    // The shorter side can round down to nothing: a 200 x 10 start zoomed to width 4 gives height
    // 0, which is raised to 1.
    layer->setRect(before.getLeft(), before.getTop(), std::max(width, 1), std::max(height, 1));
    layer->updateFromSource();
    viewport->invalidateRect(before);
    viewport->invalidateRect(aidScreenRect(*layer));
    drag_.size = size;
}

bool LayoutItemManager::canResetScale() {
    FCLayerViewport* viewport = LayoutItemManager::mainView(owner_);
    if (viewport == nullptr) return false;
    // -1 stands for the background, whose scale is judged by its clip; other values are looked up
    // as layers.
    if (currentLid_ == -1) {
        if (!owner_.isPrepareWork24()) return false;
        const FCVSurface24& picture = owner_.workSurface();
        const int screenWidth = viewport->getClientWidth();
        const int screenHeight = viewport->getClientHeight();
        const FCRect clip = owner_.getClipRect();
        // A picture that covers the screen on both sides is unscaled when its clip has exactly the
        // screen's size, wherever the clip lies.
        if (picture.getWidth() >= screenWidth && picture.getHeight() >= screenHeight)
            return clip.getWidth() != screenWidth || clip.getHeight() != screenHeight;
        // A picture smaller than the screen on either side cannot give a clip of that size. Its
        // clip is compared instead with the whole picture cut to the screen's shape.
        FCRect cut(0, 0, picture.getWidth(), picture.getHeight());
        cut.fitAspect(screenWidth, screenHeight);
        return clip != cut;
    }
    FCLayerSurface* layer = aidLayer(owner_, currentLid_);
    if (layer == nullptr) return false;
    FCRect source;
    FCRect screen;
    layer->getRects(&source, &screen);
    // Only the sizes count, so a layer that was merely moved has no scale to reset.
    return !screen.isSameSize(source);
}

// ---- The tool menu ----

void LayoutItemManager::openToolMenu(int toolbarLayer, int menuLayer, int firstId) {
    FCLayerViewport* viewport = LayoutItemManager::mainView(owner_);
    // An open menu is not opened twice. firstId may be 1 to 249, and the buttons take five ids in
    // a row from it.
    if (isToolMenuOpen() || !scobjLayerViewport::isLayerIndex(menuLayer) || firstId <= 0 || firstId >= kMenuMostId ||
        viewport == nullptr)
        return;
    for (int n = 0; n < kToolMenuButtons; ++n) {
        toolMenuButtons_[static_cast<std::size_t>(n)] = std::make_unique<FCLSIPanel2>();
        const FCString file = toolPath(kMenuButtonFiles[n]);
        // A button without a picture file is still created, so the other buttons keep their ids
        // and places.
        if (FCFileUty::exists(file.getText()))
            toolMenuButtons_[static_cast<std::size_t>(n)]->loadImage(file.getText(), 0, kAidNoColour);
    }
    if (!FCFileUty::exists(toolPath(kMenuFile).getText())) {
        // Without the menu's picture the buttons are dropped again and toolMenuLayer_ stays kNone,
        // so the menu counts as closed.
        for (auto& button : toolMenuButtons_) button.reset();
        return;
    }
    owner_.billboard(menuLayer, toolPath(kMenuFile).getText(), 0, 0, 0, kAidAtOnce, kAidOpaque, 0, kAidNoColour,
                     UxAdvSystem::kBillboardFullColour, 0, 0, 0, 0, 0, 0, 0);
    // Set before the layer is looked up, so that closeToolMenu drops the buttons and releases the
    // layer even when the lookup below finds nothing.
    toolMenuLayer_ = menuLayer;
    FCLayerSurface* menu = aidLayer(owner_, menuLayer);
    if (menu == nullptr) return;
    FCLock hold(viewport->getViewportLock());
    // The menu gets raw pointers, and toolMenuButtons_ keeps the ownership. The buttons stand at y
    // 0, 13, 26, 39 and 52.
    for (int n = 0; n < kToolMenuButtons; ++n)
        menu->setSelectItem(firstId + n, toolMenuButtons_[static_cast<std::size_t>(n)].get(), 0, kMenuButtonStep * n, 0);
    const FCRect menuRect = aidScreenRect(*menu);
    FCRect bar;
    if (FCLayerSurface* toolbar = aidLayer(owner_, toolbarLayer)) bar = aidScreenRect(*toolbar);
    int y = bar.getBottom() + kMenuGap;
    // The menu opens below the toolbar and goes above it when the screen ends too soon. With a
    // client height of 600, a toolbar from 560 to 590 and a menu 70 high, 594 + 70 is too much, so
    // y becomes 486.
    if (y + menuRect.getHeight() > viewport->getClientHeight()) y = bar.getTop() - kMenuGap - menuRect.getHeight();
    menu->setRect(viewport->getClientWidth() - kMenuFromRight, y, -1, -1);
    viewport->updateLayer(menuLayer, 0);
}

void LayoutItemManager::closeToolMenu() {
    if (toolMenuLayer_ != kNone) {
        if (FCLayerSurface* menu = aidLayer(owner_, toolMenuLayer_)) {
            FCLock hold(menu->getOwner()->getViewportLock());
            // The buttons come off the menu before they are deleted below, because the layer holds
            // raw pointers to them. The layer check leaves out a button that was not put on this
            // menu.
            for (const auto& button : toolMenuButtons_)
                if (button != nullptr && button->getLayer() == menu) menu->removeSelectItem(button->getIndex());
        }
        for (auto& button : toolMenuButtons_) button.reset();
        if (scobjLayerViewport* view = owner_.view()) view->releaseLayer(toolMenuLayer_, kAidReleasePresent);
    }
    toolMenuLayer_ = kNone;
}
