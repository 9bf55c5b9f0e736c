// What the movie readers take at most.
#pragma once

#include <cstdint>

namespace platform::detail {

// The most pixels a movie's or clip's picture may have: 4096 × 4096, which
// the widest screens fit and which keeps a clip's pictures (an index and a
// colour a pixel) under 100 MB. Readers refuse larger pictures before they
// allocate anything for them.
constexpr std::uint64_t kMostMoviePixels = 4096ull * 4096ull;

}  // namespace platform::detail
