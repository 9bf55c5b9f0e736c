// The system object's social posting members that web/'s state holds: the
// user settings loaded at the start and saved at the end with the stored
// lists, the accessors of the screen's settings and the modes.
#include <cstring>

#include "system/PelorinSystem.h"
#include "web/PelorinSocialState.h"

namespace {

// The user settings of the social posting layer.
constexpr char kSocialLimitSecKey[] = "postLimitSec";
constexpr char kSocialAutoSecKey[] = "postAutoSec";
constexpr char kSocialFlagsKey[] = "postFlags";
// The index follows directly, so filter 2 is kept under "postFilter2".
constexpr char kSocialFilterKey[] = "postFilter";
constexpr int kSocialDefaultLimitSec = 30;
// The filter words' defaults by index; the others are 0.
struct SocialFilterDefault {
    // The index into the state's filters and the number in the setting's name.
    int index;
    pf::DWORD value;
};
constexpr SocialFilterDefault kSocialFilterDefaults[] = {
    {2, 0x40130}, {3, 0x40101}, {4, 0x40102}, {5, 0x40104}, {6, 0x100}, {7, 0x40100}, {8, 0x40100},
};

// Shared by socialLoad and socialSave, so a filter is read back under the name it was written
// with.
void socialFilterKey(int index, FCString& out) {
    out = kSocialFilterKey;
    out.appendLong(index);
}

}  // namespace

// Fills the state from the user settings, each with its default, and then reads the stored search
// list. The user list is not read here, though socialSave writes it.
void PelorinSystem::socialLoad() {
    PelorinSocialState* state = PelorinSocialState::of(*this);
    if (state == nullptr) return;
    loadUserSettings(state->limitSec, kSocialLimitSecKey, kSocialDefaultLimitSec, false);
    loadUserSettings(state->autoSec, kSocialAutoSecKey, 0, false);
    pf::ULONG flags = 0;
    loadUserSettings(flags, kSocialFlagsKey, 0, false);
    // The forced fetch is dropped on loading because socialSave writes the flags whole; a request
    // left set at the end does not carry over into the next start.
    setTwFlags(flags & ~kTwGetForceTL);
    for (int n = 0; n < PelorinSocialState::kFilters; ++n) {
        pf::ULONG value = 0;
        for (const SocialFilterDefault& entry : kSocialFilterDefaults) {
            if (entry.index == n) value = entry.value;
        }
        FCString key;
        socialFilterKey(n, key);
        // The value goes in as the default and comes out as the result, so a filter not yet saved
        // keeps the one from the table.
        loadUserSettings(value, key.getText(), value, false);
        state->filters[n] = value;
    }
    state->loadPosts(*this, state->searchPosts, nullptr, state->searchFetchTime);
}

// The counterpart of socialLoad: keys and value types must stay the same in both.
void PelorinSystem::socialSave() {
    PelorinSocialState* state = PelorinSocialState::of(*this);
    if (state == nullptr) return;
    saveUserSettings(kSocialLimitSecKey, state->limitSec);
    saveUserSettings(kSocialAutoSecKey, state->autoSec);
    saveUserSettings(kSocialFlagsKey, pf::ULONG{getTwFlags()});
    for (int n = 0; n < PelorinSocialState::kFilters; ++n) {
        FCString key;
        socialFilterKey(n, key);
        saveUserSettings(key.getText(), pf::ULONG{state->filters[n]});
    }
    state->savePosts(*this, state->searchPosts, nullptr, state->searchFetchTime);
    // The user list is stored under the user's name, so without a name there is nothing to file it
    // under. The search list goes without one.
    if (!state->userName.isEmpty()) {
        state->savePosts(*this, state->userPosts, state->userName.getText(), state->userFetchTime);
    }
}

bool PelorinSystem::isSocialStore() const {
    const PelorinSocialState* state = PelorinSocialState::of(*this);
    return state != nullptr && !state->storeUrl.isEmpty();
}

bool PelorinSystem::isSocialBuyNow() const {
    const PelorinSocialState* state = PelorinSocialState::of(*this);
    return state != nullptr && !state->buyNowUrl.isEmpty();
}

// An exact comparison of bytes, so upper and lower case differ. The lengths are compared first,
// which keeps memcmp inside both texts; two empty texts count as equal.
bool PelorinSystem::isSocialSameTitle(const FCString& text) const {
    const PelorinSocialState* state = PelorinSocialState::of(*this);
    if (state == nullptr) return false;
    const FCString& title = state->titleId;
    return text.getLength() == title.getLength() &&
           std::memcmp(text.getText(), title.getText(), static_cast<std::size_t>(title.getLength())) == 0;
}

// The first entry decides, because setPostFontSize stops at the first size that is not positive.
bool PelorinSystem::isAutoSelectPostFontSize() const {
    const PelorinSocialState* state = PelorinSocialState::of(*this);
    return state != nullptr && state->fontSizes[0].size > 0;
}

// Mode and sub mode share one word, the mode in the low 16 bits: mode 4 with sub mode 2 is
// 0x20004.
int PelorinSystem::getPostMode() const {
    const PelorinSocialState* state = PelorinSocialState::of(*this);
    return state != nullptr ? static_cast<int>(state->mode & 0xFFFF) : 0;
}

int PelorinSystem::getPostSubMode() const {
    const PelorinSocialState* state = PelorinSocialState::of(*this);
    return state != nullptr ? static_cast<int>(state->mode >> 16) : 0;
}

void PelorinSystem::setPostMode(int mode, int subMode) {
    PelorinSocialState* state = PelorinSocialState::of(*this);
    if (state == nullptr) return;
    // Modes from 9 up are not remembered, so going from 3 to 9 to 10 leaves 3 as the previous
    // mode. The whole word is kept, sub mode included.
    if ((state->mode & 0xFFFF) < 9) state->previousMode = state->mode;
    // The mode is not masked: a value outside 0 to 0xFFFF would run into the sub mode.
    state->mode = static_cast<pf::DWORD>(mode) | (static_cast<pf::DWORD>(subMode) << 16);
}

// Both halves must match. Without a state the answer is false even for mode 0, which getPostMode
// reports in that case.
bool PelorinSystem::checkPostMode(int mode, int subMode) const {
    const PelorinSocialState* state = PelorinSocialState::of(*this);
    return state != nullptr && state->mode == (static_cast<pf::DWORD>(mode) | (static_cast<pf::DWORD>(subMode) << 16));
}

// A negative mode asks about the current one.
bool PelorinSystem::postIsSearchMode(int mode) const {
    if (mode < 0) mode = getPostMode();
    return mode >= PelorinSocialState::kModeSearch;
}

bool PelorinSystem::postIsPassedMinutes(int minutes, const UxTimeCore& time) {
    // A count past what seconds can hold has not passed in any real time.
    constexpr int kMostMinutes = 0x7FFFFFFF / 60;
    // The limit is 35791394 minutes, or 2147483640 seconds; one minute more would overflow the
    // multiplication below.
    if (minutes > kMostMinutes) return false;
    // A negative count is handed on as -1 instead of being multiplied; 5 minutes become 300
    // seconds.
    return socialIsPassedTime(minutes < 0 ? -1 : minutes * 60, time);
}
