// The configuration screen: the layout the proxy file chooses, the frame
// around the screen (the sound-file cache, skipping ignored, the opening
// sound) and the built-in screen's menu, page switching and loop.
#include <algorithm>
#include <memory>

#include "adv/sound/UxSystemSEGuard.h"
#include "adv/state/LocalHolder.h"
#include "effects/UxIgnoreDoSkip.h"
#include "effects/TmAsyncDelta.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCLock.h"
#include "foundation/UxZpw.h"
#include "host/scobjLayerViewport.h"
#include "system/ConfigScreenParts.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

using View = SystemServices::ConfigView;

using Parts = PelorinSystem::ConfigScreenParts;

// The input wait: navigation, the queue kept, no key release; page 0's
// full-screen toggle is brought in line with the window this often.
constexpr int kConfigWaitOptions = 7;
constexpr int kConfigFullScreenPoll = 1000;
constexpr int kConfigEscape = 27;
// The proxy file's keys and the separator of an entry's condition.
constexpr const char* kProxyCount = "proxy";
constexpr const char* kProxyEntry = "proxy.";
constexpr char kProxySeparator = ',';

// Blanks and tabs before a field stepped over.
const char* proxySkipBlanks(const char* p) {
    while (*p == ' ' || *p == '\t') ++p;
    return p;
}

// The data-driven screen: the view's option bits from the option, its
// mode, the loop's flags without and with a start action, no time-out;
// the effect channel of the screen's sound; the results passed on.
constexpr int kConfigOptionMask = 0xF;
constexpr int kConfigOptionShift = 8;
constexpr int kConfigViewMode = 3;
constexpr unsigned long kConfigRunFlags = 0xED02;
constexpr unsigned long kConfigRunStartAction = 0x80ED02;
constexpr unsigned long kConfigNoTimeout = static_cast<unsigned long>(-1);
constexpr int kConfigSoundChannel = 2;
constexpr int kActionScreenFirst = 4105;
constexpr int kActionScreenLast = 4107;

// The input-disable counts of the viewport's layers, put back when the
// screen ends.
class ConfigLayerInputs {
public:
    explicit ConfigLayerInputs(FCLayerViewport& viewport) : viewport_(viewport) {
        FCLock hold(viewport_.getViewportLock());
        for (int i = 0; i < FCLayerViewport::kLayerCount; ++i) counts_[i] = viewport_.getLayer(i)->getInputDisableCount();
    }
    ~ConfigLayerInputs() {
        FCLock hold(viewport_.getViewportLock());
        for (int i = 0; i < FCLayerViewport::kLayerCount; ++i) viewport_.getLayer(i)->setInputDisableCount(counts_[i]);
    }
    ConfigLayerInputs(const ConfigLayerInputs&) = delete;
    ConfigLayerInputs& operator=(const ConfigLayerInputs&) = delete;

private:
    FCLayerViewport& viewport_;
    int counts_[FCLayerViewport::kLayerCount] = {};
};

// The scenario's record of the sound files in its channels emptied when
// the screen opens and again when it closes, whichever way.
class ConfigSoundFiles {
public:
    explicit ConfigSoundFiles(PelorinSystem& system) : system_(system) { system_.enterConfig(); }
    ~ConfigSoundFiles() { system_.leaveConfig(); }
    ConfigSoundFiles(const ConfigSoundFiles&) = delete;
    ConfigSoundFiles& operator=(const ConfigSoundFiles&) = delete;

private:
    PelorinSystem& system_;
};

}  // namespace

PelorinSystem::ConfigScreenParts::~ConfigScreenParts() {
    try {
        finish(false);
    } catch (...) {
        // The exception on its way out is the one to pass on.
    }
}

void PelorinSystem::ConfigScreenParts::finish(bool normal) {
    if (done) return;
    done = true;
    scobjLayerViewport* v = system.view();
    FCLayerViewport* viewport = v != nullptr ? v->getViewport() : nullptr;
    if (viewport != nullptr) viewport->flushInput();
    if (layersMade) system.fadeConfigLayers(normal);
    if (isSoundPage(page)) {
        system.configStopTests(*this);
        system.restart_sound(record);
    }
    if (inputLimited && viewport != nullptr) viewport->enableInputOutside(inputFrom, inputTo, false);
    system.destroyConfigPageItem(-1);
    buttons.clear();
    exit.reset();
    if (layersMade && v != nullptr) {
        for (int layer : {layout.lidMainBg(), layout.lidMain(), layout.lidMenuBg(), layout.lidMenu()})
            v->releaseLayer(layer, true);
    }
}

FCString PelorinSystem::configLayoutFile(LocalHolder& holder) {
    UxZpw proxy;
    if (!FCFileUty::exists(kConfigProxyFile) || !proxy.load(kConfigProxyFile)) return FCString(kConfigLayoutFile);
    int count = 0;
    proxy.getInt(count, kProxyCount, 0, UxZpw::kNoIndex, false);
    // Only the entries present count, however many the count names.
    for (int i = 0; i < count; ++i) {
        FCString entry;
        if (!proxy.get(entry, kProxyEntry, i)) break;
        const char* text = proxySkipBlanks(entry.getText());
        const char* comma = text;
        while (*comma != '\0' && *comma != kProxySeparator) ++comma;
        FCString condition;
        condition.append(text, static_cast<int>(comma - text));
        const char* file = *comma == kProxySeparator ? proxySkipBlanks(comma + 1) : comma;
        if (condition.isEmpty() || condition == "*" || liteCheckConditionEngine(condition, holder)) return FCString(file);
    }
    return FCString(kConfigLayoutFile);
}

int PelorinSystem::config(int option, const char* startAction, LocalHolder* holder) {
    ConfigSoundFiles soundFiles(*this);
    UxIgnoreDoSkip ignoreSkip(&asyncSubsystem());
    UxSystemSEGuard sound(*this, getSystemSE(kConfigScreenSound), false);
    std::unique_ptr<LocalHolder> temporary;
    if (holder == nullptr) {
        temporary = std::make_unique<LocalHolder>(*this, false);
        holder = temporary.get();
    }
    const FCString layout = configLayoutFile(*holder);
    // Only a layout below the game's folder: a name with a drive, a root
    // or a ".." part is a layout that is not there.
    if (isRelativeScriptFile(layout.getText()) && FCFileUty::exists(layout.getText()))
        return dataDrivenConfig(option, startAction, layout);
    return builtInConfig(option);
}

int PelorinSystem::dataDrivenConfig(int option, const char* startAction, const FCString& layout) {
    scobjLayerViewport* v = view();
    std::unique_ptr<SystemServices::SelectView> screen = SystemServices::makeSelectView(*this);
    if (v == nullptr || v->getViewport() == nullptr || screen == nullptr) return kActionNothing;
    ConfigLayerInputs inputs(*v->getViewport());
    LocalHolder holder(*this, false);
    // Whatever way the screen ends, the view goes; at the normal end first
    // hidden over system register 22's time.
    struct ViewGuard {
        SystemServices::SelectView& view;
        bool hidden = false;
        ~ViewGuard() {
            try {
                if (!hidden) view.hide(0, SystemServices::SelectView::kViewFadeSlot);
                view.destroyLayers();
            } catch (...) {
                // The exception on its way out is the one to pass on.
            }
        }
    } guard{*screen};
    ViewShow how;
    std::unique_ptr<SnapCoverGuard> cover;
    {
        // The wait notice covers the building, also when it fails.
        struct NoticeGuard {
            PelorinSystem& system;
            ~NoticeGuard() { system.leaveDelayNotify(false); }
        } notice{*this};
        enterDelayNotify(kLayerDelayNotify, kSaveScreenNoticeDelay);
        if (!screen->loadLayout(kConfigViewId, layout.getText())) return kActionNothing;
        screen->setOption(static_cast<std::uint32_t>(option & kConfigOptionMask) << kConfigOptionShift);
        how = viewShowSettings(*screen);
        cover = std::make_unique<SnapCoverGuard>(*this, how);
        screen->createLayers(holder, !how.cover && how.time != 0, 0, 0);
        screen->setMode(kConfigViewMode);
        copySoundInfo(screen->getSoundInfo());
        screen->changePageLoopPrints(0, -1);
    }
    cover->shown();
    showViewAs(*screen, how);
    const int result =
        screen->exec(&holder, kConfigNoTimeout, startAction != nullptr ? kConfigRunStartAction : kConfigRunFlags,
                     startAction);
    const auto hideTime = static_cast<int>(correctSkipDword(static_cast<pf::ULONG>(sreg(kSregWindowHideTime)), 0));
    screen->hide(hideTime, SystemServices::SelectView::kViewFadeSlot);
    guard.hidden = true;
    stopEffect(kConfigSoundChannel, 0);
    stopVoice(kAllVoices);
    renew_sound(screen->getSoundInfo(), false);
    screen->changePage(-1);
    screen->destroyLayers();
    flushSysreg();
    return result >= kActionScreenFirst && result <= kActionScreenLast ? result : kActionNothing;
}

int PelorinSystem::builtInConfig(int option) {
    View* layout = configView();
    scobjLayerViewport* v = view();
    if (layout == nullptr || v == nullptr || v->getViewport() == nullptr) return kActionNothing;
    if (!layout->isValid()) defConfig();
    FCLayerViewport& viewport = *v->getViewport();
    ConfigScreenParts parts(*this, *layout, option);
    layout->createMenuLayers(*v);
    parts.layersMade = true;
    layout->createMenuItems(viewport, parts.buttons, parts.exit, kConfigPageButton, kConfigExitButton);
    showConfigMenu(parts);
    const int lids[] = {layout->lidMainBg(), layout->lidMain(), layout->lidMenuBg(), layout->lidMenu()};
    parts.inputFrom = *std::min_element(std::begin(lids), std::end(lids));
    parts.inputTo = *std::max_element(std::begin(lids), std::end(lids));
    viewport.disableInputOutside(parts.inputFrom, parts.inputTo);
    parts.inputLimited = true;
    parts.page = changeConfigPage(-1, 0, layout->lidMainBg(), layout->lidMain(), layout->lidMenuBg(), option);
    for (;;) {
        const bool poll = parts.page == 0 && configWidget(0, Parts::kFullScreenId) != nullptr;
        if (configScreenStep(parts, hitwaitInput(poll ? kConfigFullScreenPoll : -1, kConfigWaitOptions))) break;
    }
    parts.finish(true);
    flushSysreg();
    return kActionNothing;
}

void PelorinSystem::showConfigMenu(ConfigScreenParts& parts) {
    View& layout = parts.layout;
    scobjLayerViewport& v = *view();
    UxAsyncSubsystem& scheduler = asyncSubsystem();
    int mode = windowEffectMode();
    if (mode == Parts::kDelta && layout.animeMenuName().isEmpty()) mode = Parts::kFade;
    if (mode == Parts::kFade) {
        v.showLayer(layout.lidMenuBg(), FCLayerViewport::kNoTransition, Parts::kHidden);
        v.showLayer(layout.lidMenu(), FCLayerViewport::kNoTransition, Parts::kHidden);
        const auto time = static_cast<pf::DWORD>(correctSkipInt(sreg(kSregWindowShowTime), 0));
        scheduler.tmInitFade(Parts::kFadeSlot, time, layout.lidMenuBg(), Parts::kShown, 0);
        scheduler.tmPrepareFade(Parts::kFadeSlot, time, layout.lidMenu(), Parts::kShown, 0);
        scheduler.tmExecFade(Parts::kFadeSlot, false);
        return;
    }
    if (mode == Parts::kDelta) {
        FCLayerViewport* viewport = v.getViewport();
        {
            FCLock hold(viewport->getViewportLock());
            if (viewport->isLayerInUse(layout.lidMenuBg())) viewport->getLayer(layout.lidMenuBg())->fill(0, nullptr, nullptr);
        }
        v.showLayer(layout.lidMenuBg(), FCLayerViewport::kNoTransition, Parts::kShown);
        scheduler.tmInitDelta(Parts::kDeltaSlot, layout.lidMenuBg(), layout.animeMenuName().getText(), 0,
                              TmAsyncDelta::kFileWait, 0, 0, 0, layout.bgMenuName().getText(), 0);
        scheduler.tmExecDelta(Parts::kDeltaSlot, false, -1);
        v.showLayer(layout.lidMenu(), FCLayerViewport::kNoTransition, Parts::kShown);
        return;
    }
    if (mode == Parts::kAtOnce) {
        v.showLayer(layout.lidMenuBg(), FCLayerViewport::kNoTransition, Parts::kShown);
        v.showLayer(layout.lidMenu(), FCLayerViewport::kNoTransition, Parts::kShown);
    }
}

bool PelorinSystem::configScreenStep(ConfigScreenParts& parts, int input) {
    if (input == FCLayerViewport::kResultBreak || input == FCLayerViewport::kResultRightClick) return true;
    if (input == FCLayerViewport::kResultTimeout) {
        FCLayerSelectItem* full = configWidget(0, Parts::kFullScreenId);
        const int state = isFullScreen() ? 1 : 0;
        if (parts.page == 0 && full != nullptr && full->getState() != state) full->setState(state, true);
        return false;
    }
    if (input >= FCLayerViewport::kResultHover) {
        const int kind = input & 0x7FFF0000;
        if (kind == FCLayerViewport::kResultExtraEvent) return true;
        if (kind == FCLayerViewport::kResultKey) return (input & 0xFFFF) == kConfigEscape;
        // A slider let go reports its item as a click does; other moves
        // and the wheel are ignored.
        if (kind != Parts::kDragEnd) return false;
        input &= 0xFFFF;
    }
    if (input < 0) return false;
    const int layer = input >> 8;
    const int item = input & 0xFF;
    View& layout = parts.layout;
    if (layer == layout.lidMenuBg()) {
        if (item == kConfigExitButton) return true;
        if (item >= kConfigPageButton && item < kConfigPageButton + layout.getMenuPage())
            configPage(parts, item - kConfigPageButton);
        return false;
    }
    if (layer != layout.lidMainBg() && layer != layout.lidMain()) return false;
    switch (parts.page) {
        case 0:
            configPage0(parts, item);
            break;
        case 1:
            configPage1(parts, item);
            break;
        case 2:
            configPage2(parts, item);
            break;
        case 3:
            configPage3(parts, item);
            break;
        default:
            break;
    }
    return false;
}

void PelorinSystem::configPage(ConfigScreenParts& parts, int page) {
    if (page == parts.page) return;
    if (ConfigScreenParts::isSoundPage(parts.page)) {
        configStopTests(parts);
        restart_sound(parts.record);
    }
    View& layout = parts.layout;
    parts.page = changeConfigPage(parts.page, page, layout.lidMainBg(), layout.lidMain(), layout.lidMenuBg(),
                                  parts.option);
    if (ConfigScreenParts::isSoundPage(parts.page)) {
        stopVoice(kAllVoices);
        stop_sound(parts.record);
    }
}
