// The characters' tests: a character whose body, face, position and layer
// the test sets, and a fixture with an adventure system over adv/'s test
// system object.
#pragma once

#include "adv/tests/TestAdvSystem.h"
#include "message/PelorinAdvCharacter.h"

namespace message::test {

class PlacedCharacter : public PelorinAdvCharacter {
public:
    void place(int body, int face, int pos, int layer = -1) {
        bid_ = body;
        fid_ = face;
        position_ = pos;
        lid_ = layer;
    }
};

}  // namespace message::test
