/*
 * Shows the help screen as one picture or as a book with tabs, and fills its settings from a
 * layout file or a comma-separated definition. run picks the source, then exec drives a
 * HelpScreen: open builds the layers and buttons, step judges each input result, and close takes
 * everything down again. The book alternates between two page layers, so that the old and the new
 * page can move in one effect, and HelpScreen remembers which of them is shown. The layers depend
 * on the mode, so both create methods assign them last.
 */
#include "screens/PelorinHelpViewParam.h"

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCLock.h"
#include "foundation/UxZpw.h"
#include "host/scobjLayerViewport.h"
#include "platform/windows/Keyboard.h"
#include "screens/BacklogInput.h"
#include "screens/PelorinSelectViewProp.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSelectItem.h"
#include "viewport/FCLayerViewport.h"
#include "widgets/FCLSIPanel2.h"

namespace {

using namespace backlog_input;

constexpr int kHelpFadeTime = 350;
constexpr int kHelpPageMoveTime = 400;
// The pages move together in one effect of this move slot, straight.
constexpr int kHelpMoveSlot = 0;
constexpr int kHelpMoveCurve = 1;
// The screen's fades: the layers to their shown level in this fade slot.
constexpr int kHelpFadeSlot = 7;
constexpr int kHelpShown = 16;
// Page sounds on the system effects' channel, at full volume.
constexpr int kHelpSoundChannel = 2;
constexpr int kHelpFullVolume = 256;
// The wait: the queue cleared, no key release awaited.
constexpr int kHelpWaitFlags = 0;
// The fields of the script's definition.
constexpr int kHelpFields = 37;
constexpr int kHelpQuit = -99;
// A click on the background layer itself, beside its buttons.
constexpr int kHelpNoItem = 0;

// A picture file of the game as a shown billboard at its place, without a
// transition: at level 0 (for a fade to follow), or at once in full;
// opaque unless keyed.
void helpPicture(PelorinSystem& system, int layer, const char* file, int x, int y, int transparent,
                 int kind = UxAdvSystem::kBillboardTransparent) {
    system.billboard(layer, file, x, y, 0, kind, kHelpShown, 0, transparent, 0, 0, 0, 0, -1, -1, 0, 0);
}

// A negative layer is skipped, so callers can pass the -1 of a layer the mode doesn't use. The
// viewport's lock is held over the test and the release together, which makes them one step for
// other holders of that lock.
void releaseLayer(PelorinSystem& system, int layer) {
    if (layer < 0 || system.view() == nullptr) return;
    FCLayerViewport& viewport = *system.view()->getViewport();
    FCLock hold(viewport.getViewportLock());
    if (viewport.isLayerInUse(layer)) viewport.releaseLayer(layer, true);
}

// "x, y, file" of a layout key.
void readPosString(const UxZpw& file, const char* key, FCPosString& out, int index = UxZpw::kNoIndex) {
    // The name and place are cleared before the lookup, so a missing key leaves an empty picture
    // at 0, 0. A value of "40, 60, a.gyu" gives x 40, y 60 and the name a.gyu; the script's
    // definition puts the name first instead.
    FCString text;
    out = "";
    out.setX(0);
    out.setY(0);
    if (!file.get(text, key, index)) return;
    const std::vector<FCString> v = PelorinSelectViewProp::readRecord(text, 3, false, false);
    out.setX(v[0].toInt());
    out.setY(v[1].toInt());
    out = v[2].getText();
}

}  // namespace

// The fade and page move times start at 0 in the class; only this call gives them their working
// values.
PelorinHelpViewParam::PelorinHelpViewParam() { defaults(); }
PelorinHelpViewParam::PelorinHelpViewParam(const PelorinHelpViewParam& other) = default;
PelorinHelpViewParam& PelorinHelpViewParam::operator=(const PelorinHelpViewParam& other) = default;
PelorinHelpViewParam::~PelorinHelpViewParam() = default;

// Both create methods begin here, so filling an object a second time keeps nothing from the first
// source. The tab and page layers start at -1, which suits a single picture, and a page sound of
// -1 means silence.
void PelorinHelpViewParam::defaults() {
    version_ = 0;
    pageX_ = pageY_ = 0;
    mode_ = kModeSingle;
    fadeTime_ = kHelpFadeTime;
    background_ = kBackground;
    background_.setX(0);
    background_.setY(0);
    for (FCPosString* text : {&tab_, &close_}) {
        *text = "";
        text->setX(0);
        text->setY(0);
    }
    for (FCPosString& page : pages_) {
        page = "";
        page.setX(0);
        page.setY(0);
    }
    initLayer(kBgLayer, -1, -1);
    pageSound_ = -1;
    pageMoveTime_ = kHelpPageMoveTime;
}

// With the book's page layer 188 the second one is 189, so that layer number has to stay free as
// well.
void PelorinHelpViewParam::initLayer(int bg, int tab, int page) {
    bgLayer_ = bg;
    tabLayer_ = tab;
    pageLayer_ = page;
    pageLayer2_ = page < 0 ? -1 : page + 1;
}

// Needs the final mode_. A single picture keeps the tab and page layers at -1 from defaults, and
// the later steps skip them.
void PelorinHelpViewParam::pageModeLayers() {
    if (!isSingleMode()) initLayer(kBgLayer, kTabLayer, kPageLayer);
}

void PelorinHelpViewParam::create(const UxZpw& file) {
    defaults();
    file.getInt(version_, "version");
    readPosString(file, "close", close_);
    FCPosString bg;
    readPosString(file, "cgBg", bg);
    // An empty name keeps the default picture together with its place.
    if (!bg.isEmpty()) background_ = bg;
    readPosString(file, "cgSelect", tab_);
    file.getInt(fadeTime_, "fadeTime");
    pf::POINT place{0, 0};
    if (file.getPoint(place, "cgPagePos")) {
        pageX_ = place.x;
        pageY_ = place.y;
    }
    file.getInt(mode_, "move");
    file.getInt(pageSound_, "pageWav");
    for (int p = 0; p < kPages; ++p) readPosString(file, "cgPage.", pages_[static_cast<std::size_t>(p)], p);
    pageModeLayers();
}

// Each picture takes three fields, name, x and y: the background from field 0, the tab picture
// from 3, the close button from 10 and the page tabs from 13. Tab 7 therefore starts at 13 + 3 * 7
// = 34 and ends at 36, the last of the 37 fields. The fade time has no field and stays at its
// default.
void PelorinHelpViewParam::create(const char* text, int version) {
    defaults();
    version_ = version;
    const std::vector<FCString> v = PelorinSelectViewProp::readRecord(FCString(text != nullptr ? text : ""),
                                                                       kHelpFields, false, false);
    const auto place = [&](FCPosString& out, int at) {
        out = v[static_cast<std::size_t>(at)].getText();
        out.setX(v[static_cast<std::size_t>(at + 1)].toInt());
        out.setY(v[static_cast<std::size_t>(at + 2)].toInt());
    };
    if (!v[0].isEmpty()) place(background_, 0);
    place(tab_, 3);
    pageX_ = v[6].toInt();
    pageY_ = v[7].toInt();
    mode_ = v[8].toInt();
    // Sound number 0 is a real sound to changePage, so an empty field has to become -1 to keep the
    // pages silent.
    pageSound_ = v[9].isEmpty() ? -1 : v[9].toInt();
    place(close_, 10);
    for (int p = 0; p < kPages; ++p) place(pages_[static_cast<std::size_t>(p)], 13 + 3 * p);
    pageModeLayers();
}

// Page 7 gives "help07.gyu". A page outside 0 to 99 adds no digits, which gives the name of the
// default background.
void PelorinHelpViewParam::createPageFilename(FCString& text, int page, bool append) {
    if (!append) text = "";
    text.append("res\\g\\gn\\help");
    if (page >= 0 && page <= 99) {
        const char digits[] = {static_cast<char>('0' + page / 10), static_cast<char>('0' + page % 10), '\0'};
        text.append(digits);
    }
    text.append(".gyu");
}

// Works out where the new page starts and where the old one ends. With a view height of 600, going
// from page 1 to page 3 vertically starts the new page at y 600 and sends the old one to -600;
// going back swaps the signs. In the modes that don't slide, both keep the page's own place, and
// the old page simply disappears when its layer is released.
void PelorinHelpViewParam::changePage(PelorinSystem& system, int oldPage, int newPage, int oldLayer, int newLayer) {
    if (newPage < 0 || oldLayer < 0 || newLayer < 0 || system.view() == nullptr) return;
    const int w = system.viewWidth();
    const int h = system.viewHeight();
    const bool after = newPage > oldPage;
    int startX = pageX_;
    int startY = pageY_;
    int endX = pageX_;
    int endY = pageY_;
    if (mode() == kModeVertical) {
        startY = after ? h : -h;
        endY = after ? -h : h;
    } else if (mode() == kModeHorizontal) {
        startX = after ? w : -w;
        endX = after ? -w : w;
    }
    FCString file;
    createPageFilename(file, newPage, false);
    // Shown in full at once: a layer already shown keeps its level through
    // showLayer, which would leave the page at 0, unseen.
    helpPicture(system, newLayer, file.getText(), startX, startY, -2, UxAdvSystem::kBillboardAtOnce);
    if (pageSound_ >= 0)
        system.enterEffect(pageSound_, kHelpFullVolume, kHelpFullVolume, kHelpSoundChannel, UxAdvSystem::kEffectExtension);
    UxAsyncSubsystem::MoveSet sets[UxAsyncSubsystem::kMoveSetCount] = {
        {newLayer, pageX_, pageY_, kHelpMoveCurve}, {oldLayer, endX, endY, kHelpMoveCurve}, {-1, 0, 0, 0}, {-1, 0, 0, 0}};
    system.asyncSubsystem().tmMoveEngine(kHelpMoveSlot, system.correctSkipDword(static_cast<pf::ULONG>(pageMoveTime_), 0),
                                         sets, false);
    // The old layer is released only after the move and the wait for the sound; released sooner,
    // it would have no picture left to slide out.
    if (pageSound_ >= 0) system.waitEffect(kHelpSoundChannel);
    releaseLayer(system, oldLayer);
}

namespace {

// One opening of the help screen: its buttons, the page shown, the way
// in and the way out.
class HelpScreen {
public:
    HelpScreen(PelorinSystem& system, PelorinHelpViewParam& param)
        : system_(system), param_(param), viewport_(*system.view()->getViewport()) {}

    void open();
    // False when the input ends the screen.
    bool step(int input);
    // The way out, whichever way the screen ends: a quit that comes while
    // it fades out (or the one closing it, still set) ends the fade, and
    // travels on once the input and the layers are given back.
    void close();

private:
    pf::DWORD fade() const {
        return system_.correctSkipDword(static_cast<pf::ULONG>(param_.fadeTime()), 0);
    }
    void attach(int id, const FCPosString& picture);
    void giveInputBack();
    // The exception that ended the fade, if one did.
    std::exception_ptr fadeOut();

    PelorinSystem& system_;
    PelorinHelpViewParam& param_;
    FCLayerViewport& viewport_;
    // Owns the panels whose raw pointers attach hands to the viewport, so they have to live as
    // long as the select items are in use.
    std::vector<std::unique_ptr<FCLSIPanel2>> buttons_;
    int page_ = 0;
    // The page layer in view; -1 for a single picture, and until open has placed the first page.
    int shownLayer_ = -1;
    // Set once open has limited the input, so that giveInputBack lifts the limit once, and not at
    // all when open failed before that point.
    bool limited_ = false;
};

// A button without a name, without a file or with a picture that doesn't load is left out
// silently, and the screen opens without it. Leaving must therefore not depend on the close
// button: keys, and in the single modes a click on the picture, work too.
void HelpScreen::attach(int id, const FCPosString& picture) {
    if (picture.isEmpty() || !FCFileUty::isFile(picture.getText())) return;
    auto button = std::make_unique<FCLSIPanel2>();
    if (!button->loadImage(picture.getText(), 0, -2)) return;
    viewport_.setSelectItem(param_.bgLayer(), id, button.get(), picture.getX(), picture.getY(), 0);
    buttons_.push_back(std::move(button));
}

// A single picture fades in through its own billboard call. The book first places its pictures at
// level 0, attaches the buttons, and then raises all its layers in one fade, so that they appear
// together.
void HelpScreen::open() {
    const int bg = param_.bgLayer();
    if (param_.isSingleMode()) {
        const int transparent = param_.mode() == PelorinHelpViewParam::kModeSingleOpaque ? -2 : 0;
        system_.billboard(bg, param_.background().getText(), param_.background().getX(), param_.background().getY(),
                          fade(), UxAdvSystem::kBillboardFadeIn, kHelpShown, 0, transparent, 0, 0, 0, 0, -1, -1, 0,
                          0);
        attach(PelorinHelpViewParam::kCloseId, param_.closeButton());
    } else {
        helpPicture(system_, bg, param_.background().getText(), param_.background().getX(),
                    param_.background().getY(), -2);
        if (param_.tabLayer() >= 0)
            helpPicture(system_, param_.tabLayer(), param_.tabPicture().getText(), param_.tabPicture().getX(),
                        param_.tabPicture().getY(), -2);
        FCString first;
        PelorinHelpViewParam::createPageFilename(first, 0, false);
        helpPicture(system_, param_.pageLayer(), first.getText(), param_.pageX(), param_.pageY(), -2);
        shownLayer_ = param_.pageLayer();
        attach(PelorinHelpViewParam::kCloseId, param_.closeButton());
        for (int p = 0; p < PelorinHelpViewParam::kPages; ++p)
            attach(PelorinHelpViewParam::kTabBase + p, param_.pageTab(p));
        // Page 0 is open at the start, so its tab is switched off; step moves this state along
        // with the page.
        viewport_.disableSelectItem(bg, PelorinHelpViewParam::kTabBase);
        for (int layer : {bg, param_.tabLayer(), param_.pageLayer()})
            if (layer >= 0) system_.view()->showLayer(layer, FCLayerViewport::kNoTransition, 0);
        system_.asyncSubsystem().tmFadeEngine(kHelpFadeSlot, fade(), bg, kHelpShown, param_.tabLayer(), kHelpShown,
                                              param_.pageLayer(), kHelpShown, -1, 0);
    }
    viewport_.disableInputExcept(bg);
    limited_ = true;
}

// Turns one input result into an action and tells exec whether to go on waiting. Results from
// other layers and unknown items change nothing and keep the screen open.
bool HelpScreen::step(int input) {
    // A quit ends the screen as a cancel does; other codes are left alone.
    if (input == -1 || input == kHelpQuit) return false;
    if (input < 0) return true;
    const int kind = resultKind(input);
    if (kind == kKindKey) {
        const int key = resultItem(input);
        return key != pf::VK_RETURN && key != pf::VK_ESCAPE && key != pf::VK_SPACE;
    }
    if (kind == kKindClose) return false;
    if (kind != kKindChosen || resultLayer(input) != param_.bgLayer()) return true;
    const int item = resultItem(input);
    if (item == PelorinHelpViewParam::kCloseId) return false;
    // The one picture goes with a click on itself as well.
    if (item == kHelpNoItem) return !param_.isSingleMode();
    // Item 12 is page 2. A single picture has no pages, and the page already shown isn't loaded
    // again.
    const int page = item - PelorinHelpViewParam::kTabBase;
    if (param_.isSingleMode() || page < 0 || page >= PelorinHelpViewParam::kPages || page == page_) return true;
    viewport_.enableSelectItem(param_.bgLayer(), PelorinHelpViewParam::kTabBase + page_);
    viewport_.disableSelectItem(param_.bgLayer(), item);
    // The layer not in view takes the new page: 188 and 189 take turns, since the old page must
    // stay on its own layer while it moves out.
    const int next = shownLayer_ == param_.pageLayer() ? param_.secondPageLayer() : param_.pageLayer();
    param_.changePage(system_, page_, page, shownLayer_, next);
    // Updated only after changePage returns. If it throws, page_ and shownLayer_ still name the
    // old page, and that is the layer close fades out.
    page_ = page;
    shownLayer_ = next;
    return true;
}

// Safe to repeat: limited_ and the emptied list make a second call do nothing. close relies on
// that, as it calls this twice for a single picture.
void HelpScreen::giveInputBack() {
    if (limited_) viewport_.enableInputExcept(param_.bgLayer(), false);
    limited_ = false;
    buttons_.clear();
}

// Catches everything, so that close can still return the input and release the layers before the
// exception goes on. For the book only the shown page layer is faded, as changePage has already
// released the other.
std::exception_ptr HelpScreen::fadeOut() {
    try {
        if (param_.isSingleMode())
            system_.removeBillboard(param_.bgLayer(), fade(), false, nullptr);
        else
            system_.asyncSubsystem().tmFadeEngine(kHelpFadeSlot, fade(), param_.bgLayer(), 0, param_.tabLayer(), 0,
                                                  shownLayer_, 0, -1, 0);
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

void HelpScreen::close() {
    viewport_.flushInput();
    // The one picture gives the input back before it goes, the book once
    // it has faded.
    if (param_.isSingleMode()) giveInputBack();
    const std::exception_ptr failed = fadeOut();
    giveInputBack();
    // Both page layers are listed because a page change that was broken off can leave the two of
    // them in use.
    for (int layer : {param_.bgLayer(), param_.tabLayer(), param_.pageLayer(), param_.secondPageLayer()})
        releaseLayer(system_, layer);
    if (failed) std::rethrow_exception(failed);
}

}  // namespace

// The null tests come before the HelpScreen, whose constructor dereferences the view and the
// viewport.
void PelorinHelpViewParam::exec(PelorinSystem& system) {
    if (system.view() == nullptr || system.view()->getViewport() == nullptr) return;
    FCLayerViewport& viewport = *system.view()->getViewport();
    HelpScreen screen(system, *this);
    try {
        screen.open();
        while (screen.step(viewport.waitInput(-1, kHelpWaitFlags, 0, 0, nullptr, nullptr))) {
        }
    } catch (...) {
        // An exception thrown while closing is dropped here, so that the caller gets the one that
        // ended the screen.
        try {
            screen.close();
        } catch (...) {
            // Leaving by the first exception already.
        }
        throw;
    }
    // Outside the try block, so that an exception from this close doesn't lead to a second close.
    screen.close();
}

// A layout file that is missing or doesn't load falls back to the script's definition, which
// counts only with a variant of 0 or more. With neither, the constructor's defaults show the
// single picture.
void PelorinHelpViewParam::run(PelorinSystem& system, const char* layoutFile) {
    PelorinHelpViewParam param;
    UxZpw layout;
    if (layoutFile != nullptr && layout.load(layoutFile))
        param.create(layout);
    else if (system.getHelpDefinition().variant >= 0)
        param.create(system.getHelpDefinition().text.getText(), system.getHelpDefinition().variant);
    param.exec(system);
}
