// The scenario object's sound operations by name and its hit wait.
#include "host/FCScenario.h"

#include "host/FCSCObjects.h"
#include "host/FCUlvex.h"
#include "host/ScenarioAnimation.h"
#include "host/scobjLayerViewport.h"
#include "viewport/FCHitret.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The buffer length of the play operations that do not take one.
constexpr int kPlayBufferLength = 20;

// The decoder follows the file's kind.
constexpr int kAnyDecoder = -1;

// playSoundFile's second flag value: the loop value counts repeats.
constexpr pf::DWORD kLoopCount = 2;

// The decide/cancel input wait of the engine manager.
constexpr int kDecideCancelWait = 1;

}  // namespace

// The static_cast is right only because findObject is asked for kAnimationArea. A name that finds
// no area gives null, which loadSound passes on and loadSoundFull skips.
FCWaveNotify* FCScenario::findLipSyncArea(const char* name) {
    auto* area = static_cast<ScenarioAnimationArea*>(findObject(name, FCSCType::kAnimationArea));
    return area != nullptr ? area->waveNotify() : nullptr;
}

// Resolves the area name to its notify object and leaves the rest to loadSoundEx. It does not
// start the channel; playSoundChannel does that with a separate playSound.
void FCScenario::loadSound(int channel, const char* file, const char* areaName, pf::DWORD flags, int loop,
                           int bufferLength) {
    loadSoundEx(channel, file, flags, loop, findLipSyncArea(areaName), 0, bufferLength, nullptr);
}

// Loads first and sets the callback after that, on the channel just loaded. The channel number
// goes in twice: once to pick the channel, once as the value handed over with the callback.
void FCScenario::loadSoundNotifyView(int channel, const char* file, scobjLayerViewport* view, const char* areaName,
                                     pf::DWORD flags, int loop, int bufferLength) {
    loadSound(channel, file, areaName, flags, loop, bufferLength);
    // A null view still leads to setChannelCallback, with a null viewport. loadSoundFull differs:
    // it leaves the callback alone when notify is null.
    FCLayerViewport* viewport = view != nullptr ? view->getViewport() : nullptr;
    wave_.setChannelCallback(channel, viewport, channel);
}

void FCScenario::loadSoundFull(int channel, const char* file, FCWaveNotify* notify, const char* areaName,
                               pf::DWORD flags, int loop, int bufferLength, const FCWaveChannelEffect* effect,
                               int scrambleOff, int wordCount, pf::DWORD key, int skipBytes, int startPosition,
                               int reserved) {
    wave_.play(channel, file, flags, loop, kAnyDecoder, bufferLength, effect, scrambleOff, wordCount, key,
               skipBytes, startPosition, reserved);
    // The area is attached after play, since this path calls wave_ directly and play takes no
    // area.
    if (FCWaveNotify* area = findLipSyncArea(areaName)) wave_.attachArea(channel, area, 0);
    if (notify != nullptr) wave_.setChannelCallback(channel, notify, channel);
}

void FCScenario::playSoundChannel(int channel, const char* file, const char* areaName, pf::DWORD flags, int loop) {
    loadSound(channel, file, areaName, flags, loop, kPlayBufferLength);
    playSound(channel, false);
}

void FCScenario::playSoundChannelNotify(int channel, const char* file, scobjLayerViewport* view,
                                        const char* areaName, pf::DWORD flags, int loop) {
    loadSoundNotifyView(channel, file, view, areaName, flags, loop, kPlayBufferLength);
    playSound(channel, false);
}

// A count below 2, zero and negative included, plays with flags 0 and loop 0. A count of 3 becomes
// flags 2 and loop 3.
void FCScenario::playSoundFile(const char* file, int count, int, const char* areaName) {
    if (count < 2)
        playSoundChannel(0, file, areaName, 0, 0);
    else
        playSoundChannel(0, file, areaName, kLoopCount, count);
}

int FCScenario::waitHit(const char* name, int time) {
    // Without a name this is the engine-wide wait, counted in tenths of a second: a time of 5
    // waits 500 ms and -1 waits without limit. A quit request during it throws
    // ExitScenarioException. An unknown hitret name returns 0 at once.
    if (name == nullptr) return owner_ != nullptr ? owner_->wait(time, kDecideCancelWait, false) : 0;
    auto* hitret = static_cast<FCSCHitret*>(findObject(name, FCSCType::kHitret));
    return hitret != nullptr ? hitret->body()->wait(time) : 0;
}
