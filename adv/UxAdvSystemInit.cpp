// UxAdvSystem's start-up: the main viewport, the client id, the system
// registers' defaults and the steps of every start.
#include "adv/UxAdvSystem.h"

#include <memory>

#include "foundation/FCPathName.h"
#include "foundation/UxGuid.h"
#include "host/scobjLayerViewport.h"

namespace {

constexpr char kMainViewName[] = "view.main";

// Register 8's first-run position: (300, 360) on an 800 × 600 screen,
// moved by half of what the screen is larger.
std::int32_t firstRunViewPosition(int width, int height) {
    const int x = width == 800 ? 300 : (width - 800) / 2 + 300;
    const int y = height == 600 ? 360 : (height - 600) / 2 + 360;
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(x) << 16) + static_cast<std::uint32_t>(y));
}

}  // namespace

void UxAdvSystem::initScenario(pf::ULONG, int, int) {
    createViewport(kMainViewName);
    enableVoice();
    userSettingsKey_ = AdvServices::userSettingsKey();
    createUserSettings();
    const int startCount = sreg(kRegStartCount);
    const bool firstRun = startCount == 0;
    makeClientId(firstRun);
    if (firstRun) writeFirstRunDefaults();
    // No game starts in skip or auto mode.
    sreg(kRegSkipMode, sreg(kRegSkipMode) & ~0xF);
    sreg(kRegAutoMode, 0);
    installPatchOverlay();
    openVoiceArchive();
    if (startCount < kMaxStartCount) sreg(kRegStartCount, startCount + 1);
    flushSysreg();
}

void UxAdvSystem::createViewport(const char* name) {
    view_.reset();
    view_ = std::make_unique<scobjLayerViewport>(name, 0, 0, width_, height_, 0, nullptr);
    // The run's scenario object: the view's input waits then take the
    // engine manager's input and quit.
    view_->bindScenario();
    view_->setSystem(current());
    // A window of the name made before keeps its size; the view is the
    // system's screen size.
    view_->setLogicalSize(width_, height_);
    view_->setValidRect(validRect_);
}

void UxAdvSystem::makeClientId(bool firstRun) {
    if (!firstRun) loadUserSettings(clientId_, kClientIdKey, "", false, userSettingsKey_);
    if (!firstRun && !clientId_.isEmpty()) return;
    UxGuid guid;
    if (!guid.createNew()) return;
    guid.toString(clientId_, 2);
    saveUserSettings(kClientIdKey, clientId_.getText(), userSettingsKey_);
    sreg(kRegDisplay, sreg(kRegDisplay) & ~kClientRegistered);
}

void UxAdvSystem::writeFirstRunDefaults() {
    sreg(kRegMovie, 220);
    sreg(31, 0x600060);
    sreg(34, 0x800080);
    sreg(32, 0xC000C0);
    sreg(33, 0xC000C0);
    sreg(35, 0x800080);
    sreg(36, 0x400040);
    set_effect_volume(192, 192, 80);
    sreg(kRegSoundMode, sreg(kRegSoundMode) & ~0x10000);
    muteEffect(false, 16);
    muteEffect(false, 80);
    sreg(kRegSoundMode, sreg(kRegSoundMode) & ~0x140000);
    setSystemFlag(0, true);
    sreg(kRegCharWait, 34);
    sreg(kRegMinWait, 1500);
    loc_sreg(5, 0);
    sreg(kRegMessageStyle, 0);
    sreg(kRegViewPosition, firstRunViewPosition(width_, height_));
    for (int i = 17; i <= 22; ++i) sreg(i, 200);
}

void UxAdvSystem::openVoiceArchive() {
    if (!voiceArchive_.load(kVoiceArchiveFolder, kVoiceArchiveType)) return;
    voiceArchiveOpen_ = true;
    // An empty folder text names the current folder, never a patch folder.
    FCString folder;
    getFolder(kPatchVoiceFolderKind, folder, -1, -1);
    if (!folder.isEmpty() && FCPathName(folder.getText()).exists()) patchVoiceBits_ |= kPatchVoiceFolder;
}
