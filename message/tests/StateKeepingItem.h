// A select item for the message tests that keeps the state it is given.
#pragma once

#include "viewport/FCLayerSelectItem.h"

namespace message::test {

class StateKeepingItem : public FCLayerSelectItem {
public:
    StateKeepingItem(int width, int height) : FCLayerSelectItem(width, height) {}
    bool setState(int state, bool) override {
        state_ = state;
        return true;
    }
    int getState() override { return state_; }

private:
    int state_ = -1;
};

}  // namespace message::test
