/*
 * Tests the CD player against two devices: the system's own, where the open fails, and a scripted
 * drive that answers the MCI commands itself. DriveCd overrides sendCommand, so what the player
 * would send to a device lands in a log that the tests read back. A test counts the tracks first,
 * because play refuses any track until the count is known, then plays, polls the log in real time
 * and stops. The log, the open count and the remaining polls are shared with the player's watch
 * thread and are guarded by one mutex.
 */
#include "audio/FCCd.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/kernel/Clock.h"

namespace {

// The system has no CD audio device: every path ends in the open's error.
TEST(FCCd, WithoutADeviceEveryOperationAnswersFalse) {
    FCCd cd;
    EXPECT_EQ(cd.getTrackCount(), -1);
    EXPECT_TRUE(cd.errorText().isEmpty());
    EXPECT_FALSE(cd.countTracks());
    EXPECT_EQ(cd.getTrackCount(), -1);
    EXPECT_EQ(cd.getLastError(), pf::MCIERR_DEVICE_NOT_INSTALLED);
    const FCString text = cd.errorText();
    EXPECT_FALSE(text.isEmpty());
    EXPECT_NE(std::string(text.getText()).find("CD audio"), std::string::npos) << text.getText();
    // Track 99 and the plain track 1 fail alike, since no count has succeeded here: getTrackCount
    // is still -1.
    for (int track : {0, 1, 99}) {
        EXPECT_FALSE(cd.play(track, false)) << track;
        EXPECT_FALSE(cd.play(track, true)) << track;
    }
    EXPECT_FALSE(cd.isPlaying());
    cd.stop();
    EXPECT_EQ(cd.getDeviceId(), FCCd::kNoDevice);
    EXPECT_FALSE(cd.errorText().isEmpty());
}

// A drive in place of the device: a disc of `lengths.size()` tracks. While
// a play runs, the mode answers "playing" for `playPolls` questions, then
// "stopped" until the next play.
class DriveCd : public FCCd {
public:
    struct Call {
        pf::MCIDEVICEID device;
        pf::UINT command;
        pf::DWORD_PTR flags;
        pf::DWORD from = 0;
        pf::DWORD to = 0;
    };

    static constexpr pf::MCIDEVICEID kDevice = 41;

    // The stop has to happen here, while the log, the mutex and this sendCommand still exist. Once
    // this destructor is done, a virtual call from the base reaches the base's version instead.
    ~DriveCd() override { stop(); }

    // Lengths in MCI's minute, second, frame packing with the minutes in the low byte: 0x041005 is
    // 5 minutes, 16 seconds and 4 frames.
    std::vector<pf::DWORD> lengths = {0x000203, 0x041005, 0x002030};
    int playPolls = 3;
    pf::MCIERROR setError = 0;
    pf::MCIERROR playError = 0;

    // Returns a copy made under the lock, so a test can walk it while the watch thread goes on
    // sending.
    std::vector<Call> calls() {
        std::lock_guard<std::mutex> guard(lock_);
        return calls_;
    }
    // Takes no lock of its own: calls() locks the mutex, which is not recursive, so holding it
    // here as well would deadlock.
    int count(pf::UINT command) {
        int n = 0;
        for (const Call& call : calls())
            if (call.command == command) ++n;
        return n;
    }
    int openDevices() {
        std::lock_guard<std::mutex> guard(lock_);
        return open_;
    }

protected:
    pf::MCIERROR sendCommand(pf::MCIDEVICEID device, pf::UINT command, pf::DWORD_PTR flags,
                             pf::DWORD_PTR param) override {
        std::lock_guard<std::mutex> guard(lock_);
        Call call{device, command, flags};
        // An open is answered ahead of the device check below, as the caller has no device id yet;
        // it gets kDevice from here.
        if (command == pf::MCI_OPEN) {
            auto* open = reinterpret_cast<pf::MCI_OPEN_PARMS*>(param);
            EXPECT_EQ(std::string(open->lpstrDeviceType), "cdaudio");
            open->wDeviceID = kDevice;
            ++open_;
            calls_.push_back(call);
            return 0;
        }
        if (device != kDevice || open_ == 0) return pf::MCIERR_INVALID_DEVICE_ID;
        switch (command) {
        case pf::MCI_CLOSE:
            --open_;
            break;
        case pf::MCI_SET:
            EXPECT_EQ(reinterpret_cast<pf::MCI_SET_PARMS*>(param)->dwTimeFormat, pf::MCI_FORMAT_TMSF);
            // An error returns before the push at the end, so a refused command is missing from
            // the log and from count().
            if (setError) return setError;
            break;
        case pf::MCI_STATUS: {
            auto* status = reinterpret_cast<pf::MCI_STATUS_PARMS*>(param);
            if (status->dwItem == pf::MCI_STATUS_NUMBER_OF_TRACKS) {
                status->dwReturn = lengths.size();
            } else if (status->dwItem == pf::MCI_STATUS_LENGTH) {
                EXPECT_NE(flags & pf::MCI_TRACK, 0u);
                // MCI numbers tracks from 1 and the vector from 0; at() throws for a track outside
                // the disc.
                status->dwReturn = lengths.at(status->dwTrack - 1);
            } else if (status->dwItem == pf::MCI_STATUS_MODE) {
                // With playPolls at 2, a play is reported as running twice and as stopped from the
                // third question on.
                status->dwReturn = pollsLeft_ > 0 ? pf::MCI_MODE_PLAY : 525;
                if (pollsLeft_ > 0) --pollsLeft_;
                std::this_thread::yield();
                return 0;  // not recorded: the watch asks all the time
            }
            break;
        }
        case pf::MCI_SEEK:
            call.to = reinterpret_cast<pf::MCI_SEEK_PARMS*>(param)->dwTo;
            break;
        case pf::MCI_PLAY: {
            // Failing here also leaves pollsLeft_ alone, so a refused play never looks like a
            // running one.
            if (playError) return playError;
            auto* play = reinterpret_cast<pf::MCI_PLAY_PARMS*>(param);
            call.from = play->dwFrom;
            call.to = play->dwTo;
            pollsLeft_ = playPolls;
            break;
        }
        case pf::MCI_STOP:
            pollsLeft_ = 0;
            break;
        default:
            return pf::MCIERR_UNRECOGNIZED_COMMAND;
        }
        calls_.push_back(call);
        return 0;
    }

private:
    std::mutex lock_;
    std::vector<Call> calls_;
    int open_ = 0;
    int pollsLeft_ = 0;
};

class FCCdDrive : public ::testing::Test {
protected:
    void SetUp() override { pf::installFakeClock(0); }
    void TearDown() override { pf::removeFakeClock(); }
};

TEST_F(FCCdDrive, CountsTracksAndRefusesTracksOutsideTheDisc) {
    DriveCd cd;
    EXPECT_FALSE(cd.play(1, false)) << "before countTracks";
    EXPECT_TRUE(cd.calls().empty());
    ASSERT_TRUE(cd.countTracks());
    EXPECT_EQ(cd.getTrackCount(), 3);
    EXPECT_EQ(cd.openDevices(), 0);
    EXPECT_EQ(cd.getLastError(), 0u);
    // The log size after counting is the mark: tracks 0 and 4 lie just outside 1 to 3 and must be
    // refused without sending a command.
    const std::size_t counted = cd.calls().size();
    EXPECT_FALSE(cd.play(0, false));
    EXPECT_FALSE(cd.play(4, false));
    EXPECT_EQ(cd.calls().size(), counted) << "no thread was started";
}

TEST_F(FCCdDrive, PlaysATrackToItsEndOnceAndClosesTheDevice) {
    DriveCd cd;
    ASSERT_TRUE(cd.countTracks());
    // Far more polls than the checks below use up, so the track cannot end by itself before stop
    // is called.
    cd.playPolls = 1000000;
    ASSERT_TRUE(cd.play(2, false));
    EXPECT_EQ(cd.getDeviceId(), DriveCd::kDevice);
    EXPECT_TRUE(cd.isPlaying());
    // A TMSF position has the track in the low byte, so the length moves up by 8 bits: track 2
    // with 0x041005 gives 0x04100502. The play starts at plain 2, the track's beginning.
    const pf::DWORD end = 2 + (0x041005u << 8);
    bool sought = false;
    bool played = false;
    for (const DriveCd::Call& call : cd.calls()) {
        if (call.command == pf::MCI_SEEK) {
            sought = true;
            EXPECT_EQ(call.to, end);
            EXPECT_EQ(call.flags, pf::MCI_TO | pf::MCI_WAIT);
        }
        if (call.command == pf::MCI_PLAY) {
            played = true;
            EXPECT_EQ(call.from, 2u);
            EXPECT_EQ(call.to, end);
        }
    }
    EXPECT_TRUE(sought && played);
    cd.stop();
    EXPECT_EQ(cd.count(pf::MCI_STOP), 1);
    EXPECT_EQ(cd.openDevices(), 0);
    EXPECT_EQ(cd.getDeviceId(), FCCd::kNoDevice);
    EXPECT_FALSE(cd.isPlaying());

    // Without loop the end of the track ends the thread by itself.
    cd.playPolls = 2;
    ASSERT_TRUE(cd.play(3, false));
    for (int i = 0; i < 10000 && cd.openDevices() != 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(cd.openDevices(), 0);
    // The log is not cleared between the two plays, so the first one is counted here too.
    EXPECT_EQ(cd.count(pf::MCI_PLAY), 2);
}

TEST_F(FCCdDrive, ALoopingTrackIsPlayedAgainUntilStopped) {
    DriveCd cd;
    ASSERT_TRUE(cd.countTracks());
    cd.playPolls = 2;
    ASSERT_TRUE(cd.play(1, true));
    // Waits for a fourth play, which takes three restarts, and gives up after 10000 sleeps so a
    // stuck loop fails the check below instead of hanging.
    for (int i = 0; i < 10000 && cd.count(pf::MCI_PLAY) < 4; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    cd.stop();
    const int plays = cd.count(pf::MCI_PLAY);
    EXPECT_GE(plays, 4);
    for (const DriveCd::Call& call : cd.calls()) {
        if (call.command != pf::MCI_PLAY) continue;
        EXPECT_EQ(call.from, 1u);
        EXPECT_EQ(call.to, 1 + (0x000203u << 8));
    }
    EXPECT_EQ(cd.openDevices(), 0);
    // Time for a leftover thread to send one more play, which would raise the count above the one
    // taken after stop.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(cd.count(pf::MCI_PLAY), plays) << "nothing plays after stop";
}

TEST_F(FCCdDrive, FailuresOnTheWayKeepTheirErrorAndCloseTheDevice) {
    {
        DriveCd cd;
        cd.setError = pf::MCIERR_UNSUPPORTED_FUNCTION;
        EXPECT_FALSE(cd.countTracks());
        EXPECT_EQ(cd.getLastError(), pf::MCIERR_UNSUPPORTED_FUNCTION);
        EXPECT_EQ(cd.openDevices(), 0);
        EXPECT_FALSE(cd.errorText().isEmpty());
    }
    {
        DriveCd cd;
        ASSERT_TRUE(cd.countTracks());
        // Set after the count, so the track passes the range check and the failure comes from the
        // play command on an open device.
        cd.playError = pf::MCIERR_OUTOFRANGE;
        EXPECT_FALSE(cd.play(2, true));
        EXPECT_EQ(cd.getLastError(), pf::MCIERR_OUTOFRANGE);
        EXPECT_EQ(cd.getDeviceId(), FCCd::kNoDevice);
        cd.stop();
        EXPECT_EQ(cd.openDevices(), 0);
    }
    {
        DriveCd cd;
        ASSERT_TRUE(cd.countTracks());
        // The player has the count of 3 already, so track 1 is in range; with length 0 its end
        // would equal its start.
        cd.lengths[0] = 0;
        EXPECT_FALSE(cd.play(1, false)) << "a track without length";
        EXPECT_NE(cd.getLastError(), 0u);
        cd.stop();
        EXPECT_EQ(cd.openDevices(), 0);
    }
}

}  // namespace
