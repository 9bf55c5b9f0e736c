// TmAsyncDownloadView: one progress bar per running download of a download
// manager, in a layer of its own: from its second frame on, every item that
// downloads (or has failed) gets its bar redrawn when its received count
// changed, and only that bar is redrawn on the screen. Bars of items that
// stopped stay as they were drawn. It never ends by itself; the
// download-view slot (UxAsyncSubsystemDownloadView.cpp) owns it until it
// is exited, which releases its layer.
//
// The download items are read through the download reader of
// EffectsServices (web/ installs it).
//
// Set up on the scenario thread before it is registered; exec runs on the
// render thread under the viewport lock.
#pragma once

#include <cstdint>

#include "effects/FCAsyncEffect.h"

class UxDownloadManager;

class TmAsyncDownloadView : public FCAsyncEffect {
public:
    static constexpr int kKind = 53;
    static constexpr int kItemCount = 8;
    // Item states that show a bar: downloading, failed.
    static constexpr int kDownloading = 1;
    static constexpr int kFailed = 2;
    // The layer's height, place and look: 200 pixels high at (0, 16), level
    // 12, full colour with its index as priority, filled with this colour.
    static constexpr int kViewHeight = 200;
    static constexpr int kViewTop = 16;
    static constexpr int kViewLevel = 12;
    static constexpr int kViewFlags = 0x81;
    static constexpr pf::DWORD kViewColour = 0x408040;
    // The bars' colours (0x00RRGGBB).
    static constexpr pf::DWORD kBarColour = 0xC0F0C0;
    static constexpr pf::DWORD kDoneColour = 0xFFFFFF;
    static constexpr pf::DWORD kToDoColour = 0x000000;

    // A layer index of 0..223 not in use gets the view's layer, as wide as
    // the viewport's client area, filled and shown; one in use is drawn
    // into as it is; any other index gets nothing and shows nothing.
    TmAsyncDownloadView(scobjLayerViewport* view, int layer, UxDownloadManager* manager);

    void exec(scobjLayerViewport* view, pf::DWORD now) override;
    int who() const override { return kKind; }

    // The layer released without a redraw and the area it covered marked
    // dirty.
    void destroyLayer(scobjLayerViewport* view);
    // The received count item i's bar shows (0: none).
    pf::DWORD shown(int item) const { return shown_[item]; }

private:
    // -1 every item, 0..7 that one.
    void initWork(int item);
    // Item i's bar at received of length, in a layer w pixels wide.
    void drawBar(scobjLayerViewport* view, int item, unsigned received, unsigned length, int w);

    int layer_;
    UxDownloadManager* manager_;
    pf::DWORD shown_[kItemCount] = {};
};
