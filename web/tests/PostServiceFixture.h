// A system object of web/'s posting tests against the fake service: the
// service's configuration in the environment, the fake's account and the
// posted reply, a login dialog that answers the fake's player, known limits
// (23 characters for a picture), and one post block whose thumbnail area
// (16 x 12) gives the temporary thumbnail its size.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/testing/ScopedEnvironment.h"
#include "platform/text/CodePage.h"
#include "screens/BlockAreaTable.h"
#include "system/PelorinSystem.h"
#include "web/PelorinSocialState.h"
#include "web/UxSocialClient.h"
#include "web/tests/WebSystemFixture.h"

namespace web::test {

class PostServiceFixture : public WebSystemFixture {
protected:
    // The reply to a post: the new post's id is 77 (0x4d).
    static constexpr char kPostedReply[] =
        R"({"id_str": "77", "created_at": "Wed Aug 27 13:08:45 +0000 2008", "text": "hi", )"
        R"("user": {"id_str": "42", "screen_name": "player"}, "source": "web"})";
    static constexpr int kBlockLid = 100;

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
        server_.setReply(kPostedReply);
        previousLogin_ = SystemServices::installSocialLoginDialog(&login);
        previousLimit_ = UxSocialClient::photoSizeLimit;
        previousReserved_ = UxSocialClient::charactersReservedPerMedia;
        // Known limits: no configuration request.
        UxSocialClient::charactersReservedPerMedia = 23;
        areas_.areas.resize(10);
        areas_.areas[9].setRect(kBlockLid, 0, 0, 16, 12, 0);
        onScenario([&] {
            pelorin_->createPrintPost(1);
            PelorinSystem::PostBlock& block = *pelorin_->getPrintPost(0);
            block.index = 0;
            block.layer = 0;
            block.areas = &areas_;
        });
    }
    void TearDown() override {
        onScenario([&] { pelorin_->destroyPrintPost(); });
        UxSocialClient::photoSizeLimit = previousLimit_;
        UxSocialClient::charactersReservedPerMedia = previousReserved_;
        SystemServices::installSocialLoginDialog(previousLogin_);
    }
    static bool login(PelorinSystem&, FCString& userName, FCString& password) {
        userName = "player";
        password = "pass";
        return true;
    }
    PelorinSocialState& state() { return *PelorinSocialState::of(*pelorin_); }
    // The requests whose request line names the path.
    int requestsTo(const std::string& path) const {
        int count = 0;
        for (int n = 0; n < server_.requestCount(); ++n) {
            const std::string head = server_.requestHead(n);
            if (head.substr(0, head.find('\n')).find(path) != std::string::npos) ++count;
        }
        return count;
    }

    BlockAreaTable areas_;
    std::unique_ptr<platform::testing::ScopedEnvironment> base_, key_, secret_;
    SystemServices::SocialLoginDialog previousLogin_ = nullptr;
    pf::DWORD previousLimit_ = 0;
    int previousReserved_ = 0;
};

}  // namespace web::test
