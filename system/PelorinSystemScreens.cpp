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
    screens_.backlogSetting = file != nullptr ? file : "";
    screens_.backlogSetting.setId(variant);
    screens_.history2Layout = -1;
}

void PelorinSystem::history2(int a, int b) {
    const int given = screens_.backlogSetting.getId();
    FCString found;
    if (given >= 0) {
        // The game's own choice stands, with its file.
        screens_.history2Layout = given;
    } else if (screens_.history2Layout < 0) {
        if (isJumpHistory())
            screens_.history2Layout = kScreensBacklogJumps;
        else if (screensGameFile(*this, kBacklogLayout, found))
            screens_.history2Layout = kScreensBacklogOwn;
    }
    const int chosen = screens_.history2Layout < 0 ? kScreensBacklogPlain : screens_.history2Layout;
    // The layout's name as the screens read it, under the game's folder.
    if (chosen == kScreensBacklogPlain)
        screens_.history2File = "";
    else if (given >= 0)
        screens_.history2File = screens_.backlogSetting.getText();
    else
        screens_.history2File = chosen == kScreensBacklogJumps ? kBacklogJumpLayout : kBacklogLayout;
    ScreensSoundFiles soundFiles(*scenarioPtr());
    SystemServices::runBacklogScreen(*this, chosen,
                                     chosen != kScreensBacklogPlain ? screens_.history2File.getText() : nullptr, a, b);
}
