/*
 * Links the open scopes of a thread through openScope and outer_, and stores copied pictures under
 * the four load arguments, so find hits only when all four match what keep was given.
 */
#include "surface/SharedPictureScope.h"

#include <utility>

#include "surface/UxLayerSurface.h"

namespace {

thread_local SharedPictureScope* openScope = nullptr;

}  // namespace

SharedPictureScope::SharedPictureScope(std::set<std::string> names) : names_(std::move(names)), outer_(openScope) {
    openScope = this;
}

// Restores outer_ without a check, so nested scopes must close in reverse order of opening.
SharedPictureScope::~SharedPictureScope() { openScope = outer_; }

SharedPictureScope* SharedPictureScope::current() { return openScope; }

const UxLayerSurface* SharedPictureScope::find(const char* fileName, int kind, int flags, pf::LONG key) const {
    const auto found = pictures_.find(LoadKey(fileName, kind, flags, key));
    return found != pictures_.end() ? found->second.get() : nullptr;
}

void SharedPictureScope::keep(const char* fileName, int kind, int flags, pf::LONG key, const UxLayerSurface& picture) {
    // Names outside the constructor's set are dropped here, so find returns null for them.
    if (names_.count(fileName) == 0) return;
    auto copy = std::make_unique<UxLayerSurface>();
    copy->assign(picture);
    // A copy that could not be made is not kept: the next load reads the
    // file.
    if (copy->bits() != nullptr) pictures_[LoadKey(fileName, kind, flags, key)] = std::move(copy);
}
