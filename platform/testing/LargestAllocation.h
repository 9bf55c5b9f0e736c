// The largest single heap block asked for while the object lives, on any
// thread: tests of hostile files show with it that a loader allocates no
// more than a limit. It counts under AddressSanitizer, which reports every
// allocation; elsewhere it sees nothing and reports 0.
#pragma once

#include <cstddef>

namespace platform::testing {

class LargestAllocation {
public:
    LargestAllocation();
    ~LargestAllocation();

    LargestAllocation(const LargestAllocation&) = delete;
    LargestAllocation& operator=(const LargestAllocation&) = delete;

    // The largest block in bytes so far.
    std::size_t bytes() const;
};

}  // namespace platform::testing
