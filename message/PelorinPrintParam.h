// PelorinPrintParam: where one message places its window: a placement word,
// the layers the x and y refer to, the offsets, a count and three further
// values. The message command fills it; the character's speech hands it to
// the print engine.
#pragma once

class LocalHolder;

class PelorinPrintParam {
public:
    // The placement word of no placement, and the word that asks for it
    // when its count is not positive.
    static constexpr int kDefaultWord = 0x40000000;
    static constexpr int kNoPlacementWord = 0x40002222;

    PelorinPrintParam() = default;
    ~PelorinPrintParam() = default;

    // The six values; the word kNoPlacementWord with a count of 0 or less
    // gives the defaults with the count as given.
    void set(int word, int layerX, int layerY, int offsetX, int offsetY, int count);

    int word = kDefaultWord;
    int layerX = -1;
    int layerY = -1;
    int offsetX = 0;
    int offsetY = 0;
    int count = -1;
    int extra[3] = {0, 0, 0};
    // The group windows' copies cleared after the message (the value is
    // clearShadow's time) while the switch is on.
    int shadowClear = -1;
    bool shadowClearEnabled = false;
    // The message command's register cache; null outside a command.
    LocalHolder* holder = nullptr;
};
