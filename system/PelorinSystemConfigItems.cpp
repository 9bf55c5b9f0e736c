// What the built-in configuration screen's page items do when the player
// uses them: every change goes to its register, flag or volume at once.
#include <vector>

#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "system/ConfigScreenParts.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

using View = SystemServices::ConfigView;

// Page 0: three groups of three toggles (settings 0 to 2), the check
// toggles, the full-screen toggle and the sliders of system registers 17
// to 22.
constexpr int kPage0FirstToggle = 100;
constexpr int kPage0LastGroupToggle = 108;
constexpr int kPage0LastCheck = 116;
constexpr int kPage0FullScreen = 117;
constexpr int kPage0FirstSlider = 120;
constexpr int kPage0LastSlider = 125;
constexpr int kPage0SliderRegister = 17;
constexpr int kLastLocalFlag = 31;
// The parameters of checks that stand for local flags past 31.
struct CheckFlag {
    int param;
    // The table lists exact matches only: parameter 127 gives flag 2, while 128 is absent and
    // gives no flag.
    int flag;
};
constexpr CheckFlag kCheckFlags[] = {{126, 0}, {127, 2}, {129, 3}, {130, 4}};
// Page 1: the group of setting 2, the auto-mode sliders, the panel groups.
constexpr int kPage1GroupSetting = 2;
constexpr int kPage1MinWait = 110;
constexpr int kPage1CharWait = 111;
constexpr int kPage1FirstGroup = 120;
constexpr int kPage1LastGroup = 122;
constexpr int kSituationGroupAction = 4;
constexpr int kSituationGroupActionOption = 12;
// Page 2: the sliders (music, environment, effects, voice entries 3 to
// 14), the tests, the switches and the voice sub-menus.
constexpr int kPage2Slider = 100;
constexpr int kPage2Test = 120;
// An entry's widgets sit 20 ids apart: entry 4 has slider 104, test 124, switch 144 and sub-menu
// 164. With 15 entries the ranges cannot overlap.
constexpr int kPage2Switch = 140;
constexpr int kPage2Menu = 160;
constexpr int kFirstVoiceEntry = 3;
constexpr int kVoiceEntries = 15;
constexpr int kMusicEntry = 0;
constexpr int kEnvEntry = 1;
constexpr int kEffectEntry = 2;
// The tests' sound ids are the parameters of these page-2 items.
constexpr int kMusicTestParam = 1;
// A page-2 entry owns four layout items, and its test is the second: 4 * 1 + 1 = 5 here, 9 for the
// effects.
constexpr int kEnvTestParam = 5;
constexpr int kLoopTestParam = 9;
constexpr int kFullVolume = 256;
// The volume a playing environment test is set to when its slider moves.
constexpr int kEnvTestVolume = 144;
// The sub-menu's lines and the volume of line 2.
constexpr int kMenuAll = 0;
constexpr int kMenuAudible = 1;
constexpr int kMenuMiddle = 2;
constexpr int kMiddleVolume = 128;
// Page 3.
constexpr int kPage3Flag = 100;
constexpr int kPage3Quality = 101;
constexpr int kPage3Volume = 102;
constexpr int kPage3Movie = 103;
constexpr int kMovieQualityTop = 7;
constexpr int kMovieVolumeMask = 0xFFF;
constexpr const char* kTestMovie = "res\\g\\dlt\\test.mpg";
// Left, top, right and bottom, which makes a picture 320 wide and 240 high.
constexpr int kTestMovieRect[4] = {194, 250, 514, 490};

}  // namespace

// The lock is held from the in-use check to the change, so the layer cannot go away in between. An
// item already in the wanted state is left alone.
void PelorinSystem::ConfigScreenParts::enableItem(FCLayerViewport& viewport, int layer, int id, bool enable) {
    FCLock hold(viewport.getViewportLock());
    if (!viewport.isLayerInUse(layer)) return;
    FCLayerSurface* surface = viewport.getLayer(layer);
    if (surface->isSelectItemEnabled(id) == enable) return;
    if (enable)
        surface->enableSelectItem(id);
    else
        surface->disableSelectItem(id);
}

// Parameters 0 to 31 are their own flag number, others go through the table, and -1 means that the
// check has no local flag. Both building page 0 and clicking on it use this mapping, so a check
// shows the flag it sets.
int PelorinSystem::ConfigScreenParts::checkFlag(int param) {
    if (param >= 0 && param <= kLastLocalFlag) return param;
    for (const CheckFlag& check : kCheckFlags)
        if (param == check.param) return check.flag;
    return -1;
}

// The in-use test comes first, so getLayer is not called for an unused layer, whose items count as
// disabled.
bool PelorinSystem::ConfigScreenParts::isItemEnabled(FCLayerViewport& viewport, int layer, int id) {
    FCLock hold(viewport.getViewportLock());
    return viewport.isLayerInUse(layer) && viewport.getLayer(layer)->isSelectItemEnabled(id);
}

// Null both before the holder exists and for an id the page does not hold; callers test the result
// before using it.
FCLayerSelectItem* PelorinSystem::configWidget(int page, int id) {
    return screens_.configItems != nullptr ? screens_.configItems->get(page, id) : nullptr;
}

// Stores a group's choice in a local register, counted backwards: the first toggle stands for 2,
// the second for 1 and the third for 0. A toggle clicked off also stores 0, so the group falls
// back to its third toggle and is not left without a choice.
void PelorinSystem::configGroupToggle(int page, int firstId, int item, int localRegister) {
    FCLayerSelectItem* clicked = configWidget(page, item);
    if (clicked == nullptr) return;
    const int value = clicked->getState() != 0 ? 2 - (item - firstId) : 0;
    loc_sreg(localRegister, value);
    FCLayerSelectItem* toggles[3];
    bool selected[3];
    for (int j = 0; j < 3; ++j) {
        toggles[j] = configWidget(page, firstId + j);
        // The inverse of the value above: value 2 selects toggle 0, value 0 selects toggle 2.
        selected[j] = j == 2 - value;
    }
    // Clears the toggle that was on before and, after a click that switched one off, checks the
    // third.
    groupCheck3(selected, toggles);
}

void PelorinSystem::configPage0(ConfigScreenParts& /*parts*/, int item) {
    FCLayerSelectItem* widget = configWidget(0, item);
    if (widget == nullptr) return;
    if (item >= kPage0FirstToggle && item <= kPage0LastGroupToggle) {
        // Item 104 gives group 1, whose first toggle is 103; the group number is also the local
        // register written.
        const int group = (item - kPage0FirstToggle) / 3;
        configGroupToggle(0, kPage0FirstToggle + 3 * group, item, group);
    } else if (item <= kPage0LastCheck) {
        const bool on = widget->getState() != 0;
        // The layout numbers the page's items from 0, so widget 112 reads the parameter of layout
        // item 12.
        const int param = configView()->getParam(0, item - kPage0FirstToggle);
        if (param == ConfigScreenParts::kSkipModeParam) setDefaultSkipMode(on ? 2 : 1);
        const int flag = ConfigScreenParts::checkFlag(param);
        // A parameter without a flag, which checkFlag reports as -1, writes none.
        if (flag >= 0) setLocalFlag(flag, on, true);
    } else if (item == kPage0FullScreen) {
        const bool on = widget->getState() != 0;
        // The request is made only when the display differs from the toggle, so a repeated click
        // result does not ask for the mode already in use.
        if (on && !isFullScreen())
            fullScreenViewRequest();
        else if (!on && isFullScreen())
            windowViewRequest();
    } else if (item >= kPage0FirstSlider && item <= kPage0LastSlider) {
        // Slider 122 writes system register 17 + 122 - 120 = 19.
        sreg(kPage0SliderRegister + item - kPage0FirstSlider, widget->getValue());
    }
}

void PelorinSystem::configPage1(ConfigScreenParts& parts, int item) {
    if (item >= kPage0FirstToggle && item < kPage0FirstToggle + 3) {
        configGroupToggle(1, kPage0FirstToggle, item, kPage1GroupSetting);
    } else if (item == kPage1MinWait || item == kPage1CharWait) {
        // The widget's value is already the new one here; this method only passes it on. The wait
        // that did not move is handed over as -1.
        FCLayerSelectItem* slider = configWidget(1, item);
        if (slider == nullptr) return;
        if (item == kPage1MinWait)
            setAutoMessageWait(slider->getValue(), -1, false);
        else
            setAutoMessageWait(-1, slider->getValue(), false);
    } else if (item >= kPage1FirstGroup && item <= kPage1LastGroup && screens_.configItems != nullptr) {
        // The panels are looked up as groups, not as plain widgets, because the group carries the
        // action and its parameters.
        PelorinSI* group = screens_.configItems->findGroup(item, -1);
        if (group == nullptr) return;
        // The picture of the choice is updated before the action runs, and is skipped without a
        // viewport while the action still runs.
        if (view() != nullptr && view()->getViewport() != nullptr) group->updateGroup(*view()->getViewport());
        // This object has to live until the action call has returned, so it is a named local and
        // not a temporary.
        const ActionContextScope context(*this,
                                         parts.option == 1 ? kSituationGroupActionOption : kSituationGroupAction);
        action(group->action, static_cast<pf::ULONG>(getSituation()), group->params[0], group->params[1],
               group->params[2], group->params[3], nullptr, nullptr, nullptr, nullptr);
    }
}

// Collects the character ids that one voice entry controls: first the parameter of the entry's
// fourth layout item, then that item's list if it has one. Entry 3 reads item 15. The result may
// be empty, and then the callers' loops do nothing; an id given twice stays twice.
std::vector<int> PelorinSystem::configVoiceIds(int entry) {
    std::vector<int> ids;
    View* layout = configView();
    const int count = characterCount();
    const auto add = [&](int id) {
        // An id outside the character table names no voice.
        if (id >= 0 && id < count) ids.push_back(id);
    };
    add(layout->getParam(2, 4 * entry + 3));
    if (const std::vector<int>* list = layout->getList(2, 4 * entry + 3))
        for (int id : *list) add(id);
    return ids;
}

// Applies one volume to all voices of the entry. It does not move the slider, so a caller that
// changes the volume by other means sets the slider itself.
void PelorinSystem::configVoiceVolume(ConfigScreenParts& parts, int entry, int volume) {
    for (int id : configVoiceIds(entry)) set_voice_volume(id, volume);
    // The new setting is stored first, then the running test is given its volume again; tests of
    // other entries are not touched.
    if (parts.voiceTest == entry)
        volumeVoice(kFullVolume, kFullVolume, 0, true, configView()->getParam(2, 4 * entry + 3));
}

// Brings the sounds, the test boxes and the running-test fields back to rest together. Music,
// environment and effect are stopped only if their test runs, so sound started elsewhere on those
// channels goes on; voices are stopped regardless.
void PelorinSystem::configStopTests(ConfigScreenParts& parts) {
    if (parts.musicTest) stopMusic(0, -1);
    if (parts.envTest) stopEnv(0, -1, -1);
    if (parts.loopTest) stopLoopEffect(0, -1);
    stopVoice(kAllVoices);
    for (int g = 0; g < kVoiceEntries; ++g) {
        // Entries the layout does not define have no test box and are skipped.
        if (FCLayerSelectItem* test = configWidget(2, kPage2Test + g)) test->setState(0, true);
    }
    parts.musicTest = false;
    parts.envTest = false;
    parts.loopTest = false;
    parts.voiceTest = -1;
}

// Sorts the item into one of four id ranges and takes the entry as its distance from the start of
// the range: item 121 is the test of entry 1. The view and its viewport must exist.
void PelorinSystem::configPage2(ConfigScreenParts& parts, int item) {
    FCLayerSelectItem* widget = configWidget(2, item);
    if (widget == nullptr) return;
    View& layout = parts.layout;
    FCLayerViewport& viewport = *view()->getViewport();
    // Both are read up front for all branches; each branch uses only the one that fits its kind of
    // widget.
    const int value = widget->getValue();
    const bool on = widget->getState() != 0;
    if (item >= kPage2Slider && item < kPage2Slider + kVoiceEntries) {
        const int entry = item - kPage2Slider;
        if (entry == kMusicEntry) {
            set_music_volume(value, value);
            // A test already playing has its volume sent again after the setting has changed.
            if (parts.musicTest) volumeMusic(kFullVolume, kFullVolume, 0, true);
        } else if (entry == kEnvEntry) {
            set_env_volume(value, value);
            if (parts.envTest) volumeEnv(kEnvTestVolume, kEnvTestVolume, 0, true);
        } else if (entry == kEffectEntry) {
            set_effect_volume(value, value, kPlainEffectKind);
            if (parts.loopTest) volumeLoopEffect(kFullVolume, kFullVolume, 0, true, kPlainEffectKind);
        } else {
            configVoiceVolume(parts, entry, value);
        }
    } else if (item >= kPage2Test && item < kPage2Test + kVoiceEntries) {
        const int entry = item - kPage2Test;
        if (entry == kMusicEntry) {
            if (on)
                playMusic(layout.getParam(2, kMusicTestParam), 0, kFullVolume, kFullVolume, true, false, 0, 0, 0);
            else
                stopMusic(0, -1);
            // Records whether the test runs, for the slider branch and for configStopTests.
            parts.musicTest = on;
        } else if (entry == kEnvEntry) {
            if (on)
                playEnv(layout.getParam(2, kEnvTestParam), 0, kFullVolume, kFullVolume);
            else
                stopEnv(0, -1, -1);
            parts.envTest = on;
        } else if (entry == kEffectEntry) {
            if (on)
                playLoopEffect(layout.getParam(2, kLoopTestParam), 0, kFullVolume, kFullVolume, kLoopWav);
            else
                stopLoopEffect(0, -1);
            parts.loopTest = on;
        } else if (on) {
            // Only one voice test runs at a time: starting another stops the first and clears its
            // box, so that box does not claim a sound that has ended.
            if (parts.voiceTest >= 0 && parts.voiceTest != entry) {
                stopVoice(kAllVoices);
                if (FCLayerSelectItem* other = configWidget(2, kPage2Test + parts.voiceTest)) other->setState(0, true);
            }
            // Entry 5 takes its arguments from layout items 21 and 23, the second and fourth of
            // its four.
            testVoice(layout.getParam(2, 4 * entry + 1), layout.getParam(2, 4 * entry + 3));
            parts.voiceTest = entry;
        } else {
            stopVoice(kAllVoices);
            parts.voiceTest = -1;
        }
    } else if (item >= kPage2Switch && item < kPage2Switch + kVoiceEntries) {
        const int entry = item - kPage2Switch;
        FCLayerSelectItem* test = configWidget(2, kPage2Test + entry);
        // An entry being switched off first has its running test stopped, its box cleared and its
        // field reset. This must come before the box is disabled below, or it would stay checked
        // with no way to clear it.
        if (!on && test != nullptr && test->getState() != 0) {
            test->setState(0, true);
            if (entry == kMusicEntry) stopMusic(0, -1);
            if (entry == kEnvEntry) stopEnv(0, -1, -1);
            if (entry == kEffectEntry) stopLoopEffect(0, -1);
            if (entry >= kFirstVoiceEntry) stopVoice(kAllVoices);
            if (entry == kMusicEntry) parts.musicTest = false;
            if (entry == kEnvEntry) parts.envTest = false;
            if (entry == kEffectEntry) parts.loopTest = false;
            // The field is reset only if it names this entry.
            if (entry == parts.voiceTest) parts.voiceTest = -1;
        }
        if (entry == kMusicEntry) muteMusic(!on);
        if (entry == kEnvEntry) muteEnv(!on);
        if (entry == kEffectEntry) muteEffect(!on, kPlainEffectKind);
        // The switch mutes all of the entry's voices, including those from the layout's list.
        if (entry >= kFirstVoiceEntry)
            for (int id : configVoiceIds(entry)) muteVoice(id, !on);
        // A muted entry's test cannot be started; createConfigPageItem sets up the same rule when
        // the page is built.
        ConfigScreenParts::enableItem(viewport, layout.lidMain(), kPage2Test + entry, on);
    } else if (item >= kPage2Menu && item < kPage2Menu + kVoiceEntries) {
        configPage2Voice(parts, item - kPage2Menu);
    }
}

// Opens the sub-menu beside the entry and carries out the chosen line on the sliders and voices.
// Entry 4 takes the position from layout item 19 and an extra offset from the list of item 18.
void PelorinSystem::configPage2Voice(ConfigScreenParts& parts, int entry) {
    View& layout = parts.layout;
    FCLayerViewport& viewport = *view()->getViewport();
    int x = layout.getX(2, 4 * entry + 3);
    int y = layout.getY(2, 4 * entry + 3);
    {
        // The lock covers only the reading of the layer's place on the screen. Its block ends
        // before voiceSubMenu, which waits for the player and must not do so with the viewport
        // locked.
        FCLock hold(viewport.getViewportLock());
        if (viewport.isLayerInUse(layout.lidMain())) {
            FCRect screen;
            viewport.getLayer(layout.lidMain())->getRects(nullptr, &screen);
            x += screen.getLeft();
            y += screen.getTop();
        }
    }
    const std::vector<int>* offset = layout.getList(2, 4 * entry + 2);
    // The offset needs two numbers, x then y; a shorter list is ignored.
    if (offset != nullptr && offset->size() >= 2) {
        x += (*offset)[0];
        y += (*offset)[1];
    }
    const int line = voiceSubMenu(x, y);
    if (line != kMenuAll && line != kMenuAudible && line != kMenuMiddle) return;
    FCLayerSelectItem* own = configWidget(2, kPage2Slider + entry);
    // Moves the slider and applies the volume in one step, so that the two agree. The voices are
    // set even if the slider is missing.
    const auto setEntry = [&](int target, int volume) {
        FCLayerSelectItem* slider = configWidget(2, kPage2Slider + target);
        if (slider != nullptr) slider->setValue(volume, true);
        configVoiceVolume(parts, target, volume);
    };
    // This line changes the entry itself, while the other two copy its volume to other entries.
    if (line == kMenuMiddle) {
        setEntry(entry, kMiddleVolume);
        return;
    }
    if (own == nullptr) return;
    const int volume = own->getValue();
    for (int target = kFirstVoiceEntry; target < kVoiceEntries; ++target) {
        if (target == entry || !layout.isDefinedItem(2, 4 * target)) continue;
        if (line == kMenuAudible) {
            FCLayerSelectItem* audible = configWidget(2, kPage2Switch + target);
            if (audible == nullptr || audible->getState() == 0) continue;
        }
        setEntry(target, volume);
    }
}

void PelorinSystem::configPage3(ConfigScreenParts& /*parts*/, int item) {
    FCLayerSelectItem* widget = configWidget(3, item);
    if (widget == nullptr) return;
    if (item == kPage3Flag) {
        setSystemFlag(0, widget->getState() != 0);
    } else if (item == kPage3Quality) {
        // The slider runs against the quality number: position 2 sets 7 - 2 = 5. Building the page
        // uses the same subtraction, so the slider returns to its place.
        qualityMovie(kMovieQualityTop - widget->getValue());
    } else if (item == kPage3Volume) {
        // Only the low 12 bits are replaced: with 0x3064 in the register and a slider value of
        // 0x80 the result is 0x3080.
        sreg(kRegMovie, (sreg(kRegMovie) & ~kMovieVolumeMask) | (widget->getValue() & kMovieVolumeMask));
    } else if (item == kPage3Movie) {
        FCLayerViewport& viewport = *view()->getViewport();
        // The button is looked up on the background layer, where createConfigPageItem puts it.
        if (!ConfigScreenParts::isItemEnabled(viewport, configView()->lidMainBg(), kPage3Movie)) return;
        viewport.flushInput();
        const FCRect rect(kTestMovieRect[0], kTestMovieRect[1], kTestMovieRect[2], kTestMovieRect[3]);
        playVideo(kTestMovie, checkSystemFlag(0) ? 1 : 0, 0, -1, false, &rect, -1);
        // The button is a check box, so it is cleared after the call to be ready for the next
        // click.
        widget->setState(0, true);
    }
}
