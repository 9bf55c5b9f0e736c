// The clip tests' system: an 800 × 600 main view, hand-ticked on a fake
// clock or with its render thread running (below), pictures
// made by ImageMagick in the drive (PNG files, also under picture names),
// and the base picture read back as raw red, green, blue bytes.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "adv/tests/TestAdvSystem.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "platform/kernel/Clock.h"
#include "platform/testing/TestWindow.h"
#include "surface/FCVSurface24.h"
#include "viewport/FCLayerViewport.h"

namespace adv::test {

// The python3 that has numpy.
inline std::string clipPython() {
    return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

class AdvClipFixture : public AdvSystemFixture {
protected:
    static constexpr int kViewWidth = 800;
    static constexpr int kViewHeight = 600;

    // Hand-ticked: the render thread stopped and the clock fake, every
    // tick the test's own; the scheduler's waits then end at once (as cut
    // short), since they wait only while a render thread runs. Running:
    // the render thread ticks every 20 ms of the real clock, for the
    // operations that wait for their effects.
    explicit AdvClipFixture(bool handTicked = true) : handTicked_(handTicked) {
        previousFolder_ = adv::test::currentFolder();
        if (handTicked_) pf::installFakeClock(1000);
        makeSystem(kViewWidth, kViewHeight, true);
        pf::SetCurrentDirectoryA("U:\\");
        onScenario([&] { system_->resourceManager().create(10, 1000, 0, 0); });
        if (!handTicked_) {
            onScenario([&] { system_->asyncSubsystem().start(20); });
            return;
        }
        FCLayerViewport& v = viewport();
        {
            FCLock hold(v.getViewportLock());
            system_->asyncSubsystem().start(50);
            system_->asyncSubsystem().pause();
            v.renderLoop().requestStop();
        }
        v.renderLoop().join();
        tick();  // the first tick after a start runs no effect
    }
    ~AdvClipFixture() override {
        onScenario([&] { system_.reset(); });
        if (handTicked_) pf::removeFakeClock();
        pf::SetCurrentDirectoryA(previousFolder_.c_str());
    }

    FCLayerViewport& viewport() { return *system_->view()->getViewport(); }
    // One frame's work, under the viewport lock as the render thread does.
    void tick() {
        FCLock hold(viewport().getViewportLock());
        system_->asyncSubsystem().asyncProc(&viewport());
    }
    // A plasma picture of that size as a PNG of the drive.
    void makePlasma(const std::string& name, int width, int height, int seed) {
        runInDrive("convert -size " + std::to_string(width) + "x" + std::to_string(height) + " -seed " +
                   std::to_string(seed) + " plasma: -alpha off PNG24:" + name);
    }
    // The PNG as picture id's file (read by its content).
    void makePicture(int id, const std::string& png) {
        char name[64];
        std::snprintf(name, sizeof name, "res/g/ev/%02d/%04d.gyu", id / 100, id);
        std::filesystem::create_directories(std::filesystem::path(drive_.hostPath(name)).parent_path());
        std::filesystem::copy_file(drive_.hostPath(png), drive_.hostPath(name),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // A picture's red, green and blue bytes, top row first.
    static std::vector<std::uint8_t> rgbBytes(const FCVSurface24& picture, const FCRect& area) {
        std::vector<std::uint8_t> out;
        for (int y = area.getTop(); y < area.getBottom(); ++y) {
            for (int x = area.getLeft(); x < area.getRight(); ++x) {
                const pf::DWORD p = *picture.pixelAddress(x, y);
                out.push_back(static_cast<std::uint8_t>(p >> 16));
                out.push_back(static_cast<std::uint8_t>(p >> 8));
                out.push_back(static_cast<std::uint8_t>(p));
            }
        }
        return out;
    }
    std::vector<std::uint8_t> baseBytes(const FCRect& area) {
        FCLock hold(viewport().getViewportLock());
        return rgbBytes(*viewport().getBasePicture(), area);
    }
    std::vector<std::uint8_t> baseBytes() { return baseBytes(FCRect(0, 0, kViewWidth, kViewHeight)); }
    std::vector<std::uint8_t> readDrive(const std::string& name) const {
        std::ifstream in(drive_.hostPath(name), std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void writeDrive(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        std::ofstream(drive_.hostPath(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // The bytes that differ by more than tolerance (every byte when the
    // sizes differ).
    static long differentBytes(const std::vector<std::uint8_t>& got, const std::vector<std::uint8_t>& want,
                               int tolerance) {
        if (got.size() != want.size()) return static_cast<long>(std::max(got.size(), want.size()));
        long count = 0;
        for (std::size_t i = 0; i < got.size(); ++i) {
            if (std::abs(int(got[i]) - int(want[i])) > tolerance) ++count;
        }
        return count;
    }

    bool handTicked_;
    std::string previousFolder_;
};

}  // namespace adv::test
