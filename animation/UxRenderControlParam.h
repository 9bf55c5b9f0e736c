// UxRenderControlParam: one movie clip: the range of the movie to play, a
// loop range inside it with a loop count, connection points at which a
// queued clip may take over, and flags that say when a queued clip takes
// over and how the movie effect draws the frames. A clip is a value: while it
// plays only its last tested position and its loop passes left change.
//
// Times are media times (viewport/MediaTime.h): signed 64-bit counts of
// 100-ns units, -1 for an unset start; texts of times are read as
// "minutes.seconds.milliseconds.microseconds".
#pragma once

#include <cstdint>
#include <set>

#include "foundation/FCString.h"
#include "platform/kernel/Types.h"

class MovieSeeking;

class UxRenderControlParam {
public:
    // Flags.
    // As the next clip: take over at the end of a loop pass of the playing clip.
    static constexpr pf::DWORD kAtPassEnd = 0x1;
    // As the next clip: take over at a connection point of the playing clip.
    static constexpr pf::DWORD kAtConnectPoint = 0x2;
    // As the next clip: never at the end of a pass, only when the playing
    // clip's loops have run out (or at a connection point with kAtConnectPoint);
    // queued while another switch is pending, it first waits for that switch.
    static constexpr pf::DWORD kAfterLoops = 0x100;
    // The movie effect's render mode: (flags & kRenderModeMask) >> kRenderModeShift.
    static constexpr pf::DWORD kRenderModeMask = 0x600;
    static constexpr int kRenderModeShift = 9;
    // As the playing clip: at its end hold the last frame instead of stopping.
    static constexpr pf::DWORD kHoldAtEnd = 0x2000;
    // Two bits that setName stores with the name.
    static constexpr pf::DWORD kNameBits = 0xC000;
    // Flags from kPauseCommand up to kResumeCommand - 1 make the clip the
    // command pause, from kResumeCommand up to kLastCommand the command resume.
    static constexpr pf::DWORD kPauseCommand = 0x1000000;
    static constexpr pf::DWORD kResumeCommand = 0x2000000;
    static constexpr pf::DWORD kLastCommand = 0x2FFFFFF;

    // Bits of the end tests' result.
    static constexpr int kEndReached = 0x1;
    static constexpr int kConnectPassed = 0x2;

    static constexpr std::int64_t kUnset = -1;

    UxRenderControlParam();

    // Start unset; end, loop range and loop count 0; no flags, name or
    // connection points; last position unset; no loop passes left.
    void reset();

    // n further passes (negative: endless; 0: no loop); the passes left
    // become n when positive, else 0.
    void setLoopCount(int n);
    // Each given time goes into its field (a missing start or end leaves its
    // field alone); a missing loop start follows the start, a missing loop
    // end the end. The last position becomes the start.
    void setRange(const char* start, const char* end, const char* loopStart, const char* loopEnd);
    void setRange(const std::int64_t* start, const std::int64_t* end, const std::int64_t* loopStart,
                  const std::int64_t* loopEnd);
    // With a name: the name, and the kNameBits of flags added to the clip's
    // flags. Without (null): the name emptied and kNameBits cleared.
    void setName(const char* name, pf::DWORD flags);
    // Adds the time to the connection points (emptied first with clear);
    // nothing without a text.
    void addConnectPoint(const char* time, bool clear);

    // The loop count is negative, or positive with passes left.
    bool isLooping() const;
    // Start and end are the same: one frame.
    bool isStill() const { return start_ == end_; }

    // The player's current position becomes the start and its stop position
    // the end; the loop range becomes the same. Nothing without a player.
    void readPositions(MovieSeeking* seeking);
    // Seeks the player to the position; false when either is null or the
    // seek fails.
    bool seekTo(MovieSeeking* seeking, const std::int64_t* position);
    // Seeks to the start; false when the start is unset.
    bool seekStart(MovieSeeking* seeking);
    // False when not looping; else seeks to the loop start, counts one pass
    // off the passes left (when there are any) and answers the seek's result.
    bool loopBack(MovieSeeking* seeking);

    // The end tests, after a frame at position p (or at `seconds` at `fps`
    // frames a second): kEndReached when the end (the loop end while
    // looping) is reached, kConnectPassed when a connection point lies
    // between the last tested position and p (both included; after a jump
    // back, between the last position and the end or between the start and
    // p). An unset start reports kEndReached alone. Unless keepLast, p
    // becomes the last position.
    int checkPosition(const std::int64_t& position, bool keepLast);
    int checkFrame(double seconds, double fps, bool keepLast);

    // Moves every time of the clip (the connection points and the last
    // position too) by the offset. An unset start stays unset.
    void shiftTimes(std::int64_t offset);

    // Appends the clip's fields as text, one "name:value" a line.
    void dump(FCString& out) const;
    // Moves a position outside the range (or the loop range) to its nearest
    // end; true when it moved.
    bool clampToRange(std::int64_t& position) const;
    bool clampToLoop(std::int64_t& position) const;
    // (position - start) * scale / (end - start); 0 for an empty range.
    int positionRatio(const std::int64_t& position, int scale) const;
    // out = start + (end - start) * a / b; nothing when b is 0.
    void positionAt(std::int64_t& out, int a, int b) const;
    // One pass off the passes left (when there are any); the passes left.
    int countDownLoop();

    std::int64_t getStart() const { return start_; }
    std::int64_t getEnd() const { return end_; }
    std::int64_t getLoopStart() const { return loopStart_; }
    std::int64_t getLoopEnd() const { return loopEnd_; }
    int getLoopCount() const { return loopCount_; }
    int getLoopWork() const { return loopWork_; }
    const FCString& getName() const { return name_; }
    pf::DWORD getFlags() const { return flags_; }
    void setFlags(pf::DWORD flags) { flags_ = flags; }
    const std::set<std::int64_t>& getConnectPoints() const { return connectPoints_; }
    std::int64_t getLastPos() const { return lastPos_; }

private:
    // Whether a connection point lies in what was passed since the last
    // position, measured by `at` (a position or a frame number).
    template <typename Measure>
    bool passedConnectPoint(std::int64_t current, Measure at) const;

    std::int64_t start_ = kUnset;
    std::int64_t end_ = 0;
    std::int64_t loopStart_ = 0;
    std::int64_t loopEnd_ = 0;
    int loopCount_ = 0;
    FCString name_{FCStringRep::kDefaultBlockSize};
    pf::DWORD flags_ = 0;
    std::set<std::int64_t> connectPoints_;
    std::int64_t lastPos_ = kUnset;
    int loopWork_ = 0;
};
