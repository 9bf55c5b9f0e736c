// Raster waves and the tunnel: the sine table, the frames drawn in place
// against python3's band shifts, parameter changes, frames that draw
// nothing, alpha planes, the exits; the frame-counted wave's cursor; the
// tunnel's table and frames against python3's atan2 and sqrt, wrapping
// offsets and a texture layer that goes away.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <unistd.h>

#include "SchedulerFixture.h"
#include "effects/AsyncRaster.h"
#include "effects/AsyncTunnel.h"
#include "effects/TmAsyncRaster.h"
#include "platform/kernel/Clock.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"

namespace effects::test {
namespace {

// Compares wave and tunnel pictures, byte for byte, with frames computed by python scripts from
// the same source pixels. The timed wave runs through the scheduler's raster slots: it is set up
// from the layer's current picture, started, and drawn by ticks on the fake clock. The
// frame-counted wave and the tunnel are built directly and advanced by calling exec under the
// viewport lock. Source pixels must be in place before the script reads them and before the effect
// is created. Pictures travel to the scripts as raw bytes in a temporary file and come back as hex
// lines.
constexpr int kRasterLayer = 7;
constexpr int kRasterWidth = 40;
constexpr int kRasterHeight = 200;
constexpr pf::DWORD kRasterFrame = 20;

// A frame-counted wave and tunnel of a kind of their own, as a scenario
// module's subclass would give them.
class RasterProbe : public AsyncRaster {
public:
    using AsyncRaster::AsyncRaster;
    int who() const override { return 25; }
};
class TunnelProbe : public AsyncTunnel {
public:
    using AsyncTunnel::AsyncTunnel;
    int who() const override { return 26; }
};

// Every pixel byte of an 8-bit layer picture, rows from the top.
std::string rasterBytes(const UxLayerSurface& picture) {
    // Reading through getPixel leaves out any padding between rows, so the string has exactly
    // width * height bytes. Zero bytes are ordinary pixels in it, so its length has to come from
    // size().
    std::string out;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) out += static_cast<char>(picture.getPixel(x, y) & 0xFF);
    }
    return out;
}

// Writes the high half of each byte first, in lower case, to match the scripts: 200 becomes c8.
// The loop variable is unsigned because a negative char would index before the start of digits.
std::string rasterHex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Provides a patterned source layer, a scheduler ticked by hand and the python reference. The
// tunnel tests derive from it and reuse its layer helpers.
class RasterWaves : public SchedulerFixture {
protected:
    RasterWaves() {
        pf::installFakeClock(5000);
        makeLayer(kRasterLayer, kRasterWidth, kRasterHeight, 0);
        // Every row starts on a pixel of its own.
        UxLayerSurface& source = picture(kRasterLayer);
        // 3y mod 256 differs for all 200 rows, and 7x mod 256 differs for all 40 columns, so a
        // wrong row or a wrong shift changes the bytes. Pixel (2, 1), for example, is 17.
        for (int y = 0; y < kRasterHeight; ++y) {
            for (int x = 0; x < kRasterWidth; ++x) {
                *static_cast<pf::BYTE*>(source.pixelAddress(x, y)) = static_cast<pf::BYTE>((x * 7 + y * 3) % 256);
            }
        }
        startWithoutRenderThread();
        tick();
    }
    ~RasterWaves() override {
        // Effects are exited while the fake clock is still installed.
        scheduler_->tmAllExitRaster();
        pf::removeFakeClock();
    }

    // Position, visible part and picture have the same size, with no scaling or offset. Flags of 0
    // give an 8-bit picture and 0x80 a 32-bit one.
    void makeLayer(int layer, int width, int height, int flags) {
        viewport_->createLayer(layer, width, height, 0, 0, width, height, 0, 0, width, height, 0, 0, -2, 16, -1,
                               flags);
    }
    // The layer must be in use, as getLayer's result is followed unchecked. After a layer is
    // released or created again, the surface has to be fetched anew.
    UxLayerSurface& picture(int layer) const { return viewport_->getLayer(layer)->getSurface(); }
    // Null for a slot that holds no effect.
    TmAsyncRaster* raster(int index) const {
        return static_cast<TmAsyncRaster*>(
            scheduler_->tmSlot(UxAsyncSubsystem::tmSlotIndex(UxAsyncSubsystem::TmKind::kRaster, index)));
    }
    // python3's frames of the wave over the layer's current picture.
    std::vector<std::string> reference(int band, int amplitude, pf::DWORD period, pf::DWORD until) {
        // The process id keeps apart the runs of other build trees.
        const std::string file = testing::TempDir() + "raster_source_" + std::to_string(getpid()) + ".bin";
        {
            // The inner block closes the stream, so all bytes are on disk before the script opens
            // the file.
            std::ofstream out(file, std::ios::binary);
            const std::string bytes = rasterBytes(picture(kRasterLayer));
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        // The script reads the picture as it is now, so this has to be called before a wave has
        // drawn into the layer.
        std::istringstream lines(commandOutput("python3 '" TEST_DATA_DIR "/raster_reference.py' " +
                                               std::to_string(kRasterWidth) + " " + std::to_string(kRasterHeight) +
                                               " " + std::to_string(band) + " " + std::to_string(amplitude) + " " +
                                               std::to_string(period) + " " + std::to_string(kRasterFrame) + " " +
                                               std::to_string(until) + " '" + file + "'"));
        std::remove(file.c_str());
        std::vector<std::string> frames;
        // The hex picture is the last field of a line. Without a space, rfind gives npos, and
        // adding 1 wraps to 0, which keeps the whole line.
        for (std::string line; std::getline(lines, line);) frames.push_back(line.substr(line.rfind(' ') + 1));
        return frames;
    }
};

TEST_F(RasterWaves, TheTableHasABandEntryAndRunsAlongASineTruncated) {
    scheduler_->tmInitRaster(0, kRasterLayer, 1300, 8, 10, false);
    ASSERT_NE(raster(0), nullptr);
    // 200 rows in bands of 8 make 25 bands, plus one entry.
    EXPECT_EQ(raster(0)->tableSize(), 26);
    const std::vector<int> table = raster(0)->table();
    ASSERT_EQ(table.size(), 52u);
    EXPECT_EQ(table[0], 0);
    // Entry k is the amplitude times sin(360° * k / 26). The peak falls between entries 6 and 7,
    // where 10 * 0.9927 is cut to 9; the negative side is cut towards zero too, so it stops at -9
    // and not -10.
    EXPECT_EQ(*std::max_element(table.begin(), table.end()), 9);
    EXPECT_EQ(*std::min_element(table.begin(), table.end()), -9);
    // With the second copy, 26 entries can be read in a row from any start below 26 without
    // wrapping.
    EXPECT_TRUE(std::equal(table.begin(), table.begin() + 26, table.begin() + 26)) << "stored twice";
    // Divisors from the script below 1 are 1: a band of one row, a period
    // of 1 ms.
    scheduler_->tmInitRaster(1, kRasterLayer, 0, 0, 10, false);
    // A band of 0 counts as one row, so there are 200 bands and one extra entry.
    EXPECT_EQ(raster(1)->tableSize(), kRasterHeight + 1);
    EXPECT_EQ(raster(1)->period(), 1u);
    // Two frames are drawn so that these smallest divisors are used in the drawing as well as in
    // the setup.
    scheduler_->tmExecRaster(1);
    tick();
    pf::advanceFakeClock(kRasterFrame);
    tick();
}

TEST_F(RasterWaves, EachFrameIsPython3sBandShiftAndAnUnchangedIndexDrawsNothing) {
    const struct {
        const char* name;
        int band;
        int amplitude;
        pf::DWORD period;
    } cases[] = {
        {"band 8, amplitude 10, period 1300", 8, 10, 1300},
        {"band 3, amplitude 45 (beyond the width), period 500", 3, 45, 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Frames from 0 to 1400 ms every 20 ms are 71, enough to pass the end of the longer period
        // of 1300 ms.
        const std::vector<std::string> expected = reference(c.band, c.amplitude, c.period, 1400);
        ASSERT_EQ(expected.size(), 71u);
        scheduler_->tmInitRaster(0, kRasterLayer, c.period, c.band, c.amplitude, false);
        scheduler_->tmExecRaster(0);
        EXPECT_EQ(raster(0)->getCmpValue(), kRasterLayer);
        int mismatches = 0;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            // The first picture belongs to time 0, so the clock stands still before the first
            // tick.
            if (i > 0) pf::advanceFakeClock(kRasterFrame);
            tick();
            if (rasterHex(rasterBytes(picture(kRasterLayer))) != expected[i]) ++mismatches;
        }
        EXPECT_EQ(mismatches, 0);
        // The index does not change within 20 ms: a frame then leaves what
        // another drew in the layer.
        picture(kRasterLayer).fill(0x55, nullptr, nullptr);
        const std::string filled = rasterBytes(picture(kRasterLayer));
        // The clock has not moved since the last frame, so the wave's index is certainly the same.
        tick();
        EXPECT_EQ(rasterBytes(picture(kRasterLayer)), filled);
        // Released without release: the layer keeps its picture.
        scheduler_->tmExitRaster(0, false);
        EXPECT_TRUE(viewport_->isLayerInUse(kRasterLayer));
        // The next case starts over from the first picture.
        for (int y = 0; y < kRasterHeight; ++y) {
            for (int x = 0; x < kRasterWidth; ++x) {
                *static_cast<pf::BYTE*>(picture(kRasterLayer).pixelAddress(x, y)) =
                    static_cast<pf::BYTE>((x * 7 + y * 3) % 256);
            }
        }
    }
}

TEST_F(RasterWaves, ChangesKeepThePeriodOnMinusOneAndFlattenOnAmplitudeZero) {
    const std::string source = rasterBytes(picture(kRasterLayer));
    scheduler_->tmInitRaster(0, kRasterLayer, 1300, 8, 10, false);
    scheduler_->tmExecRaster(0);
    for (int i = 0; i < 5; ++i) {
        pf::advanceFakeClock(kRasterFrame * 3);
        tick();
    }
    EXPECT_NE(rasterBytes(picture(kRasterLayer)), source);
    // The two values are handled separately: the period is kept, while an amplitude of 0 empties
    // the table without replacing the stored 10.
    scheduler_->tmChangeRasterParam(0, TmAsyncRaster::kKeepPeriod, 0);
    EXPECT_EQ(raster(0)->period(), 1300u);
    EXPECT_EQ(raster(0)->amplitude(), 10) << "the stored amplitude stays";
    const std::vector<int> table = raster(0)->table();
    EXPECT_TRUE(std::all_of(table.begin(), table.end(), [](int v) { return v == 0; }));
    // Time has to move, since a frame with an unchanged index draws nothing. 1300 ms spread over
    // 26 entries is 50 ms each, so 60 ms reaches another entry.
    pf::advanceFakeClock(60);
    tick();
    // The wave draws from the picture it had at the start and not from its own last frame, so
    // shifts do not pile up and the source comes back exactly.
    EXPECT_EQ(rasterBytes(picture(kRasterLayer)), source) << "a flat wave is the picture itself";
    scheduler_->tmChangeRasterParam(0, 650, 4);
    EXPECT_EQ(raster(0)->period(), 650u);
    EXPECT_EQ(raster(0)->amplitude(), 4);
    // Out of range and empty slots: nothing.
    scheduler_->tmChangeRasterParam(2, 100, 3);
    scheduler_->tmChangeRasterParam(1, 100, 3);
    // Exiting the empty slot with release must not touch the layer that the wave in slot 0 still
    // uses.
    scheduler_->tmExitRaster(1, true);
    EXPECT_TRUE(viewport_->isLayerInUse(kRasterLayer));
    scheduler_->tmExitRaster(0, true);
    EXPECT_FALSE(viewport_->isLayerInUse(kRasterLayer)) << "released";
    EXPECT_EQ(scheduler_->getEffectCount(), 0);
}

TEST_F(RasterWaves, AlphaPlanesShiftWithTheirPicturesOfEitherDepth) {
    for (int flags : {0, 0x80}) {
        SCOPED_TRACE(flags == 0 ? "8 bits" : "32 bits");
        // Created again in each round, because the exit at the end of the round releases it.
        makeLayer(9, 6, 2, flags);
        UxLayerSurface& p = picture(9);
        p.createAlpha(-2, true, 0);
        for (int y = 0; y < 2; ++y) {
            // Both alpha rows read 100 to 105, so each value tells which column it came from.
            for (int x = 0; x < 6; ++x) *p.alphaSurface()->pixelAddress(x, y) = static_cast<pf::BYTE>(100 + x);
        }
        // A band of one row with amplitude 3: n = 3, the bottom row takes
        // entry 0 (0) and the top row entry 1 (trunc (3 sin 120°) = 2).
        scheduler_->tmInitRaster(0, 9, 3000, 1, 3, true);
        scheduler_->tmExecRaster(0);
        tick();
        std::vector<int> alpha;
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 6; ++x) alpha.push_back(*p.alphaSurface()->pixelAddress(x, y));
        }
        // The top row comes first: moved right by 2, it loses 104 and 105 at the edge and has 0 in
        // the two columns left uncovered. The bottom row has a shift of 0 and stays.
        EXPECT_EQ(alpha, (std::vector<int>{0, 0, 100, 101, 102, 103, 100, 101, 102, 103, 104, 105}));
        scheduler_->tmExitRaster(0, true);
    }
}

TEST_F(RasterWaves, TheFrameCountedWaveDrawsEveryIntervalFromItsCursor) {
    // Built on the stack and outside the slots, so the scheduler's ticks do not drive it and the
    // test calls exec and stop itself.
    RasterProbe wave(scheduler_->view(), kRasterLayer, 8, 12);
    ASSERT_TRUE(viewport_->isLayerInUse(8));
    EXPECT_EQ(rasterBytes(picture(8)), rasterBytes(picture(kRasterLayer))) << "the target starts as the copy";
    wave.initRaster(8, 10, 2, 0);
    wave.enableExec();
    wave.setMaxLayer();
    EXPECT_EQ(wave.getCmpValue(), 8);
    std::vector<int> cursors;
    {
        // exec is called directly here, so the test holds the viewport lock itself, and gives it
        // up before stop.
        FCLock hold(viewport_->getViewportLock());
        for (int frame = 0; frame < 30; ++frame) {
            wave.exec(scheduler_->view(), 0);
            cursors.push_back(wave.cursor());
        }
    }
    EXPECT_EQ(viewport_->getLayer(8)->getLevel(), 12);
    // Every other frame two entries on; at 26 it starts over without a
    // frame.
    EXPECT_EQ(cursors[0], 2);
    EXPECT_EQ(cursors[1], 2);
    // After an even frame f the cursor is f + 2, so it gets from 2 at frame 0 to 26 at frame 24.
    // Frame 26 only resets it, and frame 28 moves on to 2 again.
    EXPECT_EQ(cursors[24], 26);
    EXPECT_EQ(cursors[26], 0);
    EXPECT_EQ(cursors[28], 2);
    EXPECT_TRUE(wave.isExec());
    wave.stop(scheduler_->view());
    // Stopping the wave also releases its target layer.
    EXPECT_FALSE(viewport_->isLayerInUse(8));
}

// ---- The tunnel ----

class Tunnel : public RasterWaves {
protected:
    static constexpr int kTexture = 20;
    static constexpr int kTarget = 21;

    // A texture of tw × th with pixel (x + 3y) mod 251, and a target.
    void makeTexture(int tw, int th) {
        makeLayer(kTexture, tw, th, 0);
        // The largest value for the sizes used here is 63 + 3 * 31 = 156, so fill values from 200
        // up can be told apart from texture pixels.
        for (int y = 0; y < th; ++y) {
            for (int x = 0; x < tw; ++x) {
                *static_cast<pf::BYTE*>(picture(kTexture).pixelAddress(x, y)) = static_cast<pf::BYTE>((x + 3 * y) % 251);
            }
        }
        // The size has to match the 30 and 20 handed to the script in reference and the loops that
        // read the table.
        makeLayer(kTarget, 30, 20, 0);
    }
    // python3's table (first two lines) and frames.
    std::vector<std::string> reference(int tw, int th, int uoff, int voff, int speed, int omega, int frames) {
        const std::string file = testing::TempDir() + "tunnel_texture_" + std::to_string(getpid()) + ".bin";
        {
            // Closed at the end of the block, before the script runs.
            std::ofstream out(file, std::ios::binary);
            const std::string bytes = rasterBytes(picture(kTexture));
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        std::string args;
        for (int v : {tw, th, 30, 20, uoff, voff, speed, omega, frames}) args += std::to_string(v) + " ";
        std::istringstream lines(commandOutput("python3 '" TEST_DATA_DIR "/tunnel_reference.py' " + args + "'" +
                                               file + "'"));
        std::remove(file.c_str());
        std::vector<std::string> out;
        for (std::string line; std::getline(lines, line);) out.push_back(line);
        return out;
    }
};

// A width that is a power of two wraps with a mask, 64 - 1 = 63; a width of 50 has mask 0 and
// wraps by modulo. Negative offsets and steps have to wrap into the texture on both paths.
TEST_F(Tunnel, TableAndFramesArePython3sAndOffsetsWrapBothWays) {
    const struct {
        const char* name;
        int tw;
        int th;
        int uoff;
        int voff;
        int speed;
        int omega;
        int widthMask;
    } cases[] = {
        {"a 64 × 32 texture (masks)", 64, 32, 0, 0, 1, 1, 63},
        {"a 50 × 30 texture (modulo)", 50, 30, 0, 0, 3, -2, 0},
        {"negative offsets, masked", 64, 32, -70, -100, -5, -3, 63},
        {"negative offsets, modulo", 50, 30, -7, -95, -4, -9, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The texture comes first, since both the script and the tunnel's constructor work from
        // it.
        makeTexture(c.tw, c.th);
        const std::vector<std::string> expected = reference(c.tw, c.th, c.uoff, c.voff, c.speed, c.omega, 4);
        // Two table lines and four frames.
        ASSERT_EQ(expected.size(), 6u);
        TunnelProbe tunnel(scheduler_->view(), kTexture, kTarget, 1);
        EXPECT_EQ(tunnel.widthMask(), c.widthMask);
        std::string us = "u";
        std::string vs = "v";
        // Builds the same text as the script's table lines: a letter, then one number per target
        // pixel, row by row.
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 30; ++x) {
                us += " " + std::to_string(tunnel.u(x, y));
                vs += " " + std::to_string(tunnel.v(x, y));
            }
        }
        EXPECT_EQ(us, expected[0]);
        EXPECT_EQ(vs, expected[1]);
        // speed takes the offset along v and omega the one along u, so the two offsets must not be
        // swapped here.
        tunnel.speed(c.speed, c.voff);
        tunnel.omega(c.omega, c.uoff);
        tunnel.enableExec();
        // Declared after the tunnel, so the lock is released before the tunnel is destroyed at the
        // end of each round.
        FCLock hold(viewport_->getViewportLock());
        for (int frame = 0; frame < 4; ++frame) {
            tunnel.exec(scheduler_->view(), 0);
            EXPECT_EQ(rasterHex(rasterBytes(picture(kTarget))), expected[2 + frame]) << "frame " << frame;
        }
        // kKeepOffset keeps the offsets.
        tunnel.speed(7, AsyncTunnel::kKeepOffset);
        EXPECT_EQ(tunnel.speed(), 7);
    }
}

TEST_F(Tunnel, AReleasedTextureDrawsNothingAndStepsSkipPixels) {
    makeTexture(64, 32);
    TunnelProbe tunnel(scheduler_->view(), kTexture, kTarget, 2);
    // Steps of 0 count as 1; otherwise the drawing would not advance from pixel to pixel.
    tunnel.step(0, 0);
    tunnel.enableExec();
    // 200 does not occur in the texture, so finding none of it afterwards proves that every target
    // pixel was written.
    picture(kTarget).fill(200, nullptr, nullptr);
    FCLock hold(viewport_->getViewportLock());
    tunnel.exec(scheduler_->view(), 0);
    const std::string drawn = rasterBytes(picture(kTarget));
    EXPECT_EQ(drawn.find(static_cast<char>(200)), std::string::npos) << "steps below 1 draw every pixel";
    viewport_->releaseLayer(kTexture, false);
    picture(kTarget).fill(201, nullptr, nullptr);
    // Repeated frames show that the tunnel looks for its texture each time and leaves the target
    // as it is while the layer is gone.
    for (int frame = 1; frame < 5; ++frame) tunnel.exec(scheduler_->view(), 0);
    EXPECT_EQ(rasterBytes(picture(kTarget)), std::string(30 * 20, static_cast<char>(201)));
    // Every other column and row.
    makeTexture(64, 32);
    // makeTexture has also created the target again, so this fill comes after it.
    picture(kTarget).fill(202, nullptr, nullptr);
    tunnel.step(2, 2);
    tunnel.exec(scheduler_->view(), 0);
    // A second frame must skip the same pixels as the first, not fill in the gaps.
    tunnel.exec(scheduler_->view(), 0);
    const std::string stepped = rasterBytes(picture(kTarget));
    // Pixels are at row * 30 + column: these three are (1, 1), (1, 0) and (0, 1), each with an odd
    // column or row, so steps of 2 leave them at 202.
    EXPECT_EQ(stepped[static_cast<std::size_t>(1 * 30 + 1)], static_cast<char>(202));
    EXPECT_EQ(stepped[static_cast<std::size_t>(0 * 30 + 1)], static_cast<char>(202));
    EXPECT_EQ(stepped[static_cast<std::size_t>(1 * 30 + 0)], static_cast<char>(202));
    tunnel.stop();
}

}  // namespace
}  // namespace effects::test
