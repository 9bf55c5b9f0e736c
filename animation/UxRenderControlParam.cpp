/*
 * Holds the times and loop state of a clip and answers, frame by frame, whether playback has
 * reached an end or passed a connection point. The range is set first, from texts, numbers or a
 * player; after that checkPosition or checkFrame compares each position with lastPos_ and, unless
 * told to keep it, moves lastPos_ on. loopBack and countDownLoop lower loopWork_, which isLooping
 * reads to choose between loopEnd_ and end_ as the end. The class has no lock, so a clip shared by
 * threads needs one around it.
 */
#include "animation/UxRenderControlParam.h"

#include <cmath>
#include <limits>

#include "animation/MovieSeeking.h"
#include "foundation/FCRange.h"
#include "viewport/MediaTime.h"

namespace {

// The line break between the fields of a clip's dump.
constexpr char kClipDumpLineBreak[] = "\n";

// A media time of seconds, rounded to the 100-ns unit (a time that came
// from a media time comes back to it), kept inside the 64-bit range.
std::int64_t clipSecondsToMediaTime(double seconds) {
    const double units = std::round(seconds * 10000000.0);
    // Written as a negated compare so that NaN lands here too. The limit of 9.2e18 lies just
    // inside the 64-bit range of about 9.223e18, so the cast below stays defined.
    if (!(units > -9.2e18)) return std::numeric_limits<std::int64_t>::min();
    if (units > 9.2e18) return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(units);
}

// The frame that `seconds` lies in at the rate, truncated and kept inside
// the int range.
std::int64_t clipFrameOfSeconds(double seconds, double fps) {
    // 1.99 seconds at 25 frames a second is 49.75, so frame 49.
    const double frame = std::trunc(seconds * fps);
    if (!(frame > std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (frame > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<std::int64_t>(frame);
}

std::int64_t clipClampToInt64(__int128 value) {
    if (value > std::numeric_limits<std::int64_t>::max()) return std::numeric_limits<std::int64_t>::max();
    if (value < std::numeric_limits<std::int64_t>::min()) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

}  // namespace

UxRenderControlParam::UxRenderControlParam() { reset(); }

void UxRenderControlParam::reset() {
    start_ = kUnset;
    end_ = 0;
    loopStart_ = 0;
    loopEnd_ = 0;
    loopCount_ = 0;
    flags_ = 0;
    name_.clear();
    lastPos_ = kUnset;
    connectPoints_.clear();
    loopWork_ = 0;
}

// A count of 3 gives loopWork_ 3; -1 gives loopWork_ 0, and isLooping then goes by the negative
// count alone.
void UxRenderControlParam::setLoopCount(int n) {
    loopCount_ = n;
    loopWork_ = n > 0 ? n : 0;
}

void UxRenderControlParam::setRange(const char* start, const char* end, const char* loopStart,
                                    const char* loopEnd) {
    // Start and end are parsed first because a missing loop time copies them.
    parseMediaTime(start_, start, 0);
    parseMediaTime(end_, end, 0);
    if (loopStart != nullptr) parseMediaTime(loopStart_, loopStart, 0);
    else loopStart_ = start_;
    if (loopEnd != nullptr) parseMediaTime(loopEnd_, loopEnd, 0);
    else loopEnd_ = end_;
    lastPos_ = start_;
}

void UxRenderControlParam::setRange(const std::int64_t* start, const std::int64_t* end,
                                    const std::int64_t* loopStart, const std::int64_t* loopEnd) {
    if (start != nullptr) start_ = *start;
    if (end != nullptr) end_ = *end;
    loopStart_ = loopStart != nullptr ? *loopStart : start_;
    loopEnd_ = loopEnd != nullptr ? *loopEnd : end_;
    lastPos_ = start_;
}

void UxRenderControlParam::setName(const char* name, pf::DWORD flags) {
    if (name == nullptr) {
        name_.clear();
        flags_ &= ~kNameBits;
        return;
    }
    name_ = name;
    flags_ |= flags & kNameBits;
}

void UxRenderControlParam::addConnectPoint(const char* time, bool clear) {
    if (time == nullptr) return;
    if (clear) connectPoints_.clear();
    std::int64_t point = 0;
    parseMediaTime(point, time, 0);
    connectPoints_.insert(point);
}

bool UxRenderControlParam::isLooping() const { return loopCount_ < 0 || (loopCount_ > 0 && loopWork_ > 0); }

void UxRenderControlParam::readPositions(MovieSeeking* seeking) {
    if (seeking == nullptr) return;
    // Read into locals, so a player that fails to answer leaves the range as it was.
    std::int64_t current = 0;
    std::int64_t stop = 0;
    if (!seeking->getPositions(current, stop)) return;
    start_ = loopStart_ = current;
    end_ = loopEnd_ = stop;
}

bool UxRenderControlParam::seekTo(MovieSeeking* seeking, const std::int64_t* position) {
    if (seeking == nullptr || position == nullptr) return false;
    return seeking->setPosition(*position);
}

bool UxRenderControlParam::seekStart(MovieSeeking* seeking) {
    if (start_ == kUnset) return false;
    return seekTo(seeking, &start_);
}

bool UxRenderControlParam::loopBack(MovieSeeking* seeking) {
    if (!isLooping()) return false;
    const bool sought = seekTo(seeking, &loopStart_);
    // The pass is counted whether or not the seek worked.
    if (loopWork_ > 0) --loopWork_;
    return sought;
}

// The stored times are converted by at here, while current must already be in that unit. After a
// jump back with last 900, end 1000, start 0 and current 50, points at 950 and 20 count and one at
// 500 does not.
template <typename Measure>
bool UxRenderControlParam::passedConnectPoint(std::int64_t current, Measure at) const {
    const std::int64_t last = at(lastPos_);
    for (std::int64_t point : connectPoints_) {
        const std::int64_t p = at(point);
        // Gone back (a loop back): from the last position to the end, and
        // from the start to where it stands now.
        const bool counts = current < last ? (last <= p && p <= at(end_)) || (at(start_) <= p && p <= current)
                                           : last <= p && p <= current;
        if (counts) return true;
    }
    return false;
}

int UxRenderControlParam::checkPosition(const std::int64_t& position, bool keepLast) {
    if (start_ == kUnset) return kEndReached;
    const std::int64_t p = position;
    // Once the last pass is used up the test moves from loopEnd_ to end_, so the clip plays on
    // past the loop to its end.
    const bool ended = p >= (isLooping() ? loopEnd_ : end_);
    int result = ended ? kEndReached : 0;
    // Has to come before lastPos_ is updated, or the stretch just played would be empty.
    if (passedConnectPoint(p, [](std::int64_t time) { return time; })) result |= kConnectPassed;
    if (!keepLast) lastPos_ = p;
    return result;
}

// Compares whole frame numbers rather than times, so a position anywhere inside the end's frame
// counts as the end.
int UxRenderControlParam::checkFrame(double seconds, double fps, bool keepLast) {
    if (start_ == kUnset) return kEndReached;
    auto frameOf = [fps](std::int64_t time) { return static_cast<std::int64_t>(mediaTimeToFrames(time, fps)); };
    const std::int64_t c = clipFrameOfSeconds(seconds, fps);
    int result = c >= frameOf(isLooping() ? loopEnd_ : end_) ? kEndReached : 0;
    if (passedConnectPoint(c, frameOf)) result |= kConnectPassed;
    // Stored as a media time, not a frame number, because passedConnectPoint converts it again on
    // the next call.
    if (!keepLast) lastPos_ = clipSecondsToMediaTime(seconds);
    return result;
}

void UxRenderControlParam::shiftTimes(std::int64_t offset) {
    if (offset == 0) return;
    // An unset start is a marker, not a time: moved, it would make a clip
    // that reports its end at once play from wherever the offset points.
    if (start_ != kUnset) start_ += offset;
    end_ += offset;
    loopStart_ += offset;
    loopEnd_ += offset;
    std::set<std::int64_t> moved;
    // Set elements cannot be changed in place, so a new set is built. A common offset keeps the
    // ascending order, which makes the end the right hint for each insert.
    for (std::int64_t point : connectPoints_) moved.insert(moved.end(), point + offset);
    connectPoints_.swap(moved);
    lastPos_ += offset;
}

void UxRenderControlParam::dump(FCString& out) const {
    const char* br = kClipDumpLineBreak;
    out.appendFormat("start:%lld%send:%lld%sloop start:%lld%sloop end:%lld%sloop count:%d",
                     static_cast<long long>(start_), br, static_cast<long long>(end_), br,
                     static_cast<long long>(loopStart_), br, static_cast<long long>(loopEnd_), br, loopCount_);
    for (std::int64_t point : connectPoints_) out.appendFormat("%sconnect ptr:%lld", br, static_cast<long long>(point));
    out.appendFormat("%slc work:%d%sfname:", br, loopWork_, br);
    out.append(name_.getText());
    // The flags in upper-case hexadecimal digits.
    out.appendFormat("%sflags:0x%08X", br, static_cast<unsigned>(flags_));
}

bool UxRenderControlParam::clampToRange(std::int64_t& position) const {
    return FCRange<std::int64_t>(start_, end_).clamp(position);
}

bool UxRenderControlParam::clampToLoop(std::int64_t& position) const {
    return FCRange<std::int64_t>(loopStart_, loopEnd_).clamp(position);
}

// With start 100, end 300 and scale 1000, position 150 gives 50 * 1000 / 200 = 250; position 50,
// before the start, gives -250. The product is formed in 128 bits because a 64-bit time multiplied
// by the scale can overflow.
int UxRenderControlParam::positionRatio(const std::int64_t& position, int scale) const {
    if (end_ == start_) return 0;
    const __int128 ratio = (static_cast<__int128>(position) - start_) * scale / (static_cast<__int128>(end_) - start_);
    if (ratio > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (ratio < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(ratio);
}

// The inverse of positionRatio: start 100, end 300, a 1 and b 4 give 150. Multiplying before
// dividing keeps the fraction.
void UxRenderControlParam::positionAt(std::int64_t& out, int a, int b) const {
    if (b == 0) return;
    out = clipClampToInt64(start_ + (static_cast<__int128>(end_) - start_) * a / b);
}

// Counts without seeking, unlike loopBack. An endless clip has no passes to count and gets 0.
int UxRenderControlParam::countDownLoop() {
    if (loopWork_ > 0) --loopWork_;
    return loopWork_;
}
