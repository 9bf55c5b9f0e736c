// The game's windows on the test's thread, the engine manager, and a
// scenario object owned by it; scenario-thread work runs on a thread of its
// own while the test's thread serves the windows.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "host/FCScenario.h"
#include "host/FCUlvex.h"
#include "host/ScenarioAnimation.h"
#include "platform/testing/TestWindow.h"

namespace host::test {

// Pumps the test thread's messages until done answers true, however long
// that takes (an adventure system's start, which makes its main viewport on
// the manager's UI thread, takes more than 10 s in a ThreadSanitizer build
// on a loaded machine): a condition that never comes is ended by the test's
// time-out. Always true, so that a caller may write it as a check.
inline bool serveUntil(const std::function<bool()>& done) {
    using namespace std::chrono_literals;
    while (!done()) {
        platform::testing::pumpMessages();
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// A 44100 Hz 16-bit stereo PCM file of that many frames of one value.
inline std::string waveFile(int frames, std::int16_t value) {
    auto word = [](std::string& out, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(frames) * 4;
    std::string out = "RIFF";
    word(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    word(out, 16, 4);
    word(out, 1, 2);
    word(out, 2, 2);
    word(out, 44100, 4);
    word(out, 44100 * 4, 4);
    word(out, 4, 2);
    word(out, 16, 2);
    out += "data";
    word(out, dataBytes, 4);
    for (int i = 0; i < frames * 2; ++i) word(out, static_cast<std::uint16_t>(value), 2);
    return out;
}

// An animation area that does nothing; tests override what they watch.
class QuietAnimationArea : public ScenarioAnimationArea {
public:
    explicit QuietAnimationArea(const char* name) : ScenarioAnimationArea(name) {}
    void* body() override { return this; }
    bool isReady() const override { return false; }
    void setArea(int, int, int, int) override {}
    void setArea(const FCRect&) override {}
    void addLinkedArea(ScenarioAnimationArea&) override {}
    void relateSequence(ScenarioAnimationSequence&) override {}
    void relateSurface(FCAnimationSurface&) override {}
    void relateContainer(const char*, FCAnimationSurface*, ScenarioAnimationSequence*, int, int, int, int) override {}
    void setViewport(FCViewport*) override {}
    void start(bool) override {}
    void stop() override {}
    void backup() override {}
    FCWaveNotify* waveNotify() override { return nullptr; }
};

class ScenarioFixture : public ::testing::Test {
protected:
    ScenarioFixture()
        : top_(pf::WS_OVERLAPPEDWINDOW | pf::WS_VISIBLE, pf::RECT{100, 100, 900, 700}),
          host_(pf::WS_CHILD | pf::WS_VISIBLE, pf::RECT{0, 0, 640, 480}, top_.handle()),
          manager_(std::make_unique<FCUlvex>(host_.handle())),
          scenario_(std::make_unique<FCScenario>(manager_.get())) {}

    ~ScenarioFixture() override {
        onScenario([&] { scenario_.reset(); });
        manager_.reset();
    }

    void onScenario(const std::function<void()>& work) {
        std::atomic<bool> done{false};
        std::thread scenario([&] {
            work();
            done = true;
        });
        EXPECT_TRUE(serveUntil([&] { return done.load(); })) << "the scenario thread did not come back";
        scenario.join();
    }

    // A blocking piece of the scenario (a screen, a question, a select
    // loop) run on a scenario thread while this thread plays the player,
    // then serves the windows until it has ended; one that does not end is
    // ended by a quit request. finished is set when the work is done.
    void playWhile(std::atomic<bool>& finished, const std::function<void()>& work,
                   const std::function<void()>& player, const char* what) {
        finished = false;
        std::thread scenario([&] {
            work();
            finished = true;
        });
        player();
        EXPECT_TRUE(serveUntil([&] { return finished.load(); })) << what << " did not end";
        if (!finished.load()) manager_->requestQuit();
        scenario.join();
    }

    platform::testing::TestWindow top_;
    platform::testing::TestWindow host_;
    std::unique_ptr<FCUlvex> manager_;
    std::unique_ptr<FCScenario> scenario_;
};

}  // namespace host::test
