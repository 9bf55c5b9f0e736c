// The voice direction of the messages: the start and end of its stepping,
// a message's group linked, stepped, removed at the end of the message,
// every group aborted, and the hit-wait's input wait in the steps' slices.
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "platform/kernel/Clock.h"
#include "system/PelorinSystem.h"
#include "system/UxAsyncEffectGroup.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The screen transition after a group's remaining records ran.
constexpr int kVoiceDirectionUpdate = 1;

// The main view's screen updates held while a group is removed.
class VoiceDirectionUpdateHold {
public:
    explicit VoiceDirectionUpdateHold(scobjLayerViewport* view) : view_(view) {
        if (view_ != nullptr) view_->lockUpdate();
    }
    ~VoiceDirectionUpdateHold() {
        if (view_ != nullptr) view_->unlockUpdate(kVoiceDirectionUpdate);
    }
    VoiceDirectionUpdateHold(const VoiceDirectionUpdateHold&) = delete;
    VoiceDirectionUpdateHold& operator=(const VoiceDirectionUpdateHold&) = delete;

private:
    scobjLayerViewport* view_;
};

}  // namespace

void PelorinSystem::initSyncVoiceDirection() { message_.voiceDirection.start(); }

void PelorinSystem::svdEnd() { message_.voiceDirection.end(); }

bool PelorinSystem::isExitSvd() const { return message_.voiceDirection.isExit(); }

void PelorinSystem::setExitSvd(bool on) { message_.voiceDirection.setExit(on); }

void PelorinSystem::svdAppendGroup(UxAsyncEffectGroup* group) { message_.voiceDirection.append(group); }

void PelorinSystem::svdProc() { message_.voiceDirection.step(); }

void PelorinSystem::svdRemoveGroup(UxAsyncEffectGroup* group) {
    if (group == nullptr) return;
    // The queue lock first and last, the screen updates held inside it.
    FCLock queue(message_.voiceDirection.lock());
    const VoiceDirectionUpdateHold hold(view());
    // A group that is not linked has been settled already (run at once
    // while skipping, or aborted), or never was appended.
    if (message_.voiceDirection.unlink(group)) group->flush();
}

void PelorinSystem::svdAbort() { message_.voiceDirection.abort(); }

int PelorinSystem::svdWaitInput(int timeout, int options) {
    if (!message_.voiceDirection.isStepping()) return hitwaitInput(timeout, options);
    const pf::DWORD start = pf::timeGetTime();
    int sliceOptions = options;
    for (;;) {
        svdProc();
        int left = -1;
        if (timeout >= 0) {
            const pf::DWORD waited = pf::timeGetTime() - start;
            left = waited >= static_cast<pf::DWORD>(timeout) ? 0 : timeout - static_cast<int>(waited);
        }
        if (!message_.voiceDirection.isStepping()) return hitwaitInput(left, sliceOptions);
        const int step = static_cast<int>(PelorinVoiceDirection::kStepInterval);
        const bool last = left >= 0 && left <= step;
        const int input = hitwaitInput(last ? left : step, sliceOptions);
        if (input != FCLayerViewport::kResultTimeout || last) return input;
        sliceOptions = options | FCLayerViewport::kWaitKeepQueue;
    }
}
