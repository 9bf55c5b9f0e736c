// UxAdvSystem's weather: layers (or the background) scrolled endlessly by
// the scheduler's two infinite-scroll slots, one weather each, faded in
// and out together in fade slot 8; the rain is weather slot 1. Also the
// shower's sounds.
#include "adv/UxAdvSystem.h"
#include "adv/stage/AdvSystemStage.h"
#include "adv/stage/AdvSystemStaging.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// A list entry: the layer in the low 16 bits, its level above them.
constexpr int kWeatherLevelShift = 16;
constexpr int kWeatherLayerMask = 0xFFFF;
// An entry of -1 has all its bits set and would unpack as layer 65535 at level -1, so it is
// compared whole before the mask and shift are applied.
constexpr int kWeatherBackground = -1;
// Picture values from -16 on name no file (the system's codes).
constexpr std::intptr_t kWeatherFirstCode = -16;
// The flag-word bit that the weather's blank 8-bit layer with code -3 gets.
constexpr pf::DWORD kWeatherSurfaceFlag = 0x1;
// New layers stand at level 0 until execWeather fades them in; they are
// shown with display code 1; the scroll's reserved word.
constexpr int kWeatherShowCode = 1;
constexpr pf::DWORD kWeatherScrollReserved = 3;

// The shower: start and end effects, the loop, a pause of a second (in
// tenths), the loop's fade, on effect channel 1 at full volume.
constexpr int kShowerStart = 20;
constexpr int kShowerLoop = 21;
constexpr int kShowerEnd = 22;
constexpr int kShowerPause = 10;
constexpr int kShowerFade = 1000;
constexpr int kShowerChannel = 1;
constexpr int kShowerVolume = 256;

bool isWeatherIndex(int index) { return index >= 0 && index < UxAdvSystem::kWeatherSlots; }

// The picture argument carries either a file name or a small negative number cast to a pointer.
// Values from -16 to -1 come back as codes; null and real pointers both give 0, so the caller has
// to test for null itself.
std::intptr_t weatherPictureCode(const char* picture) {
    const auto value = reinterpret_cast<std::intptr_t>(picture);
    return value >= kWeatherFirstCode && value < 0 ? value : 0;
}

int weatherEntryLayer(int entry) { return entry & kWeatherLayerMask; }
// Layer 5 at level 256 is stored as 256 * 65536 + 5 = 16777221; the mask gives back 5 and this
// shift gives back 256.
int weatherEntryLevel(int entry) { return entry >> kWeatherLevelShift; }

// The layers of a list, without the background's entries.
template <class F>
void forEachWeatherLayer(const FCNList<int>& list, F&& each) {
    FCNListConstIterator<int> it(&list);
    while (const int* entry = it.next()) {
        if (*entry != kWeatherBackground) each(weatherEntryLayer(*entry), weatherEntryLevel(*entry));
    }
}

}  // namespace

// exitWeather does nothing for a weather that was prepared but never started, so the list is
// emptied here as well. In that case the entries are forgotten without their layers being hidden
// or released.
void AdvSystemStaging::initWeather(int index) {
    if (!isWeatherIndex(index)) return;
    exitWeather(0, index);
    weatherLayers_[index].removeAll();
}

// Each call adds one layer, or the background for a negative layer, to the slot's scroll and to
// its list, so a weather of several layers takes several calls before execWeather. A slot whose
// scroll is running is refused, which keeps the list equal to what was started.
void AdvSystemStaging::prepareWeather(int layer, const char* file, int a, int b, pf::ULONG c, int level,
                                      const char* picture, int x, int y, int w, int h, int index, int extra) {
    if (!isWeatherIndex(index) || isEnterWeather(index)) return;
    if (layer >= 0 && !scobjLayerViewport::isLayerIndex(layer)) return;
    FCLayerViewport* viewport = context_.system.mainViewport();
    // A layer already in use keeps its present picture and is neither loaded nor shown here. It
    // still joins the list below, so exitWeather fades, hides and releases it like the others.
    if (layer >= 0 && viewport != nullptr && !viewport->isLayerInUse(layer)) {
        const std::intptr_t code = weatherPictureCode(picture);
        // A real file name loads that picture. Null or a code creates a blank layer instead, where
        // a width or height of 0 means the view's own.
        if (picture != nullptr && code == 0) {
            context_.system.view()->loadLayer(layer, picture, x, y, extra, 0, -1, 0, 0, 0);
        } else {
            if (w == 0) w = context_.system.viewWidth();
            if (h == 0) h = context_.system.viewHeight();
            context_.system.view()->createLayer(layer, w, h, 0, 0, w, h, x, y, w, h, 0, 0, extra, 0, -1, 0);
            // The viewport lock covers the lookup of the surface and the change made to it, and
            // ends with this block, before showLayer is called.
            FCLock hold(viewport->getViewportLock());
            UxLayerSurface* surface = context_.system.view()->getLayerSurface(layer);
            if (surface != nullptr && code == UxAdvSystem::kWeatherSurfaceFlagged && surface->surface8() != nullptr) {
                surface->surface8()->setFlags(surface->surface8()->getFlags() | kWeatherSurfaceFlag);
            } else if (surface != nullptr &&
                       (code == UxAdvSystem::kWeatherAlphaValues || code == UxAdvSystem::kWeatherAlphaLevels)) {
                // Both alpha codes come here; the second argument is true for kWeatherAlphaValues
                // and false for kWeatherAlphaLevels.
                surface->createAlpha(FCVSurface::kNoKey, code == UxAdvSystem::kWeatherAlphaValues, 0);
            }
        }
        context_.system.view()->showLayer(layer, kWeatherShowCode, -1);
    }
    // The scroll slot has the same number as the weather, which is what lets isEnterWeather ask
    // the scheduler about it.
    context_.scheduler.tmPrepareInfiniteScroll(index, layer, a, b, c, file, 0, 0, kWeatherScrollReserved);
    // The level is kept because the fade-in happens later, in execWeather, which has no level
    // argument of its own.
    weatherLayers_[index].append(layer >= 0 ? layer + (level << kWeatherLevelShift) : kWeatherBackground);
}

// An empty list or a scroll already running makes this a no-op. The list is kept after the start,
// since exitWeather needs it to find the layers again.
void AdvSystemStaging::execWeather(pf::ULONG time, int index) {
    if (!isWeatherIndex(index) || isEnterWeather(index) || weatherLayers_[index].isEmpty()) return;
    context_.scheduler.tmExecInfiniteScroll(index);
    bool fading = false;
    forEachWeatherLayer(weatherLayers_[index], [&](int layer, int level) {
        context_.scheduler.tmPrepareFade(UxAdvSystem::kWeatherFadeSlot, time, layer, level, 0);
        fading = true;
    });
    // A weather made of the background alone prepares no fade, so the shared fade slot is then
    // left untouched.
    if (fading) context_.scheduler.tmExecFade(UxAdvSystem::kWeatherFadeSlot, false);
}

// Works only on a running weather and takes it down in order: fade to level 0, end the scroll,
// hide, release, forget. The list must stay filled until the last step because each step walks it
// again.
void AdvSystemStaging::exitWeather(pf::ULONG time, int index) {
    if (!isWeatherIndex(index) || !isEnterWeather(index)) return;
    FCNList<int>& list = weatherLayers_[index];
    bool fading = false;
    forEachWeatherLayer(list, [&](int layer, int) {
        context_.scheduler.tmPrepareFade(UxAdvSystem::kWeatherFadeSlot, time, layer, 0, 0);
        fading = true;
    });
    if (fading) context_.scheduler.tmExecFade(UxAdvSystem::kWeatherFadeSlot, false);
    context_.scheduler.tmExitInfiniteScroll(index);
    context_.scheduler.initShowHide();
    // The hides are collected into one batch between initShowHide and execShowHide. Background
    // entries are skipped here as in the fades and releases, so the background itself stays.
    forEachWeatherLayer(list, [&](int layer, int) { context_.scheduler.addHide(layer); });
    context_.scheduler.execShowHide();
    // Releasing comes after the scroll has been ended and the layers hidden, so no layer is given
    // up while this weather still scrolls or shows it.
    forEachWeatherLayer(list, [&](int layer, int) { context_.system.view()->releaseLayer(layer, false); });
    list.removeAll();
}

// Drops the lists alone: running scrolls are not ended and no layer is hidden or released. After
// this exitWeather can still end a scroll, but finds no layers to take down.
void AdvSystemStaging::clearWeather() {
    for (FCNList<int>& list : weatherLayers_) list.removeAll();
}

// No flag is kept here; the scheduler's scroll slot is the sole record of whether a weather runs.
// An index out of range reads as not running.
bool AdvSystemStaging::isEnterWeather(int index) const {
    return isWeatherIndex(index) && context_.scheduler.tmIsExecInfiniteScroll(index);
}

void AdvSystemStaging::enterRainEngine(int layer, const char* file, int a, int b, pf::ULONG c, int level,
                                       bool withPicture) {
    // The old rain has to go first, since prepareWeather and execWeather both return at once while
    // the slot is running.
    initWeather(UxAdvSystem::kRainSlot);
    // With a picture, the same file serves the scroll and the layer; without one, null makes
    // prepareWeather create a blank layer of the view's size.
    prepareWeather(layer, file, a, b, c, level, withPicture ? file : nullptr, 0, 0, 0, 0, UxAdvSystem::kRainSlot, 0);
    execWeather(UxAdvSystem::kRainFadeIn, UxAdvSystem::kRainSlot);
}

// The start effect gets a pause of ten tenths to itself before the loop fades in over it; channel
// 1 is left last, once the loop has been started.
void AdvSystemStaging::enterShower() {
    context_.system.playEffect(kShowerChannel, kShowerStart, true, UxAdvSystem::kEffectExtension, kShowerVolume,
                               kShowerVolume, UxAdvSystem::kPlainEffectKind, false);
    wait(kShowerPause, false, false);
    context_.system.playLoopEffect(kShowerLoop, kShowerFade, kShowerVolume, kShowerVolume, UxAdvSystem::kLoopWav);
    context_.system.leaveEffect(0, kShowerChannel);
}

void AdvSystemStaging::leaveShower() {
    // The end effect is started before the loop begins its fade-out, so it sounds over the loop's
    // end.
    context_.system.playEffect(kShowerChannel, kShowerEnd, true, UxAdvSystem::kEffectExtension, kShowerVolume,
                               kShowerVolume, UxAdvSystem::kPlainEffectKind, false);
    context_.system.stopLoopEffect(kShowerFade, -1);
    context_.system.leaveEffect(0, kShowerChannel);
}
