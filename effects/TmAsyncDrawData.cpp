/*
 * Holds what one draw needs: the picture and its origin, the destination box, the code with its
 * parameter and mask, and the objects a running draw owns. The setters turn negative sizes and
 * default parameters into real values, after which clipRect gives the area to draw. Pictures and
 * masks are borrowed and must outlive the job, while the kept layer copy, the mask animation and
 * its frame are owned. For an animated mask, openMaskAnimation must succeed before drawMaskFrame
 * can decode a frame and blend old and new picture through it.
 */
#include "effects/TmAsyncDrawData.h"

#include <cstdlib>

#include "animation/UxDeltaAnimation.h"
#include "foundation/FCFileUty.h"
#include "host/scobjLayerViewport.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerViewport.h"

TmAsyncDrawData::TmAsyncDrawData() = default;

TmAsyncDrawData::~TmAsyncDrawData() = default;

// Unlike the copy assignment, a move takes the owned objects along.
TmAsyncDrawData::TmAsyncDrawData(TmAsyncDrawData&& other) noexcept = default;

TmAsyncDrawData& TmAsyncDrawData::operator=(const TmAsyncDrawData& other) {
    // Without this test, assigning a job to itself would destroy its own kept copy and animation
    // below.
    if (this == &other) return *this;
    picture8 = other.picture8;
    picture24 = other.picture24;
    duration = other.duration;
    code = other.code;
    layer = other.layer;
    x = other.x;
    y = other.y;
    width = other.width;
    height = other.height;
    sourceX = other.sourceX;
    sourceY = other.sourceY;
    mask = other.mask;
    maskX = other.maskX;
    maskY = other.maskY;
    param = other.param;
    flags = other.flags;
    maskLevel = other.maskLevel;
    sourceWidth = other.sourceWidth;
    sourceHeight = other.sourceHeight;
    alphaToo = other.alphaToo;
    fileName = other.fileName;
    // Owned objects are not shared between jobs. The target's earlier ones go too, as they belong
    // to the job it held before; fileName was copied, so the animation can be opened again.
    keptCopy.reset();
    maskAnimation.reset();
    maskFrame.reset();
    return *this;
}

// ---- Filling the job ----

void TmAsyncDrawData::setSource(int newCode, pf::DWORD newParam, FCVSurface* newMask, int newMaskX, int newMaskY,
                                pf::DWORD newFlags) {
    code = newCode;
    param = newParam;
    // For a cross-fade the parameter is the level reached at the end of the duration: kOpaqueLevel
    // fades evenly over all of it, and twice that is opaque at half time. The other codes pass it
    // to calc, with 0 as the default.
    if (param == kDefaultParam) param = code == 9 || code == 520 ? kOpaqueLevel : 0;
    mask = newMask;
    maskX = newMaskX;
    maskY = newMaskY;
    flags = newFlags;
}

// param and duration keep their values, so the caller sets the duration itself; kDefaultParam
// there takes the animation's own wait in openMaskAnimation.
void TmAsyncDrawData::setSourceFile(int newCode, const char* name, FCVSurface* newMask, int newMaskX,
                                    int newMaskY) {
    code = newCode;
    mask = newMask;
    maskX = newMaskX;
    maskY = newMaskY;
    flags = 0;
    fileName = name != nullptr ? name : "";
}

void TmAsyncDrawData::setPicture(FCVSurface* picture, int newSourceX, int newSourceY, int newSourceWidth,
                                 int newSourceHeight) {
    picture8 = picture;
    // At most one picture pointer is set, which is how later code tells 8-bit from 32-bit. Both
    // are settled before setSourceArea, which tests them.
    picture24 = nullptr;
    // An 8-bit picture can report a negative height, so only its magnitude counts as a size.
    setSourceArea(picture != nullptr ? picture->getWidth() : 0, picture != nullptr ? std::abs(picture->getHeight()) : 0,
                  newSourceX, newSourceY, newSourceWidth, newSourceHeight);
}

void TmAsyncDrawData::setPicture(FCVSurface24* picture, int newSourceX, int newSourceY, int newSourceWidth,
                                 int newSourceHeight) {
    picture24 = picture;
    picture8 = nullptr;
    setSourceArea(picture != nullptr ? picture->getWidth() : 0, picture != nullptr ? picture->getHeight() : 0,
                  newSourceX, newSourceY, newSourceWidth, newSourceHeight);
}

void TmAsyncDrawData::setSourceArea(int pictureWidth, int pictureHeight, int newSourceX, int newSourceY,
                                    int newSourceWidth, int newSourceHeight) {
    sourceX = newSourceX;
    sourceY = newSourceY;
    const bool hasPicture = picture8 != nullptr || picture24 != nullptr;
    // A negative size means the whole picture even when the origin is not 0: 100 wide from 30
    // still gives 100, and clipRect takes the origin off. Without a picture, a negative size is
    // stored unchanged.
    sourceWidth = hasPicture && newSourceWidth < 0 ? pictureWidth : newSourceWidth;
    sourceHeight = hasPicture && newSourceHeight < 0 ? pictureHeight : newSourceHeight;
}

void TmAsyncDrawData::setPicture(UxLayerSurface* surface, int newSourceX, int newSourceY, int newSourceWidth,
                                 int newSourceHeight) {
    // A null surface, or one with neither kind of picture, leaves the job's earlier picture in
    // place.
    if (surface == nullptr) return;
    if (surface->surface8() != nullptr) {
        setPicture(static_cast<FCVSurface*>(surface->surface8()), newSourceX, newSourceY, newSourceWidth,
                   newSourceHeight);
    } else if (surface->surface24() != nullptr) {
        setPicture(static_cast<FCVSurface24*>(surface->surface24()), newSourceX, newSourceY, newSourceWidth,
                   newSourceHeight);
    }
}

void TmAsyncDrawData::setDestination(scobjLayerViewport* view, int newLayer, int newX, int newY, int newWidth,
                                     int newHeight) {
    // The layer comes first, because the size lookups below read it to choose between client area
    // and layer.
    layer = newLayer;
    x = newX;
    y = newY;
    width = newWidth < 0 ? destinationWidth(view) : newWidth;
    height = newHeight < 0 ? destinationHeight(view) : newHeight;
}

int TmAsyncDrawData::destinationWidth(scobjLayerViewport* view) const {
    // A missing view, viewport or layer gives size 0, which leaves clipRect an empty area and ends
    // the draw on its first tick.
    if (view == nullptr) return 0;
    if (layer < 0) {
        const FCLayerViewport* viewport = view->getViewport();
        return viewport != nullptr ? viewport->getClientWidth() : 0;
    }
    const UxLayerSurface* surface = view->getLayerSurface(layer);
    return surface != nullptr ? surface->width() : 0;
}

int TmAsyncDrawData::destinationHeight(scobjLayerViewport* view) const {
    if (view == nullptr) return 0;
    if (layer < 0) {
        const FCLayerViewport* viewport = view->getViewport();
        return viewport != nullptr ? viewport->getClientHeight() : 0;
    }
    const UxLayerSurface* surface = view->getLayerSurface(layer);
    return surface != nullptr ? surface->height() : 0;
}

void TmAsyncDrawData::keepLayerCopy(const UxLayerSurface* surface) {
    if (surface == nullptr) return;
    if (keptCopy != nullptr) {
        keptCopy->assign(*surface);
    } else {
        keptCopy = std::make_unique<UxLayerSurface>(*surface);
    }
}

void TmAsyncDrawData::setKeptCopy(const FCVSurface* surface) {
    if (surface == nullptr) return;
    if (keptCopy == nullptr) keptCopy = std::make_unique<UxLayerSurface>();
    keptCopy->setSurface(*surface);
}

bool TmAsyncDrawData::needsSnapshot() const {
    // Codes 20, 518 and 530 are left out, since their steps only lay the new picture over the
    // base. Without a snapshot, drawOld does nothing.
    return (code >= 9 && code <= 19) || (code >= 21 && code <= 23) || (code >= 26 && code <= 37) ||
           (code >= 81 && code <= 88) || code == 520 || code == 531;
}

bool TmAsyncDrawData::clipRect(scobjLayerViewport* /*view*/, FCRect* out) const {
    int pictureWidth = 0;
    int pictureHeight = 0;
    if (picture8 != nullptr) {
        pictureWidth = picture8->getWidth();
        pictureHeight = std::abs(picture8->getHeight());
    } else if (picture24 != nullptr) {
        pictureWidth = picture24->getWidth();
        pictureHeight = picture24->getHeight();
    } else {
        return false;
    }
    FCRect area(x, y, x + width, y + height);
    area.normalize();
    // The picture reaches only as far as its size less the origin. At x 10 with width 640, a
    // picture 100 wide read from 20 covers 10 to 90, so the area is 80 wide.
    FCRect placed(x, y, x + pictureWidth - sourceX, y + pictureHeight - sourceY);
    placed.normalize();
    if (!area.intersect(placed)) return false;
    if (out != nullptr) *out = area;
    return !area.isEmpty();
}

// ---- The animated mask ----

void TmAsyncDrawData::openMaskAnimation() {
    if (fileName.isEmpty()) return;
    maskAnimation.reset();
    maskFrame.reset();
    // A missing file is no error here: the draw then ends at its first
    // frame step (the loader would ask the player to retry).
    if (!FCFileUty::exists(fileName.getText())) return;
    // Loaded into a local first, so a failed load or an empty size leaves maskAnimation null and
    // the draw goes straight to its final mask.
    auto animation = std::make_unique<UxDeltaAnimation>();
    if (!animation->load(fileName.getText(), 0, 0) || animation->getWidth() <= 0 || animation->getHeight() <= 0) {
        return;
    }
    maskFrame = std::make_unique<FCVSurface>(animation->getWidth(), animation->getHeight(), 0);
    // This replaces the duration of the job's own copy, which exec and stepMaskAnimation then use
    // as the time per frame.
    if (duration == kDefaultParam) duration = static_cast<pf::DWORD>(animation->getDefaultWait());
    maskAnimation = std::move(animation);
}

bool TmAsyncDrawData::drawMaskFrame(FCVSurface24& destination, const FCVSurface24* old, bool compose) {
    if (maskAnimation == nullptr || maskFrame == nullptr) return false;
    // A looping animation comes back to its start (2): its frames have run
    // out as well, so that a draw always ends.
    if (maskAnimation->decodePage(*maskFrame) != 1) return false;
    // The frame is decoded even when it is not composed, so a late draw can catch up. With
    // interval 50, last due time 1000 and now 1120, the frame for 1050 is only decoded and the one
    // for 1100 is drawn.
    if (compose) composeMask(destination, old, *maskFrame);
    return true;
}

void TmAsyncDrawData::composeMask(FCVSurface24& destination, const FCVSurface24* old, const FCVSurface& frame) const {
    // The blend needs both sides: without a snapshot or a 32-bit picture the destination stays as
    // it is.
    if (old == nullptr || picture24 == nullptr) return;
    picture24->crossFade(destination, *old, frame, x, y, sourceX, sourceY, width, height);
}
