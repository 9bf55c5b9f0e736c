// UxAdvSystem's clippers and view clips over the main viewport: clippers
// made from mask texts or from event mask pictures owned here, their layer
// assignments, the event masks scaled again to follow the background, the
// clipper text in string register 3, and the view clip set at once, as a
// timed effect, and kept in registers 7 to 9.
#include <cstdint>
#include <string>

#include "adv/UxAdvSystem.h"
#include "adv/stage/AdvSystemStage.h"
#include "adv/stage/AdvSystemStaging.h"
#include "foundation/FCLock.h"
#include "foundation/FCResource.h"
#include "platform/system/Debug.h"
#include "surface/FCVSurface.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCLayerViewportClipper.h"

namespace {

// Lets one call cover all clippers: destroyClipper passes it by the id check, and isEventClipper
// and destroyEventClipper loop over the whole mask array for it.
constexpr int kClipperAllIds = -1;
// "ERROR:resizeClipper: クリッパーの転送領域ががクリッパーの外にはみ出しています\n　　　指定された領域："
// in code page 932, followed by the rectangle.
constexpr char kClipperOutsideText[] =
    "ERROR:resizeClipper: "
    "\x83\x4E\x83\x8A\x83\x62\x83\x70\x81\x5B\x82\xCC\x93\x5D\x91\x97\x97\xCC\x88\xE6\x82\xAA\x82\xAA"
    "\x83\x4E\x83\x8A\x83\x62\x83\x70\x81\x5B\x82\xCC\x8A\x4F\x82\xC9\x82\xCD\x82\xDD\x8F\x6F\x82\xB5"
    "\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x0A\x81\x40\x81\x40\x81\x40\x8E\x77\x92\xE8\x82\xB3\x82\xEA\x82"
    "\xBD\x97\xCC\x88\xE6\x81\x46";
constexpr pf::UINT kClipperOutsideTextId = 2371;  // its string in the language module

// "left,top (widthxheight)".
std::string clipperRectText(const FCRect& rect) {
    // A rectangle from 10,20 to 110,70 reads "10,20 (100x50)": the size follows the place, not the
    // right and bottom edges.
    return std::to_string(rect.getLeft()) + "," + std::to_string(rect.getTop()) + " (" +
           std::to_string(rect.getWidth()) + "x" + std::to_string(rect.getHeight()) + ")";
}

}  // namespace

void AdvSystemStage::updateWholeView() {
    context_.scheduler.update(0, 0, context_.system.viewWidth(), context_.system.viewHeight());
}

// ---- Clippers ----

void AdvSystemStage::createClipper(int id, pf::ULONG flags, int lidMin, int lidMax, const char* text) {
    FCLayerViewport* viewport = context_.system.mainViewport();
    if (viewport == nullptr) return;
    // Without the event flag, text is the mask text and may be null, which picks one of the two
    // built-in names. With it, text names a picture and the id must be valid, as it indexes
    // eventMasks_; otherwise no clipper is made.
    if ((flags & UxAdvSystem::kClipperEvent) == 0) {
        if (text == nullptr) {
            text = (flags & UxAdvSystem::kClipperFullMask) != 0 ? FCLayerViewportClipper::kFullName
                                                                : FCLayerViewportClipper::kZeroName;
        }
        viewport->createClipper(id, text, lidMin, lidMax, nullptr, nullptr);
    } else if (UxAdvSystem::isValidClipperId(id) && text != nullptr) {
        // The array owns the picture and the viewport is handed a plain pointer, so the mask has
        // to stay here for as long as its clipper uses it.
        eventMasks_[id] = FCLayerViewportClipper::loadPicture(text);
        const FCRect rect = clipRect_;
        viewport->createClipper(id, text, lidMin, lidMax, eventMasks_[id].get(), &rect);
    }
    // The masked bits hold the mode plus one, so that zero can mean no assignment: 1 gives mode 0
    // and 3 gives mode 2. No redraw is asked for here, because the redraw flag below covers the
    // new clipper and its assignment together.
    if ((flags & UxAdvSystem::kClipperAssignMask) != 0) {
        relateClipper(id, 0, static_cast<int>(flags & UxAdvSystem::kClipperAssignMask) - 1, false);
    }
    if ((flags & UxAdvSystem::kClipperRedraw) != 0) updateWholeView();
}

// The clipper is deleted before its mask picture, since the viewport was given that picture by
// plain pointer. With -1 both steps cover all ids; any other invalid id returns at once, without a
// redraw.
void AdvSystemStage::destroyClipper(int id, bool clearLayers, bool redraw) {
    if (id != kClipperAllIds && !UxAdvSystem::isValidClipperId(id)) return;
    if (FCLayerViewport* viewport = context_.system.mainViewport()) viewport->deleteClipper(id, clearLayers);
    destroyEventClipper(id);
    if (redraw) updateWholeView();
}

// Ties one layer to a clipper that must already exist, so redrawing that layer is enough.
void AdvSystemStage::prepareClipper(int id, int layer, bool redraw) {
    FCLayerViewport* viewport = context_.system.mainViewport();
    if (viewport == nullptr || !UxAdvSystem::isValidClipperId(id) || layer < 0 || viewport->getClipper(id) == nullptr)
        return;
    viewport->setLayerClipper(layer, id);
    if (redraw) context_.scheduler.update(layer);
}

// Sets the mode for the clipper as a whole: layer is only checked for not being negative, so
// createClipper can pass 0, and the redraw takes in the whole view.
void AdvSystemStage::relateClipper(int id, int layer, int mode, bool redraw) {
    FCLayerViewport* viewport = context_.system.mainViewport();
    if (viewport == nullptr || !UxAdvSystem::isValidClipperId(id) || layer < 0 || viewport->getClipper(id) == nullptr)
        return;
    viewport->assignClipper(id, mode);
    if (redraw) updateWholeView();
}

// With -1 the answer is whether at least one event mask is held.
bool AdvSystemStage::isEventClipper(int id) const {
    if (id == kClipperAllIds) {
        for (const auto& mask : eventMasks_) {
            if (mask != nullptr) return true;
        }
        return false;
    }
    return UxAdvSystem::isValidClipperId(id) && eventMasks_[id] != nullptr;
}

void AdvSystemStage::destroyEventClipper(int id) {
    if (id == kClipperAllIds) {
        for (auto& mask : eventMasks_) mask.reset();
    } else if (UxAdvSystem::isValidClipperId(id)) {
        eventMasks_[id].reset();
    }
}

void AdvSystemStage::resizeClipper(const FCRect& rect) {
    FCLayerViewport* viewport = context_.system.mainViewport();
    if (viewport == nullptr) return;
    FCRect target = rect;
    if (isPrepareWork24()) {
        const FCRect picture(0, 0, workSurface_.getWidth(), workSurface_.getHeight());
        // On an 800x600 work surface a request from 700,0 to 900,600 is logged as "700,0
        // (200x600)" and cut to end at 800,600. A request with nothing inside the picture is
        // logged and dropped, leaving the clippers as they were. Without a prepared work surface
        // there is no such check.
        if (!picture.contains(target)) {
            const std::string outside = FCResource::loadString(kClipperOutsideTextId, kClipperOutsideText).getText();
            pf::OutputDebugStringA((outside + clipperRectText(rect)).c_str());
            if (!target.intersect(picture)) return;
        }
    }
    // Borrowed pointers indexed by clipper id; ids without an event mask stay null, and ownership
    // remains with eventMasks_.
    FCVSurface* masks[UxAdvSystem::kClipperCount] = {};
    for (int i = 0; i < UxAdvSystem::kClipperCount; ++i) masks[i] = eventMasks_[i].get();
    viewport->resizeClippers(target, masks);
}

void AdvSystemStage::saveClipper() {
    FCLayerViewport* viewport = context_.system.mainViewport();
    if (viewport == nullptr) return;
    FCString text;
    viewport->saveClippers(text);
    // An empty result clears a register that still holds text, so that a later load cannot bring
    // back clippers that are gone; a register already empty is not written.
    if (!text.isEmpty()) {
        context_.system.treg(UxAdvSystem::kTregClipper, text.getText());
    } else if (!context_.system.treg(UxAdvSystem::kTregClipper).isEmpty()) {
        context_.system.treg(UxAdvSystem::kTregClipper, nullptr);
    }
}

void AdvSystemStage::loadClipper() {
    FCLayerViewport* viewport = context_.system.mainViewport();
    if (viewport == nullptr || context_.system.treg(UxAdvSystem::kTregClipper).isEmpty()) return;
    const FCString text = context_.system.treg(UxAdvSystem::kTregClipper);
    // The owning array itself is passed, not plain pointers as in resizeClipper, so loading can
    // replace the pictures it holds.
    viewport->loadClippers(text, &eventMasks_);
}

// ---- View clips ----

void AdvSystemStage::setViewClip(int x, int y, int w, int h, int bound) {
    FCLayerViewport* viewport = context_.system.mainViewport();
    if (viewport == nullptr) return;
    viewport->setViewClip(x, y, w, h, 0);
    FCLock hold(viewport->getViewportLock());
    viewport->setClipLayerLimit(bound);
}

void AdvSystemStage::enterViewClip(int slot, bool async, pf::ULONG time, int value, int x0, int y0, int w0, int h0,
                                   int x1, int y1, int w1, int h1, int bound) {
    // The three calls share the slot, and the start comes last so that the effect runs with its
    // layer limit already set.
    context_.scheduler.tmInitViewClip(slot, x0, y0, w0, h0, x1, y1, w1, h1, time);
    context_.scheduler.tmSetBound(slot, bound);
    context_.scheduler.tmExecViewClip(slot, async, value);
}

void AdvSystemStage::clearViewClip() {
    FCLayerViewport* viewport = context_.system.mainViewport();
    // A null pointer only asks whether a clip is set; without one nothing is touched.
    if (viewport == nullptr || !viewport->getViewClip(nullptr)) return;
    setViewClip(0, 0, -1, -1, FCLayerViewport::kNoClipLayerLimit);
}

void AdvSystemStage::saveViewClip() {
    FCLayerViewport* viewport = context_.system.mainViewport();
    if (viewport == nullptr) return;
    FCRect clip;
    if (viewport->getViewClip(&clip)) {
        // Left goes in the high 16 bits and top in the low ones: left 16 and top -1 give
        // 0x0010FFFF. Without the mask the sign bits of top would overwrite left.
        context_.system.reg(UxAdvSystem::kRegViewClipPlace,
                            static_cast<int>((static_cast<std::uint32_t>(clip.getLeft()) << 16) |
                                             (static_cast<std::uint32_t>(clip.getTop()) & 0xFFFF)));
        context_.system.reg(UxAdvSystem::kRegViewClipSize,
                            static_cast<int>((static_cast<std::uint32_t>(clip.getWidth()) << 16) |
                                             (static_cast<std::uint32_t>(clip.getHeight()) & 0xFFFF)));
        context_.system.reg(UxAdvSystem::kRegViewClipBound, viewport->getClipLayerLimit());
    } else {
        // No clip is stored as the full client area without a layer limit: 800x600 gives the size
        // 0x03200258.
        context_.system.reg(UxAdvSystem::kRegViewClipPlace, 0);
        context_.system.reg(UxAdvSystem::kRegViewClipSize,
                            static_cast<int>((static_cast<std::uint32_t>(viewport->getClientWidth()) << 16) |
                                             static_cast<std::uint32_t>(viewport->getClientHeight())));
        context_.system.reg(UxAdvSystem::kRegViewClipBound, FCLayerViewport::kNoClipLayerLimit);
    }
}

void AdvSystemStage::loadViewClip(bool redraw) {
    FCLayerViewport* viewport = context_.system.mainViewport();
    if (viewport == nullptr) return;
    const auto place = static_cast<std::uint32_t>(context_.system.reg(UxAdvSystem::kRegViewClipPlace));
    const auto size = static_cast<std::uint32_t>(context_.system.reg(UxAdvSystem::kRegViewClipSize));
    int x = 0;
    int y = 0;
    int w = viewport->getClientWidth();
    int h = viewport->getClientHeight();
    int bound = FCLayerViewport::kNoClipLayerLimit;
    // A size of zero means that nothing was saved, so the defaults above, the whole client area
    // without a limit, stay in force.
    if (size != 0) {
        // Going through 16 bits brings the sign back, so 0xFFFF is -1 again. Width and height are
        // read unsigned, up to 65535.
        x = static_cast<std::int16_t>(place >> 16);
        y = static_cast<std::int16_t>(place & 0xFFFF);
        w = static_cast<int>(size >> 16);
        h = static_cast<int>(size & 0xFFFF);
        bound = context_.system.reg(UxAdvSystem::kRegViewClipBound);
    }
    {
        // The limit goes in first, so a redraw asked for by setViewClip finds it in place; the
        // block ends the lock before that call.
        FCLock hold(viewport->getViewportLock());
        viewport->setClipLayerLimit(bound);
    }
    viewport->setViewClip(x, y, w, h, redraw ? 1 : 0);
}
