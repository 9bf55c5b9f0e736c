// FCLSISound: the sounds of a layer-drawn widget, one for each of its events
// (0 to 7), played on the scenario object's engine-sound path as widget
// sounds: scaled by the engine-sound volume and silenced by its mute. A
// widget inherits it beside FCLayerSelectItem and plays an event's sound
// when the event happens.
#pragma once

#include <map>

#include "foundation/FCIdString.h"

class FCScenario;

class FCLSISound {
public:
    // The events a sound can be set for.
    static constexpr unsigned kEvents = 8;

    FCLSISound() = default;
    virtual ~FCLSISound();
    FCLSISound(const FCLSISound&) = delete;
    FCLSISound& operator=(const FCLSISound&) = delete;

    // The event's sound becomes the file (none for null: the channel's
    // sound as loaded) with the id: the channel in the low 16 bits, the
    // volume (0 to 256) in the high 16 bits. The first player given is
    // kept; later ones are ignored. Events from kEvents on are ignored.
    void setSound(int event, pf::LONG id, const char* file, FCScenario* player);
    // setSound without a file: the channel's loaded sound.
    void setSoundById(int event, FCScenario* player, pf::LONG id) { setSound(event, id, nullptr, player); }
    // The event's sound removed; an event from kEvents on removes them all.
    void removeSound(int event);
    bool hasSound(int event) const { return sounds_.count(event) != 0; }
    // Plays the event's sound when there is a player and the event has a
    // sound; the player's answer, or 0 when nothing was played.
    int play(int event);

    FCScenario* getPlayer() const { return player_; }

private:
    FCScenario* player_ = nullptr;
    std::map<int, FCIdString> sounds_;
};
