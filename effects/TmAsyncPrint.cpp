/*
 * Prints a job's characters at the pace of the frame clock, with flag bits carrying the requests
 * from outside. In exec a pause holds back everything else; then a pending restart and clear are
 * served, the due characters are printed and the changed rectangle is invalidated. A finished pass
 * either raises the restart and clear bits for the next frame or ends the effect.
 */
#include "effects/TmAsyncPrint.h"

#include "foundation/FCRect.h"
#include "host/scobjLayerViewport.h"
#include "platform/windows/Keyboard.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/UxPrintData.h"

TmAsyncPrint::TmAsyncPrint(UxPrintData* job, pf::DWORD charWait, pf::DWORD keySkipDelay, pf::DWORD loop) {
    setCharWait(charWait);
    prepare(job);
    keySkipDelay_ = keySkipDelay;
    // prepare has just zeroed the loop count, so it can be stored only after that call.
    loop_ = loop;
}

TmAsyncPrint::~TmAsyncPrint() {
    if ((flags_.load() & kOwnsJob) != 0) delete job_;
    job_ = nullptr;
}

void TmAsyncPrint::prepare(UxPrintData* job) {
    job_ = job;
    start_ = 0;
    printed_ = 0;
    setPhase(0);
    keySkipped_ = false;
    loop_ = 0;
    pauseStart_ = 0;
    flags_.store(0);
}

void TmAsyncPrint::setCharWait(pf::DWORD wait) {
    charWait_ = wait;
    if (!isExec()) return;
    if (wait != 0) flags_.fetch_and(~kSystemPause);
    // printed_ was counted at the old wait, and comparing it with a due count at the new one would
    // skip or stall characters, so printing starts over.
    flags_.fetch_or(kRestartPending | kClearPending);
}

bool TmAsyncPrint::holdPause(pf::DWORD now) {
    if ((flags_.load() & (kPause | kSystemPause)) != 0) {
        if (pauseStart_ == 0) pauseStart_ = now;
        return true;
    }
    if (pauseStart_ != 0) {
        // Paused from 1500 to 1800, a start of 1000 becomes 1300, so the elapsed time is 500 as it
        // was before the pause.
        start_ += now - pauseStart_;
        pauseStart_ = 0;
    }
    return false;
}

bool TmAsyncPrint::printDue(pf::DWORD now, FCRect& dirty) {
    if (charWait_ == 0) return job_->printChars(dirty, -1);
    // With a wait of 30, 100 ms make 3 characters due; if 1 is out, this frame prints 2.
    const pf::DWORD elapsed = now - start_;
    const pf::DWORD due = elapsed / charWait_;
    // Nothing due: no drawing and no look at the keys.
    if (printed_ >= due) return false;
    if (keySkipDelay_ != kNoSkip) {
        const bool ctrl = (pf::GetAsyncKeyState(pf::VK_CONTROL) & 0x8000) != 0;
        if (ctrl || (elapsed > keySkipDelay_ && checkDecideKey())) {
            keySkipped_ = true;
            return job_->printChars(dirty, -1);
        }
    }
    const bool finished = job_->printChars(dirty, static_cast<int>(due - printed_));
    printed_ = due;
    return finished;
}

void TmAsyncPrint::complete() {
    const pf::DWORD loop = loop_.load();
    if (loop != 0) {
        // A count of 2 gives three passes in all; kEndless is not counted down.
        if (loop != kEndless) loop_.store(loop - 1);
        flags_.fetch_or(kRestartPending | kClearPending | (charWait_ == 0 ? kSystemPause : 0));
        return;
    }
    job_->homeIfAuto();
    end();
    setPhase(-1);
}

void TmAsyncPrint::exec(scobjLayerViewport* view, pf::DWORD now) {
    // 1. Nothing to print, or finished.
    if (job_ == nullptr || getPhase() < 0) return;
    // 2, 3. Pauses.
    if (holdPause(now)) return;
    // 4. The first frame.
    if (getPhase() == 0) {
        start_ = now;
        setPhase(1);
    }
    FCRect dirty;
    // 6. A restart: from the job's first character.
    if ((flags_.fetch_and(~kRestartPending) & kRestartPending) != 0) {
        // fetch_and returns the word from before the clearing, so a request that arrives later
        // stays set for the next frame.
        job_->restart();
        start_ = now;
        keySkipped_ = false;
        printed_ = 0;
    }
    // 7. Clearing, the cleared area shown.
    if ((flags_.fetch_and(~kClearPending) & kClearPending) != 0) job_->clearArea(true);
    // 8, 9. The characters due, and the rectangle they changed.
    const bool finished = printDue(now, dirty);
    FCLayerViewport* viewport = view != nullptr ? view->getViewport() : nullptr;
    if (viewport != nullptr && dirty.getWidth() != 0 && dirty.getHeight() != 0) viewport->invalidateRect(dirty);
    // 10. Completion.
    if (finished) complete();
}
