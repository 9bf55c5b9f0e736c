/*
 * Remembers which file each sound channel last loaded, and scales a volume for the left and right
 * sides. clearFiles and findFile take the cache lock themselves, while remember relies on its
 * caller holding it.
 */
#include "host/ScenarioSoundState.h"

#include "foundation/FCLock.h"
#include "foundation/FCString.h"

bool ScenarioSoundState::remember(int channel, const FCString& name, int volume) {
    auto found = files_.find(channel);
    if (found != files_.end() && found->second == name.getText()) {
        // A volume of 0 or less keeps the remembered one here, whereas a new entry below stores it
        // as given.
        if (volume > 0) found->second.setId(volume);
        return true;
    }
    FCIdString entry;
    entry = name;
    entry.setId(volume);
    files_[channel] = entry;
    return false;
}

void ScenarioSoundState::clearFiles() {
    FCLock hold(cacheLock_);
    files_.clear();
}

bool ScenarioSoundState::findFile(int channel, FCIdString& entry) {
    FCLock hold(cacheLock_);
    auto found = files_.find(channel);
    if (found == files_.end()) return false;
    // Filled under the lock, because clearFiles could otherwise erase the entry during the read.
    entry = found->second;
    return true;
}

void ScenarioSoundState::setScale(int left, int right) {
    scaleLeft_ = left;
    scaleRight_ = right;
}

void ScenarioSoundState::scale(int volume, int& left, int& right) const {
    left = volume;
    right = volume;
    if (scaleLeft_ == 256 && scaleRight_ == 256) return;
    // 256 stands for full volume: 101 at scale 128 gives 12928 / 256 = 50, the fraction dropped.
    left = volume * scaleLeft_ / 256;
    right = volume * scaleRight_ / 256;
}
