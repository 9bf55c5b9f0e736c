/*
 * Keeps a clip with its time offset and switching flags, so the clip can be moved and queued
 * again.
 */
#include "effects/AsyncMovieShifter.h"

namespace {

// The clip flags that setSwitch takes from its argument.
constexpr pf::DWORD kShifterSwitchBits = UxRenderControlParam::kAtPassEnd | UxRenderControlParam::kAtConnectPoint;

}  // namespace

AsyncMovieShifter::AsyncMovieShifter() { m_param.reset(); }

void AsyncMovieShifter::clear() {
    m_index = -1;
    m_register.clear();
    m_offset = 0;
}

void AsyncMovieShifter::shift(int n) {
    // n only decides whether to move: the offset is added once, whatever n is, and again at each
    // call.
    if (n > 0) m_param.shiftTimes(m_offset);
}

void AsyncMovieShifter::setSwitch(int flags) {
    const pf::DWORD bits = static_cast<pf::DWORD>(flags) & kShifterSwitchBits;
    m_immediate = bits == 0;
    m_param.setFlags((m_param.getFlags() & ~kShifterSwitchBits) | bits);
}
