// The system menu: the select view of its layout file, whose items run the
// system actions (save, load, configuration, backlog, title, quit); only
// the screen requests its loop answers pass out to the caller.
#include <memory>

#include "adv/state/LocalHolder.h"
#include "effects/UxIgnoreDoSkip.h"
#include "foundation/FCFileUty.h"
#include "host/FCScenario.h"
#include "system/PelorinSystem.h"

namespace {

// The view's mode, the loop's options (no time-out, no start action) and
// the results passed out.
constexpr int kSystemMenuMode = 4;
constexpr unsigned long kSystemMenuRunFlags = 0x2F06;
constexpr unsigned long kSystemMenuNoTimeout = static_cast<unsigned long>(-1);
constexpr int kSystemMenuFirstRequest = 4105;
constexpr int kSystemMenuLastRequest = 4107;
// The wait notice while the menu is built, and the item the focus starts on.
constexpr int kSystemMenuNoticeDelay = 500;
constexpr int kSystemMenuFocus = 0;

// The scenario's record of the sound files in its channels emptied as the
// menu opens and again as it closes, whichever way.
class SystemMenuSoundFiles {
public:
    explicit SystemMenuSoundFiles(FCScenario* scenario) : scenario_(scenario) { clear(); }
    ~SystemMenuSoundFiles() { clear(); }
    SystemMenuSoundFiles(const SystemMenuSoundFiles&) = delete;
    SystemMenuSoundFiles& operator=(const SystemMenuSoundFiles&) = delete;

private:
    void clear() {
        if (scenario_ != nullptr) scenario_->clearSoundFileCache();
    }
    FCScenario* scenario_;
};

// A menu left by an exception is hidden at once and its layers go before
// the exception passes on; the normal end takes it down itself.
struct SystemMenuAbandon {
    SystemServices::SelectView& view;
    bool done = false;
    ~SystemMenuAbandon() {
        if (done) return;
        try {
            view.hide(0, SystemServices::SelectView::kViewFadeSlot);
        } catch (...) {
            // The exception on its way out is the one to pass on.
        }
        try {
            view.destroyLayers();
        } catch (...) {
        }
    }
};

}  // namespace

int PelorinSystem::systemMenu(int /*unused*/, const char* layoutFile) {
    if (layoutFile == nullptr) layoutFile = kSystemMenuFile;
    // Only a layout below the game's folder; without one nothing is shown.
    if (!isRelativeScriptFile(layoutFile) || !FCFileUty::exists(layoutFile)) return kActionNothing;
    std::unique_ptr<SystemServices::SelectView> menu = SystemServices::makeSelectView(*this);
    if (menu == nullptr) return kActionNothing;
    SystemMenuSoundFiles soundFiles(scenarioPtr());
    LocalHolder holder(*this, false);
    const auto time = static_cast<int>(correctSkipDword(static_cast<pf::ULONG>(sreg(kSregWindowShowTime)), 0));
    UxIgnoreDoSkip ignoreSkip(&asyncSubsystem());
    {
        // The wait notice covers the building, also when it fails.
        struct NoticeGuard {
            PelorinSystem& system;
            ~NoticeGuard() { system.leaveDelayNotify(false); }
        } notice{*this};
        enterDelayNotify(kLayerDelayNotify, kSystemMenuNoticeDelay);
        if (!menu->loadLayout(kSystemMenuViewId, layoutFile)) return kActionNothing;
        menu->createLayers(holder, time != 0, 0, 0);
        menu->setMode(kSystemMenuMode);
    }
    SystemMenuAbandon abandon{*menu};
    menu->show(time, SystemServices::SelectView::kViewFadeSlot, kSystemMenuFocus);
    const int result = menu->exec(&holder, kSystemMenuNoTimeout, kSystemMenuRunFlags, nullptr);
    menu->hide(time, SystemServices::SelectView::kViewFadeSlot);
    abandon.done = true;
    menu->changePage(-1);
    menu->destroyLayers();
    return result >= kSystemMenuFirstRequest && result <= kSystemMenuLastRequest ? result : kActionNothing;
}
