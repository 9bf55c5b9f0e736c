// The built-in backlog: the pages of the message history on the layers
// the script defined, one line item per text line, paged with the keys,
// the wheel and the first and last lines, a line's voice played again on
// a click; and the replay of a history voice that every backlog shares.
#include <algorithm>
#include <memory>
#include <vector>

#include "adv/sound/UxSystemSEGuard.h"
#include "effects/TmAsyncDelta.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "message/PelorinLogViewParam.h"
#include "message/PelorinPrintManager.h"
#include "platform/windows/Keyboard.h"
#include "surface/UxLayerSurface.h"
#include "screens/BacklogInput.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSelectItem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

using namespace backlog_input;

// Show modes of the background: at once, fade, delta animation.
constexpr int kBacklogShowAtOnce = 0;
constexpr int kBacklogShowFade = 1;
constexpr int kBacklogShowDelta = 2;
constexpr int kBacklogShown = 16;
constexpr int kBacklogDeltaSlot = 2;
// A page turn: the text fades out and in again over this time in this
// slot, which also fades the screen out at the end.
constexpr pf::DWORD kBacklogPageFade = 200;
constexpr int kBacklogFadeSlot = 7;
// The replay of a line's voice while the built-in screen is open.
constexpr int kBacklogPlainStopMode = -3;
// The input wait: navigation, the queue kept, no key release.
constexpr int kBacklogWaitFlags = 7;
// The line items' looks after a print.
constexpr int kLineMarked = 1;
constexpr int kLinePlain = 0;

// One opening of the built-in screen.
class BacklogPlainScreen {
public:
    BacklogPlainScreen(PelorinSystem& system, PelorinLogViewParam& look)
        : system_(system), look_(look), view_(*system.view()), viewport_(*view_.getViewport()) {}

    void run(int x, int y);

private:
    // The steps.
    void show();
    void print(bool fade);
    void refreshItems();
    void fadeOut();
    // One input; false when it closes the screen.
    bool step(int input);
    bool older();
    bool newer();
    void replay(int line);

    PelorinSystem& system_;
    PelorinLogViewParam& look_;
    scobjLayerViewport& view_;
    FCLayerViewport& viewport_;
    int lines_ = 0;
    std::vector<int> voices_;
    std::vector<int> characters_;
    // The start of the page shown and of the page after it (the newest
    // entries skipped), and the starts of the newer pages.
    int start_ = 0;
    int next_ = 0;
    std::vector<int> starts_;
    PelorinLogViewParam::SelectItems items_;
};

void BacklogPlainScreen::run(int x, int y) {
    UxSystemSEGuard sound(system_, system_.getSystemSE(kOpenSound), true);
    // The layers go last, after the line items and after input is back.
    struct LayersGuard {
        BacklogPlainScreen& screen;
        ~LayersGuard() {
            screen.items_.clear();
            screen.look_.destroyLayers(&screen.view_);
        }
    } layers{*this};
    look_.createLayers(&view_, x, y);
    // Every way out flushes the input and enables it again.
    struct InputGuard {
        FCLayerViewport& viewport;
        int layer;
        bool limited = false;
        ~InputGuard() {
            viewport.flushInput();
            if (limited) viewport.enableInputExcept(layer, false);
        }
    } input{viewport_, look_.lidBg()};
    if (system_.checkLocalFlag(0)) {
        FCLock hold(viewport_.getViewportLock());
        if (viewport_.isLayerInUse(look_.lidStr()) && viewport_.getLayer(look_.lidStr())->getSurface().surface8())
            viewport_.getLayer(look_.lidStr())->getSurface().setNibbleTranslucency();
    }
    show();
    lines_ = std::max(look_.numberOfLine(), 0);
    voices_.assign(static_cast<std::size_t>(lines_), -1);
    characters_.assign(static_cast<std::size_t>(lines_), -1);
    print(false);
    look_.createSelectItem(items_);
    look_.attachSelectItem(&view_, items_, voices_.data());
    refreshItems();
    view_.showLayer(look_.lidStr(), FCLayerViewport::kNoTransition, kBacklogShown);
    viewport_.disableInputExcept(look_.lidBg());
    input.limited = true;
    try {
        while (step(viewport_.waitInput(-1, kBacklogWaitFlags, 0, 0, nullptr, nullptr))) {
        }
    } catch (...) {
        try {
            fadeOut();
        } catch (...) {
            // Already leaving by the first exception.
        }
        throw;
    }
    viewport_.flushInput();
    fadeOut();
    if (SystemServices::LocalCtrl* ctrl = system_.localCtrl()) ctrl->cnLog(0, false);
}

void BacklogPlainScreen::show() {
    const int lidBg = look_.lidBg();
    int mode = system_.windowEffectMode();
    if (mode == kBacklogShowDelta && !look_.isAnime()) mode = kBacklogShowFade;
    if (mode == kBacklogShowFade) {
        view_.showLayer(lidBg, FCLayerViewport::kNoTransition, 0);
        const auto time = static_cast<pf::DWORD>(
            system_.correctSkipInt(system_.sreg(PelorinSystem::kSregWindowHideTime), 0));
        system_.asyncSubsystem().tmFadeEngine(kBacklogFadeSlot, time, lidBg, kBacklogShown, -1, 0, -1, 0, -1, 0);
    } else if (mode == kBacklogShowDelta) {
        {
            FCLock hold(viewport_.getViewportLock());
            if (viewport_.isLayerInUse(lidBg)) viewport_.getLayer(lidBg)->fill(0, nullptr, nullptr);
        }
        view_.showLayer(lidBg, FCLayerViewport::kNoTransition, kBacklogShown);
        system_.asyncSubsystem().tmInitDelta(kBacklogDeltaSlot, lidBg, look_.bgAnimeName().getText(), 0,
                                             TmAsyncDelta::kFileWait, 0, 0, 0, look_.bgName().getText(), 0);
        system_.asyncSubsystem().tmExecDelta(kBacklogDeltaSlot, false, -1);
    } else if (mode == kBacklogShowAtOnce) {
        view_.showLayer(lidBg, FCLayerViewport::kNoTransition, kBacklogShown);
    }
}

void BacklogPlainScreen::print(bool fade) {
    const int lidStr = look_.lidStr();
    UxAsyncSubsystem& effects = system_.asyncSubsystem();
    if (fade) effects.tmFadeEngine(kBacklogFadeSlot, kBacklogPageFade, lidStr, 0, -1, 0, -1, 0, -1, 0);
    PelorinPrintManager* printer = PelorinPrintManager::of(system_);
    {
        FCLock hold(viewport_.getViewportLock());
        if (!viewport_.isLayerInUse(lidStr)) return;
        UxLayerSurface& surface = viewport_.getLayer(lidStr)->getSurface();
        viewport_.getLayer(lidStr)->fill(0, nullptr, nullptr);
        next_ = start_;
        std::fill(voices_.begin(), voices_.end(), -1);
        std::fill(characters_.begin(), characters_.end(), -1);
        if (printer != nullptr && lines_ > 0)
            printer->printHistory(surface, next_, voices_.data(), characters_.data(), lines_,
                                  system_.checkLocalFlag(0), look_);
        viewport_.updateLayer(lidStr, 0);
    }
    if (fade) effects.tmFadeEngine(kBacklogFadeSlot, kBacklogPageFade, lidStr, kBacklogShown, -1, 0, -1, 0, -1, 0);
}

void BacklogPlainScreen::refreshItems() {
    const int count = std::min(lines_, static_cast<int>(items_.size()));
    FCLock hold(viewport_.getViewportLock());
    for (int i = 0; i < count; ++i) {
        FCLayerSelectItem* item = items_[static_cast<std::size_t>(i)].get();
        const int id = PelorinLogViewParam::kLineItemBase + i;
        const int value = voices_[static_cast<std::size_t>(i)];
        if (value < 0) {
            if (item->isEnabled()) viewport_.disableSelectItem(look_.lidBg(), id);
            continue;
        }
        if (!item->isEnabled()) viewport_.enableSelectItem(look_.lidBg(), id);
        const bool marked = i == 0 || i == count - 1 || value == voices_[static_cast<std::size_t>(i - 1)];
        item->setState(marked ? kLineMarked : kLinePlain, false);
    }
}

void BacklogPlainScreen::fadeOut() {
    const auto time =
        static_cast<pf::DWORD>(system_.correctSkipInt(system_.sreg(PelorinSystem::kSregWindowHideTime), 0));
    system_.asyncSubsystem().tmFadeEngine(kBacklogFadeSlot, time, look_.lidBg(), 0, look_.lidStr(), 0, -1, 0, -1, 0);
}

bool BacklogPlainScreen::older() {
    if (lines_ <= 0 || voices_[0] < 0) return true;
    starts_.push_back(start_);
    start_ = next_;
    print(true);
    refreshItems();
    return true;
}

bool BacklogPlainScreen::newer() {
    if (starts_.empty()) return false;
    start_ = starts_.back();
    starts_.pop_back();
    print(true);
    refreshItems();
    return true;
}

void BacklogPlainScreen::replay(int line) {
    const int voice = voices_[static_cast<std::size_t>(line)];
    if (voice < 0) return;
    system_.backlogReplayVoice(characters_[static_cast<std::size_t>(line)], voice, kBacklogPlainStopMode);
}

bool BacklogPlainScreen::step(int input) {
    if (input < 0) return false;
    const int kind = resultKind(input);
    if (kind == kKindClose) return false;
    if (kind == kKindKey) {
        const int key = input & 0xFF;
        if (key == pf::VK_ESCAPE || key == pf::VK_BACK) return false;
        if (key == pf::VK_PRIOR) return older();
        if (key == pf::VK_NEXT) return newer();
        return true;
    }
    if (kind == kKindWheel) return (input & 0xFF) != 0 ? older() : newer();
    if (kind == kKindNotice) {
        if ((input & 0xFF) == kNoticeEnvVoice) system_.leaveEnvVoiceEx(-1);
        return true;
    }
    if (kind != kKindChosen || ((input >> 8) & 0xFF) != look_.lidBg()) return true;
    const int line = (input & 0xFF) - PelorinLogViewParam::kLineItemBase;
    if (line < 0 || line >= lines_) return true;
    if (line == 0) return older();
    if (line == lines_ - 1) {
        const int value = voices_[static_cast<std::size_t>(line)];
        if (value == 1) return newer();
        return value != 0;
    }
    replay(line);
    return true;
}

}  // namespace

void PelorinSystem::backlog_0(int x, int y) {
    if (!screens_.logView.isValid() || view() == nullptr || view()->getViewport() == nullptr) return;
    BacklogPlainScreen(*this, screens_.logView).run(x, y);
}

void PelorinSystem::backlogReplayVoice(int character, int voice, int stopMode) {
    stopVoice(stopMode);
    int left = 256;
    int right = 256;
    correctVoiceVolume(character, left, right);
    playVoice2(character, voice, nullptr, left, right, -1, true, false, nullptr, true);
}
