/*
 * Keeps a file name and a packed id for each event that has a sound, and turns them into an
 * engine-sound request when play is called.
 */
#include "widgets/FCLSISound.h"

#include "host/FCScenario.h"

FCLSISound::~FCLSISound() = default;

void FCLSISound::setSound(int event, pf::LONG id, const char* file, FCScenario* player) {
    if (player_ == nullptr) player_ = player;
    // As unsigned, a negative event becomes a huge number, so one test refuses both ends. The
    // player has already been kept by then.
    if (static_cast<unsigned>(event) >= kEvents) return;
    FCIdString sound;
    sound = file != nullptr ? file : "";
    sound.setId(id);
    sounds_.insert_or_assign(event, sound);
}

void FCLSISound::removeSound(int event) {
    if (static_cast<unsigned>(event) >= kEvents) {
        sounds_.clear();
    } else {
        sounds_.erase(event);
    }
}

int FCLSISound::play(int event) {
    if (player_ == nullptr) return 0;
    const auto found = sounds_.find(event);
    if (found == sounds_.end()) return 0;
    const FCIdString& sound = found->second;
    const pf::LONG id = sound.getId();
    FCScenario::EngineSound request;
    // An id of 0x01000003 splits into channel 3 and volume 256.
    request.channel = id & 0xFFFF;
    request.volume = id >> 16;
    request.file = sound.isEmpty() ? nullptr : sound.getText();
    request.rewind = 1;
    request.kind = FCScenario::kWidgetSound;
    return player_->playEngineSound(request);
}
