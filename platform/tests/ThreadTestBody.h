// Shared by the kernel, thread and message tests: the bounds of their
// waits and a thread that runs a test's function.
#pragma once

#include <functional>

#include "platform/kernel/Types.h"

namespace threadtest {

// Generous bound for waits that must succeed; a short one for waits that
// must time out (a fault can only make those pass late, never fail).
constexpr pf::DWORD kLong = 10000;
constexpr pf::DWORD kShort = 50;

// A thread's body as a test writes it, and the thread routine that runs it.
using Body = std::function<pf::DWORD()>;

inline pf::DWORD runBody(void* body) { return (*static_cast<Body*>(body))(); }

}  // namespace threadtest
