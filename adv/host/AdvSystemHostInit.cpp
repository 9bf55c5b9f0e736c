// UxAdvSystem's start-up: the main viewport, the client id, the system
// registers' defaults and the steps of every start.
#include "adv/UxAdvSystem.h"
#include "adv/sound/AdvSystemSound.h"

#include <memory>

#include "foundation/FCPathName.h"
#include "foundation/UxGuid.h"
#include "host/FCScenario.h"
#include "host/FCUlvex.h"
#include "host/scobjLayerViewport.h"
#include "viewport/FCLayerViewport.h"

namespace {

// Takes the system through a start in a fixed order: the view, the settings, the client id, the
// first-run register defaults, the patch folder and the voice archive, with the raised start count
// and the flush at the end. The start count tells a first run from a later one, so it is read
// before it is raised. The view is also published in the owner's host block and is withdrawn only
// while the block still holds this system's own viewport.
constexpr char kMainViewName[] = "view.main";

// Register 8's first-run position: (300, 360) on an 800 × 600 screen,
// moved by half of what the screen is larger.
std::int32_t firstRunViewPosition(int width, int height) {
    // On 1024 × 768 this gives x = 224 / 2 + 300 = 412 and y = 168 / 2 + 360 = 444. A smaller
    // screen moves the point up and left: 640 × 480 gives (220, 300).
    const int x = width == 800 ? 300 : (width - 800) / 2 + 300;
    const int y = height == 600 ? 360 : (height - 600) / 2 + 360;
    // x goes into the high 16 bits and y into the low ones, so (412, 444) becomes 0x019C01BC.
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(x) << 16) + static_cast<std::uint32_t>(y));
}

}  // namespace

void AdvSystemHost::initScenario(pf::ULONG, int, int) {
    createViewport(kMainViewName);
    context_.system.enableVoice();
    // The key must be set before makeClientId, which loads and saves the id with it.
    userSettingsKey_ = AdvServices::userSettingsKey();
    context_.system.createUserSettings();
    // One reading serves both the first-run test and the increment at the end.
    const int startCount = context_.system.sreg(UxAdvSystem::kRegStartCount);
    const bool firstRun = startCount == 0;
    makeClientId(firstRun);
    if (firstRun) writeFirstRunDefaults();
    // No game starts in skip or auto mode.
    context_.system.sreg(UxAdvSystem::kRegSkipMode, context_.system.sreg(UxAdvSystem::kRegSkipMode) & ~0xF);
    context_.system.sreg(UxAdvSystem::kRegAutoMode, 0);
    installPatchOverlay();
    context_.system.soundPart().openVoiceArchive();
    // The count stops at the maximum; wrapping round to 0 would make a later start look like a
    // first run and overwrite the player's registers.
    if (startCount < UxAdvSystem::kMaxStartCount) context_.system.sreg(UxAdvSystem::kRegStartCount, startCount + 1);
    context_.system.flushSysreg();
}

void AdvSystemHost::createViewport(const char* name) {
    // The old view is given up before the new one is constructed; the assignment alone would build
    // the new view while the old one of that name still existed.
    context_.system.view_.reset();
    context_.system.view_ = std::make_unique<scobjLayerViewport>(name, 0, 0, context_.system.viewWidth(),
                                                                 context_.system.viewHeight(), 0, nullptr);
    // The run's scenario object: the view's input waits then take the
    // engine manager's input and quit.
    context_.system.view()->bindScenario();
    context_.system.view()->setSystem(UxAdvSystem::current());
    // A window of the name made before keeps its size; the view is the
    // system's screen size.
    context_.system.view()->setLogicalSize(context_.system.viewWidth(), context_.system.viewHeight());
    context_.system.view()->setValidRect(context_.system.getValidRect());
    // Published last, once size and valid rectangle are set, so the host block does not offer a
    // half-prepared view.
    publishMainView();
}

void AdvSystemHost::publishMainView() {
    FCUlvex* owner = context_.system.scenarioPtr()->getOwner();
    FCLayerViewport* viewport = context_.system.mainViewport();
    if (owner == nullptr || viewport == nullptr) return;
    FCUlvexHostBlock& block = owner->getHostBlock();
    // The window is stored before the pointer, so a reader that finds this viewport also finds its
    // window.
    block.mainViewportWindow = viewport->getHwnd();
    block.mainViewport = viewport;
}

void AdvSystemHost::withdrawMainView() {
    FCUlvex* owner = context_.system.scenarioPtr()->getOwner();
    FCLayerViewport* viewport = context_.system.mainViewport();
    if (owner == nullptr || viewport == nullptr) return;
    FCUlvexHostBlock& block = owner->getHostBlock();
    // Only the view this system published: another's stays.
    if (!block.mainViewport.compare_exchange_strong(viewport, nullptr)) return;
    block.mainViewportWindow = nullptr;
}

// A first run makes a new id without looking for a saved one; a later start makes one only when
// the saved id is missing or empty.
void AdvSystemHost::makeClientId(bool firstRun) {
    if (!firstRun) context_.system.loadUserSettings(clientId_, UxAdvSystem::kClientIdKey, "", false, userSettingsKey_);
    if (!firstRun && !clientId_.isEmpty()) return;
    UxGuid guid;
    if (!guid.createNew()) return;
    guid.toString(clientId_, 2);
    context_.system.saveUserSettings(UxAdvSystem::kClientIdKey, clientId_.getText(), userSettingsKey_);
    // The registered bit belonged to the previous id. It stays clear until setRegisterClient sets
    // it for the new one.
    context_.system.sreg(UxAdvSystem::kRegDisplay,
                         context_.system.sreg(UxAdvSystem::kRegDisplay) & ~UxAdvSystem::kClientRegistered);
}

// Called on the first run only, so that later starts keep what the player has changed.
void AdvSystemHost::writeFirstRunDefaults() {
    context_.system.sreg(UxAdvSystem::kRegMovie, 220);
    context_.system.sreg(31, 0x600060);
    context_.system.sreg(34, 0x800080);
    context_.system.sreg(32, 0xC000C0);
    context_.system.sreg(33, 0xC000C0);
    context_.system.sreg(35, 0x800080);
    context_.system.sreg(36, 0x400040);
    context_.system.set_effect_volume(192, 192, 80);
    context_.system.sreg(UxAdvSystem::kRegSoundMode, context_.system.sreg(UxAdvSystem::kRegSoundMode) & ~0x10000);
    context_.system.muteEffect(false, 16);
    context_.system.muteEffect(false, 80);
    // Clears bits 18 and 20 and keeps the others as they are.
    context_.system.sreg(UxAdvSystem::kRegSoundMode, context_.system.sreg(UxAdvSystem::kRegSoundMode) & ~0x140000);
    context_.system.setSystemFlag(0, true);
    context_.system.sreg(UxAdvSystem::kRegCharWait, 34);
    context_.system.sreg(UxAdvSystem::kRegMinWait, 1500);
    context_.system.loc_sreg(5, 0);
    context_.system.sreg(UxAdvSystem::kRegMessageStyle, 0);
    context_.system.sreg(UxAdvSystem::kRegViewPosition,
                         firstRunViewPosition(context_.system.viewWidth(), context_.system.viewHeight()));
    for (int i = 17; i <= 22; ++i) context_.system.sreg(i, 200);
}
