// The characters' tests: a character whose body, face, position and layer
// the test sets, and a fixture with an adventure system over adv/'s test
// system object.
#pragma once

#include <cstdio>
#include <string>

#include "adv/tests/TestAdvSystem.h"
#include "message/PelorinAdvCharacter.h"

namespace message::test {

// The folder and file prefix of a body's pictures below the drive's
// res\g\ch\, "/" separated.
inline std::string folderOf(int id, int body) {
    char name[64];
    std::snprintf(name, sizeof name, "res/g/ch/%04d%04d/%04d%04d", id, body / 10 * 10, id, body);
    return name;
}

// A "/" separated name below the U: drive as a Windows path.
inline std::string drivePath(const std::string& relative) {
    std::string path = "U:\\" + relative;
    for (char& c : path) c = c == '/' ? '\\' : c;
    return path;
}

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
