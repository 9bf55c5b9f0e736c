// The adventure system's movies: the names; full-screen playback through a
// host window that answers the movie requests by the test's script (the
// request record, the refusals, the sound stopped or kept and the device
// closed and reopened, the input wait of the minimum time, the stop
// request); in-layer movies in the scheduler's slots on a clip that ffmpeg
// makes, with the sound effect that starts and leaves with them.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "adv/stage/CgState.h"
#include "adv/tests/CapturedSoundFixture.h"
#include "host/FCScenario.h"
#include "host/FCUlvex.h"
#include "host/HostRequests.h"
#include "host/scobjLayerViewport.h"
#include "platform/kernel/Clock.h"
#include "platform/windows/Keyboard.h"
#include "platform/windows/Window.h"
#include "viewport/FCLayerViewport.h"

namespace {

// What the host window's script answers and what it saw.
struct MovieHostScript {
    pf::LRESULT answer = 0;
    int plays = 0;
    int stops = 0;
    MoviePlayRequest request;
    pf::WPARAM stopOwner = 0;
    bool deviceOpen = false;
    bool musicPlaying = false;
    FCScenario* scenario = nullptr;
};
MovieHostScript* movieHostScript = nullptr;
pf::WNDPROC movieHostPrevious = nullptr;

pf::LRESULT movieHostProcedure(pf::HWND window, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    const pf::LRESULT seen = pf::CallWindowProcA(movieHostPrevious, window, message, wParam, lParam);
    MovieHostScript* script = movieHostScript;
    if (script == nullptr) return seen;
    if (message == HostRequests::kMoviePlay) {
        ++script->plays;
        script->request = *reinterpret_cast<const MoviePlayRequest*>(lParam);
        FCWaveDevice& device = script->scenario->getWaveDevice();
        script->deviceOpen = device.isOpen();
        script->musicPlaying = device.getChannel(0)->isPlaying();
        return script->answer;
    }
    if (message == HostRequests::kMovieStop) {
        ++script->stops;
        script->stopOwner = wParam;
    }
    return seen;
}

class AdvSystemMovie : public adv::test::CapturedSoundFixture {
protected:
    AdvSystemMovie() {
        startCaptured({{"m/m01", 440}}, 3);
        makeEffect("040", "0.2", 660);
        script_.scenario = scenario_.get();
        movieHostScript = &script_;
        movieHostPrevious = reinterpret_cast<pf::WNDPROC>(pf::SetWindowLongPtrA(
            host_.handle(), pf::GWLP_WNDPROC, reinterpret_cast<pf::LONG_PTR>(&movieHostProcedure)));
    }
    ~AdvSystemMovie() override {
        pf::SetWindowLongPtrA(host_.handle(), pf::GWLP_WNDPROC, reinterpret_cast<pf::LONG_PTR>(movieHostPrevious));
        movieHostScript = nullptr;
    }

    pf::HWND viewWindow() const { return system_->view()->getViewport()->getHwnd(); }
    // A clip of ffmpeg's test pattern as movie n (".mpg").
    void makeMovie(int n, int seconds) {
        FCString name;
        onScenario([&] { system_->createMovieFilename(name, n, nullptr); });
        std::string path = name.getText();
        for (char& c : path) c = c == '\\' ? '/' : c;
        std::filesystem::create_directories(std::filesystem::path(drive_.hostPath(path)).parent_path());
        EXPECT_TRUE(host::test::run("ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=160x120:rate=25 -t " +
                                    std::to_string(seconds) + " '" + drive_.hostPath(path) + "'"));
    }

    MovieHostScript script_;
};

TEST_F(AdvSystemMovie, NamesFollowThePictureNames) {
    onScenario([&] {
        FCString out("old");
        system_->createMovieFilename(out, 123, nullptr);
        EXPECT_STREQ(out.getText(), "res\\g\\ev\\01\\0123.mpg");
        system_->createMovieFilename(out, 123, "avi");
        EXPECT_STREQ(out.getText(), "res\\g\\ev\\01\\0123.avi");
    });
}

TEST_F(AdvSystemMovie, TheRequestCarriesTheMovieAndTheSoundGoesByTheFlags) {
    struct Case {
        const char* what;
        bool keepSound;  // system flag 24
        bool release;
        bool musicPlays;
        bool deviceOpen;
    };
    const Case cases[] = {
        {"sound stopped, device kept", false, false, false, true},
        {"flag 24: the music plays on", true, false, true, true},
        {"release: device closed", false, true, false, false},
        {"flag 24 with release: device closed", true, true, false, false},
    };
    script_.answer = 3;  // refused: no input wait
    for (const Case& c : cases) {
        onScenario([&] {
            ASSERT_EQ(system_->playMusic(1, 0, 256, 256, true, false, 0, 0, 0), UxAdvSystem::kMusicPlayed);
            system_->notStopSoundDeviceOnMovie(c.keepSound);
            const FCRect area(10, 20, 330, 260);
            EXPECT_FALSE(system_->playVideo(123, 0, 500, -1, c.release, &area, -1, nullptr)) << c.what;
            EXPECT_EQ(script_.musicPlaying, c.musicPlays) << c.what;
            EXPECT_EQ(script_.deviceOpen, c.deviceOpen) << c.what;
            EXPECT_TRUE(scenario_->getWaveDevice().isOpen()) << c.what << ": reopened";
            EXPECT_EQ(script_.request.owner, viewWindow());
            EXPECT_STREQ(script_.request.file.getText(), "U:\\res\\g\\ev\\01\\0123.mpg");
            EXPECT_EQ(script_.request.volume, 220);
            EXPECT_EQ(script_.request.minimumTime, 500U);
            EXPECT_EQ(script_.request.rectangle, area);
            system_->stopMusic(0, -1);
        });
    }
    EXPECT_EQ(script_.stops, 0) << "a refused movie is not stopped";
    // (The test's read marks count pictures below 10.)
    onScenario([&] { EXPECT_FALSE(system_->playVideo(7, 0, 0, -1, false, nullptr, -1, nullptr)); });
    EXPECT_TRUE(system_->resourceManager().isExperienceCg(7)) << "seen even when refused";
}

TEST_F(AdvSystemMovie, RefusedWithoutAskingWhenForbiddenOrWithoutAHost) {
    onScenario([&] {
        system_->sreg(UxAdvSystem::kRegNoMovie, 1);
        EXPECT_FALSE(system_->playVideo("movie.mpg", 0, 0, 256, false, nullptr, -1));
        system_->sreg(UxAdvSystem::kRegNoMovie, 0);
    });
    EXPECT_EQ(script_.plays, 0);
    // A host without a live window answers nothing and is not waited for.
    FCScenario lonely(nullptr);
    lonely.init("Lonely", 40, 8, 100, 0, "U:\\");
    std::unique_ptr<adv::test::TestAdvSystem> hostless;
    onScenario([&] {
        hostless = std::make_unique<adv::test::TestAdvSystem>(lonely, 320, 240);
        EXPECT_FALSE(hostless->playVideo("movie.mpg", 0, 100000, 256, true, nullptr, -1));
        EXPECT_TRUE(lonely.getWaveDevice().isOpen() || !lonely.getWaveDevice().isFound());
        hostless.reset();
    });
    EXPECT_EQ(script_.plays, 0);
}

// A refused movie still hands its picture to videoCallback (-1), which
// draws it as the base picture: forbidden by register 26 or refused by the
// host.
TEST_F(AdvSystemMovie, ARefusedMovieDrawsItsPictureThroughTheCallback) {
    struct Case {
        const char* what;
        int noMovie;  // register 26
        pf::ULONG colour;
    };
    const Case cases[] = {
        {"register 26", 1, 0x80FF0000},
        {"the host refuses", 0, 0x8000FF00},
    };
    script_.answer = 3;
    for (const Case& c : cases) {
        onScenario([&] {
            system_->sreg(UxAdvSystem::kRegNoMovie, c.noMovie);
            EXPECT_FALSE(system_->playVideo(123, c.colour, 0, -1, false, nullptr, -1, nullptr)) << c.what;
            system_->sreg(UxAdvSystem::kRegNoMovie, 0);
        });
        EXPECT_EQ(static_cast<pf::ULONG>(system_->cgState().id), c.colour) << c.what;
    }
    EXPECT_EQ(script_.plays, 1) << "register 26 asks no host";
}

// The fake clock for one test, taken from the real one.
struct MovieFakeClock {
    MovieFakeClock() { pf::installFakeClock(pf::timeGetTime()); }
    ~MovieFakeClock() { pf::removeFakeClock(); }
};

TEST_F(AdvSystemMovie, InputEndsThePlayingMovieOnlyAfterTheMinimumTime) {
    script_.answer = 0;
    // The minimum counts on the fake clock: the movie waits for input until
    // the test moves it.
    MovieFakeClock clock;
    std::atomic<bool> done{false};
    bool shown = false;
    std::thread scenario([&] {
        shown = system_->playVideo(7, 0, 500, 256, false, nullptr, -1, nullptr);
        done = true;
    });
    auto click = [&] {
        EXPECT_TRUE(host::test::serveUntil([&] { return manager_->isInputArmed() || done.load(); }));
        manager_->getUiThread().postMessage(FCUlvex::kAcceptInput, FCUlvex::kInputLeftClick, 0);
    };
    // The movie waits for input again once a shift, which ends no wait,
    // registers: only an armed wait takes it, after the click before it.
    auto waitsAgain = [&](pf::LPARAM probe) {
        return host::test::serveUntil([&] {
            if (manager_->getLastInputParam() == probe || done.load()) return true;
            manager_->getUiThread().postMessage(FCUlvex::kAcceptInput, pf::VK_SHIFT, probe);
            return false;
        });
    };
    click();
    EXPECT_TRUE(waitsAgain(101));
    EXPECT_FALSE(done.load()) << "an input at once goes on";
    pf::advanceFakeClock(500);
    click();
    EXPECT_TRUE(waitsAgain(102));
    EXPECT_FALSE(done.load()) << "an input at 500 ms goes on";
    EXPECT_EQ(script_.stops, 0);
    pf::advanceFakeClock(1);
    click();
    EXPECT_TRUE(host::test::serveUntil([&] { return done.load(); }));
    scenario.join();
    EXPECT_TRUE(shown);
    EXPECT_EQ(script_.plays, 1);
    EXPECT_EQ(script_.stops, 1);
    EXPECT_EQ(script_.stopOwner, reinterpret_cast<pf::WPARAM>(viewWindow()));
}

TEST_F(AdvSystemMovie, InLayerMoviesRunASecondUnlessLeftAtOnce) {
    makeMovie(3, 3);
    struct Case {
        const char* what;
        pf::DWORD flags;
        unsigned atLeast;
        unsigned below;
        bool effectPlaysAfter;
    };
    // At once is well before the end of the movie's first second, which a
    // waiting leave would fill from the movie's start just before it, and
    // the wait ends well before the movie's end at 3 s; a loaded machine
    // takes its time to stop a movie and its effect.
    const Case cases[] = {
        {"a leave waits for the movie's first second", 0, 1000, 2500, false},
        {"immediate: at once, the effect stopped", 0x80, 0, 900, false},
        {"no minimum: at once", 0x4, 0, 900, false},
    };
    useFakeClock();
    for (const Case& c : cases) {
        timedOnScenario([&] {
            // The least time counts from before the movie's start.
            const unsigned before = pf::timeGetTime();
            system_->enterMovie(3, 3, 40, -1, false, 0, 0, 0, 0, 0);
            EXPECT_TRUE(system_->asyncSubsystem().isMovie(3)) << c.what;
            EXPECT_TRUE(scenario_->getWaveDevice().getChannel(23)->isPlaying()) << c.what << ": 040 on channel 1";
            const unsigned start = pf::timeGetTime();
            system_->leaveMovie(3, c.flags, 0);
            const unsigned elapsed = pf::timeGetTime() - start;
            EXPECT_GE(pf::timeGetTime() - before, c.atLeast) << c.what;
            EXPECT_LT(elapsed, c.below) << c.what;
            EXPECT_FALSE(system_->asyncSubsystem().isMovie(3)) << c.what;
            EXPECT_FALSE(scenario_->getWaveDevice().getChannel(23)->hasDecoder()) << c.what;
        });
    }
    EXPECT_TRUE(system_->resourceManager().isExperienceCg(3));
}

TEST_F(AdvSystemMovie, ABusySlotIsLeftFirstAndSlotsAboveSevenAreIgnored) {
    makeMovie(3, 3);
    makeMovie(4, 3);
    useFakeClock();
    timedOnScenario([&] {
        system_->enterMovie(2, 3, 40, -1, true, 0, 0, 0, 0, 0);
        const unsigned start = pf::timeGetTime();
        system_->enterMovie(2, 4, -1, -1, false, 0, 0, 0, 0, 0);
        EXPECT_GE(pf::timeGetTime() - start, 1000U) << "the old movie ran its second first";
        EXPECT_FALSE(scenario_->getWaveDevice().getChannel(23)->hasDecoder()) << "its effect left with it";
        EXPECT_TRUE(system_->asyncSubsystem().isMovie(2));
        system_->leaveMovie(2, 0x80, -1);

        system_->enterMovie(8, 3, 40, -1, false, 0, 0, 0, 0, 0);
        system_->enterMovie(8, "x.mpg", 40, -1, false, 0, 0, 0, 0, 0);
        EXPECT_FALSE(scenario_->getWaveDevice().getChannel(23)->hasDecoder());
        system_->leaveMovie(8, 0, 0);
    });
}

}  // namespace
