// The system object's life: its creation for a run, its construction and
// destruction in their orders, and the one-time conversion of an older
// system data's sound registers.
#include <new>

#include "adv/sound/UxSystemSEGuard.h"
#include "foundation/Diagnostic.h"
#include "foundation/FCString.h"
#include "host/FCScenario.h"
#include "message/PelorinMessageParam.h"
#include "system/PelorinSystem.h"

namespace {

// The code pages the engine runs in besides 932.
constexpr pf::UINT kLifeCodePageDefault = 932;
constexpr pf::UINT kLifeCodePageChinese = 936;
constexpr pf::UINT kLifeCodePageWestern = 1252;
// The thumbnail width of the scene pictures.
constexpr int kLifeSceneThumbnailWidth = 120;

}  // namespace

pf::UINT PelorinSystem::normalizeCodePage(pf::UINT codePage) {
    // Anything but 936 and 1252 falls back to 932; 65001, for example, gives 932.
    return codePage == kLifeCodePageChinese || codePage == kLifeCodePageWestern ? codePage : kLifeCodePageDefault;
}

void PelorinSystem::create(FCScenario& scenario, PelorinSystemCreateParmas& params) {
    // Set before the constructor runs, so that text handled during construction already uses the
    // normalised code page.
    FCString::setCodePage(normalizeCodePage(FCString::getCodePage()));
    PelorinSystem* system =
        new (std::nothrow) PelorinSystem(scenario, params.width, params.height, params.systemVersion);
    // "メモリが足りません！"
    if (system == nullptr) throw NotEnoughMemoryException("create PelorinSystem Object");
    setCurrentScenario(&scenario);
    system->prepareGaiji(params.eudcPath);
    // From here the scenario's slot is how destroy() finds the object again; destroy() is also
    // what deletes it.
    scenario.setSystemObject(params.index, system);
    system->convertSoundRegisters();
    system->applyDisplayRule();
    system->screens_.backlogSetting = params.backlogText.getText();
    system->screens_.backlogSetting.setId(params.backlogId);
}

void PelorinSystem::destroy(FCScenario& scenario, int index) {
    // An empty slot or an object of another type gives null here, and the call then does nothing.
    auto* system = dynamic_cast<PelorinSystem*>(scenario.getSystemObject(index));
    if (system == nullptr) return;
    {
        // Played out before anything ends; a quit that cuts the wait short
        // only stops it.
        const UxSystemSEGuard sound(*system, system->getSystemSE(kQuitSound), true);
    }
    // The object is still registered in its slot while the scenario ends; it is taken out only
    // after the shutdown calls.
    system->exitScenario();
    system->prepareGaiji(nullptr);
    // The destructor calls this again, so it has to bear a second call.
    system->exitSystemDlls();
    // The slot, and the current pointer if it names this object, are cleared before the delete so
    // that neither is left dangling.
    scenario.setSystemObject(index, nullptr);
    if (current() == system) setCurrent(nullptr);
    delete system;
}

void PelorinSystem::convertSoundRegisters() {
    // The converted bit in the mode register makes this a one-time step; a second run would take
    // packed values for old ones.
    if ((sreg(kRegSoundMode) & kSoundRegsConverted) != 0) return;
    int old[13];
    // All thirteen are copied first because the new layout reuses the old numbers: register 32 is
    // a source for 31 and then receives a pair of its own.
    for (int i = 0; i < 13; ++i) old[i] = sreg(kRegSoundMode + i);
    const auto was = [&](int reg) { return old[reg - kRegSoundMode]; };
    int flags = was(30) | kSoundRegsConverted;
    // Old registers 31, 34, 37 and 40 each led a group of three. Their on/off state moves into
    // bits 16, 18, 17 and 19 of the mode register, and the two values after each are packed below.
    if (was(31) != 0) flags |= 0x10000;
    if (was(37) != 0) flags |= 0x20000;
    if (was(34) != 0) flags |= 0x40000;
    if (was(40) != 0) flags |= 0x80000;
    for (int reg = 31; reg <= 42; ++reg) sreg(reg, 0);
    const auto pair = [](int high, int low) {
        // The first value goes into the upper 16 bits, the second into the lower: pair(192, 80)
        // gives 0x00C00050. The mask keeps a negative low value from spilling into the upper half.
        return static_cast<int>((static_cast<unsigned>(high) << 16) | (static_cast<unsigned>(low) & 0xFFFF));
    };
    sreg(31, pair(was(32), was(33)));
    sreg(34, pair(was(41), was(42)));
    sreg(32, pair(was(35), was(36)));
    sreg(33, pair(was(38), was(39)));
    // The same packing written out: 128 in both halves, then 64 in both halves.
    sreg(35, 0x800080);
    sreg(36, 0x400040);
    set_effect_volume(192, 192, 80);
    // Written last, so the converted bit appears only once the other registers hold their new
    // values.
    sreg(kRegSoundMode, flags);
}

void PelorinSystem::applyDisplayRule() {
    const int value = sreg(kRegDisplay);
    if ((value & kDisplayRuleBit) != 0) return;
    // Clears bits 0 and 1 and sets bits 2 to 4, leaving the rest: 0x41 becomes 0x5C. A value that
    // already has this form is not stored again.
    const int ruled = (value & ~0x3) | 0x1C;
    if (ruled != value) sreg(kRegDisplay, ruled);
}

PelorinSystem::PelorinSystem(FCScenario& scenario, int width, int height, pf::DWORD systemVersion)
    : UxAdvSystem(scenario, width, height) {
    scenario_.systemVersion = systemVersion;
    initSystemDlls();
    initConsole();
    initRDH();
    initFlick();
    initLongPush();
    initExtension();
    liteInit();
    initLocal();
    services_.localCtrl = SystemServices::makeLocalCtrl();
    // The control receives this object while it is still being constructed, so setSystem must not
    // rely on members set up further down.
    if (services_.localCtrl != nullptr) services_.localCtrl->setSystem(*this);
    services_.infoDialogState = SystemServices::makeInfoDialogState();
    questions_.question = SystemServices::makeQuestion();
    initSystemSE();
    for (auto& manager : screens_.cgModes) manager = SystemServices::makeCgMode();
    initMovingLayer();
    clearDelayedAction();
    initHistory2(1);
    initConsoleCommandUty(1);
    cgchInit(-1);
    message_.engineWords[0] = -1;
    message_.engineWords[1] = -1;
    initSystemAutoMessage();
    snapshots_.sceneThumbnailWidth = kLifeSceneThumbnailWidth;
}

PelorinSystem::~PelorinSystem() {
    exitSystemSE();
    exitConsoleCommandUty();
    exitHistory2();
    exitRDH();
    exitConsole();
    exitExtension();
    destroyCRChPosDB();
    destroySocial();
    liteExit();
    // The DLLs, set up first in the constructor, are let go last, after the parts ended above.
    exitSystemDlls();
}

void PelorinSystem::clearDelayedAction() { exec_.clearDelayedAction(); }

// The per-run state's start values, in this order. The resource key
// tables are made when the script first stores a key.
void PelorinSystem::initLocal() {
    message_.enterDepth = 0;
    message_.skipLatch = true;
    // Marks every entry as not yet collected, instead of leaving key values from before.
    keys_.skipKeys.fill(kSkipKeysUncollected);
    screens_.delayNotifyCount = 0;
    for (int slot = 0; slot < kWatchEntries; ++slot) setWatchEntry(slot, -1, 0);
    initConfigPageItem();
    initLoadMask();
    ssInit();
    cryptKeys().clear();
    leaveDisableKey();
    debug_.lastDebugIndex = 0;
    exec_.actionBranchBlock = -1;
    exec_.actionBranchFlags = 0;
    exec_.loadIndex = -1;
    exec_.loadCovered = false;
    clearPrevTalker();
}
// The jump-back backlog's state comes with the system screens: made once
// with the object (mode 1), then emptied.
void PelorinSystem::initHistory2(int mode) {
    // Mode 0 creates nothing and only empties a state that exists; a second call with mode 1 keeps
    // the object already made.
    if (mode != 0 && screens_.history2 == nullptr) screens_.history2 = SystemServices::makeJumpBacklogState();
    exitHistory2();
}
void PelorinSystem::initConsoleCommandUty(int keepFolder) {
    debug_.resetCheckBlockReg(keepFolder != 0);
}
void PelorinSystem::exitConsoleCommandUty() { debug_.checkBlockReg = 0; }
void PelorinSystem::exitHistory2() {
    // The pointer stays set after release(), so a later initHistory2 reuses the same object.
    if (screens_.history2 != nullptr) screens_.history2->release();
}
