// The script views: the system object's registry of select views by id
// (made through SystemServices, built from a layout file or a definition
// text with its dynamic items expanded), shown, run, hidden and removed;
// and the value a settings-bound select item starts with.
#include <algorithm>

#include "adv/state/LocalHolder.h"
#include "foundation/UxZpw.h"
#include "host/FCScenario.h"
#include "system/PelorinSystem.h"
#include "system/SelectViewDynamic.h"

namespace {

// The fade of a view hidden because its loop was left by an exception.
constexpr unsigned long kSelectViewAbandonFade = 200;

// The settings a bound item may start from (binding kind 3), by number.
enum SelectViewSetting {
    // A number without an enumerator here, 0 included, reaches the default case of
    // selectViewSetting and reads as 0.
    kSettingAutoWait = 1,
    kSettingAutoWaitVoice = 2,
    kSettingMusicMute = 3,
    kSettingMusicVolume = 4,
    kSettingEffectMute = 5,
    kSettingEffectVolume = 6,
    kSettingEnvMute = 7,
    kSettingEnvVolume = 8,
    kSettingCharacterWait = 9,
    kSettingWindow = 10,
    kSettingFullScreen = 11,
    kSettingSkipMode1 = 12,
    kSettingSkipMode2 = 13,
    kSettingLocalCursor = 14,
    kSettingEnvVoiceMute = 15,
    kSettingEnvVoiceVolume = 16,
    kSettingEnvVoiceDuckedVolume = 17,
    kSettingMovieVolume = 18,
    kSettingWindowFade = 19,
    kSettingSystemEffectMute = 20,
    kSettingSystemEffectVolume = 21,
    kSettingSkip = 22,
    kSettingAuto = 23,
    kSettingSystemMute = 24,
    kSettingVoiceMaster = 25,
    kSettingFull = 26,
};

// The kinds of a bound item's value index and of its binding.
constexpr int kReferencePlain = 0;
// The reference kind is bits 16 and 17 of the item flags, so these four values fill the field. The
// binding kind is the top four bits, where 0 and 9 to 15 have no case and give a start value of 0.
constexpr int kReferenceRegister = 1;
constexpr int kReferenceSystemRegister = 2;
constexpr int kReferenceText = 3;
constexpr int kBindLocalFlag = 1;
constexpr int kBindLocalSystemRegister = 2;
constexpr int kBindSetting = 3;
constexpr int kBindCondition = 4;
constexpr int kBindVoiceVolume = 5;
constexpr int kBindVoiceMute = 6;
constexpr int kBindSystemFlag = 7;
constexpr int kBindHolderRegister = 8;
// The system registers the settings read.
constexpr int kSregAutoWait = 12;
constexpr int kSregAutoWaitVoice = 13;
constexpr int kSregSkip = 10;
constexpr int kSregSoundSwitches = 30;
constexpr int kSregMusicVolume = 31;
constexpr int kSregEnvVolume = 32;
constexpr int kSregEffectVolume = 33;
constexpr int kSregEnvVoiceVolume = 35;
constexpr int kSregEnvVoiceDuckedVolume = 36;
constexpr int kSregSystemEffectVolume = 37;
constexpr int kLocalSregCharacterWait = 5;
constexpr int kSystemFlagLocalCursor = 3;
// The effect kinds of the two mutes.
constexpr int kEffectKindEffects = 16;
constexpr int kEffectKindSystem = 80;
constexpr int kFullVolume = 256;

// A volume register holds the left volume in its high half and the right
// one in its low half; a setting shows the left one.
int leftVolumeOf(int pair) { return (pair >> 16) & 0xFFFF; }

}  // namespace

// Searches by the id each view reports about itself; null when none matches. The registry keeps
// ownership, so the pointer is good only until rsv_destroy removes the view, which also happens
// when a view is created again under the same id.
SystemServices::SelectView* PelorinSystem::getSelectViewPtr(int id) const {
    for (const auto& view : questions_.scriptViews)
        if (view->getId() == id) return view.get();
    return nullptr;
}

// Whatever is registered under the id goes first, so that a lookup cannot find an older view in
// front of the new one. The new view is not given its id here but by loadLayout or createFromText,
// so the caller has to call one of them before any lookup by id.
SystemServices::SelectView* PelorinSystem::makeScriptView(int id) {
    rsv_destroy(id);
    std::unique_ptr<SystemServices::SelectView> view = SystemServices::makeSelectView(*this);
    if (view == nullptr) return nullptr;
    questions_.scriptViews.push_back(std::move(view));
    // The view is owned through a unique_ptr, so the object stays where it is when the registry
    // grows and the returned pointer stays good.
    return questions_.scriptViews.back().get();
}

// False means that no view could be made. A layout that does not load still gives true, with a
// view built from an empty definition.
bool PelorinSystem::rsv_create(int id, const char* layoutFile) {
    SystemServices::SelectView* view = makeScriptView(id);
    if (view == nullptr) return false;
    // A missing layout leaves the view empty, but registered by its id.
    if (!view->loadLayout(id, layoutFile)) view->createFromText(id, FCString());
    return true;
}

// Builds the view from text in place of a file. The text is parsed once to find its dynamic items,
// whose conditions are decided now, against the holder passed in. A later change of the registers
// does not alter the view until it is created again.
bool PelorinSystem::rsv_createDirect(int id, const char* text, LocalHolder& holder) {
    SystemServices::SelectView* view = makeScriptView(id);
    if (view == nullptr) return false;
    // A null text counts as an empty definition, so the view is still made and registered.
    FCString definition(text != nullptr ? text : "");
    UxZpw parsed;
    parsed.parse(definition, false);
    const FCString lines = SelectViewDynamic::expand(
        parsed, [&](const FCString& condition) { return liteCheckConditionEngine(condition, holder); });
    // The expanded lines go behind the original text and do not replace it. The line break between
    // them keeps the first added line from running on into the last line of the text.
    if (!lines.isEmpty()) {
        definition.append(SelectViewDynamic::kLineBreak);
        definition.append(lines.getText());
    }
    view->createFromText(id, definition);
    return true;
}

// Needs a view that exists and has no layers yet; one already shown must go through rsv_hide
// before it can be shown again.
bool PelorinSystem::rsv_show(int id, unsigned long fadeTime, LocalHolder& holder, int focusItem, int dx, int dy) {
    SystemServices::SelectView* view = getSelectViewPtr(id);
    if (view == nullptr || view->hasLayers()) return false;
    // The layers have to exist before show can fade them in. createLayers is also told whether
    // there will be a fade at all: a time of 0 passes false.
    view->createLayers(holder, fadeTime != 0, dx, dy);
    view->show(static_cast<int>(fadeTime), SystemServices::SelectView::kViewFadeSlot, focusItem);
    return true;
}

// Runs the view's loop, which needs the layers rsv_show made. The order for a script is therefore
// create, show, select, hide. After a normal return the view stays on the screen until it is
// hidden.
bool PelorinSystem::rsv_select(int id, unsigned long options, unsigned long timeout, LocalHolder& holder, int r0,
                               int r1, int r2, int r3, int r4) {
    SystemServices::SelectView* view = getSelectViewPtr(id);
    if (view == nullptr || !view->hasLayers()) return false;
    // Set before exec, because the loop runs inside that call and has to know its result registers
    // by then.
    view->setResultRegisters(r0, r1, r2, r3, r4);
    try {
        view->exec(&holder, timeout, options, nullptr);
    } catch (...) {
        // Without this an exception would leave the layers on the screen with no loop behind them.
        // rsv_hide looks the id up again, so it does nothing when the view is already gone. The
        // exception then goes on to the caller.
        rsv_hide(id, kSelectViewAbandonFade);
        throw;
    }
    return true;
}

// Hides the view but keeps it registered, so rsv_show can bring it back. A view without layers
// gives false, which makes a second hide harmless.
bool PelorinSystem::rsv_hide(int id, unsigned long fadeTime) {
    SystemServices::SelectView* view = getSelectViewPtr(id);
    if (view == nullptr || !view->hasLayers()) return false;
    view->hide(static_cast<int>(fadeTime), SystemServices::SelectView::kViewFadeSlot);
    // Comes after hide, which still needs the layers for its fade.
    view->destroyLayers();
    return true;
}

void PelorinSystem::rsv_prepareSelectItem(int id, LocalHolder& holder, SelectItemManager& manager) {
    if (SystemServices::SelectView* view = getSelectViewPtr(id)) view->prepareItems(holder, manager);
}

// Removes one view, or all of them for id -1. When nothing is removed by id, or the registry is
// empty, it returns before the sound-file cache is touched. Pointers from getSelectViewPtr to a
// removed view dangle afterwards.
void PelorinSystem::rsv_destroy(int id) {
    if (questions_.scriptViews.empty()) return;
    if (id == -1) {
        for (const auto& view : questions_.scriptViews) view->destroyLayers();
        questions_.scriptViews.clear();
    } else {
        const auto at = std::find_if(questions_.scriptViews.begin(), questions_.scriptViews.end(),
                                     [id](const auto& view) { return view->getId() == id; });
        if (at == questions_.scriptViews.end()) return;
        (*at)->destroyLayers();
        questions_.scriptViews.erase(at);
    }
    // A view can be removed while no scenario exists, hence the test.
    if (scenarioPtr() != nullptr) scenarioPtr()->clearSoundFileCache();
}

// Gives a setting as the number an item shows: switches as 0 or 1, paired volumes by their left
// half, the rest as stored. Registers are read through boundSreg, so a missing scenario gives 0
// and not a failed read.
int PelorinSystem::selectViewSetting(int n) {
    switch (n) {
    case kSettingAutoWait:
        return boundSreg(kSregAutoWait);
    case kSettingAutoWaitVoice:
        return boundSreg(kSregAutoWaitVoice);
    case kSettingMusicMute:
        // Three mutes share one register, a bit each; the shift brings the wanted bit down to bit
        // 0 and the mask drops the others.
        return (boundSreg(kSregSoundSwitches) >> kMuteMusicBit) & 1;
    case kSettingEnvMute:
        return (boundSreg(kSregSoundSwitches) >> kMuteEnvBit) & 1;
    case kSettingEnvVoiceMute:
        return (boundSreg(kSregSoundSwitches) >> kMuteEnvVoiceBit) & 1;
    case kSettingMusicVolume:
        // A register of 0x00C00080 gives 0xC0, that is 192; the right volume of 128 is not shown.
        return leftVolumeOf(boundSreg(kSregMusicVolume));
    case kSettingEnvVolume:
        return leftVolumeOf(boundSreg(kSregEnvVolume));
    case kSettingEffectVolume:
        return leftVolumeOf(boundSreg(kSregEffectVolume));
    case kSettingEffectMute:
        return isMuteEffect(kEffectKindEffects) ? 1 : 0;
    case kSettingSystemEffectMute:
        return isMuteEffect(kEffectKindSystem) ? 1 : 0;
    case kSettingCharacterWait:
        // The character wait lies among the local system registers, so its number is offset and
        // then turned into a real index by correctSregExpression before the range check in
        // boundSreg.
        return boundSreg(correctSregExpression(kLocalRegisterOffset + kLocalSregCharacterWait));
    case kSettingWindow:
        // The opposite of kSettingFullScreen from the same test, so exactly one item of such a
        // pair starts as chosen.
        return isFullScreen() ? 0 : 1;
    case kSettingFullScreen:
        return isFullScreen() ? 1 : 0;
    case kSettingSkipMode1:
        return defaultSkipMode() == 1 ? 1 : 0;
    case kSettingSkipMode2:
        return defaultSkipMode() == 2 ? 1 : 0;
    case kSettingLocalCursor:
        return checkSystemFlag(kSystemFlagLocalCursor) ? 1 : 0;
    case kSettingEnvVoiceVolume:
        return leftVolumeOf(boundSreg(kSregEnvVoiceVolume));
    case kSettingEnvVoiceDuckedVolume:
        return leftVolumeOf(boundSreg(kSregEnvVoiceDuckedVolume));
    case kSettingSystemEffectVolume:
        return leftVolumeOf(boundSreg(kSregSystemEffectVolume));
    case kSettingMovieVolume:
        return volumeMovie();
    case kSettingWindowFade:
        return getWinFade();
    case kSettingSkip:
        // Only the low four bits count: 0x12 reads as 1, 0x10 as 0.
        return (boundSreg(kSregSkip) & 0xF) != 0 ? 1 : 0;
    case kSettingAuto:
        return isAutoMessage() ? 1 : 0;
    case kSettingSystemMute:
        return isSystemMute() ? 1 : 0;
    case kSettingVoiceMaster:
        return get_voice_master_volume();
    case kSettingFull:
        return kFullVolume;
    default:
        return 0;
    }
}

// Reads a system register by an index that may come from a script's layout. An index outside the
// scenario's registers, or no scenario, gives 0.
int PelorinSystem::boundSreg(int i) {
    if (scenarioPtr() == nullptr || i < 0 || i >= scenarioPtr()->getSysReg().getCount()) return 0;
    return sreg(i);
}

// Works in two steps: bits 16 and 17 say how n is turned into a number, then the top four bits say
// what that number selects. With flags 0x30010000, n names a register and the binding is a
// setting; if that register holds 4, the item starts with the music volume.
int PelorinSystem::selectItemStartValue(std::uint32_t itemFlags, int n, const FCString& condition,
                                        LocalHolder& holder) {
    FCScenario* scenario = scenarioPtr();
    switch (static_cast<int>((itemFlags >> 16) & 0x3)) {
    case kReferencePlain:
        break;
    case kReferenceRegister:
        // A bad index does not end the work: n becomes 0 and the binding below goes on with it, so
        // a local-flag item would then read flag 0.
        n = scenario != nullptr && n >= 0 && n < scenario->getReg().getCount() ? getRegEx(n, &holder) : 0;
        break;
    case kReferenceSystemRegister:
        // A negative n is passed on as -1, which boundSreg answers with 0, so
        // correctSregExpression is not asked about it.
        n = boundSreg(n >= 0 ? correctSregExpression(n) : -1);
        break;
    case kReferenceText:
        n = scenario != nullptr && n >= 0 && n < scenario->getStrReg().getCount() ? treg(n).toInt() : 0;
        break;
    }
    // itemFlags is unsigned, so the shift brings in zeros: 0x80000000 gives 8, the holder's
    // register, and not a negative number.
    switch (static_cast<int>(itemFlags >> 28)) {
    case kBindLocalFlag:
        // There are 32 local flags to ask for; any other number reads as off.
        return n >= 0 && n < 32 && checkLocalFlag(n) ? 1 : 0;
    case kBindLocalSystemRegister:
        return n >= 0 ? boundSreg(correctSregExpression(kLocalRegisterOffset + n)) : 0;
    case kBindSetting:
        return selectViewSetting(n);
    case kBindCondition:
        // The item's condition text decides alone here; n plays no part.
        return liteCheckConditionEngine(condition, holder) ? 1 : 0;
    case kBindVoiceVolume:
        return get_voice_volume(n);
    case kBindVoiceMute:
        return isMuteVoice(n) ? 1 : 0;
    case kBindSystemFlag:
        return checkSystemFlag(n) ? 1 : 0;
    case kBindHolderRegister:
        // The value comes from the holder itself, while the limit is the scenario's register
        // count.
        return n >= 0 && scenario != nullptr && n < scenario->getReg().getCount() ? holder.getReg(n) : 0;
    default:
        return 0;
    }
}
