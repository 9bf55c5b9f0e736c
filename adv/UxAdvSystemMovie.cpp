// UxAdvSystem's movies: full screen through the game's host window, which
// plays the movie while the scenario waits for the player, and in layers
// through the effect scheduler's eight movie slots, each with the sound
// effect that may start with it.
#include "adv/UxAdvSystem.h"
#include "host/FCScenario.h"
#include "host/HostRequests.h"
#include "host/scobjLayerViewport.h"
#include "platform/files/PathMap.h"
#include "platform/kernel/Clock.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"
#include "viewport/FCLayerViewport.h"

namespace {

// Plays movies in two ways. For full screen, playVideo silences the sound if needed, sends the
// host window a request, waits in the scenario for the player and then sends a stop. In layers,
// enterMovie first clears the slot through leaveMovie, then hands the movie to scheduler_ and
// starts its effect. movieStart_ and movieEffect_ hold, per slot, the start time and the effect to
// stop, which leaveMovie reads and resets.
constexpr char kMovieExtension[] = "mpg";
constexpr int kFullPathBytes = 1024;
constexpr pf::DWORD kMovieWaitStep = 100;
// The effect scheduler's exit modes.
constexpr pf::DWORD kMovieExitModes = 0x3;
constexpr pf::DWORD kMovieAbort = 0;

}  // namespace

void UxAdvSystem::createMovieFilename(FCString& out, int n, const char* ext) const {
    createCgResFilename(out, n);
    out += ".";
    // A null or empty extension falls back to mpg.
    out += ext != nullptr && ext[0] != '\0' ? ext : kMovieExtension;
}

// ---- Full screen ----

bool UxAdvSystem::playVideo(int id, pf::ULONG picture, pf::ULONG minimumTime, int volume, bool releaseDevice,
                            const FCRect* rectangle, int layer, const char* ext) {
    FCString file;
    createMovieFilename(file, id, ext);
    const bool shown = playVideo(file.getText(), picture, minimumTime, volume, releaseDevice, rectangle, layer);
    // The number is marked as experienced even when the movie was not shown; only an exception
    // skips this.
    resourceManager().experienceCg(id);
    return shown;
}

bool UxAdvSystem::playVideo(const char* file, pf::ULONG picture, pf::ULONG minimumTime, int volume,
                            bool releaseDevice, const FCRect* rectangle, int layer) {
    // A non-zero register turns movies off before any sound is touched; the callback still hears
    // of it, with -1.
    if (sreg(kRegNoMovie) != 0) {
        videoCallback(-1, picture, layer);
        return false;
    }
    // releaseDevice stops the sound even if the setting would let it play on, because the device's
    // thread is stopped next and must be started again on each way out below.
    if (!isNotStopSoundDeviceOnMovie() || releaseDevice) {
        stop_sound();
        if (releaseDevice) scenario_.getWaveDevice().stopThread();
    }
    bool shown = false;
    try {
        shown = requestVideo(file, minimumTime, volume, rectangle);
        if (shown) {
            videoCallback(0, picture, layer);
            const pf::DWORD start = pf::timeGetTime();
            do {
                // A wait that ends before the minimum is over is followed by another: with 3000
                // ms, a click at 1000 ms does not end the movie, one at 3500 ms does. The unsigned
                // difference stays right when the timer wraps to 0.
                scenario_.wait(-1);
            } while (pf::timeGetTime() - start <= minimumTime);
            stopVideo();
        }
    } catch (...) {
        // A quit ends the scenario: the movie is stopped and the device
        // reopened on the way out.
        if (shown) stopVideo();
        if (releaseDevice) scenario_.getWaveDevice().startThread();
        throw;
    }
    if (releaseDevice) scenario_.getWaveDevice().startThread();
    // The shown case made its callback before the wait, so this one is for a refused request only.
    if (!shown) videoCallback(-1, picture, layer);
    return shown;
}

bool UxAdvSystem::requestVideo(const char* file, pf::ULONG minimumTime, int volume, const FCRect* rectangle) {
    // A host window that is gone would answer 0, as if it played.
    const pf::HWND host = hostWindow();
    if (host == nullptr || !pf::IsWindow(host)) return false;
    MoviePlayRequest request;
    FCLayerViewport* viewport = mainViewport();
    request.owner = viewport != nullptr ? viewport->getHwnd() : nullptr;
    char full[kFullPathBytes] = {};
    // The call returns 0 on failure and the needed size when the buffer is too small. A path
    // needing 1100 bytes thus gives a length over the limit, and the name is sent as the caller
    // gave it.
    const pf::DWORD length = pf::GetFullPathNameA(file, sizeof full, full, nullptr);
    request.file = length > 0 && length < sizeof full ? full : file;
    request.volume = volume < 0 ? volumeMovie() : volume;
    request.minimumTime = minimumTime;
    if (rectangle != nullptr) request.rectangle = *rectangle;
    // SendMessageA returns only after the host has handled the message, so request and the path
    // buffer may live on this stack; the host must not keep pointers to them.
    return pf::SendMessageA(host, HostRequests::kMoviePlay, 0, reinterpret_cast<pf::LPARAM>(&request)) == 0;
}

void UxAdvSystem::stopVideo() {
    const pf::HWND host = hostWindow();
    if (host == nullptr || !pf::IsWindow(host)) return;
    FCLayerViewport* viewport = mainViewport();
    // The stop names the same viewport window that requestVideo sent as the owner.
    pf::SendMessageA(host, HostRequests::kMovieStop,
                     reinterpret_cast<pf::WPARAM>(viewport != nullptr ? viewport->getHwnd() : nullptr), 0);
}

// ---- In layers ----

void UxAdvSystem::enterMovie(MOVIE_PARAMS_& params) {
    const int slot = params.slot;
    if (slot < 0 || slot >= kMovieSlots) return;
    const bool immediate = isValidLoadIndex() || isDoSkip();
    // The slot is emptied before it is filled again. During a load or a skip kMovieImmediate is
    // added, so the old movie's minimum time is not waited for.
    leaveMovie(slot, (params.flags & kMovieNoMinimum) | (immediate ? kMovieImmediate : 0), -1);
    // A number of 0 or more overwrites params.file; a negative one leaves the name the caller put
    // there.
    if (params.movieId >= 0) createMovieFilename(params.file, params.movieId, params.ext.getText());
    const int* v = params.values;
    scheduler_.initMovie(slot, params.layer, params.file.getText(), v[0], v[1], v[2], v[3],
                         (params.flags & kMovieLoop) != 0, (params.flags & kMovieExtraCg) != 0 ? 1 : 0);
    scheduler_.execMovie(slot, true);
    movieEffect_[static_cast<std::size_t>(slot)] = -1;
    if (params.effectId >= 0) {
        playEffect(params.effectIndex, params.effectId, true, kEffectExtension, params.effectLeft,
                   params.effectRight, kPlainEffectKind, false);
        // Kept so that leaveMovie knows there is an effect to end with the movie.
        movieEffect_[static_cast<std::size_t>(slot)] = params.effectId;
    }
    movieStart_[static_cast<std::size_t>(slot)] = pf::timeGetTime();
    if (params.movieId >= 0) resourceManager().experienceCg(params.movieId);
}

void UxAdvSystem::enterMovie(int slot, int movieId, int effectId, int layer, bool loop, int x, int y, int width,
                             int height, pf::DWORD flags2) {
    MOVIE_PARAMS_ params = moviePlace(slot, effectId, layer, loop, x, y, width, height, flags2);
    params.movieId = movieId;
    enterMovie(params);
}

void UxAdvSystem::enterMovie(int slot, const char* file, int effectId, int layer, bool loop, int x, int y, int width,
                             int height, pf::DWORD flags2) {
    MOVIE_PARAMS_ params = moviePlace(slot, effectId, layer, loop, x, y, width, height, flags2);
    params.file = file != nullptr ? file : "";
    enterMovie(params);
}

UxAdvSystem::MOVIE_PARAMS_ UxAdvSystem::moviePlace(int slot, int effectId, int layer, bool loop, int x, int y,
                                                   int width, int height, pf::DWORD flags2) {
    // movieId keeps its default here. The overload for numbers sets it afterwards, while the one
    // for names sets file instead.
    MOVIE_PARAMS_ params;
    params.slot = slot;
    params.effectId = effectId;
    params.layer = layer;
    // Only bit 0 of flags2 counts: a value of 3 has the same effect as 1.
    params.flags = (loop ? kMovieLoop : 0) | ((flags2 & 1) != 0 ? kMovieExtraCg : 0);
    params.values[0] = x;
    params.values[1] = y;
    params.values[2] = width;
    params.values[3] = height;
    return params;
}

void UxAdvSystem::leaveMovie(int slot, pf::DWORD flags, int fade) {
    if (slot < 0 || slot >= kMovieSlots) return;
    const auto at = static_cast<std::size_t>(slot);
    const bool immediate = (flags & kMovieImmediate) != 0;
    if ((flags & (kMovieNoMinimum | kMovieImmediate)) == 0) {
        // A start time of 0 means that nothing is running, so there is no wait. Since the loop
        // sleeps in steps of 100 ms, it can overrun the minimum by about one step.
        while (movieStart_[at] != 0 && pf::timeGetTime() - movieStart_[at] < kMinInLayerMovieMs)
            pf::Sleep(kMovieWaitStep);
    }
    // An immediate exit overrides whatever mode the caller put in the two low bits of flags.
    scheduler_.exitMovieEx(slot, immediate ? kMovieAbort : flags & kMovieExitModes);
    if (movieEffect_[at] >= 0) {
        leaveEffect(immediate ? -1 : fade, 1);
        movieEffect_[at] = -1;
    }
    // Back to 0, so that leaving the slot a second time does not wait.
    movieStart_[at] = 0;
}
