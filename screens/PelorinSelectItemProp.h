// PelorinSelectItemProp: the definition of one select item of a select
// view. So far it holds its event sounds: by event number, a sound word
// (a channel kind 0 to 2 in the low 16 bits, the sound in the high 16) and
// a file name (empty: the channel's loaded sound).
#pragma once

#include <cstdint>
#include <map>

#include "foundation/FCString.h"

class PelorinSelectItemProp {
public:
    struct EventSound {
        std::int32_t word = 0;
        FCString file;
    };

    // The event-sound table, in ascending event order.
    std::map<int, EventSound> sounds;
};
