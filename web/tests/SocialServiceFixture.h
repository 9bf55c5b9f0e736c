// A system object of web/'s social posting tests whose social client talks
// to the fake service: the service's configuration in the environment, the
// fake's account ("player", "pass") and its token reply, and a login dialog
// that answers that account.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/testing/ScopedEnvironment.h"
#include "platform/text/CodePage.h"
#include "system/PelorinSystem.h"
#include "system/SystemServices.h"
#include "web/PelorinSocialState.h"
#include "web/UxSocialClient.h"
#include "web/tests/WebSystemFixture.h"

namespace web::test {

class SocialServiceFixture : public WebSystemFixture {
protected:
    void SetUp() override {
        using platform::testing::ScopedEnvironment;
        ASSERT_TRUE(pf::setActiveCodePage(932));
        WebSystemFixture::SetUp();
        base_ = std::make_unique<ScopedEnvironment>(UxSocialClient::kApiBaseVariable, server_.url("").c_str());
        key_ = std::make_unique<ScopedEnvironment>(UxSocialClient::kConsumerKeyVariable, "ck");
        secret_ = std::make_unique<ScopedEnvironment>(UxSocialClient::kConsumerSecretVariable, "cs");
        server_.setFile("consumer_secret", "cs");
        server_.setFile("token_secret", "TS");
        server_.setFile("account", "player\npass");
        server_.setFile("token_reply", "user_id=42&oauth_token_secret=TS&screen_name=player&oauth_token=TK");
        previousLogin_ = SystemServices::installSocialLoginDialog(&login);
    }
    void TearDown() override { SystemServices::installSocialLoginDialog(previousLogin_); }
    static bool login(PelorinSystem&, FCString& userName, FCString& password) {
        userName = "player";
        password = "pass";
        return true;
    }
    PelorinSocialState& state() { return *PelorinSocialState::of(*pelorin_); }
    // The request lines that name the path, and their number.
    std::vector<std::string> requestLines(const std::string& path) const {
        std::vector<std::string> lines;
        for (int n = 0; n < server_.requestCount(); ++n) {
            const std::string head = server_.requestHead(n);
            const std::string line = head.substr(0, head.find('\n'));
            if (line.find(path) != std::string::npos) lines.push_back(line);
        }
        return lines;
    }
    int requestsTo(const std::string& path) const { return static_cast<int>(requestLines(path).size()); }

    std::unique_ptr<platform::testing::ScopedEnvironment> base_, key_, secret_;
    SystemServices::SocialLoginDialog previousLogin_ = nullptr;
};

}  // namespace web::test
