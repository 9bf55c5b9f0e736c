/*
 * Starts, guards and ends the engine's run for a scenario through three entry functions.
 * INIT_ENTRY takes the language from the frame window, reads the settings, attaches the scenario
 * and has startSystem create and configure the system object in slot 0. EXCEPTION_ENTRY and
 * EXIT_ENTRY find that object again through the same slot, and the exit also destroys it. The code
 * page received at the start is kept for the whole module and handed out by residentCodePage.
 */
#include "actions/ResidentEntries.h"

#include <cstdio>
#include <cstring>

#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCIniFile.h"
#include "foundation/FCMessageTable.h"
#include "foundation/FCResource.h"
#include "foundation/FCString.h"
#include "host/FCScenario.h"
#include "host/FCUlvex.h"
#include "host/scobjLayerViewport.h"
#include "platform/windows/WindowMessages.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerViewport.h"

namespace {

constexpr char kResidentIni[] = ".\\Vantrel.ini";
constexpr char kResidentSection[] = "setting";
constexpr char kResidentEditorSection[] = "editor";
constexpr char kResidentOptionSection[] = "option";
constexpr char kResidentReleaseSection[] = "release";
// The system object's slot in the scenario.
constexpr int kResidentSystemSlot = 0;
// The code page the engine runs in without a frame window.
constexpr unsigned int kResidentDefaultCodePage = 932;
// The message table of the engine's own texts.
constexpr char kResidentMessageTable[] = "RESIDENT";

// The option bits and what they switch.
constexpr unsigned long kOptionGaussBlurType1 = 0x01;
constexpr unsigned long kOptionRecodeMode = 0x04;
constexpr unsigned long kOptionEditFrame = 0x20;
constexpr unsigned long kOptionDebugArea = 0x80;
constexpr unsigned long kOptionDisableMovie = 0x100;
constexpr unsigned long kOptionStrictCgMode = 0x200;
constexpr unsigned long kOptionCgModeOrgStart = 0x400;
constexpr unsigned long kOptionContinueStart = 0x1000;
// [option] switches that set or clear one option bit when they are 0 or 1.
struct ResidentOptionSwitch {
    const char* key;
    unsigned long bit;
};
constexpr ResidentOptionSwitch kResidentOptionSwitches[] = {
    {"DB_AREA", kOptionDebugArea},
    {"EDITFRAME", kOptionEditFrame},
    {"flgDisableMovie", kOptionDisableMovie},
    {"flgStrictCgMode", kOptionStrictCgMode},
    {"CgModeOrgStart", kOptionCgModeOrgStart},
};
// VOICE's second field.
constexpr unsigned long kVoiceInitFlags = 0x1;
constexpr unsigned long kVoicePlacement = 0x2;
// The exit action and its first value.
constexpr int kResidentExitAction = 269;
constexpr int kResidentExitValue = -1;

// Stays 0 until a frame window has answered; residentCodePage replaces 0 with the default.
unsigned int frameCodePage = 0;

// The two comma fields of a text, blanks and tabs skipped.
void splitPair(const FCString& text, FCString& first, FCString& second) {
    FCString fields[2];
    PelorinSystem::splitParam(text, fields, 2, ",", true, " \t");
    first = fields[0];
    second = fields[1];
}

// Step 1: the code page and the language module from the frame window,
// and the engine's texts in that language.
void takeLanguage(pf::HWND frame) {
    // Without a frame window the code page, resource module and message table keep their present
    // state.
    if (frame == nullptr) return;
    // SendMessageA returns after the window has handled the message, so the code page is known
    // before the table is loaded with it. The resource module is also set before that load.
    frameCodePage = static_cast<unsigned int>(
        pf::SendMessageA(frame, PelorinSystem::kTolmaqMessage, PelorinSystem::kTolmaqCodePage, 0));
    const pf::LRESULT module =
        pf::SendMessageA(frame, PelorinSystem::kTolmaqMessage, PelorinSystem::kTolmaqLanguageModule, 0);
    FCResource::setModule(reinterpret_cast<pf::HMODULE>(module));
    FCMessageTable::load(frameCodePage, kResidentMessageTable);
}

// Steps 4 to 15: the system object of the run made in the scenario's slot,
// current, given its parameters, started and set up with the game's
// options; the frame window told the start is done.
void startSystem(FCScenario& scenario, FCUlvex* owner, FCIniFile& ini, const ResidentSettings& settings) {
    // Steps that use the owner are guarded one by one, because a scenario may run without one;
    // sizes and edit mode are then 0. The path and text pointers placed in the parameters point
    // into settings, which outlives the create call.
    PelorinSystem::PelorinSystemCreateParmas params;
    params.index = kResidentSystemSlot;
    params.systemVersion = settings.systemVersion;
    params.width = owner != nullptr ? owner->getHostBlock().viewWidth : 0;
    params.height = owner != nullptr ? owner->getHostBlock().viewHeight : 0;
    params.eudcPath = settings.eudc != 0 ? settings.eudcPath.getText() : nullptr;
    params.backlogId = settings.backlogValue;
    params.backlogText = settings.backlogText.getText();
    PelorinSystem::create(scenario, params);
    auto* system = dynamic_cast<PelorinSystem*>(scenario.getSystemObject(kResidentSystemSlot));
    // If the slot holds no PelorinSystem after the creation, the rest of the start is skipped,
    // including the final message to the frame window.
    if (system == nullptr) return;
    UxAdvSystem::setCurrent(system);
    if (owner != nullptr) {
        const FCRect& rect = owner->getHostBlock().contentRect;
        // A rectangle without width or height is ignored, so the screen rectangle is set only from
        // a content area that has a size.
        if (rect.getRight() != rect.getLeft() && rect.getBottom() != rect.getTop()) system->setScreenRect(rect);
    }
    system->setPelorinParam(ini);
    system->setEditMode(owner != nullptr ? owner->getHostBlock().editorMode : 0);
    system->setDebugRun(settings.debugRun);
    // Passes the bare bit, so the first argument is 0 or 1 whatever else VOICE's second field
    // holds.
    system->initScenario(settings.voiceFlags & kVoiceInitFlags, settings.historyCount, settings.historyBuffer);

    const unsigned long options = settings.optionFlags;
    if ((options & kOptionDisableMovie) != 0) system->sysDisableMovie();
    if ((options & kOptionStrictCgMode) != 0) system->sysStrictCgMode();
    if ((options & kOptionCgModeOrgStart) != 0) system->sysCgModeOrgStart();
    system->setContinueStart((options & kOptionContinueStart) != 0);
    system->setGaussBlurType((options & kOptionGaussBlurType1) != 0 ? 1 : 0);
    FCLayerViewport* viewport = system->view() != nullptr ? system->view()->getViewport() : nullptr;
    if (owner != nullptr) {
        FCUlvexHostBlock& block = owner->getHostBlock();
        // The owner's block is written even when there is no viewport: both entries then become
        // null instead of keeping older values.
        block.mainViewport.store(viewport);
        block.mainViewportWindow.store(viewport != nullptr ? viewport->getHwnd() : nullptr);
        block.optionFlags = options;
    }
    // DB_AREA: the main viewport's debug areas, the overlay that shows the
    // updated regions.
    if ((options & kOptionDebugArea) != 0 && viewport != nullptr) viewport->createUpdateOverlay();
    if ((options & kOptionEditFrame) != 0) system->setValidEditFrame(true);

    // A negative wait, the default, leaves the register alone. The target index is found in two
    // steps: the register kRegLocalBase holds the start of the local block, and the offset is
    // added to its value. With 2000 there, the wait goes to 2000 + kLocalRegMessageWait.
    if (settings.messageWait >= 0)
        system->sreg(system->sreg(UxAdvSystem::kRegLocalBase) + PelorinSystem::kLocalRegMessageWait,
                     settings.messageWait);
    system->setSaveDataProtect(settings.saveProtect, settings.saveGuid);
    if (settings.voices == 0) system->disableVoice();
    // The setting says that placement is wanted while the call takes the opposite, hence the
    // negation.
    system->disableWideVoice(!settings.voicePlacement);
    if ((options & kOptionRecodeMode) != 0) system->asyncSubsystem().setRecodeMode();
    // A negative number, as in the default "-1", means no snapshot, and one already prepared is
    // not prepared again.
    if (settings.snapshotNumber() >= 0 && !system->ssIsPrepare()) system->ssPrepare(settings.snapshot);

    system->sendTolmaq(PelorinSystem::kRestoreSizeMessage, PelorinSystem::kRestoreSizeTag, 0, false);
    if (owner != nullptr) owner->setSystemSE(system->getSystemSEObject());
    system->loadFontOverride();
    system->useDefaultCursor();
    system->sendSubId();
    system->setSceneThumbnailWidth(settings.thumbnailWidth);
    // Comes last because it reports the start as done; anything set up after it would be missing
    // when the frame window is told.
    system->callTolmaq(PelorinSystem::kTolmaqInitDone, 0);
}

}  // namespace

unsigned int residentCodePage() { return frameCodePage != 0 ? frameCodePage : kResidentDefaultCodePage; }

// Gathers the settings in one record, each key with a fallback so that a missing entry still gives
// a defined value. editorMode affects only the class name. Nothing is applied here; INIT_ENTRY and
// startSystem do that.
ResidentSettings ResidentSettings::read(const char* iniPath, int editorMode) {
    FCIniFile ini;
    ini.open(iniPath, false);
    const auto text = [&ini](const char* section, const char* key, const char* fallback) {
        return FCString(ini.read(key, fallback, section).getText());
    };
    const auto setting = [&text](const char* key, const char* fallback) {
        return text(kResidentSection, key, fallback);
    };
    ResidentSettings settings;
    settings.systemVersion = setting("SYSVER", "0").toULong();
    settings.registers = setting("N_REG", "2048").toInt();
    settings.stringRegisters = setting("N_STRREG", "256").toInt();
    settings.systemRegisters = setting("N_SYSREG", "4096").toInt();
    const FCString className = setting("CLASS", kDefaultClass);
    // Four bytes are held back for the "EDIT" that may be appended below. In a 32-byte buffer at
    // most 27 characters are copied; with "EDIT" and the terminating zero that makes exactly 32. A
    // longer name is cut.
    std::snprintf(settings.className, sizeof settings.className - 4, "%s", className.getText());
    const FCString eudc = setting("EUDC", kNoEudc);
    settings.eudcPath = "res\\";
    settings.eudcPath.append(eudc.getText());
    // The path above is built even when no file is named, so this flag, not the path, tells
    // whether it counts.
    settings.eudc = eudc == kNoEudc ? 0 : 1;
    settings.thumbnailWidth = text(kResidentEditorSection, "W_THUMBNAIL", "120").toInt();
    if (editorMode > 0) std::strcat(settings.className, "EDIT");

    FCString voices;
    FCString voiceBits;
    // "1,2", for example, gives voices 1 and voiceFlags 2: placement is on and the bit for
    // initScenario is off.
    splitPair(setting("VOICE", "0,0"), voices, voiceBits);
    settings.voices = voices.toInt();
    settings.voiceFlags = voiceBits.toULong();
    settings.voicePlacement = (settings.voiceFlags & kVoicePlacement) != 0 ||
                              text(kResidentOptionSection, "WIDE_VOICE", "0").toInt() != 0;
    settings.messageWait = text(kResidentOptionSection, "messageWait", "-1").toInt();
    settings.optionFlags = text(kResidentOptionSection, "FLAGS", "").toULong();
    // Runs after FLAGS is read, so an individual switch overrides its bit there. If FLAGS gave
    // 0x20, EDITFRAME=0 clears it and DB_AREA=1 then leaves 0x80. Any other value, such as the -1
    // of a missing key, keeps the bit from FLAGS.
    for (const ResidentOptionSwitch& option : kResidentOptionSwitches) {
        const int value = text(kResidentOptionSection, option.key, "-1").toInt();
        if (value == 1) settings.optionFlags |= option.bit;
        if (value == 0) settings.optionFlags &= ~option.bit;
    }
    settings.snapshot = text(kResidentOptionSection, "snapshot", "-1");

    FCString backlogValue;
    // The default "-1,0" yields the value -1 and the text "0"; the second field stays text here.
    splitPair(setting("BACKLOG", "-1,0"), backlogValue, settings.backlogText);
    settings.backlogValue = backlogValue.toInt();
    FCString historyCount;
    FCString historyBuffer;
    splitPair(setting("N_HISTORY", "256,0"), historyCount, historyBuffer);
    settings.historyCount = historyCount.toInt();
    settings.historyBuffer = historyBuffer.toInt();
    settings.saveProtect = setting("SVDATA", "0").toULong();
    settings.saveGuid = setting("GUID", "");
    settings.debugRun = text(kResidentReleaseSection, "debug", "0").toInt() != 0;
    return settings;
}

// The order matters: the settings supply the class name and register counts for attach, and the
// scenario is attached and current before startSystem creates the system object and writes a
// register. The result is 0 in every case, so it does not tell whether a system object was made.
RESIDENT_ENTRY int INIT_ENTRY(FCScenario* scenario, std::intptr_t, int, int, int) {
    if (scenario == nullptr) return 0;
    FCUlvex* owner = scenario->getOwner();
    takeLanguage(owner != nullptr ? owner->getHostBlock().frameWindow : nullptr);
    const int editorMode = owner != nullptr ? owner->getHostBlock().editorMode : 0;
    const ResidentSettings settings = ResidentSettings::read(kResidentIni, editorMode);
    const char* userFolder = owner != nullptr ? owner->getUserFolder().getText() : "";
    scenario->attach(owner, settings.className, settings.registers, settings.stringRegisters,
                     settings.systemRegisters, settings.eudc, userFolder);
    setCurrentScenario(scenario);
    FCIniFile ini;
    // The file is opened again because setPelorinParam takes an open ini object, while the one in
    // ResidentSettings::read is local to that function.
    ini.open(kResidentIni, false);
    startSystem(*scenario, owner, ini, settings);
    return 0;
}

RESIDENT_ENTRY int EXCEPTION_ENTRY(FCScenario* scenario, std::intptr_t, int, int, int) {
    if (scenario == nullptr) return 0;
    // The cast gives null for an empty slot or an object of another type, and the entry then does
    // nothing.
    if (auto* system = dynamic_cast<PelorinSystem*>(scenario->getSystemObject(kResidentSystemSlot)))
        system->exceptionEntry(0);
    return 0;
}

RESIDENT_ENTRY int EXIT_ENTRY(FCScenario* scenario, std::intptr_t, int, int, int) {
    if (scenario == nullptr) return 0;
    // Register 0 is written only when at least one system register exists.
    if (scenario->getSysReg().getCount() > 0) scenario->setSysreg(0, 0, true);
    if (auto* system = dynamic_cast<PelorinSystem*>(scenario->getSystemObject(kResidentSystemSlot))) {
        system->saveFontOverride();
        // Runs while the system object still exists, as does the saving of the font override;
        // destroy below ends it.
        system->action(kResidentExitAction, 0, kResidentExitValue, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    }
    PelorinSystem::destroy(*scenario, kResidentSystemSlot);
    // Cleared only if this scenario is still the current one, so that another made current
    // meanwhile is kept.
    if (currentScenario == scenario) setCurrentScenario(nullptr);
    return 0;
}
