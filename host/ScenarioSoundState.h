// ScenarioSoundState: what the scenario object keeps for its engine sounds
// (playEngineSound): the file last loaded on each channel with its volume,
// the scale of the widget sounds' volume and their mute flag. The cache
// lock guards the file map; the scale and the flag have no lock.
#pragma once

#include <map>

#include "foundation/FCCriticalSection.h"
#include "foundation/FCIdString.h"

class FCString;

class ScenarioSoundState {
public:
    // The guard of the file map; remember is called while it is held.
    FCCriticalSection& cacheLock() { return cacheLock_; }
    // When the channel holds the file name already: its volume becomes the
    // given one when that is above 0, and true. Otherwise the name with the
    // volume replaces the channel's entry, and false.
    bool remember(int channel, const FCString& name, int volume);
    // Forgets every channel's file, under the cache lock.
    void clearFiles();
    // The channel's file name and volume, under the cache lock; false when
    // there is none.
    bool findFile(int channel, FCIdString& entry);

    void setScale(int left, int right);
    // The volume scaled for each side (unchanged at the scale 256, 256).
    void scale(int volume, int& left, int& right) const;

    void setMuted(bool mute) { muted_ = mute; }
    bool isMuted() const { return muted_; }

private:
    FCCriticalSection cacheLock_;
    std::map<int, FCIdString> files_;
    int scaleLeft_ = 256;
    int scaleRight_ = 256;
    bool muted_ = false;
};
