// The music control ticked by hand on its own clock values, over a system
// link that records every volume sent and every read of the music's
// volume: ducking and its return, the changes that do nothing, a new target
// in the middle of a fade, a delayed fade against python3's linear values,
// the wait that skips the delay, the exit request; then the slot.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "effects/EffectsServices.h"
#include "effects/TmAsyncMusicControl.h"
#include "effects/UxAsyncSubsystem.h"
#include "effects/tests/DrawFixture.h"
#include "effects/tests/SchedulerFixture.h"

namespace {

// One volume the control sent.
struct MusicSent {
    // The flags are compared together with both channels, so a volume sent without the no-record
    // flag does not pass for one sent with it.
    int left;
    int right;
    pf::DWORD flags;
    bool operator==(const MusicSent&) const = default;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of MusicSent;
// a failed comparison then prints triples instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const MusicSent& sent) {
    return out << "(" << sent.left << ", " << sent.right << ", " << sent.flags << ")";
}

class MusicLink : public effects::test::TestSystemLink {
public:
    void volumeMusicEx(UxAdvSystem& /*system*/, int left, int right, int time, pf::DWORD flags) override {
        EXPECT_EQ(time, 0) << "the control moves the volume itself";
        sent.push_back(MusicSent{left, right, flags});
    }
    // Answers with the values the test set and does not follow the volumes sent. A control that
    // read again in the middle of a fade would therefore start from a stale volume, which shows
    // both in the sends and in the count of reads.
    bool getMusicVolume(UxAdvSystem& /*system*/, int& left, int& right) override {
        ++reads;
        left = musicLeft;
        right = musicRight;
        return true;
    }

    std::vector<MusicSent> sent;
    int reads = 0;
    int musicLeft = 0;
    int musicRight = 0;
};

class MusicControl : public effects::test::SchedulerFixture {
protected:
    static constexpr pf::DWORD kNoRecord = EffectsServices::kMusicNoRecord;

    // The base constructor has already installed link_, and this puts the recording link in its
    // place. The destructor must put link_ back, because music_ is destroyed before the base
    // destructor takes down the scheduler.
    MusicControl() { EffectsServices::installSystemLink(&music_); }
    ~MusicControl() override { EffectsServices::installSystemLink(&link_); }

    void music(int left, int right) {
        music_.musicLeft = left;
        music_.musicRight = right;
    }
    // Moving the vector out leaves the member empty, so each call returns only what was sent since
    // the call before.
    std::vector<MusicSent> takeSent() { return std::move(music_.sent); }

    MusicLink music_;
};

TEST_F(MusicControl, ChangesFadeFromWhereTheyStandAndSendOnlyNewVolumes) {
    const struct {
        const char* name;
        // The operations, each given the control; then the clock values of
        // the frames and what they sent.
        void (*act)(TmAsyncMusicControl& control, MusicLink& link);
        // Frames run after the operations; the operations may run earlier frames of their own, and
        // the sends of both are checked as one list.
        std::vector<pf::DWORD> frames;
        std::vector<MusicSent> sent;
        int reads;
    } cases[] = {
        {"ducking to 40 % of (200, 150), then back without reading",
         [](TmAsyncMusicControl& c, MusicLink&) {
             // 40 % of 200 is 80 and 40 % of 150 is 60. The link itself reports (0, 0) here, so
             // the volumes to duck from and to return to are the arguments, not the reading.
             c.enterVolume(0, 200, 150, 40);
             c.exec(nullptr, 0);
             c.leaveVolume(0, 0);
         },
         {10},
         {{80, 60, kNoRecord}, {200, 150, kNoRecord}},
         1},
        {"leaving without entering does nothing",
         [](TmAsyncMusicControl& c, MusicLink&) { c.leaveVolume(0, 0); }, {0, 10}, {}, 0},
        {"leaving after an abort does nothing",
         [](TmAsyncMusicControl& c, MusicLink&) {
             // No frame runs before the abort, so nothing of the duck is sent. A leave that still
             // took the control for entered would send (200, 150) in the frames below.
             c.enterVolume(1000, 200, 150, 40);
             c.abortControl();
             c.leaveVolume(0, 0);
         },
         {0, 2000},
         {},
         1},
        {"stopping keeps the volume reached",
         [](TmAsyncMusicControl& c, MusicLink& link) {
             // Set here because the loop resets the link to (0, 0) before each case; it has to
             // precede setVolume so that the fade starts from 100.
             link.musicLeft = link.musicRight = 100;
             c.setVolume(1000, 0, 0, false);
             c.exec(nullptr, 0);
             // A quarter of the way from 100 to 0 gives 75. The frame at 0 only started the fade's
             // clock and sent nothing, the volume still being 100.
             c.exec(nullptr, 250);
             c.stopMusic();
         },
         {500, 1500},
         {{75, 75, 0}},
         1},
        {"a new target in the middle of a fade goes on from the volume reached",
         [](TmAsyncMusicControl& c, MusicLink& link) {
             link.musicLeft = link.musicRight = 100;
             c.setVolume(1000, 0, 0, true);
             c.exec(nullptr, 0);
             c.exec(nullptr, 500);
             // The first fade stands at 50. The second counts its time from its own first frame,
             // 600: nothing new there, 75 at 1100, 100 at 1600, and nothing at 2000. Reading the
             // link again would give 100 and leave nothing to send.
             c.setVolume(1000, 100, 100, true);
         },
         {600, 1100, 1600, 2000},
         {{50, 50, kNoRecord}, {75, 75, kNoRecord}, {100, 100, kNoRecord}},
         1},
        {"a right channel of its own, and a duration of 0",
         [](TmAsyncMusicControl& c, MusicLink& link) {
             link.musicLeft = 10;
             link.musicRight = 20;
             // With no duration the first frame goes straight to the target, and the second has
             // nothing new to send. The negative right value is passed on as it is.
             c.setVolume(0, 30, -40, false);
         },
         {0, 10},
         {{30, -40, 0}},
         1},
    };
    for (const auto& c : cases) {
        // Clears what the case before left in the link; its list of sends was already emptied by
        // takeSent.
        music(0, 0);
        music_.reads = 0;
        TmAsyncMusicControl control(&system_);
        EXPECT_EQ(control.who(), 55);
        control.enableExec();
        c.act(control, music_);
        for (pf::DWORD now : c.frames) control.exec(nullptr, now);
        EXPECT_EQ(takeSent(), c.sent) << c.name;
        EXPECT_EQ(music_.reads, c.reads) << c.name;
        EXPECT_TRUE(control.isExec()) << c.name << ": it stays until an exit request";
    }
}

TEST_F(MusicControl, ADelayedFadeMovesLinearlyAsPythonComputesIt) {
    // Delay 500 and duration 1000 from (0, 0) to (255, 128), a frame every
    // 50 ms: the fade starts on the frame after the delay.
    const std::string script =
        "prev=(0,0)\n"
        "for t in range(0,2001,50):\n"
        "  if t<=500: continue\n"
        "  e=t-500\n"
        "  v=(255,128) if e>=1000 else (255*e//1000,128*e//1000)\n"
        "  if v!=prev: print(t,v[0],v[1])\n"
        "  prev=v\n"
        "  if e>=1000: break\n";
    // The script is passed inside double quotes, so it must not contain any itself.
    std::istringstream reference(
        effects::test::commandOutput(effects::test::drawPython() + " -c \"" + script + "\""));
    std::vector<std::pair<pf::DWORD, MusicSent>> expected;
    // Each row is a time and two volumes, beginning with 550, 12, 6 (255 * 50 / 1000 and 128 * 50
    // / 1000, rounded down) and ending with 1500, 255, 128.
    for (pf::DWORD t = 0; reference >> t;) {
        MusicSent sent{0, 0, kNoRecord};
        reference >> sent.left >> sent.right;
        expected.emplace_back(t, sent);
    }
    // The script prints 20 rows when it works; a python that did not run would leave the list
    // empty and the comparison without a reference.
    ASSERT_GT(expected.size(), 15u);

    TmAsyncMusicControl control(&system_);
    control.setVolume(500, 1000, 255, 128, TmAsyncMusicControl::kOptionNoRecord);
    std::vector<std::pair<pf::DWORD, MusicSent>> got;
    // Goes on past the end of the fade at 1500, so that a volume sent after the target would
    // appear as an extra entry. Emptying the link after every frame ties each send to its time.
    for (pf::DWORD t = 0; t <= 2000; t += 50) {
        control.exec(nullptr, t);
        for (const MusicSent& sent : takeSent()) got.emplace_back(t, sent);
    }
    EXPECT_EQ(got, expected);
}

TEST_F(MusicControl, WaitingSkipsTheDelayAndEndsWithTheChange) {
    TmAsyncMusicControl control(&system_);
    control.setVolume(5000, 0, 90, 90, TmAsyncMusicControl::kOptionNoRecord);
    control.exec(nullptr, 0);
    control.exec(nullptr, 10);
    EXPECT_TRUE(takeSent().empty()) << "in its delay";
    // With the quit asked beforehand, a single wait would raise it at once.
    manager_->getQuitEvent().set();
    // The second argument asks to skip the delay, which happens even though the timeout leaves no
    // time to wait.
    EXPECT_NO_THROW(control.waitVolume(0, 1)) << "timeout 0 waits not";
    // Cleared again, or the real wait further down would be broken off by it.
    manager_->getQuitEvent().reset();
    control.exec(nullptr, 20);
    EXPECT_EQ(takeSent(), (std::vector<MusicSent>{{90, 90, kNoRecord}})) << "the delay was skipped";

    // A wait ends once the change has.
    control.setVolume(0, 1000, 0, 0, TmAsyncMusicControl::kOptionNoRecord);
    // Starts the clock of the fade from 90 to 0, which then ends at 1100 by the control's time.
    control.exec(nullptr, 100);
    // The main thread is held in the wait, so another one has to run the closing frame. The 150 ms
    // are real time, while the control's clock jumps from 100 to 1200.
    std::thread finisher([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        control.exec(nullptr, 1200);
    });
    const auto waited = std::chrono::steady_clock::now();
    control.waitVolume(20000, 0);
    // The list of sends has no lock, so the thread must be finished before it is read.
    finisher.join();
    // Far below the timeout of 20 seconds, so it was the end of the change that released the wait.
    EXPECT_LT(std::chrono::steady_clock::now() - waited, std::chrono::seconds(10));
    EXPECT_EQ(takeSent(), (std::vector<MusicSent>{{0, 0, kNoRecord}}));
}

TEST_F(MusicControl, AnExitRequestSetsTheTargetAtOnceAndEnds) {
    music(0, 0);
    TmAsyncMusicControl control(&system_);
    control.enableExec();
    control.setVolume(0, 1000, 100, 60, 0);
    control.exec(nullptr, 0);
    control.exec(nullptr, 500);
    control.exitRequest();
    EXPECT_TRUE(control.isExitRequest());
    // At 600 of 1000 ms the fade's own step is (60, 36); the exit then sends (100, 60) within the
    // same frame.
    control.exec(nullptr, 600);
    // The frame's own step, then the target.
    EXPECT_EQ(takeSent(), (std::vector<MusicSent>{{50, 30, 0}, {60, 36, 0}, {100, 60, 0}}));
    EXPECT_FALSE(control.isExec());
    EXPECT_FALSE(control.isExitRequest());
    // A timeout of 0 only polls the event; the result 0 means it is signalled.
    EXPECT_EQ(control.getEvent().wait(0), 0u);

    TmAsyncMusicControl idle(&system_);
    idle.enableExec();
    idle.exitRequest();
    idle.exec(nullptr, 0);
    EXPECT_FALSE(idle.isExec());
    EXPECT_TRUE(takeSent().empty()) << "an idle control ends without a change";
}

TEST_F(MusicControl, TheSlotKeepsOneControlRegisteredUntilItIsExited) {
    const auto slot = [&] {
        return static_cast<TmAsyncMusicControl*>(
            scheduler_->tmSlot(UxAsyncSubsystem::tmSlotIndex(UxAsyncSubsystem::TmKind::kMusicControl, 0)));
    };
    // On an empty slot these calls return without making a control, and starting index 1 does not
    // fill slot 0 either.
    scheduler_->tmLeaveMusicControl(0, 0, 0);
    scheduler_->tmWaitMusicControl(0, 1000);
    scheduler_->tmStopMusicControl(0);
    scheduler_->tmAbortMusicControl(0);
    scheduler_->tmInitMusicControl(1);
    EXPECT_EQ(slot(), nullptr);
    scheduler_->tmInitMusicControl(0);
    TmAsyncMusicControl* first = slot();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isExec());
    EXPECT_EQ(scheduler_->getEffectCount(), 1);
    EXPECT_EQ(first->getCmpValue(), -1);
    scheduler_->tmInitMusicControl(0);
    EXPECT_EQ(slot(), first) << "the first is kept";
    EXPECT_EQ(scheduler_->getEffectCount(), 1);

    music(200, 150);
    // The duration is 0, so one tick is enough for the whole change; the same holds for the leave
    // and the set below.
    scheduler_->tmEnterMusicControl(0, 0, 200, 150, 40);
    EXPECT_TRUE(first->isEnterVolume());
    tick();
    EXPECT_EQ(takeSent(), (std::vector<MusicSent>{{80, 60, kNoRecord}}));
    scheduler_->tmLeaveMusicControl(0, 0, 0);
    tick();
    EXPECT_EQ(takeSent(), (std::vector<MusicSent>{{200, 150, kNoRecord}}));
    scheduler_->tmSetMusicControl(0, 0, 10, 10);
    tick();
    EXPECT_EQ(takeSent(), (std::vector<MusicSent>{{10, 10, kNoRecord}}));

    // The scheduler does not run here, so the wait is cut short; the exit
    // request is then served by nobody, and the slot is emptied anyway.
    first->exitRequest();
    scheduler_->tmExitMusicControl(0, true);
    EXPECT_EQ(slot(), nullptr);
    EXPECT_EQ(scheduler_->getEffectCount(), 0);

    // Unlike leave, wait, stop and abort above, setting a volume fills an empty slot.
    scheduler_->tmSetMusicControl(0, 0, 10, 10);
    EXPECT_NE(slot(), nullptr) << "a change makes the control when needed";
    scheduler_->exceptionTm();
    EXPECT_EQ(slot(), nullptr);
    scheduler_->tmEnterMusicControl(0, 0, 10, 10, 50);
    scheduler_->tmAllExitMusicControl();
    EXPECT_EQ(slot(), nullptr);
    EXPECT_EQ(scheduler_->getEffectCount(), 0);
}

}  // namespace
