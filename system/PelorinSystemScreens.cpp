// The frames the system object runs around the help and backlog screens:
// the layout each screen is shown in, the auto and skip modes cancelled,
// the help screen's sound and the scenario's sound-file cache emptied
// around the backlog. The screens themselves come through SystemServices.
#include "adv/sound/UxSystemSEGuard.h"
#include "foundation/FCString.h"
#include "host/FCScenario.h"
#include "platform/files/FileOps.h"
#include "system/PelorinSystem.h"
#include "system/SystemServices.h"

namespace {

// The backlog's layouts: none of the game's own, the game's, the one of
// the jump history.
constexpr int kScreensBacklogPlain = 0;
constexpr int kScreensBacklogOwn = 1;
constexpr int kScreensBacklogJumps = 2;

// The scenario's record of the sound files in its channels emptied now and
// again when the screen is left, whichever way.
class ScreensSoundFiles {
public:
    explicit ScreensSoundFiles(FCScenario& scenario) : scenario_(scenario) { scenario_.clearSoundFileCache(); }
    ~ScreensSoundFiles() { scenario_.clearSoundFileCache(); }
    ScreensSoundFiles(const ScreensSoundFiles&) = delete;
    ScreensSoundFiles& operator=(const ScreensSoundFiles&) = delete;

private:
    FCScenario& scenario_;
};

// The game folder's file of the relative name into out; false when there
// is none.
bool screensGameFile(const PelorinSystem& system, const char* name, FCString& out) {
    out = system.getGameFolder().getText();
    out.append(name);
    return pf::GetFileAttributesA(out.getText()) != pf::INVALID_FILE_ATTRIBUTES;
}

}  // namespace

void PelorinSystem::help() {
    FCString layout;
    const bool own = screensGameFile(*this, kHelpLayout, layout);
    autoCancel();
    skipCancel();
    // Stopped when the screen closes, also when an exception passes.
    UxSystemSEGuard sound(*this, getSystemSE(kHelpSound), false);
    SystemServices::runHelpScreen(*this, own ? layout.getText() : nullptr);
}

void PelorinSystem::setBacklogSetting(int variant, const char* file) {
    backlogSetting_ = file != nullptr ? file : "";
    backlogSetting_.setId(variant);
    history2Layout_ = -1;
}

void PelorinSystem::history2(int a, int b) {
    const int given = backlogSetting_.getId();
    FCString found;
    if (given >= 0) {
        // The game's own choice stands, with its file.
        history2Layout_ = given;
    } else if (history2Layout_ < 0) {
        if (isJumpHistory())
            history2Layout_ = kScreensBacklogJumps;
        else if (screensGameFile(*this, kBacklogLayout, found))
            history2Layout_ = kScreensBacklogOwn;
    }
    const int chosen = history2Layout_ < 0 ? kScreensBacklogPlain : history2Layout_;
    // The layout's name as the screens read it, under the game's folder.
    if (chosen == kScreensBacklogPlain)
        history2File_ = "";
    else if (given >= 0)
        history2File_ = backlogSetting_.getText();
    else
        history2File_ = chosen == kScreensBacklogJumps ? kBacklogJumpLayout : kBacklogLayout;
    ScreensSoundFiles soundFiles(*scenarioPtr());
    SystemServices::runBacklogScreen(*this, chosen, chosen != kScreensBacklogPlain ? history2File_.getText() : nullptr,
                                     a, b);
}
