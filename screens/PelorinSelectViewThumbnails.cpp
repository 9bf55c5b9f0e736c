// A save or load view's thumbnails: each save's snapshot shown as a
// full-colour overlay of the thumbnail layer at its place, the overlays
// removed, and the thumbnail of a new save written.
#include <string>

#include "adv/save/SnapShotParams.h"
#include "adv/state/LocalHolder.h"
#include "foundation/Diagnostic.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "screens/PelorinSelectView.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCOverlayLayers.h"

namespace {

// Thumbnail entries are items 1 to 255; a full pass draws 1 to 254.
constexpr int kThumbFirst = 1;
constexpr int kThumbLast = 255;
constexpr int kThumbPassLast = 254;
// A thumbnail layer index is accepted from 0 to 223; anything else makes the methods below return
// without touching the viewport.
constexpr int kThumbLayers = 224;
// What redraws the whole thumbnail layer.
constexpr int kThumbRedraw = 255;
// "tn.extension"'s values as the definition keeps them: the cell's place
// (x, y), the register that holds the cell plus 1, the sheet's columns and
// rows.
constexpr std::size_t kExtX = 0;
constexpr std::size_t kExtY = 1;
constexpr std::size_t kExtRegister = 2;
constexpr std::size_t kExtColumns = 3;
constexpr std::size_t kExtRows = 4;

}  // namespace

void PelorinSelectView::drawMarks() { drawThumbnails(); }

// True when thumbnails are to be made but not shown all at once. drawThumbnails needs both flags,
// so in this state the full pass draws nothing and thumbnails come only from single drawThumbnail
// calls.
bool PelorinSelectView::thumbnailsOnHover() const {
    const std::uint32_t flags = definition_->flags;
    return (flags & PelorinSelectViewProp::kFlagTnCreate) != 0 && (flags & PelorinSelectViewProp::kFlagTnOn) == 0;
}

// Takes thumbnails off the layer: -1 clears all its overlays, an item number removes that item's
// overlay alone. The result tells whether there was something to remove.
bool PelorinSelectView::drawMark(int n) {
    FCLayerViewport* viewport = mainViewport();
    const int layer = getSaveLayer(kThumbLayer);
    if (viewport == nullptr || layer < 0 || layer >= kThumbLayers) return false;
    // Held until return, because the overlay list belongs to the layer and is used only while the
    // in-use test still holds.
    FCLock hold(viewport->getViewportLock());
    if (!viewport->isLayerInUse(layer)) return false;
    FCOverlayLayers& overlays = viewport->getLayer(layer)->getOverlays();
    if (n == -1) {
        const bool any = !overlays.isEmpty();
        overlays.clear();
        return any;
    }
    const auto& places = definition_->thumbnails;
    // The table is indexed by item number and may be shorter than the item range: with 10 entries,
    // item 9 is the last accepted and entry 0 is never used.
    if (n < kThumbFirst || n > kThumbLast || n >= static_cast<int>(places.size())) return false;
    const int overlay = places[static_cast<std::size_t>(n)].overlay;
    return overlay > 0 && overlays.removeOverlay(overlay, true);
}

// Shows one item's snapshot and returns true once its overlay is reloaded or created. An item
// without an overlay number or a snapshot file gives false and leaves the layer as it was.
bool PelorinSelectView::drawThumbnail(int n) {
    FCLayerViewport* viewport = mainViewport();
    const int layer = getSaveLayer(kThumbLayer);
    const auto& places = definition_->thumbnails;
    if (viewport == nullptr || layer < 0 || layer >= kThumbLayers || n < kThumbFirst || n > kThumbLast ||
        n >= static_cast<int>(places.size()))
        return false;
    const ThumbnailSlot& place = places[static_cast<std::size_t>(n)];
    if (place.overlay <= 0) return false;
    int kind = -1;
    // The kind starts at -1, so a page that sets none ends here before a file name is built.
    const int base = getPageSaveBase(currentPage_, &kind);
    if (kind < 0) return false;
    FCString file;
    PelorinSelectViewProp::snapshotFileName(file, kind, base + itemToSlot(n, 0), true);
    // Where the snapshot writes it: a relative folder from the game's
    // folder when that lies in the user-data folder, else under it.
    FCString userFolder;
    owner_.getFolder(UxAdvSystem::kFolderUserData, userFolder, 0, 0);
    std::string path = file.getText();
    if (!FCFileUty::isFile(path.c_str())) path = std::string(userFolder.getText()) + file.getText();
    // An empty name would leave only the folder in the path, so it is refused as well.
    if (file.isEmpty() || !FCFileUty::isFile(path.c_str())) return false;
    // The file lookup above runs without the lock; the layer is tested and its surface used only
    // under it.
    FCLock hold(viewport->getViewportLock());
    if (!viewport->isLayerInUse(layer)) return false;
    FCLayerSurface* surface = viewport->getLayer(layer);
    FCOverlayLayers& overlays = surface->getOverlays();
    // An overlay number already present gets its picture loaded again instead of a second overlay.
    if (overlays.findOverlay(place.overlay) != nullptr) {
        overlays.reloadOverlay(place.overlay, path.c_str());
        return true;
    }
    FCRect screen;
    surface->getRects(nullptr, &screen);
    overlays.createOverlay(place.overlay, place.overlay, FCOverlayLayers::kFullColour, screen.getLeft(),
                           screen.getTop(), path.c_str(), 0, 0, -1, -1, place.x, place.y, 0, 0);
    // The overlay is looked up again to learn whether it was created, before its state is set.
    if (overlays.findOverlay(place.overlay) == nullptr) return false;
    overlays.setOverlayState(place.overlay, FCOverlayLayers::kStateShow, 1, nullptr, 0, 0, 0);
    return true;
}

void PelorinSelectView::drawThumbnails() {
    constexpr std::uint32_t kThumbFlags = PelorinSelectViewProp::kFlagTnCreate | PelorinSelectViewProp::kFlagTnOn;
    FCLayerViewport* viewport = mainViewport();
    const int layer = getSaveLayer(kThumbLayer);
    if ((definition_->flags & kThumbFlags) != kThumbFlags || viewport == nullptr || layer < 0 || layer >= kThumbLayers)
        return;
    {
        // This lock ends with the block; drawMark and drawThumbnail each take their own. The layer
        // may go out of use in between, hence the second test before the update.
        FCLock hold(viewport->getViewportLock());
        if (!viewport->isLayerInUse(layer)) return;
    }
    // Clearing first keeps a thumbnail of the previous page from staying where the new page has no
    // snapshot.
    drawMark(-1);
    const auto& places = definition_->thumbnails;
    bool any = false;
    for (int n = kThumbFirst; n <= kThumbPassLast && n < static_cast<int>(places.size()); ++n) {
        if (places[static_cast<std::size_t>(n)].overlay <= 0) continue;
        // Counts entries with an overlay number, not thumbnails drawn, so a page without snapshots
        // is still redrawn after the clearing.
        any = true;
        drawThumbnail(n);
    }
    if (!any) return;
    FCLock hold(viewport->getViewportLock());
    if (viewport->isLayerInUse(layer)) viewport->updateLayer(layer, kThumbRedraw);
}

// Success is judged by the sheet being there afterwards, not by the load call returning.
bool PelorinSelectView::loadPictures() {
    const PelorinSelectViewProp& d = *definition_;
    if ((d.flags & PelorinSelectViewProp::kFlagTnExtension) == 0 ||
        !PelorinSystem::isRelativeScriptFile(d.tnExtensionName.getText()))
        return false;
    try {
        pictures_->load(d.tnExtensionName.getText(), d.tnExtension[kExtColumns], d.tnExtension[kExtRows], 0);
    } catch (const Diagnostic&) {
        // A picture that does not load leaves the group empty.
        return false;
    }
    return pictures_->getSheet() != nullptr;
}

bool PelorinSelectView::saveSnapshot(int kind, int number, int item, int layer, unsigned long flags,
                                     unsigned long colour, LocalHolder& holder) {
    // The item serves only for this test; the file name comes from kind and number.
    if (item >= PelorinSelectViewProp::kItemTable) return false;
    const PelorinSelectViewProp& d = *definition_;
    FCString name;
    PelorinSelectViewProp::snapshotFileName(name, kind, number, false);
    SnapExtend extension;
    SnapExtend* extend = nullptr;
    if ((d.flags & PelorinSelectViewProp::kFlagTnExtension) != 0) {
        // The register holds the cell plus 1: 3 picks cell 2, while 0 or less adds no picture.
        const int cell = holder.getReg(d.tnExtension[kExtRegister]);
        // The sheet is loaded on first need and then reused. If loading fails, extend stays null
        // and the snapshot is still written, without the picture.
        if (cell > 0 && pictures_->getSheet() == nullptr) loadPictures();
        if (cell > 0 && pictures_->getSheet() != nullptr) {
            extension = {pictures_.get(), cell - 1, d.tnExtension[kExtX], d.tnExtension[kExtY]};
            extend = &extension;
        }
    }
    return owner_.snapshot(owner_.getThumbnailFolder().getText(), name.getText(), layer, flags, d.tnWidth,
                           d.tnHeight, colour, nullptr, extend);
}
