// The background and camera effects over the scheduler's viewport: a
// temporary drive for pictures and references, the python3 references of
// data/camera_reference.py and ImageMagick, and the raw forms the
// references are compared in (grey planes one byte a pixel, colour
// pictures red, green, blue; top row first).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "effects/tests/DrawFixture.h"
#include "effects/tests/SchedulerFixture.h"
#include "foundation/FCLock.h"
#include "platform/kernel/Clock.h"
#include "platform/testing/TempDrive.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"

namespace effects::test {

using RawBytes = std::vector<std::uint8_t>;

class CameraFixture : public SchedulerFixture {
protected:
    explicit CameraFixture(char letter) : drive_(letter) {}

    std::string host(const std::string& name) const { return drive_.hostPath(name); }
    std::string path(const std::string& name) const { return drive_.root() + name; }

    // A shell command, which must succeed.
    static void shell(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }
    // data/camera_reference.py with the arguments.
    void reference(const std::string& arguments) {
        shell(drawPython() + " '" TEST_DATA_DIR "/camera_reference.py' " + arguments);
    }
    RawBytes readRaw(const std::string& name) const {
        std::ifstream in(host(name), std::ios::binary);
        return RawBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void writeRaw(const std::string& name, const RawBytes& bytes) const {
        drive_.writeFile(name, std::string(bytes.begin(), bytes.end()));
    }

    // An 8-bit surface's bytes, or a colour surface's red, green and blue.
    static RawBytes planeBytes(const FCVSurface& plane) {
        RawBytes out;
        for (int y = 0; y < plane.getHeight(); ++y) {
            for (int x = 0; x < plane.getWidth(); ++x) out.push_back(*plane.pixelAddress(x, y));
        }
        return out;
    }
    static RawBytes colourBytes(const FCVSurface24& picture) {
        RawBytes out;
        for (int y = 0; y < picture.getHeight(); ++y) {
            for (int x = 0; x < picture.getWidth(); ++x) {
                const pf::DWORD p = *picture.pixelAddress(x, y);
                out.push_back(static_cast<std::uint8_t>(p >> 16));
                out.push_back(static_cast<std::uint8_t>(p >> 8));
                out.push_back(static_cast<std::uint8_t>(p));
            }
        }
        return out;
    }
    // The number of bytes that differ by more than tolerance (a size
    // mismatch counts every byte).
    static long differences(const RawBytes& got, const RawBytes& want, int tolerance = 0) {
        if (got.size() != want.size()) return static_cast<long>(std::max(got.size(), want.size()));
        long count = 0;
        for (std::size_t i = 0; i < got.size(); ++i) {
            if (std::abs(int(got[i]) - int(want[i])) > tolerance) ++count;
        }
        return count;
    }

    // One exec at the clock value under the viewport lock, as the render
    // thread runs it.
    void execAt(FCAsyncEffect& effect, pf::DWORD now) {
        FCLock hold(viewport_->getViewportLock());
        effect.exec(scheduler_->view(), now);
    }

    platform::testing::TempDrive drive_;
};

}  // namespace effects::test
