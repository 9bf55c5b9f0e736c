// AdvSystemSound: the system's movies: full screen through the game's host window, which
// plays the movie while the scenario waits for the player, and in layers
// through the effect scheduler's eight movie slots, each with the sound
// effect that may start with it.
#include "adv/UxAdvSystem.h"
#include "adv/sound/AdvSystemSound.h"
#include "host/FCScenario.h"
#include "host/HostRequests.h"
#include "host/scobjLayerViewport.h"
#include "platform/files/PathMap.h"
#include "platform/kernel/Clock.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"
#include "viewport/FCLayerViewport.h"

namespace {

// Has no dot, because createMovieFilename adds one itself.
constexpr char kMovieExtension[] = "mpg";
constexpr int kFullPathBytes = 1024;
// The minimum-time wait in leaveMovie sleeps in these steps, so it can run past the minimum by up
// to about one step.
constexpr pf::DWORD kMovieWaitStep = 100;
// The effect scheduler's exit modes.
constexpr pf::DWORD kMovieExitModes = 0x3;
// Exit mode used for an immediate leave, in place of the mode in the caller's flags.
constexpr pf::DWORD kMovieAbort = 0;

}  // namespace

// A null or empty ext falls back to mpg. Unlike createSoundFilename, the extension must come
// without a dot.
void AdvSystemSound::createMovieFilename(FCString& out, int n, const char* ext) const {
    context_.system.createCgResFilename(out, n);
    out += ".";
    out += ext != nullptr && ext[0] != '\0' ? ext : kMovieExtension;
}

// ---- Full screen ----

bool AdvSystemSound::playVideo(int id, pf::ULONG picture, pf::ULONG minimumTime, int volume, bool releaseDevice,
                            const FCRect* rectangle, int layer, const char* ext) {
    FCString file;
    createMovieFilename(file, id, ext);
    const bool shown = playVideo(file.getText(), picture, minimumTime, volume, releaseDevice, rectangle, layer);
    // Reached whether or not the movie was shown; only an exception passes it by.
    context_.system.resourceManager().experienceCg(id);
    return shown;
}

bool AdvSystemSound::playVideo(const char* file, pf::ULONG picture, pf::ULONG minimumTime, int volume,
                            bool releaseDevice, const FCRect* rectangle, int layer) {
    // With this register set no movie is requested; the callback is told -1, as for a movie that
    // could not be shown.
    if (context_.system.sreg(UxAdvSystem::kRegNoMovie) != 0) {
        context_.system.videoCallback(-1, picture, layer);
        return false;
    }
    // releaseDevice forces the sounds to stop even where the system would let them play on,
    // because the wave device's thread is stopped next.
    if (!context_.system.isNotStopSoundDeviceOnMovie() || releaseDevice) {
        stop_sound();
        if (releaseDevice) context_.scenario.getWaveDevice().stopThread();
    }
    bool shown = false;
    try {
        shown = requestVideo(file, minimumTime, volume, rectangle);
        if (shown) {
            context_.system.videoCallback(0, picture, layer);
            const pf::DWORD start = pf::timeGetTime();
            // Waits at least once, and a wait that ends before minimumTime has passed is simply
            // repeated. The unsigned subtraction stays right when the clock wraps: from 0xFFFFFFF0
            // to 0x10 counts as 32 ms.
            do {
                context_.scenario.wait(-1);
            } while (pf::timeGetTime() - start <= minimumTime);
            stopVideo();
        }
    } catch (...) {
        // A quit ends the scenario: the movie is stopped and the device
        // reopened on the way out. The stop is posted: the host thread may
        // be waiting for the scenario thread and would never answer.
        if (shown) stopVideo(false);
        if (releaseDevice) context_.scenario.getWaveDevice().startThread();
        throw;
    }
    // Pairs with stopThread above; the catch block does the same for the exceptional way out. It
    // runs before the -1 callback, so the device thread is back by then.
    if (releaseDevice) context_.scenario.getWaveDevice().startThread();
    if (!shown) context_.system.videoCallback(-1, picture, layer);
    return shown;
}

// Returns true only if the host window answers 0. The request lives on this stack, which works
// because SendMessageA doesn't return until the host has handled it; posting it would leave the
// host with a dangling pointer.
bool AdvSystemSound::requestVideo(const char* file, pf::ULONG minimumTime, int volume, const FCRect* rectangle) {
    // A host window that is gone would answer 0, as if it played.
    const pf::HWND host = context_.system.host_.hostWindow();
    if (host == nullptr || !pf::IsWindow(host)) return false;
    MoviePlayRequest request;
    FCLayerViewport* viewport = context_.system.mainViewport();
    request.owner = viewport != nullptr ? viewport->getHwnd() : nullptr;
    char full[kFullPathBytes] = {};
    const pf::DWORD length = pf::GetFullPathNameA(file, sizeof full, full, nullptr);
    // GetFullPathNameA returns 0 on failure and the needed size when the buffer is too small. In
    // both cases the name is passed on as it was given.
    request.file = length > 0 && length < sizeof full ? full : file;
    // A negative volume means the system's movie volume; 0 is kept and stays silent.
    request.volume = volume < 0 ? context_.system.volumeMovie() : volume;
    request.minimumTime = minimumTime;
    if (rectangle != nullptr) request.rectangle = *rectangle;
    return pf::SendMessageA(host, HostRequests::kMoviePlay, 0, reinterpret_cast<pf::LPARAM>(&request)) == 0;
}

// The owner handle is found the same way as in requestVideo. With answered the call blocks until
// the host has handled the stop; without it the message is only queued, which is what the
// exception path needs.
void AdvSystemSound::stopVideo(bool answered) {
    const pf::HWND host = context_.system.host_.hostWindow();
    if (host == nullptr || !pf::IsWindow(host)) return;
    FCLayerViewport* viewport = context_.system.mainViewport();
    const auto owner = reinterpret_cast<pf::WPARAM>(viewport != nullptr ? viewport->getHwnd() : nullptr);
    if (answered)
        pf::SendMessageA(host, HostRequests::kMovieStop, owner, 0);
    else
        pf::PostMessageA(host, HostRequests::kMovieStop, owner, 0);
}

// ---- In layers ----

void AdvSystemSound::enterMovie(MOVIE_PARAMS_& params) {
    const int slot = params.slot;
    if (slot < 0 || slot >= UxAdvSystem::kMovieSlots) return;
    // While loading or skipping, the slot's previous movie is dropped without its minimum time.
    const bool immediate = context_.system.isValidLoadIndex() || context_.system.isDoSkip();
    // Clears the slot first, because its start time and effect id are overwritten below and the
    // old effect could no longer be ended through them.
    leaveMovie(slot, (params.flags & UxAdvSystem::kMovieNoMinimum) | (immediate ? UxAdvSystem::kMovieImmediate : 0),
               -1);
    // Overwrites the caller's params.file. With a negative movieId the name already there is used.
    if (params.movieId >= 0) createMovieFilename(params.file, params.movieId, params.ext.getText());
    const int* v = params.values;
    context_.scheduler.initMovie(slot, params.layer, params.file.getText(), v[0], v[1], v[2], v[3],
                                 (params.flags & UxAdvSystem::kMovieLoop) != 0,
                                 (params.flags & UxAdvSystem::kMovieExtraCg) != 0 ? 1 : 0);
    context_.scheduler.execMovie(slot, true);
    movieEffect_[static_cast<std::size_t>(slot)] = -1;
    if (params.effectId >= 0) {
        playEffect(params.effectIndex, params.effectId, true, UxAdvSystem::kEffectExtension, params.effectLeft,
                   params.effectRight, UxAdvSystem::kPlainEffectKind, false);
        // Remembered so that leaveMovie knows an effect came with this movie; -1 means none did.
        movieEffect_[static_cast<std::size_t>(slot)] = params.effectId;
    }
    // Starts the minimum display time that leaveMovie enforces; 0 there stands for an empty slot.
    movieStart_[static_cast<std::size_t>(slot)] = pf::timeGetTime();
    if (params.movieId >= 0) context_.system.resourceManager().experienceCg(params.movieId);
}

void AdvSystemSound::enterMovie(int slot, int movieId, int effectId, int layer, bool loop, int x, int y, int width,
                             int height, pf::DWORD flags2) {
    MOVIE_PARAMS_ params = moviePlace(slot, effectId, layer, loop, x, y, width, height, flags2);
    params.movieId = movieId;
    enterMovie(params);
}

void AdvSystemSound::enterMovie(int slot, const char* file, int effectId, int layer, bool loop, int x, int y, int width,
                             int height, pf::DWORD flags2) {
    MOVIE_PARAMS_ params = moviePlace(slot, effectId, layer, loop, x, y, width, height, flags2);
    // A null name becomes an empty string.
    params.file = file != nullptr ? file : "";
    enterMovie(params);
}

// Gathers what the two overloads above share. The caller adds the movie's number or file name, and
// fields not set here keep the defaults of MOVIE_PARAMS_.
UxAdvSystem::MOVIE_PARAMS_ AdvSystemSound::moviePlace(int slot, int effectId, int layer, bool loop, int x, int y,
                                                   int width, int height, pf::DWORD flags2) {
    MOVIE_PARAMS_ params;
    params.slot = slot;
    params.effectId = effectId;
    params.layer = layer;
    // Only the lowest bit of flags2 is looked at, so 3 means the same as 1.
    params.flags = (loop ? UxAdvSystem::kMovieLoop : 0) | ((flags2 & 1) != 0 ? UxAdvSystem::kMovieExtraCg : 0);
    params.values[0] = x;
    params.values[1] = y;
    params.values[2] = width;
    params.values[3] = height;
    return params;
}

// Ends a slot's movie and the effect that came with it. Unless a flag says otherwise, it first
// blocks the calling thread until the movie has been up for kMinInLayerMovieMs.
void AdvSystemSound::leaveMovie(int slot, pf::DWORD flags, int fade) {
    if (slot < 0 || slot >= UxAdvSystem::kMovieSlots) return;
    const auto at = static_cast<std::size_t>(slot);
    const bool immediate = (flags & UxAdvSystem::kMovieImmediate) != 0;
    if ((flags & (UxAdvSystem::kMovieNoMinimum | UxAdvSystem::kMovieImmediate)) == 0) {
        // A start time of 0 means no movie was entered, so an empty slot is left without waiting.
        while (movieStart_[at] != 0 && pf::timeGetTime() - movieStart_[at] < UxAdvSystem::kMinInLayerMovieMs)
            pf::Sleep(kMovieWaitStep);
    }
    // The mode comes from the two lowest bits of flags, so a value ending in binary 10 passes 2;
    // an immediate leave ignores them.
    context_.scheduler.exitMovieEx(slot, immediate ? kMovieAbort : flags & kMovieExitModes);
    if (movieEffect_[at] >= 0) {
        // fade follows leaveEffect's rule: positive fades, 0 waits for the effect to end, negative
        // cuts it. An immediate leave always cuts.
        leaveEffect(immediate ? -1 : fade, 1);
        movieEffect_[at] = -1;
    }
    // With this and the effect id reset, a second call for the slot neither waits nor touches the
    // effect channel.
    movieStart_[at] = 0;
}
