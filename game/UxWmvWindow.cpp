/*
 * Plays a movie by handing the file to a decoder with its own thread and bringing the decoder's
 * events back to the window as messages. open closes the previous movie, stores the volume and
 * lets buildAndRun check the file, set up the decoder and start it; a failure at any step ends in
 * tearDown. New frames invalidate the window, and paint fetches the latest one. The end travels
 * through endPending_ and a posted kGraphNotify to onAppMessage, while a click comes in by
 * onLButtonDown; both meet in report, which lets only the first of them through to the parent.
 */
#include "game/UxWmvWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "foundation/FCResource.h"
#include "platform/files/FileHandle.h"
#include "platform/files/FileOps.h"
#include "platform/files/PathMap.h"
#include "platform/gdi/Gdi.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/MessageQueue.h"
#include "platform/system/Debug.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"

namespace {

// The debug texts of a file that does not play, as code page 932 bytes, the
// form the engine keeps at run time, with the text in the comment above.
// "オブジェクトまたは名前が見つからなかった"
constexpr char kMovieNotFound[] =
    "\x83\x49\x83\x75\x83\x57\x83\x46\x83\x4E\x83\x67\x82\xDC\x82\xBD\x82\xCD\x96\xBC\x91\x4F\x82\xAA"
    "\x8C\xA9\x82\xC2\x82\xA9\x82\xE7\x82\xC8\x82\xA9\x82\xC1\x82\xBD";
// "このファイルのメディアタイプが認識されない"
constexpr char kMovieUnknownType[] =
    "\x82\xB1\x82\xCC\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xCC\x83\x81\x83\x66\x83\x42\x83\x41\x83\x5E"
    "\x83\x43\x83\x76\x82\xAA\x94\x46\x8E\xAF\x82\xB3\x82\xEA\x82\xC8\x82\xA2";
// "メモリ不足"
constexpr char kMovieOutOfMemory[] = "\x83\x81\x83\x82\x83\x8A\x95\x73\x91\xAB";

// Their strings in the language module.
constexpr pf::UINT kMovieNotFoundId = 2300;
constexpr pf::UINT kMovieUnknownTypeId = 2301;
constexpr pf::UINT kMovieOutOfMemoryId = 2302;

// What a failed start of playing answers, as the graph would.
constexpr unsigned kMovieRunFailed = 0x80004005;

// Writes a debug text, formatted into 512 bytes, to the debug output.
void movieDebug(const char* format, ...) {
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    // Longer texts are cut to 511 characters and the closing null.
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    pf::OutputDebugStringA(text);
}

}  // namespace

UxWmvWindow::UxWmvWindow(pf::HWND parent, int x, int y, int width, int height)
    : FCChildWindow(parent, "UxWmvWindow", x, y, width, height), m_clipWidth(width), m_clipHeight(height) {}

// The decoder's callbacks hold this object's pointer, so its thread has to be stopped before the
// members go.
UxWmvWindow::~UxWmvWindow() { close(); }

int UxWmvWindow::windowKind() { return kKind; }

const char* UxWmvWindow::className() { return "UxWmvWindow"; }

const char* UxWmvWindow::windowTitle() { return "UxWmvWindow"; }

pf::DWORD UxWmvWindow::style() { return pf::WS_CHILD | pf::WS_CLIPCHILDREN; }

int UxWmvWindow::showCommand() { return pf::SW_HIDE; }

int UxWmvWindow::volumeToHundredths(int volume) {
    // 256 gives 0, 128 gives -5000 and 0 gives -10000. The division drops the fraction toward
    // zero: 255 gives -39.
    return (std::clamp(volume, 0, kFullVolume) - kFullVolume) * 10000 / kFullVolume;
}

pf::DWORD UxWmvWindow::hundredthsToLinear(int hundredths) {
    if (hundredths <= -10000) return 0;
    // Levels above 0 count as 0, so the result stays within 1000. -2000 gives a gain of 0.1 and so
    // 100; -5000, the level of volume 128, gives 3.
    const double gain = std::pow(10.0, std::min(hundredths, 0) / 2000.0);
    return static_cast<pf::DWORD>(std::lround(gain * 1000));
}

int UxWmvWindow::open(const char* file, int volume) {
    openState_ = kOpenNoCom;
    close();
    m_volume = volumeToHundredths(volume);
    try {
        openState_ = buildAndRun(file);
    } catch (const std::bad_alloc&) {
        movieDebug("RenderFile():%s\r\n", FCResource::loadString(kMovieOutOfMemoryId, kMovieOutOfMemory).getText());
        openState_ = kOpenOutOfMemory;
    }
    // Whatever buildAndRun had set up before it failed is let go here. The end of a movie arrives
    // as a posted message, so even a very short one is handled after endReported_ has been
    // cleared.
    if (openState_ != kOpenPlaying) tearDown();
    else endReported_ = false;
    return openState_;
}

int UxWmvWindow::buildAndRun(const char* file) {
    // A name that does not map to a file opens as one the graph cannot find.
    std::string hostPath;
    if (file == nullptr || !pf::hostPathOf(file, hostPath) ||
        pf::GetFileAttributesA(file) == pf::INVALID_FILE_ATTRIBUTES) {
        movieDebug("RenderFile():%s\r\n", FCResource::loadString(kMovieNotFoundId, kMovieNotFound).getText());
        return kOpenCannotRender;
    }
    decoder_ = std::make_unique<pf::MovieDecoder>();
    if (!decoder_->open(hostPath)) {
        movieDebug("RenderFile():%s\r\n", FCResource::loadString(kMovieUnknownTypeId, kMovieUnknownType).getText());
        return kOpenCannotRender;
    }
    playState_ = kStopped;
    decoder_->setVolume(hundredthsToLinear(m_volume));
    audioOnly_ = !decoder_->hasPictures();
    // Asks for frames of the window's size; paint still goes by the size each frame comes with.
    if (!audioOnly_) decoder_->setFrameSize(m_clipWidth, m_clipHeight);

    const pf::HWND window = hwnd_;
    pf::MovieDecoder::Events events;
    // The handle is copied into the callback, so the decoder's thread does not read the window's
    // members for it.
    if (!audioOnly_ && window != nullptr)
        events.frameReady = [window](const pf::MovieDecoder::Frame&) { pf::InvalidateRect(window, nullptr, 0); };
    events.ended = [this, window](bool complete) {
        if (!complete) movieDebug("UxWmvWindow: the movie could not be read to its end\r\n");
        // Set before the message is posted: in the other order the main thread could take the
        // notice, find the flag still false and lose the end.
        endPending_.store(true);
        if (window != nullptr) pf::PostMessageA(window, kGraphNotify, 0, 0);
    };
    if (!decoder_->play(std::move(events))) {
        movieDebug("FAILED(hr=0x%x) in pMC->Run()\n", kMovieRunFailed);
        return kOpenFailed;
    }
    playState_ = kRunning;
    // The click guard counts from here, once playing has started, and not from the call of open.
    startTime_ = pf::timeGetTime();
    return kOpenPlaying;
}

void UxWmvWindow::close() {
    if (playState_ != kClosed || decoder_ != nullptr) tearDown();
}

void UxWmvWindow::tearDown() {
    if (decoder_ != nullptr) {
        // Joins the decoder's thread: nothing of this movie comes after.
        decoder_->stop();
        decoder_->close();
        decoder_.reset();
    }
    // Cleared only after stop, when the decoder's thread can no longer set it. A kGraphNotify
    // still in the queue then finds false and is not taken for the end of the next movie.
    endPending_.store(false);
    playState_ = kClosed;
    audioOnly_ = false;
}

void UxWmvWindow::report(pf::WPARAM what) {
    // The flag starts out true, so nothing is reported before a first open has succeeded.
    if (endReported_) return;
    endReported_ = true;
    if (pf::HWND parent = getParent().getHwnd()) pf::PostMessageA(parent, kMovieClick, what, 0);
}

pf::LRESULT UxWmvWindow::onAppMessage(pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    // exchange takes the mark and clears it in one step, so one end is handled once; a notice
    // without the mark only goes on to the base class.
    if (message == kGraphNotify && endPending_.exchange(false)) {
        if (isLive() && getParent().getHwnd() != nullptr) {
            report(kReportEnded);
        } else {
            // With no parent left to be told and to close the movie, the window lets it go itself.
            tearDown();
        }
    }
    return FCChildWindow::onAppMessage(message, wParam, lParam);
}

pf::LRESULT UxWmvWindow::onLButtonDown(pf::WPARAM wParam, pf::LPARAM lParam) {
    // playState_ stays kRunning after the movie has ended, so endReported_ is what keeps a late
    // click from counting. The unsigned difference stays right when the clock wraps: from
    // 0xFFFFFF00 to 0x100 is 512 ms. A guard of 500 ignores a click at 500 and takes one at 501.
    if (isLive() && getParent().getHwnd() != nullptr && playState_ == kRunning && !endReported_ &&
        pf::timeGetTime() - startTime_ > clickGuard_)
        report(kReportClicked);
    return FCChildWindow::onLButtonDown(wParam, lParam);
}

void UxWmvWindow::paint(pf::PAINTSTRUCT& ps) {
    std::vector<pf::DWORD> pixels;
    pf::LONG width = 0, height = 0;
    // Draws nothing for sound alone or while no frame is there yet.
    if (decoder_ == nullptr || audioOnly_ || !decoder_->latestFrame(pixels, width, height)) return;
    pf::BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(pf::BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top row first
    info.bmiHeader.biPlanes = 1;
    // One DWORD per pixel, so the rows need no padding and the vector can be passed as it is.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = pf::BI_RGB;
    pf::StretchDIBits(ps.hdc, 0, 0, m_clipWidth, m_clipHeight, 0, 0, width, height, pixels.data(), &info,
                      pf::DIB_RGB_COLORS, pf::SRCCOPY);
}
