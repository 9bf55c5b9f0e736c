// A system object of web/'s posting tests against the fake service: the
// reply to a post, known limits (23 characters for a picture), and one
// post block whose thumbnail area (16 x 12) gives the temporary thumbnail
// its size.
#pragma once

#include <gtest/gtest.h>

#include "screens/BlockAreaTable.h"
#include "system/PelorinSystem.h"
#include "web/UxSocialClient.h"
#include "web/tests/SocialServiceFixture.h"

namespace web::test {

class PostServiceFixture : public SocialServiceFixture {
protected:
    // The reply to a post: the new post's id is 77 (0x4d).
    static constexpr char kPostedReply[] =
        R"({"id_str": "77", "created_at": "Wed Aug 27 13:08:45 +0000 2008", "text": "hi", )"
        R"("user": {"id_str": "42", "screen_name": "player"}, "source": "web"})";
    static constexpr int kBlockLid = 100;

    void SetUp() override {
        SocialServiceFixture::SetUp();
        server_.setReply(kPostedReply);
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
        SocialServiceFixture::TearDown();
    }

    BlockAreaTable areas_;
    pf::DWORD previousLimit_ = 0;
    int previousReserved_ = 0;
};

}  // namespace web::test
