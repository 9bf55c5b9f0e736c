// The built-in configuration screen's pages: switching pages, building a
// page's widgets from the layout and the current settings, taking them
// down, the three-toggle groups and the voice sub-menu.
#include <memory>

#include "effects/TmAsyncDelta.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "host/FCScenario.h"
#include "system/ConfigScreenParts.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

using View = SystemServices::ConfigView;

using Parts = PelorinSystem::ConfigScreenParts;
// The widgets' ids on a page.
constexpr int kConfigFirstId = 100;
// Page 0 of the layout holds the toggles as items 0 to 16, the sliders as 17 to 22 and this one
// last.
constexpr int kConfigFullScreenItem = 23;
constexpr int kConfigSliderId = 120;
// Serves as both the first slider's layout item and its system register, so the two numberings
// must stay in step.
constexpr int kConfigSliderItem = 17;
constexpr int kConfigSliders = 6;
constexpr int kConfigGroupToggles = 9;
// Counts the nine group toggles and the eight checks after them, ids 100 to 116.
constexpr int kConfigToggles = 17;
// Page 1: the auto-mode sliders and the panel groups with their action.
constexpr int kConfigAutoSliderId = 110;
constexpr int kConfigPanelId = 120;
constexpr int kConfigFirstPanelItem = 5;
constexpr int kConfigPanels = 3;
constexpr int kConfigPanelAction = 305;
// The local register whose value, 0 to 2, tells which panel is shown as chosen.
constexpr int kConfigPanelSetting = 9;
// Page 2: 15 voice groups of slider, test, switch and sub-menu panel.
constexpr int kConfigVoiceGroups = 15;
constexpr int kConfigTestId = 120;
constexpr int kConfigSwitchId = 140;
// The four bases must match the ranges configPage2 sorts clicks into, and lie further apart than
// the 15 groups.
constexpr int kConfigMenuId = 160;
// Page 3.
constexpr int kConfigMovieQualityTop = 7;
constexpr int kConfigMovieButton = 103;
// The default skip mode a check toggle shows on.
constexpr int kConfigSkipAll = 2;

// The voice sub-menu: its pictures, lines and their ids.
constexpr const char* kVoiceMenuBack = "res\\g\\sy\\04\\04_030.gyu";
constexpr const char* kVoiceMenuText = "res\\g\\sy\\04\\04_033.gyu";
constexpr const char* kVoiceMenuLines = "res\\g\\sy\\04\\04_032.gyu";
constexpr const char* kVoiceMenuToggle = "res\\g\\sy\\04\\04_031.gyu";
constexpr int kVoiceMenuFirstId = 190;
constexpr int kVoiceMenuLineCount = 3;
// Must follow directly on the three lines' ids, 190 to 192, as the result is the id less 190. It
// must also stay below 256, since the menu reads the id from one byte of the input.
constexpr int kVoiceMenuToggleId = 193;
constexpr int kVoiceMenuLineX = 6;
constexpr int kVoiceMenuLineY = 14;
constexpr int kVoiceMenuLineStep = 20;
constexpr int kVoiceMenuToggleY = 84;
constexpr int kVoiceMenuTextX = 6;
constexpr int kVoiceMenuTextY = 14;
constexpr int kVoiceMenuWaitOptions = 7;
constexpr int kVoiceMenuEscape = 27;
constexpr int kVoiceMenuNoKey = -2;
// The fourth line only when setting 3 is 1; else its text is dimmed.
constexpr int kVoiceMenuToggleSetting = 3;
// Measured on the text layer, which lies 14 below the menu's top: 70 + 14 = 84, the height at
// which the toggle is placed.
const FCRect kVoiceMenuToggleLine(0, 70, 371, 90);
// How far a part that cannot be used is dimmed: its alpha shifted right by
// these bits (the menu's fourth line, page 3's movie button).
constexpr int kConfigDimLine = 1;
// Two bits leave a quarter of the alpha, so 200 becomes 50; one bit leaves half.
constexpr int kConfigDimMovie = 2;

}  // namespace

void PelorinSystem::enterConfig() { scenarioPtr()->clearSoundFileCache(); }

void PelorinSystem::leaveConfig() { scenarioPtr()->clearSoundFileCache(); }

// Fades the screen's four layers to hidden as one fade. Without wait, the delta and fade slots are
// first ended so that the new fade does not meet one still set up there.
void PelorinSystem::fadeConfigLayers(bool wait) {
    View* layout = configView();
    if (layout == nullptr) return;
    UxAsyncSubsystem& scheduler = asyncSubsystem();
    if (!wait) {
        scheduler.tmExitDelta(Parts::kDeltaSlot, false);
        scheduler.tmExitFade(Parts::kFadeSlot, false, false);
    }
    const auto time = static_cast<pf::DWORD>(correctSkipInt(sreg(kSregWindowHideTime), 0));
    bool first = true;
    for (int layer : {layout->lidMainBg(), layout->lidMain(), layout->lidMenuBg(), layout->lidMenu()}) {
        // The first layer opens the slot and the others join it, so all four run with the same
        // time. Opening the slot again for each would not gather them into one fade.
        if (first)
            scheduler.tmInitFade(Parts::kFadeSlot, time, layer, Parts::kHidden, 0);
        else
            scheduler.tmPrepareFade(Parts::kFadeSlot, time, layer, Parts::kHidden, 0);
        first = false;
    }
    scheduler.tmExecFade(Parts::kFadeSlot, false);
}

// Takes the old page down and puts the new one up, returning the page now current for the caller
// to keep. A negative old page means none is shown yet: nothing is faded out and no button is
// released.
int PelorinSystem::changeConfigPage(int oldPage, int newPage, int mainBg, int main, int menuBg, int pageFlag) {
    // Done before the comparison, so a request for page -1 while page 0 is shown also changes
    // nothing.
    if (newPage < 0) newPage = 0;
    if (oldPage == newPage) return newPage;
    View* layout = configView();
    scobjLayerViewport* v = view();
    if (layout == nullptr || v == nullptr || v->getViewport() == nullptr) return newPage;
    FCLayerViewport& viewport = *v->getViewport();
    if (oldPage >= 0) Parts::enableItem(viewport, menuBg, kConfigPageButton + oldPage, true);
    // The current page's button is disabled, so it cannot be picked again, and the previous page's
    // was enabled just before.
    Parts::enableItem(viewport, menuBg, kConfigPageButton + newPage, false);
    UxAsyncSubsystem& scheduler = asyncSubsystem();
    if (oldPage >= 0) {
        const auto time = static_cast<pf::DWORD>(correctSkipInt(sreg(kSregWindowHideTime), 0));
        scheduler.tmInitFade(Parts::kFadeSlot, time, mainBg, Parts::kHidden, 0);
        scheduler.tmPrepareFade(Parts::kFadeSlot, time, main, Parts::kHidden, 0);
        scheduler.tmExecFade(Parts::kFadeSlot, false);
        // The fade only takes the layers to the hidden level; they are then hidden as layers too,
        // before the new page is loaded into them.
        v->hideLayer(mainBg, FCLayerViewport::kNoTransition);
        v->hideLayer(main, FCLayerViewport::kNoTransition);
    }
    // The old widgets go before the layers are made anew for the next page. It also empties the
    // page's holder, without which createConfigPageItem would build nothing when the player comes
    // back to it.
    destroyConfigPageItem(oldPage);
    layout->createSubMenuLayers(*v, newPage);
    int mode = windowEffectMode();
    // A delta needs an animation file; a layout that names none gets the plain fade.
    if (mode == Parts::kDelta && layout->animeSubMenuName().isEmpty()) mode = Parts::kFade;
    if (mode == Parts::kAtOnce) {
        v->showLayer(mainBg, FCLayerViewport::kNoTransition, Parts::kShown);
        v->showLayer(main, FCLayerViewport::kNoTransition, Parts::kShown);
    } else if (mode == Parts::kDelta) {
        {
            // The background is cleared before it is shown, so the old contents do not flash up
            // ahead of the animation. The lock is released again before the scheduler is used.
            FCLock hold(viewport.getViewportLock());
            if (viewport.isLayerInUse(mainBg)) viewport.getLayer(mainBg)->fill(0, nullptr, nullptr);
        }
        v->showLayer(mainBg, FCLayerViewport::kNoTransition, Parts::kShown);
        scheduler.tmInitDelta(Parts::kDeltaSlot, mainBg, layout->animeSubMenuName().getText(), 0, TmAsyncDelta::kFileWait, 0,
                              0, 0, layout->bgSubMenuName().getText(), 0);
        scheduler.tmExecDelta(Parts::kDeltaSlot, false, -1);
        // The item layer takes no part in the delta and is shown whole once the delta has been
        // started.
        v->showLayer(main, FCLayerViewport::kNoTransition, Parts::kShown);
    } else {
        // Both layers are shown at the hidden level first, so that the fade has somewhere to rise
        // from.
        v->showLayer(mainBg, FCLayerViewport::kNoTransition, Parts::kHidden);
        v->showLayer(main, FCLayerViewport::kNoTransition, Parts::kHidden);
        const auto time = static_cast<pf::DWORD>(correctSkipInt(sreg(kSregWindowShowTime), 0));
        scheduler.tmInitFade(Parts::kFadeSlot, time, mainBg, Parts::kShown, 0);
        scheduler.tmPrepareFade(Parts::kFadeSlot, time, main, Parts::kShown, 0);
        scheduler.tmExecFade(Parts::kFadeSlot, false);
    }
    // The widgets come last because they are placed on the layers made above and take their state
    // from the current settings.
    createConfigPageItem(newPage, mainBg, main, pageFlag);
    return newPage;
}

// Builds the page's widgets from the layout and sets each to the setting it controls. The ids
// given here are those that the page handlers sort clicks by, so a change to one numbering needs
// the same change in the other.
void PelorinSystem::createConfigPageItem(int page, int toggleLayer, int itemLayer, int pageFlag) {
    View* layout = configView();
    scobjLayerViewport* v = view();
    if (layout == nullptr || v == nullptr || v->getViewport() == nullptr) return;
    if (screens_.configItems == nullptr) screens_.configItems = std::make_unique<ConfigPageItems>();
    // A page that already holds widgets is kept, so a second call does not build them twice.
    if (!screens_.configItems->isEmpty(page)) return;
    FCLayerViewport& viewport = *v->getViewport();
    ConfigPageItems& items = *screens_.configItems;
    // Shows a stored group choice, the reading side of configGroupToggle: register value 2 checks
    // the first toggle, 0 the third. A value outside 0 to 2 checks none.
    const auto groupOf = [&](int firstId, int setting) {
        FCLayerSelectItem* toggles[3];
        bool selected[3];
        for (int j = 0; j < 3; ++j) {
            toggles[j] = items.get(page, firstId + j);
            selected[j] = j == 2 - loc_sreg(setting);
        }
        groupCheck3(selected, toggles);
    };
    switch (page) {
        case 0: {
            for (int i = 0; i < kConfigToggles; ++i)
                items.put(0, kConfigFirstId + i, layout->createTogglePanel(viewport, 0, i, toggleLayer, kConfigFirstId + i));
            // Toggles 100 to 102 show setting 0, 103 to 105 setting 1 and 106 to 108 setting 2.
            // They must exist before this runs, as missing ones are skipped.
            for (int g = 0; g < 3; ++g) groupOf(kConfigFirstId + 3 * g, g);
            for (int i = kConfigGroupToggles; i < kConfigToggles; ++i) {
                FCLayerSelectItem* toggle = items.get(0, kConfigFirstId + i);
                if (toggle == nullptr) continue;
                const int action = layout->getParam(0, i);
                const int flag = Parts::checkFlag(action);
                bool on = flag >= 0 && checkLocalFlag(flag);
                // The skip-mode check shows a mode and not a flag, so this overrides whatever the
                // flag lookup gave.
                if (action == Parts::kSkipModeParam) on = defaultSkipMode() == kConfigSkipAll;
                toggle->setState(on ? 1 : 0, true);
            }
            items.put(0, Parts::kFullScreenId,
                      layout->createTogglePanel(viewport, 0, kConfigFullScreenItem, toggleLayer, Parts::kFullScreenId));
            if (FCLayerSelectItem* full = items.get(0, Parts::kFullScreenId)) full->setState(isFullScreen() ? 1 : 0, true);
            // For the third slider, i is 2: layout item 19 with the value of system register 19,
            // under widget id 122.
            for (int i = 0; i < kConfigSliders; ++i)
                items.put(0, kConfigSliderId + i,
                          layout->createSlider(viewport, 0, kConfigSliderItem + i, itemLayer, kConfigSliderId + i,
                                               sreg(kConfigSliderItem + i)));
            break;
        }
        case 1: {
            // Layout items 0 and 1 are the page's two sliders, so the toggles start at item 2.
            for (int j = 0; j < 3; ++j)
                items.put(1, kConfigFirstId + j, layout->createTogglePanel(viewport, 1, 2 + j, toggleLayer, kConfigFirstId + j));
            // The same local register as the third group on page 0, so both pages show one choice.
            groupOf(kConfigFirstId, 2);
            items.put(1, kConfigAutoSliderId,
                      layout->createSlider(viewport, 1, 0, itemLayer, kConfigAutoSliderId, sreg(kRegMinWait)));
            items.put(1, kConfigAutoSliderId + 1,
                      layout->createSlider(viewport, 1, 1, itemLayer, kConfigAutoSliderId + 1, sreg(kRegCharWait)));
            // A layout without the first panel gets none of the three, and the page ends here.
            if (!layout->isDefinedItem(1, kConfigFirstPanelItem)) break;
            for (int n = 0; n < kConfigPanels; ++n) {
                auto group = std::make_unique<PelorinSI>();
                group->kind = 1;
                group->value = kConfigPanelId + n;
                group->id = kConfigPanelId + n;
                group->layer = itemLayer;
                group->widget = layout->createPanel(viewport, 1, kConfigFirstPanelItem + n, itemLayer, kConfigPanelId + n);
                // Each group lists all three panels as members, itself included; -1 fills the
                // places not used.
                group->addMembers(kConfigPanelId, kConfigPanelId + 1, kConfigPanelId + 2, -1, -1, -1);
                group->setAction(kConfigPanelAction, n, 0, 2, 300);
                // The holder takes over the group. The local pointer is empty from here on.
                items.groups().push_back(std::move(group));
            }
            // Marks the stored choice once all groups exist. If the register names no panel, none
            // is marked.
            if (PelorinSI* chosen = items.findGroup(kConfigPanelId + loc_sreg(kConfigPanelSetting), -1))
                chosen->updateGroup(viewport);
            break;
        }
        case 2: {
            // A group takes four layout items in a row: group 5 uses items 20 to 23 for slider,
            // test, switch and sub-menu, with ids 105, 125, 145 and 165.
            for (int g = 0; g < kConfigVoiceGroups; ++g) {
                if (!layout->isDefinedItem(2, 4 * g)) continue;
                // Only this voice decides what the slider and switch show, though configVoiceIds
                // may add others that a change will also reach.
                const int voice = layout->getParam(2, 4 * g + 3);
                int volume = 0;
                bool audible = true;
                if (g == 0) {
                    // The volume shown is the register's upper 16 bits: 0x00800000 gives 128.
                    volume = sreg(kRegMusicVolume) >> 16;
                    audible = !isMuteMusic();
                } else if (g == 1) {
                    volume = sreg(kRegEnvVolume) >> 16;
                    audible = !isMuteEnv();
                } else if (g == 2) {
                    volume = sreg(kRegEffectVolume) >> 16;
                    audible = !isMuteEffect(kPlainEffectKind);
                } else {
                    volume = get_voice_volume(voice);
                    audible = !isMuteVoice(voice);
                }
                items.put(2, kConfigFirstId + g, layout->createSlider(viewport, 2, 4 * g, itemLayer, kConfigFirstId + g, volume));
                items.put(2, kConfigTestId + g,
                          layout->createCheckBox(viewport, 2, 4 * g + 1, itemLayer, kConfigTestId + g, false));
                // Unlike the group's other widgets, the switch may lie on the background layer;
                // the layout decides.
                items.put(2, kConfigSwitchId + g,
                          layout->createCheckBox(viewport, 2, 4 * g + 2, layout->isBeforeCb() ? itemLayer : toggleLayer,
                                                 kConfigSwitchId + g, audible));
                items.put(2, kConfigMenuId + g, layout->createPanel(viewport, 2, 4 * g + 3, itemLayer, kConfigMenuId + g));
                // A muted group starts with its test disabled, as if its switch had just been
                // turned off.
                if (!audible) Parts::enableItem(viewport, itemLayer, kConfigTestId + g, false);
            }
            break;
        }
        case 3: {
            items.put(3, kConfigFirstId, layout->createTogglePanel(viewport, 3, 0, toggleLayer, kConfigFirstId));
            if (FCLayerSelectItem* toggle = items.get(3, kConfigFirstId)) toggle->setState(checkSystemFlag(0) ? 1 : 0, true);
            // The inverse of configPage3's calculation: quality 5 puts the slider at 2.
            items.put(3, kConfigFirstId + 1,
                      layout->createSlider(viewport, 3, 1, itemLayer, kConfigFirstId + 1,
                                           kConfigMovieQualityTop - qualityMovie()));
            items.put(3, kConfigFirstId + 2, layout->createSlider(viewport, 3, 2, itemLayer, kConfigFirstId + 2, volumeMovie()));
            // The button exists only with this flag. Otherwise configPage3 finds no widget for its
            // id and does nothing.
            if (pageFlag == 1) {
                items.put(3, kConfigMovieButton,
                          layout->createCheckBox(viewport, 3, 3, toggleLayer, kConfigMovieButton, false));
            } else {
                // Without the movie test the button's place is dimmed.
                FCRect rect;
                if (layout->getRect(3, 3, rect)) dimConfigRect(itemLayer, rect, kConfigDimMovie);
            }
            break;
        }
        default:
            break;
    }
}

// Lowers the alpha of part of a layer's picture in place. The change is lasting and adds up, so it
// is meant to be done once for each picture loaded.
void PelorinSystem::dimConfigRect(int layer, const FCRect& rect, int shift) {
    scobjLayerViewport* v = view();
    FCLayerViewport* viewport = v != nullptr ? v->getViewport() : nullptr;
    if (viewport == nullptr) return;
    FCLock hold(viewport->getViewportLock());
    if (!viewport->isLayerInUse(layer)) return;
    FCLayerSurface* surface = viewport->getLayer(layer);
    UxLayerSurface& picture = surface->getSurface();
    // Kept within the picture, as the alpha shift does not clip.
    FCRect inside(0, 0, picture.width(), picture.height());
    // Cuts the area down to what lies in the picture; with no overlap there is nothing to dim.
    if (!inside.intersect(rect)) return;
    halfAlpha(picture, &inside, shift);
    surface->invalidate(nullptr);
}

void PelorinSystem::destroyConfigPageItem(int page) {
    if (screens_.configItems != nullptr) screens_.configItems->clear(page);
}

void PelorinSystem::initConfigPageItem() {
    // A system object being set up has shown no page yet: the holder is
    // made empty, and one that exists already is kept as it is.
    if (screens_.configItems == nullptr) screens_.configItems = std::make_unique<ConfigPageItems>();
}

void PelorinSystem::setMenVolume(int /*volume*/) {}

void PelorinSystem::setWomenVolume(int /*volume*/) {}

void PelorinSystem::setMenMuteVoice(bool /*mute*/) {}

void PelorinSystem::setWomenMuteVoice(bool /*mute*/) {}

// Brings three toggles in line with the wanted choice. Those already right are not set again, and
// missing ones are skipped, so a partly defined group still works.
void PelorinSystem::groupCheck3(const bool selected[3], FCLayerSelectItem* const toggles[3]) {
    for (int j = 0; j < 3; ++j) {
        if (toggles[j] == nullptr) continue;
        if ((toggles[j]->getState() != 0) != selected[j]) toggles[j]->setState(selected[j] ? 1 : 0, true);
    }
}

// In this form the choice shows as a disabled item: the selected one cannot be picked again while
// the other two can. It works on the layer's items directly and so holds the lock throughout.
void PelorinSystem::groupCheck3(int layer, int firstId, const bool selected[3]) {
    scobjLayerViewport* v = view();
    if (v == nullptr || v->getViewport() == nullptr) return;
    FCLayerViewport& viewport = *v->getViewport();
    FCLock hold(viewport.getViewportLock());
    if (!viewport.isLayerInUse(layer)) return;
    FCLayerSurface* surface = viewport.getLayer(layer);
    for (int j = 0; j < 3; ++j) {
        const int id = firstId + j;
        // An id without an item on the layer is passed over before its state is changed.
        if (surface->getSelectItem(id) == nullptr) continue;
        const bool enabled = surface->isSelectItemEnabled(id);
        if (selected[j] && enabled)
            surface->disableSelectItem(id);
        else if (!selected[j] && !enabled)
            surface->enableSelectItem(id);
    }
}

// Fades the menu's picture and text together to the given level. The register chosen by the caller
// supplies the time, so one method serves both opening and closing.
void PelorinSystem::fadeVoiceSubMenu(int level, int timeRegister) {
    const auto time = static_cast<pf::DWORD>(correctSkipInt(sreg(timeRegister), 0));
    UxAsyncSubsystem& scheduler = asyncSubsystem();
    scheduler.tmInitFade(Parts::kFadeSlot, time, kLayerVoiceMenu, level, 0);
    scheduler.tmPrepareFade(Parts::kFadeSlot, time, kLayerVoiceMenuText, level, 0);
    scheduler.tmExecFade(Parts::kFadeSlot, false);
}

// Shows the menu at a screen position and waits until the player picks a line or leaves. Returns 0
// to 2 for the lines, 3 for the toggle and -1 for a break, a right click, Escape, an extra event
// or no viewport. The caller carries out the choice.
int PelorinSystem::voiceSubMenu(int x, int y) {
    scobjLayerViewport* v = view();
    if (v == nullptr || v->getViewport() == nullptr) return -1;
    FCLayerViewport& viewport = *v->getViewport();
    // Declared before the teardown object so that it outlives it: locals are destroyed in reverse
    // order, and the teardown still reaches into this array.
    std::unique_ptr<SystemServices::SelectItem> lines[kVoiceMenuLineCount + 1];
    // Whichever way the menu ends, a quit or another exception included:
    // the input flushed, both layers faded out, the input outside them
    // enabled again, the lines deleted and the layers released.
    struct MenuTeardown {
        PelorinSystem& system;
        scobjLayerViewport& view;
        std::unique_ptr<SystemServices::SelectItem>* lines;
        // Stays false until the input really has been limited, so a failure while loading does not
        // undo a step that was not taken.
        bool inputLimited = false;
        ~MenuTeardown() {
            FCLayerViewport& viewport = *view.getViewport();
            // An exception that left a destructor would end the program, so whatever the flush or
            // the fade throws is held here.
            try {
                viewport.flushInput();
                system.fadeVoiceSubMenu(Parts::kHidden, kSregWindowHideTime);
            } catch (...) {
                // A quit during the fade: the rest is taken down all the same.
            }
            if (inputLimited) viewport.enableInputOutside(kLayerVoiceMenu, kLayerVoiceMenuText, false);
            // The items are deleted while the layers that show them still exist. The bound
            // includes the toggle, the array's fourth entry.
            for (int i = 0; i <= kVoiceMenuLineCount; ++i) lines[i].reset();
            view.releaseLayer(kLayerVoiceMenu, true);
            view.releaseLayer(kLayerVoiceMenuText, true);
        }
    };
    // Set up before the first layer is loaded, so each return or exception below passes through
    // the teardown.
    MenuTeardown teardown{*this, *v, lines};
    // Both layers are loaded at the hidden level and stay unseen until the lines are in place.
    v->loadLayer(kLayerVoiceMenu, kVoiceMenuBack, x, y, kVoiceMenuNoKey, Parts::kHidden, -1,
                 FCLayerViewport::kLayerProbeDepth, 0, 0);
    v->loadLayer(kLayerVoiceMenuText, kVoiceMenuText, x + kVoiceMenuTextX, y + kVoiceMenuTextY, kVoiceMenuNoKey,
                 Parts::kHidden, -1, FCLayerViewport::kLayerProbeDepth, 0, 0);
    for (int i = 0; i <= kVoiceMenuLineCount; ++i) {
        lines[i] = SystemServices::makeSelectItem();
        // A line that cannot be made is left out, and the menu opens with the rest.
        if (lines[i] == nullptr) continue;
        FCLayerSelectItem* made = i < kVoiceMenuLineCount ? lines[i]->createPanel(kVoiceMenuLines, kVoiceMenuNoKey)
                                                          : lines[i]->createToggle(kVoiceMenuToggle, kVoiceMenuNoKey);
        if (made == nullptr || viewport.getHwnd() == nullptr) continue;
        // The three lines come at heights 14, 34 and 54, and the toggle stands apart at 84.
        const int lineY = i < kVoiceMenuLineCount ? kVoiceMenuLineY + i * kVoiceMenuLineStep : kVoiceMenuToggleY;
        viewport.setSelectItem(kLayerVoiceMenu, kVoiceMenuFirstId + i, made, kVoiceMenuLineX, lineY, 0);
    }
    if (loc_sreg(kVoiceMenuToggleSetting) != 1) {
        dimConfigRect(kLayerVoiceMenuText, kVoiceMenuToggleLine, kConfigDimLine);
        // With the item disabled as well as its text dimmed, the fourth line cannot be chosen.
        Parts::enableItem(viewport, kLayerVoiceMenu, kVoiceMenuToggleId, false);
    }
    const bool atOnce = loc_sreg(0) == Parts::kAtOnce;
    for (int layer : {kLayerVoiceMenu, kLayerVoiceMenuText})
        v->showLayer(layer, FCLayerViewport::kNoTransition, atOnce ? Parts::kShown : Parts::kHidden);
    // Showing at once has already put both layers at the shown level, so only the other modes need
    // the fade.
    if (!atOnce) fadeVoiceSubMenu(Parts::kShown, kSregWindowShowTime);
    // Limits input to the two menu layers, so the page below does not react while the menu is
    // open.
    viewport.disableInputOutside(kLayerVoiceMenu, kLayerVoiceMenuText);
    // Set right after the call, so the teardown enables the input again from here on.
    teardown.inputLimited = true;
    for (;;) {
        const int input = hitwaitInput(-1, kVoiceMenuWaitOptions);
        if (input == FCLayerViewport::kResultBreak || input == FCLayerViewport::kResultRightClick) return -1;
        // Values from here up are events and not clicks: the upper part gives the kind, the low 16
        // bits the detail, such as a key code. Hovering and other keys only go round the loop
        // again.
        if (input >= FCLayerViewport::kResultHover) {
            const int kind = input & 0x7FFF0000;
            if (kind == FCLayerViewport::kResultExtraEvent) return -1;
            if (kind == FCLayerViewport::kResultKey && (input & 0xFFFF) == kVoiceMenuEscape) return -1;
            continue;
        }
        // A click carries the layer above the low eight bits and the item within them. Other
        // negative results and clicks on another layer are ignored.
        if (input < 0 || (input >> 8) != kLayerVoiceMenu) continue;
        const int item = input & 0xFF;
        // Item 191 gives 191 - 190 = 1, the second line. Other ids keep the menu open.
        if (item >= kVoiceMenuFirstId && item <= kVoiceMenuToggleId) return item - kVoiceMenuFirstId;
    }
}
