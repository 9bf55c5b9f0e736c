// PelorinHelpViewParam: the built-in help screen: one picture that fades
// in and out, or a book of up to eight pages with a tab each, a new page
// sliding in over the old one (vertically or horizontally) or taking its
// place, with an optional page sound. Filled from the help layout
// ("res\c\help.layout.zpw") or from the script's help definition.
#pragma once

#include <array>

#include "foundation/FCPosString.h"
#include "foundation/FCString.h"

class PelorinSystem;
class UxZpw;

class PelorinHelpViewParam {
public:
    static constexpr int kPages = 8;
    // Select items on the background layer: tab p is kTabBase + p.
    static constexpr int kTabBase = 10;
    static constexpr int kCloseId = 99;
    // Modes: one picture; pages sliding vertically, horizontally; one
    // picture without transparent colour. Any other mode changes pages in
    // place.
    static constexpr int kModeSingle = 0;
    static constexpr int kModeVertical = 1;
    static constexpr int kModeHorizontal = 2;
    static constexpr int kModeSingleOpaque = 3;
    // The layers of the page modes.
    static constexpr int kBgLayer = 186;
    static constexpr int kTabLayer = 187;
    static constexpr int kPageLayer = 188;
    static constexpr char kBackground[] = "res\\g\\gn\\help.gyu";

    PelorinHelpViewParam();
    PelorinHelpViewParam(const PelorinHelpViewParam& other);
    PelorinHelpViewParam& operator=(const PelorinHelpViewParam& other);
    ~PelorinHelpViewParam();

    // The layout's keys; every key left out takes its default.
    void create(const UxZpw& file);
    // The script's definition: 37 comma-separated fields.
    void create(const char* text, int version);
    // The second page layer is page + 1, or -1 for a negative page.
    void initLayer(int bg, int tab, int page);
    // "res\g\gn\help", the page in two digits (0 to 99), ".gyu"; appended
    // to text when asked, else in its place.
    static void createPageFilename(FCString& text, int page, bool append);
    // The new page slides (or is put) in over the page move time while the
    // old one goes; nothing for a negative page or layer.
    void changePage(PelorinSystem& system, int oldPage, int newPage, int oldLayer, int newLayer);
    // The screen until the player closes it; an exception closes it too
    // and travels on.
    void exec(PelorinSystem& system);

    int mode() const { return mode_ & 0xFF; }
    bool isSingleMode() const { return mode() == kModeSingle || mode() == kModeSingleOpaque; }
    void setPageSound(int sound) { pageSound_ = sound; }

    int version() const { return version_; }
    int fadeTime() const { return fadeTime_; }
    int pageSound() const { return pageSound_; }
    int pageMoveTime() const { return pageMoveTime_; }
    int pageX() const { return pageX_; }
    int pageY() const { return pageY_; }
    const FCPosString& background() const { return background_; }
    const FCPosString& tabPicture() const { return tab_; }
    const FCPosString& closeButton() const { return close_; }
    const FCPosString& pageTab(int page) const { return pages_[static_cast<std::size_t>(page)]; }
    int bgLayer() const { return bgLayer_; }
    int tabLayer() const { return tabLayer_; }
    int pageLayer() const { return pageLayer_; }
    int secondPageLayer() const { return pageLayer2_; }

    // The screen as the system object opens it: the layout file when the
    // game has one, else the script's definition, else the defaults.
    static void run(PelorinSystem& system, const char* layoutFile);

private:
    void defaults();
    void pageModeLayers();

    int version_ = 0;
    int pageX_ = 0;
    int pageY_ = 0;
    int mode_ = kModeSingle;
    int fadeTime_ = 0;
    FCPosString background_;
    FCPosString tab_;
    FCPosString close_;
    std::array<FCPosString, kPages> pages_;
    int bgLayer_ = kBgLayer;
    int tabLayer_ = -1;
    int pageLayer_ = -1;
    int pageLayer2_ = -1;
    int pageSound_ = -1;
    int pageMoveTime_ = 0;
};
