// The rows of the post list screen and the age test of a post's time.
#include <memory>

#include "foundation/UxTime.h"
#include "system/PelorinSystem.h"

bool PelorinSystem::socialIsPassedTime(int seconds, const UxTimeCore& stamp) {
    return socialIsPassedTime(seconds, stamp, UxTimeCore());
}

bool PelorinSystem::socialIsPassedTime(int seconds, const UxTimeCore& stamp, const UxTimeCore& now) {
    if (seconds < 0) return true;
    UxTimeCore due(stamp);
    due.addSeconds(seconds);
    return now.getValue() >= due.getValue();
}

void PelorinSystem::createPrintPost(int count) {
    destroyPrintPost();
    if (count <= 0) return;
    printPosts_ = std::make_unique<PostBlock[]>(static_cast<std::size_t>(count));
    printPostCount_ = count;
}

void PelorinSystem::destroyPrintPost() {
    printPosts_.reset();
    printPostCount_ = 0;
}
