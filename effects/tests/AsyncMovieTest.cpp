// The movie effect and the scheduler's movie slots, on clips that ffmpeg
// makes, with ffmpeg and ImageMagick as the judges of what a target shows.
// The scheduler is ticked by hand on the fake clock: each frame is let
// through by moving the clock to its time, and drawn by the next tick.
#include "effects/AsyncMovie.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "SchedulerFixture.h"
#include "animation/tests/MovieClipTools.h"
#include "effects/AsyncMovieShifter.h"
#include "platform/kernel/Clock.h"
#include "platform/testing/EventCounter.h"
#include "platform/testing/TempDrive.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "viewport/MediaTime.h"

namespace effects::test {
namespace {

using platform::testing::TempDrive;

// The largest difference of a byte between our decoding and ffmpeg's.
constexpr int kTolerance = 8;
constexpr pf::DWORD kFrameMs = 40;

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The system link with the system registers and the composite surface.
class MovieSystemLink : public TestSystemLink {
public:
    int sreg(UxAdvSystem& /*system*/, int index) override { return index == 24 ? register24.load() : 0; }
    FCVSurface24* createCompositeSurface(UxAdvSystem& /*system*/) override { return composite.get(); }
    void updateCompositeSurface(UxAdvSystem& /*system*/, bool changed) override {
        if (changed) ++compositeUpdates;
    }

    std::atomic<int> register24{0};
    std::unique_ptr<FCVSurface24> composite;
    std::atomic<int> compositeUpdates{0};
};

std::string geometry(int x, int y) {
    return (x < 0 ? "" : "+") + std::to_string(x) + (y < 0 ? "" : "+") + std::to_string(y);
}

// A 32-bit picture's block as blue, green, red bytes, rows top-down.
std::vector<unsigned char> bgrOf(const FCVSurface24& surface) {
    std::vector<unsigned char> out;
    for (int y = 0; y < std::abs(surface.getHeightSigned()); ++y) {
        for (int x = 0; x < surface.getWidth(); ++x) {
            const pf::DWORD pixel = *surface.pixelAddress(x, y);
            out.push_back(static_cast<unsigned char>(pixel));
            out.push_back(static_cast<unsigned char>(pixel >> 8));
            out.push_back(static_cast<unsigned char>(pixel >> 16));
        }
    }
    return out;
}

class MovieEffects : public SchedulerFixture {
protected:
    static void SetUpTestSuite() {
        drive_ = new TempDrive('M');
        ASSERT_TRUE(movieclips::makeClip(host("tsrc.avi"), "25", "-c:v mpeg4 -q:v 2 -an", "2"));
        // The picture above its grey copy: colour and transparency.
        int status = 0;
        movieclips::capture("ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=320x240:rate=25 -filter_complex "
                            "'[0]split[a][b];[b]hue=s=0[g];[a][g]vstack' -t 2 -c:v mpeg4 -q:v 2 -an '" +
                                host("stack.avi") + "' 2>&1",
                            &status);
        ASSERT_EQ(status, 0);
    }
    static void TearDownTestSuite() {
        decoded_.clear();
        delete drive_;
        drive_ = nullptr;
    }

    MovieEffects() {
        EffectsServices::installSystemLink(&movieLink_);
        pf::installFakeClock(1000);
        startWithoutRenderThread();
        // The first tick after the start only takes the time.
        tick();
    }
    ~MovieEffects() override {
        scheduler_->allExitMovie();
        pf::removeFakeClock();
    }

    static std::string host(const std::string& name) { return drive_->hostPath(name); }
    static std::string path(const std::string& name) { return "M:\\" + name; }
    // ffmpeg's frame n as a PNG file, and as the player keeps it (rows
    // bottom-up). The suite's clips never change, so ffmpeg decodes a frame
    // once a suite: a PNG already made is taken again, and so are the bytes.
    static std::string framePng(const std::string& clip, int n) {
        const std::string png = host(clip + "." + std::to_string(n) + ".png");
        if (std::FILE* made = std::fopen(png.c_str(), "rb")) {
            std::fclose(made);
            return png;
        }
        movieclips::capture("ffmpeg -nostdin -v error -y -i '" + host(clip) + "' -vf 'select=eq(n\\," +
                            std::to_string(n) + ")' -frames:v 1 '" + png + "'");
        return png;
    }
    static std::vector<unsigned char> keptForm(const std::string& clip, int n, int width, int height) {
        const std::string key = clip + "." + std::to_string(n);
        auto found = decoded_.find(key);
        if (found == decoded_.end()) found = decoded_.emplace(key, movieclips::frameBgr(host(clip), n)).first;
        return movieclips::flipRows(found->second, width, height);
    }
    // ImageMagick's composition of frame n at (x, y) on a black picture.
    static std::vector<unsigned char> composed(const std::string& clip, int n, int width, int height, int x, int y) {
        const std::string bytes = movieclips::capture(
            "convert -size " + std::to_string(width) + "x" + std::to_string(height) + " xc:black '" +
            framePng(clip, n) + "' -geometry " + geometry(x, y) + " -composite -type TrueColor -depth 8 bgr:-");
        return std::vector<unsigned char>(bytes.begin(), bytes.end());
    }

    AsyncMovie* movie(int id = 0) const { return scheduler_->movieAt(id); }

    // Moves the clock on to frame n of the run (started at the first tick,
    // at startClock_), waits until the player keeps it (woken by each frame
    // it keeps), and ticks.
    void drawFrame(const std::string& clip, int n, int width = 320, int height = 240) {
        const pf::DWORD due = startClock_ + n * kFrameMs + 5;
        if (pf::timeGetTime() < due) pf::advanceFakeClock(due - pf::timeGetTime());
        const std::vector<unsigned char> expected = keptForm(clip, n, width, height);
        ASSERT_EQ(expected.size(), static_cast<std::size_t>(width) * height * 3);
        const auto keeps = [&] {
            std::vector<unsigned char> kept;
            movie()->getMovie()->readFrame([&](const pf::BYTE* bits, const pf::BITMAPINFOHEADER& header) {
                kept.assign(bits, bits + header.biSizeImage);
            });
            return movieclips::largestDifference(kept, expected) <= kTolerance;
        };
        // The count is read before each look, so that a frame kept after
        // the look still ends the wait.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        bool came = false;
        for (;;) {
            const int seen = keptFrames_.count();
            if ((came = keeps())) break;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !keptFrames_.waitFor(seen + 1, left)) {
                came = keeps();
                break;
            }
        }
        ASSERT_TRUE(came) << "frame " << n << " never came";
        tick();
    }
    // initMovie and execMovie, then the first tick, which opens the movie.
    void startMovie(int layer, const std::string& clip, int x, int y, int width, int height, pf::DWORD flags = 0) {
        scheduler_->initMovie(0, layer, path(clip).c_str(), x, y, width, height, false, flags);
        ASSERT_NE(movie(), nullptr);
        movie()->setWatcher([this] { keptFrames_.add(); });
        scheduler_->execMovie(0, true);
        startClock_ = pf::timeGetTime();
        tick();
        ASSERT_EQ(movie()->getMovie()->getState(), UxRenderMovie::kRunning);
    }
    void make32BitLayer(int index, int width, int height) {
        viewport_->createLayer(index, width, height, 0, 0, width, height, 0, 0, width, height, 0, 0, -2, 16, -1,
                               0x80);
    }

    static TempDrive* drive_;
    // ffmpeg's frames by "<clip>.<n>", decoded once a suite.
    static std::map<std::string, std::vector<unsigned char>> decoded_;
    MovieSystemLink movieLink_;
    pf::DWORD startClock_ = 0;
    // Raised by the started movie with each frame its player keeps.
    platform::testing::EventCounter keptFrames_;
};

TempDrive* MovieEffects::drive_ = nullptr;
std::map<std::string, std::vector<unsigned char>> MovieEffects::decoded_;

TEST_F(MovieEffects, FramesReachTheTargetsAtTheirPlace) {
    struct Case {
        const char* name;
        int layer;  // -1 the base picture (or with flag 1 the composite surface)
        int targetWidth, targetHeight;
        int x, y;
        pf::DWORD flags;
        // Where ImageMagick places the frame.
        int oracleX, oracleY;
    };
    const Case cases[] = {
        {"a layer, inside", 5, 400, 300, 30, 20, 0, 30, 20},
        {"a layer, cut at its top-left", 5, 400, 300, -10, -5, 0, -10, -5},
        {"a layer, cut at its bottom-right", 5, 400, 300, 200, 150, 0, 200, 150},
        {"a layer of the frame's size, at its corner", 5, 320, 240, 30, 20, 0, 0, 0},
        {"the base picture", -1, 400, 300, 30, 20, 0, 30, 20},
        {"the composite surface", -1, 400, 300, 30, 20, AsyncMovie::kTargetExtraCg, 30, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FCVSurface24* target = nullptr;
        if (c.layer >= 0) {
            make32BitLayer(c.layer, c.targetWidth, c.targetHeight);
            target = viewport_->getLayer(c.layer)->getSurface().surface24();
        } else if (c.flags & AsyncMovie::kTargetExtraCg) {
            movieLink_.composite = std::make_unique<FCVSurface24>();
            movieLink_.composite->create(c.targetWidth, c.targetHeight);
            target = movieLink_.composite.get();
        } else {
            viewport_->createLayerBase(c.targetWidth, c.targetHeight);
            target = viewport_->getBasePicture();
        }
        ASSERT_NE(target, nullptr);
        movieLink_.compositeUpdates = 0;
        startMovie(c.layer, "tsrc.avi", c.x, c.y, 0, 0, c.flags);
        for (int n : {0, 12}) {
            viewport_->clearDirtyRects();
            drawFrame("tsrc.avi", n);
            EXPECT_LE(movieclips::largestDifference(bgrOf(*target), composed("tsrc.avi", n, c.targetWidth,
                                                                             c.targetHeight, c.oracleX, c.oracleY)),
                      kTolerance)
                << "frame " << n;
            // initMovie's 0 sizes are the viewport's client size: the
            // rectangle from (x, y), within the viewport.
            const std::vector<FCRect> dirty = viewport_->getDirtyRects();
            if (c.x >= kWidth || c.y >= kHeight) {
                EXPECT_TRUE(dirty.empty()) << "outside the viewport";
                continue;
            }
            ASSERT_FALSE(dirty.empty());
            EXPECT_EQ(dirty.front().getLeft(), std::max(c.x, 0));
            EXPECT_EQ(dirty.front().getTop(), std::max(c.y, 0));
            EXPECT_GE(dirty.front().getRight(), std::min(c.x + kWidth, kWidth));
            EXPECT_LE(dirty.front().getRight(), c.x + kWidth);
            EXPECT_GE(dirty.front().getBottom(), std::min(c.y + kHeight, kHeight));
            EXPECT_LE(dirty.front().getBottom(), c.y + kHeight);
        }
        if (c.flags & AsyncMovie::kTargetExtraCg) EXPECT_EQ(movieLink_.compositeUpdates.load(), 2);
        else EXPECT_EQ(movieLink_.compositeUpdates.load(), 0);
        // No new frame: nothing drawn, nothing dirty.
        viewport_->clearDirtyRects();
        tick();
        EXPECT_TRUE(viewport_->getDirtyRects().empty());
        scheduler_->exitMovieEx(0, 0);
        EXPECT_FALSE(scheduler_->isMovie(0));
        if (c.layer >= 0) viewport_->releaseLayer(c.layer, false);
    }
    viewport_->releaseLayerBase();
}

TEST_F(MovieEffects, AnEightBitLayerTakesTheNearestEntriesOfItsPalette) {
    // A 6 × 6 × 6 cube and 40 greys.
    std::vector<pf::RGBQUAD> palette(256);
    std::string raw;
    for (int i = 0; i < 256; ++i) {
        const int r = i < 216 ? (i / 36) * 51 : (i - 216) * 255 / 39;
        const int g = i < 216 ? (i / 6 % 6) * 51 : r;
        const int b = i < 216 ? (i % 6) * 51 : r;
        palette[i] = pf::RGBQUAD{static_cast<pf::BYTE>(b), static_cast<pf::BYTE>(g), static_cast<pf::BYTE>(r), 0};
        raw += {static_cast<char>(r), static_cast<char>(g), static_cast<char>(b)};
    }
    viewport_->createLayer(7, 400, 300, 0, 0, 400, 300, 0, 0, 400, 300, 0, 0, -2, 16, -1, 0);
    UxLayerSurface& layer = viewport_->getLayer(7)->getSurface();
    ASSERT_EQ(layer.getKind(), UxLayerSurface::k8Bit);
    layer.surface8()->setPalette(palette.data(), 0, 256);

    startMovie(7, "tsrc.avi", 40, 30, -1, -1);
    drawFrame("tsrc.avi", 5);

    // ImageMagick maps ffmpeg's frame to the same palette.
    {
        FILE* file = std::fopen(host("palette.rgb").c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(raw.data(), 1, raw.size(), file);
        std::fclose(file);
    }
    movieclips::capture("convert -size 256x1 -depth 8 rgb:'" + host("palette.rgb") + "' '" + host("palette.png") +
                        "'");
    const std::string mapped = movieclips::capture("convert '" + framePng("tsrc.avi", 5) + "' +dither -remap '" +
                                                   host("palette.png") + "' -depth 8 rgb:-");
    ASSERT_EQ(mapped.size(), 320u * 240 * 3);
    int differing = 0;
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) {
            const pf::RGBQUAD& entry = palette[layer.surface8()->getPixel(40 + x, 30 + y)];
            const auto* expected = reinterpret_cast<const unsigned char*>(mapped.data()) + 3 * (y * 320 + x);
            if (entry.rgbRed != expected[0] || entry.rgbGreen != expected[1] || entry.rgbBlue != expected[2])
                ++differing;
        }
    }
    // Colours that lie between two entries may go either way after a
    // decoding that differs by a few steps.
    EXPECT_LT(differing, 320 * 240 / 50) << differing << " pixels differ";
    EXPECT_EQ(layer.surface8()->getPixel(39, 30), 0) << "left of the frame";
    EXPECT_EQ(layer.surface8()->getPixel(40, 270), 0) << "below the frame";
}

TEST_F(MovieEffects, ModeOneTakesTheTransparencyFromTheLowerHalf) {
    make32BitLayer(4, 320, 240);
    UxLayerSurface& layer = viewport_->getLayer(4)->getSurface();
    layer.createAlpha(-2, true, 0);
    FCVSurface24& target = *layer.surface24();
    ASSERT_TRUE(target.isAlphaEnabled());

    startMovie(4, "stack.avi", 0, 0, 0, 0);
    UxRenderControlParam clip;
    const std::int64_t start = 0, end = 20000000;
    clip.setRange(&start, &end, nullptr, nullptr);
    clip.setFlags(1u << UxRenderControlParam::kRenderModeShift);
    scheduler_->controlMovie(0, clip, true, 0);
    // The switch goes back to the start.
    startClock_ = pf::timeGetTime();
    tick();
    drawFrame("stack.avi", 9, 320, 480);

    const std::string png = framePng("stack.avi", 9);
    const std::string colour =
        movieclips::capture("convert '" + png + "' -crop 320x240+0+0 +repage -depth 8 bgr:-");
    const std::string alpha = movieclips::capture("convert '" + png +
                                                  "' -crop 320x240+0+240 +repage -channel B -separate -depth 8 gray:-");
    ASSERT_EQ(alpha.size(), 320u * 240);
    EXPECT_LE(movieclips::largestDifference(bgrOf(target), std::vector<unsigned char>(colour.begin(), colour.end())),
              kTolerance);
    std::vector<unsigned char> planes;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) planes.push_back(*target.getAlphaSurface()->pixelAddress(x, y));
    EXPECT_LE(movieclips::largestDifference(planes, std::vector<unsigned char>(alpha.begin(), alpha.end())),
              kTolerance);
}

TEST_F(MovieEffects, ModeThreeDrawsNothingAndAsksNoRedraw) {
    make32BitLayer(4, 320, 240);
    startMovie(4, "tsrc.avi", 0, 0, 0, 0);
    UxRenderControlParam clip;
    const std::int64_t start = 0, end = 20000000;
    clip.setRange(&start, &end, nullptr, nullptr);
    clip.setFlags(UxRenderControlParam::kRenderModeMask);
    scheduler_->controlMovie(0, clip, true, 0);
    startClock_ = pf::timeGetTime();
    tick();
    viewport_->clearDirtyRects();
    const std::vector<unsigned char> before = bgrOf(*viewport_->getLayer(4)->getSurface().surface24());
    drawFrame("tsrc.avi", 6);
    drawFrame("tsrc.avi", 7);
    EXPECT_TRUE(viewport_->getDirtyRects().empty());
    EXPECT_EQ(bgrOf(*viewport_->getLayer(4)->getSurface().surface24()), before);
}

TEST_F(MovieEffects, AReleasedLayerIsNotDrawnAndAMissingFileEndsAtTheSecondTick) {
    make32BitLayer(4, 320, 240);
    startMovie(4, "tsrc.avi", 0, 0, 0, 0);
    viewport_->releaseLayer(4, false);
    viewport_->clearDirtyRects();
    drawFrame("tsrc.avi", 3);
    EXPECT_TRUE(viewport_->getDirtyRects().empty());
    EXPECT_TRUE(movie()->isExec());
    scheduler_->exitMovieEx(0, 0);

    scheduler_->initMovie(0, -1, path("missing.avi").c_str(), 0, 0, 0, 0, false, 0);
    scheduler_->execMovie(0, true);
    tick();
    EXPECT_TRUE(movie()->isExec());
    tick();
    EXPECT_FALSE(movie()->isExec());
    scheduler_->exitMovieEx(0, 1);
    EXPECT_FALSE(scheduler_->isMovie(0));
}

// A player on its own, with the frame numbers that it keeps.
class CountingPlayer : public AsyncMovie::UxPelorinMovie {
public:
    ~CountingPlayer() override { close(); }
    std::vector<pf::DWORD> kept() {
        std::lock_guard<std::mutex> hold(lock_);
        return kept_;
    }

protected:
    void onFrame(pf::DWORD frame, double sampleTime, const std::shared_ptr<const pf::MoviePicture>& picture) override {
        AsyncMovie::UxPelorinMovie::onFrame(frame, sampleTime, picture);
        int mode = 0;
        if (takeNewFrame(mode)) {
            std::lock_guard<std::mutex> hold(lock_);
            kept_.push_back(frame);
        }
    }

private:
    std::mutex lock_;
    std::vector<pf::DWORD> kept_;
};

TEST_F(MovieEffects, TheDivisorKeepsEveryNthFrameAndComesFromRegister24) {
    AsyncMovie owner(scheduler_->view(), "", false, 0, 0, 0, 0, -1, nullptr, nullptr, 0);
    struct Case {
        pf::DWORD divisor;
        pf::DWORD step;
    };
    for (const Case c : {Case{2, 2}, Case{0, 1}, Case{3, 3}}) {
        SCOPED_TRACE(c.divisor);
        CountingPlayer player;
        EXPECT_EQ(player.getBaseFrame(), 2u) << "as made";
        player.m_owner = &owner;
        player.setBaseFrame(c.divisor);
        ASSERT_EQ(player.openGraph(path("tsrc.avi").c_str()), 0);
        player.run(false);
        pf::advanceFakeClock(5000);
        ASSERT_TRUE(eventually([&] { return !player.checkEvents(); }));
        std::vector<pf::DWORD> expected;
        for (pf::DWORD n = 0; n < 50; n += c.step) expected.push_back(n);
        EXPECT_EQ(player.kept(), expected);
    }
    // Bits 12 to 15 of register 24, plus one.
    for (const auto& [value, divisor] : std::vector<std::pair<int, pf::DWORD>>{{0, 1}, {0x1000, 2}, {0x23FFF, 4},
                                                                               {0xF000, 16}}) {
        movieLink_.register24 = value;
        scheduler_->initMovie(3, -1, "x.avi", 0, 0, 0, 0, false, 0);
        EXPECT_EQ(scheduler_->movieAt(3)->getMovie()->getBaseFrame(), divisor) << value;
    }
    scheduler_->setMovieBaseFrame(3, 0);
    EXPECT_EQ(scheduler_->movieAt(3)->getMovie()->getBaseFrame(), 1u);
    scheduler_->exitMovie(3, false);
}

TEST_F(MovieEffects, SlotsAndShifters) {
    // Bad ids do nothing.
    scheduler_->initMovie(8, -1, "x.avi", 0, 0, 0, 0, false, 0);
    scheduler_->initMovie(-1, -1, "x.avi", 0, 0, 0, 0, false, 0);
    for (int slot = 0; slot < UxAsyncSubsystem::kSlotCount; ++slot) EXPECT_EQ(scheduler_->tmSlot(slot), nullptr);
    scheduler_->initMovie(2, 9, "x.avi", 0, 0, 0, 0, false, 0);
    EXPECT_EQ(scheduler_->tmSlot(88), scheduler_->movieAt(2));
    EXPECT_EQ(scheduler_->movieAt(2)->who(), 22);
    scheduler_->movieAt(2)->setMaxLayer();
    EXPECT_EQ(scheduler_->movieAt(2)->getCmpValue(), 9);

    // Shifter texts.
    struct Text {
        const char* text;
        bool valid;
        const char* name;
        std::int64_t offset;
    };
    const Text texts[] = {
        {"voice, 0.1.0", true, "voice", 10000000},
        {" \tvoice\t , 0.1.12 , 25 ", true, "voice", 14800010},
        {"voice, 0.0.0", false, "", 0},
        {"voice", false, "", 0},
        {", 0.1.0", false, "", 0},
        {nullptr, false, "", 0},
    };
    for (const Text& t : texts) {
        SCOPED_TRACE(t.text != nullptr ? t.text : "null");
        scheduler_->createMovieShifter(1, "old, 0.2.0");
        scheduler_->createMovieShifter(1, t.text);
        AsyncMovieShifter shifter;
        EXPECT_EQ(scheduler_->getMovieShifter(1, shifter), t.valid);
        EXPECT_EQ(shifter.m_index, t.valid ? 1 : -1);
        EXPECT_STREQ(shifter.m_register.getText(), t.name);
        EXPECT_EQ(shifter.m_offset, t.offset);
    }
    AsyncMovieShifter out;
    EXPECT_FALSE(scheduler_->getMovieShifter(8, out));
    EXPECT_FALSE(scheduler_->getMovieShifter(-1, out));
    for (int id = 0; id < 8; ++id) scheduler_->createMovieShifter(id, "r, 0.1.0");
    scheduler_->destroyMovieShifter(8);
    scheduler_->destroyMovieShifter(3);
    for (int id = 0; id < 8; ++id) EXPECT_EQ(scheduler_->getMovieShifter(id, out), id != 3) << id;
    scheduler_->destroyMovieShifter(-1);
    for (int id = 0; id < 8; ++id) EXPECT_FALSE(scheduler_->getMovieShifter(id, out)) << id;

    // controlMovie with and without the shifter flag.
    scheduler_->createMovieShifter(2, "r, 0.1.0");
    scheduler_->initMovie(2, -1, path("tsrc.avi").c_str(), 0, 0, 0, 0, false, 0);
    scheduler_->execMovie(2, true);
    tick();
    UxRenderControlParam clip;
    const std::int64_t start = 2000000, end = 6000000;
    clip.setRange(&start, &end, nullptr, nullptr);
    clip.setFlags(UxRenderControlParam::kAtPassEnd);
    struct Control {
        pf::DWORD flags;
        bool immediate;
        std::int64_t queuedStart;
        bool stored;
    };
    for (const Control c : {Control{0x101, true, 12000000, true}, Control{0x100, false, 2000000, true},
                            Control{0x1, true, 2000000, false}}) {
        SCOPED_TRACE(c.flags);
        scheduler_->createMovieShifter(2, "r, 0.1.0");
        ASSERT_TRUE(scheduler_->getMovieShifter(2, out));
        out.m_param.reset();
        scheduler_->controlMovie(2, clip, c.immediate, c.flags);
        EXPECT_EQ(scheduler_->movieAt(2)->getMovie()->getNext().getStart(), c.queuedStart);
        AsyncMovieShifter shifter;
        ASSERT_TRUE(scheduler_->getMovieShifter(2, shifter));
        if (c.stored) {
            EXPECT_EQ(shifter.m_param.getStart(), 2000000) << "stored unmoved";
            EXPECT_EQ(shifter.m_immediate, c.immediate);
        }
    }
    // The shifter's own operations.
    AsyncMovieShifter shifter;
    ASSERT_TRUE(scheduler_->getMovieShifter(2, shifter));
    shifter.shift(0);
    EXPECT_EQ(shifter.m_param.getStart(), 2000000);
    shifter.shift(1);
    EXPECT_EQ(shifter.m_param.getStart(), 12000000);
    shifter.setSwitch(2);
    EXPECT_FALSE(shifter.m_immediate);
    EXPECT_EQ(shifter.m_param.getFlags() & 3, 2u);
    shifter.setSwitch(4);
    EXPECT_TRUE(shifter.m_immediate);
    EXPECT_EQ(shifter.m_param.getFlags() & 3, 0u);
    shifter.clear();
    EXPECT_FALSE(shifter.isValid());
    EXPECT_EQ(shifter.m_param.getStart(), 12000000) << "the clip stays";

    // The exception entry abandons every movie and clears the shifters.
    scheduler_->exceptionTm();
    for (int id = 0; id < 8; ++id) EXPECT_FALSE(scheduler_->isMovie(id));
    EXPECT_FALSE(scheduler_->getMovieShifter(2, out));
}

// The render thread's pace for the exits, set by the movie's decoder. The
// render thread's sleeps move the fake clock, and the decoder lets a frame
// through once the clock reaches it; left alone, the render thread runs
// the clock ahead of a decoder that a loaded machine holds back, and the
// frames then land in bursts between two polls. From extension slot 0,
// before the scheduler's tick, each work tick waits here until the player
// holds the frame due at the movie's position and has tested it against
// the clip, so that every poll sees exactly the frames that are due. Once
// the watched movie runs, it is also held where it stands until its exit
// is asked (or the test lets it go), so that the request comes at a known
// point of the clip however late the test thread gets to it.
class MovieExitPacer {
public:
    // The clip's frame count and its first frame as the player keeps it
    // (rows bottom-up).
    MovieExitPacer(UxAsyncSubsystem& scheduler, std::int64_t frameCount, std::vector<unsigned char> firstFrame)
        : scheduler_(scheduler), frameCount_(frameCount), firstFrame_(std::move(firstFrame)) {}

    static std::uint32_t pace(FCLayerViewport* /*viewport*/, std::uintptr_t self) {
        reinterpret_cast<MovieExitPacer*>(self)->waitForTheDueFrame();
        return 0;
    }
    // Before the movie's execMovie: the movie to pace, and whether it runs
    // on without an exit request. The movie wakes the pacer with every frame
    // its player keeps and every exit request.
    void watch(AsyncMovie* movie, bool letGo) {
        movie->setWatcher([this] { wake(); });
        letGo_ = letGo;
        watched_ = movie;
        wake();
    }
    // Every wait ends at once from now on.
    void close() {
        closed_ = true;
        wake();
    }
    bool timedOut() const { return timedOut_.load(); }

private:
    void wake() {
        {
            std::lock_guard<std::mutex> hold(wakeLock_);
            ++wakes_;
        }
        woken_.notify_all();
    }
    void waitForTheDueFrame() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (;;) {
            std::uint64_t seen = 0;
            {
                std::lock_guard<std::mutex> hold(wakeLock_);
                seen = wakes_;
            }
            std::vector<unsigned char> kept;
            std::int64_t due = 0;
            {
                // The watched movie is the scheduler's only effect: while it
                // is listed it is alive, since exitMovieEx takes it from the
                // list under this lock before it deletes it.
                FCLock hold(scheduler_.lockObject());
                AsyncMovie* movie = watched_.load();
                if (closed_.load() || movie == nullptr || scheduler_.getEffectCount() == 0) return;
                UxRenderMovie& player = *movie->getMovie();
                if (player.getState() != UxRenderMovie::kRunning) return;
                const bool asked = letGo_.load() || movie->isAbort() || movie->isCpEnd();
                if (asked && hasTestedTheDueFrame(player, due)) {
                    if (due > 0) return;
                    // Only copied under the player's frame lock, which the
                    // decoder's thread takes for every frame.
                    player.readFrame([&](const pf::BYTE* bits, const pf::BITMAPINFOHEADER& header) {
                        kept.assign(bits, bits + header.biSizeImage);
                    });
                }
            }
            if (!kept.empty() && movieclips::largestDifference(kept, firstFrame_) <= kTolerance) return;
            // Until the next frame or request.
            std::unique_lock<std::mutex> hold(wakeLock_);
            if (!woken_.wait_until(hold, end, [&] { return wakes_ != seen; })) {
                timedOut_ = true;
                return;
            }
        }
    }
    // The frame due at the player's position; whether the player has tested
    // it against the clip (and so has kept it). Frame 0 of a seek may come
    // before the seek is recorded and go untested (no connection point lies
    // at 0): for it the frame kept is compared instead.
    bool hasTestedTheDueFrame(UxRenderMovie& player, std::int64_t& due) const {
        std::int64_t position = 0;
        std::int64_t stop = 0;
        if (!player.getPositions(position, stop)) return false;
        due = std::min(position / kFrameUnits, frameCount_ - 1);
        if (due == 0) return true;
        const std::int64_t tested = player.getPlaying().getLastPos();
        return tested != UxRenderControlParam::kUnset && (tested + kFrameUnits / 2) / kFrameUnits >= due;
    }

    // A frame of the 25-frame clip in 100-ns units.
    static constexpr std::int64_t kFrameUnits = 400000;
    UxAsyncSubsystem& scheduler_;
    const std::int64_t frameCount_;
    const std::vector<unsigned char> firstFrame_;
    std::atomic<AsyncMovie*> watched_{nullptr};
    std::atomic<bool> letGo_{false};
    std::atomic<bool> closed_{false};
    std::atomic<bool> timedOut_{false};
    // Counts the wakes: frames, requests, a new watch, the close.
    std::mutex wakeLock_;
    std::condition_variable woken_;
    std::uint64_t wakes_ = 0;
};

// The exits on the render thread, whose sleeps move the fake clock, paced
// by the decoder as above.
class MovieExits : public SchedulerFixture {
protected:
    static void SetUpTestSuite() {
        drive_ = new TempDrive('N');
        ASSERT_TRUE(movieclips::makeClip(drive_->hostPath("two.avi"), "25", "-c:v mpeg4 -q:v 5 -an", "2"));
    }
    static void TearDownTestSuite() {
        delete drive_;
        drive_ = nullptr;
    }
    MovieExits() { pf::installFakeClock(1000); }
    ~MovieExits() override {
        if (pacer_ != nullptr) {
            pacer_->close();
            viewport_->clearExtensionProc(0);
        }
        scheduler_->stop();
        pf::removeFakeClock();
    }
    // Every frame of the clip as ffmpeg decodes it, rows top-down.
    static std::vector<std::vector<unsigned char>> allFrames() {
        const std::string all = movieclips::capture("ffmpeg -nostdin -v error -i '" + drive_->hostPath("two.avi") +
                                                    "' -f rawvideo -pix_fmt bgr24 -");
        const std::size_t frameBytes = 320 * 240 * 3;
        std::vector<std::vector<unsigned char>> frames;
        for (std::size_t n = 0; (n + 1) * frameBytes <= all.size(); ++n)
            frames.emplace_back(all.begin() + static_cast<std::ptrdiff_t>(n * frameBytes),
                                all.begin() + static_cast<std::ptrdiff_t>((n + 1) * frameBytes));
        return frames;
    }
    // The pacer in slot 0, then the scheduler and its render thread.
    void startPaced(const std::vector<std::vector<unsigned char>>& frames) {
        pacer_ = std::make_unique<MovieExitPacer>(*scheduler_, static_cast<std::int64_t>(frames.size()),
                                                  movieclips::flipRows(frames.front(), 320, 240));
        viewport_->setExtensionProc(0, MovieExitPacer::pace, reinterpret_cast<std::uintptr_t>(pacer_.get()));
        scheduler_->start(50);
    }

    static TempDrive* drive_;
    std::unique_ptr<MovieExitPacer> pacer_;
};

TempDrive* MovieExits::drive_ = nullptr;

// The frame of the clip that a picture shows: the one closest to it; -1
// for a black picture.
int closestFrame(const std::vector<std::vector<unsigned char>>& frames, const std::vector<unsigned char>& shown) {
    if (std::all_of(shown.begin(), shown.end(), [](unsigned char byte) { return byte == 0; })) return -1;
    int best = -1;
    long long bestDistance = 0;
    for (std::size_t n = 0; n < frames.size(); ++n) {
        long long distance = 0;
        for (std::size_t i = 0; i < shown.size() && i < frames[n].size(); ++i)
            distance += std::abs(static_cast<int>(frames[n][i]) - static_cast<int>(shown[i]));
        if (best < 0 || distance < bestDistance) {
            best = static_cast<int>(n);
            bestDistance = distance;
        }
    }
    return best;
}

TEST_F(MovieExits, TwoStopsAtAConnectionPointOneAtTheEndZeroAtOnce) {
    const std::vector<std::vector<unsigned char>> frames = allFrames();
    ASSERT_EQ(frames.size(), 50u);
    startPaced(frames);
    struct Case {
        pf::DWORD flags;
        int first, last;  // the last frame drawn lies between these
    };
    // The clip below is taken over one work tick after the movie's start
    // (at most 50 ms in, so at frame 0 or 1), and starts again from frame
    // 0. Its connection point at 0.5 s is passed with frame 12 (the frames'
    // point is 12.5, truncated), so a stop at the point draws frame 12 last
    // (13 where one tick let frames 12 and 13 through together); a stop at
    // once comes with the take-over and draws the frame of the start.
    for (const Case c : {Case{2, 12, 13}, Case{1, 49, 49}, Case{0, 0, 1}}) {
        SCOPED_TRACE(c.flags);
        viewport_->createLayerBase(320, 240);
        scheduler_->initMovie(0, -1, "N:\\two.avi", 0, 0, 0, 0, false, 0);
        pacer_->watch(scheduler_->movieAt(0), c.flags == 1);
        scheduler_->execMovie(0, true);
        // A clip with a connection point at 0.5 s, taken over at once.
        UxRenderControlParam clip;
        const std::int64_t start = 0, end = 20000000;
        clip.setRange(&start, &end, nullptr, nullptr);
        clip.addConnectPoint("0.0.500", true);
        ASSERT_TRUE(eventually([&] {
            return scheduler_->movieAt(0)->getMovie()->getState() == UxRenderMovie::kRunning;
        }));
        scheduler_->controlMovie(0, clip, true, 0);
        scheduler_->exitMovieEx(0, c.flags);
        EXPECT_FALSE(scheduler_->isMovie(0));
        FCLock hold(viewport_->getViewportLock());
        const int shown = closestFrame(frames, bgrOf(*viewport_->getBasePicture()));
        EXPECT_GE(shown, c.first);
        EXPECT_LE(shown, c.last);
    }
    // execMovie without async waits for the end.
    viewport_->createLayerBase(320, 240);
    scheduler_->initMovie(1, -1, "N:\\two.avi", 0, 0, 0, 0, false, 0);
    pacer_->watch(scheduler_->movieAt(1), true);
    scheduler_->execMovie(1, false);
    EXPECT_FALSE(scheduler_->isMovie(1));
    EXPECT_FALSE(pacer_->timedOut());
    FCLock hold(viewport_->getViewportLock());
    EXPECT_EQ(closestFrame(frames, bgrOf(*viewport_->getBasePicture())), 49);
}

}  // namespace
}  // namespace effects::test
