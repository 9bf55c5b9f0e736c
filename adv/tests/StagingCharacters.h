// A character manager for the staging tests that keeps only a colour
// filter: its clears counted, its text for save data while it is on; and
// the guard that installs its maker before a fixture makes its system and
// puts the previous maker back after.
#pragma once

#include <memory>

#include "adv/AdvServices.h"
#include "foundation/FCString.h"

namespace adv::test {

struct StagingColorFilter {
    bool on = false;
    int clears = 0;
};

inline StagingColorFilter& stagingColorFilter() {
    static StagingColorFilter filter;
    return filter;
}

class StagingCharacters : public AdvServices::CharacterManager {
public:
    static constexpr char kFilterText[] = "1,255,40,0,0";
    void exitEntry(int) override {}
    void clearColorFilter() override {
        ++stagingColorFilter().clears;
        stagingColorFilter().on = false;
    }
    bool saveColorFilter(FCString& text) const override {
        if (!stagingColorFilter().on) return false;
        text = kFilterText;
        return true;
    }
};

inline std::unique_ptr<AdvServices::CharacterManager> makeStagingCharacters(UxAdvSystem&) {
    return std::make_unique<StagingCharacters>();
}

struct StagingCharactersInstall {
    StagingCharactersInstall() : previous(AdvServices::installCharacterManagerMaker(makeStagingCharacters)) {
        stagingColorFilter() = StagingColorFilter();
    }
    ~StagingCharactersInstall() { AdvServices::installCharacterManagerMaker(previous); }
    StagingCharactersInstall(const StagingCharactersInstall&) = delete;
    StagingCharactersInstall& operator=(const StagingCharactersInstall&) = delete;
    AdvServices::CharacterManagerMaker previous;
};

}  // namespace adv::test
