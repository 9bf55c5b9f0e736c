/*
 * Keeps track of which layer of a pair shows a character and converts the slot to and from text.
 * init sets the pair, set makes one layer current, and from then on the other is the back layer
 * for the next pose. clear forgets the drawing but not the pair.
 */
#include "adv/stage/DrawCharacterParams.h"

#include "foundation/FCString.h"

namespace {

// The text form's fields: a constant 0, the nine values, the layer's place.
constexpr int kSlotTextFields = 12;
constexpr int kSlotTextValues = 9;

}  // namespace

// Assigning a fresh object resets every field, so x and y are carried across by hand.
void DrawCharacterParams::init(int lidA, int lidB) {
    const int keptX = x;
    const int keptY = y;
    *this = DrawCharacterParams();
    x = keptX;
    y = keptY;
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

// For any other position code the two arguments are left as the caller set them.
int DrawCharacterParams::getPos(int& x_, int& y_) const {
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

void DrawCharacterParams::save(FCString& text, int layerX, int layerY) const {
    const int values[kSlotTextFields] = {0, lid0, lid1, current, character, body, face, pos, x, y, layerX, layerY};
    for (int i = 0; i < kSlotTextFields; ++i) {
        if (i > 0) text += ",";
        text += values[i];
    }
}

void DrawCharacterParams::load(const FCString& text, int& layerX, int& layerY) {
    FCString source(text.getText());
    FCString fields[kSlotTextFields];
    // Empty fields are kept so that later values do not move up into the wrong places.
    source.split(fields, kSlotTextFields, ",", FCString::kSplitKeepEmpty);
    int* const targets[kSlotTextValues] = {&lid0, &lid1, &current, &character, &body, &face, &pos, &x, &y};
    // Field 0 is the constant 0 written by save, hence the offset of one.
    for (int i = 0; i < kSlotTextValues; ++i) *targets[i] = fields[i + 1].toInt();
    layerX = fields[kSlotTextValues + 1].toInt();
    layerY = fields[kSlotTextValues + 2].toInt();
}
