/*
 * Checks how a wave channel decodes ahead, mixes, loops, ends and notifies, with the tests mostly
 * playing the device thread's part themselves. A typical test opens a generated stream, attaches
 * notify objects, calls prepare and then alternates mixInto with decodeAhead through drain. The
 * result of mixInto steers that loop: 1 means a block was taken, 2 that there was none to give
 * yet, 0 that the channel has ended. Blocks are compared with blockOf, which cuts the expected
 * samples from the same generated stream, so a wrong order after a skip or loop shows up.
 */
#include "audio/FCWaveChannel.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <future>
#include <thread>

#include "AudioTestSupport.h"
#include "audio/FCWaveDecoder.h"
#include "foundation/UxArchiveIdFile.h"
#include "platform/kernel/Clock.h"
#include "platform/controls/MessageBox.h"
#include "platform/kernel/MessageQueue.h"
#include "platform/testing/MessageBoxScript.h"
#include "platform/testing/ThreadSleep.h"
#include "platform/testing/TempDrive.h"

namespace {

using audiotest::CountingNotify;
using audiotest::ScopedStreams;
using audiotest::Stream;
using platform::testing::messageBoxScript;
using platform::testing::TempDrive;

constexpr int kPcm = FCWaveDecoder::kPcm;

// Settings that vary between tests. They are filled by position, so the order of the fields
// matters: {0, 0, 0} sets flags, loop and bufferLength and leaves the rest at their defaults. skip
// and loopStart are in bytes.
struct Opening {
    pf::DWORD flags = 0;
    int loop = 0;
    int bufferLength = 20;
    int skip = 0;
    int loopStart = 0;
};

void openStream(FCWaveChannel& channel, const char* path, const Opening& how = {}) {
    channel.open(3, path, how.flags, how.loop, kPcm, how.bufferLength, -1, nullptr, 0, 0, 0, how.skip, how.loopStart,
                 0);
}

// Mixes one block at a time until the channel ends (or `limit` blocks),
// decoding ahead between blocks as the device thread does; each taken
// block's samples at unity.
std::vector<std::vector<std::int16_t>> drain(FCWaveChannel& channel, int limit = 1000) {
    // The limit counts calls of mixInto, not blocks: a result of 2 adds no block but still uses up
    // one turn.
    std::vector<std::vector<std::int16_t>> blocks;
    std::array<std::int32_t, FCWaveBlock::kSamples> accumulator{};
    for (int i = 0; i < limit; ++i) {
        // Without the clearing, a block that counts as taken but adds nothing would show the
        // samples of the block before it.
        accumulator.fill(0);
        const int result = channel.mixInto(accumulator.data());
        if (result == 0) break;
        if (result == 1) blocks.emplace_back(accumulator.begin(), accumulator.end());
        // Refills what the mix has just freed. Without it a stream longer than the blocks decoded
        // at open would run into result 2 until the limit.
        channel.decodeAhead(FCWaveChannel::kAllBlocks);
    }
    return blocks;
}

std::vector<std::int16_t> blockOf(const Stream& stream, int block) {
    // Generates the stream from its start through the wanted block, then drops the earlier ones:
    // for block 2 that is three blocks of frames, less the first 2 * kSamples values. Frames count
    // stereo pairs, samples count single values.
    const std::vector<std::int16_t> all = audiotest::streamSamples(stream, (block + 1) * FCWaveBlock::kFrames);
    return {all.begin() + block * FCWaveBlock::kSamples, all.end()};
}

TEST(FCWaveChannel, VolumesGoThroughTheCurveAndANegativeSideStays) {
    FCWaveChannel channel;
    // A negative side is left alone, so the left side still has its initial 256, while 128 goes
    // through the curve and becomes 130.
    channel.setVolume(-1, 128);
    EXPECT_EQ(channel.getLeftVolume(), 256);
    EXPECT_EQ(channel.getRightVolume(), 130);
    channel.setVolume(0, -5);
    EXPECT_EQ(channel.getLeftVolume(), 0);
    EXPECT_EQ(channel.getRightVolume(), 130);
    channel.setVolume(1000);
    EXPECT_EQ(channel.getLeftVolume(), 256);
    EXPECT_EQ(channel.getRightVolume(), 256);
    // The curve itself has no "keep" value: -3 gives 0 here, whereas setVolume leaves a negative
    // side unchanged. It reaches full volume before the end of its range, at 245 already, and
    // larger indexes stay at 256.
    const std::pair<int, int> points[] = {{0, 0}, {4, 1}, {64, 39}, {200, 228}, {245, 256}, {256, 256}, {-3, 0}, {999, 256}};
    for (const auto& [index, value] : points) EXPECT_EQ(FCWaveChannel::curveVolume(index), value) << index;
}

TEST(FCWaveChannel, PlaysItsBlocksAndEndsAfterTheLast) {
    ScopedStreams streams;
    const Stream stream = audiotest::rampStream(50);
    streams.add("ramp", stream);
    FCWaveChannel channel;
    CountingNotify lips;
    CountingNotify end;
    openStream(channel, "ramp");
    channel.setNotify(&lips, 7);
    channel.setEndNotify(&end, 9);
    // A block is 2048 frames, so two seconds at 44100 Hz are 88200 / 2048 = 43.07 blocks, rounded
    // up to 44.
    EXPECT_EQ(channel.getReadyCount(), 44u) << "two seconds are decoded ahead at open";
    ASSERT_EQ(channel.prepare(), 1);
    EXPECT_EQ(channel.prepare(), 0) << "already playing";

    const auto blocks = drain(channel);
    ASSERT_EQ(blocks.size(), 50u);
    // Blocks 0 and 43 are the first and last decoded at open; 44 and 49 are the first and last
    // that decodeAhead had to supply during the drain.
    for (int i : {0, 43, 44, 49}) EXPECT_EQ(blocks[static_cast<std::size_t>(i)], blockOf(stream, i)) << i;
    EXPECT_TRUE(channel.getStatusWord() & FCWaveChannel::kDecoderEnded);
    EXPECT_EQ(lips.sound, 50);
    EXPECT_EQ(lips.lastValue, 7);

    // The argument tells whether the stop was requested. With 0 the notify counts a stop but no
    // requested stop.
    channel.stop(0);
    EXPECT_FALSE(channel.isPlaying());
    EXPECT_EQ(lips.stops, 1);
    EXPECT_EQ(lips.requestedStops, 0);
    EXPECT_EQ(end.notices, 1);
    EXPECT_EQ(end.lastValue, 9);
    channel.stop(1);
    EXPECT_EQ(lips.stops, 1) << "a stopped channel stops once";
}

TEST(FCWaveChannel, AnUnderrunIsNotTheEnd) {
    ScopedStreams streams;
    streams.add("endless", audiotest::rampStream(-1));
    FCWaveChannel channel;
    // The stream has no end, so a mix that finds nothing can only be an underrun. The third 0 is
    // the buffer length.
    openStream(channel, "endless", {0, 0, 0});
    EXPECT_EQ(channel.getReadyCount(), 1u) << "buffer length 0 keeps one block";
    channel.prepare();
    std::array<std::int32_t, FCWaveBlock::kSamples> accumulator{};
    EXPECT_EQ(channel.mixInto(accumulator.data()), 1);
    // No decodeAhead ran since the single block was taken, so this mix finds none and must answer
    // 2, not 0, or a late decoder would end the sound.
    EXPECT_EQ(channel.mixInto(accumulator.data()), 2);
    EXPECT_FALSE(channel.getStatusWord() & FCWaveChannel::kWaiting);
    channel.decodeAhead(1);
    EXPECT_EQ(channel.mixInto(accumulator.data()), 1);
}

TEST(FCWaveChannel, SilentBlocksCountButAreNotHeard) {
    ScopedStreams streams;
    streams.add("quiet", audiotest::constantStream(3, 8, -8));
    FCWaveChannel channel;
    CountingNotify lips;
    openStream(channel, "quiet");
    channel.setNotify(&lips, 0);
    channel.prepare();
    const auto blocks = drain(channel);
    // Such a block is still taken with result 1, so it keeps its place in time, but its samples of
    // 8 and -8 are not added and the accumulator stays zero.
    EXPECT_EQ(blocks.size(), 3u);
    for (const auto& block : blocks) EXPECT_EQ(block, std::vector<std::int16_t>(FCWaveBlock::kSamples, 0));
    EXPECT_EQ(lips.silent, 3);
    EXPECT_EQ(lips.sound, 0);
}

TEST(FCWaveChannel, LoopValueTwoPlaysThreeTimesAndZeroForever) {
    ScopedStreams streams;
    const Stream stream = audiotest::rampStream(3);
    streams.add("ramp", stream);
    FCWaveChannel channel;
    // The loop value counts the passes after the first: 3 blocks * (1 + 2) passes = 9.
    openStream(channel, "ramp", {FCWaveChannel::kLoop, 2});
    channel.prepare();
    const auto blocks = drain(channel);
    ASSERT_EQ(blocks.size(), 9u);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(blocks[static_cast<std::size_t>(i)], blockOf(stream, i % 3)) << i;

    openStream(channel, "ramp", {FCWaveChannel::kLoop, 0});
    channel.prepare();
    // Only the limit ends this drain.
    EXPECT_EQ(drain(channel, 100).size(), 100u);
    EXPECT_TRUE(channel.isPlaying());
}

// The channel's timers are thread timers of the thread that runs them (the
// device thread); here the test's own thread takes their WM_TIMER.
pf::UINT_PTR dueTimer() {
    // Takes at most one timer message off this thread's queue and gives its timer id; 0 means none
    // was due.
    pf::MSG message{};
    if (!pf::PeekMessageA(&message, nullptr, pf::WM_TIMER, pf::WM_TIMER, pf::PM_REMOVE)) return 0;
    return static_cast<pf::UINT_PTR>(message.wParam);
}

TEST(FCWaveChannel, RepeatZeroStartsAfterASecondAndThenLoopsForever) {
    pf::installFakeClock(5000);
    ScopedStreams streams;
    const Stream stream = audiotest::rampStream(2);
    streams.add("ramp", stream);
    FCWaveChannel channel;
    openStream(channel, "ramp", {FCWaveChannel::kRepeat, 0});
    EXPECT_EQ(channel.getReadyCount(), 0u) << "nothing decoded before the first start";
    ASSERT_EQ(channel.prepare(), -1);
    std::array<std::int32_t, FCWaveBlock::kSamples> accumulator{};
    EXPECT_EQ(channel.mixInto(accumulator.data()), 2) << "silent until the delay has passed";
    // Must run on the thread that later calls dueTimer, since the timer's message goes to the
    // thread that set it.
    channel.setDelayTimer(1);
    pf::advanceFakeClock(999);
    EXPECT_EQ(dueTimer(), 0u);
    pf::advanceFakeClock(1);
    const pf::UINT_PTR timer = dueTimer();
    ASSERT_NE(timer, 0u);
    // An id that is not the channel's own is refused and leaves the delay in force.
    EXPECT_FALSE(channel.onTimer(timer + 1));
    EXPECT_TRUE(channel.onTimer(timer));
    const auto blocks = drain(channel, 7);
    // Seven blocks from seven calls means that none answered 2, so onTimer has already decoded the
    // first block before it returns.
    ASSERT_EQ(blocks.size(), 7u);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(blocks[static_cast<std::size_t>(i)], blockOf(stream, i % 2)) << i;
    // The repeat turns into a plain loop once it has started, so the delay is not applied again
    // between passes.
    EXPECT_TRUE(channel.getStatusWord() & FCWaveChannel::kLoop);
    EXPECT_FALSE(channel.getStatusWord() & FCWaveChannel::kRepeat);
}

TEST(FCWaveChannel, SkipAndLoopStartLandOnTheBlocksAskedFor) {
    ScopedStreams streams;
    const Stream stream = audiotest::rampStream(6);
    streams.add("ramp", stream);
    FCWaveChannel channel;
    Opening how;
    how.flags = FCWaveChannel::kLoop;
    how.loop = 1;
    how.skip = 4 * FCWaveBlock::kBytes;
    how.loopStart = 2 * FCWaveBlock::kBytes;
    openStream(channel, "ramp", how);
    channel.prepare();
    const auto blocks = drain(channel);
    // The skip holds for the first pass only, which plays blocks 4 and 5; the one further pass
    // begins at loopStart, block 2, and runs to the end.
    const int expected[] = {4, 5, 2, 3, 4, 5};
    ASSERT_EQ(blocks.size(), std::size(expected));
    for (std::size_t i = 0; i < blocks.size(); ++i) EXPECT_EQ(blocks[i], blockOf(stream, expected[i])) << i;
}

TEST(FCWaveChannel, WholeDecodeTakesTheStreamAtOpen) {
    ScopedStreams streams;
    streams.add("ramp", audiotest::rampStream(60));
    FCWaveChannel channel;
    openStream(channel, "ramp", {FCWaveChannel::kWholeDecode | FCWaveChannel::kLoop, 0});
    // All 60 blocks are ready although the default buffer length would stop at 44. The loop has no
    // end, so the decode must stop after a single pass.
    EXPECT_EQ(channel.getReadyCount(), 60u);
    EXPECT_EQ(channel.getFreeCount(), 0u);
    EXPECT_TRUE(channel.getStatusWord() & FCWaveChannel::kLoop) << "the loop bit is back after the decode";
}

TEST(FCWaveChannel, UnplayableFilesShowTheirBoxOnceAndStaySilent) {
    TempDrive drive('T');
    drive.writeFile("text.wav", "just some text, no sound");
    // One box is scripted for each failing open, in the order of the opens below: first the
    // missing file, then the one without sound.
    messageBoxScript().expect(pf::IDOK, "FCString class", "存在しないか壊れています");
    messageBoxScript().expect(pf::IDOK, "FCString class", "再生できないフォーマットです");
    FCWaveChannel channel;
    channel.open(0, "T:\\missing.wav", 0, 0, -1, 20, -1, nullptr, 0, 0, 0, 0, 0, 0);
    EXPECT_FALSE(channel.hasDecoder());
    EXPECT_EQ(channel.prepare(), 0);
    channel.open(0, "T:\\text.wav", 0, 0, -1, 20, -1, nullptr, 0, 0, 0, 0, 0, 0);
    EXPECT_FALSE(channel.hasDecoder());
    EXPECT_EQ(messageBoxScript().shown().size(), 2u);
    // The file is named where it lies on the host's disk.
    EXPECT_NE(messageBoxScript().shown()[0].textUtf8.find(drive.hostPath("missing.wav")), std::string::npos);
    EXPECT_EQ(messageBoxScript().shown()[0].textUtf8.find("T:\\"), std::string::npos);

    // An archive entry of another type than the block stream or Ogg
    // Vorbis gets no decoder and no box.
    const UxArchiveIdEntry entry;
    channel.open(0, entry, 0, 0, -1, 20, -1, nullptr, 0, 0, 0, 0, 0, 0);
    EXPECT_FALSE(channel.hasDecoder());
    EXPECT_EQ(channel.getStatus(), 0u);
}

TEST(FCWaveChannel, AnAsfFileOpensTheStubAndEndsAtItsFirstMix) {
    TempDrive drive('T');
    drive.writeFile("clip.wma", std::string("\x30\x26\xB2\x75\x8E\x66\xCF\x11", 8) + std::string(64, '\0'));
    FCWaveChannel channel;
    channel.open(0, "T:\\clip.wma", 0, 0, -1, 20, -1, nullptr, 0, 0, 0, 0, 0, 0);
    ASSERT_TRUE(channel.hasDecoder());
    // The stub counts as a decoder, so the channel starts playing, but it delivers no block and
    // the first mix reports the end rather than an underrun.
    EXPECT_EQ(channel.prepare(), 1);
    std::array<std::int32_t, FCWaveBlock::kSamples> accumulator{};
    EXPECT_EQ(channel.mixInto(accumulator.data()), 0);
}

TEST(FCWaveChannel, NotifyObjectsDetachByKind) {
    FCWaveChannel channel;
    CountingNotify lips;
    CountingNotify end;
    channel.setNotify(&lips, 0);
    lips.setChannel(&channel);
    channel.setEndNotify(&end, 0);
    end.setChannel(&channel);
    // Kind 1 is the end notify, 2 the lip-sync notify and 3 both. The object forgets its channel
    // only when the channel has no notify left, hence the different results of the two detaches.
    end.detach(1);
    EXPECT_EQ(end.getChannel(), &channel) << "the lip-sync notify is still there";
    lips.detach(2);
    EXPECT_EQ(lips.getChannel(), nullptr);
    FCWaveNotify none;
    // An object that was never given a channel can be detached without effect.
    none.detach(3);
    EXPECT_EQ(none.getChannel(), nullptr);
}

// Its sound notice, made on the mixing thread, waits until the channel has
// dropped it and then until the detaching thread sleeps in its wait or the
// detach has returned (a detach that does not wait returns without ever
// sleeping), and notes which came.
class DetachWitness : public FCWaveNotify {
public:
    explicit DetachWitness(FCWaveChannel& channel) : channel_(channel) {}

    void onSound(int /*value*/) override {
        // Releases the test thread to begin its detach. A promise can be set only once, so a
        // witness can take just one sound notice.
        entered.set_value();
        // detachNotify(0) drops nothing and tells whether no notify is left.
        while (!channel_.detachNotify(0)) std::this_thread::yield();
        platform::testing::waitUntilThreadAsleep(detacherTask, [this] { return detachReturned.load(); });
        returnedDuringNotice = detachReturned.load();
    }

    std::promise<void> entered;
    // The thread that makes the witness, which is the one that detaches.
    long detacherTask = platform::testing::currentThreadTaskId();
    // Atomic because the test thread sets it while the mixing thread may be polling it.
    std::atomic<bool> detachReturned{false};
    // Written on the mixing thread and read only after that thread is joined, so it needs no lock.
    bool returnedDuringNotice = false;

private:
    FCWaveChannel& channel_;
};

TEST(FCWaveChannel, ADetachWaitsForTheNoticeInProgressOnAnotherThread) {
    ScopedStreams streams;
    streams.add("ramp", audiotest::rampStream(4));
    FCWaveChannel channel;
    DetachWitness witness(channel);
    openStream(channel, "ramp");
    channel.setNotify(&witness, 0);
    witness.setChannel(&channel);
    channel.prepare();
    std::future<void> inNotice = witness.entered.get_future();
    std::thread mixer([&] {
        std::array<std::int32_t, FCWaveBlock::kSamples> accumulator{};
        channel.mixInto(accumulator.data());
    });
    // The detach must not begin before the notice is running, or there would be nothing for it to
    // wait for.
    inNotice.wait();
    witness.detach(2);
    // If detach returned early, this flag would end the witness's wait and be noted as true. If
    // detach waits, the witness sees the thread asleep first, notes false and lets the notice
    // finish, which in turn releases detach.
    witness.detachReturned = true;
    mixer.join();
    EXPECT_FALSE(witness.returnedDuringNotice);
    EXPECT_EQ(witness.getChannel(), nullptr);
}

// Detaches itself from within its notices.
class SelfDetachingNotify : public CountingNotify {
public:
    void onSound(int value) override {
        CountingNotify::onSound(value);
        // Runs on the thread that is giving the notice, so detach must not wait for that notice
        // here; it would wait for itself.
        detach(2);
    }
    void onNotify(int value) override {
        CountingNotify::onNotify(value);
        detach(1);
    }
};

TEST(FCWaveChannel, ANoticeMayDetachItsOwnObject) {
    ScopedStreams streams;
    streams.add("ramp", audiotest::rampStream(3));
    FCWaveChannel channel;
    SelfDetachingNotify lips;
    SelfDetachingNotify end;
    openStream(channel, "ramp");
    channel.setNotify(&lips, 0);
    lips.setChannel(&channel);
    channel.setEndNotify(&end, 0);
    end.setChannel(&channel);
    channel.prepare();
    EXPECT_EQ(drain(channel).size(), 3u);
    EXPECT_EQ(lips.sound, 1) << "dropped after its first notice";
    channel.stop(1);
    // The lip-sync object was dropped during the first block, so the stop no longer reaches it.
    EXPECT_EQ(lips.stops, 0);
    EXPECT_EQ(end.notices, 1);
    // The end notify was the last one left, so its detach from within the notice also cleared its
    // channel.
    EXPECT_EQ(end.getChannel(), nullptr);
    EXPECT_TRUE(channel.detachNotify(0));
}

}  // namespace
