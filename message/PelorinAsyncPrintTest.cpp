/*
 * Runs a worker thread that prints a sample text into a print area again and again, clearing the
 * area after each pass. Control goes from mainProc to printSample, which prepares one line at a
 * time, and on to printPrepared, which hands that line to a scheduler slot and waits for its end.
 * Other threads change the text and the wait under lock_; where both locks are held, lock_ is
 * taken before the viewport's. The area and the slot id have to be set before exec.
 */
#include "message/PelorinAsyncPrintTest.h"

#include "adv/UxAdvSystem.h"
#include "effects/TmAsyncPrint.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/Diagnostic.h"
#include "foundation/FCLock.h"
#include "host/FCScenario.h"
#include "host/scobjLayerViewport.h"
#include "host/scobjPrintArea.h"
#include "platform/kernel/Kernel.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCPrintArea.h"
#include "viewport/UxPrintData.h"

namespace {

// A wait of -1 prints at once.
constexpr pf::ULONG kPrintTestNoWait = 0xFFFFFFFF;
// The code the updates are released with after a clear.
constexpr int kPrintTestRedraw = 1;
// A print area's new line when its page is full.
constexpr int kPrintTestPageFull = 2;

}  // namespace

PelorinAsyncPrintTest::PelorinAsyncPrintTest(UxAdvSystem& owner) : owner_(&owner), viewport_(owner.view()) {
    exitEvent_.create(true, false);
}

// The flag must be set before the endless wait, because the worker's loops run on until they see
// it. The area goes last, since the worker holds a bare pointer into it.
PelorinAsyncPrintTest::~PelorinAsyncPrintTest() {
    setProcExit(true);
    thread_.wait(pf::INFINITE);
    area_.reset();
}

// While the worker runs, the names are ignored and the present area comes back. Otherwise the old
// area is dropped first, so a failed creation leaves none and exec then does nothing. An unknown
// template name leaves the new area's own settings.
scobjPrintArea* PelorinAsyncPrintTest::setPrintArea(const char* name, const char* templateName) {
    if (thread_.isRunning()) return area_.get();
    area_.reset();
    auto area = std::make_unique<scobjPrintArea>(name, 0);
    if (area->getArea() == nullptr) return nullptr;
    if (templateName != nullptr) {
        if (const FCPrintArea* model = owner_->scenarioPtr()->getPrintArea(templateName))
            area->getArea()->copySettings(*model);
    }
    area_ = std::move(area);
    return area_.get();
}

void PelorinAsyncPrintTest::setMessage(const char* text) {
    FCLock hold(lock_);
    message_ = text;
}

void PelorinAsyncPrintTest::setCharWait(pf::ULONG wait) {
    FCLock hold(lock_);
    charWait_ = wait;
    // The slot's effect is set up and dropped under the same lock, so the new wait cannot meet a
    // half-made print.
    if (thread_.isRunning())
        owner_->asyncSubsystem().tmSetCharWait(printObjectId_, wait == kPrintTestNoWait ? 0 : wait);
}

void PelorinAsyncPrintTest::setProcExit(bool on) {
    // Stored before the event is set, so that a worker woken by the event already reads the flag
    // as true.
    procExit_.store(on);
    if (on)
        exitEvent_.set();
    else
        exitEvent_.reset();
}

// The exit flag is not cleared here: after setProcExit(true), setProcExit(false) must come before
// another exec, or the new worker ends at once.
void PelorinAsyncPrintTest::exec() {
    if (area_ == nullptr || area_->getArea() == nullptr || thread_.isRunning()) return;
    thread_.start(&PelorinAsyncPrintTest::MainProc, this);
}

pf::DWORD PelorinAsyncPrintTest::MainProc(void* argument) {
    return static_cast<PelorinAsyncPrintTest*>(argument)->mainProc();
}

pf::DWORD PelorinAsyncPrintTest::mainProc() {
    FCPrintArea* area = area_ != nullptr ? area_->getArea() : nullptr;
    if (area == nullptr || viewport_ == nullptr || viewport_->getViewport() == nullptr) return 0;
    try {
        while (!procExit_.load()) printSample(*area);
    } catch (const ExitScenarioException&) {
        // The game quits: the worker just ends.
    }
    return 0;
}

void PelorinAsyncPrintTest::printSample(FCPrintArea& area) {
    UxPrintData job(&area);
    job.setFlags(job.getFlags() | UxPrintData::kLineByLine);
    // The job reads the text it is given: this copy keeps it while the
    // message changes.
    FCString text;
    int prepared = 0;
    {
        FCLock hold(lock_);
        // Read once a sample: a pass under way keeps its old text when setMessage is called.
        text = message_;
        FCLock view(viewport_->getViewport()->getViewportLock());
        job.setText(text.getText());
        prepared = job.prepare();
    }
    while (!procExit_.load()) {
        rounds_.fetch_add(1);
        if (prepared == 0) {
            idle();
            continue;
        }
        if (!printPrepared(job)) idle();
        if (procExit_.load()) break;
        // 1 marks the last line of the sample; other non-zero results go on to a new line.
        if (prepared == 1) {
            clearArea(area);
            return;
        }
        // The next line of a sample longer than a line, on a new page
        // when this one is full.
        bool pageFull = false;
        {
            FCLock view(viewport_->getViewport()->getViewportLock());
            pageFull = job.newLine() == kPrintTestPageFull;
        }
        if (pageFull) {
            // Read before the clear and written back after it, so that turning the page leaves the
            // count as it was.
            const int heldBack = area.getHeldBackCount();
            clearArea(area);
            area.setHeldBackCount(heldBack);
        }
        FCLock view(viewport_->getViewport()->getViewportLock());
        prepared = job.prepare();
    }
}

bool PelorinAsyncPrintTest::printPrepared(UxPrintData& job) {
    UxAsyncSubsystem& scheduler = owner_->asyncSubsystem();
    const int slot = UxAsyncSubsystem::tmSlotIndex(UxAsyncSubsystem::TmKind::kPrint, printObjectId_);
    if (slot < 0) return false;
    FCAsyncEffect* print = nullptr;
    {
        FCLock hold(lock_);
        scheduler.tmInitPrint(printObjectId_, &job, charWait_ == kPrintTestNoWait ? 0 : charWait_,
                              TmAsyncPrint::kNoSkip);
        scheduler.tmExecPrint(printObjectId_, true);
        print = scheduler.tmSlot(slot);
    }
    bool shown = false;
    // Waiting in slices, without lock_, lets the exit flag be noticed and leaves setMessage and
    // setCharWait free to run during a long print.
    while (print != nullptr && !procExit_.load()) {
        const UxAsyncSubsystem::WaitEnd end = scheduler.waitEffect(*print, kExitSlice);
        if (end == UxAsyncSubsystem::WaitEnd::kTimedOut) continue;
        shown = end == UxAsyncSubsystem::WaitEnd::kEnded;
        break;
    }
    FCLock hold(lock_);
    // Reached after an end, an exit or a missing effect alike: the slot was given a pointer to the
    // caller's job, which must not stay in use after the caller returns.
    scheduler.tmExitPrint(printObjectId_, false);
    return shown;
}

void PelorinAsyncPrintTest::clearArea(FCPrintArea& area) {
    FCLayerViewport* viewport = viewport_->getViewport();
    viewport_->lockUpdate();
    {
        // Held only for the clear and then again for the homing, so the updates are released
        // without it.
        FCLock view(viewport->getViewportLock());
        area.clear(FCPrintArea::kClearRefresh);
    }
    viewport_->unlockUpdate(kPrintTestRedraw);
    FCLock view(viewport->getViewportLock());
    area.home();
}

void PelorinAsyncPrintTest::idle() { exitEvent_.wait(kExitSlice); }
