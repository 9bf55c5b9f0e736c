/*
 * Runs the shared side of a game: sets up registers and fonts, forwards window requests to the
 * owning engine manager, drives the wave, MIDI and CD devices, and tears everything down again.
 * init or attach comes first, because the registers exist only after it. Window operations look
 * the name up through findWindow on each call and act on the handle found. Blocking waits are
 * given the owner's quit event, and a quit leaves the scenario code as an ExitScenarioException.
 * releaseAll empties the run's sounds, windows and objects, and the destructor calls it once more.
 */
#include "host/FCScenario.h"

#include <new>

#include "audio/FCWaveChannel.h"
#include "foundation/Diagnostic.h"
#include "foundation/FCLock.h"
#include "foundation/FCResource.h"
#include "foundation/FCPathName.h"
#include "foundation/FCRegistry.h"
#include "host/FCUlvex.h"
#include "host/FCViewport.h"
#include "host/FCWinCreateRequest.h"
#include "platform/kernel/Clock.h"
#include "platform/text/CodePage.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/GdiRegion.h"
#include "platform/kernel/Kernel.h"
#include "platform/controls/MessageBox.h"
#include "platform/windows/Painting.h"
#include "platform/windows/Window.h"
#include "viewport/FCTickTimer.h"
#include "viewport/FCWindow.h"

FCScenario* currentScenario = nullptr;

// Only stores the pointer: the previous scenario is neither deleted nor told, so the pointer has
// to be replaced or cleared when its object is deleted.
void setCurrentScenario(FCScenario* scenario) { currentScenario = scenario; }

// Japanese texts are code page 932 bytes, with the text in the comment above.
namespace {

// Windows keeps the user-defined character font per code page below the current user's EUDC key,
// so a change here outlasts the process until it is written back.
constexpr char kEudcKey[] = "EUDC\\932";
constexpr char kEudcValue[] = "SystemDefaultEUDCFont";
// "sc.wait(WAVE) は、なくなりました。終了通知をviewで受け取って下さい"
constexpr char kWaveWaitGone[] =
    "sc.wait(WAVE) \x82\xCD\x81\x41\x82\xC8\x82\xAD\x82\xC8\x82\xE8\x82\xDC\x82\xB5\x82\xBD\x81\x42"
    "\x8F\x49\x97\xB9\x92\xCA\x92\x6D\x82\xF0view\x82\xC5\x8E\xF3\x82\xAF\x8E\xE6\x82\xC1\x82\xC4"
    "\x89\xBA\x82\xB3\x82\xA2";
// Its string in the language module.
constexpr pf::UINT kWaveWaitGoneId = 2347;
constexpr char kWaveWaitCaption[] = "FCString class";
// The decode-ahead length of an engine sound and of a player file.
constexpr int kEngineSoundBuffer = 20;
// A window destruction waits out a window drag in steps of this length.
constexpr pf::DWORD kDragPoll = 100;

using ModuleFunction = int (*)(FCScenario*);
using EngineEntry = int (*)(FCScenario*, std::intptr_t, int, int, int);

}  // namespace

// The owner may be null here; the methods that reach it test for that and do nothing or return 0
// or null.
FCScenario::FCScenario(FCUlvex* owner)
    : owner_(owner), signature_(""), wave_(kWaveDialog, kWaveDialogList, kWaveDialogText) {
    random_.randomize(0xFFFFFFFFu);
}

// For an object that gets its owner later through attach.
FCScenario::FCScenario() : FCScenario(nullptr) {}

FCScenario::~FCScenario() {
    // The registry value is put back while userEudcPath_ and gameEudcPath_ still exist. With a
    // flag of 0 the destructor leaves the registry alone.
    if (eudcFlag_ != 0) setEudcFont(nullptr);
    releaseAll();
}

void FCScenario::init(const char* className, int nReg, int nStrReg, int nSysReg, int eudcFlag,
                      const char* userFolder) {
    // The order matters: the user folder and class name form the path of the system data file, and
    // sysReg_ must have its size before readSystemData fills it.
    eudcFlag_ = eudcFlag;
    userFolder_ = FCString(userFolder != nullptr ? userFolder : "");
    signature_.setName(className != nullptr ? className : "");
    reg_.create(nReg);
    strReg_.create(nStrReg);
    sysReg_.create(nSysReg);
    // The user's path is read only while it is still empty, so a repeated init does not take a
    // font the game has set since for the user's own.
    if (eudcFlag_ != 0 && userEudcPath_.isEmpty()) {
        enableEudc(false);
        FCRegistry key(pf::HKEY_CURRENT_USER, kEudcKey);
        userEudcPath_ = FCString(key.getString(kEudcValue).getText());
        enableEudc(true);
    }
    readSystemData();
    // Comes last, so that the monitor is first shown an object whose registers are created and
    // loaded.
    if (owner_ != nullptr) owner_->setMonitoredScenario(this);
}

void FCScenario::attach(FCUlvex* owner, const char* className, int nReg, int nStrReg, int nSysReg, int eudcFlag,
                        const char* userFolder) {
    // Has to be stored before init, which registers this object with the owner.
    owner_ = owner;
    init(className, nReg, nStrReg, nSysReg, eudcFlag, userFolder);
}

// ---- Modules and entries ----

bool FCScenario::loadEngineModule(const char* fileName) {
    if (engineModule_ == nullptr) return false;
    return engineModule_->load(fileName, 0);
}

int FCScenario::callEntry(const char* name, std::intptr_t a, int b, int c, int d) {
    if (owner_ == nullptr || engineModule_ == nullptr || engineModule_->getModule() == nullptr || name == nullptr)
        return 0;
    // The cast is unchecked: the exported function must have exactly the EngineEntry signature, or
    // the call corrupts its arguments.
    auto entry = reinterpret_cast<EngineEntry>(engineModule_->getProcAddress(name));
    return entry != nullptr ? entry(this, a, b, c, d) : 0;
}

int FCScenario::callModuleFunction(const char* fileName, const char* functionName) {
    // The module lives in this local and is let go on return, so the called function must not
    // leave pointers to its code or static data in the scenario.
    FCDll module;
    if (fileName == nullptr || functionName == nullptr || !module.load(fileName, 0)) return 0;
    auto function = reinterpret_cast<ModuleFunction>(module.getProcAddress(functionName));
    return function != nullptr ? function(this) : 0;
}

FCDll* FCScenario::addModule(const char* fileName) {
    auto* module = new (std::nothrow) FCDll();
    if (module == nullptr) return nullptr;
    // The load result is not tested: a failed load or a null file name still lists an empty
    // module, so callers check the module itself rather than the pointer.
    if (fileName != nullptr) module->load(fileName, 0);
    modules_.append(module, pf::TRUE);
    return module;
}

void FCScenario::removeModule(const char* fileName) {
    if (fileName == nullptr) return;
    FCXListIterator<FCDll> walk(&modules_);
    while (FCDll* module = walk.next()) {
        if (module->getName() == fileName) {
            modules_.remove(module, pf::TRUE);
            // Returns at once, since the walk stands on the item just removed and must not be
            // advanced. A second module of the same name stays listed.
            return;
        }
    }
}

// Going through getText rebuilds each string from its characters instead of copying the FCString
// object, so none of them keeps a buffer of the module about to be freed.
void FCScenario::detachStrings() {
    for (FCString* name : {&currentScene_, &currentModule_, &nextScene_, &nextModule_})
        *name = FCString(name->getText());
    for (int i = 0; i < strReg_.getCount(); ++i) {
        FCString& item = strReg_.item(i);
        item = FCString(item.getText());
    }
}

// The next names stay set afterwards; clearNextScene is the separate step that empties them. The
// monitor is told after both names have changed, so it never reads a new scene with an old module.
void FCScenario::updateSceneNames() {
    currentScene_ = nextScene_;
    currentModule_ = nextModule_;
    if (owner_ != nullptr) owner_->notifyMonitor();
}

void FCScenario::clearNextScene() {
    nextScene_ = FCString("");
    nextModule_ = FCString("");
}

// ---- Registers ----

std::int32_t* FCScenario::setReg(int index, std::int32_t value) {
    // No null check is needed: for a bad index FCReg hands out its spare register, so the write
    // lands there and the caller still gets a usable address.
    std::int32_t* item = reg_.item(index);
    *item = value;
    return item;
}

void FCScenario::setStrReg(int index, const char* text) { strReg_.item(index) = FCString(text != nullptr ? text : ""); }

// ---- Windows ----

FCVWin* FCScenario::requestWindow(const char* name, int kind, const char* parentName, int visible,
                                  const FCRect& rect, const char* image, int extra, int dragFlag) {
    // The create methods below end here. They turn the caller's hidden into its opposite, visible,
    // and the meaning of extra and dragFlag depends on the kind.
    FCWinCreateRequest request(owner_);
    return request.send(name, kind, parentName, visible, rect, image, extra, dragFlag);
}

FCVWin* FCScenario::createScreenWindow(const char* name, const char* parentName) {
    // A screen window is given an empty rectangle and is visible from the start.
    return requestWindow(name, FCVWin::kScreenWindow, parentName, 1, FCRect(), nullptr, 0, 0);
}

FCVWin* FCScenario::createPopupWindow(const char* name, const char* parentName, const FCRect& rect,
                                      const char* image, int extra, int hidden, int kind) {
    // Any value other than kPopupViewport, 0 included, gives the untitled popup instead of
    // failing.
    const int popupKind = kind == FCVWin::kPopupViewport ? FCVWin::kPopupViewport : FCVWin::kPopupViewportUntitled;
    return requestWindow(name, popupKind, parentName, hidden != 0 ? 0 : 1, rect, image, extra, 1);
}

FCVWin* FCScenario::createViewportWindow(const char* name, const char* parentName, const FCRect& rect,
                                         const char* image, int extra, int hidden) {
    return requestWindow(name, FCVWin::kViewport, parentName, hidden != 0 ? 0 : 1, rect, image, extra, 0);
}

FCVWin* FCScenario::createViewport24Window(const char* name, const char* parentName, const FCRect& rect,
                                           const char* image, int extra, int hidden) {
    return requestWindow(name, FCVWin::kViewport24, parentName, hidden != 0 ? 0 : 1, rect, image, extra, 0);
}

FCVWin* FCScenario::createLayerViewportWindow(const char* name, const char* parentName, const FCRect& rect,
                                              const char* image, int extra, int hidden) {
    return requestWindow(name, FCVWin::kLayerViewport, parentName, hidden != 0 ? 0 : 1, rect, image, extra, 0);
}

FCVWin* FCScenario::createAviWindow(const char* name, const char* parentName, const FCRect& rect,
                                    const char* movie, int x, int y) {
    // For this kind the last two slots carry the movie's position, not an extra value and a drag
    // flag: x 8 and y 4 travel as extra 8 and dragFlag 4.
    return requestWindow(name, FCVWin::kAviView, parentName, 1, rect, movie, x, y);
}

// Blocks the calling thread while a drag lasts, looking again every 100 ms, and only then sends
// the request.
void FCScenario::destroyWindow(const char* name) {
    if (owner_ == nullptr || name == nullptr) return;
    while (owner_->isDragging()) pf::Sleep(kDragPoll);
    // The result is not used here, whereas destroyWindowsOfKind needs it to know when to leave its
    // loop.
    owner_->requestDestroyWindow(FCString(name));
}

// The common lookup behind the window methods. The pointer is good only while the window exists,
// so look it up again rather than keep it.
FCVWin* FCScenario::findWindow(const char* name) {
    if (owner_ == nullptr || name == nullptr) return nullptr;
    return owner_->findWindow(FCString(name));
}

FCVWin* FCScenario::findScreenWindow(const char* name) {
    FCVWin* window = findWindow(name);
    return window != nullptr && window->windowKind() == FCVWin::kScreenWindow ? window : nullptr;
}

FCVWin* FCScenario::findPopupViewport(const char* name) {
    FCVWin* window = findWindow(name);
    return window != nullptr && window->windowKind() == FCVWin::kPopupViewport ? window : nullptr;
}

// Finds the viewport to draw into. An untitled popup is not redirected to a client and so gives
// null.
FCVWin* FCScenario::findViewport(const char* name) {
    FCVWin* window = findWindow(name);
    if (window == nullptr) return nullptr;
    if (window->windowKind() == FCVWin::kPopupViewport) {
        // The client goes by the popup's name with Client appended: for the popup Menu the window
        // MenuClient is looked up.
        const FCString clientName(FCString(name), FCString("Client"));
        window = findWindow(clientName.getText());
    }
    // Tested after the redirection as well, so a popup without a client, or a client of another
    // kind, gives null.
    return window != nullptr && window->windowKind() == FCVWin::kViewport ? window : nullptr;
}

int FCScenario::refreshWindow(const char* name) {
    FCVWin* window = findWindow(name);
    if (window == nullptr) return 0;
    // A null rectangle marks the whole client area and TRUE has the background erased.
    // UpdateWindow then sends the paint message directly, past the queue, so the window is painted
    // before the call returns.
    pf::InvalidateRect(window->getHwnd(), nullptr, pf::TRUE);
    return pf::UpdateWindow(window->getHwnd());
}

// The result is the window that was active before, not the one activated; null for an unknown name
// or when the activation fails.
pf::HWND FCScenario::activateWindow(const char* name) {
    FCVWin* window = findWindow(name);
    return window != nullptr ? pf::SetActiveWindow(window->getHwnd()) : nullptr;
}

void FCScenario::showWindow(const char* name) {
    FCVWin* window = findWindow(name);
    // The handle is tested too, because a window object can still be found by name when its handle
    // is no longer valid. SW_SHOWNORMAL also restores a minimised or maximised window.
    if (window != nullptr && pf::IsWindow(window->getHwnd())) pf::ShowWindow(window->getHwnd(), pf::SW_SHOWNORMAL);
}

void FCScenario::hideWindow(const char* name) {
    FCVWin* window = findWindow(name);
    if (window != nullptr && pf::IsWindow(window->getHwnd())) pf::ShowWindow(window->getHwnd(), pf::SW_HIDE);
}

void FCScenario::setWindowDragFlag(const char* name) {
    // The cast of a null pointer is null, so an unknown name and a window of another class both
    // end here without effect.
    if (auto* window = dynamic_cast<FCWindow*>(findWindow(name))) window->setDraggable();
}

void FCScenario::clearWindowDragFlag(const char* name) {
    if (auto* window = dynamic_cast<FCWindow*>(findWindow(name))) window->clearDraggable();
}

// The points of the polygons follow one another in one array: counts of 4 and 3 use points 0 to 3
// and 4 to 6. ALTERNATE filling leaves a hole where two polygons overlap.
void FCScenario::setWindowPolygon(const char* name, const pf::POINT* points, const int* counts, int polygonCount) {
    FCVWin* window = findWindow(name);
    if (window == nullptr || !pf::IsWindow(window->getHwnd())) return;
    const pf::HRGN region = pf::CreatePolyPolygonRgn(points, counts, polygonCount, pf::ALTERNATE);
    // Once this succeeds the system owns the region, so it must not be used or deleted here. Its
    // coordinates count from the window's corner, not from the client area.
    pf::SetWindowRgn(window->getHwnd(), region, pf::TRUE);
}

void FCScenario::clearMagnify(const char* name) {
    FCVWin* window = findWindow(name);
    // Uses findWindow, not findViewport, so a popup's name is not redirected to its client
    // viewport and nothing happens.
    if (window == nullptr || window->windowKind() != FCVWin::kViewport) return;
    if (auto* viewport = dynamic_cast<FCViewport*>(window)) viewport->clearMagnify();
}

int FCScenario::popupMenu(int menuId, int x, int y, const char* ownerName) {
    if (owner_ == nullptr) return 0;
    // A null or unknown name still asks for the menu, with no window behind it.
    FCVWin* window = ownerName != nullptr ? findWindow(ownerName) : nullptr;
    return owner_->requestPopupMenu(menuId, window != nullptr ? window->getHwnd() : nullptr, x, y);
}

// ---- Sound, music and CD ----

void FCScenario::loadSoundEx(int channel, const char* file, pf::DWORD flags, int loop, FCWaveNotify* area,
                             int areaValue, int bufferLength, const FCWaveChannelEffect* effect) {
    // Leaves the channel loaded; playEngineSound, for one, calls wave_.start afterwards. The area
    // is attached after the load, and a null area skips that step.
    wave_.play(channel, file, flags, loop, -1, bufferLength, effect, 0, 0, 0, 0, 0, 0);
    if (area != nullptr) wave_.attachArea(channel, area, areaValue);
}

void FCScenario::openMusic(int channel, const char* file, FCWaveNotify* notify, const char* surfaceName,
                           pf::DWORD flags, int duration, int bufferLength, const FCWaveChannelEffect* effect,
                           const pf::ULONG (&keys)[3], int startOffset, int position1, int position2) {
    // The first two key words go on as ints, into scrambleOff and wordCount, and the third as the
    // key; duration takes the place of the loop value.
    loadSoundFull(channel, file, notify, surfaceName, flags, duration, bufferLength, effect,
                  static_cast<int>(keys[0]), static_cast<int>(keys[1]), keys[2], startOffset, position1, position2);
}

void FCScenario::loadSoundNotify(int channel, const char* file, pf::DWORD flags, int loop, FCWaveNotify* area,
                                 int areaValue, int bufferLength, const FCWaveChannelEffect* effect,
                                 FCWaveNotify* notify) {
    loadSoundEx(channel, file, flags, loop, area, areaValue, bufferLength, effect);
    // Set after the load. The channel number is given a second time as the value that goes with
    // the notify object.
    wave_.setChannelCallback(channel, notify, channel);
}

void FCScenario::loadSoundStream(int channel, const UxArchiveIdEntry& stream, pf::DWORD flags, int loop,
                                 FCWaveNotify* area, int areaValue, int bufferLength,
                                 const FCWaveChannelEffect* effect) {
    wave_.play(channel, stream, flags, loop, -1, bufferLength, effect, 0, 0, 0, 0, 0, 0);
    if (area != nullptr) wave_.attachArea(channel, area, areaValue);
}

void FCScenario::loadSoundStreamNotify(int channel, const UxArchiveIdEntry& stream, pf::DWORD flags, int loop,
                                       FCWaveNotify* area, int areaValue, int bufferLength,
                                       const FCWaveChannelEffect* effect, FCWaveNotify* notify) {
    loadSoundStream(channel, stream, flags, loop, area, areaValue, bufferLength, effect);
    wave_.setChannelCallback(channel, notify, channel);
}

void FCScenario::noteScriptLoad(const char* path, bool loaded) {
    // The first outcome of the run settles it. If a.txt fails and b.txt then loads, the failure
    // stays a.txt; if b.txt loads first, a later failure is not recorded.
    if (scriptLoaded_ || !startScriptFailure_.isEmpty()) return;
    if (loaded)
        scriptLoaded_ = true;
    else
        startScriptFailure_ = FCString(path != nullptr && path[0] != '\0' ? path : "?");
}

void FCScenario::playSound(int channel, bool rewind) { wave_.start(channel, rewind); }

void FCScenario::waitSound(int channel) {
    // The result of the wait is not used; throwOnQuit looks at the quit event afterwards, which
    // relies on the event still being signalled once the wait has returned.
    wave_.waitPlaying(channel, quitHandle());
    throwOnQuit();
}

void FCScenario::stopSound(int channel) {
    if (channel >= 0) {
        wave_.unload(channel);
        return;
    }
    // Unloads instead of stopping, so the channels must be loaded again before they can start;
    // stopAllSounds keeps to stopping.
    for (int i = 0; i < FCWaveDevice::kChannels; ++i) wave_.unload(i);
}

bool FCScenario::isChannelPlaying(int channel) {
    // The device is asked first, so a closed or silent one answers without a look at its channels.
    // getChannel gives null for a number out of range.
    if (!wave_.isOpen() || !wave_.isPlaying()) return false;
    const FCWaveChannel* sound = wave_.getChannel(channel);
    return sound != nullptr && sound->isPlaying();
}

void FCScenario::stopAllSounds() { wave_.stopAll(); }

void FCScenario::haltSound(int channel) { wave_.stop(channel); }

void FCScenario::setSoundVolume(int channel, int left, int right, int time, bool noWait) {
    wave_.fadeVolume(channel, left, right, time);
    // The fade is set up before the wait; with noWait the caller goes on while the volume is still
    // changing.
    if (!noWait) wave_.waitChannel(channel);
}

void FCScenario::setSoundVolumeNoWait(int channel, int left, int right, int time) {
    setSoundVolume(channel, left, right, time, true);
}

// Without stopAfter this returns at once, like fadeOutSoundNoWait, and the channel plays on at
// volume 0.
void FCScenario::fadeOutSound(int channel, bool stopAfter, int time) {
    wave_.fadeVolume(channel, 0, 0, time);
    if (!stopAfter) return;
    // The stop is held back until this wait returns, since stopping right after the fade was set
    // would cut it short.
    wave_.waitChannel(channel);
    wave_.stop(channel);
}

void FCScenario::fadeOutSoundNoWait(int channel, int time) { wave_.fadeVolume(channel, 0, 0, time); }

void FCScenario::fadeInSound(int channel, int time, bool noWait) {
    // The target is 256 on both sides whatever the volume was before; use setSoundVolume to come
    // up to another level.
    wave_.fadeVolume(channel, 256, 256, time);
    if (!noWait) wave_.waitChannel(channel);
}

void FCScenario::fadeInSoundNoWait(int channel, int time) { fadeInSound(channel, time, true); }

bool FCScenario::setSoundThreadPriority(int priority) { return wave_.setThreadPriority(priority); }

int FCScenario::getSoundThreadPriority() const { return wave_.getThreadPriority(); }

void FCScenario::playMidi(const char* file, bool loop) { midi_.play(file, 0, 0, loop); }

bool FCScenario::playCd(int track, int loop) {
    // A count of -1 marks a disc not yet counted, so later calls skip the counting while the count
    // stays known.
    if (cd_.getTrackCount() == -1) cd_.countTracks();
    return cd_.play(track, loop != 0);
}

void FCScenario::startPlayer(int code, int value) {
    // Only the CD is started by a number, its track; the other codes are ignored here and take a
    // file through playPlayerFile.
    if (code == kPlayerCd) playCd(value, 0);
}

void FCScenario::playPlayerFile(int code, const char* file) {
    if (code == kPlayerMidi) {
        playMidi(file, true);
    } else if (code == kPlayerWave) {
        // A count of 1 plays the file once, on channel 0, while the MIDI file above is looped.
        playSoundFile(file, 1, 0, nullptr);
    }
}

void FCScenario::playPlayerFade(int code, const char* file, int time) {
    // Only MIDI knows a fade here; the CD and wave codes do nothing, as in stopPlayerFade.
    if (code == kPlayerMidi) midi_.play(file, 4, time, true);
}

void FCScenario::stopPlayerFade(int code, int time) {
    if (code == kPlayerMidi) midi_.stop(5, time);
}

void FCScenario::stopPlayer(int code) {
    if (code == kPlayerCd) {
        cd_.stop();
    } else if (code == kPlayerMidi) {
        midi_.stop(0, 2000);
    } else if (code == kPlayerWave) {
        // Stops the sounds of the whole device, not only channel 0, which playPlayerFile uses.
        stopAllSounds();
    }
}

bool FCScenario::isPlayerPlaying(int code) {
    // The CD is judged by having a device, not by its position on the disc.
    if (code == kPlayerCd) return cd_.getDeviceId() != FCCd::kNoDevice;
    if (code == kPlayerMidi) return midi_.isPlaying();
    if (code != kPlayerWave) return false;
    for (int i = 0; i < FCWaveDevice::kChannels; ++i) {
        if (wave_.getChannel(i)->isPlaying()) return true;
    }
    return false;
}

bool FCScenario::getMidiCaps(pf::MIDIOUTCAPSA* caps) {
    // A null pointer turns the call into the question whether the device can be used at all;
    // otherwise the mapper's capabilities are filled in.
    if (caps == nullptr) return midi_.isAvailable();
    return pf::midiOutGetDevCapsA(pf::MIDI_MAPPER, caps, sizeof(*caps)) == pf::MMSYSERR_NOERROR;
}

bool FCScenario::getWaveCaps(pf::WAVEOUTCAPSA* caps) {
    if (caps == nullptr) return wave_.isOpen();
    return pf::waveOutGetDevCapsA(pf::WAVE_MAPPER, caps, sizeof(*caps)) == pf::MMSYSERR_NOERROR;
}

void FCScenario::setEngineSoundScale(int left, int right) { sound_.setScale(left, right); }

void FCScenario::setEngineVolume(int channel, int volume, int kind) {
    int left = volume;
    int right = volume;
    // Only widget sounds pass through the engine-sound scale, which can make left and right
    // differ; other kinds get the same plain volume on both sides.
    if (kind == kWidgetSound) sound_.scale(volume, left, right);
    wave_.setVolume(channel, left, right);
}

int FCScenario::playEngineSound(const EngineSound& sound) {
    const int channel = sound.channel;
    // Stops the channel before the mute test, so a muted widget sound still ends what the channel
    // was playing.
    wave_.stop(channel);
    if (sound_.isMuted() && sound.kind == kWidgetSound) return 0;
    // Without a file the channel's loaded sound is started again. The cache is not consulted, and
    // only a widget sound has its volume set.
    if (sound.file == nullptr) {
        if (sound.kind == kWidgetSound) setEngineVolume(channel, sound.volume, sound.kind);
        wave_.start(channel, sound.rewind != 0);
        return 0;
    }
    // The cache compares the lower-cased file name without its folder, so snd\Click.wav and
    // SND\click.WAV are the same entry and the second does not load again.
    FCString name(FCPathName(sound.file).getFileName());
    name.toLower();
    // Held until the function returns, so the file noted for the channel and the file loaded on it
    // cannot drift apart between two callers.
    FCLock hold(sound_.cacheLock());
    // A false answer means the channel does not hold this file yet and has to load it; otherwise
    // the decoder in place is reused and only the volume and the start follow.
    if (!sound_.remember(channel, name, sound.volume))
        loadSoundEx(channel, sound.file, 0, 0, nullptr, 0, kEngineSoundBuffer, nullptr);
    // For volume 0 with click.wav on channel 3, the steps are stop, load if needed and start, and
    // the channel keeps its old volume.
    if (sound.volume > 0) setEngineVolume(channel, sound.volume, sound.kind);
    wave_.start(channel, sound.rewind != 0);
    return 0;
}

void FCScenario::clearSoundFileCache() { sound_.clearFiles(); }

bool FCScenario::getSoundFile(int channel, FCIdString& entry) { return sound_.findFile(channel, entry); }

// ---- Waiting ----

pf::HANDLE FCScenario::quitHandle() const {
    return owner_ != nullptr ? owner_->getQuitEvent().getHandle() : nullptr;
}

void FCScenario::throwOnQuit() const {
    const pf::HANDLE quit = quitHandle();
    // A timeout of 0 only looks at the event and never blocks. Without an owner there is no event
    // and nothing is thrown.
    if (quit != nullptr && pf::WaitForSingleObject(quit, 0) == pf::WAIT_OBJECT_0) throw ExitScenarioException();
}

int FCScenario::wait(int tenths) {
    if (owner_ == nullptr) return 0;
    return owner_->wait(tenths, 0, false);
}

void FCScenario::waitNotify(int code) {
    if (code == kPlayerMidi) {
        if (!midi_.isAvailable()) return;
        // WAIT_OBJECT_0 stands for the quit event, so the end of the song is a different result
        // and returns normally.
        if (midi_.waitEnd(quitHandle()) == pf::WAIT_OBJECT_0) throw ExitScenarioException();
        return;
    }
    if (code == kPlayerWave) {
        pf::MessageBoxA(nullptr, FCResource::loadString(kWaveWaitGoneId, kWaveWaitGone).getText(),
                        kWaveWaitCaption, pf::MB_SETFOREGROUND | pf::MB_TASKMODAL);
        return;
    }
    FCTickTimer timer;
    // A code of 3 waits 300 ms. The product is taken in 32 bits, so it holds for codes from 0 to
    // 42949672.
    if (timer.waitFrameOrEvent(static_cast<pf::DWORD>(code) * 100, quitHandle()) == pf::WAIT_OBJECT_0)
        throw ExitScenarioException();
}

// ---- EUDC font ----

void FCScenario::enableEudc(bool enable) {
    if (!enable) {
        pf::setEudcFont(nullptr);
        return;
    }
    // The path is read from the registry on each call, so a new value has to be written before the
    // font is enabled.
    FCRegistry key(pf::HKEY_CURRENT_USER, kEudcKey);
    pf::setEudcFont(key.getString(kEudcValue).getText());
}

// The renderer lets go of the font first, then the registry value changes, and enabling at the end
// picks up whatever the value now holds.
void FCScenario::setEudcFont(const char* path) {
    enableEudc(false);
    {
        FCRegistry key(pf::HKEY_CURRENT_USER, kEudcKey);
        if (path != nullptr) {
            const FCPathName font(path);
            // A path that does not exist changes neither the registry nor gameEudcPath_, and the
            // font named before is simply enabled again.
            if (font.exists()) {
                key.setString(kEudcValue, font.getPath());
                gameEudcPath_ = FCString(font.getPath());
            }
        } else if (gameEudcPath_ == userEudcPath_) {
            // Also taken when both paths are empty. With the user's u.tte and the game's g.tte the
            // other branch writes u.tte back.
            key.setString(kEudcValue, "");
        } else {
            key.setString(kEudcValue, userEudcPath_.getText());
        }
    }
    enableEudc(true);
}

// ---- Releasing ----

void FCScenario::releaseAll() {
    // The lock is held to the end, so no other holder of it sees the object list half emptied.
    FCLock hold(objectLock_);
    // Sounds and animation areas stop before the objects are deleted, because a channel may still
    // have an area attached that is one of these objects.
    wave_.stopAll();
    midi_.stop(0, 2000);
    cd_.stop();
    stopAnimationAreas();
    for (int kind : {FCVWin::kPopupViewport, FCVWin::kLayerViewport, FCVWin::kViewport}) destroyWindowsOfKind(kind);
    // Each object leaves the list before it is deleted, so a search of the list cannot meet one
    // that is being destroyed.
    ScenarioObject* object = nullptr;
    while (objects_.removeFirst(object)) delete object;
    clearNextScene();
}

void FCScenario::destroyWindowsOfKind(int kind) {
    if (owner_ == nullptr) return;
    while (FCVWin* window = owner_->findWindowByKind(kind)) {
        // Copied, because the window and the name it holds are gone once the request has been
        // carried out.
        const FCString name(window->getName().getText());
        // Both breaks keep the loop finite: it ends when the request is not completed, or when the
        // same window is still there afterwards and would be found again for ever.
        if (owner_->requestDestroyWindow(name) != pf::WAIT_OBJECT_0) break;
        if (owner_->findWindow(name) == window) break;
    }
}

// ---- Small helpers ----

int FCScenario::getScreenWidth() { return pf::GetSystemMetrics(pf::SM_CXSCREEN); }

int FCScenario::getScreenHeight() { return pf::GetSystemMetrics(pf::SM_CYSCREEN); }

// Steps by characters of the system code page, so a two-byte character counts once and is never
// split. With n 2, abcd gives cd; with n past the end the destination becomes empty. The early
// return leaves the destination as it was.
void FCScenario::copyTail(FCString& destination, const char* source, int n) {
    if (n <= 0 || source == nullptr || *source == '\0') return;
    const char* p = source;
    for (int i = 0; i < n && *p != '\0'; ++i) p = pf::CharNextExA(pf::CP_ACP, p);
    destination = FCString(p);
}

UxAdvSystem* FCScenario::getSystemObject(int index) const {
    return index >= 0 && index < kSystemObjects ? systemObjects_[index] : nullptr;
}

void FCScenario::setSystemObject(int index, UxAdvSystem* system) {
    // The table does not own its entries: a replaced system object is not deleted, and an index
    // outside 0 to 63 is ignored.
    if (index >= 0 && index < kSystemObjects) systemObjects_[index] = system;
}
