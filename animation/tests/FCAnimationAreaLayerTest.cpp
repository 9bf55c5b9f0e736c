// A real area on a layer stepped by the viewport's render thread, and an
// area following a voice that plays on a channel of the capture backend:
// it runs while the blocks are heard, rests on its first frames while they
// are silent, and stops on them when the channel stops.
#include "animation/FCAnimationArea.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "animation/FCAnimationSequence.h"
#include "audio/FCWaveDevice.h"
#include "audio/FCWaveNotify.h"
#include "foundation/FCLock.h"
#include "platform/sound/SoundBackend.h"
#include "platform/testing/TempDrive.h"
#include "surface/FCAnimationSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// Three 4 × 4 cells filled with indexes 1, 2 and 3.
void makeLayerAreaCells(FCAnimationSurface& cells) {
    // Cell n is filled with index n + 1, so the letters a, b and c of a sequence show up as pixel
    // values 1, 2 and 3.
    for (int n = 0; n < 3; ++n) cells.add(FCVSurface(4, 4, n + 1), FCAnimationSurfaceContainer::kOpaque);
}

// Polls the condition every 2 ms on the calling thread and gives up after ten seconds, so a failed
// step ends as a false result rather than a hang. The condition is tried before the clock, and it
// has to take whatever locks its own reads need.
bool waitForLayerArea(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

TEST(FCAnimationAreaOnALayer, TheRenderThreadStepsItAndComposesWhatItDrew) {
    constexpr int kLayer = 3;
    FCLayerViewport viewport(nullptr, FCString("view"), 0, 0, 32, 32);
    viewport.createLayerBase(32, 32);
    viewport.getBasePicture()->fill(0x00102030);
    viewport.createLayer(kLayer, 16, 16, 0, 0, 16, 16, 8, 8, 16, 16, 0, 0, -2, 16, -1, 0);
    FCLayerSurface* layer = viewport.getLayer(kLayer);
    ASSERT_NE(layer, nullptr);
    layer->setVisible(true);
    UxLayerSurface& picture = layer->getSurface();
    // Indexes 1 and 2 colour the cells a and b, and 7 is the layer's own fill. All three differ,
    // so one composed pixel tells which of them is on show.
    picture.setPaletteColor(1, 0xE0, 0x20, 0x10);
    picture.setPaletteColor(2, 0x10, 0xC0, 0x40);
    picture.setPaletteColor(7, 0x40, 0x40, 0x40);
    picture.fill(7, nullptr, nullptr);

    FCAnimationSurface cells;
    makeLayerAreaCells(cells);
    FCAnimationSequence steps;
    // The dots put steps between the two letters, which gives the 2 ms poll below time to see a
    // before b replaces it. The 1 makes the sequence end by itself, which the wait for an empty
    // layer relies on.
    steps.setSequence("a.......b", 1);
    FCAnimationArea area;
    area.setPosition(4, 4);
    area.relateContainer("c", &cells, &steps, 0, 0, 0, 1);
    viewport.attachAnimation(kLayer, &area, true);
    EXPECT_EQ(area.getTarget(), &picture);
    EXPECT_EQ(viewport.getAnimationCount(kLayer), 1);

    // The layer's picture at (4, 4) is the view's (12, 12).
    auto shown = [&] {
        // The render thread composes into the same surface. The lock is taken afresh for each
        // reading and released between polls, so that thread can go on composing. View pixel (13,
        // 13) is layer pixel (5, 5), one in from the corner of the area's cell.
        FCLock hold(viewport.getViewportLock());
        return viewport.getSurface().getPixel(13, 13) & 0xFFFFFF;
    };
    // The view composed once; from then on only what the area changed.
    viewport.invalidate(FCRect(0, 0, 32, 32), false);
    viewport.compose(false);
    ASSERT_EQ(shown(), 0x404040u);
    viewport.start(20);
    // The expected colours are read back from the picture's palette, so the comparison does not
    // depend on how it packs the three channels.
    const pf::DWORD a = picture.surface8()->getPaletteColor(1);
    const pf::DWORD b = picture.surface8()->getPaletteColor(2);
    EXPECT_TRUE(waitForLayerArea([&] { return shown() == a; })) << "a composed";
    EXPECT_TRUE(waitForLayerArea([&] { return shown() == b; })) << "b composed";
    EXPECT_TRUE(waitForLayerArea([&] { return viewport.getAnimationCount(kLayer) == 0; }))
        << "the ended area left the layer";
    // The area, its steps and its cells are declared after the viewport and so are destroyed
    // before it. The render thread has to be stopped first, also when a wait above timed out with
    // the area still attached.
    viewport.stopRenderThread();
    EXPECT_FALSE(area.isRunning()) << "stepped by the layer, never on its own thread";
    FCLock hold(viewport.getViewportLock());
    EXPECT_EQ(viewport.getSurface().getPixel(13, 13) & 0xFFFFFF, b) << "the last frame stays";
    // View pixel (11, 13) is layer pixel (3, 5), one column left of the cell.
    EXPECT_EQ(viewport.getSurface().getPixel(11, 13) & 0xFFFFFF, 0x404040u) << "the layer's own pixels beside";
}

// The channel's listener: hands each notice to the area, then notes what
// the area does (the picture only while the area's thread rests).
class AreaVoice : public FCWaveNotify {
public:
    // The area's state just after it handled one notice.
    struct Block {
        bool heard;
        bool running;
        bool paused;
        int shown;  // -1 while running
    };

    // Keeps references, so the area and the picture must outlive the listener.
    AreaVoice(FCAnimationArea& area, const FCVSurface& picture) : area_(area), picture_(picture) {}

    // The area handles the notice first, so the entry records what the notice led to and not the
    // state before it.
    void onSound(int value) override {
        area_.onSound(value);
        note(true);
    }
    void onSilent(int value) override {
        area_.onSilent(value);
        note(false);
    }
    // The flag is set last: once stopped() returns true, the area's own onStop has returned and
    // the test can look at its final state.
    void onStop(bool requested) override {
        area_.onStop(requested);
        std::lock_guard<std::mutex> hold(lock_);
        stopped_ = true;
    }
    // Returns a copy made under the lock, which the caller can walk without holding it.
    std::vector<Block> blocks() {
        std::lock_guard<std::mutex> hold(lock_);
        return blocks_;
    }
    bool stopped() {
        std::lock_guard<std::mutex> hold(lock_);
        return stopped_;
    }

private:
    // The paused state is read once and used for both fields, so an entry cannot say running and
    // still carry a pixel. Pixel (5, 5) lies inside the 4 × 4 cell placed at (4, 4).
    void note(bool heard) {
        const bool paused = area_.isPaused();
        std::lock_guard<std::mutex> hold(lock_);
        blocks_.push_back(
            Block{heard, area_.isRunning(), paused, paused ? static_cast<int>(picture_.getPixel(5, 5)) : -1});
    }

    FCAnimationArea& area_;
    const FCVSurface& picture_;
    // Guards blocks_ and stopped_, which the notices write while the test thread polls.
    std::mutex lock_;
    std::vector<Block> blocks_;
    bool stopped_ = false;
};

// Selects the capture backend for the life of the object. The destructor puts the sound settings
// back on every way out of the test, including a skip or a failed assertion.
struct AreaCaptureBackend {
    AreaCaptureBackend() {
        pf::setSoundBackend(pf::SoundBackend::Capture);
        pf::setCaptureFast(true);
    }
    ~AreaCaptureBackend() { pf::resetSoundSettings(); }
};

TEST(FCAnimationAreaOnAVoice, RunsWhileHeardRestsOnItsFirstFramesWhileSilentAndStopsWithTheChannel) {
    AreaCaptureBackend backend;
    platform::testing::TempDrive drive('V');
    const auto sox = [](const std::string& arguments) { return std::system(("sox " + arguments).c_str()) == 0; };
    if (!sox("--version > /dev/null 2>&1")) GTEST_SKIP() << "sox is not installed";
    // Joined below, the pieces give 0.3 s of tone, 0.5 s of silence and 0.3 s of tone, all in one
    // format.
    ASSERT_TRUE(sox("-n -r 44100 -c 2 -b 16 '" + drive.hostPath("tone.wav") + "' synth 0.3 sine 440"));
    ASSERT_TRUE(sox("-n -r 44100 -c 2 -b 16 '" + drive.hostPath("gap.wav") + "' trim 0 0.5"));
    ASSERT_TRUE(sox("'" + drive.hostPath("tone.wav") + "' '" + drive.hostPath("gap.wav") + "' '" +
                    drive.hostPath("tone.wav") + "' '" + drive.hostPath("voice.wav") + "'"));

    FCVSurface picture(16, 16, 9);
    FCAnimationSurface cells;
    makeLayerAreaCells(cells);
    FCAnimationSequence steps;
    // Neither letter is cell a, so the index 1 expected during silence cannot be a step of the
    // sequence that the pause happened to catch. The 0 keeps the sequence from ending by itself
    // before the voice does.
    steps.setSequence("bc", 0);
    FCAnimationArea area;
    area.setPosition(4, 4);
    area.relate(&cells);
    area.relate(&steps);
    area.setTarget(&picture);
    AreaVoice voice(area, picture);
    {
        FCWaveDevice device(910, 943, 944);
        ASSERT_TRUE(device.isOpen());
        device.play(2, "V:\\voice.wav", 0, 0, -1, 0, nullptr, 0, 0, 0, 0, 0, 0);
        // Attached before the channel starts, so that the first block's notice reaches the
        // listener too.
        device.attachArea(2, &voice, 1);
        device.start(2, false);
        ASSERT_TRUE(waitForLayerArea([&] { return voice.stopped(); }));
    }

    const std::vector<AreaVoice::Block> blocks = voice.blocks();
    ASSERT_FALSE(blocks.empty());
    std::vector<bool> runs;
    for (const AreaVoice::Block& b : blocks) {
        const std::size_t at = static_cast<std::size_t>(&b - blocks.data());
        EXPECT_TRUE(b.running) << "block " << at;
        EXPECT_EQ(b.paused, !b.heard) << "block " << at;
        if (!b.heard) {
            EXPECT_EQ(b.shown, 1) << "the first frame while silent, block " << at;
        }
        // Folds equal neighbours into one entry: heard, heard, silent, silent, heard becomes true,
        // false, true. The check then holds for whatever number of blocks the device cuts the
        // voice into.
        if (runs.empty() || runs.back() != b.heard) runs.push_back(b.heard);
    }
    EXPECT_EQ(runs, (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(area.hasBackup()) << "the first sound started it with a backup";
    EXPECT_FALSE(area.isRunning()) << "stopped with the channel";
    EXPECT_EQ(picture.getPixel(5, 5), 1u) << "on its first frame";
    // One column left of the cell, still the picture's fill.
    EXPECT_EQ(picture.getPixel(3, 5), 9u);
}

}  // namespace
