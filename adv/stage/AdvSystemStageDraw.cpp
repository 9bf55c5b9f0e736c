// UxAdvSystem's base picture: draw in its steps (the picture by number, a
// colour, the screen, a region of a picture, turned or fitted to the
// screen), the forms built on it, the colour fade-outs, the picture block
// of the scene store and the picture after a movie.
#include <cmath>
#include <cstdint>

#include "adv/UxAdvSystem.h"
#include "adv/sound/AdvSystemSound.h"
#include "adv/stage/AdvSystemStage.h"
#include "adv/stage/AdvSystemStaging.h"
#include "adv/save/AdvSystemSave.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "surface/FCVSurface.h"
#include "surface/PixelMix.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// A cross-fade with its full parameter, and the cut of the picture after a
// movie.
constexpr int kDrawCrossFade = 9;
constexpr int kDrawCrossFadeParam = 16;
constexpr int kDrawCut = 1;
// The characters' leave before a colour fade.
constexpr int kDrawLeaveKind = 521;
// The leave takes this time whatever the length of the draw it precedes.
constexpr pf::ULONG kDrawLeaveTime = 500;
// Added to a draw's time for the scene sounds: a draw of 1000 fades them over 1400, so they end
// after the picture has changed.
constexpr pf::ULONG kDrawSoundTail = 400;
// Loads without the alpha plane (draw flag 0x1000).
constexpr int kDrawNoAlpha = 0x1000;
// Rotations of a region draw.
constexpr int kDrawTurnLeft = 0x10;
constexpr int kDrawTurnRight = 0x20;
// The largest scaled work surface a fit-to-screen draw makes, in pixels:
// 16384 × 16384 would take a gigabyte; a region that small is not a
// picture anyone shows.
constexpr std::int64_t kDrawScaledLimit = std::int64_t{8192} * 8192;
// The layer copy's key that makes no colour transparent.
constexpr int kDrawNoKey = -2;
// Message-window clear arguments around a transition.
constexpr int kDrawClearMode = 5;

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
int drawRound(double value) { return static_cast<int>(std::lround(value)); }

// The picture turned by 90 degrees into the target, which is made anew
// with the sides exchanged: left (counterclockwise) or right.
void drawTurn(const FCVSurface24& source, FCVSurface24& target, bool left) {
    const int w = source.getWidth();
    const int h = source.getHeight();
    // The target is remade before the copy, so source and target must be different surfaces.
    target.create(h, w);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // In a 4x3 source the top left pixel 0,0 lands at 0,3 in a left turn, the bottom left
            // corner, and at 2,0 in a right turn, the top right corner of the 3x4 target.
            const int tx = left ? y : h - 1 - y;
            const int ty = left ? w - 1 - x : x;
            *target.pixelAddress(tx, ty) = *source.pixelAddress(x, y);
        }
    }
}

}  // namespace

// ---- draw ----

void AdvSystemStage::draw(int id, int kind, int param, pf::ULONG time, pf::ULONG key, int x, int y,
                          const FCRect* region, int width, int height, int flags, pf::ULONG soundFlags, int blur) {
    FCVSurface24 picture;
    // The region that comes back is the one asked for, before any turn, scaling or cutting,
    // because drawRegionPicture changes only its own copy. The record therefore holds what a
    // repeat of the same draw would need.
    const FCRect recorded = prepareDraw(picture, id, time, key, region, width, height, flags, soundFlags, blur);
    context_.scheduler.draw(&picture, kind, static_cast<pf::DWORD>(param), time, x, y);
    recordCg(id, recorded, x, y, width, height, key, flags);
    finishDraw(id, soundFlags);
}

FCRect AdvSystemStage::prepareDraw(FCVSurface24& picture, int id, pf::ULONG time, pf::ULONG key, const FCRect* region,
                                   int width, int height, int flags, pf::ULONG soundFlags, int blur) {
    // Cleared at the start of each numbered draw; only fitToScreen sets it again, once it has
    // accepted the scaled size.
    scaled_ = false;
    // While skipping, the sounds get no fade time at all.
    context_.system.soundPart().fadeSceneSounds(soundFlags, context_.system.isDoSkip() ? 0 : time + kDrawSoundTail);
    // Paired with leaveClear in finishDraw, which tests the same flag and passes the same mode;
    // both must get the same soundFlags or the message window's clear stays open.
    if ((soundFlags & UxAdvSystem::kSceneClearMessage) != 0)
        context_.system.enterClear(time, false, kDrawClearMode, false);
    if ((flags & UxAdvSystem::kDrawClearCharacters) != 0 || (soundFlags & UxAdvSystem::kSceneClearCharacters) != 0)
        staging().clearAll(kDrawLeaveKind, kDrawLeaveTime, false);
    FCRect working;
    bool regionDraw = false;
    if (region != nullptr) {
        working = *region;
        regionDraw = true;
    }
    // The remembered region wins over one passed in. It is read here, before releaseClip further
    // down.
    if ((flags & UxAdvSystem::kDrawClipRegion) != 0) {
        working = clipRect_;
        regionDraw = true;
    }
    const pf::ULONG loadFlags = (flags & kDrawNoAlpha) != 0 ? FCVSurface24::kLoadColorOnly : 0;
    if (regionDraw)
        drawRegionPicture(picture, id, key, working, width, height, flags, blur, loadFlags);
    else
        drawWholePicture(picture, id, key, flags, blur, loadFlags);
    if ((flags & UxAdvSystem::kDrawKeepClip) == 0) releaseClip();
    // These flags act on the finished picture, after cutting and scaling, while the loaded flags
    // have already acted on the source picture.
    if ((flags & UxAdvSystem::kDrawFinishedFlags) != 0)
        surfaceFilter(picture, flags & UxAdvSystem::kDrawFinishedFlags, 0, 0, 0, 0, 0);
    return working;
}

void AdvSystemStage::finishDraw(int id, pf::ULONG soundFlags) {
    // The work surface's alpha plane has served its purpose once copyWorkRegion has run, so it
    // goes only now, after the draw.
    dropWorkAlpha();
    context_.system.resourceManager().experienceCg(id);
    if ((soundFlags & UxAdvSystem::kSceneClearMessage) != 0) context_.system.leaveClear(kDrawClearMode, false);
    context_.system.soundPart().settleSceneSounds(soundFlags);
}

void AdvSystemStage::drawWholePicture(FCVSurface24& picture, int id, pf::ULONG key, int flags, int blur,
                                      pf::ULONG loadFlags) {
    const int loadedFlags = flags & UxAdvSystem::kDrawLoadedFlags;
    if (id == UxAdvSystem::kCurrentScreen) {
        FCLayerViewport* viewport = context_.system.mainViewport();
        if (viewport == nullptr) return;
        {
            // The lock covers the size and the copy together, so no frame changes the surface
            // between them; the filter runs on the private copy after the lock is gone.
            FCLock hold(viewport->getViewportLock());
            picture.create(viewport->getClientWidth(), viewport->getClientHeight());
            viewport->getSurface().copyTo(picture, 0, 0, 0, 0, picture.getWidth(), picture.getHeight());
        }
        surfaceFilter(picture, loadedFlags, 0, 0, 0, 0, blur);
    } else if (id < 0) {
        picture.create(context_.system.viewWidth(), context_.system.viewHeight());
        // The mask drops the high bits that make the number negative and leaves the 24-bit colour.
        picture.fill(surface::swapRedBlue(static_cast<std::uint32_t>(id) & 0xFFFFFF));
    } else if (uty_createSurface(picture, id, key != 0 ? key : context_.system.dk(id, 0), loadFlags)) {
        surfaceFilter(picture, loadedFlags, 0, 0, 0, 0, blur);
    }
}

void AdvSystemStage::drawRegionPicture(FCVSurface24& picture, int id, pf::ULONG key, FCRect region, int width,
                                       int height, int flags, int blur, pf::ULONG loadFlags) {
    const int loadedFlags = flags & UxAdvSystem::kDrawLoadedFlags;
    // Every path below replaces the picture a running magnify reads.
    endMagnify();
    if (id == UxAdvSystem::kCurrentScreen) {
        enterBackup();
        if (loadedFlags != 0 || blur != 0) surfaceFilter(workSurface_, loadedFlags, 0, 0, 0, 0, blur);
    } else if (id < 0) {
        // A colour with a region: nothing is prepared, the placeholder shows.
        return;
    } else if ((flags & (kDrawTurnLeft | kDrawTurnRight)) != 0) {
        // The picture is loaded into a surface of its own, because drawTurn cannot turn the work
        // surface into itself.
        FCString path;
        context_.system.createCgFilename(path, id);
        FCVSurface24 loaded;
        loaded.load(path.getText(), loadFlags, static_cast<pf::LONG>(key != 0 ? key : context_.system.dk(id, 0)));
        const int w = loaded.getWidth();
        const int h = loaded.getHeight();
        if ((flags & kDrawTurnLeft) != 0) {
            drawTurn(loaded, workSurface_, true);
            // The region turns with the picture. With a width of 800, the region 100,50 to 300,150
            // becomes 50,500 to 150,700: the old right edge gives the new top, and 200x100 becomes
            // 100x200.
            region.set(region.getTop(), w - region.getRight(), region.getBottom(), w - region.getLeft());
        } else {
            drawTurn(loaded, workSurface_, false);
            // With a height of 600, the same region 100,50 to 300,150 becomes 450,100 to 550,300:
            // the old bottom edge gives the new left.
            region.set(h - region.getBottom(), region.getLeft(), h - region.getTop(), region.getRight());
        }
        region.normalize();
        // The turn bits are taken out because the picture has already been turned.
        surfaceFilter(workSurface_, loadedFlags & ~(kDrawTurnLeft | kDrawTurnRight), 0, 0, 0, 0, blur);
        correctDrawSrcRect(region, flags, workSurface_.getWidth(), workSurface_.getHeight());
    } else if ((flags & UxAdvSystem::kDrawFitToScreen) != 0 && context_.system.mainViewport() != nullptr &&
               (region.getWidth() != context_.system.mainViewport()->getClientWidth() ||
                region.getHeight() != context_.system.mainViewport()->getClientHeight())) {
        // A refused size ends the draw here, with the picture not created and clipRect_ unchanged.
        if (!fitToScreen(id, key, region, flags, blur, loadFlags)) return;
    } else {
        if (uty_createSurface(workSurface_, id, key != 0 ? key : context_.system.dk(id, 0), loadFlags) &&
            (loadedFlags != 0 || blur != 0))
            surfaceFilter(workSurface_, loadedFlags, 0, 0, 0, 0, blur);
        correctDrawSrcRect(region, flags, workSurface_.getWidth(), workSurface_.getHeight());
    }
    // Nothing is copied from outside the picture.
    if (!region.intersect(0, 0, workSurface_.getWidth(), workSurface_.getHeight())) return;
    // Kept in work surface coordinates, so after a turn or a scaling it differs from the region
    // recorded by recordCg. createClipper passes it on with an event mask, and kDrawClipRegion
    // draws from it.
    clipRect_ = region;
    copyWorkRegion(picture, region, width, height);
}

// Scales the whole picture, not just the region, into the work surface and moves the region along.
// For a 1600x1200 picture, the region 200,150 to 600,450 and an 800x600 client area, both factors
// are 2: the work surface becomes 3200x2400 and the region 400,300 to 1200,900.
bool AdvSystemStage::fitToScreen(int id, pf::ULONG key, FCRect& region, int flags, int blur, pf::ULONG loadFlags) {
    FCString path;
    context_.system.createCgFilename(path, id);
    FCVSurface24 loaded;
    loaded.load(path.getText(), loadFlags, static_cast<pf::LONG>(key != 0 ? key : context_.system.dk(id, 0)));
    surfaceFilter(loaded, flags & UxAdvSystem::kDrawLoadedFlags, 0, 0, 0, 0, blur);
    correctDrawSrcRect(region, flags, loaded.getWidth(), loaded.getHeight());
    // A region without extent, or outside the picture, fits the whole
    // picture.
    if (region.getWidth() < 1 || region.getHeight() < 1 ||
        !region.intersect(0, 0, loaded.getWidth(), loaded.getHeight()))
        region.set(0, 0, loaded.getWidth(), loaded.getHeight());
    FCLayerViewport* viewport = context_.system.mainViewport();
    const int clientWidth = viewport->getClientWidth();
    const int clientHeight = viewport->getClientHeight();
    // The two factors are independent, so a region with other proportions than the client area is
    // stretched to fill it.
    const float sx = static_cast<float>(clientWidth) / static_cast<float>(region.getWidth());
    const float sy = static_cast<float>(clientHeight) / static_cast<float>(region.getHeight());
    const int workWidth = drawRound(static_cast<double>(loaded.getWidth()) * sx);
    const int workHeight = drawRound(static_cast<double>(loaded.getHeight()) * sy);
    // The product is taken in 64 bits because a small region makes it huge: 16x12 of a 1600x1200
    // picture on an 800x600 client area asks for 80000x60000, 4.8 billion pixels, more than an int
    // holds. The refusal comes before the scale members and the work surface are touched.
    if (workWidth < 1 || workHeight < 1 || std::int64_t{workWidth} * workHeight > kDrawScaledLimit) return false;
    scaled_ = true;
    scaleX_ = sx;
    scaleY_ = sy;
    const int left = drawRound(static_cast<double>(region.getLeft()) * sx);
    const int top = drawRound(static_cast<double>(region.getTop()) * sy);
    // Right and bottom are counted from the rounded left and top, not scaled themselves, so
    // rounding cannot make the region a pixel larger or smaller than the client area.
    region.set(left, top, left + clientWidth, top + clientHeight);
    workSurface_.create(workWidth, workHeight);
    loaded.resample(workSurface_, FCRect(0, 0, workWidth, workHeight),
                    FCRect(0, 0, loaded.getWidth(), loaded.getHeight()));
    return true;
}

void AdvSystemStage::copyWorkRegion(FCVSurface24& picture, const FCRect& region, int width, int height) {
    // A negative side stands for the view's size, which is why the forms below pass -1; zero is
    // taken as given. The region is resampled to this size, so it is stretched when the two
    // differ.
    picture.create(width >= 0 ? width : context_.system.viewWidth(),
                   height >= 0 ? height : context_.system.viewHeight());
    const FCRect whole(0, 0, picture.getWidth(), picture.getHeight());
    if (workSurface_.isAlphaEnabled()) {
        // The picture needs its own alpha plane before resampleAlpha can write to it, and gets one
        // only when the work surface has one.
        picture.createAlpha(0);
        workSurface_.resampleAlpha(picture, whole, region);
    }
    // The colour alone: the work surface's alpha plane off for the copy.
    const pf::BYTE workFlags = workSurface_.getFlags();
    workSurface_.setFlags(static_cast<pf::BYTE>(workFlags | FCVSurface24::kAlphaOff));
    workSurface_.resample(picture, whole, region);
    // The whole flag byte is put back, so the switch lasts for this one copy and dropWorkAlpha
    // finds the flags as they were.
    workSurface_.setFlags(workFlags);
}

void AdvSystemStage::dropWorkAlpha() {
    if (isPrepareWork24() && workSurface_.isAlphaEnabled()) workSurface_.deleteAlpha();
}

void AdvSystemStage::recordCg(int id, const FCRect& region, int x, int y, int width, int height, pf::ULONG key,
                              int flags) {
    if (id == UxAdvSystem::kCurrentScreen) {
        // Drawing the screen again leaves the recorded picture in place and only adds the new
        // flags to it, so the record keeps the number it started from.
        cgState_.flags |= static_cast<pf::ULONG>(flags & UxAdvSystem::kDrawLoadedFlags);
        return;
    }
    cgState_.id = id;
    cgState_.region = region;
    cgState_.x = x;
    cgState_.y = y;
    cgState_.width = width;
    cgState_.height = height;
    cgState_.key = key;
    // Only the low 16 bits of the flags are recorded.
    cgState_.flags = static_cast<pf::ULONG>(flags) & 0xFFFF;
    cgState_.viewWidth = context_.system.viewWidth();
    cgState_.viewHeight = context_.system.viewHeight();
}

// ---- The forms built on draw ----

void AdvSystemStage::draw(const char* file, int kind, int param, pf::ULONG time, pf::ULONG key, pf::ULONG flags) {
    // Unlike the numbered draw, this form leaves the scene sounds, the message window and the
    // picture record alone. A null file still goes to the scheduler, with an empty picture, and a
    // key of zero is passed on without a default from dk.
    FCVSurface24 picture;
    if (file != nullptr)
        picture.load(file, (flags & kDrawNoAlpha) != 0 ? FCVSurface24::kLoadColorOnly : 0, static_cast<pf::LONG>(key));
    if ((flags & UxAdvSystem::kDrawKeepClip) == 0) releaseClip();
    const int finished = static_cast<int>(flags) & UxAdvSystem::kDrawFinishedFlags;
    if (finished != 0) surfaceFilter(picture, finished, 0, 0, 0, 0, 0);
    context_.scheduler.draw(&picture, kind, static_cast<pf::DWORD>(param), time, 0, 0);
    dropWorkAlpha();
}

void AdvSystemStage::paint(pf::ULONG colour, int kind, int param, pf::ULONG time, int flags) {
    // The colour travels as a picture number with kColourPicture set, which drawWholePicture turns
    // into a filled picture of the view's size.
    draw(static_cast<int>(colour | UxAdvSystem::kColourPicture), kind, param, time, 0, 0, 0, nullptr, -1, -1, flags, 0,
         0);
}

void AdvSystemStage::drawFadeCg(int id, pf::ULONG time, int x, int y, int w, int h) {
    // The corner and size become edges, so x 10 and w 100 end at 110. When x is kNoValue the
    // rectangle is not used and the whole picture is drawn.
    const FCRect region(x, y, x + w, y + h);
    draw(id, kDrawCrossFade, kDrawCrossFadeParam, time, 0, 0, 0, x == AdvServices::kNoValue ? nullptr : &region, -1, -1,
         0, 0, 0);
}

void AdvSystemStage::fadeOutCg(pf::ULONG time, pf::ULONG colour, pf::ULONG soundFlags, pf::ULONG soundTime) {
    const bool skipping = context_.system.isDoSkip();
    // The sounds' own time is added to the picture's: 1000 with a soundTime of 400 makes 1400.
    // Skipping sets both fades to zero.
    context_.system.soundPart().fadeSceneSounds(soundFlags, skipping ? 0 : soundTime + time);
    if ((soundFlags & UxAdvSystem::kSceneClearMessage) != 0)
        context_.system.enterClear(skipping ? 0 : time, true, kDrawClearMode, false);
    if ((soundFlags & UxAdvSystem::kSceneClearCharacters) != 0)
        staging().clearAll(kDrawLeaveKind, kDrawLeaveTime, false);
    // The sound flags are passed as 0 because this method does the message, character and sound
    // steps itself; passing them on would run those steps twice.
    draw(static_cast<int>(colour | UxAdvSystem::kColourPicture), kDrawCrossFade, kDrawCrossFadeParam,
         skipping ? 0 : time, 0, 0, 0, nullptr, -1, -1, 0, 0, 0);
    if ((soundFlags & UxAdvSystem::kSceneClearMessage) != 0) context_.system.leaveClear(kDrawClearMode, false);
    context_.system.soundPart().settleSceneSounds(soundFlags);
}

void AdvSystemStage::fadeOutCg(pf::ULONG time, pf::ULONG colour, AdvServices::Character& c) {
    c.leave(kDrawLeaveKind, 0, -1, -1, 0);
    // Flags of 0 leave the message window and the other characters in place; only the named
    // character has been sent off.
    fadeOutCg(time, colour, 0, kDrawSoundTail);
}

void AdvSystemStage::fadeOutCg(pf::ULONG time, pf::ULONG colour, AdvServices::Character& c1,
                               AdvServices::Character& c2) {
    c1.leave(kDrawLeaveKind, 0, -1, -1, 0);
    c2.leave(kDrawLeaveKind, 0, -1, -1, 0);
    fadeOutCg(time, colour, 0, kDrawSoundTail);
}

// A cut is a fade of no length; with music the sound flag 1 is set, and those sounds still get
// kDrawSoundTail to fade.
void AdvSystemStage::cutOutCg(pf::ULONG colour, bool music) { fadeOutCg(0, colour, music ? 1 : 0, kDrawSoundTail); }

// The first argument is not used: the picture changes at once whatever time is given.
void AdvSystemStage::cutOutCg(pf::ULONG, pf::ULONG colour, AdvServices::Character& c) { fadeOutCg(0, colour, c); }

void AdvSystemStage::cutOutCg(pf::ULONG, pf::ULONG colour, AdvServices::Character& c1, AdvServices::Character& c2) {
    fadeOutCg(0, colour, c1, c2);
}

// ---- The picture after a movie ----

void AdvSystemStage::videoCallback(int phase, pf::ULONG picture, int layer) {
    // Phases other than -1 and 0 change nothing.
    if (phase != -1 && phase != 0) return;
    const bool colour = (picture & UxAdvSystem::kColourPicture) != 0;
    // Layer -1 stands for the base picture, which goes through the numbered draw and so is
    // recorded too. A number that is neither a colour nor at least kFirstPicture leaves the
    // picture as it is.
    if (layer == -1) {
        if (colour || picture >= UxAdvSystem::kFirstPicture)
            draw(static_cast<int>(picture), kDrawCut, 0, 0, 0, 0, 0, nullptr, -1, -1, 0, 0, 0);
        return;
    }
    FCLayerViewport* viewport = context_.system.mainViewport();
    if (viewport == nullptr || layer < 0 || layer >= FCLayerViewport::kLayerCount || !viewport->isLayerInUse(layer))
        return;
    FCLayerSurface* target = viewport->getLayer(layer);
    if (colour) {
        FCLock hold(viewport->getViewportLock());
        UxLayerSurface& surface = target->getSurface();
        const std::uint32_t rgb = picture & 0xFFFFFF;
        if (FCVSurface* indexed = surface.surface8()) {
            // An indexed surface cannot take the colour itself, so palette entry 1 is set to it
            // and the surface filled with index 1: 0x336699 sets 51, 102, 153. Other surfaces are
            // filled with the value directly.
            indexed->setPaletteEntry(1, static_cast<int>(rgb >> 16), static_cast<int>((rgb >> 8) & 0xFF),
                                     static_cast<int>(rgb & 0xFF));
            surface.fill(1, nullptr, nullptr);
        } else {
            surface.fill(rgb, nullptr, nullptr);
        }
    } else if (picture >= UxAdvSystem::kFirstPicture) {
        const int id = static_cast<int>(picture);
        FCString path;
        context_.system.createCgFilename(path, id);
        UxLayerSurface loaded;
        // Loading happens outside the lock and only the copy inside it, so frames do not wait for
        // the file. If it fails the layer keeps its content, though the redraw below is still
        // requested.
        if (uty_createSurface(loaded, path.getText(), context_.system.dk(id, 0), 0)) {
            FCLock hold(viewport->getViewportLock());
            loaded.copyTo(target->getSurface(), kDrawNoKey);
        }
    }
    // The redraw waits for a frame: outside the lock the frame takes.
    context_.scheduler.update(layer);
}
