// The print test thread on an 8-bit layer in IPA Gothic (24 pixels), the
// scheduler's render thread ticking on the fake clock: the layer's ink
// recorded at every tick by an extension entry shows a sample printed,
// cleared and printed again, a wait changed under way, three lines shown;
// destruction mid-print joins at once, and with nothing to print (or no
// scheduler) the worker blocks between its looks.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "adv/tests/TestAdvSystem.h"
#include "host/tests/ScenarioFixture.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "host/scobjPrintArea.h"
#include "message/PelorinAsyncPrintTest.h"
#include "platform/kernel/Clock.h"
#include "surface/FCVSurface.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCPrintArea.h"

namespace {

using adv::test::AdvSystemFixture;

constexpr int kSampleLayer = 150;
constexpr int kSampleW = 400;
constexpr int kSampleH = 130;
constexpr int kSampleFont = 24;

// At each tick: the fake clock, the layer's inked pixels and the lowest
// inked row (-1 none). Written on the render thread under the view's lock.
struct SampleInk {
    pf::DWORD clock;
    int pixels;
    int lowest;
};
std::vector<SampleInk> gSampleInk;

void sampleRecord(FCLayerViewport* viewport, pf::DWORD clock) {
    if (!viewport->isLayerInUse(kSampleLayer)) return;
    const UxLayerSurface& s = viewport->getLayer(kSampleLayer)->getSurface();
    SampleInk ink{clock, 0, -1};
    for (int y = 0; y < s.height(); ++y) {
        for (int x = 0; x < s.width(); ++x) {
            if (s.getPixel(x, y) != 0) {
                ++ink.pixels;
                ink.lowest = y;
            }
        }
    }
    gSampleInk.push_back(ink);
}

// Serves the windows until done answers true, at most the seconds.
bool sampleWaitFor(const std::function<bool()>& done, int seconds = 30) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    bool met = false;
    host::test::serveUntil([&] {
        met = done();
        return met || std::chrono::steady_clock::now() > end;
    });
    return met;
}
// Serves the windows for the time.
void sampleServe(std::chrono::milliseconds time) {
    const auto end = std::chrono::steady_clock::now() + time;
    host::test::serveUntil([&] { return std::chrono::steady_clock::now() > end; });
}

class AsyncPrintTest : public AdvSystemFixture {
protected:
    AsyncPrintTest() { makeSystem(800, 600, true); }
    ~AsyncPrintTest() override {
        onScenario([&] {
            test_.reset();
            system_->asyncSubsystem().clearExtensionEntry(0);
            system_->asyncSubsystem().stop();
        });
        pf::removeFakeClock();
    }
    // The render thread on the fake clock, recording the layer's ink.
    void startRecording() {
        pf::installFakeClock(1000);
        onScenario([&] {
            system_->asyncSubsystem().start(20);
            system_->asyncSubsystem().setExtensionEntry(0, sampleRecord);
        });
    }
    // A fresh test object whose area prints in IPA Gothic into the 8-bit
    // layer (when bound), with the text and the wait, started.
    void startSample(const char* text, pf::ULONG wait, bool bound = true) {
        onScenario([&] {
            test_.reset();
            system_->view()->createLayer(kSampleLayer, kSampleW, kSampleH, 0, 0, kSampleW, kSampleH, 0, 400, kSampleW,
                                         kSampleH, 0, 0, 0, 16, -1, 0);
            system_->view()->showLayer(kSampleLayer, 255, 16);
            test_ = std::make_unique<PelorinAsyncPrintTest>(*system_);
            scobjPrintArea* handle = test_->setPrintArea("sample", nullptr);
            ASSERT_NE(handle, nullptr);
            FCPrintArea& area = *handle->getArea();
            if (bound) area.setLayer(system_->view()->getLayer(kSampleLayer), false);
            area.setArea(FCRect(0, 0, kSampleW, kSampleH));
            area.setFont(kSampleFont, 400, 0, -1, -1, "IPAGothic");
            // Cleared to the layer's blank index.
            area.setBackgroundIndex(0);
            test_->setMessage(text);
            test_->setCharWait(wait);
            test_->exec();
        });
    }
    std::vector<SampleInk> ink() {
        FCLock hold(system_->view()->getViewport()->getViewportLock());
        return gSampleInk;
    }
    void clearInk() {
        FCLock hold(system_->view()->getViewport()->getViewportLock());
        gSampleInk.clear();
    }
    // The largest ink seen, and how often the ink fell from it and came
    // back to it.
    static int fullPixels(const std::vector<SampleInk>& seen) {
        int most = 0;
        for (const SampleInk& s : seen) most = std::max(most, s.pixels);
        return most;
    }
    // The ink counts as a text, each run of one count once.
    static std::string inkText(const std::vector<SampleInk>& seen) {
        std::string out;
        int last = -1;
        for (const SampleInk& s : seen) {
            if (s.pixels != last) out += std::to_string(s.pixels) + "@" + std::to_string(s.clock) + " ";
            last = s.pixels;
        }
        return out.substr(0, 2000);
    }
    static int repeats(const std::vector<SampleInk>& seen) {
        const int full = fullPixels(seen);
        int count = 0;
        bool fell = false;
        for (const SampleInk& s : seen) {
            if (s.pixels < full) fell = true;
            if (s.pixels == full && fell) {
                ++count;
                fell = false;
            }
        }
        return count;
    }
    void stopSample() {
        onScenario([&] { test_->setProcExit(true); });
        EXPECT_TRUE(sampleWaitFor([&] { return !test_->isRunning(); }, 10));
    }

    std::unique_ptr<PelorinAsyncPrintTest> test_;
};

// A sample that fits is printed, cleared and printed again until the exit
// flag stops the worker.
TEST_F(AsyncPrintTest, SamplePrintedClearedAndPrintedAgain) {
    startRecording();
    startSample("ABC", 40);
    EXPECT_TRUE(sampleWaitFor([&] { return repeats(ink()) >= 2; })) << inkText(ink());
    EXPECT_GT(fullPixels(ink()), 0);
    stopSample();
}

// A sample of three lines shows its third line.
TEST_F(AsyncPrintTest, ThreeLinesAllShow) {
    startRecording();
    // Some 1300 pixels of capitals: three lines of 400.
    startSample("ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZ"
                "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                5);
    EXPECT_TRUE(sampleWaitFor([&] {
        for (const SampleInk& s : ink()) {
            if (s.lowest >= 2 * kSampleFont) return true;
        }
        return false;
    })) << inkText(ink());
    stopSample();
}

// A wait of 2000 ms a character changed to 10 after the first character:
// the rest of the sample follows within a second of the fake clock.
TEST_F(AsyncPrintTest, CharWaitChangesThePrintUnderWay) {
    startRecording();
    startSample("ABCDEFGH", 2000);
    ASSERT_TRUE(sampleWaitFor([&] {
        const auto seen = ink();
        return !seen.empty() && seen.back().pixels > 0;
    })) << inkText(ink());
    onScenario([&] { test_->setCharWait(10); });
    pf::DWORD changed = 0;
    {
        const auto seen = ink();
        changed = seen.back().clock;
    }
    clearInk();
    // The first repeat: the whole sample shown, cleared and shown again.
    ASSERT_TRUE(sampleWaitFor([&] { return repeats(ink()) >= 1; }));
    const auto seen = ink();
    const int full = fullPixels(seen);
    const auto first = std::find_if(seen.begin(), seen.end(), [&](const SampleInk& s) { return s.pixels == full; });
    ASSERT_NE(first, seen.end());
    EXPECT_LT(first->clock, changed + 1000);
    stopSample();
}

// Destroying the object while a slow print runs stops and joins the
// worker at once, a hundred times.
TEST_F(AsyncPrintTest, DestructionMidPrintJoins) {
    startRecording();
    for (int round = 0; round < 100; ++round) {
        startSample("ABCDEFGH", 100000);
        const auto start = std::chrono::steady_clock::now();
        onScenario([&] { test_.reset(); });
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << round;
    }
}

// While the worker has nothing to print (no surface), or while no
// scheduler runs its prints, it blocks a slice at a time between its looks:
// over any stretch it makes at most one round a slice, where a worker that
// spun would make thousands. A slow machine only makes fewer.
TEST_F(AsyncPrintTest, IdleWorkerSleeps) {
    using std::chrono::steady_clock;
    for (const bool bound : {false, true}) {
        SCOPED_TRACE(bound ? "no scheduler" : "no surface");
        startSample("ABC", 10, bound);
        sampleServe(std::chrono::milliseconds(200));
        const auto start = steady_clock::now();
        const std::uint64_t before = test_->workerRounds();
        sampleServe(std::chrono::seconds(1));
        const std::uint64_t rounds = test_->workerRounds() - before;
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(steady_clock::now() - start);
        const auto slices = static_cast<std::uint64_t>(elapsed.count()) / PelorinAsyncPrintTest::kExitSlice;
        EXPECT_LE(rounds, slices + 2) << "in " << elapsed.count() << " ms";
        EXPECT_TRUE(test_->isRunning());
        stopSample();
    }
}

}  // namespace
