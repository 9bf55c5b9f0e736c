// DrawCharacterParams: one draw-character slot of the adventure system: a
// pair of layers on which one character picture is drawn alternately, so
// that a new pose goes to the layer not shown and fades over the old one,
// with what was drawn last (character, body, face, position).
//
// Text form (save data): "0,lid0,lid1,current,character,body,face,pos,x,y,
// layerX,layerY" in decimal, the place of the current layer last.
#pragma once

class FCString;

class DrawCharacterParams {
public:
    // The default position code: centre, standing.
    static constexpr int kDefaultPosition = 0x1010000;
    static constexpr int kNoLayer = -2;
    // An explicit x and y follow the position.
    static constexpr int kExplicitPlace = -12346;

    DrawCharacterParams() = default;
    virtual ~DrawCharacterParams() = default;

    // Reset (the explicit place kept), then the two layers in ascending
    // order.
    void init(int lidA, int lidB);
    // 0 for lid0, 1 for lid1 (in that order), else -1.
    int indexOfLid(int lid) const;
    // For a layer of the pair: it becomes the current one and the values
    // are stored; false (nothing stored) otherwise.
    bool set(int lid, int character, int body, int face, int pos, int x, int y);
    // The position; with the explicit place also x and y.
    int getPos(int& x, int& y) const;
    // -2 without a pair, -1 when none shows, else the layer shown.
    int getCurrentLid() const;
    // The layer of the pair not shown (lid0 when none shows).
    int getBackLid() const { return current == 0 ? lid1 : lid0; }
    bool isValid() const { return lid0 >= 0 && current >= 0; }
    // The drawing forgotten; the pair and the explicit place stay.
    void clear();
    // Appends the text form with the layer's place.
    void save(FCString& text, int layerX, int layerY) const;
    // Reads the text form (decimal, "0x", "0b"); a missing field reads 0.
    void load(const FCString& text, int& layerX, int& layerY);

    int lid0 = kNoLayer;
    int lid1 = kNoLayer;
    int current = -1;
    int character = -1;
    int body = -1;
    int face = -1;
    int pos = kDefaultPosition;
    int x = 0;
    int y = 0;
};
