// PelorinSocialAccountState: the system object's social posting state
// (its remembered accounts and settings, made by web/) and the account in
// use with its token from the last login, held in memory only
// (PelorinSystemSocialLife.cpp, screens/PelorinSystemSocialSetup.cpp).
#pragma once

#include <memory>

#include "foundation/FCString.h"
#include "system/SystemServices.h"

class PelorinSocialAccountState {
public:
    std::unique_ptr<SystemServices::SocialState> state;
    FCString userName;
    FCString token;
    FCString tokenSecret;
    // The token held came from the remembered accounts and was not tried yet.
    bool tokenUnchecked = false;
};
