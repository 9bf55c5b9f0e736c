// FCPelorinKey: snapshots of a chosen set of keys read from the
// asynchronous key state (directions, decide and cancel keys, letters,
// function keys, digits; Shift and Ctrl always), and whether the snapshot
// changed since the one before.
#pragma once

#include <cstdint>

class FCPelorinKey {
public:
    // Bits of the options: the key sets read, and polling switched off.
    static constexpr int kDirections = 0x1;
    static constexpr int kDecide = 0x2;
    static constexpr int kCancel = 0x4;
    static constexpr int kLetters = 0x8;
    static constexpr int kFunctionKeys = 0x10;
    static constexpr int kDigits = 0x20;
    static constexpr int kPollingOff = 0x1000;
    static constexpr int kDefaultOptions = kDirections | kDecide | kCancel;
    // Direction codes: bits up, down, left, right; diagonals combine them.
    static constexpr int kUp = 1;
    static constexpr int kDown = 2;
    static constexpr int kLeft = 4;
    static constexpr int kRight = 8;

    FCPelorinKey() { reset(kDefaultOptions); }
    virtual ~FCPelorinKey() = default;

    // Both snapshots 0, the default decide keys (left button, Space,
    // Return) and cancel keys (right button, Escape), the options.
    void reset(int options = kDefaultOptions);
    // Four virtual-key codes each; 0 is never down.
    void setDecideKeys(int k1, int k2, int k3, int k4);
    void setCancelKeys(int k1, int k2, int k3, int k4);

    // Reads the enabled key sets (the others read 0). 0 without a change
    // (nothing is kept); else the snapshot before is kept as the older one
    // and 1 is answered. With force a new snapshot is always taken and 1
    // answered. 0 at once while polling is off.
    int poll(bool force = false);

    int getOptions() const { return options_; }
    int getDirection() const { return current_.direction; }
    int getLetter() const { return current_.letter; }
    int getFunctionKey() const { return current_.functionKey; }
    bool isDecide() const { return current_.decide != 0; }
    bool isCancel() const { return current_.cancel != 0; }
    bool isShift() const { return current_.shift != 0; }
    bool isCtrl() const { return current_.ctrl != 0; }
    int getDigit() const { return current_.digit; }

private:
    struct Snapshot {
        std::int32_t direction = 0;
        std::int32_t letter = 0;
        std::int32_t functionKey = 0;
        std::int32_t decide = 0;
        std::int32_t cancel = 0;
        std::int32_t shift = 0;
        std::int32_t ctrl = 0;
        std::int32_t digit = 0;
        bool operator==(const Snapshot&) const = default;
    };

    static int readDirection();
    static bool anyDown(const int (&keys)[4]);

    int options_ = kDefaultOptions;
    Snapshot current_;
    Snapshot older_;
    int decideKeys_[4] = {};
    int cancelKeys_[4] = {};
};
