/*
 * Keeps a fixed table of mask id pairs and remembers the pair whose enter id was last asked for,
 * so that getLeaveId(-1) can finish the same pair.
 */
#include "system/PelorinLoadMasks.h"

void PelorinLoadMasks::init() {
    count_ = 0;
    current_ = -1;
    for (Pair& pair : pairs_) pair = Pair{};
}

bool PelorinLoadMasks::add(int enterId, int leaveId) {
    if (count_ >= kPairs) return false;
    pairs_[count_++] = Pair{enterId, leaveId};
    return true;
}

void PelorinLoadMasks::setFirst(int which, int id) {
    if (which == 0)
        pairs_[0].enterId = id;
    else
        pairs_[0].leaveId = id;
    // Pairs after the first drop out of range, while pair 0's other id keeps its value, -1 after
    // init.
    count_ = 1;
}

bool PelorinLoadMasks::isValidId(int index) const {
    return index >= 0 && index < count_ && (pairs_[index].enterId >= 0 || pairs_[index].leaveId >= 0);
}

int PelorinLoadMasks::getId(int index, int which) const {
    if (index < 0 || index >= count_) return -1;
    if (which == 0) return pairs_[index].enterId;
    if (which == 1) return pairs_[index].leaveId;
    return -1;
}

int PelorinLoadMasks::getEnterId(int index) {
    if (!isValidId(index)) {
        current_ = -1;
        return -1;
    }
    current_ = index;
    return pairs_[index].enterId;
}

int PelorinLoadMasks::getLeaveId(int index) {
    // Copied before current_ is cleared; with no current pair this is -1, which isValidId rejects.
    const int pair = index == -1 ? current_ : index;
    current_ = -1;
    return isValidId(pair) ? pairs_[pair].leaveId : -1;
}
