// What the particle tests share: 8-bit BMP files made in memory, a drive
// to put them on, the place and level of a layer, and frames run on the
// fake clock.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "SchedulerFixture.h"
#include "foundation/FCRect.h"
#include "platform/kernel/Clock.h"
#include "platform/testing/TempDrive.h"
#include "viewport/FCLayerSurface.h"

namespace effects::test {

// A width × height picture whose pixel (x, y) is index(x, y), over a
// colour table in which every entry is a clear shade of its own.

inline std::string paletteBmp(int width, int height, const std::function<int(int, int)>& index) {
    const int stride = (width + 3) & ~3;
    std::string bytes;
    const auto put = [&](std::uint32_t v, int size) {
        for (int i = 0; i < size; ++i) bytes += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    const std::uint32_t offset = 14 + 40 + 256 * 4;
    const auto imageSize = static_cast<std::uint32_t>(stride * height);
    bytes += "BM";
    put(offset + imageSize, 4);
    put(0, 4);
    put(offset, 4);
    put(40, 4);
    put(static_cast<std::uint32_t>(width), 4);
    put(static_cast<std::uint32_t>(height), 4);
    put(1, 2);
    put(8, 2);
    put(0, 4);
    put(imageSize, 4);
    put(2835, 4);
    put(2835, 4);
    put(256, 4);
    put(0, 4);
    for (int i = 0; i < 256; ++i) {
        // Blue, green, red, 0.
        bytes += static_cast<char>((i * 40) & 0xFF);
        bytes += static_cast<char>((i * 90 + 30) & 0xFF);
        bytes += static_cast<char>((255 - i * 25) & 0xFF);
        bytes += '\0';
    }
    // Rows from the bottom.
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < stride; ++x) bytes += static_cast<char>(x < width ? index(x, y) : 0);
    }
    return bytes;
}

class ParticleFixture : public SchedulerFixture {
protected:
    explicit ParticleFixture(char drive) : drive_(drive) {}

    std::pair<int, int> place(int layer) const {
        FCRect screen;
        viewport_->getLayer(layer)->getRects(nullptr, &screen);
        return {screen.getLeft(), screen.getTop()};
    }
    int level(int layer) const { return viewport_->getLayer(layer)->getLevel(); }
    // One frame every step ms of the fake clock from the effects' first
    // (t = 0) to until; each calls see with the time after its frame.
    template <class See>
    void run(pf::DWORD until, pf::DWORD step, See see) {
        for (pf::DWORD t = 0; t <= until; t += step) {
            if (t > 0) pf::advanceFakeClock(step);
            tick();
            see(t);
        }
    }

    pf::testing::TempDrive drive_;
};

}  // namespace effects::test
