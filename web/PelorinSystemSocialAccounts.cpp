// The remembered accounts of the social posting client: the system object's
// operations over the state's store, and the state's answers to the login
// of the system object. A password never comes here.
#include <string>

#include "host/FCScenario.h"
#include "system/PelorinSystem.h"
#include "web/PelorinSocialState.h"
#include "web/SocialAccountStore.h"

namespace {

// The store of the system object's state, set to the game's class.
SocialAccountStore* socialAccounts(PelorinSystem& system) {
    PelorinSocialState* state = PelorinSocialState::of(system);
    if (state == nullptr) return nullptr;
    FCScenario* scenario = system.scenarioPtr();
    state->accounts.setGameClass(scenario != nullptr ? scenario->getSignature().name().getText() : "");
    return &state->accounts;
}

}  // namespace

void PelorinSystem::socialLoadAccounts() {
    if (SocialAccountStore* store = socialAccounts(*this)) store->load();
}

void PelorinSystem::socialSaveAccounts() {
    if (SocialAccountStore* store = socialAccounts(*this)) store->save();
}

void PelorinSystem::socialClearAccounts() {
    if (SocialAccountStore* store = socialAccounts(*this)) store->clear();
}

bool PelorinSocialState::rememberedAccount(PelorinSystem& system, FCString& userName, FCString& token,
                                           FCString& secret) {
    system.socialLoadAccounts();
    const std::string user = userName.isEmpty() ? accounts.lastUser() : std::string(userName.getText());
    SocialAccountStore::Account account;
    if (user.empty() || !accounts.find(user, account)) return false;
    userName = user.c_str();
    token = account.token.c_str();
    secret = account.secret.c_str();
    return true;
}

void PelorinSocialState::rememberAccount(PelorinSystem& system, const char* userName, const char* token,
                                         const char* secret) {
    system.socialLoadAccounts();
    if (accounts.remember(userName, token, secret)) system.socialSaveAccounts();
}

void PelorinSocialState::forgetAccount(PelorinSystem& system, const char* userName) {
    system.socialLoadAccounts();
    accounts.forget(userName);
    system.socialSaveAccounts();
}
