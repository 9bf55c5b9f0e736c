/*
 * Looks up an id in a constant table and runs the matching screen or window action. The actions
 * keep no state of their own: they read and change the frame window, the main viewport, the
 * effects scheduler and the cursor settings held by the system object. Most do their work and
 * return at once; the settings action can wait in a polling loop, and the start of a recording
 * waits for its dialog. The two cursor actions work as a pair through the stored file name and the
 * flag that says the game's cursor is on.
 */
#include "actions/DisplayActions.h"

#include <cstring>

#include "animation/UxRenderControlParam.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCString.h"
#include "host/FCScenario.h"
#include "host/FCUlvex.h"
#include "host/scobjLayerViewport.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/Kernel.h"
#include "platform/windows/WindowMessages.h"
#include "system/PelorinActionParams.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerViewport.h"
#include "widgets/FCDialog.h"

namespace {

constexpr int kDisplayDone = PelorinSystem::kActionNothing;
// 123's requests of the frame window: open the settings (with the flag of
// p0 bit 0), are they still open (1 while they are), and the menu command
// that shows them; p0 bit 7 waits for them.
constexpr int kTolmaqSettings = 513;
constexpr int kTolmaqSettingsOpen = 514;
constexpr pf::WPARAM kSettingsMenuCommand = 40007;
constexpr int kSettingsWait = 0x80;
constexpr pf::LRESULT kSettingsStillOpen = 1;
// 261's window name of the strip when p0 is 0.
constexpr char kUrlMainView[] = "view.main";
// 277: p1 pauses (0) or resumes (1) the movie.
constexpr int kMoviePause = 0;
constexpr int kMovieResume = 1;
// The frame window's request of the screen aspect.
constexpr int kTolmaqAspect = 1024;
// 257's modes.
constexpr int kValidFromOrigin = 0;
constexpr int kValidAspect = 1;
constexpr int kValidFromText = 2;
// 271's modes and the effect its releases show the changes with.
constexpr int kLockToggle = -1;
constexpr int kReleaseAll = -2;
constexpr int kReleaseOne = 0;
constexpr int kLockOne = 1;
constexpr int kReleaseEffect = 1;
// 334's name of no cursor file.
constexpr char kNoCursorFile[] = "*";

// The test keeps a release without a held lock from reaching the viewport.
void releaseOnce(FCLayerViewport& viewport) {
    if (viewport.isUpdateLocked()) viewport.unlockUpdate(kReleaseEffect);
}

struct DisplayRow {
    int id;
    SystemServices::ActionRow row;
};
constexpr DisplayRow kDisplayRows[] = {
    {123, &DisplayActions::action123}, {196, &DisplayActions::action196}, {197, &DisplayActions::action197},
    {257, &DisplayActions::action257}, {258, &DisplayActions::action258}, {261, &DisplayActions::action261},
    {271, &DisplayActions::action271}, {277, &DisplayActions::action277}, {334, &DisplayActions::action334},
    {337, &DisplayActions::action337},
};

// The engine manager was asked to quit.
bool displayQuitting(PelorinSystem& system) {
    FCUlvex* manager = system.scenarioPtr()->getOwner();
    // A wait of 0 only looks at the event and returns at once. Without a manager the game counts
    // as not quitting.
    return manager != nullptr && manager->getQuitEvent().wait(0) == pf::WAIT_OBJECT_0;
}

// The window that shows the main viewport; null without one.
pf::HWND displayWindow(PelorinSystem& system) {
    // A missing view or viewport gives null, and the recording dialog is then set up with a null
    // window.
    FCLayerViewport* viewport = system.view() != nullptr ? system.view()->getViewport() : nullptr;
    return viewport != nullptr ? viewport->getDisplayHwnd() : nullptr;
}

}  // namespace

SystemServices::ActionRow DisplayActions::row(int id) {
    for (const DisplayRow& entry : kDisplayRows)
        if (entry.id == id) return entry.row;
    return nullptr;
}

int DisplayActions::action123(PelorinSystem& system, PelorinActionParams* params) {
    if (system.isFullScreen()) return kDisplayDone;
    // The flag is sent before the menu command, so the frame window has it by the time it is told
    // to show the settings.
    system.callTolmaq(kTolmaqSettings, params->p0 & 1);
    system.sendTolmaq(pf::WM_SYSCOMMAND, kSettingsMenuCommand, 0, true);
    if ((params->p0 & kSettingsWait) == 0) return kDisplayDone;
    for (int poll = 0; poll < kSettingsPollLimit; ++poll) {
        // Sleeping first gives the window one interval to open before it is asked about. The quit
        // event is looked at ahead of each question, so a closing game leaves the loop within
        // about one interval.
        pf::Sleep(kSettingsPollInterval);
        if (displayQuitting(system)) break;
        // Any answer other than 1 ends the wait, so a frame window that does not know the request
        // does not hold the script for the full limit.
        if (system.callTolmaq(kTolmaqSettingsOpen, 0) != kSettingsStillOpen) break;
    }
    return kDisplayDone;
}

int DisplayActions::action196(PelorinSystem& system, PelorinActionParams* params) {
    UxAsyncSubsystem& scheduler = system.asyncSubsystem();
    if (scheduler.isRec()) return kDisplayDone;
    // The procedure takes the dialog object and finds the system in it.
    FCDialog dialog(PelorinSystem::kRecSetupTemplate, 0);
    dialog.setup(displayWindow(system), &PelorinSystem::PrepareRecProc, &system);
    // The dialog blocks here, and any way out of it but OK leaves the recording unstarted.
    if (dialog.doModal() != pf::IDOK) return kDisplayDone;
    scheduler.recStart();
    // The recording already runs at this point, so these returns leave only the reading mode as it
    // was.
    if (params->p0 != 1 || system.isAutoMessage()) return kDisplayDone;
    if (SystemServices::LocalCtrl* ctrl = system.localCtrl()) {
        ctrl->cnAuto(1, false);
        ctrl->cnSkip(0, false);
    }
    // The branch is answered only when this call found auto mode off and p0 was 1; it does not
    // depend on a control object being there.
    return (params->flags & 1) != 0 ? PelorinSystem::kActionBranch : kDisplayDone;
}

int DisplayActions::action197(PelorinSystem& system, PelorinActionParams* params) {
    UxAsyncSubsystem& scheduler = system.asyncSubsystem();
    if (!scheduler.isRec()) return kDisplayDone;
    // Auto mode is left alone unless p0 is 1, so a script can end the recording and keep reading
    // automatically.
    if (params->p0 == 1 && system.isAutoMessage()) {
        if (SystemServices::LocalCtrl* ctrl = system.localCtrl()) ctrl->cnAuto(0, false);
    }
    scheduler.recStop();
    return kDisplayDone;
}

int DisplayActions::action257(PelorinSystem& system, PelorinActionParams* params) {
    switch (params->p0) {
        case kValidFromOrigin: system.setValidRect(0, 0, params->p1, params->p2); break;
        case kValidAspect: system.correctValidRectH(params->p1, params->p2); break;
        case kValidFromText: {
            FCString text(params->s0 != nullptr ? params->s0 : "");
            FCString fields[4];
            text.split(fields, 4, ",", false, false, " \t");
            const int width = fields[2].toInt();
            const int height = fields[3].toInt();
            // The text "10,20,640,480" sets the area at (10, 20), 640 wide and 480 high; a width
            // or height of 0 or less keeps the present area.
            if (width > 0 && height > 0) system.setValidRect(fields[0].toInt(), fields[1].toInt(), width, height);
            break;
        }
        default: break;
    }
    return kDisplayDone;
}

int DisplayActions::action258(PelorinSystem& system, PelorinActionParams* params) {
    system.callTolmaq(kTolmaqAspect, params->p0);
    return kDisplayDone;
}

int DisplayActions::action261(PelorinSystem& system, PelorinActionParams* params) {
    // With any other p0 the window name is null, so no strip window is named.
    system.openURL(params->s0, params->p0 == 0 ? kUrlMainView : nullptr);
    return kDisplayDone;
}

int DisplayActions::action271(PelorinSystem& system, PelorinActionParams* params) {
    FCLayerViewport* viewport = system.view() != nullptr ? system.view()->getViewport() : nullptr;
    if (viewport == nullptr) return kDisplayDone;
    switch (params->p0) {
        // Locks are counted, so with two held the toggle releases one and the viewport stays
        // locked; -2 is the way to let go of both.
        case kLockToggle:
            if (viewport->isUpdateLocked())
                viewport->unlockUpdate(kReleaseEffect);
            else
                viewport->lockUpdate();
            break;
        case kReleaseAll:
            // Only the locks held are released: the count never passes 0.
            while (viewport->isUpdateLocked()) viewport->unlockUpdate(kReleaseEffect);
            break;
        case kReleaseOne: releaseOnce(*viewport); break;
        case kLockOne: viewport->lockUpdate(); break;
        default: break;
    }
    return kDisplayDone;
}

int DisplayActions::action277(PelorinSystem& system, PelorinActionParams* params) {
    // Refused before the record is built, since the choice below would otherwise treat every value
    // but 0 as resume.
    if (params->p1 != kMoviePause && params->p1 != kMovieResume) return kDisplayDone;
    UxRenderControlParam clip;
    clip.setFlags(params->p1 == kMoviePause ? UxRenderControlParam::kPauseCommand
                                            : UxRenderControlParam::kResumeCommand);
    system.asyncSubsystem().controlMovie(params->p0, clip, true, 0);
    return kDisplayDone;
}

int DisplayActions::action334(PelorinSystem& system, PelorinActionParams* params) {
    const char* name = params->s0 != nullptr ? params->s0 : "";
    // The star is stored as an empty name, as a null s0 is, and 337 takes an empty name as the
    // system's cursor.
    system.setLocalCursorName(std::strcmp(name, kNoCursorFile) == 0 ? "" : name);
    // While the game's cursor is off the name is only stored, and it takes effect when 337 next
    // switches the cursor on.
    if (system.isLocalCursor()) system.setMouseCursor(system.getLocalCursorName().getText());
    return kDisplayDone;
}

int DisplayActions::action337(PelorinSystem& system, PelorinActionParams* params) {
    // Switching off leaves the stored name in place, so a later call with p0 not 0 brings the same
    // cursor back without 334 having to run again.
    if (params->p0 == 0) {
        system.setMouseCursor(nullptr);
        system.setLocalCursor(false);
        return kDisplayDone;
    }
    const FCString& name = system.getLocalCursorName();
    system.setMouseCursor(name.isEmpty() ? nullptr : name.getText());
    system.setLocalCursor(true);
    return kDisplayDone;
}
