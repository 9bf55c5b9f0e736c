// The system object's notice of a voice to the main viewport, which the
// viewport's input wait reads when the voice ends (auto mode) and the
// speech's end resets (environment voices).
#include "host/scobjLayerViewport.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerViewport.h"

void PelorinSystem::startVoiceNotify(int channel, int reasons) {
    FCLayerViewport* viewport = view() != nullptr ? view()->getViewport() : nullptr;
    if (viewport == nullptr) return;
    std::int32_t word = channel;
    if ((reasons & 0x1) != 0) word |= kNotifyAutoMessage;
    if ((reasons & kNotifyEnvVoiceReasons) != 0) word |= kNotifyEnvVoice;
    viewport->input().setPendingRequest(word);
}
