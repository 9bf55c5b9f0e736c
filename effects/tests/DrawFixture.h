// Picture drawing over the scheduler's 64 × 48 viewport: an old and a new
// plasma picture made by ImageMagick (with PPM twins for python3), the base
// picture holding the old one, the rule mask (x × 37 + y × 91) mod 256 that
// the python references share, and frames judged by ImageMagick's compare.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "effects/TmAsyncDraw.h"
#include "effects/TmAsyncDrawData.h"
#include "effects/tests/SchedulerFixture.h"
#include "foundation/FCLock.h"
#include "platform/testing/TempDrive.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "viewport/FCLayerViewport.h"

namespace effects::test {

// The Debian python3, which has numpy.
inline std::string drawPython() {
    return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

class DrawFixture : public SchedulerFixture {
protected:
    // The clock value of a draw's first exec.
    static constexpr pf::DWORD kStart = 5000;

    DrawFixture() : drive_('P') {
        const std::string make = "convert -size 64x48 -seed 1 plasma: -alpha off PNG24:'" + host("new.png") +
                                 "' && convert -size 64x48 -seed 2 plasma: -alpha off PNG24:'" + host("old.png") +
                                 "' && convert '" + host("new.png") + "' '" + host("new.ppm") + "' && convert '" +
                                 host("old.png") + "' '" + host("old.ppm") + "'";
        EXPECT_EQ(std::system(make.c_str()), 0) << make;
        viewport_->createLayerBase(path("old.png").c_str());
        oldPicture_ = std::make_unique<FCVSurface24>(path("old.png").c_str());
        newPicture_ = std::make_unique<FCVSurface24>(path("new.png").c_str());
        mask_ = std::make_unique<FCVSurface>(kWidth, kHeight, 0);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) *mask_->pixelAddress(x, y) = static_cast<pf::BYTE>((x * 37 + y * 91) % 256);
        }
    }

    std::string host(const std::string& name) const { return drive_.hostPath(name); }
    std::string path(const std::string& name) const { return drive_.root() + name; }
    FCVSurface24& base() { return *viewport_->getBasePicture(); }
    void restoreOldBase() { oldPicture_->copyTo(base(), 0, 0, 0, 0, kWidth, kHeight); }

    // A whole-picture job into the base picture at (0, 0).
    TmAsyncDrawData backgroundJob(int code, pf::DWORD param, pf::DWORD duration) {
        TmAsyncDrawData job;
        job.duration = duration;
        job.setSource(code, param, mask_.get(), 0, 0, 0);
        job.setPicture(newPicture_.get(), 0, 0, -1, -1);
        job.setDestination(scheduler_->view(), TmAsyncDrawData::kBackground, 0, 0, -1, -1);
        return job;
    }

    // One exec at the clock value, under the viewport lock as the render
    // thread runs it.
    void execAt(TmAsyncDraw& effect, pf::DWORD now) {
        FCLock hold(viewport_->getViewportLock());
        effect.exec(scheduler_->view(), now);
    }

    // compare -metric AE of the base picture against the reference file:
    // the number of pixels that differ (-1 when compare gave no number).
    long differingPixels(const std::string& name, const std::string& reference) {
        const std::string got = host(name + ".png");
        base().saveAs(4, path(name + ".png").c_str(), nullptr, 0, 0, nullptr);
        const std::string out =
            commandOutput("compare -metric AE '" + got + "' '" + reference + "' null: 2>&1");
        char* end = nullptr;
        const long count = std::strtol(out.c_str(), &end, 10);
        return end == out.c_str() ? -1 : count;
    }

    platform::testing::TempDrive drive_;
    std::unique_ptr<FCVSurface24> oldPicture_;
    std::unique_ptr<FCVSurface24> newPicture_;
    std::unique_ptr<FCVSurface> mask_;
};

}  // namespace effects::test
