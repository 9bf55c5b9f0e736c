// UxWmvWindow: plays one movie file inside the game's window, with its
// sound. The host window makes it hidden over the movie area, sets the click
// guard, opens the file and shows the window; it removes it again when the
// movie has ended, was clicked away or is to stop. The picture is scaled to
// the window's size at construction (the aspect ratio is not kept); a file
// without pictures plays as sound alone.
//
// The window tells its parent once per open, with a posted kMovieClick: wParam
// 1 when the movie has ended (the decoder's end reaches the window itself as
// kGraphNotify first), wParam 2 when the player clicked it after the guard.
//
// Threads: the window lives on the main thread. The decoder's thread only
// invalidates the window for a new frame and, at the end, marks the end and
// posts kGraphNotify to the window; everything else happens on the main
// thread.
#pragma once

#include <atomic>
#include <memory>

#include "platform/kernel/Types.h"
#include "platform/movie/MovieDecoder.h"
#include "viewport/FCChildWindow.h"

class UxWmvWindow : public FCChildWindow {
public:
    static constexpr int kKind = 21;
    // The graph's notice to the window, and the report to the parent.
    static constexpr pf::UINT kGraphNotify = 0x8009;
    static constexpr pf::UINT kMovieClick = 0x8009;
    // The report's wParam.
    static constexpr pf::WPARAM kReportEnded = 1;
    static constexpr pf::WPARAM kReportClicked = 2;
    // Play states.
    static constexpr int kStopped = 0;
    static constexpr int kRunning = 2;
    static constexpr int kClosed = 3;
    // Open states.
    static constexpr int kOpenPlaying = 0;
    static constexpr int kOpenNoCom = 1;
    static constexpr int kOpenNoGraph = 2;
    static constexpr int kOpenCannotRender = 3;
    static constexpr int kOpenOutOfMemory = 4;
    static constexpr int kOpenFailed = 5;
    // The volume scale of open: 256 is full volume.
    static constexpr int kFullVolume = 256;

    UxWmvWindow(pf::HWND parent, int x, int y, int width, int height);
    // close.
    ~UxWmvWindow() override;

    int windowKind() override;          // 21
    const char* className() override;   // "UxWmvWindow"
    const char* windowTitle() override; // "UxWmvWindow"
    pf::DWORD style() override;         // WS_CHILD | WS_CLIPCHILDREN: made hidden
    int showCommand() override;         // SW_HIDE

    // Clicks skip the movie only after this many milliseconds of playing.
    void setClickGuard(unsigned int milliseconds) { clickGuard_ = milliseconds; }
    // Plays the file (a path in the active code page) at the volume (0 to
    // 256; beyond it clamped): the open state, kOpenPlaying when it plays.
    int open(const char* file, int volume);
    // Stops and lets the movie go; nothing when closed.
    void close();

    int getPlayState() const { return playState_; }
    int getOpenState() const { return openState_; }
    // In hundredths of a decibel: 0 full volume, -10000 silence.
    int getVolume() const { return m_volume; }
    bool isAudioOnly() const { return audioOnly_; }
    bool isEndReported() const { return endReported_; }

    // (volume - 256) × 10000 / 256 of the volume clamped to 0..256.
    static int volumeToHundredths(int volume);
    // The decoder's linear volume (0..1000) of a level in hundredths of a
    // decibel: the gain 10^(v / 2000), rounded.
    static pf::DWORD hundredthsToLinear(int hundredths);

    pf::LRESULT onAppMessage(pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) override;
    pf::LRESULT onLButtonDown(pf::WPARAM wParam, pf::LPARAM lParam) override;
    void paint(pf::PAINTSTRUCT& ps) override;

private:
    // The steps of open after the volume is stored: the open state.
    int buildAndRun(const char* file);
    void tearDown();
    // The end (or a click) to the parent, once per open.
    void report(pf::WPARAM what);

    int playState_ = kClosed;
    int m_volume = 0;
    bool audioOnly_ = false;
    int m_clipWidth = 0;
    int m_clipHeight = 0;
    int openState_ = kOpenNoCom;
    std::unique_ptr<pf::MovieDecoder> decoder_;
    unsigned int clickGuard_ = 0;
    pf::DWORD startTime_ = 0;
    bool endReported_ = true;
    // Set by the decoder's thread when the movie ended; taken by the notice.
    std::atomic<bool> endPending_{false};
};
