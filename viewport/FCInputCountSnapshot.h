// FCInputCountSnapshot: keeps the input-disable counts of a viewport's 224
// layers while it lives and puts them back when it goes (also when an
// exception passes), so that a screen may disable and enable layer input
// freely in between.
#pragma once

#include <cstdint>

class FCLayerViewport;

class FCInputCountSnapshot {
public:
    static constexpr int kLayerCount = 224;

    // Reads every layer's count, each under its layer lock; a null viewport
    // makes an empty snapshot.
    explicit FCInputCountSnapshot(FCLayerViewport* viewport);
    // Writes the counts back.
    ~FCInputCountSnapshot();
    FCInputCountSnapshot(const FCInputCountSnapshot&) = delete;
    FCInputCountSnapshot& operator=(const FCInputCountSnapshot&) = delete;

    FCLayerViewport* getViewport() const { return viewport_; }
    std::int32_t getCount(int index) const { return index >= 0 && index < kLayerCount ? counts_[index] : 0; }

private:
    FCLayerViewport* viewport_;
    std::int32_t counts_[kLayerCount] = {};
};
