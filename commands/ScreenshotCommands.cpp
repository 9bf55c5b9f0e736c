// Pictures of the screen: SCREENSHOT copies what a monitor shows of the
// game's windows into a layer or a picture file, SNAPSHOT renders the
// game's layers into a GYU file of a chosen size. Files and folders a
// script names always lie in the user-data folder: "%UserFolder%" or a
// relative name is taken there; an absolute name or a ".." part writes
// nothing, and folders made for them only let the player in.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "commands/CommandBounds.h"
#include "foundation/Diagnostic.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCLock.h"
#include "foundation/FCPathName.h"
#include "foundation/FCRect.h"
#include "effects/UxAsyncSubsystem.h"
#include "host/UxMonitorManager.h"
#include "host/scobjLayerViewport.h"
#include "platform/windows/Monitor.h"
#include "surface/FCVSurface24.h"
#include "surface/UxGyuImage.h"
#include "surface/UxLayerSurface.h"
#include "surface/UxPNG.h"
#include "system/CMD_DATA.h"
#include "system/CommandFields.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// A side the script leaves at 0 (or out of bounds) is 16 pixels.
constexpr int kScreenshotDefaultSide = 16;

bool screenshotSeparator(char c) { return c == '\\' || c == '/'; }

// The side, or 16 when it is not one a command may make.
int screenshotSide(int side) { return CommandBounds::isSide(side) ? side : kScreenshotDefaultSide; }

// The size of a rectangle the script gave: 16 x 16 without one or when a
// side is 0.
void screenshotSize(const FCRect* rect, int& width, int& height) {
    width = kScreenshotDefaultSide;
    height = kScreenshotDefaultSide;
    // One side of 0 discards the other side too: 0 x 200 gives 16 x 16, not 16 x 200. A side that
    // is merely out of bounds is replaced alone by screenshotSide below.
    if (rect == nullptr || rect->getWidth() == 0 || rect->getHeight() == 0) return;
    width = screenshotSide(rect->getWidth());
    height = screenshotSide(rect->getHeight());
}

// Null while the system has no view, so each command checks the result before using it.
FCLayerViewport* screenshotViewport(PelorinSystem& system) {
    return system.view() != nullptr ? system.view()->getViewport() : nullptr;
}

void screenshotShowLayer(PelorinSystem& system, int slot) {
    if (scobjLayerViewport* view = system.view()) view->showLayer(slot, 1, -1);
}

}  // namespace

// Fills the picture from one monitor. The game's own monitor is first turned into an index by
// asking which monitor holds the display window; other values go on as they are. Returns false
// without a viewport or a monitor index, and callers then stop before they change a layer or write
// a file.
bool PelorinSystem::screenshotCapture(FCVSurface24& picture, int monitor, pf::DWORD flags, const FCRect* source) {
    UxMonitorManager monitors;
    // The list belongs to this call and is built anew, so the index found below must not be kept
    // for a later capture.
    monitors.enumerate(true);
    int index = monitor;
    if (monitor == kScreenshotGameMonitor) {
        FCLayerViewport* viewport = screenshotViewport(*this);
        if (viewport == nullptr) return false;
        pf::MONITORINFOEXA info{};
        index = monitors.monitorOfWindow(info, viewport->getDisplayHwnd(), pf::MONITOR_DEFAULTTONEAREST);
        if (index < 0) return false;
    }
    // Only the capture bits go on; the remaining flags steer the commands in this file.
    return monitors.screenshot(picture, index, flags & kScreenshotCaptureBits, source);
}

// Takes one of three ways. A layer with a 32-bit picture keeps its size and is captured over, or,
// with kScreenshotAreaSize, takes the size of the capture. Any other slot gets a new layer. In
// each way the capture comes before the first change, so a failed one leaves the layer as it was.
// The level argument counts only for a new layer; an existing 32-bit one keeps its own.
void PelorinSystem::screenshotToLayer(int slot, int monitor, pf::DWORD flags, const FCRect* source,
                                      const FCRect* destination, int level) {
    FCLayerViewport* viewport = screenshotViewport(*this);
    if (viewport == nullptr || slot < 0 || slot >= FCLayerViewport::kLayerCount) return;
    // The layer's picture, copied out under the lock: the capture runs
    // without it.
    FCVSurface24 held(false);
    int transparent = FCLayerSurface::kNoTransparentColour;
    int layerLevel = 0;
    int priority = slot;
    FCRect placed;
    {
        FCLock hold(viewport->getViewportLock());
        FCLayerSurface* layer = viewport->isLayerInUse(slot) ? viewport->getLayer(slot) : nullptr;
        // A layer in use with another kind of surface leaves held empty, so it is treated like a
        // free slot and created anew below.
        if (layer != nullptr && layer->getSurface().getKind() == UxLayerSurface::k32Bit &&
            layer->getSurface().surface24() != nullptr) {
            held.copyFrom(*layer->getSurface().surface24());
            // Colour, level, priority and position are saved now because createLayer takes them
            // all again if the layer has to be remade in another size.
            transparent = layer->transparentColor(true);
            layerLevel = layer->getLevel();
            priority = layer->getPriority();
            layer->getRects(nullptr, &placed);
        }
    }
    FCVSurface24 captured(false);
    if (held.hasBitmap()) {
        if ((flags & kScreenshotAreaSize) == 0) {
            if (!screenshotCapture(held, monitor, flags, source)) return;
            FCLock hold(viewport->getViewportLock());
            // The lock was released during the capture, so the slot may have been emptied
            // meanwhile; the use found earlier no longer counts.
            if (viewport->isLayerInUse(slot))
                held.copyToLayer(viewport->getLayer(slot)->getSurface(), 0, 0, 0, 0, held.getWidth(), held.getHeight());
            screenshotShowLayer(*this, slot);
            return;
        }
        // Only a starting size: everything below reads the width and height back from the picture
        // after the capture.
        captured.create(kScreenshotDefaultSide, kScreenshotDefaultSide);
        if (!screenshotCapture(captured, monitor, flags, source)) return;
        FCLock hold(viewport->getViewportLock());
        // With equal sizes the layer stays as it is and only its pixels are replaced, by the copy
        // at the end of the method.
        if (captured.getWidth() != held.getWidth() || captured.getHeight() != held.getHeight())
            viewport->createLayer(slot, captured.getWidth(), captured.getHeight(), 0, 0, captured.getWidth(),
                                  captured.getHeight(), placed.getLeft(), placed.getTop(), captured.getWidth(),
                                  captured.getHeight(), 0, 0, transparent, layerLevel, priority, kScreenshotFullColour);
    } else {
        int width = 0;
        int height = 0;
        screenshotSize(destination, width, height);
        captured.create(width, height);
        // Without a destination rectangle there is no size to scale to, so the area size is forced
        // and the 16 x 16 picture made above is again only a start.
        const pf::DWORD captureFlags = destination != nullptr ? flags : flags | kScreenshotAreaSize;
        if (!screenshotCapture(captured, monitor, captureFlags, source)) return;
        const int x = destination != nullptr ? destination->getLeft() : 0;
        const int y = destination != nullptr ? destination->getTop() : 0;
        FCLock hold(viewport->getViewportLock());
        viewport->createLayer(slot, captured.getWidth(), captured.getHeight(), 0, 0, captured.getWidth(),
                              captured.getHeight(), x, y, captured.getWidth(), captured.getHeight(), 0, 0,
                              FCLayerSurface::kNoTransparentColour, level, slot, kScreenshotFullColour);
    }
    // Both ways that created or kept a layer in the blocks above have let go of their lock at the
    // block's end, so the slot is checked once more before the copy.
    FCLock hold(viewport->getViewportLock());
    if (!viewport->isLayerInUse(slot)) return;
    captured.copyToLayer(viewport->getLayer(slot)->getSurface(), 0, 0, 0, 0, captured.getWidth(),
                         captured.getHeight());
    screenshotShowLayer(*this, slot);
}

// Resolves the name first, then captures, then makes the folder, and writes last. A refused name
// therefore costs no capture, and a failed capture leaves no new folder behind.
void PelorinSystem::screenshotToFile(int kind, int monitor, pf::DWORD flags, const FCRect* source,
                                     const FCRect* destination, const char* name) {
    FCString path;
    if (!userDataFile(name, path)) return;
    int width = kScreenshotDefaultSide;
    int height = kScreenshotDefaultSide;
    // The destination's size wins over the source's: with no destination and a source of 320 x 200
    // the picture is 320 x 200, and with neither it is 16 x 16. With kScreenshotAreaSize the 16 x
    // 16 is only what the capture starts from.
    if ((flags & kScreenshotAreaSize) == 0) screenshotSize(destination != nullptr ? destination : source, width, height);
    FCVSurface24 picture(width, height);
    if (!screenshotCapture(picture, monitor, flags, source)) return;
    // Without this flag the folder is not looked at, and a write that throws CannotWriteException
    // ends quietly below.
    if ((flags & kScreenshotMakeFolder) != 0) {
        FCString folderPath;
        FCPathName(path.getText()).getFolder(folderPath, false);
        if (!folderPath.isEmpty() && !FCFileUty::isFolder(folderPath.getText()) &&
            !FCFileUty::createFolder(folderPath.getText(), true))
            return;
    }
    try {
        // The last branch takes every other kind as a bitmap; cmdScreenshot lets only the three
        // file kinds through.
        if (kind == kScreenshotGyu)
            UxGyuImage::saveSurfaceWithText(&picture, nullptr, path.getText(), 0, kScreenshotGyuOptions, nullptr, 0);
        else if (kind == kScreenshotPng)
            UxPNG::saveSurface(path.getText(), picture, true);
        else
            picture.saveBmp(path.getText());
    } catch (const CannotWriteException&) {
        // A file that cannot be written is not written.
    }
}

void PelorinSystem::cmdScreenshot(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const CommandFields f(record.strings[0], 14, ",", true);
    const int monitor = f.toInt(0);
    const int kind = f.toInt(1);
    const auto flags = static_cast<pf::DWORD>(f.toULong(3));
    FCRect sourceRect;
    FCRect destinationRect;
    sourceRect.setXYWH(f.toInt(4), f.toInt(5), f.toInt(6), f.toInt(7));
    destinationRect.setXYWH(f.toInt(8), f.toInt(9), f.toInt(10), f.toInt(11));
    // The rectangles are always read, but count only when their flag is set. A null pointer means
    // not given, which differs from a given rectangle of zeros: a null destination for a new layer
    // also forces the area size.
    const FCRect* source = (flags & kScreenshotSourceGiven) != 0 ? &sourceRect : nullptr;
    const FCRect* destination = (flags & kScreenshotDestinationGiven) != 0 ? &destinationRect : nullptr;
    const int level = (flags & kScreenshotLevelGiven) != 0 ? f.toInt(12) : kScreenshotLevel;
    // The game's monitor is exempt from the range because screenshotCapture replaces that value
    // with a real index.
    if (monitor != kScreenshotGameMonitor && (monitor < kScreenshotVirtualScreen || monitor > kScreenshotLastMonitor))
        return;
    if (kind == kScreenshotLayer) {
        screenshotToLayer(cmdLid2lid(f.toInt(2)), monitor, flags, source, destination, level);
    } else if (kind == kScreenshotGyu || kind == kScreenshotPng || kind == kScreenshotBmp) {
        // A file needs both the flag and a name; either one alone writes nothing.
        if ((flags & kScreenshotFileGiven) == 0 || f.text(13).isEmpty()) return;
        screenshotToFile(kind, monitor, flags, source, destination, f.text(13).getText());
    }
}

// Works out the picture's size, then the path, and renders only when both hold, so a rejected
// command costs no rendering. The screen is drawn at the view's full size and resampled afterwards
// if another size was asked for.
void PelorinSystem::cmdSnapshot(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector&, SelectItemManager* const) {
    FCLayerViewport* viewport = screenshotViewport(*this);
    const int screenWidth = viewWidth();
    const int screenHeight = viewHeight();
    if (viewport == nullptr || screenWidth < 1 || screenHeight < 1) return;
    const CommandFields f(record.strings[0], 7, ",");
    const auto flags = static_cast<pf::DWORD>(f.toULong(1));
    const bool keepAspect = (flags & kSnapshotKeepAspect) != 0;
    // Held in 64 bits so that the products for the aspect ratio below do not overflow.
    const long long givenWidth = f.toInt(2);
    const long long givenHeight = f.toInt(3);
    long long width = screenWidth;
    long long height = screenHeight;
    FCRect target(0, 0, screenWidth, screenHeight);
    if (givenWidth <= 0 && givenHeight > 0) {
        height = givenHeight;
        // On a 1280 x 720 view a given height of 360 makes the width 1280 * 360 / 720 = 640;
        // without the flag the width stays 1280.
        if (keepAspect) width = screenWidth * givenHeight / screenHeight;
        target.set(0, 0, static_cast<pf::LONG>(width), static_cast<pf::LONG>(height));
    } else if (givenWidth > 0 && givenHeight <= 0) {
        width = givenWidth;
        if (keepAspect) height = screenHeight * givenWidth / screenWidth;
        target.set(0, 0, static_cast<pf::LONG>(width), static_cast<pf::LONG>(height));
    } else if (givenWidth > 0 && givenHeight > 0) {
        width = givenWidth;
        height = givenHeight;
        if (keepAspect) target.fitInto(static_cast<pf::LONG>(width), static_cast<pf::LONG>(height));
    }
    // Capped before the narrowing to int, since a width of 4294967396 would otherwise turn into
    // 100 and pass as a proper side.
    if (!CommandBounds::isSide(static_cast<int>(std::min(width, 1LL << 30))) ||
        !CommandBounds::isSide(static_cast<int>(std::min(height, 1LL << 30))))
        return;

    // The folder, and the file's name in it.
    FCString folder(f.text(5));
    // The name is appended directly to this text, so a folder must end in a separator. The empty
    // test comes first because the last character is read at length less one.
    if (!folder.isEmpty() && !screenshotSeparator(folder.getText()[folder.getLength() - 1])) folder.append("\\");
    FCString name;
    if ((flags & kSnapshotNameExpression) != 0) {
        // A copy, because evaluating the expression moves the string's cursor.
        FCString expression(f.text(6));
        char digits[16];
        // A value of 255 names the file 000000ff.gyu. Eight digits, the extension and the
        // terminator take 13 of the 16 characters.
        std::snprintf(digits, sizeof digits, "%08x.gyu", static_cast<unsigned>(calcExpression(expression, holder)));
        name = digits;
    } else {
        name = f.text(6);
    }
    // Subfolders may come only from the folder field; otherwise the name could lead to a folder
    // other than the one checked below.
    if (std::strpbrk(name.getText(), "\\/") != nullptr) return;
    FCString relative(folder);
    relative.append(name.getText());
    FCString path;
    if (!userDataFile(relative.getText(), path)) return;
    FCString folderPath;
    // An empty folder field means the user-data folder itself.
    if (folder.isEmpty())
        getFolder(kFolderUserData, folderPath, -1, -1);
    else if (!userDataFile(folder.getText(), folderPath))
        return;
    // A folder that does not exist ends the command unless the flag allows making it.
    if (!FCFileUty::isFolder(folderPath.getText()) &&
        ((flags & kSnapshotMakeFolder) == 0 || !FCFileUty::createFolder(folderPath.getText(), true)))
        return;

    FCVSurface24 screen(screenWidth, screenHeight);
    // The command's own bits are masked out, leaving only the flags meant for the viewport.
    viewport->snapshot(screen, cmdLid2lid(f.toInt(0)), static_cast<int>(flags & ~kSnapshotCommandBits));
    FCVSurface24 scaled(false);
    FCVSurface24* picture = &screen;
    if (width != screenWidth || height != screenHeight) {
        scaled.create(static_cast<int>(width), static_cast<int>(height));
        // The colour is needed only where the target leaves part of the picture uncovered.
        if (target.getWidth() < width || target.getHeight() < height) scaled.fill(f.toULong(4));
        screen.resample(scaled, target, FCRect(0, 0, screenWidth, screenHeight));
        picture = &scaled;
    }
    UxGyuImage::saveSurfaceWithText(picture, nullptr, path.getText(), 0, kSnapshotGyuOptions, nullptr, 0);
}

// Runs the zoom on a layer, first giving an unused one a cover to work on. An occupied layer keeps
// its content and gets no fade from here.
void PelorinSystem::cmdZoomSnap(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    FCLayerViewport* viewport = screenshotViewport(*this);
    if (viewport == nullptr) return;
    const CommandFields f(record.strings[0], 11, ",");
    // Layer -1 is the back surface, which takes no cover.
    const int layer = cmdLid2lid(f.toInt(0));
    if (layer < -1 || layer >= FCLayerViewport::kLayerCount) return;
    bool covered = false;
    if (layer >= 0) {
        // The lock covers only this question and is released before billboard is called.
        FCLock hold(viewport->getViewportLock());
        covered = !viewport->isLayerInUse(layer);
    }
    // A black full-colour cover of the window's size at level 0 first.
    if (covered)
        billboard(layer, 0, 0, 0, 0, -1, -1, 0, kBillboardAtOnce, 0, FCLayerSurface::kNoTransparentColour,
                  kZoomSnapCoverFlags, 0, nullptr);
    SystemServices::runZoomSnap(*this, layer, f.toInt(1), f.toInt(2), f.toInt(3), f.toInt(4), f.toInt(5),
                                cmdLid2lid(f.toInt(6)), static_cast<unsigned>(f.toULong(7)), f.toInt(8), f.toInt(9));
    const int fadeIn = f.toInt(10);
    // A negative time means no fade, and 0 still starts one. The fade belongs to the cover made
    // above, hence the test on covered.
    if (covered && fadeIn >= 0)
        asyncSubsystem().tmFadeEngine(0, static_cast<pf::DWORD>(correctSkipInt(fadeIn, 0)), layer, kZoomSnapLevel,
                                      -1, 0, -1, 0, -1, 0);
}
