// The rows of the post list screen and the age test of a post's time.
#include <memory>

#include "foundation/UxTime.h"
#include "system/PelorinSystem.h"

bool PelorinSystem::socialIsPassedTime(int seconds, const UxTimeCore& stamp) {
    return socialIsPassedTime(seconds, stamp, UxTimeCore());
}

// The stamp is copied before seconds are added, so the caller's time stays as it was. A stamp
// exactly seconds old already counts as passed, and a negative seconds passes whatever the stamp.
bool PelorinSystem::socialIsPassedTime(int seconds, const UxTimeCore& stamp, const UxTimeCore& now) {
    if (seconds < 0) return true;
    UxTimeCore due(stamp);
    due.addSeconds(seconds);
    return now.getValue() >= due.getValue();
}

void PelorinSystem::createPrintPost(int count) {
    // Runs ahead of the count test, so zero or less leaves no rows.
    destroyPrintPost();
    if (count <= 0) return;
    debug_.printPosts = std::make_unique<PostBlock[]>(static_cast<std::size_t>(count));
    debug_.printPostCount = count;
}

void PelorinSystem::destroyPrintPost() {
    debug_.printPosts.reset();
    debug_.printPostCount = 0;
}
