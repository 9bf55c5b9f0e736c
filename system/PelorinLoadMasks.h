// PelorinLoadMasks: the load-mask table of the system object. A game
// defines up to 8 pairs of mask animations, one shown when a load replay
// starts and one when it ends (-1 for none); a load hands out a pair's
// enter mask and later the same pair's leave mask.
#pragma once

class PelorinLoadMasks {
public:
    static constexpr int kPairs = 8;
    // The layer that shows a load mask.
    static constexpr int kLayer = 205;

    PelorinLoadMasks() { init(); }

    // No pairs, none handed out, every id -1.
    void init();
    // Appends a pair; false when the table is full.
    bool add(int enterId, int leaveId);
    // The first pair's enter id (which 0) or leave id (any other which)
    // becomes id, and the table holds that one pair.
    void setFirst(int which, int id);

    int count() const { return count_; }
    bool isValid() const { return count_ > 0; }
    // A pair of the table with at least one mask.
    bool isValidId(int index) const;
    // The pair's enter id (which 0) or leave id (which 1); -1 for any
    // other index or which.
    int getId(int index, int which) const;
    // The enter id of a valid pair, which becomes the current one; -1 and
    // no current pair otherwise.
    int getEnterId(int index);
    // The leave id of the pair (-1: the current one) when it is valid,
    // else -1; no current pair afterwards either way.
    int getLeaveId(int index);
    int current() const { return current_; }
    // No pair handed out.
    void forgetCurrent() { current_ = -1; }

private:
    struct Pair {
        int enterId = -1;
        int leaveId = -1;
    };
    int count_ = 0;
    int current_ = -1;
    Pair pairs_[kPairs];
};
