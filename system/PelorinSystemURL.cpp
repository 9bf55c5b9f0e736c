// Web addresses a game opens (a link of the message, the history, action
// 261): shown on a strip at the top of the screen with the script's
// question (system dialog 4) and, when the player agrees, handed to the
// desktop's opener; in full screen the game may first go back to a window
// (system dialog 5). Only web addresses get so far.
#include <cctype>
#include <cstdint>
#include <string_view>

#include "foundation/FCLock.h"
#include "foundation/FCMessageTable.h"
#include "foundation/FCString.h"
#include "host/scobjLayerViewport.h"
#include "host/scobjPrintArea.h"
#include "platform/kernel/Clock.h"
#include "platform/system/ShellExecute.h"
#include "surface/UxLayerSurface.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCPrintArea.h"

namespace {

// The strip: its layer, size, place and level, the transition it comes and
// goes with, and its palette (0 the ground, 1 the text).
constexpr int kUrlLayer = 208;
// The strip's own window when there is no main view.
constexpr char kUrlWindow[] = "win.url";
constexpr int kUrlStripHeight = 48;
constexpr int kUrlStripTop = 8;
constexpr int kUrlStripLevel = 16;
constexpr int kUrlStripTransition = 1;
constexpr pf::COLORREF kUrlStripGround = 0x000000;
constexpr pf::COLORREF kUrlStripText = 0xF0F0F0;
// The print area on the strip: its name, margins, height, line pitch and
// font (the default face), and the hit mode it is linked with.
constexpr char kUrlArea[] = "pa.url";
constexpr int kUrlAreaMargin = 4;
constexpr int kUrlAreaHeight = 40;
constexpr int kUrlAreaPitch = 16;
constexpr int kUrlFontSize = 14;
constexpr int kUrlFontWeight = 400;
constexpr char kUrlHitMode[] = "hit";
// The script's questions: open the link, and leave full screen first; the
// answers system_dialog gives (an undefined question counts as a no).
constexpr int kUrlOpenQuestion = 4;
constexpr int kUrlWindowQuestion = 5;
constexpr int kUrlAgreed = 1;
constexpr int kUrlDeclined = 0;
// The time the window view takes before the browser comes up.
constexpr pf::DWORD kUrlWindowViewDelay = 2000;
constexpr int kUrlOpened = 32;

// The address begins with the scheme, letter case aside.
bool urlHasScheme(const char* address, std::string_view scheme) {
    for (std::size_t i = 0; i < scheme.size(); ++i) {
        if (address[i] == '\0') return false;
        if (std::tolower(static_cast<unsigned char>(address[i])) != scheme[i]) return false;
    }
    return true;
}

// The strip's print area set up and the address printed on it.
void urlPrint(PelorinSystem& system, scobjPrintArea& handle, const char* address) {
    FCPrintArea* area = handle.getArea();
    if (area == nullptr) return;
    area->setArea(FCRect(kUrlAreaMargin, kUrlAreaMargin, system.viewWidth() - kUrlAreaMargin,
                         kUrlAreaMargin + kUrlAreaHeight));
    area->setPrintPos(0, 0);
    area->setLinePitch(kUrlAreaPitch);
    const FCString face = system.getDefaultFontName();
    area->setFont(kUrlFontSize, kUrlFontWeight, 0, static_cast<int>(FCMessageTable::getNumber(1)),
                  static_cast<int>(FCMessageTable::getNumber(0)), face.getText());
    area->setTextColor(0, kUrlStripText);
    handle.linkTo(kUrlHitMode);
    area->printText(address);
}

}  // namespace

bool PelorinSystem::isWebAddress(const char* address) {
    return address != nullptr && (urlHasScheme(address, "http://") || urlHasScheme(address, "https://"));
}

bool PelorinSystem::openURL(const char* address, const char* windowName) {
    // A script's link text could name a file, a folder or another scheme;
    // only a web address is shown and may leave the game.
    if (!isWebAddress(address)) return false;
    if (view() != nullptr && view()->getViewport() != nullptr) return askURL(*view(), kUrlStripTop, address);
    // Without a main view the strip is a window of its own.
    scobjLayerViewport window(windowName != nullptr ? windowName : kUrlWindow, 0, kUrlStripTop, viewWidth(),
                              kUrlStripHeight, 0, nullptr);
    const bool opened = window.getViewport() != nullptr ? askURL(window, 0, address) : false;
    window.release();
    return opened;
}

bool PelorinSystem::askURL(scobjLayerViewport& strip, int top, const char* address) {
    FCLayerViewport* viewport = strip.getViewport();
    const int width = viewWidth();
    {
        FCLock hold(viewport->getViewportLock());
        viewport->createLayer(kUrlLayer, width, kUrlStripHeight, 0, 0, width, kUrlStripHeight, 0, top, width,
                              kUrlStripHeight, 0, 0, FCLayerSurface::kNoTransparentColour, kUrlStripLevel, -1, 0);
    }
    if (UxLayerSurface* surface = strip.getLayerSurface(kUrlLayer)) {
        surface->setPaletteColor(0, kUrlStripGround);
        surface->fill(0, nullptr, nullptr);
        surface->setPaletteColor(1, kUrlStripText);
    }
    scobjPrintArea handle(kUrlArea, 0);
    strip.attachPrintArea(kUrlLayer, &handle);
    urlPrint(*this, handle, address);
    strip.showLayer(kUrlLayer, kUrlStripTransition, kUrlStripLevel);
    bool opened = false;
    if (system_dialog(kUrlOpenQuestion, kUrlAgreed, kUrlDeclined, kUrlDeclined) == kUrlAgreed)
        opened = shellOpenURL(address);
    strip.hideLayer(kUrlLayer, kUrlStripTransition);
    strip.releaseLayer(kUrlLayer, true);
    handle.release();
    return opened;
}

bool PelorinSystem::shellOpenURL(const char* address) {
    if (!isWebAddress(address)) return false;
    if (isFullScreen() &&
        system_dialog(kUrlWindowQuestion, kUrlAgreed, kUrlDeclined, kUrlDeclined) == kUrlAgreed) {
        windowViewRequest();
        pf::Sleep(kUrlWindowViewDelay);
    }
    const auto answer = reinterpret_cast<std::uintptr_t>(
        pf::ShellExecuteA(nullptr, "open", address, nullptr, nullptr, pf::SW_SHOWNORMAL));
    return answer > kUrlOpened;
}
