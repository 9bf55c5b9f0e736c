/*
 * Holds what a running question has put on the screen and takes it down again, whether the
 * question ends normally or by an exception. The caller adds panels, enters the question
 * situation, waits and then calls finish, which fades the layers out before releasing them. If
 * finish was not completed, the destructor does the same work without the fades. Both go through
 * leave, which acts once, so the situation and the local control are not left twice.
 */
#include "system/PelorinSystemQuestionScene.h"

#include "foundation/FCFileUty.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "viewport/FCLayerSelectItem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The companion layer's fade-out at a question's end.
constexpr int kQuestionSceneCompanionOut = 250;
// The panels' strips carry no transparent colour of their own.
constexpr int kQuestionScenePanelNoKey = -2;

}  // namespace

PelorinSystem::QuestionScene::QuestionScene(PelorinSystem& owner, const QuestionParams& question)
    : system(owner), params(question) {}

PelorinSystem::QuestionScene::~QuestionScene() {
    // Set at the very end of finish, so an exception from inside finish still gets the cleanup
    // below.
    if (done_) return;
    // An exception leaves the question: nothing is waited for.
    try {
        leave();
        UxAsyncSubsystem& scheduler = system.asyncSubsystem();
        if (delta) scheduler.tmExitDelta(kQuestionDeltaSlot, false);
        scheduler.tmExitFade(kQuestionFadeSlot, false, false);
        if (companionVisible()) system.view()->setLayerAlpha(params.fadeLayer, 0, FCLayerViewport::kNoTransition);
        releaseCompanion();
        panels.clear();
        for (int layer : ownLayers) system.view()->releaseLayer(layer, true);
    } catch (...) {
        // The exception on its way out is the one to pass on.
    }
}

void PelorinSystem::QuestionScene::addPanel(const char* picture, bool maskFromPicture, int layer, int item, int x,
                                            int y, bool enabled) {
    // A missing picture is no error: the answer just has no panel.
    if (picture == nullptr || !FCFileUty::exists(picture)) return;
    std::unique_ptr<SystemServices::SelectItem> panel = SystemServices::makeSelectItem();
    if (panel == nullptr || panel->createPanel(picture, kQuestionScenePanelNoKey) == nullptr) return;
    if (maskFromPicture) panel->setMaskFromImage(0, FCLayerSelectItem::kCornerKey);
    system.view()->getViewport()->setSelectItem(layer, item, panel->getItem(), x, y,
                                                enabled ? 0 : FCLayerSelectItem::kAttachDisabled);
    // The viewport was given this panel's item, so the panel must stay alive while the question is
    // up; finish and the destructor drop it.
    panels.push_back(std::move(panel));
}

void PelorinSystem::QuestionScene::enter() {
    if (SystemServices::LocalCtrl* ctrl = system.localCtrl()) ctrl->enterQuestion();
    context_.emplace(system, kSituationQuestion);
    entered_ = true;
}

void PelorinSystem::QuestionScene::leave() {
    // The destructor calls this again when finish failed after leaving.
    if (left_) return;
    left_ = true;
    context_.reset();
    if (system.view() != nullptr && system.view()->getViewport() != nullptr)
        system.view()->getViewport()->flushInput();
    // Input is flushed even for a question never entered, but leaveQuestion must only answer an
    // earlier enterQuestion.
    if (!entered_) return;
    if (SystemServices::LocalCtrl* ctrl = system.localCtrl()) ctrl->leaveQuestion();
}

bool PelorinSystem::QuestionScene::companionVisible() const {
    if (params.fadeLayer < 0 || system.view() == nullptr) return false;
    FCLayerViewport* viewport = system.view()->getViewport();
    if (viewport == nullptr) return false;
    // One lock covers both the in-use test and the access, so the layer cannot go between them.
    FCLock hold(viewport->getViewportLock());
    return viewport->isLayerInUse(params.fadeLayer) && viewport->getLayer(params.fadeLayer)->isVisible();
}

void PelorinSystem::QuestionScene::releaseCompanion() {
    if (params.fadeLayer >= 0 && (params.flags & kQuestionReleaseCompanion) != 0)
        system.view()->releaseLayer(params.fadeLayer, true);
}

void PelorinSystem::QuestionScene::finish(int fadeOut, bool release, bool together) {
    leave();
    UxAsyncSubsystem& scheduler = system.asyncSubsystem();
    const bool companion = companionVisible();
    if (together) {
        bool any = false;
        auto add = [&](int layer) {
            // The first layer has to set up the slot and the rest join it; a second tmInitFade
            // would start the setup over. Which layer comes first depends on whether the companion
            // is visible.
            if (any) {
                scheduler.tmPrepareFade(kQuestionFadeSlot, static_cast<pf::DWORD>(fadeOut), layer, 0, 0);
            } else {
                scheduler.tmInitFade(kQuestionFadeSlot, static_cast<pf::DWORD>(fadeOut), layer, 0, 0);
            }
            any = true;
        };
        if (companion) add(params.fadeLayer);
        if (release) {
            for (int layer : ownLayers) add(layer);
        }
        if (any) scheduler.tmExecFade(kQuestionFadeSlot, false);
        releaseCompanion();
    } else {
        // Here the companion fades on its own time of 250, corrected for skipping, and is dealt
        // with before the question's layers start their fade with fadeOut.
        if (companion) {
            const int time = system.correctSkipInt(kQuestionSceneCompanionOut, 0);
            scheduler.tmInitFade(kQuestionFadeSlot, static_cast<pf::DWORD>(time), params.fadeLayer, 0, 0);
            scheduler.tmExecFade(kQuestionFadeSlot, false);
        }
        releaseCompanion();
        if (release && !ownLayers.empty()) {
            bool first = true;
            for (int layer : ownLayers) {
                if (first) {
                    scheduler.tmInitFade(kQuestionFadeSlot, static_cast<pf::DWORD>(fadeOut), layer, 0, 0);
                } else {
                    scheduler.tmPrepareFade(kQuestionFadeSlot, static_cast<pf::DWORD>(fadeOut), layer, 0, 0);
                }
                first = false;
            }
            scheduler.tmExecFade(kQuestionFadeSlot, false);
        }
    }
    // The panels go even when the layers are kept, so a frame left standing no longer has answers
    // to click.
    panels.clear();
    if (release) {
        for (int layer : ownLayers) system.view()->releaseLayer(layer, true);
    }
    done_ = true;
}
