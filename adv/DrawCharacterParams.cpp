/*
 * Records which character is drawn on a pair of layers and which of the two is current. init sets
 * the pair, set accepts only a layer of that pair, and clear forgets the character but keeps the
 * pair.
 */
#include "adv/DrawCharacterParams.h"

void DrawCharacterParams::init(int lidA, int lidB) {
    // The place survives the reset to defaults below.
    const int keptX = x;
    const int keptY = y;
    *this = DrawCharacterParams();
    x = keptX;
    y = keptY;
    // Layers 12 and 7 give lid0 7 and lid1 12.
    lid0 = lidA < lidB ? lidA : lidB;
    lid1 = lidA < lidB ? lidB : lidA;
}

int DrawCharacterParams::indexOfLid(int lid) const {
    if (lid == lid0) return 0;
    if (lid == lid1) return 1;
    return -1;
}

bool DrawCharacterParams::set(int lid, int character_, int body_, int face_, int pos_, int x_, int y_) {
    const int index = indexOfLid(lid);
    if (index < 0) return false;
    current = index;
    character = character_;
    body = body_;
    face = face_;
    pos = pos_;
    x = x_;
    y = y_;
    return true;
}

int DrawCharacterParams::getPos(int& x_, int& y_) const {
    // For other positions the caller's x_ and y_ stay untouched.
    if (pos == kExplicitPlace) {
        x_ = x;
        y_ = y;
    }
    return pos;
}

int DrawCharacterParams::getCurrentLid() const {
    if (lid0 < 0) return kNoLayer;
    if (current == 0) return lid0;
    if (current == 1) return lid1;
    return -1;
}

void DrawCharacterParams::clear() {
    current = -1;
    character = -1;
    body = -1;
    face = -1;
    pos = kDefaultPosition;
}
