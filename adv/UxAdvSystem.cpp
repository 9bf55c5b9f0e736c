// UxAdvSystem: construction and destruction, the virtual operations' base
// behaviours, the exception and exit entries and the scene chaining.
#include "adv/UxAdvSystem.h"

#include <atomic>

#include "adv/save/AdvSystemSave.h"
#include "adv/sound/AdvSystemSound.h"
#include "adv/stage/AdvSystemStage.h"
#include "adv/stage/AdvSystemStaging.h"
#include "foundation/FCLock.h"
#include "host/FCScenario.h"
#include "host/scobjLayerViewport.h"
#include "surface/FCVSurface.h"

namespace {

// A plain pointer without ownership; being atomic, it can be read from another thread while it is
// set.
std::atomic<UxAdvSystem*> currentAdvSystem{nullptr};

}  // namespace

UxAdvSystem* UxAdvSystem::current() { return currentAdvSystem.load(); }

void UxAdvSystem::setCurrent(UxAdvSystem* system) { currentAdvSystem.store(system); }

// Members are built in the order the class declares them, so both managers receive this object
// before the context and the parts exist. Their makers may keep the reference but must not call
// into the system yet. The four parts made last can rely on context_.
UxAdvSystem::UxAdvSystem(FCScenario& scenario, int width, int height)
    : characterManager_(AdvServices::makeCharacterManager(*this)),
      scenario_(scenario),
      width_(width),
      height_(height),
      validRect_(0, 0, width, height),
      printManager_(AdvServices::makePrintManager(*this)),
      sound_(std::make_unique<AdvSystemSound>(context_)),
      save_(std::make_unique<AdvSystemSave>(context_)),
      stage_(std::make_unique<AdvSystemStage>(context_)),
      staging_(std::make_unique<AdvSystemStaging>(context_)) {
    validRect_.normalize();
    initJumpHistory();
}

UxAdvSystem::~UxAdvSystem() {
    // The members are destroyed only after this body, so the host and stage parts are still whole
    // for these steps.
    host_.removePatchOverlay();
    stage_->destroyStillWork();
    // -1 stands for every event clipper's mask.
    stage_->destroyEventClipper(-1);
    // A magnify effect reads the work surface, which goes before the
    // scheduler.
    stage_->endMagnify();
    // The scheduler, a member, outlives the main viewport: its render
    // thread ends while the window is still there.
    scheduler_.stop();
    // Comes after the stop, so no render thread is left to use the view being deleted.
    releaseMainView();
}

// ---- Virtual operations ----

void UxAdvSystem::startVoiceNotify(int, int) {}

int UxAdvSystem::correctSkipInt(int a, int b) const { return isDoSkip() ? b : a; }

pf::ULONG UxAdvSystem::correctSkipDword(pf::ULONG a, pf::ULONG b) const { return isDoSkip() ? b : a; }

void UxAdvSystem::exceptionEntry(int type) {
    // Slot -1 covers all downloads. The time limit applies to each wait, so a download that hangs
    // cannot hold up the clean-up below for good.
    host_.settleDownloads(-1, false, type, kExceptionDownloadWaitMs);
    scheduler_.exceptionTm();
    // Only forgets the weather lists and does not touch the scheduler, whose effects must
    // therefore be stopped first.
    clearWeather();
    stop_sound();
    {
        // The inner block frees the object lock as soon as the cache is empty; the sounds were
        // stopped before it was taken.
        FCLock hold(scenario_.getObjectLock());
        scenario_.clearSoundFileCache();
    }
    maskBlur_.release();
}

void UxAdvSystem::exitEntry(int a, int) {
    if (characterManager_) characterManager_->exitEntry(a);
    // Done even without a character manager.
    save_->loadExceptionThrown_ = false;
}

bool UxAdvSystem::reaction(int&) { return false; }

int UxAdvSystem::dialog(int, int, int, pf::ULONG) { return 1; }

void UxAdvSystem::setSaveItem(int, int) {}

void UxAdvSystem::postLoadEngine() {}

void UxAdvSystem::clear(pf::ULONG a, pf::ULONG b) {
    if (printManager_) printManager_->clear2(a, b);
}

// Does the same as clear here, but is its own virtual operation: overriding one leaves the other
// as it is.
void UxAdvSystem::clearEx(pf::ULONG a, pf::ULONG b) {
    if (printManager_) printManager_->clear2(a, b);
}

void UxAdvSystem::exitScenario() {}

void UxAdvSystem::sceneFadeOutEntry(pf::ULONG) {}

void UxAdvSystem::sceneFadeOutEntry(const UxSettleEffectsFlag&) {}

bool UxAdvSystem::playEnvLocal(int, int, int, int, int) { return false; }

bool UxAdvSystem::stopEnvLocal(int, int, int) { return false; }



pf::ULONG UxAdvSystem::dk(int, int) { return 0; }

// Writes all three results, so a caller may pass variables it has not set.
void UxAdvSystem::dkMusic(int, pf::ULONG& a, pf::ULONG& b, pf::ULONG& c) {
    a = 0;
    b = 0;
    c = 0;
}

// ---- Scenes ----

void UxAdvSystem::entry(const char* name, int state) const {
    // Possible in a const method because processState_ is mutable and the scenario is held by
    // reference. A null name becomes an empty one.
    processState_ = state;
    scenario_.nextScene() = FCString(name != nullptr ? name : "");
}

void UxAdvSystem::restart() {
    int kind = 0;
    int index = -1;
    // Flags 0 leave out no kind of save.
    if (!getLatest(0, kind, index)) return;
    // A failed load must not move the save slot, hence the test.
    if (loadEngine(kind, index)) setSaveItem(kind, index);
}

// The host lets go of the view while it still exists. From then on mainViewport gives null, as it
// does before a view is made.
void UxAdvSystem::releaseMainView() {
    host_.withdrawMainView();
    view_.reset();
}

FCLayerViewport* UxAdvSystem::mainViewport() const { return view_ ? view_->getViewport() : nullptr; }

// ---- Print manager ----

void UxAdvSystem::ret(bool flag) {
    if (printManager_) printManager_->ret(flag);
}

void UxAdvSystem::enableKinsoku(const char* text) {
    if (printManager_) printManager_->enableKinsoku(text, false);
}

void UxAdvSystem::disableKinsoku() {
    if (printManager_) printManager_->disableKinsoku(false);
}
